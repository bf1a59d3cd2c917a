// Shared queries and the category tree on a database at the current version,
// on an embedded file and, when VELMORA_TEST_DSN names one, on a MariaDB
// server.
#include "data/BasePrueba.h"
#include "tests/calificacion/BaseCalificadaPrueba.h"
#include "data/Consultas.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Generales.h"
#include "runtime/Claves.h"
#include "tests/calificacion/Calificacion.h"

#include "data/MotoresPrueba.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Fixture that gives each test a database of its own, built in SetUp and destroyed in TearDown, so
// the fixed Index values in the inserts do not collide between tests. Tests write rows through
// Ej() on the fixture's connection, while the functions under test take no connection and find the
// database by themselves.
class Consultas : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        QString motivo;
        // GTEST_SKIP in SetUp keeps the test body from running, so a test may take the database as
        // open; motivo carries the reason into the test report.
        if (!AbreBaseCalificada(*base, &motivo, true)) GTEST_SKIP() << motivo.toStdString();
    }
    // Runs after a skipped SetUp too; reset() accepts a pointer that was never filled.
    void TearDown() override { base.reset(); }
    cDatabase& bd() { return base->bd; }
    void Ej(const QString& s) { bd().Execute(s); }

    std::unique_ptr<BasePrueba> base;
};

TEST_P(Consultas, UnaRutaNombraElMismoNodoConYSinBarras)
{
    // The root is an ordinary row of Categs2 whose name is "/", which is why a plain search by
    // name finds it.
    const std::int32_t raiz = IndicePorNombre(u"Categs2"_s, u"Nombre"_s, u"/"_s);
    ASSERT_NE(raiz, 0);
    EXPECT_EQ(IndiceCategoria(u""_s), raiz);
    EXPECT_EQ(IndiceCategoria(u"/"_s), raiz);
    const std::int32_t tests = IndiceCategoria(u"/Tests"_s);
    ASSERT_NE(tests, 0);
    for (const char* r : {"Tests", "/Tests/", "Tests/"}) EXPECT_EQ(IndiceCategoria(QString::fromUtf8(r)), tests) << r;
    EXPECT_EQ(RutaCategoria(tests), u"/Tests/"_s);
    EXPECT_EQ(RutaCategoria(raiz), u"/"_s);
    // 0 and an Index with no row both read as the root's path, so the text alone does not tell a
    // missing node from the root.
    EXPECT_EQ(RutaCategoria(0), u"/"_s);
    EXPECT_EQ(RutaCategoria(99999), u"/"_s);
}

