/*
 * Shows books, their chapters and their pages in three linked lists beside a page viewer, and
 * edits, deletes and exports them. A choice runs downwards through the Qt signals: ClickLibro
 * fills the chapters and picks the first, ClickCapitulo does the same for pages, and ClickPagina
 * loads the page. The counter callado_ mutes those signals while lists are refilled, so the code
 * then selects a row or calls the Click method itself. LeeDeNuevo rereads it all when the database
 * changes or a row turns out to be gone. The registration at the end connects the window and its
 * dialogs to the rest of the program.
 */
#include "media/frmLibros.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/DialectoSQLite.h"
#include "data/cDatabase.h"
#include "media/PresentacionMedios.h"
#include "media/DatosLibros.h"
#include "media/DialogosLibros.h"
#include "media/Medidas.h"
#include "media/SelectoresLibros.h"
#include "media/VisorPaginaWeb.h"
#include "media/frmAsistenteExportarLibro.h"
#include "media/frmEditaPagina.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "questions/VisoresElementos.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>

using Medios::Px;
using Medios::Etiqueta;
using Medios::Fondo;
using Medios::kEtiqueta;
using Medios::kFondo;
using Medios::Separador;
using namespace Libros;

namespace {
constexpr int kMargen = 16; // 240 twips

QString N(std::int32_t n)
{
    return QString::number(n);
}


// Answers 0 for a disabled list as well as for no current row. A disabled list holds no real rows,
// and callers take 0 as nothing chosen, so no real key may be 0.
std::int32_t Dato(const QListWidget* l)
{
    if (!l->isEnabled() || l->currentRow() < 0)
        return 0;
    return ItemData(l, l->currentRow());
}

// The query relies on no page having Index -1, so LlenaLista gets an empty result. With no rows
// the table does not matter, which is why the chapter list uses this too.
void Placeholder(QListWidget* l)
{
    LlenaLista(l, QStringLiteral("select * from Paginas where Index = -1"), QStringLiteral("Num"), true,
               QStringLiteral("Index"));
}

// Finds the row that carries a database key, or -1 when the list does not hold it.
int FilaDeDato(const QListWidget* l, std::int32_t dato)
{
    for (int i = 0; i < l->count(); ++i)
        if (ItemData(l, i) == dato)
            return i;
    return -1;
}
}

// One slot shared by the whole program, created on first use so that it exists whenever a caller
// assigns it. Until then it is an empty function, which Exporta tests for.
std::function<void(std::int32_t, int, const QStringList&)>& FrmLibros::Exportacion()
{
    static std::function<void(std::int32_t, int, const QStringList&)> f;
    return f;
}

