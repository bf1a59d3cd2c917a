// The start-up login, the change of user and the two login windows, driven
// offscreen with scripted prompts.
#include "shell/VentanasEntrada.h"

#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "shell/testdata/BDSesionPrueba.h"
#include "ui/cOwnerDrawnList.h"
#include "ui/cScroll.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// Sends Return straight to the given widget, whatever has the focus, where Tecla looks the focus
// up. sendEvent runs the handlers before it returns, so a test can check the outcome on the next
// line.
void PulsaIntro(QWidget* w)
{
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(w, &arriba);
}

// A key as the keyboard gives it: to whichever widget of the window has the focus.
void Tecla(QWidget& ventana, int tecla, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texto = {})
{
    // The window's own record of its focus child is used, not the application's focus widget, so
    // keys arrive even when the offscreen window is not the active one.
    QWidget* w = ventana.focusWidget();
    // A fatal assertion leaves only this helper: the test is marked as failed, but its remaining
    // lines still run.
    ASSERT_NE(w, nullptr);
    QKeyEvent abajo(QEvent::KeyPress, tecla, m, texto);
    QCoreApplication::sendEvent(w, &abajo);
    // The release goes to the widget that got the press, even when the press has moved the focus
    // elsewhere.
    QKeyEvent arriba(QEvent::KeyRelease, tecla, m, texto);
    QCoreApplication::sendEvent(w, &arriba);
}

// Works for the letters A to Z only, since the key code is counted from Key_A: 's' becomes 'S', 83
// - 65 = 18, and Key_A + 18 is Key_S. The focus is looked up again for each letter.
void Escribe(QWidget& ventana, const QString& texto)
{
    for (const QChar c : texto)
        Tecla(ventana, Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::NoModifier, QString(c));
}

