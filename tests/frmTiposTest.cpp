/*
 * Two dialogs over the table TiposTest: FrmTiposTest browses, creates and changes its rows, and
 * FrmSelTipoTest lets the user pick one and reports its Index. In both, Carga must run after
 * construction, since the constructors only build controls. The first dialog is driven by
 * edicion_: 0 while browsing, 1 for a new type, 2 for a change. ClicLista copies the selected row
 * into the fields, ActivaEdicion unlocks them, and Aceptar or Cancelar ends the edit through
 * TerminaEdicion. A list item whose data is 0 stands for no stored row, and much of the logic
 * tests for that.
 */
#include "tests/frmTiposTest.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Usuarios.h"
#include "tests/ReglasAsistente.h"
#include "ui/Auto_3D.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Limit for a type's name, applied in the prompt, again to its answer, and once more when the row
// is written.
constexpr int kLargoNombre = 50;

// Messages are addressed by position through Consts(n), so their order matters. Slot 0 stays empty
// and the 14 slots give numbers 1 to 13; a further message needs a larger list first.
QStringList TablaTipos()
{
    QStringList t(14);
    t[1] = QStringLiteral("Debe introducir el número de preguntas predeterminado para este tipo de test.");
    t[2] = QStringLiteral("El número de preguntas introducido no es correcto.");
    t[3] = QStringLiteral("Debe introducir el número de fallos permitidos para este tipo de test.");
    t[4] = QStringLiteral("El número de fallos introducido no es correcto.");
    t[5] = QStringLiteral("Debe introducir el tiempo máximo para este tipo de test.");
    t[6] = QStringLiteral("El tiempo máximo introducido no es correcto.");
    t[7] = QStringLiteral("Debe introducir la fórmula de nota para este tipo de test.");
    t[8] = QStringLiteral("Debe introducir la fórmula de corrección para este tipo de test.");
    t[9] = QStringLiteral("Fórmula de corrección");
    t[10] = QStringLiteral("Fórmula de nota");
    t[11] = QStringLiteral("Introduzca el nombre del nuevo tipo de test.");
    t[12] = QStringLiteral("Nuevo tipo de test");
    t[13] = QStringLiteral("Ya existe un tipo de test con el nombre especificado.");
    ContextoUI::LocalizaConsts(QStringLiteral("frmTiposTest"), t);
    return t;
}

// Serves three uses: filling the list of each dialog, and opening the recordset to which Aceptar
// adds a new row.
const QString kConsulta = QStringLiteral("select * from TiposTest;");

// The label belongs to padre, so callers need not delete it. The key marked with & in the text
// works only when amigo is given, as it moves the focus there.
QLabel* Etiqueta(QWidget* padre, const QString& texto, int x, int y, QWidget* amigo = nullptr)
{
    auto* l = new QLabel(texto, padre);
    l->adjustSize();
    l->move(x, y);
    if (amigo)
        l->setBuddy(amigo);
    return l;
}

// A label that toggles its check box while the box is enabled.
class EtiquetaCasilla : public QLabel {
public:
    EtiquetaCasilla(const QString& texto, QWidget* padre, QCheckBox* casilla) : QLabel(texto, padre), casilla_(casilla)
    {
        setBuddy(casilla);
    }

protected:
    // A QLabel does not pass mouse clicks to its buddy, hence this handler. The test is needed
    // because toggle() also works on a disabled box, and the boxes are disabled while browsing.
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (casilla_->isEnabled()) {
            casilla_->toggle();
            casilla_->setFocus();
        }
    }

private:
    // Not owned: the box is a child of the dialog, like this label.
    QCheckBox* casilla_;
};
}

