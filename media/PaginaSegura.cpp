/*
 * Keeps a page or a text within limits before it is laid out, and answers the page's requests for
 * resources from permitted folders only. Lector goes through the HTML once and measures depth,
 * nested tables, cells, pictures and the longest word; HtmlCabe compares these with the limits.
 * Recurso turns an address into a path with its links resolved, checks it with Dentro and only
 * then reads it. What is refused or unreadable gets an empty value of the expected kind.
 */
#include "media/PaginaSegura.h"

#include "runtime/ArchivoSeguro.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextDocument>

namespace PaginaSegura {

namespace {

// Elements the engine never nests: they hold nothing, or a new one closes the
// one before (paragraphs, list items, cells and rows).
bool NoAnida(const QString& n)
{
    // These names are not put on the list of open elements. Otherwise a long page with unclosed
    // paragraphs, as in "<p>a<p>b", would seem to get deeper with each one.
    static const QStringList nombres{
        QStringLiteral("br"),    QStringLiteral("hr"),    QStringLiteral("img"),   QStringLiteral("meta"),
        QStringLiteral("link"),  QStringLiteral("input"), QStringLiteral("base"),  QStringLiteral("col"),
        QStringLiteral("area"),  QStringLiteral("param"), QStringLiteral("wbr"),   QStringLiteral("p"),
        QStringLiteral("li"),    QStringLiteral("dt"),    QStringLiteral("dd"),    QStringLiteral("tr"),
        QStringLiteral("td"),    QStringLiteral("th"),    QStringLiteral("option"), QStringLiteral("html"),
        QStringLiteral("head"),  QStringLiteral("body"),  QStringLiteral("title"), QStringLiteral("thead"),
        QStringLiteral("tbody"), QStringLiteral("tfoot"), QStringLiteral("style"), QStringLiteral("script")};
    return nombres.contains(n);
}

// Reads the text the way the engine's parser does: a tag's name and its
// attribute values are words, quoted or bare, so that a quoted ">" or "<"
// is read where the engine reads it.
class Lector {
public:
    explicit Lector(const QString& t) : t_(t) {}

