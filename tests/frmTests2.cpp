/*
 * Runs a window with a category pane, two lists that take turns in one place (tests and bank
 * questions) and, on the right, the questions of the chosen test. A category refills the visible
 * list; a test chosen there goes through ClicTests to CargaPreguntasTest, which sets test_, the
 * test that drops and moves work on. categTests_ and categPregs_ remember what category each list
 * was filled from, with -1 for search results or a list to be read again. silencio_ mutes the test
 * list's handlers while code refills it. Rows on the right carry a PregTest index as data, or 0
 * for a notice, which is how questions are told from messages.
 */
#include <QScopedValueRollback>
#include "tests/frmTests2.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Generales.h"
#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "questions/DialogosPreguntas.h"
#include "questions/PanelCategorias.h"
#include "questions/frmPreguntas.h"
#include "runtime/Textos.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/TecladoHijas.h"
#include "shell/frmMain.h"
#include "tests/DialogosTests.h"
#include "tests/ListaPreguntasBanco.h"
#include "tests/OperacionesTests.h"
#include "ui/ConsultasListas.h"
#include "richtext/LecturaLlana.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>

namespace {
// Positions of the form are in twips; the screen has 15 to the pixel.
int Px(int twips) { return (twips + 7) / 15; }
// First character of a notice row. PintaFila looks for it to draw the row in grey without a
// number, and drops it before printing.
const QChar kAviso(1);

// Shows the wait cursor for the length of a scope, also when an exception leaves it. Qt stacks
// override cursors, so the one in Inicio and the one in CargaPreguntasTest can nest.
struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

// The category's closure list, held while a search joins it.
struct ListaRetenida {
    // Category 0 means a search without a category: nothing is prepared, and the destructor has
    // nothing to release.
    explicit ListaRetenida(std::int32_t c) : c_(c)
    {
        if (c_ != 0) ListaCategoriasBase(c_);
    }
    ~ListaRetenida()
    {
        if (c_ != 0) {
            // An exception leaving a destructor would end the program, so a failed release is
            // dropped here.
            try {
                LiberaCategoriasBase(c_);
            } catch (...) {
            }
        }
    }
    std::int32_t c_;
};

QString N(std::int64_t n) { return QString::number(n); }

bool ListaTiene(const QListWidget* l, std::int32_t dato)
{
    // A disabled list holds a notice instead of items, so its row must not be compared with an
    // index.
    if (!l->isEnabled()) return false;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->data(Qt::UserRole).toInt() == dato) return true;
    return false;
}

// The text after the row's number.
QString TextoPregunta(const QString& fila)
{
    // Cuts at the first ")", which belongs to the number, so brackets in the question survive: "3)
    // f(x) = 2" gives "f(x) = 2". Text without a ")" comes back whole, less its leading spaces.
    const qsizetype p = fila.indexOf(u')');
    QString r = p < 0 ? fila : fila.mid(p + 1);
    while (r.startsWith(u' ')) r.remove(0, 1);
    return r;
}

}

// The order matters: the texts are loaded before Construye, which uses them for the tab captions
// and the first notice, and the widgets must exist before the pane is moved to "/Tests".
FrmTests2::FrmTests2(FrmMain& principal, QWidget* padre) : QWidget(padre), principal_(principal)
{
    setObjectName(QStringLiteral("frmTests2"));
    setWindowTitle(QStringLiteral("Tests"));
    // The window deletes itself when closed, so a plain pointer kept to it is no longer valid
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    LocalizeConstants();
    Construye();
    ContextoUI::LocalizaFormulario(this);
    // The tests of "/Tests"; a pane already there raises nothing.
    categTests_ = 0;
    silencio_ = false;
    const QString antes = panel_->Path();
    panel_->Path(QStringLiteral("/Tests"));
    // When the path did not change, the handler is called by hand; otherwise the pane's signal has
    // already filled the list.
    if (antes.compare(panel_->Path(), Qt::CaseInsensitive) == 0) AlElegirCategoria(panel_->Path());
    categTests_ = IndiceCategoria(QStringLiteral("/Tests"));
    categPregs_ = IndiceCategoria(QStringLiteral("/Preguntas"));
    {
        // The bank list is filled now although its tab is hidden, so the first change of tab finds
        // it ready.
        const QScopedValueRollback<bool> mudo(silencio_, true);
        LlenaListaElementosCategoria(0, lstPregs_, categPregs_, Opciones().MuestraSubcategs, LecturaLlana);
    }
    setFocusProxy(panel_);
}

FrmTests2::~FrmTests2() = default;

