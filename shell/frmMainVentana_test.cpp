/*
 * Checks what the user sees of the main window: the About box, the window list, the centring of
 * the welcome menu, its side picture and the width of a button. SetUp() registers three plain
 * child windows and shows a main window with full rights. The tests then change something, let
 * Procesa() run the pending events, and look at real geometry, texts and pixmaps. The welcome menu
 * does not exist until Tick() has run with no child window open, so tests that need it call Tick()
 * first.
 */
#include "shell/frmMain.h"

#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "shell/Botones.h"
#include "shell/PruebaShell.h"
#include "shell/Register.h"
#include "shell/frmAcercaDe.h"
#include "shell/frmListaVentanas.h"
#include "shell/frmMenu2.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class VentanaPrincipal : public ::testing::Test {
protected:
    void SetUp() override
    {
        FijaTwipsPorPixel(15, 15);
        for (const char* n : {"frmTests2", "frmAlumnos2", "frmPreguntas"}) {
            const QString nombre = QString::fromLatin1(n);
            // The title is the name without its first three letters: "frmTests2" is listed as
            // "Tests2", the text the list test expects.
            registro.RegistraVentana(nombre, ModoVentana::HijaMdi, [nombre](FrmMain&) {
                return new VentanaDePrueba(nombre, nombre.mid(3));
            });
        }
        f = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
        f->PonDerechos(DerechosUsuario::Todos());
        f->ActualizaMenu();
        f->showNormal();
        f->resize(900, 700);
        Procesa();
    }
    void TearDown() override
    {
        f.reset();
        FijaTwipsPorPixel(0, 0);
    }
    static QStringList Textos(const FrmListaVentanas& l)
    {
        QStringList t;
        for (int i = 0; i < l.lstVentanas->count(); ++i)
            t << l.lstVentanas->item(i)->text();
        return t;
    }
    // Null while there is no welcome menu. Descentrado() uses the result unchecked, so a test must
    // first make sure that the menu is there.
    QMdiSubWindow* MarcoMenu() const { return f->MenuBienvenida() ? f->MarcoDe(f->MenuBienvenida()) : nullptr; }
    // Distance from the menu's centre to the work area's centre.
    QPoint Descentrado() const
    {
        QMdiSubWindow* m = MarcoMenu();
        return m->geometry().center() - f->Area()->viewport()->rect().center();
    }

    AvisosDePrueba avisos;
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> f;
};

TEST_F(VentanaPrincipal, AcercaDeDaLaVersionDelPrograma)
{
    // The version is global to the application, so it is saved here and put back before the
    // checks. While the box is open it is empty, and the title must still show a version.
    const QString antes = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    QString titulo;
    bool cabe = false;
    // The box runs its own event loop inside trigger(), so the code that looks at it has to be
    // queued beforehand. It runs once that loop turns, and its reject() lets trigger() return.
    QTimer::singleShot(0, [&] {
        FrmAcercaDe* a = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<FrmAcercaDe*>(w); d && d->isVisible())
                a = d;
        ASSERT_NE(a, nullptr);
        titulo = a->lblTitle->text();
        // Two conditions: the text needs no more width than the label has, and the label ends
        // inside the box. A wide label that ran past the edge would meet the first alone.
        cabe = a->lblTitle->sizeHint().width() <= a->lblTitle->width() &&
               a->lblTitle->geometry().right() < a->width();
        a->reject();
    });
    f->Accion(QStringLiteral("cmdAyudaAcercaDe"))->trigger();
    QCoreApplication::setApplicationVersion(antes);
    EXPECT_EQ(titulo, QStringLiteral("Velmora Tutor, versión ") + VersionPrograma());
    EXPECT_FALSE(VersionPrograma().isEmpty());
    EXPECT_TRUE(cabe);
}

TEST_F(VentanaPrincipal, ListaDeVentanasSigueALasQueSeAbrenYCierran)
{
    f->AbreVentana(QStringLiteral("frmTests2"));
    Procesa();
    FrmListaVentanas l(*f);
    l.show();
    Procesa();
    ASSERT_EQ(Textos(l), QStringList({"Tests2"}));

    // Closing the last window brings the welcome menu back, and the list shows it.
    l.lstVentanas->setCurrentRow(0);
    // Acts on the chosen row, hence the setCurrentRow(0) before it.
    l.CerrarVentana();
    Procesa();
    // Closing alone does not bring the menu back; the tick that finds no window open does.
    f->Tick();
    Procesa();
    ASSERT_NE(MarcoMenu(), nullptr);
    EXPECT_EQ(Textos(l), QStringList({f->MenuBienvenida()->windowTitle()}));

    // A window opened meanwhile appears; the chosen entry stays chosen.
    l.lstVentanas->setCurrentRow(0);
    // The window is remembered, not its row, because new entries may move it to another row.
    QWidget* menu = l.VentanaDe(0);
    f->AbreVentana(QStringLiteral("frmAlumnos2"));
    f->AbreVentana(QStringLiteral("frmPreguntas"));
    Procesa();
    EXPECT_TRUE(Textos(l).contains(QStringLiteral("Alumnos2")));
    EXPECT_TRUE(Textos(l).contains(QStringLiteral("Preguntas")));
    // Opening the other windows may have taken the menu away, and then there is no choice left to
    // compare.
    if (f->MenuBienvenida() && menu) {
        ASSERT_NE(l.lstVentanas->currentItem(), nullptr);
        EXPECT_EQ(l.VentanaDe(l.lstVentanas->currentRow()), menu);
    }

    // A new caption shows too.
    f->Ventana(QStringLiteral("frmPreguntas"))->setWindowTitle(QStringLiteral("Preguntas de historia"));
    // The list is not told of the new caption by the test; it has to notice by itself while events
    // run.
    Procesa();
    EXPECT_TRUE(Textos(l).contains(QStringLiteral("Preguntas de historia")));
}

