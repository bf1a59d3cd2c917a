#include "package/LectorJet.h"

#include "runtime/ErrorEjecucion.h"

#include <QFile>

namespace {
LectorJet*& Instalado()
{
    static LectorJet* l = nullptr;
    return l;
}

// Without a reader for these files the import stops with a line that says so.
class SinLectorJet : public LectorJet {
public:
    void Convierte(const QString&, const QString&) override
    {
        LanzaError(CodigoError::FormatoNoValido,
                   QStringLiteral("La base de datos del paquete es de Access y no se puede leer."));
    }
};
} // namespace

bool EsBaseJet(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray c = f.read(4 + 15);
    return c.size() == 19 && (c.mid(4) == "Standard Jet DB" || c.mid(4) == "Standard ACE DB");
}

LectorJet& LectorJetActual()
{
    static SinLectorJet ninguno;
    return Instalado() ? *Instalado() : ninguno;
}

void InstalaLectorJet(LectorJet* lector)
{
    Instalado() = lector;
}
