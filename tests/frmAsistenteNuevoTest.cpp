/*
 * Runs a wizard of seven pages that collects the settings for one or more new tests. The
 * constructor builds the pages and wires their signals, and Carga then fills the lists and
 * defaults and puts page 0 in front. The choice made on page 0 is kept in metodo_ and decides the
 * route: 0 goes 0-1-6, 1 goes 0-1-2-3-6, and 3 goes 0-1-4-6, with page 5 before 6 when a category
 * filter is ticked. Siguiente checks the current page before leaving it, while Anterior goes back
 * along the same route unchecked. Finalizar, enabled on page 6, copies the controls into
 * respuestas_ and accepts the dialog.
 */
#include "tests/frmAsistenteNuevoTest.h"
#include "tests/NuevoTest.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "platform/Reloj.h"
#include "questions/PanelCategorias.h"
#include "runtime/Conversiones.h"
#include "runtime/Textos.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/Usuarios.h"
#include "tests/ReglasAsistente.h"
#include "ui/Auto_3D.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/CajaFecha.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <algorithm>

namespace {
// The starting size of the dialog. The page stack takes 454 x 274 of it, and the constructor may
// widen both when the texts need more room.
constexpr int kAncho = 470, kAlto = 330;

// With a width, the text wraps and the label gets the height that width needs. Without one it
// stays on a single line as wide as its text. FaltaEnPaginas tells the two kinds apart by
// wordWrap.
QLabel* Etiqueta(QWidget* padre, const QString& texto, int x, int y, int ancho = 0)
{
    auto* l = new QLabel(texto, padre);
    if (ancho > 0) {
        l->setWordWrap(true);
        l->setGeometry(x, y, ancho, l->heightForWidth(ancho));
    } else {
        l->adjustSize();
        l->move(x, y);
    }
    return l;
}

// limite counts characters, so it also bounds what plain digits can express: a limit of 3 stops at
// 999 and a limit of 2 at 99.
QLineEdit* Caja(QWidget* padre, const char* nombre, int x, int y, int ancho, int limite)
{
    auto* t = new QLineEdit(padre);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setGeometry(x, y, ancho, 21);
    t->setMaxLength(limite);
    return t;
}

// Trims both ends and leaves inner spaces alone, so key words typed with spaces between them stay
// separate.
QString Sin(const QString& texto)
{
    return texto.trimmed();
}

// The pages were drawn for a small font: under a larger one (or another
// family) the longer options would be cut. Each option and one-line label
// takes the width its text needs, and the answer is how much wider the pages
// must grow to hold the widest.
int FaltaEnPaginas(const QStackedWidget* paginas)
{
    int falta = 0;
    for (int i = 0; i < paginas->count(); ++i) {
        QWidget* p = paginas->widget(i);
        // Direct children only: the inner widgets of a category panel have coordinates relative to
        // the panel, not to the page, and would spoil the sum below.
        for (QWidget* w : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const auto* l = qobject_cast<QLabel*>(w);
            // Wrapped labels are left out because their height was worked out for a fixed width,
            // and a longer text makes them taller rather than wider.
            if (!qobject_cast<QRadioButton*>(w) && !qobject_cast<QCheckBox*>(w) && !(l && !l->wordWrap()))
                continue;
            const int necesita = w->sizeHint().width();
            if (necesita > w->width())
                w->resize(necesita, w->height());
            // The 8 is a margin kept at the right edge. A check box at x 8 and 440 wide gives 8 +
            // 440 + 8 - 454 = 2, so the pages must grow by 2. Starting from 0 means that pages
            // with room to spare are not shrunk.
            falta = std::max(falta, w->x() + w->width() + 8 - paginas->width());
        }
    }
    return falta;
}
}

