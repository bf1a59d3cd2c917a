/*
 * Runs two dialogs, one that files a new text in the database and one that lets a caller have a
 * text edited. Each has a Mostrar function that sends a request, and RegistraDialogosTexto
 * supplies the functions that build the dialog, call Carga, run it and turn its result into the
 * answer. Carga has to come before exec, since it clears the old result and fills the controls.
 * The new-text dialog writes its row through InsertaTexto while still open, so a failure leaves
 * the typed text on screen; the editing dialog only returns a string.
 */
#include "media/frmNuevoTexto.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "media/Medidas.h"
#include "platform/Avisos.h"
#include "questions/PanelCategorias.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using Medios::Px;

namespace {
// The list is built and localized again on each call. The empty first entry makes 1 the message
// for a missing description and 2 the one for a missing text.
QStringList ConstsNuevo()
{
    QStringList t{QString(), QStringLiteral("Debe introducir la descripción del texto de ayuda."),
                  QStringLiteral("Debe introducir el texto.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmNuevoTexto"), t);
    return t;
}

// Same numbering from 1, under the name of the editing dialog, so its messages are localized apart
// from those of the other one.
QStringList ConstsEdita()
{
    QStringList t{QString(), QStringLiteral("Debe introducir un texto.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmEditaTexto"), t);
    return t;
}

QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, int x, int y)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->move(Px(x), Px(y));
    return l;
}

// Auto-default is switched off so that Enter does not press whichever button has the focus; a
// dialog that wants a default button sets it afterwards.
QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, int x, int y)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    b->setGeometry(Px(x), Px(y), Px(1695), Px(375));
    return b;
}

// Gives both dialogs the same window style, font and fixed size. The 8 and the 30 are taken off
// after Px has converted the measures, so they are not in the units of the arguments.
void Fija(QDialog* d, const QString& nombre, int ancho, int alto)
{
    d->setObjectName(nombre);
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                      | Qt::WindowCloseButtonHint);
    d->setFont(QFont(QStringLiteral("Tahoma"), 8));
    d->setFixedSize(Px(ancho) - 8, Px(alto) - 30);
}
}

// A null answer becomes 0, the same value the dialog gives when it is closed without accepting, so
// callers have one case to test.
std::int32_t frmNuevoTexto::Mostrar()
{
    Peticion p;
    p.tipo = TipoPeticion::NuevoTexto;
    p.titulo = QStringLiteral("Nuevo texto");
    const QVariant r = Pregunta(p);
    return r.isNull() ? 0 : r.toInt();
}

// An empty optional means cancelled. It cannot be mixed up with an empty text, because the dialog
// refuses to accept one.
std::optional<QString> frmEditaTexto::Mostrar(const QString& titulo, const QString& instrucciones,
                                              const QString& texto)
{
    Peticion p;
    p.tipo = TipoPeticion::EditaTexto;
    p.titulo = titulo;
    p.mensaje = instrucciones;
    p.valor = texto;
    const QVariant r = Pregunta(p);
    if (r.isNull() || !r.isValid())
        return std::nullopt;
    return r.toString();
}

// Takes the values as they come: trimming and the checks for empty fields are done by
// FrmNuevoTexto::Aceptar. Database errors are not caught here, so a caller has to be ready for
// them.
std::int32_t InsertaTexto(std::int32_t categoria, const QString& desc, const QString& texto)
{
    const std::int32_t creador = ContextoDatos().creadorPropio;
    // The recordset is opened for its columns, to add a row; the condition on Index keeps it from
    // fetching the existing texts.
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Textos where Index = -1;"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Categ"))->Value(categoria);
    rs->Fields(QStringLiteral("Creador"))->Value(creador);
    // Codes are counted per creator, not over the whole table: if the last one for this creator is
    // 41, the new row gets 42.
    rs->Fields(QStringLiteral("Cod"))->Value(UltimoCodigo(QStringLiteral("Textos"), creador) + 1);
    rs->Fields(QStringLiteral("Desc"))->Value(desc);
    rs->Fields(QStringLiteral("Texto"))->Value(texto);
    rs->Update();
    // Index is not among the values set above, so it is read back from the stored row. The
    // recordset has to be moved to that row first, and the field read before CloseEx.
    rs->Bookmark(rs->LastModified());
    const std::int32_t indice = rs->Fields(QStringLiteral("Index"))->Value().toInt();
    rs->CloseEx();
    return indice;
}

