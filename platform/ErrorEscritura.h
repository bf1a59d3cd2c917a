#pragma once
// A write stopped at the largest size a file may have (EFBIG), as the
// failure itself told it: by the limit this process had then on the size of
// its files, or by what the disk's format holds. A failure kept to be said
// later is kept as one of these, so that the limit in force when it is said
// changes nothing.
#include <QtGlobal>

#include <cerrno>

inline constexpr int kTamañoMaximoPrograma = 0x10000 + EFBIG;
inline constexpr int kTamañoMaximoDisco = 0x20000 + EFBIG;

// errno as a write that failed just now gave it, with EFBIG told apart as
// above; hasta: where the write would have ended in the file, or where it
// was refused (either limit refuses only from where it lies on), -1 when
// unknown.
int ErrorDeEscritura(int numeroSistema, qint64 hasta = -1);
// Whether the number is EFBIG, kept as either of those or not.
bool EsTamañoMaximo(int numeroSistema);
