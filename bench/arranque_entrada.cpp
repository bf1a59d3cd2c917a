// The tutor as velmora-tutor starts it, for the start-up benchmark: its
// welcome window is answered (the user of the first argument chosen, the
// password of the second typed and entered) as soon as it is painted and
// what the start left for that moment has run (no key a user presses comes
// before it), and
// the seconds from that answer to the painted main window are written out
// (RespuestaAPrincipal.h). A notice the login gives (the administrator's
// password as shipped) is answered as a click on its button would.
#include "RespuestaAPrincipal.h"
#include "apps/Arranque.h"
#include "apps/Composicion.h"
#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "shell/ArranqueTutor.h"
#include "shell/TrasPintar.h"
#include "shell/VentanasEntrada.h"
#include "ui/cOwnerDrawnList.h"

#include <QApplication>
#include <QLineEdit>

int main(int argc, char** argv)
try {
    CargaConfiguracionFuentes();
    AplicacionVelmora app(argc, argv);
    PreparaAplicacion(app, QStringLiteral("Velmora Tutor"), true);
    const QStringList argumentos = app.arguments().mid(1);
    if (argumentos.size() < 2)
        return 2;
    const QString usuario = argumentos[0];
    const QString contraseña = argumentos[1];
    new RespuestaAPrincipal(
        [usuario, contraseña](QWidget* w) {
            auto* f = dynamic_cast<FrmBienvenida*>(w);
            if (!f)
                std::_Exit(3);
            for (int i = 0; i < f->Lista->ListCount(); ++i)
                if (f->Lista->List(i) == usuario)
                    f->Elige(i);
            f->FilaElegida();
            f->CajaContraseña()->setText(contraseña);
            f->ContraseñaIntroducida();
        },
        &app, [] { return !TrasPintar::Pendiente(); });
    ComponeTutor();
    const int codigo = Arranque::Ejecuta(argumentos.mid(2));
    if (codigo != Arranque::Continuar)
        return codigo == 0 ? 4 : codigo;
    const int r = EjecutaBucle(app, Arranque::VentanaPrincipal());
    Arranque::Termina();
    return r;
} catch (...) {
    return ErrorAlFinal(QStringLiteral("Velmora Tutor"));
}