// Only builds and connects the controls; texts for messages and data from the table arrive in
// Carga. The bottom buttons share places: Nuevo and Aceptar both sit at x 8, Modificar and
// Cancelar at x 96, so each pair relies on ActivaEdicion and TerminaEdicion to show one and hide
// the other.
FrmTiposTest::FrmTiposTest(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmTiposTest"));
    setWindowTitle(QStringLiteral("Tipos de tests"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    lstTipos = new QListWidget(this);
    lstTipos->setObjectName(QStringLiteral("lstTipos"));
    lstTipos->setGeometry(8, 8, 170, 290);
    const int xe = 190, xc = 300;
    auto numero = [&](const char* n, const QString& texto, int y) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(n));
        // Three characters are enough for the highest limit that Aceptar allows, 999. The time
        // limit is lower, so 750 can be typed there but is refused on accepting.
        t->setMaxLength(3);
        t->setGeometry(xc, y, 40, 21);
        Etiqueta(this, texto, xe, y + 3, t);
        return t;
    };
    txtNumPregs = numero("txtNumPregs", QStringLiteral("Nº de &preguntas:"), 8);
    txtMaxFallos = numero("txtMaxFallos", QStringLiteral("&Fallos permitidos:"), 34);
    txtMaxTiempo = numero("txtMaxTiempo", QStringLiteral("&Tiempo máximo:"), 60);
    Etiqueta(this, QStringLiteral("minutos"), xc + 46, 63);
    chkSupuesto = new QCheckBox(this);
    chkSupuesto->setObjectName(QStringLiteral("chkSupuesto"));
    chkSupuesto->setGeometry(xe, 88, 18, 20);
    auto* lblSupuesto = new EtiquetaCasilla(QStringLiteral("&Supuesto práctico"), this, chkSupuesto);
    lblSupuesto->setObjectName(QStringLiteral("lblSupuesto"));
    lblSupuesto->adjustSize();
    lblSupuesto->move(xe + 20, 88);
    Auto_3D::CentraEtiqueta(lblSupuesto, chkSupuesto);
    chkBlancas = new QCheckBox(this);
    chkBlancas->setObjectName(QStringLiteral("chkBlancas"));
    chkBlancas->setGeometry(xe, 110, 18, 20);
    auto* lblBlancas = new EtiquetaCasilla(QStringLiteral("Permitir dejar preguntas en &blanco"), this, chkBlancas);
    lblBlancas->setObjectName(QStringLiteral("lblBlancas"));
    lblBlancas->adjustSize();
    lblBlancas->move(xe + 20, 110);
    Auto_3D::CentraEtiqueta(lblBlancas, chkBlancas);
    // Builds one formula block. The text box is returned, while its button and label go out
    // through the reference parameters, so that the edit mode can show, hide and relabel them
    // later.
    auto formula = [&](const char* n, const char* nb, const QString& texto, int y, QPushButton*& boton,
                       QLabel*& etiqueta) {
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QString::fromLatin1(n));
        // Formulas are changed only through EditaFormula, so this box stays read-only even during
        // an edit.
        t->setReadOnly(true);
        // Without this, Tab would be taken by the text box instead of moving to the next control.
        t->setTabChangesFocus(true);
        t->setGeometry(xe, y + 18, 250, 44);
        t->setBackgroundRole(QPalette::Button);
        etiqueta = Etiqueta(this, texto, xe, y);
        boton = new QPushButton(QStringLiteral("Modificar..."), this);
        boton->setObjectName(QString::fromLatin1(nb));
        // Right-aligned with the box below: 190 + 170 + 80 gives 440, the same edge as 190 + 250.
        boton->setGeometry(xe + 170, y - 5, 80, 22);
        // Buttons in a QDialog take Enter by default. Switching that off leaves Enter to
        // cmdAceptar, which is made the default only during an edit.
        boton->setAutoDefault(false);
        return t;
    };
    txtFormNota = formula("txtFormNota", "cmdModificarNota", QStringLiteral("Fórmula de &nota:"), 140, cmdModificarNota,
                          lblFormNota_);
    lblFormNota_->setObjectName(QStringLiteral("Label1"));
    txtFormCorr = formula("txtFormCorr", "cmdModificarCorr", QStringLiteral("Fórmula de c&orrección:"), 212,
                          cmdModificarCorr, lblFormCorr_);
    lblFormCorr_->setObjectName(QStringLiteral("Label2"));
    auto boton = [this](const char* n, const QString& t, int x) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(n));
        b->setGeometry(x, 308, 82, 25);
        b->setAutoDefault(false);
        return b;
    };
    cmdNuevo = boton("cmdNuevo", QStringLiteral("&Nuevo..."), 8);
    cmdModificar = boton("cmdModificar", QStringLiteral("&Modificar"), 96);
    cmdAceptar = boton("cmdAceptar", QStringLiteral("&Aceptar"), 8);
    cmdCancelar = boton("cmdCancelar", QStringLiteral("&Cancelar"), 96);
    cmdCerrar = boton("cmdCerrar", QStringLiteral("Cerrar"), 448 - 90);
    setFixedSize(448, 342);
    // Turns a method into a slot that runs inside Protegido. The method pointer is captured by
    // value because the slot outlives this call, and the title is read when the slot runs.
    auto p = [this](void (FrmTiposTest::*f)()) { return [this, f] { Protegido(windowTitle(), [&] { (this->*f)(); }); }; };
    connect(lstTipos, &QListWidget::itemSelectionChanged, this, p(&FrmTiposTest::ClicLista));
    connect(cmdNuevo, &QPushButton::clicked, this, p(&FrmTiposTest::Nuevo));
    connect(cmdModificar, &QPushButton::clicked, this, p(&FrmTiposTest::Modificar));
    connect(cmdAceptar, &QPushButton::clicked, this, p(&FrmTiposTest::Aceptar));
    connect(cmdCancelar, &QPushButton::clicked, this, p(&FrmTiposTest::Cancelar));
    connect(cmdModificarNota, &QPushButton::clicked, this, p(&FrmTiposTest::ModificarNota));
    connect(cmdModificarCorr, &QPushButton::clicked, this, p(&FrmTiposTest::ModificarCorr));
    // Goes straight to done() and so does not pass through reject(), which would only cancel when
    // an edit is open.
    connect(cmdCerrar, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

// The order matters. The label texts are copied after LocalizaFormulario, so they include whatever
// it sets, and before LeeLista, because TerminaEdicion rebuilds both labels from these copies and
// would blank them if they were empty.
void FrmTiposTest::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    consts_ = TablaTipos();
    textoNota_ = lblFormNota_->text();
    textoCorr_ = lblFormCorr_->text();
    LeeLista();
}

