#include "platform/PaginaImpresora.h"

PaginaImpresora::PaginaImpresora(QPagedPaintDevice* dispositivo) : dispositivo_(dispositivo)
{
    // Paper is white whatever the desktop's colours.
    ForeColor(0);
    FillColor(0);
    BackColor(RGB(255, 255, 255));
    pintor_ = std::make_unique<QPainter>();
    if (dispositivo_ && pintor_->begin(dispositivo_))
        PreparaPintor(*pintor_);
}

PaginaImpresora::~PaginaImpresora() { Termina(); }

double PaginaImpresora::TwipsPorPixelDispositivoX() const
{
    const int dpi = dispositivo_ ? dispositivo_->logicalDpiX() : 1440;
    return dpi > 0 ? 1440.0 / dpi : 1;
}

double PaginaImpresora::TwipsPorPixelDispositivoY() const
{
    const int dpi = dispositivo_ ? dispositivo_->logicalDpiY() : 1440;
    return dpi > 0 ? 1440.0 / dpi : 1;
}

QSizeF PaginaImpresora::TamañoInteriorTwips() const
{
    if (!dispositivo_)
        return {};
    return {dispositivo_->width() * TwipsPorPixelDispositivoX(), dispositivo_->height() * TwipsPorPixelDispositivoY()};
}

void PaginaImpresora::FuenteCambiada()
{
    if (Activa())
        pintor_->setFont(Fuente());
}

bool PaginaImpresora::NuevaPagina()
{
    if (!Activa() || !dispositivo_->newPage())
        return false;
    ++pagina_;
    CurrentX(0);
    CurrentY(0);
    return true;
}

void PaginaImpresora::Termina()
{
    if (pintor_ && pintor_->isActive())
        pintor_->end();
}
