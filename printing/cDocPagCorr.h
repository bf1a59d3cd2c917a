#pragma once
// The pages of an answer-key sheet: one row per question number and one
// column per test, up to ten single-answer tests side by side, each cell with
// the letter of the question's correct answer as that test shows it. Forty
// questions a page, a header template on top and a legend naming the tests
// at the foot.
#include "printing/cFormEdit.h"
#include "printing/EntradasImpresion.h"

#include <QString>
#include <cstdint>

class SuperficieDibujo;

class cDocPagCorr {
public:
    // Loads the header template of the [PRINT] setting CorrEnc.
    cDocPagCorr();

    void Imprimir(SuperficieDibujo& d, const TestsHojaRespuestas& tests, std::int16_t pagina);

    // The room above the grid: the template's height + 120, or 360 + 120
    // when there is no template or it does not load.
    double AlturaEncabezado() const;
    double AlturaLeyenda(SuperficieDibujo& d, int numTests) const;
    // The letter a cell shows: "" when the mask has no answer within
    // numResp.
    static QString Letra(std::int16_t correcta, std::int16_t numResp, std::int16_t resp);
    // Where the legend's rows start, relative to LeftMargin, in legend
    // columns, for nt tests: 0 for full rows, 1/2 for two, 1 for one.
    static double InicioFilaLeyenda(int enFila);

    const cFormEdit& Encabezado() const { return encabezado_; }
    bool ConEncabezado() const { return conEncabezado_; }

private:
    void ImprimeLeyenda(SuperficieDibujo& d, const TestsHojaRespuestas& tests, int nt);

    cFormEdit encabezado_;
    bool conEncabezado_ = false;
};
