#pragma once
// What the template windows share: the entry points that the program sets at
// start-up (the image viewer and picker, the header settings), the maker's
// folder, millimetres and the numbers the user types.
#include "shell/InformeErrores.h"
#include <QImage>
#include <QString>
#include <QStringList>
#include <exception>
#include <cstdint>
#include <functional>
#include <optional>

class QComboBox;
class QListWidget;
class QWidget;

// Set by the program at start-up; this library links no window of the
// shell. An entry point left unset says that the function is not available.
struct EntradasPlantillas {
    // The image viewer on a picture.
    std::function<void(const QImage& imagen)> MostrarPicture;
    // The image picker: the chosen image's Index, 0 when cancelled.
    std::function<std::int32_t()> SeleccionaImagen;
    // The header settings of section PRINT ("TestEnc1", "TestEnc2",
    // "CorrEnc"): read and set a (Creador, Cod) pair, and write the settings
    // file, telling the user under that title when it cannot be written.
    std::function<bool(const QString& clave, std::int32_t& creador, std::int32_t& codigo)> LeeEncabezado;
    std::function<void(const QString& clave, std::int32_t creador, std::int32_t codigo)> PonEncabezado;
    std::function<void(const QString& titulo)> GuardaOpciones;
    // The main window's message 51 ("La función %1 no está disponible…").
    std::function<QString()> MensajeNoDisponible;
};
EntradasPlantillas& Entradas();

// Tells that a function is not available in this version of the program.
void NoDisponible(const QString& funcion, const QString& titulo);

// The maker's folder, read-only to the user, and the user's default one.
inline const QString kCarpetaFabricante = QStringLiteral("Corvane");
inline const QString kCarpetaPersonal = QStringLiteral("Personalizados");
// Folder names are compared without regard to case everywhere, as the
// look-ups compare them.
bool EsCarpetaFabricante(const QString& carpeta);

// A length in twips as millimetres, to the nearest twentieth, with ".".
QString TwipsAMilimetros(float twips);
// A number typed by the user: the locale's decimal separator or "."; the
// whole text must be the number. Nothing when it is not one.
std::optional<double> LeeNumeroUsuario(const QString& texto);
// A number with "." and no blanks, as the boxes show them.
QString NumeroConPunto(double valor);
// The same with a decimal comma, as every measure is shown to the user.
QString NumeroConComa(double valor);

// The picture of an image item: its path made absolute against the images
// folder; the error picture when it cannot be loaded.
QImage ImagenDeElemento(const QString& valor);
// The colour prompt through the prompts seam: the chosen colour, or
// nothing when cancelled.
std::optional<std::int32_t> PideColor(std::int32_t inicial, const QString& titulo, QWidget* dueño);

// Whether a template (Creador, Cod) is named by a header setting; the names
// of those settings.
QStringList EncabezadosQueUsan(std::int32_t creador, std::int32_t codigo);

// Entries compared without regard to case; -1 when none.
int BuscaEnListaSinCaso(const QListWidget* lista, const QString& texto);
int BuscaEnComboSinCaso(const QComboBox* combo, const QString& texto);
int BuscaDatoEnLista(const QListWidget* lista, std::int32_t dato);
// Adds a text to a combo box in its sorted place (Spanish order, no case).
int AñadeOrdenadoCombo(QComboBox* combo, const QString& texto);