// The delta is in eighths of a degree, so 120 is one notch of a common wheel; a negative one
// scrolls towards the end of the list. The pixel delta is left null, so a handler has only the
// angle to go by.
void Rueda(QWidget* w, int delta)
{
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// boton is the button that caused the event and botones those held while it happens. A drag is
// therefore a MouseMove with NoButton as the first and LeftButton among the second.
void Raton(QWidget* w, QEvent::Type tipo, Qt::MouseButton boton, Qt::MouseButtons botones, QPointF p)
{
    QMouseEvent e(tipo, p, w->mapToGlobal(p), boton, botones, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Each test gets its own database and starts with nobody logged in. Dialogs go through a hook that
// notes their name and runs guion, so none waits for a person. db is declared after tmp and so is
// destroyed before the folder that holds its file.
class Entrada : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreaBDSesion(db, tmp.Ruta(QStringLiteral("BD.mdb")));
        // The current user is global state, reached by reference; without this a login from
        // another test would carry over.
        UsuarioActual() = Usuario{};
        // A dialog that no script touches keeps its initial result, 0, which is QDialog::Rejected.
        // With guion empty, every dialog run through the hook thus counts as cancelled.
        FijaEjecutorDialogos([this](QDialog& d) {
            dialogos << d.objectName();
            if (guion)
                guion(d);
            return d.result();
        });
    }
    void TearDown() override
    {
        // The hook captured this fixture, so it has to go before the fixture does, or a later
        // dialog would call into a destroyed object.
        FijaEjecutorDialogos({});
        UsuarioActual() = Usuario{};
    }
    CarpetaTemporal tmp;
    cDatabase db;
    AvisosDePrueba avisos;
    QStringList dialogos;
    // What the user does in the next dialogs; it is called with the dialog already built, and a
    // test may replace it between calls.
    std::function<void(QDialog&)> guion;
};

// Walks a table of name and password options. The password is case sensitive ("Secreto" fails for
// ana), a missing one is refused, and luis, who has none, gets in with "0".
TEST_F(Entrada, OpcionesUnameYPasswd)
{
    const auto ana = AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    AñadeUsuario(db, "luis", "", {Permiso::Pregs});
    struct Caso {
        const char* uname;
        const char* passwd;
        bool entra;
    } casos[] = {{"ana", "secreto", true}, {"ana", "Secreto", false}, {"ana", "", false},
                 {"luis", "0", true}, {"nadie", "", false}, {"", "", false}};
    for (const auto& c : casos) {
        // Both resets belong inside the loop: the login and the dialog names of one case would
        // otherwise decide the checks of the next.
        UsuarioActual() = Usuario{};
        dialogos.clear();
        OpcionesEntrada o;
        o.uname = QString::fromUtf8(c.uname);
        o.passwd = QString::fromUtf8(c.passwd);
        EXPECT_EQ(EntradaAlArrancar(db, o), c.entra) << c.uname << "/" << c.passwd;
        // Nobody logs in by himself when the options fail: a window asks.
        EXPECT_EQ(dialogos.isEmpty(), c.entra) << c.uname;
        if (c.entra && QByteArray(c.uname) == "ana") {
            EXPECT_EQ(UsuarioActual().Index, ana);
        }
    }
    // Failed options bring a login window but no message box, in any of the cases.
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(Entrada, ElUnicoUsuarioSinContraseñaEntraDirectamente)
{
    const auto id = AñadeUsuario(db, "ana", "", {Permiso::Pregs});
    EXPECT_TRUE(EntradaAlArrancar(db, OpcionesEntrada{}));
    EXPECT_EQ(UsuarioActual().Index, id);
    EXPECT_TRUE(dialogos.isEmpty());

    // Not with oldlogin: the classic window asks.
    UsuarioActual() = Usuario{};
    OpcionesEntrada o;
    o.oldlogin = true;
    // False because the classic window does open and the hook, with no script, leaves it rejected.
    // The database still has the same sole user without a password, so only oldlogin makes the
    // difference.
    EXPECT_FALSE(EntradaAlArrancar(db, o));
    EXPECT_EQ(dialogos, QStringList{"frmLogin"});
}

// Breaks the two conditions for entering directly one at a time: first a sole user who has a
// password, then two users who have none.
TEST_F(Entrada, SinEntradaDirectaCuandoNoEsElUnicoOTieneContraseña)
{
    AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    EXPECT_FALSE(EntradaAlArrancar(db, OpcionesEntrada{}));
    EXPECT_EQ(dialogos, QStringList{"frmBienvenida"});

    dialogos.clear();
    // Empties the table so that the second half starts from no users; the dialog names were
    // cleared just before for the same reason.
    db.Execute(QStringLiteral("delete from Usuarios"));
    AñadeUsuario(db, "ana", "", {Permiso::Pregs});
    AñadeUsuario(db, "luis", "", {Permiso::Pregs});
    EXPECT_FALSE(EntradaAlArrancar(db, OpcionesEntrada{}));
    EXPECT_EQ(dialogos, QStringList{"frmBienvenida"});
}

TEST_F(Entrada, UsuarioDelSistema)
{
    AñadeUsuario(db, "ana", "", {Permiso::Pregs});
    OpcionesEntrada o;
    o.WindowsLogin = true;
    // Nobody named like the system user: a window, even with one user
    // without a password.
    EXPECT_FALSE(EntradaAlArrancar(db, o));
    EXPECT_EQ(dialogos, QStringList{"frmBienvenida"});

    // With an empty system name the user added next would have no name and the rest of the test
    // would prove nothing, so it stops here.
    ASSERT_FALSE(UsuarioWindows().isEmpty());
    // This user has a password and is the second in the table, so neither a blank password nor
    // being the only user can explain the login below: the system name alone does it.
    const auto id = AñadeUsuario(db, UsuarioWindows(), "secreto", {Permiso::Admin});
    dialogos.clear();
    EXPECT_TRUE(EntradaAlArrancar(db, o));
    EXPECT_EQ(UsuarioActual().Index, id);
    EXPECT_TRUE(dialogos.isEmpty());
}

// Calls Aceptar on a window that is never shown or executed, so the result and the session can be
// read after each attempt.
TEST_F(Entrada, VentanaClasica)
{
    AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    const auto luis = AñadeUsuario(db, "luis", "", {Permiso::Tests});
    FrmLogin f(db, true);
    EXPECT_EQ(f.txtUserName->maxLength(), 15);
    EXPECT_EQ(f.txtPassword->echoMode(), QLineEdit::Password);
    f.txtUserName->setText("ana");
    f.txtPassword->setText("mal");
    f.Aceptar();
    // Fatal on purpose, as the next lines index the first element.
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, "Login incorrecto");
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Entrada en sesión"));
    EXPECT_TRUE(f.txtPassword->text().isEmpty());
    // Rejected is also the value a dialog starts with, so this says that the wrong password did
    // not accept the window.
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(UsuarioActual().Index, 0);

    // A user without a password, through the classic window: the warning.
    avisos.pedidas.clear();
    // Only the name is typed: the failed attempt has already emptied the password box, which is
    // what luis needs.
    f.txtUserName->setText("luis");
    f.Aceptar();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(UsuarioActual().Index, luis);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(QStringLiteral("Actualmente su cuenta")));
}

