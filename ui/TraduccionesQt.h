#pragma once

// Loads Qt's own Spanish texts (standard buttons, the print and file
// dialogs) so that no English shows in a Spanish program. Returns false when
// the catalogues are not installed; the program then runs with Qt's texts.
bool CargaTraduccionesQt();
