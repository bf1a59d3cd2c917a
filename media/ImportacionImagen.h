#pragma once
// What the import and acquisition dialogs share: the four size options, the
// JPEG preview at a quality with its encoded size, the saving, and the name
// a new JPEG takes in the images folder.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace Importacion {

// Largest picture read from outside: either side, and the memory it may take.
inline constexpr int LadoMaximo = 20000;
inline constexpr int LimiteMegas = 512;

// Reads a picture file under those limits; a null picture when it cannot.
QImage LeeImagen(const QString& archivo);

// The picture fitted to touch the box on one side (enlarged when smaller),
// every rounding to the nearest, halves to even.
QSize CalculaDimensiones(QSize original, int maxW, int maxH);
// The four sizes: the original, then 320 × 240, 480 × 360 and 640 × 480.
std::array<QSize, 4> Tamaños(QSize original);
// "Original (1600,1200)": the name's start, width, ",", height and ")".
QString TituloOpcion(const QString& inicio, QSize tamaño);
// The size read back from a caption: numbers after "(" and after ",".
QSize TamañoDeTitulo(const QString& titulo);

// "0 Kb" for 1023 bytes, "2 Kb" for 2048.
QString TextoKb(qint64 bytes);
// Unless the name ends with ".jpeg", ".jpe" or ".jpg" (any case), ".jpg" is
// appended.
QString ConExtensionJPEG(const QString& nombre);
// A typed name that stays in the images folder: no "/", "\" or "..".
bool NombreSeguro(const QString& nombre);

// The picture brought to the size: unchanged when it has it already,
// otherwise scaled to exactly that size, smoothly or fast.
QImage AlTamaño(const QImage& fuente, QSize tamaño, bool suave);

struct Vista {
    QImage imagen;       // the JPEG as it will look
    qint64 bytes = 0;    // its encoded size
};
// Encodes the picture at the quality into a buffer a quarter of its raw
// size and decodes it back; nothing when it does not fit or fails.
std::optional<Vista> Previsualiza(const QImage& imagen, int calidad);
// Writes the picture as a JPEG file; false with the system's reason.
bool Guarda(const QImage& imagen, int calidad, const QString& ruta, QString* motivo);

struct TextosNombre {
    QString prompt;    // "%1" is the file name
    QString titulo;
};
// Asks until the name is free in the folder: the first question (when
// given) proposes primero, each further one the name that was taken. A name
// that would leave the folder is refused and asked again. Nothing when the
// user gives an empty answer or cancels.
std::optional<QString> PideRutaLibre(const QString& carpeta, const QString& inicial,
                                     const std::optional<TextosNombre>& primero, const QString& propuesto,
                                     const TextosNombre& ocupado);
// Our text when a name is refused.
QString MensajeNombreNoValido();
}
