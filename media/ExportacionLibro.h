#pragma once
// The books window's export of a book or a chapter as a book package: the
// wizard's choices, the package built with the status window showing its
// progress, then the warnings about files from outside the books folder and
// the list of errors.
#include "package/EntornoPaquete.h"

#include <QStringList>
#include <cstdint>

// What the package needs of this program: the books folder, the template
// folder, the debug option, the installation's own creator.
EntornoPaquete EntornoPaqueteDelPrograma();

// Runs the export of the item (7 book, 8 chapter); textos is the books
// window's message table (entries 10 to 15 are read).
void ExportaLibroPaquete(std::int32_t indice, int tipo, const QStringList& textos);

// Makes the books window's export entries run the export above, and the
// package drivers of the content kinds available.
void InstalaExportacionLibros();
