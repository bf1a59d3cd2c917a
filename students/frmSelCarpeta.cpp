/*
 * Builds a picker that lists test folders and returns the chosen Index values, and a search dialog
 * that only gathers criteria for its caller. Both search by a text or by a test, as the radio
 * buttons say, and share CampoTestCarpetas, which keeps the number of the picked test and shows
 * its title. In the picker, Mostrar fills the list, ActualizaBotones follows its current row and
 * Aceptar copies the choice out; in the search dialog, Buscar checks the input and stores it.
 * Results are written just before accept(), so cancelling leaves the empty defaults.
 */
#include "students/frmSelCarpeta.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "shell/InformeErrores.h"
#include "tests/DialogosTests.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/ListaOrdenada.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Shown while no test is picked, that is, while the field's test is 0.
const QString kSinTest = QStringLiteral(" (Seleccione un test)");

// Makes the table of messages so that the index is the message number: n = 2 gives three slots,
// with slot 0 left empty. n must be at least 1, as slot 1 is written in any case. The Spanish
// texts go in before the table is passed to LocalizaConsts under the module's name.
QStringList Tabla(const QString& modulo, int n)
{
    QStringList t(n + 1);
    t[1] = QStringLiteral("Debe introducir el texto a buscar.");
    if (n >= 2) t[2] = QStringLiteral("Debe indicar al menos un campo en el que realizar la búsqueda.");
    ContextoUI::LocalizaConsts(modulo, t);
    return t;
}

QPushButton* Boton(const QString& texto, const char* nombre, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    // The focus alone must not change the default button; only the setDefault calls in the dialogs
    // do.
    b->setAutoDefault(false);
    return b;
}
}

// Makes the box and its button but neither places them nor creates optTest. The owner has to set
// optTest before SeleccionaTest can run, since that method checks it.
void CampoTestCarpetas::Crea(QWidget* padre)
{
    txtTest = new QLineEdit(kSinTest, padre);
    txtTest->setObjectName(QStringLiteral("txtTest"));
    // Looks disabled but keeps the focus order; its text cannot be edited.
    txtTest->setReadOnly(true);
    QPalette p = txtTest->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    p.setColor(QPalette::Text, p.color(QPalette::Disabled, QPalette::Text));
    txtTest->setPalette(p);
    cmdSelTest = Boton(QStringLiteral("…"), "cmdSelTest", padre);
    // The button is a square as tall as the box: a height hint of 22 gives 22 by 22.
    const int lado = txtTest->sizeHint().height();
    cmdSelTest->setFixedSize(lado, lado);
}

bool CampoTestCarpetas::SeleccionaTest()
{
    const std::int32_t t = frmSelTest::Mostrar();
    // 0 means no choice, both as the picker's answer and as the starting value of test, so it
    // cannot stand for a real test.
    if (t == 0) return false;
    test = t;
    // The leading space matches the one in the placeholder text, so both start at the same
    // distance from the edge.
    txtTest->setText(u' ' + CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), t));
    // The radio buttons share a parent and exclude each other, so this also turns the text option
    // off and the next search goes by the test.
    optTest->setChecked(true);
    return true;
}

