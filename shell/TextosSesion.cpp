/*
 * Holds two replaceable functions, one for the message entries and one for the title, with a
 * built-in source used while either is empty.
 */
#include "shell/TextosSesion.h"

#include "shell/Globales.h"

namespace {
// Being local to the function, the static exists from its first use, even during static
// initialisation.
std::function<QString(int)>& Lector()
{
    static std::function<QString(int)> lector;
    return lector;
}

std::function<QString()>& Titulo()
{
    static std::function<QString()> titulo;
    return titulo;
}

} // namespace

namespace TextosSesion {
QString Texto(int n)
{
    if (Lector())
        return Lector()(n);
    return Globales::Consts(n);
}

void FijaLector(std::function<QString(int)> lector)
{
    Lector() = std::move(lector);
}

QString TituloAplicacion()
{
    return Titulo() ? Titulo()() : QStringLiteral("Velmora Tutor");
}

void FijaTitulo(std::function<QString()> titulo)
{
    Titulo() = std::move(titulo);
}

QString SiNo(bool valor)
{
    return Texto(valor ? 83 : 84);
}
}
