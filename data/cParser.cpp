#include "data/cParser.h"

// Placeholder until the rewriting lands: statements pass unchanged.
QString cParser::ParseSQL(const QString& sql, bool) const { return sql; }
QString cParser::ParseFieldList(const QString& FieldList) const { return FieldList; }
QString cParser::ParseDate(const QString& fecha) const { return fecha; }
