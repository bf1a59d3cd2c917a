// Writes the template package database: crea-plantilla-paquete <sql> <file>.
#include "package/PlantillaPaquete.h"
#include "runtime/ErrorEjecucion.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The first argument is the program's own name, so two operands make three. Wrong usage exits
    // with 2 and a failed write with 1, which lets a build script tell them apart.
    if (args.size() < 3) {
        std::fprintf(stderr, "uso: crea-plantilla-paquete <sentencias.sql> <archivo>\n");
        return 2;
    }
    try {
        EscribePlantillaPaqueteDesde(args[1], args[2]);
    } catch (const ErrorEjecucion& e) {
        std::fprintf(stderr, "%s\n", e.Texto().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
