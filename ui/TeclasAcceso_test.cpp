#include "ui/TeclasAcceso.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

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
    EXPECT_EQ(DestinosTecla(&w, u'T'), QList<QWidget*>{titulo});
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
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), &w);
    v->addWidget(aceptar);
    aceptar->show();
    EXPECT_EQ(ConflictosTeclas(&w).size(), 1);
    // A label with no box shows its "&".
    auto* suelta = new QLabel(QStringLiteral("&1)"), &w);
    v->addWidget(suelta);
    suelta->show();
    EXPECT_EQ(ConflictosTeclas(&w).size(), 2);
    EXPECT_TRUE(ConflictosTeclas(&w).join(u'\n').contains(QStringLiteral("«&1)»"))) << ConflictosTeclas(&w).join(u'\n').toStdString();
}

TEST(TeclasAcceso, MenuConDosEntradasEnUnaTecla)
{
    QMenu m(QStringLiteral("&Herramientas"));
    m.addAction(QStringLiteral("Cat&egorías"));
    m.addAction(QStringLiteral("&Encabezados y pies de página..."));
    m.addAction(QStringLiteral("Pérez && Hijos"));
    EXPECT_EQ(ConflictosTeclasMenu(&m).size(), 1);
    m.actions()[1]->setText(QStringLiteral("Enca&bezados y pies de página..."));
    EXPECT_TRUE(ConflictosTeclasMenu(&m).isEmpty());
}
