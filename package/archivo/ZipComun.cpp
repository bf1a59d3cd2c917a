/*
 * Turns libzip failures into the program's runtime errors and prepares paths. The functions that
 * start from a zip_error differ in who owns it: one Lanza releases the caller's before throwing,
 * the other builds its own from a bare code, and LanzaArchivo borrows the one inside an open
 * archive, which it leaves open.
 */
#include "package/archivo/ZipComun.h"

#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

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

// The error as a runtime error: a failure of the system (a full disk, a
// missing folder, a denied permission) in Spanish, with the folder it
// concerns; libzip's own text for what it found in the archive.
ErrorEjecucion Error(zip_error* e, const QString& ruta)
{
    const int codigo = zip_error_code_zip(e);
    // The second code is an errno only for errors of type ZIP_ET_SYS; for zlib errors it is zlib's
    // own number and must not be read as one.
    const int sistema = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
    if (sistema == 0)
        return ErrorEjecucion(Numero(codigo),
                              QStringLiteral("%1: %2").arg(ruta, QString::fromUtf8(zip_error_strerror(e))), ruta);
    const bool escritura = codigo == ZIP_ER_WRITE || codigo == ZIP_ER_TMPOPEN || codigo == ZIP_ER_RENAME
                           || codigo == ZIP_ER_CLOSE || NumeroErrorArchivo(sistema) == CodigoError::DiscoLleno;
    const QString texto = escritura ? MotivoEscritura(ruta, sistema)
                                    : QStringLiteral("%1: %2.").arg(ruta, MotivoSistema(sistema));
    return ErrorEjecucion(NumeroErrorArchivo(sistema), texto, ruta);
}
} // namespace

void Lanza(zip_error* e, const QString& ruta)
{
    // Built before zip_error_fini, which frees the message that zip_error_strerror returned.
    const ErrorEjecucion error = Error(e, ruta);
    zip_error_fini(e);
    throw error;
}

void Lanza(int codigoZip, const QString& ruta)
{
    zip_error_t e;
    // This call also picks up the current errno for codes of system type, so nothing that changes
    // errno may run between the failure and here.
    zip_error_init_with_code(&e, codigoZip);
    Lanza(&e, ruta);
}

void LanzaArchivo(zip_t* z, const QString& ruta)
{
    throw Error(zip_get_error(z), ruta);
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
    // The result is the 1-based position just after the last slash replaced, or 1 when none is:
    // "a/b/c.txt" has its last slash at index 3 and returns 5, the place of the c.
    int posicion = 1;
    for (qsizetype i = 1; i < texto.size(); ++i)
        if (texto[i] == u'/') {
            texto[i] = u'\\';
            posicion = static_cast<int>(i) + 2;
        }
    return posicion;
}

} // namespace zipcomun
