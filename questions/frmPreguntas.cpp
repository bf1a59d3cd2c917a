/*
 * Runs the window where questions are browsed, edited, searched, copied and deleted. Choosing a
 * category fills the list, the current row is loaded into the form by CargaPregunta, and Aceptar
 * takes the form back through Copia, checks it and saves it. modo_ tells browsing from modifying
 * and from entering a new question; choosing a category or row, searching or closing during an
 * edit goes through Cancelar, which may refuse. silencio_ is raised while code changes the
 * widgets, so that their signals do not act as if the user had done it. mostrada_ is the question
 * on show, 0 for none.
 */
#include "questions/frmPreguntas.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "questions/DialogosCategorias.h"
#include "questions/DialogosPreguntas.h"
#include "questions/PanelCategorias.h"
#include "questions/PanelEntidades.h"
#include "questions/Procedimientos.h"
#include "questions/VisoresElementos.h"
#include "questions/cListaCategs.h"
#include "richtext/LecturaLlana.h"
#include "runtime/Textos.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "ui/ConsultasListas.h"
#include "ui/FuncionesVentanas.h"
#include "ui/ListaOrdenada.h"
#include "ui/frmMsgBoxPlus.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

using namespace RegistroPreguntas;

namespace {
const QColor kFondo(206, 203, 236), kTexto(27, 11, 177);
// Positions of the form are in twips; the screen has 15 to the pixel.
int Px(int twips) { return (twips + 7) / 15; }

// Counts from 0: 0 is A and 5 is F.
QString Letra(int i) { return QString(QChar(u'A' + i)); }

// A stored question is read, not greyed: its boxes, shut while it is only
// shown, keep the colours they have while it is edited.
void SinGris(QWidget* w)
{
    // The active colours are copied over the disabled ones for four roles, in this widget's own
    // palette.
    QPalette p = w->palette();
    for (QPalette::ColorRole r : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::Base})
        p.setColor(QPalette::Disabled, r, p.color(QPalette::Active, r));
    w->setPalette(p);
}

// A question's row: its text as the teacher reads it.
QString TextoFila(std::int32_t pregunta)
{
    // The text is made plain before it is shortened, so markup neither uses up the 100 allowed nor
    // gets cut in half.
    return AbreviaTexto(LecturaLlana(CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), pregunta)), 100);
}

// A link's name in its box: a name longer than the box shows its beginning,
// and the tip gives it whole.
void PonEnlace(QLineEdit* caja, const QString& nombre)
{
    caja->setText(nombre);
    // setText leaves the cursor at the end, which would scroll a long name to its last letters.
    caja->setCursorPosition(0);
    caja->setToolTip(nombre);
}

// An abandoned cursor would outlive a failed handler.
struct CursorEspera {
    // Qt keeps override cursors on a stack, so one set needs exactly one restore; tying the pair
    // to an object's life keeps them matched on an exception too.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};
}

// The order matters: the constants are loaded before Construye takes button captions from them,
// and PonModo needs the widgets to exist. The window deletes itself when closed, so nobody should
// keep a pointer to it past that.
FrmPreguntas::FrmPreguntas(FrmMain& principal, QWidget* padre) : QWidget(padre), principal_(principal)
{
    setObjectName(QStringLiteral("frmPreguntas"));
    setWindowTitle(QStringLiteral("Preguntas"));
    setAttribute(Qt::WA_DeleteOnClose);
    LocalizeConstants();
    Construye();
    PonModo(Navegar);
    // The list of the preset category; nothing yields here.
    panel_->Path(QStringLiteral("/Preguntas"));
    // If setting the path already raised SelectedPath, the list is filled and rutaLista_ is set;
    // if not, the category is loaded here by hand.
    if (rutaLista_.isEmpty()) AlElegirCategoria(panel_->Path());
    setFocusProxy(panel_);
}

