/*
 * Runs four modal dialogs over the books tables: a page picker, a page viewer, its full-screen
 * form and a book picker. Callers use the free Mostrar functions, which send a Peticion through
 * Pregunta; RegistraSelectoresLibros ties each request type to a handler that builds the dialog,
 * runs it and returns its result. In the page picker a choice cascades downwards: the book fills
 * the chapters, the chapter fills the pages, and the page decides whether the buttons are enabled.
 * Rows carry the record's Index as their data, and 0 stands for no choice throughout.
 */
#include "media/SelectoresLibros.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/OrigenDatos.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "media/DatosLibros.h"
#include "media/FormasLibros.h"
#include "media/VisorPaginaWeb.h"
#include "platform/Avisos.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "ui/AvisosQt.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/FuncionesVentanas.h"
#include "ui/ListaOrdenada.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>

using Medios::Px;
using namespace Libros;

namespace {
QString N(std::int32_t n)
{
    return QString::number(n);
}

// The page travels under the key "pagina", and the handlers registered at the end of the file read
// it back by that same key, so both places must change together.
QVariant Pide(const QString& tipo, const QString& titulo, std::int32_t pagina)
{
    Peticion p;
    p.tipo = tipo;
    p.titulo = titulo;
    p.extra = {{QStringLiteral("pagina"), pagina}};
    return Pregunta(p);
}

// Linear search for the first row carrying dato. It gives -1 when there is none, which callers
// must test before using the row.
int FilaDeDato(const QListWidget* l, std::int32_t dato)
{
    for (int i = 0; i < l->count(); ++i)
        if (ItemData(l, i) == dato)
            return i;
    return -1;
}

std::int32_t Dato(const QListWidget* l)
{
    // A current row alone is not a choice, since Qt keeps the current row and the selection apart.
    // The enabled test matters too: an empty result is shown as a disabled list with a text row,
    // and that row must not count as a record.
    if (!l->isEnabled() || l->currentRow() < 0 || !l->currentItem() || !l->currentItem()->isSelected())
        return 0;
    return ItemData(l, l->currentRow());
}

// Builds the chapter caption in the query itself: Num 2 with Titulo Dos comes back as "2. Dos.".
// ClickLibro passes 0 here when no book is chosen.
QString ConsultaCaption(std::int32_t libro)
{
    return QStringLiteral("select Index, Num & '. ' & Titulo & '.' as Caption from Capitulos where Libro = ")
           + N(libro) + QStringLiteral(" order by Num");
}

// The three labels of the page viewer, read from the page's rows.
void LeeEtiquetas(std::int32_t pagina, QLabel* libro, QLabel* cap, QLabel* pag)
{
    // The chapter is read first because the page row leads only to its chapter; the chapter row
    // then gives both the title and the book.
    const std::int32_t capitulo = CampoLong(QStringLiteral("Paginas"), QStringLiteral("Capitulo"), pagina);
    pag->setText(N(CampoLong(QStringLiteral("Paginas"), QStringLiteral("Num"), pagina)));
    cap->setText(CampoTexto(QStringLiteral("Capitulos"), QStringLiteral("Titulo"), capitulo));
    libro->setText(CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"),
                              CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Libro"), capitulo)));
}
}

std::function<void(std::int32_t)>& SelectoresLibros::EditaPagina()
{
    // The static lives inside the function, so it exists from the first call on, whichever file
    // makes it. Returning a reference lets one caller assign the function and another run it;
    // until it is assigned it is empty and must be tested before the call.
    static std::function<void(std::int32_t)> f;
    return f;
}

// Same kind of slot as EditaPagina. While it is empty, Editar treats the permission as denied.
std::function<bool()>& SelectoresLibros::PermisoLibros()
{
    static std::function<bool()> f;
    return f;
}

std::int32_t frmSelPagina::Mostrar(std::int32_t actual)
{
    const QVariant r = Pide(TipoPeticion::SeleccionarPagina, QStringLiteral("Seleccionar página"), actual);
    // A null answer becomes 0, so callers have a single value to test for "no page".
    return r.isNull() ? 0 : r.toInt();
}

void frmMostrarPagina::Mostrar(std::int32_t pagina)
{
    Pide(TipoPeticion::MostrarPagina, QStringLiteral("Mostrar página"), pagina);
}

void frmMostrarPaginaPantalla::Mostrar(std::int32_t pagina)
{
    Pide(TipoPeticion::MostrarPaginaPantalla, QStringLiteral("Mostrar página (pantalla completa)"), pagina);
}

std::int32_t frmSelLibro::Mostrar()
{
    // Built by hand instead of through Pide because this request carries no page.
    Peticion p;
    p.tipo = TipoPeticion::SeleccionarLibro;
    p.titulo = QStringLiteral("Seleccionar libro");
    const QVariant r = Pregunta(p);
    return r.isNull() ? 0 : r.toInt();
}

// --- page picker

FrmSelPagina::FrmSelPagina(std::int32_t actual, QWidget* dueño) : QDialog(dueño)
{
    Fija(this, QStringLiteral("frmSelPagina"), 6255, 5400);
    setWindowTitle(QStringLiteral("Seleccionar página"));
    auto bold = [](QLabel* l) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        // Bold text is wider, so the label is measured again after the font changes.
        l->adjustSize();
        return l;
    };
    auto* p1 = bold(Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("&1)"), 120, 120));
    Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Seleccione un libro."), 360, 120);
    cmbLibros_ = new QComboBox(this);
    cmbLibros_->setObjectName(QStringLiteral("cmbLibros"));
    cmbLibros_->setGeometry(Px(360), Px(360), Px(4455), Px(315));
    auto* p2 = bold(Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("&2)"), 120, 840));
    Etiqueta(this, QStringLiteral("Label4"), QStringLiteral("Seleccione un capítulo."), 360, 840);
    lstCaps_ = new QListWidget(this);
    lstCaps_->setObjectName(QStringLiteral("lstCaps"));
    lstCaps_->setGeometry(Px(360), Px(1080), Px(4455), Px(1700));
    auto* p3 = bold(Etiqueta(this, QStringLiteral("Label5"), QStringLiteral("&3)"), 120, 2900));
    Etiqueta(this, QStringLiteral("Label6"), QStringLiteral("Seleccione una página."), 360, 2900);
    lstPags_ = new QListWidget(this);
    lstPags_->setObjectName(QStringLiteral("lstPags"));
    lstPags_->setGeometry(Px(360), Px(3140), Px(4455), Px(1800));
    // The buddies make the mnemonics work: Alt+1, Alt+2 and Alt+3 move the focus from the numbered
    // labels to the book, chapter and page controls.
    p1->setBuddy(cmbLibros_);
    p2->setBuddy(lstCaps_);
    p3->setBuddy(lstPags_);
    cmdAceptar_ = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 4920, 360);
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 4920, 840);
    cmdMostrar_ = Boton(this, QStringLiteral("cmdMostrar"), QStringLiteral("&Mostrar..."), 4920, 1440);
    // Both buttons stay off until ClickPagina finds a page selected.
    cmdAceptar_->setEnabled(false);
    cmdMostrar_->setEnabled(false);
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmSelPagina::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdMostrar_, &QPushButton::clicked, this, &FrmSelPagina::MuestraPagina);
    // callado_ is read when the signal arrives, so refilling a control while the counter is above
    // zero does not start the cascade. It is a counter and not a flag so that muted stretches can
    // nest.
    connect(cmbLibros_, &QComboBox::currentIndexChanged, this, [this] {
        if (!callado_)
            Protegido(windowTitle(), [this] { ClickLibro(); });
    });
    connect(lstCaps_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!callado_)
            Protegido(windowTitle(), [this] { ClickCapitulo(); });
    });
    connect(lstPags_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!callado_)
            ClickPagina();
    });
    // The button's state stands in for "a page is selected", so a double click without one does
    // nothing.
    connect(lstPags_, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdAceptar_->isEnabled())
            Aceptar();
    });
    // Key presses go to the control that has the focus. The dialog filters all three so that it
    // sees Enter before they do.
    lstPags_->installEventFilter(this);
    lstCaps_->installEventFilter(this);
    cmbLibros_->installEventFilter(this);
    ContextoUI::LocalizaFormulario(this);

    // Filling the box changes its current index, which would run ClickLibro halfway through. The
    // catch lowers the counter before passing the error on; otherwise the signals would stay
    // muted.
    ++callado_;
    try {
        LlenaLibros(cmbLibros_);
        // A QComboBox makes the first item added current by itself; -1 takes that back, so no book
        // looks chosen before the steps below.
        cmbLibros_->setCurrentIndex(-1);
    } catch (...) {
        --callado_;
        throw;
    }
    --callado_;
    // Climbs from the page to its chapter and book; the selection below then goes the other way,
    // from the book down, because each choice refills the list beneath it.
    const std::int32_t capitulo = CampoLong(QStringLiteral("Paginas"), QStringLiteral("Capitulo"), actual);
    const std::int32_t libro = CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Libro"), capitulo);
    if (cmbLibros_->isEnabled() && actual != 0)
        for (int i = 0; i < cmbLibros_->count(); ++i)
            if (ItemData(cmbLibros_, i) == libro) {
                // The signals are live again here, so this call runs ClickLibro before it returns.
                // The chapters are therefore loaded by the time the next step looks for capitulo
                // among them.
                cmbLibros_->setCurrentIndex(i);
                break;
            }
    if (const int f = FilaDeDato(lstCaps_, capitulo); lstCaps_->isEnabled() && f >= 0 && actual != 0)
        lstCaps_->setCurrentRow(f);
    // The search must wait until the chapter is selected, since that is what loads its pages. For
    // page 4 of chapter 2, the cascade first stops at chapter 1, then the row of chapter 2 is set,
    // and only then is page 4 in the list.
    if (const int f = FilaDeDato(lstPags_, actual); lstPags_->isEnabled() && f >= 0 && actual != 0)
        lstPags_->setCurrentRow(f);
    // With nothing else to choose, the only book and its only chapter are
    // chosen already.
    if (cmbLibros_->currentIndex() < 0 && cmbLibros_->isEnabled() && cmbLibros_->count() == 1)
        cmbLibros_->setCurrentIndex(0);
    if (lstCaps_->selectedItems().isEmpty() && lstCaps_->isEnabled() && lstCaps_->count() == 1)
        lstCaps_->setCurrentRow(0);
    // Brings the buttons into line even when none of the steps above selected anything.
    ClickPagina();
}

