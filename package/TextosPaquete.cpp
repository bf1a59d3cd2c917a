/*
 * Supplies the texts that package operations show the user and composes messages from them. One
 * table, shared by the whole program and filled with the Spanish originals on first use, holds the
 * numbered texts; localisation rewrites that table in place, so later lookups see the new
 * language. Step names are built by joining a sentence and an object phrase from the table, while
 * the import failure messages are mostly written in place and use the table for the general case.
 * Several results still hold a %1 that the caller has to fill.
 */
#include "package/TextosPaquete.h"

#include "runtime/Localizacion.h"
#include "runtime/cLista.h"

#include <iterator>
#include <utility>

namespace {
// The texts carry no number of their own: their order alone ties each one to its constant in
// TextoPaq. Adding or removing one in the middle shifts all that follow, so the constants must
// change with it.
QStringList Originales()
{
    // Placeholders go by number and not by position, so a text may use them in another order, as
    // "%2 de las %1" does. Entries with "|" are lists packed into one text; whoever splits them
    // counts on the order and number of their parts.
    return {
        QStringLiteral("Ya hay otra operación en curso con este paquete."),
        QStringLiteral("El texto '%1' no puede guardarse en Package.inf: tiene caracteres que el archivo no admite."),
        QStringLiteral("No se pudo crear la base de datos del paquete: %1 (código %2). No se realizó la exportación."),
        QStringLiteral("Este paquete está dañado."),
        QStringLiteral(", versión "),
        QStringLiteral("Creador: "),
        QStringLiteral("Descripción: "),
        QStringLiteral("Este paquete contiene:"),
        QStringLiteral("%1 puede importar este paquete."),
        QStringLiteral("Se necesita una versión más reciente de %1 para importar este paquete."),
        QStringLiteral("%1 no puede importar este paquete."),
        QStringLiteral("%1 sólo puede importar el historial de alumno de este paquete."),
        QStringLiteral("%1 no puede importar paquetes de libros."),
        QStringLiteral("Se necesita una versión más reciente de %1 para instalar este paquete."),
        QStringLiteral("Se necesita una versión más reciente de %1 para instalar este plugin."),
        QStringLiteral("%1 no soporta plugins."),
        QStringLiteral("Se necesita una versión más reciente de %1 para restaurar esta copia de seguridad."),
        QStringLiteral("Este paquete no puede ser importado por esta versión de %1."),
        QStringLiteral("Tipo de paquete no soportado. No se realizó la exportación."),
        QStringLiteral("Error %1 al crear Package.inf"),
        QStringLiteral("Error %1 al reabrir Package.inf"),
        QStringLiteral("El paquete es de una versión que no se puede importar (%1). No se realizó la importación."),
        QStringLiteral("El nombre de la base de datos del paquete no es válido: '%1'."),
        QStringLiteral("Importar"),
        QStringLiteral("Leyendo el paquete..."),
        QStringLiteral("Comprimiendo el paquete..."),
        QStringLiteral("Formato de compresión no soportado (formato número %1)"),
        QStringLiteral("El nombre '%1' no puede guardarse en el paquete: tiene caracteres que el paquete no admite."),
        QStringLiteral("El archivo %1 ya existe en la carpeta destino. ¿Desea sobrescribirlo?"),
        QStringLiteral("pregunta"),
        QStringLiteral("imagen"),
        QStringLiteral("imágenes"),
        QStringLiteral("vídeo"),
        QStringLiteral("texto"),
        QStringLiteral("test"),
        QStringLiteral("corrector"),
        QStringLiteral("libro"),
        QStringLiteral("capítulo"),
        QStringLiteral("página"),
        QStringLiteral("s"),
        QStringLiteral("es"),
        QStringLiteral("Exportar"),
        QStringLiteral("Resolviendo las dependencias..."),
        QStringLiteral("Copiando elementos y archivos..."),
        QStringLiteral("Importando elementos..."),
        QStringLiteral("No se encuentra: %1 %2"),
        QStringLiteral("No se encuentra el creador %1"),
        QStringLiteral("El árbol de categorías del paquete tiene un ciclo en la categoría %1"),
        QStringLiteral("%1 no puede importar paquetes de Alumno versión 1.0"),
        QStringLiteral("Valor no válido en la columna %1: '%2'"),
        QStringLiteral("%1: añadidos %2, reemplazados %3, conservados %4, omitidos %5"),
        QStringLiteral("Preguntas|Imágenes|Textos|Tests|Creadores|Carpetas|Correctores|Libros|Capítulos|Páginas|Vídeos|"
                       "Tipos de test|Grupos"),
        QStringLiteral("La importación se detuvo durante %1; lo importado hasta entonces se conserva."),
        QStringLiteral("La página %1 mostraba %2, que no existe en este equipo; ahora muestra el archivo que trajo "
                       "el paquete, %3 en la carpeta de libros."),
        QStringLiteral("carpeta"),
        QStringLiteral("El paquete «%1» está dañado: su base de datos no se puede leer."),
        QStringLiteral("Se han producido errores al importar %1. Probablemente el paquete está dañado o lo creó una "
                       "versión más reciente de Velmora; pida a quien se lo envió que lo exporte de nuevo."),
        QStringLiteral("la restauración de la copia de seguridad"),
        QStringLiteral("la creación de la copia de seguridad"),
        QStringLiteral("Plugin de Velmora"),
        QStringLiteral("La base de datos ha deshecho todo lo que se había importado en este paso"),
        QStringLiteral("La base de datos ha descartado sin dar ningún error la fila nueva de la tabla «%1»: no se ha "
                       "añadido"),
        QStringLiteral("La base de datos ha escrito %2 de las %1 filas nuevas de una instrucción, y no se puede saber "
                       "cuáles"),
        QStringLiteral("la lectura del paquete"),
        QStringLiteral("la extracción del paquete"),
        QStringLiteral("la compresión del paquete"),
        QStringLiteral("la resolución de las dependencias"),
        QStringLiteral("la exportación %1"),
        QStringLiteral("la importación %1"),
        QStringLiteral("de las preguntas|de las imágenes|de los vídeos|de los textos|de los tests|de los creadores|de "
                       "las carpetas|del programa del grupo|de los tipos de test|de los correctores|de los libros|de "
                       "los capítulos|de las páginas|de los archivos de los libros|del alumno|del historial del "
                       "alumno|de los tests de repaso"),
        QStringLiteral("La base de datos ha descartado sin dar ningún error el cambio de la fila %2 de la tabla «%1»: "
                       "no se ha guardado"),
        QStringLiteral("Restaurando la copia de seguridad..."),
    };
}

// Returns a reference, so that localisation changes the same table the lookups read.
TablaConsts& Tabla()
{
    // Built by the first call, which makes the originals available even if nothing has been
    // localised yet. C++ runs this initialiser once, even when several threads arrive together.
    static TablaConsts t = [] {
        TablaConsts n;
        n.Define(Originales());
        return n;
    }();
    return t;
}
} // namespace

