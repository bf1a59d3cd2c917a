/*
 * Keeps the export list as parallel arrays of type and key, plus the grid rows shown for them.
 * Position p lives at index p in the arrays but at index p - 1 in the rows, and every change has
 * to move both sides together. Adding looks for the pair first, then names the type and asks the
 * callback for its category. Rereading empties the list and adds the surviving elements again
 * through that same path.
 */
#include "exchange/ListaExportar.h"

#include "richtext/LecturaLlana.h"
#include "runtime/ErrorEjecucion.h"

#include <algorithm>

namespace {
constexpr int kCrece = 100;
}

// An empty name is how AgregarElemento recognises a type to reject, so a new type needs its code
// here as well as in TiposExportar.
QString NombreTipoExportar(std::int16_t tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("Pregunta");
    case 1: return QStringLiteral("Imagen");
    case 10: return QStringLiteral("Vídeo");
    case 2: return QStringLiteral("Texto");
    case 3: return QStringLiteral("Test");
    case 5: return QStringLiteral("Carpeta");
    case 6: return QStringLiteral("Corrector");
    case 12: return QStringLiteral("Grupo");
    default: return {};
    }
}

const std::vector<EntradaTipoExportar>& TiposExportar()
{
    static const std::vector<EntradaTipoExportar> t{
        {QStringLiteral("Preguntas"), 0}, {QStringLiteral("Imágenes"), 1}, {QStringLiteral("Vídeos"), 10},
        {QStringLiteral("Textos"), 2},    {QStringLiteral("Tests"), 3},    {QStringLiteral("Carpetas"), 5},
        {QStringLiteral("Correctores"), 6}, {QStringLiteral("Grupos"), 12}};
    return t;
}

QString TextoElementoLista(const QString& texto)
{
    // Lengths count UTF-16 units: 100 stays whole, while 101 becomes 97 plus three dots, again
    // 100.
    if (texto.size() <= 100)
        return texto;
    return texto.left(97) + QStringLiteral("...");
}

QString TextoElementoLista(std::int16_t tipo, const QString& texto)
{
    // The plain reading is made before the cut, so the limit applies to what is shown and not to
    // the stored markup.
    return TextoElementoLista(tipo == 0 ? LecturaLlana(texto) : texto);
}

ListaExportar::ListaExportar(CategoriaDe categoria) : categoria_(std::move(categoria))
{
    // One slot more than kCrece, because index 0 is never used: 101 slots hold positions 1 to 100.
    claves_.assign(kCrece + 1, 0);
    tipos_.assign(kCrece + 1, 0);
    filas_.assign(1, FilaExportar{});
}

std::int32_t ListaExportar::Elem(std::int32_t i) const
{
    // The bound is cuenta_ and not the array size, since the arrays keep spare slots beyond the
    // last element.
    if (i < 1 || i > cuenta_)
        LanzaError(9, QStringLiteral("Subíndice fuera del intervalo"), QStringLiteral("Elem"));
    return claves_[std::size_t(i)];
}

std::int16_t ListaExportar::Tipo(std::int32_t i) const
{
    if (i < 1 || i > cuenta_)
        LanzaError(9, QStringLiteral("Subíndice fuera del intervalo"), QStringLiteral("Tipo"));
    return tipos_[std::size_t(i)];
}

std::int32_t ListaExportar::PosicionElemento(std::int16_t tipo, std::int32_t clave) const
{
    for (std::int32_t i = 1; i <= cuenta_; ++i)
        if (claves_[std::size_t(i)] == clave && tipos_[std::size_t(i)] == tipo)
            return i;
    return 0;
}

std::int16_t ListaExportar::AgregarElemento(std::int16_t tipo, std::int32_t clave, const QString& texto)
{
    if (PosicionElemento(tipo, clave) != 0)
        return 1;
    const QString nombre = NombreTipoExportar(tipo);
    if (nombre.isEmpty())
        return 3;
    QString categ;
    if (tipo == 5)
        categ = QStringLiteral("(Todas)");
    else if (tipo != 12 && categoria_)
        categ = categoria_(tipo, clave);
    // The category always gets a leading space, so a group, which has no category, shows a single
    // space.
    FilaExportar fila{nombre, QStringLiteral(" ") + categ, texto};
    // The blank row of an empty list must go first, or each row would sit one place below its
    // element.
    if (cuenta_ == 0)
        filas_.clear();
    filas_.push_back(std::move(fila));
    ++cuenta_;
    // Adding element 101 finds 101 slots, and 100 < 101 grows both arrays to 201.
    while (std::int32_t(claves_.size()) - 1 < cuenta_) {
        claves_.resize(claves_.size() + kCrece, 0);
        tipos_.resize(tipos_.size() + kCrece, 0);
    }
    claves_[std::size_t(cuenta_)] = clave;
    tipos_[std::size_t(cuenta_)] = tipo;
    filaActual_ = cuenta_;
    return 0;
}

void ListaExportar::QuitaBloque(std::int32_t fila, std::int32_t filaFin)
{
    if (cuenta_ == 0)
        return;
    // Either order of ends is accepted and clipped to the list. With six elements, (4, 2) gives t
    // = 2, b = 4 and n = 3, so 5 and 6 move to positions 2 and 3.
    std::int32_t t = std::max<std::int32_t>(1, std::min(fila, filaFin));
    std::int32_t b = std::min(cuenta_, std::max(fila, filaFin));
    if (b < t)
        return;
    const std::int32_t n = b - t + 1;
    for (std::int32_t i = t + n; i <= cuenta_; ++i) {
        claves_[std::size_t(i - n)] = claves_[std::size_t(i)];
        tipos_[std::size_t(i - n)] = tipos_[std::size_t(i)];
    }
    cuenta_ -= n;
    filas_.erase(filas_.begin() + (t - 1), filas_.begin() + (t - 1 + n));
    if (cuenta_ == 0) {
        Vacia();
        return;
    }
    // Selects the element that moved into the gap, or the last one when the block reached the end.
    filaActual_ = std::min(t, cuenta_);
}

std::int32_t ListaExportar::Relee(const TextoDe& texto)
{
    // Copies are needed because adding the elements back overwrites these same arrays from
    // position 1.
    const std::vector<std::int32_t> claves(claves_.begin() + 1, claves_.begin() + 1 + cuenta_);
    const std::vector<std::int16_t> tipos(tipos_.begin() + 1, tipos_.begin() + 1 + cuenta_);
    const std::int32_t actual = filaActual_;
    Vacia();
    std::int32_t idos = 0;
    for (std::size_t i = 0; i < claves.size(); ++i) {
        if (const std::optional<QString> t = texto(tipos[i], claves[i]))
            AgregarElemento(tipos[i], claves[i], *t);
        else
            ++idos;
    }
    // Adding moves the current row, so the saved one is put back within range: row 3 with two
    // elements left becomes 2. The inner max keeps the upper limit at 1 for an empty list.
    filaActual_ = std::clamp(actual, 1, std::max<std::int32_t>(1, cuenta_));
    return idos;
}

void ListaExportar::Vacia()
{
    // The arrays keep their size and old values; a count of zero is what makes them unreachable
    // through Elem and Tipo.
    cuenta_ = 0;
    filas_.assign(1, FilaExportar{});
    filaActual_ = 1;
}