FrmLibros::FrmLibros(FrmMain& principal, QWidget* padre) : QWidget(padre), principal_(principal)
{
    setObjectName(QStringLiteral("frmLibros"));
    setWindowTitle(QStringLiteral("Libros"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(Px(9000), Px(6500));
    Fondo(this);
    // The positions matter: 1 to 3, 4 to 6 and 7 to 9 are question, note and title for deleting a
    // book, a chapter and a page. 10 to 16 are export texts, handed over with the whole list by
    // Exporta. Slot 0 is a filler, so a new text belongs at the end.
    consts_ = QStringList{
        QString(),
        QStringLiteral("¿Desea eliminar permanentemente el libro \"%1\"?"),
        QStringLiteral("Esto no eliminará las páginas del disco."),
        QStringLiteral("Borrar libro"),
        QStringLiteral("¿Desea eliminar permanentemente el capítulo \"%1\" del libro \"%2\"?"),
        QStringLiteral("Esto no eliminará las páginas del disco."),
        QStringLiteral("Borrar capítulo"),
        QStringLiteral("¿Desea eliminar permanentemente la página %1 del capítulo \"%2\" del libro \"%3\"?"),
        QStringLiteral("Esto no eliminará la página del disco."),
        QStringLiteral("Borrar página"),
        QStringLiteral("Durante la exportación se ha detectado que uno o más archivos de datos estaban situados fuera "
                       "de la carpeta de libros. Estos archivos han sido incorporados al paquete. Sin embargo, cuando "
                       "se importe el paquete serán situados en la carpeta \"Archivos sin carpeta\" de la carpeta de "
                       "libros del otro equipo, en lugar de en su ubicación original; las páginas que los muestran y "
                       "no encuentren allí su ubicación original los mostrarán desde esa carpeta."),
        QStringLiteral("Para no volver a ver este mensaje, sitúe siempre los archivos de datos de los libros dentro de "
                       "la carpeta Libros. De esta forma se asegurará que los paquetes creados funcionarán en "
                       "cualquier instalación de Velmora."),
        QStringLiteral("Exportar"),
        QStringLiteral("Se han producido errores durante el proceso de exportación. Seguramente el paquete generado "
                       "no sea correcto. Deberá solucionar los errores y volver a comenzar la operación de "
                       "exportación. La herramienta de reparación de la base de datos (Vadadidi Velmora) puede ser "
                       "de ayuda."),
        QStringLiteral("¿Desea ver un listado detallado de los errores encontrados?"),
        QStringLiteral("Lista de errores"),
        QStringLiteral("Se ha guardado el paquete en %1.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmLibros"), consts_);

    lblLibros_ = Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("&Libro:"));
    lblCaps_ = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("&Capítulos"));
    lblPags_ = Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("&Páginas"));
    cmbLibros_ = new QComboBox(this);
    cmbLibros_->setObjectName(QStringLiteral("cmbLibros"));
    lstCaps_ = new QListWidget(this);
    lstCaps_->setObjectName(QStringLiteral("lstCaps"));
    lstPags_ = new QListWidget(this);
    lstPags_->setObjectName(QStringLiteral("lstPags"));
    // A buddy makes the label's & shortcut move the keyboard to that control.
    lblLibros_->setBuddy(cmbLibros_);
    lblCaps_->setBuddy(lstCaps_);
    lblPags_->setBuddy(lstPags_);
    picSplit_ = new Separador(this);
    picSplit_->setObjectName(QStringLiteral("picSplit"));
    picPag_ = new QWidget(this);
    picPag_->setObjectName(QStringLiteral("picPag"));
    Fondo(picPag_);
    wbPag_ = new VisorPaginaWeb(picPag_);
    setTabOrder(cmbLibros_, lstCaps_);
    setTabOrder(lstCaps_, lstPags_);
    setTabOrder(lstPags_, wbPag_);

    // callado_ is a counter rather than a flag, so muted stretches can nest. The signal is
    // dropped, not delayed: whoever mutes it must bring the lower levels up to date afterwards.
    connect(cmbLibros_, &QComboBox::currentIndexChanged, this, [this] {
        if (!callado_)
            Protegido(windowTitle(), [this] { ClickLibro(); });
    });
    connect(lstCaps_, &QListWidget::currentRowChanged, this, [this] {
        if (!callado_)
            Protegido(windowTitle(), [this] { ClickCapitulo(); });
    });
    connect(lstPags_, &QListWidget::currentRowChanged, this, [this] {
        if (!callado_)
            Protegido(windowTitle(), [this] { ClickPagina(); });
    });
    connect(lstCaps_, &QListWidget::itemDoubleClicked, this, [this] { Protegido(windowTitle(), [this] { PropsCap(); }); });
    connect(lstPags_, &QListWidget::itemDoubleClicked, this, [this] { Protegido(windowTitle(), [this] { PropsPag(); }); });
    lstCaps_->installEventFilter(this);
    lstPags_->installEventFilter(this);
    cmbLibros_->installEventFilter(this);
    // Passing this as the context ends the connection when the window is destroyed.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this,
            [this] { Protegido(windowTitle(), [this] { LeeDeNuevo(); }); });

    // A hidden widget gets its resize event when it is first shown, so the first layout is done by
    // hand.
    Coloca();
    ContextoUI::LocalizaFormulario(this);
    ++callado_;
    lstCaps_->clear();
    lstPags_->clear();
    --callado_;
    wbPag_->Navigate(QStringLiteral("about:blank"));
    Protegido(windowTitle(), [this] {
        // The counter must come down on the error path too. Left raised, it would make the window
        // ignore later selections.
        ++callado_;
        try {
            LlenaLibros(cmbLibros_);
        } catch (...) {
            --callado_;
            throw;
        }
        --callado_;
        // A QComboBox may already stand on row 0 after being filled, and choosing the same row
        // again sends no signal. Going through -1 makes the next line a real change, which runs
        // ClickLibro.
        if (cmbLibros_->count() > 0)
            cmbLibros_->setCurrentIndex(-1);
        cmbLibros_->setCurrentIndex(0);
        // With no rows setCurrentIndex(0) changes nothing, so the empty state is set up directly.
        if (cmbLibros_->count() == 0)
            ClickLibro();
    });
}

