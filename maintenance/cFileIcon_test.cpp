/*
 * Exercises the icon and resource readers on bytes built in memory, so no real executable is
 * needed. Modulo lays out a small PE32 image with a resource tree, and Grupo turns an icon's
 * ".ico" bytes into the group resource that names its images. The tests pass these through
 * cResources and cFileIcon, directly or by way of temporary files, and compare the results byte
 * for byte. Numero reduces a raised ErrorEjecucion to its number, so failures are checked against
 * ErrorIcono::Base plus an offset.
 */
#include "maintenance/cFileIcon.h"
#include "maintenance/cResources.h"

#include "runtime/ErrorEjecucion.h"
#include "testsupport/LimiteArchivos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Appends low byte first, the order PE and ".ico" files use: 0x0102 becomes 02 01. P32 builds on
// it, low half first.
void P16(QByteArray& d, int v) { d.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void P32(QByteArray& d, std::uint32_t v) { P16(d, int(v & 0xFFFF)); P16(d, int(v >> 16)); }

// The type of the variant in nombre decides how Modulo stores it: a QString becomes a named entry,
// anything else a numeric id.
struct Recurso {
    int tipo;
    QVariant nombre; // int id or text
    QByteArray datos;
};

// A small PE32 file whose only section holds these resources (one language each).
QByteArray Modulo(const std::vector<Recurso>& recursos)
{
    // Address of the section once mapped. Data entries hold addresses of this kind, while
    // directory entries hold offsets from the section's start.
    constexpr std::uint32_t kRVA = 0x1000;
    // Types in order, each with its names.
    std::vector<int> tipos;
    for (const Recurso& r : recursos)
        if (std::find(tipos.begin(), tipos.end(), r.tipo) == tipos.end())
            tipos.push_back(r.tipo);
    // Resource ids stand in ascending order in a directory; the type positions the tests expect
    // follow from this.
    std::sort(tipos.begin(), tipos.end());
    const size_t n = recursos.size();
    // Layout: root dir, one name dir per type, one language dir per resource,
    // data entries, names, data.
    const std::uint32_t raiz = 0;
    // A directory is a 16-byte header plus 8 bytes per entry. With the three types of the
    // executable test the root takes 40 bytes, so the first name directory starts at 40.
    std::uint32_t p = 16 + 8 * std::uint32_t(tipos.size());
    std::vector<std::uint32_t> dirNombres(tipos.size());
    for (size_t t = 0; t < tipos.size(); ++t) {
        dirNombres[t] = p;
        int c = 0;
        for (const Recurso& r : recursos) c += r.tipo == tipos[t];
        p += 16 + 8 * c;
    }
    // cadena stays 0 for a numeric name. No text can start at 0, where the root directory lies, so
    // 0 serves below as the mark for "no text".
    std::vector<std::uint32_t> dirIdioma(n), entradaDatos(n), cadena(n, 0), datos(n);
    // 24 bytes are a header and the single language entry.
    for (size_t i = 0; i < n; ++i) { dirIdioma[i] = p; p += 24; }
    for (size_t i = 0; i < n; ++i) { entradaDatos[i] = p; p += 16; }
    for (size_t i = 0; i < n; ++i)
        if (recursos[i].nombre.typeId() == QMetaType::QString) {
            cadena[i] = p;
            p += 2 + 2 * std::uint32_t(recursos[i].nombre.toString().size());
            // Rounds up to a multiple of 4, so 13 becomes 16 and 16 stays.
            p = (p + 3) & ~3u;
        }
    for (size_t i = 0; i < n; ++i) { datos[i] = p; p += std::uint32_t(recursos[i].datos.size()); p = (p + 3) & ~3u; }
    // All offsets are fixed by now, so the parts can be written in whatever order suits.
    QByteArray s(qsizetype(p), '\0');
    auto pon16 = [&](std::uint32_t at, int v) { s[at] = char(v & 0xFF); s[at + 1] = char((v >> 8) & 0xFF); };
    auto pon32 = [&](std::uint32_t at, std::uint32_t v) { pon16(at, int(v & 0xFFFF)); pon16(at + 2, int(v >> 16)); };
    // Offset 14 counts the entries with an id, offset 12 those with a text. Types here are
    // numbers, so the count at 12 stays 0.
    pon16(raiz + 14, int(tipos.size()));
    for (size_t t = 0; t < tipos.size(); ++t) {
        pon32(raiz + 16 + 8 * std::uint32_t(t), std::uint32_t(tipos[t]));
        // The high bit says that the offset leads to another directory and not to a data entry.
        pon32(raiz + 20 + 8 * std::uint32_t(t), 0x80000000u | dirNombres[t]);
        int conNombre = 0, conId = 0, k = 0;
        // Entries with a text must come before those with an id, because a reader tells them apart
        // by the two counts. This is why "PRINCIPAL" comes out ahead of 7 although it is passed
        // after it.
        std::vector<size_t> orden;
        for (size_t i = 0; i < n; ++i)
            if (recursos[i].tipo == tipos[t] && cadena[i]) orden.push_back(i);
        for (size_t i = 0; i < n; ++i)
            if (recursos[i].tipo == tipos[t] && !cadena[i]) orden.push_back(i);
        for (size_t i : orden) {
            (cadena[i] ? conNombre : conId)++;
            const std::uint32_t e = dirNombres[t] + 16 + 8 * std::uint32_t(k++);
            // In the first field the high bit marks an offset to a text; in the second, written
            // next, it marks a directory.
            pon32(e, cadena[i] ? (0x80000000u | cadena[i]) : std::uint32_t(recursos[i].nombre.toInt()));
            pon32(e + 4, 0x80000000u | dirIdioma[i]);
        }
        pon16(dirNombres[t] + 12, conNombre);
        pon16(dirNombres[t] + 14, conId);
    }
    for (size_t i = 0; i < n; ++i) {
        pon16(dirIdioma[i] + 14, 1);
        // The language id. cResources::Recurso takes the first language whatever its id, so the
        // value does not affect these tests.
        pon32(dirIdioma[i] + 16, 0x0C0A);
        // Without the high bit this leads to the data entry, which ends the tree.
        pon32(dirIdioma[i] + 20, entradaDatos[i]);
        pon32(entradaDatos[i], kRVA + datos[i]);
        pon32(entradaDatos[i] + 4, std::uint32_t(recursos[i].datos.size()));
        if (cadena[i]) {
            const QString t = recursos[i].nombre.toString();
            // The length counts UTF-16 units and no terminator follows, hence 2 + 2 * size bytes
            // reserved above.
            pon16(cadena[i], int(t.size()));
            for (int k = 0; k < t.size(); ++k) pon16(cadena[i] + 2 + 2 * k, t[k].unicode());
        }
        s.replace(datos[i], recursos[i].datos.size(), recursos[i].datos);
    }
    // The headers fill 0x200 bytes and the section follows at once, so the section's file offset
    // written below must be the same 0x200.
    QByteArray f(0x200, '\0');
    f[0] = 'M';
    f[1] = 'Z';
    // The field at 0x3C gives the position of the PE signature.
    f[0x3C] = 0x40;
    f.replace(0x40, 4, QByteArray("PE\0\0", 4));
    QByteArray coff;
    // One section and an optional header of 224 bytes. Analiza finds the section table by adding
    // that size to the header's start, 0x58.
    P16(coff, 0x14C); P16(coff, 1); P32(coff, 0); P32(coff, 0); P32(coff, 0); P16(coff, 224); P16(coff, 0x102);
    f.replace(0x44, coff.size(), coff);
    QByteArray opcional(224, '\0');
    // 0x10B marks PE32, whose data directories begin 96 bytes into the optional header.
    opcional[0] = char(0x0B);
    opcional[1] = char(0x01);
    QByteArray dir;
    P32(dir, kRVA);
    P32(dir, std::uint32_t(s.size()));
    // Directory entries take 8 bytes and resources are the third, so two are skipped.
    opcional.replace(96 + 16, 8, dir);
    f.replace(0x58, opcional.size(), opcional);
    QByteArray seccion(".rsrc\0\0\0", 8);
    // In order: size in memory, address, size in the file, offset in the file.
    P32(seccion, std::uint32_t(s.size())); P32(seccion, kRVA); P32(seccion, std::uint32_t(s.size())); P32(seccion, 0x200);
    // Fills the section header up to its 40 bytes: 8 of name, 16 of sizes and places, 16 of zeros.
    seccion.append(QByteArray(16, '\0'));
    f.replace(0x58 + 224, seccion.size(), seccion);
    return f + s;
}

// A group-icon resource naming the icon resources ids.
QByteArray Grupo(const cFileIcon& icono, const std::vector<int>& ids)
{
    const QByteArray ico = icono.DatosIco();
    // A group starts with the same 6 bytes as an ".ico" file. The image count in them is the
    // icon's own, so a caller passing fewer ids has to correct it.
    QByteArray g = ico.left(6);
    for (int i = 0; i < icono.ImageCount() && size_t(i) < ids.size(); ++i) {
        // An ".ico" entry is 16 bytes ending in a 4-byte offset; a group entry keeps the first 12
        // and ends in a 2-byte resource id, 14 in all.
        g.append(ico.mid(6 + 16 * i, 12));
        P16(g, ids[size_t(i)]);
    }
    return g;
}

// Gives 0 when f raises nothing. Exceptions of other types pass through and fail the test.
int Numero(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErrorEjecucion& e) {
        return e.Numero();
    }
    return 0;
}

