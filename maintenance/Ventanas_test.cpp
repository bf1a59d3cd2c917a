#include "data/BaseDanadaPrueba.h"
#include "data/EsquemaSQLite.h"
#include "data/PlantillaBD.h"
#include "maintenance/ArchivoBD.h"
#include "maintenance/ArchivoRetenido.h"
#include "maintenance/ArranqueMantenimiento.h"
#include "maintenance/ComprobacionBD.h"
#include "maintenance/OpcionesMantenimiento.h"
#include "maintenance/Reparacion.h"
#include "maintenance/frmOpcionesReparacion.h"
#include "maintenance/frmServidor.h"
#include "maintenance/frmVadadidi.h"
#include "media/visor/frmMostrarTexto.h"
#include "platform/Avisos.h"
#include "runtime/cFichero.h"
#include "runtime/cLocalize.h"
#include "shell/Opciones.h"
#include "ui/ContextoUI.h"
#include "ui/TeclasAcceso.h"
#include "ui/frmStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <VersionVelmora.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// --- settings search ---

class Inicio : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(programa());
        QDir().mkpath(datos());
        FijaCarpetaPrograma(programa());
        antes_ = qgetenv("VELMORA_DATOS");
        qputenv("VELMORA_DATOS", datos().toUtf8());
    }
    void TearDown() override
    {
        FijaCarpetaPrograma(QString());
        if (antes_.isEmpty())
            qunsetenv("VELMORA_DATOS");
        else
            qputenv("VELMORA_DATOS", antes_);
    }
    QString programa() const { return dir.filePath(QStringLiteral("programa")); }
    QString datos() const { return dir.filePath(QStringLiteral("datos")); }
    static void Escribe(const QString& ruta, const QByteArray& texto)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

    QTemporaryDir dir;
    AvisosDePrueba avisos;
    QByteArray antes_;
};

TEST_F(Inicio, SinArchivoDeOpcionesLoDiceYNoSigue)
{
    EXPECT_FALSE(InicializaOpciones());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Inicialización de Velmora"));
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("El archivo Velmora.ini está dañado o no existe."));
    EXPECT_EQ(avisos.pedidas[0].extendido, QStringLiteral("Por favor, arranque Velmora Tutor para solucionar el problema."));
    // Nothing was made in its place.
    EXPECT_FALSE(QFile::exists(QDir(datos()).filePath(QStringLiteral("Velmora.ini"))));
    EXPECT_FALSE(QFile::exists(QDir(programa()).filePath(QStringLiteral("Velmora.ini"))));
}

TEST_F(Inicio, SinBDFileLaBaseEstaJuntoAlArchivoDeOpciones)
{
    Escribe(QDir(datos()).filePath(QStringLiteral("Velmora.ini")),
            "[BD]\r\nUseODBC=0\r\nBDFile=\r\n[DIRS]\r\nImagesPath=Imagenes\r\n");
    ASSERT_TRUE(InicializaOpciones());
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_EQ(Configuracion().BDFile, QDir(datos()).filePath(QStringLiteral("BD.mdb")));
    EXPECT_EQ(Configuracion().ImagesPath, QDir(datos()).filePath(QStringLiteral("Imagenes")));
    EXPECT_FALSE(QFile::exists(Configuracion().BDFile));
}

TEST_F(Inicio, ElArchivoDeSuCarpetaVaPrimeroYLasRutasRelativasSonDeEl)
{
    Escribe(QDir(datos()).filePath(QStringLiteral("Velmora.ini")), "[BD]\r\nBDFile=otra.mdb\r\n");
    Escribe(QDir(programa()).filePath(QStringLiteral("Velmora.ini")),
            "[BD]\r\nUseODBC=-1\r\nBDDSNType=2\r\nBDDSN=Escuela\r\n[DIRS]\r\nBDFile=sub/BD.mdb\r\n");
    ASSERT_TRUE(InicializaOpciones());
    EXPECT_EQ(Configuracion().rutaIni, QDir(programa()).filePath(QStringLiteral("Velmora.ini")));
    EXPECT_TRUE(Configuracion().UseODBC);
    EXPECT_EQ(Configuracion().BDDSNType, 2);
    EXPECT_EQ(Configuracion().BDDSN, QStringLiteral("Escuela"));
    EXPECT_EQ(Configuracion().BDFile, QDir(programa()).filePath(QStringLiteral("sub/BD.mdb")));
}