void FrmLibros::Coloca()
{
    const int alto = height();
    const int ancho = Px(3135);
    lblLibros_->move(kMargen, kMargen);
    cmbLibros_->setGeometry(kMargen, kMargen + Px(240), ancho, Px(315));
    const int topCaps = Px(1200);
    lblCaps_->move(kMargen, topCaps - Px(240));
    // Both lists share what is left after the top offset, the 480 between them (gap and page
    // label) and a bottom margin of 240. In the units given to Px, a height of 6500 leaves 6500 -
    // 1920 = 4580, so 2290 for each list. Below the 600 minimum the lists run past the bottom edge
    // instead of vanishing.
    const int altoLista = std::max(Px(600), (alto - topCaps - Px(480) - Px(240)) / 2);
    lstCaps_->setGeometry(kMargen, topCaps, ancho, altoLista);
    lblPags_->move(kMargen, topCaps + altoLista + Px(240));
    lstPags_->setGeometry(kMargen, lblPags_->y() + Px(240), ancho, altoLista);
    const int izq = kMargen + ancho + kMargen;
    picSplit_->setGeometry(izq, 0, 2, alto);
    // The left column has a fixed width, so the viewer takes up the change when the window is
    // resized. The max keeps a very narrow window from giving a negative width.
    picPag_->setGeometry(izq + 2, 0, std::max(0, width() - izq - 2), alto);
    wbPag_->Move(kMargen, kMargen, std::max(0, picPag_->width() - 2 * kMargen),
                 std::max(0, picPag_->height() - 2 * kMargen));
}

void FrmLibros::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Coloca();
}

void FrmLibros::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

bool FrmLibros::eventFilter(QObject* o, QEvent* e)
{
    // Key presses without a verb, and Buscar, go on to the default handling, so arrows and typing
    // still work in the lists.
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const QString verbo = VerboDeTecla(k->key(), k->modifiers());
    if (verbo.isEmpty() || verbo == QLatin1String("Buscar"))
        return QWidget::eventFilter(o, e);
    // The verbs act on the list that has the keyboard: the book chooser on
    // books, the lists on chapters and pages.
    Protegido(windowTitle(), [&] {
        // Whatever is neither Añadir nor Borrar opens the properties, so a new verb from
        // VerboDeTecla would land there unless it is filtered out above.
        const bool añadir = verbo == QStringLiteral("Añadir"), borrar = verbo == QLatin1String("Borrar");
        if (o == lstCaps_)
            añadir ? AñadirCap() : borrar ? QuitarCap() : PropsCap();
        else if (o == lstPags_)
            añadir ? AñadirPag() : borrar ? QuitarPag() : PropsPag();
        else
            añadir ? Añadir() : borrar ? Borrar() : Propiedades();
    });
    // The key is consumed even if the verb failed, so the list does not act on it as well.
    return true;
}

// Same contract as Dato, for the chooser: 0 means no book.
std::int32_t FrmLibros::LibroElegido() const
{
    if (!cmbLibros_->isEnabled() || cmbLibros_->currentIndex() < 0)
        return 0;
    return ItemData(cmbLibros_, cmbLibros_->currentIndex());
}

std::int32_t FrmLibros::CapituloElegido() const
{
    return Dato(lstCaps_);
}

std::int32_t FrmLibros::PaginaElegida() const
{
    return Dato(lstPags_);
}

