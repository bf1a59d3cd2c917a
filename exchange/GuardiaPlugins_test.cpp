#include "exchange/GuardiaPlugins.h"

#include "runtime/Procesos.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/ProcesoHijo.h"
#include "testsupport/Prueba.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

// A settings folder of its own, with the load record's name in it.
class Guardia : public ::testing::Test {
protected:
    void SetUp() override { QThreadPool::globalInstance()->waitForDone(); }

    QString Archivo(const QString& nombre) const { return datos.Ruta(nombre); }
    QStringList Restos() const
    {
        return QDir(datos.Ruta())
            .entryList({u"Plugins.cargando*"_s}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
    }
    // The number of a process that has ended and been collected.
    static qint64 UnoQueTermino()
    {
        const pid_t hijo = ::fork();
        if (hijo == 0)
            ::_exit(0);
        ::waitpid(hijo, nullptr, 0);
        return hijo;
    }
    // As the program writes it; where it ran (AmbitoProcesos) is on lines
    // of this build, not of earlier ones.
    static QByteArray Linea(qint64 pid, const char* clase, qint64 arranque, const QByteArray& ambito = {})
    {
        return QByteArray::number(pid) + '\t' + clase + '\t' + QByteArray::number(arranque)
               + (ambito.isEmpty() ? QByteArray() : '\t' + ambito) + '\n';
    }

    // Whether this process runs in the system's own set of process numbers,
    // where it sees every process of every other set.
    static bool VeTodos()
    {
        struct stat st { };
        return ::stat("/proc/self/ns/pid", &st) == 0 && st.st_ino == 0xEFFFFFFCu;
    }

    CarpetaTemporal datos;
    const QString ruta = datos.Ruta(u"Plugins.cargando"_s);
};

// Another program of its own, serving rounds: each time it is told to go it
// does its work and answers with a byte.
class Otro {
public:
    explicit Otro(const std::function<char()>& ronda)
    {
        if (::pipe(orden_) != 0 || ::pipe(respuesta_) != 0)
            return;
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            char c = 0;
            while (::read(orden_[0], &c, 1) == 1 && c == 'g') {
                const char r = ronda();
                if (::write(respuesta_[1], &r, 1) != 1)
                    break;
            }
            ::_exit(0);
        }
    }
    ~Otro()
    {
        if (pid_ > 0) {
            ::write(orden_[1], "q", 1);
            ::waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {orden_[0], orden_[1], respuesta_[0], respuesta_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    Otro(const Otro&) = delete;
    Otro& operator=(const Otro&) = delete;
    bool Empieza() { return pid_ > 0 && ::write(orden_[1], "g", 1) == 1; }
    // The round's answer; 'x' when the program is gone.
    char Respuesta()
    {
        char r = 'x';
        return ::read(respuesta_[0], &r, 1) == 1 ? r : 'x';
    }

private:
    int orden_[2] = {-1, -1};
    int respuesta_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// Another program in a sandbox of its own: a set of process numbers and a
// view of them (/proc) of its own, where it is process 1. The work runs
// there; Pid gives its number out here. Not Empezado when the system makes
// no such sandbox (the test then skips).
class EnOtroEspacio {
public:
    explicit EnOtroEspacio(const std::function<void()>& trabajo)
    {
        int tubo[2];
        if (::pipe(tubo) != 0)
            return;
        QThreadPool::globalInstance()->waitForDone();
        std::fflush(nullptr);
        intermedio_ = ::fork();
        if (intermedio_ == 0) {
            ::close(tubo[0]);
            const QByteArray uid = QByteArray::number(::geteuid());
            const QByteArray gid = QByteArray::number(::getegid());
            if (::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) != 0
                || !Escribe("/proc/self/uid_map", "0 " + uid + " 1") || !Escribe("/proc/self/setgroups", "deny")
                || !Escribe("/proc/self/gid_map", "0 " + gid + " 1"))
                ::_exit(1);
            const pid_t dentro = ::fork();
            if (dentro == 0) {
                ::close(tubo[1]);
                if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                    || ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
                    ::_exit(1);
                trabajo();
                ::_exit(0);
            }
            const qint64 numero = dentro;
            if (dentro < 0 || ::write(tubo[1], &numero, sizeof numero) != qint64(sizeof numero))
                ::_exit(1);
            int estado = 0;
            ::waitpid(dentro, &estado, 0);
            ::_exit(0);
        }
        ::close(tubo[1]);
        qint64 numero = 0;
        if (intermedio_ > 0 && ::read(tubo[0], &numero, sizeof numero) == qint64(sizeof numero))
            pid_ = pid_t(numero);
        ::close(tubo[0]);
    }
    ~EnOtroEspacio()
    {
        Mata();
        if (intermedio_ > 0)
            ::waitpid(intermedio_, nullptr, 0);
    }
    EnOtroEspacio(const EnOtroEspacio&) = delete;
    EnOtroEspacio& operator=(const EnOtroEspacio&) = delete;
    bool Empezado() const { return pid_ > 0; }
    // Killed as a user ends a program that hangs; gone once this returns.
    void Mata()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(intermedio_, nullptr, 0);
        intermedio_ = -1;
        pid_ = -1;
    }

private:
    static bool Escribe(const char* ruta, const QByteArray& texto)
    {
        const int fd = ::open(ruta, O_WRONLY | O_CLOEXEC);
        const bool bien = fd >= 0 && ::write(fd, texto.constData(), size_t(texto.size())) == texto.size();
        if (fd >= 0)
            ::close(fd);
        return bien;
    }
    pid_t intermedio_ = -1;
    pid_t pid_ = -1;
};

// A program whose load finished has ended, its line still in the record
// and its file saying the load finished. Another program clears both (its
// own load, or its start forgetting other plug-ins) while a start reads the
// record: the start never takes that load for one that stopped its program.
TEST_F(Guardia, AFinishedLoadIsNoCrashWhileAnotherProgramClearsIt)
{
    const qint64 muerto = UnoQueTermino();
    const QString hechas = ruta + u'.' + QString::number(muerto) + u"-1"_s;
    const struct {
        const char* nombre;
        std::function<void()> limpia;
    } limpiezas[] = {
        {"otra carga",
         [&] {
             GuardiaPlugins::Anota(ruta, u"Otro.Plugin"_s);
             GuardiaPlugins::Quita(ruta, u"Otro.Plugin"_s);
         }},
        {"otro arranque", [&] { GuardiaPlugins::Olvida(ruta, {u"Nada.Plugin"_s}); }},
    };
    for (const auto& l : limpiezas) {
        SCOPED_TRACE(l.nombre);
        // The start reads the record until the clean-up is over.
        Otro lector([&] {
            const QDeadlineTimer plazo(10000);
            for (;;) {
                const bool acabada = !QFileInfo::exists(hechas);
                if (GuardiaPlugins::Pendientes(ruta).contains(u"Hecho.Plugin"_s))
                    return '1';
                if (acabada)
                    return '0';
                if (plazo.hasExpired())
                    return '2';
                ::usleep(200);
            }
        });
        Otro limpiador([&] {
            l.limpia();
            return '0';
        });
        QList<int> rondasConFallo;
        for (int ronda = 0; ronda < 300; ++ronda) {
            ASSERT_TRUE(datos.Escribe(u"Plugins.cargando"_s, Linea(muerto, "Hecho.Plugin", 1)));
            ASSERT_TRUE(datos.Escribe(QFileInfo(hechas).fileName(), Linea(muerto, "Hecho.Plugin", 1)));
            ASSERT_TRUE(lector.Empieza());
            ASSERT_TRUE(limpiador.Empieza());
            ASSERT_EQ(limpiador.Respuesta(), '0');
            const char visto = lector.Respuesta();
            ASSERT_TRUE(visto == '0' || visto == '1') << visto << " en la ronda " << ronda;
            if (visto == '1')
                rondasConFallo << ronda;
        }
        EXPECT_TRUE(rondasConFallo.isEmpty())
            << rondasConFallo.size() << " de 300 rondas, la primera " << rondasConFallo.value(0);
        EXPECT_EQ(Restos(), QStringList{u"Plugins.cargando.lock"_s});
    }
}

// What writers that died left beside the record goes at the next start's
// read; what a running program is writing, what another program still
// needs, and a teacher's files of like names stay.
TEST_F(Guardia, WhatDeadWritersLeftGoesAndNothingElse)
{
    const qint64 muerto = UnoQueTermino();
    const QString m = QString::number(muerto);
    // A running program (the one that started these tests) and the moment
    // it started.
    const qint64 vivo = ::getppid();
    const qint64 arranqueVivo = LeeProceso(vivo).arranque;
    ASSERT_NE(arranqueVivo, 0);
    const QString v = QString::number(vivo) + u'-' + QString::number(arranqueVivo);
    const struct {
        QString nombre;
        QByteArray contenido;
        bool queda;
    } casos[] = {
        // A writer of the record killed before its rename, before or after
        // its first write.
        {u"Plugins.cargando.Ab12Cd"_s, Linea(vivo, "A.Plugin", arranqueVivo) + Linea(muerto, "B.Plugin", 7), false},
        {u"Plugins.cargando.q0W9e8"_s, {}, false},
        {u"Plugins.cargando.Rs56Tu"_s, Linea(muerto, "B.Plugin", 7, AmbitoProcesos()), false},
        // A program that ended with its finished loads listed, whose lines
        // the record no longer holds, and its temporary.
        {u"Plugins.cargando."_s + m + u"-1"_s, Linea(muerto, "C.Plugin", 1), false},
        {u"Plugins.cargando."_s + m + u"-1.Zz9Yy8"_s, Linea(muerto, "C.Plugin", 1, AmbitoProcesos()), false},
        {u"Plugins.cargando."_s + m + u"-2.Xx7Ww6"_s, {}, false},
        // A running program's own: it may still need them.
        {u"Plugins.cargando."_s + v, Linea(vivo, "D.Plugin", arranqueVivo), true},
        {u"Plugins.cargando."_s + v + u".Vv5Uu4"_s, Linea(vivo, "D.Plugin", arranqueVivo), true},
        // A teacher's files of like names.
        {u"Plugins.cargando.backup"_s, "mis notas\n", true},
        {u"Plugins.cargando.copia2"_s, Linea(vivo, "A.Plugin", arranqueVivo) + "y algo más\n", true},
        {u"Plugins.cargando."_s + m + u"-3"_s, Linea(muerto, "E.Plugin", 3) + Linea(vivo, "F.Plugin", 1), true},
        {u"Plugins.cargando."_s + m + u"-4"_s, {}, true},
        {u"Plugins.cargando.txt"_s, Linea(muerto, "G.Plugin", 1), true},
    };
    for (const auto& c : casos)
        ASSERT_TRUE(datos.Escribe(c.nombre, c.contenido)) << c.nombre.toStdString();
    // A link of a temporary's name, and one of a file of finished loads,
    // both to files that would go; a folder of such a name.
    ASSERT_TRUE(datos.Escribe(u"destino"_s, Linea(muerto, "H.Plugin", 1)));
    ASSERT_TRUE(QFile::link(Archivo(u"destino"_s), Archivo(u"Plugins.cargando.Ln1234"_s)));
    ASSERT_TRUE(QFile::link(Archivo(u"destino"_s), Archivo(u"Plugins.cargando."_s + m + u"-1.Ln5678"_s)));
    ASSERT_TRUE(QDir().mkpath(Archivo(u"Plugins.cargando.Cp1234"_s)));
    // Another user's file.
    ASSERT_TRUE(datos.Escribe(u"Plugins.cargando.Ot1234"_s, Linea(muerto, "I.Plugin", 1)));
    const bool ajeno = ::chown(QFile::encodeName(Archivo(u"Plugins.cargando.Ot1234"_s)).constData(), 65534, 65534) == 0;

    EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), QStringList());

