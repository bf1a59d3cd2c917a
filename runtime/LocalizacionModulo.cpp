/*
 * Puts the texts of one locale card on a form's controls and can take them off again.
 * LocalizeModule parses the card into lineas_, indexed by primeras_, then restores the design, and
 * only then walks the controls. Each text passes through Aplica, which saves the current value
 * with Lee in originales_ before Pon changes it. Lee and Pon therefore have to agree, property by
 * property, on where a value lives and what form it has. A plain module stops after the parsing,
 * and its texts are fetched with GetProperty.
 */
#include "runtime/LocalizacionModulo.h"

#include "runtime/Localizacion.h"
#include "runtime/cFichero.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBox>
#include <exception>

namespace {

// More items than a list box of the original could hold is no count at all.
constexpr int kMaxElementos = 32767;

// These names are compared exactly, capitals included, both with the card's keys and inside Lee
// and Pon.
const QString kCaption = QStringLiteral("Caption");
const QString kToolTip = QStringLiteral("ToolTipText");
const QString kText = QStringLiteral("Text");
const QString kDialogTitle = QStringLiteral("DialogTitle");
const QString kFilter = QStringLiteral("Filter");
const QString kFormatString = QStringLiteral("FormatString");
// Stands for the whole list of items in Lee, Pon and originales_. In the card the items are
// separate lines, ListCount and List(0) onwards, which LocalizeListItems gathers.
const QString kList = QStringLiteral("List");

// At most one of the two pointers is set. An indice of -1 means that the control is no page, so
// callers test it before they use either pointer.
struct Pagina {
    QTabWidget* pestanas = nullptr;
    QToolBox* caja = nullptr;
    int indice = -1;
};

// Climbs the parents instead of asking only the first, because both containers keep their pages
// inside inner widgets of their own. The nearest container decides: a control that merely sits
// somewhere within a page gets -1 from indexOf.
Pagina PaginaDe(QObject* control)
{
    Pagina p;
    auto* w = qobject_cast<QWidget*>(control);
    for (QWidget* padre = w ? w->parentWidget() : nullptr; padre; padre = padre->parentWidget()) {
        if (auto* t = qobject_cast<QTabWidget*>(padre)) {
            p.pestanas = t;
            p.indice = t->indexOf(w);
            return p;
        }
        if (auto* c = qobject_cast<QToolBox*>(padre)) {
            p.caja = c;
            p.indice = c->indexOf(w);
            return p;
        }
        // Tested after the two casts, so a container that is itself a window is still recognised.
        // Beyond the window the parents belong to another form.
        if (padre->isWindow())
            break;
    }
    return p;
}

// "Imágenes|*.jpg;*.jpeg|Todos|*.*" into the filters a file dialog shows.
QStringList FiltrosDeDialogo(const QString& filtro)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QString patrones = partes[i + 1];
        patrones.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Both texts go in with a single arg call, so a "%1" inside the name is not taken for a
        // place to fill.
        filtros << QStringLiteral("%1 (%2)").arg(partes[i], patrones.simplified());
    }
    return filtros;
}

QStringList TextosDeCabecera(QTableWidget* t, Qt::Orientation o)
{
    QStringList textos;
    const int n = o == Qt::Horizontal ? t->columnCount() : t->rowCount();
    for (int i = 0; i < n; ++i) {
        QTableWidgetItem* item = o == Qt::Horizontal ? t->horizontalHeaderItem(i) : t->verticalHeaderItem(i);
        // A section without an item shows its number counted from 1, and that number is what gets
        // saved.
        textos << (item ? item->text() : QString::number(i + 1));
    }
    return textos;
}

