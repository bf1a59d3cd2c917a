/*
 * Creates student records and supplies the NIF and key helpers that go with them.
 * GuardaAlumnoNuevo does the main work in a single transaction: it checks for a repeated NIF, adds
 * the student from the defaults of NuevoRegistroAlumno, then adds one enrolment per group. Two
 * replaceable functions, held in static storage, let a caller fix the drawn key or step in just
 * before the commit.
 */
#include "students/Alumnos.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/Motor.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Reloj.h"
#include "runtime/Generales.h"
#include "students/ChkNIF.h"
#include "students/Programas.h"

#include <QRandomGenerator>

namespace {
// Empty until FijaSorteoClave sets it; being a local static, it is built on first use.
std::function<std::int16_t()>& Sorteo()
{
    static std::function<std::int16_t()> f;
    return f;
}
std::function<void(std::int32_t)>& PruebaGuarda()
{
    static std::function<void(std::int32_t)> f;
    return f;
}
void Pon(cRecordset& rs, const char* campo, const QVariant& v) { rs.Fields(QString::fromLatin1(campo))->Value(v); }
}

// Leaves the new row open: the caller overwrites what it knows and must call Update.
// GuardaAlumnoNuevo leaves fields such as ModoTst, Caduca and MaxTest at these defaults.
void NuevoRegistroAlumno(cRecordset& rs)
{
    rs.AddNew();
    Pon(rs, "Nombre", QString());
    Pon(rs, "Num", 0);
    Pon(rs, "Secc", 0);
    Pon(rs, "Alumno", true);
    Pon(rs, "Dir", QString());
    Pon(rs, "Poblacion", QString());
    Pon(rs, "CP", 0);
    Pon(rs, "Provincia", 0);
    Pon(rs, "Tlf", QString());
    Pon(rs, "Tlf2", QString());
    Pon(rs, "Email", QString());
    Pon(rs, "NIF", QString());
    Pon(rs, "Clave", 0);
    Pon(rs, "Grupo", 0);
    Pon(rs, "ModoTst", 2);
    Pon(rs, "FTstRep", QDateTime(Reloj::Ahora().date(), QTime(0, 0)));
    Pon(rs, "Foto", QString());
    Pon(rs, "Caduca", QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    Pon(rs, "MaxTest", 0);
    Pon(rs, "MaxTiempo", 0);
}

// The lookups below compare the text as given, so normalise a NIF before passing it to them.
QString NormalizaNIF(const QString& nif)
{
    return EsDNISinLetra(nif) ? CompletaNIF(nif) : nif.toUpper();
}

// Returns 0 when nobody else has the NIF. Passing a student's own Index as excepto keeps his
// record from counting as a duplicate. An empty NIF is never searched, so several students may
// lack one.
std::int32_t AlumnoConNIF(const QString& nif, std::int32_t excepto)
{
    if (nif.isEmpty()) return 0;
    auto rs = BD().OpenRecordset(QStringLiteral("select Index from Alumnos where NIF = ") + BD().Cita(nif)
                                 + QStringLiteral(" and Index <> ") + QString::number(excepto) + u';');
    const std::int32_t r = rs->Eof() ? 0 : VarToLong(rs->Fields(0)->ValueEx(false, {}));
    rs->CloseEx();
    return r;
}

std::int32_t GuardaAlumnoNuevo(const DatosAlumno& d, const std::vector<std::int32_t>& grupos, const QDate& matricula)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    if (!d.NIF.isEmpty()) {
        // An embedded file is already locked for writing by the transaction;
        // on a server the locking read makes a second program wait here.
        const bool servidor = !bd.GetConnection()->EsSQLite();
        auto rs = bd.OpenRecordset(QStringLiteral("select Index from Alumnos where NIF = ") + bd.Cita(d.NIF)
                                   + (servidor ? QStringLiteral(" for update;") : QStringLiteral(";")));
        // Leaves before Confirma, with nothing yet added.
        if (!rs->Eof()) throw NIFRepetido{};
        rs->CloseEx();
    }
    // Opened to append, not to read existing students.
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Alumnos where Index = -1;"));
    NuevoRegistroAlumno(*rs);
    Pon(*rs, "Num", d.Num);
    Pon(*rs, "Secc", d.Secc);
    Pon(*rs, "Nombre", d.Nombre);
    Pon(*rs, "Dir", d.Dir);
    Pon(*rs, "Poblacion", d.Poblacion);
    Pon(*rs, "Tlf", d.Tlf);
    Pon(*rs, "Tlf2", d.Tlf2);
    Pon(*rs, "Email", d.Email);
    Pon(*rs, "CP", d.CP);
    Pon(*rs, "Provincia", d.Provincia);
    Pon(*rs, "NIF", d.NIF);
    Pon(*rs, "Clave", d.Clave);
    Pon(*rs, "Grupo", d.Grupo);
    rs->Update();
    // Moves back to the row just added, so that its Index can be read for the enrolments.
    rs->Bookmark(rs->LastModified());
    const std::int32_t alumno = VarToLong(rs->Fields(QStringLiteral("Index"))->ValueEx(false, {}));
    rs->CloseEx();

    auto ga = bd.OpenRecordset(QStringLiteral("select * from GruposAlumno where Index = -1;"));
    // An empty list adds no enrolment, and a repeated group is not filtered out. d.Grupo is not
    // added to the list by itself.
    for (std::int32_t g : grupos) {
        ga->AddNew();
        Pon(*ga, "Alumno", alumno);
        Pon(*ga, "Grupo", g);
        Pon(*ga, "Matricula", QDateTime(matricula, QTime(0, 0)));
        Pon(*ga, "Activo", true);
        ga->Update();
        // Runs after this group's row is stored and still before the commit.
        ActualizaCarpetasEspera(alumno, g);
    }
    ga->CloseEx();
    // An exception thrown here skips Confirma, after all the rows have been written.
    if (PruebaGuarda()) PruebaGuarda()(alumno);
    tr.Confirma();
    return alumno;
}

std::int16_t SorteaClaveAlumno()
{
    if (Sorteo()) return Sorteo()();
    // The bound is exclusive: 0 to 9999, which fits in 16 bits. A replacement's value is returned
    // unchecked.
    return std::int16_t(QRandomGenerator::system()->bounded(10000));
}

// Passing an empty function brings back the random draw; in the next one it turns the hook off.
void FijaSorteoClave(std::function<std::int16_t()> sorteo) { Sorteo() = std::move(sorteo); }
void FijaPruebaGuardaAlumno(std::function<void(std::int32_t)> prueba) { PruebaGuarda() = std::move(prueba); }
