// A row's fingerprint against the engine's own conversions: a value goes
// into a column of each affinity the programs' and a teacher's tables
// declare, and what the engine keeps there is read back.
#include "maintenance/PaginasBD.h"

#include <sqlite3.h>

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
using PaginasBD::Valor;

Valor Entero(std::int64_t v)
{
    Valor r;
    r.tipo = Valor::Entero;
    r.entero = v;
    return r;
}

Valor Real(double v)
{
    Valor r;
    r.tipo = Valor::Real;
    r.real = v;
    return r;
}

Valor Bytes(Valor::Tipo t, const QByteArray& b)
{
    Valor r;
    r.tipo = t;
    r.bytes = b;
    return r;
}

Valor Texto(const QByteArray& b)
{
    return Bytes(Valor::Texto, b);
}

QString Dice(const Valor& v)
{
    switch (v.tipo) {
    case Valor::Nulo: return QStringLiteral("NULL");
    case Valor::Entero: return QString::number(v.entero);
    case Valor::Real: return QString::number(v.real, 'g', 17) + QStringLiteral(" (real)");
    case Valor::Texto: return u'\'' + QString::fromUtf8(v.bytes).toHtmlEscaped().replace(u'\t', QStringLiteral("\\t")) + u'\'';
    case Valor::Blob: return QStringLiteral("x'") + QString::fromLatin1(v.bytes.toHex()) + u'\'';
    }
    return {};
}

void Enlaza(sqlite3_stmt* st, int n, const Valor& v)
{
    switch (v.tipo) {
    case Valor::Nulo: sqlite3_bind_null(st, n); break;
    case Valor::Entero: sqlite3_bind_int64(st, n, v.entero); break;
    case Valor::Real: sqlite3_bind_double(st, n, v.real); break;
    case Valor::Texto: sqlite3_bind_text(st, n, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT); break;
    case Valor::Blob: sqlite3_bind_blob(st, n, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT); break;
    }
}

