/*
 * Shows the category tree beside the contents of the selected category, and lets the user create,
 * rename, move, copy, delete and open what is in them. Tree nodes are identified by their path and
 * rows by a key made of a prefix and an index or path; the actions turn those keys into index and
 * type pairs before they touch the database. Selecting a node runs SeleccionaNodo, which reads the
 * levels below it and refills the list. Clipboard, drag and the move command share PegarElementos,
 * which then patches the tree and rereads the list. The event filter routes keys, clicks, menus
 * and drops.
 */
#include "questions/frmCategorias2.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "questions/DialogosCategorias.h"
#include "questions/PanelCategorias.h"
#include "questions/VisoresElementos.h"
#include "richtext/LecturaLlana.h"
#include "runtime/FileFunction.h"
#include "runtime/Textos.h"
#include "runtime/cLocalize.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "ui/ContextoUI.h"
#include "ui/RecursosImagenes.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmStatus.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemDelegate>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Categorias;

// One shared set of viewer functions for the whole program. An entry may be empty, so AbreFila
// tests each one before calling it.
VisoresElementos& Visores()
{
    static VisoresElementos v;
    return v;
}

namespace {
// The progress window of a long delete or paste, unloaded on every way out.
class Progreso {
public:
    // When mostrar is false the object does nothing at all, so callers can create it without a
    // condition and let the number of items decide.
    Progreso(bool mostrar, const QString& titulo, std::int32_t maximo) : activo_(mostrar)
    {
        if (!activo_)
            return;
        FrmStatus& s = FrmStatus::Global();
        s.Mostrar(titulo, QString(), maximo, true);
        s.PermiteCancelar(true);
    }
    ~Progreso()
    {
        if (activo_)
            FrmStatus::Unload();
    }
    // False when the user cancelled.
    bool Avanza(int i)
    {
        // The result is the answer the delete and paste loops wait for: false stops them. Cede
        // gives the window a chance to take the click on its cancel button, so the state is read
        // after it. The flag is kept here because callers ask for it once the loop is over.
        if (!activo_)
            return true;
        FrmStatus& s = FrmStatus::Global();
        s.Value(i);
        FrmStatus::Cede();
        cancelado_ = s.Cancelado();
        return !cancelado_;
    }
    bool Cancelado() const { return cancelado_; }

private:
    bool activo_;
    bool cancelado_ = false;
};

// kClave holds the identity of both nodes and rows: a path such as "/Arte/Roma/" in the tree, and
// "Cat#/Arte/Roma/#" or a class prefix plus an index in the list. kCargado is set to "*" on a node
// whose children have been read, and kFantasma is true on a row that has been cut.
constexpr int kClave = Qt::UserRole;
constexpr int kCargado = Qt::UserRole + 1;
constexpr int kFantasma = Qt::UserRole + 2;
const QColor kFondo(206, 203, 236), kTexto(27, 11, 177);

// The row pictures: 1 category, 2 question, 3 image, 4 text, 5 test, 6 video.
QIcon IconoFila(int n)
{
    // Each picture is built once and kept. The number must be from 1 to 6, since it also indexes
    // the colour table below, whose first two entries are only fillers.
    static std::map<int, QIcon> cache;
    if (auto it = cache.find(n); it != cache.end())
        return it->second;
    QIcon icono;
    if (n == 1) {
        PreparaIconosCategorias();
        icono.addPixmap(QPixmap::fromImage(AlmacenImagenes::Iconos().Imagen(9)), QIcon::Normal);
        icono.addPixmap(QPixmap::fromImage(AlmacenImagenes::Iconos().Imagen(10)), QIcon::Selected);
    } else {
        // A sheet with the kind's mark.
        for (int lado : {16, 32}) {
            QPixmap p(lado, lado);
            p.fill(Qt::transparent);
            QPainter g(&p);
            g.setRenderHint(QPainter::Antialiasing);
            // The shapes are laid out on a 16 by 16 grid and scaled: k is 1 for the small picture
            // and 2 for the large one, so the sheet's left edge falls at 2.5 or at 5.
            const double k = lado / 16.0;
            static const QColor colores[] = {{}, {}, {40, 90, 200}, {40, 150, 60}, {150, 110, 40}, {170, 40, 40},
                                             {110, 50, 160}};
            g.setPen(QPen(QColor(90, 90, 90), k));
            g.setBrush(Qt::white);
            g.drawRect(QRectF(2.5 * k, 0.5 * k, 11 * k, 15 * k));
            g.setPen(Qt::NoPen);
            g.setBrush(colores[n]);
            switch (n) {
            case 2: // a question: lines of text and a mark
                for (int i = 0; i < 3; ++i)
                    g.drawRect(QRectF(4.5 * k, (3 + 3 * i) * k, 7 * k, 1.2 * k));
                g.drawEllipse(QRectF(9 * k, 11 * k, 3 * k, 3 * k));
                break;
            case 3: // an image: a hill and a sun
                g.drawPolygon(QPolygonF({{4 * k, 13 * k}, {8 * k, 7 * k}, {12 * k, 13 * k}}));
                g.drawEllipse(QRectF(9 * k, 2.5 * k, 3 * k, 3 * k));
                break;
            case 4: // a text: lines
                for (int i = 0; i < 4; ++i)
                    g.drawRect(QRectF(4.5 * k, (3 + 2.6 * i) * k, 7 * k, 1 * k));
                break;
            case 5: // a test: ticked boxes
                for (int i = 0; i < 3; ++i)
                    g.drawRect(QRectF(4.5 * k, (3 + 3.6 * i) * k, 2.4 * k, 2.4 * k));
                break;
            default: // a video: a play mark
                g.drawPolygon(QPolygonF({{5 * k, 4 * k}, {12 * k, 8 * k}, {5 * k, 12 * k}}));
                break;
            }
            g.end();
            icono.addPixmap(p);
        }
    }
    return cache[n] = icono;
}

QString CaptionRuta(const QString& ruta)
{
    // Drops the slash at both ends, so the path must carry both: "/Arte/Roma/" has 11 characters
    // and mid(1, 9) leaves "Arte/Roma". The root would be left empty, so it gets its own caption.
    return ruta == QStringLiteral("/") ? Globales::Consts(2) : ruta.mid(1, ruta.size() - 2);
}

// Adds a call before and after a view's own drag. Base::startDrag does not return until the drag
// is over, so AlEmpezar can fill the list of dragged items in time for the drop, and AlTerminar
// can clear the marks left by a drag that ended anywhere.
template <class Base>
class VistaArrastre : public Base {
public:
    using Base::Base;
    std::function<void()> AlEmpezar;
    std::function<void()> AlTerminar;

protected:
    void startDrag(Qt::DropActions acciones) override
    {
        if (AlEmpezar)
            AlEmpezar();
        Base::startDrag(acciones);
        if (AlTerminar)
            AlTerminar();
    }
};
}

