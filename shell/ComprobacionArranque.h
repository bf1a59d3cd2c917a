#pragma once
// The start's writes to the database wait for the check of the file that
// the opening began beside it: they run once it finds the file sound, from
// the event loop while the login window or the main window shows, before
// any other write (which waits for the check anyway), or when asked
// (Completa), so that a damaged file is never written and neither the login
// nor the main window is held up.
#include <functional>

class cDatabase;

namespace ComprobacionArranque {
// Watches the check of bd's file from the event loop, while bd is open,
// from Empieza on; alDañada runs there, once, when it finds damage.
void Vigila(cDatabase* bd, std::function<void()> alDañada);
// The watch's looks begin: the start's writes would only delay the login
// window, so the start lets it look once that window is on screen.
void Empieza();
// Work that writes, run in the order queued once the check has answered
// (not on damage), before any other write made after it is queued; each
// item catches its own errors.
void Encola(std::function<void()> tarea);
// Whether the check has not answered yet.
bool EnCurso();
// Leaves the answer to the event loop, as during the login, and what is
// queued to it or to the first write that anything else makes; alDañada
// takes the place of the action on damage.
void Sigue(std::function<void()> alDañada);
// Waits for the answer and runs what is queued. Raises the engine's error
// (BaseDañada) when the file is damaged; nothing queued then runs.
void Completa();
// Drops the watch and what is queued, for a start given up.
void Descarta();
} // namespace ComprobacionArranque
