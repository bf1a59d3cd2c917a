// Velmora Tutor
#include "apps/Arranque.h"
#include "media/frmTextos.h"
#include "platform/Avisos.h"
#include "questions/frmCategorias2.h"
#include "questions/frmPreguntas.h"
#include "shell/ArranqueTutor.h"
#include "tests/DialogosTests.h"
#include "students/DialogosAlumnos.h"
#include "students/DialogosCarpetas.h"
#include "students/DialogosGrupos.h"
#include "tests/frmGenerarTests.h"
#include "tests/frmTests2.h"
#include "tracking/Calificacion.h"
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
    RegistraVentanaTests2();
    RegistraDialogosAlumnos();
    RegistraDialogoGenerarTests();
    RegistraVentanasGrupos();
    RegistraVentanasCarpetas();
    RegistraVentanasTextos();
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
