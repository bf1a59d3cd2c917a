/*
 * Finds out in which order the open database reads day, month and year, and writes date literals
 * in that order. The order is kept in one static string shared by the probe, the setter and the
 * literal writer, so the probe has to run before literals can follow the database. The date
 * arithmetic beside it uses the clock only for short years and for the year -1.
 */
#include "shell/FechasSQL.h"

#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Reloj.h"

namespace {
QString& Formato()
{
    static QString f;
    return f;
}

bool HayFilas(cDatabase& bd, const QString& sql)
{
    auto rs = bd.OpenRecordset(sql);
    const bool hay = !rs->Eof();
    rs->CloseEx();
    return hay;
}
} // namespace

QString FormatoFechaSQL()
{
    return Formato();
}

void FijaFormatoFechaSQL(const QString& formato)
{
    Formato() = formato;
}

void SondeaFormatoFecha(cDatabase& bd)
{
    // The row must exist before the two queries below: without it both come back empty, and the
    // order would be taken for day first.
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Valores where Clave = 'FFecha';"));
    if (rs->Eof()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Clave"))->Value(QStringLiteral("FFecha"));
        rs->Fields(QStringLiteral("ValorInt"))->Value(0);
        rs->Fields(QStringLiteral("ValorStr"))->Value(QString());
        rs->Fields(QStringLiteral("ValorDate"))->Value(QDateTime(QDate(2002, 2, 2), QTime(0, 0)));
        rs->Update();
    }
    rs->CloseEx();
    // 2 February 2002 is after "1/1/03" only when the year comes first, and
    // after "1/3/02" only when the month does.
    if (HayFilas(bd, QStringLiteral("select * from Valores where Clave = 'FFecha' and #1/1/03# < ValorDate;")))
        Formato() = QStringLiteral("yyyy/m/d");
    else if (HayFilas(bd, QStringLiteral("select * from Valores where Clave = 'FFecha' and #1/3/02# < ValorDate;")))
        Formato() = QStringLiteral("m/d/yyyy");
    else
        Formato() = QStringLiteral("d/m/yyyy");
}

QDate CalculaFecha(std::int16_t d, std::int16_t m, std::int16_t y)
{
    int anio = y;
    if (anio < 100) {
        // In 2008 the limit is 9, so 9 becomes 2009 and 10 becomes 1910.
        const int limite = (Reloj::Ahora().date().year() + 1) % 100;
        anio += anio <= limite ? 2000 : 1900;
    }
    // Adding to 1 January is what makes values roll over: 31/2/2008 is 1 February plus 30 days, 2
    // March.
    return QDate(anio, 1, 1).addMonths(m - 1).addDays(d - 1);
}

QString FechaSQL(std::int16_t d, std::int16_t m, std::int16_t y)
{
    const QDate f = CalculaFecha(d, m, y);
    const QString dia = QString::number(f.day()), mes = QString::number(f.month()),
                  anio = QStringLiteral("%1").arg(f.year(), 4, 10, QLatin1Char('0'));
    QString texto;
    if (Formato() == QLatin1String("yyyy/m/d"))
        texto = anio + u'/' + mes + u'/' + dia;
    else if (Formato() == QLatin1String("d/m/yyyy"))
        texto = dia + u'/' + mes + u'/' + anio;
    else   // also before the probe: the order every engine's literals accept
        texto = mes + u'/' + dia + u'/' + anio;
    return u'#' + texto + u'#';
}

std::int16_t DiasDelMes(std::int16_t m, std::int16_t& y)
{
    // The year is replaced whatever the month, even where the result does not depend on it.
    if (y == -1)
        y = std::int16_t(Reloj::Ahora().date().year());
    switch (m) {
    case 2:
        return (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return 0;
    }
}
