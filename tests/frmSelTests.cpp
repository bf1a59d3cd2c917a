/*
 * Lets the user pick several tests from a category or from a search. Opening a category in the
 * pane refills the list, ClicLista enables Aceptar while something is selected, and Aceptar
 * gathers the selected numbers into resultado_. Carga has to run first to clear that list and open
 * the starting category. Mostrar does not use the class directly: it sends a request through
 * Pregunta and turns the answer into a cItemList.
 */
#include "tests/frmSelTests.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "questions/PanelCategorias.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "tests/DialogosTests.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/FuncionesVentanas.h"
#include "ui/ListaOrdenada.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {
// Wait cursor for one scope, restored by the destructor even if the fill throws.
struct Espera {
    Espera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Espera() { QApplication::restoreOverrideCursor(); }
};

// The category's closure list, held while a search joins it.
struct Retenida {
    // Category 0 means the search is not tied to a category, so there is no list to build or free.
    explicit Retenida(std::int32_t c) : c_(c)
    {
        if (c_ != 0) ListaCategoriasBase(c_);
    }
    ~Retenida()
    {
        if (c_ != 0) {
            // A destructor is noexcept by default, so an exception leaving it would end the
            // program; a failure to free the list is dropped instead.
            try {
                LiberaCategoriasBase(c_);
            } catch (...) {
            }
        }
    }
    std::int32_t c_;
};
}

FrmSelTests::FrmSelTests(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmSelTests"));
    setWindowTitle(QStringLiteral("Seleccionar tests"));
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
    QLabel* uno = etiqueta(QStringLiteral("&1)"), 8, 8, true);
    etiqueta(QStringLiteral("Seleccione una categoría."), 28, 8, false);
    lstCategs = new PanelCategorias(this);
    // The pane gets its root here, before Carga gives it a path.
    lstCategs->Lista().Root(Globales::Consts(2));
    lstCategs->setGeometry(28, 26, 300, 140);
    uno->setBuddy(lstCategs);
    QLabel* dos = etiqueta(QStringLiteral("&2)"), 8, 174, true);
    etiqueta(QStringLiteral("Seleccione uno o más tests y haga clic en Aceptar."), 28, 174, false);
    lstTests = new ListaOrdenada(this);
    lstTests->setObjectName(QStringLiteral("lstTests"));
    // Ctrl and Shift can select several rows, which is why Aceptar collects a list and not one
    // number.
    lstTests->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstTests->setGeometry(28, 192, 300, 170);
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
    cmdAceptar->setDefault(true);
    cmdAceptar->setEnabled(false);
    setFixedSize(440, 372);
    // Wraps a member function as a slot that runs inside Protegido, with the pointer copied so it
    // outlives this constructor.
    auto p = [this](auto f) { return [this, f] { Protegido(windowTitle(), [&] { (this->*f)(); }); }; };
    connect(lstCategs, &PanelCategorias::SelectedPath, this,
            [this](const QString& r) { Protegido(windowTitle(), [&] { CambiaCategoria(r); }); });
    connect(lstTests, &QListWidget::itemSelectionChanged, this, p(&FrmSelTests::ClicLista));
    connect(cmdAceptar, &QPushButton::clicked, this, p(&FrmSelTests::Aceptar));
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdBuscar, &QPushButton::clicked, this, p(&FrmSelTests::Buscar));
}

// Only number 1 has a text; any other gives an empty string. The table is built and localized at
// each call.
QString FrmSelTests::Consts(int n) const
{
    QStringList t{QString(), QStringLiteral("Resultados de la búsqueda")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmSelTests"), t);
    return t.value(n);
}

void FrmSelTests::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    // Empties the result so that a cancelled dialog does not return an earlier choice.
    resultado_.Clear();
    lstCategs->Lista().NameSpace(1, QString());
    // Read before the path is set, to tell whether the pane really moves. If it was on "/Tests"
    // already, the two paths match and the list is filled by hand; coming from another path, the
    // pane's signal fills it, so the work is done once.
    const QString antes = lstCategs->Path();
    lstCategs->Path(QStringLiteral("/Tests"));
    // A pane already on the path raises nothing.
    if (antes.compare(lstCategs->Path(), Qt::CaseInsensitive) == 0) CambiaCategoria(lstCategs->Path());
    lstCategs->setFocus();
}

void FrmSelTests::CambiaCategoria(const QString& ruta)
{
    // Skips the results entry, whose name has no leading slash, so moving the pane there does not
    // overwrite the tests found.
    if (!ruta.startsWith(u'/')) return;
    // Opening a real category ends the search, so its entry is removed from the pane.
    if (!lstCategs->Lista().NameSpace(1).isEmpty()) {
        lstCategs->Lista().NameSpace(1, QString());
        lstCategs->Lista().Refresh();
    }
    {
        Espera espera;
        LlenaListaElementosCategoria(3, lstTests, IndiceCategoria(ruta), Opciones().MuestraSubcategs);
    }
    SeleccionaUnica(lstTests);
    // The button is updated by hand, as a refill that leaves the selection empty need not raise
    // the signal.
    ClicLista();
}

void FrmSelTests::ClicLista()
{
    cmdAceptar->setEnabled(lstTests->isEnabled() && !lstTests->selectedItems().isEmpty());
}

// Walks the rows from top to bottom, so the numbers come out in list order and not in the order of
// the clicks. A disabled list gives an empty result.
void FrmSelTests::Aceptar()
{
    // Starts from an empty list, so accepting again does not add to the previous numbers.
    resultado_.Clear();
    if (lstTests->isEnabled())
        for (int i = 0; i < lstTests->count(); ++i)
            if (lstTests->item(i)->isSelected()) resultado_.AddItem(lstTests->item(i)->data(Qt::UserRole).toInt(), -1, 0);
    accept();
}

// Replaces the list's contents with the matches of a search. Until the user confirms the search
// dialog, nothing in the picker changes.
void FrmSelTests::Buscar()
{
    const QString ruta = lstCategs->Path();
    // Zero is passed when the pane is on a results entry and so shows no category.
    const std::int32_t categ = ruta.startsWith(u'/') ? IndiceCategoria(ruta) : 0;
    const CriteriosBusquedaTests c = frmBuscarTests::Mostrar(categ);
    if (c.cancelado) return;
    const ConsultaBusquedaTests q = ConsultaTests(c);
    {
        // Lives until LlenaLista has run the query, then frees the list at the closing brace. It
        // uses the category from the search criteria, not the one the pane showed.
        Retenida retenida(c.categ);
        LlenaLista(lstTests, q.sql, QStringLiteral("Titulo"), true, q.clave);
    }
    // An empty or disabled list is left without a current row, and ClicLista then keeps Aceptar
    // off.
    if (lstTests->isEnabled() && lstTests->count() > 0) {
        lstTests->setCurrentRow(0);
        lstTests->setFocus();
    }
    ClicLista();
    const QString nombre = Consts(1);
    // The name must be set before the pane can be sent to it; CambiaCategoria then ignores the
    // move.
    lstCategs->Lista().NameSpace(1, nombre);
    lstCategs->Path(nombre);
}

// Asks for the selection and returns the test numbers in the order of the answer.
cItemList frmSelTests::Mostrar()
{
    Peticion p;
    p.tipo = TipoPeticion::SelTests;
    p.titulo = QStringLiteral("Seleccionar tests");
    const QVariant r = Pregunta(p);
    cItemList l;
    // An answer that holds no list converts to an empty one, so the caller gets an empty cItemList
    // and need not test for a missing answer.
    for (const QVariant& v : r.toList()) l.AddItem(v.toInt(), -1, 0);
    return l;
}
