#pragma once
// The fillers' rows read from a database connection.
#include "ui/ConsultasListas.h"

#include <functional>

class cDatabase;

class OrigenListasBD : public OrigenListas {
public:
    // bd gives the connection at the moment of each fill (the program's main
    // database). The closure-list calls come from the category module; a
    // fill with subcategories without them raises error 91.
    explicit OrigenListasBD(std::function<cDatabase*()> bd,
                            std::function<void(std::int32_t)> listaCategoriasBase = {},
                            std::function<void(std::int32_t)> liberaCategoriasBase = {});

    void Recorre(const QString& sql, const std::function<void(const LectorCampo&)>& fila) override;
    void ListaCategoriasBase(std::int32_t categoria) override;
    void LiberaCategoriasBase(std::int32_t categoria) override;

private:
    std::function<cDatabase*()> bd_;
    std::function<void(std::int32_t)> lista_;
    std::function<void(std::int32_t)> libera_;
};
