#pragma once
// What the fuzz targets of the small languages read from stored or typed
// texts (grade formulas, mathematical formulas, search criteria, the command
// line, the settings files) do with one input; the regression tests run the same steps over the
// inputs kept in fuzz/regresion. Each step may refuse its text with the
// language's own error, never with another one, a crash or a hang.
#include "data/Criterios.h"
#include "platform/SuperficieDePrueba.h"
#include "richtext/FormulaMatematica.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/ErrorSintaxis.h"
#include "runtime/IniFilePlus.h"
#include "runtime/NucleoIni.h"
#include "shell/cmdLine.h"
#include "tests/calificacion/cEvaluate.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstring>

namespace referencia {

inline QString Recorta(const QString& s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && s[i] == u' ')
        ++i;
    while (j > i && s[j - 1] == u' ')
        --j;
    return s.mid(i, j - i);
}

// The sign of a number's exponent (1E+20) is no operator.
inline qsizetype Busca(const QString& t, QChar c)
{
    for (qsizetype p = t.indexOf(c); p >= 0; p = t.indexOf(c, p + 1)) {
        bool exponente = false;
        if (p >= 2 && p + 1 < t.size() && t[p + 1].isDigit() && t[p + 1].unicode() < 128
            && (t[p - 1] == u'E' || t[p - 1] == u'e')) {
            qsizetype i = p - 2;
            bool digito = false;
            while (i >= 0 && ((t[i] >= u'0' && t[i] <= u'9') || t[i] == u'.')) {
                digito = digito || t[i] != u'.';
                --i;
            }
            exponente = digito && (i < 0 || !(t[i].isLetterOrNumber() || t[i] == u'_'));
        }
        if (!exponente)
            return p;
    }
    return -1;
}

inline QString Evalua(const cEvaluate& ev, QString t);

inline QString Operacion(const cEvaluate& ev, const QString& t, qsizetype pos, qsizetype largo, int k)
{
    const double a = cEvaluate::LeeNumero(Evalua(ev, Recorta(t.left(pos))));
    const double b = cEvaluate::LeeNumero(Evalua(ev, Recorta(t.mid(pos + largo))));
    const bool r[] = {a != 0 || b != 0, a != 0 && b != 0, a <= b, a >= b, a != b, a == b, a < b, a > b};
    if (k < 8)
        return r[k] ? QStringLiteral("1") : QStringLiteral("0");
    if (k == 8)
        return cEvaluate::EscribeNumero(a + b);
    if (k == 9)
        return cEvaluate::EscribeNumero(a - b);
    if (k == 10)
        return cEvaluate::EscribeNumero(a * b);
    if (b == 0)
        return a != 0 ? QStringLiteral("1000000") : QStringLiteral("0");
    return cEvaluate::EscribeNumero(a / b);
}

