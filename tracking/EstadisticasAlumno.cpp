/*
 * Turns a student's results into the rows of a statistics list and paints the two-colour bar some
 * of them carry. PasoEstadisticas makes at most one row per call; steps 0 and 2 store the totals
 * that later steps divide by, so they have to run first and with the same TotalesEstadisticas. A
 * row with a bar ends in its two shares, "a,b", which PartesFilaEstadistica cuts off and
 * DibujaBarraProporcion reads back as numbers.
 */
#include "tracking/EstadisticasAlumno.h"

#include "runtime/Conversiones.h"
#include "tests/calificacion/Calificacion.h"

#include <cmath>

namespace {
// The decimal separator is a point whatever the locale, so the comma between two shares cannot be
// taken for a decimal one.
QString N(double v) { return QString::number(v, 'g', 15); }

// Val: leading blanks skipped, what follows the number ignored.
double Valor(const QString& s)
{
    const QString t = s.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    while (i < t.size() && (t[i].isDigit() || t[i] == u'.')) ++i;
    // An empty prefix, or one such as "1.2.3", does not convert and counts as 0.
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0;
}
}

std::optional<QString> PasoEstadisticas(int paso, std::int32_t alumno, TotalesEstadisticas& t, const QStringList& c)
{
    switch (paso) {
    case 0:
        t.numTests = TestsTerminadosAlumno(alumno);
        return c.value(45) + u',' + N(t.numTests);
    case 1: {
        // Step 0 left the divisor here; with no finished test the step adds no row instead of
        // dividing by zero.
        if (t.numTests == 0) return {};
        const std::int32_t n = TestsAprobadosAlumno(alumno);
        // 2 of 3 shows as 66%, rounded down, while the bar's shares keep the fraction.
        const float p = float(n) * 100.0f / float(t.numTests);
        return c.value(46) + u',' + N(n) + QStringLiteral(" (") + N(std::floor(p)) + QStringLiteral("%),") + N(p) + u','
               + N(100.0f - p);
    }
    case 2:
        t.numPreguntas = TotalPreguntasAlumno(alumno);
        return c.value(47) + u',' + N(t.numPreguntas);
    case 3: {
        if (t.numPreguntas == 0) return {};
        const std::int32_t n = TotalAciertosAlumno(alumno);
        const float p = float(n) * 100.0f / float(t.numPreguntas);
        return c.value(51) + N(n) + QStringLiteral(" (") + N(std::floor(p)) + QStringLiteral("%),") + N(p) + u','
               + N(100.0f - p);
    }
    case 4: {
        if (t.numTests == 0) return {};
        const std::int32_t n = TestsFueraDeTiempoAlumno(alumno);
        const float p = float(n) * 100.0f / float(t.numTests);
        // The shares go the other way round here: late tests are the red part, so 1 of 5 gives
        // "20% (1)" and then 80,20.
        return c.value(52) + N(std::floor(p)) + QStringLiteral("% (") + N(n) + QStringLiteral("),") + N(100.0f - p)
               + u',' + N(p);
    }
    case 5: {
        if (t.numTests == 0) return {};
        // Seconds per test to whole minutes, a half going up: 3480 s in 5 tests are 11.6 minutes,
        // shown as 12.
        const double m = std::floor(double(TiempoTotalAlumno(alumno)) / t.numTests / 60.0 + 0.5);
        return c.value(53) + N(m) + c.value(54);
    }
    case 6: {
        // With nothing finished there is no grade: a 0 and a full red bar
        // would say the student failed everything.
        if (t.numTests == 0) return c.value(55) + QStringLiteral("Sin resultados");
        const float media = NotaMediaAlumno(alumno);
        // A grade of 12 gives the shares 120 and -20; they go out as they are, and the bar does
        // the clamping.
        const double nota = media;
        // The grade as the listing prints it; the bar's shares end the row.
        return c.value(55) + NumeroLegible(media, 1) + u',' + N(nota * 10) + u',' + N((10 - nota) * 10);
    }
    default: return {};
    }
}

