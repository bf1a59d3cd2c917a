/*
 * Exercises the export window, its advanced options dialog and the export wizard against test
 * banks, with the answers to the prompts prepared in advance. A typical test inserts rows, opens
 * the window with Abre, picks a path or a type, selects items, calls Añadir and then Exportar.
 * Answers have to be queued in avisos, and the wizard replaced through FijaAsistente, before the
 * call that asks for them. Afterwards the tests look at the window, at the prompts collected in
 * avisos->pedidas and at the files written, and two of them import packages again. The whole suite
 * runs once for each of two database engines.
 */
#include "exchange/PruebaExportar.h"

#include "data/CambiosBD.h"

#include "exchange/ImportadorPaquetes.h"
#include "exchange/frmAsistenteExportar.h"
#include "exchange/LogicaAsistenteExportar.h"
#include "exchange/frmExportarAvanzado.h"
#include "questions/DialogosPreguntas.h"
#include "package/cPackage.h"
#include "platform/EstiloMsg.h"
#include "questions/PanelCategorias.h"
#include "runtime/cLista.h"
#include "testsupport/EntornoPrueba.h"
#include "ui/frmMuestraLista.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {
// Adds helpers that write rows straight into the bank with SQL. Their rows carry creator 77 and a
// Cod equal to their Index, but no row is added to Creadores, so a test that needs a known creator
// inserts it itself. The counters keep the keys distinct: images start at 501 and folders at 701.
class Exportar : public PruebaExportar {
protected:
    // Writes the row and not the picture. A test that exports the image also has to create the
    // file named in arch. The repeated %1 is filled by the first arg, which makes Index and Cod
    // equal.
    std::int32_t Imagen(std::int32_t categ, const QString& desc, const QString& arch)
    {
        const std::int32_t i = 500 + ++imagenes;
        Ej(QStringLiteral("insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (%1, 77, %1, %2, %3, %4);")
               .arg(i)
               .arg(categ)
               .arg(bd().Cita(desc))
               .arg(bd().Cita(arch)));
        return i;
    }
    // An empty list of tests gives a folder with no rows in TestCarpeta, enough for the tests that
    // only list folders.
    std::int32_t Carpeta(const QString& nombre, const std::vector<std::int32_t>& tests)
    {
        const std::int32_t c = 700 + ++carpetas;
        Ej(QStringLiteral("insert into Carpetas (Index, Creador, Cod, Nombre) values (%1, 77, %1, %2);")
               .arg(c)
               .arg(bd().Cita(nombre)));
        for (std::int32_t t : tests)
            Ej(QStringLiteral("insert into TestCarpeta (Carpeta, Test) values (%1, %2);").arg(c).arg(t));
        return c;
    }
    // A book with one chapter and one page; the page's Index.
    std::int32_t Libro(std::int32_t indice, const QString& titulo)
    {
        // The keys derive from the book's: book 9 gets chapter 90 and page 900. Books used in one
        // test need keys that keep these products apart.
        Ej(QStringLiteral("insert into Libros (Index, Creador, Cod, Titulo) values (%1, 77, %1, %2);")
               .arg(indice)
               .arg(bd().Cita(titulo)));
        Ej(QStringLiteral("insert into Capitulos (Index, Creador, Cod, Libro, Num, Titulo) values (%1, 77, %1, %2, 1, 'c');")
               .arg(indice * 10)
               .arg(indice));
        Ej(QStringLiteral("insert into Paginas (Index, Creador, Cod, Capitulo, Num, URL) values (%1, 77, %1, %2, 1, "
                          "'http://x/p.htm');")
               .arg(indice * 100)
               .arg(indice * 10));
        return indice * 100;
    }
    // The page is not checked to exist, which LibrosRecomendados uses to point a question at a
    // missing one.
    void EnPagina(std::int32_t pregunta, std::int32_t pagina)
    {
        Ej(QStringLiteral("update Preguntas set Pag = %1 where Index = %2;").arg(pagina).arg(pregunta));
    }
    // The wizard answered with a title and a folder, nothing else changed.
    static void Responde(FrmExportar& f, const QString& titulo, const QString& carpeta)
    {
        // The lambda stays in the window after Responde has returned, so it captures the title and
        // the folder by value.
        f.FijaAsistente([titulo, carpeta](FrmExportar&, const QString&) {
            RespuestasAsistente r;
            r.cancelado = false;
            r.titulo = titulo;
            r.carpeta = carpeta;
            return r;
        });
    }
    int imagenes = 0, carpetas = 0;
};

// A cell without an item reads as empty text, so a blank row still takes its place in the result.
QStringList Columna(const QTableWidget* t, int c)
{
    QStringList r;
    for (int f = 0; f < t->rowCount(); ++f)
        r << (t->item(f, c) ? t->item(f, c)->text() : QString());
    return r;
}
} // namespace

// The window opens on "Tests" with the pane on the tests' own category, so
// that the tree, the item list and the type list agree; on a bank without
// that category, on the root.
TEST_P(Exportar, AbreEnTestsConLaFilaEnBlanco)
{
    TestCon({Pregunta(Raiz())}, QStringLiteral("Examen"));
    FrmExportar& f = Abre();
    EXPECT_EQ(f.Tipos()->currentText(), QStringLiteral("Tests"));
    EXPECT_EQ(f.Tipos()->count(), 8);
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Tests/"));
    EXPECT_EQ(Entradas(f.Items()), QStringList{QStringLiteral("Examen")});
    // An empty export list still shows one blank row. The number of elements has to come from
    // ElemCount, not from the rows of the grid.
    EXPECT_EQ(f.Rejilla()->rowCount(), 1);
    EXPECT_EQ(Columna(f.Rejilla(), 0), QStringList{QString()});
    EXPECT_TRUE(f.PuedeAñadir());
    // The menu is asked for before the states of its actions are read, here and in
    // QuitarPreguntaYDejaLaLista.
    QMenu* m = f.ObtieneMenuAcciones(*principal);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(principal->Accion(QStringLiteral("cmdAccExportarAñadir"))->isEnabled());
    for (const char* a : {"cmdAccExportarQuitar", "cmdAccExportarQuitarTodo", "cmdAccExportarExportar"})
        EXPECT_FALSE(principal->Accion(QString::fromUtf8(a))->isEnabled()) << a;
    // No item was chosen by the test, yet the only one listed is expected to be added.
    f.Añadir();
    EXPECT_EQ(f.ElemCount(), 1);
    // A bank whose tests category is gone opens on the root.
    w.reset();
    // Renaming the category is enough to make "/Tests/" missing for the second window. The first
    // one has been let go by then, and f must not be used below this point.
    Ej(QStringLiteral("update Categs2 set Nombre = 'Exámenes' where Nombre = 'Tests';"));
    FrmExportar& g = Abre();
    EXPECT_EQ(g.Tipos()->currentText(), QStringLiteral("Tests"));
    EXPECT_EQ(g.Panel()->Path(), QStringLiteral("/"));
}

