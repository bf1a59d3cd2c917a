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
// holder. A holder this program already waited for in vain (a program
// stopped while saving) is not waited for again while it is still stopped:
// one action that saves twice waits for it once. Gives 0, or the runtime
// error number with the reason in Spanish in motivo.
std::int16_t TomaCerrojo(QLockFile& cerrojo, QString* motivo = nullptr);

// Who holds a lock: the process and the lock file it made (a later lock of
// the same process is another file, or the same file changed since).
struct TitularCerrojo {
    QString archivo;
    qint64 pid = 0;
    quint64 dispositivo = 0;
    quint64 nodo = 0;
    qint64 modificado = 0; // ns; 0 for a lock file that lives on
    qint64 arranque = 0; // when the process started; 0 when unknown
    bool operator==(const TitularCerrojo&) const = default;
};

// The holder this program waited the whole wait for, so that the next wait
// for the same lock gives up at once while it is still stopped with it. Once
// it runs again (it may be about to let go) it is waited for like anyone.
bool SeDejaDeEsperar(const TitularCerrojo& titular);
void AnotaEsperado(const TitularCerrojo& titular);