// The text comes back with its placeholders unfilled; the caller applies arg() in the order the
// numbers ask for.
QString TextoPaquete(int n)
{
    return Tabla()(n);
}

// May be called again to change language. A null loc leaves the table with the Spanish originals.
void LocalizeConstantsPaquete(const cLocalize* loc)
{
    // The originals go in first, so that a text the new language lacks does not stay in the
    // language set before.
    Tabla().Define(Originales());
    if (loc)
        Tabla().Localiza(*loc, QStringLiteral("cPackage"));
}

// Turns the internal name of an operation into a phrase for the user. Whole names are compared
// before the prefixes, and a name that matches nothing comes back as it is. For example
// "ExportarTests" leaves "Tests", fifth in the list, whose phrase is "de los tests", giving "la
// exportación de los tests".
QString NombrePaso(const QString& operacion, bool copia)
{
    // The bare name stands for reading the package, or for the restoration when copia is true. It
    // has to be caught here: in the loop below it would leave an empty object, match nothing and
    // be returned untranslated.
    if (operacion == QLatin1String("Importar"))
        return TextoPaquete(copia ? TextoPaq::PasoRestaurar : TextoPaq::PasoLeer);
    if (operacion == QLatin1String("DescomprimirEx"))
        return TextoPaquete(TextoPaq::PasoExtraer);
    if (operacion == QLatin1String("Comprimir"))
        return TextoPaquete(TextoPaq::PasoComprimir);
    // Only the start is compared, so whatever follows the prefix gives the same phrase.
    if (operacion.startsWith(QLatin1String("Dependencias")))
        return TextoPaquete(TextoPaq::PasoDependencias);
    // What the steps' routines move, in the order of ObjetosPasos.
    static const char* const kObjetos[] = {"Preguntas", "Imagenes",   "Videos",   "Textos",         "Tests",
                                           "Creadores", "Carpetas",   "Programa", "TiposTest",      "Correctores",
                                           "Libros",    "Capitulos",  "Paginas",  "ArchivosLibros", "Alumno",
                                           "Historial", "TestsRepaso"};
    // The two prefixes exclude each other, so at most one round gets past the test. If its object
    // is unknown, the loop ends and the name itself is returned.
    for (const auto& [prefijo, paso] :
         {std::pair{"Exportar", TextoPaq::PasoExportar}, std::pair{"Importar", TextoPaq::PasoImportar}}) {
        if (!operacion.startsWith(QLatin1String(prefijo)))
            continue;
        QString objeto = operacion.mid(qsizetype(qstrlen(prefijo)));
        // The teachers' programme step moves the same programme.
        if (objeto == QLatin1String("ProgramaProfesores"))
            objeto = QStringLiteral("Programa");
        // The phrases come from the table and may be translated, while kObjetos holds fixed
        // internal names; the two match by position, 17 in each as written here. Splitting keeps
        // empty parts, so a blank phrase does not shift the rest. The size check covers a
        // translation with fewer phrases: the objects left over fall through to the raw name.
        const QStringList palabras = TextoPaquete(TextoPaq::ObjetosPasos).split(u'|');
        for (size_t i = 0; i < std::size(kObjetos); ++i)
            if (objeto == QLatin1String(kObjetos[i]) && qsizetype(i) < palabras.size())
                return TextoPaquete(paso).arg(palabras[qsizetype(i)]);
    }
    return operacion;
}

