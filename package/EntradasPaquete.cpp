// Starting, opening and describing a package, and the dispatch of its
// export and import to the drivers.
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "package/CarpetaPrivada.h"
#include "package/ControladoresPaquete.h"
#include "package/LectorJet.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <system_error>

namespace {
const QString kGeneral = QStringLiteral("GENERAL");
const QString kInf = QStringLiteral("Package.inf");
const QString kCRLF = QStringLiteral("\r\n");

// The leading whole number of a counter's text; anything else reads as 0.
std::int32_t Contador(const QString& texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == u' ')
        ++i;
    long long n = 0;
    bool alguno = false;
    while (i < texto.size() && texto[i] >= u'0' && texto[i] <= u'9') {
        n = std::min<long long>(n * 10 + (texto[i].unicode() - '0'), std::numeric_limits<std::int32_t>::max());
        ++i;
        alguno = true;
    }
    return alguno ? static_cast<std::int32_t>(n) : 0;
}

// Work on a thread of its own while the caller goes on. Espera waits for it,
// letting the windows repaint meanwhile, and raises what it raised; left
// without Espera (the caller raised), it is still waited for.
class TrabajoAparte {
public:
    explicit TrabajoAparte(const std::function<void()>& trabajo)
    {
        try {
            futuro_ = std::async(std::launch::async, trabajo);
        } catch (const std::system_error&) {
            // No thread to be had: done here, as it was before.
            std::packaged_task<void()> aqui(trabajo);
            futuro_ = aqui.get_future();
            aqui();
        }
    }
    ~TrabajoAparte()
    {
        if (futuro_.valid())
            futuro_.wait();
    }
    TrabajoAparte(const TrabajoAparte&) = delete;
    TrabajoAparte& operator=(const TrabajoAparte&) = delete;

    void Espera()
    {
        const QCoreApplication* app = QCoreApplication::instance();
        const bool cede = app && QThread::currentThread() == app->thread();
        while (futuro_.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            if (cede)
                QCoreApplication::processEvents();
        futuro_.get();
    }

private:
    std::future<void> futuro_;
};
} // namespace

ControladoresPaquete& Controladores()
{
    static ControladoresPaquete c;
    return c;
}

// --- Nuevo and Abrir --------------------------------------------------------------

void cPackage::Nuevo(std::int16_t tipo, double version, const QString& titulo, const QString& carpetaTrabajo)
{
    Turno t(*this);
    if (!t.Libre())
        return Rechaza(QStringLiteral("Nuevo"), false);
    if (formatoPaquete_ != 0 || !archivoPaquete_.isEmpty())
        CierraArchivoComprimido();
    CierraBDPaquete();
    ReiniciaPaquete();
    const QString carpeta = carpetaTrabajo.isEmpty() ? CarpetaPropia() : carpetaTrabajo;
    carpetaTrabajo_ = carpeta;
    tipoPaquete_ = tipo;
    version_ = VersionPaquete::DeValor(version);
    versionTexto_ = version_.Texto();
    tituloPaquete_ = titulo;
    nombreBD_ = QStringLiteral("Exportar.mdb");
    rutaBDPaquete_.clear();
    exportacionFallida_ = false;
    VaciaCarpeta(carpeta);

    inf_.Nuevo(UneRuta(carpeta, kInf));
    EscribeDatoInf(kGeneral, QStringLiteral("Tipo"), NombreTipoPaquete(tipo));
    EscribeDatoInf(kGeneral, QStringLiteral("Version"), version_.Texto());
    EscribeDatoInf(kGeneral, QStringLiteral("DB"), nombreBD_);
    if (entorno_.creadorPropio != 0) {
        QString nombre = entorno_.nombreCreadorPropio;
        if (nombre.isEmpty() && ContextoDatos().bd)
            nombre = CampoTexto(QStringLiteral("Creadores"), QStringLiteral("Nombre"), entorno_.creadorPropio);
        EscribeDatoInf(kGeneral, QStringLiteral("Creador"), nombre);
    }
    EscribeDatoInf(kGeneral, QStringLiteral("Titulo"), titulo);
}

