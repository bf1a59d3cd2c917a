#include "maintenance/ArchivoBD.h"

#include "data/DialectoSQLite.h"
#include "data/MotivoSQLite.h"
#include "platform/Reloj.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/FileFunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace ArchivoBD {
namespace {

struct Conexion {
    sqlite3* db = nullptr;
    ~Conexion()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    bool Abre(const QString& ruta, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, flags, nullptr) != SQLITE_OK)
            return false;
        sqlite3_extended_result_codes(db, 1);
        RegistraFuncionesAccess(db);
        return true;
    }
    int Ejecuta(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    int Ejecuta(const QString& sql) { return Ejecuta(sql.toUtf8().constData()); }
    QString Error() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(); }
};

// The first column of each row, as text.
bool Columna(sqlite3* db, const QString& sql, QStringList& filas)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        filas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

QString Integridad(sqlite3* db)
{
    QStringList filas;
    if (!Columna(db, QStringLiteral("pragma integrity_check;"), filas))
        return QString::fromUtf8(sqlite3_errmsg(db));
    return filas.join(QStringLiteral("\n"));
}

// A new empty file in the folder of ruta, for a result to be renamed over it.
QString Temporal(const QString& ruta)
{
    QTemporaryFile t(UneRuta(CarpetaPadre(ruta), QStringLiteral(".~") + QFileInfo(ruta).fileName() +
                                                      QStringLiteral(".XXXXXX")));
    t.setAutoRemove(false);
    if (!t.open())
        return {};
    return t.fileName();
}

// The new file takes the old one's mode and owner: a database shared by a
// group stays shared, one kept private stays private.
bool Reemplaza(const QString& temporal, const QString& destino, QString& motivo)
{
    return ReemplazaArchivo(temporal, destino, &motivo);
}