// A grid's heading line: column headings separated by "|", then ";" and the
// row headings; "<", "^" or ">" first aligns the column left, centred, right.
void PonFormatString(QTableWidget* t, const QString& formato)
{
    // "<Nombre|>Edad;A|B" gives the columns Nombre, aligned left, and Edad, aligned right, and the
    // rows A and B. Without ";" the rows are left alone, and with nothing before it the columns
    // are.
    const qsizetype pc = formato.indexOf(QLatin1Char(';'));
    const QString columnas = pc < 0 ? formato : formato.left(pc);
    const QString filas = pc < 0 ? QString() : formato.mid(pc + 1);
    if (!columnas.isEmpty()) {
        const QStringList partes = columnas.split(QLatin1Char('|'));
        if (partes.size() > kMaxElementos)
            return;
        // The count comes first because the table ignores a heading for a column it does not have
        // yet. The table owns the items it is given.
        t->setColumnCount(static_cast<int>(partes.size()));
        for (int i = 0; i < partes.size(); ++i) {
            QString texto = partes[i];
            // Without a mark the column is aligned left, the same as with "<".
            Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter;
            if (texto.startsWith(QLatin1Char('<'))) {
                texto.remove(0, 1);
            } else if (texto.startsWith(QLatin1Char('^'))) {
                alineacion = Qt::AlignCenter;
                texto.remove(0, 1);
            } else if (texto.startsWith(QLatin1Char('>'))) {
                alineacion = Qt::AlignRight | Qt::AlignVCenter;
                texto.remove(0, 1);
            }
            auto* item = new QTableWidgetItem(texto);
            item->setTextAlignment(alineacion);
            t->setHorizontalHeaderItem(i, item);
        }
    }
    if (!filas.isEmpty()) {
        const QStringList partes = filas.split(QLatin1Char('|'));
        if (partes.size() > kMaxElementos)
            return;
        // Rows are only added, never removed, so a grid that already holds more rows than headings
        // keeps its data.
        if (t->rowCount() < partes.size())
            t->setRowCount(static_cast<int>(partes.size()));
        for (int i = 0; i < partes.size(); ++i)
            t->setVerticalHeaderItem(i, new QTableWidgetItem(partes[i]));
    }
}

// The order is fixed: column count, column texts, row count, row texts. RestauraCabeceras picks
// them out by position.
QVariant LeeCabeceras(QTableWidget* t)
{
    return QVariantList{t->columnCount(), TextosDeCabecera(t, Qt::Horizontal), t->rowCount(),
                        TextosDeCabecera(t, Qt::Vertical)};
}

void RestauraCabeceras(QTableWidget* t, const QVariant& v)
{
    const QVariantList l = v.toList();
    // Any other value, an invalid one included, converts to a list of another length and leaves
    // the table alone.
    if (l.size() != 4)
        return;
    // Counts go before labels, since labels beyond the present count are dropped.
    t->setColumnCount(l[0].toInt());
    t->setHorizontalHeaderLabels(l[1].toStringList());
    t->setRowCount(l[2].toInt());
    t->setVerticalHeaderLabels(l[3].toStringList());
}

QStringList LeeElementos(QObject* control)
{
    QStringList textos;
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        for (int i = 0; i < combo->count(); ++i)
            textos << combo->itemText(i);
    } else if (auto* lista = qobject_cast<QListWidget*>(control)) {
        for (int i = 0; i < lista->count(); ++i)
            textos << lista->item(i)->text();
    }
    return textos;
}

// Replaces the list whole. Only the texts travel between LeeElementos and this function, so
// nothing else attached to an item comes back.
void PonElementos(QObject* control, const QStringList& textos)
{
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->clear();
        combo->addItems(textos);
    } else if (auto* lista = qobject_cast<QListWidget*>(control)) {
        lista->clear();
        lista->addItems(textos);
    }
}

// Gives the present value in the form Pon takes when restoring: a string for most properties, a
// string list for items and file filters, and four parts for grid headings. The order of the tests
// matters and is the same in Pon; a change to one needs the same change in the other.
QVariant Lee(QObject* control, const QString& tipo, const QString& propiedad)
{
    auto* w = qobject_cast<QWidget*>(control);
    if (propiedad == kList)
        return LeeElementos(control);
    if (tipo == QLatin1String("Form"))
        return w ? w->windowTitle() : QString();
    // Comes before the general cases because the text of a page belongs to the tab or box heading,
    // not to the page widget.
    if (tipo == QLatin1String("TabPage")) {
        const Pagina p = PaginaDe(control);
        if (p.indice < 0)
            return {};
        if (p.pestanas)
            return propiedad == kCaption ? p.pestanas->tabText(p.indice) : p.pestanas->tabToolTip(p.indice);
        return propiedad == kCaption ? p.caja->itemText(p.indice) : p.caja->itemToolTip(p.indice);
    }
    if (propiedad == kToolTip && w)
        return w->toolTip();
    if (propiedad == kCaption) {
        if (auto* a = qobject_cast<QAction*>(control))
            return a->text();
        if (auto* m = qobject_cast<QMenu*>(control))
            return m->title();
        if (auto* b = qobject_cast<QAbstractButton*>(control))
            return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(control))
            return g->title();
        if (auto* l = qobject_cast<QLabel*>(control))
            return l->text();
    }
    if (propiedad == kText) {
        if (auto* e = qobject_cast<QLineEdit*>(control))
            return e->text();
        if (auto* e = qobject_cast<QTextEdit*>(control))
            return e->toPlainText();
        if (auto* e = qobject_cast<QPlainTextEdit*>(control))
            return e->toPlainText();
    }
    // A successful cast to QFileDialog implies that w is not null, so w needs no test here.
    if (propiedad == kDialogTitle && qobject_cast<QFileDialog*>(control))
        return w->windowTitle();
    if (propiedad == kFilter) {
        if (auto* d = qobject_cast<QFileDialog*>(control))
            return d->nameFilters();
    }
    if (propiedad == kFormatString) {
        if (auto* t = qobject_cast<QTableWidget*>(control))
            return LeeCabeceras(t);
    }
    // A widget that declares no DialogTitle of its own uses its window title. Pon ends with the
    // same fallback, so what is saved here is what gets restored.
    if (propiedad == kDialogTitle && w && !control->property(propiedad.toLatin1().constData()).isValid())
        return w->windowTitle();
    return control->property(propiedad.toLatin1().constData());
}

