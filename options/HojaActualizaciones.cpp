/*
 * Lists the update modules found in the updates folder and lets the user add or remove them. Each
 * row carries its module's id and file name as hidden data, so later operations work from the row
 * without reading the folder again. Adding and removing call the module functions on the folder
 * first and then adjust the affected row, while a full reload happens only through Carga.
 * Selecciona keeps the current row and the remove button in step after each change.
 */
#include "options/HojaActualizaciones.h"

#include "options/TextosOpciones.h"
#include "options/frmOpciones2.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "ui/frmPideArchivoCarpeta.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Data roles stored on column 0 of each row; Archivo is the role right after Id.
enum Dato { Id = Qt::UserRole, Archivo };
} // namespace

HojaActualizaciones::HojaActualizaciones(FrmOpciones2& marco) : HojaOpciones(marco, 12)
{
    auto* todo = new QVBoxLayout(this);
    auto* nota = new QLabel(QStringLiteral("Actualmente están disponibles los siguientes &módulos de actualización "
                                           "para aplicaciones de la suite Velmora:"),
                            this);
    nota->setWordWrap(true);
    odgActs = new QTreeWidget(this);
    odgActs->setObjectName(QStringLiteral("odgActs"));
    odgActs->setRootIsDecorated(false);
    odgActs->setColumnCount(2);
    odgActs->setHeaderLabels({Texto(TextoOpc::ColumnaAplicacion), Texto(TextoOpc::ColumnaVersion)});
    odgActs->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    odgActs->setAccessibleName(QStringLiteral("Módulos de actualización"));
    // The ampersand in the label's text acts as a shortcut only because of this buddy: Alt+M moves
    // the focus to the list.
    nota->setBuddy(odgActs);
    cmdActsAgregar = new QPushButton(QStringLiteral("A&gregar..."), this);
    cmdActsAgregar->setObjectName(QStringLiteral("cmdActsAgregar"));
    cmdActsEliminar = new QPushButton(QStringLiteral("&Eliminar..."), this);
    cmdActsEliminar->setObjectName(QStringLiteral("cmdActsEliminar"));
    cmdActsEliminar->setEnabled(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdActsAgregar);
    botones->addWidget(cmdActsEliminar);
    auto* recuerde = new QLabel(QStringLiteral("Recuerde: los módulos de actualización requieren que la versión de "
                                               "la aplicación instalada actualmente soporte el protocolo de "
                                               "actualización automática."),
                                this);
    recuerde->setWordWrap(true);
    todo->addWidget(nota);
    todo->addWidget(odgActs, 1);
    todo->addLayout(botones);
    todo->addWidget(recuerde);

    // The signal also carries the previous item, which is dropped here. A null current item means
    // that no row is left to remove.
    connect(odgActs, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* i) { cmdActsEliminar->setEnabled(i != nullptr); });
    connect(cmdActsAgregar, &QPushButton::clicked, this, [this] { Agregar(); });
    connect(cmdActsEliminar, &QPushButton::clicked, this, [this] { Eliminar(); });
}

void HojaActualizaciones::Carga()
{
    LlenaListaActualizaciones();
}

// Only the name and version are visible. The id identifies the module when it is added again, and
// the file name is needed to remove it.
void HojaActualizaciones::AñadeFila(const ModuloActualizacion& m)
{
    auto* f = new QTreeWidgetItem(odgActs, {m.nombre, m.version});
    f->setData(0, Dato::Id, m.id);
    f->setData(0, Dato::Archivo, m.archivo);
}

// A row outside the list, such as -1, clears the current item and disables the remove button.
void HojaActualizaciones::Selecciona(int fila)
{
    QTreeWidgetItem* i = fila >= 0 && fila < odgActs->topLevelItemCount() ? odgActs->topLevelItem(fila) : nullptr;
    odgActs->setCurrentItem(i);
    if (i)
        i->setSelected(true);
    // Set directly because currentItemChanged is not emitted when the item was already the current
    // one.
    cmdActsEliminar->setEnabled(i != nullptr);
}

