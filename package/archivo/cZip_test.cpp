/*
 * Tests cZip and cUnzip against each other, against libzip used directly and against the system's
 * zip and unzip programs. The helpers build archives and work folders, run outside programs and
 * turn a thrown ErrorEjecucion into its number, so that a test can compare failures as plain
 * integers. Each test that touches the disk works in its own CarpetaTemporal, and extraction is
 * judged by reading the resulting files back. On the reader, setting ZipFile starts an empty
 * listing, Directory fills it, and Unzip also works without it.
 */
#include "package/archivo/cUnzip.h"
#include "package/archivo/cZip.h"

#include "package/archivo/PruebaArchivo.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <zip.h>

#include <optional>

using namespace Qt::StringLiterals;

using namespace prueba;

namespace {

// The number of the ErrorEjecucion that f throws, or 0 when it returns normally. An exception of
// another type passes through and fails the test.
int NumeroDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErrorEjecucion& e) {
        return e.Numero();
    }
    return 0;
}

// An archive made straight with libzip, names as given: the hostile cases
// need names that the writer here never produces.
void HazZip(const QString& ruta, const std::vector<std::pair<QByteArray, QByteArray>>& entradas)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [nombre, datos] : entradas) {
        if (nombre.endsWith('/')) {
            ASSERT_GE(zip_dir_add(z, nombre.constData(), ZIP_FL_ENC_RAW), 0);
            continue;
        }
        // libzip frees the buffer with free(), as the last argument of zip_source_buffer asks, so
        // it has to come from malloc. At least one byte is requested because malloc(0) may return
        // null. The copy is needed as libzip reads the data in zip_close.
        auto* copia = static_cast<char*>(malloc(size_t(std::max<qsizetype>(1, datos.size()))));
        memcpy(copia, datos.constData(), size_t(datos.size()));
        zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(datos.size()), 1);
        ASSERT_GE(zip_file_add(z, nombre.constData(), s, ZIP_FL_ENC_RAW), 0) << nombre.constData();
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The work folder of a package: two files at the top, one in a sub-folder.
void HazCarpetaPaquete(const QString& w)
{
    EscribeArchivo(w + "/Package.inf", "[PAQUETE]\r\nTipo=1\r\n");
    EscribeArchivo(w + "/Exportar.mdb", Aleatorios(70000, 11));
    // 50000 equal bytes deflate to under 1000, which the test of the packed size relies on.
    EscribeArchivo(w + "/sub/a.jpg", QByteArray(50000, 'j'));
}

// The entries as "folder/name" in the reader's order. Its indices run from 1 to FileCount, and
// folder entries are not among them.
QStringList Listado(cUnzip& u)
{
    QStringList r;
    for (int i = 1; i <= u.FileCount(); ++i)
        r << BuildEntryPath(u.FileDirectory(i), u.Filename(i));
    return r;
}

