// The template package database written from the statements in the tree.
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/PlantillaPaquete.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
QString Sentencias()
{
    // The path starts from the folder of this source as the compiler was given it, so the test
    // needs the source tree present when it runs.
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/plantilla/Exportar.sql"_s;
}
} // namespace

TEST(PlantillaPaquete, AmbasCategoriasYTextosSinMayusculas)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(u"Exportar.mdb"_s);
    EscribePlantillaPaqueteDesde(Sentencias(), ruta);
    cDatabase bd;
    bd.OpenMDB(ruta);
    for (const char* tabla : {"Preguntas", "Tests", "Imagenes", "Videos", "Textos"}) {
        auto rs = bd.OpenRecordset(u"select * from %1;"_s.arg(QLatin1String(tabla)));
        // Columns are asked for by name, so one missing from a table fails with a message naming
        // both the table and the column.
        for (const char* c : {"Cod", "Creador", "Categ", "Categ1", "Categ2", "Categ3"})
            EXPECT_TRUE(rs->Fields(QString::fromLatin1(c))) << tabla << "." << c;
    }
    // Names, titles and category names match whatever their case.
    bd.Execute(u"insert into Categs (Madre, Nombre) values (1, 'Mapas');"_s);
    bd.Execute(u"insert into Creadores (Index, Nombre) values (3, 'Ana');"_s);
    bd.Execute(u"insert into Tests (Titulo) values ('Tema Uno');"_s);
    // Each query spells the text in another case than the row just inserted, as 'MAPAS' for
    // 'Mapas'. SQLite's = tells them apart by default, so plain text columns would find nothing.
    for (const QString& sql : {u"select * from Categs where Nombre = 'MAPAS';"_s,
                               u"select * from Creadores where Nombre = 'ANA';"_s,
                               u"select * from Tests where Titulo = 'tema uno';"_s}) {
        auto rs = bd.OpenRecordset(sql);
        EXPECT_FALSE(rs->Eof()) << sql.toStdString();
    }
    // The root of the package's tree is there from the start.
    auto raiz = bd.OpenRecordset(u"select Index from Categs where Nombre = '/';"_s);
    // Stops here on an empty result, because the next line reads a field of the current row.
    ASSERT_FALSE(raiz->Eof());
    EXPECT_EQ(raiz->Fields(0)->Value().toInt(), 1);
}

TEST(PlantillaPaquete, UnaSentenciaMalaNoDejaArchivo)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(u"Exportar.mdb"_s);
    // The earlier content lets the checks below tell a kept file from a replaced one.
    tmp.Escribe(u"Exportar.mdb"_s, "antes");
    // The first statement is valid and the second is not, so the failure comes after work has
    // begun.
    EXPECT_THROW(EscribePlantillaPaquete(u"CREATE TABLE A (x INTEGER); CREATE TABLA B;"_s, ruta), ErrorEjecucion);
    EXPECT_EQ(tmp.Lee(u"Exportar.mdb"_s), QByteArray("antes"));
    EXPECT_FALSE(QFileInfo::exists(ruta + u".nuevo"_s));
}
