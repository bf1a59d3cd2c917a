#pragma once
// The new-video dialog: a file chosen with the folder-and-file browser and
// previewed, a category and a description. A file from outside the videos
// folder is copied into it on acceptance. It writes no row.
#include <QDialog>
#include <cstdint>
#include <memory>

class BarraVideo;
class PanelCategorias;
class PictureBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class ReproductorVideo;
class cDirFileBox;

namespace TipoPeticion {
// extra "categoria" in; answer: a map with "categoria", "archivo",
// "descripcion" and "copiado", or null when cancelled.
inline const QString NuevoVideo = QStringLiteral("NuevoVideo");
}

struct NuevoVideo {
    std::int32_t categoria = 0;
    QString archivo;     // full path, in the videos folder
    QString descripcion;
    bool copiado = false; // the file was copied by this dialog
};

namespace frmNuevoVideo {
// False when cancelled; categoria goes in and comes back.
bool Mostrar(NuevoVideo& v);
}

class FrmNuevoVideo : public QDialog {
public:
    explicit FrmNuevoVideo(QWidget* dueño = nullptr);
    ~FrmNuevoVideo() override;
    void Carga(std::int32_t categoria);

    void Previsualiza(const QString& archivo);
    void Aceptar();
    void Red();
    void NuevaCategoria();
    void DobleClicVideo();
    // The name typed in the box under the files: a folder opens, a file is
    // previewed, a pattern with "*" filters the list.
    void NombreEscrito();

    const NuevoVideo& Resultado() const { return resultado_; }
    QString Elegido() const { return elegido_; }
    cDirFileBox& Explorador() const { return *dfb_; }
    PictureBox* CajaArchivos() const { return picDirFile_; }
    PanelCategorias* Panel() const { return panel_; }
    ReproductorVideo* Video() const { return video_; }
    BarraVideo* Barra() const { return barra_; }
    QPlainTextEdit* Descripcion() const { return txtDesc_; }
    QLineEdit* CajaNombre() const { return txtArchivo_; }
    QPushButton* BotonAceptar() const { return cmdAceptar_; }

private:
    QString Const(int n) const;
    void Coloca();

    PictureBox* picDirFile_;
    QScrollBar* scroll_;
    QLineEdit* txtArchivo_;
    PanelCategorias* panel_;
    QWidget* picFrame_;
    ReproductorVideo* video_;
    BarraVideo* barra_;
    QPlainTextEdit* txtDesc_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdRed_;
    QPushButton* cmdNuevaCateg_;
    std::unique_ptr<cDirFileBox> dfb_;
    QStringList consts_;
    QString elegido_;
    NuevoVideo resultado_;
};

void RegistraNuevoVideo();
