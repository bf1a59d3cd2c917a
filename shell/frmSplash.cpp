#include "shell/frmSplash.h"

#include "platform/Fuentes.h"
#include "runtime/cLocalize.h"
#include "shell/Globales.h"
#include "shell/Register.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
QPointer<FrmSplash>& Actual()
{
    static QPointer<FrmSplash> s;
    return s;
}

double TwipsPorPixel()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int Px(double twips)
{
    return qRound(twips / TwipsPorPixel());
}

// The artwork's background: a vertical gradient crossed by faint diagonal
// lines where x + y is a multiple of 24. It is painted while the program
// starts, so its cost is the start's: a line's cover of a pixel depends only
// on x + y modulo 24, so the picture repeats every 24 pixels across, and one
// strip of 24 by the height, laid side by side, draws it at a fraction of the
// work of a gradient and antialiased lines one by one.
QImage Fondo(int h)
{
    constexpr int kPaso = 24;
    const int w = kPaso;
    QImage fondo(w, h, QImage::Format_RGB32);
    if (fondo.isNull())
        return fondo;
    QImage muestra(kPaso, kPaso, QImage::Format_ARGB32_Premultiplied);
    muestra.fill(Qt::transparent);
    {
        QPainter t(&muestra);
        t.setRenderHint(QPainter::Antialiasing);
        t.setPen(QColor(255, 255, 255, 40));
        for (int k = 0; k <= 2; ++k)
            t.drawLine(QLineF(-1, k * kPaso + 1, k * kPaso + 1, -1));
    }
    int cubre[kPaso];
    const int filaMuestra = kPaso / 2;
    for (int p = 0; p < kPaso; ++p)
        cubre[p] = qAlpha(muestra.pixel((p - filaMuestra + kPaso) % kPaso, filaMuestra));
    const QColor arriba(70, 60, 170), abajo(20, 16, 70);
    QRgb tabla[kPaso];
    for (int y = 0; y < h; ++y) {
        const double t = (y + 0.5) / h;
        const auto mezcla = [t](int a, int b) { return a + (b - a) * t; };
        const double r = mezcla(arriba.red(), abajo.red()), v = mezcla(arriba.green(), abajo.green()),
                     a = mezcla(arriba.blue(), abajo.blue());
        // White of cover c over the row's colour.
        for (int p = 0; p < kPaso; ++p) {
            const double c = cubre[p] / 255.0;
            tabla[p] = qRgb(qRound(r + (255 - r) * c), qRound(v + (255 - v) * c), qRound(a + (255 - a) * c));
        }
        auto* fila = reinterpret_cast<QRgb*>(fondo.scanLine(y));
        for (int x = 0, p = y % kPaso; x < w; ++x, p = p + 1 == kPaso ? 0 : p + 1)
            fila[x] = tabla[p];
    }
    return fondo;
}
} // namespace

FrmSplash::FrmSplash(QWidget* padre)
    : QWidget(padre, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The artwork covers every pixel: no background is filled under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(Px(9435), Px(5535));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(Px(360), Px(3585), Px(8715), Px(360));
    lblVersion->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    lblVersion->setFont(f);
    // White on the artwork; a label draws no background of its own. A
    // palette, not a style sheet, which would make a style for the label.
    QPalette blanco = lblVersion->palette();
    blanco.setColor(QPalette::WindowText, Qt::white);
    lblVersion->setPalette(blanco);
    lblVersion->installEventFilter(this);

    // Its text too waits for the font list.
    if (!ListaDeFuentesLeida())
        lblVersion->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &QWidget::close);

    LocalizeConstants(QString());
    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);
    lblVersion->setText(cLocalize::FormatString(Consts(1), VersionPrograma()));

    // Rounded corners, 4 by 4 pixels.
    QPainterPath borde;
    borde.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), 2, 2);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        setMask(QRegion(borde.toFillPolygon().toPolygon()));

    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

FrmSplash::~FrmSplash()
{
    if (cLocalize* loc = Localizador())
        loc->RemoveForm(this);
}

void FrmSplash::LocalizeConstants(const QString&)
{
    Consts.Define({QStringLiteral("Versión %1")});
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
}

void FrmSplash::IniciaCierre()
{
    try {
        raise();
        activateWindow();
        setFocus();
        Timer1->start();
    } catch (...) {
    }
}

void FrmSplash::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    // Laid strip by strip: plain copies, where a tiled brush would spread
    // the fill over a pool of threads started for it.
    const QImage fondo = Fondo(height());
    for (int x = 0; x < width() && !fondo.isNull(); x += fondo.width())
        g.drawImage(x, 0, fondo);
    // The text waits for the font list the program reads on a thread since
    // it began (PreparaFamilias): meanwhile the start goes on, and the text
    // is drawn once the list is in, before the login at the latest
    // (CompletaSplash).
    if (!ListaDeFuentesLeida()) {
        textoPendiente_ = true;
        return;
    }
    textoPendiente_ = false;
    RegistraFuentesDeTexto();
    QFont titulo(QStringLiteral("Arial"));
    titulo.setPixelSize(height() / 7);
    titulo.setBold(true);
    g.setFont(titulo);
    g.setPen(Qt::white);
    g.drawText(QRect(0, height() / 5, width(), height() / 3), Qt::AlignCenter, TituloAplicacion());
    QFont sub(QStringLiteral("Arial"));
    sub.setPixelSize(height() / 22);
    g.setFont(sub);
    g.setPen(QColor(220, 220, 255));
    g.drawText(QRect(0, height() / 2 - height() / 12, width(), height() / 8), Qt::AlignCenter,
               QStringLiteral("Creación y edición de tests educativos"));
}

void FrmSplash::mousePressEvent(QMouseEvent*)
{
    close();
}

void FrmSplash::keyPressEvent(QKeyEvent*)
{
    close();
}

void FrmSplash::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible())
        return;
    try {
        // While the program starts it stays in front, but a dialog of the
        // start (the login) keeps the keyboard; once its timer runs, leaving
        // it closes it.
        if (Timer1->isActive())
            close();
        else if (!QApplication::activeModalWidget()) {
            raise();
            activateWindow();
        }
    } catch (...) {
    }
}

bool FrmSplash::eventFilter(QObject* o, QEvent* e)
{
    if (o == lblVersion && e->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void FrmSplash::CompletaTexto()
{
    RegistraFuentesDeTexto();
    if (lblVersion->isHidden())
        lblVersion->show();
    if (textoPendiente_ && isVisible())
        repaint();
}

bool FrmSplash::TextoPendiente() const
{
    return textoPendiente_ || lblVersion->isHidden();
}

void CompletaSplash()
{
    RegistraFuentesDeTexto();
    if (FrmSplash* s = Actual())
        s->CompletaTexto();
    QCoreApplication::processEvents();
}

FrmSplash* Splash()
{
    return Actual().data();
}

FrmSplash* CargaSplash()
{
    if (!Actual())
        Actual() = new FrmSplash;
    Actual()->show();
    QCoreApplication::processEvents();
    return Actual();
}

void EstadoSplash(int n)
{
    if (FrmSplash* s = Actual()) {
        switch (n) {
        case 1:
            s->close();
            // Unloaded now, not at the next turn of the loop.
            delete s;
            break;
        case 2:
            s->show();
            break;
        case 3:
            s->hide();
            break;
        default:
            break;
        }
    }
    QCoreApplication::processEvents();
}

bool SplashVisible()
{
    return Actual() && Actual()->isVisible();
}
