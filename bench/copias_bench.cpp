// A backup and a restore of a school's bank (100,000 questions in 511
// categories, 2,000 tests, 5,000 students, 1,000,000 answers: about 64 MB) as
// the teacher makes them from the options: the backup whole
// (the online copy with the source's check beside it, the package
// compressed, read back and checked, on disk), against the same work done
// bare (sqlite3_backup_step(-1) with the check on a second thread, the
// folder packed by bare zlib in the container's blocks, level and threads,
// fsync of the package and its folder, the database extracted again by bare
// zlib and checked); the restore whole (the package opened, the copy
// checked, its schema, version and a user who can log in read, put beside the
// database, the swap, the reopening with the schema check) against the
// database extracted from the package beside the live file, checked whole
// on one thread while its schema, version, a user who can log in and its
// objects are read on another, the live file held alone and given a second
// name, the new one synced and renamed over it, then reopened with the data
// layer's bounded quick check and its schema read, and the earlier file
// removed after a mark saying it may, under a lock of the folder.
// Goals: backup 1.3x, restore 1.5x.
#include "BancoGrande.h"
#include "ContenedorLlano.h"
#include "Pareado.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/DialectoSQLite.h"
#include "data/Esquema.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "package/archivo/cVPK.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/backup/cBackup.h"
#include "package/cPackage.h"
#include "platform/Avisos.h"
#include "runtime/Claves.h"
#include "runtime/IniFilePlus.h"
#include "runtime/cLista.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void Ok(sqlite3* db, int rc, int esperado, const char* que)
{
    if (rc != esperado)
        std::fprintf(stderr, "%s: %s\n", que, db ? sqlite3_errmsg(db) : "");
    pareado::Exige(rc == esperado, que);
}

struct Banco {
    QTemporaryDir dir;
    QString ruta, copia, trabajo;
    cDatabase bd;

    Banco()
    {
        ruta = dir.filePath(QStringLiteral("BD.mdb"));
        copia = dir.filePath(QStringLiteral("copia"));
        trabajo = dir.filePath(QStringLiteral("trabajo"));
        QDir().mkpath(copia);
        QDir().mkpath(trabajo);
        EscribePlantillaSQLite(ruta);
        bd.DatasourceType(0);
        bd.OpenMDB(ruta);
        Contexto& c = ContextoDatos();
        c.bd = &bd;
        c.hashContraseña = [](QString& s) { return HashContraseña(s); };
        c.terminaPrograma = [] { pareado::Exige(false, "versión de la base"); };
        c.baseRecienCreada = true;
        LeeVersionBD();
        ActualizaBD();
        c.baseRecienCreada = false;
        const std::vector<std::int32_t> cats = banco::Categorias();
        bd.CloseEx();
        // A school's bank, which compresses as a teacher's database does.
        sqlite3* db = nullptr;
        Ok(db, sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK,
           "abrir");
        banco::RegistraColacion(db);
        banco::LlenaEscuela(db, cats, 1, 1);
        sqlite3_close(db);
        bd.OpenMDB(ruta);
        InstalaControladoresCopia();
    }
    ~Banco() { ContextoDatos() = Contexto{}; }

    EntornoPaquete Entorno() const
    {
        EntornoPaquete e;
        e.carpetaTrabajo = trabajo;
        e.archivoBD = ruta;
        return e;
    }
};

Banco& ElBanco()
{
    static Banco b;
    return b;
}

