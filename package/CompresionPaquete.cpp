// Turning the work folder into a package file and a package file back into
// files of a work folder.
#include "package/archivo/cUnzip.h"
#include "package/archivo/cVPK.h"
#include "package/archivo/TopesExtraccion.h"
#include "package/archivo/cZip.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "platform/Avisos.h"
#include "platform/ConfirmaGuardado.h"
#include "platform/EstiloMsg.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/CarpetasSistema.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <cstdio>

namespace {

// Lets windows repaint during a long extraction; a second operation started
// meanwhile is refused by the busy flag. An extraction on a worker thread
// leaves that to the thread that waits for it.
void Cede()
{
    if (const QCoreApplication* a = QCoreApplication::instance(); a && QThread::currentThread() == a->thread())
        QCoreApplication::processEvents();
}

bool Representable(const QString& texto)
{
    for (QChar c : texto)
        if (c != u'?' && CodigoAnsi(c) == '?')
            return false;
    return true;
}

QString ParteNombre(const QString& entrada)
{
    const qsizetype i = std::max(entrada.lastIndexOf(u'\\'), entrada.lastIndexOf(u'/'));
    return entrada.mid(i + 1);
}

QString KB(qint64 bytes)
{
    return QString::number((bytes + 1023) / 1024);
}

// Refuses, before a byte is written, an extraction of that many bytes: more
// than any package may expand to, or more than the folder's disk has free.
void CompruebaExtraccion(const QString& carpeta, qint64 bytes)
{
    if (bytes > topes::kBytesExtraidos)
        LanzaError(CodigoError::Desbordamiento, QStringLiteral("El paquete se expande más de lo permitido"));
    const qint64 libre = EspacioLibre()(carpeta);
    if (libre >= 0 && bytes > libre)
        LanzaError(CodigoError::DiscoLleno,
                   QStringLiteral("No hay espacio suficiente en %1 para extraer el paquete: hacen falta %2 KB y "
                                  "quedan %3 KB libres. No se ha extraído nada.")
                       .arg(QDir::toNativeSeparators(carpeta), KB(bytes), KB(libre)));
}

// An extracted file put under another name in its folder; a link or a
// folder is left where it is.
void Renombra(const QString& de, const QString& a)
{
    const QFileInfo fi(de);
    if (!fi.isFile() || fi.isSymLink())
        return;
    errno = 0;
    if (std::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) != 0)
        LanzaError(NumeroErrorArchivo(errno), {}, a);
}
} // namespace

QString cPackage::DestinoPorDefecto() const
{
    if (!archivoPaquete_.isEmpty())
        return archivoPaquete_;
    QString carpeta = entorno_.carpetaDocumentos;
    if (carpeta.isEmpty())
        carpeta = CarpetaDocumentosUsuario();
    return UneRuta(carpeta, LimpiaNombreArchivo(tituloPaquete_) + QStringLiteral(".pkg"));
}

QString cPackage::RutaArchivoComprimido() const
{
    return CarpetaPadre(archivoPaquete_);
}

void cPackage::RutaArchivoComprimido(const QString& carpeta)
{
    archivoPaquete_ = UneRuta(carpeta, LimpiaNombreArchivo(tituloPaquete_)) + QStringLiteral(".pkg");
}

std::int16_t cPackage::TipoCompresion(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray cabeza = f.read(4);
    if (cabeza.startsWith("PK"))
        return 2;
    if (cabeza == "VPkg")
        return 3;
    return -1;
}

bool cPackage::EsCarpetaExistente(const QString& ruta)
{
    return !ruta.isEmpty() && QFileInfo(ruta).isDir();
}

bool cPackage::PreguntaSobreescribirArchivo(QString destino)
{
    if (destino.isEmpty())
        destino = DestinoPorDefecto();
    const QFileInfo fi(destino);
    if (!fi.exists() || fi.isDir())
        return true;
    // The old file stays until the new one is whole: Comprimir puts it in
    // its place.
    const int r = Mensaje(TextoPaquete(TextoPaq::Sobreescribir).arg(NombreArchivo(destino)),
                          EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, entorno_.tituloPrograma);
    return r == RespuestaMsg::Si;
}

bool cPackage::NombresRepresentables()
{
    bool bien = true;
    const QDir base(carpetaTrabajo_);
    QDirIterator it(carpetaTrabajo_, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = base.relativeFilePath(it.next());
        if (!Representable(rel)) {
            AnotaError(TextoPaquete(TextoPaq::NombreNoAdmitido).arg(rel));
            bien = false;
        }
    }
    return bien;
}