// One click on a category lists its elements, the pane staying where it
// is; the empty list of chosen elements shows no row chosen.
TEST_P(Exportar, UnClicListaLaCategoria)
{
    // The test is moved to a subcategory, so "/Tests/" itself has nothing to list until the
    // subcategory is clicked.
    const std::int32_t t = TestCon({Pregunta(Raiz())}, QStringLiteral("Examen"));
    Ej(QStringLiteral("update Tests set Categ = %1 where Index = %2;")
           .arg(BuscaOCreaCategoria(QStringLiteral("/Tests/Mates")))
           .arg(t));
    FrmExportar& f = Abre();
    EXPECT_TRUE(f.Rejilla()->selectedItems().isEmpty());
    EXPECT_EQ(f.Rejilla()->currentRow(), -1);
    f.Panel()->Path(QStringLiteral("/Tests/"));
    // Either form of "nothing here" is accepted: no entries, or a disabled list, which is also how
    // a search without results shows.
    EXPECT_TRUE(Entradas(f.Items()).isEmpty() || !f.Items()->isEnabled());
    // The row is found by its full text because its position depends on the rest of the tree.
    // indexOf gives -1 when it is missing, hence the check before using it.
    const auto fila = f.Panel()->Lista().Filas().indexOf(QStringLiteral("2,0,Mates"));
    ASSERT_GE(fila, 0) << f.Panel()->Lista().Filas().join(u' ').toStdString();
    f.Panel()->Lista().SeleccionaFila(std::int32_t(fila));
    // The signal is emitted by hand once the row is selected, in the order a mouse click would
    // produce.
    emit f.Panel()->Lista().Click();
    EXPECT_EQ(Entradas(f.Items()), QStringList{QStringLiteral("Examen")});
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Tests/"));
    EXPECT_TRUE(f.PuedeAñadir());
    f.Añadir();
    EXPECT_EQ(f.Rejilla()->currentRow(), 0);
    // One selected row counts as three items, one for each column: type, category and text.
    EXPECT_EQ(f.Rejilla()->selectedItems().size(), 3);
    // A click on another type's tree brings that type.
    f.Panel()->Path(QStringLiteral("/"));
    const auto preguntas = f.Panel()->Lista().Filas().indexOf(QStringLiteral("1,0,Preguntas"));
    ASSERT_GE(preguntas, 0) << f.Panel()->Lista().Filas().join(u' ').toStdString();
    f.Panel()->Lista().SeleccionaFila(std::int32_t(preguntas));
    emit f.Panel()->Lista().Click();
    EXPECT_EQ(f.Tipos()->currentText(), QStringLiteral("Preguntas"));
}

// Checks what the grid shows for elements of different types. The type codes seen in these tests
// are 0 for questions, 1 for images, 3 for tests, 5 for folders and 6 for answer keys.
TEST_P(Exportar, FilasPorTipoYCambioDeTipo)
{
    // A text of 120 characters goes past the limit of the list: 97 are kept and three dots bring
    // it to 100.
    const std::int32_t p = Pregunta(Raiz(), 4, 1, 1, QString(120, u'q'));
    (void)p;
    // Moves the question to the root category, so that listing "/" finds it.
    Ej(QStringLiteral("update Preguntas set Categ = %1;").arg(IndiceCategoria(QStringLiteral("/"))));
    Carpeta(QStringLiteral("Mi carpeta"), {});
    FrmExportar& f = Abre();
    f.EligeTipo(5);
    EXPECT_EQ(Entradas(f.Items()), QStringList{QStringLiteral("Mi carpeta")});
    f.Añadir();
    f.EligeTipo(0);
    f.Panel()->Path(QStringLiteral("/"));
    ASSERT_EQ(f.Items()->count(), 1);
    EXPECT_EQ(f.Items()->item(0)->text(), QString(97, u'q') + QStringLiteral("..."));
    Elige(f.Items(), {f.Items()->item(0)->text()});
    f.Añadir();
    EXPECT_EQ(Columna(f.Rejilla(), 0), (QStringList{QStringLiteral("Carpeta"), QStringLiteral("Pregunta")}));
    // A folder belongs to no category and shows "(Todas)"; the question shows its path. The
    // leading space is part of the expected text.
    EXPECT_EQ(Columna(f.Rejilla(), 1), (QStringList{QStringLiteral(" (Todas)"), QStringLiteral(" /")}));
    // Elements are numbered from 1, so 2 is the question added second, whose type code is 0.
    EXPECT_EQ(f.Tipo(2), 0);
    // Choosing the folders again never records a question key as a folder.
    f.EligeTipo(5);
    EXPECT_EQ(Entradas(f.Items()), QStringList{QStringLiteral("Mi carpeta")});
}

// An import or a restore replaced the rows: the items listed and the export
// list are read again; an element gone leaves the list, the others show
// their texts as they are now.
TEST_P(Exportar, TrasUnaRestauracionLaListaSeLeeDeNuevo)
{
    const std::int32_t sigue = Carpeta(QStringLiteral("Sigue"), {});
    Carpeta(QStringLiteral("Carpeta cancelada"), {});
    FrmExportar& f = Abre();
    f.EligeTipo(5);
    Elige(f.Items(), {QStringLiteral("Carpeta cancelada"), QStringLiteral("Sigue")});
    f.Añadir();
    ASSERT_EQ(f.ElemCount(), 2);
    // The bank is changed behind the window's back with plain SQL: one folder deleted, one renamed
    // and one added. The window is told of it by AvisaCambiosBD, and the checks come after that.
    Ej(QStringLiteral("delete from Carpetas where Nombre = 'Carpeta cancelada';"));
    Ej(QStringLiteral("update Carpetas set Nombre = 'Renombrada' where Index = %1;").arg(sigue));
    Carpeta(QStringLiteral("Carpeta traída"), {});
    AvisaCambiosBD();
    EXPECT_EQ(f.ElemCount(), 1);
    EXPECT_EQ(f.Elem(1), sigue);
    EXPECT_EQ(Columna(f.Rejilla(), 2), QStringList{QStringLiteral("Renombrada")});
    EXPECT_EQ(f.TipoSeleccionado(), 5);
    // "Renombrada" comes before "Carpeta traída", so these entries are not in alphabetical order;
    // sorting them by name would break this check.
    EXPECT_EQ(Entradas(f.Items()), (QStringList{QStringLiteral("Renombrada"), QStringLiteral("Carpeta traída")}));
    // The element that disappeared is dropped without a message or a question.
    EXPECT_TRUE(avisos->pedidas.empty());
}

