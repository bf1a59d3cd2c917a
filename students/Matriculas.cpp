#include "students/Matriculas.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Reloj.h"
#include "runtime/Generales.h"
#include "students/Programas.h"

namespace {
QString N(std::int32_t n) { return QString::number(n); }

QVariant Campo(cRecordset& rs, const char* c) { return rs.Fields(QString::fromLatin1(c))->ValueEx(false, {}); }

bool Existe(const QString& tabla, std::int32_t i)
{
    // The table name goes into the SQL as it is, so it must be a fixed name from the code, as in
    // the calls below.
    return HayRegistros(QStringLiteral("select Index from ") + tabla + QStringLiteral(" where Index = ") + N(i) + u';');
}

// Adds an active enrolment and returns its Index. It opens no transaction and checks no
// duplicates, so the caller must have done both.
std::int32_t Añade(std::int32_t alumno, std::int32_t grupo, const QDate& fecha)
{
    // The recordset serves only to add a row; the condition keeps the existing enrolments from
    // being loaded.
    auto rs = BD().OpenRecordset(QStringLiteral("select * from GruposAlumno where Index = -1;"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Alumno"))->Value(alumno);
    rs->Fields(QStringLiteral("Grupo"))->Value(grupo);
    rs->Fields(QStringLiteral("Matricula"))->Value(QDateTime(fecha, QTime(0, 0)));
    rs->Fields(QStringLiteral("Activo"))->Value(true);
    rs->Update();
    // Moves to the row just saved, so that the Index read next is that of the new enrolment.
    rs->Bookmark(rs->LastModified());
    const std::int32_t r = VarToLong(Campo(*rs, "Index"));
    rs->CloseEx();
    return r;
}

bool Activa(std::int32_t alumno, std::int32_t grupo)
{
    return HayRegistros(QStringLiteral("select Index from GruposAlumno where Alumno = ") + N(alumno)
                        + QStringLiteral(" and Grupo = ") + N(grupo) + QStringLiteral(" and Activo <> 0;"));
}

// Reads columns by position, so the query must select the Index, the group's name and the date in
// that order. The active flag comes from the caller, whose query has already filtered on it.
void LeeFilas(const QString& sql, bool activo, std::vector<FilaMatricula>& r)
{
    auto rs = BD().OpenRecordset(sql);
    for (; !rs->Eof(); rs->MoveNext()) {
        FilaMatricula f;
        f.indice = VarToLong(rs->Fields(0)->ValueEx(false, {}));
        f.activo = activo;
        f.grupo = VarToStr(rs->Fields(1)->ValueEx(false, {}));
        f.fecha = rs->Fields(2)->ValueEx(false, {}).toDateTime().date();
        r.push_back(f);
    }
    rs->CloseEx();
}
}

QString FechaMatricula(const QDate& fecha) { return fecha.toString(QStringLiteral("d/M/yy")); }

QString FilaMatricula::Texto() const
{
    // Three columns separated by tabs, the first being 2 for active and 1 for inactive: an active
    // enrolment of 1 September 2003 gives "2", the group and "1/9/03".
    return (activo ? QStringLiteral("2") : QStringLiteral("1")) + u'\t' + grupo + u'\t' + FechaMatricula(fecha);
}

std::vector<FilaMatricula> MatriculasAlumno(std::int32_t alumno)
{
    std::vector<FilaMatricula> r;
    // The join leaves out an enrolment whose group has no row in Grupos. Two queries follow
    // because the halves sort differently: active ones by group name, inactive ones with the
    // latest date first.
    const QString base = QStringLiteral("select GruposAlumno.Index, Grupos.Nombre, GruposAlumno.Matricula from Grupos, "
                                        "GruposAlumno where GruposAlumno.Alumno = ")
                         + N(alumno) + QStringLiteral(" and Grupos.Index = GruposAlumno.Grupo and ");
    LeeFilas(base + QStringLiteral("GruposAlumno.Activo <> 0 order by Grupos.Nombre, GruposAlumno.Index;"), true, r);
    LeeFilas(base
                 + QStringLiteral("GruposAlumno.Activo = 0 order by GruposAlumno.Matricula desc, Grupos.Nombre, "
                                  "GruposAlumno.Index;"),
             false, r);
    return r;
}

ResultadoMatricula CambiaActivoMatricula(std::int32_t matricula, bool activo)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    auto rs = bd.OpenRecordset(QStringLiteral("select Alumno, Grupo from GruposAlumno where Index = ") + N(matricula) + u';');
    if (rs->Eof()) return ResultadoMatricula::NoExiste;
    const std::int32_t alumno = VarToLong(rs->Fields(0)->ValueEx(false, {}));
    const std::int32_t grupo = VarToLong(rs->Fields(1)->ValueEx(false, {}));
    rs->CloseEx();
    // Only activation can clash. The row itself is excluded, so activating an enrolment that is
    // already active succeeds instead of reporting YaActiva.
    if (activo && HayRegistros(QStringLiteral("select Index from GruposAlumno where Alumno = ") + N(alumno)
                               + QStringLiteral(" and Grupo = ") + N(grupo) + QStringLiteral(" and Activo <> 0 and Index <> ")
                               + N(matricula) + u';'))
        return ResultadoMatricula::YaActiva;
    bd.Execute(QStringLiteral("update GruposAlumno set Activo = ") + bd.Cita(activo) + QStringLiteral(" where Index = ")
               + N(matricula) + u';');
    ActualizaGrupoPrincipal(alumno);
    tr.Confirma();
    return ResultadoMatricula::Hecho;
}

ResultadoMatricula CambiaFechaMatricula(std::int32_t matricula, const QDate& fecha)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    auto rs = bd.OpenRecordset(QStringLiteral("select * from GruposAlumno where Index = ") + N(matricula) + u';');
    if (rs->Eof()) return ResultadoMatricula::NoExiste;
    // Read before the recordset is closed, as the main group is updated afterwards by student and
    // not by enrolment.
    const std::int32_t alumno = VarToLong(Campo(*rs, "Alumno"));
    rs->Edit();
    rs->Fields(QStringLiteral("Matricula"))->Value(QDateTime(fecha, QTime(0, 0)));
    rs->Update();
    rs->CloseEx();
    ActualizaGrupoPrincipal(alumno);
    tr.Confirma();
    return ResultadoMatricula::Hecho;
}

