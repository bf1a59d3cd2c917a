/*
 * Drives ImportadorPaquetes against real package files and folders, with scripted prompts in place
 * of the user. A test builds its packages, sets respuestaSiNo and admin, calls Describe,
 * ImportarDescrito or ImportarTodo, and then reads what was recorded: the prompts asked, the
 * titles imported or restored, the replace answers and the window's enabled states. Pedidas picks
 * recorded prompts by kind and text, so a test with several phases clears avisos.pedidas between
 * them to keep its counts to the latest phase. Where the import itself matters, a function put in
 * Controladores().importa stands in for it and runs inside the importer's call.
 */
#include "exchange/PruebaImportar_test.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/LimiteEnHijo.h"
#include "testsupport/ProcesoHijo.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmStatus.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// Takes Describe through a file, folders, the computer root and a path that does not exist. The
// two results are independent: the "futuro" package, version 9.9, is described and becomes
// RutaPaquete, yet is not importable.
TEST_F(Importador, DescribeCadaClaseDeEntrada)
{
    const QString pkg = HazPkg(QStringLiteral("Paquete bueno"));
    const QString carpeta = HazCarpeta(QStringLiteral("en carpeta"));
    const QString nueva = HazCarpeta(QStringLiteral("futuro"), TipoPaq::General, QStringLiteral("9.9"));
    // The length 24 covers the whole text. The upper-case extension must still count as a package,
    // since the expected answer is the one for a damaged package and not the request to select
    // one.
    tmp.Escribe(QStringLiteral("roto.PKG"), QByteArray("esto no es un contenedor", 24));
    // A folder that exists but holds no Package.inf gets the same text as the computer root,
    // unlike a missing folder, which is reported as not accessible.
    tmp.Escribe(QStringLiteral("vacia/nada.txt"), "x");
    struct Caso {
        int clase;
        QString ruta, texto;
        bool importable;
        // Whether RutaPaquete must take this entry's path; otherwise it must keep its former
        // value.
        bool ruta_paquete;
    };
    const Caso casos[] = {
        {2, pkg, QStringLiteral("Descripción: Paquete bueno"), true, true},
        {1, carpeta, QStringLiteral("Descripción: en carpeta"), true, true},
        {1, nueva, QStringLiteral("Descripción: futuro"), false, true},
        {2, tmp.Ruta(QStringLiteral("roto.PKG")),
         QStringLiteral("El paquete seleccionado requiere una versión más reciente de Velmora o está dañado."), false,
         false},
        {1, tmp.Ruta(QStringLiteral("vacia")), QStringLiteral("Seleccione un paquete para ver su información."), false,
         false},
        {3, QString(), QStringLiteral("Seleccione un paquete para ver su información."), false, false},
        {1, tmp.Ruta(QStringLiteral("no-existe")), QStringLiteral("La carpeta seleccionada no es accesible."), false,
         false},
    };
    ImportadorPaquetes imp(Interfaz());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        // Set again for each case, so an entry that is no package is seen to leave RutaPaquete
        // alone. Without it, the path left by the case before would hide a wrong assignment.
        imp.RutaPaquete = QStringLiteral("antes");
        ImportadorPaquetes::Descripcion d;
        // A damaged file or a missing folder still returns true: the message about it is the
        // description. False is kept for calls that did nothing.
        ASSERT_TRUE(imp.Describe(c.clase, c.ruta, d));
        EXPECT_TRUE(d.texto.contains(c.texto)) << d.texto.toStdString();
        EXPECT_EQ(d.importable, c.importable);
        EXPECT_EQ(imp.RutaPaquete, c.ruta_paquete ? c.ruta : QStringLiteral("antes"));
        EXPECT_FALSE(imp.Ocupado());
        // Nothing extracted stays behind.
        EXPECT_EQ(Archivos(entorno.carpetaTrabajo), 0);
    }
    // The package folder read in place keeps its files.
    EXPECT_EQ(Archivos(carpeta), 2);
    // No entry: nothing done.
    ImportadorPaquetes::Descripcion d;
    // Class 0 is outside the range 1 to 4, so the valid path passed with it does not make it an
    // entry.
    EXPECT_FALSE(imp.Describe(0, pkg, d));
}

