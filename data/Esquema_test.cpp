/*
 * Checks the two schema descriptions, EsquemaPlantilla for version 1.0 and EsquemaActual for
 * version 2.10, against fixed lists and against each other. The central test loads the template
 * into a small Modelo, applies every upgrade step to it through Actualiza and expects to arrive at
 * the current schema, including the version in which each column appeared. The other tests cover
 * table order, keys, secondary indexes, retyped columns and starting rows. A schema change
 * therefore has to be entered both in the description and as a step here.
 */
#include "data/Esquema.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

using namespace TipoEsquema;

namespace {

// Compared as a list with NombresTablas(), so the order counts as well as the names.
const QStringList kTablas210 = {
    "Versiones", "Valores", "Creadores", "Provincias", "Niveles", "Categs2", "ListaCategs", "ListaListasCategs",
    "Categs", "Preguntas", "Imagenes", "Textos", "Videos", "Audios", "Libros", "Capitulos", "Paginas", "Tests",
    "PregTest", "TiposTest", "Correctores", "Formularios", "Usuarios", "Alumnos", "Grupos", "GruposAlumno",
    "Cursos", "GruposCurso", "Carpetas", "TestCarpeta", "Programa", "CarpetaEspera", "TestEspera", "TestAlum",
    "Respuestas", "Sesiones"};

// These 15 tables and the 21 that Actualiza creates with Nueva make up the 36 of the current
// version.
const QStringList kTablasPlantilla = {
    "Versiones", "Creadores", "Provincias", "Niveles", "Categs", "Preguntas", "Imagenes", "Textos", "Tests",
    "PregTest", "Usuarios", "Alumnos", "TestEspera", "TestAlum", "Respuestas"};

// A small model of a database, changed by the upgrade steps written out
// again below one by one, to check the two descriptions against each other.
struct Col {
    // The size matters for Text columns and is 0 for the other types in the steps below.
    int tipo, tamaño;
    // Part of the equality below, so a column with the right type but added in the wrong version
    // still fails the comparison.
    VersionEsquema desde;
    bool operator==(const Col&) const = default;
};
// Both maps are keyed by name, so column order is not compared. An index is held only as its field
// list; whether it is primary or unique is left to other tests.
struct Tab {
    QMap<QString, Col> columnas;
    QMap<QString, QStringList> indices;
};
using Modelo = QMap<QString, Tab>;

// Reduces a schema description to the model. The starting rows and the schema's own version number
// are left out, because the upgrade steps here do not touch them.
Modelo DeEsquema(const EsquemaBD& e)
{
    Modelo m;
    for (const TablaEsquema& t : e.tablas) {
        Tab& x = m[t.nombre];
        for (const ColumnaEsquema& c : t.columnas)
            x.columnas[c.nombre] = {c.tipo, c.tamaño, c.desde};
        for (const IndiceEsquema& i : t.indices)
            x.indices[i.nombre] = i.campos;
    }
    return m;
}

// One upgrade to version v, applied straight to the caller's model through the reference m. Every
// column it adds is stamped with v, so each version needs a Paso of its own.
struct Paso {
    Modelo& m;
    VersionEsquema v;
    struct C {
        const char* nombre;
        int tipo;
        // The default lets a step write {"Cod", Long} for types without a size.
        int tamaño = 0;
    };
    // Creates a table together with its Index column and Primario index, which every table added
    // by an upgrade has; the steps therefore list only the remaining columns.
    void Nueva(const char* tabla, std::initializer_list<C> cols)
    {
        Tab& t = m[tabla];
        t.columnas["Index"] = {Long, 0, v};
        t.indices["Primario"] = {"Index"};
        for (const C& c : cols)
            t.columnas[c.nombre] = {c.tipo, c.tamaño, v};
    }
    void Añade(const char* tabla, std::initializer_list<C> cols)
    {
        // Has to come before m[tabla], which would quietly create a missing table. A failed ASSERT
        // leaves only this method, so the later steps still run.
        ASSERT_TRUE(m.contains(tabla)) << tabla;
        for (const C& c : cols) {
            // Adding a column that is already there would overwrite its type and version and hide
            // a mistake in the steps, so it is reported.
            EXPECT_FALSE(m[tabla].columnas.contains(c.nombre)) << tabla << "." << c.nombre;
            m[tabla].columnas[c.nombre] = {c.tipo, c.tamaño, v};
        }
    }
    // Retyped and widened columns keep the version they came with.
    void Cambia(const char* tabla, const char* columna, int tipo, int tamaño = 0)
    {
        ASSERT_TRUE(m[tabla].columnas.contains(columna)) << tabla << "." << columna;
        // Only type and size are written. Passwd in Usuarios goes from Text to Long in 2.2, drops
        // to size 0 and still counts as a column of version 1.0.
        Col& c = m[tabla].columnas[columna];
        c.tipo = tipo;
        c.tamaño = tamaño;
    }
    // Indexes carry no version in the model, so v is not used here.
    void Indice(const char* tabla, const char* nombre, QStringList campos) { m[tabla].indices[nombre] = campos; }
};

// Applies the upgrades from 1.1 to 2.10 in ascending order. The order matters, because later steps
// alter what earlier ones made: Correctores is created in 1.3, then changed in 1.4 and 1.5.
void Actualiza(Modelo& m)
{
    // The pair of columns that several later tables start with, kept once so that the steps can
    // name it as id[0] and id[1].
    const Paso::C id[] = {{"Cod", Long}, {"Creador", Long}};
    {
        Paso p{m, {1, 1}};
        p.Nueva("Grupos", {{"Nombre", Text, 50}, {"Desc", Memo}, {"Notas", Memo}});
        p.Nueva("Carpetas", {{"Nombre", Text, 50}, {"Desc", Memo}, {"Notas", Memo}});
        p.Nueva("TestCarpeta", {{"Carpeta", Long}, {"Test", Long}});
        p.Nueva("CarpetaEspera", {{"Alumno", Long}, {"Carpeta", Long}});
        p.Añade("Alumnos", {{"Num", Long}, {"Secc", Byte}, {"Alumno", Boolean}, {"Dir", Text, 50},
                            {"Poblacion", Text, 30}, {"CP", Long}, {"Provincia", Long}, {"Tlf", Text, 20},
                            {"Tlf2", Text, 20}, {"Email", Text, 60}, {"NIF", Text, 9}, {"Clave", Integer},
                            {"Grupo", Long}});
        p.Añade("Respuestas", {{"NumPreg", Integer}});
        p.Añade("Tests", {{"MaxTiempo", Integer}});
    }
    {
        Paso p{m, {1, 2}};
        p.Nueva("Programa", {{"Grupo", Long}, {"Carpeta", Long}});
        p.Añade("PregTest", {{"Num", Integer}});
    }
    Paso{m, {1, 3}}.Nueva("Correctores", {{"Categ", Text, 15}, {"Titulo", Text, 40}, {"Datos", Text, 99}, {"Notas", Memo}});
    // The column was Text of size 99 one step earlier. As a Memo its size falls back to 0, while
    // its version stays 1.3.
    Paso{m, {1, 4}}.Cambia("Correctores", "Datos", Memo);
    {
        Paso p{m, {1, 5}};
        p.Añade("Alumnos", {{"ModoTst", Byte}});
        // Widens three columns in each of five tables, fifteen in all. In the template Categ2 has
        // size 15, and after this step it has 50.
        for (const char* t : {"Preguntas", "Imagenes", "Textos", "Tests", "Categs"})
            for (const char* c : {"Categ1", "Categ2", "Categ3"})
                p.Cambia(t, c, Text, 50);
        // This table did not exist in the template. Its Categ came in 1.3 with size 15 and is
        // widened here along with the others.
        p.Cambia("Correctores", "Categ", Text, 50);
    }
    {
        Paso p{m, {1, 6}};
        p.Añade("Alumnos", {{"FTstRep", Date}});
        p.Añade("Carpetas", {{"ModoTst", Byte}});
        p.Añade("Grupos", {{"NPTstRep", Integer}});
        p.Añade("TestAlum", {{"ModoTst", Byte}});
        p.Añade("TestEspera", {{"ModoTst", Byte}});
    }
    {
        Paso p{m, {1, 7}};
        p.Añade("Alumnos", {{"Foto", Text, 80}});
        p.Añade("Carpetas", {{"NQPP", Text, 20}});
        p.Añade("Respuestas", {{"Duda", Boolean}});
        p.Añade("Usuarios", {{"Alumnos", Boolean}, {"Foto", Text, 80}});
    }
    Paso{m, {1, 8}}.Añade("TestAlum", {{"Serial", Long}});
    {
        Paso p{m, {1, 9}};
        p.Nueva("Libros", {id[0], id[1], {"Titulo", Text, 50}, {"Autor", Text, 50}, {"Editorial", Text, 50}});
        p.Nueva("Capitulos", {id[0], id[1], {"Libro", Long}, {"Num", Integer}, {"Titulo", Text, 50}});
        p.Nueva("Paginas", {id[0], id[1], {"Capitulo", Long}, {"Num", Integer}, {"URL", Text, 80}});
        p.Añade("Preguntas", {{"Pag", Long}});
    }
    // Paginas was created one version earlier, so this column carries 1.10 while the rest of the
    // table carries 1.9.
    Paso{m, {1, 10}}.Añade("Paginas", {{"Notas", Memo}});
    Paso{m, {1, 11}}.Añade("Carpetas", {id[0], id[1]});
    // Here the shared pair is added to a table that has existed since 1.1, so it goes through
    // Añade and not Nueva.
    Paso{m, {1, 12}}.Nueva("Formularios", {id[0], id[1], {"Tipo", Integer}, {"Carpeta", Text, 50},
                                           {"Nombre", Text, 50}, {"Desc", Memo}, {"Datos", Memo}});
    Paso{m, {1, 13}}.Añade("Alumnos", {{"Caduca", Date}});
    {
        Paso p{m, {1, 14}};
        p.Nueva("Sesiones", {{"Alumno", Long}, {"Fecha", Date}, {"Equipo", Text, 50}, {"Tests", Integer},
                             {"Duracion", Integer}, {"Activa", Boolean}});
        p.Añade("Alumnos", {{"MaxTiempo", Integer}, {"MaxTest", Integer}});
    }
    {
        Paso p{m, {2, 0}};
        p.Nueva("Categs2", {{"Madre", Long}, {"Nombre", Text, 50}, {"Descrip", Text, 100}});
        p.Nueva("ListaCategs", {{"Base", Long}, {"Categ", Long}});
        p.Indice("ListaCategs", "BaseCateg", {"Base", "Categ"});
        p.Nueva("ListaListasCategs", {{"Categ", Long}, {"Cuenta", Long}});
        // Categs is not in this list, unlike in the widening of 1.5. The old Categ1 to Categ3 are
        // not removed, so they stay in these tables beside the new Categ.
        for (const char* t : {"Preguntas", "Imagenes", "Textos", "Tests"})
            p.Añade(t, {{"Categ", Long}});
    }
    Paso{m, {2, 1}}.Añade("Grupos", {{"MaxTiempo", Integer}, {"MaxTest", Integer}});
    {
        Paso p{m, {2, 2}};
        p.Añade("Creadores", {{"Pais", Text, 50}});
        // The only change from Text to a number in these steps. The size argument is left out, so
        // it becomes 0.
        p.Cambia("Usuarios", "Passwd", Long);
    }
    {
        Paso p{m, {2, 3}};
        p.Nueva("TiposTest", {{"Nombre", Text, 50}, {"NumPregs", Integer}, {"MaxFallos", Integer},
                              {"MaxTiempo", Integer}, {"FormNota", Memo}, {"FormCorr", Memo},
                              {"Bloques", Text, 50}, {"Blancas", Boolean}});
        p.Añade("Tests", {{"FormNota", Memo}, {"FormCorr", Memo}, {"Bloques", Text, 50}, {"Blancas", Boolean}});
        p.Añade("TestAlum", {{"Nota", Single}, {"NumPregs", Integer}, {"Aciertos", Integer}, {"Fallos", Integer}});
        // The same index name is used for two tables. That works in the model because each table
        // has its own index map.
        p.Indice("PregTest", "TestNumPreg", {"Test", "NumPreg"});
        p.Indice("Respuestas", "TestNumPreg", {"Test", "NumPreg"});
        p.Indice("TestAlum", "Alumno", {"Alumno"});
    }
    {
        Paso p{m, {2, 4}};
        p.Añade("Tests", {{"Supuesto", Boolean}});
        p.Añade("TiposTest", {{"Supuesto", Boolean}});
    }
    {
        Paso p{m, {2, 5}};
        p.Nueva("Videos", {id[0], id[1], {"Categ", Long}, {"Desc", Memo}, {"Arch", Text, 50}});
        p.Añade("Preguntas", {{"Vid", Long}});
        p.Añade("Usuarios", {{"Vids", Boolean}});
    }
    {
        Paso p{m, {2, 6}};
        p.Añade("Preguntas", {{"MultiResp", Boolean}});
        p.Añade("Tests", {{"MultiResp", Boolean}});
    }
    {
        Paso p{m, {2, 7}};
        p.Nueva("Cursos", {{"Nombre", Text, 50}, {"Desc", Memo}, {"Notas", Memo}});
        p.Nueva("GruposAlumno", {{"Alumno", Long}, {"Grupo", Long}, {"Matricula", Date}});
        p.Nueva("GruposCurso", {{"Curso", Long}, {"Grupo", Long}});
        p.Añade("TestAlum", {{"Examen", Boolean}, {"Grupo", Long}, {"Curso", Long}});
        p.Añade("TestEspera", {{"Examen", Boolean}, {"Grupo", Long}, {"Curso", Long}});
    }
    Paso{m, {2, 8}}.Añade("GruposAlumno", {{"Activo", Boolean}});
    Paso{m, {2, 9}}.Añade("Tests", {{"Cuenta", Long}});
    {
        Paso p{m, {2, 10}};
        // Created after version 2.9: the minor number is a plain integer, so 10 follows 9 and is
        // not read as a decimal part.
        p.Nueva("Audios", {id[0], id[1], {"Categ", Long}, {"Desc", Memo}, {"Arch", Text, 50}});
        p.Nueva("Valores", {{"Clave", Text, 50}, {"ValorInt", Long}, {"ValorStr", Text, 50}, {"ValorDate", Date}});
        p.Indice("Valores", "Clave", {"Clave"});
        p.Añade("Preguntas", {{"Aud", Long}});
    }
}

} // namespace