void FrmPreguntas::Construye()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFondo);
    pal.setColor(QPalette::WindowText, kTexto);
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    panel_ = new PanelCategorias(this);
    panel_->Lista().Root(Globales::Consts(2));
    lstPregs_ = new ListaOrdenada(this);
    lstPregs_->setObjectName(QStringLiteral("lstPregs"));
    // One line of text each: a category's thousands of questions are not
    // measured one by one.
    lstPregs_->setUniformItemSizes(true);
    lstPregs_->installEventFilter(this);
    picSplit_ = new QFrame(this);
    picSplit_->setObjectName(QStringLiteral("picSplit"));
    picSplit_->setFrameShape(QFrame::VLine);
    picSplit_->setFrameShadow(QFrame::Sunken);
    picPreg_ = new QWidget(this);
    picPreg_->setObjectName(QStringLiteral("picPreg"));
    picPreg_->installEventFilter(this);

    auto etiqueta = [this](const QString& texto, const QString& nombre) {
        auto* l = new QLabel(texto, picPreg_);
        l->setObjectName(nombre);
        return l;
    };
    lblNivel_ = etiqueta(QStringLiteral("&Nivel de dificultad:"), QStringLiteral("Label2"));
    cmbNivel_ = new QComboBox(picPreg_);
    cmbNivel_->setObjectName(QStringLiteral("cmbNivel"));
    lblNivel_->setBuddy(cmbNivel_);
    lblCorrectas_ = etiqueta(QStringLiteral("Correctas:"), QStringLiteral("Label4"));
    for (int i = 0; i < 6; ++i) {
        // The letter is the box's own caption: a click on it or Alt and
        // the letter toggles the mark.
        auto* c = new QCheckBox(QStringLiteral("&") + Letra(i), picPreg_);
        c->setObjectName(QStringLiteral("chkCorrecta(%1)").arg(i));
        chkCorrecta_[size_t(i)] = c;
        // clicked comes from the user and not from setChecked, whereas the textChanged of the
        // boxes below also comes from code; that is why loading a question must raise silencio_.
        connect(c, &QCheckBox::clicked, this, [this] { Marcado(); });
    }
    txtPregunta_ = new QPlainTextEdit(picPreg_);
    txtPregunta_->setObjectName(QStringLiteral("txtPregunta"));
    txtPregunta_->setTabChangesFocus(true);
    connect(txtPregunta_, &QPlainTextEdit::textChanged, this, [this] { Marcado(); });
    for (int i = 0; i < 6; ++i) {
        lblRespuesta_[size_t(i)] = etiqueta(Letra(i), QStringLiteral("Label3(%1)").arg(i));
        auto* t = new QPlainTextEdit(picPreg_);
        t->setObjectName(QStringLiteral("txtRespuesta(%1)").arg(i));
        t->setTabChangesFocus(true);
        txtRespuesta_[size_t(i)] = t;
        connect(t, &QPlainTextEdit::textChanged, this, [this] { Marcado(); });
    }
    // Each link's key leads to its box; its chooser is the next stop of Tab.
    const char* nombresEnlace[3][4] = {{"Label5", "Te&xto:", "txtTexto", "Texto"},
                                       {"Label8", "Pá&gina:", "txtPag", "Pag"},
                                       {"Label1", "&Vídeo:", "txtVid", "Vid"}};
    // Index 0 is the text, 1 the page and 2 the video, here and in lblEnlace_, cmdSelEnlace_ and
    // cmdDelEnlace_. The boxes and the buttons are paired by that position.
    std::array<QLineEdit*, 3> cajas{};
    for (int i = 0; i < 3; ++i) {
        // The captions have accented letters and go through fromUtf8; the object names are plain
        // ASCII, for which QLatin1String is enough.
        lblEnlace_[size_t(i)] = etiqueta(QString::fromUtf8(nombresEnlace[i][1]), QLatin1String(nombresEnlace[i][0]));
        auto* c = new QLineEdit(picPreg_);
        c->setObjectName(QLatin1String(nombresEnlace[i][2]));
        // The box shows a name while the link itself is a number held in a member, so typing is
        // shut off and a link changes through its buttons or the Delete key.
        c->setReadOnly(true);
        c->installEventFilter(this);
        lblEnlace_[size_t(i)]->setBuddy(c);
        cajas[size_t(i)] = c;
        auto* sel = new QToolButton(picPreg_);
        sel->setObjectName(QStringLiteral("cmdSel") + QLatin1String(nombresEnlace[i][3]));
        sel->setText(QString(QChar(0x2026)));
        auto* del = new QToolButton(picPreg_);
        del->setObjectName(QStringLiteral("cmdDel") + QLatin1String(nombresEnlace[i][3]));
        del->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
        cmdSelEnlace_[size_t(i)] = sel;
        cmdDelEnlace_[size_t(i)] = del;
    }
    txtTexto_ = cajas[0];
    txtPag_ = cajas[1];
    txtVid_ = cajas[2];
    // Turns a member function into a slot that runs under Protegido. Both lambdas take m by value,
    // since the slot outlives this call. It fits members that return nothing; Aceptar and Cancelar
    // return bool and are connected with lambdas of their own.
    auto protegido = [this](void (FrmPreguntas::*m)()) {
        return [this, m] { Protegido(TituloAviso(), [this, m] { (this->*m)(); }); };
    };
    connect(cmdSelEnlace_[0], &QToolButton::clicked, this, protegido(&FrmPreguntas::SeleccionaTexto));
    connect(cmdSelEnlace_[1], &QToolButton::clicked, this, protegido(&FrmPreguntas::SeleccionaPagina));
    connect(cmdSelEnlace_[2], &QToolButton::clicked, this, protegido(&FrmPreguntas::SeleccionaVideo));
    connect(cmdDelEnlace_[0], &QToolButton::clicked, this, protegido(&FrmPreguntas::QuitaTexto));
    connect(cmdDelEnlace_[1], &QToolButton::clicked, this, protegido(&FrmPreguntas::QuitaPagina));
    connect(cmdDelEnlace_[2], &QToolButton::clicked, this, protegido(&FrmPreguntas::QuitaVideo));

    picFrame_ = new QFrame(picPreg_);
    picFrame_->setObjectName(QStringLiteral("picFrame"));
    picFrame_->setFrameShape(QFrame::Box);
    picFrame_->installEventFilter(this);
    imgImagen_ = new QLabel(picFrame_);
    imgImagen_->setObjectName(QStringLiteral("imgImagen"));
    // Mouse events pass through the picture to the frame beneath, whose double click eventFilter
    // handles.
    imgImagen_->setAttribute(Qt::WA_TransparentForMouseEvents);
    cmdSeleccionar_ = new QPushButton(QStringLiteral("&Seleccionar..."), picPreg_);
    cmdSeleccionar_->setObjectName(QStringLiteral("cmdSeleccionar"));
    cmdEliminar_ = new QPushButton(QStringLiteral("E&liminar..."), picPreg_);
    cmdEliminar_->setObjectName(QStringLiteral("cmdEliminar"));
    connect(cmdSeleccionar_, &QPushButton::clicked, this, protegido(&FrmPreguntas::SeleccionaImagen));
    connect(cmdEliminar_, &QPushButton::clicked, this, protegido(&FrmPreguntas::QuitaImagen));

    cmdModificar_ = new QPushButton(QStringLiteral("&Modificar"), picPreg_);
    cmdModificar_->setObjectName(QStringLiteral("cmdModificar"));
    cmdAceptar_ = new QPushButton(Const(28), picPreg_);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdCancelar_ = new QPushButton(Const(29), picPreg_);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    connect(cmdModificar_, &QPushButton::clicked, this, protegido(&FrmPreguntas::Modificar));
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] { Protegido(TituloAviso(), [this] { Aceptar(); }); });
    connect(cmdCancelar_, &QPushButton::clicked, this, [this] { Protegido(TituloAviso(), [this] { Cancelar(); }); });
    // activated is raised by the user's choice and not by setCurrentIndex, so loading a question
    // does not count as a change here.
    connect(cmbNivel_, qOverload<int>(&QComboBox::activated), this, [this] { Marcado(); });

    // The row position serves as the level number in both CargaPregunta and Copia, so the order by
    // Index must stay: level 2 is the third row.
    LlenaCombo(cmbNivel_, QStringLiteral("select * from Niveles order by Index"), QStringLiteral("Nombre"), true,
               QStringLiteral("Index"));
    connect(panel_, &PanelCategorias::SelectedPath, this,
            [this](const QString& ruta) { Protegido(TituloAviso(), [&] { AlElegirCategoria(ruta); }); });
    // A click makes the row current before it selects it, the keyboard the
    // other way round: the current row is the one shown, and a row left
    // unselected (Ctrl+click) empties the pane.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this,
            [this] { Protegido(TituloAviso(), [this] { DatosCambiados(); }); });
    connect(lstPregs_, &QListWidget::currentRowChanged, this, [this] {
        if (!silencio_) Protegido(TituloAviso(), [this] { AlSeleccionarFila(); });
    });
    connect(lstPregs_, &QListWidget::itemSelectionChanged, this, [this] {
        // Selection changes matter only while browsing a list of real rows; during an edit
        // currentRowChanged deals with leaving the question.
        if (silencio_ || modo_ != Navegar || !lstPregs_->isEnabled()) return;
        // Takes the current row if it is selected, 0 if nothing is selected, and otherwise the
        // question already shown, which means no change. A Ctrl+click that leaves no row selected
        // gives 0.
        QListWidgetItem* it = lstPregs_->currentItem();
        const std::int32_t n = it && it->isSelected()              ? it->data(Qt::UserRole).toInt()
                               : lstPregs_->selectedItems().isEmpty() ? 0
                                                                      : mostrada_;
        // The comparison avoids loading a question again when currentRowChanged has just loaded
        // it.
        if (n != mostrada_) Protegido(TituloAviso(), [this, n] { CargaPregunta(n); });
    });

    // Esc leaves an edit as "Cancelar" does.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        if (modo_ != Navegar) Protegido(TituloAviso(), [this] { Cancelar(); });
    });
    // Ctrl+Enter ends an edit as "Aceptar" does: Enter is a new line in the
    // boxes, and the letters of the answers hold the access keys.
    for (const auto tecla : {Qt::Key_Return, Qt::Key_Enter}) {
        // Qt has separate codes for the main Enter key and the one on the number pad, hence a
        // shortcut for each.
        auto* acepta = new QShortcut(QKeySequence(Qt::CTRL | tecla), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(acepta, &QShortcut::activated, this, [this] {
            if (modo_ != Navegar) Protegido(TituloAviso(), [this] { Aceptar(); });
        });
    }
    cmdAceptar_->setToolTip(QStringLiteral("Ctrl+Intro"));

    // Ctrl+N and Ctrl+F work anywhere in the window, also while the list is
    // empty; Ins only where it cannot be typing.
    for (auto [tecla, verbo] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_N), &FrmPreguntas::Añadir},
                                std::pair{QKeySequence(Qt::CTRL | Qt::Key_F), &FrmPreguntas::Buscar}}) {
        auto* atajo = new QShortcut(tecla, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        // A structured binding cannot be captured by its plain name before C++20, so verbo is
        // copied into a capture of its own.
        connect(atajo, &QShortcut::activated, this,
                [this, verbo = verbo] { Protegido(TituloAviso(), [this, verbo] { (this->*verbo)(); }); });
    }
    // The filter lets Ins on the category pane start a new question.
    panel_->installEventFilter(this);

    // The keyboard goes down the left column, then through the pane.
    setTabOrder(panel_, lstPregs_);
    setTabOrder(lstPregs_, cmdModificar_);
    setTabOrder(cmdModificar_, cmbNivel_);
    // anterior holds the last widget linked so far, and each group continues from it. A control
    // added to the form has to be placed in this chain, or Tab will reach it out of turn.
    QWidget* anterior = cmbNivel_;
    for (QWidget* w : chkCorrecta_) setTabOrder(anterior, w), anterior = w;
    setTabOrder(anterior, txtPregunta_);
    anterior = txtPregunta_;
    for (QWidget* w : txtRespuesta_) setTabOrder(anterior, w), anterior = w;
    for (int i = 0; i < 3; ++i) {
        setTabOrder(anterior, cajas[size_t(i)]);
        setTabOrder(cajas[size_t(i)], cmdSelEnlace_[size_t(i)]);
        setTabOrder(cmdSelEnlace_[size_t(i)], cmdDelEnlace_[size_t(i)]);
        anterior = cmdDelEnlace_[size_t(i)];
    }
    setTabOrder(anterior, cmdSeleccionar_);
    setTabOrder(cmdSeleccionar_, cmdEliminar_);
    setTabOrder(cmdEliminar_, cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);
    resize(Px(11000), Px(7200));
}

