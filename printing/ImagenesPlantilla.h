#pragma once
// The pictures that templates name by path, and the error picture drawn in
// place of one that cannot be loaded.
#include <QImage>
#include <QString>

// The error picture's number in the program's picture store.
inline constexpr int IndiceImagenError = 900;

// The error picture (picError): taken from the picture store, where it is
// put on first use.
QImage ImagenError();

// Loads the picture at a path named inside a template. Only regular files
// are opened, and decoding stays under the image reader's allocation limit,
// so that a device, a pipe or a huge picture cannot hang the program. A null
// image when the picture cannot be loaded.
QImage CargaImagenPlantilla(const QString& ruta);

// What the designer and the picker hand to LoadPicture: the picture, or the
// error picture when it cannot be loaded.
QImage ImagenOError(const QString& ruta);
