/*
 * Passes the session's three prompts on to the shared dialogs in ui, keeping no state of its own.
 */
#include "shell/AvisosSesion.h"

#include "ui/frmInputBoxPlus.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmPideArchivoCarpeta.h"

int MensajeDoble(const QString& mensaje, const QString& extendido, int estilo, const QString& titulo,
                 QWidget* dueño)
{
    return MsgBoxPlus(mensaje, extendido, estilo, titulo, dueño);
}

std::optional<QString> PideTexto(const QString& prompt, const QString& detalle, const QString& titulo,
                                 bool oculto, QWidget* dueño)
{
    return InputBoxPlusOpcional(prompt, detalle, titulo, QString(), oculto, dueño);
}

QString PideArchivo(const QString& inicio, const QString& instrucciones, const QString& titulo,
                    const QString& patron, bool iniciando, QWidget* dueño)
{
    // Mostrar can write its default title back through this argument, so it gets a local copy and
    // the caller's const string stays unchanged.
    QString t = titulo;
    return FrmPideArchivoCarpeta::Mostrar(inicio, instrucciones, t, patron, {}, iniciando, dueño);
}