void cPackage::Abrir(const QString& ruta)
{
    Turno t(*this);
    if (!t.Libre())
        return Rechaza(QStringLiteral("Abrir"), false);
    if (formatoPaquete_ != 0 || !archivoPaquete_.isEmpty())
        CierraArchivoComprimido();
    CierraBDPaquete();
    ReiniciaPaquete();
    rutaBDPaquete_.clear();
    exportacionFallida_ = false;
    const QString base = entorno_.carpetaBase.isEmpty() ? QDir::currentPath() : entorno_.carpetaBase;
    const QString absoluta = ruta.isEmpty() ? QString() : RutaAbsoluta(ruta, base);
    if (ruta.isEmpty()) {
        carpetaTrabajo_ = CarpetaPropia();
    } else if (EsCarpetaExistente(absoluta)) {
        carpetaTrabajo_ = absoluta;
    } else {
        // A fresh private folder: nothing of an earlier package is read
        // as this one's.
        SoltaCarpetaPropia();
        carpetaTrabajo_ = CarpetaPropia();
        archivoPaquete_ = absoluta;
    }
    if (!archivoPaquete_.isEmpty()) {
        AbreArchivoComprimido(archivoPaquete_);
        ExtraeArchivos(kInf, {});
    }
    inf_.Abre(UneRuta(carpetaTrabajo_, kInf));
    LeeGeneral();
}

void cPackage::LeeGeneral()
{
    tipoID_ = inf_.Lee(kGeneral, QStringLiteral("Tipo"));
    versionTexto_ = inf_.Lee(kGeneral, QStringLiteral("Version"));
    version_ = VersionPaquete::DeTexto(versionTexto_);
    tituloPaquete_ = inf_.Lee(kGeneral, QStringLiteral("Titulo"));
    nombreBD_ = inf_.Lee(kGeneral, QStringLiteral("DB"));
    nombreCreador_ = inf_.Lee(kGeneral, QStringLiteral("Creador"));
    auto lee = [this](const char16_t* clave) { return Contador(inf_.Lee(kGeneral, QString::fromUtf16(clave))); };
    contadores_.NumPreguntas = lee(u"Preguntas");
    contadores_.NumImagenes = lee(u"Imagenes");
    contadores_.NumVideos = lee(u"Videos");
    contadores_.NumTextos = lee(u"Textos");
    contadores_.NumTests = lee(u"Tests");
    contadores_.NumPreguntasTests = lee(u"PreguntasTests");
    contadores_.NumCarpetas = lee(u"Carpetas");
    contadores_.NumCreadores = lee(u"Creadores");
    contadores_.NumCorrectores = lee(u"Correctores");
    contadores_.NumLibros = lee(u"Libros");
    contadores_.NumCapitulos = lee(u"Capitulos");
    contadores_.NumPaginas = lee(u"Paginas");
    contadores_.NumArchivos = lee(u"Archivos");
    tipoPaquete_ = TipoPaqueteDesdeNombre(tipoID_);
}

// --- Description ---------------------------------------------------------------------

QString cPackage::ObtieneConts(const QString& sangria) const
{
    const ContadoresPaquete& c = contadores_;
    QString s;
    auto linea = [&](std::int32_t n, const QString& texto) {
        if (n > 0)
            s += sangria + texto + kCRLF;
    };
    const QString s1 = TextoPaquete(TextoPaq::SufijoS), es = TextoPaquete(TextoPaq::SufijoEs);
    auto cantidad = [](std::int32_t n, int palabra, const QString& sufijo) {
        return TextoCantidad(n, TextoPaquete(palabra), sufijo);
    };
    linea(c.NumPreguntas, cantidad(c.NumPreguntas, TextoPaq::Pregunta, s1));
    linea(c.NumImagenes, TextoCantidadSingularPlural(c.NumImagenes, TextoPaquete(TextoPaq::Imagen),
                                                     TextoPaquete(TextoPaq::Imagenes)));
    linea(c.NumVideos, cantidad(c.NumVideos, TextoPaq::Video, s1));
    linea(c.NumTextos, cantidad(c.NumTextos, TextoPaq::Texto, s1));
    linea(c.NumTests, cantidad(c.NumTests, TextoPaq::Test, s1));
    // The folders that travel are said too: importing them changes the
    // teacher's folders of tests.
    linea(c.NumCarpetas, cantidad(c.NumCarpetas, TextoPaq::Carpeta, s1));
    linea(c.NumCorrectores, cantidad(c.NumCorrectores, TextoPaq::Corrector, es));
    linea(c.NumLibros, cantidad(c.NumLibros, TextoPaq::Libro, s1));
    linea(c.NumCapitulos, cantidad(c.NumCapitulos, TextoPaq::Capitulo, s1));
    linea(c.NumPaginas, cantidad(c.NumPaginas, TextoPaq::Pagina, s1));
    return s;
}