// The language's rules as they are written, with none of the evaluator's
// bounds or shortcuts: every group found by scanning again, every operator
// kind looked for in the whole text. A single operand is left to the
// evaluator.
inline QString Evalua(const cEvaluate& ev, QString t)
{
    qsizetype p = 0;
    for (;;) {
        const qsizetype abre = t.indexOf(u'(', p);
        if (abre < 0)
            break;
        qsizetype q = abre;
        int nivel = 1;
        while (nivel > 0) {
            qsizetype a = t.indexOf(u'(', q + 1), c = t.indexOf(u')', q + 1);
            if (a < 0 && c < 0)
                return {};
            if (a < 0)
                a = t.size();
            if (c < 0)
                c = t.size();
            if (c > a) {
                ++nivel;
                q = a;
            } else {
                --nivel;
                q = c;
            }
        }
        const QString r = Evalua(ev, t.mid(abre + 1, q - abre - 1));
        t = t.left(abre) + r + t.mid(q + 1);
        p = abre + r.size();
    }
    for (int k = 0; k < 2; ++k)
        if (const qsizetype i = t.indexOf(k ? QLatin1String(" y ") : QLatin1String(" o "), 0, Qt::CaseInsensitive); i >= 0)
            return Operacion(ev, t, i + 1, 1, k);
    const char* comparaciones[] = {"<=", ">=", "<>", "=", "<", ">"};
    for (int k = 0; k < 6; ++k)
        if (const qsizetype i = t.indexOf(QLatin1String(comparaciones[k])); i >= 0)
            return Operacion(ev, t, i, qsizetype(strlen(comparaciones[k])), k + 2);
    if (const qsizetype i = Busca(t, u'+'); i >= 0)
        return Operacion(ev, t, i, 1, 8);
    if (const qsizetype i = Busca(t, u'-'); i >= 0) {
        const QString antes = Recorta(t.left(i));
        if (!antes.endsWith(u'*') && !antes.endsWith(u'/'))
            return Operacion(ev, t, i, 1, 9);
    }
    if (const qsizetype i = t.indexOf(u'*'); i >= 0)
        return Operacion(ev, t, i, 1, 10);
    if (const qsizetype i = t.indexOf(u'/'); i >= 0)
        return Operacion(ev, t, i, 1, 11);
    return ev.Evaluar(t);
}

} // namespace referencia

// Lines before the last one are "name=value" variables; the last line is the
// formula. A short formula gives what the rules as written give.
inline void EjercitaEvaluador(const QByteArray& datos)
{
    const QStringList lineas = QString::fromUtf8(datos).split(u'\n');
    cEvaluate ev;
    for (const char* nombre : {"NumPregs", "NumCorr", "NumIncorr", "NumBlancas", "Tiempo", "MaxFallos", "MaxTiempo"})
        ev.Var(QString::fromLatin1(nombre), QStringLiteral("4"));
    for (qsizetype i = 0; i + 1 < lineas.size(); ++i) {
        const qsizetype igual = lineas[i].indexOf(u'=');
        if (igual > 0)
            ev.Var(lineas[i].left(igual), lineas[i].mid(igual + 1).left(64));
    }
    const QString formula = lineas.last();
    QString primero;
    bool fallo = false;
    try {
        primero = ev.Evaluar(formula);
    } catch (const ErrorEjecucion& e) {
        if (e.Numero() != CodigoError::Desbordamiento && e.Numero() != ErrorSintaxis::Numero)
            __builtin_trap();
        fallo = true;
    }
    // The evaluator only reads its variables: a second run gives the same.
    if (!fallo && ev.Evaluar(formula) != primero)
        __builtin_trap();
    // Values holding parentheses would reach a single operand, which the
    // reference hands to the evaluator whole.
    bool comparable = formula.size() <= 300;
    for (qsizetype i = 0; i + 1 < lineas.size(); ++i)
        comparable = comparable && !lineas[i].contains(u'(') && !lineas[i].contains(u')');
    if (!comparable || (fallo && primero.isNull() && formula.count(u'(') > cEvaluate::MaximoAnidamiento))
        return;
    QString esperado;
    bool desborda = false;
    try {
        esperado = referencia::Evalua(ev, formula);
    } catch (const ErrorEjecucion& e) {
        if (e.Numero() == ErrorSintaxis::Numero)
            return;   // nested beyond the bound inside a value
        desborda = true;
    }
    if (fallo != desborda || (!fallo && esperado != primero))
        __builtin_trap();
}

inline void EjercitaFormulaMatematica(const QByteArray& datos)
{
    const QString texto = QString::fromUtf8(datos);
    const AnalisisFormula a = AnalizaFormula(texto);
    if (a.formula.has_value() == !a.error.isEmpty())
        __builtin_trap();
    SuperficieDePrueba superficie;
    cMultiControlFormula f;
    f.Ctrl = &superficie;
    f.Init(texto);
    try {
        f.Size();
        f.Draw(100, 500);
        if (!a.formula)
            __builtin_trap();
    } catch (const ErrorEjecucion&) {
    }
}

