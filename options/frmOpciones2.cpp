/*
 * Builds the options dialog: a fixed frame with a tree whose nodes carry page indexes, and a stack
 * that receives each page when it is first shown. Choosing a node raises currentItemChanged, which
 * calls MuestraHoja; that creates the page through CreaHoja, loads it, stacks it and rebuilds the
 * Tab order. A call from code goes the other way and moves the tree, with mostrando_ silencing the
 * tree's handler meanwhile. Aceptar validates the loaded pages before applying them and saving.
 * Texts must be defined before the tree and header are filled.
 */
#include "options/frmOpciones2.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "options/CopiasOpciones.h"
#include "options/HojaActualizaciones.h"
#include "options/HojaGeneral.h"
#include "options/HojaHerramientas.h"
#include "options/HojaOpciones.h"
#include "options/HojasAula.h"
#include "options/HojasCarpetas.h"
#include "options/HojasImpresion.h"
#include "options/HojasOrigenDatos.h"
#include "options/TextosOpciones.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "platform/PictureBox.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/cLocalize.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmAcercaDe.h"
#include "ui/DialogoFijo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The answer of a query helper, or its empty value when the database cannot
// give one (no database in the configuration program).
template <typename F, typename T> T SinFallo(F f, T vacio)
{
    // The return type comes from vacio, not from f. Only ErrorEjecucion becomes the empty value;
    // an exception of another type still reaches the caller.
    try {
        return f();
    } catch (const ErrorEjecucion&) {
        return vacio;
    }
}

EntornoOpciones EntornoPorDefecto()
{
    // SeleccionaFormulario, SeleccionaImagen and EligeDSN are left empty here. Calling an empty
    // std::function throws, so whoever uses one of them must test it first.
    EntornoOpciones e;
    e.NombreFormulario = [](std::int32_t creador, std::int32_t codigo) {
        return SinFallo(
            [&] {
                // Index 0 means that no row has this creator and code, so the name is not asked
                // for and the result is an empty string.
                const std::int32_t i = IndicePorCodigo(QStringLiteral("Formularios"), creador, codigo);
                return i == 0 ? QString() : CampoTexto(QStringLiteral("Formularios"), QStringLiteral("Nombre"), i);
            },
            QString());
    };
    e.IndiceDe = [](const QString& tabla, std::int32_t creador, std::int32_t codigo) {
        return SinFallo([&] { return IndicePorCodigo(tabla, creador, codigo); }, std::int32_t(0));
    };
    e.CodigoDe = [](const QString& tabla, std::int32_t indice) {
        return SinFallo(
            [&] {
                // Both fields are read inside one guard: if either read fails the pair is (0, 0),
                // never half of a row.
                return std::pair<std::int32_t, std::int32_t>(CampoLong(tabla, QStringLiteral("Creador"), indice),
                                                             CampoLong(tabla, QStringLiteral("Cod"), indice));
            },
            std::pair<std::int32_t, std::int32_t>(0, 0));
    };
    e.DescripcionImagen = [](std::int32_t indice) {
        return SinFallo([&] { return CampoTexto(QStringLiteral("Imagenes"), QStringLiteral("Desc"), indice); },
                        QString());
    };
    e.DescripcionImagenPorCodigo = [](std::int32_t creador, std::int32_t codigo) {
        return SinFallo(
            [&] {
                const std::int32_t i = IndicePorCodigo(QStringLiteral("Imagenes"), creador, codigo);
                return i == 0 ? QString() : CampoTexto(QStringLiteral("Imagenes"), QStringLiteral("Desc"), i);
            },
            QString());
    };
    e.NombreAplicacion = [](const QString& idApp) { return NombreAplicacion(idApp); };
    // The context is consulted at each call, not once when the environment is built, so the answer
    // follows the database current at that moment.
    e.BaseCopias = [] { return ContextoDatos().bd; };
    e.AcercaDe = [](QWidget* dueño) {
        FrmAcercaDe acerca(dueño, TituloAplicacion(), QCoreApplication::applicationVersion());
        acerca.exec();
    };
    e.LanzaPrograma = [](const QString& programa, const QStringList& argumentos) {
        return QProcess::startDetached(programa, argumentos);
    };
    e.HazBackup = &HazBackupPrograma;
    e.RecuperaBackup = &RecuperaBackupPrograma;
    return e;
}