void FrmTests2::LocalizeConstants()
{
    // Valid positions run from 0 to 62. The numbers are used directly in calls such as Const(56),
    // so a text must keep its position, and the gaps are left as empty strings.
    consts_ = QStringList(63);
    auto& c = consts_;
    c[1] = QStringLiteral("Ajustar test a corrector");
    c[2] = QStringLiteral("No se puede ajustar a corrector un test que tiene más de una respuesta por pregunta.");
    c[3] = QStringLiteral("El número de preguntas del test seleccionado es mayor que el número de respuestas del "
                          "corrector tomado como modelo, por lo que no se puede ajustar.");
    c[4] = QStringLiteral("Elija como modelo un corrector que tenga al menos tantas respuestas como preguntas el test "
                          "seleccionado.");
    c[5] = c[2];
    c[6] = QStringLiteral("Debe seleccionar un test diferente al actual.");
    c[7] = QStringLiteral("Ajustar un test a un corrector obtenido a partir de él mismo no tendría ningún efecto.");
    c[8] = QStringLiteral("Ajustar test a corrector");
    c[9] = QStringLiteral("Ajustar test sin mover preguntas ");
    c[10] = QStringLiteral("El número de preguntas del test seleccionado es mayor que el del test tomado como modelo "
                           "para el corrector, por lo que no se puede ajustar.");
    c[11] = QStringLiteral("Elija como modelo un test que tenga al menos tantas preguntas como el test seleccionado.");
    c[12] = QStringLiteral("Nuevo test");
    c[13] = QStringLiteral("Generando el nuevo test...");
    c[16] = QStringLiteral("Añadir preguntas");
    c[17] = QStringLiteral("El test ya tiene el número máximo de preguntas permitidas, y no se le pueden añadir más.");
    c[19] = QStringLiteral("El test ya contiene todas las preguntas de la base de datos. Para añadir más preguntas al "
                           "test, debe antes introducirlas o importarlas.");
    c[20] = QStringLiteral("Indique el número de preguntas a añadir al test.");
    c[21] = QStringLiteral("El número de preguntas introducido no es correcto.");
    c[22] = QStringLiteral("El número de preguntas a añadir debe estar entre 1 y %1 .");
    c[23] = QStringLiteral("El número de preguntas a añadir al test es mayor que el número de preguntas disponibles en "
                           "la base de datos, y se reducirá a %1 preguntas.");
    c[26] = QStringLiteral("El número de preguntas a añadir al test es mayor que el número de preguntas permitidas por "
                           "test, y se reducirá a %1 preguntas");
    c[28] = QStringLiteral("¿Realmente desea barajar el test mostrado?");
    c[29] = QStringLiteral("Esta acción no puede deshacerse.");
    c[30] = QStringLiteral("¿Realmente desea barajar el test mostrado desordenando las respuestas?");
    c[31] = QStringLiteral("Debe seleccionar un test antes de eliminarlo.");
    c[32] = QStringLiteral("Eliminar Test");
    c[33] = QStringLiteral("El test seleccionado no se puede eliminar: ya ha sido utilizado por al menos un alumno en "
                           "Velmora Aula, y eliminarlo implicaría perder datos del histórico de ese alumno.");
    c[34] = QStringLiteral("Una vez que el test sea eliminado no podrá ser recuperado. ¿Desea continuar?");
    c[35] = QStringLiteral("(No se encontraron elementos)");
    c[36] = QStringLiteral("¿Desea retirar la pregunta %1 del test seleccionado?");
    c[37] = QStringLiteral("Duplicar test");
    c[38] = QStringLiteral("Introduzca el título que se le dará a la copia del test.");
    c[39] = QStringLiteral("Ya existe otro test con el título indicado en la misma categoría.");
    c[40] = QStringLiteral("Imprimir corrector");
    c[41] = QStringLiteral("No tiene permiso para imprimir.");
    c[42] = QStringLiteral("El test seleccionado está vacío. Seleccione un test que tenga preguntas.");
    c[43] = QStringLiteral("No se puede imprimir el corrector de un test que tiene más de una respuesta por pregunta.");
    c[44] = QStringLiteral("Imprimir test");
    c[45] = QStringLiteral("Número de preguntas del test");
    c[47] = QStringLiteral("Debe introducir un número.");
    c[48] = QStringLiteral("Ha especificado un número de preguntas menor al actual, por lo que se eliminarán las últimas "
                           "%1 preguntas. ¿Desea continuar?");
    c[50] = QStringLiteral("(Seleccione un test)");
    c[51] = QStringLiteral("(El test no tiene preguntas)");
    c[52] = QStringLiteral("El test ha llegado al número máximo de preguntas permitidas, y no se le han añadido todas las "
                           "preguntas seleccionadas.");
    c[53] = QStringLiteral("Ajustar test a corrector sin mover preguntas");
    c[54] = QStringLiteral("Ajustar test");
    c[55] = QStringLiteral("¿Desea añadir %1 preguntas aleatorias al test?");
    c[56] = QStringLiteral("Resultados de la búsqueda");
    c[57] = QStringLiteral("Copia de %1");
    c[58] = QStringLiteral("Copia (%1) de %2");
    c[59] = QStringLiteral("Tests");
    c[60] = QStringLiteral("Preguntas");
    c[61] = QStringLiteral("¿Realmente desea barajar las respuestas del test mostrado?");
    c[62] = QStringLiteral("¿Realmente desea reestablecer el orden original de las respuestas del test mostrado?");
    // Comes last because it works on the filled list; a text assigned after this call would not
    // pass through it.
    ContextoUI::LocalizaConsts(QStringLiteral("frmTests2"), consts_);
}

