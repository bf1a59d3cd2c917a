/*
 * Turns text or a floating value into a version held as whole tenths, and back into text. One
 * parse yields two results: a tenth for comparing, rounded up when more decimals follow, and a
 * tenth for showing, rounded to the nearest. Texto uses the shown one alone, so what it prints can
 * differ from what the comparisons use.
 */
#include "package/VersionPaquete.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Far above any version, and far from overflowing.
constexpr int kTope = 1000000;
}

VersionPaquete VersionPaquete::DeTexto(const QString& texto)
{
    VersionPaquete v;
    qsizetype i = 0;
    while (i < texto.size() && (texto[i] == u' ' || texto[i] == u'\t'))
        ++i;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+'))
        negativo = texto[i++] == u'-';
    long long entero = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // number, hence the limit to ASCII. The cap at each step keeps a long run of digits from
    // overflowing.
    while (i < texto.size() && texto[i].isDigit() && texto[i].unicode() < 128) {
        entero = std::min<long long>(entero * 10 + (texto[i].unicode() - '0'), kTope);
        ++i;
    }
    int decima = 0;
    int segunda = 0; // the second decimal, for the shown value
    bool resto = false;
    if (i < texto.size() && texto[i] == u'.') {
        ++i;
        if (i < texto.size() && texto[i].isDigit() && texto[i].unicode() < 128)
            decima = texto[i++].unicode() - '0';
        if (i < texto.size() && texto[i].isDigit() && texto[i].unicode() < 128)
            segunda = texto[i].unicode() - '0';
        // The second decimal was read without advancing, so this loop sees it too: 2.45 sets resto
        // at the 5, 2.40 does not.
        while (i < texto.size() && texto[i].isDigit() && texto[i].unicode() < 128)
            resto = resto || texto[i++] != u'0';
    }
    long long d = entero * 10 + decima;
    const int mostrada = static_cast<int>(std::min<long long>(d + (segunda >= 5 ? 1 : 0), kTope));
    v.mostrada = negativo ? -mostrada : mostrada;
    if (negativo) {
        // -0.05 lies above -0.1: its tenths, rounded up, are 0.
        v.decimas = static_cast<int>(-std::min<long long>(d, kTope));
        v.exacta = !resto;
        return v;
    }
    // More decimals than one: the next tenth up, so the version never
    // passes a limit it exceeds.
    if (resto)
        ++d;
    v.decimas = static_cast<int>(std::min<long long>(d, kTope));
    v.exacta = !resto;
    return v;
}

VersionPaquete VersionPaquete::DeValor(double valor)
{
    VersionPaquete v;
    const double d = std::round(valor * 10.0);
    v.decimas = static_cast<int>(std::clamp(d, -double(kTope), double(kTope)));
    v.mostrada = v.decimas;
    return v;
}

QString VersionPaquete::Texto() const
{
    const int a = std::abs(mostrada);
    const QString signo = mostrada < 0 ? QStringLiteral("-") : QString();
    const QString entero = a / 10 == 0 ? QString() : QString::number(a / 10);
    return signo + entero + u'.' + QString::number(a % 10);
}
