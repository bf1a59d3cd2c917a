/*
 * Checks that a sorted list box keeps the engine's text order however it is filled. ComparaTextos
 * is the reference: the order by keys is held against it pair by pair, and a fill by
 * AñadeElementos is held against the same entries added singly, in rows, data and what the view
 * reports. Renamed entries and boxes without order are covered as well. The last test stands apart
 * and checks that a request reaches the dialog registered for its type.
 */
#include "ui/ListaOrdenada.h"

#include "platform/Avisos.h"
#include "ui/AvisosQt.h"
#include "ui/ConsultasListas.h"
#include "data/DialectoSQLite.h"

#include <QApplication>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

TEST(ListaOrdenada, OrdenEspañolSinMayusculas)
{
    ListaOrdenada l;
    for (const char* t : {"biología", "Anatomía", "Zoología", "Álgebra", "árbol", "Ñu", "Nube", "Oso"})
        AñadeElemento(&l, QString::fromUtf8(t), 1);
    QStringList orden;
    for (int i = 0; i < l.count(); ++i)
        orden << l.item(i)->text();
    // "Álgebra" comes before "Anatomía" because l precedes n, the accent not counting there; "Ñu"
    // follows "Nube" because ñ is a letter of its own after n.
    EXPECT_EQ(orden, (QStringList{QStringLiteral("Álgebra"), QStringLiteral("Anatomía"), QStringLiteral("árbol"),
                                  QStringLiteral("biología"), QStringLiteral("Nube"), QStringLiteral("Ñu"),
                                  QStringLiteral("Oso"), QStringLiteral("Zoología")}));
    EXPECT_EQ(ItemData(&l, 0), 1);
}

// The order by sort keys is the engine's text order for every pair, also
// after an entry's text changes.
TEST(ListaOrdenada, ElOrdenPorClavesEsElDelMotor)
{
    // The list mixes pairs that differ only in case, in an accent, in a trailing space or in a
    // hyphen, where a key and a direct comparison could most easily disagree.
    const char* textos[] = {"biología", "Biología", "BIOLOGÍA", "Anatomía", "anatomia", "Álgebra", "algebra",
                            "árbol", "Ñu", "nu", "Nube", "Oso", "oso ", "10", "9", "", " a", "a-b", "ab", "Zoología"};
    std::vector<std::unique_ptr<ElementoOrdenado>> e;
    for (const char* t : textos)
        e.push_back(std::make_unique<ElementoOrdenado>(QString::fromUtf8(t)));
    auto compara = [&] {
        // Both directions of each pair are tried, and each entry against itself, 400 comparisons
        // for the 20 texts; an entry must not sort before itself.
        for (const auto& a : e)
            for (const auto& b : e)
                EXPECT_EQ(*a < *b, ComparaTextos(a->text(), b->text()) < 0)
                    << a->text().toStdString() << " / " << b->text().toStdString();
    };
    compara();
    // The first round has made every key, so these changes show that a stale key is dropped, both
    // through setText and through setData.
    e[0]->setText(QStringLiteral("Zzz"));
    e[5]->setData(Qt::DisplayRole, QStringLiteral("aaa"));
    compara();
}

// Two texts compared as their keys compare, without the keys.
TEST(ListaOrdenada, ComparaComoSusClaves)
{
    const char* textos[] = {"biología", "Biología", "BIOLOGÍA", "Anatomía", "anatomia", "Álgebra", "algebra", "árbol",
                            "Ñu", "nu", "Nube", "Oso", "oso ", "10", "9", "", " a", "a-b", "ab", "Zoología", "Straße",
                            "STRASSE", "Alumno 00001", "Alumno 00010", "alumno 0001", "ç", "c", "œuvre", "oeuvre"};
    for (const char* a : textos)
        for (const char* b : textos) {
            const QString x = QString::fromUtf8(a), y = QString::fromUtf8(b);
            const int claves = ClaveOrdenTexto(x).compare(ClaveOrdenTexto(y));
            const int textosCmp = ComparaClavesOrden(x, y);
            // Only the signs are compared, since the size of either result means nothing: 5 and 1
            // both become 1, and -3 becomes -1.
            EXPECT_EQ((claves > 0) - (claves < 0), (textosCmp > 0) - (textosCmp < 0)) << a << " / " << b;
        }
}

namespace {
QStringList Textos(const QListWidget& l)
{
    QStringList r;
    for (int i = 0; i < l.count(); ++i)
        r << l.item(i)->text();
    return r;
}
} // namespace

