/*
 * Routes a command text to one of three places: a text whose first word holds a dot goes whole to
 * the installed plug-in manager, two words are answered here, and the rest goes to the main
 * window. The manager pointer is shared by these functions and stays null until one is installed.
 */
#include "shell/HostPlugins.h"

#include "shell/frmMain.h"

namespace {
GestorPlugins* g_gestor = nullptr;
}

void InstalaGestorPlugins(GestorPlugins* gestor) { g_gestor = gestor; }
GestorPlugins* GestorPluginsActual() { return g_gestor; }

QVariant ComandoPlugin(const QString& comando, OrigenComando origen)
{
    const QString texto = comando.trimmed();
    const int punto = static_cast<int>(texto.indexOf(QLatin1Char('.')));
    const int blanco = static_cast<int>(texto.indexOf(QLatin1Char(' ')));
    // A dot counts only inside the first word: "Notas.abrir x" goes to the manager, while "abrir
    // a.txt" has its blank at 5, before the dot at 7, and goes on below.
    if (punto >= 0 && (blanco < 0 || punto < blanco))
        return g_gestor ? g_gestor->Execute(texto) : QVariant();

    const QString palabra = blanco < 0 ? texto : texto.left(blanco);
    const QString parametros = blanco < 0 ? QString() : texto.mid(blanco + 1).trimmed();
    const QString minusculas = palabra.toLower();
    if (minusculas == QLatin1String("gethostid"))
        return QString::fromLatin1(IdAplicacionHost);
    if (minusculas == QLatin1String("loadplugin"))
        return QVariant(static_cast<std::int32_t>(g_gestor ? g_gestor->LoadPlugin(parametros) : 1));

    FrmMain* principal = FrmMain::Instancia();
    if (!principal)
        return QVariant(false);
    return QVariant(origen == OrigenComando::Usuario ? principal->Comando(palabra, parametros)
                                                     : principal->ComandoDiferible(palabra, parametros));
}

QWidget* FormularioPorNombre(const QString& nombre)
{
    if (nombre.compare(QLatin1String("frmmain"), Qt::CaseInsensitive) == 0)
        return FrmMain::Instancia();
    return nullptr;
}
