#pragma once
// What the categories window does to the database, without its widgets: row
// keys, the contents sentence, name checks, renames, deletes and the paste
// of moved or copied items. Every delete and paste runs in one transaction,
// so an error or a cancel leaves the database as it was.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Categorias {

// Kind codes of the items a category holds.
namespace Tipo {
inline constexpr std::int16_t Pregunta = 0, Imagen = 1, Texto = 2, Test = 3, Video = 10, Categoria = -1,
                              Desconocido = -2;
}

struct ClaseElemento {
    const char* tabla;
    const char* columna; // the column the list shows
    const char* prefijo; // of the row keys
    int singular;        // message numbers
    int plural;
    std::int16_t codigo;
};
// The five kinds in the order the list shows them.
const std::array<ClaseElemento, 5>& Clases();
const ClaseElemento* ClasePorCodigo(std::int16_t codigo);

// The window's messages 1 to 52 (entry 0 unused), localised under its module.
const QString& Const(int n);
void LocalizeConstants();

// Kind and Index of a row key ("Prg12" → 0, 12; "Cat#/a/#" → -1 and the
// category's Index); -2 for a key of no known kind.
std::int16_t ObtieneTipoElemento(const QString& clave, std::int32_t& indice);
QString ClaveElemento(std::int16_t tipo, std::int32_t indice);
// "Cat#" + the parent's path + the name + "/#".
QString ClaveSubcategoria(const QString& rutaMadre, const QString& nombre);

// "Esta categoría contiene …" from the number of subcategories and of each
// kind of item, in the order of Clases(); "No hay elementos …" for none.
QString FraseContenidos(std::int32_t subcategorias, const std::array<std::int32_t, 5>& cuentas);

// Whether the parent of the category at the path already has a child of
// that name (the name compared as the database compares text).
bool ExisteNombreCategoria(const QString& clave, const QString& nombre);
// 0 when the new name of the category at the path may be written; else the
// number of the message that refuses it.
int CompruebaNombreNuevo(const QString& clave, const QString& nombre);
// Writes the new name of a category that exists; raises error 3021 when the
// row is gone.
void CambiaNombre(std::int32_t categoria, const QString& nombre);

// The category and every category below it.
std::vector<std::int32_t> Subarbol(std::int32_t categoria);
// Whether anything is filed in the category or below it, in any table whose
// Categ points into the tree.
bool CategoriaConElementos(std::int32_t categoria);
// Whether students used the test in the classroom program.
bool TestUsado(std::int32_t test);

struct Par {
    std::int32_t indice = 0;
    std::int16_t tipo = 0;
    bool operator==(const Par&) const = default;
};

// Deletes the pairs, in one transaction; every row acted on is looked up by
// its key and one that is gone raises error 3021 (nothing is deleted then).
// Tests that lose a question are numbered again and their flag updated.
// avance(i) is called before pair i; returning false cancels and rolls back.
void BorraElementos(const std::vector<Par>& pares, const std::function<bool(int)>& avance = {});

// A moved category, for the window's tree.
struct CategoriaMovida {
    QString nombre;
    QString rutaAnterior; // its parent's path before the move
};
struct ResultadoPegado {
    bool hecho = false; // false: refused whole (message shown), nothing written
    std::vector<CategoriaMovida> movidas;
    bool categoriaEnCopia = false; // a copy met a category: the caller says it cannot be copied
    std::vector<std::int32_t> nuevas; // copies made
};
// Moves (modo 1) or copies (modo 2) the pairs into the category at the path,
// in one transaction, with the messages of each refused pair.
ResultadoPegado PegaElementos(const std::vector<Par>& pares, int modo, const QString& destino,
                              const std::function<bool(int)>& avance = {});

} // namespace Categorias
