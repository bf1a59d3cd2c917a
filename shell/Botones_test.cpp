/*
 * Exercises the picture-button engine at two levels. The first fixture gives an engine of its own
 * flat-coloured pictures, so the colour of one pixel tells in which state a button was painted,
 * while sounds and commands gather in lists. The second builds the main window and sends mouse
 * events to its welcome menu, whose buttons go through the engine the windows share. Both fixtures
 * set the sound player and the twips per pixel, which live outside them, and have to reset both
 * when a test ends.
 */
#include "shell/Botones.h"

#include "platform/PictureBox.h"
#include "shell/PruebaShell.h"
#include "platform/Sonidos.h"
#include "shell/ImagenesShell.h"
#include "platform/Avisos.h"

#include <QFileInfo>
#include "shell/frmMenu2.h"
#include "ui/RecursosImagenes.h"

#include <gtest/gtest.h>

namespace {

// A single opaque colour, so whichever pixel is sampled compares exactly with the colour the
// picture was made from.
QImage Color(int w, int h, QColor c)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

// Pictures 1 to 3 (10x10: red, green, blue) serve as normal, hot and pressed of a small button; 4
// to 6 are the 20x20 set for centring and overlaps.
class Motor : public ::testing::Test {
protected:
    void SetUp() override
    {
        FijaTwipsPorPixel(15, 15);
        store.Pon(1, Color(10, 10, Qt::red));
        store.Pon(2, Color(10, 10, Qt::green));
        store.Pon(3, Color(10, 10, Qt::blue));
        store.Pon(4, Color(20, 20, Qt::yellow));
        store.Pon(5, Color(20, 20, Qt::cyan));
        store.Pon(6, Color(20, 20, Qt::magenta));
        motor.Almacen = &store;
        motor.Ejecuta = [this](const QString& c) { ejecutados << c; };
        // Only the file name is kept, so the expectations do not depend on where the sounds are
        // installed.
        InstalaReproductorSonidos([this](const QString& r) { sonidos << QFileInfo(r).fileName(); });
        caja.resize(100, 100);
        caja.setProperty("Picture", Color(100, 100, Qt::white));
    }
    void TearDown() override
    {
        // The installed function points at this fixture; left in place, a later sound would write
        // to a destroyed list.
        InstalaReproductorSonidos({});
        FijaTwipsPorPixel(0, 0);
    }
    // Painting after setting "Tag" is what makes this box the engine's current one; the readings
    // and mouse calls that follow depend on it.
    void Define(const QString& tag)
    {
        caja.setProperty("Tag", tag);
        motor.DibujaBotonesImagen(&caja);
    }
    QColor En(int x, int y) { return QColor(caja.Imagen().pixel(x, y)); }

    // Declared before the engine, which keeps a plain pointer to it, so the store is destroyed
    // after the engine.
    AlmacenImagenes store;
    MotorBotones motor;
    PictureBox caja;
    QStringList ejecutados, sonidos;
};

TEST_F(Motor, LecturaDeDefiniciones)
{
    // Four entries: a normal one, one without commas, one at -1,-1 with a command that holds a
    // comma, and one whose numbers are partly or wholly text. The last ";" closes the fourth entry
    // and does not open a fifth.
    Define(QStringLiteral("10,20,1,2,3,-1,-1,-1,Uno;sin coma;-1,-1,4,5,6,1,2,3,a,b;7abc,x,1,2,3,-1,-1,-1,;"));
    EXPECT_EQ(MotorBotones::Entradas(caja.property("Tag").toString()).size(), 4);
    DefinicionBoton d;
    ASSERT_TRUE(motor.LeeDefinicionBoton(1, d));
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 20);
    EXPECT_EQ(d.imagen[2], 3);
    EXPECT_EQ(d.mascara[0], -1);
    EXPECT_EQ(d.comando, QStringLiteral("Uno"));
    EXPECT_FALSE(motor.LeeDefinicionBoton(2, d)); // an entry without "," counts but is no button
    ASSERT_TRUE(motor.LeeDefinicionBoton(3, d));
    EXPECT_EQ(d.x, 40); // centred: (100 - 20) / 2
    EXPECT_EQ(d.y, 40);
    EXPECT_EQ(d.mascara[1], 2);
    EXPECT_EQ(d.comando, QStringLiteral("a,b")); // everything after the eighth ","
    ASSERT_TRUE(motor.LeeDefinicionBoton(4, d));
    EXPECT_EQ(d.x, 7); // leading number
    EXPECT_EQ(d.y, 0); // no number
    EXPECT_TRUE(d.comando.isEmpty());
    // Entries run from 1 to 4 here, so both 5 and 0 are refused.
    EXPECT_FALSE(motor.LeeDefinicionBoton(5, d));
    EXPECT_FALSE(motor.LeeDefinicionBoton(0, d));
}

