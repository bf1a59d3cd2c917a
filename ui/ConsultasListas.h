#pragma once
// The list and combo fillers: a list box, a combo box or the image selector
// loaded from a query of the main database, each entry with its row's key as
// item datum (Qt::UserRole). A box that found nothing shows one disabled
// entry, "(No se encontraron elementos)"; the next fill recognises that state
// by the box being disabled.
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>

class QComboBox;
class QListWidget;
class cImageSelect;

// What the fillers need of the main database: the rows of a query, and the
// closure list of a category held while a query joins it.
class OrigenListas {
public:
    virtual ~OrigenListas() = default;
    // A field of the current row by name; the name may be qualified by its
    // table ("Grupos.Index").
    using LectorCampo = std::function<QVariant(const QString& campo)>;
    // Runs the query and calls fila once for each row, in the query's order.
    virtual void Recorre(const QString& sql, const std::function<void(const LectorCampo&)>& fila) = 0;
    virtual void ListaCategoriasBase(std::int32_t categoria) = 0;
    virtual void LiberaCategoriasBase(std::int32_t categoria) = 0;
};
// The program installs the adapter of its database (not owned).
void InstalaOrigenListas(OrigenListas* origen);
// Raises error 91 when nothing is installed.
OrigenListas& OrigenListasActual();

// The thumbnail grid as the fillers see it.
class SelectorImagenes {
public:
    virtual ~SelectorImagenes() = default;
    virtual void Clear() = 0;
    virtual void AddImage(const QString& titulo, const QString& archivo, std::int32_t itemData) = 0;
};

// Messages of the module: entry 0 is the no-result entry.
QStringList& ConstsConsultas();
// The entry a list shows when it holds nothing, "(No se encontraron elementos)".
QString TextoSinElementos();
void LocalizeConstantsConsultas();

// How a list shows a stored text (a question's markup read plainly); none
// shows it as stored.
using LecturaTexto = QString (*)(const QString&);

void LlenaLista(QListWidget* lista, const QString& sql, const QString& campoTexto, bool limpiar,
                const QString& campoDato, LecturaTexto lectura = nullptr);
void LlenaCombo(QComboBox* combo, const QString& sql, const QString& campoTexto, bool limpiar,
                const QString& campoDato);
void LlenaComboTextos(QComboBox* combo, const QString& sql, const QString& campoTexto, bool limpiar);
void LlenaSelectorImagenes(SelectorImagenes& selector, const QString& sql);
void LlenaImagenesCategoria(SelectorImagenes& selector, std::int32_t categoria, bool conSubcategorias);
// The same on the thumbnail grid.
void LlenaSelectorImagenes(cImageSelect& selector, const QString& sql);
void LlenaImagenesCategoria(cImageSelect& selector, std::int32_t categoria, bool conSubcategorias);
void LlenaListaCarpetas(QListWidget* lista);
void LlenaListaGrupos(QListWidget* lista);
void LlenaListaCorrectores(QListWidget* lista);
// The table of an item of that kind and the column its lists show: 0
// questions, 1 images, 2 texts, 3 tests, 10 videos, 5 folders, 6 answer
// keys, 12 groups; both empty for another kind.
struct TablaTexto {
    QString tabla, campo;
};
TablaTexto TablaTextoDeTipo(std::int16_t tipo);
// Kinds: 0 questions, 1 images, 2 texts, 3 tests, 10 videos.
void LlenaListaElementosCategoria(std::int16_t tipo, QListWidget* lista, std::int32_t categoria,
                                  bool conSubcategorias, LecturaTexto lectura = nullptr);

// The item datum of an entry (0 for the no-result entry).
std::int32_t ItemData(const QListWidget* lista, int fila);
std::int32_t ItemData(const QComboBox* combo, int fila);
