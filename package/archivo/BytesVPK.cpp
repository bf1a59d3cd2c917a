/*
 * Moves integers, texts and four-byte marks between memory and a device, low byte first whatever
 * the machine. The typed functions go through LeeBytes and EscribeBytes, which handle the whole
 * amount or raise an error, so callers never receive a partial value. Both work at the device's
 * current position, so fields must be read in the order they were written.
 */
#include "package/archivo/BytesVPK.h"

#include "runtime/ArchivoSeguro.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QFileDevice>
#include <QIODevice>
#include <cerrno>

namespace vpk {

void FinInesperado()
{
    LanzaError(62);
}

void FalloEscritura(QIODevice& d)
{
    // Saved first, because the calls below may change errno. Zero means the system gave no reason,
    // and the general input/output error is raised.
    const int e = errno;
    const int n = e ? NumeroErrorArchivo(e) : CodigoError::ErrorEntradaSalida;
    // A file on a full disk: said in Spanish with the folder that is full.
    const auto* f = qobject_cast<QFileDevice*>(&d);
    if (e && f && !f->fileName().isEmpty())
        LanzaError(n, MotivoEscritura(f->fileName(), e));
    LanzaError(n ? n : CodigoError::ErrorEntradaSalida);
}

void EscribeBytes(QIODevice& d, const char* datos, qint64 largo)
{
    // Cleared so that FalloEscritura cannot take an earlier call's leftover errno for the cause of
    // this failure.
    errno = 0;
    if (largo > 0 && d.write(datos, largo) != largo)
        FalloEscritura(d);
}

void EscribeBytes(QIODevice& d, const QByteArray& datos)
{
    EscribeBytes(d, datos.constData(), datos.size());
}

qint64 Restante(const QIODevice& d)
{
    // A sequential device has no known end; the readers skip the bound for it and rely on the
    // count that read returns.
    if (d.isSequential())
        return 0;
    return std::max<qint64>(0, d.size() - d.pos());
}

void LeeBytes(QIODevice& d, char* destino, qint64 largo)
{
    if (largo < 0 || (!d.isSequential() && largo > Restante(d)))
        FinInesperado();
    if (largo > 0 && d.read(destino, largo) != largo)
        FinInesperado();
}

QByteArray LeeBytes(QIODevice& d, qint64 largo)
{
    // Bounded before the buffer exists, so a hostile length allocates nothing.
    if (largo < 0 || (!d.isSequential() && largo > Restante(d)))
        FinInesperado();
    QByteArray b(static_cast<qsizetype>(largo), Qt::Uninitialized);
    LeeBytes(d, b.data(), largo);
    return b;
}

void EscribeEntero32(QIODevice& d, std::int32_t valor)
{
    const auto u = static_cast<std::uint32_t>(valor);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
    EscribeBytes(d, b, 4);
}

std::int32_t LeeEntero32(QIODevice& d)
{
    unsigned char b[4];
    LeeBytes(d, reinterpret_cast<char*>(b), 4);
    return static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                     std::uint32_t(b[3]) << 24);
}

void EscribeEntero16(QIODevice& d, std::int16_t valor)
{
    const auto u = static_cast<std::uint16_t>(valor);
    const char b[2] = {char(u & 0xFF), char(u >> 8)};
    EscribeBytes(d, b, 2);
}

std::int16_t LeeEntero16(QIODevice& d)
{
    unsigned char b[2];
    LeeBytes(d, reinterpret_cast<char*>(b), 2);
    return static_cast<std::int16_t>(std::uint16_t(b[0] | b[1] << 8));
}

void WriteWord(QIODevice& d, std::int32_t valor)
{
    // 65535 is stored as the int16 -1, bytes FF FF; ReadWord drops the sign again and returns
    // 65535.
    EscribeEntero16(d, static_cast<std::int16_t>(static_cast<std::uint16_t>(valor & 0xFFFF)));
}

std::int32_t ReadWord(QIODevice& d)
{
    return static_cast<std::uint16_t>(LeeEntero16(d));
}

QByteArray CodificaTexto(const QString& texto)
{
    // The length is stored as an int16, and the code page uses one byte per character, so
    // characters can be counted here instead of bytes.
    if (texto.size() > 32767)
        LanzaError(CodigoError::LlamadaNoValida,
                   QStringLiteral("El nombre «%1…» es demasiado largo para el contenedor").arg(texto.left(40)));
    // A '?' from CodigoAnsi marks a character without an equivalent, unless the text itself has
    // one there.
    for (QChar c : texto)
        if (CodigoAnsi(c) == '?' && c != u'?')
            LanzaError(CodigoError::LlamadaNoValida,
                       QStringLiteral("El nombre «%1» tiene caracteres que el contenedor no puede guardar").arg(texto));
    return ACp1252(texto);
}

void WriteCountedString(QIODevice& d, const QString& texto)
{
    // Encoded before the length goes out, so a refused name leaves nothing written.
    const QByteArray b = CodificaTexto(texto);
    EscribeEntero16(d, static_cast<std::int16_t>(b.size()));
    EscribeBytes(d, b);
}

QString ReadCountedString(QIODevice& d)
{
    const std::int16_t n = LeeEntero16(d);
    if (n < 0)
        FinInesperado();
    return DeCp1252(LeeBytes(d, n));
}

void WriteMagic(QIODevice& d, const char* magia)
{
    EscribeBytes(d, magia, 4);
}

QString ReadMagic(QIODevice& d)
{
    return DeCp1252(LeeBytes(d, 4));
}

} // namespace vpk
