/*
 * Moves students between groups by writing GruposAlumno rows, then has ActualizaGrupoPrincipal
 * refresh their main group. The functions that take a list of students, and BorraGrupo, open a
 * TransaccionBD, test the rows as they stand, write, recompute and call Confirma last.
 * CursosActivos selects the rule: without courses a student's rows are moved from group to group,
 * with them he may hold several active rows at once. SacaDeGrupo and PasaAGrupoSinCursos open no
 * transaction and do not touch the main group, so both are left to their caller.
 */
#include "students/Grupos.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Reloj.h"
#include "runtime/Generales.h"
#include "shell/Opciones.h"
#include "students/Programas.h"

#include <QSet>

namespace {
QString N(std::int32_t n) { return QString::number(n); }

bool Activo(std::int32_t alumno, std::int32_t grupo)
{
    return HayRegistros(QStringLiteral("select Index from GruposAlumno where Alumno = ") + N(alumno)
                        + QStringLiteral(" and Grupo = ") + N(grupo) + QStringLiteral(" and Activo <> 0;"));
}

// An active row in group 0 counts as well, so false means that he has no rows at all or only
// closed ones.
bool ConMatriculaActiva(std::int32_t alumno)
{
    return HayRegistros(QStringLiteral("select Index from GruposAlumno where Alumno = ") + N(alumno)
                        + QStringLiteral(" and Activo <> 0;"));
}

bool Existe(std::int32_t alumno)
{
    return HayRegistros(QStringLiteral("select Index from Alumnos where Index = ") + N(alumno) + u';');
}

// Inserts without looking for an existing row; callers test Activo or ConMatriculaActiva first so
// as not to enrol him twice.
void Matricula(std::int32_t alumno, std::int32_t grupo)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select * from GruposAlumno where Index = -1;"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Alumno"))->Value(alumno);
    rs->Fields(QStringLiteral("Grupo"))->Value(grupo);
    // The date is stored at midnight, so enrolments made at different hours of one day carry the
    // same value and can be compared by date.
    rs->Fields(QStringLiteral("Matricula"))->Value(QDateTime(Reloj::Ahora().date(), QTime(0, 0)));
    rs->Fields(QStringLiteral("Activo"))->Value(true);
    rs->Update();
    rs->CloseEx();
}

std::vector<std::int32_t> Columna(const QString& sql)
{
    std::vector<std::int32_t> r;
    auto rs = BD().OpenRecordset(sql);
    for (; !rs->Eof(); rs->MoveNext()) r.push_back(VarToLong(rs->Fields(0)->ValueEx(false, {})));
    rs->CloseEx();
    return r;
}
}

bool CursosActivos() { return Opciones().ActivarCursos; }

void PasaAGrupoSinCursos(std::int32_t alumno, std::int32_t grupo)
{
    // Rows are moved, not merged: with closed rows in groups 5 and 0, moving him to 8 leaves two
    // closed rows in 8, and the check below adds a third, active one.
    BD().Execute(QStringLiteral("update GruposAlumno set Grupo = ") + N(grupo) + QStringLiteral(" where Alumno = ")
                 + N(alumno) + u';');
    // Enrolments the end of a school year closed make nobody a member.
    if (!ConMatriculaActiva(alumno))
        Matricula(alumno, grupo);
}

// Looks at the main group only: a student who has an enrolment here while his main group is
// another is not found.
bool GrupoConAlumnosMatriculados(std::int32_t grupo)
{
    return HayRegistros(QStringLiteral("select Index from Alumnos where Grupo = ") + N(grupo)
                        + QStringLiteral(" and Alumno <> 0;"));
}

void SacaDeGrupo(std::int32_t alumno, std::int32_t e)
{
    cDatabase& bd = BD();
    const QString donde = QStringLiteral(" where Alumno = ") + N(alumno) + QStringLiteral(" and Grupo = ") + N(e)
                          + QStringLiteral(" and Activo <> 0;");
    // Has to be counted before the writes below. With courses on and active rows in 5 and 8,
    // leaving 5 deletes that row; with 5 alone the row is kept and moved to 0, so he still has an
    // active enrolment.
    const bool unica = CompruebaNumRegistros(QStringLiteral("select Index from GruposAlumno where Alumno = ") + N(alumno)
                                                 + QStringLiteral(" and Activo <> 0;"),
                                             1)
                       <= 0;
    if (!CursosActivos() || unica)
        bd.Execute(QStringLiteral("update GruposAlumno set Grupo = 0") + donde);
    else
        bd.Execute(QStringLiteral("delete from GruposAlumno") + donde);
}

bool BorraGrupo(std::int32_t grupo)
{
    if (grupo == 0) return false;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    if (!HayRegistros(QStringLiteral("select Index from Grupos where Index = ") + N(grupo) + u';')) return false;
    // Everyone whose main group it was or who is in it now: their main group
    // is computed again once the group is gone.
    const auto miembros = MiembrosGrupo(grupo);
    // A set, since a student found by both queries needs only one recalculation.
    QSet<std::int32_t> afectados(miembros.begin(), miembros.end());
    for (std::int32_t a : Columna(QStringLiteral("select Index from Alumnos where Grupo = ") + N(grupo) + u';'))
        afectados.insert(a);
    bd.Execute(QStringLiteral("delete from Grupos where Index = ") + N(grupo) + u';');
    for (std::int32_t a : miembros) SacaDeGrupo(a, grupo);
    bd.Execute(QStringLiteral("delete from Programa where Grupo = ") + N(grupo) + u';');
    bd.Execute(QStringLiteral("delete from GruposCurso where Grupo = ") + N(grupo) + u';');
    for (std::int32_t a : afectados) ActualizaGrupoPrincipal(a);
    tr.Confirma();
    return true;
}