// Building the window is enough to end the session; it is neither shown nor accepted here.
TEST_F(Entrada, LaVentanaClasicaTerminaLaSesionAlAbrirse)
{
    const auto ana = AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    ASSERT_TRUE(EntraUsuario(db, "ana", "secreto", true, false));
    ASSERT_EQ(UsuarioActual().Index, ana);
    FrmLogin f(db, true);
    EXPECT_EQ(UsuarioActual().Index, 0);
}

TEST_F(Entrada, BienvenidaUnClicSinContraseña)
{
    AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    const auto bea = AñadeUsuario(db, "bea", "", {Permiso::Pregs});
    FrmBienvenida f(db);
    ASSERT_EQ(f.Lista->ListCount(), 2);
    EXPECT_EQ(f.Lista->List(1), "bea");
    // Rows count from 0 and each carries the Index of its user as item data, which is how a chosen
    // row leads back to a record.
    EXPECT_EQ(f.Lista->ItemData(1), bea);
    f.Elige(1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(UsuarioActual().Index, bea);
    // Unlike the classic window, this one does not warn a user who has no password.
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(Entrada, BienvenidaPideLaContraseña)
{
    const auto ana = AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    AñadeUsuario(db, "bea", "otra", {Permiso::Pregs});
    FrmBienvenida f(db);
    // The window has to be shown, because isVisible is false for any child of a hidden window.
    f.show();
    f.Elige(1);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_TRUE(f.txtPasswd->isVisible());
    // The height of the box on the second row is kept to compare it with the first row's after the
    // next choice.
    const int yBea = f.txtPasswd->y();
    f.Elige(0);
    EXPECT_TRUE(f.txtPasswd->isVisible());
    EXPECT_LT(f.txtPasswd->y(), yBea);   // moved to the chosen row
    f.txtPasswd->setText("mala");
    // A wrong password brings the message and empties the box, but the box stays tied to ana's
    // row, so the second try needs no new choice.
    PulsaIntro(f.txtPasswd);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Contraseña incorrecta"));
    EXPECT_TRUE(f.txtPasswd->text().isEmpty());
    EXPECT_EQ(UsuarioActual().Index, 0);
    f.txtPasswd->setText("secreto");
    PulsaIntro(f.txtPasswd);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(UsuarioActual().Index, ana);
}

// The password box waits for the window's first paint, or for a row that
// asks a password, whichever comes first.
TEST_F(Entrada, BienvenidaHaceLaCajaDeContraseñaTrasPintarse)
{
    AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    AñadeUsuario(db, "bea", "otra", {Permiso::Pregs});
    {
        // The inner block destroys this window before the second one is built, which must start
        // again without a box.
        FrmBienvenida f(db);
        EXPECT_EQ(f.txtPasswd, nullptr);
        f.show();
        QElapsedTimer t;
        t.start();
        // The paint arrives through the event loop, so events are processed until the box exists,
        // for three seconds at most.
        while (!f.txtPasswd && !t.hasExpired(3000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_NE(f.txtPasswd, nullptr);
        EXPECT_FALSE(f.txtPasswd->isVisible());
        EXPECT_EQ(f.txtPasswd->echoMode(), QLineEdit::Password);
        // Making the box must not take the focus from the list, or the first arrow key would go to
        // a hidden field.
        EXPECT_EQ(f.focusWidget(), f.picLista);
    }
    FrmBienvenida f(db);
    f.Elige(0);
    ASSERT_NE(f.txtPasswd, nullptr);
    // This window is never shown, so isVisible would be false; isVisibleTo asks whether the box
    // would appear if the window did.
    EXPECT_TRUE(f.txtPasswd->isVisibleTo(&f));
    f.txtPasswd->setText("secreto");
    PulsaIntro(f.txtPasswd);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(Entrada, BienvenidaAvisaDeLaContraseñaPredeterminada)
{
    AñadeUsuario(db, "ADMINISTRADOR", "MOLDUBE", {Permiso::Admin});
    AñadeUsuario(db, "bea", "otra", {Permiso::Pregs});
    FrmBienvenida f(db);
    f.Elige(0);
    f.txtPasswd->setText("MOLDUBE");
    // Calls the handler directly instead of sending Return. The warning comes on top of an
    // accepted login, it does not block it.
    f.ContraseñaIntroducida();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith("La cuenta de administrador"));
}

TEST_F(Entrada, BarraDeDesplazamientoConMasDeSeisUsuarios)
{
    // Six users just fill the list and need no bar; nine go over by three.
    for (int n : {6, 9}) {
        db.Execute(QStringLiteral("delete from Usuarios"));
        for (int i = 0; i < n; ++i)
            AñadeUsuario(db, QStringLiteral("u%1").arg(i), "clave", {Permiso::Pregs});
        FrmBienvenida f(db);
        f.show();
        EXPECT_EQ(f.picScroll->isVisible(), n > 6) << n;
        if (n > 6) {
            // The bar's value is the top row, so it ends at 9 - 6 = 3, where the last six rows are
            // in view.
            EXPECT_EQ(f.Scroll->Max(), float(n - 6));
            f.Scroll->Value(2);
            EXPECT_EQ(f.Lista->TopIndex(), 2);
        }
    }
}

// Follows the picture shown by the cancel button: 0 at rest, 2 with the mouse over it, 1 pressed.
TEST_F(Entrada, BotonCancelarDeLaBienvenida)
{
    AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    FrmBienvenida f(db);
    f.show();
    EXPECT_EQ(f.EstadoCancelarMostrado(), 0);
    const QPointF dentro(5, 5), fuera(-5, 5);
    Raton(f.imgCancelar, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, dentro);
    EXPECT_EQ(f.EstadoCancelarMostrado(), 2);
    Raton(f.imgCancelar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, dentro);
    EXPECT_EQ(f.EstadoCancelarMostrado(), 1);
    // Dragged out and back in with the button held.
    Raton(f.imgCancelar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, fuera);
    // Outside, the picture goes back to rest while the press is still remembered: coming back with
    // the button held shows 1 and not 2.
    EXPECT_EQ(f.EstadoCancelarMostrado(), 0);
    Raton(f.imgCancelar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, dentro);
    EXPECT_EQ(f.EstadoCancelarMostrado(), 1);
    Raton(f.imgCancelar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, dentro);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The result alone proves little, since Rejected is the initial value; the hidden window shows
    // that the release did close it.
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(UsuarioActual().Index, 0);
}

TEST_F(Entrada, BienvenidaSoloConElTeclado)
{
    const auto ana = AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    AñadeUsuario(db, "bea", "", {Permiso::Pregs});
    AñadeUsuario(db, "carla", "otra", {Permiso::Pregs});
    FrmBienvenida f(db);
    f.show();
    EXPECT_EQ(f.focusWidget(), f.picLista);

    // Moving over the names logs nobody in, not even the one without password.
    Tecla(f, Qt::Key_Down);
    // Nothing was highlighted, so the first Down lands on row 0 rather than row 1.
    EXPECT_EQ(f.Lista->ListIndex(), 0);
    Tecla(f, Qt::Key_Down);
    EXPECT_EQ(f.Lista->ListIndex(), 1);
    // While no password box is open, Tab and Shift+Tab move through the names like the arrows.
    Tecla(f, Qt::Key_Tab);
    EXPECT_EQ(f.Lista->ListIndex(), 2);
    Tecla(f, Qt::Key_Down);   // stays on the last
    EXPECT_EQ(f.Lista->ListIndex(), 2);
    Tecla(f, Qt::Key_Up);
    Tecla(f, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f.Lista->ListIndex(), 0);
    EXPECT_EQ(UsuarioActual().Index, 0);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The box may not exist yet or may exist hidden, depending on whether a paint has come; the
    // null test has to go first.
    EXPECT_TRUE(!f.txtPasswd || !f.txtPasswd->isVisible());

    // Enter asks ana's password; Tab goes back and forth between list and box.
    Tecla(f, Qt::Key_Return);
    ASSERT_TRUE(f.txtPasswd->isVisible());
    EXPECT_EQ(f.focusWidget(), f.txtPasswd);
    Tecla(f, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.picLista);
    // With the box open, Tab changes the focus and leaves the highlighted row alone.
    EXPECT_EQ(f.Lista->ListIndex(), 0);
    Tecla(f, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.txtPasswd);
    Escribe(f, "secreto");
    EXPECT_EQ(f.txtPasswd->text(), "secreto");
    Tecla(f, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(UsuarioActual().Index, ana);
    EXPECT_TRUE(avisos.pedidas.empty());
}

// One user in the list: he opens highlighted, and Enter asks his password
// without a move first; with two, nobody is taken for the teacher.
TEST_F(Entrada, BienvenidaConUnSoloUsuarioLoResalta)
{
    const auto ana = AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    {
        FrmBienvenida f(db);
        f.show();
        EXPECT_EQ(f.Lista->ListIndex(), 0);
        // Being highlighted at the start is not a login: he still has to press Enter and give his
        // password.
        EXPECT_EQ(UsuarioActual().Index, 0);
        Tecla(f, Qt::Key_Return);
        ASSERT_NE(f.txtPasswd, nullptr);
        ASSERT_TRUE(f.txtPasswd->isVisible());
        EXPECT_EQ(f.focusWidget(), f.txtPasswd);
        Escribe(f, "secreto");
        Tecla(f, Qt::Key_Return);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(UsuarioActual().Index, ana);
    }
    UsuarioActual() = Usuario{};
    AñadeUsuario(db, "bea", "otra", {Permiso::Pregs});
    FrmBienvenida f(db);
    f.show();
    EXPECT_EQ(f.Lista->ListIndex(), -1);
}

TEST_F(Entrada, BienvenidaEspacioYClicSobreElResaltado)
{
    AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    const auto bea = AñadeUsuario(db, "bea", "", {Permiso::Pregs});
    // The second round repeats the same steps but chooses bea with the mouse, pressing on the row
    // already highlighted.
    for (const bool conRaton : {false, true}) {
        UsuarioActual() = Usuario{};
        FrmBienvenida f(db);
        f.show();
        // Into ana's password box and back up to the list: the box closes
        // when another name is highlighted.
        Tecla(f, Qt::Key_Down);
        Tecla(f, Qt::Key_Space);
        ASSERT_EQ(f.focusWidget(), f.txtPasswd);
        Tecla(f, Qt::Key_Down);
        EXPECT_EQ(f.focusWidget(), f.picLista);
        EXPECT_EQ(f.Lista->ListIndex(), 1);
        EXPECT_FALSE(f.txtPasswd->isVisible());
        EXPECT_EQ(UsuarioActual().Index, 0);
        if (conRaton) {
            // The middle of the second row, one and a half rows down, turned from twips into
            // pixels: with rows of 300 twips and 15 twips per pixel, 300 * 1.5 / 15 = 30, halfway
            // through the row from 20 to 40.
            const double y = f.Lista->ItemHeight() * 1.5 / TwipsPorPixelY();
            Raton(f.picLista, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(20, y));
        } else {
            Tecla(f, Qt::Key_Space);
        }
        EXPECT_EQ(f.result(), QDialog::Accepted) << conRaton;
        EXPECT_EQ(UsuarioActual().Index, bea) << conRaton;
    }
}

TEST_F(Entrada, BienvenidaRuedaYTeclasDesplazanLaLista)
{
    for (int i = 0; i < 10; ++i)
        AñadeUsuario(db, QStringLiteral("u%1").arg(i), "clave", {Permiso::Pregs});
    FrmBienvenida f(db);
    f.show();
    // The rows per notch are a setting of the system, so the expected positions are worked out
    // from it.
    const int filas = QApplication::wheelScrollLines();
    Rueda(f.picLista, -120);
    // Ten users with six in view allow a top row of 4 at most. With 3 rows per notch the list
    // stops at 3; with 5 it would stop at 4.
    EXPECT_EQ(f.Lista->TopIndex(), std::min(filas, 4));
    EXPECT_EQ(f.Scroll->Value(), float(f.Lista->TopIndex()));
    Rueda(f.picLista, -120 * 5);   // never past the last page
    EXPECT_EQ(f.Lista->TopIndex(), 4);
    Rueda(f.picLista, 60);   // half a notch waits for the other half
    EXPECT_EQ(f.Lista->TopIndex(), 4);
    Rueda(f.picLista, 60);
    // The two halves add up to one notch upwards: from 4 with 3 rows per notch the top row is 1.
    EXPECT_EQ(f.Lista->TopIndex(), std::max(0, 4 - filas));
    Rueda(f.picLista, 120 * 5);
    EXPECT_EQ(f.Lista->TopIndex(), 0);

    // The highlight keeps itself in view, and the bar follows.
    Tecla(f, Qt::Key_End);
    EXPECT_EQ(f.Lista->ListIndex(), 9);
    EXPECT_EQ(f.Lista->TopIndex(), 4);
    EXPECT_EQ(f.Scroll->Value(), 4.f);
    Tecla(f, Qt::Key_Home);
    EXPECT_EQ(f.Lista->TopIndex(), 0);
    Tecla(f, Qt::Key_PageDown);
    // From row 0 a page goes down five rows, one less than the six in view.
    EXPECT_EQ(f.Lista->ListIndex(), 5);
    // The password box follows its row when the list scrolls.
    Tecla(f, Qt::Key_Return);
    ASSERT_TRUE(f.txtPasswd->isVisible());
    const int y = f.txtPasswd->y();
    Rueda(f.picLista, -120);
    // Scrolling down moves the rows up, and the box with them: row 5 is sixth from the top at
    // first and third once the top row is 3.
    EXPECT_LT(f.txtPasswd->y(), y);
    EXPECT_EQ(UsuarioActual().Index, 0);
}

TEST_F(Entrada, CambioDeUsuario)
{
    const auto ana = AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs}, "Ana");
    const auto bea = AñadeUsuario(db, "bea", "", {Permiso::Admin}, "Bea");
    ASSERT_TRUE(EntraUsuario(db, "ana", "secreto", true, false));

    // Cancelled: the previous user goes on with his name and rights.
    EXPECT_EQ(CambiaUsuario(db, false), ResultadoCambio::Cancelado);
    EXPECT_EQ(UsuarioActual().Index, ana);
    EXPECT_EQ(UsuarioActual().Nombre, "Ana");
    EXPECT_TRUE(TienePermiso(Permiso::Pregs));

    // The cast relies on the false argument below, which opens the welcome window; row 1 is bea,
    // who needs no password.
    guion = [](QDialog& d) { static_cast<FrmBienvenida&>(d).Elige(1); };
    EXPECT_EQ(CambiaUsuario(db, false), ResultadoCambio::OtroUsuario);
    EXPECT_EQ(UsuarioActual().Index, bea);
    EXPECT_TRUE(TienePermiso(Permiso::Admin));
    // The rights of the new user replace the earlier ones, they are not added to them.
    EXPECT_FALSE(TienePermiso(Permiso::Pregs));

    guion = [](QDialog& d) {
        auto& f = static_cast<FrmLogin&>(d);
        f.txtUserName->setText("bea");
        f.Aceptar();
    };
    // Opening the classic window ends the session, yet the same user is recognised, so the
    // comparison is with whoever was logged in before the window opened.
    EXPECT_EQ(CambiaUsuario(db, true), ResultadoCambio::MismoUsuario);
    EXPECT_EQ(UsuarioActual().Index, bea);
    EXPECT_EQ(dialogos, (QStringList{"frmBienvenida", "frmBienvenida", "frmLogin"}));
}

} // namespace
