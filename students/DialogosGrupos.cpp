/*
 * Puts the group, course and enrolment dialogs behind requests, so callers see plain functions and
 * never touch a form. Each function sends a request kind with its title and arguments, and the
 * handler registered for that kind loads the form, runs it and returns an Index, a map or nothing.
 * RegistraVentanasGrupos installs these handlers, the test mode dialogs and the two MDI windows.
 * The keys in extra and in the answer maps are plain strings, so the sending and the receiving
 * side have to change together.
 */
#include "students/DialogosGrupos.h"

#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "students/frmCursos.h"
#include "students/frmEditaGrupo.h"
#include "students/frmGrupos.h"
#include "students/frmGruposAlumno.h"
#include "students/frmMatricular.h"
#include "students/frmPropiedadesAlumno.h"
#include "students/frmSelGrupo.h"
#include "tests/frmModosTest.h"
#include "ui/AvisosQt.h"

namespace {
// Covers the requests that need only a title and extra values; one that also carries a message
// fills in its own Peticion.
QVariant Pide(const QString& tipo, const QString& titulo, const QVariantMap& extra = {})
{
    Peticion p;
    p.tipo = tipo;
    p.titulo = titulo;
    p.extra = extra;
    return Pregunta(p);
}
}

std::int32_t frmEditaGrupo::Nuevo()
{
    return Pide(TipoPeticion::EditaGrupo, QStringLiteral("Nuevo grupo"), {{QStringLiteral("grupo"), 0}}).toInt();
}

bool frmEditaGrupo::Editar(std::int32_t grupo)
{
    // The answer is the saved group's Index, so any other number means saved. A group that fails
    // to load also answers 0 and is reported as cancelled.
    return Pide(TipoPeticion::EditaGrupo, QStringLiteral("Propiedades del grupo"), {{QStringLiteral("grupo"), grupo}}).toInt()
           == 0;
}

std::int32_t frmSelGrupo::Mostrar()
{
    return Pide(TipoPeticion::SelGrupo, QStringLiteral("Seleccionar grupo de alumnos")).toInt();
}

std::int32_t frmEditaCurso::Nuevo()
{
    return Pide(TipoPeticion::EditaCurso, QStringLiteral("Nuevo curso"), {{QStringLiteral("curso"), 0}}).toInt();
}

bool frmEditaCurso::Editar(std::int32_t curso)
{
    return Pide(TipoPeticion::EditaCurso, QStringLiteral("Propiedades del curso"), {{QStringLiteral("curso"), curso}}).toInt()
           == 0;
}

bool frmMatricularEnGrupo::Mostrar(bool& cancelado, std::int32_t& curso, std::int32_t& grupo, QDate& fecha)
{
    // Starts as cancelled so that the early return needs no further work. The three outputs are
    // written only after the answer has proved to be there.
    cancelado = true;
    const QVariant r = Pide(TipoPeticion::MatricularEnGrupo, QStringLiteral("Matricular en grupo"));
    if (r.isNull() || !r.isValid()) return cancelado;
    const QVariantMap m = r.toMap();
    cancelado = false;
    curso = m.value(QStringLiteral("curso")).toInt();
    grupo = m.value(QStringLiteral("grupo")).toInt();
    fecha = m.value(QStringLiteral("fecha")).toDate();
    return cancelado;
}

void frmMatricularEnCurso::Mostrar(bool& cancelado, std::int32_t& curso, QDate& fecha)
{
    // All three outputs get their cancelled values before the prompt, so a caller never sees what
    // it passed in. The date comes from Reloj, the program's own clock, which is why the tests can
    // expect 5 March 2004.
    cancelado = true;
    curso = 0;
    fecha = Reloj::Ahora().date();
    const QVariant r = Pide(TipoPeticion::MatricularEnCurso, QStringLiteral("Matricular en curso"));
    if (r.isNull() || !r.isValid()) return;
    const QVariantMap m = r.toMap();
    cancelado = false;
    curso = m.value(QStringLiteral("curso")).toInt();
    fecha = m.value(QStringLiteral("fecha")).toDate();
}

std::int32_t frmSelGrupoAlumno::Mostrar(const QString& titulo, const QString& instrucciones, std::int32_t alumno)
{
    // Built by hand because the instructions travel in mensaje, which Pide does not fill.
    Peticion p;
    p.tipo = TipoPeticion::SelGrupoAlumno;
    p.titulo = titulo;
    p.mensaje = instrucciones;
    p.extra.insert(QStringLiteral("alumno"), alumno);
    return Pregunta(p).toInt();
}

