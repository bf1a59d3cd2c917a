#pragma once
// What the common prompts need of the program that hosts them: its main
// window, whether it is still starting, its splash window and the texts of
// its general message table. The shell fills these at start-up; until then
// the prompts open without an owner and use their built-in Spanish texts.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace ContextoUI {

// The window every prompt is owned by and centred over (none until set).
QWidget* VentanaPrincipal();
void PonVentanaPrincipal(QWidget* ventana);

// Set while the program is starting: the file-or-folder prompt then opens
// without an owner, centred on the screen.
bool Iniciando();
void PonIniciando(bool iniciando);

// The shell's splash window: 1 unloads it, 2 shows it, 3 hides it.
void PonSplash(std::function<void(int codigo)> splash);
const std::function<void(int)>& Splash();

// Texts of the shell's general message table by number; an empty answer (or
// no table installed) leaves the built-in Spanish text in force.
void PonMensajesGenerales(std::function<QString(int numero)> mensajes);
QString MensajeGeneral(int numero, const QString& porDefecto);

// The images folder of the settings, for the image-selector fillers.
QString CarpetaImagenes();
void PonCarpetaImagenes(const QString& carpeta);

// Localisation of the prompt windows and of the fillers' messages. The
// program installs its localiser's calls; with none installed the built-in
// Spanish texts stay.
struct LocalizadorUI {
    std::function<void(QWidget* form)> LocalizeForm;
    std::function<void(QWidget* form)> RemoveForm;
    // Replaces valor and answers true when the locale has a text for it.
    std::function<bool(const QString& modulo, const QString& propiedad, QString& valor)> GetProperty;
};
void PonLocalizador(LocalizadorUI localizador);
// Gives a window its texts when it loads (its message table included, through
// its LocalizeConstants) and forgets it when it goes.
void LocalizaFormulario(QWidget* form);
void OlvidaFormulario(QWidget* form);
// Offers every entry of a message table ("Consts(1)"…) to the locale.
void LocalizaConsts(const QString& modulo, QStringList& consts);
// The two-part message box takes its button captions from the locale only
// where the program asks for it (the maintenance program).
bool MsgBoxLocalizado();
void PonMsgBoxLocalizado(bool localizado);

// The application's title, for prompts whose title is left empty.
QString TituloAplicacion();

} // namespace ContextoUI