// Re-entry: a Describe that arrives while the importer is busy must return false and leave its
// result untouched, and the next one after the import must work again.
TEST_F(Importador, UnaDescripcionPedidaMientrasOtraCorreSeDescarta)
{
    const QString pkg = HazPkg(QStringLiteral("P"));
    ImportadorPaquetes imp(Interfaz());
    bool dentro = false;
    ImportadorPaquetes::Descripcion interior;
    // The package's progress yields: a second click arrives meanwhile.
    ImportadorPaquetes* yo = &imp;
    // This runs while ImportarTodo is still on the stack, so it calls back into the same object in
    // the middle of an import.
    Controladores().importa = [&](cPackage&) { dentro = yo->Describe(2, pkg, interior); };
    admin = true;
    imp.Cola << pkg;
    imp.ImportarTodo();
    EXPECT_FALSE(dentro);
    EXPECT_TRUE(interior.texto.isEmpty());
    ImportadorPaquetes::Descripcion d;
    // Proves that the busy state was released when the batch ended; if it stayed set, no entry
    // could be described afterwards.
    EXPECT_TRUE(imp.Describe(2, pkg, d));
}

// The replace answer belongs to one batch. Three packages that already exist give one question and
// three recorded answers, and a single import afterwards must not inherit the batch's Yes.
TEST_F(Importador, UnLoteLlevaUnaRespuestaDeReemplazo)
{
    const QString a = HazPkg(QStringLiteral("existe-a")), b = HazPkg(QStringLiteral("existe-b"));
    const QString c = HazCarpeta(QStringLiteral("existe-c"));
    ImportadorPaquetes imp(Interfaz());
    imp.Cola << a << b << c;
    respuestaSiNo = RespuestaMsg::Si;
    imp.ImportarTodo();
    EXPECT_EQ(importados,
              (QStringList{QStringLiteral("existe-a"), QStringLiteral("existe-b"), QStringLiteral("existe-c")}));
    // Asked once; the answer went to the other two.
    EXPECT_EQ(Pedidas(TipoPeticion::Mensaje, QStringLiteral("El paquete importado tiene")).size(), 1u);
    // One element for each package that asked whether to replace. Three elements against a single
    // prompt show that the second and third got the stored answer.
    EXPECT_EQ(reemplazos, (std::vector<bool>{true, true, true}));
    const auto ok = Pedidas(TipoPeticion::Mensaje, QStringLiteral("La importación se realizó correctamente."));
    // Stops the test here when the count is wrong, because the next line indexes the first
    // element.
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0].titulo, QStringLiteral("Importar"));

    // A later single import asks again, and its No holds.
    avisos.pedidas.clear();
    // Emptied so the next check sees only the single import's answer; otherwise it would hold four
    // elements.
    reemplazos.clear();
    respuestaSiNo = RespuestaMsg::No;
    imp.RutaPaquete = a;
    imp.ImportarDescrito();
    EXPECT_EQ(Pedidas(TipoPeticion::Mensaje, QStringLiteral("El paquete importado tiene")).size(), 1u);
    EXPECT_EQ(reemplazos, (std::vector<bool>{false}));
    // The window was disabled for the import and enabled after it.
    ASSERT_FALSE(habilitada.empty());
    // The last recorded state is what counts: each import may disable the window, but the final
    // call has to enable it.
    EXPECT_TRUE(habilitada.back());
}

// The batch question is put when a package first needs it, not when the batch starts. Here "nuevo"
// needs none, "existe-b" asks and receives No, and "existe-c" reuses that No.
TEST_F(Importador, UnLoteSoloPreguntaAlPrimeroQueEncuentraAlgo)
{
    const QString a = HazPkg(QStringLiteral("nuevo")), b = HazPkg(QStringLiteral("existe-b")),
                  c = HazPkg(QStringLiteral("existe-c"));
    ImportadorPaquetes imp(Interfaz());
    imp.Cola << a << b << c;
    respuestaSiNo = RespuestaMsg::No;
    imp.ImportarTodo();
    EXPECT_EQ(Pedidas(TipoPeticion::Mensaje, QStringLiteral("El paquete importado tiene")).size(), 1u);
    // Two elements, not three: "nuevo" never reached the replace question, so nothing was recorded
    // for it.
    EXPECT_EQ(reemplazos, (std::vector<bool>{false, false}));
}

