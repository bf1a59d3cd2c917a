/*
 * Checks the categories window and the functions behind it: phrases, row keys, renaming, deleting,
 * moving, copying, keys and reloading after the database changes. The fixture prepares a database
 * with one known category and a main window; a test adds its rows, opens the window with Abre,
 * selects a category with Ve and then acts through public methods or sent key presses. Results are
 * read from three places: the tree and list model, the prompts recorded in avisos, and the tables
 * themselves. Prompts are answered while the action runs, so an answer has to be queued before the
 * call that asks for it. The parameterised tests run once per database engine, while the plain
 * ones need no database.
 */
#include "questions/frmCategorias2.h"

#include "data/CambiosBD.h"
#include "questions/BancoPrueba.h"
#include "questions/DialogosCategorias.h"
#include "questions/OperacionesCategorias.h"
#include "questions/VisoresElementos.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QStandardItemModel>
#include <QTreeWidget>

using namespace Categorias;

namespace {
// Returns the first field of the first row, or 0 when the query gives no rows. The name says
// count, but any query with one number will do: the copy test uses it for max(Index).
std::int32_t Cuenta(cDatabase& bd, const QString& sql)
{
    auto rs = bd.OpenRecordset(sql);
    return rs->Eof() ? 0 : rs->Fields(0)->Value().toInt();
}

// Holds what the window tests share. The parameter is the database engine, supplied by the
// instantiation further down, so the SQL written in these tests has to be accepted by both
// engines.
class Ventana : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // code below would go on with a set-up that was abandoned.
        if (IsSkipped())
            return;
        // The options are global to the process; the value is set here and again in TearDown so
        // that the test that turns subcategories on does not change what the others list.
        Opciones().MuestraSubcategs = false;
        // Kept as an index and not as a path, so tests can still recognise the category after its
        // name has changed.
        tema1 = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1"));
        principal = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
    }
    // The order matters: the window holds a reference to the main window, so it goes first, and
    // both go before the base class undoes its own set-up. After a skipped SetUp the pointers are
    // null and reset does nothing.
    void TearDown() override
    {
        w.reset();
        principal.reset();
        Opciones().MuestraSubcategs = false;
        BancoPrueba::TearDown();
    }
    // Builds the window without showing it, so neither the tree nor the list gets real keyboard
    // focus. That is why tests that delete state the active control with ForzarControlActivo.
    FrmCategorias2& Abre()
    {
        w = std::make_unique<FrmCategorias2>(*principal);
        w->resize(800, 500);
        return *w;
    }
    // Selects a category and confirms that the window really landed there. The path is compared
    // exactly with the node's key, so it needs the closing slash, as in "/Preguntas/Tema 1/". A
    // failed ASSERT leaves this helper only; the calling test carries on.
    void Ve(const QString& ruta)
    {
        w->MuestraCategoria(ruta);
        ASSERT_NE(w->NodoActual(), nullptr);
        ASSERT_EQ(w->NodoActual()->data(0, Qt::UserRole).toString(), ruta);
    }
    // Lists the row keys in model order, so the position of a key in the result is also its row
    // number in the model. Several tests rely on this by passing indexOf to Fantasma or to index.
    QStringList Claves() const
    {
        QStringList r;
        for (int i = 0; i < w->Modelo()->rowCount(); ++i)
            r << w->Modelo()->item(i, 0)->data(Qt::UserRole).toString();
        return r;
    }
    // Answers Yes to every question, the default elsewhere.
    void RespondeSi()
    {
        // Masking with 15 keeps the low four bits of the style, so extra flags do not hide the
        // kind of question: 36 is 32 + 4, and 36 & 15 is 4. The handler stays in place for the
        // rest of the test.
        avisos->responder = [](const Peticion& p) -> QVariant {
            if (p.tipo == TipoPeticion::Mensaje && (p.estilo & 15) == 4)
                return RespuestaMsg::Si;
            return RespuestaPorDefecto(p);
        };
    }
    // An empty list gives an empty string, because back() on an empty container is undefined; a
    // test expecting a message then fails with a readable comparison.
    QString UltimoMensaje() const { return avisos->pedidas.empty() ? QString() : avisos->pedidas.back().mensaje; }

    // Declared before principal, which keeps its address: members are destroyed in reverse order,
    // so the registry outlives the main window.
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> principal;
    std::unique_ptr<FrmCategorias2> w;
    std::int32_t tema1 = 0;
};
}

