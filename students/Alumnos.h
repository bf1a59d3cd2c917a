#pragma once
// The student row: its defaults, the rules on its identity number and the
// writing of a new student with his enrolments and waiting folders.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class cRecordset;

// Starts a new row on a recordset over Alumnos with the defaults of a new
// student; the caller fills the rest and saves.
void NuevoRegistroAlumno(cRecordset& rs);

// A NIF as it is stored: a bare DNI number completed with its letter, any
// other text upper-cased.
QString NormalizaNIF(const QString& nif);
// The Index of another student (not excepto) holding this non-empty NIF, 0
// when none does.
std::int32_t AlumnoConNIF(const QString& nif, std::int32_t excepto = 0);

struct DatosAlumno {
    QString Nombre, Dir, Poblacion, Tlf, Tlf2, Email, NIF;
    std::int32_t CP = 0, Provincia = 0, Num = 0;
    std::int16_t Secc = 0;
    std::int16_t Clave = 0;
    std::int32_t Grupo = 0;
};

// Raised when the NIF is taken by the time the row is written.
struct NIFRepetido {};

// Writes the student, one active enrolment per group (in the order given)
// dated matricula, and each group's programme as his waiting folders, in one
// transaction: all or nothing. The NIF is checked inside it. The new Index.
std::int32_t GuardaAlumnoNuevo(const DatosAlumno& datos, const std::vector<std::int32_t>& grupos,
                               const QDate& matricula);

// The student's key: 0..9999 drawn uniformly from the system's source.
// Tests put a fixed draw in its place (an empty function restores it).
std::int16_t SorteaClaveAlumno();
void FijaSorteoClave(std::function<std::int16_t()> sorteo);
// Tests: runs inside GuardaAlumnoNuevo after the rows are written, before
// the commit, so a test can make it fail.
void FijaPruebaGuardaAlumno(std::function<void(std::int32_t alumno)> prueba);