FrmCategorias2::FrmCategorias2(FrmMain& principal, QWidget* padre) : QWidget(padre), principal_(principal)
{
    setObjectName(QStringLiteral("frmCategorías2"));
    setWindowTitle(QStringLiteral("Categorías"));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFondo);
    pal.setColor(QPalette::WindowText, kTexto);
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    tvCategs_ = new QTreeWidget(this);
    tvCategs_->setObjectName(QStringLiteral("tvCategs"));
    tvCategs_->setHeaderHidden(true);
    tvCategs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvCategs_->setDragDropMode(QAbstractItemView::DropOnly);
    tvCategs_->setAcceptDrops(true);
    auto* split = new QFrame(this);
    split->setObjectName(QStringLiteral("picSplit"));
    split->setFrameShape(QFrame::VLine);
    split->setFrameShadow(QFrame::Sunken);

    auto* marco = new QFrame(this);
    marco->setObjectName(QStringLiteral("picFrameCateg"));
    marco->setFrameShape(QFrame::StyledPanel);
    lblCateg_ = new QLabel(QStringLiteral("Categoría"), marco);
    lblCateg_->setObjectName(QStringLiteral("lblCateg"));
    QFont negrita = font();
    negrita.setBold(true);
    lblCateg_->setFont(negrita);
    lblContenidos_ = new QLabel(QStringLiteral("Esta categoría contiene..."), marco);
    lblContenidos_->setObjectName(QStringLiteral("lblContenidos"));

    modelo_ = new QStandardItemModel(0, 2, this);
    modelo_->setHorizontalHeaderLabels({Const(44), Const(45)});
    auto* lista = new VistaArrastre<QListView>(marco);
    auto* detalles = new VistaArrastre<QTreeView>(marco);
    lista_ = lista;
    detalles_ = detalles;
    lista_->setObjectName(QStringLiteral("lvItems"));
    detalles_->setObjectName(QStringLiteral("lvItemsDetalles"));
    lista_->setModel(modelo_);
    detalles_->setModel(modelo_);
    // Both views share one model and one selection, so changing the view keeps the selected rows
    // and the actions can ask lista_ whichever view is on show.
    detalles_->setSelectionModel(lista_->selectionModel());
    detalles_->setRootIsDecorated(false);
    detalles_->setItemsExpandable(false);
    detalles_->header()->setStretchLastSection(false);
    detalles_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(lista_), static_cast<QAbstractItemView*>(detalles_)}) {
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setDragEnabled(true);
        v->setAcceptDrops(true);
        v->setDragDropMode(QAbstractItemView::DragDrop);
        v->setDefaultDropAction(Qt::MoveAction);
        // The viewports are filtered for mouse and drop events, and the views themselves for keys,
        // because Qt sends each kind to a different object.
        v->viewport()->installEventFilter(this);
        v->installEventFilter(this);
    }
    for (auto* v : {lista, static_cast<VistaArrastre<QListView>*>(nullptr)}) {
        if (!v)
            continue;
        v->AlEmpezar = [this] { CopiarSeleccion(listaArrastre_, modoArrastre_); };
        v->AlTerminar = [this] {
            resaltadoArbol_ = nullptr;
            resaltadoLista_ = -1;
        };
    }
    detalles->AlEmpezar = lista->AlEmpezar;
    detalles->AlTerminar = lista->AlTerminar;
    pila_ = new QStackedWidget(marco);
    pila_->addWidget(lista_);
    pila_->addWidget(detalles_);

    auto* enMarco = new QVBoxLayout(marco);
    enMarco->setContentsMargins(16, 16, 16, 16);
    enMarco->addWidget(lblCateg_);
    enMarco->addWidget(lblContenidos_);
    enMarco->addWidget(pila_, 1);
    auto* derecha = new QVBoxLayout;
    derecha->setContentsMargins(16, 16, 16, 16);
    derecha->addWidget(marco);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    fila->addWidget(tvCategs_, 1);
    fila->addWidget(split);
    fila->addLayout(derecha, 3);
    setTabOrder(tvCategs_, lista_);

    tvCategs_->installEventFilter(this);
    tvCategs_->viewport()->installEventFilter(this);
    installEventFilter(this);
    marco->setAcceptDrops(true);
    marco->installEventFilter(this);

    // The comparison with nodoActual_ keeps a node that has already been handled from filling the
    // list a second time.
    connect(tvCategs_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* actual) {
        if (actual && actual != nodoActual_)
            Protegido(windowTitle(), [&] { SeleccionaNodo(actual); });
    });
    connect(tvCategs_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* nodo) {
        // A click on the node that was already the current one renames it.
        if (nodo == nodoAlPulsar_ && nodo == nodoActual_ && !editandoAlPulsar_ &&
            nodo->data(0, kClave).toString() != QStringLiteral("/"))
            CambiarNombre();
    });
    // Reads one level further than what becomes visible, so that the nodes just shown have their
    // children and the tree can draw their expand marks.
    connect(tvCategs_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* nodo) {
        Protegido(windowTitle(), [&] {
            for (int i = 0; i < nodo->childCount(); ++i)
                RellenaNodo(nodo->child(i));
        });
    });
    // The current node must not stay hidden inside a closed branch. The walk goes up from it, and
    // if one of its ancestors is the node just collapsed, that one becomes current.
    connect(tvCategs_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* plegado) {
        for (QTreeWidgetItem* n = tvCategs_->currentItem(); n && n->parent(); n = n->parent()) {
            if (n->parent() == plegado) {
                tvCategs_->setCurrentItem(plegado);
                return;
            }
        }
    });
    // Setting a text, a key or an icon from code also fires this signal, so it only counts as a
    // rename while an edit is open on the current node.
    connect(tvCategs_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* nodo) {
        if (editandoNombre_ && nodo == nodoActual_)
            Protegido(Const(20), [&] { TerminaEdicion(nodo->text(0)); });
    });
    // Also covers an edit left with Esc, which closes the editor without changing the text and so
    // never reaches TerminaEdicion.
    connect(tvCategs_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { editandoNombre_ = false; });
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(lista_), static_cast<QAbstractItemView*>(detalles_)})
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { Protegido(windowTitle(), [&] { AbreFila(); }); });

    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this] { Protegido(windowTitle(), [&] { Relee(); }); });

    LocalizeConstants();
    ContextoUI::LocalizaFormulario(this);
    // The headings are set again because LocalizeConstants has run since the model was created.
    modelo_->setHorizontalHeaderLabels({Const(44), Const(45)});
    Ver(2);
    Protegido(windowTitle(), [&] { Carga(); });
}

void FrmCategorias2::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

// The key is the parent's key plus the name and a slash: "Roma" under "/Arte/" becomes
// "/Arte/Roma/". Returns null, and adds nothing, when that key is already in the tree. The new
// node belongs to its parent.
QTreeWidgetItem* FrmCategorias2::AñadeNodo(QTreeWidgetItem* madre, const QString& nombre)
{
    const QString clave = madre->data(0, kClave).toString() + nombre + QStringLiteral("/");
    if (Nodo(clave))
        return nullptr;
    auto* n = new QTreeWidgetItem(madre, {nombre});
    n->setData(0, kClave, clave);
    n->setIcon(0, IconoFila(1));
    // Being editable does not let the user start an edit alone, since the tree has no edit
    // triggers; it lets CambiarNombre open one through editItem.
    n->setFlags(n->flags() | Qt::ItemIsEditable);
    return n;
}

// Finds a node by its exact key, capitals included, among the nodes read so far. Null therefore
// means not loaded or not there, and with an empty tree the starting null is simply skipped.
QTreeWidgetItem* FrmCategorias2::Nodo(const QString& clave) const
{
    // Keys are unique; a walk of what is loaded is short.
    std::vector<QTreeWidgetItem*> pendientes{tvCategs_->topLevelItem(0)};
    while (!pendientes.empty()) {
        QTreeWidgetItem* n = pendientes.back();
        pendientes.pop_back();
        if (!n)
            continue;
        if (n->data(0, kClave).toString() == clave)
            return n;
        for (int i = 0; i < n->childCount(); ++i)
            pendientes.push_back(n->child(i));
    }
    return nullptr;
}

