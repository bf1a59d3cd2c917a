#include "package/cPackage.h"

#include "data/Motor.h"
#include "data/cDatabase.h"
#include "package/CarpetaPrivada.h"
#include "package/LectorJet.h"
#include "package/TextosPaquete.h"
#include "package/archivo/cUnzip.h"
#include "package/archivo/cVPK.h"
#include "package/archivo/cZip.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <new>

cPackage::cPackage(EntornoPaquete entorno, OyentePaquete* oyente)
    : entorno_(std::move(entorno)), oyente_(oyente)
{
    elementos_.reserve(100);
    ReiniciaPaquete();
}

cPackage::~cPackage()
{
    // The listener may be half gone by now (a window's member): it hears
    // nothing more.
    oyente_ = nullptr;
    ocupado_ = false;
    Cerrar();
}

void cPackage::ReiniciaPaquete()
{
    contadores_ = {};
    elementos_.clear();
    vistos_.clear();
    CacheCategorias.Vacia();
    ResumenImportacion.clear();
    Operacion.clear();
    ElementoActual.clear();
    ValorEstado = 0;
    maximoEstado_ = 0;
    alumno_ = 0;
    opciones_ = 0;
    Errores.Clear();
    discoLleno_ = false;
    tamañoMaximo_ = false;
    causa_ = CausaErrores::PaqueteDañado;
    Avisos.Clear();
    Archivos.Clear();
    AvisoArchivosFueraCarpeta = false;
    PuedeImportar = false;
    Reemplazar = false;
    Cancelar = false;
    Detener = false;
    DetenidaEn.clear();
    SoloActualizar = false;
    PreguntaReemplazo = true;
}

// --- Errors -----------------------------------------------------------------

QString cPackage::LineaDelPaso(const QString& texto) const
{
    QString donde;
    if (!Operacion.isEmpty())
        donde += QStringLiteral(" durante ") + NombrePaso(Operacion, tipoPaquete_ == TipoPaq::Copia);
    if (!ElementoActual.isEmpty())
        donde += QStringLiteral(" en '") + ElementoActual + u'\'';
    if (donde.isEmpty())
        return texto;
    // Said after a whole sentence, the step would stand alone past its full
    // stop: it goes inside, before it.
    if (texto.endsWith(u'.'))
        return texto.chopped(1) + QStringLiteral(" (") + donde.mid(1) + QStringLiteral(").");
    return texto + donde;
}

void cPackage::AnotaError(const QString& texto)
{
    Errores.AddItem(LineaDelPaso(texto), 0);
}

void cPackage::AnotaAviso(const QString& texto)
{
    Avisos.AddItem(LineaDelPaso(texto), 0);
}

void cPackage::AnotaError(const ErrorEjecucion& e)
{
    discoLleno_ = discoLleno_ || e.Numero() == CodigoError::DiscoLleno;
    tamañoMaximo_ = tamañoMaximo_ || (e.Numero() == CodigoError::DiscoLleno && DiceTamañoMaximo(e.Descripcion()));
    // The engine's words for a damaged file would send the teacher to repair
    // their own database: a damaged package database names the package.
    const bool dañada = e.Numero() == ErrorDatos::BaseDañada || e.Numero() == ErrorDatos::NoEsBaseDatos;
    if (dañada && !rutaBDPaquete_.isEmpty() && e.Descripcion().contains(rutaBDPaquete_)) {
        AnotaError(QStringLiteral("Error %1 (%2)").arg(e.Numero()).arg(TextoPaqueteIlegible()));
        return;
    }
    AnotaError(QStringLiteral("Error %1 (%2)").arg(e.Numero()).arg(DiscoSinSitio(e)));
}

CausaErrores cPackage::Causa() const
{
    if (tamañoMaximo_)
        return CausaErrores::TamañoMaximo;
    if (discoLleno_)
        return CausaErrores::DiscoLleno;
    return causa_;
}

