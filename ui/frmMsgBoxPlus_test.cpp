/*
 * Tests the two-part message box at three levels: the style decoding alone, the layout Carga
 * produces without showing a window, and whole calls of MsgBoxPlus through the prompts seam. The
 * seam is served either by scripted answers or by real windows. In the real-window tests a
 * callback is registered with AlAbrirseDialogo before MsgBoxPlus is called, because that call
 * blocks until the callback has closed the box. Those tests install a local AvisosVentanas and
 * uninstall it at the end, so the seam keeps no pointer to a destroyed object.
 */
#include "ui/frmMsgBoxPlus.h"

#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "ui/AvisosQt.h"
#include "ui/testdata/DialogosDePrueba.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {
class MsgBoxPlusTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite: the layout tests compare sizes that Carga
    // measures from the dialog's fonts.
    static void SetUpTestSuite() { RegistraFuentes(); }
};

// Captions left to right, with the & that marks each underlined letter.
QStringList Textos(const QList<QPushButton*>& botones)
{
    QStringList r;
    for (auto* b : botones)
        r << b->text();
    return r;
}
} // namespace

TEST_F(MsgBoxPlusTest, DecodificaCadaJuegoDeBotones)
{
    // One style and what it must decode to. The default, closing and Esc answers are kept apart
    // because they can all differ from one another in source: style 4 + 256 proposes No, while
    // plain style 4 closes as 6 and yet answers 7 to Esc.
    struct Caso {
        int estilo;
        QList<int> valores;
        int predeterminado;  // answer of the default button
        int cierre;          // answer when closed by the window system
        int esc;             // answer of Esc (No in a box of Yes and No), 0 when Esc does nothing
        int icono;
        bool derecha;
    };
    // Styles are written as sums of their fields. 48 + 2 + 256 = 306: 306 % 16 = 2 gives answers
    // 3, 4, 5; 306 / 16 = 19 and 19 % 16 = 3 the icon; 306 / 256 = 1 the second button, so the
    // default is 4. With no cancel button, closing answers 4 too.
    const Caso casos[] = {
        {0, {1}, 1, 1, 1, 0, false},
        {1, {1, 2}, 1, 2, 2, 0, false},
        {2, {3, 4, 5}, 3, 3, 0, 0, false},
        {3, {6, 7, 2}, 6, 2, 2, 0, false},
        {4, {6, 7}, 6, 6, 7, 0, false},
        {5, {4, 2}, 4, 2, 2, 0, false},
        {6, {1}, 1, 1, 0, 0, false},
        {15, {1}, 1, 1, 0, 0, false},
        {16 + 1, {1, 2}, 1, 2, 2, 1, false},
        {32 + 4, {6, 7}, 6, 6, 7, 2, false},
        {48 + 2 + 256, {3, 4, 5}, 4, 4, 0, 3, false},
        {64 + 3 + 512, {6, 7, 2}, 2, 2, 2, 4, false},
        {4 + 512, {6, 7}, 6, 6, 7, 0, false},       // no third button: the first
        {2 + 768, {3, 4, 5}, 3, 3, 0, 0, false},    // a fourth button does not exist
        {4 + 1280, {6, 7}, 6, 6, 7, 0, false},      // default code 5: no such button either
        {3 + 1536 + 48, {6, 7, 2}, 6, 2, 2, 3, false},
        {1 + 256, {1, 2}, 2, 2, 2, 0, false},
        {524288 + 64 + 1, {1, 2}, 1, 2, 2, 4, true},
        {4096 + 4, {6, 7}, 6, 6, 7, 0, false},      // other bits are ignored
        {80 + 0, {1}, 1, 1, 1, 5, false},           // icon code 5: no picture
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estilo);
        const EstiloMsgBox e = DecodificaEstilo(c.estilo);
        EXPECT_EQ(e.valores, c.valores);
        EXPECT_EQ(e.ValorPredeterminado(), c.predeterminado);
        EXPECT_EQ(e.ValorCierre(), c.cierre);
        // escape is an index, so it is turned into an answer first; 0 is free to mean none, as
        // answers start at 1.
        EXPECT_EQ(e.escape >= 0 ? e.valores[e.escape] : 0, c.esc);
        EXPECT_EQ(e.icono, c.icono);
        EXPECT_EQ(e.derecha, c.derecha);
        // The silent answerer of the seam agrees on the default and the cancel.
        EXPECT_EQ(BotonPorDefecto(c.estilo), c.predeterminado);
        Peticion p;
        p.tipo = TipoPeticion::Mensaje;
        p.estilo = c.estilo;
        // An unanswered request must match closing the box, not pressing Esc: for style 4 that is
        // 6, not 7.
        EXPECT_EQ(RespuestaPorDefecto(p).toInt(), c.cierre);
    }
}