// Sets one property; a restored original comes back in the form Lee gave it.
void Pon(QObject* control, const QString& tipo, const QString& propiedad, const QVariant& valor, bool restaurando)
{
    auto* w = qobject_cast<QWidget*>(control);
    // Serves the plain text cases. Items, restored filters and restored headings go back to valor,
    // because a list does not survive as one string.
    const QString texto = valor.toString();
    if (propiedad == kList) {
        PonElementos(control, valor.toStringList());
        return;
    }
    if (tipo == QLatin1String("Form")) {
        if (w)
            w->setWindowTitle(texto);
        return;
    }
    if (tipo == QLatin1String("TabPage")) {
        const Pagina p = PaginaDe(control);
        // A page that has been taken out of its container has no heading to change.
        if (p.indice < 0)
            return;
        if (p.pestanas)
            propiedad == kCaption ? p.pestanas->setTabText(p.indice, texto) : p.pestanas->setTabToolTip(p.indice, texto);
        else
            propiedad == kCaption ? p.caja->setItemText(p.indice, texto) : p.caja->setItemToolTip(p.indice, texto);
        return;
    }
    if (propiedad == kToolTip && w) {
        w->setToolTip(texto);
        return;
    }
    if (propiedad == kCaption) {
        if (auto* a = qobject_cast<QAction*>(control))
            return a->setText(texto);
        if (auto* m = qobject_cast<QMenu*>(control))
            return m->setTitle(texto);
        if (auto* b = qobject_cast<QAbstractButton*>(control))
            return b->setText(texto);
        if (auto* g = qobject_cast<QGroupBox*>(control))
            return g->setTitle(texto);
        if (auto* l = qobject_cast<QLabel*>(control))
            return l->setText(texto);
    }
    if (propiedad == kText) {
        if (auto* e = qobject_cast<QLineEdit*>(control))
            return e->setText(texto);
        if (auto* e = qobject_cast<QTextEdit*>(control))
            return e->setPlainText(texto);
        if (auto* e = qobject_cast<QPlainTextEdit*>(control))
            return e->setPlainText(texto);
    }
    if (propiedad == kDialogTitle && qobject_cast<QFileDialog*>(control))
        return w->setWindowTitle(texto);
    if (propiedad == kFilter) {
        // A saved value is already the dialog's own list of filters; only text from the card is in
        // the "|" form and needs converting.
        if (auto* d = qobject_cast<QFileDialog*>(control))
            return d->setNameFilters(restaurando ? valor.toStringList() : FiltrosDeDialogo(texto));
    }
    if (propiedad == kFormatString) {
        if (auto* t = qobject_cast<QTableWidget*>(control))
            return restaurando ? RestauraCabeceras(t, valor) : PonFormatString(t, texto);
    }
    const QByteArray nombre = propiedad.toLatin1();
    // setProperty on an undeclared name would quietly create a dynamic property, so the name has
    // to exist first.
    if (control->property(nombre.constData()).isValid()) {
        control->setProperty(nombre.constData(), valor);
        return;
    }
    if (propiedad == kDialogTitle && w)
        w->setWindowTitle(texto);
}

// A whole number for "ListCount"; anything else leaves the designed items.
int CuentaDeElementos(const QString& valor)
{
    // " 12 " gives 12 and "0" gives 0, a valid count that empties the list. "abc", "-1" and
    // "40000" all give -1.
    bool ok = false;
    const int n = valor.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= kMaxElementos ? n : -1;
}

} // namespace

