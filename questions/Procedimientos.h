#pragma once
// Upkeep of a test's question list, run by everything that changes it.
#include <cstdint>

// Sets Tests.MultiResp to whether any question of the test admits several
// answers. Without forzar the row is written only when the flag is wrong.
void ActualizaMultiResp(std::int32_t test, bool forzar = false);
// Numbers the test's questions 1..n in their present order.
void RenumeraPreguntas(std::int32_t test);

#include <functional>
#include <vector>

// The levels (1..5), in ascending order of share of wrong answers, of m
// answered questions cut at the fractions f1..f4.
std::vector<int> NivelesPorPosicion(int m, float f1, float f2, float f3, float f4);

// Sets Preguntas.Nivel of every question of the category and its
// subcategories that students answered, from its share of wrong answers.
// Runs in one transaction; avance(valor, maximo) reports progress and
// returns false to cancel, which leaves every level as it was. Without it
// the progress window is shown, with its cancel button. False when cancelled.
bool CalculaNivelesPreguntas(std::int32_t base, float f1, float f2, float f3, float f4,
                             const std::function<bool(int valor, int maximo)>& avance = {});
