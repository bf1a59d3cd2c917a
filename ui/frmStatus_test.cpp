/*
 * Drives the progress window through its shared instance, with real windows and a running event
 * loop. The tests cover clamping, the split into two bars, reloading, yielding, cancelling,
 * ownership, the first paint and the width taken from the title. Since the instance would outlive
 * a test, the fixture unloads it after each one; tests that need a fresh window midway call Unload
 * themselves and fetch a new reference.
 */
#include "ui/frmStatus.h"

#include "platform/Fuentes.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoAviso.h"
#include "ui/testdata/DialogosDePrueba.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
class StatusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegistraFuentes(); }
    void TearDown() override
    {
        // Mostrar keeps values, bar count and cancel flag, so a window left loaded would carry
        // them into the next test.
        FrmStatus::Unload();
        // A main window made inside a test is destroyed with the test body, so its pointer must
        // not remain set.
        ContextoUI::PonVentanaPrincipal(nullptr);
    }
};
}

TEST_F(StatusTest, ValoresLimitadosAlMaximo)
{
    FrmStatus& s = FrmStatus::Global();
    s.Mostrar(QStringLiteral("Exportar"), QStringLiteral("Copiando..."), 100, false);
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Exportar"));
    EXPECT_EQ(s.lblMsg()->text(), QStringLiteral("Copiando..."));
    s.Value(150);
    EXPECT_EQ(s.Value(), 100);
    EXPECT_EQ(s.Bar()->value(), 100);
    s.Value(-5);
    EXPECT_EQ(s.Value(), 0);
    s.Value(40);
    // Zero and negative maxima are ignored: both the maximum of 100 and the value of 40 stay.
    s.Max(0);
    s.Max(-3);
    EXPECT_EQ(s.Max(), 100);
    EXPECT_EQ(s.Value(), 40);
    // A maximum below the current value pulls the value down with it, from 40 to 10.
    s.Max(10);
    EXPECT_EQ(s.Value(), 10);
    EXPECT_EQ(s.Max(), 10);
    EXPECT_EQ(s.Bar()->maximum(), 10);
}

TEST_F(StatusTest, DosBarras)
{
    FrmStatus& s = FrmStatus::Global();
    s.Mostrar(QString(), QString(), 5, false);
    const int alto = s.Bar()->height();
    EXPECT_EQ(s.NumBars(), 1);
    // The second bar takes its maximum and value while still hidden.
    s.max2(3);
    s.Value2(0);
    s.NumBars(2);
    // Repeated on purpose: the height checked below must be halved once, not twice.
    s.NumBars(2);
    EXPECT_EQ(s.NumBars(), 2);
    EXPECT_EQ(s.Bar()->height(), alto / 2);
    EXPECT_EQ(s.Bar2()->height(), alto / 2);
    // bottom() is the last row of the first bar; one blank row follows it.
    EXPECT_EQ(s.Bar2()->y(), s.Bar()->geometry().bottom() + 2);
    s.Value2(s.Value2() + 1);
    EXPECT_EQ(s.Value2(), 1);
    // A count other than 1 or 2 changes nothing.
    s.NumBars(3);
    EXPECT_EQ(s.NumBars(), 2);
    s.NumBars(1);
    EXPECT_EQ(s.NumBars(), 1);
    // Holds for odd heights too, because the height is restored from a saved copy and not by
    // doubling.
    EXPECT_EQ(s.Bar()->height(), alto);
    EXPECT_FALSE(s.Bar2()->isVisible());
    // Back and forth again: the height does not drift.
    s.NumBars(2);
    s.NumBars(1);
    EXPECT_EQ(s.Bar()->height(), alto);
}

TEST_F(StatusTest, NoSeCierraYSeRecargaDesdeCero)
{
    FrmStatus& s = FrmStatus::Global();
    s.Mostrar(QStringLiteral("Estado"), QString(), 10, false);
    s.Value(7);
    s.NumBars(2);
    // Mostrar on a loaded window keeps the values.
    s.Mostrar(QStringLiteral("Otra"), QStringLiteral("m"), 20, false);
    // 7 fits under the new maximum of 20, so it is not cut.
    EXPECT_EQ(s.Value(), 7);
    EXPECT_EQ(s.NumBars(), 2);
    // The close event is ignored, so the window stays up.
    s.close();
    EXPECT_TRUE(s.isVisible());
    FrmStatus::Unload();
    EXPECT_FALSE(FrmStatus::Cargado());
    // A new reference is needed, as s refers to the window that Unload deleted.
    FrmStatus& n = FrmStatus::Global();
    EXPECT_EQ(n.Value(), 0);
    EXPECT_EQ(n.NumBars(), 1);
    EXPECT_EQ(n.windowTitle(), QStringLiteral("Estado"));
}