TEST(OperacionesCategorias, FraseDeContenidos)
{
    struct Caso {
        int sub;
        // The order is questions, images, texts, tests, videos, the same order in which the phrase
        // names them.
        std::array<std::int32_t, 5> n;
        const char* frase;
    };
    // Zero counts are left out, a count of 1 takes the singular, and "y" goes before the last part
    // with commas between the earlier ones. So 0 subcategories with {0, 2, 0, 1, 4} gives "2
    // imágenes, 1 test y 4 vídeos". With nothing at all, a different sentence is used.
    const Caso casos[] = {
        {2, {5, 1, 0, 0, 0}, "Esta categoría contiene 2 subcategorías, 5 preguntas y 1 imagen"},
        {1, {1, 0, 0, 0, 0}, "Esta categoría contiene 1 subcategoría y 1 pregunta"},
        {0, {0, 0, 0, 0, 0}, "No hay elementos en esta categoría."},
        {0, {0, 0, 3, 0, 0}, "Esta categoría contiene 3 textos"},
        {0, {0, 2, 0, 1, 4}, "Esta categoría contiene 2 imágenes, 1 test y 4 vídeos"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FraseContenidos(c.sub, c.n), QString::fromUtf8(c.frase));
}

TEST(OperacionesCategorias, ModoDeSoltarSegunLasTeclas)
{
    struct Caso {
        Qt::KeyboardModifiers teclas;
        int modo;
    };
    // Control by itself copies and no modifier moves, while Shift or Alt cancels the drop even
    // together with Control. The keypad flag is ignored, so it still gives 1.
    const Caso casos[] = {{Qt::NoModifier, 1},
                          {Qt::ControlModifier, 2},
                          {Qt::ShiftModifier, 0},
                          {Qt::ControlModifier | Qt::ShiftModifier, 0},
                          {Qt::AltModifier, 0},
                          {Qt::ControlModifier | Qt::AltModifier, 0},
                          {Qt::KeypadModifier, 1}};
    for (const Caso& c : casos)
        EXPECT_EQ(FrmCategorias2::ModoSoltar(c.teclas), c.modo) << int(c.teclas);
}

TEST_P(Ventana, ClavesDeFilaYSuTipo)
{
    struct Caso {
        const char* clave;
        std::int16_t tipo;
        std::int32_t indice;
    };
    // The prefix decides the type and the rest gives the index. "Prgx" is therefore still a
    // question, type 0, but with index 0 because no number can be read. An unknown prefix gives
    // -2, and a category key without a usable path gives -1 with index 0.
    const Caso casos[] = {{"Prg12", 0, 12}, {"Img3", 1, 3},  {"Txt7", 2, 7},   {"Tst9", 3, 9},
                          {"Vid4", 10, 4},  {"Zzz1", -2, 0}, {"Prgx", 0, 0},   {"Cat#", -1, 0},
                          {"Cat##", -1, 0}};
    for (const Caso& c : casos) {
        // Starts from a value that no case expects, so the check on the index fails if the
        // function returns without writing it.
        std::int32_t i = -5;
        EXPECT_EQ(ObtieneTipoElemento(QString::fromUtf8(c.clave), i), c.tipo) << c.clave;
        EXPECT_EQ(i, c.indice) << c.clave;
    }
    std::int32_t i = 0;
    // A category key carries its path between "Cat#" and a final "#", not a number, so the index
    // comes from looking that path up. "Cat#/#" holds the path "/", which is the root.
    EXPECT_EQ(ObtieneTipoElemento(QStringLiteral("Cat#/Preguntas/Tema 1/#"), i), -1);
    EXPECT_EQ(i, tema1);
    EXPECT_EQ(ObtieneTipoElemento(QStringLiteral("Cat#/#"), i), -1);
    EXPECT_EQ(i, IndiceCategoria(QStringLiteral("/")));
    // The reverse direction: an index and a type give back the key. For a category the path has to
    // be rebuilt from the index, closing slash included.
    EXPECT_EQ(ClaveElemento(0, 12), QStringLiteral("Prg12"));
    EXPECT_EQ(ClaveElemento(-1, tema1), QStringLiteral("Cat#/Preguntas/Tema 1/#"));
}

TEST_P(Ventana, AbreEnLaPrimeraCategoriaYListaSuContenido)
{
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/Sub"));
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/Sub 2"));
    for (int i = 0; i < 5; ++i)
        Pregunta(tema1);
    Ej(QStringLiteral("insert into Imagenes (Creador, Cod, Arch, Categ) values (77, 1, 'a.jpg', %1);").arg(tema1));
    Abre();
    // With nothing selected yet, the window starts on the first child of the root and not on the
    // root itself.
    EXPECT_EQ(w->NodoActual(), w->Arbol()->topLevelItem(0)->child(0));
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    EXPECT_EQ(w->EtiquetaCategoria()->text(), QStringLiteral("Preguntas/Tema 1"));
    EXPECT_EQ(w->EtiquetaContenidos()->text(),
              QStringLiteral("Esta categoría contiene 2 subcategorías, 5 preguntas y 1 imagen"));
    const QStringList claves = Claves();
    // Subcategories are listed ahead of the items. With two of them in rows 0 and 1, row 2 is the
    // first question, which is what the check on the type column below counts on.
    EXPECT_EQ(claves.first(), QStringLiteral("Cat#/Preguntas/Tema 1/Sub/#"));
    EXPECT_TRUE(claves.contains(QStringLiteral("Prg1001")));
    EXPECT_EQ(w->Modelo()->item(2, 1)->text(), QStringLiteral("Pregunta"));

    Ve(QStringLiteral("/Preguntas/Tema 1/Sub/"));
    EXPECT_EQ(w->EtiquetaContenidos()->text(), QStringLiteral("No hay elementos en esta categoría."));
    // Backspace goes up; at the root it does nothing.
    w->Subir();
    EXPECT_EQ(w->NodoActual()->data(0, Qt::UserRole).toString(), QStringLiteral("/Preguntas/Tema 1/"));
    // Setting the current item directly goes through the tree's own selection change, the route a
    // click takes, and the heading must follow it as it does with MuestraCategoria.
    w->Arbol()->setCurrentItem(w->Arbol()->topLevelItem(0));
    EXPECT_EQ(w->EtiquetaCategoria()->text(), QStringLiteral("[Raíz]"));
    w->Subir();
    EXPECT_EQ(w->NodoActual(), w->Arbol()->topLevelItem(0));
}

// An import or a restore replaced the rows: the tree and the list are read
// again, on the category shown while it is there, else on the nearest one
// above it; a cut made before is forgotten.
TEST_P(Ventana, TrasUnaRestauracionLeeDeNuevoElArbolYLaLista)
{
    const std::int32_t sub = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/Sub"));
    const std::int32_t vieja = Pregunta(sub);
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    Ve(QStringLiteral("/Preguntas/Tema 1/Sub/"));
    w->SeleccionaClaves({QStringLiteral("Prg%1").arg(vieja)});
    w->Cortar();
    // Changes the tables behind the window's back: the cut question disappears and another takes
    // its place. The window can learn of it only through the notice sent below.
    Ej(QStringLiteral("delete from Preguntas where Index = %1;").arg(vieja));
    const std::int32_t traida = Pregunta(sub);
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 2"));
    // The notice acts before it returns, so the tree and the list can be checked straight away
    // without running an event loop.
    AvisaCambiosBD();
    EXPECT_EQ(w->NodoActual()->data(0, Qt::UserRole).toString(), QStringLiteral("/Preguntas/Tema 1/Sub/"));
    EXPECT_EQ(Claves(), QStringList{QStringLiteral("Prg%1").arg(traida)});
    EXPECT_NE(w->Nodo(QStringLiteral("/Preguntas/Tema 2/")), nullptr);
    EXPECT_EQ(w->Portapapeles().ListCount(), 0);

    // Now the category on display goes too. Its questions are deleted first so that none is left
    // pointing at a category that no longer exists.
    Ej(QStringLiteral("delete from Preguntas;"));
    Ej(QStringLiteral("delete from Categs2 where Index = %1;").arg(sub));
    AvisaCambiosBD();
    EXPECT_EQ(w->NodoActual()->data(0, Qt::UserRole).toString(), QStringLiteral("/Preguntas/Tema 1/"));
    EXPECT_EQ(w->Nodo(QStringLiteral("/Preguntas/Tema 1/Sub/")), nullptr);
    EXPECT_TRUE(Claves().isEmpty());
    // Neither reload may ask or report anything, even when the category shown has vanished.
    EXPECT_TRUE(avisos->pedidas.empty());
}

TEST_P(Ventana, ConSubcategoriasListaLoDeAbajoYDevuelveLaListaDeCierre)
{
    const std::int32_t hondo = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/A/B"));
    const std::int32_t p = Pregunta(hondo);
    Opciones().MuestraSubcategs = true;
    // Listing a whole subtree uses rows in this table while it works; the count taken before
    // opening must be the same at the end, or each refill would leave rows behind.
    const std::int32_t antes = Cuenta(bd(), QStringLiteral("select count(*) from ListaListasCategs;"));
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    // The question two levels down is listed, but subcategory rows stay limited to direct
    // children: A has a row and A/B has none.
    EXPECT_TRUE(Claves().contains(QStringLiteral("Prg%1").arg(p)));
    EXPECT_TRUE(Claves().contains(QStringLiteral("Cat#/Preguntas/Tema 1/A/#")));
    EXPECT_FALSE(Claves().contains(QStringLiteral("Cat#/Preguntas/Tema 1/A/B/#")));
    EXPECT_EQ(Cuenta(bd(), QStringLiteral("select count(*) from ListaListasCategs;")), antes);
}

TEST_P(Ventana, CortadasSiguenFantasmasTrasRellenarYCopiarLasDevuelve)
{
    const std::int32_t p1 = Pregunta(tema1), p2 = Pregunta(tema1);
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    w->SeleccionaClaves({QStringLiteral("Prg%1").arg(p1)});
    w->Cortar();
    // Refilling builds new rows, so the faded look of cut items has to be worked out again from
    // the clipboard. The row numbers are read after this for the same reason.
    w->RellenaLista(QStringLiteral("/Preguntas/Tema 1/"));
    const int f1 = int(Claves().indexOf(QStringLiteral("Prg%1").arg(p1)));
    const int f2 = int(Claves().indexOf(QStringLiteral("Prg%1").arg(p2)));
    EXPECT_TRUE(w->Fantasma(f1));
    EXPECT_FALSE(w->Fantasma(f2));
    w->SeleccionaClaves({QStringLiteral("Prg%1").arg(p2)});
    w->Copiar();
    // Copying replaces the earlier cut, so p1 is no longer waiting to be moved and must look
    // normal again.
    EXPECT_FALSE(w->Fantasma(f1));
    EXPECT_EQ(w->ModoPortapapeles(), 2);
}

TEST_P(Ventana, CambioDeNombreConSusComprobaciones)
{
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Otra"));
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    struct Caso {
        QString nombre;
        const char* mensaje;
    };
    // The limit is tested from both sides, 51 characters here and 50 after the loop. Names are
    // compared without regard to case: "otra" clashes with the sibling "Otra", and "TEMA 1" is
    // refused even though it matches the category being renamed.
    const Caso casos[] = {
        {QString(51, u'x'), "El nombre de una categoría no puede tener más de 50 caracteres de longitud."},
        {QString(), "La categoría debe tener un nombre."},
        {QStringLiteral("a/b"), "El nombre de una categoría no puede contener el carácter \"/\"."},
        {QStringLiteral("O'Neill"), "El nombre de una categoría no puede contener comillas."},
        {QStringLiteral("otra"), "Ya existe una categoría con el nombre especificado."},
        {QStringLiteral("TEMA 1"), "Ya existe una categoría con el nombre especificado."},
    };
    for (const Caso& c : casos) {
        // A refusal also ends the edit, so each case has to start a new one.
        w->CambiarNombre();
        EXPECT_TRUE(w->EditandoNombre());
        EXPECT_FALSE(w->TerminaEdicion(c.nombre)) << c.mensaje;
        EXPECT_EQ(UltimoMensaje(), QString::fromUtf8(c.mensaje));
        EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Cambiar nombre de categoría"));
        EXPECT_EQ(w->NodoActual()->text(0), QStringLiteral("Tema 1"));
        EXPECT_FALSE(w->EditandoNombre());
    }
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Preguntas/Tema 1")), 0);
    // Fifty characters are accepted.
    w->CambiarNombre();
    EXPECT_TRUE(w->TerminaEdicion(QString(50, u'y')));
    // Finding the same index under the new path shows that the rename changed the existing row;
    // what is filed by that index stays attached.
    EXPECT_EQ(IndiceCategoria(QStringLiteral("/Preguntas/") + QString(50, u'y')), tema1);
}

TEST_P(Ventana, TrasCambiarElNombreLasSubcategoriasCargadasSiguenValiendo)
{
    // Two levels below the renamed category are needed here. Nodes keep their full path as key, so
    // a rename has to rewrite the keys of the whole loaded subtree and not just its own.
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/Sub/Hoja"));
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    w->CambiarNombre();
    ASSERT_TRUE(w->TerminaEdicion(QStringLiteral("Tema 2")));
    EXPECT_EQ(w->EtiquetaCategoria()->text(), QStringLiteral("Preguntas/Tema 2"));
    Ve(QStringLiteral("/Preguntas/Tema 2/Sub/"));
    avisos->Responde(QStringLiteral("Nueva"));
    // Adding under Sub uses the key stored in its node. With a stale key the new category would be
    // looked for or made under "/Preguntas/Tema 1", which the checks below rule out.
    w->Añadir();
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Preguntas/Tema 2/Sub/Nueva")), 0);
    EXPECT_EQ(IndiceCategoria(QStringLiteral("/Preguntas/Tema 1")), 0);
    EXPECT_NE(w->Nodo(QStringLiteral("/Preguntas/Tema 2/Sub/Nueva/")), nullptr);
    // The root cannot be renamed.
    w->Arbol()->setCurrentItem(w->Arbol()->topLevelItem(0));
    w->CambiarNombre();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("No se puede cambiar el nombre de la categoría raiz."));
}

