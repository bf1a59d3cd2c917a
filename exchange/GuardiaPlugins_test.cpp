#include "exchange/GuardiaPlugins.h"

#include "runtime/Procesos.h"
#include "testsupport/ProcesoHijo.h"
#include "testsupport/Prueba.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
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
    static QByteArray Linea(qint64 pid, const char* clase, qint64 arranque)
    {
        return QByteArray::number(pid) + '\t' + clase + '\t' + QByteArray::number(arranque) + '\n';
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
        // A program that ended with its finished loads listed, whose lines
        // the record no longer holds, and its temporary.
        {u"Plugins.cargando."_s + m + u"-1"_s, Linea(muerto, "C.Plugin", 1), false},
        {u"Plugins.cargando."_s + m + u"-1.Zz9Yy8"_s, Linea(muerto, "C.Plugin", 1), false},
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

} // namespace
