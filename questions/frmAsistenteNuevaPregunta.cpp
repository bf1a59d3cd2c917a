/*
 * Leads the user through eight pages to create a question, then saves it. The constructor builds
 * all the pages and sets the starting values; Siguiente moves forward only if CompruebaPagina
 * accepts the current page, while Anterior goes back without checking. Texts and ticks stay in
 * their widgets, whereas the category, image, text and book page chosen are kept as identifiers in
 * categ_, img_, tema_ and pag_. Finalizar works only on the last page, gathers both kinds of data
 * and leaves the saved result in resultado_. Page numbers are written out in several methods, so a
 * page cannot be moved or inserted in one place alone.
 */
#include "questions/frmAsistenteNuevaPregunta.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "questions/PanelCategorias.h"
#include "questions/RegistroPreguntas.h"
#include "questions/VisoresElementos.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "runtime/Textos.h"
#include "runtime/cLocalize.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/frmMain.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Messages are asked for by position, so the unused entries 0 and 3 must stay to keep the others
// in place. The list is built and localized once, on first use, and kept for the rest of the run.
QStringList& Consts()
{
    static QStringList t = [] {
        QStringList c{QString(),
                      QStringLiteral("No puede haber más de seis posibles respuestas a una pregunta."),
                      QStringLiteral("Asistente %1 (página %2)"),
                      QString(),
                      QStringLiteral("No puede haber menos de dos posibles respuestas a una pregunta."),
                      QStringLiteral("Debe introducir el texto de la pregunta."),
                      QStringLiteral("Debe introducir al menos dos respuestas para la pregunta."),
                      QStringLiteral("No puede dejar respuestas sin rellenar. Si su pregunta tiene ")
                          + QStringLiteral("menos respuestas, deje las respuestas vacías al final de la lista, ")
                          + QStringLiteral("y serán eliminadas automáticamente."),
                      QStringLiteral("Debe seleccionar una categoría."),
                      QStringLiteral("Debe seleccionar el nivel de dificultad de la pregunta."),
                      QStringLiteral("Debe indicar la(s) respuesta(s) correcta(s).")};
        ContextoUI::LocalizaConsts(QStringLiteral("frmAsistenteNuevaPregunta"), c);
        return c;
    }();
    return t;
}
// A number outside the list gives an empty text instead of failing.
QString C(int n) { return Consts().value(n); }

QLabel* Texto(QWidget* padre, const QString& t)
{
    auto* l = new QLabel(t, padre);
    l->setWordWrap(true);
    return l;
}

// Tells the user that a function has no implementation installed. The wording comes from the main
// window when there is one; otherwise the built-in sentence is used, so the wizard also works
// without it.
void NoDisponible(const QString& funcion, const QString& titulo)
{
    const QString plantilla = FrmMain::Instancia()
                                  ? FrmMain::Instancia()->Consts(51)
                                  : QStringLiteral("La función %1 no está disponible en esta versión del programa.");
    Mensaje(QString(plantilla).replace(QStringLiteral("%1"), funcion), 64, titulo);
}
}