    for (const auto& c : casos)
        EXPECT_EQ(QFileInfo::exists(Archivo(c.nombre)), c.queda) << c.nombre.toStdString();
    EXPECT_TRUE(QFileInfo(Archivo(u"Plugins.cargando.Ln1234"_s)).isSymLink());
    EXPECT_TRUE(QFileInfo(Archivo(u"Plugins.cargando."_s + m + u"-1.Ln5678"_s)).isSymLink());
    EXPECT_EQ(datos.Lee(u"destino"_s), Linea(muerto, "H.Plugin", 1));
    EXPECT_TRUE(QFileInfo(Archivo(u"Plugins.cargando.Cp1234"_s)).isDir());
    if (ajeno)
        EXPECT_TRUE(QFileInfo::exists(Archivo(u"Plugins.cargando.Ot1234"_s)));
}

// A program writing the record holds its lock from before its temporary is
// made until it is renamed: the next start's read waits for it and leaves
// its temporary alone. Killed with its temporary made, the temporary goes at
// that read.
TEST_F(Guardia, AWriterOfTheRecordIsToldFromOneThatWasKilled)
{
    for (const bool matado : {false, true}) {
        SCOPED_TRACE(matado ? "matado" : "vivo");
        QFile::remove(ruta);
        int tubo[2];
        ASSERT_EQ(::pipe(tubo), 0);
        std::fflush(nullptr);
        const pid_t escritor = ::fork();
        ASSERT_GE(escritor, 0);
        if (escritor == 0) {
            ::close(tubo[0]);
            const QByteArray temporal = QFile::encodeName(ruta + u".Es12Cr"_s);
            const QByteArray linea = Linea(::getpid(), "Cargando.Plugin", LeeProceso(::getpid()).arranque);
            const int cerrojo = ::open(QFile::encodeName(ruta + u".lock"_s).constData(), O_RDWR | O_CREAT, 0600);
            if (cerrojo < 0 || ::flock(cerrojo, LOCK_EX) != 0)
                ::_exit(1);
            const int fd = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0 || ::write(fd, linea.constData(), size_t(linea.size())) != linea.size())
                ::_exit(1);
            ::close(fd);
            if (::write(tubo[1], "x", 1) != 1)
                ::_exit(1);
            ::usleep(300000);
            ::_exit(::rename(temporal.constData(), QFile::encodeName(ruta).constData()) == 0 ? 0 : 3);
        }
        ::close(tubo[1]);
        const auto cierra = qScopeGuard([&] { ::close(tubo[0]); });
        char c = 0;
        ASSERT_EQ(::read(tubo[0], &c, 1), 1);
        if (matado) {
            ::kill(escritor, SIGKILL);
            ASSERT_EQ(::waitpid(escritor, nullptr, 0), escritor);
        }
        // The record's line is a load in progress while its program runs,
        // one that stopped its program once it was killed; that is another
        // matter.
        GuardiaPlugins::Pendientes(ruta);
        EXPECT_FALSE(QFileInfo::exists(ruta + u".Es12Cr"_s));
        if (!matado) {
            int estado = 0;
            ASSERT_EQ(::waitpid(escritor, &estado, 0), escritor);
            EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
            EXPECT_TRUE(datos.Lee(u"Plugins.cargando"_s).contains("Cargando.Plugin"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(ruta));
        }
    }
}

