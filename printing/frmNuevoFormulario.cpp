/*
 * Asks for the name and folder of a new template. Mostrar runs the whole exchange: Carga fills the
 * list and proposes values, Acepta checks and stores the user's choice, and the caller's variables
 * change only if the dialog was accepted. Folders have no table of their own; they are the
 * distinct values of Carpeta in Formularios, which is why a new one lives only in the list until a
 * template uses it.
 */
#include "printing/frmNuevoFormulario.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "printing/ComunPlantillas.h"
#include "printing/DestinoPlantilla.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QStringList CarpetasPlantillas()
{
    QStringList r;
    auto rs = BD().OpenRecordset(QStringLiteral("select distinct Carpeta from Formularios;"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant v = rs->Fields(0)->Value();
        // Rows without a folder would otherwise add an entry with no name.
        if (!v.isNull())
            r << v.toString();
    }
    return r;
}

bool NombreOcupado(const QString& carpeta, const QString& nombre)
{
    return HayRegistros(QStringLiteral("select * from Formularios where Carpeta = %1 and Nombre = %2;")
                            .arg(BD().Cita(carpeta), BD().Cita(nombre)));
}

FrmNuevoFormulario::FrmNuevoFormulario(QWidget* padre) : QDialog(padre ? padre : ContextoUI::VentanaPrincipal())
{
    setObjectName(QStringLiteral("frmNuevoFormulario"));
    setWindowTitle(QStringLiteral("Nueva plantilla"));
    // Read by position: 1 to 4 go to AceptaDestino and 5 to 8 to PideCarpetaNueva, so new texts
    // must not shift these blocks.
    Consts = {QString(),
              QStringLiteral("Debe introducir un nombre para la nueva plantilla."),
              QStringLiteral("Debe seleccionar la carpeta en la que se guardará la nueva plantilla."),
              QStringLiteral("No se pueden guardar plantillas nuevas en la carpeta Corvane."),
              QStringLiteral("Ya existe una plantilla con el nombre indicado en esa carpeta."),
              QStringLiteral("Nueva carpeta"),
              QStringLiteral("Introduzca el nombre de la nueva carpeta."),
              QStringLiteral("El nombre de una carpeta de plantillas no puede tener más de 50 caracteres."),
              QStringLiteral("Ya existe una carpeta con ese nombre.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmNuevoFormulario"), Consts);
    auto* g = new QGridLayout(this);
    auto* l1 = new QLabel(QStringLiteral("&1)"), this);
    txtNombre = new QLineEdit(this);
    txtNombre->setMaxLength(kLargoNombre);
    l1->setBuddy(txtNombre);
    auto* l2 = new QLabel(QStringLiteral("&2)"), this);
    lstCarpeta = new ListaOrdenada(this);
    l2->setBuddy(lstCarpeta);
    g->addWidget(l1, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Introduzca el nombre de la nueva plantilla."), this), 0, 1);
    g->addWidget(txtNombre, 1, 1);
    g->addWidget(l2, 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Seleccione la carpeta donde desea guardarla."), this), 2, 1);
    g->addWidget(lstCarpeta, 3, 1);
    cmdNuevaCarpeta = new QPushButton(QStringLiteral("&Nueva carpeta..."), this);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdAceptar->setDefault(true);
    cmdNuevaCarpeta->setAutoDefault(false);
    cmdCancelar->setAutoDefault(false);
    auto* b = new QHBoxLayout;
    b->addWidget(cmdNuevaCarpeta);
    b->addStretch();
    b->addWidget(cmdAceptar);
    b->addWidget(cmdCancelar);
    g->addLayout(b, 4, 0, 1, 2);
    connect(cmdNuevaCarpeta, &QPushButton::clicked, this, &FrmNuevoFormulario::NuevaCarpeta);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] {
        // A refused destination keeps the dialog open for correction.
        if (Acepta())
            accept();
    });
    ContextoUI::LocalizaFormulario(this);
}

void FrmNuevoFormulario::Carga(const QString& nombre, const QString& carpeta, const QString& titulo)
{
    if (!titulo.isEmpty())
        setWindowTitle(titulo);
    // The manufacturer's folders are left out, as new templates cannot be stored there.
    for (const QString& c : CarpetasPlantillas())
        if (!EsCarpetaFabricante(c))
            AñadeElemento(lstCarpeta, c, 0);
    // The personal folder is offered even when no template is in it yet.
    if (BuscaEnListaSinCaso(lstCarpeta, kCarpetaPersonal) < 0)
        AñadeElemento(lstCarpeta, kCarpetaPersonal, 0);
    // A template from a manufacturer's folder gets the personal folder proposed instead. Any other
    // folder is added below if the list lacks it.
    QString propuesta = EsCarpetaFabricante(carpeta) ? kCarpetaPersonal : carpeta;
    if (!propuesta.isEmpty() && BuscaEnListaSinCaso(lstCarpeta, propuesta) < 0)
        AñadeElemento(lstCarpeta, propuesta, 0);
    txtNombre->setText(nombre.left(kLargoNombre));
    // Looked up after the last addition, since inserting an element can move the others. Without a
    // proposal, -1 leaves nothing selected and the user has to choose.
    lstCarpeta->setCurrentRow(propuesta.isEmpty() ? -1 : BuscaEnListaSinCaso(lstCarpeta, propuesta));
    txtNombre->selectAll();
    // Stays true until Acepta succeeds, so Esc, Cancel and closing the window all count as
    // cancelled.
    cancelado_ = true;
}

bool FrmNuevoFormulario::Acepta()
{
    if (!AceptaDestino(txtNombre, lstCarpeta, Consts.mid(1, 4), windowTitle()))
        return false;
    nombre_ = txtNombre->text();
    // currentItem() is null when nothing is selected, so this relies on AceptaDestino returning
    // true only with a folder chosen.
    carpeta_ = lstCarpeta->currentItem()->text();
    cancelado_ = false;
    return true;
}

void FrmNuevoFormulario::NuevaCarpeta()
{
    // The focus goes back to the name only when a folder was really added.
    if (PideCarpetaNueva(lstCarpeta, ultimaCarpeta_, Consts.mid(5, 4), this))
        txtNombre->setFocus();
}

// nombre and carpeta are both the proposal and the result: after a cancel they still hold what the
// caller passed.
void FrmNuevoFormulario::Mostrar(QString& nombre, QString& carpeta, bool& cancelado, const QString& titulo)
{
    FrmNuevoFormulario f;
    f.Carga(nombre, carpeta, titulo);
    f.exec();
    cancelado = f.Cancelado();
    if (!cancelado) {
        nombre = f.Nombre();
        carpeta = f.Carpeta();
    }
}
