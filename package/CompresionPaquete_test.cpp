/*
 * Runs cPackage's compression, extraction and file copy on real files and checks the bytes, the
 * error lines and the progress events they leave. A package is usually made with Nuevo, filled by
 * an export handler or by hand, written with Comprimir, and read back through a second cPackage
 * with Abrir and then Importar or DescomprimirEx. The fixture lends the tests the temporary tree
 * tmp, the settings entorno and the listener oyente. HazContenedor and HazZip build archives
 * without cPackage, so that a test can choose entries an export would not give. Handlers set
 * through Controladores() must be in place before the Exportar or Importar that runs them.
 */
#include "package/PaquetePrueba.h"

#include "package/archivo/cVPK.h"
#include "package/archivo/cZip.h"
#include "platform/Avisos.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/LimiteArchivos.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
// A container made straight from a folder of files.
void HazContenedor(const QString& carpeta, const QString& destino)
{
    // The same calls with the same arguments as cPackage::ComprimeContenedor, in the order the
    // writer needs: the file is made, filled, then closed. No Package.inf is added here, so the
    // folder must bring its own if the package is to be described.
    cVPK c;
    c.NewFile(destino);
    c.AddDirectory(carpeta, 1, true, {});
    c.CloseFile();
}

} // namespace

using Compresion = PruebaPaquete;

TEST_F(Compresion, MetodoNoSoportado)
{
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"));
    // 0 is not among the values because Comprimir turns it into 3 before it checks; 2 and 3 are
    // the methods it accepts.
    for (std::int16_t m : {5, 1, -1}) {
        // Cleared on each turn, so that the count of 1 and List(0) belong to this method and not
        // to the one before.
        p.Errores.Clear();
        p.Comprimir({}, m);
        ASSERT_EQ(p.Errores.ListCount(), 1);
        EXPECT_EQ(
            p.Errores.List(0),
            QStringLiteral("Formato de compresión no soportado (formato número %1) durante la compresión del paquete")
                .arg(m));
    }
    // The method is checked before the names are looked at and before a writer exists, so a
    // refused method leaves no file, not even a partial one.
    EXPECT_TRUE(QDir(entorno.carpetaDocumentos).isEmpty());
}

TEST_F(Compresion, TipoCompresion)
{
    tmp.Escribe(QStringLiteral("zip"), "PK\x03\x04resto");
    // Two bytes are enough for a ZIP: the read of four returns just these two, and the test is on
    // the prefix "PK". The container's signature is compared whole, so the three bytes "VPk" below
    // give -1.
    tmp.Escribe(QStringLiteral("pk"), "PK");
    tmp.Escribe(QStringLiteral("vpkg"), "VPkg....");
    tmp.Escribe(QStringLiteral("vpk"), "VPk");
    tmp.Escribe(QStringLiteral("otro"), "MZ..");
    tmp.Escribe(QStringLiteral("vacio"), "");
    EXPECT_EQ(cPackage::TipoCompresion(tmp.Ruta(QStringLiteral("zip"))), 2);
    EXPECT_EQ(cPackage::TipoCompresion(tmp.Ruta(QStringLiteral("pk"))), 2);
    EXPECT_EQ(cPackage::TipoCompresion(tmp.Ruta(QStringLiteral("vpkg"))), 3);
    EXPECT_EQ(cPackage::TipoCompresion(tmp.Ruta(QStringLiteral("vpk"))), -1);
    EXPECT_EQ(cPackage::TipoCompresion(tmp.Ruta(QStringLiteral("otro"))), -1);
    EXPECT_EQ(cPackage::TipoCompresion(tmp.Ruta(QStringLiteral("vacio"))), -1);
    // A folder cannot be opened as a file, which gives the same -1 as an unknown signature.
    EXPECT_EQ(cPackage::TipoCompresion(tmp.Ruta()), -1);
    const QString falta = tmp.Ruta(QStringLiteral("falta.pkg"));
    EXPECT_EQ(cPackage::TipoCompresion(falta), -1);
    // The file is opened for reading only, so asking for the type of a missing path must not
    // create it.
    EXPECT_FALSE(QFileInfo::exists(falta));
    EXPECT_TRUE(cPackage::EsCarpetaExistente(tmp.Ruta()));
    EXPECT_FALSE(cPackage::EsCarpetaExistente(tmp.Ruta(QStringLiteral("zip"))));
    EXPECT_FALSE(cPackage::EsCarpetaExistente(falta));
}

