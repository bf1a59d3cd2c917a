/*
 * Checks the container by comparing whole files byte for byte, by reading back what was written,
 * and by opening files built by hand with a chosen defect. Most cases work in a temporary folder
 * of their own: a source is written, packed through cVPK into c.vpk, and the result is read raw or
 * through a second open. Refusals are compared by number through NumeroDe, where 0 stands for
 * success. Several cases also list the folder afterwards, since a failure must leave neither a
 * partial file nor a changed target.
 */
#include "package/archivo/cVPK.h"

#include "package/archivo/PruebaArchivo.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace prueba;

namespace {

// Gives 0 when nothing is thrown, so one comparison covers success and refusal alike. An exception
// of another type is not caught and fails the test.
int NumeroDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErrorEjecucion& e) {
        return e.Numero();
    }
    return 0;
}

QByteArray Vacio()
{
    // The head takes 4 + 4 + 4 + 2 = 14 bytes, its last two being an empty property bag, so the
    // directory starts at 14. "VDir" and a zero Offset bring it to 22, and the tail repeating
    // signature, version and directory position ends it at 34.
    return "VPkg" + I32(65536) + I32(14) + I16(0) + "VDir" + I32(0) + "VPkg" + I32(65536) + I32(14);
}

// The container written with one file added under "f" in the mode given.
QByteArray ConUno(const CarpetaTemporal& dir, const QByteArray& datos, std::uint8_t cmode,
                  std::vector<float>* avance = nullptr)
{
    EscribeArchivo(dir.Ruta("origen"), datos);
    cVPK v;
    if (avance)
        v.Progress = [avance](float& p) { avance->push_back(p); };
    // Progress is set before this call, so a sequence recorded through avance would also show a
    // report made by NewFile or CloseFile.
    v.NewFile(dir.Ruta("c.vpk"));
    v.AddFromFile("f", cmode, dir.Ruta("origen"));
    v.CloseFile();
    return LeeArchivo(dir.Ruta("c.vpk"));
}

// Works on a container being written as well as on an opened one, as GetFileCount and GetFileInfo
// answer in both states.
QStringList Nombres(cVPK& v)
{
    QStringList r;
    for (int i = 0; i < v.GetFileCount(); ++i)
        r << v.GetFileInfo(i).Name;
    return r;
}

TEST(Contenedor, EmptyContainerIsTheThirtyFourBytesAndOpensEmpty)
{
    CarpetaTemporal dir;
    cVPK v;
    v.NewFile(dir.Ruta("c.vpk"));
    v.CloseFile();
    EXPECT_EQ(LeeArchivo(dir.Ruta("c.vpk")), Vacio());
    v.OpenFile(dir.Ruta("c.vpk"));
    EXPECT_EQ(v.GetFileCount(), 0);
    v.CloseFile();
    // Hidden names are listed too, so a temporary file left behind by NewFile would be seen.
    EXPECT_EQ(QDir(dir.Ruta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"c.vpk"});
}

TEST(Contenedor, StoredAbcIsTheWorkedExampleByteForByte)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("a.txt"), "abc");
    cVPK v;
    v.NewFile(dir.Ruta("c.vpk"));
    v.AddFromFile("a.txt", 0, dir.Ruta("a.txt"));
    v.CloseFile();
    // The header is 28 + 5 = 33 bytes. The data follow the 14 bytes of the head, this header and
    // its empty 2-byte bag: 14 + 33 + 2 = 49.
    const QByteArray cab = I32(49) + I16(5) + "a.txt" + I32(0) + QByteArray(2, '\0') + I16(0) + I16(0) + I32(3) +
                           I32(3) + I32(0);
    // The stored data take 4 + 4 + 3 + 4 = 15 bytes, so the directory starts at 49 + 15 = 64. It
    // repeats the header without a bag and ends with a zero Offset.
    const QByteArray esperado = "VPkg" + I32(65536) + I32(64) + I16(0) + cab + I16(0) + I32(3) + I32(3) + "abc" +
                                I32(0) + "VDir" + cab + I32(0) + "VPkg" + I32(65536) + I32(64);
    // 64 bytes up to the directory, then 4 for "VDir", 33 for the header, 4 for the zero and 12
    // for the tail.
    ASSERT_EQ(esperado.size(), 117);
    EXPECT_EQ(LeeArchivo(dir.Ruta("c.vpk")), esperado);
}

TEST(Contenedor, DeflateCutsOneMebibyteBlocks)
{
    struct Caso {
        qsizetype largo;
        std::vector<std::int32_t> us;
    };
    // Blocks of a large file are compressed side by side: each must still be
    // zlib's level 9 of its own bytes, in order.
    std::vector<std::int32_t> nueve(9, 1048576);
    nueve.push_back(5);
    // The sizes stand at the edges of a block: nothing gives no block, 1048576 gives one, and a
    // byte more gives a second block of 1. The last size needs ten blocks, more than the eight
    // compressed in one batch, so the order across batches is checked too.
    const Caso casos[] = {{0, {}}, {1048576, {1048576}}, {1048577, {1048576, 1}}, {9 * 1048576 + 5, nueve}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.largo);
        CarpetaTemporal dir;
        const QByteArray datos = Aleatorios(c.largo, 7);
        const QByteArray b = ConUno(dir, datos, 1);
        const std::int32_t offset = LeeI32(b, 14);
        // Head, fixed header, the one letter of "f" and an empty bag: 45.
        EXPECT_EQ(offset, 14 + 28 + 1 + 2);
        // CSize is at byte 35: past the head come Offset, the name's count and letter, Flags, the
        // two mode bytes, date and time, and OSize.
        const std::int32_t csize = LeeI32(b, 14 + 4 + 2 + 1 + 4 + 2 + 4 + 4);
        EXPECT_EQ(LeeI32(b, 14 + 4 + 2 + 1 + 4 + 2 + 4), std::int32_t(c.largo)); // OSize
        qsizetype pos = offset;
        std::int64_t suma = 0;
        qsizetype origen = 0;
        for (std::int32_t u : c.us) {
            const std::int32_t C = LeeI32(b, pos);
            EXPECT_EQ(LeeI32(b, pos + 4), u);
            // zlib is called here with its own bound as room, while the writer offers a different
            // amount; the output must not depend on that.
            std::vector<Bytef> z(compressBound(uLong(u)));
            uLongf n = uLongf(z.size());
            ASSERT_EQ(compress2(z.data(), &n, reinterpret_cast<const Bytef*>(datos.constData() + origen), uLong(u), 9),
                      Z_OK);
            EXPECT_EQ(b.mid(pos + 8, C), QByteArray(reinterpret_cast<const char*>(z.data()), qsizetype(n)));
            origen += u;
            EXPECT_EQ(LeeI32(b, pos + 8 + C), 0);
            suma += C;
            // Two length fields before the data and a zero after them make 12 bytes of framing.
            pos += 12 + C;
        }
        // The sum leaves the framing out; for the empty source both sides are 0.
        EXPECT_EQ(csize, suma);
        EXPECT_EQ(LeeI32(b, 8), pos); // D right after the last block
        EXPECT_EQ(b.mid(pos, 4), "VDir");
        cVPK v;
        v.OpenFile(dir.Ruta("c.vpk"));
        v.ExtractToFile(0, dir.Ruta("fuera"));
        EXPECT_EQ(LeeArchivo(dir.Ruta("fuera")), datos);
    }
}