// The order matters here: font, stack size, pages, buttons, measuring, and the connections last,
// since each step uses what the earlier ones made. No data is loaded; that is left to Carga.
FrmAsistenteNuevoTest::FrmAsistenteNuevoTest(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmAsistenteNuevoTest"));
    setWindowTitle(QStringLiteral("Nuevo test"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Set before the pages are built, because Etiqueta sizes its labels and FaltaEnPaginas
    // measures the options with the font they inherit from the dialog.
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    paginas_ = new QStackedWidget(this);
    // The stack needs its height now: pages 2 and 4 size their lists from it while they are being
    // built.
    paginas_->setGeometry(8, 8, kAncho - 16, kAlto - 56);
    for (int i = 0; i < 7; ++i) {
        auto* p = new QWidget(paginas_);
        p->setObjectName(QStringLiteral("picPanels%1").arg(i));
        paginas_->addWidget(p);
    }
    ConstruyePagina0(paginas_->widget(0));
    ConstruyePagina1(paginas_->widget(1));
    ConstruyePagina2(paginas_->widget(2));
    ConstruyePagina3(paginas_->widget(3));
    ConstruyePagina4(paginas_->widget(4));
    ConstruyePagina5(paginas_->widget(5));
    ConstruyePagina6(paginas_->widget(6));

    auto boton = [this](const char* nombre, const QString& texto, int x) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setGeometry(x, kAlto - 36, 82, 25);
        // An auto-default button would take over Enter as soon as it got the focus. With that off,
        // the default button is the one MuestraPagina picks.
        b->setAutoDefault(false);
        return b;
    };
    cmdAyuda = boton("cmdAyuda", QStringLiteral("Ay&uda..."), 8);
    // There is no help to show yet.
    cmdAyuda->hide();
    // The four buttons stand 88 apart, 82 of button and 6 of gap, counted from the right edge: x
    // is 110, 198, 286 and 374.
    cmdCancelar = boton("cmdCancelar", QStringLiteral("&Cancelar"), kAncho - 4 * 88 - 8);
    cmdAnterior = boton("cmdAnterior", QStringLiteral("< A&nterior"), kAncho - 3 * 88 - 8);
    cmdSiguiente = boton("cmdSiguiente", QStringLiteral("&Siguiente >"), kAncho - 2 * 88 - 8);
    cmdFinalizar = boton("cmdFinalizar", QStringLiteral("&Finalizar"), kAncho - 88 - 8);
    // Measured once all seven pages exist, so the widest text on any of them sets the width for
    // the whole dialog.
    const int falta = FaltaEnPaginas(paginas_);
    if (falta > 0) {
        paginas_->resize(paginas_->width() + falta, paginas_->height());
        // The navigation buttons keep their distance from the right edge. cmdAyuda is left out
        // because it is placed from the left.
        for (QPushButton* b : {cmdCancelar, cmdAnterior, cmdSiguiente, cmdFinalizar})
            b->move(b->x() + falta, b->y());
    }
    setFixedSize(kAncho + std::max(0, falta), kAlto);

    // Turns a member function into a slot that runs it inside Protegido. The window title is read
    // when the signal arrives, not when the connection is made.
    auto protegido = [this](void (FrmAsistenteNuevoTest::*f)()) {
        return [this, f] { Protegido(windowTitle(), [&] { (this->*f)(); }); };
    };
    connect(cmdCancelar, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevoTest::Cancelar));
    connect(cmdAnterior, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevoTest::Anterior));
    connect(cmdSiguiente, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevoTest::Siguiente));
    connect(cmdFinalizar, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevoTest::Finalizar));
    // clicked answers the user and not setChecked, so Metodo can tick the option itself without
    // being called again. The values are 0, 1 and 3, and Siguiente, Anterior and Finalizar compare
    // against these same numbers.
    connect(optVacio, &QRadioButton::clicked, this, [this] { Metodo(0); });
    connect(optGenerado, &QRadioButton::clicked, this, [this] { Metodo(1); });
    connect(optErrores, &QRadioButton::clicked, this, [this] { Metodo(3); });
    connect(cmdAñadir, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevoTest::AñadirRegla));
    connect(cmdEliminar, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevoTest::EliminarRegla));
    // The delete button follows the selection, so adding a rule, which selects its row, enables it
    // as well.
    connect(lstReglas, &QListWidget::itemSelectionChanged, this,
            [this] { cmdEliminar->setEnabled(!lstReglas->selectedItems().isEmpty()); });
    connect(lstReglas, &QListWidget::itemDoubleClicked, this, protegido(&FrmAsistenteNuevoTest::MostrarRegla));
    connect(cmdNuevaCateg, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevoTest::NuevaCategoria));
    connect(cmdNumTestsUp, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevoTest::NumTestsArriba));
    connect(cmdNumTestsDown, &QPushButton::clicked, this, protegido(&FrmAsistenteNuevoTest::NumTestsAbajo));
    // textChanged also fires on setText, so the sample names follow the + and - buttons as well as
    // typing.
    connect(txtNumTests, &QLineEdit::textChanged, this, [this] { MuestraNombresSerie(); });
    // activated is sent for a choice by the user and not for setCurrentIndex. That is why Carga
    // calls ClicTipo and ClicCurso itself after setting these lists.
    connect(cmbMetodo, &QComboBox::activated, this, protegido(&FrmAsistenteNuevoTest::ClicTipo));
    connect(cmbCurso, &QComboBox::activated, this, protegido(&FrmAsistenteNuevoTest::ClicCurso));
    connect(cmbGrupo, &QComboBox::activated, this, protegido(&FrmAsistenteNuevoTest::ClicGrupo));
    // Picking a category ticks its filter, so the choice is not ignored for want of the check
    // mark. Carga clears the mark after it has set the starting path.
    connect(lstCategs3, &PanelCategorias::SelectedPath, this, [this] { chkPregsCateg->setChecked(true); });
}

void FrmAsistenteNuevoTest::ConstruyePagina0(QWidget* p)
{
    Etiqueta(p, QStringLiteral("Este asistente le acompañará en el proceso de creación del nuevo test."), 8, 8, 430);
    Etiqueta(p, QStringLiteral("Elija el tipo de test que desea crear:"), 8, 48);
    optVacio = new QRadioButton(QStringLiteral("Un test &vacío, para añadir preguntas manualmente."), p);
    optGenerado = new QRadioButton(
        QStringLiteral("Un test generado automáticamente a partir de las &preguntas de la base de datos."), p);
    optErrores = new QRadioButton(QStringLiteral("Un test generado automáticamente a partir de &errores comunes."), p);
    optVacio->setObjectName(QStringLiteral("optVacio"));
    optGenerado->setObjectName(QStringLiteral("optGenerado"));
    optErrores->setObjectName(QStringLiteral("optErrores"));
    int y = 76;
    // The three options share the page as parent, which is what makes them exclude one another.
    // The two series options on page 3 have another parent and so form a group of their own.
    for (QRadioButton* o : {optVacio, optGenerado, optErrores}) {
        o->setGeometry(24, y, 420, 22);
        y += 30;
    }
}

