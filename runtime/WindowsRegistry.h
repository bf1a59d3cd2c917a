#pragma once
// Registry reads. On this system the values come from our own store (see
// platform/Registro.h); a service's "Description" and "ImagePath" under
// HKEY_LOCAL_MACHINE "SYSTEM\CurrentControlSet\Services\<name>" are asked
// of the service layer when the store does not hold them.
#include <QString>
#include <cstdint>

inline constexpr std::int32_t HKEY_CLASSES_ROOT = std::int32_t(0x80000000u);
inline constexpr std::int32_t HKEY_CURRENT_USER = std::int32_t(0x80000001u);
inline constexpr std::int32_t HKEY_LOCAL_MACHINE = std::int32_t(0x80000002u);
inline constexpr std::int32_t HKEY_USERS = std::int32_t(0x80000003u);
inline constexpr std::int32_t HKEY_CURRENT_CONFIG = std::int32_t(0x80000005u);

// The value's text, or "" on any failure (unknown root, missing key or
// value, a value too long for the 32767-byte buffer).
QString ReadRegistryString(std::int32_t raiz, const QString& subclave, const QString& valor);
