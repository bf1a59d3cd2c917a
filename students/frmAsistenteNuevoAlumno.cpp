/*
 * Collects a new student's data over six stacked pages and stores it at the end. The route goes by
 * page number: 0, 3, 1, 2, 4, 5 when importing from Rondaxo, 0, 3, 2, 4, 5 when linked but typing
 * the data by hand, and 0, 2, 4, 5 without the link. Pages 1, 2 and 4 must pass their check before
 * Siguiente moves on. The widgets hold what was typed, num_, secc_ and grupoPrincipal_ hold what
 * the checks derived, and Finalizar joins both into one record.
 */
#include "students/frmAsistenteNuevoAlumno.h"

#include "platform/Aleatorio.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "shell/ArranqueTutor.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "students/Alumnos.h"
#include "students/ChkNIF.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/ListaOrdenada.h"
#include "ui/frmMsgBoxPlus.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The messages are read by position, for example 6 and 7 on page 1, 8 to 11 on page 2 and 12 to 16
// on page 4, so an entry inserted in the middle would shift the ones after it. The empty entries 0
// and 4 keep the numbering in place.
QStringList ConstsAsistente()
{
    QStringList t{
        QString(),
        QStringLiteral("No se pudo acceder a la base de datos de Rondaxo."),
        QStringLiteral("(No hay alumnos en este año)"),
        QStringLiteral("Asistente %1 (página %2)"),
        QString(),
        QStringLiteral("La clave del alumno agregado es %1. Más adelante podrá consultarla o cambiarla en el diálogo "
                       "Propiedades del alumno."),
        QStringLiteral("Debe seleccionar un alumno de la lista."),
        QStringLiteral("Debe seleccionar un año en el que haya alumnos."),
        QStringLiteral("Debe introducir el nombre del alumno."),
        QStringLiteral("No ha introducido un NIF para el alumno. Sin NIF, el alumno no podrá entrar en sesión en "
                       "Velmora Aula. ¿Desea continuar?"),
        QStringLiteral("El NIF introducido no es correcto. %1"),
        QStringLiteral("Ya existe en la base de datos un alumno con ese NIF. El NIF debe ser único."),
        QStringLiteral("Debe seleccionar al menos un grupo de la lista."),
        QStringLiteral("Si no quiere matricular al alumno en ningún curso, seleccione (Alumnos sin grupo)."),
        QStringLiteral("El alumno no puede estar en %1 a la vez que está matriculado en otros grupos. ¿Desea continuar?"),
        QStringLiteral("Si continua, se quitará la marca de %1."),
        QStringLiteral("El alumno solo puede matricularse en un grupo."),
        QStringLiteral("Seleccione el o los grupos en los que se matriculará el alumno. Los grupos determinarán el "
                       "programa inicial del alumno."),
        QStringLiteral("(Seleccione una provincia)"),
        QStringLiteral("El código postal debe ser un número de cinco cifras entre 01000 y 52999."),
        QStringLiteral("El código postal debe tener cinco cifras."),
    };
    ContextoUI::LocalizaConsts(QStringLiteral("frmAsistenteNuevoAlumno"), t);
    return t;
}