// A question's formulas read plainly, as in the other lists, in the list
// of a category, in the results of a search and in the chosen rows.
TEST_P(Exportar, LasFormulasSeLeenLlanas)
{
    Pregunta(Raiz(), 4, 1, 1, QStringLiteral("Calcula {FO:@frc[1,2]} + {FO:@frc[1,4]}"));
    Ej(QStringLiteral("update Preguntas set Categ = %1;").arg(IndiceCategoria(QStringLiteral("/"))));
    FrmExportar& f = Abre();
    f.EligeTipo(0);
    f.Panel()->Path(QStringLiteral("/"));
    EXPECT_EQ(Entradas(f.Items()), QStringList{QStringLiteral("Calcula 1/2 + 1/4")});
    Elige(f.Items(), {QStringLiteral("Calcula 1/2 + 1/4")});
    f.Añadir();
    EXPECT_EQ(Columna(f.Rejilla(), 2), QStringList{QStringLiteral("Calcula 1/2 + 1/4")});
    // Answers the question search dialog and leaves other requests to the default reply. The
    // search looks in the question's text and not in its answers.
    avisos->responder = [](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::BuscarPreguntas)
            return QVariantMap{{QStringLiteral("texto"), QStringLiteral("Calcula")},
                               {QStringLiteral("enPregunta"), true}, {QStringLiteral("enRespuestas"), false}};
        return RespuestaPorDefecto(p);
    };
    f.Buscar();
    EXPECT_EQ(Entradas(f.Items()), QStringList{QStringLiteral("Calcula 1/2 + 1/4")});
}

// EligeTipo is not called here: moving the pane to a path under the images category must change
// the type to 1 by itself. The row is enough for listing, so no picture file is created.
TEST_P(Exportar, LaRutaDeUnTipoCambiaElTipo)
{
    const std::int32_t fotos = BuscaOCreaCategoria(QStringLiteral("/Imágenes/Fotos"));
    Imagen(fotos, QStringLiteral("Mapa"), QStringLiteral("mapa.jpg"));
    FrmExportar& f = Abre();
    f.Panel()->Path(QStringLiteral("/Imágenes/Fotos/"));
    EXPECT_EQ(f.TipoSeleccionado(), 1);
    EXPECT_EQ(Entradas(f.Items()), QStringList{QStringLiteral("Mapa")});
}

TEST_P(Exportar, BusquedaLiteralYResultados)
{
    TestCon({Pregunta(Raiz(), 4, 1, 1, QStringLiteral("50% de todo"))}, QStringLiteral("T"));
    Pregunta(Raiz(), 4, 1, 1, QStringLiteral("500 de todo"));
    FrmExportar& f = Abre();
    f.Panel()->Path(QStringLiteral("/Tests/"));
    f.EligeTipo(0);
    EXPECT_EQ(f.TipoSeleccionado(), 0);
    // Choosing a type by code also moves the pane, from "/Tests/" to the questions' own category.
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Preguntas/"));
    auto busca = [&](const QString& texto) {
        // The responder stays in avisos after this lambda returns, so the text is captured by
        // value.
        avisos->responder = [texto](const Peticion& p) -> QVariant {
            if (p.tipo == TipoPeticion::BuscarPreguntas)
                return QVariantMap{{QStringLiteral("texto"), texto}, {QStringLiteral("enPregunta"), true},
                                   {QStringLiteral("enRespuestas"), false}};
            return RespuestaPorDefecto(p);
        };
        f.Buscar();
    };
    busca(QStringLiteral("0%"));
    EXPECT_EQ(Entradas(f.Items()), QStringList{QStringLiteral("50% de todo")});
    // After a search the pane shows a title in place of a path, which is why the check after the
    // change of type looks for a leading slash.
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("Resultados de la búsqueda"));
    // The quotes have to reach the query as part of the text. If they closed the literal, the
    // condition after them would hold for every row and the list would fill up.
    busca(QStringLiteral("a' or '1'='1"));
    EXPECT_FALSE(f.Items()->isEnabled());
    // Another type refills the list from the category, never the results.
    f.EligeTipo(3);
    EXPECT_EQ(Entradas(f.Items()), QStringList{QStringLiteral("T")});
    EXPECT_TRUE(f.Panel()->Path().startsWith(u'/'));
    // The answer keys have no search: the shell says it is not supported.
    f.EligeTipo(6);
    EXPECT_THROW(f.Buscar(), ErrorEjecucion);
}

// Removes several rows at once, then the whole list. The answers are used in the order they are
// queued: No keeps the four elements, the first Si removes two of them and the last Si empties the
// list.
TEST_P(Exportar, QuitarPreguntaYDejaLaLista)
{
    for (int i = 0; i < 4; ++i)
        Test(QStringLiteral("T%1").arg(i));
    FrmExportar& f = Abre();
    f.Panel()->Path(QStringLiteral("/Tests/"));
    Elige(f.Items(), Entradas(f.Items()));
    f.Añadir();
    ASSERT_EQ(f.ElemCount(), 4);
    EXPECT_EQ(Columna(f.Rejilla(), 2), (QStringList{QStringLiteral("T0"), QStringLiteral("T1"), QStringLiteral("T2"),
                                                    QStringLiteral("T3")}));
    // The current row and the selection are set apart from each other: row 2 is current while rows
    // 1 and 2 are selected. Both must go, leaving T0 and T3, so removing one row must not shift
    // which other row is meant.
    f.Rejilla()->setCurrentCell(2, 0);
    f.Rejilla()->clearSelection();
    f.Rejilla()->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 2), true);
    avisos->Responde(RespuestaMsg::No);
    f.Quitar();
    EXPECT_EQ(f.ElemCount(), 4);
    avisos->Responde(RespuestaMsg::Si);
    f.Quitar();
    EXPECT_EQ(Columna(f.Rejilla(), 2), (QStringList{QStringLiteral("T0"), QStringLiteral("T3")}));
    EXPECT_EQ(f.ElemCount(), 2);
    avisos->Responde(RespuestaMsg::Si);
    f.QuitarTodo();
    EXPECT_EQ(f.ElemCount(), 0);
    EXPECT_EQ(f.Rejilla()->rowCount(), 1);
    // Asked for again now that the list is empty, so that the action states read below belong to
    // this moment.
    f.ObtieneMenuAcciones(*principal);
    for (const char* a : {"cmdAccExportarQuitar", "cmdAccExportarQuitarTodo", "cmdAccExportarExportar"})
        EXPECT_FALSE(principal->Accion(QString::fromUtf8(a))->isEnabled()) << a;
    QStringList preguntas;
    for (const Peticion& p : avisos->pedidas)
        preguntas << p.mensaje;
    EXPECT_TRUE(preguntas.contains(QStringLiteral("¿Desea borrar la lista de elementos a exportar?")));
}

