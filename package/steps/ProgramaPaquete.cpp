// A group's programme in packages: its folders by identity pair in the
// package, the group by its name in Package.inf.
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/cPackage.h"
#include "package/steps/PasosPaquete.h"
#include "platform/Reloj.h"
#include "runtime/Generales.h"

using namespace Qt::StringLiterals;

namespace {
// A group made by an import; its Index.
std::int32_t CreaGrupoImportado(const QString& nombre)
{
    // The condition is never true, so no existing group is read; the recordset serves only to add
    // a row.
    auto rs = BD().OpenRecordset(u"select * from Grupos where 1 = 0;"_s);
    rs->AddNew();
    Pon(*rs, u"Nombre"_s, nombre);
    Pon(*rs, u"Desc"_s, QString());
    Pon(*rs, u"Notas"_s, QString());
    Pon(*rs, u"NPTstRep"_s, 40);
    Pon(*rs, u"MaxTiempo"_s, 0);
    Pon(*rs, u"MaxTest"_s, 0);
    rs->Update();
    // Index is not set here, so the recordset has to move to the row just written before its Index
    // can be read.
    rs->Bookmark(rs->LastModified());
    return VarToLong(Valor(*rs, u"Index"_s));
}

// Turns the package's programme into folder keys of this database, one per row and in the
// package's Index order. A folder listed twice comes out twice, and a package without rows gives
// an empty vector; the callers deal with both cases.
std::vector<std::int32_t> CarpetasDelPrograma(cPackage& p)
{
    std::vector<std::int32_t> carpetas;
    auto paq = BDP(p).OpenRecordset(u"select * from Programa order by Index;"_s);
    for (; !paq->Eof(); paq->MoveNext())
        carpetas.push_back(ImportaReferencia(*paq, u"CarpetaCreador"_s, u"CarpetaCod"_s, u"Carpetas"_s));
    return carpetas;
}
} // namespace

void ExportarPrograma(cPackage& p)
{
    p.Operacion = u"ExportarPrograma"_s;
    const std::int32_t grupo = p.Grupo();
    p.Atrapa([&] {
        auto paq = BDP(p).OpenRecordset(u"select * from Programa where 1 = 0;"_s);
        auto rs = BD().OpenRecordset(u"select * from Programa where Grupo = "_s + QString::number(grupo)
                                     + u" order by Index;"_s);
        for (; !rs->Eof(); rs->MoveNext()) {
            AñadeFilaPaquete(*paq, [&] {
                ExportaReferencia(VarToLong(Valor(*rs, u"Carpeta"_s)), *paq, u"CarpetaCreador"_s, u"CarpetaCod"_s,
                                  u"Carpetas"_s);
            });
        }
    });
    // The name goes in a separate Atrapa, so a failure while copying the folders does not keep
    // Grupo out of Package.inf, where ImportarProgramaProfesores looks for it.
    p.Atrapa([&] { p.EscribeDatoInf(u"GENERAL"_s, u"Grupo"_s, CampoTexto(u"Grupos"_s, u"Nombre"_s, grupo)); });
}

// Puts the package's programme in place of the whole programme of the group with that name, making
// the group when there is none. A package without a group name changes nothing. Unlike
// ImportarPrograma, it goes on when the folder list is empty, which leaves the group with an empty
// programme.
void ImportarProgramaProfesores(cPackage& p)
{
    p.Operacion = u"ImportarProgramaProfesores"_s;
    const QString nombre = p.LeeDatoInf(u"GENERAL"_s, u"Grupo"_s);
    if (nombre.isEmpty())
        return;
    p.Atrapa([&] {
        // The folders are resolved before the old programme is deleted, so a failure here leaves
        // that programme as it was.
        const std::vector<std::int32_t> carpetas = CarpetasDelPrograma(p);
        // The name is a value of the statement, never part of its text.
        auto rs = BD().OpenRecordset(u"select * from Grupos where Nombre = "_s + BD().Cita(nombre)
                                     + u" order by Index;"_s);
        const bool nuevo = rs->Eof();
        if (!nuevo && !p.ConsultaReemplazo())
            return;
        // Index must be read before the recordset is closed. If several groups share the name, the
        // order by Index makes the lowest one the target.
        const std::int32_t existente = nuevo ? 0 : VarToLong(Valor(*rs, u"Index"_s));
        rs->CloseEx();
        PorElemento(p, [&] {
            std::int32_t grupo = existente;
            if (nuevo)
                grupo = CreaGrupoImportado(nombre);
            else
                BD().Execute(u"delete * from Programa where Grupo = "_s + QString::number(grupo) + u';');
            auto prog = BD().OpenRecordset(u"select * from Programa where 1 = 0;"_s);
            for (const std::int32_t carpeta : carpetas) {
                prog->AddNew();
                Pon(*prog, u"Grupo"_s, grupo);
                Pon(*prog, u"Carpeta"_s, carpeta);
                prog->Update();
            }
        });
    });
}

