/*
 * Builds a modal dialog that edits a package format version, two bit masks and a list of test
 * types, and hands the results back to its caller. The constructor loads the incoming values into
 * the widgets, and from then on the widgets hold the state: the getters recompute their results
 * from them on every call. Mostrar makes the whole round trip and writes to the caller's variables
 * after the dialog has been accepted. The version list and its two converters share one table of
 * entries, in which position 0 stands for the default format.
 */
#include "exchange/frmExportarAvanzado.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/cLista.h"
#include "tests/DialogosTests.h"
#include "ui/ContextoUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Callers pick these texts by position, a message followed by its title: 1 and 2 for a type
// already listed, 3 and 4 for the removal question. Position 0 is a filler, so a new text belongs
// at the end.
QStringList ConstsAvanzado()
{
    QStringList c{QString(), QStringLiteral("El tipo de test seleccionado ya está en la lista."),
                  QStringLiteral("Seleccionar tipo de test"),
                  QStringLiteral("¿Desea eliminar de la lista el tipo de test seleccionado?"),
                  QStringLiteral("Eliminar tipo de test")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmExportarAvanzado"), c);
    return c;
}

// Word wrap lets a long explanation break into lines instead of setting the width of the whole
// dialog.
QLabel* Nota(const QString& texto, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    return l;
}
}

// The position is the value the combo box works with. Entry 0 is the default format; the others
// must stay plain decimal numbers, because VersionDeEntrada parses the text itself.
QStringList EntradasVersionExportar()
{
    return {QStringLiteral("Versión por defecto"), QStringLiteral("1.0"), QStringLiteral("1.1"), QStringLiteral("1.2"),
            QStringLiteral("1.3"), QStringLiteral("2.0"), QStringLiteral("2.1"), QStringLiteral("2.2"),
            QStringLiteral("2.3"), QStringLiteral("2.4")};
}

// An index outside the table counts as the default entry, which covers the -1 a combo box gives
// when nothing is current. Index 6 reads "2.1" and gives 2.1.
float VersionDeEntrada(int indice)
{
    const QStringList e = EntradasVersionExportar();
    if (indice <= 0 || indice >= e.size())
        return 0;
    // QString::toFloat reads with the C locale, so the point is understood on a system that writes
    // decimals with a comma.
    return e[indice].toFloat();
}

// The exact comparison works because a literal such as 2.2f and the parsed text "2.2" round to the
// same float. A version with no entry, such as 1.4, matches nothing and falls back to 0.
int IndiceVersionExportar(float version)
{
    const int n = int(EntradasVersionExportar().size());
    for (int i = 1; i < n; ++i)
        if (VersionDeEntrada(i) == version)
            return i;
    return 0;
}

