/*
 * Drives the sample windows with synthetic key and mouse events, then checks the control's state,
 * the status label and the pixels drawn. Captura shows a window and saves its picture, and most
 * tests call it before sending input so that layout and the first paint are done. Events are sent
 * straight to the widget and handled before the call returns, so a result can be checked on the
 * next line. Press positions are in the target widget's pixels, while row heights come in twips
 * and are divided by 15.
 */
#include "testsupport/Prueba.h"
#include "ui/Demostraciones.h"
#include "ui/ImprimeQt.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
// A sibling of the programs folder; mkpath also succeeds when the folder already exists, so later
// runs write over the same pictures.
QString CarpetaCapturas()
{
    const QString c = QDir(CarpetaProgramas()).absoluteFilePath(QStringLiteral("../capturas-ui"));
    QDir().mkpath(c);
    return c;
}

// Shows the window offscreen, grabs it and keeps the picture for a look.
QImage Captura(QWidget& w, const QString& nombre)
{
    w.show();
    // Lets the pending show, resize and paint events run; until then the widgets may not have
    // their final layout.
    QApplication::processEvents();
    const QPixmap p = w.grab();
    EXPECT_FALSE(p.isNull()) << nombre.toStdString();
    EXPECT_TRUE(p.save(QDir(CarpetaCapturas()).filePath(nombre + QStringLiteral(".png")))) << nombre.toStdString();
    return p.toImage();
}

// Counts exact matches only: a pixel blended by text smoothing is not counted, so the tests ask
// for a minimum and not for an exact number.
int Cuenta(const QImage& img, const QColor& c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

// Goes directly to w, so the widget needs no keyboard focus.
void Tecla(QWidget* w, int tecla)
{
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Sends a press and its release as a pair. The release carries NoButton as its held buttons
// because Qt reports the state after the event.
void Pulsa(QWidget* w, QPoint p, bool doble = false)
{
    QMouseEvent e(doble ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, p, w->mapToGlobal(p),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    QMouseEvent s(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &s);
}

// Asks for the Active group explicitly, so the colour does not depend on whether the offscreen
// window counts as active.
const QColor Resalte() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight); }
}

TEST(Demostraciones, ListDrawsItsSelectionAndFollowsTheKeyboard)
{
    DemoLista d;
    const QImage img = Captura(d, QStringLiteral("lista"));
    // The demo selects a row when it is built, so the highlight has to show before any input.
    EXPECT_GT(Cuenta(img, Resalte()), 100);
    EXPECT_FALSE(d.barra->isHidden());
    Tecla(d.caja, Qt::Key_Down);
    // The selection starts at index 1, so one step down gives 2; End then goes to 29, the last of
    // the default 30 rows.
    EXPECT_EQ(d.lista.ListIndex(), 2);
    Tecla(d.caja, Qt::Key_End);
    EXPECT_EQ(d.lista.ListIndex(), 29);
    EXPECT_EQ(d.barra->value(), d.lista.TopIndex());
    EXPECT_GT(d.lista.TopIndex(), 0);
    Tecla(d.caja, Qt::Key_Home);
    EXPECT_EQ(d.lista.TopIndex(), 0);
    // 2 pixels for the box's border, three whole rows, and 2 more to land inside the fourth. With
    // 26-pixel rows y is 2 + 78 + 2 = 82, which is index 3.
    Pulsa(d.caja, QPoint(20, 2 + int(d.lista.ItemHeight() / 15) * 3 + 2));
    EXPECT_EQ(d.lista.ListIndex(), 3);
    // Captions count from 1, so index 3 reads "4.".
    EXPECT_TRUE(d.estado->text().startsWith(QStringLiteral("Elegido: 4.")));
    Captura(d, QStringLiteral("lista-3"));
}

TEST(Demostraciones, PictureScrollBar)
{
    DemoScroll d;
    Captura(d, QStringLiteral("scroll"));
    // The demo makes the box 40 pixels wide; 16 shows that the control has narrowed it.
    EXPECT_EQ(d.caja->width(), 16);
    // A press near the top, on the upper arrow, takes one step from 7 to 6. The release follows
    // without returning to the event loop, so the demo's timer cannot tick in between and repeat
    // the step.
    Pulsa(d.caja, QPoint(8, 4));
    EXPECT_EQ(d.scroll.Value(), 6);
    EXPECT_EQ(d.estado->text(), QStringLiteral("Valor: 6"));
}

