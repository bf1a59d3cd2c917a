/*
 * Deletes a student and the rows that hang from him inside one transaction, confirmed only after
 * the last delete. The order matters: TestAlum tells which review tests and answers are his, so
 * both are dealt with while its rows still exist, and the student's own row goes last.
 */
#include "tracking/BorradoAlumno.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cField.h"
#include "data/cRecordset.h"

#include <QString>
#include <vector>

bool BorraAlumno(std::int32_t alumno)
{
    const QString s = QString::number(alumno);
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    if (!HayRegistros(QStringLiteral("select Index from Alumnos where Index = ") + s + u';')) return false;
    // Looked up, not created: without the category there are no review tests.
    const std::int32_t repaso = IndiceCategoria(QStringLiteral("/Repaso/"));
    if (repaso != 0) {
        // The indexes are copied and the recordset closed first, so the deletes below do not
        // change tables still being read.
        std::vector<std::int32_t> tests;
        auto rs = bd.OpenRecordset(QStringLiteral("select distinct Tests.Index from Tests, TestAlum where Alumno = ") + s
                                   + QStringLiteral(" and Test = Tests.Index and Categ = ") + QString::number(repaso)
                                   + u';');
        for (; !rs->Eof(); rs->MoveNext()) tests.push_back(rs->Fields(0)->ValueEx(false, {}).toInt());
        rs->CloseEx();
        for (std::int32_t t : tests) {
            const QString tt = QString::number(t);
            // A review test another student also has is kept. If students 5 and 8 share test 12,
            // deleting 5 leaves test 12 and its questions.
            if (HayRegistros(QStringLiteral("select Index from TestAlum where Test = ") + tt
                             + QStringLiteral(" and Alumno <> ") + s + u';'))
                continue;
            bd.Execute(QStringLiteral("delete from PregTest where Test = ") + tt + u';');
            bd.Execute(QStringLiteral("delete from Tests where Index = ") + tt + u';');
        }
    }
    // Test here holds an index of TestAlum, not of Tests, so this must run before the loop below
    // empties TestAlum for him.
    bd.Execute(QStringLiteral("delete from Respuestas where Test in (select Index from TestAlum where Alumno = ") + s
               + QStringLiteral(");"));
    for (const char* tabla : {"TestAlum", "TestEspera", "CarpetaEspera", "GruposAlumno", "Sesiones"})
        bd.Execute(QStringLiteral("delete from ") + QString::fromLatin1(tabla) + QStringLiteral(" where Alumno = ") + s
                   + u';');
    bd.Execute(QStringLiteral("delete from Alumnos where Index = ") + s + u';');
    tr.Confirma();
    return true;
}