TEST_P(Ventana, BorrarCategoriaConElementosDebajoNoBorraNada)
{
    const std::int32_t hondo = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/A/B"));
    Pregunta(hondo);
    // With each confirmation answered Yes, the category can survive only because the deletion was
    // refused, not because the user declined.
    RespondeSi();
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    // Delete acts on the tree or on the list depending on which is active; here it must take the
    // selected node and not the selected rows.
    w->ForzarControlActivo(FrmCategorias2::Control::Arbol);
    w->Borrar();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Sólo se pueden borrar las categorías que no contengan elementos "
                                              "(preguntas, imágenes, vídeos, textos y tests)."));
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Preguntas/Tema 1/A/B")), 0);
    // An audio filed below counts too.
    Ej(QStringLiteral("delete * from Preguntas;"));
    Ej(QStringLiteral("insert into Audios (Categ, Arch) values (%1, 'x.wav');").arg(hondo));
    w->Borrar();
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Preguntas/Tema 1/A/B")), 0);
    // The root is refused.
    w->Arbol()->setCurrentItem(w->Arbol()->topLevelItem(0));
    w->Borrar();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("No se puede eliminar la categoría raiz."));
}

TEST_P(Ventana, BorrarVariosPreguntaUnaVezYVaciaElPortapapeles)
{
    const std::int32_t p1 = Pregunta(tema1), p2 = Pregunta(tema1);
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/Vacía"));
    RespondeSi();
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    w->SeleccionaClaves({QStringLiteral("Prg%1").arg(p1)});
    // The cut comes before the deletion so that the clipboard holds an item that is about to
    // disappear; keeping it would let a later paste act on a missing row.
    w->Cortar();
    w->SeleccionaClaves({QStringLiteral("Prg%1").arg(p1), QStringLiteral("Prg%1").arg(p2),
                         QStringLiteral("Cat#/Preguntas/Tema 1/Vacía/#")});
    w->ForzarControlActivo(FrmCategorias2::Control::Lista);
    w->Borrar();
    // This being the last message also shows that nothing was asked or reported after the single
    // question for all three items.
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("¿Realmente desea eliminar los 3 elementos seleccionados?"));
    EXPECT_EQ(w->Portapapeles().ListCount(), 0);
    EXPECT_EQ(Cuenta(bd(), QStringLiteral("select count(*) from Preguntas;")), 0);
    EXPECT_EQ(IndiceCategoria(QStringLiteral("/Preguntas/Tema 1/Vacía")), 0);
    EXPECT_EQ(w->Nodo(QStringLiteral("/Preguntas/Tema 1/Vacía/")), nullptr);
    EXPECT_TRUE(Claves().isEmpty());
}

