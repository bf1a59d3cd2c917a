/*
 * Describes the question and test database as plain data in one list of tables, where each table,
 * column and index carries the schema version that added it. A small builder makes that list. One
 * pass filters it down to the 1.0 template and puts back the column types of that time, and
 * another takes it whole as schema 2.10; both then append the starting rows. The two results are
 * built once, on first use, and handed out by const reference. The lookup methods at the end
 * search these lists linearly and ignore case.
 */
#include "data/Esquema.h"

namespace {

using namespace TipoEsquema;
using V = VersionEsquema;

constexpr V v1_0{1, 0};

// Builds one table of schema 2.10; columns default to the table's version.
class Tabla {
public:
    // The version goes in before any column, because Clave and the shorter forms of Col and
    // Identidad read it from t_ as their default.
    Tabla(const char* nombre, V desde) { t_.nombre = QString::fromUtf8(nombre), t_.desde = desde; }

    // The autonumber key "Index" with its primary index "Primario". Creators,
    // provinces and levels are numbered by the program, not by the engine.
    Tabla& Clave(bool automatica = true)
    {
        // With automatica false the rows must bring their own Index, as Niveles() and Provincias()
        // do. The name of the column matters too: TablaEsquema::Clave() finds it through the
        // primary index appended next.
        t_.columnas.append({QStringLiteral("Index"), Long, 0, automatica, t_.desde});
        t_.indices.append({QStringLiteral("Primario"), {QStringLiteral("Index")}, true, true, t_.desde});
        return *this;
    }
    // A bare third number is a size and a braced pair is a version: Col("CP", Long) takes the
    // table's version, while Col("Pag", Long, {1, 9}) can only pick the version overload, since a
    // pair in braces does not convert to int.
    Tabla& Col(const char* nombre, int tipo, int tamaño = 0) { return Col(nombre, tipo, tamaño, t_.desde); }
    // The other forms of Col end here. Columns are kept in call order and are never autonumbers;
    // only Clave adds one of those. A column added to an existing table needs its own version, or
    // it would take the table's and, in a 1.0 table, slip into the template.
    Tabla& Col(const char* nombre, int tipo, int tamaño, V desde)
    {
        t_.columnas.append({QString::fromUtf8(nombre), tipo, tamaño, false, desde});
        return *this;
    }
    Tabla& Col(const char* nombre, int tipo, V desde) { return Col(nombre, tipo, 0, desde); }
    // The version can differ from the table's: Carpetas exists since 1.1 but gets Cod and Creador
    // at 1.11.
    Tabla& Identidad(V desde)
    {
        Col("Cod", Long, desde);
        return Col("Creador", Long, desde);
    }
    Tabla& Identidad() { return Identidad(t_.desde); }
    // Fixed at 1.0 whatever the table's version, so it suits only tables that are themselves from
    // 1.0. The size of 50 is the current one; ComoEnPlantilla narrows it for the template.
    Tabla& CategoriasAntiguas()
    {
        Col("Categ1", Text, 50, v1_0);
        Col("Categ2", Text, 50, v1_0);
        return Col("Categ3", Text, 50, v1_0);
    }
    // Adds a plain index, neither primary nor unique. The version has no default because an index
    // may be younger than its table: TestNumPreg came to PregTest at 2.3, though the table dates
    // from 1.0.
    Tabla& Ind(const char* nombre, QStringList campos, V desde)
    {
        t_.indices.append({QString::fromUtf8(nombre), std::move(campos), false, false, desde});
        return *this;
    }
    // Lets a chain of calls stand directly as an element of the list in Tablas210. It copies t_,
    // so the result outlives the temporary builder.
    operator TablaEsquema() const { return t_; }

private:
    TablaEsquema t_;
};

// The single source for both schemas, so a change here reaches the template as well if it is
// marked 1.0. Types and sizes are those of 2.10; where a 1.0 column differed, ComoEnPlantilla must
// know it. Versiones and Categs have no Clave() call and so no primary index.
QList<TablaEsquema> Tablas210()
{
    return {
        Tabla("Versiones", v1_0).Col("Key", Text, 50).Col("Mayor", Byte).Col("Menor", Byte).Col("Revision", Integer),
        Tabla("Valores", {2, 10}).Clave().Col("Clave", Text, 50).Col("ValorInt", Long).Col("ValorStr", Text, 50)
            .Col("ValorDate", Date).Ind("Clave", {"Clave"}, {2, 10}),
        Tabla("Creadores", v1_0).Clave(false).Col("Nombre", Text, 50).Col("Dir", Text, 50).Col("Poblacion", Text, 50)
            .Col("CP", Long).Col("Provincia", Long).Col("Tlf", Text, 20).Col("Fax", Text, 20).Col("Web", Text, 100)
            .Col("Email", Text, 100).Col("Pais", Text, 50, {2, 2}),
        Tabla("Provincias", v1_0).Clave(false).Col("Provincia", Text, 50).Col("Siglas", Text, 10),
        Tabla("Niveles", v1_0).Clave(false).Col("Nombre", Text, 50),
        Tabla("Categs2", {2, 0}).Clave().Col("Madre", Long).Col("Nombre", Text, 50).Col("Descrip", Text, 100),
        Tabla("ListaCategs", {2, 0}).Clave().Col("Base", Long).Col("Categ", Long)
            .Ind("BaseCateg", {"Base", "Categ"}, {2, 0}),
        Tabla("ListaListasCategs", {2, 0}).Clave().Col("Categ", Long).Col("Cuenta", Long),
        Tabla("Categs", v1_0).CategoriasAntiguas(),
        Tabla("Preguntas", v1_0).Clave().Identidad().Col("Preg", Memo)
            .Col("Resp1", Text, 255).Col("Resp2", Text, 255).Col("Resp3", Text, 255)
            .Col("Resp4", Text, 255).Col("Resp5", Text, 255).Col("Resp6", Text, 255)
            .Col("NumResp", Byte).Col("Correcta", Integer).Col("Nivel", Integer).Col("Img", Long).Col("Tema", Long)
            .CategoriasAntiguas().Col("Pag", Long, {1, 9}).Col("Categ", Long, {2, 0}).Col("Vid", Long, {2, 5})
            .Col("MultiResp", Boolean, {2, 6}).Col("Aud", Long, {2, 10}),
        Tabla("Imagenes", v1_0).Clave().Identidad().Col("Arch", Text, 255).Col("Desc", Text, 255)
            .CategoriasAntiguas().Col("Categ", Long, {2, 0}),
        Tabla("Textos", v1_0).Clave().Identidad().Col("Texto", Memo).Col("Desc", Text, 255)
            .CategoriasAntiguas().Col("Categ", Long, {2, 0}),
        Tabla("Videos", {2, 5}).Clave().Identidad().Col("Categ", Long).Col("Desc", Memo).Col("Arch", Text, 50),
        Tabla("Audios", {2, 10}).Clave().Identidad().Col("Categ", Long).Col("Desc", Memo).Col("Arch", Text, 50),
        Tabla("Libros", {1, 9}).Clave().Identidad().Col("Titulo", Text, 50).Col("Autor", Text, 50)
            .Col("Editorial", Text, 50),
        Tabla("Capitulos", {1, 9}).Clave().Identidad().Col("Libro", Long).Col("Num", Integer).Col("Titulo", Text, 50),
        Tabla("Paginas", {1, 9}).Clave().Identidad().Col("Capitulo", Long).Col("Num", Integer).Col("URL", Text, 80)
            .Col("Notas", Memo, {1, 10}),
        Tabla("Tests", v1_0).Clave().Identidad().Col("Titulo", Text, 50).Col("Autor", Text, 50).Col("Fecha", Date)
            .Col("Nivel", Integer).Col("MaxFallos", Integer).CategoriasAntiguas()
            .Col("MaxTiempo", Integer, {1, 1}).Col("Categ", Long, {2, 0}).Col("FormNota", Memo, {2, 3})
            .Col("FormCorr", Memo, {2, 3}).Col("Bloques", Text, 50, {2, 3}).Col("Blancas", Boolean, {2, 3})
            .Col("Supuesto", Boolean, {2, 4}).Col("MultiResp", Boolean, {2, 6}).Col("Cuenta", Long, {2, 9}),
        Tabla("PregTest", v1_0).Clave().Col("Test", Long).Col("Preg", Long).Col("NumPreg", Integer)
            .Col("Resp", Integer).Col("Num", Integer, {1, 2}).Ind("TestNumPreg", {"Test", "NumPreg"}, {2, 3}),
        Tabla("TiposTest", {2, 3}).Clave().Col("Nombre", Text, 50).Col("NumPregs", Integer).Col("MaxFallos", Integer)
            .Col("MaxTiempo", Integer).Col("FormNota", Memo).Col("FormCorr", Memo).Col("Bloques", Text, 50)
            .Col("Blancas", Boolean).Col("Supuesto", Boolean, {2, 4}),
        Tabla("Correctores", {1, 3}).Clave().Col("Categ", Text, 50).Col("Titulo", Text, 40).Col("Datos", Memo)
            .Col("Notas", Memo),
        Tabla("Formularios", {1, 12}).Clave().Identidad().Col("Tipo", Integer).Col("Carpeta", Text, 50)
            .Col("Nombre", Text, 50).Col("Desc", Memo).Col("Datos", Memo),

        Tabla("Usuarios", v1_0).Clave().Col("Login", Text, 15).Col("Nombre", Text, 40).Col("Cargo", Text, 40)
            .Col("Passwd", Long).Col("Pregs", Boolean).Col("Imgs", Boolean).Col("Textos", Boolean)
            .Col("Tests", Boolean).Col("Exportar", Boolean).Col("Importar", Boolean).Col("Imprimir", Boolean)
            .Col("Admin", Boolean).Col("Alumnos", Boolean, {1, 7}).Col("Foto", Text, 80, {1, 7})
            .Col("Vids", Boolean, {2, 5}),
        Tabla("Alumnos", v1_0).Clave().Col("Nombre", Text, 100).Col("Num", Long, {1, 1}).Col("Secc", Byte, {1, 1})
            .Col("Alumno", Boolean, {1, 1}).Col("Dir", Text, 50, {1, 1}).Col("Poblacion", Text, 30, {1, 1})
            .Col("CP", Long, {1, 1}).Col("Provincia", Long, {1, 1}).Col("Tlf", Text, 20, {1, 1})
            .Col("Tlf2", Text, 20, {1, 1}).Col("Email", Text, 60, {1, 1}).Col("NIF", Text, 9, {1, 1})
            .Col("Clave", Integer, {1, 1}).Col("Grupo", Long, {1, 1}).Col("ModoTst", Byte, {1, 5})
            .Col("FTstRep", Date, {1, 6}).Col("Foto", Text, 80, {1, 7}).Col("Caduca", Date, {1, 13})
            .Col("MaxTiempo", Integer, {1, 14}).Col("MaxTest", Integer, {1, 14}),
        Tabla("Grupos", {1, 1}).Clave().Col("Nombre", Text, 50).Col("Desc", Memo).Col("Notas", Memo)
            .Col("NPTstRep", Integer, {1, 6}).Col("MaxTiempo", Integer, {2, 1}).Col("MaxTest", Integer, {2, 1}),
        Tabla("GruposAlumno", {2, 7}).Clave().Col("Alumno", Long).Col("Grupo", Long).Col("Matricula", Date)
            .Col("Activo", Boolean, {2, 8}),
        Tabla("Cursos", {2, 7}).Clave().Col("Nombre", Text, 50).Col("Desc", Memo).Col("Notas", Memo),
        Tabla("GruposCurso", {2, 7}).Clave().Col("Curso", Long).Col("Grupo", Long),
        Tabla("Carpetas", {1, 1}).Clave().Col("Nombre", Text, 50).Col("Desc", Memo).Col("Notas", Memo)
            .Col("ModoTst", Byte, {1, 6}).Col("NQPP", Text, 20, {1, 7}).Identidad({1, 11}),
        Tabla("TestCarpeta", {1, 1}).Clave().Col("Carpeta", Long).Col("Test", Long),
        Tabla("Programa", {1, 2}).Clave().Col("Grupo", Long).Col("Carpeta", Long),
        Tabla("CarpetaEspera", {1, 1}).Clave().Col("Alumno", Long).Col("Carpeta", Long),
        Tabla("TestEspera", v1_0).Clave().Col("Alumno", Long).Col("Test", Long).Col("ModoTst", Byte, {1, 6})
            .Col("Examen", Boolean, {2, 7}).Col("Grupo", Long, {2, 7}).Col("Curso", Long, {2, 7}),
        Tabla("TestAlum", v1_0).Clave().Col("Alumno", Long).Col("Test", Long).Col("Fecha", Date)
            .Col("Estado", Byte).Col("Tiempo", Long).Col("Aprobado", Boolean).Col("NumPreg", Integer)
            .Col("ModoTst", Byte, {1, 6}).Col("Serial", Long, {1, 8}).Col("Nota", Single, {2, 3})
            .Col("NumPregs", Integer, {2, 3}).Col("Aciertos", Integer, {2, 3}).Col("Fallos", Integer, {2, 3})
            .Col("Examen", Boolean, {2, 7}).Col("Grupo", Long, {2, 7}).Col("Curso", Long, {2, 7})
            .Ind("Alumno", {"Alumno"}, {2, 3}),
        Tabla("Respuestas", v1_0).Clave().Col("Test", Long).Col("Pregunta", Long).Col("Resp", Integer)
            .Col("Tiempo", Long).Col("NumPreg", Integer, {1, 1}).Col("Duda", Boolean, {1, 7})
            .Ind("TestNumPreg", {"Test", "NumPreg"}, {2, 3}),
        Tabla("Sesiones", {1, 14}).Clave().Col("Alumno", Long).Col("Fecha", Date).Col("Equipo", Text, 50)
            .Col("Tests", Integer).Col("Duracion", Integer).Col("Activa", Boolean),
    };
}

// Columns of the template whose type later upgrades changed: the old category
// texts were widened from 15 characters and passwords were kept as text.
ColumnaEsquema ComoEnPlantilla(const QString& tabla, ColumnaEsquema c)
{
    // Six characters beginning with Categ picks out Categ1, Categ2 and Categ3. The newer Categ has
    // five, so it is left alone, and the type test adds a second guard.
    if (c.nombre.startsWith(QLatin1String("Categ")) && c.nombre.size() == 6 && c.tipo == Text)
        c.tamaño = 15;
    // The current column is a Long holding a hash, but the template's administrator row stores its
    // password as text, so the column has to be text there for the row to fit.
    if (tabla == QLatin1String("Usuarios") && c.nombre == QLatin1String("Passwd")) {
        c.tipo = Text;
        c.tamaño = 50;
    }
    return c;
}

// Keeps the pairs in the order given and does not check them against the table's columns, so a
// misspelt column name goes unnoticed here.
FilaEsquema Fila(const char* tabla, std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    FilaEsquema f{QString::fromUtf8(tabla), {}};
    for (const auto& [c, v] : valores)
        f.valores.append({QString::fromUtf8(c), v});
    return f;
}

// Niveles has no autonumber, so each row carries its Index: i = 0 gives level 1, "Muy fácil", and
// i = 4 gives level 5, "Muy difícil".
QList<FilaEsquema> Niveles()
{
    const char* nombres[] = {"Muy fácil", "Fácil", "Normal", "Difícil", "Muy difícil"};
    QList<FilaEsquema> filas;
    for (int i = 0; i < 5; ++i)
        filas.append(Fila("Niveles", {{"Index", i + 1}, {"Nombre", QString::fromUtf8(nombres[i])}}));
    return filas;
}

// Province numbers are those of the national statistics office; the
// initials are the classic vehicle-plate letters.
QList<FilaEsquema> Provincias()
{
    // The position in this array is the province number, so entries must not be reordered,
    // inserted or removed: Álava is 1, Madrid 28 and Melilla 52. ConstruyeActual continues with 53
    // and 54.
    const struct {
        const char *nombre, *siglas;
    } p[] = {
        {"Álava", "VI"}, {"Albacete", "AB"}, {"Alicante", "A"}, {"Almería", "AL"}, {"Ávila", "AV"},
        {"Badajoz", "BA"}, {"Baleares", "IB"}, {"Barcelona", "B"}, {"Burgos", "BU"}, {"Cáceres", "CC"},
        {"Cádiz", "CA"}, {"Castellón", "CS"}, {"Ciudad Real", "CR"}, {"Córdoba", "CO"}, {"A Coruña", "C"},
        {"Cuenca", "CU"}, {"Girona", "GI"}, {"Granada", "GR"}, {"Guadalajara", "GU"}, {"Guipúzcoa", "SS"},
        {"Huelva", "H"}, {"Huesca", "HU"}, {"Jaén", "J"}, {"León", "LE"}, {"Lleida", "L"},
        {"La Rioja", "LO"}, {"Lugo", "LU"}, {"Madrid", "M"}, {"Málaga", "MA"}, {"Murcia", "MU"},
        {"Navarra", "NA"}, {"Ourense", "OR"}, {"Asturias", "O"}, {"Palencia", "P"}, {"Las Palmas", "GC"},
        {"Pontevedra", "PO"}, {"Salamanca", "SA"}, {"Santa Cruz de Tenerife", "TF"}, {"Cantabria", "S"},
        {"Segovia", "SG"}, {"Sevilla", "SE"}, {"Soria", "SO"}, {"Tarragona", "T"}, {"Teruel", "TE"},
        {"Toledo", "TO"}, {"Valencia", "V"}, {"Valladolid", "VA"}, {"Vizcaya", "BI"}, {"Zamora", "ZA"},
        {"Zaragoza", "Z"}, {"Ceuta", "CE"}, {"Melilla", "ML"},
    };
    QList<FilaEsquema> filas;
    int n = 0;
    // n is raised before use, so numbering starts at 1 and not at 0.
    for (const auto& e : p)
        filas.append(Fila("Provincias", {{"Index", ++n}, {"Provincia", QString::fromUtf8(e.nombre)},
                                         {"Siglas", QString::fromUtf8(e.siglas)}}));
    return filas;
}

// Derives the 1.0 schema by dropping whatever a later upgrade added. Alumnos, for instance,
// shrinks to Index and Nombre, since its other columns start at 1.1 or later.
EsquemaBD ConstruyePlantilla()
{
    EsquemaBD e;
    e.version = v1_0;
    for (const TablaEsquema& t : Tablas210()) {
        if (t.desde != v1_0)
            continue;
        // Starts with empty lists instead of copying t, so that only the columns and indexes that
        // pass the version tests below get in.
        TablaEsquema p{t.nombre, t.desde, {}, {}};
        for (const ColumnaEsquema& c : t.columnas)
            if (c.desde == v1_0)
                p.columnas.append(ComoEnPlantilla(t.nombre, c));
        // Indexes are filtered by their own version: PregTest keeps Primario and loses
        // TestNumPreg, which belongs to 2.3.
        for (const IndiceEsquema& i : t.indices)
            if (i.desde == v1_0)
                p.indices.append(i);
        e.tablas.append(p);
    }
    // Must say the same version as e.version above; the row is what a database carries, the field
    // is what the program reads from this description.
    e.filas.append(Fila("Versiones", {{"Key", QStringLiteral("BD")}, {"Mayor", 1}, {"Menor", 0}, {"Revision", 0}}));
    e.filas += Niveles();
    e.filas += Provincias();
    // Gives no Index, as the key of Usuarios is an autonumber. It names only columns of 1.0:
    // Alumnos, Foto and Vids came later and would not exist in the template's table.
    e.filas.append(Fila("Usuarios", {{"Login", QString::fromUtf16(kLoginAdministrador)},
                                     {"Nombre", QStringLiteral("Administrador")},
                                     {"Cargo", QString()},
                                     {"Passwd", QString::fromUtf16(kContraseñaAdministradorPredeterminada)},
                                     {"Pregs", true}, {"Imgs", true}, {"Textos", true}, {"Tests", true},
                                     {"Exportar", true}, {"Importar", true}, {"Imprimir", true}, {"Admin", true}}));
    return e;
}

// Takes the table list unfiltered, then repeats the template's common rows and adds those the
// upgrades bring. A change to an upgrade that creates starting rows has to be mirrored here.
EsquemaBD ConstruyeActual()
{
    EsquemaBD e;
    // The version is written twice, here and in the Versiones row below, and both must change
    // together when the schema moves on.
    e.version = {2, 10};
    e.tablas = Tablas210();
    e.filas.append(Fila("Versiones", {{"Key", QStringLiteral("BD")}, {"Mayor", 2}, {"Menor", 10}, {"Revision", 0}}));
    e.filas += Niveles();
    e.filas += Provincias();
    // These two follow the 52 of Provincias() and are absent from the template, so they are not
    // part of the shared array.
    e.filas.append(Fila("Provincias", {{"Index", 53}, {"Provincia", QStringLiteral("<Unión Europea>")}, {"Siglas", QStringLiteral("UE")}}));
    e.filas.append(Fila("Provincias", {{"Index", 54}, {"Provincia", QStringLiteral("<Extranjero>")}, {"Siglas", QStringLiteral("X")}}));
    // The Index is given although the key of Grupos is an autonumber: this entry stands for the
    // students without a group and has to be number 0, so whoever writes the row must keep the
    // value.
    e.filas.append(Fila("Grupos", {{"Index", 0}, {"Nombre", QStringLiteral("(Alumnos sin grupo)")},
                                   {"Desc", QStringLiteral("Aquí aparecen todos los alumnos que no pertenecen a ningún grupo.")},
                                   {"Notas", QString()}}));
    // The category tree as the upgrades create it in a new database.
    const char* bases[] = {"Preguntas", "Imágenes", "Textos", "Tests", "Vídeos"};
    // The root of the tree is category 1, and its Madre of 0 matches no category listed here. The
    // bases below hang from it by that number.
    e.filas.append(Fila("Categs2", {{"Index", 1}, {"Madre", 0}, {"Nombre", QStringLiteral("/")}, {"Descrip", QString()}}));
    // Numbers follow the array order from 2, so "Preguntas" is 2 and "Vídeos" is 6. Reordering
    // bases would renumber the categories. Descrip is not given and keeps its default.
    for (int i = 0; i < 5; ++i)
        e.filas.append(Fila("Categs2", {{"Index", i + 2}, {"Madre", 1}, {"Nombre", QString::fromUtf8(bases[i])}}));
    // The mark formula joins two branches, each multiplied by a comparison that is meant to count
    // as 1 or 0. With these 40 questions and 4 allowed failures, 2 wrong answers give 10 - 5 * (2
    // / 4) = 7.5 and 4 give exactly 5; with 10 wrong and 30 right the second branch gives 5 * 30 /
    // 36, about 4.17.
    e.filas.append(Fila("TiposTest",
        {{"Nombre", QStringLiteral("Tipo predeterminado")}, {"NumPregs", 40}, {"MaxFallos", 4}, {"MaxTiempo", 40},
         {"FormNota", QStringLiteral("(NumIncorr <= MaxFallos) * (10 - 5 * (NumIncorr / MaxFallos)) + "
                                     "(NumIncorr > MaxFallos) * (5 * NumCorr / (NumPregs - MaxFallos))")},
         {"FormCorr", QStringLiteral("NumIncorr <= MaxFallos Y Tiempo <= MaxTiempo")},
         {"Bloques", QString()}, {"Blancas", false}, {"Supuesto", false}}));
    return e;
}

} // namespace

