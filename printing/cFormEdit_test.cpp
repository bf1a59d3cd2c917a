/*
 * Checks the text form of templates and their items, along with the editing calls that change the
 * item list. Numbers are written as digits and a dollar sign, while texts carry their length first
 * and have no sign after them. Reading goes through SerializeIn, which reports its outcome in the
 * globals SerializeResult and SerializeFailedClass, so each read is judged before the next one
 * overwrites them. Written text is compared whole, which fixes the order of the fields as well as
 * their values.
 */
#include "printing/cFormEdit.h"

#include "runtime/Serialize.h"

#include <gtest/gtest.h>

namespace {
// Class name, version, width, height, item count and two empty texts. The leading 9 is the length
// of the class name.
const QString kVacia = QStringLiteral("9$cFormEdit101$5760$4320$0$0$0$");
// The item follows the two texts of the template, with its own class name and version. Near the
// end, 2 is Align and the last 0 is the length of an empty Tag.
const QString kHola = QStringLiteral(
    "9$cFormEdit101$5760$4320$1$0$0$7$cFEItem103$1$4$Hola120$240$1440$360$0$5$Arial10$0$0$0$-1$2$0$");

// Takes a copy because SerializeIn removes what it reads from its argument, which would not work
// on the constants.
void Lee(cFormEdit& f, QString texto)
{
    f.SerializeIn(texto);
}
} // namespace

TEST(cFormEdit, PlantillaNuevaYEjemplo)
{
    cFormEdit f;
    EXPECT_EQ(f.SerializeOut(), kVacia);
    EXPECT_FALSE(f.Changed);
    f.CreateItem(TipoElemento::Etiqueta, QStringLiteral("Hola"), 120, 240, 1440, 360);
    f.Item(1).Align = 2;
    EXPECT_EQ(f.SerializeOut(), kHola);

    cFormEdit g;
    QString texto = kHola + QStringLiteral("resto");
    g.SerializeIn(texto);
    EXPECT_EQ(SerializeResult, 0);
    // Only the template's own part is consumed, so further data may follow it in the same text.
    EXPECT_EQ(texto, QStringLiteral("resto"));
    EXPECT_EQ(g.SerializeOut(), kHola);
    EXPECT_FALSE(g.Changed);
    EXPECT_EQ(g.Selected(), 0);
}

TEST(cFormEdit, CamposPorTipo)
{
    cFormEdit f;
    f.CreateItem(TipoElemento::Imagen, QStringLiteral("a.png"), 0, 0, 100, 100);
    f.CreateItem(TipoElemento::Linea, QString(), 0, 0, 100, 100);
    f.Item(2).Color = 255;
    f.Item(1).Tag = QStringLiteral("t");
    // An image goes straight from its size to the tag. The line below also writes its colour, and
    // neither writes font fields.
    EXPECT_EQ(f.Item(1).SerializeOut(), QStringLiteral("7$cFEItem103$3$5$a.png0$0$100$100$1$t"));
    EXPECT_EQ(f.Item(2).SerializeOut(), QStringLiteral("7$cFEItem103$4$0$0$0$100$100$255$0$"));
    cFEItem e;
    e.ItemType = 1;
    e.FontBold = true;
    e.FontSize = 10.5f;
    // A true flag is written as -1, and the font size keeps its decimal. Item, Arial and the 1440
    // by 360 size are the defaults of a new item.
    EXPECT_EQ(e.SerializeOut(), QStringLiteral("7$cFEItem103$1$4$Item0$0$1440$360$0$5$Arial10.5$-1$0$0$-1$0$0$"));
}