// A file of a dozen blocks, some that shrink and some that do not, among
// small entries of both modes; all read through one opened container.
TEST(Contenedor, ManyBlockEntryAmongOthers)
{
    CarpetaTemporal dir;
    QByteArray grande;
    // Odd blocks are filled by Aleatorios and even ones with repeating text; i + 1 as a factor
    // makes the text differ from block to block, so blocks swapped in the output would be noticed.
    for (int i = 0; i < 12; ++i) {
        if (i % 2) {
            grande += Aleatorios(1048576, quint32(i));
        } else {
            QByteArray t;
            for (int n = 0; t.size() < 1048576; ++n)
                t += "pregunta " + QByteArray::number(n * (i + 1)) + " respuesta correcta\r\n";
            grande += t.left(1048576);
        }
    }
    // Seven bytes more, so the entry ends in a thirteenth, short block.
    grande += "fin del";
    const struct {
        const char* nombre;
        std::uint8_t cmode;
        QByteArray datos;
    } entradas[] = {{"grande", 1, grande},
                    {"sub\\texto.txt", 1, QByteArray(5000, 'q') + "x"},
                    {"guardado.bin", 0, Aleatorios(3000, 9)},
                    {"sub\\otro.bin", 1, Aleatorios(70000, 10)}};
    {
        cVPK v;
        v.NewFile(dir.Ruta("c.vpk"));
        for (const auto& e : entradas) {
            // The same source path is overwritten for each entry, so AddFromFile must have taken
            // the data by the time it returns.
            EscribeArchivo(dir.Ruta("o"), e.datos);
            v.AddFromFile(e.nombre, e.cmode, dir.Ruta("o"));
        }
        v.CloseFile();
    }
    const QByteArray sano = LeeArchivo(dir.Ruta("c.vpk"));
    // Where the big entry's block k starts: its data follow its header at 14.
    auto bloque = [&](int k) {
        // "grande" has six letters, so its data start at 14 + 28 + 6 + 2 = 50. Later blocks are
        // found by walking the C fields, as a reader has to.
        qsizetype pos = 14 + 28 + 6 + 2;
        for (int j = 0; j < k; ++j)
            pos += 12 + LeeI32(sano, pos);
        return pos;
    };
    // A block in the middle: six good blocks have already been decoded when the damage is met,
    // which is when a partial target could be left.
    const qsizetype seis = bloque(6);
    const std::int32_t c6 = LeeI32(sano, seis);
    const struct {
        const char* caso;
        qsizetype donde;
        // The offsets follow the framing: C at the block's start, U four bytes on, data eight
        // bytes on. The last four data bytes are zlib's Adler-32 sum, so the third case spoils the
        // check and not the content. A U of 1048575 is one less than what comes out, and the huge
        // C must be refused before a buffer of that size is asked for.
        QByteArray bytes;
    } casos[] = {
        {"sana", 0, {}},
        {"zlib roto en el bloque 6", seis + 8 + c6 / 2, QByteArray(8, '\x55')},
        {"suma adler del bloque 6", seis + 8 + c6 - 2, "\xff\xff"},
        {"U del bloque 6 de menos", seis + 4, I32(1048575)},
        {"C del bloque 6 enorme", seis, I32(0x7ffffff0)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QByteArray b = sano;
        // The sound case replaces zero bytes at 0 and so changes nothing; its empty replacement
        // also tells it apart below.
        b.replace(c.donde, c.bytes.size(), c.bytes);
        EscribeArchivo(dir.Ruta("c.vpk"), b);
        // Removed for each case, so that files extracted in the case before cannot pass for
        // results of this one.
        QDir(dir.Ruta("destino")).removeRecursively();
        // Stands where entry 0 goes; finding it again after the failure shows that the target was
        // not touched.
        EscribeArchivo(dir.Ruta("destino/grande"), "anterior");
        cVPK v;
        v.OpenFile(dir.Ruta("c.vpk"));
        ASSERT_EQ(v.GetFileCount(), 4);
        // Backwards first, then forwards: every entry found wherever the last one ended.
        for (int i : {3, 2, 1, 0, 1, 2, 3}) {
            SCOPED_TRACE(i);
            const int error = NumeroDe([&] { v.ExtractToFolder(i, dir.Ruta("destino")); });
            const QString ruta = dir.Ruta("destino/" + QString(entradas[i].nombre).replace(u'\\', u'/'));
            if (i == 0 && c.bytes.size() > 0) {
                EXPECT_EQ(error, 518);
                // Holds although the six blocks before the damaged one were decoded well.
                EXPECT_EQ(LeeArchivo(ruta), "anterior");
            } else {
                EXPECT_EQ(error, 0);
                // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes.
                EXPECT_TRUE(LeeArchivo(ruta) == entradas[i].datos);
            }
        }
        // No partial file beside the targets.
        EXPECT_EQ(QDir(dir.Ruta("destino")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"grande", "guardado.bin", "sub"}));
        EXPECT_EQ(QDir(dir.Ruta("destino/sub")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"otro.bin", "texto.txt"}));
    }
}

TEST(Contenedor, ProgressSequences)
{
    struct Caso {
        qsizetype largo;
        std::uint8_t cmode;
        std::vector<float> alAnadir, alExtraer;
    };
    // A source shorter than a chunk reports the two ends alone. One of exactly 2048 bytes fills a
    // round, which reports 100, and the closing report gives 100 again. With 4097 there are two
    // full rounds, at about 49.99 and 99.98, before the last byte is copied.
    const Caso casos[] = {
        {0, 0, {0, 100}, {0, 100}},
        {2047, 0, {0, 100}, {0, 100}},
        {2048, 0, {0, 100, 100}, {0, 100, 100}},
        {4097, 0, {0, float(2048.0 / 4097 * 100), float(4096.0 / 4097 * 100), 100},
         {0, float(2048.0 / 4097 * 100), float(4096.0 / 4097 * 100), 100}},
        {0, 1, {0, 100}, {0, 100}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.largo << " modo " << int(c.cmode));
        CarpetaTemporal dir;
        std::vector<float> avance;
        ConUno(dir, Aleatorios(c.largo, 3), c.cmode, &avance);
        EXPECT_EQ(avance, c.alAnadir);
        cVPK v;
        avance.clear();
        // Set before OpenFile: the expected sequence leaves no place for a report made while
        // opening.
        v.Progress = [&](float& p) { avance.push_back(p); };
        v.OpenFile(dir.Ruta("c.vpk"));
        v.ExtractToFile(0, dir.Ruta("fuera"));
        EXPECT_EQ(avance, c.alExtraer);
    }
}

