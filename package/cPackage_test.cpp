/*
 * Checks what a package object does around its import and export steps: the wording of its error
 * lines, the error trap, progress reports, the replace question, resets, private work folders,
 * refusal of overlapping operations and the table of texts. The tests share a fixture that
 * supplies an environment, a temporary folder and a listener that records the calls it gets as
 * strings and hands out prepared answers. Real content steps are kept out by putting small lambdas
 * in the table that Controladores() returns. Objects take their own copy of the environment when
 * built, so a test changes it before making the object meant to see the change.
 */
#include "package/PaquetePrueba.h"

#include "package/ControladoresContenido.h"
#include "package/TextosPaquete.h"
#include "package/VersionPaquete.h"
#include "runtime/ErrorEjecucion.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using Paquete = PruebaPaquete;

// Runs a table of cases through both AnotaError overloads. The ending depends on the text: "Texto"
// with item "x" gives "Texto en 'x'", while "No está." gives "No está (en 'x').", with the full
// stop moved behind the bracket.
TEST_F(Paquete, LineasDeError)
{
    // numero counts just in rows whose texto is empty; the others leave it at 0. An empty
    // operacion or elemento means that its part of the line is left out.
    struct Caso {
        QString texto; // empty: the error below
        int numero;
        QString operacion, elemento, esperado;
    };
    // Fetched rather than written out, so that rewording the description of error 53 does not
    // break these cases.
    const QString d53 = DescripcionError(53);
    const std::vector<Caso> casos = {
        {QStringLiteral("No se encuentra el creador 42"),
         0,
         QStringLiteral("ExportarCreadores"),
         {},
         QStringLiteral("No se encuentra el creador 42 durante la exportación de los creadores")},
        {{},
         53,
         QStringLiteral("ExportarImagenes"),
         QStringLiteral("a.jpg"),
         QStringLiteral("Error 53 (") + d53 + QStringLiteral(") durante la exportación de las imágenes en 'a.jpg'")},
        {QStringLiteral("Texto"), 0, {}, {}, QStringLiteral("Texto")},
        {QStringLiteral("Texto"), 0, {}, QStringLiteral("x"), QStringLiteral("Texto en 'x'")},
        // A whole sentence keeps its full stop last: the step leads.
        {QStringLiteral("No se pudo. Compruebe la carpeta."),
         0,
         QStringLiteral("Importar"),
         {},
         QStringLiteral("No se pudo. Compruebe la carpeta (durante la lectura del paquete).")},
        {QStringLiteral("No está."), 0, {}, QStringLiteral("x"), QStringLiteral("No está (en 'x').")},
        // The full stop inside the description of an error ends no line.
        {{},
         53,
         QStringLiteral("Importar"),
         {},
         QStringLiteral("Error 53 (") + d53 + QStringLiteral(") durante la lectura del paquete")},
        {QStringLiteral("Roto"),
         0,
         QStringLiteral("Importar"),
         {},
         QStringLiteral("Roto durante la lectura del paquete")},
        {QStringLiteral("Roto"),
         0,
         QStringLiteral("ImportarProgramaProfesores"),
         {},
         QStringLiteral("Roto durante la importación del programa del grupo")},
        {QStringLiteral("Roto"),
         0,
         QStringLiteral("DependenciasHistorial"),
         {},
         QStringLiteral("Roto durante la resolución de las dependencias")},
        // A name no step has is told as it is.
        {QStringLiteral("Roto"), 0, QStringLiteral("Otra cosa"), {}, QStringLiteral("Roto durante Otra cosa")},
    };
    // One object serves all the rows, so the loop clears the list and sets both context fields
    // again; otherwise the step or item of one row would turn up in the line of the next.
    cPackage p(entorno, &oyente);
    for (const Caso& c : casos) {
        p.Errores.Clear();
        p.Operacion = c.operacion;
        p.ElementoActual = c.elemento;
        if (c.texto.isEmpty())
            p.AnotaError(ErrorEjecucion(c.numero, DescripcionError(c.numero)));
        else
            p.AnotaError(c.texto);
        // Stops here on a wrong count, since the next checks read row 0.
        ASSERT_EQ(p.Errores.ListCount(), 1);
        EXPECT_EQ(p.Errores.List(0), c.esperado);
        // In this list the datum stays 0; it is Archivos that uses it, to tell folders from files.
        EXPECT_EQ(p.Errores.ItemData(0), 0);
    }
}

