#include "ui/ContextoUI.h"

#include <QGuiApplication>

namespace {
QPointer<QWidget> g_principal;
bool g_iniciando = false;
std::function<void(int)> g_splash;
std::function<QString(int)> g_mensajes;
QString g_imagenes;
}

namespace ContextoUI {

QWidget* VentanaPrincipal() { return g_principal.data(); }
void PonVentanaPrincipal(QWidget* ventana) { g_principal = ventana; }

bool Iniciando() { return g_iniciando; }
void PonIniciando(bool iniciando) { g_iniciando = iniciando; }

void PonSplash(std::function<void(int)> splash) { g_splash = std::move(splash); }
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

QString TituloAplicacion()
{
    const QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QGuiApplication::applicationName() : t;
}

} // namespace ContextoUI
