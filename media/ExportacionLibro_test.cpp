// The books window's export of a book package, imported into a second
// database whose books folder lies elsewhere, and its pages opened there.
#include "media/ExportacionLibro.h"

#include "media/PruebaLibros.h"
#include "media/VisorPaginaWeb.h"
#include "media/frmAsistenteExportarLibro.h"
#include "package/ControladoresContenido.h"
#include "package/ControladoresPaquete.h"
#include "package/EntornoPrograma.h"
#include "package/cPackage.h"
#include "testsupport/Prueba.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmStatus.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {
// Sets up an export as the program would run it, but with a program folder inside the test's
// temporary one. The package controllers, the environment function, the program folder and the
// export entry are global, so each is put back in TearDown.
class ExportacionLibroVentana : public PruebaLibros {
protected:
    void SetUp() override
    {
        PruebaLibros::SetUp();
        if (IsSkipped())
            return;
        // The copy must be taken before the content controllers are installed, since TearDown
        // restores the table from it.
        guardados = Controladores();
        programa = tmp.filePath(u"programa"_s);
        QDir().mkpath(programa + u"/Plantillas"_s);
        // The template the build lays beside the programs.
        ASSERT_TRUE(QFile::copy(CarpetaProgramas() + u"/Plantillas/Exportar.mdb"_s,
                                programa + u"/Plantillas/Exportar.mdb"_s));
        FijaCarpetaPrograma(programa);
        InstalaControladoresContenido();
        // The function reads the options and the data context each time it is called. A test can
        // therefore change the books folder or the creator midway, and the next package built sees
        // the new values.
        FijaEntornoDelPrograma([] {
            EntornoPaquete e;
            e.carpetaLibros = Opciones().BooksPath;
            e.carpetaPlantillas = CarpetaPrograma() + u"/Plantillas"_s;
            e.creadorPropio = ContextoDatos().creadorPropio;
            return e;
        });
        InstalaExportacionLibros();
    }
    void TearDown() override
    {
        // The globals are undone before the base class tears down what it set up itself.
        FrmLibros::Exportacion() = {};
        FijaEntornoDelPrograma({});
        Controladores() = guardados;
        FijaCarpetaPrograma(QString());
        PruebaLibros::TearDown();
    }
    // Gives an empty string when the file cannot be opened, so comparing with known contents also
    // fails for a missing file.
    QString Lee(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString programa;
    ControladoresPaquete guardados;
};
} // namespace

