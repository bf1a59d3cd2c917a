#pragma once
// The template of version 1.0 written into any database through table
// definitions in the back end's own dialect (an ODBC server, or an embedded
// file): the tables of the template and its starting rows. A new database is
// then brought to the current version by the upgrade steps.
#include <QString>

class cDatabase;

void CreaPlantillaBD(cDatabase& bd, const QString& contraseñaAdministrador);
