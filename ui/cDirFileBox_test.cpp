/*
 * Checks the folder browser against a real temporary tree: each fixture test starts with the box
 * showing a made-up volume, drives it by path, row, key or double click, and compares the rows it
 * lists. Rows are turned into text holding level, kind and caption, so one string list pins order,
 * indentation and type together. The box draws on a recording surface, whose log tells what a
 * paint did. The last test reads the machine's own volumes and checks only what holds on any of
 * them.
 */
#include "platform/SuperficieDePrueba.h"
#include "testsupport/Prueba.h"
#include "ui/ImprimeQt.h"
#include "ui/cDirFileBox.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
struct Explorador : ::testing::Test {
    CarpetaTemporal tmp;
    // In twips. Rows are 240 high at the scale set below, so 1920 / 240 = 8 of them fit.
    SuperficieDePrueba caja{3000, 1920};
    QScrollBar barra{Qt::Vertical};
    // Declared after the surface and the bar it is given, so it is destroyed before them.
    cDirFileBox box;
    QString raiz;
    // Paths handed to SelectedFile, in order; a test that expects no file to be opened checks that
    // it stays empty.
    QStringList elegidos;
    int clics = 0;

    void SetUp() override
    {
        FijaTwipsPorPixel(15, 15);
        raiz = tmp.Ruta("vol");
        // The two dot names must not show up in a listing, and the mixed case tells a sort that
        // ignores case from one by character code.
        for (const char* f : {"Docs/Sub/x.txt", "Docs/b.pkg", "Docs/A.PKG", "Docs/c.txt", "Docs/.oculto.pkg",
                              "Docs/.escondida/y.txt", "Docs/zeta/z.txt", "Docs/Alfa/a.txt", "Docs/beta/b.txt"})
            tmp.Escribe(QStringLiteral("vol/") + QString::fromLatin1(f), "x");
        // One volume for each way of being listed: readable with a name, unreadable optical,
        // unreadable removable, and readable without a name.
        box.Unidades = [this] {
            return std::vector<UnidadDisco>{{raiz, QStringLiteral("Datos"), 5, true},
                                            {raiz + QStringLiteral("/nolista"), QStringLiteral("CD"), 7, false},
                                            {raiz + QStringLiteral("/usb"), QStringLiteral("Llave"), 4, false},
                                            {QStringLiteral("/"), QString(), 5, true}};
        };
        box.Eventos.Click = [this] { ++clics; };
        box.Eventos.SelectedFile = [this](const QString& r) { elegidos << r; };
        box.Path(raiz);
        box.Output(&caja);
        box.Scroll(&barra);
        QObject::connect(&barra, &QScrollBar::valueChanged, [this] { box.ScrollChange(); });
    }
    // The scale is set through a free function and outlives the fixture, so it must not stay at 15
    // for the tests that follow.
    void TearDown() override { FijaTwipsPorPixel(0, 0); }
    // One string a row, "level kind caption": a file four levels down reads "4 2 x.txt".
    QStringList Filas() const
    {
        QStringList r;
        for (int i = 0; i < box.ODL.ListCount(); ++i)
            r << QStringLiteral("%1 %2 %3").arg(box.Nivel(i)).arg(box.Tipo(i)).arg(box.ODL.List(i));
        return r;
    }
};
}

TEST_F(Explorador, PathShowsTheFoldersAboveAndTheContents)
{
    // The trailing slash must add no empty level to the tree.
    box.Path(raiz + QStringLiteral("/Docs/Sub/"));
    EXPECT_EQ(Filas(), (QStringList{"0 3 Este equipo", "1 5 Datos (" + raiz + ")", "2 1 Docs", "3 1 Sub", "4 2 x.txt"}));
    // Row 3 is Sub: the folder shown is the one highlighted after a change of path, not its first
    // entry.
    EXPECT_EQ(box.ODL.ListIndex(), 3);
    EXPECT_EQ(box.GetPath(2), raiz + QStringLiteral("/Docs"));
    EXPECT_EQ(box.GetPath(4), raiz + QStringLiteral("/Docs/Sub/x.txt"));
    // The rows are 0 to 4, so 5 is just past the end and must give an empty path.
    EXPECT_EQ(box.GetPath(5), QString());
    EXPECT_TRUE(box.IsFile(4));
    EXPECT_FALSE(box.IsFile(3));
    // Starts at a value that is no class, so the checks prove that GetInfo writes its result even
    // for a bad index.
    int clase = -1;
    QString ruta;
    box.GetInfo(1, clase, ruta);
    // Class and kind are different scales: this row has kind 5, a fixed volume, but class 4, as
    // volumes of other kinds have.
    EXPECT_EQ(clase, 4);
    EXPECT_EQ(ruta, raiz);
    box.GetInfo(-1, clase, ruta);
    EXPECT_EQ(clase, 0);
    EXPECT_EQ(ruta, QString());
}

