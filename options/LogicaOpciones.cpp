#include "options/LogicaOpciones.h"

#include "runtime/Conversiones.h"
#include "runtime/Cp1252.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cmath>

QString TwipsACm(float twips)
{
    const double cm = std::floor(double(twips) / 567.0 * 100.0 + 0.5) / 100.0;
    // Measures are shown with a decimal comma, as everywhere else.
    return QString::number(cm, 'f', 2).replace(u'.', u',');
}

namespace {
// A teacher's "1,5" is one and a half, as is "1.5".
QString ConPuntoDecimal(const QString& texto)
{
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
    const float twips = static_cast<float>(v * 567.0);
    const double veintavos = std::floor(double(twips) * 20.0 + 0.5);
    return static_cast<float>(std::floor(veintavos / 20.0 + 0.5));
}

double CmDeTexto(const QString& texto)
{
    const double v = Val(ConPuntoDecimal(texto));
    return std::isfinite(v) ? v : -1;
}

std::int32_t EnteroDeCaja(const QString& texto)
{
    const double v = std::nearbyint(Val(texto));
    if (!std::isfinite(v))
        return 0;
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

ListaDias AjustaDias(ListaDias l, int dias)
{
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
    if (!std::isfinite(v) || v < minimo || v > maximo)
        return FalloNumero::FueraDeRango;
    return FalloNumero::Ninguno;
}

FalloHoja ValidaDefectosTests(const QString& tiempo, const QString& fallos)
{
    const QString rangoTiempo = QStringLiteral(
        "El tiempo máximo de realización del test por defecto debe ser un número de minutos entre 0 y 500.");
    switch (CompruebaNumero(tiempo, 0, 500)) {
    case FalloNumero::Vacio:
        return {QStringLiteral("Debe indicar el tiempo máximo de realización del test por defecto. Puede rellenarlo "
                               "como 0, lo que indicará que los tests no tendrán límite de tiempo por defecto."),
                0};
    case FalloNumero::NoNumerico:
    case FalloNumero::FueraDeRango: return {rangoTiempo, 0};
    case FalloNumero::Ninguno: break;
    }
    switch (CompruebaNumero(fallos, 0, 999)) {
    case FalloNumero::Vacio: return {QStringLiteral("Debe indicar el número de fallos permitidos por defecto."), 1};
    case FalloNumero::NoNumerico:
        return {QStringLiteral("El número de fallos permitidos por defecto introducido no es correcto."), 1};
    case FalloNumero::FueraDeRango:
        return {QStringLiteral("El número de fallos permitidos por defecto debe estar comprendido entre 0 y 999."), 1};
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
        return {QStringLiteral("El límite de tests debe ser un número entre 1 y 999."), 0};
    if (conTiempo) {
        if (fuera(horas, 0, 99))
            return {QStringLiteral("El límite de horas debe ser un número entre 0 y 99."), 1};
        if (fuera(minutos, 0, 59))
            return {QStringLiteral("El límite de minutos debe ser un número entre 0 y 59."), 2};
        if (Val(horas) == 0 && Val(minutos) == 0)
            return {QStringLiteral("El límite de tiempo debe ser mayor que 0. Especifique un límite de horas o "
                                   "minutos."),
                    1};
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
        return {QStringLiteral("Debe introducir el nombre del creador. Habitualmente será el mismo que el del Centro."),
                0};
    if (d.dir.isEmpty())
        return {QStringLiteral("Debe introducir la dirección del creador. Habitualmente será la misma que la del "
                               "Centro."),
                1};
    if (d.pob.isEmpty())
        return {QStringLiteral("Debe introducir la población del creador. Habitualmente será la misma que la del "
                               "Centro."),
                2};
    if (d.provincia < 0)
        return {QStringLiteral("Debe seleccionar la provincia del creador. Habitualmente será la misma que la del "
                               "Centro."),
                3};
    if (d.provincia >= 2) {
        d.pais = QStringLiteral("España");
    } else if (d.pais.isEmpty()) {
        return {QStringLiteral("Debe introducir el país del creador. Habitualmente será el mismo que el del Centro."),
                4};
    } else if (d.pais.compare(QStringLiteral("españa"), Qt::CaseInsensitive) == 0) {
        return {QStringLiteral("Si selecciona <Unión Europea> o <Extranjero>, el país del creador debe ser diferente a "
                               "España. Si el país del creador es España, debe seleccionar la provincia."),
                4};
    }
    if (d.cp.isEmpty())
        return {QStringLiteral("Debe introducir el código postal del creador. Habitualmente será el mismo que el del "
                               "Centro."),
                5};
    if (d.tlf.isEmpty())
        return {QStringLiteral("Debe introducir el teléfono del creador. Habitualmente será el mismo que el del "
                               "Centro."),
                6};
    return {};
}
