// Student packages between two main databases, on an embedded file and,
// when VELMORA_TEST_DSN names one, on a MariaDB server: the student record,
// the history by serial number and the review tests.
#include "data/BasePrueba.h"
#include "data/Consultas.h"
#include "data/Motor.h"
#include "data/MotoresPrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/ControladoresContenido.h"
#include "package/InfPaquete.h"
#include "package/PaquetePrueba.h"
#include "package/PlantillaPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "platform/Reloj.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"
#include "tests/GenerarTests.h"
#include "testsupport/LimiteArchivos.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
// A and B know the same test (7, 11) with questions (7, 100), right answer
// 1, and (7, 101), right answer 2, under other Index values. The student is
// 3 in A and, when B knows him, 8 there.
enum : int { kAlumnoA = 3, kAlumnoB = 8 };

// One answer of a test result. pregunta is the Index of the question in the database that receives
// the row, 21 or 22 in A and 121 or 122 in B, and resp is a mask with one bit per answer: 4 marks
// the third answer alone, 5 marks the first and the third.
struct RespuestaEj {
    int numPreg, pregunta, resp;
};

// Fixture with two main databases of the engine under test. The global helpers (BD, CampoLong,
// CuentaRegistros and the like) work on the one that Usa chose last; Exporta chooses a and Importa
// chooses b, and neither puts the earlier choice back. A check written after Importa therefore
// reads B, and rows meant for A after it need Usa(*a) first, or Ej, which names its database.
class PaqueteAlumno : public PruebaPaquete, public ::testing::WithParamInterface<Motor> {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the lines below use its temporary folder and its
        // package environment. When the engine cannot be opened the skip leaves SetUp here, and
        // TearDown still runs, with a and b null.
        PruebaPaquete::SetUp();
        InstalaControladoresContenido();
        a = Abre();
        if (!a)
            GTEST_SKIP() << motivo.toStdString();
        b = Abre();
        // Exporta needs a template to start a package from, so one is built for each test in the
        // temporary folder. The SQL it is made of is found from the path of this source file, so
        // the source tree must be there when the tests run.
        entorno.carpetaPlantillas = tmp.Ruta(u"plantillas"_s);
        QDir().mkpath(entorno.carpetaPlantillas);
        const QString sql = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/../plantilla/Exportar.sql"_s;
        EscribePlantillaPaqueteDesde(sql, entorno.carpetaPlantillas + u"/Exportar.mdb"_s);
        // The same content goes into both databases with the Index values of B moved by 100: test
        // 11 is 111 there and questions 21 and 22 are 121 and 122. An import that copied an Index
        // instead of looking up creator and code would be noticed.
        Comun(*a, 0);
        Comun(*b, 100);
        // The apostrophes in the name and in the identity number make every query that carries
        // them depend on correct quoting. ModoTst is 1 because the import falls back to 2, so a
        // mode that was really read can be told from the default.
        Ej(*a, u"insert into Alumnos (Index, Nombre, NIF, Clave, ModoTst, Grupo) "
               u"values (3, 'Ana O''Neil', '1234''78Z', 1234, 1, 4);"_s);
        // NPTstRep travels only from version 2.1 on; 17 is the number looked for in Package.inf,
        // and one that the import must not write into a group of B.
        Ej(*a, u"insert into Grupos (Index, Nombre, NPTstRep) values (4, 'Cuarto', 17);"_s);
        Usa(*a);
    }
    void TearDown() override
    {
        // A null date undoes the clock that some tests fix, so that it does not stay fixed for the
        // next test. The databases are then released before the base fixture is taken down.
        Reloj::Fija(QDateTime());
        b.reset();
        a.reset();
        PruebaPaquete::TearDown();
    }

    // Opens one database of the engine the test runs with. It returns null when that engine cannot
    // be had, with the reason left in motivo, and SetUp turns this into a skipped test instead of
    // a failed one.
    std::unique_ptr<BasePrueba> Abre()
    {
        // The parameter of the test decides the engine: true asks for the server, false for the
        // embedded file.
        auto base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        const auto prepara = [] {
            // The hash only has to give the same number for the same text. The mask drops the top
            // bit, so that the result fits a signed 32-bit number and is never negative:
            // 0xFFFFFFFF becomes 2147483647.
            ContextoDatos().hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7FFFFFFF); };
            bool actualizar = true;
            CompruebaVersionBD(actualizar);
        };
        if (!base->AbrePreparada(&motivo, QStringLiteral("qhash"), prepara))
            return nullptr;
        return base;
    }
    // Keeps a pointer to the database, not a copy, so the BasePrueba must outlive its use as the
    // current one. Swapping a and b moves the owners only: what is current stays the same until
    // the next call.
    static void Usa(BasePrueba& base) { ContextoDatos().bd = &base.bd; }
    // Runs on the database given, whichever is current, and does not change the choice made with
    // Usa.
    static void Ej(BasePrueba& base, const QString& s) { base.bd.Execute(s); }

    // Gives a database the shared test and its two questions. Creator and code are the same for
    // any shift, and they are what a package uses to name a test or a question; only the Index
    // values depend on desplazamiento.
    static void Comun(BasePrueba& d, int desplazamiento)
    {
        const int q1 = 21 + desplazamiento, q2 = 22 + desplazamiento, t = 11 + desplazamiento;
        Ej(d,
           u"insert into Preguntas (Index, Creador, Cod, Categ, NumResp, Correcta, Preg) values (%1, 7, 100, 0, 3, 1, 'a');"_s
               .arg(q1));
        Ej(d,
           u"insert into Preguntas (Index, Creador, Cod, Categ, NumResp, Correcta, Preg) values (%1, 7, 101, 0, 3, 2, 'b');"_s
               .arg(q2));
        // The two formulas matter when the import grades a result by itself: with one right answer
        // out of two questions the grade is 1 * 10 / 2 = 5. A test below removes FormNota to see
        // what happens without it.
        Ej(d,
           u"insert into Tests (Index, Cod, Creador, Titulo, Categ, MaxFallos, MaxTiempo, Blancas, FormNota, FormCorr) "
           u"values (%1, 11, 7, 'T', 0, 0, 60, 0, 'NumCorr * 10 / NumPregs', 'NumIncorr <= MaxFallos');"_s.arg(t));
        // PregTest joins by Index, so it takes the shifted values: (11, 21) in A and (111, 121) in
        // B. Question 1 of the test is the one with code 100.
        Ej(d, u"insert into PregTest (Test, Preg, NumPreg) values (%1, %2, 1);"_s.arg(t).arg(q1));
        Ej(d, u"insert into PregTest (Test, Preg, NumPreg) values (%1, %2, 2);"_s.arg(t).arg(q2));
    }

    // One result of a student in the database in use, with its answers.
    static std::int32_t Resultado(std::int32_t alumno, std::int32_t test, int serial, int estado, int tiempo,
                                  const std::vector<RespuestaEj>& respuestas = {}, float nota = 0, int aciertos = 0)
    {
        // The condition matches no row: the recordset is opened only to add to it, and its columns
        // come from the table itself.
        auto rs = BD().OpenRecordset(u"select * from TestAlum where 1 = 0;"_s);
        rs->AddNew();
        rs->Fields(u"Alumno"_s)->Value(alumno);
        rs->Fields(u"Test"_s)->Value(test);
        // The day comes from the serial number and stays between 1 and 28, so it is a date of
        // March for any serial from 0 up. Serial 1 gives 2 March, which NotasYRespuestasPorVersion
        // expects to find after the import.
        rs->Fields(u"Fecha"_s)->Value(QDateTime(QDate(2026, 3, serial % 28 + 1), QTime(10, 30)));
        rs->Fields(u"Estado"_s)->Value(estado);
        rs->Fields(u"NumPreg"_s)->Value(2);
        rs->Fields(u"Aprobado"_s)->Value(true);
        rs->Fields(u"Tiempo"_s)->Value(tiempo);
        rs->Fields(u"ModoTst"_s)->Value(1);
        rs->Fields(u"Serial"_s)->Value(serial);
        rs->Fields(u"Nota"_s)->Value(nota);
        rs->Fields(u"NumPregs"_s)->Value(2);
        rs->Fields(u"Aciertos"_s)->Value(aciertos);
        rs->Fields(u"Fallos"_s)->Value(0);
        rs->Update();
        // After Update the cursor has to be brought back to the new row before its Index, the
        // number the answers refer to, can be read.
        rs->Bookmark(rs->LastModified());
        const std::int32_t r = VarToLong(rs->Fields(u"Index"_s)->Value());
        // The Test column of Respuestas holds the Index of the result just added, not that of the
        // test. Tiempo is 5 in each answer, the value checked after an import.
        for (const RespuestaEj& x : respuestas)
            BD().Execute(
                u"insert into Respuestas (Test, NumPreg, Pregunta, Resp, Tiempo, Duda) values (%1, %2, %3, %4, 5, 1);"_s
                    .arg(r)
                    .arg(x.numPreg)
                    .arg(x.pregunta)
                    .arg(x.resp));
        return r;
    }

    // A student package of student 3 of A, with his history, written into
    // a folder of its own (to be changed by hand) or a file.
    QString Exporta(double version, bool archivo = true, std::int32_t alumno = kAlumnoA)
    {
        // The export reads the current database, so A is chosen here whatever the test did before.
        // To export from B, the test swaps a and b around the call.
        Usa(*a);
        // The counter gives each export a name of its own, so a test can make several packages,
        // one per version, without one writing over another.
        const QString carpeta = tmp.Ruta(u"paq%1"_s.arg(++paquetes));
        QDir().mkpath(carpeta);
        const QString destino = carpeta + u".pkg"_s;
        cPackage p(entorno);
        // With an empty folder name the package works in a place of its own and is compressed into
        // a file further on. With a folder it is built there and left open to view, so that a test
        // can change Package.inf or Exportar.mdb before importing it.
        p.Nuevo(TipoPaq::Alumno, version, u"Alumno"_s, archivo ? QString() : carpeta);
        p.Alumno(alumno);
        p.Opciones(OpcionPaq::Historial);
        // As the export window does: the review tests join the list here.
        p.Dependencias();
        p.Exportar();
        // A package exported with errors would make the checks on the import meaningless, so the
        // failure is reported here with its first line. The export still returns its path and the
        // test goes on.
        EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        if (!archivo)
            return carpeta;
        p.Comprimir(destino, 0);
        p.Cerrar();
        return destino;
    }

    // What a test needs to know of an import, copied out of the cPackage before it is closed.
    // alumno is an Index of the database that received the package: the student found or added, or
    // the one chosen beforehand when the package names nobody.
    struct Importacion {
        QStringList errores;
        QStringList avisos;
        bool cancelar = false;
        std::int32_t alumno = 0;
    };
    // Imports a package into b and leaves b current. comoAlumnos selects the students' mode,
    // alumno is the student chosen before the import (0 for none), and soloActualizar forbids
    // adding a student who is not found.
    Importacion Importa(const QString& ruta, bool comoAlumnos = false, std::int32_t alumno = 0,
                        bool soloActualizar = false)
    {
        Usa(*b);
        // The environment belongs to the fixture and is shared by all its packages, so the mode is
        // set for this import and put back to false at the end. Otherwise the next import of the
        // same test would run in the students' mode.
        entorno.importarComoAlumnos = comoAlumnos;
        cPackage p(entorno, &oyente);
        p.Abrir(ruta);
        // The chosen student has to be set after opening and before importing. ImportarAlumno
        // replaces him with the one the package names, and leaves him as he is when the package
        // has no name in the students' mode.
        p.Alumno(alumno);
        p.SoloActualizar = soloActualizar;
        p.Importar();
        Importacion r;
        r.errores = LineasDeError(p);
        r.avisos = LineasDeAviso(p);
        r.cancelar = p.Cancelar;
        r.alumno = p.Alumno();
        p.Cerrar();
        entorno.importarComoAlumnos = false;
        return r;
    }

    static QString Inf(const QString& carpeta, const QString& clave)
    {
        InfPaquete inf;
        inf.Abre(carpeta + u"/Package.inf"_s);
        return inf.Lee(u"ALUMNO"_s, clave);
    }
    // Changes one line of the [ALUMNO] section in a package left as a folder. An ASSERT can only
    // be used in a function that returns nothing, and on failure it leaves this helper, not the
    // test that called it.
    static void CambiaInf(const QString& carpeta, const QString& clave, const QString& valor)
    {
        InfPaquete inf;
        ASSERT_EQ(inf.Abre(carpeta + u"/Package.inf"_s), 0);
        inf.Escribe(u"ALUMNO"_s, clave, valor);
        ASSERT_EQ(inf.Cierra(), 0);
    }

    // Serial -> (Estado, Tiempo) of a student's results in the database in use.
    static std::map<int, std::pair<int, int>> Historial(std::int32_t alumno)
    {
        // The map holds one entry per serial, so its size counts different serials: a result
        // stored twice under one serial would not show here and needs CuentaRegistros. The columns
        // are read by position, in the order of the select.
        std::map<int, std::pair<int, int>> h;
        auto rs = BD().OpenRecordset(u"select Serial, Estado, Tiempo from TestAlum where Alumno = %1;"_s.arg(alumno));
        for (; !rs->Eof(); rs->MoveNext())
            h[VarToLong(rs->Fields(0)->Value())] = {VarToLong(rs->Fields(1)->Value()),
                                                    VarToLong(rs->Fields(2)->Value())};
        return h;
    }

    // The exporting side and the receiving side. They are pointers so that a test can swap them
    // and send a package the other way with the same helpers.
    std::unique_ptr<BasePrueba> a, b;
    QString motivo;
    int paquetes = 0;
};