QString cPackage::ObtieneInfo()
{
    if (tipoID_.isEmpty()) {
        InfoResumida = TextoPaquete(TextoPaq::Dañado);
        PuedeImportar = false;
        return InfoResumida;
    }
    const QString& T = entorno_.tituloPrograma;
    // A plug-in package's kind text names the maker of the shared file, not
    // what the package is.
    const QString tipo = tipoPaquete_ == TipoPaq::Plugin ? TextoPaquete(TextoPaq::TipoPlugin) : tipoID_;
    QString s = tipo + TextoPaquete(TextoPaq::Version) + version_.Texto() + kCRLF;
    s += TextoPaquete(TextoPaq::Creador) + nombreCreador_ + kCRLF;
    s += TextoPaquete(TextoPaq::Descripcion) + tituloPaquete_ + kCRLF;
    const QString conts = ObtieneConts(QStringLiteral("    "));
    if (!conts.isEmpty())
        s += TextoPaquete(TextoPaq::Contiene) + kCRLF + conts;

    const bool alumnos = entorno_.importarComoAlumnos;
    // The title goes in whole: a "%" in it is no placeholder.
    auto frase = [&](int n) { return TextoPaquete(n).arg(T); };
    const QString puede = frase(TextoPaq::Puede);
    // Accepted silently, or refused (or limited) with a sentence appended.
    auto acepta = [&] {
        PuedeImportar = true;
        InfoResumida = puede;
    };
    auto añade = [&](bool puedeImportar, const QString& frase, bool resume = true) {
        PuedeImportar = puedeImportar;
        s += frase;
        if (resume)
            InfoResumida = frase;
    };
    const VersionPaquete& v = version_;
    // A version below the limit that was never written (-1, 1.5, a text
    // that is no number) is refused here, not only when imported.
    const bool conocida = VersionConocida();
    const QString desconocida = frase(TextoPaq::NoImportable);
    switch (tipoPaquete_) {
    case TipoPaq::General:
        if (!v.HastaDe(24))
            añade(false, frase(TextoPaq::NuevaImportar));
        else if (!conocida)
            añade(false, desconocida);
        else
            acepta();
        break;
    case TipoPaq::Alumno:
        if (!v.HastaDe(24))
            añade(false, frase(TextoPaq::NuevaImportar));
        else if (alumnos)
            conocida ? acepta() : añade(false, desconocida);
        else if (v.MenorQue(11))
            añade(false, frase(TextoPaq::NoPuede));
        else if (!conocida)
            añade(false, desconocida);
        else
            añade(true, frase(TextoPaq::SoloHistorial));
        break;
    case TipoPaq::Libro:
        if (alumnos)
            añade(false, frase(TextoPaq::NoLibros), false);
        else if (!v.HastaDe(10))
            añade(false, frase(TextoPaq::NuevaInstalar));
        else if (!conocida)
            añade(false, desconocida);
        else
            acepta();
        break;
    case TipoPaq::Plugin:
        if (alumnos)
            añade(false, frase(TextoPaq::NoPlugins));
        else if (v.HastaDe(10))
            acepta();
        else
            añade(false, frase(TextoPaq::NuevaPlugin));
        break;
    case TipoPaq::Copia:
        if (v.HastaDe(20))
            acepta();
        else
            añade(false, frase(TextoPaq::NuevaRestaurar));
        break;
    default:
        añade(false, frase(TextoPaq::NoImportable));
        break;
    }
    return s;
}

// --- Export and import ---------------------------------------------------------------

void cPackage::Exportar()
{
    Turno t(*this);
    if (!t.Libre())
        return Rechaza(QStringLiteral("Exportar"), true);
    const ControladoresPaquete& c = Controladores();
    const ControladoresPaquete::Controlador* driver = nullptr;
    switch (tipoPaquete_) {
    case TipoPaq::General:
        driver = &c.exportaGeneral;
        break;
    case TipoPaq::Alumno:
        driver = &c.exportaAlumno;
        break;
    case TipoPaq::Libro:
        driver = &c.exportaLibro;
        break;
    case TipoPaq::Copia:
        driver = &c.exportaCopia;
        break;
    default:
        break;
    }
    if (!driver || !*driver) {
        Errores.Clear();
        AnotaError(TextoPaquete(TextoPaq::TipoNoSoportado));
        // Nothing was exported: no package may be written from this folder.
        exportacionFallida_ = true;
    } else {
        Atrapa([&] { (*driver)(*this); });
    }
    if (const int n = inf_.Cierra()) {
        // The cause, where known, counts as any other full disk's.
        if (!inf_.Motivo().isEmpty())
            AnotaError(ErrorEjecucion(n, inf_.Motivo()));
        else
            AnotaError(TextoPaquete(TextoPaq::ErrorCrearInf).arg(n));
    }
    if (const int n = inf_.Abre(UneRuta(carpetaTrabajo_, kInf)))
        AnotaError(TextoPaquete(TextoPaq::ErrorReabrirInf).arg(n));
}