TEST(Contenedor, DeflatedThreeBlocksReportByBlock)
{
    CarpetaTemporal dir;
    std::vector<float> avance;
    // Two full blocks and one of a single byte.
    const QByteArray datos = QByteArray(2 * 1048576 + 1, 'x');
    ConUno(dir, datos, 1, &avance);
    // While packing, the share is counted in source bytes: about 50 after the first block, just
    // under 100 after the second, 100 after the third, and 100 once more at the end.
    EXPECT_EQ(avance, (std::vector<float>{0, float(1048576.0 / (2 * 1048576 + 1) * 100),
                                          float(2097152.0 / (2 * 1048576 + 1) * 100), 100, 100}));
    cVPK v;
    avance.clear();
    v.Progress = [&](float& p) { avance.push_back(p); };
    v.OpenFile(dir.Ruta("c.vpk"));
    v.ExtractToFile(0, dir.Ruta("fuera"));
    // While extracting, the share is counted in compressed bytes, which depend on zlib's output,
    // so the values in the middle are not compared.
    ASSERT_EQ(avance.size(), 5u); // 0, one per block, 100
    EXPECT_EQ(avance.front(), 0);
    EXPECT_FLOAT_EQ(avance[3], 100);
    EXPECT_EQ(avance.back(), 100);
    EXPECT_EQ(LeeArchivo(dir.Ruta("fuera")), datos);
}

TEST(Contenedor, RoundTripsInBothModes)
{
    // An empty source, a single byte, exactly one stored chunk, a length that leaves a partial
    // chunk, a long run of one value, and a length that needs a second block.
    const QByteArray datos[] = {QByteArray(), QByteArray("x"), Aleatorios(2048, 1), Aleatorios(300001, 2),
                                QByteArray(1000000, '\x5a'), Aleatorios(1048576 + 4096, 4)};
    for (std::uint8_t cmode : {0, 1}) {
        CarpetaTemporal dir;
        cVPK v;
        v.NewFile(dir.Ruta("c.vpk"));
        int i = 0;
        for (const QByteArray& d : datos) {
            const QString n = QStringLiteral("sub\\dato%1.bin").arg(i++);
            EscribeArchivo(dir.Ruta("o"), d);
            v.AddFromFile(n, cmode, dir.Ruta("o"));
        }
        v.CloseFile();
        // The same object serves for writing and then for reading, as CloseFile leaves it ready
        // for another container.
        v.OpenFile(dir.Ruta("c.vpk"));
        // i has counted the names given out, so it is now the number of entries, six.
        ASSERT_EQ(v.GetFileCount(), i);
        for (int k = 0; k < i; ++k) {
            SCOPED_TRACE(testing::Message() << "modo " << int(cmode) << " entrada " << k);
            const cVPKFileInfo info = v.GetFileInfo(k);
            EXPECT_EQ(info.OSize, datos[k].size());
            EXPECT_EQ(info.CMode, cmode);
            EXPECT_EQ(info.Offset, 0); // the copy leaves out where the data lies
            v.ExtractToFile(k, dir.Ruta("fuera"));
            EXPECT_EQ(LeeArchivo(dir.Ruta("fuera")), datos[k]);
        }
        if (cmode == 1) { // one repeated byte shrinks to almost nothing
            EXPECT_LT(v.GetFileInfo(4).CSize, 5000);
        }
    }
}

TEST(Contenedor, OpenFileRefusals)
{
    struct Caso {
        const char* que;
        QByteArray bytes;
        int numero;
    };
    const QByteArray cola = "VDir" + I32(0) + "VPkg" + I32(65536) + I32(14);
    // The first three fail on the signature, two of them for being too short to hold one. In the
    // property cases the directory position moves by what the bag takes: properties 1 and 2 take 5
    // and 4 bytes before the mark, so 12 + 5 + 4 + 2 = 23, and a single property with one letter
    // gives 19. Version 0 opens, as the refusal is for versions above 65536. A tail with other
    // numbers opens too: it is not compared with the head.
    const Caso casos[] = {
        {"zip", QByteArray("PK\x03\x04", 4) + QByteArray(40, '\0'), 513},
        {"vacio", QByteArray(), 513},
        {"corto", QByteArray("VPk"), 513},
        {"version 65537", "VPkg" + I32(65537) + I32(14) + I16(0) + cola, 514},
        {"version 65536", "VPkg" + I32(65536) + I32(14) + I16(0) + cola, 0},
        {"version 0", "VPkg" + I32(0) + I32(14) + I16(0) + cola, 0},
        {"sin VDir", "VPkg" + I32(65536) + I32(14) + I16(0) + "VDiR" + I32(0), 515},
        {"D pasado el final", "VPkg" + I32(65536) + I32(5000) + I16(0) + cola, 515},
        {"D negativo", "VPkg" + I32(65536) + I32(-8) + I16(0) + cola, 515},
        {"propiedades 1 y 2", "VPkg" + I32(65536) + I32(23) + I16(1) + I16(1) + "a" + I16(2) + I16(0) + I16(0) + cola,
         0},
        {"bytes tras el final", "VPkg" + I32(65536) + I32(14) + I16(0) + cola + "basura", 0},
        {"final que no coincide", "VPkg" + I32(65536) + I32(14) + I16(0) + "VDir" + I32(0) + "VPkg" + I32(9) + I32(99), 0},
        {"propiedad 3", "VPkg" + I32(65536) + I32(19) + I16(3) + I16(1) + "a" + I16(0) + cola, 519},
        {"propiedad 4", "VPkg" + I32(65536) + I32(19) + I16(4) + I16(1) + "a" + I16(0) + cola, 520},
        {"bolsa sin final", "VPkg" + I32(65536) + I32(14) + I16(1) + I16(1) + "a", 515},
        {"propiedad de largo negativo", "VPkg" + I32(65536) + I32(14) + I16(1) + I16(-5) + cola, 515},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        CarpetaTemporal dir;
        EscribeArchivo(dir.Ruta("c.vpk"), c.bytes);
        cVPK v;
        // The file is on disk as built, so 0 here means that head, bag and directory were all
        // accepted.
        EXPECT_EQ(NumeroDe([&] { v.OpenFile(dir.Ruta("c.vpk")); }), c.numero);
        // A refused file stays open and closing it writes nothing.
        EXPECT_TRUE(v.IsOpenFile());
        v.CloseFile();
        // Compared with the raw bytes, since a directory written on closing would change even a
        // refused file.
        EXPECT_EQ(LeeArchivo(dir.Ruta("c.vpk")), c.bytes);
    }
}

