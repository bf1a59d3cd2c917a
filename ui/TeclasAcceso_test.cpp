/*
 * Checks, on small windows and menus built by hand, how captions marked with "&" act as access
 * keys: which widgets answer a key, what pressing it does, which keys clash, and which captions
 * leave the keyboard without a way in. The first test follows one window through several states,
 * so its counts build on the widgets added before. The last runs a table of layouts, with a new
 * window for each row, and compares the faults with the expected texts, order included.
 */
#include "ui/TeclasAcceso.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TeclasAcceso, DestinosYConflictos)
{
    QWidget w;
    auto* v = new QVBoxLayout(&w);
    auto* titulo = new QLabel(QStringLiteral("&Título:"), &w);
    auto* caja = new QLineEdit(&w);
    titulo->setBuddy(caja);
    auto* marca = new QCheckBox(QStringLiteral("&A"), &w);
    auto* otra = new QLineEdit(&w);
    for (QWidget* x : {static_cast<QWidget*>(titulo), static_cast<QWidget*>(caja), static_cast<QWidget*>(marca),
                       static_cast<QWidget*>(otra)})
        v->addWidget(x);
    w.show();
    EXPECT_TRUE(ConflictosTeclas(&w).isEmpty());
    // The destination is the label that carries the key, not the box it leads to; the focus move
    // is checked further down.
    EXPECT_EQ(DestinosTecla(&w, u'T'), QList<QWidget*>{titulo});
    // Focus starts elsewhere, so finding it in caja later proves that the key moved it. The letter
    // is given in lower case while the caption has "T".
    otra->setFocus();
    EXPECT_TRUE(ActivaTecla(&w, u't'));
    EXPECT_EQ(w.focusWidget(), caja);
    EXPECT_TRUE(ActivaTecla(&w, u'a'));
    QTest::qWait(300); // the click is animated
    EXPECT_TRUE(marca->isChecked());
    EXPECT_FALSE(ActivaTecla(&w, u'z'));
    // A disabled box answers nothing but still holds its key.
    marca->setEnabled(false);
    EXPECT_TRUE(DestinosTecla(&w, u'a').isEmpty());
    // This caption asks for "A", which the disabled check box still holds: one conflict.
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), &w);
    v->addWidget(aceptar);
    aceptar->show();
    EXPECT_EQ(ConflictosTeclas(&w).size(), 1);
    // A label with no box shows its "&".
    auto* suelta = new QLabel(QStringLiteral("&1)"), &w);
    v->addWidget(suelta);
    suelta->show();
    // The clash over "A" remains and the loose label adds the second entry.
    EXPECT_EQ(ConflictosTeclas(&w).size(), 2);
    EXPECT_TRUE(ConflictosTeclas(&w).join(u'\n').contains(QStringLiteral("«&1)»"))) << ConflictosTeclas(&w).join(u'\n').toStdString();
}

TEST(TeclasAcceso, MenuConDosEntradasEnUnaTecla)
{
    QMenu m(QStringLiteral("&Herramientas"));
    m.addAction(QStringLiteral("Cat&egorías"));
    m.addAction(QStringLiteral("&Encabezados y pies de página..."));
    m.addAction(QStringLiteral("Pérez && Hijos"));
    // "Cat&egorías" and "&Encabezados" both ask for "E", which makes one conflict. "&&" is a plain
    // ampersand and gives the third entry no key.
    EXPECT_EQ(ConflictosTeclasMenu(&m).size(), 1);
    // Moving the mark to "b" leaves "E" to the first entry alone.
    m.actions()[1]->setText(QStringLiteral("Enca&bezados y pies de página..."));
    EXPECT_TRUE(ConflictosTeclasMenu(&m).isEmpty());
}