void FrmAsistenteNuevoTest::ConstruyePagina1(QWidget* p)
{
    Etiqueta(p, QStringLiteral("Introduzca la información básica sobre el test que está a punto de crear."), 8, 4, 430);
    const int xe = 8, xc = 96;
    // The control is created before its label because setBuddy needs it; the buddy is what lets
    // the underlined letter move the focus to the control. The label sits 3 pixels lower to line
    // up with the text inside.
    auto fila = [&](const QString& texto, QWidget* control, int y) {
        QLabel* l = Etiqueta(p, texto, xe, y + 3);
        l->setBuddy(control);
        return l;
    };
    txtAutor = Caja(p, "txtAutor", xc, 28, 140, 40);
    fila(QStringLiteral("Aut&or:"), txtAutor, 28);
    txtTitulo = Caja(p, "txtTitulo", xc, 54, 140, 40);
    fila(QStringLiteral("&Título:"), txtTitulo, 54);
    cmbNivel = new QComboBox(p);
    cmbNivel->setObjectName(QStringLiteral("cmbNivel"));
    // The level can be typed, but NoInsert keeps typed text from becoming an entry. ValidaPagina
    // can therefore reject a level that was not loaded from the table.
    cmbNivel->setEditable(true);
    cmbNivel->setInsertPolicy(QComboBox::NoInsert);
    cmbNivel->setGeometry(xc, 80, 140, 22);
    Auto_3D::CentraEtiqueta(fila(QStringLiteral("Ni&vel:"), cmbNivel, 80), cmbNivel);
    txtNumPregs = Caja(p, "txtNumPregs", xc, 106, 50, 3);
    // Kept as a member, unlike the other labels here, because MuestraPagina hides it together with
    // its box when the test is to be filled by hand.
    lblNumPregs = fila(QStringLiteral("Nº &preguntas:"), txtNumPregs, 106);
    Auto_3D::CentraEtiqueta(lblNumPregs, txtNumPregs);
    txtFallos = Caja(p, "txtFallos", xc, 132, 50, 2);
    fila(QStringLiteral("Fa&llos máx.:"), txtFallos, 132);
    txtTiempo = Caja(p, "txtTiempo", xc, 158, 50, 3);
    fila(QStringLiteral("Tie&mpo máximo:"), txtTiempo, 158);
    // Despite its name this list holds the test types read from TiposTest. It has nothing to do
    // with metodo_, the choice made on page 0.
    cmbMetodo = new QComboBox(p);
    cmbMetodo->setObjectName(QStringLiteral("cmbMetodo"));
    cmbMetodo->setGeometry(xc, 184, 140, 22);
    fila(QStringLiteral("T&ipo:"), cmbMetodo, 184);
    lstCategs = new PanelCategorias(p);
    Etiqueta(p, QStringLiteral("Cat&egoría:"), 250, 28)->setBuddy(lstCategs);
    lstCategs->setGeometry(250, 46, 200, 190);
    cmdNuevaCateg = new QPushButton(QStringLiteral("Nuev&a..."), p);
    cmdNuevaCateg->setObjectName(QStringLiteral("cmdNuevaCateg"));
    cmdNuevaCateg->setGeometry(370, 240, 80, 24);
    cmdNuevaCateg->setAutoDefault(false);
}

void FrmAsistenteNuevoTest::ConstruyePagina2(QWidget* p)
{
    Etiqueta(p,
             QStringLiteral("Indique las reglas que deben cumplir las preguntas elegidas para el test. Si agrega más de "
                            "una regla, se añadirán preguntas que cumplan al menos una de ellas."),
             8, 4, 440);
    lstCategs2 = new PanelCategorias(p, QStringLiteral("2"));
    Etiqueta(p, QStringLiteral("Ca&tegoría:"), 8, 40)->setBuddy(lstCategs2);
    lstCategs2->setGeometry(8, 56, 200, 120);
    cmbNivel2 = new QComboBox(p);
    cmbNivel2->setObjectName(QStringLiteral("cmbNivel2"));
    cmbNivel2->setGeometry(314, 56, 136, 22);
    QLabel* lblNivel2 = Etiqueta(p, QStringLiteral("Ni&vel:"), 216, 59);
    lblNivel2->setBuddy(cmbNivel2);
    Auto_3D::CentraEtiqueta(lblNivel2, cmbNivel2);
    txtPalabraClave = Caja(p, "txtPalabraClave", 314, 84, 136, 32767);
    Etiqueta(p, QStringLiteral("Pala&bras clave:"), 216, 87)->setBuddy(txtPalabraClave);
    txtNumPregs2 = Caja(p, "txtNumPregs2", 314, 110, 50, 3);
    QLabel* lblNumPregs2 = Etiqueta(p, QStringLiteral("Nº de &preguntas:"), 216, 113);
    lblNumPregs2->setBuddy(txtNumPregs2);
    Auto_3D::CentraEtiqueta(lblNumPregs2, txtNumPregs2);
    cmdAñadir = new QPushButton(QStringLiteral("Aña&dir"), p);
    cmdAñadir->setObjectName(QStringLiteral("cmdAñadir"));
    cmdAñadir->setGeometry(370, 150, 80, 24);
    cmdAñadir->setAutoDefault(false);
    lstReglas = new QListWidget(p);
    lstReglas->setObjectName(QStringLiteral("lstReglas"));
    // Uses the height of the stack, the page's parent: 274 - 190 leaves 84 for the list.
    lstReglas->setGeometry(8, 184, 354, p->parentWidget()->height() - 190);
    cmdEliminar = new QPushButton(QStringLiteral("Eli&minar"), p);
    cmdEliminar->setObjectName(QStringLiteral("cmdEliminar"));
    cmdEliminar->setGeometry(370, 184, 80, 24);
    cmdEliminar->setAutoDefault(false);
    cmdEliminar->setEnabled(false);
}