// A program that finished its loads while another held the record keeps
// its file of them while it runs, with no line left in the record; once it
// has ended, that file goes at the next start's read.
TEST_F(Guardia, AFileOfFinishedLoadsGoesWithItsProgram)
{
    ProcesoDetenido otro([] {});
    ASSERT_TRUE(otro.Detenido());
    const qint64 arranque = LeeProceso(otro.Pid()).arranque;
    const QString nombre = u"Plugins.cargando.%1-%2"_s.arg(otro.Pid()).arg(arranque);
    ASSERT_TRUE(datos.Escribe(nombre, Linea(otro.Pid(), "Hecha.Plugin", arranque)));
    ASSERT_TRUE(datos.Escribe(nombre + u".Tm1234"_s, Linea(otro.Pid(), "Hecha.Plugin", arranque)));
    EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), QStringList());
    EXPECT_TRUE(QFileInfo::exists(Archivo(nombre)));
    EXPECT_TRUE(QFileInfo::exists(Archivo(nombre + u".Tm1234"_s)));
    otro.Mata();
    EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), QStringList());
    EXPECT_FALSE(QFileInfo::exists(Archivo(nombre)));
    EXPECT_FALSE(QFileInfo::exists(Archivo(nombre + u".Tm1234"_s)));
}

// Programs starting and loading plug-ins at once, two and then four, one of
// them killed at some moment of its work: each start reads the record and
// forgets what it found, each load adds its line and takes it away. This
// program loaded its own plug-ins before the others started. No start takes
// another's load for one that stopped its program; only the killed one's
// load in progress can be found, and after it nothing is left beside the
// record.
TEST_F(Guardia, ProgramsStartingAndLoadingAtOnceTakeOnlyAKilledLoadForACrash)
{
    ASSERT_TRUE(GuardiaPlugins::Anota(ruta, u"Propio.Plugin"_s));
    GuardiaPlugins::Quita(ruta, u"Propio.Plugin"_s);
    for (const int programas : {2, 4}) {
        SCOPED_TRACE(programas);
        QRandomGenerator azar{quint32(programas)};
        for (int ronda = 0; ronda < 100; ++ronda) {
            SCOPED_TRACE(ronda);
            int tubo[2];
            ASSERT_EQ(::pipe(tubo), 0);
            std::vector<pid_t> hijos;
            for (int n = 0; n < programas; ++n) {
                std::fflush(nullptr);
                const pid_t hijo = ::fork();
                ASSERT_GE(hijo, 0);
                if (hijo == 0) {
                    ::close(tubo[1]);
                    ::fcntl(tubo[0], F_SETFL, O_NONBLOCK);
                    const QString clase = u"P%1.Plugin"_s.arg(n);
                    char c = 0;
                    // Until the test closes the pipe.
                    while (::read(tubo[0], &c, 1) != 0) {
                        const QStringList vistas = GuardiaPlugins::Pendientes(ruta);
                        if (!vistas.isEmpty() && vistas != QStringList{u"P0.Plugin"_s})
                            ::_exit(3);
                        GuardiaPlugins::Olvida(ruta, vistas);
                        GuardiaPlugins::Anota(ruta, clase);
                        GuardiaPlugins::Quita(ruta, clase);
                    }
                    ::_exit(0);
                }
                hijos.push_back(hijo);
            }
            ::close(tubo[0]);
            ::usleep(useconds_t(azar.bounded(1000, 20000)));
            ::kill(hijos[0], SIGKILL);
            ::usleep(useconds_t(azar.bounded(0, 5000)));
            ::close(tubo[1]);
            for (const pid_t hijo : hijos) {
                int estado = 0;
                ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
                if (hijo != hijos[0])
                    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
            }
            const QStringList vistas = GuardiaPlugins::Pendientes(ruta);
            EXPECT_TRUE(vistas.isEmpty() || vistas == QStringList{u"P0.Plugin"_s}) << vistas.join(u' ').toStdString();
            GuardiaPlugins::Olvida(ruta, vistas);
            EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), QStringList());
            ASSERT_EQ(Restos(), QStringList{u"Plugins.cargando.lock"_s});
        }
    }
}

