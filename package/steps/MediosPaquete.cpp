// Pictures and videos in packages: the row by identity pair, its file beside
// the package database under its bare name, settled against names already
// taken (a numbered variant, or no copy at all for the same bytes).
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/IdentidadesPaquete.h"
#include "package/steps/FilasPaquete.h"
#include "package/steps/LotesPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Colisiones.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {
struct Medio {
    std::int32_t tipo;
    const char* tabla;
    const char* raiz;
    const char* exporta;
    const char* importa;
    int texto; // the kind's name in the messages
    QString EntornoPaquete::*carpeta;
    const char* nombreCarpeta;
};

const Medio kImagenes{TipoElem::Imagen,
                      "Imagenes",
                      "Imágenes",
                      "ExportarImagenes",
                      "ImportarImagenes",
                      TextoPaq::Imagen,
                      &EntornoPaquete::carpetaImagenes,
                      "imágenes"};
const Medio kVideos{TipoElem::Video,
                    "Videos",
                    "Vídeos",
                    "ExportarVideos",
                    "ImportarVideos",
                    TextoPaq::Video,
                    &EntornoPaquete::carpetaVideos,
                    "vídeos"};

QString UMedio(const char* s)
{
    return QString::fromUtf8(s);
}

QString CarpetaMedio(cPackage& p, const Medio& m)
{
    const QString c = p.Entorno().*m.carpeta;
    if (c.isEmpty())
        LanzaError(CodigoError::RutaNoEncontrada,
                   QStringLiteral("No se ha indicado la carpeta de %1.").arg(UMedio(m.nombreCarpeta)));
    return c;
}

// The bare name of a stored or packaged file name; one that names no file
// ("", ".", "..") is refused.
QString NombreMedioSeguro(const QString& arch)
{
    const QString n = NombreArchivo(RutaNativa(arch)).trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QChar(0)))
        LanzaError(CodigoError::LlamadaNoValida,
                   QStringLiteral("Nombre de archivo no válido: '%1'").arg(arch.left(80)));
    return n;
}

// Copies a media file whole or not at all: a link, a folder or a file over
// the limit is refused before anything is read.
void CopiaMedio(const QString& origen, const QString& destino, qint64 limite)
{
    const QFileInfo fi(origen);
    if (!fi.exists() && !fi.isSymLink())
        LanzaError(CodigoError::ArchivoNoEncontrado, {}, QStringLiteral("CopiaMedio"));
    if (fi.isSymLink() || !fi.isFile())
        LanzaError(CodigoError::PermisoDenegado, QStringLiteral("No es un archivo normal: '%1'").arg(fi.fileName()));
    if (fi.size() > limite)
        LanzaError(CodigoError::Desbordamiento,
                   QStringLiteral("El archivo '%1' es demasiado grande (%2 bytes).").arg(fi.fileName()).arg(fi.size()));
    QFile o(origen);
    if (!o.open(QIODevice::ReadOnly))
        LanzaError(CodigoError::PermisoDenegado, {}, QStringLiteral("CopiaMedio"));
    // A name of our own beside the target, made new (never a link left
    // there), renamed onto the target when whole.
    const QString temporal = destino + QStringLiteral(".velmora-parcial");
    QFile d(temporal);
    if (!d.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        QFile::remove(temporal);
        if (!d.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            LanzaError(CodigoError::PermisoDenegado, {}, QStringLiteral("CopiaMedio"));
    }
    struct Limpia {
        QFile& f;
        bool hecho = false;
        ~Limpia()
        {
            if (!hecho)
                f.remove();
        }
    } limpia{d};
    // In the kernel where the two files allow it, else through a buffer; the
    // file may grow while it is read, so one byte past the limit is asked
    // for and refused.
    qint64 total = 0;
    bool porBuffer = false;
    while (!porBuffer) {
        const qint64 pide = std::min<qint64>(limite - total, qint64(1) << 30) + 1;
        const ssize_t n = ::copy_file_range(o.handle(), nullptr, d.handle(), nullptr, size_t(pide), 0);
        if (n > 0) {
            total += n;
            if (total > limite)
                LanzaError(CodigoError::ErrorEntradaSalida, {}, QStringLiteral("CopiaMedio"));
            continue;
        }
        if (n == 0)
            break;
        if (total != 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP))
            LanzaError(CodigoError::ErrorEntradaSalida, {}, QStringLiteral("CopiaMedio"));
        porBuffer = true;
    }
    for (; porBuffer;) {
        const QByteArray b = o.read(256 * 1024);
        if (b.isEmpty())
            break;
        total += b.size();
        if (total > limite || d.write(b) != b.size())
            LanzaError(CodigoError::ErrorEntradaSalida, {}, QStringLiteral("CopiaMedio"));
    }
    d.close();
    if (o.error() != QFileDevice::NoError || d.error() != QFileDevice::NoError
        || std::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) != 0)
        LanzaError(CodigoError::ErrorEntradaSalida, {}, QStringLiteral("CopiaMedio"));
    limpia.hecho = true;
}

