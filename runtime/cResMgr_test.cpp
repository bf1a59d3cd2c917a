/*
 * The tests put containers together byte by byte, write them to a temporary folder and open them
 * with the reader, then check the index, the data and the last error. Building the bytes by hand
 * lets them contain sizes, tags and trailers that are damaged on purpose. The fixture keeps one
 * reader for the whole test, so a test that opens several files also checks that each opening
 * starts afresh.
 */
#include "runtime/cResMgr.h"

#include "runtime/Cp1252.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/Prueba.h"

#include <QBuffer>
#include <QDir>
#include <QtEndian>
#include <map>
#include <set>
#include <gtest/gtest.h>

namespace {

// Four bytes, lowest first, the order in which ReadResourceLong takes them.
QByteArray Largo(std::int32_t n)
{
    QByteArray b(4, '\0');
    qToLittleEndian(n, b.data());
    return b;
}

// Pads with NULs on the right and cuts at four bytes: "PNG" gains one NUL, "Map#" fits as it is.
QByteArray Etiqueta(const QByteArray& tag)
{
    return tag.leftJustified(4, '\0', true);
}

// The size field includes the 16 bytes of the header, so the data "uno" is announced as 19.
QByteArray Registro(const QByteArray& tag, std::int32_t id, const QByteArray& datos, std::int32_t extra = 0)
{
    return Largo(16 + static_cast<std::int32_t>(datos.size())) + Etiqueta(tag) + Largo(id) + Largo(extra) + datos;
}

// Eight bytes in all, which puts the first record at offset 8 from the start of the container.
QByteArray Cabecera(std::int32_t version = 1)
{
    return QByteArray("VRsF") + Largo(version);
}

// A real encoded picture. Tests can recognise it after decoding by the size they asked for.
QByteArray Png(int ancho, int alto)
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return datos;
}

class ResMgrTest : public ::testing::Test {
protected:
    // Rewrites the same file at each call and opens it again with the same reader.
    void Abre(const QByteArray& datos)
    {
        dir.Escribe(QStringLiteral("r.vrf"), datos);
        res.OpenFile(dir.Ruta(QStringLiteral("r.vrf")));
    }

    CarpetaTemporal dir;
    cResMgr res;
};

TEST_F(ResMgrTest, IndexesRecordsAndReadsTexts)
{
    // The ñ is a single byte in Windows-1252, so the comparison further down also proves the
    // conversion of the text.
    const QByteArray mapa = ACp1252(QStringLiteral("1:12\r\n2:15\r\nañadir"));
    Abre(Cabecera() + Registro("PNG", 1, "uno") + Registro("PNG", 5, "cinco") + Registro("Map#", 1, mapa)
         + Registro("PNG", 5, "cinco bis"));
    ASSERT_TRUE(res.IsOpen());
    EXPECT_EQ(res.LastError(), 0);
    EXPECT_EQ(res.Inicio(), 0);
    // The highest id, not a count: there are only two ids here, 1 and 5.
    EXPECT_EQ(res.GetNumResources(QStringLiteral("PNG")), 5);
    EXPECT_EQ(res.GetNumResources(QStringLiteral("PNG2")), 0);
    for (int id : {1, 5})
        EXPECT_TRUE(res.ResourceExists(QStringLiteral("PNG"), id)) << id;
    // These are the ids below 1, the gaps between 1 and 5, and the first one past the highest.
    for (int id : {-1, 0, 2, 3, 4, 6})
        EXPECT_FALSE(res.ResourceExists(QStringLiteral("PNG"), id)) << id;
    EXPECT_EQ(res.GetResourceString(QStringLiteral("Map#"), 1), QStringLiteral("1:12\r\n2:15\r\nañadir"));
    // The later of two records with one type and id counts.
    EXPECT_EQ(res.GetResourceString(QStringLiteral("PNG"), 5), QStringLiteral("cinco bis"));
    EXPECT_EQ(res.GetResourceString(QStringLiteral("PNG"), 2), QString());
    EXPECT_EQ(res.GetResourceString(QStringLiteral("XXX"), 1), QString());
    // Asking for a resource that is not there gives an empty text but is no error.
    EXPECT_EQ(res.LastError(), 0);
}

