/*
 * Lets the user choose up to ten tests and their order for a printed sheet of answer keys. Carga
 * has to run before the dialog is shown: it takes the tests already chosen, sets the category and
 * fills both lists. Choosing a category refills the left list; the buttons copy tests to the right
 * list, remove them or reorder them, and ActualizaBotones derives what is enabled from the two
 * selections. Nothing reaches tests_ until Aceptar copies the right list into it and clears
 * cancelado_, so leaving in any other way keeps what Carga received.
 */
#include "tests/correctores/frmImprimirCorrectores.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "platform/Avisos.h"
#include "questions/PanelCategorias.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "tests/DialogosTests.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"
#include "ui/frmMsgBoxPlus.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
// Also the number of slots of tests_ that Aceptar writes, so it must not exceed the size of that
// array. The texts in the constructor say ten as well and have to change with it.
constexpr int kMaxTests = 10;

// Override cursors are stacked in Qt, so each one set must be restored. The destructor does it on
// every way out, exceptions included.
class RelojDeArena {
public:
    RelojDeArena() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RelojDeArena() { QApplication::restoreOverrideCursor(); }
};

// Returns the number of the test kept in the item, or 0 without an item. 0 is also the mark of a
// free slot, so it never names a test.
std::int32_t Dato(const QListWidgetItem* i)
{
    return i ? i->data(Qt::UserRole).toInt() : 0;
}
}