QString FrmPreguntas::TituloAviso() const { return windowTitle(); }

// --- Layout

void FrmPreguntas::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // This call comes first because it sets the size of picPreg_, from which ColocaPanelPregunta
    // works out its own layout.
    ColocaIzquierda();
    ColocaPanelPregunta();
}

void FrmPreguntas::ColocaIzquierda()
{
    const int margen = Px(240), ancho = Px(3135);
    // The pane grows with the window, to a third of the column, the list
    // keeping the rest.
    const int altoPanel = std::max(Px(1815), (height() - 2 * margen) / 3);
    panel_->setGeometry(margen, margen, ancho, altoPanel);
    // In a window 480 pixels high the pane takes (480 - 32) / 3 = 149, so the list starts at 16 +
    // 149 + 7 = 172 and gets 480 - 172 - 16 = 292.
    const int yLista = margen + altoPanel + Px(105);
    lstPregs_->setGeometry(margen, yLista, ancho, std::max(Px(600), height() - yLista - margen));
    const int xSplit = Px(3636);
    picSplit_->setGeometry(xSplit, 0, 2, height());
    // A window narrower than the left column would give a negative width, so it stops at 0.
    picPreg_->setGeometry(xSplit + 2, 0, std::max(0, width() - xSplit - 2), height());
}