// Starts again from nothing: clipboard and drag list are emptied and the tree is rebuilt from the
// root. nodoActual_ is cleared before the tree because clear() deletes the node it points to.
void FrmCategorias2::Carga()
{
    portapapeles_.Clear();
    listaArrastre_.Clear();
    modoPortapapeles_ = 0;
    nodoActual_ = nullptr;
    tvCategs_->clear();
    auto* raiz = new QTreeWidgetItem(tvCategs_, {Globales::Consts(2)});
    raiz->setData(0, kClave, QStringLiteral("/"));
    raiz->setIcon(0, IconoFila(1));
    RellenaNodo(raiz);
    raiz->setExpanded(true);
    if (raiz->childCount() == 0) {
        tvCategs_->setCurrentItem(raiz);
    } else {
        for (int i = 0; i < raiz->childCount(); ++i)
            RellenaNodo(raiz->child(i));
        tvCategs_->setCurrentItem(raiz->child(0));
    }
    // Selecting normally happens through the current item signal. This covers the case where the
    // item was already current and no signal came.
    if (nodoActual_ != tvCategs_->currentItem())
        SeleccionaNodo(tvCategs_->currentItem());
}

void FrmCategorias2::Relee()
{
    // An import or a restore replaced the categories and their items: the
    // tree and the list are read again, down to the category shown while it
    // is there (else the nearest one above it).
    const QString antes = nodoActual_ ? nodoActual_->data(0, kClave).toString() : QString();
    Carga();
    if (antes.isEmpty())
        return;
    QTreeWidgetItem* n = tvCategs_->topLevelItem(0);
    QString clave = QStringLiteral("/");
    // Goes down one name at a time, reading each level before looking in it. For "/Arte/Roma/" it
    // looks for "/Arte/" and then "/Arte/Roma/"; if the second is gone, n stays on "/Arte/".
    for (const QString& parte : antes.split(u'/', Qt::SkipEmptyParts)) {
        RellenaNodo(n);
        QTreeWidgetItem* hija = Nodo(clave + parte + u'/');
        if (!hija)
            break;
        n = hija;
        clave = n->data(0, kClave).toString();
    }
    if (!n || n == nodoActual_)
        return;
    for (QTreeWidgetItem* a = n->parent(); a; a = a->parent())
        a->setExpanded(true);
    tvCategs_->setCurrentItem(n);
    if (nodoActual_ != n)
        SeleccionaNodo(n);
}

// Reads the direct children of a node once. The mark stops later calls from querying again, which
// matters because a second reading would find its own nodes and report them as repeated.
void FrmCategorias2::RellenaNodo(QTreeWidgetItem* nodo)
{
    if (!nodo || !nodo->data(0, kCargado).toString().isEmpty())
        return;
    const QString clave = nodo->data(0, kClave).toString();
    auto rs = BD().OpenRecordset(QStringLiteral("select Nombre from Categs2 where Madre = ") +
                                 QString::number(IndiceCategoria(clave)) + QStringLiteral(" order by Nombre;"));
    bool repetida = false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant v = rs->Fields(0)->Value();
        // AñadeNodo refuses a name whose key exists. The loop goes on with the rest, and the user
        // gets one message however many names were refused.
        if (!AñadeNodo(nodo, v.isNull() ? QString() : v.toString()))
            repetida = true;
    }
    rs.reset();
    if (repetida)
        Mensaje(Const(26), 16, Const(27));
    nodo->setData(0, kCargado, QStringLiteral("*"));
}

void FrmCategorias2::SeleccionaNodo(QTreeWidgetItem* nodo)
{
    if (!nodo)
        return;
    // The node is noted before anything else, so that a current item signal for the same node is
    // ignored. Its children are then filled, which gives them their expand marks.
    nodoActual_ = nodo;
    for (int i = 0; i < nodo->childCount(); ++i)
        RellenaNodo(nodo->child(i));
    RellenaLista(nodo->data(0, kClave).toString());
}

// Column 0 carries the key and column 1 only the type's name, so code that needs a row's identity
// must read column 0. Only subcategory rows take drops, as they are the only ones that can hold
// items. The model owns both cells.
QStandardItem* FrmCategorias2::AñadeFila(const QString& clave, const QString& texto, const QString& tipo, int icono)
{
    auto* it = new QStandardItem(IconoFila(icono), texto);
    it->setData(clave, kClave);
    it->setToolTip(texto);
    auto* t = new QStandardItem(tipo);
    it->setDropEnabled(clave.startsWith(QStringLiteral("Cat")));
    t->setDropEnabled(false);
    modelo_->appendRow({it, t});
    return it;
}

void FrmCategorias2::MarcaFantasma(int fila, bool fantasma)
{
    QStandardItem* it = modelo_->item(fila, 0);
    if (!it)
        return;
    it->setData(fantasma, kFantasma);
    // An empty brush gives the cell back its normal colour, so the same call both sets and removes
    // the grey.
    const QBrush color = fantasma ? QBrush(QColor(150, 150, 150)) : QBrush();
    for (int c = 0; c < 2; ++c)
        if (QStandardItem* celda = modelo_->item(fila, c))
            celda->setForeground(color);
}

bool FrmCategorias2::Fantasma(int fila) const
{
    const QStandardItem* it = modelo_->item(fila, 0);
    return it && it->data(kFantasma).toBool();
}

// Rebuilds the list for one category: subcategories first, then each class of element, counting
// them for the header. The selection is lost, because the old rows are removed.
void FrmCategorias2::RellenaLista(const QString& ruta)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    lblCateg_->setText(CaptionRuta(ruta));
    lblContenidos_->clear();
    const std::int32_t c = IndiceCategoria(ruta);
    modelo_->removeRows(0, modelo_->rowCount());
    std::int32_t subcategorias = 0;
    {
        auto rs = BD().OpenRecordset(QStringLiteral("select Nombre from Categs2 where Madre = ") + QString::number(c) +
                                     QStringLiteral(" order by Nombre;"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString nombre = rs->Fields(0)->Value().toString();
            AñadeFila(ClaveSubcategoria(ruta, nombre), nombre, Const(42), 1);
            ++subcategorias;
        }
    }
    const bool conSub = Opciones().MuestraSubcategs;
    // When elements of subcategories are shown too, the category's entries in ListaCategs exist
    // only while this object lives, and the queries below join against them by Base. The
    // destructor releases them on any way out of the function, and swallows errors because one
    // leaving a destructor during another error would end the program.
    struct Lista {
        std::int32_t c;
        bool activa;
        Lista(std::int32_t cat, bool a) : c(cat), activa(a)
        {
            if (activa)
                ListaCategoriasBase(c);
        }
        ~Lista()
        {
            if (activa)
                try {
                    LiberaCategoriasBase(c);
                } catch (...) {
                }
        }
    } lista(c, conSub);
    // One counter per class, so Clases() may not grow past five entries without this array growing
    // as well.
    std::array<std::int32_t, 5> cuentas{};
    for (std::size_t n = 0; n < Clases().size(); ++n) {
        const ClaseElemento& k = Clases()[n];
        const QString t = QLatin1String(k.tabla), col = QLatin1String(k.columna);
        // The three values go into one arg() call, which replaces them in a single pass. Chained
        // calls could take a percent sign inside a value for another marker.
        const QString sql =
            conSub ? QStringLiteral("select %1.Index, %1.%2 from %1, ListaCategs where %1.Categ = ListaCategs.Categ "
                                    "and ListaCategs.Base = %3 order by %1.%2;")
                         .arg(t, col, QString::number(c))
                   : QStringLiteral("select Index, %2 from %1 where Categ = %3 order by %2;")
                         .arg(t, col, QString::number(c));
        auto rs = BD().OpenRecordset(sql);
        const QString tipo = Capitaliza(Const(k.singular));
        for (; !rs->Eof(); rs->MoveNext()) {
            const std::int32_t indice = rs->Fields(0)->Value().toInt();
            const QVariant texto = rs->Fields(1)->Value();
            const QString t = texto.isNull() ? QString() : texto.toString();
            // Question texts go through LecturaLlana before they are shown; the other classes use
            // the column as it is. Class n takes picture n + 2, so the order of Clases() has to
            // match the pictures: the first class gets 2, the fifth gets 6.
            AñadeFila(QLatin1String(k.prefijo) + QString::number(indice),
                      k.codigo == Tipo::Pregunta ? LecturaLlana(t) : t, tipo, int(n) + 2);
            // The grey of cut items lives in the rows, so a refill has to put it back from the
            // clipboard.
            if (modoPortapapeles_ == 1 && portapapeles_.FindItem(indice, k.codigo) >= 0)
                MarcaFantasma(modelo_->rowCount() - 1, true);
            ++cuentas[n];
        }
    }
    lblContenidos_->setText(FraseContenidos(subcategorias, cuentas));
}

