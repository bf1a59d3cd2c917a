#pragma once
// The image picker: the teacher shows the thumbnails of a category or of a
// search and picks one; its Index goes back to the caller, 0 when cancelled.
#include <QDialog>
#include <cstdint>
#include <memory>

class PanelCategorias;
class PictureBox;
class QPushButton;
class QScrollBar;
class cImageSelect;

namespace TipoPeticion {
// Answer: the chosen image's Index, 0 or Null when cancelled.
inline const QString SeleccionarImagen = QStringLiteral("SeleccionarImagen");
}

namespace frmSelImagen {
std::int32_t Mostrar();
}

class FrmSelImagen : public QDialog {
public:
    explicit FrmSelImagen(QWidget* dueño = nullptr);
    ~FrmSelImagen() override;

    void MuestraImagenesCategoria();
    void Buscar();
    void Aceptar();
    void AlElegirRuta(const QString& ruta);

    std::int32_t Resultado() const { return resultado_; }
    PanelCategorias* Panel() const { return panel_; }
    cImageSelect& Rejilla() { return *lstImgs_; }
    QPushButton* BotonAceptar() const { return cmdAceptar_; }

private:
    void PasaALaRejilla();
    QString Const(int n) const { return consts_.value(n); }

    PanelCategorias* panel_;
    PictureBox* picImgsFrame_;
    PictureBox* picImgs_;
    QScrollBar* scrImgs_;
    std::unique_ptr<cImageSelect> lstImgs_;
    QPushButton* cmdMostrar_;
    QPushButton* cmdBuscar_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QStringList consts_;
    std::int32_t resultado_ = 0;
};

void RegistraSelImagen();