TEST(Contenedor, ErrorsCarryOurDescriptions)
{
    // Covers the constants of ErrorVPK: 53, and 513 to 520 without a gap.
    for (int n : {53, 513, 514, 515, 516, 517, 518, 519, 520}) {
        try {
            ErrorVPK::Lanza(n);
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), n);
            EXPECT_FALSE(e.Descripcion().isEmpty());
        }
    }
}

TEST(Contenedor, UnknownModeIsRefusedBeforeAnyByte)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("o"), "datos");
    cVPK v;
    v.NewFile(dir.Ruta("c.vpk"));
    // Mode 2 is neither stored nor deflated. Closing must then give the same 34 bytes as a
    // container to which nothing was added, so no part of the header may stay behind.
    EXPECT_EQ(NumeroDe([&] { v.AddFromFile("o", 2, dir.Ruta("o")); }), 516);
    v.CloseFile();
    EXPECT_EQ(LeeArchivo(dir.Ruta("c.vpk")), Vacio());
    // An entry with mode 2 in an opened container: 516 when extracted.
    EscribeArchivo(dir.Ruta("m.vpk"), Contenedor("x", 2, 3, 3, I32(3) + I32(3) + "abc" + I32(0)));
    // Opening succeeds: the mode is judged when the entry is extracted, so one unknown entry does
    // not close off the others.
    v.OpenFile(dir.Ruta("m.vpk"));
    EXPECT_EQ(NumeroDe([&] { v.ExtractToFile(0, dir.Ruta("fuera")); }), 516);
    EXPECT_FALSE(QFileInfo::exists(dir.Ruta("fuera")));
}

TEST(Contenedor, FailingAddLeavesTheEarlierEntriesWhole)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("o"), "uno");
    EscribeArchivo(dir.Ruta("c.vpk"), "contenido anterior");
    cVPK v;
    v.NewFile(dir.Ruta("c.vpk"));
    v.AddFromFile("uno", 1, dir.Ruta("o"));
    // Here 53 means the source was not found; a closed container gives the same number.
    EXPECT_EQ(NumeroDe([&] { v.AddFromFile("falta", 1, dir.Ruta("no-existe")); }), 53);
    // The name has a character with no place in Windows-1252, so it cannot be encoded, although
    // the source itself is fine.
    EXPECT_EQ(NumeroDe([&] { v.AddFromFile(QStringLiteral("ciudad-\u4e2d"), 0, dir.Ruta("o")); }), 5);
    // Neither failure may leave an entry counted, as the directory written at CloseFile would then
    // point at data that are not whole.
    EXPECT_EQ(v.GetFileCount(), 1);
    // Until CloseFile the target keeps what it held.
    EXPECT_EQ(LeeArchivo(dir.Ruta("c.vpk")), "contenido anterior");
    v.CloseFile();
    v.OpenFile(dir.Ruta("c.vpk"));
    EXPECT_EQ(Nombres(v), QStringList{"uno"});
    v.ExtractToFile(0, dir.Ruta("fuera"));
    EXPECT_EQ(LeeArchivo(dir.Ruta("fuera")), "uno");
}

TEST(Contenedor, FileTooLargeForTheFormatIsRefused)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("o"), "uno");
    {
        QFile grande(dir.Ruta("grande"));
        ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
        // 2147483648 bytes, one more than an int32 length can hold.
        ASSERT_TRUE(grande.resize(qint64(1) << 31)); // sparse: no disk used
    }
    cVPK v;
    v.NewFile(dir.Ruta("c.vpk"));
    v.AddFromFile("uno", 0, dir.Ruta("o"));
    // 6 is the overflow error of LargoOrigen. It is raised from the size alone, so neither mode
    // reads through the 2 GiB.
    EXPECT_EQ(NumeroDe([&] { v.AddFromFile("grande", 0, dir.Ruta("grande")); }), 6);
    EXPECT_EQ(NumeroDe([&] { v.AddFromFile("grande", 1, dir.Ruta("grande")); }), 6);
    v.CloseFile();
    // The entry added before the two refusals must still be listed, and nothing after it.
    v.OpenFile(dir.Ruta("c.vpk"));
    EXPECT_EQ(Nombres(v), QStringList{"uno"});
}

TEST(Contenedor, DiscardLeavesTheTargetAsItWas)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("o"), "uno");
    EscribeArchivo(dir.Ruta("c.vpk"), "anterior");
    {
        cVPK v;
        v.NewFile(dir.Ruta("c.vpk"));
        v.AddFromFile("uno", 0, dir.Ruta("o"));
        v.Discard();
        // With nothing open, the destructor at the end of this block has no directory to write and
        // no target to replace.
        EXPECT_FALSE(v.IsOpenFile());
    }
    EXPECT_EQ(LeeArchivo(dir.Ruta("c.vpk")), "anterior");
    // The source "o" and the old c.vpk; a third file would be the temporary one.
    EXPECT_EQ(QDir(dir.Ruta()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(Contenedor, ReleaseWritesTheDirectory)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("o"), "uno");
    {
        cVPK v;
        v.NewFile(dir.Ruta("c.vpk"));
        // There is no CloseFile here on purpose: leaving the block destroys the object, and that
        // must complete the container.
        v.AddFromFile("uno", 0, dir.Ruta("o"));
    }
    cVPK v;
    v.OpenFile(dir.Ruta("c.vpk"));
    EXPECT_EQ(Nombres(v), QStringList{"uno"});
}

TEST(Contenedor, ClosedContainerAnswersOnlyGetFileInfo)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("o"), "uno");
    cVPK v;
    // An object that has not opened anything behaves like a closed one.
    EXPECT_EQ(NumeroDe([&] { v.GetFileCount(); }), 53);
    v.NewFile(dir.Ruta("c.vpk"));
    v.AddFromFile("uno", 0, dir.Ruta("o"));
    v.CloseFile();
    EXPECT_EQ(NumeroDe([&] { v.GetFileCount(); }), 53);
    // A second close is an error rather than a silent return, so a caller has to know whether the
    // container is open.
    EXPECT_EQ(NumeroDe([&] { v.CloseFile(); }), 53);
    EXPECT_EQ(NumeroDe([&] { v.FlushDirectory(); }), 53);
    EXPECT_EQ(NumeroDe([&] { v.ExtractToFile(0, dir.Ruta("x")); }), 53);
    EXPECT_EQ(NumeroDe([&] { v.AddFromFile("x", 0, dir.Ruta("o")); }), 53);
    // The entries stay in memory after closing, and their headers can still be asked for. The
    // range is checked all the same: with one entry, index 1 gives 9.
    EXPECT_EQ(v.GetFileInfo(0).Name, "uno");
    EXPECT_EQ(v.GetFileInfo(0).OSize, 3);
    EXPECT_EQ(NumeroDe([&] { v.GetFileInfo(1); }), 9);
}

