/*
 * Asks for a text and the places to search, and builds the query over Textos from the answer.
 * Mostrar sends a request through Pregunta; the handler registered by RegistraBuscarTextos runs
 * the dialog and packs its result into a map, which Mostrar unpacks into the caller's struct. The
 * two sides agree on the keys "texto", "desc" and "enTexto" alone, so a key has to be changed in
 * both. The dialog insists on a text and at least one place, while the query builder also copes
 * with none.
 */
#include "media/frmBuscarTextos.h"

#include "data/PatronLike.h"
#include "data/cDatabase.h"
#include "media/Medidas.h"
#include "platform/Avisos.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Medios::Px;

namespace {
QStringList Consts()
{
    // The positions are the values of falta in Buscar, with 0 kept blank for "nothing missing".
    // New messages go at the end.
    QStringList t{QString(), QStringLiteral("Debe introducir el texto a buscar."),
                  // Ours: a search needs a place to look in.
                  QStringLiteral("Debe marcar al menos un lugar donde buscar.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmBuscarTextos"), t);
    return t;
}
}

bool frmBuscarTextos::Mostrar(BusquedaTextos& busqueda)
{
    Peticion p;
    p.tipo = TipoPeticion::BuscarTextos;
    p.titulo = QStringLiteral("Buscar textos");
    const QVariant r = Pregunta(p);
    // On a cancel busqueda keeps what the caller put in it. Mind the sense of the result: false
    // means cancelled here, whereas frmBuscarImagenes::Mostrar returns true for that.
    if (r.isNull() || !r.isValid())
        return false;
    const QVariantMap m = r.toMap();
    busqueda.texto = m.value(QStringLiteral("texto")).toString();
    busqueda.enDescripcion = m.value(QStringLiteral("desc")).toBool();
    busqueda.enTexto = m.value(QStringLiteral("enTexto")).toBool();
    return true;
}

QString ConsultaBusquedaTextos(const cDatabase& bd, const BusquedaTextos& b)
{
    // One pattern serves both columns. With both places set the result reads "select * from Textos
    // where (Desc like P) or (Texto like P);", P being the quoted pattern; with one place the "or"
    // and the other bracket drop out.
    const QString patron = CitaPatronSubcadena(bd, b.texto);
    QString sql = QStringLiteral("select * from Textos where");
    if (b.enDescripcion)
        sql += QStringLiteral(" (Desc like ") + patron + u')';
    if (b.enDescripcion && b.enTexto)
        sql += QStringLiteral(" or");
    if (b.enTexto)
        sql += QStringLiteral(" (Texto like ") + patron + u')';
    // Without a condition the statement would end in a bare "where" and be invalid SQL.
    if (!b.enDescripcion && !b.enTexto)
        sql += QStringLiteral(" Index = -1"); // nothing to look in: no row
    return sql + u';';
}

FrmBuscarTextos::FrmBuscarTextos(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmBuscarTextos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(QStringLiteral("Buscar textos"));
    setFixedSize(Px(6015) - 8, Px(1095) + 4);
    auto* etiqueta = new QLabel(QStringLiteral("&Texto a buscar:"), this);
    etiqueta->setObjectName(QStringLiteral("Label1"));
    etiqueta->move(Px(120), Px(120) + 3);
    txtTexto_ = new QLineEdit(this);
    txtTexto_->setObjectName(QStringLiteral("txtTexto"));
    txtTexto_->setGeometry(Px(1440), Px(120), Px(3012), Px(288) + 2);
    etiqueta->setBuddy(txtTexto_);
    chkDesc_ = new QCheckBox(QStringLiteral("Buscar en la &descripción"), this);
    chkDesc_->setObjectName(QStringLiteral("chkDesc"));
    chkDesc_->setGeometry(Px(1440), Px(480), Px(3012), Px(240));
    chkTexto_ = new QCheckBox(QStringLiteral("Buscar en el te&xto"), this);
    chkTexto_->setObjectName(QStringLiteral("chkTexto"));
    chkTexto_->setGeometry(Px(1440), Px(720), Px(3012), Px(240));
    cmdBuscar_ = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdBuscar_->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar_->setDefault(true);
    cmdBuscar_->setGeometry(Px(4680), Px(120), Px(1215), Px(375));
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar_->setAutoDefault(false);
    cmdCancelar_->setGeometry(Px(4680), Px(600), Px(1215), Px(375));
    connect(cmdBuscar_, &QPushButton::clicked, this, &FrmBuscarTextos::Buscar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come last, because Carga writes to the boxes created above.
    Carga();
}

// Puts the dialog in its starting state: cancelled, no text, and just the description ticked, the
// same defaults as BusquedaTextos.
void FrmBuscarTextos::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    cancelado_ = true;
    txtTexto_->clear();
    chkDesc_->setChecked(true);
    chkTexto_->setChecked(false);
    txtTexto_->setFocus();
}

void FrmBuscarTextos::Buscar()
{
    const QStringList c = Consts();
    // The text is checked first, so with both the text and the places missing only message 1
    // appears, and the second shows up on the next try.
    int falta = 0;
    if (txtTexto_->text().isEmpty())
        falta = 1;
    else if (!chkDesc_->isChecked() && !chkTexto_->isChecked())
        falta = 2;
    // The dialog stays open after the notice, with the focus on the control to correct: the text
    // box for 1, the description tick for 2.
    if (falta) {
        Mensaje(c.value(falta), 64, windowTitle());
        (falta == 1 ? static_cast<QWidget*>(txtTexto_) : chkDesc_)->setFocus();
        return;
    }
    cancelado_ = false;
    // Filled in the order of the struct's fields: text, description, text body. The two flags are
    // both bool, so swapping them would compile and search the wrong column.
    resultado_ = {txtTexto_->text(), chkDesc_->isChecked(), chkTexto_->isChecked()};
    accept();
}

void RegistraBuscarTextos()
{
    RegistraDialogo(TipoPeticion::BuscarTextos, [](const Peticion& p) -> QVariant {
        FrmBuscarTextos f(DueñoDeAviso(p));
        f.exec();
        // The empty QVariant is what Mostrar takes for a cancel; a map is sent for accepted
        // searches only.
        if (f.Cancelado())
            return {};
        const BusquedaTextos b = f.Resultado();
        return QVariantMap{{QStringLiteral("texto"), b.texto},
                           {QStringLiteral("desc"), b.enDescripcion},
                           {QStringLiteral("enTexto"), b.enTexto}};
    });
}
