// A damaged database in write-ahead mode, as a program killed before its
// checkpoint leaves it: rows committed only to its log. The repair holds it
// without writing it, so that the copy set aside is the file and its log as
// they were and reads every row, and a repair that fails leaves both as they
// were, and no copy of them beside; one that succeeds leaves no old log
// beside the new file.
#include "maintenance/ArchivoBD.h"
#include "maintenance/DiarioWal.h"

#include "data/BaseDanadaPrueba.h"
#include "maintenance/ReparaFilasPrueba.h"
#include "package/EntornoPrograma.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// A repair killed at a given rename: the test's own rename stands in for
// the system's, and only while a child asks for it. 1: right after its
// copy's log takes its name; 2: right before the new file takes the
// database's; 3: stopped (kill -STOP) right before its copy's first rename,
// the copy and its log whole under their hidden names.
namespace {
std::atomic<int> gMatar{0};
// Run once, at the next listing of a folder (the test's own opendir stands
// in for the system's).
std::function<void()> gAlListar;
} // namespace

extern "C" DIR* opendir(const char* nombre)
{
    using Abre = DIR* (*)(const char*);
    static const Abre real = reinterpret_cast<Abre>(::dlsym(RTLD_NEXT, "opendir"));
    if (gAlListar) {
        const std::function<void()> f = std::exchange(gAlListar, nullptr);
        f();
    }
    return real(nombre);
}

extern "C" int rename(const char* de, const char* a)
{
    using Renombra = int (*)(const char*, const char*);
    static const Renombra real = reinterpret_cast<Renombra>(::dlsym(RTLD_NEXT, "rename"));
    const size_t n = std::strlen(a);
    if (gMatar == 2 && n > 7 && std::strcmp(a + n - 7, "/BD.mdb") == 0)
        ::kill(::getpid(), SIGKILL);
    if (gMatar == 3 && std::strstr(a, ".copia-"))
        ::raise(SIGSTOP);
    const int r = real(de, a);
    if (gMatar == 1 && r == 0 && std::strstr(a, ".copia-") && n > 4 && std::strcmp(a + n - 4, "-wal") == 0)
        ::kill(::getpid(), SIGKILL);
    return r;
}

