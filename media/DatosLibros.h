#pragma once
// The rows of the reference books: books, their numbered chapters and the
// chapters' numbered pages, as the books windows read and delete them.
#include <QString>
#include <cstdint>

class QListWidget;
class QComboBox;

namespace Libros {
// A chapter or page number as typed: blanks around it trimmed, then digits
// only. Numbers with signs, decimals, exponents or letters are no numbers.
enum class Numero { Vacio, NoEsNumero, Valido };
Numero LeeNumero(const QString& texto, int& valor);

// "2. Mecánica." and "15 notas" (a page without notes: "15").
QString TextoCapitulo(std::int32_t num, const QString& titulo);
QString TextoPagina(std::int32_t num, const QString& notas);
// The picker's page entry: "4" or "4 - notas".
QString TextoPaginaSelector(std::int32_t num, const QString& notas);

// The list queries; on MySQL the chapters show their titles and the pages
// their numbers alone.
QString ConsultaLibros();
QString ConsultaCapitulos(std::int32_t libro);
QString ConsultaPaginas(std::int32_t capitulo);
// Fill the lists (cleared first); an empty result leaves the list disabled
// with its placeholder.
void LlenaLibros(QComboBox* combo);
void LlenaCapitulos(QListWidget* lista, std::int32_t libro);
void LlenaPaginas(QListWidget* lista, std::int32_t capitulo);

// Each in one transaction: the rows go and no file is touched; questions
// keep their links (keys are never reused).
void BorraLibro(std::int32_t libro);
void BorraCapitulo(std::int32_t capitulo);
void BorraPagina(std::int32_t pagina);

// The page's stored location resolved for the page view; "about:blank" for a
// page that is gone.
QString UbicacionDePagina(std::int32_t pagina);

// A book, chapter or page row that a window or a dialog is about to write
// on, or under: whether it is still there (another program or a restore may
// have removed it). SigueFila says so, with that title, when it is not.
enum class FilaLibro { Libro, Capitulo, Pagina };
bool ExisteFilaLibro(FilaLibro fila, std::int32_t indice);
bool SigueFila(FilaLibro fila, std::int32_t indice, const QString& titulo);
}
