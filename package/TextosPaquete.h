#pragma once
// The messages of the package object, numbered from 1 as the locale files
// address them ("Consts(n)" of the module "cPackage").
#include <QString>

class cLista;
class cLocalize;

namespace TextoPaq {
enum : int {
    Ocupado = 1,
    TextoNoAdmitido,
    SinBDPaquete,
    Dañado,
    Version,
    Creador,
    Descripcion,
    Contiene,
    Puede,
    NuevaImportar,
    NoPuede,
    SoloHistorial,
    NoLibros,
    NuevaInstalar,
    NuevaPlugin,
    NoPlugins,
    NuevaRestaurar,
    NoImportable,
    TipoNoSoportado,
    ErrorCrearInf,
    ErrorReabrirInf,
    VersionDesconocida,
    NombreBDNoValido,
    Importar,
    Leyendo,
    Comprimiendo,
    FormatoNoSoportado,
    NombreNoAdmitido,
    Sobreescribir,
    Pregunta,
    Imagen,
    Imagenes,
    Video,
    Texto,
    Test,
    Corrector,
    Libro,
    Capitulo,
    Pagina,
    SufijoS,
    SufijoEs,
    Exportar,
    Resolviendo,
    Copiando,
    Importando,
    NoSeEncuentra,
    NoSeEncuentraCreador,
    CicloCategorias,
    AlumnoVersion10,
    ValorNoValido,
    Resumen,
    NombresTipos,
    Detenida,
    PaginaSinCarpeta,
    Carpeta,
    PaqueteIlegible,
    ErroresImportacion,
    // The backup's steps, as an error line names them after "durante".
    PasoRestaurar,
    PasoCopia,
    // How a plug-in package is described: its kind text is the maker's.
    TipoPlugin,
    // The engine let a step's transaction go with no error at hand.
    PasoDeshecho,
    // An insert the engine skipped without an error (a trigger's IGNORE).
    FilaDescartada,
    // A statement of several new rows that wrote another number of them.
    FilasNoSabidas,
    // The steps, as an error line names them after "durante" (NombrePaso).
    PasoLeer,
    PasoExtraer,
    PasoComprimir,
    PasoDependencias,
    PasoExportar,
    PasoImportar,
    ObjetosPasos,
    // An update of a row the engine skipped without an error.
    CambioDescartado,
    // What the progress window shows once the restore is confirmed.
    Restaurando,
    Cuenta = Restaurando
};
}

// The entry's text ("%1" and "%2" where values go).
QString TextoPaquete(int n);
// Puts the built-in texts back and, with a localiser, the locale's over them.
void LocalizeConstantsPaquete(const cLocalize* loc);

// The running operation (cPackage::Operacion) as an error line names it: a
// step in words, not by the routine's name; of a backup's package, reading
// it is its restore. A name of no step is given back as it is.
QString NombrePaso(const QString& operacion, bool copia);

// A closing message with the import's notices under it, after a blank line.
QString ConAvisosPaquete(const QString& texto, const cLista& avisos);

// What stopped an import, as the first words of its error question name
// it: a damaged package is what is suspected when nothing else is known.
enum class CausaErrores {
    PaqueteDañado,
    DiscoLleno,
    // A file at the largest size it may have.
    TamañoMaximo,
    // A plug-in package the installer refused though it is sound.
    PluginYaInstalado,
    DemasiadosPlugins,
    PluginNoCompatible,
    ListaPluginsNoGuardada,
    // The teacher answered No to the plug-in's install question.
    PluginRehusado,
};

// The first words of the question that offers the list of an import's
// errors (%1: the packages, as many as paquetes), naming the cause.
QString TextoErroresImportacion(CausaErrores causa, int paquetes = 1);
// The packages as those words name them: «a», «b» y «c».
QString NombraPaquetes(const QStringList& rutas);
