// Velmora Tutor
#include "apps/Arranque.h"
#include "media/frmImagenes.h"
#include "media/frmLibros.h"
#include "media/frmTextos.h"
#include "media/video/frmVideos.h"
#include "platform/Avisos.h"
#include "printing/enlace/RegistroPlantillas.h"
#include "printing/InstalaImpresion.h"
#include "questions/frmCategorias2.h"
#include "questions/frmPreguntas.h"
#include "shell/ArranqueTutor.h"
#include "tests/DialogosTests.h"
#include "tests/correctores/frmCorrectores.h"
#include "students/DialogosAlumnos.h"
#include "students/DialogosCarpetas.h"
#include "students/DialogosGrupos.h"
#include "tests/frmGenerarTests.h"
#include "tests/frmTests2.h"
#include "tests/calificacion/Calificacion.h"
#include "tracking/frmEditaInforme.h"
#include "tracking/frmAlumnos2.h"
#include "ui/AvisosQt.h"

#include <QApplication>

int main(int argc, char** argv)
try {
    AplicacionVelmora app(argc, argv);
    PreparaAplicacion(app, QStringLiteral("Velmora Tutor"));
    AvisosVentanas avisos;
    InstalaAvisos(&avisos);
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
    const int codigo = Arranque::Ejecuta(app.arguments().mid(1));
    if (codigo != Arranque::Continuar) {
        InstalaAvisos(nullptr);
        return codigo;
    }
    const int r = EjecutaBucle(app, Arranque::VentanaPrincipal());
    Arranque::Termina();
    InstalaAvisos(nullptr);
    return r;
} catch (...) {
    return ErrorAlFinal(QStringLiteral("Velmora Tutor"));
}
