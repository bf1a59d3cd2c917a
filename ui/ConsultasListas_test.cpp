/*
 * Runs the fillers against an in-memory source that answers a query by its exact text, and checks
 * the entries, data, enabled state and selection of the widgets. The fixture installs the source
 * before a test and removes it afterwards, since the fillers reach it through a global pointer.
 * Tests load rows into filas, call a filler, then read the widget or the queries and holds that
 * the source recorded. Setting falla makes queries fail from then on, to check that widgets keep
 * their contents and holds are released.
 */
#include "ui/ConsultasListas.h"

#include "runtime/ErrorEjecucion.h"
#include "platform/PictureBox.h"
#include "ui/ContextoUI.h"
#include "ui/cImageSelect.h"

#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

namespace {
using Fila = QVariantMap;

// Canned rows per query text; keeps the queries and the closure-list calls.
class OrigenDePrueba : public OrigenListas {
public:
    // Calls fila before returning, as the fillers need: they use the collected rows as soon as
    // Recorre ends.
    void Recorre(const QString& sql, const std::function<void(const LectorCampo&)>& fila) override
    {
        // Recorded before a failure is raised, so a failed query is in the list too.
        consultas << sql;
        if (falla)
            LanzaError(3131, QStringLiteral("Error de sintaxis en la cláusula FROM."));
        // operator[] gives an empty list for a text without canned rows, so an unknown query finds
        // nothing instead of failing.
        for (const Fila& f : filas[sql])
            fila([&f](const QString& campo) {
                // The name is tried as given first, so a row can hold "Videos.Index" and "Index"
                // with different values.
                if (f.contains(campo))
                    return f.value(campo);
                // Otherwise the table is dropped: "Grupos.Index" becomes "Index". Without a dot
                // indexOf gives -1, mid(0) keeps the whole name and value() answers an invalid
                // QVariant, which serves as Null.
                const int punto = campo.indexOf(QLatin1Char('.'));
                return f.value(campo.mid(punto + 1));
            });
    }
    // Holds and releases go to one list, as "+12" and "-12", so their order can be compared as
    // well.
    void ListaCategoriasBase(std::int32_t c) override { retenciones << QStringLiteral("+%1").arg(c); }
    void LiberaCategoriasBase(std::int32_t c) override { retenciones << QStringLiteral("-%1").arg(c); }

    std::map<QString, QList<Fila>> filas;
    QStringList consultas;
    QStringList retenciones;
    bool falla = false;
};

// Each test gets its own fixture object, so rows, recorded queries and falla do not carry over.
class ListasTest : public ::testing::Test {
protected:
    void SetUp() override { InstalaOrigenListas(&origen); }
    // The source dies with the fixture, so the global pointer must not go on pointing to it.
    void TearDown() override { InstalaOrigenListas(nullptr); }