// The order matters: the widgets must exist before the form is localized, the size is fixed with
// the localized texts and all answer rows in place, and the starting values are set last.
FrmAsistenteNuevaPregunta::FrmAsistenteNuevaPregunta(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmAsistenteNuevaPregunta"));
    setWindowTitle(QStringLiteral("Nueva pregunta"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    picPanels = new QStackedWidget(this);
    // The number goes only into the object name; the real index is the order in which pages are
    // added to the stack. The calls must therefore run from 0 upwards. The stack takes ownership
    // of each page.
    auto pagina = [this](int i) {
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("picPanels(%1)").arg(i));
        picPanels->addWidget(p);
        return p;
    };
    // Page 0: welcome.
    {
        auto* p = pagina(0);
        auto* v = new QVBoxLayout(p);
        v->addWidget(Texto(p, QStringLiteral("Este asistente le acompañará en el proceso de creación de una nueva pregunta.")));
        v->addWidget(Texto(p, QStringLiteral("Emplee los botones Anterior y Siguiente para navegar por las páginas del "
                                             "Asistente, y presione Finalizar al llegar a la última.")));
        v->addWidget(Texto(p, QStringLiteral("Si necesita ayuda, presione el botón Ayuda.")));
        v->addStretch();
    }
    // Page 1: the question text.
    {
        auto* p = pagina(1);
        auto* v = new QVBoxLayout(p);
        v->addWidget(Texto(p, QStringLiteral("Introduzca el texto de la pregunta. El texto puede ser tan grande como "
                                             "desee, pero no debería sobrepasar las cinco o seis líneas.")));
        txtPreg = new QPlainTextEdit(p);
        txtPreg->setObjectName(QStringLiteral("txtPreg"));
        // Tab moves on to the next control instead of being typed into the question.
        txtPreg->setTabChangesFocus(true);
        v->addWidget(txtPreg, 1);
    }
    // Page 2: the answers.
    {
        auto* p = pagina(2);
        auto* g = new QGridLayout(p);
        g->addWidget(Texto(p, QStringLiteral("Introduzca las respuestas, y seleccione la opción correcta. Use los botones "
                                             "\"+\" y \"-\" para añadir o quitar respuestas.")),
                     0, 0, 1, 4);
        auto* correctas = new QGroupBox(QStringLiteral("Co&rrectas:"), p);
        correctas->setObjectName(QStringLiteral("picCorrecta"));
        auto* h = new QHBoxLayout(correctas);
        for (int i = 0; i < 6; ++i) {
            // Index 0 gives A and index 5 gives F; the same letter names the answer and its check
            // box.
            const QString letra(QChar(u'A' + i));
            lblResp[size_t(i)] = new QLabel(letra, p);
            lblResp[size_t(i)]->setObjectName(QStringLiteral("lblResp(%1)").arg(i));
            txtResp[size_t(i)] = new QLineEdit(p);
            txtResp[size_t(i)]->setObjectName(QStringLiteral("txtResp(%1)").arg(i));
            lblResp[size_t(i)]->setBuddy(txtResp[size_t(i)]);
            g->addWidget(lblResp[size_t(i)], 1 + i, 0);
            g->addWidget(txtResp[size_t(i)], 1 + i, 1, 1, 3);
            chkCorrecta[size_t(i)] = new QCheckBox(letra, correctas);
            chkCorrecta[size_t(i)]->setObjectName(QStringLiteral("chkCorrecta(%1)").arg(i));
            h->addWidget(chkCorrecta[size_t(i)]);
        }
        h->addStretch();
        cmdQuitar = new QPushButton(QStringLiteral("-"), p);
        cmdQuitar->setObjectName(QStringLiteral("cmdQuitar"));
        cmdAñadir = new QPushButton(QStringLiteral("+"), p);
        cmdAñadir->setObjectName(QStringLiteral("cmdAñadir"));
        for (QPushButton* b : {cmdAñadir, cmdQuitar}) {
            // An automatic default button takes over Enter when it gets the focus. Turning that
            // off leaves Enter to Siguiente or Finalizar.
            b->setAutoDefault(false);
            b->setFixedSize(24, 24);
        }
        g->addWidget(correctas, 7, 0, 1, 2);
        auto* botones = new QHBoxLayout;
        botones->addWidget(cmdAñadir);
        botones->addWidget(cmdQuitar);
        g->addLayout(botones, 7, 3, Qt::AlignRight | Qt::AlignTop);
        g->setRowStretch(8, 1);
        g->setColumnStretch(1, 1);
    }
    // Page 3: category and level.
    {
        auto* p = pagina(3);
        auto* v = new QVBoxLayout(p);
        v->addWidget(Texto(p, QStringLiteral("Indique la categoría en la que se inscribirá la pregunta.")));
        auto* h = new QHBoxLayout;
        panel = new PanelCategorias(p);
        // Root only stores the name to display. It is set here, before the first Path call at the
        // end of the constructor fills the rows.
        panel->Lista().Root(Globales::Consts(2));
        h->addWidget(panel, 1);
        auto* nueva = new QPushButton(QStringLiteral("Nue&va..."), p);
        nueva->setObjectName(QStringLiteral("cmdNuevaCateg"));
        nueva->setAutoDefault(false);
        connect(nueva, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { NuevaCategoria(); }); });
        h->addWidget(nueva, 0, Qt::AlignTop);
        v->addLayout(h, 1);
        v->addWidget(Texto(p, QStringLiteral("Seleccione también el nivel de dificultad.")));
        cmbNivel = new QComboBox(p);
        cmbNivel->setObjectName(QStringLiteral("cmbNivel"));
        v->addWidget(cmbNivel);
    }
    // Page 4: image.
    {
        auto* p = pagina(4);
        auto* g = new QGridLayout(p);
        g->addWidget(Texto(p, QStringLiteral("Si lo desea, seleccione la imagen que acompañará a la pregunta empleando el "
                                             "botón Seleccionar imagen, o introduzca una imagen nueva con el botón Nueva "
                                             "imagen. Si no desea adjuntar ninguna imagen, pulse Siguiente.")),
                     0, 0, 1, 2);
        auto* sel = new QPushButton(QStringLiteral("Seleccionar &imagen..."), p);
        sel->setObjectName(QStringLiteral("cmdSelImg"));
        auto* nueva = new QPushButton(QStringLiteral("Nueva ima&gen..."), p);
        nueva->setObjectName(QStringLiteral("cmdNuevaImg"));
        for (auto* b : {sel, nueva}) b->setAutoDefault(false);
        connect(sel, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { SeleccionaImagen(); }); });
        connect(nueva, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { NuevaImagen(); }); });
        g->addWidget(sel, 1, 0);
        g->addWidget(nueva, 1, 1);
        picFrame = new QWidget(p);
        picFrame->setObjectName(QStringLiteral("picFrame"));
        imgImg = new QLabel(picFrame);
        imgImg->setObjectName(QStringLiteral("imgImg"));
        // QLabel has no signal for a double click, so eventFilter watches for it.
        imgImg->installEventFilter(this);
        g->addWidget(picFrame, 2, 0, 1, 2);
        g->setRowStretch(2, 1);
    }
    // Page 5: reading text.
    {
        auto* p = pagina(5);
        auto* g = new QGridLayout(p);
        g->addWidget(Texto(p, QStringLiteral("Si lo desea, seleccione el texto de ayuda correspondiente a la pregunta "
                                             "empleando el botón Seleccionar texto, o introduzca un texto nuevo con el "
                                             "botón Nuevo texto. Si no desea especificar ningún texto, pulse Siguiente.")),
                     0, 0, 1, 2);
        auto* sel = new QPushButton(QStringLiteral("Seleccionar &texto..."), p);
        sel->setObjectName(QStringLiteral("cmdSelTexto"));
        auto* nuevo = new QPushButton(QStringLiteral("Nuevo te&xto..."), p);
        nuevo->setObjectName(QStringLiteral("cmdNuevoTexto"));
        for (auto* b : {sel, nuevo}) b->setAutoDefault(false);
        connect(sel, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { SeleccionaTexto(); }); });
        connect(nuevo, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { NuevoTexto(); }); });
        g->addWidget(sel, 1, 0);
        g->addWidget(nuevo, 1, 1);
        txtTexto = new QPlainTextEdit(QStringLiteral("(Seleccione un texto)"), p);
        txtTexto->setObjectName(QStringLiteral("txtTexto"));
        // The box only previews the text chosen; what is saved is its identifier in tema_.
        txtTexto->setReadOnly(true);
        txtTexto->setTabChangesFocus(true);
        g->addWidget(txtTexto, 2, 0, 1, 2);
        g->setRowStretch(2, 1);
    }
    // Page 6: book page.
    {
        auto* p = pagina(6);
        auto* v = new QVBoxLayout(p);
        v->addWidget(Texto(p, QStringLiteral("Si lo desea, seleccione la página del libro correspondiente a la pregunta "
                                             "empleando el botón Seleccionar página. Si no desea especificar ninguna "
                                             "página, pulse Siguiente.")));
        auto* sel = new QPushButton(QStringLiteral("Seleccionar &página..."), p);
        sel->setObjectName(QStringLiteral("cmdSelPag"));
        sel->setAutoDefault(false);
        connect(sel, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { SeleccionaPagina(); }); });
        v->addWidget(sel, 0, Qt::AlignLeft);
        auto* marco = new QGroupBox(QStringLiteral("Información de la página"), p);
        auto* g = new QGridLayout(marco);
        lblLibro = new QLabel(marco);
        lblLibro->setObjectName(QStringLiteral("lblLibro"));
        lblCap = new QLabel(marco);
        lblCap->setObjectName(QStringLiteral("lblCap"));
        lblPag = new QLabel(marco);
        lblPag->setObjectName(QStringLiteral("lblPag"));
        g->addWidget(new QLabel(QStringLiteral("Libro:"), marco), 0, 0);
        g->addWidget(lblLibro, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Capítulo:"), marco), 1, 0);
        g->addWidget(lblCap, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Página:"), marco), 2, 0);
        g->addWidget(lblPag, 2, 1);
        g->setColumnStretch(1, 1);
        v->addWidget(marco);
        v->addStretch();
    }
    // Page 7: the end.
    {
        auto* p = pagina(7);
        auto* v = new QVBoxLayout(p);
        v->addWidget(Texto(p, QStringLiteral("El asistente ha terminado de recopilar toda la información necesaria sobre "
                                             "la pregunta.")));
        v->addWidget(Texto(p, QStringLiteral("Si lo desea, puede emplear los botones Anterior y Siguiente para volver a "
                                             "las páginas anteriores y comprobar las opciones seleccionadas.")));
        v->addWidget(Texto(p, QStringLiteral("Presione el botón Finalizar para crear la nueva pregunta.")));
        v->addStretch();
    }
    // With pages 0 to 7 this is 7. It decides where Siguiente stops and where Finalizar becomes
    // available.
    ultima_ = picPanels->count() - 1;

    cmdAnterior = new QPushButton(QStringLiteral("< A&nterior"), this);
    cmdAnterior->setObjectName(QStringLiteral("cmdAnterior"));
    cmdSiguiente = new QPushButton(QStringLiteral("&Siguiente >"), this);
    cmdSiguiente->setObjectName(QStringLiteral("cmdSiguiente"));
    cmdFinalizar = new QPushButton(QStringLiteral("&Finalizar"), this);
    cmdFinalizar->setObjectName(QStringLiteral("cmdFinalizar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdAyuda = new QPushButton(QStringLiteral("Ay&uda..."), this);
    cmdAyuda->setObjectName(QStringLiteral("cmdAyuda"));
    // Siguiente and Finalizar are left out because MuestraPaginaAsistentePregunta hands the
    // default role from one to the other.
    for (auto* b : {cmdAnterior, cmdCancelar, cmdAyuda}) b->setAutoDefault(false);
    auto* v = new QVBoxLayout(this);
    v->addWidget(picPanels, 1);
    auto* h = new QHBoxLayout;
    h->addWidget(cmdAyuda);
    h->addStretch();
    for (auto* b : {cmdAnterior, cmdSiguiente, cmdFinalizar, cmdCancelar}) h->addWidget(b);
    v->addLayout(h);

    // Makes a slot out of a member function, so that every button connected this way runs its
    // action inside Protegido with the window title read at the time of the click.
    auto protegido = [this](void (FrmAsistenteNuevaPregunta::*m)()) {
        return [this, m] { Protegido(windowTitle(), [this, m] { (this->*m)(); }); };
    };
    connect(cmdAnterior, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevaPregunta::Anterior));
    connect(cmdSiguiente, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevaPregunta::Siguiente));
    connect(cmdFinalizar, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevaPregunta::Finalizar));
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAyuda, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevaPregunta::Ayuda));
    connect(cmdAñadir, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevaPregunta::AñadeCajaRespuesta));
    connect(cmdQuitar, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevaPregunta::QuitaCajaRespuesta));

    ContextoUI::LocalizaFormulario(this);
    // Sized with all six answer rows, so that the last one added still fits.
    PonFilas(6);
    // The size must be fixed while all six rows are visible; after the next PonFilas the layout
    // would ask for less room.
    FijaTamañoDialogo(*this, QSize(560, 400));
    // Every run starts with no links, three answer rows, "/Preguntas" and the
    // third level (the last one when there are fewer).
    PonFilas(2);
    // Goes from two rows to three in the same way as the "+" button. The focus it gives to the new
    // row is replaced when page 0 is shown below.
    AñadeCajaRespuesta();
    // If that category does not exist, the pane falls back to the root, and page 3 will then ask
    // for a category.
    panel->Path(QStringLiteral("/Preguntas"));
    LlenaCombo(cmbNivel, QStringLiteral("select * from Niveles order by Index"), QStringLiteral("Nombre"), true,
               QStringLiteral("Index"));
    // With five levels this picks index 2 and with two levels index 1. With none it gives -1, no
    // selection, which the check of page 3 reports.
    cmbNivel->setCurrentIndex(std::min(2, cmbNivel->count() - 1));
    MuestraPaginaAsistentePregunta(0);
}

