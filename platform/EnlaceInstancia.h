#pragma once
// The link between a running instance of the program and a second start of
// it: a local socket private to the user. The first instance listens; a
// second one sends it command lines ("Activar", "Importar <path>") and ends.
// Each line is a command word, optionally a blank and its parameters; it
// reaches nothing but the dispatcher the owner installs.
//
// Only peers running as the same user are served, and lines are bounded.
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

class QLocalServer;
class QLocalSocket;

class EnlaceInstancia : public QObject {
    Q_OBJECT
public:
    // Longest command line accepted, in bytes, end of line included.
    static constexpr int MaxLinea = 8192;
    // Commands kept while no dispatcher is installed.
    static constexpr int MaxPendientes = 64;

    enum class Estado {
        Primera,       // listening: this is the running instance now
        OtraInstancia, // another instance of this user answers on the name
        Error,         // neither (the name is taken by someone else, or cannot be used)
    };

    using Despachador = std::function<void(const QString& palabra, const QString& parametros)>;

    // A name of the user's own: in the user's runtime folder when there is
    // one, else a name that carries the user id.
    static QString NombrePorDefecto(const QString& aplicacion = QStringLiteral("velmora-tutor"));

    explicit EnlaceInstancia(QString nombre = NombrePorDefecto(), QObject* padre = nullptr);
    ~EnlaceInstancia() override;

    const QString& Nombre() const { return nombre_; }

    // Takes the name, or finds the instance that holds it. A name left behind
    // by an instance that ended without closing it is taken over.
    Estado Escucha();
    bool Escuchando() const;
    void Cierra();

    // Commands that arrived before the dispatcher are handed to it now, in order.
    void FijaDespachador(Despachador despachador);

    // Sends one command to the instance listening on the name and waits, letting
    // events run, until it is accepted. False when no instance of this user
    // accepts it in time.
    bool Envia(const QString& comando, int esperaMs = 10000) const;
    static bool EnviaA(const QString& nombre, const QString& comando, int esperaMs = 10000);

    // Splits a command line at its first blank.
    static void Separa(const QString& linea, QString& palabra, QString& parametros);

private:
    void NuevaConexion();
    void Lee(QLocalSocket* s);
    void Entrega(const QString& linea);

    QString nombre_;
    QLocalServer* servidor_ = nullptr;
    Despachador despachador_;
    std::deque<QString> pendientes_;
};
