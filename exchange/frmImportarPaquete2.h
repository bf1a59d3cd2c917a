#pragma once
// The import window: a browser of folders and package files, the
// description of the entry selected, and a queue of packages imported in one
// batch. Its work is an ImportadorPaquetes; this holds the widgets.
#include "exchange/ImportadorPaquetes.h"
#include "shell/VentanaEntidad.h"
#include "ui/DialogoAviso.h"

#include <QImage>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class PictureBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QFileSystemWatcher;
class QScrollBar;
class cDirFileBox;
struct UnidadDisco;

class FrmImportarPaquete2 : public DialogoAviso, public VentanaImportar {
    Q_OBJECT
public:
    // inicio: the folder the browser opens at (the user's home when empty);
    // unidades: where the volume view comes from (the system's when empty).
    explicit FrmImportarPaquete2(InterfazImportar interfaz = {}, QWidget* dueño = nullptr, const QString& inicio = {},
                                 std::function<std::vector<UnidadDisco>()> unidades = {});
    ~FrmImportarPaquete2() override;

    // Queues a path named by the shell and points the browser at it; while
    // an import runs, the browser waits until it ends.
    void AñadirPaqueteLista(const QString& archivo, const QString& texto) override;

    bool Desplegado() const { return desplegado_; }
    void Desplegado(bool v);
    Q_INVOKABLE void LocalizeConstants(const QString& idioma);

    ImportadorPaquetes& Importador() { return imp_; }
    cDirFileBox* DFB() const { return dfb_.get(); }
    // Describes the browser's selected entry.
    void MostrarInfoPaquete();

    QPlainTextEdit* txtInfo() const { return txtInfo_; }
    QPushButton* cmdImportar() const { return cmdImportar_; }
    QPushButton* cmdCancelar() const { return cmdCancelar_; }
    QPushButton* cmdRed() const { return cmdRed_; }
    QPushButton* cmdMasMenos() const { return cmdMasMenos_; }
    QPushButton* cmdAñadir() const { return cmdAñadir_; }
    QPushButton* cmdQuitar() const { return cmdQuitar_; }
    QPushButton* cmdImportarTodo() const { return cmdImportarTodo_; }
    QListWidget* lstMultiple() const { return lstMultiple_; }
    PictureBox* picDirFile() const { return picDirFile_; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QPushButton* BotonActivo() const;
    void ActivaBoton(bool activo);
    void Dimensiona();
    void SincronizaCola();
    void Red();
    void ApuntaA(const QString& ruta);
    // Runs an import with the window disabled, then the path that arrived
    // meanwhile.
    void Importa(const std::function<void()>& importar);

    ImportadorPaquetes imp_;
    bool desplegado_ = false;
    QString pendiente_;
    QLabel* Label1_;
    PictureBox* picDirFile_;
    QScrollBar* Scroll_;
    std::array<QImage, 9> picImgs_;
    std::unique_ptr<cDirFileBox> dfb_;
    QGroupBox* Frame1_;
    QPlainTextEdit* txtInfo_;
    QPushButton* cmdImportar_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdRed_;
    QPushButton* cmdMasMenos_;
    QPushButton* cmdAñadir_;
    QPushButton* cmdQuitar_;
    QPushButton* cmdImportarTodo_;
    QGroupBox* Frame2_;
    QListWidget* lstMultiple_;
    // The folder shown, so that a package arriving there is listed.
    QFileSystemWatcher* vigia_;
};

// Registers the import window and the import mode dialog with the main window.
void RegistraVentanasImportar();
