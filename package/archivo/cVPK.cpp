#include "package/archivo/cVPK.h"

#include "package/archivo/BytesVPK.h"
#include "package/archivo/RutaEntrada.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace ErrorVPK {

QString Descripcion(int numero)
{
    switch (numero) {
    case NoAbierto: return QStringLiteral("No hay ningún contenedor abierto");
    case NoEsContenedor: return QStringLiteral("El archivo no es un contenedor de Velmora");
    case VersionPosterior: return QStringLiteral("El contenedor es de una versión posterior a la de este programa");
    case SinDirectorio: return QStringLiteral("El directorio del contenedor falta o está dañado");
    case MetodoDesconocido: return QStringLiteral("El contenedor usa un método de compresión desconocido");
    case FalloCompresion: return QStringLiteral("No se han podido comprimir los datos");
    case DatosDanados: return QStringLiteral("Los datos comprimidos del contenedor están dañados");
    case Propiedad3:
    case Propiedad4: return QStringLiteral("El contenedor necesita una función que este programa no tiene");
    default: return DescripcionError(numero);
    }
}

void Lanza(int numero)
{
    throw ErrorEjecucion(numero, Descripcion(numero));
}

} // namespace ErrorVPK

QFileDevice::Permissions PermisosPaquete(const QString& destino, bool soloPropietario)
{
    const QFileDevice::Permissions privado = QFile::ReadOwner | QFile::WriteOwner;
    if (soloPropietario)
        return privado;
    const QFileDevice::Permissions abierto = privado | QFile::ReadGroup | QFile::ReadOther;
    const QFileInfo previo(destino);
    if (previo.exists())
        return previo.permissions() & abierto;
    // A stricter umask is the user's choice for new files.
    const mode_t mascara = MascaraCreacion();
    QFileDevice::Permissions p = abierto;
    if (mascara & S_IRGRP)
        p &= ~QFileDevice::Permissions(QFile::ReadGroup);
    if (mascara & S_IROTH)
        p &= ~QFileDevice::Permissions(QFile::ReadOther);
    if (mascara & S_IWUSR)
        p &= ~QFileDevice::Permissions(QFile::WriteOwner | QFile::WriteUser);
    if (mascara & S_IRUSR)
        p &= ~QFileDevice::Permissions(QFile::ReadOwner | QFile::ReadUser);
    return p;
}

namespace {

[[noreturn]] void LanzaArchivo(int numeroPorDefecto, const QString& ruta)
{
    const int n = errno ? NumeroErrorArchivo(errno) : numeroPorDefecto;
    LanzaError(n ? n : numeroPorDefecto, {}, ruta);
}

// Runs the reading step, turning a file that ends too soon into the error
// of the structure being read.
template <class F>
void Estructura(int numero, F&& paso)
{
    try {
        paso();
    } catch (const ErrorEjecucion& e) {
        if (e.Numero() == 62)
            ErrorVPK::Lanza(numero);
        throw;
    }
}

// An opened container is only read: its length, asked before every field is
// read, is taken once rather than from the file system each time. Should
// the file shrink meanwhile, the reads past its new end still fail.
class ContenedorLeido : public QFile {
public:
    using QFile::QFile;
    bool open(OpenMode modo) override
    {
        const bool abierto = QFile::open(modo);
        tamano_ = abierto ? QFile::size() : 0;
        return abierto;
    }
    qint64 size() const override { return tamano_; }

private:
    qint64 tamano_ = 0;
};

// To the position: forward by the bytes already buffered where it can, the
// way the entries lie one after the other.
bool Situa(QIODevice& d, qint64 destino)
{
    const qint64 salto = destino - d.pos();
    return salto == 0 || (salto > 0 && d.skip(salto) == salto && d.pos() == destino) || d.seek(destino);
}

} // namespace

cVPK::cVPK()
{
    entries_.resize(101);
}

