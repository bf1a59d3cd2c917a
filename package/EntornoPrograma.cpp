#include "package/EntornoPrograma.h"

#include "package/CarpetaPrivada.h"
#include "package/backup/AntesDeRestaurar.h"
#include "package/backup/CopiaServidor.h"
#include "package/backup/SalidaRestauracion.h"
#include "platform/Avisos.h"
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

QStringList BorraRestosOperaciones(const EntornoPaquete& e)
{
    BorraCarpetasAbandonadas(RaizCarpetasPrivadas());
    if (!e.carpetaTrabajo.isEmpty())
        BorraCarpetasAbandonadas(e.carpetaTrabajo);
    if (e.usaODBC) {
        // The earlier data a server restore left: only the teacher may settle
        // them; a way back the teacher confirmed is finished.
        QStringList avisos;
        for (const QString& aviso : {TerminaVueltaAtras(e), AvisoDatosSinTerminar(e)})
            if (!aviso.isEmpty())
                avisos << aviso;
        return avisos;
    }
    if (e.archivoBD.isEmpty())
        return {};
    BorraCarpetasAbandonadas(QFileInfo(e.archivoBD).absolutePath());
    return BorraAntesDeRestaurarAbandonado(e.archivoBD);
}

void BorraRestosAlArrancar(const EntornoPaquete& e, const QString& titulo, bool ofreceSalidas)
{
    const QStringList avisos = BorraRestosOperaciones(e);
    // The ways out tell the state themselves.
    if (ofreceSalidas && OfreceSalidasRestauracion(e, titulo))
        return;
    // Worded to stand inside other messages too; shown alone, a sentence
    // closed by its stop.
    for (const QString& aviso : avisos)
        Mensaje(aviso.endsWith(u'.') ? aviso : aviso + u'.', EstiloMsg::Exclamacion, titulo);
}
