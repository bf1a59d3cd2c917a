/*
 * Checks how the name for a copied media file is settled, from the string helpers up to the
 * functions that read the disk. The string tests run tables of inputs and print the failing row.
 * The file tests lay out small folders through CarpetaTemporal and then look at destino and copiar
 * together, since the pair tells a caller both which file to use and whether to write it. Errors
 * are checked by their number, with ADD_FAILURE marking the path where nothing was thrown.
 */
#include "runtime/Colisiones.h"

#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QFileInfo>

#include <gtest/gtest.h>

TEST(Colisiones, NextNames)
{
    // A counter is read as a number and rounded before one is added: "2.5" rounds to 2 and gives
    // 3, while "3.5x" rounds to 4 and gives 5. Text that is no number counts as 0, so "~x" becomes
    // "~1".
    struct {
        const char* ruta;
        const char* siguiente;
    } casos[] = {
        {"/m/foto.png", "/m/foto~1.png"},
        {"/m/foto~1.png", "/m/foto~2.png"},
        {"/m/foto~9.png", "/m/foto~10.png"},
        {"/m/a~b~3.png", "/m/a~1.png"},   // counted after the first "~"
        {"/m/foto~x.png", "/m/foto~1.png"},
        {"/m/foto~2.5.png", "/m/foto~3.png"},
        {"/m/foto~3.5x.png", "/m/foto~5.png"}, // halves to even
        {"/m/leeme", "/m/leeme~1."},
        {"/m/.oculto", "/m/~1.oculto"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SiguienteNombreColision(c.ruta), QString::fromUtf8(c.siguiente)) << c.ruta;
}

TEST(Colisiones, SameBaseName)
{
    struct {
        const char* a;
        const char* b;
        bool igual;
    } casos[] = {
        {"/x/foto.png", "/m/foto.png", true},
        {"/x/foto.png", "/m/FOTO~3.PNG", true},
        {"/x/foto~1.png", "/m/foto~7.png", true},
        {"/x/foto.png", "/m/foto.jpg", false},
        {"/x/foto.png", "/m/fotos.png", false},
        {"/x/a~b.png", "/m/a~b~2.png", false}, // cut at the last "~"
        {"/x/a~b.png", "/m/a~1.png", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MismoNombreBase(c.a, c.b), c.igual) << c.a << " " << c.b;
}

TEST(Colisiones, LastOccurrence)
{
    EXPECT_EQ(BuscaUltimaAparicion("a~b~c", "~"), 4);
    EXPECT_EQ(BuscaUltimaAparicion("abcabc", "bc"), 5);
    EXPECT_EQ(BuscaUltimaAparicion("abc", "x"), 0);
    // The search minds letter case, unlike MismoNombreBase, which takes FOTO~3.PNG for foto.png.
    EXPECT_EQ(BuscaUltimaAparicion("abc", "B"), 0);
}

TEST(Colisiones, ComparingFiles)
{
    CarpetaTemporal t;
    QByteArray grande(200000, 'a');
    QByteArray otroFinal = grande;
    // Same length and a difference only in the last byte, so neither the size nor the first blocks
    // can settle it; the comparison has to read to the end.
    otroFinal[199999] = 'b';
    t.Escribe("g1", grande);
    t.Escribe("g2", grande);
    t.Escribe("g3", otroFinal);
    t.Escribe("corto", "a");
    t.Escribe("v1", "");
    t.Escribe("v2", "");
    EXPECT_TRUE(ArchivosIguales(t.Ruta("g1"), t.Ruta("g2")));
    EXPECT_FALSE(ArchivosIguales(t.Ruta("g1"), t.Ruta("g3")));
    EXPECT_FALSE(ArchivosIguales(t.Ruta("g1"), t.Ruta("corto")));
    EXPECT_TRUE(ArchivosIguales(t.Ruta("v1"), t.Ruta("v2")));
    try {
        // A missing file is an error and not a plain false, even when the other file is empty.
        ArchivosIguales(t.Ruta("v1"), t.Ruta("falta"));
        ADD_FAILURE() << "no error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), CodigoError::ArchivoNoEncontrado);
    }
}

TEST(Colisiones, SettlingTheTarget)
{
    CarpetaTemporal t;
    t.Escribe("origen/foto.png", "nueva");
    const QString origen = t.Ruta("origen/foto.png");

    struct Caso {
        const char* nombre;
        std::vector<std::pair<const char*, QByteArray>> hay;
        const char* esperado;
        bool copiar;
    } casos[] = {
        {"free", {}, "foto.png", true},
        {"same file there", {{"foto.png", "nueva"}}, "foto.png", false},
        {"first variant holds it", {{"foto.png", "vieja"}, {"foto~1.png", "nueva"}}, "foto~1.png", false},
        {"no variant matches", {{"foto.png", "vieja"}, {"foto~1.png", "otra"}}, "foto~2.png", true},
        {"a folder in the way", {{"foto.png/x", "x"}}, "foto~1.png", true},
    };
    for (const Caso& c : casos) {
        CarpetaTemporal m;
        for (const auto& [nombre, datos] : c.hay)
            m.Escribe(QString::fromUtf8(nombre), datos);
        QString destino = m.Ruta("foto.png");
        // Starts as the opposite of the expected value, so the check passes only when the function
        // really sets it.
        bool copiar = !c.copiar;
        ResuelveColisionArchivo(origen, destino, copiar);
        EXPECT_EQ(destino, m.Ruta(QString::fromUtf8(c.esperado))) << c.nombre;
        EXPECT_EQ(copiar, c.copiar) << c.nombre;
    }
}

TEST(Colisiones, NumberedVariantsThatCannotGrowEndInAnError)
{
    // Names brought in by a package can carry any counter; once it cannot
    // grow, the next variant is the name itself.
    CarpetaTemporal t;
    t.Escribe("origen/foto.png", "nueva");
    // The counters lie beyond 2147483647, the largest signed 32-bit value. The names laid out here
    // hold other bytes than the source, so no match can end the search early.
    const std::vector<std::vector<const char*>> casos = {
        {"foto~2147483648.png"},
        {"foto~99999999999999999999.png", "foto~2147483648.png"},
    };
    for (const auto& hay : casos) {
        CarpetaTemporal m;
        for (const char* nombre : hay)
            m.Escribe(QString::fromUtf8(nombre), "vieja");
        QString destino = m.Ruta(QString::fromUtf8(hay.front()));
        bool copiar = true;
        try {
            ResuelveColisionArchivo(t.Ruta("origen/foto.png"), destino, copiar);
            ADD_FAILURE() << "no error: " << qPrintable(destino);
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), CodigoError::Desbordamiento) << hay.front();
        }
    }
    // Just below the limit there is still a free name.
    CarpetaTemporal m;
    m.Escribe("foto~2147483646.png", "vieja");
    QString destino = m.Ruta("foto~2147483646.png");
    bool copiar = false;
    ResuelveColisionArchivo(t.Ruta("origen/foto.png"), destino, copiar);
    EXPECT_EQ(destino, m.Ruta("foto~2147483647.png"));
    EXPECT_TRUE(copiar);
}

TEST(Colisiones, OutsideNamesCannotLeaveTheFolder)
{
    CarpetaTemporal t;
    t.Escribe("origen.png", "x");
    t.Escribe("paquete/foto.png", "x");
    t.Escribe("medios/FOTO.png", "x");
    QString destino;
    bool copiar = true;
    // The backslash has to count as a path separator, so this name would climb out of medios.
    // copiar enters as true to show that a refusal clears it.
    EXPECT_FALSE(ResuelveColisionEnCarpeta(t.Ruta("origen.png"), t.Ruta("medios"), "..\\origen.png", destino, copiar));
    EXPECT_TRUE(destino.isEmpty());
    EXPECT_FALSE(copiar);
    // An absolute path is refused as well.
    EXPECT_FALSE(ResuelveColisionEnCarpeta(t.Ruta("origen.png"), t.Ruta("medios"), t.Ruta("x.png"), destino, copiar));

    ASSERT_TRUE(ResuelveColisionEnCarpeta(t.Ruta("paquete/foto.png"), t.Ruta("medios"), "foto.png", destino, copiar));
    EXPECT_EQ(destino, t.Ruta("medios/FOTO.png")); // the same file, found whatever its case
    EXPECT_FALSE(copiar);
}
