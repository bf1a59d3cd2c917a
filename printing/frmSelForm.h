#pragma once
// The stored templates by folder with a drawn preview: as a picker (Mostrar,
// the chosen template's Index) or as the manager of the Tools menu
// (MostrarGestiona), with new, edit, rename and delete.
#include <QDialog>
#include <functional>
#include <QStringList>
#include <memory>

class cFormEdit;
class PictureBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class FrmSelForm : public QDialog {
    Q_OBJECT
public:
    enum Modo { Selector = 1, Gestor = 2 };
    explicit FrmSelForm(Modo modo, QWidget* padre = nullptr);
    ~FrmSelForm() override;

    static std::int32_t Mostrar(std::int32_t indice);
    static void MostrarGestiona();

    void Carga(std::int32_t indice);
    std::int32_t Resultado() const { return resultado_; }
    // The selected entry's Index, 0 for none.
    std::int32_t Seleccionada() const;
    QString CarpetaElegida() const;
    // Whether the preview shows a template (false: hidden, or a text that
    // cannot be shown).
    bool VistaVisible() const;
    bool VistaIlegible() const { return ilegible_; }

    bool Aceptar();
    void Nueva();
    void Editar();
    void Renombrar();
    void Borrar();
    void Duplicar();
    void AmpliaVista();

    // The two dialogs Nueva and Editar open; checks put their own in place.
    std::function<void(QString& nombre, QString& carpeta, QString& datos, bool& cancelado)> AsistenteNueva;
    std::function<bool(std::int32_t indice)> Diseñador;

    QStringList Consts;
    QLabel* Label1;
    QComboBox* cmbCarpeta;
    QListWidget* lstForms;
    QLabel* imgVista;
    QPushButton* cmdNuevo;
    QPushButton* cmdEditar;
    QPushButton* cmdRenombrar;
    QPushButton* cmdBorrar;
    QPushButton* cmdDuplicar;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CambiaCarpeta();
    void CambiaSeleccion();
    bool Protegida(int mensaje, const QString& titulo);
    void SeleccionaNueva(const QString& carpeta, const QString& nombre, std::int32_t indice);
    std::int32_t AñadeFila(const QString& carpeta, const QString& nombre, const QString& datos, int tipo);

    Modo modo_;
    std::int32_t resultado_ = 0;
    bool ilegible_ = false;
    std::unique_ptr<cFormEdit> form_;
    PictureBox* picRender_;
    QImage vista_;
};
