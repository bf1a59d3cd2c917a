#include "ui/OrigenListasBD.h"

#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ErrorEjecucion.h"

namespace {
// The collection has no item of that name.
constexpr int kElementoNoEncontrado = 3265;
}

OrigenListasBD::OrigenListasBD(std::function<cDatabase*()> bd, std::function<void(std::int32_t)> listaCategoriasBase,
                               std::function<void(std::int32_t)> liberaCategoriasBase)
    : bd_(std::move(bd)), lista_(std::move(listaCategoriasBase)), libera_(std::move(liberaCategoriasBase))
{
}

void OrigenListasBD::Recorre(const QString& sql, const std::function<void(const LectorCampo&)>& fila)
{
    cDatabase* db = bd_ ? bd_() : nullptr;
    if (!db)
        LanzaError(CodigoError::ObjetoNoEstablecido);
    std::unique_ptr<cRecordset> rs = db->OpenRecordset(sql);
    try {
        rs->MoveFirst();
    } catch (const ErrorEjecucion&) {
        // An empty result has no first row.
    }
    const LectorCampo campo = [&rs](const QString& nombre) -> QVariant {
        const std::shared_ptr<cField>& f = rs->Fields(nombre);
        if (!f)
            LanzaError(kElementoNoEncontrado,
                       QStringLiteral("No se encontró el elemento en la colección que corresponde con el nombre "
                                      "solicitado: ") + nombre);
        // Null stays Null: the fillers skip rows without a text.
        return f->ValueEx(false, {});
    };
    while (!rs->Eof()) {
        fila(campo);
        rs->MoveNext();
    }
    rs->CloseEx();
}

void OrigenListasBD::ListaCategoriasBase(std::int32_t categoria)
{
    if (!lista_)
        LanzaError(CodigoError::ObjetoNoEstablecido);
    lista_(categoria);
}

void OrigenListasBD::LiberaCategoriasBase(std::int32_t categoria)
{
    if (!libera_)
        LanzaError(CodigoError::ObjetoNoEstablecido);
    libera_(categoria);
}
