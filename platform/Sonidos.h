#pragma once
// Short sounds: the picture buttons' and those a rich text links to. The
// call returns at once; a missing file plays nothing.
#include <QString>
#include <functional>

// Plays a sound file, a relative name against the program folder
// ("snd\over.wav").
void ReproduceSonido(const QString& ruta);

// What plays a resolved path; the default signals the desktop. Checks
// install a recorder here (an empty function restores the default).
void InstalaReproductorSonidos(std::function<void(const QString& rutaCompleta)> reproductor);
