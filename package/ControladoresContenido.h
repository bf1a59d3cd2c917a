#pragma once
// The drivers of the general export, the student package and the book, and
// the import of those three kinds: which steps run, in what order, by kind,
// version and import mode.
#include "package/VersionPaquete.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class cPackage;

// Puts the three export drivers and the import driver into Controladores().
void InstalaControladoresContenido();

void ExportarPaqueteGeneral(cPackage& p);
void ExportarPaqueteAlumnos(cPackage& p);
void ExportarPaqueteLibro(cPackage& p);
void ImportarPaquete(cPackage& p);

// The export steps a package of that kind and version runs, by name, in
// order; conAlumno / conGrupo say whether the student and group rows apply,
// conHistorial whether the student's history was asked for.
QStringList PasosExportacion(std::int16_t tipo, const VersionPaquete& v, bool conAlumno, bool conGrupo,
                             bool conHistorial = true);
// The import steps by name, in order ("ImportarAlumno" first where the
// student comes first); empty for a version the kind does not know.
QStringList PasosImportacion(std::int16_t tipo, const VersionPaquete& v, bool comoAlumnos);

// The steps not written yet are left out of a run (each kind of item is
// added here as it is built).
bool PasoDisponible(const QString& nombre);
