/*
 * Exercises the book, chapter and page dialogs against a database: what they propose, which input
 * they refuse and with which message, and what they store. Most cases fill a form's boxes and call
 * Aceptar directly, without showing the dialog; others go through the request functions. The
 * fixture's helpers insert rows, avisos->pedidas collects the requests made and Mensajes() gives
 * the messages among them, so the loops clear pedidas before each case. The database tests run
 * once for each of two engines, while the number parser is tested on its own.
 */
#include "media/DialogosLibros.h"

#include "media/DatosLibros.h"
#include "media/PruebaLibros.h"
#include "media/frmEditaPagina.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// A name of its own for the suite, so that the parameters below are instantiated for these tests.
class DialogosLibros : public PruebaLibros {};
}

TEST(NumerosLibros, SoloDigitosConBlancosRecortados)
{
    struct Caso {
        const char* texto;
        Libros::Numero clase;
        int valor;
    };
    using enum Libros::Numero;
    // The last entry shows that a number too long for an int is still Valido and comes back as
    // 1000000. That lies beyond the limits of 99 and 999, so a dialog answers with its range
    // message and not with the one for letters. The Arabic digit is refused: digits here means 0
    // to 9.
    const Caso casos[] = {
        {"7", Valido, 7},      {"007", Valido, 7},       {" 12 ", Valido, 12},        {"", Vacio, 0},
        {"   ", Vacio, 0},     {"IV", NoEsNumero, 0},    {"1,5", NoEsNumero, 0},      {"1.5", NoEsNumero, 0},
        {"1e1", NoEsNumero, 0}, {"&H5", NoEsNumero, 0},  {"-1", NoEsNumero, 0},       {"+1", NoEsNumero, 0},
        {"1 2", NoEsNumero, 0}, {"٣", NoEsNumero, 0},    {"99999999999999", Valido, 1000000},
    };
    for (const Caso& c : casos) {
        // The start value matches no expected result, so a parser that leaves valor untouched
        // fails the valid cases.
        int v = -1;
        EXPECT_EQ(Libros::LeeNumero(QString::fromUtf8(c.texto), v), c.clase) << c.texto;
        // For the other classes the 0 in the table is a filler and valor is not compared.
        if (c.clase == Valido)
            EXPECT_EQ(v, c.valor) << c.texto;
    }
}

TEST_P(DialogosLibros, LibroTituloVacioDuplicadoYComillas)
{
    const std::int32_t fisica = Libro(QStringLiteral("Física"));
    // Both kinds of quotes in one title put the quoting of the SQL lookup to the test.
    Libro(QStringLiteral("El \"Quijote\" de 'Cervantes'"));
    struct Caso {
        QString titulo;
        QString mensaje; // empty: saved
    };
    const QString vacio = QStringLiteral("Debe introducir el título del libro.");
    const QString repetido =
        QStringLiteral("Ya existe un libro con el título especificado. Especifique otro título para el libro.");
    // The order counts: titles saved by earlier cases stay in the table for the later ones. "
    // Química" must be stored with its blanks, since trimming serves the empty test alone.
    const Caso casos[] = {
        {QStringLiteral("   "), vacio},
        {QStringLiteral("Física"), repetido},
        {QStringLiteral("El \"Quijote\" de 'Cervantes'"), repetido},
        {QStringLiteral("Otro \"libro\" con 'comillas'"), QString()},
        {QStringLiteral("  Química"), QString()},
    };
    for (const Caso& c : casos) {
        avisos->pedidas.clear();
        FrmEditaLibro f(0);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Nuevo libro"));
        f.Titulo()->setText(c.titulo);
        f.Autor()->setText(QStringLiteral("Autora"));
        f.Aceptar();
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(Mensajes().isEmpty()) << qPrintable(c.titulo);
            // An assertion that ends the test, because Indice() names no stored row after a
            // refusal.
            ASSERT_FALSE(f.Cancelado());
            EXPECT_EQ(CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), f.Indice()), c.titulo);
            // The new row takes Creador from the installation's own identity, which is 5 in this
            // fixture.
            EXPECT_EQ(CampoLong(QStringLiteral("Libros"), QStringLiteral("Creador"), f.Indice()), 5);
            // Looking the title up again must lead to the same row, so quotes survive both the
            // writing and the search.
            EXPECT_EQ(IndicePorNombre(QStringLiteral("Libros"), QStringLiteral("Titulo"), c.titulo), f.Indice());
        } else {
            // Exactly one message is expected: the first failed check ends Aceptar.
            EXPECT_EQ(Mensajes(), QStringList{c.mensaje}) << qPrintable(c.titulo);
            EXPECT_TRUE(f.Cancelado());
        }
    }
    // Renaming only the letter case skips the duplicate test.
    FrmEditaLibro f(fisica);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Propiedades del libro"));
    EXPECT_EQ(f.Titulo()->text(), QStringLiteral("Física"));
    // A lookup of this title could find the very row being edited, which is why the dialog must
    // not make it.
    f.Titulo()->setText(QStringLiteral("FÍSICA"));
    f.Aceptar();
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), fisica), QStringLiteral("FÍSICA"));
}

