/*
 * Exercises cPackage from creation to closing: filling Package.inf, exporting, describing,
 * importing and saving a changed file. The input is mostly a folder under tmp whose Package.inf
 * comes from Inf(), and the results are read from Errores, PuedeImportar, InfoResumida, the
 * listener's events or the bytes on disk. Handlers reached through Controladores() are replaced by
 * lambdas, so a test sees which one ran and what state the package was in at that moment. They
 * have to be set before Exportar or Importar, and the locals they capture by reference must
 * outlive that call. Nuevo or Abrir comes first, as both calls work on the package then held.
 */
#include "package/PaquetePrueba.h"

#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ErrorEjecucion.h"

#include <QDir>
#include <QFileInfo>
#include <QDateTime>
#include <QLocale>

namespace {
const QString kGeneral = QStringLiteral("GENERAL");

// A package laid out in a folder, as a package file would extract.
QByteArray Inf(const QByteArray& tipo, const QByteArray& version, const QByteArray& resto = {})
{
    QByteArray s = "[GENERAL]\r\n";
    // A null tipo leaves the whole Tipo line out, which is how a damaged package is built. An
    // empty but non-null one would still write "Tipo=".
    if (!tipo.isNull())
        s += "Tipo=" + tipo + "\r\n";
    // resto lands inside [GENERAL], as no other section has been opened, so counters can be passed
    // as "Tests=2\r\n". It has to bring its own line ends.
    s += "Version=" + version + "\r\nDB=Exportar.mdb\r\nCreador=Centro\r\nTitulo=Prueba\r\n" + resto;
    return s;
}
} // namespace

using Entradas = PruebaPaquete;

// Compares the file byte by byte: CRLF line ends, one byte for ó, keys in a fixed order, and a
// point in 2.4 even under a Spanish default locale, where a comma would be usual.
TEST_F(Entradas, NuevoEscribeLosBytesDePackageInf)
{
    // A default-constructed QLocale takes the current default, which the last line puts back. The
    // checks in between are EXPECTs, which do not return early, so a failed one still reaches that
    // line.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    entorno.creadorPropio = 7;
    entorno.nombreCreadorPropio = QStringLiteral("Centro");
    // The one counter set here must show up as Preguntas=2 in the file, which proves that
    // Package.inf is written after the handler has run.
    Controladores().exportaGeneral = [](cPackage& p) {
        p.Contadores().NumPreguntas = 2;
        p.EscribeContadores();
    };
    cPackage p(entorno);
    p.Nuevo(1, 2.4, QStringLiteral("Prueba"));
    // Nuevo holds Package.inf in memory only; the file appears with Exportar.
    EXPECT_FALSE(QFileInfo::exists(p.CarpetaTrabajo() + QStringLiteral("/Package.inf")));
    p.Exportar();
    EXPECT_EQ(p.Errores.ListCount(), 0);
    // The escape \xF3 ends before the n because n is no hex digit. A following letter from a to f
    // would be swallowed into it.
    EXPECT_EQ(LeeArchivo(p.CarpetaTrabajo() + QStringLiteral("/Package.inf")),
              QByteArray("[GENERAL]\r\nTipo=Exportaci\xF3n Velmora\r\nVersion=2.4\r\nDB=Exportar.mdb\r\n"
                         "Creador=Centro\r\nTitulo=Prueba\r\nPreguntas=2\r\n"));
    // Held again after the export.
    EXPECT_EQ(p.LeeDatoInf(kGeneral, QStringLiteral("Titulo")), QStringLiteral("Prueba"));
    // The double 2.4 given to Nuevo does not compare equal to 2.4f, so the version read back has
    // to have single precision.
    EXPECT_EQ(p.ObtieneVer(), 2.4f);
    QLocale::setDefault(antes);
}

// Without an own creator the key is left out altogether, not written empty. Version 1.0 keeps its
// decimal and does not shrink to "1".
TEST_F(Entradas, SinCreadorPropioNoHayClaveCreador)
{
    cPackage p(entorno);
    p.Nuevo(TipoPaq::Libro, 1.0, QStringLiteral("Libro"));
    EXPECT_EQ(p.Inf().Texto(false),
              QStringLiteral("[GENERAL]\r\nTipo=Libro Velmora\r\nVersion=1.0\r\nDB=Exportar.mdb\r\nTitulo=Libro\r\n"));
}