TEST(Contenedor, OpenedContainerIsOnlyRead)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("o"), "uno");
    ConUno(dir, "abc", 0);
    const QByteArray antes = LeeArchivo(dir.Ruta("c.vpk"));
    {
        SoloLecturaPrueba soloLectura(dir.Ruta("c.vpk"));
        // Skipped where the protection has no effect, as for a user whom file modes do not hold
        // back; the case would then prove nothing about writing.
        if (!soloLectura.Activo())
            GTEST_SKIP() << "no se puede proteger el archivo";
        cVPK v;
        v.OpenFile(dir.Ruta("c.vpk"));
        // 54 tells an opened container from a closed one, which gives 53.
        EXPECT_EQ(NumeroDe([&] { v.AddFromFile("o", 0, dir.Ruta("o")); }), 54);
        // Must pass without error and without a write, as the file is protected.
        v.FlushDirectory();
        v.ExtractToFile(0, dir.Ruta("fuera"));
        v.CloseFile();
    }
    EXPECT_EQ(LeeArchivo(dir.Ruta("fuera")), "abc");
    EXPECT_EQ(LeeArchivo(dir.Ruta("c.vpk")), antes);
}

TEST(Contenedor, AddDirectorySkipsDotNamesAndPutsFilesBeforeSubfolders)
{
    CarpetaTemporal dir;
    const QString w = dir.Ruta("W");
    // Entries stand for files, so a folder with nothing in it leaves no trace in the list.
    QDir().mkpath(w + "/empty");
    QDir().mkpath(w + "/.svn");
    EscribeArchivo(w + "/x.txt", "x");
    EscribeArchivo(w + "/.hidden", "h");
    // Its own name has no dot; it is left out because the folder above it does.
    EscribeArchivo(w + "/.svn/f", "f");
    QDir().mkpath(w + "/Img");
    EscribeArchivo(w + "/Img/a.jpg", "jpg");
    EscribeArchivo(w + "/zz.txt", "z");
    EscribeArchivo(w + "/Img/Sub/b.txt", "b");
    EscribeArchivo(w + "/A.txt", "A");
    cVPK v;
    v.NewFile(dir.Ruta("c.vpk"));
    v.AddDirectory(w, 1, true);
    v.CloseFile();
    v.OpenFile(dir.Ruta("c.vpk"));
    // "zz.txt" comes before "Img\\a.jpg" although it sorts after it: a folder's files are listed
    // before its sub-folders are entered.
    EXPECT_EQ(Nombres(v), (QStringList{"A.txt", "x.txt", "zz.txt", "Img\\a.jpg", "Img\\Sub\\b.txt"}));
    // Called while c.vpk is still open for reading, and once more below while d.vpk is being
    // written: NewFile does not ask for a CloseFile first. The names that follow are those of the
    // new container alone.
    v.NewFile(dir.Ruta("d.vpk"));
    v.AddDirectory(w, 0, false);
    EXPECT_EQ(Nombres(v), (QStringList{"A.txt", "x.txt", "zz.txt"}));
    // A base folder above the one added names entries from the base.
    v.NewFile(dir.Ruta("e.vpk"));
    v.AddDirectory(w + "/Img", 0, false, w);
    EXPECT_EQ(Nombres(v), QStringList{"Img\\a.jpg"});
}

TEST(Contenedor, AddDirectoryOfAWorkFolder)
{
    CarpetaTemporal dir;
    const QString w = dir.Ruta("W");
    EscribeArchivo(w + "/x.txt", "x");
    EscribeArchivo(w + "/.hidden", "h");
    EscribeArchivo(w + "/.svn/f", "f");
    QDir().mkpath(w + "/empty");
    EscribeArchivo(w + "/Img/a.jpg", "jpg");
    cVPK v;
    v.NewFile(dir.Ruta("c.vpk"));
    v.AddDirectory(w, 1, true);
    // Read while the container is still being written, so the list comes from the entries in
    // memory and not from a directory on disk.
    EXPECT_EQ(Nombres(v), (QStringList{"x.txt", "Img\\a.jpg"}));
}

TEST(Contenedor, ContainerInsideTheFolderItPacksLeavesItselfOut)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("a.txt"), "a");
    cVPK v;
    // The temporary file of this container lies in the very folder packed next, so the walk meets
    // it unless it is passed over.
    v.NewFile(dir.Ruta("c.vpk"));
    v.AddDirectory(dir.Ruta(), 0, true);
    EXPECT_EQ(Nombres(v), QStringList{"a.txt"});
}

TEST(Contenedor, NamesTravelInWindows1252)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("o"), "x");
    cVPK v;
    v.NewFile(dir.Ruta("c.vpk"));
    v.AddFromFile(QStringLiteral("Lección €\\año.txt"), 0, dir.Ruta("o"));
    v.CloseFile();
    const QByteArray b = LeeArchivo(dir.Ruta("c.vpk"));
    // One byte for each character: the accented o is F3, the euro sign 80 and the n with tilde F1.
    // In UTF-8 the name would be longer, and so would the count before it.
    EXPECT_TRUE(b.contains(QByteArray("Lecci\xf3n \x80\\a\xf1o.txt")));
    v.OpenFile(dir.Ruta("c.vpk"));
    EXPECT_EQ(v.GetFileInfo(0).Name, QStringLiteral("Lección €\\año.txt"));
    const QString ruta = v.ExtractToFolder(0, dir.Ruta("destino"));
    // The backslash of the stored name becomes a folder on disk, while the characters come back as
    // they were given.
    EXPECT_EQ(ruta, dir.Ruta(QStringLiteral("destino/Lección €/año.txt")));
    EXPECT_EQ(LeeArchivo(ruta), "x");
}

