// The listing definition: sort clauses, field texts, and the listing of a
// student's tests printed on a recording surface and to a PDF file.
#include "tracking/cInforme.h"

#include "data/BasePrueba.h"
#include "tests/calificacion/BaseCalificadaPrueba.h"
#include "data/ControlVersiones.h"
#include "data/Motor.h"
#include "data/MotoresPrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/SuperficieDePrueba.h"
#include "printing/DestinoDePrueba.h"
#include "printing/ImpresoraQt.h"
#include "runtime/ErrorEjecucion.h"
#include "shell/Usuarios.h"
#include "tests/calificacion/Calificacion.h"
#include "tracking/ListadoTests.h"
#include "tracking/cListado.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each case keeps what comes before the sort clause and ends in one semicolon. An existing clause
// keeps its own spelling of "order by" but loses its field and direction, so "order by Y desc;"
// becomes "order by X;". Text after a semicolon is dropped, as with "; resto".
TEST(cInforme, PoneOrdenSQL)
{
    struct Caso {
        QString sql, campo, esperado;
    } casos[] = {
        {u"select * from T"_s, u"X"_s, u"select * from T order by X;"_s},
        {u"select * from T;"_s, u"X"_s, u"select * from T order by X;"_s},
        {u"select * from T order by Y desc;"_s, u"X"_s, u"select * from T order by X;"_s},
        {u"select * from T ORDER BY Y;"_s, u"X"_s, u"select * from T ORDER BY X;"_s},
        {u"select * from T Order By Y"_s, u"X"_s, u"select * from T Order By X;"_s},
        {u"select * from T; resto"_s, u"X"_s, u"select * from T order by X;"_s},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cInforme::PoneOrdenSQL(c.sql, c.campo), c.esperado) << c.sql.toStdString();
}

// The text depends on the column type and, for CP, on the column name too. CP is filled to five
// digits, 8001 giving "08001", while zero or null gives an empty text. Aciertos has the same
// integer type and prints 12 as it is.
TEST(cInforme, TextosDeCampos)
{
    // 5.45f is stored as roughly 5.4499998, so rounding the widened binary value would give "5,4".
    // The expected "5,5" needs the Single taken at its decimal value first. 2.0 with three
    // decimals gives "2", so trailing zeros are not printed. A QString() in the last column
    // matches an empty text as well as a null one.
    struct Caso {
        QString nombre;
        QVariant valor;
        int tipo;
        std::int16_t decimales;
        QString esperado;
    } casos[] = {
        // A half goes away from zero, as in the windows.
        {u"Nota"_s, QVariant(7.25f), TipoColumna::Single, 1, u"7,3"_s},
        {u"Nota"_s, QVariant(7.25), TipoColumna::Double, 1, u"7,3"_s},
        {u"Nota"_s, QVariant(5.45f), TipoColumna::Single, 1, u"5,5"_s},
        {u"Nota"_s, QVariant(2.0), TipoColumna::Double, 3, u"2"_s},
        {u"CP"_s, QVariant(8001), TipoColumna::Entero, 3, u"08001"_s},
        {u"CP"_s, QVariant(0), TipoColumna::Entero, 3, QString()},
        {u"CP"_s, QVariant(), TipoColumna::Entero, 3, QString()},
        {u"Aprobado"_s, QVariant(true), TipoColumna::Booleano, 3, u"Sí"_s},
        {u"Aprobado"_s, QVariant(false), TipoColumna::Booleano, 3, u"No"_s},
        {u"Aprobado"_s, QVariant(-1), TipoColumna::Booleano, 3, u"Sí"_s},
        {u"Titulo"_s, QVariant(u"Señales"_s), TipoColumna::Texto, 3, u"Señales"_s},
        {u"Titulo"_s, QVariant(), TipoColumna::Texto, 3, QString()},
        {u"Nota"_s, QVariant(), TipoColumna::Single, 1, QString()},
        {u"Aciertos"_s, QVariant(12), TipoColumna::Entero, 3, u"12"_s},
        {u"Fecha"_s, QVariant(QDateTime(QDate(2024, 3, 9), QTime(10, 0))), TipoColumna::Fecha, 3, u"9/3/2024"_s},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cInforme::TextoValor(c.nombre, c.valor, c.tipo, c.decimales), c.esperado)
            << c.nombre.toStdString() << " " << c.valor.toString().toStdString();
}