bool FrmSelPagina::eventFilter(QObject* o, QEvent* e)
{
    // Enter accepts the page chosen, wherever the keyboard is.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Returning true consumes the key, so neither the control nor the default button handles
        // the same Enter again. With the button disabled the key goes on its normal way.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && cmdAceptar_->isEnabled()) {
            Aceptar();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmSelPagina::VaciaPaginas()
{
    ++callado_;
    try {
        // The condition is there to match no row, which makes LlenaLista put the list in its empty
        // state: a text row and the list disabled.
        LlenaLista(lstPags_, QStringLiteral("select * from Paginas where Index = -1"), QStringLiteral("Num"), true,
                   QStringLiteral("Index"));
    } catch (...) {
        --callado_;
        throw;
    }
    --callado_;
    // The refill was muted, so the buttons have to be updated by hand.
    ClickPagina();
}

void FrmSelPagina::ClickLibro()
{
    // A disabled box counts as no book, whatever row it shows.
    const std::int32_t libro = cmbLibros_->isEnabled() && cmbLibros_->currentIndex() >= 0
                                   ? ItemData(cmbLibros_, cmbLibros_->currentIndex())
                                   : 0;
    // Without the mute, the refill would fire ClickCapitulo on a half-built chapter list.
    ++callado_;
    try {
        LlenaLista(lstCaps_, ConsultaCaption(libro), QStringLiteral("Caption"), true, QStringLiteral("Index"));
    } catch (...) {
        --callado_;
        throw;
    }
    --callado_;
    if (lstCaps_->isEnabled() && lstCaps_->count() > 0) {
        // This selection is not muted: it fires ClickCapitulo, which loads the pages. That is why
        // the method returns without touching the page list itself.
        lstCaps_->setCurrentRow(0);
        return;
    }
    VaciaPaginas();
}

void FrmSelPagina::ClickCapitulo()
{
    const std::int32_t capitulo = Dato(lstCaps_);
    if (capitulo == 0)
        return VaciaPaginas();
    ++callado_;
    lstPags_->clear();
    // VaciaPaginas may have left the list disabled, and Dato reads a disabled list as having no
    // choice.
    lstPags_->setEnabled(true);
    try {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Paginas where Capitulo = ") + N(capitulo)
                                     + QStringLiteral(" order by Num;"));
        for (; !rs->Eof(); rs->MoveNext()) {
            // The row text joins number and notes: page 4 with "notas" reads "4 - notas", and page
            // 3 without notes reads just "3".
            auto* e = new QListWidgetItem(TextoPaginaSelector(VarToLong(rs->Fields(QStringLiteral("Num"))->Value()),
                                                              VarToStr(rs->Fields(QStringLiteral("Notas"))->Value())));
            // The Index goes into the row because Num repeats from chapter to chapter and could
            // not identify the page.
            e->setData(Qt::UserRole, VarToLong(rs->Fields(QStringLiteral("Index"))->Value()));
            lstPags_->addItem(e);
        }
        rs->CloseEx();
    } catch (...) {
        --callado_;
        throw;
    }
    --callado_;
    if (lstPags_->count() > 0) {
        lstPags_->setCurrentRow(0);
        ClickPagina();
        return;
    }
    // The chapter has no pages, so the list goes from plain empty to its disabled state and the
    // buttons go off.
    VaciaPaginas();
}

