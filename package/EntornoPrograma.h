#pragma once
// The package environment of the running program: its folders, its own
// creator and its database settings as they stand when a package operation
// starts. The program names the source at start; without one, the defaults.
#include "package/EntornoPaquete.h"

#include <functional>

EntornoPaquete EntornoDelPrograma();
void FijaEntornoDelPrograma(std::function<EntornoPaquete()> fuente);