TEST(Demostraciones, HeaderBar)
{
    DemoCabecera d;
    Captura(d, QStringLiteral("cabecera"));
    EXPECT_GT(d.barra.Panel(1).Width, 0);
}

TEST(Demostraciones, GridReportsTheCellPressed)
{
    DemoRejilla d;
    const QImage img = Captura(d, QStringLiteral("rejilla"));
    EXPECT_GT(Cuenta(img, Resalte()), 100);
    EXPECT_EQ(d.cabecera->geometry().topLeft(), QPoint(2, 2)) << "children sit inside the frame's border";
    EXPECT_FALSE(d.barra->isHidden());
    // Row height in pixels. Adding 2 to it gives a point in the second row, index 1; the frame's
    // border does not count, because the position is relative to the list itself.
    const int fila = int(d.grid.ODL.ItemHeight() / 15);
    Pulsa(d.lista, QPoint(100, fila + 2));
    EXPECT_EQ(d.grid.ODL.ListIndex(), 1);
    EXPECT_TRUE(d.estado->text().startsWith(QStringLiteral("Celda 2, fila 1: Prioridad de paso")));
    Tecla(d.lista, Qt::Key_PageDown);
    // A page down from the second row has to scroll, since the 13 rows do not fit in the frame.
    EXPECT_GT(d.grid.ODL.TopIndex(), 0);
    Captura(d, QStringLiteral("rejilla-bajada"));
}

TEST(Demostraciones, TabStrip)
{
    DemoPestañas d;
    Captura(d, QStringLiteral("pestanas"));
    // The demo starts on tab 1, so ending on tab 0 proves that the press did it.
    Pulsa(d.caja, QPoint(5, 10));
    EXPECT_EQ(d.tabs.Selected(), 0);
    EXPECT_EQ(d.estado->text(), QStringLiteral("Pestaña 0"));
}

TEST(Demostraciones, Frames3D)
{
    DemoMarcos3D d;
    const QImage img = Captura(d, QStringLiteral("marcos3d"));
    // The text field spans x 72 to 252 and is 24 high: the button sits 2 pixels to its right, at
    // the same height, as a 24-pixel square.
    EXPECT_EQ(d.boton->geometry(), QRect(254, 66, 24, 24));
    const QPoint esquina = d.caja->geometry().topLeft();
    // The relief's top-left corner pixel has to be in the light colour.
    EXPECT_EQ(img.pixelColor(esquina), ColorQt(ColorSistema::Luz3D));
}

TEST(Demostraciones, ThumbnailsWithGoodBrokenAndMissingPictures)
{
    CarpetaTemporal tmp;
    QList<QPair<QString, QString>> imagenes;
    const QColor colores[] = {Qt::red, Qt::darkGreen, Qt::blue, Qt::darkYellow};
    for (int i = 0; i < 8; ++i) {
        // Alternates tall and wide pictures, so both ways of fitting a picture into a cell are
        // drawn.
        const QSize tam = i % 2 ? QSize(200, 100) : QSize(90, 180);
        QImage img(tam, QImage::Format_RGB32);
        img.fill(colores[i % 4]);
        const QString ruta = tmp.Ruta(QStringLiteral("img%1.png").arg(i));
        img.save(ruta);
        imagenes << qMakePair(QStringLiteral("Imagen número %1 con título largo").arg(i), ruta);
    }
    // Two failures of different kinds follow the eight good pictures: index 8 exists but is no
    // image, and index 9 has an empty caption and a file that was never written.
    tmp.Escribe("rota.jpg", "no es una imagen");
    imagenes << qMakePair(QStringLiteral("Rota"), tmp.Ruta("rota.jpg"));
    imagenes << qMakePair(QString(), tmp.Ruta("falta.png"));
    DemoMiniaturas d(imagenes);
    const QImage img = Captura(d, QStringLiteral("miniaturas"));
    EXPECT_GT(Cuenta(img, Qt::red), 1000);
    EXPECT_EQ(d.sel.Columnas(), 3);
    EXPECT_FALSE(d.barra->isHidden());
    Tecla(d.caja, Qt::Key_Down);
    // Down moves by a whole row of three columns: 1 + 3 = 4.
    EXPECT_EQ(d.sel.ListIndex(), 4);
    Tecla(d.caja, Qt::Key_End);
    EXPECT_EQ(d.sel.ListIndex(), 9);
    EXPECT_GT(d.barra->value(), 0);
    // Scrolling moves the inner box up inside the frame, so its y turns negative.
    EXPECT_LT(d.caja->y(), 0);
    EXPECT_TRUE(d.sel.Fallida(8));
    EXPECT_TRUE(d.sel.Fallida(9));
    Captura(d, QStringLiteral("miniaturas-final"));
    // Repainting must not read files again, and that includes the two that failed: a failure is
    // remembered, not retried on every paint.
    const int lecturas = d.sel.Lecturas();
    d.caja->Refresh();
    d.caja->Refresh();
    EXPECT_EQ(d.sel.Lecturas(), lecturas);
}

