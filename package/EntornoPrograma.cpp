#include "package/EntornoPrograma.h"

namespace {
std::function<EntornoPaquete()>& Fuente()
{
    static std::function<EntornoPaquete()> f;
    return f;
}
} // namespace

EntornoPaquete EntornoDelPrograma()
{
    return Fuente() ? Fuente()() : EntornoPaquete{};
}

void FijaEntornoDelPrograma(std::function<EntornoPaquete()> fuente)
{
    Fuente() = std::move(fuente);
}