    // One pass with a list of the open elements, whose length is the depth: "<div><b>x</b></div>"
    // reaches 2. The deepest point is kept, while cells and pictures are added up over the whole
    // text.
    MedidaHtml Mide()
    {
        QStringList abiertos;
        MedidaHtml m;
        int palabra = 0;
        while (pos_ < t_.size()) {
            if (t_[pos_] != u'<') {
                // Inline tags do not end a word, so "ab<b>cd</b>" counts as four characters.
                // Entities count as they are written, not as the one character they show.
                palabra = t_[pos_].isSpace() ? 0 : palabra + 1;
                m.palabra = std::max(m.palabra, palabra);
                ++pos_;
                continue;
            }
            // Stops at the first limit passed, so the measure may be partial. It is still enough
            // to refuse the page, and a huge one is not read to its end.
            if (Pasa(m))
                return m;
            ++pos_;
            Espacios();
            if (Hay(u'!')) {
                if (t_.mid(pos_, 3) == QStringLiteral("!--")) {
                    const qsizetype fin = t_.indexOf(QStringLiteral("-->"), pos_ + 3);
                    // A comment that is never closed takes the rest of the text.
                    pos_ = fin < 0 ? t_.size() : fin + 3;
                } else {
                    HastaCierre();
                }
                continue;
            }
            if (Hay(u'/')) {
                ++pos_;
                const QString nombre = Palabra().toLower();
                HastaCierre();
                // Closes the most recent element of that name and everything opened inside it:
                // with div, b and i open, "</b>" leaves only div. A closing tag without a partner
                // is ignored.
                const qsizetype i = abiertos.lastIndexOf(nombre);
                if (i >= 0)
                    abiertos.resize(i);
                continue;
            }
            const QString nombre = Palabra().toLower();
            if (Corta(nombre))
                palabra = 0;
            if (nombre == QStringLiteral("td") || nombre == QStringLiteral("th"))
                ++m.celdas;
            else if (nombre == QStringLiteral("img"))
                ++m.imagenes;
            // Attributes are read as words first, so that a ">" inside a quoted value does not
            // pass for the end of the tag.
            Atributos();
            bool cerrado = false;
            while (pos_ < t_.size() && t_[pos_] != u'>') {
                // A slash before the end marks an element closed in place, like "<div/>", which
                // adds no depth.
                if (t_[pos_] == u'/')
                    cerrado = true;
                ++pos_;
            }
            // In a tag without an end this goes one past the text; the loops compare with "<", so
            // they simply stop.
            ++pos_;
            if (nombre.isEmpty() || cerrado || NoAnida(nombre))
                continue;
            abiertos << nombre;
            m.anidamiento = std::max(m.anidamiento, int(abiertos.size()));
            // Tables still open at this point, the new one included: a table inside a cell of
            // another gives 2, two in a row give 1.
            if (nombre == QStringLiteral("table"))
                m.tablas = std::max(m.tablas, int(abiertos.count(nombre)));
        }
        return m;
    }

private:
    static bool Pasa(const MedidaHtml& m)
    {
        return m.anidamiento > MaxAnidamiento || m.tablas > MaxTablasAnidadas || m.celdas > MaxCeldas
               || m.imagenes > MaxImagenes || m.palabra > MaxPalabra;
    }
    // Elements that end a line, and so a word.
    static bool Corta(const QString& n)
    {
        static const QStringList nombres{
            QStringLiteral("br"),  QStringLiteral("p"),  QStringLiteral("div"), QStringLiteral("td"),
            QStringLiteral("th"),  QStringLiteral("tr"), QStringLiteral("li"),  QStringLiteral("table"),
            QStringLiteral("hr"),  QStringLiteral("h1"), QStringLiteral("h2"),  QStringLiteral("h3"),
            QStringLiteral("h4"),  QStringLiteral("h5"), QStringLiteral("h6"),  QStringLiteral("ul"),
            QStringLiteral("ol"),  QStringLiteral("dl"), QStringLiteral("dt"),  QStringLiteral("dd"),
            QStringLiteral("pre"), QStringLiteral("blockquote")};
        return nombres.contains(n);
    }
    bool Hay(QChar c) const { return pos_ < t_.size() && t_[pos_] == c; }
    void Espacios()
    {
        while (pos_ < t_.size() && t_[pos_].isSpace())
            ++pos_;
    }
    void HastaCierre()
    {
        // Takes the first ">" without regard to quotes; used for closing tags and declarations,
        // not for tags whose attributes are read.
        const qsizetype fin = t_.indexOf(u'>', pos_);
        pos_ = fin < 0 ? t_.size() : fin + 1;
    }
    // Returns a quoted word without its quotes, or a bare one up to a delimiter, and leaves the
    // position after it. It may be empty, with the position unmoved.
    QString Palabra()
    {
        const qsizetype inicio = pos_;
        if (Hay(u'"') || Hay(u'\'')) {
            const QChar comilla = t_[pos_++];
            const qsizetype fin = t_.indexOf(comilla, pos_);
            pos_ = fin < 0 ? t_.size() : fin + 1;
            return t_.mid(inicio + 1, std::max<qsizetype>(0, pos_ - inicio - 2));
        }
        while (pos_ < t_.size()) {
            const QChar c = t_[pos_];
            // A slash ends the word only right before ">", so a bare value such as a/b stays
            // whole.
            if (c == u'>' || (c == u'/' && pos_ + 1 < t_.size() && t_[pos_ + 1] == u'>') || c == u'<' || c == u'='
                || c.isSpace())
                break;
            ++pos_;
        }
        return t_.mid(inicio, pos_ - inicio);
    }
    void Atributos()
    {
        while (pos_ < t_.size()) {
            Espacios();
            if (Hay(u'>') || Hay(u'/'))
                return;
            // An empty word may mean that nothing was consumed, as at a "<" or a stray "="; going
            // on would loop for ever. The caller then skips to the end of the tag.
            if (Palabra().isEmpty())
                return;
            Espacios();
            if (Hay(u'=')) {
                ++pos_;
                Espacios();
                // The value is read only to step over it.
                Palabra();
            }
        }
    }

