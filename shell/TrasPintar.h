#pragma once
// Work the start leaves until the login window is on screen. It runs from
// the event loop right after that window's first paint, in the order queued,
// or when asked (Completa): the start asks once the login is over, before
// anything acts on the data, so nothing queued is ever skipped.
#include <functional>

class QWidget;

namespace TrasPintar {
// Queues work; each item catches its own errors.
void Encola(std::function<void()> tarea);
// After the window's first paint the queue runs, from the event loop.
void Vigila(QWidget* ventana);
// Runs what is still queued, now.
void Completa();
bool Pendiente();
// Drops what is queued, for a start given up (tests that start again).
void Descarta();
} // namespace TrasPintar