cVPK::~cVPK()
{
    if (IsOpenFile()) {
        try {
            CloseFile();
        } catch (...) {
            // A destructor cannot report; the temporary file goes with the object.
        }
    }
}

bool cVPK::IsOpenFile() const
{
    return file_ != nullptr;
}

void cVPK::RequireOpenFile() const
{
    if (!IsOpenFile())
        ErrorVPK::Lanza(ErrorVPK::NoAbierto);
}

void cVPK::RequireEntry(std::int32_t FileNum) const
{
    if (FileNum < 0 || FileNum >= count_)
        LanzaError(CodigoError::FueraDeIntervalo);
}

void cVPK::ReportProgress(double Percent)
{
    float p = static_cast<float>(Percent);
    if (Progress)
        Progress(p);
}

std::unique_ptr<cVPKCompressor> cVPK::NewCompressorObject(std::uint8_t CMode)
{
    switch (CMode) {
    case 0: return std::make_unique<cVPKCompStore>();
    case 1: return std::make_unique<cVPKCompDeflate>();
    default: ErrorVPK::Lanza(ErrorVPK::MetodoDesconocido);
    }
}

void cVPK::NewFile(const QString& ruta)
{
    if (IsOpenFile())
        CloseFile();
    colocador_.reset();
    const QFileInfo destino(ruta);
    // Beside the target, so the rename at CloseFile stays on one file
    // system; the leading dot keeps it out of a folder being added.
    auto tmp = std::make_unique<QTemporaryFile>(
        destino.absoluteDir().filePath(QStringLiteral(".~%1.XXXXXX").arg(destino.fileName())));
    errno = 0;
    if (!tmp->open())
        LanzaArchivo(CodigoError::RutaNoEncontrada, ruta);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    vpk::WriteMagic(buf, "VPkg");
    vpk::EscribeEntero32(buf, vpk::kVersion);
    vpk::EscribeEntero32(buf, vpk::kPrimeraEntrada);
    vpk::EscribeEntero16(buf, 0);
    vpk::WriteMagic(buf, "VDir");
    vpk::EscribeEntero32(buf, 0);
    vpk::WriteMagic(buf, "VPkg");
    vpk::EscribeEntero32(buf, vpk::kVersion);
    vpk::EscribeEntero32(buf, vpk::kPrimeraEntrada);
    vpk::EscribeBytes(*tmp, b);
    file_ = std::move(tmp);
    destino_ = destino.absoluteFilePath();
    escritura_ = true;
    count_ = 0;
    D_ = vpk::kPrimeraEntrada;
    changed_ = false;
    PropBag.Clear();
}

void cVPK::OpenFile(const QString& ruta)
{
    if (IsOpenFile())
        CloseFile();
    colocador_.reset();
    // Only read: nothing is ever added to a container opened here, and media
    // or files without write permission open alike.
    auto f = std::make_unique<ContenedorLeido>(ruta);
    errno = 0;
    if (!f->open(QIODevice::ReadOnly))
        LanzaArchivo(CodigoError::ArchivoNoEncontrado, ruta);
    file_ = std::move(f);
    destino_.clear();
    escritura_ = false;
    changed_ = false;
    QFile& d = *file_;
    QString magia;
    Estructura(ErrorVPK::NoEsContenedor, [&] { magia = vpk::ReadMagic(d); });
    if (magia != QStringLiteral("VPkg"))
        ErrorVPK::Lanza(ErrorVPK::NoEsContenedor);
    std::int32_t version = 0;
    Estructura(ErrorVPK::SinDirectorio, [&] {
        version = vpk::LeeEntero32(d);
        if (version > vpk::kVersion)
            ErrorVPK::Lanza(ErrorVPK::VersionPosterior);
        D_ = vpk::LeeEntero32(d);
        PropBag.ReadBag(d);
    });
    if (PropBag.ExistsProp(3))
        ErrorVPK::Lanza(ErrorVPK::Propiedad3);
    if (PropBag.ExistsProp(4))
        ErrorVPK::Lanza(ErrorVPK::Propiedad4);
    ReadDirectory();
}