// "cmd.Caption: Uno\nDos", with the backslash and n written out, gives objeto "cmd", propiedad
// "Caption" and a value of two lines. Only the first colon divides, so a value may hold more of
// them; a line without any is skipped.
std::vector<cLocalizeModule::Linea> cLocalizeModule::LeeLineas(const QString& texto)
{
    std::vector<Linea> lineas;
    const QStringList renglones = texto.split(QStringLiteral("\r\n"));
    for (const QString& renglon : renglones) {
        const qsizetype dos = renglon.indexOf(QLatin1Char(':'));
        if (dos < 0)
            continue;
        const QString clave = renglon.left(dos);
        QString valor = renglon.mid(dos + 1);
        // One space belongs to the separator; further ones are part of the value.
        if (valor.startsWith(QLatin1Char(' ')))
            valor.remove(0, 1);
        // Done after the text has been split, or the new line breaks would cut the value into
        // separate lines.
        valor.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        Linea l;
        const qsizetype punto = clave.indexOf(QLatin1Char('.'));
        // A key without a dot belongs to the form or module itself and is looked up with an empty
        // objeto.
        if (punto < 0) {
            l.propiedad = clave;
        } else {
            l.objeto = clave.left(punto);
            l.propiedad = clave.mid(punto + 1);
        }
        l.valor = valor;
        lineas.push_back(std::move(l));
    }
    return lineas;
}

void cLocalizeModule::LoadModuleEntries()
{
    // Cleared before the lookups, so a missing card leaves no lines of the previous locale behind.
    lineas_.clear();
    primeras_.clear();
    if (!Fc || Name.isEmpty())
        return;
    const std::int16_t ficha = Fc->SrchNtry(Name);
    if (ficha < 0)
        return;
    lineas_ = LeeLineas(Fc->GetTxt(ficha));
    for (size_t i = 0; i < lineas_.size(); ++i) {
        const auto clave = qMakePair(lineas_[i].objeto, lineas_[i].propiedad);
        // The first of several equal keys wins. Positions are stored from 1, which leaves 0 free
        // to mean "no such line"; users subtract 1.
        if (!primeras_.contains(clave))
            primeras_.insert(clave, static_cast<int>(i) + 1);
    }
}

int cLocalizeModule::FindPropertyEntry(const QString& objeto, const QString& propiedad) const
{
    return primeras_.value(qMakePair(objeto, propiedad), 0);
}

void cLocalizeModule::GetProperty(const QString& objeto, const QString& propiedad, QString& valor,
                                  bool& encontrado) const
{
    const int i = FindPropertyEntry(objeto, propiedad);
    encontrado = i > 0;
    if (encontrado)
        valor = lineas_[i - 1].valor;
}

bool cLocalizeModule::GetProperty(const QString& objeto, const QString& propiedad, QString& valor) const
{
    bool encontrado = false;
    GetProperty(objeto, propiedad, valor, encontrado);
    return encontrado;
}

// Every change to a control goes through here, so that its design value is known before the first
// text is put on it.
void cLocalizeModule::Aplica(QObject* control, const QString& tipo, const QString& propiedad, const QVariant& valor)
{
    bool visto = false;
    for (const Original& o : originales_) {
        // One record per control and property is enough, and a second would save a translated text
        // as if it were the design. The pointer in a record turns null when its control is
        // destroyed, so a new control at the same address gets a record of its own.
        if (o.control == control && o.propiedad == propiedad) {
            visto = true;
            break;
        }
    }
    // Has to run before Pon, which overwrites the value being saved.
    if (!visto)
        originales_.push_back({control, tipo, propiedad, Lee(control, tipo, propiedad)});
    Pon(control, tipo, propiedad, valor, false);
}

// Goes backwards, so if two records touch the same text, the one saved first is set last and wins.
// The records are kept for the next change of locale, and controls destroyed meanwhile are
// skipped.
void cLocalizeModule::RestauraOriginales()
{
    for (auto it = originales_.rbegin(); it != originales_.rend(); ++it) {
        if (it->control)
            Pon(it->control, it->tipo, it->propiedad, it->valor, true);
    }
}

