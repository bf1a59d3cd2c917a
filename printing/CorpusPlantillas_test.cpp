// Template texts kept in fuzz/regresion/plantilla go through the fuzz
// target's steps in every build, with or without clang.
#include "fuzz/ArnesPlantillas.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

// Runs each stored text through EjercitaPlantilla, whose result tells whether the text could be
// read.
TEST(CorpusPlantillas, TextosDeLaCarpetaDeRegresion)
{
    const QSet<QString> buenas{"vacia", "hola", "antigua", "completa"};
    const QDir dir(QDir(CarpetaFuentes()).filePath(QStringLiteral("fuzz/regresion/plantilla")));
    const QStringList nombres = dir.entryList(QDir::Files, QDir::Name);
    // An empty or absent folder fails here instead of letting the loop pass with nothing tried.
    ASSERT_FALSE(nombres.isEmpty());
    for (const QString& nombre : nombres) {
        QFile f(dir.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const bool leida = EjercitaPlantilla(f.readAll());
        // Files outside the list are only exercised in this loop, so a new one can be added
        // without stating its result.
        if (buenas.contains(nombre))
            EXPECT_TRUE(leida) << nombre.toStdString();
    }
    // These are opened by name, so the test fails if one is removed, and each must be rejected.
    for (const QString& mala : {"cuenta-grande", "largo-negativo", "fuera-de-rango"}) {
        QFile f(dir.filePath(mala));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(EjercitaPlantilla(f.readAll())) << mala.toStdString();
    }
}