// Places the form by hand from the size of picPreg_. Rows have fixed heights from the top; the
// right edge and the picture's frame follow the window.
void FrmPreguntas::ColocaPanelPregunta()
{
    const int W = picPreg_->width(), H = picPreg_->height();
    const int m = Px(240);
    const int altoCombo = cmbNivel_->sizeHint().height();
    // The label takes its natural size first, because the centring on the combo uses its height.
    lblNivel_->adjustSize();
    lblNivel_->move(m, m + (altoCombo - lblNivel_->height()) / 2);
    cmbNivel_->setGeometry(Px(1680), m, Px(1215), altoCombo);
    lblCorrectas_->adjustSize();
    lblCorrectas_->move(Px(3120), m + (altoCombo - lblCorrectas_->height()) / 2);
    for (int i = 0; i < 6; ++i) {
        QCheckBox* c = chkCorrecta_[size_t(i)];
        c->adjustSize();
        c->move(Px(3960 + 480 * i), m + (altoCombo - c->height()) / 2);
    }
    const int derechaF = chkCorrecta_[5]->geometry().right();
    // The width wanted by "Modificar" serves for Aceptar and Cancelar too, so the three buttons
    // match.
    const int anchoBoton = cmdModificar_->sizeHint().width();
    const int altoBoton = cmdModificar_->sizeHint().height();
    cmdModificar_->setGeometry(W - m - anchoBoton, m, anchoBoton, altoBoton);
    // A narrow pane gets the symbol buttons.
    if (W >= derechaF + m + 2 * anchoBoton + m) {
        // The captions are set again each time because an earlier, narrower layout may have
        // replaced them with icons.
        for (auto [b, n] : {std::pair{cmdAceptar_, 28}, std::pair{cmdCancelar_, 29}}) {
            b->setIcon({});
            b->setText(Const(n));
            b->setToolTip({});
        }
        cmdCancelar_->setGeometry(W - m - anchoBoton, m, anchoBoton, altoBoton);
        cmdAceptar_->setGeometry(cmdCancelar_->x() - Px(120) - anchoBoton, m, anchoBoton, altoBoton);
    } else {
        // Without room for captions the buttons become squares as wide as they are high, and the
        // caption moves to the tip.
        cmdAceptar_->setText({});
        cmdAceptar_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
        cmdAceptar_->setToolTip(Const(28));
        cmdCancelar_->setText({});
        cmdCancelar_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
        cmdCancelar_->setToolTip(Const(29));
        cmdCancelar_->setGeometry(W - m - altoBoton, m, altoBoton, altoBoton);
        cmdAceptar_->setGeometry(cmdCancelar_->x() - Px(60) - altoBoton, m, altoBoton, altoBoton);
    }
    const int derecha = W - m;
    txtPregunta_->setGeometry(m, Px(720), std::max(Px(600), derecha - m), Px(852));
    for (int i = 0; i < 6; ++i) {
        // Answers start every 40 pixels, at 120, 160 and so on to 320, and are 33 high. The last
        // ends at 353, above the links that begin at 368.
        const int y = Px(1800 + 600 * i);
        lblRespuesta_[size_t(i)]->adjustSize();
        lblRespuesta_[size_t(i)]->move(m, y);
        txtRespuesta_[size_t(i)]->setGeometry(Px(600), y, std::max(Px(600), derecha - Px(600)), Px(492));
    }
    // The image frame: from its top to the bottom margin, 4:3, at the right,
    // but no wider than leaves the link boxes room for a name.
    const QSize tSel = cmdSeleccionar_->sizeHint().expandedTo(cmdEliminar_->sizeHint());
    const int yFrame = Px(5520);
    const int altoEnlace = std::max(Px(285), txtTexto_->sizeHint().height());
    // Adds up what stands left of the frame: 64 to where the boxes start, 300 of box, two square
    // buttons, the gaps and the picture button. It mirrors the positions computed further down, so
    // a change there must be made here too.
    const int minimoCajas = Px(960) + Px(4500) + 2 * altoEnlace + 2 + Px(240) + Px(120) + tSel.width();
    // With a height of 480 the frame gets 480 - 16 - 368 = 96, and a width of 96 * 4 / 3 = 128.
    int altoFrame = std::max(Px(600), H - m - yFrame);
    int anchoFrame = altoFrame * 4 / 3;
    if (derecha - anchoFrame < minimoCajas) {
        // When the frame would crowd the boxes its width is cut, but not below 53 pixels, and the
        // height then shrinks to keep 4:3; it never grows here.
        anchoFrame = std::max(Px(800), derecha - minimoCajas);
        altoFrame = std::min(altoFrame, anchoFrame * 3 / 4);
    }
    picFrame_->setGeometry(derecha - anchoFrame, yFrame, anchoFrame, altoFrame);
    imgImagen_->setGeometry(picFrame_->contentsRect());
    const int xBotonesImagen = picFrame_->x() - Px(120) - tSel.width();
    // QRect::bottom() is the last row inside the rectangle, so the + 1 makes the button end level
    // with the frame.
    cmdSeleccionar_->setGeometry(xBotonesImagen, picFrame_->geometry().bottom() - tSel.height() + 1, tSel.width(),
                                 tSel.height());
    // Both picture buttons share one place, which works because one at most is visible at a time,
    // according to img_.
    cmdEliminar_->setGeometry(cmdSeleccionar_->geometry());
    for (int i = 0; i < 3; ++i) {
        const int y = Px(5520 + 360 * i);
        QLineEdit* caja = i == 0 ? txtTexto_ : i == 1 ? txtPag_ : txtVid_;
        const int alto = std::max(Px(285), caja->sizeHint().height());
        lblEnlace_[size_t(i)]->adjustSize();
        lblEnlace_[size_t(i)]->move(m, y + (alto - lblEnlace_[size_t(i)]->height()) / 2);
        // The row is laid out from right to left: the delete button, the chooser touching it, and
        // the box with whatever width remains, at least 20 pixels.
        const int xDel = xBotonesImagen - Px(240) - alto;
        cmdDelEnlace_[size_t(i)]->setGeometry(xDel, y, alto, alto);
        cmdSelEnlace_[size_t(i)]->setGeometry(xDel - alto, y, alto, alto);
        caja->setGeometry(Px(960), y, std::max(Px(300), xDel - alto - 2 - Px(960)), alto);
    }
    // The picture was fitted to the frame's former size, so it is loaded again for the new one.
    if (img_ != 0) MuestraImagenActual();
}

void FrmPreguntas::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

// --- Modes

void FrmPreguntas::PonModo(Modo m)
{
    modo_ = m;
    const bool editando = m != Navegar;
    // The picture's frame stays enabled, as a disabled label draws its
    // picture grey; a double click on it chooses only while editing.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbNivel_, txtPregunta_}) w->setEnabled(editando);
    for (int i = 0; i < 6; ++i) {
        chkCorrecta_[size_t(i)]->setEnabled(editando);
        txtRespuesta_[size_t(i)]->setEnabled(editando);
    }
    for (int i = 0; i < 3; ++i) {
        cmdSelEnlace_[size_t(i)]->setEnabled(editando);
        cmdDelEnlace_[size_t(i)]->setEnabled(editando);
    }
    txtTexto_->setEnabled(editando);
    txtPag_->setEnabled(editando);
    txtVid_->setEnabled(editando);
    if (!editando) {
        for (QWidget* w : std::initializer_list<QWidget*>{cmbNivel_, txtPregunta_, txtTexto_, txtPag_, txtVid_}) SinGris(w);
        for (int i = 0; i < 6; ++i) {
            SinGris(chkCorrecta_[size_t(i)]);
            SinGris(txtRespuesta_[size_t(i)]);
        }
    }
    cmdModificar_->setVisible(!editando);
    // With no question on show there is nothing to modify.
    cmdModificar_->setEnabled(mostrada_ != 0);
    cmdAceptar_->setVisible(editando);
    cmdCancelar_->setVisible(editando);
    cmdSeleccionar_->setVisible(editando && img_ == 0);
    cmdEliminar_->setVisible(editando && img_ != 0);
}

// The common slot of the form's controls. Changes made by code or while browsing do not count, so
// cambiado_ stands for work the user could lose.
void FrmPreguntas::Marcado()
{
    if (!silencio_ && modo_ != Navegar) cambiado_ = true;
}

void FrmPreguntas::Modificar()
{
    if (mostrada_ == 0 || modo_ != Navegar) return;
    // The mode changes before the focus moves, since a disabled combo cannot take it.
    PonModo(Modificacion);
    cambiado_ = false;
    // Remembers the row to go back to if the user picks another one and the edit is then kept or
    // abandoned.
    editada_ = mostrada_;
    cmbNivel_->setFocus();
}

void FrmPreguntas::Añadir()
{
    // A modification in progress is dropped without a question.
    {
        const QScopedValueRollback<bool> mudo(silencio_, true);
        // The third level is preset, or the last when there are fewer: five levels give row 2, two
        // give row 1, and an empty combo gives -1, no choice.
        cmbNivel_->setCurrentIndex(cmbNivel_->count() > 2 ? 2 : cmbNivel_->count() - 1);
        txtPregunta_->clear();
        for (int i = 0; i < 6; ++i) {
            txtRespuesta_[size_t(i)]->clear();
            chkCorrecta_[size_t(i)]->setChecked(false);
        }
        PonEnlace(txtTexto_, {});
        PonEnlace(txtPag_, {});
        PonEnlace(txtVid_, {});
        imgImagen_->clear();
        // Cleared before PonModo, which looks at img_ to decide whether to offer choosing or
        // removing a picture.
        img_ = tema_ = pag_ = vid_ = 0;
    }
    // There is no row to go back to for a new question. mostrada_ still names the one shown
    // before, which is why Copia does not use it in this mode.
    editada_ = 0;
    PonModo(Nueva);
    cambiado_ = false;
    // A new question starts with its text: what the teacher types at once
    // is the question, not a search of the levels' names.
    txtPregunta_->setFocus();
}

