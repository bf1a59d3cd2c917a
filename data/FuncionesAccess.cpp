// The functions, collation and LIKE that statements of the Access dialect
// expect from the engine, registered on a SQLite connection.
#include "data/DialectoSQLite.h"

#include "platform/Reloj.h"
#include "runtime/Conversiones.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"

#include <QCollator>
#include <QLocale>
#include <cmath>
#ifdef VELMORA_EXTENSION_SQLITE
// Built into the loadable extension too: there every call goes through the
// host program's table, which may hold another copy of the engine.
#include <sqlite3ext.h>
// Declares the sqlite3_api pointer as extern. One other source of the extension must define and
// set it before anything here calls the engine.
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

namespace {

using Args = QVector<QVariant>;
using Funcion = QVariant (*)(const Args&);

// Copies the value out of the engine, text and blobs included, so the result outlives the call
// that supplied it.
QVariant Valor(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    }
}

QString Iso(const QDateTime& f) { return f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Booleans go out as -1 or 0, whole types widen to 64 bits, and dates leave the switch to be
// written as text in the form that AFecha tries first when it comes back.
void Resultado(sqlite3_context* ctx, const QVariant& r)
{
    if (EsNulo(r)) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (r.typeId()) {
    case QMetaType::Bool:
        sqlite3_result_int(ctx, r.toBool() ? -1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
        sqlite3_result_int64(ctx, r.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, r.toDouble());
        return;
    case QMetaType::QDateTime:
        break;
    case QMetaType::QDate:
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = r.toByteArray();
        // SQLITE_TRANSIENT makes the engine take its own copy before returning; b dies at the end
        // of this block.
        sqlite3_result_blob(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        break;
    }
    // A plain date gets midnight, so 5 March 2024 is written as "2024-03-05 00:00:00" and sorts as
    // text among full dates.
    QString s;
    if (r.typeId() == QMetaType::QDateTime)
        s = Iso(r.toDateTime());
    else if (r.typeId() == QMetaType::QDate)
        s = Iso(QDateTime(r.toDate(), QTime(0, 0)));
    else
        s = r.toString();
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// The one callback behind every row of the function table: it converts the arguments, runs the
// function kept as user data and hands back its result. Exceptions are turned into SQL errors here
// because they must not unwind through the engine's C frames.
void Llama(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Undoes the cast made in RegistraFuncionesAccess; the user data must be a Funcion and nothing
    // else.
    const auto f = reinterpret_cast<Funcion>(sqlite3_user_data(ctx));
    Args a;
    a.reserve(argc);
    for (int i = 0; i < argc; ++i)
        a.push_back(Valor(argv[i]));
    try {
        Resultado(ctx, f(a));
    } catch (const ErrorEjecucion& e) {
        const QByteArray m = e.Texto().toUtf8();
        sqlite3_result_error(ctx, m.constData(), static_cast<int>(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

QString Txt(const QVariant& v) { return v.typeId() == QMetaType::QString ? v.toString() : CStr(v); }
double Num(const QVariant& v) { return CDbl(v); }
int Entero(const QVariant& v) { return CLng(v); }

// Three outcomes: nullopt for Null, an invalid QDateTime for text that cannot be read, or the
// date. Numbers are taken as date serials.
std::optional<QDateTime> AFecha(const QVariant& v)
{
    if (EsNulo(v))
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return SerieAFecha(v.toDouble());
    case QMetaType::QDateTime:
        return v.toDateTime();
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    const QDateTime d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (d.isValid())
        return d;
    if (auto f = FechaDeTexto(s))
        return f;
    // Invalid rather than nullopt, so that callers can raise an error for bad text and still
    // answer Null for Null.
    return QDateTime();
}

// Raises on Null as well as on unreadable text, so a function that must answer Null for Null has
// to check before calling it.
QDateTime Fecha(const QVariant& v)
{
    auto f = AFecha(v);
    if (!f || !f->isValid())
        LanzaError(CodigoError::TiposNoCoinciden);
    return *f;
}

// --- text ---
QVariant FLen(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(static_cast<qint64>(Txt(a[0]).size())); }
QVariant FLCase(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(Txt(a[0]).toLower()); }
QVariant FUCase(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(Txt(a[0]).toUpper()); }
// Positions count from 1: Mid('abcdef', 3, 2) calls mid(2, 2) and gives "cd". A Null text answers
// Null before the start or length is looked at.
QVariant FMid(const Args& a)
{
    if (EsNulo(a[0]))
        return {};
    const int inicio = Entero(a[1]);
    if (inicio < 1)
        LanzaError(CodigoError::LlamadaNoValida);
    const QString s = Txt(a[0]);
    // A missing or Null length means the rest of the text.
    if (a.size() < 3 || EsNulo(a[2]))
        return s.mid(inicio - 1);
    const int largo = Entero(a[2]);
    if (largo < 0)
        LanzaError(CodigoError::LlamadaNoValida);
    return s.mid(inicio - 1, largo);
}
QVariant FLeft(const Args& a)
{
    if (EsNulo(a[0]))
        return {};
    const int n = Entero(a[1]);
    if (n < 0)
        LanzaError(CodigoError::LlamadaNoValida);
    return Txt(a[0]).left(n);
}
QVariant FRight(const Args& a)
{
    if (EsNulo(a[0]))
        return {};
    const int n = Entero(a[1]);
    if (n < 0)
        LanzaError(CodigoError::LlamadaNoValida);
    return Txt(a[0]).right(n);
}
QVariant FInStr(const Args& a)
{
    // InStr([start,] text, sought[, compare]); text compares ignore case.
    int inicio = 1;
    // Index of the searched text among the arguments: 0 in InStr('abc', 'b'), 1 once a start
    // position comes first.
    int k = 0;
    if (a.size() >= 3) {
        // A Null start is an error, while a Null text further down gives Null.
        if (EsNulo(a[0]))
            LanzaError(CodigoError::LlamadaNoValida);
        inicio = Entero(a[0]);
        k = 1;
    }
    if (inicio < 1)
        LanzaError(CodigoError::LlamadaNoValida);
    if (EsNulo(a[k]) || EsNulo(a[k + 1]))
        return {};
    const QString s = Txt(a[k]);
    const QString b = Txt(a[k + 1]);
    // Only an explicit 0 as fourth argument makes the search mind case; left out or Null, case is
    // ignored.
    const bool binario = a.size() >= 4 && !EsNulo(a[3]) && Entero(a[3]) == 0;
    // Tested before the empty sought text, so InStr(5, 'abc', '') is 0 while InStr(2, 'abc', '')
    // is 2.
    if (inicio > s.size())
        return qint64(0);
    if (b.isEmpty())
        return qint64(inicio);
    // indexOf counts from 0 and gives -1 when nothing is found, so adding 1 yields both the
    // 1-based position and the 0 for no match.
    return static_cast<qint64>(s.indexOf(b, inicio - 1, binario ? Qt::CaseSensitive : Qt::CaseInsensitive) + 1);
}
QVariant FAsc(const Args& a)
{
    if (EsNulo(a[0]))
        return {};
    const QString s = Txt(a[0]);
    // There is no first character to give a code for, so empty text raises instead of answering 0.
    if (s.isEmpty())
        LanzaError(CodigoError::LlamadaNoValida);
    return qint64(CodigoAnsi(s.at(0)));
}
QVariant FChr(const Args& a)
{
    if (EsNulo(a[0]))
        return {};
    const int n = Entero(a[0]);
    // The codes are those of a single-byte code page, hence the 0 to 255 range.
    if (n < 0 || n > 255)
        LanzaError(CodigoError::LlamadaNoValida);
    return QString(CaracterAnsi(n));
}
// A negative count is raised to 0 and gives empty text, where Left and Right raise an error.
QVariant FSpace(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(QString(std::max(0, Entero(a[0])), QLatin1Char(' '))); }
// Nulls are skipped, so Concatena('a', NULL, 'b') is "ab"; the result is Null only when no
// argument has a value, which includes a call without arguments.
QVariant FConcatena(const Args& a)
{
    QString r;
    bool algo = false;
    for (const QVariant& v : a) {
        if (EsNulo(v))
            continue;
        algo = true;
        r += Txt(v);
    }
    return algo ? QVariant(r) : QVariant();
}

// --- Null and choices ---
bool Verdadero(const QVariant& v)
{
    if (EsNulo(v))
        return false;
    if (v.typeId() == QMetaType::QString)
        return CBool(v);
    return v.toDouble() != 0;
}
// The engine has evaluated both choices before this call, so an error in the one not taken still
// fails the statement.
QVariant FIIf(const Args& a) { return Verdadero(a[0]) ? a[1] : a[2]; }
QVariant FNz(const Args& a)
{
    if (!EsNulo(a[0]))
        return a[0];
    // Without a replacement a Null becomes empty text, even where the column holds numbers.
    return a.size() > 1 ? a[1] : QVariant(QString());
}
QVariant FIsNull(const Args& a) { return qint64(EsNulo(a[0]) ? -1 : 0); }

// --- numbers ---
QVariant Entera(double n);
// From here on the conversions share one rule: Null in, Null out, checked before the converter,
// which may raise on values it cannot take.
QVariant FVal(const Args& a) { return EsNulo(a[0]) ? QVariant() : Entera(Val(Txt(a[0]))); }
QVariant FCLng(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(static_cast<qint64>(CLng(a[0]))); }
QVariant FCInt(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(static_cast<qint64>(CInt(a[0]))); }
QVariant FCByte(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(static_cast<qint64>(CByte(a[0]))); }
QVariant FCDbl(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(CDbl(a[0])); }
QVariant FCSng(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(static_cast<double>(CSng(a[0]))); }
QVariant FCCur(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(Round(CDbl(a[0]), 4)); }
// No Null check here: IsNumeric itself decides, and the answer is -1 or 0, never Null.
QVariant FIsNumeric(const Args& a) { return qint64(IsNumeric(a[0]) ? -1 : 0); }
QVariant FCStr(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(Txt(a[0])); }
QVariant FCBool(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(CBool(a[0])); }
QVariant FCDate(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(Fecha(a[0])); }
// A whole result that fits is given as an integer.
QVariant Entera(double n)
{
    // 9.0e15 lies below 2^53, the limit up to which a double holds every whole number exactly.
    // Infinity and NaN fail the first comparison and stay doubles, so the cast never sees them.
    if (std::abs(n) < 9.0e15 && n == std::trunc(n))
        return QVariant(static_cast<qint64>(n));
    return QVariant(n);
}
QVariant FInt(const Args& a) { return EsNulo(a[0]) ? QVariant() : Entera(Int(Num(a[0]))); }
QVariant FFix(const Args& a) { return EsNulo(a[0]) ? QVariant() : Entera(Fix(Num(a[0]))); }
QVariant FSgn(const Args& a)
{
    if (EsNulo(a[0]))
        return {};
    const double n = Num(a[0]);
    return qint64(n > 0 ? 1 : (n < 0 ? -1 : 0));
}
QVariant FRound(const Args& a)
{
    if (EsNulo(a[0]))
        return {};
    // Missing or Null decimals mean 0. A whole result comes back as an integer whatever the
    // decimals asked for.
    const int decimales = a.size() > 1 && !EsNulo(a[1]) ? Entero(a[1]) : 0;
    if (decimales < 0)
        LanzaError(CodigoError::LlamadaNoValida);
    return Entera(Round(Num(a[0]), decimales));
}
QVariant FStr(const Args& a) { return EsNulo(a[0]) ? QVariant() : QVariant(Str(Num(a[0]))); }
// Dates reach this function as text, so text in one of the two stored forms is turned back into a
// date first, for date formats to apply. Other text and numbers go to Format as they are.
QVariant FFormat(const Args& a)
{
    if (EsNulo(a[0]))
        return {};
    QVariant v = a[0];
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // fromString needs the whole text to match, so the date-only form does not cut the time
        // off a full one.
        for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
            if (d.isValid()) {
                v = d;
                break;
            }
        }
    }
    return Format(v, a.size() > 1 && !EsNulo(a[1]) ? Txt(a[1]) : QString());
}

// --- dates ---
QVariant FNow(const Args&) { return Iso(Reloj::Ahora()); }
QVariant FDate(const Args&) { return Iso(QDateTime(Reloj::Ahora().date(), QTime(0, 0))); }
// A time alone hangs on 30 December 1899, day zero of Access dates: 14:30 becomes "1899-12-30
// 14:30:00".
QVariant FTime(const Args&) { return Iso(QDateTime(QDate(1899, 12, 30), Reloj::Ahora().time())); }
// The part is a template argument, so that each instance is a plain function pointer that fits
// Funcion.
template <int Parte>
QVariant FParte(const Args& a)
{
    auto f = AFecha(a[0]);
    if (!f)
        return {};
    if (!f->isValid())
        LanzaError(CodigoError::TiposNoCoinciden);
    // Qt numbers Monday 1 to Sunday 7, so the default case maps Sunday to 7 % 7 + 1 = 1 and
    // Saturday to 6 % 7 + 1 = 7.
    switch (Parte) {
    case 0: return f->date().year();
    case 1: return f->date().month();
    case 2: return f->date().day();
    case 3: return f->time().hour();
    case 4: return f->time().minute();
    case 5: return f->time().second();
    default: return f->date().dayOfWeek() % 7 + 1; // Sunday is 1
    }
}
QVariant FDateSerial(const Args& a)
{
    if (EsNulo(a[0]) || EsNulo(a[1]) || EsNulo(a[2]))
        return {};
    return QDateTime(DateSerial(Entero(a[0]), Entero(a[1]), Entero(a[2])), QTime(0, 0));
}
QVariant FTimeSerial(const Args& a)
{
    if (EsNulo(a[0]) || EsNulo(a[1]) || EsNulo(a[2]))
        return {};
    // Parts outside their usual range carry over: TimeSerial(1, 90, 0) is 3600 + 5400 = 9000
    // seconds, 02:30. The sum is made in 64 bits, as large hours would overflow an int.
    const qint64 s = qint64(Entero(a[0])) * 3600 + qint64(Entero(a[1])) * 60 + Entero(a[2]);
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(s);
}
QVariant FDateValue(const Args& a)
{
    // AFecha serves only to tell Null apart; Fecha below raises for text that is not a date.
    auto f = AFecha(a[0]);
    if (!f)
        return {};
    return QDateTime(Fecha(a[0]).date(), QTime(0, 0));
}
// The interval is matched in lower case, with "m" for months and "n" for minutes. An unknown
// interval raises, but only once the date has been read.
QVariant FDateAdd(const Args& a)
{
    if (EsNulo(a[1]) || EsNulo(a[2]))
        return {};
    const QString i = Txt(a[0]).toLower();
    const int n = Entero(a[1]);
    const QDateTime f = Fecha(a[2]);
    if (i == QLatin1String("yyyy")) return f.addYears(n);
    if (i == QLatin1String("q")) return f.addMonths(3 * n);
    // addMonths keeps the day within the target month: 31 January plus one month is the last day
    // of February.
    if (i == QLatin1String("m")) return f.addMonths(n);
    // "w" adds single days just as "d" does; whole weeks are "ww".
    if (i == QLatin1String("y") || i == QLatin1String("d") || i == QLatin1String("w")) return f.addDays(n);
    if (i == QLatin1String("ww")) return f.addDays(7LL * n);
    if (i == QLatin1String("h")) return f.addSecs(3600LL * n);
    if (i == QLatin1String("n")) return f.addSecs(60LL * n);
    if (i == QLatin1String("s")) return f.addSecs(n);
    LanzaError(CodigoError::LlamadaNoValida);
}
QVariant FDatePart(const Args& a)
{
    if (EsNulo(a[1]))
        return {};
    const QString i = Txt(a[0]).toLower();
    const QDateTime f = Fecha(a[1]);
    const QDate d = f.date();
    if (i == QLatin1String("yyyy")) return d.year();
    // Months 1 to 12 fall into quarters 1 to 4: May gives (5 - 1) / 3 + 1 = 2.
    if (i == QLatin1String("q")) return (d.month() - 1) / 3 + 1;
    if (i == QLatin1String("m")) return d.month();
    if (i == QLatin1String("y")) return d.dayOfYear();
    if (i == QLatin1String("d")) return d.day();
    if (i == QLatin1String("w")) return d.dayOfWeek() % 7 + 1;
    if (i == QLatin1String("ww")) {
        // Weeks start on Sunday; the week of 1 January is week 1.
        const QDate uno(d.year(), 1, 1);
        // The first term is how many days after Sunday the year starts. 2024 starts on a Monday,
        // so 6 January gives (1 + 6 - 1) / 7 + 1 = 1, and Sunday the 7th gives 7 / 7 + 1 = 2.
        return (uno.dayOfWeek() % 7 + d.dayOfYear() - 1) / 7 + 1;
    }
    if (i == QLatin1String("h")) return f.time().hour();
    if (i == QLatin1String("n")) return f.time().minute();
    if (i == QLatin1String("s")) return f.time().second();
    LanzaError(CodigoError::LlamadaNoValida);
}
// Division rounded down, where C++ rounds towards zero: DivSuelo(-1, 3600) is -1, not 0. Moments
// before the origin in FDateDiff have negative seconds and need it. b must not be 0.
qint64 DivSuelo(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// Mostly counts the boundaries crossed, not the time elapsed: from 31 December to 1 January is one
// "yyyy". The result is negative when the second date is the earlier one.
QVariant FDateDiff(const Args& a)
{
    if (EsNulo(a[1]) || EsNulo(a[2]))
        return {};
    const QString i = Txt(a[0]).toLower();
    const QDateTime f1 = Fecha(a[1]);
    const QDateTime f2 = Fecha(a[2]);
    const QDate d1 = f1.date(), d2 = f2.date();
    const QDateTime origen(QDate(1899, 12, 30), QTime(0, 0));
    const qint64 s1 = origen.secsTo(f1), s2 = origen.secsTo(f2);
    if (i == QLatin1String("yyyy")) return qint64(d2.year() - d1.year());
    // Quarters are numbered on across years: November 2023 is 2023 * 4 + 3 = 8095 and February
    // 2024 is 8096, one apart.
    if (i == QLatin1String("q")) return qint64((d2.year() * 4 + (d2.month() - 1) / 3) - (d1.year() * 4 + (d1.month() - 1) / 3));
    if (i == QLatin1String("m")) return qint64((d2.year() * 12 + d2.month()) - (d1.year() * 12 + d1.month()));
    if (i == QLatin1String("y") || i == QLatin1String("d")) return d1.daysTo(d2);
    // "w" counts full spans of seven days, while "ww" below counts the Sundays crossed. From
    // Friday 5 to Monday 8 January 2024, "w" is 3 / 7 = 0 and "ww" is 1.
    if (i == QLatin1String("w")) return d1.daysTo(d2) / 7;
    if (i == QLatin1String("ww")) {
        // Both dates go back to the Sunday that opens their week, so the distance is an exact
        // multiple of 7.
        const QDate p1 = d1.addDays(-(d1.dayOfWeek() % 7)), p2 = d2.addDays(-(d2.dayOfWeek() % 7));
        return p1.daysTo(p2) / 7;
    }
    // Each moment is rounded down on its own before subtracting: with s1 = 3599 and s2 = 3601 the
    // result is 1 - 0 = 1, though only two seconds lie between.
    if (i == QLatin1String("h")) return DivSuelo(s2, 3600) - DivSuelo(s1, 3600);
    if (i == QLatin1String("n")) return DivSuelo(s2, 60) - DivSuelo(s1, 60);
    if (i == QLatin1String("s")) return s2 - s1;
    LanzaError(CodigoError::LlamadaNoValida);
}

// --- LIKE: "%" and "_", [list] and [!list], an optional escape; case folded ---
struct Elemento {
    // Cualquiera takes any run of characters, even none; each of the others takes exactly one.
    enum Clase { Cualquiera, Uno, Literal, Lista };
    Elemento(Clase k, QChar ch = {}) : clase(k), c(ch) {}
    Clase clase;
    // Folded, and read only for a Literal.
    QChar c;
    QString lista; // pairs of (from, to) characters, folded
    bool negada = false;
};

// Turns the pattern into steps for Coincide, folding its characters here so that only the text is
// left to fold. A "[" without its "]" stands for itself.
std::vector<Elemento> CompilaPatron(const QString& p, QChar escape)
{
    std::vector<Elemento> r;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        // A null escape means there is none. The escaped character becomes a literal whatever it
        // is; an escape at the very end has nothing to protect and is read like any other
        // character.
        if (!escape.isNull() && c == escape && i + 1 < p.size()) {
            r.push_back(Elemento(Elemento::Literal, p.at(++i).toCaseFolded()));
        } else if (c == QLatin1Char('%')) {
            // Neighbouring "%" collapse into one step, as "a%%b" matches the same texts as "a%b".
            if (r.empty() || r.back().clase != Elemento::Cualquiera)
                r.push_back(Elemento(Elemento::Cualquiera));
        } else if (c == QLatin1Char('_')) {
            r.push_back(Elemento(Elemento::Uno));
        } else if (c == QLatin1Char('[') && p.indexOf(QLatin1Char(']'), i + 2) > 0) {
            // The search starts two places on, so a "]" right after the "[" belongs to the list:
            // "[]]" matches a "]".
            const qsizetype j = p.indexOf(QLatin1Char(']'), i + 2);
            Elemento e(Elemento::Lista);
            qsizetype k = i + 1;
            // "!" negates only if something follows it inside the list; "[!]" is a list holding
            // just "!".
            if (p.at(k) == QLatin1Char('!') && k + 1 < j) {
                e.negada = true;
                ++k;
            }
            for (; k < j; ++k) {
                const QChar desde = p.at(k).toCaseFolded();
                QChar hasta = desde;
                // A "-" makes a range only between two characters of the list. "[a-f]" stores the
                // pair (a, f); "[a-]" stores (a, a) and (-, -).
                if (k + 2 < j && p.at(k + 1) == QLatin1Char('-')) {
                    hasta = p.at(k + 2).toCaseFolded();
                    k += 2;
                }
                e.lista += desde;
                e.lista += hasta;
            }
            r.push_back(e);
            // Leaves i on the "]", which the loop's own increment then passes.
            i = j;
        } else {
            r.push_back(Elemento(Elemento::Literal, c.toCaseFolded()));
        }
    }
    return r;
}

// Tests one step against one character, which must already be folded. Cualquiera answers false
// because Coincide deals with it before calling.
bool Encaja(const Elemento& e, QChar c)
{
    switch (e.clase) {
    case Elemento::Uno:
        return true;
    case Elemento::Literal:
        return e.c == c;
    case Elemento::Lista: {
        bool dentro = false;
        for (qsizetype k = 0; k + 1 < e.lista.size(); k += 2)
            if (c >= e.lista.at(k) && c <= e.lista.at(k + 1))
                dentro = true;
        return dentro != e.negada;
    }
    default:
        return false;
    }
}

// Walks text and pattern together and, on a mismatch, goes back to the latest "%" and lets it take
// one more character. For "%ab" on "aab", "b" fails against the second "a", so the "%" takes the
// first "a" and the rest fits. No earlier "%" need be retried, so the work is bounded by the
// product of both lengths.
bool Coincide(const std::vector<Elemento>& pat, const QString& texto)
{
    QString s;
    s.reserve(texto.size());
    for (QChar c : texto)
        s += c.toCaseFolded();
    size_t p = 0;
    qsizetype i = 0;
    // SIZE_MAX marks that no "%" has been met, in which case a mismatch is final.
    size_t estrella = SIZE_MAX;
    qsizetype vuelta = 0;
    while (i < s.size()) {
        if (p < pat.size() && pat[p].clase == Elemento::Cualquiera) {
            // The "%" is first tried as empty; vuelta keeps the text position where what follows
            // it is being tried.
            estrella = p++;
            vuelta = i;
        } else if (p < pat.size() && Encaja(pat[p], s.at(i))) {
            ++p;
            ++i;
        } else if (estrella != SIZE_MAX) {
            p = estrella + 1;
            i = ++vuelta;
        } else {
            return false;
        }
    }
    // A "%" left over when the text ends matches nothing at all, so "ab%" accepts "ab".
    while (p < pat.size() && pat[p].clase == Elemento::Cualquiera)
        ++p;
    return p == pat.size();
}

// The engine calls like(pattern, text[, escape]) for "text LIKE pattern", so the pattern comes
// first. A Null anywhere makes the answer Null.
void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    const QString patron = Valor(argv[0]).toString();
    const QString texto = Valor(argv[1]).toString();
    QChar escape;
    if (argc > 2) {
        const QString e = Valor(argv[2]).toString();
        // The size is in UTF-16 units, so a character that needs a surrogate pair is refused too.
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    // Gives 1 for true, as the engine's own LIKE does, not the -1 of the Access functions.
    sqlite3_result_int(ctx, Coincide(CompilaPatron(patron, escape), texto) ? 1 : 0);
}

// --- NOCASEU: the Spanish order without regard to case; texts that differ
// only in case are equal ---
int CompararSinCaso(void*, int n1, const void* s1, int n2, const void* s2)
{
    // The engine gives lengths in bytes; halving them gives UTF-16 units. The views copy nothing
    // and are used only during the comparison.
    return ComparaTextos(QStringView(static_cast<const char16_t*>(s1), n1 / 2),
                         QStringView(static_cast<const char16_t*>(s2), n2 / 2));
}

// The same order for a file kept in UTF-8, without the engine converting.
int CompararSinCasoUtf8(void*, int n1, const void* s1, int n2, const void* s2)
{
    return ComparaTextos(QString::fromUtf8(static_cast<const char*>(s1), n1),
                         QString::fromUtf8(static_cast<const char*>(s2), n2));
}

struct Registro {
    const char* nombre;
    // Number of arguments the SQL name takes; -1 accepts any number.
    int argumentos;
    Funcion f;
    // False for the functions that read the clock: the engine may reuse the result of a
    // deterministic one called with the same arguments.
    bool determinista = true;
};

} // namespace

namespace {
QCollator& Colador()
{
    // Each thread builds its own collator at first use and keeps it, so comparisons share no
    // collator and need no lock. The reference must not be handed to another thread.
    static thread_local QCollator colador = [] {
        QCollator c(QLocale(QLocale::Spanish, QLocale::Spain));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        return c;
    }();
    return colador;
}
} // namespace

// Keys follow the collator alone, without the two extra steps of ComparaTextos, so equal keys do
// not prove that ComparaTextos gives 0.
QCollatorSortKey ClaveOrdenTexto(const QString& texto)
{
    return Colador().sortKey(texto);
}

int ComparaClavesOrden(QStringView a, QStringView b) { return Colador().compare(a, b); }

// Gives 0 exactly when the texts differ in nothing but case. The collator then sets the order, and
// texts it holds equal are split by the plain comparison, so that NOCASEU never merges them in a
// unique index or a grouping.
int ComparaTextos(QStringView a, QStringView b)
{
    const int porCaso = a.compare(b, Qt::CaseInsensitive);
    if (porCaso == 0)
        return 0;
    const int orden = Colador().compare(a, b);
    if (orden != 0)
        return orden;
    return porCaso;
}

// Runs the matcher that LIKE uses, so a filter applied in memory agrees with one applied by the
// engine. A backslash in the translated pattern is read as the escape.
bool CumplePatronAccess(const QString& texto, const QString& patron)
{
    const QString p = PatronLikeDeAccess(patron);
    return Coincide(CompilaPatron(p, QLatin1Char('\\')), texto);
}

// Functions and collations belong to one connection, so each connection needs this call before it
// runs statements that use them.
void RegistraFuncionesAccess(sqlite3* db)
{
    static const Registro funciones[] = {
        {"IIf", 3, FIIf},
        {"Nz", 1, FNz},
        {"Nz", 2, FNz},
        {"IsNull", 1, FIsNull},
        {"Len", 1, FLen},
        {"Mid", 2, FMid},
        {"Mid", 3, FMid},
        {"Left", 2, FLeft},
        {"Right", 2, FRight},
        {"InStr", 2, FInStr},
        {"InStr", 3, FInStr},
        {"InStr", 4, FInStr},
        {"LCase", 1, FLCase},
        {"UCase", 1, FUCase},
        {"Asc", 1, FAsc},
        {"Chr", 1, FChr},
        {"Space", 1, FSpace},
        {"Concatena", -1, FConcatena},
        {"Val", 1, FVal},
        {"CLng", 1, FCLng},
        {"CInt", 1, FCInt},
        {"CByte", 1, FCByte},
        {"CDbl", 1, FCDbl},
        {"CSng", 1, FCSng},
        {"CStr", 1, FCStr},
        {"CCur", 1, FCCur},
        {"IsNumeric", 1, FIsNumeric},
        {"CBool", 1, FCBool},
        {"CDate", 1, FCDate},
        {"Int", 1, FInt},
        {"Fix", 1, FFix},
        {"Sgn", 1, FSgn},
        {"Round", 1, FRound},
        {"Round", 2, FRound},
        {"Str", 1, FStr},
        {"Format", 1, FFormat},
        {"Format", 2, FFormat},
        {"Now", 0, FNow, false},
        {"Date", 0, FDate, false},
        {"Time", 0, FTime, false},
        {"Year", 1, FParte<0>},
        {"Month", 1, FParte<1>},
        {"Day", 1, FParte<2>},
        {"Hour", 1, FParte<3>},
        {"Minute", 1, FParte<4>},
        {"Second", 1, FParte<5>},
        {"Weekday", 1, FParte<6>},
        {"DateSerial", 3, FDateSerial},
        {"TimeSerial", 3, FTimeSerial},
        {"DateValue", 1, FDateValue},
        {"DateAdd", 3, FDateAdd},
        {"DatePart", 2, FDatePart},
        {"DatePart", 3, FDatePart},
        {"DatePart", 4, FDatePart},
        {"DateDiff", 3, FDateDiff},
        {"DateDiff", 4, FDateDiff},
        {"DateDiff", 5, FDateDiff},
    };
    // The engine tells functions apart by name and argument count, which is why optional arguments
    // take one row per count.
    for (const Registro& r : funciones)
        sqlite3_create_function_v2(db, r.nombre, r.argumentos, SQLITE_UTF8 | (r.determinista ? SQLITE_DETERMINISTIC : 0),
                                   reinterpret_cast<void*>(r.f), Llama, nullptr, nullptr, nullptr);
    // Replaces the built-in LIKE on this connection, both without and with an ESCAPE clause.
    sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Like, nullptr, nullptr, nullptr);
    // One name in two encodings; the engine picks the one that suits the data. Both must give the
    // same order, and indexes built with NOCASEU store it, so changing ComparaTextos calls for a
    // REINDEX.
    sqlite3_create_collation_v2(db, "NOCASEU", SQLITE_UTF16, nullptr, CompararSinCaso, nullptr);
    sqlite3_create_collation_v2(db, "NOCASEU", SQLITE_UTF8, nullptr, CompararSinCasoUtf8, nullptr);
}
