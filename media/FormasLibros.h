/*
 * Creates widgets as children of the given parent, which deletes them, so callers may keep the
 * returned pointers but must not delete them.
 */
#pragma once
// Small builders shared by the books forms, laid out in twips like the rest
// of the media forms.
#include "media/Medidas.h"

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Libros {
inline QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, int x, int y, int ancho = 0)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->move(Medios::Px(x), Medios::Px(y));
    // With ancho 0 no size is set, and Qt fits the label to its text on first show. Otherwise the
    // height is measured with the current font, so a dialog font set later would not be counted.
    if (ancho)
        l->resize(Medios::Px(ancho), l->sizeHint().height());
    return l;
}

inline QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, int x, int y,
                          int ancho = 1215)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Buttons inside a QDialog are auto-default, so Enter in a text box could press one of them.
    b->setAutoDefault(false);
    b->setGeometry(Medios::Px(x), Medios::Px(y), Medios::Px(ancho), Medios::Px(375));
    return b;
}

inline QLineEdit* Caja(QWidget* padre, const QString& nombre, int x, int y, int ancho, int maximo = 0)
{
    auto* t = new QLineEdit(padre);
    t->setObjectName(nombre);
    t->setGeometry(Medios::Px(x), Medios::Px(y), Medios::Px(ancho), Medios::Px(315));
    if (maximo)
        t->setMaxLength(maximo);
    return t;
}

inline void Fija(QDialog* d, const QString& nombre, int ancho, int alto)
{
    d->setObjectName(nombre);
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                      | Qt::WindowCloseButtonHint);
    d->setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The 8 and 30 are subtracted after the conversion, so they are pixels, not twips.
    d->setFixedSize(Medios::Px(ancho) - 8, Medios::Px(alto) - 30);
}
}
