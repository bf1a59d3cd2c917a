#pragma once
// The package object: every package operation runs through it. A window
// makes one per operation, drives it in a fixed order (Nuevo … Exportar,
// Comprimir, Cerrar to write; Abrir, ObtieneInfo, Importar, Cerrar to read)
// and hears its progress and questions through an OyentePaquete.
#include "package/EntornoPaquete.h"
#include "package/InfPaquete.h"
#include "package/OyentePaquete.h"
#include "package/TextosPaquete.h"
#include "package/VersionPaquete.h"
#include "runtime/cLista.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class cDatabase;
class cItemList;
class cUnzip;
class cVPK;
class cZip;
class ErrorEjecucion;

// Kinds of package.
namespace TipoPaq {
inline constexpr std::int16_t General = 1;
inline constexpr std::int16_t Alumno = 2;
inline constexpr std::int16_t Libro = 3;
inline constexpr std::int16_t Plugin = 4;
inline constexpr std::int16_t Copia = 5;
}

// Bits of Opciones.
namespace OpcionPaq {
inline constexpr std::int32_t DatosAlumno = 1 << 0;
inline constexpr std::int32_t Historial = 1 << 1;
inline constexpr std::int32_t Programa = 1 << 2;
inline constexpr std::int32_t CifraPreguntas = 1 << 4;
inline constexpr std::int32_t CifraTextos = 1 << 5;
inline constexpr std::int32_t SinDepPreguntas = 1 << 16;
inline constexpr std::int32_t SinDepTests = 1 << 17;
inline constexpr std::int32_t SinDepCarpetas = 1 << 18;
inline constexpr std::int32_t SinDepLibros = 1 << 19;
inline constexpr std::int32_t SinDepCapitulos = 1 << 20;
inline constexpr std::int32_t SinDepPrograma = 1 << 21;
inline constexpr std::int32_t SinImagenes = 1 << 24;
inline constexpr std::int32_t SinVideos = 1 << 25;
inline constexpr std::int32_t SinLibros = 1 << 26;
}

// Element counts by kind, each a [GENERAL] key of Package.inf.
struct ContadoresPaquete {
    std::int32_t NumPreguntas = 0, NumImagenes = 0, NumVideos = 0, NumTextos = 0, NumTests = 0,
                 NumPreguntasTests = 0, NumCarpetas = 0, NumCreadores = 0, NumCorrectores = 0, NumLibros = 0,
                 NumCapitulos = 0, NumTestsCarpetas = 0, NumPaginas = 0, NumArchivos = 0, NumTiposTest = 0;
};

// Item type codes: one numbering for the export window's list, the element
// list and the import.
namespace TipoElem {
inline constexpr std::int32_t Pregunta = 0;
inline constexpr std::int32_t Imagen = 1;
inline constexpr std::int32_t Texto = 2;
inline constexpr std::int32_t Test = 3;
inline constexpr std::int32_t Creador = 4;
inline constexpr std::int32_t Carpeta = 5;
inline constexpr std::int32_t Corrector = 6;
inline constexpr std::int32_t Libro = 7;
inline constexpr std::int32_t Capitulo = 8;
inline constexpr std::int32_t Pagina = 9;
inline constexpr std::int32_t Video = 10;
inline constexpr std::int32_t TipoTest = 11;
inline constexpr std::int32_t Grupo = 12;
}

// One element of the package: a key and its item type code.
struct ElementoPaquete {
    std::int32_t clave = 0;
    std::int32_t tipo = 0;
};

// Each distinct category resolved once per package operation: on export a
// main category to its package node and path, on import a package node (or
// a lower-cased legacy path) to its main category.
struct CacheCategoriasPaquete {
    QHash<std::int32_t, std::int32_t> destinoDeClave;
    QHash<std::int32_t, QString> rutaDeClave;
    QHash<QString, std::int32_t> destinoDeRuta;
    // On import, the package's tree read once (a node's name and mother;
    // none when too large to hold), and the main tree's nodes found or
    // made, by their mother and name as the package spells it.
    struct NodoPaquete {
        QString nombre;
        QVariant madre;
    };
    bool arbolLeido = false;
    std::optional<QHash<std::int32_t, NodoPaquete>> arbolPaquete;
    std::optional<std::int32_t> raiz;
    QHash<std::pair<std::int32_t, QString>, std::int32_t> hijas;
    void Vacia()
    {
        destinoDeClave.clear();
        rutaDeClave.clear();
        destinoDeRuta.clear();
        arbolLeido = false;
        arbolPaquete.reset();
        raiz.reset();
        hijas.clear();
    }
};

