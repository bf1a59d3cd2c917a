#pragma once
// The private work folder of one package operation: made with mode 0700
// under $XDG_RUNTIME_DIR (else under the temporary folder, in a folder of
// the user's own named after the user's id) and removed whole when done.
// No folder is shared between operations, objects or programs.
//
// A folder may hold a whole copy of the database: the operation holds a lock
// on it while it runs, so that what an operation that died left behind
// (killed, a power cut) is told apart from the folder of one running in
// another program, and removed at the next start.
//
// Each folder carries a mark the program writes into it when it makes it
// (kMarcaCarpetaPrivada, a file naming the folder itself, its name and the
// folder it was made in), and is removed with its mark last; only a marked
// folder is ever removed as abandoned, or an empty one with the mode the
// program makes them with (sticky and closed to others, which nobody's own
// folders have): one whose making or removal was cut short. A teacher's
// folder of the same name pattern is not, whatever it holds, nor a work
// folder renamed or moved since, nor one an older build made before folders
// were marked.
// A copy of a work folder made with its mark and times (the data folder
// copied whole) goes too, but only while the folder it copies is still where
// the mark says it was made, is this user's, and the copy holds nothing that
// one does not.
#include <QString>

// A new folder; raises ErrorEjecucion when none can be made. With a parent
// given, it is made there instead. With bloqueo, the folder is held for the
// operation: *bloqueo gets the descriptor that holds it, to be handed to
// BorraCarpetaPrivada.
QString CreaCarpetaPrivada(const QString& padre = {}, int* bloqueo = nullptr);
// Removes the folder and everything in it (links are removed, never
// followed); errors are ignored. Then lets go of its hold, if any.
void BorraCarpetaPrivada(const QString& carpeta, int bloqueo = -1);
// Removes what the folder holds, leaving the folder and its mark (links
// removed, not followed); errors are ignored.
void VaciaCarpeta(const QString& carpeta);

// Where CreaCarpetaPrivada makes its folders when given no parent; empty
// when there is no such folder of ours.
QString RaizCarpetasPrivadas();
// Removes the work folders in raiz that this program made (marked, ours,
// closed to others) and no running operation holds, and the copies of work
// folders told above. Errors are ignored.
void BorraCarpetasAbandonadas(const QString& raiz);

// The name of the mark inside every work folder: hidden, so that packages
// made from the folder leave it out.
extern const char* const kMarcaCarpetaPrivada;
// Whether the folder carries the mark CreaCarpetaPrivada wrote into it.
bool CarpetaMarcada(const QString& carpeta);