TEST(Esquema, TablasDeLaVersionActual)
{
    const EsquemaBD& e = EsquemaActual();
    // The list of tables below is tied to this version; a newer schema has to bring both up to
    // date.
    EXPECT_EQ(e.version, (VersionEsquema{2, 10}));
    EXPECT_EQ(e.NombresTablas(), kTablas210);
    EXPECT_EQ(e.tablas.size(), 36);
}

TEST(Esquema, TablasDeLaPlantilla)
{
    const EsquemaBD& p = EsquemaPlantilla();
    EXPECT_EQ(p.version, (VersionEsquema{1, 0}));
    EXPECT_EQ(p.NombresTablas(), kTablasPlantilla);
    for (const TablaEsquema& t : p.tablas) {
        // No table of the template is dropped on the way to the current version, which is why the
        // steps have no way to remove one.
        ASSERT_NE(EsquemaActual().Tabla(t.nombre), nullptr) << t.nombre.toStdString();
        for (const ColumnaEsquema& c : t.columnas)
            EXPECT_EQ(c.desde, (VersionEsquema{1, 0})) << t.nombre.toStdString() << "." << c.nombre.toStdString();
    }
}

TEST(Esquema, ColumnasClave)
{
    // Both tables lack an Index column altogether, so Clave() must come back empty for them.
    const QSet<QString> sinClave = {"Versiones", "Categs"};
    // Their Index is an ordinary Long key whose values are supplied with the rows; every other
    // keyed table expects it to be numbered automatically.
    const QSet<QString> numeradasPorElPrograma = {"Creadores", "Provincias", "Niveles"};
    // The same rules are checked on both descriptions, so a table present in each must follow them
    // twice.
    for (const EsquemaBD* e : {&EsquemaActual(), &EsquemaPlantilla()}) {
        for (const TablaEsquema& t : e->tablas) {
            const std::string n = t.nombre.toStdString();
            if (sinClave.contains(t.nombre)) {
                EXPECT_EQ(t.Clave(), "") << n;
                EXPECT_EQ(t.Columna("Index"), nullptr) << n;
                continue;
            }
            EXPECT_EQ(t.Clave(), "Index") << n;
            // Asked for in lower case on purpose: Columna must find Index whatever the case of the
            // name.
            ASSERT_NE(t.Columna("index"), nullptr) << n;
            // The key must also be the first column of its table, not just be present.
            EXPECT_EQ(t.columnas.first().nombre, "Index") << n;
            EXPECT_EQ(t.Columna("Index")->tipo, Long) << n;
            EXPECT_EQ(t.Columna("Index")->autoincremento, !numeradasPorElPrograma.contains(t.nombre)) << n;
            ASSERT_NE(t.Indice("Primario"), nullptr) << n;
            EXPECT_TRUE(t.Indice("Primario")->primario) << n;
        }
    }
}