// Shows the first n answer rows and hides the rest; callers keep n between 2 and 6. Hidden rows
// are also emptied and unticked, so an answer that was taken away cannot count as correct, and a
// row that comes back starts blank.
void FrmAsistenteNuevaPregunta::PonFilas(int n)
{
    filas_ = n;
    for (int i = 0; i < 6; ++i) {
        const bool visible = i < n;
        lblResp[size_t(i)]->setVisible(visible);
        txtResp[size_t(i)]->setVisible(visible);
        chkCorrecta[size_t(i)]->setVisible(visible);
        if (!visible) {
            txtResp[size_t(i)]->clear();
            chkCorrecta[size_t(i)]->setChecked(false);
        }
    }
}

void FrmAsistenteNuevaPregunta::AñadeCajaRespuesta()
{
    if (filas_ >= 6) {
        Mensaje(C(1), 64, windowTitle());
        return;
    }
    PonFilas(filas_ + 1);
    // filas_ has already grown here: going from three rows to four puts the focus on index 3, the
    // new row.
    txtResp[size_t(filas_ - 1)]->setFocus();
}

void FrmAsistenteNuevaPregunta::QuitaCajaRespuesta()
{
    if (filas_ <= 2) {
        Mensaje(C(4), 64, windowTitle());
        return;
    }
    // The last row goes together with its text and tick, wherever the focus was.
    PonFilas(filas_ - 1);
}

