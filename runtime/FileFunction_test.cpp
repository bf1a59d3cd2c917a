/*
 * Runs the path and file functions mostly over tables of input and expected result, with the
 * failing row's path printed. Text-only cases use a root that should not exist, so the disk lookup
 * leaves their spelling alone; the others create real files, folders and links in a temporary
 * folder. The later tests also cover the system folders, including how the documents folder is
 * chosen from desktop settings and what exists in the home.
 */
#include "runtime/FileFunction.h"
#include "runtime/CarpetasSistema.h"

#include "runtime/ErrorEjecucion.h"
#include "testsupport/EntornoPrueba.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// A root no test machine has, so text-only results are not touched by the
// case-insensitive lookup.
const QString R = QStringLiteral("/velmora-sin-raiz");

int Modo(const QString& ruta)
{
    struct stat st {};
    // A failed stat gives -1, which no permission value can equal, so a missing file fails the
    // comparison.
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return -1;
    // Drops the file type bits, letting the tests compare with plain values such as 0600.
    return st.st_mode & 07777;
}
}

TEST(FileFunction, SplittingPaths)
{
    // Each row gives one path and the answer of all four splitting functions. The odd ones are a
    // dot in a folder name, two dots in a file name, a leading dot, which makes the whole name an
    // extension, and both separators mixed.
    struct {
        const char* ruta;
        const char* extension;
        const char* nombre;
        const char* sinExtension;
        const char* padre;
    } casos[] = {
        {"/a/b/foto.jpg", "jpg", "foto.jpg", "foto", "/a/b"},
        {"/a/b.d/leeme", "", "leeme", "leeme", "/a/b.d"},
        {"/a/x.tar.gz", "gz", "x.tar.gz", "x.tar", "/a"},
        {"/a/.oculto", "oculto", ".oculto", "", "/a"},
        {"/foto.jpg", "jpg", "foto.jpg", "foto", ""},
        {"foto.jpg", "jpg", "foto.jpg", "foto", ""},
        {"C:\\Datos\\BD.mdb", "mdb", "BD.mdb", "BD", "C:\\Datos"},
        {"C:\\BD.mdb", "mdb", "BD.mdb", "BD", "C:"},
        {"Imagenes\\sub/f.png", "png", "f.png", "f", "Imagenes\\sub"},
        {"", "", "", "", ""},
    };
    for (const auto& c : casos) {
        const QString r = QString::fromUtf8(c.ruta);
        EXPECT_EQ(Extension(r), QString::fromUtf8(c.extension)) << c.ruta;
        EXPECT_EQ(NombreArchivo(r), QString::fromUtf8(c.nombre)) << c.ruta;
        EXPECT_EQ(NombreSinExtension(r), QString::fromUtf8(c.sinExtension)) << c.ruta;
        EXPECT_EQ(CarpetaPadre(r), QString::fromUtf8(c.padre)) << c.ruta;
    }
}

TEST(FileFunction, JoiningPaths)
{
    EXPECT_EQ(UneRuta("/a/b", "f.txt"), "/a/b/f.txt");
    EXPECT_EQ(UneRuta("/a/b/", "f.txt"), "/a/b/f.txt");
    // A final "\" already counts as a separator, so no "/" is added after it.
    EXPECT_EQ(UneRuta("C:\\a\\", "f.txt"), "C:\\a\\f.txt");
    EXPECT_EQ(UneRuta("", "f.txt"), "/f.txt");
    EXPECT_EQ(UneRuta("/a", ""), "/a/");
}

