#pragma once
// The main window of Velmora Tutor as the window walks use it: every right,
// courses on, shown at a teacher's size, on the program's own registrations.
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"

#include <memory>

inline std::unique_ptr<FrmMain> PrincipalDePrueba()
{
    OpcionesPrincipal o;
    o.ActivarCursos = true;
    auto principal = std::make_unique<FrmMain>(o, &RegistroVentanas::Global());
    principal->PonDerechos(DerechosUsuario::Todos());
    principal->ActualizaMenu();
    principal->resize(1100, 760);
    principal->show();
    return principal;
}