void HojaActualizaciones::LlenaListaActualizaciones()
{
    odgActs->clear();
    for (const ModuloActualizacion& m : LeeListaActualizaciones(CarpetaActualizaciones()))
        AñadeFila(m);
    // The page opens with no row chosen, so removing needs a deliberate selection first.
    odgActs->setCurrentItem(nullptr);
    cmdActsEliminar->setEnabled(false);
}

void HojaActualizaciones::Agregar()
{
    QString titulo = Texto(TextoOpc::TituloAgregarModulo);
    const QString elegido = FrmPideArchivoCarpeta::Mostrar(QDir::homePath(), QString(), titulo,
                                                           QStringLiteral("*.vpk;*"), {}, false, &Marco());
    Agrega(elegido);
}

// Separate from the chooser, so a path can be added without showing a window. The list is touched
// only after AgregaModulo reports no failure; each failure shows its message and leaves the rows
// and the selection as they were.
void HojaActualizaciones::Agrega(const QString& archivo)
{
    if (archivo.isEmpty())
        return;
    const ResultadoModulo r = AgregaModulo(archivo, CarpetaActualizaciones());
    switch (r.fallo) {
    case FalloModulo::Ninguno: break;
    case FalloModulo::NoEsModulo:
        Mensaje(Texto(TextoOpc::ModuloNoValido), EstiloMsg::Error, Texto(TextoOpc::TituloAgregarModulo));
        return;
    case FalloModulo::ArchivoAjeno:
        Mensaje(Texto(TextoOpc::ModuloDeOtraAplicacion, r.modulo.archivo), EstiloMsg::Error,
                Texto(TextoOpc::TituloAgregarModulo));
        return;
    case FalloModulo::NoSeCopia:
        Mensaje(Texto(TextoOpc::ModuloNoSeCopia, QDir::toNativeSeparators(CarpetaActualizaciones())), EstiloMsg::Error,
                Texto(TextoOpc::TituloAgregarModulo));
        return;
    }
    // A module whose id is already listed updates its version and file in place instead of getting
    // a second row; the name shown stays. With ids A and B in rows 0 and 1, adding B again ends
    // with fila 1, while a new C is appended and gets 3 - 1 = 2.
    int fila = -1;
    for (int i = 0; i < odgActs->topLevelItemCount(); ++i) {
        QTreeWidgetItem* f = odgActs->topLevelItem(i);
        if (f->data(0, Dato::Id).toString() == r.modulo.id) {
            f->setText(1, r.modulo.version);
            f->setData(0, Dato::Archivo, r.modulo.archivo);
            fila = i;
            break;
        }
    }
    if (fila < 0) {
        AñadeFila(r.modulo);
        fila = odgActs->topLevelItemCount() - 1;
    }
    Selecciona(fila);
    odgActs->setFocus();
}

void HojaActualizaciones::Eliminar()
{
    QTreeWidgetItem* f = odgActs->currentItem();
    if (!f)
        return;
    // Taken before the row is deleted, since it decides which row is selected afterwards.
    const int fila = odgActs->indexOfTopLevelItem(f);
    const QString pregunta = Texto(TextoOpc::EliminarModulo, f->text(1), f->text(0));
    if (Mensaje(pregunta, EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2,
                Texto(TextoOpc::TituloEliminarModulo))
        != RespuestaMsg::Si)
        return;
    // Only the id and file are filled in; the name and version keep their defaults.
    ModuloActualizacion m;
    m.id = f->data(0, Dato::Id).toString();
    m.archivo = f->data(0, Dato::Archivo).toString();
    EliminaModulo(m, CarpetaActualizaciones());
    // Deleting the item also takes it out of the tree, so the count below no longer includes it.
    delete f;
    // The row that moves up into the gap is selected. Of three rows, removing row 1 selects the
    // former row 2; removing row 2 leaves a count of 2, so -1 clears the selection.
    Selecciona(fila < odgActs->topLevelItemCount() ? fila : -1);
    odgActs->setFocus();
}
