/*
 * Keeps the shell's messages, title and formats in one shared state and refreshes them when the
 * locale changes. Each refill starts from the built-in Spanish texts and then asks the installed
 * lookup function, or else the program's localiser, for replacements. The getters for messages and
 * formats fill the state on first use, so they can be called before a locale has been selected. A
 * change of locale passes through AlCambiarIdioma, which runs the registered routines before and
 * after the refill.
 */
#include "shell/Globales.h"

#include "runtime/cLocalize.h"
#include "ui/ConsultasListas.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <vector>

namespace {
struct EstadoMensajes {
    // One place more than NumConsts lets the message number serve as the index; place 0 stays
    // empty.
    QString consts[Globales::NumConsts + 1];
    QString titulo;
    // Tells a title that was set, even an empty one, from none set yet.
    bool tituloFijado = false;
    QString formatoFecha = QStringLiteral("d/m/yyyy");
    QString formatoMoneda = QStringLiteral("0.00");
    // True once the table has been filled; AseguraLlenos relies on it to fill only once.
    bool llenos = false;
    Globales::ConsultaIdioma consulta;
    std::vector<std::function<void(const QString&)>> antes;
    std::vector<std::function<void(const QString&)>> despues;
};

// Built on the first call, so a routine registered from another file's static initialiser already
// finds it ready.
EstadoMensajes& Estado()
{
    static EstadoMensajes e;
    return e;
}

void TextosIncorporados(QString* c)
{
    // Numbers with no built-in text, such as 19 or 51 to 68, must end up empty and not keep what a
    // former locale gave them. The array passed in needs NumConsts + 1 places.
    for (int i = 0; i <= Globales::NumConsts; ++i)
        c[i].clear();
    c[1] = QStringLiteral("(No se encontraron elementos)");
    c[2] = QStringLiteral("[Raíz]");
    c[3] = QStringLiteral("Inicialización de Velmora");
    c[4] = QStringLiteral("Seleccione la base de datos que quiere abrir.");
    c[5] = QStringLiteral("Seleccionar base de datos");
    c[6] = QStringLiteral("No se pudo crear la base de datos.");
    c[7] = QStringLiteral("La carpeta Plantillas no existe o está dañada, o no tiene permiso para configurar "
                          "aplicaciones. Reinstale %1.");
    c[8] = QStringLiteral("En Windows NT/2000/XP, puede necesitar que el administrador configure la aplicación "
                          "por usted.");
    c[9] = QStringLiteral("No se puede encontrar la base de datos.");
    c[10] = QStringLiteral("%1 está configurado para acceder a una base de datos compartida en otro ordenador. "
                           "Sin embargo, no se puede encontrar esa base de datos. ");
    c[11] = QStringLiteral("Compruebe que la base de datos existe, que su ruta está correctamente configurada en "
                           "Configurar Velmora y que tiene acceso al ordenador remoto.");
    c[12] = QStringLiteral("No se puede abrir el origen de datos.");
    c[13] = QStringLiteral("No se puede abrir el origen de datos de Velmora debido al siguiente error:");
    c[14] = QStringLiteral("%1 (código %2)");
    c[15] = QStringLiteral("Compruebe que el nombre y el tipo del origen de datos está correctamente configurado "
                           "en Configurar Velmora, que ha especificado los parámetros adicionales necesarios y "
                           "que el servidor de bases de datos está funcionando y es accesible.");
    c[16] = QStringLiteral("No se puede abrir la base de datos.");
    c[17] = QStringLiteral("No se puede abrir la base de datos de Velmora debido al siguiente error:");
    c[18] = QStringLiteral("Compruebe que la ruta de la base de datos está correctamente configurada en "
                           "Configurar Velmora, y que tiene permisos para acceder a ella.");
    c[20] = QStringLiteral("Imposible cargar ijl11.dll. Por favor, vuelva a instalar la aplicación.");
    c[21] = QStringLiteral("La resolución de pantalla es demasiado baja.");
    c[22] = QStringLiteral("%1 ha detectado que la resolución de pantalla es de %2 por %3 píxeles. Algunas "
                           "pantallas no se mostrarán correctamente, y otras pueden provocar problemas.");
    c[23] = QStringLiteral("Le recomendamos que fije una resolución de pantalla de 800 por 600 o 1024 por 768 "
                           "píxeles para aprovechar %1 al máximo. Puede ajustar esta configuración en las "
                           "preferencias de pantalla de su escritorio.");
    c[24] = QStringLiteral("La tabla ListaListasCategs no está vacía en este momento. Si esta copia de %1 está "
                           "funcionando en red y hay otra instancia corriendo en otro ordenador, esto puede ser "
                           "correcto. Si no, se trata de un error interno. Por favor, póngase en contacto con "
                           "Corvane a la mayor brevedad.");
    c[25] = QStringLiteral("Comprobación de cierre");
    c[30] = QStringLiteral("Añadir/modificar preguntas");
    c[31] = QStringLiteral("Añadir/modificar imágenes");
    c[32] = QStringLiteral("Añadir/modificar vídeos");
    c[33] = QStringLiteral("Añadir/modificar textos");
    c[34] = QStringLiteral("Añadir/modificar tests");
    c[35] = QStringLiteral("Exportar elementos");
    c[36] = QStringLiteral("Importar paquetes");
    c[37] = QStringLiteral("Imprimir");
    c[38] = QStringLiteral("Administrar alumnos");
    c[39] = QStringLiteral("Administrar usuarios");
    c[40] = QStringLiteral("Actualmente su cuenta no está protegida por contraseña. Se recomienda que introduzca "
                           "una contraseña para mayor seguridad.");
    c[41] = QStringLiteral("Información importante");
    c[42] = QStringLiteral("La cuenta de administrador tiene fijada la contraseña por defecto. Esto puede permitir "
                           "a cualquier usuario acceso ilimitado al programa. Se recomienda que introduzca una "
                           "contraseña nueva para mayor seguridad.");
    c[43] = QStringLiteral("Información importante");
    c[44] = QStringLiteral("Para abrir una base de datos diferente, debe cerrar primero Velmora.");
    c[45] = QStringLiteral("El archivo Velmora.ini estaba dañado, y ha sido sustituido por el archivo original. "
                           "Puede que algunas preferencias se hayan perdido.");
    c[46] = QStringLiteral("Inicialización de Velmora");
    c[47] = QStringLiteral("Ocurrió un problema al importar las cabeceras y pies de página predeterminados. Puede "
                           "que algunas cabeceras o pies no se impriman. Reinstalar la aplicación debería "
                           "solucionar este problema.");
    c[48] = QStringLiteral("Inicialización de Velmora");
    c[49] = QStringLiteral("Ha habido problemas guardando las preferencias. Puede que algunas de ellas se hayan "
                           "perdido.");
    c[50] = QStringLiteral("Cerrar Velmora");
    c[69] = QStringLiteral("Nueva categoría");
    c[70] = QStringLiteral("Introduzca el nombre de la nueva categoría.");
    // CreaCategoria picks its refusals by number (71, 72, 73 and 96), so these texts cannot change
    // places without changing it too.
    c[71] = QStringLiteral("El nombre de una categoría no puede contener el carácter \"/\".");
    c[72] = QStringLiteral("El nombre de una categoría no puede contener comillas.");
    c[73] = QStringLiteral("Ya existe una categoría con ese nombre.");
    c[74] = QStringLiteral("La lista de preguntas por página está vacía. Debe introducir al menos un número.");
    c[75] = QStringLiteral("La lista de preguntas por página no debe terminar en una coma.");
    c[76] = QStringLiteral("La lista de preguntas por página es incorrecta. Hay dos o más comas seguidas.");
    c[77] = QStringLiteral("La lista de preguntas por página es incorrecta. Hay un elemento que no es numérico.");
    c[78] = QStringLiteral("La lista de preguntas por página es incorrecta. Hay un elemento que no está en el "
                           "rango 1-100.");
    c[79] = QStringLiteral("Ha introducido un número de preguntas superior a 10 para una página. Aunque esto está "
                           "permitido, no es recomendable, ya que podría dar lugar a documentos mal paginados. "
                           "¿Desea continuar?");
    // NombreAplicacion reads 80 to 82 and TextoSiNo reads 83 and 84, by these fixed numbers.
    c[80] = QStringLiteral("Velmora Tutor");
    c[81] = QStringLiteral("Velmora Aula");
    c[82] = QStringLiteral("Velmora Alumnos");
    c[83] = QStringLiteral("Sí");
    c[84] = QStringLiteral("No");
    // Said after entry 45 when the damaged file could be kept.
    c[95] = QStringLiteral("Las preferencias anteriores se conservan en el archivo %1.");
    // The 50 written here is the limit CreaCategoria tests; the two have to change together.
    c[96] = QStringLiteral("El nombre de una categoría no puede tener más de 50 caracteres de longitud.");
}

void AseguraLlenos()
{
    if (!Estado().llenos)
        LocalizeConstantsGlobales();
}

bool Consulta(const QString& propietario, const QString& control, const QString& propiedad, QString& valor)
{
    // An installed function has the last word: when it answers false, the localiser is not asked
    // as a second choice.
    const auto& c = Estado().consulta;
    if (c)
        return c(propietario, control, propiedad, valor);
    cLocalize* loc = Localizador();
    if (!loc)
        return false;
    loc->LocalizeModule(propietario);
    return loc->GetProperty(propietario, control, propiedad, valor);
}
}