// Takes a test, a folder, an image and a book through a package into a second bank, and checks
// there what arrived.
TEST_P(Exportar, DeLaVentanaAlPaqueteYDeVuelta)
{
    const std::int32_t p1 = Pregunta(Raiz(), 4, 1, 1, QStringLiteral("Capital de Francia"));
    const std::int32_t p2 = Pregunta(Raiz(), 4, 1, 1, QStringLiteral("Río más largo"));
    const std::int32_t t1 = TestCon({p1, p2}, QStringLiteral("Geografía"));
    Carpeta(QStringLiteral("Tercer trimestre"), {t1});
    const std::int32_t fotos = BuscaOCreaCategoria(QStringLiteral("/Imágenes/Fotos"));
    Imagen(fotos, QStringLiteral("Mapa"), QStringLiteral("mapa.jpg"));
    {
        // The picture holds the four bytes of "jpeg", which is the size expected of the imported
        // copy further down.
        QFile img(entorno.carpetaImagenes + QStringLiteral("/mapa.jpg"));
        ASSERT_TRUE(img.open(QIODevice::WriteOnly));
        img.write("jpeg");
    }
    // The book is not added in the window. It travels because the wizard's answer names it by its
    // key, 9.
    Libro(9, QStringLiteral("Atlas"));
    Ej(QStringLiteral("insert into Creadores (Index, Nombre) values (77, 'Centro');"));

    FrmExportar& f = Abre();
    // The three elements are gathered under three types, switched by path or by code. The export
    // list has to survive each change.
    f.Panel()->Path(QStringLiteral("/Tests/"));
    Elige(f.Items(), {QStringLiteral("Geografía")});
    f.Añadir();
    f.EligeTipo(5);
    Elige(f.Items(), {QStringLiteral("Tercer trimestre")});
    f.Añadir();
    f.Panel()->Path(QStringLiteral("/Imágenes/Fotos/"));
    Elige(f.Items(), {QStringLiteral("Mapa")});
    f.Añadir();
    ASSERT_EQ(f.ElemCount(), 3);

    const QString destino = tmp.Ruta(QStringLiteral("salida"));
    QDir().mkpath(destino);
    f.FijaAsistente([&](FrmExportar& v, const QString&) {
        // The wizard is asked while the list is still complete, so it can read the elements from
        // the window.
        EXPECT_EQ(v.ElemCount(), 3);
        RespuestasAsistente r;
        r.cancelado = false;
        r.titulo = QStringLiteral("Geo: 1/2");
        r.carpeta = destino;
        r.libros.AddItem(9);
        return r;
    });
    avisos->Responde(RespuestaMsg::No); // keep the list after the export
    f.Exportar();
    // Characters that can't stand in a file name become underscores and spaces stay: "Geo: 1/2"
    // turns into "Geo_ 1_2".
    const QString archivo = destino + QStringLiteral("/Geo_ 1_2.pkg");
    ASSERT_TRUE(QFileInfo::exists(archivo));
    EXPECT_EQ(f.ElemCount(), 3);
    ASSERT_FALSE(avisos->pedidas.empty());
    EXPECT_EQ(avisos->pedidas.back().mensaje, QStringLiteral("¿Desea borrar la lista de elementos a exportar?"));

    // Into a second database.
    BasePrueba otra(GetParam() == Motor::Servidor);
    QString motivo;
    const auto prepara = [] {
        ContextoDatos().hashContraseña = [](QString& c) { return HashContraseña(c); };
        bool actualizar = true;
        CompruebaVersionBD(actualizar);
    };
    ASSERT_TRUE(otra.AbrePreparada(&motivo, QStringLiteral("real"), prepara)) << motivo.toStdString();
    // From here on the helpers that take no database, such as CuentaRegistros, read the second
    // bank. This holds until the pointer is put back at the end.
    ContextoDatos().bd = &otra.bd;
    EntornoPaquete e2 = entorno;
    // The import gets folders of its own, so a mapa.jpg found there was written by the import and
    // is not the original.
    e2.carpetaImagenes = tmp.Ruta(QStringLiteral("imgB"));
    e2.carpetaLibros = tmp.Ruta(QStringLiteral("libB"));
    QDir().mkpath(e2.carpetaImagenes);
    QDir().mkpath(e2.carpetaLibros);
    {
        cPackage pk(e2);
        pk.Abrir(archivo);
        EXPECT_EQ(pk.ObtieneTipo(), TipoPaq::General);
        // The version counts in tenths, so 24 is 2.4, the last entry of the version list. The
        // wizard's answer left the version as it was.
        EXPECT_EQ(pk.ObtieneVersion().decimas, 24);
        pk.PreguntaReemplazo = false;
        pk.Reemplazar = true;
        pk.Importar();
        QStringList errores;
        for (int i = 0; i < pk.Errores.ListCount(); ++i)
            errores << pk.Errores.List(i);
        EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
        pk.Cerrar();
    }
    // The imported test is looked up by creator 77 and its original code, without relying on it
    // having the same Index in the second bank.
    EXPECT_NE(IndicePorCodigo(QStringLiteral("Tests"), 77, t1), 0);
    EXPECT_EQ(CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), IndicePorCodigo(QStringLiteral("Tests"), 77, t1)),
              QStringLiteral("Geografía"));
    // Just the test was chosen in the window; its two questions came along as dependencies.
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Preguntas;")), 2);
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Imagenes where Desc = 'Mapa';")), 1);
    EXPECT_EQ(QFile(e2.carpetaImagenes + QStringLiteral("/mapa.jpg")).size(), 4);
    // Folders and books travel once their steps are in the package.
    if (PasoDisponible(QStringLiteral("ImportarCarpetas")))
        EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Carpetas where Nombre = 'Tercer trimestre';")), 1);
    if (PasoDisponible(QStringLiteral("ImportarLibros"))) {
        EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Libros where Titulo = 'Atlas';")), 1);
        EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Paginas;")), 1);
    }
    // The second bank is destroyed when the test ends, so the shared pointer goes back to the
    // fixture's bank first.
    ContextoDatos().bd = &bd();
}