// What an import did with the rows of one kind of item.
struct CuentaImportacion {
    std::int32_t añadidos = 0, reemplazados = 0, conservados = 0, omitidos = 0;
};

class cPackage {
public:
    explicit cPackage(EntornoPaquete entorno = {}, OyentePaquete* oyente = nullptr);
    ~cPackage();
    cPackage(const cPackage&) = delete;
    cPackage& operator=(const cPackage&) = delete;

    // --- Public variables, read and written by the callers.
    cLista Errores;
    // What the teacher should know of an import that went well (a page
    // pointed at the file where it arrived); no fault, so no error list.
    cLista Avisos;
    cLista Archivos; // datum 1 a folder, 0 a file
    bool AvisoArchivosFueraCarpeta = false;
    bool PuedeImportar = false;
    QString InfoResumida;
    bool PreguntaReemplazo = true;
    bool Reemplazar = false;
    bool Cancelar = false;
    // The status window's cancel: an export stops before anything is
    // compressed (no package is written), an import between two items; the
    // import's step then stands in DetenidaEn.
    bool Detener = false;
    QString DetenidaEn;
    bool SoloActualizar = false;

    // --- Properties.
    std::int32_t Alumno() const { return alumno_; }
    void Alumno(std::int32_t v) { alumno_ = v; }
    std::int32_t Grupo() const { return grupo_; }
    void Grupo(std::int32_t v) { grupo_ = v; }
    std::int32_t Opciones() const { return opciones_; }
    void Opciones(std::int32_t v) { opciones_ = v; }
    // The folder of the package file; setting it names the file after the
    // title, so Nuevo comes first.
    QString RutaArchivoComprimido() const;
    void RutaArchivoComprimido(const QString& carpeta);

    void FijaOyente(OyentePaquete* oyente) { oyente_ = oyente; }
    const EntornoPaquete& Entorno() const { return entorno_; }
    EntornoPaquete& Entorno() { return entorno_; }

    // --- Starting, opening and describing.
    // An empty work folder means a new private one.
    void Nuevo(std::int16_t tipo, double version, const QString& titulo, const QString& carpetaTrabajo = {});
    // A package file, a folder holding Package.inf, or empty (the object's
    // own work folder). Raises what the container refuses.
    void Abrir(const QString& ruta);
    QString ObtieneInfo();
    QString ObtieneConts(const QString& sangria) const;
    std::int16_t ObtieneTipo() const { return tipoPaquete_; }
    QString ObtieneTipoID() const { return tipoID_; }
    QString ObtieneTitulo() const { return tituloPaquete_; }
    float ObtieneVer() const { return version_.Valor(); }
    VersionPaquete ObtieneVersion() const { return version_; }
    QString ObtieneCreador() const { return nombreCreador_; }
    void DebugInfo() {}

    // --- The element list, in the order of adding. Añadir and AñadirLibros
    // skip key 0 and a pair already listed; the other two append as given.
    void Añadir(std::int32_t clave, std::int32_t tipo);
    void AñadirLista(const cItemList& lista, std::int16_t tipoPredeterminado);
    void AñadirArray(std::int32_t n, const std::vector<std::int32_t>& claves, const std::vector<std::int16_t>& tipos);
    void AñadirLibros(const cItemList& lista);
    std::int32_t NumElementos() const { return std::int32_t(elementos_.size()); }
    // Completes the list with what the chosen items need elsewhere.
    void Dependencias();

    // --- Running.
    void Exportar();
    void Importar();
    void Cerrar();

    // --- Compression and extraction.
    // Method 0 or 3 the container, 2 a ZIP archive; an empty destination is
    // the default one.
    void Comprimir(QString destino, std::int16_t metodo);
    void DescomprimirEx(const QString& archivo, const QString& carpeta);
    bool PreguntaSobreescribirArchivo(QString destino);
    void CopiaArchivo(const QString& origen, const QString& destino, const QString& mensaje);