TEST(FileIcon, ImagenesNuevasConSusTamaños)
{
    cFileIcon i;
    i.AddImage(16, 16, 16);
    i.AddImage(32, 32, 256);
    // 40 bytes of header, 16 * 4 of palette, 128 of pixels at 4 bits and 64 of mask make 296.
    EXPECT_EQ(i.ImageSize(1), 296u);
    EXPECT_EQ(i.ImageSize(2), 2216u);
    const QByteArray d = i.DatosIco();
    // 6 + 2 * 16 bytes of directory, then 296 + 2216 of images.
    EXPECT_EQ(d.size(), 2550);
    EXPECT_TRUE(d.startsWith(QByteArray("\x00\x00\x01\x00\x02\x00", 6)));
    EXPECT_EQ(i.ImageColourCount(1), 16);
    EXPECT_EQ(i.ImageColourCount(2), 256);
    // A second image of the same size and colours is refused.
    EXPECT_EQ(Numero([&] { i.AddImage(16, 16, 16); }), ErrorIcono::Base + 1049);
    i.AddImage(0, 0, 1 << 24);
    // The width is kept in one byte, where the ".ico" format writes 256 as 0; ImageWidth returns
    // that byte as it is.
    EXPECT_EQ(i.ImageWidth(3), 0);
    EXPECT_TRUE(i.ImageHasAlphaChannel(3) == false);
    const QImage img = i.Imagen(1);
    EXPECT_EQ(img.size(), QSize(16, 16));
    EXPECT_EQ(img.pixel(3, 3), qRgba(0, 0, 0, 255));
    i.RemoveImage(3);
    // Removing the image must also bring the offsets of the others back, since the bytes are
    // compared whole.
    EXPECT_EQ(i.DatosIco(), d);
    // Of the right width, though of fewer colours than the screen has.
    EXPECT_EQ(EligeImagenIcono(i, 16), 1);
    // No image is 30 wide; 32 is 2 away and 16 is 14 away.
    EXPECT_EQ(EligeImagenIcono(i, 30), 2);
}

