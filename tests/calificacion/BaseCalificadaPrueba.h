#pragma once
// A test database at the current version with the grading installed: the
// recipe of the prepared copies that grade results.

#include "data/BasePrueba.h"
#include "data/ControlVersiones.h"
#include "runtime/Claves.h"
#include "tests/calificacion/Calificacion.h"

#include <QString>

// Passwords hashed as the program hashes them ("realcalif"), or every hash 0
// ("cerocalif") where a test only needs to log in.
inline bool AbreBaseCalificada(BasePrueba& base, QString* motivo, bool hashReal)
{
    const auto prepara = [hashReal] {
        if (hashReal)
            ContextoDatos().hashContraseña = [](QString& s) { return HashContraseña(s); };
        else
            ContextoDatos().hashContraseña = [](QString&) { return 0; };
        InstalaCalificacion();
        bool actualizar = true;
        CompruebaVersionBD(actualizar);
    };
    return base.AbrePreparada(motivo, hashReal ? QStringLiteral("realcalif") : QStringLiteral("cerocalif"),
                              prepara);
}
