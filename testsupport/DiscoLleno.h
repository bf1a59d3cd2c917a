#pragma once
// A disk that fills: a file system of its own, of a given size, over a
// folder, for the whole run of a child process (tmpfs in the child's own
// mount namespace, so nothing outside it sees the mount, and it goes with
// the child). What the child leaves for the test goes outside that folder.
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace DiscoLleno {

inline constexpr int kSinDisco = 125;

namespace detalle {
inline bool Escribe(const char* ruta, const QByteArray& texto)
{
    const int fd = ::open(ruta, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bien = ::write(fd, texto.constData(), size_t(texto.size())) == texto.size();
    ::close(fd);
    return bien;
}

// The child's own mount namespace: as root directly, else inside a user
// namespace of its own where this user is root.
inline bool EspacioPropio()
{
    if (::unshare(CLONE_NEWNS) == 0)
        return true;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    Escribe("/proc/self/setgroups", "deny");
    return Escribe("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
           && Escribe("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1");
}
} // namespace detalle

// Runs trabajo in a child process in which carpeta (which must exist) is an
// empty file system of bytes bytes. Its exit status is what trabajo
// answers; kSinDisco when no such file system can be made here, -1 when the
// child died.
inline int EnDiscoDe(const QString& carpeta, qint64 bytes, const std::function<int()>& trabajo)
{
    const QByteArray destino = QFile::encodeName(carpeta);
    const QByteArray opciones = "size=" + QByteArray::number(bytes) + ",mode=0700";
    const pid_t hijo = ::fork();
    if (hijo < 0)
        return -1;
    if (hijo == 0) {
        if (!detalle::EspacioPropio() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", destino.constData(), "tmpfs", 0, opciones.constData()) != 0)
            ::_exit(kSinDisco);
        ::_exit(trabajo());
    }
    int estado = 0;
    if (::waitpid(hijo, &estado, 0) != hijo || !WIFEXITED(estado))
        return -1;
    return WEXITSTATUS(estado);
}
} // namespace DiscoLleno