// Runs a program and returns what it prints. A program that does not start, takes over 60 seconds
// or exits with a code other than 0 gives a text beginning "<fallo", which callers detect by that
// prefix or because it differs from the output they expect.
QString Ejecuta(const QString& programa, const QStringList& args, const QString& carpeta = {})
{
    QProcess p;
    if (!carpeta.isEmpty())
        p.setWorkingDirectory(carpeta);
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<fallo %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The package object's settings for a ZIP package of a work folder.
void ZipComoPaquete(const QString& zip, const QString& w)
{
    cZip z;
    z.ZipFile(zip);
    z.RecurseSubDirs(true);
    z.StoreFolderNames(true);
    z.StoreDirectories(true);
    z.BasePath(w);
    z.ClearFileSpecs();
    z.AddFileSpec("*.*");
    z.Zip();
}

TEST(SeparadoresZip, FixAndSplit)
{
    struct Caso {
        QString entrada, arreglado;
        // The position is 1-based and just after the last "/" replaced. In "/a/b/c.txt" the first
        // character is left alone and the last "/" is the fifth, hence 6; "x\y" has no "/" to
        // replace, hence 1.
        int posicion;
        QString nombre, carpeta;
    };
    const Caso casos[] = {
        {"abc", "abc", 1, "abc", ""},
        {"sub/a.jpg", "sub\\a.jpg", 5, "a.jpg", "sub"},
        {"/a/b/c.txt", "/a\\b\\c.txt", 6, "c.txt", "/a\\b"},
        {"sub/", "sub\\", 5, "", "sub"},
        {"x\\y", "x\\y", 1, "x\\y", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        // Each function changes its argument in place, so each gets a fresh copy of the input.
        QString t = c.entrada;
        EXPECT_EQ(FixZipPathSeparators(t), c.posicion);
        EXPECT_EQ(t, c.arreglado);
        QString u = c.entrada;
        EXPECT_EQ(FixUnzipPathSeparators(u), c.posicion);
        QString nombre = c.entrada, carpeta;
        SplitUnzipPath(nombre, carpeta);
        EXPECT_EQ(nombre, c.nombre);
        EXPECT_EQ(carpeta, c.carpeta);
    }
    EXPECT_EQ(BuildEntryPath("", "a.txt"), "a.txt");
    // The way back: an entry path is joined with "/" even when the folder comes with "\".
    EXPECT_EQ(BuildEntryPath("sub\\dos", "a.txt"), "sub/dos/a.txt");
}

TEST(EscritorZip, DefaultsAndSpecs)
{
    cZip z;
    EXPECT_FALSE(z.StoreDirectories());
    EXPECT_FALSE(z.StoreFolderNames());
    EXPECT_FALSE(z.RecurseSubDirs());
    EXPECT_EQ(z.MessageLevel(), 2);
    // 3 is out of range and leaves the default of 2, while 0 is a valid level and is taken.
    z.MessageLevel(3);
    EXPECT_EQ(z.MessageLevel(), 2);
    z.MessageLevel(0);
    EXPECT_EQ(z.MessageLevel(), 0);
    z.Encrypt(true);
    EXPECT_TRUE(z.Encrpyt());
    EXPECT_EQ(z.AddFileSpec("a"), 0);
    z.AddFileSpec("b");
    EXPECT_EQ(z.FileSpecCount(), 2);
    EXPECT_EQ(z.FileSpec(2), "b");
    // With two specs, 0 and 3 are the nearest indices outside the range on either side.
    EXPECT_EQ(NumeroDe([&] { z.FileSpec(0); }), 9);
    EXPECT_EQ(NumeroDe([&] { z.FileSpec(3); }), 9);
    z.ClearFileSpecs();
    EXPECT_EQ(z.FileSpecCount(), 0);
}

TEST(EscritorZip, PackageFolderReadBackHereAndBySystemUnzip)
{
    CarpetaTemporal dir;
    const QString w = dir.Ruta("trabajo");
    HazCarpetaPaquete(w);
    EscribeArchivo(w + "/.oculto", "o");
    const QString cwd = QDir::currentPath();
    // Filled by the Progress handler below and searched once Zip has returned.
    std::vector<QString> progreso;
    {
        cZip z;
        z.ZipFile(w + "/p.pkg"); // inside the folder it packs: left out of itself
        z.RecurseSubDirs(true);
        z.StoreFolderNames(true);
        z.StoreDirectories(true);
        z.BasePath(w);
        z.AddFileSpec("*.*");
        z.Progress = [&](std::int32_t n, const QString& m) {
            EXPECT_EQ(n, 1);
            progreso.push_back(m);
        };
        z.Zip();
    }
    EXPECT_EQ(QDir::currentPath(), cwd);
    // Progress shows the path with "\", although the entry in the archive is "sub/a.jpg".
    EXPECT_NE(std::find(progreso.begin(), progreso.end(), QStringLiteral("  adding: sub\\a.jpg")), progreso.end());

    cUnzip u;
    u.ZipFile(w + "/p.pkg");
    EXPECT_EQ(u.Directory(), 0);
    // The files at the top come first, sorted by name, then those of the sub-folder. That makes
    // sub/a.jpg number 3 in the checks that follow; the "sub/" entry is stored but not listed
    // here.
    EXPECT_EQ(Listado(u), (QStringList{"Exportar.mdb", "Package.inf", "sub/a.jpg"}));
    EXPECT_EQ(u.FileSize(3), 50000);
    EXPECT_LT(u.FilePackedSize(3), 1000);
    EXPECT_EQ(u.FileCompressionMethod(3), "Deflate");

    const QString lista = Ejecuta("unzip", {"-l", w + "/p.pkg"});
    for (const char* n : {"Package.inf", "Exportar.mdb", "sub/a.jpg", "sub/"})
        EXPECT_TRUE(lista.contains(QLatin1String(n))) << n << "\n" << lista.toStdString();
    EXPECT_FALSE(lista.section(u'\n', 1).contains("p.pkg")); // the first line names the archive
    // IncludeSystemAndHiddenFiles was not set, so the hidden file must be missing from the
    // archive.
    EXPECT_FALSE(lista.contains(".oculto"));
    EXPECT_EQ(Ejecuta("unzip", {"-tq", w + "/p.pkg"}).left(9), "No errors");

    u.UnzipFolder(dir.Ruta("fuera"));
    u.UseFolderNames(true);
    u.OverwriteExisting(true);
    EXPECT_TRUE(u.Unzip());
    for (const char* n : {"Package.inf", "Exportar.mdb", "sub/a.jpg"})
        EXPECT_EQ(LeeArchivo(dir.Ruta("fuera/") + n), LeeArchivo(w + "/" + n)) << n;
}

TEST(LectorZip, SystemZipIsRead)
{
    CarpetaTemporal dir;
    const QString w = dir.Ruta("w");
    HazCarpetaPaquete(w);
    // zip runs inside w and is given ".", so the entry names are relative to that folder.
    ASSERT_FALSE(Ejecuta("zip", {"-r", "-q", dir.Ruta("s.zip"), "."}, w).startsWith("<fallo"));
    cUnzip u;
    u.ZipFile(dir.Ruta("s.zip"));
    u.Directory();
    QStringList l = Listado(u);
    // The system's zip stores entries in an order of its own, so the list is sorted before
    // comparing.
    l.sort();
    EXPECT_EQ(l, (QStringList{"Exportar.mdb", "Package.inf", "sub/a.jpg"}));
    // Only "a.jpg", as the package object picks an entry by its file name.
    for (int i = 1; i <= u.FileCount(); ++i)
        u.FileSelected(i, u.Filename(i).compare("A.JPG", Qt::CaseInsensitive) == 0);
    u.UnzipFolder(dir.Ruta("fuera"));
    u.UseFolderNames(true);
    u.OverwriteExisting(true);
    u.Unzip();
    EXPECT_EQ(LeeArchivo(dir.Ruta("fuera/sub/a.jpg")), QByteArray(50000, 'j'));
    // Package.inf was not selected, so it must not come out.
    EXPECT_FALSE(QFileInfo::exists(dir.Ruta("fuera/Package.inf")));
}

TEST(LectorZip, ListingAppendsAndSkipsFolders)
{
    CarpetaTemporal dir;
    HazZip(dir.Ruta("a.zip"), {{"Package.inf", "p"}, {"Exportar.mdb", "m"}, {"sub/", ""}, {"sub/a.jpg", "j"}});
    cUnzip u;
    // No error either: without an archive name Unzip just returns false.
    EXPECT_FALSE(u.Unzip()); // no archive named: nothing done
    u.ZipFile(dir.Ruta("a.zip"));
    u.Directory();
    EXPECT_EQ(u.FileCount(), 3);
    EXPECT_EQ(u.FileDirectory(3), "sub");
    EXPECT_EQ(u.Filename(3), "a.jpg");
    // Listed entries start out selected.
    EXPECT_TRUE(u.FileSelected(1));
    // A second listing adds to the first, 3 + 3 = 6. Setting ZipFile, even to the same path,
    // empties it, after which index 1 is out of range and raises 9.
    u.Directory();
    EXPECT_EQ(u.FileCount(), 6);
    u.ZipFile(dir.Ruta("a.zip"));
    EXPECT_EQ(u.FileCount(), 0);
    EXPECT_EQ(NumeroDe([&] { u.Filename(1); }), 9);
}

TEST(LectorZip, FlatExtractionAndOverwriteAnswers)
{
    CarpetaTemporal dir;
    HazZip(dir.Ruta("a.zip"), {{"Package.inf", "nuevo"}, {"sub/b.txt", "b"}});
    EscribeArchivo(dir.Ruta("fuera/Package.inf"), "viejo");
    cUnzip u;
    u.ZipFile(dir.Ruta("a.zip"));
    u.UnzipFolder(dir.Ruta("fuera"));
    // Without folder names sub/b.txt comes out as b.txt, directly in the destination.
    u.UseFolderNames(false);
    u.Directory();
    std::vector<QString> preguntas;
    u.Unzip(); // no handler: 100 keeps the file
    EXPECT_EQ(LeeArchivo(dir.Ruta("fuera/Package.inf")), "viejo");
    EXPECT_EQ(LeeArchivo(dir.Ruta("fuera/b.txt")), "b");
    // Both files exist by now, so the handler is asked about each. The answer starts at 100 every
    // time, so the 102 given for the first file does not carry over to the second.
    u.OverwritePrompt = [&](const QString& f, std::int32_t& r) {
        preguntas.push_back(f);
        EXPECT_EQ(r, 100);
        r = 102;
    };
    u.Unzip();
    EXPECT_EQ(LeeArchivo(dir.Ruta("fuera/Package.inf")), "nuevo");
    EXPECT_EQ(preguntas.size(), 2u);
    // With OverwriteExisting on nobody is asked, so the count of questions stays at 2.
    u.OverwriteExisting(true);
    EscribeArchivo(dir.Ruta("fuera/Package.inf"), "otra vez");
    u.Unzip();
    EXPECT_EQ(LeeArchivo(dir.Ruta("fuera/Package.inf")), "nuevo");
    EXPECT_EQ(preguntas.size(), 2u);
}

TEST(LectorZip, EventsReportAndCancel)
{
    CarpetaTemporal dir;
    HazZip(dir.Ruta("a.zip"), {{"uno.txt", "1"}, {"sub/dos.txt", "2"}, {"tres.txt", "3"}});
    cUnzip u;
    u.ZipFile(dir.Ruta("a.zip"));
    u.UnzipFolder(dir.Ruta("fuera"));
    u.UseFolderNames(true);
    std::vector<QString> mensajes, avisos;
    u.Progress = [&](std::int32_t n, const QString& m) {
        EXPECT_EQ(n, 1);
        mensajes.push_back(m);
    };
    u.Cancel = [&](const QString& m, bool& c) {
        avisos.push_back(m);
        // Stops at the third entry, once the first two have been written.
        c = m == "tres.txt";
    };
    // Directory was not called: Unzip goes through the whole archive by itself.
    EXPECT_EQ(NumeroDe([&] { u.Unzip(); }), 18);
    EXPECT_EQ(avisos, (std::vector<QString>{"uno.txt", "sub/dos.txt", "tres.txt"}));
    // Cancel is raised before Progress for an entry, so the third one leaves a notice but no
    // message. What was extracted before it stays on disk.
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_TRUE(mensajes[1].endsWith("fuera\\sub\\dos.txt")) << mensajes[1].toStdString();
    EXPECT_EQ(LeeArchivo(dir.Ruta("fuera/sub/dos.txt")), "2");
    EXPECT_FALSE(QFileInfo::exists(dir.Ruta("fuera/tres.txt")));
}

// Entry names that lead out of the destination, by "..", by an absolute path or by a drive letter,
// with either separator. Each must raise error 52 and leave nothing outside the destination, even
// though a harmless entry comes first in the archive.
TEST(LectorZip, HostileArchives)
{
    struct Caso {
        const char* que;
        QByteArray nombre;
        bool carpetas;
    };
    const Caso casos[] = {
        {"sube", "../fuera.txt", true},
        {"sube en medio", "a/../../fuera.txt", true},
        {"sube con \\", "..\\fuera.txt", true},
        {"absoluto", "/tmp/fuera-velmora.txt", true},
        {"unidad", "C:/fuera.txt", true},
        {"unidad con \\", "C:\\fuera.txt", true},
        {"carpeta que sube", "../x/", true},
        {"solo puntos", "./..", true},
        {"sin carpetas, nombre ..", "a/..", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        CarpetaTemporal dir;
        HazZip(dir.Ruta("h.zip"), {{"bien.txt", "b"}, {c.nombre, "malo"}});
        cUnzip u;
        u.ZipFile(dir.Ruta("h.zip"));
        // The destination lies one level down, so "../fuera.txt" would land in "a" and
        // "a/../../fuera.txt" would too. Both folders are listed below to catch it.
        u.UnzipFolder(dir.Ruta("a/destino"));
        u.UseFolderNames(c.carpetas);
        u.OverwriteExisting(true);
        u.Directory();
        EXPECT_EQ(NumeroDe([&] { u.Unzip(); }), 52);
        EXPECT_EQ(QDir(dir.Ruta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"a", "h.zip"}));
        EXPECT_EQ(QDir(dir.Ruta("a")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"destino"});
        EXPECT_FALSE(QFileInfo::exists("/tmp/fuera-velmora.txt"));
    }
}

TEST(LectorZip, BombStopsAtTheCap)
{
    CarpetaTemporal dir;
    HazZip(dir.Ruta("b.zip"), {{"uno.bin", QByteArray(6 << 20, '\0')}, {"dos.bin", QByteArray(6 << 20, '\0')}});
    // The zeros shrink so much that the size of the archive says nothing of what comes out of it.
    ASSERT_LT(QFileInfo(dir.Ruta("b.zip")).size(), 100000);
    cUnzip u;
    u.ZipFile(dir.Ruta("b.zip"));
    u.UnzipFolder(dir.Ruta("fuera"));
    // The limit covers the call's entries together: each file of 6 MiB is under 8 MiB, but both
    // make 12. The second one breaks it and must not be left on disk.
    u.LimiteExtraccion = 8 << 20;
    EXPECT_EQ(NumeroDe([&] { u.Unzip(); }), 6);
    EXPECT_FALSE(QFileInfo::exists(dir.Ruta("fuera/dos.bin")));
    // With room for both files together the same reader finishes, so the earlier failure does not
    // stick.
    u.LimiteExtraccion = 12 << 20;
    EXPECT_TRUE(u.Unzip());
    EXPECT_EQ(QFileInfo(dir.Ruta("fuera/dos.bin")).size(), 6 << 20);
}

// An entry stopped by the limit on this program's files, written at once
// or kept in the buffer until the end: error 61 says the folder and that
// cause, not a bare full disk, and no part of it is left.
TEST(LectorZip, UnaEntradaEnElTamañoMaximoLoDice)
{
    for (const qsizetype largo : {qsizetype(5000), qsizetype(200000)}) {
        SCOPED_TRACE(largo);
        CarpetaTemporal dir;
        HazZip(dir.Ruta("a.zip"), {{"grande.bin", Aleatorios(largo, 7)}});
        cUnzip u;
        u.ZipFile(dir.Ruta("a.zip"));
        u.UnzipFolder(dir.Ruta("fuera"));
        // Made before the limit applies, like the archive itself, so that only the extraction runs
        // into it.
        ASSERT_TRUE(QDir().mkpath(dir.Ruta("fuera")));
        std::optional<ErrorEjecucion> error;
        try {
            // Lives in the try block alone, so it is destroyed before the error and the folder are
            // checked.
            LimiteTamañoArchivos limite(1000);
            u.Unzip();
        } catch (const ErrorEjecucion& e) {
            error = e;
        }
        // A fatal check, since the lines below dereference the optional.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Numero(), CodigoError::DiscoLleno);
        EXPECT_EQ(error->Descripcion(), u"No se puede escribir en la carpeta %1: %2."_s.arg(
                                            QDir::toNativeSeparators(dir.Ruta("fuera")), MotivoLimiteTamaño()));
        EXPECT_EQ(QDir(dir.Ruta("fuera")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{});
    }
}

TEST(LectorZip, DamagedArchiveIsAnError)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("x.zip"), "esto no es un zip");
    cUnzip u;
    u.ZipFile(dir.Ruta("x.zip"));
    // A file that is no ZIP raises 321 and one that does not exist raises 53; both show up at the
    // listing.
    EXPECT_EQ(NumeroDe([&] { u.Directory(); }), 321);
    u.ZipFile(dir.Ruta("no-existe.zip"));
    EXPECT_EQ(NumeroDe([&] { u.Directory(); }), 53);
    // A stored entry whose data is changed fails its CRC.
    HazZip(dir.Ruta("c.zip"), {{"a.txt", Aleatorios(3000, 5)}});
    QByteArray b = LeeArchivo(dir.Ruta("c.zip"));
    // The local header takes 30 bytes and the name "a.txt" 5, so byte 100 lies well inside the
    // 3000 bytes of data. The list of entries is intact, so Directory still works and the error
    // comes from Unzip, which must leave no file.
    b[100] = char(b[100] ^ 0x55);
    EscribeArchivo(dir.Ruta("c.zip"), b);
    u.ZipFile(dir.Ruta("c.zip"));
    u.UnzipFolder(dir.Ruta("fuera"));
    u.Directory();
    EXPECT_EQ(NumeroDe([&] { u.Unzip(); }), 321);
    EXPECT_FALSE(QFileInfo::exists(dir.Ruta("fuera/a.txt")));
}

// Each step mends the previous fault and brings in the next: a missing base folder, a missing
// folder for the archive and a pattern that matches nothing.
TEST(EscritorZip, FailuresAreErrors)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("w/a.txt"), "a");
    cZip z;
    z.ZipFile(dir.Ruta("p.zip"));
    z.BasePath(dir.Ruta("no-existe"));
    z.AddFileSpec("*.*");
    EXPECT_EQ(NumeroDe([&] { z.Zip(); }), 76);
    z.BasePath(dir.Ruta("w"));
    z.ZipFile(dir.Ruta("no-existe/p.zip"));
    EXPECT_NE(NumeroDe([&] { z.Zip(); }), 0);
    z.ZipFile(dir.Ruta("p.zip"));
    z.ClearFileSpecs();
    z.AddFileSpec("nada-*.txt");
    EXPECT_EQ(NumeroDe([&] { z.Zip(); }), 53);
    // Zip had already opened the archive for creation when it found no files; without a zip_close
    // nothing reaches the disk.
    EXPECT_FALSE(QFileInfo::exists(dir.Ruta("p.zip")));
}

