// A query read a slice at a time by one statement kept stepping: every row
// once, in the order asked, whatever the connection does between slices,
// and a failure that never turns into the rows read again from the start.
// On a connection of one thread and on a package's, where the next slice is
// read ahead on another thread: the same rows and cells, the same failure,
// the connection free for other work meanwhile, and a reading ended half-way
// that leaves nothing behind.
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

// A new file opened on a connection of one thread, or as a package's
// database is opened, whose slices are read ahead.
void AbreArchivo(cDatabase& db, const QString& ruta, bool compartida)
{
    db.DatasourceType(0);
    cDatabase::CreateMDB(ruta);
    db.OpenMDB(ruta, true, compartida);
}

std::string NombreConexion(const ::testing::TestParamInfo<bool>& i) { return i.param ? "Compartida" : "Sola"; }

class RecordsetPorTramos : public ::testing::TestWithParam<bool> { };
INSTANTIATE_TEST_SUITE_P(Conexiones, RecordsetPorTramos, ::testing::Bool(), NombreConexion);

// A file written by the engine alone, as a package's database comes.
void EscribeArchivo(const QString& ruta, const QByteArray& sql)
{
    sqlite3* crudo = nullptr;
    ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &crudo), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(crudo, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(crudo);
    sqlite3_close(crudo);
}

// 2000 rows of some 200 bytes on pages of 1 KB.
const QByteArray kDosMilFilas = "pragma page_size = 1024; create table T (Nombre text); begin;"
                                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                                "insert into T select 'f' || i || printf('%.200c', 'x') from n; commit;";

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