void FrmTests2::Construye()
{
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Turns a member function into a slot that runs it inside Protegido. The inner lambda copies
    // this and m, so it stays valid after Construye returns and p is gone.
    auto p = [this](void (FrmTests2::*m)()) {
        return [this, m] { Protegido(Titulo(), [this, m] { (this->*m)(); }); };
    };

    picTabs_ = new PictureBox(this, QStringLiteral("picTabs"));
    tbTabs_.Output = picTabs_;
    tbTabs_.Captions(0, Const(59));
    tbTabs_.Captions(1, Const(60));
    tbTabs_.BrightColor = RGB(255, 255, 255);
    tbTabs_.ShadowColor = RGB(141, 129, 253);
    // Mouse clicks and the Ctrl+PgUp and Ctrl+PgDn shortcuts act on tbTabs_, and this event is
    // where the change of tab reaches the lists.
    tbTabs_.Eventos.Click = [this](std::int32_t n) { Protegido(Titulo(), [&] { AlElegirPestaña(n); }); };
    picTabs_->AlPintar = [this] {
        picTabs_->Cls();
        tbTabs_.Paint();
    };
    picTabs_->AlPulsar = [this](int b, int, double x, double y) {
        if (b == 1) tbTabs_.MouseDown(x, y);
    };

    panel_ = new PanelCategorias(picTabs_);
    panel_->Lista().Root(Globales::Consts(2));
    // SelectedPath and the list's Click below both answer the pane. The handlers compare the
    // category with the one already listed, so getting both for one choice does not fill a list
    // twice.
    connect(panel_, &PanelCategorias::SelectedPath, this,
            [this](const QString& ruta) { Protegido(Titulo(), [&] { AlElegirCategoria(ruta); }); });
    // An import or a restore changed the rows: the pane and both lists are
    // read again.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this,
            [this] { Protegido(Titulo(), [&] { DatosCambiados(); }); });
    // A category clicked in the pane, or reached with the arrows, lists its
    // questions or tests at once: the highlighted category is the one listed.
    connect(&panel_->Lista(), &cListaCategs::Click, this, [this] {
        if (tbTabs_.Selected() == 0) {
            Protegido(Titulo(), [this] { ListaTestsResaltados(); });
            return;
        }
        if (tbTabs_.Selected() != 1) return;
        // The search results entry has no leading "/" and no category index, so on the questions
        // tab it is passed over.
        const QString ruta = panel_->RutaElegida();
        if (ruta.startsWith(u'/')) Protegido(Titulo(), [&] { LlenaPreguntasBanco(IndiceCategoria(ruta)); });
    });

    lstTests_ = new ListaOrdenada(picTabs_);
    lstTests_->setObjectName(QStringLiteral("lstTests"));
    lstTests_->installEventFilter(this);
    // Refilling the list also changes its selection. Without the mute, questions would be loaded
    // for rows that are about to go.
    connect(lstTests_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!silencio_) Protegido(Titulo(), [this] { ClicTests(); });
    });
    connect(lstTests_, &QListWidget::itemDoubleClicked, this, p(&FrmTests2::Propiedades));

    lstPregs_ = new ListaPreguntasBanco(picTabs_);
    // These two bracket a drag: the start may enable the question box so that it can take the
    // drop, and the end puts its state back.
    lstPregs_->AlEmpezar = [this] { EmpiezaArrastre(); };
    lstPregs_->AlTerminar = [this] { TerminaArrastre(); };
    lstPregs_->setObjectName(QStringLiteral("lstPregs"));
    lstPregs_->hide();
    lstPregs_->installEventFilter(this);
    connect(lstPregs_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        // A notice row has no question index and reads as 0, so a double click on it opens
        // nothing.
        const std::int32_t q = it ? it->data(Qt::UserRole).toInt() : 0;
        if (q != 0) Protegido(Titulo(), [q] { frmMostrarPregunta::Mostrar(q, 0); });
    });

    picSplit_ = new QFrame(this);
    picSplit_->setObjectName(QStringLiteral("picSplit"));
    picSplit_->setFrameShape(QFrame::VLine);
    picSplit_->setFrameShadow(QFrame::Sunken);

    picFrame_ = new QFrame(this);
    picFrame_->setObjectName(QStringLiteral("picFrame"));
    picFrame_->setFrameShape(QFrame::StyledPanel);
    picFrame_->setFrameShadow(QFrame::Sunken);
    picPregsTst_ = new PictureBox(picFrame_, QStringLiteral("picPregsTst"));
    picPregsTst_->FontName(QStringLiteral("Arial"));
    picPregsTst_->FontSize(8.25);
    picPregsTst_->BackColor(ColorSistema::Ventana);
    picPregsTst_->ForeColor(ColorSistema::TextoVentana);
    picPregsTst_->setAcceptDrops(true);
    picPregsTst_->setFocusPolicy(Qt::StrongFocus);
    picPregsTst_->setProperty(kListaPropia, true);
    picPregsTst_->installEventFilter(this);
    scroll_ = new QScrollBar(Qt::Vertical, picFrame_);
    scroll_->setObjectName(QStringLiteral("Scroll"));
    scroll_->setEnabled(false);
    // The bar and the list are tied both ways: moving the bar sets the top row here, and the list
    // reports its range through UpdateScrollBar.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { lstPregsTst_.TopIndex(v); });

    lstPregsTst_.Output = picPregsTst_;
    // Room for two lines of text: with a line height h, PintaFila puts the first at h/4 and the
    // second at 5h/4, which ends at 9h/4 and leaves h/4 below, 2.5h in all.
    lstPregsTst_.ItemHeight(float(2.5 * picPregsTst_->TextHeight(QStringLiteral(" "))));
    lstPregsTst_.Eventos.PaintRow = [this](SuperficieDibujo&, float x0, float xf, float y0, std::int32_t i, bool sel) {
        PintaFila(x0, xf, y0, i, sel);
    };
    lstPregsTst_.Eventos.UpdateScrollBar = [this](std::int32_t m) { ActualizaBarra(m); };
    lstPregsTst_.Eventos.Click = [this] { Protegido(Titulo(), [this] { ClicPreguntasTest(); }); };
    picPregsTst_->AlPintar = [this] {
        picPregsTst_->Cls();
        lstPregsTst_.Paint();
    };
    picPregsTst_->AlPulsar = [this](int, int, double x, double y) {
        if (picPregsTst_->isEnabled()) lstPregsTst_.MouseDown(x, y);
    };
    picPregsTst_->AlMover = [this](int b, int, double x, double y) {
        // Bit 1 is the left button. Dragging with it held moves the choice along with the pointer,
        // and MakeVisible scrolls when the chosen row is out of sight.
        if ((b & 1) && picPregsTst_->isEnabled()) {
            lstPregsTst_.MouseDown(x, y);
            lstPregsTst_.MakeVisible();
        }
    };
    picPregsTst_->AlDobleClic = [this] { Protegido(Titulo(), [this] { VerPreguntaTest(); }); };
    picPregsTst_->AlRedimensionar = [this] {
        lstPregsTst_.Paint();
        ActualizaBarra(lstPregsTst_.GetScrollMax());
    };
    // The key comes by reference and goes back as 0 when it was used here. Other keys keep their
    // value.
    picPregsTst_->AlTeclaAbajo = [this](int& k, int shift) {
        if (shift == 2) {
            // Ctrl with Home (36), Up (38), Down (40) or End (35) presses the matching button, so
            // keyboard and mouse share one path. A disabled button still uses up the key, which
            // then does not move the choice instead.
            QPushButton* b = k == 36 ? cmdInicio_ : k == 38 ? cmdSubir_ : k == 40 ? cmdBajar_ : k == 35 ? cmdFinal_ : nullptr;
            if (b) {
                if (b->isEnabled()) b->click();
                k = 0;
            }
            return;
        }
        if (shift != 0) return;
        if (k == 46) {
            k = 0;
            // Delete needs a real question row, because the box can have the focus while nothing
            // is chosen.
            if (FilaPreguntaElegida()) Protegido(Titulo(), [this] { BorrarPregunta(); });
        } else if (k == 13) {
            k = 0;
            Protegido(Titulo(), [this] { VerPreguntaTest(); });
        } else if (lstPregsTst_.Navega(k)) {
            k = 0;
        }
    };

    auto boton = [this](const char* nombre, const QString& glifo, const QString& ayuda) {
        auto* b = new QPushButton(glifo, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        b->setAccessibleName(ayuda);
        QFont f(QStringLiteral("DejaVu Sans"), 11);
        f.setBold(true);
        b->setFont(f);
        // Starts disabled; ActualizaBotonesOrdenPreguntas enables it once a question row is chosen
        // and there is somewhere to move it.
        b->setEnabled(false);
        return b;
    };
    cmdInicio_ = boton("cmdInicio", QStringLiteral("⇈"), QStringLiteral("Mover la pregunta al principio del test"));
    cmdSubir_ = boton("cmdSubir", QStringLiteral("↑"), QStringLiteral("Mover la pregunta una posición hacia arriba"));
    cmdBajar_ = boton("cmdBajar", QStringLiteral("↓"), QStringLiteral("Mover la pregunta una posición hacia abajo"));
    cmdFinal_ = boton("cmdFinal", QStringLiteral("⇊"), QStringLiteral("Mover la pregunta al final del test"));
    connect(cmdInicio_, &QPushButton::clicked, this, p(&FrmTests2::Inicio));
    connect(cmdSubir_, &QPushButton::clicked, this, p(&FrmTests2::Subir));
    connect(cmdBajar_, &QPushButton::clicked, this, p(&FrmTests2::Bajar));
    connect(cmdFinal_, &QPushButton::clicked, this, p(&FrmTests2::Final));

    // Ctrl+N, Ctrl+F anywhere in the window; Ctrl+PgUp and Ctrl+PgDn change tabs.
    for (auto [tecla, verbo] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_N), &FrmTests2::Añadir},
                                std::pair{QKeySequence(Qt::CTRL | Qt::Key_F), &FrmTests2::Buscar}}) {
        // The context makes the shortcut work while the focus is in this window or one of its
        // children, and leaves the same keys free for other windows.
        auto* atajo = new QShortcut(tecla, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(atajo, &QShortcut::activated, this, p(verbo));
    }
    for (auto [tecla, pestaña] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), 0},
                                  std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1}}) {
        auto* atajo = new QShortcut(tecla, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        // Each key goes to a fixed tab, 0 or 1, and does not cycle. The tab number is copied by an
        // init capture because it comes from a structured binding, which C++17 lambdas cannot
        // capture by name.
        connect(atajo, &QShortcut::activated, this, [this, pestaña = pestaña] { tbTabs_.Selected(pestaña); });
    }

    setTabOrder(panel_, lstTests_);
    setTabOrder(lstTests_, lstPregs_);
    setTabOrder(lstPregs_, picPregsTst_);
    setTabOrder(picPregsTst_, cmdInicio_);
    setTabOrder(cmdInicio_, cmdSubir_);
    setTabOrder(cmdSubir_, cmdBajar_);
    setTabOrder(cmdBajar_, cmdFinal_);
    // Needs the texts, the question list and its box, so it stands after they are all set up.
    AvisoEnLista(50);
    resize(Px(11000), Px(7200));
}