TEST_F(StatusTest, CadaActualizacionCedeAlBucle)
{
    FrmStatus& s = FrmStatus::Global();
    s.Mostrar(QStringLiteral("Generar"), QString(), 3, false);
    int atendidos = 0;
    // A zero timer fires only when the event loop runs, so the counter shows whether the setter
    // yielded.
    QTimer::singleShot(0, [&] { ++atendidos; });
    s.Value(1);
    EXPECT_EQ(atendidos, 1);
    QTimer::singleShot(0, [&] { ++atendidos; });
    s.Max(0);  // ignored: does not yield either
    EXPECT_EQ(atendidos, 1);
    s.Max(5);
    EXPECT_EQ(atendidos, 2);
}

TEST_F(StatusTest, CancelarLevantaLaBandera)
{
    FrmStatus& s = FrmStatus::Global();
    s.Mostrar(QStringLiteral("Copia de seguridad"), QStringLiteral("Guardando la base de datos..."), 10, false);
    EXPECT_FALSE(s.BotonCancelar()->isVisible());
    s.PermiteCancelar(true);
    EXPECT_TRUE(s.BotonCancelar()->isVisible());
    // Gives the bar something to draw in the saved picture.
    s.Value(4);
    GuardaCaptura(&s, QStringLiteral("frmStatus"));
    EXPECT_FALSE(s.Cancelado());
    // click() runs the handler at once, without the event loop. Cancelling raises the flag and
    // leaves the window open.
    s.BotonCancelar()->click();
    EXPECT_TRUE(s.Cancelado());
    EXPECT_TRUE(s.isVisible());
}

TEST_F(StatusTest, DueñoSegunLaBandera)
{
    QWidget principal;
    principal.resize(800, 600);
    principal.show();
    ContextoUI::PonVentanaPrincipal(&principal);
    FrmStatus& s = FrmStatus::Global();
    s.Mostrar(QString(), QString(), 1, true);
    EXPECT_EQ(s.parentWidget(), &principal);
    // It has a parent yet remains a separate window, thanks to the flags passed to setParent.
    EXPECT_TRUE(s.isWindow());
    // Unloaded so that the second half starts from a window that never had an owner.
    FrmStatus::Unload();
    FrmStatus::Global().Mostrar(QString(), QString(), 1, false);
    EXPECT_EQ(FrmStatus::Global().parentWidget(), nullptr);
}

namespace {
// Counts the window's paintings.
class Pinturas : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        // False lets the event go on to the window, which still paints itself.
        return false;
    }
};

// Measures the bold text alone, without the extra room AnchoParaTitulo adds, so the width checks
// do not lean on the function they test.
int AnchoTitulo(const QString& titulo)
{
    QFont f = QApplication::font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(titulo);
}
}

// The work starts as soon as Mostrar returns: by then the window has been
// painted, not left blank until the first step ends.
TEST_F(StatusTest, PintadaAntesDeQueEmpieceElTrabajo)
{
    FrmStatus& s = FrmStatus::Global();
    Pinturas pinturas;
    // Installed before Mostrar, because the paint being counted happens inside that call.
    s.installEventFilter(&pinturas);
    s.Mostrar(QStringLiteral("Actualizando base de datos"), QStringLiteral("Espere mientras se actualiza la base de datos."),
              25, false);
    // At least one, since the number of paints depends on the window system.
    EXPECT_GE(pinturas.n, 1);
    ASSERT_NE(s.windowHandle(), nullptr);
    EXPECT_TRUE(s.windowHandle()->isExposed());
    s.removeEventFilter(&pinturas);
}

// The title bar holds the whole title, with room for the window's buttons;
// the message and the bars widen with the window.
TEST_F(StatusTest, TanAnchaComoSuTitulo)
{
    const QString largo = QStringLiteral("Actualizando la base de datos del servidor compartido del centro");
    for (const QString& titulo : {QStringLiteral("Actualizando base de datos"), largo}) {
        FrmStatus& s = FrmStatus::Global();
        s.Mostrar(titulo, QStringLiteral("Espere."), 25, false);
        // Asks for two line heights beyond the text, a looser bound than the six the window adds.
        EXPECT_GE(s.width(), AnchoTitulo(titulo) + 2 * QFontMetrics(QApplication::font()).height()) << titulo.toStdString();
        for (QWidget* w : {static_cast<QWidget*>(s.lblMsg()), static_cast<QWidget*>(s.Bar())}) {
            // Left margin against right margin: in a window 400 wide, a widget from 8 to 391 has
            // 400 - 391 - 1 = 8 on the right as well.
            EXPECT_EQ(w->x(), s.width() - w->geometry().right() - 1) << titulo.toStdString(); // centred
        }
        FrmStatus::Unload();
    }
    // A short title keeps the designed size.
    FrmStatus& s = FrmStatus::Global();
    s.Mostrar(QStringLiteral("Estado"), QString(), 1, false);
    EXPECT_EQ(s.width(), DialogoAviso::Px(120 + 3855 + 120));
    // A caption set directly widens it too.
    s.setWindowTitle(largo);
    // This title reaches Dimensiona through changeEvent, without a call to Mostrar.
    EXPECT_GE(s.width(), AnchoTitulo(largo));
    EXPECT_EQ(s.Bar()->geometry().right() + 1, s.width() - DialogoAviso::Px(120));
}