TEST_F(ResMgrTest, TagsIgnoreNulWhereverTheyStand)
{
    // Written out by hand because Etiqueta pads only on the right. The explicit length 4 keeps the
    // NULs in the arrays, and 19 is the header of 16 plus three bytes of data.
    Abre(Cabecera() + Largo(19) + QByteArray("PNG\0", 4) + Largo(1) + Largo(0) + "abc" + Largo(19)
         + QByteArray("\0PNG", 4) + Largo(2) + Largo(0) + "def");
    ASSERT_TRUE(res.IsOpen());
    EXPECT_EQ(res.GetNumResources(QStringLiteral("PNG")), 2);
    EXPECT_EQ(res.GetResourceString(QStringLiteral("PNG"), 2), QStringLiteral("def"));
}

TEST_F(ResMgrTest, TrailerNamesTheStartOfAnAppendedContainer)
{
    const QByteArray delante(100, 'x');
    // The last 12 bytes are the trailer: the tag, a 7 that the reader skips, and the start at 100.
    // The zero size before it matters: without it the walk would take the trailer for a record,
    // run out of bytes after 12 of the 16 in a header, and close the file with error 62.
    Abre(delante + Cabecera() + Registro("PNG", 1, "dato") + Largo(0) + QByteArray("VRsF") + Largo(7) + Largo(100));
    ASSERT_TRUE(res.IsOpen()) << res.LastErrorText().toStdString();
    EXPECT_EQ(res.Inicio(), 100);
    EXPECT_EQ(res.GetResourceString(QStringLiteral("PNG"), 1), QStringLiteral("dato"));
}

TEST_F(ResMgrTest, SizeZeroEndsTheRecords)
{
    // The record after the zero is whole and valid, yet it must not be reached.
    Abre(Cabecera() + Registro("PNG", 1, "a") + Largo(0) + Registro("PNG", 2, "b"));
    ASSERT_TRUE(res.IsOpen());
    EXPECT_EQ(res.GetNumResources(QStringLiteral("PNG")), 1);
}

TEST_F(ResMgrTest, SmallFileIsReadWithoutTrailer)
{
    // Twelve bytes, one fewer than the reader needs before it looks for a trailer.
    Abre(Cabecera() + Largo(0));
    EXPECT_TRUE(res.IsOpen());
    // With the header alone the walk starts at 8, which is already the end, so the missing zero
    // size does no harm.
    Abre(Cabecera());
    EXPECT_TRUE(res.IsOpen());
    EXPECT_EQ(res.GetNumResources(QStringLiteral("PNG")), 0);
}

