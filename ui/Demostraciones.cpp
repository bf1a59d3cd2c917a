/*
 * Builds sample windows that host one owner-drawn control each, or the 3D frame helpers, on
 * PictureBox surfaces. Every constructor registers the fonts first, since row heights and column
 * widths are then measured from text, and creates its child widgets before the callbacks that use
 * them. Paint, mouse and key events go from the PictureBox callbacks to the control. The control
 * answers through its Eventos callbacks, which in most windows write to a status label that the
 * tests read. Where there is a QScrollBar, its valueChanged signal goes back to the control, so
 * bar and control keep each other in step.
 */
#include "ui/Demostraciones.h"

#include "platform/Fuentes.h"
#include "ui/Auto_3D.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {
// In pixels; multiply by TwipsPorPixelX() wherever a control or a PictureBox coordinate expects
// twips.
constexpr int kAnchoBarra = 17;

// The label belongs to padre, which deletes it, so callers keep only a plain pointer. y and ancho
// are in pixels.
QLabel* Estado(QWidget* padre, int y, int ancho)
{
    auto* l = new QLabel(padre);
    l->setGeometry(8, y, ancho, 18);
    l->setFont(QFont(QStringLiteral("Tahoma"), 8));
    return l;
}
}

// Codes 0 to 3 have their own drawing and anything else is drawn as a drive, so no code yields an
// empty icon.
QImage IconoDeMuestra(int codigo)
{
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill the area around the drawing would
    // show garbage instead of being transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QColor(60, 60, 60));
    switch (codigo) {
    case 0:
    case 1: // folders, open ones lighter
        p.setBrush(codigo == 0 ? QColor(240, 200, 80) : QColor(250, 225, 130));
        p.drawRect(1, 4, 13, 9);
        p.drawRect(1, 2, 5, 2);
        break;
    case 2: // a sheet
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 9, 13);
        p.drawLine(5, 5, 10, 5);
        p.drawLine(5, 8, 10, 8);
        break;
    case 3: // a screen
        p.setBrush(QColor(90, 140, 200));
        p.drawRect(1, 2, 13, 9);
        p.drawLine(7, 12, 7, 13);
        p.drawLine(4, 14, 11, 14);
        break;
    default: { // drives: a box with a coloured light by kind
        static const QColor luz[] = {Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(1, 5, 13, 6);
        // Codes 4 to 8 map to lights 0 to 4: code 6 gives index 2, cyan. The clamp keeps other
        // codes inside the array, so 12 takes the last colour and a negative code the first.
        p.fillRect(11, 7, 2, 2, luz[std::clamp(codigo - 4, 0, 4)]);
        break;
    }
    }
    return img;
}

