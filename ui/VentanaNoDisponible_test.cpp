/*
 * Opens the window under several program names and checks what it says, how it closes and where it
 * appears. Each test shows its window first, because Muestra() counts visible labels and the
 * centring happens on show.
 */
#include "ui/VentanaNoDisponible.h"

#include "ui/testdata/DialogosDePrueba.h"

#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
const QString kQueHara = QStringLiteral("Vadadidi Velmora comprobará y reparará la base de datos.");

// Looks through the labels at any depth; a part of a label's text is enough.
bool Muestra(const QWidget& w, const QString& texto)
{
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (l->isVisible() && l->text().contains(texto))
            return true;
    return false;
}
}

TEST(VentanaNoDisponible, DiceQueHaraYQueAunNoEstaDisponible)
{
    VentanaNoDisponible v(QStringLiteral("Vadadidi Velmora"), kQueHara);
    v.show();
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Vadadidi Velmora"));
    EXPECT_TRUE(Muestra(v, QStringLiteral("Vadadidi Velmora")));
    EXPECT_TRUE(Muestra(v, kQueHara));
    EXPECT_TRUE(Muestra(v, QStringLiteral("Todavía no está disponible")));
    EXPECT_TRUE(Muestra(v, QStringLiteral("Pulse Esc para cerrar")));
    // Every text is whole on the screen: nothing cut by the window's edge.
    for (const QLabel* l : v.findChildren<QLabel*>())
        EXPECT_TRUE(v.rect().contains(QRect(l->mapTo(&v, QPoint()), l->size()))) << l->objectName().toStdString();
}

TEST(VentanaNoDisponible, EscOCerrarLaCierran)
{
    // A new window per pass, since the first way of closing would leave nothing to close for the
    // second.
    for (bool conTecla : {true, false}) {
        VentanaNoDisponible v(QStringLiteral("Asistente Velmora"), kQueHara);
        v.show();
        v.activateWindow();
        // Without this, the last check would pass on a window that had not opened.
        ASSERT_TRUE(v.isVisible());
        if (conTecla)
            PulsaTecla(&v, Qt::Key_Escape);
        else
            v.cmdCerrar()->click();
        EXPECT_FALSE(v.isVisible()) << conTecla;
    }
}

TEST(VentanaNoDisponible, OtraTeclaNoLaCierra)
{
    VentanaNoDisponible v(QStringLiteral("Configurar Velmora"), kQueHara);
    v.show();
    PulsaTecla(&v, Qt::Key_A);
    // Shift+Esc is not the bare key that closes the window.
    PulsaTecla(&v, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(v.isVisible());
}

TEST(VentanaNoDisponible, SeAbreEnElCentroDeLaPantalla)
{
    VentanaNoDisponible v(QStringLiteral("Configurar Velmora"), kQueHara);
    v.show();
    const QRect libre = v.screen()->availableGeometry();
    const QPoint d = v.frameGeometry().center() - libre.center();
    // Halves are rounded to whole pixels, so the centres may differ by one.
    EXPECT_LE(std::abs(d.x()), 1) << v.frameGeometry().x();
    EXPECT_LE(std::abs(d.y()), 1) << v.frameGeometry().y();
}
