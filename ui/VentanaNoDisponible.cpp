/*
 * Builds a window with a title, a description, a fixed notice and a button, and closes it by that
 * button or by a bare Esc. The constructor lays everything out, showEvent() centres the window
 * once, and keyPressEvent() handles Esc. The widgets hang from the central widget, so Qt frees
 * them with the window.
 */
#include "ui/VentanaNoDisponible.h"

#include "ui/DialogoAviso.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QPushButton>
#include <QVBoxLayout>

VentanaNoDisponible::VentanaNoDisponible(const QString& programa, const QString& queHara, QWidget* padre)
    : QMainWindow(padre)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(programa);
    setFont(DialogoAviso::FuenteDialogo());

    auto* centro = new QWidget(this);
    auto* columna = new QVBoxLayout(centro);
    const int margen = DialogoAviso::Px(240);
    columna->setContentsMargins(margen, margen, margen, margen);
    columna->setSpacing(DialogoAviso::Px(180));

    lblTitulo_ = new QLabel(programa, centro);
    lblTitulo_->setObjectName(QStringLiteral("lblTitulo"));
    QFont grande = DialogoAviso::FuenteResaltada();
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    lblTitulo_->setFont(grande);

    lblQueHara_ = new QLabel(queHara, centro);
    lblQueHara_->setObjectName(QStringLiteral("lblQueHara"));
    lblQueHara_->setWordWrap(true);
    // Shown as written, so a "<" in the description is not taken for markup.
    lblQueHara_->setTextFormat(Qt::PlainText);

    lblAviso_ = new QLabel(QStringLiteral("Todavía no está disponible: llegará en una próxima versión. "
                                          "Pulse Esc para cerrar esta ventana."),
                           centro);
    lblAviso_->setObjectName(QStringLiteral("lblAviso"));
    lblAviso_->setWordWrap(true);
    lblAviso_->setFont(DialogoAviso::FuenteResaltada());

    cmdCerrar_ = new QPushButton(QStringLiteral("&Cerrar"), centro);
    cmdCerrar_->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar_->setDefault(true);
    connect(cmdCerrar_, &QPushButton::clicked, this, &QWidget::close);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdCerrar_);

    columna->addWidget(lblTitulo_);
    columna->addWidget(lblQueHara_);
    columna->addWidget(lblAviso_);
    // Takes the spare height, which keeps the button at the bottom.
    columna->addStretch();
    columna->addLayout(botones);
    setCentralWidget(centro);
    centro->setMinimumWidth(DialogoAviso::Px(7200));
    cmdCerrar_->setFocus();
}

void VentanaNoDisponible::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Spontaneous events come from the window system, such as a restore after minimizing. They and
    // later shows leave the window where the user put it.
    if (centrada_ || e->spontaneous())
        return;
    centrada_ = true;
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    // move() places the corner of the frame, so the title bar has to count. A frame 800 by 400 in
    // a free area 1920 by 1040 from the origin goes to about 560, 320.
    QRect marco = frameGeometry();
    marco.moveCenter(pantalla->availableGeometry().center());
    move(marco.topLeft());
}

void VentanaNoDisponible::keyPressEvent(QKeyEvent* e)
{
    // With Shift or another modifier, Esc goes to the base class like other keys.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}