QString cPackage::DiscoSinSitio(const ErrorEjecucion& e) const
{
    // The package's own work folder is gone by the time the line is read: a
    // disk without room is named by the folder the work folder was made in,
    // which is on that disk.
    QString d = e.Descripcion();
    if (e.Numero() != CodigoError::DiscoLleno || carpetaPropia_.isEmpty())
        return d;
    const QString propia = QDir::toNativeSeparators(carpetaPropia_);
    const qsizetype i = d.indexOf(propia);
    const qsizetype tras = i + propia.size();
    if (i < 0 || tras >= d.size() || (d[tras] != u':' && d[tras] != u'/'))
        return d;
    const qsizetype fin = d.indexOf(u':', tras);
    if (fin < 0)
        return d;
    return d.replace(i, fin - i, QDir::toNativeSeparators(QFileInfo(carpetaPropia_).absolutePath()));
}

QString cPackage::TextoPaqueteIlegible() const
{
    // A folder read in place is the package itself.
    const QString donde = !archivoPaquete_.isEmpty() ? archivoPaquete_ : UneRuta(carpetaTrabajo_, nombreBD_);
    return TextoPaquete(TextoPaq::PaqueteIlegible).arg(donde);
}

void cPackage::Atrapa(const std::function<void()>& sentencia)
{
    if (entorno_.depuracion) {
        sentencia();
        return;
    }
    try {
        try {
            sentencia();
        } catch (const std::exception&) {
            if (AlAtrapar)
                AlAtrapar(std::current_exception());
            throw;
        }
    } catch (const ErrorEjecucion& e) {
        AnotaError(e);
    } catch (const std::bad_alloc&) {
        AnotaError(ErrorEjecucion(CodigoError::SinMemoria, DescripcionError(CodigoError::SinMemoria)));
    } catch (const std::exception& e) {
        AnotaError(ErrorEjecucion(CodigoError::LlamadaNoValida, QString::fromUtf8(e.what())));
    }
}

void cPackage::Rechaza(const QString& operacion, bool atrapa)
{
    if (!atrapa || entorno_.depuracion)
        throw ErrorEjecucion(CodigoError::LlamadaNoValida, TextoPaquete(TextoPaq::Ocupado), operacion);
    AnotaError(TextoPaquete(TextoPaq::Ocupado));
}

// --- Progress and events ------------------------------------------------------

void cPackage::MuestraEstado(const QString& titulo, const QString& mensaje, std::int32_t maximo)
{
    tituloEstado_ = titulo;
    mensajeEstado_ = mensaje;
    if (maximo != 0 && maximoEstado_ == 0)
        maximoEstado_ = maximo;
    if (oyente_)
        oyente_->ShowStatus();
    NotificaEstado();
}

void cPackage::AvanzaEstado()
{
    ++ValorEstado;
    NotificaEstado();
}

void cPackage::FijaMaximoEstado(std::int32_t maximo)
{
    maximoEstado_ = maximo;
    NotificaEstado();
}

void cPackage::NotificaEstado()
{
    // The values themselves go by reference: a handler may change them.
    if (oyente_)
        oyente_->SetStatus(tituloEstado_, mensajeEstado_, ValorEstado, maximoEstado_);
}

void cPackage::OcultaEstado()
{
    if (oyente_)
        oyente_->HideStatus();
}

void cPackage::Avisa(QString texto)
{
    if (oyente_)
        oyente_->Message(texto);
}

bool cPackage::ConsultaReemplazo()
{
    if (PreguntaReemplazo && oyente_)
        oyente_->Reemplazo(Reemplazar);
    return Reemplazar;
}

// --- Package.inf ---------------------------------------------------------------

void cPackage::EscribeDatoInf(const QString& seccion, const QString& clave, const QString& valor)
{
    // A line end inside a value would start lines of its own in the file.
    QString v = valor;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    for (const QString* t : std::initializer_list<const QString*>{&seccion, &clave, &v})
        for (QChar c : *t)
            if (c != u'?' && CodigoAnsi(c) == '?') {
                AnotaError(TextoPaquete(TextoPaq::TextoNoAdmitido).arg(*t));
                return;
            }
    inf_.Escribe(seccion, clave, v);
}