// One failing package between two good ones decides the batch's result: the error question
// replaces the success message, and only the failing path appears in the question and in the list.
TEST_F(Importador, LosErroresDeUnLoteVanBajoLaRutaDeSuPaquete)
{
    const QString a = HazPkg(QStringLiteral("bien")), b = HazPkg(QStringLiteral("falla")),
                  c = HazPkg(QStringLiteral("tambien"));
    ImportadorPaquetes imp(Interfaz());
    imp.Cola << a << b << c;
    respuestaSiNo = RespuestaMsg::Si;
    imp.ImportarTodo();
    const auto pregunta = Pedidas(TipoPeticion::Mensaje, QStringLiteral("Se han producido errores"));
    ASSERT_EQ(pregunta.size(), 1u);
    EXPECT_EQ(pregunta[0].titulo, QStringLiteral("Errores durante la importación"));
    // The cause and the offer to show the list are separated by an empty line, written as CR LF
    // pairs.
    EXPECT_TRUE(pregunta[0].mensaje.contains(QStringLiteral("\r\n\r\n¿Desea ver un listado")));
    // Only the package with errors is named.
    EXPECT_TRUE(pregunta[0].mensaje.startsWith(QStringLiteral("Se han producido errores al importar «") + b
                                               + QStringLiteral("». Probablemente el paquete")))
        << pregunta[0].mensaje.toStdString();
    const auto lista = Pedidas(TipoPeticion::MuestraLista);
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].titulo, QStringLiteral("Lista de errores"));
    // One heading line for the package plus its one error. The packages that went well add no
    // heading.
    ASSERT_EQ(lista[0].opciones.size(), 2);
    EXPECT_EQ(lista[0].opciones[0], QStringLiteral("*** ") + b);
    EXPECT_TRUE(lista[0].opciones[1].contains(QStringLiteral("fila rota")));
    // Two of the three packages were imported, but a batch with any error gives no success
    // message.
    EXPECT_TRUE(Pedidas(TipoPeticion::Mensaje, QStringLiteral("La importación se realizó")).empty());
    // The queue keeps its lines.
    EXPECT_EQ(imp.Cola.size(), 3);

    // No to the question: no list.
    avisos.pedidas.clear();
    respuestaSiNo = RespuestaMsg::No;
    // Works on the same three packages without queueing them again, since the first run left the
    // queue as it was.
    imp.ImportarTodo();
    EXPECT_EQ(Pedidas(TipoPeticion::Mensaje, QStringLiteral("Se han producido errores")).size(), 1u);
    EXPECT_TRUE(Pedidas(TipoPeticion::MuestraLista).empty());
}