namespace {

constexpr int kPreguntas = 1500;
constexpr int kEnElDiario = 200;
// By key, past the damaged page.
constexpr const char* kEnElDiarioSQL = "select count(*) from Preguntas where \"Index\" > 1500 and Cod > 100000 "
                                       "and Preg like 'Solo en el diario%';";

// Questions committed to the log and left there: no checkpoint, the shared
// memory file left behind as by a program that ended without closing.
void EscribeEnElDiario(const QString& ruta,
                       const QByteArray& pregunta = "'Solo en el diario ' || i || ' ' || hex(randomblob(150))")
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
    RegistraFuncionesAccess(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const QByteArray sql = "pragma journal_mode=wal; pragma wal_autocheckpoint=0; "
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                           + QByteArray::number(kEnElDiario)
                           + ") insert into Preguntas (Cod, Creador, Preg, Resp1, Resp2, NumResp, Correcta, Categ1) "
                             "select 100000 + i, 77, "
                           + pregunta + ", 'Sí', 'No', 2, 1, 'Álgebra' from n;";
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Questions, rows only the log holds, and a page of the file the log does
// not hold written over.
void EscribeDañadaConDiario(const QString& ruta)
{
    EscribeBaseActual(ruta);
    AñadePreguntas(ruta, kPreguntas);
    const QList<qint64> hojas = PaginasDeTabla(ruta, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
    EscribeEnElDiario(ruta);
    DañaPagina(ruta, hojas[hojas.size() / 3], char(0xa5));
}

qint64 Cuenta(const QString& ruta, const char* sql)
{
    const QList<qint64> r = Enteros(ruta, QString::fromUtf8(sql));
    return r.isEmpty() ? -1 : r.front();
}

struct CasoDisco {
    const char* nombre;
    bool discoLleno; // no file may grow past the database's own size
    ArchivoBD::Resultado resultado;
};

// The repair, where no file may grow past limite bytes (0: no limit).
ArchivoBD::Informe ReparaCon(const QString& bd, qint64 limite)
{
    std::optional<LimiteTamañoArchivos> l;
    if (limite > 0)
        l.emplace(rlim_t(limite));
    return ArchivoBD::Repara(bd);
}

TEST(DiarioReparacion, LaBaseYSuDiarioQuedanComoEstabanYLaCopiaLosLleva)
{
    const CasoDisco casos[] = {
        {"el disco se llena", true, ArchivoBD::Resultado::Fallo},
        {"reparada", false, ArchivoBD::Resultado::Reparado},
    };
    for (const CasoDisco& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        const QString diario = bd + QStringLiteral("-wal");
        EscribeBaseActual(bd);
        AñadePreguntas(bd, kPreguntas);
        const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
        EscribeEnElDiario(bd);
        ASSERT_GT(QFileInfo(diario).size(), 32);
        // The rows in the log need pages past the end of the file.
        const qint64 tamaño = QFileInfo(bd).size();
        ASSERT_GT(Cuenta(bd, "pragma page_count;"), tamaño / 4096);
        // A page the log does not hold.
        DañaPagina(bd, hojas[hojas.size() / 3], char(0xa5));
        const QByteArray dañado = BytesDe(bd);
        const QByteArray delDiario = BytesDe(diario);

        const ArchivoBD::Informe inf = ReparaCon(bd, caso.discoLleno ? tamaño : 0);
        ASSERT_EQ(inf.resultado, caso.resultado) << inf.motivo.toStdString();
        if (caso.resultado == ArchivoBD::Resultado::Fallo) {
            // Why, with the folder that is full; nothing left but the file
            // and its log as they were (the killed program's index aside).
            EXPECT_TRUE(inf.motivo.contains(QStringLiteral("No se puede escribir en la carpeta %1: %2")
                                                .arg(QDir::toNativeSeparators(dir.path()), MotivoLimiteTamaño())))
                << inf.motivo.toStdString();
            EXPECT_TRUE(inf.copia.isEmpty());
            EXPECT_TRUE(BytesDe(bd) == dañado);
            EXPECT_TRUE(BytesDe(diario) == delDiario);
            EXPECT_EQ(
                QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                (QStringList{QStringLiteral("BD.mdb"), QStringLiteral("BD.mdb-shm"), QStringLiteral("BD.mdb-wal")}));
            continue;
        }

        // The copy is the file and its log, byte for byte, and reads the rows
        // only the log held (from a duplicate: opening it would write it).
        ASSERT_FALSE(inf.copia.isEmpty());
        EXPECT_TRUE(BytesDe(inf.copia) == dañado);
        EXPECT_TRUE(BytesDe(inf.copia + QStringLiteral("-wal")) == delDiario);
        const QString duplicado = dir.filePath(QStringLiteral("Duplicado.mdb"));
        ASSERT_TRUE(QFile::copy(inf.copia, duplicado));
        ASSERT_TRUE(QFile::copy(inf.copia + QStringLiteral("-wal"), duplicado + QStringLiteral("-wal")));
        EXPECT_EQ(Cuenta(duplicado, kEnElDiarioSQL), kEnElDiario);
        for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("Duplicado.mdb*")}, QDir::Files))
            QFile::remove(dir.filePath(f));

        QStringList archivos = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        archivos.removeAll(QStringLiteral("BD.mdb-shm")); // the killed program's, as it was
        const QString copia = QFileInfo(inf.copia).fileName();
        // No old log is left to be applied to the new file.
        EXPECT_EQ(archivos, (QStringList{QStringLiteral("BD.mdb"), copia, copia + QStringLiteral("-wal")}));
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        EXPECT_EQ(Cuenta(bd, kEnElDiarioSQL), kEnElDiario);
    }
}
// A sound file whose log holds rows with a text no program writes, on pages
// past the end of the file. The page reader reads the file, not its log:
// with the log folded into a copy, the rows are told, and the file stays in
// write-ahead mode with its log (its indexes built anew are all that is
// added to it); where the log cannot be folded (the disk is full) the
// file's own pages are stale, and the check ends as a failure that says why
// rather than telling part of the rows. Every row stays, and the file and
// its log are left byte for byte as they were.
TEST(DiarioReparacion, LasFilasDudosasDelDiarioNoSeCuentanSinVolcarlo)
{
    const CasoDisco casos[] = {
        {"con sitio", false, ArchivoBD::Resultado::Correcto},
        {"el disco se llena", true, ArchivoBD::Resultado::Fallo},
    };
    for (const CasoDisco& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        EscribeBaseActual(bd);
        AñadePreguntas(bd, kPreguntas);
        EscribeEnElDiario(bd, "'Solo en el diario ' || i || cast(x'feffc328' as text)");
        const qint64 tamaño = QFileInfo(bd).size();
        ASSERT_GT(Cuenta(bd, "pragma page_count;"), tamaño / 4096);
        const QByteArray archivo = BytesDe(bd);
        const QByteArray diario = BytesDe(bd + QStringLiteral("-wal"));
        const ArchivoBD::Informe inf = ReparaCon(bd, caso.discoLleno ? tamaño : 0);
        ASSERT_EQ(inf.resultado, caso.resultado) << inf.motivo.toStdString();
        if (caso.resultado == ArchivoBD::Resultado::Fallo) {
            // Left as they were, byte for byte: not the file part folded.
            EXPECT_TRUE(inf.motivo.startsWith(
                QStringLiteral("La base de datos no puede crecer lo que hace falta para pasar a ella lo que guarda su "
                               "diario. No se puede escribir en la carpeta %1: %2")
                    .arg(QDir::toNativeSeparators(dir.path()), MotivoLimiteTamaño())))
                << inf.motivo.toStdString();
            EXPECT_TRUE(BytesDe(bd) == archivo);
            EXPECT_TRUE(BytesDe(bd + QStringLiteral("-wal")) == diario);
        }
        if (caso.resultado == ArchivoBD::Resultado::Correcto) {
            ASSERT_EQ(inf.dudosas.size(), 1);
            EXPECT_EQ(inf.dudosas[0].tabla, QStringLiteral("Preguntas"));
            EXPECT_GE(inf.dudosas[0].filas, kEnElDiario);
            EXPECT_TRUE(BytesDe(bd) == archivo);
            EXPECT_TRUE(BytesDe(bd + QStringLiteral("-wal")).startsWith(diario));
            EXPECT_EQ(
                QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                (QStringList{QStringLiteral("BD.mdb"), QStringLiteral("BD.mdb-shm"), QStringLiteral("BD.mdb-wal")}));
        } else {
            EXPECT_FALSE(inf.motivo.isEmpty());
            EXPECT_TRUE(inf.copia.isEmpty());
        }
        EXPECT_EQ(Cuenta(bd, kEnElDiarioSQL), kEnElDiario);
    }
}

