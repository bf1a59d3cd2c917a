/*
 * Keeps the window where texts are browsed, read, added, changed, searched and deleted. Choosing a
 * category or searching fills the list, a selected row goes through ClickLista to
 * MuestraTextoSeleccionado, and that sets the boxes and actual_, the Index on show. modo_ tells
 * viewing from changing or adding: Modificar and Añadir start an edit, and Cancelar is the way
 * back to Viendo, also after Aceptar has stored the text. callado_ mutes the selection handler
 * while code moves the selection, and releer_ puts off a reread until the edit ends.
 */
#include "media/frmTextos.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/MediosPreguntas.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "media/PresentacionMedios.h"
#include "media/Cursor.h"
#include "media/Medidas.h"
#include "media/frmBuscarTextos.h"
#include "media/frmNuevoTexto.h"
#include "media/frmSelTexto.h"
#include "media/visor/frmMostrarTexto.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "platform/PictureBox.h"
#include "questions/DialogosCategorias.h"
#include "questions/PanelCategorias.h"
#include "questions/PanelEntidades.h"
#include "questions/VisoresElementos.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/TeclasEntidad.h"
#include "shell/frmMain.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaEntidades.h"
#include "ui/ListaOrdenada.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>

using Medios::Px;
using Medios::Etiqueta;
using Medios::Fondo;
using Medios::kEtiqueta;
using Medios::kFondo;
using Medios::Separador;

namespace {
// At 15 twips a pixel, 240 twips make 16 pixels.
constexpr int kMargen = 16; // 240 twips


// The button gets a size but no position; Coloca places it.
QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->resize(Px(972), Px(372));
    return b;
}
}

FrmTextos::FrmTextos(FrmMain& principal, QWidget* padre) : QWidget(padre), principal_(principal)
{
    setObjectName(QStringLiteral("frmTextos"));
    setWindowTitle(QStringLiteral("Textos"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(Px(8055), Px(6495));
    Fondo(this);
    // Position 0 is blank so that the numbers passed to Const start at 1, for example Const(5) for
    // a missing description. Those numbers are spread over the methods, so the order here must
    // hold.
    consts_ = QStringList{QString(),
                          QStringLiteral("Debe seleccionar un texto antes de eliminarlo."),
                          QStringLiteral("Eliminar texto"),
                          QStringLiteral("Una vez que el texto sea eliminado no podrá ser recuperado. ¿Desea continuar?"),
                          QStringLiteral("(No se encontraron elementos)"),
                          QStringLiteral("Debe introducir una descripción para el texto."),
                          QStringLiteral("Debe introducir un texto."),
                          QStringLiteral("Categoría del texto"),
                          QStringLiteral("Elija una categoría y haga clic en Aceptar."),
                          QStringLiteral("Resultados de la búsqueda"),
                          QStringLiteral("El texto ha cambiado. ¿Desea guardar los cambios realizados?"),
                          QStringLiteral("Cancelar edición")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmTextos"), consts_);

    panel_ = new PanelCategorias(this);
    lstTextos_ = new ListaOrdenada(this);
    lstTextos_->setObjectName(QStringLiteral("lstTextos"));
    picSplit_ = new Separador(this);
    picSplit_->setObjectName(QStringLiteral("picSplit"));
    picTexto_ = new QWidget(this);
    picTexto_->setObjectName(QStringLiteral("picTexto"));
    Fondo(picTexto_);
    lblDesc_ = Etiqueta(picTexto_, QStringLiteral("Label2"), QStringLiteral("&Descripción:"));
    lblTexto_ = Etiqueta(picTexto_, QStringLiteral("Label3"), QStringLiteral("&Texto:"));
    txtDesc_ = new QPlainTextEdit(picTexto_);
    txtDesc_->setObjectName(QStringLiteral("txtDesc"));
    // Tab moves to the next control instead of entering a tab character, which also keeps the tab
    // order below usable from the boxes.
    txtDesc_->setTabChangesFocus(true);
    txtTexto_ = new QPlainTextEdit(picTexto_);
    txtTexto_->setObjectName(QStringLiteral("txtTexto"));
    txtTexto_->setTabChangesFocus(true);
    txtTexto_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A text being read stays legible while its boxes are disabled.
    for (QPlainTextEdit* caja : {txtDesc_, txtTexto_}) {
        QPalette pal = caja->palette();
        pal.setColor(QPalette::Disabled, QPalette::Text, pal.color(QPalette::Active, QPalette::Text));
        caja->setPalette(pal);
    }
    lblDesc_->setBuddy(txtDesc_);
    lblTexto_->setBuddy(txtTexto_);
    cmdModificar_ = Boton(picTexto_, QStringLiteral("cmdModificar"), QStringLiteral("&Modificar"));
    cmdCancelar_ = Boton(picTexto_, QStringLiteral("cmdCancelar"), QStringLiteral("Cancelar"));
    cmdAceptar_ = Boton(picTexto_, QStringLiteral("cmdAceptar"), QStringLiteral("Aceptar"));
    setTabOrder(panel_, lstTextos_);
    setTabOrder(lstTextos_, cmdModificar_);
    setTabOrder(cmdModificar_, txtDesc_);
    setTabOrder(txtDesc_, txtTexto_);
    setTabOrder(txtTexto_, cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);

    connect(panel_, &PanelCategorias::SelectedPath, this, &FrmTextos::AlElegirRuta);
    // An import or a restore changed the rows: the pane and the list are read again.
    // An edit under way is read again once it ends.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this] {
        if (modo_ != Viendo) {
            // Refilling now would replace what is being typed; Cancelar looks at this flag when
            // the edit ends and calls Relee.
            releer_ = true;
            return;
        }
        Relee();
    });
    connect(lstTextos_, &QListWidget::itemSelectionChanged, this, [this] {
        // While callado_ is set the selection is being moved by code. Without the test, putting
        // the row back during an edit would ask about the changes again.
        if (!callado_)
            ClickLista();
    });
    connect(cmdModificar_, &QPushButton::clicked, this, &FrmTextos::Modificar);
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmTextos::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &FrmTextos::Cancelar);
    // The signal also comes when code fills the boxes, so cambiado_ has a meaning only during an
    // edit; Modificar and Añadir clear it when they start one.
    connect(txtDesc_, &QPlainTextEdit::textChanged, this, [this] { cambiado_ = true; });
    connect(txtTexto_, &QPlainTextEdit::textChanged, this, [this] { cambiado_ = true; });
    lstTextos_->installEventFilter(this);
    panel_->Caja()->installEventFilter(this);
    cmdModificar_->installEventFilter(this);
    cmdAceptar_->installEventFilter(this);
    cmdCancelar_->installEventFilter(this);
    txtDesc_->installEventFilter(this);
    txtTexto_->installEventFilter(this);
    // These two come last because they use the pane, the list, the boxes and the buttons made
    // above.
    Coloca();
    Carga();
}

