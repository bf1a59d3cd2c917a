#pragma once
// Literals for outside values (typed text, imported names, numbers, dates,
// yes/no) put into a statement, so that no value can change what the
// statement does. Prefer bound values (recordsets); use these where a
// statement must be composed as text.
#include <QDateTime>
#include <QString>
#include <QVariant>

class cParser;

// The value as a literal for a statement passed to cDatabase::Execute or
// OpenRecordset of a database with these options; sqlite: an embedded file.
QString CitaSQL(const QVariant& valor, const cParser& opciones, bool sqlite);
QString CitaTexto(const QString& texto, const cParser& opciones, bool sqlite);
QString CitaNumero(double numero);
QString CitaFecha(const QDateTime& fecha, const cParser& opciones, bool sqlite);
QString CitaBooleano(bool valor, const cParser& opciones, bool sqlite);

// A typed text as a LIKE pattern of the dialect that matches it literally:
// "*", "?", "#" and "[" stand for themselves ("%" and "_" already do). The
// caller adds its own wildcards and quotes the whole with cDatabase::Cita.
QString PatronLiteral(const QString& texto);