// A sound file whose log cannot be folded in is refused; the cases that
// were told right before still are: a folder nothing may be made in or
// removed from while the file and its log may be written (a shared folder,
// a log made by someone who may), the log already folded in (a file in
// write-ahead mode without it); one another program has open is in use,
// left byte for byte. Every row stays.
TEST(DiarioReparacion, LoQueSeContabaSinVolcarSigueContandose)
{
    struct Caso {
        const char* nombre;
        bool volcado; // the log folded in beforehand
        bool soloLectura; // nothing made or removed in the folder
        bool abiertaEnOtro; // another program has it open
        ArchivoBD::Resultado resultado;
    };
    const Caso casos[] = {
        {"sin diario", true, false, false, ArchivoBD::Resultado::Correcto},
        {"abierta en otro programa", false, false, true, ArchivoBD::Resultado::EnUso},
        // Last: where no folder can be made read-only the test stops here.
        {"diario en carpeta de solo lectura", false, true, false, ArchivoBD::Resultado::Correcto},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir dir;
        const QString carpeta = dir.filePath(QStringLiteral("bd"));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString bd = carpeta + QStringLiteral("/BD.mdb");
        EscribeBaseActual(bd);
        AñadePreguntas(bd, kPreguntas);
        EscribeEnElDiario(bd, "'Solo en el diario ' || i || cast(x'feffc328' as text)");
        if (caso.volcado) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(bd).constData(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "pragma wal_checkpoint(truncate);", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            QFile::remove(bd + QStringLiteral("-wal"));
        }
        QFile::remove(bd + QStringLiteral("-shm"));
        sqlite3* otro = nullptr;
        if (caso.abiertaEnOtro) {
            ASSERT_EQ(sqlite3_open(QFile::encodeName(bd).constData(), &otro), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(otro, "begin; select count(*) from Preguntas;", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        const QByteArray archivo = BytesDe(bd);
        const QByteArray diario = BytesDe(bd + QStringLiteral("-wal"));
        ArchivoBD::Informe inf;
        {
            std::optional<SoloLecturaPrueba> solo;
            if (caso.soloLectura && !solo.emplace(carpeta).Activo())
                GTEST_SKIP() << "no se puede impedir que se escriba en la carpeta";
            inf = ArchivoBD::Repara(bd);
        }
        EXPECT_EQ(inf.resultado, caso.resultado) << inf.motivo.toStdString();
        if (caso.resultado == ArchivoBD::Resultado::Correcto) {
            ASSERT_EQ(inf.dudosas.size(), 1);
            EXPECT_EQ(inf.dudosas[0].tabla, QStringLiteral("Preguntas"));
            EXPECT_GE(inf.dudosas[0].filas, kEnElDiario);
        } else {
            EXPECT_TRUE(BytesDe(bd) == archivo);
            EXPECT_TRUE(BytesDe(bd + QStringLiteral("-wal")) == diario);
        }
        if (otro) {
            sqlite3_exec(otro, "rollback;", nullptr, nullptr, nullptr);
            sqlite3_close(otro);
        }
        EXPECT_EQ(Cuenta(bd, kEnElDiarioSQL), kEnElDiario);
    }
}

// A repair killed at any moment: the file and its log stay as they were,
// or the repair is whole; once the next start has cleared what it left,
// nothing but the file, the killed program's own files and the copies set
// aside remains.
TEST(DiarioReparacion, UnaReparacionMatadaNoDejaRestos)
{
    QTemporaryDir modelo;
    const QString base = modelo.filePath(QStringLiteral("BD.mdb"));
    EscribeBaseActual(base);
    AñadePreguntas(base, 10 * kPreguntas); // copies long enough to be killed in
    const QList<qint64> hojas = PaginasDeTabla(base, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
    // The log's rows by key past every row before them, so past the damaged
    // page also when the log was folded into the damaged file before the swap.
    const qint64 antes = Cuenta(base, "select max(\"Index\") from Preguntas;");
    const QByteArray enElDiario = QByteArray(kEnElDiarioSQL).replace("> 1500", "> " + QByteArray::number(antes));
    EscribeEnElDiario(base);
    DañaPagina(base, hojas[hojas.size() / 3], char(0xa5));
    const QByteArray dañado = BytesDe(base);
    const QByteArray delDiario = BytesDe(base + QStringLiteral("-wal"));
    ASSERT_GT(delDiario.size(), 32);
    // Each millisecond of its first part, where the copies are made, then
    // further apart.
    QList<int> momentos;
    for (int ms = 0; ms < 30; ++ms)
        momentos << ms;
    momentos << 40 << 55 << 70 << 85 << 100 << 125 << 150 << 200 << 250 << 400;
    for (const int ms : std::as_const(momentos)) {
        SCOPED_TRACE(ms);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        for (const QString& f : QDir(modelo.path()).entryList({QStringLiteral("BD.mdb*")}, QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(modelo.filePath(f), dir.filePath(f)));
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            ArchivoBD::Repara(bd);
            ::_exit(0);
        }
        ::usleep(useconds_t(ms) * 1000);
        ::kill(hijo, SIGKILL);
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        ArchivoBD::BorraTemporalesAbandonados(bd);
        QStringList archivos = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        // The killed program's, and the engine's own journal of a change of
        // mode it was making: the next opening plays it back.
        archivos.removeAll(QStringLiteral("BD.mdb-shm"));
        archivos.removeAll(QStringLiteral("BD.mdb-journal"));
        QStringList restos;
        for (const QString& f : archivos)
            if (f != QLatin1String("BD.mdb") && f != QLatin1String("BD.mdb-wal")
                && !f.startsWith(QLatin1String("BD.mdb.copia-")))
                restos << f;
        EXPECT_TRUE(restos.isEmpty()) << restos.join(u' ').toStdString();
        // A copy's log is never left without the copy it belongs to.
        for (const QString& f : archivos)
            if (f.startsWith(QLatin1String("BD.mdb.copia-")) && f.endsWith(QLatin1String("-wal")))
                EXPECT_TRUE(archivos.contains(f.chopped(4))) << f.toStdString();
        if (BytesDe(bd) == dañado) {
            EXPECT_TRUE(BytesDe(bd + QStringLiteral("-wal")) == delDiario);
            continue;
        }
        // Repaired, or its log folded into it before the swap: every row of
        // the log is there, read as the next program opening it reads it.
        const QString duplicado = dir.filePath(QStringLiteral("Duplicado.mdb"));
        ASSERT_TRUE(ReparaFilasPrueba::DuplicaComoLaAbre(bd, duplicado));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(duplicado).constData(), &db), SQLITE_OK);
        RegistraFuncionesAccess(db);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, enElDiario.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_column_int64(st, 0), kEnElDiario);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

} // namespace

namespace {
// A file in write-ahead mode cut short, at several lengths, its log whole:
// repaired as a file cut short in the other mode is. Every row a statement
// could read before (the log's included) is back in its table or kept
// apart, none in a table it did not come from. A row the cut shortened (a
// few bytes short of a leaf's end, a page the log does not hold) reads
// whole once the fold makes up the page with zeros: its table is told.
TEST(DiarioReparacion, UnArchivoCortadoConSuDiarioSeRepara)
{
    using namespace ReparaFilasPrueba;
    QTemporaryDir modelo;
    const QString base = modelo.filePath(QStringLiteral("BD.mdb"));
    EscribeBaseLlena(base);
    CambiosEnElDiario(base);
    const Contenido antes = LeeContenido(base);
    const qint64 tamaño = QFileInfo(base).size();
    ASSERT_GT(QFileInfo(base + QStringLiteral("-wal")).size(), 32);
    struct Caso {
        double parte;
        int tamañoDicho; // the page size its header states, when written over
        const char* hojaDe; // cut 6 bytes short of the end of a leaf of this table, in the middle of it
    };
    const Caso casos[] = {{0.35, 0, nullptr},   {0.5, 0, nullptr},  {0.66, 0, nullptr},
                          {0.8, 0, nullptr},    {0.97, 0, nullptr}, {0.5, 8192, nullptr},
                          {0.8, 1024, nullptr}, {0, 0, "Textos"},   {0, 0, "Imagenes"}};
    for (const Caso& caso : casos) {
        const double parte = caso.parte;
        SCOPED_TRACE(parte);
        SCOPED_TRACE(caso.tamañoDicho);
        SCOPED_TRACE(caso.hojaDe ? caso.hojaDe : "");
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        for (const char* resto : {"", "-wal"})
            ASSERT_TRUE(QFile::copy(base + QLatin1String(resto), bd + QLatin1String(resto)));
        // Not on a page boundary: part of a page stays.
        qint64 corte = qint64(tamaño * parte) / 4096 * 4096 + 1000;
        if (caso.hojaDe) {
            const QList<qint64> hojas = PaginasDeTabla(base, QString::fromUtf8(caso.hojaDe), QStringLiteral("leaf"));
            ASSERT_GT(hojas.size(), 2);
            corte = hojas[hojas.size() / 2] * 4096 - 6;
        }
        ASSERT_TRUE(QFile::resize(bd, corte));
        if (caso.tamañoDicho) {
            QFile f(bd);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(16));
            const char dicho[2] = {char(caso.tamañoDicho >> 8), char(caso.tamañoDicho & 0xff)};
            ASSERT_EQ(f.write(dicho, 2), 2);
        }
        const Contenido legibles = ContenidoLegible(bd, antes);
        qint64 cuantas = 0;
        for (const Filas& f : legibles)
            cuantas += f.size();
        ASSERT_GT(cuantas, 0);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const Balance b = Compara(antes, legibles, LeeContenido(bd), Apartadas(bd));
        EXPECT_EQ(b.perdidas.mid(0, 10).join(u' ').toStdString(), "")
            << ArchivoBD::Registro(inf).join(u'\n').toStdString();
        EXPECT_EQ(b.ajenas.mid(0, 10).join(u' ').toStdString(), "");
        QStringList sinAviso;
        for (const QString& f : b.cambiadas)
            if (std::none_of(inf.dudosas.begin(), inf.dudosas.end(),
                             [&](const ArchivoBD::Dudosas& d) { return d.tabla == f.section(u' ', 0, 0); }))
                sinAviso << f;
        EXPECT_EQ(sinAviso.join(u' ').toStdString(), "") << ArchivoBD::Registro(inf).join(u'\n').toStdString();
        if (caso.hojaDe)
            EXPECT_FALSE(b.cambiadas.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(bd + QStringLiteral("-wal")));
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        // What is missing is told.
        EXPECT_TRUE(inf.ConPerdidas());
    }
}
} // namespace

namespace {
// A repair killed between the two renames of its copy (the log has its name,
// the copy not yet): once the next start has run, no log is without its
// copy, and the copy is the file and its log as they were. Repairs killed
// over and over at the swap leave no two copies of the same bytes; the
// repair that ends keeps what they made.
TEST(DiarioReparacion, MatadaEntreLosDosNombresDeLaCopia)
{
    QTemporaryDir dir;
    const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
    EscribeDañadaConDiario(bd);
    const QByteArray dañado = BytesDe(bd);
    const QByteArray delDiario = BytesDe(bd + QStringLiteral("-wal"));
    auto copias = [&] {
        return QDir(dir.path()).entryList({QStringLiteral("*.copia-*")}, QDir::Files | QDir::Hidden, QDir::Name);
    };
    // Each copy and its log, by their bytes: never twice the same.
    auto sinRepetir = [&] {
        QSet<QByteArray> vistas;
        for (const QString& f : copias())
            if (!f.endsWith(QLatin1String("-wal"))) {
                const QByteArray bytes = BytesDe(dir.filePath(f)) + '\0'
                                         + BytesDe(dir.filePath(f + QStringLiteral("-wal")));
                EXPECT_FALSE(vistas.contains(bytes)) << copias().join(u' ').toStdString();
                vistas.insert(bytes);
            }
    };
    for (const int momento : {1, 2, 2, 2}) {
        SCOPED_TRACE(momento);
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            gMatar = momento;
            ArchivoBD::Repara(bd);
            ::_exit(0);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        ASSERT_TRUE(WIFSIGNALED(estado)) << "la reparación no llegó a ese momento";
        ArchivoBD::BorraTemporalesAbandonados(bd);
        const QStringList hay = copias();
        for (const QString& f : hay)
            if (f.endsWith(QLatin1String("-wal")))
                EXPECT_TRUE(hay.contains(f.chopped(4))) << hay.join(u' ').toStdString();
        EXPECT_TRUE(std::none_of(hay.begin(), hay.end(), [](const QString& f) { return f.startsWith(u'.'); }))
            << hay.join(u' ').toStdString();
        sinRepetir();
        if (momento == 1) {
            EXPECT_TRUE(BytesDe(bd) == dañado);
            EXPECT_TRUE(BytesDe(bd + QStringLiteral("-wal")) == delDiario);
            ASSERT_EQ(hay.size(), 2) << hay.join(u' ').toStdString();
            EXPECT_TRUE(BytesDe(dir.filePath(hay[0])) == dañado);
            EXPECT_TRUE(BytesDe(dir.filePath(hay[1])) == delDiario);
        }
        EXPECT_EQ(Cuenta(bd, kEnElDiarioSQL), kEnElDiario);
    }
    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    sinRepetir();
    EXPECT_LE(copias().size(), 3) << copias().join(u' ').toStdString();
    EXPECT_EQ(Cuenta(bd, kEnElDiarioSQL), kEnElDiario);
}
} // namespace

namespace {
// Writes over what the log says the database's size is (the page count of
// its last commit, and the one in the first page when the log holds it), as
// damage or a hostile file may, with its checksums put right so that the
// engine believes it.
void DiarioDiceTamaño(const QString& ruta, quint32 paginas)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray d = f.readAll();
    ASSERT_GE(d.size(), 32);
    auto lee = [&](qsizetype i) { return qFromBigEndian<quint32>(d.constData() + i); };
    auto pon = [&](qsizetype i, quint32 v) { qToBigEndian(v, d.data() + i); };
    const bool grande = lee(0) & 1;
    const qsizetype pagina = lee(8), marco = 24 + pagina;
    qsizetype ultimo = -1;
    for (qsizetype m = 32; m + marco <= d.size(); m += marco) {
        if (lee(m) == 1)
            pon(m + 24 + 28, paginas);
        if (lee(m + 4) != 0)
            ultimo = m;
    }
    ASSERT_GE(ultimo, 0);
    pon(ultimo + 4, paginas);
    // The running checksum over each frame's first 8 bytes and its page.
    quint32 s1 = lee(24), s2 = lee(28);
    auto suma = [&](qsizetype desde, qsizetype n) {
        for (qsizetype i = desde; i < desde + n; i += 8) {
            const quint32 a = grande ? lee(i) : qFromLittleEndian<quint32>(d.constData() + i);
            const quint32 b = grande ? lee(i + 4) : qFromLittleEndian<quint32>(d.constData() + i + 4);
            s1 += a + s2;
            s2 += b + s1;
        }
    };
    for (qsizetype m = 32; m + marco <= d.size(); m += marco) {
        suma(m, 8);
        suma(m + 24, pagina);
        pon(m + 16, s1);
        pon(m + 20, s2);
    }
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(d), d.size());
}

