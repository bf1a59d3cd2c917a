#pragma once
// The package environment of the running program: its folders, its own
// creator and its database settings as they stand when a package operation
// starts. The program names the source at start; without one, the defaults.
#include "package/EntornoPaquete.h"

#include <functional>

EntornoPaquete EntornoDelPrograma();
void FijaEntornoDelPrograma(std::function<EntornoPaquete()> fuente);

// Where a package is proposed when the teacher has named no folder yet: the
// environment's documents folder, else the one the desktop names (the home
// folder when it names none).
QString CarpetaPaquetesPropuesta();

// Removes what package operations that died (killed, a power cut) left:
// their work folders, each perhaps with a whole copy of the database, in the
// session's folder, in the environment's work folder and beside the
// database. The folders of operations running in other programs stay. Run
// by each program that makes them once it has read its settings.
void BorraRestosOperaciones(const EntornoPaquete& e);
