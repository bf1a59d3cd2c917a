/*
 * Runs the books window against each database engine given at the end, checking its lists, the
 * page on view, its messages and its menu entries. A test writes rows straight into the database,
 * opens the window through the main window and drives it by selections or by operation name. An
 * open window shows rows written behind its back only after AvisaCambiosBD or an operation of its
 * own that reads again. Contesta supplies the answers of the edit dialogs by request type,
 * avisos->Responde those of the message boxes, and avisos->pedidas gathers the messages shown, so
 * it is cleared before a step that counts or indexes them.
 */
#include "media/frmLibros.h"

#include "data/CambiosBD.h"
#include "media/DialogosLibros.h"
#include "media/PruebaLibros.h"
#include "media/VisorPaginaWeb.h"
#include "media/frmEditaPagina.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QMenu>

namespace {
// Adds to the shared fixture what only these tests need: opening the window, reading a combo box
// and asking for a menu entry's state.
class VentanaLibros : public PruebaLibros {
protected:
    // Opens by name through the main window, the way the program does. The check inside does not
    // stop the test, so a failed open returns null and each caller asserts the pointer before
    // using it.
    FrmLibros* Abre()
    {
        auto* f = qobject_cast<FrmLibros*>(principal->AbreVentana(QStringLiteral("frmLibros")));
        EXPECT_NE(f, nullptr);
        return f;
    }
    QStringList Combo(const QComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    // The menu is never popped up here. Emitting aboutToShow runs what is connected to its
    // opening, so the state read next is the one a user would find. The action names hold letters
    // such as ñ, hence the UTF-8 conversion.
    bool Habilitada(const char* accion)
    {
        emit principal->Menu(QStringLiteral("mnuAccLibros"))->aboutToShow();
        return principal->Accion(QString::fromUtf8(accion))->isEnabled();
    }
};
// An empty list holds this one entry and is disabled, so its count is 1 and not 0; the tests look
// at the text or at isEnabled instead of the count.
const QString kVacio = QStringLiteral("(No se encontraron elementos)");
}

TEST_P(VentanaLibros, ListasYPaginaMostrada)
{
    // Física is written first and yet expected second. A comparison by character code would also
    // put it first, since F is 0x46 and á is 0xE1, so the expected order proves that accents and
    // case do not decide the sorting.
    const std::int32_t fisica = Libro(QStringLiteral("Física"));
    Libro(QStringLiteral("álgebra"));
    // Chapter 2 is written before chapter 1, so the list can only come out right if it is ordered
    // by Num and not by insertion.
    const std::int32_t c2 = Capitulo(fisica, 2, QStringLiteral("Mecánica"));
    const std::int32_t c1 = Capitulo(fisica, 1, QStringLiteral("Vacío"));
    // The row keeps the relative path, while the value returned here is what the viewer must
    // report as its location.
    const QString p15 = Archivo(QStringLiteral("fisica/p15.htm"));
    Pagina(c2, 15, QStringLiteral("fisica/p15.htm"), QStringLiteral("notas"));
    Pagina(c2, 16, QStringLiteral("http://example.org/p16"));
    FrmLibros* f = Abre();
    ASSERT_TRUE(f);
    EXPECT_EQ(Combo(f->Libros()), (QStringList{QStringLiteral("álgebra"), QStringLiteral("Física")}));
    // álgebra has no chapters: placeholders, the view stays blank.
    EXPECT_EQ(Entradas(f->Capitulos()), QStringList{kVacio});
    EXPECT_FALSE(f->Capitulos()->isEnabled());
    EXPECT_FALSE(f->Paginas()->isEnabled());
    EXPECT_EQ(f->Pagina()->LocationURL(), QStringLiteral("about:blank"));

    // Changing the selection from code raises the same signals as a click, so the chapters, the
    // pages and the view must all follow from this one call.
    f->Libros()->setCurrentIndex(1);
    if (EsMySQL()) {
        // The expected text depends on the engine: bare titles in the MySQL run, number and title
        // in the other, so Num 2 gives "2. Mecánica.".
        EXPECT_EQ(Entradas(f->Capitulos()), (QStringList{QStringLiteral("Vacío"), QStringLiteral("Mecánica")}));
    } else {
        EXPECT_EQ(Entradas(f->Capitulos()),
                  (QStringList{QStringLiteral("1. Vacío."), QStringLiteral("2. Mecánica.")}));
    }
    // The first chapter has no pages: "about:blank".
    EXPECT_FALSE(f->Paginas()->isEnabled());
    EXPECT_EQ(f->Pagina()->LocationURL(), QStringLiteral("about:blank"));

    // Only the chapter is chosen here; its first page, 15, must be selected and shown without a
    // further click.
    f->Capitulos()->setCurrentRow(1);
    if (EsMySQL())
        EXPECT_EQ(Entradas(f->Paginas()), (QStringList{QStringLiteral("15"), QStringLiteral("16")}));
    else
        EXPECT_EQ(Entradas(f->Paginas()).first(), QStringLiteral("15 notas"));
    EXPECT_EQ(f->Pagina()->LocationURL(), p15);
    EXPECT_EQ(f->Pagina()->Muestra(), VisorPaginaWeb::Contenido::Local);
    f->Paginas()->setCurrentRow(1);
    EXPECT_EQ(f->Pagina()->LocationURL(), QStringLiteral("http://example.org/p16"));
    EXPECT_EQ(f->Pagina()->Muestra(), VisorPaginaWeb::Contenido::Internet);

    // Choosing the page already shown makes no second navigation.
    const int n = f->Pagina()->Navegaciones();
    // Page 16 is already on view, so asking for it by Index has to leave the navigation counter as
    // it was.
    f->MostrarPagina(IndicePorNombre(QStringLiteral("Paginas"), QStringLiteral("URL"), QStringLiteral("http://example.org/p16")));
    EXPECT_EQ(f->Pagina()->Navegaciones(), n);
    // Going to row 0 and back to row 1 changes the page twice, which is why the counter must end
    // at exactly n + 2.
    f->Paginas()->setCurrentRow(0);
    f->Paginas()->setCurrentRow(1);
    EXPECT_EQ(f->Pagina()->Navegaciones(), n + 2);

    // MostrarPagina selects book, chapter and page.
    f->Libros()->setCurrentIndex(0);
    // The start is the other book, which has no chapters, so the window has to work back from the
    // page's Index to its chapter and its book. Mecánica is row 1 because its Num is 2, and page
    // 15 is row 0 because it comes before 16.
    f->MostrarPagina(IndicePorNombre(QStringLiteral("Paginas"), QStringLiteral("URL"), QStringLiteral("fisica/p15.htm")));
    EXPECT_EQ(f->Libros()->currentText(), QStringLiteral("Física"));
    EXPECT_EQ(f->Capitulos()->currentRow(), 1);
    EXPECT_EQ(f->Paginas()->currentRow(), 0);
    EXPECT_EQ(f->Pagina()->LocationURL(), p15);
    (void)c1;
}

// What an import or a restore brings shows in the open window: the new
// book in the chooser, the new page of the chapter shown, and the page
// shown read again, with the same book, chapter and page still chosen.
TEST_P(VentanaLibros, LoQueTraeUnaImportacionSeVeConLaVentanaAbierta)
{
    const std::int32_t fisica = Libro(QStringLiteral("Física"));
    const std::int32_t mecanica = Capitulo(fisica, 1, QStringLiteral("Mecánica"));
    const QString p1 = Archivo(QStringLiteral("fisica/p1.htm"));
    Pagina(mecanica, 1, QStringLiteral("fisica/p1.htm"));
    FrmLibros* f = Abre();
    ASSERT_TRUE(f);
    ASSERT_EQ(Combo(f->Libros()), QStringList{QStringLiteral("Física")});
    ASSERT_EQ(f->Pagina()->LocationURL(), p1);
    // The location is p1 both before and after the import, so only this counter can tell a page
    // read again from one left alone.
    const int vistas = f->Pagina()->Navegaciones();

    // These rows go in without the window's knowledge: one new book with a chapter, and a second
    // page under the chapter on view. Nothing is expected of the window until the notice below.
    const std::int32_t historia = Libro(QStringLiteral("Historia"));
    Capitulo(historia, 1, QStringLiteral("Roma"));
    Archivo(QStringLiteral("fisica/p2.htm"));
    Pagina(mecanica, 2, QStringLiteral("fisica/p2.htm"));
    AvisaCambiosBD();

    EXPECT_EQ(Combo(f->Libros()), (QStringList{QStringLiteral("Física"), QStringLiteral("Historia")}));
    EXPECT_EQ(f->Libros()->currentText(), QStringLiteral("Física"));
    EXPECT_EQ(Entradas(f->Paginas()).size(), 2);
    // Still page 1: the new page must not take the selection from the one chosen before.
    EXPECT_EQ(f->Paginas()->currentRow(), 0);
    EXPECT_EQ(f->Pagina()->LocationURL(), p1);
    EXPECT_GT(f->Pagina()->Navegaciones(), vistas);

    // A database emptied by a restore leaves nothing chosen.
    Ej(QStringLiteral("delete from Paginas;"));
    // The tables are emptied from pages up to books, so that no row points to a missing parent in
    // between.
    Ej(QStringLiteral("delete from Capitulos;"));
    Ej(QStringLiteral("delete from Libros;"));
    AvisaCambiosBD();
    EXPECT_EQ(Combo(f->Libros()), QStringList{kVacio});
    EXPECT_FALSE(f->Paginas()->isEnabled());
    EXPECT_EQ(f->Pagina()->LocationURL(), QStringLiteral("about:blank"));
}

// The book, chapter or page chosen was removed by another program: editing
// it, or adding under it, says so before any dialog, writes nothing and
// shows the window as the database is now.
TEST_P(VentanaLibros, UnaFilaIdaSeDiceYLaVentanaSeLeeDeNuevo)
{
    // One entry for each verb that needs an existing row. For the two that add, the table is that
    // of the parent: a new chapter needs its book and a new page its chapter.
    const struct {
        const char* nombre;
        void (FrmLibros::*verbo)();
        const char* tabla;
        const char* dicho;
    } casos[] = {
        {"propiedades del libro", &FrmLibros::Propiedades, "Libros", "El libro ya no existe en la base de datos."},
        {"capítulo nuevo", &FrmLibros::AñadirCap, "Libros", "El libro ya no existe en la base de datos."},
        {"propiedades del capítulo", &FrmLibros::PropsCap, "Capitulos",
         "El capítulo ya no existe en la base de datos."},
        {"página nueva", &FrmLibros::AñadirPag, "Capitulos", "El capítulo ya no existe en la base de datos."},
        {"propiedades de la página", &FrmLibros::PropsPag, "Paginas", "La página ya no existe en la base de datos."},
    };
    // This book outlives all the cases, so the chooser is left with exactly one known entry when
    // Física disappears.
    const std::int32_t queda = Libro(QStringLiteral("Queda"));
    FrmLibros* f = Abre();
    ASSERT_TRUE(f);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const std::int32_t libro = Libro(QStringLiteral("Física"));
        const std::int32_t capitulo = Capitulo(libro, 1, QStringLiteral("Mecánica"));
        const std::int32_t pagina = Pagina(capitulo, 1, QStringLiteral("http://example.org/p1"));
        // The window has been open since before the loop, so it needs the notice to list this
        // round's rows; Física is then chosen by its text, as Queda is in the chooser too.
        AvisaCambiosBD();
        f->Libros()->setCurrentIndex(f->Libros()->findText(QStringLiteral("Física")));
        ASSERT_EQ(f->Paginas()->count(), 1);
        // Picks the Index of the row to remove. The names are wrapped in QLatin1String because
        // comparing two const char* with == would compare addresses, not text.
        const std::int32_t fila = QLatin1String(caso.tabla) == QLatin1String("Libros")      ? libro
                                  : QLatin1String(caso.tabla) == QLatin1String("Capitulos") ? capitulo
                                                                                            : pagina;
        // No notice follows this deletion on purpose: the window still lists the row, and the verb
        // itself has to find out that it is gone.
        Ej(QStringLiteral("delete from %1 where Index = %2;").arg(QLatin1String(caso.tabla)).arg(fila));
        // Messages of earlier rounds are dropped so that the size checked below counts this verb's
        // message alone.
        avisos->pedidas.clear();
        (f->*caso.verbo)();
        ASSERT_EQ(avisos->pedidas.size(), 1u);
        EXPECT_EQ(Mensajes(), QStringList{QString::fromUtf8(caso.dicho)});
        // What the reread window shows depends on the level removed: without the book only Queda
        // is left, without the chapter the chapter list is empty, and without the page just the
        // page list is.
        if (QLatin1String(caso.tabla) == QLatin1String("Libros")) {
            EXPECT_EQ(Combo(f->Libros()), QStringList{QStringLiteral("Queda")});
        } else if (QLatin1String(caso.tabla) == QLatin1String("Capitulos")) {
            EXPECT_FALSE(f->Capitulos()->isEnabled());
        } else {
            EXPECT_FALSE(f->Paginas()->isEnabled());
        }
        // Deleting a book or a chapter with plain SQL leaves the rows under it behind, so each
        // table is cleaned separately. Queda is spared by its Index, and the notice of the next
        // round brings the window up to date.
        Ej(QStringLiteral("delete from Paginas;"));
        Ej(QStringLiteral("delete from Capitulos;"));
        Ej(QStringLiteral("delete from Libros where Index <> %1;").arg(queda));
    }
}

