#include "exchange/Exportacion.h"

#include "exchange/ListaExportar.h"
#include "package/cPackage.h"
#include "runtime/CarpetasSistema.h"

#include <QFileInfo>
#include <QStringList>
#include <cmath>

float VersionExportacion(float elegida)
{
    return elegida == 0 ? 2.4f : elegida;
}

std::int32_t OpcionesExportacion(std::int16_t tipo, std::int16_t contenido, std::int32_t dependencias,
                                 std::int32_t exclusiones)
{
    std::int32_t o = contenido + dependencias * 65536;
    if (tipo == 0)
        o += exclusiones * 16777216;
    return o;
}

ResultadoExportacion ExportaLista(cPackage& pk, const RespuestasAsistente& r, const ListaExportar& lista,
                                  QString* archivo)
{
    if (archivo)
        archivo->clear();
    const double version = VersionExportacion(r.version);
    std::int16_t clase;
    if (r.tipo == 1)
        clase = TipoPaq::Alumno;
    else if (r.tipo == 0)
        clase = TipoPaq::General;
    else
        return ResultadoExportacion::TipoDesconocido;
    pk.Nuevo(clase, version, r.titulo, QString());
    // No folder is the user's documents folder, never the root of the disk.
    pk.RutaArchivoComprimido(r.carpeta.isEmpty() ? CarpetaDocumentosUsuario() : r.carpeta);
    if (!pk.PreguntaSobreescribirArchivo(QString()))
        return ResultadoExportacion::Rechazado;
    if (r.tipo == 1)
        pk.Alumno(r.alumno);
    pk.Grupo(r.grupo);
    pk.Opciones(OpcionesExportacion(r.tipo, r.contenido, r.dependencias, r.exclusiones));
    pk.AñadirArray(lista.ElemCount(), lista.Claves(), lista.Tipos());
    pk.AñadirLibros(r.libros);
    if (r.tipo == 0)
        pk.AñadirLista(r.tiposTest, 11);
    pk.Dependencias();
    pk.Exportar();
    const QString destino = pk.ArchivoPaquete();
    // A package the export reported errors for is probably not sound: the
    // teacher is told to solve them and export again, so none is written
    // and a file of that name stays as it was.
    const bool sinErrores = pk.Errores.ListCount() == 0;
    if (sinErrores)
        pk.Comprimir(QString(), 0);
    // A compression that failed said so in a line of its own.
    const bool escrito = sinErrores && !pk.ExportacionFallida() && pk.Errores.ListCount() == 0
                         && QFileInfo(destino).isFile();
    pk.Cerrar();
    if (archivo && escrito)
        *archivo = destino;
    return ResultadoExportacion::Escrito;
}

QString AvisoVersionAntigua(float version)
{
    if (version == 0)
        return {};
    const int d = int(std::lround(version * 10));
    QStringList l;
    if (d < 24)
        l << QStringLiteral("Las preguntas con varias respuestas correctas solo conservarán una.");
    if (d < 23)
        l << QStringLiteral("Los vídeos no se incluirán.");
    if (d < 21)
        l << QStringLiteral("Los tipos de test no se incluirán.");
    if (d < 13)
        l << QStringLiteral("Las carpetas y los programas no se incluirán.");
    if (d < 12)
        l << QStringLiteral("Los libros, capítulos y páginas no se incluirán.");
    if (d < 11)
        l << QStringLiteral("Los correctores no se incluirán.");
    if (l.isEmpty())
        return {};
    return QStringLiteral("El paquete se generará con el formato de la versión %1, por lo que:")
               .arg(QString::number(d / 10.0, 'f', 1)) +
           QStringLiteral("\r\n\r\n- ") + l.join(QStringLiteral("\r\n- "));
}