QListWidget* FrmTests2::ListaPreguntas() const { return lstPregs_; }

// --- Layout

void FrmTests2::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Coloca();
}

void FrmTests2::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

// Works out the positions from the window's size, with minimums so that a small window gives no
// negative sizes. At 733 by 480 pixels the left box is 240 wide, the line stands at x 256, the
// question frame starts at 272 and the buttons at 685, which leaves the frame 405 wide.
void FrmTests2::Coloca()
{
    const int H = height(), W = width();
    const int m = Px(120), anchoIzq = Px(3600);
    picTabs_->setGeometry(m, m, anchoIzq, std::max(Px(2400), H - Px(240)));
    // From here to the lists, positions are relative to picTabs_, their parent; the strip above,
    // 24 pixels plus a margin of 8, is left for the tab captions.
    const int arriba = Px(360) + Px(120);
    const int dentro = anchoIzq - 2 * Px(120);
    panel_->setGeometry(Px(120), arriba, dentro, Px(1815));
    const int yLista = arriba + Px(1815) + Px(120);
    const int altoLista = std::max(Px(600), picTabs_->height() - yLista - Px(120));
    lstTests_->setGeometry(Px(120), yLista, dentro, altoLista);
    // Both lists share one rectangle, so changing tabs is just showing one and hiding the other.
    lstPregs_->setGeometry(lstTests_->geometry());
    const int xSplit = m + anchoIzq + Px(120);
    picSplit_->setGeometry(xSplit, 0, 2, H);
    const int anchoBoton = Px(480), altoBoton = Px(480);
    const int xBotones = W - anchoBoton - Px(240);
    int y = m;
    for (QPushButton* b : {cmdInicio_, cmdSubir_, cmdBajar_, cmdFinal_}) {
        b->setGeometry(xBotones, y, anchoBoton, altoBoton);
        y += altoBoton + Px(60);
    }
    const int xFrame = xSplit + Px(240);
    picFrame_->setGeometry(xFrame, m, std::max(Px(600), xBotones - Px(120) - xFrame), std::max(Px(600), H - Px(240)));
    const QRect r = picFrame_->contentsRect();
    const int anchoBarra = scroll_->sizeHint().width();
    // QRect's right() is the last pixel inside, not the edge after it, hence the + 1 to set the
    // bar flush with the frame.
    scroll_->setGeometry(r.right() + 1 - anchoBarra, r.top(), anchoBarra, r.height());
    picPregsTst_->setGeometry(r.left(), r.top(), std::max(1, r.width() - anchoBarra), r.height());
    // A hidden window gets its boxes' resize events only when shown.
    ActualizaBarra(lstPregsTst_.GetScrollMax());
}

// --- The question list

void FrmTests2::ActualizaBarra(std::int32_t maximo)
{
    // With nothing to scroll, going back to 0 also moves the list to its top through valueChanged,
    // so no row stays hidden above a disabled bar.
    if (maximo <= 0) {
        scroll_->setValue(0);
        scroll_->setMaximum(0);
        scroll_->setEnabled(false);
        return;
    }
    scroll_->setMaximum(maximo);
    // A page is half the visible rows, rounded, and at least 1: 15 visible rows give 7.5, so 8;
    // with none visible it is still 1.
    scroll_->setPageStep(std::max(1, int(std::lround(lstPregsTst_.GetVisibleItems() / 2.0))));
    scroll_->setEnabled(true);
}

// Draws one row: background first, then a notice, or the number in bold and up to two lines of
// text. The surface is shared by the rows, so colour, weight and size are put back before it
// returns.
void FrmTests2::PintaFila(float x0, float xf, float y0, std::int32_t indice, bool elegida)
{
    SuperficieDibujo& o = *picPregsTst_;
    const double h = o.TextHeight(QStringLiteral(" "));
    const double pixel = TwipsPorPixelY();
    // Fills one pixel less than the row's height, so neighbouring rows stay apart.
    o.FilledBox(x0, y0, xf, y0 + lstPregsTst_.ItemHeight() - pixel, elegida ? ColorSistema::Resalte : o.BackColor());
    // A row past the end of the list gets its background and nothing else.
    if (indice < 0 || indice >= lstPregsTst_.ListCount()) return;
    const QString texto = lstPregsTst_.List(indice);
    const bool aviso = texto.startsWith(kAviso);
    const std::int32_t antes = o.ForeColor();
    o.ForeColor(elegida ? ColorSistema::TextoResalte : aviso ? ColorSistema::TextoGris : antes);
    const bool negrita = o.FontBold();
    const double tamaño = o.FontSize();
    auto negrita12 = [&] {
        o.FontBold(true);
        o.FontSize(12);
    };
    auto restaura = [&] {
        o.FontBold(negrita);
        o.FontSize(tamaño);
    };
    if (aviso) {
        negrita12();
        o.CurrentX(x0 + 120);
        o.CurrentY(y0 + h / 4);
        o.Print(texto.mid(1));
        restaura();
    } else {
        // For "12) Texto" this is "12". Without a ")" the position is -1, which the max turns into
        // an empty number.
        const QString n = texto.left(std::max<qsizetype>(0, texto.indexOf(u')')));
        negrita12();
        // Numbers are aligned on the right and end at x0 + 480, whether they have one digit or
        // three; the text starts 60 twips further on.
        o.CurrentX(x0 + 480 - o.TextWidth(n));
        o.CurrentY(y0 + h / 4);
        o.Print(n);
        restaura();
        const QString resto = TextoPregunta(texto);
        // The text starts at 540, so taking off 600 leaves a margin of 60 at the right.
        const double ancho = xf - x0 - 600;
        const QString primera = cOwnerDrawnList::CutText(o, resto, ancho, false);
        o.CurrentX(x0 + 540);
        o.CurrentY(y0 + h / 4);
        o.Print(primera);
        // The first line's length marks where the second begins, so this relies on that line being
        // an unaltered start of the text.
        QString segunda = resto.mid(primera.size());
        while (segunda.startsWith(u' ')) segunda.remove(0, 1);
        if (!segunda.isEmpty()) {
            o.CurrentX(x0 + 540);
            o.CurrentY(y0 + 5 * h / 4);
            o.Print(cOwnerDrawnList::CutText(o, segunda, ancho, true));
        }
    }
    o.ForeColor(antes);
}

// Replaces the rows with one message and disables the box. The row's data is 0, which
// FilaPreguntaElegida and Soltar use to recognise it. test_ is left alone: a test without
// questions is still the chosen test.
void FrmTests2::AvisoEnLista(int mensaje)
{
    lstPregsTst_.Clear();
    lstPregsTst_.AddItem(kAviso + Const(mensaje), -1, 0);
    picPregsTst_->setEnabled(false);
}

