#pragma once
// The full-screen picture viewer: black, borderless, over the whole screen;
// any key or click closes it.
#include <QDialog>
#include <QImage>

class QLabel;

namespace TipoPeticion {
// Request: valor = the file, or extra["imagen"] = the picture. No answer.
inline const QString MostrarImagen = QStringLiteral("MostrarImagen");
}

namespace frmMostrarImagen {
void Mostrar(const QString& archivo);
void MostrarPicture(const QImage& imagen);
}

class FrmMostrarImagen : public QDialog {
public:
    explicit FrmMostrarImagen(QWidget* dueño = nullptr);
    // Fits the picture into the screen (a file that cannot be read shows
    // nothing).
    void Carga(const QImage& imagen);
    QLabel* Imagen() const { return imgImg_; }
    QWidget* Marco() const { return picFrame_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* picFrame_;
    QLabel* imgImg_;
};

void RegistraMostrarImagen();