// Shows page n and brings the buttons and focus into line with it. The buttons are updated even
// when the page does not change, so that the first call from the constructor also sets them up.
void FrmAsistenteNuevaPregunta::MuestraPaginaAsistentePregunta(int n)
{
    if (n != pagina_) {
        picPanels->setCurrentIndex(n);
        pagina_ = n;
    }
    cmdAnterior->setEnabled(pagina_ > 0);
    cmdSiguiente->setEnabled(pagina_ < ultima_);
    // Exactly one of Siguiente and Finalizar is enabled at a time, and the same one is the default
    // button that Enter presses.
    cmdFinalizar->setEnabled(!cmdSiguiente->isEnabled());
    cmdSiguiente->setDefault(cmdSiguiente->isEnabled());
    cmdFinalizar->setDefault(!cmdSiguiente->isEnabled());
    switch (pagina_) {
    case 0: cmdSiguiente->setFocus(); break;
    case 1: txtPreg->setFocus(); break;
    case 2: txtResp[0]->setFocus(); break;
    case 3: panel->setFocus(); break;
    case 7: cmdFinalizar->setFocus(); break;
    default:
        // Pages 4 to 6 have no case of their own; the focus goes to the first push button found on
        // the page, if there is one.
        if (QWidget* w = picPanels->currentWidget()->findChild<QPushButton*>()) w->setFocus();
        break;
    }
}

