/*
 * Drives the setup wizard's logic without its window. A test fills the controls in `c`, calls
 * Siguiente or Anterior, and then looks at the panel reached, the options, the files on disk and
 * the prompts gathered in `avisos`. Siguiente checks and applies the current panel before moving
 * on, so a test must walk through the earlier panels to reach the one it studies. Pasos sets up
 * the logic, and two fixtures derived from it deal with the server folder and Rondaxo panels. The
 * logic works on the shared Opciones(), so a change on either side is seen by the other.
 */
#include "config/AsistentePrueba.h"
#include "config/LogicaAsistente.h"
#include "data/ControlVersiones.h"
#include "data/Esquema.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Claves.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"

#include <QFileInfo>
#include <vector>

namespace {

using P = PanelAsistente;

class Pasos : public AsistentePrueba {
protected:
    void SetUp() override
    {
        // The order matters: the options are read before the logic receives them, and EnRed is
        // replaced before Carga, so no step runs with the real network check.
        AsistentePrueba::SetUp();
        CargaOpciones();
        logica = std::make_unique<LogicaAsistente>(Opciones());
        // The lambda reads `red` at each call, so a test can still change it after SetUp.
        logica->EnRed = [this](const QString&) { return red; };
        logica->Carga();
    }
    void TearDown() override
    {
        // The logic may hold the database open, so it goes before the base fixture clears up.
        logica.reset();
        AsistentePrueba::TearDown();
    }

    // The stored password of the administrator, read afresh.
    static QVariant PasswdAdministrador(const QString& archivo)
    {
        // Uses a connection of its own, so the value comes from the file and not from what the
        // wizard holds. The result is a null QVariant when the account has no row.
        cDatabase bd;
        bd.DatasourceType(0);
        bd.OpenMDB(archivo);
        auto rs = bd.OpenRecordset(QStringLiteral("select Passwd from Usuarios where Login = 'ADMINISTRADOR';"));
        const QVariant v = rs->Eof() ? QVariant() : rs->Fields(QStringLiteral("Passwd"))->Value();
        rs->CloseEx();
        bd.CloseEx();
        return v;
    }

    // The text of prompt i, or an empty string when fewer were made, so a missing prompt fails a
    // comparison instead of reading past the end.
    QString Pedido(std::size_t i = 0) const
    {
        return i < avisos.pedidas.size() ? avisos.pedidas[i].mensaje : QString();
    }