TEST_P(Ventana, BorrarCadaClaseDejaSusEnlacesEnOrden)
{
    const std::int32_t p[5] = {Pregunta(tema1), Pregunta(tema1), Pregunta(tema1), Pregunta(tema1), Pregunta(tema1)};
    const std::int32_t t = TestCon({p[0], p[1], p[2], p[3], p[4]});
    // The image gets a fixed index so that the question updated next can point at it by number.
    Ej(QStringLiteral("insert into Imagenes (Index, Creador, Cod, Arch, Categ) values (50, 77, 1, 'a.jpg', %1);")
           .arg(tema1));
    Ej(QStringLiteral("update Preguntas set Img = 50 where Index = %1;").arg(p[0]));
    Ej(QStringLiteral("insert into TestCarpeta (Carpeta, Test) values (1, %1);").arg(t));
    Ej(QStringLiteral("insert into TestEspera (Alumno, Test) values (1, %1);").arg(t));
    RespondeSi();
    // The image: questions that showed it show none.
    BorraElementos({{50, Tipo::Imagen}});
    EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Img"), p[0]), 0);
    // The third question: the test keeps its order, numbered 1 to 4.
    BorraElementos({{p[2], Tipo::Pregunta}});
    // Removing the third of five questions leaves a gap at 3, so the old 4 and 5 become 3 and 4
    // while their relative order stays the same.
    EXPECT_EQ(Filas(t), (std::vector<FilaPregTest>{{1, p[0], 0}, {2, p[1], 0}, {3, p[3], 0}, {4, p[4], 0}}));
    // The test: gone from folders and waiting lists.
    BorraElementos({{t, Tipo::Test}});
    EXPECT_EQ(Cuenta(bd(), QStringLiteral("select count(*) from TestCarpeta;")), 0);
    EXPECT_EQ(Cuenta(bd(), QStringLiteral("select count(*) from TestEspera;")), 0);
    EXPECT_EQ(Cuenta(bd(), QStringLiteral("select count(*) from PregTest;")), 0);
    // A row that is gone is reported and nothing of the list is deleted.
    EXPECT_THROW(BorraElementos({{p[0], Tipo::Pregunta}, {99999, Tipo::Pregunta}}), ErrorEjecucion);
    EXPECT_NE(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Index"), p[0]), 0);
}

TEST_P(Ventana, UnTestYaUsadoPorUnAlumnoNoSeBorra)
{
    const std::int32_t p = Pregunta(tema1);
    const std::int32_t t = TestCon({p});
    // The window lists a test by its category, so the test needs one before it can be selected in
    // the list.
    Ej(QStringLiteral("update Tests set Categ = %1 where Index = %2;").arg(tema1).arg(t));
    Ej(QStringLiteral("insert into TestAlum (Alumno, Test) values (1, %1);").arg(t));
    RespondeSi();
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    // A question that is part of the test is selected along with it. The used test blocks the
    // whole deletion, so both rows must still be there afterwards.
    w->SeleccionaClaves({QStringLiteral("Prg%1").arg(p), QStringLiteral("Tst%1").arg(t)});
    w->ForzarControlActivo(FrmCategorias2::Control::Lista);
    w->Borrar();
    EXPECT_TRUE(UltimoMensaje().startsWith(QStringLiteral("El test seleccionado no se puede eliminar")));
    EXPECT_EQ(Cuenta(bd(), QStringLiteral("select count(*) from Preguntas;")), 1);
    EXPECT_EQ(Cuenta(bd(), QStringLiteral("select count(*) from Tests;")), 1);
}

TEST_P(Ventana, PegarRechazosYMovimientos)
{
    const std::int32_t otra = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Otra"));
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    w->Pegar();
    EXPECT_EQ(UltimoMensaje(),
              QStringLiteral("El portapapeles está vacío. Debe cortar los elementos que desea mover antes de pegarlos."));

    const std::int32_t a = BuscaOCreaCategoria(QStringLiteral("/Preguntas/A"));
    const std::int32_t b = BuscaOCreaCategoria(QStringLiteral("/Preguntas/A/B"));
    const std::int32_t c = BuscaOCreaCategoria(QStringLiteral("/Preguntas/A/B/C"));
    const std::int32_t q = Pregunta(tema1);
    // A list of the test's own, apart from the window's clipboard, as a drop would pass it.
    cItemList l;
    l.AddItem(q, -1, Tipo::Pregunta);
    w->PegarElementos(l, 1, QStringLiteral("/"));
    EXPECT_EQ(UltimoMensaje(),
              QStringLiteral("No se pueden mover elementos aquí. Por favor, mueva los elementos a una categoría."));
    // A refused paste leaves the list untouched, so the user can try again on another category.
    EXPECT_EQ(l.ListCount(), 1);

    avisos->pedidas.clear();
    l.Clear();
    l.AddItem(a, -1, Tipo::Categoria);
    w->PegarElementos(l, 1, QStringLiteral("/Preguntas/A/"));
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("No se puede mover una categoría dentro de sí misma."));
    // Into its own subcategory: said once for the whole paste; the question still moves.
    avisos->pedidas.clear();
    l.Clear();
    l.AddItem(a, -1, Tipo::Categoria);
    l.AddItem(b, -1, Tipo::Categoria);
    l.AddItem(q, -1, Tipo::Pregunta);
    // C lies below both A and B, so both categories are refused, yet the explanation appears once.
    // The refusal skips those two entries only: the question moves and the list ends up empty.
    w->PegarElementos(l, 1, QStringLiteral("/Preguntas/A/B/C/"));
    int veces = 0;
    for (const Peticion& p : avisos->pedidas)
        veces += p.mensaje == QStringLiteral("No se puede mover una categoría dentro de una subcategoría suya.");
    EXPECT_EQ(veces, 1);
    EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Categ"), q), c);
    EXPECT_EQ(l.ListCount(), 0);
    // A category moves with its subtree, and the tree follows.
    l.AddItem(b, -1, Tipo::Categoria);
    w->PegarElementos(l, 1, QStringLiteral("/Preguntas/Otra/"));
    EXPECT_EQ(CampoLong(QStringLiteral("Categs2"), QStringLiteral("Madre"), b), otra);
    // C is found under its new path with its old index: moving B changes B's mother, and what
    // hangs from B comes along without being recreated.
    EXPECT_EQ(IndiceCategoria(QStringLiteral("/Preguntas/Otra/B/C")), c);
    EXPECT_NE(w->Nodo(QStringLiteral("/Preguntas/Otra/B/")), nullptr);
    EXPECT_EQ(w->Nodo(QStringLiteral("/Preguntas/A/B/")), nullptr);
}

