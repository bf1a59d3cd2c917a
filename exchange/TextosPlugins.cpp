/*
 * Keeps the plug-in module's message texts in one table shared by its functions and looks them up
 * by number. The table starts out with the Spanish texts, and LocalizeConstantsPlugins redefines
 * them and then applies a locale over them, so the same number can give another text after that
 * call.
 */
#include "exchange/Plugins.h"

#include "runtime/Localizacion.h"

namespace {
// Position is the number: the 17th text, on an invalid file name, answers NombreNoValido = 17.
// Inserting one in the middle would shift the later ones away from their TextoPlug values, so a
// new text goes at the end of both lists.
QStringList Originales()
{
    return {
        QStringLiteral("No se pudo cargar %1: %2"),
        QStringLiteral("Error: hay demasiados plugins instalados"),
        QStringLiteral("Error: el paquete está dañado"),
        QStringLiteral("Error: el plugin no es compatible con %1"),
        QStringLiteral("El plugin ya estaba instalado. Para actualizarlo debe desinstalarlo primero."),
        QStringLiteral("Error %1 (%2) al eliminar %3"),
        QStringLiteral("Error %1 (%2) al registrar %3"),
        QStringLiteral("Error %1 (%2) al copiar %3"),
        QStringLiteral("Error %1 (%2) al copiar el archivo .inf"),
        QStringLiteral("Error %1 al cargar el plugin"),
        QStringLiteral("Error: no se encontró el plugin"),
        QStringLiteral("Error: no se encuentra la información de desinstalación"),
        QStringLiteral("Puede que no se eliminen todos los elementos del plugin"),
        QStringLiteral("Error %1 (%2) al desregistrar %3"),
        QStringLiteral("Error %1 (%2) al desinstalar %3"),
        QStringLiteral("Error %1 (%2) al desinstalar %3.inf"),
        QStringLiteral("Error: el paquete nombra un archivo no válido: '%1'"),
        QStringLiteral("Error: no tiene permiso para instalar plugins"),
        QStringLiteral("¿Desea instalar el plugin %1, versión %2?\r\n\r\nUn plugin es un programa que se "
                       "ejecutará con sus permisos: instálelo sólo si confía en su procedencia."),
        QStringLiteral("Instalar plugin"),
        QStringLiteral("Se canceló la instalación del plugin"),
        QStringLiteral("Error: no se pudo guardar la lista de plugins en Velmora.ini"),
        QStringLiteral("Se descartó un borrado pendiente con un nombre no válido: '%1'"),
        QStringLiteral("El plugin %1 detuvo el programa la última vez que se cargó, por lo que ha quedado "
                       "desactivado. Puede volver a activarlo en la página Plug-ins de las opciones."),
        QStringLiteral("Se conservan los archivos del plugin: otra entrada de la lista también usa %1"),
    };
}

TablaConsts& Tabla()
{
    // Filled on first use, so a text can be asked for before any locale has been applied.
    static TablaConsts t = [] {
        TablaConsts n;
        n.Define(Originales());
        return n;
    }();
    return t;
}
} // namespace

QString TextoPlugins(int n)
{
    return Tabla()(n);
}

void LocalizeConstantsPlugins(const cLocalize* loc)
{
    // The Spanish goes in first whatever loc is; with a null loc nothing is laid over it.
    Tabla().Define(Originales());
    if (loc)
        Tabla().Localiza(*loc, QStringLiteral("Plugins"));
}