TEST_F(VentanaPrincipal, MenuDeBienvenidaCentradoAlCambiarDeTamaño)
{
    f->Tick();
    Procesa();
    ASSERT_NE(MarcoMenu(), nullptr);
    // One pixel of play, because QRect::center() rounds to whole pixels. In an area 901 wide the
    // centre is 450; a menu 400 wide placed at 250 has its centre at 449, which is as near as it
    // can be on that side.
    const QPoint tolerancia(1, 1);
    auto centrado = [&] {
        const QPoint d = Descentrado();
        return std::abs(d.x()) <= tolerancia.x() && std::abs(d.y()) <= tolerancia.y();
    };
    EXPECT_TRUE(centrado());
    // Grows, shrinks and grows again, since a menu that was centred once and never moved would
    // fail at the first new size.
    for (QSize s : {QSize(1300, 950), QSize(760, 620), QSize(1000, 800)}) {
        f->resize(s);
        Procesa();
        EXPECT_TRUE(centrado()) << s.width() << "x" << s.height() << ": " << Descentrado().x() << ","
                                << Descentrado().y();
    }
    // Smaller than the menu: it starts at the corner and the area scrolls to the rest.
    f->resize(300, 250);
    Procesa();
    EXPECT_EQ(MarcoMenu()->pos(), QPoint(0, 0));
    EXPECT_NE(f->Area()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(f->Area()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(VentanaPrincipal, ImagenLateralSeApagaAlSalirElPuntero)
{
    f->Tick();
    Procesa();
    FrmMenu2* m = f->MenuBienvenida();
    ASSERT_NE(m, nullptr);
    // One engine serves the whole program; BotonActivo() is 0 when no button is lit.
    MotorBotones& motor = MotorBotones::Global();
    const QPoint sobreBoton(100, 100); // the questions button: 79,88 onwards
    QWidget otra;
    otra.resize(100, 100);

    struct Caso {
        const char* nombre;
        // What takes the pointer or the attention away. The functions capture the test's locals by
        // reference, so they must run before the test returns.
        std::function<void()> sale;
    };
    const Caso casos[] = {
        {"el puntero sale de la ventana", [&] {
             // No real pointer moves in a test, so the event is sent by hand.
             QEvent e(QEvent::Leave);
             QApplication::sendEvent(m, &e);
         }},
        {"la ventana pierde la activación", [&] {
             // The main window is made active first; otherwise activating the other one might take
             // nothing away from it.
             QApplication::setActiveWindow(f.get());
             otra.show();
             QApplication::setActiveWindow(&otra);
         }},
        {"se abre un menú desde el teclado", [&] {
             QMenu* archivo = f->Menu(QStringLiteral("mnuArchivo"));
             ASSERT_NE(archivo, nullptr);
             // popup() returns at once, where exec() would wait for a choice. The menu is hidden
             // again so that the next case starts without it.
             archivo->popup(QPoint(0, 0));
             Procesa();
             archivo->hide();
         }},
        {"se abre el menú de acciones", [&] {
             f->MenuAcciones(0, 0);
             Procesa();
             if (f->UltimoMenuAcciones())
                 f->UltimoMenuAcciones()->hide();
         }},
    };
    for (const Caso& c : casos) {
        // Every case lights the button anew. The two ASSERTs prove that it was lit; without them
        // the checks after sale() would also pass if nothing had ever been on.
        Mueve(m->picMenu, sobreBoton, Qt::NoButton);
        Procesa();
        ASSERT_NE(motor.BotonActivo(), 0) << c.nombre;
        ASSERT_FALSE(m->imgPic->pixmap().isNull()) << c.nombre;
        c.sale();
        Procesa();
        EXPECT_EQ(motor.BotonActivo(), 0) << c.nombre;
        EXPECT_TRUE(m->imgPic->pixmap().isNull()) << c.nombre;
    }
}

TEST_F(VentanaPrincipal, CerrarVentanaConMargenComoLosDemasBotones)
{
    FrmListaVentanas l(*f);
    l.show();
    Procesa();
    const QFontMetrics fm = l.cmdCerrarVentana->fontMetrics();
    // The '&' marks the shortcut letter and takes no room on screen, so it is left out of the
    // measure.
    const int texto = fm.horizontalAdvance(l.cmdCerrarVentana->text().remove(u'&'));
    // The margin follows the font: with characters 7 pixels wide on average, the button must be at
    // least 28 pixels wider than its text.
    EXPECT_GE(l.cmdCerrarVentana->width() - texto, 4 * fm.averageCharWidth());
    // The three buttons still fit the window.
    EXPECT_LE(l.cmdAceptar->geometry().right(), l.width());
}

} // namespace
