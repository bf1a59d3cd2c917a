#pragma once
// The printable document of a print command: a test laid out page by page
// on demand ("Test"), or the answer-key sheet of up to ten tests ("Corr").
#include "printing/DocumentoImprimible.h"
#include "printing/EntradasImpresion.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class cDocPag;
class cDocPagCorr;

class cDocumento : public DocumentoImprimible {
public:
    cDocumento();
    ~cDocumento() override;

    // "Test" or "Corr".
    QString DocType;
    std::int32_t DocID = 0;
    bool MarcarCorrectas = false;
    // The tests of an answer-key sheet, packed from slot 0; slot 0 takes
    // DocID when the document is set up.
    TestsHojaRespuestas Tests{};

    // Sets kind and test at once; an answer-key sheet starts with the test.
    void Configura(const QString& tipo, std::int32_t test);

    bool GetHasOptions() override;
    bool GetMarcarCorrectas() override { return MarcarCorrectas; }
    std::int16_t GetNumPags() override;
    QString Titulo() override;
    bool IsLastPage(std::int16_t pagina) override;
    bool ValidatePage(std::int16_t pagina) override;
    void PrintPage(SuperficieDibujo& d, std::int16_t pagina) override;
    void ShowOptions(bool& cambiado) override;
    void Destroy() override;

    // Test pages laid out so far.
    std::int16_t PaginasHechas() const override { return std::int16_t(paginas_.size()); }
    const cDocPag& Pagina(int n) const { return *paginas_[size_t(n - 1)]; }
    std::int32_t Deficit() const { return deficit_; }

private:
    bool EsTest() const { return DocType == QLatin1String("Test"); }
    bool EsCorr() const { return DocType == QLatin1String("Corr"); }
    bool HayUltima() const;
    // Lays out pages until there are n or the last one is made; false when
    // stopped before.
    void MaquetaHasta(std::int16_t n);
    void AddPage();
    std::int16_t GetNumPagsCorr();
    bool SinPreguntas();

    std::vector<std::unique_ptr<cDocPag>> paginas_;
    QString nqpp_;
    std::int32_t deficit_ = 0;
    std::int16_t numPagsCorr_ = -1;
    int preguntas_ = -1;
    std::unique_ptr<cDocPagCorr> corr_;
    bool maquetando_ = false;
};
