#include "platform/PaginaImpresora.h"

#include "platform/LimitesMemoria.h"

#include <algorithm>

// The PDF engine writes every page through two scratch buffers of 16 MB:
// with the C library's own policy, whether they ended up side by side at the
// heap's top, and every page cost a shrink and the pages faulted in again,
// was down to chance. The heap is kept in place (FijaLimitesMemoria).

PaginaImpresora::PaginaImpresora(QPagedPaintDevice* dispositivo) : dispositivo_(dispositivo)
{
    FijaLimitesMemoria();
    // Paper is white whatever the desktop's colours.
    ForeColor(0);
    FillColor(0);
    BackColor(RGB(255, 255, 255));
    pintor_ = std::make_unique<QPainter>();
    if (dispositivo_ && pintor_->begin(dispositivo_))
        PreparaPintor(*pintor_);
}

PaginaImpresora::~PaginaImpresora() { Termina(); }

double PaginaImpresora::TwipsPorPuntoX() const
{
    const int dpi = dispositivo_ ? dispositivo_->logicalDpiX() : 1440;
    return dpi > 0 ? 1440.0 / dpi : 1;
}

double PaginaImpresora::TwipsPorPuntoY() const
{
    const int dpi = dispositivo_ ? dispositivo_->logicalDpiY() : 1440;
    return dpi > 0 ? 1440.0 / dpi : 1;
}

double PaginaImpresora::TwipsPorPixelDispositivoX() const
{
    return std::max(TwipsPorPuntoX(), 1440.0 / PuntosPorPulgadaNominal);
}

double PaginaImpresora::TwipsPorPixelDispositivoY() const
{
    return std::max(TwipsPorPuntoY(), 1440.0 / PuntosPorPulgadaNominal);
}

QSizeF PaginaImpresora::TamañoInteriorTwips() const
{
    if (!dispositivo_)
        return {};
    return {dispositivo_->width() * TwipsPorPuntoX(), dispositivo_->height() * TwipsPorPuntoY()};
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
