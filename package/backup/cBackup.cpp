#include "package/backup/cBackup.h"

#include "data/CambiosBD.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/backup/CopiaServidor.h"
#include "package/backup/SalidaRestauracion.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/CarpetasSistema.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/IniFilePlus.h"
#include "runtime/Localizacion.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {
const QString kGeneral = QStringLiteral("GENERAL");
const QString kUltimoBackup = QStringLiteral("UltimoBackup");

// Message-box styles.
constexpr int kSiNo = 4, kPregunta = 32, kAdvertencia = 48, kInformacion = 64, kSegundoBoton = 256;

QStringList Originales()
{
    return {
        QStringLiteral("Se han producido errores durante la operación."),
        QStringLiteral("¿Desea ver un listado detallado de los errores encontrados?"),
        QStringLiteral("Lista de errores"),
        QStringLiteral("Copia de seguridad"),
        QStringLiteral("Seleccione la carpeta en la que desea guardar la copia de seguridad."),
        QStringLiteral("Restaurar copia de seguridad"),
        QStringLiteral("Seleccione el archivo de copia de seguridad que desea restaurar."),
        QStringLiteral("Esta operación borrará todos los datos de la base de datos actual, y no puede ser "
                       "cancelada o anulada. ¿Realmente desea continuar?"),
        QStringLiteral("La copia de seguridad se restauró correctamente."),
        QStringLiteral("Se ha guardado la copia de seguridad en %1."),
    };
}

TablaConsts& Tabla()
{
    static TablaConsts t = [] {
        TablaConsts n;
        n.Define(Originales());
        return n;
    }();
    return t;
}
} // namespace

cBackup::cBackup(EntornoPaquete entorno, InterfazCopia interfaz, OyentePaquete* estado)
    : entorno_(std::move(entorno)), interfaz_(std::move(interfaz)), estado_(estado)
{
    // A backup's work folder holds a whole copy of the database: beside it,
    // on the disk that holds the database, never in the small memory-backed
    // folder of the session.
    if (entorno_.carpetaTrabajo.isEmpty() && !entorno_.usaODBC && !entorno_.archivoBD.isEmpty())
        entorno_.carpetaTrabajo = QFileInfo(entorno_.archivoBD).absolutePath();
}

cBackup::~cBackup() = default;

QString cBackup::Consts(int n) { return Tabla()(n); }

void cBackup::LocalizeConstants(const cLocalize* loc)
{
    Tabla().Define(Originales());
    if (loc)
        Tabla().Localiza(*loc, QStringLiteral("cBackup"));
}

QString cBackup::CarpetaInicial() const
{
    // The documents folder the rest of the program uses: the home folder
    // when the desktop has none.
    return entorno_.carpetaDocumentos.isEmpty() ? CarpetaDocumentosUsuario() : entorno_.carpetaDocumentos;
}

QString cBackup::NombreCopia(const QString& carpeta, const QDate& dia)
{
    const QString base = LimpiaNombreArchivo(QStringLiteral("Backup ") + dia.toString(QStringLiteral("yyyy-MM-dd")));
    const QDir d(carpeta);
    QString ruta = d.filePath(base + QStringLiteral(".pkg"));
    // An earlier backup of the day is kept, never replaced without a word.
    for (int n = 2; QFileInfo::exists(ruta) && n < 10000; ++n)
        ruta = d.filePath(base + QStringLiteral(" (%1).pkg").arg(n));
    return ruta;
}

void cBackup::HazBackup()
{
    ArchivoEscrito.clear();
    const QString titulo = Consts(4);
    const QString carpeta =
        interfaz_.pideCarpeta ? interfaz_.pideCarpeta(CarpetaInicial(), Consts(5), titulo) : QString();
    if (carpeta.isEmpty())
        return;
    const QDate hoy = Reloj::Ahora().date();
    Pk = std::make_unique<cPackage>(entorno_, this);
    Pk->Nuevo(TipoPaq::Copia, 2.0, QStringLiteral("Backup ") + hoy.toString(QStringLiteral("yyyy-MM-dd")));
    const QString destino = NombreCopia(carpeta, hoy);
    Pk->Exportar();
    Pk->Comprimir(destino, 0);
    Pk->Cerrar();
    // The date says a backup can be restored: only one read back whole counts.
    const bool legible = QFileInfo::exists(destino) && CopiaLegible(destino);
    if (!legible && QFileInfo::exists(destino))
        Pk->Errores.AddItem(QStringLiteral("La copia de seguridad escrita no se puede leer: ") + destino, 0);
    MostrarErroresBackup(titulo);
    if (legible) {
        ArchivoEscrito = destino;
        IniFilePlus::WriteIniValue(kGeneral, kUltimoBackup, hoy.toString(QStringLiteral("d/M/yyyy")));
        // The teacher is told what was written, and where.
        if (Pk->Errores.ListCount() == 0)
            Mensaje(Consts(10).arg(QDir::toNativeSeparators(destino)), kInformacion, titulo);
    }
}