// Empties the page list without running ClickPagina. The viewer is not touched here.
void FrmLibros::VaciaPaginas()
{
    ++callado_;
    try {
        Placeholder(lstPags_);
    } catch (...) {
        --callado_;
        throw;
    }
    --callado_;
}

void FrmLibros::ClickLibro()
{
    const std::int32_t libro = LibroElegido();
    if (libro != 0) {
        ++callado_;
        try {
            // Filling is muted because clearing and adding rows can move the current row and start
            // ClickCapitulo on a half-filled list.
            LlenaCapitulos(lstCaps_, libro);
        } catch (...) {
            --callado_;
            throw;
        }
        --callado_;
        if (lstCaps_->isEnabled() && lstCaps_->count() > 0) {
            // Sent with the signals on: ClickCapitulo runs inside this call and fills the pages,
            // so the method can return without emptying them.
            lstCaps_->setCurrentRow(0);
            return;
        }
    } else {
        ++callado_;
        try {
            Placeholder(lstCaps_);
        } catch (...) {
            --callado_;
            throw;
        }
        --callado_;
    }
    VaciaPaginas();
}

// An import or a restore changed the books: read them again, keeping the
// book, chapter and page chosen where they are still there. The page is
// shown again even at the same address, since its file may have arrived.
void FrmLibros::LeeDeNuevo()
{
    // Taken before the refill, which replaces the rows that hold these keys.
    const std::int32_t libro = LibroElegido(), capitulo = CapituloElegido(), pagina = PaginaElegida();
    ++callado_;
    try {
        LlenaLibros(cmbLibros_);
        // Row 0 is the fallback when the chosen book is gone. With books 3, 7 and 9 and 7 chosen,
        // losing 3 moves the choice from row 1 to row 0, still on book 7.
        int fila = 0;
        for (int i = 0; cmbLibros_->isEnabled() && i < cmbLibros_->count(); ++i)
            if (ItemData(cmbLibros_, i) == libro)
                fila = i;
        cmbLibros_->setCurrentIndex(cmbLibros_->count() > 0 ? fila : -1);
    } catch (...) {
        --callado_;
        throw;
    }
    --callado_;
    // The book was chosen in silence, so its chapters are filled here. This lands on the first
    // chapter and page, and the next call moves to the earlier ones. Both need the signals on
    // again.
    ClickLibro();
    EligeCapituloYPagina(capitulo, pagina);
    // Goes straight to the viewer because NavegaPagina skips an address that is already showing.
    if (const std::int32_t p = PaginaElegida())
        wbPag_->Navigate(UbicacionDePagina(p));
    else
        NavegaPagina(QStringLiteral("about:blank"));
}

// Chooses the chapter and the page where the lists hold them; a row already
// chosen is left as it is.
void FrmLibros::EligeCapituloYPagina(std::int32_t capitulo, std::int32_t pagina)
{
    // The chapter has to come first: changing its row refills the page list before setCurrentRow
    // returns, and the search below needs the new pages. A key that is not found leaves the row
    // alone.
    if (lstCaps_->isEnabled())
        if (const int f = FilaDeDato(lstCaps_, capitulo); f >= 0 && f != lstCaps_->currentRow())
            lstCaps_->setCurrentRow(f);
    if (lstPags_->isEnabled())
        if (const int f = FilaDeDato(lstPags_, pagina); f >= 0 && f != lstPags_->currentRow())
            lstPags_->setCurrentRow(f);
}

void FrmLibros::ClickCapitulo()
{
    const std::int32_t capitulo = CapituloElegido();
    if (capitulo == 0) {
        VaciaPaginas();
    } else {
        ++callado_;
        try {
            LlenaPaginas(lstPags_, capitulo);
        } catch (...) {
            --callado_;
            throw;
        }
        --callado_;
        if (lstPags_->isEnabled() && lstPags_->count() > 0) {
            lstPags_->setCurrentRow(0);
            return;
        }
    }
    // Reached when no chapter is chosen or the chapter has no pages, so the viewer does not keep a
    // page from elsewhere.
    NavegaPagina(QStringLiteral("about:blank"));
}