// A log that says the database is far larger than its file and itself: the
// pages it lacks are zeros that hold nothing, and the room for them is not
// taken on its word. Where the disk could hold them the file is repaired
// with every row it still has; where it could not (terabytes) the repair
// says so without filling the disk, and leaves the file and its log as
// they were.
TEST(DiarioReparacion, UnDiarioQueDiceUnTamañoEnormeNoLlenaElDisco)
{
    using namespace ReparaFilasPrueba;
    QTemporaryDir modelo;
    const QString base = modelo.filePath(QStringLiteral("BD.mdb"));
    EscribeBaseActual(base);
    AñadePreguntas(base, kPreguntas);
    const QList<qint64> hojas = PaginasDeTabla(base, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
    EscribeEnElDiario(base);
    const Contenido antes = LeeContenido(base);
    DañaPagina(base, hojas[hojas.size() / 3], char(0xa5));
    const Contenido legibles = ContenidoLegible(base, antes);
    QFile::remove(base + QStringLiteral("-shm"));
    const qint64 tamaño = QFileInfo(base).size() + QFileInfo(base + QStringLiteral("-wal")).size();
    const qint64 disco = 16 * tamaño;
    struct Caso {
        const char* nombre;
        qint64 bytes; // what the log says
        ArchivoBD::Resultado resultado;
    };
    const Caso casos[] = {
        {"cabría sin sitio para otra copia", 9 * tamaño, ArchivoBD::Resultado::Reparado},
        {"terabytes", qint64(1) << 42, ArchivoBD::Resultado::Fallo},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir dir;
        const QString origen = dir.filePath(QStringLiteral("origen/BD.mdb"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("origen"))));
        for (const char* resto : {"", "-wal"})
            ASSERT_TRUE(QFile::copy(base + QLatin1String(resto), origen + QLatin1String(resto)));
        DiarioDiceTamaño(origen + QStringLiteral("-wal"), quint32(caso.bytes / 4096));
        ASSERT_EQ(Cuenta(origen, "pragma page_count;"), caso.bytes / 4096);
        const QString carpeta = dir.filePath(QStringLiteral("disco"));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString reparada = dir.filePath(QStringLiteral("reparada.mdb"));
        const ResultadoEnDisco r = ReparaEnDisco(origen, carpeta, disco, dir.filePath(QStringLiteral("informe.ini")),
                                                 reparada);
        if (r.resultado < 0)
            GTEST_SKIP() << "no se puede montar un disco pequeño aquí";
        ASSERT_EQ(r.resultado, int(caso.resultado)) << r.motivo.toStdString();
        if (caso.resultado == ArchivoBD::Resultado::Fallo) {
            EXPECT_TRUE(r.intacta);
            EXPECT_TRUE(r.motivo.startsWith(QStringLiteral("No hay sitio en el disco")) && r.motivo.contains(carpeta))
                << r.motivo.toStdString();
            continue;
        }
        const Balance b = Compara(antes, legibles, LeeContenido(reparada), Apartadas(reparada));
        EXPECT_EQ(b.perdidas.mid(0, 10).join(u' ').toStdString(), "");
        EXPECT_EQ(b.ajenas.mid(0, 10).join(u' ').toStdString(), "");
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(reparada), QStringLiteral("ok"));
    }
}
} // namespace

