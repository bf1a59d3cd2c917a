#pragma once
// What a repair must keep and must not invent, read from the real database
// before and after it: every row of every table by key (a table without row
// numbers by its INTEGER key), as stored (the key that aliases the row
// number reads as NULL, as on the page), the rows the
// engine could still read from the damaged file, and the rows kept apart.
#include "data/BaseDanadaPrueba.h"
#include "maintenance/ArchivoBD.h"
#include "maintenance/PaginasBD.h"
#include "testsupport/ProcesoHijo.h"

#include <QDir>
#include <QMultiHash>
#include <QSettings>

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QtEndian>

namespace ReparaFilasPrueba {

inline const QString kApartadas = QStringLiteral("FilasSinTabla");

// One table's rows: key → values as quoted literals.
using Filas = QMap<qint64, QStringList>;
using Contenido = QMap<QString, Filas>;

inline sqlite3* Abre(const QString& ruta)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    RegistraFuncionesAccess(db);
    return db;
}

// Each table's counter of keys.
inline QMap<QString, qint64> Contadores(const QString& ruta)
{
    QMap<QString, qint64> r;
    sqlite3* db = Abre(ruta);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select name, seq from sqlite_sequence;", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        r.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                 sqlite3_column_int64(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

inline QStringList Textos(sqlite3* db, const QString& sql)
{
    QStringList r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return r;
}

inline QStringList Tablas(sqlite3* db)
{
    return Textos(db, QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite%' "
                                     "and name <> '%1' order by name;").arg(kApartadas));
}

// The select list of a table's columns as stored: quote() of each, NULL for
// the key that aliases the row number (the one key column, of type INTEGER,
// with no index of its own behind it).
inline QString Columnas(sqlite3* db, const QString& tabla)
{
    QStringList cols;
    int alias = -1, claves = 0;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, QStringLiteral("pragma table_info(\"%1\");").arg(tabla).toUtf8().constData(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const QString tipo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        const QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        if (sqlite3_column_int(st, 5) > 0) {
            ++claves;
            if (tipo.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                alias = int(cols.size());
        }
        cols << QStringLiteral("quote(\"%1\")").arg(nombre);
    }
    sqlite3_finalize(st);
    if (alias >= 0 && claves == 1
        && Textos(db, QStringLiteral("select 1 from pragma_index_list('%1') where origin = 'pk';").arg(tabla))
               .isEmpty())
        cols[alias] = QStringLiteral("'NULL'");
    return cols.join(QStringLiteral(" || char(31) || "));
}

// What a table's rows are counted by: the row number, or, in a table
// without row numbers keyed by one INTEGER column, that column.
inline QString Clave(sqlite3* db, const QString& tabla)
{
    const QStringList sin = Textos(db, QStringLiteral("select name from pragma_table_list where schema = 'main' and wr = 1 "
                                                      "and name = '%1';").arg(tabla));
    if (sin.isEmpty())
        return QStringLiteral("rowid");
    const QStringList clave = Textos(db, QStringLiteral("select name from pragma_table_info('%1') where pk > 0 and "
                                                        "upper(type) = 'INTEGER' and (select count(*) from "
                                                        "pragma_table_info('%1') where pk > 0) = 1;").arg(tabla));
    return clave.isEmpty() ? QStringLiteral("rowid") : QStringLiteral("\"%1\"").arg(clave.front());
}

inline void LeeFilas(sqlite3_stmt* st, Filas& r)
{
    while (st && sqlite3_step(st) == SQLITE_ROW)
        r.insert(sqlite3_column_int64(st, 0),
                 QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).split(QChar(31)));
}

// Every row of a sound file.
inline Contenido LeeContenido(const QString& ruta)
{
    Contenido c;
    sqlite3* db = Abre(ruta);
    for (const QString& t : Tablas(db)) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("select %3, %1 from \"%2\";").arg(Columnas(db, t), t, Clave(db, t)).toUtf8().constData(),
                           -1, &st, nullptr);
        LeeFilas(st, c[t]);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return c;
}