// First column of the first row of a query on the current database. A query without rows fails the
// test and gives -1, so the caller can go on without reading past the end.
std::int32_t NumeroDe(const QString& sql)
{
    auto rs = BD().OpenRecordset(sql);
    EXPECT_FALSE(rs->Eof()) << sql.toStdString();
    return rs->Eof() ? -1 : VarToLong(rs->Fields(0)->Value());
}

// The set of category columns a package test row of that version carries
// for a category one level below the root, as the categories step writes
// it: from 2.0 a node of the package's own tree, before the level name.
QString CategoriaEnPaquete(cDatabase& bd, double version, const QString& nombre)
{
    // Up to 1.3 the category is plain text in the test row, so nothing else has to be written.
    // From 2.0 on the clause returned holds the Index of a node, which is looked up, or added,
    // below.
    if (version < 2.0)
        return u"Categ1 = "_s + bd.Cita(nombre);
    std::int32_t raiz = 0;
    {
        auto rs = bd.OpenRecordset(u"select Index from Categs where Nombre = '/';"_s);
        if (!rs->Eof())
            raiz = VarToLong(rs->Fields(0)->Value());
    }
    // The node is looked for under the root before it is added, so that two tests of one category
    // share it: tests 61 and 62 of TestsDeRepaso both point to the same "Repaso". The inner block
    // releases the recordset before the next one is opened.
    std::int32_t nodo = 0;
    {
        auto rs = bd.OpenRecordset(u"select Index from Categs where Madre = %1 and Nombre = %2;"_s.arg(raiz).arg(
            bd.Cita(nombre)));
        if (!rs->Eof())
            nodo = VarToLong(rs->Fields(0)->Value());
    }
    if (nodo == 0) {
        auto rs = bd.OpenRecordset(u"select * from Categs where 1 = 0;"_s);
        rs->AddNew();
        rs->Fields(u"Madre"_s)->Value(raiz);
        rs->Fields(u"Nombre"_s)->Value(nombre);
        rs->Fields(u"Descrip"_s)->Value(QString());
        rs->Update();
        rs->Bookmark(rs->LastModified());
        nodo = VarToLong(rs->Fields(u"Index"_s)->Value());
    }
    return u"Categ = "_s + QString::number(nodo);
}

