#pragma once
// The shell's pictures: the toolbar's twenty pictures in their normal and
// pressed looks, and the general pictures of the welcome menu and the
// toolbar separators. Drawn here, since the artwork is ours to make.
#include "ui/RecursosImagenes.h"

#include <QImage>

// The toolbar pictures by number: normal look and pressed look.
AlmacenImagenes& BotonesBarra();
AlmacenImagenes& BotonesBarraPulsados();

// Fills the toolbar stores and, in the general store, the pictures 13 to 44
// that are still missing (welcome buttons in four looks, side pictures,
// toolbar separators). Cheap to call again.
void PreparaImagenesShell(AlmacenImagenes& generales = AlmacenImagenes::Recursos());

// The icon of the theme that draws toolbar picture n, "" for none.
QString NombreIconoBarra(int n);
// Toolbar picture n as drawn now: the theme's icon on the bar, or the
// lettered picture when the theme lacks it.
QImage DibujoBarra(int n, bool pulsado);
QImage DibujoBarraSinTema(int n, bool pulsado);

// The welcome menu's background picture.
QImage FondoMenuBienvenida();