// The bank's disk has no room for the import: the question names that
// first, as the cause (not a package that may be damaged), and the line
// names the folder without room, not a statement the database refused.
TEST_F(Importador, UnDiscoLlenoSeDiceComoCausa)
{
    const QString a = HazPkg(QStringLiteral("lleno"));
    const QString banco = tmp.Ruta(QStringLiteral("banco"));
    QDir().mkpath(banco);
    // The disk is 8 MiB (8 << 20 is 8,388,608 bytes). The callback's result reaches r: 0 when its
    // checks held, 1 when one failed, 2 when the filler file could not be opened.
    const int r = EnDiscoDe(banco, 8 << 20, [&] {
        const QString bd = banco + QStringLiteral("/BD.mdb");
        // The empty bank has to be written before the filler, while there is still room for it.
        EscribePlantillaSQLite(bd);
        // Room for a page or two, not for a long question.
        const QString relleno = banco + QStringLiteral("/relleno");
        {
            QFile f(relleno);
            if (!f.open(QIODevice::WriteOnly))
                return 2;
            const QByteArray bloque(4096, 'x');
            // Writes blocks of 4096 bytes until one fails. The flush is part of the condition
            // because QFile buffers its writes, so a full disk may show only when the buffer is
            // written out.
            while (f.write(bloque) == bloque.size() && f.flush()) { }
            // Gives back 16,384 bytes, four of the blocks above, so the import can begin to write
            // and then run out of room partway.
            f.resize(f.size() - 16 * 1024);
        }
        ImportaPreguntaLarga(a, bd, QStringLiteral("El disco está lleno: no se ha podido importar todo «") + a
                                        + QStringLiteral("». Libere espacio"),
                             QStringLiteral("Error 61 (No se puede escribir en la carpeta ") + banco
                                 + QStringLiteral(": el disco está lleno.)"));
        // Passes failed checks out as a number, so the comparison after the call can see them.
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    // -1 means the disk could not be mounted, which says nothing about the importer, so the test
    // is skipped and not failed.
    if (r == -1)
        GTEST_SKIP() << "el sistema no deja montar un disco propio";
    EXPECT_EQ(r, 0);
}

// The bank's file reaches the limit on the size of the program's files: the
// question names that as the cause, neither a full disk nor a package that
// may be damaged, and the line says why; the bank keeps what it held.
TEST_F(Importador, UnArchivoEnSuTamañoMaximoSeDiceComoCausa)
{
    const QString a = HazPkg(QStringLiteral("limite"));
    const QString banco = tmp.Ruta(QStringLiteral("banco"));
    QDir().mkpath(banco);
    const QString bd = banco + QStringLiteral("/BD.mdb");
    // Written before the limit of 64 KiB (65,536 bytes) applies, as that limit is meant for the
    // import alone.
    EscribePlantillaSQLite(bd);
    const int estado = EnHijoConLimite(64 * 1024, [&] {
        ImportaPreguntaLarga(a, bd,
                             QStringLiteral("Un archivo ha llegado a su tamaño máximo: no se ha podido importar todo «")
                                 + a + QStringLiteral("». Pida que se amplíe"),
                             QStringLiteral("Error 61 (No se puede escribir en la carpeta ") + banco + QStringLiteral(": ")
                                 + MotivoLimiteTamaño());
        // _exit does not flush the stdio buffers, so without this the messages of failed checks
        // could be lost with the child process.
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    });
    // A child ended by a signal has no exit code to compare. The signal's number is printed then,
    // or -1 if it did not end by a signal.
    ASSERT_TRUE(WIFEXITED(estado)) << (WIFSIGNALED(estado) ? WTERMSIG(estado) : -1);
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    cDatabase b;
    b.DatasourceType(0);
    b.OpenMDB(bd);
    // Read by the parent after the child has ended, so it sees what really reached the file: the
    // table can still be queried and no part of the long question was kept.
    EXPECT_EQ(b.GetConnection()->Consulta(QStringLiteral("select count(*) from Preguntas")).Celda(0, 0).toInt(), 0);
}

// A notice of an import that went well (a page pointed at the file where it
// arrived) comes under the success message: no question calling the package
// damaged. With a real error, the notices join the error list.
TEST_F(Importador, LosAvisosVanBajoElMensajeDeExito)
{
    const QString a = HazPkg(QStringLiteral("avisa-a")), b = HazPkg(QStringLiteral("avisa-b")),
                  c = HazPkg(QStringLiteral("falla"));
    // Chooses the outcome by title: "falla" notes an error, the others leave only a notice in
    // Avisos. The two go to separate lists, which is what lets an import with notices still count
    // as a success.
    Controladores().importa = [](cPackage& p) {
        if (p.ObtieneTitulo() == QLatin1String("falla"))
            p.AnotaError(QStringLiteral("fila rota"));
        else
            p.Avisos.AddItem(QStringLiteral("La página de ") + p.ObtieneTitulo());
    };
    respuestaSiNo = RespuestaMsg::Si;
    ImportadorPaquetes imp(Interfaz());
    imp.RutaPaquete = a;
    imp.ImportarDescrito();
    EXPECT_TRUE(Pedidas(TipoPeticion::Mensaje, QStringLiteral("Se han producido errores")).empty());
    auto exito = Pedidas(TipoPeticion::Mensaje, QStringLiteral("La importación se realizó correctamente."));
    ASSERT_EQ(exito.size(), 1u);
    EXPECT_EQ(exito[0].mensaje, QStringLiteral("La importación se realizó correctamente.\r\n\r\nLa página de avisa-a"));
    // Only bits 4 to 7 of the style are compared, so the flags outside them do not affect this
    // check.
    EXPECT_EQ(exito[0].estilo & 0xF0, EstiloMsg::Informacion);

    avisos.pedidas.clear();
    imp.Cola << a << b;
    imp.ImportarTodo();
    exito = Pedidas(TipoPeticion::Mensaje, QStringLiteral("La importación se realizó correctamente."));
    ASSERT_EQ(exito.size(), 1u);
    // The notices of both packages follow in queue order, one per line, under a single empty line
    // and without the "*** " headings used for errors.
    EXPECT_EQ(exito[0].mensaje, QStringLiteral("La importación se realizó correctamente.\r\n\r\n"
                                               "La página de avisa-a\r\nLa página de avisa-b"));

    avisos.pedidas.clear();
    // ImportarTodo leaves its lines in the queue, so without this "avisa-b" would be imported
    // again and add a notice to the list expected below.
    imp.Cola.clear();
    imp.Cola << a << c;
    imp.ImportarTodo();
    const auto lista = Pedidas(TipoPeticion::MuestraLista);
    ASSERT_EQ(lista.size(), 1u);
    // Errors come first under their package's heading and notices last, although "avisa-a" was
    // imported before "falla".
    EXPECT_EQ(lista[0].opciones,
              (QStringList{QStringLiteral("*** ") + c, QStringLiteral("fila rota durante la lectura del paquete"),
                           QStringLiteral("La página de avisa-a")}));
}

// A file that cannot be read as a package must end like any other import: errors presented, window
// enabled, importing state cleared and no extracted files left.
TEST_F(Importador, UnPaqueteDañadoAcabaEnErroresSinDejarLaVentanaInhabilitada)
{
    tmp.Escribe(QStringLiteral("roto.pkg"), "VPK\x01 roto");
    ImportadorPaquetes imp(Interfaz());
    imp.RutaPaquete = tmp.Ruta(QStringLiteral("roto.pkg"));
    respuestaSiNo = RespuestaMsg::Si;
    imp.ImportarDescrito();
    EXPECT_EQ(Pedidas(TipoPeticion::Mensaje, QStringLiteral("Se han producido errores")).size(), 1u);
    EXPECT_EQ(Pedidas(TipoPeticion::MuestraLista).size(), 1u);
    // The failure comes before the package's contents are imported, so no title was recorded.
    EXPECT_TRUE(importados.isEmpty());
    ASSERT_FALSE(habilitada.empty());
    // First state disabled, last state enabled: the pair must close on the failing path too, or
    // the user would be left with a dead window.
    EXPECT_FALSE(habilitada.front());
    EXPECT_TRUE(habilitada.back());
    EXPECT_FALSE(imp.Importando());
    EXPECT_EQ(Archivos(entorno.carpetaTrabajo), 0);
}

// AñadeACola accepts an equal line, AñadeSiFalta does not. The rows become a, a, b; asking for a
// again selects row 0, and c is then appended as row 3.
TEST_F(Importador, LaColaAdmiteRepetidosSoloDesdeElPrograma)
{
    int avisosCola = 0;
    InterfazImportar i = Interfaz();
    i.colaCambiada = [&] { ++avisosCola; };
    ImportadorPaquetes imp(i);
    imp.AñadeACola(QStringLiteral("/datos/a.pkg"));
    imp.AñadeACola(QStringLiteral("/datos/a.pkg"));
    EXPECT_EQ(imp.Cola.size(), 2);
    // Rows count from 0, so this is the second of the two equal lines: the one just appended.
    EXPECT_EQ(imp.Seleccion, 1);
    imp.AñadeACola(QStringLiteral("/datos/b.pkg"));
    // From the browser an equal line is selected, not added.
    EXPECT_FALSE(imp.AñadeSiFalta(QStringLiteral("/datos/a.pkg")));
    EXPECT_EQ(imp.Cola.size(), 3);
    EXPECT_EQ(imp.Seleccion, 0);
    const auto m = Pedidas(TipoPeticion::Mensaje,
                           QStringLiteral("El paquete seleccionado ya está en la lista de importación múltiple."));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].titulo, QStringLiteral("Importar paquete"));
    EXPECT_TRUE(imp.AñadeSiFalta(QStringLiteral("/datos/c.pkg")));
    EXPECT_EQ(imp.Seleccion, 3);
    imp.Selecciona(1);
    // Removes by row and not by text: with row 1 selected the second a goes and the first stays.
    // The selection is then cleared, not moved to a neighbour.
    imp.QuitaSeleccion();
    EXPECT_EQ(imp.Cola, (QStringList{QStringLiteral("/datos/a.pkg"), QStringLiteral("/datos/b.pkg"),
                                     QStringLiteral("/datos/c.pkg")}));
    EXPECT_EQ(imp.Seleccion, -1);
    // With nothing selected (-1) the call has to leave the queue as it is.
    imp.QuitaSeleccion();
    EXPECT_EQ(imp.Cola.size(), 3);
    // Eight queue calls were made above but only six notices are expected, so not every call gives
    // one. The number has to be counted anew when a call is added here.
    EXPECT_EQ(avisosCola, 6);
}