TEST(Esquema, IndicesSecundarios)
{
    const EsquemaBD& e = EsquemaActual();
    const IndiceEsquema* i = e.Tabla("PregTest")->Indice("TestNumPreg");
    ASSERT_NE(i, nullptr);
    // The order of the fields is part of the check, since an index on Test and then NumPreg serves
    // searches by Test alone.
    EXPECT_EQ(i->campos, QStringList({"Test", "NumPreg"}));
    EXPECT_FALSE(i->primario);
    ASSERT_NE(e.Tabla("Respuestas")->Indice("TestNumPreg"), nullptr);
    ASSERT_NE(e.Tabla("TestAlum")->Indice("Alumno"), nullptr);
    ASSERT_NE(e.Tabla("Valores")->Indice("Clave"), nullptr);
    EXPECT_FALSE(e.Tabla("Valores")->Indice("Clave")->unico);
    // None of them is in the template.
    EXPECT_EQ(EsquemaPlantilla().Tabla("PregTest")->indices.size(), 1);
}

TEST(Esquema, ColumnasQueCambiaronDeTipo)
{
    const EsquemaBD& p = EsquemaPlantilla();
    const EsquemaBD& a = EsquemaActual();
    EXPECT_EQ(p.Tabla("Usuarios")->Columna("Passwd")->tipo, Text);
    EXPECT_EQ(a.Tabla("Usuarios")->Columna("Passwd")->tipo, Long);
    for (const char* t : {"Preguntas", "Imagenes", "Textos", "Tests", "Categs"}) {
        // One of the three widened columns stands for the group here; the upgrade test further
        // down compares them all.
        EXPECT_EQ(p.Tabla(t)->Columna("Categ2")->tamaño, 15) << t;
        EXPECT_EQ(a.Tabla(t)->Columna("Categ2")->tamaño, 50) << t;
    }
    // Alumnos starts with just these two columns, and everything else in it comes from upgrades,
    // beginning with 1.1.
    EXPECT_EQ(p.Tabla("Alumnos")->NombresColumnas(), QStringList({"Index", "Nombre"}));
    EXPECT_EQ(p.Tabla("Usuarios")->Columna("Alumnos"), nullptr);
    EXPECT_EQ(p.Tabla("Preguntas")->Columna("Categ"), nullptr);
}

