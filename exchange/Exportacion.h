#pragma once
// What the export wizard hands back, and the package the export window
// builds from it and its list.
#include "runtime/cLista.h"

#include <QString>
#include <cstdint>

class cPackage;
class ListaExportar;

struct RespuestasAsistente {
    bool cancelado = true;
    std::int16_t tipo = 0; // 0 teacher export, 1 student package
    std::int16_t contenido = 0; // bits: 1 student data, 2 history, 4 programme
    QString titulo;
    QString carpeta;
    std::int32_t alumno = 0;
    cItemList libros;
    std::int32_t grupo = 0;
    float version = 0; // 0: the default
    std::int32_t dependencias = 0;
    std::int32_t exclusiones = 0;
    cItemList tiposTest;
};

// The version a package is written with: the default is 2.4.
float VersionExportacion(float elegida);
// The options word: contents, the dependency switches 16 bits up and, for a
// teacher export only, the exclusions 24 bits up.
std::int32_t OpcionesExportacion(std::int16_t tipo, std::int16_t contenido, std::int32_t dependencias,
                                 std::int32_t exclusiones);

enum class ResultadoExportacion { Escrito, Rechazado, TipoDesconocido };

// Builds the package: Nuevo, the file, the elements, the books and test
// types, the dependencies, the export, the compression and Cerrar. Errors
// stay in paquete.Errores; an export with errors writes no package (a file
// of that name stays as it was). Rechazado when the file existed and the
// user kept it: nothing was written. archivo, when given, gets the package
// file once it is written whole, and stays empty when it could not be.
ResultadoExportacion ExportaLista(cPackage& paquete, const RespuestasAsistente& r, const ListaExportar& lista,
                                  QString* archivo = nullptr);

// What an older format leaves behind, one line per loss; empty for 2.4 and
// the default.
QString AvisoVersionAntigua(float version);
