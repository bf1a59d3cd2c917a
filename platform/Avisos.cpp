/*
 * Routes each prompt to the installed answerer or, with none, to a silent one that picks an answer
 * from the request's kind and style. Mensaje packs its arguments into a Peticion and goes the same
 * way as any other request. The installed pointer and the dialog registry are process-wide and
 * have no locking here.
 */
#include "platform/Avisos.h"

#include <map>

namespace {
class AvisosSilenciosos : public Avisos {
public:
    QVariant Pregunta(const Peticion& p) override { return RespuestaPorDefecto(p); }
};
AvisosSilenciosos g_silenciosos;
Avisos* g_actuales = nullptr;
}

Avisos& AvisosActuales()
{
    return g_actuales ? *g_actuales : g_silenciosos;
}

void InstalaAvisos(Avisos* avisos)
{
    g_actuales = avisos;
}

bool AvisosInstalados()
{
    return g_actuales != nullptr;
}

QVariant Pregunta(const Peticion& p)
{
    return AvisosActuales().Pregunta(p);
}

int Mensaje(const QString& mensaje, int estilo, const QString& titulo)
{
    Peticion p;
    p.tipo = TipoPeticion::Mensaje;
    p.mensaje = mensaje;
    p.estilo = estilo;
    p.titulo = titulo;
    // A null answer becomes 0, which matches no button.
    return Pregunta(p).toInt();
}

QList<int> BotonesDeEstilo(int estilo)
{
    switch (estilo % 16) {
    case 1: return {1, 2};    // OK, Cancel
    case 2: return {3, 4, 5}; // Abort, Retry, Ignore
    case 3: return {6, 7, 2}; // Yes, No, Cancel
    case 4: return {6, 7};    // Yes, No
    case 5: return {4, 2};    // Retry, Cancel
    default: return {1};      // OK
    }
}

int BotonPorDefecto(int estilo)
{
    const QList<int> b = BotonesDeEstilo(estilo);
    // Default-button code 0 to 15; a code past the last button means the first.
    const int n = (estilo / 256) % 16;
    // Style 292 (4 + 32 + 256) gives set 4, Yes and No, and default code 1, so the answer is 7.
    return n >= 0 && n < b.size() ? b[n] : b[0];
}

int BotonCancelar(int estilo)
{
    switch (estilo % 16) {
    case 0: return RespuestaMsg::Aceptar;
    case 1: case 3: case 5: return RespuestaMsg::Cancelar;
    default: return 0; // no cancel button: the caller falls back to the default
    }
}

QVariant RespuestaPorDefecto(const Peticion& p)
{
    if (p.tipo == TipoPeticion::Mensaje) {
        const int c = BotonCancelar(p.estilo);
        return c ? c : BotonPorDefecto(p.estilo);
    }
    if (p.tipo == TipoPeticion::Lista)
        return -1;
    if (p.tipo == TipoPeticion::Archivo || p.tipo == TipoPeticion::GuardarArchivo || p.tipo == TipoPeticion::Carpeta)
        return QString();
    return {};
}

// The previous answerer is remembered before this one replaces it, so nested ones must be
// destroyed in reverse order.
AvisosDePrueba::AvisosDePrueba() : anterior_(g_actuales)
{
    InstalaAvisos(this);
}

AvisosDePrueba::~AvisosDePrueba()
{
    InstalaAvisos(anterior_);
}

QVariant AvisosDePrueba::Pregunta(const Peticion& p)
{
    pedidas.push_back(p);
    if (!respuestas.empty()) {
        // Queued answers go first, one per request, whatever its kind; responder is reached only
        // once they run out.
        QVariant r = std::move(respuestas.front());
        respuestas.pop_front();
        return r;
    }
    if (responder)
        return responder(p);
    return RespuestaPorDefecto(p);
}

namespace {
std::map<QString, DialogoRegistrable>& Dialogos()
{
    // Built on first use, so a dialog can be registered during another file's static
    // initialisation.
    static std::map<QString, DialogoRegistrable> d;
    return d;
}
}

void RegistraDialogo(const QString& tipo, DialogoRegistrable dialogo)
{
    // An empty function removes the kind, so no stored dialog is ever empty.
    if (dialogo)
        Dialogos()[tipo] = std::move(dialogo);
    else
        Dialogos().erase(tipo);
}

const DialogoRegistrable* DialogoRegistrado(const QString& tipo)
{
    const auto it = Dialogos().find(tipo);
    // Points into the map: it holds until the kind is removed, and registering the kind again
    // changes the function it points to.
    return it == Dialogos().end() ? nullptr : &it->second;
}

QStringList DialogosRegistrados()
{
    QStringList r;
    for (const auto& [tipo, dialogo] : Dialogos()) r << tipo;
    return r;
}
