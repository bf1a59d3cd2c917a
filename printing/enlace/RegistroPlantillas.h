#pragma once
// Plugs the template windows into the main window: the Tools entries
// "Pla&ntillas" (the manager) and "&Encabezados y pies de página...", the
// command word "Encabezados", and the entry points the windows reach (the
// image viewer and picker, the header settings).
void RegistraVentanasPlantillas();