// Returns a pointer into columnas, or null when no name matches. It is good only while this table
// lives and its list is not changed, so do not keep it from a temporary copy.
const ColumnaEsquema* TablaEsquema::Columna(const QString& n) const
{
    for (const ColumnaEsquema& c : columnas)
        if (c.nombre.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Same contract as Columna: null when not found, and the pointer belongs to this table's list.
const IndiceEsquema* TablaEsquema::Indice(const QString& n) const
{
    for (const IndiceEsquema& i : indices)
        if (i.nombre.compare(n, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

// Keeps the order in which the columns were declared.
QStringList TablaEsquema::NombresColumnas() const
{
    QStringList l;
    for (const ColumnaEsquema& c : columnas)
        l.append(c.nombre);
    return l;
}

// A primary index over several columns is passed over, so it yields an empty name just as a
// missing one does. Preguntas gives "Index"; Categs, with no indexes, gives nothing.
QString TablaEsquema::Clave() const
{
    for (const IndiceEsquema& i : indices)
        if (i.primario && i.campos.size() == 1)
            return i.campos.first();
    return {};
}

// An invalid QVariant means the row does not mention the column, which differs from a value that
// is present but blank: the root row of Categs2 has a valid, empty Descrip, while the row for
// "Tests" has none.
QVariant FilaEsquema::Valor(const QString& columna) const
{
    for (const auto& [c, v] : valores)
        if (c.compare(columna, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// The pointer refers to this schema's own list. Taken from EsquemaPlantilla() or EsquemaActual()
// it stays good as long as those static objects do; null means there is no such table.
const TablaEsquema* EsquemaBD::Tabla(const QString& n) const
{
    for (const TablaEsquema& t : tablas)
        if (t.nombre.compare(n, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList EsquemaBD::NombresTablas() const
{
    QStringList l;
    for (const TablaEsquema& t : tablas)
        l.append(t.nombre);
    return l;
}

// Returns copies in the order they were added, and an empty list for a table without starting
// rows. For Provincias the template gives 52 rows and the current schema 54.
QList<FilaEsquema> EsquemaBD::FilasDe(const QString& tabla) const
{
    QList<FilaEsquema> l;
    for (const FilaEsquema& f : filas)
        if (f.tabla.compare(tabla, Qt::CaseInsensitive) == 0)
            l.append(f);
    return l;
}

// A local static is built by the first call, even if several threads arrive together, and later
// calls share the same object. Being const, it can be read from anywhere without copying.
const EsquemaBD& EsquemaPlantilla()
{
    static const EsquemaBD e = ConstruyePlantilla();
    return e;
}

// Independent of the template's object: each is built from its own call to Tablas210, so using one
// does not build the other.
const EsquemaBD& EsquemaActual()
{
    static const EsquemaBD e = ConstruyeActual();
    return e;
}
