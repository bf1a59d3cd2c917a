#pragma once
// The template designer: a modal window in which one stored template (a row
// of Formularios) is edited on a page with a shadow, with a vertical tool bar
// of seven tools, four menus and a context menu. The page and its mouse
// editing are the template object's; the window moves the template between
// the database, ".vfr" files and the clipboard.
#include <QDialog>
#include <QStringList>
#include <memory>

class cFormEdit;
class PictureBox;
class QAction;
class QMenu;
class QMenuBar;
class QToolButton;
class ContornoPagina;
class LienzoPagina;

class FrmEditaFormulario : public QDialog {
    Q_OBJECT
public:
    explicit FrmEditaFormulario(QWidget* padre = nullptr);
    ~FrmEditaFormulario() override;

    // Edits the template of that Index; true when it was not saved.
    static bool Mostrar(std::int32_t indice);
    // Loads the row; false (after telling the user) when its stored text
    // cannot be read as a template, which is then not opened for editing.
    bool Carga(std::int32_t indice);
    bool NoGuardada() const { return noGuardada_; }

    cFormEdit& Plantilla() { return *form_; }
    PictureBox* picForm() const { return picForm_; }

    // Commands.
    bool Guardar();
    void GuardarYNada();
    void GuardarYCerrar();
    void Cerrar();
    void VolverALoGuardado();
    void Importar();
    void Exportar();
    void Cortar();
    void Copiar();
    void Pegar();
    void Eliminar();
    void Herramienta(int k);
    void TraerAlFrente();
    void EnviarAlFondo();
    void Duplicar();
    void Propiedades();
    void PonerDentro();
    void AlinearObjetos();
    void Rejilla(int puntos);
    // Whether the clipboard holds an item.
    static bool PortapapelesTieneElemento();
    // Prepares the context menu (entries shown or hidden) as before showing it.
    QMenu* PreparaMenuContextual();
    QMenu* MenuContextual() const { return mnuContextual_; }
    QAction* Accion(const QString& nombre) const;
    // Pressed tool shown in the tool bar.
    int HerramientaPulsada() const { return pulsada_; }

    QStringList Consts;

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void CreaMenus();
    void CreaBarra();
    void AlCambiarModo();
    void AlNuevoElemento();
    // The properties dialog of item s; false when it was cancelled or
    // changed nothing. A new item counts as changed once accepted.
    bool EditaPropiedades(int s, bool nuevo);
    void AjustaVentana(bool centrar);
    bool PuedeCerrar();
    void Informa(const std::exception& e);
    QString NombrePlantilla() const;

    std::unique_ptr<cFormEdit> form_;
    std::int32_t indice_ = 0;
    bool noGuardada_ = true;
    bool cerrando_ = false;
    bool pegando_ = false;
    // Whether the template had changed when a creation tool was chosen: a
    // new item given up leaves it as it was.
    bool cambiadaAlCrear_ = false;
    int pulsada_ = 0;
    QMenuBar* barraMenus_;
    QWidget* barra_;
    LienzoPagina* lienzo_;
    PictureBox* picForm_;
    ContornoPagina* contorno_;
    QToolButton* imgBot_[7];
    QMenu* mnuEdicion_;
    QMenu* mnuObjeto_;
    QMenu* mnuHerramientas_;
    QMenu* mnuContextual_;
    QAction* rejilla_[5];
};
