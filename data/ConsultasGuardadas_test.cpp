// What a connection keeps between two statements (their translations and
// prepared statements) never changes what a statement reads: the same text
// again, two recordsets on one text, a schema changed here or by another
// connection, a connection closed and opened on another file, more texts
// than it keeps, and its dialect options changed in between.
#include "data/ConsultaTraducida.h"
#include "platform/ZonaPrueba.h"
#include "data/DialectoSQLite.h"
#include "data/MotoresPrueba.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/cTableDef.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QFile>
#include <ctime>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class Guardadas : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
        if (!AbreEnMotor(db, GetParam(), ruta))
            GTEST_SKIP() << kSinServidor;
        tabla = QStringLiteral("guardadas_%1").arg(getpid());
        try {
            db.RemoveTable(tabla);
        } catch (const ErrorEjecucion&) { }
        auto td = db.CreateTableDef(tabla);
        td->AddField(QStringLiteral("Index"), 4, 0, true);
        td->AddField(QStringLiteral("Nombre"), 10, 60, false);
        td->AddField(QStringLiteral("Fecha"), 8, 0, false);
        td->AddField(QStringLiteral("Desc"), 10, 40, false);
        td->AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Index"), true);
        db.AddTable(*td);
        for (int i = 1; i <= 3; ++i)
            Añade(QStringLiteral("Fila %1").arg(i), QStringLiteral("d%1").arg(i));
    }
    void TearDown() override
    {
        if (!db.IsOpen())
            return;
        try {
            db.RemoveTable(tabla);
        } catch (const ErrorEjecucion&) { }
    }

    void Añade(const QString& nombre, const QString& desc)
    {
        auto rs = db.OpenRecordset(QStringLiteral("select * from ") + tabla);
        rs->AddNew();
        rs->Fields(QStringLiteral("Nombre"))->Value(nombre);
        rs->Fields(QStringLiteral("Fecha"))->Value(QDateTime(QDate(2004, 3, 5), QTime(9, 5)));
        rs->Fields(QStringLiteral("Desc"))->Value(desc);
        rs->Update();
    }

    // The column's values, in the recordset's order.
    static QStringList Columna(cRecordset& rs, const QString& campo)
    {
        QStringList r;
        const auto& f = rs.Fields(campo);
        if (!f)
            return {QStringLiteral("(sin columna)")};
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            r << f->Value().toString();
        return r;
    }

    QStringList Lee(const QString& sql, const QString& campo)
    {
        auto rs = db.OpenRecordset(sql);
        return Columna(*rs, campo);
    }

    QString Orden() const { return QStringLiteral("select * from ") + tabla + QStringLiteral(" order by Nombre"); }

    CarpetaTemporal tmp;
    QString ruta, tabla;
    cDatabase db;
};

TEST_P(Guardadas, ElMismoTextoOtraVezLeeLoQueHayAhora)
{
    const QString sql = QStringLiteral("select Nombre, Fecha from ") + tabla
                        + QStringLiteral(" where Fecha >= #3/1/2004# order by Nombre");
    EXPECT_EQ(Lee(sql, QStringLiteral("Nombre")), QStringList({"Fila 1", "Fila 2", "Fila 3"}));
    Añade(QStringLiteral("Fila 0"), QStringLiteral("d0"));
    db.Execute(QStringLiteral("update ") + tabla + QStringLiteral(" set Fecha = null where Nombre = 'Fila 2'"));
    auto rs = db.OpenRecordset(sql);
    EXPECT_EQ(Columna(*rs, QStringLiteral("Nombre")), QStringList({"Fila 0", "Fila 1", "Fila 3"}));
    rs->MoveFirst();
    EXPECT_EQ(rs->Fields(QStringLiteral("Fecha"))->Value().typeId(), QMetaType::QDateTime);
    EXPECT_EQ(rs->Fields(QStringLiteral("Fecha"))->Value().toDateTime(), QDateTime(QDate(2004, 3, 5), QTime(9, 5)));
    EXPECT_EQ(rs->SQL(), db.OpenRecordset(sql)->SQL());
}

// Rows are read whole when a recordset opens, so two open on one text
// keep their own rows, and an edit through one reaches the table.
TEST_P(Guardadas, DosAbiertosConElMismoTextoNoSeMezclan)
{
    auto a = db.OpenRecordset(Orden());
    a->MoveFirst();
    auto b = db.OpenRecordset(Orden());
    b->MoveLast();
    b->Edit();
    b->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("Fila 9"));
    b->Update();
    EXPECT_EQ(a->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("Fila 1"));
    EXPECT_EQ(Columna(*a, QStringLiteral("Nombre")), QStringList({"Fila 1", "Fila 2", "Fila 3"}));
    EXPECT_EQ(Lee(Orden(), QStringLiteral("Nombre")), QStringList({"Fila 1", "Fila 2", "Fila 9"}));
    a->MoveFirst();
    a->Edit();
    a->Fields(QStringLiteral("Desc"))->Value(QStringLiteral("cambiada"));
    a->Update();
    EXPECT_EQ(Lee(Orden(), QStringLiteral("Desc")), QStringList({"cambiada", "d2", "d3"}));
}