bool cPackage::PaquetePrivado() const
{
    // A backup holds the whole database; a student package the student's
    // records, results and keys.
    return tipoPaquete_ == TipoPaq::Copia || tipoPaquete_ == TipoPaq::Alumno;
}

void cPackage::ComprimeContenedor(const QString& destino)
{
    contenedor_ = std::make_unique<cVPK>();
    contenedor_->SoloPropietario = PaquetePrivado();
    try {
        contenedor_->NewFile(destino);
        contenedor_->AddDirectory(carpetaTrabajo_, 1, true, {});
        contenedor_->CloseFile();
    } catch (...) {
        // The target keeps what it had.
        contenedor_->Discard();
        throw;
    }
}

void cPackage::ComprimeZip(const QString& destino)
{
    // A ZIP writer adds to an archive that exists: the new one is made under
    // a name of its own in the target's folder and put in place when whole.
    QString temporal = ArchivoTemporal(CarpetaPadre(destino));
    if (temporal.isEmpty())
        LanzaError(CodigoError::PermisoDenegado);
    QFile::remove(temporal);
    temporal += QStringLiteral(".zip");
    escritorZip_ = std::make_unique<cZip>();
    cZip& z = *escritorZip_;
    z.ZipFile(temporal);
    z.RecurseSubDirs(true);
    z.StoreFolderNames(true);
    z.StoreDirectories(true);
    z.BasePath(carpetaTrabajo_);
    z.ClearFileSpecs();
    z.AddFileSpec(QStringLiteral("*.*"));
    ValorEstado = maximoEstado_;
    MuestraEstado(tituloEstado_, TextoPaquete(TextoPaq::Comprimiendo), 0);
    try {
        z.Zip();
        // The writer's file follows the umask; the package's mode does not.
        if (!QFile::setPermissions(temporal, PermisosPaquete(destino, PaquetePrivado())))
            LanzaError(CodigoError::PermisoDenegado, {}, destino);
        if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) != 0)
            LanzaError(NumeroErrorArchivo(errno));
    } catch (...) {
        QFile::remove(temporal);
        throw;
    }
}

void cPackage::Comprimir(QString destino, std::int16_t metodo)
{
    Turno t(*this);
    if (!t.Libre())
        return Rechaza(QStringLiteral("Comprimir"), true);
    if (destino.isEmpty())
        destino = DestinoPorDefecto();
    if (metodo == 0)
        metodo = 3;
    Operacion = QStringLiteral("Comprimir");
    if (metodo != 2 && metodo != 3) {
        AnotaError(TextoPaquete(TextoPaq::FormatoNoSoportado).arg(metodo));
        return;
    }
    // The export already said why: no package is written from its folder.
    if (exportacionFallida_)
        return;
    if (!NombresRepresentables())
        return;
    if (metodo == 3) {
        // Recorded also in debug mode.
        try {
            ComprimeContenedor(destino);
        } catch (const ErrorEjecucion& e) {
            AnotaError(e);
        }
    } else {
        Atrapa([&] { ComprimeZip(destino); });
    }
}

void cPackage::AbreArchivoComprimido(const QString& ruta)
{
    if (contenedor_ && contenedor_->IsOpenFile())
        contenedor_->CloseFile();
    contenedor_.reset();
    lectorZip_.reset();
    formatoPaquete_ = TipoCompresion(ruta);
    if (formatoPaquete_ == 2) {
        lectorZip_ = std::make_unique<cUnzip>();
        lectorZip_->ZipFile(ruta);
        lectorZip_->UseFolderNames(true);
        lectorZip_->ExtractOnlyNewer(false);
        lectorZip_->OverwriteExisting(true);
    } else if (formatoPaquete_ == 3) {
        contenedor_ = std::make_unique<cVPK>();
        contenedor_->OpenFile(ruta);
    }
}

void cPackage::CierraArchivoComprimido()
{
    archivoPaquete_.clear();
    const std::int16_t formato = formatoPaquete_;
    formatoPaquete_ = 0;
    lectorZip_.reset();
    if (formato == 3 && contenedor_) {
        auto c = std::move(contenedor_);
        if (c->IsOpenFile())
            c->CloseFile();
    }
}

QString cPackage::NombreDeLectura(const QString& entrada) const
{
    for (const QString& pedido : {QStringLiteral("Package.inf"), QStringLiteral("Exportar.mdb"), nombreBD_})
        if (!pedido.isEmpty() && entrada.compare(pedido, Qt::CaseInsensitive) == 0)
            return pedido;
    return entrada;
}