FrmImprimirCorrectores::FrmImprimirCorrectores(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmImprimirCorrectores"));
    setWindowTitle(QStringLiteral("Opciones de impresión"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(660, 401);
    // The texts are used by position, from 1 to 7, and entry 0 only fills the place.
    // LocalizaConsts goes by the same positions, so the order must be kept.
    consts_ = QStringList{
        QString(),
        QStringLiteral("Ya hay diez tests en la lista del corrector. Para añadir un nuevo test debe antes quitar alguno "
                       "de la lista."),
        QStringLiteral("Añadir test al corrector"),
        QStringLiteral("El test seleccionado ya ha sido añadido al corrector."),
        QStringLiteral("El test seleccionado admite más de una respuesta por pregunta."),
        QStringLiteral("Sólo puede imprimirse el corrector de aquellos tests que admiten una sola respuesta por "
                       "pregunta."),
        QStringLiteral("No puede quitar el último test de la lista. Debe haber al menos un test en la hoja de "
                       "correctores."),
        QStringLiteral("Debe seleccionar al menos un test para incluirlo en el corrector.")};
    ContextoUI::LocalizaConsts(objectName(), consts_);
    auto* l = new QLabel(QStringLiteral("Seleccione los tests (hasta un máximo de 10) de los que desea imprimir los "
                                        "correctores."),
                         this);
    l->setGeometry(8, 8, 440, 16);
    lstCategs = new PanelCategorias(this);
    lstCategs->setGeometry(8, 30, 200, 140);
    lstTests = new ListaOrdenada(this);
    lstTests->setObjectName(QStringLiteral("lstTests"));
    lstTests->setGeometry(8, 176, 200, 180);
    lstCorrectores = new QListWidget(this);
    lstCorrectores->setObjectName(QStringLiteral("lstCorrectores"));
    lstCorrectores->setGeometry(350, 30, 200, 326);
    // Buttons start disabled, and the selection enables them later. Auto-default is off so that
    // Enter goes to the default button, cmdImprimir, and not to whichever button has the focus.
    auto boton = [this](const char* n, const QString& t, int x, int y, int ancho = 90) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(n));
        b->setGeometry(x, y, ancho, 25);
        b->setEnabled(false);
        b->setAutoDefault(false);
        return b;
    };
    cmdVistaPrevia1 = boton("cmdVistaPrevia1", QStringLiteral("&Vista previa..."), 8, 364);
    cmdAñadir = boton("cmdAñadir", QStringLiteral("Aña&dir >"), 216, 150);
    cmdQuitar = boton("cmdQuitar", QStringLiteral("< &Quitar"), 216, 182);
    cmdSubir = boton("cmdSubir", QStringLiteral("▲"), 316, 150, 28);
    cmdBajar = boton("cmdBajar", QStringLiteral("▼"), 316, 182, 28);
    cmdSubir->setToolTip(QStringLiteral("Mover el test una posición hacia arriba"));
    cmdBajar->setToolTip(QStringLiteral("Mover el test una posición hacia abajo"));
    cmdVistaPrevia2 = boton("cmdVistaPrevia2", QStringLiteral("Vista &previa..."), 350, 364);
    cmdImprimir = boton("cmdImprimir", QStringLiteral("&Aceptar"), 562, 4);
    cmdCancelar = boton("cmdCancelar", QStringLiteral("&Cancelar"), 562, 36);
    cmdImprimir->setEnabled(true);
    cmdCancelar->setEnabled(true);
    cmdImprimir->setDefault(true);
    // Wraps a handler so that it runs inside Protegido. The title is read at each call, so it is
    // the localized one by then.
    auto p = [this](auto f) { return [this, f] { Protegido(windowTitle(), f); }; };
    connect(lstCategs, &PanelCategorias::SelectedPath, this,
            [this](const QString& r) { Protegido(windowTitle(), [&] { CambiaCategoria(r); }); });
    connect(lstTests, &QListWidget::itemSelectionChanged, this, &FrmImprimirCorrectores::ActualizaBotones);
    connect(lstCorrectores, &QListWidget::itemSelectionChanged, this, &FrmImprimirCorrectores::ActualizaBotones);
    // A double click arrives whether or not the button is enabled, so the button's state is
    // checked to keep both ways under the same rule.
    connect(lstTests, &QListWidget::itemDoubleClicked, this, p([this] {
                if (cmdAñadir->isEnabled())
                    Añadir();
            }));
    connect(lstCorrectores, &QListWidget::itemDoubleClicked, this, p([this] {
                if (cmdQuitar->isEnabled())
                    Quitar();
            }));
    connect(cmdAñadir, &QPushButton::clicked, this, p([this] { Añadir(); }));
    connect(cmdQuitar, &QPushButton::clicked, this, p([this] { Quitar(); }));
    connect(cmdSubir, &QPushButton::clicked, this, p([this] { Mover(-1); }));
    connect(cmdBajar, &QPushButton::clicked, this, p([this] { Mover(1); }));
    connect(cmdVistaPrevia1, &QPushButton::clicked, this, p([this] { VistaPrevia(lstTests); }));
    connect(cmdVistaPrevia2, &QPushButton::clicked, this, p([this] { VistaPrevia(lstCorrectores); }));
    connect(cmdImprimir, &QPushButton::clicked, this, p([this] { Aceptar(); }));
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmImprimirCorrectores::Carga(const TestsHojaCorrectores& tests)
{
    ContextoUI::LocalizaFormulario(this);
    tests_ = tests;
    // Starts as cancelled: the close button and Escape never touch it, and only Aceptar clears it.
    cancelado_ = true;
    lstCategs->Lista().NameSpace(1, QString());
    // The dialog opens on the category of the first test, or on category 0 when the first slot is
    // free.
    const QString ruta = RutaCategoria(tests[0] == 0 ? 0 : CampoLong(QStringLiteral("Tests"), QStringLiteral("Categ"), tests[0]));
    // When the panel is already on that path, setting it again would be no change to signal, so
    // the list is filled directly. Otherwise the panel's signal does it.
    if (lstCategs->Path() == ruta)
        CambiaCategoria(ruta);
    else
        lstCategs->Path(ruta);
    lstCorrectores->clear();
    // Free slots are skipped and the order kept: 7, 0, 9 gives a list of two tests, 7 and then 9.
    for (std::int32_t t : tests)
        if (t != 0)
            AñadeElemento(lstCorrectores, CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), t), t);
    if (lstCorrectores->count() > 0)
        lstCorrectores->setCurrentRow(0);
    ActualizaBotones();
}

void FrmImprimirCorrectores::CambiaCategoria(const QString& ruta)
{
    // A path that does not start with "/" is not taken as a category, and the list keeps its
    // content.
    if (!ruta.startsWith(u'/'))
        return;
    {
        RelojDeArena reloj;
        // Signals are blocked while the list is refilled, so the buttons are worked out once, at
        // the end, and not on half-filled lists.
        const QSignalBlocker b(lstTests);
        LlenaListaElementosCategoria(3, lstTests, IndiceCategoria(ruta), Opciones().MuestraSubcategs);
        lstTests->clearSelection();
        // Takes away the current row without touching the selection, so no test looks chosen
        // before the user picks one.
        lstTests->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    }
    ActualizaBotones();
}