std::vector<std::int32_t> AñadeAlumnosGrupo(const std::vector<std::int32_t>& alumnos, std::int32_t g)
{
    std::vector<std::int32_t> r;
    if (g == 0) return r;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    const bool cursos = CursosActivos();
    for (std::int32_t s : alumnos) {
        // The rows are read again for each student, so a number repeated in the list is skipped
        // the second time: by then he is active in g.
        if (!Existe(s) || Activo(s, g)) continue;
        // Counts closed rows too, because without courses they have to move along with him.
        const bool tiene = HayRegistros(QStringLiteral("select Index from GruposAlumno where Alumno = ") + N(s) + u';');
        // With courses on, an active row in 0 is a place-holder and becomes the new enrolment;
        // inserting beside it would leave him in 0 and g at once.
        if (!cursos && tiene)
            PasaAGrupoSinCursos(s, g);
        else if (cursos && Activo(s, 0))
            bd.Execute(QStringLiteral("update GruposAlumno set Grupo = ") + N(g) + QStringLiteral(" where Alumno = ") + N(s)
                       + QStringLiteral(" and Grupo = 0 and Activo <> 0;"));
        else
            Matricula(s, g);
        ActualizaCarpetasEspera(s, g);
        ActualizaGrupoPrincipal(s);
        r.push_back(s);
    }
    tr.Confirma();
    return r;
}

std::vector<std::int32_t> QuitaAlumnosGrupo(const std::vector<std::int32_t>& alumnos, std::int32_t e)
{
    std::vector<std::int32_t> r;
    if (e == 0) return r;
    TransaccionBD tr(BD());
    for (std::int32_t s : alumnos) {
        if (!Activo(s, e)) continue;
        SacaDeGrupo(s, e);
        ActualizaGrupoPrincipal(s);
        r.push_back(s);
    }
    tr.Confirma();
    return r;
}

std::vector<std::int32_t> SueltaAlumnosGrupo(const std::vector<std::int32_t>& alumnos, std::int32_t e, std::int32_t d)
{
    std::vector<std::int32_t> salen;
    if (d == e) return salen;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    const bool cursos = CursosActivos();
    for (std::int32_t s : alumnos) {
        // A student without any active enrolment is one of the built-in
        // group's too: he is enrolled where he is dropped.
        const bool sinMatricula = e == 0 && !ConMatriculaActiva(s);
        if (!Activo(s, e) && !sinMatricula)
            continue;
        // Here he leaves e and so goes into salen. With courses on, a drop from one group other
        // than 0 onto another only adds d, and he stays in e's list.
        if (!cursos || e == 0) {
            if (sinMatricula) {
                if (cursos)
                    Matricula(s, d);
                else
                    PasaAGrupoSinCursos(s, d);
                ActualizaCarpetasEspera(s, d);
            } else if (cursos && Activo(s, d)) {
                // Already active in d: his place-holder enrolment goes.
                bd.Execute(QStringLiteral("delete from GruposAlumno where Alumno = ") + N(s)
                           + QStringLiteral(" and Grupo = 0 and Activo <> 0;"));
            } else {
                bd.Execute(QStringLiteral("update GruposAlumno set Grupo = ") + N(d) + QStringLiteral(" where Alumno = ")
                           + N(s) + QStringLiteral(" and Grupo = ") + N(e) + QStringLiteral(" and Activo <> 0;"));
                ActualizaCarpetasEspera(s, d);
            }
            salen.push_back(s);
        } else if (d != 0) {
            // Nothing was written for him, so the recalculation at the end of the loop is skipped
            // too.
            if (Activo(s, d)) continue;
            Matricula(s, d);
            ActualizaCarpetasEspera(s, d);
        } else {
            SacaDeGrupo(s, e);
            salen.push_back(s);
        }
        ActualizaGrupoPrincipal(s);
    }
    tr.Confirma();
    return salen;
}

std::vector<std::int32_t> ExamenesSinFinalizar(std::int32_t grupo)
{
    return Columna(QStringLiteral("select Index from TestAlum where Grupo = ") + N(grupo)
                   + QStringLiteral(" and Estado = 1 order by Index;"));
}

// Order and repeats are kept. toInt reports failure for text and for values beyond int, so
// "3,x,,5, 7,-2" gives 3, 5 and 7: x fails, the empty part is dropped, the blank before 7 is
// trimmed and -2 is not above zero.
std::vector<std::int32_t> ListaIndices(const QString& texto)
{
    std::vector<std::int32_t> r;
    for (const QString& p : texto.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = p.trimmed().toInt(&ok);
        if (ok && n > 0) r.push_back(n);
    }
    return r;
}