// The rows of antes that statements can still read from a damaged file, as
// they were: one key at a time, or by reading the whole table as far as the
// damage lets it (which follows the tree where a search by key may not).
inline Contenido ContenidoLegible(const QString& ruta, const Contenido& antes)
{
    Contenido c;
    sqlite3* db = Abre(ruta);
    // As far as statements can read: a file cut short still reads this way.
    sqlite3_exec(db, "pragma writable_schema=1;", nullptr, nullptr, nullptr);
    for (auto t = antes.cbegin(); t != antes.cend(); ++t) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               QStringLiteral("select %3, %1 from \"%2\";")
                                   .arg(Columnas(db, t.key()), t.key(), Clave(db, t.key()))
                                   .toUtf8()
                                   .constData(),
                               -1, &st, nullptr)
            == SQLITE_OK) {
            Filas todas;
            LeeFilas(st, todas);
            for (auto f = todas.cbegin(); f != todas.cend(); ++f)
                if (t->value(f.key()) == f.value())
                    c[t.key()].insert(f.key(), f.value());
        }
        sqlite3_finalize(st);
        st = nullptr;
        if (sqlite3_prepare_v2(db, QStringLiteral("select %3, %1 from \"%2\" where %3 = ?;")
                                       .arg(Columnas(db, t.key()), t.key(), Clave(db, t.key())).toUtf8().constData(), -1, &st, nullptr)
            != SQLITE_OK)
            continue;
        for (auto f = t->cbegin(); f != t->cend(); ++f) {
            sqlite3_bind_int64(st, 1, f.key());
            Filas una;
            LeeFilas(st, una);
            if (una.value(f.key()) == f.value())
                c[t.key()].insert(f.key(), f.value());
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return c;
}

struct Apartada {
    QStringList tablas;
    qint64 fila = 0;
    QStringList valores;
    bool sinFila = false; // a row of a table without row numbers: none kept
};

// The rows a repair kept apart.
inline QList<Apartada> Apartadas(const QString& ruta)
{
    QList<Apartada> r;
    sqlite3* db = Abre(ruta);
    if (Textos(db, QStringLiteral("select name from sqlite_master where name = '%1';").arg(kApartadas)).isEmpty()) {
        sqlite3_close(db);
        return r;
    }
    QStringList campos;
    for (const QString& c : Textos(db, QStringLiteral("select name from pragma_table_info('%1');").arg(kApartadas)))
        if (c.startsWith(QLatin1String("Campo")))
            campos << QStringLiteral("quote(\"%1\")").arg(c);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, QStringLiteral("select Tablas, Fila, %1 from \"%2\";")
                               .arg(campos.join(QStringLiteral(" || char(31) || ")), kApartadas).toUtf8().constData(),
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        r.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).split(QStringLiteral(", ")),
                  sqlite3_column_int64(st, 1),
                  QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))).split(QChar(31)),
                  sqlite3_column_type(st, 1) == SQLITE_NULL});
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

// Values stored with fewer columns than the table has read as NULL there.
inline bool MismosValores(QStringList a, QStringList b)
{
    while (!a.isEmpty() && a.last() == QLatin1String("NULL"))
        a.removeLast();
    while (!b.isEmpty() && b.last() == QLatin1String("NULL"))
        b.removeLast();
    return a == b;
}

// What a repair did with the rows, against the file before the damage.
struct Balance {
    QStringList ajenas;     // rows in a table that are none of its live rows
    QStringList cambiadas;  // live rows of the table whose values differ
    QStringList perdidas;   // rows readable before, neither in their table nor apart
    qint64 enSuTabla = 0;   // rows readable before, back in their table
    qint64 apartadas = 0;   // rows readable before, kept apart
    qint64 apartadasTotal = 0;
};

