#include "data/DialectoMySQL.h"
#include "data/Motor.h"
#include "runtime/ErrorEjecucion.h"

#include <QDateTime>
#include <optional>
#include <utility>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace {

std::u16string Ancho(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }
SQLWCHAR* W(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

struct Diagnostico {
    QString estado;
    int nativo = 0;
    QString mensaje;
};

Diagnostico LeeDiagnostico(SQLSMALLINT tipo, SQLHANDLE h)
{
    Diagnostico d;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR estado[6] = {};
        SQLINTEGER nativo = 0;
        SQLWCHAR texto[1024];
        SQLSMALLINT largo = 0;
        const SQLRETURN rc = SQLGetDiagRecW(tipo, h, i, estado, &nativo, texto, 1024, &largo);
        if (!SQL_SUCCEEDED(rc)) break;
        if (i == 1) {
            d.estado = QString::fromUtf16(reinterpret_cast<const char16_t*>(estado), 5);
            d.nativo = nativo;
        }
        QString m = QString::fromUtf16(reinterpret_cast<const char16_t*>(texto), std::min<int>(largo, 1023));
        // Drop the driver's bracketed prefixes.
        while (m.startsWith(QLatin1Char('['))) {
            const int fin = m.indexOf(QLatin1Char(']'));
            if (fin < 0) break;
            m = m.mid(fin + 1);
        }
        if (!d.mensaje.isEmpty()) d.mensaje += QLatin1String("; ");
        d.mensaje += m.trimmed();
    }
    return d;
}

QString MensajeOdbc(const Diagnostico& d)
{
    QString es;
    switch (d.nativo) {
    case 1062: es = QStringLiteral("el valor ya existe en una clave o índice único"); break;
    case 1451: case 1452: es = QStringLiteral("falta el registro relacionado o hay registros que dependen de este"); break;
    case 1048: case 1364: es = QStringLiteral("falta un valor obligatorio"); break;
    case 1146: es = QStringLiteral("no existe la tabla"); break;
    case 1054: es = QStringLiteral("no existe la columna"); break;
    case 1064: es = QStringLiteral("error de sintaxis"); break;
    case 1366: case 1292:
        // The server words a character the column's set cannot hold as a wrong string value.
        es = d.mensaje.contains(QLatin1String("Incorrect string value"), Qt::CaseInsensitive)
            ? QStringLiteral("un texto tiene caracteres que la columna no admite")
            : QStringLiteral("un valor no es del tipo de la columna");
        break;
    case 1406: es = QStringLiteral("un texto es más largo que la columna"); break;
    default: break;
    }
    if (es.isEmpty())
        return d.mensaje.isEmpty() ? QStringLiteral("el controlador ODBC no dio el motivo") : d.mensaje;
    return d.mensaje.isEmpty() ? es : es + QStringLiteral(" (") + d.mensaje + QLatin1Char(')');
}

// The server dropped the connection (a restart, a killed connection, a
// network cut, wait_timeout): whatever it had not committed is gone.
bool ConexionCaida(const Diagnostico& d)
{
    return d.estado.startsWith(QLatin1String("08")) || d.nativo == 1927 || d.nativo == 2006 || d.nativo == 2013
           || d.nativo == 2055;
}

int NumeroDeEstado(const Diagnostico& d)
{
    if (d.estado == QLatin1String("23000")) {
        if (d.nativo == 1062) return ErrorDatos::ClaveDuplicada;
        if (d.nativo == 1451 || d.nativo == 1452) return ErrorDatos::RegistroRelacionado;
        return ErrorDatos::ClaveDuplicada;
    }
    if (d.estado == QLatin1String("42S02") || d.nativo == 1146) return ErrorDatos::TablaNoEncontrada;
    return ErrorDatos::LlamadaOdbcFallida;
}

class Sentencia {
public:
    explicit Sentencia(SQLHDBC dbc)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h))) h = SQL_NULL_HSTMT;
    }
    ~Sentencia() { if (h) SQLFreeHandle(SQL_HANDLE_STMT, h); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    SQLHSTMT h = SQL_NULL_HSTMT;
};

// Buffers of bound parameters; they must outlive the execution.
struct Parametros {
    std::vector<std::u16string> textos;
    std::vector<SQLBIGINT> enteros;
    std::vector<double> reales;
    std::vector<SQL_TIMESTAMP_STRUCT> fechas;
    std::vector<QByteArray> binarios;   // texts too, where bound as UTF-8
    std::vector<SQLLEN> indicadores;
};