// Enter on a node takes the user into its page; the tree lets the key go on
// to the dialog, whose default button would otherwise close it.
class EnterEntraEnHoja : public QObject {
public:
    // The tree is the parent, so the filter lives exactly as long as the tree it watches and
    // nobody has to delete it.
    EnterEntraEnHoja(QTreeWidget* arbol) : QObject(arbol), arbol_(arbol) { arbol->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != arbol_ || e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // Enter on the numeric keypad arrives with KeypadModifier set, so that bit is masked out
        // before the test. With Ctrl, Shift or Alt held the key is left to its normal handling.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->modifiers() & ~Qt::KeypadModifier)
            return false;
        // The signal is emitted by hand so that Enter reaches the same slot as an activation by
        // the tree itself. The key is consumed even without a current node, or it would go on to
        // the default button.
        if (QTreeWidgetItem* nodo = arbol_->currentItem())
            Q_EMIT arbol_->itemActivated(nodo, 0);
        return true;
    }

private:
    QTreeWidget* arbol_;
};

// CustomizeWindowHint turns off the default title-bar buttons, so just the title and the close
// button named here remain. changeEvent compares against this same set.
constexpr Qt::WindowFlags kMarco = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   | Qt::WindowCloseButtonHint;

// nivel 0 is a top-level node and 1 hangs from the last level 0 before it, so the order of kNodos
// decides the parents: {1, NodoLimites, 6} falls under {0, NodoAula, 5}. hoja is the index used in
// hojas_ and in CreaHoja.
struct NodoHoja {
    int nivel;
    int texto; // its entry in the message table
    int hoja;
};

// The tree, in its order; the configuration program has no page-header page.
constexpr NodoHoja kNodos[] = {
    {0, TextoOpc::NodoGeneral, 8},          {1, TextoOpc::NodoHerramientas, 9}, {0, TextoOpc::NodoImpresion, 1},
    {1, TextoOpc::NodoEncabezados, 2},      {0, TextoOpc::NodoAula, 5},         {1, TextoOpc::NodoLimites, 6},
    {1, TextoOpc::NodoOrigenAula, 13},      {0, TextoOpc::NodoOrigenDatos, 11}, {0, TextoOpc::NodoCarpetas, 0},
    {1, TextoOpc::NodoActualizaciones, 12}, {0, TextoOpc::NodoCreador, 4},      {0, TextoOpc::NodoPlugins, 7},
};

constexpr int kAnchoColumna = 180;
constexpr int kAltoCabecera = 16;
// Each node keeps its page index under Qt::UserRole and its message number under this role, which
// lets PonTextosMarco translate it again without kNodos.
constexpr int kRolTexto = Qt::UserRole + 1;
} // namespace

EntornoOpciones& EntornoDialogoOpciones()
{
    // Built on the first call and shared by every dialog of the process. It is returned by
    // reference, so a function assigned to it stays in place for the dialogs opened later.
    static EntornoOpciones e = EntornoPorDefecto();
    return e;
}

