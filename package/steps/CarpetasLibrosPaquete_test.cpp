// Folders, programmes, test types, answer keys, books and book files in
// packages: round trips from one main database into another, on an
// embedded file and, when VELMORA_TEST_DSN names one, on a MariaDB server.
#include "data/BasePrueba.h"
#include "data/Consultas.h"
#include "data/MotoresPrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/ControladoresContenido.h"
#include "package/PaquetePrueba.h"
#include "package/PlantillaPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "platform/Reloj.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"
#include "testsupport/ProcesoHijo.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pruebas_carpetas_libros {

// Runs each test once per database engine, copying content out of a source database A, through a
// package, into a target database B. Exporta builds the package from A and keeps what its
// Package.inf and its outside-files flag said; Importa reads it into B with scripted answers to
// the replace questions and returns the error lines. PaqueteAMano covers packages whose rows a
// normal export would not write. Rows are matched across the two databases by creator and code, or
// by name, never by Index, so the tests give A and B different Index values. Both databases share
// one data context and one entorno, so a test must switch the current database with Usa, and the
// books folder, before reading or importing.
class CarpetasLibros : public PruebaPaquete, public ::testing::WithParamInterface<Motor> {
protected:
    // Order matters here: the base fixture comes first because the template is written under tmp,
    // and the databases are opened before Usa can point at one. The template is built from the SQL
    // script found relative to this source file, so the sources must be present where they were
    // compiled.
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        InstalaControladoresContenido();
        a = Abre();
        // Without a database there is nothing to test, so the case is skipped with the reason Abre
        // left in motivo. GoogleTest still calls TearDown after a skip, when a and b are both
        // empty pointers and resetting them does nothing.
        if (!a)
            GTEST_SKIP() << motivo.toStdString();
        b = Abre();
        Usa(*a);
        entorno.carpetaPlantillas = tmp.Ruta(u"plantillas"_s);
        QDir().mkpath(entorno.carpetaPlantillas);
        const QString sql = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/../plantilla/Exportar.sql"_s;
        EscribePlantillaPaqueteDesde(sql, entorno.carpetaPlantillas + u"/Exportar.mdb"_s);
        // The test rows belong to creator 7, so with 77 as the own creator they count as somebody
        // else's content on both sides of the trip.
        entorno.creadorPropio = 77;
        entorno.nombreCreadorPropio = u"Yo"_s;
    }
    void TearDown() override
    {
        // ProgramaEnModoAlumnos fixes the clock at a date of its own; the null date takes that
        // setting back, so a fixed date does not leak into the next test. The databases go before
        // the base fixture tears down what it set up.
        Reloj::Fija(QDateTime());
        b.reset();
        a.reset();
        PruebaPaquete::TearDown();
    }

    // Opens a prepared database on the engine of the current parameter, or returns null with the
    // reason in motivo. The preparation installs a plain hash in place of the password one and
    // then brings the database up to its version.
    std::unique_ptr<BasePrueba> Abre()
    {
        auto base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        const auto prepara = [] {
            // The mask clears the top bit, so the value fits a signed 32-bit integer without
            // turning negative.
            ContextoDatos().hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7FFFFFFF); };
            bool actualizar = true;
            CompruebaVersionBD(actualizar);
        };
        if (!base->AbrePreparada(&motivo, QStringLiteral("qhash"), prepara))
            return nullptr;
        return base;
    }
    // BD() and the helpers built on it, such as CampoTexto and CuentaRegistros, read whichever
    // database was named here last. Exporta leaves A current and Importa leaves B, so a check must
    // say which one it means.
    static void Usa(BasePrueba& base) { ContextoDatos().bd = &base.bd; }
    // Runs on the database given, whatever Usa chose, so a test can prepare both sides without
    // switching.
    static void Ej(BasePrueba& base, const QString& s) { base.bd.Execute(s); }

    // Exports from A what prepara chooses, as a package file; inf gets the
    // package's Package.inf values asked for.
    QString Exporta(const std::function<void(cPackage&)>& prepara, double version = 2.4,
                    std::int16_t tipo = TipoPaq::General, bool dependencias = false)
    {
        Usa(*a);
        // The counter gives every package a path of its own, so a test can import an earlier
        // package again after making another one.
        const QString destino = tmp.Ruta(u"p%1.pkg"_s.arg(++paquetes));
        cPackage p(entorno);
        p.Nuevo(tipo, version, u"Título"_s);
        prepara(p);
        // Dependencies are gathered after prepara has chosen the elements and before Exportar
        // writes them; the other way round they would start from an empty choice or arrive too
        // late for the database.
        if (dependencias)
            p.Dependencias();
        p.Exportar();
        EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        // Cleared first so that no value of an earlier package survives. A key that Package.inf
        // lacks is expected to read as an empty string, which is how the tests tell "not counted"
        // from a number.
        inf.clear();
        for (const char* clave : {"Carpetas", "TestsCarpetas", "Grupo", "Archivos", "Libros"})
            inf[QString::fromLatin1(clave)] = p.LeeDatoInf(u"GENERAL"_s, QString::fromLatin1(clave));
        aviso = p.AvisoArchivosFueraCarpeta;
        p.Comprimir(destino, 0);
        p.Cerrar();
        EXPECT_TRUE(QFileInfo::exists(destino));
        return destino;
    }
    // In A, book 1 "Historia" with one chapter whose page shows
    // "Historia\Tema1\p.htm" of the books folder.
    void LibroDeUnaPagina()
    {
        Ej(*a, u"insert into Libros (Index, Cod, Creador, Titulo) values (1, 10, 7, 'Historia');"_s);
        Ej(*a, u"insert into Capitulos (Index, Cod, Creador, Libro, Num, Titulo) values (81, 81, 7, 1, 1, 'Tema');"_s);
        Ej(*a, u"insert into Paginas (Index, Cod, Creador, Capitulo, Num, URL) values (91, 91, 7, 81, 1, "
               u"'Historia\\Tema1\\p.htm');"_s);
    }
    // Imports into B with the replace answers given in turn; the error lines.
    QStringList Importa(const QString& paquete, std::deque<bool> respuestas = {}, std::int32_t alumno = 0)
    {
        Usa(*b);
        cPackage p(entorno, &oyente);
        // The answers are used up in the order the import asks its questions. A test's list
        // therefore also documents that order: {false, false, true} means No, No and then Yes to
        // the third question.
        oyente.respuestas = std::move(respuestas);
        p.Abrir(paquete);
        p.Alumno(alumno);
        p.Importar();
        // The lines are copied out before Cerrar, while the package still holds them. avisos is
        // overwritten by each import, so a test must check it before importing again.
        const QStringList lineas = LineasDeError(p);
        avisos = LineasDeAviso(p);
        p.Cerrar();
        return lineas;
    }
    // What the last import told besides its errors.
    QStringList avisos;
    // A package folder written by hand: rellena fills its database.
    QString PaqueteAMano(double version, std::int16_t tipo, const std::function<void(cDatabase&)>& rellena)
    {
        const QString carpeta = tmp.Ruta(u"mano%1"_s.arg(++paquetes));
        QDir().mkpath(carpeta);
        Usa(*a);
        {
            // The inner block ends the package object before the same database file is opened
            // again below, so the hand-written rows do not meet a package that still has it in
            // use.
            cPackage p(entorno);
            p.Nuevo(tipo, version, u"Título"_s, carpeta);
            p.Exportar();
            EXPECT_EQ(p.Errores.ListCount(), 0);
        }
        cDatabase bd;
        bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
        rellena(bd);
        bd.CloseEx();
        return carpeta;
    }

    // The column of every row of the query, as text, in order.
    static QStringList Columna(const QString& sql, int columna = 0)
    {
        QStringList v;
        auto rs = BD().OpenRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext())
            v << VarToStr(rs->Fields(columna)->Value());
        return v;
    }

    // The creator is fixed at 7, so cod alone identifies the test across databases, while indice
    // is free to differ. The title takes the code too, as %2 appears twice in the text: code 1
    // gives 'T1'.
    void Test(BasePrueba& d, int indice, int cod)
    {
        Ej(d, u"insert into Tests (Index, Cod, Creador, Titulo, Categ) values (%1, %2, 7, 'T%2', 0);"_s.arg(indice).arg(
                  cod));
    }
    // The name goes through Cita for its quotes and is the last argument filled in, so a percent
    // sign inside it, as in "O'Brien 50 %", is not taken for a placeholder. The entries of the
    // list are inserted one by one without an Index, and reading them by Index gives back the
    // order of tests, repeats included.
    void Carpeta(BasePrueba& d, int indice, int cod, const QString& nombre, std::initializer_list<int> tests)
    {
        Ej(d, u"insert into Carpetas (Index, Cod, Creador, Nombre, Desc, Notas, ModoTst, NQPP) values "
              u"(%1, %2, 7, %3, 'd', 'n', 2, '1,2');"_s.arg(indice)
                  .arg(cod)
                  .arg(d.bd.Cita(nombre)));
        for (int t : tests)
            Ej(d, u"insert into TestCarpeta (Carpeta, Test) values (%1, %2);"_s.arg(indice).arg(t));
    }

    // A is the source of the packages and B the target. Each is a whole main database of its own.
    std::unique_ptr<BasePrueba> a, b;
    QString motivo;
    int paquetes = 0;
    // Values of the last exported package's Package.inf, by key; Exporta refills it.
    QHash<QString, QString> inf;
    // Whether the last export warned that it took files from outside the books folder.
    bool aviso = false;
};

