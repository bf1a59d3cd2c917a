/*
 * Moves one entry's data between a source file, the container's device and a target, in stored or
 * deflated form. Packing writes length fields, data and a closing zero at the device's position,
 * and returns the byte count that becomes the entry's CSize; unpacking uses that CSize to know
 * when to stop. A deflated entry is a run of framed blocks, packed in batches on several threads
 * and inflated one at a time. Both decoders compare what they are about to write with
 * MaximoSalida, so it must be set before the call. Failures are thrown, and UncompressToFile
 * relies on that to keep its target.
 */
#include "package/archivo/cVPKCompresor.h"

#include "package/archivo/BytesVPK.h"
#include "package/archivo/cVPK.h"
#include "package/archivo/RutaEntrada.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <future>
#include <limits>
#include <span>
#include <system_error>
#include <vector>
#include <zlib.h>

namespace {

void AbreOrigen(QFile& f)
{
    // Cleared first, because a stale value from an earlier call would otherwise be taken as the
    // reason this open failed. When it stays zero, or maps to no error number, the file is
    // reported as not found.
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        const int n = errno ? NumeroErrorArchivo(errno) : CodigoError::ArchivoNoEncontrado;
        LanzaError(n ? n : CodigoError::ArchivoNoEncontrado, {}, f.fileName());
    }
}

// An entry's sizes are int32 on disk: a larger file cannot be stored.
std::int32_t LargoOrigen(const QFile& f)
{
    // A file of 2147483647 bytes still fits; one of 2147483648 is refused, before the codecs write
    // any of the entry's data.
    const qint64 n = f.size();
    if (n > std::numeric_limits<std::int32_t>::max())
        LanzaError(CodigoError::Desbordamiento,
                   QStringLiteral("El archivo %1 es demasiado grande para el contenedor").arg(f.fileName()));
    return static_cast<std::int32_t>(n);
}

void CompruebaSalida(const cVPKCompressor& c, qint64 escritos)
{
    // Reaching the bound exactly is allowed: with a bound of 3, a count of 3 passes and 4 is
    // refused.
    if (c.MaximoSalida >= 0 && escritos > c.MaximoSalida)
        ErrorVPK::Lanza(ErrorVPK::DatosDanados);
}

// One deflated block: its source bytes, room for their compressed form, and
// what zlib made of them.
struct Bloque {
    std::vector<Bytef> entrada, salida;
    std::int32_t U = 0;
    // Goes in as the room offered to zlib and comes out as the compressed size.
    uLongf C = 0;
    // Kept rather than thrown, as Comprime may run on another thread; the writing thread checks it
    // in block order.
    int rc = Z_OK;
};

void Comprime(Bloque& b)
{
    // The buffer may be longer than this block needs, so the room is worked out from U: a full
    // block of 1048576 bytes gets 1059074, and a last block of 1 byte gets 13.
    b.C = static_cast<uLongf>(std::lround(b.U * 1.01 + 12));
    b.rc = compress2(b.salida.data(), &b.C, b.entrada.data(), static_cast<uLong>(b.U), 9);
}

// The first n blocks, the first on this thread and the others each on one of
// its own; where no thread can be had, here.
void ComprimeBloques(Bloque* bloques, size_t n)
{
    // A future from std::async waits in its destructor, so even when an exception leaves this
    // function no thread goes on using the blocks.
    std::vector<std::future<void>> otros;
    otros.reserve(n);
    for (size_t i = 1; i < n; ++i) {
        try {
            otros.push_back(std::async(std::launch::async, Comprime, std::ref(bloques[i])));
        } catch (const std::system_error&) {
            Comprime(bloques[i]);
        }
    }
    if (n > 0)
        Comprime(bloques[0]);
    for (auto& f : otros)
        f.get();
}

} // namespace

void cVPKCompressor::UncompressToFile(cVPK& Engine, QIODevice& FileNum, const QString& destino, std::int32_t CSize)
{
    ArchivoNuevo f(destino);
    UncompressTo(Engine, FileNum, f.Dispositivo(), CSize);
    f.Confirma();
}

std::int32_t cVPKCompStore::CompressFromFile(cVPK& Engine, QIODevice& FileNum, const QString& Source)
{
    QFile origen(Source);
    AbreOrigen(origen);
    const std::int32_t L = LargoOrigen(origen);
    Consumidos = 0;
    vpk::EscribeEntero32(FileNum, L);
    vpk::EscribeEntero32(FileNum, L);
    Engine.ReportProgress(0);
    char trozo[vpk::kTrozo];
    std::int32_t copiados = 0;
    // Comparing what is left, rather than copiados + kTrozo, keeps the sum from overflowing near 2
    // GiB. A source of 4097 bytes makes two rounds and leaves 1 byte; an empty one makes none, so
    // there is no division by zero.
    while (L - copiados >= vpk::kTrozo) {
        vpk::LeeBytes(origen, trozo, vpk::kTrozo);
        vpk::EscribeBytes(FileNum, trozo, vpk::kTrozo);
        copiados += vpk::kTrozo;
        Engine.ReportProgress(double(copiados) / L * 100);
    }
    vpk::LeeBytes(origen, trozo, L - copiados);
    vpk::EscribeBytes(FileNum, trozo, L - copiados);
    vpk::EscribeEntero32(FileNum, 0);
    Consumidos = L;
    Engine.ReportProgress(100);
    return L;
}

