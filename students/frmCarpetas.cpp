/*
 * Runs the window of test folders: folders and a description on one side, the tests of the folder
 * shown on the other. actual_ holds the folder shown, and the commands work on it rather than on
 * the selected row, as a folder can be shown without being listed. A selection leads through
 * SeleccionCarpeta to MuestraCarpeta, which loads the tests and sets the buttons; the hidden ones
 * feed the Actions menu. callado_ silences the list's selection signal while code changes it.
 * Refresca reloads when the window is activated or the database changes.
 */
#include "students/frmCarpetas.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/TeclasEntidad.h"
#include "shell/Usuarios.h"
#include "shell/frmMain.h"
#include "students/Carpetas.h"
#include "students/DialogosAlumnos.h"
#include "students/DialogosCarpetas.h"
#include "students/DialogosGrupos.h"
#include "students/Grupos.h"
#include "tests/DialogosTests.h"
#include "tests/frmSelTests.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaEntidades.h"
#include "ui/ListaOrdenada.h"

#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
QStringList Tabla()
{
    // The texts are addressed by number through Consts(n), and position 0 is unused. Borrar uses
    // the result of MotivoNoBorrarCarpeta directly as such a number, so the texts must keep their
    // places.
    QStringList t(13);
    t[1] = QStringLiteral("Debe seleccionar una carpeta antes de eliminarla.");
    t[2] = QStringLiteral("Eliminar carpeta");
    t[3] = QStringLiteral("La carpeta seleccionada no se puede eliminar: está en el programa de uno o más grupos de alumnos.");
    t[4] = QStringLiteral("La carpeta seleccionada no se puede eliminar: está en la lista de espera de uno o más alumnos.");
    t[5] = QStringLiteral("Una vez que la carpeta sea eliminada no podrá ser recuperada. ¿Desea continuar?");
    t[6] = QStringLiteral("No tiene permiso para acceder a la ventana Tests.");
    t[7] = QStringLiteral("Acceso denegado");
    t[8] = QStringLiteral("Esto quitará el test seleccionado de la carpeta actual. ¿Desea continuar?");
    t[9] = QStringLiteral("Quitar test de la carpeta");
    t[10] = QStringLiteral("Alumnos que han recibido la carpeta: %1. Alumnos que ya la tenían en espera: %2.");
    t[11] = QStringLiteral("Asignar carpeta");
    t[12] = QStringLiteral("La ventana Tests no está disponible en esta versión del programa.");
    ContextoUI::LocalizaConsts(QStringLiteral("frmCarpetas"), t);
    return t;
}

const QString kCarpetas = QStringLiteral("select * from Carpetas;");
// Asks for an index of -1 to get no rows, which lets LlenaLista put the test list into its empty
// state.
const QString kSinTests = QStringLiteral("select * from Tests where Index = -1;");
}

