#pragma once
// The last rewrite stage for a server data source, after cParser: the
// dialect's True and False become numbers the server takes, and a comparison
// with True finds a yes/no whatever non-zero value another program stored in
// it (MySQL's own TRUE is 1; SQL Server has none).
#include <QString>

// True and False become verdadero and 0; "x = True" becomes "x <> 0" and
// "x <> True" becomes "x = 0", except in the assignments of an UPDATE's SET
// list and after IS. Literals and quoted names are left alone.
QString TraduceSiNo(const QString& sql, int verdadero);
// MySQL: yes/no stored as -1, as the program's own statements write it.
inline QString TraduceParaMySQL(const QString& sql) { return TraduceSiNo(sql, -1); }
// SQL Server knows no True or False; a bit column holds 1.
inline QString TraduceParaSQLServer(const QString& sql) { return TraduceSiNo(sql, 1); }
