#include "platform/EnlaceInstancia.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QPointer>
#include <QLocalSocket>
#include <QTimer>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
// The peer of a connected local socket runs as this user.
bool MismoUsuario(const QLocalSocket& s)
{
    const qintptr fd = s.socketDescriptor();
    if (fd < 0)
        return false;
    struct ucred cred {};
    socklen_t largo = sizeof cred;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &largo) != 0)
        return false;
    return cred.uid == ::geteuid();
}

// Someone of this user answers on the name.
bool AlguienResponde(const QString& nombre)
{
    QLocalSocket s;
    s.connectToServer(nombre);
    if (!s.waitForConnected(1000))
        return false;
    const bool propio = MismoUsuario(s);
    s.abort();
    return propio;
}

bool AlguienEscucha(const QString& nombre)
{
    QLocalSocket s;
    s.connectToServer(nombre);
    const bool hay = s.waitForConnected(1000);
    s.abort();
    return hay;
}
}

QString EnlaceInstancia::NombrePorDefecto(const QString& aplicacion)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QFileInfo fi(runtime);
        if (fi.isDir() && fi.ownerId() == ::geteuid())
            return QDir(runtime).filePath(aplicacion + QStringLiteral(".sock"));
    }
    return aplicacion + u'-' + QString::number(::geteuid());
}

EnlaceInstancia::EnlaceInstancia(QString nombre, QObject* padre)
    : QObject(padre), nombre_(std::move(nombre))
{
}

EnlaceInstancia::~EnlaceInstancia()
{
    Cierra();
}

EnlaceInstancia::Estado EnlaceInstancia::Escucha()
{
    if (Escuchando())
        return Estado::Primera;
    // Two starts at the same moment must not both take the name: the check
    // and the listening happen under one lock.
    const QString rutaLock =
        (QDir::isAbsolutePath(nombre_) ? nombre_ : QDir(QDir::tempPath()).filePath(nombre_)) + QStringLiteral(".lock");
    QLockFile lock(rutaLock);
    lock.setStaleLockTime(0);
    const bool bloqueado = lock.tryLock(5000);
    if (AlguienResponde(nombre_))
        return Estado::OtraInstancia;
    if (!bloqueado || AlguienEscucha(nombre_)) {
        // Another user's, or something else: neither ours nor ours to remove.
        return Estado::Error;
    }
    // A name left behind by an instance that did not end cleanly.
    QLocalServer::removeServer(nombre_);
    auto* servidor = new QLocalServer(this);
    servidor->setSocketOptions(QLocalServer::UserAccessOption);
    servidor->setMaxPendingConnections(8);
    if (!servidor->listen(nombre_)) {
        delete servidor;
        return Estado::Error;
    }
    servidor_ = servidor;
    connect(servidor_, &QLocalServer::newConnection, this, &EnlaceInstancia::NuevaConexion);
    return Estado::Primera;
}

bool EnlaceInstancia::Escuchando() const
{
    return servidor_ && servidor_->isListening();
}

void EnlaceInstancia::Cierra()
{
    if (servidor_) {
        servidor_->close();
        delete servidor_;
        servidor_ = nullptr;
    }
}

void EnlaceInstancia::FijaDespachador(Despachador despachador)
{
    despachador_ = std::move(despachador);
    while (despachador_ && !pendientes_.empty()) {
        const QString linea = pendientes_.front();
        pendientes_.pop_front();
        Entrega(linea);
    }
}

void EnlaceInstancia::NuevaConexion()
{
    while (QLocalSocket* s = servidor_->nextPendingConnection()) {
        if (!MismoUsuario(*s)) {
            s->abort();
            s->deleteLater();
            continue;
        }
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] { Lee(s); });
        // A peer that says nothing is not kept waiting for.
        QTimer::singleShot(30000, s, [s] { s->abort(); });
        if (s->bytesAvailable() > 0)
            Lee(s);
    }
}

void EnlaceInstancia::Lee(QLocalSocket* socket)
{
    // The dispatcher may run events of its own, in which the peer can go away.
    QPointer<QLocalSocket> s(socket);
    while (s && s->state() == QLocalSocket::ConnectedState) {
        if (!s->canReadLine()) {
            if (s->bytesAvailable() >= MaxLinea)
                s->abort();
            return;
        }
        const QByteArray bruto = s->readLine(MaxLinea + 1);
        if (!bruto.endsWith('\n')) {
            s->abort();
            return;
        }
        QString linea = QString::fromUtf8(bruto.chopped(1));
        if (linea.endsWith(u'\r'))
            linea.chop(1);
        // Accepted: the sender may go; the command then runs here.
        s->write("OK\n");
        s->flush();
        if (!linea.isEmpty())
            Entrega(linea);
    }
}

void EnlaceInstancia::Entrega(const QString& linea)
{
    if (!despachador_) {
        if (static_cast<int>(pendientes_.size()) < MaxPendientes)
            pendientes_.push_back(linea);
        return;
    }
    QString palabra, parametros;
    Separa(linea, palabra, parametros);
    despachador_(palabra, parametros);
}

void EnlaceInstancia::Separa(const QString& linea, QString& palabra, QString& parametros)
{
    const qsizetype b = linea.indexOf(u' ');
    if (b < 0) {
        palabra = linea;
        parametros.clear();
    } else {
        palabra = linea.left(b);
        parametros = linea.mid(b + 1);
    }
}

bool EnlaceInstancia::Envia(const QString& comando, int esperaMs) const
{
    return EnviaA(nombre_, comando, esperaMs);
}

bool EnlaceInstancia::EnviaA(const QString& nombre, const QString& comando, int esperaMs)
{
    QByteArray datos = comando.toUtf8();
    if (datos.contains('\n') || datos.contains('\r') || datos.size() + 1 > MaxLinea)
        return false;
    datos += '\n';

    QLocalSocket s;
    QEventLoop bucle;
    bool aceptado = false;
    bool terminado = false;
    QByteArray respuesta;
    auto termina = [&](bool ok) {
        aceptado = ok;
        terminado = true;
        bucle.exit(0);
    };
    QObject::connect(&s, &QLocalSocket::connected, &bucle, [&] {
        if (!MismoUsuario(s)) {
            termina(false);
            return;
        }
        s.write(datos);
    });
    QObject::connect(&s, &QLocalSocket::readyRead, &bucle, [&] {
        respuesta += s.readAll();
        if (respuesta.startsWith("OK\n"))
            termina(true);
        else if (respuesta.size() >= 3)
            termina(false);
    });
    QObject::connect(&s, &QLocalSocket::errorOccurred, &bucle, [&] {
        if (!terminado)
            termina(false);
    });
    QObject::connect(&s, &QLocalSocket::disconnected, &bucle, [&] {
        if (!terminado)
            termina(false);
    });
    QTimer reloj;
    reloj.setSingleShot(true);
    QObject::connect(&reloj, &QTimer::timeout, &bucle, [&] { termina(false); });
    reloj.start(esperaMs);

    s.connectToServer(nombre);
    // The connection may have been made, or refused, within the call.
    if (!terminado && s.state() == QLocalSocket::UnconnectedState)
        return false;
    if (!terminado)
        bucle.exec(QEventLoop::ExcludeUserInputEvents);
    s.disconnect();
    s.abort();
    return aceptado;
}
