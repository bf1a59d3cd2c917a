/*
 * Checks EnfocaDentro with real widgets: two children of one MDI area, which share a top-level
 * window, and a separate button that is a window of its own. Each test places the focus first,
 * calls the function and compares the application's focus widget.
 */
#include "shell/FocoVentana.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
struct Hija {
    QWidget* w = new QWidget;
    // A label takes no focus by default, so lista is the first child that Tab can reach.
    QLabel* etiqueta = new QLabel(QStringLiteral("Nombre"), w);
    QListWidget* lista = new QListWidget(w);
    QLineEdit* texto = new QLineEdit(w);
    Hija()
    {
        lista->move(0, 20);
        texto->move(0, 200);
    }
};

struct Area : ::testing::Test {
    QMdiArea area;
    Hija a, b;
    QMdiSubWindow* sa = nullptr;
    QMdiSubWindow* sb = nullptr;
    QPushButton fuera{QStringLiteral("fuera")};
    void SetUp() override
    {
        area.resize(800, 600);
        sa = area.addSubWindow(a.w);
        sb = area.addSubWindow(b.w);
        area.show();
        sa->show();
        sb->show();
        QApplication::processEvents();
    }
};
}

TEST_F(Area, SinFocoVaAlPrimeroQueAlcanzaElTabulador)
{
    area.setFocus();
    EnfocaDentro(a.w);
    EXPECT_EQ(QApplication::focusWidget(), a.lista);
}

TEST_F(Area, VuelveAlHijoQueLoTuvoPorUltimo)
{
    a.texto->setFocus();
    // Focus moves to the sibling child, while a.w goes on remembering texto as its own last focus.
    b.lista->setFocus();
    area.setFocus();
    EnfocaDentro(a.w);
    EXPECT_EQ(QApplication::focusWidget(), a.texto);
}

TEST_F(Area, NoMueveElFocoQueYaEstaDentroNiElDeOtraVentana)
{
    a.texto->setFocus();
    EnfocaDentro(a.w);
    EXPECT_EQ(QApplication::focusWidget(), a.texto);
    fuera.show();
    fuera.activateWindow();
    QApplication::processEvents();
    fuera.setFocus();
    QApplication::processEvents();
    // Unless the button really has the focus, the final check would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), &fuera);
    EnfocaDentro(b.w);
    EXPECT_EQ(QApplication::focusWidget(), &fuera);
}
