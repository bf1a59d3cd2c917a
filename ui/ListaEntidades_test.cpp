// The list of an entity window: which row takes a deleted row's place, the
// placeholder of an empty list, the row of the item shown, and what the
// window hears.
#include "ui/ListaEntidades.h"

#include "ui/ListaOrdenada.h"

#include <QListWidget>
#include <gtest/gtest.h>

TEST(ListaEntidades, LaFilaQueOcupaElSitioQuedaElegida)
{
    const struct {
        int filas;
        int quitada;
        const char* quedan;
        int elegida; // -1: the list is left empty
    } tabla[] = {
        {3, 0, "bc", 0}, {3, 1, "ac", 1}, {3, 2, "ab", 1}, {3, -1, "abc", 0}, {1, 0, "", -1},
    };
    for (const auto& c : tabla) {
        SCOPED_TRACE(std::to_string(c.filas) + " filas, quitada " + std::to_string(c.quitada));
        QListWidget lista;
        for (int i = 0; i < c.filas; ++i)
            AñadeElemento(&lista, QString(QChar(u'a' + i)), i + 1);
        lista.setCurrentRow(std::max(c.quitada, 0));
        bool callado = false;
        QStringList oidas; // the current row's text each time the window hears the list
        QObject::connect(&lista, &QListWidget::itemSelectionChanged, [&] {
            if (!callado)
                oidas << (lista.currentItem() ? lista.currentItem()->text() : QStringLiteral("(ninguna)"));
        });
        const bool vacia = QuitaFilaLista(&lista, c.quitada, callado, QStringLiteral("(sin elementos)"));
        EXPECT_FALSE(callado);
        EXPECT_EQ(vacia, c.elegida < 0);
        QString quedan;
        for (int i = 0; i < lista.count(); ++i)
            quedan += lista.item(i)->text();
        if (c.elegida < 0) {
            EXPECT_EQ(quedan, QStringLiteral("(sin elementos)"));
            EXPECT_FALSE(lista.isEnabled());
            EXPECT_EQ(lista.item(0)->data(Qt::UserRole).toInt(), 0);
            EXPECT_TRUE(oidas.isEmpty());
        } else {
            EXPECT_EQ(quedan, QString::fromLatin1(c.quedan));
            EXPECT_TRUE(lista.isEnabled());
            EXPECT_EQ(lista.currentRow(), c.elegida);
            ASSERT_EQ(lista.selectedItems().size(), 1);
            EXPECT_EQ(lista.selectedItems()[0], lista.currentItem());
            // Heard once, on the row that took the place.
            EXPECT_EQ(oidas, QStringList{lista.currentItem()->text()});
        }
    }
}

TEST(ListaEntidades, SeleccionaLoMostradoONada)
{
    QListWidget lista;
    for (int i = 0; i < 3; ++i)
        AñadeElemento(&lista, QString(QChar(u'a' + i)), 10 + i);
    bool callado = false;
    int oidas = 0, clics = 0;
    QObject::connect(&lista, &QListWidget::itemSelectionChanged, [&] {
        if (!callado)
            ++oidas;
    });
    const auto clic = [&] { ++clics; };
    EXPECT_TRUE(SeleccionaDato(&lista, 11, callado, clic));
    EXPECT_EQ(DatoSeleccionado(&lista), 11);
    EXPECT_EQ(oidas, 1);
    // The row current already is heard again through the click.
    EXPECT_TRUE(SeleccionaDato(&lista, 11, callado, clic));
    EXPECT_EQ(clics, 1);
    // An item not listed leaves no row selected, unheard.
    EXPECT_FALSE(SeleccionaDato(&lista, 99, callado, clic));
    EXPECT_FALSE(callado);
    EXPECT_EQ(DatoSeleccionado(&lista), 0);
    EXPECT_EQ(lista.currentRow(), -1);
    EXPECT_EQ(oidas, 1);
    EXPECT_EQ(FilaDeDato(&lista, 12), 2);
    EXPECT_EQ(FilaDeDato(&lista, 99), -1);
    // A description stored renames its row only.
    RenombraDato(&lista, 12, QStringLiteral("z"), callado);
    RenombraDato(&lista, 99, QStringLiteral("y"), callado);
    EXPECT_EQ(lista.item(2)->text(), QStringLiteral("z"));
    EXPECT_EQ(lista.item(0)->text(), QStringLiteral("a"));
    // The placeholder of an empty list is no item.
    QListWidget vacia;
    AñadeElemento(&vacia, QStringLiteral("(vacía)"), 0);
    vacia.setEnabled(false);
    vacia.setCurrentRow(0);
    EXPECT_EQ(DatoSeleccionado(&vacia), 0);
    EXPECT_EQ(FilaDeDato(&vacia, 0), -1);
    EXPECT_TRUE(QuitaFilaLista(&vacia, -1, callado, QStringLiteral("(vacía)")));
    EXPECT_EQ(vacia.count(), 1);
}

TEST(ListaEntidades, FilaPuestaYFilaAñadidaSinOirse)
{
    QListWidget lista;
    bool callado = false;
    int oidas = 0;
    QObject::connect(&lista, &QListWidget::itemSelectionChanged, [&] {
        if (!callado)
            ++oidas;
    });
    // The placeholder of a list that held none goes with the first row.
    AñadeElemento(&lista, QStringLiteral("(sin elementos)"), 0);
    lista.setEnabled(false);
    AñadeFilaDato(&lista, QStringLiteral("b"), 20, callado);
    AñadeFilaDato(&lista, QStringLiteral("a"), 10, callado);
    ASSERT_TRUE(lista.isEnabled());
    ASSERT_EQ(lista.count(), 2);
    EXPECT_EQ(FilaDeDato(&lista, 10), 1);
    EXPECT_EQ(FilaDeDato(&lista, 0), -1);
    PonFilaCallada(&lista, 1, callado);
    EXPECT_EQ(DatoSeleccionado(&lista), 10);
    // Out of range or -1: nothing current, nothing selected.
    for (const int fila : {-1, 2}) {
        PonFilaCallada(&lista, 0, callado);
        PonFilaCallada(&lista, fila, callado);
        EXPECT_EQ(lista.currentRow(), -1);
        EXPECT_EQ(DatoSeleccionado(&lista), 0);
    }
    EXPECT_FALSE(callado);
    EXPECT_EQ(oidas, 0);
}