TEST_P(Ventana, CopiarDuplicaPreguntasYTestsPeroNoCategorias)
{
    const std::int32_t q1 = Pregunta(tema1), q2 = Pregunta(tema1);
    const std::int32_t t = TestCon({q1, q2});
    Ej(QStringLiteral("update PregTest set Resp = 2 where Preg = %1;").arg(q2));
    const std::int32_t sub = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/Sub"));
    const std::int32_t destino = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Destino"));
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    // Taken before the paste so that the copies can be told apart: each must get a code of creator
    // 77 above this one instead of repeating the code of the question it came from.
    const std::int32_t codAntes = UltimoCodigo(QStringLiteral("Preguntas"), 77);
    cItemList l;
    l.AddItem(sub, -1, Tipo::Categoria);
    l.AddItem(q1, -1, Tipo::Pregunta);
    l.AddItem(q2, -1, Tipo::Pregunta);
    l.AddItem(t, -1, Tipo::Test);
    w->PegarElementos(l, 2, QStringLiteral("/Preguntas/Destino/"));
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("No se pueden duplicar categorías."));
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Copiar elementos"));
    EXPECT_EQ(Cuenta(bd(), QStringLiteral("select count(*) from Preguntas where Categ = %1;").arg(destino)), 2);
    EXPECT_EQ(Cuenta(bd(), QStringLiteral("select count(*) from Preguntas where Creador = 77 and Cod > %1;")
                               .arg(codAntes)),
              2);
    EXPECT_EQ(CampoLong(QStringLiteral("Categs2"), QStringLiteral("Madre"), sub), tema1);
    // The highest test index in the target category is the copy, as no other test was filed there;
    // 0 means that nothing was copied.
    const std::int32_t copia =
        Cuenta(bd(), QStringLiteral("select max(Index) from Tests where Categ = %1;").arg(destino));
    ASSERT_NE(copia, 0);
    EXPECT_NE(copia, t);
    // The rows include the question indexes, so equality means that the copied test still points
    // at q1 and q2, not at the duplicates pasted in the same operation.
    EXPECT_EQ(Filas(copia), Filas(t));
}