// Fields are found by exact name, upper and lower case apart, and moved by name to a position
// counted from 0.
TEST(cInforme, CamposPorNombreYPosicion)
{
    cInforme i;
    i.NuevoCampo(u"A"_s, 100, 0);
    i.NuevoCampo(u"B"_s, 200, 1, u"Be"_s);
    i.NuevoCampo(u"C"_s, 300, 2);
    // A got no screen name, so its own name stands in for it.
    EXPECT_EQ(i.Campos(0).NombrePantalla, u"A"_s);
    EXPECT_EQ(i.Campos(1).NombrePantalla, u"Be"_s);
    EXPECT_EQ(i.BuscarCampo(u"c"_s), -1);
    // The order goes from A, B, C to C, A, B: the others shift along. A plain swap would leave B
    // at position 1.
    i.MoverCampo(u"C"_s, 0);
    EXPECT_EQ(i.Campos(0).Nombre, u"C"_s);
    EXPECT_EQ(i.Campos(1).Nombre, u"A"_s);
    // Moving it back to the last position restores A, B, C, so the target is the position the
    // field has after the move.
    i.MoverCampo(u"C"_s, 2);
    EXPECT_EQ(i.Campos(2).Nombre, u"C"_s);
    // Three fields make 3 the first position outside the range, both for reading and as a target.
    // An unknown name raises the same error type.
    EXPECT_THROW(i.Campos(3), ErrorEjecucion);
    EXPECT_THROW(i.MoverCampo(u"Z"_s, 0), ErrorEjecucion);
    EXPECT_THROW(i.MoverCampo(u"A"_s, 3), ErrorEjecucion);
}

namespace {

// Each test gets a new database with student 5, three tests and four results, of which three are
// finished. The parameter picks the engine, so the same expectations must hold on both.
class Listado : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        // The base must be open before the inserts below. When it cannot be opened, the skip
        // carries the reason and the test body does not run, though TearDown still does.
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        QString motivo;
        if (!AbreBaseCalificada(*base, &motivo, false))
            GTEST_SKIP() << motivo.toStdString();
        // The current user is state shared by the whole program. It starts blank and gets the
        // print right, without which ListadoTests stops with a message.
        UsuarioActual() = Usuario{};
        UsuarioActual().Derechos.Imprimir = true;
        base->bd.Execute(u"insert into Alumnos (Index, Nombre) values (5, 'Ana');"_s);
        base->bd.Execute(u"insert into Tests (Index, Titulo) values (1, 'Señales');"_s);
        base->bd.Execute(u"insert into Tests (Index, Titulo) values (2, 'Prioridad');"_s);
        base->bd.Execute(u"insert into Tests (Index, Titulo) values (3, 'Velocidad');"_s);
        // Finished tests, stored out of date order, and one not finished.
        Resultado(10, 2, QDate(2024, 3, 9), 2, true, 8.25f, 30, 27, 3);
        Resultado(11, 1, QDate(2024, 1, 15), 2, false, 4.75f, 30, 20, 10);
        Resultado(12, 3, QDate(2024, 2, 1), 2, true, 10.0f, 30, 30, 0);
        // Estado 1 keeps this one out of the listing, whose query asks for Estado = 2. Its date,
        // 1/4/2024, is looked for later to prove that.
        Resultado(13, 1, QDate(2024, 4, 1), 1, false, 0.0f, 30, 0, 0);
    }
    void TearDown() override
    {
        // Puts the shared user back to blank, so the print right given in SetUp does not reach
        // other tests.
        UsuarioActual() = Usuario{};
        base.reset();
    }
    // Adds one result for student 5. Writing through a recordset passes the date and the mark as
    // typed values, with no SQL literals that would have to suit both engines.
    void Resultado(int index, int test, QDate fecha, int estado, bool aprobado, float nota, int n, int a, int f)
    {
        auto rs = base->bd.OpenRecordset(u"select * from TestAlum;"_s);
        rs->AddNew();
        rs->Fields(u"Index"_s)->Value(index);
        rs->Fields(u"Alumno"_s)->Value(5);
        rs->Fields(u"Test"_s)->Value(test);
        // The time of day is stored too, but the listing is expected to print the date alone.
        rs->Fields(u"Fecha"_s)->Value(QDateTime(fecha, QTime(10, 0)));
        rs->Fields(u"Estado"_s)->Value(estado);
        rs->Fields(u"Tiempo"_s)->Value(0);
        rs->Fields(u"Aprobado"_s)->Value(aprobado);
        rs->Fields(u"Nota"_s)->Value(nota);
        rs->Fields(u"NumPregs"_s)->Value(n);
        rs->Fields(u"Aciertos"_s)->Value(a);
        rs->Fields(u"Fallos"_s)->Value(f);
        rs->Update();
        rs->CloseEx();
    }
    // Runs pdftotext, where "-layout" keeps the cells of a table row on one text line and the
    // final "-" sends the text to standard output. If the program does not run, the result is
    // empty and the callers' expectations fail, so they look for the executable first and skip
    // without it.
    static QString PdfATexto(const QString& archivo)
    {
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, archivo, u"-"_s});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    std::unique_ptr<BasePrueba> base;
};