FrmExportarAvanzado::FrmExportarAvanzado(float version, std::int32_t dependencias, std::int32_t exclusiones,
                                         const cItemList& tipos, QWidget* dueño)
    : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmExportarAvanzado"));
    setWindowTitle(QStringLiteral("Opciones avanzadas de exportación"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* raiz = new QVBoxLayout(this);

    auto* fVersion = new QGroupBox(QStringLiteral("Versión del formato"), this);
    auto* lv = new QGridLayout(fVersion);
    auto* etVersion = new QLabel(QStringLiteral("&Versión:"), fVersion);
    cmbVersion_ = new QComboBox(fVersion);
    cmbVersion_->setObjectName(QStringLiteral("cmbVersion"));
    cmbVersion_->addItems(EntradasVersionExportar());
    etVersion->setBuddy(cmbVersion_);
    lv->addWidget(etVersion, 0, 0);
    lv->addWidget(cmbVersion_, 0, 1);
    lv->addWidget(Nota(QStringLiteral("Seleccionar la versión del formato de paquete que se generará permite crear "
                                      "paquetes compatibles con versiones anteriores de Velmora Tutor y Alumno."),
                       fVersion),
                  1, 0, 1, 2);
    raiz->addWidget(fVersion);

    auto* fila = new QHBoxLayout;
    auto* fDeps = new QGroupBox(QStringLiteral("Desactivar dependencias"), this);
    auto* ld = new QGridLayout(fDeps);
    ld->addWidget(Nota(QStringLiteral("Seleccione los tipos de elementos para los que desea que no se incluyan los "
                                      "elementos dependientes."),
                       fDeps),
                  0, 0, 1, 2);
    const QStringList deps{QStringLiteral("Preguntas"), QStringLiteral("Tests"),     QStringLiteral("Carpetas"),
                           QStringLiteral("Libros"),    QStringLiteral("Capítulos"), QStringLiteral("Programa")};
    for (int i = 0; i < deps.size(); ++i) {
        auto* c = new QCheckBox(deps[i], fDeps);
        c->setObjectName(QStringLiteral("chkDesDeps_%1").arg(i));
        // Bit i belongs to box i, and a ticked box switches the dependencies off. With 5 (binary
        // 101) boxes 0 and 2 are ticked, Preguntas and Carpetas. The order of the names therefore
        // fixes the meaning of the mask.
        c->setChecked((dependencias >> i) & 1);
        chkDesDeps_.push_back(c);
        // Fills two columns of three downwards, below the note in row 0: box 4 goes to row 2,
        // column 1.
        ld->addWidget(c, 1 + i % 3, i / 3);
    }
    fila->addWidget(fDeps);
    auto* fItems = new QGroupBox(QStringLiteral("Excluir elementos"), this);
    auto* li = new QVBoxLayout(fItems);
    li->addWidget(Nota(QStringLiteral("Indique los tipos de elementos que desea excluir del paquete."), fItems));
    const QStringList items{QStringLiteral("Imágenes"), QStringLiteral("Vídeos"), QStringLiteral("Libros")};
    for (int i = 0; i < items.size(); ++i) {
        auto* c = new QCheckBox(items[i], fItems);
        c->setObjectName(QStringLiteral("chkDesItems_%1").arg(i));
        // Same scheme with three bits: a value of 2 ticks Vídeos alone.
        c->setChecked((exclusiones >> i) & 1);
        chkDesItems_.push_back(c);
        li->addWidget(c);
    }
    fila->addWidget(fItems);
    raiz->addLayout(fila);

    auto* fTipos = new QGroupBox(QStringLiteral("Incluir tipos de test"), this);
    auto* lt = new QGridLayout(fTipos);
    lt->addWidget(Nota(QStringLiteral("Seleccione los tipos de test (reglas y fórmulas de corrección) que se "
                                      "incluirán en el paquete."),
                       fTipos),
                  0, 0, 1, 2);
    lstTiposTest_ = new QListWidget(fTipos);
    lstTiposTest_->setObjectName(QStringLiteral("lstTiposTest"));
    // Sorting places a new item by its name, so its row can't be assumed to be the last, and
    // TiposTest returns the keys in name order.
    lstTiposTest_->setSortingEnabled(true);
    lt->addWidget(lstTiposTest_, 1, 0, 3, 1);
    cmdAñadir_ = new QPushButton(QStringLiteral("Aña&dir..."), fTipos);
    cmdAñadir_->setObjectName(QStringLiteral("cmdAñadir"));
    // Push buttons in a QDialog are auto-default; with that off here and on Eliminar, Enter stays
    // with Aceptar.
    cmdAñadir_->setAutoDefault(false);
    cmdEliminar_ = new QPushButton(QStringLiteral("&Eliminar..."), fTipos);
    cmdEliminar_->setObjectName(QStringLiteral("cmdEliminar"));
    cmdEliminar_->setAutoDefault(false);
    lt->addWidget(cmdAñadir_, 1, 1);
    lt->addWidget(cmdEliminar_, 2, 1);
    raiz->addWidget(fTipos);

    auto* botones = new QDialogButtonBox(this);
    auto* aceptar = botones->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    aceptar->setObjectName(QStringLiteral("cmdAceptar"));
    aceptar->setDefault(true);
    auto* cancelar = botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    raiz->addWidget(botones);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cmdAñadir_, &QPushButton::clicked, this, &FrmExportarAvanzado::AñadirTipo);
    connect(cmdEliminar_, &QPushButton::clicked, this, &FrmExportarAvanzado::EliminarTipo);
    connect(lstTiposTest_, &QListWidget::itemSelectionChanged, this, &FrmExportarAvanzado::ClickLista);

    // Runs once the widgets exist and before the values are loaded, so the chosen version and the
    // names read from the bank are set after it.
    ContextoUI::LocalizaFormulario(this);
    cmbVersion_->setCurrentIndex(IndiceVersionExportar(version));
    for (std::int32_t i = 0; i < tipos.ListCount(); ++i)
        AgregaTipo(tipos.ItemData(i));
    // AgregaTipo leaves the item it adds as the current one. Clearing that afterwards opens the
    // dialog with nothing selected.
    lstTiposTest_->clearSelection();
    lstTiposTest_->setCurrentRow(-1);
    // Called directly because an empty list may change no selection and so send no signal, which
    // would leave the Eliminar button enabled.
    ClickLista();
}

