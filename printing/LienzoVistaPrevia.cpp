/*
 * Takes text measurements from the printer given to MideEn, or from the picture box itself when
 * there is none.
 */
#include "printing/LienzoVistaPrevia.h"

#include <QPrinter>

void LienzoVistaPrevia::MideEn(QPrinter* impresora) { impresora_ = impresora; }

QPaintDevice* LienzoVistaPrevia::DispositivoMedida()
{
    return impresora_ ? static_cast<QPaintDevice*>(impresora_) : PictureBox::DispositivoMedida();
}

double LienzoVistaPrevia::FactorMedidaX() const
{
    if (!impresora_ || impresora_->logicalDpiX() <= 0)
        return PictureBox::FactorMedidaX();
    // Printer dots per scale unit: at 600 dpi a dot is 1440 / 600 = 2.4 twips, so a 24-twip unit
    // gives 10.
    return TwipsPorUnidad() / (1440.0 / impresora_->logicalDpiX());
}

double LienzoVistaPrevia::FactorMedidaY() const
{
    if (!impresora_ || impresora_->logicalDpiY() <= 0)
        return PictureBox::FactorMedidaY();
    return TwipsPorUnidad(ScaleMode(), true) / (1440.0 / impresora_->logicalDpiY());
}