void FrmLibros::ClickPagina()
{
    const std::int32_t pagina = PaginaElegida();
    // Happens when the row is cleared or the list is disabled; the viewer is then left as it is.
    if (pagina == 0)
        return;
    NavegaPagina(UbicacionDePagina(pagina));
}

void FrmLibros::NavegaPagina(const QString& ubicacion)
{
    // Avoids loading the same page twice, for example when a selection already showed it. Code
    // that needs a true reload calls Navigate itself.
    if (wbPag_->LocationURL() == ubicacion)
        return;
    wbPag_->Navigate(ubicacion);
}

void FrmLibros::MostrarPagina(int pagina)
{
    // A child widget stays invisible while its parent is hidden, so the surrounding frame is shown
    // first.
    if (QWidget* marco = parentWidget())
        marco->show();
    show();
    raise();
    activateWindow();
    std::int32_t capitulo = 0, libro = 0;
    // Climbs from the page to its chapter and from there to its book, as the lists must be set
    // from the top down. If a lookup fails, the selection stays as it was.
    if (!Protegido(windowTitle(), [&] {
            capitulo = CampoLong(QStringLiteral("Paginas"), QStringLiteral("Capitulo"), pagina);
            libro = CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Libro"), capitulo);
        }))
        return;
    // Choosing the book runs ClickLibro before setCurrentIndex returns, so after the loop the
    // chapter list already belongs to that book.
    for (int i = 0; i < cmbLibros_->count(); ++i)
        if (cmbLibros_->isEnabled() && ItemData(cmbLibros_, i) == libro) {
            // The book already chosen keeps its lists as they are.
            if (cmbLibros_->currentIndex() != i)
                cmbLibros_->setCurrentIndex(i);
            break;
        }
    EligeCapituloYPagina(capitulo, pagina);
}

// --- adding and editing

void FrmLibros::Añadir()
{
    const std::int32_t n = frmEditaLibro::Nuevo();
    if (n == 0)
        return;
    const QString titulo = CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), n);
    // Muted because an empty QComboBox makes its first inserted item current by itself, which
    // would send the signal in the middle of the insertion.
    ++callado_;
    // A disabled chooser has no real books; anything it shows is cleared before the first one goes
    // in.
    if (!cmbLibros_->isEnabled()) {
        cmbLibros_->clear();
        cmbLibros_->setEnabled(true);
    }
    int pos = 0;
    // Keeps the order of ComparaTextos and puts a new title after equal ones: adding a second
    // Biología to Atlas, Biología, Química gives position 2. This needs the list to be in that
    // order already.
    while (pos < cmbLibros_->count() && ComparaTextos(cmbLibros_->itemText(pos), titulo) <= 0)
        ++pos;
    cmbLibros_->insertItem(pos, titulo, n);
    --callado_;
    // True when the insertion itself selected the new book. No signal would follow from choosing
    // it again, so its lists are filled directly.
    if (cmbLibros_->currentIndex() == pos)
        ClickLibro();
    else
        cmbLibros_->setCurrentIndex(pos);    // The keyboard goes on at the new book: in an empty database the window
    // had nothing enabled to hold it, and the menu keys went nowhere.
    cmbLibros_->setFocus(Qt::OtherFocusReason);
}

void FrmLibros::Propiedades()
{
    const std::int32_t libro = LibroElegido();
    // The order of the tests matters: Sigue stops a dialog from opening on a row that is gone, and
    // Cancelado rereads the window if the row vanished while the dialog was open. Editar answers
    // true for cancelled.
    if (libro == 0 || !Sigue(FilaLibro::Libro, libro)
        || Cancelado(frmEditaLibro::Editar(libro), FilaLibro::Libro, libro))
        return;
    // Changing the text in place does not change the current index, so the chapter and page lists
    // stay as they are.
    cmbLibros_->setItemText(cmbLibros_->currentIndex(), CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), libro));
}

