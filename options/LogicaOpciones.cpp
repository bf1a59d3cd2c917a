/*
 * Converts between box texts and stored values, checks the pages' fields and edits the lists of
 * days and classroom options. The functions keep no state between calls: they work on their
 * arguments, and only ValidaCreador writes into the one it is given. Text goes through Val for its
 * number, and ConPuntoDecimal comes first where a decimal comma must count. The page checks stop
 * at the first broken rule and return its message with its control, so the order of their tests
 * decides what the user is told. MinutosDeLimite does no checking of its own, so ValidaLimites
 * belongs before it.
 */
#include "options/LogicaOpciones.h"

#include "options/TextosOpciones.h"
#include "runtime/Conversiones.h"
#include "runtime/Cp1252.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cmath>

QString TwipsACm(float twips)
{
    // Adding 0.5 before floor rounds to the nearest hundredth: 720 / 567 * 100 is 126.98, which
    // becomes 127 and then 1.27.
    const double cm = std::floor(double(twips) / 567.0 * 100.0 + 0.5) / 100.0;
    // Measures are shown with a decimal comma, as everywhere else.
    return QString::number(cm, 'f', 2).replace(u'.', u',');
}

namespace {
// A teacher's "1,5" is one and a half, as is "1.5".
QString ConPuntoDecimal(const QString& texto)
{
    // Only a lone comma with no point beside it is taken as decimal; "1,5,2" goes through
    // unchanged and Val then reads just its 1.
    if (texto.contains(u'.') || texto.count(u',') != 1)
        return texto;
    return QString(texto).replace(u',', u'.');
}
} // namespace

float CmATwips(const QString& texto)
{
    const double v = Val(ConPuntoDecimal(texto));
    if (!std::isfinite(v) || std::fabs(v) > 1e6)
        return 0;
    // The product is rounded first to a twentieth of a twip and then to a whole twip, halves going
    // up: "1,5" gives 850.5, 17010 twentieths, and finally 851.
    const float twips = static_cast<float>(v * 567.0);
    const double veintavos = std::floor(double(twips) * 20.0 + 0.5);
    return static_cast<float>(std::floor(veintavos / 20.0 + 0.5));
}

double CmDeTexto(const QString& texto)
{
    const double v = Val(ConPuntoDecimal(texto));
    // A text whose number is not finite gives -1, so it can't pass for a real width; a text
    // without a number still gives 0.
    return std::isfinite(v) ? v : -1;
}

