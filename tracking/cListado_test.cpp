#include "tracking/cListado.h"

#include "platform/PaginaImpresora.h"
#include "platform/SuperficieDePrueba.h"

#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The y of every printed text, in call order.
QVector<double> Alturas(const SuperficieDePrueba& s)
{
    // In a recorded Print call, valores holds x at 0 and y at 1.
    QVector<double> y;
    for (const auto& l : s.llamadas)
        if (l.operacion == QLatin1String("Print"))
            y << l.valores.value(1);
    return y;
}

QStringList Textos(const SuperficieDePrueba& s)
{
    QStringList t;
    for (const auto& l : s.llamadas)
        if (l.operacion == QLatin1String("Print"))
            t << l.texto;
    return t;
}

} // namespace

// Right and Bottom take a margin but answer the position of the edge. Here the width becomes 12000
// - 720 - 720 = 10560, and adding the left margin gives 11280.
TEST(cListado, MargenesLeidosComoBordes)
{
    SuperficieDePrueba s(12000, 9000);
    cListado l;
    l.Left(720);
    l.Right(720);   // before Out: resolved when Out is set
    l.Out(&s);
    EXPECT_DOUBLE_EQ(l.Right(), 11280);
    EXPECT_DOUBLE_EQ(l.Bottom(), 9000 - 720);
    l.Right(1000);  // after Out: converted at once
    EXPECT_DOUBLE_EQ(l.Right(), 11000);
    l.Bottom(500);
    EXPECT_DOUBLE_EQ(l.Bottom(), 8500);
}

TEST(cListado, ColumnasRepartidas)
{
    struct Caso {
        double ancho;
        std::vector<double> columnas;
        std::vector<double> colX;
        std::vector<double> printWidth;
    };
    // In the first case 7820 / 3 is 2606.67, so the first column starts at 2607 and the second at
    // 2607 + 1000 + 180 + 2606.67, rounded to 6394. In the third the columns start at 0, 1180 and
    // 2360: the second keeps 2000 - 1180 = 820, and the last lies beyond 2000.
    const Caso casos[] = {
        // Spare 10000 - 2180 = 7820: a third indents, a third widens the gap.
        {10000, {1000, 1000}, {2607, 6394}, {1000, 1000}},
        // One column: a third on the left, two thirds stay on the right.
        {3000, {600}, {800}, {600}},
        // Wider than the area: the crossing column is cut, the next one hidden.
        {2000, {1000, 1000, 500}, {0, 1180, -1}, {1000, 820, 0}},
        // A column ending exactly on the edge keeps its width.
        {2180, {1000, 1000, 500}, {0, 1180, -1}, {1000, 1000, 0}},
        // A column starting exactly on the right edge is kept, with no room.
        {1180, {1000, 800}, {0, 1180}, {1000, 0}},
    };
    for (const auto& c : casos) {
        SuperficieDePrueba s(20000, 9000);
        cListado l;
        l.Left(0);
        l.Out(&s);
        l.Width(c.ancho);
        for (double w : c.columnas)
            l.NewField(QStringLiteral("T"), w, 0);
        l.BeginTable();
        ASSERT_EQ(l.Campos().size(), c.colX.size());
        for (size_t i = 0; i < c.colX.size(); ++i) {
            EXPECT_DOUBLE_EQ(l.Campos()[i].ColX, c.colX[i]) << c.ancho << " col " << i;
            EXPECT_DOUBLE_EQ(l.Campos()[i].PrintWidth, c.printWidth[i]) << c.ancho << " col " << i;
        }
    }
}

