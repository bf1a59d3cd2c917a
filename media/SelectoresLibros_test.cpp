/*
 * Tests how page locations are classified, what the page viewer agrees to show, the page and book
 * pickers, and the wizard that exports a book or chapter. Most cases use a fixture whose helpers
 * add books, chapters, pages and files, and they run once for each of two database engines. The
 * dialogs are built directly and driven through their public methods without exec(), so every step
 * finishes before the next check. Messages the code raises are collected in avisos, and Contesta
 * supplies the answers to requests that would otherwise open a dialog.
 */
#include "media/SelectoresLibros.h"

#include "media/PruebaLibros.h"
#include "media/UbicacionPagina.h"
#include "media/VisorPaginaWeb.h"
#include "media/frmAsistenteExportarLibro.h"
#include "questions/VisoresElementos.h"

#include "runtime/CarpetasSistema.h"
#include "testsupport/EntornoPrueba.h"
#include "ui/TeclasAcceso.h"
#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

namespace {
// Adds nothing to PruebaLibros; it gives these tests a suite name of their own to instantiate.
class SelectoresLibrosPrueba : public PruebaLibros {};
// The wizard writes a no-break space between a folder's name and "(carpeta)". An expected text
// with an ordinary space would not match.
const QChar kNbsp(0xA0);
}

// Table test with a fixed books folder and no files on disk: it checks the class of each location,
// the path it resolves to, and the form in which a typed path is stored.
TEST(UbicacionesLibros, ClasesResolucionYFormaGuardada)
{
    struct Caso {
        const char* ubicacion;
        ClaseUbicacion clase;
        const char* resuelta;
    };
    // Only relative locations change when resolved: both "fisica/p.htm" and "fisica\p.htm" end up
    // under /datos/Libros with forward slashes. "a:b.htm" is expected to be foreign, not relative,
    // even though it is no full drive path.
    const Caso casos[] = {
        {"http://example.org/a", ClaseUbicacion::Direccion, "http://example.org/a"},
        {"about:blank", ClaseUbicacion::Direccion, "about:blank"},
        {"/otra/p.htm", ClaseUbicacion::Absoluta, "/otra/p.htm"},
        {"C:\\Libros\\p.htm", ClaseUbicacion::Ajena, "C:\\Libros\\p.htm"},
        {"\\\\servidor\\libros\\p.htm", ClaseUbicacion::Ajena, "\\\\servidor\\libros\\p.htm"},
        {"fisica/p.htm", ClaseUbicacion::Relativa, "/datos/Libros/fisica/p.htm"},
        {"fisica\\p.htm", ClaseUbicacion::Relativa, "/datos/Libros/fisica/p.htm"},
        {"a:b.htm", ClaseUbicacion::Ajena, "a:b.htm"},
    };
    for (const Caso& c : casos) {
        const QString u = QString::fromUtf8(c.ubicacion);
        EXPECT_EQ(ClasificaUbicacion(u), c.clase) << c.ubicacion;
        EXPECT_EQ(ResuelveUbicacion(u, QStringLiteral("/datos/Libros")), QString::fromUtf8(c.resuelta)) << c.ubicacion;
    }
    struct Forma {
        const char* escrita;
        const char* guardada;
        bool relativa;
    };
    // The second row starts with the same letters as the books folder but names another one, so a
    // plain prefix comparison would fail it. The third differs only in letter case and must stay
    // absolute as well.
    const Forma formas[] = {
        {"/datos/Libros/fisica/p.htm", "fisica/p.htm", true},
        {"/datos/LibrosViejos/p.htm", "/datos/LibrosViejos/p.htm", false},
        {"/datos/libros/p.htm", "/datos/libros/p.htm", false},
        {"http://example.org/p", "http://example.org/p", false},
    };
    for (const Forma& f : formas) {
        // Starts as the opposite of the expected value, so the check fails if the function never
        // writes its output.
        bool relativa = !f.relativa;
        EXPECT_EQ(UbicacionGuardada(QString::fromUtf8(f.escrita), QStringLiteral("/datos/Libros"), &relativa),
                  QString::fromUtf8(f.guardada));
        EXPECT_EQ(relativa, f.relativa) << f.escrita;
    }
}

