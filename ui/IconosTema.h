#pragma once
// Pictures taken from the desktop's icon theme installed with the programs,
// found by file in the theme's folders. A null image when the theme or the
// icon is not there, so the caller draws its own picture instead.
#include <QImage>
#include <QString>
#include <QStringList>

// Folders searched, in order; each holds the size folders ("32x32/actions/…").
QStringList CarpetasIconos();
// Replaces the folders searched (tests); an empty list restores the default.
void FijaCarpetasIconos(const QStringList& carpetas);

// The icon of that name at lado × lado pixels: the exact size when the theme
// has it, else the nearest larger one scaled down, else the nearest smaller.
QImage IconoTema(const QString& nombre, int lado);
// The file IconoTema would read, "" when none.
QString ArchivoIconoTema(const QString& nombre, int lado);
