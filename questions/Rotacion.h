#pragma once
// Where a question's answers show in one test. Each PregTest row carries a
// rotation r: with N answers, stored answer k (1..N) shows at position
// ((k - 1 + r) mod N) + 1, position 1 being letter A. Every reader of a test
// (viewer, printout, key import, adjustment) goes through these.
#include <cstdint>

// The rotation as readers take it: a question that lost answers may keep a
// stored rotation >= N, and a negative one must not index below A.
int RotacionEfectiva(int rotacion, int numResp);
// Shown position (1..N) of stored answer k.
int PosicionMostrada(int respuesta, int rotacion, int numResp);
// Stored answer (1..N) shown at position j.
int RespuestaEnPosicion(int posicion, int rotacion, int numResp);
// Shown letter (1 = A) of the highest correct answer of the mask; 0 when the
// mask names no answer.
int LetraCorrecta(std::int16_t correcta, int rotacion, int numResp);
// The answer mask as shown under the rotation.
std::int16_t MascaraMostrada(std::int16_t mascara, int rotacion, int numResp);
// The rotation that shows stored answer c at position w.
int RotacionParaLetra(int respuesta, int letra, int numResp);
