// Other programs at work on the database while this one repairs or compacts
// it: after each file this process closes in the database's folder, while
// the file held is still in place, a writer (the engine in another process,
// with no wait for a busy file) or a second repair is let loose. Every write
// the writer's engine accepts is in the file afterwards, a second repair is
// refused and touches nothing, and no descriptor of the file is closed
// beside the engine's own (which would drop the locks it holds).
#include "data/DialectoSQLite.h"
#include "maintenance/ArchivoBD.h"
#include "maintenance/ArchivoRetenido.h"
#include "maintenance/ReparaFilasPrueba.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {
// The file held, watched from the test's own close, which stands in for the
// system's while a test watches.
struct Vigilancia {
    std::atomic<bool> activa{false};
    pthread_t hilo{};
    dev_t dispositivo = 0;
    ino_t inodo = 0;
    QByteArray archivo;
    QByteArray carpeta; // with its separator at the end
    int cierresAlLado = 0;
    bool retenido = false; // this process has held the file
    std::function<void()> tras; // after a close in the folder, once held, the file still in place
    std::function<void()> trasElCambio; // once, after a close in the folder, another file in place, the old one held
};
Vigilancia gVigilancia;
thread_local bool tDentro = false;

bool DelArchivo(int fd)
{
    struct stat st { };
    return ::fstat(fd, &st) == 0 && st.st_dev == gVigilancia.dispositivo && st.st_ino == gVigilancia.inodo;
}

// Whether a descriptor other than fd has the file open in this process.
bool OtroDescriptor(int fd)
{
    DIR* d = ::opendir("/proc/self/fd");
    if (!d)
        return false;
    bool hay = false;
    for (dirent* e; !hay && (e = ::readdir(d));) {
        const int otro = std::atoi(e->d_name);
        hay = e->d_name[0] != '.' && otro != fd && otro != ::dirfd(d) && DelArchivo(otro);
    }
    ::closedir(d);
    return hay;
}

bool EnLaCarpeta(int fd)
{
    char enlace[64];
    char destino[4096];
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(enlace, destino, sizeof destino - 1);
    return n > 0 && QByteArray(destino, n).startsWith(gVigilancia.carpeta);
}

// Whether this process holds a lock on the file: read from the system's
// list, for a descriptor opened here to look would drop it.
bool Retenido()
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pid = ' ' + QByteArray::number(::getpid()) + ' ';
    const QByteArray inodo = ':' + QByteArray::number(qulonglong(gVigilancia.inodo)) + ' ';
    for (const QByteArray& l : locks.readAll().split('\n'))
        if (l.contains(pid) && l.contains(inodo))
            return true;
    return false;
}

bool EnSuSitio()
{
    struct stat st { };
    return ::stat(gVigilancia.archivo.constData(), &st) == 0 && st.st_ino == gVigilancia.inodo
           && st.st_dev == gVigilancia.dispositivo;
}
} // namespace

extern "C" int close(int fd)
{
    using Cierra = int (*)(int);
    static const Cierra real = reinterpret_cast<Cierra>(::dlsym(RTLD_NEXT, "close"));
    if (!gVigilancia.activa || tDentro || !::pthread_equal(::pthread_self(), gVigilancia.hilo))
        return real(fd);
    tDentro = true;
    if (DelArchivo(fd) && OtroDescriptor(fd))
        ++gVigilancia.cierresAlLado;
    const bool enLaCarpeta = EnLaCarpeta(fd);
    const int r = real(fd);
    const int error = errno;
    if (enLaCarpeta && gVigilancia.tras && EnSuSitio()
        && (gVigilancia.retenido || (gVigilancia.retenido = Retenido())))
        gVigilancia.tras();
    if (enLaCarpeta && gVigilancia.trasElCambio && !EnSuSitio() && Retenido())
        std::exchange(gVigilancia.trasElCambio, nullptr)();
    tDentro = false;
    errno = error;
    return r;
}