void FrmSelPagina::ClickPagina()
{
    const bool hay = Dato(lstPags_) != 0;
    cmdAceptar_->setEnabled(hay);
    cmdMostrar_->setEnabled(hay);
}

void FrmSelPagina::Aceptar()
{
    // The choice is read again here because Aceptar is public and may be called without the
    // button. With no page the dialog stays open; resultado_ is set only on this path, so
    // cancelling leaves it at 0.
    const std::int32_t n = Dato(lstPags_);
    if (n == 0)
        return;
    resultado_ = n;
    accept();
}

void FrmSelPagina::MuestraPagina()
{
    if (const std::int32_t n = Dato(lstPags_))
        frmMostrarPagina::Mostrar(n);
}

// --- page viewers

FrmMostrarPagina::FrmMostrarPagina(std::int32_t pagina, QWidget* dueño) : QDialog(dueño), pagina_(pagina)
{
    Fija(this, QStringLiteral("frmMostrarPagina"), 9600, 7800);
    setWindowTitle(QStringLiteral("Mostrar página"));
    // Editar reads these texts by position, 1 for the message and 2 for its title. The empty first
    // entry keeps that numbering, so the order must not change.
    consts_ = {QString(), QStringLiteral("No tiene permiso para acceder a la ventana Libros."),
               QStringLiteral("Acceso denegado")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmMostrarPagina"), consts_);
    picFrame_ = new QWidget(this);
    picFrame_->setObjectName(QStringLiteral("picFrame"));
    picFrame_->setGeometry(Px(120), Px(120), Px(9240), Px(6600));
    QPalette pal = picFrame_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    picFrame_->setPalette(pal);
    // Qt paints the white set in the palette only when the widget fills its own background.
    picFrame_->setAutoFillBackground(true);
    int y = 120;
    // Three parallel arrays: entry i gives the member to fill, its object name and its heading.
    // The rows fall at y 120, 400 and 680, above the web view.
    QLabel** valores[] = {&lblLibro_, &lblCap_, &lblPag_};
    const char* nombres[] = {"lblLibro", "lblCap", "lblPag"};
    const QString rotulos[] = {QStringLiteral("Libro:"), QStringLiteral("Capítulo:"), QStringLiteral("Página:")};
    for (int i = 0; i < 3; ++i, y += 280) {
        auto* r = Etiqueta(picFrame_, QStringLiteral("Label%1").arg(i + 1), rotulos[i], 120, y, 1000);
        QFont f = r->font();
        f.setBold(true);
        r->setFont(f);
        r->setAlignment(Qt::AlignRight);
        *valores[i] = Etiqueta(picFrame_, QString::fromLatin1(nombres[i]), QString(), 1200, y, 7800);
    }
    wbPag_ = new VisorPaginaWeb(picFrame_);
    wbPag_->Move(0, Px(1000), picFrame_->width(), picFrame_->height() - Px(1000));
    auto* editar = Boton(this, QStringLiteral("cmdEditar"), QStringLiteral("&Editar..."), 120, 6840, 1400);
    auto* pantalla =
        Boton(this, QStringLiteral("cmdPantallaCompleta"), QStringLiteral("&Pantalla completa"), 1640, 6840, 1600);
    auto* cerrar = Boton(this, QStringLiteral("cmdCerrar"), QStringLiteral("&Cerrar"), 7960, 6840, 1400);
    cerrar->setDefault(true);
    connect(editar, &QPushButton::clicked, this, &FrmMostrarPagina::Editar);
    connect(pantalla, &QPushButton::clicked, this, &FrmMostrarPagina::PantallaCompleta);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    ContextoUI::LocalizaFormulario(this);
    LeeEtiquetas(pagina_, lblLibro_, lblCap_, lblPag_);
    wbPag_->Navigate(UbicacionDePagina(pagina_));
}

void FrmMostrarPagina::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The view runs 2 pixels past the left, right and bottom of its frame, which clips them: in a
    // frame 600 wide it goes from -2 to 602. Its top stays where the constructor put it, under the
    // labels.
    wbPag_->Move(-2, wbPag_->Top(), picFrame_->width() + 4, picFrame_->height() - wbPag_->Top() + 2);
}

