/*
 * Finds a member in an object's meta-object by name and argument count, then runs it and passes
 * its result back as a QVariant. Tiene only searches; both forms of Llama search, clear the result
 * and then invoke by the index found. That index holds for the object's own meta-object.
 */
#include "exchange/LlamadaPlugin.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

namespace LlamadaPlugin {
namespace {

int BuscaMiembro(const QObject* objeto, const char* miembro, int argumentos)
{
    if (!objeto)
        return -1;
    const QMetaObject* mo = objeto->metaObject();
    const QByteArray nombre(miembro);
    // Inherited methods come first in the index, so going down finds the most derived class's
    // member before a base's.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
            continue;
        if (m.access() != QMetaMethod::Public || m.name() != nombre || m.parameterCount() != argumentos)
            continue;
        // The one argument passed is a QString, so a member of that name taking another type is
        // passed over.
        if (argumentos == 1 && m.parameterMetaType(0).id() != QMetaType::QString)
            continue;
        return i;
    }
    return -1;
}

bool Invoca(QObject* objeto, int indice, const QString* argumento, QVariant* resultado)
{
    const QMetaMethod m = objeto->metaObject()->method(indice);
    const QMetaType tipo = m.returnMetaType();
    // The result lands in storage of the member's own type; a QVariant is
    // handed over as it is.
    QVariant valor;
    QVariant variante;
    QGenericReturnArgument retorno;
    if (tipo.id() == QMetaType::QVariant) {
        retorno = QGenericReturnArgument("QVariant", &variante);
    } else if (tipo.isValid() && tipo.id() != QMetaType::Void) {
        // Builds a default value of the return type for the call to write into. A void member
        // skips this, so valor stays Null.
        valor = QVariant(tipo);
        retorno = QGenericReturnArgument(tipo.name(), valor.data());
    }
    QString copia = argumento ? *argumento : QString();
    // A direct connection runs the member in this thread before invoke returns, so the local
    // storage outlives the call.
    const bool hecho = argumento ? m.invoke(objeto, Qt::DirectConnection, retorno, QGenericArgument("QString", &copia))
                                 : m.invoke(objeto, Qt::DirectConnection, retorno);
    if (resultado)
        *resultado = tipo.id() == QMetaType::QVariant ? variante : valor;
    return hecho;
}

} // namespace

bool Tiene(const QObject* objeto, const char* miembro, int argumentos)
{
    return BuscaMiembro(objeto, miembro, argumentos) >= 0;
}

bool Llama(QObject* objeto, const char* miembro, QVariant* resultado)
{
    const int i = BuscaMiembro(objeto, miembro, 0);
    // Cleared before the index is tested, so a missing member leaves Null and not the value of an
    // earlier call.
    if (resultado)
        *resultado = QVariant();
    return i >= 0 && Invoca(objeto, i, nullptr, resultado);
}

bool Llama(QObject* objeto, const char* miembro, const QString& argumento, QVariant* resultado)
{
    const int i = BuscaMiembro(objeto, miembro, 1);
    if (resultado)
        *resultado = QVariant();
    return i >= 0 && Invoca(objeto, i, &argumento, resultado);
}

} // namespace LlamadaPlugin
