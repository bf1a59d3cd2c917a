/*
 * Builds the row of buttons that closes a dialog, pushed to the right by a stretch.
 */
#include "ui/FilaAceptar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* FilaAceptarCancelar(QDialog* dialogo, QPushButton*& aceptar, QPushButton*& cancelar)
{
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    aceptar = new QPushButton(QStringLiteral("&Aceptar"), dialogo);
    aceptar->setObjectName(QStringLiteral("cmdAceptar"));
    aceptar->setDefault(true);
    cancelar = new QPushButton(QStringLiteral("&Cancelar"), dialogo);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    fila->addWidget(aceptar);
    fila->addWidget(cancelar);
    // Only Cancelar is wired here; the caller connects aceptar and places the returned row, which
    // has no parent yet, in a layout.
    QObject::connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    return fila;
}