TEST_P(SelectoresLibrosPrueba, VisorMuestraSoloLoPermitido)
{
    const QString pagina = Archivo(QStringLiteral("f/p.htm"),
                                   "<html><body><a href=\"otra.htm\">otra</a> <a href=\"javascript:alert(1)\">js</a> "
                                   "<a href=\"ftp://example.org/x\">ftp</a> <a href=\"https://example.org/\">web</a>"
                                   "</body></html>");
    const QString otra = Archivo(QStringLiteral("f/otra.htm"));
    VisorPaginaWeb v;
    QStringList abiertas;
    // The hook is shared by all viewers, and the replacement holds a reference to the local
    // abiertas. It must be put back before the test ends, which is why the checks in between are
    // of the EXPECT kind, which do not leave early.
    auto antes = VisorPaginaWeb::AbreDireccion();
    VisorPaginaWeb::AbreDireccion() = [&](const QString& d) {
        abiertas << d;
        return true;
    };
    struct Caso {
        QString ubicacion;
        VisorPaginaWeb::Contenido contenido;
    };
    using C = VisorPaginaWeb::Contenido;
    // The picture exists but holds plain text, and falta.htm is never created, so both must end as
    // Imposible, just like the foreign path and the schemes that are not shown.
    const Caso casos[] = {
        {QStringLiteral("about:blank"), C::Vacio},
        {pagina, C::Local},
        {Archivo(QStringLiteral("f/i.png"), "no es una imagen"), C::Imposible},
        {QStringLiteral("https://example.org/libro"), C::Internet},
        {QStringLiteral("javascript:alert(1)"), C::Imposible},
        {QStringLiteral("C:\\Libros\\p.htm"), C::Imposible},
        {QDir(raiz).filePath(QStringLiteral("falta.htm")), C::Imposible},
        {QStringLiteral("ftp://example.org/p"), C::Imposible},
    };
    for (const Caso& c : casos) {
        v.Navigate(c.ubicacion);
        EXPECT_EQ(v.Muestra(), c.contenido) << qPrintable(c.ubicacion);
        // The viewer reports the location it was asked for even when it could not show it.
        EXPECT_EQ(v.LocationURL(), c.ubicacion);
        if (c.contenido == C::Imposible)
            EXPECT_EQ(v.document()->toPlainText().trimmed(),
                      QStringLiteral("No se pudo mostrar la página %1.").arg(c.ubicacion));
    }
    // The Internet page's link opens the address in the desktop's browser.
    v.Navigate(QStringLiteral("https://example.org/libro"));
    EXPECT_TRUE(v.document()->toPlainText().contains(QStringLiteral("Abrir en el navegador")));
    // Takes the address out of the page the viewer generated, from the first href up to its
    // closing quote, and emits the signal a click would. The test thus follows the real link, not
    // a copy of it.
    emit v.anchorClicked(QUrl(v.document()->toHtml().section(QStringLiteral("href=\""), 1).section(u'"', 0, 0)));
    EXPECT_EQ(abiertas, QStringList{QStringLiteral("https://example.org/libro")});
    // Links inside a local page: a local file is shown, a web address goes to
    // the browser, other schemes are refused.
    v.Navigate(pagina);
    emit v.anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
    emit v.anchorClicked(QUrl(QStringLiteral("ftp://example.org/x")));
    // The two refused links must leave the viewer where it was; the count checked next shows that
    // they did not reach the browser either.
    EXPECT_EQ(v.LocationURL(), pagina);
    emit v.anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    // Two in all: the link of the Internet page above and this one.
    EXPECT_EQ(abiertas.size(), 2);
    // A relative link is resolved against the folder of the page on show, f/, which is where
    // otra.htm was written.
    emit v.anchorClicked(QUrl(QStringLiteral("otra.htm")));
    EXPECT_EQ(v.LocationURL(), otra);
    EXPECT_EQ(v.Muestra(), C::Local);
    VisorPaginaWeb::AbreDireccion() = antes;
}

