#pragma once
// The video picker: a video chosen by category or by a search of the
// descriptions, with an optional preview; its Index goes back to the caller.
#include <QDialog>
#include <cstdint>

class BarraVideo;
class PanelCategorias;
class QCheckBox;
class QListWidget;
class QPushButton;
class ReproductorVideo;

namespace TipoPeticion {
// Answer: the chosen video's Index, 0 or null when cancelled.
inline const QString SeleccionarVideo = QStringLiteral("SeleccionarVideo");
}

namespace frmSelVideo {
std::int32_t Mostrar();
}

class FrmSelVideo : public QDialog {
public:
    explicit FrmSelVideo(QWidget* dueño = nullptr);
    ~FrmSelVideo() override;
    void Carga();

    void AlElegirRuta(const QString& ruta);
    void ClickLista();
    void ClickVistaPrevia();
    void Aceptar();
    void Buscar();
    // The search itself, with the text as typed.
    void BuscarTexto(const QString& texto);

    std::int32_t Resultado() const { return resultado_; }
    std::int32_t Cargado() const { return cargado_; }
    PanelCategorias* Panel() const { return panel_; }
    QListWidget* Lista() const { return lstVids_; }
    QCheckBox* VistaPrevia() const { return chkPreview_; }
    ReproductorVideo* Video() const { return video_; }
    BarraVideo* Barra() const { return barra_; }
    QPushButton* BotonAceptar() const { return cmdAceptar_; }

private:
    void Previsualiza(std::int32_t indice);
    std::int32_t Seleccionado() const;
    QString Const(int n) const;

    PanelCategorias* panel_;
    QListWidget* lstVids_;
    QCheckBox* chkPreview_;
    QWidget* picFrame_;
    ReproductorVideo* video_;
    BarraVideo* barra_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdBuscar_;
    QStringList consts_;
    std::int32_t resultado_ = 0;
    std::int32_t cargado_ = 0;
};

void RegistraSelVideo();
