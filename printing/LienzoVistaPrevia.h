#pragma once
// The preview's page picture: it paints like a picture box but measures text
// on the printer, so that the preview breaks lines as the paper will.
#include "platform/PictureBox.h"

class QPrinter;

class LienzoVistaPrevia : public PictureBox {
public:
    explicit LienzoVistaPrevia(QWidget* padre = nullptr) : PictureBox(padre, QStringLiteral("picOut")) {}
    // The printer to measure on; null measures on the picture itself.
    void MideEn(QPrinter* impresora);

protected:
    QPaintDevice* DispositivoMedida() override;
    double FactorMedidaX() const override;
    double FactorMedidaY() const override;

private:
    QPrinter* impresora_ = nullptr;
};
