/*
 * Hands what a second start was asked to do to the instance already running, as text commands over
 * the link, and shows a message box for each command that is not accepted.
 */
#include "shell/EnlaceDDE.h"

#include "platform/Avisos.h"
#include "platform/EnlaceInstancia.h"
#include "runtime/FileFunction.h"
#include "shell/Globales.h"
#include "shell/cmdLine.h"

QString MensajeEnlace(int n)
{
    // Read afresh each time: the link speaks once or twice per start.
    QString texto;
    // The Spanish text is set before the lookup and passed to it; any n other than 1 or 2 returns
    // empty without a lookup.
    if (n == 1)
        texto = QStringLiteral("No se ha podido establecer una comunicación DDE con ");
    else if (n == 2)
        texto = QStringLiteral("Comando");
    else
        return {};
    Globales::ConsultaTexto(QStringLiteral("frmDDE"), {}, QStringLiteral("Consts(%1)").arg(n), texto);
    return texto;
}

bool EnviaComandoDDE(const EnlaceInstancia& enlace, const QString& comando)
{
    if (enlace.Envia(comando))
        return true;
    Mensaje(MensajeEnlace(1) + TituloAplicacion() + u'.', 16, MensajeEnlace(2) + QStringLiteral(" DDE"));
    return false;
}

void EntregaAInstanciaPrevia(const EnlaceInstancia& enlace, const QString& archivo, const QString& carpetaInicial)
{
    // The result is ignored: a failed "Activar" still lets "Importar" be tried, so a silent link
    // gives two messages.
    EnviaComandoDDE(enlace, QStringLiteral("Activar"));
    if (archivo.isEmpty())
        return;
    if (Extension(archivo).toLower() != QStringLiteral("mdb")) {
        // The running instance works from another folder.
        EnviaComandoDDE(enlace, QStringLiteral("Importar ") + ArchivoAbsoluto(archivo, carpetaInicial));
    } else {
        Mensaje(Globales::Consts(44), 0, TituloAplicacion());
    }
}