inline Balance Compara(const Contenido& antes, const Contenido& legibles, const Contenido& despues,
                       const QList<Apartada>& apartadas)
{
    Balance b;
    // A row that differs from its table's is another table's where one of
    // them held it, under that key, as it reads.
    auto deOtra = [&](const QString& tabla, qint64 clave, const QStringList& valores) {
        for (auto o = antes.cbegin(); o != antes.cend(); ++o)
            if (o.key() != tabla && o->contains(clave) && MismosValores(o->value(clave), valores))
                return o.key();
        return QString();
    };
    for (auto t = despues.cbegin(); t != despues.cend(); ++t) {
        const Filas& vivas = antes.value(t.key());
        for (auto f = t->cbegin(); f != t->cend(); ++f) {
            const QString fila = QStringLiteral("%1 %2").arg(t.key()).arg(f.key());
            if (vivas.contains(f.key()) && MismosValores(vivas.value(f.key()), f.value()))
                continue;
            if (const QString otra = deOtra(t.key(), f.key(), f.value()); !otra.isEmpty())
                b.ajenas << fila + QStringLiteral(" (de ") + otra + u')';
            else if (!vivas.contains(f.key()))
                b.ajenas << fila;
            else
                b.cambiadas << fila;
        }
    }
    QSet<QString> aparte;
    // A row kept without a row number is known by its values (its key among
    // them), in a table keyed by a column of its own.
    auto sinNulosAlFinal = [](QStringList v) {
        while (!v.isEmpty() && v.last() == QLatin1String("NULL"))
            v.removeLast();
        return v.join(QChar(31));
    };
    QMultiHash<QString, QString> porValores;
    if (std::any_of(apartadas.cbegin(), apartadas.cend(), [](const Apartada& a) { return a.sinFila; }))
        for (auto t = antes.cbegin(); t != antes.cend(); ++t)
            for (auto f = t->cbegin(); f != t->cend(); ++f)
                porValores.insert(sinNulosAlFinal(*f), QStringLiteral("%1 %2").arg(t.key()).arg(f.key()));
    for (const Apartada& a : apartadas) {
        if (a.sinFila) {
            for (const QString& f : porValores.values(sinNulosAlFinal(a.valores)))
                if (a.tablas.contains(f.section(u' ', 0, 0))
                    || a.tablas.contains(QStringLiteral("(tabla sin descripción)")))
                    aparte.insert(f);
            continue;
        }
        // Kept apart as a row of a table whose description was lost: the
        // row of whichever table held it as it reads.
        const bool sinTabla = a.tablas.contains(QStringLiteral("(tabla sin descripción)"));
        for (auto t = antes.cbegin(); sinTabla && t != antes.cend(); ++t)
            if (t->contains(a.fila) && MismosValores(t->value(a.fila), a.valores))
                aparte.insert(QStringLiteral("%1 %2").arg(t.key()).arg(a.fila));
        for (const QString& t : a.tablas)
            if (antes.value(t).contains(a.fila) && MismosValores(antes.value(t).value(a.fila), a.valores))
                aparte.insert(QStringLiteral("%1 %2").arg(t).arg(a.fila));
    }
    b.apartadasTotal = apartadas.size();
    for (auto t = legibles.cbegin(); t != legibles.cend(); ++t)
        for (auto f = t->cbegin(); f != t->cend(); ++f) {
            const QString fila = QStringLiteral("%1 %2").arg(t.key()).arg(f.key());
            if (despues.value(t.key()).contains(f.key()))
                ++b.enSuTabla;
            else if (aparte.contains(fila))
                ++b.apartadas;
            else
                b.perdidas << fila;
        }
    return b;
}

// The tables that lack more of their live rows (neither in the table nor
// kept apart under its name) than the repair's lines tell lost: "<table>
// <lacking> > <told>". Rows of damaged loose pages told lost with no table
// cover what the tables lack beyond that, all together.
inline QStringList PerdidasSinDecir(const Contenido& antes, const Contenido& despues, const QList<Apartada>& apartadas,
                                    const QStringList& registro)
{
    QMap<QString, QSet<qint64>> aparte;
    for (const Apartada& a : apartadas)
        for (const QString& t : a.tablas)
            aparte[t].insert(a.fila);
    static const QRegularExpression dichas(QStringLiteral("^Tabla (\\S+): se perdi\\S+ hasta (\\d+) fila"));
    static const QRegularExpression sinTabla(
        QStringLiteral("^No se pudo leer (1) fila de una página suelta dañada\\.|^No se pudieron leer hasta (\\d+) filas "
                       "de páginas sueltas dañadas\\."));
    qint64 deNinguna = 0, deMas = 0;
    for (const QString& l : registro)
        if (const auto m = sinTabla.match(l); m.hasMatch())
            deNinguna += (m.captured(1) + m.captured(2)).toLongLong();
    QStringList r;
    for (auto t = antes.cbegin(); t != antes.cend(); ++t) {
        qint64 faltan = 0;
        for (auto f = t->cbegin(); f != t->cend(); ++f)
            faltan += !despues.value(t.key()).contains(f.key()) && !aparte.value(t.key()).contains(f.key());
        qint64 dicho = 0;
        for (const QString& l : registro) {
            if (l == QStringLiteral("Tabla %1: se perdieron filas, y no se puede saber cuántas.").arg(t.key()))
                dicho = faltan;
            if (const auto m = dichas.match(l); m.hasMatch() && m.captured(1) == t.key())
                dicho += m.captured(2).toLongLong();
        }
        if (faltan > dicho) {
            r << QStringLiteral("%1 %2 > %3").arg(t.key()).arg(faltan).arg(dicho);
            deMas += faltan - dicho;
        }
    }
    return deMas <= deNinguna ? QStringList() : r;
}

