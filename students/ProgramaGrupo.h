#pragma once
// A group's programme of folders and the work queued for its active members:
// each command is one transaction.
#include "students/Carpetas.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

// Moves the folder at position desde of the programme to position hasta
// (the rows keep their Index). False when the programme changed meanwhile.
bool MueveCarpetaPrograma(std::int32_t grupo, int desde, int hasta);
// Adds the folders that the programme lacks, in order; the ones already
// there go to yaEstaban.
QList<std::int32_t> AñadeCarpetasPrograma(std::int32_t grupo, const QList<std::int32_t>& carpetas,
                                           QList<std::int32_t>& yaEstaban);
bool QuitaCarpetaPrograma(std::int32_t grupo, std::int32_t carpeta);

// The folders, or the tests, queued for every active member; counted per
// member and item.
ResultadoAsignacion AsignaCarpetasGrupo(std::int32_t grupo, const QList<std::int32_t>& carpetas);
ResultadoAsignacion AsignaTestsGrupo(std::int32_t grupo, const QList<std::int32_t>& tests);
// The category of this month's exam copies: "yy-mm/Exámenes/".
QString RutaExamenes();
// One shuffled copy of the model per active member, queued as an exam of
// the group; avance(hechos, total) false cancels and rolls every copy back.
// The number of copies, -1 when cancelled.
int AsignaExamenGrupo(std::int32_t grupo, std::int32_t test, const std::function<bool(int, int)>& avance = {});
