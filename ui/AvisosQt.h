#pragma once
// The prompts the program shows: the answerer of the prompts seam that opens
// the real windows (two-part message box, input box, file-or-folder prompt,
// list and date prompts).
#include "platform/Avisos.h"

class QWidget;

// The window a prompt belongs to: the one the request names, else the modal
// window in front, else the main window.
QWidget* DueñoDeAviso(const Peticion& p);

class AvisosVentanas : public Avisos {
public:
    QVariant Pregunta(const Peticion& p) override;
};