TEST_P(SelectoresLibrosPrueba, SelectorDePagina)
{
    // The data covers three situations: Física has two chapters with pages, Biología has a chapter
    // without pages, and the third book has no chapters at all.
    const std::int32_t a = Libro(QStringLiteral("Física"));
    const std::int32_t b = Libro(QStringLiteral("Biología"));
    Libro(QStringLiteral("Sin capítulos"));
    const std::int32_t c1 = Capitulo(a, 1, QStringLiteral("Uno"));
    const std::int32_t c2 = Capitulo(a, 2, QStringLiteral("Dos"));
    Capitulo(b, 1, QStringLiteral("Vacío"));
    Pagina(c1, 1, QStringLiteral("p.htm"));
    Pagina(c2, 3, QStringLiteral("p.htm"));
    const std::int32_t p4 = Pagina(c2, 4, QStringLiteral("p.htm"), QStringLiteral("notas"));
    {
        // With 0 there is no page to go to, and with three books none is the only choice, so the
        // picker opens with nothing selected.
        FrmSelPagina f(0);
        EXPECT_EQ(f.Libros()->currentIndex(), -1);
        EXPECT_FALSE(f.BotonAceptar()->isEnabled());
        EXPECT_FALSE(f.BotonMostrar()->isEnabled());
        EXPECT_EQ(f.Capitulos()->count(), 0);
        // A book without chapters: both lists show the empty text, disabled.
        f.Libros()->setCurrentIndex(f.Libros()->findText(QStringLiteral("Sin capítulos")));
        EXPECT_FALSE(f.Capitulos()->isEnabled());
        EXPECT_FALSE(f.Paginas()->isEnabled());
        EXPECT_FALSE(f.BotonAceptar()->isEnabled());
        // A chapter without pages after one with pages disables both buttons.
        f.Libros()->setCurrentIndex(f.Libros()->findText(QStringLiteral("Física")));
        EXPECT_EQ(Entradas(f.Capitulos()), (QStringList{QStringLiteral("1. Uno."), QStringLiteral("2. Dos.")}));
        // Choosing the book was enough: the cascade selected chapter 1 and then its only page.
        EXPECT_TRUE(f.BotonAceptar()->isEnabled());
        f.Libros()->setCurrentIndex(f.Libros()->findText(QStringLiteral("Biología")));
        EXPECT_FALSE(f.BotonAceptar()->isEnabled());
        EXPECT_FALSE(f.BotonMostrar()->isEnabled());
    }
    // Given a page, the picker opens on its book, chapter and row. The chapter is the second one,
    // so the automatic choice of the first row would not pass.
    FrmSelPagina f(p4);
    EXPECT_EQ(f.Libros()->currentText(), QStringLiteral("Física"));
    EXPECT_EQ(f.Capitulos()->currentItem()->text(), QStringLiteral("2. Dos."));
    EXPECT_EQ(Entradas(f.Paginas()), (QStringList{QStringLiteral("3"), QStringLiteral("4 - notas")}));
    EXPECT_TRUE(f.BotonAceptar()->isEnabled());
    // Enter accepts the selection.
    QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent to the page list, not to the dialog, so the key has to come through the event filter.
    // sendEvent returns after delivery, and the result can be read at once.
    QCoreApplication::sendEvent(f.Paginas(), &intro);
    EXPECT_EQ(f.Resultado(), p4);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// A lone book opens chosen, with its lone chapter, as the only choice there is.
TEST_P(SelectoresLibrosPrueba, ElUnicoLibroYaEstaElegido)
{
    // One book with one chapter but two pages, so the page is the only real choice left.
    const std::int32_t c = Capitulo(Libro(QStringLiteral("Física")), 1, QStringLiteral("Uno"));
    Pagina(c, 1, QStringLiteral("p.htm"));
    const std::int32_t p2 = Pagina(c, 2, QStringLiteral("q.htm"));
    FrmSelPagina f(0);
    EXPECT_EQ(f.Libros()->currentText(), QStringLiteral("Física"));
    ASSERT_NE(f.Capitulos()->currentItem(), nullptr);
    EXPECT_TRUE(f.Capitulos()->currentItem()->isSelected());
    EXPECT_EQ(Entradas(f.Paginas()), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Moves off the first row, which the picker selects by itself, so the result proves that the
    // user's choice counts.
    f.Paginas()->setCurrentRow(1);
    EXPECT_TRUE(f.BotonAceptar()->isEnabled());
    QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(f.Paginas(), &intro);
    EXPECT_EQ(f.Resultado(), p2);
}

TEST_P(SelectoresLibrosPrueba, VisorDePaginaYEditar)
{
    const std::int32_t c = Capitulo(Libro(QStringLiteral("Física")), 2, QStringLiteral("Mecánica"));
    // Archivo returns the full path, while the page below stores the relative one; the viewer's
    // location must match the full path.
    const QString archivo = Archivo(QStringLiteral("fisica/p15.htm"));
    const std::int32_t p = Pagina(c, 15, QStringLiteral("fisica/p15.htm"));
    FrmMostrarPagina f(p);
    EXPECT_EQ(f.Libro()->text(), QStringLiteral("Física"));
    EXPECT_EQ(f.Capitulo()->text(), QStringLiteral("Mecánica"));
    EXPECT_EQ(f.Pagina()->text(), QStringLiteral("15"));
    EXPECT_EQ(f.Visor()->LocationURL(), archivo);

    // Without the Textos right: message 1, titled 2; the viewer stays.
    DerechosUsuario d;
    d.Textos = false;
    // The rights are changed while the viewer is open. Editar asks for the permission on each
    // call, so the change takes effect without building the viewer again.
    principal->PonDerechos(d);
    f.Editar();
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].mensaje, QStringLiteral("No tiene permiso para acceder a la ventana Libros."));
    EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Acceso denegado"));
    // A refusal must also leave the books window unopened, not merely show the message.
    EXPECT_EQ(principal->Ventana(QStringLiteral("frmLibros")), nullptr);
    // With it, the books window comes up on the page.
    d.Textos = true;
    principal->PonDerechos(d);
    f.Editar();
    auto* libros = qobject_cast<FrmLibros*>(principal->Ventana(QStringLiteral("frmLibros")));
    ASSERT_NE(libros, nullptr);
    EXPECT_EQ(libros->Pagina()->LocationURL(), archivo);

    // The full-screen form resolves the page by itself, so it is checked against the same file.
    FrmMostrarPaginaPantalla g(p);
    EXPECT_EQ(g.Visor()->LocationURL(), archivo);
}

