/*
 * Opening a container walks its records once and builds an index of types, ids and data offsets;
 * no data is read at that point. The reading methods then look a record up through Busca, seek to
 * its data and read it from the file, which must still be open. Closing keeps the index, so
 * lookups go on answering while reads report an error. All of them share one file position and one
 * last error, which the public reading methods clear before they begin.
 */
#include "runtime/cResMgr.h"

#include "runtime/Cp1252.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

// These four bytes open the container and also mark the trailer at the end of a file that has
// something in front of it.
constexpr char kMagia[] = "VRsF";
// Size, tag, id and extra, four bytes each. The size stored in a record counts these 16 bytes too.
constexpr qint64 kCabeceraRegistro = 16;
constexpr qint64 kBloque = 65536;
constexpr qint64 kMaxTexto = 65535;

} // namespace

cResMgr::~cResMgr()
{
    CloseFile();
}

void cResMgr::ClearError()
{
    error_ = 0;
    textoError_.clear();
}

// Fixed texts serve the numbers up to 0, whatever text is passed; a positive number takes the
// given text, or its general description when that is empty.
void cResMgr::SetResourceError(int numero, const QString& texto)
{
    error_ = static_cast<std::int16_t>(numero);
    if (numero == -1)
        textoError_ = QStringLiteral("No es un archivo de recursos");
    else if (numero == -2)
        textoError_ = QStringLiteral("La versión del archivo de recursos es incorrecta");
    else if (numero <= 0)
        textoError_ = QStringLiteral("Error indefinido");
    else
        textoError_ = texto.isEmpty() ? DescripcionError(numero) : texto;
}

// A short read also returns 0, so the caller must look at error_ before trusting a 0.
std::int32_t cResMgr::ReadResourceLong()
{
    char b[4];
    if (archivo_.read(b, 4) != 4) {
        SetResourceError(62);
        return 0;
    }
    return qFromLittleEndian<std::int32_t>(b);
}

// NUL bytes are dropped wherever they stand, so a padded "PNG" compares equal to the plain three
// letters.
QString cResMgr::ReadResourceTag()
{
    char b[4];
    if (archivo_.read(b, 4) != 4) {
        SetResourceError(62);
        return {};
    }
    QString tag;
    for (char c : b) {
        if (c != 0)
            tag += CaracterAnsi(static_cast<unsigned char>(c));
    }
    return tag;
}

// Leaves the file open only when the walk ends without an error. After a damaged record the file
// is closed, but the entries indexed before it remain.
void cResMgr::OpenFile(const QString& ruta)
{
    CloseFile();
    ClearError();
    ruta_ = ruta;
    tipos_.clear();
    ultimoIndexado_.clear();
    indiceIndexado_ = 0;
    buscadoValido_ = false;
    inicio_ = 0;
    version_ = 0;

    if (ruta.isEmpty() || !QFileInfo(ruta).isFile()) {
        SetResourceError(CodigoError::ArchivoNoEncontrado, QStringLiteral("No se ha encontrado el archivo"));
        return;
    }
    archivo_.setFileName(ruta);
    if (!archivo_.open(QIODevice::ReadOnly)) {
        SetResourceError(CodigoError::PermisoDenegado, archivo_.errorString());
        return;
    }
    const qint64 largo = archivo_.size();

    // The last 12 bytes may be a trailer: the tag, a number that is skipped, and the offset where
    // the container starts. With 100 bytes in front of the container that offset is 100.
    if (largo >= 13 && archivo_.seek(largo - 12)) {
        if (ReadResourceTag() == QLatin1String(kMagia)) {
            ReadResourceLong();
            inicio_ = ReadResourceLong();
        }
        // Finding no trailer is normal, so an error from this probe must not count against the
        // file.
        ClearError();
    }

    if (inicio_ < 0 || !archivo_.seek(inicio_) || ReadResourceTag() != QLatin1String(kMagia)) {
        SetResourceError(-1);
        CloseFile();
        return;
    }
    version_ = ReadResourceLong();
    // A version cut short keeps its error 62 instead of becoming -2. Anything below 2 is accepted,
    // negative numbers included.
    if (error_ != 0 || version_ >= 2) {
        if (error_ == 0)
            SetResourceError(-2);
        CloseFile();
        return;
    }

    qint64 r = inicio_ + 8;
    while (r < largo) {
        if (!archivo_.seek(r)) {
            SetResourceError(62);
            CloseFile();
            return;
        }
        // A size of 0 ends the list, but a failed read returns 0 as well; hence the test of error_
        // first.
        const std::int32_t tamano = ReadResourceLong();
        if (error_ == 0 && tamano == 0)
            break;
        const QString tipo = ReadResourceTag();
        const std::int32_t id = ReadResourceLong();
        const std::int32_t extra = ReadResourceLong();
        // One check covers all the reads above, because a later successful read does not clear an
        // earlier error.
        if (error_ != 0) {
            CloseFile();
            return;
        }
        // A record shorter than its own header would send the walk backwards
        // or in place: the file is damaged.
        if (tamano < kCabeceraRegistro) {
            SetResourceError(CodigoError::FormatoNoValido);
            CloseFile();
            return;
        }
        // A record whose data runs past the end is not indexed; the walk ends.
        if (tamano > largo - r)
            break;
        // The index keeps where the data begins and its bare length: a record at 8 with size 19
        // gives position 24 and length 3, and the next record is sought at 27.
        AddResourceIndexEntry(tipo, id, extra, r + kCabeceraRegistro, tamano - kCabeceraRegistro);
        r += tamano;
    }
}