TEST_P(Ventana, ElComandoCategoriasAbreLaVentana)
{
    // The global registry may already hold this window from earlier in the process. Removing it
    // first ensures that the registration under test is the one that opens it.
    RegistroVentanas::Global().Quita(QStringLiteral("frmCategorías2"));
    RegistraVentanasCategorias();
    FrmMain f(OpcionesPrincipal{});
    // Rights come before the menu update, since the update is what applies them to the entries,
    // and both come before the command is run.
    f.PonDerechos(DerechosUsuario::Todos());
    f.ActualizaMenu();
    f.resize(900, 600);
    f.show();
    f.Comando(QStringLiteral("Categorías"), QString());
    auto* v = dynamic_cast<FrmCategorias2*>(f.Ventana(QStringLiteral("frmCategorías2")));
    ASSERT_NE(v, nullptr);
    // The Actions menu's entries reach it.
    f.Accion(QStringLiteral("cmdAccCategsVer3"))->trigger();
    EXPECT_EQ(v->Vista(), 3);
    // Asking for the menu also refreshes its entries: nothing was selected here, so copying is
    // disabled, and the view chosen above carries the check mark.
    QMenu* m = v->ObtieneMenuAcciones(f);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(f.Accion(QStringLiteral("cmdAccCategsCopiar"))->isEnabled());
    EXPECT_TRUE(f.Accion(QStringLiteral("cmdAccCategsVer3"))->isChecked());
    f.Area()->closeAllSubWindows();
}

