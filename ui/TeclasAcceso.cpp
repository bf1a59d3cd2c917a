#include "ui/TeclasAcceso.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QTabBar>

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