TEST(EscritorZip, CancelLeavesTheArchiveAsItWas)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("w/a.txt"), "a");
    EscribeArchivo(dir.Ruta("w/b.txt"), "b");
    cZip z;
    z.ZipFile(dir.Ruta("p.zip"));
    z.BasePath(dir.Ruta("w"));
    z.AddFileSpec("a.txt");
    z.Zip();
    const QByteArray antes = LeeArchivo(dir.Ruta("p.zip"));
    z.ClearFileSpecs();
    // a.txt comes first and its replacement is already queued when b.txt cancels. Equal bytes
    // afterwards show that the queued change was dropped too.
    z.AddFileSpec("*.*");
    z.Cancel = [](const QString& m, bool& c) { c = m == "b.txt"; };
    EXPECT_EQ(NumeroDe([&] { z.Zip(); }), 18);
    EXPECT_EQ(LeeArchivo(dir.Ruta("p.zip")), antes);
}

TEST(EscritorZip, DeleteAndFlatNames)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("w/a.txt"), "a");
    EscribeArchivo(dir.Ruta("w/s/b.txt"), "b");
    EscribeArchivo(dir.Ruta("w/s/c.dat"), "c");
    cZip z;
    z.ZipFile(dir.Ruta("p.zip"));
    z.BasePath(dir.Ruta("w"));
    z.RecurseSubDirs(true);
    // The pattern also applies in the sub-folder s, where it takes b.txt and leaves c.dat.
    z.AddFileSpec("*.txt");
    z.Zip(); // no folder names: b.txt at the top
    cUnzip u;
    u.ZipFile(dir.Ruta("p.zip"));
    u.Directory();
    EXPECT_EQ(Listado(u), (QStringList{"a.txt", "b.txt"}));
    z.ClearFileSpecs();
    z.AddFileSpec("a.txt");
    z.Delete();
    // Setting the name again empties the list; otherwise Directory would add to the earlier one.
    u.ZipFile(dir.Ruta("p.zip"));
    u.Directory();
    EXPECT_EQ(Listado(u), QStringList{"b.txt"});
}

