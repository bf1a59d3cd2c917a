#pragma once
// A printed page as a drawing surface: a QPainter on a paged device (a
// QPrinter or a QPdfWriter). At 1440 dots per inch one device dot is one twip.
// Its pixel, in which pen widths and the pixel scale count, is that of a
// 600 dpi printer (or the device's own dot when coarser), so that a line of
// width 1 shows on paper as it did and is not a 1/1440 inch hairline.
#include "platform/SuperficiePintada.h"

#include <QPagedPaintDevice>
#include <memory>

class PaginaImpresora : public SuperficiePintada {
public:
    // Opens a painter on the device, which must outlive the page.
    explicit PaginaImpresora(QPagedPaintDevice* dispositivo);
    ~PaginaImpresora() override;

    bool Activa() const { return pintor_ && pintor_->isActive(); }
    // Ends the page and starts the next one; the pen goes back to (0, 0).
    bool NuevaPagina();
    // Ends the document.
    void Termina();
    int Pagina() const { return pagina_; }

    static constexpr double PuntosPorPulgadaNominal = 600;

    bool EsImpresora() const override { return true; }
    double TwipsPorPixelDispositivoX() const override;
    double TwipsPorPixelDispositivoY() const override;
    double Width() const override { return TamañoInteriorTwips().width(); }
    double Height() const override { return TamañoInteriorTwips().height(); }

protected:
    QSizeF TamañoInteriorTwips() const override;
    double TwipsPorPuntoX() const override;
    double TwipsPorPuntoY() const override;
    QPainter* Pintor() override { return Activa() ? pintor_.get() : nullptr; }
    QPaintDevice* DispositivoMedida() override { return dispositivo_; }

private:
    QPagedPaintDevice* dispositivo_;
    std::unique_ptr<QPainter> pintor_;
    int pagina_ = 1;
};