TEST_P(Consultas, LosNivelesQueFaltanSeCreanUnaVez)
{
    // Names with quotes, an apostrophe, a semicolon, a backslash, wildcards and non-ASCII letters
    // must be stored and found as plain text. corta is the same path without its outer slashes,
    // the form RutaCategoriaElemento returns.
    const struct {
        const char* ruta;
        const char* corta;
    } casos[] = {
        {"/Preguntas/Historia/Roma", "Preguntas/Historia/Roma"},
        {"Imágenes/Año «ñ»/Ñandú", "Imágenes/Año «ñ»/Ñandú"},
        {"/Textos/O'Brien/Ñ/", "Textos/O'Brien/Ñ"},
        {"/Tests/Dijo \"hola\"/x; drop table Preguntas", "Tests/Dijo \"hola\"/x; drop table Preguntas"},
        {"/Vídeos/a\\b/%_*?", "Vídeos/a\\b/%_*?"},
    };
    for (const auto& c : casos) {
        const QString ruta = QString::fromUtf8(c.ruta);
        SCOPED_TRACE(c.ruta);
        // Looking a path up does not create it: the result is 0 until BuscaOCreaCategoria has run.
        EXPECT_EQ(IndiceCategoria(ruta), 0);
        const int antes = CuentaRegistros(u"select * from Categs2;"_s);
        const std::int32_t nodo = BuscaOCreaCategoria(ruta);
        ASSERT_NE(nodo, 0);
        EXPECT_EQ(BuscaOCreaCategoria(ruta), nodo);
        EXPECT_EQ(IndiceCategoria(ruta), nodo);
        // The first level of each path comes with the database, so only the two lower ones are
        // new: for /Preguntas/Historia/Roma, Historia and Roma. The second call above must add
        // nothing, or the count would exceed antes + 2.
        EXPECT_EQ(CuentaRegistros(u"select * from Categs2;"_s), antes + 2);
        EXPECT_EQ(RutaCategoria(nodo), u"/"_s + QString::fromUtf8(c.corta) + u'/');
        // Adding 1000 to the node gives each case its own question Index, away from the question 1
        // inserted after the loop.
        Ej(u"insert into Preguntas (Index, Categ) values (%1, %2);"_s.arg(nodo + 1000).arg(nodo));
        EXPECT_EQ(RutaCategoriaElemento(u"Preguntas"_s, nodo + 1000), QString::fromUtf8(c.corta));
    }
    // Historia exists by now but Grecia does not; a path found only in part gives 0, not the
    // deepest node that matched.
    EXPECT_EQ(IndiceCategoria(u"/Preguntas/Historia/Grecia"_s), 0);
    EXPECT_TRUE(HayRegistros(u"select * from Preguntas;"_s));
    Ej(u"insert into Preguntas (Index, Categ) values (1, %1);"_s.arg(IndiceCategoria(u"/"_s)));
    // At the root the short form keeps its slash instead of becoming an empty text.
    EXPECT_EQ(RutaCategoriaElemento(u"Preguntas"_s, 1), u"/"_s);
}

TEST_P(Consultas, SubcategoriasEstrictas)
{
    const std::int32_t raiz = IndiceCategoria(u"/"_s);
    const std::int32_t preguntas = IndiceCategoria(u"Preguntas"_s);
    // Creates Historia on the way to Roma, so the lookup on the next line depends on this call
    // coming first.
    const std::int32_t roma = BuscaOCreaCategoria(u"/Preguntas/Historia/Roma"_s);
    const std::int32_t historia = IndiceCategoria(u"/Preguntas/Historia"_s);
    EXPECT_TRUE(EsSubcategoria(raiz, preguntas));
    EXPECT_TRUE(EsSubcategoria(preguntas, roma));
    EXPECT_TRUE(EsSubcategoria(historia, roma));
    // A node is not below itself; the relation is strict and runs only from ancestor to
    // descendant.
    EXPECT_FALSE(EsSubcategoria(roma, roma));
    EXPECT_FALSE(EsSubcategoria(roma, historia));
    EXPECT_FALSE(EsSubcategoria(IndiceCategoria(u"Tests"_s), roma));
    // A damaged tree with a loop ends the climb.
    const std::int32_t a = BuscaOCreaCategoria(u"/Tests/a"_s);
    const std::int32_t b = BuscaOCreaCategoria(u"/Tests/a/b"_s);
    // Makes b the mother of a while a is still the mother of b. Climbing from b now goes a, b, a
    // and so on without meeting the root, so the climb has to stop by itself.
    Ej(u"update Categs2 set Madre = %1 where Index = %2;"_s.arg(b).arg(a));
    EXPECT_FALSE(EsSubcategoria(raiz, b));
    // Each node of the loop is named once, and the path starts at a because the root can no longer
    // be reached.
    EXPECT_EQ(RutaCategoria(b), u"/a/b/"_s);
}

