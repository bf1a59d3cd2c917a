/*
 * Runs a dialog in which a list of presets and five check boxes describe the same set of repair
 * options, and passes the accepted set to the maintenance settings. Choosing a preset writes the
 * boxes, while a box toggled by hand moves the list to its last entry; the flag aplicando_ keeps
 * the first direction from setting off the second. Mostrar sends a request, the answerer installed
 * by Registra runs the dialog and packs the boxes into a list of five booleans, and Mostrar
 * unpacks that list and stores it. The order of the five switches is the same at each of these
 * steps.
 */
#include "maintenance/frmOpcionesReparacion.h"

#include "platform/Avisos.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// valores[i] is the state of casillas_[i], so its order has to stay that of kCasillas.
struct Preset {
    const char* texto;
    bool valores[5];
};
// The position of a row is its index in the combo box. The constructor opens on row 3, and
// "Personalizada" must stay at kPersonalizada, row 5; its values are never applied, because
// EligePreset returns before reading them.
const Preset kPresets[] = {
    {"Sólo comprobar", {false, true, true, false, true}},
    {"Sólo lista de categorías", {true, false, true, false, false}},
    {"Rápida", {true, true, false, false, false}},
    {"Estándar", {true, true, true, false, true}},
    {"Completa", {true, true, true, true, true}},
    {"Personalizada", {}},
};
// Column 0 is the object name and column 1 the caption.
const char* const kCasillas[5][2] = {
    {"chkReparar", "Reparar errores automáticamente"},
    {"chkRelaciones", "Comprobar relaciones"},
    {"chkCategorías", "Comprobar lista de categorías"},
    {"chkDuplicidad", "Buscar elementos duplicados"},
    {"chkArchivos", "Buscar archivos eliminados"},
};
}

FrmOpcionesReparación::FrmOpcionesReparación(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmOpcionesReparación"));
    setWindowTitle(QStringLiteral("Opciones de comprobación"));
    auto* etiqueta = new QLabel(QStringLiteral("&Tipo de reparación:"), this);
    etiqueta->setObjectName(QStringLiteral("Label1"));
    cmbTipo_ = new QComboBox(this);
    cmbTipo_->setObjectName(QStringLiteral("cmbTipo"));
    for (const Preset& p : kPresets)
        cmbTipo_->addItem(QString::fromUtf8(p.texto));
    etiqueta->setBuddy(cmbTipo_);
    auto* casillas = new QVBoxLayout;
    for (int i = 0; i < 5; ++i) {
        casillas_[i] = new QCheckBox(QString::fromUtf8(kCasillas[i][1]), this);
        casillas_[i]->setObjectName(QString::fromUtf8(kCasillas[i][0]));
        casillas->addWidget(casillas_[i]);
        connect(casillas_[i], &QCheckBox::toggled, this, [this] { AlCambiarCasilla(); });
    }
    // Access keys of their own, none shared with the buttons or the list.
    casillas_[0]->setText(QStringLiteral("&Reparar errores automáticamente"));
    casillas_[1]->setText(QStringLiteral("Comprobar re&laciones"));
    casillas_[2]->setText(QStringLiteral("Comprobar lista de cate&gorías"));
    casillas_[3]->setText(QStringLiteral("Buscar elementos &duplicados"));
    casillas_[4]->setText(QStringLiteral("Buscar archivos &eliminados"));
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] { accept(); });
    connect(cmdCancelar_, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmbTipo_, &QComboBox::currentIndexChanged, this, [this](int i) { EligePreset(i); });

    auto* izquierda = new QVBoxLayout;
    auto* fila = new QHBoxLayout;
    fila->addWidget(etiqueta);
    fila->addWidget(cmbTipo_, 1);
    izquierda->addLayout(fila);
    izquierda->addLayout(casillas);
    izquierda->addStretch();
    auto* botones = new QVBoxLayout;
    botones->addWidget(cmdAceptar_);
    botones->addWidget(cmdCancelar_);
    botones->addStretch();
    auto* todo = new QHBoxLayout(this);
    todo->addLayout(izquierda, 1);
    todo->addLayout(botones);

    ContextoUI::LocalizaFormulario(this);
    // Filling the list has left it on row 0, so this change already applies preset 3 through the
    // signal, setting the boxes to true, true, true, false, true. The direct call that follows
    // repeats the same values.
    cmbTipo_->setCurrentIndex(3);
    EligePreset(3);
    FijaTamañoDialogo(*this);
}

FrmOpcionesReparación::~FrmOpcionesReparación()
{
    ContextoUI::OlvidaFormulario(this);
}

void FrmOpcionesReparación::EligePreset(int indice)
{
    if (cmbTipo_->currentIndex() != indice)
        cmbTipo_->setCurrentIndex(indice); // comes back here through the signal
    // An index of -1 (nothing selected) and "Personalizada" leave the boxes alone, so a custom
    // choice starts from whatever was ticked before.
    if (indice < 0 || indice >= kPersonalizada)
        return;
    // setChecked emits toggled before it returns, so the flag has to cover the whole loop. Going
    // from "Estándar" to "Rápida" changes boxes 2 and 4; without the flag the change of box 2
    // would already throw the list to "Personalizada".
    aplicando_ = true;
    for (int i = 0; i < 5; ++i)
        casillas_[i]->setChecked(kPresets[indice].valores[i]);
    aplicando_ = false;
}

void FrmOpcionesReparación::AlCambiarCasilla()
{
    // This only moves the list; the EligePreset(5) it sets off returns without touching the boxes,
    // so the user's change stays.
    if (!aplicando_)
        cmbTipo_->setCurrentIndex(kPersonalizada);
}

OpcionesReparacion FrmOpcionesReparación::Opciones() const
{
    // Filled by position: box 0 goes to the first member, box 4 to the last.
    return {casillas_[0]->isChecked(), casillas_[1]->isChecked(), casillas_[2]->isChecked(),
            casillas_[3]->isChecked(), casillas_[4]->isChecked()};
}

void FrmOpcionesReparación::Registra()
{
    // exec blocks until the dialog closes, so the boxes are read while the local f still exists.
    // The empty QVariant is what Mostrar takes as cancelled.
    RegistraDialogo(TipoPeticion::OpcionesReparacion, [](const Peticion& p) -> QVariant {
        FrmOpcionesReparación f(p.dueño);
        if (f.exec() != QDialog::Accepted)
            return {};
        const OpcionesReparacion o = f.Opciones();
        return QVariantList{o.Reparar, o.Relaciones, o.Categorias, o.Duplicidad, o.Archivos};
    });
}

bool FrmOpcionesReparación::Mostrar()
{
    Peticion p;
    p.tipo = TipoPeticion::OpcionesReparacion;
    p.titulo = QStringLiteral("Opciones de comprobación");
    p.dueño = ContextoUI::VentanaPrincipal();
    const QVariant r = Pregunta(p);
    const QVariantList l = r.toList();
    // The size test protects the reads up to l[4] from an answer of another shape. On false the
    // stored options stay as they were.
    if (r.isNull() || l.size() != 5)
        return false;
    FijaOpcionesReparacion({l[0].toBool(), l[1].toBool(), l[2].toBool(), l[3].toBool(), l[4].toBool()});
    return true;
}
