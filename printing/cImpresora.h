#pragma once
// The print driver of one print command: opens the preview on a document,
// reads page lists ("2,5-7") and sends pages to the printer one by one, with
// progress, an optional manual-feed prompt between sheets and cancellation.
#include "runtime/Localizacion.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class DocumentoImprimible;
class DestinoImpresion;

class cImpresora {
public:
    // Prints on the program's printer, or on the target given (not owned).
    explicit cImpresora(DestinoImpresion* destino = nullptr);

    DocumentoImprimible* Doc = nullptr;
    std::vector<std::int16_t> Pags;
    bool Cancelar = false;
    bool DocPerPage = false;
    bool ManualFeed = false;
    bool DotMatrix = false;
    TablaConsts Consts;

    // Pages sent so far in the run, pages in the run.
    std::function<void(std::int32_t& hechas, std::int32_t& total)> UpdateStatus;

    void SetDoc(DocumentoImprimible* doc);
    // Opens the preview at that page and returns when it closes.
    void VistaPrevia(std::int16_t comienzo);
    bool AnalizaListaPags(const QString& lista);
    // Errors while a page is drawn discard the job and go on to the caller.
    void Imprimir(bool todo);
    bool Imprimiendo() const { return imprimiendo_; }
    void Destroy();

    DestinoImpresion& Destino();
    void LocalizeConstants();

private:
    static bool ExtraeNumero(QString& texto, std::int16_t& numero);

    DestinoImpresion* destino_;
    bool imprimiendo_ = false;
};
