/*
 * Edits the ordered list of folders that makes up a group's programme, and queues folders, tests
 * or exam copies for the group's members. The order of a programme is the order of Index in
 * Programa: moving a folder rewrites the Carpeta values and leaves the rows in place. The commands
 * that write share one pattern: open a TransaccionBD, do the reads and writes inside it, and call
 * Confirma last, so a return before that point keeps nothing. The waiting lists themselves are
 * written through the functions of Programas.
 */
#include "students/ProgramaGrupo.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Reloj.h"
#include "runtime/Generales.h"
#include "students/Programas.h"
#include "tests/NuevoTest.h"

#include <algorithm>

namespace {
QString Numero(std::int64_t n) { return QString::number(n); }

bool EnPrograma(std::int32_t grupo, std::int32_t carpeta)
{
    return HayRegistros(QStringLiteral("select Index from Programa where Grupo = ") + Numero(grupo)
                        + QStringLiteral(" and Carpeta = ") + Numero(carpeta) + u';');
}

// Copies the members into a list before any work is queued, so the callers loop over a fixed set
// and know its size.
QList<std::int32_t> Miembros(std::int32_t grupo)
{
    QList<std::int32_t> r;
    for (std::int32_t a : MiembrosGrupo(grupo)) r << a;
    return r;
}
}

// Positions count from 0 in Index order. With folders 10, 20, 30, 40, moving 0 to 2 gives 20, 30,
// 10, 40.
bool MueveCarpetaPrograma(std::int32_t grupo, int desde, int hasta)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    QList<std::int32_t> filas, carpetas;
    auto rs = bd.OpenRecordset(QStringLiteral("select Index, Carpeta from Programa where Grupo = ") + Numero(grupo)
                               + QStringLiteral(" order by Index;"));
    for (; !rs->Eof(); rs->MoveNext()) {
        filas << VarToLong(rs->Fields(0)->ValueEx(false, {}));
        carpetas << VarToLong(rs->Fields(1)->ValueEx(false, {}));
    }
    rs->CloseEx();
    const int n = static_cast<int>(filas.size());
    // The positions come from a list read earlier by the caller, so they are checked against the
    // rows there are now. An empty programme refuses any move.
    if (desde < 0 || hasta < 0 || desde >= n || hasta >= n) return false;
    carpetas.move(desde, hasta);
    // Only the rows between the two positions changed folder: moving 0 to 2 rewrites rows 0, 1 and
    // 2 and leaves row 3 alone.
    for (int i = std::min(desde, hasta); i <= std::max(desde, hasta); ++i)
        bd.Execute(QStringLiteral("update Programa set Carpeta = ") + Numero(carpetas[i]) + QStringLiteral(" where Index = ")
                   + Numero(filas[i]) + u';');
    tr.Confirma();
    return true;
}

QList<std::int32_t> AñadeCarpetasPrograma(std::int32_t grupo, const QList<std::int32_t>& carpetas,
                                           QList<std::int32_t>& yaEstaban)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    QList<std::int32_t> r;
    for (std::int32_t c : carpetas) {
        // Asked again for each folder, after the earlier inserts of this call, so a folder given
        // twice is inserted once and its repeat goes to yaEstaban.
        if (EnPrograma(grupo, c)) {
            // Appends without clearing, so the caller's list should start empty if it is to hold
            // only this call's folders.
            yaEstaban << c;
            continue;
        }
        bd.Execute(QStringLiteral("insert into Programa (Grupo, Carpeta) values (") + Numero(grupo) + QStringLiteral(", ") + Numero(c)
                   + QStringLiteral(");"));
        r << c;
    }
    tr.Confirma();
    return r;
}

bool QuitaCarpetaPrograma(std::int32_t grupo, std::int32_t carpeta)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    if (!EnPrograma(grupo, carpeta)) return false;
    bd.Execute(QStringLiteral("delete from Programa where Grupo = ") + Numero(grupo) + QStringLiteral(" and Carpeta = ")
               + Numero(carpeta) + u';');
    tr.Confirma();
    return true;
}

ResultadoAsignacion AsignaCarpetasGrupo(std::int32_t grupo, const QList<std::int32_t>& carpetas)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    ResultadoAsignacion r;
    const auto miembros = Miembros(grupo);
    for (std::int32_t c : carpetas)
        for (std::int32_t s : miembros) {
            // Counts pairs of member and folder: two folders for three members, one of whom
            // already waits for one of them, give 5 added and 1 already waiting.
            if (AñadeCarpetaEspera(s, c)) ++r.añadidos;
            else ++r.yaEnEspera;
        }
    tr.Confirma();
    return r;
}

ResultadoAsignacion AsignaTestsGrupo(std::int32_t grupo, const QList<std::int32_t>& tests)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    ResultadoAsignacion r;
    const auto miembros = Miembros(grupo);
    for (std::int32_t t : tests)
        for (std::int32_t s : miembros) {
            // AñadeTestEspera inserts without looking, so the check has to come first. It also
            // skips a test that the member will get through a waiting folder.
            if (TestYaEnEspera(s, t)) {
                ++r.yaEnEspera;
                continue;
            }
            AñadeTestEspera(s, t);
            ++r.añadidos;
        }
    tr.Confirma();
    return r;
}

QString RutaExamenes()
{
    // Capital MM is the month in Qt's formats; small mm would give minutes. March 2004 gives
    // "04-03/Exámenes/".
    return Reloj::Ahora().date().toString(QStringLiteral("yy-MM")) + QStringLiteral("/Exámenes/");
}

int AsignaExamenGrupo(std::int32_t grupo, std::int32_t test, const std::function<bool(int, int)>& avance)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    const auto miembros = Miembros(grupo);
    // Inside the transaction, so a category created here is undone too when the user cancels.
    const std::int32_t categ = BuscaOCreaCategoria(RutaExamenes());
    const QString titulo = CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), test);
    int hechos = 0;
    for (std::int32_t s : miembros) {
        // Asked before each copy with the number already done: for three members 0, 1 and 2 of 3,
        // then 3 of 3 after the loop. A group without members is asked once, with 0 of 0.
        if (avance && !avance(hechos, static_cast<int>(miembros.size()))) return -1;
        // Each member gets a test of his own, so the shuffle below changes that copy and not the
        // model or another member's exam.
        const std::int32_t copia = DuplicaTest(test, titulo, categ);
        BarajaPreguntasTest(copia, true);
        AñadeTestEspera(s, copia, true, grupo);
        ++hechos;
    }
    // A cancel that came during the last copy still undoes them all.
    if (avance && !avance(hechos, static_cast<int>(miembros.size()))) return -1;
    tr.Confirma();
    return hechos;
}