QLabel* Texto(QWidget* padre, const QString& texto, const char* nombre = nullptr)
{
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    if (nombre) l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

// The limit binds setText as well as typing, so an imported value longer than the box is cut to
// fit: a postcode keeps 5 characters and a NIF 9.
QLineEdit* Caja(QWidget* padre, const char* nombre, int limite)
{
    auto* t = new QLineEdit(padre);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setMaxLength(limite);
    return t;
}

// An empty text fails, and so do blanks, signs and digits of other scripts, since the test
// compares with the plain characters 0 to 9.
bool SoloCifras(const QString& t)
{
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Reads the digits at the start of the text after trimming and stops at the first other character,
// so "12/3" gives 12 and a text with no leading digit gives 0.
std::int32_t ValorInicial(const QString& t)
{
    qsizetype i = 0;
    const QString s = t.trimmed();
    while (i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9') ++i;
    // Nine digits at most are kept because 999999999 still fits in 32 bits, while ten digits might
    // not.
    return std::int32_t(s.left(std::min<qsizetype>(i, 9)).toLongLong());
}
}

// The value is tested before the length, so the answer tells which rule failed: "01000" gives 1000
// and passes, "8001" is in range but has four figures and gives 2, and "999" or "53000" give 1.
int CompruebaCP(const QString& cp)
{
    if (cp.isEmpty()) return 0;
    if (!SoloCifras(cp)) return 1;
    const std::int32_t v = ValorInicial(cp);
    if (v < 1000 || v > 52999) return 1;
    return cp.size() == 5 ? 0 : 2;
}

QString ElementoAleatorio(const QString& lista, const QString& separador)
{
    const QStringList e = lista.split(separador);
    int i = int(float(e.size()) * Aleatorio::Rnd());
    // The product may reach the size of the list if the random value is 1 or rounds up to it, so
    // the index is held to the last element. With eight elements, 0.5 gives index 4.
    if (i >= e.size()) i = int(e.size()) - 1;
    return e.value(i);
}

// A negative argument means "take it from the program", 0 means off and other values mean on. Both
// flags and the messages must be set before Construye and Carga, which use them for the selection
// mode of the groups, the texts and the first page.
FrmAsistenteNuevoAlumno::FrmAsistenteNuevoAlumno(QWidget* dueño, int enlazado, int cursos) : QDialog(dueño)
{
    enlazado_ = enlazado < 0 ? Arranque::EstadoPrograma().BDEnlazada : enlazado != 0;
    cursos_ = cursos < 0 ? Opciones().ActivarCursos : cursos != 0;
    consts_ = ConstsAsistente();
    Construye();
    Carga();
}

QWidget* FrmAsistenteNuevoAlumno::PaginaWidget(int n) const { return paginas_->widget(n); }

// Creates the widgets and connects them but loads no data. The signals are connected last, when
// the widgets their handlers touch already exist.
void FrmAsistenteNuevoAlumno::Construye()
{
    setObjectName(QStringLiteral("frmAsistenteNuevoAlumno"));
    setWindowTitle(QStringLiteral("Nuevo alumno"));
    auto* v = new QVBoxLayout(this);
    paginas_ = new QStackedWidget(this);
    v->addWidget(paginas_, 1);
    // The index here is the page number that MuestraPagina, Siguiente and Anterior use, so the
    // order in which pages enter the stack is part of the navigation.
    QWidget* p[6];
    for (int i = 0; i < 6; ++i) {
        p[i] = new QWidget(paginas_);
        p[i]->setObjectName(QStringLiteral("picPanels(%1)").arg(i));
        // The page itself must accept focus, because MuestraPagina falls back to it when the page
        // has no box to focus, as on pages 0 and 5, which hold only labels.
        p[i]->setFocusPolicy(Qt::StrongFocus);
        paginas_->addWidget(p[i]);
    }
    {
        auto* l = new QVBoxLayout(p[0]);
        l->addWidget(Texto(p[0], QStringLiteral("Este asistente le acompañará en el proceso de adición de un nuevo alumno.")));
        l->addWidget(Texto(p[0], QStringLiteral("Emplee los botones Anterior y Siguiente para navegar por las páginas del Asistente.")));
        l->addWidget(Texto(p[0], QStringLiteral("Si necesita ayuda, presione el botón Ayuda.")));
        l->addStretch();
    }
    {
        auto* l = new QVBoxLayout(p[1]);
        l->addWidget(Texto(p[1], QStringLiteral("Seleccione el año en que se matriculó el alumno y su nombre de entre los mostrados "
                                                "en la lista. Emplee el botón Buscar para buscar un determinado nombre o apellidos.")));
        auto* h = new QHBoxLayout;
        cmbFecha_ = new QComboBox(p[1]);
        cmbFecha_->setObjectName(QStringLiteral("cmbFecha"));
        auto* lf = new QLabel(QStringLiteral("Fecha de &matrícula:"), p[1]);
        lf->setBuddy(cmbFecha_);
        h->addWidget(lf);
        h->addWidget(cmbFecha_);
        h->addStretch();
        cmdBuscarNombre_ = new QPushButton(QStringLiteral("&Buscar..."), p[1]);
        cmdBuscarNombre_->setObjectName(QStringLiteral("cmdBuscarNombre"));
        cmdBuscarNombre_->setVisible(false);
        h->addWidget(cmdBuscarNombre_);
        l->addLayout(h);
        lstAlumnos_ = new ListaOrdenada(p[1]);
        lstAlumnos_->setObjectName(QStringLiteral("lstAlumnos"));
        lstAlumnos_->setSelectionMode(QAbstractItemView::SingleSelection);
        l->addWidget(lstAlumnos_, 1);
    }
    {
        auto* l = new QVBoxLayout(p[2]);
        l->addWidget(Texto(p[2], QStringLiteral("Introduzca o modifique los datos del nuevo alumno.")));
        auto* f = new QFormLayout;
        txtNombre_ = Caja(p[2], "txtNombre", 40);
        txtDir_ = Caja(p[2], "txtDir", 50);
        txtPoblacion_ = Caja(p[2], "txtPoblacion", 30);
        txtCP_ = Caja(p[2], "txtCP", 5);
        cmbProv_ = new QComboBox(p[2]);
        cmbProv_->setObjectName(QStringLiteral("cmbProv"));
        txtTlf_ = Caja(p[2], "txtTlf", 20);
        txtTlf2_ = Caja(p[2], "txtTlf2", 20);
        txtEmail_ = Caja(p[2], "txtEmail", 60);
        txtNIF_ = Caja(p[2], "txtNIF", 9);
        auto* tlfs = new QHBoxLayout;
        tlfs->addWidget(txtTlf_);
        tlfs->addWidget(txtTlf2_);
        f->addRow(QStringLiteral("No&mbre:"), txtNombre_);
        f->addRow(QStringLiteral("&Dirección:"), txtDir_);
        f->addRow(QStringLiteral("&Población:"), txtPoblacion_);
        f->addRow(QStringLiteral("Cód. p&ostal:"), txtCP_);
        f->addRow(QStringLiteral("P&rovincia:"), cmbProv_);
        // The field of this row is a layout with two boxes, so the label needs its buddy set by
        // hand for the shortcut to reach the first telephone.
        auto* lblTlf = new QLabel(QStringLiteral("&Teléfonos:"), p[2]);
        lblTlf->setBuddy(txtTlf_);
        f->addRow(lblTlf, tlfs);
        f->addRow(QStringLiteral("&E-mail:"), txtEmail_);
        f->addRow(QStringLiteral("N&IF:"), txtNIF_);
        l->addLayout(f);
        l->addStretch();
        // The filter serves the Ctrl+R shortcut handled in eventFilter, which works in these two
        // boxes only.
        txtNombre_->installEventFilter(this);
        txtNIF_->installEventFilter(this);
    }
    {
        auto* l = new QVBoxLayout(p[3]);
        l->addWidget(Texto(p[3], QStringLiteral("Velmora Tutor está enlazado con Rondaxo. Esto le permite incorporar "
                                                "automáticamente datos de alumnos a Velmora desde la base de datos de "
                                                "Rondaxo. Seleccione la forma en que desea dar de alta al nuevo alumno.")));
        optImportar_ = new QRadioButton(QStringLiteral("&Importar los datos de un alumno matriculado en Rondaxo."), p[3]);
        optImportar_->setObjectName(QStringLiteral("optImportar"));
        // The two options exclude each other because they share a parent. One is checked from the
        // start, and both Siguiente and Anterior read this one to choose the route.
        optImportar_->setChecked(true);
        optInscribir_ = new QRadioButton(QStringLiteral("Inscri&bir a un alumno no matriculado en Rondaxo."), p[3]);
        optInscribir_->setObjectName(QStringLiteral("optInscribir"));
        l->addWidget(optImportar_);
        l->addWidget(optInscribir_);
        l->addStretch();
    }
    {
        auto* l = new QVBoxLayout(p[4]);
        label9_ = Texto(p[4], QStringLiteral("Seleccione el grupo en el que se matriculará el alumno. El grupo determinará "
                                             "el programa inicial del alumno."),
                        "Label9");
        l->addWidget(label9_);
        lstGrupos_ = new ListaOrdenada(p[4]);
        lstGrupos_->setObjectName(QStringLiteral("lstGrupos"));
        // Several groups can be marked only with course management on. CompruebaPagina4 tests the
        // same rule again on the final selection.
        lstGrupos_->setSelectionMode(cursos_ ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
        l->addWidget(lstGrupos_, 1);
        l->addWidget(Texto(p[4], QStringLiteral("Si lo desea, puede dejar al alumno sin grupo (seleccione \"Alumnos sin "
                                                "grupo\") y matricularlo en un grupo más tarde."),
                           "Label22"));
        auto* h = new QHBoxLayout;
        dtMatricula_ = new QDateEdit(p[4]);
        dtMatricula_->setObjectName(QStringLiteral("dtMatricula"));
        dtMatricula_->setCalendarPopup(true);
        dtMatricula_->setDisplayFormat(QStringLiteral("d/M/yyyy"));
        auto* l23 = new QLabel(QStringLiteral("Fecha de &matrícula:"), p[4]);
        l23->setObjectName(QStringLiteral("Label23"));
        l23->setBuddy(dtMatricula_);
        h->addWidget(l23);
        h->addWidget(dtMatricula_);
        h->addStretch();
        l->addLayout(h);
    }
    {
        auto* l = new QVBoxLayout(p[5]);
        l->addWidget(Texto(p[5], QStringLiteral("El asistente ha terminado de recopilar toda la información necesaria para "
                                                "agregar el nuevo alumno.")));
        l->addWidget(Texto(p[5], QStringLiteral("Si lo desea, puede emplear los botones Anterior y Siguiente para volver a "
                                                "las páginas anteriores y comprobar las opciones seleccionadas.")));
        l->addWidget(Texto(p[5], QStringLiteral("Presione el botón Finalizar para completar la operación.")));
        l->addStretch();
    }
    auto* b = new QHBoxLayout;
    auto boton = [&](const QString& t, const char* n) {
        auto* x = new QPushButton(t, this);
        x->setObjectName(QString::fromLatin1(n));
        // Without this a button would become the default one on getting the focus, and Enter would
        // no longer follow the choice made in MuestraPagina.
        x->setAutoDefault(false);
        return x;
    };
    cmdAyuda_ = boton(QStringLiteral("Ay&uda..."), "cmdAyuda");
    cmdAnterior_ = boton(QStringLiteral("< A&nterior"), "cmdAnterior");
    cmdSiguiente_ = boton(QStringLiteral("&Siguiente >"), "cmdSiguiente");
    cmdFinalizar_ = boton(QStringLiteral("&Finalizar"), "cmdFinalizar");
    cmdCancelar_ = boton(QStringLiteral("&Cancelar"), "cmdCancelar");
    cmdAnterior_->setEnabled(false);
    cmdFinalizar_->setEnabled(false);
    cmdSiguiente_->setDefault(true);
    b->addWidget(cmdAyuda_);
    b->addStretch();
    b->addWidget(cmdAnterior_);
    b->addWidget(cmdSiguiente_);
    b->addWidget(cmdFinalizar_);
    b->addWidget(cmdCancelar_);
    v->addLayout(b);

    const QString t = windowTitle();
    connect(cmdSiguiente_, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Siguiente(); }); });
    connect(cmdAnterior_, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Anterior(); }); });
    connect(cmdFinalizar_, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Finalizar(); }); });
    connect(cmdAyuda_, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Ayuda(); }); });
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // Index -1 means that no year is chosen, so there is nothing to read.
    connect(cmbFecha_, &QComboBox::currentIndexChanged, this, [this, t](int i) {
        if (i >= 0) Protegido(t, [&] { CargaAño(); });
    });
    // A change of row empties the boxes of page 2, and that is what makes CompruebaPagina1 fill
    // them again with the newly chosen student.
    connect(lstAlumnos_, &QListWidget::currentRowChanged, this, [this, t](int) {
        Protegido(t, [&] { EligeAlumnoRondaxo(); });
    });
}

