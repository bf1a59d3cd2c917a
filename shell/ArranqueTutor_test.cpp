// The start of the main program end to end on a fresh data folder, its
// login, the hand-over to a running instance, and the orderly end with its
// restart ticket. Prompts and dialogs are scripted.
#include "shell/ArranqueTutor.h"
#include "shell/ComprobacionArranque.h"
#include "shell/TrasPintar.h"

#include "data/BaseDanadaPrueba.h"
#include "data/ComprobacionSQLite.h"
#include "data/Contexto.h"
#include "data/Motor.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/IniFilePlus.h"
#include "runtime/NucleoIni.h"
#include "runtime/cLocalize.h"
#include "runtime/cResMgr.h"
#include "shell/AperturaBD.h"
#include "shell/Cierre.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "shell/Usuarios.h"
#include "shell/VentanasEntrada.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/Prueba.h"
#include "ui/ConsultasListas.h"
#include "ui/RecursosImagenes.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QtEndian>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

const QString kAdmin = QStringLiteral("ADMINISTRADOR");
const QString kClave = QStringLiteral("MOLDUBE");

class ArranqueTutor : public ::testing::Test {
protected:
    void SetUp() override
    {
        prog = tmp.Ruta(QStringLiteral("prog"));
        QDir().mkpath(prog + QStringLiteral("/Plantillas"));
        ASSERT_TRUE(QFile::copy(CarpetaProgramas() + QStringLiteral("/Plantillas/Velmora.ini"),
                                prog + QStringLiteral("/Plantillas/Velmora.ini")));
        const QString bd = CarpetaProgramas() + QStringLiteral("/Plantillas/BD.mdb");
        if (QFileInfo::exists(bd))
            QFile::copy(bd, prog + QStringLiteral("/Plantillas/BD.mdb"));
        FijaCarpetaPrograma(prog);
        datos = tmp.Ruta(QStringLiteral("datos"));
        qputenv("VELMORA_DATOS", datos.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", tmp.Ruta(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", tmp.Ruta(QStringLiteral("share")).toLocal8Bit());
        QDir().mkpath(tmp.Ruta(QStringLiteral("run")));
        QFile::setPermissions(tmp.Ruta(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        entorno.nombreEnlace = tmp.Ruta(QStringLiteral("run/velmora-tutor.sock"));
        entorno.pantalla = [] { return QSize(1024, 768); };
        FijaEjecutorDialogos([this](QDialog& d) {
            dialogos << d.objectName();
            d.reject();
            return d.result();
        });
        directorio = QDir::currentPath();
    }

    void TearDown() override
    {
        Arranque::Termina();
        Arranque::Libera();
        Arranque::Gancho() = Arranque::Ganchos{};
        AnulaReinicio();
        FijaContraseñaAdministradorPredeterminada(kClave);
        FijaEjecutorDialogos({});
        FijaCarpetaPrograma(QString());
        Opciones() = ValoresOpciones{};
        qunsetenv("VELMORA_DATOS");
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        QDir::setCurrent(directorio);
    }

    int Arranca(const QStringList& args) { return Arranque::Ejecuta(args, entorno); }

    // A first start that makes the database and ends: its file.
    QString PrimerArranque()
    {
        const int r = Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave,
                               QStringLiteral("-fastexit")});
        EXPECT_EQ(r, Arranque::Continuar);
        const QString archivo = ArchivoBaseDatos();
        Arranque::Termina();
        Arranque::Libera();
        return archivo;
    }

    // The first start's database with a leaf of the questions (which the
    // login does not read) overwritten; its bytes then in antes. Empty on
    // a failure.
    QString BaseConUnaHojaDañada(QByteArray& antes)
    {
        const QString archivo = PrimerArranque();
        if (archivo.isEmpty())
            return {};
        AñadePreguntas(archivo, 3000);
        const QList<qint64> hojas = PaginasDeTabla(archivo, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
        EXPECT_GT(hojas.size(), 10);
        if (hojas.size() <= 10)
            return {};
        DañaPagina(archivo, hojas[hojas.size() / 2], char(0xA5));
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        antes = f.readAll();
        return archivo;
    }

    // The damage told once, with the way to repair it; once the start is
    // let go, the file as it was before: nothing written, no log left.
    void DañoDichoSinEscribir(const QString& archivo, const QByteArray& antes)
    {
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La base de datos está dañada."));
        EXPECT_TRUE(avisos.pedidas[0].extendido.contains(QStringLiteral("Vadadidi Velmora la repara")))
            << avisos.pedidas[0].extendido.toStdString();
        Arranque::Libera();
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == antes);
        EXPECT_FALSE(QFileInfo(archivo + QStringLiteral("-wal")).size() > 0);
    }

    QString VersionBD()
    {
        auto rs = BaseDatos()->OpenRecordset(QStringLiteral("select * from Versiones;"));
        return rs->Fields(QStringLiteral("Mayor"))->Value().toString() + u'.' +
               rs->Fields(QStringLiteral("Menor"))->Value().toString();
    }

    CarpetaTemporal tmp;
    QString prog, datos, directorio;
    Arranque::Entorno entorno;
    AvisosDePrueba avisos;
    QStringList dialogos;
};

TEST_F(ArranqueTutor, CarpetaNuevaRecibePreferenciasYBaseDeDatos)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    EXPECT_TRUE(QFileInfo::exists(datos + QStringLiteral("/Velmora.ini")));
    EXPECT_TRUE(QFileInfo::exists(datos + QStringLiteral("/BD.mdb")));
    ASSERT_NE(BaseDatos(), nullptr);
    EXPECT_TRUE(BaseDatos()->IsOpen());
    EXPECT_EQ(ArchivoBaseDatos(), QFileInfo(datos + QStringLiteral("/BD.mdb")).absoluteFilePath());
    EXPECT_EQ(UsuarioActual().Login, kAdmin);
    EXPECT_TRUE(UsuarioActual().Tiene(Permiso::Admin));
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_FALSE(Arranque::EstadoPrograma().Iniciando);
    EXPECT_TRUE(Arranque::EstadoPrograma().ConfirmarCierre);
    EXPECT_EQ(Arranque::EstadoPrograma().UnidadIntercambio, QStringLiteral("A:\\"));
    EXPECT_EQ(Arranque::EstadoPrograma().CreadorPropio, 999999999);
    ASSERT_NE(Arranque::VentanaPrincipal(), nullptr);
    EXPECT_TRUE(Arranque::VentanaPrincipal()->isVisible());
    EXPECT_EQ(VentanaPrincipal(), Arranque::VentanaPrincipal());
    // The splash waits for its timer once the frame is up.
    ASSERT_NE(Splash(), nullptr);
    EXPECT_TRUE(Splash()->Timer1->isActive());
    EXPECT_EQ(Splash()->Timer1->interval(), 3000);
    // The maker file and the own creator row (written once the file's check
    // answers).
    EXPECT_TRUE(QFileInfo::exists(tmp.Ruta(QStringLiteral("config/Corvane/Zub.ini"))));
    ComprobacionArranque::Completa();
    auto rs = BaseDatos()->OpenRecordset(QStringLiteral("select * from Creadores where Index = 999999999;"));
    EXPECT_FALSE(rs->Eof());
    rs->CloseEx();
    EXPECT_TRUE(avisos.pedidas.empty());
}

// The program may be installed where it cannot write: the first start takes
// everything it needs from its folder and writes only in the data folder.
// A database just made is not copied aside before its first upgrade.
TEST_F(ArranqueTutor, PrimerArranqueConLaCarpetaDelProgramaProtegida)
{
    const auto contenido = [this] {
        QStringList l;
        QDirIterator it(prog, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            l << it.next() + u' ' + QString::number(QFileInfo(it.filePath()).size());
        l.sort();
        return l;
    };
    const QStringList antes = contenido();
    SoloLecturaPrueba plantillas(prog + QStringLiteral("/Plantillas"));
    SoloLecturaPrueba programa(prog);
    if (!programa.Activo() || !plantillas.Activo())
        GTEST_SKIP() << "no se puede proteger la carpeta del programa";
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    EXPECT_EQ(VersionBD(), QStringLiteral("2.10"));
    EXPECT_EQ(contenido(), antes);
    EXPECT_EQ(QDir(datos).entryList({QStringLiteral("*.copia-*")}, QDir::AllEntries), QStringList{});
}

TEST_F(ArranqueTutor, BaseDeDatosNuevaQuedaEnLaVersionActual)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    EXPECT_EQ(VersionBD(), QStringLiteral("2.10"));
}

TEST_F(ArranqueTutor, BaseDeDatosMasNuevaTerminaConSuMensaje)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave,
                       QStringLiteral("-fastexit")}),
              Arranque::Continuar);
    BaseDatos()->Execute(QStringLiteral("update Versiones set Mayor = 3 where Key = 'BD';"));
    Arranque::Termina();
    Arranque::Libera();
    avisos.pedidas.clear();
    EXPECT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), 1);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Versión de la base de datos incorrecta"));
    EXPECT_EQ(UsuarioActual().Index, 0);
    EXPECT_EQ(Arranque::VentanaPrincipal(), nullptr);
}