// A fill at once leaves the box as the same entries added one by one: in the
// engine's order, whatever order they come in, each with its datum; entries
// added later still find their place.
TEST(ListaOrdenada, TodasDeUnaVezComoUnaAUna)
{
    // The first three cases are the same texts shuffled, in order and exactly reversed. Others
    // repeat texts or differ only in case, to bring ties, and the last is empty.
    const std::vector<std::vector<const char*>> casos = {
        {"biología", "Anatomía", "Zoología", "Álgebra", "árbol", "Ñu", "Nube", "Oso"},
        {"Álgebra", "Anatomía", "árbol", "biología", "Nube", "Ñu", "Oso", "Zoología"},
        {"Zoología", "Oso", "Ñu", "Nube", "biología", "árbol", "Anatomía", "Álgebra"},
        {"ana", "Ana", "ANA", "Ana", "ana ", "an", "Aña", "ańa"},
        {"Alumno 00010", "alumno 00002", "Alumno 00001", "Alumno 0001", "Alumno-00001", "10", "9", ""},
        {"", "10", "9", "Alumno 0001", "Alumno 00001", "alumno 00002", "Alumno 00010", "Alumno-00001"},
        {"ana", "Ana", "ANA", "Ana", "ana "},
        {"Ana", "ana", "Aña", "Ana"},
        {},
    };
    for (const auto& caso : casos) {
        std::vector<std::pair<QString, std::int32_t>> entradas;
        // The size is read before the entry goes in, so the data run from 1 and datum d belongs to
        // entradas[d - 1].
        for (const char* t : caso)
            entradas.emplace_back(QString::fromUtf8(t), std::int32_t(entradas.size() + 1));
        ListaOrdenada una, todas;
        for (const auto& [t, d] : entradas)
            AñadeElemento(&una, t, d);
        AñadeElementos(&todas, entradas);
        ASSERT_EQ(todas.count(), una.count());
        for (int i = 0; i < todas.count(); ++i) {
            // Compared by the engine's order and not letter by letter: "ana" and "Ana" tie, and
            // the two ways of filling may leave them in different rows.
            EXPECT_EQ(ComparaTextos(todas.item(i)->text(), una.item(i)->text()), 0) << i;
            if (i > 0)
                EXPECT_LE(ComparaTextos(todas.item(i - 1)->text(), todas.item(i)->text()), 0) << i;
            const auto dato = todas.item(i)->data(Qt::UserRole).toInt();
            // Must hold before the next check, which uses dato - 1 as an index.
            ASSERT_GE(dato, 1);
            EXPECT_EQ(entradas[std::size_t(dato - 1)].first, todas.item(i)->text());
        }
        // The first case has no ties, so there the two boxes must match text by text. The size is
        // tested first, which keeps caso[0] from being read in the empty case.
        if (caso.size() == 8 && caso[0] == std::string("biología"))
            EXPECT_EQ(Textos(todas), Textos(una));
        // Placing these makes the box compare them with entries from the fill at once, whose keys
        // are not made until then.
        for (const char* t : {"Bea", "Ñandú", "aaa", "zz"}) {
            AñadeElemento(&todas, QString::fromUtf8(t), 0);
            AñadeElemento(&una, QString::fromUtf8(t), 0);
        }
        for (int i = 1; i < todas.count(); ++i)
            EXPECT_LE(ComparaTextos(todas.item(i - 1)->text(), todas.item(i)->text()), 0) << i;
        // The fill turns sorting off while it appends; it must be on again afterwards.
        EXPECT_TRUE(todas.isSortingEnabled());
    }
}

// An entry renamed in place keeps its row until the box is filled again,
// whether the fill came in order or was sorted.
TEST(ListaOrdenada, RenombradaEnSuSitio)
{
    // The first case comes in order and is only checked by the fill; the second has to be sorted.
    const std::vector<std::vector<const char*>> casos = {{"Alfa", "Beta", "Gamma"}, {"Gamma", "Alfa", "Beta"}};
    for (const auto& caso : casos) {
        std::vector<std::pair<QString, std::int32_t>> entradas;
        for (const char* t : caso)
            entradas.emplace_back(QString::fromUtf8(t), std::int32_t(entradas.size() + 1));
        ListaOrdenada l;
        AñadeElementos(&l, entradas);
        ASSERT_EQ(Textos(l), (QStringList{"Alfa", "Beta", "Gamma"}));
        // A change of datum must leave the entry's sort key alone; only the text roles touch it.
        l.item(0)->setData(Qt::UserRole, 7);
        // While the change is reported to the box the entry still has the key of "Alfa", so it
        // stays in row 0. The key is dropped only after that.
        l.item(0)->setText(QStringLiteral("Zeta"));
        EXPECT_EQ(Textos(l), (QStringList{"Zeta", "Beta", "Gamma"})) << caso[0];
        // "Delta" finds its place between "Beta" and "Gamma" even though "Zeta" now stands out of
        // order above them.
        AñadeElemento(&l, QStringLiteral("Delta"), 9);
        EXPECT_EQ(Textos(l), (QStringList{"Zeta", "Beta", "Delta", "Gamma"})) << caso[0];
    }
}

