/*
 * Checks that the session prompts and the shared dialogs behind them issue identical requests. A
 * test double answers by request type and records what it was asked. Calls are made in pairs,
 * wrapper first and shared dialog second, and the recorded pairs are then compared field by field.
 */
#include "shell/AvisosSesion.h"

#include "platform/Avisos.h"
#include "ui/frmInputBoxPlus.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmPideArchivoCarpeta.h"

#include <QWidget>
#include <gtest/gtest.h>

// The session's prompts are the common ones: each request reaches the seam
// exactly as the common prompt would send it, with the caller's owner.
TEST(AvisosSesion, PidenLoMismoQueLosAvisosComunes)
{
    QWidget ventana;
    AvisosDePrueba avisos;
    avisos.responder = [](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::Entrada)
            return QStringLiteral("abcd");
        if (p.tipo == TipoPeticion::Archivo)
            return QStringLiteral("/datos/BD.mdb");
        return 7;
    };

    EXPECT_EQ(MensajeDoble(QStringLiteral("¿Borrar?"), QStringLiteral("No se puede deshacer."), 4 + 32,
                           QStringLiteral("Usuarios"), &ventana),
              7);
    EXPECT_EQ(MsgBoxPlus(QStringLiteral("¿Borrar?"), QStringLiteral("No se puede deshacer."), 4 + 32,
                         QStringLiteral("Usuarios"), &ventana),
              7);
    EXPECT_EQ(PideTexto(QStringLiteral("Repita"), QString(), QStringLiteral("Usuario"), true, &ventana),
              std::optional<QString>(QStringLiteral("abcd")));
    EXPECT_EQ(InputBoxPlusOpcional(QStringLiteral("Repita"), QString(), QStringLiteral("Usuario"), QString(), true,
                                   &ventana),
              std::optional<QString>(QStringLiteral("abcd")));
    // A bare pattern is a file extension and an empty title the prompt's own.
    EXPECT_EQ(PideArchivo(QStringLiteral("/datos/BD.mdb"), QStringLiteral("Elija"), QString(), QStringLiteral("mdb"),
                          true, &ventana),
              QStringLiteral("/datos/BD.mdb"));
    // A named variable, because its content is checked after the call.
    QString titulo;
    EXPECT_EQ(FrmPideArchivoCarpeta::Mostrar(QStringLiteral("/datos/BD.mdb"), QStringLiteral("Elija"), titulo,
                                             QStringLiteral("mdb"), {}, true, &ventana),
              QStringLiteral("/datos/BD.mdb"));

    // ASSERT stops the test here on a wrong count; the loop below would otherwise index past the
    // end of a shorter list.
    ASSERT_EQ(avisos.pedidas.size(), 6u);
    // Pairs are 0-1, 2-3 and 4-5, with the wrapper's request at the even index.
    for (std::size_t i = 0; i < 6; i += 2) {
        SCOPED_TRACE(i);
        const Peticion& a = avisos.pedidas[i];
        const Peticion& b = avisos.pedidas[i + 1];
        EXPECT_EQ(a.tipo, b.tipo);
        EXPECT_EQ(a.titulo, b.titulo);
        EXPECT_EQ(a.mensaje, b.mensaje);
        EXPECT_EQ(a.extendido, b.extendido);
        EXPECT_EQ(a.estilo, b.estilo);
        EXPECT_EQ(a.valor, b.valor);
        EXPECT_EQ(a.opciones, b.opciones);
        EXPECT_EQ(a.extra, b.extra);
        EXPECT_EQ(a.dueño, b.dueño);
    }
    // Equality within a pair would also hold if both sides lost the owner, so the actual value is
    // checked too.
    EXPECT_EQ(avisos.pedidas[0].dueño, &ventana);
    EXPECT_EQ(avisos.pedidas[2].dueño, &ventana);
    // While starting the file prompt has no owner.
    EXPECT_EQ(avisos.pedidas[4].dueño, nullptr);
    // The bare "mdb" reaches the request as "*.mdb".
    EXPECT_EQ(avisos.pedidas[4].opciones, QStringList{QStringLiteral("*.mdb")});
    EXPECT_EQ(avisos.pedidas[4].titulo, QStringLiteral("Seleccionar archivo"));
    // The title went in empty and came back filled with the dialog's default.
    EXPECT_EQ(titulo, QStringLiteral("Seleccionar archivo"));
}
