/*
 * Keeps the waiting lists of folders and tests, and shuffles a group's programme. Folders reach a
 * student's list either one by one or as a whole programme, and both ways first look at what
 * already waits, so a folder is not queued twice. Tests are inserted without that check;
 * TestYaEnEspera is there for callers that want it. Only the shuffle opens a transaction here, so
 * a caller that needs several queue writes to stand or fall together must open its own.
 */
#include "students/Programas.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Aleatorio.h"
#include "platform/Avisos.h"
#include "runtime/Generales.h"

#include <QSet>
#include <vector>

namespace {
QString N(std::int64_t n) { return QString::number(n); }
}

void ActualizaCarpetasEspera(std::int32_t alumno, std::int32_t grupo)
{
    if (grupo == 0) return;
    cDatabase& bd = BD();
    // Stays open after the reading loop because the missing folders are added through this same
    // recordset.
    auto espera = bd.OpenRecordset(QStringLiteral("select * from CarpetaEspera where Alumno = ") + N(alumno) + u';');
    QSet<std::int32_t> ya;
    for (; !espera->Eof(); espera->MoveNext()) ya.insert(VarToLong(espera->Fields(QStringLiteral("Carpeta"))->Value()));
    auto prog = bd.OpenRecordset(QStringLiteral("select * from Programa where Grupo = ") + N(grupo)
                                 + QStringLiteral(" order by Index;"));
    for (; !prog->Eof(); prog->MoveNext()) {
        const std::int32_t c = VarToLong(prog->Fields(QStringLiteral("Carpeta"))->Value());
        if (ya.contains(c)) continue;
        espera->AddNew();
        espera->Fields(QStringLiteral("Alumno"))->Value(alumno);
        espera->Fields(QStringLiteral("Carpeta"))->Value(c);
        espera->Update();
        // Remembers the folder just queued, so one that appears twice in the programme is added
        // once.
        ya.insert(c);
    }
    prog->CloseEx();
    espera->CloseEx();
}

bool BarajaProgramaGrupo(std::int32_t grupo)
{
    cDatabase& bd = BD();
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Programa where Grupo = ") + N(grupo)
                               + QStringLiteral(" order by Index;"));
    // Exactly 1000 folders still pass; 1001 are refused before anything is read or written.
    if (rs->RecordCount() > kMaxCarpetasBarajables) {
        rs->CloseEx();
        Mensaje(QStringLiteral("No se pueden barajar programas que contengan más de 1000 carpetas."), 64,
                QStringLiteral("Barajar programa"));
        return false;
    }
    std::vector<std::int32_t> carpetas;
    for (; !rs->Eof(); rs->MoveNext()) carpetas.push_back(VarToLong(rs->Fields(QStringLiteral("Carpeta"))->Value()));
    const int n = int(carpetas.size());
    // An empty programme counts as shuffled, and leaving here means MoveFirst below has a row to
    // go to.
    if (n == 0) {
        rs->CloseEx();
        return true;
    }
    // Random insertion: folder i goes to a position drawn from 1..i.
    std::vector<std::int32_t> r;
    r.reserve(carpetas.size());
    for (int i = 1; i <= n; ++i) {
        int d;
        do {
            // For i = 3 and a draw of 0.5, int(1.5) + 1 gives position 2.
            d = int(float(i) * Aleatorio::Rnd()) + 1;
        } while (d > i);
        r.insert(r.begin() + (d - 1), carpetas[size_t(i - 1)]);
    }
    // The rows are overwritten one at a time, so a shuffle stopped halfway would repeat some
    // folders and lose others; the transaction makes it all or nothing.
    TransaccionBD tr(bd);
    // The reading loop left the recordset at its end. Back at the start, row i in Index order
    // receives r[i].
    rs->MoveFirst();
    for (int i = 0; i < n; ++i, rs->MoveNext()) {
        rs->Edit();
        rs->Fields(QStringLiteral("Carpeta"))->Value(r[size_t(i)]);
        rs->Update();
    }
    tr.Confirma();
    rs->CloseEx();
    return true;
}

// Looks and then inserts, in that order; the false result lets callers count what was already
// waiting.
bool AñadeCarpetaEspera(std::int32_t alumno, std::int32_t carpeta)
{
    if (HayRegistros(QStringLiteral("select * from CarpetaEspera where Alumno = ") + N(alumno)
                     + QStringLiteral(" and Carpeta = ") + N(carpeta) + u';'))
        return false;
    BD().Execute(QStringLiteral("insert into CarpetaEspera (Alumno, Carpeta) values (") + N(alumno) + QStringLiteral(", ")
                 + N(carpeta) + QStringLiteral(");"));
    return true;
}

// Inserts without looking for an earlier row, so calling it twice queues the test twice. That
// suits end-of-folder marks, which all carry test 0.
void AñadeTestEspera(std::int32_t alumno, std::int32_t test, bool examen, std::int32_t grupo)
{
    cDatabase& bd = BD();
    bd.Execute(QStringLiteral("insert into TestEspera (Alumno, Test, ModoTst, Examen, Grupo, Curso) values (") + N(alumno)
               + QStringLiteral(", ") + N(test) + QStringLiteral(", 0, ") + bd.Cita(examen) + QStringLiteral(", ")
               + N(grupo) + QStringLiteral(", 0);"));
}

bool TestYaEnEspera(std::int32_t alumno, std::int32_t test)
{
    // The second query runs only when the test does not wait by itself. It joins the student's
    // waiting folders with their tests, so a test found only inside a queued folder also counts.
    return HayRegistros(QStringLiteral("select * from TestEspera where Alumno = ") + N(alumno)
                        + QStringLiteral(" and Test = ") + N(test) + u';')
        || HayRegistros(QStringLiteral("select * from CarpetaEspera, TestCarpeta where CarpetaEspera.Alumno = ")
                        + N(alumno) + QStringLiteral(" and TestCarpeta.Carpeta = CarpetaEspera.Carpeta and TestCarpeta.Test = ")
                        + N(test) + u';');
}