TEST_P(RecordsetPorTramos, CadaFilaUnaVezEnTramosDelTamañoPedido)
{
    struct Caso {
        int filas;
        size_t tramo;
    };
    for (const Caso c : {Caso{0, 3}, Caso{3, 3}, Caso{4, 3}, Caso{7, 3}, Caso{5, 1}, Caso{1000, 7}}) {
        SCOPED_TRACE(::testing::Message() << c.filas << " filas en tramos de " << c.tramo);
        CarpetaTemporal tmp;
        cDatabase db;
        AbreArchivo(db, tmp.Ruta(QStringLiteral("P.mdb")), GetParam());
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
TEST_P(RecordsetPorTramos, LaConexionTrabajaEntreTramos)
{
    CarpetaTemporal tmp;
    cDatabase db;
    AbreArchivo(db, tmp.Ruta(QStringLiteral("P.mdb")), GetParam());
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
TEST_P(RecordsetPorTramos, UnFalloAMitadNoVuelveAEmpezar)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("P.mdb"));
    EscribeArchivo(ruta, kDosMilFilas);
    cDatabase db;
    db.OpenMDB(ruta, true, GetParam());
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
TEST(RecordsetPorTramosServidor, ElServidorNoLeePorTramos)
{
    CarpetaTemporal tmp;
    cDatabase db;
    if (!AbreEnMotor(db, ::Motor::Servidor, QString()))
        GTEST_SKIP() << kSinServidor;
    EXPECT_THROW(db.OpenRecordset(QStringLiteral("select 1 as Nombre"), 2), ErrorEjecucion);
}

// A table with a cell of every kind a package row may hold: whole numbers,
// reals, texts short and longer than a block of texts takes, dates as the
// engine keeps them and texts in a date column, blobs, Nulls and yes/no.
void TablaVariada(const QString& ruta, int filas)
{
    EscribeArchivo(ruta,
        "create table T (Num integer, Real double, Nombre text(50), Memo longtext, Fecha datetime, Datos blob, "
        "Si bit); begin; with recursive n(i) as (select 1 union all select i + 1 from n where i < "
        + QByteArray::number(filas)
        + ") insert into T select case when i % 7 = 0 then null else i * 1000003 end, i / 3.0, 'f' || i, "
          "case when i % 97 = 0 then printf('%.70000c', 'm') else hex(randomblob(i % 40)) end, "
          "case i % 3 when 0 then '2024-03-' || printf('%02d', i % 28 + 1) || ' 10:11:12' when 1 then 'ayer' "
          "else null end, case when i % 5 = 0 then randomblob(i % 17) end, case when i % 2 = 0 then -1 else 0 end "
          "from n where i <= "
        + QByteArray::number(filas) + "; commit;");
}

// Every cell of the current row, with its type.
QVariantList Celdas(cRecordset& rs)
{
    QVariantList r;
    for (int i = 0; i < rs.FieldCount(); ++i)
        r << rs.Fields(i)->Value();
    return r;
}

TEST_P(RecordsetPorTramos, LasMismasCeldasQueLaConsultaEntera)
{
    struct Caso {
        int filas;
        size_t tramo;
    };
    for (const Caso c : {Caso{0, 7}, Caso{7, 7}, Caso{8, 7}, Caso{1000, 7}, Caso{3000, 500}}) {
        SCOPED_TRACE(::testing::Message() << c.filas << " filas en tramos de " << c.tramo);
        CarpetaTemporal tmp;
        const QString ruta = tmp.Ruta(QStringLiteral("P.mdb"));
        TablaVariada(ruta, c.filas);
        cDatabase entera, porTramos;
        entera.OpenMDB(ruta);
        porTramos.OpenMDB(ruta, true, GetParam());
        auto todas = entera.OpenRecordset(kPorRowid);
        auto rs = porTramos.OpenRecordset(kPorRowid, c.tramo);
        int filas = 0;
        do {
            for (; !rs->Eof(); rs->MoveNext(), todas->MoveNext(), ++filas) {
                ASSERT_FALSE(todas->Eof());
                const QVariantList a = Celdas(*todas), b = Celdas(*rs);
                ASSERT_EQ(a.size(), b.size());
                for (qsizetype i = 0; i < a.size(); ++i) {
                    ASSERT_EQ(a[i].typeId(), b[i].typeId()) << filas << ":" << i;
                    ASSERT_EQ(a[i], b[i]) << filas << ":" << i;
                }
            }
        } while (rs->SiguienteTramo());
        EXPECT_TRUE(todas->Eof());
        EXPECT_EQ(filas, c.filas);
    }
}

// A leaf page in the middle of the table damaged before the file is opened:
// the rows before it come in their slices, then the same error line on both
// connections, raised again on the next slice.
TEST(RecordsetPorTramosDañado, LaMismaLineaLeyendoDelante)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("P.mdb"));
    {
        EscribeArchivo(ruta, kDosMilFilas);
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() / 2 / 1024 * 1024));
        ASSERT_EQ(f.write(QByteArray(1024, '\x5a')), 1024);
    }
    struct Lectura {
        int filas = 0;
        QStringList errores;
    };
    const auto lee = [&](bool compartida) {
        Lectura l;
        cDatabase db;
        db.OpenMDB(ruta, false, compartida);
        auto rs = db.OpenRecordset(kPorRowid, 50);
        for (int i = 0; i < 100 && l.errores.size() < 2; ++i) {
            try {
                for (; !rs->Eof(); rs->MoveNext())
                    ++l.filas;
                if (!rs->SiguienteTramo())
                    break;
            } catch (const ErrorEjecucion& e) {
                l.errores << QString::number(e.Numero()) + QStringLiteral(": ") + e.Descripcion();
            }
        }
        return l;
    };
    const Lectura sola = lee(false);
    ASSERT_EQ(sola.errores.size(), 2);
    EXPECT_TRUE(sola.errores[0].startsWith(QString::number(ErrorDatos::BaseDañada))) << sola.errores[0].toStdString();
    EXPECT_EQ(sola.errores[1], sola.errores[0]);
    EXPECT_GT(sola.filas, 0);
    EXPECT_LT(sola.filas, 2000);
    for (int vez = 0; vez < 20; ++vez) {
        const Lectura compartida = lee(true);
        EXPECT_EQ(compartida.errores, sola.errores);
        EXPECT_EQ(compartida.filas, sola.filas);
    }
}

// Big slices, so that the one read ahead is still being read when the
// reading ends: closed, thrown away, its connection closed, or moved back
// within the slice as a batch run again does, then read to the end.
TEST_P(RecordsetPorTramos, TerminarAMitadDeUnTramo)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("P.mdb"));
    EscribeArchivo(ruta, "create table T (Num integer, Nombre text); begin;"
                         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
                         "insert into T select i, 'f' || i || printf('%.100c', 'x') from n; commit;");
    for (int vez = 0; vez < 40; ++vez) {
        SCOPED_TRACE(vez);
        cDatabase db;
        db.OpenMDB(ruta, true, GetParam());
        auto rs = db.OpenRecordset(kPorRowid, 3000);
        ASSERT_EQ(rs->RecordCount(), 3000);
        switch (vez % 4) {
        case 0:
            rs->CloseEx();
            EXPECT_THROW(rs->SiguienteTramo(), ErrorEjecucion);
            break;
        case 1:
            rs.reset();
            break;
        case 2:
            db.CloseEx();
            EXPECT_THROW(rs->SiguienteTramo(), ErrorEjecucion);
            rs.reset();
            break;
        default: {
            long long suma = 0;
            int filas = 0;
            do {
                rs->AbsolutePosition(rs->RecordCount() / 2);
                rs->AbsolutePosition(0);
                for (; !rs->Eof(); rs->MoveNext(), ++filas)
                    suma += rs->Fields(QStringLiteral("Num"))->Value().toLongLong();
            } while (rs->SiguienteTramo());
            EXPECT_EQ(filas, 20000);
            EXPECT_EQ(suma, 20000LL * 20001 / 2);
            break;
        }
        }
    }
}

