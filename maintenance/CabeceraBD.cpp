/*
 * Finds the page size a database file was really written with and puts wrong header fields right
 * in private copies. TamañoReal tries every power of two from 512 to 65536 through Prueba, which
 * walks the schema tree as if pages had that size and checks that their bytes add up. CamposFalsos
 * and Corrige share the table kCampos, so what one reports the other mends. CopiaCorregida writes
 * a corrected copy of the file's bytes, while CorrigeCopia corrects a copy already on disk
 * together with its log.
 */
#include "maintenance/CabeceraBD.h"

#include "maintenance/DiarioWal.h"
#include "maintenance/PaginasBD.h"
#include "runtime/ArchivoSeguro.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace CabeceraBD {
namespace {

// Numbers in the file are stored high byte first whatever the machine, so they are put together
// byte by byte: 0x10 0x00 gives 4096.
std::uint32_t Entero16(const unsigned char* d)
{
    return (std::uint32_t(d[0]) << 8) | d[1];
}

std::uint32_t Entero32(const unsigned char* d)
{
    return (std::uint32_t(d[0]) << 24) | (std::uint32_t(d[1]) << 16) | (std::uint32_t(d[2]) << 8) | d[3];
}

bool Varint(const unsigned char* d, qint64 fin, qint64& pos, std::int64_t& v)
{
    return PaginasBD::LeeVarint(d, fin, pos, v);
}

// Limits on the schema walk. Going past either one fails the page size under trial as a whole, not
// just the branch being read; the visits are counted over the whole tree.
constexpr int kProfundidadMaxima = 8;
constexpr int kVisitas = 4096;

// The file read as if its pages were tamaño bytes long.
class Prueba {
public:
    // The division drops an unfinished last page, so a page number up to paginas_ lies wholly
    // inside the bytes. util_ is what remains of a page after the reserved bytes at its end.
    Prueba(const unsigned char* datos, qint64 bytes, int tamaño, int reservado)
        : datos_(datos), tamaño_(tamaño), util_(tamaño - reservado), paginas_(std::uint32_t(bytes / tamaño))
    {
    }

    // Page 1 is a table page whose cells and free space fill it exactly,
    // and most schema entries' roots are too.
    bool Sirve()
    {
        // 480 usable bytes is the least the format allows: a 512-byte page with 32 reserved just
        // passes.
        if (util_ < 480 || paginas_ < 1)
            return false;
        std::vector<std::uint32_t> raices;
        if (!Esquema(1, 0, raices))
            return false;
        long long sanas = 0, rotas = 0;
        // A majority decides, so one damaged table does not rule out the right size, and one page
        // that fits by chance does not carry a wrong one.
        for (std::uint32_t r : raices) {
            if (r == 0 || r > paginas_)
                continue; // a view, or past the end of a file cut short
            int tipo = 0;
            (Pagina(r, &tipo) ? sanas : rotas) += 1;
        }
        return sanas > rotas || raices.empty();
    }

private:
    // Pages are numbered from 1. p must already be known to lie between 1 and paginas_: nothing is
    // checked here.
    const unsigned char* Base(std::uint32_t p) const { return datos_ + qint64(p - 1) * tamaño_; }

    // Cell i's bytes within the page, 0 when it runs off it.
    int Celda(const unsigned char* d, int o, int tipo) const
    {
        qint64 pos = o;
        std::int64_t carga = 0, clave = 0;
        // An inner table cell is a 4-byte child page number and a key, with no payload, so the
        // size rules below do not apply to it.
        if (tipo == 5)
            return (pos += 4, Varint(d, util_, pos, clave)) ? int(pos - o) : 0;
        if (tipo == 2)
            pos += 4;
        if (!Varint(d, util_, pos, carga) || carga < 0 || (tipo == 13 && !Varint(d, util_, pos, clave)))
            return 0;
        const bool tabla = tipo == 13;
        // The format's rule for how much payload stays in the page: up to x all of it, beyond that
        // a part, plus 4 bytes naming the first overflow page. With 4096 usable bytes a table row
        // of 5000 has x = 4061 and m = 489; k = 489 + 4511 % 4092 = 908, so 912 bytes stay here.
        const std::int64_t x = tabla ? util_ - 35 : (std::int64_t(util_ - 12) * 64 / 255) - 23;
        const std::int64_t m = (std::int64_t(util_ - 12) * 32 / 255) - 23;
        std::int64_t local = carga;
        if (carga > x) {
            const std::int64_t k = m + (carga - m) % (util_ - 4);
            local = (k <= x ? k : m) + 4;
        }
        // A cell takes at least 4 bytes, the room a free block needs if the cell is deleted;
        // counting less would leave the page's sum short.
        const std::int64_t bytes = std::max<std::int64_t>(pos - o + local, 4);
        return o + bytes <= util_ ? int(bytes) : 0;
    }

