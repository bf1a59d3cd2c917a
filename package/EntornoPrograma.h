#pragma once
// The package environment of the running program: its folders, its own
// creator and its database settings as they stand when a package operation
// starts. The program names the source at start; without one, the defaults.
#include "package/EntornoPaquete.h"

#include <QStringList>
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
// database, and the earlier database a restore kept, where it is proven of
// no more use (AntesDeRestaurar.h). The folders of operations running in
// other programs stay. The notices say where an earlier database, or the
// earlier data a server restore left, stay.
QStringList BorraRestosOperaciones(const EntornoPaquete& e);
// The same, run by each program once it has read its settings: the notices
// are told in a message with the program's title. With ofreceSalidas (the
// maintenance program), a restore that did not finish is told with the
// question of its ways out (SalidaRestauracion.h).
void BorraRestosAlArrancar(const EntornoPaquete& e, const QString& titulo, bool ofreceSalidas = false);