// Declining to replace an existing package must leave its bytes alone, keep the export list and
// give the main window back enabled.
TEST_P(Exportar, NegarseASobreescribirNoEscribeNada)
{
    Test(QStringLiteral("T"));
    FrmExportar& f = Abre();
    f.Panel()->Path(QStringLiteral("/Tests/"));
    f.Añadir();
    const QString destino = tmp.Ruta(QStringLiteral("salida"));
    QDir().mkpath(destino);
    QFile viejo(destino + QStringLiteral("/P.pkg"));
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("antiguo");
    viejo.close();
    Responde(f, QStringLiteral("P"), destino);
    // This No answers the question about replacing P.pkg. The export stops there, so no answer is
    // queued for clearing the list.
    avisos->Responde(RespuestaMsg::No);
    f.Exportar();
    EXPECT_EQ(tmp.Lee(QStringLiteral("salida/P.pkg")), QByteArray("antiguo"));
    EXPECT_EQ(f.ElemCount(), 1);
    EXPECT_TRUE(principal->isEnabled());
}

TEST_P(Exportar, SinCarpetaDocumentosElPaqueteVaALaDelEscritorioYSeDiceDonde)
{
    Ej(QStringLiteral("insert into Creadores (Index, Nombre) values (77, 'Centro');"));
    // This value lives in the shared data context, so it is put back to 0 after the export to keep
    // it out of later tests.
    ContextoDatos().creadorPropio = 77;
    Test(QStringLiteral("T"));
    // A Spanish desktop: no ~/Documents, the documents in ~/Documentos.
    const QString casa = tmp.Ruta(QStringLiteral("casa"));
    QDir().mkpath(casa + QStringLiteral("/Documentos"));
    QDir().mkpath(casa + QStringLiteral("/.config"));
    // On a Linux desktop this file names the user's documents folder, with $HOME standing for the
    // home directory.
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("casa/.config/user-dirs.dirs"),
                            "XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n"));
    // The test home has to stay in place while the window and the wizard look for the folder, so
    // the object is kept until the test ends.
    CasaPrueba enCasa(casa);
    // With no documents folder configured, the program has to work one out from the home
    // directory.
    entorno.carpetaDocumentos.clear();
    FrmExportar& f = Abre();
    f.Panel()->Path(QStringLiteral("/Tests/"));
    f.Añadir();
    QString mostrada;
    // The real wizard, walked to its end as a teacher would, keeping the
    // folder it offers.
    f.FijaAsistente([&](FrmExportar& v, const QString& carpeta) {
        // The wizard takes pairs of type and key. The elements run from 1 to ElemCount inclusive.
        std::vector<std::pair<std::int16_t, std::int32_t>> items;
        for (std::int32_t i = 1; i <= v.ElemCount(); ++i)
            items.emplace_back(v.Tipo(i), v.Elem(i));
        FrmAsistenteExportar a(std::move(items), carpeta);
        a.Titulo()->setText(QStringLiteral("Repaso"));
        // Walks forward until the last page. It also stops when the next button is disabled or
        // when a step leaves the page unchanged, so a page that refuses to advance can't loop
        // forever.
        while (a.PanelActual() != PanelExp::Fin && a.BotonSiguiente()->isEnabled()) {
            // The folder is read while its page is showing, to check what the teacher sees and not
            // just where the file ends up.
            if (a.PanelActual() == PanelExp::Carpeta)
                mostrada = a.Carpeta()->text();
            const int antes = a.PanelActual();
            a.Siguiente();
            if (a.PanelActual() == antes)
                break;
        }
        a.Finalizar();
        return a.Respuestas();
    });
    avisos->Responde(RespuestaMsg::No);
    f.Exportar();
    ContextoDatos().creadorPropio = 0;
    const QString esperado = casa + QStringLiteral("/Documentos/Repaso.pkg");
    EXPECT_EQ(mostrada, casa + QStringLiteral("/Documentos"));
    EXPECT_TRUE(QFileInfo(esperado).isFile());
    // An empty folder joined to the file name would give a path at the root of the disk, so that
    // place is checked too.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Repaso.pkg")));
    QStringList mensajes;
    for (const Peticion& p : avisos->pedidas)
        mensajes << p.mensaje;
    EXPECT_TRUE(mensajes.contains(QStringLiteral("El paquete se ha guardado en «%1».").arg(esperado)))
        << mensajes.join(u'\n').toStdString();
}