void ExportaMedio(cPackage& p, const Medio& m)
{
    p.Operacion = UMedio(m.exporta);
    const QString tabla = UMedio(m.tabla);
    std::optional<FilasPaquete> paq;
    p.Atrapa([&] { paq.emplace(BDP(p), tabla); });
    if (!paq)
        return;
    const VersionPaquete v = p.ObtieneVersion();
    RecorreElementos(p, m.tipo, tabla, [&](std::int32_t clave, cRecordset* fila) {
        if (!fila) {
            p.AnotaError(TextoPaquete(TextoPaq::NoSeEncuentra).arg(TextoPaquete(m.texto)).arg(clave));
            return;
        }
        const QString arch = VarToStr(Valor(*fila, QStringLiteral("Arch")));
        // The row travels even when its file cannot: it then names a file
        // the package lacks, after one error line.
        QString archivo;
        p.Atrapa([&] {
            p.ElementoActual = arch;
            archivo = NombreMedioSeguro(arch);
            QString destino = UneRuta(p.CarpetaTrabajo(), archivo);
            // A stored name that leads out of the media folder is not read.
            const QString origen = RutaDentroDe(CarpetaMedio(p, m), arch);
            if (origen.isEmpty())
                LanzaError(CodigoError::RutaNoEncontrada, {}, QStringLiteral("CopiaMedio"));
            bool copiar = false;
            ResuelveColisionArchivo(origen, destino, copiar);
            archivo = NombreArchivo(destino);
            if (copiar)
                CopiaMedio(origen, destino, p.Entorno().limiteArchivoMedio);
        });
        p.ElementoActual.clear();
        paq->Añade([&] {
            Pon(*paq, QStringLiteral("Cod"), VarToLong(Valor(*fila, QStringLiteral("Cod"))));
            Pon(*paq, QStringLiteral("Creador"), VarToLong(Valor(*fila, QStringLiteral("Creador"))));
            ExportaCategoria(p, *fila, *paq, UMedio(m.raiz));
            QString desc = VarToStr(Valor(*fila, QStringLiteral("Desc")));
            if (!v.Es(10)) {
                desc = Cifra(desc, p.TextoClave);
                archivo = Cifra(archivo, p.TextoClave);
            }
            Pon(*paq, QStringLiteral("Desc"), desc);
            Pon(*paq, QStringLiteral("Arch"), archivo);
        });
    });
}

void ImportaMedio(cPackage& p, const Medio& m)
{
    p.Operacion = UMedio(m.importa);
    const QString tabla = UMedio(m.tabla);
    std::optional<TramosPaquete> tramos;
    std::optional<IdentidadesTabla> filas;
    p.Atrapa([&] {
        tramos.emplace(BDP(p), tabla);
        filas.emplace(tabla);
    });
    if (!tramos || !filas)
        return;
    const VersionPaquete v = p.ObtieneVersion();
    cRecordset* paq = &tramos->Filas();
    bool copiados = false;
    ImportaPorLotes(p, m.tipo, *tramos, [&](FilaLote& fila) {
        const std::int32_t creador = Entero32(Valor(*paq, QStringLiteral("Creador")), QStringLiteral("Creador"));
        const std::int32_t cod = Entero32(Valor(*paq, QStringLiteral("Cod")), QStringLiteral("Cod"));
        QString desc = VarToStr(Valor(*paq, QStringLiteral("Desc")));
        QString arch = VarToStr(Valor(*paq, QStringLiteral("Arch")));
        if (!v.Es(10)) {
            desc = Descifra(desc, p.TextoClave);
            arch = Descifra(arch, p.TextoClave);
        }
        // Whatever folders the package names, the file lands directly in the media folder.
        const QString nombre = NombreMedioSeguro(arch);
        const QString carpeta = CarpetaMedio(p, m);
        bool nuevo = false;
        cRecordset* rs = filas->Abre(creador, cod, nuevo);
        std::int32_t indice = 0;
        if (!nuevo && !fila.ConsultaReemplazo())
            return Destino::Conservado;
        std::optional<std::int32_t> categoria;
        p.Atrapa([&] { categoria = ImportaCategoria(p, *paq, UMedio(m.raiz)); });
        // Another writer may have stored the file in other letters.
        const QString origen = RutaExistente(UneRuta(p.CarpetaTrabajo(), nombre));
        // A target that cannot be settled keeps the first name, uncopied.
        QString destino = UneRuta(carpeta, nombre);
        bool copiar = false;
        p.Atrapa([&] {
            QString d = destino;
            ResuelveColisionArchivo(origen, d, copiar);
            destino = d;
        });
        const bool hecho = fila.Escribe([&] {
            indice = EscribeFilaPar(*rs, nuevo, creador, cod, categoria, [&] {
                Pon(*rs, QStringLiteral("Desc"), desc);
                Pon(*rs, QStringLiteral("Arch"), NombreArchivo(destino));
            });
        });
        if (!hecho)
            return Destino::Omitido;
        if (nuevo && filas->Anota(creador, cod, indice))
            fila.AlDeshacer([&, creador, cod] { filas->Olvida(creador, cod); });
        // A copy that fails costs its line; the row stays, as it names the file.
        // The file is copied once the row is kept, never for a row undone.
        if (copiar)
            fila.Despues([&p, &copiados, origen, destino] {
                p.Atrapa([&] { CopiaMedio(origen, destino, p.Entorno().limiteArchivoMedio); });
                copiados = true;
            });
        return nuevo ? Destino::Añadido : Destino::Reemplazado;
    });
    // On disk before the import says it is done: one flush of the folder's
    // file system costs far less than one per file.
    if (!copiados)
        return;
    const QString carpeta = CarpetaMedio(p, m);
    if (!SincronizaSistemaArchivos()(carpeta)) {
        const int error = errno;
        p.AnotaError(MotivoEscritura(UneRuta(carpeta, QStringLiteral(".")), error));
    }
}
} // namespace

void ExportarImagenes(cPackage& p)
{
    ExportaMedio(p, kImagenes);
}

void ExportarVideos(cPackage& p)
{
    ExportaMedio(p, kVideos);
}

void ImportarImagenes(cPackage& p)
{
    ImportaMedio(p, kImagenes);
}

void ImportarVideos(cPackage& p)
{
    ImportaMedio(p, kVideos);
}