bool cPackage::VersionConocida() const
{
    static const int conocidas[] = {10, 11, 12, 13, 20, 21, 22, 23, 24};
    if (tipoPaquete_ == TipoPaq::Libro)
        return version_.Es(10);
    for (int d : conocidas)
        if (version_.Es(d))
            return true;
    return false;
}

bool cPackage::VersionImportable()
{
    const bool vale = VersionConocida();
    if (!vale) {
        const QString texto = versionTexto_.isEmpty() ? version_.Texto() : versionTexto_;
        AnotaError(TextoPaquete(TextoPaq::VersionDesconocida).arg(texto));
        Cancelar = true;
    }
    return vale;
}

void cPackage::PreparaBDImportacion()
{
    rutaBDPaquete_.clear();
    // The name comes from the package: it never leaves the work folder.
    const QString ruta = RutaDentroDe(carpetaTrabajo_, nombreBD_);
    if (ruta.isEmpty())
        LanzaError(CodigoError::LlamadaNoValida,
                   TextoPaquete(TextoPaq::NombreBDNoValido).arg(nombreBD_));
    const QString existente = RutaExistente(ruta);
    if (!EsBaseJet(existente)) {
        rutaBDPaquete_ = existente;
        return;
    }
    const QString copia = ArchivoTemporal(carpetaTrabajo_);
    if (copia.isEmpty())
        LanzaError(CodigoError::PermisoDenegado);
    try {
        LectorJetActual().Convierte(existente, copia);
    } catch (...) {
        QFile::remove(copia);
        throw;
    }
    rutaBDPaquete_ = copia;
}

void cPackage::Importar()
{
    Turno t(*this);
    if (!t.Libre())
        return Rechaza(QStringLiteral("Importar"), true);
    ValorEstado = 0;
    Operacion = QStringLiteral("Importar");
    // A backup holds a whole copy of the database: it is unpacked beside the
    // database, on its disk (where the restore renames it into place), not
    // in the session's small memory-backed folder.
    if (tipoPaquete_ == TipoPaq::Copia && !archivoPaquete_.isEmpty() && carpetaTrabajo_ == carpetaPropia_
        && entorno_.carpetaTrabajo.isEmpty() && !entorno_.usaODBC && !entorno_.archivoBD.isEmpty())
        Atrapa([&] {
            SoltaCarpetaPropia();
            entorno_.carpetaTrabajo = QFileInfo(entorno_.archivoBD).absolutePath();
            carpetaTrabajo_ = CarpetaPropia();
        });
    const int antesExtraer = Errores.ListCount();
    {
        // The package file is unpacked on a thread of its own while the
        // status window is made and first painted, which in a program just
        // started costs as much (the fonts, the desktop's services). What
        // the unpacking raised is told once the window shows, as before.
        std::optional<TrabajoAparte> extraccion;
        if (formatoPaquete_ == 2 || formatoPaquete_ == 3)
            extraccion.emplace([this] { ExtraeArchivos({}, {}); });
        MuestraEstado(TextoPaquete(TextoPaq::Importar), TextoPaquete(TextoPaq::Leyendo), 0);
        if (extraccion)
            Atrapa([&] { extraccion->Espera(); });
    }
    const ControladoresPaquete& c = Controladores();
    if (Errores.ListCount() != antesExtraer) {
        // A package that does not extract whole is damaged: none of it is
        // imported, not even what could be read. The line says why.
    } else if (tipoPaquete_ == TipoPaq::Copia) {
        Atrapa([&] {
            if (!c.restaura)
                LanzaError(CodigoError::LlamadaNoValida, QStringLiteral("No hay nada que restaure copias de seguridad."));
            c.restaura(*this);
        });
    } else {
        const bool porVersion = tipoPaquete_ >= TipoPaq::General && tipoPaquete_ <= TipoPaq::Libro;
        if (!porVersion || VersionImportable()) {
            bool lista = true;
            if (porVersion) {
                const int antes = Errores.ListCount();
                Atrapa([&] { PreparaBDImportacion(); });
                lista = Errores.ListCount() == antes;
            }
            if (lista)
                Atrapa([&] {
                    if (!c.importa)
                        LanzaError(CodigoError::LlamadaNoValida, QStringLiteral("No hay nada que importe paquetes."));
                    c.importa(*this);
                });
        }
    }
    Operacion.clear();
    OcultaEstado();
}