FrmCarpetas::FrmCarpetas(FrmMain* principal, QWidget* padre) : QWidget(padre), principal_(principal), consts_(Tabla())
{
    setObjectName(QStringLiteral("frmCarpetas"));
    setWindowTitle(QStringLiteral("Carpetas de tests"));
    auto* h = new QHBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    h->addWidget(split);
    auto* izq = new QWidget(split);
    auto* vi = new QVBoxLayout(izq);
    vi->setContentsMargins(0, 0, 0, 0);
    cmdMostrarTodas = BotonVentana(izq, "cmdMostrarTodas", QStringLiteral("Mostrar &todas"));
    cmdMostrarTodas->setEnabled(false);
    vi->addWidget(cmdMostrarTodas);
    lstCarpetas = new ListaOrdenada(izq);
    lstCarpetas->setObjectName(QStringLiteral("lstCarpetas"));
    lstCarpetas->setSelectionMode(QAbstractItemView::SingleSelection);
    lstCarpetas->setAcceptDrops(true);
    // Qt delivers drag events of a scrolling list to its viewport, so that has to accept drops
    // too.
    lstCarpetas->viewport()->setAcceptDrops(true);
    lstCarpetas->setDragDropMode(QAbstractItemView::DropOnly);
    vi->addWidget(lstCarpetas, 3);
    txtDesc = new QPlainTextEdit(izq);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setReadOnly(true);
    txtDesc->setTabChangesFocus(true);
    vi->addWidget(txtDesc, 1);
    auto* der = new QWidget(split);
    der->setObjectName(QStringLiteral("picCarpeta"));
    auto* hd = new QHBoxLayout(der);
    hd->setContentsMargins(0, 0, 0, 0);
    lstTests = new ListaArrastre(kMimeTestsCarpeta, this, der);
    lstTests->setObjectName(QStringLiteral("lstTests"));
    lstTests->setSelectionMode(QAbstractItemView::SingleSelection);
    lstTests->setDragEnabled(true);
    // Tests can be dragged out to a folder but not dropped here; their order changes through the
    // arrows or Alt with the cursor keys.
    lstTests->setDragDropMode(QAbstractItemView::DragOnly);
    hd->addWidget(lstTests, 1);
    auto* flechas = new QVBoxLayout;
    cmdInicio = BotonVentana(der, "cmdInicio", QStringLiteral("⤒"), QStringLiteral("Mover el test al principio de la carpeta"));
    cmdSubir = BotonVentana(der, "cmdSubir", QStringLiteral("↑"), QStringLiteral("Mover el test una posición hacia arriba"));
    cmdBajar = BotonVentana(der, "cmdBajar", QStringLiteral("↓"), QStringLiteral("Mover el test una posición hacia abajo"));
    cmdFinal = BotonVentana(der, "cmdFinal", QStringLiteral("⤓"), QStringLiteral("Mover el test al final de la carpeta"));
    for (QPushButton* b : {cmdInicio, cmdSubir, cmdBajar, cmdFinal}) {
        b->setEnabled(false);
        // Clicking an arrow leaves the focus in the test list, so the keyboard goes on working
        // there.
        b->setFocusPolicy(Qt::NoFocus);
        flechas->addWidget(b);
    }
    flechas->addStretch();
    hd->addLayout(flechas);
    split->setStretchFactor(1, 2);
    // Hidden buttons: their state feeds the Actions menu.
    cmdNuevo = BotonVentana(this, "cmdNuevo", QStringLiteral("Nueva"));
    cmdBuscar = BotonVentana(this, "cmdBuscar", QStringLiteral("Buscar"));
    cmdSalir = BotonVentana(this, "cmdSalir", QStringLiteral("Cerrar"));
    cmdPropiedades = BotonVentana(this, "cmdPropiedades", QStringLiteral("Propiedades de la carpeta..."));
    cmdAñadir = BotonVentana(this, "cmdAñadir", QStringLiteral("Añadir"));
    cmdModificar = BotonVentana(this, "cmdModificar", QStringLiteral("Modificar"));
    cmdEliminar = BotonVentana(this, "cmdEliminar", QStringLiteral("Quitar"));
    cmdAsignar = BotonVentana(this, "cmdAsignar", QStringLiteral("Asignar"));
    // These buttons are in no layout, so they would otherwise be drawn over the window's corner.
    for (QPushButton* b : {cmdNuevo, cmdBuscar, cmdSalir, cmdPropiedades, cmdAñadir, cmdModificar, cmdEliminar, cmdAsignar})
        b->hide();

    const QString t = windowTitle();
    connect(cmdMostrarTodas, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { MostrarTodas(); }); });
    // The argument is a step: -1 and 1 move by one place, while -2 and 2 mean the first and the
    // last place.
    connect(cmdInicio, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Mueve(-2); }); });
    connect(cmdSubir, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Mueve(-1); }); });
    connect(cmdBajar, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Mueve(1); }); });
    connect(cmdFinal, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Mueve(2); }); });
    connect(lstCarpetas, &QListWidget::itemSelectionChanged, this, [this, t] {
        // Code that fills or changes the list sets callado_ and then loads the folder itself;
        // without this check it would be loaded twice or halfway through.
        if (!callado_) Protegido(t, [&] { SeleccionCarpeta(); });
    });
    connect(lstCarpetas, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdPropiedades->isEnabled()) Propiedades();
    });
    connect(lstTests, &QListWidget::itemSelectionChanged, this, [this] { SeleccionTest(); });
    connect(lstTests, &QListWidget::itemDoubleClicked, this, [this, t] {
        if (cmdModificar->isEnabled()) Protegido(t, [&] { MostrarTest(); });
    });
    // From the folders straight to their tests, then the description.
    setTabOrder(cmdMostrarTodas, lstCarpetas);
    setTabOrder(lstCarpetas, lstTests);
    setTabOrder(lstTests, txtDesc);
    // Both are watched because key presses arrive at the list and drag events at its viewport.
    lstCarpetas->installEventFilter(this);
    lstCarpetas->viewport()->installEventFilter(this);
    // Gathers what AtiendeArrastre needs for the folder list: the data type taken, the test for a
    // row, the drop itself and the way to put the selection back. In the drop, hecho starts as
    // false so that a failure inside Protegido is reported as nothing done.
    destino_ = {lstCarpetas, kMimeTestsCarpeta, this, Qt::MoveAction, [this](const QMimeData* m, int fila) { return AceptaEnFila(m, fila); },
                [this, t](const QMimeData* m, int fila) {
                    bool hecho = false;
                    Protegido(t, [&] { hecho = SueltaEnFila(m, fila); });
                    return hecho;
                },
                [this] { RestauraFilaActual(); }};
    lstTests->installEventFilter(this);
    lstTests->viewport()->installEventFilter(this);
    // The window can also exist without a main window, and then only database changes refresh it.
    if (principal_)
        connect(principal_->Area(), &QMdiArea::subWindowActivated, this, [this, t](QMdiSubWindow* m) {
            // Qt sends a null subwindow when none is active any more, hence the check of m before
            // its widget is used.
            if (cargado_ && m && m->widget() == this) Protegido(t, [&] { Refresca(); });
        });
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this, t] {
        if (cargado_) Protegido(t, [&] { Refresca(); });
    });
    ContextoUI::LocalizaFormulario(this);
    Protegido(t, [&] {
        LlenaCarpetas(kCarpetas);
        // A disabled list holds no real folder, only the line that says it is empty, so no row is
        // chosen then.
        SeleccionaFila(lstCarpetas->isEnabled() ? 0 : -1);
        SeleccionCarpeta();
    });
    // Set last: until now the two refresh handlers above do nothing, so a signal during
    // construction cannot refresh a half-built window.
    cargado_ = true;
}