FrmOpciones2::FrmOpciones2(ProgramaOpciones programa, QWidget* dueño) : QDialog(dueño), programa_(programa)
{
    setObjectName(QStringLiteral("frmOpciones2"));
    setWindowTitle(QStringLiteral("Opciones"));
    setWindowFlags(kMarco);
    // Override cursors stack: this one is paired with the restore at the end of the constructor,
    // and MuestraHoja adds and removes its own in between.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    picFrame = new QWidget(this);
    picFrame->setObjectName(QStringLiteral("picFrame"));
    auto* izquierda = new QVBoxLayout(picFrame);
    izquierda->setContentsMargins(0, 0, 0, 0);
    izquierda->setSpacing(0);
    picHojasTitulo = new PictureBox(picFrame, QStringLiteral("picHojasTitulo"));
    picHojasTitulo->setFocusPolicy(Qt::NoFocus);
    picHojasTitulo->setFixedSize(kAnchoColumna, kAltoCabecera);
    tvHojas = new QTreeWidget(picFrame);
    tvHojas->setObjectName(QStringLiteral("tvHojas"));
    tvHojas->setHeaderHidden(true);
    tvHojas->setRootIsDecorated(true);
    tvHojas->setFixedWidth(kAnchoColumna);
    izquierda->addWidget(picHojasTitulo);
    izquierda->addWidget(tvHojas, 1);

    auto* derecha = new QVBoxLayout;
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrita = lblTitulo->font();
    negrita.setBold(true);
    lblTitulo->setFont(negrita);
    lblTitulo->setAutoFillBackground(true);
    QPalette banda = lblTitulo->palette();
    banda.setColor(QPalette::Window, banda.color(QPalette::Dark));
    banda.setColor(QPalette::WindowText, banda.color(QPalette::BrightText));
    lblTitulo->setPalette(banda);
    lblTitulo->setContentsMargins(6, 3, 6, 3);
    picHojas = new QStackedWidget(this);
    picHojas->setObjectName(QStringLiteral("picHojas"));
    derecha->addWidget(lblTitulo);
    derecha->addWidget(picHojas, 1);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(picFrame);
    arriba->addLayout(derecha, 1);

    cmdAcercaDe = new QPushButton(QStringLiteral("Ace&rca de..."), this);
    cmdAcercaDe->setObjectName(QStringLiteral("cmdAcercaDe"));
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    cmdAceptar->setAutoDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdAcercaDe);
    botones->addStretch();
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);

    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba, 1);
    todo->addLayout(botones);
    // A fixed dialog: the window manager offers no resize handle. A page
    // built later that needs more room grows it.
    setFixedSize(QSize(720, 480).expandedTo(minimumSizeHint()));

    // The pages show what the settings file holds now, other programs'
    // saves since this one read it included.
    ActualizaOpcionesDesdeDisco();

    // This must precede AddPanel and AñadeNodoHoja, which copy their captions out of Consts. The
    // tree is still empty, so the PonTextosMarco inside has no node to rename yet.
    LocalizeConstants(QString());
    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);

    // The header is one raised panel across the column, its caption centred.
    fbHojas_.Init(picHojasTitulo);
    fbHojas_.AddPanel(Consts(TextoOpc::Categoria), float(picHojasTitulo->ScaleWidth()), 2, 2, 0, false);
    picHojasTitulo->AlPintar = [this] { fbHojas_.Paint(); };

    for (const NodoHoja& n : kNodos) {
        if (programa_ == ProgramaOpciones::Configurar && n.hoja == 2)
            continue;
        AñadeNodoHoja(n.nivel, n.texto, n.hoja);
    }
    tvHojas->expandAll();
    cmdAcercaDe->setVisible(programa_ == ProgramaOpciones::Configurar);

    // The mouse or Enter takes the user into the page; moving along the tree
    // with the arrows shows each page and leaves the focus in the tree.
    connect(tvHojas, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* nodo) {
        // There is no node when the tree loses its current item. While mostrando_ is set, the
        // selection comes from code that shows the page itself, and answering here would show it
        // twice.
        if (!nodo || mostrando_)
            return;
        lblTitulo->setText(nodo->text(0));
        MuestraHoja(nodo->data(0, Qt::UserRole).toInt(), false);
    });
    // The press has already made the node current, so currentItemChanged has shown its page by the
    // time the click arrives, and currentWidget is the page of the node clicked.
    connect(tvHojas, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* nodo) {
        lblTitulo->setText(nodo->text(0));
        if (QWidget* h = picHojas->currentWidget())
            EnfocaPrimerControl(h);
    });
    new EnterEntraEnHoja(tvHojas);
    connect(tvHojas, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem*) {
        if (QWidget* h = picHojas->currentWidget())
            EnfocaPrimerControl(h);
    });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAcercaDe, &QPushButton::clicked, this, [this] {
        // The entry is looked up at each click, so replacing it after the dialog is built takes
        // effect; with an empty one the button does nothing.
        if (EntornoDialogoOpciones().AcercaDe)
            EntornoDialogoOpciones().AcercaDe(this);
    });

    // The first entry of kNodos is page 8, which opens the dialog. It is selected in silence, so
    // the title and the page have to be set by hand just after.
    QTreeWidgetItem* primero = tvHojas->topLevelItem(0);
    {
        QScopedValueRollback<bool> silencio(mostrando_, true);
        tvHojas->setCurrentItem(primero);
    }
    lblTitulo->setText(primero->text(0));
    // It opens on the tree, from which the arrows reach every page.
    MuestraHoja(primero->data(0, Qt::UserRole).toInt(), false);
    tvHojas->setFocus(Qt::OtherFocusReason);
    QApplication::restoreOverrideCursor();
}

