#include "ui/ProgresoActualizacionBD.h"
#include "ui/frmStatus.h"

#include "platform/Fuentes.h"

void ProgresoVentanaEstado::Mostrar(const QString& titulo, const QString& mensaje, int maximo)
{
    // Shown by the start's upgrade, before the start waits for the font list.
    RegistraFuentesDeTexto();
    FrmStatus::Global().Mostrar(titulo, mensaje, maximo, false);
}

void ProgresoVentanaEstado::Valor(int valor) { FrmStatus::Global().Value(valor); }
void ProgresoVentanaEstado::Maximo2(int maximo) { FrmStatus::Global().max2(maximo); }
void ProgresoVentanaEstado::Valor2(int valor) { FrmStatus::Global().Value2(valor); }

int ProgresoVentanaEstado::LeeValor2() const
{
    return FrmStatus::Cargado() ? FrmStatus::Global().Value2() : 0;
}

void ProgresoVentanaEstado::Barras(int numero) { FrmStatus::Global().NumBars(numero); }
void ProgresoVentanaEstado::Cierra() { FrmStatus::Unload(); }

void InstalaProgresoActualizacion()
{
    static ProgresoVentanaEstado progreso;
    ContextoDatos().progreso = &progreso;
}