void FrmCarpetas::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

void FrmCarpetas::LlenaCarpetas(const QString& sql)
{
    LlenaListaCallada(lstCarpetas, callado_, sql, QStringLiteral("Nombre"));
}

void FrmCarpetas::SeleccionaFila(int fila)
{
    // The row is set silently and the folder loaded by the explicit call after it, so it is loaded
    // once, even if the row was already the current one.
    PonFilaCallada(lstCarpetas, fila, callado_);
    SeleccionCarpeta();
}

void FrmCarpetas::RestauraFilaActual()
{
    // The folder shown keeps its row, or none when it is not listed.
    PonFilaCallada(lstCarpetas, FilaDeDato(lstCarpetas, actual_), callado_);
}

// Fills the test list in folder order. Each row carries the index of its TestCarpeta entry, not
// that of the test, and the order of those indexes is the order of the folder. Quitar, Mueve and
// the drops depend on this.
void FrmCarpetas::LlenaTests()
{
    // 0 stands for no folder; the list is then shown empty.
    if (actual_ == 0) {
        LlenaLista(lstTests, kSinTests, QStringLiteral("Titulo"), true, QStringLiteral("Index"));
        return;
    }
    LlenaLista(lstTests,
               QStringLiteral("select TestCarpeta.Index as Index, Tests.Titulo as Titulo from TestCarpeta, Tests where "
                              "TestCarpeta.Test = Tests.Index and TestCarpeta.Carpeta = ")
                   + QString::number(actual_) + QStringLiteral(" order by TestCarpeta.Index;"),
               QStringLiteral("Titulo"), true, QStringLiteral("Index"));
}

