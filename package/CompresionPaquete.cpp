// Turning the work folder into a package file and a package file back into
// files of a work folder.
#include "package/archivo/cUnzip.h"
#include "package/archivo/cVPK.h"
#include "package/archivo/cZip.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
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

#include <cerrno>
#include <cstdio>

namespace {

// Lets windows repaint during a long extraction; a second operation started
// meanwhile is refused by the busy flag.
void Cede()
{
    if (QCoreApplication::instance())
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
} // namespace

QString cPackage::DestinoPorDefecto() const
{
    if (!archivoPaquete_.isEmpty())
        return archivoPaquete_;
    QString carpeta = entorno_.carpetaDocumentos;
    if (carpeta.isEmpty())
        carpeta = GetSpecialFolderPath(CarpetaEspecial::Documentos);
    if (carpeta.isEmpty())
        carpeta = QDir::homePath();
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

void cPackage::ComprimeContenedor(const QString& destino)
{
    contenedor_ = std::make_unique<cVPK>();
    // A backup holds the whole database, students' keys included.
    contenedor_->SoloPropietario = tipoPaquete_ == TipoPaq::Copia;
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
        if (tipoPaquete_ == TipoPaq::Copia)
            QFile::setPermissions(temporal, QFile::ReadOwner | QFile::WriteOwner);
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

void cPackage::ExtraeArchivos(const QString& nombre, const QString& carpeta)
{
    const QString destino = carpeta.isEmpty() ? carpetaTrabajo_ : carpeta;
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
        u.Unzip();
    } else if (formatoPaquete_ == 3 && contenedor_) {
        cVPK& c = *contenedor_;
        const std::int32_t n = c.GetFileCount();
        for (std::int32_t i = 0; i < n; ++i) {
            if (nombre.isEmpty()) {
                c.ExtractToFolder(i, destino);
            } else if (c.GetFileInfo(i).Name.compare(nombre, Qt::CaseInsensitive) == 0) {
                c.ExtractToFolder(i, destino);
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
    if (!d.commit())
        LanzaError(CodigoError::ErrorEntradaSalida, {}, QStringLiteral("CopiaArchivo"));
    OcultaEstado();
    maximoEstado_ = 0;
}
