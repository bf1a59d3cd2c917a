/*
 * Collects the values of new rows in one flat list and writes them through EscrituraTabla in
 * statements of 16, 8, 4, 2 or 1 rows. The caller takes the list from Valores, appends one row's
 * values and calls Añade to make that row count; values left without that call are cut off later.
 * Escribe sends the rows in order, passes failed statements to fallo and written rows with their
 * Index to anota_, and ends with the group empty. Row k starts at k times the column count, so the
 * column list stays fixed while rows are held.
 */
#include "package/steps/GruposPaquete.h"

#include "data/Motor.h"
#include "package/TextosPaquete.h"
#include "package/steps/LotesPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/ErrorEjecucion.h"

#include <algorithm>
#include <limits>

#include <stdexcept>

GrupoAñadidas::GrupoAñadidas(EscrituraTabla& escritura, std::function<void(const Par&, std::int32_t)> anota)
    : escritura_(escritura), anota_(std::move(anota))
{
    filas_.reserve(kFilasGrupo);
}

bool GrupoAñadidas::Admite(const QStringList& columnas) const
{
    // A step writes the same few lists every row: the same texts are the same list.
    if (filas_.empty() || columnas_.constData() == columnas.constData())
        return true;
    return columnas_ == columnas;
}

bool GrupoAñadidas::Tiene(const Par& par) const
{
    for (const Pendiente& f : filas_)
        if (f.par == par)
            return true;
    return false;
}

void GrupoAñadidas::Recorta()
{
    const qsizetype hasta = qsizetype(filas_.size()) * columnas_.size();
    if (valores_.size() > hasta)
        valores_.resize(hasta);
}

QVariantList& GrupoAñadidas::Valores(const QStringList& columnas)
{
    Recorta();
    if (filas_.empty())
        columnas_ = columnas;
    return valores_;
}

void GrupoAñadidas::Añade(const Pendiente& fila)
{
    // With 2 rows held and 5 columns, the list must have 15 values here.
    if (valores_.size() != qsizetype(filas_.size() + 1) * columnas_.size())
        throw std::logic_error("una fila agrupada sin todos sus valores");
    escritura_.Booleanos(valores_, qsizetype(filas_.size()) * columnas_.size());
    filas_.push_back(fila);
}

void GrupoAñadidas::Vacia()
{
    filas_.clear();
    valores_.clear();
}

void GrupoAñadidas::Escritas(size_t filas, qint64 ultima, size_t desde, const Fallo& fallo)
{
    // Numbered one after another up to the last, as nothing else writes
    // beside them (EscrituraTabla::InsercionSimple). Rows the engine did not
    // all write cannot be told apart: the step's transaction is undone.
    const long long escritas = escritura_.Motor().FilasAfectadas();
    // A negative count skips this check.
    if (escritas >= 0 && escritas != qint64(filas))
        throw DeshazPaso{std::make_exception_ptr(
            ErrorEjecucion(ErrorDatos::InstruccionRechazada,
                           TextoPaquete(TextoPaq::FilasNoSabidas).arg(qint64(filas)).arg(escritas)))};
    const qint64 primera = ultima - qint64(filas - 1);
    // Rows whose Index no Long holds are taken out and told lost, as alone.
    constexpr qint64 kMaximo = std::numeric_limits<std::int32_t>::max();
    if (ultima > kMaximo)
        try {
            // If 4 rows end at kMaximo + 2, the first is kMaximo - 1, and the max keeps the two
            // that fit out of the removal.
            escritura_.Quita(std::max(primera, kMaximo + 1), ultima);
        } catch (...) {
            throw DeshazPaso{std::current_exception()};
        }
    for (size_t k = 0; k < filas; ++k) {
        std::int32_t indice = 0;
        try {
            indice = EscrituraTabla::IndiceDe(primera + qint64(k));
        } catch (...) {
            fallo(&filas_[desde + k], std::current_exception());
            continue;
        }
        anota_(filas_[desde + k].par, indice);
    }
}

void GrupoAñadidas::Escribe(const Fallo& fallo)
{
    // Empties the group even when fallo or anota_ throws, and not before, since fallo is handed
    // pointers into filas_.
    struct AlSalir {
        GrupoAñadidas& g;
        ~AlSalir() { g.Vacia(); }
    } alSalir{*this};
    Recorta();
    const qsizetype n = columnas_.size();
    size_t desde = 0;
    while (desde < filas_.size()) {
        // Halved until it fits what is left: 13 rows go as 8, 4 and 1.
        size_t filas = kFilasGrupo;
        while (filas > filas_.size() - desde)
            filas /= 2;
        if (filas > 1) {
            std::exception_ptr error;
            qint64 ultima = 0;
            try {
                ultima = escritura_.AñadeVarias(
                    columnas_, int(filas),
                    desde == 0 && filas == filas_.size() ? valores_ : valores_.mid(qsizetype(desde) * n, qsizetype(filas) * n));
            } catch (...) {
                error = std::current_exception();
            }
            // Escritas stays outside the try: an exception from it taken for a refused statement
            // would send rows already written through the loop below again.
            if (!error) {
                Escritas(filas, ultima, desde, fallo);
                desde += filas;
                continue;
            }
            fallo(nullptr, error);
        }
        // Takes a lone last row as well as a refused group; fin is fixed first because desde
        // itself advances.
        for (const size_t fin = desde + filas; desde < fin; ++desde) {
            std::exception_ptr error;
            std::int32_t indice = 0;
            try {
                indice = escritura_.Añade(columnas_, valores_.mid(qsizetype(desde) * n, n));
            } catch (...) {
                error = std::current_exception();
            }
            if (error)
                fallo(&filas_[desde], error);
            else
                anota_(filas_[desde].par, indice);
        }
    }
}