FrmNuevoTexto::FrmNuevoTexto(QWidget* dueño) : QDialog(dueño)
{
    Fija(this, QStringLiteral("frmNuevoTexto"), 6255, 6135);
    setWindowTitle(QStringLiteral("Nuevo texto"));
    auto* l1 = Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Cat&egoría:"), 120, 120);
    panel_ = new PanelCategorias(this);
    panel_->setGeometry(Px(1080), Px(120), Px(3135), Px(1815));
    l1->setBuddy(panel_);
    cmdAceptar_ = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 4440, 120);
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 4440, 600);
    cmdNuevaCateg_ = Boton(this, QStringLiteral("cmdNuevaCateg"), QStringLiteral("&Nueva categoría..."), 4440, 1200);
    auto* l2 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("&Descripción:"), 120, 2040);
    txtDesc_ = new QPlainTextEdit(this);
    txtDesc_->setObjectName(QStringLiteral("txtDesc"));
    txtDesc_->setTabChangesFocus(true);
    txtDesc_->setGeometry(Px(120), Px(2280), Px(6015), Px(735));
    l2->setBuddy(txtDesc_);
    auto* l3 = Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("&Texto:"), 120, 3120);
    txtTexto_ = new QPlainTextEdit(this);
    txtTexto_->setObjectName(QStringLiteral("txtTexto"));
    txtTexto_->setTabChangesFocus(true);
    txtTexto_->setGeometry(Px(120), Px(3360), Px(6015), Px(2655));
    l3->setBuddy(txtTexto_);
    // The chain follows the screen from the category panel through the buttons to the two boxes,
    // although the controls were created in another order.
    setTabOrder(panel_, cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);
    setTabOrder(cmdCancelar_, cmdNuevaCateg_);
    setTabOrder(cmdNuevaCateg_, txtDesc_);
    setTabOrder(txtDesc_, txtTexto_);
    // Only the description is watched, so Enter in txtTexto_ goes straight to the editor.
    txtDesc_->installEventFilter(this);
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmNuevoTexto::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNuevaCateg_, &QPushButton::clicked, this, &FrmNuevoTexto::NuevaCategoria);
}