// A database whose table of users has one damaged page: the check when it
// opens finds it, and the start ends with a message that names the file and
// the maintenance program, not with an abort.
TEST_F(ArranqueTutor, PaginaDañadaDeUsuariosTerminaConSuMensaje)
{
    const QString archivo = PrimerArranque();
    ASSERT_FALSE(archivo.isEmpty());
    ASSERT_FALSE(QFileInfo::exists(archivo + QStringLiteral("-wal")) && QFileInfo(archivo + QStringLiteral("-wal")).size() > 0);

    // The page the table's rows start on, overwritten as a bad sector would.
    int pagina = 0, tamaño = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select rootpage, (select page_size from pragma_page_size) from sqlite_master "
                               "where name = 'Usuarios';", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            pagina = sqlite3_column_int(st, 0);
            tamaño = sqlite3_column_int(st, 1);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ASSERT_GT(pagina, 1);
    ASSERT_GT(tamaño, 0);
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(pagina - 1) * tamaño));
        f.write(QByteArray(tamaño, char(0x5a)));
    }

    // With the password given and without: both go through the users.
    for (const QStringList& args : {QStringList{QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave},
                                    QStringList{}}) {
        avisos.pedidas.clear();
        EXPECT_EQ(Arranca(args), 1);
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        const Peticion& x = avisos.pedidas[0];
        EXPECT_EQ(x.mensaje, QStringLiteral("La base de datos está dañada."));
        EXPECT_TRUE(x.extendido.contains(archivo)) << x.extendido.toStdString();
        EXPECT_TRUE(x.extendido.contains(QStringLiteral("Vadadidi Velmora la repara")));
        EXPECT_TRUE(x.extendido.contains(QStringLiteral("está dañada"))) << x.extendido.toStdString();
        EXPECT_EQ(x.estilo & 0x70, 16);
        EXPECT_EQ(UsuarioActual().Index, 0);
        EXPECT_EQ(Arranque::VentanaPrincipal(), nullptr);
        Arranque::Libera();
    }
}

// Damage the login does not read: the window shows while the file's check
// runs beside it, and closes when it finds the damage (or does not show,
// when the answer came first); the start ends with its message, and the
// file is as it was (the start's own writes waited).
TEST_F(ArranqueTutor, BaseDañadaCierraLaEntradaConSuMensaje)
{
    QByteArray antes;
    const QString archivo = BaseConUnaHojaDañada(antes);
    ASSERT_FALSE(archivo.isEmpty());
    QFile f(archivo);

    bool cerradaPorLaComprobacion = false;
    FijaEjecutorDialogos([&](QDialog& d) {
        dialogos << d.objectName();
        QEventLoop bucle;
        bool agotado = false;
        QObject::connect(&d, &QDialog::finished, &bucle, &QEventLoop::quit);
        QTimer::singleShot(30000, &bucle, [&] {
            agotado = true;
            bucle.quit();
        });
        d.show();
        bucle.exec();
        cerradaPorLaComprobacion = !agotado;
        if (agotado)
            d.reject();
        return d.result();
    });
    avisos.pedidas.clear();
    EXPECT_EQ(Arranca({}), 1);
    // A check that answers before the window shows ends the start there.
    EXPECT_LE(dialogos.size(), 1);
    if (!dialogos.isEmpty())
        EXPECT_TRUE(cerradaPorLaComprobacion);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La base de datos está dañada."));
    EXPECT_TRUE(avisos.pedidas[0].extendido.contains(QStringLiteral("Vadadidi Velmora la repara")))
        << avisos.pedidas[0].extendido.toStdString();
    EXPECT_EQ(UsuarioActual().Index, 0);
    EXPECT_EQ(Arranque::VentanaPrincipal(), nullptr);
    Arranque::Libera();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == antes);
    EXPECT_FALSE(QFileInfo(archivo + QStringLiteral("-wal")).size() > 0);
}

// The check of the database's file held back until let go (or ten seconds
// pass), for the file given alone. What the check's thread notes outlives
// this object: a thread late to reach the file may come after it is gone.
class ComprobacionRetenida {
public:
    explicit ComprobacionRetenida(const QString& archivo)
    {
        const QString propio = QFileInfo(archivo).canonicalFilePath();
        FijaAntesDeComprobarAparte([estado = estado_, propio](const QString& ruta) {
            if (QFileInfo(ruta).canonicalFilePath() != propio)
                return;
            estado->retenida = true;
            estado->suelta.wait_for(std::chrono::seconds(10));
        });
    }
    ~ComprobacionRetenida()
    {
        Suelta();
        FijaAntesDeComprobarAparte({});
    }
    void Suelta()
    {
        if (!estado_->soltada.exchange(true))
            estado_->soltar.set_value();
    }
    bool Retenida() const { return estado_->retenida; }
    bool Soltada() const { return estado_->soltada; }

private:
    struct Estado {
        std::promise<void> soltar;
        std::shared_future<void> suelta = soltar.get_future().share();
        std::atomic<bool> retenida{false}, soltada{false};
    };
    std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
};

// After the login the main window opens at once while the file's check
// still runs; the start's own writes wait for its answer, and a write of
// the session waits for it too, after them.
TEST_F(ArranqueTutor, LaVentanaPrincipalNoEsperaALaComprobacion)
{
    const QString archivo = PrimerArranque();
    ASSERT_FALSE(archivo.isEmpty());
    QStringList orden;
    Arranque::Gancho().ImportaPlantillasPagina = [&](cDatabase&) { orden << QStringLiteral("plantillas"); };
    ComprobacionRetenida retenida(archivo);
    ASSERT_EQ(
        Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave, QStringLiteral("-fastexit")}),
        Arranque::Continuar);
    ASSERT_NE(Arranque::VentanaPrincipal(), nullptr);
    EXPECT_TRUE(Arranque::VentanaPrincipal()->isVisible());
    // The check's thread may not have reached the file yet on a busy machine.
    QElapsedTimer t;
    t.start();
    while (!retenida.Retenida() && !t.hasExpired(10000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(retenida.Retenida());
    EXPECT_EQ(BaseDatos()->GetConnection()->Comprobacion(), EstadoComprobacion::EnCurso);
    t.restart();
    while (!t.hasExpired(100))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(orden, QStringList{});

    // Let go from another thread while this one writes: the write returns
    // only after it, and the start's writes come first.
    std::thread soltador([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        retenida.Suelta();
    });
    BaseDatos()->Execute(QStringLiteral("insert into Formularios (Nombre) values ('de la sesión');"));
    const bool soltadaAntes = retenida.Soltada();
    orden << QStringLiteral("sesión");
    soltador.join();
    EXPECT_TRUE(soltadaAntes);
    EXPECT_EQ(orden, (QStringList{QStringLiteral("plantillas"), QStringLiteral("sesión")}));
    // Run once: the answer seen from the event loop runs nothing again.
    t.restart();
    while (!t.hasExpired(100))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(orden.size(), 2);
    EXPECT_TRUE(avisos.pedidas.empty());
}

// Without a write meanwhile, the start's writes run when the check answers,
// from the event loop.
TEST_F(ArranqueTutor, LasEscriturasDelArranqueCorrenAlResponderLaComprobacion)
{
    const QString archivo = PrimerArranque();
    ASSERT_FALSE(archivo.isEmpty());
    int plantillas = 0;
    Arranque::Gancho().ImportaPlantillasPagina = [&](cDatabase&) { ++plantillas; };
    ComprobacionRetenida retenida(archivo);
    ASSERT_EQ(
        Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave, QStringLiteral("-fastexit")}),
        Arranque::Continuar);
    EXPECT_TRUE(Arranque::VentanaPrincipal()->isVisible());
    EXPECT_EQ(plantillas, 0);
    retenida.Suelta();
    QElapsedTimer t;
    t.start();
    while (plantillas == 0 && !t.hasExpired(10000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(plantillas, 1);
    EXPECT_EQ(BaseDatos()->GetConnection()->Comprobacion(), EstadoComprobacion::Sana);
}

// Ended before the check answers: the end waits for the answer and the
// start's writes are made, not dropped.
TEST_F(ArranqueTutor, ElFinAntesDeLaRespuestaHaceLasEscriturasDelArranque)
{
    const QString archivo = PrimerArranque();
    ASSERT_FALSE(archivo.isEmpty());
    int plantillas = 0;
    Arranque::Gancho().ImportaPlantillasPagina = [&](cDatabase&) { ++plantillas; };
    ComprobacionRetenida retenida(archivo);
    ASSERT_EQ(
        Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave, QStringLiteral("-fastexit")}),
        Arranque::Continuar);
    EXPECT_EQ(plantillas, 0);
    std::thread soltador([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        retenida.Suelta();
    });
    Arranque::Termina();
    const bool soltadaAntes = retenida.Soltada();
    soltador.join();
    EXPECT_TRUE(soltadaAntes);
    EXPECT_EQ(plantillas, 1);
}

