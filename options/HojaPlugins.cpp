/*
 * Shows the installed plug-ins and passes the buttons' work to logica_, then brings the rows,
 * buttons and restart notice into line with the result. Each row carries its entry number, counted
 * from 1, in the user data of column 0, and 0 stands for no selection throughout. Those numbers
 * are positions in ListaPlugins, so the rows must be rebuilt whenever entries are removed. Actions
 * take effect when clicked, and an uninstall may end by closing the dialog and restarting the
 * program.
 */
#include "options/HojaPlugins.h"

#include "exchange/Plugins.h"
#include "options/TextosOpciones.h"
#include "options/frmOpciones2.h"
#include "shell/Cierre.h"
#include "shell/Globales.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// These are column positions in odgPlugs; the order must match the header labels and the texts
// given to each new row.
enum ColumnaPlugins { Imagen, Nombre, Estado };
constexpr int kIndicePlugins = 7;
} // namespace

// The title goes in as a function because the dialog can be renamed after its pages exist; a
// message then carries the caption of that moment.
HojaPlugins::HojaPlugins(FrmOpciones2& marco)
    : HojaOpciones(marco, kIndicePlugins),
      logica_(
          marco.Programa(), marco.Consts, [&marco] { return marco.windowTitle(); }, &marco)
{
    auto* todo = new QVBoxLayout(this);
    auto* etiqueta = new QLabel(Texto(TextoOpc::PlugInstalados), this);
    odgPlugs = new QTreeWidget(this);
    odgPlugs->setObjectName(QStringLiteral("odgPlugs"));
    odgPlugs->setRootIsDecorated(false);
    odgPlugs->setColumnCount(3);
    odgPlugs->setHeaderLabels({QString(), Texto(TextoOpc::PlugColumnaPlugin),
                               Texto(TextoOpc::PlugColumnaEstado)});
    // The accessible name is the label without its key mark and colon: "&Lista:" would become
    // "Lista".
    QString nombreLista = Texto(TextoOpc::PlugInstalados).remove(u'&');
    if (nombreLista.endsWith(u':'))
        nombreLista.chop(1);
    odgPlugs->setAccessibleName(nombreLista);
    QHeaderView* cabecera = odgPlugs->header();
    // Otherwise the header would stretch the last column by itself and override the width
    // RepartoColumnas gives it.
    cabecera->setStretchLastSection(false);
    cabecera->setSectionResizeMode(Imagen, QHeaderView::Fixed);
    cabecera->resizeSection(Imagen, cabecera->sizeHint().height());
    cabecera->setSectionResizeMode(Nombre, QHeaderView::Interactive);
    cabecera->setSectionResizeMode(Estado, QHeaderView::Interactive);
    // The column widths depend on the viewport, whose resize events go to the viewport itself and
    // not to this page.
    odgPlugs->viewport()->installEventFilter(this);
    // The key in the label's text moves the focus to the list.
    etiqueta->setBuddy(odgPlugs);

    cmdPlugConfigurar = new QPushButton(Texto(TextoOpc::PlugConfigurar), this);
    cmdPlugConfigurar->setObjectName(QStringLiteral("cmdPlugConfigurar"));
    cmdPlugDesactivar = new QPushButton(Texto(TextoOpc::PlugActivar), this);
    cmdPlugDesactivar->setObjectName(QStringLiteral("cmdPlugDesactivar"));
    cmdPlugDesinstalar = new QPushButton(Texto(TextoOpc::PlugDesinstalar), this);
    cmdPlugDesinstalar->setObjectName(QStringLiteral("cmdPlugDesinstalar"));
    // Like the folders page: what takes effect at the next start says so.
    lblAvisoReinicioPlugins = new QLabel(this);
    lblAvisoReinicioPlugins->setObjectName(QStringLiteral("lblAvisoReinicioPlugins"));
    lblAvisoReinicioPlugins->setTextFormat(Qt::PlainText);
    lblAvisoReinicioPlugins->setWordWrap(true);
    lblAvisoReinicioPlugins->hide();
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdPlugConfigurar);
    botones->addWidget(cmdPlugDesactivar);
    botones->addWidget(cmdPlugDesinstalar);
    todo->addWidget(etiqueta);
    todo->addWidget(odgPlugs, 1);
    todo->addWidget(lblAvisoReinicioPlugins);
    todo->addLayout(botones);
    // Sets the state for no selection before any signal is connected.
    ActualizaBotones(0);

    // The new row is null when the selection is cleared, which turns into entry 0.
    connect(odgPlugs, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* fila) { ActualizaBotones(fila ? fila->data(0, Qt::UserRole).toInt() : 0); });
    // A click on the row already selected refreshes the buttons too.
    connect(odgPlugs, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* fila) { ActualizaBotones(fila->data(0, Qt::UserRole).toInt()); });
    connect(cmdPlugConfigurar, &QPushButton::clicked, this, [this] { Configurar(); });
    connect(cmdPlugDesactivar, &QPushButton::clicked, this, [this] { CambiaActivo(); });
    connect(cmdPlugDesinstalar, &QPushButton::clicked, this, [this] { Desinstalar(); });
}

