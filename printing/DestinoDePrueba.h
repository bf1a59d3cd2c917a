#pragma once
// A print target for tests: it measures with the fixed metrics of the
// recording surface and writes down every job operation.
#include "platform/SuperficieDePrueba.h"
#include "printing/DestinoImpresion.h"

#include <QStringList>

class DestinoDePrueba : public DestinoImpresion {
public:
    // The printable area in twips (A4 less small margins by default).
    explicit DestinoDePrueba(double ancho = 11520, double alto = 15840)
        : medida(ancho, alto), hoja(ancho, alto), papel_(ancho + 480, alto + 480)
    {
    }
    SuperficieDePrueba medida;
    SuperficieDePrueba hoja;
    // "Hoja" (a job starts), "NuevaHoja", "EndDoc", "KillDoc".
    QStringList registro;
    bool abierto = false;

    SuperficieDibujo& Medida() override { return medida; }
    SuperficieDibujo* Hoja() override
    {
        if (!abierto) {
            registro << QStringLiteral("Hoja");
            abierto = true;
        }
        return &hoja;
    }
    void NuevaHoja() override { registro << QStringLiteral("NuevaHoja"); }
    void EndDoc() override
    {
        registro << QStringLiteral("EndDoc");
        abierto = false;
    }
    void KillDoc() override
    {
        registro << QStringLiteral("KillDoc");
        abierto = false;
    }
    QSizeF Papel() override { return papel_; }
    QPointF OrigenImpreso() override { return origen_; }
    QSizeF papel_;
    QPointF origen_{240, 240};
};
