#pragma once
// Turns a picture file into a JPEG in the images folder, at one of four sizes
// and a quality, with a preview of the result and its encoded size.
#include "media/DialogoCalidadImagen.h"

class QLabel;

namespace TipoPeticion {
// Request: valor = source file, extra["destino"] = target folder. Answer:
// the written JPEG's full path, or Null when cancelled.
inline const QString ImportarImagen = QStringLiteral("ImportarImagen");
}

namespace frmImportarImagen {
// True when cancelled; otherwise dest is the written JPEG.
bool Mostrar(const QString& srce, const QString& destPath, QString& dest);
}

class FrmImportarImagen : public DialogoCalidadImagen {
public:
    FrmImportarImagen(const QString& srce, const QString& destPath, QWidget* dueño = nullptr);
    void Importar();
    // The source could be read as a picture.
    bool FuenteLeida() const { return !fuente_.isNull(); }
    QLabel* Imagen1() const { return image1_; }
    QLabel* Imagen2() const { return image2_; }

protected:
    QImage Fuente() const override { return fuente_; }
    void MuestraPrevia(const QImage& imagen) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString Const(int n) const;

    QString srce_;
    QString destPath_;
    QImage fuente_;
    QWidget* picture1_;
    QLabel* image1_;
    QWidget* picture2_;
    QLabel* image2_;
    QStringList consts_;
};

void RegistraImportarImagen();
