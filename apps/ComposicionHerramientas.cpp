#include "apps/Composicion.h"

// Configurar and Asistente show one window of their own and plug nothing in
// yet; Vadadidi's composition is in a file of its own.
void ComponeConfigurar() {}
void ComponeAsistente() {}
