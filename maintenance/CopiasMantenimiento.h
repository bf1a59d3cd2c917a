#pragma once
// The backup menu of the maintenance program: a backup or a restore of the
// database the settings name, whatever its kind, with the database opened
// for the operation alone and the date of the last backup merged into the
// settings file on disk.
#include "package/backup/cBackup.h"

class QWidget;
struct ConfigMantenimiento;

// The package settings of the database the maintenance program works on.
EntornoPaquete EntornoCopiasMantenimiento(const ConfigMantenimiento& c);
// The program's own choosers and list window, owned by ventana.
InterfazCopia InterfazCopiaVentanas(QWidget* ventana);

enum class OperacionCopia { Hacer, Restaurar };
// Runs the operation; ventana is disabled while its progress shows. False
// when the database could not be opened (the user was told) and nothing ran.
bool EjecutaCopia(OperacionCopia op, const ConfigMantenimiento& c, const InterfazCopia& interfaz, QWidget* ventana);

// Writes [GENERAL] UltimoBackup into the settings file as it stands on
// disk now, leaving its other keys as other programs left them.
bool GuardaUltimoBackup(const QString& rutaIni, const QString& valor);