TEST_F(Motor, PasarPorEncimaSuenaUnaVezPorBoton)
{
    // With 10 pixel pictures the buttons cover columns 10 to 19 and 50 to 59, both on rows 10 to
    // 19.
    Define(QStringLiteral("10,10,1,2,3,-1,-1,-1,Uno;50,10,1,2,3,-1,-1,-1,Dos;"));
    EXPECT_EQ(En(12, 12), QColor(Qt::red));
    motor.MueveSobreBotones(&caja, 12, 12);
    EXPECT_EQ(motor.BotonActivo(), 1);
    EXPECT_EQ(En(12, 12), QColor(Qt::green));
    motor.MueveSobreBotones(&caja, 19, 19); // last pixel of the button
    // The second move stayed inside the same button, so it added no sound.
    EXPECT_EQ(sonidos, QStringList({"over.wav"}));
    // Straight to the other button.
    motor.MueveSobreBotones(&caja, 55, 12);
    EXPECT_EQ(motor.BotonActivo(), 2);
    // One move does both halves: the button left goes back to normal and the new one turns hot.
    EXPECT_EQ(En(12, 12), QColor(Qt::red));
    EXPECT_EQ(En(55, 12), QColor(Qt::green));
    EXPECT_EQ(sonidos.size(), 2);
    motor.MueveSobreBotones(&caja, 20, 12); // just past the first button
    EXPECT_EQ(motor.BotonActivo(), 0);
    EXPECT_EQ(En(55, 12), QColor(Qt::red));
    EXPECT_TRUE(ejecutados.isEmpty());
}

TEST_F(Motor, PulsarSoltarDentroYFuera)
{
    Define(QStringLiteral("10,10,1,2,3,-1,-1,-1,Uno;"));
    motor.PulsaBotonImagen(&caja, 50, 50); // outside: nothing
    EXPECT_EQ(motor.BotonActivo(), 0);
    // A press needs no earlier move: it makes the button active by itself and paints the pressed
    // picture.
    motor.PulsaBotonImagen(&caja, 15, 15);
    EXPECT_EQ(En(15, 15), QColor(Qt::blue));
    motor.MueveSobreBotones(&caja, 40, 40);
    // Dragged outside while held, the button shows its normal picture, not the hot one.
    EXPECT_EQ(En(15, 15), QColor(Qt::red));
    motor.SueltaBotonImagen(&caja, 40, 40);
    EXPECT_TRUE(ejecutados.isEmpty());
    EXPECT_EQ(motor.BotonActivo(), 1); // stays hovered
    EXPECT_FALSE(motor.Pulsado());

    motor.PulsaBotonImagen(&caja, 15, 15);
    motor.MueveSobreBotones(&caja, 40, 40);
    motor.MueveSobreBotones(&caja, 11, 11); // back in: pressed again
    EXPECT_EQ(En(15, 15), QColor(Qt::blue));
    motor.SueltaBotonImagen(&caja, 11, 11);
    EXPECT_EQ(ejecutados, QStringList({"Uno"}));
    EXPECT_TRUE(sonidos.contains(QStringLiteral("click.wav")));
    // The pointer is still inside after the release, so the button ends hot rather than normal.
    EXPECT_EQ(En(15, 15), QColor(Qt::green));
    // A release without a press does nothing.
    motor.SueltaBotonImagen(&caja, 11, 11);
    EXPECT_EQ(ejecutados.size(), 1);
    motor.RestauraBotonActivo();
    EXPECT_EQ(motor.BotonActivo(), 0);
    EXPECT_EQ(En(15, 15), QColor(Qt::red));
}

