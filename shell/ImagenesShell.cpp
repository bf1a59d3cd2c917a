/*
 * Draws the shell's pictures in code and registers most of them in picture stores as functions to
 * be run later. PreparaImagenesShell pairs each picture number with a lambda that calls one of the
 * drawing functions. The toolbar and side pictures ask the icon theme for an image by name and
 * fall back to a lettered drawing when it comes back null. The two toolbar stores are
 * function-local statics shared by the whole program. The welcome background goes into no store
 * and is drawn anew on each call.
 */
#include "shell/ImagenesShell.h"

#include "ui/IconoVelmora.h"
#include "ui/IconosTema.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

AlmacenImagenes& BotonesBarra()
{
    // Built on the first call, so it is ready even for a caller that runs before main.
    static AlmacenImagenes a;
    return a;
}

AlmacenImagenes& BotonesBarraPulsados()
{
    static AlmacenImagenes a;
    return a;
}

namespace {

// The face colour and the short text of a lettered button.
struct Dibujo {
    QColor color;
    QString texto;
};

// A picture of the theme in grey, for a command the user may not run.
QImage Apagada(QImage img)
{
    // Brought to 32-bit pixels without premultiplied alpha first: the loop reads each row as QRgb,
    // and premultiplied colours would already be darkened by their transparency.
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* fila = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Halved and lifted by 128, the grey stays within 128 to 255: black gives 128, white
            // 128 + 127 = 255. Alpha falls to two thirds, so 255 becomes 170 and a clear pixel
            // stays clear.
            const int g = 128 + qGray(fila[x]) / 2;
            fila[x] = qRgba(g, g, g, qAlpha(fila[x]) * 2 / 3);
        }
    }
    return img;
}

// Toolbar picture numbers: 0 students, 1 folders, 2 categories, 3 export,
// 4 images, 5 import, 6 questions, 7 close, 8 tests, 9 texts, 10 users,
// 11 unused, 12 groups, 13 options, 14 new, 15 delete, 16 find,
// 17 properties, 18 actions, 19 answer keys.
Dibujo DibujoBoton(int n)
{
    // The index is the toolbar number, so entry 11 must keep its place although it has no text;
    // without it the later buttons would shift by one.
    static const Dibujo tabla[20] = {
        {QColor(52, 120, 200), QStringLiteral("Al")}, {QColor(214, 160, 40), QStringLiteral("Ca")},
        {QColor(70, 150, 90), QStringLiteral("Ct")},  {QColor(200, 90, 60), QStringLiteral("Ex")},
        {QColor(120, 80, 180), QStringLiteral("Im")}, {QColor(60, 160, 170), QStringLiteral("Ip")},
        {QColor(40, 90, 170), QStringLiteral("?")},   {QColor(180, 50, 50), QStringLiteral("×")},
        {QColor(30, 130, 120), QStringLiteral("T")},  {QColor(150, 110, 60), QStringLiteral("Tx")},
        {QColor(90, 90, 110), QStringLiteral("U")},   {QColor(128, 128, 128), QString()},
        {QColor(40, 100, 150), QStringLiteral("G")},  {QColor(100, 100, 100), QStringLiteral("Op")},
        {QColor(50, 150, 60), QStringLiteral("+")},   {QColor(190, 60, 60), QStringLiteral("−")},
        {QColor(70, 110, 170), QStringLiteral("B")},  {QColor(110, 110, 140), QStringLiteral("P")},
        {QColor(160, 90, 150), QStringLiteral("≡")},  {QColor(90, 140, 60), QStringLiteral("✓")},
    };
    // A number outside 0 to 19 gets a plain grey button instead of reading past the table.
    return n >= 0 && n < 20 ? tabla[n] : Dibujo{Qt::gray, QString()};
}

