#pragma once
// Short sounds of the picture buttons. The call returns at once; a missing
// file plays nothing.
#include <QString>
#include <functional>

// Plays a sound file named relative to the program folder ("snd\over.wav").
void ReproduceSonido(const QString& ruta);

// What plays a resolved path; the default signals the desktop. Checks
// install a recorder here (an empty function restores the default).
void InstalaReproductorSonidos(std::function<void(const QString& rutaCompleta)> reproductor);
