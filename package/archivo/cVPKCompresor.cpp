#include "package/archivo/cVPKCompresor.h"

#include "package/archivo/BytesVPK.h"
#include "package/archivo/cVPK.h"
#include "package/archivo/RutaEntrada.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <limits>
#include <zlib.h>

namespace {

void AbreOrigen(QFile& f)
{
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        const int n = errno ? NumeroErrorArchivo(errno) : CodigoError::ArchivoNoEncontrado;
        LanzaError(n ? n : CodigoError::ArchivoNoEncontrado, {}, f.fileName());
    }
}

// An entry's sizes are int32 on disk: a larger file cannot be stored.
std::int32_t LargoOrigen(const QFile& f)
{
    const qint64 n = f.size();
    if (n > std::numeric_limits<std::int32_t>::max())
        LanzaError(CodigoError::Desbordamiento,
                   QStringLiteral("El archivo %1 es demasiado grande para el contenedor").arg(f.fileName()));
    return static_cast<std::int32_t>(n);
}

void CompruebaSalida(const cVPKCompressor& c, qint64 escritos)
{
    if (c.MaximoSalida >= 0 && escritos > c.MaximoSalida)
        ErrorVPK::Lanza(ErrorVPK::DatosDanados);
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
    CompruebaSalida(*this, CSize);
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

std::int32_t cVPKCompDeflate::CompressFromFile(cVPK& Engine, QIODevice& FileNum, const QString& Source)
{
    QFile origen(Source);
    AbreOrigen(origen);
    const std::int32_t largo = LargoOrigen(origen);
    Consumidos = 0;
    Engine.ReportProgress(0);
    std::vector<Bytef> entrada(static_cast<size_t>(std::min(largo, vpk::kBloque)));
    const auto R = static_cast<uLongf>(std::lround(std::min(largo, vpk::kBloque) * 1.01 + 12));
    std::vector<Bytef> salida(R);
    std::int32_t consumidos = 0;
    std::int64_t suma = 0;
    while (consumidos < largo) {
        const std::int32_t U = std::min(largo - consumidos, vpk::kBloque);
        vpk::LeeBytes(origen, reinterpret_cast<char*>(entrada.data()), U);
        uLongf C = static_cast<uLongf>(std::lround(U * 1.01 + 12));
        if (compress2(salida.data(), &C, entrada.data(), static_cast<uLong>(U), 9) != Z_OK)
            ErrorVPK::Lanza(ErrorVPK::FalloCompresion);
        vpk::EscribeEntero32(FileNum, static_cast<std::int32_t>(C));
        vpk::EscribeEntero32(FileNum, U);
        vpk::EscribeBytes(FileNum, reinterpret_cast<const char*>(salida.data()), static_cast<qint64>(C));
        vpk::EscribeEntero32(FileNum, 0);
        consumidos += U;
        suma += static_cast<std::int64_t>(C);
        if (suma > std::numeric_limits<std::int32_t>::max())
            LanzaError(CodigoError::Desbordamiento);
        Engine.ReportProgress(double(consumidos) / largo * 100);
    }
    Consumidos = largo;
    Engine.ReportProgress(100);
    return static_cast<std::int32_t>(suma);
}

void cVPKCompDeflate::UncompressTo(cVPK& Engine, QIODevice& FileNum, QIODevice& destino, std::int32_t CSize)
{
    if (CSize < 0)
        ErrorVPK::Lanza(ErrorVPK::DatosDanados);
    Engine.ReportProgress(0);
    std::vector<Bytef> entrada, salida;
    std::int64_t suma = 0, escritos = 0;
    while (suma < CSize) {
        const std::int32_t C = vpk::LeeEntero32(FileNum);
        const std::int32_t U = vpk::LeeEntero32(FileNum);
        // Both sizes come from the file: bounded before any buffer is sized.
        if (C <= 0 || C > MaximoComprimido() || U < 0 || U > vpk::kBloque)
            ErrorVPK::Lanza(ErrorVPK::DatosDanados);
        escritos += U;
        CompruebaSalida(*this, escritos);
        entrada.resize(static_cast<size_t>(C));
        vpk::LeeBytes(FileNum, reinterpret_cast<char*>(entrada.data()), C);
        vpk::LeeEntero32(FileNum);
        salida.resize(static_cast<size_t>(U) + 1);
        uLongf obtenidos = static_cast<uLongf>(U) + 1;
        if (uncompress(salida.data(), &obtenidos, entrada.data(), static_cast<uLong>(C)) != Z_OK ||
            obtenidos != static_cast<uLongf>(U))
            ErrorVPK::Lanza(ErrorVPK::DatosDanados);
        vpk::EscribeBytes(destino, reinterpret_cast<const char*>(salida.data()), U);
        suma += C;
        Engine.ReportProgress(double(suma) / CSize * 100);
    }
    Engine.ReportProgress(100);
}