// Every step of every kind and version of package, and the operations
// around them, is named in words where an error line names it, never by the
// routine's name; reading a backup is restoring it.
TEST_F(Paquete, CadaPasoSeNombraConPalabras)
{
    // Operations and dependency steps put in by hand, to be checked together with the names that
    // the two step lists return below.
    QStringList nombres{QStringLiteral("Importar"),
                        QStringLiteral("Comprimir"),
                        QStringLiteral("DescomprimirEx"),
                        QStringLiteral("DependenciasHistorial"),
                        QStringLiteral("DependenciasPrograma"),
                        QStringLiteral("DependenciasTestsRepaso")};
    // 3 kinds by 9 versions by 2 flag values make 54 rounds. The flags of PasosExportacion are
    // switched together, so a step that needs a mixture of them would not be collected here.
    for (const std::int16_t tipo : {TipoPaq::General, TipoPaq::Alumno, TipoPaq::Libro})
        for (const int d : {10, 11, 12, 13, 20, 21, 22, 23, 24})
            for (const bool si : {false, true}) {
                const VersionPaquete v{d, true, d};
                nombres << PasosImportacion(tipo, v, si) << PasosExportacion(tipo, v, si, si, si);
            }
    // The same steps come back in many rounds. The two names removed next are thereby exempt from
    // having a wording.
    nombres.removeDuplicates();
    nombres.removeAll(QStringLiteral("EscribeContadores"));
    nombres.removeAll(QStringLiteral("EscribeDatosAlumno"));
    // Keeps the loop below from passing merely because the step lists came back empty or nearly
    // so.
    ASSERT_GT(nombres.size(), 30);
    for (const QString& n : nombres) {
        SCOPED_TRACE(n.toStdString());
        // A name without a wording is told unchanged, as the "Otra cosa" row above shows. A new
        // step that lacks one would therefore miss the leading "la " and fail here under its own
        // name.
        const QString palabras = NombrePaso(n, false);
        EXPECT_TRUE(palabras.startsWith(QStringLiteral("la "))) << palabras.toStdString();
        EXPECT_FALSE(palabras.contains(QStringLiteral("Importar")) || palabras.contains(QStringLiteral("Exportar")))
            << palabras.toStdString();
    }
    // The second argument turns reading into restoring: with false the same step is "la lectura
    // del paquete".
    EXPECT_EQ(NombrePaso(QStringLiteral("Importar"), true), QStringLiteral("la restauración de la copia de seguridad"));
}

// Covers both modes of Atrapa: normally an exception ends as one error line and the caller carries
// on, while in debug mode it reaches the caller and leaves no line.
TEST_F(Paquete, LaTrampaAnotaYSigue)
{
    cPackage p(entorno);
    p.Operacion = QStringLiteral("Paso");
    int despues = 0;
    p.Atrapa([] { LanzaError(76); });
    p.Atrapa([&] { ++despues; });
    ASSERT_EQ(p.Errores.ListCount(), 1);
    EXPECT_TRUE(p.Errores.List(0).startsWith(QStringLiteral("Error 76 (")));
    EXPECT_TRUE(p.Errores.List(0).endsWith(QStringLiteral(" durante Paso")));
    // The second statement ran, so the error in the first did not stop the sequence.
    EXPECT_EQ(despues, 1);

    // Other exceptions are no escape either.
    p.Atrapa([] { throw std::runtime_error("roto"); });
    // One more line, from 1 to 2, for an exception that carries no error number.
    EXPECT_EQ(p.Errores.ListCount(), 2);

    entorno.depuracion = true;
    // A second object is needed: p holds its own copy of the environment, taken while debug mode
    // was off.
    cPackage d(entorno);
    EXPECT_THROW(d.Atrapa([] { LanzaError(76); }), ErrorEjecucion);
    EXPECT_EQ(d.Errores.ListCount(), 0);
}

