/*
 * Writes a moment as text from a date pattern, in two stages. Reading splits the pattern into
 * pieces and settles whether an "m" is a month or a minute; writing walks those pieces and appends
 * their text for one moment. Patterns already read are kept per thread under their text, while the
 * regional settings are looked up at each writing, so a change to them shows at once. Both public
 * functions round the moment to the second first, because the writer ignores milliseconds. Codes
 * for regional dates and times write another pattern inside the current one.
 */
#include "runtime/FormatoFechas.h"

#include "runtime/Conversiones.h"

#include <QHash>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kMsDelDia = 86400000;

// The moment rounded to the nearest second, as the runtime showed dates.
QDateTime AlSegundo(const QDateTime& f)
{
    const QTime t = f.time();
    qint64 ms = t.msecsSinceStartOfDay();
    // An invalid moment, or one not in local time, is built anew even on a whole second, so the
    // result is held as local time with the same clock reading.
    if (ms % 1000 == 0 && f.isValid() && f.timeSpec() == Qt::LocalTime)
        return f; // made again, it would be the same
    ms = (ms + 500) / 1000 * 1000;
    QDate d = f.date();
    // 23:59:59.500 is 86399500 ms and rounds to 86400000, a full day, which QTime cannot hold; it
    // becomes 0:00 of the next day. 23:59:59.499 rounds down and keeps its date.
    if (ms >= kMsDelDia) {
        ms -= kMsDelDia;
        d = d.addDays(1);
    }
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

int DiaDeSemana(const QDate& d) // 1 = Sunday
{
    // Qt counts Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
    return d.dayOfWeek() % 7 + 1;
}

// M and MM serve for month and minute alike; Pieza::minuto tells them apart.
enum class Codigo : quint8 {
    Literal,
    D,
    DD,
    DDD,
    DDDD,
    DDDDD,
    DDDDDD,
    W,
    WW,
    M,
    MM,
    MMM,
    MMMM,
    Q,
    Y,
    YY,
    YYYY,
    H,
    HH,
    N,
    NN,
    S,
    SS,
    TTTTT,
    AmPm,
    AP,
    AMPM,
    C,
    SeparadorFecha,
    SeparadorHora
};

struct Pieza {
    Codigo codigo = Codigo::Literal;
    bool minuto = false; // an "m" or "mm" that stands for minutes
    bool mayuscula = false; // "AM/PM", "A/P" written in capitals
    QString texto; // of a literal
};

// The pieces stand in the order they are written. doceHoras belongs to the whole pattern because
// an AM/PM mark turns its hours to the twelve-hour clock, even an hour that comes before the mark.
struct Patron {
    std::vector<Pieza> piezas;
    bool doceHoras = false;
};

// The first section: up to the first ";" outside quotes and escapes.
QString PrimeraSeccion(const QString& formato)
{
    bool comillas = false;
    for (int i = 0; i < formato.size(); ++i) {
        const QChar c = formato[i];
        // Inside quotes a backslash is ordinary text and does not protect the closing quote, just
        // as Lee reads it. The two must agree, or a section could end in the middle of a literal.
        if (c == u'"')
            comillas = !comillas;
        else if (!comillas && c == u'\\' && i + 1 < formato.size())
            ++i;
        else if (!comillas && c == u';')
            return formato.left(i);
    }
    return formato;
}

// Works in two passes: the first cuts the text into pieces from left to right, the second decides
// what each M or MM means. That choice needs the pieces on both sides, so it waits until all are
// read.
Patron Lee(const QString& s)
{
    // The first match wins, so a longer code must stand before the shorter ones it begins with:
    // with "d" first, "dddd" would be read as four day numbers. A run that fits no code is split,
    // as "yyy" into "yy" and "y".
    static const std::pair<const char*, Codigo> codigos[] = {{"dddddd", Codigo::DDDDDD},
                                                             {"ddddd", Codigo::DDDDD},
                                                             {"dddd", Codigo::DDDD},
                                                             {"ddd", Codigo::DDD},
                                                             {"dd", Codigo::DD},
                                                             {"d", Codigo::D},
                                                             {"ww", Codigo::WW},
                                                             {"w", Codigo::W},
                                                             {"mmmm", Codigo::MMMM},
                                                             {"mmm", Codigo::MMM},
                                                             {"mm", Codigo::MM},
                                                             {"m", Codigo::M},
                                                             {"q", Codigo::Q},
                                                             {"yyyy", Codigo::YYYY},
                                                             {"yy", Codigo::YY},
                                                             {"y", Codigo::Y},
                                                             {"hh", Codigo::HH},
                                                             {"h", Codigo::H},
                                                             {"nn", Codigo::NN},
                                                             {"n", Codigo::N},
                                                             {"ss", Codigo::SS},
                                                             {"s", Codigo::S},
                                                             {"ttttt", Codigo::TTTTT},
                                                             {"am/pm", Codigo::AmPm},
                                                             {"a/p", Codigo::AP},
                                                             {"ampm", Codigo::AMPM},
                                                             {"c", Codigo::C},
                                                             {"/", Codigo::SeparadorFecha},
                                                             {":", Codigo::SeparadorHora}};
    Patron p;
    auto literal = [&p](QString t) { p.piezas.push_back({Codigo::Literal, false, false, std::move(t)}); };
    for (int i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == u'"') {
            // Without a closing quote the literal takes the rest of the text, since a length of -1
            // makes mid run to the end, and the loop stops there.
            const int fin = s.indexOf(u'"', i + 1);
            literal(s.mid(i + 1, fin < 0 ? -1 : fin - i - 1));
            i = fin < 0 ? int(s.size()) : fin + 1;
            continue;
        }
        // A backslash that ends the text has nothing to escape; it falls through and is written as
        // itself.
        if (c == u'\\' && i + 1 < s.size()) {
            literal(QString(s[i + 1]));
            i += 2;
            continue;
        }
        bool hallado = false;
        const QStringView resto = QStringView(s).mid(i);
        for (const auto& [cod, codigo] : codigos) {
            const QLatin1StringView l(cod);
            if (resto.size() >= l.size() && resto.left(l.size()).compare(l, Qt::CaseInsensitive) == 0) {
                Pieza k;
                k.codigo = codigo;
                if (codigo == Codigo::AmPm || codigo == Codigo::AP || codigo == Codigo::AMPM)
                    p.doceHoras = true;
                // The first letter decides the case: "AM/pm" writes capitals, "aM/pm" small
                // letters.
                if (codigo == Codigo::AmPm)
                    k.mayuscula = resto.left(2).toString().isUpper() || resto.at(0).isUpper();
                else if (codigo == Codigo::AP)
                    k.mayuscula = resto.at(0).isUpper();
                p.piezas.push_back(std::move(k));
                i += int(l.size());
                hallado = true;
                break;
            }
        }
        if (!hallado) {
            literal(QString(c));
            ++i;
        }
    }
    // An "m" is minutes after an hour, or before seconds (across literals and
    // ":" only); anything else is the month.
    auto esHora = [](Codigo c) { return c == Codigo::H || c == Codigo::HH; };
    auto esSegundo = [](Codigo c) { return c == Codigo::S || c == Codigo::SS; };
    // The last code seen, passing over literals and both separators, so "h m" and "h/m" each give
    // minutes.
    Codigo anterior = Codigo::Literal;
    for (size_t i = 0; i < p.piezas.size(); ++i) {
        Pieza& k = p.piezas[i];
        if (k.codigo == Codigo::Literal)
            continue;
        if (k.codigo == Codigo::M || k.codigo == Codigo::MM) {
            k.minuto = esHora(anterior);
            // Looking ahead, a date separator does end the search: in "m/s" the "/" comes first
            // and the "m" stays a month, while in "m:s" it is minutes.
            for (size_t j = i + 1; !k.minuto && j < p.piezas.size(); ++j) {
                const Codigo sig = p.piezas[j].codigo;
                if (sig == Codigo::Literal || sig == Codigo::SeparadorHora)
                    continue;
                k.minuto = esSegundo(sig);
                break;
            }
        }
        if (k.codigo != Codigo::SeparadorFecha && k.codigo != Codigo::SeparadorHora)
            anterior = k.codigo;
    }
    return p;
}