TEST(cFormEdit, LecturaDeVersiones)
{
    struct Caso {
        QString texto;
        int resultado;
        QString clase;
    };
    // A version above the known one gives 2, a wrong or missing class name gives 1; the comparison
    // is case sensitive. In the second case the template header is good, so the item's class is
    // the one reported.
    const Caso casos[] = {
        {QStringLiteral("9$cFormEdit102$5760$4320$0$"), 2, QStringLiteral("cFormEdit")},
        {QStringLiteral("9$cFormEdit101$5760$4320$1$0$0$7$cFEItem104$1$4$Hola120$240$1440$360$0$"), 2, QStringLiteral("cFEItem")},
        {QStringLiteral("9$cformEdit101$5760$4320$0$0$0$"), 1, QStringLiteral("cFormEdit")},
        {QStringLiteral("sin dólares"), 1, QStringLiteral("cFormEdit")},
        {QString(), 1, QStringLiteral("cFormEdit")},
    };
    for (const Caso& c : casos) {
        cFormEdit f;
        // The name is global, so one left by an earlier case could let this one pass.
        SerializeFailedClass.clear();
        Lee(f, c.texto);
        EXPECT_EQ(SerializeResult, c.resultado) << c.texto.toStdString();
        EXPECT_EQ(SerializeFailedClass, c.clase) << c.texto.toStdString();
    }
}

