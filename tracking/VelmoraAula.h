#pragma once
// Starting the classroom program Velmora Aula logged in as a student.
#include <QString>
#include <QStringList>
#include <cstdint>

// The arguments the classroom program is started with. With no student (0)
// it gets neither user nor key, and asks for a login itself.
QStringList ArgumentosVelmoraAula(std::int32_t alumno, const QString& archivoBD);

// The students window's command: the program named in "Zub.ini", on the
// program's database. Does not wait for it.
void VelmoraAula(std::int32_t alumno);
// The same with the maker file and the database file given ("" for a data
// source). False when nothing was started (a message says why).
bool ArrancaVelmoraAula(std::int32_t alumno, const QString& rutaZub, const QString& archivoBD);
