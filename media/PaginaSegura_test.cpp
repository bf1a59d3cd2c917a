// Book pages made to hang the view: pictures that are devices, FIFOs or links
// out of the folder, and pages too large or too deeply nested to lay out.
#include "media/PaginaSegura.h"
#include "media/VisorPaginaWeb.h"

#include "testsupport/Prueba.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Reserves the full length first, so thousands of appends never regrow the buffer. A count of zero
// gives an empty array.
QByteArray Repite(const QByteArray& trozo, int veces)
{
    QByteArray r;
    r.reserve(trozo.size() * veces);
    for (int i = 0; i < veces; ++i)
        r += trozo;
    return r;
}

// Opens all the elements before closing any, so the single x sits at the deepest level. An empty
// closing string leaves them open to the end of the page. The html and body around them must not
// count as depth: divs-ok.htm already nests 200 div, the whole of MaxAnidamiento, and has to be
// shown.
QByteArray Anidado(const QByteArray& abre, const QByteArray& cierra, int veces)
{
    return "<html><body>" + Repite(abre, veces) + "x" + Repite(cierra, veces) + "</body></html>";
}

// The size is what identifies a picture later, so the tests give each file its own. The fill is
// needed because a new QImage holds uninitialised pixels.
QImage Png(int ancho, int alto)
{
    QImage i(ancho, alto, QImage::Format_RGB32);
    i.fill(Qt::red);
    return i;
}

// Qt lays a document out lazily. Setting a width and asking for the document size forces the whole
// layout, and grabbing the widget paints it, so a page that is slow in either step shows up here.
void Dibuja(VisorPaginaWeb& v)
{
    v.resize(500, 400);
    v.document()->documentLayout()->documentSize();
    v.grab();
}

// Each picture a page may name: only the regular files inside its folder are
// read; the view returns at once with the others left empty.
TEST(PaginaSegura, ImagenesQueNoSonArchivosNoSeLeen)
{
    CarpetaTemporal tmp;
    const QString libro = tmp.Ruta(QStringLiteral("libro"));
    QDir().mkpath(libro);
    ASSERT_TRUE(Png(7, 5).save(libro + QStringLiteral("/bien.png")));
    ASSERT_TRUE(Png(3, 3).save(tmp.Ruta(QStringLiteral("fuera.png"))));
    // Opening a FIFO for reading blocks until something writes to it, and nothing does here, so a
    // view that tried would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(libro + QStringLiteral("/tubo.png")).constData(), 0600), 0);
    // The link's own name lies inside the book folder; only its target shows that it is a device,
    // whose data never ends.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), libro + QStringLiteral("/cero.png")));
    // The target is a regular, readable picture, so this case fails only on where the link leads.
    ASSERT_TRUE(QFile::link(tmp.Ruta(QStringLiteral("fuera.png")), libro + QStringLiteral("/salida.png")));
    struct Caso {
        const char* src;
        bool seVe;
    };
    const Caso casos[] = {
        {"bien.png", true},
        {"/dev/zero", false},
        {"file:///dev/zero", false},
        {"/dev/urandom", false},
        {"tubo.png", false},
        {"cero.png", false},
        {"salida.png", false},
        {"../fuera.png", false},
        {"falta.png", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.src);
        const QString pagina = libro + QStringLiteral("/p.htm");
        QFile f(pagina);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The same name serves as style sheet and as picture, so one page makes the text engine
        // ask for both kinds of resource.
        f.write(QByteArray("<html><head><link rel=\"stylesheet\" href=\"") + c.src + "\"></head><body><p>hola <img src=\""
                + c.src + "\"></p></body></html>");
        // Closing flushes the buffered page to disk before the view reads it.
        f.close();
        VisorPaginaWeb v;
        QElapsedTimer reloj;
        reloj.start();
        v.Navigate(pagina);
        Dibuja(v);
        EXPECT_EQ(v.Muestra(), VisorPaginaWeb::Contenido::Local);
        const QVariant imagen = v.document()->resource(QTextDocument::ImageResource, QUrl(QString::fromUtf8(c.src)));
        // A null answer would send the text engine to read the file by itself, so even a refused
        // picture needs a value.
        ASSERT_FALSE(imagen.isNull());
        // The sizes tell three outcomes apart: 7x5 is the allowed picture, 1x1 the empty answer,
        // and 3x3 would mean that fuera.png had been read.
        EXPECT_EQ(imagen.value<QImage>().size(), c.seVe ? QSize(7, 5) : QSize(1, 1));
        EXPECT_LT(reloj.elapsed(), 30000); // a device read whole never returns
    }
    // A picture shown as the page itself follows the same rule.
    VisorPaginaWeb v;
    v.Navigate(libro + QStringLiteral("/cero.png"));
    EXPECT_EQ(v.Muestra(), VisorPaginaWeb::Contenido::Imposible);
    v.Navigate(libro + QStringLiteral("/tubo.png"));
    EXPECT_EQ(v.Muestra(), VisorPaginaWeb::Contenido::Imposible);
    v.Navigate(libro + QStringLiteral("/bien.png"));
    EXPECT_EQ(v.Muestra(), VisorPaginaWeb::Contenido::Local);
}

