/*
 * Exercises the category pane against a test database, comparing its stored rows, selected row and
 * announced paths with expected values. The fixture creates two subcategories under
 * "/Preguntas/Tema 1" and one pseudo-path, and the tests then navigate by path, double click or
 * key events. Most expectations use fixed row numbers, so they depend on that starting data. The
 * last test works on a bare list and needs no database.
 */
#include "questions/PanelCategorias.h"
#include "questions/cListaCategs.h"

#include "data/BasePrueba.h"
#include "data/Consultas.h"
#include "runtime/Claves.h"
#include "platform/PictureBox.h"

#include <QApplication>
#include <QScrollBar>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {
// The paths the pane announced.
struct Eventos {
    // The connection is tied to the list, not to this recorder, yet it writes into the recorder.
    // No path may be announced after the recorder goes out of scope, and only those announced
    // after its construction are counted.
    explicit Eventos(cListaCategs& l)
    {
        QObject::connect(&l, &cListaCategs::SelectedPath, &l, [this](const QString& r) { rutas << r; });
    }
    int count() const { return int(rutas.size()); }
    QStringList rutas;
};

// sendEvent delivers at once, so the result can be checked on the next line without running the
// event loop.
void Tecla(QWidget* w, int tecla)
{
    QKeyEvent abajo(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &arriba);
}

const QString kBusqueda = QStringLiteral("Resultados de la búsqueda");

class PanelPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString motivo;
        const auto prepara = [] {
            ContextoDatos().hashContraseña = [](QString& s) { return HashContraseña(s); };
            bool actualizar = true;
            CompruebaVersionBD(actualizar);
        };
        ASSERT_TRUE(base.AbrePreparada(&motivo, QStringLiteral("real"), prepara)) << motivo.toStdString();
        // B is created before A on purpose for the checks: the rows must come out by name, not in
        // order of creation.
        BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/B"));
        BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/A"));
        panel = std::make_unique<PanelCategorias>();
        panel->resize(200, 300);
        panel->show();
        lista().NameSpace(1, kBusqueda);
    }
    cListaCategs& lista() { return panel->Lista(); }

    // Declared before the panel so that it is destroyed after it; the panel never outlives the
    // database it reads.
    BasePrueba base{false};
    std::unique_ptr<PanelCategorias> panel;
};
}

TEST_F(PanelPrueba, UnaRutaMuestraSuCaminoSusHijasYLosEspaciosDeNombres)
{
    Eventos eventos(lista());
    lista().Path(QStringLiteral("/Preguntas/Tema 1"));
    EXPECT_EQ(lista().Path(), QStringLiteral("/Preguntas/Tema 1/"));
    EXPECT_EQ(lista().Filas(), (QStringList{QStringLiteral("0,1,"), QStringLiteral("1,1,Preguntas"),
                                            QStringLiteral("2,1,Tema 1"), QStringLiteral("3,0,A"),
                                            QStringLiteral("3,0,B"), QStringLiteral("0,0,") + kBusqueda}));
    // Row 2 is Tema 1, the last open row, not the last row of the list.
    EXPECT_EQ(lista().FilaSeleccionada(), 2);
    ASSERT_EQ(eventos.count(), 1);
    EXPECT_EQ(eventos.rutas.at(0), QStringLiteral("/Preguntas/Tema 1/"));

    // The same path in other letters: no event, no rebuild.
    lista().ODL.ListIndex(4);
    lista().Path(QStringLiteral("/PREGUNTAS/tema 1/"));
    EXPECT_EQ(eventos.count(), 1);
    // A rebuild would have put the selection back on row 2, so finding it still on 4 shows that
    // nothing was rebuilt.
    EXPECT_EQ(lista().FilaSeleccionada(), 4);
}

TEST_F(PanelPrueba, UnaRutaQueNoExisteLlevaALaRaizYAvisaAunqueYaEstuvieraAlli)
{
    lista().Path(QStringLiteral("/"));
    Eventos eventos(lista());
    // The text differs from the current "/", so it passes the early return in Path, fails the
    // validity check and falls back to the root with an event.
    lista().Path(QStringLiteral("/No/Existe"));
    ASSERT_EQ(eventos.count(), 1);
    EXPECT_EQ(eventos.rutas.at(0), QStringLiteral("/"));
    EXPECT_EQ(lista().Filas().value(0), QStringLiteral("0,1,"));
    EXPECT_EQ(lista().FilaSeleccionada(), 0);
}

TEST_F(PanelPrueba, EspacioDeNombresSeEscribeExacto)
{
    lista().Path(kBusqueda);
    const QStringList filas = lista().Filas();
    EXPECT_EQ(filas.first(), QStringLiteral("0,0,"));
    EXPECT_TRUE(filas.contains(QStringLiteral("1,0,Preguntas")));
    EXPECT_EQ(filas.last(), QStringLiteral("0,1,") + kBusqueda);
    EXPECT_EQ(lista().FilaSeleccionada(), filas.size() - 1);

    // Moving away first is needed: while the pseudo-path is current, the same name in lower case
    // would count as no change and never reach the exact search.
    lista().Path(QStringLiteral("/Preguntas"));
    lista().Path(kBusqueda.toLower());
    EXPECT_EQ(lista().Path(), QStringLiteral("/"));
}