// The template brought through every upgrade step is the current schema.
TEST(Esquema, LasActualizacionesLlevanDeLaPlantillaALaVersionActual)
{
    // A separate model built from the template, so the steps change this copy and leave the shared
    // description alone.
    Modelo m = DeEsquema(EsquemaPlantilla());
    Actualiza(m);
    const Modelo esperado = DeEsquema(EsquemaActual());
    // QMap keeps its keys sorted, so this compares the sets of table names whatever order the
    // tables were created in.
    EXPECT_EQ(m.keys(), esperado.keys());
    for (auto it = esperado.begin(); it != esperado.end(); ++it) {
        // For a table the steps failed to create, this inserts an empty one. The test then goes on
        // and reports the missing columns too.
        const Tab& t = m[it.key()];
        EXPECT_EQ(t.columnas.keys(), it->columnas.keys()) << it.key().toStdString();
        // Compares type, size and version together. A column missing from t yields an empty Col,
        // so it shows up as a mismatch and does not stop the test.
        for (auto c = it->columnas.begin(); c != it->columnas.end(); ++c)
            EXPECT_TRUE(t.columnas.value(c.key()) == c.value()) << it.key().toStdString() << "." << c.key().toStdString();
        // Covers index names and field order, the key index of each table included.
        EXPECT_EQ(t.indices, it->indices) << it.key().toStdString();
    }
}