FrmOpciones2::~FrmOpciones2()
{
    // Pairs with the LocalizeForm of the constructor; without a localizer both are skipped.
    if (cLocalize* loc = Localizador())
        loc->RemoveForm(this);
}

void FrmOpciones2::LocalizeConstants(const QString&)
{
    // The original texts go in first and the localizer then works on them, so without a localizer
    // the originals stand. The argument is not used.
    Consts.Define(TextosOpcionesOriginales());
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
    PonTextosMarco();
}

// A change of locale while the dialog is open reaches the tree and its header.
void FrmOpciones2::PonTextosMarco()
{
    if (!tvHojas)
        return;
    // The message number stored in each node picks its new text, so nodes left out of the
    // configuration program need no special case.
    for (QTreeWidgetItemIterator it(tvHojas); *it; ++it)
        (*it)->setText(0, Consts((*it)->data(0, kRolTexto).toInt()));
    if (QTreeWidgetItem* actual = tvHojas->currentItem())
        lblTitulo->setText(actual->text(0));
    // Panels count from 1. During construction the header has none when this is first called, and
    // its caption is given later by AddPanel.
    if (fbHojas_.Panels() > 0) {
        fbHojas_.Panel(1).Caption = Consts(TextoOpc::Categoria);
        fbHojas_.Paint();
    }
}

void FrmOpciones2::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Giving a QWidget a new parent resets its window flags, so the frame is put back. It is done
    // only while hidden because setWindowFlags hides a visible window. Once all the bits of kMarco
    // are present, a further ParentChange changes nothing.
    if (e->type() == QEvent::ParentChange && !isVisible() && (windowFlags() & kMarco) != kMarco)
        setWindowFlags(kMarco);
}

void FrmOpciones2::AñadeNodoHoja(int nivel, int texto, int hoja)
{
    // A node of level 1 arriving before any top-level one becomes top-level itself instead of
    // using a null parent. With the table as it stands, NodoImpresion fills slot 0 and
    // NodoEncabezados then hangs from it.
    QTreeWidgetItem* nodo = nivel == 0 || !ultimoNodoNivel_[0] ? new QTreeWidgetItem(tvHojas)
                                                               : new QTreeWidgetItem(ultimoNodoNivel_[0]);
    nodo->setText(0, Consts(texto));
    nodo->setData(0, Qt::UserRole, hoja);
    nodo->setData(0, kRolTexto, texto);
    ultimoNodoNivel_[std::min(nivel, 1)] = nodo;
}

QTreeWidgetItem* FrmOpciones2::Nodo(int n) const
{
    for (QTreeWidgetItemIterator it(tvHojas); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == n)
            return *it;
    return nullptr;
}

bool FrmOpciones2::HojaCargada(int n) const
{
    // The range is tested before the array is indexed, so any integer may be asked about; Hoja
    // relies on this.
    return n >= 0 && n < MaxHojas && hojas_[n] != nullptr;
}

HojaOpciones* FrmOpciones2::Hoja(int n) const
{
    return HojaCargada(n) ? hojas_[n] : nullptr;
}

int FrmOpciones2::VecesCargada(int n) const
{
    return n >= 0 && n < MaxHojas ? cargas_[n] : 0;
}

HojaOpciones* FrmOpciones2::CreaHoja(int n, const QString& nombre)
{
    // The cases are tried before the registry, so a page registered under one of these indexes is
    // not used. For the rest, a missing creator or one that returns nullptr ends in
    // HojaNoDisponible, the only page that takes nombre.
    switch (n) {
    case 0: return new HojaCarpetas(*this);
    case 1: return new HojaImpresion(*this);
    case 2: return new HojaEncabezados(*this);
    case 4: return new HojaCreador(*this);
    case 5: return new HojaAula(*this);
    case 6: return new HojaLimites(*this);
    case 8: return new HojaGeneral(*this);
    case 9: return new HojaHerramientas(*this);
    case 11: return new HojaOrigenDatos(*this);
    case 12: return new HojaActualizaciones(*this);
    case 13: return new HojaOrigenAula(*this);
    default:
        if (const CreadorHoja* crea = HojaRegistrada(n))
            if (HojaOpciones* h = (*crea)(*this))
                return h;
        return new HojaNoDisponible(*this, n, nombre);
    }
}