// Shows how the maximum is kept: the first MuestraEstado sets 20, and the later ones, with 0 and
// with 50, leave it there. FijaMaximoEstado is what changes it afterwards.
TEST_F(Paquete, Progreso)
{
    cPackage p(entorno, &oyente);
    p.MuestraEstado(QStringLiteral("Exportar"), QStringLiteral("Uno"), 20);
    p.MuestraEstado(QStringLiteral("Exportar"), QStringLiteral("Dos"), 0);
    p.MuestraEstado(QStringLiteral("Exportar"), QStringLiteral("Tres"), 50);
    p.AvanzaEstado();
    p.FijaMaximoEstado(50);
    p.NotificaEstado();
    // Strings read title|message|value|maximum. MuestraEstado sends Show and then Set; advancing,
    // setting the maximum and notifying send a Set alone, so nine events come from six calls.
    EXPECT_EQ(oyente.eventos, QStringList({
                                  QStringLiteral("Show"), QStringLiteral("Set:Exportar|Uno|0|20"),
                                  QStringLiteral("Show"), QStringLiteral("Set:Exportar|Dos|0|20"),
                                  QStringLiteral("Show"), QStringLiteral("Set:Exportar|Tres|0|20"),
                                  QStringLiteral("Set:Exportar|Tres|1|20"),
                                  QStringLiteral("Set:Exportar|Tres|1|50"),
                                  QStringLiteral("Set:Exportar|Tres|1|50"),
                              }));
}

// SetStatus gets its arguments by reference, and what the listener writes into them must end up in
// the object's own state.
TEST_F(Paquete, ElManejadorCambiaLosValores)
{
    struct Cambia : OyentePaquete {
        void SetStatus(QString& t, QString&, std::int32_t& v, std::int32_t&) override
        {
            t = QStringLiteral("Otro");
            v = 7;
        }
    } cambia;
    // The object holds a plain pointer to its listener, so cambia is declared first and thus
    // outlives p.
    cPackage p(entorno, &cambia);
    p.MuestraEstado(QStringLiteral("Importar"), QStringLiteral("m"), 10);
    EXPECT_EQ(p.TituloEstado(), QStringLiteral("Otro"));
    EXPECT_EQ(p.ValorEstado, 7);
}

TEST_F(Paquete, PreguntaDeReemplazo)
{
    cPackage sin(entorno);
    EXPECT_TRUE(sin.PreguntaReemplazo);
    EXPECT_FALSE(sin.Reemplazar);
    // Nobody to ask: existing items stay.
    EXPECT_FALSE(sin.ConsultaReemplazo());

    cPackage p(entorno, &oyente);
    // One prepared answer is enough, because the second ConsultaReemplazo below must not ask.
    oyente.respuestas = {true};
    EXPECT_TRUE(p.ConsultaReemplazo());
    EXPECT_TRUE(p.Reemplazar);
    // Asked no more once the window says so; the answer stays.
    p.PreguntaReemplazo = false;
    EXPECT_TRUE(p.ConsultaReemplazo());
    // Two calls but one question: the second returned the stored Reemplazar.
    EXPECT_EQ(oyente.eventos.count(QStringLiteral("Reemplazo")), 1);

    // A reset forgets the answer as well, so the next operation asks again.
    p.ReiniciaPaquete();
    EXPECT_TRUE(p.PreguntaReemplazo);
    EXPECT_FALSE(p.Reemplazar);
}