TEST_P(Consultas, ListasDeCierreConSusTitulares)
{
    const std::int32_t base = BuscaOCreaCategoria(u"/Imágenes/Animales"_s);
    const std::int32_t perros = BuscaOCreaCategoria(u"/Imágenes/Animales/Perros"_s);
    const std::int32_t galgos = BuscaOCreaCategoria(u"/Imágenes/Animales/Perros/Galgos"_s);
    BuscaOCreaCategoria(u"/Imágenes/Plantas"_s);
    // Size of the closure list of one base: its own row plus one for each node below it.
    auto miembros = [&](std::int32_t b) {
        return CuentaRegistros(u"select * from ListaCategs where Base = %1;"_s.arg(b));
    };
    ListaCategoriasBase(base);
    // Animales, Perros and Galgos; Plantas hangs from the same mother as Animales and stays out.
    EXPECT_EQ(miembros(base), 3);
    // A second hold raises the count to 2 and must not duplicate the rows. The release after it
    // brings the count back to 1, so the list stays.
    ListaCategoriasBase(base);
    LiberaCategoriasBase(base);
    EXPECT_EQ(miembros(base), 3);
    EXPECT_EQ(VarToLong(CampoLong(u"ListaListasCategs"_s, u"Cuenta"_s,
                                  IndicePorNombre(u"ListaListasCategs"_s, u"Categ"_s, QString::number(base)))), 1);
    // The last release removes both the list's rows and its counter.
    LiberaCategoriasBase(base);
    EXPECT_EQ(miembros(base), 0);
    EXPECT_FALSE(HayRegistros(u"select * from ListaListasCategs;"_s));
    LiberaCategoriasBase(base);   // nothing held: nothing happens

    ListaCategoriasBase(galgos);
    // A node with nothing below it still has a list, holding just itself, so a query joined to the
    // list finds the node's own items.
    EXPECT_EQ(miembros(galgos), 1);
    LiberaCategoriasBase(galgos);

    // A holder that never released its list: a node added since must still
    // be found by the next holder's "with subcategories" query.
    ListaCategoriasBase(base);
    const std::int32_t podencos = BuscaOCreaCategoria(u"/Imágenes/Animales/Perros/Podencos"_s);
    Ej(u"insert into Imagenes (Index, Categ, Arch) values (1, %1, 'p.jpg');"_s.arg(podencos));
    Ej(u"insert into Imagenes (Index, Categ, Arch) values (2, %1, 'q.jpg');"_s.arg(perros));
    // This hold finds the list already there with a count of 1, and has to rebuild it for Podencos
    // to enter. The join below then finds both images, one in Podencos and one in Perros.
    ListaCategoriasBase(base);
    EXPECT_EQ(CuentaRegistros(u"select * from Imagenes, ListaCategs where Imagenes.Categ = ListaCategs.Categ "
                              u"and ListaCategs.Base = %1;"_s.arg(base)),
              2);
    // Two holds and one release leave the count at 1, so there is still a list for
    // LimpiaListasCategorias to act on.
    LiberaCategoriasBase(base);
    // At start-up the lists left behind are emptied on a file of this
    // machine; on a server other programs may be holding theirs, which are
    // rebuilt on every hold anyway.
    LimpiaListasCategorias();
    const bool servidor = GetParam() == Motor::Servidor;
    EXPECT_EQ(HayRegistros(u"select * from ListaListasCategs;"_s), servidor);
    // The four are Animales, Perros, Galgos and Podencos.
    EXPECT_EQ(miembros(base), servidor ? 4 : 0);
}