void FrmOpciones2::MuestraHoja(int n, bool enfocar)
{
    if (n < 0 || n >= MaxHojas)
        return;
    // hojaActual_ starts at -1, so the first valid call always builds a page. Asking for the page
    // already shown skips everything but the focus.
    if (n != hojaActual_) {
        hojaActual_ = n;
        QTreeWidgetItem* nodo = tvHojas->currentItem();
        // When the call came from the tree its node already matches. Otherwise the tree is moved
        // in silence. A page without a node, such as 2 in the configuration program, is still
        // shown, but the tree and title stay as they were.
        if (!nodo || nodo->data(0, Qt::UserRole).toInt() != n) {
            if (QTreeWidgetItem* suyo = Nodo(n)) {
                QScopedValueRollback<bool> silencio(mostrando_, true);
                tvHojas->setCurrentItem(suyo);
                lblTitulo->setText(suyo->text(0));
            }
        }
        if (!hojas_[n]) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QTreeWidgetItem* suyo = Nodo(n);
            HojaOpciones* hoja = CreaHoja(n, suyo ? suyo->text(0) : QString());
            // Stored before Carga, so Hoja(n) already finds the page while it loads.
            hojas_[n] = hoja;
            ++cargas_[n];
            picHojas->addWidget(hoja);
            // Built after the form took its texts, the page takes them now.
            if (cLocalize* loc = Localizador())
                loc->LocalizeControls(this, hoja);
            try {
                hoja->Carga();
            } catch (const ErrorEjecucion&) {
                // The page shows what it could load.
            }
            // It runs after Carga whether that finished or threw, so it sees the controls as the
            // user will first find them.
            hoja->RecuerdaCargados();
            // The room needed is measured last, since translated texts and loaded values can both
            // change it.
            CreceDialogoFijo(*this);
            QApplication::restoreOverrideCursor();
        }
        picHojas->setCurrentWidget(hojas_[n]);
        // Tab goes from the tree through the page shown, then to the buttons.
        QList<QWidget*> orden{tvHojas};
        for (QWidget* w : hojas_[n]->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus)
                orden << w;
        orden << cmdAcercaDe << cmdAceptar << cmdCancelar;
        // setTabOrder joins two widgets at a time, so the chain is built from overlapping pairs:
        // A, B, C gives A-B and then B-C. It is redone at each change of page because the buttons
        // must follow the new page's last field.
        for (qsizetype i = 0; i + 1 < orden.size(); ++i)
            QWidget::setTabOrder(orden[i], orden[i + 1]);
    }
    if (enfocar)
        EnfocaPrimerControl(hojas_[n]);
}

void FrmOpciones2::EnfocaPrimerControl(QWidget* hoja)
{
    // The focus chain is a ring through the whole window, so widgets outside the page are skipped
    // and the walk ends on coming back to it. isVisibleTo is used because the dialog itself may
    // not be on screen yet. If no field qualifies, the focus stays where it was.
    for (QWidget* w = hoja->nextInFocusChain(); w && w != hoja; w = w->nextInFocusChain()) {
        if (!hoja->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(hoja)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool FrmOpciones2::Aceptar()
{
    // Checking is a pass of its own, so a refusal leaves no page applied. The order is that of the
    // indexes, not of the tree: page 1 is asked before page 8, although 8 is the first node. Pages
    // never opened take no part.
    for (int n = 0; n < MaxHojas; ++n)
        if (hojas_[n] && !hojas_[n]->Valida())
            return false;
    for (int n = 0; n < MaxHojas; ++n)
        if (hojas_[n])
            hojas_[n]->Aplica();
    // A failed save does not keep the dialog open: it closes as accepted and returns true, and
    // only FalloAlGuardar tells the difference.
    falloAlGuardar_ = !GuardaOpcionesOAvisa(windowTitle());
    accept();
    return true;
}

void RegistraDialogoOpciones()
{
    // The factory ignores the main window it receives and returns a dialog without a parent.
    RegistroVentanas::Global().RegistraVentana(
        QStringLiteral("frmOpciones2"), ModoVentana::Propia,
        [](FrmMain&) -> QWidget* { return new FrmOpciones2(ProgramaOpciones::Tutor); });
}
