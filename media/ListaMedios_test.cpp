// The list of a media window after an item is deleted: which row takes its
// place, the placeholder of an empty list, and what the window hears.
#include "media/ListaMedios.h"

#include "ui/ListaOrdenada.h"

#include <QListWidget>
#include <gtest/gtest.h>

TEST(ListaMedios, LaFilaQueOcupaElSitioQuedaElegida)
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