namespace {

using namespace ReparaFilasPrueba;

QList<qint64> LeeComoLosProgramas(const QString& ruta, const char* sql);

constexpr const char* kHijo = "VELMORA_RETENCION_HIJO";

// A program started with its output dropped: its number, -1 when it could
// not start.
pid_t Lanza(const std::vector<std::string>& argumentos)
{
    std::vector<char*> argv;
    for (const std::string& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    return rc == 0 ? pid : -1;
}

// A program started run to its end: its exit status, -1 when it did not
// start or did not exit.
int Espera(pid_t pid)
{
    int estado = 0;
    if (pid <= 0 || ::waitpid(pid, &estado, 0) != pid || !WIFEXITED(estado))
        return -1;
    return WEXITSTATUS(estado);
}

// The repair another program starts: as a program starts (its leftovers
// cleared first), then the repair; its result in the exit status.
TEST(RetencionArchivoHijo, Repara)
{
    const QString bd = qEnvironmentVariable(kHijo);
    if (bd.isEmpty())
        GTEST_SKIP() << "only as the child of UnaSegundaReparacionSeRechazaSinTocarLaPrimera";
    ArchivoBD::BorraTemporalesAbandonados(bd);
    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    std::_Exit(10 + int(inf.resultado));
}

constexpr const char* kEscritor = "VELMORA_RETENCION_ESCRITOR";
constexpr const char* kSenales = "VELMORA_RETENCION_SENALES";

// Another program's write, with no wait for a busy file, begun (its row
// written, not yet committed) as soon as it starts, and committed once told
// to: 0 when its engine accepted it, 2 when refused at its start, 1 when the
// commit failed.
TEST(RetencionArchivoHijo, EscribeHastaQueLeDiganQueConfirme)
{
    const QString bd = qEnvironmentVariable(kEscritor);
    const QString senales = qEnvironmentVariable(kSenales);
    if (bd.isEmpty() || senales.isEmpty())
        GTEST_SKIP() << "only as the child of NadieBorraElDiarioDeQuienEscribeEnLaNueva";
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(bd).constData(), &db) != SQLITE_OK)
        std::_Exit(2);
    RegistraFuncionesAccess(db);
    sqlite3_busy_timeout(db, 0);
    if (sqlite3_exec(db, "begin immediate; insert into Escrituras (n) values (7);", nullptr, nullptr, nullptr)
        != SQLITE_OK)
        std::_Exit(2);
    QFile(senales + QStringLiteral("/empezada")).open(QIODevice::WriteOnly);
    for (int i = 0; i < 6000 && !QFileInfo::exists(senales + QStringLiteral("/confirma")); ++i)
        ::usleep(10000);
    std::_Exit(sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
}

class RetencionArchivo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        base_ = new QTemporaryDir;
        EscribeBaseLlena(Base());
        EjecutaEn(Base(), "create table Escrituras (n integer primary key);");
    }
    static void TearDownTestSuite() { delete base_; }
    static QString Base() { return base_->filePath(QStringLiteral("Llena.mdb")); }

    void SetUp() override
    {
        sqlite_ = QStandardPaths::findExecutable(QStringLiteral("sqlite3")).toStdString();
        ASSERT_FALSE(sqlite_.empty()) << "the sqlite3 command is needed";
        bd = dir.filePath(QStringLiteral("BD.mdb"));
        Nueva();
    }

    // The full database afresh, alone in the folder.
    void Nueva()
    {
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(f));
        ASSERT_TRUE(QFile::copy(Base(), bd));
        QFile(bd).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // A leaf of the questions damaged; with enElDiario, rows of the
    // teacher's own table left in the log first, as a program killed
    // before its checkpoint leaves them.
    void Daña(bool enElDiario)
    {
        if (enElDiario)
            DejaEnElDiario(bd, "insert into Escrituras (n) values (-1), (-2);");
        const QList<qint64> hojas = Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'Preguntas' "
                                                               "and pagetype = 'leaf' order by path;"));
        ASSERT_GT(hojas.size(), 4);
        DañaPagina(bd, hojas[hojas.size() / 2], '\0');
        if (enElDiario)
            ASSERT_TRUE(ConMarcos());
    }
    // The file as the operation finds it: damaged for a repair; for a
    // compaction, rows written and deleted still in its log.
    void Prepara(bool reparacion, bool enElDiario)
    {
        if (reparacion)
            Daña(enElDiario);
        else
            DejaEnElDiario(bd, "insert into Escrituras (n) values (-1), (-2); "
                               "delete from Preguntas where \"Index\" < 500;");
    }
    bool ConMarcos() const { return QFileInfo(bd + QStringLiteral("-wal")).size() > 32; }

    // Another program's write, with no wait for a busy file: whether its
    // engine accepted it. What it wrote in the log stays there, as a
    // program still open leaves it.
    bool Escribe(qint64 n) const
    {
        return Espera(Lanza({sqlite_, "-bail", "-init", "/dev/null", "-cmd", ".timeout 0", "-cmd",
                             ".dbconfig no_ckpt_on_close on", QFile::encodeName(bd).toStdString(),
                             "insert into Escrituras (n) values (" + std::to_string(n) + ");"}))
               == 0;
    }

    // The operation run with tras let loose after each file it closes in
    // the folder while the file it holds is still in place.
    template <typename F> void Vigila(F&& operacion, std::function<void()> tras)
    {
        struct stat st { };
        ASSERT_EQ(::stat(QFile::encodeName(bd).constData(), &st), 0);
        gVigilancia.hilo = ::pthread_self();
        gVigilancia.dispositivo = st.st_dev;
        gVigilancia.inodo = st.st_ino;
        gVigilancia.archivo = QFile::encodeName(bd);
        gVigilancia.carpeta = QFile::encodeName(dir.path()) + '/';
        gVigilancia.cierresAlLado = 0;
        gVigilancia.retenido = false;
        gVigilancia.tras = std::move(tras);
        gVigilancia.activa = true;
        operacion();
        gVigilancia.activa = false;
        gVigilancia.tras = nullptr;
    }

    // The writer let loose during the operation: every write its engine
    // accepted is in the file afterwards, and it can write again once the
    // operation is over.
    void EscrituraDuranteLaOperacion(const std::function<ArchivoBD::Informe()>& operacion,
                                     ArchivoBD::Resultado esperado)
    {
        QList<qint64> aceptadas;
        qint64 intentos = 0;
        ArchivoBD::Informe inf;
        Vigila([&] { inf = operacion(); },
               [&] {
                   ++intentos;
                   if (Escribe(intentos))
                       aceptadas << intentos;
               });
        ASSERT_EQ(inf.resultado, esperado) << inf.motivo.toStdString();
        EXPECT_GT(intentos, 3);
        EXPECT_EQ(gVigilancia.cierresAlLado, 0);
        ASSERT_TRUE(Escribe(100000));
        const QList<qint64> hay = Enteros(bd, QStringLiteral("select n from Escrituras where n > 0 and n < 100000;"));
        for (qint64 n : aceptadas)
            EXPECT_TRUE(hay.contains(n)) << "the write " << n << " of " << intentos << " was accepted and is gone";
        EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from Escrituras where n = 100000;")), QList<qint64>{1});
    }

    QTemporaryDir dir;
    QString bd;
    std::string sqlite_;
    static inline QTemporaryDir* base_ = nullptr;
};

