/*
 * Checks the Alt key rule in two ways: first with a filter in place, by sending keys to real text
 * boxes and reading what they hold, then by calling EsAltQueEscribe directly on events built by
 * hand. The second way covers the cases where the key must be left alone.
 */
#include "ui/AltNoEscribe.h"

#include "ui/FiltroAplicacion.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {
// Delivers the key at once and straight to the widget, passing through the application's filters
// but not through shortcut matching.
void Pulsa(QWidget* w, int tecla, Qt::KeyboardModifiers m, const QString& texto)
{
    QKeyEvent e(QEvent::KeyPress, tecla, m, texto);
    QApplication::sendEvent(w, &e);
}
} // namespace

// Alt and a letter no access key took leaves the text as it was; the same
// letter without Alt, or with AltGr (no Alt), still types.
TEST(AltNoEscribe, AltYUnaLetraNoEscribeEnUnaCaja)
{
    QObject dueño;
    // A local filter, so it ends with this test, unlike the one InstalaAltNoEscribe creates.
    FiltroAplicacion filtro(&dueño, [](QObject* o, QEvent* e) { return EsAltQueEscribe(o, e); });
    QLineEdit linea;
    QPlainTextEdit texto;
    QComboBox combo;
    // Only an editable combo counts as a text box; the fixed one is checked in the next test.
    combo.setEditable(true);
    const struct {
        QWidget* caja;
        QString (*lee)(QWidget*);
    } cajas[] = {
        {&linea, [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }},
        {&texto, [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }},
        {&combo, [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
    };
    for (const auto& c : cajas) {
        // Of the four keys, "t" and "@" get typed while both Alt presses are dropped, leaving
        // "t@". If plain Alt+R got through, the text would be "tr@".
        Pulsa(c.caja, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
        Pulsa(c.caja, Qt::Key_R, Qt::AltModifier, QStringLiteral("r"));
        Pulsa(c.caja, Qt::Key_R, Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("R"));
        Pulsa(c.caja, Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@"));
        EXPECT_EQ(c.lee(c.caja), QStringLiteral("t@")) << c.caja->metaObject()->className();
    }
}

TEST(AltNoEscribe, SoloLasTeclasConTextoQueVanAUnaCaja)
{
    QLineEdit linea;
    QListWidget lista;
    QLabel etiqueta;
    QComboBox fija;
    // Only asks the question: nothing is delivered, so the widgets never change.
    auto es = [](QObject* o, int tecla, Qt::KeyboardModifiers m, const QString& texto, QEvent::Type t = QEvent::KeyPress) {
        QKeyEvent e(t, tecla, m, texto);
        return EsAltQueEscribe(o, &e);
    };
    EXPECT_TRUE(es(&linea, Qt::Key_A, Qt::AltModifier, QStringLiteral("a")));
    // Alt with arrows (no text), Ctrl+Alt, a release, other widgets: left alone.
    EXPECT_FALSE(es(&linea, Qt::Key_Down, Qt::AltModifier, QString()));
    // Ctrl stays after the mask, so the modifiers are no longer exactly Alt.
    EXPECT_FALSE(es(&linea, Qt::Key_A, Qt::AltModifier | Qt::ControlModifier, QStringLiteral("a")));
    EXPECT_FALSE(es(&linea, Qt::Key_A, Qt::AltModifier, QStringLiteral("a"), QEvent::KeyRelease));
    EXPECT_FALSE(es(&lista, Qt::Key_A, Qt::AltModifier, QStringLiteral("a")));
    EXPECT_FALSE(es(&etiqueta, Qt::Key_A, Qt::AltModifier, QStringLiteral("a")));
    // A combo is not editable unless told so, and typing in it enters no text.
    EXPECT_FALSE(es(&fija, Qt::Key_A, Qt::AltModifier, QStringLiteral("a")));
}