void FrmTests2::AñadeFila(std::int32_t numPreg, const QString& texto, std::int32_t indice)
{
    // The row's data is the PregTest index, not the question's, so it identifies the question
    // within this test. The text is turned from rich to plain before it is shortened, so
    // formatting does not count towards the length.
    lstPregsTst_.AddItem(N(numPreg) + QStringLiteral(") ") + AbreviaTexto(LecturaLlana(texto), kLargoTextoFila), -1, indice);
}

// The common guard for commands on a question: false with no test, with no row chosen, or on a
// notice row, whose data is 0.
bool FrmTests2::FilaPreguntaElegida() const
{
    const std::int32_t i = lstPregsTst_.ListIndex();
    return test_ != 0 && i >= 0 && i < lstPregsTst_.ListCount() && lstPregsTst_.ItemData(i) != 0;
}

void FrmTests2::CargaPreguntasTest(std::int32_t test)
{
    if (test == 0) {
        AvisoEnLista(50);
    } else {
        CursorEspera espera;
        // Drawing is held back while rows are added. It must be switched on again on both ways
        // out, hence the catch that restores it and passes the error on.
        lstPregsTst_.Updatable = false;
        lstPregsTst_.Clear();
        try {
            // Both tables have columns called Preg and Index, so these are read below with their
            // table's name: Preguntas.Preg is the question's text and PregTest.Index the row's own
            // key.
            auto rs = BD().OpenRecordset(QStringLiteral("select * from PregTest,Preguntas where PregTest.Test = ")
                                         + N(test)
                                         + QStringLiteral(" and PregTest.Preg = Preguntas.Index order by PregTest.NumPreg;"));
            for (; !rs->Eof(); rs->MoveNext())
                AñadeFila(VarToLong(rs->Fields(QStringLiteral("NumPreg"))->ValueEx(false, {})),
                          VarToStr(rs->Fields(QStringLiteral("Preguntas.Preg"))->ValueEx(false, {})),
                          VarToLong(rs->Fields(QStringLiteral("PregTest.Index"))->ValueEx(false, {})));
        } catch (...) {
            lstPregsTst_.Updatable = true;
            throw;
        }
        lstPregsTst_.Updatable = true;
        if (lstPregsTst_.ListCount() == 0) {
            // The test exists but is empty: its notice disables the box, while test_ still gets
            // the index below, so questions can be dropped on it.
            AvisoEnLista(51);
        } else {
            picPregsTst_->setEnabled(true);
            lstPregsTst_.ListIndex(0);
        }
        picPregsTst_->Refresh();
    }
    // Set before the buttons are updated, because FilaPreguntaElegida reads test_.
    test_ = test;
    ActualizaBotonesOrdenPreguntas();
}

// With three rows and the first chosen, the two downward buttons are enabled; with one row, none
// is.
void FrmTests2::ActualizaBotonesOrdenPreguntas()
{
    const std::int32_t i = lstPregsTst_.ListIndex();
    const bool fila = FilaPreguntaElegida();
    cmdInicio_->setEnabled(fila && i > 0);
    cmdSubir_->setEnabled(fila && i > 0);
    cmdBajar_->setEnabled(fila && i < lstPregsTst_.ListCount() - 1);
    cmdFinal_->setEnabled(fila && i < lstPregsTst_.ListCount() - 1);
}

void FrmTests2::ClicPreguntasTest()
{
    if (lstPregsTst_.ListIndex() >= 0) {
        ActualizaBotonesOrdenPreguntas();
    } else {
        cmdSubir_->setEnabled(false);
        cmdBajar_->setEnabled(false);
        // The other two repeat these.
        cmdInicio_->setEnabled(false);
        cmdFinal_->setEnabled(false);
    }
}

void FrmTests2::VerPreguntaTest()
{
    if (!FilaPreguntaElegida()) return;
    // The row holds the PregTest index, and two lookups turn it into the question and the Resp
    // value stored for it in this test.
    const std::int32_t p = lstPregsTst_.ItemData(lstPregsTst_.ListIndex());
    const std::int32_t q = CampoLong(QStringLiteral("PregTest"), QStringLiteral("Preg"), p);
    const auto r = std::int16_t(CampoLong(QStringLiteral("PregTest"), QStringLiteral("Resp"), p));
    if (q != 0) frmMostrarPregunta::Mostrar(q, r);
}

// --- Lists and pane

void FrmTests2::LlenaTests(std::int32_t categ)
{
    const QScopedValueRollback<bool> mudo(silencio_, true);
    LlenaListaElementosCategoria(3, lstTests_, categ, Opciones().MuestraSubcategs);
}

void FrmTests2::QuitaResultadosBusqueda()
{
    // A name in space 1 means the pane has a search entry; without one, the refresh is saved.
    if (panel_->Lista().NameSpace(1).isEmpty()) return;
    panel_->Lista().NameSpace(1, QString());
    panel_->Lista().Refresh();
}

// Lists the tests of the category highlighted in the pane. It does not touch the pane, so the
// search entry stays there and can be chosen again.
void FrmTests2::ListaTestsResaltados()
{
    // A search shows its own results.
    if (silencio_) return;
    const QString ruta = panel_->RutaElegida();
    if (!ruta.startsWith(u'/')) {
        // The search's entry: its results again.
        if (!ruta.isEmpty() && ruta == panel_->Lista().NameSpace(1) && categTests_ != -1) {
            LlenaTestsBusqueda();
            categTests_ = -1;
            EligePrimerTest();
        }
        return;
    }
    const std::int32_t c = IndiceCategoria(ruta);
    // 0 means the path has no category; the same index means its tests are already on show.
    if (c == 0 || c == categTests_) return;
    LlenaTests(c);
    // Recorded after the fill, so if that throws, choosing the category again is not taken for a
    // repeat.
    categTests_ = c;
    EligePrimerTest();
}

// The list's first test, or no questions when the list has none to choose.
void FrmTests2::EligePrimerTest()
{
    if (lstTests_->isEnabled() && lstTests_->count() > 0)
        lstTests_->setCurrentRow(0);
    else
        CargaPreguntasTest(0);
}

void FrmTests2::LlenaTestsBusqueda()
{
    const QScopedValueRollback<bool> mudo(silencio_, true);
    // Held until the list is filled, because the stored query may join the category's closure
    // list. It is rebuilt on each run, so the search can be repeated later.
    ListaRetenida retenida(categBusqueda_);
    LlenaLista(lstTests_, busqueda_.sql, QStringLiteral("Titulo"), true, busqueda_.clave);
}

