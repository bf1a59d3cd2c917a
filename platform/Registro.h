#pragma once
// Our own store for the few registry values the program reads: a small
// text file under the user's configuration folder, laid out as
//
//   [HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\mariadb]
//   Description=Servidor de bases de datos
//   ImagePath=/usr/sbin/mariadbd
//
// Keys and value names compare without regard to case, as the registry's
// did; "@" names a key's default value. Lines beginning with ";" or "#" are
// comments. The file is UTF-8.
#include <QString>
#include <optional>

// The store's file ("Corvane/Velmora/Registro.ini" under the configuration
// folder unless another one was set).
QString ArchivoRegistro();
// Tests and tools: another file (empty restores the usual one).
void FijaArchivoRegistro(const QString& ruta);

// The value, or nothing when the file, the key or the value is missing.
// `clave` is the whole key, root name included; either separator serves.
std::optional<QString> LeeValorRegistro(const QString& clave, const QString& valor);
// Writes (or replaces) one value; false when the file cannot be written.
bool EscribeValorRegistro(const QString& clave, const QString& valor, const QString& dato);