TEST_P(DialogosLibros, CapituloNumerosYTitulos)
{
    const std::int32_t a = Libro(QStringLiteral("Física"));
    const std::int32_t b = Libro(QStringLiteral("Química"));
    // Book a holds the numbers 1 and 2, book b the number 3; the cases below lean on these.
    Capitulo(a, 1, QStringLiteral("Mecánica"));
    const std::int32_t ondas = Capitulo(a, 2, QStringLiteral("Ondas's"));
    Capitulo(b, 3, QStringLiteral("Átomos"));
    const QString m3 = QStringLiteral("Debe introducir el número del capítulo.");
    const QString m4 = QStringLiteral("El número de capítulo introducido no es correcto. Sólo se permiten dígitos, no "
                                      "letras o números romanos.");
    const QString m5 = QStringLiteral("El número de capítulo debe estar entre 1 y 99.");
    const QString m6 = QStringLiteral("Ya existe un capítulo con este número en el libro \"Física\". Especifique otro "
                                      "número para el capítulo.");
    const QString m7 = QStringLiteral("Debe introducir el título del capítulo.");
    const QString m8 = QStringLiteral("Ya existe un capítulo con este título en el libro \"Física\". Especifique otro "
                                      "título para el capítulo.");
    struct Caso {
        std::int32_t libro;
        QString num, titulo, mensaje;
    };
    // The refused cases follow the order of the checks in Aceptar. The number box takes two
    // characters, so "1,5" arrives as "1," and is still no number. "02" is read as 2, which
    // "Ondas's" holds, and "mecánica" collides despite its small letter. Number 1 and "Mecánica"
    // are free in book b, because numbers and titles are unique per book.
    const Caso casos[] = {
        {a, QString(), QStringLiteral("X"), m3},
        {a, QStringLiteral("IV"), QStringLiteral("X"), m4},
        {a, QStringLiteral("1,5"), QStringLiteral("X"), m4},
        {a, QStringLiteral("0"), QStringLiteral("X"), m5},
        {a, QStringLiteral("02"), QStringLiteral("X"), m6},
        {a, QStringLiteral("5"), QStringLiteral("  "), m7},
        {a, QStringLiteral("5"), QStringLiteral("mecánica"), m8},
        {a, QStringLiteral("5"), QStringLiteral("Ondas's"), m8},
        {b, QStringLiteral("1"), QStringLiteral("Mecánica"), QString()},
        {a, QStringLiteral("07"), QStringLiteral("Calor \"y\" frío"), QString()},
    };
    for (const Caso& c : casos) {
        avisos->pedidas.clear();
        FrmEditaCapitulo f(0, c.libro);
        f.Numero()->setText(c.num);
        f.Titulo()->setText(c.titulo);
        // Taken before Aceptar, so a refused case can prove that no row was added.
        const std::int32_t antes = Cuenta(QStringLiteral("select * from Capitulos"));
        f.Aceptar();
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(Mensajes().isEmpty()) << qPrintable(c.num) << Mensajes().join(u'|').toStdString();
            EXPECT_EQ(CampoTexto(QStringLiteral("Capitulos"), QStringLiteral("Titulo"), f.Indice()), c.titulo);
            // The number is stored as a value and not as text: "07" must come back as 7.
            EXPECT_EQ(CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Num"), f.Indice()),
                      c.num.trimmed().toInt());
            EXPECT_EQ(CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Libro"), f.Indice()), c.libro);
        } else {
            EXPECT_EQ(Mensajes(), QStringList{c.mensaje}) << qPrintable(c.num) << " " << qPrintable(c.titulo);
            EXPECT_EQ(Cuenta(QStringLiteral("select * from Capitulos")), antes);
        }
    }
    // An edit keeps its own number; another chapter's number is refused.
    {
        avisos->pedidas.clear();
        // Book 0 is passed on purpose: the form has to find the book in the chapter's row, and the
        // label checked below proves it.
        FrmEditaCapitulo f(ondas, 0);
        EXPECT_EQ(f.Numero()->text(), QStringLiteral("2"));
        EXPECT_EQ(f.Libro()->text(), QStringLiteral("Física"));
        // A change of case alone: the duplicate test on titles must let it pass, and the number 2
        // finds only this same chapter.
        f.Titulo()->setText(QStringLiteral("ONDAS'S"));
        f.Aceptar();
        EXPECT_FALSE(f.Cancelado());
        EXPECT_TRUE(Mensajes().isEmpty());
    }
    {
        avisos->pedidas.clear();
        FrmEditaCapitulo f(ondas, 0);
        // Number 1 belongs to "Mecánica" in the same book.
        f.Numero()->setText(QStringLiteral("1"));
        f.Aceptar();
        EXPECT_EQ(Mensajes(), QStringList{m6});
    }
}

