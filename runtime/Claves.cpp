/*
 * Folds text into a 30-bit XOR hash kept in two file-wide variables: start it, add text in one or
 * more calls, then read it. HashContraseña makes that whole run itself, wiping any hash in
 * progress.
 */
#include "runtime/Claves.h"

#include "runtime/Cp1252.h"

namespace {

std::uint32_t acumulador = 0;
int posicion = 0; // 0 to 4: which 6-bit group the next character goes to

} // namespace

void IniciaHashClave()
{
    acumulador = 0;
    posicion = 0;
}

void AcumulaHashClave(const QString& texto)
{
    for (QChar c : texto) {
        const std::uint32_t v = std::uint32_t(CodigoAnsi(c)) & 63u;
        acumulador ^= v << (6 * posicion);
        if (++posicion == 5)
            posicion = 0;
    }
}

QString TextoHashClave()
{
    return QString::number(acumulador);
}

std::int32_t HashContraseña(QString& contraseña)
{
    if (contraseña.isEmpty())
        return 0;
    if (contraseña.size() == 5) {
        contraseña += contraseña[4];
        contraseña += contraseña.left(4);
    } else if (contraseña.size() < 10) {
        // Each turn doubles the text: "abc" grows to 6, then 12 characters, and is cut to
        // "abcabcabca".
        while (contraseña.size() < 10)
            contraseña += contraseña;
        contraseña.truncate(10);
    }
    IniciaHashClave();
    AcumulaHashClave(contraseña);
    return std::int32_t(TextoHashClave().toLong());
}
