/*
 * Lets the user pick a single test: the category pane fills the list, and the list's selection
 * decides which buttons work. Carga must run first, as it resets the result and opens the starting
 * category. Aceptar stores the chosen test's number for Resultado, which stays 0 if the dialog is
 * cancelled. Buscar fills the same list from a query and gives the pane a results entry, which the
 * next real category removes.
 */
#include "tests/frmSelTest.h"

#include "data/Consultas.h"
#include "platform/PictureBox.h"
#include "questions/PanelCategorias.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "tests/DialogosTests.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/FuncionesVentanas.h"
#include "ui/ListaOrdenada.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// Shows the wait cursor for as long as the object lives. The destructor restores it on an early
// exit or exception too, and Qt stacks these overrides, so nested uses are fine.
class Reloj_ {
public:
    Reloj_() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Reloj_() { QApplication::restoreOverrideCursor(); }
};

// Keeps a category's base list in place while a search query uses it, and frees it at the end of
// the scope. Category 0 means no category, so neither call is made.
class ListaRetenidaTests {
public:
    explicit ListaRetenidaTests(std::int32_t c) : c_(c)
    {
        if (c_ != 0)
            ListaCategoriasBase(c_);
    }
    ~ListaRetenidaTests()
    {
        if (c_ != 0)
            LiberaCategoriasBase(c_);
    }

private:
    std::int32_t c_;
};
}

// Slot 0 is a filler so that the text sits at 1. It is localized at each call, so nothing is
// cached.
QString ResultadosBusquedaTests()
{
    QStringList t{QString(), QStringLiteral("Resultados de la búsqueda")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmSelTest"), t);
    return t.value(1);
}

FrmSelTest::FrmSelTest(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmSelTest"));
    setWindowTitle(QStringLiteral("Seleccionar test"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto etiqueta = [this](const QString& t, int x, int y, bool negrita) {
        auto* l = new QLabel(t, this);
        if (negrita) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        l->adjustSize();
        l->move(x, y);
        return l;
    };
    // Kept in a variable because the pane it points to does not exist yet; setBuddy below makes
    // Alt+1 jump to it.
    QLabel* uno = etiqueta(QStringLiteral("&1)"), 8, 8, true);
    etiqueta(QStringLiteral("Seleccione una categoría."), 28, 8, false);
    lstCategs = new PanelCategorias(this);
    lstCategs->setGeometry(28, 26, 300, 140);
    uno->setBuddy(lstCategs);
    QLabel* dos = etiqueta(QStringLiteral("&2)"), 8, 174, true);
    etiqueta(QStringLiteral("Seleccione un test y haga clic en Aceptar."), 28, 174, false);
    lstTests = new ListaOrdenada(this);
    lstTests->setObjectName(QStringLiteral("lstTests"));
    lstTests->setGeometry(28, 192, 300, 140);
    dos->setBuddy(lstTests);
    auto boton = [this](const char* n, const QString& t, int y) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(n));
        b->setGeometry(340, y, 90, 25);
        return b;
    };
    cmdBuscar = boton("cmdBuscar", QStringLiteral("&Buscar..."), 26);
    cmdAceptar = boton("cmdAceptar", QStringLiteral("&Aceptar"), 192);
    cmdCancelar = boton("cmdCancelar", QStringLiteral("&Cancelar"), 224);
    cmdVistaPrevia = boton("cmdVistaPrevia", QStringLiteral("&Vista previa..."), 307);
    cmdAceptar->setDefault(true);
    // Nothing is selected yet; ClicLista turns both buttons on when there is a test to act on.
    cmdAceptar->setEnabled(false);
    cmdVistaPrevia->setEnabled(false);
    setFixedSize(440, 340);
    // Takes a pointer to a member function and copies it into the slot, which runs it inside
    // Protegido.
    auto p = [this](auto f) { return [this, f] { Protegido(windowTitle(), [&] { (this->*f)(); }); }; };
    connect(lstCategs, &PanelCategorias::SelectedPath, this,
            [this](const QString& r) { Protegido(windowTitle(), [&] { CambiaCategoria(r); }); });
    connect(lstTests, &QListWidget::itemSelectionChanged, this, p(&FrmSelTest::ClicLista));
    // A double click obeys the same condition as the button, so it does nothing while accepting is
    // not possible.
    connect(lstTests, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdAceptar->isEnabled())
            Aceptar();
    });
    connect(cmdAceptar, &QPushButton::clicked, this, p(&FrmSelTest::Aceptar));
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdBuscar, &QPushButton::clicked, this, p(&FrmSelTest::Buscar));
    connect(cmdVistaPrevia, &QPushButton::clicked, this, p(&FrmSelTest::VistaPrevia));
    // The filter sees the keys of the pane's inner box before the box does, which eventFilter
    // depends on.
    lstCategs->Caja()->installEventFilter(this);
}