constexpr int kPlazoConexionS = 15;

class MotorODBC final : public cMotor {
public:
    MotorODBC(const QString& origen, int tipo) : tipo_(tipo)
    {
        // A connection the driver brings back by itself has lost the
        // transaction, the session's character set and database without a
        // word, and runs what follows committed row by row: a data source
        // that asks for it is overruled (the last value of a key is the one
        // the driver takes).
        const QString cadena = tipo_ == 2 ? origen + QStringLiteral(";AUTO_RECONNECT=0") : origen;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        const SQLRETURN rc = Conecta(dbc_, cadena);
        if (!SQL_SUCCEEDED(rc)) {
            const Diagnostico d = LeeDiagnostico(SQL_HANDLE_DBC, dbc_);
            Libera();
            QString origen = cadena.section(QLatin1Char(';'), 0, 0);
            if (origen.startsWith(QLatin1String("dsn="), Qt::CaseInsensitive)) origen = origen.mid(4);
            QString desc = d.estado == QLatin1String("IM002")
                ? QStringLiteral("No existe el origen de datos «%1».").arg(origen)
                : QStringLiteral("No se puede conectar con el origen de datos «%1»: %2").arg(origen, d.mensaje);
            throw ErrorEjecucion(ErrorDatos::ConexionOdbcFallida, desc, QStringLiteral("cDatabase"));
        }
        conectado_ = true;
        // MariaDB's driver measures a wide text it is given by a length as if
        // every code unit whose low byte is D8..DB began a surrogate pair
        // (Ú, Ø, ...): it reads past the value, storing what follows it or
        // failing with a memory allocation error. A connection that speaks
        // UTF-8 (utf8mb4, or the three-byte utf8mb3 a data source may name) is
        // given its texts in UTF-8 instead, which it takes as they are; one
        // that speaks another set is brought to UTF-8.
        if (tipo_ == 2) {
            utf8_ = HablaUtf8();
            if (!utf8_) PasaAUtf8(cadena);
            // A server may be set to undo the whole transaction of a statement
            // that waited too long for a row, not the statement alone.
            try {
                const ResultadoMotor r = Consulta(QStringLiteral("select @@innodb_rollback_on_timeout"), {}, false,
                                                  nullptr);
                deshaceAlAgotar_ = r.numFilas > 0 && r.Celda(0, 0).toInt() != 0;
            } catch (const ErrorEjecucion&) { }
        }
    }
    ~MotorODBC() override { Libera(); }

    void Ejecuta(const QString& sql, const QVariantList& valores) override
    {
        Sentencia st(dbc_);
        Lanza(st, Tablas(sql), valores);
        SQLLEN n = 0;
        SQLRowCount(st.h, &n);
        afectadas_ = n;
    }