void cPackage::ExtraeArchivos(const QString& nombre, const QString& carpeta)
{
    const QString destino = carpeta.isEmpty() ? carpetaTrabajo_ : carpeta;
    // The files the reader opens by name are written under that name, also
    // when another writer stored them in other letters ("PACKAGE.INF").
    if (formatoPaquete_ == 2 && lectorZip_) {
        cUnzip& u = *lectorZip_;
        u.ZipFile(u.ZipFile()); // a fresh list, not one added to the last
        u.UnzipFolder(destino);
        u.Directory();
        if (!nombre.isEmpty()) {
            bool alguna = false;
            for (std::int32_t i = 1; i <= u.FileCount(); ++i) {
                const bool es = ParteNombre(u.Filename(i)).compare(nombre, Qt::CaseInsensitive) == 0;
                u.FileSelected(i, es);
                alguna = alguna || es;
                Cede();
            }
            // Without the entry nothing is extracted (the reader would take
            // an empty selection for all of them).
            if (!alguna)
                return;
        }
        qint64 bytes = 0;
        for (std::int32_t i = 1; i <= u.FileCount(); ++i)
            if (u.FileSelected(i))
                bytes += std::max(u.FileSize(i), 0);
        CompruebaExtraccion(destino, bytes);
        u.Unzip();
        for (std::int32_t i = 1; i <= u.FileCount(); ++i) {
            const QString guardado = u.Filename(i);
            if (u.FileSelected(i) && u.FileDirectory(i).isEmpty() && NombreDeLectura(guardado) != guardado)
                Renombra(UneRuta(destino, guardado), UneRuta(destino, NombreDeLectura(guardado)));
        }
    } else if (formatoPaquete_ == 3 && contenedor_) {
        cVPK& c = *contenedor_;
        const std::int32_t n = c.GetFileCount();
        qint64 bytes = 0;
        for (std::int32_t i = 0; i < n; ++i) {
            const cVPKFileInfo e = c.GetFileInfo(i);
            if (nombre.isEmpty() || e.Name.compare(nombre, Qt::CaseInsensitive) == 0) {
                bytes += e.OSize;
                if (!nombre.isEmpty())
                    break;
            }
        }
        CompruebaExtraccion(destino, bytes);
        for (std::int32_t i = 0; i < n; ++i) {
            const QString guardado = c.GetFileInfo(i).Name;
            if (nombre.isEmpty()) {
                c.ExtractToFolder(i, destino, NombreDeLectura(guardado));
            } else if (guardado.compare(nombre, Qt::CaseInsensitive) == 0) {
                c.ExtractToFolder(i, destino, NombreDeLectura(guardado));
                return;
            }
            Cede();
        }
    }
}

void cPackage::DescomprimirEx(const QString& archivo, const QString& carpeta)
{
    Turno t(*this);
    if (!t.Libre())
        return Rechaza(QStringLiteral("DescomprimirEx"), true);
    Operacion = QStringLiteral("DescomprimirEx");
    Atrapa([&] {
        AbreArchivoComprimido(archivo.isEmpty() ? archivoPaquete_ : archivo);
        ExtraeArchivos({}, carpeta);
    });
}

void cPackage::CopiaArchivo(const QString& origen, const QString& destino, const QString& mensaje)
{
    QFile o(origen);
    if (!o.open(QIODevice::ReadOnly))
        LanzaError(CodigoError::ArchivoNoEncontrado, {}, QStringLiteral("CopiaArchivo"));
    QSaveFile d(destino);
    if (!d.open(QIODevice::WriteOnly))
        LanzaError(CodigoError::PermisoDenegado, {}, QStringLiteral("CopiaArchivo"));
    const qint64 largo = o.size();
    ValorEstado = 0;
    MuestraEstado(tituloEstado_, mensaje, static_cast<std::int32_t>(std::min<qint64>(largo, INT32_MAX)));
    qint64 copiados = 0;
    char bloque[512];
    while (copiados < largo) {
        const qint64 n = o.read(bloque, std::min<qint64>(sizeof bloque, largo - copiados));
        if (n <= 0 || d.write(bloque, n) != n)
            LanzaError(CodigoError::ErrorEntradaSalida, {}, QStringLiteral("CopiaArchivo"));
        copiados += n;
        ValorEstado = static_cast<std::int32_t>(std::min<qint64>(copiados, INT32_MAX));
        NotificaEstado();
    }
    errno = 0;
    if (!ConfirmaGuardado(d)) {
        const int error = errno;
        LanzaError(error ? NumeroErrorArchivo(error) : CodigoError::ErrorEntradaSalida,
                   error ? MotivoEscritura(destino, error) : QString(), QStringLiteral("CopiaArchivo"));
    }
    OcultaEstado();
    maximoEstado_ = 0;
}