void cResMgr::CloseFile()
{
    if (archivo_.isOpen())
        archivo_.close();
}

// Type numbers count from 1, so 0 can mean "none". A run of records with the same tag reuses the
// last number and skips the search.
void cResMgr::AddResourceIndexEntry(const QString& tipo, std::int32_t id, std::int32_t extra, qint64 posicion,
                                    qint64 longitud)
{
    int t = 0;
    if (indiceIndexado_ > 0 && ultimoIndexado_ == tipo) {
        t = indiceIndexado_;
    } else {
        for (size_t i = 0; i < tipos_.size(); ++i) {
            if (tipos_[i].etiqueta == tipo) {
                t = static_cast<int>(i) + 1;
                break;
            }
        }
        if (t == 0) {
            tipos_.push_back(Tipo{tipo, 0, {}});
            t = static_cast<int>(tipos_.size());
        }
        // The lookup cache also remembers misses, and a remembered 0 would hide a type added here.
        buscadoValido_ = false;
    }
    ultimoIndexado_ = tipo;
    indiceIndexado_ = t;
    // Ids count from 1; anything below can never be found.
    if (id < 1)
        return;
    Tipo& ty = tipos_[t - 1];
    // Inserting replaces an entry with the same id, so the later record wins.
    ty.recursos.insert(id, Recurso{id, extra, posicion, longitud});
    if (id > ty.maxId)
        ty.maxId = id;
}

int cResMgr::FindResourceType(const QString& tipo)
{
    if (buscadoValido_ && tipo == ultimoBuscado_)
        return indiceBuscado_;
    int t = 0;
    for (size_t i = 0; i < tipos_.size(); ++i) {
        if (tipos_[i].etiqueta == tipo) {
            t = static_cast<int>(i) + 1;
            break;
        }
    }
    ultimoBuscado_ = tipo;
    indiceBuscado_ = t;
    buscadoValido_ = true;
    return t;
}

std::int32_t cResMgr::GetNumResources(const QString& tipo)
{
    const int t = FindResourceType(tipo);
    return t > 0 ? tipos_[t - 1].maxId : 0;
}

// The pointer leads into the index and is good until the next OpenFile clears it. A miss returns
// nullptr and records no error.
const cResMgr::Recurso* cResMgr::Busca(const QString& tipo, std::int32_t id)
{
    const int t = FindResourceType(tipo);
    if (t == 0 || id < 1 || id > tipos_[t - 1].maxId)
        return nullptr;
    const auto it = tipos_[t - 1].recursos.constFind(id);
    return it != tipos_[t - 1].recursos.cend() && it->id == id ? &*it : nullptr;
}