void cVPK::ReadDirectory()
{
    QFile& d = *file_;
    const qint64 tamano = d.size();
    if (D_ < 0 || qint64(D_) + 4 > tamano || !d.seek(D_))
        ErrorVPK::Lanza(ErrorVPK::SinDirectorio);
    std::vector<cVPKFileInfo> leidas;
    Estructura(ErrorVPK::SinDirectorio, [&] {
        if (vpk::ReadMagic(d) != QStringLiteral("VDir"))
            ErrorVPK::Lanza(ErrorVPK::SinDirectorio);
        qint64 total = 0;
        // The first field of each header, 0 after the last: looked at
        // before it is read, so the buffered directory is read straight on.
        const auto siguiente = [&d] {
            unsigned char b[4];
            if (d.peek(reinterpret_cast<char*>(b), 4) != 4)
                vpk::FinInesperado();
            return b[0] | b[1] | b[2] | b[3];
        };
        while (siguiente() != 0) {
            if (qint64(leidas.size()) >= topes::kEntradas)
                LanzaError(CodigoError::Desbordamiento,
                           QStringLiteral("El contenedor tiene más entradas de las que se pueden extraer"));
            cVPKFileInfo e;
            e.ReadHeader(d);
            // Where the data would lie must be inside the file, before the
            // directory: a reader never goes looking past it.
            if (e.Offset < 0 || e.CSize < 0 || e.OSize < 0 || qint64(e.Offset) + e.CSize > D_)
                ErrorVPK::Lanza(ErrorVPK::SinDirectorio);
            total += e.OSize;
            if (total > LimiteExtraccion)
                LanzaError(CodigoError::Desbordamiento,
                           QStringLiteral("El contenedor se expande más de lo permitido"));
            leidas.push_back(std::move(e));
        }
    });
    // Each entry's data is its own: entries that point at the same bytes,
    // or into another's, would multiply a small file into a huge extraction.
    std::vector<std::pair<qint64, qint64>> tramos;
    tramos.reserve(leidas.size());
    for (const cVPKFileInfo& e : leidas)
        tramos.emplace_back(e.Offset, qint64(e.Offset) + e.CSize);
    std::sort(tramos.begin(), tramos.end());
    for (size_t i = 1; i < tramos.size(); ++i)
        if (tramos[i].first == tramos[i - 1].first || tramos[i].first < tramos[i - 1].second)
            ErrorVPK::Lanza(ErrorVPK::SinDirectorio);
    count_ = static_cast<std::int32_t>(leidas.size());
    if (entries_.size() < leidas.size() + 1)
        entries_.resize(leidas.size() + 101 - leidas.size() % 100);
    std::move(leidas.begin(), leidas.end(), entries_.begin());
    changed_ = false;
}