TEST_F(Compresion, IdaYVueltaPorElContenedor)
{
    // Runs inside Exportar, while the work folder exists. The count of one image set here is what
    // ObtieneConts gives back from the finished package further down.
    Controladores().exportaGeneral = [](cPackage& p) {
        QDir().mkpath(p.CarpetaTrabajo() + QStringLiteral("/Imagenes"));
        QFile f(p.CarpetaTrabajo() + QStringLiteral("/Imagenes/a.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
        f.close();
        p.Contadores().NumImagenes = 1;
        p.EscribeContadores();
    };
    cPackage p(entorno, &oyente);
    // The slash cannot stand in a file name. It becomes "_" in the name of the file only; the
    // title stored in the package keeps it, as the check on ObtieneTitulo shows.
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("Mi/paquete"));
    p.Exportar();
    // Both defaults at once: with no package path set, the empty target becomes the documents
    // folder plus the cleaned title, and method 0 becomes the container.
    p.Comprimir({}, 0);
    p.Cerrar();
    ASSERT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
    // The title made safe, in the documents folder.
    const QString pkg = entorno.carpetaDocumentos + QStringLiteral("/Mi_paquete.pkg");
    ASSERT_TRUE(QFileInfo::exists(pkg));
    EXPECT_EQ(cPackage::TipoCompresion(pkg), 3);
    // Compressing raises no progress of its own.
    EXPECT_FALSE(oyente.eventos.contains(QStringLiteral("Show")));

    QString visto;
    // The image is read inside the handler because the work folder is there only until Cerrar;
    // visto carries the bytes out to the check.
    Controladores().importa = [&](cPackage& q) { visto = QString::fromLatin1(LeeArchivo(q.CarpetaTrabajo() + QStringLiteral("/Imagenes/a.jpg"))); };
    cPackage q(entorno);
    q.Abrir(pkg);
    // Only Package.inf is read to describe it.
    EXPECT_EQ(Contenido(q.CarpetaTrabajo()), QStringList{QStringLiteral("Package.inf")});
    EXPECT_EQ(q.ObtieneTipo(), TipoPaq::General);
    EXPECT_EQ(q.ObtieneTitulo(), QStringLiteral("Mi/paquete"));
    EXPECT_EQ(q.ObtieneConts({}), QStringLiteral("1 imagen\r\n"));
    q.Importar();
    EXPECT_EQ(visto, QStringLiteral("jpeg"));
    // Kept before Cerrar, so that the check looks at the folder that was in use. Closing removes
    // that folder and leaves the package file.
    const QString carpeta = q.CarpetaTrabajo();
    q.Cerrar();
    EXPECT_FALSE(QFileInfo::exists(carpeta));
    EXPECT_TRUE(QFileInfo::exists(pkg));
}

TEST_F(Compresion, RutaArchivoComprimido)
{
    cPackage p(entorno);
    p.Nuevo(TipoPaq::Alumno, 1.3, QStringLiteral("Alu:mno*"));
    p.RutaArchivoComprimido(tmp.Ruta(QStringLiteral("salida")));
    // The setter joins folder, cleaned title and ".pkg": "Alu:mno*" becomes "Alu_mno_.pkg". Once
    // this path is set, DestinoPorDefecto returns it instead of one in the documents folder.
    EXPECT_EQ(p.ArchivoPaquete(), tmp.Ruta(QStringLiteral("salida/Alu_mno_.pkg")));
    EXPECT_EQ(p.RutaArchivoComprimido(), tmp.Ruta(QStringLiteral("salida")));
    EXPECT_EQ(p.DestinoPorDefecto(), p.ArchivoPaquete());
    // Setting the path creates nothing on disk, and Comprimir does not make missing folders, so
    // the target's folder has to exist by now.
    QDir().mkpath(tmp.Ruta(QStringLiteral("salida")));
    Controladores().exportaAlumno = [](cPackage&) {};
    p.Exportar();
    p.Comprimir({}, 0);
    EXPECT_TRUE(QFileInfo::exists(tmp.Ruta(QStringLiteral("salida/Alu_mno_.pkg"))));
}

TEST_F(Compresion, UnContenedorAnteriorSeReemplazaEntero)
{
    // Starts with the ZIP signature, so its type is 2 before the call; reading 3 afterwards proves
    // that the old contents are gone and not added to.
    tmp.Escribe(QStringLiteral("docs/P.pkg"), "PK\x03\x04 un zip viejo");
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"));
    p.Comprimir({}, 0);
    EXPECT_EQ(p.Errores.ListCount(), 0);
    EXPECT_EQ(cPackage::TipoCompresion(tmp.Ruta(QStringLiteral("docs/P.pkg"))), 3);
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(entorno.carpetaDocumentos).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("P.pkg")});
}

