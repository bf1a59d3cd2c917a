/*
 * Reads icons from .ico data or from the resources of a module, edits them in memory, writes them
 * back as .ico and renders single images as QImage. The state is two parallel lists, entradas_ for
 * the directory entries and imagenes_ for the raw image bytes, where index i of one describes
 * index i of the other. Loaders empty both before filling them, and a load that finds corrupt
 * images empties them again before it throws. Image numbers given by callers start at 1.
 * EligeImagenIcono picks such a number for a wanted width, and Imagen turns it into pixels.
 */
#include "maintenance/cFileIcon.h"

#include "maintenance/cResources.h"
#include "platform/ConfirmaGuardado.h"
#include "runtime/ErrorEjecucion.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace {
const QString kOrigen = QStringLiteral("vadadidi-velmora.cFileIcon");

// Adds the offset to ErrorIcono::Base and throws. Being noreturn, it can end a check without a
// return after it.
[[noreturn]] void Falla(int desplazamiento, const QString& texto)
{
    throw ErrorEjecucion(ErrorIcono::Base + desplazamiento, texto, kOrigen);
}

// Reads little-endian at byte p without a bounds check, so callers test the size first. Going
// through unsigned char keeps bytes above 127 from being sign-extended into the higher bits.
std::uint32_t U32(const QByteArray& d, qint64 p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(d.constData() + p);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}
std::uint16_t U16(const QByteArray& d, qint64 p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(d.constData() + p);
    return std::uint16_t(b[0] | (b[1] << 8));
}
void P16(QByteArray& d, std::uint16_t v)
{
    d.append(char(v & 0xFF)).append(char(v >> 8));
}
void P32(QByteArray& d, std::uint32_t v)
{
    P16(d, std::uint16_t(v & 0xFFFF));
    P16(d, std::uint16_t(v >> 16));
}
// Rows are padded to whole 32-bit words: 17 bits take 4 bytes, 33 bits take 8.
int BytesLinea(qint64 bits)
{
    return int(((bits + 31) / 32) * 4);
}
}

// Turns the 1-based number into an index and throws outside 1..ImageCount(). The reference points
// into the vector, so adding or removing images can invalidate it.
const cFileIcon::Entrada& cFileIcon::E(int n) const
{
    if (n < 1 || n > ImageCount())
        throw ErrorEjecucion(CodigoError::FueraDeIntervalo, QStringLiteral("Subíndice fuera del intervalo"), kOrigen);
    return entradas_[size_t(n - 1)];
}

void cFileIcon::Vacia()
{
    ResourceID = QVariant();
    reservado_ = tipo_ = 0;
    entradas_.clear();
    imagenes_.clear();
}

// Lays the images end to end after the 6-byte header and the 16-byte entries: with two entries the
// first image lies at 38 and the second at 38 plus the size of the first. Needed after each change
// to the number or order of entries.
void cFileIcon::Desplazamientos()
{
    std::uint32_t p = std::uint32_t(6 + 16 * entradas_.size());
    for (Entrada& e : entradas_) {
        e.desplazamiento = p;
        p += e.bytes;
    }
}

double cFileIcon::ImageColourCount(int n) const
{
    const Entrada& e = E(n);
    // The count is stored in one byte, so 256 colours or more appear as 0 and the depth gives the
    // answer: 8 bits yield 256.
    return e.colores != 0 ? double(e.colores) : std::pow(2.0, double(e.bits));
}

bool cFileIcon::LoadIconFromEXE(const QString& archivo, std::int32_t id, const QString& nombre)
{
    Filename = archivo;
    Vacia();
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly) || f.size() > cResources::kTamañoMaximo)
        Falla(1054, QStringLiteral("Can't load library."));
    return CargaDeModulo(f.readAll(), id, nombre, archivo);
}

