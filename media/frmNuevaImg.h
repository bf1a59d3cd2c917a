#pragma once
// The new-image dialog: a picture file (browsed, imported as a JPEG or
// acquired), a category and a description. It writes no row.
#include <QDialog>
#include <cstdint>
#include <memory>

class PanelCategorias;
class PictureBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class cDirFileBox;

namespace TipoPeticion {
// Request: extra["categ"]. Answer: a map with "categ", "archivo" and "desc",
// or Null when cancelled.
inline const QString NuevaImagen = QStringLiteral("NuevaImagen");
}

namespace frmNuevaImg {
// True when cancelled; otherwise the category, the file (full path) and the
// description as typed.
bool Mostrar(std::int32_t& categ, QString& archivo, QString& descripcion);
}

// The files offered: the patterns Qt reads.
extern const QString kFiltroImagenes;

class FrmNuevaImg : public QDialog {
public:
    explicit FrmNuevaImg(std::int32_t categ = 0, QWidget* dueño = nullptr);
    ~FrmNuevaImg() override;

    void ClickArchivo(const QString& ruta);
    void Red();
    void Adquirir();
    void Importar();
    void NuevaCategoria();
    void Aceptar();
    void LocalizaArchivo(const QString& ruta);
    void VerPantallaCompleta();

    bool Cancelado() const { return cancelado_; }
    QString Archivo() const { return archivo_; }
    QString Descripcion() const { return descripcion_; }
    std::int32_t Categoria() const { return categ_; }
    cDirFileBox& Navegador() { return *dfb_; }
    PanelCategorias* Panel() const { return panel_; }
    QPlainTextEdit* TextoDesc() const { return txtDesc_; }
    QPushButton* BotonImportar() const { return cmdImportar_; }
    QLabel* Imagen() const { return imgImg_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString Const(int n) const;
    void AlClicNavegador();

    std::unique_ptr<cDirFileBox> dfb_;
    PictureBox* picBox_;
    QScrollBar* scroll_;
    QWidget* picFrame_;
    QLabel* imgImg_;
    PanelCategorias* panel_;
    QPlainTextEdit* txtDesc_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdRed_;
    QPushButton* cmdAdquirir_;
    QPushButton* cmdNuevaCateg_;
    QPushButton* cmdImportar_;
    QStringList consts_;
    bool cancelado_ = true;
    QString archivo_;
    QString descripcion_;
    std::int32_t categ_ = 0;
    QString carpetaVista_;
};

void RegistraNuevaImg();