TEST_F(MsgBoxPlusTest, BotonesConSusTextosYValores)
{
    FrmMsgBoxPlus f;
    // Style 3 yields answers 6, 7, 2, whose captions sit at entries 5, 6 and 1 of Consts. Loading
    // is enough to inspect the buttons; nothing is shown.
    f.Carga(QStringLiteral("¿Guardar?"), QString(), 3, QStringLiteral("T"));
    EXPECT_EQ(Textos(f.Botones()), (QStringList{"&Sí", "&No", "&Cancelar"}));
    QStringList tags;
    for (auto* b : f.Botones())
        tags << b->property("Tag").toString();
    EXPECT_EQ(tags, (QStringList{"6", "7", "2"}));
    EXPECT_EQ(f.Botones()[0]->objectName(), QStringLiteral("cmdButtons(0)"));
    EXPECT_TRUE(f.Botones()[0]->isDefault());

    // The same object is loaded again with other styles, so leftover buttons from an earlier load
    // would show up in these lists.
    f.Carga(QStringLiteral("x"), QString(), 2, QString());
    EXPECT_EQ(Textos(f.Botones()), (QStringList{"&Anular", "&Reintentar", "&Ignorar"}));
    f.Carga(QStringLiteral("x"), QString(), 5, QString());
    EXPECT_EQ(Textos(f.Botones()), (QStringList{"&Reintentar", "&Cancelar"}));
}

TEST_F(MsgBoxPlusTest, AnchosYAlturas)
{
    FrmMsgBoxPlus f;
    // Short message, one button: at least 108 and what the buttons need.
    f.Carga(QStringLiteral("Hola"), QString(), 0, QString());
    // One button needs only 73 + 24 = 97, so the lower limit decides the width.
    EXPECT_EQ(f.width(), 108);
    EXPECT_EQ(f.TopBotones(), f.EtiquetaMensaje()->geometry().bottom() + 1 + 20);
    EXPECT_EQ(f.height(), f.TopBotones() + 23 + 12);

    // Three buttons need 3 × 73 + 16 + 24.
    f.Carga(QStringLiteral("a"), QString(), 3, QString());
    EXPECT_EQ(f.width(), 259);
    // Buttons centred, 8 apart.
    EXPECT_EQ(f.Botones()[0]->x(), (259 - 3 * 73 - 16) / 2);
    // One button's width plus the gap: 73 + 8 = 81.
    EXPECT_EQ(f.Botones()[1]->x(), f.Botones()[0]->x() + 81);

    // A message wider than the limit wraps in a box 630 wide.
    const QString largo = QString(QStringLiteral("palabra ")).repeated(60);
    f.Carga(largo, QString(), 0, QString());
    EXPECT_EQ(f.width(), 630);
    // The text gets the box less its left margin of 16 and right margin of 12, that is 602.
    EXPECT_EQ(f.EtiquetaMensaje()->width(), 630 - 16 - 12);
    // More than two line heights proves that the label was given room for the wrapped text, not
    // just for one line.
    EXPECT_GT(f.EtiquetaMensaje()->height(), 2 * QFontMetrics(f.EtiquetaMensaje()->font()).height());
}