// Runs sql in write-ahead mode and leaves what it wrote in the log, as a
// program killed before its checkpoint leaves it.
inline void DejaEnElDiario(const QString& ruta, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
    RegistraFuncionesAccess(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const QByteArray todo = "pragma journal_mode=wal; pragma wal_autocheckpoint=0; " + sql;
    ASSERT_EQ(sqlite3_exec(db, todo.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Rows changed and added the way a teacher's day does, left in the log.
inline void CambiosEnElDiario(const QString& ruta)
{
    DejaEnElDiario(ruta, "begin;"
                         "update Preguntas set Preg = Preg || ' (revisada)' where \"Index\" % 7 = 0;"
                         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                         "insert into Preguntas (Cod, Creador, Preg, Resp1, Resp2, NumResp, Correcta, Categ1) "
                         "select 50000 + i, 77, 'Solo en el diario ' || i || ' ' || hex(randomblob(120)), 'Sí', "
                         "'No', 2, 1, 'Álgebra' from n;"
                         "delete from Respuestas where \"Index\" % 11 = 0;"
                         "commit;");
}

// A teacher's view naming the file itself, a trigger in place of an insert
// into it and one that reads it, and a text index of 400 notes: what a
// repair makes only in the new file standing alone.
// How many of the view and triggers the list of tables holds.
inline const char* const kCuentaObjetosEnSuArchivo =
    "select count(*) from sqlite_master where name in ('MisCategorias', 'MiEnVez', 'MiLectora');";
inline void HazObjetosEnSuArchivo(const QString& ruta)
{
    EjecutaEn(ruta, "create view MisCategorias as select Categ1 from main.Categs;"
                    "create trigger MiEnVez instead of insert on MisCategorias begin "
                    "insert into Categs (Categ1) values (new.Categ1); end;"
                    "create trigger MiLectora after update on Cursos begin "
                    "select count(*) from MisCategorias; end;"
                    "create virtual table Apuntes using fts5(texto);"
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 400) "
                    "insert into Apuntes (rowid, texto) select i, 'apunte ' || i || ' ' || "
                    "hex(randomblob(40)) from n;");
}

// The real database at the programs' schema, at a page size, with a few
// thousand rows in the tables that share a shape, then some of them deleted
// the way a file from a system without secure deletion keeps them: whole
// pages of deleted rows on the free list.
inline void EscribeBaseLlena(const QString& ruta, int tamañoPagina = 4096)
{
    EscribeBaseActual(ruta);
    // Before the rows: a change of page size rewrites the file without its
    // free pages.
    if (tamañoPagina != 4096)
        EjecutaEn(ruta, "pragma page_size=" + QByteArray::number(tamañoPagina) + "; vacuum;");
    AñadePreguntas(ruta, 3000);
    EjecutaEn(ruta, "pragma secure_delete=off; begin;"
                    "with recursive n(i) as (select 0 union all select i + 1 from n where i < 3999) "
                    "insert into PregTest (Test, Preg, NumPreg, Resp, Num) "
                    "select 1 + i / 20, 1 + i % 3000, 1 + i % 20, i % 4, 0 from n;"
                    "with recursive n(i) as (select 0 union all select i + 1 from n where i < 3999) "
                    "insert into Respuestas (Test, Pregunta, Resp, Tiempo, NumPreg, Duda) "
                    "select 1 + i / 25, 1 + i % 3000, i % 3, 10 + i % 50, 1 + i % 25, 0 from n;"
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1200) "
                    "insert into Imagenes (Cod, Creador, Arch, \"Desc\", Categ) "
                    "select i, 77, 'imagen' || i || '.png', 'Imagen ' || i || ' ' || hex(randomblob(20)), 1 from n;"
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1200) "
                    "insert into Textos (Cod, Creador, Texto, \"Desc\", Categ) "
                    "select i, 77, 'Texto ' || i || ' ' || hex(randomblob(30)), 'Texto ' || i, 1 from n;"
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 900) "
                    "insert into Videos (Cod, Creador, Categ, \"Desc\", Arch) "
                    "select i, 77, 1, 'Vídeo ' || i || ' ' || hex(randomblob(20)), 'video' || i || '.mp4' from n;"
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 900) "
                    "insert into Audios (Cod, Creador, Categ, \"Desc\", Arch) "
                    "select i, 77, 1, 'Audio ' || i || ' ' || hex(randomblob(20)), 'audio' || i || '.ogg' from n;"
                    "with recursive n(i) as (select 100 union all select i + 1 from n where i < 900) "
                    "insert into Niveles (\"Index\", Nombre) select i, 'Nivel ' || i from n;"
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
                    "insert into Alumnos (Nombre, Num, Alumno, Email, Grupo) "
                    "select 'Alumno ' || i || ' ' || hex(randomblob(12)), i, -1, 'a' || i || '@centro.es', 1 from n;"
                    "delete from Preguntas where \"Index\" between 1001 and 2000;"
                    "delete from PregTest where \"Index\" between 2001 and 2600;"
                    "delete from Textos where \"Index\" between 301 and 700;"
                    "delete from Videos where \"Index\" between 201 and 500;"
                    "commit;");
}
// More rows of tables no index speaks for (Textos, Videos), then some of
// them deleted once written: whole leaves of their deleted rows on the free
// list at each page size (rows deleted in the transaction that wrote them
// never reach the file's pages). Left in the log where diario says.
inline void BorraFilasSinIndice(const QString& ruta, bool diario)
{
    const QByteArray sql =
        "pragma secure_delete=off;"
        "with recursive n(i) as (select 1201 union all select i + 1 from n where i < 4200) "
        "insert into Textos (Cod, Creador, Texto, \"Desc\", Categ) "
        "select i, 77, 'Texto ' || i || ' ' || hex(randomblob(60)), 'Texto ' || i, 1 from n;"
        "with recursive n(i) as (select 901 union all select i + 1 from n where i < 2900) "
        "insert into Videos (Cod, Creador, Categ, \"Desc\", Arch) "
        "select i, 77, 1, 'Vídeo ' || i || ' ' || hex(randomblob(60)), 'video' || i || '.mp4' from n;"
        "delete from Textos where \"Index\" between 1601 and 3600;"
        "delete from Videos where \"Index\" between 1201 and 2500;";
    if (diario)
        DejaEnElDiario(ruta, sql);
    else
        EjecutaEn(ruta, sql);
}

