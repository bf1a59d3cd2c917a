/*
 * Builds the report of one student's finished tests, lets the user change its layout and prints
 * it. ListadoTests takes the steps in a fixed order: permission, student, definition, layout
 * editor, printer dialog, job preparation and printing; a refusal at one of them ends the command.
 * The same cInforme goes through them all, so what the editor changes is what gets printed.
 * Dialogs are reached through Pregunta and Mensaje, so no widget is created here.
 */
#include "tracking/ListadoTests.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "printing/DestinoImpresion.h"
#include "printing/ImpresoraQt.h"
#include "runtime/ErrorEjecucion.h"
#include "shell/AvisosSesion.h"
#include "shell/Usuarios.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

// Keeps the wait cursor up for as long as the object lives. The destructor also runs when printing
// throws, so the normal cursor is back before the catch block shows its message.
class PunteroOcupado {
public:
    PunteroOcupado()
    {
        // Override cursors form a stack and need a GUI application. puesto_ records that one was
        // pushed, so the destructor pops only its own.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor), puesto_ = true;
    }
    ~PunteroOcupado()
    {
        if (puesto_)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool puesto_ = false;
};

} // namespace

void DefineListadoTests(cInforme& informe, std::int32_t alumno)
{
    informe.Titulo = QStringLiteral("Tests de ") + CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("Nombre"), alumno);
    // Only rows with Estado 2 are listed. The order is left out here, since printing adds it from
    // CampoOrden.
    informe.SQL = QStringLiteral("select * from TestAlum, Tests where Alumno = ") + QString::number(alumno)
                  + QStringLiteral(" and Test = Tests.Index and Estado = 2;");
    informe.CampoOrden = QStringLiteral("TestAlum.Fecha");
    // Columns print in the order they are added. An empty caption falls back to the field's name,
    // as with Aprobado and Nota.
    informe.NuevoCampo(QStringLiteral("TestAlum.Fecha"), 1080, 1, QStringLiteral("Fecha"), true);
    informe.NuevoCampo(QStringLiteral("Titulo"), 2880, 0, QStringLiteral("Título"), true);
    informe.NuevoCampo(QStringLiteral("Aprobado"), 1008, 0, {}, true);
    informe.NuevoCampo(QStringLiteral("Nota"), 504, 1, {}, true);
    // This reaches the field added last, so it must stay right after the one for Nota.
    informe.Campos(informe.CamposCount() - 1).Decimales = 1;
    informe.NuevoCampo(QStringLiteral("NumPregs"), 1080, 1, QStringLiteral("Nº pregs."), true);
    informe.NuevoCampo(QStringLiteral("Aciertos"), 1080, 1, {}, true);
    informe.NuevoCampo(QStringLiteral("Fallos"), 1080, 1, {}, true);
}

bool EditaInforme(cInforme& informe, const QString& titulo)
{
    Peticion p;
    p.tipo = TipoPeticionListado::EditaInforme;
    p.titulo = titulo;
    // The report travels as a bare address: it must outlive the request, and the answering side
    // has to cast it back to cInforme.
    p.extra.insert(QStringLiteral("informe"), QVariant::fromValue(static_cast<void*>(&informe)));
    const QVariant r = Pregunta(p);
    return r.isValid() && r.toBool();
}

void ListadoTests(std::int32_t alumno, DestinoImpresion* impresora, const QString& sinAlumno)
{
    if (!TienePermiso(Permiso::Imprimir)) {
        Mensaje(QStringLiteral("No tiene permiso para imprimir."), EstiloMsg::Exclamacion);
        return;
    }
    if (alumno == 0) {
        Mensaje(sinAlumno, EstiloMsg::Exclamacion);
        return;
    }
    try {
        cInforme informe;
        DefineListadoTests(informe, alumno);
        if (!EditaInforme(informe, QStringLiteral("Listado de tests")))
            return;
        DestinoImpresion& destino = impresora ? *impresora : ImpresoraPrograma();
        // Each student's listing is a document of its own, named as its title.
        destino.NombreTrabajo(informe.Titulo);
        if (!impresora) {
            Peticion p;
            p.tipo = TipoPeticion::Impresora;
            p.titulo = QStringLiteral("Imprimir listado de tests");
            p.extra.insert(QStringLiteral("impresora"), QVariant::fromValue(static_cast<void*>(destino.ImpresoraReal())));
            if (!Pregunta(p).toBool())
                return;
            destino.ImpresoraCambiada();
        }
        if (!destino.PreparaTrabajo())
            return;
        // Created after the dialogs, so the wait cursor covers only the printing itself.
        PunteroOcupado ocupado;
        informe.Imprimir(destino);
    } catch (const ErrorEjecucion& e) {
        Mensaje(QStringLiteral("%1 (código %2)").arg(e.Descripcion()).arg(e.Numero()), EstiloMsg::Error);
    }
}
