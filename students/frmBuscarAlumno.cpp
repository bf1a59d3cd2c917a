/*
 * Builds the student search dialog and turns its input into one checked criterion. Four radio
 * buttons each own a text box, and Elige keeps only the chosen box enabled. Buscar has the text
 * checked and either shows why it fails and stays open, or stores the criterion and closes. The
 * caller reads Cancelado and Criterio afterwards.
 */
#include "students/frmBuscarAlumno.h"

#include "platform/Avisos.h"
#include "shell/InformeErrores.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QStringList FrmBuscarAlumno::Consts()
{
    // The position of a text is the error number from CompruebaCriterioAlumno. Position 0 stays
    // empty because 0 means no error, so the order must not change.
    QStringList t{QString(),
                  QStringLiteral("Debe introducir al menos una parte del nombre que desea buscar."),
                  QStringLiteral("Debe introducir el DNI o NIF que desea buscar."),
                  QStringLiteral("El DNI o NIF introducido es erróneo. "),
                  QStringLiteral("Debe introducir al menos una parte de la dirección que desea buscar."),
                  QStringLiteral("Debe introducir al menos una parte del número de teléfono que desea buscar.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmBuscarAlumno"), t);
    return t;
}

FrmBuscarAlumno::FrmBuscarAlumno(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmBuscarAlumno"));
    setWindowTitle(QStringLiteral("Buscar alumno"));
    auto* v = new QVBoxLayout(this);
    auto* lbl = new QLabel(QStringLiteral("Introduzca el criterio de búsqueda y pulse Buscar"), this);
    lbl->setObjectName(QStringLiteral("Label1"));
    v->addWidget(lbl);
    auto* g = new QGridLayout;
    // These three arrays go together row by row, and row i is also converted to
    // CampoBusquedaAlumno(i). A new order here has to match the values of that enum.
    const char* nombres[4][2] = {{"optNombre", "txtNombre"}, {"optDNI", "txtDNI"}, {"optDir", "txtDir"}, {"optTlf", "txtTlf"}};
    const QString titulos[4] = {QStringLiteral("Por &nombre:"), QStringLiteral("Por &DNI/NIF:"),
                                QStringLiteral("Por di&rección:"), QStringLiteral("Por &teléfono:")};
    const int limites[4] = {50, 9, 50, 20};
    for (int i = 0; i < 4; ++i) {
        opt_[i] = new QRadioButton(titulos[i], this);
        opt_[i]->setObjectName(QString::fromLatin1(nombres[i][0]));
        txt_[i] = new QLineEdit(this);
        txt_[i]->setObjectName(QString::fromLatin1(nombres[i][1]));
        txt_[i]->setMaxLength(limites[i]);
        g->addWidget(opt_[i], i, 0);
        g->addWidget(txt_[i], i, 1);
        const auto campo = CampoBusquedaAlumno(i);
        // campo is captured by value, since it ends with each turn of the loop.
        connect(opt_[i], &QRadioButton::clicked, this, [this, campo] {
            Protegido(windowTitle(), [&] { Elige(campo); });
        });
    }
    v->addLayout(g);
    auto* b = new QHBoxLayout;
    b->addStretch();
    cmdBuscar_ = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdBuscar_->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar_->setDefault(true);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    b->addWidget(cmdBuscar_);
    b->addWidget(cmdCancelar_);
    v->addLayout(b);
    connect(cmdBuscar_, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [&] { Buscar(); }); });
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    ContextoUI::LocalizaFormulario(this);
    opt_[0]->setChecked(true);
    Elige(CampoBusquedaAlumno::Nombre);
    // Comes last, once the widgets and their translated texts are in place.
    FijaTamañoDialogo(*this);
}

void FrmBuscarAlumno::Elige(CampoBusquedaAlumno campo)
{
    opt_[int(campo)]->setChecked(true);
    for (int i = 0; i < 4; ++i) txt_[i]->setEnabled(i == int(campo));
    txt_[int(campo)]->setFocus();
}

void FrmBuscarAlumno::Buscar()
{
    int elegido = 0;
    // The fields follow the radio buttons, so the one checked tells which box to read.
    for (int i = 0; i < 4; ++i)
        if (opt_[i]->isChecked()) elegido = i;
    CriterioAlumno c{CampoBusquedaAlumno(elegido), txt_[elegido]->text()};
    QString motivo;
    const int m = CompruebaCriterioAlumno(c, &motivo);
    if (m != 0) {
        // Text 3 ends in a space because the exact reason is appended to it; the other texts stand
        // alone.
        Mensaje(Consts().value(m) + (m == 3 ? motivo : QString()), 64, windowTitle());
        txt_[elegido]->setFocus();
        return;
    }
    // The box shows the text as the criterion holds it after the check.
    txt_[elegido]->setText(c.texto);
    criterio_ = c;
    // Reached only with a valid criterion, so every other way out leaves the dialog cancelled.
    cancelado_ = false;
    accept();
}