void FrmMostrarPagina::Editar()
{
    // The first half tests that a function was assigned, since calling an empty std::function
    // throws; the second half runs it.
    const bool permitido = SelectoresLibros::PermisoLibros() && SelectoresLibros::PermisoLibros()();
    if (!permitido) {
        Mensaje(consts_.value(1), 64, consts_.value(2));
        return;
    }
    // The viewer is modal, so it closes before the books window comes up. reject() does not
    // destroy the dialog, and pagina_ can still be read below.
    reject();
    if (SelectoresLibros::EditaPagina())
        SelectoresLibros::EditaPagina()(pagina_);
}

void FrmMostrarPagina::PantallaCompleta()
{
    frmMostrarPaginaPantalla::Mostrar(pagina_);
}

FrmMostrarPaginaPantalla::FrmMostrarPaginaPantalla(std::int32_t pagina, QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmMostrarPaginaPantalla"));
    setWindowTitle(QStringLiteral("Mostrar página (pantalla completa)"));
    // Replaces the whole set of window flags, leaving a title bar with a close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    wbPag_ = new VisorPaginaWeb(this);
    ContextoUI::LocalizaFormulario(this);
    wbPag_->Navigate(UbicacionDePagina(pagina));
}

void FrmMostrarPaginaPantalla::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The constructor gives the view no geometry and there is no layout, so this is where it gets
    // its size.
    wbPag_->Move(0, 0, width(), height());
}

