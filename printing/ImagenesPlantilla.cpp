/*
 * Loads template pictures from disk and supplies a drawn error picture when that fails.
 * ImagenOError tries CargaImagenPlantilla first and turns a null image into ImagenError, which
 * draws only when the shared store has no picture under its number.
 */
#include "printing/ImagenesPlantilla.h"

#include "ui/RecursosImagenes.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {
// A picture of ours: a framed page with a red cross.
QImage DibujaImagenError()
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    // With a one-pixel pen this frame covers pixels 0 to 31, the whole edge.
    p.drawRect(0, 0, 31, 31);
    p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(9, 9, 23, 23);
    p.drawLine(23, 9, 9, 23);
    return img;
}

constexpr int kMegasLector = 256;
} // namespace

QImage ImagenError()
{
    AlmacenImagenes& a = AlmacenImagenes::Recursos();
    if (!a.Tiene(IndiceImagenError))
        a.Pon(IndiceImagenError, DibujaImagenError());
    return a.Imagen(IndiceImagenError);
}

QImage CargaImagenPlantilla(const QString& ruta)
{
    if (ruta.isEmpty())
        return {};
    const QFileInfo info(ruta);
    if (!info.exists() || !info.isFile())
        return {};
    // The limit is process-wide and 0 means unlimited, so that is replaced too; a stricter limit
    // is kept.
    if (QImageReader::allocationLimit() == 0 || QImageReader::allocationLimit() > kMegasLector)
        QImageReader::setAllocationLimit(kMegasLector);
    QImageReader r(info.absoluteFilePath());
    // Applies the orientation stored in the file.
    r.setAutoTransform(true);
    QImage img;
    if (!r.read(&img))
        return {};
    return img;
}

QImage ImagenOError(const QString& ruta)
{
    QImage img = CargaImagenPlantilla(ruta);
    return img.isNull() ? ImagenError() : img;
}