void FrmLibros::AñadirCap()
{
    const std::int32_t libro = LibroElegido();
    if (libro == 0 || !Sigue(FilaLibro::Libro, libro))
        return;
    const std::int32_t n = frmEditaCapitulo::Nuevo(libro);
    // On cancel there is no new chapter to look up, so the check is made on the parent book.
    if (Cancelado(n == 0, FilaLibro::Libro, libro))
        return;
    ++callado_;
    if (!lstCaps_->isEnabled()) {
        lstCaps_->clear();
        lstCaps_->setEnabled(true);
    }
    auto* e = new QListWidgetItem(TextoCapitulo(CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Num"), n),
                                                CampoTexto(QStringLiteral("Capitulos"), QStringLiteral("Titulo"), n)));
    // The key travels with the row in UserRole; the text alone cannot lead back to the database.
    e->setData(Qt::UserRole, n);
    lstCaps_->addItem(e);
    --callado_;
    // Selected after the mute ends, so ClickCapitulo fills the page list for the new chapter.
    lstCaps_->setCurrentRow(lstCaps_->count() - 1);
}

void FrmLibros::PropsCap()
{
    const std::int32_t capitulo = CapituloElegido();
    // Same guards in the same order as Propiedades, applied to the chapter.
    if (capitulo == 0 || !Sigue(FilaLibro::Capitulo, capitulo)
        || Cancelado(frmEditaCapitulo::Editar(capitulo), FilaLibro::Capitulo, capitulo))
        return;
    if (QListWidgetItem* e = lstCaps_->currentItem())
        e->setText(TextoCapitulo(CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Num"), capitulo),
                                 CampoTexto(QStringLiteral("Capitulos"), QStringLiteral("Titulo"), capitulo)));
}

void FrmLibros::AñadirPag()
{
    const std::int32_t capitulo = CapituloElegido();
    if (capitulo == 0 || !Sigue(FilaLibro::Capitulo, capitulo))
        return;
    const std::int32_t n = frmEditaPagina::Nuevo(capitulo);
    // As in AñadirCap, the parent is checked, here the chapter.
    if (Cancelado(n == 0, FilaLibro::Capitulo, capitulo))
        return;
    ++callado_;
    if (!lstPags_->isEnabled()) {
        lstPags_->clear();
        lstPags_->setEnabled(true);
    }
    // Shown as the list shows it when filled: with its notes, in page order.
    const std::int32_t num = CampoLong(QStringLiteral("Paginas"), QStringLiteral("Num"), n);
    auto* e = new QListWidgetItem(TextoPagina(num, CampoTexto(QStringLiteral("Paginas"), QStringLiteral("Notas"), n)));
    e->setData(Qt::UserRole, n);
    int fila = 0;
    // The rows carry only the key, so the page number is read from the database for each row
    // passed. With pages 1, 2 and 4, a new page 3 stops at the row of page 4 and goes in at row 2.
    // An equal number goes before the new one.
    while (fila < lstPags_->count()
           && CampoLong(QStringLiteral("Paginas"), QStringLiteral("Num"), lstPags_->item(fila)->data(Qt::UserRole).toInt())
                  <= num)
        ++fila;
    lstPags_->insertItem(fila, e);
    --callado_;
    // With the signals on again, this shows the new page through ClickPagina.
    lstPags_->setCurrentRow(fila);
}

void FrmLibros::PropsPag()
{
    const std::int32_t pagina = PaginaElegida();
    if (pagina == 0 || !Sigue(FilaLibro::Pagina, pagina)
        || Cancelado(frmEditaPagina::Editar(pagina), FilaLibro::Pagina, pagina))
        return;
    if (QListWidgetItem* e = lstPags_->currentItem())
        e->setText(TextoPagina(CampoLong(QStringLiteral("Paginas"), QStringLiteral("Num"), pagina),
                               CampoTexto(QStringLiteral("Paginas"), QStringLiteral("Notas"), pagina)));
    // The edit may have changed where the page is found, so its address is worked out again. If it
    // is the same, NavegaPagina does not reload it.
    ClickPagina();
}

