#pragma once
// The mark of the Velmora programs, drawn at any size: the window icon of
// every program and the picture of the About box.
#include <QImage>

QImage IconoVelmora(int lado = 32);
// Gives the application that mark as its window icon, so that every window
// of the program shows it in its title bar, dialogs included.
void PonIconoAplicacion();
