#pragma once
// Who can start the program on a database: the login's own rule, in one
// place, for the login and for the restores that refuse a database nobody
// could enter. The login looks a login name up as the database compares
// text, takes the first row it finds, and lets its user in when the row's
// user number is not 0 (0 is nobody logged in) and the password typed gives
// the stored hash, or without a password when the name is the system user's
// and the settings say so (WindowsLogin). Rights do not decide it: whoever
// knows a user's password enters with that user's rights.
#include "data/ControlVersiones.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class cDatabase;
class cRecordset;

// A yes/no value read from the database: granted when non-zero, or a text
// that says "true" or such a number.
bool EsVerdadero(const QVariant& v);

// The row of a login (found as the database compares text); the recordset
// is at its end when there is none.
std::unique_ptr<cRecordset> AbreUsuarioPorLogin(cDatabase& bd, const QString& login);
// The user number the login takes from a row's Index.
std::int32_t NumeroUsuario(const QVariant& index);
// The password hash the login compares with, from a row's Passwd.
std::int32_t ContraseñaGuardada(const QVariant& passwd);

// Whether the login lets somebody in on the open database; sinContraseña is
// the name it takes without a password (empty: none). version: the schema
// the database is at, whose rows are judged as the login will find them
// once it is brought to the current one. Raises the engine's errors.
bool AlguienPuedeEntrar(cDatabase& bd, const QString& sinContraseña = {}, const VersionBD& version = kVersionEsperada);
