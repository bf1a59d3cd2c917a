/*
 * Holds numbered message texts that a localiser may replace, and sorts the controls of a Qt form
 * by the kind names a locale file uses. ControlesDeFormulario walks the form's object tree and
 * returns the named controls; GetControlTypeName turns one control into a kind, falling back on a
 * component function such as ProgIDControl; PropiedadesDeTipo looks that string up to give the
 * property names to translate. The control functions only read the widgets, and most of their
 * tests depend on order, because Qt's widget classes derive from one another.
 */
#include "runtime/Localizacion.h"

#include "runtime/cLocalize.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBox>
#include <QTreeView>

// Numbers start at 1 and smaller ones are ignored. Writing past the end fills the gap with empty
// entries: Pon(5, t) on a table of two adds three, then stores t at index 4.
void TablaConsts::Pon(int n, const QString& texto)
{
    if (n < 1)
        return;
    while (textos_.size() < n)
        textos_.append(QString());
    textos_[n - 1] = texto;
}

void TablaConsts::Localiza(const cLocalize& loc, const QString& modulo)
{
    for (int i = 1; i <= textos_.size(); ++i) {
        QString valor = textos_[i - 1];
        bool encontrado = false;
        // The number in the key is the 1-based one, so "Consts(3)" refers to textos_[2].
        loc.GetProperty(modulo, QString(), QStringLiteral("Consts(%1)").arg(i), valor, encontrado);
        // Without a match the entry keeps its present text, so the built-in texts must be in the
        // table before this runs.
        if (encontrado)
            textos_[i - 1] = valor;
    }
}

namespace {

bool EsDialogoComun(const QObject* o)
{
    return qobject_cast<const QFileDialog*>(o) || qobject_cast<const QColorDialog*>(o)
        || qobject_cast<const QFontDialog*>(o);
}

bool EsPaginaDe(const QWidget* w)
{
    const QWidget* padre = w->parentWidget();
    if (!padre)
        return false;
    // QTabWidget parents its pages to an inner QStackedWidget, so the tab widget is the page's
    // grandparent.
    if (auto* t = qobject_cast<const QTabWidget*>(padre->parentWidget()); t && qobject_cast<const QStackedWidget*>(padre))
        return t->indexOf(const_cast<QWidget*>(w)) >= 0;
    // A tool box keeps each page inside a scroll area of its own.
    for (const QWidget* p = padre; p; p = p->parentWidget()) {
        // The nearest tool box decides. A control deeper inside a page also gets here, but indexOf
        // gives -1 for it, so only the page itself counts.
        if (auto* caja = qobject_cast<const QToolBox*>(p))
            return caja->indexOf(const_cast<QWidget*>(w)) >= 0;
        if (p->isWindow())
            break;
    }
    return false;
}

// Widgets whose children are their own machinery, not controls of the form.
bool EsCompuesto(const QObject* o)
{
    return EsDialogoComun(o) || qobject_cast<const QAbstractSpinBox*>(o) || qobject_cast<const QComboBox*>(o)
        || qobject_cast<const QCalendarWidget*>(o) || qobject_cast<const QAbstractItemView*>(o)
        || qobject_cast<const QLineEdit*>(o) || qobject_cast<const QAbstractButton*>(o)
        || qobject_cast<const QLabel*>(o) || qobject_cast<const QScrollBar*>(o) || qobject_cast<const QSlider*>(o)
        || qobject_cast<const QTextEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o);
}

void Recorre(QObject* padre, QList<QObject*>& lista)
{
    // Pre-order: a control is appended before its own descendants, and siblings keep the order of
    // children().
    for (QObject* hijo : padre->children()) {
        auto* w = qobject_cast<QWidget*>(hijo);
        // Menus and common dialogs are windows to Qt as well, so without this exemption the next
        // test would drop them along with their actions.
        const bool menu = qobject_cast<QMenu*>(hijo) != nullptr;
        // Another window is a form of its own and localises itself; so does a
        // form shown inside this one (an MDI child, a docked or embedded form).
        if (w && w->isWindow() && !menu && !EsDialogoComun(hijo))
            continue;
        if (qobject_cast<QMdiSubWindow*>(hijo) || dynamic_cast<Localizable*>(hijo))
            continue;
        const QString nombre = hijo->objectName();
        // Unnamed objects and Qt's internal "qt_" ones are left out of the list but still
        // descended into; tab pages, for instance, sit below a stack that Qt names itself.
        if (!nombre.isEmpty() && !nombre.startsWith(QLatin1String("qt_")))
            lista.append(hijo);
        if (!EsCompuesto(hijo))
            Recorre(hijo, lista);
    }
}

} // namespace