// Fills the lists and sets the starting values, then shows page 0. It needs the widgets from
// Construye and the messages in consts_.
void FrmAsistenteNuevoAlumno::Carga()
{
    // Runs before the texts below are set, so that the label text chosen for course management is
    // the one that stays.
    ContextoUI::LocalizaFormulario(this);
    const int hoy = Reloj::Ahora().date().year();
    {
        // A combo box selects its first item as soon as one is added, which would start CargaAño
        // and read the Rondaxo database during construction. The index then goes back to -1, which
        // MuestraPagina takes as "no year chosen yet".
        const QSignalBlocker b(cmbFecha_);
        for (int a = 1995; a <= hoy; ++a) cmbFecha_->addItem(QString::number(a));
        cmbFecha_->setCurrentIndex(-1);
    }
    if (cursos_) label9_->setText(consts_.value(17));
    dtMatricula_->setDate(Reloj::Ahora().date());
    LlenaCombo(cmbProv_, QStringLiteral("select * from Provincias order by Index;"), QStringLiteral("Provincia"), true,
               QStringLiteral("Index"));
    // If the combo comes back disabled, it is emptied and enabled again so that it can still offer
    // the "no province" entry added below.
    if (!cmbProv_->isEnabled()) {
        cmbProv_->clear();
        cmbProv_->setEnabled(true);
    }
    // This entry carries the value 0, which Finalizar stores when no province is chosen. Inserting
    // it at the top shifts the current item down, hence the explicit selection that follows.
    cmbProv_->insertItem(0, consts_.value(18), 0);
    cmbProv_->setCurrentIndex(0);
    LlenaLista(lstGrupos_, QStringLiteral("select * from Grupos;"), QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    // The first group starts out selected, so page 4 can be passed without touching the list.
    if (lstGrupos_->count() > 0) {
        lstGrupos_->setCurrentRow(0);
        lstGrupos_->item(0)->setSelected(true);
    }
    FijaTamañoDialogo(*this);
    // A value that matches no page makes the call below do its full work, with the page change and
    // the focus.
    pagina_ = -1;
    MuestraPagina(0);
}

// Changes page and focus only when n differs from the current page, but refreshes the buttons on
// each call. It makes no checks of its own: Siguiente does them before calling.
void FrmAsistenteNuevoAlumno::MuestraPagina(int n)
{
    if (n != pagina_) {
        paginas_->setCurrentIndex(n);
        QWidget* w = paginas_->widget(n);
        // The page's first box the keys can reach, past its heading; the
        // focus chain runs through the whole dialog, the other pages too.
        QWidget* primero = nullptr;
        // The chain is circular, so the walk ends on returning to the page or at the first match.
        // Visibility is asked relative to the page because the first call comes from the
        // constructor, when the dialog is not yet on screen.
        for (QWidget* c = w->nextInFocusChain(); c && c != w && !primero; c = c->nextInFocusChain())
            if (w->isAncestorOf(c) && (c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && c->isVisibleTo(w))
                primero = c;
        (primero ? primero : w)->setFocus();
        pagina_ = n;
    }
    cmdAnterior_->setEnabled(pagina_ > 0);
    cmdSiguiente_->setEnabled(pagina_ < ultima_);
    // Finalizar is enabled exactly when Siguiente is not, that is, on the last page, and the
    // enabled one of the two becomes the default button.
    cmdFinalizar_->setEnabled(!cmdSiguiente_->isEnabled());
    (cmdSiguiente_->isEnabled() ? cmdSiguiente_ : cmdFinalizar_)->setDefault(true);
    // The first visit to page 1 picks the latest year, and the change of index starts CargaAño.
    // The database is thus read only when the user goes on to import, and a later visit keeps the
    // year already chosen.
    if (pagina_ == 1 && enlazado_ && cmbFecha_->currentIndex() < 0) cmbFecha_->setCurrentIndex(cmbFecha_->count() - 1);
}

// Shows message number mensaje and then moves the focus to the box to correct. A null valor leaves
// the text as it stands, while an empty but not null one still goes through the formatting.
void FrmAsistenteNuevoAlumno::Avisa(int mensaje, QWidget* foco, const QString& valor)
{
    QString t = consts_.value(mensaje);
    if (!valor.isNull()) t = FormateaMensaje(t, valor);
    Mensaje(t, 64, windowTitle());
    if (foco) foco->setFocus();
}

// A failed check leaves the page where it is, as the check has already told the user why and
// placed the focus.
void FrmAsistenteNuevoAlumno::Siguiente()
{
    switch (pagina_) {
    case 0: MuestraPagina(enlazado_ ? 3 : 2); break;
    case 1:
        if (CompruebaPagina1()) MuestraPagina(2);
        break;
    case 2:
        if (CompruebaPagina2()) MuestraPagina(4);
        break;
    case 3:
        if (optImportar_->isChecked()) {
            MuestraPagina(1);
        } else {
            // Data typed by hand must not keep the number and section of a student imported
            // earlier. Emptying the name also makes CompruebaPagina1 fill page 2 afresh if the
            // user goes back and imports after all.
            num_ = 0;
            secc_ = 0;
            txtNombre_->clear();
            MuestraPagina(2);
        }
        break;
    case 4:
        if (CompruebaPagina4()) MuestraPagina(5);
        break;
    default: break;
    }
}

// Retraces the route of Siguiente without running checks. Page 2 can be reached from three pages,
// so the way back is worked out from the link and the import option.
void FrmAsistenteNuevoAlumno::Anterior()
{
    switch (pagina_) {
    case 1: MuestraPagina(3); break;
    case 2: MuestraPagina(!enlazado_ ? 0 : optImportar_->isChecked() ? 1 : 3); break;
    case 3: MuestraPagina(0); break;
    case 4: MuestraPagina(2); break;
    case 5: MuestraPagina(4); break;
    default: break;
    }
}

// Replaces the list of page 1 with the students of the chosen year. Reading goes into a local
// vector first, so on an ErrorRondaxo the old list and filasAño_ both stay and still match each
// other.
void FrmAsistenteNuevoAlumno::CargaAño()
{
    const int año = cmbFecha_->currentText().toInt();
    std::vector<FilaRondaxo> filas;
    try {
        filas = AlumnosDelAño(LectorRondaxoActual().Lee(Opciones().RondaxoBDFile), año);
    } catch (const ErrorRondaxo& e) {
        MsgBoxPlus(consts_.value(1), e.Motivo(), 64, windowTitle(), this);
        return;
    }
    filasAño_ = std::move(filas);
    {
        // Clearing and refilling would otherwise signal row changes and wipe page 2 through
        // EligeAlumnoRondaxo before the user has picked anyone.
        const QSignalBlocker b(lstAlumnos_);
        lstAlumnos_->clear();
        lstAlumnos_->setEnabled(true);
        // Each item carries its index in filasAño_, not its row, and CompruebaPagina1 uses it to
        // find the record. The vector and the list must therefore be replaced together.
        for (size_t i = 0; i < filasAño_.size(); ++i) AñadeElemento(lstAlumnos_, EntradaRondaxo(filasAño_[i]), std::int32_t(i));
        lstAlumnos_->setCurrentRow(-1);
        lstAlumnos_->clearSelection();
    }
    if (lstAlumnos_->count() > 0) {
        lstAlumnos_->setFocus();
    } else {
        // The notice takes the place of a student, and the disabled list is what tells
        // CompruebaPagina1 that it is not one.
        AñadeElemento(lstAlumnos_, consts_.value(2), 0);
        lstAlumnos_->setEnabled(false);
    }
}

// Empties page 2, the name included. The empty name is the sign that CompruebaPagina1 looks for
// before copying the chosen student's data.
void FrmAsistenteNuevoAlumno::EligeAlumnoRondaxo()
{
    for (QLineEdit* t : {txtNombre_, txtDir_, txtPoblacion_, txtCP_, txtTlf_, txtTlf2_, txtEmail_, txtNIF_}) t->clear();
    cmbProv_->setCurrentIndex(0);
}

// Accepts the chosen student and passes his data to page 2. Without a choice it points to the list
// if it has students, and otherwise to the year.
bool FrmAsistenteNuevoAlumno::CompruebaPagina1()
{
    const auto sel = lstAlumnos_->selectedItems();
    if (sel.isEmpty() || !lstAlumnos_->isEnabled()) {
        if (lstAlumnos_->isEnabled() && lstAlumnos_->count() > 0)
            Avisa(6, lstAlumnos_);
        else
            Avisa(7, cmbFecha_);
        return false;
    }
    const std::int32_t p = sel.first()->data(Qt::UserRole).toInt();
    if (p < 0 || size_t(p) >= filasAño_.size()) return false;
    const FilaRondaxo& f = filasAño_[size_t(p)];
    // Number and section are taken on each pass, even when the boxes are left alone, because the
    // "by hand" branch of Siguiente may have set them to 0.
    num_ = ValorInicial(f.numAlumno);
    secc_ = std::int16_t(f.seccion);
    // A name already present means the user may have edited page 2, so going back and forth with
    // the same student keeps the changes.
    if (txtNombre_->text().isEmpty()) {
        const DatosPaginaAlumno d = MapeaFilaRondaxo(f);
        txtNombre_->setText(d.nombre);
        txtDir_->setText(d.dir);
        txtPoblacion_->setText(d.poblacion);
        txtCP_->setText(d.cp);
        const int i = BuscaItemDataCombo(cmbProv_, d.provincia);
        // A province that is not in the combo falls back to entry 0, "no province", which the user
        // can then correct.
        cmbProv_->setCurrentIndex(i < 0 ? 0 : i);
        txtTlf_->setText(d.tlf);
        txtTlf2_->setText(d.tlf2);
        txtNIF_->setText(d.nif);
    }
    return true;
}

// The checks run in the order name, postcode, NIF and stop at the first failure, so one message is
// shown at a time.
bool FrmAsistenteNuevoAlumno::CompruebaPagina2()
{
    if (txtNombre_->text().isEmpty()) {
        Avisa(8, txtNombre_);
        return false;
    }
    if (const int cp = CompruebaCP(txtCP_->text()); cp != 0) {
        Avisa(cp == 1 ? 19 : 20, txtCP_);
        return false;
    }
    // A student may be stored without a NIF, but only after the user confirms it. The validity and
    // duplicate checks are then skipped.
    if (txtNIF_->text().isEmpty()) {
        if (Mensaje(consts_.value(9), 292, windowTitle()) != RespuestaMsg::Si) {
            txtNIF_->setFocus();
            return false;
        }
        return true;
    }
    QString motivo;
    if (!ValidaNIF(txtNIF_->text(), &motivo)) {
        Avisa(10, txtNIF_, motivo);
        return false;
    }
    // The NIF is normalised before the search, so that the text compared with the database is the
    // same one that Finalizar stores.
    txtNIF_->setText(NormalizaNIF(txtNIF_->text()));
    if (AlumnoConNIF(txtNIF_->text()) != 0) {
        Avisa(11, txtNIF_);
        return false;
    }
    return true;
}

// Checks the selection of groups and sets grupoPrincipal_. The item with value 0 stands for "no
// group" and is kept in propio, since it cannot be combined with real groups.
bool FrmAsistenteNuevoAlumno::CompruebaPagina4()
{
    int elegidos = 0;
    QListWidgetItem* propio = nullptr;
    for (int i = 0; i < lstGrupos_->count(); ++i) {
        QListWidgetItem* it = lstGrupos_->item(i);
        if (!it->isSelected()) continue;
        ++elegidos;
        if (it->data(Qt::UserRole).toInt() == 0) propio = it;
    }
    if (elegidos == 0 || !lstGrupos_->isEnabled()) {
        MsgBoxPlus(consts_.value(12), consts_.value(13), 64, windowTitle(), this);
        lstGrupos_->setFocus();
        return false;
    }
    if (cursos_ && propio && elegidos > 1) {
        const QString nombre = propio->text();
        if (MsgBoxPlus(FormateaMensaje(consts_.value(14), nombre), FormateaMensaje(consts_.value(15), nombre), 36,
                       windowTitle(), this)
            != RespuestaMsg::Si) {
            lstGrupos_->setFocus();
            return false;
        }
        // Once the user agrees, only the real groups stay marked. With "no group" and one other
        // marked, the other becomes the main group below. The count in elegidos is not updated,
        // but the next test uses it only with course management off.
        propio->setSelected(false);
    }
    if (!cursos_ && elegidos > 1) {
        Avisa(16, lstGrupos_);
        return false;
    }
    // The main group is the first one marked in list order, not the first one the user clicked.
    for (int i = 0; i < lstGrupos_->count(); ++i)
        if (lstGrupos_->item(i)->isSelected()) {
            grupoPrincipal_ = lstGrupos_->item(i)->data(Qt::UserRole).toInt();
            break;
        }
    return true;
}

// Builds the record from the widgets and the values kept by the checks, and stores it. Outside the
// last page it does nothing, so a direct call cannot skip the checks.
void FrmAsistenteNuevoAlumno::Finalizar()
{
    if (pagina_ != ultima_) return;
    DatosAlumno d;
    d.Clave = SorteaClaveAlumno();
    d.Num = num_;
    d.Secc = secc_;
    d.Nombre = txtNombre_->text();
    d.Dir = txtDir_->text();
    d.Poblacion = txtPoblacion_->text();
    d.Tlf = txtTlf_->text();
    d.Tlf2 = txtTlf2_->text();
    d.Email = txtEmail_->text();
    // The postcode is stored as a number: "01000" becomes 1000 and an empty box becomes 0.
    d.CP = ValorInicial(txtCP_->text());
    d.Provincia = cmbProv_->currentIndex() < 0 ? 0 : cmbProv_->currentData().toInt();
    d.NIF = txtNIF_->text();
    d.Grupo = grupoPrincipal_ < 0 ? 0 : grupoPrincipal_;
    std::vector<std::int32_t> grupos;
    // This takes all the marked groups, the main one included, while d.Grupo holds only the main
    // one.
    for (int i = 0; i < lstGrupos_->count(); ++i)
        if (lstGrupos_->item(i)->isSelected()) grupos.push_back(lstGrupos_->item(i)->data(Qt::UserRole).toInt());
    std::int32_t nuevo = 0;
    try {
        nuevo = GuardaAlumnoNuevo(d, grupos, dtMatricula_->date());
    } catch (const NIFRepetido&) {
        // Another program stored the same NIF since page 2 was checked.
        MuestraPagina(2);
        Avisa(11, txtNIF_);
        return;
    }
    // The key is shown with at least four figures, padded with zeros, so 57 reads "0057".
    Mensaje(FormateaMensaje(consts_.value(5), QStringLiteral("%1").arg(d.Clave, 4, 10, QLatin1Char('0'))), 64,
            windowTitle());
    // The results are set before accept closes the dialog, so the caller finds them ready. On the
    // other ways out cancelado_ keeps its initial true.
    indice_ = nuevo;
    cancelado_ = false;
    accept();
}

void FrmAsistenteNuevoAlumno::Ayuda()
{
    NoHaceNada(FormateaMensaje(consts_.value(3), windowTitle(), QString::number(pagina_ + 1)));
}

// From the name box it fills both name and NIF, and from the NIF box only the NIF.
void FrmAsistenteNuevoAlumno::RellenaDePrueba(QLineEdit* caja)
{
    if (caja == txtNombre_) {
        const QString nombres = QStringLiteral("Antonio,María,José,Carmen,Manuel,Ana,Francisco,Isabel");
        const QString apellidos = QStringLiteral("García,Fernández,González,Rodríguez,López,Martínez");
        txtNombre_->setText(ElementoAleatorio(nombres, QStringLiteral(",")) + u' '
                            + ElementoAleatorio(apellidos, QStringLiteral(",")) + u' '
                            + ElementoAleatorio(apellidos, QStringLiteral(",")));
    }
    const int a = int(float(10000) * Aleatorio::Rnd());
    const int b = int(float(10000) * Aleatorio::Rnd());
    // The two numbers are joined without padding, so the length varies: 57 and 1234 give "571234".
    // The cut holds the result to eight figures.
    txtNIF_->setText((QString::number(a) + QString::number(b)).left(8));
}

bool FrmAsistenteNuevoAlumno::eventFilter(QObject* o, QEvent* e)
{
    // Sample data for quick trials, in debug mode only.
    if (e->type() == QEvent::KeyPress && (o == txtNombre_ || o == txtNIF_)) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+R does not count. Returning true
        // consumes the key, and outside debug mode it goes on to the box as usual.
        if (k->key() == Qt::Key_R && k->modifiers() == Qt::ControlModifier && Arranque::EstadoPrograma().Debug) {
            RellenaDePrueba(static_cast<QLineEdit*>(o));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
