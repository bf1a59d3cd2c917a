#pragma once
// One question of a printed test page: loaded from the database and measured
// on the printer when its page appends it; drawn at a given height with its
// frame, number, text, answers in the test's order with their letters, check
// marks when asked, and its picture in a column on the left.
#include "richtext/cOurMCPrinter.h"

#include <QString>
#include <array>
#include <cstdint>

class DocumentoImprimible;
class SuperficieDibujo;

class cDocPregunta {
public:
    DocumentoImprimible* Doc = nullptr;
    std::int32_t Test = 0;
    std::int32_t NumPreg = 0;

    // Loads and measures on the surface given (the printer); once.
    void Preparar(SuperficieDibujo& impresora);
    double Altura() const { return altura_; }
    bool Preparado() const { return preparado_; }
    // Draws at y0 with the page's spare height for this question.
    void Imprimir(SuperficieDibujo& d, double y0, double margenExtra);
    void Destroy() {}

    // What was read, for the page and for tests.
    std::int32_t Preg = 0;
    std::int16_t Resp = 0;
    std::int16_t NumResp = 0;
    std::int16_t Correcta = 0;
    std::int32_t Img = 0;
    QString Texto;
    std::array<QString, 6> Respuestas;

    // The left edge of the content: past the picture column when there is one.
    double X0() const;
    // The stored answer shown at position i (1-based).
    int RespuestaEnPosicion(int i) const;

private:
    double ancho_ = 0; // the printer's ScaleWidth at measuring time
    double altura_ = 0;
    bool preparado_ = false;
    cOurMCPrinter mc_;
};