TEST(FileIcon, GuardaYCargaUnIco)
{
    QTemporaryDir dir;
    cFileIcon i;
    i.AddImage(16, 16, 2);
    i.AddImage(48, 48, 16);
    // This icon lacks both a name and images, so the number shows that the name is checked first.
    EXPECT_EQ(Numero([&] { cFileIcon().SaveIcon(); }), ErrorIcono::Base + 1051);
    EXPECT_EQ(Numero([&] { cFileIcon().SaveIcon(dir.filePath(QStringLiteral("a.ico"))); }), ErrorIcono::Base + 1052);
    ASSERT_TRUE(i.SaveIcon(dir.filePath(QStringLiteral("a.ico"))));
    cFileIcon j;
    ASSERT_TRUE(j.LoadIcon(dir.filePath(QStringLiteral("a.ico"))));
    EXPECT_EQ(j.ImageCount(), 2);
    EXPECT_EQ(j.ImageWidth(2), 48);
    EXPECT_EQ(j.DatosIco(), i.DatosIco());
    EXPECT_FALSE(j.Imagen(2).isNull());
}

// The end of the icon cannot be written (the limit on file size, as a full
// disk stops it): an error, and the earlier icon stays whole.
TEST(FileIcon, UnIcoCortadoNoSustituyeAlAnterior)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("a.ico"));
    cFileIcon pequeño;
    pequeño.AddImage(16, 16, 2);
    ASSERT_TRUE(pequeño.SaveIcon(ruta));
    cFileIcon grande;
    grande.AddImage(48, 48, 16);
    // The new icon must exceed the limit set below, or the write would succeed and prove nothing.
    ASSERT_GT(grande.DatosIco().size(), 1000);
    {
        // The inner block ends the limit's life before the file is read back.
        LimiteTamañoArchivos limite(1000);
        EXPECT_EQ(Numero([&] { grande.SaveIcon(ruta); }), ErrorIcono::Base + 1053);
    }
    cFileIcon leido;
    ASSERT_TRUE(leido.LoadIcon(ruta));
    EXPECT_EQ(leido.DatosIco(), pequeño.DatosIco());
}