TEST_F(Inicio, ElProgramaDeAlumnosSeBuscaAntesQueElPrincipal)
{
    EXPECT_EQ(RutasOpcionesCandidatas().size(), 2);
    Escribe(QDir(programa()).filePath(QStringLiteral("velmora-alumnos")), "");
    const QStringList r = RutasOpcionesCandidatas();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], QDir(programa()).filePath(QStringLiteral("Velmora.ini")));
    EXPECT_TRUE(r[1].endsWith(QStringLiteral("Corvane/Velmora Alumnos/Velmora.ini"))) << r[1].toStdString();
    EXPECT_EQ(r[2], QDir(datos()).filePath(QStringLiteral("Velmora.ini")));
}

TEST_F(Inicio, LaOpcionLangEligeElIdioma)
{
    const QByteArray datos = cFichero::Compone(
        QStringLiteral("English"), {{QStringLiteral("ReparaBD"), QStringLiteral("Consts(19): No errors were found.\r\n")}});
    QDir().mkpath(QDir(programa()).filePath(QStringLiteral("Locals")));
    Escribe(QDir(programa()).filePath(QStringLiteral("Locals/VadadidiVelmora.en-US.fc")), datos);
    cLocalize& loc = ArranqueMantenimiento::InicializaIdiomaMantenimiento(QStringLiteral("en-US"));
    EXPECT_EQ(loc.GetCurrentLocal(), QStringLiteral("en-US"));
    EXPECT_EQ(ReparaBD::Consts(19), QStringLiteral("No errors were found."));
    ArranqueMantenimiento::InicializaIdiomaMantenimiento(QStringLiteral("es"));
    EXPECT_EQ(ReparaBD::Consts(19), QStringLiteral("No se encontraron errores."));
    InstalaLocalizador(nullptr);
}

// --- repair options ---

TEST(OpcionesReparacion, EmpiezaEnEstandarYUnCambioAManoEsPersonalizada)
{
    FrmOpcionesReparación f;
    // It opens before every check, repairing or not.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Opciones de comprobación"));
    EXPECT_EQ(f.cmbTipo()->currentText(), QStringLiteral("Estándar"));
    EXPECT_EQ(f.Opciones(), (OpcionesReparacion{true, true, true, false, true}));
    f.cmbTipo()->setCurrentIndex(4);
    EXPECT_EQ(f.cmbTipo()->currentText(), QStringLiteral("Completa"));
    EXPECT_EQ(f.Opciones(), (OpcionesReparacion{true, true, true, true, true}));
    f.Casilla(2)->click();
    EXPECT_EQ(f.cmbTipo()->currentText(), QStringLiteral("Personalizada"));
    EXPECT_EQ(f.Opciones(), (OpcionesReparacion{true, true, false, true, true}));
    f.cmbTipo()->setCurrentIndex(0);
    EXPECT_EQ(f.Opciones(), (OpcionesReparacion{false, true, true, false, true}));
    f.cmbTipo()->setCurrentIndex(1);
    EXPECT_EQ(f.Opciones(), (OpcionesReparacion{true, false, true, false, false}));
    f.cmbTipo()->setCurrentIndex(2);
    EXPECT_EQ(f.Opciones(), (OpcionesReparacion{true, true, false, false, false}));
}

TEST(OpcionesReparacion, CancelarDejaLasOpcionesComoEstaban)
{
    AvisosDePrueba avisos;
    FijaOpcionesReparacion({false, false, false, false, true});
    avisos.Responde(QVariant());
    EXPECT_FALSE(FrmOpcionesReparación::Mostrar());
    EXPECT_EQ(OpcionesReparacionActuales(), (OpcionesReparacion{false, false, false, false, true}));
    avisos.Responde(QVariantList{true, false, true, false, true});
    EXPECT_TRUE(FrmOpcionesReparación::Mostrar());
    EXPECT_EQ(OpcionesReparacionActuales(), (OpcionesReparacion{true, false, true, false, true}));
}

// --- main window ---