void cVPKCompStore::UncompressTo(cVPK& Engine, QIODevice& FileNum, QIODevice& destino, std::int32_t CSize)
{
    if (CSize < 0)
        ErrorVPK::Lanza(ErrorVPK::DatosDanados);
    // Stored data is as long unpacked as packed, so the whole entry can be checked before the
    // first byte is copied.
    CompruebaSalida(*this, CSize);
    // Steps over the two length fields; the length used is the CSize passed in.
    vpk::LeeEntero32(FileNum);
    vpk::LeeEntero32(FileNum);
    Engine.ReportProgress(0);
    char trozo[vpk::kTrozo];
    std::int32_t copiados = 0;
    while (CSize - copiados >= vpk::kTrozo) {
        vpk::LeeBytes(FileNum, trozo, vpk::kTrozo);
        vpk::EscribeBytes(destino, trozo, vpk::kTrozo);
        copiados += vpk::kTrozo;
        Engine.ReportProgress(double(copiados) / CSize * 100);
    }
    vpk::LeeBytes(FileNum, trozo, CSize - copiados);
    vpk::EscribeBytes(destino, trozo, CSize - copiados);
    Engine.ReportProgress(100);
}

cVPKCompDeflate::cVPKCompDeflate()
{
    (void)zlibVersion();
}

std::int32_t cVPKCompDeflate::MaximoComprimido()
{
    return static_cast<std::int32_t>(compressBound(vpk::kBloque));
}

struct cVPKCompDeflate::Bloques {
    std::vector<Bloque> v;
};

std::int32_t cVPKCompDeflate::CompressFromFile(cVPK& Engine, QIODevice& FileNum, const QString& Source)
{
    QFile origen(Source);
    AbreOrigen(origen);
    const std::int32_t largo = LargoOrigen(origen);
    Consumidos = 0;
    Engine.ReportProgress(0);
    // Each block is compressed on its own, so those of a large file are
    // compressed side by side and written in their order: the same bytes as
    // one after the other. Only this thread reads, writes and reports.
    const std::int32_t numBloques = largo / vpk::kBloque + (largo % vpk::kBloque != 0);
    // At least one, even for an empty file, which has no blocks. A source of 9437189 bytes has 10
    // blocks: where eight threads are available it goes as a batch of 8 and a batch of 2.
    const int hilos = std::max(1, std::min<int>(QThread::idealThreadCount(), std::min(numBloques, 8)));
    const auto R = static_cast<uLongf>(std::lround(std::min(largo, vpk::kBloque) * 1.01 + 12));
    if (!escritos_)
        escritos_ = std::make_unique<Bloques>();
    std::vector<Bloque>& todos = escritos_->v;
    if (todos.size() < static_cast<size_t>(hilos))
        todos.resize(static_cast<size_t>(hilos));
    for (size_t i = 0; i < static_cast<size_t>(hilos); ++i) {
        Bloque& b = todos[i];
        if (b.entrada.size() < static_cast<size_t>(std::min(largo, vpk::kBloque)))
            b.entrada.resize(static_cast<size_t>(std::min(largo, vpk::kBloque)));
        if (b.salida.size() < R)
            b.salida.resize(R);
    }
    const std::span<Bloque> bloques(todos.data(), static_cast<size_t>(hilos));
    std::int32_t leidos = 0, consumidos = 0;
    // Held in 64 bits, since the compressed sizes of a source near 2 GiB can add up past int32;
    // the check in the loop throws before the sum is narrowed.
    std::int64_t suma = 0;
    while (consumidos < largo) {
        size_t k = 0;
        for (; k < bloques.size() && leidos < largo; ++k) {
            Bloque& b = bloques[k];
            b.U = std::min(largo - leidos, vpk::kBloque);
            vpk::LeeBytes(origen, reinterpret_cast<char*>(b.entrada.data()), b.U);
            leidos += b.U;
        }
        ComprimeBloques(bloques.data(), k);
        for (size_t i = 0; i < k; ++i) {
            const Bloque& b = bloques[i];
            if (b.rc != Z_OK)
                ErrorVPK::Lanza(ErrorVPK::FalloCompresion);
            // The 12 bytes of framing round a block are left out of suma: compressed sizes of 100
            // and 50 take 174 bytes on disk and return 150.
            vpk::EscribeEntero32(FileNum, static_cast<std::int32_t>(b.C));
            vpk::EscribeEntero32(FileNum, b.U);
            vpk::EscribeBytes(FileNum, reinterpret_cast<const char*>(b.salida.data()), static_cast<qint64>(b.C));
            vpk::EscribeEntero32(FileNum, 0);
            consumidos += b.U;
            suma += static_cast<std::int64_t>(b.C);
            if (suma > std::numeric_limits<std::int32_t>::max())
                LanzaError(CodigoError::Desbordamiento);
            Engine.ReportProgress(double(consumidos) / largo * 100);
        }
    }
    Consumidos = largo;
    Engine.ReportProgress(100);
    return static_cast<std::int32_t>(suma);
}