// A box filled at once while shown lays out, selects and reports its rows as
// one filled entry by entry.
TEST(ListaOrdenada, TodasDeUnaVezLaVistaLasConoce)
{
    std::vector<std::pair<QString, std::int32_t>> entradas;
    // Entered from 40 down to 1, so the fill at once has to sort. The zeros in front make text
    // order and number order the same.
    for (int i = 40; i > 0; --i)
        entradas.emplace_back(QStringLiteral("Alumno %1").arg(i, 3, 10, QLatin1Char('0')), i);
    auto observa = [&](bool deUnaVez) {
        ListaOrdenada l;
        l.resize(200, 300);
        l.show();
        // Gives the view a current row and a selection that are then cleared, so a leftover of
        // them would show after the fill.
        AñadeElemento(&l, QStringLiteral("vieja"), 9);
        l.setCurrentRow(0);
        l.clear();
        // Lets the shown box lay itself out while empty, so that the fill has to bring an existing
        // layout up to date.
        QApplication::processEvents();
        if (deUnaVez)
            AñadeElementos(&l, entradas);
        else
            for (const auto& [t, d] : entradas)
                AñadeElemento(&l, t, d);
        QApplication::processEvents();
        QStringList o;
        o << QString::number(l.model()->rowCount()) << QString::number(l.currentRow())
          << QString::number(l.selectedItems().size());
        int cambios = 0;
        // Connected after the fill, so it counts only the change made by setCurrentRow below.
        QObject::connect(&l, &QListWidget::currentRowChanged, [&](int) { ++cambios; });
        l.setCurrentRow(3);
        o << QString::number(cambios) << l.currentItem()->text() << l.currentItem()->data(Qt::UserRole).toString();
        const QRect r0 = l.visualItemRect(l.item(0)), r1 = l.visualItemRect(l.item(1));
        // Looks the entry up by its position on screen, which works only if the view has laid out
        // the new rows.
        o << QString::number(r0.top()) << QString::number(r1.top()) << l.itemAt(r1.center())->text();
        return o;
    };
    const QStringList deUnaVez = observa(true);
    EXPECT_EQ(deUnaVez, observa(false));
    // Both ways could be wrong alike, so some values are also checked outright. Entry 0 is the row
    // count, 4 and 5 are the text and datum of row 3 ("Alumno 004", 4), and 8 is the text found at
    // row 1 ("Alumno 002").
    EXPECT_EQ(deUnaVez.mid(0, 1), QStringList{QStringLiteral("40")});
    EXPECT_EQ(deUnaVez.mid(4, 2), (QStringList{QStringLiteral("Alumno 004"), QStringLiteral("4")}));
    EXPECT_EQ(deUnaVez.value(8), QStringLiteral("Alumno 002"));
}

// Into a box without order, or one that holds entries already, a fill at once
// adds as one by one.
TEST(ListaOrdenada, TodasDeUnaVezSinOrdenOSobreOtras)
{
    QListWidget l;
    // A plain QListWidget does not sort, so "b" stays ahead of "a" as they came.
    AñadeElementos(&l, {{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}});
    EXPECT_EQ(Textos(l), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    ListaOrdenada o;
    AñadeElemento(&o, QStringLiteral("m"), 5);
    // The box is sorted but not empty, so these go in one by one around "m", which moves to row 1
    // and keeps its datum 5.
    AñadeElementos(&o, {{QStringLiteral("z"), 2}, {QStringLiteral("Á"), 1}});
    EXPECT_EQ(Textos(o), (QStringList{QStringLiteral("Á"), QStringLiteral("m"), QStringLiteral("z")}));
    EXPECT_EQ(ItemData(&o, 1), 5);
}

TEST(ListaOrdenada, UnaListaSinOrdenGuardaElDeLlegada)
{
    QListWidget l;
    AñadeElemento(&l, QStringLiteral("b"), 2);
    AñadeElemento(&l, QStringLiteral("a"), 1);
    EXPECT_EQ(l.item(0)->text(), QStringLiteral("b"));
    EXPECT_EQ(ItemData(&l, 1), 1);
}

TEST(DialogosRegistrados, ElProgramaMuestraElDialogoDeSuTipo)
{
    AvisosVentanas ventanas;
    Peticion p;
    p.tipo = QStringLiteral("PruebaDialogo");
    p.valor = QStringLiteral("dato");
    // The function's answer comes back through Pregunta: "dato" goes in as the value and "dato!"
    // comes out.
    RegistraDialogo(p.tipo, [](const Peticion& q) -> QVariant { return q.valor + QStringLiteral("!"); });
    EXPECT_EQ(ventanas.Pregunta(p).toString(), QStringLiteral("dato!"));
    // Registering an empty function takes the type out again, so the lookup after it gives null.
    RegistraDialogo(p.tipo, {});
    EXPECT_EQ(DialogoRegistrado(p.tipo), nullptr);
}