TEST_F(Entradas, NuevoVaciaLaCarpetaDada)
{
    tmp.Escribe(QStringLiteral("dada/viejo.txt"), "x");
    tmp.Escribe(QStringLiteral("dada/sub/viejo.txt"), "x");
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"), tmp.Ruta(QStringLiteral("dada")));
    // Entries are counted with hidden ones included, so a leftover dot file would fail the check
    // too. That nothing is found also shows that Nuevo has not yet put a Package.inf there.
    EXPECT_TRUE(QDir(tmp.Ruta(QStringLiteral("dada"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    p.Cerrar();
    // The folder itself stays.
    EXPECT_TRUE(QFileInfo(tmp.Ruta(QStringLiteral("dada"))).isDir());
}

// Which counters reach Package.inf depends on the package version: six plus Creadores at 1.0, five
// more at 1.2, and the two folder counters as well at 2.4. Creadores stays last, so the lists pin
// the order too.
TEST_F(Entradas, ContadoresPorVersion)
{
    struct Caso {
        double version;
        QStringList claves;
    };
    const QStringList base = {QStringLiteral("Preguntas"), QStringLiteral("Imagenes"), QStringLiteral("Videos"),
                              QStringLiteral("Textos"), QStringLiteral("Tests"), QStringLiteral("PreguntasTests")};
    const QStringList de12 = {QStringLiteral("Correctores"), QStringLiteral("Libros"), QStringLiteral("Capitulos"),
                              QStringLiteral("Paginas"), QStringLiteral("Archivos")};
    const QStringList de13 = {QStringLiteral("Carpetas"), QStringLiteral("TestsCarpetas")};
    const std::vector<Caso> casos = {
        {1.0, base + QStringList{QStringLiteral("Creadores")}},
        {1.2, base + de12 + QStringList{QStringLiteral("Creadores")}},
        {2.4, base + de12 + de13 + QStringList{QStringLiteral("Creadores")}},
    };
    for (const Caso& c : casos) {
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, c.version, QStringLiteral("P"));
        ContadoresPaquete& n = p.Contadores();
        // With the counters all at 1, a key missing from the text can only be due to the version,
        // not to a zero count.
        n.NumPreguntas = n.NumImagenes = n.NumVideos = n.NumTextos = n.NumTests = n.NumPreguntasTests = 1;
        n.NumCorrectores = n.NumLibros = n.NumCapitulos = n.NumPaginas = n.NumArchivos = 1;
        n.NumCarpetas = n.NumTestsCarpetas = n.NumCreadores = n.NumTiposTest = 1;
        p.EscribeContadores();
        QStringList claves;
        // The first five lines are [GENERAL], Tipo, Version, DB and Titulo; there is no Creador
        // line as no own creator is set here. From the rest only the key is kept, so "Tests=1"
        // gives "Tests".
        for (const QString& l : p.Inf().Lineas().mid(5))
            claves << l.section(u'=', 0, 0);
        EXPECT_EQ(claves, c.claves) << c.version;
    }
    // A counter of 0 writes nothing.
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"));
    p.Contadores().NumTests = 0;
    p.EscribeContadores();
    // Five lines are the bare header, so neither the zero set above nor the counters left
    // untouched added anything.
    EXPECT_EQ(p.Inf().NumLineas(), 5);
}

// The kind is found by its exact, case-sensitive name, except that one wrong character may stand
// where the ó belongs. "Exportaci?n Velmora" is still 1, while dropping that character or adding
// another n gives 0, the value for an unknown kind.
TEST_F(Entradas, NombresDeTipo)
{
    const std::pair<QString, std::int16_t> casos[] = {
        {QStringLiteral("Exportación Velmora"), 1},
        {QStringLiteral("Paquete Velmora Alumnos"), 2},
        {QStringLiteral("Libro Velmora"), 3},
        {QStringLiteral("Plugin Zub"), 4},
        {QStringLiteral("Copia de seguridad de Velmora"), 5},
        // Read through another code page.
        {QStringLiteral("Exportaci?n Velmora"), 1},
        {QStringLiteral("ExportaciÃn Velmora"), 1},
        {QStringLiteral("Exportacin Velmora"), 0},
        {QStringLiteral("Exportaciónn Velmora"), 0},
        {QStringLiteral("exportación velmora"), 0},
        {QStringLiteral("libro velmora"), 0},
        {QString(), 0},
    };
    for (const auto& [texto, tipo] : casos)
        EXPECT_EQ(cPackage::TipoPaqueteDesdeNombre(texto), tipo) << texto.toStdString();
    // Valid kinds run from 1 to 5, so 0 and 6 are the nearest values outside on either side. Both
    // give an empty name and no error.
    EXPECT_EQ(cPackage::NombreTipoPaquete(0), QString());
    EXPECT_EQ(cPackage::NombreTipoPaquete(6), QString());
}

TEST_F(Entradas, TextoQueElArchivoNoAdmite)
{
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("Примеры"));
    // ASSERT rather than EXPECT, since List(0) below makes sense only if there is a line to read.
    ASSERT_EQ(p.Errores.ListCount(), 1);
    EXPECT_EQ(p.Errores.List(0),
              QStringLiteral("El texto 'Примеры' no puede guardarse en Package.inf: tiene caracteres que el archivo "
                             "no admite."));
    // The rejected title is not stored in part or with replacement characters: the key reads as
    // empty.
    EXPECT_EQ(p.LeeDatoInf(kGeneral, QStringLiteral("Titulo")), QString());
    // A line end in a value starts no line of its own.
    p.EscribeDatoInf(kGeneral, QStringLiteral("Grupo"), QStringLiteral("a\r\n[ALUMNO]\r\nDNI=1"));
    EXPECT_EQ(p.LeeDatoInf(QStringLiteral("ALUMNO"), QStringLiteral("DNI")), QString());
    EXPECT_EQ(p.Inf().NumSecciones(), 1);
}

// Counters absent from Package.inf give no line in the description, and the noun follows the
// number: 1 pregunta but 2 imágenes.
TEST_F(Entradas, ObtieneInfoDelEjemplo)
{
    tmp.Escribe(QStringLiteral("p/Package.inf"),
                Inf("Exportaci\xF3n Velmora", "2.4", "Preguntas=1\r\nImagenes=2\r\nCarpetas=4\r\n"));
    cPackage p(entorno);
    p.Abrir(tmp.Ruta(QStringLiteral("p")));
    EXPECT_EQ(p.ObtieneInfo(), QStringLiteral("Exportación Velmora, versión 2.4\r\nCreador: Centro\r\n"
                                              "Descripción: Prueba\r\nEste paquete contiene:\r\n    1 pregunta\r\n"
                                              "    2 imágenes\r\n    4 carpetas\r\n"));
    // PuedeImportar and InfoResumida are results of ObtieneInfo besides the text it returns, so
    // they are checked after that call.
    EXPECT_TRUE(p.PuedeImportar);
    EXPECT_EQ(p.InfoResumida, QStringLiteral("Velmora Tutor puede importar este paquete."));
    EXPECT_EQ(p.ObtieneTipoID(), QStringLiteral("Exportación Velmora"));
    EXPECT_EQ(p.ObtieneTitulo(), QStringLiteral("Prueba"));
    EXPECT_EQ(p.ObtieneCreador(), QStringLiteral("Centro"));
    // The argument is the indent put before each counter line: two spaces here, none below,
    // against the four that ObtieneInfo shows.
    EXPECT_EQ(p.ObtieneConts(QStringLiteral("  ")), QStringLiteral("  1 pregunta\r\n  2 imágenes\r\n  4 carpetas\r\n"));
    // One folder, after the tests.
    tmp.Escribe(QStringLiteral("p/Package.inf"), Inf("Exportaci\xF3n Velmora", "2.4", "Tests=2\r\nCarpetas=1\r\n"));
    cPackage q(entorno);
    q.Abrir(tmp.Ruta(QStringLiteral("p")));
    EXPECT_EQ(q.ObtieneConts(QString()), QStringLiteral("2 tests\r\n1 carpeta\r\n"));
}

// Runs kind, version and import mode through ObtieneInfo and checks its three results together:
// the closing sentence, the import flag and the short summary.
TEST_F(Entradas, ObtieneInfoPorTipoVersionYModo)
{
    struct Caso {
        QByteArray tipo, version;
        bool alumnos;
        bool puede;
        QString final_;  // the text's end; empty: no sentence appended
        QString resumen; // InfoResumida; "=" the same as final_
    };
    const QString T = QStringLiteral("Velmora Tutor");
    const QString puede = T + QStringLiteral(" puede importar este paquete.");
    const QString nueva = QStringLiteral("Se necesita una versión más reciente de ") + T;
    const QString desconocida = QStringLiteral("Este paquete no puede ser importado por esta versión de ") + T + u'.';
    // Exports are taken up to 2.4, so 2.41 and 2.5 ask for a newer program. Being lower is not
    // enough: 1.5 lies under the limit and is still refused as unknown. Books and plug-ins stop at
    // 1.0 and backups at 2.0. Student packages depend on the mode: 1.0 is refused in the normal
    // mode but accepted in student mode, and from 1.1 the normal mode takes just the history.
    const std::vector<Caso> casos = {
        {"Paquete Velmora Alumnos", "1.0", false, false, T + QStringLiteral(" no puede importar este paquete."), "="},
        {"Paquete Velmora Alumnos", "1.1", false, true,
         T + QStringLiteral(" sólo puede importar el historial de alumno de este paquete."), "="},
        {"Paquete Velmora Alumnos", "2.4", false, true,
         T + QStringLiteral(" sólo puede importar el historial de alumno de este paquete."), "="},
        {"Paquete Velmora Alumnos", "1.0", true, true, {}, puede},
        {"Paquete Velmora Alumnos", "2.5", true, false, nueva + QStringLiteral(" para importar este paquete."), "="},
        {"Exportaci\xF3n Velmora", "2.5", false, false, nueva + QStringLiteral(" para importar este paquete."), "="},
        {"Exportaci\xF3n Velmora", "2.41", false, false, nueva + QStringLiteral(" para importar este paquete."), "="},
        {"Exportaci\xF3n Velmora", "1.0", true, true, {}, puede},
        {"Libro Velmora", "1.0", false, true, {}, puede},
        {"Libro Velmora", "1.1", false, false, nueva + QStringLiteral(" para instalar este paquete."), "="},
        {"Libro Velmora", "1.0", true, false, T + QStringLiteral(" no puede importar paquetes de libros."),
         QStringLiteral("antes")},
        {"Plugin Zub", "1.0", false, true, {}, puede},
        {"Plugin Zub", "1.1", false, false, nueva + QStringLiteral(" para instalar este plugin."), "="},
        {"Plugin Zub", "1.0", true, false, T + QStringLiteral(" no soporta plugins."), "="},
        {"Copia de seguridad de Velmora", "2.0", false, true, {}, puede},
        {"Copia de seguridad de Velmora", "2.1", true, false,
         nueva + QStringLiteral(" para restaurar esta copia de seguridad."), "="},
        {"Otra cosa", "1.0", false, false, desconocida, "="},
        // Versions never written are refused when described, not only when imported.
        {"Exportaci\xF3n Velmora", "-1", false, false, desconocida, "="},
        {"Exportaci\xF3n Velmora", "nan", false, false, desconocida, "="},
        {"Exportaci\xF3n Velmora", "1.5", true, false, desconocida, "="},
        {"Paquete Velmora Alumnos", "nan", true, false, desconocida, "="},
        {"Paquete Velmora Alumnos", "1.7", false, false, desconocida, "="},
        {"Paquete Velmora Alumnos", "-1", false, false, T + QStringLiteral(" no puede importar este paquete."), "="},
        {"Libro Velmora", "-1", false, false, desconocida, "="},
        {"Libro Velmora", "0.5", false, false, desconocida, "="},
    };
    for (const Caso& c : casos) {
        const QString donde = QString::fromLatin1(c.tipo + " " + c.version + (c.alumnos ? " alumnos" : ""));
        tmp.Escribe(QStringLiteral("p/Package.inf"), Inf(c.tipo, c.version));
        entorno.importarComoAlumnos = c.alumnos;
        cPackage p(entorno);
        p.Abrir(tmp.Ruta(QStringLiteral("p")));
        // A marker set before the call tells "left alone" from "set". Libro 1.0 in student mode
        // expects "antes", so ObtieneInfo does not touch the summary there.
        p.InfoResumida = QStringLiteral("antes");
        const QString info = p.ObtieneInfo();
        // A plug-in package is told as what it is, not by its kind text.
        const QString tipo = c.tipo == "Plugin Zub" ? QStringLiteral("Plugin de Velmora") : p.ObtieneTipoID();
        // The version is printed by the package itself, so for input such as "nan" the test fixes
        // only what follows the header, not how that version is spelled.
        const QString cabeza = tipo + QStringLiteral(", versión ") + p.ObtieneVersion().Texto() +
                               QStringLiteral("\r\nCreador: Centro\r\nDescripción: Prueba\r\n");
        EXPECT_EQ(info, cabeza + c.final_) << donde.toStdString();
        EXPECT_EQ(p.PuedeImportar, c.puede) << donde.toStdString();
        // For "=" the summary must equal the closing sentence. Where that sentence is empty, as
        // for Libro 1.0 in normal mode, the summary still says that the package can be imported.
        EXPECT_EQ(p.InfoResumida, c.resumen == QStringLiteral("=") ? c.final_ : c.resumen) << donde.toStdString();
    }
}

TEST_F(Entradas, PaqueteDañado)
{
    tmp.Escribe(QStringLiteral("p/Package.inf"), Inf(QByteArray(), "2.4"));
    cPackage p(entorno);
    p.Abrir(tmp.Ruta(QStringLiteral("p")));
    // Set to true beforehand so that the check below proves ObtieneInfo clears the flag, and does
    // not merely find it false from the start.
    p.PuedeImportar = true;
    EXPECT_EQ(p.ObtieneInfo(), QStringLiteral("Este paquete está dañado."));
    EXPECT_FALSE(p.PuedeImportar);
    EXPECT_EQ(p.InfoResumida, QStringLiteral("Este paquete está dañado."));

    // No Package.inf at all.
    QDir().mkpath(tmp.Ruta(QStringLiteral("vacia")));
    // A folder without Package.inf opens without an exception. The lack shows up later, as kind 0
    // and the same text as for a missing Tipo.
    cPackage q(entorno);
    q.Abrir(tmp.Ruta(QStringLiteral("vacia")));
    EXPECT_EQ(q.ObtieneInfo(), QStringLiteral("Este paquete está dañado."));
    EXPECT_EQ(q.ObtieneTipo(), 0);
}

TEST_F(Entradas, AbrirSinRutaLeeLaCarpetaPropia)
{
    cPackage p(entorno);
    p.Nuevo(TipoPaq::Libro, 1.0, QStringLiteral("L"));
    Controladores().exportaLibro = [](cPackage&) {};
    p.Exportar();
    // An empty path means the package's own work folder. Exportar has to run before this, because
    // Nuevo alone leaves no Package.inf there to read.
    p.Abrir({});
    EXPECT_EQ(p.ObtieneTipo(), TipoPaq::Libro);
    EXPECT_EQ(p.ObtieneTitulo(), QStringLiteral("L"));
}

TEST_F(Entradas, ExportarUnTipoQueNoSeEscribe)
{
    cPackage p(entorno);
    p.Nuevo(TipoPaq::Plugin, 1.0, QStringLiteral("P"));
    // A line left from earlier work. The count of 1 after Exportar shows that the list is emptied
    // before the new error goes in.
    p.Errores.AddItem(QStringLiteral("anterior"));
    p.Exportar();
    EXPECT_EQ(p.Errores.ListCount(), 1);
    EXPECT_EQ(p.Errores.List(0), QStringLiteral("Tipo de paquete no soportado. No se realizó la exportación."));
    // With no path given, the target is the title plus .pkg in the documents folder, so P.pkg
    // here. After a failed export Comprimir must not create it.
    p.Comprimir({}, 0);
    EXPECT_FALSE(QFileInfo::exists(entorno.carpetaDocumentos + QStringLiteral("/P.pkg")));
}

TEST_F(Entradas, ExportarDespachaPorTipo)
{
    QStringList llamados;
    Controladores().exportaGeneral = [&](cPackage&) { llamados << QStringLiteral("general"); };
    Controladores().exportaAlumno = [&](cPackage&) { llamados << QStringLiteral("alumno"); };
    Controladores().exportaLibro = [&](cPackage&) { llamados << QStringLiteral("libro"); };
    Controladores().exportaCopia = [&](cPackage&) { llamados << QStringLiteral("copia"); };
    cPackage p(entorno);
    // One object is used for the four kinds in turn, so this also shows that Nuevo can start over
    // on a package already exported.
    for (std::int16_t t : {TipoPaq::General, TipoPaq::Alumno, TipoPaq::Libro, TipoPaq::Copia}) {
        p.Nuevo(t, 2.0, QStringLiteral("P"));
        p.Exportar();
    }
    EXPECT_EQ(llamados, QStringList({QStringLiteral("general"), QStringLiteral("alumno"), QStringLiteral("libro"),
                                     QStringLiteral("copia")}));
    EXPECT_EQ(p.Errores.ListCount(), 0);
}

// An exception thrown by a handler stops at Exportar and becomes one line in Errores. Its ending
// comes from Operacion as it stood at the throw: "ExportarPreguntas" is told as "la exportación de
// las preguntas".
TEST_F(Entradas, UnErrorQueEscapaDelControladorEsUnaLinea)
{
    Controladores().exportaGeneral = [](cPackage& p) {
        p.Operacion = QStringLiteral("ExportarPreguntas");
        LanzaError(3021);
    };
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"));
    p.Exportar();
    ASSERT_EQ(p.Errores.ListCount(), 1);
    EXPECT_EQ(p.Errores.List(0), QStringLiteral("Error 3021 (") + DescripcionError(3021)
                                     + QStringLiteral(") durante la exportación de las preguntas"));
    // Package.inf is written all the same.
    EXPECT_TRUE(QFileInfo::exists(p.CarpetaTrabajo() + QStringLiteral("/Package.inf")));
}

TEST_F(Entradas, SinBaseDeDatosDelPaqueteNoHayPaquete)
{
    entorno.carpetaPlantillas = tmp.Ruta(QStringLiteral("plantillas")); // holds no template
    bool siguio = false;
    Controladores().exportaGeneral = [&](cPackage& p) {
        // A missing template is reported by a false return and a line in Errores, not by an
        // exception. The handler has to test the result and leave by itself.
        if (!p.CreaBDPaquete())
            return;
        siguio = true;
    };
    // An existing package of that name stays as it was.
    tmp.Escribe(QStringLiteral("docs/P.pkg"), "viejo");
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"));
    p.Exportar();
    p.Comprimir({}, 0);
    EXPECT_FALSE(siguio);
    ASSERT_EQ(p.Errores.ListCount(), 1);
    // Only the start is compared, as the rest tells the cause of the failure.
    EXPECT_TRUE(p.Errores.List(0).startsWith(QStringLiteral("No se pudo crear la base de datos del paquete: ")));
    // Comprimir gives up when the export had errors, so the older file keeps its content instead
    // of being replaced by an incomplete package.
    EXPECT_EQ(tmp.Lee(QStringLiteral("docs/P.pkg")), QByteArray("viejo"));
}

TEST_F(Entradas, LaBaseDeDatosDelPaqueteSaleDeLaPlantilla)
{
    entorno.carpetaPlantillas = tmp.Ruta(QStringLiteral("plantillas"));
    QDir().mkpath(entorno.carpetaPlantillas);
    {
        // The template gets a table of its own, so that the insert in the handler works only if
        // CreaBDPaquete really started from this file. The inner block ends the connection before
        // the export uses it.
        cDatabase::CreateMDB(entorno.carpetaPlantillas + QStringLiteral("/Exportar.mdb"));
        cDatabase bd;
        bd.OpenMDB(entorno.carpetaPlantillas + QStringLiteral("/Exportar.mdb"));
        bd.Execute(QStringLiteral("create table Creadores (Nombre text(50))"));
        bd.CloseEx();
    }
    Controladores().exportaGeneral = [](cPackage& p) {
        // A failed ASSERT returns from the lambda alone. Exportar and the checks after it would
        // still run.
        ASSERT_TRUE(p.CreaBDPaquete());
        p.BDPaquete()->Execute(QStringLiteral("insert into Creadores (Nombre) values ('Centro')"));
        // Closed inside the handler, so that the row is in the file when the test opens it below
        // on a separate connection.
        p.CierraBDPaquete();
    };
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("P"));
    p.Exportar();
    EXPECT_EQ(p.Errores.ListCount(), 0);
    cDatabase bd;
    bd.OpenMDB(p.CarpetaTrabajo() + QStringLiteral("/Exportar.mdb"));
    EXPECT_EQ(bd.OpenRecordset(QStringLiteral("select Nombre from Creadores"))->Fields(0)->Value().toString(),
              QStringLiteral("Centro"));
}

TEST_F(Entradas, ImportarAvisaYDespacha)
{
    tmp.Escribe(QStringLiteral("p/Package.inf"), Inf("Exportaci\xF3n Velmora", "2.2"));
    QString operacion, bd;
    Controladores().importa = [&](cPackage& p) {
        // Operacion has to be copied while the handler runs, since Importar empties it before
        // returning.
        operacion = p.Operacion;
        bd = p.RutaBDPaquete();
        p.AvanzaEstado();
    };
    cPackage p(entorno, &oyente);
    p.Abrir(tmp.Ruta(QStringLiteral("p")));
    p.Importar();
    EXPECT_EQ(operacion, QStringLiteral("Importar"));
    // The path is the opened folder joined with the DB value. No such file was written, so
    // Importar does not demand one before it calls the handler.
    EXPECT_EQ(bd, tmp.Ruta(QStringLiteral("p/Exportar.mdb")));
    EXPECT_TRUE(p.Operacion.isEmpty());
    // The last two numbers are the progress state. Importar starts at 0, the single AvanzaEstado
    // in the handler makes it 1, and Hide closes the sequence.
    EXPECT_EQ(oyente.eventos, QStringList({QStringLiteral("Show"), QStringLiteral("Set:Importar|Leyendo el paquete...|0|0"),
                                           QStringLiteral("Set:Importar|Leyendo el paquete...|1|0"),
                                           QStringLiteral("Hide")}));
    EXPECT_EQ(p.Errores.ListCount(), 0);
}

// Importar picks the handler by kind: a backup goes to restaura and must not reach importa as
// well.
TEST_F(Entradas, ImportarUnaCopiaLaRestaura)
{
    tmp.Escribe(QStringLiteral("p/Package.inf"), Inf("Copia de seguridad de Velmora", "2.0"));
    int restaurada = 0, importada = 0;
    Controladores().restaura = [&](cPackage&) { ++restaurada; };
    Controladores().importa = [&](cPackage&) { ++importada; };
    cPackage p(entorno);
    p.Abrir(tmp.Ruta(QStringLiteral("p")));
    p.Importar();
    EXPECT_EQ(restaurada, 1);
    EXPECT_EQ(importada, 0);
}

TEST_F(Entradas, UnControladorQueFallaTerminaConHide)
{
    tmp.Escribe(QStringLiteral("p/Package.inf"), Inf("Paquete Velmora Alumnos", "1.3"));
    Controladores().importa = [](cPackage&) { LanzaError(91); };
    cPackage p(entorno, &oyente);
    p.Abrir(tmp.Ruta(QStringLiteral("p")));
    p.Importar();
    ASSERT_EQ(p.Errores.ListCount(), 1);
    EXPECT_EQ(p.Errores.List(0),
              QStringLiteral("Error 91 (") + DescripcionError(91) + QStringLiteral(") durante la lectura del paquete"));
    // Hide has to come last after a failure too, or the progress display would stay open once
    // Importar has returned.
    EXPECT_EQ(oyente.eventos.last(), QStringLiteral("Hide"));
}

// Refusal at import time happens before the handler: it is not called, Cancelar is set and exactly
// one error is left. 1.4 is refused although it is below 2.4, so this is no mere upper limit.
TEST_F(Entradas, VersionesQueNoSeImportan)
{
    struct Caso {
        QByteArray tipo, version;
    };
    const Caso casos[] = {
        {"Exportaci\xF3n Velmora", "2.5"}, {"Exportaci\xF3n Velmora", "1.4"}, {"Exportaci\xF3n Velmora", "2.45"},
        {"Paquete Velmora Alumnos", "3.0"}, {"Libro Velmora", "1.1"}, {"Libro Velmora", "2.4"},
        {"Exportaci\xF3n Velmora", "-1"}, {"Exportaci\xF3n Velmora", "nan"},
    };
    for (const Caso& c : casos) {
        tmp.Escribe(QStringLiteral("p/Package.inf"), Inf(c.tipo, c.version));
        int importada = 0;
        Controladores().importa = [&](cPackage&) { ++importada; };
        cPackage p(entorno);
        p.Abrir(tmp.Ruta(QStringLiteral("p")));
        p.Importar();
        EXPECT_EQ(importada, 0) << c.version.constData();
        ASSERT_EQ(p.Errores.ListCount(), 1) << c.version.constData();
        // The message quotes the version as it was written in the file, so "2.45" is not rounded
        // and "nan" appears as such.
        EXPECT_EQ(p.Errores.List(0), QStringLiteral("El paquete es de una versión que no se puede importar (%1). No se "
                                                    "realizó la importación (durante la lectura del paquete).")
                                         .arg(QString::fromLatin1(c.version)));
        EXPECT_TRUE(p.Cancelar);
    }
}

namespace {
// Takes the place of the Jet reader. It notes the source path, then either throws before creating
// anything or writes to destino a new database with an empty Preguntas table, without looking at
// the source's content.
class LectorFalso : public LectorJet {
public:
    QStringList leidos;
    bool falla = false;
    void Convierte(const QString& origen, const QString& destino) override
    {
        // Noted before the possible throw, so that failed attempts are counted as well.
        leidos << origen;
        if (falla)
            LanzaError(CodigoError::FormatoNoValido, QStringLiteral("dañado"));
        cDatabase::CreateMDB(destino);
        cDatabase bd;
        bd.OpenMDB(destino);
        bd.Execute(QStringLiteral("create table Preguntas (Cod integer)"));
        bd.CloseEx();
    }
};

// Just a file head: 4 bytes, the 15 characters of the name and 64 zeros. It is enough for the
// package to recognise the format, but it holds no tables.
const QByteArray kJet = QByteArray::fromHex("00010000") + QByteArray("Standard Jet DB") + QByteArray(64, '\0');
} // namespace

TEST_F(Entradas, UnaBaseJetPasaPorElLector)
{
    // Both names, Jet and ACE, must lead to the reader. The second head is only 27 bytes long, so
    // a very short file has to be recognised too.
    for (const QByteArray& cabeza : {kJet, QByteArray::fromHex("00010000") + QByteArray("Standard ACE DB") + QByteArray(8, '\0')}) {
        tmp.Escribe(QStringLiteral("p/Package.inf"), Inf("Exportaci\xF3n Velmora", "2.4"));
        tmp.Escribe(QStringLiteral("p/Exportar.mdb"), cabeza);
        LectorFalso lector;
        InstalaLectorJet(&lector);
        bool abierta = false;
        QString leida;
        Controladores().importa = [&](cPackage& p) {
            leida = p.RutaBDPaquete();
            abierta = p.AbreBDPaquete();
            if (abierta)
                p.BDPaquete()->OpenRecordset(QStringLiteral("select * from Preguntas"));
            p.CierraBDPaquete();
        };
        cPackage p(entorno);
        p.Abrir(tmp.Ruta(QStringLiteral("p")));
        p.Importar();
        // One entry means one conversion, even though the handler asks for the path and then opens
        // the database.
        EXPECT_EQ(lector.leidos, QStringList{tmp.Ruta(QStringLiteral("p/Exportar.mdb"))});
        // Inside the handler the path already points to the converted copy, not to the file that
        // came with the package.
        EXPECT_NE(leida, tmp.Ruta(QStringLiteral("p/Exportar.mdb")));
        EXPECT_TRUE(abierta);
        EXPECT_EQ(p.Errores.ListCount(), 0);
        // The Jet file is exactly as it came.
        EXPECT_EQ(tmp.Lee(QStringLiteral("p/Exportar.mdb")), cabeza);
        // The reader lives for a single pass of the loop, so its pointer is withdrawn before the
        // object is destroyed.
        InstalaLectorJet(nullptr);
    }
}

// The conversion comes before the handler, so when it fails importa is never called. The text
// given to LanzaError appears in the message in place of the standard description.
TEST_F(Entradas, UnaBaseJetQueNoSeLeeNoSeImporta)
{
    tmp.Escribe(QStringLiteral("p/Package.inf"), Inf("Exportaci\xF3n Velmora", "2.4"));
    tmp.Escribe(QStringLiteral("p/Exportar.mdb"), kJet);
    LectorFalso lector;
    lector.falla = true;
    InstalaLectorJet(&lector);
    int importada = 0;
    Controladores().importa = [&](cPackage&) { ++importada; };
    cPackage p(entorno);
    p.Abrir(tmp.Ruta(QStringLiteral("p")));
    p.Importar();
    EXPECT_EQ(importada, 0);
    ASSERT_EQ(p.Errores.ListCount(), 1);
    EXPECT_EQ(p.Errores.List(0), QStringLiteral("Error 321 (dañado) durante la lectura del paquete"));
    // Nor is it ever opened as a database by a driver.
    cPackage q(entorno);
    q.Abrir(tmp.Ruta(QStringLiteral("p")));
    // Opening directly, without Importar, also goes through the failing reader and returns false
    // rather than letting the exception out.
    EXPECT_FALSE(q.AbreBDPaquete());
    EXPECT_EQ(tmp.Lee(QStringLiteral("p/Exportar.mdb")), kJet);
}

// The file has the same name as in the Jet tests, so what decides about the reader is its content
// and not the .mdb ending.
TEST_F(Entradas, UnaBaseSQLiteNoPasaPorElLector)
{
    tmp.Escribe(QStringLiteral("p/Package.inf"), Inf("Exportaci\xF3n Velmora", "2.4"));
    cDatabase::CreateMDB(tmp.Ruta(QStringLiteral("p/Exportar.mdb")));
    LectorFalso lector;
    InstalaLectorJet(&lector);
    Controladores().importa = [](cPackage&) {};
    cPackage p(entorno);
    p.Abrir(tmp.Ruta(QStringLiteral("p")));
    p.Importar();
    EXPECT_TRUE(lector.leidos.isEmpty());
}

// From folder p the name "../fuera.mdb" leads to its parent. Importar refuses it with one error
// before any handler runs.
TEST_F(Entradas, UnNombreDeBaseQueSaleDeLaCarpeta)
{
    tmp.Escribe(QStringLiteral("p/Package.inf"),
                "[GENERAL]\r\nTipo=Exportaci\xF3n Velmora\r\nVersion=2.4\r\nDB=../fuera.mdb\r\n");
    int importada = 0;
    Controladores().importa = [&](cPackage&) { ++importada; };
    cPackage p(entorno);
    p.Abrir(tmp.Ruta(QStringLiteral("p")));
    p.Importar();
    EXPECT_EQ(importada, 0);
    EXPECT_EQ(p.Errores.ListCount(), 1);
}

TEST_F(Entradas, AbrirUnaRutaRelativa)
{
    tmp.Escribe(QStringLiteral("rel/Package.inf"), Inf("Libro Velmora", "1.0"));
    tmp.Escribe(QStringLiteral("rel.pkg"), "nada");
    cPackage p(entorno);
    p.Abrir(QStringLiteral("rel"));
    EXPECT_EQ(p.CarpetaTrabajo(), tmp.Ruta(QStringLiteral("rel")));
    EXPECT_EQ(p.ObtieneTipo(), TipoPaq::Libro);
    // This file is no package, yet Abrir does not throw: it keeps the full path and the kind drops
    // to 0, so nothing of the folder opened before remains.
    p.Abrir(QStringLiteral("rel.pkg"));
    EXPECT_EQ(p.ArchivoPaquete(), tmp.Ruta(QStringLiteral("rel.pkg")));
    EXPECT_EQ(p.ObtieneTipo(), 0);
}

// Cerrar writes Package.inf back only if the held text differs from what was read. The file time
// proves the first half, the new bytes the second.
TEST_F(Entradas, CerrarGuardaPackageInfSoloSiCambio)
{
    tmp.Escribe(QStringLiteral("p/Package.inf"), Inf("Libro Velmora", "1.0"));
    const QString ruta = tmp.Ruta(QStringLiteral("p/Package.inf"));
    // An hour in the past, so that even an immediate rewrite would show as a different time.
    const QDateTime antes = QDateTime::currentDateTimeUtc().addSecs(-3600);
    auto envejece = [&] {
        QFile f(ruta);
        // Qt can set a file's time only while the file is open, hence the opening without any
        // write.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(antes, QFileDevice::FileModificationTime));
    };
    envejece();
    cPackage p(entorno);
    p.Abrir(tmp.Ruta(QStringLiteral("p")));
    // The key is found regardless of case and already has this value, so nothing changes and no
    // second "titulo" line is added.
    p.EscribeDatoInf(kGeneral, QStringLiteral("titulo"), QStringLiteral("Prueba"));
    p.Cerrar();
    // Compared in whole seconds, because a file system may store times more coarsely than
    // QDateTime does.
    EXPECT_EQ(QFileInfo(ruta).lastModified().toUTC().toSecsSinceEpoch(), antes.toSecsSinceEpoch());

    p.Abrir(tmp.Ruta(QStringLiteral("p")));
    p.EscribeDatoInf(QStringLiteral("ALUMNO"), QStringLiteral("DNI"), QStringLiteral("1"));
    p.Cerrar();
    // The new section goes to the end after a blank line, while the Titulo line before it stays as
    // it was.
    EXPECT_TRUE(tmp.Lee(QStringLiteral("p/Package.inf")).endsWith("Titulo=Prueba\r\n\r\n[ALUMNO]\r\nDNI=1\r\n"));
}

// A notice goes straight to the listener and needs neither Nuevo nor Abrir first.
TEST_F(Entradas, AvisosDelPaquete)
{
    cPackage p(entorno, &oyente);
    p.Avisa(QStringLiteral("El alumno no existe."));
    EXPECT_EQ(oyente.eventos, QStringList{QStringLiteral("Message:El alumno no existe.")});
}