// An export with errors writes no package: the teacher is told of the
// errors, which send him to solve them and export again, and that nothing
// was saved; a package of that name from before stays as it was. A creator
// the bank has no row for is no error: the rows keep his number as the bank
// does, so the package is written and the teacher told whose data is not in.
TEST_P(Exportar, UnaExportacionConErroresNoDejaPaquete)
{
    const std::int32_t p = Pregunta(Raiz(), 4, 1, 1, QStringLiteral("Capital de Francia"));
    // The missing row in Creadores is what the first export needs: it should produce a notice and
    // still write the package.
    TestCon({p}, QStringLiteral("Geografía")); // creator 77 has no row in Creadores
    FrmExportar& f = Abre();
    f.Panel()->Path(QStringLiteral("/Tests/"));
    const QString destino = tmp.Ruta(QStringLiteral("salida"));
    QDir().mkpath(destino);
    auto exporta = [&](const QString& titulo) {
        // Earlier prompts are dropped, so the messages returned belong to this export alone.
        avisos->pedidas.clear();
        Responde(f, titulo, destino);
        f.Exportar();
        QStringList mensajes;
        for (const Peticion& q : avisos->pedidas)
            mensajes << q.mensaje;
        return mensajes;
    };
    Elige(f.Items(), {QStringLiteral("Geografía")});
    f.Añadir();
    const QString escrito = destino + QStringLiteral("/Sin creador.pkg");
    // Two prompts are expected, in this order: the notice that the package was saved, then the
    // question about clearing the list.
    avisos->Responde(RespuestaMsg::Aceptar);
    avisos->Responde(RespuestaMsg::No); // the list is kept
    const QStringList mensajes = exporta(QStringLiteral("Sin creador"));
    ASSERT_EQ(mensajes.size(), 2) << mensajes.join(u'\n').toStdString();
    EXPECT_EQ(mensajes[0], QStringLiteral("El paquete se ha guardado en «%1».\r\n\r\nNo se encuentra el creador 77 "
                                          "durante la exportación de los creadores")
                               .arg(escrito));
    EXPECT_TRUE(QFileInfo(escrito).isFile());

    // A question the test lists gone from the bank is a real error.
    ASSERT_EQ(f.ElemCount(), 1);
    // The test still refers to this question, so the export finds a dependency with no row behind
    // it.
    Ej(QStringLiteral("delete from Preguntas where Index = %1;").arg(p));
    const QString archivo = destino + QStringLiteral("/Con errores.pkg");
    // Runs the failing export twice: first with no file of that name, then with one already there.
    // The second round brings one more question, about replacing it, so its Si has to be queued
    // before the No.
    for (const bool habia : {false, true}) {
        SCOPED_TRACE(habia);
        if (habia)
            ASSERT_TRUE(tmp.Escribe(QStringLiteral("salida/Con errores.pkg"), "anterior"));
        if (habia)
            avisos->Responde(RespuestaMsg::Si); // replace it
        avisos->Responde(RespuestaMsg::No); // no list of errors
        const QStringList mensajes = exporta(QStringLiteral("Con errores"));
        // Looks for the error message among all the prompts, because the question about replacing
        // the file may come with it.
        ASSERT_TRUE(std::any_of(mensajes.begin(), mensajes.end(), [](const QString& m) {
            return m.startsWith(QStringLiteral("Se han producido errores"))
                   && m.contains(QStringLiteral("No se ha guardado el paquete."));
        })) << mensajes.join(u'\n').toStdString();
        for (const QString& m : mensajes)
            EXPECT_FALSE(m.contains(QStringLiteral("El paquete se ha guardado"))) << m.toStdString();
        EXPECT_EQ(QFileInfo::exists(archivo), habia);
        if (habia)
            EXPECT_EQ(tmp.Lee(QStringLiteral("salida/Con errores.pkg")), QByteArray("anterior"));
        // The earlier "Sin creador.pkg" accounts for one file and the old "Con errores.pkg" for
        // the second. Hidden files are counted too, so a temporary file left behind would show.
        EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden).size(), habia ? 2 : 1);
        EXPECT_EQ(f.ElemCount(), 1);
    }
}

// The main window is disabled while the package is built; the teacher's
// keyboard place comes back with it.
TEST_P(Exportar, ElFocoVuelveDondeEstabaTrasExportar)
{
    Test(QStringLiteral("T"));
    // With the creator known, the notice about missing creator data stays out of this export.
    Ej(QStringLiteral("insert into Creadores (Index, Nombre) values (77, 'Centro');"));
    FrmExportar& f = Abre();
    principal->Area()->addSubWindow(&f); // as the program opens it
    principal->show();
    f.show();
    // Focus depends on an active window, so the main window is shown and activated before the
    // focus is set.
    QApplication::setActiveWindow(principal.get());
    f.Panel()->Path(QStringLiteral("/Tests/"));
    f.Añadir();
    f.Items()->setFocus();
    // Checks the starting point: without it, the comparison after the export would say nothing
    // about the focus coming back.
    ASSERT_EQ(principal->focusWidget(), f.Items());
    const QString destino = tmp.Ruta(QStringLiteral("salida"));
    QDir().mkpath(destino);
    Responde(f, QStringLiteral("Foco"), destino);
    avisos->Responde(RespuestaMsg::No);
    f.Exportar();
    ASSERT_TRUE(QFileInfo::exists(destino + QStringLiteral("/Foco.pkg")));
    EXPECT_TRUE(principal->isEnabled());
    EXPECT_EQ(principal->focusWidget(), f.Items());
}

// This home has neither a documents folder nor a settings file naming one, and the wizard gets an
// empty folder. It must then offer the home directory itself.
TEST_P(Exportar, SinCarpetaDeDocumentosNiAjustesElAsistenteOfreceLaCasa)
{
    const QString casa = tmp.Ruta(QStringLiteral("casa-nueva"));
    QDir().mkpath(casa);
    CasaPrueba enCasa(casa);
    FrmAsistenteExportar a({}, QString());
    EXPECT_EQ(a.Carpeta()->text(), casa);
}

// Recommended books come from the pages that questions point to, either directly or through the
// questions of a test. The result holds keys of books, not of pages.
TEST_P(Exportar, LibrosRecomendados)
{
    const std::int32_t pagB = Libro(3, QStringLiteral("B"));
    const std::int32_t comun = Pregunta(Raiz()), otra = Pregunta(Raiz()), sinPagina = Pregunta(Raiz());
    EnPagina(comun, pagB);
    EnPagina(otra, pagB);
    // A page that is gone recommends nothing and stops nothing.
    const std::int32_t perdida = Pregunta(Raiz());
    EnPagina(perdida, 99999);
    const std::int32_t t1 = TestCon({comun, sinPagina, perdida}), t2 = TestCon({comun});
    // Book 3 is reached three times: through comun in both tests and through otra directly. It
    // must still be listed once. The question without a page and the image add nothing.
    const auto libros = BuscaLibrosRecomendados({{3, t1}, {3, t2}, {0, otra}, {1, 5}});
    EXPECT_EQ(libros, std::vector<std::int32_t>{3});
    // Elements of other types lead to no question, so the result is empty and not an error.
    EXPECT_TRUE(BuscaLibrosRecomendados({{1, 5}, {12, 1}}).empty());
}

