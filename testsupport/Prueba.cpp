/*
 * Gives tests their folders and files, and runs work in child processes under conditions a normal
 * run cannot have: a read-only or full disk, a chosen process number, a stopped program.
 * EnProcesoHijo forks, runs the work and returns the raw waitpid status. EnEspacioPropio builds on
 * it: the child enters its own user and mount namespaces, mounts what it is told and only then
 * works, so nothing it mounts is seen outside. The functions that fake a kind of disk differ only
 * in the mount they hand to it. Changes the work makes to memory stay in the child; only its exit
 * status and files come back.
 */
#include "testsupport/Prueba.h"
#include "testsupport/ProcesoHijo.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <fcntl.h>
#include <spawn.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

QString CarpetaFuentes()
{
    // The default built into the program serves only when the variable is unset; one set to an
    // empty string gives an empty path.
    return qEnvironmentVariable("VELMORA_SRC", QStringLiteral(VELMORA_SRC_DEFAULT));
}

QString CarpetaProgramas()
{
    return qEnvironmentVariable("VELMORA_BIN", QStringLiteral(VELMORA_BIN_DEFAULT));
}

// QTemporaryDir replaces the six X with letters of its own, so tests running at once get different
// folders.
CarpetaTemporal::CarpetaTemporal() : dir_(QDir::tempPath() + QStringLiteral("/velmora-prueba-XXXXXX")) {}

QString CarpetaTemporal::Ruta(const QString& nombre) const
{
    // An empty name gives the folder itself; any other is joined to it without checking that the
    // file exists.
    return nombre.isEmpty() ? dir_.path() : dir_.filePath(nombre);
}

bool CarpetaTemporal::Escribe(const QString& nombre, const QByteArray& datos) const
{
    const QString ruta = Ruta(nombre);
    // A name such as a/b.txt needs the folder a first. A failure here is not looked at, because
    // the open below then fails too.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

QByteArray CarpetaTemporal::Lee(const QString& nombre) const
{
    QFile f(Ruta(nombre));
    // A file that cannot be opened and an empty one both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {
bool Chattr(const char* bandera, const QString& ruta)
{
    // QProcess::execute gives a negative number when the command cannot be started, so a system
    // without chattr counts as a failure.
    return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(bandera), ruta}) == 0;
}
} // namespace

// Takes the write bits away, 0644 becoming 0444. Root writes regardless of those bits, so for root
// the file is also marked immutable, and activo_ stays unset if the file system does not allow
// that.
SoloLecturaPrueba::SoloLecturaPrueba(const QString& ruta) : ruta_(ruta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return;
    modo_ = st.st_mode & 07777;
    if (::chmod(QFile::encodeName(ruta).constData(), modo_ & ~0222u) != 0)
        return;
    if (::geteuid() != 0) {
        activo_ = true;
        return;
    }
    inmutable_ = Chattr("+i", ruta);
    activo_ = inmutable_;
}

SoloLecturaPrueba::~SoloLecturaPrueba()
{
    // The mark has to go first: an immutable file refuses a change of mode, even from root.
    if (inmutable_)
        Chattr("-i", ruta_);
    ::chmod(QFile::encodeName(ruta_).constData(), modo_);
}

int LanzaEstaPrueba(const std::string& filtro, const std::vector<std::string>& entorno)
{
    const std::string programa =
        QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).toStdString();
    // The array only borrows its strings, from environ and from entorno. Both outlive the call,
    // and the new program gets its own copy.
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    for (const std::string& e : entorno)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(programa.c_str()), const_cast<char*>(filtro.c_str()), nullptr};
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    // Only descriptor 1 is sent to /dev/null; what the child writes to the error output is still
    // seen.
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns the error number itself and does not report through errno, so 0 is the
    // only success.
    const int rc = ::posix_spawn(&pid, argv[0], &acciones, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&acciones);
    return rc == 0 ? int(pid) : -1;
}