TEST(Contenedor, HostileContainers)
{
    // A well-formed stored entry of three bytes, shared by the cases whose defect lies in the name
    // or in the header.
    const QByteArray abc = I32(3) + I32(3) + "abc" + I32(0);
    const QByteArray bloque = [] {
        QByteArray z = QByteArray::fromHex("789c4b4c4a0600024d0127"); // "abc" at zlib's default
        return I32(std::int32_t(z.size())) + I32(3) + z + I32(0);
    }();
    // The block less its 12 bytes of framing, so the true compressed length, 11.
    const std::int32_t cb = std::int32_t(bloque.size() - 12);
    struct Caso {
        const char* que;
        QByteArray bytes;
        int alAbrir;    // error of OpenFile, 0 when it opens
        int alExtraer;  // error of ExtractToFolder
    };
    // A case has one defect. Bad names open and are refused with 52 when extracted. Wrong block
    // sizes and broken streams also open, as blocks are not read until then, and give 518; mid(8)
    // drops the real C and U so that a case can put its own. An Offset, CSize or directory that
    // does not fit the file is refused with 515 at OpenFile, and the extraction number is then not
    // used.
    const Caso casos[] = {
        {"sana", Contenedor("a\\b.txt", 0, 3, 3, abc), 0, 0},
        {"sana desinflada", Contenedor("b.txt", 1, 3, cb, bloque), 0, 0},
        {"sube con ..", Contenedor("..\\fuera.txt", 0, 3, 3, abc), 0, 52},
        {"sube en medio", Contenedor("a\\..\\..\\fuera.txt", 0, 3, 3, abc), 0, 52},
        {"absoluto", Contenedor("\\tmp\\fuera.txt", 0, 3, 3, abc), 0, 52},
        {"absoluto con /", Contenedor("/tmp/fuera.txt", 0, 3, 3, abc), 0, 52},
        {"unidad", Contenedor("C:\\fuera.txt", 0, 3, 3, abc), 0, 52},
        {"unidad sin barra", Contenedor("C:fuera.txt", 0, 3, 3, abc), 0, 52},
        {"vacio", Contenedor("", 0, 3, 3, abc), 0, 52},
        {"solo punto", Contenedor(".", 0, 3, 3, abc), 0, 52},
        {"U enorme", Contenedor("b", 1, 3, cb, I32(cb) + I32(1 << 30) + bloque.mid(8)), 0, 518},
        {"U negativa", Contenedor("b", 1, 3, cb, I32(cb) + I32(-1) + bloque.mid(8)), 0, 518},
        {"C enorme", Contenedor("b", 1, 3, cb, I32(0x7ffffff0) + I32(3) + bloque.mid(8)), 0, 518},
        {"C cero", Contenedor("b", 1, 3, cb, I32(0) + I32(3) + bloque.mid(8)), 0, 518},
        {"C negativo", Contenedor("b", 1, 3, cb, I32(-4) + I32(3) + bloque.mid(8)), 0, 518},
        {"U mayor que lo que sale", Contenedor("b", 1, 3, cb, I32(cb) + I32(4) + bloque.mid(8)), 0, 518},
        {"mas datos que OSize", Contenedor("b", 1, 2, cb, bloque), 0, 518},
        {"guardado mayor que OSize", Contenedor("b", 0, 2, 3, abc), 0, 518},
        {"zlib roto", Contenedor("b", 1, 3, cb, bloque.left(12) + "xx" + bloque.mid(14)), 0, 518},
        {"Offset pasado el final", Contenedor("b", 0, 3, 3, abc, 1 << 20), 515, 0},
        {"Offset negativo", Contenedor("b", 0, 3, 3, abc, -3), 515, 0},
        {"CSize pasado el final", Contenedor("b", 0, 3, 1 << 30, abc), 515, 0},
        {"CSize negativo", Contenedor("b", 1, 3, -1, bloque), 515, 0},
        {"directorio cortado", Contenedor("b", 0, 3, 3, abc).chopped(24), 515, 0},
        {"nombre de largo negativo",
         "VPkg" + I32(65536) + I32(14) + I16(0) + "VDir" + I32(14) + I16(-2) + QByteArray(40, 'a'), 515, 0},
        {"nombre pasado el final", "VPkg" + I32(65536) + I32(14) + I16(0) + "VDir" + I32(14) + I16(30000) + "ab",
         515, 0},
        {"directorio sin final", "VPkg" + I32(65536) + I32(14) + I16(0) + "VDir" + Cabecera(14, "a", 0, 0, 0), 515, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        CarpetaTemporal dir;
        EscribeArchivo(dir.Ruta("c.vpk"), c.bytes);
        // Deep enough that the names climbing with ".." would land in a/b, still inside the
        // temporary folder, where the listing below would show them.
        QDir().mkpath(dir.Ruta("a/b/destino"));
        cVPK v;
        const int alAbrir = NumeroDe([&] { v.OpenFile(dir.Ruta("c.vpk")); });
        EXPECT_EQ(alAbrir, c.alAbrir);
        if (alAbrir == 0) {
            // The cases that open hold one entry, so indexes 1 and -1 are both just outside the
            // range.
            ASSERT_EQ(v.GetFileCount(), 1);
            EXPECT_EQ(NumeroDe([&] { v.ExtractToFolder(0, dir.Ruta("a/b/destino")); }), c.alExtraer);
            EXPECT_EQ(NumeroDe([&] { v.ExtractToFile(1, dir.Ruta("x")); }), 9);
            EXPECT_EQ(NumeroDe([&] { v.ExtractToFile(-1, dir.Ruta("x")); }), 9);
        }
        v.CloseFile();
        // Nothing beside the container and the target folder's tree.
        EXPECT_EQ(QDir(dir.Ruta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"a", "c.vpk"}));
        EXPECT_EQ(QDir(dir.Ruta("a/b")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"destino"});
        // Both absolute names aim here, outside the temporary folder, so it is looked for
        // separately.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/fuera.txt")));
        if (c.alExtraer != 0) { // a failed entry leaves no file, whole or partial
            // Files alone are looked for: a sub-folder made before the entry failed is not
            // counted.
            EXPECT_TRUE(QDir(dir.Ruta("a/b/destino")).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
        }
    }
}

TEST(Contenedor, LinkInsideTheTargetDoesNotCarryOut)
{
    CarpetaTemporal dir;
    QDir().mkpath(dir.Ruta("destino"));
    QDir().mkpath(dir.Ruta("otra"));
    // "destino/a" is a link to "otra", so the harmless-looking name "a\\b.txt" would be written
    // outside the target folder.
    ASSERT_TRUE(QFile::link(dir.Ruta("otra"), dir.Ruta("destino/a")));
    EscribeArchivo(dir.Ruta("c.vpk"), Contenedor("a\\b.txt", 0, 3, 3, I32(3) + I32(3) + "abc" + I32(0)));
    cVPK v;
    v.OpenFile(dir.Ruta("c.vpk"));
    EXPECT_EQ(NumeroDe([&] { v.ExtractToFolder(0, dir.Ruta("destino")); }), 52);
    EXPECT_TRUE(QDir(dir.Ruta("otra")).isEmpty());
}

TEST(Contenedor, LinkInsideTheTargetMakesNoFolderOutside)
{
    CarpetaTemporal dir;
    QDir().mkpath(dir.Ruta("destino"));
    QDir().mkpath(dir.Ruta("otra"));
    ASSERT_TRUE(QFile::link(dir.Ruta("otra"), dir.Ruta("destino/a")));
    // A link to a folder that does not exist: creating sub-folders through it would make "nada"
    // outside the target.
    ASSERT_TRUE(QFile::link(dir.Ruta("nada"), dir.Ruta("destino/rota")));
    // The link is met as the last folder of the name and as a higher one with folders still to be
    // made below it. The check must come before any folder is created, not just before the file is
    // written.
    for (const char* nombre : {"a\\nueva\\b.txt", "a\\x\\y\\b.txt", "rota\\b.txt", "rota\\z\\b.txt"}) {
        SCOPED_TRACE(nombre);
        EscribeArchivo(dir.Ruta("c.vpk"), Contenedor(nombre, 0, 3, 3, I32(3) + I32(3) + "abc" + I32(0)));
        cVPK v;
        v.OpenFile(dir.Ruta("c.vpk"));
        EXPECT_EQ(NumeroDe([&] { v.ExtractToFolder(0, dir.Ruta("destino")); }), 52);
        EXPECT_TRUE(QDir(dir.Ruta("otra")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dir.Ruta("nada")));
    }
}

TEST(Contenedor, LinkUnderTheEntrysNameIsReplacedNotFollowed)
{
    CarpetaTemporal dir;
    QDir().mkpath(dir.Ruta("destino"));
    EscribeArchivo(dir.Ruta("victima"), "intacto");
    // The link stands for the file itself, not for a folder on the way. This is no reason to
    // refuse: the new file takes the link's place, and what the link pointed to keeps its content.
    ASSERT_TRUE(QFile::link(dir.Ruta("victima"), dir.Ruta("destino/b.txt")));
    EscribeArchivo(dir.Ruta("c.vpk"), Contenedor("b.txt", 0, 3, 3, I32(3) + I32(3) + "abc" + I32(0)));
    cVPK v;
    v.OpenFile(dir.Ruta("c.vpk"));
    v.ExtractToFolder(0, dir.Ruta("destino"));
    EXPECT_EQ(LeeArchivo(dir.Ruta("victima")), "intacto");
    EXPECT_FALSE(QFileInfo(dir.Ruta("destino/b.txt")).isSymLink());
    EXPECT_EQ(LeeArchivo(dir.Ruta("destino/b.txt")), "abc");
}

TEST(Contenedor, ExtractionLimitIsCheckedBeforeWriting)
{
    CarpetaTemporal dir;
    ConUno(dir, QByteArray(5000, 'a'), 1);
    cVPK v;
    // A directory that declares more is refused when opened...
    v.LimiteExtraccion = 4999;
    EXPECT_EQ(NumeroDe([&] { v.OpenFile(dir.Ruta("c.vpk")); }), 6);
    // ...and an entry over a limit lowered afterwards when extracted.
    v.LimiteExtraccion = 5000;
    // The object that refused the container a moment ago opens it now: 5000 bytes against a limit
    // of 5000 is within it.
    v.OpenFile(dir.Ruta("c.vpk"));
    // The limit is read again at each extraction and not fixed when the container was opened.
    v.LimiteExtraccion = 4999;
    EXPECT_EQ(NumeroDe([&] { v.ExtractToFile(0, dir.Ruta("fuera")); }), 6);
    EXPECT_FALSE(QFileInfo::exists(dir.Ruta("fuera")));
}

// A container whose directory lists the given headers over the data given,
// which starts right after the file's own header, at byte 14.
QByteArray ConDirectorio(const QByteArray& datos, const QList<QByteArray>& cabeceras)
{
    // The empty head takes 14 bytes, so the directory starts right after the data.
    const std::int32_t D = 14 + std::int32_t(datos.size());
    QByteArray r = "VPkg" + I32(65536) + I32(D) + I16(0) + datos + "VDir";
    for (const QByteArray& c : cabeceras)
        r += c;
    return r + I32(0) + "VPkg" + I32(65536) + I32(D);
}

TEST(Contenedor, BombsAreRefusedWhenOpened)
{
    // One real deflated megabyte of zeros, laid out as the writer does.
    CarpetaTemporal dir;
    const QByteArray uno = ConUno(dir, QByteArray(1 << 20, '\0'), 1);
    const std::int32_t D = LeeI32(uno, 8);
    // The same place as in any container with a one-letter name: 35.
    const std::int32_t csize = LeeI32(uno, 14 + 4 + 2 + 1 + 4 + 1 + 1 + 2 + 2 + 4);
    // Runs from the file's own first header up to the directory, so offsets in the new directory
    // mean what they meant in this file.
    const QByteArray datos = uno.mid(14, D - 14);
    const std::int32_t off = 14 + 28 + 1 + 2;
    // Every entry gets the same true CSize; the offsets alone decide whether their data overlap.
    auto varias = [&](int n, const std::function<std::int32_t(int)>& desplazamiento, std::int32_t osize) {
        QList<QByteArray> cab;
        for (int i = 0; i < n; ++i)
            cab << Cabecera(desplazamiento(i), QByteArray("f") + QByteArray::number(i), 1, osize, csize);
        return ConDirectorio(datos, cab);
    };
    QList<QByteArray> ceros;
    // The offsets wrap round after D - 14 values, so many are repeated. The case still expects 6
    // and not 515, so the number of entries must be checked before shared data are.
    for (int i = 0; i < 100001; ++i)
        ceros << Cabecera(14 + i % (D - 14), QByteArray("v") + QByteArray::number(i), 0, 0, 0);
    QList<QByteArray> repartidos; // three disjoint bytes, 2 GiB each declared
    // Added up they declare 6442450941 bytes. The offsets 14, 15 and 16 do not overlap, which
    // leaves the total as the one thing to refuse.
    for (int i = 0; i < 3; ++i)
        repartidos << Cabecera(14 + i, QByteArray("g") + QByteArray::number(i), 0, 0x7fffffff, 1);
    const struct {
        const char* caso;
        QByteArray contenedor;
        int error;
    } casos[] = {
        {"one range for every entry", varias(2000, [&](int) { return off; }, 1 << 20), 515},
        {"the same range twice", varias(2, [&](int) { return off; }, 1 << 20), 515},
        {"a range inside another", varias(2, [&](int i) { return off + 12 * i; }, 1 << 20), 515},
        {"an empty entry at another's start", ConDirectorio(datos, {Cabecera(off, "a", 1, 1 << 20, csize), Cabecera(off, "b", 0, 0, 0)}), 515},
        {"data in the directory", ConDirectorio(datos, {Cabecera(D - 2, "a", 0, 4, 4)}), 515},
        {"more than the total cap", ConDirectorio(datos, repartidos), 6},
        {"too many entries", ConDirectorio(datos, ceros), 6},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EscribeArchivo(dir.Ruta("b.vpk"), c.contenedor);
        QDir().mkpath(dir.Ruta("destino"));
        cVPK v;
        EXPECT_EQ(NumeroDe([&] { v.OpenFile(dir.Ruta("b.vpk")); }), c.error);
        EXPECT_TRUE(QDir(dir.Ruta("destino")).isEmpty());
    }
    // The sound one, and entries of nothing at their own places, open.
    cVPK v;
    // Offsets 14 and 15 lie before the real data at 45 and differ from each other, so the two
    // empty entries share nothing.
    EscribeArchivo(dir.Ruta("b.vpk"), ConDirectorio(datos, {Cabecera(off, "a", 1, 1 << 20, csize), Cabecera(14, "b", 0, 0, 0), Cabecera(15, "c", 0, 0, 0)}));
    v.OpenFile(dir.Ruta("b.vpk"));
    EXPECT_EQ(v.GetFileCount(), 3);
    EXPECT_EQ(v.ExtractToFolder(0, dir.Ruta("destino")), dir.Ruta("destino/a"));
    EXPECT_EQ(QFileInfo(dir.Ruta("destino/a")).size(), 1 << 20);
}

TEST(Contenedor, ExtractReplacesTheTargetOnlyWhenWhole)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("fuera"), "anterior");
    const QByteArray abc = I32(3) + I32(3) + "abc" + I32(0);
    // Seven digits are no zlib stream, so the first block fails to inflate although its sizes are
    // within bounds.
    EscribeArchivo(dir.Ruta("c.vpk"), Contenedor("b", 1, 3, 19, I32(7) + I32(3) + "1234567" + I32(0)));
    cVPK v;
    v.OpenFile(dir.Ruta("c.vpk"));
    EXPECT_EQ(NumeroDe([&] { v.ExtractToFile(0, dir.Ruta("fuera")); }), 518);
    EXPECT_EQ(LeeArchivo(dir.Ruta("fuera")), "anterior");
}