// The lettered picture, for a machine without the icon theme.
QImage LetraBarra(int n, bool pulsado)
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    // The corners outside the rounded face keep this colour. PictureBarra, Separador and the
    // test's kColorBarra repeat the value, so they change together.
    img.fill(QColor(141, 129, 253));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const Dibujo d = DibujoBoton(n);
    // Pressed, the face moves one pixel right and down: it then runs from 3 to 30 and still fits
    // the 32-pixel picture.
    const int m = pulsado ? 1 : 0;
    QRectF r(2 + m, 2 + m, 27, 27);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, pulsado ? d.color.darker(130) : d.color.lighter(140));
    g.setColorAt(1, pulsado ? d.color.darker(160) : d.color);
    p.setPen(QPen(pulsado ? QColor(40, 30, 90) : QColor(255, 255, 255, 200), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 5, 5);
    QFont f(QStringLiteral("Arial"));
    // A single character such as "T" is drawn at 17 pixels; two, such as "Al", at 12 so that both
    // fit the 27-pixel face.
    f.setPixelSize(d.texto.size() > 1 ? 12 : 17);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, d.texto);
    return img;
}

QImage PictureBarra(int n, bool pulsado)
{
    const QImage icono = IconoTema(NombreIconoBarra(n), 24);
    // Number 11 and numbers outside 0 to 19 have an empty icon name; a null image, whatever its
    // cause, leads to the lettered button.
    if (icono.isNull())
        return LetraBarra(n, pulsado);
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(141, 129, 253));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The bar's own colour shows through; pressed, the button sinks.
    const QRectF r(1.5, 1.5, 29, 29);
    if (pulsado) {
        p.setPen(QPen(QColor(60, 50, 150), 1));
        p.setBrush(QColor(118, 106, 228));
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 110), 1));
        p.setBrush(QColor(160, 150, 255));
    }
    p.drawRoundedRect(r, 5, 5);
    const int m = pulsado ? 1 : 0;
    // The 24-pixel icon drawn from 4 ends at 28, with equal margins in the 32-pixel picture.
    // Pressed, it runs from 5 to 29 while the face stays in place.
    p.drawImage(QPoint(4 + m, 4 + m), icono);
    return img;
}

QImage Separador(int tipo)
{
    QImage img(5, 38, QImage::Format_RGB32);
    img.fill(QColor(141, 129, 253));
    QPainter p(&img);
    p.setPen(QColor(80, 70, 170));
    // A dark line with a light one just to its right looks like a groove. Type 0 puts them at x 3
    // and 4, the right edge of the 5-pixel strip; any other type at 1 and 2.
    p.drawLine(tipo == 0 ? 3 : 1, 2, tipo == 0 ? 3 : 1, 35);
    p.setPen(QColor(220, 215, 255));
    p.drawLine(tipo == 0 ? 4 : 2, 2, tipo == 0 ? 4 : 2, 35);
    return img;
}