TEST_P(DialogosLibros, CapituloPropone)
{
    const std::int32_t a = Libro(QStringLiteral("Física"));
    {
        FrmEditaCapitulo f(0, a);
        // A book without chapters counts from 0, so the first proposal is 1.
        EXPECT_EQ(f.Numero()->text(), QStringLiteral("1"));
    }
    Capitulo(a, 99, QStringLiteral("Último"));
    FrmEditaCapitulo f(0, a);
    // The box normally takes two characters and must widen for this proposal; otherwise it would
    // read "10", a number that passes the range check.
    EXPECT_EQ(f.Numero()->text(), QStringLiteral("100"));
    f.Titulo()->setText(QStringLiteral("Nuevo"));
    f.Aceptar();
    // The proposal is shown but not accepted: 100 is a valid number outside the range.
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("El número de capítulo debe estar entre 1 y 99.")});
}

TEST_P(DialogosLibros, PaginaNumerosYUbicaciones)
{
    const std::int32_t a = Libro(QStringLiteral("Física"));
    const std::int32_t c1 = Capitulo(a, 1, QStringLiteral("Mecánica"));
    const std::int32_t c2 = Capitulo(a, 2, QStringLiteral("Ondas"));
    Pagina(c2, 12, QStringLiteral("doce.htm"));
    {
        // Proposals count within the chapter: the empty one offers 1, the one with page 12 offers
        // 13, although both belong to the same book.
        FrmEditaPagina f(0, c1);
        EXPECT_EQ(f.Numero()->text(), QStringLiteral("1"));
        EXPECT_EQ(f.Libro()->text(), QStringLiteral("Física"));
        EXPECT_EQ(f.Capitulo()->text(), QStringLiteral("Mecánica"));
        FrmEditaPagina g(0, c2);
        EXPECT_EQ(g.Numero()->text(), QStringLiteral("13"));
    }
    // A file under the books root; the table below expects it stored relative to that root.
    const QString dentro = Archivo(QStringLiteral("fisica/cap1/p1.htm"));
    // A folder beside the books root whose name also begins with "Libros". Its path must be stored
    // whole, so a shared beginning of the name must not count as being inside.
    const QString hermana = Archivo(QDir(tmp.path()).filePath(QStringLiteral("LibrosViejos/p.htm")));
    // The prefix has 24 characters, so 57 letters bring the address to 81, one more than the limit
    // of 80.
    const QString largaFuera = QStringLiteral("http://servidor.example/") + QString(81 - 24, u'a');
    ASSERT_EQ(largaFuera.size(), 81);
    // 77 letters and ".htm" make 81 characters below the root. Being inside the root, it gets
    // message 10 instead of 9.
    const QString largaDentro = QDir(raiz).filePath(QString(77, u'b') + QStringLiteral(".htm"));
    const QString m5 = QStringLiteral("El número de página debe estar entre 1 y 999.");
    const QString m6 = QStringLiteral("Ya existe una página con este número en el capítulo \"Ondas\" del libro "
                                      "\"Física\". Especifique otro número para la página.");
    const QString m8 = QStringLiteral("Debe indicar el archivo o la URL correspondiente a la página.");
    const QString m9 = QStringLiteral("La ruta del archivo o la URL asociada a la página está limitada a un máximo de 80 "
                                      "caracteres. Para solucionar el problema, mueva el archivo a una localización "
                                      "cuya ruta sea más corta, o sitúe el archivo dentro de la carpeta Libros de "
                                      "Velmora Tutor.");
    const QString m10 = QStringLiteral("La ruta del archivo asociado a la página está limitada a un máximo de 80 "
                                       "caracteres. Para solucionar el problema, reduzca el número de carpetas "
                                       "anidadas presentes dentro de la carpeta Libros de Velmora Tutor.");
    struct Caso {
        std::int32_t capitulo;
        QString num, url, mensaje, guardada;
    };
    // "012" is read as 12 and collides in c2, while "12" is free in c1. The saved cases use
    // different numbers because they all land in c1. 1 and 999 are the ends of the range, and the
    // last address, cut to 80 characters, is the longest one allowed.
    const Caso casos[] = {
        {c1, QStringLiteral("0"), dentro, m5, {}},
        {c1, QStringLiteral("IV"), dentro,
         QStringLiteral("El número de página introducido no es correcto. Sólo se permiten dígitos, no letras o números "
                        "romanos."),
         {}},
        {c2, QStringLiteral("012"), dentro, m6, {}},
        {c1, QStringLiteral("5"), QString(), m8, {}},
        {c1, QStringLiteral("5"), largaFuera, m9, {}},
        {c1, QStringLiteral("5"), largaDentro, m10, {}},
        {c1, QStringLiteral("1"), dentro, {}, QStringLiteral("fisica/cap1/p1.htm")},
        {c1, QStringLiteral("999"), QStringLiteral("https://example.org/p"), {}, QStringLiteral("https://example.org/p")},
        {c1, QStringLiteral("12"), hermana, {}, hermana},
        {c1, QStringLiteral("13"), QStringLiteral("C:\\Libros\\p.htm"), {}, QStringLiteral("C:\\Libros\\p.htm")},
        {c1, QStringLiteral("14"), largaFuera.left(80), {}, largaFuera.left(80)},
    };
    for (const Caso& c : casos) {
        avisos->pedidas.clear();
        // Refused cases compare against this count to show that nothing was written.
        const std::int32_t antes = Cuenta(QStringLiteral("select * from Paginas"));
        FrmEditaPagina f(0, c.capitulo);
        f.Numero()->setText(c.num);
        f.Direccion()->setText(c.url);
        f.Notas()->setPlainText(QStringLiteral("notas"));
        f.Aceptar();
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(Mensajes().isEmpty()) << qPrintable(c.num) << " " << qPrintable(c.url) << Mensajes().join(u'|').toStdString();
            // guardada differs from url in one case, the file under the root, which loses the
            // root's path.
            EXPECT_EQ(CampoTexto(QStringLiteral("Paginas"), QStringLiteral("URL"), f.Indice()), c.guardada);
            EXPECT_EQ(CampoLong(QStringLiteral("Paginas"), QStringLiteral("Num"), f.Indice()), c.num.toInt());
        } else {
            EXPECT_EQ(Mensajes(), QStringList{c.mensaje}) << qPrintable(c.num) << " " << qPrintable(c.url);
            EXPECT_EQ(Cuenta(QStringLiteral("select * from Paginas")), antes);
        }
    }
    // Reopened, the relative file shows absolute.
    const std::int32_t p1 = IndicePorNombre(QStringLiteral("Paginas"), QStringLiteral("URL"),
                                            QStringLiteral("fisica/cap1/p1.htm"));
    // The chapter is given as 0, as the page's row names it.
    FrmEditaPagina f(p1, 0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Propiedades de la página"));
    EXPECT_EQ(f.Direccion()->text(), dentro);
    // Its own number passes; another page's number is refused with entry 7.
    f.Aceptar();
    EXPECT_FALSE(f.Cancelado());
    FrmEditaPagina g(p1, 0);
    // 999 was taken in this chapter by a case of the loop above, so this check relies on the rows
    // left there.
    g.Numero()->setText(QStringLiteral("999"));
    avisos->pedidas.clear();
    g.Aceptar();
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("Ya existe otra página con este número en el capítulo "
                                                     "\"Mecánica\" del libro \"Física\". Especifique otro número para "
                                                     "la página.")});
}