TEST_F(Explorador, VolumeRootShowsSortedSubfoldersWithoutHiddenOnesAndFiles)
{
    box.Path(raiz + QStringLiteral("/Docs"));
    // Folders come before files, and each group is sorted without regard to case: Alfa, beta, Sub,
    // zeta. Kind 1 marks a folder on the path shown, kind 0 a subfolder that is not open.
    EXPECT_EQ(Filas(), (QStringList{"0 3 Este equipo", "1 5 Datos (" + raiz + ")", "2 1 Docs", "3 0 Alfa", "3 0 beta",
                                    "3 0 Sub", "3 0 zeta", "3 2 A.PKG", "3 2 b.pkg", "3 2 c.txt"}));
    box.Path(raiz);
    EXPECT_EQ(Filas(), (QStringList{"0 3 Este equipo", "1 5 Datos (" + raiz + ")", "2 0 Docs"}));
    EXPECT_EQ(box.ODL.ListIndex(), 1);
}

TEST_F(Explorador, OnlyFoldersAndPlainFilesAreListed)
{
    // A pipe would block whoever opens it as a package; a link to nothing
    // cannot be opened at all. Links to a folder or a file count as such.
    const QString docs = raiz + QStringLiteral("/Docs");
    ASSERT_EQ(mkfifo(QFile::encodeName(docs + QStringLiteral("/tubo.pkg")).constData(), 0600), 0);
    // The target comes first and the new link second; this target does not exist, so the link must
    // be left out.
    ASSERT_TRUE(QFile::link(docs + QStringLiteral("/no-existe"), docs + QStringLiteral("/roto.pkg")));
    ASSERT_TRUE(QFile::link(docs + QStringLiteral("/no-existe-dir"), docs + QStringLiteral("/rota")));
    ASSERT_TRUE(QFile::link(docs + QStringLiteral("/Alfa"), docs + QStringLiteral("/enlace")));
    ASSERT_TRUE(QFile::link(docs + QStringLiteral("/b.pkg"), docs + QStringLiteral("/enlace.pkg")));
    box.Path(docs);
    EXPECT_EQ(Filas(), (QStringList{"0 3 Este equipo", "1 5 Datos (" + raiz + ")", "2 1 Docs", "3 0 Alfa", "3 0 beta",
                                    "3 0 enlace", "3 0 Sub", "3 0 zeta", "3 2 A.PKG", "3 2 b.pkg", "3 2 c.txt",
                                    "3 2 enlace.pkg"}));
}

TEST_F(Explorador, Filters)
{
    box.Path(raiz + QStringLiteral("/Docs"));
    struct Caso {
        const char* filtro;
        QStringList archivos;
    };
    // Empty parts between semicolons are skipped and an empty filter matches no file. "*.pkg"
    // alone also finds A.PKG, so case is ignored, and a file matched by two patterns is listed
    // once.
    const Caso casos[] = {
        {"*.pkg;*.PKG", {"A.PKG", "b.pkg"}},
        {"*.txt;", {"c.txt"}},
        {"", {}},
        {"*.txt;;*.pkg", {"A.PKG", "b.pkg", "c.txt"}},
        {"*.avi;*.mpg;*.mpeg", {}},
    };
    for (const Caso& c : casos) {
        box.Filter(QString::fromLatin1(c.filtro));
        QStringList archivos;
        for (int i = 0; i < box.ODL.ListCount(); ++i)
            if (box.IsFile(i))
                archivos << box.ODL.List(i);
        EXPECT_EQ(archivos, c.archivos) << c.filtro;
        // The filter leaves folders alone: "Este equipo", the volume, Docs and its four subfolders
        // make 7 rows in each case.
        EXPECT_EQ(box.ODL.ListCount() - archivos.size(), 7) << c.filtro;
    }
}

TEST_F(Explorador, DriveViewAndDoubleClicks)
{
    box.Path(raiz + QStringLiteral("/Docs"));
    box.ODL.ListIndex(0);
    box.DblClick();
    EXPECT_EQ(box.Path(), QString());
    EXPECT_EQ(Filas(), (QStringList{"0 3 Este equipo", "1 5 Datos (" + raiz + ")", "1 4  (" + raiz + "/usb)", "1 5  (/)"}))
        << "a volume that cannot be read is left out, a removable one is listed without its name";
    EXPECT_EQ(box.ODL.ListIndex(), 0);
    // Row numbers hold only until the next rebuild: row 1 is the first volume here, and row 2 is
    // Docs both in the volume's listing and, already open, in its own.
    box.ODL.ListIndex(1);
    box.DblClick();
    EXPECT_EQ(box.Path(), raiz);
    box.ODL.ListIndex(2); // Docs
    box.DblClick();
    EXPECT_EQ(box.Path(), raiz + QStringLiteral("/Docs"));
    box.ODL.ListIndex(2); // the folder shown: nothing
    box.DblClick();
    EXPECT_EQ(box.Path(), raiz + QStringLiteral("/Docs"));
    box.ODL.ListIndex(9); // c.txt
    box.DblClick();
    EXPECT_EQ(elegidos, QStringList{raiz + QStringLiteral("/Docs/c.txt")});
    box.ODL.ListIndex(1); // up to the volume
    box.DblClick();
    EXPECT_EQ(box.Path(), raiz);
}