void FrmAsistenteNuevoTest::ConstruyePagina3(QWidget* p)
{
    Etiqueta(p,
             QStringLiteral("Puede generar varios tests al mismo tiempo con las mismas reglas. Esto asegurará que los "
                            "tests creados no incluyan preguntas repetidas."),
             8, 4, 440);
    txtNumTests = Caja(p, "txtNumTests", 60, 72, 40, 3);
    Etiqueta(p, QStringLiteral("¿Cuántos &tests desea crear?"), 8, 50)->setBuddy(txtNumTests);
    cmdNumTestsDown = new QPushButton(QStringLiteral("-"), p);
    cmdNumTestsDown->setObjectName(QStringLiteral("cmdNumTestsDown"));
    // The box runs from x 60 to 100, and each button stands 2 pixels away from it: this one at 60
    // - 2 - 21 = 37, the other at 102.
    cmdNumTestsDown->setGeometry(60 - 2 - 21, 72, 21, 21);
    cmdNumTestsUp = new QPushButton(QStringLiteral("+"), p);
    cmdNumTestsUp->setObjectName(QStringLiteral("cmdNumTestsUp"));
    cmdNumTestsUp->setGeometry(100 + 2, 72, 21, 21);
    cmdNumTestsDown->setAutoDefault(false);
    cmdNumTestsUp->setAutoDefault(false);
    QLabel* lblSerie = Etiqueta(p, QStringLiteral("¿Cómo desea nombrar la se&rie de tests?"), 8, 110);
    // The options are created without text. MuestraNombresSerie writes it when page 3 is shown and
    // again whenever the number of tests changes.
    for (int i = 0; i < 2; ++i) {
        optNombreSerieTests[std::size_t(i)] = new QRadioButton(p);
        optNombreSerieTests[std::size_t(i)]->setObjectName(QStringLiteral("optNombreSerieTests%1").arg(i));
        optNombreSerieTests[std::size_t(i)]->setGeometry(24, 134 + 26 * i, 400, 22);
    }
    lblSerie->setBuddy(optNombreSerieTests[0]);
}

void FrmAsistenteNuevoTest::ConstruyePagina4(QWidget* p)
{
    Etiqueta(p, QStringLiteral("Indique que criterios se utilizarán para seleccionar las preguntas falladas."), 8, 4,
             440);
    chkPregsGrupo = new QCheckBox(
        QStringLiteral("Preguntas contenidas en los tests hechos por los &alumnos de un grupo."), p);
    chkPregsGrupo->setObjectName(QStringLiteral("chkPregsGrupo"));
    chkPregsGrupo->setGeometry(8, 30, 440, 22);
    cmbCurso = new QComboBox(p);
    cmbCurso->setObjectName(QStringLiteral("cmbCurso"));
    cmbCurso->setGeometry(80, 56, 200, 22);
    // The course label, the group label and their lists are members because ColocaCursos hides or
    // moves them.
    lblCurso = Etiqueta(p, QStringLiteral("Cu&rso:"), 28, 59);
    lblCurso->setBuddy(cmbCurso);
    Auto_3D::CentraEtiqueta(lblCurso, cmbCurso);
    cmbGrupo = new QComboBox(p);
    cmbGrupo->setObjectName(QStringLiteral("cmbGrupo"));
    cmbGrupo->setGeometry(80, 82, 200, 22);
    lblGrupo = Etiqueta(p, QStringLiteral("&Grupo:"), 28, 85);
    lblGrupo->setBuddy(cmbGrupo);
    Auto_3D::CentraEtiqueta(lblGrupo, cmbGrupo);
    chkPregsCateg = new QCheckBox(QStringLiteral("Preguntas contenidas &dentro de una categoría"), p);
    chkPregsCateg->setObjectName(QStringLiteral("chkPregsCateg"));
    chkPregsCateg->setGeometry(8, 112, 440, 22);
    lstCategs3 = new PanelCategorias(p, QStringLiteral("3"));
    lstCategs3->setGeometry(28, 138, 250, p->parentWidget()->height() - 142);
}

void FrmAsistenteNuevoTest::ConstruyePagina5(QWidget* p)
{
    Etiqueta(p,
             QStringLiteral("Ha elegido filtrar los errores mediante las categorías de las preguntas. Seleccione "
                            "también el intervalo de fechas de los tests que se tendrán en cuenta."),
             8, 4, 440);
    dtFIni = new QDateEdit(p);
    dtFIni->setObjectName(QStringLiteral("dtFIni"));
    dtFIni->setCalendarPopup(true);
    PreparaCajaFecha(dtFIni);
    dtFIni->setGeometry(110, 56, 120, 22);
    QLabel* l1 = Etiqueta(p, QStringLiteral("Fecha &inicial:"), 8, 59);
    l1->setBuddy(dtFIni);
    Auto_3D::CentraEtiqueta(l1, dtFIni);
    dtFFin = new QDateEdit(p);
    dtFFin->setObjectName(QStringLiteral("dtFFin"));
    dtFFin->setCalendarPopup(true);
    PreparaCajaFecha(dtFFin);
    dtFFin->setGeometry(110, 86, 120, 22);
    QLabel* l2 = Etiqueta(p, QStringLiteral("Fecha fina&l:"), 8, 89);
    l2->setBuddy(dtFFin);
    Auto_3D::CentraEtiqueta(l2, dtFFin);
}

void FrmAsistenteNuevoTest::ConstruyePagina6(QWidget* p)
{
    Etiqueta(p,
             QStringLiteral("El asistente ha terminado de recoger toda la información necesaria para crear el nuevo "
                            "test."),
             8, 8, 440);
    Etiqueta(p,
             QStringLiteral("Si lo desea, puede usar los botones Anterior y Siguiente para volver a las páginas "
                            "anteriores y comprobar las opciones seleccionadas."),
             8, 60, 440);
    Etiqueta(p, QStringLiteral("Presione Finalizar para generar el nuevo test."), 8, 112, 440);
}

