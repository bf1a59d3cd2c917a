// Opening the database: every way of choosing it, the template copy and
// each failure's message.
#include "shell/AperturaBD.h"

#include "data/BaseDanadaPrueba.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "shell/TextosSesion.h"
#include "shell/Usuarios.h"
#include "testsupport/ProcesoHijo.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Lays out a program folder and a data folder inside a temporary one and points the parameters at
// them. avisos records the messages and file prompts and supplies the queued answers, so the tests
// can read what the user would have seen.
class Apertura : public ::testing::Test {
protected:
    void SetUp() override
    {
        prog = tmp.Ruta(QStringLiteral("Velmora"));
        datos = tmp.Ruta(QStringLiteral("datos"));
        // Only the folder is made, not the template in it: a test that needs the template calls
        // Plantilla(), and one that does not call it gets the failure of a missing template.
        QDir().mkpath(prog + QStringLiteral("/Plantillas"));
        QDir().mkpath(datos);
        p.carpetaPrograma = prog;
        p.carpetaDatos = datos;
        // The path is set but no file exists yet; CreaBD makes one where the test needs it.
        p.BDFile = datos + QStringLiteral("/BD.mdb");
        // Records each state in order, so a test can tell a splash that came back (3, 2) from one
        // that stayed hidden (3).
        p.EstadoSplash = [this](int e) { splash << e; };
    }
    void Plantilla() { EscribePlantillaSQLite(prog + QStringLiteral("/Plantillas/BD.mdb")); }
    void CreaBD(const QString& ruta) { cDatabase::CreateMDB(ruta); }
    // Keeps the messages only. A file prompt shows in avisos.pedidas but not here, which is how a
    // silent cancellation is recognised.
    QStringList Mensajes() const
    {
        QStringList m;
        for (const Peticion& x : avisos.pedidas)
            if (x.tipo == TipoPeticion::Mensaje)
                m << x.mensaje;
        return m;
    }
    // Files left in a folder besides the expected ones.
    QStringList Archivos(const QString& carpeta) const
    {
        // Hidden files are listed as well, so a leftover temporary file is noticed even if its
        // name starts with a dot.
        return QDir(carpeta).entryList(QDir::Files | QDir::Hidden);
    }

    // Declared before db, so it is destroyed after it: the database goes before its folder is
    // removed.
    CarpetaTemporal tmp;
    QString prog, datos;
    ParametrosAperturaBD p;
    cDatabase db;
    QString abierto;
    QList<int> splash;
    AvisosDePrueba avisos;
};

