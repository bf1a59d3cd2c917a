#pragma once
// The password hash stored in Usuarios.Passwd, and the small text hash under
// it. Stored hashes depend on every detail: change nothing here.
#include <QString>
#include <cstdint>

// The text hash: five 6-bit groups, each the XOR of the low six bits of the
// Windows-1252 codes of every fifth character. The state is process-wide.
void IniciaHashClave();
void AcumulaHashClave(const QString& texto);
QString TextoHashClave();

// Pads the password in place (five characters: the fifth and the first four
// appended; shorter than ten: repeated and cut to ten) and returns its text
// hash, 0 to 2^30 - 1. The empty password gives 0 and stays empty.
std::int32_t HashContraseña(QString& contraseña);