    // --- For the drivers and steps.
    const QString& CarpetaTrabajo() const { return carpetaTrabajo_; }
    // Whether the work folder is the object's own, removed at Cerrar (not a
    // folder the caller named, whose files stay as they are).
    bool CarpetaTrabajoPropia() const { return !carpetaPropia_.isEmpty() && carpetaTrabajo_ == carpetaPropia_; }
    const QString& ArchivoPaquete() const { return archivoPaquete_; }
    std::int16_t TipoPaquete() const { return tipoPaquete_; }
    const QString& NombreBD() const { return nombreBD_; }
    void NombreBD(const QString& v) { nombreBD_ = v; }
    ContadoresPaquete& Contadores() { return contadores_; }
    const ContadoresPaquete& Contadores() const { return contadores_; }
    std::vector<ElementoPaquete>& Elementos() { return elementos_; }
    QString TextoClave;
    std::int16_t NumeroClave = 0;
    CacheCategoriasPaquete CacheCategorias;
    // The import's summary by item type code, and its lines, one per kind
    // that had rows, for the caller to show.
    QMap<std::int32_t, CuentaImportacion> ResumenImportacion;
    QStringList LineasResumen() const;
    QString Operacion;
    QString ElementoActual;
    std::int32_t ValorEstado = 0;
    std::int32_t MaximoEstado() const { return maximoEstado_; }
    const QString& TituloEstado() const { return tituloEstado_; }
    const QString& MensajeEstado() const { return mensajeEstado_; }

    // The package database the drivers use: for an import, the file named
    // in Package.inf, or the SQLite copy of it when it was a Jet file.
    const QString& RutaBDPaquete() const { return rutaBDPaquete_; }
    cDatabase* BDPaquete() const { return bdPaquete_.get(); }
    // Copies the template "Exportar.mdb" into the work folder and opens it.
    // False, with one error line, when it cannot: the export then stops and
    // Comprimir writes no package.
    bool CreaBDPaquete();
    // Opens the package database of an import; false with an error line.
    // The engine's check of it goes on beside the import, and it is read
    // as it came (its journal left as it is).
    bool AbreBDPaquete();
    // Waits for that check: raises BaseDañada, naming the package, when it
    // found the file damaged. Whatever the import writes waits for it.
    void EsperaComprobacionBDPaquete();
    void CierraBDPaquete();
    // Whether an error line tells of a disk without room (error 61), and
    // whether that was a file at the largest size it may have.
    bool DiscoLleno() const { return discoLleno_; }
    bool TamañoMaximo() const { return tamañoMaximo_; }
    // What stopped the import, for the first words of its error question:
    // a file at its largest size, a full disk, or else what the caller
    // noted (a plug-in's refusal).
    CausaErrores Causa() const;
    void AnotaCausa(CausaErrores causa) { causa_ = causa; }
    bool ExportacionFallida() const { return exportacionFallida_; }
    void AnulaExportacion() { exportacionFallida_ = true; }

    // Error lines: the text, or "Error n (description)", then " durante "
    // and the step in words (NombrePaso), " en '" and the item when they are
    // set; after a whole sentence (one that ends with its full stop) they go
    // in brackets before that stop.
    void AnotaError(const QString& texto);
    // An error of the package's own database that finds it damaged names the
    // package file instead.
    void AnotaError(const ErrorEjecucion& e);
    // A line of the same shape into Avisos: something the teacher should
    // know that costs the package nothing the bank holds.
    void AnotaAviso(const QString& texto);
    // That text: the package (its file, or its database in a folder read in
    // place) is damaged.
    QString TextoPaqueteIlegible() const;
    // Runs a statement under the error trap: outside debug mode an error
    // becomes one error line and the caller goes on.
    void Atrapa(const std::function<void()>& sentencia);
    // Given what the trap caught before its line is written; it may raise
    // something no trap takes instead (an import step whose transaction
    // the error took ends with that error as its one line).
    std::function<void(std::exception_ptr)> AlAtrapar;
    bool Depuracion() const { return entorno_.depuracion; }

    // Progress.
    void MuestraEstado(const QString& titulo, const QString& mensaje, std::int32_t maximo);
    void AvanzaEstado();
    void FijaMaximoEstado(std::int32_t maximo);
    void NotificaEstado();
    void OcultaEstado();
    void Avisa(QString texto);
    // The replace question; returns Reemplazar.
    bool ConsultaReemplazo();
    void ReiniciaPaquete();

    // Package.inf.
    QString LeeDatoInf(const QString& seccion, const QString& clave) const { return inf_.Lee(seccion, clave); }
    // A value Windows-1252 cannot hold is not written: an error line says so.
    void EscribeDatoInf(const QString& seccion, const QString& clave, const QString& valor);
    void EscribeContadores();
    const InfPaquete& Inf() const { return inf_; }