// Empties the widgets without marking a change. mostrada_ is not touched; the caller settles it.
void FrmPreguntas::VaciaPanel()
{
    const QScopedValueRollback<bool> mudo(silencio_, true);
    cmbNivel_->setCurrentIndex(-1);
    txtPregunta_->clear();
    for (int i = 0; i < 6; ++i) {
        txtRespuesta_[size_t(i)]->clear();
        chkCorrecta_[size_t(i)]->setChecked(false);
    }
    PonEnlace(txtTexto_, {});
    PonEnlace(txtPag_, {});
    PonEnlace(txtVid_, {});
    imgImagen_->clear();
}

// Loads question n into the form. When nothing is found the form is emptied and mostrada_ becomes
// 0; callers pass 0 to reach that state on purpose.
void FrmPreguntas::CargaPregunta(std::int32_t n)
{
    const auto d = LeePregunta(n);
    if (!d) {
        VaciaPanel();
        mostrada_ = 0;
        cmdModificar_->setEnabled(false);
        return;
    }
    {
        const QScopedValueRollback<bool> mudo(silencio_, true);
        // A stored level past the end of the combo shows as no choice instead of as a wrong level.
        cmbNivel_->setCurrentIndex(d->nivel < cmbNivel_->count() ? d->nivel : -1);
        txtPregunta_->setPlainText(d->pregunta);
        for (int i = 0; i < 6; ++i) {
            txtRespuesta_[size_t(i)]->setPlainText(d->respuestas[size_t(i)]);
            chkCorrecta_[size_t(i)]->setChecked(d->correctas[size_t(i)]);
        }
        img_ = d->img;
        tema_ = d->tema;
        pag_ = d->pag;
        vid_ = d->vid;
        imgImagen_->clear();
        if (img_ != 0) MuestraImagenActual();
        // The members hold the numbers of the links and the boxes their names, looked up here; a
        // link of 0 leaves its box empty.
        PonEnlace(txtTexto_, tema_ ? CampoTexto(QStringLiteral("Textos"), QStringLiteral("Desc"), tema_) : QString());
        PonEnlace(txtPag_, NombrePagina(pag_));
        PonEnlace(txtVid_, vid_ ? CampoTexto(QStringLiteral("Videos"), QStringLiteral("Desc"), vid_) : QString());
    }
    mostrada_ = n;
    cmdModificar_->setEnabled(true);
}

// Fits the file of img_ to the frame's present size, so it is called after a load, a choice of
// picture and a resize.
void FrmPreguntas::MuestraImagenActual() { CargaImagenAjustada(imgImagen_, picFrame_, ArchivoImagen(img_)); }

// Takes the form as it stands, without checking it. Index 0 marks a new question; the links come
// from the members, since their boxes hold just names.
RegistroPreguntas::DatosPregunta FrmPreguntas::Copia() const
{
    DatosPregunta d;
    d.indice = modo_ == Nueva ? 0 : mostrada_;
    d.nivel = cmbNivel_->currentIndex();
    d.pregunta = txtPregunta_->toPlainText();
    for (int i = 0; i < 6; ++i) {
        d.respuestas[size_t(i)] = txtRespuesta_[size_t(i)]->toPlainText();
        d.correctas[size_t(i)] = chkCorrecta_[size_t(i)]->isChecked();
    }
    d.img = img_;
    d.tema = tema_;
    d.pag = pag_;
    d.vid = vid_;
    return d;
}

// Returns true when no edit remains and false when the user must go on with it, because a check
// failed or the category was not given.
bool FrmPreguntas::Aceptar()
{
    if (modo_ == Navegar) return true;
    const DatosPregunta d = Copia();
    // A failed check names the message, the kind of control and, for answers and marks, its
    // position from 0. The focus goes there and nothing has been saved yet.
    if (const auto f = CompruebaPregunta(d)) {
        Mensaje(Const(f->mensaje), 64, TituloAviso());
        switch (f->foco) {
        case Foco::Nivel: cmbNivel_->setFocus(); break;
        case Foco::Pregunta: txtPregunta_->setFocus(); break;
        case Foco::Respuesta: txtRespuesta_[size_t(f->posicion)]->setFocus(); break;
        case Foco::Marca: chkCorrecta_[size_t(f->posicion)]->setFocus(); break;
        }
        return false;
    }
    if (modo_ == Modificacion && d.indice == 0)
        LanzaError(3021, QStringLiteral("No hay ninguna pregunta que guardar."), QStringLiteral("Preguntas"));
    std::int32_t categ = 0;
    if (modo_ == Nueva) {
        // The category highlighted in the pane, opened or not.
        const QString ruta = panel_->RutaElegida();
        // The highlighted entry may be the search results, whose name has no leading slash;
        // /Preguntas is proposed then.
        categ = IndiceCategoria(ruta.startsWith(u'/') ? ruta : QStringLiteral("/Preguntas"));
        // Starts as true, so only an explicit acceptance goes on to save. On a cancel the new
        // question stays in the form with its text.
        bool cancelar = true;
        frmPideCateg::MostrarEx(Const(13), Const(14), categ, cancelar);
        if (cancelar) return false;
    }
    // Noted now, because PonModo(Navegar) below overwrites modo_.
    const bool nueva = modo_ == Nueva;
    const std::int32_t indice = GuardaPregunta(d, categ);
    cambiado_ = false;
    // Set before PonModo, which enables "Modificar" according to it.
    mostrada_ = indice;
    PonModo(Navegar);
    // Read back from the database, so the form shows the question as it was stored.
    CargaPregunta(indice);
    if (nueva) {
        const QString ruta = AñadeSiFalta(RutaCategoria(categ), QStringLiteral("/"));
        // Moving the pane fills the list through its signal. If it already stands in that category
        // the list is refilled directly, so that the new question has a row to select.
        if (panel_->Path().compare(ruta, Qt::CaseInsensitive) != 0)
            panel_->Path(ruta);
        else
            RellenaCategoria(ruta);
        SeleccionaFilaDato(indice);
    }
    // A change notice received during the edit was put off by DatosCambiados; it is attended to
    // now that modo_ is Navegar.
    if (releer_)
        DatosCambiados();
    return true;
}

// Returns true when the edit is over, saved or dropped, and false when it continues. Callers must
// stop on false.
bool FrmPreguntas::Cancelar()
{
    if (modo_ == Navegar) return true;
    if (cambiado_) {
        const int r = Mensaje(Const(15), EstiloMsg::SiNoCancelar + EstiloMsg::Pregunta, Const(16));
        if (r == RespuestaMsg::Cancelar) return false;
        // Answering yes may still fail the checks or end at the category dialog, so the result of
        // Aceptar decides.
        if (r == RespuestaMsg::Si) return Aceptar();
    }
    VaciaPanel();
    cambiado_ = false;
    // The mode goes back to Navegar before AlSeleccionarFila is called below; otherwise that
    // method would call Cancelar again.
    PonModo(Navegar);
    {
        const QScopedValueRollback<bool> mudo(silencio_, true);
        // The edited row becomes current without a signal, and the call below then loads it once.
        // After a new question editada_ is 0 and the current row stays as it was.
        if (editada_ != 0 && lstPregs_->isEnabled()) SeleccionaFilaDato(editada_);
    }
    AlSeleccionarFila();
    if (releer_)
        DatosCambiados();
    return true;
}