// A false answer means the lists have been read again, so the caller must stop: its key no longer
// has a row and the selection may have moved.
bool FrmLibros::Sigue(FilaLibro fila, std::int32_t indice)
{
    if (SigueFila(fila, indice, windowTitle()))
        return true;
    LeeDeNuevo();
    return false;
}

// Hands back its first argument unchanged so it can stand inside a condition; rereading the lists
// is a side effect. The database is asked about the row only after a cancel.
bool FrmLibros::Cancelado(bool cancelado, FilaLibro fila, std::int32_t indice)
{
    // A dialog that found its row gone said so and wrote nothing: the
    // window shows what there is now.
    if (cancelado && !ExisteFilaLibro(fila, indice))
        LeeDeNuevo();
    return cancelado;
}

// --- deleting

bool FrmLibros::Pregunta(int pregunta, int nota, int titulo, const QStringList& args)
{
    QString q = Const(pregunta);
    // The arguments fill the markers by position: for a chapter, %1 becomes its title and %2 the
    // title of its book. Their order in the call must match the text in consts_.
    for (int i = 0; i < args.size(); ++i)
        q.replace(QStringLiteral("%") + N(i + 1), args[i]);
    return Mensaje(q + QStringLiteral("\r\n\r\n") + Const(nota), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(titulo)) == RespuestaMsg::Si;
}

void FrmLibros::Borrar()
{
    const std::int32_t libro = LibroElegido();
    if (libro == 0)
        return;
    if (!Pregunta(1, 2, 3, {CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), libro)}))
        return;
    // The title was read for the question above, while the row still existed.
    BorraLibro(libro);
    ++callado_;
    try {
        LlenaLibros(cmbLibros_);
    } catch (...) {
        --callado_;
        throw;
    }
    --callado_;
    // If the refill already left the chooser on row 0, or no book remains, setCurrentIndex(0)
    // would send no signal, so ClickLibro is called instead. Either way the lists drop the deleted
    // book.
    if (cmbLibros_->count() > 0 && cmbLibros_->currentIndex() != 0)
        cmbLibros_->setCurrentIndex(0);
    else
        ClickLibro();
}

void FrmLibros::QuitarCap()
{
    const std::int32_t capitulo = CapituloElegido();
    if (capitulo == 0)
        return;
    // The chapter row is what leads to the book, so this is read before the deletion.
    const std::int32_t libro = CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Libro"), capitulo);
    if (!Pregunta(4, 5, 6,
                  {CampoTexto(QStringLiteral("Capitulos"), QStringLiteral("Titulo"), capitulo),
                   CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), libro)}))
        return;
    BorraCapitulo(capitulo);
    // Refills the chapters of the same book and goes to the first one, or empties the pages when
    // none is left.
    ClickLibro();
}

void FrmLibros::QuitarPag()
{
    const std::int32_t pagina = PaginaElegida();
    if (pagina == 0)
        return;
    // Both parents are looked up while the page row exists, since the question names all three
    // levels.
    const std::int32_t capitulo = CampoLong(QStringLiteral("Paginas"), QStringLiteral("Capitulo"), pagina);
    const std::int32_t libro = CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Libro"), capitulo);
    if (!Pregunta(7, 8, 9,
                  {N(CampoLong(QStringLiteral("Paginas"), QStringLiteral("Num"), pagina)),
                   CampoTexto(QStringLiteral("Capitulos"), QStringLiteral("Titulo"), capitulo),
                   CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), libro)}))
        return;
    BorraPagina(pagina);
    // Refills the same chapter and shows its first page; after the last page is deleted it ends on
    // a blank one.
    ClickCapitulo();
}

// --- export

void FrmLibros::Exporta(const QString& funcion, std::int32_t indice, int tipo)
{
    // The export itself is plugged in from outside. While the slot is empty the user is told that
    // the function is not available, with funcion put into the message.
    if (!Exportacion()) {
        // The main window's text is preferred; the fixed one covers the case where there is no
        // main window.
        const QString plantilla = FrmMain::Instancia()
                                      ? FrmMain::Instancia()->Consts(51)
                                      : QStringLiteral("La función %1 no está disponible en esta versión del programa.");
        Mensaje(QString(plantilla).replace(QStringLiteral("%1"), funcion), 64, windowTitle());
        return;
    }
    Exportacion()(indice, tipo, consts_);
}