// The reference points into the shared table, so the text behind it changes with the next refill.
// Copy it to keep the present wording.
const QString& Globales::Consts(int n)
{
    AseguraLlenos();
    // Static because a reference to it is returned. Consts(0) and Consts(97) both end here.
    static const QString vacio;
    if (n < 1 || n > NumConsts)
        return vacio;
    return Estado().consts[n];
}

void Globales::FijaConsultaIdioma(ConsultaIdioma consulta)
{
    // Installing the function refreshes nothing by itself: a table already filled keeps its texts
    // until LocalizeConstantsGlobales runs again.
    Estado().consulta = std::move(consulta);
}

bool Globales::ConsultaTexto(const QString& propietario, const QString& control, const QString& propiedad,
                             QString& valor)
{
    return Consulta(propietario, control, propiedad, valor);
}

void Globales::AñadeMensajesAntes(std::function<void(const QString&)> rutina)
{
    // Nothing takes a routine out of the list again, so whatever it captures has to live as long
    // as locale changes can happen. One added twice runs twice.
    Estado().antes.push_back(std::move(rutina));
}

void Globales::AñadeMensajesDespues(std::function<void(const QString&)> rutina)
{
    Estado().despues.push_back(std::move(rutina));
}

void LocalizeConstantsGlobales(const QString&)
{
    EstadoMensajes& e = Estado();
    // Back to the built-in texts first; otherwise an entry the new locale lacks would still show
    // the previous locale's wording.
    TextosIncorporados(e.consts);
    // Set before the lookups start. A lookup that itself called Consts would otherwise find the
    // table unfilled and enter this function again without end.
    e.llenos = true;
    e.formatoFecha = QStringLiteral("d/m/yyyy");
    e.formatoMoneda = QStringLiteral("0.00");
    const QString modulo = QStringLiteral("Globales");
    for (int n = 1; n <= Globales::NumConsts; ++n) {
        // The lookup works on a copy, and the table takes it only on a true answer. For n = 5 the
        // property asked for is "Consts(5)".
        QString valor = e.consts[n];
        if (Consulta(modulo, {}, QStringLiteral("Consts(%1)").arg(n), valor))
            e.consts[n] = valor;
    }
    QString titulo = TituloAplicacion();
    // The title is fixed only when the locale answers; without an answer TituloAplicacion goes on
    // returning what it did before.
    if (Consulta(modulo, QStringLiteral("App"), QStringLiteral("Title"), titulo))
        FijaTituloAplicacion(titulo);
    // Both formats are handed over in place and the result is ignored, which relies on the rule
    // that a false answer leaves the value alone. The defaults set above then stand.
    Consulta(modulo, {}, QStringLiteral("FormatoFecha"), e.formatoFecha);
    Consulta(modulo, {}, QStringLiteral("FormatoMoneda"), e.formatoMoneda);
}

