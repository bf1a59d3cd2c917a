/*
 * Asks for a text and for the places to search, the question, its answers or both, and closes as
 * accepted only when the request is complete. The two check boxes drive the search button through
 * ActualizaBuscar, and Buscar checks the text. The answers are read straight from the controls, so
 * the caller must ask for them while the dialog object still exists.
 */
#include "questions/frmBuscarPreguntas.h"

#include "platform/Avisos.h"
#include "shell/InformeErrores.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmBuscarPreguntas::FrmBuscarPreguntas(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmBuscarPreguntas"));
    setWindowTitle(QStringLiteral("Buscar preguntas"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* etiqueta = new QLabel(QStringLiteral("&Texto a buscar:"), this);
    etiqueta->setObjectName(QStringLiteral("Label1"));
    txtTexto = new QLineEdit(this);
    txtTexto->setObjectName(QStringLiteral("txtTexto"));
    etiqueta->setBuddy(txtTexto);
    chkPregunta = new QCheckBox(QStringLiteral("Buscar en el texto de la &pregunta"), this);
    chkPregunta->setObjectName(QStringLiteral("chkPregunta"));
    chkPregunta->setChecked(true);
    chkRespuesta = new QCheckBox(QStringLiteral("Buscar en las &respuestas"), this);
    chkRespuesta->setObjectName(QStringLiteral("chkRespuesta"));
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));

    auto* g = new QGridLayout(this);
    g->addWidget(etiqueta, 0, 0);
    g->addWidget(txtTexto, 0, 1);
    g->addWidget(cmdBuscar, 0, 2);
    g->addWidget(chkPregunta, 1, 1);
    g->addWidget(cmdCancelar, 1, 2);
    g->addWidget(chkRespuesta, 2, 1);
    txtTexto->setMinimumWidth(260);

    connect(cmdBuscar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Buscar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkPregunta, &QCheckBox::toggled, this, &FrmBuscarPreguntas::ActualizaBuscar);
    connect(chkRespuesta, &QCheckBox::toggled, this, &FrmBuscarPreguntas::ActualizaBuscar);
    ContextoUI::LocalizaFormulario(this);
    // The boxes got their initial state before the signals were connected, so the button is
    // brought into line by hand.
    ActualizaBuscar();
    FijaTamañoDialogo(*this);
}

void FrmBuscarPreguntas::ActualizaBuscar()
{
    // Without a place to look there is no statement to build.
    cmdBuscar->setEnabled(chkPregunta->isChecked() || chkRespuesta->isChecked());
}

void FrmBuscarPreguntas::Buscar()
{
    // Buscar is public and can be called without the button, so the rule about having a place to
    // search is checked here too.
    if (!cmdBuscar->isEnabled()) return;
    if (txtTexto->text().isEmpty()) {
        // The message sits at position 1, with an empty entry at 0, and LocalizaConsts gets the
        // chance to replace it before it is shown.
        QStringList t{QString(), QStringLiteral("Debe introducir el texto a buscar.")};
        ContextoUI::LocalizaConsts(objectName(), t);
        Mensaje(t.value(1), 64, windowTitle());
        txtTexto->setFocus();
        return;
    }
    // This is the one place that clears the flag, so leaving with Cancelar, Esc or the window's
    // close button still counts as cancelled.
    cancelado_ = false;
    accept();
}

QString FrmBuscarPreguntas::Texto() const { return txtTexto->text(); }
bool FrmBuscarPreguntas::EnPregunta() const { return chkPregunta->isChecked(); }
bool FrmBuscarPreguntas::EnRespuestas() const { return chkRespuesta->isChecked(); }