Valor Lee(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Entero(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return Real(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return Texto(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return Bytes(Valor::Blob,
                     QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default: return {};
    }
}

std::uint64_t Huella(const Valor& v, char columna)
{
    const QByteArray c(1, columna);
    return PaginasBD::HuellaDe({v}, 1, c);
}

// Each value as a page may hold it where it was written under another
// declaration, into a column of each affinity: the fingerprint of the value
// as it was is the fingerprint of what the engine keeps of it there (a row
// copied into that table is still known), and two values the engine keeps
// as different (IS false, or of two kinds: -2^63 as an integer and as a
// real, which IS takes for one) have different fingerprints (a changed row
// is not taken for its old copy).
TEST(HuellaDeFila, CadaValorComoLoGuardaElMotorEnSuColumna)
{
    const double pi = std::acos(-1.0);
    const std::vector<Valor> valores = {
        {},
        Entero(0), Entero(3), Entero(7), Entero(12), Entero(16), Entero(-1), Entero(1000000000000000LL),
        Entero(9007199254740993LL), Entero(std::numeric_limits<std::int64_t>::max()),
        Entero(std::numeric_limits<std::int64_t>::min()),
        Real(3.0), Real(-0.0), Real(0.1), Real(1.0 / 3), Real(pi), Real(1e15), Real(1e16), Real(1e17), Real(1.5e300),
        Real(5e-324), Real(123456789.123456789), Real(9007199254740993.0), Real(9.2e18), Real(9.3e18),
        Real(-9.3e18), Real(9.22e18), Real(-9223372036854775808.0), Real(9223372036854775808.0),
        Real(std::numeric_limits<double>::infinity()),
        Texto("3"), Texto("3.0"), Texto("07"), Texto("7"), Texto(" 12"), Texto("12 "), Texto("\t12"), Texto("12\n"),
        Texto("12"), Texto("12.0"), Texto("1e1"), Texto("1E1"), Texto("0x10"), Texto("0X10"), Texto("1e"),
        Texto("1e+"), Texto("1."), Texto("."), Texto(".5"), Texto("+5"), Texto("-0"), Texto("-0.0"), Texto("+"),
        Texto("-"), Texto("1e400"), Texto("-1e400"), Texto("1e-400"), Texto("9223372036854775807"),
        Texto("9223372036854775808"), Texto("-9223372036854775809"), Texto("1000000000000000"),
        Texto("1e15"), Texto("1.0e15"), Texto("0000000000000000000000000000000000000000012"), Texto("12abc"),
        Texto("1,5"), Texto("inf"), Texto("-inf"), Texto(" nan"), Texto(""), Texto(" "), Texto("abc"),
        Texto("2024-01-15 10:00:00"), Texto("3.14159265358979"), Texto("0.1"), Texto("1_000"),
        Texto("0.30000000000000004"), Texto("2.2250738585072011e-308"), Texto("1.7976931348623157e308"),
        Texto("123456789012345678901234567890"), Texto("0.1000000000000000055511151231257827"),
        Texto("9007199254740993"), Texto("4.35"), Texto("8.589973e9"), Texto("1.00000000000000011102230246251565404236316680908203125"),
        Texto("7.0e-10"), Texto("2.675"), Texto("1234567.8901234567"), Texto(QByteArray("12\0ab", 5)),
        Texto("\v12\f"), Texto("\r\n-7 "), Texto("- 7"), Texto("1e5.5"), Texto("1.2.3"),
        Texto("2024-01-15"), Texto("2024-01-15 10:00:00"), Texto("1E+05"), Texto(" -1e-5 "), Texto("5e-"),
        Bytes(Valor::Blob, "12"), Bytes(Valor::Blob, ""), Bytes(Valor::Blob, QByteArray("\0\1", 2)),
    };
    // The declared types the programs' tables use, and those a teacher's
    // may, with the affinity each has.
    const struct {
        const char* tipo;
        char columna;
    } columnas[] = {{"VARCHAR(255)", 'T'}, {"LONGTEXT", 'T'},  {"INTEGER", 'N'}, {"BOOLEAN", 'N'},
                    {"DATETIME", 'N'},     {"DOUBLE", 'R'},    {"REAL", 'R'},    {"FLOAT", 'R'},
                    {"NUMERIC", 'N'},
                    {"", '.'},             {"BLOB", '.'}};
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    QStringList mal;
    for (const auto& c : columnas) {
        ASSERT_EQ(sqlite3_exec(db, QStringLiteral("drop table if exists t; create table t (v %1);")
                                       .arg(QLatin1String(c.tipo)).toUtf8().constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // What the engine keeps of each value in this column.
        std::vector<Valor> guardados;
        sqlite3_stmt* pon = nullptr;
        sqlite3_stmt* lee = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "insert into t (rowid, v) values (1, ?);", -1, &pon, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_prepare_v2(db, "select v from t;", -1, &lee, nullptr), SQLITE_OK);
        for (const Valor& v : valores) {
            sqlite3_exec(db, "delete from t;", nullptr, nullptr, nullptr);
            Enlaza(pon, 1, v);
            ASSERT_EQ(sqlite3_step(pon), SQLITE_DONE);
            sqlite3_reset(pon);
            ASSERT_EQ(sqlite3_step(lee), SQLITE_ROW);
            guardados.push_back(Lee(lee, 0));
            sqlite3_reset(lee);
        }
        sqlite3_finalize(pon);
        sqlite3_finalize(lee);
        const QString donde = QStringLiteral("%1 (%2)").arg(QLatin1String(c.tipo)).arg(QLatin1Char(c.columna));
        for (size_t i = 0; i < valores.size(); ++i)
            if (Huella(valores[i], c.columna) != Huella(guardados[i], c.columna))
                mal << QStringLiteral("%1: %2 guardado como %3 no se reconoce")
                           .arg(donde, Dice(valores[i]), Dice(guardados[i]));
        sqlite3_stmt* es = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "select ?1 is ?2 and typeof(?1) = typeof(?2);", -1, &es, nullptr), SQLITE_OK);
        for (size_t i = 0; i < guardados.size(); ++i)
            for (size_t j = i + 1; j < guardados.size(); ++j) {
                Enlaza(es, 1, guardados[i]);
                Enlaza(es, 2, guardados[j]);
                ASSERT_EQ(sqlite3_step(es), SQLITE_ROW);
                const bool iguales = sqlite3_column_int(es, 0) != 0;
                sqlite3_reset(es);
                if (!iguales && Huella(guardados[i], c.columna) == Huella(guardados[j], c.columna))
                    mal << QStringLiteral("%1: %2 y %3 se toman por el mismo valor")
                               .arg(donde, Dice(guardados[i]), Dice(guardados[j]));
            }
        sqlite3_finalize(es);
    }
    sqlite3_close(db);
    EXPECT_EQ(mal.join(u'\n').toStdString(), "");
}
} // namespace
