#pragma once
// The export list of the export window, apart from its widgets: the (type,
// key) elements in the order they were added, the rows the grid shows for
// them and the state of the commands that act on them. The list never holds
// a pair twice; an empty list shows one blank row.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One row of the grid: type name, category text, item text.
struct FilaExportar {
    QString tipo;
    QString categoria;
    QString texto;
    bool operator==(const FilaExportar&) const = default;
};

// The row name of a type ("Pregunta"…) and its message number; "" for a type
// the list does not take.
QString NombreTipoExportar(std::int16_t tipo);
// The eight entries of the type list with their codes, in list order.
struct EntradaTipoExportar {
    QString texto;
    std::int16_t codigo;
};
const std::vector<EntradaTipoExportar>& TiposExportar();

// An item's text as the item list shows it: at most 100 characters, a longer
// one cut to 97 and "...".
QString TextoElementoLista(const QString& texto);
// The same for an item of that kind: a question as the teacher reads it,
// its formulas written out plainly, as the other lists show it.
QString TextoElementoLista(std::int16_t tipo, const QString& texto);

class ListaExportar {
public:
    // How the category text of an element is found (the category path of
    // its row, the answer key's own text); the folder and group texts are
    // fixed.
    using CategoriaDe = std::function<QString(std::int16_t tipo, std::int32_t clave)>;
    explicit ListaExportar(CategoriaDe categoria = {});

    std::int32_t ElemCount() const { return cuenta_; }
    // Positions from 1 to ElemCount; outside it raises error 9.
    std::int32_t Elem(std::int32_t i) const;
    std::int16_t Tipo(std::int32_t i) const;
    const std::vector<std::int32_t>& Claves() const { return claves_; }
    const std::vector<std::int16_t>& Tipos() const { return tipos_; }

    // 0 added, 1 already listed, 3 a type the list does not take.
    std::int16_t AgregarElemento(std::int16_t tipo, std::int32_t clave, const QString& texto);
    std::int32_t PosicionElemento(std::int16_t tipo, std::int32_t clave) const;
    // Removes the block of rows between the two (either order, from 1).
    void QuitaBloque(std::int32_t fila, std::int32_t filaFin);
    void Vacia();
    bool EsVacia() const { return cuenta_ == 0; }
    // Reads every element again with texto (nothing when its row is gone):
    // gone ones leave the list, the others keep their order with their texts
    // and categories as they are now. The number of elements that left.
    using TextoDe = std::function<std::optional<QString>(std::int16_t tipo, std::int32_t clave)>;
    std::int32_t Relee(const TextoDe& texto);

    // The grid's data rows: one blank row when empty.
    const std::vector<FilaExportar>& Filas() const { return filas_; }
    std::int32_t FilaActual() const { return filaActual_; }
    void FilaActual(std::int32_t f) { filaActual_ = f; }

    // Command state.
    bool PuedeQuitar() const { return !EsVacia() && filaActual_ > 0; }
    bool PuedeQuitarTodo() const { return !EsVacia(); }
    bool PuedeExportar() const { return !EsVacia(); }

private:
    CategoriaDe categoria_;
    std::int32_t cuenta_ = 0;
    // Index 0 unused: positions count from 1.
    std::vector<std::int32_t> claves_;
    std::vector<std::int16_t> tipos_;
    std::vector<FilaExportar> filas_;
    std::int32_t filaActual_ = 1;
};