// Routines of the first list run before the refill and those of the second after it, so one that
// needs the new messages belongs in the second.
void AlCambiarIdioma(const QString& idioma)
{
    // Copies: a routine may add another while the list runs.
    const auto antes = Estado().antes;
    // Both lists are copied before any routine runs, so one added to either list during this
    // change first runs at the next.
    const auto despues = Estado().despues;
    for (const auto& r : antes)
        r(idioma);
    // The refill does not use the name it is given; its lookups are answered by whichever locale
    // is current by now.
    LocalizeConstantsGlobales(idioma);
    // The list fillers' "(No se encontraron elementos)" follows the locale too.
    LocalizeConstantsConsultas();
    for (const auto& r : despues)
        r(idioma);
}

QString TextoSiNo(bool valor)
{
    return Globales::Consts(valor ? 83 : 84);
}

QString NombreAplicacion(const QString& idApp)
{
    // The ids are compared exactly, including case. An unknown id "Otra" comes back as "(Otra)",
    // and an empty one as "()".
    if (idApp == QStringLiteral("VelmoraPrf"))
        return Globales::Consts(80);
    if (idApp == QStringLiteral("VelmoraAula"))
        return Globales::Consts(81);
    if (idApp == QStringLiteral("VelmoraAlumnos"))
        return Globales::Consts(82);
    return u'(' + idApp + u')';
}

QString TituloAplicacion()
{
    // The flag decides, not the text, so a title deliberately set to empty is returned as it is.
    if (Estado().tituloFijado)
        return Estado().titulo;
    const QString nombre = QCoreApplication::applicationName();
    return nombre.isEmpty() ? QStringLiteral("Velmora Tutor") : nombre;
}

void FijaTituloAplicacion(const QString& titulo)
{
    Estado().titulo = titulo;
    Estado().tituloFijado = true;
    // The common prompts take an empty caption from the application's name.
    QGuiApplication::setApplicationDisplayName(titulo);
}

QString FormatoFecha()
{
    // Without this, a first call made before any refill would return the default format without
    // asking the locale.
    AseguraLlenos();
    return Estado().formatoFecha;
}

QString FormatoMoneda()
{
    AseguraLlenos();
    return Estado().formatoMoneda;
}

QString FormateaMensaje(const QString& texto, const QString& v1, const QString& v2, const QString& v3)
{
    return cLocalize::FormatString(texto, v1, v2, v3);
}

void ConectaLocalizador(cLocalize& loc)
{
    // Inside the lambda the name means the free function above, not the localiser's member of the
    // same name. The assignment replaces any handler set earlier and runs nothing yet.
    loc.AlCambiarIdioma = [](const QString& local) { AlCambiarIdioma(local); };
}
