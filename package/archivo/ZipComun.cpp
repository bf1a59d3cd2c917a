#include "package/archivo/ZipComun.h"

#include "runtime/ErrorEjecucion.h"

#include <QFile>
#include <zip.h>

namespace zipcomun {

namespace {
int Numero(int codigo)
{
    switch (codigo) {
    case ZIP_ER_NOENT: return CodigoError::ArchivoNoEncontrado;
    case ZIP_ER_MEMORY: return CodigoError::SinMemoria;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF: return CodigoError::FormatoNoValido;
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_ENCRNOTSUPP: return CodigoError::PermisoDenegado;
    case ZIP_ER_CANCELLED: return 18;
    default: return CodigoError::ErrorAccesoRuta;
    }
}
} // namespace

void Lanza(zip_error* e, const QString& ruta)
{
    const int codigo = zip_error_code_zip(e);
    const QString texto = QString::fromUtf8(zip_error_strerror(e));
    zip_error_fini(e);
    throw ErrorEjecucion(Numero(codigo), QStringLiteral("%1: %2").arg(ruta, texto), ruta);
}

void Lanza(int codigoZip, const QString& ruta)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codigoZip);
    Lanza(&e, ruta);
}

void LanzaArchivo(zip_t* z, const QString& ruta)
{
    zip_error_t* e = zip_get_error(z);
    const int codigo = zip_error_code_zip(e);
    const QString texto = QString::fromUtf8(zip_error_strerror(e));
    throw ErrorEjecucion(Numero(codigo), QStringLiteral("%1: %2").arg(ruta, texto), ruta);
}

void Cancelado()
{
    throw ErrorEjecucion(18, QStringLiteral("Operación cancelada por el usuario"));
}

QByteArray Ruta(const QString& ruta)
{
    return QFile::encodeName(ruta);
}

int FixPathSeparators(QString& texto)
{
    int posicion = 1;
    for (qsizetype i = 1; i < texto.size(); ++i)
        if (texto[i] == u'/') {
            texto[i] = u'\\';
            posicion = static_cast<int>(i) + 2;
        }
    return posicion;
}

} // namespace zipcomun