// --- Folders -----------------------------------------------------------------

TEST_P(CarpetasLibros, CarpetaConUnTestRepetido)
{
    // A knows tests 11 and 12 under codes 1 and 2; B under other Index values.
    Test(*a, 11, 1);
    Test(*a, 12, 2);
    Carpeta(*a, 5, 50, u"O'Brien 50 %"_s, {11, 12, 11});
    Test(*b, 101, 1);
    Test(*b, 102, 2);
    const QString paquete = Exporta([](cPackage& p) { p.Añadir(5, TipoElem::Carpeta); });
    // The count is of entries, not of different tests: 11, 12 and 11 again make 3.
    EXPECT_EQ(inf[u"TestsCarpetas"_s], u"3"_s);
    EXPECT_EQ(inf[u"Carpetas"_s], u"1"_s);
    // Stray entries of no folder stay as they are.
    Ej(*b, u"insert into TestCarpeta (Carpeta, Test) values (0, 102);"_s);
    EXPECT_EQ(Importa(paquete), QStringList());
    Usa(*b);
    // B gives the folder an Index of its own, so it has to be looked up by creator 7 and code 50.
    // The lookup gives 0 when there is no such row, which is why 0 is ruled out before going on.
    const std::int32_t f = IndicePorCodigo(u"Carpetas"_s, 7, 50);
    ASSERT_NE(f, 0);
    EXPECT_EQ(CampoTexto(u"Carpetas"_s, u"Nombre"_s, f), u"O'Brien 50 %"_s);
    EXPECT_EQ(CampoTexto(u"Carpetas"_s, u"Desc"_s, f), u"d"_s);
    EXPECT_EQ(CampoTexto(u"Carpetas"_s, u"NQPP"_s, f), u"1,2"_s);
    EXPECT_EQ(CampoLong(u"Carpetas"_s, u"ModoTst"_s, f), 2);
    const QString lista = u"select Test from TestCarpeta where Carpeta = %1 order by Index;"_s.arg(f);
    // Each entry travels as a creator and code pair and comes back as B's own Index: 11 has code 1
    // and becomes 101, 12 has code 2 and becomes 102, and the second 11 becomes 101 again in third
    // place.
    EXPECT_EQ(Columna(lista), (QStringList{u"101"_s, u"102"_s, u"101"_s}));
    EXPECT_EQ(Columna(u"select Test from TestCarpeta where Carpeta = 0;"_s), QStringList{u"102"_s});

    // The local list reordered: No keeps it, Yes applies the package's.
    Ej(*b, u"delete from TestCarpeta where Carpeta = %1;"_s.arg(f));
    Ej(*b, u"insert into TestCarpeta (Carpeta, Test) values (%1, 102);"_s.arg(f));
    Ej(*b, u"update Carpetas set Nombre = 'local' where Index = %1;"_s.arg(f));
    EXPECT_EQ(Importa(paquete, {false}), QStringList());
    Usa(*b);
    EXPECT_EQ(Columna(lista), QStringList{u"102"_s});
    EXPECT_EQ(CampoTexto(u"Carpetas"_s, u"Nombre"_s, f), u"local"_s);
    EXPECT_EQ(Importa(paquete, {true}), QStringList());
    Usa(*b);
    // The same query still works because replacing a folder keeps its row and Index. Its one local
    // entry, 102, is gone and not merged with the three of the package.
    EXPECT_EQ(Columna(lista), (QStringList{u"101"_s, u"102"_s, u"101"_s}));
    EXPECT_EQ(CuentaRegistros(u"select * from Carpetas where Creador = 7 and Cod = 50;"_s), 1);
}

// An empty list in a package is a list, not a missing one: accepting the folder must leave B's
// copy with no entries, although there is no row in the package to say so.
TEST_P(CarpetasLibros, CarpetaVaciaVaciaLaListaLocal)
{
    Carpeta(*a, 5, 50, u"Vacía"_s, {});
    Test(*b, 101, 1);
    // Folder 9 has the pair (7, 50) of A's folder 5, so the import asks about it. Its two entries
    // give the replacement something to remove.
    Carpeta(*b, 9, 50, u"Vacía"_s, {101, 101});
    const QString paquete = Exporta([](cPackage& p) { p.Añadir(5, TipoElem::Carpeta); });
    // With no entries at all the key is left empty, not written as "0".
    EXPECT_EQ(inf[u"TestsCarpetas"_s], QString());
    EXPECT_EQ(Importa(paquete, {true}), QStringList());
    Usa(*b);
    EXPECT_EQ(CuentaRegistros(u"select * from TestCarpeta where Carpeta = 9;"_s), 0);
    // A test the target lacks resolves to 0 and keeps its place.
    Test(*a, 11, 1);
    Test(*a, 12, 2);
    Carpeta(*a, 6, 60, u"Otra"_s, {11, 12});
    const QString otro = Exporta([](cPackage& p) { p.Añadir(6, TipoElem::Carpeta); });
    EXPECT_EQ(Importa(otro), QStringList());
    Usa(*b);
    EXPECT_EQ(Columna(u"select Test from TestCarpeta where Carpeta = %1 order by Index;"_s.arg(
                  IndicePorCodigo(u"Carpetas"_s, 7, 60))),
              (QStringList{u"101"_s, u"0"_s}));
}

// Index 0 also means "no folder", and stray TestCarpeta rows hang from it. If a matched folder
// under 0 had its list rebuilt, the delete would take those rows too, so the import reports an
// error line and leaves both the folder and the list as they were.
TEST_P(CarpetasLibros, LaCarpetaCeroNoRehaceSuLista)
{
    Test(*a, 11, 1);
    Carpeta(*a, 5, 70, u"C"_s, {11});
    Test(*b, 101, 1);
    // A local row under Index 0 (a damaged database): its pair matches.
    Ej(*b, u"insert into Carpetas (Index, Cod, Creador, Nombre) values (0, 70, 7, 'cero');"_s);
    Ej(*b, u"insert into TestCarpeta (Carpeta, Test) values (0, 555);"_s);
    Usa(*b);
    // An engine may replace an explicit 0 in a key by the next generated number, as MariaDB does
    // by default in auto-increment columns. The folder would then lie under another Index and the
    // case could not arise, so the stored row is checked before going on.
    if (CuentaRegistros(u"select * from Carpetas where Index = 0;"_s) != 1)
        GTEST_SKIP() << "el motor no guarda la clave 0";
    const QString paquete = Exporta([](cPackage& p) { p.Añadir(5, TipoElem::Carpeta); });
    const QStringList lineas = Importa(paquete, {true});
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_TRUE(lineas[0].endsWith(u" durante la importación de las carpetas"_s)) << lineas[0].toStdString();
    Usa(*b);
    EXPECT_EQ(Columna(u"select Test from TestCarpeta where Carpeta = 0;"_s), QStringList{u"555"_s});
    EXPECT_EQ(CampoTexto(u"Carpetas"_s, u"Nombre"_s, 0), u"cero"_s);
}

