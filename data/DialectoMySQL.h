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
// The column "Key" (table Versiones) is a reserved word on the servers: used
// as a name it goes between the engine's quotes. Key words ("primary key",
// "key Nombre (…)" in an index list) stay as they are.
QString CitaPalabraKey(const QString& sql, QChar abre, QChar cierra);
// MySQL: yes/no stored as -1, as the program's own statements write it;
// "#…#" dates as quoted ISO texts; Now, Date and Time (bare or with empty
// parentheses) the server's clock; "a & b" joins texts with Null as empty,
// Null only when every operand is. Raises error 5 for a "#…#" that holds
// no date.
QString TraduceParaMySQL(const QString& sql);
// SQL Server knows no True or False; a bit column holds 1. Dates as ISO
// texts with a "T", which it reads the same under any language.
QString TraduceParaSQLServer(const QString& sql);

// The server compares table names with regard to case: a table name of the
// schema written in another case takes the schema's spelling. Words after a
// "." (columns), literals and quoted names are left alone.
QString TablasComoEnElEsquema(const QString& sql);
// The schema's spelling of a table name; the name itself when not there.
QString NombreTablaEsquema(const QString& nombre);
