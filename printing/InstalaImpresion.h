#pragma once
// What the program sets up for printing at start-up.
#include <cstdint>

// The preview of a test, or of its answer-key sheet, given the test's Index:
// document, driver with the [PRINT] options, preview; returns when the
// preview closes.
void ImprimeTest(std::int32_t test, bool hojaRespuestas);
// Sets Impresion().ImprimirTest, the printer dialog of the prompts seam
// (QPrintDialog) and the start-up import of "Forms.dat".
void InstalaImpresion();