TEST_P(SelectoresLibrosPrueba, SelectorDeLibro)
{
    {
        // With no books the list holds only its text row and is disabled, so that row cannot be
        // accepted.
        FrmSelLibro f;
        EXPECT_FALSE(f.Libros()->isEnabled());
        EXPECT_EQ(Entradas(f.Libros()), QStringList{QStringLiteral("(No se encontraron elementos)")});
        EXPECT_FALSE(f.BotonAceptar()->isEnabled());
    }
    const std::int32_t b = Libro(QStringLiteral("Física"));
    // The chapters are added in reverse, so the order expected below can only come from sorting by
    // number.
    Capitulo(b, 2, QStringLiteral("Dos"));
    Capitulo(b, 1, QStringLiteral("Uno"));
    {
        // The only book is chosen already: Enter takes it.
        FrmSelLibro u;
        EXPECT_EQ(u.Libros()->currentRow(), 0);
        EXPECT_TRUE(u.BotonAceptar()->isEnabled());
        EXPECT_EQ(Entradas(u.Capitulos()).size(), 2);
        u.Aceptar();
        EXPECT_EQ(u.Resultado(), b);
    }
    // Added after Física and written in lower case with an accent, yet expected first: the books
    // follow alphabetical order, not insertion or character codes.
    Libro(QStringLiteral("álgebra"));
    FrmSelLibro f;
    EXPECT_EQ(Entradas(f.Libros()), (QStringList{QStringLiteral("álgebra"), QStringLiteral("Física")}));
    // With two books there is no automatic choice any more, and the button waits for one.
    EXPECT_FALSE(f.BotonAceptar()->isEnabled());
    f.Libros()->setCurrentRow(1);
    EXPECT_TRUE(f.BotonAceptar()->isEnabled());
    // The chapter text depends on the engine: the bare title on MySQL, number and title on the
    // other. The order is the same on both.
    if (EsMySQL())
        EXPECT_EQ(Entradas(f.Capitulos()), (QStringList{QStringLiteral("Uno"), QStringLiteral("Dos")}));
    else
        EXPECT_EQ(Entradas(f.Capitulos()), (QStringList{QStringLiteral("1. Uno."), QStringLiteral("2. Dos.")}));
    f.Aceptar();
    EXPECT_EQ(f.Resultado(), b);
    // Through the seam the picker's answer reaches the export window.
    Contesta({{TipoPeticion::SeleccionarLibro, [&](const Peticion&) { return QVariant(b); }}});
    EXPECT_EQ(Selectores().SeleccionaLibro(), b);
}

