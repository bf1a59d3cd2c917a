#pragma once
// Paths and files. Paths are native ("/") in the program; a path that comes
// from outside (settings written elsewhere, package entries, stored names) may
// use "\" as well, so every function that splits a path takes either
// separator, and the lookups fall back to a case-insensitive match of a missing
// name in its folder. Functions that build a path write "/".
#include <QString>
#include <cstdint>

// Folder and name joined by one "/"; an empty folder gives "/" and the name.
QString UneRuta(const QString& carpeta, const QString& nombre);

// An existing folder (hidden ones too). Never fails: any error gives false.
bool ExisteCarpeta(const QString& ruta);
// An existing file, hidden or not; folders do not count. "*" and "?" in the
// last element work as wildcards. Never fails.
bool ExisteArchivo(const QString& ruta);

// The text after the last "." of the last element; "" when it has none.
QString Extension(const QString& ruta);
// The last element; the whole text when there is no separator.
QString NombreArchivo(const QString& ruta);
// The last element without its extension.
QString NombreSinExtension(const QString& ruta);
// The text in front of the last separator; "" when there is none.
QString CarpetaPadre(const QString& ruta);

// Creates a new, empty temporary file of the form "~XXXXXXX.tmp" in the folder
// (the system's temporary folder when empty), readable by the user alone, and
// returns its path; "" when it cannot be created. Creating it is what reserves
// the name, so no other process can slip a file or link in under it.
QString ArchivoTemporal(const QString& carpeta = {});
// Creates a new folder private to the user (mode 0700) under the system's
// temporary folder, named after the prefix plus a random part; "" on failure.
// The caller removes it when done.
QString CreaCarpetaTemporal(const QString& prefijo);

// Creates the folder and any missing parent. 0 when it exists or was made,
// else the runtime error number of the failed creation (never raises). A
// path on another system's drive ("C:\...") gives 76, path not found.
std::int16_t CreaCarpetas(const QString& ruta);

// The name with \ / : * ? " < > | each replaced by "_"; a name made only of
// dots ("." or "..") has them replaced too, so it can never name a folder.
QString LimpiaNombreArchivo(const QString& nombre);

// The path relative to the base folder ("../" steps), or the path unchanged
// when it does not share its first element with the base. The base is the
// path itself: ""; its parent: "..".
QString RutaRelativa(const QString& ruta, const QString& base);
// The stored path made absolute against the base folder; "." and ".." steps
// are resolved; an absolute path (or a foreign drive path) is kept. A missing
// name is looked up without regard to case in its folder.
QString RutaAbsoluta(const QString& ruta, const QString& base);

// "\" separators turned into "/".
QString RutaNativa(const QString& ruta);
// Whether a path lies inside a folder, compared by whole elements after
// "\" becomes "/" and "." and ".." are resolved ("/a/bc/x" is not inside
// "/a/b"). Letter case counts as Linux counts it, unless told to ignore it.
// The folder itself is inside only when laCarpetaCuenta says so.
bool RutaDentroDeCarpeta(const QString& ruta, const QString& carpeta,
                         Qt::CaseSensitivity mayusculas = Qt::CaseInsensitive, bool laCarpetaCuenta = false);
// The path as it exists on disk: when the exact name is missing, each missing
// element is matched without regard to case in its folder. What cannot be
// matched is left as given.
QString RutaExistente(const QString& ruta);
// A name from outside (a package entry, a file named by a peer) placed inside
// the base folder: "" when it is empty, absolute, names a drive or holds a ".."
// element, so it can never reach outside the folder.
QString RutaDentroDe(const QString& base, const QString& nombreExterno);

// Whether the folder, once made, lies inside the base folder: its deepest
// element that exists (a link counts, followed to its end) resolves inside
// the base's real path, and the missing ones below it would be made there.
// Checked before making a folder a name from outside asks for.
bool CarpetaQuedaDentro(const QString& carpeta, const QString& base);

// The runtime error number for an errno value of a file operation.
std::int16_t NumeroErrorArchivo(int numeroSistema);

// Whether a file can be made in the folder: tried, since permissions say
// nothing to root or on a read-only mount. Leaves nothing behind.
bool CarpetaEscribible(const QString& carpeta);