TEST(FileFunction, RelativePaths)
{
    // The number of "../" steps equals the base folders not shared. "/otra/f.txt" shares only the
    // leading "/" with a base of three elements, hence three steps. Where not even the first
    // element agrees, the path comes back with only its separators changed.
    struct {
        QString ruta;
        QString base;
        QString esperado;
    } casos[] = {
        {R + "/A/C/f.txt", R + "/A/B", "../C/f.txt"},
        {R + "/A/C/f.txt", R + "/A", "C/f.txt"},
        {R + "/A/C/f.txt", R + "/A/", "C/f.txt"},
        {R + "/A/C/f.txt", "/", R.mid(1) + "/A/C/f.txt"},
        {R + "/A/B", R + "/A/B", ""},
        {R + "/A", R + "/A/B", ".."},
        {R + "/A/BC/f", R + "/A/B", "../BC/f"},
        {R + "/A/C/f.txt", R + "/X/Y/Z", "../../../A/C/f.txt"},
        {"/otra/f.txt", R + "/A/B", "../../../otra/f.txt"},
        // Letter case is part of the name here.
        {R + "/A/C/f.txt", R + "/a", "../A/C/f.txt"},
        // Separated from outside.
        {R + "\\A\\C\\f.txt", R + "/A/B", "../C/f.txt"},
        // Not sharing the first element: unchanged.
        {"C:\\A\\f.txt", "D:\\A", "C:/A/f.txt"},
        {"rel/f.txt", R + "/A", "rel/f.txt"},
        {R + "/A/f.txt", "", R + "/A/f.txt"},
        // Two network shares: only the leading "//" is shared.
        {"//srv1/x/f", "//srv2/y", "../../srv1/x/f"},
        // Another system's drive root as base.
        {"C:\\A\\C\\f.txt", "C:\\", "A/C/f.txt"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RutaRelativa(c.ruta, c.base), c.esperado) << qPrintable(c.ruta) << " | " << qPrintable(c.base);
}

TEST(FileFunction, AbsolutePaths)
{
    // The third row climbs three levels from a base of two and stops at the root. The empty path
    // gives the base with a final "/", and the network path counts as absolute once its "\" are
    // turned.
    struct {
        QString ruta;
        QString base;
        QString esperado;
    } casos[] = {
        {"../C/f.txt", R + "/A/B", R + "/A/C/f.txt"},
        {"..\\C\\f.txt", R + "/A/B", R + "/A/C/f.txt"},
        {"..\\..\\..\\f.txt", R + "/A", "/f.txt"},
        {"./x/./f.txt", R + "/A", R + "/A/x/f.txt"},
        {"C\\f.txt", R + "/A/", R + "/A/C/f.txt"},
        {"f.txt", "/", "/f.txt"},
        {"", R + "/A", R + "/A/"},
        {"..", R + "/A/B", R + "/A"},
        {R + "/Z/f.txt", R + "/A", R + "/Z/f.txt"},
        {"C:\\Otra\\f.txt", R + "/A", "C:/Otra/f.txt"},
        {"\\\\srv\\x\\f", R + "/A", "//srv/x/f"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RutaAbsoluta(c.ruta, c.base), c.esperado) << qPrintable(c.ruta) << " | " << qPrintable(c.base);
}

TEST(FileFunction, RelativeAndBackAgain)
{
    const QString rutas[] = {R + "/A/B/f.txt", R + "/A/f.txt", R + "/Z/Y/f", R + "/A/B", R + "/A/B/C/D/e.png"};
    const QString bases[] = {R + "/A/B", R + "/A", "/", R + "/Q/R/S"};
    // The comparison goes through cleanPath because a path equal to its base becomes "" and
    // returns as the base plus "/".
    for (const QString& b : bases)
        for (const QString& r : rutas)
            EXPECT_EQ(QDir::cleanPath(RutaAbsoluta(RutaRelativa(r, b), b)), r) << qPrintable(r) << " | " << qPrintable(b);
}

TEST(FileFunction, MissingNamesAreFoundWithoutRegardToCase)
{
    // Two of the files differ only in case, so the test needs a temporary folder on a file system
    // that tells them apart.
    CarpetaTemporal t;
    t.Escribe("Imagenes/Fotos/Playa.JPG", "x");
    t.Escribe("Imagenes/Fotos/dos.jpg", "exacto");
    t.Escribe("Imagenes/Fotos/DOS.jpg", "otro");
    // With "falta" missing, the elements before it are still corrected and the rest is kept as
    // given. In the last row ".." is resolved before the lookup, so "fotos" is searched for once.
    struct {
        const char* relativa;
        const char* esperada;
    } casos[] = {
        {"imagenes\\fotos\\playa.jpg", "Imagenes/Fotos/Playa.JPG"},
        {"IMAGENES/Fotos/Playa.JPG", "Imagenes/Fotos/Playa.JPG"},
        {"Imagenes/Fotos/dos.jpg", "Imagenes/Fotos/dos.jpg"}, // the exact name wins
        {"Imagenes/Fotos/DOS.jpg", "Imagenes/Fotos/DOS.jpg"},
        {"imagenes/falta/playa.jpg", "Imagenes/falta/playa.jpg"},
        {"imagenes/fotos/../fotos/playa.jpg", "Imagenes/Fotos/Playa.JPG"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(RutaAbsoluta(QString::fromUtf8(c.relativa), t.Ruta()), t.Ruta(QString::fromUtf8(c.esperada)))
            << c.relativa;
    }
    // The last element may be a folder as well as a file.
    EXPECT_EQ(RutaExistente(t.Ruta("imagenes/fotos")), t.Ruta("Imagenes/Fotos"));
    EXPECT_EQ(RutaExistente(""), "");
}

TEST(FileFunction, OutsideNamesStayInsideTheirFolder)
{
    CarpetaTemporal t;
    t.Escribe("Medios/Foto.jpg", "x");
    const QString base = t.Ruta("Medios");
    // "foto.jpg" comes back as "Foto.jpg", so an accepted name also goes through the lookup.
    // "sub/.." is refused for containing "..", although it would resolve to the base, and
    // "C:fuera" for its drive letter even without a separator.
    struct {
        const char* nombre;
        QString esperado;
    } casos[] = {
        {"nueva.jpg", base + "/nueva.jpg"},
        {"sub\\nueva.jpg", base + "/sub/nueva.jpg"},
        {"./sub//nueva.jpg", base + "/sub/nueva.jpg"},
        {"foto.jpg", base + "/Foto.jpg"},
        {"../fuera.jpg", ""},
        {"..\\fuera.jpg", ""},
        {"sub/../../fuera.jpg", ""},
        {"sub/..", ""},
        {"/etc/passwd", ""},
        {"\\etc\\passwd", ""},
        {"C:\\Windows\\win.ini", ""},
        {"C:fuera", ""},
        {"", ""},
        {".", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RutaDentroDe(base, QString::fromUtf8(c.nombre)), c.esperado) << c.nombre;
}

TEST(FileFunction, FoldersToMakeAreCheckedThroughTheirLinks)
{
    CarpetaTemporal t;
    t.Escribe("base/dentro/a.txt", "a");
    t.Escribe("fuera/b.txt", "b");
    const QString base = t.Ruta("base");
    // Four links: one leading out of the base, one to a folder within it, one to nothing, and one
    // beside the base that leads to it.
    ASSERT_TRUE(QFile::link(t.Ruta("fuera"), t.Ruta("base/aFuera")));
    ASSERT_TRUE(QFile::link(t.Ruta("base/dentro"), t.Ruta("base/aDentro")));
    ASSERT_TRUE(QFile::link(t.Ruta("nada"), t.Ruta("base/roto")));
    ASSERT_TRUE(QFile::link(t.Ruta("base"), t.Ruta("enlaceBase")));
    // The answer depends on where the deepest existing element really lies. "aFuera/nueva/otra"
    // stops at the link "aFuera", which resolves to "fuera", outside. "roto" exists as a link but
    // has no real path. "enlaceBase/nueva" is beside the base by its text, yet resolves into it.
    const struct {
        QString carpeta;
        bool dentro;
    } casos[] = {
        {base, true},
        {base + "/dentro", true},
        {base + "/nueva/otra", true},
        {base + "/aDentro/nueva", true},
        {base + "/aFuera", false},
        {base + "/aFuera/nueva/otra", false},
        {base + "/roto", false},
        {base + "/roto/nueva", false},
        {base + "/dentro/a.txt/nueva", true}, // making it fails later, inside
        {t.Ruta("fuera/nueva"), false},
        {t.Ruta("enlaceBase/nueva"), true},
        {"", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CarpetaQuedaDentro(c.carpeta, base), c.dentro) << c.carpeta.toStdString();
    // Looking makes nothing.
    EXPECT_FALSE(QFileInfo::exists(base + "/nueva"));
    // The link to "fuera" was followed for the answer only; its one file is still alone there.
    EXPECT_EQ(QDir(t.Ruta("fuera")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"b.txt"});
    // A base that does not exist has no real path, so nothing can lie inside it.
    EXPECT_FALSE(CarpetaQuedaDentro(base + "/x", t.Ruta("falta")));
}

TEST(FileFunction, FilesAndFoldersExist)
{
    CarpetaTemporal t;
    t.Escribe("a/Leeme.TXT", "x");
    t.Escribe("a/.oculto", "x");
    // A folder named like a file, to show that the kind of entry decides and not the extension.
    QDir().mkpath(t.Ruta("a/sub.txt"));
    struct {
        QString ruta;
        bool archivo;
        bool carpeta;
    } casos[] = {
        {t.Ruta("a/Leeme.TXT"), true, false},
        {t.Ruta("a/.oculto"), true, false},
        {t.Ruta("a/sub.txt"), false, true},
        {t.Ruta("a"), false, true},
        {t.Ruta("a\\Leeme.TXT"), true, false},
        {t.Ruta("a/*.txt"), true, false},  // wildcards, letter case aside
        {t.Ruta("a/L?eme.*"), true, false},
        {t.Ruta("a/*.doc"), false, false},
        {t.Ruta("a/falta"), false, false},
        {t.Ruta("falta/*.txt"), false, false},
        {"", false, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ExisteArchivo(c.ruta), c.archivo) << qPrintable(c.ruta);
        EXPECT_EQ(ExisteCarpeta(c.ruta), c.carpeta) << qPrintable(c.ruta);
    }
}

TEST(FileFunction, CreatingFolders)
{
    CarpetaTemporal t;
    t.Escribe("archivo", "x");
    EXPECT_EQ(CreaCarpetas(t.Ruta("uno/dos/tres")), 0);
    EXPECT_TRUE(QFileInfo(t.Ruta("uno/dos/tres")).isDir());
    // Asking again for a folder that exists is a success, not an error.
    EXPECT_EQ(CreaCarpetas(t.Ruta("uno/dos/tres")), 0);
    EXPECT_EQ(CreaCarpetas(t.Ruta("cuatro/cinco/")), 0);
    EXPECT_TRUE(QFileInfo(t.Ruta("cuatro/cinco")).isDir());
    EXPECT_EQ(CreaCarpetas(t.Ruta("seis\\siete")), 0);
    EXPECT_TRUE(QFileInfo(t.Ruta("seis/siete")).isDir());
    // A file in the way: the error number, nothing below it tried.
    EXPECT_EQ(CreaCarpetas(t.Ruta("archivo")), CodigoError::ArchivoYaExiste);
    // The call for the parent fails first, with the file in the way, and its number is what comes
    // back.
    EXPECT_EQ(CreaCarpetas(t.Ruta("archivo/sub")), CodigoError::ArchivoYaExiste);
    EXPECT_EQ(CreaCarpetas(""), 0);
}

TEST(FileFunction, FoldersOnAnotherSystemsDriveAreNotMade)
{
    // Settings brought from elsewhere may name "C:\..." folders; nothing is
    // made under the working folder for them.
    CarpetaTemporal t;
    const QString antes = QDir::currentPath();
    // On Linux "C:/Velmora" is a relative path, so a folder made by mistake would show up in the
    // working folder, here an empty one.
    ASSERT_TRUE(QDir::setCurrent(t.Ruta()));
    const std::int16_t r1 = CreaCarpetas(QStringLiteral("C:\\Velmora\\Imagenes"));
    const std::int16_t r2 = CreaCarpetas(QStringLiteral("d:/Libros/"));
    // Listed before the working folder is switched back and before any check, so the old one is
    // restored whatever the results are.
    const QStringList hay = QDir(t.Ruta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QDir::setCurrent(antes);
    EXPECT_EQ(r1, CodigoError::RutaNoEncontrada);
    EXPECT_EQ(r2, CodigoError::RutaNoEncontrada);
    EXPECT_TRUE(hay.isEmpty()) << qPrintable(hay.join(u' '));
}

TEST(FileFunction, TemporaryFilesAreCreatedPrivate)
{
    CarpetaTemporal t;
    const QString a = ArchivoTemporal(t.Ruta());
    // The first file still exists, so the second call has to find another name.
    const QString b = ArchivoTemporal(t.Ruta());
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_EQ(CarpetaPadre(a), t.Ruta());
    // All seven X of the template must have been replaced, with the "~" and the extension left in
    // place.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^~[A-Za-z0-9]{7}\\.tmp$")).match(NombreArchivo(a)).hasMatch())
        << qPrintable(a);
    EXPECT_TRUE(QFileInfo(a).isFile());
    EXPECT_EQ(QFileInfo(a).size(), 0);
    EXPECT_EQ(Modo(a), 0600);

    const QString enTemp = ArchivoTemporal();
    ASSERT_FALSE(enTemp.isEmpty());
    EXPECT_EQ(CarpetaPadre(enTemp), QDir::tempPath());
    // This one was made in the system's temporary folder, outside t, so the test deletes it
    // itself.
    QFile::remove(enTemp);

    // A missing folder is not created for the file; opening fails and the path is empty.
    EXPECT_EQ(ArchivoTemporal(t.Ruta("falta")), "");
}

TEST(FileFunction, WorkFoldersArePrivate)
{
    const QString a = CreaCarpetaTemporal(QStringLiteral("Velmora"));
    const QString b = CreaCarpetaTemporal(QStringLiteral("Velmora"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(NombreArchivo(a).startsWith(QStringLiteral("Velmora-")));
    // Read, write and search for the owner, nothing for others.
    EXPECT_EQ(Modo(a), 0700);
    // The function leaves removal to its caller, so both folders are deleted here.
    QDir(a).removeRecursively();
    QDir(b).removeRecursively();
}

TEST(FileFunction, CleaningFileNames)
{
    // The opening "¿" is allowed in a name; only "/" and the closing "?" are replaced.
    EXPECT_EQ(LimpiaNombreArchivo(QString::fromUtf8("¿Qué es/esto?")), QString::fromUtf8("¿Qué es_esto_"));
    EXPECT_EQ(LimpiaNombreArchivo("a\\b/c:d*e?f\"g<h>i|j"), "a_b_c_d_e_f_g_h_i_j");
    EXPECT_EQ(LimpiaNombreArchivo(".."), "__");
    EXPECT_EQ(LimpiaNombreArchivo("."), "_");
    // Dots are replaced only when the whole name is "." or "..", so leading dots stay.
    EXPECT_EQ(LimpiaNombreArchivo("...y"), "...y");
    EXPECT_EQ(LimpiaNombreArchivo("Tema 1. Ñandú"), QString::fromUtf8("Tema 1. Ñandú"));
}

TEST(FileFunction, ErrorNumbersOfTheSystem)
{
    EXPECT_EQ(NumeroErrorArchivo(0), 0);
    EXPECT_EQ(NumeroErrorArchivo(ENOENT), CodigoError::ArchivoNoEncontrado);
    EXPECT_EQ(NumeroErrorArchivo(EACCES), CodigoError::PermisoDenegado);
    EXPECT_EQ(NumeroErrorArchivo(ENOSPC), CodigoError::DiscoLleno);
    // 76, path not found: an element in the middle is not a folder. ENOENT gives 53 instead.
    EXPECT_EQ(NumeroErrorArchivo(ENOTDIR), CodigoError::RutaNoEncontrada);
}

TEST(CarpetasSistema, KnownFolders)
{
    EXPECT_EQ(GetSpecialFolderPath(CarpetaEspecial::Perfil), QDir::homePath());
    EXPECT_FALSE(GetSpecialFolderPath(CarpetaEspecial::DatosAplicacion).isEmpty());
    EXPECT_FALSE(GetSpecialFolderPath(CarpetaEspecial::DatosAplicacion).endsWith(u'/'));
    // Some kinds of folder have no counterpart and give an empty text, as does the unknown number
    // below.
    EXPECT_EQ(GetSpecialFolderPath(CarpetaEspecial::DatosAplicacionComunes), "");
    EXPECT_EQ(GetSpecialFolderPath(0x7FFF), "");
}

TEST(CarpetasSistema, DocumentsFolderOfTheDesktopOrHome)
{
    // What the desktop's settings say, and which folders exist in the home.
    const struct {
        const char* ajustes; // user-dirs.dirs, "" none
        const char* carpetas; // folders made in the home, by ':'
        const char* esperada; // relative to the home
    } casos[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n", "Documentos", "Documentos"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n", "Documents", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n", "", ""},
        {"", "Documents", "Documents"},
        {"", "", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "Documents", ""},
    };
    // A setting wins over the folders present: when it names a missing one the result is the home,
    // even if "Documents" exists. "Documents" is used only without a setting. A setting that names
    // the home itself gives the home.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ajustes);
        SCOPED_TRACE(c.carpetas);
        CarpetaTemporal tmp;
        const QString casa = tmp.Ruta(QStringLiteral("casa"));
        ASSERT_TRUE(HazCasaPrueba(casa, c.ajustes, QString::fromUtf8(c.carpetas)));
        CasaPrueba entorno(casa);
        // An empty expected value stands for the home folder itself.
        const QString esperada = *c.esperada ? casa + u'/' + QString::fromUtf8(c.esperada) : casa;
        EXPECT_EQ(CarpetaDocumentosUsuario(), esperada);
    }
}

TEST(FileFunction, InsideAFolderByWholeElements)
{
    // The two flags are the answers with letter case counted and ignored. "ImagenesViejas" begins
    // with the same letters but is another element, so both are false; "imagenes" differs in case
    // alone, so only the second is true. "Imagenes/../x.jpg" is cleaned to "/home/u/x.jpg" before
    // it is compared.
    struct Caso {
        const char* ruta;
        const char* carpeta;
        bool conMayusculas, sinMayusculas;
    } casos[] = {
        {"/home/u/Imagenes/Sub/f.jpg", "/home/u/Imagenes", true, true},
        {"/home/u/ImagenesViejas/f.jpg", "/home/u/Imagenes", false, false},
        {"/home/u/imagenes/f.jpg", "/home/u/Imagenes", false, true},
        {"/home/u/Imagenes/../x.jpg", "/home/u/Imagenes", false, false},
        {"/home/u/Imagenes", "/home/u/Imagenes/", false, false},
        {"/home/u/otra/../Imagenes/f.jpg", "/home/u/Imagenes", true, true},
        {"/home/u/Imagenes/./a/../f.jpg", "/home/u/Imagenes/", true, true},
        {"\\home\\u\\Imagenes\\f.jpg", "/home/u/Imagenes", true, true},
        {"/cualquiera", "/", true, true},
        {"", "/home/u/Imagenes", false, false},
        {"/home/u/Imagenes/f.jpg", "", false, false},
    };
    for (const Caso& c : casos) {
        const QString r = QString::fromUtf8(c.ruta), d = QString::fromUtf8(c.carpeta);
        EXPECT_EQ(RutaDentroDeCarpeta(r, d, Qt::CaseSensitive), c.conMayusculas) << c.ruta;
        // Without further arguments the case is ignored and the folder itself does not count.
        EXPECT_EQ(RutaDentroDeCarpeta(r, d), c.sinMayusculas) << c.ruta;
    }
    // The folder itself, when the caller counts it (a book's own folder).
    EXPECT_TRUE(RutaDentroDeCarpeta(QStringLiteral("/d/Libros"), QStringLiteral("/d/Libros/"), Qt::CaseSensitive, true));
    // Counting the folder itself does not loosen the comparison: with case significant the two
    // names are different folders.
    EXPECT_FALSE(RutaDentroDeCarpeta(QStringLiteral("/d/libros"), QStringLiteral("/d/Libros"), Qt::CaseSensitive, true));
}
