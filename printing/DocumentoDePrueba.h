#pragma once
// A printable document for tests of the driver and the preview: a fixed
// number of pages, each drawn as its number; it records what it was asked.
#include "platform/SuperficieDibujo.h"
#include "printing/DocumentoImprimible.h"

#include <QStringList>
#include <algorithm>
#include <functional>

class DocumentoDePrueba : public DocumentoImprimible {
public:
    explicit DocumentoDePrueba(int paginas = 3) : paginas(paginas) {}
    int paginas;
    bool opciones = true;
    bool marcar = false;
    QStringList dibujadas; // "n" per page drawn, in order
    std::function<void(SuperficieDibujo&, int)> alDibujar;
    std::function<void(bool&)> alPedirOpciones;
    // Called as each page is laid out while counting.
    std::function<void(int)> alMaquetar;
    int hechas = 0;

    QString titulo;
    QString Titulo() override { return titulo; }
    bool GetHasOptions() override { return opciones; }
    bool GetMarcarCorrectas() override { return marcar; }
    std::int16_t GetNumPags() override
    {
        for (int n = 1; n <= paginas; ++n) {
            hechas = std::max(hechas, n);
            if (alMaquetar)
                alMaquetar(n);
            if (AlMaquetar && !AlMaquetar(std::int16_t(n)))
                return 0;
        }
        return std::int16_t(paginas);
    }
    std::int16_t PaginasHechas() const override { return std::int16_t(hechas); }
    bool IsLastPage(std::int16_t n) override { return n == paginas; }
    bool ValidatePage(std::int16_t n) override { return n >= 1 && n <= paginas; }
    void PrintPage(SuperficieDibujo& d, std::int16_t n) override
    {
        dibujadas << QString::number(n);
        d.CurrentX(100);
        d.CurrentY(100);
        d.Print(QStringLiteral("Página ") + QString::number(n));
        if (alDibujar)
            alDibujar(d, n);
    }
    void ShowOptions(bool& cambiado) override
    {
        cambiado = false;
        if (alPedirOpciones)
            alPedirOpciones(cambiado);
    }
    void Destroy() override {}
};