// Decides whether page n may be left, but also changes data: it trims texts, drops empty answers
// and stores the category. On a failure it shows a message, puts the focus on the control to
// correct and returns false. Pages that ask for nothing compulsory always pass.
bool FrmAsistenteNuevaPregunta::CompruebaPagina(int n)
{
    switch (n) {
    case 1:
        // The trimmed text is written back because Finalizar reads the box again. A question made
        // only of blanks becomes empty here and is refused.
        txtPreg->setPlainText(RecortaBlancos(txtPreg->toPlainText()));
        if (txtPreg->toPlainText().isEmpty()) {
            Mensaje(C(5), 64, windowTitle());
            txtPreg->setFocus();
            return false;
        }
        return true;
    case 2: {
        // Trimming comes first so that answers holding only blanks count as empty. Empty rows are
        // then removed from the end, never below two: "x", "y", "" becomes two rows, while "x",
        // "", "y" keeps all three.
        for (int i = 0; i < filas_; ++i) txtResp[size_t(i)]->setText(RecortaBlancos(txtResp[size_t(i)]->text()));
        while (filas_ > 2 && txtResp[size_t(filas_ - 1)]->text().isEmpty()) PonFilas(filas_ - 1);
        // The loop above stops at a filled last row or at two rows, so an empty one here means
        // that only two rows are left and the second is missing.
        if (txtResp[size_t(filas_ - 1)]->text().isEmpty()) {
            Mensaje(C(6), 64, windowTitle());
            txtResp[size_t(filas_ - 1)]->setFocus();
            return false;
        }
        // What can still be empty is a row before a filled one. It is reported rather than closed
        // up, since moving answers would change their letters.
        for (int i = 0; i < filas_; ++i)
            if (txtResp[size_t(i)]->text().isEmpty()) {
                Mensaje(C(7), 64, windowTitle());
                txtResp[size_t(i)]->setFocus();
                return false;
            }
        bool marcada = false;
        // One tick is enough and several are allowed. Only visible rows are looked at; PonFilas
        // has already unticked the others.
        for (int i = 0; i < filas_; ++i) marcada = marcada || chkCorrecta[size_t(i)]->isChecked();
        if (!marcada) {
            Mensaje(C(10), 64, windowTitle());
            chkCorrecta[0]->setFocus();
            return false;
        }
        return true;
    }
    case 3:
        // A question needs a real category below the root. A path without a leading slash is a
        // pseudo-path, such as search results, and cannot hold one. What counts is the path opened
        // in the pane, not a row merely highlighted.
        if (panel->Path() == QStringLiteral("/") || !panel->Path().startsWith(u'/')) {
            Mensaje(C(8), 64, windowTitle());
            panel->setFocus();
            return false;
        }
        // This is where categ_ is taken from the pane. Finalizar and NuevaImagen rely on it, and
        // both are reached only after this page has been passed.
        categ_ = IndiceCategoria(panel->Path());
        if (cmbNivel->currentIndex() < 0) {
            Mensaje(C(9), 0, ContextoDatos().tituloPrograma);
            cmbNivel->setFocus();
            return false;
        }
        return true;
    default:
        return true;
    }
}

