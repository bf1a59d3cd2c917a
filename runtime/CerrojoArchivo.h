#pragma once
// A lock file beside a file several programs of the suite rewrite (the
// settings, the plug-in load record): each change is made holding it.
#include <QString>
#include <cstdint>

class QLockFile;

// The longest wait for one holder of the lock to let it go.
inline constexpr int kEsperaCerrojoMs = 20000;

// Takes the lock, waiting while another program holds it, with short
// pauses: a lock held for a moment is never a failure. Other programs taking
// turns with it are progress, not a hang: the wait starts again with each new
// 0, or the runtime error number with the reason in Spanish in motivo.
std::int16_t TomaCerrojo(QLockFile& cerrojo, QString* motivo = nullptr);