// An idle connection in write-ahead mode holds no lock on the database file,
// only a shared lock on one byte of its "-shm" file while it stays open. An
// open-file-description lock sees it even when it belongs to this process.
bool ConexionesEnMemoriaCompartida(const QString& ruta)
{
    const int fd = ::open(QFile::encodeName(ruta + QStringLiteral("-shm")).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 128; // the engine's "dead man switch" byte
    l.l_len = 1;
    const bool usada = ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return usada;
}

// Holds the database alone: no other connection may have it open (leaving
// write-ahead mode is refused while one does), and none may open it until
// this one closes.
Resultado AbreExclusiva(Conexion& c, const QString& ruta, QString& motivo)
{
    if (!QFileInfo(ruta).isFile())
        return Resultado::NoExiste;
    if (ConexionesEnMemoriaCompartida(ruta))
        return Resultado::EnUso;
    if (!c.Abre(ruta, SQLITE_OPEN_READWRITE)) {
        motivo = c.Error();
        return Resultado::Fallo;
    }
    sqlite3_busy_timeout(c.db, 0);
    c.Ejecuta("pragma locking_mode=exclusive;");
    const int rc = c.Ejecuta("pragma journal_mode=delete;");
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return Resultado::EnUso;
    const int rc2 = c.Ejecuta("begin exclusive; commit;");
    if ((rc2 & 0xff) == SQLITE_BUSY || (rc2 & 0xff) == SQLITE_LOCKED)
        return Resultado::EnUso;
    return Resultado::Correcto;
}

QString NombreCopia(const QString& ruta)
{
    const QString base = ruta + QStringLiteral(".copia-") + Reloj::Ahora().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString r = base;
    for (int n = 2; QFileInfo::exists(r); ++n)
        r = base + QStringLiteral("-%1").arg(n);
    return r;
}

// A copy of the held database beside it, byte for byte: the file is out of
// write-ahead mode and nobody else may write it.
bool Copia(const QString& ruta, QString& copia, QString& motivo)
{
    const QString temporal = Temporal(ruta);
    if (temporal.isEmpty() || !QFile::remove(temporal) || !QFile::copy(ruta, temporal)) {
        QFile::remove(temporal);
        motivo = QStringLiteral("No se pudo hacer una copia de la base de datos en su carpeta.");
        return false;
    }
    copia = NombreCopia(ruta);
    if (!Reemplaza(temporal, copia, motivo)) {
        QFile::remove(temporal);
        return false;
    }
    return true;
}

QString Citado(const QString& nombre)
{
    return u'"' + QString(nombre).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Rows of one table that the engine can still read: all at once when it can,
// else forwards and backwards by row number up to the damage.
long long CopiaFilas(Conexion& c, const QString& tabla)
{
    const QString t = Citado(tabla);
    if (c.Ejecuta(QStringLiteral("insert into nuevo.%1 select * from main.%1;").arg(t)) == SQLITE_OK)
        return sqlite3_changes64(c.db);
    c.Ejecuta(QStringLiteral("delete from nuevo.%1;").arg(t));
    long long filas = 0;
    auto recorre = [&](const QString& orden) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c.db, QStringLiteral("select rowid from main.%1 order by rowid %2;").arg(t, orden)
                                         .toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return;
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(c.db, QStringLiteral("insert or ignore into nuevo.%1 select * from main.%1 where rowid = ?;")
                                     .arg(t).toUtf8().constData(), -1, &ins, nullptr);
        while (ins && sqlite3_step(st) == SQLITE_ROW) {
            sqlite3_bind_int64(ins, 1, sqlite3_column_int64(st, 0));
            if (sqlite3_step(ins) == SQLITE_DONE)
                filas += sqlite3_changes64(c.db);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_finalize(st);
    };
    recorre(QStringLiteral("asc"));
    recorre(QStringLiteral("desc"));
    return filas;
}

bool Recupera(Conexion& c, const QString& destino, long long& filas, QString& motivo)
{
    struct Objeto {
        QString tipo, nombre, sql;
    };
    QList<Objeto> objetos;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c.db, "select type, name, sql from sqlite_master where sql is not null;", -1, &st,
                               nullptr) != SQLITE_OK) {
            motivo = c.Error();
            return false;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            objetos.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)))});
        sqlite3_finalize(st);
    }
    if (objetos.isEmpty()) {
        motivo = QStringLiteral("No se puede leer la lista de tablas de la base de datos.");
        return false;
    }
    sqlite3_stmt* at = nullptr;
    sqlite3_prepare_v2(c.db, "attach database ? as nuevo;", -1, &at, nullptr);
    const QByteArray d = QFile::encodeName(destino);
    sqlite3_bind_text(at, 1, d.constData(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(at);
    sqlite3_finalize(at);
    if (rc != SQLITE_DONE) {
        motivo = c.Error();
        return false;
    }
    // A damaged page read inside a transaction would spoil its commit: the
    // new file is written without one, unsynced, and flushed once whole.
    c.Ejecuta("pragma nuevo.journal_mode=off; pragma nuevo.synchronous=off;");
    // The tables first, their rows, then what is built on them.
    for (const Objeto& o : objetos)
        if (o.tipo == QLatin1String("table") && !o.nombre.startsWith(QLatin1String("sqlite_"))) {
            QString sql = o.sql;
            const qsizetype p = sql.indexOf(QLatin1String("TABLE"), 0, Qt::CaseInsensitive);
            sql.insert(p + 5, QStringLiteral(" nuevo."));
            if (c.Ejecuta(sql) != SQLITE_OK) {
                motivo = c.Error();
                c.Ejecuta("detach database nuevo;");
                return false;
            }
        }
    for (const Objeto& o : objetos)
        if (o.tipo == QLatin1String("table") && !o.nombre.startsWith(QLatin1String("sqlite_")))
            filas += CopiaFilas(c, o.nombre);
    c.Ejecuta("insert or replace into nuevo.sqlite_sequence select * from main.sqlite_sequence;");
    for (const Objeto& o : objetos)
        if (o.tipo != QLatin1String("table")) {
            QString sql = o.sql;
            const qsizetype p = sql.indexOf(o.tipo == QLatin1String("index") ? QStringLiteral("INDEX")
                                                                              : o.tipo.toUpper(),
                                            0, Qt::CaseInsensitive);
            if (p < 0)
                continue;
            sql.insert(p + o.tipo.size(), QStringLiteral(" nuevo."));
            c.Ejecuta(sql); // an index that the recovered rows break is left out
        }
    c.Ejecuta("detach database nuevo;");
    return true;
}
} // namespace

