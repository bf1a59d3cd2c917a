#include "ui/frmInputBoxPlus.h"

#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"
#include "ui/testdata/DialogosDePrueba.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
class InputBoxPlusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegistraFuentes(); }
    // Some tests install an object that lives on their own stack, so the seam must let go of it
    // before the next test.
    void TearDown() override { InstalaAvisos(nullptr); }
};
}

TEST_F(InputBoxPlusTest, PorLaCosturaDistingueCancelarDeVacio)
{
    AvisosDePrueba avisos;
    // Replies are used up in the order of the calls below: the first two go to
    // InputBoxPlusOpcional, the other three to InputBoxPlus.
    avisos.Responde(QVariant());             // cancelled
    avisos.Responde(QStringLiteral(""));     // accepted empty
    avisos.Responde(QStringLiteral("abc"));
    avisos.Responde(QVariant());
    avisos.Responde(QStringLiteral(""));

    EXPECT_FALSE(InputBoxPlusOpcional(QStringLiteral("Contraseña"), QString(), QString(), QString(), true).has_value());
    const auto vacio = InputBoxPlusOpcional(QStringLiteral("Nombre"), QString(), QString(), QString(), false);
    ASSERT_TRUE(vacio.has_value());
    EXPECT_TRUE(vacio->isEmpty());
    EXPECT_EQ(InputBoxPlus(QStringLiteral("p"), QString(), QString(), QString(), false), QStringLiteral("abc"));
    // The old form: both give "".
    EXPECT_EQ(InputBoxPlus(QStringLiteral("p"), QString(), QString(), QStringLiteral("x"), false), QString());
    EXPECT_EQ(InputBoxPlus(QStringLiteral("p"), QString(), QString(), QStringLiteral("x"), false), QString());

    const Peticion& p = avisos.pedidas[0];
    EXPECT_EQ(p.tipo, TipoPeticion::Entrada);
    EXPECT_EQ(p.mensaje, QStringLiteral("Contraseña"));
    // The key reads as written, so any answerer can ask for it by name.
    EXPECT_TRUE(p.extra.value(QStringLiteral("contraseña")).toBool());
    EXPECT_TRUE(p.extra.value(QString::fromUtf8(kPeticionContraseña)).toBool());
    // Request 3 is the fourth call, the first of the two with "x" as the default. The default
    // travels in valor even though the reply is a cancel.
    EXPECT_EQ(avisos.pedidas[3].valor, QStringLiteral("x"));
}

TEST_F(InputBoxPlusTest, CargaColocaDetalleYSeleccionaElTexto)
{
    FrmInputBoxPlus f;
    f.Carga(QStringLiteral("Escriba la contraseña otra vez"), QStringLiteral("Para confirmarla."), QString(),
            QStringLiteral("previo"), false);
    auto* prompt = f.findChild<QLabel*>(QStringLiteral("lblPrompt"));
    auto* detalle = f.findChild<QLabel*>(QStringLiteral("lblDetail"));
    ASSERT_TRUE(prompt && detalle);
    // bottom() is the last row inside the label, so 1 is added to reach the row below it; 8 is the
    // gap of 120 twips in pixels.
    EXPECT_EQ(detalle->y(), prompt->geometry().bottom() + 1 + 8);
    // The title passed to Carga was empty, so the application's own is used.
    EXPECT_EQ(f.windowTitle(), QApplication::applicationName());
    EXPECT_EQ(f.Texto()->selectedText(), QStringLiteral("previo"));
    EXPECT_TRUE(f.Aceptar()->isDefault());
}

