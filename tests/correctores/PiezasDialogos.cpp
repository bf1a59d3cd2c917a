/*
 * Builds the common parts of the answer-key dialogs: numbered texts, a fixed-size frame, and
 * labels and buttons at given pixel positions.
 */
#include "tests/correctores/PiezasDialogos.h"

#include "ui/ContextoUI.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace PiezasDialogos {

QStringList Consts(const QString& form, QStringList t)
{
    // The empty entry shifts the texts so that the first is t[1]. It must go in before localizing,
    // which works on the shifted list.
    t.prepend(QString());
    ContextoUI::LocalizaConsts(form, t);
    return t;
}

void Prepara(QDialog* d, const QString& nombre, const QString& titulo, int ancho, int alto)
{
    d->setObjectName(nombre);
    d->setWindowTitle(titulo);
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setFont(QFont(QStringLiteral("Tahoma"), 8));
    d->setFixedSize(ancho, alto);
}

QLabel* Etiqueta(QWidget* padre, const QString& texto, int x, int y, QWidget* amigo)
{
    auto* l = new QLabel(texto, padre);
    l->move(x, y);
    l->adjustSize();
    // With a buddy, the label's mnemonic moves the focus to that widget.
    if (amigo)
        l->setBuddy(amigo);
    return l;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, int x, int y)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setGeometry(x, y, 90, 25);
    return b;
}

} // namespace PiezasDialogos
