#pragma once
// One page of a printed test: laid out once, when the document asks for it
// (its header template, then the test's questions in order while they fit
// and while its quota allows), then drawn as often as asked, on the printer
// or on the preview.
#include "printing/cDocPregunta.h"
#include "printing/cFormEdit.h"
#include "printing/cFormPrint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DocumentoImprimible;
class cRecordset;
class SuperficieDibujo;

class cDocPag {
public:
    cDocPag();
    ~cDocPag();

    DocumentoImprimible* Doc = nullptr;
    std::int32_t Test = 0;
    std::int16_t NumPag = 0;
    std::int32_t PregIni = 1;
    std::int32_t PregFin = 0;
    // 0: no quota.
    std::int16_t MaxPregs = 0;

    // Lays the page out, measuring on the printer; cede runs once per
    // question appended (the window-message loop).
    void Preparar(SuperficieDibujo& impresora, const std::function<void()>& cede = {});
    void Imprimir(SuperficieDibujo& d);
    bool EsUltimaPag() const { return ultima_; }
    std::int32_t UltimaPreg() const { return PregFin; }
    std::int32_t NumPreguntas() const { return std::int32_t(preguntas_.size()); }
    const cDocPregunta& Pregunta(int i) const { return *preguntas_[size_t(i)]; }
    void Destroy();

    double AlturaEncabezado() const { return alturaEncabezado_; }
    double AlturaCuerpo() const { return alturaCuerpo_; }
    double MargenExtra() const { return margenExtra_; }
    const cFormEdit& Encabezado() const { return encabezado_; }
    const cFormPrint& Contexto() const { return contexto_; }
    // Where the header was drawn last (x, y).
    QPointF PosicionEncabezado() const { return posEncabezado_; }

private:
    void AgregaPreguntaPagina(SuperficieDibujo& impresora);

    std::vector<std::unique_ptr<cDocPregunta>> preguntas_;
    cFormEdit encabezado_;
    bool conEncabezado_ = false;
    cFormPrint contexto_;
    std::unique_ptr<cRecordset> tabla_;
    double alturaEncabezado_ = 0;
    double alturaCuerpo_ = 0;
    double margenExtra_ = 0;
    bool ultima_ = false;
    // The one question of a page too short for it, drawn clipped to the body.
    bool recortada_ = false;
    QPointF posEncabezado_;
};