// A long prompt is read whole: the text box moves down below it and the box
// grows; a short one keeps the usual size.
TEST_F(InputBoxPlusTest, UnTextoLargoNoQuedaTapadoPorLaCaja)
{
    // The short prompt fits above the usual place of the text box, so this form gives the normal
    // size to compare with.
    FrmInputBoxPlus corto;
    corto.Carga(QStringLiteral("Nombre de la categoría."), QString(), QString(), QString(), false);
    const QSize usual = corto.size();
    const QString largo = QStringLiteral(
        "Introduzca los números de las páginas a imprimir. Puede emplear un único número (3), varios números "
        "separados por comas (3,4,5), un rango de números separado con un guión (3-5) o una combinación de todos "
        "ellos (2,5-7).");
    // Carga measures from the prompt when there is no detail and from the detail otherwise, so
    // both ways are tried.
    for (const QString& detalle : {QString(), QStringLiteral("Un detalle que también ocupa su sitio.")}) {
        FrmInputBoxPlus f;
        f.Carga(largo, detalle, QString(), QStringLiteral("1"), false);
        auto* prompt = f.findChild<QLabel*>(QStringLiteral("lblPrompt"));
        auto* det = f.findChild<QLabel*>(QStringLiteral("lblDetail"));
        ASSERT_TRUE(prompt && det);
        EXPECT_GE(prompt->height(), prompt->heightForWidth(prompt->width()));
        const int bajo = detalle.isEmpty() ? prompt->geometry().bottom() : det->geometry().bottom();
        EXPECT_GT(f.Texto()->y(), bajo) << detalle.toStdString();
        EXPECT_LE(f.Texto()->geometry().bottom(), f.height());
        // The space from the top of the text box to the bottom of the form stays the same, 125 -
        // 88 = 37 pixels, however far the box was pushed down.
        EXPECT_EQ(f.height() - f.Texto()->y(), usual.height() - corto.Texto()->y());
        EXPECT_EQ(f.width(), usual.width());
    }
}

TEST_F(InputBoxPlusTest, AlRecibirElFocoSeleccionaTodo)
{
    FrmInputBoxPlus f;
    f.Carga(QStringLiteral("p"), QString(), QString(), QStringLiteral("previo"), false);
    f.show();
    f.Aceptar()->setFocus();
    // Loading and showing the form already selected the text. Clearing that first means a
    // selection found later can come only from the event filter.
    f.Texto()->deselect();
    // The event is sent by hand, so the test does not depend on the window system making the
    // window active.
    QFocusEvent entra(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(f.Texto(), &entra);
    // The filter selects through a zero timer, which runs only when events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Texto()->selectedText(), QStringLiteral("previo"));
    f.hide();
}

TEST_F(InputBoxPlusTest, VentanaRealConContraseña)
{
    AvisosVentanas ventanas;
    InstalaAvisos(&ventanas);
    QString mostrado;
    AlAbrirseDialogo([&](QDialog* d) {
        auto* txt = d->findChild<QLineEdit*>(QStringLiteral("txtRes"));
        // The default text is selected: typing replaces it.
        Escribe(txt, QStringLiteral("abc"));
        // displayText gives the characters as shown, not as typed. It is copied here because
        // Return closes the dialog; the check after it expects three bullets, 0x2022, which is the
        // 8226 of the style sheet.
        mostrado = txt->displayText();
        GuardaCaptura(d, QStringLiteral("frmInputBoxPlus"));
        PulsaTecla(d, Qt::Key_Return);
    });
    const auto r = InputBoxPlusOpcional(QStringLiteral("Escriba la nueva contraseña otra vez"),
                                        QStringLiteral("Debe coincidir con la primera."), QStringLiteral("Usuario"),
                                        QStringLiteral("viejo"), true);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringLiteral("abc"));
    EXPECT_EQ(mostrado, QString(3, QChar(0x2022)));
}

TEST_F(InputBoxPlusTest, VentanaRealCancelarEscYCierre)
{
    AvisosVentanas ventanas;
    InstalaAvisos(&ventanas);
    // Modes 0 to 2 leave by the cancel button, Escape and a system close. They must return nothing
    // although the box still holds "x". Mode 3 empties the box and accepts, which must return an
    // empty text.
    for (int modo = 0; modo < 4; ++modo) {
        SCOPED_TRACE(modo);
        // The callback is registered anew in each round, ahead of the call that opens the dialog.
        AlAbrirseDialogo([&](QDialog* d) {
            switch (modo) {
            case 0: d->findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click(); break;
            case 1: PulsaTecla(d, Qt::Key_Escape); break;
            case 2: CierraPorSistema(d); break;
            case 3:
                d->findChild<QLineEdit*>(QStringLiteral("txtRes"))->clear();
                d->findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
                break;
            }
        });
        const auto r = InputBoxPlusOpcional(QStringLiteral("Nombre"), QString(), QString(), QStringLiteral("x"), false);
        if (modo == 3) {
            ASSERT_TRUE(r.has_value());
            EXPECT_TRUE(r->isEmpty());
        } else {
            EXPECT_FALSE(r.has_value());
        }
    }
}