// Fills the list with elementos numbered names and wires it to the box and the bar. The bar is a
// child of the box and covers its right edge, so row painting has to leave room for it.
DemoLista::DemoLista(int elementos, QWidget* padre) : QWidget(padre)
{
    RegistraFuentes();
    setObjectName(QStringLiteral("frmDemoLista"));
    setWindowTitle(QStringLiteral("Lista"));
    resize(260, 230);
    caja = new PictureBox(this, QStringLiteral("picLista"));
    caja->setGeometry(8, 8, 244, 190);
    caja->BorderStyle(1);
    caja->BackColor(ColorSistema::Ventana);
    caja->ForeColor(ColorSistema::TextoVentana);
    barra = new QScrollBar(Qt::Vertical, caja);
    barra->setFixedWidth(kAnchoBarra);
    // MueveControl is given twips: the bar starts 17 pixels before the right edge of the box's
    // inner area and takes its full height.
    MueveControl(barra, caja->ScaleWidth() - kAnchoBarra * TwipsPorPixelX(), 0, kAnchoBarra * TwipsPorPixelX(),
                 caja->ScaleHeight());
    barra->hide();
    estado = Estado(this, 204, 244);

    lista.Output = caja;
    // Rows are twice as tall as a line of text; PaintRow centres the text in what is left over.
    lista.ItemHeight(float(2 * caja->TextHeight(QStringLiteral(" "))));
    lista.Eventos.PaintRow = [this](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel) {
        const float h = lista.ItemHeight();
        const double px = TwipsPorPixelX(), py = TwipsPorPixelY();
        // The fill stops one pixel (py) short of the next row's top, so it does not paint over its
        // neighbour.
        o.FilledBox(x0, y0, xf, y0 + h - py, sel ? ColorSistema::Resalte : o.BackColor());
        // A negative index is a row without an item: it gets its background and no text, and
        // List(i) is not called for it.
        if (i < 0)
            return;
        // The surface is shared by all rows, so the text colour is put back at the end; otherwise
        // the rows after the selected one would be drawn in the highlight text colour.
        const std::int32_t antes = o.ForeColor();
        if (sel)
            o.ForeColor(ColorSistema::TextoResalte);
        // Room for the text: the row less 17 pixels for the bar and 8 for margins, 25 in all. The
        // bar's width is taken off even while it is hidden, so the text is cut at the same place
        // either way.
        const double ancho = xf - kAnchoBarra * px - 8 * px;
        o.CurrentX(4 * px);
        // Half the spare height goes above the text. With 13-pixel text the row is 26 pixels,
        // which leaves 6.5 above and below.
        o.CurrentY(y0 + (h - o.TextHeight(QStringLiteral(" "))) / 2);
        o.Print(cOwnerDrawnList::CutText(o, lista.List(i), ancho, true));
        o.ForeColor(antes);
    };
    // m is the highest first row the bar may ask for, and 0 means that no scrolling is needed.
    lista.Eventos.UpdateScrollBar = [this](std::int32_t m) {
        if (m != 0) {
            // The maximum goes before the value because QScrollBar clamps a value to its current
            // range. With the old, smaller maximum the bar would stop short and send that wrong
            // position back through valueChanged.
            barra->setMaximum(m);
            barra->setValue(lista.TopIndex());
            barra->show();
        } else {
            barra->setValue(0);
            barra->hide();
        }
    };
    lista.Eventos.Click = [this] {
        estado->setText(lista.ListIndex() < 0 ? QString()
                                              : QStringLiteral("Elegido: %1").arg(lista.List(lista.ListIndex())));
    };
    // Closes the loop with UpdateScrollBar. It does not run forever, since QScrollBar emits
    // valueChanged only when the value really changes.
    QObject::connect(barra, &QScrollBar::valueChanged, this, [this](int v) { lista.TopIndex(v); });
    caja->AlPintar = [this] { lista.Paint(); };
    // Here b is the button that was pressed, so it is compared with 1; in AlMover below it is a
    // mask of the buttons held, so bit 1 is tested instead.
    caja->AlPulsar = [this](int b, int, double x, double y) {
        if (b == 1)
            lista.MouseDown(x, y);
    };
    // Dragging with the left button held selects the row under the pointer and then scrolls it
    // into view.
    caja->AlMover = [this](int b, int, double x, double y) {
        if (b & 1) {
            lista.MouseDown(x, y);
            lista.MakeVisible();
        }
    };
    // k arrives by reference: setting it to 0 marks the key as used, and a key that Navega does
    // not take keeps its value.
    caja->AlTeclaAbajo = [this](int& k, int) {
        if (lista.Navega(k))
            k = 0;
    };
    // Updating is off while the rows go in, and comes back on before a row is selected.
    lista.Updatable = false;
    const QStringList nombres{QStringLiteral("Álvarez Núñez, Begoña"), QStringLiteral("Castaño Ibáñez, Íñigo"),
                              QStringLiteral("Muñoz Peña, María José de la Concepción"),
                              QStringLiteral("Zúñiga Ortega, Óscar")};
    // Names repeat every four rows while the number runs on: i = 5 gives "6." with the second
    // name, and 5 as its item data.
    for (int i = 0; i < elementos; ++i)
        lista.AddItem(QStringLiteral("%1. %2").arg(i + 1).arg(nombres[i % nombres.size()]), -1, i);
    lista.Updatable = true;
    lista.ListIndex(1);
}

