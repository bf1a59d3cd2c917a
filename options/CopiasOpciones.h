#pragma once
// A backup or a restore of the program's database from the options dialog,
// through the backup service with the program's own choosers, progress
// window and error list.
class QWidget;

void HazBackupPrograma(QWidget* ventana);
void RecuperaBackupPrograma(QWidget* ventana);