// A damaged file in either journal mode, and a sound one whose log holds
// frames (read from a working copy, and left as it is).
TEST_F(RetencionArchivo, LasEscriturasDeOtroProgramaDuranteUnaReparacionSeConservan)
{
    struct Caso {
        const char* nombre;
        bool enElDiario, dañada;
    };
    for (const Caso& caso : {Caso{"damaged, rollback journal", false, true},
                             Caso{"damaged, write-ahead log with frames", true, true},
                             Caso{"sound, write-ahead log with frames", true, false}}) {
        SCOPED_TRACE(caso.nombre);
        Nueva();
        if (caso.dañada)
            Daña(caso.enElDiario);
        else
            DejaEnElDiario(bd, "insert into Escrituras (n) values (-1), (-2);");
        EscrituraDuranteLaOperacion([&] { return ArchivoBD::Repara(bd); },
                                    caso.dañada ? ArchivoBD::Resultado::Reparado : ArchivoBD::Resultado::Correcto);
        if (caso.enElDiario)
            EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from Escrituras where n < 0;")), QList<qint64>{2});
    }
}

TEST_F(RetencionArchivo, LasEscriturasDeOtroProgramaDuranteUnaCompactacionSeConservan)
{
    DejaEnElDiario(bd, "insert into Escrituras (n) values (-1), (-2); delete from Preguntas where \"Index\" < 500;");
    ASSERT_TRUE(ConMarcos());
    EscrituraDuranteLaOperacion([&] { return ArchivoBD::Compacta(bd); }, ArchivoBD::Resultado::Correcto);
    EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from Escrituras where n < 0;")), QList<qint64>{2});
}

// A program that waits for a busy file, as the programs do, begun at each
// step of a repair or compaction: its engine took the old file's name
// before the swap and writes once the hold ends. Its write is refused (the
// engine writes no file that was renamed over) or is in the database; none
// is accepted and lost, nor played over the new file. So too where the
// header holds a field the engine reads but the programs never write (a
// log the engine would not fold into it is left out of the old file).
TEST_F(RetencionArchivo, QuienEsperaAlArchivoNoPierdeSuEscrituraNiEstropeaLaNueva)
{
    struct Caso {
        const char* nombre;
        bool reparacion, enElDiario;
        int campo = 0; // a byte of the header set to valor
        char valor = 0;
    };
    for (const Caso& caso : {Caso{"repair, rollback journal", true, false},
                             Caso{"repair, write-ahead log with frames", true, true},
                             Caso{"repair, frames, the header's write version 0", true, true, 18, 0},
                             Caso{"repair, frames, the header's schema format 0", true, true, 47, 0},
                             Caso{"repair, frames, the header's page size 8192", true, true, 16, 32},
                             Caso{"compaction, write-ahead log with frames", false, true}}) {
        SCOPED_TRACE(caso.nombre);
        Nueva();
        ASSERT_NO_FATAL_FAILURE(Prepara(caso.reparacion, caso.enElDiario));
        if (caso.campo)
            ASSERT_NO_FATAL_FAILURE(ReparaFilasPrueba::Escribe(bd, caso.campo, QByteArray(1, caso.valor)));
        struct Escritor {
            qint64 n;
            pid_t pid;
        };
        std::vector<Escritor> esperan;
        ArchivoBD::Informe inf;
        Vigila([&] { inf = caso.reparacion ? ArchivoBD::Repara(bd) : ArchivoBD::Compacta(bd); },
               [&] {
                   const qint64 n = qint64(esperan.size()) + 1;
                   const std::string orden = "insert into Escrituras (n) values (" + std::to_string(n) + ");";
                   const pid_t pid = Lanza({sqlite_, "-bail", "-init", "/dev/null", "-cmd", ".timeout 120000", "-cmd",
                                            ".dbconfig no_ckpt_on_close on", QFile::encodeName(bd).toStdString(),
                                            orden});
                   if (pid > 0)
                       esperan.push_back({n, pid});
               });
        QList<qint64> aceptadas;
        for (const Escritor& e : esperan)
            if (Espera(e.pid) == 0)
                aceptadas << e.n;
        ASSERT_EQ(inf.resultado, caso.reparacion ? ArchivoBD::Resultado::Reparado : ArchivoBD::Resultado::Correcto)
            << inf.motivo.toStdString();
        EXPECT_GT(esperan.size(), size_t(3));
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        const QList<qint64> hay = LeeComoLosProgramas(bd, "select n from Escrituras where n > 0;");
        for (qint64 n : aceptadas)
            EXPECT_TRUE(hay.contains(n)) << "the write " << n << " of " << esperan.size() << " was accepted and is gone";
        if (caso.enElDiario)
            EXPECT_EQ(LeeComoLosProgramas(bd, "select count(*) from Escrituras where n < 0;"), QList<qint64>{2});
    }
}