// A file with what lies beside it (its log, a rollback journal a program
// killed or stopped left) copied to duplicado, which is opened once as a
// program opens it: what is in the journal is put back. The file itself is
// not opened, which would write it.
inline bool DuplicaComoLaAbre(const QString& ruta, const QString& duplicado)
{
    for (const char* resto : {"", "-wal", "-journal"})
        if (QFileInfo::exists(ruta + QLatin1String(resto))
            && !QFile::copy(ruta + QLatin1String(resto), duplicado + QLatin1String(resto)))
            return false;
    sqlite3* db = nullptr;
    const bool bien = sqlite3_open(QFile::encodeName(duplicado).constData(), &db) == SQLITE_OK
                      && sqlite3_exec(db, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr)
                             == SQLITE_OK;
    sqlite3_close(db);
    return bien;
}

struct ResultadoEnDisco {
    int resultado = -1;
    QString motivo;
    bool intacta = false;
    QStringList archivos, registro;
};

// The repair of the files of origen (BD.mdb, its log and its index) on a disk of bytes
// bytes mounted over disco; what it came to, and the file it left (with its
// log) copied to reparada.
inline ResultadoEnDisco ReparaEnDisco(const QString& origen, const QString& disco, qint64 bytes, const QString& informe,
                                      const QString& reparada)
{
    const int rc = EnDiscoDe(disco, bytes, [&] {
        const QString bd = disco + QStringLiteral("/BD.mdb");
        for (const char* resto : {"", "-wal", "-shm"})
            if (QFileInfo::exists(origen + QLatin1String(resto))
                && !QFile::copy(origen + QLatin1String(resto), bd + QLatin1String(resto)))
                return 3;
        const QByteArray archivo = BytesDe(bd), diario = BytesDe(bd + QStringLiteral("-wal"));
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        QSettings s(informe, QSettings::IniFormat);
        s.setValue(QStringLiteral("resultado"), int(inf.resultado));
        s.setValue(QStringLiteral("motivo"), inf.motivo);
        s.setValue(QStringLiteral("intacta"), BytesDe(bd) == archivo && BytesDe(bd + QStringLiteral("-wal")) == diario);
        s.setValue(QStringLiteral("archivos"), QDir(disco).entryList(QDir::Files | QDir::Hidden, QDir::Name));
        s.setValue(QStringLiteral("registro"), ArchivoBD::Registro(inf));
        s.sync();
        // What the file holds after it, with its log when it kept one.
        if (inf.resultado != ArchivoBD::Resultado::Fallo)
            for (const char* resto : {"", "-wal", "-shm"})
                if (QFileInfo::exists(bd + QLatin1String(resto))
                    && !QFile::copy(bd + QLatin1String(resto), reparada + QLatin1String(resto)))
                    return 4;
        return 0;
    });
    ResultadoEnDisco r;
    if (rc == -1)
        return r;
    EXPECT_EQ(rc, 0);
    QSettings s(informe, QSettings::IniFormat);
    r.resultado = s.value(QStringLiteral("resultado"), -1).toInt();
    r.motivo = s.value(QStringLiteral("motivo")).toString();
    r.intacta = s.value(QStringLiteral("intacta")).toBool();
    r.archivos = s.value(QStringLiteral("archivos")).toStringList();
    r.registro = s.value(QStringLiteral("registro")).toStringList();
    return r;
}