ResultadoMatricula EliminaMatricula(std::int32_t alumno, std::int32_t matricula, std::int32_t& nueva)
{
    nueva = 0;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    // Both numbers must match, so an enrolment of another student is reported as NoExiste and not
    // deleted.
    if (!HayRegistros(QStringLiteral("select Index from GruposAlumno where Index = ") + N(matricula)
                      + QStringLiteral(" and Alumno = ") + N(alumno) + u';'))
        return ResultadoMatricula::NoExiste;
    bd.Execute(QStringLiteral("delete from GruposAlumno where Index = ") + N(matricula) + u';');
    // A student is not left without enrolments: when the last one goes, one in group 0 dated today
    // replaces it and nueva receives its Index. If the student's own row no longer exists, nothing
    // is added and nueva stays 0.
    if (Existe(QStringLiteral("Alumnos"), alumno)
        && !HayRegistros(QStringLiteral("select Index from GruposAlumno where Alumno = ") + N(alumno) + u';'))
        nueva = Añade(alumno, 0, Reloj::Ahora().date());
    ActualizaGrupoPrincipal(alumno);
    tr.Confirma();
    return ResultadoMatricula::Hecho;
}

ResultadoMatricula MatriculaEnGrupo(std::int32_t alumno, std::int32_t grupo, const QDate& fecha, std::int32_t& nueva)
{
    // Cleared first, so the caller finds 0 after any refusal.
    nueva = 0;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    if (!Existe(QStringLiteral("Alumnos"), alumno) || !Existe(QStringLiteral("Grupos"), grupo))
        return ResultadoMatricula::NoExiste;
    // Only an active enrolment blocks a new one. An inactive one in the same group stays as
    // history and a second row is added beside it.
    if (Activa(alumno, grupo)) return ResultadoMatricula::YaActiva;
    nueva = Añade(alumno, grupo, fecha);
    ActualizaCarpetasEspera(alumno, grupo);
    if (grupo != 0
        && CompruebaNumRegistros(QStringLiteral("select Index from GruposAlumno where Alumno = ") + N(alumno) + u';', 1) > 0)
        bd.Execute(QStringLiteral("delete from GruposAlumno where Alumno = ") + N(alumno) + QStringLiteral(" and Grupo = 0;"));
    ActualizaGrupoPrincipal(alumno);
    tr.Confirma();
    return ResultadoMatricula::Hecho;
}