QString FrmTextos::Const(int n) const
{
    return consts_.value(n);
}

void FrmTextos::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    // The mode is set before the list is filled: in any other mode a change of selection would
    // make ClickLista try to end an edit.
    modo_ = Viendo;
    PonEdicion(false);
    Protegido(windowTitle(), [&] {
        panel_->Path(QStringLiteral("/Textos"));
        // An enabled list without rows is filled again through the usual path with a query for
        // Index -1, and the boxes are emptied.
        if (lstTextos_->isEnabled() && lstTextos_->count() == 0) {
            LlenaDesdeConsulta(QStringLiteral("select * from Textos where Index = -1;"));
            MuestraTextoSeleccionado(0);
        }
    });
    // A disabled list offers no text, so the boxes are blanked and Modificar is disabled.
    if (!lstTextos_->isEnabled())
        MuestraTextoSeleccionado(0);
}

// Places the children by hand: the left column keeps its width and the text pane takes the rest.
// The max calls hold sizes at 0 when the window is smaller than the fixed parts, where the
// subtraction would go negative.
void FrmTextos::Coloca()
{
    const int alto = height();
    panel_->setGeometry(kMargen, kMargen, Px(3135), Px(1815));
    lstTextos_->setGeometry(kMargen, Px(2160), Px(3135), std::max(0, alto - Px(2160) - kMargen));
    const int izq = Px(3636);
    picSplit_->setGeometry(izq, 0, 2, alto);
    // The separator is 2 pixels wide, hence the pane starts at izq + 2 and loses the same 2 pixels
    // of width.
    picTexto_->setGeometry(izq + 2, 0, std::max(0, width() - izq - 2), alto);
    const int ancho = picTexto_->width();
    const int derecha = ancho - kMargen;
    // Modificar and Cancelar share the right corner, which works because PonEdicion shows one or
    // the other; Aceptar stands one margin to the left of Cancelar.
    cmdModificar_->move(derecha - cmdModificar_->width(), kMargen);
    cmdCancelar_->move(derecha - cmdCancelar_->width(), kMargen);
    cmdAceptar_->move(cmdCancelar_->x() - kMargen - cmdAceptar_->width(), kMargen);
    lblDesc_->move(kMargen, Px(480));
    lblTexto_->move(kMargen, Px(1560));
    txtDesc_->setGeometry(kMargen, Px(720), std::max(0, ancho - 2 * kMargen), Px(732));
    txtTexto_->setGeometry(kMargen, Px(1800), std::max(0, ancho - 2 * kMargen), std::max(0, alto - Px(1800) - kMargen));
}

