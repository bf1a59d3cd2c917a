#pragma once
// The package environment a program builds from its options as they stand
// when an operation starts: the folders and the database. Each program adds
// what is its own (debug flag, creator).
#include "package/EntornoPaquete.h"
#include "runtime/FileFunction.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "shell/Usuarios.h"

inline EntornoPaquete EntornoPaqueteOpciones()
{
    const ValoresOpciones& o = Opciones();
    EntornoPaquete e;
    e.carpetaImagenes = o.ImagesPath;
    e.carpetaVideos = o.VidsPath;
    e.carpetaLibros = o.BooksPath;
    e.carpetaPlantillas = UneRuta(CarpetaPrograma(), QStringLiteral("Plantillas"));
    e.tituloPrograma = TituloAplicacion();
    e.usaODBC = o.UseODBC;
    e.archivoBD = o.BDFile;
    e.bdDSN = o.BDDSN;
    e.bdDSNType = o.BDDSNType;
    e.bdParams = o.BDParams;
    e.bdServicio = o.BDService;
    e.bdCarpetaDatos = o.BDDataPath;
    if (o.WindowsLogin)
        e.loginSinContraseña = UsuarioWindows();
    return e;
}
