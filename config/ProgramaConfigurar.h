#pragma once
// Configurar Velmora: the options dialog of Velmora Tutor as a program of its
// own. No login, no visible main window, no database opened at start; the
// settings file, the locale files and the plug-in list are the main
// program's. Closing the dialog in any way writes the settings and ends the
// program.
#include "options/frmOpciones2.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class cDatabase;
class cLocalize;
class QObject;
class QWidget;

namespace Configurar {
// The program's title: the dialog's caption.
QString Titulo();

// The display name of an application id of the update modules. Fixed texts,
// not localised; unlike the main program, the reader's id is known here.
QString NombreAplicacion(const QString& idApp);

// The type name of a control for the locale files: the common controls and
// the common dialog by their names, the scroll bars by the forms runtime's,
// "ignore" for the folder browser and "(unknown)" for the rest.
QString ProgIDControlConfigurar(QObject* control);

// What the data-source buttons say here: the picker belongs to the main
// program.
QString MensajeOrigenDatos();
// The data-source picker of this program: the message above, and no source.
QString EligeDSN(QWidget* dueño);

// The database of a backup or a restore: the one the settings name, opened
// at the first call and kept open until the program ends (never at start).
// nullptr when it cannot be opened; the user was told.
cDatabase* BaseCopias();
// Closes it; the program's end.
void CierraBaseCopias();

// What the shared code needs of this program in place of the main program's
// routines: the options dialog's environment, the package environment, and
// the data layer's password hash, grading and schema-upgrade progress, all
// the main program's own, so that a restored older backup is upgraded as the
// main program would upgrade it. A database this program cannot take fails
// the restore instead of ending the process.
void InstalaSustitutos();

// Where the plug-in list of the settings is read at start, without loading
// any plug-in. Empty until the plug-in host is part of this program.
void LeePluginsConfigurar();

class Programa {
public:
    Programa();
    ~Programa();
    Programa(const Programa&) = delete;
    Programa& operator=(const Programa&) = delete;

    // The start: command line ("lang"), locale under the main program's id,
    // the progress window, the hidden main form, the settings loaded and
    // read, the plug-in list, the dialog built on "General". The dialog is
    // not shown yet.
    void Inicia(const QStringList& argumentos);
    // The end, once, on every way out: the settings written when they
    // changed (a failure is not reported) and forgotten, the hidden form
    // unloaded. AlTerminar runs after it.
    void Fin();
    bool Terminado() const { return terminado_; }

    FrmOpciones2* Dialogo() const { return dialogo_; }
    // The form the shared code takes for the main window: never shown,
    // caption "frmMain", with only the plug-ins menu.
    QMainWindow* FormularioPrincipal() const { return principal_; }

    std::function<void()> AlTerminar;

private:
    std::unique_ptr<cLocalize> localizador_;
    cLocalize* localizadorAnterior_ = nullptr;
    QPointer<QMainWindow> principal_;
    QPointer<FrmOpciones2> dialogo_;
    bool terminado_ = false;
};
} // namespace Configurar
