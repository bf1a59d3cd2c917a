/*
 * Walks the descendants of a window and compares the room a caption needs with the room its widget
 * has, in pixels. TextosCortados() chooses the widgets and adds the check against the parent's
 * edges; Revisa() measures by kind of widget and appends to the same list, so one widget can give
 * two lines.
 */
#include "ui/TextosCortados.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

QString Nombre(const QWidget* w, const QString& texto)
{
    const QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return n + QStringLiteral(" \"") + texto + QLatin1Char('"');
}

// A caption as it shows: an access key's "&" is not drawn.
QString Visible(QString t)
{
    // A doubled "&" is set aside first, or the removal would take it too: "Pérez && Hijos" becomes
    // "Pérez & Hijos" and "&Aceptar" becomes "Aceptar".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

void Revisa(const QWidget* w, QStringList& r)
{
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText)
            return;
        if (l->wordWrap()) {
            if (l->heightForWidth(l->width()) > l->height())
                r << Nombre(w, l->text()) + QStringLiteral(": faltan líneas");
        } else if (l->sizeHint().width() > l->width()) {
            // arg() works on the suffix alone, so a "%1" inside the caption stays as it is.
            r << Nombre(w, l->text()) + QStringLiteral(": %1 de %2 px").arg(l->sizeHint().width()).arg(l->width());
        }
        return;
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const auto* b = static_cast<const QAbstractButton*>(w);
        if (!b->text().isEmpty() && b->sizeHint().width() > b->width())
            r << Nombre(w, b->text()) + QStringLiteral(": %1 de %2 px").arg(b->sizeHint().width()).arg(b->width());
        return;
    }
    if (const auto* b = qobject_cast<const QPushButton*>(w)) {
        // The caption with a little room each side; a button's own hint asks
        // for more than the text needs.
        const int texto = b->fontMetrics().horizontalAdvance(Visible(b->text())) + 6;
        if (!b->text().isEmpty() && texto > b->width())
            r << Nombre(w, b->text()) + QStringLiteral(": %1 de %2 px").arg(texto).arg(b->width());
    }
}

} // namespace

QStringList TextosCortados(const QWidget* ventana)
{
    QStringList r;
    if (!ventana)
        return r;
    for (const QWidget* w : ventana->findChildren<const QWidget*>()) {
        // isVisibleTo() lets a window be checked before it is shown. Child windows are not
        // confined to their parent's area and are skipped.
        if (!w->isVisibleTo(ventana) || w->isWindow())
            continue;
        Revisa(w, r);
        const QWidget* p = w->parentWidget();
        // geometry() is in the parent's coordinates, like rect(). A box 60 wide at x 280 in a
        // parent 300 wide ends at 339, past 299.
        if (p && !p->rect().contains(w->geometry()) && w->width() > 0 && w->height() > 0 &&
            (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w)))
            r << Nombre(w, w->property("text").toString()) + QStringLiteral(": fuera de su contenedor");
    }
    return r;
}