TEST_P(SelectoresLibrosPrueba, AsistenteNombreYPaneles)
{
    const std::int32_t a = Libro(QStringLiteral("Física"));
    const std::int32_t c = Capitulo(a, 3, QStringLiteral("Tres"));
    {
        // Opened on a chapter, the wizard proposes the book's title plus the chapter number,
        // "Física - Cap. 3"; opened on the book below, just the title.
        FrmAsistenteExportarLibro f(c, 8);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Exportar capítulo"));
        EXPECT_EQ(f.Nombre()->text(), QStringLiteral("Física - Cap. 3"));
        f.Nombre()->clear();
        // An empty name must give a message and keep the wizard on its first panel.
        f.Siguiente();
        EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("Debe introducir un nombre para el paquete.")});
        EXPECT_EQ(f.Panel(), 0);
    }
    FrmAsistenteExportarLibro f(a, 7);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Exportar libro"));
    EXPECT_EQ(f.Nombre()->text(), QStringLiteral("Física"));
    f.Siguiente();
    EXPECT_EQ(f.Panel(), 1);
    EXPECT_EQ(f.Paquete(), QDir(CarpetaDocumentosUsuario()).filePath(QStringLiteral("Física.pkg")));
    // The folder box takes what is typed; a folder that is not there keeps
    // the wizard on the page.
    const QString tecleada = QDir(tmp.path()).filePath(QStringLiteral("Tecleada"));
    f.CajaCarpeta()->clear();
    QTest::keyClicks(f.CajaCarpeta(), tecleada);
    EXPECT_EQ(f.Carpeta(), tecleada);
    // Forgets the earlier messages, so the list checked below holds only what this step raises.
    avisos->pedidas.clear();
    f.Siguiente();
    EXPECT_EQ(f.Panel(), 1);
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("La carpeta %1 no existe. Escriba o elija una carpeta de este "
                                                     "equipo.").arg(tecleada)});
    // Once the folder exists, the same step that was refused goes through, and the package path
    // follows the typed folder.
    QDir().mkpath(tecleada);
    f.Siguiente();
    EXPECT_EQ(f.Panel(), 2);
    EXPECT_EQ(f.Paquete(), QDir(tecleada).filePath(QStringLiteral("Física.pkg")));
    f.Anterior();
    EXPECT_EQ(f.Panel(), 1);
    // Typing goes in at the cursor, so the old path is selected first to be replaced.
    f.CajaCarpeta()->selectAll();
    QTest::keyClicks(f.CajaCarpeta(), raiz);
    f.Siguiente();
    EXPECT_EQ(f.Panel(), 2);
    f.Siguiente();
    // Panel 3 belongs to the manual option. With the automatic one the wizard jumps from 2 to 4,
    // and going back skips it too.
    EXPECT_EQ(f.Panel(), 4);
    EXPECT_TRUE(f.BotonFinalizar()->isEnabled());
    EXPECT_FALSE(f.BotonSiguiente()->isEnabled());
    f.Anterior();
    EXPECT_EQ(f.Panel(), 2);
    // By keyboard: the arrows move between the options, whose keys lead to
    // them, and Enter goes on with the one chosen.
    f.show();
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("optArchsAuto"));
    // The arrow moves both the focus and the check mark to the next option, so the Enter that
    // follows is sent to the manual one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(f.Manual()->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.Panel(), 3);
    f.Anterior();
    EXPECT_EQ(QApplication::focusWidget(), f.Manual()) << "back on the option chosen";
    EXPECT_TRUE(ConflictosTeclas(&f).isEmpty()) << ConflictosTeclas(&f).join(u'\n').toStdString();
    f.Siguiente();
    EXPECT_EQ(f.Panel(), 3);

    // "Red..." goes to the typed folder, letter case kept; a folder that is
    // not there is reported.
    const QString red = QDir(tmp.path()).filePath(QStringLiteral("Compartida"));
    QDir().mkpath(red);
    Contesta({{TipoPeticion::Entrada, [&](const Peticion&) { return QVariant(red); }}});
    f.Red();
    EXPECT_EQ(f.Carpeta(), red);
    avisos->pedidas.clear();
    // The typed folder does not exist, so the wizard must report it and keep the folder it had.
    Contesta({{TipoPeticion::Entrada, [&](const Peticion&) { return QVariant(red + QStringLiteral("/falta")); }}});
    f.Red();
    EXPECT_EQ(f.Carpeta(), red);
    EXPECT_EQ(Mensajes().size(), 1);
    // "Nueva carpeta..." makes one folder inside, and refuses a path.
    Contesta({{TipoPeticion::Entrada, [&](const Peticion&) { return QVariant(QStringLiteral("nueva")); }}});
    f.NuevaCarpeta();
    EXPECT_EQ(f.Carpeta(), red + QStringLiteral("/nueva"));
    EXPECT_TRUE(QDir(red + QStringLiteral("/nueva")).exists());
    // The wizard stands in "nueva", so "../fuera" would create a folder beside it, under red. Both
    // the current folder and the disk are checked.
    Contesta({{TipoPeticion::Entrada, [&](const Peticion&) { return QVariant(QStringLiteral("../fuera")); }}});
    f.NuevaCarpeta();
    EXPECT_EQ(f.Carpeta(), red + QStringLiteral("/nueva"));
    EXPECT_FALSE(QDir(red + QStringLiteral("/fuera")).exists());
}