// The file the operation held keeps its rollback journal (only zeroed by a
// connection that holds its file alone) until it is closed, after the swap,
// and the engine removes it by the database's name. A program that began a
// write on the new file right after the swap may not have its journal
// removed under it: it is refused, or its write is accepted and in the file.
TEST_F(RetencionArchivo, NadieBorraElDiarioDeQuienEscribeEnLaNueva)
{
    for (const bool reparacion : {true, false}) {
        SCOPED_TRACE(reparacion ? "repair, write-ahead log with frames" : "compaction, write-ahead log with frames");
        Nueva();
        ASSERT_NO_FATAL_FAILURE(Prepara(reparacion, true));
        QTemporaryDir senales;
        pid_t hijo = -1;
        ArchivoBD::Informe inf;
        gVigilancia.trasElCambio = [&] {
            hijo = LanzaEstaPrueba("--gtest_filter=RetencionArchivoHijo.EscribeHastaQueLeDiganQueConfirme",
                                   {std::string(kEscritor) + '=' + QFile::encodeName(bd).toStdString(),
                                    std::string(kSenales) + '=' + QFile::encodeName(senales.path()).toStdString()});
            ASSERT_GT(hijo, 0);
            // Its write begun, or refused, before the operation goes on.
            int estado = 0;
            for (int i = 0; i < 6000 && !QFileInfo::exists(senales.filePath(QStringLiteral("empezada"))); ++i) {
                if (::waitpid(hijo, &estado, WNOHANG) == hijo) {
                    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 2);
                    hijo = -1;
                    return;
                }
                ::usleep(10000);
            }
        };
        Vigila([&] { inf = reparacion ? ArchivoBD::Repara(bd) : ArchivoBD::Compacta(bd); }, nullptr);
        const bool llamado = !gVigilancia.trasElCambio;
        gVigilancia.trasElCambio = nullptr;
        ASSERT_TRUE(llamado) << "no file was closed in the folder after the swap";
        ASSERT_EQ(inf.resultado, reparacion ? ArchivoBD::Resultado::Reparado : ArchivoBD::Resultado::Correcto)
            << inf.motivo.toStdString();
        QFile(senales.filePath(QStringLiteral("confirma"))).open(QIODevice::WriteOnly);
        int estado = 2 << 8;
        if (hijo > 0)
            ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        ASSERT_TRUE(WIFEXITED(estado));
        const QList<qint64> hay = LeeComoLosProgramas(bd, "select count(*) from Escrituras where n = 7;");
        EXPECT_TRUE(WEXITSTATUS(estado) == 0 || WEXITSTATUS(estado) == 2)
            << "its commit failed, and its row is " << (hay == QList<qint64>{1} ? "in the file" : "not in the file");
        EXPECT_EQ(hay, QList<qint64>{WEXITSTATUS(estado) == 0 ? 1 : 0});
        EXPECT_FALSE(QFileInfo::exists(bd + QStringLiteral("-journal")));
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
    }
}

// A second repair started by another program while the first runs is
// refused, and the files the first has made beside the database stay.
TEST_F(RetencionArchivo, UnaSegundaReparacionSeRechazaSinTocarLaPrimera)
{
    Daña(true);
    const std::string entorno = std::string(kHijo) + '=' + QFile::encodeName(bd).toStdString();
    int segundas = 0;
    QStringList quitados, resultados;
    ArchivoBD::Informe inf;
    Vigila([&] { inf = ArchivoBD::Repara(bd); },
           [&] {
               const QStringList antes = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
               const int r = Espera(LanzaEstaPrueba("--gtest_filter=RetencionArchivoHijo.Repara",
                                                    {entorno, "QT_QPA_PLATFORM=offscreen"}));
               ++segundas;
               if (r != 10 + int(ArchivoBD::Resultado::EnUso))
                   resultados << QString::number(r);
               for (const QString& n : antes)
                   if (!QFileInfo::exists(dir.filePath(n)))
                       quitados << n;
           });
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    EXPECT_GT(segundas, 3);
    EXPECT_EQ(resultados, QStringList{});
    EXPECT_EQ(quitados, QStringList{});
    EXPECT_EQ(gVigilancia.cierresAlLado, 0);
}

// A program that takes no notice of the engine's locks changes the file
// during a repair or a compaction: its own bytes written into it, or another
// file put in its place. Nothing replaces what it left.
TEST_F(RetencionArchivo, UnArchivoCambiadoPorQuienNoMiraLosCerrojosNoSeReemplaza)
{
    const QString otra = dir.filePath(QStringLiteral("otra.mdb"));
    struct Caso {
        const char* nombre;
        bool reparacion;
        bool poneOtra; // else writes into the file
    };
    for (const Caso& caso : {Caso{"repair, another file put in its place", true, true},
                             Caso{"repair, written into", true, false},
                             Caso{"compaction, another file put in its place", false, true},
                             Caso{"compaction, written into", false, false}}) {
        SCOPED_TRACE(caso.nombre);
        Nueva();
        if (caso.reparacion)
            Daña(false);
        ASSERT_TRUE(QFile::copy(Base(), otra));
        EjecutaEn(otra, "insert into Escrituras (n) values (7);");
        const QByteArray suyo = BytesDe(otra);
        bool hecho = false;
        ArchivoBD::Informe inf;
        Vigila([&] { inf = caso.reparacion ? ArchivoBD::Repara(bd) : ArchivoBD::Compacta(bd); },
               [&] {
                   if (std::exchange(hecho, true))
                       return;
                   if (caso.poneOtra) {
                       ::rename(QFile::encodeName(otra).constData(), QFile::encodeName(bd).constData());
                       return;
                   }
                   // In a process of its own: a descriptor closed here
                   // would drop this one's locks.
                   const pid_t hijo = ::fork();
                   if (hijo == 0) {
                       const int fd = ::open(QFile::encodeName(bd).constData(), O_WRONLY);
                       std::_Exit(fd >= 0 && ::pwrite(fd, suyo.constData(), size_t(suyo.size()), 0) == suyo.size()
                                      ? 0
                                      : 1);
                   }
                   int estado = 0;
                   ::waitpid(hijo, &estado, 0);
                   EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
               });
        ASSERT_TRUE(hecho);
        EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Fallo);
        EXPECT_TRUE(inf.motivo.startsWith(QStringLiteral("Otro programa cambió la base de datos"))) << inf.motivo.toStdString();
        EXPECT_EQ(BytesDe(bd).left(suyo.size()), suyo);
    }
}