// A property without a line in the card is not touched and keeps its design value.
void cLocalizeModule::LocalizeControl(QObject* control, const QString& nombre, const QString& tipo)
{
    for (const QString& propiedad : PropiedadesDeTipo(tipo)) {
        const int i = FindPropertyEntry(nombre, propiedad);
        if (i > 0)
            Aplica(control, tipo, propiedad, lineas_[i - 1].valor);
    }
    // Items need a step of their own because one list is spread over many lines of the card.
    if (tipo == QLatin1String("ComboBox") || tipo == QLatin1String("ListBox"))
        LocalizeListItems(control, nombre, tipo);
}

void cLocalizeModule::LocalizeListItems(QObject* control, const QString& nombre, const QString& tipo)
{
    const int i = FindPropertyEntry(nombre, QStringLiteral("ListCount"));
    // Without ListCount the designed items stay, even if there are List lines.
    if (i == 0)
        return;
    const int n = CuentaDeElementos(lineas_[i - 1].valor);
    if (n < 0)
        return;
    QStringList textos;
    textos.reserve(n);
    for (int k = 0; k < n; ++k) {
        // Declared inside the loop, so an index without a line gives an empty item and not the
        // previous text. With ListCount 3 and only List(0) and List(2), the second item is empty.
        QString texto;
        GetProperty(nombre, QStringLiteral("List(%1)").arg(k), texto);
        textos << texto;
    }
    // Applied as one property, so the designed items are saved once and restored together.
    Aplica(control, tipo, kList, textos);
}

void cLocalizeModule::LlamaLocalizeConstants()
{
    QWidget* form = Frm;
    if (!form)
        return;
    try {
        // The C++ interface is tried first, then a method of that name known to Qt's meta-object
        // system. A form with neither is passed over.
        if (auto* l = dynamic_cast<Localizable*>(form)) {
            l->LocalizeConstants(CurrentLocal);
        } else if (form->metaObject()->indexOfMethod("LocalizeConstants(QString)") >= 0) {
            // The direct connection runs the method before this call returns.
            QMetaObject::invokeMethod(form, "LocalizeConstants", Qt::DirectConnection, Q_ARG(QString, CurrentLocal));
        }
    } catch (...) {
        // A form's failure to fill its table must not stop the others.
    }
}

// Relies on lines that LocalizeModule has already loaded, and does nothing without them. It
// neither restores the design nor calls LocalizeConstants, so the rest of the form is not
// disturbed.
void cLocalizeModule::LocalizeControls(QWidget* parte)
{
    QWidget* form = Frm;
    if (ModuleType != kFormulario || !form || !parte || lineas_.empty() || !form->isAncestorOf(parte))
        return;
    QList<QObject*> controles = ControlesDeFormulario(parte);
    // An unnamed part is left out because the empty name is the key of the form's own texts, such
    // as its caption.
    if (!parte->objectName().isEmpty())
        controles.prepend(parte);
    for (QObject* control : controles) {
        // Both branches need the same type, hence the explicit std::function around the default
        // ProgIDControl.
        const QString tipo = GetControlTypeName(control,
                                                ProgID ? ProgID : std::function<QString(QObject*)>(ProgIDControl));
        if (tipo.isEmpty() || tipo == QLatin1String("ignore"))
            continue;
        LocalizeControl(control, control->objectName(), tipo);
    }
}

void cLocalizeModule::LocalizeModule()
{
    const bool abierto = Fc && Fc->IsOpenFile();
    // Without a file the built-in texts come back: no lines, the design restored.
    if (abierto) {
        LoadModuleEntries();
    } else {
        lineas_.clear();
        primeras_.clear();
    }
    // A plain module has no controls; loading its lines is all it needs.
    if (ModuleType != kFormulario)
        return;
    QWidget* form = Frm;
    if (!form)
        return;
    // Comes before any new text, so a control the new card does not mention shows the design and
    // not the previous locale. Without an open file this alone brings the built-in texts back.
    RestauraOriginales();
    if (abierto) {
        // The caption line has no object name, so it is looked up with an empty one.
        if (const int i = FindPropertyEntry(QString(), kCaption); i > 0)
            Aplica(form, QStringLiteral("Form"), kCaption, lineas_[i - 1].valor);
        const QList<QObject*> controles = ControlesDeFormulario(form);
        for (QObject* control : controles) {
            const QString tipo = GetControlTypeName(control, ProgID ? ProgID : std::function<QString(QObject*)>(ProgIDControl));
            if (tipo.isEmpty() || tipo == QLatin1String("ignore"))
                continue;
            LocalizeControl(control, control->objectName(), tipo);
        }
    }
    // Called without a file too, so the form can refill its table when the built-in texts return.
    LlamaLocalizeConstants();
}