TEST_P(ExportacionLibroVentana, LibroConDosCapitulosEnOtraBase)
{
    const std::int32_t libro = Libro(u"Física"_s);
    const std::int32_t ondas = Capitulo(libro, 1, u"Ondas"_s);
    const std::int32_t luz = Capitulo(libro, 2, u"Luz"_s);
    // Relative paths are written under the books folder and absolute ones as given. The images are
    // named only inside the pages, so the export has to find them by reading the HTML.
    Archivo(u"Fisica/Ondas/o1.htm"_s, "<p><img src=\"o.png\"></p>");
    Archivo(u"Fisica/Ondas/o2.htm"_s, "<p>dos</p>");
    Archivo(u"Fisica/Ondas/o.png"_s, "png");
    Archivo(u"Fisica/Luz/l1.htm"_s, "<p><img src=\"img/l.jpg\"></p>");
    Archivo(u"Fisica/Luz/img/l.jpg"_s, "jpg");
    // No page refers to this file, so it must stay out of the package; its folder is looked for
    // after the import.
    Archivo(u"Otro/nada.htm"_s, "no viaja");
    const QString extra = Archivo(tmp.filePath(u"fuera/extra.txt"_s), "extra");
    // The pages are stored with backslashes here and with slashes for the second chapter, so both
    // separators have to be resolved.
    Pagina(ondas, 1, u"Fisica\\Ondas\\o1.htm"_s, u"primera"_s);
    Pagina(ondas, 2, u"Fisica\\Ondas\\o2.htm"_s);
    Pagina(luz, 1, u"Fisica/Luz/l1.htm"_s);
    FrmLibros* f = qobject_cast<FrmLibros*>(principal->AbreVentana(u"frmLibros"_s));
    ASSERT_TRUE(f);
    const QString paquete = tmp.filePath(u"salida/Física: tema.pkg"_s);
    QDir().mkpath(tmp.filePath(u"salida"_s));
    // Counts the times the wizard is asked for, since the checks inside the answer would pass
    // unnoticed if it were never called.
    int asistentes = 0;
    Contesta({{TipoPeticion::AsistenteExportarLibro, [&](const Peticion& p) {
                   ++asistentes;
                   EXPECT_EQ(p.extra.value(u"indice"_s).toInt(), libro);
                   EXPECT_EQ(p.extra.value(u"tipo"_s).toInt(), 7);
                   return QVariant(QVariantMap{{u"paquete"_s, paquete}, {u"archivos"_s, QStringList{extra}}});
               }}});
    // Triggering the main window's action covers the whole route: the action, the books window,
    // its installed export entry and the wizard.
    principal->Accion(u"cmdAccLibrosExportarLibro"_s)->trigger();
    EXPECT_EQ(asistentes, 1);
    // The title keeps its colon; the file name cannot.
    const QString archivo = tmp.filePath(u"salida/Física_ tema.pkg"_s);
    // The colon of "Física: tema" becomes an underscore in the file name. The test stops here if
    // the file is missing, because the import below reads it.
    ASSERT_TRUE(QFileInfo::exists(archivo));
    // One warning: a file from outside the books folder; no error list;
    // then what was written, and where.
    ASSERT_EQ(Mensajes().size(), 2) << Mensajes().join(u'\n').toStdString();
    EXPECT_EQ(Mensajes()[1], u"Se ha guardado el paquete en %1."_s.arg(archivo));
    EXPECT_TRUE(Mensajes()[0].startsWith(u"Durante la exportación se ha detectado"_s));
    // It says where such files will be on the other computer.
    EXPECT_TRUE(Mensajes()[0].contains(u"en la carpeta \"Archivos sin carpeta\" de la carpeta de libros del otro equipo"_s))
        << Mensajes()[0].toStdString();
    EXPECT_EQ(avisos->pedidas.back().titulo, u"Exportar"_s);
    // The status window shown during the export must be gone once the run ends.
    EXPECT_FALSE(FrmStatus::Cargado());

    // A second database, and a books folder of its own.
    auto segunda = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
    QString motivo;
    // Runs while the second database is opened: it sets the password hash and brings the tables to
    // the current version before they are used.
    const auto prepara = [] {
        ContextoDatos().hashContraseña = [](QString& s) { return HashContraseña(s); };
        bool actualizar = true;
        CompruebaVersionBD(actualizar);
    };
    ASSERT_TRUE(segunda->AbrePreparada(&motivo, QStringLiteral("real"), prepara)) << motivo.toStdString();
    SondeaFormatoFecha(segunda->bd);
    // After the swap, base holds the second database, while segunda keeps the first one alive
    // until the end of the test.
    std::swap(base, segunda);
    ContextoDatos().creadorPropio = 5;
    const QString otros = tmp.filePath(u"OtrosLibros"_s);
    QDir().mkpath(otros);
    // Must be set before the package below is built, since its environment takes the books folder
    // at that moment.
    Opciones().BooksPath = otros;
    {
        // The block destroys the package before the imported rows and files are checked.
        cPackage pk(EntornoPaqueteDelPrograma());
        pk.Abrir(archivo);
        EXPECT_EQ(pk.ObtieneTipo(), TipoPaq::Libro);
        pk.Importar();
        EXPECT_EQ(pk.Errores.ListCount(), 0) << pk.Errores.List(0).toStdString();
        pk.Cerrar();
    }
    EXPECT_EQ(Cuenta(u"select * from Libros where Titulo = 'Física'"_s), 1);
    EXPECT_EQ(Cuenta(u"select * from Capitulos"_s), 2);
    // Two pages from the first chapter and one from the second.
    EXPECT_EQ(Cuenta(u"select * from Paginas"_s), 3);
    EXPECT_EQ(Lee(otros + u"/Fisica/Ondas/o.png"_s), u"png"_s);
    EXPECT_EQ(Lee(otros + u"/Fisica/Luz/img/l.jpg"_s), u"jpg"_s);
    // A file from outside the books folder has no relative place to keep, so it lands in this
    // common folder.
    EXPECT_EQ(Lee(otros + u"/Archivos sin carpeta/extra.txt"_s), u"extra"_s);
    EXPECT_FALSE(QFileInfo::exists(otros + u"/Otro"_s));

    // The pages open from the new books folder.
    principal->MarcoDe(f)->close();
    QCoreApplication::processEvents();
    FrmLibros* g = qobject_cast<FrmLibros*>(principal->AbreVentana(u"frmLibros"_s));
    ASSERT_TRUE(g);
    // The page is looked up by its chapter number, as the import need not keep the indexes of the
    // first database. Chapter 2 has a single page, so the query gives one row.
    const std::int32_t pagina =
        Columna(u"select Paginas.Index from Paginas, Capitulos where Capitulo = Capitulos.Index and "
                u"Capitulos.Num = 2"_s)
            .toInt();
    g->MostrarPagina(pagina);
    // Canonical paths are compared because the same file can be written with links or other
    // separators in its path.
    EXPECT_EQ(QFileInfo(g->Pagina()->LocationURL()).canonicalFilePath(),
              QFileInfo(otros + u"/Fisica/Luz/l1.htm"_s).canonicalFilePath());
    EXPECT_EQ(Entradas(g->Capitulos()).size(), 2);
    // The second database goes first, then the original returns to base. The context holds a plain
    // pointer, so it has to be aimed at the restored database before TearDown uses it.
    base.reset();
    base = std::move(segunda);
    ContextoDatos().bd = &base->bd;
}

