#include "shell/AperturaBD.h"

#include "data/cDatabase.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/cLocalize.h"
#include "shell/AvisosSesion.h"
#include "shell/TextosSesion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
std::unique_ptr<cDatabase>& Global()
{
    static std::unique_ptr<cDatabase> bd;
    return bd;
}

QString& ArchivoGlobal()
{
    static QString archivo;
    return archivo;
}

bool& CreadaGlobal()
{
    static bool creada = false;
    return creada;
}

std::function<void(cDatabase&, bool)>& Comprobacion()
{
    static std::function<void(cDatabase&, bool)> f;
    return f;
}

QString T(int n)
{
    return TextosSesion::Texto(n);
}

QString ConTitulo(int n)
{
    return cLocalize::FormatString(T(n), TextosSesion::TituloAplicacion());
}

void Splash(const ParametrosAperturaBD& p, int estado)
{
    if (p.EstadoSplash)
        p.EstadoSplash(estado);
}

void Informa(const ParametrosAperturaBD& p, const QString& mensaje, const QString& extendido)
{
    Splash(p, 3);
    MensajeDoble(mensaje, extendido, EstiloMsg::Error, T(3));
}

QString Limpia(const QString& ruta)
{
    return QDir::cleanPath(RutaNativa(ruta));
}
} // namespace

bool RutaDentroDeCarpeta(const QString& ruta, const QString& carpeta)
{
    if (ruta.isEmpty() || carpeta.isEmpty())
        return false;
    const QString r = Limpia(ruta);
    QString c = Limpia(carpeta);
    if (!c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return r.startsWith(c, Qt::CaseInsensitive);
}

bool CopiaPlantillaBD(const QString& plantilla, const QString& destino)
{
    QFile origen(plantilla);
    if (!origen.open(QIODevice::ReadOnly))
        return false;
    const QString carpeta = CarpetaPadre(destino);
    if (carpeta.isEmpty() || !ExisteCarpeta(carpeta))
        return false;
    const QString temporal = ArchivoTemporal(carpeta);
    if (temporal.isEmpty())
        return false;
    bool bien = false;
    {
        QFile copia(temporal);
        if (copia.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            bien = true;
            while (bien && !origen.atEnd()) {
                const QByteArray trozo = origen.read(1 << 20);
                bien = origen.error() == QFileDevice::NoError && copia.write(trozo) == trozo.size();
            }
            bien = bien && copia.flush();
            copia.close();
            bien = bien && copia.error() == QFileDevice::NoError;
        }
    }
    // rename never replaces a file that appeared meanwhile.
    if (!bien || !QFile::rename(temporal, destino)) {
        QFile::remove(temporal);
        return false;
    }
    return true;
}

bool AbreBaseDatos(cDatabase& bd, const ParametrosAperturaBD& p, QString& archivoAbierto)
{
    archivoAbierto.clear();
    CreadaGlobal() = false;
    try {
        if (p.UseODBC) {
            bd.DatasourceType(p.BDDSNType);
            bd.OpenDSN(p.BDDSN, p.BDParams);
            return false;
        }

        QString ruta;
        if (Extension(p.archivo).toLower() == QLatin1String("mdb")) {
            ruta = RutaAbsoluta(p.archivo, p.carpetaPrograma);
        } else if (p.selbd) {
            Splash(p, 3);
            ruta = PideArchivo(p.BDFile, T(4), T(5), QStringLiteral("*.mdb"), true);
            if (ruta.isEmpty())
                return true;
            Splash(p, 2);
        } else {
            ruta = p.BDFile;
        }

        if (!ExisteArchivo(ruta)) {
            if (!RutaDentroDeCarpeta(ruta, p.carpetaPrograma) && !RutaDentroDeCarpeta(ruta, p.carpetaDatos)) {
                Informa(p, T(9), ConTitulo(10) + QStringLiteral("\r\n") + T(11));
                return true;
            }
            const QString plantilla = UneRuta(UneRuta(p.carpetaPrograma, QStringLiteral("Plantillas")),
                                              QStringLiteral("BD.mdb"));
            if (!CopiaPlantillaBD(plantilla, ruta)) {
                Informa(p, T(6), ConTitulo(7) + QStringLiteral("\r\n") + T(8));
                return true;
            }
            CreadaGlobal() = true;
        }

        bd.DatasourceType(0);
        bd.OpenMDB(ruta);
        archivoAbierto = QFileInfo(ruta).absoluteFilePath();
        return false;
    } catch (const ErrorEjecucion& e) {
        const QString error = cLocalize::FormatString(T(14), e.Descripcion(), QString::number(e.Numero()));
        if (p.UseODBC)
            Informa(p, T(12), T(13) + QStringLiteral("\r\n") + error + QStringLiteral("\r\n") + T(15));
        else
            Informa(p, T(16), T(17) + QStringLiteral("\r\n") + error + QStringLiteral("\r\n") + T(18));
        return true;
    }
}

bool AbreBaseDatos(const ParametrosAperturaBD& p)
{
    Global() = std::make_unique<cDatabase>();
    return AbreBaseDatos(*Global(), p, ArchivoGlobal());
}

cDatabase* BaseDatos()
{
    return Global().get();
}

QString ArchivoBaseDatos()
{
    return ArchivoGlobal();
}

bool BaseDatosCreada()
{
    return CreadaGlobal();
}

void FijaCompruebaVersionBD(std::function<void(cDatabase&, bool)> comprobacion)
{
    Comprobacion() = std::move(comprobacion);
}

void LlamaCompruebaVersionBD(cDatabase& bd, bool permitirActualizar)
{
    if (Comprobacion())
        Comprobacion()(bd, permitirActualizar);
}
