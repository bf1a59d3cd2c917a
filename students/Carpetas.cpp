/*
 * Keeps the entries of folders and hands folders to students. The order of the tests in a folder
 * is simply the ascending Index of its TestCarpeta rows, so adding appends and reordering rewrites
 * the Test values instead of the rows. The changing functions open a transaction, look at the
 * current state inside it and call Confirma at the end; where they return earlier, nothing has
 * been written yet.
 */
#include "students/Carpetas.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Generales.h"
#include "students/Programas.h"

#include <algorithm>

namespace {
QString N(std::int64_t n) { return QString::number(n); }

// The order by Index is what gives positions their meaning: MueveTestEnCarpeta uses desde and
// hasta as subscripts of this vector.
std::vector<EntradaCarpeta> Entradas(cDatabase& bd, std::int32_t carpeta)
{
    std::vector<EntradaCarpeta> r;
    auto rs = bd.OpenRecordset(QStringLiteral("select Index, Test from TestCarpeta where Carpeta = ") + N(carpeta)
                               + QStringLiteral(" order by Index;"));
    for (; !rs->Eof(); rs->MoveNext())
        r.push_back({VarToLong(rs->Fields(0)->ValueEx(false, {})), VarToLong(rs->Fields(1)->ValueEx(false, {}))});
    rs->CloseEx();
    return r;
}

bool Contiene(std::int32_t carpeta, std::int32_t test)
{
    return HayRegistros(QStringLiteral("select Index from TestCarpeta where Carpeta = ") + N(carpeta)
                        + QStringLiteral(" and Test = ") + N(test) + u';');
}
}

// The programme is looked at first, so a folder that is in a programme and in a waiting list gives
// 3.
int MotivoNoBorrarCarpeta(std::int32_t carpeta)
{
    if (HayRegistros(QStringLiteral("select Grupo from Programa where Carpeta = ") + N(carpeta) + u';')) return 3;
    if (HayRegistros(QStringLiteral("select Alumno from CarpetaEspera where Carpeta = ") + N(carpeta) + u';')) return 4;
    return 0;
}

// Does not ask MotivoNoBorrarCarpeta; the caller does that beforehand. Rows of Programa and
// CarpetaEspera are not touched here.
bool BorraCarpeta(std::int32_t carpeta)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    if (!HayRegistros(QStringLiteral("select Index from Carpetas where Index = ") + N(carpeta) + u';')) return false;
    bd.Execute(QStringLiteral("delete from Carpetas where Index = ") + N(carpeta) + u';');
    bd.Execute(QStringLiteral("delete from TestCarpeta where Carpeta = ") + N(carpeta) + u';');
    tr.Confirma();
    return true;
}

std::vector<EntradaCarpeta> AñadeTestsACarpeta(std::int32_t carpeta, const QList<std::int32_t>& tests)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    std::vector<EntradaCarpeta> r;
    for (std::int32_t t : tests) {
        // Asked again for each test, after the earlier inserts, so that a number given twice finds
        // its first row. Skipped tests are missing from the result too.
        if (Contiene(carpeta, t)) continue;
        auto rs = bd.OpenRecordset(QStringLiteral("select * from TestCarpeta where Index = -1;"));
        rs->AddNew();
        rs->Fields(QStringLiteral("Carpeta"))->Value(carpeta);
        rs->Fields(QStringLiteral("Test"))->Value(t);
        rs->Update();
        // Moves to the row just saved to read the Index it was given.
        rs->Bookmark(rs->LastModified());
        r.push_back({VarToLong(rs->Fields(QStringLiteral("Index"))->ValueEx(false, {})), t});
        rs->CloseEx();
    }
    tr.Confirma();
    return r;
}

bool QuitaEntradaCarpeta(std::int32_t entrada)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    if (!HayRegistros(QStringLiteral("select Index from TestCarpeta where Index = ") + N(entrada) + u';')) return false;
    bd.Execute(QStringLiteral("delete from TestCarpeta where Index = ") + N(entrada) + u';');
    tr.Confirma();
    return true;
}

// Takes the test out and puts it back at hasta, which counts in the finished order. With A B C D,
// desde 0 and hasta 2, the removal leaves B C D and the insertion gives B C A D; rows 0 to 2 then
// receive B, C and A, and D's row is not written.
bool MueveTestEnCarpeta(std::int32_t carpeta, int desde, int hasta)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    auto e = Entradas(bd, carpeta);
    const int n = static_cast<int>(e.size());
    // Checked against the rows as they are now, not as the caller last saw them. An empty folder
    // refuses any position.
    if (desde < 0 || hasta < 0 || desde >= n || hasta >= n) return false;
    if (desde == hasta) return true;
    std::vector<std::int32_t> tests;
    for (const auto& x : e) tests.push_back(x.test);
    const std::int32_t t = tests[static_cast<std::size_t>(desde)];
    tests.erase(tests.begin() + desde);
    tests.insert(tests.begin() + hasta, t);
    // Outside this range the tests keep their places, so those rows need no update.
    for (int i = std::min(desde, hasta); i <= std::max(desde, hasta); ++i) {
        const auto k = static_cast<std::size_t>(i);
        bd.Execute(QStringLiteral("update TestCarpeta set Test = ") + N(tests[k]) + QStringLiteral(" where Index = ")
                   + N(e[k].index) + u';');
    }
    tr.Confirma();
    return true;
}

// A moved row keeps its Index and takes its place in the target by that number, perhaps ahead of
// entries that were there before. Entries that no longer exist, or that are in destino already,
// are left out of the result.
std::vector<std::int32_t> MueveEntradasACarpeta(const std::vector<std::int32_t>& entradas, std::int32_t destino)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    std::vector<std::int32_t> r;
    for (std::int32_t e : entradas) {
        auto rs = bd.OpenRecordset(QStringLiteral("select Carpeta, Test from TestCarpeta where Index = ") + N(e) + u';');
        if (rs->Eof()) continue;
        const std::int32_t carpeta = VarToLong(rs->Fields(0)->ValueEx(false, {}));
        const std::int32_t test = VarToLong(rs->Fields(1)->ValueEx(false, {}));
        rs->CloseEx();
        // Without this, Contiene would find the entry itself in the target and the entry would be
        // deleted.
        if (carpeta == destino) continue;
        // The target holding the test already keeps its own entry.
        if (Contiene(destino, test))
            bd.Execute(QStringLiteral("delete from TestCarpeta where Index = ") + N(e) + u';');
        else
            bd.Execute(QStringLiteral("update TestCarpeta set Carpeta = ") + N(destino) + QStringLiteral(" where Index = ")
                       + N(e) + u';');
        r.push_back(e);
    }
    tr.Confirma();
    return r;
}

// Counts by what AñadeCarpetaEspera answers: three students, one of them already waiting, give
// añadidos 2 and yaEnEspera 1.
ResultadoAsignacion AsignaCarpetaAAlumnos(std::int32_t carpeta, const QList<std::int32_t>& alumnos)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    ResultadoAsignacion r;
    for (std::int32_t a : alumnos) {
        if (AñadeCarpetaEspera(a, carpeta)) ++r.añadidos;
        else ++r.yaEnEspera;
    }
    tr.Confirma();
    return r;
}
