#pragma once

class QWidget;

// Puts the keyboard inside a window that came to the front without it (the
// welcome menu that opened it closed with the focus): the child that had it
// last, or else the first one Tab would reach. Focus already inside the
// window, or in another top-level window such as a dialog, is left alone.
void EnfocaDentro(QWidget* ventana);