namespace {
// Another start of the program, which clears what killed repairs left,
// while a repair of the same database runs in a program of its own: the
// repair that starts once the clearing is under way finds the file in use,
// and none has the copy it is making removed from under it (that repair
// would fail, or leave a log without its copy).
TEST(DiarioReparacion, LaLimpiezaNoBorraLaCopiaDeUnaReparacionEnCurso)
{
    QTemporaryDir dir;
    const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
    EscribeDañadaConDiario(bd);
    const QByteArray dañado = BytesDe(bd);
    const QByteArray delDiario = BytesDe(bd + QStringLiteral("-wal"));
    const QString informe = dir.filePath(QStringLiteral("informe"));
    pid_t hijo = -1;
    int estado = 0;
    bool detenido = false;
    // The other program's repair begins right as the clearing lists the
    // folder, and stops before its copy takes its name.
    gAlListar = [&] {
        hijo = ::fork();
        if (hijo == 0) {
            gMatar = 3;
            const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
            QFile f(informe);
            const bool escrito = f.open(QIODevice::WriteOnly)
                                 && f.write(QByteArray::number(int(inf.resultado)) + '\n' + inf.motivo.toUtf8()) > 0;
            f.close();
            ::_exit(escrito ? 0 : 1);
        }
        if (hijo > 0 && ::waitpid(hijo, &estado, WUNTRACED) == hijo)
            detenido = WIFSTOPPED(estado);
    };
    ArchivoBD::BorraTemporalesAbandonados(bd);
    gAlListar = nullptr;
    ASSERT_GT(hijo, 0);
    if (detenido) {
        ::kill(hijo, SIGCONT);
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    }
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    const QList<QByteArray> lineas = BytesDe(informe).split('\n');
    const int resultado = lineas.value(0).toInt();
    EXPECT_TRUE(resultado == int(ArchivoBD::Resultado::EnUso) || resultado == int(ArchivoBD::Resultado::Reparado))
        << resultado << " " << lineas.value(1).toStdString();
    const QStringList hay = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& f : hay) {
        EXPECT_FALSE(f.startsWith(QLatin1String(".~"))) << hay.join(u' ').toStdString();
        if (f.startsWith(QLatin1String("BD.mdb.copia-")) && f.endsWith(QLatin1String("-wal")))
            EXPECT_TRUE(hay.contains(f.chopped(4))) << hay.join(u' ').toStdString();
    }
    if (resultado == int(ArchivoBD::Resultado::EnUso)) {
        EXPECT_TRUE(BytesDe(bd) == dañado);
        EXPECT_TRUE(BytesDe(bd + QStringLiteral("-wal")) == delDiario);
    }
    EXPECT_EQ(Cuenta(bd, kEnElDiarioSQL), kEnElDiario);
}
} // namespace

