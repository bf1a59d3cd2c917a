// A backup and a restore of a 500 MB embedded database (VELMORA_BENCH_MB to
// change it) through the backup driver and the restore step, checks
// included, against a bare sqlite3_backup_step(-1) copy and a bare file copy
// of the same file. Goals: backup 1.3x, restore 1.5x.
#include "Pareado.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/DialectoSQLite.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/cPackage.h"
#include "runtime/Claves.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

void Ok(sqlite3* db, int rc, int esperado, const char* que)
{
    if (rc != esperado)
        std::fprintf(stderr, "%s: %s\n", que, db ? sqlite3_errmsg(db) : "");
    pareado::Exige(rc == esperado, que);
}

qint64 Megas()
{
    const int mb = qEnvironmentVariableIntValue("VELMORA_BENCH_MB");
    return mb > 0 ? mb : 500;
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
        bd.CloseEx();
        // The bulk: rows of 4,000 random bytes up to the size asked for.
        sqlite3* db = nullptr;
        Ok(db, sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK,
           "abrir");
        const QByteArray sql = "create table Relleno (id integer primary key, b blob);"
                               "insert into Relleno (b) with recursive n(i) as (select 1 union all select i + 1 "
                               "from n where i < "
                               + QByteArray::number(Megas() * 1024 * 1024 / 4096) + ") select randomblob(4000) from n;";
        Ok(db, sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK, "relleno");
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

void BM_Copia(benchmark::State& st)
{
    Banco& b = ElBanco();
    const QString desnuda = b.dir.filePath(QStringLiteral("desnuda.mdb"));
    pareado::Ronda(
        st, "copia de seguridad", 1.3,
        [&] {
            QDir(b.copia).removeRecursively();
            QDir().mkpath(b.copia);
            return pareado::Cronometra([&] {
                cPackage p(b.Entorno());
                p.Nuevo(TipoPaq::Copia, 2.0, QStringLiteral("Backup 2008-08-14"), b.copia);
                p.Exportar();
                pareado::Exige(p.Errores.ListCount() == 0, "copia");
                p.Cerrar();
            });
        },
        [&] {
            QFile::remove(desnuda);
            return pareado::Cronometra([&] {
                sqlite3 *o = nullptr, *d = nullptr;
                Ok(o, sqlite3_open_v2(QFile::encodeName(b.ruta).constData(), &o, SQLITE_OPEN_READONLY, nullptr),
                   SQLITE_OK, "origen");
                Ok(d,
                   sqlite3_open_v2(QFile::encodeName(desnuda).constData(), &d,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                   SQLITE_OK, "destino");
                sqlite3_backup* k = sqlite3_backup_init(d, "main", o, "main");
                Ok(d, sqlite3_backup_step(k, -1), SQLITE_DONE, "backup_step");
                Ok(d, sqlite3_backup_finish(k), SQLITE_OK, "backup_finish");
                sqlite3_close(d);
                sqlite3_close(o);
                Sincroniza(desnuda);
            });
        });
    pareado::Nota(std::to_string(QFileInfo(b.ruta).size() / (1024 * 1024)) + " MB");
}
BENCHMARK(BM_Copia)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);

void BM_Restauracion(benchmark::State& st)
{
    Banco& b = ElBanco();
    if (!QFileInfo::exists(b.copia + QStringLiteral("/Exportar.mdb"))) {
        cPackage p(b.Entorno());
        p.Nuevo(TipoPaq::Copia, 2.0, QStringLiteral("Backup 2008-08-14"), b.copia);
        p.Exportar();
        p.Cerrar();
    }
    const QString desnuda = b.dir.filePath(QStringLiteral("desnuda.mdb"));
    pareado::Ronda(
        st, "restauración", 1.5,
        [&] {
            return pareado::Cronometra([&] {
                cPackage p(b.Entorno());
                p.Abrir(b.copia);
                p.Importar();
                pareado::Exige(p.Errores.ListCount() == 0, "restauración");
                p.Cerrar();
                pareado::Exige(b.bd.IsOpen(), "reapertura");
            });
        },
        [&] {
            QFile::remove(desnuda);
            return pareado::Cronometra([&] {
                pareado::Exige(QFile::copy(b.copia + QStringLiteral("/Exportar.mdb"), desnuda), "copia del archivo");
                Sincroniza(desnuda);
            });
        });
}
BENCHMARK(BM_Restauracion)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    return 0;
}