class Ventana : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigMantenimiento& c = Configuracion();
        c = ConfigMantenimiento{};
        c.BDFile = dir.filePath(QStringLiteral("BD.mdb"));
        c.ImagesPath = dir.path();
        EscribePlantillaSQLite(c.BDFile);
        avisos.responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    }
    // The bank as the programs keep it, with 3,000 questions and one leaf
    // of Preguntas damaged: a repair long enough to be seen.
    static void BancoConUnaHojaDañada(const QString& bd)
    {
        EscribeBaseActual(bd);
        AñadePreguntas(bd, 3000);
        DañaPagina(bd, PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"))[10], char(0xA5));
    }
    // A sound bank of 400 questions alone in the folder, in either journal
    // mode, where sql then writes what no program writes; with its log kept
    // in write-ahead mode.
    void BancoSanoCon(bool diario, const char* sql)
    {
        const QString& bd = Configuracion().BDFile;
        for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("BD.mdb*")}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(f));
        EscribeBaseActual(bd);
        AñadePreguntas(bd, 400);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(bd).constData(), &db), SQLITE_OK);
        const auto cierra = qScopeGuard([db] { sqlite3_close(db); });
        RegistraFuncionesAccess(db);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db, diario ? "pragma journal_mode=wal;" : "pragma journal_mode=delete;", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    void Tecla(QWidget& w, int tecla)
    {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
    QTemporaryDir dir;
    AvisosDePrueba avisos;
};

TEST_F(Ventana, SinODBCNoMuestraServidor)
{
    FrmVadadidi a;
    EXPECT_TRUE(a.Boton(3)->isHidden());
    EXPECT_TRUE(a.Etiqueta(3)->isHidden());
    EXPECT_FALSE(a.Boton(2)->isHidden());
    Configuracion().UseODBC = true;
    FrmVadadidi b;
    EXPECT_FALSE(b.Boton(3)->isHidden());
}

// The check's description says what it mends in words, not by a number
// that means nothing here.
TEST_F(Ventana, ComprobarSeDescribeSinNumerosDeError)
{
    FrmVadadidi w;
    const QString t = w.Etiqueta(1)->text();
    EXPECT_TRUE(t.startsWith(QStringLiteral("Comprueba que los datos"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("3021"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("falta un registro"))) << t.toStdString();
}

TEST_F(Ventana, F1DiceLaVersionYEscCierra)
{
    FrmVadadidi w;
    w.show();
    Tecla(w, Qt::Key_F1);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Vadadidi Velmora ") + QString::fromLatin1(kVersionVelmora));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Acerca de Vadadidi Velmora"));
    Tecla(w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Ventana, ComprobarCanceladoNoHaceNada)
{
    FrmVadadidi w;
    avisos.Responde(QVariant());
    w.Comprobar();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticion::OpcionesReparacion);
}

TEST_F(Ventana, ComprobarMuestraElRegistro)
{
    FrmVadadidi w;
    avisos.Responde(QVariantList{false, false, false, false, false});
    w.Comprobar();
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[1].tipo, TipoPeticion::MostrarTexto);
    EXPECT_EQ(avisos.pedidas[1].titulo, QStringLiteral("Resultado de la comprobación"));
    EXPECT_TRUE(avisos.pedidas[1].valor.endsWith(QStringLiteral("\r\nFin de la comprobación.\r\n")));
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(Ventana, RepararYCompactarAcabaConElMensajeDeExito)
{
    FrmVadadidi w;
    w.Reparar();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La reparación se completó con éxito."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Reparar"));
}

// The repair and the compaction of a big bank take many seconds: while the
// repair reads the damaged file the window answers its events (it repaints),
// disabled, under a status window whose bar moves; afterwards it is enabled
// again and the status window is gone.
TEST_F(Ventana, RepararYCompactarDejanLaVentanaViva)
{
    const QString& bd = Configuracion().BDFile;
    BancoConUnaHojaDañada(bd);
    FrmVadadidi w;
    ContextoUI::PonVentanaPrincipal(&w);
    w.show();
    std::atomic<bool> atendida{false}, esperada{false};
    std::atomic<int> respondioLeyendo{0};
    QStringList vistos;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        atendida = true;
        if (!FrmStatus::Cargado())
            return;
        FrmStatus& s = FrmStatus::Global();
        const QString visto = s.windowTitle() + u'|' + s.Mensaje() + u'|' + QString::number(w.isEnabled()) + u'|'
                              + QString::number(s.Bar()->maximum()) + u'|' + QString::number(s.isModal());
        if (!vistos.contains(visto))
            vistos << visto;
    });
    reloj.start(0);
    ArchivoRetenido::TrasMapear() = [&] {
        // Once: the first read of the file waits for the window to answer.
        if (esperada.exchange(true))
            return;
        atendida = false;
        const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!atendida && std::chrono::steady_clock::now() < hasta)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        respondioLeyendo = atendida ? 1 : -1;
    };
    w.Reparar();
    ArchivoRetenido::TrasMapear() = nullptr;
    reloj.stop();
    ContextoUI::PonVentanaPrincipal(nullptr);
    EXPECT_EQ(respondioLeyendo, 1);
    EXPECT_TRUE(vistos.contains(QStringLiteral("Reparar|Reparando la base de datos...|0|0|1")))
        << vistos.join(u'\n').toStdString();
    EXPECT_TRUE(vistos.contains(QStringLiteral("Reparar|Compactando la base de datos...|0|0|1")))
        << vistos.join(u'\n').toStdString();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(FrmStatus::Cargado());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("La base de datos se ha reparado, pero no se pudieron recuperar todos sus datos."));
}

