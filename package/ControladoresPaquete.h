#pragma once
// The drivers that do a package's work, filled in by the code that builds
// and reads each kind of package. Exportar and Importar dispatch to them; a
// driver records its failures through the package object and returns.
#include <functional>

class cPackage;

struct ControladoresPaquete {
    using Controlador = std::function<void(cPackage&)>;
    Controlador exportaGeneral; // kind 1
    Controlador exportaAlumno;  // kind 2
    Controlador exportaLibro;   // kind 3
    Controlador exportaCopia;   // kind 5
    Controlador importa;        // kinds 1 to 3, by version and import mode
    Controlador restaura;       // kind 5
};

// The program's drivers.
ControladoresPaquete& Controladores();