// Adds the package's folders to the student's own group and removes none, unlike
// ImportarProgramaProfesores. The group is the student's active one or, failing that, a new one
// named after the student.
void ImportarPrograma(cPackage& p)
{
    p.Operacion = u"ImportarPrograma"_s;
    const std::int32_t alumno = p.Alumno();
    p.Atrapa([&] {
        const std::vector<std::int32_t> carpetas = CarpetasDelPrograma(p);
        // Leaving here keeps an empty programme from creating a group for the student.
        if (carpetas.empty())
            return;
        const QString a = QString::number(alumno);
        auto al = BD().OpenRecordset(u"select * from Alumnos where Index = "_s + a + u';');
        if (al->Eof())
            return;
        const QString nombreAlumno = VarToStr(Valor(*al, u"Nombre"_s));
        al->CloseEx();
        std::int32_t grupo = 0;
        {
            // The built-in group 0 ("no group") is passed over: a student
            // in it would get a new group at every import.
            auto m = BD().OpenRecordset(u"select * from GruposAlumno where Alumno = "_s + a
                                        + u" and Activo <> 0 and Grupo <> 0 order by Matricula, Index;"_s);
            // With several active groups the earliest Matricula wins, then the lowest Index.
            // Without one, grupo stays 0, which below means that a group must be made.
            if (!m->Eof())
                grupo = VarToLong(Valor(*m, u"Grupo"_s));
        }
        PorElemento(p, [&] {
            if (grupo == 0) {
                grupo = CreaGrupoImportado(u"Grupo de "_s + nombreAlumno);
                // The new group is noted twice: in the student's row and as an active row of
                // GruposAlumno. The second is the one the search above reads, so the next import
                // finds this group again.
                BD().Execute(u"update Alumnos set Grupo = "_s + QString::number(grupo) + u" where Index = "_s + a
                             + u';');
                auto m = BD().OpenRecordset(u"select * from GruposAlumno where 1 = 0;"_s);
                m->AddNew();
                Pon(*m, u"Alumno"_s, alumno);
                Pon(*m, u"Grupo"_s, grupo);
                Pon(*m, u"Matricula"_s, QDateTime(Reloj::Ahora().date(), QTime(0, 0)));
                Pon(*m, u"Activo"_s, true);
                m->Update();
            }
            auto prog = BD().OpenRecordset(u"select * from Programa where Grupo = "_s + QString::number(grupo)
                                           + u" order by Index;"_s);
            // Folders already in the programme, plus those added below. With 3 and 5 present and a
            // package listing 5, 8, 8, the 5 is skipped, the first 8 is added and the second is
            // skipped because the set already holds it.
            QSet<std::int32_t> presentes;
            for (; !prog->Eof(); prog->MoveNext())
                presentes.insert(VarToLong(Valor(*prog, u"Carpeta"_s)));
            for (const std::int32_t carpeta : carpetas) {
                if (presentes.contains(carpeta))
                    continue;
                presentes.insert(carpeta);
                prog->AddNew();
                Pon(*prog, u"Grupo"_s, grupo);
                Pon(*prog, u"Carpeta"_s, carpeta);
                prog->Update();
            }
        });
    });
}
