#pragma once
// Who can start the program on a database: a user with the right to
// administer users (who can make the others) whom the login can take, the
// right read as the login reads it. The restores refuse a database without
// one, which would stop the program at a login nobody can pass.
#include <QString>
#include <QVariant>
#include <functional>

class cDatabase;

// A yes/no value read from the database: granted when non-zero, or a text
// that says "true" or such a number.
bool EsVerdadero(const QVariant& v);

// The query of the right to administer users of every user the login can
// take (a login name to find the row by, a user number other than 0); its
// names quoted by nombre, in the engine's way, the user number's column
// named as the engine's schema names it.
QString ConsultaAdministradores(const std::function<QString(const QString&)>& nombre,
                                const QString& columnaIndice = QStringLiteral("Index"));

// Whether the open database has such a user. Raises the engine's errors.
bool TieneAdministrador(const cDatabase& bd);