// The frames of a write-ahead log of pages of tp bytes that the engine reads
// (those of its header's salt, in order): where each starts.
inline QList<qint64> Marcos(const QByteArray& diario, int tp)
{
    QList<qint64> r;
    for (qint64 o = 32; diario.size() >= 32 && o + 24 + tp <= diario.size(); o += 24 + tp) {
        if (diario.mid(o + 8, 8) != diario.mid(16, 8))
            break;
        r << o;
    }
    return r;
}

// The checksums of the frames from the one at desde on made again after a
// change: each runs on from the one before (the header's for the first),
// over words read in the order the header's magic says.
inline void RehaceSumas(QByteArray& d, const QList<qint64>& marcos, qsizetype desde, int tp)
{
    const bool grande = qFromBigEndian<quint32>(d.constData()) & 1;
    auto palabra = [&](qint64 i) {
        return grande ? qFromBigEndian<quint32>(d.constData() + i) : qFromLittleEndian<quint32>(d.constData() + i);
    };
    const qint64 previo = desde == 0 ? 24 : marcos[desde - 1] + 16;
    quint32 s0 = qFromBigEndian<quint32>(d.constData() + previo);
    quint32 s1 = qFromBigEndian<quint32>(d.constData() + previo + 4);
    auto suma = [&](qint64 inicio, qint64 n) {
        for (qint64 i = inicio; i < inicio + n; i += 8) {
            s0 += palabra(i) + s1;
            s1 += palabra(i + 4) + s0;
        }
    };
    for (qsizetype i = desde; i < marcos.size(); ++i) {
        suma(marcos[i], 8);
        suma(marcos[i] + 24, tp);
        qToBigEndian<quint32>(s0, d.data() + marcos[i] + 16);
        qToBigEndian<quint32>(s1, d.data() + marcos[i] + 20);
    }
}
inline void Escribe(const QString& ruta, qint64 donde, const QByteArray& b)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(donde));
    ASSERT_EQ(f.write(b), b.size());
}

// A page as the engine reads it: the log's last copy, else the file's.
inline QByteArray PaginaActual(const QString& ruta, qint64 p, int tp)
{
    const QByteArray d = BytesDe(ruta + QStringLiteral("-wal"));
    QByteArray r = BytesDe(ruta).mid((p - 1) * tp, tp);
    for (qint64 o : Marcos(d, tp))
        if (qFromBigEndian<quint32>(d.constData() + o) == p)
            r = d.mid(o + 24, tp);
    return r;
}