void cVPK::AddFromFile(const QString& nombre, std::uint8_t CMode, const QString& origen)
{
    RequireOpenFile();
    if (!escritura_)
        LanzaError(54, QStringLiteral("El contenedor está abierto solo para lectura"));
    if (!escritor_ || modoEscritor_ != CMode) {
        escritor_ = NewCompressorObject(CMode);
        modoEscritor_ = CMode;
    }
    cVPKCompressor* c = escritor_.get();
    cVPKFileInfo e;
    e.Name = nombre;
    e.CMode = CMode;
    const std::int32_t largo = e.LargoCabecera(); // error 5 for a name the code page lacks
    e.Offset = D_ + largo + 2;
    QFile& d = *file_;
    const auto limite = [](qint64 nuevoD) {
        if (nuevoD > std::numeric_limits<std::int32_t>::max())
            LanzaError(CodigoError::Desbordamiento,
                       QStringLiteral("El contenedor no puede pasar de 2 GB"));
    };
    try {
        // A seek empties the write buffer: none where the file already is.
        if (d.pos() != D_ && !d.seek(D_))
            vpk::FalloEscritura(d);
        if (QFileInfo(origen).size() <= vpk::kBloque) {
            // A small file is compressed in memory and written once after
            // its finished header: no going back over it, and the entries
            // of a folder of small files leave in few writes.
            QByteArray datos;
            QBuffer memoria(&datos);
            memoria.open(QIODevice::WriteOnly);
            e.CSize = c->CompressFromFile(*this, memoria, origen);
            e.OSize = c->Consumidos;
            limite(qint64(D_) + largo + 2 + datos.size());
            e.WriteHeader(d);
            vpk::WriteWord(d, 0);
            vpk::EscribeBytes(d, datos);
            D_ = static_cast<std::int32_t>(d.pos());
        } else {
            e.WriteHeader(d);
            vpk::WriteWord(d, 0);
            e.CSize = c->CompressFromFile(*this, d, origen);
            e.OSize = c->Consumidos;
            const qint64 nuevoD = d.pos();
            limite(nuevoD);
            if (!d.seek(D_))
                vpk::FalloEscritura(d);
            e.WriteHeader(d);
            if (!d.seek(nuevoD))
                vpk::FalloEscritura(d);
            D_ = static_cast<std::int32_t>(nuevoD);
        }
    } catch (...) {
        // The record overwrote the directory: cut it off and write the
        // directory again, so the container stays whole.
        try {
            d.resize(D_);
            EscribeDirectorio();
        } catch (...) {
        }
        throw;
    }
    if (static_cast<size_t>(count_) + 1 >= entries_.size())
        entries_.resize(entries_.size() + 100);
    entries_[static_cast<size_t>(count_)] = std::move(e);
    ++count_;
    changed_ = true;
}

void cVPK::AddDirectory(const QString& carpeta, std::uint8_t CMode, bool Recurse, const QString& base)
{
    AddDirectoryRec(carpeta, CMode, Recurse, base.isEmpty() ? carpeta : base);
}

void cVPK::AddDirectoryRec(const QString& carpeta, std::uint8_t CMode, bool Recurse, const QString& base)
{
    QDir dir(carpeta);
    QFileInfoList lista = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                            QDir::Unsorted);
    // Sorted by the names' characters: the same container on every file system.
    std::sort(lista.begin(), lista.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    const QDir raiz(base);
    QStringList subcarpetas;
    for (const QFileInfo& fi : lista) {
        if (fi.fileName().startsWith(u'.'))
            continue;
        if (fi.isDir()) {
            // A linked folder could lead back up the tree without end.
            if (Recurse && !fi.isSymLink())
                subcarpetas << fi.absoluteFilePath();
            continue;
        }
        QString nombre = raiz.relativeFilePath(fi.absoluteFilePath());
        nombre.replace(u'/', u'\\');
        AddFromFile(nombre, CMode, fi.absoluteFilePath());
    }
    for (const QString& s : subcarpetas)
        AddDirectoryRec(s, CMode, Recurse, base);
}

void cVPK::ExtractToFile(std::int32_t FileNum, const QString& destino)
{
    RequireOpenFile();
    RequireEntry(FileNum);
    const cVPKFileInfo& e = entries_[static_cast<size_t>(FileNum)];
    if (!lector_ || modoLector_ != e.CMode) {
        lector_ = NewCompressorObject(e.CMode);
        modoLector_ = e.CMode;
    }
    if (e.OSize > LimiteExtraccion)
        LanzaError(CodigoError::Desbordamiento,
                   QStringLiteral("La entrada «%1» pasa del tamaño que se puede extraer").arg(e.Name));
    lector_->MaximoSalida = e.OSize;
    if (!Situa(*file_, e.Offset))
        ErrorVPK::Lanza(ErrorVPK::SinDirectorio);
    lector_->UncompressToFile(*this, *file_, destino, e.CSize);
}