bool cFileIcon::CargaDeModulo(const QByteArray& modulo, std::int32_t id, const QString& nombre, const QString& archivo)
{
    Filename = archivo;
    Vacia();
    cResources r;
    try {
        r.Datos(modulo, archivo);
    } catch (const ErrorEjecucion&) {
        // A module that can't be parsed gives the same error as a file that can't be opened, so
        // callers handle one code.
        Falla(1054, QStringLiteral("Can't load library."));
    }
    // A nonzero id wins over the name and is looked up in the "#123" form; the name counts only
    // when id is 0.
    const QVariant clave = id != 0 ? QVariant(QStringLiteral("#%1").arg(id)) : QVariant(nombre);
    QByteArray grupo;
    // Type 14 is the icon group, a directory without pixels; each image is a separate resource of
    // type 3, fetched further down.
    if (!r.Recurso(14, clave, grupo))
        Falla(1055, QStringLiteral("Can't find resource."));
    ResourceID = id != 0 ? QVariant(id) : QVariant(nombre);
    if (grupo.size() < 6)
        Falla(1056, QStringLiteral("Can't load resource."));
    reservado_ = U16(grupo, 0);
    tipo_ = U16(grupo, 2);
    const int cuenta = U16(grupo, 4);
    if (cuenta < 1) {
        entradas_.clear();
        return false;
    }
    // Group entries take 14 bytes, not the 16 of an .ico file, because they end in a 2-byte
    // resource id where the file has a 4-byte offset. Two entries thus need 34 bytes, and this
    // check keeps the reads in the loop within bounds.
    if (6 + qint64(cuenta) * 14 > grupo.size()) {
        Vacia();
        Falla(1057, QStringLiteral("Failed to read bitmap bits from resource."));
    }
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < cuenta; ++i) {
        const qint64 p = 6 + qint64(i) * 14;
        Entrada e;
        e.ancho = std::uint8_t(grupo[p]);
        e.alto = std::uint8_t(grupo[p + 1]);
        e.colores = std::uint8_t(grupo[p + 2]);
        e.reservado = std::uint8_t(grupo[p + 3]);
        e.planos = U16(grupo, p + 4);
        e.bits = U16(grupo, p + 6);
        e.bytes = U32(grupo, p + 8);
        ids.push_back(U16(grupo, p + 12));
        entradas_.push_back(e);
    }
    // The group holds no file offsets, so they are worked out from the sizes as if the icon were
    // already an .ico file.
    Desplazamientos();
    for (int i = 0; i < cuenta; ++i) {
        QByteArray imagen;
        // The size must match the directory exactly, since offsets and saving rely on e.bytes
        // being the length of the image.
        if (!r.Recurso(3, QStringLiteral("#%1").arg(ids[size_t(i)]), imagen) || imagen.size() < 1 ||
            std::uint32_t(imagen.size()) != entradas_[size_t(i)].bytes) {
            Vacia();
            Falla(1057, QStringLiteral("Failed to read bitmap bits from resource."));
        }
        imagenes_.push_back(imagen);
    }
    return true;
}

bool cFileIcon::LoadIcon(const QString& archivo)
{
    Filename = archivo;
    Vacia();
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kTamañoMaximo)
        return false;
    const QByteArray datos = f.readAll();
    const bool r = CargaIco(datos);
    Filename = archivo;
    return r;
}

// Returns false when the data doesn't look like an icon at all, but throws when the header is
// right and the directory or an image runs past the end. Offsets are kept as read here.
bool cFileIcon::CargaIco(const QByteArray& datos)
{
    Vacia();
    if (datos.size() < 6 || datos.size() > kTamañoMaximo)
        return false;
    const std::uint16_t reservado = U16(datos, 0), tipo = U16(datos, 2), cuenta = U16(datos, 4);
    if (reservado != 0 || tipo != 1 || cuenta < 1)
        return false;
    if (6 + qint64(cuenta) * 16 > datos.size())
        Falla(1050, QStringLiteral("Failed to load icon: Icon Directory Array is Corrupt."));
    reservado_ = reservado;
    tipo_ = tipo;
    for (int i = 0; i < cuenta; ++i) {
        const qint64 p = 6 + qint64(i) * 16;
        Entrada e;
        e.ancho = std::uint8_t(datos[p]);
        e.alto = std::uint8_t(datos[p + 1]);
        e.colores = std::uint8_t(datos[p + 2]);
        e.reservado = std::uint8_t(datos[p + 3]);
        e.planos = U16(datos, p + 4);
        e.bits = U16(datos, p + 6);
        e.bytes = U32(datos, p + 8);
        e.desplazamiento = U32(datos, p + 12);
        // Added in 64 bits, as two large 32-bit values could wrap round and pass the test.
        if (qint64(e.desplazamiento) + qint64(e.bytes) > datos.size()) {
            Vacia();
            Falla(1050, QStringLiteral("Failed to load icon: Icon Images Array is Corrupt."));
        }
        entradas_.push_back(e);
        imagenes_.push_back(datos.mid(e.desplazamiento, e.bytes));
    }
    return true;
}