// One class serves as both pickers: varias decides the object name, the texts, the message table,
// the selection mode and how Aceptar reads the list.
FrmSelCarpeta::FrmSelCarpeta(bool varias, QWidget* dueño)
    : QDialog(dueño), varias_(varias), consts_(Tabla(varias ? QStringLiteral("frmSelCarpetas") : QStringLiteral("frmSelCarpeta"), 1))
{
    setObjectName(varias ? QStringLiteral("frmSelCarpetas") : QStringLiteral("frmSelCarpeta"));
    setWindowTitle(varias ? QStringLiteral("Seleccionar carpetas de tests") : QStringLiteral("Seleccionar carpeta de tests"));
    auto* v = new QVBoxLayout(this);
    auto* l1 = new QLabel(QStringLiteral("&1) Introduzca un texto a buscar en el nombre o la descripción o seleccione un "
                                         "test para mostrar las carpetas que lo tienen."),
                          this);
    l1->setWordWrap(true);
    v->addWidget(l1);
    auto* g = new QGridLayout;
    optTexto = new QRadioButton(QStringLiteral("&Texto"), this);
    optTexto->setObjectName(QStringLiteral("optTexto"));
    optTexto->setChecked(true);
    txtTexto = new QLineEdit(this);
    txtTexto->setObjectName(QStringLiteral("txtTexto"));
    l1->setBuddy(txtTexto);
    campo.optTest = new QRadioButton(QStringLiteral("T&est"), this);
    campo.optTest->setObjectName(QStringLiteral("optTest"));
    campo.Crea(this);
    cmdMostrar = Boton(QStringLiteral("&Mostrar"), "cmdMostrar", this);
    g->addWidget(optTexto, 0, 0);
    g->addWidget(txtTexto, 0, 1, 1, 2);
    g->addWidget(campo.optTest, 1, 0);
    g->addWidget(campo.txtTest, 1, 1);
    g->addWidget(campo.cmdSelTest, 1, 2);
    g->addWidget(cmdMostrar, 0, 3);
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    auto* l2 = new QLabel(varias ? QStringLiteral("&2) Seleccione una o más carpetas y haga clic en Aceptar.")
                                 : QStringLiteral("&2) Seleccione una carpeta y haga clic en Aceptar."),
                          this);
    v->addWidget(l2);
    lstCarpetas = new ListaOrdenada(this);
    lstCarpetas->setObjectName(QStringLiteral("lstCarpetas"));
    lstCarpetas->setSelectionMode(varias ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    l2->setBuddy(lstCarpetas);
    v->addWidget(lstCarpetas, 1);
    auto* b = new QHBoxLayout;
    cmdVistaPrevia = Boton(QStringLiteral("&Vista previa..."), "cmdVistaPrevia", this);
    cmdVistaPrevia->setEnabled(false);
    b->addWidget(cmdVistaPrevia);
    b->addStretch();
    cmdAceptar = Boton(QStringLiteral("&Aceptar"), "cmdAceptar", this);
    cmdAceptar->setEnabled(false);
    cmdAceptar->setDefault(true);
    cmdCancelar = Boton(QStringLiteral("&Cancelar"), "cmdCancelar", this);
    b->addWidget(cmdAceptar);
    b->addWidget(cmdCancelar);
    v->addLayout(b);
    const QString t = windowTitle();
    // textEdited is sent for typing but not for setText, so only the user's own edits switch the
    // search back to the text.
    connect(txtTexto, &QLineEdit::textEdited, this, [this] { optTexto->setChecked(true); });
    connect(campo.cmdSelTest, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { campo.SeleccionaTest(); }); });
    connect(cmdMostrar, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Mostrar(); }); });
    connect(cmdVistaPrevia, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { VistaPrevia(); }); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Aceptar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstCarpetas, &QListWidget::currentRowChanged, this, [this] { ActualizaBotones(); });
    // A click on the row that is already current sends no currentRowChanged, so clicks are
    // listened to as well.
    connect(lstCarpetas, &QListWidget::itemClicked, this, [this] { ActualizaBotones(); });
    connect(lstCarpetas, &QListWidget::itemDoubleClicked, this, [this, t] {
        // With several folders allowed, a double click does not accept, as it would close the
        // dialog while the selection is still being made.
        if (!varias_ && cmdAceptar->isEnabled()) Protegido(t, [&] { Aceptar(); });
    });
    txtTexto->installEventFilter(this);
    ContextoUI::LocalizaFormulario(this);
    // Finds no folder as long as no Index is -1, so the dialog opens with the list in its empty
    // state.
    LlenaLista(lstCarpetas, QStringLiteral("select * from Carpetas where Index = -1;"), QStringLiteral("Nombre"), true,
               QStringLiteral("Index"));
    ActualizaBotones();
    txtTexto->setFocus();
    FijaTamañoDialogo(*this);
}