TEST_P(Exportar, BusquedaDeAlumnos)
{
    Ej(QStringLiteral("insert into Alumnos (Index, Nombre, NIF) values (1, 'Ana Pérez', '12345678Z');"));
    Ej(QStringLiteral("insert into Alumnos (Index, Nombre, NIF) values (2, 'Juana Ruiz', '87654321X');"));
    Ej(QStringLiteral("insert into Alumnos (Index, Nombre, NIF) values (3, 'Luis', '');"));
    // The names are sorted before comparing, so the checks don't depend on the order in which the
    // query returns its rows.
    auto nombres = [&](const QString& texto) {
        QStringList r;
        for (auto rs = bd().OpenRecordset(ConsultaBuscarAlumnos(texto)); !rs->Eof(); rs->MoveNext())
            r << VarToStr(rs->Fields(QStringLiteral("Nombre"))->Value());
        r.sort();
        return r;
    };
    // The number is found with or without its final letter, so a part of it is enough.
    EXPECT_EQ(nombres(QStringLiteral("12345678")), QStringList{QStringLiteral("Ana Pérez")});
    EXPECT_EQ(nombres(QStringLiteral("12345678Z")), QStringList{QStringLiteral("Ana Pérez")});
    // The text is matched anywhere in the name and without regard to case: "ana" finds both "Ana"
    // and "Juana".
    EXPECT_EQ(nombres(QStringLiteral("ana")), (QStringList{QStringLiteral("Ana Pérez"), QStringLiteral("Juana Ruiz")}));
    EXPECT_TRUE(nombres(QStringLiteral("a' or '1'='1")).isEmpty());
    // Uses the other kind of quote, followed by a whole statement. Nobody has such a name, so
    // nothing is found, and the count below shows that the three students are still there.
    EXPECT_TRUE(nombres(QStringLiteral("\"; delete from Alumnos;")).isEmpty());
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Alumnos;")), 3);
}

TEST_P(Exportar, OpcionesAvanzadas)
{
    // The keys and the names run in different orders on purpose: by name it is Alfa 12, Media 13,
    // Zeta 11. A list sorted by key would fail the checks below.
    Ej(QStringLiteral("insert into TiposTest (Index, Nombre) values (11, 'Zeta');"));
    Ej(QStringLiteral("insert into TiposTest (Index, Nombre) values (12, 'Alfa');"));
    Ej(QStringLiteral("insert into TiposTest (Index, Nombre) values (13, 'Media');"));
    cItemList tipos;
    tipos.AddItem(11);
    {
        FrmExportarAvanzado d(2.2f, 0, 0, tipos);
        EXPECT_EQ(d.Versiones()->currentText(), QStringLiteral("2.2"));
        for (int i = 0; i < 6; ++i)
            d.CasillaDependencia(i)->setChecked(true);
        for (int i = 0; i < 3; ++i)
            d.CasillaExclusion(i)->setChecked(true);
        // Six boxes give 1 + 2 + 4 + 8 + 16 + 32 = 63, and the three exclusions below give 1 + 2 +
        // 4 = 7.
        EXPECT_EQ(d.Dependencias(), 63);
        EXPECT_EQ(d.Exclusiones(), 7);
        EXPECT_FALSE(d.BotonEliminar()->isEnabled());
        // Added in any order, they come back by name; one listed twice is
        // only selected.
        for (int t : {13, 12, 12})
            avisos->respuestas.push_back(t);
        avisos->responder = [](const Peticion& p) -> QVariant { return RespuestaPorDefecto(p); };
        for (int i = 0; i < 3; ++i)
            d.AñadirTipo();
        EXPECT_EQ(d.TiposTest(), (std::vector<std::int32_t>{12, 13, 11}));
        // The third call returned 12 again, so it must end in this message and not in a fourth
        // entry.
        EXPECT_EQ(avisos->pedidas.back().mensaje, QStringLiteral("El tipo de test seleccionado ya está en la lista."));
        // Removing in the middle selects the next; removing the last selects nothing.
        d.Lista()->setCurrentRow(1);
        avisos->Responde(RespuestaMsg::Si);
        d.EliminarTipo();
        // Row 1 was Media (13). Zeta (11) moves up into it and is selected, which is why the
        // second removal needs no new selection.
        EXPECT_EQ(d.TiposTest(), (std::vector<std::int32_t>{12, 11}));
        EXPECT_EQ(d.Lista()->currentRow(), 1);
        avisos->Responde(RespuestaMsg::Si);
        d.EliminarTipo();
        EXPECT_TRUE(d.Lista()->selectedItems().isEmpty());
        EXPECT_FALSE(d.BotonEliminar()->isEnabled());
    }
    {
        // There is no 1.4 in the version list, so the default entry is chosen and the version
        // reads back as 0. The masks 5 and 2 must come back unchanged.
        FrmExportarAvanzado d(1.4f, 5, 2, tipos);
        EXPECT_EQ(d.Versiones()->currentIndex(), 0);
        EXPECT_EQ(d.Version(), 0.0f);
        EXPECT_EQ(d.Dependencias(), 5);
        EXPECT_EQ(d.Exclusiones(), 2);
        d.Versiones()->setCurrentText(QStringLiteral("1.3"));
        EXPECT_FLOAT_EQ(d.Version(), 1.3f);
    }
    // Cancel leaves all four values as they came in.
    float version = 2.1f;
    std::int32_t deps = 1, excl = 4;
    // Mostrar blocks until the dialog closes, so this is queued first and runs inside the dialog's
    // own event loop, where the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<FrmExportarAvanzado*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->CasillaDependencia(3)->setChecked(true);
        d->CasillaExclusion(0)->setChecked(true);
        d->Versiones()->setCurrentIndex(0);
        d->Lista()->clear();
        // Every value has been altered by now, so any of them written back on cancel would show in
        // the checks.
        d->reject();
    });
    FrmExportarAvanzado::Mostrar(nullptr, version, deps, excl, tipos);
    EXPECT_FLOAT_EQ(version, 2.1f);
    EXPECT_EQ(deps, 1);
    EXPECT_EQ(excl, 4);
    ASSERT_EQ(tipos.ListCount(), 1);
    // Accepting writes them back and refills the list in place.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<FrmExportarAvanzado*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->CasillaDependencia(3)->setChecked(true);
        d->Versiones()->setCurrentIndex(0);
        d->Lista()->clear();
        d->accept();
    });
    FrmExportarAvanzado::Mostrar(nullptr, version, deps, excl, tipos);
    EXPECT_EQ(version, 0.0f);
    // The mask came in as 1 and box 3 adds 8, which makes 9. The exclusions were not touched and
    // stay at 4.
    EXPECT_EQ(deps, 9);
    EXPECT_EQ(excl, 4);
    EXPECT_EQ(tipos.ListCount(), 0);
}