namespace {
// A repair of a sound file whose log holds rows, in a folder nothing may be
// made in, reads from a private copy made in a folder of the system's. While
// that repair runs (stopped here), the next start of another program leaves
// its copy alone; once it is killed, the next start removes it: nothing of
// the database is left behind in the system's folders.
TEST(DiarioReparacion, LaCopiaPrivadaDeUnaReparacionMatadaSeBorraAlArrancar)
{
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("bd"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString bd = carpeta + QStringLiteral("/BD.mdb");
    EscribeBaseActual(bd);
    AñadePreguntas(bd, 10 * kPreguntas); // a copy long enough to be caught making
    EscribeEnElDiario(bd);
    // The system's temporary folder and the session's, this test's own.
    QTemporaryDir temporal, sesion;
    const QByteArray tmpAntes = qgetenv("TMPDIR");
    const QByteArray sesionAntes = qgetenv("XDG_RUNTIME_DIR");
    const auto restaura = qScopeGuard([&] {
        tmpAntes.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmpAntes);
        sesionAntes.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", sesionAntes);
    });
    qputenv("TMPDIR", QFile::encodeName(temporal.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(sesion.path()));
    const auto copias = [&] {
        QStringList r;
        for (const QString& raiz : {temporal.path(), sesion.path()})
            for (QDirIterator it(raiz, {QStringLiteral("*BD.mdb*")}, QDir::Files | QDir::Hidden,
                                 QDirIterator::Subdirectories);
                 it.hasNext();)
                r << it.next();
        return r;
    };
    SoloLecturaPrueba solo(carpeta);
    if (!solo.Activo())
        GTEST_SKIP() << "no se puede impedir que se escriba en la carpeta";
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        ArchivoBD::Repara(bd);
        ::_exit(0);
    }
    // Stopped once its copy is there, whole or not.
    int estado = 0;
    bool acabada = false;
    while (copias().isEmpty() && !acabada)
        acabada = ::waitpid(hijo, &estado, WNOHANG) == hijo;
    if (!acabada) {
        ::kill(hijo, SIGSTOP);
        ASSERT_EQ(::waitpid(hijo, &estado, WUNTRACED), hijo);
    }
    ASSERT_FALSE(acabada) << "la reparación acabó antes de que se viera su copia";
    const QStringList hechas = copias();
    ASSERT_FALSE(hechas.isEmpty());
    EntornoPaquete entorno;
    entorno.archivoBD = bd;
    const auto arranca = [&] {
        BorraRestosOperaciones(entorno);
        ArchivoBD::BorraTemporalesAbandonados(bd);
    };
    arranca();
    for (const QString& c : hechas)
        EXPECT_TRUE(QFileInfo::exists(c)) << c.toStdString();
    ::kill(hijo, SIGKILL);
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    arranca();
    EXPECT_EQ(copias().join(u' ').toStdString(), "");
}
} // namespace