// A package of version 1.2 is made and imported without an error line, but the folder chosen for
// it does not reach the target.
TEST_P(CarpetasLibros, CarpetasSoloDesdeLaVersion13)
{
    Carpeta(*a, 5, 50, u"C"_s, {});
    const QString paquete = Exporta([](cPackage& p) { p.Añadir(5, TipoElem::Carpeta); }, 1.2);
    EXPECT_EQ(Importa(paquete), QStringList());
    Usa(*b);
    EXPECT_EQ(CuentaRegistros(u"select * from Carpetas where Creador = 7;"_s), 0);
}

// --- Programmes --------------------------------------------------------------

TEST_P(CarpetasLibros, ProgramaDelGrupo)
{
    Carpeta(*a, 5, 50, u"Uno"_s, {});
    Carpeta(*a, 6, 60, u"Dos"_s, {});
    Ej(*a, u"insert into Grupos (Index, Nombre) values (3, '3ºA');"_s);
    // The programme runs 6 then 5, the reverse of the order in which the folders are added to the
    // package. An import that followed the folders instead of the programme would give itself
    // away.
    Ej(*a, u"insert into Programa (Grupo, Carpeta) values (3, 6);"_s);
    Ej(*a, u"insert into Programa (Grupo, Carpeta) values (3, 5);"_s);
    // Builds the choosing function for a given set of options, so that the two packages differ in
    // the programme option and nothing else. The options are captured by value because the inner
    // function is used after this call has returned.
    auto elige = [](std::int32_t opciones) {
        return [opciones](cPackage& p) {
            p.Grupo(3);
            p.Opciones(opciones);
            p.Añadir(5, TipoElem::Carpeta);
            p.Añadir(6, TipoElem::Carpeta);
        };
    };
    // Without the programme option nothing of the group travels.
    const QString sin = Exporta(elige(0));
    EXPECT_EQ(inf[u"Grupo"_s], QString());
    EXPECT_EQ(Importa(sin), QStringList());
    Usa(*b);
    EXPECT_EQ(CuentaRegistros(u"select * from Programa;"_s), 0);
    EXPECT_EQ(CuentaRegistros(u"select * from Grupos where Nombre = '3ºA';"_s), 0);

    const QString con = Exporta(elige(OpcionPaq::Programa));
    EXPECT_EQ(inf[u"Grupo"_s], u"3ºA"_s);
    EXPECT_EQ(Importa(con), QStringList());
    Usa(*b);
    ASSERT_EQ(CuentaRegistros(u"select * from Grupos where Nombre = '3ºA';"_s), 1);
    const std::int32_t g = IndicePorNombre(u"Grupos"_s, u"Nombre"_s, u"3ºA"_s);
    // A's row does not set NPTstRep; a group made by the import must come out with 40, and the
    // student's own group has to do so as well in ProgramaEnModoAlumnos.
    EXPECT_EQ(CampoLong(u"Grupos"_s, u"NPTstRep"_s, g), 40);
    const QString prog = u"select Carpeta from Programa where Grupo = %1 order by Index;"_s.arg(g);
    // The programme holds B's Index values, so the expected folders are looked up by code, in B,
    // and turned into text to compare with what Columna returns.
    const QString uno = QString::number(IndicePorCodigo(u"Carpetas"_s, 7, 50));
    const QString dos = QString::number(IndicePorCodigo(u"Carpetas"_s, 7, 60));
    EXPECT_EQ(Columna(prog), (QStringList{dos, uno}));

    // An existing group: No keeps its programme, Yes replaces it.
    Ej(*b, u"delete from Programa where Grupo = %1;"_s.arg(g));
    Ej(*b, u"insert into Programa (Grupo, Carpeta) values (%1, %2);"_s.arg(g).arg(uno));
    // The questions come in the order folder, folder, group. Three times No leaves the shortened
    // local programme alone.
    EXPECT_EQ(Importa(con, {false, false, false}), QStringList());
    Usa(*b);
    EXPECT_EQ(Columna(prog), QStringList{uno});
    // Only the group is accepted here. The two folders refused before it must still be resolved to
    // their local rows, since the replaced programme points at them.
    EXPECT_EQ(Importa(con, {false, false, true}), QStringList());
    Usa(*b);
    EXPECT_EQ(Columna(prog), (QStringList{dos, uno}));
    EXPECT_EQ(CuentaRegistros(u"select * from Grupos where Nombre = '3ºA';"_s), 1);
}

// A group can travel without any folder. Its apostrophe must survive both Package.inf and the
// search by name in B, otherwise the second import would make a second group.
TEST_P(CarpetasLibros, GrupoConProgramaVacio)
{
    Ej(*a, u"insert into Grupos (Index, Nombre) values (3, 'Tarde O''Neil');"_s);
    const QString paquete = Exporta([](cPackage& p) {
        p.Grupo(3);
        p.Opciones(OpcionPaq::Programa);
    });
    EXPECT_EQ(inf[u"Grupo"_s], u"Tarde O'Neil"_s);
    EXPECT_EQ(Importa(paquete), QStringList());
    Usa(*b);
    const QString grupo = u"select * from Grupos where Nombre = 'Tarde O''Neil';"_s;
    ASSERT_EQ(CuentaRegistros(grupo), 1);
    const std::int32_t g = IndicePorNombre(u"Grupos"_s, u"Nombre"_s, u"Tarde O'Neil"_s);
    // Gives B's programme one entry. The package's programme has none, so answering Yes must end
    // with an empty programme, not with this entry left over.
    Ej(*b, u"insert into Programa (Grupo, Carpeta) values (%1, 5);"_s.arg(g));
    EXPECT_EQ(Importa(paquete, {true}), QStringList());
    Usa(*b);
    EXPECT_EQ(CuentaRegistros(grupo), 1);
    EXPECT_EQ(CuentaRegistros(u"select * from Programa where Grupo = %1;"_s.arg(g)), 0);
}

// In student mode the programme goes to a group of the student's own, not to the group named in
// the package. The group is made when the student has no real one, the enrolment is written along
// with it, and later imports add the folders that are missing without removing others.
TEST_P(CarpetasLibros, ProgramaEnModoAlumnos)
{
    Carpeta(*a, 5, 50, u"Uno"_s, {});
    Carpeta(*a, 6, 60, u"Dos"_s, {});
    Ej(*a, u"insert into Grupos (Index, Nombre) values (3, 'O''Brien');"_s);
    Ej(*a, u"insert into Programa (Grupo, Carpeta) values (3, 5);"_s);
    Ej(*a, u"insert into Programa (Grupo, Carpeta) values (3, 6);"_s);
    const QString paquete = Exporta([](cPackage& p) {
        p.Grupo(3);
        p.Opciones(OpcionPaq::Programa);
        p.Añadir(5, TipoElem::Carpeta);
        p.Añadir(6, TipoElem::Carpeta);
    });
    EXPECT_EQ(inf[u"Grupo"_s], u"O'Brien"_s);
    // Ana's only enrolment is in the built-in group 0, which is no group.
    Ej(*b, u"insert into Alumnos (Index, Nombre, Grupo) values (4, 'Ana', 0);"_s);
    Ej(*b, u"insert into GruposAlumno (Alumno, Grupo, Activo) values (4, 0, %1);"_s.arg(b->bd.Cita(true)));
    // A time in the afternoon is chosen on purpose: the enrolment date must come out as midnight
    // of 14 March 2026, which shows that only the date is stored.
    Reloj::Fija(QDateTime(QDate(2026, 3, 14), QTime(17, 30)));
    entorno.importarComoAlumnos = true;
    EXPECT_EQ(Importa(paquete, {}, 4), QStringList());
    Usa(*b);
    ASSERT_EQ(CuentaRegistros(u"select * from Grupos where Nombre = 'Grupo de Ana';"_s), 1);
    const std::int32_t g = IndicePorNombre(u"Grupos"_s, u"Nombre"_s, u"Grupo de Ana"_s);
    EXPECT_EQ(CampoLong(u"Grupos"_s, u"NPTstRep"_s, g), 40);
    // The new group must be recorded twice, as the student's current group and as an active
    // enrolment in GruposAlumno, which is read next.
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"Grupo"_s, 4), g);
    auto m = BD().OpenRecordset(u"select * from GruposAlumno where Alumno = 4 and Grupo = %1;"_s.arg(g));
    ASSERT_FALSE(m->Eof());
    EXPECT_TRUE(m->Fields(u"Activo"_s)->Value().toBool());
    EXPECT_EQ(m->Fields(u"Matricula"_s)->Value().toDateTime(), QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
    m->CloseEx();
    // The teachers' group of the package is not made in this mode.
    EXPECT_EQ(CuentaRegistros(u"select * from Grupos where Nombre = 'O''Brien';"_s), 0);
    const QString prog = u"select Carpeta from Programa where Grupo = %1 order by Index;"_s.arg(g);
    const QString uno = QString::number(IndicePorCodigo(u"Carpetas"_s, 7, 50));
    const QString dos = QString::number(IndicePorCodigo(u"Carpetas"_s, 7, 60));
    EXPECT_EQ(Columna(prog), (QStringList{uno, dos}));

    // Again, with a local folder first: nothing twice, nothing removed.
    Ej(*b, u"delete from Programa where Grupo = %1;"_s.arg(g));
    Ej(*b, u"insert into Programa (Grupo, Carpeta) values (%1, 999);"_s.arg(g));
    Ej(*b, u"insert into Programa (Grupo, Carpeta) values (%1, %2);"_s.arg(g).arg(dos));
    EXPECT_EQ(Importa(paquete, {true, true}, 4), QStringList());
    Usa(*b);
    // The package's programme is uno, dos. 999 is not in it and stays, dos is already there and is
    // not repeated, and uno is added at the end, so the local order wins over the package's.
    EXPECT_EQ(Columna(prog), (QStringList{u"999"_s, dos, uno}));
    EXPECT_EQ(CuentaRegistros(u"select * from Grupos where Nombre = 'Grupo de Ana';"_s), 1);
    // A student who does not exist changes nothing.
    EXPECT_EQ(Importa(paquete, {true, true}, 40), QStringList());
    Usa(*b);
    EXPECT_EQ(CuentaRegistros(u"select * from Grupos where Nombre = 'Grupo de Ana';"_s), 1);
}