TEST_P(DialogosLibros, PaginaArchivoPorElAvisoYCancelar)
{
    const std::int32_t c = Capitulo(Libro(QStringLiteral("Física")), 1, QStringLiteral("Mecánica"));
    const QString elegido = Archivo(QStringLiteral("a.png"));
    FrmEditaPagina f(0, c);
    // Stands in for the file prompt and answers with the chosen path.
    Contesta({{TipoPeticion::Archivo, [&](const Peticion&) { return QVariant(elegido); }}});
    f.SeleccionaArchivo();
    // Ends the test if the count is wrong, because the first element is read next.
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    // A reference into pedidas, so it is used before the next request is made.
    const Peticion& p = avisos->pedidas[0];
    EXPECT_EQ(p.titulo, QStringLiteral("Seleccionar archivo"));
    // The address is still empty, and the prompt starts from the books root.
    EXPECT_EQ(p.valor, raiz);
    // The option is the first pattern of the filter; the full filter, with label and pattern in
    // turn, travels in extra.
    EXPECT_EQ(p.opciones, QStringList{QStringLiteral("*.htm*;*.gif;*.jpg;*.png;*.bmp")});
    EXPECT_EQ(p.extra.value(QStringLiteral("filtro")).toString(),
              QStringLiteral("Todos los formatos soportados|*.htm*;*.gif;*.jpg;*.png;*.bmp|Imágenes|*.gif;*.jpg;*.png;"
                             "*.bmp|Páginas web|*.htm*|Todos los archivos|*"));
    EXPECT_EQ(f.Direccion()->text(), elegido);
    // A cancelled prompt keeps the text.
    Contesta({{TipoPeticion::Archivo, [](const Peticion&) { return QVariant(QString()); }}});
    f.SeleccionaArchivo();
    EXPECT_EQ(f.Direccion()->text(), elegido);

    // Through the seam: cancelling gives 0 for a new page and true for an
    // edit, and writes nothing.
    RegistraDialogoPagina();
    Contesta({});
    EXPECT_EQ(frmEditaPagina::Nuevo(c), 0);
    EXPECT_TRUE(frmEditaPagina::Editar(Pagina(c, 1, QStringLiteral("x.htm"))));
    // The one row is the page inserted for the edit in the line above; Nuevo added none.
    EXPECT_EQ(Cuenta(QStringLiteral("select * from Paginas")), 1);
}