bool cBackup::CopiaLegible(const QString& archivo)
{
    cPackage v(entorno_);
    bool ok = false;
    try {
        v.Abrir(archivo);
        if (v.ObtieneTipo() == TipoPaq::Copia && entorno_.usaODBC) {
            // A server's files are read by the server alone: the backup must
            // at least hold them.
            v.ExtraeArchivos({}, {});
            const QString carpeta = RutaDentroDe(v.CarpetaTrabajo(), v.LeeDatoInf(kGeneral, QStringLiteral("DB")));
            ok = !carpeta.isEmpty() && !ArchivosDeDatos(carpeta).isEmpty();
        } else if (v.ObtieneTipo() == TipoPaq::Copia) {
            v.ExtraeArchivos(QStringLiteral("Exportar.mdb"), {});
            ok = BDIntacta(QDir(v.CarpetaTrabajo()).filePath(QStringLiteral("Exportar.mdb")), nullptr,
                           v.CarpetaTrabajoPropia());
        }
    } catch (const ErrorEjecucion&) {
        ok = false;
    }
    v.Cerrar();
    return ok;
}

void cBackup::RecuperaBackup()
{
    const QString titulo = Consts(6);
    // No restore runs over one that did not finish: the teacher settles that
    // one first.
    if (OfreceSalidasRestauracion(entorno_, titulo))
        return;
    const QString archivo =
        interfaz_.pideArchivo
            ? interfaz_.pideArchivo(CarpetaInicial(), Consts(7), titulo, [this](const QString& r) { return ValidarRuta(r); })
            : QString();
    if (archivo.isEmpty())
        return;
    // Asked once the backup has passed its checks: a backup that would be
    // refused is refused without the question.
    EntornoPaquete entorno = entorno_;
    entorno.confirmaRestauracion = [titulo] {
        return Mensaje(Consts(8), kSiNo | kPregunta | kSegundoBoton, titulo) == RespuestaMsg::Si;
    };
    Pk = std::make_unique<cPackage>(entorno, this);
    try {
        Pk->Abrir(archivo);
        Pk->Importar();
    } catch (const ErrorEjecucion& e) {
        Pk->AnotaError(e);
    }
    Pk->Cerrar();
    if (Pk->Cancelar && Pk->Errores.ListCount() == 0)
        return;
    // No window goes on showing what it read before.
    AvisaCambiosBD();
    // The date of the last backup made stays: that backup is still there,
    // whatever was restored.
    if (Pk->Errores.ListCount() == 0)
        Mensaje(ConAvisosPaquete(Consts(9), Pk->Avisos), kInformacion, titulo);
    MostrarErroresBackup(titulo);
}

bool cBackup::ValidarRuta(const QString& ruta)
{
    // A private object: the operation of Pk, if any, is left alone.
    cPackage p(entorno_);
    bool es = false;
    try {
        p.Abrir(ruta);
        es = p.ObtieneTipo() == TipoPaq::Copia;
    } catch (const ErrorEjecucion&) {
        es = false;
    }
    p.Cerrar();
    return es;
}

void cBackup::MostrarErroresBackup(const QString& titulo)
{
    if (!Pk || Pk->Errores.ListCount() == 0)
        return;
    const int r = Mensaje(Consts(1) + QStringLiteral("\r\n\r\n") + Consts(2), kSiNo | kAdvertencia, titulo);
    if (r == RespuestaMsg::Si && interfaz_.muestraLista)
        interfaz_.muestraLista(Pk->Errores, Consts(3));
}

void cBackup::HideStatus()
{
    if (estado_)
        estado_->HideStatus();
}

void cBackup::Message(QString& texto)
{
    if (estado_)
        estado_->Message(texto);
}

void cBackup::SetStatus(QString& titulo, QString& mensaje, std::int32_t& valor, std::int32_t& maximo)
{
    if (estado_)
        estado_->SetStatus(titulo, mensaje, valor, maximo);
}

void cBackup::ShowStatus()
{
    if (estado_)
        estado_->ShowStatus();
}