// --- Test types and answer keys ----------------------------------------------

TEST_P(CarpetasLibros, TiposDeTestPorNombre)
{
    // Cita(true) and Cita(false) write a boolean the way each engine spells it, so the same text
    // serves both.
    Ej(*a, u"insert into TiposTest (Index, Nombre, NumPregs, MaxFallos, MaxTiempo, FormNota, FormCorr, Bloques, "
           u"Blancas, Supuesto) values (90, 'Examen O''Neil', 30, 5, 45, 'A-F/3', '', '10,20', %1, %2);"_s
               .arg(a->bd.Cita(true))
               .arg(a->bd.Cita(false)));
    // The row in B has the same name but another Index, and every other field differs from A's, so
    // each column read below tells which side it came from.
    Ej(*b, u"insert into TiposTest (Index, Nombre, NumPregs, MaxFallos, MaxTiempo, FormNota, FormCorr, Bloques, "
           u"Blancas, Supuesto) values (95, 'Examen O''Neil', 10, 1, 1, 'x', 'y', '', %1, %2);"_s.arg(b->bd.Cita(false))
               .arg(b->bd.Cita(true)));
    const QString paquete = Exporta([](cPackage& p) { p.Añadir(90, TipoElem::TipoTest); });
    const QString fila = u"select NumPregs, MaxFallos, MaxTiempo, FormNota, FormCorr, Bloques, Blancas, Supuesto, "
                         u"Nombre from TiposTest where Index = 95;"_s;
    // Reads row 95 in the column order of fila. Columns 6 and 7, Blancas and Supuesto, go through
    // toBool first and become "0" or "1", so the way an engine returns booleans does not affect
    // the comparison.
    auto lee = [&] {
        QStringList v;
        auto rs = BD().OpenRecordset(fila);
        for (int i = 0; i < 9; ++i)
            v << (i == 6 || i == 7 ? QString::number(rs->Fields(i)->Value().toBool())
                                   : VarToStr(rs->Fields(i)->Value()));
        return v;
    };
    EXPECT_EQ(Importa(paquete, {false}), QStringList());
    Usa(*b);
    EXPECT_EQ(lee(), (QStringList{u"10"_s, u"1"_s, u"1"_s, u"x"_s, u"y"_s, u""_s, u"0"_s, u"1"_s, u"Examen O'Neil"_s}));
    EXPECT_EQ(Importa(paquete, {true}), QStringList());
    Usa(*b);
    // Empty values travel as well: FormCorr was 'y' in B and '' in A, and after Yes it is empty.
    // The row is still found under 95, so it was updated in place.
    EXPECT_EQ(lee(), (QStringList{u"30"_s, u"5"_s, u"45"_s, u"A-F/3"_s, u""_s, u"10,20"_s, u"1"_s, u"0"_s,
                                  u"Examen O'Neil"_s}));
    EXPECT_EQ(CuentaRegistros(u"select * from TiposTest where Nombre = 'Examen O''Neil';"_s), 1);
    // Before 2.1 no test type travels.
    Ej(*b, u"delete from TiposTest where Index = 95;"_s);
    // The export is evaluated first, as the argument, and leaves A current; Importa then switches
    // to B by itself.
    EXPECT_EQ(Importa(Exporta([](cPackage& p) { p.Añadir(90, TipoElem::TipoTest); }, 2.0)), QStringList());
    Usa(*b);
    EXPECT_EQ(CuentaRegistros(u"select * from TiposTest where Nombre = 'Examen O''Neil';"_s), 0);
}

// An answer key is the same one when both category and title agree. B's key 7 shares the title but
// not the category, and must stay untouched; key 8 shares both and is replaced.
TEST_P(CarpetasLibros, CorrectoresPorCategoriaYTitulo)
{
    Ej(*a, u"insert into Correctores (Index, Categ, Titulo, Datos, Notas) values (1, 'Mates', 'Junio O''Neil', "
           u"'abXf', 'nota %');"_s);
    Ej(*a, u"insert into Correctores (Index, Categ, Titulo, Datos, Notas) values (2, 'Mates', 'Vacío', '', '');"_s);
    Ej(*b, u"insert into Correctores (Index, Categ, Titulo, Datos, Notas) values (7, 'Lengua', 'Junio O''Neil', "
           u"'CCC', 'otra');"_s);
    Ej(*b, u"insert into Correctores (Index, Categ, Titulo, Datos, Notas) values (8, 'Mates', 'Vacío', 'DD', "
           u"'x');"_s);
    const QString paquete = Exporta([](cPackage& p) {
        p.Añadir(1, TipoElem::Corrector);
        p.Añadir(2, TipoElem::Corrector);
    });
    // Only the key of the same category is asked about.
    EXPECT_EQ(Importa(paquete, {true}), QStringList());
    EXPECT_EQ(oyente.eventos.count(u"Reemplazo"_s), 1);
    Usa(*b);
    // The answers do not come back letter for letter. 'abXf' returns as "ABAF": upper case, with
    // the X turned into an A.
    EXPECT_EQ(Columna(u"select Datos from Correctores where Categ = 'Mates' and Titulo = 'Junio O''Neil';"_s),
              QStringList{u"ABAF"_s});
    EXPECT_EQ(Columna(u"select Notas from Correctores where Categ = 'Mates' and Titulo = 'Junio O''Neil';"_s),
              QStringList{u"nota %"_s});
    EXPECT_EQ(Columna(u"select Datos from Correctores where Index = 7;"_s), QStringList{u"CCC"_s});
    // The package's key has no answers, and accepting it must empty the local 'DD', not keep it.
    EXPECT_EQ(Columna(u"select Datos, Notas from Correctores where Index = 8;"_s), QStringList{QString()});
    EXPECT_EQ(Columna(u"select Titulo from Correctores where Index = 8;"_s), QStringList{u"Vacío"_s});
}