    // A reference, not a copy: the text has to outlive the reader.
    const QString& t_;
    qsizetype pos_ = 0;
};

// A picture gets one transparent pixel, style sheets and pages an empty text, and the remaining
// kinds empty bytes.
QVariant Vacio(int tipo)
{
    if (tipo == QTextDocument::ImageResource) {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.fill(Qt::transparent);
        return i;
    }
    if (tipo == QTextDocument::StyleSheetResource || tipo == QTextDocument::HtmlResource)
        return QString(QLatin1String(""));
    return QByteArray("");
}

// Expects a path whose links are already resolved, and resolves each folder the same way so that
// both can be compared as text.
bool Dentro(const QString& canonica, const QStringList& carpetas)
{
    for (const QString& c : carpetas) {
        if (c.isEmpty())
            continue;
        const QString raiz = QFileInfo(c).canonicalFilePath();
        // The slash is added so that /a/web does not admit /a/web2; the root folder already ends
        // with one. A folder that does not exist resolves to nothing and admits nothing.
        if (!raiz.isEmpty() && (canonica == raiz || canonica.startsWith(raiz.endsWith(u'/') ? raiz : raiz + u'/')))
            return true;
    }
    return false;
}
}

MedidaHtml MideHtml(const QString& html)
{
    return Lector(html).Mide();
}

bool HtmlCabe(const QString& html)
{
    // The cheap test comes first, so an overlong text is never parsed.
    if (html.size() > MaxCaracteres)
        return false;
    const MedidaHtml m = MideHtml(html);
    return m.anidamiento <= MaxAnidamiento && m.tablas <= MaxTablasAnidadas && m.celdas <= MaxCeldas
           && m.imagenes <= MaxImagenes && m.palabra <= MaxPalabra;
}

// Plain text has no tags, so only its length and its longest run without spaces matter.
bool TextoCabe(const QString& texto)
{
    if (texto.size() > MaxCaracteres)
        return false;
    int palabra = 0;
    for (const QChar c : texto) {
        palabra = c.isSpace() ? 0 : palabra + 1;
        if (palabra > MaxPalabra)
            return false;
    }
    return true;
}

QImage Imagen(const QString& ruta)
{
    AperturaArchivo estado{};
    const QByteArray datos = LeeArchivoRegular(ruta, MaxRecurso, &estado);
    if (estado != AperturaArchivo::Abierto)
        return {};
    QBuffer b;
    b.setData(datos);
    b.open(QIODevice::ReadOnly);
    QImageReader lector(&b, QFileInfo(ruta).suffix().toLower().toLatin1());
    // The file's extension is only a hint; the content decides the format.
    lector.setDecideFormatFromContent(true);
    lector.setAllocationLimit(128);
    const QSize s = lector.size();
    // The size in the header is judged before decoding. Some formats cannot give it in advance,
    // and for those the decoded picture is measured again below.
    if (s.isValid() && (s.width() > MaxLadoImagen || s.height() > MaxLadoImagen))
        return {};
    const QImage i = lector.read();
    if (i.width() > MaxLadoImagen || i.height() > MaxLadoImagen)
        return {};
    return i;
}

QVariant Recurso(int tipo, const QUrl& nombre, const QString& carpetaPagina, const QStringList& carpetas)
{
    QString ruta;
    // Only local files and addresses without a scheme, taken relative to the page's folder,
    // produce a path. Others, such as http, leave it empty and get the empty value.
    if (nombre.isLocalFile())
        ruta = nombre.toLocalFile();
    else if (nombre.scheme().isEmpty() && !carpetaPagina.isEmpty() && !nombre.path().isEmpty())
        ruta = QDir(carpetaPagina).filePath(nombre.path());
    if (ruta.isEmpty() || ruta.contains(QChar(0)))
        return Vacio(tipo);
    // Links resolved: a link inside the folder that leads out of it is out.
    const QString canonica = QFileInfo(ruta).canonicalFilePath();
    // The page's own folder counts as permitted besides the ones given. A file that does not exist
    // has no resolved path and is refused here.
    if (canonica.isEmpty() || !Dentro(canonica, QStringList(carpetas) << carpetaPagina))
        return Vacio(tipo);
    if (tipo == QTextDocument::ImageResource) {
        // Opens the resolved path, the one that was checked, not the one the page wrote.
        const QImage i = Imagen(canonica);
        return i.isNull() ? Vacio(tipo) : QVariant(i);
    }
    AperturaArchivo estado{};
    const QByteArray datos = LeeArchivoRegular(canonica, MaxRecurso, &estado);
    if (estado != AperturaArchivo::Abierto)
        return Vacio(tipo);
    // Style sheets and pages are handed over as text, read as UTF-8; other kinds stay as bytes.
    if (tipo == QTextDocument::StyleSheetResource || tipo == QTextDocument::HtmlResource)
        return QString::fromUtf8(datos);
    return datos;
}

}