// A write made while the login window shows waits for the check too, and
// the start's writes come before it.
TEST_F(ArranqueTutor, UnaEscrituraDuranteLaEntradaVaTrasLasDelArranque)
{
    const QString archivo = PrimerArranque();
    ASSERT_FALSE(archivo.isEmpty());
    QStringList orden;
    Arranque::Gancho().ImportaPlantillasPagina = [&](cDatabase&) { orden << QStringLiteral("plantillas"); };
    ComprobacionRetenida retenida(archivo);
    FijaEjecutorDialogos([&](QDialog& d) {
        std::thread soltador([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            retenida.Suelta();
        });
        BaseDatos()->Execute(QStringLiteral("insert into Formularios (Nombre) values ('de la entrada');"));
        orden << QStringLiteral("entrada");
        soltador.join();
        if (EntraUsuario(*BaseDatos(), kAdmin, kClave, true, false))
            d.accept();
        return d.result();
    });
    ASSERT_EQ(Arranca({QStringLiteral("-fastexit")}), Arranque::Continuar);
    ComprobacionArranque::Completa();
    EXPECT_EQ(orden, (QStringList{QStringLiteral("plantillas"), QStringLiteral("entrada")}));
}

// Damage the check finds once the main window shows: the window closes with
// the message that names the file and the maintenance program, and the file
// is as it was.
TEST_F(ArranqueTutor, DañoHalladoConLaVentanaAbiertaLaCierraConSuMensaje)
{
    QByteArray antes;
    const QString archivo = BaseConUnaHojaDañada(antes);
    ASSERT_FALSE(archivo.isEmpty());
    int plantillas = 0;
    Arranque::Gancho().ImportaPlantillasPagina = [&](cDatabase&) { ++plantillas; };

    ComprobacionRetenida retenida(archivo);
    avisos.pedidas.clear();
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    QPointer<QWidget> ventana = Arranque::VentanaPrincipal();
    ASSERT_NE(ventana, nullptr);
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_TRUE(avisos.pedidas.empty());
    retenida.Suelta();
    QElapsedTimer t;
    t.start();
    while (ventana && ventana->isVisible() && !t.hasExpired(10000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(ventana && ventana->isVisible());
    EXPECT_EQ(plantillas, 0);
    DañoDichoSinEscribir(archivo, antes);
}

// The teacher ends the program before the check of a damaged file answers:
// the end waits for the answer and tells the damage, once, writing nothing.
TEST_F(ArranqueTutor, UnFinAntesDeHallarElDañoLoDice)
{
    QByteArray antes;
    const QString archivo = BaseConUnaHojaDañada(antes);
    ASSERT_FALSE(archivo.isEmpty());
    int plantillas = 0;
    Arranque::Gancho().ImportaPlantillasPagina = [&](cDatabase&) { ++plantillas; };
    ComprobacionRetenida retenida(archivo);
    avisos.pedidas.clear();
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    EXPECT_TRUE(avisos.pedidas.empty());
    std::thread soltador([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        retenida.Suelta();
    });
    Arranque::Termina();
    soltador.join();
    Arranque::Termina();
    EXPECT_EQ(plantillas, 0);
    DañoDichoSinEscribir(archivo, antes);
}

// An upgrade step that fails names the file, the copy taken before it and
// the maintenance program.
TEST_F(ArranqueTutor, ActualizacionFallidaNombraElArchivoYLaCopia)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave,
                       QStringLiteral("-fastexit")}),
              Arranque::Continuar);
    const QString archivo = ArchivoBaseDatos();
    // One step short, and the table that step changes gone.
    BaseDatos()->Execute(QStringLiteral("update Versiones set Menor = 9 where Key = 'BD';"));
    BaseDatos()->Execute(QStringLiteral("drop table Preguntas;"));
    Arranque::Termina();
    Arranque::Libera();
    avisos.pedidas.clear();
    EXPECT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), 1);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const Peticion& x = avisos.pedidas[0];
    EXPECT_EQ(x.mensaje, QStringLiteral("No se puede usar la base de datos."));
    EXPECT_TRUE(x.extendido.contains(QStringLiteral("no puede actualizar la base de datos «") + archivo + u'»'))
        << x.extendido.toStdString();
    EXPECT_TRUE(x.extendido.contains(QStringLiteral("Vadadidi Velmora")));
    EXPECT_TRUE(x.extendido.contains(QStringLiteral("«") + archivo + QStringLiteral(".copia-2.9.0»")))
        << x.extendido.toStdString();
}

// A start whose writes are stopped (by a limit on the size of files, as a
// full disk would stop them) says why, whatever it was writing: the database
// made from the template, the index it reads a file in write-ahead mode
// through, an upgrade. Never that the file may be damaged or the
// installation broken, nor that the disk is full.
TEST_F(ArranqueTutor, UnArranqueConElDiscoLlenoLoDice)
{
    struct Caso {
        const char* nombre;
        std::function<void()> prepara; // on the file a first start made
        rlim_t limite;
        bool sinBase = false;
    };
    const std::vector<Caso> casos = {
        {"la base que se crea de la plantilla", [] {}, 32 * 1024, true},
        {"el índice de una base en modo WAL", [] {}, 16 * 1024},
        {"una actualización",
         [] { BaseDatos()->Execute(QStringLiteral("update Versiones set Menor = 9 where Key = 'BD';")); }, 64 * 1024},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(datos).removeRecursively();
        QString archivo;
        if (!c.sinBase) {
            ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave,
                               QStringLiteral("-fastexit")}),
                      Arranque::Continuar);
            archivo = ArchivoBaseDatos();
            c.prepara();
            Arranque::Termina();
            Arranque::Libera();
        }
        avisos.pedidas.clear();
        int r = 0;
        {
            LimiteTamañoArchivos limite(c.limite);
            r = Arranca(
                {QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave, QStringLiteral("-fastexit")});
        }
        EXPECT_EQ(r, 1);
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        const Peticion& x = avisos.pedidas[0];
        EXPECT_EQ(x.mensaje, QStringLiteral("Un archivo ha llegado a su tamaño máximo."));
        EXPECT_TRUE(x.extendido.contains(QStringLiteral("No se puede escribir en la carpeta ") + datos
                                         + QStringLiteral(": ") + MotivoLimiteTamaño()))
            << x.extendido.toStdString();
        for (const char* falso : {"esté dañada", "Vadadidi", "Reinstale", "Plantillas", "Compruebe que la ruta", "disk",
                                  "espacio", "disco está lleno"})
            EXPECT_FALSE(x.extendido.contains(QString::fromUtf8(falso))) << falso << ": " << x.extendido.toStdString();
        Arranque::Termina();
        Arranque::Libera();
    }
}

// A database damaged in any way the start can meet tells the teacher to
// repair it with Vadadidi Velmora, a damaged header (which reads as no
// database at all) included.
TEST_F(ArranqueTutor, UnaBaseDañadaAlArrancarNombraAVadadidi)
{
    const QString archivo = PrimerArranque();
    ASSERT_FALSE(archivo.isEmpty());
    AñadePreguntas(archivo, 3000);
    EjecutaEn(archivo, "pragma journal_mode=delete;");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sana = f.readAll();
    f.close();
    const auto cambia = [&](qint64 desde, const QByteArray& bytes) {
        QByteArray b = sana;
        b.replace(desde, bytes.size(), bytes);
        return b;
    };
    const std::pair<const char*, QByteArray> casos[] = {
        {"la primera página borrada", cambia(0, QByteArray(4096, '\0'))},
        {"el tamaño de página de la cabecera", cambia(16, QByteArray("\x01\x01", 2))},
        {"la cabecera sobrescrita", cambia(0, QByteArray(100, char(0x5a)))},
        {"cortada por la mitad", sana.left(sana.size() / 2)},
        {"una página de preguntas",
         cambia(PaginasDeTabla(archivo, QStringLiteral("Preguntas"), QStringLiteral("leaf")).value(20) * 4096 - 4096
                    + 100,
                QByteArray(400, char(0xA5)))},
    };
    for (const auto& [nombre, bytes] : casos) {
        SCOPED_TRACE(nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        avisos.pedidas.clear();
        const int r = Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave});
        // Damage the login does not read may be found once the main window
        // shows, which then closes with the same message.
        QPointer<QWidget> ventana = Arranque::VentanaPrincipal();
        if (r == Arranque::Continuar) {
            QElapsedTimer t;
            t.start();
            while (ventana && ventana->isVisible() && !t.hasExpired(10000))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } else
            EXPECT_EQ(r, 1);
        EXPECT_FALSE(ventana && ventana->isVisible());
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_TRUE(avisos.pedidas[0].extendido.contains(QStringLiteral("Vadadidi Velmora")))
            << avisos.pedidas[0].extendido.toStdString();
        EXPECT_TRUE(avisos.pedidas[0].extendido.contains(archivo)) << avisos.pedidas[0].extendido.toStdString();
        Arranque::Termina();
        Arranque::Libera();
    }
}