// Inserts a package test with its category as the version writes it.
void TestEnPaquete(cDatabase& bd, double version, int cod, const QString& categoria, const QString& titulo,
                   const QString& nivel = u"2"_s)
{
    // The level goes into the statement without quotes of its own, so a caller can pass 'x' with
    // its quotes to put text where a number belongs. Title and level are filled in by one arg
    // call: in two calls, a percent sign and a digit in the enciphered title could be taken for a
    // place to fill.
    bd.Execute(u"insert into Tests (Creador, Cod, Titulo, Nivel, MaxFallos, MaxTiempo, Autor) "
               u"values (7, %1, %2, %3, 3, 99, 'Yo');"_s.arg(cod)
                   .arg(bd.Cita(Cifra(titulo, u"Alumno"_s)), nivel));
    const QString categ = CategoriaEnPaquete(bd, version, categoria);
    // The category is set by a second statement because its column depends on the version: Categ1
    // with a text before 2.0, Categ with a number from then on.
    bd.Execute(u"update Tests set "_s + categ + u" where Creador = 7 and Cod = "_s + QString::number(cod) + u';');
}
} // namespace

TEST_P(PaqueteAlumno, LaClaveVuelveComoSalio)
{
    const struct {
        int clave;
        double version;
    } casos[] = {{1234, 2.0}, {0, 2.0}, {-32768, 2.4}, {32767, 1.1}, {-1, 2.2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        SCOPED_TRACE(c.version);
        Ej(*a, u"update Alumnos set Clave = %1 where Index = 3;"_s.arg(c.clave));
        const QString carpeta = Exporta(c.version, false);
        const QString escrita = Inf(carpeta, u"Clave"_s);
        EXPECT_FALSE(escrita.isEmpty());
        EXPECT_NE(escrita, QString::number(c.clave));
        // Without this, the second case would update the student added by the first. With the
        // table empty each case adds him, and r.alumno tells where.
        Ej(*b, u"delete from Alumnos;"_s);
        const Importacion r = Importa(carpeta);
        EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
        EXPECT_EQ(CampoLong(u"Alumnos"_s, u"Clave"_s, r.alumno), c.clave);
    }
}

// Each line of the section appears from the version that introduced it: ModoTst from 1.1, NPTstRep
// from 2.1. The cases stand on both sides of each limit, so 2.0 has the mode and still lacks the
// group's number.
TEST_P(PaqueteAlumno, LaSeccionAlumnoPorVersion)
{
    const struct {
        double version;
        QString modo, grupo;
    } casos[] = {{1.0, u""_s, u""_s}, {1.1, u"1"_s, u""_s}, {2.0, u"1"_s, u""_s}, {2.1, u"1"_s, u"17"_s}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.version);
        const QString carpeta = Exporta(c.version, false);
        EXPECT_EQ(Inf(carpeta, u"Nombre"_s), u"Ana O'Neil"_s);
        EXPECT_EQ(Inf(carpeta, u"NIF"_s), u"1234'78Z"_s);
        EXPECT_EQ(Inf(carpeta, u"ModoTst"_s), c.modo);
        EXPECT_EQ(Inf(carpeta, u"NPTstRep"_s), c.grupo);
        // A 1.0 reader takes the number as the key itself.
        if (c.version == 1.0) {
            EXPECT_EQ(Inf(carpeta, u"Clave"_s), u"1234"_s);
        }
    }
    // Read back at 1.0, in the students' mode (the teachers' refuses it):
    // the plain key, and test mode 2.
    const Importacion r = Importa(Exporta(1.0), true);
    EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"Clave"_s, r.alumno), 1234);
    // A holds mode 1, but a 1.0 package does not carry it, so ImportarAlumno keeps its starting
    // value of 2.
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"ModoTst"_s, r.alumno), 2);
}

// The same package is imported twice, first with the student known by his identity number, then
// with that row deleted. The first must change only name, identity number, key and test mode; the
// second must fill in the defaults of a new student.
TEST_P(PaqueteAlumno, UnAlumnoConocidoYUnoNuevo)
{
    // The hour is there to be lost: FTstRep of a new student takes the day of the clock at
    // midnight, so 13:14:15 must come out as 0:00.
    Reloj::Fija(QDateTime(QDate(2026, 5, 6), QTime(13, 14, 15)));
    // B knows the student by identity number, with data of its own.
    Ej(*b, u"insert into Alumnos (Index, Nombre, NIF, Clave, ModoTst, Dir, Grupo, Foto, MaxTiempo, MaxTest, Num) "
           u"values (8, 'Viejo', '1234''78Z', 1, 3, 'Calle 1', 4, 'f.jpg', 30, 5, 12);"_s);
    Ej(*b, u"insert into Alumnos (Index, Nombre, NIF) values (9, 'Otro', '99999999R');"_s);
    const QString paquete = Exporta(2.4);
    Importacion r = Importa(paquete);
    EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
    // The row is found by identity number although its name is another, and the name is then
    // replaced. Address, group, photo and limits belong to B and are not in the package, so they
    // keep the values inserted above.
    EXPECT_EQ(r.alumno, kAlumnoB);
    EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Nombre"_s, 8), u"Ana O'Neil"_s);
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"Clave"_s, 8), 1234);
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"ModoTst"_s, 8), 1);
    EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Dir"_s, 8), u"Calle 1"_s);
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"Grupo"_s, 8), 4);
    EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Foto"_s, 8), u"f.jpg"_s);
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"MaxTiempo"_s, 8), 30);
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"MaxTest"_s, 8), 5);
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"Num"_s, 8), 12);
    EXPECT_EQ(CuentaRegistros(u"select * from Alumnos;"_s), 2);
    // Not known: a new student with the defaults.
    Ej(*b, u"delete from Alumnos where Index = 8;"_s);
    r = Importa(paquete);
    ASSERT_NE(r.alumno, 0);
    EXPECT_NE(r.alumno, 9);
    EXPECT_EQ(CampoFecha(u"Alumnos"_s, u"Caduca"_s, r.alumno), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    EXPECT_EQ(CampoFecha(u"Alumnos"_s, u"FTstRep"_s, r.alumno), QDateTime(QDate(2026, 5, 6), QTime(0, 0)));
    EXPECT_EQ(CampoLong(u"Alumnos"_s, u"Grupo"_s, r.alumno), 0);
    EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Dir"_s, r.alumno), QString());
    EXPECT_TRUE(CampoLong(u"Alumnos"_s, u"Alumno"_s, r.alumno) != 0);
    // The package carries 17 for the group of the student in A. The student added here gets group
    // 0, and group 4 of B must not receive that number.
    EXPECT_EQ(CampoLong(u"Grupos"_s, u"NPTstRep"_s, 4), 0) << "the group is not touched";
}

// The disk fills when the student's step is committed: the student it
// added is not in the bank, nothing says he was added, no later step runs,
// and one line tells why. With room, the same package adds him.
TEST_P(PaqueteAlumno, UnAlumnoQueNoLlegaAlDiscoNoSeAvisa)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "a file-size limit reaches the embedded file only";
    Usa(*a);
    Resultado(kAlumnoA, 11, 1, 2, 100);
    const QString carpeta = Exporta(2.4, false);
    // Empties the write-ahead log into the database file and cuts it to nothing, so that the log
    // is small when the limit is measured and the writes of this import are what reaches it.
    b->bd.GetConnection()->Ejecuta(u"pragma wal_checkpoint(truncate);"_s);
    std::optional<LimiteTamañoArchivos> lleno;
    // The package is read where it lies: the bank's log alone is written.
    oyente.alMostrar = [&] {
        // The limit is set during the import, the first time the progress is shown, and leaves
        // 4096 bytes beyond what the log holds at that moment. Later calls find it set and must
        // not move it, or the log would be given new room each time.
        if (!lleno)
            lleno.emplace(QFileInfo(b->ruta + u"-wal"_s).size() + 4096);
    };
    Importacion r = Importa(carpeta);
    // Whether the limit was ever set is noted before lifting it: if the progress were never shown,
    // the import would run with room and the checks below would say nothing about a full disk. The
    // limit is lifted before anything else is written.
    const bool limitado = lleno.has_value();
    lleno.reset();
    // The function holds a reference to a local variable of this test, so it must not remain in
    // the listener; it would also limit the second import.
    oyente.alMostrar = nullptr;
    EXPECT_TRUE(limitado);
    ASSERT_EQ(r.errores.size(), 1) << r.errores.join(u'\n').toStdString();
    EXPECT_TRUE(r.errores[0].endsWith(u" durante la importación del alumno"_s)) << r.errores[0].toStdString();
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'\n').toStdString();
    EXPECT_EQ(CuentaRegistros(u"select * from Alumnos;"_s), 0);
    EXPECT_EQ(CuentaRegistros(u"select * from TestAlum;"_s), 0);

    r = Importa(carpeta);
    EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
    EXPECT_EQ(r.avisos, QStringList{u"Se ha añadido el alumno «Ana O'Neil», que no estaba en la base de datos."_s});
    EXPECT_EQ(CuentaRegistros(u"select * from Alumnos;"_s), 1);
    EXPECT_EQ(Historial(r.alumno).size(), 1u);
}