void FrmTextos::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // No layout object manages the children, so they must be placed again after a change of size.
    Coloca();
}

void FrmTextos::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

void FrmTextos::closeEvent(QCloseEvent* e)
{
    if (modo_ != Viendo)
        Cancelar();
    // The mode is tested again because Cancelar returns nothing: it is still an edit if the user
    // chose to go on or if storing failed, and then the window stays open.
    if (modo_ != Viendo) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Returns true when closing may go ahead. The mode is Viendo by then, so a closeEvent that follows
// does not ask a second time.
bool FrmTextos::PreguntaCierre()
{
    if (modo_ != Viendo)
        Cancelar();
    return modo_ == Viendo;
}

bool FrmTextos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Enter on the numeric keypad carries the keypad modifier; with it removed, both Enter keys
    // count as unmodified.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    const bool intro = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Escape ends an edit from any of the filtered controls; while viewing it passes on to the
    // handling below.
    if (k->key() == Qt::Key_Escape && m == Qt::NoModifier && modo_ != Viendo) {
        Cancelar();
        return true;
    }
    // Outside a dialog a button takes only Space: Enter presses it too.
    if (o == cmdAceptar_ || o == cmdCancelar_) {
        if (intro && m == Qt::NoModifier && modo_ != Viendo) {
            // Pressing it through click uses the same connection as the mouse.
            static_cast<QPushButton*>(o)->click();
            return true;
        }
        return QWidget::eventFilter(o, e);
    }
    if (o == txtDesc_ || o == txtTexto_) {
        // Ctrl+Enter stores the text, since plain Enter has to reach the box to start a new line.
        if (intro && m == Qt::ControlModifier && modo_ != Viendo) {
            Aceptar();
            return true;
        }
        return QWidget::eventFilter(o, e);
    }
    // The list and the pane: the generic verbs' keys; Enter or F2 on a text
    // modifies it.
    const QString verbo = VerboDeTecla(k->key(), k->modifiers());
    // Only the list turns this verb into Modificar. From the category box or the Modificar button
    // the key goes on to the general handling.
    if (verbo == QLatin1String("Propiedades") && o == lstTextos_) {
        Modificar();
        return true;
    }
    if (AtiendeTeclaVerbo(*this, k))
        return true;
    return QWidget::eventFilter(o, e);
}

// Switches the controls between reading and editing but leaves modo_ alone; a caller has to change
// both together, or keys and buttons would disagree.
void FrmTextos::PonEdicion(bool editando)
{
    cmdModificar_->setVisible(!editando);
    cmdAceptar_->setVisible(editando);
    cmdCancelar_->setVisible(editando);
    txtDesc_->setEnabled(editando);
    txtTexto_->setEnabled(editando);
}

void FrmTextos::LlenaDesdeConsulta(const QString& sql)
{
    // callado_ goes along because the selection handler tests it; callers settle afterwards which
    // text is shown.
    LlenaListaCallada(lstTextos_, callado_, sql);
}

void FrmTextos::AlElegirRuta(const QString& ruta)
{
    // The heading of the search results has no leading slash and is no category, so the rows found
    // are left in place.
    if (!ruta.startsWith(u'/'))
        return;
    Protegido(windowTitle(), [&] {
        LlenaCategoriaCallada(lstTextos_, callado_, 2, IndiceCategoria(ruta), Opciones().MuestraSubcategs);
    });
    // With no first row to choose, the boxes must be emptied here or they would keep a text of the
    // previous category.
    if (!EligePrimeraFila(lstTextos_))
        MuestraTextoSeleccionado(0);
    QuitaResultados(*panel_);
}

