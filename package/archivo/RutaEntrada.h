#pragma once
// Where an entry of an archive from outside may be written: its name, with
// "\" or "/" between folders, placed inside the target folder.
#include <QString>

// The path for the entry inside the folder, its sub-folders created. A name
// that is empty, absolute, names a drive or holds a ".." element, or one
// that a link already in the folder would carry elsewhere, is error 52.
QString DestinoEntrada(const QString& carpeta, const QString& nombre);
// The folder that a folder entry names inside the folder, created; error 52 as above.
QString CarpetaEntrada(const QString& carpeta, const QString& nombre);