    // A b-tree page whose cell pointers, cells, free blocks and fragments
    // account for every byte of its content area; tipo its kind.
    const unsigned char* Pagina(std::uint32_t p, int* tipo) const
    {
        const unsigned char* d = Base(p);
        const int b = p == 1 ? 100 : 0;
        const unsigned char* h = d + b;
        *tipo = h[0];
        if (*tipo != 2 && *tipo != 5 && *tipo != 10 && *tipo != 13)
            return nullptr;
        const int cabecera = (*tipo == 2 || *tipo == 5) ? 12 : 8;
        const int n = int(Entero16(h + 3));
        // The field has two bytes, so a content area starting at 65536 is written as 0.
        int cima = int(Entero16(h + 5));
        if (cima == 0)
            cima = 65536;
        if (b + cabecera + 2 * n > cima || cima > util_)
            return nullptr;
        // The sum starts from the fragment count, the stray bytes too few to form a free block.
        // Cells and free blocks are added to it, and the total has to equal util_ - cima exactly.
        // Under a wrong page size that hardly ever comes out.
        qint64 ocupados = h[7];
        for (int i = 0; i < n; ++i) {
            const int o = int(Entero16(h + cabecera + 2 * i));
            const int bytes = o >= cima && o < util_ ? Celda(d, o, *tipo) : 0;
            if (!bytes)
                return nullptr;
            ocupados += bytes;
        }
        int libre = int(Entero16(h + 1)), fin = cima;
        for (int vistos = 0; libre; ++vistos) {
            // Free blocks are chained in rising order, so one that starts before the end of the
            // last is wrong. This also makes a chain that loops back fail.
            if (libre < fin || libre + 4 > util_ || vistos > util_ / 4)
                return nullptr;
            const int bytes = int(Entero16(d + libre + 2));
            if (bytes < 4 || libre + bytes > util_)
                return nullptr;
            ocupados += bytes;
            fin = libre + bytes;
            libre = int(Entero16(d + libre));
        }
        return ocupados == util_ - cima ? h : nullptr;
    }

    // The schema's table tree from page p: the roots its rows name.
    bool Esquema(std::uint32_t p, int profundidad, std::vector<std::uint32_t>& raices)
    {
        // The page number is tested before Pagina reads anything, since it comes from the file and
        // may point anywhere.
        int tipo = 0;
        const unsigned char* h = p >= 1 && p <= paginas_ && profundidad <= kProfundidadMaxima && ++visitas_ <= kVisitas
                                     ? Pagina(p, &tipo)
                                     : nullptr;
        if (!h || (tipo != 5 && tipo != 13))
            return false;
        const unsigned char* d = Base(p);
        const int n = int(Entero16(h + 3));
        if (tipo == 5) {
            // Pagina has already found each cell inside the page, so its first four bytes, the
            // child page, can be read here. The rightmost child has no cell: its number is in the
            // page header at 8.
            for (int i = 0; i < n; ++i)
                if (!Esquema(Entero32(d + Entero16(h + 12 + 2 * i)), profundidad + 1, raices))
                    return false;
            return Esquema(Entero32(h + 8), profundidad + 1, raices);
        }
        for (int i = 0; i < n; ++i)
            raices.push_back(Raiz(d, int(Entero16(h + 8 + 2 * i))));
        return true;
    }