TEST_F(Importador, CadaImportacionRecibeElAlumnoDelModo)
{
    // Set before any import, because the value is expected to reach each package as it is
    // imported: two in the batch, one alone, from a file as well as from a folder.
    ModoImportacionActual().AlumnoImportacion = 7;
    const QString a = HazPkg(QStringLiteral("a")), b = HazCarpeta(QStringLiteral("b"));
    ImportadorPaquetes imp(Interfaz());
    imp.Cola << a << b;
    imp.ImportarTodo();
    imp.RutaPaquete = a;
    imp.ImportarDescrito();
    // Kept also in the teachers' mode.
    EXPECT_EQ(alumnos, (std::vector<std::int32_t>{7, 7, 7}));
}

TEST_F(Importador, UnPluginPasaAlInstaladorConElDerecho)
{
    QStringList carpetas;
    bool habiaInf = false;
    // Replaces the installer for the whole program, not for one importer. It holds this test's
    // locals by reference, so it must not be called once the test has ended.
    InstaladorDePlugins() = [&](const QString& carpeta) {
        carpetas << carpeta;
        // Looked up during the installer's call, since the work folder is expected to hold no
        // files once the import is over.
        habiaInf = QFileInfo::exists(carpeta + QStringLiteral("/Package.inf"))
                   && QFileInfo::exists(carpeta + QStringLiteral("/Exportar.mdb"));
        // Gives a problem line and no cause, so causa keeps its default, PaqueteDañado.
        return InstalacionPlugin{{QStringLiteral("falta la biblioteca")}};
    };
    const QString pkg = HazPkg(QStringLiteral("plug"), TipoPaq::Plugin, QStringLiteral("1.0"));
    const QString carpeta = HazCarpeta(QStringLiteral("plugc"), TipoPaq::Plugin, QStringLiteral("1.0"));

    // Without the Admin right: refused, nothing installed.
    ImportadorPaquetes imp(Interfaz());
    imp.RutaPaquete = pkg;
    imp.ImportarDescrito();
    // The right is checked before the hand-over: the installer must not have been called at all.
    EXPECT_TRUE(carpetas.isEmpty());
    EXPECT_EQ(Pedidas(TipoPeticion::Mensaje, QStringLiteral("Solo un usuario con permiso")).size(), 1u);
    EXPECT_TRUE(Pedidas(TipoPeticion::Mensaje, QStringLiteral("La importación se realizó")).empty());

    admin = true;
    avisos.pedidas.clear();
    respuestaSiNo = RespuestaMsg::Si;
    imp.Cola << pkg << carpeta;
    imp.ImportarTodo();
    ASSERT_EQ(carpetas.size(), 2);
    // The file was extracted whole; the folder installs from where it stands.
    EXPECT_TRUE(habiaInf);
    // A package file is extracted somewhere other than the folder it lies in, so the installer
    // does not work among the user's own files.
    EXPECT_NE(carpetas[0], QFileInfo(pkg).absolutePath());
    EXPECT_EQ(carpetas[1], carpeta);
    // A plug-in goes to the installer in place of the data import, so neither a title nor a
    // student is recorded for it.
    EXPECT_TRUE(importados.isEmpty());
    EXPECT_TRUE(alumnos.empty());
    const auto lista = Pedidas(TipoPeticion::MuestraLista);
    ASSERT_EQ(lista.size(), 1u);
    // Equal problem lines are not merged: each package keeps its own heading and its own line.
    EXPECT_EQ(lista[0].opciones,
              (QStringList{QStringLiteral("*** ") + pkg, QStringLiteral("falta la biblioteca"),
                           QStringLiteral("*** ") + carpeta, QStringLiteral("falta la biblioteca")}));
    EXPECT_EQ(Archivos(entorno.carpetaTrabajo), 0);
}

