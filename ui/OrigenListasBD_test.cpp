#include "ui/OrigenListasBD.h"

#include "data/cDatabase.h"
#include "data/cTableDef.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {
class ListasBDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
        cDatabase::CreateMDB(ruta);
        db.OpenMDB(ruta);
        Tabla(QStringLiteral("Grupos"), {{"Nombre", 10}});
        Tabla(QStringLiteral("Videos"), {{"Desc", 10}, {"Categ", 4}});
        auto td = db.CreateTableDef(QStringLiteral("ListaCategs"));
        td->AddField(QStringLiteral("Base"), 4, 0, false);
        td->AddField(QStringLiteral("Categ"), 4, 0, false);
        db.AddTable(*td);
        InstalaOrigenListas(&origen);
    }
    void TearDown() override { InstalaOrigenListas(nullptr); }

    void Tabla(const QString& nombre, std::initializer_list<std::pair<const char*, int>> campos)
    {
        auto td = db.CreateTableDef(nombre);
        td->AddField(QStringLiteral("Index"), 4, 0, true);
        for (const auto& [n, tipo] : campos)
            td->AddField(QString::fromLatin1(n), tipo, tipo == 10 ? 200 : 0, false);
        td->AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Index"), true);
        db.AddTable(*td);
    }

    static QStringList Textos(const QListWidget& l)
    {
        QStringList r;
        for (int i = 0; i < l.count(); ++i)
            r << l.item(i)->text();
        return r;
    }

    CarpetaTemporal tmp;
    cDatabase db;
    QList<std::int32_t> retenidas;
    OrigenListasBD origen{[this] { return &db; },
                          [this](std::int32_t c) {
                              retenidas << c;
                              // What the category module does: the category and its subcategories.
                              db.Execute(QStringLiteral("insert into ListaCategs (Base, Categ) values (%1, %1)").arg(c));
                              db.Execute(QStringLiteral("insert into ListaCategs (Base, Categ) values (%1, 99)").arg(c));
                          },
                          [this](std::int32_t c) {
                              retenidas << -c;
                              db.Execute(QStringLiteral("delete * from ListaCategs where Base = %1").arg(c));
                          }};
};
} // namespace

TEST_F(ListasBDTest, GruposDeLaBaseDeDatos)
{
    QListWidget l;
    LlenaListaGrupos(&l);
    EXPECT_FALSE(l.isEnabled());
    db.Execute(QStringLiteral("insert into Grupos (Nombre) values ('1º A')"));
    db.Execute(QStringLiteral("insert into Grupos (Nombre) values ('O''Donnell')"));
    LlenaListaGrupos(&l);
    EXPECT_TRUE(l.isEnabled());
    EXPECT_EQ(Textos(l), (QStringList{"1º A", "O'Donnell"}));
    EXPECT_EQ(ItemData(&l, 1), 2);
    EXPECT_EQ(l.currentRow(), 0);
}

TEST_F(ListasBDTest, FilasSinTextoNoSonEntradas)
{
    db.Execute(QStringLiteral("insert into Videos (Desc, Categ) values ('Uno', 5)"));
    db.Execute(QStringLiteral("insert into Videos (Categ) values (5)"));
    db.Execute(QStringLiteral("insert into Videos (Desc, Categ) values ('', 5)"));
    db.Execute(QStringLiteral("insert into Videos (Desc, Categ) values ('Tres', 5)"));
    QListWidget l;
    LlenaLista(&l, QStringLiteral("select * from Videos order by Index"), QStringLiteral("Desc"), true,
               QStringLiteral("Index"));
    // An empty text is a text; only Null is left out.
    EXPECT_EQ(Textos(l), (QStringList{"Uno", "", "Tres"}));
    EXPECT_EQ((QList<int>{ItemData(&l, 0), ItemData(&l, 1), ItemData(&l, 2)}), (QList<int>{1, 3, 4}));
    QComboBox c;
    LlenaCombo(&c, QStringLiteral("select * from Videos order by Index"), QStringLiteral("Desc"), true,
               QStringLiteral("Index"));
    EXPECT_EQ(c.count(), 3);
}

TEST_F(ListasBDTest, ElementosDeUnaCategoriaYSusSubcategorias)
{
    db.Execute(QStringLiteral("insert into Videos (Desc, Categ) values ('Uno', 5)"));
    db.Execute(QStringLiteral("insert into Videos (Desc, Categ) values ('Dos', 99)"));
    db.Execute(QStringLiteral("insert into Videos (Desc, Categ) values ('Tres', 7)"));
    QListWidget l;
    LlenaListaElementosCategoria(10, &l, 5, false);
    EXPECT_EQ(Textos(l), QStringList{QStringLiteral("Uno")});
    LlenaListaElementosCategoria(10, &l, 5, true);
    QStringList t = Textos(l);
    t.sort();
    EXPECT_EQ(t, (QStringList{"Dos", "Uno"}));
    QList<int> datos{ItemData(&l, 0), ItemData(&l, 1)};
    std::sort(datos.begin(), datos.end());
    EXPECT_EQ(datos, (QList<int>{1, 2}));
    EXPECT_EQ(retenidas, (QList<std::int32_t>{5, -5}));
}

TEST_F(ListasBDTest, CampoQueNoExisteYConsultaErronea)
{
    db.Execute(QStringLiteral("insert into Grupos (Nombre) values ('A')"));
    QComboBox c;
    try {
        LlenaCombo(&c, QStringLiteral("select * from Grupos"), QStringLiteral("Titulo"), true, QStringLiteral("Index"));
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 3265);
    }
    EXPECT_THROW(LlenaCombo(&c, QStringLiteral("select * from NoHay"), QStringLiteral("Nombre"), true,
                            QStringLiteral("Index")),
                 ErrorEjecucion);
    EXPECT_EQ(c.count(), 0);
    OrigenListasBD sinCategorias([this] { return &db; });
    InstalaOrigenListas(&sinCategorias);
    QListWidget l;
    EXPECT_THROW(LlenaListaElementosCategoria(10, &l, 5, true), ErrorEjecucion);
}