TEST_F(Apertura, ArchivoDeLaConfiguracion)
{
    CreaBD(p.BDFile);
    // False means that the database is open; the tests for failures expect true.
    EXPECT_FALSE(AbreBaseDatos(db, p, abierto));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(abierto, p.BDFile);
    // An embedded file reads back as type 0.
    EXPECT_EQ(db.DatasourceType(), 0);
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(Apertura, ArchivoDeLaLineaDeComandos)
{
    CreaBD(prog + QStringLiteral("/Otra.MDB"));
    p.archivo = QStringLiteral("Otra.MDB");   // relative to the program folder, extension in capitals
    p.selbd = true;                            // a named file wins over the prompt
    EXPECT_FALSE(AbreBaseDatos(db, p, abierto));
    EXPECT_EQ(abierto, prog + QStringLiteral("/Otra.MDB"));
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(Apertura, OtroArchivoEnLaLineaDeComandosNoCuenta)
{
    CreaBD(p.BDFile);
    // The extension is not mdb, so the argument is passed over and the configured file is opened.
    p.archivo = prog + QStringLiteral("/paquete.pkg");
    EXPECT_FALSE(AbreBaseDatos(db, p, abierto));
    EXPECT_EQ(abierto, p.BDFile);
}

TEST_F(Apertura, EleccionDelArchivo)
{
    const QString elegido = datos + QStringLiteral("/Elegida.mdb");
    CreaBD(elegido);
    p.selbd = true;
    // The answer is queued before the call, because the prompt is answered inside AbreBaseDatos.
    avisos.Responde(elegido);
    EXPECT_FALSE(AbreBaseDatos(db, p, abierto));
    EXPECT_EQ(abierto, elegido);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const Peticion& x = avisos.pedidas[0];
    EXPECT_EQ(x.tipo, TipoPeticion::Archivo);
    // The prompt starts from the configured file, although that file does not exist here.
    EXPECT_EQ(x.valor, p.BDFile);
    EXPECT_EQ(x.titulo, "Seleccionar base de datos");
    EXPECT_EQ(x.mensaje, "Seleccione la base de datos que quiere abrir.");
    EXPECT_EQ(x.opciones, QStringList{"*.mdb"});
    // Hidden for the prompt, shown again after the choice.
    EXPECT_EQ(splash, (QList<int>{3, 2}));
}

TEST_F(Apertura, EleccionCanceladaTerminaEnSilencio)
{
    p.selbd = true;
    // A null string stands for the cancelled prompt.
    avisos.Responde(QString());
    EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
    EXPECT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(Mensajes().isEmpty());
    // There is no 2 after the 3: once the choice is cancelled the start does not go on.
    EXPECT_EQ(splash, QList<int>{3});
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(Apertura, OrigenDeDatosQueNoSeAbre)
{
    p.UseODBC = true;
    p.BDDSN = QStringLiteral("NoExisteEsteOrigen_velmora");
    p.BDDSNType = 2;
    // selbd and archivo would each choose a file; setting both shows that a data source comes
    // before them.
    p.selbd = true;
    p.archivo = QStringLiteral("Otra.mdb");
    EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
    ASSERT_EQ(avisos.pedidas.size(), 1u);   // no file prompt
    const Peticion& x = avisos.pedidas[0];
    EXPECT_EQ(x.mensaje, "No se puede abrir el origen de datos.");
    EXPECT_TRUE(x.extendido.startsWith("No se puede abrir el origen de datos de Velmora debido al siguiente error:\r\n"));
    EXPECT_TRUE(x.extendido.contains(QStringLiteral(" (código "))) << x.extendido.toStdString();
    EXPECT_TRUE(x.extendido.endsWith("y es accesible."));
    EXPECT_EQ(x.titulo, QStringLiteral("Inicialización de Velmora"));
    // The mask 0x70 keeps bits 4 to 6 of the style, which hold the icon: 16 for an error here, 48
    // for the read-only warning further down.
    EXPECT_EQ(x.estilo & 0x70, 16);
    EXPECT_EQ(splash, QList<int>{3});
    EXPECT_TRUE(abierto.isEmpty());
}

TEST_F(Apertura, ArchivoQueNoEsUnaBaseDeDatos)
{
    QFile f(p.BDFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of text: the file is not empty, so it goes to the engine and is not replaced from
    // the template.
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
    ASSERT_EQ(Mensajes(), QStringList{"No se puede abrir la base de datos."});
    const QString ext = avisos.pedidas[0].extendido;
    EXPECT_TRUE(ext.startsWith("No se puede abrir la base de datos de Velmora debido al siguiente error:\r\n"));
    EXPECT_TRUE(ext.contains(QStringLiteral(" (código ")));
    EXPECT_TRUE(ext.endsWith("tiene permisos para acceder a ella."));
}

TEST_F(Apertura, ArchivoQueFaltaFueraDeLasCarpetas)
{
    // With a usable template in place, the refusal can only come from the rule about folders.
    Plantilla();
    const QString compartida = tmp.Ruta(QStringLiteral("servidor/BD.mdb"));
    QDir().mkpath(tmp.Ruta(QStringLiteral("servidor")));
    // A sibling whose name merely extends the program folder's is outside.
    const QString vecina = prog + QStringLiteral("2/BD.mdb");
    // The program folder is "Velmora" and this one "Velmora2": comparing the paths as plain text
    // would take the second for a part of the first.
    QDir().mkpath(prog + QStringLiteral("2"));
    for (const QString& ruta : {compartida, vecina}) {
        // The recorder is shared by both rounds; clearing it makes pedidas[0] the message of this
        // one.
        avisos.pedidas.clear();
        p.BDFile = ruta;
        EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
        ASSERT_EQ(Mensajes(), QStringList{"No se puede encontrar la base de datos."});
        EXPECT_TRUE(avisos.pedidas[0].extendido.startsWith(QStringLiteral(
            "Velmora Tutor está configurado para acceder a una base de datos compartida en otro ordenador.")));
        EXPECT_TRUE(avisos.pedidas[0].extendido.contains(QStringLiteral("esa base de datos. \r\nCompruebe")));
        // Nothing may be created at the path that was refused.
        EXPECT_FALSE(QFile::exists(ruta));
    }
}

TEST_F(Apertura, ArchivoQueFaltaSeCreaDeLaPlantilla)
{
    Plantilla();
    // The data folder and the program folder are the two places where a missing file may be made.
    for (const QString& ruta : {datos + QStringLiteral("/BD.mdb"), prog + QStringLiteral("/BD.mdb")}) {
        // A new object for each round, closed at its end, so the second opening does not meet the
        // first.
        cDatabase bd;
        p.BDFile = ruta;
        EXPECT_FALSE(AbreBaseDatos(bd, p, abierto)) << ruta.toStdString();
        EXPECT_EQ(abierto, ruta);
        auto rs = bd.OpenRecordset(QStringLiteral("select * from Usuarios;"));
        ASSERT_FALSE(rs->Eof());
        // The administrator's row comes from the template, which shows that its content was copied
        // and not just a file created.
        EXPECT_EQ(rs->Fields(QStringLiteral("Login"))->Value().toString(), "ADMINISTRADOR");
        rs->CloseEx();
        bd.CloseEx();
    }
    EXPECT_TRUE(avisos.pedidas.empty());
    // Only the final name is left: the temporary file was renamed, not copied and forgotten.
    EXPECT_EQ(Archivos(datos), QStringList{"BD.mdb"});
}

TEST_F(Apertura, CopiaFallidaNoDejaNada)
{
    // No template; then a target folder that does not exist (not created).
    const QString sinPlantilla = datos + QStringLiteral("/BD.mdb");
    const QString sinCarpeta = datos + QStringLiteral("/nueva/BD.mdb");
    for (const QString& ruta : {sinPlantilla, sinCarpeta}) {
        // The template appears only for the second path, so each round has a single cause: first
        // no template, then no folder.
        if (ruta == sinCarpeta)
            Plantilla();
        avisos.pedidas.clear();
        p.BDFile = ruta;
        EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
        ASSERT_EQ(Mensajes(), QStringList{"No se pudo crear la base de datos."});
        EXPECT_EQ(avisos.pedidas[0].extendido,
                  QStringLiteral("La carpeta Plantillas no existe o está dañada, o no tiene permiso para configurar "
                                 "aplicaciones. Reinstale Velmora Tutor.\r\nEn Windows NT/2000/XP, puede necesitar "
                                 "que el administrador configure la aplicación por usted."));
        EXPECT_FALSE(QFile::exists(ruta));
    }
    // Neither round leaves a file in the data folder, temporary ones included.
    EXPECT_TRUE(Archivos(datos).isEmpty());
    EXPECT_FALSE(QDir(datos + QStringLiteral("/nueva")).exists());
}

// What stands under the database's name is said as it is; the template and a
// reinstall are no answer to it.
TEST_F(Apertura, CarpetaOEnlaceRotoEnLugarDelArchivo)
{
    // The template is there and the paths lie in the data folder, so only the check for obstacles
    // keeps the start from making a copy.
    Plantilla();
    // Each case puts something under the database's name and gives the words that must describe
    // it. The name also becomes the file's name, as in "carpeta.mdb".
    struct Caso {
        const char* nombre;
        std::function<void(const QString&)> prepara;
        const char* dice;
    } casos[] = {
        {"carpeta", [](const QString& r) { QDir().mkpath(r); }, "es una carpeta"},
        {"enlace", [this](const QString& r) { QFile::link(datos + QStringLiteral("/no-existe.mdb"), r); },
         "no-existe.mdb», que no existe"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        avisos.pedidas.clear();
        p.BDFile = datos + QStringLiteral("/") + QString::fromLatin1(c.nombre) + QStringLiteral(".mdb");
        c.prepara(p.BDFile);
        EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
        ASSERT_EQ(Mensajes(), QStringList{"No se puede abrir la base de datos."});
        const QString ext = avisos.pedidas[0].extendido;
        EXPECT_TRUE(ext.contains(p.BDFile)) << ext.toStdString();
        EXPECT_TRUE(ext.contains(QString::fromUtf8(c.dice))) << ext.toStdString();
        EXPECT_FALSE(ext.contains(QStringLiteral("Plantillas")));
    }
    // The link's target must not come into being either, as writing through the link would have
    // created it.
    EXPECT_FALSE(QFile::exists(datos + QStringLiteral("/no-existe.mdb")));
}

// An empty file is no database: it is made from the template as a missing one
// would be, and only inside the program's or data folder.
TEST_F(Apertura, ArchivoVacioSeTomaPorInexistente)
{
    Plantilla();
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("datos/BD.mdb"), QByteArray()));
    EXPECT_FALSE(AbreBaseDatos(db, p, abierto));
    EXPECT_TRUE(avisos.pedidas.empty());
    // The flag is set although db is not the program's database: both overloads share it.
    EXPECT_TRUE(BaseDatosCreada());
    auto rs = db.OpenRecordset(QStringLiteral("select * from Usuarios;"));
    EXPECT_FALSE(rs->Eof());
    rs->CloseEx();
    // db is closed here because the second half passes it to AbreBaseDatos again.
    db.CloseEx();

    QDir().mkpath(tmp.Ruta(QStringLiteral("servidor")));
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("servidor/BD.mdb"), QByteArray()));
    p.BDFile = tmp.Ruta(QStringLiteral("servidor/BD.mdb"));
    EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
    EXPECT_EQ(Mensajes(), QStringList{"No se puede encontrar la base de datos."});
    // The refused file is still there with its 0 bytes, neither filled nor removed.
    EXPECT_EQ(QFileInfo(p.BDFile).size(), 0);
}

// A sound database that another program holds is in use, not "no database".
TEST_F(Apertura, BaseBloqueadaPorOtroPrograma)
{
    CreaBD(p.BDFile);
    sqlite3* otro = nullptr;
    // A second SQLite connection plays the other program; its locks keep db out just as those of
    // another process would.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(p.BDFile).constData(), &otro), SQLITE_OK);
    // The exclusive transaction shuts out readers as well as writers. The table is not committed,
    // so the rollback below leaves the file as it was.
    ASSERT_EQ(sqlite3_exec(otro, "pragma locking_mode=exclusive; begin exclusive; create table t(x);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
    // Released before the checks, because a failed ASSERT returns from the test and would leave
    // the connection open.
    sqlite3_exec(otro, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    // A file in use gets the general message from AbreBaseDatos, with the reason in the extended
    // text.
    ASSERT_EQ(Mensajes(), QStringList{"No se puede abrir la base de datos."});
    const QString ext = avisos.pedidas[0].extendido;
    EXPECT_TRUE(ext.contains(QStringLiteral("está en uso por otro programa"))) << ext.toStdString();
    EXPECT_TRUE(ext.contains(QStringLiteral("database is locked"))) << ext.toStdString();
    EXPECT_FALSE(ext.contains(QStringLiteral("no es una base de datos")));
}

// A file that can only be read opens, with a word that changes will not be
// kept; a folder that cannot be written says so.
TEST_F(Apertura, ArchivoDeSoloLecturaAvisaAlAbrir)
{
    CreaBD(p.BDFile);
    SoloLecturaPrueba bloqueo(p.BDFile);
    // Where the protection does not take hold, the opening would be an ordinary one and prove
    // nothing, so the test is skipped.
    if (!bloqueo.Activo())
        GTEST_SKIP() << "no se puede proteger el archivo";
    // Still false: a file that can only be read counts as opened.
    EXPECT_FALSE(AbreBaseDatos(db, p, abierto));
    EXPECT_TRUE(BaseDatosSoloLectura());
    ASSERT_EQ(Mensajes(), QStringList{"La base de datos sólo se puede leer."});
    const Peticion& x = avisos.pedidas[0];
    EXPECT_TRUE(x.extendido.contains(p.BDFile)) << x.extendido.toStdString();
    EXPECT_TRUE(x.extendido.contains(QStringLiteral("no se podrá guardar ningún cambio")));
    // 48 is the exclamation icon, since the start goes on; the failures use 16.
    EXPECT_EQ(x.estilo & 0x70, 48);
    // The warning holds in practice: a statement that writes is refused by the open database.
    EXPECT_THROW(db.Execute(QStringLiteral("create table t (x integer);")), ErrorEjecucion);
    db.CloseEx();
}

// A damaged file is refused with a message that says so and names the
// program that repairs it, not as a file that cannot be opened.
TEST_F(Apertura, BaseDañadaDiceQueLoEstaYQuienLaRepara)
{
    EscribeBaseActual(p.BDFile);
    // 3000 questions spread the table over many leaf pages, more than the ten required below, so
    // there is one well inside the table to damage.
    AñadePreguntas(p.BDFile, 3000);
    const QList<qint64> hojas = PaginasDeTabla(p.BDFile, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
    ASSERT_GT(hojas.size(), 10);
    // The page in the middle of the list is spoiled while the header stays whole, so the file is
    // still recognised as a database and reported as damaged, not as some other kind of file.
    DañaPagina(p.BDFile, hojas[hojas.size() / 2], char(0xA5));
    EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
    // A refused database must not stay open, since writing to it could spread the damage.
    EXPECT_FALSE(db.IsOpen());
    ASSERT_EQ(Mensajes(), QStringList{"La base de datos está dañada."});
    const QString ext = avisos.pedidas[0].extendido;
    EXPECT_TRUE(ext.contains(p.BDFile)) << ext.toStdString();
    EXPECT_TRUE(ext.contains(QStringLiteral("Vadadidi Velmora la repara"))) << ext.toStdString();
    EXPECT_EQ(avisos.pedidas[0].estilo & 0x70, 16);
}

// The same file on read-only media in either journal mode: it opens to be
// read, with the one warning.
TEST_F(Apertura, SoporteDeSoloLecturaEnLosDosModos)
{
    // In WAL mode SQLite normally needs helper files beside the database, which read-only media
    // cannot take, so that mode needs its own round.
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "wal" : "rollback");
        CarpetaTemporal cd;
        const QString origen = cd.Ruta(QStringLiteral("origen"));
        QDir().mkpath(origen);
        EscribeBaseActual(origen + QStringLiteral("/BD.mdb"));
        // "select 1;" changes nothing, so the other round keeps the journal mode the file was made
        // with.
        EjecutaEn(origen + QStringLiteral("/BD.mdb"), wal ? "pragma journal_mode=wal;" : "select 1;");
        const QString montada = cd.Ruta(QStringLiteral("cd"));
        QDir().mkpath(montada);
        p.BDFile = montada + QStringLiteral("/BD.mdb");
        // The result is a number that names the step: 1 not opened or not marked read-only, 2
        // other messages than the one warning, 3 no users read, 0 all in order. A negative one
        // means the folder could not be mounted read-only, and the test is skipped.
        const int r = EnSistemaSoloLectura(origen, montada, [&] {
            if (AbreBaseDatos(db, p, abierto) || !BaseDatosSoloLectura())
                return 1;
            if (Mensajes() != QStringList{"La base de datos sólo se puede leer."})
                return 2;
            auto rs = db.OpenRecordset(QStringLiteral("select * from Usuarios;"));
            return rs->Eof() ? 3 : 0;
        });
        if (r < 0)
            GTEST_SKIP() << "el sistema no deja montar una carpeta sólo para leer";
        EXPECT_EQ(r, 0);
    }
}

TEST_F(Apertura, CarpetaDeSoloLecturaSeExplica)
{
    CreaBD(p.BDFile);
    // Here the folder is protected and not the file: the engine may be unable to create its
    // working files beside the database.
    SoloLecturaPrueba bloqueo(datos);
    if (!bloqueo.Activo())
        GTEST_SKIP() << "no se puede proteger la carpeta";
    // Both outcomes are accepted: the engine manages to open the file, or it fails and the message
    // has to blame the folder.
    const bool falla = AbreBaseDatos(db, p, abierto);
    if (!falla) {
        // The engine could read it without writing beside it: then it says so.
        EXPECT_TRUE(BaseDatosSoloLectura() || Mensajes().isEmpty());
        db.CloseEx();
        return;
    }
    ASSERT_EQ(Mensajes(), QStringList{"No se puede abrir la base de datos."});
    const QString ext = avisos.pedidas[0].extendido;
    EXPECT_TRUE(ext.contains(QStringLiteral("No se puede escribir en la carpeta"))) << ext.toStdString();
    EXPECT_FALSE(ext.contains(QStringLiteral("no es una base de datos")));
}

TEST_F(Apertura, CarpetaDeDatosSinPermisoNoCulpaALaPlantilla)
{
    // The template is present and readable, so the only cause left is the folder that refuses
    // writing.
    Plantilla();
    SoloLecturaPrueba bloqueo(datos);
    if (!bloqueo.Activo())
        GTEST_SKIP() << "no se puede proteger la carpeta";
    EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
    ASSERT_EQ(Mensajes(), QStringList{"No se pudo crear la base de datos."});
    const QString ext = avisos.pedidas[0].extendido;
    // The text has to name the folder itself, so that the user knows where the permission is
    // missing.
    EXPECT_TRUE(ext.startsWith(QStringLiteral("No se puede escribir en la carpeta «") + datos + u'»'))
        << ext.toStdString();
    // The advice to reinstall belongs to a missing or damaged template and would mislead here.
    EXPECT_FALSE(ext.contains(QStringLiteral("Reinstale")));
}

// The installation's password is in the new file before it has its name: a
// start that stops half way leaves no database at all, never one with the
// shipped password.
TEST_F(Apertura, ContraseñaDeLaInstalacionAntesDelNombre)
{
    Plantilla();
    // A password other than the template's, so the preparation step has to open the copy and
    // change the row.
    p.contraseñaAdministrador = QStringLiteral("Otra2024");
    EXPECT_FALSE(AbreBaseDatos(db, p, abierto));
    // The template keeps it as typed; the upgrade that follows hashes it.
    auto rs = db.OpenRecordset(QStringLiteral("select Passwd from Usuarios where Login = 'ADMINISTRADOR';"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(0)->Value().toString(), QStringLiteral("Otra2024"));
    rs->CloseEx();
    db.CloseEx();
    // The password was written through a database connection to the temporary file; neither that
    // file nor any helper of the engine may remain.
    EXPECT_EQ(Archivos(datos), QStringList{"BD.mdb"});
}

TEST(CopiaPlantilla, NoReemplazaNiDejaTemporales)
{
    CarpetaTemporal tmp;
    // 3 << 20 is 3 MiB, three blocks of the copy loop, so joining the blocks is tested too.
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("origen"), QByteArray(3 << 20, 'a')));
    const QString destino = tmp.Ruta(QStringLiteral("destino"));
    EXPECT_TRUE(CopiaPlantillaBD(tmp.Ruta(QStringLiteral("origen")), destino));
    EXPECT_EQ(tmp.Lee(QStringLiteral("destino")), QByteArray(3 << 20, 'a'));
    // The source shrinks to one byte, so the size of the destination tells whether it was
    // replaced: 1 if it was, 3 MiB if not.
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("origen"), "b"));
    EXPECT_FALSE(CopiaPlantillaBD(tmp.Ruta(QStringLiteral("origen")), destino));
    EXPECT_EQ(tmp.Lee(QStringLiteral("destino")).size(), 3 << 20);
    EXPECT_EQ(QDir(tmp.Ruta()).entryList(QDir::Files | QDir::Hidden), (QStringList{"destino", "origen"}));
    // A step on the copy that fails (as a kill would stop it) leaves neither
    // the copy nor its temporary file.
    const QString otro = tmp.Ruta(QStringLiteral("otro"));
    // The preparation runs when the copy is already complete, so this failure comes at the last
    // stage before the rename.
    EXPECT_FALSE(CopiaPlantillaBD(tmp.Ruta(QStringLiteral("origen")), otro, [](const QString&) {
        LanzaError(CodigoError::DiscoLleno);
    }));
    EXPECT_EQ(QDir(tmp.Ruta()).entryList(QDir::Files | QDir::Hidden), (QStringList{"destino", "origen"}));
    // An empty file is replaced only when asked to.
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("vacio"), QByteArray()));
    // Without the flag an empty destination is protected like any other; the next call sets it and
    // gets the "b" through.
    EXPECT_FALSE(CopiaPlantillaBD(tmp.Ruta(QStringLiteral("origen")), tmp.Ruta(QStringLiteral("vacio"))));
    EXPECT_TRUE(CopiaPlantillaBD(tmp.Ruta(QStringLiteral("origen")), tmp.Ruta(QStringLiteral("vacio")), {}, true));
    EXPECT_EQ(tmp.Lee(QStringLiteral("vacio")), "b");
    // The flag covers empty files only: a destination with content stays even when replacing is
    // allowed.
    EXPECT_FALSE(CopiaPlantillaBD(tmp.Ruta(QStringLiteral("origen")), destino, {}, true));
    EXPECT_EQ(tmp.Lee(QStringLiteral("destino")).size(), 3 << 20);
}

