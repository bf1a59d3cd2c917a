/*
 * Holds the rules behind choosing and testing a data source as free functions, with the constant
 * list of kinds as their only shared data. PosicionDeTipo and TipoDePosicion translate between a
 * stored kind and its place in that list, and both take the last place from its size. PruebaOrigen
 * checks an ODBC name with NombreDSNValido before connecting, and its result supplies the number
 * and description that ExtendidoFalloPrueba words.
 */
#include "options/LogicaOrigenDatos.h"

#include "data/OrigenDatos.h"
#include "data/cDatabase.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <sql.h>
#include <sqlext.h>

namespace {
// The order fixes the stored numbers: a named entry's kind is its position plus 1, so reordering
// would change what saved settings mean.
const QStringList kEntradas{QStringLiteral("SQL Server"), QStringLiteral("MariaDB/MySQL"), QStringLiteral("Otro")};
} // namespace

QStringList EntradasTipoOrigen()
{
    return kEntradas;
}

int TipoPropuesto(bool odbcEnUso, int tipoGuardado)
{
    return odbcEnUso ? tipoGuardado : OrigenDatos::MySQL;
}

int PosicionDeTipo(int tipo)
{
    const int n = int(kEntradas.size());
    // With 3 entries, 1 gives 0 and 2 gives 1, while -1, 0, 3 and 4 all give 2.
    return tipo > 0 && tipo < n ? tipo - 1 : n - 1;
}

int TipoDePosicion(int posicion, int tipoGuardado)
{
    const int ultima = int(kEntradas.size()) - 1;
    // A position of -1 skips this branch too: with 1 stored the result is 0, with 4 stored it
    // stays 4.
    if (posicion >= 0 && posicion < ultima)
        return posicion + 1;
    // "Otro" stands for every kind the list does not name.
    return PosicionDeTipo(tipoGuardado) == ultima ? tipoGuardado : 0;
}

bool OrigenCambiado(const OrigenPagina& enUso, const OrigenPagina& pagina)
{
    if (enUso.odbc != pagina.odbc)
        return true;
    if (pagina.odbc)
        return pagina.dsn != enUso.dsn || pagina.params != enUso.params || pagina.tipo != enUso.tipo;
    return pagina.archivo != enUso.archivo;
}

bool NombreDSNValido(const QString& dsn)
{
    for (QChar c : dsn)
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}') || c.unicode() < 32)
            return false;
    return true;
}

ResultadoPrueba PruebaOrigen(const OrigenPagina& o, const QString& base)
{
    ResultadoPrueba r;
    try {
        cDatabase bd;
        if (o.odbc) {
            if (!NombreDSNValido(o.dsn))
                throw ErrorEjecucion(
                    CodigoError::LlamadaNoValida,
                    QStringLiteral("El nombre del origen de datos no puede contener «;», «{» ni «}»."));
            bd.OpenDSN(o.dsn, o.params);
        } else {
            bd.OpenMDB(RutaAbsoluta(o.archivo, base));
        }
        try {
            // The open has already answered the question, so an error on closing does not turn the
            // test into a failure.
            bd.CloseEx();
        } catch (const ErrorEjecucion&) { }
    } catch (const ErrorEjecucion& e) {
        // Number 0 means success in ResultadoPrueba, so an error that carries 0 is given another
        // number.
        r.numero = e.Numero() == 0 ? CodigoError::LlamadaNoValida : e.Numero();
        r.descripcion = e.Descripcion();
    }
    return r;
}

QString MensajeFalloPrueba(const TextosPrueba& t, bool odbc)
{
    return odbc ? t.falloODBC : t.falloArchivo;
}

QString ExtendidoFalloPrueba(const TextosPrueba& t, bool odbc, const ResultadoPrueba& r, bool blanco)
{
    return (odbc ? t.pistaODBC : t.pistaArchivo) + QStringLiteral("\r\n") + t.error
           + (blanco ? QStringLiteral(" ") : QString()) + QString::number(r.numero) + QStringLiteral(": ")
           + r.descripcion;
}

QStringList OrigenesDatosSistema()
{
    QStringList nombres;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return nombres;
    // The ODBC version must be set before the environment is used for SQLDataSources.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR nombre[SQL_MAX_DSN_LENGTH * 4 + 1];
    SQLCHAR descripcion[512];
    SQLSMALLINT largoNombre = 0, largoDesc = 0;
    SQLUSMALLINT sentido = SQL_FETCH_FIRST;
    // A bound on what a broken driver manager could hand back.
    for (int i = 0; i < 10000; ++i) {
        const SQLRETURN rc = SQLDataSources(env, sentido, nombre, sizeof nombre, &largoNombre, descripcion,
                                            sizeof descripcion, &largoDesc);
        if (!SQL_SUCCEEDED(rc))
            break;
        const QString n = QString::fromUtf8(reinterpret_cast<const char*>(nombre));
        // The first spelling of a name wins, so a later source differing only in case is dropped.
        if (!n.isEmpty() && !nombres.contains(n, Qt::CaseInsensitive))
            nombres << n;
        sentido = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return nombres;
}

QString TextoUltimoBackup(const QString& guardado, const QString& nunca)
{
    return guardado.isEmpty() ? nunca : guardado;
}
