#pragma once
// A server restore puts the backup's files in place of the live ones, but
// the server keeps its own record of each InnoDB table (its columns and the
// number of its tablespace) outside the data folder, in its system
// tablespace, which no restore touches. A table whose files were made under
// another record than the one the server keeps now reads as corrupted.
#include <QString>
#include <QStringList>

// Why the backup's files in copia (archivos, its data files) cannot take the
// place of the live ones in datos, in Spanish; empty when every InnoDB table
// of either matches the other: the same definition file, the same
// tablespace number.
QString TablasQueNoCoinciden(const QString& copia, const QStringList& archivos, const QString& datos);

// The first table among a data folder's files (archivos, in carpeta, links
// left out) whose rows the server keeps outside the folder (an InnoDB one's
// in its shared tablespace or in a folder of the table's own, a MyISAM or
// Aria one's in a DATA or INDEX DIRECTORY), which no copy of the folder
// holds; empty when there is none.
QString TablaConDatosFuera(const QString& carpeta, const QStringList& archivos);