    ResultadoMotor Consulta(const QString& sql, const QVariantList& valores, bool soloColumnas,
                            CeldasCompactas*) override
    {
        Sentencia st(dbc_);
        Lanza(st, Tablas(sql), valores);
        ResultadoMotor r;
        SQLSMALLINT n = 0;
        SQLNumResultCols(st.h, &n);
        r.columnas.resize(n);
        std::vector<SQLSMALLINT> tiposSql(n);
        for (SQLUSMALLINT i = 0; i < SQLUSMALLINT(n); ++i) {
            SQLWCHAR nombre[512];
            SQLSMALLINT largo = 0, tipo = 0, dec = 0, nulos = 0;
            SQLULEN tam = 0;
            SQLDescribeColW(st.h, i + 1, nombre, 512, &largo, &tipo, &tam, &dec, &nulos);
            ColumnaMotor& c = r.columnas[i];
            c.nombre = QString::fromUtf16(reinterpret_cast<const char16_t*>(nombre), std::min<int>(largo, 511));
            c.tabla = Atributo(st.h, i + 1, SQL_DESC_BASE_TABLE_NAME);
            c.columnaBase = Atributo(st.h, i + 1, SQL_DESC_BASE_COLUMN_NAME);
            SQLLEN sinSigno = SQL_FALSE;
            SQLColAttributeW(st.h, i + 1, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &sinSigno);
            c.tipo = TipoDeSql(tipo, tam, sinSigno == SQL_TRUE);
            c.tamaño = int(std::min<SQLULEN>(tam, INT32_MAX));
            tiposSql[i] = tipo;
        }
        if (soloColumnas) return r;
        for (;;) {
            const SQLRETURN rc = SQLFetch(st.h);
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) Falla(SQL_HANDLE_STMT, st.h, sql);
            for (SQLUSMALLINT i = 0; i < SQLUSMALLINT(n); ++i)
                r.celdas.push_back(LeeValor(st.h, i + 1, r.columnas[i].tipo, sql));
            ++r.numFilas;
        }
        return r;
    }

    QVariant UltimaClave() override
    {
        const QString sql = tipo_ == 2 ? QStringLiteral("select last_insert_id()") : QStringLiteral("select @@identity");
        ResultadoMotor r = Consulta(sql, {}, false, nullptr);
        if (r.numFilas == 0 || r.columnas.empty()) return {};
        const QVariant v = r.Celda(0, 0);
        if (v.isNull()) return {};
        const qlonglong k = v.toLongLong();
        return k >= INT32_MIN && k <= INT32_MAX ? QVariant(int(k)) : QVariant(k);
    }
    long long FilasAfectadas() override { return afectadas_; }
    void Empieza() override
    {
        perdida_ = caida_;
        SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    }
    // The server undid the whole transaction (see Falla); the next
    // statement would silently begin another.
    bool EnTransaccion() const override { return !perdida_; }
    void Confirma() override { Termina(SQL_COMMIT); }
    void Deshace() override { Termina(SQL_ROLLBACK); }
    bool EsSQLite() const override { return false; }
    QString Nombre(const QString& id) const override
    {
        QString s = tipo_ == 2 ? NombreTablaEsquema(id) : id;
        if (tipo_ == 2) return QLatin1Char('`') + s.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
        return QLatin1Char('[') + s.replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
    }
    // -1, as the program's own statements write it; a bit column of SQL
    // Server holds 1 alone.
    QVariant Booleano(bool valor) const override
    {
        if (tipo_ == 0 || tipo_ == 2 || tipo_ == 3) return valor ? -1 : 0;
        return valor ? 1 : 0;
    }

