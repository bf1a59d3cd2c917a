#include "options/LogicaOrigenDatos.h"

#include "data/cDatabase.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <sql.h>
#include <sqlext.h>

namespace {
const QStringList kEntradas{QStringLiteral("SQL Server/MSDE"), QStringLiteral("MySQL"), QStringLiteral("Otro")};

const QString kPistaArchivo = QStringLiteral(
    "Compruebe que la ruta a la base de datos es correcta y que tiene permiso para acceder a ella. Si es necesario, "
    "emplee el botón \"Explorar\" para localizar la base de datos y permitir que Velmora rellene la ruta por usted.");
const QString kPistaODBC = QStringLiteral(
    "Compruebe que el nombre del origen de datos es correcto. Compruebe también con las herramientas de "
    "administración de ODBC del sistema (odbcinst, el archivo odbc.ini) que el origen de datos está configurado "
    "correctamente y que tiene acceso al servidor de datos con el nombre de usuario y contraseña especificados.");
} // namespace

QStringList EntradasTipoOrigen()
{
    return kEntradas;
}

int PosicionDeTipo(int tipo)
{
    const int n = int(kEntradas.size());
    return tipo > 0 && tipo < n ? tipo - 1 : n - 1;
}

int TipoDePosicion(int posicion, int tipoGuardado)
{
    const int ultima = int(kEntradas.size()) - 1;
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
            bd.CloseEx();
        } catch (const ErrorEjecucion&) { }
    } catch (const ErrorEjecucion& e) {
        r.numero = e.Numero() == 0 ? CodigoError::LlamadaNoValida : e.Numero();
        r.descripcion = e.Descripcion();
    }
    return r;
}

QString MensajeFalloPrueba(bool odbc)
{
    return odbc ? QStringLiteral("No se pudo abrir el origen de datos.")
                : QStringLiteral("No se pudo abrir la base de datos.");
}

QString ExtendidoFalloPrueba(bool odbc, const ResultadoPrueba& r, bool blanco)
{
    return (odbc ? kPistaODBC : kPistaArchivo) + QStringLiteral("\r\nError")
           + (blanco ? QStringLiteral(" ") : QString()) + QString::number(r.numero) + QStringLiteral(": ")
           + r.descripcion;
}

QStringList OrigenesDatosSistema()
{
    QStringList nombres;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return nombres;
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
        if (!n.isEmpty() && !nombres.contains(n, Qt::CaseInsensitive))
            nombres << n;
        sentido = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return nombres;
}

QString TextoUltimoBackup(const QString& guardado)
{
    return guardado.isEmpty() ? QStringLiteral("(no se ha hecho nunca)") : guardado;
}