QByteArray cFileIcon::DatosIco() const
{
    QByteArray d;
    P16(d, reservado_);
    // An icon that never got a type is written as 1, the value CargaIco demands.
    P16(d, tipo_ ? tipo_ : 1);
    P16(d, std::uint16_t(entradas_.size()));
    // The images follow the entries in order, so that is where each one lies,
    // whatever the file read had said.
    std::uint32_t p = std::uint32_t(6 + 16 * entradas_.size());
    for (const Entrada& e : entradas_) {
        d.append(char(e.ancho)).append(char(e.alto)).append(char(e.colores)).append(char(e.reservado));
        P16(d, e.planos);
        P16(d, e.bits);
        P32(d, e.bytes);
        P32(d, p);
        p += e.bytes;
    }
    for (const QByteArray& i : imagenes_)
        d.append(i);
    return d;
}

bool cFileIcon::SaveIcon(const QString& nombre)
{
    if (nombre.isEmpty() && Filename.isEmpty())
        Falla(1051, QStringLiteral("No filename specified."));
    if (entradas_.empty())
        Falla(1052, QStringLiteral("Icon contains no images."));
    // From here on the new name is the current one, even if the write fails.
    if (!nombre.isEmpty())
        Filename = nombre;
    // Written whole under a temporary name: a failure leaves the old file.
    QSaveFile f(Filename);
    if (!f.open(QIODevice::WriteOnly))
        Falla(1052, QStringLiteral("Couldn't open file for writing."));
    const QByteArray d = DatosIco();
    if (f.write(d) != d.size() || !ConfirmaGuardado(f))
        Falla(1053, QStringLiteral("General failure writing icon."));
    return true;
}

void cFileIcon::AddImage(int ancho, int alto, int colores)
{
    // The size is compared as the stored byte, where 256 becomes 0, so asking for 256 or for 0
    // finds the same entry.
    for (const Entrada& e : entradas_)
        if (e.ancho == std::uint8_t(ancho) && e.alto == std::uint8_t(alto) && ImageColourCount(int(&e - &entradas_[0]) + 1) == colores)
            Falla(1049, QStringLiteral("Icon already exists."));
    Entrada e;
    e.ancho = std::uint8_t(ancho);
    e.alto = std::uint8_t(alto);
    e.planos = 1;
    switch (colores) {
    case 2: e.bits = 1; e.colores = 2; break;
    case 16: e.bits = 4; e.colores = 16; break;
    case 256: e.bits = 8; e.colores = 0; break;
    default: e.bits = 24; e.colores = 0; break;
    }
    const int w = ancho == 0 ? 256 : ancho, h = alto == 0 ? 256 : alto;
    // A palette only for the paletted depths: a true-colour image has none.
    const qint64 tamaño = 40 + 4 * qint64(colores == 2 || colores == 16 || colores == 256 ? colores : 0) +
                          qint64(h) * BytesLinea(qint64(w) * e.bits) + qint64(h) * BytesLinea(w);
    e.bytes = std::uint32_t(tamaño);
    QByteArray imagen(qsizetype(tamaño), '\0');
    QByteArray cab;
    P32(cab, 40);
    P32(cab, std::uint32_t(w));
    // The header height covers the colour rows and the mask together, so a 32-pixel image states
    // 64; Imagen halves it again.
    P32(cab, std::uint32_t(2 * h));
    P16(cab, 1);
    P16(cab, e.bits);
    imagen.replace(0, cab.size(), cab);
    // Palette entry 1 becomes white while entry 0 stays black. Pixels and mask remain zero, so the
    // new image starts black and opaque.
    if (e.bits == 1) {
        imagen[44] = char(255);
        imagen[45] = char(255);
        imagen[46] = char(255);
    }
    entradas_.push_back(e);
    imagenes_.push_back(imagen);
    if (!tipo_)
        tipo_ = 1;
    Desplazamientos();
}

void cFileIcon::RemoveImage(int n)
{
    // Called just for its range check, which must come before the erasures.
    E(n);
    if (entradas_.size() < 2) {
        Vacia();
        return;
    }
    entradas_.erase(entradas_.begin() + (n - 1));
    imagenes_.erase(imagenes_.begin() + (n - 1));
    Desplazamientos();
}

void cFileIcon::CloneTo(cFileIcon& otro) const
{
    otro.Filename = Filename;
    otro.ResourceID = ResourceID;
    otro.reservado_ = reservado_;
    otro.tipo_ = tipo_;
    otro.entradas_ = entradas_;
    otro.imagenes_ = imagenes_;
}