namespace {
// A log whose last commit sends its page far past the file, and says the
// database has grown that far (a hostile log, its checksums made again; the
// first page it holds still says the size it had): the fold would write
// there, past any room taken for it, and the reader walk every page up to
// it. The repair of a damaged file or of a sound one, and the compaction,
// end before anything is made, saying why; the file, its log and the
// folder stay as they were. No file may grow past a gigabyte meanwhile.
TEST(DiarioReparacion, UnDiarioQueEscribeLejosSeRechaza)
{
    using namespace ReparaFilasPrueba;
    struct Caso {
        const char* nombre;
        bool dañada;
        ArchivoBD::Informe (*operacion)(const QString&);
    };
    const Caso casos[] = {{"reparación de un archivo dañado", true, ArchivoBD::Repara},
                          {"reparación de un archivo sano", false, ArchivoBD::Repara},
                          {"compactación", false, ArchivoBD::Compacta}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        if (caso.dañada) {
            EscribeDañadaConDiario(bd);
        } else {
            EscribeBaseActual(bd);
            AñadePreguntas(bd, kPreguntas);
            EscribeEnElDiario(bd);
        }
        const QString wal = bd + QStringLiteral("-wal");
        QByteArray d = BytesDe(wal);
        const int tp = int(qFromBigEndian<quint32>(d.constData() + 8));
        const QList<qint64> marcos = Marcos(d, tp);
        ASSERT_GT(marcos.size(), 1);
        ASSERT_NE(qFromBigEndian<quint32>(d.constData() + marcos.back() + 4), 0u); // the last commit
        constexpr quint32 kLejos = 4000000;
        qToBigEndian<quint32>(kLejos, d.data() + marcos.back());
        qToBigEndian<quint32>(kLejos, d.data() + marcos.back() + 4);
        RehaceSumas(d, marcos, marcos.size() - 1, tp);
        {
            QFile f(wal);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(d), d.size());
        }
        // The log read afresh, not through the index its writer left.
        QFile::remove(bd + QStringLiteral("-shm"));
        const QByteArray archivo = BytesDe(bd);
        const QByteArray diario = BytesDe(wal);
        const QStringList antes = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        ArchivoBD::Informe inf;
        {
            LimiteTamañoArchivos limite(1 << 30);
            inf = caso.operacion(bd);
        }
        EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Fallo);
        EXPECT_TRUE(inf.motivo.contains(QStringLiteral("diario de la base de datos está dañado")))
            << inf.motivo.toStdString();
        EXPECT_EQ(BytesDe(bd), archivo);
        EXPECT_EQ(BytesDe(wal), diario);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), antes);
    }
}
} // namespace

