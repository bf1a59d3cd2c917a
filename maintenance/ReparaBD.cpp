/*
 * Keeps the message texts of the database check, compaction and repair, together with the repair
 * options in force, in one state shared by the whole process. The texts start as a built-in
 * Spanish table, and a localizer, where there is one, may replace them one by one. The first
 * request for a valid text fills the list, and later requests read the filled copy until the
 * localization is run again. The options travel apart from the texts: one function stores them,
 * another hands them back.
 */
#include "maintenance/ReparaBD.h"

#include "runtime/cLocalize.h"

namespace {
// A text's position is its number, so Consts(4) is "No se puede encontrar la base de datos."
// Inserting or removing an entry shifts every later number, both for callers and for the
// "Consts(n)" keys of the localizer. The markers %1, %2 and %3 are not filled in here.
const char16_t* const kTextos[ReparaBD::NumConsts + 1] = {
    u"",
    u"Abrir base de datos",
    u"No se pudo crear la base de datos.",
    u"La carpeta Plantillas no existe o está dañada, o no tiene permiso para configurar aplicaciones. Reinstale %1.\n"
    u"Puede necesitar que el administrador configure la aplicación por usted.",
    u"No se puede encontrar la base de datos.",
    u"%1 está configurado para acceder a una base de datos compartida en otro ordenador. Sin embargo, no se puede "
    u"encontrar esa base de datos. \nCompruebe que la base de datos existe, que su ruta está correctamente "
    u"configurada en Configurar Velmora y que tiene acceso al ordenador remoto.",
    u"No se puede abrir el origen de datos.",
    u"No se puede abrir el origen de datos de Velmora debido al siguiente error:\n%1 (código %2)\nCompruebe que el "
    u"nombre y el tipo del origen de datos está correctamente configurado en Configurar Velmora, que ha "
    u"especificado los parámetros adicionales necesarios y que el servidor de bases de datos está funcionando y es "
    u"accesible.",
    u"No se puede abrir la base de datos.",
    u"No se puede abrir la base de datos de Velmora debido al siguiente error:\n%1 (código %2)\nCompruebe que la "
    u"ruta de la base de datos está correctamente configurada en Configurar Velmora, y que tiene permisos para "
    u"acceder a ella.",
    u"No se puede compactar la base de datos.",
    u"Esta versión de %1 no puede compactar bases de datos gestionadas por Microsoft SQL Server.",
    u"Esta versión de %1 no reconoce el tipo de origen de datos configurado.",
    u"Compruebe que hay suficiente espacio libre en disco y vuelva a intentar la operación. Recuerde también que "
    u"esta utilidad sólo puede ser ejecutada en el servidor (el ordenador que contiene los datos), y que Velmora debe "
    u"estar cerrado en todos los puestos de la red.",
    u"Error durante la compactación",
    u"Fecha y hora de la comprobación: %1",
    u"d/m/yyyy h:nn:ss",
    u"No se pudo abrir el origen de datos.",
    u"No se pudo abrir la base de datos.",
    u"No se encontraron errores.",
    u"No se corrigieron los errores encontrados.",
    u"Fin de la comprobación.",
    u"Compruebe que está ejecutando esta utilidad en el servidor (el ordenador que contiene los datos), y que "
    u"Velmora Tutor y Velmora Aula esté cerrado en todos los puestos de la red, incluido este equipo.",
    u"Error durante la comprobación",
    u"Error %1 (%2) durante la fase %3 de la comprobación.",
    u"Error %1 (%2) durante la comprobación.",
    u"/Perdido y encontrado/",
    u"No se puede continuar la comprobación de la lista de categorías sin reparar este error.",
    u"La categoría raiz está dañada.",
    u"Encontrada una categoría perdida: %1",
    u"Categoría %1: el nombre es incorrecto",
    u"Los elementos recuperados se han colocado en la categoría /Perdido y encontrado/",
    u"Categoría %1: hay otras categorías con su mismo nombre",
    u"Advertencia: hay dos categorías similares (%1 y %2)",
    u"Imagen %1: no se encuentra el archivo de imagen",
    u"Pregunta %1: no se encuentra la imagen",
    u"Pregunta %1: no se encuentra el texto",
    u"Pregunta %1: no se encuentra el vídeo",
    u"Test %1: contiene referencias a preguntas inexistentes",
    u"Test %1: la numeración de las preguntas es incorrecta",
    u"No se puede reparar la base de datos.",
    u"Esta versión de %1 no puede reparar bases de datos gestionadas por Microsoft SQL Server.",
    u"Puede que la base de datos no exista, o que esté dañada de forma irreparable. Compruebe que hay suficiente "
    u"espacio libre en disco y vuelva a intentar la operación. Recuerde también que esta utilidad sólo puede ser "
    u"ejecutada en el servidor (el ordenador que contiene los datos), y que Velmora debe estar cerrado en todos los "
    u"puestos de la red.",
    u"Error durante la reparación",
    u"No se pudo compactar la base de datos después de la reparación.",
    u"Compruebe que hay suficiente espacio libre en disco y vuelva a intentar la operación.",
    u"Reparar",
    u"Reparando la base de datos...",
    u"No se pudo reparar la base de datos.",
    u"La tabla %1 de la base de datos está dañada hasta tal punto que impide la reparación automatizada. Por favor, "
    u"póngase en contacto con %2 para solucionar el problema.",
    u"Se repararon algunos errores.",
    u"%1 ha encontrado uno o más errores en la base de datos, pero ha podido repararlos todos.",
    u"", u"", u"", u"", u"", u"", u"", u"", u"",
};

struct Estado {
    QString consts[ReparaBD::NumConsts + 1];
    bool llenos = false;
    OpcionesReparacion opciones;
};

// Built on the first call, so it is ready even for code that runs during static initialization.
Estado& E()
{
    static Estado e;
    return e;
}
}