std::pair<QString, QString> PartesFilaEstadistica(const QString& resto)
{
    int c = int(resto.lastIndexOf(u','));
    if (c < 0) return {resto, QString()};
    // The cut moves back to the last comma but one: in "10,100,0" from index 6 to index 2, giving
    // "10" and "100,0". With a single comma it stays there.
    if (const int antes = c > 0 ? int(resto.lastIndexOf(u',', c - 1)) : -1; antes >= 0) c = antes;
    return {resto.left(c), resto.mid(c + 1)};
}

QImage ImagenBarraProporcion(int n)
{
    static const int verde[14][3] = {{95, 192, 151}, {43, 254, 43}, {34, 254, 34}, {24, 254, 24}, {14, 254, 14},
                                     {7, 254, 7},    {1, 254, 1},   {0, 254, 0},   {0, 249, 0},   {0, 241, 0},
                                     {0, 231, 0},    {0, 221, 0},   {0, 211, 0},   {71, 166, 127}};
    static const int rojo[14][3] = {{198, 89, 151}, {254, 43, 43}, {254, 34, 34}, {254, 24, 24}, {254, 14, 14},
                                    {254, 7, 7},    {254, 1, 1},   {254, 0, 0},   {250, 0, 0},   {242, 0, 0},
                                    {233, 0, 0},    {223, 0, 0},   {214, 0, 0},   {174, 65, 127}};
    QImage img(32, 14, QImage::Format_RGB32);
    const auto& filas = n == 1 ? verde : rojo;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 32; ++x) img.setPixel(x, y, qRgb(filas[y][0], filas[y][1], filas[y][2]));
    return img;
}

namespace {
// Stretched across only, to whole pixels, so that each row keeps its colour.
void PintaTramo(SuperficieDibujo& o, const QImage& img, double x, double y, double ancho)
{
    const double px = TwipsPorPixelX(), py = TwipsPorPixelY();
    const int w = int(std::lround(ancho / px));
    if (w <= 0) return;
    o.PaintPicture(img.scaled(w, img.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation), x, y, w * px,
                   img.height() * py);
}
}

void DibujaBarraProporcion(const QString& texto, SuperficieDibujo& o, double x1, double x2, double y, double h)
{
    const double px = TwipsPorPixelX(), py = TwipsPorPixelY();
    const int coma = texto.indexOf(u',');
    double a = Valor(coma < 0 ? texto : texto.left(coma));
    double b = coma < 0 ? 0 : Valor(texto.mid(coma + 1));
    a = qMax(0.0, a);
    b = qMax(0.0, b);
    static const QImage verde = ImagenBarraProporcion(1), rojo = ImagenBarraProporcion(2);
    // Testing a first makes "0,0" a red bar, and returning here keeps a + b above 0 for the
    // division below.
    if (a == 0 || b == 0) {
        const bool todoRojo = a == 0;
        PintaTramo(o, todoRojo ? rojo : verde, x1, y + py, x2 - x1 + px);
        o.Box(x1, y + py, x2, y + h - 2 * py, todoRojo ? kContornoRojo : kContornoVerde);
        return;
    }
    double s = x1 + (x2 - x1) * a / (a + b);
    // Both colours meet on a whole pixel. Rounding down can land left of x1 when x1 is not on a
    // pixel itself, hence the bound that follows.
    s = std::floor(s / px) * px;
    s = qBound(x1, s, x2);
    PintaTramo(o, verde, x1, y + py, s - x1 + 0.5);
    o.Line(x1, y + py, s, y + py, kContornoVerde);
    o.Line(x1, y + py, x1, y + h - py, kContornoVerde);
    o.Line(x1, y + h - 2 * py, s, y + h - 2 * py, kContornoVerde);
    PintaTramo(o, rojo, s, y + py, x2 - s);
    o.Line(s, y + py, x2 + px, y + py, kContornoRojo);
    o.Line(x2, y + py, x2, y + h - 2 * py, kContornoRojo);
    o.Line(s, y + h - 2 * py, x2 + px, y + h - 2 * py, kContornoRojo);
}