TEST_F(MsgBoxPlusTest, UnaLineaQueCabeNoSeParte)
{
    FrmMsgBoxPlus f;
    for (const char* m : {"No se ha podido importar el paquete.", "Copia terminada", "¿Realmente desea cerrar Velmora?"}) {
        // Style 53 adds an icon, so the text starts at 64 instead of 16 and the box width has to
        // allow for it. A height of exactly one line shows that the measured width, with its spare
        // pixel, was enough to prevent wrapping.
        f.Carga(QString::fromUtf8(m), QString(), 48 + 5, QString());
        EXPECT_LT(f.width(), 630);
        EXPECT_EQ(f.EtiquetaMensaje()->height(), QFontMetrics(f.EtiquetaMensaje()->font()).height()) << m;
    }
}

TEST_F(MsgBoxPlusTest, IconoYBotonesA60)
{
    FrmMsgBoxPlus f;
    f.Carga(QStringLiteral("Aviso"), QString(), 48, QString());
    EXPECT_EQ(f.EtiquetaMensaje()->x(), 64);
    EXPECT_EQ(f.EtiquetaMensaje()->y(), 16);
    // The message starts at 16 and a gap of 20 follows it, so a single line less than 24 pixels
    // high would put the buttons above 60; the icon's minimum then applies.
    EXPECT_EQ(f.TopBotones(), 60);
    EXPECT_EQ(f.Sonido(), QStringLiteral("SystemExclamation"));
    ASSERT_NE(f.findChild<QLabel*>(QStringLiteral("imgIcono")), nullptr);

    // An icon code without picture lays out as no icon.
    f.Carga(QStringLiteral("Aviso"), QString(), 80, QString());
    EXPECT_EQ(f.EtiquetaMensaje()->x(), 16);
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("imgIcono")), nullptr);
}

TEST_F(MsgBoxPlusTest, LineasExtendidasSinVacias)
{
    FrmMsgBoxPlus f;
    // The text splits into "A", an empty piece and "B"; the empty one must leave neither a label
    // nor a gap.
    f.Carga(QStringLiteral("M"), QStringLiteral("A\r\n\r\nB"), 0, QString());
    const auto lineas = f.LineasExtendidas();
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_EQ(lineas[0]->text(), QStringLiteral("A"));
    EXPECT_EQ(lineas[1]->text(), QStringLiteral("B"));
    EXPECT_EQ(lineas[0]->objectName(), QStringLiteral("lblExtended(0)"));
    EXPECT_EQ(lineas[0]->y(), f.EtiquetaMensaje()->geometry().bottom() + 1 + 12);
    EXPECT_EQ(lineas[1]->y(), lineas[0]->geometry().bottom() + 1 + 6);
    EXPECT_EQ(f.TopBotones(), lineas[1]->geometry().bottom() + 1 + 20);

    // Loaded afresh: a second call drops the lines of the first.
    f.Carga(QStringLiteral("M"), QString(), 0, QString());
    // With no extended text one blank label remains, so the list is never empty after a load.
    ASSERT_EQ(f.LineasExtendidas().size(), 1);
    EXPECT_TRUE(f.LineasExtendidas()[0]->text().isEmpty());
}