// What a window leaves the keyboard without a key for, on windows laid out
// as the program lays its own.
TEST(TeclasAcceso, RotulosSinTecla)
{
    // One row of the table: the text that names it in a failure, the function that fills the
    // window, and the faults expected.
    struct Caso {
        const char* que;
        std::function<void(QWidget&, QGridLayout&)> pon;
        QStringList esperado;
    };
    // Makes a label owned by the window, tied to amigo when one is given. The cases place it in
    // the grid themselves, since its position is part of what they test.
    const auto rotulo = [](QWidget& w, const QString& texto, QWidget* amigo = nullptr) {
        auto* l = new QLabel(texto, &w);
        if (amigo)
            l->setBuddy(amigo);
        return l;
    };
    const std::vector<Caso> casos{
        {"rótulo delante de su lista, sin llevar a ella",
         [&](QWidget& w, QGridLayout& g) {
             g.addWidget(rotulo(w, u"Inicio del curso:"_s), 0, 0);
             g.addWidget(new QComboBox(&w), 0, 1);
         },
         {u"«Inicio del curso:» no lleva a su campo"_s}},
        {"rótulo encima de su caja",
         [&](QWidget& w, QGridLayout& g) {
             g.addWidget(rotulo(w, u"Notas:"_s), 0, 0);
             g.addWidget(new QPlainTextEdit(&w), 1, 0);
         },
         {u"«Notas:» no lleva a su campo"_s}},
        {"rótulo de su caja con tecla",
         [&](QWidget& w, QGridLayout& g) {
             auto* c = new QLineEdit(&w);
             g.addWidget(rotulo(w, u"A&rchivo:"_s, c), 0, 0);
             g.addWidget(c, 0, 1);
         },
         {}},
        {"rótulo de su caja sin tecla",
         [&](QWidget& w, QGridLayout& g) {
             auto* c = new QLineEdit(&w);
             g.addWidget(rotulo(w, u"Archivo:"_s, c), 0, 0);
             g.addWidget(c, 0, 1);
         },
         {u"«Archivo:» sin tecla"_s}},
        {"otro rótulo con tecla lleva a la lista",
         [&](QWidget& w, QGridLayout& g) {
             // Two labels share the list as buddy. The second has no key, but "&2)" already leads
             // there, so neither is reported.
             auto* l = new QListWidget(&w);
             g.addWidget(rotulo(w, u"&2)"_s, l), 0, 0);
             g.addWidget(rotulo(w, u"Seleccione la categoría de la lista."_s, l), 0, 1);
             g.addWidget(l, 1, 1);
         },
         {}},
        {"rótulo de un dato, no de un campo",
         [&](QWidget& w, QGridLayout& g) {
             // A read-only box and a plain label show data rather than ask for it, so the captions
             // before them need no key.
             auto* c = new QLineEdit(u"Historia"_s, &w);
             c->setReadOnly(true);
             g.addWidget(rotulo(w, u"Libro:"_s), 0, 0);
             g.addWidget(c, 0, 1);
             g.addWidget(rotulo(w, u"Capítulo:"_s), 1, 0);
             g.addWidget(rotulo(w, u"Roma"_s), 1, 1);
         },
         {}},
        {"rótulo delante de casillas con tecla",
         [&](QWidget& w, QGridLayout& g) {
             // The line edit lies right below the label, as in the "Notas:" case, yet nothing is
             // expected: the check box to the right has a key of its own.
             g.addWidget(rotulo(w, u"Correctas:"_s), 0, 0);
             g.addWidget(new QCheckBox(u"&A"_s, &w), 0, 1);
             g.addWidget(new QLineEdit(&w), 1, 0);
         },
         {}},
        {"casillas, opciones y botones",
         [&](QWidget& w, QGridLayout& g) {
             // The trailing space of "Limitar a " is kept in the message. "&Aceptar" has its key
             // and is left out.
             g.addWidget(new QCheckBox(u"Limitar a "_s, &w), 0, 0);
             g.addWidget(new QRadioButton(u"Crear una plantilla vacía"_s, &w), 1, 0);
             g.addWidget(new QPushButton(u"Transparente"_s, &w), 2, 0);
             g.addWidget(new QPushButton(u"&Aceptar"_s, &w), 3, 0);
         },
         {u"«Limitar a » sin tecla"_s, u"«Crear una plantilla vacía» sin tecla"_s, u"«Transparente» sin tecla"_s}},
        {"letras de fila, signos y teclas de un teclado",
         [&](QWidget& w, QGridLayout& g) {
             // A lone letter, a caption with no letters and a button marked with kTeclaEscrita are
             // excused from having a key.
             g.addWidget(new QCheckBox(u"B"_s, &w), 0, 0);
             g.addWidget(new QPushButton(u"..."_s, &w), 0, 1);
             auto* tecla = new QPushButton(u"NumPregs"_s, &w);
             tecla->setProperty(kTeclaEscrita, true);
             g.addWidget(tecla, 0, 2);
         },
         {}},
        {"opciones de un grupo al que lleva su rótulo",
         [&](QWidget& w, QGridLayout& g) {
             // The label's key reaches the first option; the second, a sibling in the same group,
             // is accepted without one.
             auto* primera = new QRadioButton(u"Examen (1 de 4)"_s, &w);
             g.addWidget(rotulo(w, u"¿Cómo desea &nombrar la serie?"_s, primera), 0, 0);
             g.addWidget(primera, 1, 0);
             g.addWidget(new QRadioButton(u"Examen 1"_s, &w), 2, 0);
         },
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        QWidget w;
        auto* g = new QGridLayout(&w);
        c.pon(w, *g);
        w.show();
        // Handles pending events so that the layout has placed the widgets before the check runs.
        QApplication::processEvents();
        EXPECT_EQ(RotulosSinTecla(&w), c.esperado) << RotulosSinTecla(&w).join(u'\n').toStdString();
    }
}