// Loads the text with this Index into the boxes; 0 empties them. If the row is missing or the read
// fails, hay stays false, which disables Modificar and sets actual_ to 0, so no edit can start on
// it.
void FrmTextos::MuestraTextoSeleccionado(std::int32_t indice)
{
    QString desc, texto;
    bool hay = false;
    if (indice != 0) {
        Protegido(windowTitle(), [&] {
            auto rs = BD().OpenRecordset(QStringLiteral("select * from Textos where Index = ") + QString::number(indice)
                                         + u';');
            if (!rs->Eof()) {
                desc = VarToStr(rs->Fields(QStringLiteral("Desc"))->Value());
                texto = VarToStr(rs->Fields(QStringLiteral("Texto"))->Value());
                hay = true;
            }
        });
    }
    txtDesc_->setPlainText(desc);
    txtTexto_->setPlainText(texto);
    // A row deleted meanwhile shows nothing.
    cmdModificar_->setEnabled(hay);
    actual_ = hay ? indice : 0;
}

std::int32_t FrmTextos::Seleccionado() const
{
    return DatoSeleccionado(lstTextos_);
}

// Shows the selected text, or first tries to end an edit. Say row 2 is being changed and row 5 is
// clicked: answering Cancelar puts the selection back on row 2, while Sí stores under actual_,
// still the Index of row 2, and then shows row 5.
void FrmTextos::ClickLista()
{
    if (lstTextos_->isEnabled() && modo_ != Viendo) {
        Cancelar();
        if (modo_ == Modificando) {
            // The edit goes on: the selection returns to the text edited.
            const QScopedValueRollback<bool> mudo(callado_, true);
            lstTextos_->setCurrentRow(posicion_);
        }
        // If the edit did end, Cancelar has already brought the boxes up to date, so nothing is
        // left to show.
        return;
    }
    MuestraTextoSeleccionado(Seleccionado());
}

void FrmTextos::Modificar()
{
    // An actual_ of 0 means that no stored text is on show, so there would be no row to update.
    if (modo_ != Viendo || actual_ == 0)
        return;
    PonEdicion(true);
    modo_ = Modificando;
    cambiado_ = false;
    // ClickLista returns to this row when the user clicks elsewhere but decides to go on editing.
    posicion_ = lstTextos_->currentRow();
    txtTexto_->setFocus();
}

void FrmTextos::Añadir()
{
    txtDesc_->clear();
    txtTexto_->clear();
    PonEdicion(true);
    modo_ = Nuevo;
    // Cleared after the boxes, because emptying them sets the flag; in the other order an
    // untouched new text would bring up the question about saving.
    cambiado_ = false;
    txtDesc_->setFocus();
}