// Without a mouse: Right goes into the folder highlighted, Left back up with
// the folder left highlighted, up to the volumes; a file stays as it is.
TEST_F(Explorador, LasFlechasEntranYSalenDeLasCarpetas)
{
    box.Path(raiz + QStringLiteral("/Docs"));
    // Finds a row by its path, since each move rebuilds the list and shifts the rows; -1 when the
    // path is not listed.
    const auto fila = [this](const QString& ruta) {
        for (int i = 0; i < box.ODL.ListCount(); ++i)
            if (box.GetPath(i) == ruta)
                return i;
        return -1;
    };
    const QString sub = raiz + QStringLiteral("/Docs/Sub");
    box.ODL.ListIndex(fila(sub));
    EXPECT_TRUE(box.NavegaCarpetas(39));
    // Cleaned before comparing, so that a trailing slash in the path does not count as a
    // difference.
    EXPECT_EQ(QDir::cleanPath(box.Path()), sub);
    box.ODL.ListIndex(fila(sub + QStringLiteral("/x.txt")));
    EXPECT_TRUE(box.NavegaCarpetas(39));
    EXPECT_EQ(QDir::cleanPath(box.Path()), sub) << "a file is no folder to go into";
    EXPECT_TRUE(elegidos.isEmpty());
    EXPECT_TRUE(box.NavegaCarpetas(37));
    EXPECT_EQ(QDir::cleanPath(box.Path()), raiz + QStringLiteral("/Docs"));
    EXPECT_EQ(box.GetPath(box.ODL.ListIndex()), sub);
    // Two steps up from Docs: first to the volume, then to the volume view, where the path is
    // empty.
    EXPECT_TRUE(box.NavegaCarpetas(37));
    EXPECT_TRUE(box.NavegaCarpetas(37));
    EXPECT_EQ(box.Path(), QString()) << "above a volume, the volumes";
    EXPECT_EQ(box.GetPath(box.ODL.ListIndex()), raiz);
    EXPECT_TRUE(box.NavegaCarpetas(37)) << "nothing above, and nothing breaks";
    // Down is not a key for the tree, so the caller learns that it was not taken.
    EXPECT_FALSE(box.NavegaCarpetas(40));
}

TEST_F(Explorador, PathNamingAFileSelectsItAndScrollsItIntoView)
{
    // Names are padded to two digits so that sorting by name is also sorting by number.
    for (int i = 0; i < 12; ++i)
        tmp.Escribe(QStringLiteral("vol/Docs/f%1.dat").arg(i, 2, 10, QLatin1Char('0')), "x");
    box.Path(raiz + QStringLiteral("/Docs/f10.dat"));
    EXPECT_EQ(box.Path(), raiz + QStringLiteral("/Docs"));
    const int fila = box.ODL.ListIndex();
    EXPECT_EQ(box.ODL.List(fila), "f10.dat");
    // Seven folder rows and A.PKG, b.pkg, c.txt come first, so f00.dat is row 10 and f10.dat row
    // 20. With 8 rows in view the top one is 20 - 8 + 1 = 13, which puts the file on the last
    // visible row.
    EXPECT_EQ(box.ODL.TopIndex(), fila - 8 + 1);
    EXPECT_FALSE(barra.isHidden());
    EXPECT_EQ(barra.value(), box.ODL.TopIndex());
}

TEST_F(Explorador, TheHighlightedRowIsTheOneReported)
{
    box.Path(raiz + QStringLiteral("/Docs/Sub/"));
    int clase = -1;
    QString ruta;
    box.ODL.ListIndex(-1);
    EXPECT_FALSE(box.InfoResaltada(clase, ruta));
    EXPECT_EQ(clase, 0);
    EXPECT_TRUE(box.ArchivoResaltado().isEmpty());
    box.ODL.ListIndex(4);
    EXPECT_TRUE(box.InfoResaltada(clase, ruta));
    EXPECT_EQ(clase, 2);
    EXPECT_EQ(ruta, raiz + QStringLiteral("/Docs/Sub/x.txt"));
    EXPECT_EQ(box.ArchivoResaltado(), ruta);
    // A folder is reported, but it is no file.
    box.ODL.ListIndex(2);
    EXPECT_TRUE(box.InfoResaltada(clase, ruta));
    EXPECT_EQ(clase, 1);
    EXPECT_EQ(ruta, raiz + QStringLiteral("/Docs"));
    EXPECT_TRUE(box.ArchivoResaltado().isEmpty());
}

