#pragma once
// A printed page as a drawing surface: a QPainter on a paged device (a
// QPrinter or a QPdfWriter). At 1440 dots per inch one device unit is one twip.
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

    bool EsImpresora() const override { return true; }
    double TwipsPorPixelDispositivoX() const override;
    double TwipsPorPixelDispositivoY() const override;
    double Width() const override { return TamañoInteriorTwips().width(); }
    double Height() const override { return TamañoInteriorTwips().height(); }

protected:
    QSizeF TamañoInteriorTwips() const override;
    QPainter* Pintor() override { return Activa() ? pintor_.get() : nullptr; }
    QPaintDevice* DispositivoMedida() override { return dispositivo_; }
    void FuenteCambiada() override;

private:
    QPagedPaintDevice* dispositivo_;
    std::unique_ptr<QPainter> pintor_;
    int pagina_ = 1;
};