// The bank refuses the package's student (a trigger there): the student's
// step says why in one line, and the history, which then belongs to nobody,
// adds no second line for the same fault.
TEST_P(PaqueteAlumno, UnAlumnoRechazadoPorLaBaseEsUnaLinea)
{
    Usa(*a);
    Resultado(kAlumnoA, 11, 1, 2, 100);
    const QString paquete = Exporta(2.4);
    cMotor& m = *b->bd.GetConnection();
    // The two engines word a refusing trigger differently: raise(fail) in the embedded one, signal
    // with state 45000 in the server. Both give the same message, so one check serves for the two.
    m.Ejecuta(GetParam() == Motor::Archivo
                  ? u"create trigger velmora_no before insert on Alumnos begin select raise(fail, 'alumno rechazado'); "
                    u"end"_s
                  : u"create trigger velmora_no before insert on Alumnos for each row signal sqlstate '45000' set "
                    u"message_text = 'alumno rechazado'"_s);
    const Importacion r = Importa(paquete);
    // The trigger is removed before the first ASSERT, which would leave the test at once and the
    // trigger in the database.
    m.Ejecuta(u"drop trigger velmora_no"_s);
    ASSERT_EQ(r.errores.size(), 1) << r.errores.join(u'\n').toStdString();
    EXPECT_TRUE(r.errores[0].contains(u"alumno rechazado"_s)
                && r.errores[0].endsWith(u" durante la importación del alumno"_s))
        << r.errores[0].toStdString();
    // ImportarAlumno adds its notice after Update, so a row that was refused must leave none.
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'\n').toStdString();
    EXPECT_EQ(CuentaRegistros(u"select * from Alumnos;"_s), 0);
    EXPECT_EQ(CuentaRegistros(u"select * from TestAlum;"_s), 0);
}

TEST_P(PaqueteAlumno, SinNombreSegunElModo)
{
    Ej(*a, u"update Alumnos set Nombre = '' where Index = 3;"_s);
    Usa(*a);
    Resultado(kAlumnoA, 11, 1, 2, 100);
    const QString paquete = Exporta(2.4);
    // Teachers' mode: the message, one line, nothing written, no later step.
    Importacion r = Importa(paquete);
    ASSERT_EQ(r.errores.size(), 1);
    // The error line goes without the full stop that the message shown to the user has; the two
    // are compared separately for that reason.
    EXPECT_EQ(r.errores[0],
              u"Velmora Tutor sólo puede importar paquetes de Alumno que contienen un historial de alumno"_s);
    EXPECT_TRUE(r.cancelar);
    EXPECT_TRUE(oyente.eventos.contains(
        u"Message:Velmora Tutor sólo puede importar paquetes de Alumno que contienen un historial de alumno."_s));
    EXPECT_EQ(CuentaRegistros(u"select * from Alumnos;"_s), 0);
    EXPECT_EQ(CuentaRegistros(u"select * from TestAlum;"_s), 0);
    // Students' mode: no message; the history goes to the chosen student.
    oyente.eventos.clear();
    Ej(*b, u"insert into Alumnos (Index, Nombre) values (8, 'Elegido');"_s);
    // With no name in the package ImportarAlumno returns before it touches the student, so the one
    // chosen here stays as the owner of the history and his name is not emptied.
    r = Importa(paquete, true, kAlumnoB);
    EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
    EXPECT_FALSE(r.cancelar);
    EXPECT_FALSE(oyente.eventos.join(u'|').contains(u"Message:"_s));
    EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Nombre"_s, 8), u"Elegido"_s);
    EXPECT_EQ(Historial(kAlumnoB).size(), 1u);
    // No student chosen either: the history is left out with one line.
    r = Importa(paquete, true, 0);
    ASSERT_EQ(r.errores.size(), 1);
    EXPECT_TRUE(r.errores[0].endsWith(u" durante la importación del historial del alumno"_s));
    EXPECT_EQ(CuentaRegistros(u"select * from TestAlum;"_s), 1);
}

// Two empty identity numbers are no match: student 8 has none, like the package's, but his name is
// another, so he must stay as he is and a new student be added.
TEST_P(PaqueteAlumno, SinNIFNoCoincideConOtroNombre)
{
    Ej(*a, u"update Alumnos set NIF = '' where Index = 3;"_s);
    Ej(*b, u"insert into Alumnos (Index, Nombre, NIF, Dir) values (8, 'Sin NIF', '', 'no tocar');"_s);
    const QString paquete = Exporta(2.4);
    Importacion r = Importa(paquete);
    EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
    EXPECT_NE(r.alumno, kAlumnoB);
    EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Nombre"_s, 8), u"Sin NIF"_s);
    EXPECT_EQ(CuentaRegistros(u"select * from Alumnos;"_s), 2);
    // Where only an update is allowed, the refusal: a message and one line.
    Ej(*b, u"delete from Alumnos where Index <> 8;"_s);
    // The student added by the first import has been deleted by now. Left there, he would be found
    // by name and updated, and nothing would be refused.
    r = Importa(paquete, true, 0, true);
    EXPECT_TRUE(r.cancelar);
    ASSERT_EQ(r.errores.size(), 1);
    EXPECT_TRUE(r.errores[0].startsWith(u"El alumno al que corresponden los datos del paquete no existe"_s));
    EXPECT_TRUE(oyente.eventos.contains(
        u"Message:El alumno al que corresponden los datos del paquete no existe en la base de datos."_s));
    EXPECT_EQ(CuentaRegistros(u"select * from Alumnos;"_s), 1);
}