QString ClaveFila(const QStandardItemModel* m, int fila)
{
    const QStandardItem* it = m->item(fila, 0);
    return it ? it->data(kClave).toString() : QString();
}

// The header's sentence for the rows the list holds now.
static QString FraseDeFilas(const QStandardItemModel* m)
{
    std::int32_t subcategorias = 0;
    std::array<std::int32_t, 5> cuentas{};
    for (int i = 0; i < m->rowCount(); ++i) {
        const QString clave = ClaveFila(m, i);
        if (clave.startsWith(QStringLiteral("Cat"))) {
            ++subcategorias;
            continue;
        }
        // Elements are told apart by the prefix of their key, so no class prefix may begin with
        // another one, or a row would be counted twice.
        for (std::size_t n = 0; n < Clases().size(); ++n)
            if (clave.startsWith(QLatin1String(Clases()[n].prefijo)))
                ++cuentas[n];
    }
    return FraseContenidos(subcategorias, cuentas);
}

// Walks the model instead of the selection, so the keys come in row order and once per row,
// whichever cells are selected.
QStringList FrmCategorias2::ClavesSeleccionadas() const
{
    QStringList r;
    const QItemSelectionModel* s = lista_->selectionModel();
    for (int i = 0; i < modelo_->rowCount(); ++i)
        if (s->isSelected(modelo_->index(i, 0)))
            r << ClaveFila(modelo_, i);
    return r;
}