    // The fourth value of a schema row (its root page) when the cell's own
    // bytes hold it.
    std::uint32_t Raiz(const unsigned char* d, int o) const
    {
        qint64 pos = o;
        std::int64_t carga = 0, clave = 0, cabecera = 0;
        if (!Varint(d, util_, pos, carga) || !Varint(d, util_, pos, clave))
            return 0;
        const qint64 registro = pos;
        if (!Varint(d, util_, pos, cabecera) || cabecera < 1 || registro + cabecera > util_)
            return 0;
        qint64 valor = registro + cabecera;
        // Bytes taken by the value of each type code: 1 to 6 are integers, 7 a floating-point
        // number, 8 and 9 the constants 0 and 1, which take none. From 12 on the length is in the
        // code itself: 23 is a text of (23 - 12) / 2 = 5 bytes, such as "table".
        static const int anchos[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            std::int64_t t = 0;
            if (pos >= registro + cabecera || !Varint(d, util_, pos, t) || t < 0 || t == 10 || t == 11)
                return 0;
            const std::int64_t ancho = t < 12 ? anchos[t] : (t - 12) / 2;
            if (i == 3) {
                if (t < 1 || t > 6 || valor + ancho > util_)
                    return 0;
                // Integers are signed, so only the first byte carries the sign: 00 C8 is page 200,
                // while a lone C8 is -56 and gives 0, no root.
                std::int64_t r = std::int8_t(d[valor]);
                for (int j = 1; j < ancho; ++j)
                    r = (r << 8) | d[valor + j];
                return r > 0 && r <= 0xffffffffLL ? std::uint32_t(r) : 0;
            }
            valor += ancho;
        }
        return 0;
    }

    const unsigned char* datos_;
    int tamaño_, util_;
    std::uint32_t paginas_;
    int visitas_ = 0; // a tree that points back into itself ends all the same
};
} // namespace

int TamañoReal(QByteArrayView archivo)
{
    const qint64 bytes = archivo.size();
    const auto* d = reinterpret_cast<const unsigned char*>(archivo.data());
    if (bytes < 512 || archivo.first(16) != QByteArrayView("SQLite format 3\0", 16))
        return 0;
    const int campo = int(Entero16(d + 16));
    const int declarado = campo == 1 ? 65536 : campo;
    // The page count is the header's own only when written by the same
    // change as the rest of it.
    const std::uint32_t cuenta = Entero32(d + 92) == Entero32(d + 24) ? Entero32(d + 28) : 0;
    // Whether the header's page count times this size gives the file's length: 10 pages in 40960
    // bytes agree with 4096 and not with 1024.
    auto cuadra = [&](int t) { return cuenta > 0 && qint64(cuenta) * t == bytes; };
    std::vector<int> sirven;
    for (int t = 512; t <= 65536; t *= 2)
        if (t <= bytes && Prueba(d, bytes, t, d[20]).Sirve())
            sirven.push_back(t);
    // When some fitting size agrees with the page count, only such sizes are considered. When none
    // does, as in a file cut short, fitting the pages is enough, and a declared size that fits is
    // left alone.
    const bool alguna = std::any_of(sirven.begin(), sirven.end(), cuadra);
    if (std::find(sirven.begin(), sirven.end(), declarado) != sirven.end() && (cuadra(declarado) || !alguna))
        return 0;
    std::vector<int> candidatas;
    for (int t : sirven)
        if (cuadra(t) || !alguna)
            candidatas.push_back(t);
    // Two sizes that both fit cannot be told apart.
    return candidatas.size() == 1 ? candidatas.front() : 0;
}

namespace {
// Each field CamposFalsos looks at: where it is, and whether a value is one
// the programs write.
struct Campo {
    int donde;
    bool (*vale)(unsigned char);
    unsigned char propio; // what a wrong one is set to
};
// The encoding entry must stay first: Vale and Corrige know it by its place and use codificacion
// for it. Entries from offset 44 on are the last byte of a four-byte number whose other three
// bytes must be zero; those before are single bytes.
const Campo kCampos[] = {
    {59, [](unsigned char v) { return v == 1; }, 1},           // text encoding: UTF-8 (its last byte)
    {47, [](unsigned char v) { return v == 4; }, 4},           // schema format (its last byte)
    {18, [](unsigned char v) { return v == 1 || v == 2; }, 1}, // written by rollback or write-ahead
    {19, [](unsigned char v) { return v == 1 || v == 2; }, 1},
    {21, [](unsigned char v) { return v == 64; }, 64},
    {22, [](unsigned char v) { return v == 32; }, 32},
    {23, [](unsigned char v) { return v == 32; }, 32},
};

bool CeroAntes(const QByteArray& c, int donde)
{
    return c.at(donde - 3) == 0 && c.at(donde - 2) == 0 && c.at(donde - 1) == 0;
}

// The encoding field holds the encoding the texts are in.
bool Vale(const Campo& c, unsigned char v, int codificacion)
{
    return c.donde == kCampos[0].donde ? v == codificacion : c.vale(v);
}
} // namespace

