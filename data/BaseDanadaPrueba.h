#pragma once
// Damaged databases for the tests, made from the real thing: the template
// brought to the programs' schema (its NOCASEU columns, AUTOINCREMENT keys and
// indexes), filled with questions, then pages of it overwritten on disk.
#include "data/BasePrueba.h"
#include "data/DialectoSQLite.h"

#include <QFile>
#include <QList>
#include <gtest/gtest.h>
#include <sqlite3.h>

// The template written to ruta and upgraded as a program upgrades it: to
// the version it expects, or only up to hasta.
inline void EscribeBaseActual(const QString& ruta, const VersionBD* hasta = nullptr)
{
    EscribePlantillaSQLite(ruta);
    cDatabase bd;
    bd.DatasourceType(OrigenDatos::Access);
    bd.OpenMDB(ruta);
    const Contexto guardado = ContextoDatos();
    Contexto& c = ContextoDatos();
    c = Contexto{};
    c.bd = &bd;
    c.hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7fffffff); };
    c.terminaPrograma = [] { throw ProgramaTerminado{}; };
    c.baseRecienCreada = true;
    LeeVersionBD();
    if (hasta)
        ActualizaBDHasta(*hasta);
    else
        ActualizaBD();
    ContextoDatos() = guardado;
    bd.CloseEx();
}

// Runs sql on the file with the program's collation, out of write-ahead
// mode so that every page is in the file itself.
inline void EjecutaEn(const QString& ruta, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
    RegistraFuncionesAccess(db);
    ASSERT_EQ(sqlite3_exec(db, "pragma journal_mode=delete;", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// n questions of about 400 bytes each, keys 1 to n.
inline void AñadePreguntas(const QString& ruta, int n)
{
    EjecutaEn(ruta, "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + QByteArray::number(n)
                        + ") insert into Preguntas (Cod, Creador, Preg, Resp1, Resp2, NumResp, Correcta, Categ1) "
                          "select i, 77, 'Pregunta número ' || i || ' ' || hex(randomblob(150)), 'Sí', 'No', 2, 1, "
                          "'Álgebra' from n;");
}

// One integer per row of sql (a page number, a count). Read only unless
// apertura says otherwise: SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE reads
// as the programs open the file, a hot journal rolled back first.
inline QList<qint64> Enteros(const QString& ruta, const QString& sql, int apertura = SQLITE_OPEN_READONLY)
{
    QList<qint64> r;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, apertura, nullptr);
    RegistraFuncionesAccess(db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            r << sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

// The pages of a table of one kind ("leaf", "internal"), in file order.
inline QList<qint64> PaginasDeTabla(const QString& ruta, const QString& tabla, const QString& tipo)
{
    return Enteros(ruta, QStringLiteral("select pageno from dbstat where name = '%1' and pagetype = '%2' "
                                        "order by pageno;").arg(tabla, tipo));
}

inline qint64 RaizDe(const QString& ruta, const QString& tabla)
{
    const QList<qint64> r = Enteros(ruta, QStringLiteral("select rootpage from sqlite_master where name = '%1';").arg(tabla));
    return r.isEmpty() ? 0 : r.front();
}

// The file's bytes, empty when it cannot be read.
inline QByteArray BytesDe(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites a page (from 1) with a byte.
inline void DañaPagina(const QString& ruta, qint64 pagina, char relleno, int tamaño = 4096)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((pagina - 1) * tamaño));
    f.write(QByteArray(tamaño, relleno));
}