TEST_F(Motor, BotonesSolapadosYSinComando)
{
    // The large button covers 10 to 29 and the small one 15 to 24 on both axes, so 16,16 lies in
    // both.
    Define(QStringLiteral("10,10,4,5,6,-1,-1,-1,Grande;15,15,1,2,3,-1,-1,-1,;"));
    motor.MueveSobreBotones(&caja, 16, 16); // both: the last wins the hover
    EXPECT_EQ(motor.BotonActivo(), 2);
    motor.PulsaBotonImagen(&caja, 16, 16); // the first wins the press
    EXPECT_EQ(motor.BotonActivo(), 1);
    motor.SueltaBotonImagen(&caja, 16, 16);
    // The release follows the button that took the press, entry 1, and not the one that had the
    // hover, entry 2.
    EXPECT_EQ(ejecutados, QStringList({"Grande"}));

    Define(QStringLiteral("15,15,1,2,3,-1,-1,-1,;"));
    motor.PulsaBotonImagen(&caja, 16, 16);
    motor.SueltaBotonImagen(&caja, 16, 16);
    EXPECT_EQ(ejecutados.size(), 1); // an empty command runs nothing
}

TEST_F(Motor, MascaraDejaVerElFondo)
{
    // Left half: mask black, picture red. Right half: mask white, picture black. This is the pair
    // that painting by AND and then OR expects: red replaces the background on the left, and on
    // the right the background's 0,0,200 stays.
    QImage mascara(10, 10, QImage::Format_RGB32);
    mascara.fill(Qt::white);
    QImage imagen(10, 10, QImage::Format_RGB32);
    imagen.fill(Qt::black);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x) {
            mascara.setPixel(x, y, qRgb(0, 0, 0));
            imagen.setPixel(x, y, qRgb(255, 0, 0));
        }
    store.Pon(7, imagen);
    store.Pon(8, mascara);
    caja.setProperty("Picture", Color(100, 100, QColor(0, 0, 200)));
    Define(QStringLiteral("10,10,7,7,7,8,8,8,M;"));
    EXPECT_EQ(En(11, 12), QColor(255, 0, 0));
    EXPECT_EQ(En(18, 12), QColor(0, 0, 200));
}

TEST_F(Motor, OtraCajaNoInterfiere)
{
    Define(QStringLiteral("10,10,1,2,3,-1,-1,-1,Uno;"));
    PictureBox otra;
    otra.resize(50, 50);
    // This box was never painted, so the current one is still the fixture's. The point 15,15 would
    // hit the button there, and the press must not be taken for it.
    motor.PulsaBotonImagen(&otra, 15, 15);
    EXPECT_EQ(motor.BotonActivo(), 0);
    // The engine holds a plain pointer to its box, so a box has to be forgotten before it is
    // destroyed.
    motor.OlvidaCaja(&caja);
    EXPECT_EQ(motor.CajaActual(), nullptr);
}

// --- The welcome menu's buttons

class Bienvenida : public ::testing::Test {
protected:
    void SetUp() override
    {
        FijaTwipsPorPixel(15, 15);
        InstalaReproductorSonidos([this](const QString& r) { sonidos << QFileInfo(r).fileName(); });
    }
    void TearDown() override
    {
        // The window goes first, before the sound player and the twips it was built with are
        // reset.
        f.reset();
        InstalaReproductorSonidos({});
        FijaTwipsPorPixel(0, 0);
    }
    // The order matters to the tests: rights before the menu is updated from them, the command
    // hook before any click, and a painting by hand before the menu's image is read or the mouse
    // is moved over it.
    FrmMenu2* Crea(const DerechosUsuario& d)
    {
        f = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
        f->PonDerechos(d);
        f->ActualizaMenu();
        f->resize(900, 700);
        f->show();
        f->AlComando = [this](const QString& c, const QString&) { comandos << c; };
        f->Tick();
        FrmMenu2* m = f->MenuBienvenida();
        m->picMenu->Pinta();
        return m;
    }
    AvisosDePrueba avisos;
    // Declared before the window, which receives its address, so it is destroyed after it.
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> f;
    QStringList sonidos, comandos;
};

