// The bare side of the start-up benchmark: a Qt dialog of a few widgets (two
// labels, two fields, two buttons), linked to the same libraries as the
// program, ended the same way once painted. With "principal", a plain main
// window instead, as a program shows after its login: a menu bar of eight
// menus, a tool bar of twenty buttons, a window area with a list in a
// window of its own. With "entrada", the dialog is answered as soon as it is
// painted and the plain main window follows; the seconds from the answer to
// its paint are written out (RespuestaAPrincipal.h).
#include "RespuestaAPrincipal.h"
#include "apps/Arranque.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

namespace {
int Principal()
{
    QMainWindow w;
    w.setObjectName(QStringLiteral("frmMain"));
    w.setWindowTitle(QStringLiteral("Velmora Tutor"));
    for (int m = 0; m < 8; ++m) {
        QMenu* menu = w.menuBar()->addMenu(QStringLiteral("&Menú %1").arg(m + 1));
        for (int e = 0; e < 8; ++e)
            menu->addAction(QStringLiteral("Entrada %1...").arg(e + 1));
    }
    QToolBar* barra = w.addToolBar(QStringLiteral("Barra"));
    const QIcon icono = w.style()->standardIcon(QStyle::SP_FileIcon);
    for (int b = 0; b < 20; ++b)
        barra->addAction(icono, QStringLiteral("Botón %1").arg(b + 1));
    auto* area = new QMdiArea;
    w.setCentralWidget(area);
    auto* lista = new QListWidget;
    for (int i = 0; i < 10; ++i)
        lista->addItem(QStringLiteral("Opción de bienvenida %1").arg(i + 1));
    area->addSubWindow(lista)->show();
    w.resize(1024, 768);
    w.show();
    return QApplication::exec();
}

// The login window: two labels, two fields, two buttons.
void Entrada(QDialog& d)
{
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
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstalaFinAlPintar(app);
    const QByteArray modo = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (modo == "principal")
        return Principal();
    QDialog d;
    Entrada(d);
    if (modo == "entrada") {
        new RespuestaAPrincipal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); }, &app);
        if (d.exec() != QDialog::Accepted)
            return 1;
        return Principal();
    }
    return d.exec();
}