// A thread the system cannot start (no resources left for one) sends no
// finished signal: the repair and the compaction still run, and the window
// is never left disabled under the status window.
TEST_F(Ventana, SiElHiloNoArrancaLaReparacionSigueYLaVentanaVuelve)
{
    const QString& bd = Configuracion().BDFile;
    BancoConUnaHojaDañada(bd);
    FrmVadadidi w;
    ContextoUI::PonVentanaPrincipal(&w);
    w.show();
    int fallidos = 0, vueltas = 0;
    AntesDeArrancarElTrabajo() = [&](QThread& hilo) {
        // A stack smaller than any the system allows: QThread::start fails.
        hilo.setStackSize(1);
        ++fallidos;
        vueltas = 0;
    };
    // Events are handled after a start only by a loop waiting for the
    // thread (else once, as the status window shows): one that goes on
    // waiting for a thread that never ran is ended, for the test to fail
    // instead of hanging.
    bool atascada = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (fallidos > 0 && ++vueltas == 40) {
            atascada = true;
            QCoreApplication::exit(1);
        }
    });
    vigia.start(50);
    w.Reparar();
    vigia.stop();
    AntesDeArrancarElTrabajo() = nullptr;
    ContextoUI::PonVentanaPrincipal(nullptr);
    ASSERT_FALSE(atascada);
    EXPECT_EQ(fallidos, 2); // the repair, then the compaction
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(FrmStatus::Cargado());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("La base de datos se ha reparado, pero no se pudieron recuperar todos sus datos."));
    // Repaired and compacted: sound, no free page, only the damaged leaf's
    // rows gone.
    EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from pragma_integrity_check where integrity_check = 'ok';")),
              QList<qint64>{1});
    const qint64 quedan = Enteros(bd, QStringLiteral("select count(*) from Preguntas;")).value(0);
    EXPECT_GT(quedan, 2900);
    EXPECT_LT(quedan, 3000);
    EXPECT_EQ(Enteros(bd, QStringLiteral("pragma freelist_count;")), QList<qint64>{0});
}