TEST_P(Consultas, CamposDeUnaFila)
{
    Ej(u"insert into Alumnos (Index, Nombre, Caduca, CP) values (5, 'Ana', null, null);"_s);
    Ej(u"insert into Alumnos (Index, Nombre, Caduca, CP, Dir) values (6, null, '2024-05-06 07:08:09', 28001, '');"_s);
    // No row 99, so the default date comes back; row 5 exists with a Null date, which is a
    // different case and gives 1 January 1900 on the next line.
    EXPECT_EQ(CampoFecha(u"Alumnos"_s, u"Caduca"_s, 99), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    EXPECT_EQ(CampoFecha(u"Alumnos"_s, u"Caduca"_s, 5).date(), QDate(1899, 12, 31).addDays(1));
    EXPECT_EQ(CampoFecha(u"Alumnos"_s, u"Caduca"_s, 6), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Nombre"_s, 6), QString());
    EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Nombre"_s, 5), u"Ana"_s);
    EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Nombre"_s, 99), QString());
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"CP"_s, 5), 0);
    // Dir holds an empty text, not Null, and still converts to 0 rather than failing.
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"Dir"_s, 6), 0);
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"CP"_s, 6), 28001);
    EXPECT_EQ(CampoSingle(u"Alumnos"_s, u"CP"_s, 99), 0.0f);
    EXPECT_EQ(IndicePorNombre(u"Alumnos"_s, u"Nombre"_s, u"Ana"_s), 5);
    // The apostrophes belong to the name being searched for, so no student matches. Taken as part
    // of the statement, the condition would be true for every row.
    EXPECT_EQ(IndicePorNombre(u"Alumnos"_s, u"Nombre"_s, u"Ana' or '1' = '1"_s), 0);
    EXPECT_EQ(IndicePorNombre(u"Categs2"_s, u"Nombre"_s, u"/"_s), IndiceCategoria(u""_s));
}

TEST_P(Consultas, CodigosPorCreador)
{
    // A creator without rows gives 0, so the code after the last one is then 1.
    EXPECT_EQ(UltimoCodigo(u"Preguntas"_s, 77), 0);
    Ej(u"insert into Preguntas (Index, Creador, Cod) values (1, 77, 4);"_s);
    Ej(u"insert into Preguntas (Index, Creador, Cod) values (2, 77, 9);"_s);
    Ej(u"insert into Preguntas (Index, Creador, Cod) values (3, 5, 12);"_s);
    Ej(u"insert into Preguntas (Index, Creador, Cod) values (4, 5, 9);"_s);
    EXPECT_EQ(UltimoCodigo(u"Preguntas"_s, 77), 9);
    EXPECT_EQ(UltimoCodigo(u"Preguntas"_s, 5), 12);
    // Code 9 exists for creators 77 and 5; only the pair of creator and code picks out one row.
    EXPECT_EQ(IndicePorCodigo(u"Preguntas"_s, 5, 9), 4);
    EXPECT_EQ(IndicePorCodigo(u"Preguntas"_s, 77, 9), 2);
    EXPECT_EQ(IndicePorCodigo(u"Preguntas"_s, 6, 9), 0);
}

TEST_P(Consultas, CuentasYUltimos)
{
    for (int i = 1; i <= 3; ++i) Ej(u"insert into PregTest (Test, Preg, NumPreg) values (7, %1, %2);"_s.arg(i).arg(i * 10));
    EXPECT_EQ(NumPreguntasTest(7), 3);
    EXPECT_EQ(NumPreguntasTest(8), 0);
    EXPECT_EQ(CuentaRegistros(u"SELECT * FROM PregTest WHERE Test = 7;"_s), 3);
    EXPECT_EQ(CuentaRegistros(u"select *\nfrom PregTest;"_s), 3);   // no " from ": walked
    // The result is the rows found less the rows wanted when too few: 0 - 1 = -1 here, and 3 - 5 =
    // -2 below. A surplus gives 1 whatever its size.
    EXPECT_EQ(CompruebaNumRegistros(u"select * from PregTest where Test = 8;"_s, 1), -1);
    EXPECT_EQ(CompruebaNumRegistros(u"select * from PregTest where Preg = 1;"_s, 1), 0);
    EXPECT_EQ(CompruebaNumRegistros(u"select * from PregTest where Preg < 3;"_s, 1), 1);
    EXPECT_EQ(CompruebaNumRegistros(u"select * from PregTest;"_s, 5), -2);
    EXPECT_EQ(UltimoValorOrdenado(u"select * from PregTest where Test = 7;"_s, u"NumPreg"_s, 0), 30);
    // The same query without its closing semicolon must give the same value, 30, the highest of
    // 10, 20 and 30.
    EXPECT_EQ(UltimoValorOrdenado(u"select * from PregTest where Test = 7"_s, u"NumPreg"_s, 0), 30);
    EXPECT_EQ(UltimoValorOrdenado(u"select * from PregTest where Test = 8;"_s, u"NumPreg"_s, -4), -4);
    EXPECT_TRUE(HayRegistros(u"select * from PregTest;"_s));
    EXPECT_FLOAT_EQ(ValorSingleSQL(u"select sum(NumPreg) from PregTest where Test = 7;"_s), 60.0f);
    // In SQL a sum over no rows is Null, not zero; it has to be read as 0.
    EXPECT_FLOAT_EQ(ValorSingleSQL(u"select sum(NumPreg) from PregTest where Test = 8;"_s), 0.0f);
}

