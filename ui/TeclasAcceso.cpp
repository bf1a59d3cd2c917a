#include "ui/TeclasAcceso.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

QChar TeclaAcceso(const QString& texto)
{
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto[i] != u'&') continue;
        if (texto[i + 1] == u'&') {
            ++i;
            continue;
        }
        return texto[i + 1].toLower();
    }
    return {};
}

namespace {
QString SinMarcasTexto(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    return t.replace(u'\x01', u'&');
}

bool Visible(QWidget* w, QWidget* raiz, bool habilitado = true)
{
    return w->isVisibleTo(raiz) && (!habilitado || w->isEnabled()) && w->window() == raiz->window();
}

// The caption whose key the widget answers, and the widget that takes it.
struct Destino {
    QString texto;
    QWidget* control = nullptr;
};

Destino DestinoDe(QWidget* w, bool habilitado = true)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return {b->text(), b};
    if (auto* l = qobject_cast<QLabel*>(w)) {
        QWidget* amigo = l->buddy();
        if (!amigo || (habilitado && !amigo->isEnabled()) || l->textFormat() == Qt::RichText) return {};
        return {l->text(), amigo};
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) return {g->title(), g};
    return {};
}

QList<QWidget*> Descendientes(QWidget* raiz, bool habilitados = true)
{
    QList<QWidget*> r;
    for (QWidget* w : raiz->findChildren<QWidget*>())
        if (Visible(w, raiz, habilitados)) r << w;
    return r;
}
}

QList<QWidget*> DestinosTecla(QWidget* raiz, QChar tecla)
{
    QList<QWidget*> r;
    if (!raiz || tecla.isNull()) return r;
    tecla = tecla.toLower();
    for (QWidget* w : Descendientes(raiz)) {
        const Destino d = DestinoDe(w);
        if (d.control && TeclaAcceso(d.texto) == tecla && Visible(d.control, raiz)) r << w;
    }
    return r;
}

bool ActivaTecla(QWidget* raiz, QChar tecla)
{
    const QList<QWidget*> destinos = DestinosTecla(raiz, tecla);
    if (destinos.isEmpty()) return false;
    auto control = [](QWidget* w) { return DestinoDe(w).control; };
    if (destinos.size() > 1) {
        // The next one after the widget with the focus, as a key claimed twice does.
        QWidget* foco = raiz->focusWidget();
        qsizetype i = 0;
        while (i < destinos.size() && control(destinos[i]) != foco) ++i;
        control(destinos[i < destinos.size() ? (i + 1) % destinos.size() : 0])->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    QWidget* w = destinos.first();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->focusPolicy() & Qt::TabFocus) b->setFocus(Qt::ShortcutFocusReason);
        // A mark changes at once; a push button shows itself pressed.
        if (b->isCheckable())
            b->click();
        else
            b->animateClick();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->isCheckable()) g->setChecked(!g->isChecked());
        g->setFocus(Qt::ShortcutFocusReason);
    } else {
        control(w)->setFocus(Qt::ShortcutFocusReason);
    }
    return true;
}

QStringList ConflictosTeclas(QWidget* ventana)
{
    QStringList r;
    QMap<QChar, QStringList> porTecla;
    // A disabled entry takes its key when it is enabled: it counts too.
    for (QWidget* w : Descendientes(ventana, false)) {
        if (auto* l = qobject_cast<QLabel*>(w);
            l && !l->buddy() && l->textFormat() != Qt::RichText && !TeclaAcceso(l->text()).isNull()
            && !Qt::mightBeRichText(l->text()))
            r << QStringLiteral("«%1» muestra «&»").arg(l->text());
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i) && t->isTabEnabled(i) && !TeclaAcceso(t->tabText(i)).isNull())
                    porTecla[TeclaAcceso(t->tabText(i))] << t->tabText(i);
        const Destino d = DestinoDe(w, false);
        if (d.control && !TeclaAcceso(d.texto).isNull()) porTecla[TeclaAcceso(d.texto)] << d.texto;
    }
    for (auto it = porTecla.cbegin(); it != porTecla.cend(); ++it)
        if (it.value().size() > 1) r << QStringLiteral("%1: %2").arg(it.key(), it.value().join(QStringLiteral(" / ")));
    return r;
}

QStringList ConflictosTeclasMenu(QMenu* menu)
{
    QStringList r;
    QMap<QChar, QStringList> porTecla;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QChar c = TeclaAcceso(a->text());
        if (!c.isNull()) porTecla[c] << a->text();
    }
    for (auto it = porTecla.cbegin(); it != porTecla.cend(); ++it)
        if (it.value().size() > 1)
            r << QStringLiteral("%1 › %2: %3").arg(menu->title(), it.key(), it.value().join(QStringLiteral(" / ")));
    return r;
}