// What dead package operations left (a restore's earlier database among
// it) is told however the start ends once it has read the settings: after
// the message of a database it cannot use, when nobody logs in, and with the
// main window; not on the help alone.
TEST_F(ArranqueTutor, LosRestosSeDicenComoQuieraQueTermineElArranque)
{
    const QString archivo = PrimerArranque();
    ASSERT_FALSE(archivo.isEmpty());
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sana = f.readAll();
    f.close();
    const QStringList entra = {QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave,
                               QStringLiteral("-fastexit")};
    struct Caso {
        const char* nombre;
        QByteArray base;
        QStringList argumentos;
        int codigo;
        int avisosAntes; // the prompts the start had shown then; -1: not told
    };
    const Caso casos[] = {
        {"una base que no se puede usar", QByteArray(8192, 'x'), entra, 1, 1},
        {"nadie entra", sana, {QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:MAL")}, 0, 0},
        {"con la ventana principal", sana, entra, Arranque::Continuar, 0},
        {"la ayuda", sana, {QStringLiteral("-?")}, 0, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(c.base), c.base.size());
        f.close();
        avisos.pedidas.clear();
        int dichos = -1;
        Arranque::Gancho().RestosOperaciones = [&] { dichos = int(avisos.pedidas.size()); };
        EXPECT_EQ(Arranca(c.argumentos), c.codigo);
        EXPECT_EQ(dichos, c.avisosAntes);
        Arranque::Termina();
        Arranque::Libera();
    }
}

TEST_F(ArranqueTutor, OpcionesDeLaLineaDeComandos)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave,
                       QStringLiteral("-fastexit"), QStringLiteral("-debug"), QStringLiteral("-fdd:"),
                       QStringLiteral("-lang:xx")}),
              Arranque::Continuar);
    // A locale without its file leaves the built-in texts.
    ASSERT_NE(Arranque::Localizador(), nullptr);
    EXPECT_TRUE(Arranque::Localizador()->GetCurrentLocal().isEmpty());
    EXPECT_EQ(Arranque::Localizador()->AppID, QStringLiteral("VelmoraTutor"));
    EXPECT_EQ(Globales::Consts(3), QStringLiteral("Inicialización de Velmora"));
    EXPECT_FALSE(Arranque::EstadoPrograma().ConfirmarCierre);
    EXPECT_TRUE(Arranque::EstadoPrograma().Debug);
    EXPECT_EQ(Arranque::EstadoPrograma().UnidadIntercambio, QStringLiteral("A:\\"));
}

TEST_F(ArranqueTutor, ContraseñaIncorrectaTerminaSinNadieDentro)
{
    bool ventanaPedida = false;
    Arranque::Gancho().CreaVentanaPrincipal = [&]() -> QWidget* {
        ventanaPedida = true;
        return nullptr;
    };
    EXPECT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:MAL")}), 0);
    EXPECT_EQ(UsuarioActual().Index, 0);
    // The welcome window was offered, and cancelled.
    EXPECT_EQ(dialogos, QStringList{QStringLiteral("frmBienvenida")});
    EXPECT_FALSE(ventanaPedida);
    EXPECT_EQ(Arranque::VentanaPrincipal(), nullptr);
    EXPECT_TRUE(Arranque::EstadoPrograma().Terminado);
    // The orderly end closed the database and the settings.
    EXPECT_FALSE(BaseDatos()->IsOpen());
    QString ruta;
    std::int16_t s = 0, l = 0;
    IniFilePlus::GetIniFileInfo(ruta, s, l);
    EXPECT_TRUE(ruta.isEmpty());
}

TEST_F(ArranqueTutor, ConOldloginSePideLaVentanaClasica)
{
    EXPECT_EQ(Arranca({QStringLiteral("-oldlogin")}), 0);
    EXPECT_EQ(dialogos, QStringList{QStringLiteral("frmLogin")});
    EXPECT_EQ(UsuarioActual().Index, 0);
}

TEST_F(ArranqueTutor, LaVentanaDeBienvenidaDejaEntrar)
{
    FijaEjecutorDialogos([this](QDialog& d) {
        dialogos << d.objectName();
        if (EntraUsuario(*BaseDatos(), kAdmin, kClave, true, false))
            d.accept();
        return d.result();
    });
    ASSERT_EQ(Arranca({}), Arranque::Continuar);
    EXPECT_EQ(UsuarioActual().Login, kAdmin);
}