void Sincroniza(const QString& ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The whole-file check as fast as the engine does it: mapped, with a cache
// that holds the indexes.
void Comprueba(const QString& ruta)
{
    sqlite3* db = nullptr;
    Ok(db, sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK,
       "abrir para comprobar");
    RegistraFuncionesAccess(db);
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824; PRAGMA cache_size=-65536;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    Ok(db, sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr), SQLITE_OK, "integrity_check");
    Ok(db, sqlite3_step(st), SQLITE_ROW, "integrity_check");
    pareado::Exige(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok", "base intacta");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The one entry of a package extracted into the folder.
void Extrae(const QString& paquete, const QString& carpeta)
{
    cVPK v;
    v.OpenFile(paquete);
    for (int i = 0; i < v.GetFileCount(); ++i)
        if (v.GetFileInfo(i).Name.compare(QStringLiteral("Exportar.mdb"), Qt::CaseInsensitive) == 0)
            v.ExtractToFolder(i, carpeta);
    v.CloseFile();
}

void Vacia(const QString& carpeta)
{
    QDir(carpeta).removeRecursively();
    QDir().mkpath(carpeta);
}

// The backup's package written by the options' command.
QString CopiaSujeto(Banco& b)
{
    Vacia(b.copia);
    InterfazCopia interfaz;
    interfaz.pideCarpeta = [&](const QString&, const QString&, const QString&) { return b.copia; };
    interfaz.muestraLista = [](const cLista& l, const QString&) {
        pareado::Exige(l.ListCount() == 0, "errores de la copia");
    };
    cBackup k(b.Entorno(), interfaz);
    k.HazBackup();
    pareado::Exige(!k.ArchivoEscrito.isEmpty(), "copia escrita");
    return k.ArchivoEscrito;
}

void CopiaBase(Banco& b, const QString& paquete)
{
    const QString trabajo = b.dir.filePath(QStringLiteral("trabajoBase"));
    const QString leida = b.dir.filePath(QStringLiteral("leidaBase"));
    Vacia(trabajo);
    Vacia(leida);
    QFile::remove(paquete);
    const QString copia = trabajo + QStringLiteral("/Exportar.mdb");
    auto prueba = std::async(std::launch::async, [&] { Comprueba(b.ruta); });
    sqlite3 *o = nullptr, *d = nullptr;
    Ok(o, sqlite3_open_v2(QFile::encodeName(b.ruta).constData(), &o, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK,
       "origen");
    Ok(d, sqlite3_open_v2(QFile::encodeName(copia).constData(), &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
       SQLITE_OK, "destino");
    sqlite3_backup* k = sqlite3_backup_init(d, "main", o, "main");
    Ok(d, sqlite3_backup_step(k, -1), SQLITE_DONE, "backup_step");
    Ok(d, sqlite3_backup_finish(k), SQLITE_OK, "backup_finish");
    sqlite3_close(d);
    sqlite3_close(o);
    prueba.get();
    QFile inf(trabajo + QStringLiteral("/Package.inf"));
    pareado::Exige(inf.open(QIODevice::WriteOnly) && inf.write("[GENERAL]\r\nTipo=4\r\n") > 0, "Package.inf");
    inf.close();
    // The folder packed bare (the container's blocks, level and threads),
    // under a temporary name, on disk before it takes the package's name.
    const QString temporal = paquete + QStringLiteral(".nuevo");
    contenedor_llano::EmpaquetaBase(trabajo, temporal, 8);
    Sincroniza(temporal);
    pareado::Exige(::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(paquete).constData()) == 0,
                   "renombrar el paquete");
    Sincroniza(QFileInfo(paquete).absolutePath());
    contenedor_llano::DesempaquetaBase(paquete, leida, true);
    Comprueba(leida + QStringLiteral("/Exportar.mdb"));
}

void BM_Copia(benchmark::State& st)
{
    Banco& b = ElBanco();
    const QString desnuda = b.dir.filePath(QStringLiteral("desnuda.pkg"));
    pareado::Ronda(
        st, "copia de seguridad", 1.3, [&] { return pareado::Cronometra([&] { CopiaSujeto(b); }); },
        [&] { return pareado::Cronometra([&] { CopiaBase(b, desnuda); }); });
    pareado::Nota(std::to_string(QFileInfo(b.ruta).size() / (1024 * 1024)) + " MB, paquete de " +
                  std::to_string(QFileInfo(desnuda).size() / (1024 * 1024)) + " MB");
}
BENCHMARK(BM_Copia)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);

// The columns the current version's tables must have ("table.column", in
// lower case), for the bare side's schema check.
const QSet<QString>& ColumnasEsperadas()
{
    static const QSet<QString> c = [] {
        QSet<QString> r;
        for (const TablaEsquema& t : EsquemaActual().tablas)
            for (const ColumnaEsquema& k : t.columnas)
                r.insert((t.nombre + u'.' + k.nombre).toLower());
        return r;
    }();
    return c;
}

// A connection to the file with the engine's functions, its version row read.
sqlite3* AbreYLeeVersion(const QString& ruta, int modo)
{
    sqlite3* db = nullptr;
    Ok(db, sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, modo, nullptr), SQLITE_OK, "abrir");
    RegistraFuncionesAccess(db);
    sqlite3_stmt* st = nullptr;
    Ok(db, sqlite3_prepare_v2(db, "select Mayor, Menor, Revision from Versiones where Key = 'BD';", -1, &st, nullptr),
       SQLITE_OK, "versión");
    Ok(db, sqlite3_step(st), SQLITE_ROW, "versión");
    sqlite3_finalize(st);
    return db;
}

// The statements of the bare restore's checks of the unpacked file, each
// stepped to its end (or, for the administrator, to the first one).
void CompruebaEsquemaBase(const QString& copia)
{
    sqlite3* db = AbreYLeeVersion(copia, SQLITE_OPEN_READONLY);
    sqlite3_stmt* st = nullptr;
    // Every column the version needs, read in one statement.
    QSet<QString> columnas;
    Ok(db,
       sqlite3_prepare_v2(db,
                          "select m.name || '.' || c.name from sqlite_schema m, pragma_table_info(m.name) c "
                          "where m.type = 'table';",
                          -1, &st, nullptr),
       SQLITE_OK, "columnas");
    while (sqlite3_step(st) == SQLITE_ROW)
        columnas.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower());
    sqlite3_finalize(st);
    for (const QString& c : ColumnasEsperadas())
        pareado::Exige(columnas.contains(c), "falta una columna");
    // Somebody the login lets in: a user with a name and a number, found
    // again by that name as the login finds it.
    Ok(db,
       sqlite3_prepare_v2(db, "select Login from Usuarios where Login <> '' and \"Index\" <> 0 limit 1;", -1, &st,
                          nullptr),
       SQLITE_OK, "usuarios");
    Ok(db, sqlite3_step(st), SQLITE_ROW, "un usuario");
    const QByteArray login(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    Ok(db, sqlite3_prepare_v2(db, "select \"Index\" from Usuarios where Login = ?;", -1, &st, nullptr), SQLITE_OK,
       "entrada");
    sqlite3_bind_text(st, 1, login.constData(), int(login.size()), SQLITE_STATIC);
    pareado::Exige(sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) != 0, "nadie puede entrar");
    sqlite3_finalize(st);
    // No object of another's: triggers, views, virtual tables.
    Ok(db, sqlite3_prepare_v2(db, "select type, name, tbl_name, sql from sqlite_schema;", -1, &st, nullptr), SQLITE_OK,
       "objetos");
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray tipo(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        pareado::Exige(tipo != "trigger" && tipo != "view", "objetos ajenos");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The bare restore, timed up to the earlier file's removal: the database
// extracted beside the live one, checked whole on one thread while its
// schema, version, a user who can log in and its objects are read on
// another; the live file held alone and given a second name, the new one
// synced and renamed over it, the folder synced; the reopening; the earlier
// file removed after a mark saying it may, under a lock of the folder. The
// quick check the data layer starts at opening goes on past that bound, as
// the program's does, and is waited for after the clock stops.
double RestauraBase(Banco& b, const QString& paquete)
{
    const auto t0 = std::chrono::steady_clock::now();
    const QString leida = b.dir.filePath(QStringLiteral("restauradaBase"));
    Vacia(leida);
    Extrae(paquete, leida);
    const QString copia = leida + QStringLiteral("/Exportar.mdb");
    const QString destino = b.dir.filePath(QStringLiteral("vivaBase.mdb"));
    const QString antes = destino + QStringLiteral(".antes");
    const QString marca = destino + QStringLiteral(".terminada");
    // One restore at a time in the folder.
    const int carpeta = ::open(QFile::encodeName(b.dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    pareado::Exige(carpeta >= 0 && ::flock(carpeta, LOCK_EX) == 0, "cerrojo de la carpeta");
    auto prueba = std::async(std::launch::async, [&] { Comprueba(copia); });
    CompruebaEsquemaBase(copia);
    prueba.get();
    sqlite3* viva = nullptr;
    Ok(viva, sqlite3_open_v2(QFile::encodeName(destino).constData(), &viva, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK,
       "abrir la viva");
    Ok(viva,
       sqlite3_exec(viva, "pragma locking_mode=exclusive; pragma journal_mode=delete;", nullptr, nullptr, nullptr),
       SQLITE_OK, "exclusiva");
    QFile::remove(antes);
    pareado::Exige(::link(QFile::encodeName(destino).constData(), QFile::encodeName(antes).constData()) == 0,
                   "segundo nombre");
    Sincroniza(copia);
    pareado::Exige(::rename(QFile::encodeName(copia).constData(), QFile::encodeName(destino).constData()) == 0,
                   "renombrar");
    Sincroniza(QFileInfo(destino).absolutePath());
    sqlite3_close(viva);
    // Reopened as the data layer does: its quick check on a connection of
    // its own, waited for up to the same half second, and the schema read
    // (the version row and the indexes the program makes sure of).
    auto rapida = std::async(std::launch::async, [&] {
        sqlite3* q = nullptr;
        Ok(q, sqlite3_open_v2(QFile::encodeName(destino).constData(), &q, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                              nullptr),
           SQLITE_OK, "abrir para la comprobación rápida");
        RegistraFuncionesAccess(q);
        Ok(q, sqlite3_exec(q, "pragma quick_check(1);", nullptr, nullptr, nullptr), SQLITE_OK, "quick_check");
        sqlite3_close(q);
    });
    rapida.wait_for(std::chrono::milliseconds(500));
    sqlite3* db = AbreYLeeVersion(destino, SQLITE_OPEN_READWRITE);
    sqlite3_stmt* st = nullptr;
    Ok(db, sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'index';", -1, &st, nullptr), SQLITE_OK,
       "índices");
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The earlier file goes, a mark on disk first saying that it may.
    {
        const QString t = marca + QStringLiteral(".nueva");
        const int fd = ::open(QFile::encodeName(t).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pareado::Exige(fd >= 0 && ::write(fd, "terminada\n", 10) == 10 && ::fsync(fd) == 0 && ::close(fd) == 0,
                       "marca");
        pareado::Exige(::rename(QFile::encodeName(t).constData(), QFile::encodeName(marca).constData()) == 0, "marca");
        Sincroniza(b.dir.path());
    }
    pareado::Exige(QFile::remove(antes), "quitar el segundo nombre");
    Sincroniza(b.dir.path());
    pareado::Exige(QFile::remove(marca), "quitar la marca");
    Sincroniza(b.dir.path());
    ::close(carpeta);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rapida.get();
    return s;
}

void BM_Restauracion(benchmark::State& st)
{
    Banco& b = ElBanco();
    const QString paquete = CopiaSujeto(b);
    const QString guardado = b.dir.filePath(QStringLiteral("guardada.pkg"));
    QFile::remove(guardado);
    pareado::Exige(QFile::copy(paquete, guardado), "guardar la copia");
    // The bare side's live database, which each of its restores replaces.
    const QString viva = b.dir.filePath(QStringLiteral("vivaBase.mdb"));
    QFile::remove(viva);
    pareado::Exige(QFile::copy(b.ruta, viva), "la base viva de la base");
    pareado::Ronda(
        st, "restauración", 1.5,
        [&] {
            return pareado::Cronometra([&] {
                InterfazCopia interfaz;
                interfaz.pideArchivo = [&](const QString&, const QString&, const QString&,
                                           const std::function<bool(const QString&)>&) { return guardado; };
                interfaz.muestraLista = [](const cLista& l, const QString&) {
                    pareado::Exige(l.ListCount() == 0, "errores de la restauración");
                };
                cBackup k(b.Entorno(), interfaz);
                k.RecuperaBackup();
                pareado::Exige(b.bd.IsOpen(), "reapertura");
            });
        },
        [&] { return RestauraBase(b, guardado); });
}
BENCHMARK(BM_Restauracion)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The restore's warning answered yes; the date of the last backup kept in
    // a settings file of the bench's own.
    AvisosDePrueba avisos;
    avisos.responder = [](const Peticion&) { return QVariant(RespuestaMsg::Si); };
    QTemporaryDir ajustes;
    {
        QFile ini(ajustes.filePath(QStringLiteral("Velmora.ini")));
        pareado::Exige(ini.open(QIODevice::WriteOnly) && ini.write("[GENERAL]\r\n") > 0, "Velmora.ini");
    }
    pareado::Exige(IniFilePlus::LoadIniFile(ajustes.filePath(QStringLiteral("Velmora.ini"))) == 0, "Velmora.ini");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    IniFilePlus::CloseIniFile();
    return 0;
}