private:
    // MySQL finds a table only by its name's exact case (on a server with
    // default settings); the statements write them in any case.
    QString Tablas(const QString& sql) const { return tipo_ == 2 ? TablasComoEnElEsquema(sql) : sql; }

    static SQLRETURN Conecta(SQLHDBC dbc, const QString& cadena)
    {
        // A server that does not answer fails the login instead of hanging the window.
        SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(kPlazoConexionS)), 0);
        std::u16string c = Ancho(cadena);
        c.push_back(0);
        SQLWCHAR salida[1024];
        SQLSMALLINT largo = 0;
        return SQLDriverConnectW(dbc, nullptr, W(c), SQL_NTS, salida, 1024, &largo, SQL_DRIVER_NOPROMPT);
    }

    bool HablaUtf8()
    {
        auto utf8 = [](const QVariant& v) {
            const QString juego = v.toString().toLower();
            return juego == QLatin1String("utf8mb4") || juego == QLatin1String("utf8mb3") || juego == QLatin1String("utf8");
        };
        // What the server was told says nothing of what the driver speaks (a
        // set named in an INITSTMT, a CHARSET swallowed by a value left open):
        // a letter in the statement's own text shows it.
        try {
            const ResultadoMotor r = Consulta(
                QStringLiteral("select @@character_set_client, @@character_set_results, hex('\u00e9')"), {}, false,
                nullptr);
            return r.numFilas > 0 && utf8(r.Celda(0, 0)) && utf8(r.Celda(0, 1))
                && r.Celda(0, 2).toString() == QLatin1String("C3A9");
        } catch (const ErrorEjecucion&) {
            return false;
        }
    }

    // A source that speaks another set (latin1, named in it or the server's
    // own where the server ignores what the client asks) is reached again
    // in utf8mb4: the driver turns wide texts into such a set just as wrongly,
    // and one it cannot hold into '?' without a word. The server converts to
    // and from the columns' own set, and refuses what a column cannot hold.
    // Where the new connection does not speak UTF-8 the first one stays.
    void PasaAUtf8(const QString& cadena)
    {
        SQLHDBC otra = nullptr;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &otra))) return;
        // The last value of a key is the one the driver takes, also over the data source's.
        if (!SQL_SUCCEEDED(Conecta(otra, cadena + QStringLiteral(";CHARSET=utf8mb4")))) {
            SQLFreeHandle(SQL_HANDLE_DBC, otra);
            return;
        }
        std::swap(dbc_, otra);
        utf8_ = HablaUtf8();
        if (!utf8_) {
            // The driver speaks utf8mb4 now, as it was told; the server is
            // told too (the driver refuses SET NAMES itself).
            try {
                Ejecuta(QStringLiteral("set character_set_client = utf8mb4, character_set_connection = utf8mb4, "
                                       "character_set_results = utf8mb4"),
                        {});
            } catch (const ErrorEjecucion&) {
            }
            utf8_ = HablaUtf8();
        }
        if (!utf8_) std::swap(dbc_, otra);
        SQLDisconnect(otra);
        SQLFreeHandle(SQL_HANDLE_DBC, otra);
    }

    void Termina(SQLSMALLINT como)
    {
        perdida_ = false;
        if (caida_) {
            // The server undid the transaction as it dropped the connection.
            if (como == SQL_COMMIT) ConexionPerdida({});
            return;
        }
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, como);
        SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        if (!SQL_SUCCEEDED(rc)) Falla(SQL_HANDLE_DBC, dbc_, como == SQL_COMMIT ? QStringLiteral("commit") : QStringLiteral("rollback"));
    }

    static QString Atributo(SQLHSTMT h, SQLUSMALLINT col, SQLUSMALLINT campo)
    {
        SQLWCHAR texto[512];
        SQLSMALLINT bytes = 0;
        if (!SQL_SUCCEEDED(SQLColAttributeW(h, col, campo, texto, sizeof texto, &bytes, nullptr))) return {};
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(texto), std::min<int>(bytes / 2, 511));
    }

    static int TipoDeSql(SQLSMALLINT tipo, SQLULEN tam, bool sinSigno)
    {
        switch (tipo) {
        case SQL_BIT: return TipoColumna::Booleano;
        case SQL_TINYINT: return sinSigno ? TipoColumna::Byte : TipoColumna::TinyInt;
        case SQL_SMALLINT: return TipoColumna::SmallInt;
        case SQL_INTEGER: return TipoColumna::Entero;
        case SQL_BIGINT: return TipoColumna::BigInt;
        case SQL_DECIMAL: case SQL_NUMERIC: return TipoColumna::Numerico;
        case SQL_REAL: return TipoColumna::Single;
        case SQL_FLOAT: case SQL_DOUBLE: return TipoColumna::Double;
        case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP: case SQL_DATE: case SQL_TIMESTAMP:
            return TipoColumna::MarcaTiempo;
        case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: return TipoColumna::Binario;
        case SQL_LONGVARCHAR: case SQL_WLONGVARCHAR: return TipoColumna::Memo;
        default: return tam > 65535 ? TipoColumna::Memo : TipoColumna::Texto;
        }
    }

    // A column's bytes in parts, as binary or as text (each part of a text
    // ends in a NUL of its own); nothing for a Null.
    std::optional<QByteArray> LeeBytes(SQLHSTMT h, SQLUSMALLINT col, SQLSMALLINT tipoC, const QString& sql)
    {
        QByteArray datos;
        char trozo[8192];
        const SQLLEN cabe = SQLLEN(sizeof trozo) - (tipoC == SQL_C_CHAR ? 1 : 0);
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(h, col, tipoC, trozo, sizeof trozo, &ind);
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) Falla(SQL_HANDLE_STMT, h, sql);
            if (ind == SQL_NULL_DATA) return std::nullopt;
            datos.append(trozo, (ind == SQL_NO_TOTAL || ind > cabe) ? cabe : ind);
            if (rc == SQL_SUCCESS) break;
        }
        return datos;
    }

    QVariant LeeValor(SQLHSTMT h, SQLUSMALLINT col, int tipo, const QString& sql)
    {
        SQLLEN ind = 0;
        switch (tipo) {
        case TipoColumna::Booleano: case TipoColumna::TinyInt: case TipoColumna::Byte: case TipoColumna::SmallInt:
        case TipoColumna::Entero: case TipoColumna::BigInt: {
            SQLBIGINT v = 0;
            if (!SQL_SUCCEEDED(SQLGetData(h, col, SQL_C_SBIGINT, &v, 0, &ind))) Falla(SQL_HANDLE_STMT, h, sql);
            if (ind == SQL_NULL_DATA) return {};
            if (tipo == TipoColumna::Booleano) return v != 0;
            return v >= INT32_MIN && v <= INT32_MAX ? QVariant(int(v)) : QVariant(qlonglong(v));
        }
        case TipoColumna::Numerico: case TipoColumna::Single: case TipoColumna::Double: {
            double v = 0;
            if (!SQL_SUCCEEDED(SQLGetData(h, col, SQL_C_DOUBLE, &v, 0, &ind))) Falla(SQL_HANDLE_STMT, h, sql);
            if (ind == SQL_NULL_DATA) return {};
            return v;
        }
        case TipoColumna::MarcaTiempo: {
            SQL_TIMESTAMP_STRUCT t{};
            if (!SQL_SUCCEEDED(SQLGetData(h, col, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &ind))) Falla(SQL_HANDLE_STMT, h, sql);
            if (ind == SQL_NULL_DATA) return {};
            return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
        }
        case TipoColumna::Binario: {
            std::optional<QByteArray> datos = LeeBytes(h, col, SQL_C_BINARY, sql);
            return datos ? QVariant(*datos) : QVariant();
        }
        default: {
            // The driver counts a wide text as it measures one it is given
            // (see utf8_): it is read in UTF-8 where the connection speaks it.
            if (utf8_) {
                std::optional<QByteArray> datos = LeeBytes(h, col, SQL_C_CHAR, sql);
                return datos ? QVariant(QString::fromUtf8(*datos)) : QVariant();
            }
            QString texto;
            SQLWCHAR trozo[2048];
            for (;;) {
                const SQLRETURN rc = SQLGetData(h, col, SQL_C_WCHAR, trozo, sizeof trozo, &ind);
                if (rc == SQL_NO_DATA) break;
                if (!SQL_SUCCEEDED(rc)) Falla(SQL_HANDLE_STMT, h, sql);
                if (ind == SQL_NULL_DATA) return {};
                const SQLLEN cabe = SQLLEN(sizeof trozo) - SQLLEN(sizeof(SQLWCHAR));
                const SQLLEN bytes = (ind == SQL_NO_TOTAL || ind > cabe) ? cabe : ind;
                texto.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(trozo), bytes / 2));
                if (rc == SQL_SUCCESS) break;
            }
            return texto;
        }
        }
    }

    void Lanza(Sentencia& st, const QString& sql, const QVariantList& valores)
    {
        if (caida_) ConexionPerdida({});
        if (st.h == SQL_NULL_HSTMT) Falla(SQL_HANDLE_DBC, dbc_, sql);
        std::u16string texto = Ancho(sql);
        texto.push_back(0);
        if (valores.isEmpty()) {
            const SQLRETURN rc = SQLExecDirectW(st.h, W(texto), SQL_NTS);
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) Falla(SQL_HANDLE_STMT, st.h, sql);
            return;
        }
        if (!SQL_SUCCEEDED(SQLPrepareW(st.h, W(texto), SQL_NTS))) Falla(SQL_HANDLE_STMT, st.h, sql);
        Parametros p;
        const int n = valores.size();
        p.textos.reserve(n); p.enteros.reserve(n); p.reales.reserve(n); p.fechas.reserve(n);
        p.binarios.reserve(n); p.indicadores.resize(n);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = valores[i];
            const SQLUSMALLINT num = SQLUSMALLINT(i + 1);
            SQLLEN& ind = p.indicadores[i];
            SQLRETURN rc;
            if (v.isNull()) {
                ind = SQL_NULL_DATA;
                rc = SQLBindParameter(st.h, num, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0, &ind);
            } else switch (v.typeId()) {
            case QMetaType::Bool:
                p.enteros.push_back(Booleano(v.toBool()).toLongLong());
                ind = 0;
                rc = SQLBindParameter(st.h, num, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &p.enteros.back(), 0, &ind);
                break;
            case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::UInt:
            case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::Char:
            case QMetaType::SChar: case QMetaType::UChar:
                p.enteros.push_back(v.toLongLong());
                ind = 0;
                rc = SQLBindParameter(st.h, num, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &p.enteros.back(), 0, &ind);
                break;
            case QMetaType::Double: case QMetaType::Float:
                p.reales.push_back(v.toDouble());
                ind = 0;
                rc = SQLBindParameter(st.h, num, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &p.reales.back(), 0, &ind);
                break;
            case QMetaType::QDate: case QMetaType::QDateTime: {
                const QDateTime f = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                SQL_TIMESTAMP_STRUCT t{};
                t.year = SQLSMALLINT(f.date().year()); t.month = SQLUSMALLINT(f.date().month()); t.day = SQLUSMALLINT(f.date().day());
                t.hour = SQLUSMALLINT(f.time().hour()); t.minute = SQLUSMALLINT(f.time().minute()); t.second = SQLUSMALLINT(f.time().second());
                p.fechas.push_back(t);
                ind = sizeof t;
                rc = SQLBindParameter(st.h, num, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0,
                                      &p.fechas.back(), sizeof t, &ind);
                break;
            }
            case QMetaType::QByteArray:
                p.binarios.push_back(v.toByteArray());
                ind = p.binarios.back().size();
                rc = SQLBindParameter(st.h, num, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                      SQLULEN(std::max<SQLLEN>(ind, 1)), 0, p.binarios.back().data(), ind, &ind);
                break;
            default: {
                if (utf8_) {
                    p.binarios.push_back(v.toString().toUtf8());
                    QByteArray& s = p.binarios.back();
                    ind = s.size();
                    const SQLSMALLINT tipoSql = s.size() > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
                    rc = SQLBindParameter(st.h, num, SQL_PARAM_INPUT, SQL_C_CHAR, tipoSql,
                                          SQLULEN(std::max<SQLLEN>(ind, 1)), 0, s.data(), ind, &ind);
                    break;
                }
                p.textos.push_back(Ancho(v.toString()));
                std::u16string& s = p.textos.back();
                ind = SQLLEN(s.size() * sizeof(char16_t));
                const SQLSMALLINT tipoSql = s.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
                rc = SQLBindParameter(st.h, num, SQL_PARAM_INPUT, SQL_C_WCHAR, tipoSql,
                                      SQLULEN(std::max<size_t>(s.size(), 1)), 0, s.data(), ind, &ind);
                break;
            }
            }
            if (!SQL_SUCCEEDED(rc)) Falla(SQL_HANDLE_STMT, st.h, sql);
        }
        const SQLRETURN rc = SQLExecute(st.h);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) Falla(SQL_HANDLE_STMT, st.h, sql);
    }

    [[noreturn]] void Falla(SQLSMALLINT tipo, SQLHANDLE h, const QString& sql)
    {
        const Diagnostico d = LeeDiagnostico(tipo, h);
        if (ConexionCaida(d)) ConexionPerdida(d);
        // The server undid the whole transaction: a deadlock's victim, under
        // snapshot isolation a writer that met a row changed since it first
        // read ("Record has changed"), where so set one that waited too long.
        if (d.nativo == 1213 || d.estado == QLatin1String("40001")
            || (tipo_ == 2 && (d.nativo == 1020 || (d.nativo == 1205 && deshaceAlAgotar_))))
            perdida_ = true;
        LanzaErrorInstruccion(NumeroDeEstado(d), sql, MensajeOdbc(d));
    }

    // Nothing more reaches the server on this connection: the driver is
    // not let to open another behind the program's back (see the constructor).
    [[noreturn]] void ConexionPerdida(const Diagnostico& d)
    {
        caida_ = true;
        perdida_ = true;
        QString desc = QStringLiteral("Se perdió la conexión con el servidor de la base de datos");
        if (!d.mensaje.isEmpty()) desc += QStringLiteral(" (") + d.mensaje + QLatin1Char(')');
        throw ErrorEjecucion(ErrorDatos::ConexionOdbcFallida, desc, QStringLiteral("cDatabase"));
    }

    void Libera()
    {
        if (dbc_) {
            if (conectado_) SQLDisconnect(dbc_);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        }
        if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
        dbc_ = nullptr;
        env_ = nullptr;
    }

    int tipo_;
    SQLHENV env_ = nullptr;
    SQLHDBC dbc_ = nullptr;
    bool conectado_ = false;
    bool utf8_ = false;   // texts bound as UTF-8
    long long afectadas_ = 0;
    bool perdida_ = false; // the server undid the transaction
    bool caida_ = false; // the server dropped the connection
    bool deshaceAlAgotar_ = false; // innodb_rollback_on_timeout
};

} // namespace

std::unique_ptr<cMotor> AbreMotorODBC(const QString& cadena, int tipo) { return std::make_unique<MotorODBC>(cadena, tipo); }
