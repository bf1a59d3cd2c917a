#pragma once
// How other windows reach printing, and how printing reaches the two print
// options dialogs: each side sets its entry points at start-up (header only,
// so that a library may fill or call them without linking the other). An
// entry point left unset makes its caller say that the function is not
// available (message 51 of the main window).
#include <array>
#include <cstdint>
#include <functional>

using TestsHojaRespuestas = std::array<std::int32_t, 10>;

struct EntradasImpresion {
    // The print command of the tests window, once it has checked the user's
    // right and the test: the preview of the test (hojaRespuestas false) or of
    // its answer-key sheet, given the test's Index. Returns when the preview
    // closes. Set by the printing library (InstalaImpresion).
    std::function<void(std::int32_t test, bool hojaRespuestas)> ImprimirTest;

    // "Opciones de impresión" of a test: the flag to mark the correct
    // answers, in and out; cancelado comes back true unless accepted.
    std::function<void(bool& cancelado, bool& marcarCorrectas)> OpcionesTest;
    // The tests of an answer-key sheet: up to ten single-answer tests packed
    // from slot 0, 0 in the free slots; changed only when accepted.
    std::function<void(bool& cancelado, TestsHojaRespuestas& tests)> OpcionesCorrectores;
};

inline EntradasImpresion& Impresion()
{
    static EntradasImpresion e;
    return e;
}