TEST(cFormEdit, VersionesAntiguas)
{
    cFormEdit f;
    // Version 100 has no texts after the count, and its items stop after the height. The missing
    // fields must come out with their defaults.
    Lee(f, QStringLiteral("9$cFormEdit100$2000$1000$1$7$cFEItem100$1$2$ab10$20$30$40$"));
    ASSERT_EQ(SerializeResult, 0);
    EXPECT_EQ(f.Width(), 2000);
    EXPECT_EQ(f.AppName(), QString());
    ASSERT_EQ(f.ItemCount(), 1);
    const cFEItem& e = f.Item(1);
    EXPECT_EQ(e.Value, QStringLiteral("ab"));
    EXPECT_EQ(e.Color, 0);
    EXPECT_EQ(e.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(e.FontSize, 10);
    EXPECT_FALSE(e.FontBold || e.FontItalic || e.FontUnderline);
    EXPECT_EQ(e.BackColor, -1);
    EXPECT_EQ(e.Align, 0);
    EXPECT_TRUE(e.Tag.isEmpty());

    // Bold flags: any number but 0 is true.
    Lee(f, QStringLiteral("9$cFormEdit101$10$10$1$0$0$7$cFEItem102$2$1$e0$0$1$1$255$5$Arial12$1$0$-1$65535$1$"));
    // This item is of version 102, which ends at Align with no tag. Its flags 1, 0 and -1 cover
    // both ways of storing true.
    ASSERT_EQ(SerializeResult, 0);
    EXPECT_TRUE(f.Item(1).FontBold);
    EXPECT_FALSE(f.Item(1).FontItalic);
    EXPECT_TRUE(f.Item(1).FontUnderline);
    EXPECT_EQ(f.Item(1).BackColor, 65535);
    EXPECT_EQ(f.Item(1).Align, 1);
}

TEST(cFormEdit, LeerDosVecesDaLaSegunda)
{
    cFormEdit f;
    Lee(f, kHola);
    Lee(f, kVacia);
    EXPECT_EQ(f.ItemCount(), 0);
    EXPECT_EQ(f.SerializeOut(), kVacia);
}

TEST(cFormEdit, TextosDañadosDanResultado1)
{
    // Each text breaks one rule and is otherwise well formed, so a failure points to a single
    // check.
    const QString dañados[] = {
        // a count that the rest cannot hold, or negative
        QStringLiteral("9$cFormEdit101$5760$4320$100000$0$0$"),
        QStringLiteral("9$cFormEdit101$5760$4320$-1$0$0$"),
        // a text length negative or past the end
        QStringLiteral("9$cFormEdit101$5760$4320$0$-3$0$"),
        QStringLiteral("9$cFormEdit101$5760$4320$0$99$abc"),
        // numbers beyond their type
        QStringLiteral("9$cFormEdit101$1E300$4320$0$0$0$"),
        QStringLiteral("9$cFormEdit101$5760$4320$1$0$0$7$cFEItem103$70000$4$Hola120$240$1440$360$0$0$"),
        QStringLiteral("9$cFormEdit101$5760$4320$1$0$0$7$cFEItem103$5$0$0$0$1$1$99999999999$0$"),
        // the data ends
        QStringLiteral("9$cFormEdit101$5760$4320"),
        QStringLiteral("9$cFormEdit101$5760$4320$1$0$0$7$cFEItem103$1$4$Hola120$240$1440$360$0$5$Arial10$0$0$0$-1$2$"),
    };
    for (const QString& t : dañados) {
        cFormEdit f;
        Lee(f, t);
        EXPECT_EQ(SerializeResult, 1) << t.toStdString();
        EXPECT_FALSE(f.Changed);
    }
    // A damaged header leaves the template as it was.
    cFormEdit f;
    Lee(f, kHola);
    // Width and height are readable here, but the count of -5 fails; kHola coming back unchanged
    // shows that nothing is stored before the whole header is accepted.
    Lee(f, QStringLiteral("9$cFormEdit101$1$1$-5$0$0$"));
    EXPECT_EQ(SerializeResult, 1);
    EXPECT_EQ(f.SerializeOut(), kHola);
}

TEST(cFormEdit, CloneYDeleteItem)
{
    cFormEdit f;
    f.CreateItem(TipoElemento::Etiqueta, QStringLiteral("a"), 100, 200, 300, 400);
    f.CreateItem(TipoElemento::Rectangulo, QString(), 0, 0, 10, 10);
    f.Selected(1);
    f.Changed = false;
    f.Clone(1);
    ASSERT_EQ(f.ItemCount(), 3);
    // A clone is shifted by 120 both ways, goes to the end of the list and does not take the
    // selection.
    EXPECT_EQ(f.Item(3).X, 220);
    EXPECT_EQ(f.Item(3).Y, 320);
    EXPECT_EQ(f.Item(3).Value, QStringLiteral("a"));
    EXPECT_EQ(f.Selected(), 1);
    EXPECT_TRUE(f.Changed);

    f.Selected(3);
    // Removing an item below the selected one moves the selection from 3 to 2, still on the clone.
    // Deleting that one then leaves nothing selected.
    f.DeleteItem(1);
    EXPECT_EQ(f.Selected(), 2);
    f.DeleteItem(2);
    EXPECT_EQ(f.Selected(), 0);
    EXPECT_EQ(f.ItemCount(), 1);
}

TEST(cFormEdit, CambiosYEventos)
{
    cFormEdit f;
    int nuevos = 0;
    f.NewItem = [&] { ++nuevos; };
    // Both calls set the value already held, so neither counts as a change.
    f.Width(5760);
    f.Tag(QString());
    EXPECT_FALSE(f.Changed);
    f.Height(100);
    EXPECT_TRUE(f.Changed);
    // Clearing restores the default height and resets the flag, undoing the change just made.
    f.Clear(QStringLiteral("VelmoraPrf"));
    EXPECT_FALSE(f.Changed);
    EXPECT_EQ(f.AppName(), QStringLiteral("VelmoraPrf"));
    EXPECT_EQ(f.Height(), 4320);
    f.CreateItem(TipoElemento::Campo, QStringLiteral("Fecha"), 0, 0, 1, 1);
    EXPECT_EQ(nuevos, 1);
    EXPECT_EQ(f.Selected(), 1);
}

TEST(cFEItem, FuenteIdaYVuelta)
{
    cFEItem e;
    // Bold and underline are set and italic is not, so a mix-up with the middle flag would show.
    FuenteElemento fu{QStringLiteral("Courier"), 12, true, false, true};
    e.Font(fu);
    const FuenteElemento g = e.Font();
    EXPECT_EQ(g.Name, QStringLiteral("Courier"));
    EXPECT_EQ(g.Size, 12);
    EXPECT_TRUE(g.Bold && g.Underline && !g.Italic);
}