// Pages beyond the bounds are refused with the view's message; pages just
// within them are shown.
TEST(PaginaSegura, PaginasEnormesOProfundasSeRechazan)
{
    CarpetaTemporal tmp;
    struct Caso {
        const char* nombre;
        QByteArray texto;
        bool seMuestra;
    };
    // Several pages pass a single bound. The unclosed lists take 8 * 50,000 = 400,000 bytes, under
    // MaxCaracteres, but nest far beyond 200. In palabra.htm the bold tags do not break the word,
    // which reaches 30,000 letters against 20,000. The cell pages hold 600 * 10 = 6,000 and 400 *
    // 10 = 4,000 cells around the bound of 5,000. The words of parrafo-ok.txt add up to 8 * 60,000
    // = 480,000 characters. In hermanos.htm a level left behind by each div would soon pass the
    // depth bound.
    const Caso casos[] = {
        {"tablas.htm", Anidado("<table><tr><td>", "</td></tr></table>", 20000), false},
        {"divs.htm", Anidado("<div>", "</div>", 100000), false},
        {"listas.htm", Anidado("<ul><li>", "</li></ul>", 50000), false},
        {"listas-sin-cierre.htm", Anidado("<ol><li>", "", 50000), false},
        {"negritas.htm", Anidado("<b>", "</b>", 100000), false},
        {"parrafo.htm", "<p>" + QByteArray(20 * 1024 * 1024, 'a') + "</p>", false},
        {"parrafo.txt", QByteArray(20 * 1024 * 1024, 'a'), false},
        {"palabra.txt", QByteArray(100000, 'a'), false},
        {"palabra.htm", "<p>" + Repite("<b>a</b>", 30000) + "</p>", false},
        {"celdas.htm", "<table>" + Repite("<tr>" + Repite("<td>x</td>", 10) + "</tr>", 600) + "</table>", false},
        {"imagenes.htm", Repite("<img src=\"a.png\"> ", 2000), false},
        {"tablas-5.htm", Anidado("<table><tr><td>", "</td></tr></table>", PaginaSegura::MaxTablasAnidadas + 1), false},
        {"tablas-ok.htm", Anidado("<table><tr><td>", "</td></tr></table>", PaginaSegura::MaxTablasAnidadas), true},
        {"divs-ok.htm", Anidado("<div>", "</div>", PaginaSegura::MaxAnidamiento), true},
        {"hermanos.htm", Repite("<div><p>uno<p>dos<li>tres</div>", 5000), true},
        {"celdas-ok.htm", "<table>" + Repite("<tr>" + Repite("<td>x</td>", 10) + "</tr>", 400) + "</table>", true},
        {"parrafo-ok.txt", Repite("palabra ", 60000), true},
        {"palabra-ok.txt", QByteArray(PaginaSegura::MaxPalabra, 'a'), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = tmp.Ruta(QString::fromUtf8(c.nombre));
        ASSERT_TRUE(tmp.Escribe(QString::fromUtf8(c.nombre), c.texto));
        // The name is printed and flushed before the page loads, so if one hangs, the last line of
        // output tells which.
        if (qEnvironmentVariableIsSet("VELMORA_TIEMPOS")) {
            std::printf("%s...\n", c.nombre);
            std::fflush(stdout);
        }
        VisorPaginaWeb v;
        QElapsedTimer reloj;
        reloj.start();
        v.Navigate(ruta);
        Dibuja(v);
        const qint64 ms = reloj.elapsed();
        EXPECT_EQ(v.Muestra(), c.seMuestra ? VisorPaginaWeb::Contenido::Local : VisorPaginaWeb::Contenido::Imposible);
        // Compared as plain text and trimmed, so the markup and outer blank space of the message
        // do not matter.
        if (!c.seMuestra)
            EXPECT_EQ(v.document()->toPlainText().trimmed(), QStringLiteral("No se pudo mostrar la página %1.").arg(ruta));
        if (qEnvironmentVariableIsSet("VELMORA_TIEMPOS"))
            std::printf("%s: %lld ms\n", c.nombre, static_cast<long long>(ms));
    }
}

// The depth is counted as the text engine nests: quoted attributes, comments,
// elements that close the one before, and closing tags that skip levels.
TEST(PaginaSegura, AnidamientoComoLoLeeElMotor)
{
    struct Caso {
        const char* html;
        int profundidad;
    };
    // Paragraphs, list items, rows, cells and self-closed elements add no depth here. In the
    // fourth case closing the div also drops the span and the b, so the next div is back at level
    // 1 and the maximum stays 3. Closing tags with nothing open must not take the depth below
    // zero, or the last case would give less than 1.
    const Caso casos[] = {
        {"<div><div></div></div>", 2},
        {"<div><div></div><div></div></div>", 2},
        {"<div><span><b>x</div>", 3},
        {"<div><span><b>x</div><div>", 3},
        {"<p>a<p>b<p>c", 0},
        {"<ul><li>a<li>b<ul><li>c</ul></ul>", 2},
        {"<div title=\"</div>\"><div>", 2},
        {"<div title='>'><div>", 2},
        {"<!-- <div><div> --><div>", 1},
        {"<div/><div/><br><img src=x>", 0},
        {"<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>", 2},
        {"<x><y><z>", 3},
        {"< div><div >", 2},
        {"</div></div><div>", 1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PaginaSegura::MideHtml(QString::fromUtf8(c.html)).anidamiento, c.profundidad) << c.html;
    // Reading stops past a bound.
    EXPECT_EQ(PaginaSegura::MideHtml(QString::fromUtf8(Repite("<div>", 100000))).anidamiento,
              PaginaSegura::MaxAnidamiento + 1);
    // The outer table has two cells and the inner one a third. The b does not split abcde, which
    // makes 5 letters, while the br ends abcdefg at 7; without that break the run would be 9.
    const PaginaSegura::MedidaHtml m = PaginaSegura::MideHtml(QStringLiteral(
        "<table><tr><td>ab<b>cd</b>e<td><table><tr><td><img src=x>xy z</table></table><p>abcdefg<br>ab"));
    EXPECT_EQ(m.tablas, 2);
    EXPECT_EQ(m.celdas, 3);
    EXPECT_EQ(m.imagenes, 1);
    EXPECT_EQ(m.palabra, 7);
}
}

namespace {
// The book-page fuzzer's seeds, each shown in a folder like the fuzzer's.
TEST(PaginaSegura, SemillasDelFuzzer)
{
    CarpetaTemporal tmp;
    QImage i(3, 2, QImage::Format_RGB32);
    i.fill(Qt::green);
    ASSERT_TRUE(i.save(tmp.Ruta(QStringLiteral("a.png"))));
    // The folder offers one good picture, a FIFO and an endless device, so a seed naming any of
    // them meets the same rules as a book page.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.Ruta(QStringLiteral("f.png"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), tmp.Ruta(QStringLiteral("z.png"))));
    const QDir semillas(CarpetaFuentes() + QStringLiteral("/fuzz/regresion/pagina"));
    const QStringList nombres = semillas.entryList(QDir::Files);
    // With no seeds the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(nombres.isEmpty());
    for (const QString& n : nombres) {
        SCOPED_TRACE(n.toStdString());
        QFile f(semillas.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(tmp.Escribe(n + QStringLiteral(".htm"), f.readAll()));
        VisorPaginaWeb v;
        v.Navigate(tmp.Ruta(n + QStringLiteral(".htm")));
        Dibuja(v);
        // A seed has to stay within the page bounds, since a refused page would show as Imposible.
        EXPECT_EQ(v.Muestra(), VisorPaginaWeb::Contenido::Local);
    }
}
}