void FrmCarpetas::SeleccionCarpeta()
{
    MuestraCarpeta(DatoSeleccionado(lstCarpetas));
}

// The one place where actual_ changes. It must be set before LlenaTests, which reads it, and
// SeleccionTest has to come last because it looks at the finished list.
void FrmCarpetas::MuestraCarpeta(std::int32_t carpeta)
{
    actual_ = carpeta;
    if (actual_ == 0)
        txtDesc->clear();
    else
        txtDesc->setPlainText(CampoTexto(QStringLiteral("Carpetas"), QStringLiteral("Desc"), actual_));
    LlenaTests();
    lstTests->clearSelection();
    for (QPushButton* b : {cmdPropiedades, cmdAñadir, cmdAsignar}) b->setEnabled(actual_ != 0);
    SeleccionTest();
}

void FrmCarpetas::SeleccionTest()
{
    // A disabled list shows a notice instead of tests, so its row never counts as a selected test.
    const bool activa = lstTests->isEnabled();
    const int fila = activa && !lstTests->selectedItems().isEmpty() ? lstTests->row(lstTests->selectedItems().first()) : -1;
    cmdModificar->setEnabled(fila >= 0);
    cmdEliminar->setEnabled(fila >= 0);
    // With three tests, row 0 allows only the moves down, row 1 allows all four, and row 2 only
    // those up, since 2 < 3 - 1 is false.
    cmdInicio->setEnabled(fila > 0);
    cmdSubir->setEnabled(fila > 0);
    cmdBajar->setEnabled(fila >= 0 && fila < lstTests->count() - 1);
    cmdFinal->setEnabled(fila >= 0 && fila < lstTests->count() - 1);
}

// Asks the database rather than the list, because a folder may be missing from a search result or
// have been deleted elsewhere.
bool FrmCarpetas::Existe(std::int32_t carpeta) const
{
    return carpeta != 0
           && HayRegistros(QStringLiteral("select Index from Carpetas where Index = ") + QString::number(carpeta) + u';');
}

// Reloads the window while keeping the folder and the test the user was on, as far as both still
// exist.
void FrmCarpetas::Refresca()
{
    // Both are noted before refilling, which loses the selection.
    const std::int32_t carpeta = actual_;
    const std::int32_t test = DatoSeleccionado(lstTests);
    // While the button is enabled the list shows a search result, and that is left as it is
    // instead of being replaced by all folders.
    if (!cmdMostrarTodas->isEnabled()) LlenaCarpetas(kCarpetas);
    if (Existe(carpeta))
        Mostrar(carpeta);
    else
        SeleccionaFila(lstCarpetas->isEnabled() ? 0 : -1);
    // The test is found again by its entry index, as its row may have changed. If it is gone, the
    // list stays without a selection.
    const int ft = test ? FilaDeDato(lstTests, test) : -1;
    if (ft >= 0) lstTests->setCurrentRow(ft);
}

// --- Folder commands

void FrmCarpetas::Añadir()
{
    Protegido(windowTitle(), [&] {
        const std::int32_t c = frmEditaCarpeta::Nuevo();
        // 0 means that no folder was created.
        if (c == 0) return;
        // The empty list has to be made usable before a real row goes in.
        if (!lstCarpetas->isEnabled()) EnfocaListaLlena(lstCarpetas, this);
        AñadeFilaDato(lstCarpetas, CampoTexto(QStringLiteral("Carpetas"), QStringLiteral("Nombre"), c), c, callado_);
        // Selects the new folder and loads it through the usual path, since the row was added
        // silently.
        Mostrar(c);
    });
}