void FrmLibros::ExportarLibro()
{
    // Here indice is a book key, in ExportarCapitulo a chapter key. The tipo, 7 or 8, is what
    // tells the handler which one it got. With nothing chosen the call does nothing.
    if (const std::int32_t libro = LibroElegido())
        Exporta(QStringLiteral("Exportar libro"), libro, 7);
}

void FrmLibros::ExportarCapitulo()
{
    if (const std::int32_t capitulo = CapituloElegido())
        Exporta(QStringLiteral("Exportar capítulo"), capitulo, 8);
}

// --- the main window's calls

QMenu* FrmLibros::ObtieneMenuAcciones(FrmMain& principal)
{
    return principal.Menu(QStringLiteral("mnuAccLibros"));
}

void FrmLibros::Operacion(const QString& nombre, const QVariantList& argumentos)
{
    (void)argumentos;
    // Built once and shared by all windows of this class. The names must match the caller's
    // spelling exactly, accents included. Añadir, Borrar and Propiedades are not in the table, so
    // asking for them here ends in LanzaNoAdmitido.
    static const std::map<QString, void (FrmLibros::*)()> ops{
        {QStringLiteral("AñadirCap"), &FrmLibros::AñadirCap},
        {QStringLiteral("PropsCap"), &FrmLibros::PropsCap},
        {QStringLiteral("QuitarCap"), &FrmLibros::QuitarCap},
        {QStringLiteral("AñadirPag"), &FrmLibros::AñadirPag},
        {QStringLiteral("PropsPag"), &FrmLibros::PropsPag},
        {QStringLiteral("QuitarPag"), &FrmLibros::QuitarPag},
        {QStringLiteral("ExportarCapitulo"), &FrmLibros::ExportarCapitulo},
        {QStringLiteral("ExportarLibro"), &FrmLibros::ExportarLibro},
    };
    const auto it = ops.find(nombre);
    // LanzaNoAdmitido must not return, because the next line uses the entry that was found.
    if (it == ops.end())
        LanzaNoAdmitido(nombre);
    (this->*it->second)();
}

// --- registration

void RegistraVentanasLibros(RegistroVentanas& registro)
{
    RegistraDialogosLibros();
    RegistraDialogoPagina();
    RegistraSelectoresLibros();
    RegistraAsistenteExportarLibro();
    // The registry keeps a factory, so the window and its first database read wait until somebody
    // opens it.
    registro.RegistraVentana(QStringLiteral("frmLibros"), ModoVentana::HijaMdi,
                             [](FrmMain& principal) { return new FrmLibros(principal); });
    // The selectors reach this window through a function slot, so they need not know its class.
    SelectoresLibros::EditaPagina() = [](std::int32_t pagina) {
        // Looked up at each call rather than captured, since the main window need not exist at
        // registration and may be gone later.
        FrmMain* m = FrmMain::Instancia();
        if (!m)
            return;
        // The cast gives null if the window did not open or is of another class, and then nothing
        // happens.
        if (auto* f = qobject_cast<FrmLibros*>(m->AbreVentana(QStringLiteral("frmLibros"))))
            f->MostrarPagina(pagina);
    };
    // Without a main window there are no rights to read, so the answer is no.
    SelectoresLibros::PermisoLibros() = [] {
        const FrmMain* m = FrmMain::Instancia();
        return m && m->Derechos().Textos;
    };
    // Other parts of the program call these slots to choose or show a page or a book, so they must
    // be set before the first such call.
    Selectores().SeleccionaPagina = &frmSelPagina::Mostrar;
    Selectores().SeleccionaLibro = &frmSelLibro::Mostrar;
    Visores().MostrarPagina = &frmMostrarPagina::Mostrar;
}

// Shortcut for the usual case; the overload above takes another registry.
void RegistraVentanasLibros()
{
    RegistraVentanasLibros(RegistroVentanas::Global());
}