    static QStringList Textos(const QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    static QList<int> Datos(const QListWidget* l)
    {
        QList<int> r;
        for (int i = 0; i < l->count(); ++i)
            r << ItemData(l, i);
        return r;
    }

    OrigenDePrueba origen;
    const QString kSinResultado = QStringLiteral("(No se encontraron elementos)");
};

// Keeps the images as text triples and counts the clears, which reveals a fill that cleared
// without adding.
struct Imagenes : SelectorImagenes {
    void Clear() override { items.clear(), ++vaciados; }
    void AddImage(const QString& t, const QString& a, std::int32_t d) override { items << QStringList{t, a, QString::number(d)}; }
    QList<QStringList> items;
    int vaciados = 0;
};
} // namespace

TEST_F(ListasTest, SinFilasQuedaDeshabilitadaYLuegoSeRecupera)
{
    // Gets no rows in filas, so the source answers it with nothing.
    const QString vacia = QStringLiteral("select * from Grupos where 1=0;");
    const QString llena = QStringLiteral("select * from Grupos;");
    origen.filas[llena] = {Fila{{"Nombre", "1º A"}, {"Index", 4}}, Fila{{"Nombre", "2º B"}, {"Index", 9}}};
    QListWidget l;
    LlenaLista(&l, vacia, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    EXPECT_EQ(Textos(&l), QStringList{kSinResultado});
    EXPECT_EQ(Datos(&l), QList<int>{0});
    EXPECT_FALSE(l.isEnabled());
    // Without the clear flag the no-result entry still goes.
    LlenaLista(&l, llena, QStringLiteral("Nombre"), false, QStringLiteral("Index"));
    // Had the placeholder stayed, there would be 3 entries.
    EXPECT_EQ(Textos(&l), (QStringList{"1º A", "2º B"}));
    EXPECT_EQ(Datos(&l), (QList<int>{4, 9}));
    EXPECT_TRUE(l.isEnabled());
    // Appending to an enabled list keeps what is there.
    LlenaLista(&l, llena, QStringLiteral("Nombre"), false, QStringLiteral("Index"));
    // 2 entries kept plus 2 added; the clearing fill below goes back to 2.
    EXPECT_EQ(l.count(), 4);
    LlenaLista(&l, llena, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    EXPECT_EQ(l.count(), 2);
}

TEST_F(ListasTest, EstadoPropioDeLaCajaAunqueSuVentanaEsteDeshabilitada)
{
    const QString llena = QStringLiteral("select * from Grupos;");
    origen.filas[llena] = {Fila{{"Nombre", "A"}, {"Index", 1}}};
    QWidget ventana;
    auto* l = new QListWidget(&ventana);
    l->addItem(QStringLiteral("previo"));
    // Disables the list through its parent, so isEnabled() is false while its own state is still
    // enabled. Taking it for a list with the placeholder would lose "previo".
    ventana.setEnabled(false);
    LlenaLista(l, llena, QStringLiteral("Nombre"), false, QStringLiteral("Index"));
    EXPECT_EQ(Textos(l), (QStringList{"previo", "A"}));
}

TEST_F(ListasTest, TextosLargosNulosYClavesNulas)
{
    const QString sql = QStringLiteral("select * from Preguntas;");
    // One text at the limit and one just past it: 100 characters pass whole, 101 are cut to 97
    // plus three dots.
    const QString t100(100, QLatin1Char('a')), t101(101, QLatin1Char('b'));
    origen.filas[sql] = {Fila{{"Preg", t100}, {"Index", 1}}, Fila{{"Preg", QVariant()}, {"Index", 2}},
                         Fila{{"Preg", t101}, {"Index", 3}}};
    QListWidget l;
    LlenaLista(&l, sql, QStringLiteral("Preg"), true, QStringLiteral("Index"));
    EXPECT_EQ(Textos(&l), (QStringList{t100, QString(97, QLatin1Char('b')) + QStringLiteral("...")}));
    // Key 2 is missing because its row has a Null text.
    EXPECT_EQ(Datos(&l), (QList<int>{1, 3}));

    // A Null key cannot become an item datum: the error reaches the caller
    // and the box stays as it was.
    const QString mala = QStringLiteral("select * from Tests;");
    origen.filas[mala] = {Fila{{"Titulo", "T"}, {"Index", QVariant()}}};
    // limpiar is true here, yet the 2 entries stay: the error comes while the rows are collected,
    // before the clear.
    EXPECT_THROW(LlenaLista(&l, mala, QStringLiteral("Titulo"), true, QStringLiteral("Index")), ErrorEjecucion);
    EXPECT_EQ(l.count(), 2);
    // From here on the query itself fails, with the same result for the list.
    origen.falla = true;
    EXPECT_THROW(LlenaLista(&l, sql, QStringLiteral("Preg"), true, QStringLiteral("Index")), ErrorEjecucion);
    EXPECT_EQ(l.count(), 2);
}

TEST_F(ListasTest, Combos)
{
    const QString sql = QStringLiteral("select * from Niveles order by Index;");
    origen.filas[sql] = {Fila{{"Desc", "Fácil"}, {"Index", 1}}, Fila{{"Desc", "Difícil"}, {"Index", 2}}};
    QComboBox c;
    LlenaCombo(&c, QStringLiteral("select * from Niveles where 0;"), QStringLiteral("Desc"), true, QStringLiteral("Index"));
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(c.itemText(0), kSinResultado);
    EXPECT_FALSE(c.isEnabled());
    // The combo is disabled, so the 2 rows replace the placeholder although no clear was asked
    // for; otherwise the count would be 3.
    LlenaCombo(&c, sql, QStringLiteral("Desc"), false, QStringLiteral("Index"));
    EXPECT_EQ(c.count(), 2);
    EXPECT_EQ(ItemData(&c, 1), 2);
    EXPECT_TRUE(c.isEnabled());

    const QString cat = QStringLiteral("select distinct Categ from Correctores where Categ <> '' order by Categ;");
    origen.filas[cat] = {Fila{{"Categ", "Inglés"}}};
    QComboBox t;
    LlenaComboTextos(&t, QStringLiteral("vacía"), QStringLiteral("Categ"), true);
    EXPECT_FALSE(t.isEnabled());
    // The first row read removes the placeholder, so 1 entry remains and not 2.
    LlenaComboTextos(&t, cat, QStringLiteral("Categ"), false);
    EXPECT_EQ(t.count(), 1);
    EXPECT_EQ(t.itemText(0), QStringLiteral("Inglés"));
    EXPECT_TRUE(t.isEnabled());
}

TEST_F(ListasTest, ListasFijasSeleccionanLaPrimera)
{
    origen.filas[QStringLiteral("select * from Correctores order by Titulo;")] = {
        Fila{{"Titulo", "Examen 1"}, {"Index", 7}}, Fila{{"Titulo", "Examen 2"}, {"Index", 8}}};
    QListWidget l;
    LlenaListaCorrectores(&l);
    EXPECT_EQ(l.currentRow(), 0);
    QListWidget g;
    LlenaListaGrupos(&g);
    EXPECT_FALSE(g.isEnabled());
    // The placeholder is there but not selected.
    EXPECT_EQ(g.currentRow(), -1);
    QListWidget c;
    LlenaListaCarpetas(&c);
    // mid(1) skips the query of the first fill. The texts must match to the last character: the
    // folders query ends without a semicolon.
    EXPECT_EQ(origen.consultas.mid(1), (QStringList{"select * from Grupos;", "select * from Carpetas"}));
}

TEST_F(ListasTest, ElementosDeCategoria)
{
    QListWidget l;
    const QString directa = QStringLiteral("select * from Textos where Categ = 12;");
    const QString conSub = QStringLiteral(
        "select * from Videos, ListaCategs where Videos.Categ = ListaCategs.Categ  and ListaCategs.Base = 12;");
    origen.filas[directa] = {Fila{{"Desc", "Lectura"}, {"Index", 3}}};
    // Both keys are present with different values: 5 below shows that the qualified one was read,
    // 99 would mean the plain one.
    origen.filas[conSub] = {Fila{{"Desc", "Vídeo"}, {"Videos.Index", 5}, {"Index", 99}}};
    LlenaListaElementosCategoria(2, &l, 12, false);
    EXPECT_EQ(Textos(&l), QStringList{QStringLiteral("Lectura")});
    // The direct query does not use ListaCategs, so nothing is held.
    EXPECT_TRUE(origen.retenciones.isEmpty());
    LlenaListaElementosCategoria(10, &l, 12, true);
    EXPECT_EQ(Datos(&l), QList<int>{5});
    EXPECT_EQ(origen.retenciones, (QStringList{"+12", "-12"}));
    // The closure list is released even when the query fails.
    origen.falla = true;
    EXPECT_THROW(LlenaListaElementosCategoria(0, &l, 4, true), ErrorEjecucion);
    // mid(2) leaves out the pair recorded by the previous fill.
    EXPECT_EQ(origen.retenciones.mid(2), (QStringList{"+4", "-4"}));
    // Kind 7 has no table, so it is refused before a query is built.
    EXPECT_THROW(LlenaListaElementosCategoria(7, &l, 4, false), ErrorEjecucion);
}

TEST_F(ListasTest, SelectorDeImagenes)
{
    // This setting is global and outlives the test, so it is put back to empty at the end.
    ContextoUI::PonCarpetaImagenes(QStringLiteral("/datos/Imagenes"));
    const QString sql = QStringLiteral("select * from Imagenes where Categ = 3 order by Desc;");
    origen.filas[sql] = {Fila{{"Desc", "Mapa"}, {"Arch", "mapas/es.jpg"}, {"Index", 21}}};
    Imagenes sel;
    LlenaImagenesCategoria(sel, 3, false);
    ASSERT_EQ(sel.items.size(), 1);
    EXPECT_EQ(sel.items[0], (QStringList{"Mapa", "/datos/Imagenes/mapas/es.jpg", "21"}));
    LlenaImagenesCategoria(sel, 3, true);
    // The join has no canned rows: the selector is cleared a second time and, unlike a list, gets
    // no placeholder.
    EXPECT_TRUE(sel.items.isEmpty());
    EXPECT_EQ(sel.vaciados, 2);
    EXPECT_EQ(origen.retenciones, (QStringList{"+3", "-3"}));
    ContextoUI::PonCarpetaImagenes(QString());
}

TEST_F(ListasTest, RejillaDeMiniaturas)
{
    ContextoUI::PonCarpetaImagenes(QStringLiteral("/datos/Imagenes"));
    const QString sql = QStringLiteral("select * from Imagenes where Categ = 3 order by Desc;");
    // One relative and one absolute path; the images folder goes before the first only.
    origen.filas[sql] = {Fila{{"Desc", "Mapa"}, {"Arch", "mapas/es.jpg"}, {"Index", 21}},
                         Fila{{"Desc", "Río"}, {"Arch", "/otra/rio.jpg"}, {"Index", 22}}};
    PictureBox marco, caja(&marco);
    marco.resize(300, 200);
    caja.resize(280, 200);
    // Declared after its parent marco, so it is destroyed first and leaves marco's child list
    // before marco deletes its children.
    QScrollBar barra(Qt::Vertical, &marco);
    cImageSelect sel;
    sel.Init(&marco, &caja, &barra);
    // Must be gone after the fill, which is why 2 images are expected and not 3.
    sel.AddImage(QStringLiteral("previa"), QString(), 1);
    LlenaImagenesCategoria(sel, 3, false);
    ASSERT_EQ(sel.ListCount(), 2);
    EXPECT_EQ(sel.ItemData(0), 21);
    EXPECT_EQ(sel.ItemData(1), 22);
    EXPECT_EQ(sel.FindFile(QStringLiteral("/datos/Imagenes/mapas/es.jpg"), -1), 0);
    EXPECT_EQ(sel.FindFile(QStringLiteral("/otra/rio.jpg"), -1), 1);
    ContextoUI::PonCarpetaImagenes(QString());
}

TEST_F(ListasTest, SinOrigenEsUnErrorNoUnFallo)
{
    // Undoes SetUp, so the filler finds no source.
    InstalaOrigenListas(nullptr);
    QListWidget l;
    try {
        LlenaListaGrupos(&l);
        // Reached only if the fill raised no error.
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), CodigoError::ObjetoNoEstablecido);
    }
}