TEST_P(Guardadas, UnaColumnaNuevaSeVeAlAbrirOtraVez)
{
    EXPECT_EQ(Lee(Orden(), QStringLiteral("Extra")), QStringList({"(sin columna)"}));
    db.Execute(QStringLiteral("alter table ") + tabla + QStringLiteral(" add column Extra long"));
    db.Execute(QStringLiteral("update ") + tabla + QStringLiteral(" set Extra = 7"));
    EXPECT_EQ(Lee(Orden(), QStringLiteral("Extra")), QStringList({"7", "7", "7"}));
}

// A statement kept from before another connection changed the table is
// planned anew by the engine, and its columns are read again with it.
TEST_P(Guardadas, ElEsquemaCambiadoPorOtraConexion)
{
    if (GetParam() == Motor::Servidor)
        GTEST_SKIP() << "el servidor prepara cada consulta de nuevo";
    auto rs = db.OpenRecordset(Orden());
    EXPECT_EQ(rs->FieldCount(), 4);
    {
        cDatabase otra;
        otra.OpenMDB(ruta);
        otra.Execute(QStringLiteral("alter table ") + tabla + QStringLiteral(" add column Extra long"));
        otra.Execute(QStringLiteral("update ") + tabla + QStringLiteral(" set Extra = 5 where Nombre = 'Fila 2'"));
    }
    rs = db.OpenRecordset(Orden());
    EXPECT_EQ(rs->FieldCount(), 5);
    EXPECT_EQ(Columna(*rs, QStringLiteral("Extra")), QStringList({"", "5", ""}));
    // The rows keep their key: an edit finds its row.
    rs->MoveFirst();
    rs->Edit();
    rs->Fields(QStringLiteral("Extra"))->Value(8);
    rs->Update();
    EXPECT_EQ(Lee(Orden(), QStringLiteral("Extra")), QStringList({"8", "5", ""}));
}

TEST_P(Guardadas, CerrarYAbrirOtraBaseNoReusaNada)
{
    if (GetParam() == Motor::Servidor)
        GTEST_SKIP() << "la otra base es un archivo";
    const QString sql = QStringLiteral("select * from ") + tabla;
    EXPECT_EQ(Lee(sql, QStringLiteral("Nombre")).size(), 3);
    EXPECT_GT(db.TraduccionesGuardadas(), 0);
    db.CloseEx();
    EXPECT_EQ(db.TraduccionesGuardadas(), 0);
    const QString otraRuta = tmp.Ruta(QStringLiteral("Otra.mdb"));
    cDatabase::CreateMDB(otraRuta);
    db.OpenMDB(otraRuta);
    db.Execute(QStringLiteral("create table ") + tabla + QStringLiteral(" (Codigo long, Nombre text(20))"));
    db.Execute(QStringLiteral("insert into ") + tabla + QStringLiteral(" (Codigo, Nombre) values (4, 'Otra')"));
    auto rs = db.OpenRecordset(sql);
    EXPECT_EQ(rs->FieldCount(), 2);
    EXPECT_EQ(Columna(*rs, QStringLiteral("Nombre")), QStringList({"Otra"}));
    EXPECT_FALSE(rs->Fields(QStringLiteral("Fecha")));
}

TEST_P(Guardadas, MasTextosDeLosQueGuardaSiguenLeyendoBien)
{
    const int textos = 3 * GuardaConsultas::kPorGeneracion;
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (int i = 0; i < textos; ++i) {
            auto rs = db.OpenRecordset(QStringLiteral("select Nombre from ") + tabla
                                       + QStringLiteral(" where Index <= ") + QString::number(i % 4));
            ASSERT_EQ(rs->RecordCount(), std::min(i % 4, 3)) << i;
            EXPECT_LE(db.TraduccionesGuardadas(), 2 * GuardaConsultas::kPorGeneracion);
        }
    // A text longer than the bound is translated every time, and not kept.
    const qsizetype antes = db.TraduccionesGuardadas();
    const QString largo = QStringLiteral("select Nombre from ") + tabla + QStringLiteral(" where Nombre <> '")
                          + QString(int(GuardaConsultas::kLargoMaximo), u'x') + QStringLiteral("'");
    EXPECT_EQ(Lee(largo, QStringLiteral("Nombre")).size(), 3);
    EXPECT_EQ(db.TraduccionesGuardadas(), antes);
}