// The resize is only observed: the event still goes to the base class and on to the viewport.
bool HojaPlugins::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == odgPlugs->viewport() && evento->type() == QEvent::Resize)
        RepartoColumnas();
    return HojaOpciones::eventFilter(objeto, evento);
}

void HojaPlugins::RepartoColumnas()
{
    QHeaderView* cabecera = odgPlugs->header();
    // Held at 0 while the viewport is narrower than the picture column, as can happen before the
    // first layout.
    const int resto = std::max(0, odgPlugs->viewport()->width() - cabecera->sectionSize(Imagen));
    cabecera->resizeSection(Nombre, resto * 2 / 3);
    // The state column takes the remainder, so no pixel is lost to the division: of 100, the name
    // gets 66 and the state 34.
    cabecera->resizeSection(Estado, resto - resto * 2 / 3);
}

void HojaPlugins::Carga()
{
    // The list as the file holds it when the dialog opens: another program
    // may have changed it since this one started.
    LeeListaPlugins();
    LlenaListaPlugins();
}

void HojaPlugins::ActualizaAviso()
{
    const QString aviso = logica_.AvisoReinicio();
    lblAvisoReinicioPlugins->setText(aviso);
    lblAvisoReinicioPlugins->setVisible(!aviso.isEmpty());
}

// Rebuilds every row from logica_, which drops the selection. Needed after an uninstall, since the
// entries behind the removed one move up and the old row numbers no longer fit.
void HojaPlugins::LlenaListaPlugins()
{
    odgPlugs->clear();
    for (const FilaPlugin& f : logica_.Filas()) {
        auto* fila = new QTreeWidgetItem(odgPlugs, {QString(), f.nombre, f.estado});
        fila->setData(0, Qt::UserRole, f.numero);
    }
    odgPlugs->setCurrentItem(nullptr);
    // Called directly because clearing a selection that is already empty emits no signal.
    ActualizaBotones(0);
    ActualizaAviso();
}

int HojaPlugins::Seleccionado() const
{
    QTreeWidgetItem* fila = odgPlugs->currentItem();
    return fila ? fila->data(0, Qt::UserRole).toInt() : 0;
}

void HojaPlugins::ActualizaBotones(int numero)
{
    const BotonesPlugins b = logica_.Botones(numero);
    cmdPlugConfigurar->setEnabled(b.configurar);
    cmdPlugDesactivar->setEnabled(b.activar);
    cmdPlugDesactivar->setText(b.textoActivar);
    cmdPlugDesinstalar->setEnabled(b.desinstalar);
}

void HojaPlugins::Configurar()
{
    // Entry 0 means no row is selected, and nothing happens.
    if (const int n = Seleccionado())
        logica_.Configura(n);
}

void HojaPlugins::CambiaActivo()
{
    const int n = Seleccionado();
    if (n == 0)
        return;
    // Returns the state the entry ends up in, not whether the change worked; after a failed
    // activation it is false and the row keeps its text.
    const bool activo = logica_.CambiaActivo(n);
    // The row in place and the caption; "Configurar..." follows at the next
    // click on a row.
    // Every row of the class changed with it.
    for (int i = 0; i < odgPlugs->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = odgPlugs->topLevelItem(i);
        const int m = fila->data(0, Qt::UserRole).toInt();
        // The entry number counts from 1 and the vector from 0, so entry 1 reads element 0. The
        // check keeps a number outside the list from indexing it.
        if (m >= 1 && m <= int(ListaPlugins().size()))
            fila->setText(Estado, Texto(ListaPlugins()[size_t(m - 1)].Active ? TextoOpc::PlugActivo
                                                                              : TextoOpc::PlugDesactivado));
    }
    cmdPlugDesactivar->setText(Texto(activo ? TextoOpc::PlugDesactivar : TextoOpc::PlugActivar));
    ActualizaAviso();
}

void HojaPlugins::Desinstalar()
{
    const int n = Seleccionado();
    // False leaves the page as it is, for instance when the user answers No.
    if (n == 0 || !logica_.Desinstala(n))
        return;
    // The list is rebuilt before the outcome is reported, so the message appears over a page that
    // no longer shows the plug-in.
    LlenaListaPlugins();
    odgPlugs->setFocus(Qt::OtherFocusReason);
    // Lets the rebuilt list be painted before InformaDesinstalacion opens its prompts.
    QCoreApplication::processEvents();
    if (logica_.InformaDesinstalacion())
        Reinicia();
}

// The dialog closes first and the restart is requested before the main window is told to close, so
// the request already stands when the shutdown begins.
void HojaPlugins::Reinicia()
{
    Marco().close();
    SolicitaReinicio();
    // After this handler returns; the main window asks its usual questions,
    // and a refusal leaves the restart pending for the next shutdown.
    if (QWidget* principal = VentanaPrincipal())
        QMetaObject::invokeMethod(principal, "close", Qt::QueuedConnection);
}

// Until this is called, index 7 has no creator from here. The dialog that asks for the page
// receives a new object with that dialog as its frame.
void RegistraHojaPlugins()
{
    RegistraHojaOpciones(kIndicePlugins, [](FrmOpciones2& marco) { return new HojaPlugins(marco); });
}
