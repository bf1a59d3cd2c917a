/*
 * Covers the steps of importing a picture: reading it within limits, working out sizes, previewing
 * the JPEG loss, choosing a free name and saving. Sizes travel through option captions: one
 * function writes "(width,height)" into the text and another reads it back. Preview and saving
 * both pass the picture through a cDIBSection, and the preview encodes and decodes in memory, so
 * it shows the loss and the byte count without touching the disk. Failures come back as a null
 * image, an empty optional or false.
 */
#include "media/ImportacionImagen.h"

#include "media/LibreriaJPEG.h"
#include "media/cDIBSection.h"
#include "platform/Avisos.h"
#include "platform/Redondeo.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/FileFunction.h"
#include "shell/AvisosSesion.h"
#include "ui/frmInputBoxPlus.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <vector>

namespace Importacion {

QImage LeeImagen(const QString& archivo)
{
    if (archivo.isEmpty())
        return {};
    // Only a regular file: a FIFO or a device would be waited on or read for ever.
    QFile f;
    if (AbreArchivoRegular(f, archivo, qint64(LimiteMegas) * 1024 * 1024) != AperturaArchivo::Abierto)
        return {};
    QImageReader lector(&f, QFileInfo(archivo).suffix().toLower().toLatin1());
    // The content decides the format and the suffix is only a hint, so a PNG named ".jpg" still
    // loads.
    lector.setDecideFormatFromContent(true);
    lector.setAllocationLimit(LimiteMegas);
    lector.setAutoTransform(true);
    // Rejects an oversized picture from its header, before decoding it. Some formats give no size
    // there, so the decoded image is measured again below.
    const QSize s = lector.size();
    if (s.isValid() && (s.width() > LadoMaximo || s.height() > LadoMaximo))
        return {};
    QImage i = lector.read();
    if (i.isNull() || i.width() > LadoMaximo || i.height() > LadoMaximo)
        return {};
    return i;
}

// Fits the width first and, if the height then exceeds maxH, fits the height instead. In a 320x240
// box, 600x800 first gives 320x427, too tall, and ends as 180x240. Small pictures are enlarged:
// 100x50 becomes 320x160. A zero side returns the box itself.
QSize CalculaDimensiones(QSize original, int maxW, int maxH)
{
    const double a = RedondeaPar(original.width()), b = RedondeaPar(original.height());
    if (a <= 0 || b <= 0)
        return {maxW, maxH};
    int w = maxW;
    int h = int(RedondeaPar(double(maxW) / a * b));
    if (h > maxH) {
        h = maxH;
        w = int(RedondeaPar(double(maxH) / b * a));
    }
    return {w, h};
}

std::array<QSize, 4> Tamaños(QSize o)
{
    return {o, CalculaDimensiones(o, 320, 240), CalculaDimensiones(o, 480, 360), CalculaDimensiones(o, 640, 480)};
}

// inicio must bring its own opening parenthesis: "&Original (" with 800x600 gives "&Original
// (800,600)".
QString TituloOpcion(const QString& inicio, QSize t)
{
    return inicio + QString::number(t.width()) + u',' + QString::number(t.height()) + u')';
}

namespace {
// Reading stops at the first character that cannot belong to a number.
double Numero(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    int fin = i;
    if (fin < s.size() && (s[fin] == u'-' || s[fin] == u'+'))
        ++fin;
    while (fin < s.size() && (s[fin].isDigit() || s[fin] == u'.'))
        ++fin;
    // Text without a valid number gives 0: an empty string, a lone sign or "1.2.3".
    return s.mid(i, fin - i).toDouble();
}
}

// Undoes TituloOpcion. Without "(" or "," the size is invalid; without ")" the second number runs
// to the end of the text.
QSize TamañoDeTitulo(const QString& titulo)
{
    const int a = titulo.indexOf(u'(');
    if (a < 0)
        return {};
    const int c = titulo.indexOf(u',', a + 1);
    if (c < 0)
        return {};
    int z = titulo.indexOf(u')', c + 1);
    if (z < 0)
        z = titulo.size();
    return {int(RedondeaPar(Numero(titulo.mid(a + 1, c - a - 1)))),
            int(RedondeaPar(Numero(titulo.mid(c + 1, z - c - 1))))};
}

QString TextoKb(qint64 bytes)
{
    // Whole kilobytes, rounded down: 2047 bytes show as "1 Kb" and 1023 as "0 Kb".
    return QString::number(bytes / 1024) + QStringLiteral(" Kb");
}

QString ConExtensionJPEG(const QString& nombre)
{
    // Only the comparison ignores case. "Foto.JPG" is returned untouched, while "foto.png" becomes
    // "foto.png.jpg".
    const QString m = nombre.toLower();
    if (m.endsWith(QLatin1String(".jpeg")) || m.endsWith(QLatin1String(".jpe")) || m.endsWith(QLatin1String(".jpg")))
        return nombre;
    return nombre + QStringLiteral(".jpg");
}

// Refuses ".." anywhere, so "a..b" fails too. An empty name passes; PideRutaLibre drops it
// beforehand.
bool NombreSeguro(const QString& nombre)
{
    return !nombre.contains(u'/') && !nombre.contains(u'\\') && !nombre.contains(QLatin1String(".."));
}

QImage AlTamaño(const QImage& fuente, QSize tamaño, bool suave)
{
    if (fuente.isNull() || fuente.size() == tamaño || tamaño.isEmpty())
        return fuente;
    // Stretches to exactly the given size, so keeping the proportions is up to whoever computed
    // it.
    return fuente.scaled(tamaño, Qt::IgnoreAspectRatio, suave ? Qt::SmoothTransformation : Qt::FastTransformation);
}

std::optional<Vista> Previsualiza(const QImage& imagen, int calidad)
{
    cDIBSection dib;
    dib.CreateFromPicture(imagen);
    if (dib.Vacio())
        return std::nullopt;
    // A quarter of the raw picture; the encoder gets one byte less.
    const std::int64_t n = std::int64_t(dib.BytesPerScanLine()) * dib.Height() / 4;
    // At least 2, so the encoder is offered one byte or more, and small enough for the 32-bit
    // length. With 960 bytes per line and 240 lines, n is 57600 and the encoder may use 57599.
    if (n < 2 || n > std::int64_t(INT32_MAX))
        return std::nullopt;
    std::vector<std::uint8_t> buffer(std::size_t(n) + 1);
    std::int32_t longitud = std::int32_t(n - 1);
    // longitud goes in as the room available and comes out as the JPEG's length, which the decoder
    // and the caller then use.
    if (!WriteJpegBuffer(dib, buffer.data(), longitud, calidad))
        return std::nullopt;
    // Decodes into the same section, replacing the original pixels with the compressed ones that
    // the view shows.
    if (!ReadJpegBuffer(dib, buffer.data(), std::size_t(longitud)))
        return std::nullopt;
    return Vista{dib.Picture(), longitud};
}

bool Guarda(const QImage& imagen, int calidad, const QString& ruta, QString* motivo)
{
    cDIBSection dib;
    dib.CreateFromPicture(imagen);
    if (dib.Vacio()) {
        if (motivo)
            *motivo = QStringLiteral("No hay imagen que guardar.");
        return false;
    }
    return WriteJpegFile(dib, ruta, calidad, motivo);
}

QString MensajeNombreNoValido()
{
    return QStringLiteral("El nombre no puede contener los caracteres \"/\" ni \"\\\" ni \"..\": la imagen debe "
                          "guardarse en la carpeta de imágenes. Escriba otro nombre.");
}

// Returns a path in carpeta that is free when checked; nothing is created there. Without primero,
// inicial is used as given, without the name check or extension that typed names get.
std::optional<QString> PideRutaLibre(const QString& carpeta, const QString& inicial,
                                     const std::optional<TextosNombre>& primero, const QString& propuesto,
                                     const TextosNombre& ocupado)
{
    // Asks one name; nothing when empty or cancelled. Refused names are
    // asked again with the same question.
    auto pide = [](const TextosNombre& t, const QString& archivo, const QString& valor) -> std::optional<QString> {
        for (;;) {
            QString prompt = t.prompt;
            prompt.replace(QStringLiteral("%1"), archivo);
            const std::optional<QString> r = InputBoxPlusOpcional(prompt, {}, t.titulo, valor, false);
            // An empty answer counts as a cancel, which abandons the whole request.
            if (!r || r->isEmpty())
                return std::nullopt;
            if (NombreSeguro(*r))
                return ConExtensionJPEG(*r);
            Mensaje(MensajeNombreNoValido(), EstiloMsg::Informacion, t.titulo);
        }
    };
    QString nombre = inicial;
    if (primero) {
        const auto r = pide(*primero, QString(), propuesto);
        if (!r)
            return std::nullopt;
        nombre = *r;
    }
    QString ruta = UneRuta(carpeta, nombre);
    // A folder with that name also counts as taken. The question repeats, offering the taken name
    // for editing, until a free one is given or the user cancels.
    while (ExisteArchivo(ruta) || ExisteCarpeta(ruta)) {
        const QString n = NombreArchivo(ruta);
        const auto r = pide(ocupado, n, n);
        if (!r)
            return std::nullopt;
        ruta = UneRuta(carpeta, *r);
    }
    return ruta;
}
}