TEST(BolsaPropiedades, EndMarkRules)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::ReadWrite);
    cVPKPropertyBag bolsa;
    bolsa.WriteBag(buf);
    // An empty bag is not empty on disk: the end mark takes two bytes.
    EXPECT_EQ(b, QByteArray(2, '\0'));
    // The mark written is counted as a property from here on.
    EXPECT_EQ(bolsa.Count(), 1);

    cVPKPropertyBag otra;
    otra.PutProp(5, "a");
    // Putting an ID again replaces its value in place, so the count below is 2 and not 3.
    otra.PutProp(5, "b");
    otra.PutProp(7, "");
    EXPECT_EQ(otra.Count(), 2);
    EXPECT_EQ(otra.GetProp(5), "b");
    b.clear();
    // The position must go back along with the cleared bytes, or the next bag would not start at
    // the front of the buffer.
    buf.seek(0);
    otra.WriteBag(buf);
    EXPECT_EQ(b, I16(5) + I16(1) + "b" + I16(7) + I16(0) + I16(0));
    // Put after WriteBag: still written before the end mark.
    otra.PutProp(9, "z");
    b.clear();
    buf.seek(0);
    otra.WriteBag(buf);
    // The mark sits in the third slot and 9 in the fourth, yet the mark is written last and just
    // once.
    EXPECT_EQ(b, I16(5) + I16(1) + "b" + I16(7) + I16(0) + I16(9) + I16(1) + "z" + I16(0));

    buf.seek(0);
    cVPKPropertyBag leida;
    leida.ReadBag(buf);
    // Reading does not count the mark, so this is 3, while the bag that wrote it counts 4.
    EXPECT_EQ(leida.Count(), 3);
    EXPECT_TRUE(leida.ExistsProp(7));
    EXPECT_EQ(leida.GetProp(7), "");
    EXPECT_EQ(leida.GetProp(9), "z");
    EXPECT_FALSE(leida.ExistsProp(0));

    QByteArray cero(2, '\0');
    QBuffer bc(&cero);
    bc.open(QIODevice::ReadOnly);
    // Reading into a bag in use replaces its contents: the mark is the first thing read, so
    // nothing of the old three properties remains.
    leida.ReadBag(bc);
    EXPECT_EQ(leida.Count(), 0);
    EXPECT_FALSE(leida.ExistsProp(5));
}