TEST_F(Compresion, NombresQueElContenedorNoAdmite)
{
    tmp.Escribe(QStringLiteral("docs/P.pkg"), "viejo");
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"));
    // Cyrillic letters have no code in the ANSI table, so CodigoAnsi gives '?' for them and
    // Representable refuses the name. An empty file will do, since only names are examined.
    QFile f(p.CarpetaTrabajo() + QStringLiteral("/Примеры.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    p.Comprimir({}, 0);
    ASSERT_EQ(p.Errores.ListCount(), 1);
    EXPECT_EQ(p.Errores.List(0),
              QStringLiteral("El nombre 'Примеры.jpg' no puede guardarse en el paquete: tiene caracteres que el "
                             "paquete no admite (durante la compresión del paquete)."));
    // NombresRepresentables runs before the container is created, so the existing package is never
    // opened for writing.
    EXPECT_EQ(tmp.Lee(QStringLiteral("docs/P.pkg")), QByteArray("viejo"));
}

TEST_F(Compresion, UnFalloDejaElDestinoComoEstaba)
{
    entorno.depuracion = true; // the container's errors are lines even so
    tmp.Escribe(QStringLiteral("docs/P.pkg"), "viejo");
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"));
    // The target's folder does not exist, so the container's writer raises. Comprimir catches that
    // itself for method 3, without going through Atrapa, and turns it into one error line.
    p.Comprimir(tmp.Ruta(QStringLiteral("no/existe/P.pkg")), 3);
    EXPECT_EQ(p.Errores.ListCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(tmp.Ruta(QStringLiteral("no"))));
}

TEST_F(Compresion, ExtraccionPorNombreEnElContenedor)
{
    tmp.Escribe(QStringLiteral("origen/Package.inf"), "[GENERAL]\r\nTipo=Libro Velmora\r\nVersion=1.0\r\n");
    // The same last name as the root's entry but another type. If the lookup took this one,
    // ObtieneTipo below would not give Libro.
    tmp.Escribe(QStringLiteral("origen/sub/Package.inf"), "[GENERAL]\r\nTipo=Plugin Zub\r\n");
    tmp.Escribe(QStringLiteral("origen/otro.txt"), "x");
    HazContenedor(tmp.Ruta(QStringLiteral("origen")), tmp.Ruta(QStringLiteral("c.pkg")));
    cPackage p(entorno);
    p.Abrir(tmp.Ruta(QStringLiteral("c.pkg")));
    EXPECT_EQ(p.ObtieneTipo(), TipoPaq::Libro);
    // The container is still open from Abrir, so it can be read again into another folder. Letter
    // case is ignored in the match, and the file is written under the name the reader opens,
    // "Package.inf".
    p.ExtraeArchivos(QStringLiteral("PACKAGE.INF"), tmp.Ruta(QStringLiteral("uno")));
    EXPECT_EQ(Contenido(tmp.Ruta(QStringLiteral("uno"))), QStringList{QStringLiteral("Package.inf")});

    // Only the root's: a container matches the whole stored name.
    tmp.Escribe(QStringLiteral("solo/sub/Package.inf"), "[GENERAL]\r\nTipo=Plugin Zub\r\n");
    HazContenedor(tmp.Ruta(QStringLiteral("solo")), tmp.Ruta(QStringLiteral("s.pkg")));
    cPackage q(entorno);
    q.Abrir(tmp.Ruta(QStringLiteral("s.pkg")));
    EXPECT_EQ(Contenido(q.CarpetaTrabajo()), QStringList());
    EXPECT_EQ(q.ObtieneInfo(), QStringLiteral("Este paquete está dañado."));

    // DescomprimirEx takes everything, into the folder asked for.
    p.DescomprimirEx({}, tmp.Ruta(QStringLiteral("todo")));
    EXPECT_EQ(p.Errores.ListCount(), 0);
    EXPECT_EQ(Contenido(tmp.Ruta(QStringLiteral("todo"))),
              QStringList({QStringLiteral("Package.inf"), QStringLiteral("otro.txt"), QStringLiteral("sub/Package.inf")}));
}

TEST_F(Compresion, UnArchivoQueNoEsPaquete)
{
    tmp.Escribe(QStringLiteral("x.pkg"), "nada de esto");
    cPackage p(entorno);
    // Neither signature matches, so the format is -1 and ExtraeArchivos takes neither branch:
    // nothing is extracted and nothing is raised.
    p.Abrir(tmp.Ruta(QStringLiteral("x.pkg")));
    EXPECT_EQ(Contenido(p.CarpetaTrabajo()), QStringList());
    EXPECT_EQ(p.ObtieneInfo(), QStringLiteral("Este paquete está dañado."));
    // A damaged container is the caller's to report.
    tmp.Escribe(QStringLiteral("y.pkg"), "VPkg y nada mas");
    cPackage q(entorno);
    // The four signature bytes match, so the container's reader is opened and fails on the rest.
    // Abrir lets that error out, while DescomprimirEx below runs the same opening inside Atrapa.
    EXPECT_THROW(q.Abrir(tmp.Ruta(QStringLiteral("y.pkg"))), ErrorEjecucion);
    // Within an operation it is an error line.
    cPackage r(entorno);
    r.Nuevo(TipoPaq::General, 2.4, QStringLiteral("R"));
    r.DescomprimirEx(tmp.Ruta(QStringLiteral("y.pkg")), {});
    EXPECT_EQ(r.Errores.ListCount(), 1);
    EXPECT_TRUE(r.Errores.List(0).endsWith(QStringLiteral(" durante la extracción del paquete")));
}

TEST_F(Compresion, PreguntaSobreescribir)
{
    AvisosDePrueba avisos;
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"));
    // A missing file: no question.
    EXPECT_TRUE(p.PreguntaSobreescribirArchivo({}));
    EXPECT_TRUE(avisos.pedidas.empty());

    tmp.Escribe(QStringLiteral("docs/P.pkg"), "viejo");
    // The answer has to be ready before the question is asked, since the call does not return
    // without one.
    avisos.Responde(RespuestaMsg::No);
    EXPECT_FALSE(p.PreguntaSobreescribirArchivo({}));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const Peticion& q = avisos.pedidas[0];
    EXPECT_EQ(q.mensaje, QStringLiteral("El archivo P.pkg ya existe en la carpeta destino. ¿Desea sobrescribirlo?"));
    EXPECT_EQ(q.titulo, QStringLiteral("Velmora Tutor"));
    EXPECT_EQ(BotonesDeEstilo(q.estilo), QList<int>({RespuestaMsg::Si, RespuestaMsg::No}));
    // No is the default button, so a confirmation made without reading keeps the existing file.
    EXPECT_EQ(BotonPorDefecto(q.estilo), RespuestaMsg::No);
    // The mask keeps the icon bits and drops those for the buttons and the default button, which
    // are checked above.
    EXPECT_EQ(q.estilo & 0x70, 32); // the question icon
    EXPECT_EQ(tmp.Lee(QStringLiteral("docs/P.pkg")), QByteArray("viejo"));

    // Yes: the old file stays until the new one takes its place.
    avisos.Responde(RespuestaMsg::Si);
    EXPECT_TRUE(p.PreguntaSobreescribirArchivo(tmp.Ruta(QStringLiteral("docs/P.pkg"))));
    EXPECT_EQ(tmp.Lee(QStringLiteral("docs/P.pkg")), QByteArray("viejo"));
    p.Comprimir({}, 0);
    EXPECT_EQ(cPackage::TipoCompresion(tmp.Ruta(QStringLiteral("docs/P.pkg"))), 3);
}

namespace {
// Close to the settings of ComprimeZip, but written straight to destino. They must all be set
// before Zip(), which does the work. The writer adds to an archive that exists, so destino should
// be a new name.
void HazZip(const QString& carpeta, const QString& destino)
{
    cZip z;
    z.ZipFile(destino);
    z.BasePath(carpeta);
    z.RecurseSubDirs(true);
    z.StoreFolderNames(true);
    z.AddFileSpec(QStringLiteral("*.*"));
    z.Zip();
}
} // namespace

TEST_F(Compresion, IdaYVueltaPorZip)
{
    Controladores().exportaGeneral = [](cPackage& p) {
        QDir().mkpath(p.CarpetaTrabajo() + QStringLiteral("/Textos"));
        QFile f(p.CarpetaTrabajo() + QStringLiteral("/Textos/t.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("texto");
    };
    // An older archive of that name: its entries must not survive.
    tmp.Escribe(QStringLiteral("viejo/viejo.txt"), "x");
    // A real archive is needed here: a writer that added to it would carry viejo.txt into the new
    // package, and the last list of this test would show it.
    HazZip(tmp.Ruta(QStringLiteral("viejo")), entorno.carpetaDocumentos + QStringLiteral("/Z.pkg"));
    cPackage p(entorno, &oyente);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("Z"));
    p.Exportar();
    p.Comprimir({}, 2);
    ASSERT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
    // The ZIP path reports its start with value 0 and maximum 0, unlike the container, which
    // reports nothing.
    EXPECT_TRUE(oyente.eventos.contains(QStringLiteral("Set:|Comprimiendo el paquete...|0|0")));
    const QString zip = entorno.carpetaDocumentos + QStringLiteral("/Z.pkg");
    EXPECT_EQ(cPackage::TipoCompresion(zip), 2);
    EXPECT_EQ(QDir(entorno.carpetaDocumentos).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Z.pkg")});

    Controladores().importa = [](cPackage&) {};
    cPackage q(entorno);
    q.Abrir(zip);
    EXPECT_EQ(Contenido(q.CarpetaTrabajo()), QStringList{QStringLiteral("Package.inf")});
    EXPECT_EQ(q.ObtieneTipo(), TipoPaq::General);
    q.Importar();
    // Importar extracts the remaining entries beside Package.inf. The list is exact, so an entry
    // surviving from the older archive would fail it.
    EXPECT_EQ(Contenido(q.CarpetaTrabajo()), QStringList({QStringLiteral("Package.inf"), QStringLiteral("Textos/t.txt")}));
}

TEST_F(Compresion, UnZipSinPackageInfNoSeExtraeAlDescribirlo)
{
    tmp.Escribe(QStringLiteral("z/a.txt"), "a");
    tmp.Escribe(QStringLiteral("z/b/c.txt"), "c");
    HazZip(tmp.Ruta(QStringLiteral("z")), tmp.Ruta(QStringLiteral("z.pkg")));
    cPackage p(entorno);
    p.Abrir(tmp.Ruta(QStringLiteral("z.pkg")));
    // No entry matches, so ExtraeArchivos returns before Unzip. Going on with nothing selected
    // would extract both files.
    EXPECT_EQ(Contenido(p.CarpetaTrabajo()), QStringList());
    EXPECT_EQ(p.ObtieneInfo(), QStringLiteral("Este paquete está dañado."));

    // In a ZIP archive the name is matched in any folder, letter case aside.
    tmp.Escribe(QStringLiteral("y/sub/PACKAGE.INF"), "[GENERAL]\r\nTipo=Plugin Zub\r\n");
    tmp.Escribe(QStringLiteral("y/otro.txt"), "o");
    HazZip(tmp.Ruta(QStringLiteral("y")), tmp.Ruta(QStringLiteral("y.pkg")));
    cPackage q(entorno);
    q.Abrir(tmp.Ruta(QStringLiteral("y.pkg")));
    // The entry matches by its last part, after the folder. It keeps its capitals on disk because
    // only entries at the root are renamed to the reader's spelling.
    EXPECT_EQ(Contenido(q.CarpetaTrabajo()), QStringList{QStringLiteral("sub/PACKAGE.INF")});
}

TEST_F(Compresion, UnPluginSeDescomprimeEnLaCarpetaDeTrabajo)
{
    tmp.Escribe(QStringLiteral("plugin/Package.inf"), "[GENERAL]\r\nTipo=Plugin Zub\r\nVersion=1.0\r\n[PLUGIN]\r\n");
    tmp.Escribe(QStringLiteral("plugin/bin/libuno.so"), "ELF");
    HazContenedor(tmp.Ruta(QStringLiteral("plugin")), tmp.Ruta(QStringLiteral("plugin.pkg")));
    cPackage p(entorno);
    p.Abrir(tmp.Ruta(QStringLiteral("plugin.pkg")));
    EXPECT_EQ(p.ObtieneTipo(), TipoPaq::Plugin);
    // The empty archive means the package already open, and the empty folder means the work
    // folder, where Package.inf is written again over the copy Abrir left.
    p.DescomprimirEx({}, {});
    EXPECT_EQ(p.Errores.ListCount(), 0);
    EXPECT_EQ(Contenido(p.CarpetaTrabajo()), QStringList({QStringLiteral("Package.inf"), QStringLiteral("bin/libuno.so")}));
    // The package file stays open and named.
    EXPECT_EQ(p.ArchivoPaquete(), tmp.Ruta(QStringLiteral("plugin.pkg")));
}

TEST_F(Compresion, CopiaArchivoConProgreso)
{
    QByteArray datos;
    // 1100 bytes make two blocks of 512 and a rest of 76. The pattern repeats every 251 bytes,
    // which does not divide 512, so a repeated or swapped block would change the contents.
    for (int i = 0; i < 1100; ++i)
        datos += char(i % 251);
    tmp.Escribe(QStringLiteral("origen.bin"), datos);
    cPackage p(entorno, &oyente);
    p.CopiaArchivo(tmp.Ruta(QStringLiteral("origen.bin")), tmp.Ruta(QStringLiteral("copia.bin")), QStringLiteral("Copiando..."));
    EXPECT_EQ(tmp.Lee(QStringLiteral("copia.bin")), datos);
    // Blocks of 512 bytes, the last one the rest.
    EXPECT_EQ(oyente.eventos, QStringList({QStringLiteral("Show"), QStringLiteral("Set:|Copiando...|0|1100"),
                                           QStringLiteral("Set:|Copiando...|512|1100"),
                                           QStringLiteral("Set:|Copiando...|1024|1100"),
                                           QStringLiteral("Set:|Copiando...|1100|1100"), QStringLiteral("Hide")}));
    EXPECT_EQ(p.MaximoEstado(), 0);
    // The source is opened before the target, so a missing one raises before anything is created.
    EXPECT_THROW(p.CopiaArchivo(tmp.Ruta(QStringLiteral("falta")), tmp.Ruta(QStringLiteral("c2")), {}), ErrorEjecucion);
    // Stopped at the limit on file size with every block in the save's
    // buffer: an error, and the earlier copy stays whole.
    {
        // 1000 is less than the 1100 bytes to be written, so the save cannot finish and the error
        // comes from ConfirmaGuardado. The limit lasts for this block only.
        LimiteTamañoArchivos limite(1000);
        EXPECT_THROW(p.CopiaArchivo(tmp.Ruta(QStringLiteral("origen.bin")), tmp.Ruta(QStringLiteral("copia.bin")), {}),
                     ErrorEjecucion);
    }
    // QSaveFile writes to a temporary file and replaces the target only on a successful commit, so
    // the failed copy leaves the first one's bytes.
    EXPECT_EQ(tmp.Lee(QStringLiteral("copia.bin")), datos);
}