bool FrmSelCarpeta::eventFilter(QObject* o, QEvent* e)
{
    // Enter searches while the text box has the focus and accepts elsewhere. Each call takes the
    // default mark from the other button.
    if (o == txtTexto && e->type() == QEvent::FocusIn) cmdMostrar->setDefault(true);
    if (o == txtTexto && e->type() == QEvent::FocusOut) cmdAceptar->setDefault(true);
    return QDialog::eventFilter(o, e);
}

void FrmSelCarpeta::Mostrar()
{
    QString sql;
    if (optTexto->isChecked()) {
        // An empty text is refused before the list is touched, so the earlier folders stay on
        // show.
        if (txtTexto->text().isEmpty()) {
            Mensaje(Consts(1), 64, windowTitle());
            txtTexto->setFocus();
            return;
        }
        sql = ConsultaSelCarpetas(txtTexto->text());
    } else {
        // With no test yet, the picker opens at once. Cancelling it ends the search with the list
        // unchanged; a choice has already set campo.test when it is read below.
        if (campo.test == 0 && !campo.SeleccionaTest()) return;
        CriterioCarpetas c;
        c.porTest = true;
        c.test = campo.test;
        sql = ConsultaCarpetas(c);
    }
    LlenaLista(lstCarpetas, sql, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    lstCarpetas->clearSelection();
    if (lstCarpetas->isEnabled()) {
        lstCarpetas->setFocus();
        // NoUpdate makes the first row current, so the arrow keys start there, without selecting
        // it. The buttons go by the current row and so come on.
        lstCarpetas->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
    ActualizaBotones();
}

void FrmSelCarpeta::ActualizaBotones()
{
    // currentRow() is -1 when there is no current row. The enabled state is tested too, because a
    // disabled list may still show something.
    const bool hay = lstCarpetas->isEnabled() && lstCarpetas->currentRow() >= 0;
    cmdAceptar->setEnabled(hay);
    cmdVistaPrevia->setEnabled(hay);
}

// Previews the folder of the current row only, even when several are selected.
void FrmSelCarpeta::VistaPrevia()
{
    const int fila = lstCarpetas->currentRow();
    if (!lstCarpetas->isEnabled() || fila < 0) return;
    frmMostrarCarpeta::Mostrar(ItemData(lstCarpetas, fila));
}

void FrmSelCarpeta::Aceptar()
{
    if (!lstCarpetas->isEnabled() || lstCarpetas->currentRow() < 0) return;
    // Starts afresh, so that a second call does not add to the folders of the first.
    elegidas_.clear();
    if (varias_) {
        for (int i = 0; i < lstCarpetas->count(); ++i)
            if (lstCarpetas->item(i)->isSelected()) elegidas_ << ItemData(lstCarpetas, i);
    } else {
        // For a single folder the current row counts, the same test that ActualizaBotones makes.
        elegidas_ << ItemData(lstCarpetas, lstCarpetas->currentRow());
    }
    accept();
}

// Loads two messages where the picker needs one, as this dialog also turns down a search with no
// field ticked.
FrmBuscarCarpetas::FrmBuscarCarpetas(QWidget* dueño) : QDialog(dueño), consts_(Tabla(QStringLiteral("frmBuscarCarpetas"), 2))
{
    setObjectName(QStringLiteral("frmBuscarCarpetas"));
    setWindowTitle(QStringLiteral("Buscar carpetas"));
    auto* h = new QHBoxLayout(this);
    auto* v = new QVBoxLayout;
    optTexto = new QRadioButton(QStringLiteral("Por &texto:"), this);
    optTexto->setObjectName(QStringLiteral("optTexto"));
    optTexto->setChecked(true);
    v->addWidget(optTexto);
    auto* fila = new QHBoxLayout;
    auto* lt = new QLabel(QStringLiteral("Te&xto:"), this);
    txtTexto = new QLineEdit(this);
    txtTexto->setObjectName(QStringLiteral("txtTexto"));
    lt->setBuddy(txtTexto);
    fila->addWidget(lt);
    fila->addWidget(txtTexto, 1);
    v->addLayout(fila);
    // Each call adds its box below the previous one, so the order of the calls is the order on
    // screen.
    auto casilla = [&](const QString& texto, const char* nombre, bool marcada) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setChecked(marcada);
        v->addWidget(c);
        return c;
    };
    chkBuscarNombre = casilla(QStringLiteral("Buscar en el &nombre"), "chkBuscarNombre", true);
    chkBuscarDesc = casilla(QStringLiteral("Buscar en la &descripción"), "chkBuscarDesc", true);
    chkBuscarNotas = casilla(QStringLiteral("Buscar en las n&otas"), "chkBuscarNotas", false);
    campo.optTest = new QRadioButton(QStringLiteral("Por t&est (mostrar todas las carpetas que lo contienen):"), this);
    campo.optTest->setObjectName(QStringLiteral("optTest"));
    v->addWidget(campo.optTest);
    campo.Crea(this);
    auto* ft = new QHBoxLayout;
    ft->addWidget(campo.txtTest, 1);
    ft->addWidget(campo.cmdSelTest);
    v->addLayout(ft);
    v->addStretch();
    h->addLayout(v, 1);
    auto* b = new QVBoxLayout;
    cmdBuscar = Boton(QStringLiteral("&Buscar"), "cmdBuscar", this);
    // Stays the default wherever the focus is, since searching is the only action besides
    // cancelling; so no event filter is needed here.
    cmdBuscar->setDefault(true);
    cmdCancelar = Boton(QStringLiteral("&Cancelar"), "cmdCancelar", this);
    b->addWidget(cmdBuscar);
    b->addWidget(cmdCancelar);
    b->addStretch();
    h->addLayout(b);
    const QString t = windowTitle();
    connect(txtTexto, &QLineEdit::textEdited, this, [this] { optTexto->setChecked(true); });
    connect(campo.cmdSelTest, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { campo.SeleccionaTest(); }); });
    connect(cmdBuscar, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Buscar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ContextoUI::LocalizaFormulario(this);
    txtTexto->setFocus();
    FijaTamañoDialogo(*this);
}