TEST_P(PaqueteAlumno, SinNIFPorNombreEntreLosQueNoTienen)
{
    // The package's student has no identity number; what B already holds.
    const QString nuevo = u"Se ha añadido el alumno «Ana O'Neil», que no estaba en la base de datos."_s;
    // Each case fills B with rows and tells which one the package must find. Row 9 is the second
    // of its list, as in the case where the first has an identity number and the second does not.
    // The spellings that differ in case or accent are there because a database may take them for
    // equal, while the import compares exactly.
    const struct {
        const char* nombre;
        std::vector<const char*> filas; // "Nombre|NIF" in B, Index from 8
        int esperado;                   // Index matched; 0: a new student
        const char* aviso;              // "" none
    } casos[] = {
        {"nadie", {}, 0, "nuevo"},
        {"uno sin NIF", {"Ana O'Neil|"}, 8, ""},
        {"uno con blancos por NIF", {"Ana O'Neil|  "}, 8, ""},
        {"el del mismo nombre tiene NIF", {"Ana O'Neil|12345678Z"}, 0, "nuevo"},
        {"otra forma de escribirlo", {"ana o'neil|", "Ana O'Néil|", "Ana|"}, 0, "nuevo"},
        {"uno con NIF y otro sin", {"Ana O'Neil|12345678Z", "Ana O'Neil|"}, 9, ""},
        {"dos sin NIF", {"Ana O'Neil|", "Ana O'Neil|"}, 0, "dos"},
        // The package's lines lose blanks at either end.
        {"con blancos alrededor", {" Ana O'Neil|"}, 8, ""},
    };
    Ej(*a, u"update Alumnos set NIF = '' where Index = 3;"_s);
    Usa(*a);
    Resultado(kAlumnoA, 11, 1, 2, 100);
    const QString paquete = Exporta(2.4);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ej(*b, u"delete from TestAlum;"_s);
        Ej(*b, u"delete from Alumnos;"_s);
        int indice = 8;
        // Each text is cut at the bar into name and identity number. The address 'suya' marks the
        // rows that were already there, to see afterwards that a match kept it.
        for (const char* f : c.filas) {
            const QStringList partes = QString::fromUtf8(f).split(u'|');
            Ej(*b, u"insert into Alumnos (Index, Nombre, NIF, Dir) values (%1, %2, %3, 'suya');"_s.arg(indice++).arg(
                       b->bd.Cita(partes[0]), b->bd.Cita(partes[1])));
        }
        const int antes = int(c.filas.size());
        // Twice, as a package left in the exchange folder is: the second
        // import finds whom the first one wrote.
        std::int32_t primero = 0;
        const bool dos = QByteArray(c.aviso) == "dos";
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            const Importacion r = Importa(paquete);
            EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
            ASSERT_NE(r.alumno, 0);
            // With no match expected, the Index must lie outside those inserted: with two rows, 8
            // and 9, the new one is below 8 or from 10 up. On the second import it must be the
            // student the first one added, except where two share the name and another is added.
            if (c.esperado != 0)
                EXPECT_EQ(r.alumno, c.esperado);
            else if (vez == 1 || dos)
                EXPECT_TRUE(r.alumno < 8 || r.alumno >= 8 + antes) << r.alumno;
            else
                EXPECT_EQ(r.alumno, primero);
            if (vez == 2 && dos)
                EXPECT_NE(r.alumno, primero);
            primero = r.alumno;
            // The notice changes between the two imports. A student added the first time is the
            // only one of that name without identity number the second time, so the import then
            // says it matched him by name. With two at the start, the count announced is 2 and
            // then 3, which is vez + 1.
            QStringList avisos;
            if (vez == 1 && QByteArray(c.aviso) == "nuevo")
                avisos << nuevo;
            else if (c.esperado != 0 || (vez == 2 && !dos))
                avisos << u"Los datos del paquete se han asociado al alumno «Ana O'Neil», el único con ese nombre y "
                          u"sin NIF."_s;
            else if (dos)
                avisos << u"Se ha añadido el alumno «Ana O'Neil» como alumno nuevo: hay %1 alumnos con ese nombre y "
                          u"sin NIF, y no se puede saber cuál de ellos es."_s.arg(vez + 1);
            EXPECT_EQ(r.avisos, avisos);
            // Two of a name stay two: every import adds one and says so.
            const int esperados = dos ? antes + vez : antes + (c.esperado == 0 ? 1 : 0);
            EXPECT_EQ(CuentaRegistros(u"select * from Alumnos;"_s), esperados);
            EXPECT_EQ(Historial(r.alumno).size(), 1u);
            if (c.esperado != 0)
                EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Dir"_s, r.alumno), u"suya"_s);
        }
        // A student found again does not get his result twice. Where each import added a student,
        // each of them has his own copy, hence 2.
        EXPECT_EQ(CuentaRegistros(u"select * from TestAlum;"_s), dos ? 2 : 1);
    }
}

// A name without an identity number that holds what either engine reads
// as a pattern ("[...]", "\\", "%", "_", "*", "#") still finds the student of
// exactly that name: importing the package again adds no copy of him.
TEST_P(PaqueteAlumno, SinNIFConComodinesEnElNombre)
{
    // Each name holds characters with a meaning in some pattern language: sets in brackets, an
    // escape, or signs that stand for other text. If one kept that meaning in the search, the
    // student would not be found and a copy would be added.
    const char* const nombres[] = {"Ana [B]", "Ana [!a-z]", "[Ana]", "Ana\\Pérez", "Ana\\%", "Ana_%", "Ana*#"};
    for (const char* n : nombres) {
        const QString nombre = QString::fromUtf8(n);
        SCOPED_TRACE(n);
        Ej(*a, u"update Alumnos set NIF = '', Nombre = %1 where Index = %2;"_s.arg(a->bd.Cita(nombre)).arg(kAlumnoA));
        Usa(*a);
        const QString paquete = Exporta(2.4);
        Ej(*b, u"delete from TestAlum;"_s);
        Ej(*b, u"delete from Alumnos;"_s);
        Ej(*b, u"insert into Alumnos (Index, Nombre, NIF, Dir) values (8, %1, '', 'suya');"_s.arg(b->bd.Cita(nombre)));
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            const Importacion r = Importa(paquete);
            EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
            EXPECT_EQ(r.alumno, 8);
            EXPECT_EQ(CuentaRegistros(u"select * from Alumnos;"_s), 1);
            EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Nombre"_s, 8), nombre);
        }
    }
}

TEST_P(PaqueteAlumno, UnaClaveQueNoCabeEsUnaLineaSinLaClave)
{
    Ej(*b, u"insert into Alumnos (Index, Nombre, NIF, Clave) values (8, 'Ana', '1234''78Z', 4321);"_s);
    // The first number does not fit 32 bits. The other two do, but LeeClave deciphers them and
    // enciphers the result again, and what comes out is not the number read, so they are refused
    // as well.
    const struct {
        double version;
        QString clave;
    } casos[] = {{2.4, u"99999999999"_s}, {2.4, u"70000"_s}, {2.4, u"-5"_s}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave.toStdString());
        const QString carpeta = Exporta(c.version, false);
        CambiaInf(carpeta, u"Clave"_s, c.clave);
        const Importacion r = Importa(carpeta);
        ASSERT_EQ(r.errores.size(), 1);
        // The line must tell of the bad key without showing it. The rest of the section is still
        // imported: the name changes to that of the package while the key stays at 4321.
        EXPECT_FALSE(r.errores[0].contains(c.clave));
        EXPECT_EQ(CampoLong(u"Alumnos"_s, u"Clave"_s, 8), 4321);
        EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Nombre"_s, 8), u"Ana O'Neil"_s);
    }
}