TEST_F(Bienvenida, BotonesSegunDerechos)
{
    DerechosUsuario d;
    d.Tests = true;
    FrmMenu2* m = Crea(d);
    const QStringList e = MotorBotones::Entradas(m->picMenu->property("Tag").toString());
    ASSERT_EQ(e.size(), 6);
    // A button the user has no right to keeps its place, with one picture for all three states and
    // no command; the tests button below has three pictures and its command.
    EXPECT_EQ(e[0], QStringLiteral("79,88,28,28,28,-1,-1,-1,"));
    EXPECT_EQ(e[3], QStringLiteral("79,192,29,30,31,-1,-1,-1,Tests"));
    EXPECT_EQ(e[4], QStringLiteral("79,227,16,16,16,-1,-1,-1,"));
    EXPECT_EQ(e[5], QStringLiteral("79,262,17,18,19,-1,-1,-1,Carpetas"));

    // The students button, disabled: hover sounds and shows its side picture;
    // a click sounds and runs nothing.
    Mueve(m->picMenu, {85, 232}, Qt::NoButton);
    // Buttons count from 1, so 5 is e[4]; its top is at 227 and the pointer, at 232, is 5 pixels
    // below.
    EXPECT_EQ(MotorBotones::Global().BotonActivo(), 5);
    EXPECT_EQ(sonidos, QStringList({"over.wav"}));
    EXPECT_FALSE(m->imgPic->pixmap().isNull());
    // A pixmap may hold its pixels in another format, so the stored picture is converted to that
    // format before comparing.
    EXPECT_EQ(m->imgPic->pixmap().toImage(), AlmacenImagenes::Recursos().Imagen(37).convertToFormat(
                                                   m->imgPic->pixmap().toImage().format()));
    Pulsa(m->picMenu, {85, 232});
    Suelta(m->picMenu, {85, 232});
    Procesa();
    EXPECT_TRUE(comandos.isEmpty());
    EXPECT_EQ(sonidos, QStringList({"over.wav", "click.wav"}));

    // Moving over the side picture ends the hover.
    Mueve(m->imgPic, {5, 5}, Qt::NoButton);
    EXPECT_EQ(MotorBotones::Global().BotonActivo(), 0);
    EXPECT_TRUE(m->imgPic->pixmap().isNull());

    // The tests button runs its command.
    Mueve(m->picMenu, {85, 197}, Qt::NoButton);
    Pulsa(m->picMenu, {85, 197});
    Suelta(m->picMenu, {85, 197});
    Procesa();
    EXPECT_EQ(comandos, QStringList({"Tests"}));

    // A change of user rebuilds the buttons.
    f->PonDerechos(DerechosUsuario::Todos());
    f->ActualizaMenu();
    // The ";" is part of the search, so the command has to end its entry exactly there.
    EXPECT_TRUE(m->picMenu->property("Tag").toString().contains(QStringLiteral("Alumnos;")));
}

TEST_F(Bienvenida, ElMenuSeDibujaConSusImagenes)
{
    FrmMenu2* m = Crea(DerechosUsuario::Todos());
    const QImage img = m->picMenu->Imagen();
    const QImage& boton = AlmacenImagenes::Recursos().Imagen(25);
    // The first button stands at 79,88, so the pixel at its middle column and third row must equal
    // the same pixel of the stored picture.
    EXPECT_EQ(QColor(img.pixel(79 + boton.width() / 2, 88 + 2)), QColor(boton.pixel(boton.width() / 2, 2)));
    EXPECT_EQ(m->size(), FondoMenuBienvenida().size());
}

} // namespace