// Welcome buttons: normal, hot, pressed, disabled look.
QImage BotonMenu(const QString& texto, QChar tecla, const QColor& color, int aspecto, const QString& icono)
{
    QImage img(164, 30, QImage::Format_RGB32);
    img.fill(QColor(233, 231, 250));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // These numbers are the offsets from Opcion::primera, so PreparaImagenesShell depends on this
    // order when it numbers the four looks.
    const bool pulsado = aspecto == 2, apagado = aspecto == 3, caliente = aspecto == 1;
    // Starting on a half pixel centres the one-pixel pen on whole pixels, which keeps the border
    // sharp under antialiasing.
    QRectF r(1.5 + (pulsado ? 1 : 0), 1.5 + (pulsado ? 1 : 0), 160, 26);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    const QColor base = apagado ? QColor(190, 190, 196) : color;
    g.setColorAt(0, caliente ? base.lighter(150) : pulsado ? base.darker(115) : base.lighter(125));
    g.setColorAt(1, caliente ? base.lighter(110) : pulsado ? base.darker(140) : base);
    p.setPen(QPen(caliente ? QColor(255, 220, 90) : QColor(70, 60, 140), caliente ? 2 : 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 8, 8);
    QImage dibujo = IconoTema(icono, 22);
    double izquierda = 12;
    if (!dibujo.isNull()) {
        if (apagado)
            dibujo = Apagada(dibujo);
        p.drawImage(QPointF(r.left() + 4, r.top() + 2), dibujo);
        // The caption starts 30 pixels into the face: 4 of margin, 22 of icon and 4 of gap.
        izquierda = 30;
    }
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    // The caption keeps clear of the hot key at the right.
    const QRectF sitio = r.adjusted(izquierda, 0, -26, 0);
    // Shrinks the caption one pixel at a time from 13 until it fits, and stops at 9 even if it is
    // still too wide. With an icon the room is 160 - 30 - 26 = 104 pixels, without one 122.
    while (f.pixelSize() > 9 && QFontMetricsF(f).horizontalAdvance(texto) > sitio.width())
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(apagado ? QColor(130, 130, 136) : Qt::white);
    p.drawText(sitio, Qt::AlignVCenter | Qt::AlignLeft, texto);
    // The hot key, underlined at the right.
    f.setPixelSize(11);
    // The painter keeps its own copy of the font, so these changes need another setFont and leave
    // the caption already drawn as it is.
    f.setUnderline(true);
    p.setFont(f);
    p.drawText(r.adjusted(0, 0, -10, 0), Qt::AlignVCenter | Qt::AlignRight, QString(tecla));
    return img;
}

QImage Lateral(const QString& glifo, const QColor& color, const QString& icono)
{
    QImage img(113, 89, QImage::Format_RGB32);
    img.fill(QColor(233, 231, 250));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The light centre at y 40 lies above the disc's own centre at 44.5, so the disc seems lit
    // from above.
    QRadialGradient g(QPointF(56, 40), 60);
    const QImage dibujo = IconoTema(icono, 48);
    // With a picture of the theme the disc stays light, in the button's colour.
    g.setColorAt(0, dibujo.isNull() ? color.lighter(160) : QColor(255, 255, 255));
    g.setColorAt(1, dibujo.isNull() ? color : color.lighter(170));
    p.setPen(QPen(color.darker(140), 2));
    p.setBrush(g);
    p.drawEllipse(QRectF(16, 4, 81, 81));
    if (!dibujo.isNull()) {
        // Half of the icon's 48 pixels is taken from the disc's centre, (56.5, 44.5), to centre
        // it. The letter is drawn only when there is no icon.
        p.drawImage(QPointF(56.5 - 24, 44.5 - 24), dibujo);
        return img;
    }
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(36);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(16, 4, 81, 81), Qt::AlignCenter, glifo);
    return img;
}

// One command of the welcome menu: its picture numbers in the general store, and what is needed to
// draw them.
struct Opcion {
    int primera; // first of the four looks
    int lateral;
    QString texto;
    QChar tecla;
    QColor color;
    int barra; // the toolbar picture of the same command
};

// Each entry takes four numbers from primera on, 13 to 16, 17 to 20 and so on up to 33 to 36. The
// side pictures follow at 37 to 42, just before the separators at 43 and 44, so no number is used
// twice.
const Opcion kOpciones[] = {
    {13, 37, QStringLiteral("Alumnos"), QLatin1Char('A'), QColor(52, 120, 200), 0},
    {17, 38, QStringLiteral("Carpetas de tests"), QLatin1Char('C'), QColor(200, 140, 30), 1},
    {21, 39, QStringLiteral("Imágenes"), QLatin1Char('I'), QColor(120, 80, 180), 4},
    {25, 40, QStringLiteral("Preguntas"), QLatin1Char('P'), QColor(40, 90, 170), 6},
    {29, 41, QStringLiteral("Tests"), QLatin1Char('T'), QColor(30, 130, 120), 8},
    {33, 42, QStringLiteral("Textos"), QLatin1Char('X'), QColor(150, 110, 60), 9},
};

// A number the store already has is left alone, so a picture put there earlier wins over the one
// drawn here.
void PonSiFalta(AlmacenImagenes& a, int n, std::function<QImage()> dibujo)
{
    if (!a.Tiene(n))
        a.PonPerezosa(n, std::move(dibujo));
}

} // namespace

