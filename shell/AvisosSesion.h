#pragma once
// The prompts the login, the users windows and the database opening ask: the
// common two-part message box, input box and file prompt, with the owner the
// caller names.
#include "platform/EstiloMsg.h"

#include <QString>
#include <optional>

class QWidget;

int MensajeDoble(const QString& mensaje, const QString& extendido, int estilo, const QString& titulo,
                 QWidget* dueño = nullptr);
// The text accepted, or nothing when cancelled.
std::optional<QString> PideTexto(const QString& prompt, const QString& detalle, const QString& titulo,
                                 bool oculto, QWidget* dueño = nullptr);
// A file of the pattern ("mdb" or "*.mdb"); "" when cancelled. While the
// program starts, the prompt has no owner.
QString PideArchivo(const QString& inicio, const QString& instrucciones, const QString& titulo,
                    const QString& patron, bool iniciando, QWidget* dueño = nullptr);