// The block being read: its compressed bytes, room for the bytes inflated
// from them, and one zlib stream, reset for each block rather than made anew.
struct cVPKCompDeflate::BloqueLeido {
    BloqueLeido() = default;
    // inflateEnd must run once per stream, and zlib's state points back at its z_stream, so a copy
    // would break both.
    BloqueLeido(const BloqueLeido&) = delete;
    BloqueLeido& operator=(const BloqueLeido&) = delete;
    ~BloqueLeido()
    {
        if (iniciado)
            inflateEnd(&z);
    }

    // Grown only and never cleared: every byte used is written first.
    static Bytef* Espacio(std::unique_ptr<Bytef[]>& b, size_t& tiene, size_t pide)
    {
        if (tiene < pide) {
            b.reset();
            b.reset(new Bytef[pide]);
            tiene = pide;
        }
        return b.get();
    }
    Bytef* Entrada() { return Espacio(entrada, tieneEntrada, static_cast<size_t>(C)); }
    Bytef* Salida() { return Espacio(salida, tieneSalida, static_cast<size_t>(U) + 1); }

    // Whole, ending where the block says and giving exactly U bytes: a
    // single call with room for one byte more, so that no window is kept.
    void Infla()
    {
        bien = false;
        if (!iniciado) {
            z = {};
            iniciado = inflateInit(&z) == Z_OK;
            if (!iniciado)
                return;
        } else if (inflateReset(&z) != Z_OK) {
            return;
        }
        z.next_in = entrada.get();
        z.avail_in = static_cast<uInt>(C);
        z.next_out = Salida();
        z.avail_out = static_cast<uInt>(U) + 1;
        // The spare byte exposes a wrong U: declaring 4 for a stream of 3 gives a total_out of 3,
        // and declaring 3 for a stream of 4 gives 4. A longer stream runs out of room and does not
        // reach its end.
        bien = inflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out == static_cast<uLong>(U);
    }

    std::unique_ptr<Bytef[]> entrada, salida;
    size_t tieneEntrada = 0, tieneSalida = 0;
    std::int32_t C = 0, U = 0;
    bool bien = false;
    z_stream z{};
    bool iniciado = false;
};

// Defined where both nested structs are complete, which the unique_ptr members need to delete
// them.
cVPKCompDeflate::~cVPKCompDeflate() = default;

void cVPKCompDeflate::UncompressTo(cVPK& Engine, QIODevice& FileNum, QIODevice& destino, std::int32_t CSize)
{
    if (CSize < 0)
        ErrorVPK::Lanza(ErrorVPK::DatosDanados);
    Engine.ReportProgress(0);
    if (!leido_)
        leido_ = std::make_unique<BloqueLeido>();
    BloqueLeido& b = *leido_;
    std::int64_t suma = 0, escritos = 0;
    // suma counts compressed bytes without framing, as the writer does. A C of zero is refused
    // below, so each round moves it on, and a CSize of 0 reads no block.
    while (suma < CSize) {
        b.C = vpk::LeeEntero32(FileNum);
        b.U = vpk::LeeEntero32(FileNum);
        // Both sizes come from the file: bounded before any buffer is sized.
        if (b.C <= 0 || b.C > MaximoComprimido() || b.U < 0 || b.U > vpk::kBloque)
            ErrorVPK::Lanza(ErrorVPK::DatosDanados);
        escritos += b.U;
        CompruebaSalida(*this, escritos);
        vpk::LeeBytes(FileNum, reinterpret_cast<char*>(b.Entrada()), b.C);
        vpk::LeeEntero32(FileNum);
        b.Infla();
        if (!b.bien)
            ErrorVPK::Lanza(ErrorVPK::DatosDanados);
        vpk::EscribeBytes(destino, reinterpret_cast<const char*>(b.salida.get()), b.U);
        suma += b.C;
        Engine.ReportProgress(double(suma) / CSize * 100);
    }
    Engine.ReportProgress(100);
}
