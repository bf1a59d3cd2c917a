// The container and ZIP inputs kept in fuzz/regresion go through the fuzz target's
// steps on every build, with or without clang.
#include "fuzz/ArnesArchivos.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(CorpusContenedor, KeptInputsNeitherCrashNorLeaveTheFolder)
{
    const QDir corpus(QDir(CarpetaFuentes()).filePath(QStringLiteral("fuzz/regresion/contenedor")));
    const QStringList nombres = corpus.entryList(QDir::Files, QDir::Name);
    // An empty listing would let the loop pass without testing anything.
    ASSERT_FALSE(nombres.isEmpty());
    CarpetaTemporal dir;
    QDir().mkpath(dir.Ruta("trabajo"));
    int abiertos = 0, extraidas = 0;
    for (const QString& n : nombres) {
        SCOPED_TRACE(n.toStdString());
        QFile f(corpus.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const int r = EjercitaContenedor(dir.Ruta("trabajo"), f.readAll());
        // A negative result counts as a container that was not opened; max keeps it from lowering
        // the sum of extracted entries.
        abiertos += r >= 0;
        extraidas += std::max(r, 0);
        // The work folder must stay the sole thing in the temporary folder, hidden files included,
        // so an entry written one level up fails the test under the input that caused it.
        EXPECT_EQ(QDir(dir.Ruta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"trabajo"});
    }
    // Sound containers are among the inputs as well as damaged ones.
    EXPECT_GE(extraidas, 4);
    // At least one input has to be refused, or the set would hold no damaged container.
    EXPECT_LT(abiertos, nombres.size());
}

TEST(CorpusContenedor, KeptZipInputsNeitherCrashNorLeaveTheFolder)
{
    const QDir corpus(QDir(CarpetaFuentes()).filePath(QStringLiteral("fuzz/regresion/zip")));
    const QStringList nombres = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(nombres.isEmpty());
    CarpetaTemporal dir;
    QDir().mkpath(dir.Ruta("trabajo"));
    int listados = 0;
    for (const QString& n : nombres) {
        SCOPED_TRACE(n.toStdString());
        QFile f(corpus.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        listados += EjercitaZip(dir.Ruta("trabajo"), f.readAll()) > 0;
        EXPECT_EQ(QDir(dir.Ruta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"trabajo"});
        // This absolute path lies outside the temporary folder, so the listing above would not
        // show a file there.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/fuera-velmora-fuzz.txt")));
    }
    // Without this, inputs that all yielded nothing would pass as well.
    EXPECT_GE(listados, 3);
}

} // namespace