TEST_P(Consultas, ArchivoDeUnaImagen)
{
    Ej(u"insert into Imagenes (Index, Arch) values (3, 'a/b.jpg');"_s);
    // Arch is kept relative to the images folder, and the folder is put in front when it is read.
    // An image that does not exist gives an empty text, without the folder.
    EXPECT_EQ(ArchivoImagen(3), ContextoDatos().imagesPath + u"/a/b.jpg"_s);
    EXPECT_EQ(ArchivoImagen(4), QString());
}

TEST_P(Consultas, UnTestDuplicadoLlevaSusPreguntasYElCodigoSiguiente)
{
    Ej(u"insert into Tests (Index, Creador, Cod, Titulo, Categ, MaxFallos) values (1, 5, 3, 'Uno', 4, 2);"_s);
    Ej(u"insert into Tests (Index, Creador, Cod, Titulo) values (2, 77, 6, 'Otro');"_s);
    Ej(u"insert into Tests (Index, Creador, Cod, Titulo) values (3, 5, 1, 'Sin preguntas');"_s);
    // Questions 41 and 42 go into test 1, which lets the check on the copy ask for Preg > 40.
    for (int i = 1; i <= 2; ++i) Ej(u"insert into PregTest (Test, Preg, NumPreg, Resp) values (1, %1, %2, 1);"_s.arg(i + 40).arg(i));
    auto origen = bd().OpenRecordset(u"select * from Tests where Index = 1;"_s);
    auto destino = bd().OpenRecordset(u"select * from Tests;"_s);
    DuplicaElemento(*origen, *destino, 3);
    const std::int32_t nuevo = VarToLong(destino->Fields(u"Index"_s)->Value());
    EXPECT_NE(nuevo, 1);
    // The copy belongs to creator 77, whose highest code was 6, so it gets 7; the code 3 and
    // creator 5 of the original are not carried over.
    EXPECT_EQ(VarToLong(destino->Fields(u"Cod"_s)->Value()), 7);
    EXPECT_EQ(CampoLong(u"Tests"_s, u"Creador"_s, nuevo), 77);
    EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, nuevo), u"Uno"_s);
    EXPECT_EQ(CampoLong(u"Tests"_s, u"MaxFallos"_s, nuevo), 2);
    EXPECT_EQ(NumPreguntasTest(nuevo), 2);
    EXPECT_EQ(CuentaRegistros(u"select * from PregTest where Test = %1 and Resp = 1 and Preg > 40;"_s.arg(nuevo)), 2);
    origen->CloseEx();
    origen = bd().OpenRecordset(u"select * from Tests where Index = 3;"_s);
    DuplicaElemento(*origen, *destino, 3);
    EXPECT_EQ(NumPreguntasTest(VarToLong(destino->Fields(u"Index"_s)->Value())), 0);
    // The second copy goes through the same destino and counts the first one: 7 is now the highest
    // code of creator 77, so it gets 8.
    EXPECT_EQ(VarToLong(destino->Fields(u"Cod"_s)->Value()), 8);
}

