#include "ui/ProgresoActualizacionBD.h"
#include "ui/frmStatus.h"

void ProgresoVentanaEstado::Mostrar(const QString& titulo, const QString& mensaje, int maximo)
{
    frmStatus::Global().Mostrar(titulo, mensaje, maximo, false);
}

void ProgresoVentanaEstado::Valor(int valor) { frmStatus::Global().Value(valor); }
void ProgresoVentanaEstado::Maximo2(int maximo) { frmStatus::Global().max2(maximo); }
void ProgresoVentanaEstado::Valor2(int valor) { frmStatus::Global().Value2(valor); }

int ProgresoVentanaEstado::LeeValor2() const
{
    return frmStatus::Cargado() ? frmStatus::Global().Value2() : 0;
}

void ProgresoVentanaEstado::Barras(int numero) { frmStatus::Global().NumBars(numero); }
void ProgresoVentanaEstado::Cierra() { frmStatus::Unload(); }

void InstalaProgresoActualizacion()
{
    static ProgresoVentanaEstado progreso;
    ContextoDatos().progreso = &progreso;
}