void FrmCarpetas::Propiedades()
{
    Protegido(windowTitle(), [&] {
        if (actual_ == 0) return;
        // A true result means there is no edit to show. The folder may have been deleted while the
        // dialog was open, and only then is the window reloaded.
        if (frmEditaCarpeta::Editar(actual_)) {
            if (!Existe(actual_)) Refresca();
            return;
        }
        // The folder stays the same, so its name and description are read again but its tests are
        // not.
        RenombraDato(lstCarpetas, actual_, CampoTexto(QStringLiteral("Carpetas"), QStringLiteral("Nombre"), actual_), callado_);
        txtDesc->setPlainText(CampoTexto(QStringLiteral("Carpetas"), QStringLiteral("Desc"), actual_));
    });
}

void FrmCarpetas::Borrar()
{
    Protegido(windowTitle(), [&] {
        // The folder shown, whether or not the list holds its row.
        const std::int32_t c = actual_;
        if (c == 0) {
            Mensaje(Consts(1), EstiloMsg::Informacion, Consts(2));
            return;
        }
        // The number returned is both the reason and the position of its text; 0 means that the
        // folder may be deleted.
        if (const int motivo = MotivoNoBorrarCarpeta(c)) {
            Mensaje(Consts(motivo), EstiloMsg::Informacion, Consts(2));
            return;
        }
        if (Mensaje(Consts(5), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Consts(2)) != RespuestaMsg::Si)
            return;
        // The database goes first: if this throws, the row is still in the list.
        BorraCarpeta(c);
        if (QuitaFilaLista(lstCarpetas, FilaDeDato(lstCarpetas, c), callado_, TextoSinElementos())) MuestraCarpeta(0);
    });
}

void FrmCarpetas::Buscar()
{
    Protegido(windowTitle(), [&] {
        CriterioCarpetas c;
        // Leaving the search dialog without a criterion keeps the present list.
        if (!frmBuscarCarpetas::Mostrar(c)) return;
        LlenaCarpetas(ConsultaCarpetas(c));
        SeleccionaFila(lstCarpetas->isEnabled() ? 0 : -1);
        // Besides offering the way back, the enabled button marks the list as a search result for
        // Refresca.
        cmdMostrarTodas->setEnabled(true);
    });
}

void FrmCarpetas::MostrarTodas()
{
    LlenaCarpetas(kCarpetas);
    SeleccionaFila(lstCarpetas->isEnabled() ? 0 : -1);
    // Disabling the button also tells Refresca that it may reload the full list again.
    cmdMostrarTodas->setEnabled(false);
    // The button just pressed is now disabled, so the focus is moved to the list.
    lstCarpetas->setFocus();
}

void FrmCarpetas::Mostrar(std::int32_t carpeta)
{
    // True means the row was found and the callback has loaded the folder. A folder that is
    // neither listed nor in the database leaves the window unchanged.
    if (SeleccionaDato(lstCarpetas, carpeta, callado_, [this] { SeleccionCarpeta(); })) return;
    // Made since the list was filled, or outside a search: shown all the
    // same, with no row selected.
    if (Existe(carpeta)) MuestraCarpeta(carpeta);
}

// --- Tests of the folder