TEST(Demostraciones, ThousandsOfThumbnailsCostNoMoreThanTheFrame)
{
    QList<QPair<QString, QString>> imagenes;
    // None of these files exist; the test counts attempts to read, so real pictures are not
    // needed.
    for (int i = 0; i < 3000; ++i)
        imagenes << qMakePair(QStringLiteral("Imagen %1").arg(i), QStringLiteral("/no/existe/%1.png").arg(i));
    DemoMiniaturas d(imagenes);
    Captura(d, QStringLiteral("miniaturas-muchas"));
    EXPECT_GT(d.caja->height(), 100000) << "the inner box is as tall as all the rows";
    // The surface painted on stays no taller than the frame, although the box itself is over
    // 100000 pixels high.
    EXPECT_LE(d.caja->Imagen().height(), d.marco->height());
    EXPECT_LT(d.sel.Lecturas(), 40) << "only cells in view are read";
    // Jumps to the far end, where drawing depends on the surface being shifted to the visible part
    // of the box.
    Tecla(d.caja, Qt::Key_End);
    EXPECT_EQ(d.sel.ListIndex(), 2999);
    const QImage img = Captura(d, QStringLiteral("miniaturas-muchas-final"));
    EXPECT_GT(Cuenta(img, Resalte()), 300) << "the last cell, selected, is drawn where the box was scrolled to";
    EXPECT_LE(d.caja->Imagen().height(), d.marco->height());
}

TEST(Demostraciones, BrowserBox)
{
    CarpetaTemporal tmp;
    for (const char* f : {"Exámenes/tema1.pkg", "Exámenes/tema2.pkg", "Exámenes/notas.txt", "Copias/a.pkg",
                          "paquete.pkg", "léame.txt"})
        tmp.Escribe(QString::fromUtf8(f), "x");
    DemoExplorador d(tmp.Ruta(), QStringLiteral("*.pkg"));
    Captura(d, QStringLiteral("explorador"));
    const int filas = d.box.ODL.ListCount();
    // léame.txt is held back by the filter, which leaves paquete.pkg as the last row.
    EXPECT_EQ(d.box.ODL.List(filas - 1), QStringLiteral("paquete.pkg"));
    Tecla(d.caja, Qt::Key_Down); // Copias
    Tecla(d.caja, Qt::Key_Down); // Exámenes
    // Return acts as a double click, which on a folder opens it and on a file, further down,
    // reports it as chosen.
    Tecla(d.caja, Qt::Key_Return);
    EXPECT_EQ(d.box.Path(), tmp.Ruta(QStringLiteral("Exámenes")));
    Captura(d, QStringLiteral("explorador-examenes"));
    Tecla(d.caja, Qt::Key_End);
    Tecla(d.caja, Qt::Key_Return);
    EXPECT_EQ(d.estado->text(), QStringLiteral("Elegido: ") + tmp.Ruta(QStringLiteral("Exámenes/tema2.pkg")));
    // An empty path leaves the folders and shows the list of drives, under its own top row.
    d.box.Path(QString());
    Captura(d, QStringLiteral("explorador-unidades"));
    EXPECT_EQ(d.box.ODL.List(0), QStringLiteral("Este equipo"));
}