// The answers are stored in the package as a length, a space and packed characters. The length is
// just text read from the file, so the result has to be limited by the characters that follow;
// trusting it would ask for a string of two thousand million letters.
TEST_P(CarpetasLibros, CorrectorConLongitudDesmesurada)
{
    // A length prefix far beyond its packed characters gives what they hold.
    const QString carpeta = PaqueteAMano(2.4, TipoPaq::General, [](cDatabase& bd) {
        // The title and the answers are written through Cifra with "Título", the title
        // PaqueteAMano gives its packages, while the category goes in as plain text. The two
        // packed characters give the nine letters expected below.
        bd.Execute(u"insert into Correctores (Categ, Titulo, Datos, Notas) values ('C', %1, %2, '');"_s
                       .arg(bd.Cita(Cifra(u"T"_s, u"Título"_s)))
                       .arg(bd.Cita(Cifra(u"2000000000 %%"_s, u"Título"_s))));
    });
    EXPECT_EQ(Importa(carpeta), QStringList());
    Usa(*b);
    EXPECT_EQ(Columna(u"select Datos from Correctores where Categ = 'C';"_s), QStringList{u"FAAFAAAAA"_s});
}

// --- Books -------------------------------------------------------------------

TEST_P(CarpetasLibros, CapitulosBajoSuLibro)
{
    Ej(*a, u"insert into Libros (Index, Cod, Creador, Titulo, Autor, Editorial) values (1, 10, 7, 'Física', "
           u"'O''Neil', '50 %');"_s);
    Ej(*a, u"insert into Libros (Index, Cod, Creador, Titulo) values (2, 20, 7, 'Química');"_s);
    Ej(*a, u"insert into Capitulos (Index, Cod, Creador, Libro, Num, Titulo) values (81, 81, 7, 1, 3, 'Ondas');"_s);
    Ej(*a, u"insert into Paginas (Index, Cod, Creador, Capitulo, Num, URL, Notas) values (91, 91, 7, 81, 2, "
           u"'http://x/y.htm', 'n');"_s);
    // A chapter alone: under 0 when the target lacks its book.
    const QString solo = Exporta([](cPackage& p) { p.Añadir(81, TipoElem::Capitulo); }, 1.0, TipoPaq::Libro, true);
    EXPECT_EQ(Importa(solo), QStringList());
    Usa(*b);
    const std::int32_t c = IndicePorCodigo(u"Capitulos"_s, 7, 81);
    ASSERT_NE(c, 0);
    EXPECT_EQ(CampoLong(u"Capitulos"_s, u"Libro"_s, c), 0);
    EXPECT_EQ(CampoLong(u"Capitulos"_s, u"Num"_s, c), 3);
    const std::int32_t pg = IndicePorCodigo(u"Paginas"_s, 7, 91);
    EXPECT_EQ(CampoLong(u"Paginas"_s, u"Capitulo"_s, pg), c);
    EXPECT_EQ(CampoTexto(u"Paginas"_s, u"URL"_s, pg), u"http://x/y.htm"_s);
    // Under its book when the book's pair is there.
    Ej(*b, u"insert into Libros (Index, Cod, Creador, Titulo) values (30, 10, 7, 'Local');"_s);
    // Two answers, for the chapter and its page, which B already has. The chapter moves from 0 to
    // 30, the local Index of book (7, 10), but the book itself is not in the package and keeps its
    // title 'Local'.
    EXPECT_EQ(Importa(solo, {true, true}), QStringList());
    Usa(*b);
    EXPECT_EQ(CampoLong(u"Capitulos"_s, u"Libro"_s, c), 30);
    EXPECT_EQ(CampoTexto(u"Libros"_s, u"Titulo"_s, 30), u"Local"_s);

    // Moved to another book at the source: after No it stays, after Yes it moves.
    Ej(*b, u"insert into Libros (Index, Cod, Creador, Titulo) values (31, 20, 7, 'Otra');"_s);
    Ej(*a, u"update Capitulos set Libro = 2 where Index = 81;"_s);
    // Exported without dependencies, so the chapter is all that travels and a single answer
    // settles each import. Book 2 has code 20 and B holds that pair under 31, hence the move from
    // 30 to 31.
    const QString movido = Exporta([](cPackage& p) { p.Añadir(81, TipoElem::Capitulo); }, 1.0, TipoPaq::Libro);
    EXPECT_EQ(Importa(movido, {false}), QStringList());
    Usa(*b);
    EXPECT_EQ(CampoLong(u"Capitulos"_s, u"Libro"_s, c), 30);
    EXPECT_EQ(Importa(movido, {true}), QStringList());
    Usa(*b);
    EXPECT_EQ(CampoLong(u"Capitulos"_s, u"Libro"_s, c), 31);

    // The whole book: its texts come back as they were.
    const QString libro = Exporta([](cPackage& p) { p.Añadir(1, TipoElem::Libro); }, 1.0, TipoPaq::Libro, true);
    EXPECT_EQ(Importa(libro, {true, true, true, true}), QStringList());
    Usa(*b);
    EXPECT_EQ(CampoTexto(u"Libros"_s, u"Autor"_s, 30), u"O'Neil"_s);
    EXPECT_EQ(CampoTexto(u"Libros"_s, u"Editorial"_s, 30), u"50 %"_s);
    EXPECT_EQ(CampoTexto(u"Capitulos"_s, u"Titulo"_s, c), u"Ondas"_s);
}

// --- Book files -----------------------------------------------------------------

TEST_P(CarpetasLibros, ArchivosDeLibrosIdaYVuelta)
{
    const QString origen = tmp.Ruta(u"a/Libros"_s), destino = tmp.Ruta(u"b/OtrosLibros"_s);
    tmp.Escribe(u"a/Libros/Historia/Tema1/p.htm"_s, "<p>uno</p>");
    tmp.Escribe(u"a/Libros/Historia/Tema1/img.jpg"_s, "jpg");
    // The folder "a/Libros2" begins with the same text as the books folder "a/Libros". A
    // comparison of bare prefixes would take this file for one inside it; it must count as
    // outside.
    tmp.Escribe(u"a/Libros2/suelto.htm"_s, "de al lado");
    tmp.Escribe(u"a/otra/suelto.htm"_s, "otro suelto");
    QDir().mkpath(destino);
    LibroDeUnaPagina();
    entorno.carpetaLibros = origen;
    const QString paquete = Exporta(
        [&](cPackage& p) {
            p.Añadir(1, TipoElem::Libro);
            // The first two files lie outside the books folder and share a name, which forces one
            // of them to be renamed. The third is a network path: it leaves no row in Archivos
            // and, as Exporta checks, no error either.
            p.Archivos.AddItem(tmp.Ruta(u"a/Libros2/suelto.htm"_s), 0);
            p.Archivos.AddItem(tmp.Ruta(u"a/otra/suelto.htm"_s), 0);
            p.Archivos.AddItem(u"\\\\servidor\\x.htm"_s, 0);
        },
        1.0, TipoPaq::Libro, true);
    EXPECT_TRUE(aviso);
    EXPECT_EQ(inf[u"Archivos"_s], QString()); // a book package counts nothing
    {
        // Takes the database out of the package and reads its Archivos rows, to check the stored
        // paths before any import interprets them.
        const QString extraido = tmp.Ruta(u"extraido"_s);
        QDir().mkpath(extraido);
        cPackage p(entorno);
        p.Abrir(paquete);
        p.ExtraeArchivos(u"Exportar.mdb"_s, extraido);
        p.Cerrar();
        cDatabase bd;
        bd.OpenMDB(extraido + u"/Exportar.mdb"_s);
        QStringList filas;
        auto rs = bd.OpenRecordset(u"select Arch from Archivos order by Index;"_s);
        for (; !rs->Eof(); rs->MoveNext())
            filas << VarToStr(rs->Fields(0)->Value());
        rs->CloseEx();
        bd.CloseEx();
        // Paths are stored relative to the books folder and with backslashes. Files from outside
        // go under "Archivos sin carpeta", the second suelto.htm as suelto~1.htm. The image is
        // there although no page names it, because it lies in the page's folder.
        EXPECT_EQ(filas.join(u'|').toStdString(), "Archivos sin carpeta\\suelto.htm|Archivos sin carpeta\\suelto~1.htm|"
                                                  "Historia\\Tema1\\img.jpg|Historia\\Tema1\\p.htm");
    }
    // The same entorno serves both sides, so the books folder has to be switched before importing;
    // otherwise the files would be compared with their own originals.
    entorno.carpetaLibros = destino;
    EXPECT_EQ(Importa(paquete), QStringList());
    EXPECT_EQ(tmp.Lee(u"b/OtrosLibros/Historia/Tema1/p.htm"_s), QByteArray("<p>uno</p>"));
    EXPECT_EQ(tmp.Lee(u"b/OtrosLibros/Historia/Tema1/img.jpg"_s), QByteArray("jpg"));
    // Two outside files of one name both arrive, neither over the other.
    EXPECT_EQ(tmp.Lee(u"b/OtrosLibros/Archivos sin carpeta/suelto.htm"_s), QByteArray("de al lado"));
    EXPECT_EQ(tmp.Lee(u"b/OtrosLibros/Archivos sin carpeta/suelto~1.htm"_s), QByteArray("otro suelto"));
    EXPECT_EQ(QDir(destino).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{u"Archivos sin carpeta"_s, u"Historia"_s}));

    // The same again: identical files are left alone without a question.
    oyente.eventos.clear();
    EXPECT_EQ(Importa(paquete, {true, true, true}), QStringList());
    EXPECT_EQ(oyente.eventos.count(u"Reemplazo"_s), 3); // the book, its chapter and its page

    // A file changed at the target: No keeps it with one line, Yes replaces it.
    tmp.Escribe(u"b/OtrosLibros/Historia/Tema1/p.htm"_s, "local");
    // The first three answers go to the book, the chapter and the page, the fourth to the changed
    // file. The image is identical and takes no answer.
    QStringList lineas = Importa(paquete, {false, false, false, false});
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_TRUE(lineas[0].endsWith(u" durante la importación de los archivos de los libros en 'p.htm'"_s))
        << lineas[0].toStdString();
    EXPECT_EQ(tmp.Lee(u"b/OtrosLibros/Historia/Tema1/p.htm"_s), QByteArray("local"));
    EXPECT_EQ(Importa(paquete, {false, false, false, true}), QStringList());
    EXPECT_EQ(tmp.Lee(u"b/OtrosLibros/Historia/Tema1/p.htm"_s), QByteArray("<p>uno</p>"));

    // A read-only file is not made writable behind the teacher's back.
    tmp.Escribe(u"b/OtrosLibros/Historia/Tema1/p.htm"_s, "protegido");
    {
        SoloLecturaPrueba protegido(tmp.Ruta(u"b/OtrosLibros/Historia/Tema1/p.htm"_s));
        // The protection may not take hold, for instance under an account that can write to
        // read-only files, so the checks run only when it is active. Even with Yes as the fourth
        // answer the file must keep its content.
        if (protegido.Activo()) {
            lineas = Importa(paquete, {false, false, false, true});
            ASSERT_EQ(lineas.size(), 1);
            EXPECT_TRUE(lineas[0].contains(u"solo lectura"_s));
            EXPECT_EQ(tmp.Lee(u"b/OtrosLibros/Historia/Tema1/p.htm"_s), QByteArray("protegido"));
        }
    }
}

