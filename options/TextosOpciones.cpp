/*
 * Supplies the built-in Spanish wording of the options dialog as one flat list, in which a text is
 * known only by its position. Wordings needed by more than one entry are first set up as
 * constants, then the list is laid out page by page and handed back whole. The dialog reads it
 * through numbered entries counted from 1, and a locale card can replace single entries by those
 * numbers. The order here, the TextoOpc numbers and the cards therefore have to agree, while the
 * wording of an entry can change freely as long as its %1 and %2 places stay.
 */
#include "options/TextosOpciones.h"

// Builds a new list on each call and returns it by value, so a caller that overwrites entries with
// translated ones leaves the built-in wording as it was. Index i of the list is entry i + 1: t[0]
// is «Categoría», entry 1, and t[22] is the margin message, entry 23.
QStringList TextosOpcionesOriginales()
{
    // Goes in twice, as entry 77 after the refusal to back up an ODBC source and as entry 79 after
    // the refusal to restore one. The restore message shows this text too, although it speaks of
    // making a copy, so a change made here alters both.
    const QString kSoloLocales = QStringLiteral(
        "Velmora Tutor sólo puede gestionar copias de seguridad de bases de datos locales. Para realizar la copia de "
        "seguridad de la base de datos, deberá emplear las herramientas de administración proporcionadas por el "
        "fabricante del servidor de bases de datos.");
    // Advice for a source that is a database file, placed right after the failure it explains:
    // entry 90 for the program's own source and entry 112 for the classroom's.
    const QString kPistaArchivo = QStringLiteral(
        "Compruebe que la ruta a la base de datos es correcta y que tiene permiso para acceder a ella. Si es "
        "necesario, emplee el botón \"Explorar\" para localizar la base de datos y permitir que Velmora rellene la "
        "ruta por usted.");
    // The ODBC counterpart of the advice above, at entries 92 and 114. It names odbcinst and
    // odbc.ini because on unixODBC systems the data sources are set up there.
    const QString kPistaODBC = QStringLiteral(
        "Compruebe que el nombre del origen de datos es correcto. Compruebe también con las herramientas de "
        "administración de ODBC del sistema (odbcinst, el archivo odbc.ini) que el origen de datos está configurado "
        "correctamente y que tiene acceso al servidor de datos con el nombre de usuario y contraseña especificados.");
    // Success text of the connection test, entries 88 and 110. File and ODBC sources share it;
    // only the failures differ by kind.
    const QString kExito = QStringLiteral("El origen de datos pudo ser accedido sin problemas.");
    // Followed in the table by kPistaArchivo both times, as the ODBC failure is by kPistaODBC;
    // moving one of a pair without the other would join a failure to the wrong advice.
    const QString kFalloArchivo = QStringLiteral("No se pudo abrir la base de datos.");
    const QString kFalloODBC = QStringLiteral("No se pudo abrir el origen de datos.");
    // Worded as a question because the user may answer No, as the test of the classroom source
    // does. Entries 94 and 115.
    const QString kNoProbado = QStringLiteral("No se ha probado con éxito el origen de datos. ¿Desea continuar?");
    const QString kSeleccionarBD = QStringLiteral("Seleccionar base de datos");
    // In an ODBC connection string «;» ends a value and braces quote one. A name such as
    // «Velmora;UID=root» would add a second setting to the string instead of naming a source,
    // hence this refusal at entries 98 and 117.
    const QString kDSNNoValido = QStringLiteral("El nombre del origen de datos no puede contener «;», «{» ni «}».");
    // The four folder texts appear once for the program, entries 15 to 18, and again for the
    // classroom, entries 118 to 121, in the same order.
    const QString kCarpetaImagenes = QStringLiteral("Carpeta de imágenes");
    const QString kElijaImagenes = QStringLiteral("Seleccione la carpeta de imágenes.");
    const QString kCarpetaLibros = QStringLiteral("Carpeta de libros");
    const QString kElijaLibros = QStringLiteral("Seleccione la carpeta de libros.");

    // Position is the key, so inserting, removing or swapping an entry shifts the number of those
    // after it and makes existing cards translate the wrong message. Repeated texts are entries in
    // their own right: «Origen de datos» stands at 8 and 9, and a card that words 88 anew leaves
    // 110 in Spanish. Some entries are fragments: 24 to 27 fill the %1 of entry 23, and 45 follows
    // a font size, as in «6 puntos». In 106 %1 is the version and %2 the application. Ampersands
    // mark the shortcut letter, and the leading space of « (ninguno)» is part of the text shown.
    QStringList t{
        // The frame.
        QStringLiteral("Categoría"),
        QStringLiteral("General"),
        QStringLiteral("Herramientas"),
        QStringLiteral("Impresión"),
        QStringLiteral("Encabezados y pies"),
        QStringLiteral("Velmora Aula"),
        QStringLiteral("Límites"),
        QStringLiteral("Origen de datos"),
        QStringLiteral("Origen de datos"),
        QStringLiteral("Carpetas"),
        QStringLiteral("Actualizaciones"),
        QStringLiteral("Datos del creador"),
        QStringLiteral("Plug-ins"),
        QStringLiteral("La página «%1» todavía no está disponible."),
        // Folders.
        kCarpetaImagenes,
        kElijaImagenes,
        kCarpetaLibros,
        kElijaLibros,
        QStringLiteral("Seleccionar base de datos de Rondaxo"),
        QStringLiteral("Seleccionar editor de imágenes externo"),
        // Printing.
        QStringLiteral("Con esta opción se indica cuántas preguntas se incluyen en la primera página del test, "
                       "cuántas en la segunda, etc. Consiste en una serie de número separados por comas, cada uno "
                       "de ellos correspondiente a una página. Si un test tiene más páginas que las especificadas "
                       "aquí, se repetirá la secuencia indicada.\r\n\r\nEl valor por defecto (6,6,7,7,7,7) está "
                       "calculado para imprimir correctamente tests de 40 preguntas."),
        QStringLiteral("Ayuda"),
        QStringLiteral("El margen %1 debe ser un número de centímetros entre 0 y 10."),
        QStringLiteral("izquierdo"),
        QStringLiteral("superior"),
        QStringLiteral("derecho"),
        QStringLiteral("inferior"),
        // Page headers.
        QStringLiteral(" (ninguno)"),
        QStringLiteral("La elección de plantillas no está disponible."),
        QStringLiteral("¿Desea eliminar el encabezado de la primera página del test?"),
        QStringLiteral("¿Desea eliminar el encabezado de la segunda y siguientes páginas del test?"),
        QStringLiteral("¿Desea eliminar el encabezado de los correctores?"),
        // Creator data.
        QStringLiteral("El archivo Provincias.ini está dañado o no existe. Puede que el diálogo no funcione "
                       "correctamente. Por favor, reinstale Velmora Tutor para solucionar el problema."),
        QStringLiteral("Archivo dañado"),
        QStringLiteral("Debe introducir el nombre del creador. Habitualmente será el mismo que el del Centro."),
        QStringLiteral("Debe introducir la dirección del creador. Habitualmente será la misma que la del Centro."),
        QStringLiteral("Debe introducir la población del creador. Habitualmente será la misma que la del Centro."),
        QStringLiteral("Debe seleccionar la provincia del creador. Habitualmente será la misma que la del Centro."),
        QStringLiteral("Debe introducir el país del creador. Habitualmente será el mismo que el del Centro."),
        QStringLiteral("Si selecciona <Unión Europea> o <Extranjero>, el país del creador debe ser diferente a "
                       "España. Si el país del creador es España, debe seleccionar la provincia."),
        QStringLiteral("Debe introducir el código postal del creador. Habitualmente será el mismo que el del "
                       "Centro."),
        QStringLiteral("Debe introducir el teléfono del creador. Habitualmente será el mismo que el del Centro."),
        // Classroom view.
        QStringLiteral("(ninguna)"),
        QStringLiteral("Predeterminado"),
        QStringLiteral("puntos"),
        // Limits.
        QStringLiteral("El límite de tests debe ser un número entre 1 y 999."),
        QStringLiteral("El límite de horas debe ser un número entre 0 y 99."),
        QStringLiteral("El límite de minutos debe ser un número entre 0 y 59."),
        QStringLiteral("El límite de tiempo debe ser mayor que 0. Especifique un límite de horas o minutos."),
        // Plug-ins.
        QStringLiteral("El plugin seleccionado no necesita configuración."),
        QStringLiteral("Ocurrió un error al activar el plugin."),
        QStringLiteral("No se pudo crear el objeto plugin. Probablemente la biblioteca del plugin "
                       "haya sido borrada o no pueda cargarse."),
        QStringLiteral("El plugin no es compatible con"),
        QStringLiteral("El plugin requiere una versión más reciente de"),
        QStringLiteral("Desinstalar plugin"),
        QStringLiteral("¿Desea desinstalar el plugin «%1»?"),
        QStringLiteral("Esta acción no puede deshacerse."),
        QStringLiteral("El plugin se desinstaló correctamente."),
        QStringLiteral("Se produjeron errores durante la desinstalación. ¿Desea mostrarlos?"),
        QStringLiteral("Debe reiniciar %1 para completar la desinstalación. ¿Desea hacerlo ahora?"),
        QStringLiteral("Activo"),
        QStringLiteral("Desactivado"),
        QStringLiteral("Desac&tivar..."),
        QStringLiteral("Ac&tivar..."),
        QStringLiteral("Plugin"),
        QStringLiteral("Estado"),
        QStringLiteral("C&onfigurar..."),
        QStringLiteral("Desin&stalar..."),
        QStringLiteral("&Plugins instalados:"),
        // General.
        QStringLiteral("Debe indicar el tiempo máximo de realización del test por defecto. Puede rellenarlo como 0, "
                       "lo que indicará que los tests no tendrán límite de tiempo por defecto."),
        QStringLiteral("El tiempo máximo de realización del test por defecto debe ser un número de minutos entre 0 "
                       "y 500."),
        QStringLiteral("Debe indicar el número de fallos permitidos por defecto."),
        QStringLiteral("El número de fallos permitidos por defecto introducido no es correcto."),
        QStringLiteral("El número de fallos permitidos por defecto debe estar comprendido entre 0 y 999."),
        // Tools.
        QStringLiteral("Mantenimiento de la base de datos"),
        QStringLiteral("No se puede hacer una copia de seguridad de un origen de datos ODBC."),
        kSoloLocales,
        QStringLiteral("No se puede restaurar una copia de seguridad en un origen de datos ODBC."),
        kSoloLocales,
        QStringLiteral("No se puede reparar un origen de datos ODBC."),
        QStringLiteral("Actualmente, Vadadidi Velmora sólo puede usarse con bases de datos locales. Para realizar el "
                       "mantenimiento de la base de datos, deberá emplear las herramientas de administración "
                       "proporcionadas por el fabricante del servidor de bases de datos."),
        QStringLiteral("Cierre Velmora Tutor antes de reparar o compactar la base de datos."),
        QStringLiteral("Vadadidi Velmora se abrirá ahora. Para reparar o compactar la base de datos, cierre antes "
                       "Velmora Tutor."),
        QStringLiteral("No se pudo encontrar Vadadidi Velmora."),
        QStringLiteral("Para solucionar el problema, reinstale Velmora Tutor. Si el problema persiste, póngase en "
                       "contacto con el Servicio de Atención al Cliente de Corvane."),
        QStringLiteral("(no se ha hecho nunca)"),
        // Data source.
        QStringLiteral("Probar origen de datos"),
        kExito,
        kFalloArchivo,
        kPistaArchivo,
        kFalloODBC,
        kPistaODBC,
        QStringLiteral("Error"),
        kNoProbado,
        QStringLiteral("Deberá reiniciar %1 para que los cambios surtan efecto."),
        QStringLiteral("Ha cambiado el origen de datos empleado por %1. Para poder conectarse al nuevo origen de "
                       "datos, deberá cerrar la aplicación y volver a abrirla."),
        kSeleccionarBD,
        kDSNNoValido,
        QStringLiteral("Seleccionar origen de datos"),
        QStringLiteral("Orígenes de datos ODBC del sistema:"),
        // Update modules.
        QStringLiteral("Agregar módulo de actualización"),
        QStringLiteral("Ocurrió un error al abrir el archivo seleccionado. Probablemente no sea un módulo de "
                       "actualización o esté dañado."),
        QStringLiteral("Ya hay un módulo de actualización de otra aplicación con el nombre «%1». Cambie el nombre "
                       "del archivo antes de agregarlo."),
        QStringLiteral("No se pudo copiar el módulo de actualización en la carpeta «%1»."),
        QStringLiteral("Eliminar módulo de actualización"),
        QStringLiteral("¿Realmente desea eliminar el módulo de actualización a la versión %1 de %2?"),
        QStringLiteral("Aplicación"),
        QStringLiteral("Versión"),
        // Classroom data source and folders.
        QStringLiteral("Probar origen de datos de Velmora Aula"),
        kExito,
        kFalloArchivo,
        kPistaArchivo,
        kFalloODBC,
        kPistaODBC,
        kNoProbado,
        kSeleccionarBD,
        kDSNNoValido,
        kCarpetaImagenes,
        kElijaImagenes,
        kCarpetaLibros,
        kElijaLibros,
    };
    // The list holds 121 entries at this point. That count has to equal TextoOpc::Ultimo, the
    // number of the last entry, so a new text needs both its place in the list and its number in
    // the enumeration; a test compares the two.
    return t;
}