TEST_F(Paquete, ReinicioYPropiedades)
{
    cPackage p(entorno);
    p.Alumno(3);
    p.Grupo(4);
    p.Opciones(OpcionPaq::DatosAlumno | OpcionPaq::SinVideos);
    // The bits are spelled out as numbers, so a constant moved to another position fails here: 1 +
    // 33554432 = 33554433.
    EXPECT_EQ(p.Opciones(), 1 | (1 << 25));
    p.Contadores().NumTests = 5;
    p.Errores.AddItem(QStringLiteral("x"));
    p.Archivos.AddItem(QStringLiteral("y"), 1);
    // Four flags whose default is false, set together so that the reset has something to undo.
    p.Cancelar = p.SoloActualizar = p.AvisoArchivosFueraCarpeta = p.PuedeImportar = true;
    p.InfoResumida = QStringLiteral("queda");
    p.Operacion = QStringLiteral("op");
    p.ReiniciaPaquete();
    EXPECT_EQ(p.Alumno(), 0);
    EXPECT_EQ(p.Opciones(), 0);
    EXPECT_EQ(p.Grupo(), 4); // the group survives a reset
    EXPECT_EQ(p.Contadores().NumTests, 0);
    EXPECT_EQ(p.Errores.ListCount(), 0);
    EXPECT_EQ(p.Archivos.ListCount(), 0);
    EXPECT_FALSE(p.Cancelar || p.SoloActualizar || p.AvisoArchivosFueraCarpeta || p.PuedeImportar);
    // Like the group, the summary text outlives a reset; whoever reuses the object still finds the
    // old one until it is replaced.
    EXPECT_EQ(p.InfoResumida, QStringLiteral("queda"));
    EXPECT_TRUE(p.Operacion.isEmpty());
}

// Closing with nothing open is allowed, and it still tells the listener to hide the status window.
TEST_F(Paquete, CerrarUnObjetoCerrado)
{
    cPackage p(entorno, &oyente);
    p.Cerrar();
    EXPECT_EQ(oyente.eventos, QStringList{QStringLiteral("Hide")});
}

TEST_F(Paquete, CarpetasPrivadas)
{
    cPackage a(entorno), b(entorno);
    a.Nuevo(TipoPaq::General, 2.4, QStringLiteral("A"));
    b.Nuevo(TipoPaq::General, 2.4, QStringLiteral("B"));
    // Copies, because Cerrar empties the object's path and the checks after it still need the old
    // one.
    const QString ca = a.CarpetaTrabajo(), cb = b.CarpetaTrabajo();
    ASSERT_FALSE(ca.isEmpty());
    EXPECT_NE(ca, cb);
    for (const QString& c : {ca, cb}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(c).constData(), &st), 0);
        // The mask drops the file type bits from st_mode; 0700 leaves the folder to its owner
        // alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    a.Cerrar();
    EXPECT_FALSE(QFileInfo::exists(ca));
    EXPECT_TRUE(a.CarpetaTrabajo().isEmpty());
    // Closing one object must leave the folder of another in place.
    EXPECT_TRUE(QFileInfo::exists(cb));
    // Reused, the object gets a new folder.
    a.Nuevo(TipoPaq::General, 2.4, QStringLiteral("A"));
    EXPECT_TRUE(QFileInfo(a.CarpetaTrabajo()).isDir());
    const QString otra = a.CarpetaTrabajo();
    {
        cPackage c(entorno);
        c.Nuevo(TipoPaq::Libro, 1.0, QStringLiteral("C"));
        const QString cc = c.CarpetaTrabajo();
        EXPECT_TRUE(QFileInfo::exists(cc));
    }
    a.Cerrar();
    b.Cerrar();
    EXPECT_FALSE(QFileInfo::exists(otra));
    EXPECT_FALSE(QFileInfo::exists(cb));
}