// A row of every kind of value; a column it lacks is an error, as in a
// recordset.
inline void EjercitaCriterio(const QByteArray& datos)
{
    const QString texto = QString::fromUtf8(datos);
    std::optional<cCriterio> c;
    try {
        c.emplace(texto);
    } catch (const ErrorEjecucion& e) {
        if (e.Numero() != 3077)
            __builtin_trap();
        return;
    }
    const auto fila = [](const QString& nombre) -> QVariant {
        const QString n = nombre.toLower();
        if (n == u"nombre")
            return QStringLiteral("Luz and Sol [x] *50%*");
        if (n == u"nota")
            return 7.5;
        if (n == u"cuenta")
            return 12;
        if (n == u"activo")
            return true;
        if (n == u"fecha")
            return QDateTime(QDate(2008, 3, 7), QTime(9, 5));
        if (n == u"vacio")
            return QVariant();
        throw ErrorEjecucion(3070, nombre);
    };
    try {
        (void)c->Cumple(fila);
    } catch (const ErrorEjecucion& e) {
        if (e.Numero() != 3070)
            __builtin_trap();
    }
}

// Arguments separated by NUL go through the quoting of the program's own
// line first; a text without NUL is read as a line.
inline void EjercitaLineaComandos(const QByteArray& datos)
{
    const QString texto = QString::fromUtf8(datos);
    const QString linea = texto.contains(QChar(0)) ? LineaDeArgumentos(texto.split(QChar(0))) : texto;
    AnalizaLineaComandos(linea);
    const int n = NumOpciones();
    if (n < 0 || n > 10)
        __builtin_trap();
    for (const QString& o : OpcionesConocidas())
        if (ExisteOpcion(o))
            (void)ValorOpcion(o).size();
    (void)ArchivoAbsoluto(ArchivoLineaComandos(), QDir::tempPath()).size();
}

// The input as a settings file at ruta: read through the engine and through
// the program's module, changed and written again. What the engine writes
// reads back as the same text. Files set aside are removed.
inline void EjercitaIni(const QString& ruta, const QByteArray& datos)
{
    const QString copia = ruta + QStringLiteral(".2");
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size())
            return;
    }
    NucleoIni ini;
    const std::int16_t error = ini.Carga(ruta);
    if (!ini.ArchivoApartado().isEmpty())
        QFile::remove(ini.ArchivoApartado());
    if (error == 0) {
        for (int s = 1; s <= 3; ++s) {
            const QString linea = ini.Linea(QStringLiteral("VELMORA"), s);
            const qsizetype igual = linea.indexOf(u'=');
            if (igual > 0)
                (void)ini.Lee(QStringLiteral("velmora"), linea.left(igual)).size();
        }
        // A write either lands or says it did not.
        const bool puesto = ini.Pon(QStringLiteral("Velmora"), QStringLiteral("Clave"), QStringLiteral("valor=1; dos"));
        const QString leido = ini.Lee(QStringLiteral("VELMORA"), QStringLiteral("clave"));
        if (puesto ? leido != u"valor=1; dos" : !leido.isEmpty())
            __builtin_trap();
        const QString texto = ini.Texto();
        if (ini.Escribe(copia) == 0) {
            NucleoIni otra;
            if (otra.Carga(copia) != 0 || otra.Texto() != texto)
                __builtin_trap();
        }
    }
    IniFilePlus::LoadIniFile(ruta);
    (void)IniFilePlus::ReadIniValue(QStringLiteral("Velmora"), QStringLiteral("Idioma")).size();
    IniFilePlus::WriteIniValue(QStringLiteral("Velmora"), QStringLiteral("Idioma"), QStringLiteral("es"));
    IniFilePlus::CloseIniFile();
    if (!IniFilePlus::ArchivoApartado().isEmpty())
        QFile::remove(IniFilePlus::ArchivoApartado());
    QFile::remove(copia);
}
