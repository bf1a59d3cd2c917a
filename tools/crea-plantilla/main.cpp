// Writes the template database: crea-plantilla <file> [administrator password].
#include "data/EsquemaSQLite.h"
#include "runtime/ErrorEjecucion.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: crea-plantilla <archivo> [contraseña]\n");
        return 2;
    }
    try {
        // An empty password still counts as given: with "" as second operand the size is 3 and the
        // empty text is passed on. Only leaving it out selects the one-argument call.
        if (args.size() > 2) EscribePlantillaSQLite(args[1], args[2]);
        else EscribePlantillaSQLite(args[1]);
    } catch (const ErrorEjecucion& e) {
        std::fprintf(stderr, "%s\n", e.Texto().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