// The name is for display and the key under Qt::UserRole is the identity: the duplicate check and
// TiposTest read the key. The item is made current through its pointer, since sorting decides its
// row.
void FrmExportarAvanzado::AgregaTipo(std::int32_t indice)
{
    auto* e = new QListWidgetItem(CampoTexto(QStringLiteral("TiposTest"), QStringLiteral("Nombre"), indice));
    e->setData(Qt::UserRole, indice);
    lstTiposTest_->addItem(e);
    lstTiposTest_->setCurrentItem(e);
}

float FrmExportarAvanzado::Version() const
{
    return VersionDeEntrada(cmbVersion_->currentIndex());
}

// The reverse of the loading in the constructor: boxes 0 and 2 ticked give 1 + 4 = 5. Bits with no
// box are not carried over.
std::int32_t FrmExportarAvanzado::Dependencias() const
{
    std::int32_t v = 0;
    for (std::size_t i = 0; i < chkDesDeps_.size(); ++i)
        if (chkDesDeps_[i]->isChecked())
            v |= 1 << i;
    return v;
}

std::int32_t FrmExportarAvanzado::Exclusiones() const
{
    std::int32_t v = 0;
    for (std::size_t i = 0; i < chkDesItems_.size(); ++i)
        if (chkDesItems_[i]->isChecked())
            v |= 1 << i;
    return v;
}

std::vector<std::int32_t> FrmExportarAvanzado::TiposTest() const
{
    std::vector<std::int32_t> v;
    for (int i = 0; i < lstTiposTest_->count(); ++i)
        v.push_back(lstTiposTest_->item(i)->data(Qt::UserRole).toInt());
    return v;
}

// A result of 0 from the picker adds nothing. A type already listed is selected before the message
// appears, so the user can see which one it is, and its key is not entered twice.
void FrmExportarAvanzado::AñadirTipo()
{
    const std::int32_t tipo = frmSelTipoTest::Mostrar(QString());
    if (tipo == 0)
        return;
    for (int i = 0; i < lstTiposTest_->count(); ++i) {
        if (lstTiposTest_->item(i)->data(Qt::UserRole).toInt() == tipo) {
            lstTiposTest_->setCurrentRow(i);
            const QStringList c = ConstsAvanzado();
            Mensaje(c[1], EstiloMsg::Informacion, c[2]);
            return;
        }
    }
    AgregaTipo(tipo);
}

void FrmExportarAvanzado::EliminarTipo()
{
    const int fila = lstTiposTest_->currentRow();
    // A list can keep a current row after its selection is cleared, so both are checked before
    // asking about a row the user sees as unselected.
    if (fila < 0 || !lstTiposTest_->item(fila)->isSelected())
        return;
    const QStringList c = ConstsAvanzado();
    if (Mensaje(c[3], EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, c[4]) != RespuestaMsg::Si)
        return;
    // takeItem gives up the list's ownership of the item, so it has to be deleted here.
    delete lstTiposTest_->takeItem(fila);
    // The row after the removed one has moved up into its place. With three rows, removing row 1
    // selects the old row 2; removing the last row leaves nothing selected.
    if (fila < lstTiposTest_->count())
        lstTiposTest_->setCurrentRow(fila);
    else {
        lstTiposTest_->clearSelection();
        lstTiposTest_->setCurrentRow(-1);
    }
    ClickLista();
}

void FrmExportarAvanzado::ClickLista()
{
    cmdEliminar_->setEnabled(!lstTiposTest_->selectedItems().isEmpty());
}

void FrmExportarAvanzado::Mostrar(QWidget* dueño, float& version, std::int32_t& dependencias,
                                  std::int32_t& exclusiones, cItemList& tipos)
{
    FrmExportarAvanzado d(version, dependencias, exclusiones, tipos, dueño);
    if (d.exec() != QDialog::Accepted)
        return;
    version = d.Version();
    dependencias = d.Dependencias();
    exclusiones = d.Exclusiones();
    // The dialog keeps its own copy of the keys in its list items, so emptying tipos first loses
    // none of them.
    tipos.Clear();
    for (std::int32_t t : d.TiposTest())
        tipos.AddItem(t, -1, 0);
}