// A batch names the cause the installer gave when every package with errors
// has it; with a package to blame among them, the damaged package is what
// the question suspects.
TEST_F(Importador, UnLoteNombraLaCausaQueTienenTodosSusPaquetes)
{
    admin = true;
    // With No the list is not shown, and the test needs only the question's wording.
    respuestaSiNo = RespuestaMsg::No;
    InstaladorDePlugins() = [](const QString& carpeta) {
        // A folder with "rota" in its path gets the default cause, PaqueteDañado; the others name
        // PluginYaInstalado. Mixing both in one queue makes the causes differ.
        return carpeta.contains(QStringLiteral("rota")) ? InstalacionPlugin{{QStringLiteral("dañado")}}
                                                        : InstalacionPlugin{{QStringLiteral("ya estaba")},
                                                                            CausaErrores::PluginYaInstalado};
    };
    const QString a = HazCarpeta(QStringLiteral("plug-a"), TipoPaq::Plugin, QStringLiteral("1.0"));
    const QString b = HazCarpeta(QStringLiteral("plug-b"), TipoPaq::Plugin, QStringLiteral("1.0"));
    const QString rota = HazCarpeta(QStringLiteral("plug-rota"), TipoPaq::Plugin, QStringLiteral("1.0"));
    // Each case pairs a queue with the start of its question. One path takes the singular wording
    // and several take the plural, joined by commas with "y" before the last. In {a, b, a} the
    // repeated path is named twice, so the names follow the queue's lines and not the distinct
    // packages.
    const struct {
        QStringList cola;
        QString primero;
    } casos[] = {
        {{a}, QStringLiteral("El plugin de «") + a + QStringLiteral("» ya estaba instalado. Para actualizarlo debe")},
        {{a, b},
         QStringLiteral("Los plugins de «") + a + QStringLiteral("» y «") + b
             + QStringLiteral("» ya estaban instalados. Para actualizarlos debe desinstalarlos primero.")},
        {{a, b, a},
         QStringLiteral("Los plugins de «") + a + QStringLiteral("», «") + b + QStringLiteral("» y «") + a
             + QStringLiteral("» ya estaban instalados.")},
        {{a, rota}, QStringLiteral("Se han producido errores al importar «") + a + QStringLiteral("» y «") + rota
                        + QStringLiteral("». Probablemente el paquete está dañado")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cola.join(u' ').toStdString());
        avisos.pedidas.clear();
        // A new importer for each case, so no queue or batch answer carries over from the one
        // before.
        ImportadorPaquetes imp(Interfaz());
        imp.Cola = c.cola;
        imp.ImportarTodo();
        const auto pregunta = Pedidas(TipoPeticion::Mensaje, QStringLiteral(""));
        ASSERT_FALSE(pregunta.empty());
        EXPECT_TRUE(pregunta.back().mensaje.startsWith(c.primero)) << pregunta.back().mensaje.toStdString();
    }
}

