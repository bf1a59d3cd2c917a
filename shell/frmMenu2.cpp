/*
 * Builds a fixed-size menu window whose six buttons are drawn and tracked by the shared
 * MotorBotones engine, not by widgets of their own. The button definitions travel as one string in
 * picMenu's Tag property, rebuilt from the user's rights. PictureBox callbacks pass mouse events
 * to the engine, and DespuesDeMover then matches the side picture to the active button. Button
 * commands and recognised keys are queued to the main window. As the engine is global, its active
 * button is touched only after checking that its current box is picMenu.
 */
#include "shell/frmMenu2.h"

#include "platform/PictureBox.h"
#include "runtime/cLocalize.h"
#include "shell/Botones.h"
#include "shell/HostPlugins.h"
#include "shell/ImagenesShell.h"
#include "shell/frmMain.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

namespace {

// Reports mouse moves through a callback, then lets QLabel handle them as usual.
class ImagenLateralLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> AlMover;

protected:
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (AlMover)
            AlMover();
        QLabel::mouseMoveEvent(e);
    }
};

struct BotonMenu {
    const char16_t* conDerecho;
    const char16_t* sinDerecho;
    bool DerechosUsuario::*derecho;
    int lateral;
};

// Position matters: button n of the engine is row n - 1 here, which ImagenLateral relies on. The
// last row shares the Tests right with the fourth, so both are enabled or disabled together.
const BotonMenu kBotones[6] = {
    {u"79,88,25,26,27,-1,-1,-1,Preguntas;", u"79,88,28,28,28,-1,-1,-1,;", &DerechosUsuario::Pregs, 40},
    {u"79,123,33,34,35,-1,-1,-1,Textos;", u"79,123,36,36,36,-1,-1,-1,;", &DerechosUsuario::Textos, 42},
    {u"79,157,21,22,23,-1,-1,-1,Imágenes;", u"79,157,24,24,24,-1,-1,-1,;", &DerechosUsuario::Imgs, 39},
    {u"79,192,29,30,31,-1,-1,-1,Tests;", u"79,192,32,32,32,-1,-1,-1,;", &DerechosUsuario::Tests, 41},
    {u"79,227,13,14,15,-1,-1,-1,Alumnos;", u"79,227,16,16,16,-1,-1,-1,;", &DerechosUsuario::Alumnos, 37},
    {u"79,262,17,18,19,-1,-1,-1,Carpetas;", u"79,262,20,20,20,-1,-1,-1,;", &DerechosUsuario::Tests, 38},
};

// Rounds halves away from zero and clamps to 16 bits: 2.5 gives 3 and 40000 gives 32767. NaN and
// infinities become 0.
std::int16_t Redondea16(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

} // namespace

int FrmMenu2::ImagenLateral(int boton)
{
    // Button 3 gives 39; 0, meaning no active button, gives -1.
    return boton >= 1 && boton <= 6 ? kBotones[boton - 1].lateral : -1;
}

FrmMenu2::FrmMenu2(FrmMain& principal) : principal_(principal)
{
    setObjectName(QStringLiteral("frmMenu2"));
    setWindowTitle(QStringLiteral("Bienvenido a Velmora Tutor"));
    setProperty("Tag", QStringLiteral("Menu"));
    PreparaImagenesShell();

    picMenu = new PictureBox(this, QStringLiteral("picMenu"));
    picMenu->ScaleMode(EscalaModo::Pixeles);
    // Without tracking, Qt sends moves only while a mouse button is held, and hovering would go
    // unnoticed.
    picMenu->setMouseTracking(true);
    const QImage fondo = FondoMenuBienvenida();
    picMenu->setProperty("Picture", fondo);
    picMenu->setGeometry(0, 0, fondo.width(), fondo.height());
    setFixedSize(fondo.size());

    auto* lateral = new ImagenLateralLabel(picMenu);
    imgPic = lateral;
    imgPic->setObjectName(QStringLiteral("imgPic"));
    imgPic->setMouseTracking(true);
    imgPic->setAlignment(Qt::AlignCenter);
    MueveControl(imgPic, 3990, 1320, 1695, 1335);

    MotorBotones& motor = MotorBotones::Global();
    picMenu->AlPintar = [this] { MotorBotones::Global().DibujaBotonesImagen(picMenu); };
    picMenu->AlPulsar = [this](int, int, double x, double y) {
        MotorBotones::Global().PulsaBotonImagen(picMenu, Redondea16(x), Redondea16(y));
    };
    picMenu->AlMover = [this](int, int, double x, double y) {
        MotorBotones::Global().MueveSobreBotones(picMenu, Redondea16(x), Redondea16(y));
        DespuesDeMover();
    };
    picMenu->AlSoltar = [this](int, int, double x, double y) {
        MotorBotones::Global().SueltaBotonImagen(picMenu, Redondea16(x), Redondea16(y));
    };
    picMenu->AlTeclaAbajo = [this](int& codigo, int) {
        Tecla(codigo);
        // The code is cleared through the reference even when Tecla had no use for the key.
        codigo = 0;
    };
    // Over the side picture the engine is given the point 0,0 instead of the real position.
    lateral->AlMover = [this] {
        MotorBotones::Global().MueveSobreBotones(picMenu, 0, 0);
        DespuesDeMover();
    };
    // The command may close this window: it runs once the click is over.
    motor.Ejecuta = [p = QPointer<FrmMain>(&principal_)](const QString& comando) {
        // The handler captures the main window, not this menu, so it stays usable after the menu
        // is destroyed. The pointer is tested again when the queued call runs.
        QMetaObject::invokeMethod(
            p.data(),
            [p, comando] {
                if (p)
                    p->Comando(comando, QString());
            },
            Qt::QueuedConnection);
    };

    ActivaDesactivaBotones();
    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);
}