// While a slice is read ahead, the step's own thread queries the connection,
// has a statement refused with its own message, and reads another table whole.
TEST_P(RecordsetPorTramos, LaConexionSirveMientrasSeLeeDelante)
{
    CarpetaTemporal tmp;
    cDatabase db;
    AbreArchivo(db, tmp.Ruta(QStringLiteral("P.mdb")), GetParam());
    const QStringList todas = LlenaTabla(db, 3000);
    db.Execute(QStringLiteral("create table Otra (x integer)"));
    db.Execute(QStringLiteral("insert into Otra (x) values (41)"));
    for (int vez = 0; vez < 10; ++vez) {
        auto rs = db.OpenRecordset(kPorRowid, 100);
        QStringList leidas;
        do {
            for (; !rs->Eof(); rs->MoveNext())
                leidas << rs->Fields(QStringLiteral("Nombre"))->Value().toString();
            const ResultadoMotor r = db.GetConnection()->Consulta(QStringLiteral("select x + 1 from Otra"));
            ASSERT_EQ(r.numFilas, 1u);
            EXPECT_EQ(r.Celda(0, 0).toInt(), 42);
            try {
                db.GetConnection()->Consulta(QStringLiteral("select * from NoHay"));
                ADD_FAILURE() << "sin error";
            } catch (const ErrorEjecucion& e) {
                EXPECT_EQ(e.Numero(), ErrorDatos::TablaNoEncontrada);
                EXPECT_EQ(e.Descripcion(), QStringLiteral("La base de datos rechazó la instrucción sobre la tabla «NoHay»: "
                                                          "no existe la tabla (no such table: NoHay)"));
            }
            EXPECT_EQ(db.OpenRecordset(QStringLiteral("select * from Otra"))->RecordCount(), 1);
        } while (rs->SiguienteTramo());
        EXPECT_EQ(leidas, todas);
    }
}

// A slice read ahead meets a damaged page while the step's own thread runs
// statements of its own on the connection between slices, one of them
// refused: each error keeps its own message, the damage is told once, on
// the slice, whatever the slice's size.
TEST(RecordsetPorTramosDañado, ElFalloDelanteNoSeMezclaConLosDeAqui)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("P.mdb"));
    EscribeArchivo(ruta, kDosMilFilas + " create table Otra (x integer); insert into Otra values (41);");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() / 2 / 1024 * 1024));
        ASSERT_EQ(f.write(QByteArray(1024, '\x5a')), 1024);
    }
    for (int vez = 0; vez < 14; ++vez) {
        SCOPED_TRACE(vez);
        cDatabase db;
        db.OpenMDB(ruta, false, true);
        cMotor& m = *db.GetConnection();
        auto rs = db.OpenRecordset(kPorRowid, 1 + vez % 7);
        int dañadas = 0;
        for (int i = 0; i < 5000 && dañadas == 0; ++i) {
            try {
                m.Consulta(QStringLiteral("select * from NoHay"));
                ADD_FAILURE() << "sin error";
            } catch (const ErrorEjecucion& e) {
                ASSERT_EQ(e.Numero(), ErrorDatos::TablaNoEncontrada) << e.Descripcion().toStdString();
            }
            ASSERT_EQ(m.Consulta(QStringLiteral("select x + 1 from Otra")).Celda(0, 0).toInt(), 42);
            try {
                if (!rs->SiguienteTramo())
                    break;
            } catch (const ErrorEjecucion& e) {
                EXPECT_EQ(e.Numero(), ErrorDatos::BaseDañada) << e.Descripcion().toStdString();
                ++dañadas;
            }
        }
        EXPECT_EQ(dañadas, 1);
    }
}

} // namespace