// The dots take 300. At 650 three letters fit, 300 + 300 = 600, and four would need 700. At 999
// the whole text is 1 too wide, and six letters with the dots take 900. The dots are printed even
// where they do not fit themselves, but an empty text stays empty.
TEST(cListado, TextoRecortado)
{
    SuperficieDePrueba s;   // every character 100 twips
    cListado l;
    l.Out(&s);
    struct Caso {
        QString texto;
        double ancho;
        QString esperado;
    } casos[] = {
        {QStringLiteral("ABCDEFGHIJ"), 650, QStringLiteral("ABC...")},
        {QStringLiteral("ABCDEFGHIJ"), 1000, QStringLiteral("ABCDEFGHIJ")},   // exactly as wide
        {QStringLiteral("ABCDEFGHIJ"), 999, QStringLiteral("ABCDEF...")},
        {QStringLiteral("ABC"), 0, QStringLiteral("...")},
        {QStringLiteral("ABC"), 250, QStringLiteral("...")},
        {QString(), 0, QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(l.RecortaTextoColumna(c.texto, c.ancho), c.esperado) << c.texto.toStdString() << " " << c.ancho;
}

TEST(cListado, ColumnaEnElBordeImprimeSoloPuntos)
{
    SuperficieDePrueba s(20000, 9000);
    cListado l;
    l.Left(0);
    l.Out(&s);
    l.Width(1180);
    l.NewField(QStringLiteral("A"), 1000, 0);
    l.NewField(QStringLiteral("B"), 800, 0);
    l.BeginTable();
    // Forgets the header's calls, so only the record's texts are compared.
    s.Olvida();
    l.BeginLine();
    l.PrintField(QStringLiteral("x"));
    l.PrintField(QStringLiteral("largo"));
    l.EndLine();
    EXPECT_EQ(Textos(s), (QStringList{QStringLiteral("x"), QStringLiteral("...")}));
}

// The header line still takes its 200 and the half line below it 100, although there is nothing to
// print.
TEST(cListado, SinColumnasBajaUnaLineaYMedia)
{
    SuperficieDePrueba s;
    cListado l;
    l.Out(&s);
    l.BeginTable();
    EXPECT_DOUBLE_EQ(l.LineY(), 720 + 200 + 100);
    EXPECT_TRUE(Textos(s).isEmpty());
}

TEST(cListado, CabeceraAlineadaYCamposDeMas)
{
    SuperficieDePrueba s(20000, 9000);
    cListado l;
    l.Left(0);
    l.Out(&s);
    l.Width(2180);   // no spare room: columns at 0 and 1180
    l.NewField(QStringLiteral("Izq"), 1000, 0);
    l.NewField(QStringLiteral("Der"), 1000, 1);
    l.BeginTable();
    const QStringList cab = s.Registro(QStringLiteral("Print"));
    ASSERT_EQ(cab.size(), 2);
    EXPECT_TRUE(s.llamadas.front().fuente.contains(u'B'));
    EXPECT_TRUE(s.llamadas.front().fuente.contains(u'U'));
    s.Olvida();
    l.BeginLine();
    l.PrintField(QStringLiteral("a"));
    l.PrintField(QStringLiteral("bb"));
    l.PrintField(QStringLiteral("de más"));   // ignored
    l.EndLine();
    ASSERT_EQ(s.llamadas.size(), 2u);
    EXPECT_EQ(s.llamadas[0].valores.value(0), 0);
    // The second column ends at 1180 + 1000 = 2180, and "bb" takes 200, so it starts at 1980.
    EXPECT_EQ(s.llamadas[1].valores.value(0), 1180 + 1000 - 200);   // right-aligned
    EXPECT_FALSE(s.llamadas[0].fuente.contains(u'B'));
    // The first record lies below the header line of 200 and its half line of 100.
    EXPECT_DOUBLE_EQ(s.llamadas[0].valores.value(1), 720 + 300);
    // An explicit column outside the table never reaches the page.
    std::int32_t n = 7;
    l.BeginLine();
    l.PrintField(QStringLiteral("nada"), n);
    // The explicit 7 was ignored and used up no column, so the next automatic one is still the
    // first.
    n = -1;
    l.PrintField(QStringLiteral("uno"), n);
    EXPECT_EQ(n, 1);
}

// The bottom margin is at 3000 - 720 = 2280, but the 40th record is drawn at 1020 + 39 * 200 =
// 8820, with the header printed just once.
TEST(cListado, CajaDeImagenSinSaltoDePagina)
{
    SuperficieDePrueba s(12000, 3000);
    cListado l;
    l.Out(&s);
    l.NewField(QStringLiteral("N"), 1000, 0);
    l.BeginTable();
    for (int i = 0; i < 40; ++i) {
        l.BeginLine();
        l.PrintField(QString::number(i));
        l.EndLine();
    }
    const auto y = Alturas(s);
    EXPECT_EQ(y.size(), 41);
    EXPECT_GT(y.back(), l.Bottom());   // runs on below the margin
    for (int i = 1; i < y.size(); ++i)
        EXPECT_GT(y[i], y[i - 1]);
}

TEST(cListado, ImpresoraPasaDePaginaConCabecera)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("tabla.pdf"));
    int paginas = 0;
    {
        QPdfWriter pdf(archivo);
        // At 1440 dots per inch one device unit is one twip.
        pdf.setResolution(1440);
        PaginaImpresora hoja(&pdf);
        ASSERT_TRUE(hoja.Activa());
        hoja.FontName(QStringLiteral("Arial"));
        hoja.FontSize(10);
        cListado l;
        l.Out(&hoja);
        l.NewField(QStringLiteral("Cabecera"), 2000, 0);
        l.NewField(QStringLiteral("Valor"), 1000, 1);
        l.BeginTable();
        double maxY = 0;
        for (int i = 1; i <= 120; ++i) {
            l.BeginLine();
            l.PrintField(QStringLiteral("fila%1").arg(i));
            l.PrintField(QString::number(i));
            l.EndLine();
            // LineY is read after each line, so the largest value is the lowest point reached on
            // any page.
            maxY = std::max(maxY, l.LineY());
        }
        // The line height was added after the last printed line: its bottom.
        EXPECT_LE(maxY, l.Bottom());
        paginas = hoja.Pagina();
        hoja.Termina();
    }
    EXPECT_GT(paginas, 1);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), archivo, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    const QStringList hojas = texto.split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(hojas.size(), paginas);
    // Each page must open with the column titles, which shows that the header comes again after a
    // break.
    for (const QString& h : hojas)
        EXPECT_TRUE(h.trimmed().startsWith(QStringLiteral("Cabecera"))) << h.left(60).toStdString();
    // The space after the number keeps "fila1" from being found inside "fila10". Finding all 120
    // shows that no record is lost at a page break.
    for (int i = 1; i <= 120; ++i)
        EXPECT_TRUE(texto.contains(QStringLiteral("fila%1 ").arg(i))) << i;
}
