/*
 * Runs a single progress window for operations that keep the GUI thread busy. Global creates it,
 * Mostrar fills and shows it, the value and maximum setters advance it, and Unload destroys it.
 * Those setters run the event loop before they return, so paints and clicks are handled in the
 * middle of the operation, and other slots may run there too. Values and maxima are held as floats
 * beside the bars and clamped before they reach them. Title changes and the cancel button both
 * lead to Dimensiona, which works out the size.
 */
#include "ui/frmStatus.h"

#include "ui/ContextoUI.h"
#include "ui/DialogoAviso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <cmath>

namespace {
// Turns null by itself if an owner deletes the window, so Global then makes a new one instead of
// using a dead pointer.
QPointer<FrmStatus> g_estado;

// Shared by the constructor and Mostrar: reparenting without these flags would turn the window
// into a child widget inside its owner.
constexpr Qt::WindowFlags kMarco = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
int Px(int twips) { return DialogoAviso::Px(twips); }
// Twips: left margin, contents, right margin, 4095 in all.
constexpr int kAnchoDiseño = 120 + 3855 + 120;
}

int FrmStatus::AnchoParaTitulo(const QString& titulo)
{
    // Window managers draw titles in a bold face of about the desktop's size,
    // between the window's icon and its buttons.
    QFont f = QApplication::font();
    f.setBold(true);
    const QFontMetrics m(f);
    // Six line heights make the room for icon and buttons: a 300-pixel title in a 16-pixel-high
    // font asks for 396.
    return m.horizontalAdvance(titulo) + 6 * m.height();
}

FrmStatus& FrmStatus::Global()
{
    if (!g_estado)
        g_estado = new FrmStatus(nullptr);
    return *g_estado;
}

void FrmStatus::Unload()
{
    // Deleting null does nothing, so Unload may be repeated. References obtained from Global are
    // dead afterwards.
    delete g_estado.data();
}

bool FrmStatus::Cargado()
{
    return !g_estado.isNull();
}

void FrmStatus::Cede()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

FrmStatus::FrmStatus(QWidget* dueño) : QWidget(dueño, kMarco)
{
    setObjectName(QStringLiteral("frmStatus"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(DialogoAviso::FuenteDialogo());
    setWindowTitle(QStringLiteral("Estado"));

    lblMsg_ = new QLabel(this);
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->setWordWrap(true);
    lblMsg_->setTextFormat(Qt::PlainText);
    lblMsg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg_->setGeometry(Px(120), Px(120), Px(3855), Px(855));

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("Bar"));
    bar_->setGeometry(Px(120), Px(1080), Px(3855), Px(375));
    bar_->setTextVisible(false);
    bar_->setRange(0, 100);
    bar_->setValue(0);

    bar2_ = new QProgressBar(this);
    bar2_->setObjectName(QStringLiteral("Bar2"));
    // NumBars works this place out again from the first bar when it splits the space.
    bar2_->setGeometry(Px(120), Px(1320), Px(3855), Px(255));
    bar2_->setTextVisible(false);
    bar2_->setRange(0, 100);
    bar2_->setValue(0);
    bar2_->hide();

    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    // The top, 1575 twips, equals the window's height without the button; Dimensiona adds the room
    // when it is shown.
    cmdCancelar_->setGeometry(Px(120 + 3855 - 1215), Px(1080 + 375 + 120), Px(1215), Px(375));
    cmdCancelar_->hide();
    // Nothing lowers the flag again in this window, not even Mostrar; a new one after Unload
    // starts with it down.
    connect(cmdCancelar_, &QPushButton::clicked, this, [this] { cancelado_ = true; });
    Dimensiona();
    ContextoUI::LocalizaFormulario(this);
}

FrmStatus::~FrmStatus()
{
    ContextoUI::OlvidaFormulario(this);
}

void FrmStatus::Dimensiona()
{
    // Wider than designed when the title asks for it, the contents with it.
    const int ancho = std::max(Px(kAnchoDiseño), AnchoParaTitulo(windowTitle()));
    const int interior = ancho - 2 * Px(120);
    for (QWidget* w : {static_cast<QWidget*>(lblMsg_), static_cast<QWidget*>(bar_), static_cast<QWidget*>(bar2_)}) {
        QRect g = w->geometry();
        g.setWidth(interior);
        w->setGeometry(g);
    }
    cmdCancelar_->move(ancho - Px(120) - cmdCancelar_->width(), cmdCancelar_->y());
    // isVisibleTo also answers for a window not yet shown, where isVisible would be false and the
    // button would get no room.
    const int alto = cmdCancelar_->isVisibleTo(this) ? cmdCancelar_->geometry().bottom() + 1 + Px(120)
                                                      : Px(1080 + 375 + 120);
    setFixedSize(ancho, alto);
}

void FrmStatus::PintaAlMostrarse()
{
    // The window manager maps a new window a moment after show(); work that
    // began before then would leave it unpainted (black) until its next update.
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        Cede();
        // Fetched again on each pass, as the events just processed may have changed it. The wait
        // ends on exposure or after about a second.
        const QWindow* w = windowHandle();
        if (!w || w->isExposed() || reloj.elapsed() > 1000)
            break;
        QThread::msleep(5);
    }
    repaint();
    Cede();
}