TEST_P(DialogosLibros, NombrePaginaYBorrados)
{
    const std::int32_t a = Libro(QStringLiteral("Física"));
    const std::int32_t c2 = Capitulo(a, 2, QStringLiteral("Mecánica"));
    const std::int32_t c3 = Capitulo(a, 3, QStringLiteral("Ondas"));
    const std::int32_t p15 = Pagina(c2, 15, QStringLiteral("p15.htm"));
    Pagina(c3, 1, QStringLiteral("p1.htm"));
    const std::int32_t otro = Pagina(Capitulo(Libro(QStringLiteral("Química")), 1, QStringLiteral("Q")), 4,
                                     QStringLiteral("q.htm"));
    // The name is made of the book's title, the chapter's number and the page's number, here
    // chapter 2 and page 15.
    EXPECT_EQ(NombrePagina(p15), QStringLiteral("Física 2-15"));
    // Index 0 stands for no page and gives no text, unlike the index of a deleted page below.
    EXPECT_EQ(NombrePagina(0), QString());
    // Takes the book with its two chapters and their two pages. One row must remain in each table,
    // those of "Química".
    Libros::BorraLibro(a);
    // The deleted page's index is not 0, so a name is still put together, from an empty title and
    // zeros.
    EXPECT_EQ(NombrePagina(p15), QStringLiteral(" 0-0"));
    EXPECT_EQ(Cuenta(QStringLiteral("select * from Paginas")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from Capitulos")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from Libros")), 1);
    EXPECT_EQ(NombrePagina(otro), QStringLiteral("Química 1-4"));
}