TEST_P(ExportacionLibroVentana, CanceladoOSinSobreescribirNoEscribeNada)
{
    const std::int32_t libro = Libro(u"Física"_s);
    const std::int32_t c = Capitulo(libro, 1, u"Ondas"_s);
    Pagina(c, 1, u"http://example.org/"_s);
    FrmLibros* f = qobject_cast<FrmLibros*>(principal->AbreVentana(u"frmLibros"_s));
    ASSERT_TRUE(f);
    // Cancelled wizard: nothing asked after it.
    f->ExportarCapitulo();
    EXPECT_TRUE(Mensajes().isEmpty());
    // An existing package kept: the old file stays as it was.
    const QString paquete = tmp.filePath(u"cap.pkg"_s);
    Archivo(paquete, "viejo");
    Contesta({{TipoPeticion::AsistenteExportarLibro,
               [&](const Peticion&) {
                   return QVariant(QVariantMap{{u"paquete"_s, paquete}});
               }},
              {TipoPeticion::Mensaje, [](const Peticion&) { return QVariant(RespuestaMsg::No); }}});
    f->ExportarCapitulo();
    // The only message is the overwrite question. After a No the export returns at once, with no
    // closing notice.
    ASSERT_EQ(Mensajes().size(), 1);
    EXPECT_TRUE(Mensajes()[0].contains(u"ya existe"_s));
    EXPECT_EQ(Lee(paquete), u"viejo"_s);
    // Yes writes the chapter's package in its place.
    Contesta({{TipoPeticion::AsistenteExportarLibro,
               [&](const Peticion&) {
                   return QVariant(QVariantMap{{u"paquete"_s, paquete}});
               }},
              {TipoPeticion::Mensaje, [](const Peticion&) { return QVariant(RespuestaMsg::Si); }}});
    f->ExportarCapitulo();
    // A missing file would read as empty and differ from "viejo" too, so the next line also
    // requires a compression type read from the file itself.
    EXPECT_NE(Lee(paquete), u"viejo"_s);
    EXPECT_EQ(cPackage::TipoCompresion(paquete), 3);
}

TEST_P(ExportacionLibroVentana, LosErroresSeOfrecenEnUnaLista)
{
    const std::int32_t libro = Libro(u"Física"_s);
    Capitulo(libro, 1, u"Ondas"_s);
    FrmLibros* f = qobject_cast<FrmLibros*>(principal->AbreVentana(u"frmLibros"_s));
    ASSERT_TRUE(f);
    const QString paquete = tmp.filePath(u"libro.pkg"_s);
    // The file is never created, and its path lies outside the books folder, so the one entry
    // causes both the warning and the error.
    const QString falta = tmp.filePath(u"fuera/no-existe.htm"_s);
    QStringList lista;
    Contesta({{TipoPeticion::AsistenteExportarLibro,
               [&](const Peticion&) {
                   return QVariant(QVariantMap{{u"paquete"_s, paquete}, {u"archivos"_s, QStringList{falta}}});
               }},
              {TipoPeticion::Mensaje, [](const Peticion&) { return QVariant(RespuestaMsg::Si); }},
              {TipoPeticion::MuestraLista, [&](const Peticion& p) {
                   EXPECT_EQ(p.titulo, u"Lista de errores"_s);
                   // Keeps the lines offered, to be checked after the export. The list is asked
                   // for only because the question about the errors is answered Yes.
                   lista = p.opciones;
                   return QVariant();
               }}});
    f->ExportarLibro();
    // The file from outside is warned about, then the errors are offered.
    ASSERT_EQ(Mensajes().size(), 2) << Mensajes().join(u'\n').toStdString();
    EXPECT_TRUE(Mensajes()[0].startsWith(u"Durante la exportación"_s));
    EXPECT_TRUE(Mensajes()[1].startsWith(u"Se han producido errores durante el proceso de exportación."_s));
    EXPECT_TRUE(Mensajes()[1].endsWith(u"\r\n\r\n¿Desea ver un listado detallado de los errores encontrados?"_s));
    // One missing file gives exactly one error line, which names the file without its folder.
    ASSERT_EQ(lista.size(), 1);
    EXPECT_TRUE(lista[0].endsWith(u" durante la exportación de los archivos de los libros en 'no-existe.htm'"_s))
        << lista[0].toStdString();
    // Such a package is not sound: none is written, and the message says so.
    EXPECT_TRUE(Mensajes()[1].contains(u"\r\n\r\nNo se ha guardado el paquete.\r\n\r\n"_s));
    // With errors noted, the export skips the compression, so no file appears at the chosen path.
    EXPECT_FALSE(QFileInfo::exists(paquete));
}

// Each test above runs once per engine, and the second database of the import test is opened on
// that same engine.
INSTANTIATE_TEST_SUITE_P(Motores, ExportacionLibroVentana, ::testing::Values(Motor::Archivo, Motor::Servidor),
                         NombreMotor);
