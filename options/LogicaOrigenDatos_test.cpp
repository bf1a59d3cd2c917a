/*
 * Checks the data-source rules first as plain functions on literal values, then PruebaOrigen
 * against a real file and ODBC. The file test works in a temporary folder of its own. The last
 * test needs a reachable server only for its final part, which the environment variable
 * VELMORA_TEST_DSN switches on.
 */
#include "options/LogicaOrigenDatos.h"

#include "data/cDatabase.h"
#include "testsupport/Prueba.h"

#include <gtest/gtest.h>

namespace {

TEST(LogicaOrigenDatos, TiposYPosiciones)
{
    struct Caso {
        int guardado, posicion, vuelta;
    };
    // A kind the list does not name shows as "Otro" and stays as stored.
    const Caso casos[] = {{1, 0, 1}, {2, 1, 2}, {0, 2, 0}, {3, 2, 3}, {4, 2, 4}, {-1, 2, -1}};
    // Each stored kind goes to its position and back with the same kind still stored, so showing
    // and saving an untouched page must not alter it.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado);
        EXPECT_EQ(PosicionDeTipo(c.guardado), c.posicion);
        EXPECT_EQ(TipoDePosicion(c.posicion, c.guardado), c.vuelta);
    }
    // Choosing "Otro" over a named kind stores 0; a named entry its own kind.
    EXPECT_EQ(TipoDePosicion(2, 1), 0);
    EXPECT_EQ(TipoDePosicion(2, 2), 0);
    EXPECT_EQ(TipoDePosicion(0, 4), 1);
    EXPECT_EQ(TipoDePosicion(1, 0), 2);
    // No position at all counts like the last entry, and the stored 1 is a named kind, so the
    // result is 0.
    EXPECT_EQ(TipoDePosicion(-1, 1), 0);
}

TEST(LogicaOrigenDatos, CambioDeOrigen)
{
    // The common starting point: p is set back to it before most changes, so that a single field
    // differs in each comparison.
    const OrigenPagina odbc{true, QStringLiteral("/d/bd.mdb"), QStringLiteral("Velmora"), QStringLiteral("UID=a"), 2};
    OrigenPagina p = odbc;
    EXPECT_FALSE(OrigenCambiado(odbc, p));
    // The file of the other kind plays no part.
    p.archivo = QStringLiteral("/otra.mdb");
    EXPECT_FALSE(OrigenCambiado(odbc, p));
    p = odbc;
    // Names are compared with case, so a change of case alone counts as another source.
    p.dsn = QStringLiteral("velmora");
    EXPECT_TRUE(OrigenCambiado(odbc, p));
    p = odbc;
    p.params = QStringLiteral("UID=b");
    EXPECT_TRUE(OrigenCambiado(odbc, p));
    p = odbc;
    p.tipo = 1;
    EXPECT_TRUE(OrigenCambiado(odbc, p));
    p = odbc;
    p.odbc = false;
    EXPECT_TRUE(OrigenCambiado(odbc, p));

    OrigenPagina archivo = odbc;
    archivo.odbc = false;
    p = archivo;
    // With a file in use the DSN is ignored, the mirror of the ODBC case above.
    p.dsn = QStringLiteral("Otro");
    EXPECT_FALSE(OrigenCambiado(archivo, p));
    p.archivo = QStringLiteral("/D/bd.mdb");
    EXPECT_TRUE(OrigenCambiado(archivo, p));
}

TEST(LogicaOrigenDatos, NombresDeOrigen)
{
    // An equals sign and an empty name pass: the check looks only for characters it forbids, not
    // for a usable name.
    for (const char* bueno : {"Velmora", "Mi origen", "a=b", ""})
        EXPECT_TRUE(NombreDSNValido(QString::fromUtf8(bueno))) << bueno;
    // The line feed in the last name is character 10, below the limit of 32.
    for (const char* malo : {"Velmora;UID=root", "{x}", "a}", "a{", "a\nb"})
        EXPECT_FALSE(NombreDSNValido(QString::fromUtf8(malo))) << malo;
}

TEST(LogicaOrigenDatos, TextosDelFallo)
{
    const TextosPrueba t{QStringLiteral("Bien"),       QStringLiteral("Sin archivo"), QStringLiteral("Pista archivo."),
                         QStringLiteral("Sin origen"), QStringLiteral("Pista ODBC."), QStringLiteral("Fallo"), {}};
    const ResultadoPrueba r{3044, QStringLiteral("No existe")};
    // Without the blank the word and the number run together; the next check sets it and also
    // switches to the file hint.
    EXPECT_EQ(ExtendidoFalloPrueba(t, true, r, false), QStringLiteral("Pista ODBC.\r\nFallo3044: No existe"));
    EXPECT_EQ(ExtendidoFalloPrueba(t, false, r, true), QStringLiteral("Pista archivo.\r\nFallo 3044: No existe"));
    EXPECT_EQ(MensajeFalloPrueba(t, true), QStringLiteral("Sin origen"));
    EXPECT_EQ(MensajeFalloPrueba(t, false), QStringLiteral("Sin archivo"));
    EXPECT_EQ(TextoUltimoBackup(QString(), QStringLiteral("nunca")), QStringLiteral("nunca"));
    EXPECT_EQ(TextoUltimoBackup(QStringLiteral("3/7/2025"), QStringLiteral("nunca")), QStringLiteral("3/7/2025"));
}

TEST(LogicaOrigenDatos, PruebaDeArchivo)
{
    CarpetaTemporal tmp;
    cDatabase::CreateMDB(tmp.Ruta(QStringLiteral("bd.mdb")));
    OrigenPagina o;
    // A relative file is taken against the base folder.
    o.archivo = QStringLiteral("bd.mdb");
    EXPECT_TRUE(PruebaOrigen(o, tmp.Ruta(QString())).ok());
    o.archivo = QStringLiteral("falta.mdb");
    const ResultadoPrueba r = PruebaOrigen(o, tmp.Ruta(QString()));
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.numero, 0);
    EXPECT_FALSE(r.descripcion.isEmpty());
    // Nothing is made where the file was missing.
    EXPECT_FALSE(QFile::exists(tmp.Ruta(QStringLiteral("falta.mdb"))));
}

TEST(LogicaOrigenDatos, PruebaDeOrigenODBC)
{
    OrigenPagina o;
    o.odbc = true;
    // A name that would add keys to the connection text is not tried.
    o.dsn = QStringLiteral("Velmora;DRIVER=x");
    // The base folder is left empty because the ODBC branch does not use it.
    ResultadoPrueba r = PruebaOrigen(o, QString());
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.descripcion.contains(QStringLiteral("«;»")));
    o.dsn = QStringLiteral("NoExisteEsteOrigen");
    r = PruebaOrigen(o, QString());
    EXPECT_FALSE(r.ok());
    // The source's name in the description shows that this failure came from the attempt to
    // connect, not from the name check, whose fixed text names no source.
    EXPECT_TRUE(r.descripcion.contains(QStringLiteral("NoExisteEsteOrigen"))) << r.descripcion.toStdString();

    const QByteArray dsn = qgetenv("VELMORA_TEST_DSN");
    // The skip leaves the test here, after the checks above have run.
    if (dsn.isEmpty())
        GTEST_SKIP() << "no private server";
    o.dsn = QString::fromUtf8(dsn);
    r = PruebaOrigen(o, QString());
    EXPECT_TRUE(r.ok()) << r.descripcion.toStdString();
    EXPECT_TRUE(OrigenesDatosSistema().contains(o.dsn));
}

} // namespace