// The start's silent bookkeeping waits until the login window is on screen,
// and has run before anybody can log in; without a window, before the login
// returns, whoever logs in or not.
TEST_F(ArranqueTutor, LoQueEsperaAlPintadoCorreAntesDeEntrar)
{
    int borrados = 0;
    Arranque::Gancho().BorradosDiferidos = [&] { ++borrados; };
    const auto creadorPropio = [] {
        auto rs = BaseDatos()->OpenRecordset(QStringLiteral("select * from Creadores where Index = 999999999;"));
        const bool hay = !rs->Eof();
        rs->CloseEx();
        return hay;
    };
    bool antesDePintar = false, pendienteAlPintar = true, creadorAlPintar = false;
    FijaEjecutorDialogos([&](QDialog& d) {
        antesDePintar = borrados == 0 && TrasPintar::Pendiente() && !creadorPropio();
        d.show();
        QElapsedTimer t;
        t.start();
        // The creator row waits for the file's check, which answers while
        // the window shows.
        while ((borrados == 0 || !creadorPropio()) && !t.hasExpired(10000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        pendienteAlPintar = TrasPintar::Pendiente();
        creadorAlPintar = creadorPropio();
        if (EntraUsuario(*BaseDatos(), kAdmin, kClave, true, false))
            d.accept();
        return d.result();
    });
    ASSERT_EQ(Arranca({}), Arranque::Continuar);
    EXPECT_TRUE(antesDePintar);
    EXPECT_FALSE(pendienteAlPintar);
    EXPECT_TRUE(creadorAlPintar);
    EXPECT_EQ(borrados, 1);
}

// A check that answers before the login window is painted, events run
// meanwhile: the start's writes still wait for that window on screen.
TEST_F(ArranqueTutor, LasEscriturasDelArranqueEsperanALaEntradaPintada)
{
    PrimerArranque();
    int plantillas = 0;
    Arranque::Gancho().ImportaPlantillasPagina = [&](cDatabase&) { ++plantillas; };
    EstadoComprobacion alPedir = EstadoComprobacion::EnCurso;
    int antesDePintar = -1;
    FijaEjecutorDialogos([&](QDialog& d) {
        QElapsedTimer t;
        t.start();
        while (BaseDatos()->GetConnection()->Comprobacion() == EstadoComprobacion::EnCurso && !t.hasExpired(10000))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        alPedir = BaseDatos()->GetConnection()->Comprobacion();
        t.restart();
        while (!t.hasExpired(100))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        antesDePintar = plantillas;
        d.show();
        t.restart();
        while (plantillas == 0 && !t.hasExpired(10000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (EntraUsuario(*BaseDatos(), kAdmin, kClave, true, false))
            d.accept();
        return d.result();
    });
    ASSERT_EQ(Arranca({}), Arranque::Continuar);
    EXPECT_EQ(alPedir, EstadoComprobacion::Sana);
    EXPECT_EQ(antesDePintar, 0);
    EXPECT_EQ(plantillas, 1);
}

TEST_F(ArranqueTutor, SinVentanaPintadaLoDiferidoCorreIgual)
{
    for (const bool entra : {false, true}) {
        SCOPED_TRACE(entra);
        int borrados = 0;
        Arranque::Gancho().BorradosDiferidos = [&] { ++borrados; };
        // The window is closed unpainted, or nobody is asked.
        const QStringList args = entra ? QStringList{QStringLiteral("-uname:") + kAdmin,
                                                     QStringLiteral("-passwd:") + kClave}
                                       : QStringList{};
        const int r = Arranca(args);
        EXPECT_EQ(r, entra ? Arranque::Continuar : 0);
        EXPECT_EQ(borrados, 1);
        EXPECT_FALSE(TrasPintar::Pendiente());
        Arranque::Termina();
        Arranque::Libera();
    }
}

// The login window's read of the users raises as it is made, before any
// paint: what waited for that paint still runs for this start, and the
// start ends with the database's message.
TEST_F(ArranqueTutor, UnaEntradaQueFallaAntesDePintarseHaceLoDiferido)
{
    int borrados = 0;
    Arranque::Gancho().BorradosDiferidos = [&] { ++borrados; };
    Arranque::Gancho().BaseAbierta = [] {
        BaseDatos()->Execute(QStringLiteral("alter table Usuarios rename to UsuariosFuera"));
    };
    EXPECT_EQ(Arranca({}), 1);
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_EQ(borrados, 1);
    EXPECT_FALSE(TrasPintar::Pendiente());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("No se puede usar la base de datos."));
}

TEST_F(ArranqueTutor, PreferenciasDañadasSeApartanConSuMensaje)
{
    QDir().mkpath(datos);
    QByteArray dañado;
    for (int i = 0; i < NucleoIni::MaxSecciones + 50; ++i)
        dañado += "[S" + QByteArray::number(i) + "]\r\nk=v\r\n";
    {
        QFile f(datos + QStringLiteral("/Velmora.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dañado);
    }
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    ASSERT_FALSE(avisos.pedidas.empty());
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(QStringLiteral("El archivo Velmora.ini estaba dañado")));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Inicialización de Velmora"));
    // The template took its place and the damaged one is kept aside.
    QFile nuevo(datos + QStringLiteral("/Velmora.ini"));
    ASSERT_TRUE(nuevo.open(QIODevice::ReadOnly));
    EXPECT_NE(nuevo.readAll(), dañado);
    bool apartado = false;
    for (const QFileInfo& fi : QDir(datos).entryInfoList(QDir::Files)) {
        QFile f(fi.absoluteFilePath());
        if (f.open(QIODevice::ReadOnly) && f.readAll() == dañado)
            apartado = true;
    }
    EXPECT_TRUE(apartado);
}

TEST_F(ArranqueTutor, LaAyudaTerminaAntesDeLasPreferencias)
{
    EXPECT_EQ(Arranca({QStringLiteral("-?")}), 0);
    EXPECT_EQ(dialogos, QStringList{QStringLiteral("frmAyudaLineaComandos")});
    EXPECT_FALSE(QFileInfo::exists(datos + QStringLiteral("/Velmora.ini")));
}

TEST_F(ArranqueTutor, JPEGQueNoCargaTerminaConSuMensaje)
{
    Arranque::Gancho().CompruebaLibreriaJPEG = [] { LanzaError(48, QStringLiteral("no carga"), QStringLiteral("x")); };
    EXPECT_EQ(Arranca({}), 1);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("Imposible cargar ijl11.dll. Por favor, vuelva a instalar la aplicación."));
}

TEST_F(ArranqueTutor, PlantillasDePaginaQueFallanSeAvisanYSigue)
{
    Arranque::Gancho().ImportaPlantillasPagina = [](cDatabase&) {
        LanzaError(53, QStringLiteral("No se ha encontrado el archivo"), QStringLiteral("cFormList"));
    };
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    ComprobacionArranque::Completa();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(QStringLiteral("Ocurrió un problema al importar")));
}

TEST_F(ArranqueTutor, PantallaPequeñaAvisaYSigue)
{
    entorno.pantalla = [] { return QSize(640, 480); };
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La resolución de pantalla es demasiado baja."));
    EXPECT_TRUE(avisos.pedidas[0].extendido.contains(QStringLiteral("640 por 480")));
    EXPECT_TRUE(Arranque::VentanaPrincipal()->isVisible());
}

// The administrator's starting password comes from the settings: a new
// database gets it, and it is the one the login warns about.
class ContraseñaInicial : public ArranqueTutor, public ::testing::WithParamInterface<bool> {};

TEST_P(ContraseñaInicial, DesdeLasPreferencias)
{
    // A first start killed before the new database took its name leaves only
    // its temporary copy of the template: the next start must still give the
    // administrator the installation's password, not the shipped one.
    if (!GetParam()) {
        QDir().mkpath(datos);
        ASSERT_TRUE(QFile::copy(prog + QStringLiteral("/Plantillas/BD.mdb"), datos + QStringLiteral("/~a1b2c3d.tmp")));
    }
    QFile plantilla(prog + QStringLiteral("/Plantillas/Velmora.ini"));
    ASSERT_TRUE(plantilla.open(QIODevice::ReadOnly));
    QByteArray ini = plantilla.readAll();
    plantilla.close();
    if (ini.contains("AdminDefaultPasswd="))
        ini.replace("AdminDefaultPasswd=MOLDUBE", "AdminDefaultPasswd=Otra2024");
    else
        ini.replace("[GENERAL]\r\n", "[GENERAL]\r\nAdminDefaultPasswd=Otra2024\r\n");
    ASSERT_TRUE(plantilla.open(QIODevice::WriteOnly | QIODevice::Truncate));
    plantilla.write(ini);
    plantilla.close();

    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:Otra2024")}), Arranque::Continuar);
    EXPECT_EQ(UsuarioActual().Login, kAdmin);
    EXPECT_EQ(ContraseñaAdministradorPredeterminada(), QStringLiteral("Otra2024"));
    EXPECT_FALSE(EntraUsuario(*BaseDatos(), kAdmin, kClave, true, false));
    // Through a login window the unchanged password is warned about.
    avisos.pedidas.clear();
    ASSERT_TRUE(EntraUsuario(*BaseDatos(), kAdmin, QStringLiteral("Otra2024"), false, false));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(QStringLiteral("La cuenta de administrador tiene fijada")));
    // A database that is not new keeps the password it has.
    BaseDatos()->Execute(QStringLiteral("update Usuarios set Passwd = %1 where Login = 'ADMINISTRADOR';")
                             .arg(HashDe(kClave)));
    Arranque::Termina();
    Arranque::Libera();
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
}

INSTANTIATE_TEST_SUITE_P(ArranqueTutor, ContraseñaInicial, ::testing::Values(true, false));

// What the layers below the shell are handed at start-up: the list fillers'
// database, the data context, and the user's rights for the main window.
TEST_F(ArranqueTutor, LasCapasInferioresRecibenSuContexto)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    QListWidget lista;
    LlenaLista(&lista, QStringLiteral("select * from Usuarios order by Login;"), QStringLiteral("Login"), true,
               QStringLiteral("Index"));
    ASSERT_EQ(lista.count(), 1);
    EXPECT_EQ(lista.item(0)->text(), kAdmin);
    EXPECT_EQ(ItemData(&lista, 0), UsuarioActual().Index);

    const Contexto& c = ContextoDatos();
    EXPECT_EQ(c.bd, BaseDatos());
    EXPECT_EQ(c.creadorPropio, 999999999);
    EXPECT_EQ(c.imagesPath, Opciones().ImagesPath);
    EXPECT_EQ(c.tituloPrograma, TituloAplicacion());
    ASSERT_TRUE(bool(c.hashContraseña));
    QString abc = QStringLiteral("abc");
    EXPECT_EQ(c.hashContraseña(abc), 50860226);

    FrmMain* principal = FrmMain::Instancia();
    ASSERT_NE(principal, nullptr);
    EXPECT_TRUE(principal->Derechos().Admin);
    EXPECT_EQ(principal->Derechos().Pregs, UsuarioActual().Tiene(Permiso::Pregs));
}

// Category lists left in the database by an instance that ended badly are
// gone at the next start.
TEST_F(ArranqueTutor, ListasDeCategoriasHuerfanasSeVacianAlArrancar)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave,
                       QStringLiteral("-fastexit")}),
              Arranque::Continuar);
    BaseDatos()->Execute(QStringLiteral("insert into ListaListasCategs (Categ, Cuenta) values (1, 1);"));
    BaseDatos()->Execute(QStringLiteral("insert into ListaCategs (Base, Categ) values (1, 1);"));
    Arranque::Termina();
    Arranque::Libera();
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    ComprobacionArranque::Completa();
    for (const char* tabla : {"ListaListasCategs", "ListaCategs"}) {
        auto rs = BaseDatos()->OpenRecordset(QStringLiteral("select * from %1;").arg(QLatin1String(tabla)));
        EXPECT_TRUE(rs->Eof()) << tabla;
        rs->CloseEx();
    }
}

// A second start of the real program hands its command over and ends.
TEST_F(ArranqueTutor, SegundaInstanciaEntregaActivarYElPaquete)
{
    const QString programa = CarpetaProgramas() + QStringLiteral("/velmora-tutor");
    if (!QFileInfo::exists(programa))
        GTEST_SKIP() << "sin el programa";
    QStringList recibidos;
    Arranque::Gancho().Despachador = [&](const QString& w, const QString& p) { recibidos << w + u'|' + p; };
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);

    QProcess segunda;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.Ruta(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_DATOS"), tmp.Ruta(QStringLiteral("otros")));
    env.insert(QStringLiteral("VELMORA_FIN_TRAS_MS"), QStringLiteral("200"));
    segunda.setProcessEnvironment(env);
    segunda.setWorkingDirectory(tmp.Ruta());
    QEventLoop bucle;
    QObject::connect(&segunda, &QProcess::finished, &bucle, &QEventLoop::quit);
    QTimer::singleShot(30000, &bucle, &QEventLoop::quit);
    segunda.start(programa, {QStringLiteral("-fastexit"), QStringLiteral("paquete.pkg")});
    bucle.exec();
    ASSERT_EQ(segunda.state(), QProcess::NotRunning);
    EXPECT_EQ(segunda.exitCode(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(recibidos, (QStringList{QStringLiteral("Activar|"),
                                      QStringLiteral("Importar|") + tmp.Ruta(QStringLiteral("paquete.pkg"))}));
    // It ended before its own settings.
    EXPECT_FALSE(QFileInfo::exists(tmp.Ruta(QStringLiteral("otros/Velmora.ini"))));
}

// ---------------------------------------------------------------------------
// The orderly end.

TEST_F(ArranqueTutor, CierreConPreguntaYFinOrdenado)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    QPointer<QWidget> v = Arranque::VentanaPrincipal();
    avisos.Responde(RespuestaMsg::No);
    EXPECT_FALSE(v->close());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("¿Realmente desea cerrar %1?").arg(TituloAplicacion()));
    EXPECT_EQ(avisos.pedidas[0].estilo & 0xF, 4);
    EXPECT_EQ(avisos.pedidas[0].estilo & 0x300, 256); // No by default
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(Arranque::EstadoPrograma().Terminado);
    EXPECT_TRUE(BaseDatos()->IsOpen());

    avisos.Responde(RespuestaMsg::Si);
    EXPECT_TRUE(v->close());
    EXPECT_TRUE(Arranque::EstadoPrograma().Terminado);
    EXPECT_FALSE(BaseDatos()->IsOpen());
}