// The texts in the order they were printed. For the student's listing, index 0 is the title, 1 to
// 7 are the column titles, and column c of record r is at 8 + 7 * r + c, all counted from 0.
QStringList Impresos(const SuperficieDePrueba& s)
{
    QStringList t;
    for (const auto& l : s.llamadas)
        if (l.operacion == QLatin1String("Print"))
            t << l.texto;
    return t;
}

} // namespace

// The join with Tests brings in the title of each test. The order stays out of the SQL and waits
// in CampoOrden, with its table name in front.
TEST_P(Listado, DefinicionDeTests)
{
    cInforme i;
    DefineListadoTests(i, 5);
    EXPECT_EQ(i.Titulo, u"Tests de Ana"_s);
    EXPECT_EQ(i.SQL, u"select * from TestAlum, Tests where Alumno = 5 and Test = Tests.Index and Estado = 2;"_s);
    EXPECT_EQ(i.CampoOrden, u"TestAlum.Fecha"_s);
    ASSERT_EQ(i.CamposCount(), 7);
    // Widths in twips, 1440 to the inch: 2880 is two inches for the title, 504 is 0.35 inch for
    // the mark.
    const double anchos[] = {1080, 2880, 1008, 504, 1080, 1080, 1080};
    const char* titulos[] = {"Fecha", "Título", "Aprobado", "Nota", "Nº pregs.", "Aciertos", "Fallos"};
    for (int n = 0; n < 7; ++n) {
        EXPECT_EQ(i.Campos(n).Ancho, anchos[n]);
        EXPECT_EQ(i.Campos(n).NombrePantalla, QString::fromUtf8(titulos[n]));
        EXPECT_TRUE(i.Campos(n).Incluir);
    }
    // Position 3 is the mark, which prints one decimal in place of the default three.
    EXPECT_EQ(i.Campos(3).Decimales, 1);
}

// With a table and no SQL, printing builds the statement itself and leaves it in SQL. The sort
// field ApellidosEx turns into two columns, Apellidos and Nombre.
TEST_P(Listado, TablaOrdenadaPorApellidos)
{
    cInforme i;
    i.Tabla = u"Alumnos"_s;
    i.CampoOrden = u"ApellidosEx"_s;
    i.NuevoCampo(u"Nombre"_s, 1000, 0);
    SuperficieDePrueba s(12000, 16000);
    try {
        i.Imprimir(s);
    } catch (...) {
        // The schema has no Apellidos: the statement is what counts.
    }
    // This holds even though the print failed, so SQL has to be filled in before the query is
    // opened.
    EXPECT_EQ(i.SQL, u"select * from Alumnos order by Apellidos, Nombre;"_s);
}

