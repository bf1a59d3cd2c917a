// The layout editor driven offscreen through its widgets.
#include "tracking/frmEditaInforme.h"

#include "platform/PictureBox.h"
#include "tracking/FocoPrueba.h"
#include "tracking/cInforme.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Widths are in twips, 567 to the centimetre, and the tests reach the columns by this order: 0 is
// Fecha, 2 Aprobado, 3 Nota. Aprobado, Nota, Aciertos and Fallos are given no title; Nota's list
// row then shows the field name in both places.
void Define(cInforme& i)
{
    i.CampoOrden = u"TestAlum.Fecha"_s;
    i.NuevoCampo(u"TestAlum.Fecha"_s, 1080, 1, u"Fecha"_s);
    i.NuevoCampo(u"Titulo"_s, 2880, 0, u"Título"_s);
    i.NuevoCampo(u"Aprobado"_s, 1008, 0);
    i.NuevoCampo(u"Nota"_s, 504, 1);
    i.NuevoCampo(u"NumPregs"_s, 1080, 1, u"Nº pregs."_s);
    i.NuevoCampo(u"Aciertos"_s, 1080, 1);
    i.NuevoCampo(u"Fallos"_s, 1080, 1);
}

void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& texto = {})
{
    // sendEvent delivers at once to the widget given, whatever has the focus, so the effect of a
    // key can be checked on the next line.
    QKeyEvent abajo(QEvent::KeyPress, tecla, mod, texto);
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, tecla, mod, texto);
    QApplication::sendEvent(w, &arriba);
}

// Offscreen windows may never become active: the focus event is sent by hand then.
void Enfoca(QWidget* w)
{
    w->activateWindow();
    w->setFocus();
    // Lets a pending activation arrive before the focus is tested.
    QApplication::processEvents();
    if (!w->hasFocus()) {
        // This runs the widget's focus handling but does not make hasFocus() true.
        QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
    }
}

// A line edit inserts the text of the event, so the key code matters little: a digit gets its own
// code and any other character goes out as Key_A.
void Escribe(QWidget* w, const QString& texto)
{
    for (QChar c : texto)
        Tecla(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, Qt::NoModifier, QString(c));
}

} // namespace