void cPackage::EscribeContadores()
{
    struct Clave {
        const char16_t* nombre;
        std::int32_t ContadoresPaquete::*contador;
        int desde; // first version, in tenths
    };
    static const Clave claves[] = {
        {u"Preguntas", &ContadoresPaquete::NumPreguntas, 0},
        {u"Imagenes", &ContadoresPaquete::NumImagenes, 0},
        {u"Videos", &ContadoresPaquete::NumVideos, 0},
        {u"Textos", &ContadoresPaquete::NumTextos, 0},
        {u"Tests", &ContadoresPaquete::NumTests, 0},
        {u"PreguntasTests", &ContadoresPaquete::NumPreguntasTests, 0},
        {u"Correctores", &ContadoresPaquete::NumCorrectores, 11},
        {u"Libros", &ContadoresPaquete::NumLibros, 12},
        {u"Capitulos", &ContadoresPaquete::NumCapitulos, 12},
        {u"Paginas", &ContadoresPaquete::NumPaginas, 12},
        {u"Archivos", &ContadoresPaquete::NumArchivos, 12},
        {u"Carpetas", &ContadoresPaquete::NumCarpetas, 13},
        {u"TestsCarpetas", &ContadoresPaquete::NumTestsCarpetas, 13},
        {u"Creadores", &ContadoresPaquete::NumCreadores, 0},
    };
    for (const Clave& c : claves) {
        const std::int32_t n = contadores_.*(c.contador);
        if (version_.DesdeDe(c.desde) && n > 0)
            EscribeDatoInf(QStringLiteral("GENERAL"), QString::fromUtf16(c.nombre), QString::number(n));
    }
}

QString cPackage::NombreTipoPaquete(std::int16_t tipo)
{
    switch (tipo) {
    case TipoPaq::General:
        return QStringLiteral("Exportación Velmora");
    case TipoPaq::Alumno:
        return QStringLiteral("Paquete Velmora Alumnos");
    case TipoPaq::Libro:
        return QStringLiteral("Libro Velmora");
    case TipoPaq::Plugin:
        return QStringLiteral("Plugin Zub");
    case TipoPaq::Copia:
        return QStringLiteral("Copia de seguridad de Velmora");
    default:
        return {};
    }
}

std::int16_t cPackage::TipoPaqueteDesdeNombre(const QString& texto)
{
    for (std::int16_t t = 1; t <= 5; ++t)
        if (texto == NombreTipoPaquete(t))
            return t;
    // The kind text read back through another code page: any one character
    // where the "ó" was.
    static const QString antes = QStringLiteral("Exportaci"), despues = QStringLiteral("n Velmora");
    if (texto.size() == antes.size() + 1 + despues.size() && texto.startsWith(antes) && texto.endsWith(despues))
        return TipoPaq::General;
    return 0;
}

// --- Closing ---------------------------------------------------------------------

QString cPackage::CarpetaPropia()
{
    if (carpetaPropia_.isEmpty())
        carpetaPropia_ = CreaCarpetaPrivada(entorno_.carpetaTrabajo, &bloqueoCarpeta_);
    return carpetaPropia_;
}

void cPackage::SoltaCarpetaPropia()
{
    BorraCarpetaPrivada(carpetaPropia_, bloqueoCarpeta_);
    carpetaPropia_.clear();
    bloqueoCarpeta_ = -1;
}

void cPackage::Cerrar()
{
    Turno t(*this);
    if (!t.Libre())
        return;
    try {
        if (!archivoPaquete_.isEmpty() || formatoPaquete_ != 0)
            CierraArchivoComprimido();
    } catch (...) {
    }
    try {
        CierraBDPaquete();
    } catch (...) {
    }
    if (!carpetaTrabajo_.isEmpty()) {
        if (inf_.Cierra() != 0)
            inf_.Reinicia();
    }
    // A folder the caller named stays as it is; ours goes whole.
    SoltaCarpetaPropia();
    carpetaTrabajo_.clear();
    OcultaEstado();
}