    // False makes a folder count as local; the tests of network folders set it to true.
    bool red = false;
    std::unique_ptr<LogicaAsistente> logica;
};

// The panels a walk passes, Next to the end then Back to the start, for each
// role and driving-school answer.
struct Recorrido {
    const char* nombre;
    RolEquipo rol;
    OpcionRondaxo rondaxo;
    // Both lists include the panel the walk starts on and the one it ends on.
    std::vector<P> adelante;
    std::vector<P> atras;
};

// The cases share one temporary folder and one set of options, so a later case meets what an
// earlier one left. The first client case creates the database in "servidor", and the second finds
// it there.
TEST_F(Pasos, CadaPapelRecorreSusPaneles)
{
    const std::vector<Recorrido> casos = {
        {"solo",
         RolEquipo::Solo,
         OpcionRondaxo::OtroEquipo,
         {P::Bienvenida, P::Red, P::Contraseña, P::Terminado},
         {P::Terminado, P::Contraseña, P::Red, P::Bienvenida}},
        {"servidor, Rondaxo en otro equipo",
         RolEquipo::Servidor,
         OpcionRondaxo::OtroEquipo,
         {P::Bienvenida, P::Red, P::RondaxoInstalado, P::CarpetaRondaxo, P::Contraseña, P::Terminado},
         {P::Terminado, P::Contraseña, P::CarpetaRondaxo, P::RondaxoInstalado, P::Red, P::Bienvenida}},
        {"servidor, sin Rondaxo",
         RolEquipo::Servidor,
         OpcionRondaxo::No,
         {P::Bienvenida, P::Red, P::RondaxoInstalado, P::Contraseña, P::Terminado},
         {P::Terminado, P::Contraseña, P::RondaxoInstalado, P::Red, P::Bienvenida}},
        {"cliente, Rondaxo aquí",
         RolEquipo::Cliente,
         OpcionRondaxo::Aqui,
         {P::Bienvenida, P::Red, P::CarpetaServidor, P::RondaxoInstalado, P::Contraseña, P::Terminado},
         {P::Terminado, P::Contraseña, P::RondaxoInstalado, P::CarpetaServidor, P::Red, P::Bienvenida}},
        {"cliente, Rondaxo en otro equipo",
         RolEquipo::Cliente,
         OpcionRondaxo::OtroEquipo,
         {P::Bienvenida, P::Red, P::CarpetaServidor, P::RondaxoInstalado, P::CarpetaRondaxo, P::Contraseña,
          P::Terminado},
         {P::Terminado, P::Contraseña, P::CarpetaRondaxo, P::RondaxoInstalado, P::CarpetaServidor, P::Red,
          P::Bienvenida}},
    };
    for (const Recorrido& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        logica->Carga();
        // Assigned after Carga to discard what it filled in; the role and the Rondaxo answer are
        // then the only choices that differ between cases.
        logica->c = ControlesAsistente{};
        logica->c.rol = caso.rol;
        logica->c.rondaxo = caso.rondaxo;
        std::vector<P> vistos{logica->Panel()};
        // The limit of 10 ends a walk that would not reach the last panel. The longest list has
        // seven panels, which takes six steps.
        for (int paso = 0; paso < 10 && logica->PuedeSiguiente(); ++paso) {
            EXPECT_FALSE(logica->PuedeFinalizar());
            // The folder must exist, because the wizard does not create a missing one.
            if (logica->Panel() == P::CarpetaServidor) {
                logica->c.carpetaServidor = tmp.Ruta(QStringLiteral("servidor"));
                QDir().mkpath(logica->c.carpetaServidor);
            }
            // An empty folder is accepted and stands for this computer's Rondaxo, so no file has
            // to be prepared.
            if (logica->Panel() == P::CarpetaRondaxo)
                logica->c.carpetaRondaxo.clear();
            // Filled in before every step, though only the password panel needs it. Empty boxes
            // there would bring up a question and spoil the check for no prompts.
            logica->c.nueva = logica->c.nueva2 = QStringLiteral("Clave1");
            ASSERT_TRUE(logica->Siguiente()) << Pedido().toStdString();
            vistos.push_back(logica->Panel());
        }
        EXPECT_EQ(vistos, caso.adelante);
        EXPECT_TRUE(logica->PuedeFinalizar());
        // On the last panel Siguiente refuses to move; the way out is to finish.
        EXPECT_FALSE(logica->Siguiente());
        std::vector<P> atras{logica->Panel()};
        while (logica->PuedeAnterior()) {
            logica->Anterior();
            EXPECT_FALSE(logica->PuedeFinalizar());
            atras.push_back(logica->Panel());
        }
        EXPECT_EQ(atras, caso.atras);
        // The prompts are not cleared between cases, so this covers the walk in both directions
        // and the cases before it.
        EXPECT_TRUE(avisos.pedidas.empty());
    }
}

TEST_F(Pasos, SoloPreparaLaBaseDeLaPlantillaYLaDejaAlDia)
{
    const QString bd = Opciones().BDFile;
    ASSERT_FALSE(QFileInfo::exists(bd));
    const QString rondaxoAntes = Opciones().RondaxoBDFile;
    // The first step goes from Bienvenida to Red, the second from Red to Contraseña. After the
    // second, the database and the images folder must exist.
    ASSERT_TRUE(logica->Siguiente());
    ASSERT_TRUE(logica->Siguiente());
    EXPECT_EQ(logica->Panel(), P::Contraseña);
    ASSERT_TRUE(QFileInfo::exists(bd));
    EXPECT_TRUE(QFileInfo(Opciones().ImagesPath).isDir());
    // The stand-alone role skips the Rondaxo panels, so the Rondaxo path must stay as it was.
    EXPECT_EQ(Opciones().RondaxoBDFile, rondaxoAntes);
    // A password written now must still open the account after the main
    // program's first start: the schema is already the current one.
    logica->c.nueva = logica->c.nueva2 = QStringLiteral("Secreta9");
    ASSERT_TRUE(logica->Siguiente());
    // Dropped first, so the checks below see the file as it stands once the wizard is gone.
    logica.reset();
    QString clave = QStringLiteral("Secreta9");
    // The table stores a numeric hash, so the typed text is hashed before comparing.
    EXPECT_EQ(VarToLong(PasswdAdministrador(bd)), HashContraseña(clave));
    cDatabase base;
    base.DatasourceType(0);
    base.OpenMDB(bd);
    // LeeVersionBD works on the context's database. The pointer refers to a local object, so it is
    // set back to null before that object goes out of scope.
    ContextoDatos().bd = &base;
    LeeVersionBD();
    EXPECT_EQ(ComparaVersiones(VersionActualBD(), kVersionEsperada), 0);
    ContextoDatos().bd = nullptr;
    base.CloseEx();
}

// Cancelled before the password panel, the new database still opens with the
// installation's starting password, not the one the template ships with.
TEST_F(Pasos, LaBaseNuevaTomaLaContraseñaInicialDeLaInstalacion)
{
    // Changed after SetUp has built the logic, so the test also shows that the value is read when
    // the database is prepared and not earlier.
    Opciones().AdminDefaultPasswd = QStringLiteral("Otra2024");
    ASSERT_TRUE(logica->Siguiente());
    // Stops on the password panel without leaving it, as a user who cancels there would.
    ASSERT_TRUE(logica->Siguiente());
    logica.reset();
    QString clave = QStringLiteral("Otra2024");
    EXPECT_EQ(VarToLong(PasswdAdministrador(Opciones().BDFile)), HashContraseña(clave));
}

struct ClaveRechazada {
    const char* nueva;
    const char* nueva2;
    // The number of the expected text, as Const takes it.
    int mensaje;
};

// A refused pair gives one message, empties both boxes, puts the focus on the first and leaves the
// panel and the stored password alone.
TEST_F(Pasos, ContraseñasRechazadasVacianAmbasCasillas)
{
    ASSERT_TRUE(logica->Siguiente());
    ASSERT_TRUE(logica->Siguiente());
    ASSERT_EQ(logica->Panel(), P::Contraseña);
    const QString bd = Opciones().BDFile;
    const QVariant antes = PasswdAdministrador(bd);
    // The comparison respects case, so "Velmora" and "velmora" give message 18. "ab" with an empty
    // second box is a mismatch too, not a request for no password. Spaces give 19 and either kind
    // of quote gives 20, once the two boxes agree.
    const ClaveRechazada casos[] = {
        {"a b", "a b", 19},
        {"a'b", "a'b", 20},
        {"a\"b", "a\"b", 20},
        {"Velmora", "velmora", 18},
        {"ab", "", 18},
        // The two differ before anything else is looked at.
        {"a b", "a'b", 18},
    };
    for (const ClaveRechazada& caso : casos) {
        SCOPED_TRACE(caso.nueva);
        // Cleared so that the count of one and Pedido() refer to this case alone.
        avisos.pedidas.clear();
        logica->c.nueva = QString::fromUtf8(caso.nueva);
        logica->c.nueva2 = QString::fromUtf8(caso.nueva2);
        EXPECT_FALSE(logica->Siguiente());
        EXPECT_EQ(logica->Panel(), P::Contraseña);
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(Pedido(), logica->Const(caso.mensaje));
        EXPECT_EQ(avisos.pedidas[0].titulo, LogicaAsistente::Caption());
        EXPECT_TRUE(logica->c.nueva.isEmpty());
        EXPECT_TRUE(logica->c.nueva2.isEmpty());
        EXPECT_EQ(logica->Foco(), CampoAsistente::Nueva);
    }
    // The example in message 18 is fixed text. The last pair tried was "a b" and "a'b", yet the
    // message still ends with VELMORA and does not show what was typed.
    EXPECT_TRUE(logica->Const(18).endsWith(QStringLiteral("\"VELMORA\" es diferente a \"velmora\".")));
    EXPECT_EQ(PasswdAdministrador(bd), antes);
}

TEST_F(Pasos, SinContraseñaSoloSiSeConfirma)
{
    ASSERT_TRUE(logica->Siguiente());
    ASSERT_TRUE(logica->Siguiente());
    const QString bd = Opciones().BDFile;
    const QVariant antes = PasswdAdministrador(bd);
    avisos.Responde(RespuestaMsg::No);
    EXPECT_FALSE(logica->Siguiente());
    EXPECT_EQ(Pedido(), logica->Const(17));
    // In MsgBox terms: Yes and No buttons, a question icon and the second button as default.
    // Pressing Enter therefore answers No and keeps the user on the panel.
    EXPECT_EQ(avisos.pedidas[0].estilo, 4 + 32 + 256);
    EXPECT_EQ(logica->Foco(), CampoAsistente::Nueva);
    EXPECT_EQ(PasswdAdministrador(bd), antes);

    // The boxes are still empty, so the same step asks again, and this time the answer lets it
    // through.
    avisos.Responde(RespuestaMsg::Si);
    ASSERT_TRUE(logica->Siguiente());
    EXPECT_EQ(logica->Panel(), P::Terminado);
    // With no password the stored value reads as 0, not as the hash of an empty text.
    EXPECT_EQ(VarToLong(PasswdAdministrador(bd)), 0);
}

TEST_F(Pasos, UnaContraseñaQueNoSePuedeGuardarSeDiceYElPanelQueda)
{
    // Something under the database's name that is no database.
    QDir().mkpath(CarpetaPadre(Opciones().BDFile));
    // Since the file exists, the template is not copied over it. The content cannot be opened as a
    // database, which leaves the logic without one.
    QFile f(Opciones().BDFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    ASSERT_TRUE(logica->Siguiente());
    ASSERT_TRUE(logica->Siguiente());
    // Preparing the database failed quietly: the walk went on and BaseDatos() is null. The user is
    // told on the next step, when the password has nowhere to go.
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_EQ(logica->BaseDatos(), nullptr);
    logica->c.nueva = logica->c.nueva2 = QStringLiteral("Clave1");
    EXPECT_FALSE(logica->Siguiente());
    EXPECT_EQ(logica->Panel(), P::Contraseña);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(Pedido().startsWith(QStringLiteral("No se pudo guardar la contraseña del administrador")));
    EXPECT_TRUE(Pedido().contains(Opciones().BDFile));
}

// Starts each test on the server folder panel in the client role. A failed ASSERT in SetUp keeps
// the test body from running.
class CarpetaServidor : public Pasos {
protected:
    void SetUp() override
    {
        Pasos::SetUp();
        // Set before the steps, because leaving Red is what chooses the next panel from the role.
        logica->c.rol = RolEquipo::Cliente;
        ASSERT_TRUE(logica->Siguiente());
        ASSERT_TRUE(logica->Siguiente());
        ASSERT_EQ(logica->Panel(), P::CarpetaServidor);
        servidor = tmp.Ruta(QStringLiteral("servidor"));
        // Copied on arrival, so a later difference comes from this panel and not from the steps
        // that led to it.
        antes = Opciones();
    }
    QString servidor;
    ValoresOpciones antes;
};

TEST_F(CarpetaServidor, VaciaSePide)
{
    // Blanks alone count as empty, so both texts get message 13.
    for (const char* texto : {"", "   "}) {
        avisos.pedidas.clear();
        logica->c.carpetaServidor = QString::fromUtf8(texto);
        EXPECT_FALSE(logica->Siguiente());
        EXPECT_EQ(Pedido(), logica->Const(13));
        EXPECT_EQ(logica->Foco(), CampoAsistente::CarpetaServidor);
        EXPECT_EQ(logica->Panel(), P::CarpetaServidor);
    }
    EXPECT_EQ(Opciones(), antes);
}

// A local folder that exists but has no database receives one from the template along with an
// images folder. The options then point to both and the database is left open.
TEST_F(CarpetaServidor, LocalSinBaseSeConvierteEnServidor)
{
    QDir().mkpath(servidor);
    logica->c.carpetaServidor = servidor;
    ASSERT_TRUE(logica->Siguiente()) << Pedido().toStdString();
    EXPECT_EQ(logica->Panel(), P::RondaxoInstalado);
    EXPECT_TRUE(QFileInfo(servidor + QStringLiteral("/BD.mdb")).isFile());
    EXPECT_TRUE(QFileInfo(servidor + QStringLiteral("/Imágenes")).isDir());
    EXPECT_EQ(Opciones().BDFile, servidor + QStringLiteral("/BD.mdb"));
    EXPECT_EQ(Opciones().ImagesPath, servidor + QStringLiteral("/Imágenes"));
    ASSERT_NE(logica->BaseDatos(), nullptr);
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(CarpetaServidor, UnaBaseQueYaEstaNoSeToca)
{
    QDir().mkpath(servidor);
    QFile::copy(prog + QStringLiteral("/Plantillas/BD.mdb"), servidor + QStringLiteral("/BD.mdb"));
    // QFile::copy also copies the permissions, and a read-only template would give a copy that the
    // statements below could not change.
    QFile::setPermissions(servidor + QStringLiteral("/BD.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    {
        // The block closes this connection before the wizard opens the same file.
        cDatabase bd;
        bd.DatasourceType(0);
        bd.OpenMDB(servidor + QStringLiteral("/BD.mdb"));
        // The template has no such table, so finding the row later proves that the file was not
        // replaced.
        bd.Execute(QStringLiteral("create table Marca (Texto varchar(20));"));
        bd.Execute(QStringLiteral("insert into Marca (Texto) values ('del servidor');"));
        bd.CloseEx();
    }
    logica->c.carpetaServidor = servidor;
    ASSERT_TRUE(logica->Siguiente());
    // Asked through the wizard's own connection, which also shows that it opened this database.
    cDatabase& bd = *logica->BaseDatos();
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Marca where Texto = 'del servidor';"));
    EXPECT_FALSE(rs->Eof());
    rs->CloseEx();
}

// On a network folder a missing database is an error, not a reason to create one. The options stay
// as they were and the typed path remains for correction.
TEST_F(CarpetaServidor, EnRedSinBaseNoSeCreaNada)
{
    red = true;
    QDir().mkpath(servidor);
    logica->c.carpetaServidor = servidor;
    EXPECT_FALSE(logica->Siguiente());
    EXPECT_EQ(Pedido(), logica->Const(14));
    EXPECT_FALSE(QFileInfo::exists(servidor + QStringLiteral("/BD.mdb")));
    EXPECT_FALSE(QFileInfo::exists(servidor + QStringLiteral("/Imágenes")));
    EXPECT_EQ(Opciones(), antes);
    EXPECT_EQ(logica->c.carpetaServidor, servidor);
}

// A network folder with a database is allowed only after a warning. Answering No leaves the
// options unchanged; answering Yes on a second try applies the folder.
TEST_F(CarpetaServidor, EnRedConBaseAvisaYElMaestroDecide)
{
    red = true;
    QDir().mkpath(servidor);
    QFile::copy(prog + QStringLiteral("/Plantillas/BD.mdb"), servidor + QStringLiteral("/BD.mdb"));
    QFile::setPermissions(servidor + QStringLiteral("/BD.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    logica->c.carpetaServidor = servidor;
    avisos.Responde(RespuestaMsg::No);
    EXPECT_FALSE(logica->Siguiente());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(Pedido().contains(QStringLiteral("sistema de archivos de red")));
    EXPECT_TRUE(Pedido().contains(QStringLiteral("Opciones")));
    EXPECT_TRUE(Pedido().contains(servidor));
    EXPECT_EQ(Opciones(), antes);

    avisos.Responde(RespuestaMsg::Si);
    ASSERT_TRUE(logica->Siguiente());
    EXPECT_EQ(Opciones().BDFile, servidor + QStringLiteral("/BD.mdb"));
}

// Unlike a refused network folder, a database that fails to open leaves its path in the options,
// although the panel does not advance.
TEST_F(CarpetaServidor, UnaBaseQueNoAbreSeDiceYLaRutaQueda)
{
    QDir().mkpath(servidor);
    QFile f(servidor + QStringLiteral("/BD.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    logica->c.carpetaServidor = servidor;
    EXPECT_FALSE(logica->Siguiente());
    EXPECT_EQ(Pedido(), logica->Const(15));
    EXPECT_EQ(avisos.pedidas[0].estilo, 16);
    EXPECT_EQ(logica->Panel(), P::CarpetaServidor);
    EXPECT_EQ(Opciones().BDFile, servidor + QStringLiteral("/BD.mdb"));
    EXPECT_EQ(logica->BaseDatos(), nullptr);
}

TEST_F(CarpetaServidor, UnaCarpetaQueNoExisteNoSeCreaAMedias)
{
    int ocupado = 0;
    // Adds one for each true and takes one off for each false. The final 0 shows that a failed
    // step leaves no busy state switched on.
    logica->Ocupado = [&ocupado](bool si) { ocupado += si ? 1 : -1; };
    // The parent is missing as well, so checking `servidor` shows that not even the first level
    // was created.
    logica->c.carpetaServidor = servidor + QStringLiteral("/mal escrita");
    EXPECT_FALSE(logica->Siguiente());
    EXPECT_EQ(Pedido(), logica->Const(15));
    EXPECT_FALSE(QFileInfo::exists(servidor));
    EXPECT_EQ(ocupado, 0);
}

TEST_F(CarpetaServidor, ElegirCarpetaCanceladoNoCambiaNada)
{
    // An empty answer is what a cancelled folder picker gives.
    avisos.Responde(QString());
    // True asks for the server folder, which decides the title and message 7; the second argument
    // is the folder the picker starts from.
    EXPECT_EQ(logica->EligeCarpeta(true, QStringLiteral("/srv")), QString());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticion::Carpeta);
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Carpeta del servidor Velmora"));
    EXPECT_EQ(avisos.pedidas[0].mensaje, logica->Const(7));
    EXPECT_EQ(avisos.pedidas[0].valor, QStringLiteral("/srv"));
}

class Rondaxo : public Pasos {
protected:
    // Sets both answers before walking, since the role picks the panels and the Rondaxo answer is
    // applied on the next step. The ASSERT macros need a function returning void.
    void IrAlPanel(OpcionRondaxo opcion)
    {
        logica->c.rol = RolEquipo::Servidor;
        logica->c.rondaxo = opcion;
        ASSERT_TRUE(logica->Siguiente());
        ASSERT_TRUE(logica->Siguiente());
        ASSERT_EQ(logica->Panel(), P::RondaxoInstalado);
    }
};

TEST_F(Rondaxo, LaOpcionDeEsteEquipoSigueALaInstalacion)
{
    // With no installation found, the answer for this computer is disabled and another computer is
    // proposed.
    EXPECT_FALSE(logica->c.rondaxoAquiHabilitado);
    EXPECT_EQ(logica->c.rondaxo, OpcionRondaxo::OtroEquipo);
    const QString local = tmp.Ruta(QStringLiteral("rondaxo"));
    QDir().mkpath(local);
    // Creates an empty file. Its presence is enough to count as an installation, and Carga must
    // run again to notice it.
    QFile(local + QStringLiteral("/RONDAXO 97.mde")).open(QIODevice::WriteOnly);
    logica->Carga();
    EXPECT_TRUE(logica->c.rondaxoAquiHabilitado);
    EXPECT_EQ(logica->c.rondaxo, OpcionRondaxo::Aqui);
    IrAlPanel(OpcionRondaxo::Aqui);
    ASSERT_TRUE(logica->Siguiente());
    // The path is built from the installation folder; the tables file itself does not exist in
    // this test.
    EXPECT_EQ(Opciones().RondaxoBDFile, local + QStringLiteral("/tablas rondaxo.mdb"));
}

TEST_F(Rondaxo, NoInstaladoDejaElArchivoVacio)
{
    IrAlPanel(OpcionRondaxo::No);
    ASSERT_TRUE(logica->Siguiente());
    EXPECT_EQ(Opciones().RondaxoBDFile, QString());
}

TEST_F(Rondaxo, EnOtroEquipoSeBuscaElArchivoComoEstaEnElDisco)
{
    IrAlPanel(OpcionRondaxo::OtroEquipo);
    ASSERT_TRUE(logica->Siguiente());
    // The panel arrives with a folder already proposed.
    EXPECT_FALSE(logica->c.carpetaRondaxo.isEmpty());
    const QString carpeta = tmp.Ruta(QStringLiteral("otro equipo"));
    QDir().mkpath(carpeta);
    logica->c.carpetaRondaxo = carpeta;
    // The folder exists but lacks the tables file, so message 16 appears and the typed path is
    // kept.
    EXPECT_FALSE(logica->Siguiente());
    EXPECT_EQ(Pedido(), logica->Const(16));
    EXPECT_EQ(logica->Foco(), CampoAsistente::CarpetaRondaxo);
    EXPECT_EQ(logica->c.carpetaRondaxo, carpeta);

    // The letter case differs on purpose. The option must take the name found on disk, since a
    // case-sensitive file system would not open any other spelling.
    QFile(carpeta + QStringLiteral("/TABLAS Rondaxo.MDB")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(logica->Siguiente());
    EXPECT_EQ(Opciones().RondaxoBDFile, carpeta + QStringLiteral("/TABLAS Rondaxo.MDB"));
}

TEST_F(Rondaxo, EnOtroEquipoSinCarpetaTomaLaDeEsteEquipo)
{
    IrAlPanel(OpcionRondaxo::OtroEquipo);
    ASSERT_TRUE(logica->Siguiente());
    // Emptying the proposed folder is a valid answer and brings no prompt.
    logica->c.carpetaRondaxo.clear();
    ASSERT_TRUE(logica->Siguiente());
    EXPECT_EQ(Opciones().RondaxoBDFile, BDRondaxoLocal());
    EXPECT_TRUE(avisos.pedidas.empty());
}

// Back to the role after a server folder was applied: its database is the
// one the stand-alone role prepares.
TEST_F(CarpetaServidor, VolverASoloUsaLaBaseDelServidor)
{
    QDir().mkpath(servidor);
    logica->c.carpetaServidor = servidor;
    ASSERT_TRUE(logica->Siguiente());
    // Two steps back: from RondaxoInstalado to CarpetaServidor, then to Red.
    logica->Anterior();
    logica->Anterior();
    ASSERT_EQ(logica->Panel(), P::Red);
    logica->c.rol = RolEquipo::Solo;
    ASSERT_TRUE(logica->Siguiente());
    EXPECT_EQ(Opciones().BDFile, servidor + QStringLiteral("/BD.mdb"));
    // The database path from before the server folder was applied stays unused, because the
    // stand-alone role takes the path now in the options.
    EXPECT_FALSE(QFileInfo::exists(antes.BDFile));
    ASSERT_NE(logica->BaseDatos(), nullptr);
}

TEST(SistemaDeRed, UnaCarpetaLocalNoLoEs)
{
    CarpetaTemporal tmp;
    EXPECT_FALSE(EnSistemaDeRed(tmp.Ruta()));
    // A path that does not exist yet also gets an answer, and it is not a network one.
    EXPECT_FALSE(EnSistemaDeRed(tmp.Ruta(QStringLiteral("aún/no/existe"))));
}

} // namespace