// A load ends on a full disk while another program's load is in progress:
// the record cannot be written anew, nor the file saying the load finished.
// Its line is struck where it stands, so no start takes the load for one
// that stopped its program, and the next change of the record leaves it out.
TEST_F(Guardia, ALoadThatEndsOnAFullDiskIsNoCrash)
{
    int anotada[2], sigue[2];
    ASSERT_EQ(::pipe(anotada), 0);
    ASSERT_EQ(::pipe(sigue), 0);
    std::fflush(nullptr);
    const pid_t cargando = ::fork();
    ASSERT_GE(cargando, 0);
    if (cargando == 0) {
        char c = 0;
        if (!GuardiaPlugins::Anota(ruta, u"Lleno.Plugin"_s) || ::write(anotada[1], "x", 1) != 1
            || ::read(sigue[0], &c, 1) != 1)
            ::_exit(1);
        // Not one byte more fits in any file.
        const LimiteTamañoArchivos lleno(1);
        GuardiaPlugins::Quita(ruta, u"Lleno.Plugin"_s);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(anotada[0], &c, 1), 1);
    ASSERT_TRUE(GuardiaPlugins::Anota(ruta, u"Otro.Plugin"_s));
    const QByteArray antes = datos.Lee(u"Plugins.cargando"_s);
    ASSERT_EQ(::write(sigue[1], "x", 1), 1);
    int estado = 0;
    ASSERT_EQ(::waitpid(cargando, &estado, 0), cargando);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    for (const int fd : {anotada[0], anotada[1], sigue[0], sigue[1]})
        ::close(fd);
    EXPECT_EQ(datos.Lee(u"Plugins.cargando"_s).size(), antes.size());
    EXPECT_EQ(Restos(), QStringList({u"Plugins.cargando"_s, u"Plugins.cargando.lock"_s}));

    // A start meanwhile: this program's load is still in progress.
    const int otro = EnProcesoHijo([&] { ::_exit(GuardiaPlugins::Pendientes(ruta).isEmpty() ? 0 : 1); });
    EXPECT_TRUE(WIFEXITED(otro) && WEXITSTATUS(otro) == 0) << otro;
    GuardiaPlugins::Quita(ruta, u"Otro.Plugin"_s);
    EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), QStringList());
    EXPECT_EQ(Restos(), QStringList{u"Plugins.cargando.lock"_s});
}