// A program that takes no notice of locks cuts the file, or its log, to half
// its length while the repair reads it: right after each time the repair
// maps a file to read its pages. The repair ends, refused with the reason,
// the file left as that program left it and the copy aside holding it as
// the repair found it; nothing else of it is left.
TEST_F(RetencionArchivo, UnArchivoAcortadoMientrasSeLeeNoTumbaLaReparacion)
{
    struct Caso {
        const char* nombre;
        bool dañada, enElDiario;
        bool cortaElDiario = false;
    };
    for (const Caso& caso :
         {Caso{"damaged, rollback journal, the file cut", true, false},
          Caso{"damaged, write-ahead log with frames, the file cut", true, true},
          Caso{"damaged, write-ahead log with frames, the log cut", true, true, true},
          Caso{"sound, rollback journal, the file cut", false, false}}) {
        SCOPED_TRACE(caso.nombre);
        int pasos = 0;
        for (int n = 1; n < 100; ++n) {
            SCOPED_TRACE(n);
            Nueva();
            if (caso.dañada) {
                Daña(caso.enElDiario);
                // The counter page lost too: the log's older frames are read
                // for the counters' floor.
                const QList<qint64> contadores =
                    Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'sqlite_sequence';"));
                ASSERT_EQ(contadores.size(), 1);
                DañaPagina(bd, contadores[0], '\0');
            }
            const QString cortado = caso.cortaElDiario ? bd + QStringLiteral("-wal") : bd;
            const QByteArray archivo = BytesDe(bd), diario = BytesDe(bd + QStringLiteral("-wal"));
            const QByteArray antes = BytesDe(cortado);
            const qint64 corte = antes.size() / 2;
            int mapas = 0;
            ArchivoRetenido::TrasMapear() = [&] {
                if (++mapas != n)
                    return;
                // By path, in a process of its own: no descriptor of the
                // file is opened or closed in the one that holds it.
                const pid_t hijo = ::fork();
                if (hijo == 0)
                    std::_Exit(::truncate(QFile::encodeName(cortado).constData(), corte) == 0 ? 0 : 1);
                int estado = 0;
                ::waitpid(hijo, &estado, 0);
                EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
            };
            const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
            ArchivoRetenido::TrasMapear() = nullptr;
            if (mapas < n)
                break;
            pasos = n;
            EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Fallo);
            EXPECT_TRUE(inf.motivo.startsWith(QStringLiteral("Otro programa cambió la base de datos mientras se "
                                                             "reparaba")))
                << inf.motivo.toStdString();
            EXPECT_EQ(BytesDe(cortado), antes.left(corte));
            if (caso.cortaElDiario)
                EXPECT_EQ(BytesDe(bd), archivo);
            else if (caso.enElDiario)
                EXPECT_EQ(BytesDe(bd + QStringLiteral("-wal")), diario);
            QStringList restos;
            for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
                if (f != QLatin1String("BD.mdb") && f != QLatin1String("BD.mdb-wal") && f != QLatin1String("BD.mdb-shm")
                    && !(caso.dañada && dir.filePath(f) == inf.copia)
                    && !(caso.dañada && caso.enElDiario && dir.filePath(f) == inf.copia + QStringLiteral("-wal")))
                    restos << f;
            EXPECT_EQ(restos.join(u' ').toStdString(), "");
            if (caso.dañada) {
                ASSERT_FALSE(inf.copia.isEmpty());
                EXPECT_TRUE(inf.motivo.contains(QDir::toNativeSeparators(inf.copia))) << inf.motivo.toStdString();
                EXPECT_EQ(BytesDe(inf.copia), archivo);
                EXPECT_EQ(BytesDe(inf.copia + QStringLiteral("-wal")), diario);
            } else {
                EXPECT_TRUE(inf.copia.isEmpty());
            }
        }
        EXPECT_GT(pasos, 0);
    }
}
} // namespace

namespace {
void OtroManejador(int, siginfo_t*, void*) {}

// A library loaded into the process installs its own bus-error handler
// while the repair reads its mapping: a cut would no longer be caught, so
// nothing read is trusted. The repair fails with the reason and keeps the
// file as it was; on a sound file too.
TEST_F(RetencionArchivo, UnManejadorQueOtraBibliotecaInstalaMientrasSeLeeNoSeDaPorVigilado)
{
    for (bool dañada : {true, false}) {
        SCOPED_TRACE(dañada);
        Nueva();
        if (dañada)
            Daña(false);
        const QByteArray archivo = BytesDe(bd);
        struct sigaction antes { };
        bool puesto = false;
        ArchivoRetenido::TrasMapear() = [&] {
            if (puesto)
                return;
            struct sigaction suyo { };
            suyo.sa_sigaction = OtroManejador;
            suyo.sa_flags = SA_SIGINFO;
            sigemptyset(&suyo.sa_mask);
            puesto = ::sigaction(SIGBUS, &suyo, &antes) == 0;
        };
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ArchivoRetenido::TrasMapear() = nullptr;
        if (puesto)
            ::sigaction(SIGBUS, &antes, nullptr);
        ASSERT_TRUE(puesto);
        EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Fallo);
        EXPECT_TRUE(inf.motivo.startsWith(QStringLiteral("Error de lectura o escritura en %1")
                                              .arg(QDir::toNativeSeparators(bd))))
            << inf.motivo.toStdString();
        EXPECT_EQ(BytesDe(bd), archivo);
    }
}
} // namespace

namespace {
// A file the repair reads or writes is gone (removed by hand while it ran):
// the reason names the file, never a folder that is there.
TEST_F(RetencionArchivo, UnArchivoQueYaNoEstaNoSeTomaPorUnaCarpeta)
{
    struct Caso {
        const char* nombre;
        bool enElDiario;
        const char* motivo;
    };
    for (const Caso& caso : {Caso{"the hidden copy being made", false, "No se puede escribir "},
                             Caso{"the log being copied", true, "No se puede leer "}}) {
        SCOPED_TRACE(caso.nombre);
        Nueva();
        Daña(caso.enElDiario);
        const QByteArray archivo = BytesDe(bd);
        const QDir carpeta(dir.path());
        QString quitado;
        ArchivoBD::Informe inf;
        Vigila([&] { inf = ArchivoBD::Repara(bd); },
               [&] {
                   const QStringList vacias = carpeta.entryList({QStringLiteral(".~BD.mdb.copia-*")},
                                                                QDir::Files | QDir::Hidden);
                   if (!quitado.isEmpty() || vacias.isEmpty() || QFileInfo(carpeta.filePath(vacias[0])).size() > 0)
                       return;
                   quitado = caso.enElDiario ? bd + QStringLiteral("-wal") : carpeta.filePath(vacias[0]);
                   QFile::remove(quitado);
               });
        ASSERT_FALSE(quitado.isEmpty());
        EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Fallo);
        EXPECT_TRUE(inf.motivo.contains(caso.motivo + QDir::toNativeSeparators(quitado)
                                        + QStringLiteral(": el archivo no existe.")))
            << inf.motivo.toStdString();
        EXPECT_FALSE(inf.motivo.contains(QStringLiteral("la carpeta no existe"))) << inf.motivo.toStdString();
        EXPECT_EQ(BytesDe(bd), archivo);
    }
}
} // namespace

