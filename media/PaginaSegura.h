#pragma once
// What a book page may hold and load. A page comes from a package made
// elsewhere: its text is bounded in size and in how deep its elements nest
// before the text engine sees it, and every file it asks for (a picture, a
// style sheet) is answered here, so the engine never opens one itself.
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace PaginaSegura {

// What a page may hold, each bound measured on the text engine's own
// layout: the time it takes grows with the square of a word's length, the
// number of table cells and the depth of elements, and doubles with each
// level of tables inside tables. A page within them lays out in well under a
// second.
inline constexpr qsizetype MaxCaracteres = 500'000;
inline constexpr int MaxAnidamiento = 200;
inline constexpr int MaxTablasAnidadas = 4;
inline constexpr int MaxCeldas = 5'000;
inline constexpr int MaxImagenes = 1'000;
inline constexpr int MaxPalabra = 20'000;
// Bytes of a file the page loads, and either side of a picture.
inline constexpr qint64 MaxRecurso = 16 * 1024 * 1024;
inline constexpr int MaxLadoImagen = 8000;

struct MedidaHtml {
    int anidamiento = 0;     // deepest elements
    int tablas = 0;          // deepest tables inside tables
    int celdas = 0;
    int imagenes = 0;
    int palabra = 0;         // longest run of text without a space or a break
};
// The measures of an HTML text, read as the text engine nests its elements.
// Stops once a measure passes its bound.
MedidaHtml MideHtml(const QString& html);
// Whether a page stays within the bounds.
bool HtmlCabe(const QString& html);
bool TextoCabe(const QString& texto);

// The answer for a resource the page asks for: the file's contents when it is
// a regular file inside one of the folders, under the size bound; otherwise
// an empty answer of the right kind (an empty picture), never a null one,
// which would make the text engine read the file itself. Pictures come
// decoded under the size bounds.
QVariant Recurso(int tipo, const QUrl& nombre, const QString& carpetaPagina, const QStringList& carpetas);
// A picture file read under those bounds; null when it cannot be.
QImage Imagen(const QString& ruta);

}