TEST_F(Paquete, SinCarpetaDadaVaAlRuntimeDelUsuario)
{
    // With no folder in the environment object, the place is chosen from XDG_RUNTIME_DIR, or from
    // a per-user folder when that variable is unset.
    entorno.carpetaTrabajo.clear();
    // The variable belongs to the whole process, so its value is kept here and put back at the end
    // for the tests that follow.
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.Ruta()));
    {
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("A"));
        EXPECT_EQ(QFileInfo(p.CarpetaTrabajo()).absolutePath(), QFileInfo(tmp.Ruta()).absoluteFilePath());
    }
    qunsetenv("XDG_RUNTIME_DIR");
    {
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("A"));
        // The private folder sits one level down, inside a folder named with the effective user
        // id, so two users do not share it.
        EXPECT_EQ(QFileInfo(QFileInfo(p.CarpetaTrabajo()).absolutePath()).fileName(),
                  QStringLiteral("velmora-%1").arg(::geteuid()));
    }
    // A null value means the variable was unset to begin with, which is how qunsetenv has already
    // left it.
    if (!xdg.isNull())
        qputenv("XDG_RUNTIME_DIR", xdg);
}

// A folder named by the caller is read in place and is not the object's own, so Cerrar must leave
// its files alone, including those that do not belong to the package.
TEST_F(Paquete, UnaCarpetaDadaSeQuedaAlCerrar)
{
    tmp.Escribe(QStringLiteral("mio/Package.inf"), "[GENERAL]\r\nTipo=Libro Velmora\r\nVersion=1.0\r\n");
    tmp.Escribe(QStringLiteral("mio/otro.txt"), "x");
    cPackage p(entorno, &oyente);
    p.Abrir(tmp.Ruta(QStringLiteral("mio")));
    EXPECT_EQ(p.ObtieneTipo(), TipoPaq::Libro);
    EXPECT_EQ(p.CarpetaTrabajo(), tmp.Ruta(QStringLiteral("mio")));
    p.Cerrar();
    EXPECT_TRUE(QFileInfo::exists(tmp.Ruta(QStringLiteral("mio/otro.txt"))));
    EXPECT_TRUE(QFileInfo::exists(tmp.Ruta(QStringLiteral("mio/Package.inf"))));
}

// Starts other operations from inside a running import, through the listener's show hook. They
// must be refused without disturbing the import, and the object must be free again when it ends.
TEST_F(Paquete, UnaOperacionALaVez)
{
    cPackage p(entorno, &oyente);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"));
    bool nuevoRechazado = false;
    int dentro = 0;
    // A handler that yields lets the user start something else meanwhile.
    oyente.alMostrar = [&] {
        // Lets the body run on the first call alone; later shows, or one caused by the calls
        // below, return at once.
        if (dentro++)
            return;
        p.Comprimir({}, 0);
        p.Exportar();
        try {
            p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("Q"));
        } catch (const ErrorEjecucion&) {
            nuevoRechazado = true;
        }
        p.Cerrar();
    };
    // An import step that does nothing, so that the refusals are what fills the error list.
    Controladores().importa = [](cPackage&) {};
    const QString carpeta = p.CarpetaTrabajo();
    p.Importar();
    EXPECT_TRUE(nuevoRechazado);
    // Four calls were refused but two lines remain, for Comprimir and Exportar: Nuevo raises its
    // refusal instead, and Cerrar leaves without a line.
    ASSERT_EQ(p.Errores.ListCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(p.Errores.List(i).startsWith(QStringLiteral("Ya hay otra operación en curso con este paquete"))
                    && p.Errores.List(i).endsWith(QStringLiteral(").")))
            << p.Errores.List(i).toStdString();
    // Cerrar did not pull the folder from under the import.
    EXPECT_EQ(p.CarpetaTrabajo(), carpeta);
    EXPECT_TRUE(QFileInfo(carpeta).isDir());
    // The default destination is the title plus ".pkg" in the documents folder, which is where the
    // refused Comprimir would have written.
    EXPECT_FALSE(QFileInfo::exists(entorno.carpetaDocumentos + QStringLiteral("/P.pkg")));
    // Once it ends, the object takes the next one.
    oyente.alMostrar = nullptr;
    EXPECT_NO_THROW(p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("Q")));
}

