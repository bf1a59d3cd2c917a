/*
 * Asks for a search text in a modal dialog and builds the select that looks for it in the
 * descriptions of a table. Mostrar sends a request through Pregunta; the handler set up by
 * RegistraBuscarImagenes creates the dialog, runs it and answers with the text or an empty
 * QVariant. That registration has to run before a request can reach the dialog. The query is built
 * separately, so callers run it themselves with the text they got back.
 */
#include "media/frmBuscarImagenes.h"

#include "data/PatronLike.h"
#include "data/cDatabase.h"
#include "media/Medidas.h"
#include "platform/Avisos.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Medios::Px;

namespace {
QStringList Consts()
{
    // Entry 0 is blank so that a message's number is its position; Buscar takes number 1.
    QStringList t{QString(), QStringLiteral("Debe introducir el texto a buscar.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmBuscarImágenes"), t);
    return t;
}
}

bool frmBuscarImagenes::Mostrar(QString& texto, const QString& titulo)
{
    Peticion p;
    p.tipo = TipoPeticion::BuscarImagenes;
    p.titulo = titulo;
    const QVariant r = Pregunta(p);
    // The handler answers a cancel with an empty QVariant. texto is then left as the caller had
    // it, and true means cancelled.
    if (r.isNull() || !r.isValid())
        return true;
    texto = r.toString();
    return false;
}

QString ConsultaBusquedaDescripcion(const cDatabase& bd, const QString& tabla, const QString& texto,
                                    const QString& cola)
{
    // Only texto is turned into a quoted pattern. tabla and cola go in as they stand, so a tail
    // such as " order by Desc" must bring its own leading space.
    return QStringLiteral("select * from ") + tabla + QStringLiteral(" where Desc like ") +
           CitaPatronSubcadena(bd, texto) + cola + u';';
}

FrmBuscarImagenes::FrmBuscarImagenes(const QString& titulo, QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmBuscarImágenes"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(QStringLiteral("Buscar imágenes"));
    // The client area: room for both buttons below each other.
    setFixedSize(Px(6015) - 8, Px(600 + 375 + 120));
    auto* etiqueta = new QLabel(QStringLiteral("&Texto a buscar:"), this);
    etiqueta->setObjectName(QStringLiteral("Label1"));
    etiqueta->move(Px(120), Px(120) + 3);
    txtTexto_ = new QLineEdit(this);
    txtTexto_->setObjectName(QStringLiteral("txtTexto"));
    txtTexto_->setGeometry(Px(1440), Px(120), Px(3012), Px(288) + 2);
    etiqueta->setBuddy(txtTexto_);
    cmdBuscar_ = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdBuscar_->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar_->setDefault(true);
    cmdBuscar_->setGeometry(Px(4680), Px(120), Px(1215), Px(375));
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    // Without this, Cancelar would become the default button on getting the focus, and Enter would
    // cancel instead of search.
    cmdCancelar_->setAutoDefault(false);
    cmdCancelar_->setGeometry(Px(4680), Px(600), Px(1215), Px(375));
    connect(cmdBuscar_, &QPushButton::clicked, this, &FrmBuscarImagenes::Buscar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    ContextoUI::LocalizaFormulario(this);
    // Set after LocalizaFormulario so that the caller's caption is the one that stays.
    if (!titulo.isEmpty())
        setWindowTitle(titulo);
    txtTexto_->setFocus();
}

void FrmBuscarImagenes::Buscar()
{
    // Only a truly empty box is refused; a text of blanks passes and is kept untrimmed.
    if (txtTexto_->text().isEmpty()) {
        Mensaje(Consts().value(1), 64, windowTitle());
        txtTexto_->setFocus();
        return;
    }
    // cancelado_ starts as true, so closing the window by any other way than this one counts as a
    // cancel.
    cancelado_ = false;
    texto_ = txtTexto_->text();
    accept();
}

void RegistraBuscarImagenes()
{
    RegistraDialogo(TipoPeticion::BuscarImagenes, [](const Peticion& p) -> QVariant {
        // The dialog lives on the stack: its result is read after exec returns and copied into the
        // answer before it is destroyed.
        FrmBuscarImagenes f(p.titulo, DueñoDeAviso(p));
        f.exec();
        if (f.Cancelado())
            return {};
        return f.Texto();
    });
}