TEST(Esquema, FilasDeUnaInstalacionNueva)
{
    const EsquemaBD& p = EsquemaPlantilla();
    const auto versiones = p.FilasDe("Versiones");
    ASSERT_EQ(versiones.size(), 1);
    EXPECT_EQ(versiones[0].Valor("Key").toString(), "BD");
    EXPECT_EQ(versiones[0].Valor("Mayor").toInt(), 1);
    EXPECT_EQ(versiones[0].Valor("Menor").toInt(), 0);
    EXPECT_EQ(versiones[0].Valor("Revision").toInt(), 0);

    const auto usuarios = p.FilasDe("Usuarios");
    ASSERT_EQ(usuarios.size(), 1);
    EXPECT_EQ(usuarios[0].Valor("Login").toString(), "ADMINISTRADOR");
    EXPECT_EQ(usuarios[0].Valor("Passwd").toString(), "MOLDUBE");
    EXPECT_TRUE(usuarios[0].Valor("Admin").toBool());

    // Levels are numbered 1, 2, 3… in order; a new test takes the third.
    const auto niveles = p.FilasDe("Niveles");
    ASSERT_GE(niveles.size(), 3);
    // The level at position i must have number i + 1, so the first has 1 and the third has 3,
    // without gaps.
    for (int i = 0; i < niveles.size(); ++i)
        EXPECT_EQ(niveles[i].Valor("Index").toInt(), i + 1);

    // Provinces 1 to 52; the upgrade adds 53 and 54.
    const auto provincias = p.FilasDe("Provincias");
    ASSERT_EQ(provincias.size(), 52);
    EXPECT_EQ(provincias.last().Valor("Index").toInt(), 52);

    // Every value names a column of its table.
    for (const EsquemaBD* e : {&p, &EsquemaActual()})
        for (const FilaEsquema& f : e->filas) {
            // Asserted before the loop below, which follows the pointer for every value in the
            // row.
            ASSERT_NE(e->Tabla(f.tabla), nullptr) << f.tabla.toStdString();
            for (const auto& [c, v] : f.valores)
                EXPECT_NE(e->Tabla(f.tabla)->Columna(c), nullptr) << f.tabla.toStdString() << "." << c.toStdString();
        }
}