QString NombreIconoBarra(int n)
{
    // Each picture means its command: a person for students, a multiple-
    // choice list for questions, a marked sheet for tests...
    static const char* const nombres[20] = {
        "user-identity",        // 0 students
        "folder-documents",     // 1 folders of tests
        "view-list-tree",       // 2 categories
        "mail-send",            // 3 export
        "image-x-generic",      // 4 images
        "folder-downloads",     // 5 import
        "view-choose",          // 6 questions
        "window-close",         // 7 close
        "view-task",            // 8 tests
        "text-x-generic",       // 9 texts
        "user-properties",      // 10 users
        nullptr,                // 11 unused
        "meeting-attending",    // 12 groups of students
        "configure",            // 13 options
        "list-add",             // 14 new
        "edit-delete",          // 15 delete
        "edit-find",            // 16 find
        "document-properties",  // 17 properties
        "system-run",           // 18 actions
        "tools-check-spelling", // 19 answer keys
    };
    // Empty for 11, whose entry is null, and for numbers out of range; the range is tested before
    // the table is read.
    return n >= 0 && n < 20 && nombres[n] ? QString::fromLatin1(nombres[n]) : QString();
}

QImage DibujoBarra(int n, bool pulsado)
{
    return PictureBarra(n, pulsado);
}

QImage DibujoBarraSinTema(int n, bool pulsado)
{
    return LetraBarra(n, pulsado);
}

// Toolbar picture 19 is registered last, so finding it in the normal store tells that the loop
// filling both toolbar stores has begun its last round before.
void PreparaImagenesShell(AlmacenImagenes& generales)
{
    // Drawn when first shown: the login window before them needs none.
    if (!BotonesBarra().Tiene(19))
        for (int n = 0; n < 20; ++n) {
            // The number is captured by value, since the lambda runs after the loop has moved on.
            BotonesBarra().PonPerezosa(n, [n] { return PictureBarra(n, false); });
            BotonesBarraPulsados().PonPerezosa(n, [n] { return PictureBarra(n, true); });
        }
    for (const Opcion& o : kOpciones) {
        for (int aspecto = 0; aspecto < 4; ++aspecto)
            PonSiFalta(generales, o.primera + aspecto, [&o, aspecto] {
                // The entry is held by reference because kOpciones lives as long as the program;
                // aspecto is a loop variable and has to be copied.
                return BotonMenu(o.texto, o.tecla, o.color, aspecto, NombreIconoBarra(o.barra));
            });
        PonSiFalta(generales, o.lateral,
                   [&o] { return Lateral(QString(o.tecla), o.color, NombreIconoBarra(o.barra)); });
    }
    PonSiFalta(generales, 43, [] { return Separador(0); });
    PonSiFalta(generales, 44, [] { return Separador(1); });
}

QImage FondoMenuBienvenida()
{
    QImage img(400, 320, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 320);
    g.setColorAt(0, QColor(141, 129, 253));
    // The two middle stops lie about 70 and 74 pixels down: the header fades to here, then turns
    // into the flat body colour within some three pixels.
    g.setColorAt(0.22, QColor(200, 194, 252));
    g.setColorAt(0.23, QColor(233, 231, 250));
    g.setColorAt(1, QColor(233, 231, 250));
    // A new QImage holds uninitialised pixels; this fill covers them all before the rest is drawn.
    p.fillRect(img.rect(), g);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(22, 10, 360, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmora Tutor"));
    f.setPixelSize(12);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(40, 30, 110));
    p.drawText(QRectF(24, 44, 360, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Creación y edición de tests educativos"));
    // The program's mark beside the buttons.
    p.drawImage(QRectF(18, 90, 44, 44), IconoVelmora(44));
    p.setPen(QColor(200, 194, 252));
    // The mark is 44 pixels wide from x 18, so its middle is at 40 and the line hangs below it.
    p.drawLine(QPointF(40, 146), QPointF(40, 290));
    // The frame the side picture sits in.
    p.setPen(QPen(QColor(160, 150, 230), 1));
    p.setBrush(Qt::NoBrush);
    // 126 by 102 leaves 6.5 pixels on each side of a centred side picture of 113 by 89.
    p.drawRoundedRect(QRectF(259.5, 81.5, 126, 102), 6, 6);
    p.setPen(QColor(150, 140, 210));
    p.drawLine(QPointF(20, 305), QPointF(380, 305));
    return img;
}