FrmMenu2::~FrmMenu2()
{
    // picMenu is a child widget, still alive in this body and deleted afterwards. The engine must
    // therefore drop it here, after any active button has been restored.
    MotorBotones& motor = MotorBotones::Global();
    if (motor.CajaActual() == picMenu)
        motor.RestauraBotonActivo();
    motor.OlvidaCaja(picMenu);
}

void FrmMenu2::ActivaDesactivaBotones()
{
    const DerechosUsuario& d = principal_.Derechos();
    QString tag;
    // Each row adds exactly one definition, enabled or not, so numbering never shifts: without the
    // Textos right, button 2 is still the second entry, with its other look and no command name.
    for (const BotonMenu& b : kBotones)
        tag += QString::fromUtf16(d.*(b.derecho) ? b.conDerecho : b.sinDerecho);
    picMenu->setProperty("Tag", tag);
    // While hidden, as during construction, only the Tag changes. When visible, the active button
    // is restored before the redraw and the side picture is recomputed last.
    if (isVisible()) {
        if (MotorBotones::Global().CajaActual() == picMenu)
            MotorBotones::Global().RestauraBotonActivo();
        picMenu->Refresh();
        DespuesDeMover();
    }
}

QMenu* FrmMenu2::ObtieneMenuAcciones(FrmMain& principal)
{
    return principal.Menu(QStringLiteral("mnuHerrams"));
}

void FrmMenu2::DespuesDeMover()
{
    // An active button in another box counts as 0, which clears the picture. A picture missing
    // from the store clears it too.
    const MotorBotones& motor = MotorBotones::Global();
    const int activo = motor.CajaActual() == picMenu ? motor.BotonActivo() : 0;
    const int n = ImagenLateral(activo);
    if (n >= 0 && AlmacenImagenes::Recursos().Tiene(n))
        imgPic->setPixmap(QPixmap::fromImage(AlmacenImagenes::Recursos().Imagen(n)));
    else
        imgPic->clear();
}

void FrmMenu2::Tecla(int codigo)
{
    // Letters are compared as upper-case character codes, so 'A' is 65.
    static const struct {
        int tecla;
        const char16_t* comando;
    } teclas[] = {{'A', u"Alumnos"}, {'C', u"Carpetas"}, {'I', u"Imágenes"},
                  {'P', u"Preguntas"}, {'T', u"Tests"}, {'X', u"Textos"}};
    for (const auto& t : teclas)
        if (t.tecla == codigo) {
            const QString comando = QString::fromUtf16(t.comando);
            // With principal_ as context, Qt discards the queued call if the main window is
            // destroyed first.
            QMetaObject::invokeMethod(
                &principal_, [comando] { ComandoPlugin(comando, OrigenComando::Usuario); }, Qt::QueuedConnection);
            return;
        }
    // Code 27 (Escape) closes the main window, not just this menu, and only with the FastExit
    // option.
    if (codigo == 27 && principal_.Opciones().FastExit)
        QMetaObject::invokeMethod(&principal_, [p = QPointer<FrmMain>(&principal_)] {
            if (p)
                p->close();
        }, Qt::QueuedConnection);
}

void FrmMenu2::keyPressEvent(QKeyEvent* e)
{
    const int codigo = CodigoTecla(e->key());
    // A nonzero code is accepted even if Tecla ignores it; only code 0 reaches the default
    // handling.
    if (codigo) {
        Tecla(codigo);
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void FrmMenu2::closeEvent(QCloseEvent* e)
{
    // Until PermiteCierre has been called, every close request is refused and the menu stays open.
    if (!cierrePermitido_) {
        e->ignore();
        return;
    }
    if (MotorBotones::Global().CajaActual() == picMenu)
        MotorBotones::Global().RestauraBotonActivo();
    e->accept();
}

void FrmMenu2::AcabaHover()
{
    MotorBotones::Global().AcabaHover(picMenu);
    DespuesDeMover();
}

// No mouse move arrives once the pointer is gone (to another window, or to a
// menu that pops up): the hover ends here instead.
void FrmMenu2::leaveEvent(QEvent* e)
{
    AcabaHover();
    QWidget::leaveEvent(e);
}

void FrmMenu2::hideEvent(QHideEvent* e)
{
    AcabaHover();
    QWidget::hideEvent(e);
}

bool FrmMenu2::event(QEvent* e)
{
    // QWidget has no separate handler for this event, so it is caught here and still passed on.
    if (e->type() == QEvent::WindowDeactivate)
        AcabaHover();
    return QWidget::event(e);
}