// The package is proposed where the teacher keeps documents, as the other
// exports do: never in the books folder inside the program's data.
TEST_P(SelectoresLibrosPrueba, AsistenteProponeLaCarpetaDeDocumentos)
{
    const std::int32_t a = Libro(QStringLiteral("Física"));
    for (const CasoDocumentos& c : kCasosDocumentos) {
        // Names the settings of the current round in any failure, since all rounds share the same
        // checks.
        SCOPED_TRACE(c.ajustes);
        CasaDocumentosPrueba casa(c);
        ASSERT_TRUE(casa.Hecha());
        FrmAsistenteExportarLibro f(a, 7);
        // Asking for "." gives the documents folder with a trailing dot; cleanPath removes it to
        // match the path the wizard shows.
        EXPECT_EQ(f.Carpeta(), QDir::cleanPath(casa.EnDocumentos(QStringLiteral("."))));
        EXPECT_EQ(f.CajaCarpeta()->text(), f.Carpeta());
        f.Siguiente();
        ASSERT_EQ(f.Panel(), 1);
        f.Siguiente();
        EXPECT_EQ(f.Panel(), 2);
        EXPECT_EQ(f.Paquete(), casa.EnDocumentos(QStringLiteral("Física.pkg")));
    }
}

TEST_P(SelectoresLibrosPrueba, AsistenteListaDeArchivos)
{
    const std::int32_t a = Libro(QStringLiteral("Física"));
    const std::int32_t c1 = Capitulo(a, 1, QStringLiteral("Uno"));
    const std::int32_t c2 = Capitulo(a, 2, QStringLiteral("Dos"));
    const std::int32_t c3 = Capitulo(a, 3, QStringLiteral("Tres"));
    const std::int32_t c4 = Capitulo(a, 4, QStringLiteral("Cuatro"));
    // Page 2 is added before page 1, and page 1 is written with backslashes. The list must still
    // begin from page 1's folder, written as "fisica/cap1".
    Pagina(c1, 2, QStringLiteral("otro/p2.htm"));
    Pagina(c1, 1, QStringLiteral("fisica\\cap1\\p1.htm"));
    Pagina(c2, 1, QStringLiteral("http://example.org/p"));
    Pagina(c2, 2, QStringLiteral("fisica/cap2/p.htm"));
    // Stored by a package from elsewhere: leads outside the books folder.
    Pagina(c3, 1, QStringLiteral("..\\..\\..\\home\\alguien\\p.htm"));
    Pagina(c4, 1, QDir(tmp.path()).filePath(QStringLiteral("fuera/p.htm")));
    const QString a1 = Archivo(QStringLiteral("fisica/cap1/p1.htm"));
    const QString a2 = Archivo(QStringLiteral("fisica/cap1/img/f.png"));
    // A file in a hidden folder inside the book's folder; it is missing from the final list on
    // purpose.
    Archivo(QStringLiteral("fisica/cap1/.x/oculto.htm"));
    // Two names that differ only in case must stay two separate entries.
    const QString suelto = Archivo(QStringLiteral("suelto.htm"));
    const QString Suelto = Archivo(QStringLiteral("Suelto.htm"));
    const QString fuera = Archivo(QDir(tmp.path()).filePath(QStringLiteral("fuera/p.htm")));
    FrmAsistenteExportarLibro f(a, 7);
    f.Progreso = nullptr;
    // Only the folder of the first page is proposed; the other chapters' pages, among them the web
    // address and those outside the books folder, add no entry.
    EXPECT_EQ(f.Entradas(), QStringList{QStringLiteral("fisica/cap1") + kNbsp + QStringLiteral("(carpeta)")});
    // Five calls add three entries: a1 already lies in the listed folder and the second suelto
    // repeats the first. The file outside the books folder is listed by its full path.
    f.AñadeArchivo(a1);
    f.AñadeArchivo(suelto);
    f.AñadeArchivo(suelto);
    f.AñadeArchivo(Suelto);
    f.AñadeArchivo(fuera);
    EXPECT_EQ(f.Entradas(), (QStringList{QStringLiteral("fisica/cap1") + kNbsp + QStringLiteral("(carpeta)"),
                                         QStringLiteral("suelto.htm"), QStringLiteral("Suelto.htm"), fuera}));
    // A folder takes the place of what it holds.
    f.AñadeArchivo(Archivo(QStringLiteral("fisica/cap2/p.htm")));
    // The subfolder img adds nothing because its parent cap1 is listed. Adding fisica then removes
    // both cap1 and cap2/p.htm, which it holds, and goes to the end of the list.
    f.AñadeCarpeta(QDir(raiz).filePath(QStringLiteral("fisica/cap1/img")));
    f.AñadeCarpeta(QDir(raiz).filePath(QStringLiteral("fisica")));
    EXPECT_EQ(f.Entradas(), (QStringList{QStringLiteral("suelto.htm"), QStringLiteral("Suelto.htm"), fuera,
                                         QStringLiteral("fisica") + kNbsp + QStringLiteral("(carpeta)")}));
    f.Finalizar();
    EXPECT_FALSE(f.Cancelado());
    // Breadth first: the listed files, then each folder's files before
    // those of its sub-folders.
    EXPECT_EQ(f.Archivos(), (QStringList{suelto, Suelto, fuera, a1,
                                         QDir(raiz).filePath(QStringLiteral("fisica/cap2/p.htm")), a2}));
    EXPECT_EQ(f.Paquete(), QDir(CarpetaDocumentosUsuario()).filePath(QStringLiteral("Física.pkg")));
}