ResultadoMatricula MatriculaEnCurso(std::int32_t alumno, std::int32_t curso, const QDate& fecha)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    if (!Existe(QStringLiteral("Alumnos"), alumno) || !Existe(QStringLiteral("Cursos"), curso))
        return ResultadoMatricula::NoExiste;
    // The groups are collected and the recordset closed before any writing starts.
    std::vector<std::int32_t> grupos;
    {
        auto rs = bd.OpenRecordset(QStringLiteral("select Grupo from GruposCurso where Curso = ") + N(curso)
                                   + QStringLiteral(" order by Index;"));
        for (; !rs->Eof(); rs->MoveNext()) grupos.push_back(VarToLong(rs->Fields(0)->ValueEx(false, {})));
        rs->CloseEx();
    }
    // Must come before the loop, or it would switch off the new enrolments too. For a student
    // active in group 4 and a course with groups 4 and 7, the old row of 4 becomes inactive and
    // new active rows are added for 4 and 7.
    bd.Execute(QStringLiteral("update GruposAlumno set Activo = ") + bd.Cita(false) + QStringLiteral(" where Alumno = ")
               + N(alumno) + QStringLiteral(" and Grupo in (select Grupo from GruposCurso where Curso = ") + N(curso)
               + QStringLiteral(");"));
    for (std::int32_t g : grupos) {
        // A course may still list a group that has been deleted; it is skipped and the rest are
        // enrolled.
        if (!Existe(QStringLiteral("Grupos"), g)) continue;
        Añade(alumno, g, fecha);
        ActualizaCarpetasEspera(alumno, g);
    }
    if (CompruebaNumRegistros(QStringLiteral("select Index from GruposAlumno where Alumno = ") + N(alumno) + u';', 1) > 0)
        bd.Execute(QStringLiteral("delete from GruposAlumno where Alumno = ") + N(alumno) + QStringLiteral(" and Grupo = 0;"));
    ActualizaGrupoPrincipal(alumno);
    tr.Confirma();
    return ResultadoMatricula::Hecho;
}

std::int32_t TerminaCursoEscolar()
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    // Counted before the update, because afterwards no row would match. The result is the number
    // of enrolments that were active, not of students.
    const std::int32_t n = CuentaRegistros(QStringLiteral("select * from GruposAlumno where Activo <> 0;"));
    bd.Execute(QStringLiteral("update GruposAlumno set Activo = ") + bd.Cita(false) + u';');
    tr.Confirma();
    return n;
}

void BorraCurso(std::int32_t curso)
{
    // Removes the course and its links to groups; the groups themselves and the students'
    // enrolments in them remain.
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    bd.Execute(QStringLiteral("delete from Cursos where Index = ") + N(curso) + u';');
    bd.Execute(QStringLiteral("delete from GruposCurso where Curso = ") + N(curso) + u';');
    tr.Confirma();
}

bool AñadeGrupoCurso(std::int32_t curso, std::int32_t grupo)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    // MatriculaEnCurso adds one enrolment for each link, so a repeated link would give a student
    // two active rows in the same group.
    if (HayRegistros(QStringLiteral("select Index from GruposCurso where Curso = ") + N(curso) + QStringLiteral(" and Grupo = ")
                     + N(grupo) + u';'))
        return false;
    bd.Execute(QStringLiteral("insert into GruposCurso (Curso, Grupo) values (") + N(curso) + QStringLiteral(", ") + N(grupo)
               + QStringLiteral(");"));
    tr.Confirma();
    return true;
}