// Refills the list from the table and returns to browsing. It serves the first load and also the
// case where Aceptar finds that the row has gone.
void FrmTiposTest::LeeLista()
{
    LlenaLista(lstTipos, kConsulta, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    TerminaEdicion();
    if (lstTipos->count() > 0)
        lstTipos->setCurrentRow(0);
    // Called directly because selecting a row raises no signal when the list is empty or that row
    // is already selected.
    ClicLista();
    lstTipos->setFocus();
}

// Fills the fields from the current row. The values are read from the table each time, since the
// list holds just the name and the Index. With no current row, or with item data 0, the fields are
// blanked, which is also how a new type starts empty.
void FrmTiposTest::ClicLista()
{
    const int fila = lstTipos->currentRow();
    const std::int32_t tipo = fila >= 0 ? ItemData(lstTipos, fila) : 0;
    if (tipo == 0) {
        for (QLineEdit* t : {txtNumPregs, txtMaxFallos, txtMaxTiempo})
            t->clear();
        txtFormNota->clear();
        txtFormCorr->clear();
        chkSupuesto->setChecked(false);
        chkBlancas->setChecked(false);
    } else {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from TiposTest where Index = ") + QString::number(tipo) +
                                     u';');
        if (!rs->Eof()) {
            auto v = [&](const char* n) { return rs->Fields(QString::fromLatin1(n))->Value(); };
            txtNumPregs->setText(QString::number(VarToLong(v("NumPregs"))));
            txtMaxFallos->setText(QString::number(VarToLong(v("MaxFallos"))));
            txtMaxTiempo->setText(QString::number(VarToLong(v("MaxTiempo"))));
            chkSupuesto->setChecked(EsVerdadero(v("Supuesto")));
            chkBlancas->setChecked(EsVerdadero(v("Blancas")));
            txtFormNota->setPlainText(VarToStr(v("FormNota")));
            txtFormCorr->setPlainText(VarToStr(v("FormCorr")));
        }
        rs->CloseEx();
    }
    // While an edit is open this button is hidden and its state is left alone; TerminaEdicion sets
    // it again.
    if (edicion_ == 0)
        cmdModificar->setEnabled(tipo != 0);
}

// Takes 1 for a new type and 2 for a change. It loads nothing, so the fields must already show the
// current row through ClicLista.
void FrmTiposTest::ActivaEdicion(int tipo)
{
    edicion_ = tipo;
    // Keeps the user on the row being edited, since Aceptar and Cancelar find it again through
    // currentRow().
    lstTipos->setEnabled(false);
    cmdAceptar->show();
    cmdCancelar->show();
    cmdAceptar->setEnabled(true);
    cmdAceptar->setDefault(true);
    cmdNuevo->hide();
    cmdModificar->hide();
    for (QLineEdit* t : {txtNumPregs, txtMaxFallos, txtMaxTiempo}) {
        t->setReadOnly(false);
        t->setBackgroundRole(QPalette::Base);
    }
    chkSupuesto->setEnabled(true);
    chkBlancas->setEnabled(true);
    cmdModificarNota->show();
    cmdModificarCorr->show();
    // The formulas' keys lead to their buttons, which exist only here.
    lblFormNota_->setText(textoNota_);
    lblFormNota_->setBuddy(cmdModificarNota);
    lblFormCorr_->setText(textoCorr_);
    lblFormCorr_->setBuddy(cmdModificarCorr);
}