void FrmCarpetas::AñadirTests()
{
    if (actual_ == 0) return;
    const cItemList elegidos = frmSelTests::Mostrar();
    if (elegidos.ListCount() == 0) return;
    QList<std::int32_t> tests;
    for (std::int32_t i = 0; i < elegidos.ListCount(); ++i) tests << elegidos.ItemData(i);
    // The result holds the entries that were created, each with its own index and its test. Only
    // these are added to the list, so it matches what was stored.
    const auto nuevas = AñadeTestsACarpeta(actual_, tests);
    if (nuevas.empty()) return;
    // The notice of the empty list has to go before real rows are added, or it would count as a
    // test.
    if (!lstTests->isEnabled()) {
        lstTests->clear();
        lstTests->setEnabled(true);
    }
    lstTests->clearSelection();
    for (const auto& e : nuevas) {
        auto* item = new QListWidgetItem(CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), e.test), lstTests);
        // The entry index goes into the row, just as LlenaTests does it, so that the other
        // commands can treat old and new rows alike.
        item->setData(Qt::UserRole, e.index);
    }
    // The last test added becomes the current one, and the buttons are then set for it.
    lstTests->setCurrentRow(lstTests->count() - 1);
    SeleccionTest();
}

void FrmCarpetas::Quitar()
{
    const auto sel = lstTests->selectedItems();
    if (!lstTests->isEnabled() || sel.isEmpty()) return;
    if (Mensaje(Consts(8), 292, Consts(9)) != RespuestaMsg::Si) return;
    // The entry is removed from the database before its row, so a failure here leaves the list as
    // it was.
    QuitaEntradaCarpeta(sel.first()->data(Qt::UserRole).toInt());
    // takeItem hands the item over to the caller, so it must be deleted here. The pointer in sel
    // is not usable after this.
    delete lstTests->takeItem(lstTests->row(sel.first()));
    // Without its last row the list goes back to the disabled state with its notice, which the
    // other methods check through isEnabled().
    if (lstTests->count() == 0) LlenaLista(lstTests, kSinTests, QStringLiteral("Titulo"), true, QStringLiteral("Index"));
    lstTests->clearSelection();
    SeleccionTest();
}

// Moves the selected test within the folder, first in the database and then on screen.
void FrmCarpetas::Mueve(int paso)
{
    const auto sel = lstTests->selectedItems();
    if (!lstTests->isEnabled() || sel.isEmpty()) return;
    const int n = lstTests->count();
    const int desde = lstTests->row(sel.first());
    // With five tests and row 3 selected, -2 gives row 0, -1 gives row 2, and both 1 and 2 give
    // row 4.
    const int hasta = paso == -2 ? 0 : paso == 2 ? n - 1 : desde + paso;
    // The keyboard can ask for a move past either end, as it does not look at the arrow buttons;
    // nothing happens then.
    if (hasta < 0 || hasta >= n || hasta == desde) return;
    // The move was not made, so the rows on screen may be out of date and are read again.
    if (!MueveTestEnCarpeta(actual_, desde, hasta)) {
        Refresca();
        return;
    }
    // The texts move; each entry keeps its item data in its place.
    QStringList textos;
    for (int i = 0; i < n; ++i) textos << lstTests->item(i)->text();
    // For example, moving row 0 to row 2 turns A, B, C into B, C, A, while the entry indexes 11,
    // 12, 13 stay in rows 0, 1, 2. That matches a folder whose order is the order of its entry
    // indexes.
    textos.move(desde, hasta);
    for (int i = 0; i < n; ++i) lstTests->item(i)->setText(textos[i]);
    lstTests->setCurrentRow(hasta);
    SeleccionTest();
}

void FrmCarpetas::Modificar()
{
    const auto sel = lstTests->selectedItems();
    if (!lstTests->isEnabled() || sel.isEmpty()) return;
    // Opening the Tests window needs the user's right to it, and this is checked before anything
    // is read.
    if (!UsuarioActual().Derechos.Tests) {
        Mensaje(Consts(6), 64, Consts(7));
        return;
    }
    // The row holds the entry's index, so the test itself has to be looked up through TestCarpeta.
    const std::int32_t test =
        CampoLong(QStringLiteral("TestCarpeta"), QStringLiteral("Test"), sel.first()->data(Qt::UserRole).toInt());
    // AbreVentanaTests() gives back a function that can be empty, and calling an empty one would
    // fail. It is tested first and then called with the test.
    if (!AbreVentanaTests()) {
        Mensaje(Consts(12), 64, windowTitle());
        return;
    }
    AbreVentanaTests()(test);
}

