/*
 * Puts a known world under the students' tests: SetUp fixes the clock and points the lists at the
 * test database, and the helpers then write rows straight into the tables and mostly hand back
 * their keys. A test makes its groups, folders and students first, because enrolments and
 * programme rows need those keys, runs the code under test and reads the outcome back with the
 * query helpers. TearDown undoes the global settings, which would otherwise reach the next test.
 */
#pragma once
// A database with students, groups and programmes for the tests of the
// students' subsystem, on either engine; the clock fixed on 5 March 2004.
#include "data/TransaccionBD.h"
#include "questions/BancoPrueba.h"
#include "students/Alumnos.h"
#include "ui/ConsultasListas.h"
#include "ui/OrigenListasBD.h"

#include <QSet>

class AlumnosPrueba : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        // A skip raised in the base marks the test but does not leave this function, so without
        // this return the lines below would still run.
        if (IsSkipped()) return;
        Reloj::Fija(QDateTime(QDate(2004, 3, 5), QTime(11, 20)));
        // The lambda asks for bd() when the lists need it, not now, so it does not hold on to an
        // earlier database.
        origen = std::make_unique<OrigenListasBD>([this] { return &bd(); });
        InstalaOrigenListas(origen.get());
    }
    void TearDown() override
    {
        // Uninstalled while origen still lives: the installed pointer is a raw one and origen dies
        // with the fixture, after TearDown.
        InstalaOrigenListas(nullptr);
        FijaSorteoClave({});
        FijaPruebaGuardaAlumno({});
        BancoPrueba::TearDown();
    }
    // A student row with the defaults and these values.
    std::int32_t Alumno(const QString& nombre, const QString& nif = {}, std::int32_t grupo = 0)
    {
        // No row has Index -1, so the recordset opens empty and serves just to add.
        auto rs = bd().OpenRecordset(QStringLiteral("select * from Alumnos where Index = -1;"));
        NuevoRegistroAlumno(*rs);
        rs->Fields(QStringLiteral("Nombre"))->Value(nombre);
        rs->Fields(QStringLiteral("NIF"))->Value(nif);
        rs->Fields(QStringLiteral("Grupo"))->Value(grupo);
        rs->Update();
        // Goes to the row just saved; its Index is read from there.
        rs->Bookmark(rs->LastModified());
        return rs->Fields(QStringLiteral("Index"))->Value().toInt();
    }
    // One answer of the student to the question, in a started test of its
    // own; returns its Respuestas row.
    std::int32_t Responde(std::int32_t alumno, std::int32_t pregunta, int resp, bool duda = false)
    {
        Ej(QStringLiteral("insert into TestAlum (Alumno, Test, Grupo, Examen, Estado, Fecha) values (%1, 0, 0, %2, 1, %3);")
               .arg(alumno)
               .arg(bd().Cita(false))
               .arg(bd().Cita(QDateTime(QDate(2004, 3, 1), QTime(9, 0)))));
        // The highest Index is taken for the row just inserted, which holds while nothing else
        // writes to the table.
        const auto t = Cuenta(QStringLiteral("select max(Index) from TestAlum;"));
        Ej(QStringLiteral("insert into Respuestas (Test, Pregunta, Resp, Duda) values (%1, %2, %3, %4);")
               .arg(t)
               .arg(pregunta)
               .arg(resp)
               .arg(bd().Cita(duda)));
        return Cuenta(QStringLiteral("select max(Index) from Respuestas;"));
    }
    // Finds the key again by name, so a test must give its groups different names. Carpeta works
    // in the same way.
    std::int32_t Grupo(const QString& nombre, int nptstrep = 12)
    {
        Ej(QStringLiteral("insert into Grupos (Nombre, NPTstRep) values (%1, %2);").arg(bd().Cita(nombre)).arg(nptstrep));
        return Valor(QStringLiteral("select Index from Grupos where Nombre = ") + bd().Cita(nombre) + u';').toInt();
    }
    void Matricula(std::int32_t alumno, std::int32_t grupo, QDate fecha, bool activo = true)
    {
        Ej(QStringLiteral("insert into GruposAlumno (Alumno, Grupo, Matricula, Activo) values (%1, %2, %3, %4);")
               .arg(alumno)
               .arg(grupo)
               .arg(bd().Cita(QDateTime(fecha, QTime(0, 0))))
               .arg(bd().Cita(activo)));
    }
    std::int32_t Carpeta(const QString& nombre)
    {
        Ej(QStringLiteral("insert into Carpetas (Nombre, ModoTst) values (%1, 0);").arg(bd().Cita(nombre)));
        return Valor(QStringLiteral("select Index from Carpetas where Nombre = ") + bd().Cita(nombre) + u';').toInt();
    }
    void AlPrograma(std::int32_t grupo, std::int32_t carpeta)
    {
        Ej(QStringLiteral("insert into Programa (Grupo, Carpeta) values (%1, %2);").arg(grupo).arg(carpeta));
    }
    // A query without rows gives an invalid QVariant, which Cuenta turns into 0.
    QVariant Valor(const QString& sql)
    {
        auto rs = bd().OpenRecordset(sql);
        return rs->Eof() ? QVariant() : rs->Fields(0)->ValueEx(false, {});
    }
    std::int32_t Cuenta(const QString& sql) { return Valor(sql).toInt(); }
    // The first column of every row, in the query's order.
    QList<std::int32_t> Columna(const QString& sql)
    {
        QList<std::int32_t> r;
        auto rs = bd().OpenRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext()) r << rs->Fields(0)->Value().toInt();
        return r;
    }
    // Drops order and duplicates, for searches whose statement has no "order by".
    QSet<std::int32_t> Conjunto(const QString& sql)
    {
        const auto l = Columna(sql);
        return QSet<std::int32_t>(l.begin(), l.end());
    }

    std::unique_ptr<OrigenListasBD> origen;
};