namespace {
// What a program that opens the file as the programs do reads: one integer
// per row of sql; empty when it cannot be read.
QList<qint64> LeeComoLosProgramas(const QString& ruta, const char* sql)
{
    return Enteros(ruta, QString::fromUtf8(sql), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// A repair or compaction killed after each file it closes in the
// database's folder while it holds the file, then a program started:
// nothing of it is left but the copy a repair keeps, and the database, as
// the programs open it, holds every row its log held (and, compacted, every
// row it had).
TEST_F(RetencionArchivo, MatadaEnCadaPasoNoDejaRestosNiPierdeFilas)
{
    struct Caso {
        const char* nombre;
        bool reparacion, enElDiario;
        bool lista = false; // a page of the list of tables lost too
        // A teacher's view and triggers naming the file itself, and a text
        // index whose rows lost a page: made in the new file standing alone.
        bool enSuArchivo = false;
        // A byte of the header set to valor, one the programs never write:
        // the log is not folded in by the engine. A page size the pages do
        // not have leaves the file to no program but the next repair.
        int campo = 0;
        char valor = 0;
    };
    for (const Caso& caso : {Caso{"repair, rollback journal", true, false},
                             Caso{"repair, write-ahead log with frames", true, true},
                             Caso{"compaction, write-ahead log with frames", false, true},
                             Caso{"repair, a page of the list lost, rollback journal", true, false, true},
                             Caso{"repair, a page of the list lost, write-ahead log with frames", true, true, true},
                             Caso{"repair, objects made in the new file alone", true, false, false, true},
                             Caso{"repair, frames, the header's write version 0", true, true, false, false, 18, 0},
                             Caso{"repair, frames, the header's schema format 0", true, true, false, false, 47, 0},
                             Caso{"repair, frames, the header's page size 8192", true, true, false, false, 16, 32}}) {
        SCOPED_TRACE(caso.nombre);
        bool acabada = false;
        int pasos = 0;
        for (int n = 1; !acabada && n < 1000; ++n) {
            SCOPED_TRACE(n);
            Nueva();
            if (caso.enSuArchivo) {
                HazObjetosEnSuArchivo(bd);
                const QList<qint64> apuntes =
                    Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'Apuntes_content' and "
                                               "pagetype = 'leaf' order by path;"));
                ASSERT_GT(apuntes.size(), 2);
                DañaPagina(bd, apuntes[apuntes.size() / 2], '\0');
            }
            ASSERT_NO_FATAL_FAILURE(Prepara(caso.reparacion, caso.enElDiario));
            if (caso.campo)
                ASSERT_NO_FATAL_FAILURE(ReparaFilasPrueba::Escribe(bd, caso.campo, QByteArray(1, caso.valor)));
            if (caso.lista) {
                // One that does not hold the teacher's own table's row.
                for (qint64 p : Enteros(bd, QStringLiteral("select pageno from dbstat where name in ('sqlite_master', "
                                                           "'sqlite_schema') and pageno > 1 order by pageno;")))
                    if (!PaginaActual(bd, p, 4096).contains("Escrituras")) {
                        EscribePagina(bd, p, 4096, 0, QByteArray(4096, '\0'));
                        break;
                    }
            }
            const QByteArray archivo = BytesDe(bd), diario = BytesDe(bd + QStringLiteral("-wal"));
            const QList<qint64> preguntas = Enteros(bd, QStringLiteral("select count(*) from Preguntas;"));
            const pid_t hijo = ::fork();
            ASSERT_GE(hijo, 0);
            if (hijo == 0) {
                int cierres = 0;
                ArchivoBD::Informe inf;
                Vigila([&] { inf = caso.reparacion ? ArchivoBD::Repara(bd) : ArchivoBD::Compacta(bd); },
                       [&] {
                           if (++cierres == n)
                               ::raise(SIGKILL);
                       });
                std::_Exit(10 + int(inf.resultado));
            }
            int estado = 0;
            ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
            acabada = WIFEXITED(estado);
            if (acabada)
                EXPECT_EQ(WEXITSTATUS(estado), 10 + int(caso.reparacion ? ArchivoBD::Resultado::Reparado
                                                                        : ArchivoBD::Resultado::Correcto));
            ArchivoBD::BorraTemporalesAbandonados(bd);
            QStringList restos;
            for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
                if (f != QLatin1String("BD.mdb") && f != QLatin1String("BD.mdb-wal") && f != QLatin1String("BD.mdb-shm")
                    && !(caso.reparacion && f.startsWith(QLatin1String("BD.mdb.copia-"))))
                    restos << f;
            EXPECT_EQ(restos.join(u' ').toStdString(), "");
            if (caso.lista) {
                // The file as it was, or a copy aside of it whole, or the new
                // file whole.
                bool guardada = BytesDe(bd) == archivo && BytesDe(bd + QStringLiteral("-wal")) == diario;
                for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("BD.mdb.copia-*")}, QDir::Files))
                    if (!f.endsWith(QLatin1String("-wal")))
                        guardada = guardada
                                   || (BytesDe(dir.filePath(f)) == archivo
                                       && BytesDe(dir.filePath(f) + QStringLiteral("-wal")) == diario);
                EXPECT_TRUE(guardada || (ArchivoBD::CompruebaIntegridad(bd) == QLatin1String("ok")
                                         && LeeComoLosProgramas(bd, "select count(*) from Escrituras where n < 0;")
                                                == QList<qint64>{caso.enElDiario ? 2 : 0}));
                if (acabada)
                    EXPECT_EQ(LeeComoLosProgramas(bd, "select count(*) from Escrituras where n < 0;"),
                              QList<qint64>{caso.enElDiario ? 2 : 0});
            } else if (caso.enElDiario) {
                // Read by no program until the next repair, which reads them all.
                if (caso.campo == 16 && !acabada) {
                    const ArchivoBD::Informe otra = ArchivoBD::Repara(bd);
                    ASSERT_EQ(otra.resultado, ArchivoBD::Resultado::Reparado) << otra.motivo.toStdString();
                }
                EXPECT_EQ(LeeComoLosProgramas(bd, "select count(*) from Escrituras where n < 0;"), QList<qint64>{2});
            }
            if (caso.enSuArchivo && acabada)
                EXPECT_EQ(LeeComoLosProgramas(bd, kCuentaObjetosEnSuArchivo), QList<qint64>{3});
            if (!caso.reparacion) {
                EXPECT_EQ(LeeComoLosProgramas(bd, "select count(*) from Preguntas;"), preguntas);
                EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
            }
            pasos = n;
        }
        EXPECT_TRUE(acabada);
        EXPECT_GT(pasos, 3);
    }
}
} // namespace