// Checks the boxes, asks for a category when the text is new, stores it and leaves the edit
// through Cancelar. On each early return modo_ is unchanged, which is how callers learn that the
// edit goes on.
void FrmTextos::Aceptar()
{
    if (modo_ == Viendo)
        return;
    // Blanks are no content: the boxes are trimmed before they are tested.
    const QString desc = RecortaBlancos(txtDesc_->toPlainText());
    // The trimmed strings are also what gets stored, not the raw contents of the boxes.
    const QString texto = RecortaBlancos(txtTexto_->toPlainText());
    if (desc.isEmpty() || texto.isEmpty()) {
        // When both are missing the description is reported first. A box holding just blanks is
        // emptied, so that it looks as empty as the message says.
        QPlainTextEdit* caja = desc.isEmpty() ? txtDesc_ : txtTexto_;
        if (!caja->toPlainText().isEmpty())
            caja->setPlainText(QString());
        Mensaje(Const(desc.isEmpty() ? 5 : 6), 64, windowTitle());
        caja->setFocus();
        return;
    }
    std::int32_t categ = 0;
    // A QPointer turns null if the widget is destroyed while a dialog is open, so the later focus
    // calls cannot reach a dead object.
    QPointer<QWidget> antes = QApplication::focusWidget();
    if (modo_ == Nuevo) {
        // Starts as true, so the text is not stored unless the dialog says otherwise.
        bool cancelado = true;
        if (!Protegido(windowTitle(), [&] {
                categ = IndiceCategoria(panel_->Path());
                // The pane may be on something that is no category, such as the search results;
                // the proposal then falls back to "/Textos".
                if (categ == 0)
                    categ = IndiceCategoria(QStringLiteral("/Textos"));
            }))
            return;
        // The window's focus leaves the box first: once the text is stored
        // the boxes are disabled, and the dialog hands the focus back to
        // what had it.
        QWidget* despues = lstTextos_->isEnabled() ? static_cast<QWidget*>(lstTextos_) : panel_;
        despues->setFocus();
        frmPideCateg::MostrarEx(Const(7), Const(8), categ, cancelado);
        if (cancelado) {
            // The edit continues, so the focus moved to the list or the pane goes back to where
            // the user was typing.
            if (antes)
                antes->setFocus();
            return;
        }
    }
    std::int32_t nuevo = 0;
    // Copied because Cancelar sets modo_ to Viendo, and the steps after it still need to know
    // whether the text was new.
    const int modo = modo_;
    const bool guardado = Protegido(windowTitle(), [&] {
        if (modo == Modificando) {
            auto rs = BD().OpenRecordset(QStringLiteral("select * from Textos where Index = ")
                                         + QString::number(actual_) + u';');
            // Deleted meanwhile (another user, another window): say so and keep
            // the edit in the boxes, so the teacher can copy it or add it anew.
            if (rs->Eof())
                LanzaError(CodigoError::SinRegistroActual,
                           QStringLiteral("El texto que estaba modificando ya no existe en la base de datos. "
                                          "Lo escrito sigue en pantalla: puede copiarlo o añadirlo como un texto nuevo."));
            rs->MoveFirst();
            rs->Edit();
            rs->Fields(QStringLiteral("Desc"))->Value(desc);
            rs->Fields(QStringLiteral("Texto"))->Value(texto);
            rs->Update();
            rs->CloseEx();
        } else {
            nuevo = InsertaTexto(categ, desc, texto);
        }
    });
    if (!guardado) {
        // Told; the edit goes on where it was.
        if (antes && antes->isEnabled())
            antes->setFocus();
        return;
    }
    // With the flag cleared, Cancelar asks nothing and simply ends the edit.
    cambiado_ = false;
    Cancelar();
    if (modo != Nuevo)
        return;
    Protegido(windowTitle(), [&] {
        const QString ruta = RutaCategoria(categ);
        // A different category is reached by changing the path; when the pane is already there the
        // list is reread directly, so that the new row appears. Case is ignored: "/textos" and
        // "/Textos" count as the same place.
        if (panel_->Path().compare(ruta, Qt::CaseInsensitive) != 0)
            panel_->Path(ruta);
        else
            ActualizaListaTextos();
    });
    // Comes after the refill, since the new Index has to be in the list before it can be selected.
    SeleccionaTextoEnLista(nuevo);
}

// Ends an edit, asking first if something was changed. Cancelar as the answer keeps editing; Sí
// hands over to Aceptar, which clears cambiado_ and calls back here once the text is stored; No
// drops the changes. As it may return with the edit still open, callers must look at modo_
// afterwards.
void FrmTextos::Cancelar()
{
    if (cambiado_) {
        const int r = Mensaje(Const(10), EstiloMsg::SiNoCancelar + EstiloMsg::Pregunta, Const(11));
        if (r == RespuestaMsg::Cancelar)
            return;
        if (r == RespuestaMsg::Si) {
            Aceptar();
            return;
        }
    }
    // The keyboard goes back to the list (the boxes are disabled now).
    const bool teniaFoco = picTexto_->isAncestorOf(QApplication::focusWidget());
    // The focus was noted before this call, because hiding or disabling the focused control takes
    // the focus away from it.
    PonEdicion(false);
    cambiado_ = false;
    // Must precede the calls below: ClickLista in an edit mode would call Cancelar again instead
    // of showing the text.
    modo_ = Viendo;
    if (releer_)
        Relee();
    else
        ClickLista();
    // A disabled list cannot take the focus, so the pane gets it.
    if (teniaFoco)
        (lstTextos_->isEnabled() ? static_cast<QWidget*>(lstTextos_) : panel_)->setFocus();
}

// Clears the flag first, since this reread settles the one put off, then refreshes the categories
// and fills the list again for the current path.
void FrmTextos::Relee()
{
    releer_ = false;
    Protegido(windowTitle(), [&] { panel_->Lista().Refresh(); });
    AlElegirRuta(panel_->Path());
}

