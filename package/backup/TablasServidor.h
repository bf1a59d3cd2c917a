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