TEST_F(Importador, SinInstaladorUnPluginDiceQueNoSePuedeInstalar)
{
    admin = true;
    const QString pkg = HazPkg(QStringLiteral("plug"), TipoPaq::Plugin, QStringLiteral("1.0"));
    ImportadorPaquetes imp(Interfaz());
    imp.RutaPaquete = pkg;
    // No answer is set in this test, so the list checked below appears only if the fixture starts
    // with an answer that accepts the question.
    imp.ImportarDescrito();
    const auto lista = Pedidas(TipoPeticion::MuestraLista);
    ASSERT_EQ(lista.size(), 1u);
    // A single import lists its problem without the "*** " heading that a batch puts above each
    // package's lines.
    EXPECT_EQ(lista[0].opciones,
              (QStringList{QStringLiteral("Esta versión de Velmora todavía no puede instalar plugins.")}));
}

// A restore passes two gates in order: the right first, then the confirmation. Either one stops
// it, and how that is reported depends on whether the package came alone or in a batch.
TEST_F(Importador, UnaCopiaNecesitaElDerechoYLaConfirmacion)
{
    const QString copia = HazPkg(QStringLiteral("Backup 2026-01-01"), TipoPaq::Copia, QStringLiteral("2.0"));
    ImportadorPaquetes imp(Interfaz());
    imp.RutaPaquete = copia;

    // No right: refused before any question.
    imp.ImportarDescrito();
    EXPECT_TRUE(restaurados.isEmpty());
    EXPECT_EQ(Pedidas(TipoPeticion::Mensaje, QStringLiteral("Solo un usuario con permiso")).size(), 1u);
    EXPECT_TRUE(Pedidas(TipoPeticion::Mensaje, QStringLiteral("Esta operación borrará")).empty());

    // The right, then No: nothing restored, nothing reported.
    admin = true;
    avisos.pedidas.clear();
    respuestaSiNo = RespuestaMsg::No;
    imp.ImportarDescrito();
    EXPECT_TRUE(restaurados.isEmpty());
    const auto confirma = Pedidas(TipoPeticion::Mensaje, QStringLiteral("Esta operación borrará todos los datos"));
    ASSERT_EQ(confirma.size(), 1u);
    // The whole style is compared here, so the second-button flag is required along with the
    // buttons and the icon.
    EXPECT_EQ(confirma[0].estilo, EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2);
    // The user's own No to a single restore ends quietly, with no success message.
    EXPECT_TRUE(Pedidas(TipoPeticion::Mensaje, QStringLiteral("La importación se realizó")).empty());

    // In a batch the refusal is no success.
    avisos.pedidas.clear();
    imp.Cola << copia;
    // The answer is still No. In a batch the declined restore counts as an error, so the final
    // message cannot claim that the whole queue was imported.
    imp.ImportarTodo();
    EXPECT_TRUE(restaurados.isEmpty());
    EXPECT_TRUE(Pedidas(TipoPeticion::Mensaje, QStringLiteral("La importación se realizó")).empty());
    EXPECT_EQ(Pedidas(TipoPeticion::Mensaje, QStringLiteral("Se han producido errores")).size(), 1u);

    // Yes: the restore runs.
    avisos.pedidas.clear();
    respuestaSiNo = RespuestaMsg::Si;
    // RutaPaquete was set once at the start and still names the backup: neither the refusals nor
    // the batch used it up.
    imp.ImportarDescrito();
    EXPECT_EQ(restaurados, QStringList{QStringLiteral("Backup 2026-01-01")});
    EXPECT_EQ(Pedidas(TipoPeticion::Mensaje, QStringLiteral("La importación se realizó")).size(), 1u);
}

