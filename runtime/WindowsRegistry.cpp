/*
 * Looks a registry value up in the store first and asks the service layer only when the store has
 * none and the key names a service. An empty result stands for each kind of failure, so callers
 * cannot tell it from a value that is empty.
 */
#include "runtime/WindowsRegistry.h"

#include "platform/Registro.h"
#include "platform/Servicios.h"
#include "runtime/Cp1252.h"

namespace {

// Counts encoded bytes with the final NUL, so the longest text returned takes 32766.
constexpr qsizetype kBufferValor = 32767;

// An empty name marks an unknown root, and ReadRegistryString then stops before asking the store.
QString NombreRaiz(std::int32_t raiz)
{
    switch (raiz) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS: return QStringLiteral("HKEY_USERS");
    case HKEY_CURRENT_CONFIG: return QStringLiteral("HKEY_CURRENT_CONFIG");
    default: return {};
    }
}

// The service a key of the services list names, or "" for any other key.
QString ServicioDeClave(std::int32_t raiz, const QString& subclave)
{
    if (raiz != HKEY_LOCAL_MACHINE)
        return {};
    QString s = subclave;
    s.replace(u'/', u'\\');
    const QStringList partes = s.split(u'\\', Qt::SkipEmptyParts);
    const QStringList prefijo{QStringLiteral("SYSTEM"), QStringLiteral("CurrentControlSet"), QStringLiteral("Services")};
    // Exactly four parts: the services list itself has three, and a key below a service has five
    // or more; neither names a service.
    if (partes.size() != 4)
        return {};
    for (int i = 0; i < 3; ++i)
        if (partes.at(i).compare(prefijo.at(i), Qt::CaseInsensitive) != 0)
            return {};
    return partes.at(3);
}

} // namespace

QString ReadRegistryString(std::int32_t raiz, const QString& subclave, const QString& valor)
{
    const QString nombreRaiz = NombreRaiz(raiz);
    if (nombreRaiz.isEmpty())
        return {};
    QString dato;
    if (const auto guardado = LeeValorRegistro(nombreRaiz + u'\\' + subclave, valor)) {
        dato = *guardado;
    } else {
        const QString servicio = ServicioDeClave(raiz, subclave);
        if (servicio.isEmpty())
            return {};
        dato = ServiciosActuales().Propiedad(servicio, valor);
    }
    // The value and its final NUL must fit the read buffer.
    if (ACp1252(dato).size() + 1 > kBufferValor)
        return {};
    return dato;
}