TEST_P(VentanaLibros, BaseVaciaSoloAñadirActua)
{
    FrmLibros* f = Abre();
    ASSERT_TRUE(f);
    for (QWidget* w : {static_cast<QWidget*>(f->Libros()), static_cast<QWidget*>(f->Capitulos()),
                       static_cast<QWidget*>(f->Paginas())})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(f->Libros()->currentText(), kVacio);
    EXPECT_EQ(Entradas(f->Paginas()), QStringList{kVacio});
    EXPECT_EQ(f->Pagina()->Muestra(), VisorPaginaWeb::Contenido::Vacio);
    // Each of these entries needs a book, a chapter or a page to act on, and the database has
    // none.
    for (const char* a : {"cmdAccLibrosAñadirCap", "cmdAccLibrosPropsCap", "cmdAccLibrosQuitarPag",
                          "cmdAccLibrosExportarLibro", "cmdAccLibrosExportarCapitulo"})
        EXPECT_FALSE(Habilitada(a)) << a;
    // Called directly, the operations skip the disabled menu entries, so each verb has to cope
    // with nothing being chosen. None may show a message, as the empty list below confirms.
    for (const char* op : {"AñadirCap", "PropsCap", "QuitarCap", "AñadirPag", "PropsPag", "QuitarPag",
                           "ExportarCapitulo", "ExportarLibro"})
        f->Operacion(QString::fromUtf8(op), {});
    f->Borrar();
    f->Propiedades();
    EXPECT_TRUE(avisos->pedidas.empty());

    // Añadir makes a book through the dialog (answered here with a row).
    std::int32_t nuevo = 0;
    // The handler stands for the dialog: it writes the row and returns its Index, which is how the
    // window learns what to select. The Index is kept in nuevo for the checks that follow.
    Contesta({{TipoPeticion::EditaLibro, [&](const Peticion&) {
                   nuevo = Libro(QStringLiteral("Nuevo"));
                   return QVariant(nuevo);
               }}});
    f->Añadir();
    EXPECT_TRUE(f->Libros()->isEnabled());
    EXPECT_EQ(Combo(f->Libros()), QStringList{QStringLiteral("Nuevo")});
    // A book without chapters allows a new chapter but not yet a page, which needs a chapter to go
    // under.
    EXPECT_TRUE(Habilitada("cmdAccLibrosAñadirCap"));
    EXPECT_FALSE(Habilitada("cmdAccLibrosAñadirPag"));

    // A chapter and a page the same way; each new entry is selected.
    std::int32_t cap = 0;
    // Both answers are set up before either operation runs, one per request type. Each handler
    // also checks that the request carries the Index of the parent chosen in the window, and cap
    // is captured by reference because it gets its value only when the first handler runs.
    Contesta({{TipoPeticion::EditaCapitulo, [&](const Peticion& p) {
                   EXPECT_EQ(p.extra.value(QStringLiteral("libro")).toInt(), nuevo);
                   cap = Capitulo(nuevo, 3, QStringLiteral("Tres"));
                   return QVariant(cap);
               }},
              {TipoPeticion::EditaPagina, [&](const Peticion& p) {
                   EXPECT_EQ(p.extra.value(QStringLiteral("capitulo")).toInt(), cap);
                   return QVariant(Pagina(cap, 7, QStringLiteral("http://example.org/"), QStringLiteral("n")));
               }}});
    // Goes through the main window with the window's name and the operation's name, and so covers
    // Operacion as well as the verb itself.
    principal->InvocaOperacion(QStringLiteral("frmLibros"), QStringLiteral("AñadirCap"));
    EXPECT_EQ(Entradas(f->Capitulos()), QStringList{QStringLiteral("3. Tres.")});
    EXPECT_TRUE(Habilitada("cmdAccLibrosAñadirPag"));
    principal->InvocaOperacion(QStringLiteral("frmLibros"), QStringLiteral("AñadirPag"));
    // Listed at once as when the window is opened again: notes, page order.
    EXPECT_EQ(Entradas(f->Paginas()), QStringList{QStringLiteral("7 n")});
    EXPECT_EQ(f->Pagina()->LocationURL(), QStringLiteral("http://example.org/"));
    // Page 5 is added after page 7 but belongs before it. The new entry must therefore be found by
    // its Index, at row 0, and not assumed to be the last one.
    Contesta({{TipoPeticion::EditaPagina, [&](const Peticion&) {
                   return QVariant(Pagina(cap, 5, QStringLiteral("http://example.org/5"), QStringLiteral("cinco")));
               }}});
    principal->InvocaOperacion(QStringLiteral("frmLibros"), QStringLiteral("AñadirPag"));
    EXPECT_EQ(Entradas(f->Paginas()), (QStringList{QStringLiteral("5 cinco"), QStringLiteral("7 n")}));
    EXPECT_EQ(f->Paginas()->currentRow(), 0);
    EXPECT_EQ(f->Pagina()->LocationURL(), QStringLiteral("http://example.org/5"));

    EXPECT_TRUE(Habilitada("cmdAccLibrosQuitarPag"));
}