void BorraTemporalesAbandonados(const QString& ruta)
{
    const QFileInfo bd(ruta);
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // A repair or compaction holds the engine's exclusive lock, a write lock
    // on the range where readers take their shared locks, for all its run.
    struct flock l {};
    l.l_type = F_RDLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0x40000002; // the engine's shared byte range
    l.l_len = 510;
    const bool retenida = ::fcntl(fd, F_OFD_GETLK, &l) != 0 || l.l_type != F_UNLCK;
    ::close(fd);
    if (retenida)
        return;
    const QString patron = QStringLiteral(".~") + bd.fileName() + QStringLiteral(".??????");
    const QDir carpeta = bd.absoluteDir();
    for (const QString& nombre : carpeta.entryList({patron}, QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        QFile::remove(carpeta.filePath(nombre));
}

QString CompruebaIntegridad(const QString& ruta)
{
    Conexion c;
    if (!c.Abre(ruta, SQLITE_OPEN_READONLY))
        return c.Error();
    return Integridad(c.db);
}

Informe Repara(const QString& ruta)
{
    Informe inf;
    Conexion c;
    inf.resultado = AbreExclusiva(c, ruta, inf.motivo);
    if (inf.resultado != Resultado::Correcto)
        return inf;
    if (!Copia(ruta, inf.copia, inf.motivo)) {
        inf.resultado = Resultado::Fallo;
        return inf;
    }
    const QString integridad = Integridad(c.db);
    if (integridad == QLatin1String("ok")) {
        c.Ejecuta("reindex;");
        return inf;
    }
    const QString temporal = Temporal(ruta);
    if (temporal.isEmpty()) {
        inf.resultado = Resultado::Fallo;
        inf.motivo = QStringLiteral("No se puede escribir en la carpeta de la base de datos.");
        return inf;
    }
    if (!Recupera(c, temporal, inf.filasRecuperadas, inf.motivo)) {
        QFile::remove(temporal);
        inf.resultado = Resultado::Fallo;
        return inf;
    }
    const QString comprobacion = CompruebaIntegridad(temporal);
    if (comprobacion != QLatin1String("ok")) {
        QFile::remove(temporal);
        inf.resultado = Resultado::Fallo;
        inf.motivo = comprobacion;
        return inf;
    }
    // Still held: nobody opens the old file between the check and the swap.
    if (!Reemplaza(temporal, ruta, inf.motivo)) {
        QFile::remove(temporal);
        inf.resultado = Resultado::Fallo;
        return inf;
    }
    inf.resultado = Resultado::Reparado;
    return inf;
}

Informe Compacta(const QString& ruta)
{
    Informe inf;
    Conexion c;
    inf.resultado = AbreExclusiva(c, ruta, inf.motivo);
    if (inf.resultado != Resultado::Correcto)
        return inf;
    const QString temporal = Temporal(ruta);
    if (temporal.isEmpty()) {
        inf.resultado = Resultado::Fallo;
        inf.motivo = QStringLiteral("No se puede escribir en la carpeta de la base de datos.");
        return inf;
    }
    // VACUUM INTO wants a name that does not exist yet.
    QFile::remove(temporal);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c.db, "vacuum into ?;", -1, &st, nullptr);
    const QByteArray t = QFile::encodeName(temporal);
    sqlite3_bind_text(st, 1, t.constData(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        inf.motivo = MotivoSQLite(c.db, rc, temporal);
        QFile::remove(temporal);
        inf.resultado = Resultado::Fallo;
        return inf;
    }
    if (!Reemplaza(temporal, ruta, inf.motivo)) {
        QFile::remove(temporal);
        inf.resultado = Resultado::Fallo;
    }
    return inf;
}
} // namespace ArchivoBD