void FrmCarpetas::MostrarTest()
{
    const auto sel = lstTests->selectedItems();
    if (!lstTests->isEnabled() || sel.isEmpty()) return;
    const std::int32_t test =
        CampoLong(QStringLiteral("TestCarpeta"), QStringLiteral("Test"), sel.first()->data(Qt::UserRole).toInt());
    // No test was found for the entry, so it has gone since the list was filled; the window is
    // reloaded instead of opening a test.
    if (test == 0) {
        Refresca();
        return;
    }
    frmMostrarTest::Mostrar(test);
}

// --- Assignments

void FrmCarpetas::Asigna(const QList<std::int32_t>& alumnos)
{
    // The user has just been in a selection dialog, and the folder may have been deleted in the
    // meantime.
    if (!HayRegistros(QStringLiteral("select Index from Carpetas where Index = ") + QString::number(actual_) + u';')) {
        Mensaje(QStringLiteral("La carpeta ya no existe en la base de datos."), 64, Consts(11));
        Refresca();
        return;
    }
    const ResultadoAsignacion r = AsignaCarpetaAAlumnos(actual_, alumnos);
    // Students who already had the folder waiting are counted apart from those who have received
    // it now.
    Mensaje(Consts(10).arg(r.añadidos).arg(r.yaEnEspera), 64, Consts(11));
}

void FrmCarpetas::AsignarAlumnos()
{
    if (actual_ == 0) return;
    const QString elegidos = frmSelAlumnos::Mostrar();
    // An empty text means that no student was chosen.
    if (elegidos.isEmpty()) return;
    QList<std::int32_t> alumnos;
    for (std::int32_t a : ListaIndices(elegidos)) alumnos << a;
    Asigna(alumnos);
}

void FrmCarpetas::AsignarGrupo()
{
    if (actual_ == 0) return;
    const std::int32_t g = frmSelGrupo::Mostrar();
    // Only a positive index names a group, so 0 and negative results end here.
    if (g <= 0) return;
    // The group's active members, wherever their main group is.
    QList<std::int32_t> alumnos;
    for (std::int32_t a : MiembrosGrupo(g)) alumnos << a;
    Asigna(alumnos);
}

// --- Menu and drops

QMenu* FrmCarpetas::ObtieneMenuAcciones(FrmMain& principal)
{
    // An action the main window does not have is passed over, so a missing entry causes no
    // failure.
    auto pon = [&](const char16_t* nombre, bool activo) {
        if (QAction* a = principal.Accion(QString::fromUtf16(nombre))) a->setEnabled(activo);
    };
    pon(u"cmdAccCarpetasAñadir", cmdAñadir->isEnabled());
    pon(u"cmdAccCarpetasModificar", cmdModificar->isEnabled());
    pon(u"cmdAccCarpetasQuitar", cmdEliminar->isEnabled());
    // Both ways of assigning depend on the same condition, a folder being shown, so they share one
    // button.
    pon(u"cmdAccCarpetasAsignarAlumnos", cmdAsignar->isEnabled());
    pon(u"cmdAccCarpetasAsignarGrupo", cmdAsignar->isEnabled());
    return principal.Menu(QStringLiteral("mnuAccCarpetas"));
}

void FrmCarpetas::Operacion(const QString& nombre, const QVariantList&)
{
    // Links the names the main window sends to the methods of this window; the arguments are not
    // used.
    static const QHash<QString, void (FrmCarpetas::*)()> propias{
        {QStringLiteral("AñadirTests"), &FrmCarpetas::AñadirTests},
        {QStringLiteral("Modificar"), &FrmCarpetas::Modificar},
        {QStringLiteral("Quitar"), &FrmCarpetas::Quitar},
        {QStringLiteral("AsignarAlumnos"), &FrmCarpetas::AsignarAlumnos},
        {QStringLiteral("AsignarGrupo"), &FrmCarpetas::AsignarGrupo},
        {QStringLiteral("Refresca"), &FrmCarpetas::Refresca}};
    // For an unknown name value() gives a null method pointer, and the call falls through to
    // LanzaNoAdmitido.
    if (auto m = propias.value(nombre)) {
        Protegido(windowTitle(), [&] { (this->*m)(); });
        return;
    }
    LanzaNoAdmitido(nombre);
}

