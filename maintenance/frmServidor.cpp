/*
 * Edits the name of the database service and its data folder, and offers a list of services to
 * pick from. Each static Mostrar wraps its arguments in a Peticion and calls Pregunta; the
 * answerers installed by Registra build the dialog and run it. FrmServidor starts from the stored
 * configuration and closes by Aceptar only when GuardaServidor returns no error text. Its two "…"
 * buttons copy a chooser's answer into their field, and an empty answer leaves the field
 * unchanged. FrmSelServicio keeps each service's name in the item data, apart from the text of the
 * row.
 */
#include "maintenance/frmServidor.h"

#include "maintenance/OpcionesMantenimiento.h"
#include "maintenance/Servidor.h"
#include "platform/Avisos.h"
#include "platform/Servicios.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmPideArchivoCarpeta.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Configuración del servidor");
// Item data role for a row's service name; Elegido and the description read it from here, since
// the visible text is indented and need not be the name.
constexpr int kNombre = Qt::UserRole;
}

FrmServidor::FrmServidor(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmServidor"));
    setWindowTitle(kTitulo);
    auto* l1 = new QLabel(QStringLiteral("&Nombre del servicio:"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    txtServicio_ = new QLineEdit(this);
    txtServicio_->setObjectName(QStringLiteral("txtServicio"));
    l1->setBuddy(txtServicio_);
    auto* selServicio = new QPushButton(QStringLiteral("…"), this);
    selServicio->setObjectName(QStringLiteral("cmdSelServicio"));
    selServicio->setAccessibleName(QStringLiteral("Seleccionar servicio"));
    lblServicio_ = new QLabel(this);
    lblServicio_->setObjectName(QStringLiteral("lblServicio"));
    auto* l2 = new QLabel(QStringLiteral("Carpeta de la &base de datos:"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    txtCarpeta_ = new QLineEdit(this);
    txtCarpeta_->setObjectName(QStringLiteral("txtCarpeta"));
    l2->setBuddy(txtCarpeta_);
    auto* selCarpeta = new QPushButton(QStringLiteral("…"), this);
    selCarpeta->setObjectName(QStringLiteral("cmdSelCarpeta"));
    selCarpeta->setAccessibleName(QStringLiteral("Seleccionar carpeta"));
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("cmdAceptar"));
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // The width is set to the height hint, which makes the two chooser buttons square.
    for (QPushButton* b : {selServicio, selCarpeta})
        b->setFixedWidth(b->sizeHint().height());

    auto* g = new QGridLayout;
    g->addWidget(l1, 0, 0, 1, 2);
    g->addWidget(txtServicio_, 1, 0);
    g->addWidget(selServicio, 1, 1);
    g->addWidget(lblServicio_, 2, 0, 1, 2);
    g->addWidget(l2, 3, 0, 1, 2);
    g->addWidget(txtCarpeta_, 4, 0);
    g->addWidget(selCarpeta, 4, 1);
    auto* botones = new QVBoxLayout;
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    botones->addStretch();
    auto* todo = new QHBoxLayout(this);
    todo->addLayout(g, 1);
    todo->addLayout(botones);

    connect(txtServicio_, &QLineEdit::textChanged, this, [this] { ActualizaNombreVisible(); });
    connect(selServicio, &QPushButton::clicked, this, [this] { SelServicio(); });
    connect(selCarpeta, &QPushButton::clicked, this, [this] { SelCarpeta(); });
    connect(aceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { reject(); });

    ContextoUI::LocalizaFormulario(this);
    txtServicio_->setText(Configuracion().BDService);
    txtCarpeta_->setText(Configuracion().BDDataPath);
    // setText emits textChanged only when the text really changes. With an empty stored name
    // nothing is emitted, so the label is brought up to date here in any case.
    ActualizaNombreVisible();
    FijaTamañoDialogo(*this);
}

FrmServidor::~FrmServidor()
{
    ContextoUI::OlvidaFormulario(this);
}

void FrmServidor::ActualizaNombreVisible()
{
    // Starts empty, so the label is cleared when the connection fails or the typed name matches no
    // service. The match is exact, including case, and the first one wins. Since this runs at each
    // change of the text, the label is blank while a name is half typed.
    QString visible;
    ServiciosSistema& s = ServiciosActuales();
    if (s.Conecta())
        for (const DatosServicio& d : s.Lista())
            if (d.nombre == txtServicio_->text()) {
                visible = d.nombreVisible;
                break;
            }
    lblServicio_->setText(visible);
}

void FrmServidor::SelServicio()
{
    // The list is narrowed by a filter derived from the configured data source type. An accepted
    // name goes through setText, which also refreshes the label under the field.
    const QString r = FrmSelServicio::Mostrar(txtServicio_->text(), FiltroServicios(Configuracion().BDDSNType));
    if (!r.isEmpty())
        txtServicio_->setText(r);
    txtServicio_->setFocus();
}

void FrmServidor::SelCarpeta()
{
    // With an empty field the chooser opens at the MySQL data folder for "velmora"; otherwise it
    // opens at the text as typed.
    const QString inicio =
        txtCarpeta_->text().isEmpty() ? CarpetaDatosMySQL(QStringLiteral("velmora")) : txtCarpeta_->text();
    const QString r = FrmPideArchivoCarpeta::Mostrar(inicio, QStringLiteral("Seleccione la carpeta de la base de datos."),
                                                     kTitulo, QString());
    if (!r.isEmpty())
        txtCarpeta_->setText(r);
    txtCarpeta_->setFocus();
}

void FrmServidor::Aceptar()
{
    // A non-empty result is the message to show. The dialog then stays open with both texts kept
    // and the focus on the folder, so the user can correct it and accept again.
    if (const QString fallo = GuardaServidor(txtServicio_->text(), txtCarpeta_->text()); !fallo.isEmpty()) {
        MsgBoxPlus(fallo, QString(), 64, kTitulo, this);
        txtCarpeta_->setFocus();
        return;
    }
    accept();
}

void FrmServidor::Registra()
{
    // The result of exec is not needed: accepting has already saved from inside the dialog, and
    // cancelling saves nothing, so both give the same empty answer.
    RegistraDialogo(TipoPeticion::Servidor, [](const Peticion& p) -> QVariant {
        FrmServidor f(p.dueño);
        f.exec();
        return {};
    });
    RegistraDialogo(TipoPeticion::SelServicio, [](const Peticion& p) -> QVariant {
        // p.valor is the name to preselect, and "filtro" must be spelt as in
        // FrmSelServicio::Mostrar, which puts it there. Cancelling answers with an empty text.
        FrmSelServicio f(p.valor, p.extra.value(QStringLiteral("filtro")).toString(), p.dueño);
        return f.exec() == QDialog::Accepted ? f.Elegido() : QString();
    });
}

void FrmServidor::Mostrar()
{
    Peticion p;
    p.tipo = TipoPeticion::Servidor;
    p.titulo = kTitulo;
    p.dueño = ContextoUI::VentanaPrincipal();
    Pregunta(p);
}

FrmSelServicio::FrmSelServicio(const QString& porDefecto, const QString& filtro, QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmSelServicio"));
    setWindowTitle(QStringLiteral("Seleccionar servicio"));
    lista_ = new QListWidget(this);
    lista_->setObjectName(QStringLiteral("Lista"));
    auto* marco = new QGroupBox(QStringLiteral("Descripción"), this);
    marco->setObjectName(QStringLiteral("frDesc"));
    txtDesc_ = new QPlainTextEdit(marco);
    txtDesc_->setObjectName(QStringLiteral("txtDesc"));
    txtDesc_->setReadOnly(true);
    (new QVBoxLayout(marco))->addWidget(txtDesc_);
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("cmdAceptar"));
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lista_, 3);
    todo->addWidget(marco, 1);
    todo->addLayout(botones);

    // AgrupaServicios decides the rows and their order; the loop gives each one of three forms: a
    // heading, a notice without a service name, or a service.
    const ListaServicios l = AgrupaServicios(porDefecto, filtro);
    const QIcon icono = QIcon::fromTheme(QStringLiteral("system-run"));
    for (const FilaServicio& f : l.filas) {
        auto* item = new QListWidgetItem(f.texto, lista_);
        item->setData(kNombre, f.nombre);
        if (f.cabecera) {
            QFont negrita = item->font();
            negrita.setBold(true);
            item->setFont(negrita);
            // Enabled but not selectable: a click can still make a heading the current row, but
            // never a selected one. Elegido relies on this difference.
            item->setFlags(Qt::ItemIsEnabled);
        } else if (f.nombre.isEmpty()) {
            // A notice row has no flags at all, so it can be neither selected nor activated.
            item->setFlags(Qt::NoItemFlags);
        } else {
            // The program's own icon is preferred; a null image falls back to the theme's general
            // one. The two blanks put before the text set services in under their heading.
            const QImage propio = IconoPrograma(f.programa);
            item->setIcon(propio.isNull() ? icono : QIcon(QPixmap::fromImage(propio)));
            item->setText(QStringLiteral("  ") + f.texto);
            item->setToolTip(f.programa);
        }
    }
    // A negative index means that there is no row to preselect.
    if (l.seleccionada >= 0) {
        lista_->setCurrentRow(l.seleccionada);
        lista_->scrollToItem(lista_->currentItem());
    }
    connect(lista_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* i) {
        // The item is null when the list loses its current row. That case and a row without a name
        // both clear the description, and no service is queried.
        const QString nombre = i ? i->data(kNombre).toString() : QString();
        txtDesc_->setPlainText(nombre.isEmpty() ? QString()
                                                : ServiciosActuales().Propiedad(nombre, QStringLiteral("Description")));
    });
    // Goes through the button so that a double click meets the same checks as accepting; on a
    // heading it brings up the request to select a service.
    connect(lista_, &QListWidget::itemDoubleClicked, this, [aceptar] { aceptar->click(); });
    connect(aceptar, &QPushButton::clicked, this, [this] {
        // The notice line stands for no service: accepting it is cancelling.
        if (lista_->count() == 1 && lista_->item(0)->data(kNombre).toString().isEmpty()) {
            reject();
            return;
        }
        // Reached with a heading as current row or with no selection; the dialog stays open after
        // the message.
        if (Elegido().isEmpty()) {
            MsgBoxPlus(QStringLiteral("Debe seleccionar un servicio de la lista."), QString(), 64, windowTitle(), this);
            return;
        }
        accept();
    });
    connect(cancelar, &QPushButton::clicked, this, [this] { reject(); });
}

QString FrmSelServicio::Elegido() const
{
    const QListWidgetItem* i = lista_->currentItem();
    // The current row alone is not enough, because a heading can be current without being
    // selected.
    return i && i->isSelected() ? i->data(kNombre).toString() : QString();
}

QString FrmSelServicio::Mostrar(const QString& porDefecto, const QString& filtro)
{
    Peticion p;
    p.tipo = TipoPeticion::SelServicio;
    p.titulo = QStringLiteral("Seleccionar servicio");
    p.valor = porDefecto;
    p.extra.insert(QStringLiteral("filtro"), filtro);
    p.dueño = ContextoUI::VentanaPrincipal();
    const QVariant r = Pregunta(p);
    // A null answer and an empty text both come out as "", which SelServicio treats as no choice.
    return r.isNull() ? QString() : r.toString();
}
