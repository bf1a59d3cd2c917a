#include "maintenance/DiarioWal.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace DiarioWal {

namespace {
constexpr quint32 kMagia = 0x377f0682;
constexpr quint32 kVersion = 3007000;

// The engine's checksum over n bytes (a multiple of 8), running on from s.
void Suma(const unsigned char* d, qsizetype n, bool grande, quint32 s[2])
{
    for (qsizetype i = 0; i + 8 <= n; i += 8) {
        const quint32 a = grande ? qFromBigEndian<quint32>(d + i) : qFromLittleEndian<quint32>(d + i);
        const quint32 b = grande ? qFromBigEndian<quint32>(d + i + 4) : qFromLittleEndian<quint32>(d + i + 4);
        s[0] += a + s[1];
        s[1] += b + s[0];
    }
}
} // namespace

Diario Lee(const QString& ruta)
{
    Diario r;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QByteArray cabecera = f.read(32);
    if (cabecera.size() < 32)
        return r;
    const auto* c = reinterpret_cast<const unsigned char*>(cabecera.constData());
    const quint32 magia = qFromBigEndian<quint32>(c);
    const quint32 pagina = qFromBigEndian<quint32>(c + 8);
    if ((magia & ~quint32(1)) != kMagia || qFromBigEndian<quint32>(c + 4) != kVersion || pagina < 512 || pagina > 65536
        || (pagina & (pagina - 1)))
        return r;
    const bool grande = magia & 1;
    quint32 s[2] = {0, 0};
    Suma(c, 24, grande, s);
    if (s[0] != qFromBigEndian<quint32>(c + 24) || s[1] != qFromBigEndian<quint32>(c + 28))
        return r;
    r.legible = true;
    r.pagina = int(pagina);
    // Frames past the last commit are not folded: they wait for theirs.
    std::vector<std::uint32_t> pendientes;
    QByteArray marco(24 + qsizetype(pagina), '\0');
    auto* m = reinterpret_cast<unsigned char*>(marco.data());
    while (f.read(marco.data(), marco.size()) == marco.size()) {
        const quint32 numero = qFromBigEndian<quint32>(m);
        if (numero == 0 || std::memcmp(m + 8, c + 16, 8) != 0)
            break;
        Suma(m, 8, grande, s);
        Suma(m + 24, qsizetype(pagina), grande, s);
        if (s[0] != qFromBigEndian<quint32>(m + 16) || s[1] != qFromBigEndian<quint32>(m + 20))
            break;
        pendientes.push_back(numero);
        if (const quint32 tamaño = qFromBigEndian<quint32>(m + 4)) {
            r.tamaño = tamaño;
            r.paginas.insert(r.paginas.end(), pendientes.begin(), pendientes.end());
            pendientes.clear();
        }
    }
    return r;
}

void Marcos(const QString& ruta, const std::function<void(std::uint32_t pagina, QByteArrayView imagen)>& marco)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    const QByteArray cabecera = f.read(32);
    if (cabecera.size() < 32)
        return;
    const auto* c = reinterpret_cast<const unsigned char*>(cabecera.constData());
    const quint32 pagina = qFromBigEndian<quint32>(c + 8);
    if ((qFromBigEndian<quint32>(c) & ~quint32(1)) != kMagia || pagina < 512 || pagina > 65536
        || (pagina & (pagina - 1)))
        return;
    QByteArray leido(24 + qsizetype(pagina), '\0');
    char* m = leido.data();
    while (f.read(m, leido.size()) == leido.size())
        if (const quint32 numero = qFromBigEndian<quint32>(m))
            marco(numero, QByteArrayView(leido).sliced(24));
}

std::uint64_t Alcance(qint64 tamaño, QByteArrayView cabecera, const Diario& d)
{
    std::uint64_t paginas = 0;
    if (d.pagina > 0)
        paginas = std::uint64_t(tamaño + d.pagina - 1) / std::uint64_t(d.pagina);
    // The size the first page states counts where the engine counts it: the
    // change counter it was written with matches the one it is valid for.
    if (cabecera.size() >= 100) {
        const auto* c = reinterpret_cast<const unsigned char*>(cabecera.data());
        if (qFromBigEndian<quint32>(c + 24) == qFromBigEndian<quint32>(c + 92))
            paginas = std::max<std::uint64_t>(paginas, qFromBigEndian<quint32>(c + 28));
    }
    return paginas + d.paginas.size() + 1;
}
bool CambiaPrimeraPagina(const QString& ruta, const std::function<bool(unsigned char* pagina)>& cambia)
{
    // A frame at a time: the log may be as large as the database.
    QFile f(ruta);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    const QByteArray cabecera = f.read(32);
    if (cabecera.size() < 32)
        return true;
    const auto* c = reinterpret_cast<const unsigned char*>(cabecera.constData());
    const quint32 magia = qFromBigEndian<quint32>(c);
    const quint32 pagina = qFromBigEndian<quint32>(c + 8);
    if ((magia & ~quint32(1)) != kMagia || pagina < 512 || pagina > 65536 || (pagina & (pagina - 1)))
        return true;
    const bool grande = magia & 1;
    // The sums as they were, to tell where the frames the engine reads end,
    // and as they are made again.
    quint32 antes[2] = {qFromBigEndian<quint32>(c + 24), qFromBigEndian<quint32>(c + 28)};
    quint32 ahora[2] = {antes[0], antes[1]};
    QByteArray marco(24 + qsizetype(pagina), '\0');
    auto* m = reinterpret_cast<unsigned char*>(marco.data());
    for (qint64 o = 32; f.seek(o) && f.read(marco.data(), marco.size()) == marco.size(); o += marco.size()) {
        if (qFromBigEndian<quint32>(m) == 0 || std::memcmp(m + 8, c + 16, 8) != 0)
            break;
        Suma(m, 8, grande, antes);
        Suma(m + 24, qsizetype(pagina), grande, antes);
        if (antes[0] != qFromBigEndian<quint32>(m + 16) || antes[1] != qFromBigEndian<quint32>(m + 20))
            break;
        const bool primera = qFromBigEndian<quint32>(m) == 1;
        const bool cambiada = primera && cambia(m + 24);
        Suma(m, 8, grande, ahora);
        Suma(m + 24, qsizetype(pagina), grande, ahora);
        // Only what changes is written: a frame of the first page whole, the
        // sums of each other. Before the first change they are the same.
        if (!cambiada && ahora[0] == antes[0] && ahora[1] == antes[1])
            continue;
        qToBigEndian<quint32>(ahora[0], m + 16);
        qToBigEndian<quint32>(ahora[1], m + 20);
        const qint64 desde = primera ? 0 : 16, cuantos = primera ? marco.size() : 8;
        if (!f.seek(o + desde) || f.write(marco.constData() + desde, cuantos) != cuantos)
            return false;
    }
    return f.flush();
}
} // namespace DiarioWal