// --- The package database -------------------------------------------------------

bool cPackage::CreaBDPaquete()
{
    const QString destino = RutaDentroDe(carpetaTrabajo_, nombreBD_);
    const QString plantilla = UneRuta(entorno_.carpetaPlantillas, QStringLiteral("Exportar.mdb"));
    try {
        if (destino.isEmpty())
            LanzaError(CodigoError::LlamadaNoValida, QStringLiteral("El nombre '%1' no es válido.").arg(nombreBD_));
        if (entorno_.carpetaPlantillas.isEmpty() || !ExisteArchivo(plantilla))
            LanzaError(CodigoError::ArchivoNoEncontrado,
                       QStringLiteral("No se encuentra la plantilla %1.").arg(plantilla));
        const QString temporal = ArchivoTemporal(carpetaTrabajo_);
        if (temporal.isEmpty())
            LanzaError(CodigoError::PermisoDenegado);
        QFile::remove(temporal);
        if (!QFile::copy(plantilla, temporal)) {
            QFile::remove(temporal);
            LanzaError(CodigoError::ErrorEntradaSalida);
        }
        if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) != 0) {
            const int e = errno;
            QFile::remove(temporal);
            LanzaError(NumeroErrorArchivo(e));
        }
        rutaBDPaquete_ = destino;
        bdPaquete_ = std::make_unique<cDatabase>();
        bdPaquete_->OpenMDB(destino);
        // A scratch file of ours, written once and then packed: its pages
        // need not go through a write-ahead log first, which writes each
        // of them twice; a journal in memory still undoes a failed item.
        if (cMotor* m = bdPaquete_->GetConnection(); m && m->EsSQLite())
            m->Consulta(QStringLiteral("pragma journal_mode = memory"));
        return true;
    } catch (const ErrorEjecucion& e) {
        bdPaquete_.reset();
        exportacionFallida_ = true;
        if (entorno_.depuracion)
            throw;
        AnotaError(TextoPaquete(TextoPaq::SinBDPaquete).arg(e.Descripcion(), QString::number(e.Numero())));
        return false;
    }
}

namespace {
// The import reads the package database's pages about once each, a table
// in the order of its rows: a small page cache serves that as fast as a
// memory map or a large cache, and keeps what the process holds of the
// file flat whatever its size. A map held every page read to the end (the
// whole file at the peak); a large cache grew a page at a time.
void CacheLecturaBDPaquete(cDatabase& bd)
{
    cMotor* m = bd.GetConnection();
    if (!m || !m->EsSQLite())
        return;
    try {
        m->Consulta(QStringLiteral("pragma cache_size = -1024"));
    } catch (const ErrorEjecucion&) {
        // The connection's own cache, larger.
    }
}
} // namespace

bool cPackage::AbreBDPaquete()
{
    try {
        if (rutaBDPaquete_.isEmpty() || !ExisteArchivo(rutaBDPaquete_))
            LanzaError(CodigoError::ArchivoNoEncontrado);
        // A Jet file is only ever read by the reader, never opened here.
        if (EsBaseJet(rutaBDPaquete_))
            LanzaError(CodigoError::FormatoNoValido);
        bdPaquete_ = std::make_unique<cDatabase>();
        bdPaquete_->OpenMDB(rutaBDPaquete_, false, true);
        CacheLecturaBDPaquete(*bdPaquete_);
        return true;
    } catch (const ErrorEjecucion& e) {
        bdPaquete_.reset();
        if (entorno_.depuracion)
            throw;
        AnotaError(e);
        return false;
    }
}

void cPackage::EsperaComprobacionBDPaquete()
{
    if (bdPaquete_ && bdPaquete_->GetConnection())
        bdPaquete_->GetConnection()->EsperaComprobacion();
}

void cPackage::CierraBDPaquete()
{
    if (bdPaquete_) {
        auto bd = std::move(bdPaquete_);
        bd->CloseEx();
    }
}
