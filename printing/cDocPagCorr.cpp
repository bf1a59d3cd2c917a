/*
 * Draws the answer key of several tests as a grid, one column per test and one row per question,
 * forty questions to a page. The constructor loads the header template. Imprimir collects the
 * tests in use, measures header and legend, and divides the height between them into rows. Letra
 * turns each stored answer into the letter shown, and the legend at the foot links column numbers
 * to test titles and dates.
 */
#include "printing/cDocPagCorr.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/SuperficieDibujo.h"
#include "printing/Impresora2.h"
#include "runtime/Conversiones.h"
#include "runtime/Generales.h"
#include "runtime/Serialize.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr double kSinPlantilla = 360;
constexpr double kSeparacion = 120;
constexpr int kPorPagina = 40;
constexpr std::int32_t kGris = 192 | 192 << 8 | 192 << 16;

// The first slot counts even when it is 0, later ones only when set: {7, 0, 9} gives 2. Imprimir
// and ImprimeLeyenda gather the ids by the same rule, and the three must agree or columns and
// legend would drift apart.
int NumTests(const TestsHojaRespuestas& t)
{
    int n = 1;
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i] != 0)
            ++n;
    return n;
}

// Measures with the font in force, so size and weight must be set before the call.
void Centrado(SuperficieDibujo& d, const QString& texto, double x, double y, double ancho, double alto)
{
    d.CurrentX(x + (ancho - d.TextWidth(texto)) / 2);
    d.CurrentY(y + (alto - d.TextHeight(texto)) / 2);
    d.Print(texto);
}
}

cDocPagCorr::cDocPagCorr()
{
    const ParOpcion par = Opciones().CorrEnc;
    // With no template chosen, a blank form of the standard height is used; Imprimir recognises
    // this case by the same setting.
    if (par.a == 0) {
        encabezado_.Width(10080);
        encabezado_.Height(float(kSinPlantilla));
        return;
    }
    const std::int32_t indice = IndicePorCodigo(QStringLiteral("Formularios"), par.a, par.b);
    if (indice == 0)
        return;
    QString datos = CampoTexto(QStringLiteral("Formularios"), QStringLiteral("Datos"), indice);
    encabezado_.SerializeIn(datos);
    conEncabezado_ = SerializeResult == SerializeCorrecto;
}

// Room is kept even when no template was loaded: 360 + 120 = 480.
double cDocPagCorr::AlturaEncabezado() const
{
    return (conEncabezado_ ? encabezado_.Height() : kSinPlantilla) + kSeparacion;
}

double cDocPagCorr::AlturaLeyenda(SuperficieDibujo& d, int nt) const
{
    // The size is left at 10 afterwards. ImprimeLeyenda relies on that, and Imprimir has to set
    // its own size again for the grid.
    d.FontSize(10);
    // Three entries to a row, rounded up: 4 tests take 2 rows.
    const int filas = (nt + 2) / 3;
    return 120 + filas * d.TextHeight(QStringLiteral(" "));
}

QString cDocPagCorr::Letra(std::int16_t correcta, std::int16_t numResp, std::int16_t resp)
{
    if (numResp <= 0)
        return {};
    // The position of the correct answer, counted from 1. When it is missing or beyond the number
    // of answers there is no letter, and the cell stays blank.
    const std::int16_t b = correcta == 0 ? 0 : NumeroDeBit(correcta);
    if (b < 1 || b > numResp)
        return {};
    // Moves the correct position on by resp, wrapping round. With 4 answers, the second correct
    // and resp 1, (1 + 2 - 1) % 4 + 1 = 3, which is c; with resp 3 it wraps to a. Adding numResp
    // before the second remainder keeps a negative resp in range.
    const int k = ((resp + b - 1) % numResp + numResp) % numResp + 1;
    return QString(QChar(u'a' + (k - 1)));
}

// Offset in column widths that centres a short row: one entry starts a full column in, two start
// half a column in.
double cDocPagCorr::InicioFilaLeyenda(int enFila) { return enFila == 1 ? 1 : enFila == 2 ? 0.5 : 0; }