// Covers each TEST_P of this suite, also the one further down, since the tests are expanded after
// registration; NombreMotor puts the engine into the test's name.
INSTANTIATE_TEST_SUITE_P(Motores, DialogosLibros, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

// A book, chapter or page removed by another program (or a restore) while
// its dialog was open: accepting says so and writes nothing, nor a new
// chapter or page under a book or chapter that is gone.
TEST_P(DialogosLibros, UnaFilaIdaNoSeGuarda)
{
    struct Filas {
        std::int32_t libro, capitulo, pagina;
    };
    // Names the row to delete: the edited row itself for an existing one, the parent for a new
    // chapter or page.
    enum Ida { SinLibro, SinCapitulo, SinPagina };
    const struct {
        const char* nombre;
        // A function instead of a finished dialog, because each case first inserts its own rows
        // and the dialog needs their indexes.
        std::function<std::unique_ptr<QDialog>(const Filas&)> abre;
        Ida ida;
        const char* dicho;
    } casos[] = {
        {"libro", [](const Filas& f) { return std::make_unique<FrmEditaLibro>(f.libro); }, SinLibro,
         "El libro ya no existe en la base de datos."},
        {"capítulo", [](const Filas& f) { return std::make_unique<FrmEditaCapitulo>(f.capitulo, 0); }, SinCapitulo,
         "El capítulo ya no existe en la base de datos."},
        {"capítulo nuevo", [](const Filas& f) { return std::make_unique<FrmEditaCapitulo>(0, f.libro); }, SinLibro,
         "El libro ya no existe en la base de datos."},
        {"página", [](const Filas& f) { return std::make_unique<FrmEditaPagina>(f.pagina, 0); }, SinPagina,
         "La página ya no existe en la base de datos."},
        {"página nueva", [](const Filas& f) { return std::make_unique<FrmEditaPagina>(0, f.capitulo); }, SinCapitulo,
         "El capítulo ya no existe en la base de datos."},
    };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Filas f;
        // The counter keeps the titles apart, as the rows of earlier cases stay in the database.
        f.libro = Libro(QStringLiteral("Libro %1").arg(++n));
        f.capitulo = Capitulo(f.libro, 1, QStringLiteral("Mecánica"));
        f.pagina = Pagina(f.capitulo, 1, QStringLiteral("uno.htm"));
        // The dialog opens while its rows are all there, so the constructor loads them normally
        // and the loss happens afterwards.
        const std::unique_ptr<QDialog> d = caso.abre(f);
        // Aceptar belongs to each form and not to QDialog, so the concrete type is needed. One of
        // the three pointers is set in each case.
        auto* libro = dynamic_cast<FrmEditaLibro*>(d.get());
        auto* capitulo = dynamic_cast<FrmEditaCapitulo*>(d.get());
        auto* pagina = dynamic_cast<FrmEditaPagina*>(d.get());
        if (libro)
            libro->Titulo()->setText(QStringLiteral("Editado"));
        // The values are made to pass the earlier checks, so the missing row is what stops the
        // save. Number 7 is free, since each case uses number 1 for its own rows.
        if (capitulo) {
            capitulo->Titulo()->setText(QStringLiteral("Editado"));
            capitulo->Numero()->setText(QStringLiteral("7"));
        }
        if (pagina) {
            pagina->Numero()->setText(QStringLiteral("7"));
            pagina->Direccion()->setText(QStringLiteral("siete.htm"));
            pagina->Notas()->setPlainText(QStringLiteral("Editado"));
        }
        const char* tabla = caso.ida == SinLibro ? "Libros" : caso.ida == SinCapitulo ? "Capitulos" : "Paginas";
        const std::int32_t fila = caso.ida == SinLibro ? f.libro : caso.ida == SinCapitulo ? f.capitulo : f.pagina;
        // Deletes directly in the table, behind the open dialog's back, as another program would.
        Ej(QStringLiteral("delete from %1 where Index = %2;").arg(QLatin1String(tabla)).arg(fila));
        // Counted after the deletion, so the comparison below sees just what Aceptar does.
        const int antes = CuentaRegistros(QStringLiteral("select * from Libros;"))
                          + CuentaRegistros(QStringLiteral("select * from Capitulos;"))
                          + CuentaRegistros(QStringLiteral("select * from Paginas;"));
        avisos->pedidas.clear();
        if (libro)
            libro->Aceptar();
        if (capitulo)
            capitulo->Aceptar();
        if (pagina)
            pagina->Aceptar();
        // The warning about the missing row must be the one message, with none from the other
        // checks.
        EXPECT_EQ(Mensajes(), QStringList{QString::fromUtf8(caso.dicho)});
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Libros;"))
                      + CuentaRegistros(QStringLiteral("select * from Capitulos;"))
                      + CuentaRegistros(QStringLiteral("select * from Paginas;")),
                  antes);
        // The counts alone would miss an existing row being overwritten; the edited text must turn
        // up in none of the three tables.
        EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Libros where Titulo = 'Editado';"))
                      + CuentaRegistros(QStringLiteral("select * from Capitulos where Titulo = 'Editado';"))
                      + CuentaRegistros(QStringLiteral("select * from Paginas where Notas = 'Editado';")),
                  0);
    }
}