// Puts the controls in their browsing state. It can be called repeatedly, and must follow any
// change to the list's items, because what it enables depends on their data: a lone item with 0
// leaves the list disabled, while items with 0 and 7 enable it.
void FrmTiposTest::TerminaEdicion()
{
    edicion_ = 0;
    // A list holding only its empty-list entry stays disabled.
    bool hay = false;
    for (int i = 0; i < lstTipos->count(); ++i)
        hay = hay || ItemData(lstTipos, i) != 0;
    lstTipos->setEnabled(hay);
    cmdAceptar->hide();
    cmdCancelar->hide();
    cmdAceptar->setDefault(false);
    cmdNuevo->show();
    cmdModificar->show();
    for (QLineEdit* t : {txtNumPregs, txtMaxFallos, txtMaxTiempo}) {
        t->setReadOnly(true);
        t->setBackgroundRole(QPalette::Button);
    }
    chkSupuesto->setEnabled(false);
    chkBlancas->setEnabled(false);
    cmdModificarNota->hide();
    cmdModificarCorr->hide();
    // Without their buttons the formulas' keys would clash with Nuevo's.
    lblFormNota_->setBuddy(nullptr);
    // Works on a copy, as remove() changes the string in place and ActivaEdicion needs the
    // original with its key. "Fórmula de &nota:" is shown here as "Fórmula de nota:".
    lblFormNota_->setText(QString(textoNota_).remove(u'&'));
    lblFormCorr_->setBuddy(nullptr);
    lblFormCorr_->setText(QString(textoCorr_).remove(u'&'));
    const int fila = lstTipos->currentRow();
    cmdModificar->setEnabled(fila >= 0 && ItemData(lstTipos, fila) != 0);
}

// Qt sends the title bar's close button here as well, so during an edit it also cancels and leaves
// the window open.
void FrmTiposTest::reject()
{
    // Esc cancels an edit first; in browse mode it closes.
    if (edicion_ != 0) {
        Protegido(windowTitle(), [this] { Cancelar(); });
        return;
    }
    QDialog::reject();
}

// Writes nothing to the table: it asks for a name, adds a provisional item and opens the edit. The
// row is created only when Aceptar succeeds.
void FrmTiposTest::Nuevo()
{
    Peticion p;
    p.tipo = TipoPeticion::Entrada;
    p.mensaje = Consts(11);
    p.titulo = Consts(12);
    p.longitudMaxima = kLargoNombre;
    const QVariant r = Pregunta(p);
    // A null answer becomes an empty name, so dismissing the prompt and leaving it blank both end
    // here without changes.
    const QString nombre = r.isNull() ? QString() : r.toString().left(kLargoNombre);
    if (nombre.isEmpty())
        return;
    // A name already in use is refused before the list is touched, so there is nothing to undo.
    if (IndicePorNombre(QStringLiteral("TiposTest"), QStringLiteral("Nombre"), nombre) != 0) {
        Mensaje(Consts(13), 64, windowTitle());
        return;
    }
    // The list may still show only its empty-list entry.
    lstTipos->setEnabled(true);
    // Data 0 marks the item as not yet stored, and its text carries the name until Aceptar writes
    // it. ClicLista then sees the 0 and empties the fields, which must happen before the edit
    // opens.
    AñadeElemento(lstTipos, nombre, 0);
    lstTipos->setCurrentRow(lstTipos->count() - 1);
    ClicLista();
    ActivaEdicion(1);
    txtNumPregs->setFocus();
}

// The fields already hold the row's values from ClicLista, so unlocking them is enough. Items with
// data 0 have no row to change.
void FrmTiposTest::Modificar()
{
    const int fila = lstTipos->currentRow();
    if (fila < 0 || ItemData(lstTipos, fila) == 0)
        return;
    ActivaEdicion(2);
    txtNumPregs->setFocus();
}