// Puts the wizard into its starting state. It is to be called before the dialog is shown: until
// then the lists are empty and no page has been set up. An empty categ starts the category panel
// at the root, which page 1 does not accept as an answer.
void FrmAsistenteNuevoTest::Carga(const QString& categ)
{
    ContextoUI::LocalizaFormulario(this);
    // Cancelled until Finalizar says otherwise, so closing the window by any other way counts as
    // cancelling.
    cancelado_ = true;
    // A page number that matches no page makes MuestraPagina(0) switch the stack even if an
    // earlier run ended on another page.
    pagina_ = -1;
    // The empty test is what Next makes until another is chosen, so it shows
    // chosen: the arrow keys then move the choice, not just the focus.
    Metodo(0);
    MuestraPagina(0);
    LlenaCombo(cmbNivel, QStringLiteral("select * from Niveles order by Index"), QStringLiteral("Nombre"), true,
               QStringLiteral("Index"));
    // Offers the third level when there are at least three, otherwise the last: with five levels
    // the index is 2, with two it is 1, and with none it is -1, which means no selection.
    cmbNivel->setCurrentIndex(cmbNivel->count() > 2 ? 2 : cmbNivel->count() - 1);
    cmbMetodo->clear();
    // The entry at index 0 stands for no type chosen; ClicTipo and ValidaPagina both treat an
    // index of 0 or less that way.
    cmbMetodo->addItem(MensajeAsistente(35), 0);
    LlenaCombo(cmbMetodo, QStringLiteral("select * from TiposTest order by Nombre;"), QStringLiteral("Nombre"), false,
               QStringLiteral("Index"));
    // A count of 2 means the opening entry plus a single type, so there is nothing to choose and
    // that type is taken.
    cmbMetodo->setCurrentIndex(cmbMetodo->count() == 2 ? 1 : 0);
    ClicTipo();
    lstCategs->Path(categ.isEmpty() ? QStringLiteral("/") : categ);
    txtAutor->setText(UsuarioActual().Nombre);
    // Written after ClicTipo, so the general defaults replace the time and failure limits of a
    // type selected on opening. Choosing a type by hand later puts that type's own limits back.
    txtTiempo->setText(QString::number(Opciones().TestsMaxTiempoDef));
    txtFallos->setText(QString::number(Opciones().TestsNumFallosDef));

    cmbNivel2->clear();
    cmbNivel2->addItem(MensajeAsistente(36), 0);
    LlenaCombo(cmbNivel2, QStringLiteral("select * from Niveles order by Index"), QStringLiteral("Nombre"), false,
               QStringLiteral("Index"));
    lstCategs2->Path(QStringLiteral("/Preguntas"));
    // Row i of lstReglas shows entry i of reglas_. The two must be cleared, added to and removed
    // from together, and the list must not be sorted, or EliminarRegla would remove the wrong
    // rule.
    reglas_.clear();
    lstReglas->clear();
    txtNumTests->setText(QStringLiteral("1"));
    optNombreSerieTests[0]->setChecked(true);

    lstCategs3->Path(QStringLiteral("/Preguntas"));
    chkPregsCateg->setChecked(false);
    chkPregsGrupo->setChecked(false);
    ColocaCursos();
    cmbCurso->clear();
    // The value -1 tells ClicCurso to list the groups of all courses. It remains the choice when
    // courses are switched off and this list is hidden.
    cmbCurso->addItem(MensajeAsistente(46), -1);
    LlenaCombo(cmbCurso, QStringLiteral("select * from Cursos order by Nombre;"), QStringLiteral("Nombre"), false,
               QStringLiteral("Index"));
    cmbCurso->setCurrentIndex(0);
    ClicCurso();
    const QDate hoy = Reloj::Ahora().date();
    dtFIni->setDate(hoy.addYears(-1));
    dtFFin->setDate(hoy);
}

// With courses off, the course row disappears and everything below moves up by 26, the height of a
// row. The category panel grows by the same amount, so its bottom stays put: 138 + 132 and 112 +
// 158 both end at 270.
void FrmAsistenteNuevoTest::ColocaCursos()
{
    const bool cursos = Opciones().ActivarCursos;
    lblCurso->setVisible(cursos);
    cmbCurso->setVisible(cursos);
    const int salto = cursos ? 0 : 26;
    cmbGrupo->move(80, 82 - salto);
    Auto_3D::CentraEtiqueta(lblGrupo, cmbGrupo);
    chkPregsCateg->move(8, 112 - salto);
    lstCategs3->setGeometry(28, 138 - salto, 250, paginas_->height() - 142 + salto);
}

// Shows page n, sets the navigation buttons and gives the focus to the page's first useful
// control. Calling it for the page already in front leaves the stack alone but repeats the rest.
void FrmAsistenteNuevoTest::MuestraPagina(int n)
{
    if (n != pagina_) {
        paginas_->setCurrentIndex(n);
        pagina_ = n;
    }
    cmdAnterior->setEnabled(pagina_ > 0);
    cmdSiguiente->setEnabled(pagina_ < 6);
    // Just one of Siguiente and Finalizar is enabled at a time, and that one is also the default.
    // Enter thus moves forward up to page 6 and finishes there.
    cmdFinalizar->setEnabled(!cmdSiguiente->isEnabled());
    cmdSiguiente->setDefault(cmdSiguiente->isEnabled());
    cmdFinalizar->setDefault(!cmdSiguiente->isEnabled());
    switch (pagina_) {
    case 0:
        if (optVacio->isChecked())
            optVacio->setFocus();
        else if (optGenerado->isChecked())
            optGenerado->setFocus();
        else if (optErrores->isChecked())
            optErrores->setFocus();
        else
            optVacio->setFocus();
        break;
    case 1:
        txtAutor->setFocus();
        // A test filled by hand has no number of questions to ask for. This is decided on each
        // visit because the user may have gone back to page 0 and changed the method.
        lblNumPregs->setVisible(metodo_ != 0);
        txtNumPregs->setVisible(metodo_ != 0);
        break;
    case 2:
        lstCategs2->setFocus();
        // Level and key words start afresh on each visit, also when coming back from page 3. The
        // rules already added stay in the list.
        cmbNivel2->setCurrentIndex(0);
        txtPalabraClave->clear();
        break;
    case 3:
        MuestraNombresSerie();
        txtNumTests->setFocus();
        break;
    case 4:
        chkPregsGrupo->setFocus();
        break;
    case 5:
        dtFIni->setFocus();
        break;
    default:
        cmdFinalizar->setFocus();
        break;
    }
}

