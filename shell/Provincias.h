#pragma once
// The province list "Provincias.ini" beside the program, which the creator
// panels read: one entry per line, "number,initials,name[,…]", keyed by the
// number. A line with fewer than two commas, or a file that cannot be read,
// ends it as a failure, with the entries read before it kept. The file is
// read as UTF-8, or as Windows-1252 when it is not valid UTF-8.
#include <QString>
#include <cstdint>
#include <vector>

struct Provincia {
    QString nombre;
    std::int32_t numero = 0;
};
bool LeeProvincias(const QString& ruta, std::vector<Provincia>& provincias);
// Sorted by name as the lists show them.
void OrdenaProvincias(std::vector<Provincia>& provincias);
