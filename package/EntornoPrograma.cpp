#include "package/EntornoPrograma.h"

#include "package/CarpetaPrivada.h"
#include "package/backup/CopiaSeguridad.h"
#include "runtime/CarpetasSistema.h"

#include <QFileInfo>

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

QString CarpetaPaquetesPropuesta()
{
    const QString propia = EntornoDelPrograma().carpetaDocumentos;
    return propia.isEmpty() ? CarpetaDocumentosUsuario() : propia;
}

void BorraRestosOperaciones(const EntornoPaquete& e)
{
    BorraCarpetasAbandonadas(RaizCarpetasPrivadas());
    if (!e.carpetaTrabajo.isEmpty())
        BorraCarpetasAbandonadas(e.carpetaTrabajo);
    if (!e.usaODBC && !e.archivoBD.isEmpty()) {
        BorraCarpetasAbandonadas(QFileInfo(e.archivoBD).absolutePath());
        BorraAntesDeRestaurarAbandonado(e.archivoBD);
    }
}
