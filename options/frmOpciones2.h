#pragma once
// The options dialog: a tree of pages on the left, the page chosen on the
// right. A page is built and loaded the first time it is shown and keeps the
// user's edits until the dialog closes; OK checks the loaded pages in the
// order of their indexes, applies them all, saves the options and closes.
// Velmora Tutor shows it owned by its main window; the configuration program
// shows it as its only window, without the page-header page and with an
// About button.
#include "runtime/Localizacion.h"
#include "ui/CFlexBar.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class cDatabase;
class HojaOpciones;
class PictureBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

enum class ProgramaOpciones { Tutor, Configurar };

// What the pages need of the program around them; each program fills it.
struct EntornoOpciones {
    // The template picker (the Index chosen, 0 when cancelled) and a
    // template's name by its creator and code ("" when there is none).
    std::function<std::int32_t(std::int32_t preseleccion)> SeleccionaFormulario;
    std::function<QString(std::int32_t creador, std::int32_t codigo)> NombreFormulario;
    // A Formularios or Imagenes row's Index by its creator and code (0 when
    // there is none), and its creator and code by its Index.
    std::function<std::int32_t(const QString& tabla, std::int32_t creador, std::int32_t codigo)> IndiceDe;
    std::function<std::pair<std::int32_t, std::int32_t>(const QString& tabla, std::int32_t indice)> CodigoDe;
    // The picture picker and a picture's description by creator and code.
    std::function<std::int32_t()> SeleccionaImagen;
    std::function<QString(std::int32_t indice)> DescripcionImagen;
    std::function<QString(std::int32_t creador, std::int32_t codigo)> DescripcionImagenPorCodigo;
    // The About box, owned by the dialog.
    std::function<void(QWidget* dueño)> AcercaDe;
    // Starts a program without waiting for it: false when it could not start.
    std::function<bool(const QString& programa, const QStringList& argumentos)> LanzaPrograma;
    // A backup and a restore of the program's database, owned by the dialog.
    std::function<void(QWidget* dueño)> HazBackup;
    std::function<void(QWidget* dueño)> RecuperaBackup;
    // The data-source picker of the data-source pages: the source chosen,
    // "" to leave the box as it was. Empty: the page's own picker.
    std::function<QString(QWidget* dueño)> EligeDSN;
    // The display name of an application id on the update modules page.
    std::function<QString(const QString& idApp)> NombreAplicacion;
    // The database a backup copies or a restore replaces: the program's main
    // one, nullptr when none can be opened (the user was told).
    std::function<cDatabase*()> BaseCopias;
};
EntornoOpciones& EntornoDialogoOpciones();

class FrmOpciones2 : public QDialog, public Localizable {
    Q_OBJECT
public:
    static constexpr int MaxHojas = 101;

    explicit FrmOpciones2(ProgramaOpciones programa = ProgramaOpciones::Tutor, QWidget* dueño = nullptr);
    ~FrmOpciones2() override;

    ProgramaOpciones Programa() const { return programa_; }
    // Shows page n, loading it the first time; with enfocar the focus goes
    // to its first field.
    void MuestraHoja(int n, bool enfocar = true);
    int HojaActual() const { return hojaActual_; }
    bool HojaCargada(int n) const;
    // The page of index n once loaded, else nullptr.
    HojaOpciones* Hoja(int n) const;
    // How many times page n has been loaded (once at most).
    int VecesCargada(int n) const;
    // OK: false when a page refused and the dialog stays open.
    bool Aceptar();
    // Whether OK could not write the settings file (the user was told).
    bool FalloAlGuardar() const { return falloAlGuardar_; }

    // The dialog's messages (TextoOpc, options/TextosOpciones.h), which the
    // pages take their texts from.
    void LocalizeConstants(const QString& local) override;
    TablaConsts Consts;

    QWidget* picFrame = nullptr;
    PictureBox* picHojasTitulo = nullptr;
    QTreeWidget* tvHojas = nullptr;
    QLabel* lblTitulo = nullptr;
    QStackedWidget* picHojas = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdAcercaDe = nullptr;

    // The node of a page (the first that names it), nullptr when none.
    QTreeWidgetItem* Nodo(int n) const;
    // The header bar drawn on picHojasTitulo.
    const CFlexBar& BarraHojas() const { return fbHojas_; }

protected:
    // Owned by the main window, it stays a dialog: no minimise or maximise box.
    void changeEvent(QEvent* e) override;

private:
    bool falloAlGuardar_ = false;
    void AñadeNodoHoja(int nivel, int texto, int hoja);
    void PonTextosMarco();
    HojaOpciones* CreaHoja(int n, const QString& nombre);
    void EnfocaPrimerControl(QWidget* hoja);

    ProgramaOpciones programa_;
    int hojaActual_ = -1;
    std::array<HojaOpciones*, MaxHojas> hojas_{};
    std::array<int, MaxHojas> cargas_{};
    std::array<QTreeWidgetItem*, 2> ultimoNodoNivel_{};
    bool mostrando_ = false;
    CFlexBar fbHojas_;
};

// Velmora Tutor's window "frmOpciones2", opened by the command "Opciones".
void RegistraDialogoOpciones();