// Writes b over a page from byte donde on, where the engine reads it: the
// log's last copy of the page, with its checksum and those of the frames
// after it made again, or else the file.
inline void EscribePagina(const QString& ruta, qint64 p, int tp, int donde, const QByteArray& b)
{
    const QString wal = ruta + QStringLiteral("-wal");
    QByteArray d = BytesDe(wal);
    const QList<qint64> marcos = Marcos(d, tp);
    qsizetype ultimo = -1;
    for (qsizetype i = 0; i < marcos.size(); ++i)
        if (qFromBigEndian<quint32>(d.constData() + marcos[i]) == p)
            ultimo = i;
    if (ultimo < 0) {
        Escribe(ruta, (p - 1) * tp + donde, b);
        return;
    }
    d.replace(marcos[ultimo] + 24 + donde, b.size(), b);
    RehaceSumas(d, marcos, ultimo, tp);
    Escribe(wal, 0, d);
}

// The keys of a table leaf, as the engine reads them.
inline QList<qint64> ClavesDeHoja(const QByteArray& p)
{
    QList<qint64> r;
    const auto* d = reinterpret_cast<const unsigned char*>(p.constData());
    if (p.isEmpty() || d[0] != 13)
        return r;
    for (int i = 0, n = (d[3] << 8) | d[4]; i < n; ++i) {
        qsizetype pos = (d[8 + 2 * i] << 8) | d[9 + 2 * i];
        std::int64_t carga = 0, k = 0;
        PaginasBD::LeeVarint(d, p.size(), pos, carga);
        PaginasBD::LeeVarint(d, p.size(), pos, k);
        r << k;
    }
    return r;
}

// A leaf on the free list holding rows whose keys all lie in (desde,
// hasta], and its first key; none, {0, 0}.
inline std::pair<qint64, qint64> HojaLibreEntre(const QString& ruta, int tp, qint64 desde, qint64 hasta)
{
    qint64 tronco = qFromBigEndian<quint32>(PaginaActual(ruta, 1, tp).constData() + 32);
    for (int troncos = 0; tronco > 0 && troncos < 1000; ++troncos) {
        const QByteArray t = PaginaActual(ruta, tronco, tp);
        if (t.size() < tp)
            break;
        for (qint64 i = 0, n = qFromBigEndian<quint32>(t.constData() + 4); i < n && 12 + 4 * i <= tp; ++i) {
            const qint64 p = qFromBigEndian<quint32>(t.constData() + 8 + 4 * i);
            const QList<qint64> claves = ClavesDeHoja(PaginaActual(ruta, p, tp));
            if (claves.size() > 1 && claves.first() > desde && claves.last() <= hasta)
                return {p, claves.first()};
        }
        tronco = qFromBigEndian<quint32>(t.constData());
    }
    return {0, 0};
}

// The interior page right above a table's leaves whose range holds k, and
// where in it lies the child pointer to that range; none, {0, 0}.
inline std::pair<qint64, int> PunteroHacia(const QString& ruta, int tp, const QString& tabla, qint64 k)
{
    qint64 p = RaizDe(ruta, tabla);
    for (int nivel = 0; nivel < 8; ++nivel) {
        const QByteArray pag = PaginaActual(ruta, p, tp);
        const auto* d = reinterpret_cast<const unsigned char*>(pag.constData());
        if (pag.isEmpty() || d[0] != 5)
            return {0, 0};
        int donde = 8;
        for (int i = 0, n = (d[3] << 8) | d[4]; i < n; ++i) {
            const int o = (d[12 + 2 * i] << 8) | d[13 + 2 * i];
            qsizetype pos = o + 4;
            std::int64_t clave = 0;
            PaginasBD::LeeVarint(d, pag.size(), pos, clave);
            if (k <= clave) {
                donde = o;
                break;
            }
        }
        const qint64 hijo = qFromBigEndian<quint32>(pag.constData() + donde);
        if (PaginaActual(ruta, hijo, tp).at(0) == char(13))
            return {p, donde};
        p = hijo;
    }
    return {0, 0};
}
} // namespace ReparaFilasPrueba
