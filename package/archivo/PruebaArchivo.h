#pragma once
// Helpers of the archive tests: little-endian bytes, whole files, and a
// hand-made container for the hostile cases.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <cstdint>
#include <optional>

namespace prueba {

inline QByteArray I32(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
    return QByteArray(b, 4);
}

inline QByteArray I16(std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    const char b[2] = {char(u & 0xFF), char(u >> 8)};
    return QByteArray(b, 2);
}

inline std::int32_t LeeI32(const QByteArray& b, qsizetype pos)
{
    auto c = [&](qsizetype i) { return std::uint32_t(static_cast<unsigned char>(b.at(pos + i))); };
    return static_cast<std::int32_t>(c(0) | c(1) << 8 | c(2) << 16 | c(3) << 24);
}

inline QByteArray LeeArchivo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool EscribeArchivo(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}

inline QByteArray Aleatorios(qsizetype n, quint32 semilla)
{
    QRandomGenerator g(semilla);
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>(g.generate() & 0xFF);
    return b;
}

// Entry header bytes as the format lays them out.
inline QByteArray Cabecera(std::int32_t offset, const QByteArray& nombre, std::uint8_t cmode, std::int32_t osize,
                           std::int32_t csize)
{
    return I32(offset) + I16(static_cast<std::int16_t>(nombre.size())) + nombre + I32(0) + QByteArray(1, char(cmode)) +
           QByteArray(1, '\0') + I16(0) + I16(0) + I32(osize) + I32(csize) + I32(0);
}

// A container with one entry whose header and data are given: the header
// is written in front of the data and again in the directory.
inline QByteArray Contenedor(const QByteArray& nombre, std::uint8_t cmode, std::int32_t osize, std::int32_t csize,
                             const QByteArray& datos, std::optional<std::int32_t> offset = {})
{
    const std::int32_t off = offset ? *offset : 14 + 28 + std::int32_t(nombre.size()) + 2;
    const QByteArray cab = Cabecera(off, nombre, cmode, osize, csize);
    const std::int32_t D = 14 + std::int32_t(cab.size()) + 2 + std::int32_t(datos.size());
    return "VPkg" + I32(65536) + I32(D) + I16(0) + cab + I16(0) + datos + "VDir" + cab + I32(0) + "VPkg" +
           I32(65536) + I32(D);
}

} // namespace prueba
