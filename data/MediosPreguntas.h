#pragma once
// The items a question can show (an image, a text, a video): a question
// points at one by its Index, 0 for none.
#include <cstdint>

enum class MedioPregunta { Imagen, Texto, Video };

// Deletes the item and leaves the questions that showed it without one:
// both writes or neither, in the caller's transaction when it runs one.
void BorraMedio(MedioPregunta medio, std::int32_t indice);