    static QString NombreTipoPaquete(std::int16_t tipo);
    static std::int16_t TipoPaqueteDesdeNombre(const QString& texto);
    // The default package file: ArchivoPaquete, else the title made safe
    // plus ".pkg" in the user's documents folder.
    QString DestinoPorDefecto() const;
    // 2 ZIP, 3 container, -1 neither (or unreadable).
    static std::int16_t TipoCompresion(const QString& ruta);
    static bool EsCarpetaExistente(const QString& ruta);
    // Extracts one entry (letter case ignored) or every entry of the opened
    // package file into the folder (the work folder when empty).
    void ExtraeArchivos(const QString& nombre, const QString& carpeta);
    // The name the reader opens a root entry by ("Package.inf", the
    // database), for one another writer stored in other letters.
    QString NombreDeLectura(const QString& entrada) const;

    // Whether an operation of this object is running.
    bool Ocupado() const { return ocupado_; }

private:
    QString LineaDelPaso(const QString& texto) const;
    // Marks the object busy for one operation; a second one started
    // meanwhile (from a handler that yields to the event loop) finds it taken.
    class Turno {
    public:
        explicit Turno(cPackage& p) : p_(p), libre_(!p.ocupado_) { p_.ocupado_ = true; }
        ~Turno()
        {
            if (libre_)
                p_.ocupado_ = false;
        }
        bool Libre() const { return libre_; }

    private:
        cPackage& p_;
        bool libre_;
    };
    // A refused operation: an error line, raised in debug mode or when the
    // operation traps nothing.
    void Rechaza(const QString& operacion, bool atrapa);

    void AbreArchivoComprimido(const QString& ruta);
    void CierraArchivoComprimido();
    void LeeGeneral();
    // A private work folder, made when the object has none.
    QString CarpetaPropia();
    void SoltaCarpetaPropia();
    // The names under the work folder that Windows-1252 cannot hold, each
    // an error line; false when there was one.
    bool NombresRepresentables();
    bool PaquetePrivado() const; // written for its owner alone
    void ComprimeContenedor(const QString& destino);
    void ComprimeZip(const QString& destino);
    void PreparaBDImportacion();
    bool VersionImportable();
    // One of the versions this program reads for its kind (kinds 1 to 3).
    bool VersionConocida() const;

    EntornoPaquete entorno_;
    OyentePaquete* oyente_ = nullptr;
    bool ocupado_ = false;

    std::int32_t alumno_ = 0, grupo_ = 0, opciones_ = 0;

    QString carpetaTrabajo_;
    QString carpetaPropia_; // the private folder, removed at Cerrar
    int bloqueoCarpeta_ = -1; // held on it while it lives: see CreaCarpetaPrivada
    QString archivoPaquete_;
    QString tituloPaquete_;
    QString tipoID_;
    std::int16_t tipoPaquete_ = 0;
    VersionPaquete version_;
    QString versionTexto_; // as Package.inf has it
    QString nombreBD_;
    QString nombreCreador_;
    void ReuneArchivosCapitulos();
    void AnotaCarpetaCapitulo(std::int32_t capitulo);
    void AnotaArchivosPaginas(std::int32_t capitulo);
    void AgregaCarpetaArchivos(QString carpeta);
    void ExpandeCarpetasArchivos();

    std::vector<ElementoPaquete> elementos_;
    QSet<quint64> vistos_; // the pairs of elementos_, for Añadir
    void CuentaElemento(std::int32_t tipo);
    ContadoresPaquete contadores_;

    QString tituloEstado_, mensajeEstado_;
    std::int32_t maximoEstado_ = 0;

    InfPaquete inf_;

    std::int16_t formatoPaquete_ = 0;
    std::unique_ptr<cZip> escritorZip_;
    std::unique_ptr<cUnzip> lectorZip_;
    std::unique_ptr<cVPK> contenedor_;

    QString rutaBDPaquete_;
    std::unique_ptr<cDatabase> bdPaquete_;
    bool exportacionFallida_ = false;
    bool discoLleno_ = false;
    bool tamañoMaximo_ = false;
    CausaErrores causa_ = CausaErrores::PaqueteDañado;
    QString DiscoSinSitio(const ErrorEjecucion& e) const;
};