void cDocPagCorr::Imprimir(SuperficieDibujo& d, const TestsHojaRespuestas& tests, std::int16_t pagina)
{
    const ValoresOpciones& o = Opciones();
    const int nt = NumTests(tests);
    std::vector<std::int32_t> ids(static_cast<size_t>(nt));
    std::vector<std::int32_t> cuentas(static_cast<size_t>(nt));
    std::vector<std::unique_ptr<cRecordset>> filas(static_cast<size_t>(nt));
    {
        int t = 0;
        for (size_t i = 0; i < tests.size() && t < nt; ++i)
            if (i == 0 || tests[i] != 0)
                ids[size_t(t++)] = tests[i];
    }
    std::int32_t mayor = 0;
    for (int t = 0; t < nt; ++t) {
        // An empty first slot has no questions, so its column is drawn without letters.
        cuentas[size_t(t)] = ids[size_t(t)] ? NumPreguntasTest(ids[size_t(t)]) : 0;
        mayor = std::max(mayor, cuentas[size_t(t)]);
        filas[size_t(t)] = BD().OpenRecordset(QStringLiteral("select * from PregTest where Test = ")
                                              + QString::number(ids[size_t(t)]) + QStringLiteral(" order by NumPreg;"));
    }
    // Pages count from 1: page 2 runs from 41 to 80, or to the last question of the longest test
    // if that comes first.
    const std::int32_t primera = kPorPagina * pagina - (kPorPagina - 1);
    const std::int32_t ultima = std::min(primera + kPorPagina - 1, mayor);
    // A page beyond the end gives 0 and not a negative count, leaving just the two rows of test
    // numbers.
    const int n = std::max(0, ultima - primera + 1);

    SetDefaultFont(d);
    const double hh = AlturaEncabezado();
    const double hl = AlturaLeyenda(d, nt);
    if (conEncabezado_ || o.CorrEnc.a == 0)
        encabezado_.PrintForm(d, float(o.LeftMargin + (d.ScaleWidth() - o.LeftMargin - o.RightMargin - encabezado_.Width()) / 2),
                              float(o.TopMargin));
    ImprimeLeyenda(d, tests, nt);

    // Must follow the legend, which leaves the font at size 10.
    d.FontSize(14);
    // The width is always cut into twelve, so columns do not widen with fewer tests. Two hold
    // question numbers, which leaves room for ten tests.
    const double cw = (d.ScaleWidth() - o.LeftMargin - o.RightMargin) / 12;
    // Forty questions plus a row of test numbers above and another below.
    const double rh = (d.ScaleHeight() - o.TopMargin - o.BottomMargin - hh - hl) / 42;
    const double gy = o.TopMargin + hh;
    const double x0 = o.LeftMargin;
    const double ancho = (nt + 2) * cw;
    // Shading goes first so that lines and letters lie on top of it; it is left out for dot-matrix
    // printers.
    if (!o.DotMatrix)
        for (int r = 2; r <= n; r += 2)
            d.FilledBox(x0, gy + r * rh, x0 + ancho, gy + (r + 1) * rh, kGris);
    for (int c = 0; c <= nt + 2; ++c) {
        if (c < 2 || c > nt)
            SetThickPen(d);
        else
            SetThinPen(d);
        d.Line(x0 + c * cw, gy, x0 + c * cw, gy + (n + 2) * rh);
    }
    for (int r = 0; r <= n + 2; ++r) {
        if (r >= 2 && r <= n && r % 5 != 1)
            SetThinPen(d);
        else
            SetThickPen(d);
        d.Line(x0, gy + r * rh, x0 + ancho, gy + r * rh);
    }
    SetThinPen(d);
    d.FontTransparent(true);
    d.FontBold(true);
    for (int t = 1; t <= nt; ++t) {
        Centrado(d, QString::number(t), x0 + t * cw, gy, cw, rh);
        Centrado(d, QString::number(t), x0 + t * cw, gy + (n + 1) * rh, cw, rh);
    }
    for (int q = primera; q <= ultima; ++q) {
        const int r = q - primera + 1;
        Centrado(d, QString::number(q), x0, gy + r * rh, cw, rh);
        Centrado(d, QString::number(q), x0 + (nt + 1) * cw, gy + r * rh, cw, rh);
        for (int t = 0; t < nt; ++t) {
            // Tests may differ in length; a shorter one leaves its remaining cells blank.
            if (cuentas[size_t(t)] < q)
                continue;
            cRecordset& rs = *filas[size_t(t)];
            rs.FindFirst(QStringLiteral("NumPreg = ") + QString::number(q));
            if (rs.NoMatch())
                continue;
            const std::int32_t preg = VarToLong(rs.Fields(QStringLiteral("Preg"))->Value());
            const auto resp = std::int16_t(VarToLong(rs.Fields(QStringLiteral("Resp"))->Value()));
            const auto correcta = std::int16_t(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Correcta"), preg));
            const auto numResp = std::int16_t(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("NumResp"), preg));
            const QString letra = Letra(correcta, numResp, resp);
            if (!letra.isEmpty())
                Centrado(d, letra, x0 + (t + 1) * cw, gy + r * rh, cw, rh);
        }
    }
    d.FontBold(false);
    for (auto& rs : filas)
        rs->CloseEx();
}

void cDocPagCorr::ImprimeLeyenda(SuperficieDibujo& d, const TestsHojaRespuestas& tests, int nt)
{
    const ValoresOpciones& o = Opciones();
    // This call also sets the font size, so it has to come before the line height is measured.
    const double hl = AlturaLeyenda(d, nt);
    const double alto = d.TextHeight(QStringLiteral(" "));
    double y = d.ScaleHeight() - o.BottomMargin - hl + alto / 2;
    const double lw = (d.ScaleWidth() - o.LeftMargin - o.RightMargin) / 3;
    // The same ids in the same order as the grid's columns, so entry t + 1 explains column t + 1.
    std::vector<std::int32_t> ids;
    for (size_t i = 0; i < tests.size(); ++i)
        if (i == 0 || tests[i] != 0)
            ids.push_back(tests[i]);
    for (int fila = 0; fila * 3 < nt; ++fila) {
        const int enFila = std::min(3, nt - fila * 3);
        // With 4 tests the second row holds one entry, which starts one third of the width in and
        // so sits in the middle.
        const double inicio = o.LeftMargin + (enFila < 3 ? InicioFilaLeyenda(enFila) * lw : 0);
        for (int i = 0; i < enFila; ++i) {
            const int t = fila * 3 + i;
            const std::int32_t id = ids[size_t(t)];
            d.CurrentX(inicio + i * lw);
            d.CurrentY(y);
            d.FontBold(true);
            // The position is set once per entry; the title then follows on from where the bold
            // number ended.
            d.Print(QString::number(t + 1) + QStringLiteral(": "));
            d.FontBold(false);
            d.Print(CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), id) + QStringLiteral(" (")
                    + Format(CampoFecha(QStringLiteral("Tests"), QStringLiteral("Fecha"), id), FormatoFecha())
                    + QStringLiteral(")"));
        }
        y += alto;
    }
}
