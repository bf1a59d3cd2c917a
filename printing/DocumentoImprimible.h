#pragma once
// What the print driver and the preview ask of a printable document.
#include <QString>
#include <cstdint>
#include <functional>

class SuperficieDibujo;
class cImpresora;

class DocumentoImprimible {
public:
    virtual ~DocumentoImprimible() = default;
    virtual bool GetHasOptions() = 0;
    // Printed questions show check marks at their correct answers.
    virtual bool GetMarcarCorrectas() { return false; }
    virtual std::int16_t GetNumPags() = 0;
    // Its name, proposed for the file it prints to; empty for none.
    virtual QString Titulo() { return {}; }
    virtual bool IsLastPage(std::int16_t pagina) = 0;
    virtual bool ValidatePage(std::int16_t pagina) = 0;
    virtual void PrintPage(SuperficieDibujo& d, std::int16_t pagina) = 0;
    virtual void ShowOptions(bool& cambiado) = 0;
    virtual void Destroy() = 0;

    // Pages already made, when the document makes them one by one.
    virtual std::int16_t PaginasHechas() const { return 0; }

    // The driver the document prints on, set by cImpresora::SetDoc.
    cImpresora* Printer = nullptr;
    // Raised after each page made while many are made at once (counting,
    // the last page, printing everything): false stops there, and the pages
    // made so far stay.
    std::function<bool(std::int16_t paginas)> AlMaquetar;
};
