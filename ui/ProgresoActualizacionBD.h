#pragma once
// The schema upgrade's progress shown in the progress window: one bar for
// the steps, a second one while the results are graded again. The window is
// not owned by the main window, which is not shown yet at start-up.
#include "data/Contexto.h"

class ProgresoVentanaEstado : public ProgresoActualizacion {
public:
    void Mostrar(const QString& titulo, const QString& mensaje, int maximo) override;
    void Valor(int valor) override;
    void Maximo2(int maximo) override;
    void Valor2(int valor) override;
    int LeeValor2() const override;
    void Barras(int numero) override;
    void Cierra() override;
};

// Points the data layer's upgrade progress at the progress window.
void InstalaProgresoActualizacion();
