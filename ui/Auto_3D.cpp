/*
 * Places windows and controls by simple geometry and draws a two-step raised edge on a drawing
 * surface. The placement functions stand alone and do nothing when given a null widget. Drawing
 * depends on one flag shared by the whole process, which IniciaAuto3D or FijaInterfaz3D must set
 * before Dibuja3D draws anything.
 */
#include "ui/Auto_3D.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
bool activo = false;
}

namespace Auto_3D {

void IniciaAuto3D() { activo = HayInterfaz3D(); }
bool HayInterfaz3D() { return true; }
void FijaInterfaz3D(bool a) { activo = a; }
bool Activo() { return activo; }

void CentraVentana(QWidget* v)
{
    if (!v)
        return;
    QScreen* pantalla = v->screen() ? v->screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect p = pantalla->geometry();
    // Measured with the window frame and against the whole screen, where CentraAlAbrir uses only
    // the free area.
    const QSize t = v->frameGeometry().size();
    v->move(p.left() + (p.width() - t.width()) / 2, p.top() + (p.height() - t.height()) / 2);
}

// Moving a widget sets WA_Moved, so a second call leaves the window where the first one put it.
void CentraAlAbrir(QWidget* v)
{
    // A window that fills the screen has no place to take, and a move would
    // bring it down to its normal size.
    if (!v || v->testAttribute(Qt::WA_Moved)
        || (v->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    QScreen* pantalla = v->screen() ? v->screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    // Not yet shown: a window never resized takes its hint when it is.
    const QSize t = v->testAttribute(Qt::WA_Resized) ? v->size() : v->sizeHint().expandedTo(v->minimumSize());
    const QRect z = pantalla->availableGeometry();
    // A window larger than the free area starts at its top left corner instead of beyond the edge.
    v->move(z.left() + std::max(0, (z.width() - t.width()) / 2), z.top() + std::max(0, (z.height() - t.height()) / 2));
}

void CentraEtiqueta(QWidget* etiqueta, const QWidget* control)
{
    if (!etiqueta || !control)
        return;
    // Halves of a pixel go up, as the division of twips did.
    const int dif = control->height() - etiqueta->height();
    // floor also rounds negative halves down: a label 5 pixels taller gives -2.5 and rises 3,
    // where integer division would give 2.
    etiqueta->move(etiqueta->x(), control->y() + static_cast<int>(std::floor(dif / 2.0)));
}

void ColocaBotonAlLado(const QWidget* control, QWidget* boton)
{
    if (!control || !boton)
        return;
    // A square as high as the control, 2 pixels to its right.
    boton->setGeometry(control->x() + control->width() + 2, control->y(), control->height(), control->height());
}

void DesplazaLinea(const QWidget* linea, QWidget* segunda)
{
    if (!linea || !segunda)
        return;
    segunda->setGeometry(linea->geometry().translated(1, 1));
}

void DesplazaLinea(const LineaTwips& l, LineaTwips& s)
{
    const double px = TwipsPorPixelX(), py = TwipsPorPixelY();
    s.X1 = l.X1 + px;
    s.X2 = l.X2 + px;
    s.Y1 = l.Y1 + py;
    s.Y2 = l.Y2 + py;
}

void Dibuja3D(SuperficieDibujo& s)
{
    const double W = std::trunc(s.ScaleWidth()), H = std::trunc(s.ScaleHeight());
    const double p = std::trunc(TwipsPorPixelX()), q = std::trunc(TwipsPorPixelY());
    if (!activo)
        return;
    // Light edges first, dark ones last, so the dark lines win where they cross at the corners.
    s.Line(0, 0, W, 0, ColorSistema::Luz3D);
    s.Line(0, 0, 0, H, ColorSistema::Luz3D);
    s.Line(p, q, W, q, ColorSistema::LuzSuave3D);
    s.Line(p, q, p, H, ColorSistema::LuzSuave3D);
    s.Line(W - 2 * p, H - 2 * q, W - 2 * p, 0, ColorSistema::SombraBoton);
    s.Line(W - 2 * p, H - 2 * q, 0, H - 2 * q, ColorSistema::SombraBoton);
    s.Line(W - p, H - q, W - p, -q, ColorSistema::SombraOscura3D);
    s.Line(W - p, H - q, -p, H - q, ColorSistema::SombraOscura3D);
}
}