bool FrmCarpetas::AceptaEnFila(const QMimeData* datos, int fila) const
{
    // The folder the tests are in takes nothing, so a hover there shows no drop.
    return fila >= 0 && fila < lstCarpetas->count() && lstCarpetas->isEnabled()
           && ItemData(lstCarpetas, fila) != actual_ && !EntradasArrastradas(datos, this).empty();
}

// Moves the dragged tests to the folder under the pointer and returns whether at least one was
// moved.
bool FrmCarpetas::SueltaEnFila(const QMimeData* datos, int fila)
{
    bool hecho = false;
    // The row is checked again on the drop itself, as it need not be the one last hovered over.
    if (AceptaEnFila(datos, fila)) {
        const std::int32_t destino = ItemData(lstCarpetas, fila);
        if (destino != actual_ && destino != 0) {
            // Only entries this list shows move, whatever the payload names.
            std::vector<std::int32_t> entradas;
            for (std::int32_t e : EntradasArrastradas(datos, this))
                if (lstTests->isEnabled() && BuscaItemDataLista(lstTests, e) >= 0) entradas.push_back(e);
            // The result lists the entries that were really moved, and only their rows are removed
            // below; the others stay in view. With nothing to move, the database is not called.
            const auto movidas = entradas.empty() ? entradas : MueveEntradasACarpeta(entradas, destino);
            for (std::int32_t e : movidas) {
                const int f = BuscaItemDataLista(lstTests, e);
                if (f >= 0 && lstTests->isEnabled()) delete lstTests->takeItem(f);
            }
            if (lstTests->count() == 0) LlenaLista(lstTests, kSinTests, QStringLiteral("Titulo"), true, QStringLiteral("Index"));
            lstTests->clearSelection();
            SeleccionTest();
            hecho = !movidas.empty();
        }
    }
    // Runs whether or not the drop was accepted, because dragging over the list may have moved its
    // highlight.
    RestauraFilaActual();
    return hecho;
}

bool FrmCarpetas::eventFilter(QObject* o, QEvent* e)
{
    // Drag events come first and only from the viewport of the folder list; the rest of the method
    // deals with keys.
    if (o == lstCarpetas->viewport() && AtiendeArrastre(e, destino_, callado_)) return true;
    if (e->type() == QEvent::KeyPress && (o == lstCarpetas || o == lstTests)) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Tested before the verbs and consumed, so the list does not also move its current row.
        // Mueve(-1) goes up and Mueve(1) goes down.
        if (o == lstTests && (k->modifiers() & Qt::AltModifier) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            Protegido(windowTitle(), [&] { Mueve(k->key() == Qt::Key_Up ? -1 : 1); });
            return true;
        }
        const QString verbo = VerboDeTecla(k->key(), k->modifiers());
        if (o == lstTests && verbo == QLatin1String("Borrar")) {
            Protegido(windowTitle(), [&] { Quitar(); });
            return true;
        }
        // The key is consumed even when no test is selected, so it does not go on to the list.
        if (o == lstTests && verbo == QLatin1String("Propiedades")) {
            if (cmdModificar->isEnabled()) Protegido(windowTitle(), [&] { MostrarTest(); });
            return true;
        }
        // The shared handler has the first go at keys in the folder list; Propiedades is handled
        // below only if that handler leaves it.
        if (o == lstCarpetas && AtiendeTeclaVerbo(*this, k)) return true;
        if (o == lstCarpetas && verbo == QLatin1String("Propiedades")) {
            if (cmdPropiedades->isEnabled()) Propiedades();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