// With no warnings the text is returned unchanged. With two, a blank line separates the text from
// the first, and the second follows on the next line.
QString ConAvisosPaquete(const QString& texto, const cLista& avisos)
{
    QString r = texto;
    for (std::int32_t i = 0; i < avisos.ListCount(); ++i)
        r += (i == 0 ? QStringLiteral("\r\n\r\n") : QStringLiteral("\r\n")) + avisos.List(i);
    return r;
}

// The count only chooses between singular and plural, and zero counts as singular. The %1 is left
// for the caller, and the sentences are worded to take a list of packages such as NombraPaquetes
// gives.
QString TextoErroresImportacion(CausaErrores causa, int paquetes)
{
    const bool uno = paquetes <= 1;
    // There is no default, which lets a compiler warn when a cause is added without a case. A
    // cause that returns nothing here ends in the general text after the switch.
    switch (causa) {
    case CausaErrores::TamañoMaximo:
        return QStringLiteral("Un archivo ha llegado a su tamaño máximo: no se ha podido importar todo %1. Pida que "
                              "se amplíe el tamaño de archivo permitido, o lleve sus datos a un disco que admita "
                              "archivos mayores, e importe de nuevo.");
    case CausaErrores::DiscoLleno:
        return QStringLiteral("El disco está lleno: no se ha podido importar todo %1. Libere espacio en el disco e "
                              "importe de nuevo.");
    case CausaErrores::PluginYaInstalado:
        return uno ? QStringLiteral("El plugin de %1 ya estaba instalado. Para actualizarlo debe desinstalarlo primero.")
                   : QStringLiteral("Los plugins de %1 ya estaban instalados. Para actualizarlos debe desinstalarlos "
                                    "primero.");
    case CausaErrores::DemasiadosPlugins:
        // The parentheses are needed: + binds tighter than ?:, so without them the closing advice
        // would be added to the plural form only.
        return (uno ? QStringLiteral("Hay demasiados plugins instalados: no se ha instalado el de %1.")
                    : QStringLiteral("Hay demasiados plugins instalados: no se han instalado los de %1."))
               + QStringLiteral(" Desinstale alguno que ya no use en la página Plug-ins de las opciones e importe de "
                                "nuevo.");
    case CausaErrores::PluginNoCompatible:
        return uno ? QStringLiteral("El plugin de %1 no es compatible con este programa, y no se ha instalado.")
                   : QStringLiteral("Los plugins de %1 no son compatibles con este programa, y no se han instalado.");
    case CausaErrores::ListaPluginsNoGuardada:
        // Parenthesised as above, so that both forms end with the same advice.
        return (uno ? QStringLiteral("No se pudo guardar la lista de plugins en Velmora.ini, y el plugin de %1 no ha "
                                     "quedado instalado.")
                    : QStringLiteral("No se pudo guardar la lista de plugins en Velmora.ini, y los plugins de %1 no "
                                     "han quedado instalados."))
               + QStringLiteral(" Corrija el motivo que da la lista de errores e importe de nuevo.");
    case CausaErrores::PluginRehusado:
        return uno ? QStringLiteral("Se canceló la instalación del plugin de %1.")
                   : QStringLiteral("Se canceló la instalación de los plugins de %1.");
    case CausaErrores::PaqueteDañado: break;
    }
    return TextoPaquete(TextoPaq::ErroresImportacion);
}

// Joins the names as a Spanish list, each in angle quotes: none gives an empty text, one gives
// «a», and three give «a», «b» y «c». The strings are shown as received, with no folder removed.
QString NombraPaquetes(const QStringList& rutas)
{
    QStringList nombrados;
    for (const QString& r : rutas)
        nombrados << u'«' + r + u'»';
    // The last name is taken out before joining because " y " goes before it instead of a comma.
    // Taking from an empty list is not allowed, hence the test.
    const QString ultimo = nombrados.isEmpty() ? QString() : nombrados.takeLast();
    // By now the list is empty both for no names and for one, and in either case the last name,
    // perhaps empty, is the whole answer.
    return nombrados.isEmpty() ? ultimo : nombrados.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultimo;
}
