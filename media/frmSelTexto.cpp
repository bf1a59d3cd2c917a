/*
 * Lets the user pick one text in a modal dialog and gives its Index back to the caller. Mostrar
 * sends a request and the function registered in RegistraSelTexto answers it: it builds the
 * dialog, calls Carga before exec and returns Resultado. The list is filled from a category in
 * AlElegirRuta or from a search in Buscar, and both end in ClickLista, which matches the buttons
 * to the selection.
 */
#include "media/frmSelTexto.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "media/Cursor.h"
#include "media/Medidas.h"
#include "media/frmBuscarTextos.h"
#include "media/visor/frmMostrarTexto.h"
#include "platform/Avisos.h"
#include "questions/PanelCategorias.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "ui/ListaEntidades.h"
#include "ui/AvisosQt.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"

#include <QLabel>
#include <QPushButton>

using Medios::Px;

namespace {
QStringList Consts()
{
    // Position 0 is blank so that value(1) is the results heading and value(2) the preview title;
    // a new entry belongs at the end.
    QStringList t{QString(), QStringLiteral("Resultados de la búsqueda"), QStringLiteral("Vista previa")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmSelTexto"), t);
    return t;
}

QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, int x, int y, bool negrita = false)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    if (negrita) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->move(Px(x), Px(y));
    return l;
}
}

// A Null answer becomes 0, the same value a cancelled dialog gives, so callers have one case to
// test.
std::int32_t frmSelTexto::Mostrar()
{
    Peticion p;
    p.tipo = TipoPeticion::SeleccionarTexto;
    p.titulo = QStringLiteral("Seleccionar texto");
    const QVariant r = Pregunta(p);
    return r.isNull() ? 0 : r.toInt();
}

FrmSelTexto::FrmSelTexto(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmSelTexto"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(QStringLiteral("Seleccionar texto"));
    setFixedSize(Px(6255) - 8, Px(5235) - 30);
    auto* paso1 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("&1)"), 120, 120, true);
    Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Seleccione una categoría."), 360, 120);
    panel_ = new PanelCategorias(this);
    panel_->setGeometry(Px(360), Px(360), Px(3135) + 60, Px(1815));
    // The buddy is what makes the &1 mnemonic work: a label takes no focus itself and passes it to
    // the panel.
    paso1->setBuddy(panel_);
    auto* paso2 = Etiqueta(this, QStringLiteral("Label4"), QStringLiteral("&2)"), 120, 2280, true);
    Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("Seleccione un texto y haga clic en Aceptar."), 360, 2280);
    lstTextos_ = new ListaOrdenada(this);
    EligeAlEntrar(lstTextos_);
    lstTextos_->setObjectName(QStringLiteral("lstTextos"));
    lstTextos_->setGeometry(Px(360), Px(2520), Px(4455), Px(2595));
    paso2->setBuddy(lstTextos_);
    cmdBuscar_ = new QPushButton(QStringLiteral("&Buscar..."), this);
    cmdBuscar_->setObjectName(QStringLiteral("cmdBuscar"));
    // An auto-default button would become the default on receiving the focus; switched off here,
    // Enter stays with Aceptar.
    cmdBuscar_->setAutoDefault(false);
    cmdBuscar_->setGeometry(Px(4920), Px(360), Px(1215), Px(375));
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setDefault(true);
    cmdAceptar_->setGeometry(Px(4920), Px(2520), Px(1215), Px(375));
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar_->setAutoDefault(false);
    cmdCancelar_->setGeometry(Px(4920), Px(3000), Px(1215), Px(375));
    cmdVistaPrevia_ = new QPushButton(QStringLiteral("&Vista previa..."), this);
    cmdVistaPrevia_->setObjectName(QStringLiteral("cmdVistaPrevia"));
    cmdVistaPrevia_->setAutoDefault(false);
    cmdVistaPrevia_->setGeometry(Px(4920), Px(3600), Px(1215), Px(375));
    setTabOrder(panel_, cmdBuscar_);
    setTabOrder(cmdBuscar_, lstTextos_);
    setTabOrder(lstTextos_, cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);
    setTabOrder(cmdCancelar_, cmdVistaPrevia_);

    connect(panel_, &PanelCategorias::SelectedPath, this, &FrmSelTexto::AlElegirRuta);
    connect(lstTextos_, &QListWidget::itemSelectionChanged, this, &FrmSelTexto::ClickLista);
    // A double click follows the state of the Aceptar button, so it does nothing while no text is
    // selected.
    connect(lstTextos_, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdAceptar_->isEnabled())
            Aceptar();
    });
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmSelTexto::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdBuscar_, &QPushButton::clicked, this, &FrmSelTexto::Buscar);
    connect(cmdVistaPrevia_, &QPushButton::clicked, this, &FrmSelTexto::VistaPrevia);
}