// Registers each window test once per engine, with NombreMotor naming the runs. GoogleTest expands
// this at start-up, so the TEST_P cases written below it are included too.
INSTANTIATE_TEST_SUITE_P(Motores, Ventana, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

namespace {
// Delivers a key press straight to the widget, passing through its event filters, without needing
// focus or a visible window. sendEvent returns after the event is handled and does not take
// ownership, so a local event is enough.
void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent abajo(QEvent::KeyPress, tecla, m);
    QApplication::sendEvent(w, &abajo);
}
}

TEST_P(Ventana, TeclasDelArbolYDeLaLista)
{
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/Sub"));
    const std::int32_t p = Pregunta(tema1);
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    // Ins adds a subcategory of the selected node.
    avisos->Responde(QStringLiteral("Nueva"));
    Tecla(w->Arbol(), Qt::Key_Insert);
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Preguntas/Tema 1/Nueva")), 0);
    // Backspace goes up, except while a name is being edited.
    w->CambiarNombre();
    Tecla(w->Arbol(), Qt::Key_Backspace);
    EXPECT_EQ(w->NodoActual()->data(0, Qt::UserRole).toString(), QStringLiteral("/Preguntas/Tema 1/"));
    // Ends the edit with the unchanged name; until then Backspace belongs to the text being typed
    // and the next key press would not go up.
    w->TerminaEdicion(QStringLiteral("Tema 1"));
    Tecla(w->Arbol(), Qt::Key_Backspace);
    EXPECT_EQ(w->NodoActual()->data(0, Qt::UserRole).toString(), QStringLiteral("/Preguntas/"));
    // Enter on a subcategory row enters it; on a question it asks its viewer.
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    w->SeleccionaClaves({QStringLiteral("Cat#/Preguntas/Tema 1/Sub/#")});
    // Enter opens the current row, which Qt tracks apart from the selected rows, so the test sets
    // both.
    w->VistaLista()->setCurrentIndex(w->Modelo()->index(int(Claves().indexOf(QStringLiteral("Cat#/Preguntas/Tema 1/Sub/#"))), 0));
    EXPECT_TRUE(w->VistaLista()->currentIndex().isValid());
    EXPECT_EQ(w->ClavesSeleccionadas(), QStringList{QStringLiteral("Cat#/Preguntas/Tema 1/Sub/#")});
    EXPECT_NE(w->Nodo(QStringLiteral("/Preguntas/Tema 1/Sub/")), nullptr);
    Tecla(w->VistaLista(), Qt::Key_Return);
    EXPECT_EQ(w->NodoActual()->data(0, Qt::UserRole).toString(), QStringLiteral("/Preguntas/Tema 1/Sub/"));
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    std::int32_t vista = 0;
    std::int16_t rotacion = -1;
    // Stands in for the question viewer and records what it is asked. The rotation starts at -1 so
    // that the 0 checked later must have come from the call.
    Visores().MostrarPregunta = [&](std::int32_t n, std::int16_t r) { vista = n, rotacion = r; };
    const int fila = int(Claves().indexOf(QStringLiteral("Prg%1").arg(p)));
    w->VistaLista()->setCurrentIndex(w->Modelo()->index(fila, 0));
    w->SeleccionaClaves({QStringLiteral("Prg%1").arg(p)});
    Tecla(w->VistaLista(), Qt::Key_Return);
    // Emptied before the checks because the function captures local variables by reference and
    // would outlive them; the next key press also needs there to be no viewer.
    Visores().MostrarPregunta = {};
    EXPECT_EQ(vista, p);
    EXPECT_EQ(rotacion, 0);
    // Without a viewer the window says the function is not available.
    Tecla(w->VistaLista(), Qt::Key_Return);
    EXPECT_TRUE(UltimoMensaje().contains(QStringLiteral("no está disponible")));
    // Ctrl+X in the list, Ctrl+V on another node: the question moves there.
    Tecla(w->VistaLista(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(w->ModoPortapapeles(), 1);
    Ve(QStringLiteral("/Preguntas/Tema 1/Sub/"));
    Tecla(w->Arbol(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Categ"), p),
              IndiceCategoria(QStringLiteral("/Preguntas/Tema 1/Sub")));
    EXPECT_EQ(w->Portapapeles().ListCount(), 0);
}

TEST_P(Ventana, F2EnLaListaCambiaElNombreDeUnaSubcategoria)
{
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/Sub/Hoja"));
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/Otra"));
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    // Looks the row up each time it is called, because a refill can move rows. An absent key gives
    // -1 and therefore an invalid index.
    const auto fila = [&](const QString& clave) { return w->Modelo()->index(int(Claves().indexOf(clave)), 0); };
    w->VistaLista()->setFocus();
    w->VistaLista()->setCurrentIndex(fila(QStringLiteral("Cat#/Preguntas/Tema 1/Sub/#")));
    // A refused name leaves it as it was.
    avisos->Responde(QStringLiteral("Otra"));
    Tecla(w->VistaLista(), Qt::Key_F2);
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Ya existe una categoría con el nombre especificado."));
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Preguntas/Tema 1/Sub")), 0);
    avisos->Responde(QStringLiteral("Nueva"));
    // Pressed again without selecting anything, so the refusal must also have left the current row
    // in place.
    Tecla(w->VistaLista(), Qt::Key_F2);
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Cambiar nombre de categoría"));
    // The prompt starts with the current name, read at the second attempt, which confirms that the
    // refused "Otra" was not kept.
    EXPECT_EQ(avisos->pedidas.back().valor, QStringLiteral("Sub"));
    EXPECT_EQ(IndiceCategoria(QStringLiteral("/Preguntas/Tema 1/Sub")), 0);
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Preguntas/Tema 1/Nueva/Hoja")), 0);
    EXPECT_TRUE(Claves().contains(QStringLiteral("Cat#/Preguntas/Tema 1/Nueva/#")));
    // The tree follows, and the list still shows the same category.
    EXPECT_NE(w->Nodo(QStringLiteral("/Preguntas/Tema 1/Nueva/")), nullptr);
    // Renaming from the list concerns a child of the category shown, so the selected node must not
    // jump to the renamed one.
    EXPECT_EQ(w->NodoActual()->data(0, Qt::UserRole).toString(), QStringLiteral("/Preguntas/Tema 1/"));
}

TEST_P(Ventana, LaCabeceraCuentaLaSubcategoriaNueva)
{
    Abre();
    Ve(QStringLiteral("/Preguntas/Tema 1/"));
    EXPECT_EQ(w->EtiquetaContenidos()->text(), QStringLiteral("No hay elementos en esta categoría."));
    avisos->Responde(QStringLiteral("Nueva"));
    w->Añadir();
    // The heading has to be recounted as part of adding; the category is not selected again
    // between the two checks.
    EXPECT_EQ(w->EtiquetaContenidos()->text(), QStringLiteral("Esta categoría contiene 1 subcategoría"));
}