// Each style shown by the name the series' first test would take, for as
// many tests as the box asks.
void FrmAsistenteNuevoTest::MuestraNombresSerie()
{
    bool ok = false;
    // Text that is not a whole number leaves ok false and gives 0, raised here to 1. Zero and
    // negative numbers also become 1, so the samples are then those of a single test.
    const int n = std::max(1, txtNumTests->text().trimmed().toInt(&ok));
    for (std::int16_t estilo = 0; estilo < 2; ++estilo) {
        QString nombre = TituloSerie(txtTitulo->text(), 1, ok ? n : 1, estilo);
        // A single & in a button's text marks its shortcut letter and is not drawn. Doubling it
        // shows the title as typed: "A&B" is set as "A&&B".
        optNombreSerieTests[std::size_t(estilo)]->setText(nombre.replace(u'&', QStringLiteral("&&")));
        // One test is named by its title alone: there is no style to choose.
        optNombreSerieTests[std::size_t(estilo)]->setEnabled(ok && n > 1);
    }
}

void FrmAsistenteNuevoTest::Avisa(int entrada, QWidget* foco, const QString& valor)
{
    QString texto = MensajeAsistente(entrada);
    // A null valor means the message takes no value and is shown as it is. An empty but not null
    // one still replaces %1, with nothing.
    if (!valor.isNull())
        texto.replace(QLatin1String("%1"), valor);
    // The message comes first and the focus second, so that after the answer the cursor is in the
    // control that needs correcting.
    Mensaje(texto, 64, windowTitle());
    if (foco)
        foco->setFocus();
}

// Checks the current page alone and stops at the first problem, which Avisa reports. Avisa returns
// nothing, so the comma after it supplies the false. Pages 0 and 6 have no case of their own and
// pass.
bool FrmAsistenteNuevoTest::ValidaPagina()
{
    switch (pagina_) {
    case 1: {
        if (txtAutor->text().isEmpty())
            return Avisa(21, txtAutor), false;
        if (txtTitulo->text().isEmpty())
            return Avisa(22, txtTitulo, Format(Reloj::Ahora().date(), QStringLiteral("d/mmm"))), false;
        // Finalizar finds the level number with this same search. A text outside the list would
        // give -1 there and be stored as level 0.
        if (cmbNivel->findText(cmbNivel->currentText(), Qt::MatchExactly) < 0)
            return Avisa(23, cmbNivel), false;
        if (cmbMetodo->currentIndex() <= 0)
            return Avisa(24, cmbMetodo), false;
        // The number of questions is required here just for method 1, whose rules and series on
        // the next pages are checked against it.
        if (metodo_ == 1) {
            if (txtNumPregs->text().isEmpty())
                return Avisa(25, txtNumPregs), false;
            if (!NumeroEnRango(txtNumPregs->text(), 0, kMaxPreguntasTest))
                return Avisa(26, txtNumPregs, QString::number(kMaxPreguntasTest)), false;
        }
        if (lstCategs->RutaElegida() == QStringLiteral("/"))
            return Avisa(28, lstCategs), false;
        if (txtTiempo->text().isEmpty())
            return Avisa(29, txtTiempo), false;
        if (!NumeroEnRango(txtTiempo->text(), 0, 500))
            return Avisa(30, txtTiempo), false;
        return true;
    }
    case 2:
        if (lstReglas->count() == 0)
            return Avisa(31, lstCategs2), false;
        return true;
    case 3: {
        if (txtNumTests->text().isEmpty())
            return Avisa(32, txtNumTests), false;
        if (!IsNumeric(txtNumTests->text()))
            return Avisa(33, txtNumTests), false;
        if (!NumeroEnRango(txtNumTests->text(), 1, 999))
            return Avisa(34, txtNumTests), false;
        // The generator counts the whole series in 16 bits.
        const std::int64_t total =
            std::int64_t(ValorRedondeado(txtNumPregs->text())) * ValorRedondeado(txtNumTests->text());
        // The limit can be checked here because both factors are known by now: 40 questions in 25
        // tests make 1000. Going back to change the number of questions leads through this page
        // again, so the product is checked anew. The factor is widened first so that the
        // multiplication is done in 64 bits.
        if (total > kMaxPreguntasSerie) {
            Mensaje(MensajeSerieExcesiva(total), 64, windowTitle());
            txtNumTests->setFocus();
            return false;
        }
        return true;
    }
    case 4:
        if (!chkPregsGrupo->isChecked() && !chkPregsCateg->isChecked())
            return Avisa(44, chkPregsGrupo), false;
        // Index 0 is the entry that stands for no group, so ticking the filter without picking a
        // real group is refused. This also covers a change of course, which resets the group list
        // while the tick stays.
        if (chkPregsGrupo->isChecked() && cmbGrupo->currentIndex() <= 0)
            return Avisa(45, cmbGrupo), false;
        if (chkPregsCateg->isChecked() && lstCategs3->RutaElegida() == QStringLiteral("/"))
            return Avisa(28, lstCategs3), false;
        return true;
    case 5:
        // The same day in both boxes passes; only a start later than the end is refused.
        if (dtFIni->date() > dtFFin->date()) {
            Mensaje(QStringLiteral("La fecha inicial debe ser anterior a la fecha final."), 64, windowTitle());
            dtFIni->setFocus();
            return false;
        }
        return true;
    default:
        return true;
    }
}

