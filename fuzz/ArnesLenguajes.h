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
#include "tests/cEvaluate.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Lines before the last one are "name=value" variables; the last line is the
// formula.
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
        ini.Pon(QStringLiteral("Velmora"), QStringLiteral("Clave"), QStringLiteral("valor=1; dos"));
        const QString leido = ini.Lee(QStringLiteral("VELMORA"), QStringLiteral("clave"));
        if (!leido.isEmpty() && leido != u"valor=1; dos")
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