TEST_P(PaqueteAlumno, SoloLosResultadosNuevos)
{
    // Results of B take 100 + serial as time and those of the package 200 + serial, so the time
    // alone tells where each came from. With serials 1 to 5 in B and 3 to 7 in the package, 3 and
    // 4 stay at 103 and 104 while 6 and 7 arrive as 206 and 207.
    const struct {
        const char* caso;
        int localDesde, localHasta;
        bool ultimoSinTerminar;
        int paqueteDesde, paqueteHasta;
        std::map<int, std::pair<int, int>> esperado; // serial -> (Estado, Tiempo)
    } casos[] = {
        {"terminado",
         1,
         5,
         false,
         3,
         7,
         {{1, {2, 101}}, {2, {2, 102}}, {3, {2, 103}}, {4, {2, 104}}, {5, {2, 105}}, {6, {2, 206}}, {7, {2, 207}}}},
        {"sin terminar, sustituido",
         1,
         5,
         true,
         3,
         7,
         {{1, {2, 101}}, {2, {2, 102}}, {3, {2, 103}}, {4, {2, 104}}, {5, {2, 205}}, {6, {2, 206}}, {7, {2, 207}}}},
        {"sin terminar, el paquete es más viejo",
         1,
         5,
         true,
         1,
         3,
         {{1, {2, 101}}, {2, {2, 102}}, {3, {2, 103}}, {4, {2, 104}}, {5, {1, 105}}}},
        {"nada local", 0, -1, false, 2, 3, {{2, {2, 202}}, {3, {2, 203}}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Both databases are emptied for each case, answers before the results they belong to.
        // Student 8 is then added again in B with the identity number of the package, so the
        // history goes to him.
        for (BasePrueba* d : {a.get(), b.get()}) {
            Ej(*d, u"delete from Respuestas;"_s);
            Ej(*d, u"delete from TestAlum;"_s);
            Ej(*d, u"delete from Alumnos where Index = 8;"_s);
        }
        Ej(*b, u"insert into Alumnos (Index, Nombre, NIF) values (8, 'Ana', '1234''78Z');"_s);
        Usa(*a);
        for (int s = c.paqueteDesde; s <= c.paqueteHasta; ++s)
            Resultado(kAlumnoA, 11, s, 2, 200 + s, {{1, 21, 1}});
        Usa(*b);
        std::int32_t sinTerminar = 0;
        for (int s = c.localDesde; s <= c.localHasta; ++s) {
            // Only the last local result can be left unfinished (Estado 1). Its Index is kept to
            // look for its answers after the import.
            const bool ultimo = s == c.localHasta && c.ultimoSinTerminar;
            const std::int32_t r = Resultado(kAlumnoB, 111, s, ultimo ? 1 : 2, 100 + s, {{1, 121, 2}});
            if (ultimo)
                sinTerminar = r;
        }
        const QString paquete = Exporta(2.4);
        Importacion r = Importa(paquete);
        EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
        EXPECT_EQ(Historial(kAlumnoB), c.esperado);
        // An unfinished result replaced takes its answers with it.
        if (sinTerminar && c.esperado.at(5).second == 205) {
            EXPECT_EQ(CuentaRegistros(u"select * from Respuestas where Test = %1;"_s.arg(sinTerminar)), 0);
        }
        // Each result on either side was made with a single answer, so there must be as many
        // answers as results: none lost and none left from a replaced result.
        EXPECT_EQ(CuentaRegistros(u"select * from Respuestas;"_s), std::int32_t(c.esperado.size()));
        // Twice is once.
        r = Importa(paquete);
        // After the first import the package has nothing newer than what B holds, so the second
        // one must leave the history equal.
        EXPECT_EQ(Historial(kAlumnoB), c.esperado);
    }
}

TEST_P(PaqueteAlumno, UnResultadoSinTerminarQueNoEsElUltimoSeQueda)
{
    Ej(*b, u"insert into Alumnos (Index, Nombre, NIF) values (8, 'Ana', '1234''78Z');"_s);
    Usa(*b);
    Resultado(kAlumnoB, 111, 1, 1, 101);
    Resultado(kAlumnoB, 111, 2, 2, 102);
    Usa(*a);
    for (int s = 1; s <= 3; ++s)
        Resultado(kAlumnoA, 11, s, 2, 200 + s);
    Importa(Exporta(2.4));
    // Serial 1 is unfinished, but 2 comes after it, so the package's 1 does not replace it. Serial
    // 3 is beyond the last local one and is the only one taken.
    EXPECT_EQ(Historial(kAlumnoB), (std::map<int, std::pair<int, int>>{{1, {1, 101}}, {2, {2, 102}}, {3, {2, 203}}}));
}

TEST_P(PaqueteAlumno, NotasYRespuestasPorVersion)
{
    // Answer 1 right; answer 2 marks answers 1 and 3 (mask 5) where 2 is right.
    Usa(*a);
    // The stored grade, 9.5 with 7 right, does not agree with the answers on purpose: it shows
    // whether the import copied the grades or worked them out again.
    Resultado(kAlumnoA, 11, 1, 2, 100, {{1, 21, 1}, {2, 22, 5}}, 9.5f, 7);
    // Mask 5 arrives whole only from 2.4; before, the package holds the number of the highest
    // answer, 3, which comes back as mask 4. Up to 2.1 the result is graded in B: one right and
    // one wrong, and 1 * 10 / 2 = 5.
    const struct {
        double version;
        int resp2, aciertos, fallos;
        float nota;
    } casos[] = {
        {2.4, 5, 7, 0, 9.5f}, // copied whole
        {2.3, 4, 7, 0, 9.5f}, // the highest answer alone, grades copied
        {2.2, 4, 7, 0, 9.5f}, {2.1, 4, 1, 1, 5.0f}, // graded here
        {1.1, 4, 1, 1, 5.0f},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.version);
        Ej(*b, u"delete from Respuestas;"_s);
        Ej(*b, u"delete from TestAlum;"_s);
        const Importacion r = Importa(Exporta(c.version));
        EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
        // The results were deleted before this import, so the student has a single row. Its Test
        // must be 111, the Index in B of the test that is 11 in A.
        const std::int32_t fila = NumeroDe(u"select Index from TestAlum where Alumno = %1;"_s.arg(r.alumno));
        EXPECT_EQ(CampoLong(u"TestAlum"_s, u"Test"_s, fila), 111);
        EXPECT_EQ(CampoLong(u"TestAlum"_s, u"Aciertos"_s, fila), c.aciertos);
        EXPECT_EQ(CampoLong(u"TestAlum"_s, u"Fallos"_s, fila), c.fallos);
        EXPECT_EQ(CampoLong(u"TestAlum"_s, u"NumPregs"_s, fila), 2);
        EXPECT_FLOAT_EQ(CampoSingle(u"TestAlum"_s, u"Nota"_s, fila), c.nota);
        EXPECT_EQ(CampoFecha(u"TestAlum"_s, u"Fecha"_s, fila), QDateTime(QDate(2026, 3, 2), QTime(10, 30)));
        EXPECT_EQ(NumeroDe(u"select Resp from Respuestas where Test = %1 and Pregunta = 121;"_s.arg(fila)), 1);
        EXPECT_EQ(NumeroDe(u"select Resp from Respuestas where Test = %1 and Pregunta = 122;"_s.arg(fila)), c.resp2);
        EXPECT_EQ(NumeroDe(u"select Tiempo from Respuestas where Test = %1 and NumPreg = 2;"_s.arg(fila)), 5);
    }
}

// A local test that cannot grade keeps the result, ungraded, with one line.
TEST_P(PaqueteAlumno, SinFormulasElResultadoSeQueda)
{
    Usa(*a);
    Resultado(kAlumnoA, 11, 1, 2, 100, {{1, 21, 1}}, 9.5f, 7);
    // The formula is needed because a 2.1 package makes B grade the result. With 2.4 the grade
    // would be copied and the missing formula would not show.
    Ej(*b, u"update Tests set FormNota = null where Index = 111;"_s);
    const Importacion r = Importa(Exporta(2.1));
    ASSERT_EQ(r.errores.size(), 1) << r.errores.join(u'\n').toStdString();
    EXPECT_TRUE(r.errores[0].endsWith(u" durante la importación del historial del alumno"_s));
    EXPECT_EQ(Historial(r.alumno).size(), 1u);
    EXPECT_EQ(CuentaRegistros(u"select * from Respuestas;"_s), 1);
}

// A result whose test was deleted travels as (0, 0) and is left out without
// a word; one whose test B lacks is left out too.
TEST_P(PaqueteAlumno, ResultadosDeTestsQueNoEstan)
{
    Usa(*a);
    Resultado(kAlumnoA, 11, 1, 2, 201);
    // No test has Index 999 in A, so this result stands for one whose test was deleted. The one on
    // test 12 has a test in A that B does not know.
    Resultado(kAlumnoA, 999, 2, 2, 202);
    Ej(*a, u"insert into Tests (Index, Cod, Creador, Titulo, Categ) values (12, 12, 7, 'Solo en A', 0);"_s);
    Resultado(kAlumnoA, 12, 3, 2, 203);
    const QString carpeta = Exporta(2.4, false);
    {
        // The package's database is opened, read and closed here, before the import has to open
        // it.
        cDatabase bd;
        bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
        auto rs = bd.OpenRecordset(u"select TestCreador, TestCod from TestAlum where Serial = 2;"_s);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(VarToLong(rs->Fields(0)->Value()), 0);
        EXPECT_EQ(VarToLong(rs->Fields(1)->Value()), 0);
        bd.CloseEx();
    }
    const Importacion r = Importa(carpeta);
    EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
    EXPECT_EQ(Historial(r.alumno), (std::map<int, std::pair<int, int>>{{1, {2, 201}}}));
}

// Where only an update is allowed, a known student is updated as usual.
TEST_P(PaqueteAlumno, SoloActualizarConElAlumnoConocido)
{
    Ej(*b, u"insert into Alumnos (Index, Nombre, NIF) values (8, 'Viejo', '1234''78Z');"_s);
    Usa(*a);
    Resultado(kAlumnoA, 11, 1, 2, 201);
    const Importacion r = Importa(Exporta(2.4), true, 0, true);
    // The name differs but the identity number matches, so there is a row to edit and the refusal
    // for a missing student does not apply.
    EXPECT_FALSE(r.cancelar);
    EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
    EXPECT_EQ(r.alumno, kAlumnoB);
    EXPECT_EQ(CampoTexto(u"Alumnos"_s, u"Nombre"_s, 8), u"Ana O'Neil"_s);
    EXPECT_EQ(Historial(kAlumnoB).size(), 1u);
}

// Text where numbers go costs the row its line; the rest arrives.
TEST_P(PaqueteAlumno, FilasHostilesUnaLineaCadaUna)
{
    Usa(*a);
    Resultado(kAlumnoA, 11, 1, 2, 201);
    Resultado(kAlumnoA, 11, 2, 2, 202);
    const QString carpeta = Exporta(2.4, false);
    {
        cDatabase bd;
        bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
        // Puts a text in a number column of one result; the review test 71 gets the same in its
        // level. Each bad row has a sound neighbour, serial 2 and test 72, which must arrive.
        bd.Execute(u"update TestAlum set Serial = 'x' where Serial = 1;"_s);
        TestEnPaquete(bd, 2.4, 71, u"Repaso"_s, QString(), u"'x'"_s);
        TestEnPaquete(bd, 2.4, 72, u"Repaso"_s, QString(), u"1"_s);
        bd.CloseEx();
    }
    const Importacion r = Importa(carpeta);
    ASSERT_EQ(r.errores.size(), 2) << r.errores.join(u'\n').toStdString();
    // The order of the lines shows the order of the steps: review tests are imported before the
    // history, since a result needs its test to be there.
    EXPECT_TRUE(r.errores[0].endsWith(u" durante la importación de los tests de repaso"_s));
    EXPECT_TRUE(r.errores[1].endsWith(u" durante la importación del historial del alumno"_s));
    EXPECT_EQ(IndicePorCodigo(u"Tests"_s, 7, 71), 0);
    EXPECT_NE(IndicePorCodigo(u"Tests"_s, 7, 72), 0);
    EXPECT_EQ(Historial(r.alumno), (std::map<int, std::pair<int, int>>{{2, {2, 202}}}));
}

// Mask to number and back loses all but the highest answer: 5 marks answers 1 and 3, gives 3, and
// returns as 4; 63 gives 6 and returns as 32. A negative mask counts as no answer.
TEST(NumerosDeRespuesta, IdaYVuelta)
{
    const struct {
        int mascara, numero, vuelta;
    } casos[] = {{0, 0, 0}, {1, 1, 1}, {4, 3, 4}, {5, 3, 4}, {32, 6, 32}, {63, 6, 32}, {-1, 0, 0}};
    for (const auto& c : casos) {
        EXPECT_EQ(NumeroDeRespuesta(c.mascara), c.numero) << c.mascara;
        EXPECT_EQ(MascaraDeRespuestaPaquete(c.numero), c.vuelta) << c.mascara;
    }
    // A number that is no valid answer, too high or negative, gives an empty mask instead of a
    // shift out of range.
    EXPECT_EQ(MascaraDeRespuestaPaquete(16), 0);
    EXPECT_EQ(MascaraDeRespuestaPaquete(-3), 0);
}

// A package result whose answer holds no number goes whole or not at all;
// a result whose test is unknown is passed over without a word.
TEST_P(PaqueteAlumno, CadaResultadoEnteroOAusente)
{
    Usa(*a);
    Resultado(kAlumnoA, 11, 1, 2, 201, {{1, 21, 1}});
    Resultado(kAlumnoA, 11, 2, 2, 202, {{1, 21, 1}, {2, 22, 2}});
    Resultado(kAlumnoA, 11, 3, 2, 203, {{1, 21, 1}});
    const QString carpeta = Exporta(2.4, false);
    {
        cDatabase bd;
        bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
        // Only serial 2 has a second answer, so this spoils that result alone. Its first answer is
        // good and must not be kept without the other.
        bd.Execute(u"update Respuestas set Resp = 'x' where NumPreg = 2;"_s);
        bd.Execute(u"update TestAlum set TestCod = 999 where Serial = 3;"_s);
        bd.CloseEx();
    }
    // On the server the import runs inside a transaction that the test opened, so result 2 must be
    // taken back without undoing result 1. B has to be current before the transaction begins, as
    // BD() is the database that takes it.
    const bool dentro = GetParam() == Motor::Servidor;
    Usa(*b);
    if (dentro)
        BD().BeginTrans();
    const Importacion r = Importa(carpeta);
    if (dentro)
        BD().CommitTrans();
    ASSERT_EQ(r.errores.size(), 1) << r.errores.join(u'\n').toStdString();
    EXPECT_TRUE(r.errores[0].endsWith(u" durante la importación del historial del alumno"_s));
    EXPECT_EQ(Historial(r.alumno), (std::map<int, std::pair<int, int>>{{1, {2, 201}}}));
    // The one answer left is that of serial 1. Two would mean that the first answer of serial 2
    // stayed behind.
    EXPECT_EQ(CuentaRegistros(u"select * from Respuestas;"_s), 1);
}

// Review tests are found by their category in the package as each version
// writes it: the level names up to 1.3, the package's own tree from 2.0.
TEST_P(PaqueteAlumno, TestsDeRepaso)
{
    for (const double version : {1.3, 2.0, 2.4}) {
        SCOPED_TRACE(version);
        // Each entry is pasted after "delete from", so it may carry its own condition: test 111
        // and its questions stay for the next version, while the review tests of the last one go.
        for (const char* t : {"Respuestas", "TestAlum", "PregTest where Test <> 111", "Tests where Index <> 111",
                              "Alumnos"})
            Ej(*b, u"delete from "_s + QString::fromLatin1(t) + u';');
        const QString carpeta = Exporta(version, false);
        // Test 65 exists on both sides with other data. Its title and its time of 12 must survive,
        // although the package brings 99.
        Ej(*b, u"insert into Tests (Index, Cod, Creador, Titulo, Categ, MaxTiempo) values (165, 65, 7, 'Local', 0, 12);"_s);
        {
            cDatabase bd;
            bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
            const auto pregunta = [&](int test, int num, int cod) {
                bd.Execute(u"insert into PregTest (TestCreador, TestCod, NumPreg, PregCreador, PregCod) "
                           u"values (7, %1, %2, 7, %3);"_s.arg(test)
                               .arg(num)
                               .arg(cod));
            };
            TestEnPaquete(bd, version, 61, u"Repaso"_s, u"Ana O'Neil (6/5/2026 1)"_s);
            // The questions are written in reverse order, so the import has to go by NumPreg and
            // not by the order of the rows.
            pregunta(61, 2, 101);
            pregunta(61, 1, 100);
            TestEnPaquete(bd, version, 62, u"Repaso"_s, u"Ana O'Neil (6/5/2026 2)"_s);
            pregunta(62, 1, 100);
            // No question of B has code 999, so test 62 cannot be completed. It must be left out
            // whole, together with the result on it.
            pregunta(62, 2, 999);
            TestEnPaquete(bd, version, 63, u"Otra"_s, u"No es de repaso"_s);
            TestEnPaquete(bd, version, 64, u"repaso"_s, u"Sin preguntas"_s);
            TestEnPaquete(bd, version, 65, u"Repaso"_s, u"Del paquete"_s);
            if (version >= 2.0) {
                // The old level names mean nothing from 2.0 on.
                TestEnPaquete(bd, version, 66, u"Otra"_s, u"Nombre viejo"_s);
                bd.Execute(u"update Tests set Categ1 = 'Repaso' where Cod = 66;"_s);
            }
            // One result for the test that will arrive and one for the test that will not. The
            // code serves also as serial, which makes the two differ.
            for (const int cod : {61, 62})
                bd.Execute(
                    u"insert into TestAlum (TestCreador, TestCod, Estado, Serial) values (7, %1, 2, %1);"_s.arg(cod));
            bd.CloseEx();
        }
        const Importacion r = Importa(carpeta);
        EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
        const std::int32_t t = IndicePorCodigo(u"Tests"_s, 7, 61);
        ASSERT_NE(t, 0);
        EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, t), u"Ana O'Neil (6/5/2026 1)"_s);
        EXPECT_EQ(RutaCategoria(CampoLong(u"Tests"_s, u"Categ"_s, t)), u"/Repaso/"_s);
        // The package row says 99, so this time was set by the import and not copied, unlike
        // MaxFallos and the level, which keep the 3 and the 2 of the package.
        EXPECT_EQ(CampoLong(u"Tests"_s, u"MaxTiempo"_s, t), 35);
        EXPECT_EQ(CampoLong(u"Tests"_s, u"MaxFallos"_s, t), 3);
        EXPECT_EQ(CampoLong(u"Tests"_s, u"Nivel"_s, t), 2);
        EXPECT_EQ(CampoTexto(u"Tests"_s, u"Autor"_s, t), u"Yo"_s);
        EXPECT_EQ(CampoTexto(u"Tests"_s, u"FormCorr"_s, t), u"NumIncorr <= MaxFallos Y Tiempo <= MaxTiempo"_s);
        EXPECT_TRUE(CampoTexto(u"Tests"_s, u"FormNota"_s, t).startsWith(u"(NumIncorr <= MaxFallos) * (10 - 5 *"_s));
        EXPECT_EQ(NumeroDe(u"select Preg from PregTest where Test = %1 and NumPreg = 1;"_s.arg(t)), 121);
        EXPECT_EQ(NumeroDe(u"select Preg from PregTest where Test = %1 and NumPreg = 2;"_s.arg(t)), 122);
        // One question missing: not added, and its result left out.
        EXPECT_EQ(IndicePorCodigo(u"Tests"_s, 7, 62), 0);
        EXPECT_EQ(IndicePorCodigo(u"Tests"_s, 7, 63), 0);
        EXPECT_EQ(IndicePorCodigo(u"Tests"_s, 7, 66), 0);
        // Categories compare as the database compares them; an empty test is added empty.
        const std::int32_t vacio = IndicePorCodigo(u"Tests"_s, 7, 64);
        ASSERT_NE(vacio, 0);
        EXPECT_EQ(CuentaRegistros(u"select * from PregTest where Test = %1;"_s.arg(vacio)), 0);
        // Known: kept as it is.
        EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, 165), u"Local"_s);
        EXPECT_EQ(CampoLong(u"Tests"_s, u"MaxTiempo"_s, 165), 12);
        // Only the result on test 61 is left, and it must point to the Index the test received in
        // B, which is known only after the import.
        auto rs = BD().OpenRecordset(u"select Test from TestAlum where Alumno = %1;"_s.arg(r.alumno));
        ASSERT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(VarToLong(rs->Fields(0)->Value()), t);
        // Not queued for the student.
        EXPECT_EQ(CuentaRegistros(u"select * from TestEspera;"_s), 0);
    }
}