// Pages 0, 2 and 5 go on to the next number; the others branch here. A new page or branch needs
// its counterpart in Anterior, or going back would show a page the user never came through.
void FrmAsistenteNuevoTest::Siguiente()
{
    if (!ValidaPagina())
        return;
    int siguiente = pagina_ + 1;
    switch (pagina_) {
    case 1: siguiente = metodo_ == 1 ? 2 : metodo_ == 3 ? 4 : 6; break;
    case 3: siguiente = 6; break;
    // The date page belongs to the category filter, so filtering by group alone skips it.
    case 4: siguiente = chkPregsCateg->isChecked() ? 5 : 6; break;
    default: break;
    }
    MuestraPagina(std::min(siguiente, 6));
}

void FrmAsistenteNuevoTest::Anterior()
{
    int anterior = pagina_ - 1;
    // Page 4 is entered from page 1. Subtracting one would land on page 3, which belongs to the
    // other method.
    if (pagina_ == 4)
        anterior = 1;
    else if (pagina_ == 6)
        anterior = metodo_ == 1 ? 3 : metodo_ == 3 ? (chkPregsCateg->isChecked() ? 5 : 4) : 1;
    MuestraPagina(std::max(anterior, 0));
}

// Keeps metodo_ and the ticked option in step, whether the call comes from a click or from Carga.
// Ticking from code does not send clicked, so this does not call itself.
void FrmAsistenteNuevoTest::Metodo(std::int16_t metodo)
{
    metodo_ = metodo;
    QRadioButton* o = metodo == 1 ? optGenerado : metodo == 3 ? optErrores : optVacio;
    o->setChecked(true);
}

// Does no checks of its own: page 6 is reached through Siguiente, which has checked the pages on
// the way. A setting added to the wizard needs its check in ValidaPagina and its copy here.
void FrmAsistenteNuevoTest::Finalizar()
{
    DatosNuevoTest& d = respuestas_;
    // Starting from a fresh structure keeps answers of an earlier run from surviving in a field
    // that is not written below.
    d = DatosNuevoTest{};
    d.Metodo = metodo_;
    d.AutorTest = txtAutor->text();
    d.TituloTest = txtTitulo->text();
    d.CategTest = AñadeSiFalta(lstCategs->RutaElegida(), QStringLiteral("/"));
    // The level is its position in the list plus one, so the third entry, at index 2, gives 3. It
    // therefore depends on the order in which Carga loads the levels.
    d.NivelTest = std::int16_t(cmbNivel->findText(cmbNivel->currentText(), Qt::MatchExactly) + 1);
    d.PregsPorTest = ValorRedondeado(txtNumPregs->text());
    LeeReglas(reglas_, d);
    d.TipoTest = ItemData(cmbMetodo, cmbMetodo->currentIndex());
    // Limited before the cast to 16 bits, because the cast alone would wrap: 40000 would turn into
    // -25536 instead of 32767.
    d.TiempoMax = std::int16_t(std::clamp(ValorRedondeado(txtTiempo->text()), -32768, 32767));
    d.FallosMax = std::int16_t(std::clamp(ValorRedondeado(txtFallos->text()), -32768, 32767));
    // Page 3 counts for method 1 alone. For the others its box may still hold a number from before
    // the user changed the method, so one test is set, with style 0.
    d.NumTests = metodo_ == 1 ? ValorRedondeado(txtNumTests->text()) : 1;
    d.EstiloSerie = metodo_ == 1 && optNombreSerieTests[1]->isChecked() ? 1 : 0;
    // A group of 0 means no group filter, and an unticked category filter is likewise stored as 0.
    // Both follow their check boxes, whatever the method.
    d.GrupoFiltro = chkPregsGrupo->isChecked() && cmbGrupo->currentIndex() >= 0
                        ? std::max(0, ItemData(cmbGrupo, cmbGrupo->currentIndex()))
                        : 0;
    d.CategFiltro = chkPregsCateg->isChecked() ? IndiceCategoria(lstCategs3->RutaElegida()) : 0;
    const QDate hoy = Reloj::Ahora().date();
    // Without the category filter page 5 was not shown, so its dates are ignored and both ends are
    // set to today.
    d.FechaDesde = chkPregsCateg->isChecked() ? dtFIni->date() : hoy;
    d.FechaHasta = chkPregsCateg->isChecked() ? dtFFin->date() : hoy;
    d.Cancelado = false;
    cancelado_ = false;
    accept();
}

// Leaves cancelado_ as Carga set it and does not touch respuestas_.
void FrmAsistenteNuevoTest::Cancelar()
{
    reject();
}

// Escape takes the same way out as the button. Other keys go to QDialog, which among other things
// makes Enter press the default button.
void FrmAsistenteNuevoTest::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        Cancelar();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Turns the controls of page 2 into a rule. The trimmed texts are written back first, so the
// checks, the stored rule and what the user sees agree.
void FrmAsistenteNuevoTest::AñadirRegla()
{
    txtPalabraClave->setText(Sin(txtPalabraClave->text()));
    txtNumPregs2->setText(Sin(txtNumPregs2->text()));
    if (lstReglas->count() >= kMaxReglas)
        return Avisa(9, nullptr);
    if (lstCategs2->RutaElegida() == QStringLiteral("/"))
        return Avisa(10, lstCategs2);
    const QString num = txtNumPregs2->text();
    // The number is optional: left blank, the rule is added without one.
    if (!num.isEmpty()) {
        if (!IsNumeric(num))
            return Avisa(11, txtNumPregs2);
        const double n = CDbl(num);
        // CDbl is used just for text that IsNumeric accepts, and Val takes the rest. With 30 on
        // page 1, a rule may ask for 1 to 30, while 0 and 31 are refused.
        const double maximo = IsNumeric(txtNumPregs->text()) ? CDbl(txtNumPregs->text()) : Val(txtNumPregs->text());
        if (n < 1 || n > maximo)
            return Avisa(12, txtNumPregs2, txtNumPregs->text());
    }
    ReglaAsistente r;
    r.categ = AñadeSiFalta(lstCategs2->RutaElegida(), QStringLiteral("/"));
    r.clave = txtPalabraClave->text();
    // The list opens with an entry of its own at index 0, so the first real level has index 1, the
    // same numbering Finalizar uses. No selection, -1, also becomes 0.
    r.nivel = std::max(0, cmbNivel2->currentIndex());
    r.nombreNivel = cmbNivel2->currentText();
    r.numPregs = num;
    // Each rule is kept in two forms: the entry that LeeReglas reads in Finalizar, and the line
    // shown in the list. Both are appended here so that their positions match.
    reglas_ << EntradaRegla(r);
    lstReglas->addItem(LineaRegla(r));
    lstReglas->setCurrentRow(lstReglas->count() - 1);
}

