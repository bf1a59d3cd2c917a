// The main window and its welcome menu in another language.
#include "platform/Avisos.h"
#include "runtime/cFichero.h"
#include "runtime/cLocalize.h"
#include "shell/PruebaShell.h"
#include "shell/frmMain.h"
#include "testsupport/Prueba.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

// Switches the language while the main window is already open and looks two ways: captions, tips
// and messages must change, while lookups by object name, Tag and window identity must go on
// working. Going back to the default language has to restore the Spanish texts.
TEST(LocalizacionPrincipal, TextosDelIdiomaYVentanasPorIdentidad)
{
    CarpetaTemporal dir;
    // Each section pairs a form's name with "member: text" lines ended by CRLF. The %1 in
    // Consts(48) has to survive translation, because the closing question puts the program's title
    // there.
    const QByteArray datos = cFichero::Compone(
        QStringLiteral("Català"),
        {{QStringLiteral("frmMain"), QStringLiteral("mnuArchivo.Caption: &Fitxer\r\n"
                                                    "cmdVentanaCerrarTodo.Caption: Tanca-ho &tot\r\n"
                                                    "Consts(1): Preguntes\r\n"
                                                    "Consts(44): Ordre desconeguda:\r\n"
                                                    "Consts(48): Voleu tancar %1?\r\n")},
         {QStringLiteral("frmMenu2"), QStringLiteral("Caption: Benvingut\r\n")}});
    ASSERT_TRUE(dir.Escribe(QStringLiteral("Locals/VelmoraTutor.ca.fc"), datos));
    cLocalize loc;
    loc.AppID = QStringLiteral("VelmoraTutor");
    loc.CarpetaPrograma = dir.Ruta();
    // The localizer is installed by address, so it must outlive the window. The inner block
    // destroys f first, and the null at the end uninstalls loc before it goes out of scope.
    InstalaLocalizador(&loc);

    AvisosDePrueba avisos;
    RegistroVentanas registro;
    registro.RegistraVentana(QStringLiteral("frmTests2"), ModoVentana::HijaMdi, [](FrmMain&) {
        return new VentanaDePrueba(QStringLiteral("frmTests2"), QStringLiteral("Tests"));
    });
    {
        FrmMain f(OpcionesPrincipal{}, &registro);
        f.PonDerechos(DerechosUsuario::Todos());
        f.ActualizaMenu();
        f.show();
        f.Tick();
        ASSERT_TRUE(loc.SelectLocal(QStringLiteral("ca")));

        EXPECT_EQ(f.Menu(QStringLiteral("mnuArchivo"))->title(), QStringLiteral("&Fitxer"));
        EXPECT_EQ(f.BotonDeComando(QStringLiteral("Preguntas"))->toolTip(), QStringLiteral("Preguntes"));
        // The tip is translated but the Tag is not: it is the command's key, and BotonDeComando
        // finds the button by it.
        EXPECT_EQ(f.BotonDeComando(QStringLiteral("Preguntas"))->Tag, QStringLiteral("Preguntas"));
        ASSERT_NE(f.MenuBienvenida(), nullptr);
        EXPECT_EQ(f.MenuBienvenida()->windowTitle(), QStringLiteral("Benvingut"));

        f.Comando(QStringLiteral("Ninguna"), QString());
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        // Consts(44) supplies the text up to the colon; the command's name and the full stop are
        // added after it.
        EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Ordre desconeguda: Ninguna."));

        // Closing everything still knows the welcome menu by itself, not by
        // its caption.
        f.Comando(QStringLiteral("Tests"), QString());
        f.CierraTodo();
        Procesa();
        f.Tick();
        ASSERT_NE(f.MenuBienvenida(), nullptr);
        EXPECT_EQ(f.Ventana(QStringLiteral("frmTests2")), nullptr);

        // Emptied so that the single request counted below is the closing question and not the
        // earlier message.
        avisos.pedidas.clear();
        avisos.Responde(RespuestaMsg::No);
        f.close();
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Voleu tancar Velmora Tutor?"));

        loc.SelectDefaultLocal();
        EXPECT_EQ(f.Menu(QStringLiteral("mnuArchivo"))->title(), QStringLiteral("&Archivo"));
        EXPECT_EQ(f.BotonDeComando(QStringLiteral("Preguntas"))->toolTip(), QStringLiteral("Preguntas"));
    }
    InstalaLocalizador(nullptr);
}

} // namespace