TEST_F(ResMgrTest, WrongMagicVersionOrMissingFile)
{
    struct Caso {
        QByteArray datos;
        int error;
    };
    // The tag is compared with its case, so "VRSF" fails. Version -5 opens because only 2 and
    // above are refused. Five bytes hold the tag but not the whole version, which gives 62 instead
    // of -1.
    const Caso casos[] = {
        {QByteArray("VRSF") + Largo(1) + Registro("PNG", 1, "a"), -1},
        {Cabecera(2) + Registro("PNG", 1, "a"), -2},
        {Cabecera(-5) + Registro("PNG", 1, "a"), 0},
        {QByteArray(), -1},
        {"VRs", -1},
        {QByteArray("VRsF") + "\1", 62},
        // A trailer naming a start outside the file.
        {Cabecera() + QByteArray("VRsF") + Largo(0) + Largo(-40), -1},
        {Cabecera() + QByteArray("VRsF") + Largo(0) + Largo(1 << 30), -1},
    };
    for (const Caso& c : casos) {
        Abre(c.datos);
        // An error and an open file exclude each other after OpenFile.
        EXPECT_EQ(res.IsOpen(), c.error == 0) << c.datos.toHex().constData();
        EXPECT_EQ(res.LastError(), c.error) << c.datos.toHex().constData();
    }
    Abre(Cabecera(2));
    EXPECT_EQ(res.LastErrorText(), QStringLiteral("La versión del archivo de recursos es incorrecta"));
    res.OpenFile(dir.Ruta(QStringLiteral("no-existe.vrf")));
    EXPECT_FALSE(res.IsOpen());
    EXPECT_EQ(res.LastError(), 53);
    EXPECT_EQ(res.LastErrorText(), QStringLiteral("No se ha encontrado el archivo"));
    res.ClearError();
    EXPECT_EQ(res.LastError(), 0);
    EXPECT_TRUE(res.LastErrorText().isEmpty());
}

TEST_F(ResMgrTest, DamagedRecords)
{
    // Below its own header: the walk would go backwards or stand still.
    for (std::int32_t tamano : {-16, -1, 1, 8, 15}) {
        // The bad record has its full 16 bytes of header, so it is the size that is refused and
        // not a short read. Size 0 is left out of the list because it ends the records normally.
        Abre(Cabecera() + Registro("PNG", 1, "a") + Largo(tamano) + Etiqueta("PNG") + Largo(2) + Largo(0));
        EXPECT_FALSE(res.IsOpen()) << tamano;
        EXPECT_EQ(res.LastError(), 321) << tamano;
        // What was indexed before the damage stays known.
        EXPECT_TRUE(res.ResourceExists(QStringLiteral("PNG"), 1));
    }
    // Beyond the end: the record is not indexed; the ones before stay readable.
    Abre(Cabecera() + Registro("PNG", 1, "a") + Largo(1000) + Etiqueta("PNG") + Largo(2) + Largo(0) + "corto");
    // The record announces 1000 bytes where 21 remain. That ends the walk without an error and
    // leaves the file open, unlike a size that is too small.
    ASSERT_TRUE(res.IsOpen());
    EXPECT_FALSE(res.ResourceExists(QStringLiteral("PNG"), 2));
    EXPECT_EQ(res.GetResourceString(QStringLiteral("PNG"), 1), QStringLiteral("a"));
    // A header cut short closes the file.
    Abre(Cabecera() + Registro("PNG", 1, "a") + Largo(20) + "PN");
    // The size 20 can be read, but only two of the four tag bytes follow it.
    EXPECT_FALSE(res.IsOpen());
    EXPECT_EQ(res.LastError(), 62);
}

TEST_F(ResMgrTest, LargeIdsCostNoTable)
{
    // The high id comes first, so the record with id 3 must not lower the maximum. The ids -7 and
    // 0 are walked over without entering the index.
    Abre(Cabecera() + Registro("PNG", 2000000000, "lejos") + Registro("PNG", 3, "cerca")
         + Registro("PNG", -7, "negativo") + Registro("PNG", 0, "cero"));
    ASSERT_TRUE(res.IsOpen());
    EXPECT_EQ(res.GetNumResources(QStringLiteral("PNG")), 2000000000);
    EXPECT_EQ(res.GetResourceString(QStringLiteral("PNG"), 2000000000), QStringLiteral("lejos"));
    EXPECT_FALSE(res.ResourceExists(QStringLiteral("PNG"), 1999999999));
    EXPECT_FALSE(res.ResourceExists(QStringLiteral("PNG"), 0));
    EXPECT_FALSE(res.ResourceExists(QStringLiteral("PNG"), -7));
}