// Shows the picture-based scroll bar, which needs its arrow images in the shared store before Init
// and a running timer afterwards.
DemoScroll::DemoScroll(QWidget* padre) : QWidget(padre)
{
    RegistraFuentes();
    setObjectName(QStringLiteral("frmDemoScroll"));
    resize(160, 220);
    // The store is shared, so the sample arrows are added only when picture 3 or 8, the ends of
    // the range passed to Init, is absent. Images already loaded are then left alone.
    AlmacenImagenes& r = AlmacenImagenes::Recursos();
    if (!r.Tiene(3) || !r.Tiene(8))
        r.PonFlechasDeMuestra();
    caja = new PictureBox(this, QStringLiteral("picScroll"));
    caja->setGeometry(8, 8, 40, 200);
    caja->BackColor(ColorSistema::BarraDesplazamiento);
    estado = Estado(this, 8, 100);
    estado->move(56, 8);
    // Set before Init and the property calls below, so that a change they report already has a
    // handler and a label to write to.
    scroll.Eventos.Change = [this] { estado->setText(QStringLiteral("Valor: %1").arg(scroll.Value())); };
    scroll.Init(caja, 3, 4, 5, 6, 7, 8);
    scroll.Max(20);
    scroll.LargeChange(5);
    // Starts away from both ends of the range, so a step in either direction shows.
    scroll.Value(7);
    caja->AlPintar = [this] { scroll.Paint(); };
    caja->AlPulsar = [this](int b, int s, double x, double y) { scroll.MouseDown(b, s, x, y); };
    caja->AlMover = [this](int b, int s, double x, double y) { scroll.MouseMove(b, s, x, y); };
    caja->AlSoltar = [this](int b, int s, double x, double y) { scroll.MouseUp(b, s, x, y); };
    caja->AlDobleClic = [this] { scroll.DblClick(); };
    reloj = new QTimer(this);
    // Ticks every millisecond for as long as the window lives, pressed or not; the control decides
    // in Timer() whether a tick means anything.
    reloj->setInterval(1);
    QObject::connect(reloj, &QTimer::timeout, this, [this] { scroll.Timer(); });
    reloj->start();
}

// Shows a header bar with panels of different settings, one of them with a caption too long for
// its space.
DemoCabecera::DemoCabecera(QWidget* padre) : QWidget(padre)
{
    RegistraFuentes();
    setObjectName(QStringLiteral("frmDemoCabecera"));
    resize(420, 40);
    caja = new PictureBox(this, QStringLiteral("picBarra"));
    caja->setGeometry(8, 8, 404, 20);
    barra.Init(caja);
    barra.AddPanel(QStringLiteral("Nombre del alumno"), 1, 2, 0, 0, true);
    barra.AddPanel(QStringLiteral("Nota"), 900, 1, 1, 60);
    barra.AddPanel(QStringLiteral("Centrado y muy largo para caber"), 1500, 2, 2, 0);
    // Lays the panels out once all of them are in; the same call runs again whenever the box
    // changes size.
    barra.Resize(0);
    caja->AlPintar = [this] { barra.Paint(); };
    caja->AlRedimensionar = [this] { barra.Resize(0); };
}

// Shows the grid made of four cooperating widgets: a frame that holds the header, the list and the
// bar. The grid gets all of them in Init and moves them when the frame is resized, so they have no
// geometry of their own here.
DemoRejilla::DemoRejilla(QWidget* padre) : QWidget(padre)
{
    RegistraFuentes();
    setObjectName(QStringLiteral("frmDemoRejilla"));
    resize(380, 210);
    marco = new PictureBox(this, QStringLiteral("picFrame"));
    marco->setGeometry(8, 8, 364, 170);
    marco->BorderStyle(1);
    cabecera = new PictureBox(marco, QStringLiteral("picFlexBar"));
    lista = new PictureBox(marco, QStringLiteral("picList"));
    lista->BackColor(ColorSistema::Ventana);
    lista->ForeColor(ColorSistema::TextoVentana);
    barra = new QScrollBar(Qt::Vertical, marco);
    barra->setFixedWidth(kAnchoBarra);
    estado = Estado(this, 184, 364);

    grid.CellBorder = RGB(192, 192, 192);
    grid.Init(marco, cabecera, lista, barra);
    const double px = TwipsPorPixelX();
    grid.AddColum(QString(), 2, 16 * float(px), 2, false);
    grid.AddColum(QStringLiteral("Test"), 0, 1, 1, true);
    // Widths are measured from a sample text with two blanks on each side, so the column follows
    // the list's font instead of a fixed number.
    grid.AddColum(QStringLiteral("Fecha"), 2, float(lista->TextWidth(QStringLiteral("  00/00/0000  "))), 1, false);
    grid.AddColum(QStringLiteral("Nota"), 1, float(lista->TextWidth(QStringLiteral("  10,00  "))), 1, false);
    grid.AddLastColum();
    grid.ODL.ItemHeight(float(2 * lista->TextHeight(QStringLiteral(" "))));
    // The cell's text picks the icon: "1" a sheet, "2" a closed folder. Any other text, the empty
    // one included, leaves img as it came.
    grid.Eventos.GetImage = [](std::int32_t, std::int32_t, const QString& item, QImage& img) {
        if (item == QLatin1String("1"))
            img = IconoDeMuestra(2);
        else if (item == QLatin1String("2"))
            img = IconoDeMuestra(0);
    };
    // Columns count from 1 and rows from 0: pressing the second row's test name reports cell 2,
    // row 1.
    grid.Eventos.CellClic = [this](std::int32_t c, std::int32_t r) {
        estado->setText(QStringLiteral("Celda %1, fila %2: %3").arg(c).arg(r).arg(grid.Cell(c, r)));
    };
    QObject::connect(barra, &QScrollBar::valueChanged, this, [this] { grid.ScrollChange(); });
    marco->AlRedimensionar = [this] { grid.ResizeFrame(); };
    cabecera->AlPintar = [this] { grid.PaintFlexBar(); };
    lista->AlPintar = [this] { grid.PaintList(); };
    lista->AlPulsar = [this](int b, int, double x, double y) {
        if (b == 1)
            grid.MouseDownList(x, y);
    };
    lista->AlTeclaAbajo = [this](int& k, int) {
        if (grid.ODL.Navega(k))
            k = 0;
    };
    grid.ODL.Updatable = false;
    const char* tests[] = {"Señales de tráfico", "Prioridad de paso", "Adelantamientos en vía urbana",
                           "Alumbrado", "Documentación del vehículo", "Velocidad", "Mecánica básica"};
    // Tabs separate the cells. For i = 4 the row has icon "1", the fifth test name, day 05 and 4.5
    // + 4 written as "8,50"; every third row has an empty icon cell.
    for (int i = 0; i < 12; ++i)
        grid.AddRow(QStringLiteral("%1\t%2\t%3/11/2026\t%4")
                        .arg(i % 3 == 2 ? QString() : QString::number(1 + i % 2))
                        .arg(QString::fromUtf8(tests[i % 7]))
                        .arg(1 + i, 2, 10, QLatin1Char('0'))
                        .arg(QString::number(4.5 + (i % 6), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))),
                    -1, i);
    grid.ODL.Updatable = true;
    grid.ODL.ListIndex(2);
    // A cell past the row's end is left empty; a row may hold fewer cells.
    grid.AddRow(QStringLiteral("1\tSin fecha ni nota"));
}

