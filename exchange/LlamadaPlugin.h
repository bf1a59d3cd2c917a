#pragma once
// Calls into a plug-in object by member name, as plug-ins are reached: no
// header of theirs is known here, only what their meta-object lists.
#include <QString>
#include <QVariant>

class QObject;

namespace LlamadaPlugin {

// Whether the object has an invokable member of that name taking that many
// arguments.
bool Tiene(const QObject* objeto, const char* miembro, int argumentos = 0);

// Runs the member with no argument, or with one text. Returns false, without
// calling anything, when the object has no such member. What the member
// throws reaches the caller; its result (Null for a member without one) goes
// to resultado when given.
bool Llama(QObject* objeto, const char* miembro, QVariant* resultado = nullptr);
bool Llama(QObject* objeto, const char* miembro, const QString& argumento, QVariant* resultado = nullptr);

} // namespace LlamadaPlugin