void FrmTests2::AlElegirCategoria(const QString& ruta)
{
    // The search entry also arrives here as a path; without the leading "/" it is no category, and
    // going on would remove the results just shown.
    if (!ruta.startsWith(u'/')) return;
    QuitaResultadosBusqueda();
    const std::int32_t c = IndiceCategoria(ruta);
    if (tbTabs_.Selected() == 0) {
        // The pane may repeat a path already listed. Code that needs a fresh read sets categTests_
        // to -1 first, as DatosCambiados does.
        if (c == categTests_) return;
        LlenaTests(c);
        categTests_ = c;
        EligePrimerTest();
    } else {
        LlenaPreguntasBanco(c);
    }
}

void FrmTests2::DatosCambiados()
{
    // An import or a restore changed the rows: the pane, both lists and the
    // test shown are read again, each list on the category it showed while
    // that is there (search results give way to it); the hidden tab's list as
    // the teacher will find it.
    const std::int32_t tests = categTests_, banco = categPregs_, test = test_;
    // Keeps a category that still exists and otherwise falls back to the root. The -1 of search
    // results counts as gone: it gives the index of "/Tests" or "/Preguntas".
    const auto sigue = [](std::int32_t c, const QString& raiz) {
        return c > 0 && CampoLong(QStringLiteral("Categs2"), QStringLiteral("Index"), c) != 0 ? c
                                                                                              : IndiceCategoria(raiz);
    };
    const bool deTests = tbTabs_.Selected() == 0;
    const QString antes = panel_->Path();
    const std::int32_t enPanel = antes.startsWith(u'/') ? IndiceCategoria(antes) : 0;
    // The pane's own path has priority. If it was "/Tests/Sub" and that is gone, its index is 0
    // and the visible list's last category is tried, then the root.
    const std::int32_t c = enPanel != 0 ? enPanel
                                        : sigue(deTests ? tests : banco,
                                                deTests ? QStringLiteral("/Tests") : QStringLiteral("/Preguntas"));
    // Forces both lists to be read again: with the old indexes, the checks for a repeated category
    // would skip the refill.
    categTests_ = categPregs_ = -1;
    QuitaResultadosBusqueda();
    panel_->Lista().Refresh();
    const QString ruta = RutaCategoria(c);
    // Setting a different path fills the visible list through the pane's signal; an unchanged path
    // raises nothing, so the handler is called directly.
    if (panel_->Path().compare(ruta, Qt::CaseInsensitive) != 0)
        panel_->Path(ruta);
    else
        AlElegirCategoria(ruta);
    if (deTests) {
        // The visible list is done; this branch and the next refill the one on the hidden tab.
        LlenaPreguntasBanco(sigue(banco, QStringLiteral("/Preguntas")));
    } else {
        categTests_ = sigue(tests, QStringLiteral("/Tests"));
        LlenaTests(categTests_);
    }
    int fila = -1;
    for (int i = 0; lstTests_->isEnabled() && i < lstTests_->count(); ++i)
        if (lstTests_->item(i)->data(Qt::UserRole).toInt() == test)
            fila = i;
    // The test shown before may no longer exist, or may lie outside the listed category; the first
    // one then takes its place.
    if (fila < 0 && lstTests_->isEnabled() && lstTests_->count() > 0)
        fila = 0;
    if (fila >= 0) {
        const QScopedValueRollback<bool> mudo(silencio_, true);
        lstTests_->setCurrentRow(fila);
    }
    // Called directly because the row may already have been current, which raises no signal, while
    // the test's questions may have changed. The muted selection above keeps them from being
    // loaded twice.
    ClicTests();
}

void FrmTests2::LlenaPreguntasBanco(std::int32_t c)
{
    // Besides saving a query, this keeps the chosen questions when the tab comes back and the pane
    // announces the same category.
    if (c == categPregs_) return;
    {
        const QScopedValueRollback<bool> mudo(silencio_, true);
        LlenaListaElementosCategoria(0, lstPregs_, c, Opciones().MuestraSubcategs, LecturaLlana);
    }
    categPregs_ = c;
    if (lstPregs_->isEnabled() && lstPregs_->count() > 0) lstPregs_->setCurrentRow(0);
}

void FrmTests2::AlElegirPestaña(std::int32_t indice)
{
    // isHidden tells which list was put away even before the window is on screen, when isVisible
    // would be false for both. It also makes choosing the current tab again do nothing.
    if (indice == 1 && lstPregs_->isHidden()) {
        lstPregs_->show();
        lstTests_->hide();
        // The pane serves both tabs, so it goes back to this list's category; since that is the
        // one already listed, the list is not filled again.
        const QString ruta = RutaCategoria(categPregs_);
        if (panel_->Path().compare(ruta, Qt::CaseInsensitive) != 0) panel_->Path(ruta);
        // With nothing listed yet the keys go where a category is chosen.
        if (lstPregs_->isEnabled() && lstPregs_->count() > 0)
            lstPregs_->setFocus();
        else
            panel_->setFocus();
    } else if (indice == 0 && lstTests_->isHidden()) {
        lstTests_->show();
        lstPregs_->hide();
        const QString ruta = RutaCategoria(categTests_);
        if (panel_->Path().compare(ruta, Qt::CaseInsensitive) != 0) {
            panel_->Path(ruta);
            // Moving the pane may have refilled the list and chosen its first test, so the test
            // shown before is chosen again if it is there.
            SeleccionaTestEnLista(test_);
        }
        lstTests_->setFocus();
    }
}

void FrmTests2::ClicTests()
{
    QListWidgetItem* it = lstTests_->currentItem();
    // A current item need not be selected, for instance after Ctrl+click takes the selection away;
    // without a selected test, no questions are shown.
    if (!lstTests_->isEnabled() || !it || !it->isSelected())
        CargaPreguntasTest(0);
    else
        CargaPreguntasTest(it->data(Qt::UserRole).toInt());
}

void FrmTests2::SeleccionaTestEnLista(std::int32_t test)
{
    if (test == 0 || !lstTests_->isEnabled()) return;
    for (int i = 0; i < lstTests_->count(); ++i)
        if (lstTests_->item(i)->data(Qt::UserRole).toInt() == test) {
            // Choosing a row that is already current and selected raises no signal. If the right
            // side shows another test, ClicTests has to be called by hand.
            const bool ya = lstTests_->currentRow() == i && lstTests_->item(i)->isSelected();
            lstTests_->setCurrentRow(i);
            if (ya && test_ != test) ClicTests();
            return;
        }
}

void FrmTests2::Mostrar(std::int32_t test)
{
    show();
    raise();
    activateWindow();
    // The test is shown in the test list.
    if (tbTabs_.Selected() != 0) tbTabs_.Selected(0);
    const std::int32_t c = CampoLong(QStringLiteral("Tests"), QStringLiteral("Categ"), test);
    const QString ruta = RutaCategoria(c);
    if (panel_->Path().compare(ruta, Qt::CaseInsensitive) != 0) panel_->Path(ruta);
    // A test made since the list was filled is listed too.
    if (categTests_ != c || !ListaTiene(lstTests_, test)) {
        LlenaTests(c);
        categTests_ = c;
    }
    SeleccionaTestEnLista(test);
}

// --- Search

void FrmTests2::Buscar()
{
    if (tbTabs_.Selected() == 0)
        BuscaTestsLista();
    else
        BuscaPreguntasBanco();
}