// Shows message n and leaves the focus on the field to correct. It returns void, which lets
// Aceptar report and leave in one statement.
void FrmTiposTest::Avisa(int n, QWidget* foco)
{
    Mensaje(Consts(n), 64, windowTitle());
    foco->setFocus();
}

// Checks the fields from top to bottom and stops at the first failure, before the database is
// touched and with the edit still open. Each number has one message for being empty and another
// for being invalid: no questions gives 1, a bad count gives 2. Failures and time may be 0, but
// the number of questions starts at 1.
void FrmTiposTest::Aceptar()
{
    if (edicion_ == 0)
        return;
    int numPregs = 0, maxFallos = 0, maxTiempo = 0;
    if (txtNumPregs->text().isEmpty())
        return Avisa(1, txtNumPregs);
    if (!EnteroEnRango(txtNumPregs->text(), 1, 999, &numPregs))
        return Avisa(2, txtNumPregs);
    if (txtMaxFallos->text().isEmpty())
        return Avisa(3, txtMaxFallos);
    if (!EnteroEnRango(txtMaxFallos->text(), 0, 999, &maxFallos))
        return Avisa(4, txtMaxFallos);
    if (txtMaxTiempo->text().isEmpty())
        return Avisa(5, txtMaxTiempo);
    if (!EnteroEnRango(txtMaxTiempo->text(), 0, 500, &maxTiempo))
        return Avisa(6, txtMaxTiempo);
    if (txtFormNota->toPlainText().isEmpty())
        return Avisa(7, txtFormNota);
    if (txtFormCorr->toPlainText().isEmpty())
        return Avisa(8, txtFormCorr);
    const int fila = lstTipos->currentRow();
    // The item is kept by pointer because its row number can change further down. item() gives
    // null when no row is current.
    QListWidgetItem* it = lstTipos->item(fila);
    if (!it)
        return;
    cDatabase& bd = BD();
    // Covers the write up to Confirma, which is reached only after Update and the reading of a new
    // Index have succeeded.
    TransaccionBD t(bd);
    std::unique_ptr<cRecordset> rs;
    if (edicion_ == 1) {
        rs = bd.OpenRecordset(kConsulta);
        rs->AddNew();
        // The name and Bloques are set only on creation; changing a type leaves both as they are.
        rs->Fields(QStringLiteral("Nombre"))->Value(it->text().left(kLargoNombre));
        rs->Fields(QStringLiteral("Bloques"))->Value(QStringLiteral(""));
    } else {
        rs = bd.OpenRecordset(QStringLiteral("select * from TiposTest where Index = ") +
                              QString::number(ItemData(lstTipos, fila)) + u';');
        if (rs->Eof()) {
            // Deleted meanwhile by another program: said, nothing written,
            // and the list read again.
            rs->CloseEx();
            Mensaje(QStringLiteral("El tipo de test ya no existe en la base de datos."), 64, windowTitle());
            LeeLista();
            return;
        }
        rs->Edit();
    }
    // From here both cases are alike: the recordset is in AddNew or Edit, and Update stores the
    // values.
    rs->Fields(QStringLiteral("NumPregs"))->Value(numPregs);
    rs->Fields(QStringLiteral("MaxFallos"))->Value(maxFallos);
    rs->Fields(QStringLiteral("MaxTiempo"))->Value(maxTiempo);
    rs->Fields(QStringLiteral("Supuesto"))->Value(chkSupuesto->isChecked());
    rs->Fields(QStringLiteral("Blancas"))->Value(chkBlancas->isChecked());
    rs->Fields(QStringLiteral("FormNota"))->Value(txtFormNota->toPlainText());
    rs->Fields(QStringLiteral("FormCorr"))->Value(txtFormCorr->toPlainText());
    rs->Update();
    if (edicion_ == 1) {
        // Moves to the row just added so that its Index can be read. That number replaces the
        // item's 0, without which the type would still count as unsaved for the clean-up below and
        // for TerminaEdicion.
        rs->Bookmark(rs->LastModified());
        it->setData(Qt::UserRole, VarToLong(rs->Fields(QStringLiteral("Index"))->Value()));
    }
    rs->CloseEx();
    t.Confirma();
    // The empty-list entry goes once a type exists.
    for (int i = lstTipos->count() - 1; i >= 0; --i)
        if (ItemData(lstTipos, i) == 0 && lstTipos->item(i) != it)
            delete lstTipos->takeItem(i);
    TerminaEdicion();
    // Selected by pointer, not by fila: if the empty-list entry was at row 0 and the new type at
    // row 1, the removal has moved the type to row 0.
    lstTipos->setCurrentItem(it);
}