void FrmTextos::Borrar()
{
    // During an edit the delete command gives up the edit instead and deletes nothing.
    if (cmdAceptar_->isVisible() || modo_ != Viendo) {
        Cancelar();
        return;
    }
    // What is shown: the list selects its row, or none when it is not
    // listed (Mostrar of an item added since the list was filled).
    const std::int32_t n = Seleccionado() != 0 ? Seleccionado() : actual_;
    if (n == 0) {
        Mensaje(Const(1), 64, Const(2));
        return;
    }
    // Any answer but Sí leaves the text where it is.
    if (Mensaje(Const(3), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(2)) != RespuestaMsg::Si)
        return;
    const bool hecho = Protegido(windowTitle(), [&] { BorraMedio(MedioPregunta::Texto, n); });
    // After a failed delete the row stays listed, as the text was not removed.
    if (!hecho)
        return;
    // The row is looked up by Index, not taken from the current row, because n may be a text on
    // show that is not selected.
    if (QuitaFilaLista(lstTextos_, FilaDeDato(lstTextos_, n), callado_, Const(4)))
        MuestraTextoSeleccionado(0);
}

void FrmTextos::Buscar()
{
    BusquedaTextos b;
    if (!frmBuscarTextos::Mostrar(b))
        return;
    Protegido(windowTitle(), [&] {
        const QString sql = ConsultaBusquedaTextos(BD(), b);
        MuestraResultados(*panel_, Const(9));
        {
            Medios::RelojDeArena reloj;
            LlenaDesdeConsulta(sql);
        }
        // Kept after the fill has succeeded, so ActualizaListaTextos does not repeat a search that
        // failed.
        consulta_ = sql;
    });
    // The first hit is shown and gets the focus; without hits the boxes are emptied and the focus
    // goes to the pane for another choice.
    if (EligePrimeraFila(lstTextos_)) {
        lstTextos_->setFocus();
    } else {
        MuestraTextoSeleccionado(0);
        panel_->setFocus();
    }
}

// Fills the list again from where its rows came: the current category, or the last search kept in
// consulta_.
void FrmTextos::ActualizaListaTextos()
{
    if (!EnResultados(*panel_)) {
        AlElegirRuta(panel_->Path());
        return;
    }
    LlenaDesdeConsulta(consulta_);
    if (EligePrimeraFila(lstTextos_))
        lstTextos_->setFocus();
}

void FrmTextos::SeleccionaTextoEnLista(std::int32_t indice)
{
    // ClickLista is handed over as the step that shows the text, together with the flag that mutes
    // the ordinary selection handler.
    SeleccionaDato(lstTextos_, indice, callado_, [this] { ClickLista(); });
}

// Goes to the text's category and selects it there. If actual_ is still another Index, for example
// because the text is not listed, it is loaded straight into the boxes; Borrar can then work on it
// through actual_.
void FrmTextos::Mostrar(int indice)
{
    TraeAlFrente(this);
    Protegido(windowTitle(), [&] { VaACategoriaDe(*panel_, QStringLiteral("Textos"), indice); });
    SeleccionaTextoEnLista(indice);
    if (actual_ != indice)
        MuestraTextoSeleccionado(indice);
}

// Registers the dialogs and the window and fills the hooks through which other code views, edits,
// picks or creates texts, without needing these classes.
void RegistraVentanasTextos(RegistroVentanas& registro)
{
    RegistraVisorTextos();
    RegistraBuscarTextos();
    RegistraSelTexto();
    RegistraDialogosTexto();
    registro.RegistraVentana(QStringLiteral("frmTextos"), ModoVentana::HijaMdi,
                             [](FrmMain& principal) { return new FrmTextos(principal); });
    // Asked at the time of use, so it follows the current rights; without a main window the answer
    // is no.
    VisorTextos::PermisoTextos() = [] {
        const FrmMain* m = FrmMain::Instancia();
        return m && m->Derechos().Textos;
    };
    VisorTextos::EditaTexto() = [](std::int32_t n) { MuestraTexto(n); };
    VisoresElementos& v = Visores();
    v.MostrarTexto = &frmMostrarTexto::Mostrar;
    v.EditaTexto = &frmEditaTexto::Mostrar;
    SelectoresMedios& s = Selectores();
    s.SeleccionaTexto = &frmSelTexto::Mostrar;
    s.NuevoTexto = &frmNuevoTexto::Mostrar;
}

void RegistraVentanasTextos()
{
    RegistraVentanasTextos(RegistroVentanas::Global());
}