// The title is printed at 20 points. Arial and Tahoma give way to Times New Roman, while other
// fonts are kept. The lower-case "arial" is kept as well, which shows that the names are compared
// with case.
TEST_P(Listado, FuenteDelTitulo)
{
    struct Caso {
        QString fuente, esperada;
    } casos[] = {
        {u"Arial"_s, u"Times New Roman 20"_s},
        {u"Tahoma"_s, u"Times New Roman 20"_s},
        {u"arial"_s, u"arial 20"_s},
        {u"Courier New"_s, u"Courier New 20"_s},
    };
    for (const auto& c : casos) {
        cInforme i;
        DefineListadoTests(i, 5);
        SuperficieDePrueba s(12000, 16000);
        s.FontName(c.fuente);
        s.FontSize(10);
        i.Imprimir(s);
        ASSERT_FALSE(s.llamadas.empty());
        // Other drawing calls may come before the title, so the first Print is searched for
        // instead of taking the first call.
        const auto titulo = std::find_if(s.llamadas.begin(), s.llamadas.end(),
                                         [](const LlamadaDibujo& l) { return l.operacion == QLatin1String("Print"); });
        ASSERT_NE(titulo, s.llamadas.end());
        EXPECT_EQ(titulo->texto, u"Tests de Ana"_s);
        EXPECT_TRUE(titulo->fuente.startsWith(c.esperada)) << titulo->fuente.toStdString();
        // The surface gets its own font back once the listing is done.
        EXPECT_EQ(s.FontName(), c.fuente);
        EXPECT_EQ(s.FontSize(), 10);
        // Three finished tests, in date order, after the title and seven titles.
        const QStringList t = Impresos(s);
        // One title, seven column titles and three records of seven fields make 29 texts. The
        // records start at 8, 15 and 22. They were stored as 9/3, 15/1, 1/2 and come out as 15/1,
        // 1/2, 9/3. Index 11 is 8 + 3, the first mark, 4.75 printed as "4,8"; index 25 is 22 + 3,
        // the last mark, 8.25 printed as "8,3".
        ASSERT_EQ(t.size(), 1 + 7 + 3 * 7);
        EXPECT_EQ(t[8], u"15/1/2024"_s);
        EXPECT_EQ(t[9], u"Señales"_s);
        EXPECT_EQ(t[10], u"No"_s);
        EXPECT_EQ(t[11], u"4,8"_s);
        EXPECT_EQ(t[15], u"1/2/2024"_s);
        EXPECT_EQ(t[22], u"9/3/2024"_s);
        EXPECT_EQ(t[25], u"8,3"_s);
    }
}

// With no column included the table still runs through the records, and each one moves the line
// down although nothing is drawn. Only the title is printed.
TEST_P(Listado, SinCamposIncluidos)
{
    cInforme i;
    DefineListadoTests(i, 5);
    for (int n = 0; n < i.CamposCount(); ++n)
        i.Campos(n).Incluir = false;
    SuperficieDePrueba s(12000, 16000);
    i.Imprimir(s);
    EXPECT_EQ(Impresos(s), QStringList{u"Tests de Ana"_s});
    // Title, header, half a line, and one empty line per record.
    EXPECT_DOUBLE_EQ(i.Listado()->LineY(), 720 + 300 + 200 + 100 + 3 * 200);
}