void FrmAsistenteNuevaPregunta::Siguiente()
{
    // The last page is tested first, so nothing is checked when there is no page to go to.
    if (pagina_ >= ultima_ || !CompruebaPagina(pagina_)) return;
    MuestraPaginaAsistentePregunta(pagina_ + 1);
}

// Leaving backwards needs no check, so an unfinished page can be left. The way forward passes
// through Siguiente again, which checks every page on the way.
void FrmAsistenteNuevaPregunta::Anterior()
{
    if (pagina_ > 0) MuestraPaginaAsistentePregunta(pagina_ - 1);
}

// Does no validation of its own: the last page is reached only through Siguiente, so the earlier
// pages have passed their checks since they were last shown.
void FrmAsistenteNuevaPregunta::Finalizar()
{
    if (pagina_ != ultima_) return;
    RegistroPreguntas::DatosPregunta d;
    // The level is the position in the combo box, which the constructor fills in order of Index;
    // changing that order would change what is saved.
    d.nivel = cmbNivel->currentIndex();
    d.pregunta = txtPreg->toPlainText();
    // Only the visible answers are copied; the remaining entries of the structure keep their
    // initial values.
    for (int i = 0; i < filas_; ++i) {
        d.respuestas[size_t(i)] = txtResp[size_t(i)]->text();
        d.correctas[size_t(i)] = chkCorrecta[size_t(i)]->isChecked();
    }
    d.img = img_;
    d.tema = tema_;
    d.pag = pag_;
    // The result is stored before accept, so it is ready when the dialog closes. If saving throws,
    // accept is not reached and the wizard stays open with its data.
    resultado_ = RegistroPreguntas::GuardaPregunta(d, categ_);
    accept();
}

