// A query read a slice at a time by one statement kept stepping: every row
// once, in the order asked, whatever the connection does between slices,
// and a failure that never turns into the rows read again from the start.
#include "data/MotoresPrueba.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString kPorRowid = QStringLiteral("select * from T order by rowid");

// The Nombre of each row, slice by slice, until no slice remains.
std::vector<QStringList> Tramos(cRecordset& rs, size_t maximo)
{
    std::vector<QStringList> r;
    do {
        QStringList t;
        for (; !rs.Eof(); rs.MoveNext())
            t << rs.Fields(QStringLiteral("Nombre"))->Value().toString();
        EXPECT_LE(size_t(t.size()), maximo);
        if (!t.isEmpty())
            r.push_back(t);
    } while (rs.SiguienteTramo());
    return r;
}

QStringList Juntos(const std::vector<QStringList>& tramos)
{
    QStringList r;
    for (const QStringList& t : tramos)
        r += t;
    return r;
}

// A table as a converted old package has it: Index a plain column, here in
// the reverse of the rows' order, and rowids with gaps where rows went.
QStringList LlenaTabla(cDatabase& db, int filas)
{
    db.Execute(QStringLiteral("create table T ([Index] integer, Nombre text(20))"));
    QStringList quedan;
    db.BeginTrans();
    for (int i = 1; i <= filas + 2; ++i)
        db.Execute(QStringLiteral("insert into T ([Index], Nombre) values (%1, 'f%2')").arg(filas + 2 - i).arg(i));
    db.CommitTrans();
    db.Execute(QStringLiteral("delete from T where Nombre in ('f2', 'f%1')").arg(filas / 2 + 2));
    for (int i = 1; i <= filas + 2; ++i)
        if (i != 2 && i != filas / 2 + 2)
            quedan << QStringLiteral("f%1").arg(i);
    return quedan;
}

TEST(RecordsetPorTramos, CadaFilaUnaVezEnTramosDelTamañoPedido)
{
    struct Caso {
        int filas;
        size_t tramo;
    };
    for (const Caso c : {Caso{0, 3}, Caso{3, 3}, Caso{4, 3}, Caso{7, 3}, Caso{5, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.filas << " filas en tramos de " << c.tramo);
        CarpetaTemporal tmp;
        cDatabase db;
        ASSERT_TRUE(AbreEnMotor(db, ::Motor::Archivo, tmp.Ruta(QStringLiteral("P.mdb"))));
        const QStringList todas = c.filas ? LlenaTabla(db, c.filas) : QStringList();
        if (!c.filas)
            db.Execute(QStringLiteral("create table T ([Index] integer, Nombre text(20))"));
        ASSERT_EQ(todas.size(), c.filas);
        auto rs = db.OpenRecordset(kPorRowid, c.tramo);
        const std::vector<QStringList> tramos = Tramos(*rs, c.tramo);
        EXPECT_EQ(Juntos(tramos), todas);
        EXPECT_EQ(tramos.size(), (size_t(c.filas) + c.tramo - 1) / c.tramo);
        // Past the end it stays there.
        EXPECT_FALSE(rs->SiguienteTramo());
        EXPECT_TRUE(rs->Eof());
    }
}

// Between slices the same connection runs the same text whole, changes the
// schema (which lets its kept statements go), and writes another table in a
// transaction kept and in one undone; then it is closed.
TEST(RecordsetPorTramos, LaConexionTrabajaEntreTramos)
{
    CarpetaTemporal tmp;
    cDatabase db;
    ASSERT_TRUE(AbreEnMotor(db, ::Motor::Archivo, tmp.Ruta(QStringLiteral("P.mdb"))));
    const QStringList todas = LlenaTabla(db, 10);
    const std::vector<std::function<void()>> entreTramos = {
        [&] {
            auto entera = db.OpenRecordset(kPorRowid);
            EXPECT_EQ(entera->RecordCount(), todas.size());
            EXPECT_EQ(entera->Fields(QStringLiteral("Nombre"))->Value().toString(), todas.first());
        },
        [&] { db.Execute(QStringLiteral("create table Otra (x integer)")); },
        [&] {
            db.BeginTrans();
            db.Execute(QStringLiteral("insert into Otra (x) values (1)"));
            db.CommitTrans();
        },
        [&] {
            db.BeginTrans();
            db.Execute(QStringLiteral("insert into Otra (x) values (2)"));
            db.Rollback();
        },
    };
    auto rs = db.OpenRecordset(kPorRowid, 2);
    QStringList leidas;
    size_t tramo = 0;
    do {
        for (; !rs->Eof(); rs->MoveNext())
            leidas << rs->Fields(QStringLiteral("Nombre"))->Value().toString();
        if (tramo < entreTramos.size())
            entreTramos[tramo]();
        ++tramo;
    } while (rs->SiguienteTramo());
    EXPECT_EQ(leidas, todas);
    EXPECT_EQ(tramo, 5u);
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("select * from Otra"))->RecordCount(), 1);

    rs = db.OpenRecordset(kPorRowid, 2);
    db.CloseEx();
    try {
        rs->SiguienteTramo();
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), ErrorDatos::NoAbierta);
    }
}

// The file found damaged in the middle of the reading: the error is raised,
// and raised again on the next slice, never the first rows once more.
TEST(RecordsetPorTramos, UnFalloAMitadNoVuelveAEmpezar)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("P.mdb"));
    {
        sqlite3* crudo = nullptr;
        ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &crudo), SQLITE_OK);
        const char* sql = "pragma page_size = 1024; create table T (Nombre text); begin;"
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                          "insert into T select 'f' || i || printf('%.200c', 'x') from n; commit;";
        ASSERT_EQ(sqlite3_exec(crudo, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(crudo);
    }
    cDatabase db;
    db.OpenMDB(ruta);
    auto rs = db.OpenRecordset(kPorRowid, 10);
    ASSERT_EQ(rs->RecordCount(), 10);
    EXPECT_TRUE(rs->Fields(QStringLiteral("Nombre"))->Value().toString().startsWith(QStringLiteral("f1x")));
    {
        // The second half of the file's pages, which no read has reached.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 mitad = f.size() / 2 / 1024 * 1024;
        ASSERT_TRUE(f.seek(mitad));
        ASSERT_EQ(f.write(QByteArray(int(f.size() - mitad), '\x5a')), f.size() - mitad);
    }
    int fallos = 0;
    for (int i = 0; i < 300 && fallos < 2; ++i) {
        try {
            if (!rs->SiguienteTramo())
                break;
            ASSERT_EQ(fallos, 0);
            EXPECT_FALSE(rs->Fields(QStringLiteral("Nombre"))->Value().toString().startsWith(QStringLiteral("f1x")));
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), ErrorDatos::BaseDañada) << e.Descripcion().toStdString();
            ++fallos;
        }
    }
    EXPECT_EQ(fallos, 2);
}

// The server's engine keeps no statement stepping: it says so instead of
// handing out rows.
TEST(RecordsetPorTramos, ElServidorNoLeePorTramos)
{
    CarpetaTemporal tmp;
    cDatabase db;
    if (!AbreEnMotor(db, ::Motor::Servidor, QString()))
        GTEST_SKIP() << kSinServidor;
    EXPECT_THROW(db.OpenRecordset(QStringLiteral("select 1 as Nombre"), 2), ErrorEjecucion);
}

} // namespace