// Shows a strip of three tabs, numbered from 0, and starts on the middle one.
DemoPestañas::DemoPestañas(QWidget* padre) : QWidget(padre)
{
    RegistraFuentes();
    setObjectName(QStringLiteral("frmDemoPestanas"));
    resize(320, 160);
    caja = new PictureBox(this, QStringLiteral("picPestanas"));
    caja->setGeometry(8, 8, 304, 120);
    estado = Estado(this, 134, 300);
    tabs.Output = caja;
    tabs.Captions(0, QStringLiteral("Tests"));
    tabs.Captions(1, QStringLiteral("Preguntas"));
    tabs.Captions(2, QStringLiteral("Estadísticas"));
    tabs.Eventos.Click = [this](std::int32_t n) { estado->setText(QStringLiteral("Pestaña %1").arg(n)); };
    // The box is cleared before each paint, so nothing of the previously selected tab stays
    // behind.
    caja->AlPintar = [this] {
        caja->Cls();
        tabs.Paint();
    };
    caja->AlPulsar = [this](int b, int, double x, double y) {
        if (b == 1)
            tabs.MouseDown(x, y);
    };
    tabs.Selected(1);
}

// Shows the relief drawing and the helpers that place one control relative to another.
// IniciaAuto3D runs before the box can paint, because its paint callback calls Dibuja3D.
DemoMarcos3D::DemoMarcos3D(QWidget* padre) : QWidget(padre)
{
    RegistraFuentes();
    setObjectName(QStringLiteral("frmDemoMarcos"));
    resize(300, 130);
    Auto_3D::IniciaAuto3D();
    caja = new PictureBox(this, QStringLiteral("picBarra"));
    caja->setGeometry(8, 8, 284, 50);
    caja->AlPintar = [this] {
        caja->Cls();
        Auto_3D::Dibuja3D(*caja);
        // Twips, not pixels: 200 is a little over 13 pixels at 15 twips a pixel.
        caja->CurrentX(200);
        caja->CurrentY(200);
        caja->Print(QStringLiteral("Marco en relieve"));
    };
    etiqueta = new QLabel(QStringLiteral("Carpeta:"), this);
    etiqueta->setGeometry(8, 70, 60, 14);
    texto = new QLineEdit(this);
    texto->setGeometry(72, 66, 180, 24);
    boton = new QPushButton(QStringLiteral("..."), this);
    // Both helpers take the text field as their reference, so its geometry has to be set first.
    // The button gets its place and size from here alone: the field ends at 72 + 180 = 252 and the
    // button starts at 254.
    Auto_3D::CentraEtiqueta(etiqueta, texto);
    Auto_3D::ColocaBotonAlLado(texto, boton);
}