TEST(FrmEditaInforme, AbreYEditaConElTeclado)
{
    cInforme informe;
    Define(informe);
    FrmEditaInforme f(informe, u"Listado de tests"_s);
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Listado de tests"_s);
    ASSERT_EQ(f.odgLista.ODL.ListCount(), 7);
    EXPECT_EQ(f.odgLista.ODL.List(1), u"1\tTítulo\t5,08 cm.\tTitulo"_s);
    // The total adds the widths as shown, each rounded to two decimals: 4 × 1,90 + 5,08 + 1,78 +
    // 0,89 = 15,35. The raw sum, 8712 twips, would give 15,37.
    EXPECT_EQ(f.txtAnchoTotal->text(), u"15,35"_s);
    EXPECT_NE(f.txtAnchoTotal->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(f.cmbCampoOrden->currentText(), u"Fecha"_s);
    EXPECT_EQ(f.txtAncho->text(), u"1,90"_s);

    // Down to Nota, then 10 and Enter in the width box: applied, not closed.
    Enfoca(f.picLista);
    Tecla(f.picLista, Qt::Key_Down);
    Tecla(f.picLista, Qt::Key_Down);
    Tecla(f.picLista, Qt::Key_Down);
    EXPECT_EQ(f.txtAncho->text(), u"0,89"_s);
    Enfoca(f.txtAncho);
    // Without the selection the digits would be added to the 0,89 already in the box.
    f.txtAncho->selectAll();
    Escribe(f.txtAncho, u"10"_s);
    Tecla(f.txtAncho, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.txtAncho->text(), u"10,00"_s);
    EXPECT_EQ(f.odgLista.ODL.List(3), u"1\tNota\t10,00 cm.\tNota"_s);
    // Nota going from 0,89 to 10,00 takes the total from 15,35 to 24,46, and the red text marks it
    // as too wide.
    EXPECT_EQ(f.txtAnchoTotal->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(informe.Campos(3).Ancho, 504);   // not before accepting

    // Ctrl+Up moves Nota above Aprobado; Space unmarks it.
    Enfoca(f.picLista);
    // The selection travels with the moved row, so the Space that follows acts on Nota in its new
    // place, row 2.
    Tecla(f.picLista, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(f.odgLista.ODL.List(2).section(u'\t', 1, 1), u"Nota"_s);
    Tecla(f.picLista, Qt::Key_Space);
    EXPECT_EQ(f.odgLista.ODL.List(2).section(u'\t', 0, 0), u"0"_s);

    f.cmdAceptar->click();
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(informe.Campos(2).Nombre, u"Nota"_s);
    EXPECT_FALSE(informe.Campos(2).Incluir);
    EXPECT_DOUBLE_EQ(informe.Campos(2).Ancho, 10 * 567);
    // A width nobody edited keeps its exact twips. Taken back from the rounded 1,90 cm it would be
    // about 1077.
    EXPECT_EQ(informe.Campos(0).Ancho, 1080);
}

TEST(FrmEditaInforme, ArrastrarNoCambiaMarcas)
{
    cInforme informe;
    Define(informe);
    FrmEditaInforme f(informe, u"Listado de tests"_s);
    f.show();
    const double alto = f.odgLista.ODL.ItemHeight();
    // The mouse handlers are called directly, with twips measured from the list's corner; half a
    // row is added to each height to land in the middle of a row.
    const double x2 = 600, x1 = 60;   // the name column, the mark column
    // Press on Nota's name, move over column 1 of the rows above, release.
    f.picLista->AlPulsar(1, 0, x2, 3 * alto + alto / 2);
    for (int fila = 2; fila >= 0; --fila)
        f.picLista->AlMover(1, 0, x1, fila * alto + alto / 2);
    // The button comes up over the mark column of row 0. Since the press began on a name, this
    // ends a drag and must not count as a click on that mark.
    f.picLista->AlSoltar(1, 0, x1, alto / 2);
    EXPECT_EQ(f.odgLista.ODL.List(0).section(u'\t', 1, 1), u"Nota"_s);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(f.odgLista.ODL.List(i).left(1), u"1"_s) << i;
    // A plain click on the mark column toggles.
    f.picLista->AlPulsar(1, 0, x1, alto + alto / 2);
    f.picLista->AlSoltar(1, 0, x1, alto + alto / 2);
    EXPECT_EQ(f.odgLista.ODL.List(1).left(1), u"0"_s);
    f.cmdAceptar->click();
    EXPECT_EQ(informe.Campos(0).Nombre, u"Nota"_s);
    EXPECT_FALSE(informe.Campos(1).Incluir);
}

TEST(FrmEditaInforme, CancelarNoTocaNada)
{
    cInforme informe;
    Define(informe);
    // MuestraEditaInforme blocks until its dialog closes, so Escape is queued beforehand and is
    // sent once the dialog's own event loop runs.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<QDialog*>(w); f && f->isVisible())
                Tecla(f, Qt::Key_Escape);
    });
    EXPECT_FALSE(MuestraEditaInforme(informe, u"Listado de tests"_s));
    EXPECT_EQ(informe.Campos(0).Nombre, u"TestAlum.Fecha"_s);
}

TEST(FrmEditaInforme, ElTecladoEmpiezaEnLaListaYLaAyudaSeLeeEntera)
{
    cInforme informe;
    Define(informe);
    FrmEditaInforme f(informe, u"Listado de tests"_s);
    f.show();
    // Asked of a window, focusWidget() gives the child that will hold the focus on activation, so
    // this works even if the window never becomes active.
    EXPECT_EQ(f.focusWidget(), f.picLista);
    const QList<QWidget*> esperada{f.picLista, f.txtAncho, f.cmbCampoOrden, f.cmdCancelar, f.cmdAceptar};
    EXPECT_EQ(CadenaTab(f.picLista), esperada);
    // Down from the list moves the selection at once.
    Enfoca(f.picLista);
    Tecla(f.picLista, Qt::Key_Down);
    EXPECT_EQ(f.txtAncho->text(), u"5,08"_s);

    // The help text is not cut, and nothing below it overlaps it or falls
    // outside the window.
    QLabel* l = f.lblAyuda;
    EXPECT_GE(l->height(), l->heightForWidth(l->width()));
    // geometry() is relative to the parent, so only direct children can be measured against the
    // window's height.
    for (QWidget* w : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == l)
            continue;
        EXPECT_FALSE(w->geometry().intersects(l->geometry())) << w->objectName().toStdString();
        EXPECT_LE(w->geometry().bottom(), f.height()) << w->objectName().toStdString();
    }
}

TEST(FrmEditaInforme, IntroYEscDesdeLaLista)
{
    struct Caso {
        int tecla;
        // Also the expected mark of Fecha: it starts marked and Space unmarks it, so accepting
        // stores false and cancelling leaves true.
        bool cancelado;
    } casos[] = {{Qt::Key_Return, false}, {Qt::Key_Escape, true}};
    for (const auto& c : casos) {
        cInforme informe;
        Define(informe);
        FrmEditaInforme f(informe, u"Listado de tests"_s);
        f.show();
        Enfoca(f.picLista);
        Tecla(f.picLista, Qt::Key_Space);   // unmarks Fecha
        Tecla(f.picLista, c.tecla);
        EXPECT_FALSE(f.isVisible()) << c.tecla;
        EXPECT_EQ(f.Cancelado(), c.cancelado) << c.tecla;
        EXPECT_EQ(informe.Campos(0).Incluir, c.cancelado) << c.tecla;
    }
}