void FrmAsistenteNuevoTest::EliminarRegla()
{
    const int fila = lstReglas->currentRow();
    // Both tests are needed, since a list can have a current row with nothing selected.
    if (fila < 0 || lstReglas->selectedItems().isEmpty())
        return;
    if (Mensaje(MensajeAsistente(20), EstiloMsg::SiNo + EstiloMsg::Pregunta, windowTitle()) != RespuestaMsg::Si)
        return;
    reglas_.removeAt(fila);
    // takeItem takes the row out of the list and hands it to the caller, who must delete it.
    delete lstReglas->takeItem(fila);
    lstReglas->clearSelection();
    // Removing a row makes the list move on to a neighbour. Dropping the selection and the current
    // row means a second press cannot remove a rule the user did not pick.
    lstReglas->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    cmdEliminar->setEnabled(false);
}

// Shows the selected line in a message, where a rule too long for the 354 pixel list can be read
// whole.
void FrmAsistenteNuevoTest::MostrarRegla()
{
    const auto sel = lstReglas->selectedItems();
    if (!sel.isEmpty())
        Mensaje(sel.first()->text(), 64, windowTitle() + MensajeAsistente(37));
}

// Creates the category under the selected one and then selects it: "Uno" created under "/Tests"
// leads to "/Tests/Uno". An empty name means nothing was created, and the selection stays.
void FrmAsistenteNuevoTest::NuevaCategoria()
{
    const QString antes = lstCategs->RutaElegida();
    const QString nombre = CreaCategoria(antes);
    if (!nombre.isEmpty())
        lstCategs->Path(AñadeSiFalta(antes, QStringLiteral("/")) + nombre);
}

void FrmAsistenteNuevoTest::NumTestsArriba()
{
    const std::int32_t v = ValorRedondeado(txtNumTests->text());
    // Stops at 999, the top of the range page 3 accepts: 998 goes to 999 and 999 stays. Setting
    // the text also refreshes the sample names.
    txtNumTests->setText(QString::number(v > 998 ? 999 : v + 1));
    txtNumTests->selectAll();
    txtNumTests->setFocus();
}

void FrmAsistenteNuevoTest::NumTestsAbajo()
{
    const std::int32_t v = ValorRedondeado(txtNumTests->text());
    // Stops at 1: 2 goes to 1, and 1 or less gives 1.
    txtNumTests->setText(QString::number(v < 2 ? 1 : v - 1));
    txtNumTests->selectAll();
    txtNumTests->setFocus();
}

// Copies the limits of the chosen type into page 1, replacing what was there. The opening entry,
// at index 0, changes nothing.
void FrmAsistenteNuevoTest::ClicTipo()
{
    const int i = cmbMetodo->currentIndex();
    if (i <= 0)
        return;
    const std::int32_t tipo = ItemData(cmbMetodo, i);
    txtFallos->setText(QString::number(CampoLong(QStringLiteral("TiposTest"), QStringLiteral("MaxFallos"), tipo)));
    txtTiempo->setText(QString::number(CampoLong(QStringLiteral("TiposTest"), QStringLiteral("MaxTiempo"), tipo)));
    // Filled in only when blank, so a number the user typed outlives a change of type.
    if (txtNumPregs->text().isEmpty())
        txtNumPregs->setText(QString::number(CampoLong(QStringLiteral("TiposTest"), QStringLiteral("NumPregs"), tipo)));
}

// Rebuilds the group list for the chosen course and goes back to its first entry, so a group
// picked before is dropped. A course of -1 lists all groups; any other goes through GruposCurso to
// find its own.
void FrmAsistenteNuevoTest::ClicCurso()
{
    const std::int32_t curso = ItemData(cmbCurso, std::max(0, cmbCurso->currentIndex()));
    cmbGrupo->clear();
    cmbGrupo->setEnabled(true);
    cmbGrupo->addItem(MensajeAsistente(43), 0);
    const QString sql =
        curso == -1 ? QStringLiteral("select * from Grupos order by Nombre;")
                    : QStringLiteral("select * from Grupos, GruposCurso where Curso = ") + QString::number(curso) +
                          QStringLiteral(" and Grupos.Index = Grupo order by Nombre;");
    // The query for one course joins two tables, so the key column is named with its table to make
    // clear which one is meant.
    LlenaCombo(cmbGrupo, sql, QStringLiteral("Nombre"), false,
               curso == -1 ? QStringLiteral("Index") : QStringLiteral("Grupos.Index"));
    cmbGrupo->setCurrentIndex(0);
}

// Picking a real group ticks its filter. Going back to the first entry, whose value is 0, does not
// untick it; page 4 then asks for a group.
void FrmAsistenteNuevoTest::ClicGrupo()
{
    if (cmbGrupo->currentIndex() >= 0 && ItemData(cmbGrupo, cmbGrupo->currentIndex()) != 0)
        chkPregsGrupo->setChecked(true);
}