QImage cFileIcon::Imagen(int n) const
{
    E(n);
    const QByteArray& d = imagenes_[size_t(n - 1)];
    // An entry may hold a whole PNG instead of a bitmap. One that fails to decode comes out as a
    // null image.
    if (d.startsWith("\x89PNG")) {
        QImage png;
        png.loadFromData(d, "PNG");
        return png.width() <= 256 && png.height() <= 256 ? png : QImage();
    }
    if (d.size() < 40)
        return {};
    const std::int32_t w = std::int32_t(U32(d, 4)), h2 = std::int32_t(U32(d, 8));
    const int bits = U16(d, 14);
    const std::uint32_t usados = U32(d, 32);
    if (w < 1 || w > 256 || h2 < 2 || h2 > 512 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return {};
    const int h = h2 / 2;
    // A used-colour count of 0, or one too large for the depth, means the full palette. With 4
    // bits and 10 colours used, the pixels start at 40 + 40 = 80.
    const qint64 paleta = bits <= 8 ? (usados != 0 && usados <= (1u << bits) ? usados : (1u << bits)) : 0;
    const qint64 inicio = 40 + 4 * paleta;
    const int lineaColor = BytesLinea(qint64(w) * bits), lineaMascara = BytesLinea(w);
    // The one bounds check for the loops below: past it, all colour and mask rows lie inside the
    // data.
    if (inicio + qint64(h) * (lineaColor + lineaMascara) > d.size())
        return {};
    const auto* b = reinterpret_cast<const unsigned char*>(d.constData());
    QImage r(w, h, QImage::Format_ARGB32);
    bool hayAlfa = false;
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom up, so the top row y = 0 is the last one in the data.
        const unsigned char* fila = b + inicio + qint64(h - 1 - y) * lineaColor;
        const unsigned char* mascara = b + inicio + qint64(h) * lineaColor + qint64(h - 1 - y) * lineaMascara;
        for (int x = 0; x < w; ++x) {
            QRgb c;
            int alfa = 255;
            if (bits == 32) {
                c = qRgb(fila[x * 4 + 2], fila[x * 4 + 1], fila[x * 4]);
                alfa = fila[x * 4 + 3];
                hayAlfa |= alfa != 0;
            } else if (bits == 24) {
                c = qRgb(fila[x * 3 + 2], fila[x * 3 + 1], fila[x * 3]);
            } else {
                const int porByte = 8 / bits;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 takes the upper
                // half of the byte and x = 1 the lower.
                const int i = (fila[x / porByte] >> ((porByte - 1 - x % porByte) * bits)) & ((1 << bits) - 1);
                // An index beyond a shortened palette would read pixel data as a colour, so it
                // gives black.
                if (i >= paleta) {
                    c = qRgb(0, 0, 0);
                } else {
                    const unsigned char* p = b + 40 + 4 * i;
                    c = qRgb(p[2], p[1], p[0]);
                }
            }
            if ((mascara[x / 8] >> (7 - x % 8)) & 1)
                alfa = bits == 32 ? alfa : 0;
            r.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), alfa));
        }
    }
    if (bits == 32 && !hayAlfa) // an old image whose alpha bytes are all zero: the mask rules
        for (int y = 0; y < h; ++y) {
            const unsigned char* mascara = b + inicio + qint64(h) * lineaColor + qint64(h - 1 - y) * lineaMascara;
            for (int x = 0; x < w; ++x) {
                // The colour is still there although alpha was written as 0, because ARGB32 isn't
                // premultiplied.
                const QRgb c = r.pixel(x, y);
                r.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), ((mascara[x / 8] >> (7 - x % 8)) & 1) ? 0 : 255));
            }
        }
    return r;
}

// Returns the first image of the exact width whose colours suit the screen, else one of that width
// with other colours, else the nearest width. On a tie the earlier one stays: with widths 16, 32
// and 48 and 40 wanted, 32 wins. The result is 0 if nothing qualifies, as with an empty icon, and
// Imagen throws on that number.
int EligeImagenIcono(const cFileIcon& icono, int ancho, bool pantallaDeMasDe8Bits)
{
    int mejor = 0, distancia = 256;
    for (int n = 1; n <= icono.ImageCount(); ++n) {
        const int w = icono.ImageWidth(n);
        if (w == ancho) {
            const double colores = icono.ImageColourCount(n);
            if ((pantallaDeMasDe8Bits && colores > 16) || (!pantallaDeMasDe8Bits && colores <= 16))
                return n;
            mejor = n;
            // With distance 0 no other width can replace this one, while the search goes on for
            // the same width with fitting colours.
            distancia = 0;
        } else if (std::abs(w - ancho) < distancia) {
            mejor = n;
            distancia = std::abs(w - ancho);
        }
    }
    return mejor;
}