// Returns a reference into the shared list, not a copy: a later localization changes the text seen
// through it.
const QString& ReparaBD::Consts(int n)
{
    // Static because the function returns a reference, which must outlive the call.
    static const QString vacio;
    // Slot 0 exists in the array but counts as out of range, so 0, negatives and NumConsts + 1 all
    // give the empty text.
    if (n < 1 || n > NumConsts)
        return vacio;
    if (!E().llenos)
        LocalizeConstantsReparaBD();
    return E().consts[n];
}

// May be run again to change language. Each pass starts from the built-in table, so a text the
// localizer lacks goes back to Spanish and doesn't keep the previous translation.
void ReparaBD::LocalizeConstantsReparaBD()
{
    Estado& e = E();
    cLocalize* loc = Localizador();
    if (loc)
        loc->LocalizeModule(QStringLiteral("ReparaBD"));
    for (int n = 0; n <= NumConsts; ++n) {
        QString valor = QString::fromUtf16(kTextos[n]).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        // Without a localizer the built-in text stays. The lookup works on a copy, so whatever a
        // failed one leaves there is dropped; a found text may write its line breaks as a
        // backslash and an n, which become real ones.
        if (loc && n > 0) {
            QString local = valor;
            if (loc->GetProperty(QStringLiteral("ReparaBD"), {}, QStringLiteral("Consts(%1)").arg(n), local))
                valor = local.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        }
        e.consts[n] = valor;
    }
    // Set last, once every slot has its text, so an interrupted pass is repeated by the next
    // Consts.
    e.llenos = true;
}

// Replaces the whole set of options, with no merging of fields, and leaves the texts alone.
void FijaOpcionesReparacion(const OpcionesReparacion& o)
{
    E().opciones = o;
}

// Until options are set, these are the default-constructed ones. The reference follows later
// changes, so a caller needing fixed values must copy them.
const OpcionesReparacion& OpcionesReparacionActuales()
{
    return E().opciones;
}
