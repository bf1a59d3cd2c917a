#pragma once
// The plug-in host: loads plug-in classes by their id, keeps the loaded ones
// in load order, routes "Nombre.orden" commands to them and lets them place
// commands in the main window's Plugins menu. Plug-ins reach its members by
// name through the meta-object, as the host reaches theirs.
#include "shell/HostPlugins.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BaseDatosPlugin;
class QPluginLoader;
class cDatabase;

class cPluginManager : public QObject, public GestorPlugins {
    Q_OBJECT
    Q_PROPERTY(qint32 LastError READ LastError)

public:
    // What the host does outside itself. A hook left empty does nothing:
    // without ComandoAnfitrion (the configuration program) commands without
    // a plug-in name yield Empty and the host id is empty.
    struct Entorno {
        std::function<QVariant(const QString&)> ComandoAnfitrion;
        std::function<void(const QString& caption, const QString& comando)> AñadeMenu;
        std::function<void(const QString& caption)> QuitaMenu;
        std::function<QObject*(const QString& nombre)> Objeto;
        // The program's open database; GetDatabase hands plug-ins an object
        // over it that they call by name.
        std::function<cDatabase*()> BaseDatos;
        // The folder the plug-in libraries live in.
        std::function<QString()> Carpeta;
        // The file that records each load from before the plug-in's code
        // runs until its Init has answered, so that the next start can leave
        // out a plug-in that ended or hung the program (GuardiaPlugins.h).
        // Without it loads are not recorded.
        std::function<QString()> Guardia;
    };
    // The main program's: the shell's host commands, its main window's menu,
    // its database, the plug-ins folder of the data folder, the load record.
    static Entorno EntornoPrograma();

    explicit cPluginManager(Entorno entorno = EntornoPrograma(), QObject* padre = nullptr);
    ~cPluginManager() override;
    // The program ends: each loaded plug-in's object goes now, without
    // UnInit, while the application still exists; its library stays mapped.
    void SueltaAlTerminar();

    // The members plug-ins call.
    Q_INVOKABLE void AddMenuCommand(const QString& Caption, const QString& CMD);
    Q_INVOKABLE void DelMenuCommand(const QString& Caption);
    Q_INVOKABLE QVariant Execute(const QString& CMD) override;
    Q_INVOKABLE qint32 FindPlugin(const QString& Name) const;
    Q_INVOKABLE qint32 FindPluginClass(const QString& Class) const;
    Q_INVOKABLE QObject* GetDatabase();
    Q_INVOKABLE QString GetHostID();
    Q_INVOKABLE QString GetHostVersion() const;
    Q_INVOKABLE QObject* GetObject(const QString& ObjectName) const;
    Q_INVOKABLE QObject* GetPlugin(const QString& Class) const;
    // Sets LastError and returns it.
    Q_INVOKABLE qint32 LoadPlugin(const QString& Class) override;
    Q_INVOKABLE void UnloadAllPlugins();
    Q_INVOKABLE void UnloadPlugin(const QString& Class);
    qint32 LastError() const { return lastError_; }

    // Runs the loaded plug-in's Configure. False when the class is not
    // loaded, has no Configure or raises in it: the plug-in then needs no
    // configuration.
    bool Configura(const QString& clase);

    // Why the last load failed, in words; empty after a load that succeeded.
    QString MotivoError() const { return motivo_; }
    // The table, numbered from 1 in load order.
    int Count() const { return static_cast<int>(tabla_.size()); }
    QString Name(int n) const;
    QString Class(int n) const;
    QObject* Plugin(int n) const;

private:
    struct Entrada {
        std::shared_ptr<QPluginLoader> cargador;
        QPointer<QObject> objeto;
        QString nombre;
        QString clase;
        bool saliendo = false; // its UnInit is running
    };
    // Counts the host calls in progress; releasing a library waits until
    // the outermost one returns, since the plug-in's code may be running.
    class Llamada;
    friend class Llamada;
    void Suelta(std::shared_ptr<QPluginLoader> cargador);
    void SueltaPendientes();
    qint32 FallaCarga(qint32 codigo, const QString& motivo);
    int Posicion(const QPluginLoader* cargador) const;

    Entorno entorno_;
    BaseDatosPlugin* baseDatos_ = nullptr; // a child, made on first request
    std::vector<Entrada> tabla_;
    std::vector<std::shared_ptr<QPluginLoader>> pendientes_;
    int profundidad_ = 0;
    qint32 lastError_ = 0;
    QString motivo_;
};