TEST_F(ArranqueTutor, FastexitCierraSinPreguntar)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave,
                       QStringLiteral("-fastexit")}),
              Arranque::Continuar);
    EXPECT_TRUE(Arranque::VentanaPrincipal()->close());
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_TRUE(Arranque::EstadoPrograma().Terminado);
}

TEST_F(ArranqueTutor, FinGuardaPreferenciasCambiadasYCierraLaBase)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    IniFilePlus::WriteIniValue(QStringLiteral("GENERAL"), QStringLiteral("Prueba"), QStringLiteral("42"));
    Arranque::Termina();
    EXPECT_FALSE(BaseDatos()->IsOpen());
    EXPECT_EQ(Splash(), nullptr);
    QFile f(datos + QStringLiteral("/Velmora.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Prueba=42"));
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(ArranqueTutor, ListasDeCategoriasSoloSeRevisanEnDepuracion)
{
    for (const bool debug : {false, true}) {
        QStringList args{QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave};
        if (debug)
            args << QStringLiteral("-debug");
        ASSERT_EQ(Arranca(args), Arranque::Continuar);
        cDatabase* bd = BaseDatos();
        bd->Execute(QStringLiteral("insert into ListaListasCategs (Categ, Cuenta) values (1, 1);"));
        bd->Execute(QStringLiteral("insert into ListaCategs (Base, Categ) values (1, 1);"));
        avisos.pedidas.clear();
        Arranque::Termina();
        cDatabase otra;
        otra.DatasourceType(0);
        otra.OpenMDB(datos + QStringLiteral("/BD.mdb"));
        auto rs = otra.OpenRecordset(QStringLiteral("select * from ListaListasCategs;"));
        EXPECT_EQ(rs->Eof(), debug) << debug;
        rs->CloseEx();
        rs = otra.OpenRecordset(QStringLiteral("select * from ListaCategs;"));
        EXPECT_EQ(rs->Eof(), debug) << debug;
        rs->CloseEx();
        if (!debug) {
            EXPECT_TRUE(avisos.pedidas.empty());
            otra.Execute(QStringLiteral("delete from ListaListasCategs;"));
            otra.Execute(QStringLiteral("delete from ListaCategs;"));
            otra.Execute(QStringLiteral("insert into ListaListasCategs (Categ, Cuenta) values (1, 1);"));
        } else {
            ASSERT_EQ(avisos.pedidas.size(), 1u);
            EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(QStringLiteral("La tabla ListaListasCategs no está vacía")));
            EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Comprobación de cierre"));
        }
        otra.CloseEx();
        Arranque::Libera();
    }
}

TEST_F(ArranqueTutor, FinAvisaCuandoNoPuedeGuardar)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    IniFilePlus::WriteIniValue(QStringLiteral("GENERAL"), QStringLiteral("Prueba"), QStringLiteral("42"));
    // A folder where the file was: it can be neither removed nor written.
    const QString ruta = datos + QStringLiteral("/Velmora.ini");
    ASSERT_TRUE(QFile::remove(ruta));
    ASSERT_TRUE(QDir().mkpath(ruta + QStringLiteral("/x")));
    Arranque::Termina();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Ha habido problemas guardando las preferencias. Puede que "
                                                        "algunas de ellas se hayan perdido."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Cerrar Velmora"));
    EXPECT_FALSE(BaseDatos()->IsOpen());
}

TEST_F(ArranqueTutor, ReinicioEntregaUnaFichaYNoLaContraseña)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}), Arranque::Continuar);
    QString programa;
    QStringList args;
    int lanzados = 0;
    SolicitaReinicio();
    ParametrosFin p;
    p.bd = BaseDatos();
    p.lanza = [&](const QString& prog, const QStringList& a) {
        ++lanzados;
        programa = prog;
        args = a;
        return true;
    };
    bool enlaceCerrado = false;
    p.antesDeReiniciar = [&] { enlaceCerrado = true; };
    Arranque::EstadoPrograma().Terminado = true;
    FinPrograma(p);
    EXPECT_EQ(lanzados, 1);
    EXPECT_TRUE(enlaceCerrado);
    EXPECT_FALSE(ReinicioSolicitado());
    EXPECT_EQ(programa, QCoreApplication::applicationFilePath());
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0], QStringLiteral("-uname:") + kAdmin);
    ASSERT_TRUE(args[1].startsWith(QStringLiteral("-reinicio:")));
    for (const QString& a : args) {
        EXPECT_FALSE(a.contains(QStringLiteral("passwd"), Qt::CaseInsensitive));
        EXPECT_FALSE(a.contains(QString::number(HashDe(kClave))));
    }
    // The ticket is private to the user.
    const QString ficha = args[1].mid(10);
    struct stat sc {}, sf {};
    ASSERT_EQ(::stat(QFile::encodeName(CarpetaFichasReinicio()).constData(), &sc), 0);
    EXPECT_EQ(sc.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(CarpetaFichasReinicio() + u'/' + ficha).constData(), &sf), 0);
    EXPECT_EQ(sf.st_mode & 0777, 0600u);

    // The new instance logs the user in without a dialog, once.
    Arranque::Libera();
    ASSERT_EQ(Arranca(args), Arranque::Continuar);
    EXPECT_EQ(UsuarioActual().Login, kAdmin);
    EXPECT_TRUE(dialogos.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(CarpetaFichasReinicio() + u'/' + ficha));
    Arranque::Termina();
    Arranque::Libera();
    EXPECT_EQ(Arranca(args), 0);
    EXPECT_EQ(dialogos, QStringList{QStringLiteral("frmBienvenida")});
    EXPECT_EQ(UsuarioActual().Index, 0);
}

// A child window that keeps itself open the first times it is asked to close.
class HijaQueRehusa : public QWidget {
public:
    HijaQueRehusa(int negativas, int* preguntas) : negativas_(negativas), preguntas_(preguntas) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++*preguntas_;
        e->setAccepted(*preguntas_ > negativas_);
    }

private:
    int negativas_;
    int* preguntas_;
};

