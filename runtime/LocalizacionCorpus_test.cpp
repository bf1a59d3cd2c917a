// Damaged locale files: the inputs kept in fuzz/regresion and a fixed table of
// corrupt ones go through the same steps as the fuzz targets, so every build
// checks them, with or without clang.
#include "fuzz/ArnesLocalizacion.h"
#include "runtime/cLocalize.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Four bytes, least significant first, whatever the byte order of the machine running the test;
// Largo(1) gives 01 00 00 00.
QByteArray Largo(std::int32_t n)
{
    QByteArray b(4, '\0');
    qToLittleEndian(n, b.data());
    return b;
}

// Reads the folder in name order, so a failure comes up at the same place on each run. A missing
// folder or an unreadable file adds nothing, which is why the callers first assert that the list
// is not empty.
QList<QByteArray> Corpus(const QString& carpeta)
{
    QList<QByteArray> r;
    const QDir dir(QDir(CarpetaFuentes()).filePath(QStringLiteral("fuzz/regresion/") + carpeta));
    for (const QString& nombre : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nombre));
        if (f.open(QIODevice::ReadOnly))
            r << f.readAll();
    }
    return r;
}

TEST(CorpusLocalizacion, CardFilesFromTheRegressionFolder)
{
    const QList<QByteArray> corpus = Corpus(QStringLiteral("fichero"));
    ASSERT_FALSE(corpus.isEmpty());
    CarpetaTemporal dir;
    int abiertos = 0;
    for (const QByteArray& datos : corpus)
        abiertos += EjercitaFichero(dir.Ruta(QStringLiteral("c.fc")), datos);
    // The folder holds at least one sound file besides the damaged ones.
    EXPECT_GE(abiertos, 1);
    // At least one file must also be refused; otherwise the damaged samples would no longer be
    // testing anything.
    EXPECT_LT(abiertos, corpus.size());
}

// The result of each container is not checked: the test passes if going through all of them ends
// normally.
TEST(CorpusLocalizacion, ContainersFromTheRegressionFolder)
{
    const QList<QByteArray> corpus = Corpus(QStringLiteral("resmgr"));
    ASSERT_FALSE(corpus.isEmpty());
    CarpetaTemporal dir;
    for (const QByteArray& datos : corpus)
        EjercitaResMgr(dir.Ruta(QStringLiteral("c.vrf")), datos);
}

TEST(CorpusLocalizacion, CorruptCardFilesNeverOpen)
{
    // Each entry breaks the layout in a different place, from no bytes at all to a header with
    // nothing behind it, and none may be reported as open.
    const QByteArray corruptos[] = {
        QByteArray(),
        QByteArray("\r\n"),
        QByteArray("1    \r\n"),
        QByteArray("0    \r\n99"),
        QByteArray("0    \r\n  99999"),
        QByteArray("0    \r\n  -5   "),
        QByteArray("4999 \r\n") + QByteArray(200, ' '),
        QByteArray("0    \r\n  0    "),               // last CR LF missing
        QByteArray("1    \r\n  0    \r\n1 A4    @@zz\r\n"), // alias naming no entry
        QByteArray(7, '\xff'),
        QByteArray("00000\r\n  0    \r\n"),
    };
    CarpetaTemporal dir;
    for (const QByteArray& c : corruptos)
        EXPECT_FALSE(EjercitaFichero(dir.Ruta(QStringLiteral("c.fc")), c)) << c.toHex().constData();
}

TEST(CorpusLocalizacion, CorruptContainersAreClosedOrHarmless)
{
    // The zero byte after "PNG" in the cases below is added on its own, because appending a C
    // string stops at its terminator.
    const QByteArray cabecera = QByteArray("VRsF") + Largo(1);
    struct Caso {
        QByteArray datos;
        bool abierto;
    };
    // abierto is the result expected from EjercitaResMgr. Where it is true, the container opens in
    // spite of its numbers, and the test asks only that going through it ends normally.
    const Caso casos[] = {
        {cabecera + Largo(15) + "PNG" + QByteArray(1, '\0') + Largo(1) + Largo(0), false},
        {cabecera + Largo(INT32_MIN) + "PNG" + QByteArray(1, '\0') + Largo(1) + Largo(0), false},
        {cabecera + Largo(INT32_MAX) + "PNG" + QByteArray(1, '\0') + Largo(1) + Largo(0), true},
        {cabecera + Largo(17) + "PNG" + QByteArray(1, '\0') + Largo(INT32_MAX) + Largo(0) + "x", true},
        {cabecera + Largo(17) + "PNG" + QByteArray(1, '\0') + Largo(5000000) + Largo(0) + "x", true},
        {cabecera + Largo(16), false},
        {QByteArray("VRsF") + Largo(INT32_MIN), true},
        {QByteArray(12, '\0') + "VRsF" + Largo(0) + Largo(0), false},
    };
    CarpetaTemporal dir;
    for (const Caso& c : casos)
        EXPECT_EQ(EjercitaResMgr(dir.Ruta(QStringLiteral("c.vrf")), c.datos), c.abierto) << c.datos.toHex().constData();
}

TEST(CorpusLocalizacion, DamagedLocaleFileLeavesTheBuiltInTexts)
{
    CarpetaTemporal dir;
    // The header starts with 3 but no card follows, so choosing "ca" has to fail on the content
    // and not on a missing file.
    ASSERT_TRUE(dir.Escribe(QStringLiteral("Locals/VelmoraTutor.ca.fc"), QByteArray("3    \r\n  0    \r\n")));
    cLocalize loc;
    loc.AppID = QStringLiteral("VelmoraTutor");
    loc.CarpetaPrograma = dir.Ruta();
    QStringList avisos;
    loc.AlCambiarIdioma = [&](const QString& l) { avisos << l; };
    loc.LocalizeModule(QStringLiteral("Globales"));
    EXPECT_FALSE(loc.SelectLocal(QStringLiteral("ca")));
    EXPECT_EQ(loc.GetCurrentLocal(), QString());
    EXPECT_FALSE(loc.Fichero().IsOpenFile());
    // Exactly one notice arrives, with an empty name: the failed choice reports the return to the
    // built-in texts.
    EXPECT_EQ(avisos, QStringList{QString()});
    // The preset value shows that a failed lookup leaves the caller's text as it was.
    QString valor = QStringLiteral("Sí");
    EXPECT_FALSE(loc.GetProperty(QStringLiteral("Globales"), QString(), QStringLiteral("Consts(1)"), valor));
    EXPECT_EQ(valor, QStringLiteral("Sí"));
}

} // namespace
