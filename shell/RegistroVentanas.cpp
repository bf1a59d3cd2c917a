/*
 * Keeps three maps, by name, of windows, actions and command words. Registering a name again
 * replaces its entry, and the lookups return pointers into the maps, null when nothing usable is
 * found. Such a pointer holds until Quita erases its name.
 */
#include "shell/RegistroVentanas.h"

void RegistroVentanas::RegistraVentana(const QString& nombre, ModoVentana modo, std::function<QWidget*(FrmMain&)> crea)
{
    ventanas_[nombre] = DefinicionVentana{modo, std::move(crea)};
}

void RegistroVentanas::RegistraAccion(const QString& nombre, std::function<void(FrmMain&)> accion)
{
    acciones_[nombre] = std::move(accion);
}

void RegistroVentanas::RegistraComando(const QString& palabra, ComandoRegistrado comando)
{
    comandos_[palabra] = std::move(comando);
}

void RegistroVentanas::Quita(const QString& nombre)
{
    // The name leaves all three maps; a map that lacks it is unchanged.
    ventanas_.erase(nombre);
    acciones_.erase(nombre);
    comandos_.erase(nombre);
}

const DefinicionVentana* RegistroVentanas::Ventana(const QString& nombre) const
{
    const auto it = ventanas_.find(nombre);
    // An entry registered with an empty function counts as absent here, though Ventanas still
    // lists it.
    return it == ventanas_.end() || !it->second.crea ? nullptr : &it->second;
}

const std::function<void(FrmMain&)>* RegistroVentanas::Accion(const QString& nombre) const
{
    const auto it = acciones_.find(nombre);
    return it == acciones_.end() || !it->second ? nullptr : &it->second;
}

const ComandoRegistrado* RegistroVentanas::Comando(const QString& palabra) const
{
    const auto it = comandos_.find(palabra);
    return it == comandos_.end() ? nullptr : &it->second;
}

QStringList RegistroVentanas::Ventanas() const
{
    QStringList l;
    for (const auto& [nombre, def] : ventanas_)
        l << nombre;
    return l;
}

RegistroVentanas& RegistroVentanas::Global()
{
    static RegistroVentanas r;
    return r;
}