// The books folder's disk fills with only the end of a page's file left to
// write (the part a save keeps until it closes): the import says the disk
// is full, and neither a cut-short file nor a stray one is left there.
TEST_P(CarpetasLibros, UnArchivoDeLibroQueNoCabeEnteroNoQuedaCortado)
{
    if (GetParam() == Motor::Servidor)
        GTEST_SKIP() << "los archivos de los libros no dependen del motor";
    const QString origen = tmp.Ruta(u"a/Libros"_s), destino = tmp.Ruta(u"b/OtrosLibros"_s);
    // Two whole blocks of the copy, then a tail smaller than a block.
    const QByteArray pagina(2 * 65536 + 8192, 'p');
    tmp.Escribe(u"a/Libros/Historia/Tema1/p.htm"_s, pagina);
    QDir().mkpath(destino);
    LibroDeUnaPagina();
    entorno.carpetaLibros = origen;
    const QString paquete = Exporta([&](cPackage& p) { p.Añadir(1, TipoElem::Libro); }, 1.0, TipoPaq::Libro, true);
    entorno.carpetaLibros = destino;
    // The function runs with a disk of that size at destino. Its result carries the outcome back:
    // 1 if any expectation failed inside it, 0 if none did, and -1 is kept for a disk that could
    // not be set up.
    const int r = EnDiscoDe(destino, 2 * 65536, [&] {
        const QStringList lineas = Importa(paquete);
        EXPECT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
        EXPECT_TRUE(lineas.value(0).contains(u"el disco está lleno"_s)) << lineas.value(0).toStdString();
        const QDir tema(destino + u"/Historia/Tema1"_s);
        // Hidden entries are listed too, so a temporary file left beside the page would also be
        // noticed.
        EXPECT_EQ(tema.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (r == -1)
        GTEST_SKIP() << "el sistema no deja montar un disco propio";
    EXPECT_EQ(r, 0);
}

// A page whose file lay outside the books folder opens on the other
// computer: its address named a file only the first one had, so it is
// pointed at the file where it arrived, and the import says so as a notice,
// not as an error that would call the package damaged.
// Addresses that still name a file, or none at all, stay as written.
TEST_P(CarpetasLibros, PaginaDeFueraDeLaCarpetaSeAbreEnLaOtra)
{
    tmp.Escribe(u"a/casa/libro/pagina1.html"_s, "<p>uno</p>");
    tmp.Escribe(u"a/casa/libro/foto.png"_s, "png");
    tmp.Escribe(u"comun/c.htm"_s, "en los dos");
    QDir().mkpath(tmp.Ruta(u"a/Libros"_s));
    Ej(*a, u"insert into Creadores (Index, Nombre) values (7, 'Ana');"_s);
    Ej(*a, u"insert into Libros (Index, Cod, Creador, Titulo) values (1, 10, 7, 'Historia');"_s);
    Ej(*a, u"insert into Capitulos (Index, Cod, Creador, Libro, Num, Titulo) values (81, 81, 7, 1, 1, 'T');"_s);
    Ej(*a, u"insert into Capitulos (Index, Cod, Creador, Libro, Num, Titulo) values (82, 82, 7, 1, 2, 'U');"_s);
    // The address is filled in last, so a percent sign in it is not mistaken for a placeholder. %1
    // appears twice: the page's code equals its Index, and url below can look pages up by that
    // number.
    const auto pagina = [&](int indice, int capitulo, int num, const QString& url) {
        Ej(*a, u"insert into Paginas (Index, Cod, Creador, Capitulo, Num, URL) values (%1, %1, 7, %2, %3, %4);"_s
                   .arg(indice)
                   .arg(capitulo)
                   .arg(num)
                   .arg(a->bd.Cita(url)));
    };
    const QString fuera = tmp.Ruta(u"a/casa/libro/pagina1.html"_s), comun = tmp.Ruta(u"comun/c.htm"_s);
    pagina(91, 81, 1, fuera);
    pagina(92, 81, 2, u"file://"_s + tmp.Ruta(u"a/casa/libro/foto.png"_s));
    pagina(93, 81, 3, u"http://ejemplo.org/pagina1.html"_s);
    pagina(94, 82, 1, comun);
    entorno.carpetaLibros = tmp.Ruta(u"a/Libros"_s);
    const QString paquete = Exporta([](cPackage& p) { p.Añadir(1, TipoElem::Libro); }, 2.4, TipoPaq::General, true);
    EXPECT_TRUE(aviso);
    // The other computer: its own books folder, and the first one's files gone.
    QDir(tmp.Ruta(u"a/casa"_s)).removeRecursively();
    entorno.carpetaLibros = tmp.Ruta(u"b/Libros"_s);
    QDir().mkpath(entorno.carpetaLibros);
    const QStringList lineas = Importa(paquete);
    Usa(*b);
    const auto url = [](int cod) { return CampoTexto(u"Paginas"_s, u"URL"_s, IndicePorCodigo(u"Paginas"_s, 7, cod)); };
    EXPECT_EQ(url(91), u"Archivos sin carpeta\\pagina1.html"_s);
    EXPECT_EQ(url(92), u"Archivos sin carpeta\\foto.png"_s);
    EXPECT_EQ(url(93), u"http://ejemplo.org/pagina1.html"_s);
    EXPECT_EQ(url(94), comun);
    // Opened as the page viewers open it: against the books folder.
    EXPECT_EQ(LeeArchivo(RutaAbsoluta(RutaNativa(url(91)), entorno.carpetaLibros)), QByteArray("<p>uno</p>"));
    EXPECT_EQ(LeeArchivo(RutaAbsoluta(RutaNativa(url(92)), entorno.carpetaLibros)), QByteArray("png"));
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
    // One notice for each redirected page, 91 and 92. Page 93 names no file and page 94 names one
    // that exists, so neither has anything to tell.
    ASSERT_EQ(avisos.size(), 2) << avisos.join(u'\n').toStdString();
    // The notice names the page by book title, chapter number and page number, here 1-1, and not
    // by any code or Index.
    EXPECT_EQ(avisos[0], u"La página Historia 1-1 mostraba %1, que no existe en este equipo; ahora muestra el archivo "
                         u"que trajo el paquete, Archivos sin carpeta/pagina1.html en la carpeta de libros."_s.arg(fuera));
    EXPECT_TRUE(avisos[1].startsWith(u"La página Historia 1-2 mostraba file://"_s)) << avisos[1].toStdString();

    // Imported again into the first computer's state: the address names a
    // file there, and stays.
    tmp.Escribe(u"a/casa/libro/pagina1.html"_s, "<p>uno</p>");
    // Without their rows the pages are written again with the package's addresses, and the import
    // must decide anew which of them to redirect. Only pagina1.html was put back, so foto.png is
    // still missing and gives the single notice expected.
    Ej(*b, u"delete from Paginas;"_s);
    const QStringList otra = Importa(paquete);
    Usa(*b);
    EXPECT_EQ(url(91), fuera);
    EXPECT_TRUE(otra.isEmpty()) << otra.join(u'\n').toStdString();
    EXPECT_EQ(avisos.size(), 1) << avisos.join(u'\n').toStdString();

    // A page the bank refuses to point elsewhere keeps its address, with a
    // line, and no notice says it was pointed at the file.
    QDir(tmp.Ruta(u"a/casa"_s)).removeRecursively();
    Ej(*b, u"delete from Paginas;"_s);
    // The trigger refuses updates of page 91 but not its insertion. The page therefore arrives
    // with its original address and fails only when it is redirected, which is a separate update.
    // Each engine has its own way to raise the error.
    b->bd.GetConnection()->Ejecuta(
        GetParam() == Motor::Servidor
            ? u"create trigger velmora_no before update on Paginas for each row begin if new.Cod = 91 then "
              u"signal sqlstate '45000' set message_text = 'no'; end if; end"_s
            : u"create trigger velmora_no before update on Paginas when new.Cod = 91 begin select raise(abort, 'no'); end"_s);
    const QStringList rechazada = Importa(paquete);
    // Dropped right after the import, before the checks, so that it does not outlive a failed
    // assertion.
    b->bd.GetConnection()->Ejecuta(u"drop trigger velmora_no"_s);
    Usa(*b);
    EXPECT_EQ(url(91), fuera);
    ASSERT_EQ(rechazada.size(), 1) << rechazada.join(u'\n').toStdString();
    EXPECT_TRUE(rechazada[0].contains(u"no"_s)) << rechazada[0].toStdString();
    // The refusal concerns one page. Page 92 comes after it and is still redirected, with its
    // notice.
    ASSERT_EQ(avisos.size(), 1) << avisos.join(u'\n').toStdString();
    EXPECT_TRUE(avisos[0].startsWith(u"La página Historia 1-2 mostraba file://"_s)) << avisos[0].toStdString();
}

// Every page of a chapter opens on the other computer, also those whose
// files lie away from the folder of the chapter's first page: inside the
// books folder they keep their place, outside it they arrive under
// "Archivos sin carpeta".
TEST_P(CarpetasLibros, CadaPaginaDelCapituloLlevaSuArchivo)
{
    tmp.Escribe(u"a/Libros/T/p1.htm"_s, "uno");
    tmp.Escribe(u"a/Libros/T/foto.png"_s, "png");
    tmp.Escribe(u"a/Libros/U/V/p2.htm"_s, "dos");
    // This file lies under U, but no page shows it and it is not in the first page's folder, so it
    // must stay behind.
    tmp.Escribe(u"a/Libros/U/otro.htm"_s, "no viaja");
    tmp.Escribe(u"a/casa/p3.htm"_s, "tres");
    Ej(*a, u"insert into Creadores (Index, Nombre) values (7, 'Ana');"_s);
    Ej(*a, u"insert into Libros (Index, Cod, Creador, Titulo) values (1, 10, 7, 'Historia');"_s);
    Ej(*a, u"insert into Capitulos (Index, Cod, Creador, Libro, Num, Titulo) values (81, 81, 7, 1, 1, 'T');"_s);
    const auto pagina = [&](int indice, int num, const QString& url) {
        Ej(*a, u"insert into Paginas (Index, Cod, Creador, Capitulo, Num, URL) values (%1, %1, 7, 81, %2, %3);"_s
                   .arg(indice)
                   .arg(num)
                   .arg(a->bd.Cita(url)));
    };
    // The addresses mix backslashes, slashes and a full path. The last one names the file of the
    // first again, spelled with the other separator, and must not make it travel twice.
    pagina(91, 1, u"T\\p1.htm"_s);
    pagina(92, 2, u"U/V/p2.htm"_s);
    pagina(93, 3, tmp.Ruta(u"a/casa/p3.htm"_s));
    pagina(94, 4, u"T/p1.htm"_s);
    entorno.carpetaLibros = tmp.Ruta(u"a/Libros"_s);
    const QString paquete = Exporta([](cPackage& p) { p.Añadir(1, TipoElem::Libro); }, 2.4, TipoPaq::General, true);
    // The first page's folder whole, then the other pages' own files, each once.
    EXPECT_EQ(inf[u"Archivos"_s], u"4"_s);

    // The whole source tree goes, so whatever opens from here on can only have come out of the
    // package.
    QDir(tmp.Ruta(u"a"_s)).removeRecursively();
    entorno.carpetaLibros = tmp.Ruta(u"b/Libros"_s);
    QDir().mkpath(entorno.carpetaLibros);
    const QStringList lineas = Importa(paquete);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
    Usa(*b);
    // Opens a page the way a reader would: the stored address in native form, resolved against B's
    // books folder. A redirected page and an untouched one are read by the same route.
    const auto abre = [&](int cod) {
        const QString url = CampoTexto(u"Paginas"_s, u"URL"_s, IndicePorCodigo(u"Paginas"_s, 7, cod));
        return LeeArchivo(RutaAbsoluta(RutaNativa(url), entorno.carpetaLibros));
    };
    EXPECT_EQ(abre(91), QByteArray("uno"));
    EXPECT_EQ(abre(92), QByteArray("dos"));
    EXPECT_EQ(abre(93), QByteArray("tres"));
    EXPECT_EQ(abre(94), QByteArray("uno"));
    EXPECT_EQ(tmp.Lee(u"b/Libros/T/foto.png"_s), QByteArray("png"));
    EXPECT_FALSE(QFileInfo::exists(tmp.Ruta(u"b/Libros/U/otro.htm"_s)));
}

// A general package can carry books with their files, and unlike a book package it counts the
// files in Package.inf. The page and the image beside it make 2, both from inside the books
// folder, so there is no warning.
TEST_P(CarpetasLibros, LibrosEnUnPaqueteGeneral)
{
    tmp.Escribe(u"a/Libros/T/p.htm"_s, "p");
    tmp.Escribe(u"a/Libros/T/i.png"_s, "i");
    Ej(*a, u"insert into Creadores (Index, Nombre) values (7, 'Ana');"_s);
    Ej(*a, u"insert into Libros (Index, Cod, Creador, Titulo) values (1, 10, 7, 'Historia');"_s);
    Ej(*a, u"insert into Capitulos (Index, Cod, Creador, Libro, Num, Titulo) values (81, 81, 7, 1, 1, 'T');"_s);
    Ej(*a, u"insert into Paginas (Index, Cod, Creador, Capitulo, Num, URL) values (91, 91, 7, 81, 1, 'T\\p.htm');"_s);
    entorno.carpetaLibros = tmp.Ruta(u"a/Libros"_s);
    const auto libro = [](cPackage& p) { p.Añadir(1, TipoElem::Libro); };
    const QString paquete = Exporta(libro, 2.4, TipoPaq::General, true);
    EXPECT_EQ(inf[u"Libros"_s], u"1"_s);
    EXPECT_EQ(inf[u"Archivos"_s], u"2"_s);
    EXPECT_FALSE(aviso);
    entorno.carpetaLibros = tmp.Ruta(u"b/Libros"_s);
    QDir().mkpath(entorno.carpetaLibros);
    EXPECT_EQ(Importa(paquete), QStringList());
    EXPECT_EQ(tmp.Lee(u"b/Libros/T/p.htm"_s), QByteArray("p"));
    EXPECT_EQ(tmp.Lee(u"b/Libros/T/i.png"_s), QByteArray("i"));
    Usa(*b);
    EXPECT_EQ(CampoTexto(u"Paginas"_s, u"URL"_s, IndicePorCodigo(u"Paginas"_s, 7, 91)), u"T\\p.htm"_s);
    // Before 1.2 a general package carries no books and no files.
    const QString antiguo = Exporta(libro, 1.1, TipoPaq::General, true);
    EXPECT_EQ(inf[u"Archivos"_s], QString());
    // The first import left the book in B. Deleting it makes an empty table prove that the 1.1
    // package brought none.
    Ej(*b, u"delete from Libros;"_s);
    EXPECT_EQ(Importa(antiguo), QStringList());
    Usa(*b);
    EXPECT_EQ(CuentaRegistros(u"select * from Libros;"_s), 0);
}

// File paths in a package are text that may say anything. Those that climb out of the books folder
// or start from a root, a drive or a server must each give an error line and write nothing, while
// the good one beside them still arrives.
TEST_P(CarpetasLibros, ArchivosConNombresHostiles)
{
    const QString libros = tmp.Ruta(u"libros"_s);
    QDir().mkpath(libros);
    entorno.carpetaLibros = libros;
    const QString carpeta = PaqueteAMano(1.0, TipoPaq::Libro, [](cDatabase& bd) {
        // Seven rows, of which only "bien\a.htm" can be copied: five have a path that is refused,
        // and "falta.htm" has an acceptable path but no file in the package. That makes the six
        // error lines checked below, in the order of the rows.
        for (const char* arch : {"..\\..\\x.htm", "/etc/x.htm", "C:\\x.htm", "\\\\srv\\x.htm", "bien\\a.htm",
                                 "falta.htm", "bien\\..\\..\\y.htm"})
            bd.Execute(u"insert into Archivos (Arch, Tipo) values (%1, 1);"_s.arg(bd.Cita(QString::fromLatin1(arch))));
        // A row of type 2 is passed over: its file exists in the package, yet it is neither copied
        // nor reported.
        bd.Execute(u"insert into Archivos (Arch, Tipo) values ('bien\\otro.htm', 2);"_s);
    });
    tmp.Escribe(QFileInfo(carpeta).fileName() + u"/bien/a.htm"_s, "a");
    tmp.Escribe(QFileInfo(carpeta).fileName() + u"/bien/otro.htm"_s, "o");
    tmp.Escribe(u"x.htm"_s, "fuera");
    const QStringList lineas = Importa(carpeta);
    ASSERT_EQ(lineas.size(), 6) << lineas.join(u'\n').toStdString();
    for (const QString& l : lineas)
        EXPECT_TRUE(l.contains(u"durante la importación de los archivos de los libros en '"_s)) << l.toStdString();
    EXPECT_TRUE(lineas[0].contains(u"no admitido"_s));
    EXPECT_TRUE(lineas[5].contains(u"no admitido"_s));
    EXPECT_EQ(tmp.Lee(u"libros/bien/a.htm"_s), QByteArray("a"));
    EXPECT_FALSE(QFileInfo::exists(tmp.Ruta(u"libros/bien/otro.htm"_s)));
    // "bien\..\..\y.htm" starts inside the books folder and ends beside it: from libros it leads
    // to y.htm in the folder above, the place looked at here.
    EXPECT_FALSE(QFileInfo::exists(tmp.Ruta(u"y.htm"_s)));
    EXPECT_EQ(tmp.Lee(u"x.htm"_s), QByteArray("fuera"));
    EXPECT_EQ(QDir(libros).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"bien"_s});
}

// A path can look harmless and still lead outside when one of its folders is a link. Both a link
// to an existing folder and one to nothing are tried, each with a file right in it or in folders
// that would have to be created first.
TEST_P(CarpetasLibros, UnEnlaceEnLaCarpetaDeLibrosNoHaceCarpetasFuera)
{
    const QString libros = tmp.Ruta(u"libros"_s);
    QDir().mkpath(libros);
    QDir().mkpath(tmp.Ruta(u"fuera"_s));
    ASSERT_TRUE(QFile::link(tmp.Ruta(u"fuera"_s), libros + u"/enlace"_s));
    // The target "nada" does not exist; a symbolic link can be made all the same. Writing through
    // it would create the target, which the last checks rule out.
    ASSERT_TRUE(QFile::link(tmp.Ruta(u"nada"_s), libros + u"/roto"_s));
    entorno.carpetaLibros = libros;
    const QStringList archivos{u"enlace\\nueva\\a.htm"_s, u"enlace\\x\\y\\b.htm"_s, u"roto\\c.htm"_s,
                               u"roto\\z\\d.htm"_s, u"bien\\e.htm"_s};
    const QString carpeta = PaqueteAMano(1.0, TipoPaq::Libro, [&](cDatabase& bd) {
        for (const QString& arch : archivos)
            bd.Execute(u"insert into Archivos (Arch, Tipo) values (%1, 1);"_s.arg(bd.Cita(arch)));
    });
    // Taken by value because replace changes the string in place. The files on disk need slashes,
    // while the rows keep the backslashes of the package format.
    for (QString arch : archivos)
        tmp.Escribe(QFileInfo(carpeta).fileName() + u'/' + arch.replace(u'\\', u'/'), "x");
    const QStringList lineas = Importa(carpeta);
    ASSERT_EQ(lineas.size(), 4) << lineas.join(u'\n').toStdString();
    for (const QString& l : lineas)
        EXPECT_TRUE(l.contains(u"no admitido"_s)) << l.toStdString();
    // Nothing made through the links, and what lay inside arrived.
    EXPECT_TRUE(QDir(tmp.Ruta(u"fuera"_s)).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tmp.Ruta(u"nada"_s)));
    EXPECT_EQ(tmp.Lee(u"libros/bien/e.htm"_s), QByteArray("x"));
}

// A page's whole folder normally travels with it. For a page right in the books folder that would
// mean the entire library, so only its own file is taken, neither its neighbour otro.htm nor the
// folder Tema.
TEST_P(CarpetasLibros, PaginaSinCarpetaTraeSoloSuArchivo)
{
    const QString libros = tmp.Ruta(u"libros"_s);
    tmp.Escribe(u"libros/portada.htm"_s, "p");
    tmp.Escribe(u"libros/otro.htm"_s, "o");
    tmp.Escribe(u"libros/Tema/t.htm"_s, "t");
    entorno.carpetaLibros = libros;
    Ej(*a, u"insert into Capitulos (Index, Cod, Creador, Libro, Num, Titulo) values (81, 81, 7, 0, 1, 'c');"_s);
    Ej(*a, u"insert into Paginas (Index, Cod, Creador, Capitulo, Num, URL) values (91, 91, 7, 81, 1, "
           u"'portada.htm');"_s);
    Usa(*a);
    // The package is handled directly and not through Exporta, because the file list has to be
    // seen after Dependencias and nothing needs to be written.
    cPackage p(entorno);
    p.Nuevo(TipoPaq::Libro, 1.0, u"t"_s);
    p.Añadir(81, TipoElem::Capitulo);
    p.Dependencias();
    ASSERT_EQ(p.Archivos.ListCount(), 1);
    EXPECT_EQ(p.Archivos.List(0), libros + u"/portada.htm"_s);
}

// Every test above runs on the embedded file and on the server. When the server cannot be opened,
// SetUp skips its half instead of failing it.
INSTANTIATE_TEST_SUITE_P(Motores, CarpetasLibros, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace pruebas_carpetas_libros