// The dialect's options are public: a text read under other options is
// translated again.
TEST_P(Guardadas, OtrasOpcionesDelDialectoTraducenOtraVez)
{
    const QString sql = QStringLiteral("select Desc from ") + tabla + QStringLiteral(" order by Nombre");
    EXPECT_EQ(Lee(sql, QStringLiteral("Desc")), QStringList({"d1", "d2", "d3"}));
    const QString antes = db.DescField();
    db.DescField(QStringLiteral("Nombre"));
    EXPECT_EQ(Lee(sql, QStringLiteral("Nombre")), QStringList({"Fila 1", "Fila 2", "Fila 3"}));
    db.DescField(antes);
    EXPECT_EQ(Lee(sql, QStringLiteral("Desc")), QStringList({"d1", "d2", "d3"}));
}

// A date literal that holds no date is refused every time, not only the first.
TEST_P(Guardadas, UnTextoRechazadoNoSeGuarda)
{
    if (GetParam() == Motor::Servidor)
        GTEST_SKIP() << "el servidor lee la fecha a su manera";
    const QString sql = QStringLiteral("select * from ") + tabla + QStringLiteral(" where Fecha > #31/31/2004#");
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(db.OpenRecordset(sql), ErrorEjecucion) << i;
}

// Dates are kept as their parts and made when read, except on the days the
// clock changes: on every day each reads as the moment made from its text,
// and as its parts where it is one.
TEST_P(Guardadas, FechasLocalesAlrededorDelCambioDeHora)
{
    if (GetParam() == Motor::Servidor)
        GTEST_SKIP() << "el servidor da sus fechas ya hechas";
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Madrid")))
        GTEST_SKIP() << "sin datos de zonas";
    const EnZonaPrueba zona(":Europe/Madrid");
    const char* textos[] = {"2004-03-27 23:59:59", "2004-03-28 00:00:00", "2004-03-28 01:59:59", "2004-03-28 02:30:00",
                            "2004-03-28 03:00:00", "2004-03-29 00:00:00", "2004-10-31 02:30:00", "2004-10-31 23:00:00",
                            "2004-11-01 12:00:00", "2004-03-05",          "2004-03-05T09:05:00", "no es fecha"};
    db.Execute(QStringLiteral("delete from ") + tabla);
    for (const char* t : textos)
        db.Execute(QStringLiteral("insert into ") + tabla + QStringLiteral(" (Nombre, Fecha) values ('")
                   + QLatin1String(t) + QStringLiteral("', '") + QLatin1String(t) + QStringLiteral("')"));
    auto rs = db.OpenRecordset(QStringLiteral("select Nombre, Fecha from ") + tabla
                               + QStringLiteral(" order by Index"));
    const auto& nombre = rs->Fields(QStringLiteral("Nombre"));
    const auto& fecha = rs->Fields(QStringLiteral("Fecha"));
    int filas = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++filas) {
        const QString t = nombre->Value().toString();
        const QVariant v = fecha->Value();
        const QDateTime hecha = FechaTextoMotor(t.toUtf8().constData(), int(t.toUtf8().size()));
        if (hecha.isValid()) {
            EXPECT_EQ(v.typeId(), QMetaType::QDateTime) << qPrintable(t);
            EXPECT_EQ(v.toDateTime().date(), hecha.date()) << qPrintable(t);
            EXPECT_EQ(v.toDateTime().time(), hecha.time()) << qPrintable(t);
            // The hour that happens twice is either, as the C library resolves it.
            if (!t.startsWith(QLatin1String("2004-10-31 02")))
                EXPECT_EQ(v.toDateTime(), hecha) << qPrintable(t);
        }
        // A time the clock skipped read, as it always did, as the day's start.
        if (t == QLatin1String("2004-03-28 02:30:00"))
            EXPECT_EQ(v.toDateTime(), QDateTime(QDate(2004, 3, 28), QTime(0, 0)));
        if (t == QLatin1String("no es fecha"))
            EXPECT_EQ(v, QVariant(t));
        QDate dia;
        QTime hora;
        if (fecha->FechaLocal(dia, hora)) {
            ASSERT_EQ(v.typeId(), QMetaType::QDateTime) << qPrintable(t);
            EXPECT_EQ(dia, v.toDateTime().date()) << qPrintable(t);
            EXPECT_EQ(hora, v.toDateTime().time()) << qPrintable(t);
        } else {
            EXPECT_FALSE(v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid()) << qPrintable(t);
        }
    }
    EXPECT_EQ(filas, int(std::size(textos)));
}

INSTANTIATE_TEST_SUITE_P(Motores, Guardadas, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