TEST(Esquema, FilasDeLaVersionActual)
{
    const EsquemaBD& a = EsquemaActual();
    const auto versiones = a.FilasDe("Versiones");
    ASSERT_EQ(versiones.size(), 1);
    EXPECT_EQ(versiones[0].Valor("Mayor").toInt(), 2);
    EXPECT_EQ(versiones[0].Valor("Menor").toInt(), 10);
    // The 52 provinces of the template plus the two that the upgrade adds.
    EXPECT_EQ(a.FilasDe("Provincias").size(), 54);
    ASSERT_EQ(a.FilasDe("Grupos").size(), 1);
    // This group has the fixed number 0, outside the range that automatic numbering starts from,
    // which is 1.
    EXPECT_EQ(a.FilasDe("Grupos")[0].Valor("Index").toInt(), 0);
    EXPECT_EQ(a.FilasDe("Grupos")[0].Valor("Nombre").toString(), "(Alumnos sin grupo)");
    EXPECT_EQ(a.FilasDe("Categs2").size(), 6);
    EXPECT_EQ(a.FilasDe("TiposTest").size(), 1);
    // The starting user belongs to the template alone; the description of the current version
    // brings no user rows.
    EXPECT_TRUE(a.FilasDe("Usuarios").isEmpty());
}