void FrmAsistenteNuevaPregunta::NuevaCategoria()
{
    const QString nombre = CreaCategoria(panel->Path());
    // An empty name means that no category was created, and the pane stays where it was. Otherwise
    // it moves to the new one: from "/Preguntas/" and "Tema 2" the path becomes "/Preguntas/Tema
    // 2". The slash is added only if missing, so it is not doubled.
    if (!nombre.isEmpty()) panel->Path(AñadeSiFalta(panel->Path(), QStringLiteral("/")) + nombre);
}

void FrmAsistenteNuevaPregunta::MuestraImagen()
{
    CargaImagenAjustada(imgImg, picFrame, ArchivoImagen(img_));
}

void FrmAsistenteNuevaPregunta::SeleccionaImagen()
{
    // The selectors are functions installed from outside, and one that is not set cannot be
    // called. The same test opens the other methods that pick or create linked elements.
    if (!Selectores().SeleccionaImagen) return NoDisponible(QStringLiteral("Seleccionar imagen"), windowTitle());
    const std::int32_t r = Selectores().SeleccionaImagen();
    // 0 means that nothing was chosen, so an image picked earlier stays linked.
    if (r == 0) return;
    img_ = r;
    MuestraImagen();
}

// Asks for a file and a description, adds a row to Imagenes and links the question to it. The row
// is written at once, in its own transaction, so it stays even if the wizard is cancelled
// afterwards.
void FrmAsistenteNuevaPregunta::NuevaImagen()
{
    if (!Selectores().NuevaImagen) return NoDisponible(QStringLiteral("Nueva imagen"), windowTitle());
    // The image dialog starts from the question's category but works on a copy, so another
    // category for the image does not alter categ_.
    std::int32_t categ = categ_;
    QString archivo, descripcion;
    if (!Selectores().NuevaImagen(categ, archivo, descripcion)) return;
    const QString carpeta = Opciones().ImagesPath;
    // A file under the images folder is stored relative to it, and any other file with the path it
    // came with. The test for an empty folder is needed because every text starts with an empty
    // one.
    const QString arch = !carpeta.isEmpty() && archivo.startsWith(carpeta) ? RutaRelativa(archivo, carpeta) : archivo;
    cDatabase& bd = BD();
    // Opened before the code is asked for, so that obtaining the number and adding the row that
    // uses it belong to the same transaction.
    TransaccionBD tr(bd);
    const std::int32_t cod = RegistroPreguntas::SiguienteCodigo(QStringLiteral("Imagenes"));
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Imagenes where Index = 0 and Creador = -1;"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Creador"))->Value(ContextoDatos().creadorPropio);
    rs->Fields(QStringLiteral("Cod"))->Value(cod);
    rs->Fields(QStringLiteral("Categ"))->Value(categ);
    rs->Fields(QStringLiteral("Desc"))->Value(descripcion);
    rs->Fields(QStringLiteral("Arch"))->Value(arch);
    rs->Update();
    // Index is not filled in here but given by the database, so the recordset has to move to the
    // row just added before it can be read.
    rs->Bookmark(rs->LastModified());
    const std::int32_t nuevo = VarToLong(rs->Fields(QStringLiteral("Index"))->ValueEx(false, {}));
    rs->CloseEx();
    tr.Confirma();
    // Set only once the transaction is confirmed: a failure before this leaves the previous image
    // linked.
    img_ = nuevo;
    MuestraImagen();
}