std::vector<std::int32_t> cResMgr::Ids(const QString& tipo)
{
    std::vector<std::int32_t> ids;
    const int t = FindResourceType(tipo);
    if (t == 0)
        return ids;
    ids.reserve(size_t(tipos_[t - 1].recursos.size()));
    for (auto it = tipos_[t - 1].recursos.cbegin(); it != tipos_[t - 1].recursos.cend(); ++it)
        ids.push_back(it.key());
    // The hash has no order of its own, and LeeImagenesRecursos stops at the first id too high,
    // which is right only for ascending ids.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool cResMgr::ResourceExists(const QString& tipo, std::int32_t id)
{
    return Busca(tipo, id) != nullptr;
}

QString cResMgr::GetResourceString(const QString& tipo, std::int32_t id)
{
    ClearError();
    const Recurso* r = Busca(tipo, id);
    if (!r)
        return {};
    const qint64 n = qMin(r->longitud, kMaxTexto);
    if (!archivo_.isOpen() || !archivo_.seek(r->posicion)) {
        SetResourceError(CodigoError::ErrorEntradaSalida);
        return {};
    }
    const QByteArray datos = archivo_.read(n);
    // Unlike GetResourceData, a short read here still returns the bytes that came, with the error
    // beside them.
    if (datos.size() != n)
        SetResourceError(62);
    return DeCp1252(datos);
}

QByteArray cResMgr::GetResourceData(const QString& tipo, std::int32_t id, qint64 maximo)
{
    ClearError();
    const Recurso* r = Busca(tipo, id);
    if (!r)
        return {};
    // Checked before reading, so an oversized record never takes up memory.
    if (r->longitud > maximo) {
        SetResourceError(CodigoError::SinMemoria);
        return {};
    }
    if (!archivo_.isOpen() || !archivo_.seek(r->posicion)) {
        SetResourceError(CodigoError::ErrorEntradaSalida);
        return {};
    }
    QByteArray datos = archivo_.read(r->longitud);
    if (datos.size() != r->longitud) {
        SetResourceError(62);
        return {};
    }
    return datos;
}

QImage cResMgr::GetResourcePicture(const QString& tipo, std::int32_t id)
{
    QByteArray datos = GetResourceData(tipo, id);
    if (datos.isEmpty())
        return {};
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    // The size comes from the picture's header, before any pixels are decoded. The product is
    // taken in 64 bits: 60000 x 60000 would not fit in 32.
    const QSize tamano = lector.size();
    if (tamano.isValid() && static_cast<qint64>(tamano.width()) * tamano.height() > kMaxPixeles) {
        SetResourceError(CodigoError::SinMemoria);
        return {};
    }
    QImage imagen = lector.read();
    if (imagen.isNull())
        SetResourceError(CodigoError::FormatoNoValido);
    return imagen;
}

void cResMgr::SaveResource(const QString& tipo, std::int32_t id, const QString& ruta)
{
    ClearError();
    const Recurso* r = Busca(tipo, id);
    if (!r)
        return;
    if (!archivo_.isOpen() || !archivo_.seek(r->posicion)) {
        SetResourceError(CodigoError::ErrorEntradaSalida);
        return;
    }
    // Written whole beside the target and renamed over it: a failure leaves
    // what was there, and says the system's reason (a full disk, a file at
    // its largest size).
    EscrituraArchivo salida(ruta, 0666 & ~MascaraCreacion());
    // The system's cause replaces the number only for DiscoLleno; other numbers stay and just the
    // text tells the cause, EIO standing in when none is known.
    const auto falla = [&](int numero) {
        const int sistema = salida.ErrorSistema();
        if (sistema && numero == CodigoError::DiscoLleno)
            numero = NumeroErrorArchivo(sistema);
        SetResourceError(numero, MotivoEscritura(ruta, sistema ? sistema : EIO));
    };
    if (!salida.Abre())
        return falla(CodigoError::ErrorAccesoRuta);
    // An empty resource skips the loop and still produces an empty file.
    qint64 quedan = r->longitud;
    while (quedan > 0) {
        const QByteArray bloque = archivo_.read(qMin(quedan, kBloque));
        if (bloque.isEmpty()) {
            SetResourceError(62);
            return;
        }
        if (salida.write(bloque) != bloque.size())
            return falla(CodigoError::DiscoLleno);
        quedan -= bloque.size();
    }
    if (!salida.Confirma())
        falla(CodigoError::DiscoLleno);
}

void LeeImagenesRecursos(cResMgr& recursos, const std::function<void(int, const QImage&)>& pon,
                         const std::function<bool(int)>& tiene)
{
    if (!recursos.IsOpen())
        return;
    constexpr int kPrimeraGeneral = 1000;
    const QString png = QStringLiteral("PNG");
    for (const std::int32_t id : recursos.Ids(png)) {
        // The picture's number must fit the store's.
        if (id > std::numeric_limits<int>::max() - kPrimeraGeneral)
            break;
        const QImage imagen = recursos.GetResourcePicture(png, id);
        if (!imagen.isNull())
            pon(kPrimeraGeneral + id, imagen);
    }
    const QString mapa = recursos.GetResourceString(QStringLiteral("Map#"), 1);
    const QString png2 = QStringLiteral("PNG2");
    // Without a map the text is empty and splits into one empty line, which has no colon and is
    // skipped.
    for (const QString& linea : mapa.split(QStringLiteral("\r\n"))) {
        const qsizetype dosPuntos = linea.indexOf(u':');
        if (dosPuntos < 0)
            continue;
        bool okRecurso = false, okIndice = false;
        const std::int32_t recurso = linea.left(dosPuntos).trimmed().toInt(&okRecurso);
        // Everything after the first colon must be one number: "7:12" puts resource 7 at picture
        // 12, while "7:12:3" is ignored.
        const int indice = linea.mid(dosPuntos + 1).trimmed().toInt(&okIndice);
        if (!okRecurso || !okIndice || !recursos.ResourceExists(png2, recurso) || !tiene(indice))
            continue;
        const QImage imagen = recursos.GetResourcePicture(png2, recurso);
        if (!imagen.isNull())
            pon(indice, imagen);
    }
}
