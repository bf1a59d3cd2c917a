#pragma once
// The shell's module Globales: its table of localisable messages, the
// application's display title and formats, and the small routines that
// windows all over the program call.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPixmap;
class QRectF;
class QSizeF;
class QWidget;

// ---------------------------------------------------------------------------
// Messages. Entries 1 to 94 are looked up in locale files as "Consts(n)" of
// the module "Globales"; entry 95 is ours.
namespace Globales {
inline constexpr int NumConsts = 96;
// Entry n (1..NumConsts); "" outside the table.
const QString& Consts(int n);

// The answer of the current locale for one property of a module, window or
// control; false when the locale has none (the value is then left alone).
// Without one installed, the program's localiser answers.
using ConsultaIdioma = std::function<bool(const QString& propietario, const QString& control,
                                          const QString& propiedad, QString& valor)>;
// Installed by the program once its localiser exists; none means the
// built-in texts.
void FijaConsultaIdioma(ConsultaIdioma consulta);
// Asks the installed localiser; false (value untouched) when there is none or
// the locale does not have it.
bool ConsultaTexto(const QString& propietario, const QString& control, const QString& propiedad,
                   QString& valor);
// Modules outside the shell whose message tables follow a change of locale.
// They run, with the shell's own, in the order they were added, around
// LocalizeConstantsGlobales as AlCambiarIdioma says.
void AñadeMensajesAntes(std::function<void(const QString&)> rutina);
void AñadeMensajesDespues(std::function<void(const QString&)> rutina);
}

// Fills the table, the title and the two formats: the built-in texts, then
// whatever the current locale replaces.
void LocalizeConstantsGlobales(const QString& idioma = {});
// Run by the localiser at the end of every selection of a locale.
void AlCambiarIdioma(const QString& idioma = {});

// "Sí" or "No" as the current locale writes them.
QString TextoSiNo(bool valor);
// The display name of an application id of the maker file; any other id in
// parentheses.
QString NombreAplicacion(const QString& idApp);

// The application's title; the program's own name until a locale says
// otherwise.
QString TituloAplicacion();
void FijaTituloAplicacion(const QString& titulo);
QString FormatoFecha();
QString FormatoMoneda();

// Makes the localiser run AlCambiarIdioma after every selection of a locale.
class cLocalize;
void ConectaLocalizador(cLocalize& loc);

// The localiser's composition of a message ("%1".."%3").
QString FormateaMensaje(const QString& texto, const QString& v1 = {}, const QString& v2 = {},
                        const QString& v3 = {});

// ---------------------------------------------------------------------------
// Lists and windows.

// First entry equal to the text, compared in lower case; -1 when none.
std::int16_t BuscaEnLista(const QListWidget* lista, const QString& texto);
int BuscaEnCombo(const QComboBox* combo, const QString& texto);
// First entry whose item datum (Qt::UserRole) equals the value; -1 when none.
std::int16_t BuscaItemDataLista(const QListWidget* lista, std::int32_t valor);
int BuscaItemDataCombo(const QComboBox* combo, std::int32_t valor);
// First open window (top-level, or the content of an MDI child) whose caption
// is exactly the text.
QWidget* BuscaVentana(const QString& titulo);
bool VentanaAbierta(const QString& titulo);

// The main window and its dispatcher, handed over when they exist.
void FijaVentanaPrincipal(QWidget* ventana);
QWidget* VentanaPrincipal();
using DespachadorComandos = std::function<void(const QString& comando, const QString& parametros)>;
void FijaDespachador(DespachadorComandos despachador);
// Disables the main window for a long run, or enables it again: the child
// window and the control that had the focus before have it back.
void HabilitaVentanaPrincipal(bool habilitar);
// The dispatcher with the word and empty parameters; nothing before there is one.
void EjecutaComando(const QString& comando);
template <typename T>
void NoHaceNada(const T&) {}

// ---------------------------------------------------------------------------
// Texts and numbers.
QString Capitaliza(const QString& texto);
QString CapitalizaNombre(const QString& texto);
// The value right-aligned in width characters, padded with the fill's first
// character and cut on the left. A number counts by its integer part.
QString FormateaAncho(const QVariant& valor, std::int16_t ancho, const QString& relleno);
std::int32_t EspaciosIniciales(const QString& texto);
// A whole number from a to b inclusive (a must not exceed b). In the module's
// namespace: the random seam's namespace has the same name.
namespace Globales {
std::int32_t Aleatorio(std::int32_t a, std::int32_t b);
}
// The number of the highest correct answer of a mask (1..6), 0 otherwise.
std::int16_t NumeroDeBit(std::int16_t mascara);
std::int16_t MascaraDeRespuesta(std::int16_t respuesta);
bool EsRespuestaMultiple(std::int16_t mascara);

// ---------------------------------------------------------------------------
// Pictures and video. Geometry in the units of the box.

// Where a picture goes in a box: reduced to fit (or enlarged too, with
// ampliar), proportions kept, centred.
QRectF AjusteImagen(const QSizeF& imagen, const QSizeF& caja, bool ampliar);
// The label shows the picture fitted into the box as the settings say; an
// unreadable file leaves it empty.
void CargaImagenAjustada(QLabel* imagen, QWidget* caja, const QString& archivo);
void MuestraImagenAjustada(QLabel* imagen, QWidget* caja, const QPixmap& dibujo);
// Where a video of native size (pixels) goes in a box (twips): zoom 0 fills the
// box keeping the aspect; a zoom above 0 caps the size at that many times
// the native one.
QRectF AjusteVideo(const QSizeF& nativo, const QSizeF& caja, float zoom, double twipsPorPixelX,
                   double twipsPorPixelY);

// ---------------------------------------------------------------------------
// Files and drag and drop.

// Empties the folder (files, links and subfolders whose names do not begin
// with "."); the folder itself stays. A link is removed, never followed. A
// subfolder that cannot be removed raises the error.
void BorraCarpeta(const QString& carpeta);
// Empties the program's work folder.
void LimpiaTemporal();
// Writes the installation's own row of Creadores (Index = the creator
// number) from the creator settings, adding it when missing.
class cDatabase;
void ActualizaCreador(cDatabase& db, std::int32_t creador);
// Asks for the name of a new category below the one at the path (the root
// when the path is empty or names none) and creates it in the program's
// database. The name given, or "" when none was.
QString CreaCategoria(const QString& madre);
// The formula keypad over the main window, with the title as caption and the
// formula in its box; the text accepted, or "" when cancelled. Asked through
// the prompts seam (kind "EditaFormula"): the tests library puts the keypad
// behind it.
QString EditaFormula(const QString& formula, const QString& titulo);
// Opens the texts window on the text with that Index.
void MuestraTexto(std::int32_t indice);
// The linked driving-school database exists.
bool ExisteBDEnlazada();
// "VelmoraTutor.Preg:" followed by question numbers separated by commas.
bool ValidaArrastrePreguntas(const QString& texto);