bool CamposFalsos(const QByteArray& cabecera, int codificacion)
{
    // A header that is too short or not a database's has no false fields: there is nothing to
    // compare.
    if (cabecera.size() < 100 || !cabecera.startsWith(QByteArray("SQLite format 3\0", 16)))
        return false;
    for (const Campo& c : kCampos)
        if (!Vale(c, uchar(cabecera.at(c.donde)), codificacion) || (c.donde >= 44 && !CeroAntes(cabecera, c.donde)))
            return true;
    return false;
}

// cabecera must hold 100 bytes, which the callers check where they own the buffer. Bytes outside
// kCampos stay as they are, and a second run over the same header changes nothing and returns
// false.
bool Corrige(unsigned char* cabecera, int codificacion)
{
    if (std::memcmp(cabecera, "SQLite format 3", 16) != 0)
        return false;
    bool cambiada = false;
    for (const Campo& c : kCampos) {
        const bool ceros = c.donde < 44 || (!cabecera[c.donde - 3] && !cabecera[c.donde - 2] && !cabecera[c.donde - 1]);
        if (Vale(c, cabecera[c.donde], codificacion) && ceros)
            continue;
        if (c.donde >= 44)
            cabecera[c.donde - 3] = cabecera[c.donde - 2] = cabecera[c.donde - 1] = 0;
        cabecera[c.donde] = c.donde == kCampos[0].donde ? (unsigned char)(codificacion) : c.propio;
        cambiada = true;
    }
    return cambiada;
}

bool CorrigeCopia(const QString& ruta, int codificacion, bool& cambiada)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray cabecera = f.read(100);
    cambiada = cabecera.size() == 100 && Corrige(reinterpret_cast<unsigned char*>(cabecera.data()), codificacion);
    if (cambiada && (!f.seek(0) || f.write(cabecera) != 100 || !f.flush()))
        return false;
    f.close();
    // A page in the log takes the place of the file's own when the engine opens the copy, so
    // correcting the file alone would leave the old header in force. A copy without a log is
    // finished here.
    return !QFileInfo::exists(ruta + QStringLiteral("-wal"))
           || DiarioWal::CambiaPrimeraPagina(ruta + QStringLiteral("-wal"), [&](unsigned char* p) {
                  const bool c = Corrige(p, codificacion);
                  // Added to what the file gave, so that a log already right does not hide a
                  // change made in the file.
                  cambiada = cambiada || c;
                  return c;
              });
}

bool CopiaCorregida(QByteArrayView archivo, const QString& destino, int tamaño, int codificacion, QString& motivo)
{
    QFile copia(destino);
    // Cleared so that an error left from earlier work is not given as the reason; EIO stands in
    // when the failure sets none.
    errno = 0;
    bool bien = copia.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (qint64 hecho = 0; bien && hecho < archivo.size(); hecho += 1 << 20) {
        QByteArray trozo = archivo.sliced(hecho, std::min<qint64>(1 << 20, archivo.size() - hecho)).toByteArray();
        if (hecho == 0 && trozo.size() >= 18 && tamaño) {
            // The size is stored high byte first in two bytes: 4096 becomes 10 00. 65536 does not
            // fit and is written as 1.
            trozo[16] = char(tamaño == 65536 ? 0 : tamaño >> 8);
            trozo[17] = char(tamaño == 65536 ? 1 : tamaño & 0xff);
        }
        if (hecho == 0 && trozo.size() >= 100)
            Corrige(reinterpret_cast<unsigned char*>(trozo.data()), codificacion);
        bien = copia.write(trozo) == trozo.size();
    }
    if (!bien || !copia.flush()) {
        // Where, and why: a full disk, say.
        motivo = QStringLiteral("No se pudo hacer una copia de la base de datos en su carpeta. ")
                 + MotivoEscritura(destino, errno ? errno : EIO);
        return false;
    }
    return true;
}
} // namespace CabeceraBD