namespace {
// Whether the frame at o of a log of 4096-byte pages ends a transaction.
bool Confirma(const QByteArray& d, qint64 o)
{
    return qFromBigEndian<quint32>(d.constData() + o + 4) != 0;
}

// The log of a file whose header holds a field the engine reads and the
// programs never write is folded in by hand before the swap. Killed right
// after the log went, the file holds, page for page, what the engine's own
// fold of that log gives (a copy whose header the programs write, folded by
// the engine), whatever the log holds that the engine does not read.
TEST_F(RetencionArchivo, ElDiarioPasadoAManoEsElQueElMotorPasaria)
{
    enum class Forma { Repetidas, TrasLaUltima, VueltaAnterior, SumaRota, SumasGrandes, Encoge, MayorQueLaBase };
    struct Caso {
        const char* nombre;
        Forma forma;
        int campo; // a byte of the header set to valor
        char valor;
    };
    const Caso casos[] = {
        {"pages written again, schema format 0", Forma::Repetidas, 47, 0},
        {"pages written again, write version 0", Forma::Repetidas, 18, 0},
        {"pages written again, page size 8192", Forma::Repetidas, 16, 32},
        {"frames after the last commit", Forma::TrasLaUltima, 47, 0},
        {"frames of an earlier round of the log", Forma::VueltaAnterior, 47, 0},
        {"a checksum broken in the middle", Forma::SumaRota, 47, 0},
        {"big-endian checksums", Forma::SumasGrandes, 47, 0},
        {"a commit that shrinks the file, with pages past it", Forma::Encoge, 47, 0},
        {"a log larger than the file", Forma::MayorQueLaBase, 18, 0},
    };
    constexpr int tp = 4096, marco = 24 + tp;
    const QByteArray miles = "with recursive n(i) as (select 1 union all select i + 1 from n where i < 6000) "
                             "insert into Escrituras (n) select -100000 - i from n;";
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Nueva();
        const QString wal = bd + QStringLiteral("-wal");
        QByteArray sql;
        switch (caso.forma) {
        case Forma::Repetidas:
        case Forma::SumaRota:
        case Forma::SumasGrandes:
            for (int i = 1; i <= 8; ++i)
                sql += "insert into Escrituras (n) values (-" + QByteArray::number(i)
                       + "); update Preguntas set Preg = Preg || 'x' where \"Index\" % 40 = " + QByteArray::number(i)
                       + ";";
            break;
        case Forma::TrasLaUltima: sql = "insert into Escrituras (n) values (-1), (-2);" + miles; break;
        case Forma::VueltaAnterior:
            sql = miles
                  + "pragma wal_checkpoint;"
                    "insert into Escrituras (n) values (-1);"
                    "insert into Escrituras (n) values (-2);"
                    "update Preguntas set Preg = Preg || 'x' where \"Index\" = 1;";
            break;
        case Forma::Encoge:
            sql = miles
                  + "delete from Escrituras; delete from Preguntas where \"Index\" % 2 = 0; vacuum;"
                    "insert into Escrituras (n) values (-1);";
            break;
        case Forma::MayorQueLaBase:
            sql = "pragma synchronous=off;";
            for (int i = 1; i <= 2500; ++i)
                sql += "update Preguntas set Preg = Preg || 'y' where \"Index\" = " + QByteArray::number(i % 50 + 1)
                       + ";";
            break;
        }
        DejaEnElDiario(bd, sql);
        // A leaf of the questions lost where the engine reads it.
        const QList<qint64> hojas = Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'Preguntas' and "
                                                               "pagetype = 'leaf' order by path;"));
        ASSERT_GT(hojas.size(), 4);
        const qint64 hoja = hojas[hojas.size() / 2];
        EscribePagina(bd, hoja, tp, 0, QByteArray(tp, '\0'));
        QByteArray d = BytesDe(wal);
        const QList<qint64> marcos = Marcos(d, tp);
        ASSERT_GT(marcos.size(), 2);
        // The frame that lost the leaf, if any: the engine reads it.
        qsizetype dañado = -1;
        for (qsizetype i = 0; i < marcos.size(); ++i)
            if (qFromBigEndian<quint32>(d.constData() + marcos[i]) == hoja)
                dañado = i;
        switch (caso.forma) {
        case Forma::TrasLaUltima:
            // The last transaction's commit cut off: its other frames stay.
            ASSERT_TRUE(Confirma(d, marcos.last()));
            ASSERT_FALSE(Confirma(d, marcos[marcos.size() - 2]));
            d.truncate(marcos.last());
            break;
        case Forma::VueltaAnterior: ASSERT_GT((d.size() - 32) / marco, marcos.size() + 4); break;
        case Forma::SumaRota: {
            // Past the commit of the frame that lost the leaf.
            qsizetype k = std::max<qsizetype>(dañado, 0);
            while (k < marcos.size() && !Confirma(d, marcos[k]))
                ++k;
            ASSERT_LT(k + 1, marcos.size());
            const qint64 o = marcos[std::max(k + 1, marcos.size() / 2)];
            ASSERT_LT(o, marcos.last());
            d[o + 24 + tp / 2] = char(d[o + 24 + tp / 2] ^ 1);
            break;
        }
        case Forma::SumasGrandes: {
            qToBigEndian<quint32>(0x377f0683, d.data());
            quint32 s[2] = {0, 0};
            for (int i = 0; i < 24; i += 8) {
                s[0] += qFromBigEndian<quint32>(d.constData() + i) + s[1];
                s[1] += qFromBigEndian<quint32>(d.constData() + i + 4) + s[0];
            }
            qToBigEndian<quint32>(s[0], d.data() + 24);
            qToBigEndian<quint32>(s[1], d.data() + 28);
            RehaceSumas(d, marcos, 0, tp);
            break;
        }
        case Forma::Encoge: {
            qint64 ultimo = 0;
            for (qint64 o : marcos)
                if (Confirma(d, o))
                    ultimo = o;
            ASSERT_LT(qint64(qFromBigEndian<quint32>(d.constData() + ultimo + 4)) * tp, QFileInfo(bd).size());
            break;
        }
        case Forma::MayorQueLaBase: ASSERT_GT(d.size(), QFileInfo(bd).size()); break;
        default: break;
        }
        ASSERT_TRUE(QFile::remove(wal));
        ReparaFilasPrueba::Escribe(wal, 0, d);
        QFile::remove(bd + QStringLiteral("-shm"));

        QTemporaryDir otro;
        const QString motor = otro.filePath(QStringLiteral("BD.mdb"));
        ASSERT_TRUE(QFile::copy(bd, motor));
        ASSERT_TRUE(QFile::copy(wal, motor + QStringLiteral("-wal")));
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(motor).constData(), &db), SQLITE_OK);
            const int rc = sqlite3_exec(db, "pragma wal_checkpoint(truncate);", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ASSERT_EQ(rc, SQLITE_OK);
        }
        const QByteArray plegado = BytesDe(motor);
        ASSERT_NE(plegado, BytesDe(bd));
        ReparaFilasPrueba::Escribe(bd, caso.campo, QByteArray(1, caso.valor));

        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            ArchivoBD::Informe inf;
            Vigila([&] { inf = ArchivoBD::Repara(bd); },
                   [&] {
                       if (!QFileInfo::exists(wal))
                           ::raise(SIGKILL);
                   });
            std::_Exit(10 + int(inf.resultado));
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        ASSERT_TRUE(WIFSIGNALED(estado)) << "the repair ended with " << WEXITSTATUS(estado) << " before the swap";
        QByteArray hecho = BytesDe(bd), esperado = plegado;
        ASSERT_EQ(hecho.size(), esperado.size());
        // The header's fields the fold and the change of mode set.
        for (int i : {16, 17, 18, 19, caso.campo})
            hecho[i] = esperado[i] = 0;
        QList<qint64> distintas;
        for (qint64 p = 0; p * tp < hecho.size(); ++p)
            if (hecho.mid(p * tp, tp) != esperado.mid(p * tp, tp))
                distintas << p + 1;
        EXPECT_EQ(distintas, QList<qint64>{});
    }
}
} // namespace