// --- The list

void FrmPreguntas::SeleccionaFilaDato(std::int32_t dato)
{
    // Finds the row by the question number kept under Qt::UserRole. Unless silencio_ is raised,
    // moving to a different row loads its question; a number not in the list leaves the row as it
    // is.
    for (int i = 0; i < lstPregs_->count(); ++i)
        if (lstPregs_->item(i)->data(Qt::UserRole).toInt() == dato) {
            lstPregs_->setCurrentRow(i);
            return;
        }
}

void FrmPreguntas::AlSeleccionarFila()
{
    // A disabled list holds a notice in place of questions, so its row must not be loaded as one.
    if (!lstPregs_->isEnabled()) {
        if (modo_ == Navegar) CargaPregunta(0);
        return;
    }
    if (modo_ != Navegar) {
        // Leaving the edited question asks first; the row stays the edited one
        // while the edit goes on.
        const int fila = lstPregs_->currentRow();
        // Cancelar can move the current row back to the edited one, which is why the row the user
        // picked was noted beforehand and is set again afterwards.
        if (!Cancelar()) {
            // For a new question there is no edited row to return to, so the list is left as it
            // is.
            if (modo_ == Modificacion) {
                const QScopedValueRollback<bool> mudo(silencio_, true);
                SeleccionaFilaDato(editada_);
            }
            return;
        }
        const QScopedValueRollback<bool> mudo(silencio_, true);
        lstPregs_->setCurrentRow(fila);
    }
    QListWidgetItem* it = lstPregs_->currentItem();
    // No current row counts as question 0, which empties the form.
    CargaPregunta(it ? it->data(Qt::UserRole).toInt() : 0);
}

void FrmPreguntas::RellenaCategoria(const QString& ruta)
{
    {
        // Filling the list moves its current row; without this each move could load a question or
        // ask about an edit.
        const QScopedValueRollback<bool> mudo(silencio_, true);
        LlenaListaElementosCategoria(0, lstPregs_, IndiceCategoria(ruta), Opciones().MuestraSubcategs, LecturaLlana);
    }
    rutaLista_ = ruta;
    // Done with signals active, so that a change to the first row loads its question.
    if (lstPregs_->isEnabled())
        lstPregs_->setCurrentRow(0);
    else
        CargaPregunta(0);
    // If row 0 was already current no signal came, and with nothing on show the question is loaded
    // by hand.
    if (lstPregs_->isEnabled() && lstPregs_->currentRow() == 0 && mostrada_ == 0) AlSeleccionarFila();
}

void FrmPreguntas::DatosCambiados()
{
    // An edit under way is read again once it ends.
    if (modo_ != Navegar) {
        releer_ = true;
        return;
    }
    releer_ = false;
    // Kept aside because refilling the list loads the first row and changes mostrada_.
    const std::int32_t antes = mostrada_;
    const QString ruta = rutaLista_.isEmpty() ? QStringLiteral("/Preguntas") : rutaLista_;
    {
        // Moving the pane would otherwise call AlElegirCategoria and fill the list a first time;
        // it is filled once, below.
        const QScopedValueRollback<bool> mudo(silencio_, true);
        if (EnResultados(*panel_)) QuitaResultados(*panel_);
        panel_->Path(ruta);
        panel_->Lista().Refresh();
    }
    RellenaCategoria(ruta);
    if (antes == 0) return;
    SeleccionaFilaDato(antes);
    // The same row: read again all the same, the question may have changed.
    if (mostrada_ == antes) CargaPregunta(antes);
}

void FrmPreguntas::AlElegirCategoria(const QString& ruta)
{
    // Category paths begin with a slash. The entry for search results does not, so arriving at it
    // leaves the list alone.
    if (silencio_ || !ruta.startsWith(u'/')) return;
    if (modo_ != Navegar && !Cancelar()) {
        // The edit goes on: the pane goes back to the category listed.
        {
            // Silent, or going back would count as another choice and ask about the edit again.
            const QScopedValueRollback<bool> mudo(silencio_, true);
            panel_->Path(rutaLista_.isEmpty() ? QStringLiteral("/Preguntas") : rutaLista_);
        }
        return;
    }
    RellenaCategoria(ruta);
    // Buscar keeps its results entry in name space 1. Once a real category is chosen the entry is
    // taken away, and the refresh makes the pane show it.
    if (!panel_->Lista().NameSpace(1).isEmpty()) {
        panel_->Lista().NameSpace(1, QString());
        panel_->Lista().Refresh();
    }
}

// --- Verbs

void FrmPreguntas::Borrar()
{
    // During an edit this command acts as a cancel and deletes nothing.
    if (modo_ != Navegar) {
        Cancelar();
        return;
    }
    QListWidgetItem* it = lstPregs_->currentItem();
    // A row can be current without being selected, after a Ctrl+click for instance; deleting
    // requires the selection.
    if (!lstPregs_->isEnabled() || !it || !it->isSelected()) {
        Mensaje(Const(1), 64, Const(2));
        return;
    }
    if (Mensaje(Const(3), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(2)) != RespuestaMsg::Si) return;
    const std::int32_t n = it->data(Qt::UserRole).toInt();
    // The record goes first and the row after it, so an error thrown while deleting leaves the
    // question in the list.
    BorraPregunta(n);
    const int fila = lstPregs_->row(it);
    {
        // Taking out the current row makes Qt choose another and signal it; that is held back
        // until the row is settled below. takeItem gives up ownership, hence the delete.
        const QScopedValueRollback<bool> mudo(silencio_, true);
        delete lstPregs_->takeItem(fila);
    }
    if (lstPregs_->count() == 0) {
        {
            const QScopedValueRollback<bool> mudo(silencio_, true);
            // An emptied list gets a notice with number 0 and is disabled, the state the rest of
            // the class reads as "no questions".
            AñadeElemento(lstPregs_, Const(4), 0);
            lstPregs_->setEnabled(false);
        }
        CargaPregunta(0);
        return;
    }
    {
        const QScopedValueRollback<bool> mudo(silencio_, true);
        // With no current row, the next setCurrentRow is sure to be a change and so to load the
        // question.
        lstPregs_->setCurrentRow(-1);
    }
    // Stays at the same place, or on the last row if the end was deleted: removing row 4 of five
    // leaves four, and min(4, 3) = 3.
    lstPregs_->setCurrentRow(std::min(fila, lstPregs_->count() - 1));
}

