#include "platform/PaginaImpresora.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// The PDF engine writes every page through two scratch buffers of 16 MB.
// The C library's own policy, once it has seen such a block freed, takes
// them from the heap and gives the heap's top back to the system when more
// than twice that is free there; whether the two end up side by side at the
// top is down to chance, and when they do every page costs the system a
// shrink, a flush of every processor's address cache and the pages faulted
// in again, five times the drawing of the page. The limits are set at once
// to the policy's own ceiling (blocks up to 32 MB from the heap, its top
// kept up to 64 MB), so every page reuses the same memory.
void LimitesMemoriaImpresion()
{
#ifdef __GLIBC__
    static const bool hecho = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)hecho;
#endif
}
}

PaginaImpresora::PaginaImpresora(QPagedPaintDevice* dispositivo) : dispositivo_(dispositivo)
{
    LimitesMemoriaImpresion();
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
