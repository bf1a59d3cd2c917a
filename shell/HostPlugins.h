#pragma once
// The host side of plug-in commands: host queries, plug-in loading, commands
// addressed to a plug-in ("Nombre.comando") and every other word handed to the
// main window's dispatcher.
#include <QString>
#include <QVariant>
#include <cstdint>

class QWidget;

// What the host needs of the plug-in manager.
class GestorPlugins {
public:
    virtual ~GestorPlugins() = default;
    // A command addressed to a plug-in; Null when no loaded plug-in bears the name.
    virtual QVariant Execute(const QString& comando) = 0;
    // 0 when the class is loaded (newly or before), 1 when it could not be
    // created, else what the plug-in's start answered.
    virtual std::int32_t LoadPlugin(const QString& clase) = 0;
};

// The manager in force (not owned); nullptr when plug-ins are not available.
void InstalaGestorPlugins(GestorPlugins* gestor);
GestorPlugins* GestorPluginsActual();

// Who sends a command: the user at this program (menus, hot keys), or
// something from outside (a plug-in, the single-instance link), whose command
// waits while the program is busy.
enum class OrigenComando { Usuario, Externo };

QVariant ComandoPlugin(const QString& comando, OrigenComando origen = OrigenComando::Externo);

// The main window for "frmmain" in any case; null for any other name.
QWidget* FormularioPorNombre(const QString& nombre);

// The host's application id.
inline constexpr const char* IdAplicacionHost = "VelmoraPrf";