void FrmPreguntas::Buscar()
{
    if (modo_ != Navegar && !Cancelar()) return;
    bool cancelado = true, enPregunta = false, enRespuestas = false;
    QString texto;
    frmBuscarPreguntas::Mostrar(cancelado, texto, enPregunta, enRespuestas);
    // Searching in neither the questions nor the answers cannot find anything, so it ends like a
    // cancel and the list stays as it was.
    if (cancelado || (!enPregunta && !enRespuestas)) return;
    {
        const QScopedValueRollback<bool> mudo(silencio_, true);
        LlenaLista(lstPregs_, SentenciaBuscarPreguntas(texto, enPregunta, enRespuestas), QStringLiteral("Preg"), true,
                   QStringLiteral("Index"), LecturaLlana);
    }
    if (lstPregs_->isEnabled()) {
        lstPregs_->setCurrentRow(0);
        // Covers the case where row 0 was already current and no signal loaded the first result.
        if (mostrada_ == 0 || lstPregs_->currentItem()->data(Qt::UserRole).toInt() != mostrada_) AlSeleccionarFila();
        lstPregs_->setFocus();
    } else {
        CargaPregunta(0);
    }
    // The results are given an entry of their own in the pane, and the pane then moves to it with
    // signals held back.
    panel_->Lista().NameSpace(1, Const(30));
    {
        const QScopedValueRollback<bool> mudo(silencio_, true);
        panel_->Path(Const(30));
    }
    // Holds the name of the results entry and not a path, as the list no longer shows a category.
    rutaLista_ = Const(30);
}

void FrmPreguntas::Propiedades()
{
    if (mostrada_ != 0) frmPropiedadesPregunta::Mostrar(mostrada_);
}

void FrmPreguntas::Duplicar()
{
    if (modo_ != Navegar && !Cancelar()) return;
    // Checked after Cancelar, which may have ended a new question and left nothing on show to
    // duplicate.
    if (modo_ != Navegar || mostrada_ == 0) return;
    const std::int32_t n = mostrada_;
    // The question's own category is the proposal; the dialog replaces it with the one chosen.
    std::int32_t categ = CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Categ"), n);
    bool cancelar = true;
    frmPideCateg::MostrarEx(Const(5), Const(6), categ, cancelar);
    if (cancelar) return;
    const std::int32_t nuevo = DuplicaPregunta(n, categ);
    const QString ruta = panel_->Path();
    // A copy that lands in the category on view is added as one more row instead of reading the
    // list again. For another category, or from the search results, Mostrar goes to it.
    if (ruta.startsWith(u'/') && categ == IndiceCategoria(ruta)) {
        {
            const QScopedValueRollback<bool> mudo(silencio_, true);
            // A disabled list holds just its notice, which has to go before a real row is added.
            if (!lstPregs_->isEnabled()) {
                lstPregs_->clear();
                lstPregs_->setEnabled(true);
            }
            AñadeElemento(lstPregs_, TextoFila(nuevo), nuevo);
        }
        // Comes after the silent block, so that selecting the new row loads the copy.
        SeleccionaFilaDato(nuevo);
    } else {
        Mostrar(nuevo);
    }
}

void FrmPreguntas::AsignarNiveles()
{
    const QString titulo = QStringLiteral("Asignar niveles de dificultad");
    const QString ruta = panel_->Path();
    // The search results are no category either.
    if (ruta == QStringLiteral("/") || !ruta.startsWith(u'/')) {
        MsgBoxPlus(QStringLiteral("No se puede asignar niveles desde la categoría raiz."),
                   QStringLiteral("Seleccione otra categoría y vuelva a intentarlo."), 64, titulo);
        return;
    }
    // Drops the first and last characters, the slashes of the path: "/Preguntas/" has 11, and
    // mid(1, 9) leaves "Preguntas".
    const QString nombre = ruta.mid(1, ruta.size() - 2);
    if (MsgBoxPlus(QStringLiteral("¿Realmente desea asignar los niveles de dificultad de las preguntas contenidas en "
                                  "la categoría ")
                       + nombre + u'?',
                   QStringLiteral("Esta acción no puede deshacerse, y afectará también a las preguntas contenidas en "
                                  "las subcategorías."),
                   EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, titulo)
        != RespuestaMsg::Si)
        return;
    {
        // The wait cursor and the busy state last as long as this block, and both end there even
        // if the calculation throws.
        CursorEspera espera;
        FrmMain::Ocupado ocupado(principal_);
        CalculaNivelesPreguntas(IndiceCategoria(ruta), 0.1f, 0.3f, 0.7f, 0.9f);
    }
    // An edit in progress keeps its own level.
    QListWidgetItem* it = lstPregs_->currentItem();
    // The question on show may have received another level, so it is read again.
    if (modo_ == Navegar && lstPregs_->isEnabled() && it && it->isSelected())
        CargaPregunta(it->data(Qt::UserRole).toInt());
}

