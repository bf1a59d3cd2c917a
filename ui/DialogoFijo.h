#pragma once
// Wizards and dialogs of a fixed size: the window manager offers neither a
// resize handle nor minimise or maximise, and the window keeps one size
// whichever panel it shows.
#include <QSize>

class QWidget;

// Call once the dialog's controls are all in place (before it is shown):
// the window becomes as large as its layout needs on its largest panel, and
// at least minimo; a dialog without a layout keeps its size, grown to
// minimo. Texts filled later may grow it as it is shown, never shrink it.
// A main window (a top-level window that is no dialog) keeps its type.
void FijaTamañoDialogo(QWidget& dialogo, QSize minimo = {});
// A fixed dialog that builds a panel after it is shown grows to what its
// layout now needs; it never shrinks.
void CreceDialogoFijo(QWidget& dialogo);