// Replaces the selection with the rows whose keys are given. Keys that are no longer in the list
// are passed over.
void FrmCategorias2::SeleccionaClaves(const QStringList& claves)
{
    QItemSelectionModel* s = lista_->selectionModel();
    s->clearSelection();
    for (int i = 0; i < modelo_->rowCount(); ++i)
        if (claves.contains(ClaveFila(modelo_, i)))
            s->select(modelo_->index(i, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool FrmCategorias2::HaySeleccion() const
{
    return lista_->selectionModel()->hasSelection();
}

// Turns the selected keys into database pairs. A key whose type cannot be told is left out, so the
// result may be shorter than the selection.
std::vector<Par> FrmCategorias2::ParesSeleccionados() const
{
    std::vector<Par> pares;
    for (const QString& clave : ClavesSeleccionadas()) {
        std::int32_t indice = 0;
        const std::int16_t tipo = ObtieneTipoElemento(clave, indice);
        if (tipo != Tipo::Desconocido)
            pares.push_back({indice, tipo});
    }
    return pares;
}

// Fills the list passed by the caller and sets mode 2, copy. It serves both the clipboard and the
// start of a drag. A copy takes nothing away, so no row stays grey.
void FrmCategorias2::CopiarSeleccion(cItemList& lista, int& modo)
{
    lista.Clear();
    for (const Par& p : ParesSeleccionados())
        lista.AddItem(p.indice, -1, p.tipo);
    for (int i = 0; i < modelo_->rowCount(); ++i)
        MarcaFantasma(i, false);
    modo = 2;
}

// Fills the list and sets mode 1, move. The items stay where they are until the paste; here they
// only turn grey, and rows outside the selection go back to normal.
void FrmCategorias2::CortarSeleccion(cItemList& lista, int& modo)
{
    lista.Clear();
    const QItemSelectionModel* s = lista_->selectionModel();
    for (int i = 0; i < modelo_->rowCount(); ++i) {
        const bool sel = s->isSelected(modelo_->index(i, 0));
        std::int32_t indice = 0;
        const std::int16_t tipo = ObtieneTipoElemento(ClaveFila(modelo_, i), indice);
        if (sel && tipo != Tipo::Desconocido) {
            lista.AddItem(indice, -1, tipo);
            MarcaFantasma(i, true);
        } else if (!sel) {
            MarcaFantasma(i, false);
        }
    }
    modo = 1;
}

void FrmCategorias2::Copiar()
{
    CopiarSeleccion(portapapeles_, modoPortapapeles_);
}

void FrmCategorias2::Cortar()
{
    CortarSeleccion(portapapeles_, modoPortapapeles_);
}

// The clipboard is passed by reference, so a paste that succeeds also empties it: the same items
// cannot be pasted twice.
void FrmCategorias2::Pegar()
{
    if (nodoActual_)
        PegarElementos(portapapeles_, modoPortapapeles_, nodoActual_->data(0, kClave).toString());
}

// Common end of paste, move and drop, with mode 1 to move and 2 to copy. On failure or cancel it
// returns early with the list untouched and the view as it was; on success the tree is patched for
// each category moved and the list is read again.
void FrmCategorias2::PegarElementos(cItemList& lista, int modo, const QString& destino)
{
    std::vector<Par> pares;
    for (std::int32_t i = 0; i < lista.ListCount(); ++i)
        pares.push_back({lista.ItemData(i), std::int16_t(lista.ItemType(i))});
    ResultadoPegado r;
    {
        // Long pastes show the progress window, whose cancel rolls everything back.
        Progreso progreso(pares.size() > 20, Const(modo == 1 ? 11 : 15), std::int32_t(pares.size()));
        r = PegaElementos(pares, modo, destino, [&](int i) { return progreso.Avanza(i); });
    }
    if (!r.hecho)
        return;
    lista.Clear();
    // Node keys end in a slash, so "/Arte" has to become "/Arte/" or Nodo would not find it.
    const QString clave = destino.endsWith(u'/') ? destino : destino + u'/';
    for (const CategoriaMovida& m : r.movidas) {
        QuitaNodo(m.rutaAnterior + m.nombre + QStringLiteral("/"));
        // Runs once at most. If the destination has not been loaded there is nothing to patch, and
        // its children are read when the user gets to it.
        for (QTreeWidgetItem* n = Nodo(clave); n; n = nullptr) {
            if (QTreeWidgetItem* hija = AñadeNodo(n, m.nombre))
                RellenaNodo(hija);
        }
    }
    if (nodoActual_)
        RellenaLista(nodoActual_->data(0, kClave).toString());
    if (modo == 2 && r.categoriaEnCopia)
        MsgBoxPlus(Const(16), QString(), 64, Const(15));
}

// Removes a node and its branch, but never the root, which has no parent.
void FrmCategorias2::QuitaNodo(const QString& clave)
{
    // Keys are compared as the database compares names.
    std::vector<QTreeWidgetItem*> pendientes{tvCategs_->topLevelItem(0)};
    while (!pendientes.empty()) {
        QTreeWidgetItem* n = pendientes.back();
        pendientes.pop_back();
        if (!n)
            continue;
        if (n->parent() && n->data(0, kClave).toString().compare(clave, Qt::CaseInsensitive) == 0) {
            // The current node is affected both when it is the one removed and when it lies
            // somewhere below it, so the search goes up through its ancestors.
            const bool eraActual = nodoActual_ == n || (nodoActual_ && [&] {
                for (QTreeWidgetItem* a = nodoActual_; a; a = a->parent())
                    if (a == n)
                        return true;
                return false;
            }());
            QTreeWidgetItem* madre = n->parent();
            if (eraActual) {
                // The pointer is cleared and the parent made current before the delete, so that
                // nothing refers to freed nodes. The check after the delete selects the parent by
                // hand when no current item signal did so.
                nodoActual_ = nullptr;
                tvCategs_->setCurrentItem(madre);
            }
            delete n;
            if (eraActual && nodoActual_ != tvCategs_->currentItem())
                SeleccionaNodo(tvCategs_->currentItem());
            return;
        }
        for (int i = 0; i < n->childCount(); ++i)
            pendientes.push_back(n->child(i));
    }
}

// Moves the selection to a category chosen in a dialog that opens on the current one. It uses the
// drag list, not the clipboard, so what the user had cut or copied is kept. Choosing the current
// category again does nothing.
void FrmCategorias2::MoverA()
{
    if (!nodoActual_)
        return;
    const QString actual = nodoActual_->data(0, kClave).toString();
    std::int32_t k = IndiceCategoria(actual);
    bool cancelar = true;
    frmPideCateg::MostrarEx(Const(11), Const(29), k, cancelar);
    if (cancelar)
        return;
    const QString p = RutaCategoria(k);
    if (p == actual)
        return;
    CortarSeleccion(listaArrastre_, modoArrastre_);
    PegarElementos(listaArrastre_, 1, p);
}

void FrmCategorias2::Añadir()
{
    if (!nodoActual_)
        return;
    const QString clave = nodoActual_->data(0, kClave).toString();
    // CreaCategoria gives back the name of the new category; an empty one means that none was
    // created.
    const QString nombre = CreaCategoria(clave);
    if (nombre.isEmpty())
        return;
    lista_->selectionModel()->clearSelection();
    // The new row goes at the end, out of alphabetical order, until the list is next read. That
    // keeps it in place while it is selected and takes the focus.
    QStandardItem* fila = AñadeFila(ClaveSubcategoria(clave, nombre), nombre, Const(42), 1);
    lista_->setCurrentIndex(fila->index());
    lista_->selectionModel()->select(fila->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    (vista_ == 3 ? static_cast<QWidget*>(detalles_) : lista_)->setFocus();
    lblContenidos_->setText(FraseDeFilas(modelo_));
    // Marked as read before the child is added, so that a later RellenaNodo does not query this
    // node and meet the new name as a repeated one.
    nodoActual_->setData(0, kCargado, QStringLiteral("*"));
    if (!AñadeNodo(nodoActual_, nombre))
        Mensaje(Const(26), 16, Const(27));
}

void FrmCategorias2::CambiarNombre()
{
    QTreeWidgetItem* n = tvCategs_->currentItem();
    if (!n)
        return;
    if (n->data(0, kClave).toString() == QStringLiteral("/")) {
        Mensaje(Const(8), 64, windowTitle());
        return;
    }
    // The old name is kept and the flag raised before the editor opens, because TerminaEdicion
    // compares with the first and the itemChanged handler does nothing without the second.
    nombreAnterior_ = n->text(0);
    editandoNombre_ = true;
    tvCategs_->setFocus();
    tvCategs_->editItem(n, 0);
}

// Renames the subcategory on the current row of the list, asking for the name in a dialog. The
// tree's own edit is not involved, so the matching node, the keys below it and the row are updated
// here.
void FrmCategorias2::CambiarNombreFila()
{
    const auto* vista = static_cast<const QAbstractItemView*>(ListaActiva());
    const QModelIndex actual = vista->currentIndex();
    if (!actual.isValid())
        return;
    const QString fila = ClaveFila(modelo_, actual.row());
    // Only subcategory rows pass. Their key wraps the path between "Cat#" and "#": "Cat#/Arte/#"
    // has 11 characters and mid(4, 6) gives "/Arte/". A key of five characters or fewer has no
    // path inside.
    if (!fila.startsWith(QStringLiteral("Cat")) || fila.size() <= 5 || fila.back() != u'#')
        return;
    const QString clave = fila.mid(4, fila.size() - 5);
    const QString anterior = modelo_->item(actual.row(), 0)->text();
    Peticion p;
    p.tipo = TipoPeticion::Entrada;
    p.titulo = Const(20);
    p.mensaje = Globales::Consts(70);
    p.valor = anterior;
    p.dueño = this;
    const QVariant respuesta = Pregunta(p);
    const QString nuevo = respuesta.isNull() ? QString() : respuesta.toString();
    if (respuesta.isNull() || nuevo == anterior)
        return;
    // Zero accepts the name; any other value is the number of the message that explains the
    // refusal.
    if (const int rechazo = CompruebaNombreNuevo(clave, nuevo)) {
        Mensaje(Const(rechazo), 64, Const(20));
        return;
    }
    const std::int32_t k = IndiceCategoria(clave);
    if (k == 0)
        LanzaError(3021, QStringLiteral("La categoría %1 ya no existe.").arg(CaptionRuta(clave)));
    CambiaNombre(k, nuevo);
    if (QTreeWidgetItem* n = Nodo(clave)) {
        // Signals are blocked so that these changes are not seen as an edit made in the tree.
        const QSignalBlocker b(tvCategs_);
        n->setText(0, nuevo);
        ReclavaSubarbol(n, RutaCategoria(k));
    }
    QStandardItem* it = modelo_->item(actual.row(), 0);
    it->setText(nuevo);
    it->setData(QStringLiteral("Cat#") + AñadeSiFalta(RutaCategoria(k), QStringLiteral("/")) + u'#', kClave);
}

// Completes an edit made in the tree. Returns false only when the name is refused; an unchanged
// name ends the edit without touching the database.
bool FrmCategorias2::TerminaEdicion(const QString& nuevo)
{
    QTreeWidgetItem* n = nodoActual_;
    if (!n || nuevo == nombreAnterior_) {
        editandoNombre_ = false;
        return true;
    }
    const QString clave = n->data(0, kClave).toString();
    const int rechazo = CompruebaNombreNuevo(clave, nuevo);
    if (rechazo != 0) {
        // The refused edit ends: the node keeps its name and the keys work again.
        editandoNombre_ = false;
        const QSignalBlocker b(tvCategs_);
        n->setText(0, nombreAnterior_);
        Mensaje(Const(rechazo), 64, Const(20));
        return false;
    }
    const std::int32_t k = IndiceCategoria(clave);
    if (k == 0)
        LanzaError(3021, QStringLiteral("La categoría %1 ya no existe.").arg(CaptionRuta(clave)));
    CambiaNombre(k, nuevo);
    {
        const QSignalBlocker b(tvCategs_);
        n->setText(0, nuevo);
    }
    // The path is asked for again after the change, since it now contains the new name, and is
    // given to the whole branch before the header is built from the node's key.
    ReclavaSubarbol(n, RutaCategoria(k));
    lblCateg_->setText(CaptionRuta(n->data(0, kClave).toString()));
    editandoNombre_ = false;
    return true;
}

// After "/Arte/" becomes "/Artes/", its child Roma goes from "/Arte/Roma/" to "/Artes/Roma/", and
// so on downwards. The key must end in a slash, because the children's keys are joined straight to
// it. Nodes not read yet need nothing: they get their key when they are added.
void FrmCategorias2::ReclavaSubarbol(QTreeWidgetItem* nodo, const QString& clave)
{
    // The loaded nodes below keep their keys in step with the new path.
    nodo->setData(0, kClave, clave);
    for (int i = 0; i < nodo->childCount(); ++i) {
        QTreeWidgetItem* h = nodo->child(i);
        ReclavaSubarbol(h, clave + h->text(0) + QStringLiteral("/"));
    }
}

// Says which side a command applies to. A forced value wins over the focus; with the focus on
// neither side the answer is Ninguno, and Borrar then finds nothing to delete.
FrmCategorias2::Control FrmCategorias2::ControlActivo() const
{
    if (forzado_ != Control::Ninguno)
        return forzado_;
    const QWidget* f = QApplication::focusWidget();
    if (f == lista_ || f == detalles_)
        return Control::Lista;
    if (f == tvCategs_)
        return Control::Arbol;
    return Control::Ninguno;
}

QWidget* FrmCategorias2::ListaActiva() const
{
    return vista_ == 3 ? static_cast<QWidget*>(detalles_) : lista_;
}

// Deletes the selected rows or the current tree node, depending on which side is active. Checks
// come first, then the question to the user, then the database, and the screen last, so a refusal
// at any point leaves the view as it was.
void FrmCategorias2::Borrar()
{
    const QString titulo = Const(2);
    std::vector<Par> pares;
    QStringList claves;
    switch (ControlActivo()) {
    case Control::Lista:
        pares = ParesSeleccionados();
        break;
    case Control::Arbol: {
        QTreeWidgetItem* n = tvCategs_->currentItem();
        if (!n)
            break;
        const QString clave = n->data(0, kClave).toString();
        if (clave == QStringLiteral("/")) {
            Mensaje(Const(5), 64, titulo);
            return;
        }
        const std::int32_t k = IndiceCategoria(clave);
        if (k == 0)
            LanzaError(3021, QStringLiteral("La categoría %1 ya no existe.").arg(CaptionRuta(clave)));
        pares.push_back({k, Tipo::Categoria});
        break;
    }
    default:
        break;
    }
    if (pares.empty()) {
        Mensaje(Const(4), 64, titulo);
        return;
    }
    {
        // One category that still has elements, or one test in use, stops the whole operation
        // before anything is deleted.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        for (const Par& p : pares) {
            if (p.tipo == Tipo::Categoria && CategoriaConElementos(p.indice)) {
                // The wait cursor is swapped for an arrow while the message is up. One override is
                // removed and one added, so the guard's single restore still leaves the count
                // even.
                QApplication::restoreOverrideCursor();
                QApplication::setOverrideCursor(Qt::ArrowCursor);
                Mensaje(Const(6), 64, titulo);
                return;
            }
            if (p.tipo == Tipo::Test && TestUsado(p.indice)) {
                QApplication::restoreOverrideCursor();
                QApplication::setOverrideCursor(Qt::ArrowCursor);
                Mensaje(Const(53), 64, titulo);
                return;
            }
        }
    }
    QString pregunta;
    if (pares.size() == 1) {
        static const std::map<std::int16_t, int> mensajes{{Tipo::Pregunta, 46}, {Tipo::Imagen, 47}, {Tipo::Texto, 48},
                                                          {Tipo::Test, 49},     {Tipo::Video, 50},  {Tipo::Categoria, 51}};
        const auto it = mensajes.find(pares[0].tipo);
        pregunta = Const(it == mensajes.end() ? 52 : it->second);
    } else {
        pregunta = cLocalize::FormatString(Const(7), int(pares.size()));
    }
    if (Mensaje(pregunta, EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, titulo) == RespuestaMsg::No)
        return;
    // Keys of the rows and nodes to remove, while their rows still exist.
    for (const Par& p : pares)
        claves << ClaveElemento(p.tipo, p.indice);
    {
        Progreso progreso(pares.size() > 20, titulo, std::int32_t(pares.size()));
        BorraElementos(pares, [&](int i) { return progreso.Avanza(i); });
        // A cancelled delete leaves tree, rows and clipboard alone.
        if (progreso.Cancelado())
            return;
    }
    for (const QString& c : claves) {
        // A category is removed from the tree as well as from the list, and its path is cut out of
        // the key as for a rename. Other elements only have a row.
        if (c.startsWith(QStringLiteral("Cat#")))
            QuitaNodo(c.mid(4, c.size() - 5));
        for (int i = 0; i < modelo_->rowCount(); ++i)
            if (ClaveFila(modelo_, i).compare(c, Qt::CaseInsensitive) == 0) {
                modelo_->removeRow(i);
                break;
            }
    }
    // The clipboard may name items that have just been deleted, so it is emptied.
    portapapeles_.Clear();
}

void FrmCategorias2::Buscar()
{
    const QString p = frmBuscarCateg::Mostrar();
    if (p.isEmpty())
        return;
    QTreeWidgetItem* antes = tvCategs_->currentItem();
    QTreeWidgetItem* n = tvCategs_->topLevelItem(0);
    // Follows the path down from the root, comparing names without regard to case and reading each
    // level before the next step: "/Arte/Roma/" is split into Arte and Roma. If a name is missing,
    // n becomes null and the selection does not move.
    if (p != QStringLiteral("/")) {
        const QStringList partes = p.mid(1).split(u'/', Qt::SkipEmptyParts);
        for (const QString& parte : partes) {
            QTreeWidgetItem* siguiente = nullptr;
            for (int i = 0; n && i < n->childCount(); ++i)
                if (n->child(i)->text(0).toLower() == parte.toLower()) {
                    siguiente = n->child(i);
                    break;
                }
            if (!siguiente) {
                n = nullptr;
                break;
            }
            RellenaNodo(siguiente);
            n = siguiente;
        }
    }
    if (!n || n == antes)
        return;
    for (QTreeWidgetItem* a = n->parent(); a; a = a->parent())
        a->setExpanded(true);
    tvCategs_->setCurrentItem(n);
    tvCategs_->scrollToItem(n);
}

// Works only on nodes already loaded, and does nothing for others. The subcategories listed in the
// window qualify, since they are children of the current node.
void FrmCategorias2::MuestraCategoria(const QString& ruta)
{
    if (QTreeWidgetItem* n = Nodo(ruta)) {
        for (QTreeWidgetItem* a = n->parent(); a; a = a->parent())
            a->setExpanded(true);
        tvCategs_->setCurrentItem(n);
    }
}

void FrmCategorias2::Subir()
{
    QTreeWidgetItem* n = tvCategs_->currentItem();
    if (n && n->parent())
        tvCategs_->setCurrentItem(n->parent());
}

// Opens the current row: a subcategory becomes the current category, and an element goes to the
// viewer for its type. The row must also be selected, because with extended selection the current
// row can be one the user has just deselected.
void FrmCategorias2::AbreFila()
{
    const QModelIndex actual = lista_->currentIndex();
    if (!actual.isValid() || !lista_->selectionModel()->isSelected(modelo_->index(actual.row(), 0)))
        return;
    const QString clave = ClaveFila(modelo_, actual.row());
    const QString prefijo = clave.left(3);
    if (prefijo == QStringLiteral("Cat")) {
        if (clave.size() > 5 && clave.back() == u'#')
            MuestraCategoria(clave.mid(4, clave.size() - 5));
        return;
    }
    std::int32_t n = 0;
    const std::int16_t tipo = ObtieneTipoElemento(clave, n);
    const VisoresElementos& v = Visores();
    // Tells the user which function is missing when the viewer for that type has not been set.
    auto noDisponible = [&](const QString& funcion) {
        Mensaje(cLocalize::FormatString(principal_.Consts(51), funcion), 64, windowTitle());
    };
    switch (tipo) {
    case Tipo::Pregunta:
        v.MostrarPregunta ? v.MostrarPregunta(n, 0) : noDisponible(QStringLiteral("Mostrar pregunta"));
        break;
    case Tipo::Imagen: {
        const QString archivo = RutaAbsoluta(CampoTexto(QStringLiteral("Imagenes"), QStringLiteral("Arch"), n),
                                             Opciones().ImagesPath);
        v.MostrarImagen ? v.MostrarImagen(archivo) : noDisponible(QStringLiteral("Mostrar imagen"));
        break;
    }
    case Tipo::Texto:
        v.MostrarTexto ? v.MostrarTexto(Const(19), CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), n), 2, n)
                       : noDisponible(Const(19));
        break;
    case Tipo::Test:
        v.MostrarTest ? v.MostrarTest(n) : noDisponible(QStringLiteral("Mostrar test"));
        break;
    case Tipo::Video: {
        const QString archivo =
            RutaAbsoluta(CampoTexto(QStringLiteral("Videos"), QStringLiteral("Arch"), n), Opciones().VidsPath);
        v.MostrarVideo ? v.MostrarVideo(archivo) : noDisponible(QStringLiteral("Mostrar vídeo"));
        break;
    }
    default:
        break;
    }
}

// 3 shows the table with its type column, 0 large icons, and any other number the compact list.
// Leaving early for 3 keeps the settings of lista_ as they were.
void FrmCategorias2::Ver(int estilo)
{
    vista_ = estilo;
    // The keyboard stays in the list when its view changes.
    const bool conFoco = lista_->hasFocus() || detalles_->hasFocus();
    pila_->setCurrentWidget(estilo == 3 ? static_cast<QWidget*>(detalles_) : lista_);
    if (conFoco)
        pila_->currentWidget()->setFocus();
    if (estilo == 3)
        return;
    if (estilo == 0) {
        // The mode goes first, as setViewMode can reset the layout properties set after it.
        lista_->setViewMode(QListView::IconMode);
        lista_->setIconSize(QSize(32, 32));
        lista_->setGridSize(QSize(96, 64));
        lista_->setWordWrap(true);
        lista_->setFlow(QListView::LeftToRight);
    } else {
        lista_->setViewMode(QListView::ListMode);
        lista_->setIconSize(QSize(16, 16));
        lista_->setGridSize(QSize());
        lista_->setWordWrap(false);
        lista_->setFlow(QListView::TopToBottom);
        lista_->setWrapping(true);
    }
    lista_->setMovement(QListView::Static);
    // QListView turns dragging off when its movement is set to Static, so it has to be enabled
    // again after that call.
    lista_->setDragEnabled(true);
}

// Brings the shared actions up to date with this window just before the menu is shown: copy, cut
// and move need a selection, and paste needs something on the clipboard. Actions the main window
// lacks are skipped.
QMenu* FrmCategorias2::ObtieneMenuAcciones(FrmMain& principal)
{
    const bool sel = HaySeleccion();
    for (const char* n : {"cmdAccCategsCopiar", "cmdAccCategsCortar", "cmdAccCategsMoverA"})
        if (QAction* a = principal.Accion(QLatin1String(n)))
            a->setEnabled(sel);
    if (QAction* a = principal.Accion(QStringLiteral("cmdAccCategsPegar")))
        a->setEnabled(portapapeles_.ListCount() > 0);
    for (int v : {0, 2, 3})
        if (QAction* a = principal.Accion(QStringLiteral("cmdAccCategsVer%1").arg(v))) {
            a->setCheckable(true);
            a->setChecked(vista_ == v);
        }
    return principal.Menu(QStringLiteral("mnuAccCategs"));
}

// Shows the actions menu with the entries that make no sense on the clicked side hidden: for the
// tree those of the list, for the list the rename entry.
void FrmCategorias2::MenuEmergente(bool arbol, const QPoint& donde)
{
    QMenu* menu = ObtieneMenuAcciones(principal_);
    if (!menu)
        return;
    QStringList ocultas;
    if (arbol)
        ocultas = {QStringLiteral("cmdAccCategsCopiar"), QStringLiteral("cmdAccCategsCortar"),
                   QStringLiteral("cmdAccCategsMoverA"), QStringLiteral("cmdAccCategsPegar"),
                   QStringLiteral("cmdAccCategsVer0"),   QStringLiteral("cmdAccCategsVer2"),
                   QStringLiteral("cmdAccCategsVer3")};
    else
        ocultas = {QStringLiteral("cmdAccCategsCambiarNombre")};
    std::vector<QAction*> acciones;
    for (const QString& n : ocultas)
        if (QAction* a = principal_.Accion(n)) {
            a->setVisible(false);
            acciones.push_back(a);
        }
    // Separators with nothing visible on one side go too.
    std::vector<QAction*> separadores;
    if (arbol)
        for (QAction* a : menu->actions())
            if (a->isSeparator() && a->isVisible()) {
                a->setVisible(false);
                separadores.push_back(a);
            }
    // exec returns once the menu closes, and only then are the entries shown again. The actions
    // belong to the main window, so left hidden they would be missing wherever else they appear.
    menu->exec(donde);
    for (QAction* a : acciones)
        a->setVisible(true);
    for (QAction* a : separadores)
        a->setVisible(true);
}

// Runs a command by its name, as sent from the main window. A name that is not listed raises an
// error. Ver without an argument gets 0, the large icons.
void FrmCategorias2::Operacion(const QString& nombre, const QVariantList& argumentos)
{
    if (nombre == QStringLiteral("Añadir"))
        Añadir();
    else if (nombre == QStringLiteral("CambiarNombre"))
        CambiarNombre();
    else if (nombre == QStringLiteral("Copiar"))
        Copiar();
    else if (nombre == QStringLiteral("Cortar"))
        Cortar();
    else if (nombre == QStringLiteral("Pegar"))
        Pegar();
    else if (nombre == QStringLiteral("MoverA"))
        MoverA();
    else if (nombre == QStringLiteral("Ver"))
        Ver(argumentos.value(0).toInt());
    else if (nombre == QStringLiteral("Subir"))
        Subir();
    else
        LanzaNoAdmitido(nombre);
}

// No modifier key moves (1), Ctrl alone copies (2), and any other combination refuses the drop
// (0). Other flags, such as the keypad's, are masked out first so that they do not count.
int FrmCategorias2::ModoSoltar(Qt::KeyboardModifiers teclas)
{
    teclas &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (teclas == Qt::NoModifier)
        return 1;
    if (teclas == Qt::ControlModifier)
        return 2;
    return 0;
}

// Handles the whole drag for the tree and both list views, and consumes the event so that Qt's
// views do not rearrange rows themselves. What is dropped comes from listaArrastre_, filled when
// the drag began, so drags from anywhere but this window's lists are refused.
bool FrmCategorias2::Soltar(QObject* donde, QEvent* e)
{
    auto* d = static_cast<QDropEvent*>(e);
    const bool nuestro = d->source() == lista_ || d->source() == detalles_;
    const QPoint pos = d->position().toPoint();
    const int modo = ModoSoltar(d->modifiers());
    if (donde == tvCategs_->viewport()) {
        QTreeWidgetItem* n = nuestro ? tvCategs_->itemAt(pos) : nullptr;
        if (e->type() == QEvent::Drop) {
            if (n && modo != 0 && listaArrastre_.ListCount() > 0) {
                d->setDropAction(modo == 1 ? Qt::MoveAction : Qt::CopyAction);
                d->accept();
                const QString destino = n->data(0, kClave).toString();
                Protegido(windowTitle(), [&] { PegarElementos(listaArrastre_, modo, destino); });
            } else {
                d->ignore();
            }
            resaltadoArbol_ = nullptr;
            return true;
        }
        resaltadoArbol_ = n;
    } else {
        auto* vista = donde == lista_->viewport() ? static_cast<QAbstractItemView*>(lista_) : detalles_;
        const QModelIndex i = nuestro ? vista->indexAt(pos) : QModelIndex();
        const bool sub = i.isValid() && ClaveFila(modelo_, i.row()).startsWith(QStringLiteral("Cat"));
        if (e->type() == QEvent::Drop) {
            if (sub && modo != 0 && listaArrastre_.ListCount() > 0 && nodoActual_) {
                d->setDropAction(modo == 1 ? Qt::MoveAction : Qt::CopyAction);
                d->accept();
                // The list shows the children of the current node, so the destination is that
                // node's path plus the row's name: "/Arte/" and "Roma" give "/Arte/Roma/".
                const QString destino =
                    nodoActual_->data(0, kClave).toString() + modelo_->item(i.row(), 0)->text() + QStringLiteral("/");
                // Cleared before the paste, because refilling the list renumbers the rows.
                resaltadoLista_ = -1;
                Protegido(windowTitle(), [&] { PegarElementos(listaArrastre_, modo, destino); });
            } else {
                d->ignore();
            }
            resaltadoLista_ = -1;
            return true;
        }
        resaltadoLista_ = sub ? i.row() : -1;
        // Over a list only a subcategory row can be a target; elements and empty space refuse the
        // drag.
        if (!sub) {
            d->ignore();
            return true;
        }
    }
    if (!nuestro || modo == 0 || (donde == tvCategs_->viewport() && !resaltadoArbol_)) {
        d->ignore();
        return true;
    }
    d->setDropAction(modo == 1 ? Qt::MoveAction : Qt::CopyAction);
    d->accept();
    return true;
}

bool FrmCategorias2::eventFilter(QObject* objeto, QEvent* e)
{
    // Returning true consumes the event, and breaking out lets the widget go on with it. Keys are
    // tried in order: the common verbs, then the clipboard, then the plain keys, which are reached
    // only without Shift, Ctrl or Alt.
    const bool vistaLista = objeto == lista_ || objeto == detalles_;
    const bool puertoLista = objeto == lista_->viewport() || objeto == detalles_->viewport();
    switch (e->type()) {
    case QEvent::KeyPress: {
        if (!(objeto == tvCategs_ || vistaLista))
            break;
        auto* k = static_cast<QKeyEvent*>(e);
        // The generic verbs' keys of every entity window: Ins or Ctrl+N adds a
        // subcategory, Ctrl+F finds a category.
        const QString verbo = VerboDeTecla(k->key(), k->modifiers());
        if (verbo == QStringLiteral("Añadir")) {
            Protegido(windowTitle(), [&] { Añadir(); });
            return true;
        }
        if (verbo == QStringLiteral("Buscar")) {
            Protegido(windowTitle(), [&] { Buscar(); });
            return true;
        }
        // The clipboard's usual keys, so moving items needs no mouse.
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            if (k->key() == Qt::Key_C && vistaLista) {
                Copiar();
                return true;
            }
            if (k->key() == Qt::Key_X && vistaLista) {
                Cortar();
                return true;
            }
            // Paste works from the tree too, because its target is the current category; copy and
            // cut need rows and so only answer in the list.
            if (k->key() == Qt::Key_V) {
                Protegido(Const(11), [&] { Pegar(); });
                return true;
            }
        }
        if (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            break;
        switch (k->key()) {
        case Qt::Key_Backspace:
            if (!editandoNombre_)
                Protegido(windowTitle(), [&] { Subir(); });
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (vistaLista)
                Protegido(windowTitle(), [&] { AbreFila(); });
            // The key is passed on to the view even after the row has been opened.
            return false;
        case Qt::Key_Delete:
            // While a node's name is being edited, Delete on the tree must not remove the
            // category; the key is swallowed instead.
            if (vistaLista || !editandoNombre_)
                Protegido(Const(2), [&] { Borrar(); });
            return true;
        case Qt::Key_F2:
            if (objeto == tvCategs_)
                Protegido(Const(20), [&] { CambiarNombre(); });
            else if (vistaLista)
                Protegido(Const(20), [&] { CambiarNombreFila(); });
            return true;
        default:
            break;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (objeto == tvCategs_->viewport()) {
            if (m->button() == Qt::LeftButton) {
                // The press comes before the selection changes, so the node that was current is
                // noted here and itemClicked can tell a second click on it, which renames, from
                // the click that selects it. The state of the edit is noted too, so that a click
                // that ends one does not start another.
                editandoAlPulsar_ = editandoNombre_;
                editandoNombre_ = false;
                nodoAlPulsar_ = tvCategs_->currentItem();
            } else if (m->button() == Qt::RightButton) {
                // The right button does not select the node under it.
                Protegido(windowTitle(), [&] { MenuEmergente(true, QCursor::pos()); });
                return true;
            }
        } else if (puertoLista) {
            auto* vista = objeto == lista_->viewport() ? static_cast<QAbstractItemView*>(lista_) : detalles_;
            // A click on empty space leaves no current row, so Enter or a rename afterwards has
            // nothing to act on.
            if (m->button() == Qt::LeftButton && !vista->indexAt(m->position().toPoint()).isValid())
                vista->setCurrentIndex(QModelIndex());
        }
        break;
    }
    case QEvent::ContextMenu: {
        auto* c = static_cast<QContextMenuEvent*>(e);
        if (objeto == tvCategs_->viewport() || objeto == tvCategs_) {
            // From the keyboard the menu opens by the selected node.
            if (c->reason() != QContextMenuEvent::Mouse) {
                QTreeWidgetItem* n = tvCategs_->currentItem();
                const QPoint p = n ? tvCategs_->viewport()->mapToGlobal(tvCategs_->visualItemRect(n).bottomLeft())
                                   : c->globalPos();
                Protegido(windowTitle(), [&] { MenuEmergente(true, p); });
            }
            // The tree's mouse menu has already opened on the press of the right button, so the
            // event that follows is swallowed to avoid a second one.
            return true;
        }
        if (puertoLista || vistaLista) {
            auto* vista = pila_->currentWidget() == detalles_ ? static_cast<QAbstractItemView*>(detalles_) : lista_;
            // Opened from the keyboard, the menu goes under the current row instead of wherever
            // the event places it.
            QPoint p = c->globalPos();
            if (c->reason() != QContextMenuEvent::Mouse && vista->currentIndex().isValid())
                p = vista->viewport()->mapToGlobal(vista->visualRect(vista->currentIndex()).bottomLeft());
            Protegido(windowTitle(), [&] { MenuEmergente(false, p); });
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (objeto == tvCategs_->viewport() || puertoLista)
            return Soltar(objeto, e);
        // The window and the frame around the list refuse drops themselves. They also clear the
        // highlight, which would otherwise stay on the last target when the drag leaves it.
        if (objeto == this || objeto->objectName() == QStringLiteral("picFrameCateg")) {
            resaltadoArbol_ = nullptr;
            resaltadoLista_ = -1;
            static_cast<QDropEvent*>(e)->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(objeto, e);
}

// Makes the category dialogs and this window known to the program; it has to run before
// frmCategorías2 can be opened by name. The function registered creates a new window on each call.
void RegistraVentanasCategorias()
{
    RegistraDialogosCategorias();
    RegistroVentanas::Global().RegistraVentana(QStringLiteral("frmCategorías2"), ModoVentana::HijaMdi,
                                               [](FrmMain& principal) { return new FrmCategorias2(principal); });
}
