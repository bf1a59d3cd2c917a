// The inputs kept in fuzz/regresion for the small languages go through the
// same steps as their fuzz targets, so every build checks them, with or
// without clang.
#include "fuzz/ArnesLenguajes.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Files are taken in name order, so a failure comes at the same point each time. A missing folder
// gives an empty list, and a file that cannot be opened is left out.
QList<QByteArray> Corpus(const char* carpeta)
{
    QList<QByteArray> r;
    const QDir dir(QDir(CarpetaFuentes()).filePath(QStringLiteral("fuzz/regresion/") + QLatin1String(carpeta)));
    for (const QString& nombre : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nombre));
        if (f.open(QIODevice::ReadOnly))
            r << f.readAll();
    }
    return r;
}

class CorpusLenguajes : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusLenguajes, CadaEntradaGuardada)
{
    const QList<QByteArray> corpus = Corpus(GetParam());
    // Without this, a wrong folder name would pass with nothing checked.
    ASSERT_FALSE(corpus.isEmpty());
    CarpetaTemporal dir;
    const std::string carpeta = GetParam();
    for (const QByteArray& datos : corpus) {
        // The last branch takes whatever name is left, so a folder added to the values below needs
        // its own branch or its inputs go to the command line.
        if (carpeta == "evaluador")
            EjercitaEvaluador(datos);
        else if (carpeta == "formula")
            EjercitaFormulaMatematica(datos);
        else if (carpeta == "criterio")
            EjercitaCriterio(datos);
        else if (carpeta == "ini")
            EjercitaIni(dir.Ruta(QStringLiteral("Velmora.ini")), datos);
        else
            EjercitaLineaComandos(datos);
    }
}

// The folder names also serve as test names, so they must keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Entradas, CorpusLenguajes,
                         ::testing::Values("evaluador", "formula", "criterio", "ini", "lineacomandos"),
                         [](const auto& i) { return std::string(i.param); });

} // namespace