void FrmTests2::BuscaTestsLista()
{
    const QString ruta = panel_->Path();
    // The dialog starts from the category in the pane, or from 0, no category, when the pane
    // stands on earlier results.
    const CriteriosBusquedaTests c = frmBuscarTests::Mostrar(ruta.startsWith(u'/') ? IndiceCategoria(ruta) : 0);
    if (c.cancelado) return;
    // Query and category are kept as members so that ListaTestsResaltados can run the search again
    // when its entry is clicked.
    busqueda_ = ConsultaTests(c);
    categBusqueda_ = c.categ;
    LlenaTestsBusqueda();
    // Choosing the category shown before the search lists it again.
    categTests_ = -1;
    const bool hay = lstTests_->isEnabled() && lstTests_->count() > 0;
    if (hay) {
        lstTests_->setCurrentRow(0);
        lstTests_->setFocus();
    } else {
        CargaPreguntasTest(0);
    }
    {
        // Moving the pane to the results entry would otherwise reach ListaTestsResaltados, which
        // would take it for a click and run the same search a second time.
        const QScopedValueRollback<bool> mudo(silencio_, true);
        panel_->Lista().NameSpace(1, Const(56));
        panel_->Path(Const(56));
    }
    // Nothing found: the keys go where another category is chosen.
    if (!hay) panel_->setFocus();
}

// Searches the bank for a text in questions, answers or both; with neither ticked there is nowhere
// to look, and it ends as if cancelled.
void FrmTests2::BuscaPreguntasBanco()
{
    bool cancelado = true, enPregunta = false, enRespuestas = false;
    QString texto;
    frmBuscarPreguntas::Mostrar(cancelado, texto, enPregunta, enRespuestas);
    if (cancelado || (!enPregunta && !enRespuestas)) return;
    panel_->Lista().NameSpace(1, Const(56));
    // Needs no mute: on this tab the pane's two handlers pass over a path without a leading "/".
    panel_->Path(Const(56));
    {
        const QScopedValueRollback<bool> mudo(silencio_, true);
        LlenaLista(lstPregs_, SentenciaBuscarPreguntas(texto, enPregunta, enRespuestas), QStringLiteral("Preg"), true,
                   QStringLiteral("Index"), LecturaLlana);
    }
    // No category is listed now, so choosing the one shown before the search fills the list again.
    categPregs_ = -1;
    if (lstPregs_->isEnabled() && lstPregs_->count() > 0) {
        lstPregs_->setCurrentRow(0);
        lstPregs_->setFocus();
    }
}

// --- Actions menu

QMenu* FrmTests2::ObtieneMenuAcciones(FrmMain& principal)
{
    const bool hay = test_ != 0;
    const bool fila = FilaPreguntaElegida();
    for (const char* op : {"AñadirPregunta", "NumPregs", "Barajar", "BarajarEx", "BarajarRespuestas",
                           "ReestablecerRespuestas", "DuplicarTest", "AjustarCorrector", "AjustarTest",
                           "AjustarCorrector2", "AjustarTest2", "ImprimirTest", "ImprimirCorrectores"})
        if (QAction* a = principal.Accion(QStringLiteral("cmdAccTests") + QString::fromUtf8(op))) a->setEnabled(hay);
    for (const char* op : {"BorrarPregunta", "CopiarYModificarPregunta"})
        if (QAction* a = principal.Accion(QStringLiteral("cmdAccTests") + QString::fromUtf8(op))) a->setEnabled(fila);
    return principal.Menu(QStringLiteral("mnuAccTests"));
}

// Turns a command's name into a method call. Menu names and the verbs of VerboDeTecla meet in this
// table, so a new command needs a row here; a name not found ends in LanzaNoAdmitido.
void FrmTests2::Operacion(const QString& nombre, const QVariantList& argumentos)
{
    (void)argumentos;
    static const std::pair<const char*, void (FrmTests2::*)()> ops[] = {
        {"AñadirPregunta", &FrmTests2::AñadirPregunta},
        {"AñadirPreguntas", &FrmTests2::AñadirPreguntas},
        {"NumPregs", &FrmTests2::NumPregs},
        {"BorrarPregunta", &FrmTests2::BorrarPregunta},
        {"CopiarYModificarPregunta", &FrmTests2::CopiarYModificarPregunta},
        {"DuplicarTest", &FrmTests2::DuplicarTest},
        {"Barajar", &FrmTests2::Barajar},
        {"BarajarEx", &FrmTests2::BarajarEx},
        {"BarajarRespuestas", &FrmTests2::BarajarRespuestas},
        {"ReestablecerRespuestas", &FrmTests2::ReestablecerRespuestas},
        {"AjustarCorrector", &FrmTests2::AjustarCorrector},
        {"AjustarCorrector2", &FrmTests2::AjustarCorrector2},
        {"AjustarTest", &FrmTests2::AjustarTest},
        {"AjustarTest2", &FrmTests2::AjustarTest2},
        {"ImprimirTest", &FrmTests2::ImprimirTest},
        {"ImprimirCorrectores", &FrmTests2::ImprimirCorrectores},
        {"Añadir", &FrmTests2::Añadir},
        {"Borrar", &FrmTests2::Borrar},
        {"Buscar", &FrmTests2::Buscar},
        {"Propiedades", &FrmTests2::Propiedades},
    };
    for (const auto& [n, m] : ops)
        if (nombre == QString::fromUtf8(n)) {
            (this->*m)();
            return;
        }
    LanzaNoAdmitido(nombre);
}

// --- Keys and drops

bool FrmTests2::eventFilter(QObject* objeto, QEvent* e)
{
    if (objeto == picPregsTst_) {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* d = static_cast<QDragMoveEvent*>(e);
            // The text is checked while dragging as well, so the pointer already shows whether
            // this box takes it.
            const bool vale = picPregsTst_->isEnabled() && d->mimeData() && d->mimeData()->hasText()
                              && AceptaArrastre(d->mimeData()->text());
            if (vale) {
                d->setDropAction(Qt::CopyAction);
                d->accept();
            } else {
                d->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            const QString texto = d->mimeData() && d->mimeData()->hasText() ? d->mimeData()->text() : QString();
            // Stays false unless Soltar reports the drop as taken, so the source is told it was
            // ignored.
            bool tomada = false;
            if (picPregsTst_->isEnabled()) Protegido(Titulo(), [&] { tomada = Soltar(texto); });
            if (tomada) {
                d->setDropAction(Qt::CopyAction);
                d->accept();
            } else {
                d->setDropAction(Qt::IgnoreAction);
                d->ignore();
            }
            return true;
        }
        default: break;
        }
        return QWidget::eventFilter(objeto, e);
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (objeto == lstTests_) {
        const QString verbo = VerboDeTecla(k->key(), k->modifiers());
        // An empty verb means the key is no command here, and it goes on to the list, which keeps
        // its arrows and letter search.
        if (!verbo.isEmpty()) {
            Protegido(Titulo(), [&] { Operacion(verbo, {}); });
            return true;
        }
    } else if (objeto == lstPregs_ && k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier) {
        // The keyboard's way of dragging the selected questions onto the test.
        if (lstPregs_->isEnabled() && !lstPregs_->selectedItems().isEmpty())
            Protegido(Titulo(), [this] { Soltar(TextoArrastrePreguntas(lstPregs_)); });
        return true;
    } else if (objeto == lstPregs_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
               && k->modifiers() == Qt::NoModifier) {
        QListWidgetItem* it = lstPregs_->currentItem();
        const std::int32_t q = it && lstPregs_->isEnabled() ? it->data(Qt::UserRole).toInt() : 0;
        if (q != 0) Protegido(Titulo(), [q] { frmMostrarPregunta::Mostrar(q, 0); });
        return true;
    }
    return QWidget::eventFilter(objeto, e);
}