TEST_F(MsgBoxPlusTest, AlineacionDerechaYTitulo)
{
    FrmMsgBoxPlus f;
    // 524288 is 0x80000, the right-alignment bit; 64 sets icon code 4 and 1 the OK and Cancel
    // pair. Both the message and the extended line must follow the bit.
    f.Carga(QStringLiteral("M"), QStringLiteral("e"), 524288 + 64 + 1, QString());
    EXPECT_TRUE(f.EtiquetaMensaje()->alignment() & Qt::AlignRight);
    EXPECT_TRUE(f.LineasExtendidas()[0]->alignment() & Qt::AlignRight);
    // An empty title is replaced by the application's name; the second load checks that a given
    // title is kept.
    EXPECT_EQ(f.windowTitle(), QApplication::applicationName());
    EXPECT_EQ(f.Sonido(), QStringLiteral("SystemAsterisk"));
    f.Carga(QStringLiteral("M"), QString(), 0, QStringLiteral("Título"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Título"));
}

TEST_F(MsgBoxPlusTest, PorLaCosturaConRespuestaGuionizada)
{
    AvisosDePrueba avisos;
    // The scripted 7 serves the first request only; the second call below finds no answer waiting.
    avisos.Responde(7);
    EXPECT_EQ(MsgBoxPlus(QStringLiteral("¿Borrar?"), QStringLiteral("No se puede deshacer."), 4 + 32,
                         QStringLiteral("Preguntas")),
              7);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const Peticion& p = avisos.pedidas[0];
    EXPECT_EQ(p.tipo, TipoPeticion::Mensaje);
    EXPECT_EQ(p.mensaje, QStringLiteral("¿Borrar?"));
    EXPECT_EQ(p.extendido, QStringLiteral("No se puede deshacer."));
    // 4 + 32 arrives as one undivided number: the seam carries the style as given and decoding is
    // left to the receiver.
    EXPECT_EQ(p.estilo, 36);
    EXPECT_EQ(p.titulo, QStringLiteral("Preguntas"));
    // Unanswered: the default of the box (Yes/No has no cancel).
    EXPECT_EQ(MsgBoxPlus(QStringLiteral("?"), QString(), 4 + 256, QString()), 7);
}

TEST_F(MsgBoxPlusTest, VentanaRealPulsandoBotones)
{
    AvisosVentanas ventanas;
    InstalaAvisos(&ventanas);
    struct Caso {
        // The box is ended by one action per case: a key, a close by the window system, or a click
        // on the second button. An expected -1 stands for the default answer, looked up when the
        // result is compared.
        int estilo;
        const char* accion;  // "enter", "esc", "cerrar", "boton1"
        int esperado;
    };
    // Pairs on the same style show where the ways out part: style 4 gives 7 to Esc but 6 when
    // closed, while style 1 gives 2 to both because it has a cancel button.
    const Caso casos[] = {
        {1, "enter", 1},  {1, "esc", 2},    {1, "cerrar", 2}, {4, "esc", 7}, {4 + 256 + 32, "esc", 7},
        {2, "esc", -1},  // Esc does nothing: then Enter answers the default
        {4, "cerrar", 6}, {2, "cerrar", 3}, {3, "boton1", 7}, {4 + 256, "enter", 7}, {0, "cerrar", 1},
        {3, "esc", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estilo);
        SCOPED_TRACE(c.accion);
        bool visto = false;
        // Locals are captured by reference, which works because they outlive the blocking
        // MsgBoxPlus call below that runs the callback.
        AlAbrirseDialogo([&](QDialog* d) {
            visto = true;
            const QString a = QString::fromLatin1(c.accion);
            if (a == QLatin1String("enter")) {
                PulsaTecla(d, Qt::Key_Return);
            } else if (a == QLatin1String("esc")) {
                PulsaTecla(d, Qt::Key_Escape);
                // Style 2 ignores Esc, so the box is still open here; Enter then ends it with the
                // default, 3. Without this the call would not return.
                if (d->isVisible())
                    PulsaTecla(d, Qt::Key_Return);
            } else if (a == QLatin1String("cerrar")) {
                CierraPorSistema(d);
            } else {
                d->findChild<QPushButton*>(QStringLiteral("cmdButtons(1)"))->click();
            }
        });
        const int r = MsgBoxPlus(QStringLiteral("Mensaje"), QString(), c.estilo, QString());
        // Guards against a pass without a window: an answer obtained without opening the dialog
        // would leave visto false.
        EXPECT_TRUE(visto);
        EXPECT_EQ(r, c.esperado == -1 ? BotonPorDefecto(c.estilo) : c.esperado);
    }
    InstalaAvisos(nullptr);
}

// Tab to the other button, then Enter: that button answers, not the proposed one.
TEST_F(MsgBoxPlusTest, IntroPulsaElBotonQueTieneElFoco)
{
    AvisosVentanas ventanas;
    InstalaAvisos(&ventanas);
    AlAbrirseDialogo([&](QDialog* d) {
        auto* no = d->findChild<QPushButton*>(QStringLiteral("cmdButtons(1)"));
        // Moving the focus is what changes the outcome: style 4 proposes Sí, so Enter would
        // otherwise answer 6.
        no->setFocus(Qt::TabFocusReason);
        // The key goes to the focused widget, as real typing would; the dialog itself is the
        // fallback when the application reports no focused widget.
        PulsaTecla(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Return);
    });
    EXPECT_EQ(MsgBoxPlus(QStringLiteral("¿Quitar el test?"), QString(), 4, QString()), 7); // Sí, No: No
    InstalaAvisos(nullptr);
}

// The underlined letter alone answers; another letter does nothing.
TEST_F(MsgBoxPlusTest, LaLetraSubrayadaSolaResponde)
{
    AvisosVentanas ventanas;
    InstalaAvisos(&ventanas);
    struct Caso {
        int estilo;
        int tecla;
        Qt::KeyboardModifiers mod;
        int esperado; // 0: the box stays open
    } casos[] = {
        {4, Qt::Key_N, Qt::NoModifier, 7},  {4, Qt::Key_S, Qt::NoModifier, 6},
        {4, Qt::Key_N, Qt::ShiftModifier, 7}, {3, Qt::Key_C, Qt::NoModifier, 2},
        {2, Qt::Key_I, Qt::NoModifier, 5},  {5, Qt::Key_R, Qt::NoModifier, 4},
        {4, Qt::Key_X, Qt::NoModifier, 0},  {4, Qt::Key_N, Qt::ControlModifier, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estilo);
        SCOPED_TRACE(c.tecla);
        bool abierta = false;
        AlAbrirseDialogo([&](QDialog* d) {
            PulsaTecla(d, c.tecla, c.mod);
            // Read straight after the key: a click on the matching button has already called
            // done() and hidden the dialog.
            abierta = d->isVisible();
            // A box that ignored the key must still be closed, or MsgBoxPlus would block the test.
            if (abierta)
                d->findChild<QPushButton*>(QStringLiteral("cmdButtons(0)"))->click();
        });
        const int r = MsgBoxPlus(QStringLiteral("¿Seguir?"), QString(), c.estilo, QString());
        EXPECT_EQ(abierta, c.esperado == 0);
        // When the box stayed open, r is merely the first button's answer from the clean-up click,
        // so it is not compared.
        if (c.esperado)
            EXPECT_EQ(r, c.esperado);
    }
    InstalaAvisos(nullptr);
}

TEST_F(MsgBoxPlusTest, CapturasDeLaVentanaReal)
{
    AvisosVentanas ventanas;
    InstalaAvisos(&ventanas);
    QString ruta;
    // The picture is taken while the box is open; the click afterwards lets the call return. Style
    // 48 + 5 has Reintentar first, hence the answer 4.
    AlAbrirseDialogo([&](QDialog* d) {
        ruta = GuardaCaptura(d, QStringLiteral("frmMsgBoxPlus"));
        d->findChild<QPushButton*>(QStringLiteral("cmdButtons(0)"))->click();
    });
    EXPECT_EQ(MsgBoxPlus(QStringLiteral("No se ha podido importar el paquete."),
                         QStringLiteral("El archivo está dañado.\r\nCompruebe que la copia es completa."), 48 + 5,
                         QStringLiteral("Importar")),
              4);
    EXPECT_TRUE(QFileInfo::exists(ruta));
    // Second picture with right alignment. Enter presses the proposed OK button, so the answer is
    // 1.
    AlAbrirseDialogo([&](QDialog* d) {
        ruta = GuardaCaptura(d, QStringLiteral("frmMsgBoxPlus_derecha"));
        PulsaTecla(d, Qt::Key_Return);
    });
    EXPECT_EQ(MsgBoxPlus(QStringLiteral("Copia terminada"), QStringLiteral("Se copiaron 12 archivos."),
                         524288 + 64 + 1, QString()),
              1);
    InstalaAvisos(nullptr);
}

// A report longer than the screen is tall (a repair's, one line per table):
// the window fits on the screen with its button in sight, and the teacher
// reaches every line by keyboard: Tab to the text, then Page Down.
TEST_F(MsgBoxPlusTest, UnInformeMasAltoQueLaPantallaSeDesplazaYElBotonSeVe)
{
    AvisosVentanas ventanas;
    InstalaAvisos(&ventanas);
    // Sixty numbered lines and a different closing one make 61 labels. The gaps of 6 between them
    // alone take 360 pixels, before any line of text is counted.
    QStringList lineas;
    for (int i = 1; i <= 60; ++i)
        lineas << QStringLiteral("Tabla Tabla%1: su contador de claves estaba dañado; se ha rehecho en 54, la clave más "
                                 "alta hallada en el archivo. Puede que antes se dieran claves más altas.")
                      .arg(i);
    lineas << QStringLiteral("Las copias de la base de datos no se borran solas: bórrelas cuando ya no las necesite.");
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    bool visto = false;
    AlAbrirseDialogo([&](QDialog* d) {
        visto = true;
        // frameGeometry includes the title and borders, for which AltoDisponible sets aside 64
        // pixels.
        EXPECT_LE(d->frameGeometry().height(), pantalla.height());
        EXPECT_TRUE(pantalla.contains(d->frameGeometry())) << d->frameGeometry().y() << " " << d->frameGeometry().height();
        auto* aceptar = d->findChild<QPushButton*>(QStringLiteral("cmdButtons(0)"));
        ASSERT_TRUE(aceptar);
        // Both rectangles are in the dialog's coordinates, so this checks that no part of the
        // button is cut off.
        EXPECT_TRUE(d->rect().contains(aceptar->geometry()));
        EXPECT_EQ(d->focusWidget(), aceptar);
        auto* panel = d->findChild<QScrollArea*>();
        ASSERT_TRUE(panel);
        // The pane must end above the button, not run behind it.
        EXPECT_LE(panel->geometry().bottom(), aceptar->geometry().top());
        // With a single button the pane comes directly after it in the tab order, so one Tab is
        // enough.
        PulsaTecla(d, Qt::Key_Tab);
        EXPECT_EQ(d->focusWidget(), panel);
        // More presses than the text should need; once the bar is at its end, further ones change
        // nothing.
        for (int i = 0; i < 40; ++i)
            PulsaTecla(d, Qt::Key_PageDown);
        const auto etiquetas = panel->widget()->findChildren<QLabel*>();
        ASSERT_FALSE(etiquetas.isEmpty());
        // The bottom label is found by its y position, so the check does not depend on the order
        // in which children are listed.
        QLabel* ultima = etiquetas.first();
        for (QLabel* l : etiquetas)
            if (l->y() > ultima->y())
                ultima = l;
        EXPECT_EQ(ultima->text(), lineas.last());
        // The label lives on the scrolled canvas and the viewport stays put, so both are mapped to
        // screen coordinates before comparing. Containing the whole rectangle means that the last
        // line is fully visible, not just its top.
        const QRect vista(panel->viewport()->mapToGlobal(QPoint(0, 0)), panel->viewport()->size());
        EXPECT_TRUE(vista.contains(QRect(ultima->mapToGlobal(QPoint(0, 0)), ultima->size())));
        // Enter from the text still answers the box.
        PulsaTecla(d, Qt::Key_Return);
    });
    EXPECT_EQ(MsgBoxPlus(QStringLiteral("La base de datos se ha reparado, pero no se pudieron recuperar todos sus datos."),
                         lineas.join(u'\n'), 48, QStringLiteral("Error durante la reparación")),
              1);
    // The checks above sit in the callback, so the test must also prove that it ran.
    EXPECT_TRUE(visto);
    InstalaAvisos(nullptr);
}

// A report that fits keeps its lines in the window itself, with no pane.
TEST_F(MsgBoxPlusTest, UnInformeQueCabeNoLlevaPanel)
{
    FrmMsgBoxPlus f;
    f.Carga(QStringLiteral("La reparación se completó con éxito."),
            QStringLiteral("La base de datos tal como estaba antes de la reparación se guardó en «BD.mdb.copia».\n"
                           "Las copias de la base de datos no se borran solas: bórrelas cuando ya no las necesite."),
            64, QStringLiteral("Reparar"));
    EXPECT_EQ(f.PanelExtendido(), nullptr);
    // The labels are moved to a canvas only when a pane is needed; here their parent is still the
    // window.
    EXPECT_EQ(f.LineasExtendidas()[0]->parentWidget(), &f);
}
