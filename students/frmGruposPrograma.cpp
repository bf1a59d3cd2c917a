// The programme pane of the groups window and the work it queues for the
// group's active members.
#include "students/frmGrupos.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "students/DialogosCarpetas.h"
#include "students/ProgramaGrupo.h"
#include "students/Programas.h"
#include "tests/DialogosTests.h"
#include "tests/frmSelTests.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmStatus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace {
// Texts of the outcome of an assignment (locale files can replace them).
QString TextoAsignacion(int i)
{
    QStringList t(4);
    t[1] = QStringLiteral("Asignar al grupo");
    t[2] = QStringLiteral("Alumnos que han recibido el trabajo: %1. Ya lo tenían en espera: %2.");
    t[3] = QStringLiteral("Creando los tests de examen...");
    ContextoUI::LocalizaConsts(QStringLiteral("frmGruposAsignar"), t);
    return t.value(i);
}

// Gives the programme list its keyboard commands. It overrides only a virtual of QObject, so it
// needs no signals of its own, and being a child of the window it is destroyed together with it.
class FiltroPrograma : public QObject {
public:
    FiltroPrograma(FrmGrupos* f) : QObject(f), f_(f) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Returning true keeps the key from the list, which would otherwise also act on the arrow
        // and shift its current row while the folder is being moved.
        if ((k->modifiers() & Qt::AltModifier) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            Protegido(f_->windowTitle(), [&] { f_->MuevePrograma(k->key() == Qt::Key_Up ? -1 : 1); });
            return true;
        }
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            Protegido(f_->windowTitle(), [&] { f_->QuitarCarpeta(); });
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            Protegido(f_->windowTitle(), [&] { f_->MostrarCarpetaPrograma(); });
            return true;
        }
        (void)o;
        return false;
    }

private:
    FrmGrupos* f_;
};
}

// Wires the four arrows and the list to the methods below. The steps given to MuevePrograma are a
// code: -1 and 1 move one row, -2 and 2 go to the first and last row.
void FrmGrupos::ConectaPrograma()
{
    // The lambdas keep a copy of the title, so it has to be set before this method runs; a later
    // change of title would not reach them.
    const QString t = windowTitle();
    connect(cmdInicio, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { MuevePrograma(-2); }); });
    connect(cmdSubir, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { MuevePrograma(-1); }); });
    connect(cmdBajar, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { MuevePrograma(1); }); });
    connect(cmdFinal, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { MuevePrograma(2); }); });
    connect(lstPrograma, &QListWidget::itemSelectionChanged, this, [this] { SeleccionPrograma(); });
    connect(lstPrograma, &QListWidget::itemDoubleClicked, this,
            [this, t] { Protegido(t, [&] { MostrarCarpetaPrograma(); }); });
    // The filter goes on the list itself rather than its viewport, because key presses are
    // delivered to the widget that has the focus.
    lstPrograma->installEventFilter(new FiltroPrograma(this));
}

