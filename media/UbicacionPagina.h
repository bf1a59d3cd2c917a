#pragma once
// Where a book page lives. A stored location is a web address, an absolute
// path, a path of another system (with a drive, or a network path) or a path
// relative to the books folder. Stored paths may use "\" (packages made
// elsewhere) or "/".
#include <QString>

enum class ClaseUbicacion {
    Direccion, // holds "://", or begins with "about:"
    Absoluta,  // begins with "/"
    Ajena,     // "X:\…", "X:/…" or "\\server\…": cannot be shown here
    Relativa,  // anything else, against the books folder
};

ClaseUbicacion ClasificaUbicacion(const QString& ubicacion);
inline bool EsDireccion(const QString& u) { return ClasificaUbicacion(u) == ClaseUbicacion::Direccion; }

// The location handed to the page view: a relative path made absolute against
// the books folder; anything else unchanged.
QString ResuelveUbicacion(const QString& guardada, const QString& carpetaLibros);
// The form to store: a path inside the books folder becomes relative to it;
// anything else stays as typed. relativa tells which.
QString UbicacionGuardada(const QString& escrita, const QString& carpetaLibros, bool* relativa = nullptr);
// The folder part of a stored location: the text before its last "\" or "/";
// "" when it has none.
QString CarpetaDeUbicacion(const QString& guardada);

// The books folder of the options in force.
QString CarpetaLibros();