bool FrmNuevoTexto::eventFilter(QObject* o, QEvent* e)
{
    // Enter accepts from the description; in the text it starts a new line.
    if (o == txtDesc_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The keypad flag is masked out because Enter on the numeric keypad carries it: that key
        // leaves no modifier and accepts. Shift+Enter still has Shift after the mask and goes on
        // to the editor.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            Aceptar();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Prepares the dialog for one run, and must be called before exec. Setting resultado_ to 0 makes a
// closed dialog answer 0.
void FrmNuevoTexto::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    resultado_ = 0;
    txtDesc_->clear();
    txtTexto_->clear();
    panel_->Path(QStringLiteral("/Textos"));
    panel_->setFocus();
}

void FrmNuevoTexto::NuevaCategoria()
{
    // An error while creating the category ends inside Protegido, and the dialog goes on with the
    // panel's path unchanged.
    Protegido(windowTitle(), [&] {
        const QString madre = panel_->Path();
        const QString nombre = CreaCategoria(madre);
        // The slash is added only when missing: "/Textos" plus "Cuentos" gives "/Textos/Cuentos",
        // and "/" gives "/Cuentos".
        if (!nombre.isEmpty())
            panel_->Path((madre.endsWith(u'/') ? madre : madre + u'/') + nombre);
    });
}

// Trims and checks the description, then the text, then inserts. Because of the trimming, a field
// with nothing but blanks counts as empty.
void FrmNuevoTexto::Aceptar()
{
    const QStringList c = ConstsNuevo();
    const QString desc = RecortaBlancos(txtDesc_->toPlainText());
    // Written back only if trimming changed something, since setPlainText also resets the cursor
    // and the undo history.
    if (desc != txtDesc_->toPlainText())
        txtDesc_->setPlainText(desc);
    if (desc.isEmpty()) {
        Mensaje(c.value(1), 64, windowTitle());
        txtDesc_->setFocus();
        return;
    }
    const QString texto = RecortaBlancos(txtTexto_->toPlainText());
    if (texto != txtTexto_->toPlainText())
        txtTexto_->setPlainText(texto);
    if (texto.isEmpty()) {
        Mensaje(c.value(2), 64, windowTitle());
        txtTexto_->setFocus();
        return;
    }
    std::int32_t n = 0;
    // Looking up the category runs inside the protected block together with the insert, so a
    // failure in either is handled the same way.
    if (!Protegido(windowTitle(), [&] { n = InsertaTexto(IndiceCategoria(panel_->Path()), desc, texto); }))
        return; // told; the dialog stays with what was typed
    // Set only after the row exists, so a result other than 0 refers to a stored text.
    resultado_ = n;
    accept();
}

// Neither button is made the default, so Enter in the box simply starts a new line. The caption,
// the instruction and the text are left for Carga to fill in.
FrmEditaTexto::FrmEditaTexto(QWidget* dueño) : QDialog(dueño)
{
    Fija(this, QStringLiteral("frmEditaTexto"), 7575, 4095);
    lblInstrucciones_ = new QLabel(this);
    lblInstrucciones_->setObjectName(QStringLiteral("lblInstrucciones"));
    lblInstrucciones_->setGeometry(Px(120), Px(120), Px(5895), Px(255));
    txtTexto_ = new QPlainTextEdit(this);
    txtTexto_->setObjectName(QStringLiteral("txtTexto"));
    txtTexto_->setTabChangesFocus(true);
    txtTexto_->setGeometry(Px(120), Px(480), Px(5892), Px(3492));
    lblInstrucciones_->setBuddy(txtTexto_);
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setAutoDefault(false);
    cmdAceptar_->setGeometry(Px(6240), Px(480), Px(1215), Px(375));
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar_->setAutoDefault(false);
    cmdCancelar_->setGeometry(Px(6240), Px(960), Px(1215), Px(375));
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmEditaTexto::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
}

// Localization comes first so that the caller's caption and instruction are the last ones set and
// stay on screen.
void FrmEditaTexto::Carga(const QString& titulo, const QString& instrucciones, const QString& texto)
{
    ContextoUI::LocalizaFormulario(this);
    resultado_.reset();
    setWindowTitle(titulo);
    lblInstrucciones_->setText(instrucciones);
    txtTexto_->setPlainText(texto);
    txtTexto_->setFocus();
}

// The text is returned exactly as typed, without trimming, so a text made only of spaces is
// accepted here, unlike in the new-text dialog.
void FrmEditaTexto::Aceptar()
{
    const QString texto = txtTexto_->toPlainText();
    if (texto.isEmpty()) {
        Mensaje(ConstsEdita().value(1), 64, windowTitle());
        txtTexto_->setFocus();
        return;
    }
    resultado_ = texto;
    accept();
}

void RegistraDialogosTexto()
{
    // The result goes back as a plain number, so a cancelled dialog answers 0 and not a null
    // value.
    RegistraDialogo(TipoPeticion::NuevoTexto, [](const Peticion& p) -> QVariant {
        FrmNuevoTexto f(DueñoDeAviso(p));
        f.Carga();
        f.exec();
        return f.Resultado();
    });
    RegistraDialogo(TipoPeticion::EditaTexto, [](const Peticion& p) -> QVariant {
        FrmEditaTexto f(DueñoDeAviso(p));
        f.Carga(p.titulo, p.mensaje, p.valor);
        f.exec();
        // The optional becomes either a string or a null QVariant, which Mostrar turns back into
        // an empty optional.
        return f.Resultado() ? QVariant(*f.Resultado()) : QVariant();
    });
}
