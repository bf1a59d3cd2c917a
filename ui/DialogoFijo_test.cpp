#include "ui/DialogoFijo.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// A text filled after the size was fixed (as windows do when they load their
// data) still fits once the dialog is shown.
TEST(DialogoFijo, UnDialogoConCapaTieneSuVigilanteUnaSolaVez)
{
    QDialog d;
    auto* capa = new QVBoxLayout(&d);
    auto* texto = new QLabel(QStringLiteral("Corto"), &d);
    capa->addWidget(texto);
    FijaTamañoDialogo(d, QSize());
    const int antes = d.width();
    texto->setText(QString(120, QLatin1Char('M')));
    d.show();
    EXPECT_GT(d.width(), antes);
    EXPECT_GE(d.width(), texto->sizeHint().width());
    // The dialog has a layout, the first child a lookup by type used to take
    // for the watcher; fixing it again does not stack a second one.
    FijaTamañoDialogo(d, QSize());
    EXPECT_EQ(d.findChildren<QObject*>(QStringLiteral("velmora-crecer-al-mostrar"), Qt::FindDirectChildrenOnly).size(), 1);
}
} // namespace