void FrmAsistenteNuevaPregunta::SeleccionaTexto()
{
    if (!Selectores().SeleccionaTexto) return NoDisponible(QStringLiteral("Seleccionar texto"), windowTitle());
    const std::int32_t r = Selectores().SeleccionaTexto();
    if (r == 0) return;
    // Only the identifier is kept for saving; the text itself is read from Textos just to show it.
    tema_ = r;
    txtTexto->setPlainText(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), r));
}

void FrmAsistenteNuevaPregunta::NuevoTexto()
{
    if (!Selectores().NuevoTexto) return NoDisponible(QStringLiteral("Nuevo texto"), windowTitle());
    // Unlike NuevaImagen, no row is added here: the function called returns the identifier of the
    // text, or 0 if there is none to link.
    const std::int32_t r = Selectores().NuevoTexto();
    if (r == 0) return;
    tema_ = r;
    txtTexto->setPlainText(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), r));
}

void FrmAsistenteNuevaPregunta::SeleccionaPagina()
{
    if (!Selectores().SeleccionaPagina) return NoDisponible(QStringLiteral("Seleccionar página"), windowTitle());
    // The current page is handed over, and 0 in return leaves both the link and the labels as they
    // were.
    const std::int32_t r = Selectores().SeleccionaPagina(pag_);
    if (r == 0) return;
    pag_ = r;
    const QString notas = CampoTexto(QStringLiteral("Paginas"), QStringLiteral("Notas"), r);
    const QString num = QString::number(CampoLong(QStringLiteral("Paginas"), QStringLiteral("Num"), r));
    // Page 45 with the note "Mapa" shows as "45 - Mapa", and without a note just as "45".
    lblPag->setText(notas.isEmpty() ? num : num + QStringLiteral(" - ") + notas);
    // The page row leads to its chapter and the chapter row to its book, so the three labels come
    // from one identifier. Chapter 3 with the title "Ríos" shows as "3. Ríos".
    const std::int32_t cap = CampoLong(QStringLiteral("Paginas"), QStringLiteral("Capitulo"), r);
    lblCap->setText(QString::number(CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Num"), cap)) + QStringLiteral(". ")
                    + CampoTexto(QStringLiteral("Capitulos"), QStringLiteral("Titulo"), cap));
    lblLibro->setText(CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"),
                                 CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Libro"), cap)));
}

void FrmAsistenteNuevaPregunta::Ayuda()
{
    // Pages are numbered from 0 inside but from 1 for the user, so the welcome page is announced
    // as page 1.
    NoHaceNada(cLocalize::FormatString(C(2), windowTitle(), pagina_ + 1));
}

// Opens the linked image in the viewer on a double click on its preview. With no image linked, the
// event takes the normal route.
bool FrmAsistenteNuevaPregunta::eventFilter(QObject* o, QEvent* e)
{
    if (o == imgImg && e->type() == QEvent::MouseButtonDblClick && img_ != 0) {
        Protegido(windowTitle(), [this] {
            // Arch may hold a path relative to the images folder, as NuevaImagen stores it, so it
            // is made absolute against that folder before the viewer gets it.
            const QString archivo = RutaAbsoluta(CampoTexto(QStringLiteral("Imagenes"), QStringLiteral("Arch"), img_),
                                                 Opciones().ImagesPath);
            if (Visores().MostrarImagen)
                Visores().MostrarImagen(archivo);
            else
                NoDisponible(QStringLiteral("Mostrar imagen"), windowTitle());
        });
        // The double click is used up here, even when there is no viewer and only the notice was
        // shown.
        return true;
    }
    return QDialog::eventFilter(o, e);
}