// The step adds to the counter instead of setting it, so if Nuevo did not clear the counts, the
// second round would write 6 rather than 3.
TEST_F(Paquete, DosExportacionesSeguidas)
{
    Controladores().exportaGeneral = [](cPackage& p) {
        p.Contadores().NumPreguntas += 3;
        p.EscribeContadores();
    };
    cPackage p(entorno);
    for (int i = 0; i < 2; ++i) {
        p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"));
        EXPECT_EQ(p.Contadores().NumPreguntas, 0);
        p.Exportar();
        EXPECT_EQ(p.LeeDatoInf(QStringLiteral("GENERAL"), QStringLiteral("Preguntas")), QStringLiteral("3"));
        p.Cerrar();
    }
}

// Samples entries from different places in the table: a text added or removed without its name
// would shift the ones behind it and break a comparison.
TEST_F(Paquete, TablaDeTextos)
{
    LocalizeConstantsPaquete(nullptr);
    // The names and the entries line up, one for one.
    EXPECT_EQ(TextoPaquete(TextoPaq::Ocupado), QStringLiteral("Ya hay otra operación en curso con este paquete."));
    EXPECT_EQ(TextoPaquete(TextoPaq::Sobreescribir),
              QStringLiteral("El archivo %1 ya existe en la carpeta destino. ¿Desea sobrescribirlo?"));
    EXPECT_EQ(TextoPaquete(TextoPaq::Pregunta), QStringLiteral("pregunta"));
    EXPECT_EQ(TextoPaquete(TextoPaq::Pagina), QStringLiteral("página"));
    EXPECT_TRUE(TextoPaquete(TextoPaq::Detenida).startsWith(QStringLiteral("La importación se detuvo")));
    EXPECT_TRUE(TextoPaquete(TextoPaq::PaginaSinCarpeta).startsWith(QStringLiteral("La página %1 mostraba %2")));
    EXPECT_EQ(TextoPaquete(TextoPaq::Carpeta), QStringLiteral("carpeta"));
    EXPECT_TRUE(TextoPaquete(TextoPaq::ErroresImportacion).startsWith(QStringLiteral("Se han producido errores al importar")));
    EXPECT_EQ(TextoPaquete(TextoPaq::PasoCopia), QStringLiteral("la creación de la copia de seguridad"));
    EXPECT_EQ(TextoPaquete(TextoPaq::TipoPlugin), QStringLiteral("Plugin de Velmora"));
    // A single entry holds the objects of many steps, parted by "|", so their order matters as
    // much as the wording.
    EXPECT_TRUE(TextoPaquete(TextoPaq::ObjetosPasos).startsWith(QStringLiteral("de las preguntas|de las imágenes|")));
    EXPECT_TRUE(
        TextoPaquete(TextoPaq::CambioDescartado).startsWith(QStringLiteral("La base de datos ha descartado sin dar")));
    EXPECT_EQ(TextoPaquete(TextoPaq::Cuenta), QStringLiteral("Restaurando la copia de seguridad..."));
    // Cuenta is itself the index of a real text, the last one; the index after it gives an empty
    // string rather than a read past the table.
    EXPECT_TRUE(TextoPaquete(TextoPaq::Cuenta + 1).isEmpty());
    // A program title with a "%" is put in whole.
    entorno.tituloPrograma = QStringLiteral("Tutor %2");
    tmp.Escribe(QStringLiteral("p/Package.inf"), "[GENERAL]\r\nTipo=Plugin Zub\r\nVersion=1.1\r\n");
    cPackage p(entorno);
    p.Abrir(tmp.Ruta(QStringLiteral("p")));
    // Abrir leaves the summary empty; ObtieneInfo fills it in.
    EXPECT_EQ(p.InfoResumida.isEmpty(), true);
    p.ObtieneInfo();
    // The "%2" of the title must come through untouched; filling in another argument after the
    // title would take it for a place marker.
    EXPECT_EQ(p.InfoResumida, QStringLiteral("Se necesita una versión más reciente de Tutor %2 para instalar este plugin."));
}
