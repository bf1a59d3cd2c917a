#include "apps/Composicion.h"

// The three tools show one window of their own and plug nothing in yet.
void ComponeConfigurar() {}
void ComponeVadadidi() {}
void ComponeAsistente() {}
