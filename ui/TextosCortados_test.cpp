// The check that every text has its room.
#include "ui/TextosCortados.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

// Sets up five faulty widgets beside one that fits and one that is hidden, then makes room and
// expects an empty list. The window itself is not shown at any point.
TEST(TextosCortados, SeñalaLoQueNoCabeYNadaMas)
{
    QWidget v;
    v.resize(300, 200);
    auto* cabe = new QLabel(QStringLiteral("Corto"), &v);
    cabe->adjustSize();
    auto* corta = new QLabel(QStringLiteral("Un texto bastante más largo que su sitio"), &v);
    corta->setObjectName(QStringLiteral("corta"));
    corta->setGeometry(0, 30, 40, 20);
    auto* opcion = new QRadioButton(QStringLiteral("Una opción de texto largo"), &v);
    opcion->setObjectName(QStringLiteral("opcion"));
    opcion->setGeometry(0, 60, 50, 20);
    auto* envuelta = new QLabel(QStringLiteral("Varias palabras que piden más de una línea de alto"), &v);
    envuelta->setObjectName(QStringLiteral("envuelta"));
    envuelta->setWordWrap(true);
    // Sixteen pixels hold about one line, while the text wraps into several at 60 px wide.
    envuelta->setGeometry(0, 90, 60, 16);
    auto* boton = new QPushButton(QStringLiteral("&Aceptar"), &v);
    boton->setObjectName(QStringLiteral("boton"));
    boton->setGeometry(0, 120, 20, 24);
    auto* fuera = new QCheckBox(QStringLiteral("Sí"), &v);
    fuera->setObjectName(QStringLiteral("fuera"));
    // From x 280 it reaches 339, beyond the right edge at 299. Downwards it just fits, from 180 to
    // 199.
    fuera->setGeometry(280, 180, 60, 20);
    auto* oculta = new QLabel(QStringLiteral("Oculta y demasiado larga para su sitio"), &v);
    oculta->setGeometry(0, 150, 10, 10);
    oculta->hide();

    const QStringList r = TextosCortados(&v);
    QStringList nombres;
    // A line starts with the widget's name, then a space and the quoted text, so the first field
    // is the name. A widget may have several lines, hence the duplicates removed below.
    for (const QString& l : r)
        nombres << l.section(u' ', 0, 0);
    nombres.removeDuplicates();
    nombres.sort();
    EXPECT_EQ(nombres, (QStringList{"boton", "corta", "envuelta", "fuera", "opcion"})) << r.join(u'\n').toStdString();

    // Given their room, nothing is left.
    for (QWidget* w : {static_cast<QWidget*>(corta), static_cast<QWidget*>(opcion), static_cast<QWidget*>(boton)})
        w->resize(w->sizeHint().width() + 20, w->height());
    // The width stays the same; the height that the wrapped text asks for at that width clears the
    // fault.
    envuelta->resize(envuelta->width(), envuelta->heightForWidth(envuelta->width()));
    // Now 0 to 59 across and 170 to 189 down, inside the 300 by 200 window.
    fuera->move(0, 170);
    EXPECT_EQ(TextosCortados(&v).join(u'\n').toStdString(), "");
}