bool FrmSelTest::eventFilter(QObject* o, QEvent* e)
{
    // Enter on the category already open (the one highlighted when the pane
    // shows it) accepts the test chosen; on another one it opens it.
    if (o == lstCategs->Caja() && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Adds a final slash when there is none, so "/Tests" and "/Tests/" compare as the same
        // category.
        const auto abierta = [](QString r) { return r.endsWith(u'/') ? r : r + u'/'; };
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier
            && abierta(lstCategs->RutaElegida()).compare(abierta(lstCategs->Path()), Qt::CaseInsensitive) == 0
            && cmdAceptar->isEnabled()) {
            // Returning true afterwards consumes the key, so the pane does not act on it as well.
            Protegido(windowTitle(), [&] { Aceptar(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmSelTest::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    // Clears an earlier choice, so cancelling after a reload gives 0.
    resultado_ = 0;
    // Drops the results entry of a previous search before the pane goes to its starting path.
    lstCategs->Lista().NameSpace(1, QString());
    lstCategs->Path(QStringLiteral("/Tests"));
    // Opening on the path it already shows raises nothing.
    CambiaCategoria(lstCategs->Path());
    lstCategs->setFocus();
}

// Refills the list with the tests of a category. It runs both from the pane's signal and directly
// from Carga.
void FrmSelTest::CambiaCategoria(const QString& ruta)
{
    // The results entry has no leading slash. Ignoring it here keeps the tests just found in the
    // list when Buscar moves the pane to that entry.
    if (!ruta.startsWith(u'/'))
        return;
    // A real category was opened, so the entry left by a search goes away; the refresh is done
    // only if there was one.
    if (!lstCategs->Lista().NameSpace(1).isEmpty()) {
        lstCategs->Lista().NameSpace(1, QString());
        lstCategs->Lista().Refresh();
    }
    {
        Reloj_ espera;
        LlenaListaElementosCategoria(3, lstTests, IndiceCategoria(ruta), Opciones().MuestraSubcategs);
    }
    // Clears both the selection and the current row before SeleccionaUnica works on the new
    // contents. NoUpdate changes the current row without touching the selection.
    lstTests->clearSelection();
    lstTests->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    SeleccionaUnica(lstTests);
    // Called directly because the selection signal need not fire when the selection is empty
    // before and after the refill.
    ClicLista();
}

void FrmSelTest::ClicLista()
{
    // A disabled list counts as having no choice, even if one of its items is selected.
    const bool hay = lstTests->isEnabled() && !lstTests->selectedItems().isEmpty();
    cmdAceptar->setEnabled(hay);
    cmdVistaPrevia->setEnabled(hay);
}

void FrmSelTest::Aceptar()
{
    const auto sel = lstTests->selectedItems();
    // The Enter key and the double click also lead here, so the selection is checked again.
    if (sel.isEmpty())
        return;
    resultado_ = sel.first()->data(Qt::UserRole).toInt();
    accept();
}

// Shows the selected test without setting the result or closing the picker.
void FrmSelTest::VistaPrevia()
{
    const auto sel = lstTests->selectedItems();
    if (sel.isEmpty())
        return;
    frmMostrarTest::Mostrar(sel.first()->data(Qt::UserRole).toInt());
}

void FrmSelTest::Buscar()
{
    const QString ruta = lstCategs->Path();
    // With the pane on a results entry there is no category to start from, so the search dialog
    // gets 0.
    const std::int32_t categ = ruta.startsWith(u'/') ? IndiceCategoria(ruta) : 0;
    const CriteriosBusquedaTests c = frmBuscarTests::Mostrar(categ);
    // A cancelled search leaves the list and the pane as they were.
    if (c.cancelado)
        return;
    const ConsultaBusquedaTests q = ConsultaTests(c);
    {
        // Must outlive LlenaLista, which runs the query. It holds the category chosen in the
        // search dialog, which may differ from the one passed in.
        ListaRetenidaTests retenida(c.categ);
        LlenaLista(lstTests, q.sql, QStringLiteral("Titulo"), true, q.clave);
    }
    // The first match is selected at once, so Aceptar can be used straight away.
    if (lstTests->isEnabled() && lstTests->count() > 0) {
        lstTests->setCurrentRow(0);
        lstTests->item(0)->setSelected(true);
        lstTests->setFocus();
    }
    ClicLista();
    const QString nombre = ResultadosBusquedaTests();
    // The entry is named before the pane moves to it. The move does not refill the list, because
    // CambiaCategoria ignores names that lack a leading slash.
    lstCategs->Lista().NameSpace(1, nombre);
    lstCategs->Path(nombre);
}
