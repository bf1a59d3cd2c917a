/*
 * Asks whether review tests are made for the group shown or for all enrolled students. Mostrar
 * sends a request through Pregunta, and the handler set by RegistraDialogoGenerarTests answers it
 * by running the dialog. The answer travels as a QVariant: a bool for the choice, an empty one for
 * a cancel.
 */
#include "tests/frmGenerarTests.h"

#include "platform/Avisos.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FrmGenerarTests::FrmGenerarTests(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmGenerarTests"));
    setWindowTitle(QStringLiteral("Generar tests de repaso"));
    auto* v = new QVBoxLayout(this);
    auto* l = new QLabel(QStringLiteral("Indique los alumnos a los que se aplicará la operación:"), this);
    l->setObjectName(QStringLiteral("Label2"));
    v->addWidget(l);
    optGrupo_ = new QRadioButton(QStringLiteral("Generar tests de repaso para los alumnos del &grupo mostrado"), this);
    optGrupo_->setObjectName(QStringLiteral("optGrupo"));
    // Both radio buttons share a parent and so exclude each other; with one checked from the
    // start, Aceptar need only read the other.
    optGrupo_->setChecked(true);
    optTodos_ = new QRadioButton(QStringLiteral("Generar tests de repaso para &todos los alumnos matriculados"), this);
    optTodos_->setObjectName(QStringLiteral("optTodos"));
    v->addWidget(optGrupo_);
    v->addWidget(optTodos_);
    auto* b = new QHBoxLayout;
    b->addStretch();
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    b->addWidget(cmdAceptar_);
    b->addWidget(cmdCancelar_);
    v->addLayout(b);
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmGenerarTests::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // The texts are localized before the size is fixed, since their length decides how much room
    // the layout needs.
    ContextoUI::LocalizaFormulario(this);
    FijaTamañoDialogo(*this);
}

// The only place that clears cancelado_, so Cancel, Esc and the close box all count as cancelled.
void FrmGenerarTests::Aceptar()
{
    todos_ = optTodos_->isChecked();
    cancelado_ = false;
    accept();
}

void frmGenerarTests::Mostrar(bool& cancelado, bool& todos)
{
    Peticion p;
    p.tipo = TipoPeticion::GenerarTests;
    p.titulo = QStringLiteral("Generar tests de repaso");
    const QVariant r = Pregunta(p);
    cancelado = r.isNull() || !r.isValid();
    if (!cancelado) todos = r.toBool();
}

void RegistraDialogoGenerarTests()
{
    // exec blocks until the dialog closes, so it can live on the stack and be read right after.
    RegistraDialogo(TipoPeticion::GenerarTests, [](const Peticion& p) -> QVariant {
        FrmGenerarTests f(DueñoDeAviso(p));
        f.exec();
        if (f.Cancelado()) return {};
        return f.Todos();
    });
}