bool FrmTests2::AceptaArrastre(const QString& texto) const { return ValidaArrastrePreguntas(texto); }

void FrmTests2::EmpiezaArrastre()
{
    // An empty test has its box disabled by the notice, and a disabled widget takes no drops, so
    // it is enabled during the drag if a test is chosen. The earlier state is kept for
    // TerminaArrastre.
    habilitadaAntesArrastre_ = picPregsTst_->isEnabled();
    picPregsTst_->setEnabled(test_ != 0);
}

void FrmTests2::TerminaArrastre() { picPregsTst_->setEnabled(habilitadaAntesArrastre_); }

// Adds the dragged questions to the end of the shown test. False means that no test is chosen or
// the text holds no questions; a full test gives true, because the drop was dealt with by a
// message.
bool FrmTests2::Soltar(const QString& texto)
{
    const auto numeros = NumerosArrastre(texto);
    if (!numeros || test_ == 0) return false;
    if (NumPreguntasTest(test_) >= kMaxPreguntasTest) {
        Mensaje(Const(17), 64, Const(16));
        return true;
    }
    const ResultadoSoltar r = AñadePreguntasSoltadas(test_, *numeros);
    // Works from the rows really added, which can be fewer than the questions dropped when the
    // test fills up on the way.
    for (const FilaAñadida& f : r.filas) {
        // The first question added to an empty test replaces its notice, known by its data of 0.
        if (lstPregsTst_.ListCount() > 0 && lstPregsTst_.ItemData(0) == 0) {
            lstPregsTst_.Clear();
            picPregsTst_->setEnabled(true);
            // The drag ends after the drop; without this, TerminaArrastre would put back the
            // disabled state from when the test was empty.
            habilitadaAntesArrastre_ = true;
        }
        AñadeFila(f.numPreg, CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), f.pregunta), f.indice);
    }
    if (!r.filas.empty()) {
        lstPregsTst_.ListIndex(lstPregsTst_.ListCount() - 1);
        lstPregsTst_.MakeVisible();
    }
    ActualizaBotonesOrdenPreguntas();
    if (r.lleno) Mensaje(Const(52), 64, Const(16));
    return true;
}

// --- Reordering

void FrmTests2::Bajar()
{
    const std::int32_t i = lstPregsTst_.ListIndex();
    if (!FilaPreguntaElegida() || i >= lstPregsTst_.ListCount() - 1) return;
    // The number comes from the row's text, which shows the stored NumPreg, and not from its
    // position in the list.
    const std::int32_t n = NumeroDeFila(lstPregsTst_.List(i));
    // If the move is refused, the list may not match the database, so it is read again instead of
    // being swapped.
    if (!MuevePregunta(test_, n, n + 1)) return CargaPreguntasTest(test_);
    const QString arriba = TextoPregunta(lstPregsTst_.List(i)), abajo = TextoPregunta(lstPregsTst_.List(i + 1));
    const std::int32_t dArriba = lstPregsTst_.ItemData(i), dAbajo = lstPregsTst_.ItemData(i + 1);
    // Swaps the two rows in place to spare a reload. The numbers stay and the texts change sides:
    // "2) B", "3) C" become "2) C", "3) B".
    lstPregsTst_.List(i, N(n) + QStringLiteral(") ") + abajo);
    lstPregsTst_.List(i + 1, N(n + 1) + QStringLiteral(") ") + arriba);
    // The data must travel with the text, or opening or moving a row later would act on the other
    // question.
    lstPregsTst_.ItemData(i, dAbajo);
    lstPregsTst_.ItemData(i + 1, dArriba);
    // The choice follows the moved question, so pressing the button again carries it further down.
    lstPregsTst_.ListIndex(i + 1);
    lstPregsTst_.MakeVisible();
}

void FrmTests2::Subir()
{
    // The mirror of Bajar: with "2) B", "3) C" and the second chosen, the rows become "2) C", "3)
    // B" and the choice goes up one.
    const std::int32_t i = lstPregsTst_.ListIndex();
    if (!FilaPreguntaElegida() || i <= 0) return;
    const std::int32_t n = NumeroDeFila(lstPregsTst_.List(i));
    if (!MuevePregunta(test_, n, n - 1)) return CargaPreguntasTest(test_);
    const QString abajo = TextoPregunta(lstPregsTst_.List(i)), arriba = TextoPregunta(lstPregsTst_.List(i - 1));
    const std::int32_t dAbajo = lstPregsTst_.ItemData(i), dArriba = lstPregsTst_.ItemData(i - 1);
    lstPregsTst_.List(i, N(n) + QStringLiteral(") ") + arriba);
    lstPregsTst_.List(i - 1, N(n - 1) + QStringLiteral(") ") + abajo);
    lstPregsTst_.ItemData(i, dArriba);
    lstPregsTst_.ItemData(i - 1, dAbajo);
    lstPregsTst_.ListIndex(i - 1);
    lstPregsTst_.MakeVisible();
}

void FrmTests2::Inicio()
{
    const std::int32_t i = lstPregsTst_.ListIndex();
    if (!FilaPreguntaElegida() || i <= 0) return;
    CursorEspera espera;
    MuevePregunta(test_, NumeroDeFila(lstPregsTst_.List(i)), 1);
    // A move to the start can change the number of every row above the old place, so the list is
    // read again rather than patched.
    CargaPreguntasTest(test_);
    lstPregsTst_.ListIndex(0);
    lstPregsTst_.MakeVisible();
}

void FrmTests2::Final()
{
    const std::int32_t i = lstPregsTst_.ListIndex();
    if (!FilaPreguntaElegida() || i >= lstPregsTst_.ListCount() - 1) return;
    CursorEspera espera;
    // Numbers start at 1, so the row count is the last place: 5 for a test of five questions.
    MuevePregunta(test_, NumeroDeFila(lstPregsTst_.List(i)), lstPregsTst_.ListCount());
    CargaPreguntasTest(test_);
    // Loading chooses the first row, so the moved question, now the last, has to be chosen again
    // and brought into view.
    lstPregsTst_.ListIndex(lstPregsTst_.ListCount() - 1);
    lstPregsTst_.MakeVisible();
}
