// The bare side of the start-up benchmark: a Qt dialog of a few widgets (two
// labels, two fields, two buttons), linked to the same libraries as the
// program, ended the same way once painted.
#include "apps/Arranque.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstalaFinAlPintar(app);
    QDialog d;
    d.setObjectName(QStringLiteral("frmBienvenida"));
    d.setWindowTitle(QStringLiteral("Entrada en sesión"));
    auto* g = new QGridLayout(&d);
    g->addWidget(new QLabel(QStringLiteral("&Usuario:")), 0, 0);
    g->addWidget(new QLineEdit, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("&Contraseña:")), 1, 0);
    auto* clave = new QLineEdit;
    clave->setEchoMode(QLineEdit::Password);
    g->addWidget(clave, 1, 1);
    g->addWidget(new QPushButton(QStringLiteral("Aceptar")), 2, 0);
    g->addWidget(new QPushButton(QStringLiteral("Cancelar")), 2, 1);
    return d.exec();
}