void FrmTiposTest::Cancelar()
{
    // Copied first, because TerminaEdicion resets edicion_ to 0 and the kind of edit is still
    // needed below.
    const int tipo = edicion_;
    const int fila = lstTipos->currentRow();
    // Comes before the removal so that selection signals raised by it find the dialog already
    // browsing.
    TerminaEdicion();
    if (tipo == 1 && fila >= 0) {
        // takeItem() hands the item over to the caller, so it has to be deleted here. The new item
        // was the last one: with five items fila is 4, and after the removal the selection falls
        // on row 3.
        delete lstTipos->takeItem(fila);
        if (lstTipos->count() > 0)
            lstTipos->setCurrentRow(std::min(fila, lstTipos->count() - 1));
        // Needed a second time, since the items and the current row have changed since the first
        // call.
        TerminaEdicion();
    }
    // Discards what was typed by reading the row again. After a cancelled change the selection is
    // the same, so no signal would do it.
    ClicLista();
}

// An empty result leaves the formula as it was, so it cannot be cleared from here. The new text
// stays in the box until Aceptar stores it.
void FrmTiposTest::ModificarNota()
{
    const QString f = EditaFormula(txtFormNota->toPlainText(), Consts(10));
    if (!f.isEmpty())
        txtFormNota->setPlainText(f);
}

void FrmTiposTest::ModificarCorr()
{
    // Same path as ModificarNota; the title is message 9 here and 10 there.
    const QString f = EditaFormula(txtFormCorr->toPlainText(), Consts(9));
    if (!f.isEmpty())
        txtFormCorr->setPlainText(f);
}

// --- picker ---

FrmSelTipoTest::FrmSelTipoTest(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmSelTipoTest"));
    setWindowTitle(QStringLiteral("Seleccionar tipo de test"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* l = new QLabel(QStringLiteral("&Seleccione un tipo de test de la lista y pulse Aceptar."), this);
    l->setObjectName(QStringLiteral("Label1"));
    l->move(8, 8);
    lstTipos = new ListaOrdenada(this);
    lstTipos->setObjectName(QStringLiteral("lstTipos"));
    lstTipos->setGeometry(8, 28, 240, 160);
    l->setBuddy(lstTipos);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setGeometry(258, 28, 82, 25);
    cmdAceptar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(258, 60, 82, 25);
    setFixedSize(348, 196);
    connect(lstTipos, &QListWidget::itemSelectionChanged, this, [this] { ClicLista(); });
    connect(lstTipos, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click counts as accepting only when the button itself could be pressed.
        if (cmdAceptar->isEnabled())
            Aceptar();
    });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Aceptar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Must run before each use. Resetting resultado_ makes a cancelled dialog report 0 even if an
// earlier use had chosen a type. An empty titulo keeps the current title.
void FrmSelTipoTest::Carga(const QString& titulo)
{
    ContextoUI::LocalizaFormulario(this);
    resultado_ = 0;
    if (!titulo.isEmpty())
        setWindowTitle(titulo);
    LlenaLista(lstTipos, kConsulta, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    lstTipos->clearSelection();
    // Removes the current row without altering the selection, so the dialog opens with nothing
    // chosen and the user has to pick a type.
    lstTipos->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    cmdAceptar->setEnabled(false);
    lstTipos->setFocus();
}

void FrmSelTipoTest::ClicLista()
{
    // Both conditions count: a row selected in a disabled list is not a valid choice.
    cmdAceptar->setEnabled(lstTipos->isEnabled() && !lstTipos->selectedItems().isEmpty());
}

void FrmSelTipoTest::Aceptar()
{
    const auto sel = lstTipos->selectedItems();
    // Repeats the button's condition because this method is public and can be called without the
    // button. The focus moves only if the list can take it.
    if (sel.isEmpty() || !lstTipos->isEnabled()) {
        Mensaje(QStringLiteral("Seleccione un tipo de test."), 64, windowTitle());
        if (lstTipos->isEnabled())
            lstTipos->setFocus();
        return;
    }
    // Stored before accept(), so Resultado() already holds the Index when the dialog closes.
    resultado_ = sel.first()->data(Qt::UserRole).toInt();
    accept();
}
