#pragma once
// Small placement and drawing helpers the windows call while loading and
// resizing: centring, a button beside a text box, the lighter line of an
// etched separator and a raised 3D frame inside a picture box.
#include "platform/SuperficieDibujo.h"

class QWidget;

// A line given by its two end points, in twips.
struct LineaTwips {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

namespace Auto_3D {
// Decides once, at start-up, whether frames are drawn.
void IniciaAuto3D();
// Every desktop this runs on draws 3D edges.
bool HayInterfaz3D();
// Tests: sets or clears the flag directly.
void FijaInterfaz3D(bool activo);
bool Activo();

void CentraVentana(QWidget* ventana);
// A program's first window, before it is first shown: in the middle of the
// screen's free area at the size it will take, as a system dialog opens,
// where the window manager would leave it at a corner. A window placed on
// purpose already, or maximised, stays as it is.
void CentraAlAbrir(QWidget* ventana);
void CentraEtiqueta(QWidget* etiqueta, const QWidget* control);
void ColocaBotonAlLado(const QWidget* control, QWidget* boton);
void DesplazaLinea(const QWidget* linea, QWidget* segunda);
void DesplazaLinea(const LineaTwips& linea, LineaTwips& segunda);
void Dibuja3D(SuperficieDibujo& superficie);
}
