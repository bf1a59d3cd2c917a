/*
 * Reads a comma-separated province list into the caller's vector and sorts it in Spanish order.
 * The whole file is decoded before it is cut into lines and fields, and entries are appended
 * without clearing what the vector held. Sorting is a separate call, so a list just read is in
 * file order.
 */
#include "shell/Provincias.h"

#include "runtime/Conversiones.h"
#include "runtime/Cp1252.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
std::int32_t NumeroProvincia(const QString& texto)
{
    // Halves go to the even number in the default rounding mode, so 2.5 gives 2. The clamp must
    // come before the cast, which is undefined for a double out of range.
    const double v = std::nearbyint(Val(texto));
    if (!std::isfinite(v))
        return 0;
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

QString TextoProvincias(const QByteArray& datos)
{
    // Stateless makes a sequence cut short at the end count as an error, so such data also takes
    // the fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(datos);
    if (!utf8.hasError()) {
        if (texto.startsWith(QChar(0xFEFF)))
            texto.remove(0, 1);
        return texto;
    }
    return DeCp1252(datos);
}
}

bool LeeProvincias(const QString& ruta, std::vector<Provincia>& provincias)
{
    QFile f(ruta);
    // A list of some sixty lines; anything far larger is not one.
    if (!f.open(QIODevice::ReadOnly) || f.size() > (1 << 20))
        return false;
    QStringList lineas = TextoProvincias(f.read(1 << 20)).split(u'\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast(); // the end of the last line
    for (QString linea : lineas) {
        if (linea.endsWith(u'\r'))
            linea.chop(1);
        // "28,M,Madrid" gives the name Madrid and the number 28. A blank line in the middle has
        // one field and so ends the reading.
        const QStringList campos = linea.split(u',');
        if (campos.size() < 3)
            return false;
        provincias.push_back({campos[2], NumeroProvincia(campos[0])});
    }
    return true;
}

void OrdenaProvincias(std::vector<Provincia>& provincias)
{
    QCollator orden{QLocale(QLocale::Spanish, QLocale::Spain)};
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    orden.setIgnorePunctuation(false);
    std::stable_sort(provincias.begin(), provincias.end(),
                     [&](const Provincia& a, const Provincia& b) { return orden.compare(a.nombre, b.nombre) < 0; });
}
