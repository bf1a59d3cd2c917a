#pragma once
// What each program plugs in at start: the windows it registers and the
// entry points (Visores(), Selectores(), Seguimiento(), Impresion(), the
// start-up hooks) its libraries fill for one another. main() calls its
// program's function and nothing else plugs in, so the composition test runs
// the very same registrations.
void ComponeTutor();
void ComponeConfigurar();
void ComponeVadadidi();
void ComponeAsistente();
