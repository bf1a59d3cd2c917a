#pragma once
// The search of videos by description: the text asked for, and the query
// that finds it literally.
#include <QString>

class cDatabase;

namespace Videos {
// Asks for the text with the media search dialog under the caption; false
// when cancelled.
bool PideTextoBusqueda(const QString& titulo, QString& texto);
// "select * from Videos where Desc like …;" matching the text as it stands.
QString ConsultaBusqueda(const cDatabase& bd, const QString& texto);
}
