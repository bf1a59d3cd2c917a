#pragma once
// What the options pages decide, apart from their widgets: the conversions
// between what a box shows and what is stored, the rules of their checks
// and the lists they read.
#include "shell/Provincias.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

// Margins are edited in centimetres and held in twips (567 a centimetre).
QString TwipsACm(float twips); // 720 -> "1,27"
float CmATwips(const QString& texto); // "1,27" and "1.27" -> 720
// The centimetres a margin text means, for its range check.
double CmDeTexto(const QString& texto);
inline constexpr double kMargenMaximoCm = 10;

// The whole number a box's text means: its leading number, a half going to
// the even neighbour ("2.5" -> 2, "3.5" -> 4).
std::int32_t EnteroDeCaja(const QString& texto);

// The rule of a day list that follows its month: how many entries it keeps
// and which one is selected (-1 none) once the month has dias days.
struct ListaDias {
    int entradas = 0;
    int seleccion = -1;
};
ListaDias AjustaDias(ListaDias actual, int dias);

// A number in a box within a range, and why it fails.
enum class FalloNumero { Ninguno, Vacio, NoNumerico, FueraDeRango };
FalloNumero CompruebaNumero(const QString& texto, double minimo, double maximo);

// The first broken rule of a page: its message's entry in the dialog's
// table (TextoOpc), 0 when every rule holds, and which control it names.
struct FalloHoja {
    int texto = 0;
    int control = -1;
    explicit operator bool() const { return texto != 0; }
};
// The general page's two number boxes (control 0 test time, 1 errors allowed).
FalloHoja ValidaDefectosTests(const QString& tiempo, const QString& fallos);

// The classroom program's list of screen options: items separated by commas
// outside double quotes, each a name and optionally "=" and a value.
QStringList ElementosOpcionesAula(const QString& lista);
// The name of an item, as written (blanks included).
QString NombreOpcionAula(const QString& elemento);
// Whether the list names the option (ignoring case).
bool TieneOpcionAula(const QString& lista, const QString& nombre);
// The list with the known options set as marked: an item of a known option
// stays as it is while its box is checked and goes when it is not; a checked
// option the list lacks is added at the end; every other item is kept.
QString ListaOpcionesAula(const QString& lista, const std::vector<std::pair<QString, bool>>& marcadas);

// The classroom limits: minutes as hours and minutes, and the limit page's
// checks (control 0 tests, 1 hours, 2 minutes).
std::pair<int, int> HorasYMinutos(const QString& minutosGuardados);
FalloHoja ValidaLimites(bool conTests, const QString& tests, bool conTiempo, const QString& horas,
                        const QString& minutos);
QString MinutosDeLimite(const QString& horas, const QString& minutos);


// The creator page's checks in their order (control: 0 name, 1 address,
// 2 town, 3 province, 4 country, 5 postal code, 6 telephone). With a
// Spanish province the country becomes "España" without a message.
struct CamposCreador {
    QString nombre, dir, pob, cp, pais, tlf;
    int provincia = -1; // list position
};
FalloHoja ValidaCreador(CamposCreador& d);