TEST_F(Explorador, MissingPathChangesNothing)
{
    box.Path(raiz + QStringLiteral("/Docs"));
    // Row 4 is a subfolder; a rebuild would have moved the highlight back to row 2, the folder
    // shown, so the check below also catches a needless one.
    box.ODL.ListIndex(4);
    const QStringList antes = Filas();
    box.Path(raiz + QStringLiteral("/no/existe"));
    EXPECT_EQ(Filas(), antes);
    EXPECT_EQ(box.ODL.ListIndex(), 4);
}

TEST_F(Explorador, UnreadableFolderSaysSo)
{
    box.Path(raiz + QStringLiteral("/Docs/zeta"));
    // The folder goes away while it is being shown, so the next rebuild cannot read it but must
    // keep its path.
    QDir(raiz + QStringLiteral("/Docs/zeta")).removeRecursively();
    box.Refresh();
    EXPECT_FALSE(box.Aviso().isEmpty());
    const int ultima = box.ODL.ListCount() - 1;
    EXPECT_EQ(box.ODL.List(ultima), box.Aviso());
    EXPECT_EQ(box.Tipo(ultima), -1);
    EXPECT_EQ(box.GetPath(ultima), QString());
    box.ODL.ListIndex(ultima);
    box.DblClick(); // does nothing
    EXPECT_EQ(box.Path(), raiz + QStringLiteral("/Docs/zeta"));
    // Empties the log, so that the last Print is from the paint below; the notice is the bottom
    // row and is printed last.
    caja.Olvida();
    box.Paint();
    EXPECT_TRUE(caja.Registro("Print").last().contains(box.Aviso()));
}

TEST_F(Explorador, EntriesPastTheLimitAreReported)
{
    const QString lleno = tmp.Ruta("vol/lleno");
    QDir().mkpath(lleno);
    // Makes 10006 files. Three rows of the path leave room for 10001 - 3 = 9998 of them, so 8 are
    // dropped and the notice has to appear.
    for (int i = 0; i < cDirFileBox::MaxSlots + 5; ++i) {
        QFile f(lleno + QStringLiteral("/%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    box.Path(lleno);
    EXPECT_TRUE(box.Aviso().contains(QStringLiteral("10000")));
    // Este equipo, the volume, the folder, the files that fit, and the notice.
    EXPECT_EQ(box.ODL.ListCount(), cDirFileBox::MaxSlots - 3 + 3 + 1);
    // Holds for the notice row too, although it is the 10002nd row.
    for (int i = 0; i < box.ODL.ListCount(); ++i)
        EXPECT_LT(box.ODL.ItemData(i), cDirFileBox::MaxSlots);
}

TEST_F(Explorador, RowsAreIndentedWithTheirPicture)
{
    QImage icono(16, 16, QImage::Format_RGB32);
    box.Pics(1, icono);
    box.Path(raiz + QStringLiteral("/Docs"));
    caja.Olvida();
    // Row 2 is Docs, kind 1, and so takes picture 1; as the folder shown it is also highlighted.
    box.ODL.PaintItem(2);
    // Row 2 starts at 2 * 240 = 480 and ends a pixel short of the next, at 705. Each level indents
    // by 120, so the picture is at 240; it is 16 * 15 = 240 wide, which puts the text at 480.
    EXPECT_EQ(caja.Registro(), (QStringList{"FilledBox 0 480 2985 705 &H8000000D",
                                            "Picture 240 480 240 240 0 0 16 16 '16x16' &H0",
                                            "Print 480 500 ' Docs' &H8000000E"}));
    // Painting a highlighted row must not leave its text colour behind on the surface.
    EXPECT_EQ(caja.ForeColor(), ColorSistema::TextoBoton);
}

TEST(Unidades, HomeFolderFirstAndTheRootAlways)
{
    const std::vector<UnidadDisco> u = UnidadesDelSistema();
    // An assertion that ends the test, since the next lines index the first entry.
    ASSERT_GE(u.size(), 2u);
    EXPECT_EQ(u[0].raiz, QDir::homePath());
    EXPECT_EQ(u[0].codigo, 1);
    EXPECT_TRUE(std::any_of(u.begin(), u.end(), [](const UnidadDisco& d) { return d.raiz == QLatin1String("/"); }));
    for (const UnidadDisco& d : u)
        EXPECT_FALSE(d.raiz.startsWith(QLatin1String("/proc")) || d.raiz.startsWith(QLatin1String("/sys")))
            << d.raiz.toStdString();
}