void FrmImprimirCorrectores::ActualizaBotones()
{
    // A disabled list counts as having no test, even if one of its rows is selected.
    const bool test = lstTests->isEnabled() && !lstTests->selectedItems().isEmpty();
    cmdVistaPrevia1->setEnabled(test);
    cmdAñadir->setEnabled(test);
    const auto sel = lstCorrectores->selectedItems();
    const int fila = sel.isEmpty() ? -1 : lstCorrectores->row(sel.first());
    cmdVistaPrevia2->setEnabled(fila >= 0);
    cmdQuitar->setEnabled(fila >= 0);
    // With three tests, row 0 can only go down, row 2 only up and row 1 both ways. Without a
    // selection fila is -1 and both buttons stay off.
    cmdSubir->setEnabled(fila > 0);
    cmdBajar->setEnabled(fila >= 0 && fila < lstCorrectores->count() - 1);
}

void FrmImprimirCorrectores::Añadir()
{
    const auto sel = lstTests->selectedItems();
    if (sel.isEmpty())
        return;
    const std::int32_t t = Dato(sel.first());
    // The limit is checked before duplicates, so with ten tests the user is told that the list is
    // full even if the chosen one is already there.
    if (lstCorrectores->count() >= kMaxTests) {
        Mensaje(consts_.value(1), 64, consts_.value(2));
        return;
    }
    for (int i = 0; i < lstCorrectores->count(); ++i)
        if (Dato(lstCorrectores->item(i)) == t) {
            Mensaje(consts_.value(3), 64, consts_.value(2));
            return;
        }
    // A key holds one letter for each question, so a test that admits several right answers is
    // refused here, when it is added.
    if (CampoLong(QStringLiteral("Tests"), QStringLiteral("MultiResp"), t) != 0) {
        MsgBoxPlus(consts_.value(4), consts_.value(5), 64, consts_.value(2), this);
        return;
    }
    AñadeElemento(lstCorrectores, sel.first()->text(), t);
    lstCorrectores->setCurrentRow(lstCorrectores->count() - 1);
    ActualizaBotones();
}

void FrmImprimirCorrectores::Quitar()
{
    // Looks at the count before the selection: with a single test the message appears even if
    // nothing is selected.
    if (lstCorrectores->count() == 1) {
        Mensaje(consts_.value(6), 64, windowTitle());
        return;
    }
    const auto sel = lstCorrectores->selectedItems();
    if (sel.isEmpty())
        return;
    {
        const QSignalBlocker b(lstCorrectores);
        // takeItem hands the item over to the caller, so it has to be deleted here. No row is
        // selected afterwards, so a second click cannot remove the next test by accident.
        delete lstCorrectores->takeItem(lstCorrectores->row(sel.first()));
        lstCorrectores->clearSelection();
        lstCorrectores->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    }
    ActualizaBotones();
}

void FrmImprimirCorrectores::Mover(int paso)
{
    const auto sel = lstCorrectores->selectedItems();
    if (sel.isEmpty())
        return;
    const int fila = lstCorrectores->row(sel.first());
    // A step of -1 goes up and 1 goes down. A move past either end, such as row 0 with -1, is
    // ignored.
    const int otra = fila + paso;
    if (otra < 0 || otra >= lstCorrectores->count())
        return;
    {
        const QSignalBlocker b(lstCorrectores);
        QListWidgetItem* i = lstCorrectores->takeItem(fila);
        // The target row needs no correction after the removal. Moving B down in A, B, C leaves A,
        // C, and inserting at 2 gives A, C, B.
        lstCorrectores->insertItem(otra, i);
    }
    lstCorrectores->setCurrentRow(otra);
    // Called directly because selecting a row that was already current sends no signal, while the
    // arrows still depend on the new position.
    ActualizaBotones();
}

void FrmImprimirCorrectores::VistaPrevia(QListWidget* lista)
{
    const auto sel = lista->selectedItems();
    if (!sel.isEmpty() && lista->isEnabled())
        frmMostrarTest::Mostrar(Dato(sel.first()));
}

void FrmImprimirCorrectores::Aceptar()
{
    const int n = lstCorrectores->count();
    if (n == 0) {
        Mensaje(consts_.value(7), 64, windowTitle());
        lstTests->setFocus();
        return;
    }
    // Writes all ten slots, so nothing is left of the earlier choice: with three tests, slots 0 to
    // 2 get their numbers and 3 to 9 get 0.
    for (int i = 0; i < kMaxTests; ++i)
        tests_[std::size_t(i)] = i < n ? Dato(lstCorrectores->item(i)) : 0;
    // Cleared before accept(), which closes the dialog and lets the caller go on to read the
    // result.
    cancelado_ = false;
    accept();
}