// Another user comes in: no window opened under the previous user's rights
// stays. A window that keeps itself open is not asked again and again: the
// change is given up, the previous user keeps working, and a later change
// closes everything.
TEST_F(ArranqueTutor, CambioDeUsuarioCierraTodasLasVentanasDelAnterior)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave,
                       QStringLiteral("-fastexit")}),
              Arranque::Continuar);
    BaseDatos()->Execute(QStringLiteral("insert into Usuarios (Login, Nombre, Passwd, Pregs, Imgs, Textos, Tests, "
                                        "Exportar, Importar, Imprimir, Admin) values ('ana', 'Ana', 0, -1, 0, 0, 0, 0, "
                                        "0, 0, 0);"));
    FrmMain* f = FrmMain::Instancia();
    ASSERT_NE(f, nullptr);
    int preguntas[3] = {0, 0, 0};
    const int negativas[3] = {0, 1, 0};
    QPointer<QMdiSubWindow> m[3];
    for (int i = 0; i < 3; ++i) {
        m[i] = f->Area()->addSubWindow(new HijaQueRehusa(negativas[i], &preguntas[i]));
        m[i]->setAttribute(Qt::WA_DeleteOnClose);
        m[i]->show();
    }
    // A cancelled change keeps the user and closes nothing.
    FijaEjecutorDialogos([](QDialog& d) { return d.result(); });
    f->EjecutaAccion(QStringLiteral("CambiarUsuario"));
    EXPECT_EQ(UsuarioActual().Login, kAdmin);
    EXPECT_TRUE(f->Derechos().Admin);
    EXPECT_EQ(preguntas[0] + preguntas[1] + preguntas[2], 0);

    FijaEjecutorDialogos([this](QDialog& d) {
        dialogos << d.objectName();
        if (EntraUsuario(*BaseDatos(), QStringLiteral("ana"), QString(), true, false))
            d.accept();
        return d.result();
    });
    // The second window refuses once: the change stops there, asked once,
    // and the administrator keeps working with the windows left.
    AvisosDePrueba avisos;
    f->EjecutaAccion(QStringLiteral("CambiarUsuario"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(UsuarioActual().Login, kAdmin);
    EXPECT_TRUE(f->Derechos().Admin);
    EXPECT_EQ(preguntas[1], 1);
    EXPECT_FALSE(m[1].isNull());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Cambiar usuario"));

    // Asked again later, the window closes and the other user comes in.
    f->EjecutaAccion(QStringLiteral("CambiarUsuario"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(UsuarioActual().Login, QStringLiteral("ana"));
    EXPECT_TRUE(f->Derechos().Pregs);
    EXPECT_FALSE(f->Derechos().Admin);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m[i].isNull()) << i;
    EXPECT_EQ(preguntas[1], 2);
}

// ---------------------------------------------------------------------------
// The restart ticket on its own.

class FichaReinicio : public ::testing::Test {
protected:
    void SetUp() override { FijaCarpetaFichasReinicio(tmp.Ruta(QStringLiteral("fichas"))); }
    void TearDown() override { FijaCarpetaFichasReinicio(QString()); }
    void Escribe(const QString& ficha, const QByteArray& datos)
    {
        const QString ruta = CarpetaFichasReinicio() + u'/' + ficha;
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        f.close();
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    }
    CarpetaTemporal tmp;
};

TEST_F(FichaReinicio, UnSoloUso)
{
    const QString ficha = CreaFichaReinicio(QStringLiteral("ana"));
    ASSERT_EQ(ficha.size(), 64);
    EXPECT_NE(CreaFichaReinicio(QStringLiteral("ana")), ficha);
    QString login;
    EXPECT_TRUE(ConsumeFichaReinicio(ficha, login));
    EXPECT_EQ(login, QStringLiteral("ana"));
    EXPECT_FALSE(ConsumeFichaReinicio(ficha, login));
    EXPECT_TRUE(login.isEmpty());
}

TEST_F(FichaReinicio, FichasQueNoValen)
{
    const QString buena = CreaFichaReinicio(QStringLiteral("ana"));
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    const QString otra = QString(64, u'a');
    struct Caso {
        const char* nombre;
        QString ficha;
        QByteArray datos; // empty: leave the file as it is
    };
    const std::vector<Caso> casos = {
        {"caducada", otra, otra.toLatin1() + '\n' + QByteArray::number(ahora - 600) + "\nana\n"},
        {"del futuro", otra, otra.toLatin1() + '\n' + QByteArray::number(ahora + 600) + "\nana\n"},
        {"valor cambiado", otra, QByteArray(64, 'b') + '\n' + QByteArray::number(ahora) + "\nana\n"},
        {"sin usuario", otra, otra.toLatin1() + '\n' + QByteArray::number(ahora) + "\n\n"},
        {"ruta en el valor", QStringLiteral("../") + buena.mid(3), {}},
        {"mayúsculas", buena.toUpper(), {}},
    };
    for (const Caso& c : casos) {
        if (!c.datos.isEmpty())
            Escribe(c.ficha, c.datos);
        QString login;
        EXPECT_FALSE(ConsumeFichaReinicio(c.ficha, login)) << c.nombre;
        EXPECT_TRUE(login.isEmpty()) << c.nombre;
    }
    // A file that others may read is no ticket, and is gone all the same.
    Escribe(otra, otra.toLatin1() + '\n' + QByteArray::number(ahora) + "\nana\n");
    QFile::setPermissions(CarpetaFichasReinicio() + u'/' + otra,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QString login;
    EXPECT_FALSE(ConsumeFichaReinicio(otra, login));
    EXPECT_FALSE(QFileInfo::exists(CarpetaFichasReinicio() + u'/' + otra));
    // The good one is still good.
    EXPECT_TRUE(ConsumeFichaReinicio(buena, login));
}

TEST_F(FichaReinicio, CarpetaAbiertaAOtrosNoSirve)
{
    const QString ficha = CreaFichaReinicio(QStringLiteral("ana"));
    ASSERT_FALSE(ficha.isEmpty());
    ::chmod(QFile::encodeName(CarpetaFichasReinicio()).constData(), 0777);
    QString login;
    EXPECT_FALSE(ConsumeFichaReinicio(ficha, login));
    // A link in the folder's place is not followed.
    FijaCarpetaFichasReinicio(tmp.Ruta(QStringLiteral("enlace")));
    ASSERT_TRUE(QFile::link(tmp.Ruta(QStringLiteral("fichas")), tmp.Ruta(QStringLiteral("enlace"))));
    EXPECT_TRUE(CreaFichaReinicio(QStringLiteral("ana")).isEmpty());
}

// ---------------------------------------------------------------------------
// Children asked to close.

class Hija : public QWidget {
public:
    explicit Hija(bool rehusa) : rehusa_(rehusa) {}
    int preguntas = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++preguntas;
        if (rehusa_)
            e->ignore();
        else
            e->accept();
    }

private:
    bool rehusa_;
};

TEST(CierreHijas, ParaEnLaPrimeraQueRehusa)
{
    QMainWindow marco;
    auto* area = new QMdiArea(&marco);
    marco.setCentralWidget(area);
    marco.show();
    Hija* h[4] = {new Hija(false), new Hija(true), new Hija(false), new Hija(false)};
    QPointer<QMdiSubWindow> m[4];
    for (int i = 0; i < 4; ++i) {
        m[i] = area->addSubWindow(h[i]);
        m[i]->setAttribute(Qt::WA_DeleteOnClose);
        m[i]->show();
    }
    ASSERT_EQ(area->subWindowList().size(), 4);
    EXPECT_FALSE(CierraVentanasHijas(area, h[3]));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m[0].isNull());
    ASSERT_FALSE(m[1].isNull());
    EXPECT_EQ(h[1]->preguntas, 1);
    EXPECT_EQ(h[2]->preguntas, 0);
    EXPECT_EQ(h[3]->preguntas, 0);
    // Asked again, the one that refuses is asked once more, not forever.
    EXPECT_FALSE(CierraVentanasHijas(area));
    EXPECT_EQ(h[1]->preguntas, 2);
    EXPECT_EQ(h[2]->preguntas, 0);
}

TEST(CierreHijas, TodasCerradas)
{
    QMdiArea area;
    for (int i = 0; i < 3; ++i)
        area.addSubWindow(new Hija(false))->show();
    EXPECT_TRUE(CierraVentanasHijas(&area));
    EXPECT_TRUE(CierraVentanasHijas(nullptr));
}

// ---------------------------------------------------------------------------

TEST(Splash, EstadosYVersion)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.37"));
    FrmSplash* s = CargaSplash();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lblVersion->text(), QStringLiteral("Versión 2.1.37"));
    EXPECT_TRUE(SplashVisible());
    EstadoSplash(3);
    EXPECT_FALSE(SplashVisible());
    EstadoSplash(2);
    EXPECT_TRUE(SplashVisible());
    EXPECT_FALSE(s->Timer1->isActive());
    EstadoSplash(1);
    EXPECT_EQ(Splash(), nullptr);
    EstadoSplash(2); // nothing to show
    EXPECT_EQ(Splash(), nullptr);
    QCoreApplication::setApplicationVersion(QString());
}

// While the font list is read the splash shows its background alone; its
// text is drawn when the start asks, before the login, and at once when the
// list is in.
TEST(Splash, ElTextoEsperaALaListaDeFuentes)
{
    FijaListaDeFuentesLeidaParaPrueba(false);
    FrmSplash* s = CargaSplash();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(SplashVisible());
    EXPECT_TRUE(s->TextoPendiente());
    EXPECT_FALSE(s->lblVersion->isVisible());
    FijaListaDeFuentesLeidaParaPrueba(true);
    CompletaSplash();
    EXPECT_FALSE(s->TextoPendiente());
    EXPECT_TRUE(s->lblVersion->isVisible());
    EstadoSplash(1);

    s = CargaSplash();
    EXPECT_FALSE(s->TextoPendiente());
    EXPECT_TRUE(s->lblVersion->isVisible());
    EstadoSplash(1);
}

// The login window stands in front of the splash: the start draws the
// splash's text once that window is painted, before anybody logs in; with
// nobody asked, before the main window.
TEST_F(ArranqueTutor, ElTextoDelSplashTrasPintarLaEntrada)
{
    for (const bool ventana : {true, false}) {
        SCOPED_TRACE(ventana);
        FijaListaDeFuentesLeidaParaPrueba(false);
        bool pendienteAlPedir = false, pendienteAlPintar = true;
        FijaEjecutorDialogos([&](QDialog& d) {
            if (FrmSplash* s = Splash())
                pendienteAlPedir = s->TextoPendiente();
            d.show();
            QElapsedTimer t;
            t.start();
            while (TrasPintar::Pendiente() && !t.hasExpired(10000))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (FrmSplash* s = Splash())
                pendienteAlPintar = s->TextoPendiente();
            d.reject();
            return d.result();
        });
        // As if the list were read while the database opens.
        Arranque::Gancho().BaseAbierta = [] { FijaListaDeFuentesLeidaParaPrueba(true); };
        if (ventana) {
            EXPECT_EQ(Arranca({}), 0);
            EXPECT_TRUE(pendienteAlPedir);
            EXPECT_FALSE(pendienteAlPintar);
        } else {
            ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave}),
                      Arranque::Continuar);
            ASSERT_NE(Splash(), nullptr);
            EXPECT_FALSE(Splash()->TextoPendiente());
        }
        FijaListaDeFuentesLeidaParaPrueba(true);
        Arranque::Termina();
        Arranque::Libera();
    }
}