// An entry name with accents and a space is read back unchanged. SpaceToUnderScore affects only
// the file written, so "Lección año.txt" comes out as "Lección_año.txt".
TEST(EscritorZip, NamesOutsideWindows1252SurviveTheRoundTrip)
{
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta(QStringLiteral("w/Lección año.txt")), "x");
    ZipComoPaquete(dir.Ruta("p.zip"), dir.Ruta("w"));
    cUnzip u;
    u.ZipFile(dir.Ruta("p.zip"));
    u.Directory();
    EXPECT_EQ(u.Filename(1), QStringLiteral("Lección año.txt"));
    u.UnzipFolder(dir.Ruta("fuera"));
    u.SpaceToUnderScore(true);
    u.Unzip();
    EXPECT_EQ(LeeArchivo(dir.Ruta(QStringLiteral("fuera/Lección_año.txt"))), "x");
}

TEST(EscritorZip, EncryptedEntriesAskForThePassword)
{
    // Support for AES depends on how libzip was built, so the test is skipped where it is absent.
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        GTEST_SKIP() << "libzip sin cifrado";
    CarpetaTemporal dir;
    EscribeArchivo(dir.Ruta("w/a.txt"), "secreto");
    cZip z;
    z.ZipFile(dir.Ruta("p.zip"));
    z.BasePath(dir.Ruta("w"));
    z.AddFileSpec("a.txt");
    z.Encrypt(true);
    z.PasswordRequest = [](QString& p, bool&) { p = "clave"; };
    z.Zip();
    cUnzip u;
    u.ZipFile(dir.Ruta("p.zip"));
    u.Directory();
    EXPECT_TRUE(u.FileEncrypted(1));
    u.UnzipFolder(dir.Ruta("fuera"));
    // Any error will do. OverwriteExisting is off, so an a.txt left by this attempt would be kept
    // by the next one and spoil the last check.
    EXPECT_NE(NumeroDe([&] { u.Unzip(); }), 0); // no handler, no password
    int preguntas = 0;
    u.PasswordRequest = [&](QString& p, bool&) {
        ++preguntas;
        p = "clave";
    };
    u.Unzip();
    // One encrypted entry, one question.
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(LeeArchivo(dir.Ruta("fuera/a.txt")), "secreto");
}

} // namespace