// A package whose database cannot be read as this program writes it, damaged
// in transit or made by a newer version, is blamed by name: the teacher's own
// database is not, and every error line reaches the list whole.
TEST_P(Exportar, UnPaqueteDañadoSeNombraYNoCulpaALaBaseDelProfesor)
{
    // A sound export to take apart: its creator is known.
    Ej(QStringLiteral("insert into Creadores (Index, Nombre) values (77, 'Centro');"));
    const std::int32_t p1 = Pregunta(Raiz(), 4, 1, 1, QStringLiteral("Capital de Francia"));
    const std::int32_t p2 = Pregunta(Raiz(), 4, 1, 1, QStringLiteral("Río más largo"));
    TestCon({p1, p2}, QStringLiteral("Geografía"));
    FrmExportar& f = Abre();
    f.Panel()->Path(QStringLiteral("/Tests/"));
    Elige(f.Items(), {QStringLiteral("Geografía")});
    f.Añadir();
    const QString salida = tmp.Ruta(QStringLiteral("salida"));
    QDir().mkpath(salida);
    Responde(f, QStringLiteral("Geo"), salida);
    avisos->Responde(RespuestaMsg::No);
    f.Exportar();
    const QString exportado = salida + QStringLiteral("/Geo.pkg");
    ASSERT_TRUE(QFileInfo::exists(exportado));
    // The export taken apart, as the package holds it.
    const QString partes = tmp.Ruta(QStringLiteral("partes"));
    {
        // The package is unpacked in a work folder of its own, apart from the one the other
        // packages here use.
        EntornoPaquete e = entorno;
        e.carpetaTrabajo = tmp.Ruta(QStringLiteral("trabajo-partes"));
        cPackage pk(e);
        pk.Abrir(exportado);
        pk.DescomprimirEx(QString(), QString());
        ASSERT_EQ(pk.Errores.ListCount(), 0);
        // The unpacked folder is moved away before the package is closed, so the parts stay
        // available to the three cases.
        ASSERT_TRUE(QDir().rename(pk.CarpetaTrabajo(), partes));
        pk.Cerrar();
    }
    const QString bdPartes = partes + QStringLiteral("/Exportar.mdb");
    QFile original(bdPartes);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The sound database is kept in memory. Each case starts from these bytes, so the damage of
    // one does not carry over to the next.
    const QByteArray bytes = original.readAll();
    original.close();
    // The size guarantees that the case overwriting from byte 4096 has something to damage, and
    // that the half copy is longer than 4096 bytes.
    ASSERT_GT(bytes.size(), 8192);

    // One way of spoiling the database: estropea rewrites the file at the given path, and dañado
    // tells whether the import should report it as unreadable.
    struct Caso {
        const char* nombre;
        bool dañado;
        std::function<void(const QString&)> estropea;
    } casos[] = {
        // A copy cut short, as a full disk or a broken transfer leaves it.
        {"cortado.pkg", true, [&](const QString& bd) {
             QFile f(bd);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(bytes.left(bytes.size() / 2));
         }},
        // Pages overwritten in the middle.
        {"roto.pkg", true, [&](const QString& bd) {
             QByteArray b = bytes;
             // The first 4096 bytes stay as they were, so the file still begins like a sound one;
             // after them one byte in seven is replaced.
             for (qsizetype i = 4096; i < b.size(); i += 7)
                 b[i] = char(0xA5);
             QFile f(bd);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(b);
         }},
        // A newer version's layout: a column the import reads has another
        // name.
        {"nuevo.pkg", false, [&](const QString& bd) {
             QFile f(bd);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(bytes);
             // The file must be closed, with its contents written out, before it is opened as a
             // database.
             f.close();
             cDatabase d;
             d.OpenMDB(bd);
             // The database stays readable; what the import misses is the column Preg. This case
             // therefore expects the general message but not the one about damage.
             d.Execute(QStringLiteral("alter table Preguntas rename column Preg to Enunciado;"));
             d.CloseEx();
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.estropea(bdPartes);
        const QString paquete = tmp.Ruta(QString::fromUtf8(c.nombre));
        {
            cPackage pk(entorno);
            // Here Abrir gets the folder with the unpacked parts, and Comprimir packs it again
            // with the spoiled database inside.
            pk.Abrir(partes);
            pk.Comprimir(paquete, 0);
            ASSERT_EQ(pk.Errores.ListCount(), 0);
            pk.Cerrar();
        }
        avisos->pedidas.clear();
        avisos->responder = [](const Peticion& p) -> QVariant {
            // The low three bits of the style hold the set of buttons. Masking with 7 ignores the
            // icon and other flags added to it, so yes/no questions are answered Si whatever else
            // their style carries.
            if (p.tipo == TipoPeticion::Mensaje && (p.estilo & 7) == EstiloMsg::SiNo)
                return RespuestaMsg::Si;
            return RespuestaPorDefecto(p);
        };
        InterfazImportar i;
        i.esAdmin = [] { return true; };
        i.entorno = [this] { return entorno; };
        ImportadorPaquetes imp(i);
        imp.RutaPaquete = paquete;
        imp.ImportarDescrito();
        // These point into avisos->pedidas, so they are valid as long as no further request is
        // added to it. If several requests match, the last one is kept.
        const Peticion* mensaje = nullptr;
        const Peticion* lista = nullptr;
        for (const Peticion& p : avisos->pedidas) {
            if (p.tipo == TipoPeticion::Mensaje && p.mensaje.startsWith(QStringLiteral("Se han producido errores")))
                mensaje = &p;
            if (p.tipo == TipoPeticion::MuestraLista)
                lista = &p;
        }
        ASSERT_NE(mensaje, nullptr);
        ASSERT_NE(lista, nullptr);
        EXPECT_TRUE(mensaje->mensaje.startsWith(QStringLiteral("Se han producido errores al importar «") + paquete
                                                + QStringLiteral("». Probablemente el paquete está dañado o lo creó "
                                                                 "una versión más reciente de Velmora")))
            << mensaje->mensaje.toStdString();
        ASSERT_FALSE(lista->opciones.isEmpty());
        // Just the damaged cases fix the first line of the list. With the renamed column the
        // database opens, and the error depends on what the import reads.
        if (c.dañado)
            EXPECT_EQ(lista->opciones.first(), QStringLiteral("Error 3049 (El paquete «") + paquete
                                                   + QStringLiteral("» está dañado: su base de datos no se puede "
                                                                    "leer.) durante la lectura del paquete"));
        // The main message and every line of the list go through the same checks, so wording meant
        // for the teacher's own database can't slip into either.
        for (const QString& t : QStringList{mensaje->mensaje} + lista->opciones) {
            EXPECT_FALSE(t.contains(QStringLiteral("Reparar Velmora Tutor"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("Vadadidi"))) << t.toStdString();
        }
    }
}

// Each test above runs twice, once per engine, and NombreMotor supplies the name of each run. A
// new engine has to be added here to be covered.
INSTANTIATE_TEST_SUITE_P(Motores, Exportar, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
