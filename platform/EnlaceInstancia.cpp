#include "platform/EnlaceInstancia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QPointer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// Held while a start checks for the name and takes it: an advisory lock on a
// file kept beside the socket, which the kernel lets go when the process
// ends, however it ends. The file stays, so later starts create nothing.
class Cerrojo {
public:
    explicit Cerrojo(const QString& ruta)
    {
        fd_ = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat st {};
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
            // Someone else's file is no lock of ours.
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Cerrojo()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Cerrojo(const Cerrojo&) = delete;
    Cerrojo& operator=(const Cerrojo&) = delete;

    bool Toma(int esperaMs)
    {
        if (fd_ < 0)
            return false;
        QElapsedTimer reloj;
        reloj.start();
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
                return true;
            if ((errno != EWOULDBLOCK && errno != EINTR) || reloj.hasExpired(esperaMs))
                return false;
            QThread::msleep(10);
        }
    }

private:
    int fd_ = -1;
};

// Nobody but this user can reach what the folder holds.
bool CarpetaPrivada(const QString& carpeta)
{
    struct stat st {};
    return ::stat(QFile::encodeName(carpeta).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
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
    const QString ruta = QDir::isAbsolutePath(nombre_) ? nombre_ : QDir(QDir::tempPath()).filePath(nombre_);
    Cerrojo lock(ruta + QStringLiteral(".lock"));
    const bool bloqueado = lock.Toma(5000);
    if (AlguienResponde(nombre_))
        return Estado::OtraInstancia;
    if (!bloqueado || AlguienEscucha(nombre_)) {
        // Another user's, or something else: neither ours nor ours to remove.
        return Estado::Error;
    }
    // A name left behind by an instance that did not end cleanly.
    QLocalServer::removeServer(nombre_);
    auto* servidor = new QLocalServer(this);
    // In a folder of the user's own (the runtime folder) the socket is out of
    // others' reach already; elsewhere it is made the user's alone, which
    // costs a folder made and removed at every start.
    if (!CarpetaPrivada(QFileInfo(ruta).absolutePath()))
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
