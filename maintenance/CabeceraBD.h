#pragma once
// The page size of a database file whose header misstates it: the engine
// reads every page at the wrong place and refuses the file whole, though its
// pages are sound. The size the pages were written with is found from the
// pages themselves, and a private copy stating it is what a repair reads.
#include <QByteArrayView>
#include <QString>

namespace CabeceraBD {

// The size the pages of a database file's bytes were written with, when its
// header says another or an impossible one; 0 when the header's own fits
// its pages, and when no size does (not a database, or its first page
// damaged too): then nothing can be told and the file is read as it stands.
int TamañoReal(QByteArrayView archivo);

// Whether a field of the header (its first 100 bytes) that the programs
// always write the same way says otherwise: the text encoding (UTF-8), the
// schema format (4), the file format versions (1 or 2), the share of a page
// a row may fill (64, 32, 32). The engine then reads every text and
// description wrong, or refuses the file whole, though its pages are sound.
// codificacion: the encoding the file's texts are in where that is not the
// programs' (2 or 3, UTF-16: another program's file), which is then no
// fault.
bool CamposFalsos(const QByteArray& cabecera, int codificacion = 1);

// Sets the fields CamposFalsos looks at in a header as the programs write
// them; whether any changed.
bool Corrige(unsigned char* cabecera, int codificacion = 1);
// The same in a private copy of a database (no engine has it open) and in
// each copy of its first page its log holds; false when they could not be
// written. cambiada: whether any was changed.
bool CorrigeCopia(const QString& ruta, int codificacion, bool& cambiada);

// A copy of the file's bytes in destino (an existing file, written over)
// whose header states tamaño (0: the size it states) and the fields
// CamposFalsos looks at as the programs write them; motivo says why not, in
// Spanish.
bool CopiaCorregida(QByteArrayView archivo, const QString& destino, int tamaño, int codificacion, QString& motivo);
}