TEST(BolsaPropiedades, GrowsByFiveSlots)
{
    cVPKPropertyBag bolsa;
    EXPECT_EQ(bolsa.Slots(), 6);
    for (std::int16_t i = 1; i <= 5; ++i)
        bolsa.PutProp(i, "v");
    // Five properties leave one slot of the six free, which is as few as the bag allows.
    EXPECT_EQ(bolsa.Slots(), 6);
    bolsa.PutProp(6, "v");
    EXPECT_EQ(bolsa.Slots(), 11);
    EXPECT_EQ(bolsa.Count(), 6);
}

TEST(CodecsContenedor, WordsAndCountedTexts)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::ReadWrite);
    // The low 16 bits are kept, low byte first, so 0x12345678 becomes 78 56 and reads back as
    // 0x5678.
    vpk::WriteWord(buf, 0x12345678);
    vpk::WriteCountedString(buf, QStringLiteral("ñ€"));
    EXPECT_EQ(b, QByteArray("\x78\x56\x02\x00\xf1\x80", 6));
    buf.seek(0);
    EXPECT_EQ(vpk::ReadWord(buf), 0x5678);
    EXPECT_EQ(vpk::ReadCountedString(buf), QStringLiteral("ñ€"));
    // The buffer is used up, and reading past its end gives 62.
    EXPECT_EQ(NumeroDe([&] { vpk::ReadWord(buf); }), 62);
    // The count before a text is a signed 16-bit number, so 32767 characters is the longest that
    // fits.
    EXPECT_EQ(NumeroDe([&] { vpk::CodificaTexto(QString(32768, u'a')); }), 5);
    EXPECT_EQ(vpk::CodificaTexto(QString(32767, u'a')).size(), 32767);
    EXPECT_EQ(NumeroDe([&] { vpk::CodificaTexto(QStringLiteral("\u0100")); }), 5);
    // A real question mark passes as itself; a character that cannot be encoded raises 5 as above
    // and is not turned into one.
    EXPECT_EQ(vpk::CodificaTexto(QStringLiteral("¿?")), QByteArray("\xbf?"));
}

} // namespace

TEST(Contenedor, PrivateContainerIsForItsOwnerAlone)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("c.vpk"), "anterior");
    QFile::setPermissions(dir.Ruta("c.vpk"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The public run comes first and keeps 0644, so the private run starts from a file others can
    // read and has to take that permission away.
    for (const bool privado : {false, true}) {
        cVPK v;
        v.SoloPropietario = privado;
        v.NewFile(dir.Ruta("c.vpk"));
        v.CloseFile();
        const QFile::Permissions p = QFile::permissions(dir.Ruta("c.vpk"));
        // The public one keeps the mode of the file it replaced.
        EXPECT_EQ(bool(p & QFile::ReadOther), !privado) << privado;
        EXPECT_TRUE(p & QFile::ReadOwner);
    }
}
