/*
 * Builds the runtime error exceptions and holds the standard text of each known number. LanzaError
 * constructs the exception, whose constructor asks DescripcionError for a text when it was given
 * none. The finished message is composed once, there, and what() later hands out a pointer to it.
 */
#include "runtime/ErrorEjecucion.h"

ErrorEjecucion::ErrorEjecucion(int numero, QString descripcion, QString origen)
    : numero_(numero), descripcion_(std::move(descripcion)), origen_(std::move(origen))
{
    // This has to come before the message is composed, or what() would show an empty description.
    if (descripcion_.isEmpty())
        descripcion_ = DescripcionError(numero_);
    // Kept as a member because what() returns a bare pointer, which must stay valid as long as the
    // exception does.
    texto_ = Texto().toStdString();
}

QString ErrorEjecucion::Texto() const
{
    return QStringLiteral("%1 (código %2)").arg(descripcion_).arg(numero_);
}

QString DescripcionError(int numero)
{
    switch (numero) {
    case 5: return QStringLiteral("Llamada a procedimiento o argumento no válido");
    case 6: return QStringLiteral("Desbordamiento");
    case 7: return QStringLiteral("Memoria insuficiente");
    case 9: return QStringLiteral("El subíndice está fuera del intervalo");
    case 11: return QStringLiteral("División por cero");
    case 13: return QStringLiteral("No coinciden los tipos");
    case 51: return QStringLiteral("Error interno");
    case 52: return QStringLiteral("Nombre o número de archivo incorrecto");
    case 53: return QStringLiteral("No se ha encontrado el archivo");
    case 55: return QStringLiteral("El archivo ya está abierto");
    case 57: return QStringLiteral("Error de E/S en el dispositivo");
    case 58: return QStringLiteral("El archivo ya existe");
    case 61: return QStringLiteral("Disco lleno");
    case 62: return QStringLiteral("La entrada sobrepasa el final del archivo");
    case 70: return QStringLiteral("Permiso denegado");
    case 75: return QStringLiteral("Error de acceso a la ruta o el archivo");
    case 76: return QStringLiteral("No se ha encontrado la ruta de acceso");
    case 91: return QStringLiteral("La variable de objeto o la variable de bloque With no está establecida");
    case 94: return QStringLiteral("Uso no válido de Null");
    case 321: return QStringLiteral("Formato de archivo no válido");
    case 380: return QStringLiteral("Valor de propiedad no válido");
    case 3021: return QStringLiteral("BOF o EOF es True, o el registro actual se ha eliminado");
    // Numbers not listed, such as 1000, share this general text, so the result is never empty.
    default: return QStringLiteral("Error definido por la aplicación o el objeto");
    }
}

void LanzaError(int numero, const QString& descripcion, const QString& origen)
{
    // Empty arguments pass straight through; the constructor fills in the description.
    throw ErrorEjecucion(numero, descripcion, origen);
}
