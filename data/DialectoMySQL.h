#pragma once
// The last rewrite stage for a MySQL data source, after cParser: yes/no
// values are -1 and 0 there as on every other engine of the suite, and a
// comparison with True finds a yes/no whatever non-zero value another
// program stored in it (MySQL's own TRUE is 1).
#include <QString>

// True and False become -1 and 0; "x = True" becomes "x <> 0" and
// "x <> True" becomes "x = 0", except in the assignments of an UPDATE's SET
// list and after IS. Literals and quoted names are left alone.
QString TraduceParaMySQL(const QString& sql);