int EnProcesoHijo(const std::function<void()>& trabajo, const std::function<bool()>& matarCuando)
{
    // The child has this thread alone: a pool thread the painting relies on
    // would be waited for there forever. Waiting here empties the pool.
    QThreadPool::globalInstance()->waitForDone();
    // Text still in the stdio buffers would be copied by the fork and written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        const rlimit sinVolcado{0, 0};
        ::setrlimit(RLIMIT_CORE, &sinVolcado);
        trabajo();
        // _exit skips the exit handlers and static destructors inherited from the test program,
        // and the flush of stdio with them, so that is done by hand.
        std::fflush(nullptr);
        ::_exit(0);
    }
    int estado = -1;
    // A failed fork leaves -1, which is neither a normal exit nor a death by signal.
    if (hijo <= 0)
        return estado;
    // Looks without blocking about every 10 ms. After the kill it falls through to the blocking
    // wait below, which collects the child so that no zombie is left.
    if (matarCuando) {
        for (;;) {
            const pid_t r = ::waitpid(hijo, &estado, WNOHANG);
            if (r == hijo)
                return estado;
            if (r < 0 && errno != EINTR)
                return -1;
            if (matarCuando()) {
                ::kill(hijo, SIGKILL);
                break;
            }
            ::usleep(10000);
        }
    }
    // A signal handled by the test itself interrupts the wait; that is no answer about the child,
    // so it waits again.
    while (::waitpid(hijo, &estado, 0) < 0 && errno == EINTR) { }
    return estado;
}

int ProcesoConNumero(int numero, const std::function<void()>& trabajo)
{
    QThreadPool::globalInstance()->waitForDone();
    // Other processes of the system may be given it first: a few tries.
    for (int intento = 0; intento < 20; ++intento) {
        const int fd = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        // The kernel hands out the number after the one written here: to get 5000, 4999 is
        // written.
        const QByteArray anterior = QByteArray::number(numero - 1);
        const bool fijado = ::write(fd, anterior.constData(), size_t(anterior.size())) == anterior.size();
        ::close(fd);
        if (!fijado)
            return -1;
        std::fflush(nullptr);
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            // The child checks its own number, so the work never runs in a process that got
            // another one.
            if (::getpid() == numero)
                trabajo();
            std::fflush(nullptr);
            ::_exit(0);
        }
        if (hijo == numero)
            return hijo;
        if (hijo < 0)
            return -1;
        // A child with the wrong number is collected before the next try. The one with the right
        // number is left for the caller to wait for.
        while (::waitpid(hijo, nullptr, 0) < 0 && errno == EINTR) { }
    }
    return -1;
}

ProcesoDetenido::ProcesoDetenido(const std::function<void()>& trabajo)
{
    QThreadPool::globalInstance()->waitForDone();
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        trabajo();
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    if (pid_ < 0)
        return;
    int estado = 0;
    pid_t r;
    // WUNTRACED makes waitpid return when the child stops, not only when it ends, so the
    // constructor returns with the work already done.
    while ((r = ::waitpid(pid_, &estado, WUNTRACED)) < 0 && errno == EINTR) { }
    detenido_ = r == pid_ && WIFSTOPPED(estado);
    // A child that ended has just been collected and its number may go to another process;
    // forgetting it keeps Mata from killing a stranger.
    if (r == pid_ && !detenido_)
        pid_ = -1;
}

ProcesoDetenido::~ProcesoDetenido()
{
    Mata();
}

void ProcesoDetenido::Mata()
{
    // Makes a second call harmless, and guards kill(), for which -1 means every process it may
    // signal and 0 its whole group. SIGKILL ends a stopped process without waking it first.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) { }
    pid_ = -1;
    detenido_ = false;
}