void FrmStatus::Mostrar(const QString& titulo, const QString& mensaje, std::int32_t maximo, bool conDueño)
{
    QWidget* dueño = conDueño ? ContextoUI::VentanaPrincipal() : nullptr;
    // setParent hides a widget, so a window that was visible has to be shown again.
    if (parentWidget() != dueño) {
        const bool visible = isVisible();
        setParent(dueño, kMarco);
        if (visible)
            show();
    }
    setWindowTitle(titulo);
    lblMsg_->setText(mensaje);
    // A bar needs a maximum of at least 1; a smaller one is taken as 1.
    maximo_ = float(std::max<std::int32_t>(maximo, 1));
    if (valor_ > maximo_)
        valor_ = maximo_;
    // Range first: QProgressBar ignores a value outside its range. A value left from earlier use
    // is kept, cut to the new maximum.
    bar_->setRange(0, int(maximo_));
    bar_->setValue(int(std::lround(valor_)));
    if (!isVisible()) {
        const QWidget* sobre = dueño && dueño->isVisible() ? dueño : nullptr;
        // Centred on the visible owner, else on the screen: in an area 800 wide starting at 100, a
        // 300-wide window goes to 350. A window already visible is not moved.
        QRect zona = sobre ? sobre->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
        if (!zona.isNull())
            move(zona.left() + (zona.width() - width()) / 2, zona.top() + (zona.height() - height()) / 2);
        show();
        PintaAlMostrarse();
        return;
    }
    Cede();
}

void FrmStatus::PonBarra(QProgressBar* b, float& valor, float& maximo, std::int32_t v)
{
    // Clamped to 0..maximo: with a maximum of 100, 150 becomes 100 and -5 becomes 0. The value is
    // stored before yielding, so slots that run meanwhile read the new one.
    float nuevo = float(v);
    if (nuevo > maximo)
        nuevo = maximo;
    if (nuevo < 0)
        nuevo = 0;
    valor = nuevo;
    b->setValue(int(std::lround(valor)));
    Cede();
}

void FrmStatus::Max(std::int32_t v)
{
    if (v <= 0)
        return;
    // Lowered before the range shrinks, since QProgressBar resets itself when its value falls
    // outside. With the value at 40, Max(10) leaves 10 of 10.
    if (valor_ > float(v)) {
        valor_ = float(v);
        bar_->setValue(int(v));
    }
    maximo_ = float(v);
    bar_->setRange(0, v);
    Cede();
}

std::int32_t FrmStatus::Max() const { return std::int32_t(std::lround(maximo_)); }

void FrmStatus::max2(std::int32_t v)
{
    if (v <= 0)
        return;
    if (valor2_ > float(v)) {
        valor2_ = float(v);
        bar2_->setValue(int(v));
    }
    maximo2_ = float(v);
    bar2_->setRange(0, v);
    Cede();
}

std::int32_t FrmStatus::max2() const { return std::int32_t(std::lround(maximo2_)); }

void FrmStatus::Value(std::int32_t v) { PonBarra(bar_, valor_, maximo_, v); }
std::int32_t FrmStatus::Value() const { return std::int32_t(std::lround(valor_)); }
void FrmStatus::Value2(std::int32_t v) { PonBarra(bar2_, valor2_, maximo2_, v); }
std::int32_t FrmStatus::Value2() const { return std::int32_t(std::lround(valor2_)); }

std::int32_t FrmStatus::NumBars() const
{
    // The second bar's visibility is the only record of the count.
    return bar2_->isVisibleTo(this) ? 2 : 1;
}

void FrmStatus::NumBars(std::int32_t n)
{
    // A second NumBars(2) would otherwise halve the bar again and overwrite the saved height.
    if (n == NumBars())
        return;
    if (n == 1) {
        // Halving lost the odd pixel; the height kept before brings it back.
        QRect g = bar_->geometry();
        g.setHeight(altoUnaBarra_ > 0 ? altoUnaBarra_ : g.height() * 2);
        bar_->setGeometry(g);
        bar2_->hide();
    } else if (n == 2) {
        QRect g = bar_->geometry();
        // A 25-pixel bar is split into 12 and 12; doubling would give 24, so the 25 is saved.
        altoUnaBarra_ = g.height();
        g.setHeight(g.height() / 2);
        bar_->setGeometry(g);
        // bottom() is the bar's last row, so adding 2 leaves one blank row between the bars.
        bar2_->setGeometry(g.left(), g.bottom() + 1 + 1, g.width(), g.height());
        bar2_->show();
    }
    Cede();
}

void FrmStatus::PonMensaje(const QString& texto)
{
    lblMsg_->setText(texto);
}

QString FrmStatus::Mensaje() const
{
    return lblMsg_->text();
}

void FrmStatus::PermiteCancelar(bool permite)
{
    // Visibility first, because Dimensiona takes the height from it.
    cmdCancelar_->setVisible(permite);
    Dimensiona();
}

// The constructor sets the title before the button exists, and that already arrives here; the null
// check keeps Dimensiona from using missing widgets.
void FrmStatus::changeEvent(QEvent* e)
{
    // The caption may be set directly, as the package operations do.
    if (e->type() == QEvent::WindowTitleChange && cmdCancelar_)
        Dimensiona();
    QWidget::changeEvent(e);
}

void FrmStatus::closeEvent(QCloseEvent* e)
{
    // Only the operation closes the window.
    e->ignore();
}

void FrmStatus::keyPressEvent(QKeyEvent* e)
{
    // Escape goes through the button's own click handler, and only while the button is offered and
    // enabled.
    if (e->key() == Qt::Key_Escape && cmdCancelar_->isVisibleTo(this) && cmdCancelar_->isEnabled()) {
        cmdCancelar_->click();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