// The same importer and the same folder give a different answer once the mode changes, so the mode
// must be read at each description and not kept from construction.
TEST_F(Importador, ElModoDeAlumnosCambiaLoQueSePuedeImportar)
{
    const QString plug = HazCarpeta(QStringLiteral("plugc"), TipoPaq::Plugin, QStringLiteral("1.0"));
    ImportadorPaquetes imp(Interfaz());
    ImportadorPaquetes::Descripcion d;
    ASSERT_TRUE(imp.Describe(1, plug, d));
    EXPECT_TRUE(d.importable);
    ModoImportacionActual().ImportarComoAlumnos = true;
    ASSERT_TRUE(imp.Describe(1, plug, d));
    EXPECT_FALSE(d.importable);
}

} // namespace

namespace {
// A package of many rows moves the bar now and then, not once per row (each
// move yields to the event loop, which costs more than a row), and shows a
// new text at once and the bar's end.
TEST_F(Importador, ElEstadoDeMuchasFilasSeMueveDeCuandoEnCuando)
{
    const QString pkg = HazPkg(QStringLiteral("muchas"));
    constexpr int kFilas = 20000;
    // The bar belongs to the shared status window and is found by its object name; if that name
    // changes, the next check stops the test before the null pointer is used.
    QProgressBar* barra = FrmStatus::Global().findChild<QProgressBar*>(QStringLiteral("Bar"));
    ASSERT_NE(barra, nullptr);
    int movimientos = 0;
    QString mensajeVisto;
    Controladores().importa = [&](cPackage& p) {
        // QProgressBar emits valueChanged only when its value really changes, so this counts
        // visible moves and not calls to AvanzaEstado.
        const QMetaObject::Connection c = QObject::connect(barra, &QProgressBar::valueChanged, [&] { ++movimientos; });
        p.MuestraEstado(QStringLiteral("Importar"), QStringLiteral("Primera parte"), kFilas);
        for (int i = 0; i < kFilas / 2; ++i)
            p.AvanzaEstado();
        // Changes the text halfway without restarting the count: 10,000 rows before it and 10,000
        // after must bring the bar to 20,000.
        p.MuestraEstado(QStringLiteral("Importar"), QStringLiteral("Segunda parte"), kFilas);
        // Read straight after the call, with no wait, so a text held back until the next timed
        // update would be missed.
        mensajeVisto = FrmStatus::Global().lblMsg()->text();
        for (int i = kFilas / 2; i < kFilas; ++i)
            p.AvanzaEstado();
        // The last row may fall inside the interval in which moves are held back, so the end has
        // to be shown regardless. It is checked here, while the import is still running.
        EXPECT_EQ(barra->value(), kFilas);
        // The bar outlives this test and the connection refers to a local counter, so it has to be
        // cut before that counter goes away.
        QObject::disconnect(c);
    };
    ImportadorPaquetes imp(Interfaz());
    imp.RutaPaquete = pkg;
    imp.ImportarDescrito();
    EXPECT_EQ(mensajeVisto, QStringLiteral("Segunda parte"));
    EXPECT_GT(movimientos, 1);
    // The bound is 2,000 moves for 20,000 rows. At one timed move every 25 ms (kMsEstado),
    // reaching it would take about 50 seconds, so a slow machine still has ample margin.
    EXPECT_LT(movimientos, kFilas / 10);
}
} // namespace
