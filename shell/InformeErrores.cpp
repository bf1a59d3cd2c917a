/*
 * Shows a caught exception as a message, preferring the text of ErrorEjecucion to the plain
 * what().
 */
#include "shell/InformeErrores.h"

#include "platform/Avisos.h"
#include "runtime/ErrorEjecucion.h"

void InformaError(const std::exception& e, const QString& titulo)
{
    const auto* propio = dynamic_cast<const ErrorEjecucion*>(&e);
    Mensaje(propio ? propio->Texto() : QString::fromLocal8Bit(e.what()), 16, titulo);
}
