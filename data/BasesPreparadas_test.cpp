// The prepared test databases: a copy must be the database it was prepared
// as, and each test's copy its own.
#include "data/BasePrueba.h"
#include "data/Motor.h"
#include "data/MotoresPrueba.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// Everything a test could tell apart: each table as the engine describes
// it (columns, collations, keys, next autonumber) and its rows.
QStringList Volcado(cDatabase& bd)
{
    // Both engines are read down to plain lines of text, so two databases can be compared as lists
    // and a failed comparison shows the lines that differ.
    cMotor* m = bd.GetConnection();
    QStringList r;
    QStringList tablas;
    if (m->EsSQLite()) {
        // The sql column holds the statement that made each object, so a changed column or index
        // shows up in the text; ordering by name makes the order of creation irrelevant.
        const ResultadoMotor e = m->Consulta(u"select type, name, tbl_name, sql from sqlite_master order by name"_s);
        for (size_t f = 0; f < e.numFilas; ++f) {
            r << u"%1|%2|%3|%4"_s.arg(e.Celda(f, 0).toString(), e.Celda(f, 1).toString(), e.Celda(f, 2).toString(),
                                      e.Celda(f, 3).toString());
            // Only tables have rows of their own to read below; indexes and views count by their
            // definition alone. SQLite lists its autonumber counters, where it keeps them, as a
            // table too, so they are read with the rest.
            if (e.Celda(f, 0).toString() == u"table"_s) tablas << e.Celda(f, 1).toString();
        }
    } else {
        const ResultadoMotor e = m->Consulta(u"select table_name from information_schema.tables where "
                                             "table_schema = database() order by table_name"_s);
        for (size_t f = 0; f < e.numFilas; ++f) {
            tablas << e.Celda(f, 0).toString();
            // The second column of the answer is the full create statement.
            r << m->Consulta(u"show create table `%1`"_s.arg(tablas.back())).Celda(0, 1).toString();
        }
    }
    for (const QString& t : tablas) {
        const ResultadoMotor filas = m->Consulta(u"select * from "_s + m->Nombre(t));
        QStringList textos;
        for (size_t f = 0; f < filas.numFilas; ++f) {
            QStringList celdas;
            for (size_t c = 0; c < filas.columnas.size(); ++c) {
                const QVariant v = filas.Celda(f, c);
                // A null is written apart from an empty text, which would otherwise give the same
                // line.
                celdas << (v.isNull() ? u"<nulo>"_s : v.toString());
            }
            textos << t + u':' + celdas.join(u'|');
        }
        // The select asks for no order, so the rows are sorted here as text; without it equal
        // tables could compare as different.
        std::sort(textos.begin(), textos.end());
        r << textos;
    }
    return r;
}

class BasesPreparadas : public ::testing::TestWithParam<Motor> {
protected:
    // Each test below runs once per engine, and the parameter says which.
    bool Servidor() const { return GetParam() == Motor::Servidor; }
};

TEST_P(BasesPreparadas, LaCopiaEsLaBaseQueSePreparo)
{
    // Made here as a test made it before, step by step.
    BasePrueba hecha(Servidor());
    QString motivo;
    if (!hecha.Abre(&motivo)) GTEST_SKIP() << motivo.toStdString();
    // A prepared copy has had the recipe run on it once when it was made and again when it was
    // opened, so the reference goes through it twice as well.
    BasePrueba::AActual();
    BasePrueba::AActual();
    const QStringList esperado = Volcado(hecha.bd);
    // Two empty dumps would be equal and prove nothing.
    ASSERT_FALSE(esperado.isEmpty());

    // Twice: the first may prepare it, the second copies what was kept.
    for (int vez = 0; vez < 2; ++vez) {
        BasePrueba copia(Servidor());
        ASSERT_TRUE(copia.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual));
        // The context belongs to the database opened last, although the reference one is still
        // alive.
        EXPECT_EQ(&BD(), &copia.bd);
        EXPECT_EQ(ComparaVersiones(VersionActualBD(), kVersionEsperada), 0);
        const QStringList volcado = Volcado(copia.bd);
        EXPECT_EQ(volcado, esperado) << vez;
    }
}

TEST_P(BasesPreparadas, CadaCopiaEsDeSuPrueba)
{
    QString motivo;
    BasePrueba una(Servidor());
    if (!una.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual)) GTEST_SKIP() << motivo.toStdString();
    // One row added and one table emptied: if either change reached the kept database, the copy
    // opened later would show it.
    una.bd.Execute(u"insert into Grupos (Nombre) values ('Solo de la primera');"_s);
    una.bd.Execute(u"delete from Usuarios;"_s);

    // A database made the old way beside them takes nothing of theirs.
    BasePrueba nueva(Servidor());
    ASSERT_TRUE(nueva.Abre(&motivo));
    BasePrueba otra(Servidor());
    ASSERT_TRUE(otra.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual));
    // Asked through the object itself, since the context has by now passed to a later database.
    // The row must have survived the two openings in between.
    EXPECT_EQ(una.bd.GetConnection()->Consulta(u"select count(*) from Grupos where Nombre = 'Solo de la primera'"_s)
                  .Celda(0, 0)
                  .toInt(),
              1);
    cMotor* m = otra.bd.GetConnection();
    EXPECT_EQ(m->Consulta(u"select count(*) from Grupos where Nombre = 'Solo de la primera'"_s).Celda(0, 0).toInt(), 0);
    EXPECT_GT(m->Consulta(u"select count(*) from Usuarios"_s).Celda(0, 0).toInt(), 0);
    if (!Servidor()) {
        EXPECT_NE(una.ruta, otra.ruta);
    } else {
        // On the server the copies are told apart by the database each connection says it is
        // using.
        EXPECT_NE(m->Consulta(u"select database()"_s).Celda(0, 0).toString(),
                  una.bd.GetConnection()->Consulta(u"select database()"_s).Celda(0, 0).toString());
    }
}

TEST(BasesPreparadasRecetas, SoloLetrasYCifras)
{
    // Refused here are an empty recipe, a path, a space, a capital and an underscore. A bad recipe
    // throws, unlike a missing server, which returns false with a reason.
    for (const QString& receta : {u""_s, u"../x"_s, u"a b"_s, u"Mayus"_s, u"a_b"_s}) {
        BasePrueba b(false);
        QString motivo;
        EXPECT_THROW(b.AbrePreparada(&motivo, receta, [] {}), ErrorEjecucion) << receta.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, BasesPreparadas, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
