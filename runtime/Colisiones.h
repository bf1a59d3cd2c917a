#pragma once
// Choosing the name under which a file is copied into a media folder: a free
// name, or a file already there (under the same name or a numbered variant
// "name~n.ext") that holds the same bytes.
#include <QString>

// Settles the target: when it is free, copiar is set; when it (or a numbered
// variant) already holds the same bytes as the source, copiar is cleared and
// that file is the target. Errors reading either file are raised, and error 6
// when the numbered variants run out.
void ResuelveColisionArchivo(const QString& origen, QString& destino, bool& copiar);
// The same for a name that comes from outside (a package entry): the name is
// placed inside the folder first. False, with the target empty, when the name
// would lead outside the folder.
bool ResuelveColisionEnCarpeta(const QString& origen, const QString& carpeta,
                               const QString& nombreExterno, QString& destino, bool& copiar);

// Same length and same bytes. Raises when a file cannot be opened or read.
bool ArchivosIguales(const QString& ruta1, const QString& ruta2);
// Where (from 1) the last occurrence of the sought text begins; 0 when none.
int BuscaUltimaAparicion(const QString& texto, const QString& buscado);
// Same extension and same name once a trailing "~" part is cut, letter case
// aside.
bool MismoNombreBase(const QString& ruta1, const QString& ruta2);
// "name.ext" gives "name~1.ext"; "name~n.ext" gives "name~(n+1).ext".
QString SiguienteNombreColision(const QString& ruta);