// Must run before exec: it clears the previous answer and disables the two buttons that need a
// selected text.
void FrmSelTexto::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    resultado_ = 0;
    cmdAceptar_->setEnabled(false);
    cmdVistaPrevia_->setEnabled(false);
    panel_->Path(QStringLiteral("/Textos"));
    panel_->setFocus();
}

void FrmSelTexto::AlElegirRuta(const QString& ruta)
{
    // Category paths begin with a slash. The results heading that Buscar sets as path does not, so
    // "/Textos" refills the list while "Resultados de la búsqueda" leaves the rows found alone.
    if (!ruta.startsWith(u'/'))
        return;
    Protegido(windowTitle(), [&] {
        cListaCategs& l = panel_->Lista();
        // Choosing a real category ends the search, so its heading leaves the pane; without a
        // heading the refresh is spared.
        if (!l.NameSpace(1).isEmpty()) {
            l.NameSpace(1, QString());
            l.Refresh();
        }
        Medios::RelojDeArena reloj;
        LlenaListaElementosCategoria(2, lstTextos_, IndiceCategoria(panel_->Path()), Opciones().MuestraSubcategs);
        // No row stays selected after a fill: the user has to choose one before Aceptar is
        // enabled.
        lstTextos_->setCurrentRow(-1);
        lstTextos_->clearSelection();
    });
    // Runs after a failed fill too, so the buttons agree with whatever the list now holds.
    ClickLista();
}

// Returns the Index kept in the row's UserRole data, or 0 when nothing is selected. A disabled
// list counts as no selection, whatever rows it has.
std::int32_t FrmSelTexto::Seleccionado() const
{
    const auto sel = lstTextos_->selectedItems();
    if (!lstTextos_->isEnabled() || sel.isEmpty())
        return 0;
    return sel.first()->data(Qt::UserRole).toInt();
}

void FrmSelTexto::ClickLista()
{
    const bool hay = Seleccionado() != 0;
    cmdAceptar_->setEnabled(hay);
    cmdVistaPrevia_->setEnabled(hay);
}

void FrmSelTexto::Aceptar()
{
    const std::int32_t n = Seleccionado();
    if (!n)
        return;
    // Stored just before accept, and nowhere else but in Carga's reset; closing the dialog any
    // other way therefore leaves 0.
    resultado_ = n;
    accept();
}

void FrmSelTexto::Buscar()
{
    BusquedaTextos b;
    // Giving up the search form leaves the pane, the list and the selection as they were.
    if (!frmBuscarTextos::Mostrar(b))
        return;
    Protegido(windowTitle(), [&] {
        const QString sql = ConsultaBusquedaTextos(BD(), b);
        cListaCategs& l = panel_->Lista();
        const QString resultados = Consts().value(1);
        // The heading is first given to the pane and then made its current path; AlElegirRuta
        // ignores it for lack of a slash.
        l.NameSpace(1, resultados);
        l.Path(resultados);
        Medios::RelojDeArena reloj;
        LlenaLista(lstTextos_, sql, QStringLiteral("Desc"), true, QStringLiteral("Index"));
    });
    // The first hit is selected at once, unlike after choosing a category, so Aceptar is ready
    // without another click.
    if (lstTextos_->isEnabled() && lstTextos_->count() > 0) {
        lstTextos_->setCurrentRow(0);
        lstTextos_->setFocus();
    }
    ClickLista();
}

void FrmSelTexto::VistaPrevia()
{
    const std::int32_t n = Seleccionado();
    if (!n)
        return;
    QString texto;
    // The text is read from the database for each preview; when the read fails, no viewer opens.
    if (!Protegido(windowTitle(), [&] { texto = CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), n); }))
        return;
    frmMostrarTexto::Mostrar(Consts().value(2), texto, VisorTextos::OpcionEditar, n);
}

void RegistraSelTexto()
{
    RegistraDialogo(TipoPeticion::SeleccionarTexto, [](const Peticion& p) -> QVariant {
        FrmSelTexto f(DueñoDeAviso(p));
        // The dialog lives on the stack, so its Index has to be read after exec and before this
        // function ends.
        f.Carga();
        f.exec();
        return f.Resultado();
    });
}