// Takes the whole command from the student's number to a PDF and reads the text back. Because a
// printer is passed in, the editor is the only thing asked about.
TEST_P(Listado, ComandoImprimeElPDF)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    QTemporaryDir dir;
    const QString archivo = dir.filePath(u"listado.pdf"_s);
    auto pdf = ImpresoraQt::PDF(archivo);
    AvisosDePrueba avisos;
    avisos.Responde(true);   // the editor, accepted as it is
    ListadoTests(5, pdf.get());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticionListado::EditaInforme);
    EXPECT_EQ(avisos.pedidas[0].titulo, u"Listado de tests"_s);
    ASSERT_TRUE(QFile::exists(archivo));
    const QString texto = PdfATexto(archivo);
    EXPECT_TRUE(texto.contains(u"Tests de Ana"_s)) << texto.toStdString();
    for (const auto& t : {u"Fecha"_s, u"Título"_s, u"Aprobado"_s, u"Nota"_s})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    // Positions in the extracted text follow the printed order. A missing date gives -1, so a >= 0
    // followed by b > a and c > b also proves that all three are there.
    const qsizetype a = texto.indexOf(u"15/1/2024"_s), b = texto.indexOf(u"1/2/2024"_s), c = texto.indexOf(u"9/3/2024"_s);
    ASSERT_GE(a, 0);
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
    EXPECT_FALSE(texto.contains(u"1/4/2024"_s));
    const QStringList lineas = texto.split(u'\n');
    // simplified() turns the runs of spaces that pdftotext uses for column gaps into single ones,
    // so a whole row can be compared as one string.
    auto linea = [&](const QString& fecha) {
        for (const auto& l : lineas)
            if (l.contains(fecha))
                return l.simplified();
        return QString();
    };
    EXPECT_EQ(linea(u"15/1/2024"_s), u"15/1/2024 Señales No 4,8 30 20 10"_s);
    EXPECT_EQ(linea(u"1/2/2024"_s), u"1/2/2024 Velocidad Sí 10 30 30 0"_s);
    EXPECT_EQ(linea(u"9/3/2024"_s), u"9/3/2024 Prioridad Sí 8,3 30 27 3"_s);
}

// Each student's listing proposes a file of its own: the listing's title,
// the student's name in it, made safe as a file name.
TEST_P(Listado, CadaAlumnoProponeSuArchivo)
{
    // The program's printer is shared state, so every way out of this test has to unset it again.
    FijaImpresoraPrograma(ImpresoraQt::Predeterminada());
    QPrinter* real = ImpresoraPrograma().ImpresoraReal();
    // A file name is proposed only when the default printer writes PDF. The printer is unset
    // before the skip because GTEST_SKIP leaves the function at once.
    if (!real || real->outputFormat() != QPrinter::PdfFormat) {
        FijaImpresoraPrograma(nullptr);
        GTEST_SKIP() << "this machine has a printer";
    }
    base->bd.Execute(u"insert into Alumnos (Index, Nombre) values (6, 'Luis Pérez');"_s);
    // The slashes, the colon and the quotes are each expected to become "_", while dots, spaces
    // and "ª" stay. The "../x" at the end turns into ".._x", which no longer names another folder.
    base->bd.Execute(u"insert into Alumnos (Index, Nombre) values (7, 'Marta/Ruiz: \"2ª\" ../x');"_s);
    const std::pair<int, QString> casos[] = {
        {5, u"Tests de Ana.pdf"_s}, {6, u"Tests de Luis Pérez.pdf"_s}, {7, u"Tests de Marta_Ruiz_ _2ª_ .._x.pdf"_s}};
    for (const auto& [alumno, archivo] : casos) {
        AvisosDePrueba avisos;
        QString propuesto;
        // The editor is accepted so that the command goes on to the printer request. There the
        // proposed name is read, and the answer false cancels before anything is printed.
        avisos.responder = [&](const Peticion& p) -> QVariant {
            if (p.tipo == TipoPeticionListado::EditaInforme) return true;
            if (p.tipo == TipoPeticion::Impresora) {
                propuesto = static_cast<QPrinter*>(p.extra.value(u"impresora"_s).value<void*>())->outputFileName();
                return false;
            }
            return RespuestaPorDefecto(p);
        };
        ListadoTests(alumno, nullptr);
        // Only the name is compared, without the folder. If the printer request never came,
        // propuesto would still be empty and this would fail.
        EXPECT_EQ(QFileInfo(propuesto).fileName(), archivo) << alumno;
    }
    FijaImpresoraPrograma(nullptr);
}