namespace {
bool EscribeEn(const char* ruta, const QByteArray& texto)
{
    const int fd = ::open(ruta, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The text goes in a single write, because the kernel takes an id map only once and whole.
    const bool bien = ::write(fd, texto.constData(), size_t(texto.size())) == texto.size();
    ::close(fd);
    return bien;
}
// Exit status kept for a failed setup. Work run through EnEspacioPropio must not return it, or it
// would be read as -1.
constexpr int kSinEspacioPropio = 125;

// The work in a child process with a private mount namespace of its own
// user namespace, once monta has mounted what it wants there; -1 when the
// system makes no such namespace or monta fails.
int EnEspacioPropio(const std::function<bool()>& monta, const std::function<int()>& trabajo)
{
    // The ids are read before unshare: inside the new namespace, until the maps are written, they
    // read as the overflow id. With uid 1000 the map is "0 1000 1", root inside being that user
    // outside.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // The order matters. An unprivileged process may write gid_map only after denying setgroups,
    // and the mounts must be made private before monta adds its own, or they could spread outside.
    const int estado = EnProcesoHijo([&] {
        // The child has one thread, as a new user namespace wants.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0
            || !EscribeEn("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !EscribeEn("/proc/self/setgroups", "deny")
            || !EscribeEn("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !monta())
            ::_exit(kSinEspacioPropio);
        // Leaving here with the result keeps EnProcesoHijo from ending the child with its own 0.
        // An exit status holds 8 bits, so results must lie between 0 and 255.
        const int r = trabajo();
        std::fflush(nullptr);
        ::_exit(r);
    });
    if (!WIFEXITED(estado))
        return 1000 + (WIFSIGNALED(estado) ? WTERMSIG(estado) : 0);
    return WEXITSTATUS(estado) == kSinEspacioPropio ? -1 : WEXITSTATUS(estado);
}
} // namespace

int EnSoporteSoloLectura(const QString& carpeta, const std::function<int()>& trabajo)
{
    const QByteArray ruta = QFile::encodeName(QFileInfo(carpeta).absoluteFilePath());
    // A namespace may not drop the flags its mount has: they are kept.
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    struct statvfs v { };
    if (::statvfs(ruta.constData(), &v) == 0) {
        // statvfs reports ST_ flags and mount takes MS_ ones, so each is translated by its pair.
        const std::pair<unsigned long, unsigned long> pares[] = {
            {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
            {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
        for (const auto& [st, ms] : pares)
            if (v.f_flag & st)
                flags |= ms;
    }
    return EnEspacioPropio(
        [&] {
            // Two steps are needed: the first bind makes the folder a mount of its own and ignores
            // the read-only flag, which the remount then applies.
            return ::mount(ruta.constData(), ruta.constData(), nullptr, MS_BIND, nullptr) == 0
                   && ::mount(nullptr, ruta.constData(), nullptr, flags, nullptr) == 0;
        },
        trabajo);
}

int EnDiscoDe(const QString& carpeta, long long bytes, const std::function<int()>& trabajo, long long archivos)
{
    const QByteArray ruta = QFile::encodeName(QFileInfo(carpeta).absoluteFilePath());
    QByteArray opciones = "size=" + QByteArray::number(bytes) + ",mode=0700";
    // With 0 the option is left out and tmpfs keeps its own default limit.
    if (archivos > 0)
        opciones += ",nr_inodes=" + QByteArray::number(archivos);
    return EnEspacioPropio([&] { return ::mount("tmpfs", ruta.constData(), "tmpfs", 0, opciones.constData()) == 0; },
                           trabajo);
}

int EnSistemaSoloLectura(const QString& origen, const QString& destino, const std::function<int()>& trabajo)
{
    const QByteArray d = QFile::encodeName(QFileInfo(destino).absoluteFilePath());
    return EnEspacioPropio(
        [&] {
            // The new file system covers whatever destino held, so origen must not lie inside it.
            // It is writable at first, for the copy, and made read-only last.
            if (::mount("tmpfs", d.constData(), "tmpfs", 0, "size=64m,mode=0700") != 0)
                return false;
            const QDir o(origen);
            // Only the files directly in origen are copied, hidden ones included; subfolders are
            // not.
            for (const QString& n : o.entryList(QDir::Files | QDir::Hidden))
                if (!QFile::copy(o.filePath(n), QDir(destino).filePath(n)))
                    return false;
            // The file system itself, not only this view of it.
            return ::mount(nullptr, d.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        },
        trabajo);
}

int EnCapaSoloLectura(const QString& carpeta, const std::function<int()>& trabajo)
{
    const QByteArray ruta = QFile::encodeName(QFileInfo(carpeta).absoluteFilePath());
    // Without a writable layer the overlay wants two read-only ones.
    QTemporaryDir vacia;
    // The empty folder belongs to the parent, which waits for the child before removing it. The
    // child leaves by _exit, so its own copy of the object removes nothing.
    if (!vacia.isValid())
        return -1;
    const QByteArray opciones = "lowerdir=" + ruta + ':' + QFile::encodeName(vacia.path());
    return EnEspacioPropio(
        [&] { return ::mount("overlay", ruta.constData(), "overlay", 0, opciones.constData()) == 0; }, trabajo);
}

int SinArranqueDelSistema(const std::function<int()>& trabajo)
{
    // A bind mount lays /dev/null over the boot id file, so reading it meets the end at once.
    return EnEspacioPropio(
        [] { return ::mount("/dev/null", "/proc/sys/kernel/random/boot_id", nullptr, MS_BIND, nullptr) == 0; },
        trabajo);
}