TEST(FileIcon, IcosMalFormados)
{
    cFileIcon i;
    i.AddImage(16, 16, 16);
    QByteArray d = i.DatosIco();
    QByteArray reservado = d;
    reservado[0] = 1;
    // A wrong header gives false without raising, and the images loaded before are gone all the
    // same.
    EXPECT_FALSE(i.CargaIco(reservado));
    EXPECT_EQ(i.ImageCount(), 0);
    QByteArray cuenta = d;
    cuenta[4] = char(9); // nine entries where there is room for one
    try {
        // Nine entries need 6 + 9 * 16 = 150 bytes and 38 are passed.
        i.CargaIco(cuenta.left(6 + 16 * 2));
        ADD_FAILURE();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), ErrorIcono::Base + 1050);
        EXPECT_EQ(e.Descripcion(), QStringLiteral("Failed to load icon: Icon Directory Array is Corrupt."));
    }
    EXPECT_EQ(Numero([&] { i.CargaIco(d.left(d.size() - 1)); }), ErrorIcono::Base + 1050);
    EXPECT_EQ(i.ImageCount(), 0);
    QByteArray lejos = d;
    // Byte 15 of an entry is the top byte of its little-endian offset: 22 becomes 0x7F000016.
    lejos[6 + 15] = char(0x7F); // an offset far past the end
    EXPECT_EQ(Numero([&] { i.CargaIco(lejos); }), ErrorIcono::Base + 1050);
}

TEST(Resources, GruposDeIconosDeUnEjecutable)
{
    cFileIcon fuente;
    fuente.AddImage(16, 16, 16);
    fuente.AddImage(32, 32, 256);
    const QByteArray ico = fuente.DatosIco();
    cFileIcon grande;
    fuente.CloneTo(grande);
    grande.RemoveImage(1);
    // With two entries the images start at 6 + 2 * 16 = 38, and the second follows the 296 bytes
    // of the first.
    const QByteArray modulo = Modulo({{3, 1, ico.mid(38, 296)},
                                      {3, 2, ico.mid(38 + 296, 2216)},
                                      {14, 7, Grupo(fuente, {1, 2})},
                                      {14, QStringLiteral("PRINCIPAL"), Grupo(grande, {2})},
                                      {16, 1, QByteArray(8, 'v')}});
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("servidor.exe")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(modulo);
    f.close();

    cResources r;
    r.File(f.fileName());
    ASSERT_TRUE(r.GetResourceTypes());
    EXPECT_EQ(r.ResourceTypeCount(), 3);
    const int grupo = r.IndexOfResourceType(14);
    // Types 3, 14 and 16 are present and positions count from 1.
    ASSERT_EQ(grupo, 2);
    EXPECT_EQ(r.IndexOfResourceType(2), 0);
    // Names are read per type on request, so asking for their count beforehand raises.
    EXPECT_EQ(Numero([&] { r.ResourceNameCount(grupo); }), CodigoError::FueraDeIntervalo);
    ASSERT_TRUE(r.GetResourceNames(grupo));
    // The checks that follow work on the lists alone, which outlive the module's bytes.
    r.UnloadModule();
    ASSERT_EQ(r.ResourceNameCount(grupo), 2);
    EXPECT_EQ(r.ResourceName(grupo, 1), QVariant(QStringLiteral("PRINCIPAL")));
    EXPECT_EQ(r.ResourceName(grupo, 2), QVariant(7));
    EXPECT_EQ(cResources::ResourceTypeName(14), QStringLiteral("Group Icon"));
    EXPECT_EQ(cResources::ResourceTypeName(13), QStringLiteral("Other (13)"));

    cFileIcon i;
    ASSERT_TRUE(i.LoadIconFromEXE(f.fileName(), 7, {}));
    EXPECT_EQ(i.ResourceID, QVariant(7));
    EXPECT_EQ(i.DatosIco(), ico);
    // The text is matched without regard to case, and ResourceID keeps it as the caller wrote it.
    ASSERT_TRUE(i.LoadIconFromEXE(f.fileName(), 0, QStringLiteral("principal")));
    EXPECT_EQ(i.ImageCount(), 1);
    EXPECT_EQ(i.ImageWidth(1), 32);
    EXPECT_EQ(i.ResourceID, QVariant(QStringLiteral("principal")));
    EXPECT_EQ(Numero([&] { i.LoadIconFromEXE(f.fileName(), 99, {}); }), ErrorIcono::Base + 1055);
    EXPECT_EQ(Numero([&] { i.LoadIconFromEXE(dir.filePath(QStringLiteral("no.exe")), 7, {}); }), ErrorIcono::Base + 1054);

    // A group entry whose icon has another size than it says.
    QByteArray g = Grupo(fuente, {1});
    // Grupo copied a count of 2 from the icon but wrote one entry.
    g[4] = 1;
    // The group entry says 296 bytes and the icon resource has 200.
    const QByteArray malo = Modulo({{3, 1, ico.mid(38, 200)}, {14, 7, g.left(6 + 14)}});
    EXPECT_EQ(Numero([&] { i.CargaDeModulo(malo, 7, {}); }), ErrorIcono::Base + 1057);
    EXPECT_EQ(i.ImageCount(), 0);

    cResources texto;
    EXPECT_EQ(Numero([&] { texto.Datos(QByteArray("no es un ejecutable")); }), ErrorIcono::Base + 1049);
}
} // namespace