// Shows captioned thumbnails in a box that slides inside a fixed frame. Callbacks are in place
// before Init, and the pictures are added after it.
DemoMiniaturas::DemoMiniaturas(const QList<QPair<QString, QString>>& imagenes, QWidget* padre) : QWidget(padre)
{
    RegistraFuentes();
    setObjectName(QStringLiteral("frmDemoMiniaturas"));
    resize(400, 330);
    marco = new PictureBox(this, QStringLiteral("picFrame"));
    marco->setGeometry(8, 8, 384, 294);
    marco->BackColor(ColorSistema::Ventana);
    caja = new PictureBox(marco, QStringLiteral("picBox"));
    caja->ForeColor(ColorSistema::TextoVentana);
    barra = new QScrollBar(Qt::Vertical, marco);
    barra->setFixedWidth(kAnchoBarra);
    estado = Estado(this, 306, 384);
    // The label shows the item data, which counts from 1, so list index 1 reads "Imagen 2". With
    // nothing selected the label is emptied.
    sel.Eventos.Click = [this] {
        estado->setText(sel.ListIndex() < 0 ? QString() : QStringLiteral("Imagen %1").arg(sel.ItemData(sel.ListIndex())));
    };
    QObject::connect(barra, &QScrollBar::valueChanged, this, [this] { sel.ScrollChange(); });
    marco->AlRedimensionar = [this] { sel.Resize(); };
    caja->AlPintar = [this] { sel.Paint(); };
    caja->AlPulsar = [this](int b, int s, double x, double y) { sel.MouseDown(b, s, x, y); };
    caja->AlMover = [this](int b, int s, double x, double y) { sel.MouseMove(b, s, x, y); };
    caja->AlDobleClic = [this] { sel.DblClick(); };
    caja->AlTeclaAbajo = [this](int& k, int s) { sel.KeyDown(k, s); };
    // The frame and the bar hand the keyboard to the box.
    marco->setFocusProxy(caja);
    barra->setFocusProxy(caja);
    sel.Init(marco, caja, barra);
    int n = 0;
    for (const auto& [titulo, archivo] : imagenes)
        sel.AddImage(titulo, archivo, ++n);
    // With no picture or just one there is no index 1, and the selection is left as it is.
    if (sel.ListCount() > 1)
        sel.ListIndex(1);
}

// Shows a folder browser starting at ruta and listing the files that match filtro. Folder and
// filter are given before the box and the bar are attached.
DemoExplorador::DemoExplorador(const QString& ruta, const QString& filtro, QWidget* padre) : QWidget(padre)
{
    RegistraFuentes();
    setObjectName(QStringLiteral("frmDemoExplorador"));
    resize(320, 260);
    caja = new PictureBox(this, QStringLiteral("picBox"));
    caja->setGeometry(8, 8, 304, 220);
    caja->BackColor(ColorSistema::Ventana);
    caja->ForeColor(ColorSistema::TextoVentana);
    barra = new QScrollBar(Qt::Vertical, caja);
    barra->setFixedWidth(kAnchoBarra);
    estado = Estado(this, 234, 304);
    box.Eventos.Click = [this] { estado->setText(box.GetPath(box.ODL.ListIndex())); };
    // Choosing a file overwrites the plain path that a click leaves in the label; the prefix tells
    // the two apart.
    box.Eventos.SelectedFile = [this](const QString& r) { estado->setText(QStringLiteral("Elegido: ") + r); };
    box.Path(ruta);
    box.Filter(filtro);
    box.Output(caja);
    box.Scroll(barra);
    // The bound is inclusive: NumPics is the highest icon index, not their number.
    for (int i = 0; i <= cDirFileBox::NumPics; ++i)
        box.Pics(i, IconoDeMuestra(i));
    QObject::connect(barra, &QScrollBar::valueChanged, this, [this] { box.ScrollChange(); });
    caja->AlPintar = [this] { box.Paint(); };
    caja->AlPulsar = [this](int b, int, double x, double y) {
        if (b == 1)
            box.MouseDown(x, y);
    };
    caja->AlDobleClic = [this] { box.DblClick(); };
    caja->AlTeclaAbajo = [this](int& k, int) {
        // Navigation keys go first. Enter (13) is tried only if the list did not take it, and then
        // acts as a double click on the current row.
        if (box.ODL.Navega(k))
            k = 0;
        else if (k == 13) {
            box.DblClick();
            k = 0;
        }
    };
}