// Start-up's walk over the pictures visits the ids the file holds, however
// high: the highest id of a type is no count of its pictures.
TEST_F(ResMgrTest, PictureWalkVisitsOnlyTheIdsHeld)
{
    // The first two lines name resources and pictures that exist. The third has no colon, and the
    // last asks for picture 99, which the store does not have.
    const QByteArray mapa = ACp1252(QStringLiteral("7:12\r\n2147483647:13\r\nsin dos puntos\r\n7:99"));
    // Each valid picture has its own width, from 2 to 6, so the result shows which one landed at
    // which number. PNG 5 has an id but cannot be decoded.
    Abre(Cabecera() + Registro("PNG", 3, Png(2, 2)) + Registro("PNG", 2147482000, Png(3, 3))
         + Registro("PNG", 2147483647, Png(4, 4)) + Registro("PNG", 5, "no es imagen") + Registro("PNG2", 7, Png(5, 5))
         + Registro("PNG2", 2147483647, Png(6, 6)) + Registro("Map#", 1, mapa));
    ASSERT_TRUE(res.IsOpen());
    std::vector<std::int32_t> esperados{3, 5, 2147482000, 2147483647};
    EXPECT_EQ(res.Ids(QStringLiteral("PNG")), esperados);
    EXPECT_TRUE(res.Ids(QStringLiteral("BMP")).empty());

    std::map<int, int> puestas; // number -> width
    const std::set<int> existentes{12, 13};
    LeeImagenesRecursos(
        res, [&](int n, const QImage& img) { puestas[n] = img.width(); },
        [&](int n) { return existentes.count(n) != 0; });
    // 1000 + 2147483647 does not fit a picture number: skipped, not wrapped.
    const std::map<int, int> esperadas{{1003, 2}, {2147483000, 3}, {12, 5}, {13, 6}};
    EXPECT_EQ(puestas, esperadas);
}

TEST_F(ResMgrTest, LongTextIsCutAt65535Bytes)
{
    // The reader asks for only 65535 of the 70000 bytes.
    Abre(Cabecera() + Registro("TXT", 1, QByteArray(70000, 'a')));
    EXPECT_EQ(res.GetResourceString(QStringLiteral("TXT"), 1).size(), 65535);
}

TEST_F(ResMgrTest, SaveResourceCopiesTheDataInBlocks)
{
    // Three blocks of 65536 bytes make 196608, so 3392 remain for a shorter last one. The values
    // run through all 256 bytes, NUL included.
    QByteArray grande(200000, '\0');
    for (int i = 0; i < grande.size(); ++i)
        grande[i] = static_cast<char>(i * 7);
    Abre(Cabecera() + Registro("PNG", 1, grande) + Registro("PNG", 2, QByteArray()));
    ASSERT_TRUE(res.IsOpen());
    res.SaveResource(QStringLiteral("PNG"), 1, dir.Ruta(QStringLiteral("uno.png")));
    EXPECT_EQ(res.LastError(), 0);
    EXPECT_EQ(dir.Lee(QStringLiteral("uno.png")), grande);
    // A resource with no data still creates its file, whereas the missing id 3 creates none.
    res.SaveResource(QStringLiteral("PNG"), 2, dir.Ruta(QStringLiteral("dos.png")));
    EXPECT_TRUE(QFileInfo::exists(dir.Ruta(QStringLiteral("dos.png"))));
    EXPECT_EQ(QFileInfo(dir.Ruta(QStringLiteral("dos.png"))).size(), 0);
    res.SaveResource(QStringLiteral("PNG"), 3, dir.Ruta(QStringLiteral("tres.png")));
    EXPECT_FALSE(QFileInfo::exists(dir.Ruta(QStringLiteral("tres.png"))));
    // Closing keeps the index; reading then reports an error instead of data.
    res.CloseFile();
    EXPECT_FALSE(res.IsOpen());
    EXPECT_TRUE(res.ResourceExists(QStringLiteral("PNG"), 1));
    EXPECT_EQ(res.GetResourceString(QStringLiteral("PNG"), 1), QString());
    EXPECT_NE(res.LastError(), 0);
}

