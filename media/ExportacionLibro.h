#pragma once
// The books window's export of a book or a chapter as a book package: the
// wizard's choices, the package built with the status window showing its
// progress, then the warnings about files from outside the books folder and
// the list of errors.
#include "package/EntornoPaquete.h"

#include <QStringList>
#include <cstdint>

// The program's package environment with the main window's title and
// debug option.
EntornoPaquete EntornoPaqueteDelPrograma();

// Runs the export of the item (7 book, 8 chapter); textos is the books
// window's message table (entries 10 to 15 are read).
void ExportaLibroPaquete(std::int32_t indice, int tipo, const QStringList& textos);

// Makes the books window's export entries run the export above.
void InstalaExportacionLibros();
