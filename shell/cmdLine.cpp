/*
 * Splits one line of text into a single static table of option names, values and a trailing file
 * argument, which the lookup functions then read. AnalizaLineaComandos has to run before the
 * lookups can find anything, and it replaces the whole table on each call. LineaDeArgumentos works
 * in the other direction, joining separate arguments with quotes where the parser would otherwise
 * split them.
 */
#include "shell/cmdLine.h"

#include <QDir>

namespace {
constexpr int kMaxOpciones = 10;

struct Tabla {
    int cuenta = 0;
    QString nombres[kMaxOpciones];
    QString valores[kMaxOpciones];
    QString archivo;
};

Tabla& T()
{
    static Tabla t;
    return t;
}

// Only blanks separate; tabs are part of the text.
QString SinBlancos(const QString& s)
{
    qsizetype i = 0, f = s.size();
    while (i < f && s[i] == u' ')
        ++i;
    while (f > i && s[f - 1] == u' ')
        --f;
    return s.mid(i, f - i);
}

// The name that follows the prefix: up to the first blank or colon.
QString NombreTrasPrefijo(const QString& resto)
{
    // Starts past the prefix: "/fdd:x" stops at fin = 4 and gives "fdd".
    qsizetype fin = 1;
    while (fin < resto.size() && resto[fin] != u' ' && resto[fin] != u':')
        ++fin;
    return resto.mid(1, fin - 1);
}

bool EmpiezaOpcion(const QString& resto)
{
    if (resto.startsWith(u'-'))
        return true;
    if (!resto.startsWith(u'/'))
        return false;
    const QString nombre = NombreTrasPrefijo(resto);
    for (const QString& c : OpcionesConocidas())
        if (QString::compare(c, nombre, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int Busca(const QString& nombre)
{
    // Names are stored in upper case, so the one asked for is converted too. Searching from 0
    // makes the first of two equal options win.
    const QString n = nombre.toUpper();
    for (int i = 0; i < T().cuenta; ++i)
        if (T().nombres[i] == n)
            return i;
    return -1;
}
}

const QStringList& OpcionesConocidas()
{
    static const QStringList conocidas = {
        QStringLiteral("uname"), QStringLiteral("passwd"), QStringLiteral("oldlogin"),
        QStringLiteral("fdd"),   QStringLiteral("selbd"),  QStringLiteral("?"),
        QStringLiteral("debug"), QStringLiteral("fastexit"), QStringLiteral("lang"),
    };
    return conocidas;
}

void AnalizaLineaComandos(const QString& linea)
{
    Tabla& t = T();
    t = Tabla{};
    QString resto = linea;
    // Each round takes one option off the front of resto. When the table is full or no option
    // follows, what is left becomes the file argument.
    while (t.cuenta < kMaxOpciones && EmpiezaOpcion(resto)) {
        const int i = t.cuenta++;
        const qsizetype b = resto.indexOf(u' ');
        const qsizetype c = resto.indexOf(u':');
        // The colon belongs to this option only when it comes before the first blank. In
        // "/oldlogin /uname:pepe" b is 9 and c is 16, so oldlogin gets no value.
        if (c >= 0 && (b < 0 || b > c)) {
            t.nombres[i] = resto.mid(1, c - 1).toUpper();
            resto = resto.mid(c + 1);
            if (!resto.startsWith(u'"')) {
                // In "/fdd: /debug" the blank is at 0 here, so the value is empty and reading goes
                // on at "/debug".
                const qsizetype blanco = resto.indexOf(u' ');
                if (blanco < 0) {
                    t.valores[i] = resto;
                    resto.clear();
                } else {
                    t.valores[i] = resto.left(blanco);
                    resto = SinBlancos(resto.mid(blanco));
                }
            } else {
                const qsizetype cierre = resto.indexOf(u'"', 1);
                if (cierre < 0) {
                    t.valores[i] = resto.mid(1);
                    resto.clear();
                } else {
                    t.valores[i] = resto.mid(1, cierre - 1);
                    resto = SinBlancos(resto.mid(cierre + 1));
                }
            }
        } else if (b < 0) {
            t.nombres[i] = resto.mid(1).toUpper();
            resto.clear();
        } else {
            t.nombres[i] = resto.mid(1, b - 1).toUpper();
            resto = SinBlancos(resto.mid(b));
        }
    }
    if (!resto.startsWith(u'"')) {
        t.archivo = resto;
    } else {
        const qsizetype cierre = resto.indexOf(u'"', 1);
        t.archivo = cierre < 0 ? resto.mid(1) : resto.mid(1, cierre - 1);
    }
}

QString LineaDeArgumentos(const QStringList& argumentos)
{
    QStringList partes;
    for (const QString& a : argumentos) {
        if (!a.contains(u' ') || a.startsWith(u'"')) {
            partes.append(a);
            continue;
        }
        const qsizetype b = a.indexOf(u' ');
        const qsizetype c = a.indexOf(u':');
        // The quotes go after the colon so that the option is still recognised: "/fdd:/media/mi
        // disco" has c = 4 and b = 14 and becomes /fdd:"/media/mi disco".
        if (EmpiezaOpcion(a) && c >= 0 && c < b)
            partes.append(a.left(c + 1) + u'"' + a.mid(c + 1) + u'"');
        else
            partes.append(u'"' + a + u'"');
    }
    return partes.join(u' ');
}

bool ExisteOpcion(const QString& nombre)
{
    return Busca(nombre) >= 0;
}

QString ValorOpcion(const QString& nombre)
{
    const int i = Busca(nombre);
    return i < 0 ? QString() : T().valores[i];
}

QString ArchivoLineaComandos()
{
    return T().archivo;
}

int NumOpciones()
{
    return T().cuenta;
}

QString ArchivoAbsoluto(const QString& archivo, const QString& carpetaInicial)
{
    // Empty means no file was given and must stay empty, not turn into the folder.
    if (archivo.isEmpty() || QDir::isAbsolutePath(archivo))
        return archivo;
    return QDir::cleanPath(QDir(carpetaInicial).absoluteFilePath(archivo));
}