// In an empty database nothing of the window takes the keyboard; the first
// book brings it to the book chooser, so Shift+F10 opens the Actions menu.
TEST_P(VentanaLibros, TrasElPrimerLibroMayusF10AbreLasAcciones)
{
    // Keyboard focus exists only in an active window, so the main window has to be shown and
    // activated; without that, focusWidget would return null.
    principal->resize(900, 600);
    principal->show();
    QApplication::setActiveWindow(principal.get());
    FrmLibros* f = Abre();
    ASSERT_TRUE(f);
    // Lets the pending show and activation events run, so that the focus is settled before the
    // first book is added.
    QApplication::processEvents();
    Contesta({{TipoPeticion::EditaLibro, [&](const Peticion&) { return QVariant(Libro(QStringLiteral("Nuevo"))); }}});
    f->Añadir();
    QApplication::processEvents();
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    EXPECT_EQ(foco, f->Libros());
    QKeyEvent k(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    // The key goes to the widget that really has the focus, not to the window, so the test also
    // fails if the chooser does not pass it on. sendEvent returns after delivery, so an event on
    // the stack is enough.
    QApplication::sendEvent(foco, &k);
    QMenu* m = principal->UltimoMenuAcciones();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    // An open popup would keep taking the input, so it is closed before the test ends.
    m->close();
}

TEST_P(VentanaLibros, BorrarLibroCapituloYPagina)
{
    // The quotes in the title must reach the messages as they are, which is why the expected texts
    // below show doubled quotes at the end of the title.
    const std::int32_t a = Libro(QStringLiteral("Física \"moderna\""));
    const std::int32_t c1 = Capitulo(a, 1, QStringLiteral("Uno"));
    const std::int32_t c2 = Capitulo(a, 2, QStringLiteral("Dos"));
    const QString archivo = Archivo(QStringLiteral("f/p.htm"));
    // All three pages use the same file: two under Uno and one under Dos. Deleting their rows one
    // level at a time must still leave that file on disk.
    const std::int32_t p1 = Pagina(c1, 1, QStringLiteral("f/p.htm"));
    Pagina(c1, 2, QStringLiteral("f/p.htm"));
    Pagina(c2, 1, QStringLiteral("f/p.htm"));
    // Every question is made to point to the first page, the one deleted first; the end of the
    // test checks that these references are untouched.
    Ej(QStringLiteral("update Preguntas set Pag = %1;").arg(p1));
    FrmLibros* f = Abre();
    ASSERT_TRUE(f);

    // No keeps everything.
    avisos->Responde(RespuestaMsg::No);
    f->QuitarPag();
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].mensaje,
              QStringLiteral("¿Desea eliminar permanentemente la página 1 del capítulo \"Uno\" del libro \"Física "
                             "\"moderna\"\"?\r\n\r\nEsto no eliminará la página del disco."));
    EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Borrar página"));
    EXPECT_EQ(avisos->pedidas[0].estilo, 4 + 32 + 256);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from Paginas")), 3);

    avisos->Responde(RespuestaMsg::Si);
    // The list is not cleared before this second prompt, so only the effect is checked: three
    // pages become two, one of them still in chapter Uno.
    f->QuitarPag();
    EXPECT_EQ(Cuenta(QStringLiteral("select * from Paginas")), 2);
    EXPECT_EQ(f->Paginas()->count(), 1);

    avisos->pedidas.clear();
    avisos->Responde(RespuestaMsg::Si);
    // Deleting the chapter takes its last page with it, which brings the total from two pages to
    // one, the page of chapter Dos.
    f->QuitarCap();
    EXPECT_EQ(avisos->pedidas[0].mensaje,
              QStringLiteral("¿Desea eliminar permanentemente el capítulo \"Uno\" del libro \"Física \"moderna\"\"?"
                             "\r\n\r\nEsto no eliminará las páginas del disco."));
    EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Borrar capítulo"));
    EXPECT_EQ(Entradas(f->Capitulos()).size(), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from Paginas")), 1);

    avisos->pedidas.clear();
    avisos->Responde(RespuestaMsg::Si);
    // The book goes together with the chapter and the page still under it, so all three tables
    // must end up empty.
    f->Borrar();
    EXPECT_EQ(avisos->pedidas[0].mensaje,
              QStringLiteral("¿Desea eliminar permanentemente el libro \"Física \"moderna\"\"?\r\n\r\nEsto no "
                             "eliminará las páginas del disco."));
    EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Borrar libro"));
    for (const char* t : {"Libros", "Capitulos", "Paginas"})
        EXPECT_EQ(Cuenta(QStringLiteral("select * from %1").arg(QString::fromLatin1(t))), 0) << t;
    EXPECT_TRUE(QFile::exists(archivo));
    // Both counts are equal only if every question still has the deleted page's Index in Pag.
    EXPECT_EQ(Cuenta(QStringLiteral("select * from Preguntas where Pag = %1").arg(p1)),
              Cuenta(QStringLiteral("select * from Preguntas")));
    EXPECT_FALSE(f->Libros()->isEnabled());
    EXPECT_EQ(f->Libros()->currentText(), kVacio);
    EXPECT_FALSE(f->Capitulos()->isEnabled());
}