TEST(RutaDentro, ComparaElementosEnteros)
{
    // The pairs fix the rules: a final slash makes no difference, nor does the case of letters,
    // ".." is resolved before comparing, a folder does not lie inside itself, and an empty path or
    // folder gives false.
    struct Caso {
        const char* ruta;
        const char* carpeta;
        bool dentro;
    } casos[] = {
        {"/opt/velmora/BD.mdb", "/opt/velmora", true},
        {"/opt/velmora/BD.mdb", "/opt/velmora/", true},
        {"/opt/Velmora/datos/BD.mdb", "/opt/velmora", true},
        {"/opt/velmora2/BD.mdb", "/opt/velmora", false},
        {"/opt/velmora/../otra/BD.mdb", "/opt/velmora", false},
        {"/opt/velmora", "/opt/velmora", false},
        {"/srv/BD.mdb", "", false},
        {"", "/opt", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RutaDentroDeCarpeta(QString::fromUtf8(c.ruta), QString::fromUtf8(c.carpeta)), c.dentro)
            << c.ruta << " in " << c.carpeta;
}

TEST(ComprobacionVersion, LlamaAlGanchoInstalado)
{
    cDatabase bd;
    LlamaCompruebaVersionBD(bd, true);   // nothing installed: nothing happens
    int llamadas = 0;
    bool permitido = false;
    FijaCompruebaVersionBD([&](cDatabase& b, bool permitir) {
        // The hook must receive the caller's own object and not a copy.
        EXPECT_EQ(&b, &bd);
        permitido = permitir;
        ++llamadas;
    });
    LlamaCompruebaVersionBD(bd, true);
    // The hook is kept globally and refers to locals of this test, so it must be removed before
    // they go out of scope.
    FijaCompruebaVersionBD({});
    EXPECT_EQ(llamadas, 1);
    EXPECT_TRUE(permitido);
}

// A database the start cannot use, each case's message whole: what
// happened, what the start could not do, the reason and what to do, with
// the program's own title wherever the text names it.
TEST(InformeBaseNoUsable, CadaCasoDiceQuePasaPorQueYQueHacer)
{
    // Sets another title for the length of the test and restores the default in its destructor,
    // which also runs when a failed ASSERT leaves the test early.
    struct Titulo {
        Titulo() { TextosSesion::FijaTitulo([] { return QStringLiteral("Configurar Velmora"); }); }
        ~Titulo() { TextosSesion::FijaTitulo({}); }
    } titulo;
    const QString ruta = QStringLiteral("/datos/BD.mdb");
    // mensaje is the headline. que, motivo and consejo are the three parts of the extended text,
    // kept apart so that each case reads in the order the user sees it.
    struct Caso {
        const char* nombre;
        std::function<void()> informa;
        QString mensaje, que, motivo, consejo;
    };
    // The first two cases also pin the numbers shown to the user: 3045 for a file in use and 3049
    // for a damaged one. The last two differ only in the system error, ENOSPC or EFBIG, and must
    // give different advice.
    const Caso casos[] = {
        {"in use",
         [] { InformaBaseNoUsable(ErrorEjecucion(ErrorDatos::ArchivoEnUso, QStringLiteral("database is locked"))); },
         QStringLiteral("La base de datos está en uso por otro programa."),
         QStringLiteral("Otro programa está usando la base de datos y no deja que Configurar Velmora la lea:"),
         QStringLiteral("database is locked (código 3045)"),
         QStringLiteral("Espere a que ese programa termine y vuelva a abrir Configurar Velmora. La base de datos no "
                        "está dañada.")},
        {"damaged", [] { InformaBaseNoUsable(ErrorEjecucion(ErrorDatos::BaseDañada, QStringLiteral("malformed"))); },
         QStringLiteral("La base de datos está dañada."),
         QStringLiteral("Configurar Velmora no abre la base de datos porque está dañada, y escribir en ella "
                        "extendería el daño:"),
         QStringLiteral("malformed (código 3049)"),
         QStringLiteral("Vadadidi Velmora la repara: ábralo y pulse «Reparar»; recuperará todos los datos que aún se "
                        "puedan leer y guardará a su lado la base de datos tal como está.")},
        {"full disk", [&] { InformaDiscoLleno(MotivoEscritura(ruta, ENOSPC)); },
         QStringLiteral("No queda espacio en el disco."),
         QStringLiteral("Configurar Velmora no puede usar la base de datos porque no queda espacio en el disco:"),
         MotivoEscritura(ruta, ENOSPC),
         QStringLiteral("Libere espacio en ese disco y vuelva a abrir Configurar Velmora. La base de datos no está "
                        "dañada.")},
        {"largest size", [&] { InformaDiscoLleno(MotivoEscritura(ruta, EFBIG)); },
         QStringLiteral("Un archivo ha llegado a su tamaño máximo."),
         QStringLiteral("Configurar Velmora no puede usar la base de datos porque un archivo ha llegado al tamaño "
                        "máximo que puede tener:"),
         MotivoEscritura(ruta, EFBIG),
         QStringLiteral("Pida que se amplíe el tamaño de archivo permitido a Configurar Velmora, o lleve sus datos a "
                        "un disco que admita archivos mayores, y vuelva a abrir Configurar Velmora. La base de datos "
                        "no está dañada.")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new recorder for each case, so exactly one message is expected and no earlier one can
        // be mistaken for it.
        AvisosDePrueba avisos;
        caso.informa();
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        const Peticion& x = avisos.pedidas[0];
        EXPECT_EQ(x.mensaje, caso.mensaje);
        EXPECT_EQ(x.titulo, TextosSesion::Texto(3));
        EXPECT_EQ(x.estilo & 0x70, 16);
        // Comparing the whole text, line breaks included, also catches a title left unreplaced in
        // either formatted part.
        EXPECT_EQ(x.extendido, caso.que + QStringLiteral("\r\n") + caso.motivo + QStringLiteral("\r\n") + caso.consejo);
    }
}

} // namespace