QString cVPK::ExtractToFolder(std::int32_t FileNum, const QString& carpeta, const QString& nombre)
{
    RequireOpenFile();
    RequireEntry(FileNum);
    if (!colocador_ || colocador_->Base() != QFileInfo(carpeta).absoluteFilePath())
        colocador_ = std::make_unique<ColocadorEntradas>(carpeta);
    const QString ruta =
        colocador_->Destino(nombre.isEmpty() ? entries_[static_cast<size_t>(FileNum)].Name : nombre);
    ExtractToFile(FileNum, ruta);
    return ruta;
}

std::int32_t cVPK::GetFileCount() const
{
    RequireOpenFile();
    return count_;
}

cVPKFileInfo cVPK::GetFileInfo(std::int32_t FileNum) const
{
    RequireEntry(FileNum);
    const cVPKFileInfo& e = entries_[static_cast<size_t>(FileNum)];
    cVPKFileInfo r;
    r.Name = e.Name;
    r.Flags = e.Flags;
    r.CMode = e.CMode;
    r.CLevel = e.CLevel;
    r.ODate = e.ODate;
    r.OTime = e.OTime;
    r.OSize = e.OSize;
    r.CSize = e.CSize;
    return r;
}

void cVPK::EscribeDirectorio()
{
    QFile& d = *file_;
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    vpk::WriteMagic(buf, "VDir");
    for (std::int32_t i = 0; i < count_; ++i)
        entries_[static_cast<size_t>(i)].WriteHeader(buf);
    vpk::EscribeEntero32(buf, 0);
    vpk::WriteMagic(buf, "VPkg");
    vpk::EscribeEntero32(buf, vpk::kVersion);
    vpk::EscribeEntero32(buf, D_);
    if (!d.seek(8))
        vpk::FalloEscritura(d);
    vpk::EscribeEntero32(d, D_);
    if (!d.seek(D_))
        vpk::FalloEscritura(d);
    vpk::EscribeBytes(d, b);
}

void cVPK::FlushDirectory()
{
    RequireOpenFile();
    // An opened container is only read: its directory on disk is the one in memory.
    if (escritura_)
        EscribeDirectorio();
    changed_ = false;
}

void cVPK::CloseFile()
{
    RequireOpenFile();
    PropBag.Clear();
    // Whatever happens below, the container ends closed; a temporary file
    // that was not renamed removes itself, leaving the target as it was.
    struct Cierre {
        cVPK& v;
        ~Cierre()
        {
            v.file_.reset();
            v.lector_.reset(); // its buffers go with the container
            v.escritor_.reset();
            v.escritura_ = false;
            v.changed_ = false;
        }
    } cierre{*this};
    if (!escritura_)
        return;
    if (changed_)
        EscribeDirectorio();
    auto* tmp = static_cast<QTemporaryFile*>(file_.get());
    // On disk before it takes the target's name: a container reported as
    // written (a backup) survives a power cut.
    errno = 0;
    if (!tmp->flush() || ::fsync(tmp->handle()) != 0)
        LanzaArchivo(CodigoError::ErrorEntradaSalida, destino_);
    tmp->setPermissions(PermisosPaquete(destino_, SoloPropietario));
    errno = 0;
    if (std::rename(QFile::encodeName(tmp->fileName()).constData(), QFile::encodeName(destino_).constData()) != 0)
        LanzaArchivo(CodigoError::ErrorAccesoRuta, destino_);
    tmp->setAutoRemove(false);
    SincronizaCarpeta(QFileInfo(destino_).absolutePath());
}

void cVPK::Discard()
{
    if (!IsOpenFile())
        return;
    file_.reset(); // a temporary file removes itself
    lector_.reset();
    escritor_.reset();
    escritura_ = false;
    changed_ = false;
    PropBag.Clear();
}