TEST_P(SelectoresLibrosPrueba, AsistenteCapituloConDireccionNoAñadeNada)
{
    const std::int32_t c = Capitulo(Libro(QStringLiteral("Física")), 1, QStringLiteral("Uno"));
    Pagina(c, 1, QStringLiteral("http://example.org/p"));
    // This page is a local file, but the chapter's first page is a web address, and that is enough
    // for the list to start empty.
    Pagina(c, 2, QStringLiteral("fisica/p.htm"));
    FrmAsistenteExportarLibro f(c, 8);
    EXPECT_TRUE(f.Entradas().isEmpty());
    // Removing an entry asks first.
    f.AñadeArchivo(Archivo(QStringLiteral("a.htm")));
    f.Lista()->setCurrentRow(0);
    EXPECT_TRUE(f.BotonEliminar()->isEnabled());
    // The answer is prepared beforehand because Eliminar asks its question and acts on the reply
    // within the same call.
    avisos->Responde(RespuestaMsg::Si);
    f.Eliminar();
    EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("¿Desea eliminar el archivo seleccionado de la lista de "
                                                     "elementos a exportar?")});
    EXPECT_TRUE(f.Entradas().isEmpty());
    EXPECT_FALSE(f.BotonEliminar()->isEnabled());
    // Cancelling through the seam gives the cancelled flag.
    Contesta({});
    EXPECT_TRUE(frmAsistenteExportarLibro::Mostrar(c, 8).cancelado);
}

// Runs each TEST_P above with both engines and names the runs through NombreMotor.
// UbicacionesLibros is a plain TEST that needs no database, so it runs once.
INSTANTIATE_TEST_SUITE_P(Motores, SelectoresLibrosPrueba, ::testing::Values(Motor::Archivo, Motor::Servidor),
                         NombreMotor);
