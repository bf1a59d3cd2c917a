#pragma once

// Loads Qt's own Spanish texts (standard buttons, the print and file
// dialogs) so that no English shows in a Spanish program. Returns false when
// the catalogues are not installed; the program then runs with Qt's texts.
bool CargaTraduccionesQt();

class QFileDialog;

// Qt's file dialog writes its date column in the system's locale, which on
// a machine set to English or "C" reads "15 Dec": the dialog then shows its
// dates as the rest of the program does, in Spanish. Qt's own dialog is used,
// since a native one takes no model.
void FechasEnEspañol(QFileDialog& dialogo);
