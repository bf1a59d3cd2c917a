#pragma once
// The search of videos by description: the text asked for, and the query
// that finds it literally.
#include <QString>

class cDatabase;

namespace Videos {
// Asks for the text under the caption; false when cancelled or when no
// search dialog is at hand (the user is told so).
bool PideTextoBusqueda(const QString& titulo, QString& texto);
// "select * from Videos where Desc like …;" matching the text as it stands.
QString ConsultaBusqueda(const cDatabase& bd, const QString& texto);
}
