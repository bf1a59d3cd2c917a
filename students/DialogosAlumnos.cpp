/*
 * Turns each student dialog into a question and an answer. The Mostrar functions build a Peticion,
 * hand it to Pregunta and translate the QVariant that comes back; the handlers registered at the
 * end create the form, run it and pack its result. Both halves must agree on the request kind, the
 * map keys and the value that means cancelled.
 */
#include "students/DialogosAlumnos.h"

#include "platform/Avisos.h"
#include "students/frmAsistenteNuevoAlumno.h"
#include "students/frmBuscarAlumno.h"
#include "students/frmSelAlumno.h"
#include "students/frmSelAlumnos.h"
#include "ui/AvisosQt.h"

#include <QApplication>
#include <QCursor>

std::optional<CriterioAlumno> frmBuscarAlumno::MostrarCriterio()
{
    Peticion p;
    p.tipo = TipoPeticion::BuscarAlumno;
    p.titulo = QStringLiteral("Buscar alumno");
    const QVariant r = Pregunta(p);
    if (r.isNull() || !r.isValid()) return std::nullopt;
    const QVariantMap m = r.toMap();
    CriterioAlumno c;
    // The field crosses the seam as a plain int, so the enum's numbers are part of the agreement
    // with scripted answers.
    c.campo = CampoBusquedaAlumno(m.value(QStringLiteral("campo")).toInt());
    c.texto = m.value(QStringLiteral("texto")).toString();
    return c;
}

void frmBuscarAlumno::Mostrar(QString& desde, QString& condicion)
{
    // Cleared before asking, because an empty desde is how the caller learns of a cancel.
    desde.clear();
    const auto c = MostrarCriterio();
    if (!c) return;
    desde = QStringLiteral("Alumnos");
    condicion = CondicionBusquedaAlumno(*c);
}

QString frmSelAlumnos::Mostrar()
{
    Peticion p;
    p.tipo = TipoPeticion::SelAlumnos;
    p.titulo = QStringLiteral("Seleccionar alumnos");
    const QVariant r = Pregunta(p);
    return r.isNull() ? QString() : r.toString();
}

std::int32_t frmSelAlumno::Mostrar()
{
    Peticion p;
    p.tipo = TipoPeticion::SelAlumno;
    p.titulo = QStringLiteral("Seleccionar alumno");
    const QVariant r = Pregunta(p);
    return r.isNull() ? 0 : r.toInt();
}

void frmAsistenteNuevoAlumno::Mostrar(bool& cancelar, std::int32_t& index)
{
    // Set before the prompt so that the early return already reports a cancel and leaves index
    // alone.
    cancelar = true;
    Peticion p;
    p.tipo = TipoPeticion::AsistenteNuevoAlumno;
    p.titulo = QStringLiteral("Nuevo alumno");
    const QVariant r = Pregunta(p);
    if (r.isNull() || !r.isValid()) return;
    cancelar = false;
    index = r.toInt();
}

void RegistraDialogosAlumnos()
{
    RegistraDialogo(TipoPeticion::BuscarAlumno, [](const Peticion& p) -> QVariant {
        FrmBuscarAlumno f(DueñoDeAviso(p));
        f.exec();
        if (f.Cancelado()) return {};
        // The form dies when the handler returns, so the criterion is copied into the map here.
        return QVariantMap{{QStringLiteral("campo"), int(f.Criterio().campo)},
                           {QStringLiteral("texto"), f.Criterio().texto}};
    });
    RegistraDialogo(TipoPeticion::SelAlumnos, [](const Peticion& p) -> QVariant {
        FrmSelAlumnos f(DueñoDeAviso(p));
        f.exec();
        return f.Respuesta();
    });
    RegistraDialogo(TipoPeticion::SelAlumno, [](const Peticion& p) -> QVariant {
        FrmSelAlumno f(DueñoDeAviso(p));
        f.exec();
        return f.Cancelado() ? 0 : f.Elegido();
    });
    RegistraDialogo(TipoPeticion::AsistenteNuevoAlumno, [](const Peticion& p) -> QVariant {
        // The wait cursor covers only the building of the wizard. Override cursors stack, so this
        // one has to be popped before exec or it would stay on while the wizard is in use.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FrmAsistenteNuevoAlumno f(DueñoDeAviso(p));
        QApplication::restoreOverrideCursor();
        f.exec();
        if (f.Cancelado()) return {};
        return f.Indice();
    });
}
