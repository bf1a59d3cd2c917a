#pragma once
// The update modules kept for the suite's applications: ".vpk" containers in
// the "Update" folder of the user's data, listed in its "Updates.ini" (section
// UPDATES, one line per application: id=version,file). A module describes
// itself in the "update.ini" it carries (section GENERAL: AppID, AppName,
// AppVersion).
#include <QString>
#include <vector>

struct ModuloActualizacion {
    QString id, nombre, version, archivo;
};

QString CarpetaActualizaciones();
QString RutaListaActualizaciones(const QString& carpeta);

// A line of the list as a module; false for a line without a comma after
// its "=" (such as the one a removal leaves).
bool ModuloDeLinea(const QString& linea, ModuloActualizacion& m);
// The modules the list names, in its order; none when it cannot be read.
std::vector<ModuloActualizacion> LeeListaActualizaciones(const QString& carpeta);

enum class FalloModulo {
    Ninguno,
    NoEsModulo, // no container, damaged, no "update.ini" or keys unfit for the list
    ArchivoAjeno, // another application's line names a file of that name
    NoSeCopia, // the copy into the folder or the list could not be written
};
struct ResultadoModulo {
    FalloModulo fallo = FalloModulo::Ninguno;
    ModuloActualizacion modulo; // nombre: the module's own AppName
};
// Checks the container, copies it into the folder under its own name and
// sets its application's line; the module it replaces is deleted when it
// was another file. A failure leaves the folder and the list as they were.
ResultadoModulo AgregaModulo(const QString& origen, const QString& carpeta);
// Empties the application's line and deletes its file.
bool EliminaModulo(const ModuloActualizacion& m, const QString& carpeta);