// value() gives an empty string for a number outside the table instead of failing.
QString FrmBuscarCarpetas::Consts(int i) const { return consts_.value(i); }

void FrmBuscarCarpetas::Buscar()
{
    // Filled apart and copied to criterio_ only at the end, so a refused search changes neither
    // the stored criteria nor cancelado_.
    CriterioCarpetas c;
    if (optTexto->isChecked()) {
        if (txtTexto->text().isEmpty()) {
            Mensaje(Consts(1), 64, windowTitle());
            txtTexto->setFocus();
            return;
        }
        c.texto = txtTexto->text();
        c.nombre = chkBuscarNombre->isChecked();
        c.desc = chkBuscarDesc->isChecked();
        c.notas = chkBuscarNotas->isChecked();
        // A text needs somewhere to be looked for: with all three boxes off, message 2 appears and
        // the focus goes to the first of them.
        if (!c.nombre && !c.desc && !c.notas) {
            Mensaje(Consts(2), 64, windowTitle());
            chkBuscarNombre->setFocus();
            return;
        }
    } else {
        // As in the picker, a missing test is asked for here, and cancelling that leaves this
        // dialog open. The text and the tick boxes play no part in this branch.
        if (campo.test == 0 && !campo.SeleccionaTest()) return;
        c.porTest = true;
        c.test = campo.test;
    }
    criterio_ = c;
    // Starts true and is cleared only here, so closing the dialog in another way reads as
    // cancelled.
    cancelado_ = false;
    accept();
}