void frmGruposAlumno::Mostrar(std::int32_t alumno)
{
    // The dialog gives no answer, so the result of the prompt is dropped.
    Pide(TipoPeticion::GruposAlumno, QStringLiteral("Grupos del alumno"), {{QStringLiteral("alumno"), alumno}});
}

void frmPropiedadesAlumno::Mostrar(std::int32_t alumno)
{
    Pide(TipoPeticion::PropiedadesAlumno, QStringLiteral("Propiedades del alumno"), {{QStringLiteral("alumno"), alumno}});
}

void RegistraVentanasGrupos()
{
    RegistraDialogo(TipoPeticion::EditaGrupo, [](const Peticion& p) -> QVariant {
        FrmEditaGrupo f(DueñoDeAviso(p));
        // Zero asks for a new group and any other number for an existing one. Loading comes before
        // exec, so a group that cannot be loaded never shows an empty form.
        if (!f.Carga(p.extra.value(QStringLiteral("grupo")).toInt())) return 0;
        f.exec();
        return f.Cancelado() ? 0 : f.Grupo();
    });
    RegistraDialogo(TipoPeticion::SelGrupo, [](const Peticion& p) -> QVariant {
        FrmSelGrupo f(DueñoDeAviso(p));
        f.exec();
        return f.Elegido();
    });
    RegistraDialogo(TipoPeticion::EditaCurso, [](const Peticion& p) -> QVariant {
        FrmEditaCurso f(DueñoDeAviso(p));
        if (!f.Carga(p.extra.value(QStringLiteral("curso")).toInt())) return 0;
        f.exec();
        return f.Cancelado() ? 0 : f.Curso();
    });
    RegistraDialogo(TipoPeticion::MatricularEnGrupo, [](const Peticion& p) -> QVariant {
        FrmMatricularEnGrupo f(DueñoDeAviso(p));
        f.exec();
        // An invalid QVariant marks the cancel. A map holding zeros would look like a real choice
        // to frmMatricularEnGrupo::Mostrar, which tests only whether there is an answer.
        if (f.Cancelado()) return {};
        return QVariantMap{{QStringLiteral("curso"), f.Curso()},
                           {QStringLiteral("grupo"), f.Grupo()},
                           {QStringLiteral("fecha"), f.Fecha()}};
    });
    RegistraDialogo(TipoPeticion::MatricularEnCurso, [](const Peticion& p) -> QVariant {
        FrmMatricularEnCurso f(DueñoDeAviso(p));
        f.exec();
        if (f.Cancelado()) return {};
        return QVariantMap{{QStringLiteral("curso"), f.Curso()}, {QStringLiteral("fecha"), f.Fecha()}};
    });
    RegistraDialogo(TipoPeticion::SelGrupoAlumno, [](const Peticion& p) -> QVariant {
        FrmSelGrupoAlumno f(DueñoDeAviso(p));
        // The title and the instructions come from the request, so each caller can word the same
        // picker for its own purpose.
        f.Carga(p.titulo, p.mensaje, p.extra.value(QStringLiteral("alumno")).toInt());
        f.exec();
        // No test of Cancelado is needed here: Resultado is what the caller gets either way, with
        // 0 as no group.
        return f.Resultado();
    });
    RegistraDialogo(TipoPeticion::GruposAlumno, [](const Peticion& p) -> QVariant {
        FrmGruposAlumno f(DueñoDeAviso(p));
        f.Carga(p.extra.value(QStringLiteral("alumno")).toInt());
        f.exec();
        return {};
    });
    RegistraDialogo(TipoPeticion::PropiedadesAlumno, [](const Peticion& p) -> QVariant {
        FrmPropiedadesAlumno f(DueñoDeAviso(p));
        // The main window takes no input while the dialog is open.
        f.setWindowModality(Qt::WindowModal);
        if (!f.Carga(p.extra.value(QStringLiteral("alumno")).toInt())) {
            // Ends the dialog as rejected without entering exec, so no modal loop starts for a
            // student that did not load.
            f.done(QDialog::Rejected);
            return {};
        }
        f.exec();
        return {};
    });
    RegistraDialogoModosTest();
    RegistroVentanas& r = RegistroVentanas::Global();
    // The window is only described here. The lambda runs when the main window is there to be
    // passed in, and the name is the key by which the window is opened.
    r.RegistraVentana(QStringLiteral("frmGrupos"), ModoVentana::HijaMdi,
                      [](FrmMain& principal) -> QWidget* { return new FrmGrupos(&principal); });
    r.RegistraVentana(QStringLiteral("frmCursos"), ModoVentana::HijaMdi,
                      [](FrmMain& principal) -> QWidget* { return new FrmCursos(&principal); });
}
