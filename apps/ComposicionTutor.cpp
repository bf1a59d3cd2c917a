#include "apps/Composicion.h"

#include "media/frmImagenes.h"
#include "media/frmLibros.h"
#include "media/frmTextos.h"
#include "media/video/frmVideos.h"
#include "options/frmOpciones2.h"
#include "printing/InstalaImpresion.h"
#include "printing/enlace/RegistroPlantillas.h"
#include "printing/frmSelForm.h"
#include "questions/VisoresElementos.h"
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
    RegistraDialogoOpciones();
    EntornoOpciones& opciones = EntornoDialogoOpciones();
    opciones.SeleccionaFormulario = [](std::int32_t actual) { return frmSelForm::Mostrar(actual); };
    opciones.SeleccionaImagen = [] { return Selectores().SeleccionaImagen ? Selectores().SeleccionaImagen() : 0; };
}
