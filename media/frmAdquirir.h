#pragma once
// Takes a picture from a scanner or a camera, lets the teacher choose its
// size and quality with a preview, and writes it as a JPEG into the images
// folder.
#include "media/DialogoCalidadImagen.h"

class QLabel;

namespace TipoPeticion {
// Answer: the written JPEG's full path, or Null when cancelled.
inline const QString AdquirirImagen = QStringLiteral("AdquirirImagen");
}

namespace frmAdquirir {
// True when cancelled; otherwise dest is the written JPEG.
bool Mostrar(QString& dest);
}

class FrmAdquirir : public DialogoCalidadImagen {
public:
    explicit FrmAdquirir(QWidget* dueño = nullptr);
    void Seleccionar();
    void Adquirir();
    void Importar();

    QImage Adquirida() const { return adquirida_; }
    QString DispositivoElegido() const { return dispositivo_; }
    QPushButton* BotonSeleccionar() const { return cmdSeleccionar_; }
    QPushButton* BotonAdquirir() const { return cmdAdquirir_; }
    QLabel* Imagen1() const { return image1_; }

protected:
    QImage Fuente() const override { return adquirida_; }
    void MuestraPrevia(const QImage& imagen) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString Const(int n) const { return consts_.value(n); }
    void PonActivos(bool activos);
    // The device to use: the chosen one, the only one, or asked; "" when none.
    QString Elige();
    QImage Toma(const QString& id, QString& motivo);

    QWidget* picture1_;
    QLabel* image1_;
    QPushButton* cmdSeleccionar_;
    QPushButton* cmdAdquirir_;
    QImage adquirida_;
    QString dispositivo_;
    QStringList consts_;
};

void RegistraAdquirir();
