/*
 * Checks the database object as a plug-in would use it, by method name through Qt's meta-object
 * system, and then directly for its failures. Each test gets a fresh database file with an empty
 * Notas table. The first test writes and reads rows; the second checks that errors end up in Error
 * and that success clears them.
 */
#include "exchange/BaseDatosPlugin.h"

#include "data/cDatabase.h"
#include "exchange/cPluginManager.h"
#include "testsupport/Prueba.h"

#include <QMetaObject>

#include <gtest/gtest.h>

namespace {

class BaseDePlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString ruta = tmp.Ruta("BD.mdb");
        cDatabase::CreateMDB(ruta);
        bd.OpenMDB(ruta);
        bd.Execute(QStringLiteral("create table Notas (Nombre text, Nota integer)"));
    }
    // Must stay declared before bd: members are destroyed in reverse order, so bd goes before the
    // folder holding its file.
    CarpetaTemporal tmp;
    cDatabase bd;
};

TEST_F(BaseDePlugin, QueriesAndStatementsByName)
{
    cPluginManager::Entorno e;
    e.BaseDatos = [this] { return &bd; };
    cPluginManager g(e);
    QObject* base = g.GetDatabase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(g.GetDatabase(), base); // one object for the whole run
    // A text with a quote goes in through the quoting helper.
    QString cita;
    ASSERT_TRUE(QMetaObject::invokeMethod(base, "Cita", Q_RETURN_ARG(QString, cita),
                                          Q_ARG(QVariant, QStringLiteral("O'Brien"))));
    // The result of invokeMethod only tells that the call was made; hecho carries what Execute
    // answered.
    bool hecho = false;
    ASSERT_TRUE(
        QMetaObject::invokeMethod(base, "Execute", Q_RETURN_ARG(bool, hecho),
                                  Q_ARG(QString, QStringLiteral("insert into Notas values (%1, 7)").arg(cita))));
    EXPECT_TRUE(hecho) << base->property("Error").toString().toStdString();
    // Leaves Nota out, so this row must read back as null, and it sorts ahead of O'Brien.
    bd.Execute(QStringLiteral("insert into Notas (Nombre) values ('Ana')"));
    QVariantList filas;
    ASSERT_TRUE(QMetaObject::invokeMethod(base, "OpenRecordset", Q_RETURN_ARG(QVariantList, filas),
                                          Q_ARG(QString, QStringLiteral("select * from Notas order by Nombre"))));
    ASSERT_EQ(filas.size(), 2);
    // The key is lower case although the column was created as Nombre.
    EXPECT_EQ(filas[0].toMap().value("nombre").toString(), QStringLiteral("Ana"));
    EXPECT_TRUE(filas[0].toMap().value("nota").isNull());
    EXPECT_EQ(filas[1].toMap().value("nombre").toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(filas[1].toMap().value("nota").toInt(), 7);
    EXPECT_TRUE(base->property("Error").toString().isEmpty());
}

TEST_F(BaseDePlugin, FailuresStayInsideTheObject)
{
    BaseDatosPlugin base([this] { return &bd; });
    EXPECT_FALSE(base.Execute(QStringLiteral("insert into NoHay values (1)")));
    EXPECT_FALSE(base.Error().isEmpty());
    EXPECT_TRUE(base.OpenRecordset(QStringLiteral("select * from NoHay")).isEmpty());
    EXPECT_FALSE(base.Error().isEmpty());
    EXPECT_TRUE(base.Execute(QStringLiteral("delete from Notas")));
    EXPECT_TRUE(base.Error().isEmpty());
    // A supplier that returns null must end in an error text, not a crash.
    BaseDatosPlugin sinBase([] { return nullptr; });
    EXPECT_FALSE(sinBase.Execute(QStringLiteral("delete from Notas")));
    EXPECT_TRUE(sinBase.Error().contains(QStringLiteral("No hay ninguna base de datos abierta")));
    // Without a database the host has no object to hand over.
    cPluginManager g(cPluginManager::Entorno{});
    EXPECT_EQ(g.GetDatabase(), nullptr);
}

} // namespace
