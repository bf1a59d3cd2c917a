#include "apps/Composicion.h"

#include "exchange/Plugins.h"
#include "media/frmImagenes.h"
#include "media/frmLibros.h"
#include "media/frmTextos.h"
#include "media/video/frmVideos.h"
#include "printing/InstalaImpresion.h"
#include "printing/enlace/RegistroPlantillas.h"
#include "questions/frmCategorias2.h"
#include "questions/frmPreguntas.h"
#include "students/DialogosAlumnos.h"
#include "students/DialogosCarpetas.h"
#include "students/DialogosGrupos.h"
#include "tests/DialogosTests.h"
#include "tests/calificacion/Calificacion.h"
#include "tests/correctores/frmCorrectores.h"
#include "tests/frmGenerarTests.h"
#include "tests/frmTests2.h"
#include "tracking/frmAlumnos2.h"
#include "tracking/frmEditaInforme.h"

void ComponeTutor()
{
    InstalaCalificacion();
    RegistraVentanasCategorias();
    RegistraVentanasPreguntas();
    RegistraVentanasTests();
    RegistraVentanasCorrectores();
    RegistraVentanaTests2();
    RegistraDialogosAlumnos();
    RegistraDialogoGenerarTests();
    RegistraVentanasGrupos();
    RegistraVentanasCarpetas();
    RegistraVentanasTextos();
    RegistraVentanasVideos();
    RegistraVentanasImagenes();
    RegistraVentanasLibros();
    RegistraVentanasPlantillas();
    RegistraDialogosListado();
    InstalaImpresion();
    RegistraVentanasSeguimiento();
    ConectaPluginsTutor();
}