QString ProgIDControl(QObject* control)
{
    if (!control)
        return {};
    // The dynamic property outranks every class test below, even when it holds an empty string.
    const QVariant propio = control->property("ProgID");
    if (propio.isValid()) {
        const QString id = propio.toString();
        if (id == QLatin1String("MPBFF.MBFF") || id == QLatin1String("VIDEOCAPXLib.VideoCapX")
            || id == QLatin1String("MSComCtl2.DTPicker") || id == QLatin1String("ignore"))
            return QStringLiteral("ignore");
        return id;
    }
    // QListWidget derives from QListView and must be excluded here; GetControlTypeName calls it
    // "ListBox".
    if (qobject_cast<QListView*>(control) && !qobject_cast<QListWidget*>(control))
        return QStringLiteral("MSComctlLib.ListView");
    // A tree without root decoration counts as a flat list. This must precede the plain QTreeView
    // test further down, which would match it too.
    if (auto* arbol = qobject_cast<QTreeView*>(control); arbol && !arbol->rootIsDecorated())
        return QStringLiteral("MSComctlLib.ListView");
    // QTableWidget is a QTableView too; excluding it lets it reach the grid answer below.
    if (qobject_cast<QTableView*>(control) && !qobject_cast<QTableWidget*>(control))
        return QStringLiteral("MSComctlLib.ListView");
    if (qobject_cast<QStatusBar*>(control))
        return QStringLiteral("MSComctlLib.StatusBar");
    if (qobject_cast<QTreeView*>(control))
        return QStringLiteral("MSComctlLib.TreeView");
    if (qobject_cast<QSlider*>(control))
        return QStringLiteral("MSComctlLib.Slider");
    if (qobject_cast<QDateTimeEdit*>(control) || qobject_cast<QCalendarWidget*>(control))
        return QStringLiteral("ignore");
    if (EsDialogoComun(control))
        return QStringLiteral("MSComDlg.CommonDialog");
    if (qobject_cast<QTableWidget*>(control))
        return QStringLiteral("MSFlexGridLib.MSFlexGrid");
    // Media widgets live in a library this one does not link.
    if (control->inherits("QVideoWidget") || control->inherits("QGraphicsVideoItem"))
        return QStringLiteral("ignore");
    return {};
}

QString GetControlTypeName(QObject* control, const std::function<QString(QObject*)>& progId)
{
    if (!control)
        return {};
    if (qobject_cast<QAction*>(control) || qobject_cast<QMenu*>(control))
        return QStringLiteral("Menu");
    if (qobject_cast<QTimer*>(control))
        return QStringLiteral("Timer");
    // Check boxes and radio buttons are also QAbstractButtons, so they are tested before the
    // general button case.
    if (qobject_cast<QCheckBox*>(control))
        return QStringLiteral("CheckBox");
    if (qobject_cast<QRadioButton*>(control))
        return QStringLiteral("OptionButton");
    if (qobject_cast<QAbstractButton*>(control))
        return QStringLiteral("CommandButton");
    if (qobject_cast<QGroupBox*>(control))
        return QStringLiteral("Frame");
    // The answer follows the label's present content: the same label is "Image" while it holds a
    // pixmap and "Label" otherwise.
    if (auto* etiqueta = qobject_cast<QLabel*>(control))
        return etiqueta->pixmap().isNull() ? QStringLiteral("Label") : QStringLiteral("Image");
    // QTextBrowser derives from QTextEdit, so it is taken out before the "TextBox" test and left
    // to the component function, which may be empty.
    if (qobject_cast<QTextBrowser*>(control))
        return progId ? progId(control) : QString();
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control))
        return QStringLiteral("TextBox");
    if (qobject_cast<QComboBox*>(control))
        return QStringLiteral("ComboBox");
    if (qobject_cast<QListWidget*>(control))
        return QStringLiteral("ListBox");
    if (auto* barra = qobject_cast<QScrollBar*>(control))
        return barra->orientation() == Qt::Horizontal ? QStringLiteral("HScrollBar") : QStringLiteral("VScrollBar");
    // QLabel is a QFrame too, but has already returned above; other frames fall through unless
    // their shape is a line.
    if (auto* marco = qobject_cast<QFrame*>(control);
        marco && (marco->frameShape() == QFrame::HLine || marco->frameShape() == QFrame::VLine))
        return QStringLiteral("Line");
    // A page with its own ProgID goes to the component function instead. Pages of a class matched
    // earlier, such as a QGroupBox, never get here and keep that kind.
    if (auto* w = qobject_cast<QWidget*>(control); w && !w->property("ProgID").isValid() && EsPaginaDe(w))
        return QStringLiteral("TabPage");
    return progId ? progId(control) : QString();
}

// The form itself is not in the list, and a null form gives an empty one. The pointers are
// borrowed, so they hold only while the controls exist.
QList<QObject*> ControlesDeFormulario(QWidget* form)
{
    QList<QObject*> lista;
    if (form)
        Recorre(form, lista);
    return lista;
}

QStringList PropiedadesDeTipo(const QString& tipo)
{
    // Built once, on the first call. Keys mix plain kinds with component names and must match the
    // strings returned above exactly, case included.
    static const QHash<QString, QStringList> tabla = {
        {QStringLiteral("Menu"), {QStringLiteral("Caption")}},
        {QStringLiteral("CheckBox"), {QStringLiteral("Caption"), QStringLiteral("ToolTipText")}},
        {QStringLiteral("CommandButton"), {QStringLiteral("Caption"), QStringLiteral("ToolTipText")}},
        {QStringLiteral("Frame"), {QStringLiteral("Caption"), QStringLiteral("ToolTipText")}},
        {QStringLiteral("Label"), {QStringLiteral("Caption"), QStringLiteral("ToolTipText")}},
        {QStringLiteral("OptionButton"), {QStringLiteral("Caption"), QStringLiteral("ToolTipText")}},
        {QStringLiteral("TabPage"), {QStringLiteral("Caption"), QStringLiteral("ToolTipText")}},
        {QStringLiteral("TextBox"), {QStringLiteral("Text"), QStringLiteral("ToolTipText")}},
        {QStringLiteral("ComboBox"), {QStringLiteral("ToolTipText")}},
        {QStringLiteral("ListBox"), {QStringLiteral("ToolTipText")}},
        {QStringLiteral("MSComDlg.CommonDialog"), {QStringLiteral("DialogTitle"), QStringLiteral("Filter")}},
        {QStringLiteral("MSFlexGridLib.MSFlexGrid"), {QStringLiteral("FormatString")}},
    };
    // A kind without a row, such as "Timer", "Image" or "ignore", yields an empty list, so nothing
    // is taken for it.
    return tabla.value(tipo);
}