TEST(Splash, UnClicOUnaTeclaLaCierran)
{
    for (int caso = 0; caso < 3; ++caso) {
        QPointer<FrmSplash> s = CargaSplash();
        QWidget* destino = caso == 2 ? static_cast<QWidget*>(s->lblVersion) : s.data();
        if (caso == 1) {
            QKeyEvent k(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(destino, &k);
        } else {
            QMouseEvent m(QEvent::MouseButtonPress, QPointF(5, 5), destino->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(destino, &m);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(s.isNull()) << caso;
        EXPECT_EQ(Splash(), nullptr) << caso;
    }
}

TEST(Splash, ElTemporizadorLaCierra)
{
    QPointer<FrmSplash> s = CargaSplash();
    s->Timer1->setInterval(10);
    s->IniciaCierre();
    QEventLoop bucle;
    QTimer::singleShot(2000, &bucle, &QEventLoop::quit);
    QObject::connect(s.data(), &QObject::destroyed, &bucle, &QEventLoop::quit);
    bucle.exec();
    EXPECT_TRUE(s.isNull());
}

} // namespace

namespace {
TEST(CarpetaTrabajo, LimpiezaSinTopeYSinSeguirEnlaces)
{
    CarpetaTemporal tmp;
    for (int i = 0; i < 600; ++i)
        tmp.Escribe(QStringLiteral("trabajo/s%1/f.txt").arg(i), "x");
    tmp.Escribe(QStringLiteral("trabajo/a.txt"), "a");
    Opciones().TempPath = tmp.Ruta(QStringLiteral("trabajo"));
    LimpiaTemporal();
    EXPECT_TRUE(QDir(tmp.Ruta(QStringLiteral("trabajo"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QFileInfo(tmp.Ruta(QStringLiteral("trabajo"))).isDir());

    // A work folder that is a link: what it points to is not touched.
    tmp.Escribe(QStringLiteral("fuera/valioso.txt"), "v");
    ASSERT_TRUE(QFile::link(tmp.Ruta(QStringLiteral("fuera")), tmp.Ruta(QStringLiteral("enlace"))));
    Opciones().TempPath = tmp.Ruta(QStringLiteral("enlace"));
    LimpiaTemporal();
    EXPECT_TRUE(QFileInfo::exists(tmp.Ruta(QStringLiteral("fuera/valioso.txt"))));
    Opciones() = ValoresOpciones{};
}
} // namespace

namespace {
QByteArray Largo(std::int32_t n)
{
    QByteArray b(4, '\0');
    qToLittleEndian(n, b.data());
    return b;
}

QByteArray Registro(const QByteArray& tag, std::int32_t id, const QByteArray& datos)
{
    return Largo(16 + std::int32_t(datos.size())) + tag.leftJustified(4, '\0', true) + Largo(id) + Largo(0) + datos;
}

QByteArray Png(QColor color)
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(color);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return datos;
}

TEST(ImagenesIdioma, NuevasDesde1000YSustitutasSegunElMapa)
{
    CarpetaTemporal tmp;
    const QByteArray mapa = "1:12\r\n2:77\r\nsin dos puntos\r\n3:x\r\n9:13\r\n";
    tmp.Escribe(QStringLiteral("es_XX.vrf"),
                QByteArray("VRsF") + Largo(1) + Registro("PNG", 1, Png(Qt::red)) + Registro("PNG", 3, Png(Qt::green)) +
                    Registro("PNG", 4, "no es una imagen") + Registro("PNG2", 1, Png(Qt::blue)) +
                    Registro("PNG2", 2, Png(Qt::blue)) + Registro("PNG2", 3, Png(Qt::blue)) +
                    Registro("Map#", 1, mapa));
    AlmacenImagenes almacen;
    QImage original(2, 2, QImage::Format_RGB32);
    original.fill(Qt::white);
    almacen.Pon(12, original);
    almacen.Pon(13, original);
    cResMgr r;
    r.OpenFile(tmp.Ruta(QStringLiteral("es_XX.vrf")));
    ASSERT_TRUE(r.IsOpen());
    Arranque::CargaImagenesRecursos(r, almacen);
    ASSERT_TRUE(almacen.Tiene(1001));
    EXPECT_EQ(almacen.Imagen(1001).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(almacen.Tiene(1003));
    EXPECT_FALSE(almacen.Tiene(1002));
    EXPECT_FALSE(almacen.Tiene(1004));
    // Replaced only where a built-in picture stands and the resource exists.
    EXPECT_EQ(almacen.Imagen(12).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(almacen.Tiene(77));
    EXPECT_EQ(almacen.Imagen(13).pixelColor(0, 0), QColor(Qt::white));

    // A missing container changes nothing.
    cResMgr falta;
    falta.OpenFile(tmp.Ruta(QStringLiteral("no.vrf")));
    AlmacenImagenes vacio;
    Arranque::CargaImagenesRecursos(falta, vacio);
    EXPECT_FALSE(vacio.Tiene(1001));
}
} // namespace

namespace {
TEST(Splash, DejarlaConElTemporizadorEnMarchaLaCierra)
{
    QPointer<FrmSplash> s = CargaSplash();
    QWidget otra;
    otra.show();
    QApplication::setActiveWindow(&otra);
    ASSERT_FALSE(s->isActiveWindow());
    // Before its timer runs it survives losing the activation.
    QEvent cambio(QEvent::ActivationChange);
    QCoreApplication::sendEvent(s.data(), &cambio);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(s.isNull());
    QApplication::setActiveWindow(&otra);
    s->Timer1->start();
    QCoreApplication::sendEvent(s.data(), &cambio);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull());
    EstadoSplash(1);
}
} // namespace

namespace {
int Modo(const QString& ruta)
{
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
}

// Under a lax umask the teacher's folders and files are still this user's
// alone, and the desktop's files can be read by all but changed by this user
// only (a desktop file names the command the desktop runs). The
// administrator's first password stays in the installation's template.
TEST_F(ArranqueTutor, ModosConUnaUmaskLaxa)
{
    const mode_t antes = ::umask(0);
    const int r = Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave});
    Arranque::Termina();
    ::umask(antes);
    ASSERT_EQ(r, Arranque::Continuar);
    struct Caso {
        QString ruta;
        int modo;
    };
    const Caso casos[] = {
        {datos, 0700},
        {Opciones().ImagesPath, 0700},
        {Opciones().BooksPath, 0700},
        {Opciones().VidsPath, 0700},
        {datos + QStringLiteral("/Velmora.ini"), 0600},
        {datos + QStringLiteral("/BD.mdb"), 0600},
        {tmp.Ruta(QStringLiteral("config/Corvane")), 0700},
        {tmp.Ruta(QStringLiteral("config/Corvane/Zub.ini")), 0600},
        {tmp.Ruta(QStringLiteral("share/applications/velmora-tutor.desktop")), 0644},
        {tmp.Ruta(QStringLiteral("share/mime/packages/velmora-paquete.xml")), 0644},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Modo(c.ruta), c.modo) << c.ruta.toStdString();
    // What the desktop's tools made from them is not writable by others.
    QDirIterator it(tmp.Ruta(QStringLiteral("share/mime")), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        EXPECT_EQ(Modo(ruta) & 0022, 0) << ruta.toStdString();
    }
    QFile ini(datos + QStringLiteral("/Velmora.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("AdminDefaultPasswd"));
    EXPECT_EQ(ContraseñaAdministradorPredeterminada(), kClave);
}

// A database that can only be read gets its one warning; the page templates
// are not imported into it, so no second message blames the installation.
TEST_F(ArranqueTutor, BaseDeSoloLecturaDaUnSoloAviso)
{
    ASSERT_EQ(Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave,
                       QStringLiteral("-fastexit")}),
              Arranque::Continuar);
    BaseDatos()->Execute(QStringLiteral("pragma wal_checkpoint(truncate);"));
    Arranque::Termina();
    Arranque::Libera();
    int importaciones = 0;
    Arranque::Gancho().ImportaPlantillasPagina = [&](cDatabase& bd) {
        ++importaciones;
        bd.Execute(QStringLiteral("delete from Formularios where 1 = 0;"));
        bd.Execute(QStringLiteral("insert into Formularios (Nombre) values ('x');"));
    };
    SoloLecturaPrueba bloqueo(datos + QStringLiteral("/BD.mdb"));
    if (!bloqueo.Activo())
        GTEST_SKIP() << "no se puede proteger el archivo";
    avisos.pedidas.clear();
    Arranca({QStringLiteral("-uname:") + kAdmin, QStringLiteral("-passwd:") + kClave});
    EXPECT_EQ(importaciones, 0);
    QStringList mensajes;
    for (const Peticion& p : avisos.pedidas)
        mensajes << p.mensaje;
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("La base de datos sólo se puede leer.")});
}

TEST_F(FichaReinicio, EnLaCarpetaDeLaSesion)
{
    FijaCarpetaFichasReinicio(QString());
    const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
    const bool habia = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QString sesion = tmp.Ruta(QStringLiteral("sesion"));
    ASSERT_TRUE(QDir().mkpath(sesion));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(sesion));
    EXPECT_EQ(CarpetaFichasReinicio(), sesion + QStringLiteral("/velmora-reinicio"));
    const QString ficha = CreaFichaReinicio(QStringLiteral("ana"));
    EXPECT_TRUE(QFileInfo::exists(sesion + QStringLiteral("/velmora-reinicio/") + ficha));
    QString login;
    EXPECT_TRUE(ConsumeFichaReinicio(ficha, login));
    EXPECT_EQ(login, QStringLiteral("ana"));
    // No session folder: the settings folder keeps them.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(CarpetaFichasReinicio().startsWith(sesion));
    EXPECT_TRUE(CarpetaFichasReinicio().endsWith(QStringLiteral("/Reinicio")));
    if (habia)
        qputenv("XDG_RUNTIME_DIR", antes);
}
