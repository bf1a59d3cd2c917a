#pragma once
// The messages of the database check and repair, and the switches chosen in
// the repair options dialog.
#include <QString>

namespace ReparaBD {
inline constexpr int NumConsts = 60;
// Entry n (1..60) in the current locale; "" outside the table.
const QString& Consts(int n);
// Fills the table with the built-in texts and the locale's replacements
// ("Consts(n)" of the module "ReparaBD"). Run after every change of locale.
void LocalizeConstantsReparaBD();
}

struct OpcionesReparacion {
    bool Reparar = true;
    bool Relaciones = true;
    bool Categorias = true;
    bool Duplicidad = false;
    bool Archivos = true;
    friend bool operator==(const OpcionesReparacion&, const OpcionesReparacion&) = default;
};

void FijaOpcionesReparacion(const OpcionesReparacion& o);
const OpcionesReparacion& OpcionesReparacionActuales();
