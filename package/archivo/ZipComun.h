#pragma once
// What the ZIP writer and reader share: libzip's failures as runtime errors,
// and the separator fix of the names they report.
#include <QString>

struct zip;
struct zip_error;

namespace zipcomun {

// The libzip error as a runtime error: its text, the archive's path as origin.
[[noreturn]] void Lanza(int codigoZip, const QString& ruta);
[[noreturn]] void Lanza(zip_error* e, const QString& ruta);
[[noreturn]] void LanzaArchivo(struct zip* z, const QString& ruta);
[[noreturn]] void Cancelado();

QByteArray Ruta(const QString& ruta); // a path as libzip takes it

// The first "/" stays; every later one becomes "\".
int FixPathSeparators(QString& texto);

} // namespace zipcomun