// A database with damaged pages: the check says so with the tables the
// damage touches, runs no phase on it and offers the repair; the repair
// then tells what it could not bring back, never a plain success.
TEST_F(Ventana, ComprobarUnaBaseDañadaLoDiceYOfreceReparar)
{
    const QString& bd = Configuracion().BDFile;
    EscribeBaseActual(bd);
    AñadePreguntas(bd, 3000);
    const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
    const qint64 filas = Enteros(bd, QStringLiteral("select ncell from dbstat where pageno = %1;").arg(hojas[10])).value(0);
    DañaPagina(bd, hojas[10], char(0xA5));
    for (bool reparar : {false, true}) {
        SCOPED_TRACE(reparar ? "reparar" : "no reparar");
        avisos.pedidas.clear();
        FrmVadadidi w;
        avisos.Responde(QVariantList{true, true, true, true, true});
        avisos.Responde(QVariant());
        avisos.Responde(reparar ? RespuestaMsg::Si : RespuestaMsg::No);
        w.Comprobar();
        ASSERT_GE(avisos.pedidas.size(), 3u);
        const QString log = avisos.pedidas[1].valor;
        EXPECT_TRUE(log.contains(QStringLiteral("La base de datos está dañada. Hay páginas dañadas"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("\r\nTabla Preguntas: tiene datos dañados.\r\n"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("No se encontraron errores."))) << log.toStdString();
        EXPECT_TRUE(log.endsWith(QStringLiteral("\r\nFin de la comprobación.\r\n")));
        EXPECT_EQ(avisos.pedidas[2].mensaje, QStringLiteral("La base de datos está dañada."));
        EXPECT_EQ(avisos.pedidas[2].estilo, 36);
        // Back on the button the teacher pressed, also after the repair.
        ASSERT_TRUE(w.focusWidget());
        EXPECT_EQ(w.focusWidget()->objectName(), QStringLiteral("cmdComprobar"));
        if (!reparar) {
            EXPECT_EQ(avisos.pedidas.size(), 3u);
            continue;
        }
        ASSERT_EQ(avisos.pedidas.size(), 4u);
        EXPECT_EQ(avisos.pedidas[3].mensaje,
                  QStringLiteral("La base de datos se ha reparado, pero no se pudieron recuperar todos sus datos."));
        // A warning: the repair ended and its file is the database now.
        EXPECT_EQ(avisos.pedidas[3].titulo, QStringLiteral("Reparar"));
        EXPECT_EQ(avisos.pedidas[3].estilo, 48);
        EXPECT_TRUE(avisos.pedidas[3].extendido.contains(
            QStringLiteral("Tabla Preguntas: se perdieron hasta %1 filas.").arg(filas)))
            << avisos.pedidas[3].extendido.toStdString();
        EXPECT_TRUE(avisos.pedidas[3].extendido.contains(QStringLiteral(".copia-"))) << avisos.pedidas[3].extendido.toStdString();
        EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from Preguntas;")).value(0), 3000 - filas);
    }
}

// A copy of the database cut short by a few bytes, inside a leaf of
// Preguntas that ends the file: the engine reads the bytes it lacks as
// zeros and finds no fault. The check says the database is damaged, why,
// and which table, and offers the repair; the repair rebuilds it and tells
// the rows of that leaf as recovered from a damaged page.
TEST_F(Ventana, ComprobarUnaBaseCortadaEnSuUltimaPaginaLoDiceYOfreceReparar)
{
    const QString& bd = Configuracion().BDFile;
    EscribeBaseActual(bd);
    AñadePreguntas(bd, 3000);
    const qint64 tamaño = QFileInfo(bd).size();
    ASSERT_EQ(tamaño % 4096, 0);
    const QList<qint64> celdas = Enteros(bd, QStringLiteral("select ncell from dbstat where name = 'Preguntas' and "
                                                            "pagetype = 'leaf' and pageno = %1;").arg(tamaño / 4096));
    ASSERT_EQ(celdas.size(), 1);
    ASSERT_TRUE(QFile::resize(bd, tamaño - 5));
    FrmVadadidi w;
    avisos.Responde(QVariantList{true, true, true, true, true});
    avisos.Responde(QVariant());
    avisos.Responde(RespuestaMsg::Si);
    w.Comprobar();
    ASSERT_EQ(avisos.pedidas.size(), 4u);
    const QString log = avisos.pedidas[1].valor;
    EXPECT_TRUE(log.contains(QStringLiteral("\r\nLa base de datos está dañada. Al archivo de la base de datos le falta el "
                                            "final de su última página: alguna fila de esa página puede leerse "
                                            "incompleta o cambiada.\r\nTabla Preguntas: tiene datos dañados.\r\n")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("No se encontraron errores."))) << log.toStdString();
    EXPECT_EQ(avisos.pedidas[2].mensaje, QStringLiteral("La base de datos está dañada."));
    EXPECT_EQ(avisos.pedidas[3].mensaje,
              QStringLiteral("La base de datos se ha reparado, pero no se pudieron recuperar todos sus datos."));
    EXPECT_TRUE(avisos.pedidas[3].extendido.contains(
        QStringLiteral("Tabla Preguntas: %1 filas se recuperaron de páginas dañadas; ").arg(celdas.front())))
        << avisos.pedidas[3].extendido.toStdString();
    EXPECT_EQ(QFileInfo(bd).size() % 4096, 0);
    EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from Preguntas;")).value(0), 3000);
}

// The damage is in a table the engine keeps for itself, or in one it keeps
// a teacher's full-text table in: the check says what it holds, never the
// engine's name for it.
TEST_F(Ventana, ComprobarDiceLoQueGuardanLasTablasDelMotor)
{
    const QString& bd = Configuracion().BDFile;
    struct Caso {
        const char* nombre;
        QByteArray prepara;
        QString tabla; // the one whose leaf is damaged
        QString linea;
    };
    const Caso casos[] = {
        {"lista de tablas", "", QStringLiteral("sqlite_schema"),
         QStringLiteral("La lista de tablas de la base de datos tiene datos dañados.")},
        {"contadores", "", QStringLiteral("sqlite_sequence"),
         QStringLiteral("Los contadores de claves de las tablas tienen datos dañados.")},
        {"estadísticas", "analyze;", QStringLiteral("sqlite_stat1"),
         QStringLiteral("Las estadísticas que el motor de la base de datos guarda para sus búsquedas tienen datos "
                        "dañados.")},
        {"texto completo",
         "create virtual table Apuntes using fts5(Texto);"
         "insert into Apuntes select Preg from Preguntas;",
         QStringLiteral("Apuntes_content"), QStringLiteral("Tabla Apuntes: tiene datos dañados.")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QFile::remove(bd);
        EscribeBaseActual(bd);
        AñadePreguntas(bd, 300);
        if (!caso.prepara.isEmpty())
            EjecutaEn(bd, caso.prepara);
        const QList<qint64> hojas = PaginasDeTabla(bd, caso.tabla, QStringLiteral("leaf"));
        ASSERT_FALSE(hojas.isEmpty());
        DañaPagina(bd, hojas.back(), '\0');
        const QString log = ComprobarBD();
        EXPECT_TRUE(log.contains(QStringLiteral("\r\n") + caso.linea + QStringLiteral("\r\n"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("sqlite_"))) << log.toStdString();
        EXPECT_FALSE(log.contains(caso.tabla)) << log.toStdString();
        EXPECT_TRUE(DañoEnUltimaComprobacion());
    }
}

// A program that takes no notice of locks cuts the damaged database to
// half, or puts another file in its place, while the check reads which
// tables are damaged: the check says so, with the tables it named.
TEST_F(Ventana, ComprobarUnaBaseQueOtroProgramaAcortaOCambiaLoDice)
{
    const QString& bd = Configuracion().BDFile;
    auto dañada = [&] {
        BancoConUnaHojaDañada(bd);
    };
    const QString otra = bd + QStringLiteral(".otra");
    for (bool acorta : {true, false}) {
        SCOPED_TRACE(acorta ? "acortada" : "otro archivo");
        dañada();
        ASSERT_TRUE(QFile::copy(bd, otra));
        ArchivoBD::TrasLeerElEsquema() = [&] {
            if (acorta)
                EXPECT_EQ(::truncate(QFile::encodeName(bd).constData(), QFileInfo(bd).size() / 2), 0);
            else
                EXPECT_EQ(::rename(QFile::encodeName(otra).constData(), QFile::encodeName(bd).constData()), 0);
        };
        const QString log = ComprobarBD();
        ArchivoBD::TrasLeerElEsquema() = nullptr;
        EXPECT_TRUE(log.contains(QStringLiteral("\r\nTabla Preguntas: tiene datos dañados.\r\n"))) << log.toStdString();
        EXPECT_TRUE(log.contains(
            acorta ? QStringLiteral("\r\nOtro programa cambió la base de datos mientras se comprobaba: la acortó. "
                                    "Vuelva a comprobarla cuando ningún otro programa la tenga abierta.\r\n")
                   : QStringLiteral("\r\nOtro programa cambió la base de datos mientras se comprobaba: puso otro "
                                    "archivo en su lugar. Vuelva a comprobarla cuando ningún otro programa la tenga "
                                    "abierta.\r\n")))
            << log.toStdString();
        QFile::remove(otra);
    }
    // Left alone, it says nothing of the kind.
    dañada();
    EXPECT_FALSE(ComprobarBD().contains(QStringLiteral("Otro programa")));
}

// The Tutor writes as it always does while the check reads which tables
// of a damaged database in write-ahead mode are damaged: rows added (the
// file grows when its log is folded in), the log folded in, in full where
// the check lets it. That is no other program cutting the file or putting
// another in its place.
TEST_F(Ventana, ComprobarMientrasElTutorEscribeNoDiceQueOtroLaCambio)
{
    const QString& bd = Configuracion().BDFile;
    const QByteArray añade = "with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
                             "insert into Textos (Cod, Creador, Texto, \"Desc\", Categ) "
                             "select i, 77, 'Texto ' || i || ' ' || hex(randomblob(200)), 'Texto', 1 from n;";
    for (const char* pliega : {"pragma wal_checkpoint(passive);", "pragma wal_checkpoint(truncate);"}) {
        SCOPED_TRACE(pliega);
        for (const QString& f : QDir(QFileInfo(bd).path()).entryList({QStringLiteral("BD.mdb*")}, QDir::Files | QDir::Hidden))
            QFile::remove(QFileInfo(bd).dir().filePath(f));
        EscribeBaseActual(bd);
        AñadePreguntas(bd, 3000);
        EjecutaEn(bd, "pragma journal_mode=wal;");
        DañaPagina(bd, PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"))[10], char(0xA5));
        // The Tutor open throughout, what it wrote last still in the log.
        sqlite3* tutor = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(bd).constData(), &tutor), SQLITE_OK);
        RegistraFuncionesAccess(tutor);
        ASSERT_EQ(sqlite3_exec(tutor, "pragma wal_autocheckpoint=0;" + añade, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(tutor);
        const qint64 antes = QFileInfo(bd).size();
        bool escrito = false;
        qint64 entretanto = 0;
        ArchivoBD::TrasLeerElEsquema() = [&] {
            escrito = sqlite3_exec(tutor, añade + pliega, nullptr, nullptr, nullptr) == SQLITE_OK;
            entretanto = QFileInfo(bd).size();
        };
        const QString log = ComprobarBD();
        ArchivoBD::TrasLeerElEsquema() = nullptr;
        sqlite3_close(tutor);
        EXPECT_TRUE(escrito);
        EXPECT_GT(entretanto, antes);
        EXPECT_TRUE(log.contains(QStringLiteral("\r\nTabla Preguntas: tiene datos dañados.\r\n"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Otro programa"))) << log.toStdString();
    }
}

// A sound database with one text no program writes, in either journal
// mode: the repair says what it found and that nothing was changed, never
// that it repaired and lost data; the file keeps its journal mode, its
// permissions and its log, and gets no copy. Only its indexes may be built
// anew.
TEST_F(Ventana, RepararUnaBaseSanaConUnTextoNoValidoNoLaCambia)
{
    const QString& bd = Configuracion().BDFile;
    for (const bool diario : {false, true}) {
        SCOPED_TRACE(diario ? "diario anticipado" : "diario de reversión");
        avisos.pedidas.clear();
        ASSERT_NO_FATAL_FAILURE(BancoSanoCon(
            diario, "update Preguntas set Preg = cast(x'50726567756e746120ff20' as text) where \"Index\" = 5;"));
        ASSERT_EQ(::chmod(QFile::encodeName(bd).constData(), 0640), 0);
        const QByteArray antes = BytesDe(bd);
        const QByteArray delDiario = BytesDe(bd + QStringLiteral("-wal"));
        FrmVadadidi w;
        w.Reparar();
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].mensaje,
                  QStringLiteral("La base de datos no está dañada, pero guarda textos que no "
                                 "son válidos. No se ha cambiado nada."));
        EXPECT_EQ(avisos.pedidas[0].extendido.toStdString(),
                  "Tabla Preguntas: 1 fila guarda un texto que no es válido; no se ha cambiado. Revísela.");
        // In write-ahead mode with its log whole, not folded in (the rebuilt
        // indexes go after what it held); in the other mode, its header as
        // it was.
        const QByteArray despues = BytesDe(bd);
        EXPECT_EQ(despues.mid(18, 2), antes.mid(18, 2));
        if (diario) {
            EXPECT_TRUE(despues == antes);
            EXPECT_TRUE(BytesDe(bd + QStringLiteral("-wal")).startsWith(delDiario));
        }
        struct stat st { };
        ASSERT_EQ(::stat(QFile::encodeName(bd).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        QStringList archivos = QDir(dir.path()).entryList({QStringLiteral("BD.mdb*")}, QDir::Files | QDir::Hidden);
        archivos.removeAll(QStringLiteral("BD.mdb-shm"));
        EXPECT_EQ(archivos.join(u' ').toStdString(), diario ? "BD.mdb BD.mdb-wal" : "BD.mdb");
        EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from Preguntas;")).value(0), 400);
    }
}

// A sound database with texts no program writes, in either journal mode
// (in write-ahead mode still in its log): the check tells them as the repair
// then does, never "no errors", and offers no repair, which would change
// nothing.
TEST_F(Ventana, ComprobarUnaBaseSanaConTextosNoValidosLosDiceComoLaReparacion)
{
    const OpcionesReparacion opciones = OpcionesReparacionActuales();
    const auto repone = qScopeGuard([&] { FijaOpcionesReparacion(opciones); });
    FijaOpcionesReparacion({false, true, true, true, true});
    for (const bool diario : {false, true}) {
        SCOPED_TRACE(diario ? "diario anticipado" : "diario de reversión");
        avisos.pedidas.clear();
        ASSERT_NO_FATAL_FAILURE(
            BancoSanoCon(diario, "update Preguntas set Resp2 = cast(x'4e6fc3' as text) where \"Index\" in (5, 9);"
                                 "create table Notas (Clave TEXT PRIMARY KEY, Nota TEXT) without rowid;"
                                 "insert into Notas values ('a', 'bien'), ('b', cast(x'6d616cff' as text));"));
        const QStringList textos{
            QStringLiteral(
                "Tabla Preguntas: 2 filas guardan textos que no son válidos; no se han cambiado. Revíselas."),
            QStringLiteral("Tabla Notas: 1 fila guarda un texto que no es válido; no se ha cambiado. Revísela.")};
        const QString log = ComprobarBD();
        for (const QString& t : textos)
            EXPECT_TRUE(log.contains(QStringLiteral("\r\n") + t + QStringLiteral("\r\n"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("No se encontraron errores."))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("\r\nNo se corrigieron los errores encontrados.\r\n")))
            << log.toStdString();
        EXPECT_FALSE(DañoEnUltimaComprobacion());
        FrmVadadidi w;
        w.Reparar();
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        QStringList dichos = avisos.pedidas[0].extendido.split(u'\n');
        std::sort(dichos.begin(), dichos.end());
        QStringList esperados = textos;
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(dichos, esperados);
    }
}

// A sound database another program is writing (it holds the file alone
// meanwhile) is busy, not damaged: the check says so and offers no repair.
TEST_F(Ventana, ComprobarUnaBaseOcupadaNoLaDaPorDañada)
{
    const QString& bd = Configuracion().BDFile;
    EscribeBaseActual(bd);
    EjecutaEn(bd, "select 1;");
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(bd).constData(), &otro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otro, "pragma locking_mode=exclusive; begin exclusive; delete from Preguntas;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(otro);
    FrmVadadidi w;
    avisos.Responde(QVariantList{true, true, true, true, true});
    avisos.Responde(QVariant());
    avisos.Responde(RespuestaMsg::Si);
    w.Comprobar();
    sqlite3_exec(otro, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    const QString log = avisos.pedidas[1].valor;
    EXPECT_FALSE(log.contains(QStringLiteral("La base de datos está dañada"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("otro programa la está usando"))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("\r\nFin de la comprobación.\r\n"))) << log.toStdString();
    EXPECT_FALSE(DañoEnUltimaComprobacion());
}

TEST_F(Ventana, ServidoresNoAdmitidosSeRechazan)
{
    Configuracion().UseODBC = true;
    for (int tipo : {1, 0}) {
        avisos.pedidas.clear();
        Configuracion().BDDSNType = tipo;
        FrmVadadidi w;
        w.Reparar();
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("No se puede reparar la base de datos."));
        EXPECT_EQ(avisos.pedidas[0].extendido,
                  tipo == 1 ? QStringLiteral("Esta versión de Vadadidi Velmora no puede reparar bases de datos "
                                             "gestionadas por Microsoft SQL Server.")
                            : QStringLiteral("Esta versión de Vadadidi Velmora no reconoce el tipo de origen de datos "
                                             "configurado."));
    }
}

// Each entry of the backup menu reaches its operation: the chooser of each
// is asked, and cancelling it changes nothing.
TEST_F(Ventana, ElMenuDeCopiasLlegaASusOperaciones)
{
    FrmVadadidi w;
    QStringList pedidas;
    w.InterfazCopias().pideCarpeta = [&](const QString&, const QString&, const QString& titulo) {
        pedidas << titulo;
        return QString();
    };
    w.InterfazCopias().pideArchivo = [&](const QString&, const QString&, const QString& titulo,
                                         const std::function<bool(const QString&)>&) {
        pedidas << titulo;
        return QString();
    };
    const QList<QAction*> acciones = w.mnuBackup()->actions();
    ASSERT_EQ(acciones.size(), 2);
    for (QAction* a : acciones)
        a->trigger();
    EXPECT_EQ(pedidas,
              (QStringList{QStringLiteral("Copia de seguridad"), QStringLiteral("Restaurar copia de seguridad")}));
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_TRUE(w.isEnabled());
}
} // namespace

namespace {
TEST_F(Ventana, TeclasDeAccesoSinRepetir)
{
    Configuracion().UseODBC = true;
    FrmVadadidi w;
    w.show();
    EXPECT_EQ(ConflictosTeclas(&w), QStringList());
    EXPECT_EQ(ConflictosTeclasMenu(w.mnuBackup()), QStringList());
    FrmOpcionesReparación o;
    o.show();
    EXPECT_EQ(ConflictosTeclas(&o), QStringList());
    FrmServidor s;
    s.show();
    EXPECT_EQ(ConflictosTeclas(&s), QStringList());
    EXPECT_EQ(DestinosTecla(&w, u'c'), QList<QWidget*>{w.Boton(1)});
}
} // namespace