// A save stopped by the limit on this program's files (in the middle, or
// with nothing left to write but the end): the earlier file stays, nothing
// is left over, and error 61 says the folder and that cause.
TEST_F(ResMgrTest, SaveResourceAtTheLargestSizeSaysSoAndKeepsTheFile)
{
    Abre(Cabecera() + Registro("PNG", 1, QByteArray(200000, 'p')) + Registro("PNG", 2, QByteArray(1000, 'q')));
    ASSERT_TRUE(res.IsOpen());
    // The first save needs 200000 bytes and may write 1000; the second lacks a single byte.
    for (const auto& [id, limite] : {std::pair{1, rlim_t(1000)}, std::pair{2, rlim_t(999)}}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(dir.Escribe(QStringLiteral("uno.png"), "anterior"));
        {
            // The inner block confines the limit to the save, so that the checks and the next
            // round's writing run outside it.
            LimiteTamañoArchivos l(limite);
            res.SaveResource(QStringLiteral("PNG"), id, dir.Ruta(QStringLiteral("uno.png")));
        }
        EXPECT_EQ(res.LastError(), 61);
        EXPECT_EQ(res.LastErrorText(), QStringLiteral("No se puede escribir en la carpeta %1: %2.")
                                           .arg(QDir::toNativeSeparators(dir.Ruta()), MotivoLimiteTamaño()));
        EXPECT_EQ(dir.Lee(QStringLiteral("uno.png")), QByteArray("anterior"));
        // Hidden files are listed too, so a leftover temporary file with a leading dot would also
        // show.
        EXPECT_EQ(QDir(dir.Ruta()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("r.vrf"), QStringLiteral("uno.png")}));
    }
}

TEST_F(ResMgrTest, PicturesDecodeFromMemory)
{
    // Record 3 begins as a real PNG but stops after 30 bytes, so it has to fail in decoding, not
    // in the lookup.
    Abre(Cabecera() + Registro("PNG", 1, Png(16, 8)) + Registro("PNG", 2, "no es una imagen")
         + Registro("PNG", 3, Png(4, 4).left(30)));
    ASSERT_TRUE(res.IsOpen());
    const QImage img = res.GetResourcePicture(QStringLiteral("PNG"), 1);
    EXPECT_EQ(img.size(), QSize(16, 8));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(res.GetResourcePicture(QStringLiteral("PNG"), 2).isNull());
    EXPECT_EQ(res.LastError(), 321);
    EXPECT_TRUE(res.GetResourcePicture(QStringLiteral("PNG"), 3).isNull());
    EXPECT_TRUE(res.GetResourcePicture(QStringLiteral("PNG"), 9).isNull());
    // A limit of 10 bytes is below the size of any PNG, so the data is refused whole and not cut.
    EXPECT_TRUE(res.GetResourceData(QStringLiteral("PNG"), 1, 10).isEmpty());
    EXPECT_EQ(res.LastError(), 7);
}

TEST_F(ResMgrTest, PictureAnnouncingHugeSizeIsNotDecoded)
{
    // A PNG header announcing 60000 x 60000 pixels, with no image data behind it.
    QByteArray png = Png(1, 1);
    // Width and height stand at bytes 16 and 20 of a PNG, highest byte first, after the signature
    // and the length and type of the first chunk. The product, 3600000000, is far above the
    // 67108864 pixels allowed.
    qToBigEndian<quint32>(60000, png.data() + 16);
    qToBigEndian<quint32>(60000, png.data() + 20);
    Abre(Cabecera() + Registro("PNG", 1, png));
    EXPECT_TRUE(res.GetResourcePicture(QStringLiteral("PNG"), 1).isNull());
    // Any error number will do, whether the size check or the decoder refuses the picture.
    EXPECT_NE(res.LastError(), 0);
}

} // namespace
