// The student commands of the students window: new, delete, search,
// properties, groups and enrolment in a course.
#include "tracking/frmAlumnos2.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "platform/Reloj.h"
#include "students/BusquedaAlumnos.h"
#include "students/DialogosAlumnos.h"
#include "students/DialogosGrupos.h"
#include "students/Matriculas.h"
#include "tracking/BorradoAlumno.h"
#include "ui/ListaEntidades.h"
#include "ui/ConsultasListas.h"
#include "ui/ListaOrdenada.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

namespace {
// The busy pointer for the length of a command.
struct Ocupado {
    // Qt keeps override cursors on a stack, so each set here is matched by the restore in the
    // destructor, also when the scope is left early.
    Ocupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ocupado() { QApplication::restoreOverrideCursor(); }
};
}

// The dialog hands back its outcome through both arguments; a new key of 0 counts as cancelled,
// since 0 stands for no student.
void FrmAlumnos2::Añadir()
{
    bool cancelar = true;
    std::int32_t nuevo = 0;
    frmAsistenteNuevoAlumno::Mostrar(cancelar, nuevo);
    if (cancelar || nuevo == 0) return;
    // A disabled list holds just the placeholder row that stands for "no elements", so that row
    // goes before the first real student is added.
    if (!lstAls->isEnabled()) {
        EnfocaListaLlena(lstAls, this);
        lstAls->clear();
        lstAls->setEnabled(true);
    }
    QListWidgetItem* e =
        AñadeElemento(lstAls, CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("Nombre"), nuevo), nuevo);
    lstAls->setCurrentItem(e);
}

void FrmAlumnos2::Borrar()
{
    const int p = lstAls->currentRow();
    if (!lstAls->isEnabled() || p < 0) {
        Mensaje(Consts(11), 64, Consts(12));
        return;
    }
    if (Mensaje(Consts(13), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Consts(14)) != RespuestaMsg::Si) return;
    const std::int32_t s = lstAls->item(p)->data(Qt::UserRole).toInt();
    bool hecho = false;
    {
        // The inner scope ends the busy pointer before a message box can open below.
        Ocupado o;
        hecho = BorraAlumno(s);
    }
    if (!hecho) {
        Mensaje(QStringLiteral("El alumno seleccionado ya no existe."), 64, Consts(14));
        CargaListaAlumnos();
        return;
    }
    // takeItem gives the item up to the caller, so it is deleted here.
    delete lstAls->takeItem(p);
    const int n = lstAls->count();
    if (n > 0) {
        // The selection stays at the same position, or moves to the new last row. Removing row 2
        // of five gives min(2, 3) = 2; removing row 4 gives min(4, 3) = 3.
        const int nueva = qMin(p, n - 1);
        // Taking the item may already have left the current row at this number; setCurrentRow
        // would then change nothing and emit no signal, so the student is loaded directly.
        if (lstAls->currentRow() == nueva) SeleccionAlumno();
        else lstAls->setCurrentRow(nueva);
        return;
    }
    {
        // With signals blocked, the placeholder and the row change cause no selection work of
        // their own; SeleccionAlumno runs once afterwards, on a disabled list with no current row.
        const QSignalBlocker b(lstAls);
        AñadeElemento(lstAls, TextoSinElementos(), 0);
        lstAls->setEnabled(false);
        lstAls->setCurrentRow(-1);
    }
    SeleccionAlumno();
}

void FrmAlumnos2::Buscar()
{
    const std::optional<CriterioAlumno> criterio = frmBuscarAlumno::MostrarCriterio();
    if (!criterio) return;
    QComboBox* filtro = activarCursos_ ? cmbCurso : cmbGrupo;
    // The datum -2 marks the filter's entry for search results. It is kept last and added once, so
    // a second search finds it and reuses it.
    if (filtro->count() == 0 || filtro->itemData(filtro->count() - 1).toInt() != -2) filtro->addItem(Consts(57), -2);
    filtro->setCurrentIndex(filtro->count() - 1);
    if (activarCursos_) cmbGrupo->clear();
    chkMatriculados->setEnabled(false);
    Label6->setEnabled(false);
    {
        const QSignalBlocker b(lstAls);
        // Built from the criterion, the typed text quoted.
        LlenaLista(lstAls, SQLBusquedaAlumnos(*criterio), QStringLiteral("Alumnos.Nombre"), true,
                   QStringLiteral("Alumnos.Index"));
        // The placeholder of an empty result leaves the list disabled, and then no row is
        // selected.
        lstAls->setCurrentRow(lstAls->isEnabled() && lstAls->count() > 0 ? 0 : -1);
    }
    SeleccionAlumno();
}

void FrmAlumnos2::Propiedades()
{
    if (alumnoActual_ == 0) return;
    frmPropiedadesAlumno::Mostrar(alumnoActual_);
}

void FrmAlumnos2::GruposAlumno()
{
    if (alumnoActual_ == 0) return;
    frmGruposAlumno::Mostrar(alumnoActual_);
}

void FrmAlumnos2::MatricularEnCurso()
{
    if (alumnoActual_ == 0) return;
    bool cancelado = true;
    std::int32_t curso = 0;
    QDate fecha = Reloj::Ahora().date();
    frmMatricularEnCurso::Mostrar(cancelado, curso, fecha);
    if (cancelado) return;
    // The student or the course may have been deleted while the dialog was open; with any other
    // result the waiting list is read again.
    if (MatriculaEnCurso(alumnoActual_, curso, fecha) == ResultadoMatricula::NoExiste) {
        Mensaje(QStringLiteral("El alumno o el curso ya no existen."), 64, windowTitle());
        return;
    }
    RefrescarListaPorHacer();
}