namespace {
// A caption the keyboard is asked to reach: a word, not one letter of a row
// ("A" of an answer) nor a sign.
bool PideTecla(const QString& texto)
{
    const QString t = SinMarcasTexto(texto).trimmed();
    int letras = 0;
    for (const QChar c : t)
        letras += c.isLetter();
    return letras > 1;
}

bool EsCampo(const QWidget* w)
{
    // A text shown read-only is something to read, not a field.
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return !t->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    if (auto* t = qobject_cast<const QLineEdit*>(w))
        return !t->isReadOnly();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QAbstractItemView*>(w);
}

// What a label may stand before: the fields of a window that take the
// keyboard (not the parts of another one, the box of a combo) and its
// buttons.
QList<QWidget*> Controles(QWidget* ventana, const QList<QWidget*>& todos)
{
    QList<QWidget*> r;
    for (QWidget* w : todos) {
        const bool boton = qobject_cast<QAbstractButton*>(w) != nullptr;
        if (!(boton || EsCampo(w)) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        bool parte = false;
        for (QWidget* p = w->parentWidget(); p && p != ventana && !parte; p = p->parentWidget())
            parte = EsCampo(p);
        if (!parte)
            r << w;
    }
    return r;
}

// The control a label stands for by its place: the nearest one on its row
// to the right of its text, else one starting just below it.
QWidget* ControlDelRotulo(QWidget* ventana, QLabel* l, const QList<QWidget*>& controles)
{
    const QRect r(l->mapTo(ventana, QPoint(0, 0)), l->size());
    const int alto = l->fontMetrics().height();
    const int derecha = (l->alignment() & Qt::AlignRight)
                            ? r.right()
                            : r.left() + l->fontMetrics().horizontalAdvance(SinMarcasTexto(l->text()))
                                  + 2 * l->margin();
    const int medio = r.top() + std::min(r.height(), 2 * alto) / 2;
    QWidget* enFila = nullptr;
    QWidget* debajo = nullptr;
    int dFila = 0, dDebajo = 0;
    for (QWidget* c : controles) {
        const QRect q(c->mapTo(ventana, QPoint(0, 0)), c->size());
        if (q.top() <= medio && q.bottom() >= medio && q.left() >= derecha - 4 && q.left() - derecha < 12 * alto) {
            if (!enFila || q.left() < dFila) {
                enFila = c;
                dFila = q.left();
            }
        } else if (q.top() >= r.top() + alto / 2 && q.top() - (r.top() + alto) < alto && q.left() < derecha
                   && q.right() > r.left()) {
            if (!debajo || q.top() < dDebajo) {
                debajo = c;
                dDebajo = q.top();
            }
        }
    }
    return enFila ? enFila : debajo;
}

// An option reached through the label of its group: the arrows move
// between the options, whose captions may be data (a title).
bool OpcionDeGrupoRotulado(QAbstractButton* b, const QSet<QWidget*>& rotulados)
{
    auto* o = qobject_cast<QRadioButton*>(b);
    if (!o)
        return false;
    QList<QAbstractButton*> grupo;
    if (o->group())
        grupo = o->group()->buttons();
    else if (o->autoExclusive() && o->parentWidget())
        for (QRadioButton* h : o->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (h->autoExclusive())
                grupo << h;
    for (QAbstractButton* h : grupo)
        if (rotulados.contains(h))
            return true;
    return false;
}
} // namespace

QStringList RotulosSinTecla(QWidget* ventana)
{
    QStringList r;
    const QList<QWidget*> todos = Descendientes(ventana, false);
    // The controls a label with a key leads to.
    QSet<QWidget*> rotulados;
    for (QWidget* w : todos)
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && !TeclaAcceso(l->text()).isNull())
            rotulados.insert(l->buddy());
    const QList<QWidget*> controles = Controles(ventana, todos);
    for (QWidget* w : todos) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Tool buttons show pictures; keypad keys stand for what is typed.
            if (!qobject_cast<QToolButton*>(b) && !b->property(kTeclaEscrita).toBool() && PideTecla(b->text())
                && TeclaAcceso(b->text()).isNull() && !OpcionDeGrupoRotulado(b, rotulados))
                r << QStringLiteral("«%1» sin tecla").arg(b->text());
            continue;
        }
        auto* l = qobject_cast<QLabel*>(w);
        if (!l || l->textFormat() == Qt::RichText
            || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            continue;
        if (l->buddy()) {
            // Another label may lead there with its key ("&2)" before a sentence).
            const bool lleva = EsCampo(l->buddy()) || qobject_cast<QAbstractButton*>(l->buddy());
            if (lleva && !rotulados.contains(l->buddy()) && PideTecla(l->text()) && TeclaAcceso(l->text()).isNull())
                r << QStringLiteral("«%1» sin tecla").arg(l->text());
        } else if (l->text().trimmed().endsWith(u':')) {
            QWidget* c = ControlDelRotulo(ventana, l, controles);
            if (c && EsCampo(c) && !rotulados.contains(c))
                r << QStringLiteral("«%1» no lleva a su campo").arg(l->text());
        }
    }
    return r;
}

QStringList FaltasTeclasEnPaneles(QWidget* ventana)
{
    QStringList r = ConflictosTeclas(ventana) + RotulosSinTecla(ventana);
    for (QStackedWidget* s : ventana->findChildren<QStackedWidget*>()) {
        if (!s->isVisibleTo(ventana))
            continue;
        const int antes = s->currentIndex();
        // Only the panel changes: nothing of the window hears it.
        const QSignalBlocker callado(s);
        for (int i = 0; i < s->count(); ++i) {
            s->setCurrentIndex(i);
            QApplication::processEvents();
            r << ConflictosTeclas(ventana) << RotulosSinTecla(ventana);
        }
        s->setCurrentIndex(antes);
    }
    r.removeDuplicates();
    return r;
}