TEST_F(PanelPrueba, DobleClicNavegaPorCaminoSubcategoriasRaizYEspacios)
{
    lista().Path(QStringLiteral("/Preguntas/Tema 1/"));
    struct Caso {
        int fila;
        const char* ruta;
    };
    // Each step starts from /Preguntas/Tema 1/.
    const Caso casos[] = {{3, "/Preguntas/Tema 1/A/"}, {1, "/Preguntas/"}, {0, "/"}, {5, "Resultados de la búsqueda"}};
    for (const Caso& c : casos) {
        lista().Path(QStringLiteral("/Preguntas/Tema 1/"));
        lista().SeleccionaFila(c.fila);
        lista().DblClick();
        EXPECT_EQ(lista().Path(), QString::fromUtf8(c.ruta)) << c.fila;
    }
    // From a pseudo-path, a subcategory of the root opens from the root.
    lista().Path(kBusqueda);
    // The row is looked up by its text because its position depends on which other categories hang
    // from the root.
    const int preguntas = int(lista().Filas().indexOf(QStringLiteral("1,0,Preguntas")));
    lista().SeleccionaFila(preguntas);
    lista().DblClick();
    EXPECT_EQ(lista().Path(), QStringLiteral("/Preguntas/"));
    // The selected row of the current path raises nothing, but reads the
    // subcategories again: one made meanwhile elsewhere shows up.
    Eventos eventos(lista());
    // The category is created directly in the database, so the pane cannot know of it until it
    // rebuilds its rows.
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 2"));
    EXPECT_FALSE(lista().Filas().contains(QStringLiteral("2,0,Tema 2")));
    lista().SeleccionaFila(1);
    lista().DblClick();
    EXPECT_EQ(eventos.count(), 0);
    EXPECT_EQ(lista().Path(), QStringLiteral("/Preguntas/"));
    EXPECT_TRUE(lista().Filas().contains(QStringLiteral("2,0,Tema 2")));
}

// The selection starts on row 2, so Down reaches A on row 3 and Return opens it. Backspace returns
// to Tema 1 with row 2 selected again, from where Up and Return open Preguntas. At the root,
// Backspace changes nothing.
TEST_F(PanelPrueba, TecladoMueveAbreYSube)
{
    lista().Path(QStringLiteral("/Preguntas/Tema 1/"));
    panel->Caja()->setFocus();
    Tecla(panel->Caja(), Qt::Key_Down);
    EXPECT_EQ(lista().FilaSeleccionada(), 3);
    Tecla(panel->Caja(), Qt::Key_Return);
    EXPECT_EQ(lista().Path(), QStringLiteral("/Preguntas/Tema 1/A/"));
    Tecla(panel->Caja(), Qt::Key_Backspace);
    EXPECT_EQ(lista().Path(), QStringLiteral("/Preguntas/Tema 1/"));
    Tecla(panel->Caja(), Qt::Key_Up);
    Tecla(panel->Caja(), Qt::Key_Return);
    EXPECT_EQ(lista().Path(), QStringLiteral("/Preguntas/"));
    lista().Path(QStringLiteral("/"));
    Tecla(panel->Caja(), Qt::Key_Backspace);
    EXPECT_EQ(lista().Path(), QStringLiteral("/"));
}

TEST_F(PanelPrueba, LaBarraSoloAparecePasadaLaUltimaFilaQueCabe)
{
    lista().Path(QStringLiteral("/Preguntas/Tema 1/"));
    const int filas = int(lista().Filas().size());
    // ItemHeight is in twips while resize takes pixels, hence the division.
    const double alto = lista().ODL.ItemHeight() / TwipsPorPixelY();
    panel->resize(200, int(alto * filas));
    // Lets the pending resize reach the box before the rows are measured against it.
    QApplication::processEvents();
    lista().Refresh();
    EXPECT_FALSE(panel->Barra()->isVisible());
    EXPECT_FALSE(panel->Barra()->isEnabled());
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1/C"));
    lista().Refresh();
    EXPECT_TRUE(panel->Barra()->isVisible());
    EXPECT_TRUE(panel->Barra()->isEnabled());
    // One row more than fits leaves exactly one position to scroll.
    EXPECT_EQ(panel->Barra()->maximum(), 1);
}

TEST_F(PanelPrueba, UnNombreConComaSeMuestraEntero)
{
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Sumas, restas"));
    lista().Path(QStringLiteral("/Preguntas/Sumas, restas/"));
    EXPECT_EQ(lista().Filas().value(2), QStringLiteral("2,1,Sumas, restas"));
    lista().SeleccionaFila(2);
    // The row's name goes through RutaFila and back to a path; a name cut at its comma would lead
    // elsewhere.
    lista().DblClick();
    EXPECT_EQ(lista().Path(), QStringLiteral("/Preguntas/Sumas, restas/"));
    // The name is drawn whole after the icon.
    const QImage img = panel->Caja()->Imagen();
    EXPECT_FALSE(img.isNull());
}

TEST(ListaCategs, RanurasFueraDeIntervalo)
{
    // The list has no output or database here. The bad slots throw in the range check, before
    // anything is stored or refreshed.
    cListaCategs l;
    EXPECT_THROW(l.NameSpace(11, QStringLiteral("x")), ErrorEjecucion);
    EXPECT_THROW(l.NameSpace(-1), ErrorEjecucion);
    EXPECT_THROW(l.Pics(2, QImage()), ErrorEjecucion);
    EXPECT_EQ(l.SearchNameSpace(QStringLiteral("nada")), 0);
}