void FrmGrupos::CargaProgramaGrupo(std::int32_t grupo)
{
    // With no group the list holds a single explanatory entry and is disabled. The other methods
    // read the disabled state as "no folders here", so that entry is never moved, shown or
    // removed.
    if (grupo == 0) {
        lstPrograma->clear();
        lstPrograma->addItem(Consts(13));
        lstPrograma->setEnabled(false);
    } else {
        LlenaLista(lstPrograma,
                   QStringLiteral("select Carpetas.Index, Carpetas.Nombre from Carpetas, Programa where Carpetas.Index = "
                                  "Programa.Carpeta and Programa.Grupo = ")
                       + QString::number(grupo) + QStringLiteral(" order by Programa.Index;"),
                   QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    }
    lstPrograma->clearSelection();
    SeleccionPrograma();
}

// Row -1 stands for nothing usable selected and turns all four arrows off. With 5 folders, row 0
// allows only the downward pair, row 4 only the upward pair, and row 2 all of them.
void FrmGrupos::SeleccionPrograma()
{
    const bool activa = lstPrograma->isEnabled();
    const auto sel = lstPrograma->selectedItems();
    const int fila = activa && !sel.isEmpty() ? lstPrograma->row(sel.first()) : -1;
    cmdInicio->setEnabled(fila > 0);
    cmdSubir->setEnabled(fila > 0);
    cmdBajar->setEnabled(fila >= 0 && fila < lstPrograma->count() - 1);
    cmdFinal->setEnabled(fila >= 0 && fila < lstPrograma->count() - 1);
}

void FrmGrupos::MuevePrograma(int paso)
{
    const auto sel = lstPrograma->selectedItems();
    if (actual_ == 0 || !lstPrograma->isEnabled() || sel.isEmpty()) return;
    const int n = lstPrograma->count();
    const int desde = lstPrograma->row(sel.first());
    // With 5 rows and the last one selected, desde is 4: step -2 gives 0, step -1 gives 3, and
    // step 1 gives 5, which the next line rejects.
    const int hasta = paso == -2 ? 0 : paso == 2 ? n - 1 : desde + paso;
    if (hasta < 0 || hasta >= n || hasta == desde) return;
    // The database is changed first. If the move is refused there, the list is loaded again from
    // the tables instead of showing an order that was not stored.
    if (!MueveCarpetaPrograma(actual_, desde, hasta)) {
        CargaProgramaGrupo(actual_);
        return;
    }
    // takeItem hands the entry over and insertItem gives it back to the list. As hasta is the
    // final row, no correction is needed: in A B C D E, taking B from 1 and inserting at 3 gives A
    // C D B E.
    QListWidgetItem* e = lstPrograma->takeItem(desde);
    lstPrograma->insertItem(hasta, e);
    lstPrograma->clearSelection();
    lstPrograma->setCurrentRow(hasta);
    SeleccionPrograma();
}

void FrmGrupos::MostrarCarpetaPrograma()
{
    const auto sel = lstPrograma->selectedItems();
    if (!lstPrograma->isEnabled() || sel.isEmpty()) return;
    frmMostrarCarpeta::Mostrar(sel.first()->data(Qt::UserRole).toInt());
}

void FrmGrupos::AñadirCarpetas()
{
    if (actual_ == 0) return;
    const auto elegidas = frmSelCarpetas::Mostrar();
    if (elegidas->ListCount() == 0) return;
    QList<std::int32_t> carpetas;
    for (std::int32_t i = 0; i < elegidas->ListCount(); ++i) carpetas << elegidas->ItemData(i);
    QList<std::int32_t> yaEstaban;
    // Returns the folders really added and fills yaEstaban with those the programme already had,
    // so one choice can both extend the list and end in a message naming the repeats.
    const auto añadidas = AñadeCarpetasPrograma(actual_, carpetas, yaEstaban);
    if (!añadidas.isEmpty()) {
        // A disabled list holds only the explanatory entry, which must go before real folders are
        // appended, and the list must be enabled for SeleccionPrograma to light the arrows.
        if (!lstPrograma->isEnabled()) {
            lstPrograma->clear();
            lstPrograma->setEnabled(true);
        }
        lstPrograma->clearSelection();
        for (std::int32_t c : añadidas) {
            auto* e = new QListWidgetItem(CampoTexto(QStringLiteral("Carpetas"), QStringLiteral("Nombre"), c), lstPrograma);
            e->setData(Qt::UserRole, c);
        }
        lstPrograma->setCurrentRow(lstPrograma->count() - 1);
        SeleccionPrograma();
        // The arrows' keys act on the folder just added.
        lstPrograma->setFocus();
    }
    if (!yaEstaban.isEmpty()) {
        QStringList nombres;
        for (std::int32_t c : yaEstaban) nombres << CampoTexto(QStringLiteral("Carpetas"), QStringLiteral("Nombre"), c);
        MsgBoxPlus(Consts(1), nombres.join(u'\n'), 64, Consts(2));
    }
}

void FrmGrupos::QuitarCarpeta()
{
    const auto sel = lstPrograma->selectedItems();
    if (actual_ == 0 || !lstPrograma->isEnabled() || sel.isEmpty()) return;
    if (Mensaje(Consts(16), 292, Consts(17)) != RespuestaMsg::Si) return;
    QuitaCarpetaPrograma(actual_, sel.first()->data(Qt::UserRole).toInt());
    // takeItem gives up ownership, so the entry is deleted here. The folder number had to be read
    // from it before this point.
    delete lstPrograma->takeItem(lstPrograma->row(sel.first()));
    // When the last folder goes, loading the empty programme puts back the disabled explanatory
    // entry.
    if (lstPrograma->count() == 0) CargaProgramaGrupo(actual_);
    lstPrograma->clearSelection();
    SeleccionPrograma();
}

void FrmGrupos::BarajarPrograma()
{
    if (actual_ == 0) return;
    BarajaProgramaGrupo(actual_);
    CargaProgramaGrupo(actual_);
}

void FrmGrupos::InformaAsignacion(int añadidos, int yaEnEspera)
{
    Mensaje(TextoAsignacion(2).arg(añadidos).arg(yaEnEspera), 64, TextoAsignacion(1));
}

void FrmGrupos::AsignarCarpeta()
{
    if (actual_ == 0) return;
    const std::int32_t c = frmSelCarpeta::Mostrar();
    if (c == 0) return;
    // A single folder goes through the same call as a list of them, so members already waiting for
    // it are counted apart in the same way.
    const auto r = AsignaCarpetasGrupo(actual_, {c});
    InformaAsignacion(r.añadidos, r.yaEnEspera);
}

void FrmGrupos::AsignarCarpetas()
{
    if (actual_ == 0) return;
    const auto elegidas = frmSelCarpetas::Mostrar();
    if (elegidas->ListCount() == 0) return;
    QList<std::int32_t> carpetas;
    for (std::int32_t i = 0; i < elegidas->ListCount(); ++i) carpetas << elegidas->ItemData(i);
    const auto r = AsignaCarpetasGrupo(actual_, carpetas);
    InformaAsignacion(r.añadidos, r.yaEnEspera);
}

void FrmGrupos::AsignarTest()
{
    if (actual_ == 0) return;
    const cItemList elegidos = frmSelTests::Mostrar();
    if (elegidos.ListCount() < 1) return;
    QList<std::int32_t> tests;
    for (std::int32_t i = 0; i < elegidos.ListCount(); ++i) tests << elegidos.ItemData(i);
    const auto r = AsignaTestsGrupo(actual_, tests);
    InformaAsignacion(r.añadidos, r.yaEnEspera);
}

void FrmGrupos::AsignarTestExamen()
{
    if (actual_ == 0) return;
    const std::int32_t t = frmSelTest::Mostrar();
    if (t == 0) return;
    FrmStatus& st = FrmStatus::Global();
    st.Mostrar(TextoAsignacion(1), TextoAsignacion(3), 1, true);
    st.PermiteCancelar(true);
    // Stays at -1 when the user cancels, and then no outcome is told; 0 copies is a completed run
    // and is reported.
    int hechos = -1;
    try {
        hechos = AsignaExamenGrupo(actual_, t, [&](int n, int total) {
            // The maximum is kept at 1 or more even when the total is 0.
            st.Max(total > 0 ? total : 1);
            st.Value(n);
            // Pending events must run before Cancelado is read, as this is where a click on the
            // cancel button gets through. Returning false then stops the copies.
            FrmStatus::Cede();
            return !st.Cancelado();
        });
    } catch (...) {
        // The progress window is shared by the whole program, so it is closed on failure too
        // before the exception goes on to the caller.
        FrmStatus::Unload();
        throw;
    }
    FrmStatus::Unload();
    if (hechos >= 0) InformaAsignacion(hechos, 0);
}