// A file of the record's name that cannot be read as one (bigger than any
// record, or no plain file) is not the record: no load writes over it.
TEST_F(Guardia, AFileOfTheRecordsNameThatIsNoRecordStays)
{
    const QByteArray ajeno = QByteArray(70 * 1024, 'x') + '\n';
    ASSERT_TRUE(datos.Escribe(u"Plugins.cargando"_s, ajeno));
    EXPECT_FALSE(GuardiaPlugins::Anota(ruta, u"A.Plugin"_s));
    GuardiaPlugins::Quita(ruta, u"A.Plugin"_s);
    GuardiaPlugins::Olvida(ruta, {u"B.Plugin"_s});
    EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), QStringList());
    EXPECT_EQ(datos.Lee(u"Plugins.cargando"_s), ajeno);
}

// A program in a sandbox of its own loads a plug-in while this program
// loads another: neither's start takes the other's load in progress for one
// that stopped its program, nor forgets it, though its process number means
// nothing on the other side. Once the sandboxed program is killed during
// its load, a start out here, which sees every process, finds it gone.
TEST_F(Guardia, ALoadInASandboxOfItsOwnIsToldApart)
{
    ASSERT_TRUE(GuardiaPlugins::Anota(ruta, u"Fuera.Plugin"_s));
    int visto[2], sigue[2];
    ASSERT_EQ(::pipe(visto), 0);
    ASSERT_EQ(::pipe(sigue), 0);
    const auto cierra = qScopeGuard([&] {
        for (const int fd : {visto[0], visto[1], sigue[0], sigue[1]})
            ::close(fd);
    });
    EnOtroEspacio dentro([&] {
        const QStringList vistas = GuardiaPlugins::Pendientes(ruta);
        GuardiaPlugins::Olvida(ruta, vistas);
        const char r = !vistas.isEmpty() ? '1' : GuardiaPlugins::Anota(ruta, u"Dentro.Plugin"_s) ? '0' : '2';
        char c = 0;
        if (::write(visto[1], &r, 1) != 1 || ::read(sigue[0], &c, 1) != 1)
            return;
        GuardiaPlugins::Quita(ruta, u"Dentro.Plugin"_s);
    });
    if (!dentro.Empezado())
        GTEST_SKIP() << "el sistema no hace espacios de procesos propios";
    char r = 0;
    ASSERT_EQ(::read(visto[0], &r, 1), 1);
    EXPECT_EQ(r, '0') << "1: the sandboxed start took this program's load for a crash";

    // Another start out here while both loads are in progress.
    const auto pendientes = [&] {
        QStringList vistas;
        int tubo[2];
        if (::pipe(tubo) != 0)
            return QStringList{u"?"_s};
        EnProcesoHijo([&] {
            const QByteArray texto = GuardiaPlugins::Pendientes(ruta).join(u' ').toUtf8();
            GuardiaPlugins::Olvida(ruta, GuardiaPlugins::Pendientes(ruta));
            ::write(tubo[1], texto.constData(), size_t(texto.size()));
        });
        ::close(tubo[1]);
        char b[256];
        const ssize_t n = ::read(tubo[0], b, sizeof b);
        ::close(tubo[0]);
        return n > 0 ? QString::fromUtf8(b, n).split(u' ') : QStringList();
    };
    EXPECT_EQ(pendientes(), QStringList());
    EXPECT_TRUE(datos.Lee(u"Plugins.cargando"_s).contains("Dentro.Plugin"));

    // Seen only from the system's own set of numbers; elsewhere the line
    // stays, as nothing tells.
    dentro.Mata();
    EXPECT_EQ(pendientes(), VeTodos() ? QStringList{u"Dentro.Plugin"_s} : QStringList());
    EXPECT_EQ(pendientes(), QStringList());
    GuardiaPlugins::Quita(ruta, u"Fuera.Plugin"_s);
    if (VeTodos())
        EXPECT_EQ(Restos(), QStringList{u"Plugins.cargando.lock"_s});
}