std::int32_t EnteroDeCaja(const QString& texto)
{
    const double v = std::nearbyint(Val(texto));
    if (!std::isfinite(v))
        return 0;
    // The clamp has to come before the cast, because converting a double outside the 32-bit range
    // is undefined; "1e99" ends as 2147483647.
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

ListaDias AjustaDias(ListaDias l, int dias)
{
    // A longer month keeps the selected day, while a shorter one pulls a day that no longer exists
    // back to the last. Equal counts leave the list untouched, even with nothing selected.
    if (l.entradas < dias) {
        l.entradas = dias;
        if (l.seleccion < 0)
            l.seleccion = 0;
    } else if (l.entradas > dias) {
        l.entradas = dias;
        if (l.seleccion < 0)
            l.seleccion = 0;
        else if (l.seleccion >= dias)
            l.seleccion = dias - 1;
    }
    return l;
}

FalloNumero CompruebaNumero(const QString& texto, double minimo, double maximo)
{
    if (texto.isEmpty())
        return FalloNumero::Vacio;
    if (!IsNumeric(QVariant(texto)))
        return FalloNumero::NoNumerico;
    const double v = Val(texto);
    // Both ends of the range are accepted.
    if (!std::isfinite(v) || v < minimo || v > maximo)
        return FalloNumero::FueraDeRango;
    return FalloNumero::Ninguno;
}

FalloHoja ValidaDefectosTests(const QString& tiempo, const QString& fallos)
{
    switch (CompruebaNumero(tiempo, 0, 500)) {
    case FalloNumero::Vacio: return {TextoOpc::TiempoVacio, 0};
    case FalloNumero::NoNumerico:
    case FalloNumero::FueraDeRango: return {TextoOpc::TiempoRango, 0};
    case FalloNumero::Ninguno: break;
    }
    switch (CompruebaNumero(fallos, 0, 999)) {
    case FalloNumero::Vacio: return {TextoOpc::FallosVacio, 1};
    case FalloNumero::NoNumerico: return {TextoOpc::FallosNoNumerico, 1};
    case FalloNumero::FueraDeRango: return {TextoOpc::FallosRango, 1};
    case FalloNumero::Ninguno: break;
    }
    return {};
}

QStringList ElementosOpcionesAula(const QString& lista)
{
    QStringList r;
    if (lista.isEmpty())
        return r;
    QString actual;
    bool comillas = false;
    for (const QChar c : lista) {
        if (c == u'"')
            comillas = !comillas;
        // The quotes stay in the item, and an unclosed one takes in the rest of the list, commas
        // included.
        if (c == u',' && !comillas) {
            r.append(actual);
            actual.clear();
        } else {
            actual += c;
        }
    }
    r.append(actual);
    return r;
}

QString NombreOpcionAula(const QString& elemento)
{
    const qsizetype igual = elemento.indexOf(u'=');
    return igual < 0 ? elemento : elemento.left(igual);
}

bool TieneOpcionAula(const QString& lista, const QString& nombre)
{
    for (const QString& e : ElementosOpcionesAula(lista))
        if (NombreOpcionAula(e).compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ListaOpcionesAula(const QString& lista, const std::vector<std::pair<QString, bool>>& marcadas)
{
    QStringList r;
    std::vector<bool> presentes(marcadas.size(), false);
    for (const QString& e : ElementosOpcionesAula(lista)) {
        const QString nombre = NombreOpcionAula(e);
        bool conocida = false;
        for (size_t i = 0; i < marcadas.size(); ++i) {
            if (nombre.compare(marcadas[i].first, Qt::CaseInsensitive) != 0)
                continue;
            conocida = true;
            if (marcadas[i].second) {
                presentes[i] = true;
                r.append(e);
            }
            break;
        }
        // Unknown items are kept as written, but the empty ones left by doubled or trailing commas
        // are dropped here.
        if (!conocida && !e.isEmpty())
            r.append(e);
    }
    for (size_t i = 0; i < marcadas.size(); ++i)
        if (marcadas[i].second && !presentes[i])
            r.append(marcadas[i].first);
    return r.join(u',');
}

std::pair<int, int> HorasYMinutos(const QString& minutosGuardados)
{
    const double v = std::nearbyint(Val(minutosGuardados));
    // The upper bound keeps the hours within an int before the casts.
    if (!std::isfinite(v) || v <= 0 || v > 1e9)
        return {0, 0};
    const auto m = static_cast<std::int64_t>(v);
    return {static_cast<int>(m / 60), static_cast<int>(m % 60)};
}

FalloHoja ValidaLimites(bool conTests, const QString& tests, bool conTiempo, const QString& horas,
                        const QString& minutos)
{
    const auto fuera = [](const QString& t, double a, double b) {
        const FalloNumero f = CompruebaNumero(t, a, b);
        return f != FalloNumero::Ninguno;
    };
    if (conTests && fuera(tests, 1, 999))
        return {TextoOpc::LimiteTests, 0};
    if (conTiempo) {
        if (fuera(horas, 0, 99))
            return {TextoOpc::LimiteHoras, 1};
        if (fuera(minutos, 0, 59))
            return {TextoOpc::LimiteMinutos, 2};
        // Both boxes are in range by now, so only the pair 0 and 0 is left to refuse.
        if (Val(horas) == 0 && Val(minutos) == 0)
            return {TextoOpc::LimiteTiempoCero, 1};
    }
    return {};
}

QString MinutosDeLimite(const QString& horas, const QString& minutos)
{
    return QString::number(std::llround(Val(horas) * 60 + Val(minutos)));
}

FalloHoja ValidaCreador(CamposCreador& d)
{
    if (d.nombre.isEmpty())
        return {TextoOpc::CreadorNombre, 0};
    if (d.dir.isEmpty())
        return {TextoOpc::CreadorDir, 1};
    if (d.pob.isEmpty())
        return {TextoOpc::CreadorPob, 2};
    if (d.provincia < 0)
        return {TextoOpc::CreadorProv, 3};
    // Positions 0 and 1 are the two entries outside Spain, so this depends on the order of the
    // province list. The country is overwritten before the postal code and telephone are checked,
    // and stays so if those fail.
    if (d.provincia >= 2) {
        d.pais = QStringLiteral("España");
    } else if (d.pais.isEmpty()) {
        return {TextoOpc::CreadorPais, 4};
    } else if (d.pais.compare(QStringLiteral("españa"), Qt::CaseInsensitive) == 0) {
        return {TextoOpc::CreadorPaisEspaña, 4};
    }
    if (d.cp.isEmpty())
        return {TextoOpc::CreadorCP, 5};
    if (d.tlf.isEmpty())
        return {TextoOpc::CreadorTlf, 6};
    return {};
}
