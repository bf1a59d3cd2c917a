#pragma once
// The users windows: the list of users with their rights (create, edit,
// delete), the user window, the change of one's own password and the view
// of the logged-in user.
#include "runtime/Localizacion.h"
#include "shell/VentanaEntidad.h"

#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <vector>

class cDatabase;
class cRecordset;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTableWidget;

class FrmUsuarios : public QWidget, public Localizable, public VentanaEntidad {
    Q_OBJECT
public:
    explicit FrmUsuarios(cDatabase& bd, QWidget* padre = nullptr);
    ~FrmUsuarios() override;

    void LocalizeConstants(const QString& local) override;

    // The generic verbs of the main window.
    Q_INVOKABLE void Añadir() override;
    Q_INVOKABLE void Propiedades() override;
    Q_INVOKABLE void Borrar() override;

    // The grid row of the user the recordset is on: Login, Nombre, Cargo and
    // "Sí"/"No" for each right, joined by tabs.
    static QString ConstruyeLinea(cRecordset& rs);
    // Only the blank row is left.
    bool EsVacia();
    // The user shown in data row r (1 = first), 0 when none.
    std::int32_t IndiceDeFila(int fila) const;
    int NumeroUsuarios() const { return int(indices_.size()); }
    // Selects data row r (1 = first), as a click would.
    void SeleccionaFila(int fila);

    QTableWidget* fgUsuarios;
    QPushButton* cmdNuevo;
    QPushButton* cmdEditar;
    QPushButton* cmdBorrar;
    QPushButton* cmdSalir;
    TablaConsts Consts;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The grid, one row per user, from the database.
    void Llena();
    // True, after saying so and reading the grid again, when that user is gone.
    bool UsuarioIdo(std::int32_t index);
    void AñadeIndiceUsuario(std::int32_t index);
    void QuitaFilaVaciaUsuarios();
    void ActualizaBotonesUsuarios();
    void PonFila(int filaTabla, const QString& linea);
    int FilaActual() const;   // 1-based data row, 0 when none

    cDatabase& bd_;
    std::vector<std::int32_t> indices_;
};

class FrmEditaUsuario : public QDialog, public Localizable {
    Q_OBJECT
public:
    enum Modo { ModoNuevo = 1, ModoEditar = 2 };
    FrmEditaUsuario(cDatabase& bd, Modo modo, std::int32_t index = 0, QWidget* dueño = nullptr);
    ~FrmEditaUsuario() override;

    // Shown modally: the new user's Index, or 0 when cancelled.
    static std::int32_t Nuevo(cDatabase& bd, QWidget* dueño = nullptr);
    // Shown modally: true when cancelled, false after a save.
    static bool Editar(cDatabase& bd, std::int32_t index, QWidget* dueño = nullptr);

    void LocalizeConstants(const QString& local) override;

    void Aceptar();
    void Todos(bool marcar);   // the first nine boxes; Admin is left alone
    void BorraContraseña();

    bool Cancelado() const { return cancelado_; }
    std::int32_t Indice() const { return index_; }

    QLabel* lblLogin;
    QLineEdit* txtLogin;
    QLabel* lblPasswd;
    QLineEdit* txtPasswd;
    QPushButton* cmdBorrar;
    QLabel* lblNombre;
    QLineEdit* txtNombre;
    QLabel* lblCargo;
    QLineEdit* txtCargo;
    QLabel* lblPermisos;
    QScrollArea* picFrame;
    QWidget* picLista;
    std::vector<QCheckBox*> chkPermisos;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;
    QPushButton* cmdTodos;
    QPushButton* cmdNinguno;
    TablaConsts Consts;

private:
    void AñadeCasillaPermiso(const QString& etiqueta, const QString& campo);
    bool EsAdministrador() const;
    void Aviso(int n, QWidget* foco, const QString& valor = {});
    void Guarda();

    cDatabase& bd_;
    Modo modo_;
    std::int32_t index_;
    bool cancelado_ = true;
    QString loginGuardado_;
};

class FrmCambiaPasswd : public QDialog, public Localizable {
    Q_OBJECT
public:
    explicit FrmCambiaPasswd(cDatabase& bd, QWidget* dueño = nullptr);
    ~FrmCambiaPasswd() override;
    static void Mostrar(cDatabase& bd, QWidget* dueño = nullptr);

    void LocalizeConstants(const QString& local) override;
    void Aceptar();

    QLabel* lblUsuario;
    QLineEdit* txtActual;
    QLineEdit* txtNueva;
    QLineEdit* txtNueva2;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;
    TablaConsts Consts;

private:
    void Aviso(int n, QLineEdit* foco);
    cDatabase& bd_;
};

class FrmVerUsuario : public QDialog {
    Q_OBJECT
public:
    explicit FrmVerUsuario(cDatabase& bd, QWidget* dueño = nullptr);
    ~FrmVerUsuario() override;
    static void Mostrar(cDatabase& bd, QWidget* dueño = nullptr);

    QLabel* lblValLogin;
    QLabel* lblValNombre;
    QLabel* lblValCargo;
    QListWidget* lstPermisos;
    QPushButton* cmdCerrar;
};