// A review test made by the generator in one installation, with the
// student's result on it, reaches the other with that result; the next
// result taken there comes back, and the test travels on from there.
TEST_P(PaqueteAlumno, TestsDeRepasoDeIdaYVuelta)
{
    Reloj::Fija(QDateTime(QDate(2026, 4, 10), QTime(9, 0)));
    // A's own creator and the questions' one, known to both.
    const QScopedValueRollback<std::int32_t> propio(ContextoDatos().creadorPropio, 77);
    for (BasePrueba* d : {a.get(), b.get()}) {
        Ej(*d, u"insert into Creadores (Index, Nombre) values (77, 'Centro A');"_s);
        Ej(*d, u"insert into Creadores (Index, Nombre) values (7, 'Editorial');"_s);
    }
    for (const double version : {1.3, 2.0, 2.4}) {
        SCOPED_TRACE(version);
        for (BasePrueba* d : {a.get(), b.get()}) {
            Ej(*d, u"delete from Respuestas;"_s);
            Ej(*d, u"delete from TestAlum;"_s);
            Ej(*d, u"delete from TestEspera;"_s);
            Ej(*d, u"delete from PregTest where Test not in (11, 111);"_s);
            Ej(*d, u"delete from Tests where Index not in (11, 111);"_s);
        }
        Ej(*b, u"delete from Alumnos;"_s);
        // The date is the same at the start of each version, so that the three rounds begin alike.
        // A date without a time means midnight.
        Ej(*a, u"update Alumnos set FTstRep = %1 where Index = 3;"_s.arg(
                   a->bd.Cita(QDateTime(QDate(2026, 1, 1), QTime()))));
        // In A: both questions failed, and a review test made of them.
        Usa(*a);
        // Mask 4 marks the third answer in both questions, where the right ones are 1 and 2, so
        // both are failed and the generator has something to review.
        Resultado(kAlumnoA, 11, 1, 2, 100, {{1, 21, 4}, {2, 22, 4}});
        ASSERT_EQ(GeneraTestsRepasoAlumno(kAlumnoA), 1);
        const std::int32_t repasoA = NumeroDe(u"select Test from TestEspera where Alumno = 3;"_s);
        const std::int32_t cod = CampoLong(u"Tests"_s, u"Cod"_s, repasoA);
        const QString titulo = CampoTexto(u"Tests"_s, u"Titulo"_s, repasoA);
        // The result on the review test is right in both questions: masks 1 and 2 are answers 1
        // and 2. Its serial follows the first one, so both travel in the history.
        Resultado(kAlumnoA, repasoA, 2, 2, 150, {{1, 21, 1}, {2, 22, 2}});

        // To B: the test, in "/Repaso/", and both results.
        Importacion r = Importa(Exporta(version));
        EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
        const std::int32_t repasoB = IndicePorCodigo(u"Tests"_s, 77, cod);
        ASSERT_NE(repasoB, 0);
        EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, repasoB), titulo);
        EXPECT_EQ(RutaCategoria(CampoLong(u"Tests"_s, u"Categ"_s, repasoB)), u"/Repaso/"_s);
        EXPECT_EQ(CuentaRegistros(u"select * from PregTest where Test = %1;"_s.arg(repasoB)), 2);
        EXPECT_EQ(Historial(r.alumno), (std::map<int, std::pair<int, int>>{{1, {2, 100}}, {2, {2, 150}}}));
        EXPECT_EQ(NumeroDe(u"select Test from TestAlum where Serial = 2;"_s), repasoB);

        // Back to A from B: B's new result on the review test arrives.
        Usa(*b);
        Resultado(r.alumno, repasoB, 3, 2, 170, {{1, 121, 1}, {2, 122, 4}});
        // A forgets the review test and the result on it, and keeps serial 1. What B sends back
        // from serial 2 on is then new to A, and the test has to be added again before its
        // results.
        Ej(*a, u"delete from TestAlum where Serial = 2;"_s);
        Ej(*a, u"delete from Tests where Index = %1;"_s.arg(repasoA));
        Ej(*a, u"delete from PregTest where Test = %1;"_s.arg(repasoA));
        // Exporta reads from a and Importa writes to b, so swapping the two sends the package from
        // B to A. The second swap gives the names back their meaning for the checks and for the
        // next version.
        std::swap(a, b);
        // The Index of the student in B is kept apart, because r is about to be replaced by the
        // result of the way back, where he is 3 again.
        const std::int32_t alumnoEnB = r.alumno;
        r = Importa(Exporta(version, true, alumnoEnB));
        std::swap(a, b);
        EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join(u'\n').toStdString();
        EXPECT_EQ(r.alumno, kAlumnoA);
        Usa(*a);
        const std::int32_t vuelta = IndicePorCodigo(u"Tests"_s, 77, cod);
        ASSERT_NE(vuelta, 0);
        EXPECT_EQ(RutaCategoria(CampoLong(u"Tests"_s, u"Categ"_s, vuelta)), u"/Repaso/"_s);
        EXPECT_EQ(Historial(kAlumnoA), (std::map<int, std::pair<int, int>>{{1, {2, 100}}, {2, {2, 150}}, {3, {2, 170}}}));
        EXPECT_EQ(NumeroDe(u"select Test from TestAlum where Serial = 3;"_s), vuelta);
    }
}

// The tests are repeated for each engine, with the engine's name in that of the test. Those
// written with TEST_P further down are included too, since they are put together when the program
// starts and not at this point.
INSTANTIATE_TEST_SUITE_P(Motores, PaqueteAlumno, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

// A damaged student package is refused before anything is kept, in the
// one line of the opening: nor is the teacher told of a student added.
TEST_P(PaqueteAlumno, UnPaqueteDañadoNoAvisaDeUnAlumnoNuevo)
{
    const QString carpeta = Exporta(2.4, false);
    DañaTablaPaquete(carpeta + u"/Exportar.mdb"_s, "Sobra");
    Usa(*b);
    // The students are counted before the import and compared afterwards, so the check holds
    // whatever B had at the start.
    const int alumnos = CuentaRegistros(u"select * from Alumnos;"_s);
    const Importacion r = Importa(carpeta);
    ASSERT_EQ(r.errores.size(), 1) << r.errores.join(u'\n').toStdString();
    EXPECT_TRUE(r.errores[0].endsWith(u" durante la lectura del paquete"_s)) << r.errores[0].toStdString();
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(u'\n').toStdString();
    EXPECT_EQ(CuentaRegistros(u"select * from Alumnos;"_s), alumnos);
}