// Brings question n into view, moving the pane to its category when it stands elsewhere. An edit
// the user decides to keep stops it.
void FrmPreguntas::Mostrar(std::int32_t n)
{
    if (modo_ != Navegar && !Cancelar()) return;
    const QString ruta = RutaCategoria(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Categ"), n));
    // Going to another category fills the list through the pane's signal, so the search below runs
    // over the new rows.
    if (panel_->Path().compare(ruta, Qt::CaseInsensitive) != 0) panel_->Path(ruta);
    for (int i = 0; i < lstPregs_->count(); ++i)
        if (lstPregs_->isEnabled() && lstPregs_->item(i)->data(Qt::UserRole).toInt() == n) {
            lstPregs_->setCurrentRow(i);
            // If the row was already current no signal came, and the question is loaded here.
            if (mostrada_ != n) AlSeleccionarFila();
            return;
        }
    {
        // The list has no row for this question, so one is added at the moment, in place of the
        // notice if the list was disabled.
        const QScopedValueRollback<bool> mudo(silencio_, true);
        if (!lstPregs_->isEnabled()) {
            lstPregs_->clear();
            lstPregs_->setEnabled(true);
        }
        AñadeElemento(lstPregs_, TextoFila(n), n);
    }
    SeleccionaFilaDato(n);
}

QMenu* FrmPreguntas::ObtieneMenuAcciones(FrmMain& principal)
{
    // Prepared each time the menu is asked for: duplicating needs a question on show. An action
    // that is not found is skipped.
    if (QAction* a = principal.Accion(QStringLiteral("cmdAccPreguntasDuplicar"))) a->setEnabled(mostrada_ != 0);
    if (QAction* a = principal.Accion(QStringLiteral("cmdAccPreguntasAsignarNiveles"))) a->setVisible(true);
    return principal.Menu(QStringLiteral("mnuAccPreguntas"));
}

void FrmPreguntas::Operacion(const QString& nombre, const QVariantList& argumentos)
{
    (void)argumentos;
    // The one entry point for commands given by name, including those eventFilter gets from
    // VerboDeTecla. The names must match letter for letter, accents included; an unknown one goes
    // to LanzaNoAdmitido.
    if (nombre == QStringLiteral("Duplicar"))
        Duplicar();
    else if (nombre == QStringLiteral("AsignarNiveles"))
        AsignarNiveles();
    else if (nombre == QStringLiteral("Añadir"))
        Añadir();
    else if (nombre == QStringLiteral("Borrar"))
        Borrar();
    else if (nombre == QStringLiteral("Buscar"))
        Buscar();
    else if (nombre == QStringLiteral("Propiedades"))
        Propiedades();
    else
        LanzaNoAdmitido(nombre);
}

bool FrmPreguntas::PreguntaCierre()
{
    if (modo_ == Navegar) return true;
    // Stays false unless Cancelar runs to its end and agrees, so an error on the way keeps the
    // window open with the edit in it.
    bool dejada = false;
    Protegido(TituloAviso(), [&] { dejada = Cancelar(); });
    return dejada && modo_ == Navegar;
}

void FrmPreguntas::closeEvent(QCloseEvent* e)
{
    if (!PreguntaCierre()) {
        // Ignoring the event keeps the window; an accepted close destroys it, because of
        // WA_DeleteOnClose.
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// --- Links

namespace {
void NoDisponible(const QString& funcion, const QString& titulo)
{
    // The sentence comes from the main window's texts when there is one, with %1 standing for the
    // function's name.
    const QString plantilla = FrmMain::Instancia()
                                  ? FrmMain::Instancia()->Consts(51)
                                  : QStringLiteral("La función %1 no está disponible en esta versión del programa.");
    Mensaje(QString(plantilla).replace(QStringLiteral("%1"), funcion), 64, titulo);
}
}

void FrmPreguntas::SeleccionaTexto()
{
    if (modo_ == Navegar) return;
    // The choosers are hooks that may be unset; the user is told so instead of an empty function
    // being called.
    if (!Selectores().SeleccionaTexto) return NoDisponible(QStringLiteral("Seleccionar texto"), TituloAviso());
    const std::int32_t r = Selectores().SeleccionaTexto();
    // 0 means that nothing was chosen. Picking the same text again is no change either, so it does
    // not lead to a question about saving.
    if (r == 0 || r == tema_) return;
    PonEnlace(txtTexto_, CampoTexto(QStringLiteral("Textos"), QStringLiteral("Desc"), r));
    tema_ = r;
    // Set by hand, since the link boxes are not connected to Marcado.
    cambiado_ = true;
}

void FrmPreguntas::SeleccionaPagina()
{
    if (modo_ == Navegar) return;
    if (!Selectores().SeleccionaPagina) return NoDisponible(QStringLiteral("Seleccionar página"), TituloAviso());
    // This chooser receives the present page, unlike those for texts and videos.
    const std::int32_t r = Selectores().SeleccionaPagina(pag_);
    if (r == 0 || r == pag_) return;
    PonEnlace(txtPag_, NombrePagina(r));
    pag_ = r;
    cambiado_ = true;
}

void FrmPreguntas::SeleccionaVideo()
{
    if (modo_ == Navegar) return;
    if (!Selectores().SeleccionaVideo) return NoDisponible(QStringLiteral("Seleccionar vídeo"), TituloAviso());
    const std::int32_t r = Selectores().SeleccionaVideo();
    if (r == 0 || r == vid_) return;
    PonEnlace(txtVid_, CampoTexto(QStringLiteral("Videos"), QStringLiteral("Desc"), r));
    vid_ = r;
    cambiado_ = true;
}

// The link is removed only after the teacher confirms it.
void FrmPreguntas::QuitaEnlace(QLineEdit* caja, std::int32_t& enlace, int pregunta, int titulo)
{
    // enlace refers to tema_, pag_ or vid_, so clearing it below clears the member; the database
    // is not written until Aceptar. pregunta and titulo are numbers for Const.
    if (modo_ == Navegar || enlace == 0) return;
    if (Mensaje(Const(pregunta), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(titulo)) != RespuestaMsg::Si) return;
    PonEnlace(caja, {});
    enlace = 0;
    cambiado_ = true;
}

void FrmPreguntas::QuitaTexto() { QuitaEnlace(txtTexto_, tema_, 19, 20); }
void FrmPreguntas::QuitaPagina() { QuitaEnlace(txtPag_, pag_, 17, 18); }
void FrmPreguntas::QuitaVideo() { QuitaEnlace(txtVid_, vid_, 21, 22); }

void FrmPreguntas::SeleccionaImagen()
{
    if (modo_ == Navegar) return;
    if (!Selectores().SeleccionaImagen) return NoDisponible(QStringLiteral("Seleccionar imagen"), TituloAviso());
    const std::int32_t r = Selectores().SeleccionaImagen();
    if (r == 0 || r == img_) return;
    // The two buttons are swapped here because the mode does not change and PonModo is not called.
    cmdEliminar_->setVisible(true);
    cmdSeleccionar_->setVisible(false);
    cambiado_ = true;
    img_ = r;
    MuestraImagenActual();
}

void FrmPreguntas::QuitaImagen()
{
    if (modo_ == Navegar || img_ == 0) return;
    if (Mensaje(Const(23), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(24)) != RespuestaMsg::Si) return;
    // Takes the picture off this question alone, and for good only once the edit is accepted.
    img_ = 0;
    imgImagen_->clear();
    cambiado_ = true;
    cmdSeleccionar_->setVisible(true);
    cmdEliminar_->setVisible(false);
}

// --- Keys and mouse

bool FrmPreguntas::eventFilter(QObject* objeto, QEvent* e)
{
    // While browsing the double click is consumed too, but SeleccionaImagen returns at once. While
    // editing it replaces a picture already there, which the buttons allow only after removing it.
    if (objeto == picFrame_ && e->type() == QEvent::MouseButtonDblClick) {
        Protegido(TituloAviso(), [this] { SeleccionaImagen(); });
        return true;
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (objeto == txtTexto_ || objeto == txtPag_) {
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            Protegido(TituloAviso(), [&] { objeto == txtTexto_ ? QuitaTexto() : QuitaPagina(); });
            return true;
        }
        // Other keys go on to the box itself, so copying and moving within the name still work.
        return false;
    }
    if (objeto == panel_ && k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier) {
        Protegido(TituloAviso(), [this] { Añadir(); });
        return true;
    }
    if (objeto == lstPregs_) {
        // An empty verb means the key is no command, and the list handles it as usual.
        const QString verbo = VerboDeTecla(k->key(), k->modifiers());
        if (!verbo.isEmpty()) {
            Protegido(TituloAviso(), [&] { Operacion(verbo, {}); });
            return true;
        }
    }
    return QWidget::eventFilter(objeto, e);
}

void MuestraPreguntaEnVentana(std::int32_t n)
{
    // Without a main window the request is dropped.
    FrmMain* f = FrmMain::Instancia();
    if (!f) return;
    // The cast gives null if no window came back or it is of another class, and nothing is shown
    // then.
    if (auto* w = dynamic_cast<FrmPreguntas*>(f->AbreVentana(QStringLiteral("frmPreguntas")))) w->Mostrar(n);
}

void RegistraVentanasPreguntas()
{
    RegistraDialogosPreguntas();
    // The window is made on demand by this function, under the name MuestraPreguntaEnVentana asks
    // for.
    RegistroVentanas::Global().RegistraVentana(QStringLiteral("frmPreguntas"), ModoVentana::HijaMdi,
                                               [](FrmMain& principal) { return new FrmPreguntas(principal); });
    // Fills the hook through which other parts of the program show a question, so they need not
    // know the dialog. It must be set before they use it.
    Visores().MostrarPregunta = [](std::int32_t pregunta, std::int16_t rotacion) {
        frmMostrarPregunta::Mostrar(pregunta, rotacion);
    };
}