// The test sets no function in Exportacion, so both export entries must answer with a message
// naming the function, even though a book and a chapter are chosen. The second half covers editing
// at the three levels.
TEST_P(VentanaLibros, ExportarNoDisponibleYEdicion)
{
    const std::int32_t a = Libro(QStringLiteral("Física"));
    const std::int32_t c = Capitulo(a, 1, QStringLiteral("Uno"));
    const std::int32_t p = Pagina(c, 1, QStringLiteral("http://example.org/"));
    FrmLibros* f = Abre();
    ASSERT_TRUE(f);
    principal->InvocaOperacion(QStringLiteral("frmLibros"), QStringLiteral("ExportarLibro"));
    principal->InvocaOperacion(QStringLiteral("frmLibros"), QStringLiteral("ExportarCapitulo"));
    EXPECT_EQ(Mensajes(), (QStringList{
                              QStringLiteral("La función Exportar libro no está disponible en esta versión del programa."),
                              QStringLiteral("La función Exportar capítulo no está disponible en esta versión del "
                                             "programa.")}));
    // Edited entries are rebuilt from their rows.
    Contesta({{TipoPeticion::EditaCapitulo, [&](const Peticion&) {
                   // An edit handler changes the row and answers false, unlike those for new rows,
                   // which answer with an Index. The window has to fetch the new values from the
                   // database, as the answer does not carry them.
                   Ej(QStringLiteral("update Capitulos set Num = 4, Titulo = 'Cuatro' where Index = %1;").arg(c));
                   return QVariant(false);
               }},
              {TipoPeticion::EditaPagina, [&](const Peticion&) {
                   Ej(QStringLiteral("update Paginas set Notas = 'nota', URL = 'about:blank' where Index = %1;").arg(p));
                   return QVariant(false);
               }},
              {TipoPeticion::EditaLibro, [&](const Peticion&) {
                   Ej(QStringLiteral("update Libros set Titulo = 'Fisica II' where Index = %1;").arg(a));
                   return QVariant(false);
               }}});
    f->PropsCap();
    f->PropsPag();
    f->Propiedades();
    EXPECT_EQ(Entradas(f->Capitulos()), QStringList{QStringLiteral("4. Cuatro.")});
    EXPECT_EQ(Entradas(f->Paginas()), QStringList{QStringLiteral("1 nota")});
    // The edit also changed the address of the page on view, so the viewer must follow and not
    // just the list text.
    EXPECT_EQ(f->Pagina()->LocationURL(), QStringLiteral("about:blank"));
    EXPECT_EQ(f->Libros()->currentText(), QStringLiteral("Fisica II"));
}

TEST_P(VentanaLibros, HerramientasAbreLaVentana)
{
    // The entry in the tools menu must open the same window, under the same name, as the other
    // tests do.
    principal->Accion(QStringLiteral("cmdHerramsLibros"))->trigger();
    EXPECT_NE(qobject_cast<FrmLibros*>(principal->Ventana(QStringLiteral("frmLibros"))), nullptr);
    EXPECT_TRUE(Mensajes().isEmpty());
}

// Each test runs once per engine, with NombreMotor making the engine part of the test's name.
INSTANTIATE_TEST_SUITE_P(Motores, VentanaLibros, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
