#pragma once
// The user's standard folders, asked for by the numbers the settings and the
// media code have always used for them.
#include <QString>

namespace CarpetaEspecial {
inline constexpr int Escritorio = 0x00;
inline constexpr int Documentos = 0x05;
inline constexpr int Musica = 0x0D;
inline constexpr int Videos = 0x0E;
inline constexpr int CarpetaEscritorio = 0x10;
inline constexpr int DatosAplicacion = 0x1A;        // the user's application data
inline constexpr int DatosAplicacionLocal = 0x1C;
inline constexpr int Cache = 0x20;
inline constexpr int DatosAplicacionComunes = 0x23; // machine-wide application data
inline constexpr int Imagenes = 0x27;
inline constexpr int Perfil = 0x28;                 // the user's home folder
}

// The folder's path, without a final "/"; "" for a number it does not know or
// a folder the system does not have. There is no machine-wide data folder a
// user may write to, so the common application data gives "" and callers
// fall back to the user's.
QString GetSpecialFolderPath(int numero);

// The folder where the user keeps documents, as the desktop's own settings
// name it (XDG_DOCUMENTS_DIR: "Documentos" on a Spanish desktop); the home
// folder when that folder does not exist. Never empty: a path made from it
// never lands at the root of the file system.
QString CarpetaDocumentosUsuario();

// The path a save dialog proposes for the file name: in the folder the user
// last saved to through RecuerdaCarpetaGuardada, or in the documents folder
// before that (or when that folder is gone), never in the process's current
// folder.
QString ArchivoPropuestoAlGuardar(const QString& nombre);
// Remembers the folder of a file the user saved; "" forgets it.
void RecuerdaCarpetaGuardada(const QString& archivo);