// A line names its process by number and start where it was written: the
// boot of the system and the set of process numbers. Lines naming a program
// that runs (the one that started these tests), by its number and start,
// written elsewhere.
TEST_F(Guardia, WhereALineWasWrittenTellsWhatItsNumberNames)
{
    const qint64 vivo = ::getppid();
    const qint64 arranque = LeeProceso(vivo).arranque;
    const QByteArray aqui = AmbitoProcesos();
    if (aqui.isEmpty())
        GTEST_SKIP() << "el sistema no dice dónde corre un proceso";
    const QByteArray sistema = aqui.left(aqui.indexOf('/'));
    const struct {
        const char* clase;
        QByteArray ambito;
        bool pendiente;
    } casos[] = {
        {"Aqui.Plugin", aqui, false},
        {"SinAmbito.Plugin", {}, false},
        // Every process of an earlier boot has ended.
        {"OtroArranque.Plugin", "00000000-0000-0000-0000-000000000000/" + aqui.mid(aqui.indexOf('/') + 1), true},
        // Another set of numbers on this boot, with no process left in it:
        // seen only from the system's own.
        {"OtroEspacio.Plugin", sistema + "/1", VeTodos()},
        // Nothing tells.
        {"Ilegible.Plugin", "?", false},
    };
    QByteArray registro;
    for (const auto& c : casos)
        registro += Linea(vivo, c.clase, arranque, c.ambito);
    ASSERT_TRUE(datos.Escribe(u"Plugins.cargando"_s, registro));
    QStringList esperadas;
    for (const auto& c : casos)
        if (c.pendiente)
            esperadas << QString::fromLatin1(c.clase);
    EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), esperadas);
    GuardiaPlugins::Olvida(ruta, esperadas);
    EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), QStringList());
    EXPECT_EQ(datos.Lee(u"Plugins.cargando"_s).count('\n'), qsizetype(std::size(casos)) - esperadas.size());
}

} // namespace