namespace {
// Killed once the new file has the name and the old one is still held (its
// rollback journal, zeroed, left beside the new file), then a program
// started: nothing is left but the copy a repair keeps, and the new file
// holds every row the log held.
TEST_F(RetencionArchivo, MatadaTrasElCambioNoDejaRestosNiPierdeFilas)
{
    for (const bool reparacion : {true, false}) {
        SCOPED_TRACE(reparacion ? "repair, write-ahead log with frames" : "compaction, write-ahead log with frames");
        Nueva();
        ASSERT_NO_FATAL_FAILURE(Prepara(reparacion, true));
        const QList<qint64> preguntas = Enteros(bd, QStringLiteral("select count(*) from Preguntas;"));
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            gVigilancia.trasElCambio = [] { ::raise(SIGKILL); };
            Vigila([&] { reparacion ? ArchivoBD::Repara(bd) : ArchivoBD::Compacta(bd); }, nullptr);
            std::_Exit(1);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        ASSERT_TRUE(WIFSIGNALED(estado)) << "not killed between the swap and the old file's close";
        ArchivoBD::BorraTemporalesAbandonados(bd);
        QStringList restos;
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            if (f != QLatin1String("BD.mdb") && f != QLatin1String("BD.mdb-wal") && f != QLatin1String("BD.mdb-shm")
                && !(reparacion && f.startsWith(QLatin1String("BD.mdb.copia-"))))
                restos << f;
        EXPECT_EQ(restos.join(u' ').toStdString(), "");
        EXPECT_EQ(LeeComoLosProgramas(bd, "select count(*) from Escrituras where n < 0;"), QList<qint64>{2});
        if (!reparacion)
            EXPECT_EQ(LeeComoLosProgramas(bd, "select count(*) from Preguntas;"), preguntas);
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
    }
}
} // namespace