// Three ways to stop before printing: no right, no student, editor cancelled. In each the
// destination must record nothing at all, not even a started page.
TEST_P(Listado, SinImprimirNada)
{
    struct Caso {
        const char* nombre;
        bool derecho;
        int alumno;
        bool editor;
        QString mensaje;
    } casos[] = {
        {"sin derecho", false, 5, true, u"No tiene permiso para imprimir."_s},
        {"sin alumno", true, 0, true, u"Seleccione un alumno antes de imprimir su listado de tests."_s},
        {"editor cancelado", true, 5, false, QString()},
    };
    for (const auto& c : casos) {
        UsuarioActual().Derechos.Imprimir = c.derecho;
        DestinoDePrueba destino;
        AvisosDePrueba avisos;
        avisos.responder = [&](const Peticion& p) -> QVariant {
            if (p.tipo == TipoPeticionListado::EditaInforme)
                return c.editor;
            return RespuestaMsg::Aceptar;
        };
        ListadoTests(c.alumno, &destino);
        EXPECT_TRUE(destino.registro.isEmpty()) << c.nombre;
        // There is one request in every case. A refusal shows its message without opening the
        // editor, and a cancelled editor is followed by no message.
        if (c.mensaje.isEmpty()) {
            ASSERT_EQ(avisos.pedidas.size(), 1u) << c.nombre;
            EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticionListado::EditaInforme);
        } else {
            ASSERT_EQ(avisos.pedidas.size(), 1u) << c.nombre;
            EXPECT_EQ(avisos.pedidas[0].mensaje, c.mensaje) << c.nombre;
        }
    }
}

// The editor's answer is used to spoil the listing, so that the failure comes once the document
// has been started.
TEST_P(Listado, ImpresoraQueFallaDescartaElDocumento)
{
    DestinoDePrueba destino;
    AvisosDePrueba avisos;
    avisos.responder = [](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticionListado::EditaInforme) {
            // A field the query does not have: the print stops half-way.
            auto* i = static_cast<cInforme*>(p.extra.value(u"informe"_s).value<void*>());
            // The request carries a pointer to the listing that will be printed, so a field added
            // here takes part in the print.
            i->NuevoCampo(u"NoExiste"_s, 500, 0);
            return true;
        }
        return RespuestaMsg::Aceptar;
    };
    ListadoTests(5, &destino);
    // One page was begun and then the document was thrown away, with no normal end recorded. The
    // second request is the error message shown to the user.
    EXPECT_EQ(destino.registro, (QStringList{u"Hoja"_s, u"KillDoc"_s}));
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_TRUE(avisos.pedidas[1].mensaje.contains(u"(código "_s)) << avisos.pedidas[1].mensaje.toStdString();
}

// Enough records for several pages, printed directly through Imprimir without the command or its
// editor.
TEST_P(Listado, MuchosTestsEnVariasPaginas)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    // Numbers 100 to 249 stay clear of the fixture's 10 to 13, and the dates run from 1/1/2020 to
    // 29/5/2020.
    for (int n = 0; n < 150; ++n)
        Resultado(100 + n, 1, QDate(2020, 1, 1).addDays(n), 2, true, 6.0f, 10, 6, 4);
    QTemporaryDir dir;
    const QString archivo = dir.filePath(u"largo.pdf"_s);
    auto pdf = ImpresoraQt::PDF(archivo);
    cInforme i;
    DefineListadoTests(i, 5);
    i.Imprimir(*pdf);
    // pdftotext ends each page with a form feed, so the empty part after the last one is skipped.
    const QStringList hojas = PdfATexto(archivo).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GT(hojas.size(), 2);
    int filas = 0;
    for (const QString& h : hojas) {
        EXPECT_TRUE(h.contains(u"Fecha"_s) && h.contains(u"Aciertos"_s));
        // Every date printed here has "/20" exactly once, in its year, so the count gives the
        // rows: 150 added and 3 finished ones from the fixture make 153. The column titles must be
        // on every page, the listing's title on the first alone.
        filas += int(h.count(u"/20"_s));
    }
    EXPECT_EQ(filas, 153);
    EXPECT_EQ(hojas.first().count(u"Tests de Ana"_s), 1);
    EXPECT_FALSE(hojas.last().contains(u"Tests de Ana"_s));
}

// Runs every test of the fixture once per engine, with NombreMotor supplying the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Motores, Listado, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