TEST_P(Consultas, UnaImagenDuplicadaConservaSuDescripcionYSuArchivo)
{
    Ej(u"insert into Imagenes (Index, Creador, Cod, Arch, Desc, Categ) values (1, 77, 2, 'a.jpg', 'Un «perro»', 9);"_s);
    auto origen = bd().OpenRecordset(u"select * from Imagenes where Index = 1;"_s);
    auto destino = bd().OpenRecordset(u"select * from Imagenes;"_s);
    DuplicaElemento(*origen, *destino, 1);
    const std::int32_t nuevo = VarToLong(destino->Fields(u"Index"_s)->Value());
    EXPECT_NE(nuevo, 1);
    EXPECT_EQ(CampoTexto(u"Imagenes"_s, u"Desc"_s, nuevo), u"Un «perro»"_s);
    EXPECT_EQ(CampoTexto(u"Imagenes"_s, u"Arch"_s, nuevo), u"a.jpg"_s);
    EXPECT_EQ(CampoLong(u"Imagenes"_s, u"Categ"_s, nuevo), 9);
    // Creator 77 had code 2 as its highest, so the copy takes 3, while description, file and
    // category stay as they were.
    EXPECT_EQ(CampoLong(u"Imagenes"_s, u"Cod"_s, nuevo), 3);
    // 4 is not one of the kinds that can be copied, and it raises an error instead of copying the
    // row as something else.
    EXPECT_THROW(DuplicaElemento(*origen, *destino, 4), ErrorEjecucion);
}

TEST_P(Consultas, RespuestasDeUnAlumnoPorCategoria)
{
    const std::int32_t historia = BuscaOCreaCategoria(u"/Preguntas/Historia"_s);
    const std::int32_t roma = BuscaOCreaCategoria(u"/Preguntas/Historia/Roma"_s);
    const std::int32_t otra = BuscaOCreaCategoria(u"/Preguntas/Otra"_s);
    Ej(u"insert into Preguntas (Index, Categ, Correcta) values (1, %1, 1);"_s.arg(historia));
    Ej(u"insert into Preguntas (Index, Categ, Correcta) values (2, %1, 2);"_s.arg(roma));
    Ej(u"insert into Preguntas (Index, Categ, Correcta) values (3, %1, 4);"_s.arg(otra));
    Ej(u"insert into TestAlum (Index, Alumno, Test) values (10, 5, 1);"_s);
    Ej(u"insert into TestAlum (Index, Alumno, Test) values (11, 6, 1);"_s);
    // Attempt, question and answer. Respuestas.Test holds the Index of a TestAlum row (10 for
    // student 5, 11 for student 6), not the number of the test.
    const int filas[][3] = {{10, 1, 1}, {10, 2, 1}, {10, 3, 4}, {11, 1, 2}};
    for (const auto& f : filas)
        Ej(u"insert into Respuestas (Test, Pregunta, Resp) values (%1, %2, %3);"_s.arg(f[0]).arg(f[1]).arg(f[2]));
    // Starting at -1 shows that the function sets both results itself and does not add to what the
    // caller had.
    std::int32_t respondidas = -1, falladas = -1;
    CuentaRespuestasAlumno(5, historia, respondidas, falladas);
    // Questions 1 and 2 count, Roma being below Historia; question 3 lies in another category and
    // attempt 11 is another student's. Question 1 was answered 1 and is right, question 2 was
    // answered 1 where 2 is correct, hence one failure.
    EXPECT_EQ(respondidas, 2);
    EXPECT_EQ(falladas, 1);
    // No closure list may stay held after the count.
    EXPECT_FALSE(HayRegistros(u"select * from ListaListasCategs;"_s));
}

INSTANTIATE_TEST_SUITE_P(Motores, Consultas, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