// --- book picker

FrmSelLibro::FrmSelLibro(QWidget* dueño) : QDialog(dueño)
{
    Fija(this, QStringLiteral("frmSelLibro"), 6255, 5400);
    setWindowTitle(QStringLiteral("Seleccionar libro"));
    lstLibros_ = new ListaOrdenada(this);
    lstLibros_->setObjectName(QStringLiteral("lstLibros"));
    lstLibros_->setGeometry(Px(120), Px(120), Px(4600), Px(2300));
    auto* marco = new QGroupBox(QStringLiteral("Capítulos del libro"), this);
    marco->setObjectName(QStringLiteral("Frame1"));
    marco->setGeometry(Px(120), Px(2520), Px(4600), Px(2400));
    lstCapitulos_ = new QListWidget(marco);
    lstCapitulos_->setObjectName(QStringLiteral("lstCapitulos"));
    lstCapitulos_->setGeometry(Px(120), Px(300), Px(4360), Px(1980));
    // The chapters are only for reading here; without focus the list never takes the keyboard from
    // the books.
    lstCapitulos_->setFocusPolicy(Qt::NoFocus);
    cmdAceptar_ = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 4920, 120);
    cmdAceptar_->setDefault(true);
    cmdAceptar_->setEnabled(false);
    cmdCancelar_ = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 4920, 600);
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmSelLibro::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing mutes this signal, so filling the list can already run ClickLibro. The button and
    // the chapter list it touches must exist before the list is filled.
    connect(lstLibros_, &QListWidget::itemSelectionChanged, this,
            [this] { Protegido(windowTitle(), [this] { ClickLibro(); }); });
    connect(lstLibros_, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdAceptar_->isEnabled())
            Aceptar();
    });
    ContextoUI::LocalizaFormulario(this);
    LlenaLista(lstLibros_, QStringLiteral("select * from Libros;"), QStringLiteral("Titulo"), true,
               QStringLiteral("Index"));
    // A lone book is selected after the signal is connected, so its chapters load and the accept
    // button comes on.
    SeleccionaUnica(lstLibros_);
}