namespace {
// Logs the engine writes in the ordinary course, left by a writer that
// ended before its checkpoint: a transaction that grows the file by many
// pages, a vacuum that shrinks it, several commits, a log begun anew with
// another salt after a checkpoint; at the usual page size and the largest.
// The repair of the sound file and the compaction take them, every row the
// file and its log held kept.
TEST(DiarioReparacion, LosDiariosDelMotorNoSeTomanPorDañados)
{
    struct Caso {
        const char* nombre;
        const char* sql; // run with the log kept, on a file of 300 questions
    };
    const char* crece = "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                        "insert into Preguntas (Cod, Creador, Preg, Resp1, Resp2, NumResp, Correcta, Categ1) "
                        "select 200000 + i, 77, 'Grande ' || i || hex(randomblob(700)), 'Sí', 'No', 2, 1, "
                        "'Álgebra' from n;";
    const Caso casos[] = {
        {"crece mucho en una transacción", crece},
        {"varias transacciones", "begin; delete from Preguntas where Cod % 3 = 0; commit; "
                                 "update Preguntas set Preg = Preg || ' otra vez' where Cod % 5 = 0; "
                                 "delete from Preguntas where Cod % 7 = 0;"},
        {"vacía y encoge", "delete from Preguntas where Cod % 2 = 0; vacuum;"},
        {"empieza de nuevo tras volcarse", "delete from Preguntas where Cod % 4 = 0; "
                                           "pragma wal_checkpoint(passive); "
                                           "insert into Preguntas (Cod, Creador, Preg, Resp1, Resp2, NumResp, "
                                           "Correcta, Categ1) values (300001, 77, 'Nueva', 'Sí', 'No', 2, 1, "
                                           "'Álgebra');"},
    };
    const char* const cuentas[] = {
        "select count(*) from Preguntas;",
        "select sum(length(Preg)) from Preguntas;",
        "select count(*) from Preguntas where Preg like '%otra vez';",
        "select max(Cod) from Preguntas;",
    };
    for (const int pagina : {4096, 65536})
        for (const Caso& caso : casos)
            for (const bool compacta : {false, true}) {
                SCOPED_TRACE(std::string(caso.nombre) + " " + std::to_string(pagina)
                             + (compacta ? " compactada" : " reparada"));
                QTemporaryDir dir;
                const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
                EscribeBaseActual(bd);
                AñadePreguntas(bd, 300);
                EjecutaEn(bd, QByteArray("pragma journal_mode=delete; pragma page_size=") + QByteArray::number(pagina)
                                  + "; vacuum; pragma journal_mode=wal;");
                ASSERT_EQ(Cuenta(bd, "pragma page_size;"), pagina);
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open(QFile::encodeName(bd).constData(), &db), SQLITE_OK);
                RegistraFuncionesAccess(db);
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                ASSERT_EQ(sqlite3_exec(db, "pragma wal_autocheckpoint=0;", nullptr, nullptr, nullptr), SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(db, caso.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
                sqlite3_close(db);
                ASSERT_GT(QFileInfo(bd + QStringLiteral("-wal")).size(), 32);
                QList<qint64> antes;
                for (const char* c : cuentas)
                    antes << Cuenta(bd, c);
                // Read by the statements above with the log kept: still there.
                ASSERT_GT(QFileInfo(bd + QStringLiteral("-wal")).size(), 32);
                const ArchivoBD::Informe inf = compacta ? ArchivoBD::Compacta(bd) : ArchivoBD::Repara(bd);
                EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Correcto) << inf.motivo.toStdString();
                QList<qint64> despues;
                for (const char* c : cuentas)
                    despues << Cuenta(bd, c);
                EXPECT_EQ(despues, antes);
                EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
            }
}
} // namespace

namespace {
// A change to the first page in a log the engine wrote: every frame after it
// still reads, and a log nothing changes in is left byte for byte.
TEST(DiarioWal, LaPrimeraPaginaCambiadaDejaLeerCadaMarcoDetras)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("BD.mdb"));
    ReparaFilasPrueba::EscribeBaseLlena(ruta);
    // The first page in the log, then frames of every kind after it.
    ReparaFilasPrueba::DejaEnElDiario(ruta, "create table MisNotas (Alumno INTEGER, Nota REAL);"
                                            "insert into MisNotas values (1, 7.5);");
    ReparaFilasPrueba::CambiosEnElDiario(ruta);
    const QString wal = ruta + QStringLiteral("-wal");
    const DiarioWal::Diario antes = DiarioWal::Lee(wal);
    const auto primeras = std::count(antes.paginas.begin(), antes.paginas.end(), 1u);
    ASSERT_GT(primeras, 0);
    ASSERT_NE(antes.paginas.back(), 1u);
    const struct {
        const char* nombre;
        bool cambia;
    } casos[] = {{"cambiada", true}, {"sin cambios", false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString copia = dir.filePath(QStringLiteral("%1.mdb").arg(QString::fromLatin1(caso.nombre)));
        for (const char* resto : {"", "-wal"})
            ASSERT_TRUE(QFile::copy(ruta + QLatin1String(resto), copia + QLatin1String(resto)));
        const QByteArray bytes = BytesDe(copia + QStringLiteral("-wal"));
        int vistas = 0;
        ASSERT_TRUE(DiarioWal::CambiaPrimeraPagina(copia + QStringLiteral("-wal"), [&](unsigned char* p) {
            ++vistas;
            if (caso.cambia)
                qToBigEndian<quint32>(4242, p + 60); // the user version, read by nothing else
            return caso.cambia;
        }));
        EXPECT_EQ(vistas, primeras);
        const DiarioWal::Diario despues = DiarioWal::Lee(copia + QStringLiteral("-wal"));
        EXPECT_EQ(despues.paginas, antes.paginas);
        EXPECT_EQ(despues.tamaño, antes.tamaño);
        const QByteArray ahora = BytesDe(copia + QStringLiteral("-wal"));
        if (!caso.cambia) {
            EXPECT_EQ(ahora, bytes);
            continue;
        }
        // Only the first page's frames and the sums of the frames change.
        ASSERT_EQ(ahora.size(), bytes.size());
        const int tp = antes.pagina;
        for (qint64 o = 32; o + 24 + tp <= bytes.size(); o += 24 + tp)
            if (qFromBigEndian<quint32>(bytes.constData() + o) != 1)
                EXPECT_EQ(ahora.mid(o, 16) + ahora.mid(o + 24, tp), bytes.mid(o, 16) + bytes.mid(o + 24, tp)) << o;
        sqlite3* db = ReparaFilasPrueba::Abre(copia);
        EXPECT_EQ(ReparaFilasPrueba::Textos(db, QStringLiteral("pragma user_version;")),
                  QStringList{QStringLiteral("4242")});
        sqlite3_close(db);
        // Each row the log held, as the original pair reads.
        const QString otra = dir.filePath(QStringLiteral("Original.mdb"));
        for (const char* resto : {"", "-wal"})
            ASSERT_TRUE(QFile::copy(ruta + QLatin1String(resto), otra + QLatin1String(resto)));
        EXPECT_EQ(ReparaFilasPrueba::LeeContenido(copia), ReparaFilasPrueba::LeeContenido(otra));
    }
}
} // namespace
