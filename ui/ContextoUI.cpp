/*
 * Keeps the program-wide settings shared by the prompts and the list fillers, in variables private
 * to this code that the Pon functions set. Localising first tries the function installed for that
 * task and, where there is none, the program's cLocalize; with neither, texts stay as they are.
 */
#include "ui/ContextoUI.h"

#include "runtime/cLocalize.h"

#include <QGuiApplication>

namespace {
// Becomes null by itself when the window is destroyed, so callers get null and not a dangling
// pointer.
QPointer<QWidget> g_principal;
bool g_iniciando = false;
std::function<void(int)> g_splash;
std::function<QString(int)> g_mensajes;
QString g_imagenes;
ContextoUI::LocalizadorUI g_localizador;
bool g_msgBoxLocalizado = false;
}

namespace ContextoUI {

QWidget* VentanaPrincipal() { return g_principal.data(); }
void PonVentanaPrincipal(QWidget* ventana) { g_principal = ventana; }

bool Iniciando() { return g_iniciando; }
void PonIniciando(bool iniciando) { g_iniciando = iniciando; }

void PonSplash(std::function<void(int)> splash) { g_splash = std::move(splash); }
// May be empty, and calling an empty std::function throws, so test it first.
const std::function<void(int)>& Splash() { return g_splash; }

void PonMensajesGenerales(std::function<QString(int)> mensajes) { g_mensajes = std::move(mensajes); }

QString MensajeGeneral(int numero, const QString& porDefecto)
{
    if (g_mensajes) {
        const QString t = g_mensajes(numero);
        if (!t.isEmpty())
            return t;
    }
    return porDefecto;
}

QString CarpetaImagenes() { return g_imagenes; }
void PonCarpetaImagenes(const QString& carpeta) { g_imagenes = carpeta; }

void PonLocalizador(LocalizadorUI localizador) { g_localizador = std::move(localizador); }

// Without calls of its own installed, the program's localiser serves.
void LocalizaFormulario(QWidget* form)
{
    // Each function is tested on its own, so a localiser installed with only LocalizeForm still
    // leaves RemoveForm to cLocalize.
    if (g_localizador.LocalizeForm)
        g_localizador.LocalizeForm(form);
    else if (cLocalize* loc = Localizador())
        loc->LocalizeForm(form);
}

void OlvidaFormulario(QWidget* form)
{
    if (g_localizador.RemoveForm)
        g_localizador.RemoveForm(form);
    else if (cLocalize* loc = Localizador())
        loc->RemoveForm(form);
}

void LocalizaConsts(const QString& modulo, QStringList& consts)
{
    std::function<bool(const QString&, const QString&, QString&)> buscar = g_localizador.GetProperty;
    if (!buscar) {
        cLocalize* loc = Localizador();
        if (!loc)
            return;
        buscar = [loc](const QString& m, const QString& p, QString& v) { return loc->GetProperty(m, QString(), p, v); };
    }
    for (int i = 0; i < consts.size(); ++i) {
        // Starts as the current text and is copied back only on a true answer. Names count from 1:
        // entry 0 is asked for as "Consts(1)".
        QString valor = consts[i];
        if (buscar(modulo, QStringLiteral("Consts(%1)").arg(i + 1), valor))
            consts[i] = valor;
    }
}

bool MsgBoxLocalizado() { return g_msgBoxLocalizado; }
void PonMsgBoxLocalizado(bool localizado) { g_msgBoxLocalizado = localizado; }

QString TituloAplicacion()
{
    const QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QGuiApplication::applicationName() : t;
}

} // namespace ContextoUI
