#include "ui/frmMuestraLista.h"

#include "platform/Avisos.h"
#include "runtime/cLista.h"
#include "ui/ContextoUI.h"

#include <QListWidget>
#include <QPushButton>

FrmMuestraLista::FrmMuestraLista(QWidget* dueño) : DialogoAviso(dueño, QStringLiteral("frmMuestraLista"))
{
    LocalizeConstants(QStringLiteral("es"));
    lstLista_ = new QListWidget(this);
    lstLista_->setObjectName(QStringLiteral("lstLista"));
    lstLista_->setGeometry(Px(120), Px(120), Px(5415), Px(2790));
    cmdCerrar_ = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar_->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar_->setGeometry(Px(5760), Px(120), Px(1215), Px(375));
    PonBotonCancelar(cmdCerrar_);
    connect(cmdCerrar_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(lstLista_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { MuestraLinea(); });
    FijaTamaño(Px(7095), Px(3015));
    ContextoUI::LocalizaFormulario(this);
}

void FrmMuestraLista::LocalizeConstants(const QString&)
{
    Consts = {QStringLiteral("(No hay elementos que mostrar)")};
    ContextoUI::LocalizaConsts(objectName(), Consts);
}

void FrmMuestraLista::Carga(const QStringList& lineas, const QString& titulo)
{
    lstLista_->clear();
    lstLista_->setEnabled(true);
    lstLista_->addItems(lineas);
    if (lineas.isEmpty()) {
        lstLista_->addItem(Consts.value(0));
        lstLista_->setEnabled(false);
    }
    setWindowTitle(titulo);
}

void FrmMuestraLista::MuestraLinea()
{
    if (!lstLista_->isEnabled())
        return;
    const QListWidgetItem* it = lstLista_->currentItem();
    if (!it || !it->isSelected())
        return;
    Mensaje(it->text(), 0, windowTitle());
}

void FrmMuestraLista::showEvent(QShowEvent* e)
{
    DialogoAviso::showEvent(e);
    CentraSobre(parentWidget());
}

void FrmMuestraLista::Mostrar(const cLista& lista, const QString& titulo)
{
    Peticion p;
    p.tipo = TipoPeticion::MuestraLista;
    p.titulo = titulo;
    for (std::int32_t i = 0; i < lista.ListCount(); ++i)
        p.opciones << lista.List(i);
    p.dueño = ContextoUI::VentanaPrincipal();
    Pregunta(p);
}