// The patterns read so far (a program uses a handful), by their text; with
// primera, the pattern is the text's first section (a format as the caller
// gave it), else the whole text (a regional pattern).
std::shared_ptr<const Patron> PatronDe(const QString& formato, bool primera = false)
{
    using Leidos = QHash<QString, std::shared_ptr<const Patron>>;
    // Two stores, since one text can read in two ways: "d;m" is just "d" as a first section but
    // stays whole as a regional pattern. Each thread has its own pair, so no lock is needed.
    thread_local Leidos enteros, primeras;
    Leidos& leidos = primera ? primeras : enteros;
    if (auto it = leidos.constFind(formato); it != leidos.constEnd())
        return it.value();
    // The limit keeps patterns from piling up. Clearing does not disturb a writing in progress,
    // even when a nested regional pattern causes it, because the caller's shared_ptr keeps its
    // Patron alive.
    if (leidos.size() >= 64)
        leidos.clear();
    return *leidos.insert(formato, std::make_shared<const Patron>(Lee(primera ? PrimeraSeccion(formato) : formato)));
}

void Numero(QString& r, int n)
{
    // The buffer below has room for four digits and no sign.
    if (n < 0 || n > 9999) {
        r += QString::number(n);
        return;
    }
    char16_t b[4];
    int k = 4;
    // Digits fill the buffer from its end: 305 leaves k at 1 and appends three characters. The
    // test comes after the step so that 0 still writes one digit.
    do {
        b[--k] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    r.append(QStringView(b + k, 4 - k));
}

void DosCifras(QString& r, int n)
{
    if (n < 0 || n > 99) {
        r += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        return;
    }
    const char16_t b[2] = {char16_t(u'0' + n / 10), char16_t(u'0' + n % 10)};
    r.append(QStringView(b, 2));
}

// Expects a moment already rounded. Each nested regional pattern is written with its own Patron,
// so an AM/PM in the outer pattern does not change the clock of a "ttttt" within it.
QString Escribe(const QDateTime& momento, const Patron& p)
{
    const ConfiguracionRegional& reg = Regional();
    const QDate d = momento.date();
    const QTime t = momento.time();
    QString r;
    r.reserve(16);
    for (const Pieza& k : p.piezas) {
        switch (k.codigo) {
        case Codigo::Literal: r += k.texto; break;
        case Codigo::D: Numero(r, d.day()); break;
        case Codigo::DD: DosCifras(r, d.day()); break;
        case Codigo::DDD: r += NombreDia(DiaDeSemana(d), true); break;
        case Codigo::DDDD: r += NombreDia(DiaDeSemana(d)); break;
        // The temporary shared_ptr lives until the statement ends, which holds the regional
        // pattern through the nested call.
        case Codigo::DDDDD: r += Escribe(momento, *PatronDe(reg.fechaCorta)); break;
        case Codigo::DDDDDD: r += Escribe(momento, *PatronDe(reg.fechaLarga)); break;
        case Codigo::W: Numero(r, DiaDeSemana(d)); break;
        // Weeks start on Sunday and week 1 is the one holding 1 January. In 2004 that day was a
        // Thursday, so desfase is 4: 3 January gives (2 + 4) / 7 + 1 = 1, and Sunday the 4th gives
        // (3 + 4) / 7 + 1 = 2.
        case Codigo::WW: {
            const QDate primero(d.year(), 1, 1);
            const int desfase = DiaDeSemana(primero) - 1;
            Numero(r, (d.dayOfYear() - 1 + desfase) / 7 + 1);
            break;
        }
        case Codigo::M: Numero(r, k.minuto ? t.minute() : d.month()); break;
        case Codigo::MM: DosCifras(r, k.minuto ? t.minute() : d.month()); break;
        case Codigo::MMM: r += NombreMes(d.month(), true); break;
        case Codigo::MMMM: r += NombreMes(d.month()); break;
        case Codigo::Q: Numero(r, (d.month() - 1) / 3 + 1); break;
        case Codigo::Y: Numero(r, d.dayOfYear()); break;
        case Codigo::YY: DosCifras(r, d.year() % 100); break;
        case Codigo::YYYY: Numero(r, d.year()); break;
        case Codigo::H:
        case Codigo::HH: {
            int h = t.hour();
            // 21 becomes 9, while 0 and 12 both leave 0 and are written as 12.
            if (p.doceHoras) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            if (k.codigo == Codigo::HH)
                DosCifras(r, h);
            else
                Numero(r, h);
            break;
        }
        case Codigo::N: Numero(r, t.minute()); break;
        case Codigo::NN: DosCifras(r, t.minute()); break;
        case Codigo::S: Numero(r, t.second()); break;
        case Codigo::SS: DosCifras(r, t.second()); break;
        case Codigo::TTTTT: r += Escribe(momento, *PatronDe(reg.horaLarga)); break;
        case Codigo::AmPm: {
            const bool pm = t.hour() >= 12;
            r += k.mayuscula ? (pm ? QLatin1StringView("PM") : QLatin1StringView("AM"))
                             : (pm ? QLatin1StringView("pm") : QLatin1StringView("am"));
            break;
        }
        case Codigo::AP: {
            const QChar l = t.hour() >= 12 ? u'p' : u'a';
            r += k.mayuscula ? l.toUpper() : l;
            break;
        }
        // Written in capitals whatever the case used in the pattern, so Lee records no mayuscula
        // for it.
        case Codigo::AMPM: r += t.hour() >= 12 ? QLatin1StringView("PM") : QLatin1StringView("AM"); break;
        case Codigo::C: r += TextoDeFechaGeneral(momento); break;
        case Codigo::SeparadorFecha: r += reg.separadorFecha; break;
        case Codigo::SeparadorHora: r += reg.separadorHora; break;
        }
    }
    return r;
}

} // namespace

// Rounding comes before any piece is written, so that a carry past midnight moves the date along
// with the time. An empty pattern gives an empty text.
QString FechaConPatron(const QDateTime& momento, const QString& patron)
{
    return Escribe(AlSegundo(momento), *PatronDe(patron, true));
}

QString TextoDeFechaGeneral(const QDateTime& f)
{
    const ConfiguracionRegional& reg = Regional();
    const QDateTime m = AlSegundo(f);
    // 30 December 1899 is day zero of serial dates and counts here as having no date. It is tested
    // after rounding, so a bare time that rounds up to midnight lands on the 31st and is written
    // as a date.
    const bool sinFecha = m.date() == QDate(1899, 12, 30);
    const bool sinHora = m.time() == QTime(0, 0);
    // With neither date nor time, the moment goes on to the next case and is written as midnight.
    if (sinHora && !sinFecha)
        return Escribe(m, *PatronDe(reg.fechaCorta));
    if (sinFecha)
        return Escribe(m, *PatronDe(reg.horaLarga));
    return Escribe(m, *PatronDe(reg.fechaCorta)) + u' ' + Escribe(m, *PatronDe(reg.horaLarga));
}
