/*
 * Builds the category search dialog and runs its two steps: the user types part of a name, then
 * picks one of the categories found. Buscar fills the list and stores each category's index in its
 * row's user role. ActualizaAceptar reads that role to decide whether a row can be accepted, and
 * Aceptar turns it into the path the caller gets from Resultado. The event filter moves the
 * default button between the two steps as the focus moves.
 */
#include "questions/frmBuscarCateg.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "shell/Globales.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Converts twips to pixels at 15 to the pixel, rounding to the nearest for values that are not
// negative: 360 gives 367 / 15 = 24 and 375 gives 382 / 15 = 25.
int Px(int twips)
{
    return (twips + 7) / 15;
}

// Handed to LlenaLista when there is no category to show: on opening, and after a search that
// finds none.
const QString kNada = QStringLiteral("select * from Categs2 where Index = 0;");

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto, int x, int y, bool negrita = false)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    if (negrita) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->adjustSize();
    l->move(Px(x), Px(y));
    return l;
}
}

FrmBuscarCateg::FrmBuscarCateg(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmBuscarCateg"));
    setWindowTitle(QStringLiteral("Buscar categoría"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    QLabel* paso1 = Etiqueta(this, "Label3", QStringLiteral("&1)"), 120, 120, true);
    Etiqueta(this, "Label4", QStringLiteral("Introduzca el nombre o parte del nombre de la categoría a buscar."), 360,
             120);
    QLabel* l1 = Etiqueta(this, "Label1", QStringLiteral("&Nombre:"), 360, 390);
    txtNombre_ = new QLineEdit(this);
    txtNombre_->setObjectName(QStringLiteral("txtNombre"));
    txtNombre_->setGeometry(Px(1200), Px(360), Px(4455), Px(315));
    l1->setBuddy(txtNombre_);
    paso1->setBuddy(txtNombre_);
    cmdBuscar_ = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdBuscar_->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar_->setGeometry(Px(5760), Px(360), Px(1215), Px(375));
    QLabel* paso2 = Etiqueta(this, "Label2", QStringLiteral("&2)"), 120, 840, true);
    QLabel* l5 = Etiqueta(this, "Label5", QStringLiteral("Seleccione la categoría de la lista."), 360, 840);
    lstCategs_ = new ListaOrdenada(this);
    lstCategs_->setObjectName(QStringLiteral("lstCategs"));
    lstCategs_->setGeometry(Px(360), Px(1080), Px(5295), Px(1815));
    l5->setBuddy(lstCategs_);
    paso2->setBuddy(lstCategs_);
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setGeometry(Px(5760), Px(1080), Px(1215), Px(375));
    cmdAceptar_->setEnabled(false);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar_->setGeometry(Px(5760), Px(1560), Px(1215), Px(375));
    setFixedSize(Px(5760 + 1215 + 120), Px(1080 + 1815 + 120));
    setTabOrder(txtNombre_, cmdBuscar_);
    setTabOrder(cmdBuscar_, lstCategs_);
    setTabOrder(lstCategs_, cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);
    cmdBuscar_->setDefault(true);

    connect(cmdBuscar_, &QPushButton::clicked, this, &FrmBuscarCateg::Buscar);
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmBuscarCateg::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstCategs_, &QListWidget::itemSelectionChanged, this, &FrmBuscarCateg::ActualizaAceptar);
    connect(lstCategs_, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdAceptar_->isEnabled())
            Aceptar();
    });
    txtNombre_->installEventFilter(this);
    lstCategs_->installEventFilter(this);

    ContextoUI::LocalizaFormulario(this);
    LlenaLista(lstCategs_, kNada, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
}

// Enter searches while the name box has the focus and accepts once the list has it. The event is
// only watched, not consumed, so the controls still react to it.
bool FrmBuscarCateg::eventFilter(QObject* objeto, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (objeto == txtNombre_) {
            cmdAceptar_->setDefault(false);
            cmdBuscar_->setDefault(true);
        } else if (objeto == lstCategs_) {
            cmdBuscar_->setDefault(false);
            cmdAceptar_->setDefault(true);
        }
    }
    return QDialog::eventFilter(objeto, e);
}

// A row counts only if the list is enabled and its index is not 0, so a row without a category
// behind it cannot be accepted.
void FrmBuscarCateg::ActualizaAceptar()
{
    const auto sel = lstCategs_->selectedItems();
    cmdAceptar_->setEnabled(lstCategs_->isEnabled() && !sel.isEmpty() &&
                            sel.first()->data(Qt::UserRole).toInt() != 0);
}

void FrmBuscarCateg::Buscar()
{
    lstCategs_->clear();
    lstCategs_->setEnabled(true);
    // The typed text is quoted: "*" and "?" keep their meaning, quotes, "%"
    // and "_" match themselves.
    const QString patron = QStringLiteral("*") + txtNombre_->text() + QStringLiteral("*");
    // An empty box gives the pattern "**", which matches any name.
    auto rs = BD().OpenRecordset(QStringLiteral("select Index from Categs2 where Nombre like ") + BD().Cita(patron) +
                                 QStringLiteral(";"));
    // The indices are gathered first so that the recordset is closed before RutaCategoria is
    // called for each of them.
    std::vector<std::int32_t> encontradas;
    while (!rs->Eof()) {
        encontradas.push_back(rs->Fields(0)->Value().toInt());
        rs->MoveNext();
    }
    rs.reset();
    for (const std::int32_t indice : encontradas) {
        const QString ruta = RutaCategoria(indice);
        // The root shows its own caption instead of a bare slash; other paths lose their leading
        // slash.
        AñadeElemento(lstCategs_, ruta == QStringLiteral("/") ? Globales::Consts(2) : ruta.mid(1), indice);
    }
    if (lstCategs_->count() == 0)
        LlenaLista(lstCategs_, kNada, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    lstCategs_->clearSelection();
    lstCategs_->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    // Called directly because clearing a selection that was already empty sends no signal. The
    // focus change that follows makes Aceptar the default button through the event filter.
    ActualizaAceptar();
    if (lstCategs_->isEnabled())
        lstCategs_->setFocus();
}

// Without a selected row the dialog stays open and resultado_ keeps its value, which is empty
// until a category is accepted.
void FrmBuscarCateg::Aceptar()
{
    const auto sel = lstCategs_->selectedItems();
    if (sel.isEmpty())
        return;
    resultado_ = RutaCategoria(sel.first()->data(Qt::UserRole).toInt());
    accept();
}