void FrmSelLibro::ClickLibro()
{
    const std::int32_t libro = Dato(lstLibros_);
    cmdAceptar_->setEnabled(libro != 0);
    if (libro == 0)
        return;
    // On MySQL the rows show the bare title, elsewhere number and title: chapter 1 reads "Uno" or
    // "1. Uno.". The column name passed to LlenaLista has to follow the query used.
    if (BD().DatasourceType() == OrigenDatos::MySQL)
        LlenaLista(lstCapitulos_,
                   QStringLiteral("select Index, Titulo from Capitulos where Libro = ") + N(libro)
                       + QStringLiteral(" order by Num;"),
                   QStringLiteral("Titulo"), true, QStringLiteral("Index"));
    else
        LlenaLista(lstCapitulos_,
                   QStringLiteral("select Index, Num & '. ' & Titulo & '.' as Caption from Capitulos where Libro = ")
                       + N(libro) + QStringLiteral(" order by Num;"),
                   QStringLiteral("Caption"), true, QStringLiteral("Index"));
}

void FrmSelLibro::Aceptar()
{
    const std::int32_t n = Dato(lstLibros_);
    if (n == 0)
        return;
    // Set before closing, because the handler returns Resultado() whatever way the dialog ended; 0
    // means no book.
    resultado_ = n;
    accept();
}

// --- registration

void RegistraSelectoresLibros()
{
    RegistraDialogo(TipoPeticion::SeleccionarPagina, [](const Peticion& p) -> QVariant {
        std::unique_ptr<FrmSelPagina> f;
        // The constructor queries the database, so it runs inside Protegido. If that reports
        // failure there is no dialog to run, and the caller gets 0 as if the user had cancelled.
        if (!Protegido(p.titulo, [&] {
                f = std::make_unique<FrmSelPagina>(p.extra.value(QStringLiteral("pagina")).toInt(), DueñoDeAviso(p));
            }))
            return 0;
        f->exec();
        return f->Resultado();
    });
    RegistraDialogo(TipoPeticion::MostrarPagina, [](const Peticion& p) -> QVariant {
        std::unique_ptr<FrmMostrarPagina> f;
        if (Protegido(p.titulo, [&] {
                f = std::make_unique<FrmMostrarPagina>(p.extra.value(QStringLiteral("pagina")).toInt(),
                                                       DueñoDeAviso(p));
            }))
            f->exec();
        // The viewers have nothing to answer, so the result is a null QVariant whether or not the
        // dialog was shown.
        return {};
    });
    RegistraDialogo(TipoPeticion::MostrarPaginaPantalla, [](const Peticion& p) -> QVariant {
        std::unique_ptr<FrmMostrarPaginaPantalla> f;
        if (Protegido(p.titulo, [&] {
                f = std::make_unique<FrmMostrarPaginaPantalla>(p.extra.value(QStringLiteral("pagina")).toInt(),
                                                               DueñoDeAviso(p));
            })) {
            // Set before exec() so that the window is already maximized when it first appears.
            f->setWindowState(Qt::WindowMaximized);
            f->exec();
        }
        return {};
    });
    RegistraDialogo(TipoPeticion::SeleccionarLibro, [](const Peticion& p) -> QVariant {
        std::unique_ptr<FrmSelLibro> f;
        if (!Protegido(p.titulo, [&] { f = std::make_unique<FrmSelLibro>(DueñoDeAviso(p)); }))
            return 0;
        f->exec();
        return f->Resultado();
    });
}
