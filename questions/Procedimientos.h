#pragma once
// Upkeep of a test's question list, run by everything that changes it.
#include <cstdint>

// Sets Tests.MultiResp to whether any question of the test admits several
// answers. Without forzar the row is written only when the flag is wrong.
void ActualizaMultiResp(std::int32_t test, bool forzar = false);
// Numbers the test's questions 1..n in their present order.
void RenumeraPreguntas(std::int32_t test);
