/*
 * Works out how many questions fit a page and sets the default font and pens. The text returned by
 * ReadNQPP is what QuestionsPerPage splits and indexes, and both pens pass through Pluma to become
 * device pixels.
 */
#include "printing/Impresora2.h"

#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Redondeo.h"
#include "platform/SuperficieDibujo.h"
#include "runtime/Conversiones.h"
#include "runtime/Generales.h"
#include "shell/Opciones.h"

#include <algorithm>
#include <limits>

QString ReadNQPP(std::int32_t test)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Carpetas, TestCarpeta where TestCarpeta.Test = ")
                                 + QString::number(test)
                                 + QStringLiteral(" and TestCarpeta.Carpeta = Carpetas.Index and Carpetas.NQPP <> '';"));
    if (rs->Eof())
        return Opciones().QuestionsPerPage;
    return VarToStr(rs->Fields(QStringLiteral("NQPP"))->Value());
}

std::int16_t QuestionsPerPage(const QString& nqpp, std::int16_t pagina)
{
    const QStringList entradas = nqpp.split(QLatin1Char(','));
    const int e = int(entradas.size());
    // With six entries page 7 gives (7 - 1) % 6 = 0, the first again. Pages below 1 count as page
    // 1, and an empty list still splits into one entry, so e is not 0.
    const int k = ((std::max<int>(pagina, 1) - 1) % e);
    const double v = Val(entradas[k]);
    if (!(v > 0))
        return 0;
    // Capped at 32767 before narrowing.
    return std::int16_t(std::min<double>(RedondeaPar(v), std::numeric_limits<std::int16_t>::max()));
}

void SetDefaultFont(SuperficieDibujo& d)
{
    d.FontName(QStringLiteral("Arial"));
    d.FontSize(12);
    d.FontBold(false);
    d.FontItalic(false);
    d.FontTransparent(true);
    d.ForeColor(0);
    SetThinPen(d);
}

namespace {
void Pluma(SuperficieDibujo& d, double twips)
{
    // Without a usable pixel size 15 twips are assumed.
    const double tpp = d.TwipsPorPixelDispositivoX();
    d.DrawWidth(int(RedondeaPar(twips / (tpp > 0 ? tpp : 15))));
}
}

void SetThinPen(SuperficieDibujo& d) { Pluma(d, 20); }
void SetThickPen(SuperficieDibujo& d) { Pluma(d, 40); }
