#include "exchange/Plugins.h"

#include "data/cDatabase.h"
#include "exchange/GuardiaPlugins.h"
#include "exchange/cPluginManager.h"
#include "package/cPackage.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/CIniFilePlus.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/IniFilePlus.h"
#include "runtime/NucleoIni.h"
#include "runtime/cLista.h"
#include "shell/ArranqueTutor.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "shell/Usuarios.h"
#include "testsupport/ProcesoHijo.h"
#include "testsupport/Prueba.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <utility>

namespace {

QStringList Lineas()
{
    QStringList l;
    for (int i = 0; i < ErroresPlugins().ListCount(); ++i)
        l << ErroresPlugins().List(i);
    return l;
}

QString Lee(const char* seccion, const QString& clave)
{
    return IniFilePlus::ReadIniValue(QString::fromUtf8(seccion), clave);
}

// A data folder of its own with its settings loaded, a user with every
// right and a host over the folder's plug-ins.
class Registro : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("VELMORA_DATOS", datos.Ruta().toLocal8Bit());
        datos.Escribe("Velmora.ini", "[GENERAL]\r\nIdioma=es\r\n");
        ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
        UsuarioActual().Index = 1;
        UsuarioActual().Derechos = DerechosUsuario::Todos();
        Arranque::EstadoPrograma().Debug = false;
        avisos.responder = [](const Peticion&) { return QVariant(RespuestaMsg::Si); };
        qApp->setProperty("eventosPlugins", QStringList());
        cDatabase::CreateMDB(datos.Ruta("BD.mdb"));
        bd.OpenMDB(datos.Ruta("BD.mdb"));
        bd.Execute(QStringLiteral("create table Preguntas (Pregunta text)"));
        bd.Execute(QStringLiteral("insert into Preguntas values ('¿Una?')"));
        bd.Execute(QStringLiteral("insert into Preguntas values ('¿Dos?')"));
        NuevoGestor();
        CargaPlugins();
        DebeReiniciar() = false;
    }
    void TearDown() override
    {
        FijaGestorPluginsPrograma(nullptr);
        InstalaGestorPlugins(nullptr);
        if (g)
            g->UnloadAllPlugins();
        g.reset();
        ListaPlugins().clear();
        IniFilePlus::CloseIniFile();
        UsuarioActual() = Usuario{};
        Arranque::EstadoPrograma().Debug = false;
        qunsetenv("VELMORA_DATOS");
    }
    // A fresh host, as at the next start.
    void NuevoGestor()
    {
        if (g)
            g->UnloadAllPlugins();
        cPluginManager::Entorno e;
        e.ComandoAnfitrion = [this](const QString& c) {
            anfitrion << c;
            return ComandoPlugin(c);
        };
        e.AñadeMenu = [this](const QString& c, const QString& o) { menu << c + u'|' + o; };
        e.QuitaMenu = [this](const QString& c) {
            for (int i = 0; i < menu.size(); ++i)
                if (menu[i].startsWith(c + u'|')) {
                    menu.removeAt(i);
                    break;
                }
        };
        e.Carpeta = [] { return CarpetaPlugins(); };
        e.BaseDatos = [this] { return &bd; };
        g = std::make_unique<cPluginManager>(e);
        FijaGestorPluginsPrograma(g.get());
        InstalaGestorPlugins(g.get());
    }
    // An extracted package: its Package.inf and files.
    QString Paquete(const QString& nombre, const QByteArray& inf, const QStringList& archivos = {})
    {
        QDir(paquetes.Ruta()).mkpath(nombre);
        const QString carpeta = paquetes.Ruta(nombre);
        QFile f(carpeta + QStringLiteral("/Package.inf"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inf);
        for (const QString& a : archivos) {
            QFile x(carpeta + u'/' + a);
            EXPECT_TRUE(x.open(QIODevice::WriteOnly));
            x.write("contenido de " + a.toUtf8());
        }
        return carpeta;
    }
    static QByteArray Inf(const QByteArray& clase, const QByteArray& appCompat = "VelmoraPrf",
                          const QByteArray& dll = "x.so", const QByteArray& resto = {})
    {
        return "[GENERAL]\r\nTipo=Plugin Zub\r\n[PLUGIN]\r\nName=Nombre " + clase + "\r\nVersion=1.2\r\nDLL=" + dll
               + "\r\nClass=" + clase + "\r\nINISection=S\r\nAppCompat=" + appCompat + "\r\n" + resto;
    }
    QString EnPlugins(const QString& nombre) const { return QDir(CarpetaPlugins()).filePath(nombre); }
    // The package of a plug-in whose one file, named after the class's
    // first letter, it installs and uninstalls.
    QString PaqueteDe(const char* c)
    {
        const QByteArray clase(c), so = clase.left(1) + ".so";
        return Paquete(QString::fromLatin1(clase),
                       Inf(clase, "*", so, "[INSTALAR]\r\nCopy.1=" + so + "\r\n[DESINSTALAR]\r\nDel.1=" + so + "\r\n"),
                       {QString::fromLatin1(so)});
    }
    // The example plug-in's package, extracted.
    QString PaqueteEjemplo()
    {
        const QString p = paquetes.Ruta("ejemplo");
        QDir().mkpath(p);
        EXPECT_TRUE(QFile::copy(QStringLiteral(EJEMPLO_INF), p + QStringLiteral("/Package.inf")));
        EXPECT_TRUE(QFile::copy(QStringLiteral(EJEMPLO_PLUGIN), p + QStringLiteral("/ejemplo.so")));
        return p;
    }
    // Another program of the suite, in a process of its own: loads the
    // settings file and the list, does the work and closes the file. True
    // when all of it went well.
    bool OtroPrograma(const std::function<bool()>& trabajo)
    {
        const int hijo = EnProcesoHijo([&] {
            if (IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")) != 0)
                ::_exit(1);
            CargaPlugins(false);
            const bool bien = trabajo();
            ::_exit(bien && IniFilePlus::CloseIniFile() == 0 ? 0 : 2);
        });
        return WIFEXITED(hijo) && WEXITSTATUS(hijo) == 0;
    }
    // The classes of entries 1 to n as the file on disk holds them, and its count.
    QStringList ClasesEnDisco(int n) const
    {
        NucleoIni disco;
        EXPECT_EQ(disco.Carga(datos.Ruta("Velmora.ini"), false), 0);
        QStringList clases;
        for (int i = 1; i <= n; ++i)
            clases << disco.Lee(QStringLiteral("PLUGINS"), QString::number(i) + QStringLiteral(".Class"));
        return clases << disco.Lee(QStringLiteral("PLUGINS"), QStringLiteral("NumPlugins"));
    }
    // The states of entries 1 to n as the program reads them from the file
    // on disk.
    static QStringList ActivosEnDisco(int n)
    {
        CIniFilePlus enDisco;
        EXPECT_EQ(enDisco.OpenINI(RutaArchivoOpciones()), 0);
        QStringList activos;
        for (int i = 1; i <= n; ++i)
            activos << enDisco.GetINIData(QStringLiteral("PLUGINS"), QStringLiteral("%1.Active").arg(i));
        enDisco.CancelINI();
        return activos;
    }
    // The program's start, as it loads plug-ins: the settings file loaded
    // and its own host over the data folder's plug-ins.
    static void ArrancaComoElPrograma()
    {
        ASSERT_EQ(IniFilePlus::LoadIniFile(RutaArchivoOpciones()), 0);
        ConectaPluginsTutor();
        Arranque::Gancho().CreaGestorPlugins();
        Arranque::Gancho().CargaPlugins();
    }

    CarpetaTemporal datos;
    CarpetaTemporal paquetes;
    cDatabase bd;
    AvisosDePrueba avisos;
    std::unique_ptr<cPluginManager> g;
    QStringList anfitrion;
    QStringList menu;
};

TEST_F(Registro, CompatibleHosts)
{
    const QString titulo = TituloAplicacion();
    struct Caso {
        const char* appCompat;
        bool admite;
    } casos[] = {
        {"", true},
        {"Foo,*", true},
        {"VelmoraAula,VelmoraPrf", true},
        {"VelmoraAula, VelmoraPrf", false},
        {"velmoraprf", false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const QByteArray clase = "Compat" + QByteArray::number(++n) + ".Plugin";
        const size_t antes = ListaPlugins().size();
        InstalaPlugin(Paquete(QString::fromLatin1(clase), Inf(clase, c.appCompat)));
        EXPECT_EQ(ListaPlugins().size(), antes + (c.admite ? 1 : 0)) << c.appCompat;
        if (!c.admite)
            EXPECT_EQ(Lineas(), QStringList{QStringLiteral("Error: el plugin no es compatible con ") + titulo})
                << c.appCompat;
        else
            EXPECT_FALSE(Lineas().join(u'\n').contains(QStringLiteral("compatible"))) << c.appCompat;
    }
}

TEST_F(Registro, AnInstallWithAMissingCopyStillAddsTheEntry)
{
    InstalaPlugin(
        Paquete("p", Inf("Falta.Plugin", "VelmoraPrf", "x.so", "[INSTALAR]\r\nCopy.1=hay.so\r\nCopy.2=falta.so\r\n"),
                {"hay.so"}));
    const QStringList l = Lineas();
    ASSERT_EQ(l.size(), 2) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("Error 53 ("))) << l[0].toStdString();
    EXPECT_TRUE(l[0].endsWith(QStringLiteral(") al copiar falta.so"))) << l[0].toStdString();
    EXPECT_EQ(l[1], QStringLiteral("Error 1 al cargar el plugin"));
    ASSERT_EQ(ListaPlugins().size(), 1u);
    EXPECT_TRUE(ListaPlugins()[0].Active);
    EXPECT_EQ(Lee("PLUGINS", "NumPlugins"), "1");
    EXPECT_EQ(Lee("PLUGINS", "1.Class"), "Falta.Plugin");
    EXPECT_EQ(Lee("PLUGINS", "1.Active"), "-1");
    EXPECT_EQ(Lee("PLUGINS", "1.Version"), "1.2");
    QFile hay(EnPlugins("hay.so"));
    ASSERT_TRUE(hay.open(QIODevice::ReadOnly));
    EXPECT_EQ(hay.readAll(), QByteArray("contenido de hay.so"));
    EXPECT_TRUE(QFileInfo::exists(EnPlugins("x.so.inf")));
    // Only what was copied and the uninstall file: no temporary left over.
    EXPECT_EQ(QDir(CarpetaPlugins()).entryList(QDir::Files | QDir::Hidden), QStringList({"hay.so", "x.so.inf"}));
}

// A plug-in none of whose files could be put in place has nothing to load:
// it is listed (so that it can be uninstalled) but not active, in the file
// at once. One with a file in place is active as before.
TEST_F(Registro, APluginWithEveryFileRefusedIsNotActive)
{
    CarpetaTemporal fuera;
    fuera.Escribe("victima.so", "intacta");
    const struct {
        const char* caso;
        QByteArray instalar;
        QStringList archivos;
        bool enlace;
        bool activo;
    } casos[] = {
        {"nombres no válidos", "Copy.1=../x.so\r\nCopy.2=a/b.so\r\n", {}, false, false},
        {"un enlace", "Copy.1=enlace.so\r\n", {}, true, false},
        {"un archivo que falta", "Copy.1=falta.so\r\n", {}, false, false},
        {"uno de dos en su sitio", "Copy.1=falta.so\r\nCopy.2=hay.so\r\n", {"hay.so"}, false, true},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString nombre = QStringLiteral("p%1").arg(++n);
        const QByteArray clase = "Caso" + QByteArray::number(n) + ".Plugin";
        const QString p =
            Paquete(nombre, Inf(clase, "*", "c" + QByteArray::number(n) + ".so", "[INSTALAR]\r\n" + c.instalar), c.archivos);
        if (c.enlace)
            ASSERT_TRUE(QFile::link(fuera.Ruta("victima.so"), p + QStringLiteral("/enlace.so")));
        InstalaPlugin(p);
        ASSERT_EQ(ListaPlugins().size(), size_t(n));
        EXPECT_EQ(ListaPlugins().back().Active, c.activo);
        NucleoIni disco;
        ASSERT_EQ(disco.Carga(datos.Ruta("Velmora.ini")), 0);
        EXPECT_EQ(disco.Lee("PLUGINS", "NumPlugins"), QString::number(n));
        EXPECT_EQ(disco.Lee("PLUGINS", QStringLiteral("%1.Class").arg(n)), QString::fromLatin1(clase));
        EXPECT_EQ(disco.Lee("PLUGINS", QStringLiteral("%1.Active").arg(n)), c.activo ? "-1" : "0");
        if (!c.activo)
            EXPECT_FALSE(Lineas().contains(QStringLiteral("Error 1 al cargar el plugin"))) << Lineas().join(u'\n').toStdString();
    }
}

TEST_F(Registro, RefusalsLeaveOneLineAndNothingChanged)
{
    InstalaPlugin(Paquete("a", Inf("Uno.Plugin")));
    IniFilePlus::SaveIniFile();
    const QByteArray ini = datos.Lee("Velmora.ini");
    struct Caso {
        const char* nombre;
        QString carpeta;
        const char* linea;
    } casos[] = {
        {"same class in other case",
         Paquete("b", Inf("uno.PLUGIN", "VelmoraPrf", "otro.so", "[INSTALAR]\r\nCopy.1=f.so\r\n"), {"f.so"}),
         "El plugin ya estaba instalado. Para actualizarlo debe desinstalarlo primero."},
        {"no Package.inf", paquetes.Ruta("nada"), "Error: el paquete está dañado"},
    };
    for (const Caso& c : casos) {
        InstalaPlugin(c.carpeta);
        EXPECT_EQ(Lineas(), QStringList{QString::fromUtf8(c.linea)}) << c.nombre;
        EXPECT_EQ(ListaPlugins().size(), 1u) << c.nombre;
        EXPECT_FALSE(QFileInfo::exists(EnPlugins("f.so"))) << c.nombre;
    }
    IniFilePlus::SaveIniFile();
    EXPECT_EQ(datos.Lee("Velmora.ini"), ini);
}

TEST_F(Registro, InstallingNeedsTheAdminRightAndAYes)
{
    const QString p = Paquete("p", Inf("Pide.Plugin", "*", "x.so", "[INSTALAR]\r\nCopy.1=f.so\r\n"), {"f.so"});
    UsuarioActual().Derechos.Admin = false;
    InstalaPlugin(p);
    EXPECT_EQ(Lineas(), QStringList{"Error: no tiene permiso para instalar plugins"});
    EXPECT_TRUE(avisos.pedidas.empty());
    UsuarioActual().Derechos.Admin = true;
    avisos.responder = [](const Peticion&) { return QVariant(RespuestaMsg::No); };
    InstalaPlugin(p);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const Peticion& q = avisos.pedidas[0];
    EXPECT_TRUE(q.mensaje.contains(QStringLiteral("Nombre Pide.Plugin"))) << q.mensaje.toStdString();
    EXPECT_TRUE(q.mensaje.contains(QStringLiteral("versión 1.2"))) << q.mensaje.toStdString();
    EXPECT_EQ(q.estilo & 0xF, EstiloMsg::SiNo);
    EXPECT_EQ(q.estilo & 0x300, EstiloMsg::Boton2); // No is the default
    EXPECT_EQ(Lineas(), QStringList{"Se canceló la instalación del plugin"});
    EXPECT_TRUE(ListaPlugins().empty());
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("f.so")));
}

TEST_F(Registro, HostileNamesNeverLeaveThePluginsFolder)
{
    CarpetaTemporal fuera;
    fuera.Escribe("victima.so", "intacta");
    const QByteArray victima = fuera.Ruta("victima.so").toUtf8();
    QDir().mkpath(CarpetaPlugins());
    const QByteArray hostiles[] = {"..\\..\\x.so", "../x.so", "../../victima.so", victima, "..", "a/b.so"};
    for (const QByteArray& h : hostiles) {
        SCOPED_TRACE(h.toStdString());
        // In the copies and deletions of an install: one line each, the rest goes on.
        const QString p = Paquete(QStringLiteral("p"),
                                  Inf("Hostil.Plugin", "*", "bueno.so",
                                      "[INSTALAR]\r\nDel.1=" + h + "\r\nCopy.1=" + h + "\r\nCopy.2=bueno.so\r\n"),
                                  {"bueno.so"});
        InstalaPlugin(p);
        const QString linea = QStringLiteral("Error: el paquete nombra un archivo no válido: '%1'")
                                  .arg(QString::fromUtf8(h));
        EXPECT_EQ(Lineas().count(linea), 2);
        EXPECT_TRUE(QFileInfo::exists(EnPlugins("bueno.so")));
        ASSERT_EQ(ListaPlugins().size(), 1u);
        // The uninstall file names them as well.
        QFile inf(EnPlugins("bueno.so.inf"));
        ASSERT_TRUE(inf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        inf.write("[DESINSTALAR]\r\nDel.1=" + h + "\r\nDel.2=bueno.so\r\n");
        inf.close();
        DesinstalaPlugin(QStringLiteral("Hostil.Plugin"));
        EXPECT_EQ(Lineas(), QStringList{linea});
        EXPECT_FALSE(QFileInfo::exists(EnPlugins("bueno.so")));
        EXPECT_TRUE(ListaPlugins().empty());
        // As the plug-in's own file: the install is refused whole.
        InstalaPlugin(Paquete(QStringLiteral("q"), Inf("Hostil.Plugin", "*", h)));
        EXPECT_EQ(Lineas(),
                  QStringList{
                      QStringLiteral("Error: el paquete nombra un archivo no válido: '%1'").arg(QString::fromUtf8(h))});
        EXPECT_TRUE(ListaPlugins().empty());
        // In the queue of the next start.
        IniFilePlus::WriteIniValue("BOOT", "Del",
                                   QStringLiteral("Plugins/") + QString::fromUtf8(h) + QStringLiteral(",Plugins\\")
                                       + QString::fromUtf8(h));
        EjecutaBorradosDiferidos();
        EXPECT_EQ(Lee("BOOT", "Del"), "");
        QFile v(fuera.Ruta("victima.so"));
        ASSERT_TRUE(v.open(QIODevice::ReadOnly));
        EXPECT_EQ(v.readAll(), QByteArray("intacta"));
        EXPECT_FALSE(QFileInfo::exists(fuera.Ruta("x.so")));
        EXPECT_FALSE(QFileInfo::exists(datos.Ruta("x.so")));
        EXPECT_FALSE(QFileInfo::exists(paquetes.Ruta("x.so")));
    }
    // An empty own file name is refused the same way.
    InstalaPlugin(Paquete(QStringLiteral("r"), Inf("Vacio.Plugin", "*", "")));
    EXPECT_EQ(Lineas(), QStringList{"Error: el paquete nombra un archivo no válido: ''"});
    EXPECT_TRUE(ListaPlugins().empty());
    // A link in the package is not followed.
    const QString p = Paquete(QStringLiteral("s"),
                              Inf("Enlace.Plugin", "*", "e.so", "[INSTALAR]\r\nCopy.1=enlace.so\r\n"));
    ASSERT_TRUE(QFile::link(fuera.Ruta("victima.so"), p + QStringLiteral("/enlace.so")));
    InstalaPlugin(p);
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("enlace.so")));
    EXPECT_TRUE(Lineas().join(u'\n').contains(QStringLiteral("al copiar enlace.so")));
}

// Configurar Velmora uninstalls one, and another run of the tutor may
// install one, while this one runs: its install starts from the list as the
// file holds it then, and writes back neither the one uninstalled nor a gap
// in its place, nor over the one installed.
TEST_F(Registro, AnInstallKeepsWhatAnotherProgramChangedInTheList)
{
    const struct {
        const char* otro; // what the other program installs after its uninstall
        QStringList clases;
    } casos[] = {
        {nullptr, {"B.Plugin", "D.Plugin", ""}},
        {"C.Plugin", {"B.Plugin", "C.Plugin", "D.Plugin", ""}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.otro ? caso.otro : "ninguno");
        datos.Escribe("Velmora.ini", "[GENERAL]\r\nIdioma=es\r\n");
        ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
        CargaPlugins(false);
        FijaGestorPluginsPrograma(nullptr);
        for (const char* c : {"A.Plugin", "B.Plugin"})
            InstalaPlugin(PaqueteDe(c));
        ASSERT_EQ(Lee("PLUGINS", "NumPlugins"), "2");
        const QString otro = caso.otro ? PaqueteDe(caso.otro) : QString(), d = PaqueteDe("D.Plugin");
        const int hijo = EnProcesoHijo([&] {
            if (IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")) != 0)
                ::_exit(1);
            CargaPlugins(false);
            DesinstalaPlugin(QStringLiteral("A.Plugin"));
            if (!otro.isEmpty())
                InstalaPlugin(otro);
            ::_exit(Lineas().isEmpty() && IniFilePlus::CloseIniFile() == 0 ? 0 : 2);
        });
        ASSERT_TRUE(WIFEXITED(hijo) && WEXITSTATUS(hijo) == 0) << hijo;

        InstalaPlugin(d);
        EXPECT_EQ(Lineas(), QStringList());
        EXPECT_EQ(ClasesEnDisco(int(caso.clases.size())), caso.clases + QStringList{QString::number(caso.clases.size() - 1)});
        EXPECT_EQ(ListaPlugins().size(), size_t(caso.clases.size() - 1));
        EXPECT_FALSE(QFileInfo::exists(EnPlugins("A.so")));
        IniFilePlus::CloseIniFile();
    }
}

TEST_F(Registro, UninstallRenumbersTheList)
{
    for (const char* c : {"A.Plugin", "B.Plugin", "C.Plugin"}) {
        const QByteArray clase(c);
        InstalaPlugin(Paquete(
            QString::fromLatin1(clase),
            Inf(clase, "*", clase.left(1) + ".so",
                "[INSTALAR]\r\nCopy.1=" + clase.left(1) + ".so\r\n[DESINSTALAR]\r\nDel.1=" + clase.left(1) + ".so\r\n"),
            {QString::fromLatin1(clase.left(1)) + QStringLiteral(".so")}));
    }
    ASSERT_EQ(Lee("PLUGINS", "NumPlugins"), "3");
    DesinstalaPlugin(QStringLiteral("a.plugin"));
    EXPECT_EQ(Lineas(), QStringList());
    EXPECT_EQ(Lee("PLUGINS", "NumPlugins"), "2");
    EXPECT_EQ(Lee("PLUGINS", "1.Class"), "B.Plugin");
    EXPECT_EQ(Lee("PLUGINS", "2.Class"), "C.Plugin");
    EXPECT_EQ(Lee("PLUGINS", "3.Class"), "");
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("A.so")));
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("A.so.inf")));
    EXPECT_TRUE(QFileInfo::exists(EnPlugins("B.so")));
    DesinstalaPlugin(QStringLiteral("Nadie.Plugin"));
    EXPECT_EQ(Lineas(), QStringList{"Error: no se encontró el plugin"});
    // Without its uninstall file the entry still goes.
    QFile::remove(EnPlugins("B.so.inf"));
    DesinstalaPlugin(QStringLiteral("B.Plugin"));
    EXPECT_EQ(Lineas(), QStringList({"Error: no se encuentra la información de desinstalación",
                                     "    Puede que no se eliminen todos los elementos del plugin"}));
    EXPECT_EQ(Lee("PLUGINS", "NumPlugins"), "1");
    EXPECT_EQ(Lee("PLUGINS", "1.Class"), "C.Plugin");
    DesinstalaPlugin(QStringLiteral("C.Plugin"));
    EXPECT_EQ(Lee("PLUGINS", "NumPlugins"), "0");
    EXPECT_EQ(Lee("PLUGINS", "1.Class"), "");
}

TEST_F(Registro, TheDeferredDeletionQueue)
{
    AgregaBorradoDiferido(QStringLiteral("Plugins/a.so"));
    AgregaBorradoDiferido(QStringLiteral("Plugins/b.so"));
    AgregaBorradoDiferido(QStringLiteral("Plugins/c.so"));
    QuitaBorradoDiferido(QStringLiteral("Plugins/b.so"));
    EXPECT_EQ(Lee("BOOT", "Del"), "Plugins/a.so,Plugins/c.so");
    QuitaBorradoDiferido(QStringLiteral("Plugins/B.so")); // letter case counts
    QuitaBorradoDiferido(QStringLiteral("Plugins/a.so"));
    EXPECT_EQ(Lee("BOOT", "Del"), "Plugins/c.so");
    QDir().mkpath(CarpetaPlugins());
    for (const char* n : {"c.so", "d.so"}) {
        QFile f(EnPlugins(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    AgregaBorradoDiferido(QStringLiteral("Plugins\\d.so"));
    AgregaBorradoDiferido(QStringLiteral("Plugins/falta.so"));
    EjecutaBorradosDiferidos();
    EXPECT_EQ(Lee("BOOT", "Del"), "");
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("c.so")));
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("d.so")));
}

TEST_F(Registro, AFileThatCannotGoNowGoesAtTheNextStart)
{
    InstalaPlugin(Paquete(
        "p", Inf("Fijo.Plugin", "*", "f.so", "[INSTALAR]\r\nCopy.1=f.so\r\n[DESINSTALAR]\r\nDel.1=f.so,UNREGISTER\r\n"),
        {"f.so"}));
    {
        SoloLecturaPrueba fijo(CarpetaPlugins());
        if (!fijo.Activo())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        DesinstalaPlugin(QStringLiteral("Fijo.Plugin"));
        // The uninstall file is not queued: its failure is reported.
        ASSERT_EQ(Lineas().size(), 1);
        EXPECT_TRUE(Lineas()[0].endsWith(QStringLiteral(") al desinstalar f.so.inf"))) << Lineas()[0].toStdString();
        EXPECT_TRUE(DebeReiniciar());
        EXPECT_EQ(Lee("BOOT", "Del"), "Plugins/f.so");
    }
    // Installing it again keeps it.
    InstalaPlugin(Paquete("p", Inf("Fijo.Plugin", "*", "f.so", "[INSTALAR]\r\nCopy.1=f.so,Register\r\n"), {"f.so"}));
    EXPECT_EQ(Lee("BOOT", "Del"), "");
    EjecutaBorradosDiferidos();
    EXPECT_TRUE(QFileInfo::exists(EnPlugins("f.so")));
    // Queued again, the next start deletes it.
    AgregaBorradoDiferido(QStringLiteral("Plugins/f.so"));
    EjecutaBorradosDiferidos();
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("f.so")));
}

TEST_F(Registro, AtMostAHundredPlugins)
{
    IniFilePlus::WriteIniValue("PLUGINS", "NumPlugins", "150");
    CargaPlugins();
    EXPECT_EQ(ListaPlugins().size(), 100u);
    InstalaPlugin(Paquete("p", Inf("Otro.Plugin")));
    EXPECT_EQ(Lineas(), QStringList{"Error: hay demasiados plugins instalados"});
    EXPECT_EQ(ListaPlugins().size(), 100u);
    for (const char* n : {"-3", "abc", ""}) {
        IniFilePlus::WriteIniValue("PLUGINS", "NumPlugins", QString::fromLatin1(n));
        CargaPlugins();
        EXPECT_TRUE(ListaPlugins().empty()) << n;
    }
}

TEST_F(Registro, FailedLoadsAreLoggedInDebugModeOnly)
{
    IniFilePlus::WriteIniValue("PLUGINS", "NumPlugins", "2");
    IniFilePlus::WriteIniValue("PLUGINS", "1.Name", "Perdido");
    IniFilePlus::WriteIniValue("PLUGINS", "1.Class", "Perdido.Plugin");
    IniFilePlus::WriteIniValue("PLUGINS", "1.Active", "-1");
    IniFilePlus::WriteIniValue("PLUGINS", "2.Name", "Apagado");
    IniFilePlus::WriteIniValue("PLUGINS", "2.Class", "Apagado.Plugin");
    IniFilePlus::WriteIniValue("PLUGINS", "2.Active", "0");
    // One whose Init throws: a refusal, the reason in the log.
    IniFilePlus::WriteIniValue("PLUGINS", "NumPlugins", "3");
    IniFilePlus::WriteIniValue("PLUGINS", "3.Name", "Lanza");
    IniFilePlus::WriteIniValue("PLUGINS", "3.Class", "Lanza.Plugin");
    IniFilePlus::WriteIniValue("PLUGINS", "3.Active", "-1");
    QDir().mkpath(CarpetaPlugins());
    ASSERT_TRUE(QFile::copy(QStringLiteral(LANZA), EnPlugins("lanza.so")));
    CargaPlugins();
    EXPECT_FALSE(QFileInfo::exists(RutaLogPlugins()));
    EXPECT_TRUE(ListaPlugins()[0].Active); // tried again at the next start
    EXPECT_EQ(g->Count(), 0);
    Arranque::EstadoPrograma().Debug = true;
    CargaPlugins();
    QFile log(RutaLogPlugins());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("No se pudo cargar Perdido: no se encuentra la clase Perdido.Plugin\n"
                                        "Init de Lanza.Plugin: no arranca\n"
                                        "No se pudo cargar Lanza: Init de Lanza.Plugin: no arranca\n"));
}

// The log holds plug-in names and reasons: readable by others at most, however
// open the umask, and a link planted under its name is not written through.
TEST_F(Registro, ElLogNoQuedaMasAbiertoQue0644NiSigueUnEnlace)
{
    Arranque::EstadoPrograma().Debug = true;
    const mode_t antes = ::umask(0);
    const auto deja = qScopeGuard([antes] { ::umask(antes); });
    EscribeLogPlugins(QStringLiteral("uno"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(RutaLogPlugins()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    ASSERT_TRUE(QFile::remove(RutaLogPlugins()));
    const QString ajeno = RutaLogPlugins() + QStringLiteral(".ajeno");
    {
        QFile f(ajeno);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("suyo\n");
    }
    ASSERT_TRUE(QFile::link(ajeno, RutaLogPlugins()));
    EscribeLogPlugins(QStringLiteral("dos"));
    QFile f(ajeno);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("suyo\n"));
}

// A plug-in that ends the program while it loads (in its constructor or its
// Init), or hangs it until the user ends it, spoils that start only: the next
// start leaves it inactive, in the file too, says so once, and loads the
// others.
TEST_F(Registro, APluginThatEndsTheProgramIsLeftOutAtTheNextStart)
{
    struct Caso {
        const char* nombre;
        const char* clase;
        const char* biblioteca;
        bool cuelga; // never answers: the user ends the program
    } casos[] = {
        {"Aborta en Init", "Aborta.Plugin", ABORTA_INIT, false},
        {"Aborta al crearse", "Rompe.Plugin", ABORTA_CREA, false},
        {"Cuelga en Init", "Cuelga.Plugin", CUELGA, true},
    };
    const Arranque::Ganchos ganchos = Arranque::Gancho();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        QDir(CarpetaPlugins()).removeRecursively();
        QDir().mkpath(CarpetaPlugins());
        ASSERT_TRUE(QFile::copy(QStringLiteral(CALC), EnPlugins("calc.so")));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(c.biblioteca), EnPlugins("roto.so")));
        datos.Escribe("Velmora.ini", "[GENERAL]\r\nIdioma=es\r\n[PLUGINS]\r\nNumPlugins=2\r\n"
                                     "1.Name=" + QByteArray(c.nombre) + "\r\n1.Active=-1\r\n1.DLL=roto.so\r\n"
                                     "1.Class=" + c.clase + "\r\n"
                                     "2.Name=Calculadora\r\n2.Active=-1\r\n2.DLL=calc.so\r\n2.Class=Calc.Plugin\r\n");
        QFile::remove(RutaLogPlugins());
        // A hung start is killed once it is loading the plug-in.
        const auto cargando = [] { return QFile(GuardiaPlugins::Ruta()).size() > 0; };
        const int estado =
            EnProcesoHijo(ArrancaComoElPrograma, c.cuelga ? std::function<bool()>(cargando) : nullptr);
        ASSERT_TRUE(WIFSIGNALED(estado)) << estado;
        EXPECT_EQ(WTERMSIG(estado), c.cuelga ? SIGKILL : SIGABRT);
        EXPECT_TRUE(QFileInfo::exists(GuardiaPlugins::Ruta()));

        for (int inicio = 1; inicio <= 2; ++inicio) {
            SCOPED_TRACE(inicio);
            avisos.pedidas.clear();
            Arranque::EstadoPrograma().Debug = true;
            ASSERT_NO_FATAL_FAILURE(ArrancaComoElPrograma());
            cPluginManager* gestor = GestorPluginsPrograma();
            ASSERT_NE(gestor, nullptr);
            EXPECT_EQ(gestor->FindPluginClass(QString::fromUtf8(c.clase)), 0);
            EXPECT_EQ(gestor->FindPluginClass(QStringLiteral("Calc.Plugin")), 1);
            ASSERT_EQ(ListaPlugins().size(), 2u);
            EXPECT_FALSE(ListaPlugins()[0].Active);
            EXPECT_TRUE(ListaPlugins()[1].Active);
            EXPECT_EQ(ActivosEnDisco(2), (QStringList{QStringLiteral("0"), QStringLiteral("-1")}));
            EXPECT_FALSE(QFileInfo::exists(GuardiaPlugins::Ruta()));
            const QString aviso = QStringLiteral("El plugin ") + QString::fromUtf8(c.nombre)
                                  + QStringLiteral(" detuvo el programa la última vez que se cargó, por lo que ha "
                                                   "quedado desactivado. Puede volver a activarlo en la página "
                                                   "Plug-ins de las opciones.");
            QFile log(RutaLogPlugins());
            if (inicio == 1) {
                ASSERT_EQ(avisos.pedidas.size(), 1u);
                EXPECT_EQ(avisos.pedidas[0].mensaje, aviso);
                EXPECT_EQ(avisos.pedidas[0].titulo, TituloAplicacion());
                EXPECT_EQ(avisos.pedidas[0].estilo, EstiloMsg::Exclamacion);
                ASSERT_TRUE(log.open(QIODevice::ReadOnly));
                EXPECT_EQ(DeCp1252(log.readAll()), aviso + u'\n');
            } else {
                EXPECT_TRUE(avisos.pedidas.empty());
            }
            gestor->UnloadAllPlugins();
            IniFilePlus::CloseIniFile();
            QFile::remove(RutaLogPlugins());
        }
    }
    FijaGestorPluginsPrograma(g.get());
    InstalaGestorPlugins(g.get());
    Arranque::Gancho() = ganchos;
}

// The record of a load belongs to the program doing it: another program
// starting meanwhile leaves the plug-in alone, and the record goes once Init
// has answered, whatever it answered.
TEST_F(Registro, TheLoadRecordOfARunningProgramIsLeftAlone)
{
    const QString ruta = GuardiaPlugins::Ruta();
    // This process stands for the program still loading; the child for
    // another program starting meanwhile.
    ASSERT_TRUE(GuardiaPlugins::Anota(ruta, QStringLiteral("Calc.Plugin")));
    const int otro = EnProcesoHijo([&] { ::_exit(GuardiaPlugins::Pendientes(ruta).isEmpty() ? 0 : 1); });
    EXPECT_TRUE(WIFEXITED(otro) && WEXITSTATUS(otro) == 0) << otro;
    GuardiaPlugins::Quita(ruta, QStringLiteral("Calc.Plugin"));
    EXPECT_FALSE(QFileInfo::exists(ruta));

    cPluginManager::Entorno e;
    e.Carpeta = [] { return CarpetaPlugins(); };
    e.Guardia = [ruta] { return ruta; };
    cPluginManager gestor(e);
    QDir().mkpath(CarpetaPlugins());
    ASSERT_TRUE(QFile::copy(QStringLiteral(LANZA), EnPlugins("lanza.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(INIT3), EnPlugins("init3.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CALC), EnPlugins("calc.so")));
    for (const char* clase : {"Lanza.Plugin", "Viejo.Plugin", "Calc.Plugin", "No.Existe"}) {
        gestor.LoadPlugin(QString::fromUtf8(clase));
        EXPECT_FALSE(QFileInfo::exists(ruta)) << clase;
    }
    gestor.UnloadAllPlugins();
}

TEST_F(Registro, TheListDoesNotFitInTheSettings)
{
    // Settings a few lines short of the engine's bound.
    QByteArray lleno = "[RELLENO]\r\n";
    for (int i = 1; i < NucleoIni::MaxLineas - 5; ++i)
        lleno += "k" + QByteArray::number(i) + "=x\r\n";
    datos.Escribe("Velmora.ini", lleno);
    ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
    InstalaPlugin(Paquete("p", Inf("Lleno.Plugin")));
    EXPECT_TRUE(Lineas().contains(QStringLiteral("Error: no se pudo guardar la lista de plugins en Velmora.ini")));
    // Its uninstall file, which no entry names, is not left behind.
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("x.so.inf")));
}

// A sound plug-in package the installer refuses, or one a full disk stops,
// is not called damaged: the import's error question names the cause first.
TEST_F(Registro, AnImportOfAPluginNamesTheCauseOfItsRefusalFirst)
{
    InstaladorDePlugins() = &InstalaPluginImportado;
    const auto sinInstalador = qScopeGuard([] { InstaladorDePlugins() = nullptr; });
    QDir().mkpath(paquetes.Ruta("trabajo"));
    // The first paragraph of the error question an import asked ("" for none).
    const auto importa = [this](const QString& paquete) {
        InterfazImportar interfaz;
        interfaz.esAdmin = [] { return true; };
        interfaz.entorno = [this] {
            EntornoPaquete e;
            e.carpetaTrabajo = paquetes.Ruta("trabajo");
            return e;
        };
        ImportadorPaquetes imp(interfaz);
        avisos.pedidas.clear();
        imp.RutaPaquete = paquete;
        imp.ImportarDescrito();
        for (const Peticion& p : avisos.pedidas)
            if (p.titulo == QStringLiteral("Errores durante la importación"))
                return p.mensaje.section(QStringLiteral("\r\n\r\n"), 0, 0);
        return QString();
    };
    const QString pkg = QStringLiteral(EJEMPLO_PKG);
    struct Caso {
        const char* nombre;
        std::function<QString()> prepara; // gives the package to import
        QString primero;                  // %1: the package
        bool discoLleno = false;          // the plug-ins folder on a full disk
    };
    const Caso casos[] = {
        {"already installed",
         [&] {
             EXPECT_EQ(importa(pkg), QString());
             return pkg;
         },
         QStringLiteral("El plugin de %1 ya estaba instalado. Para actualizarlo debe desinstalarlo primero.")},
        {"too many installed",
         [&] {
             IniFilePlus::WriteIniValue("PLUGINS", "NumPlugins", "150");
             CargaPlugins(false);
             return PaqueteDe("Otro.Plugin");
         },
         QStringLiteral("Hay demasiados plugins instalados: no se ha instalado el de %1. Desinstale alguno que ya no "
                        "use en la página Plug-ins de las opciones e importe de nuevo.")},
        {"the list does not fit in the settings",
         [&] {
             QByteArray lleno = "[RELLENO]\r\n";
             for (int i = 1; i < NucleoIni::MaxLineas - 5; ++i)
                 lleno += "k" + QByteArray::number(i) + "=x\r\n";
             datos.Escribe("Velmora.ini", lleno);
             EXPECT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
             return PaqueteDe("Lleno.Plugin");
         },
         QStringLiteral("No se pudo guardar la lista de plugins en Velmora.ini, y el plugin de %1 no ha quedado "
                        "instalado. Corrija el motivo que da la lista de errores e importe de nuevo.")},
        {"for another program",
         [&] { return Paquete(QStringLiteral("otro"), Inf("Otro.Plugin", "OtroPrograma")); },
         QStringLiteral("El plugin de %1 no es compatible con este programa, y no se ha instalado.")},
        {"its files on a full disk",
         [&] {
             const QString p = PaqueteDe("Grande.Plugin");
             QFile f(p + QStringLiteral("/G.so"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(256 * 1024, 'x'));
             QDir().mkpath(CarpetaPlugins());
             return p;
         },
         QStringLiteral("El disco está lleno: no se ha podido importar todo %1. Libere espacio en el disco e importe "
                        "de nuevo."),
         true},
        // The teacher's own No: nothing is wrong with the package.
        {"the teacher answers No",
         [&] {
             avisos.responder = [](const Peticion&) { return QVariant(RespuestaMsg::No); };
             return PaqueteDe("Rehusado.Plugin");
         },
         QStringLiteral("Se canceló la instalación del plugin de %1.")},
        // A name that would leave the plug-ins folder: the package is to blame.
        {"a name out of the folder",
         [&] { return Paquete(QStringLiteral("hostil"), Inf("Hostil.Plugin", "*", "../x.so")); },
         QStringLiteral("Se han producido errores al importar %1. Probablemente el paquete está dañado o lo creó una "
                        "versión más reciente de Velmora; pida a quien se lo envió que lo exporte de nuevo.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString paquete = c.prepara();
        const QString esperado = QString(c.primero).replace(QStringLiteral("%1"), u'«' + paquete + u'»');
        if (c.discoLleno) {
            const int r = EnDiscoDe(CarpetaPlugins(), 64 * 1024, [&] {
                const QString primero = importa(paquete);
                EXPECT_EQ(primero, esperado);
                return primero == esperado ? 0 : 1;
            });
            if (r != -1)
                EXPECT_EQ(r, 0);
        } else {
            EXPECT_EQ(importa(paquete), esperado);
        }
        // The next case starts from settings without plug-ins.
        avisos.responder = [](const Peticion&) { return QVariant(RespuestaMsg::Si); };
        NuevoGestor();
        datos.Escribe("Velmora.ini", "[GENERAL]\r\nIdioma=es\r\n");
        ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
        CargaPlugins(false);
        QDir(CarpetaPlugins()).removeRecursively();
    }
}

TEST_F(Registro, TheExamplePackageIsAPluginPackage)
{
    EntornoPaquete entorno;
    entorno.carpetaTrabajo = paquetes.Ruta("trabajo");
    cPackage paquete(entorno);
    paquete.Abrir(QStringLiteral(EJEMPLO_PKG));
    EXPECT_EQ(paquete.ObtieneTipo(), 4);
    paquete.DescomprimirEx(QString(), QString());
    EXPECT_EQ(paquete.Errores.ListCount(), 0);
    InstalaPlugin(paquete.CarpetaTrabajo());
    paquete.Cerrar();
    EXPECT_EQ(Lineas(), QStringList());
    EXPECT_EQ(g->FindPluginClass(QStringLiteral("Ejemplo.Saludo")), 1);
    EXPECT_EQ(menu.size(), 3);
}

TEST_F(Registro, TheExamplePlugin)
{
    InstalaPlugin(PaqueteEjemplo());
    EXPECT_EQ(Lineas(), QStringList());
    ASSERT_EQ(g->Count(), 1);
    EXPECT_EQ(menu.size(), 3);

    // The next start: the list read again, the plug-in loaded by its class.
    IniFilePlus::SaveIniFile();
    IniFilePlus::CloseIniFile();
    ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
    menu.clear();
    NuevoGestor();
    CargaPlugins();
    ASSERT_EQ(g->Count(), 1);
    EXPECT_EQ(g->Name(1), QStringLiteral("Ejemplo"));
    ASSERT_EQ(menu,
              QStringList({"&Saludo del ejemplo|Ejemplo.Saluda", "Abrir &preguntas (ejemplo)|Ejemplo.Abre Preguntas",
                           "&Cuántas preguntas hay|Ejemplo.Cuenta"}));

    // Its menu commands, as the menu runs them.
    const QString saludo = g->Execute(menu[0].section(u'|', 1)).toString();
    EXPECT_TRUE(saludo.startsWith(QStringLiteral("Hola desde el plugin de ejemplo, en VelmoraPrf ")))
        << saludo.toStdString();
    QWidget* ventana = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmSaludoEjemplo"))
            ventana = w;
    ASSERT_NE(ventana, nullptr);
    EXPECT_TRUE(ventana->isVisible());
    anfitrion.clear();
    g->Execute(menu[1].section(u'|', 1));
    EXPECT_EQ(anfitrion, QStringList{"Preguntas"});
    EXPECT_EQ(g->Execute(menu[2].section(u'|', 1)).toString(), QStringLiteral("La base de datos tiene 2 preguntas."));
    EXPECT_EQ(qobject_cast<QMessageBox*>(ventana)->text(), QStringLiteral("La base de datos tiene 2 preguntas."));
    EXPECT_THROW(g->Execute(QStringLiteral("Ejemplo.Nada")), ErrorEjecucion);

    // Uninstalled: its menu entries, its window and its files go.
    DesinstalaPlugin(QStringLiteral("Ejemplo.Saludo"));
    EXPECT_EQ(Lineas(), QStringList());
    EXPECT_TRUE(menu.isEmpty());
    EXPECT_EQ(g->Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("ejemplo.so")));
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("ejemplo.so.inf")));
}

} // namespace

// Programs loading plug-ins at once each add and take away their own lines
// of the load record: none loses another's, so no line outlives its load and
// no plug-in that loaded normally is taken for one that stopped its program.
TEST_F(Registro, LoadsAtOnceInSeveralProgramsLeaveNoLine)
{
    const QString ruta = GuardiaPlugins::Ruta();
    for (const int programas : {2, 4}) {
        SCOPED_TRACE(programas);
        std::vector<pid_t> hijos;
        for (int n = 0; n < programas; ++n) {
            const pid_t hijo = ::fork();
            ASSERT_GE(hijo, 0);
            if (hijo == 0) {
                const QString clase = QStringLiteral("P%1.Plugin").arg(n);
                for (int vuelta = 0; vuelta < 300; ++vuelta) {
                    GuardiaPlugins::Anota(ruta, clase);
                    GuardiaPlugins::Quita(ruta, clase);
                }
                ::_exit(0);
            }
            hijos.push_back(hijo);
        }
        for (const pid_t hijo : hijos) {
            int estado = 0;
            ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
            EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
        }
        EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), QStringList());
        EXPECT_FALSE(QFileInfo::exists(ruta)) << datos.Lee(QStringLiteral("Plugins.cargando")).toStdString();
    }
}

// Another program stopped while it holds the load record's lock: a load
// that finishes meanwhile cannot take its line away, yet the next start does
// not take it for one that stopped its program. A load of that program that
// really ends it is caught all the same, and nothing of the record is left.
TEST_F(Registro, ALoadThatFinishesWhileTheRecordIsHeldElsewhereIsNoCrash)
{
    const QString ruta = GuardiaPlugins::Ruta();
    QDir().mkpath(CarpetaPlugins());
    ASSERT_TRUE(QFile::copy(QStringLiteral(CALC), EnPlugins("calc.so")));
    datos.Escribe("Velmora.ini", "[GENERAL]\r\nIdioma=es\r\n[PLUGINS]\r\nNumPlugins=2\r\n"
                                 "1.Name=Calculadora\r\n1.Active=-1\r\n1.DLL=calc.so\r\n1.Class=Calc.Plugin\r\n"
                                 "2.Name=Roto\r\n2.Active=-1\r\n2.DLL=roto.so\r\n2.Class=Roto.Plugin\r\n");
    // The program loading both: the calculator's load ends while the other
    // program holds the lock, the other plug-in's load ends the program.
    QThreadPool::globalInstance()->waitForDone();
    const pid_t cargando = ::fork();
    ASSERT_GE(cargando, 0);
    if (cargando == 0) {
        const rlimit sinVolcado{0, 0};
        ::setrlimit(RLIMIT_CORE, &sinVolcado);
        if (!GuardiaPlugins::Anota(ruta, QStringLiteral("Calc.Plugin"))
            || !GuardiaPlugins::Anota(ruta, QStringLiteral("Roto.Plugin")))
            ::_exit(1);
        ::raise(SIGSTOP);
        GuardiaPlugins::Quita(ruta, QStringLiteral("Calc.Plugin"));
        // The next load goes on unguarded, without waiting again for the
        // holder waited for already.
        if (GuardiaPlugins::Anota(ruta, QStringLiteral("Otro.Plugin")))
            ::_exit(2);
        ::abort();
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(cargando, &estado, WUNTRACED), cargando);
    ASSERT_TRUE(WIFSTOPPED(estado)) << estado;
    {
        ProcesoDetenido otro([&] {
            const int fd = ::open(QFile::encodeName(ruta + QStringLiteral(".lock")).constData(), O_RDWR);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
        });
        ASSERT_TRUE(otro.Detenido());
        QElapsedTimer reloj;
        reloj.start();
        ::kill(cargando, SIGCONT);
        ASSERT_EQ(::waitpid(cargando, &estado, 0), cargando);
        ASSERT_TRUE(WIFSIGNALED(estado)) << estado;
        EXPECT_EQ(WTERMSIG(estado), SIGABRT);
        // One wait of 20 s, not one per load.
        EXPECT_LT(reloj.elapsed(), 30000);
    }

    // The next start.
    const Arranque::Ganchos ganchos = Arranque::Gancho();
    const auto restaura = qScopeGuard([&] {
        FijaGestorPluginsPrograma(g.get());
        InstalaGestorPlugins(g.get());
        Arranque::Gancho() = ganchos;
    });
    avisos.pedidas.clear();
    ASSERT_NO_FATAL_FAILURE(ArrancaComoElPrograma());
    cPluginManager* gestor = GestorPluginsPrograma();
    ASSERT_NE(gestor, nullptr);
    EXPECT_EQ(gestor->FindPluginClass(QStringLiteral("Calc.Plugin")), 1);
    ASSERT_EQ(ListaPlugins().size(), 2u);
    EXPECT_TRUE(ListaPlugins()[0].Active);
    EXPECT_FALSE(ListaPlugins()[1].Active);
    EXPECT_EQ(ActivosEnDisco(2), (QStringList{QStringLiteral("-1"), QStringLiteral("0")}));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(QStringLiteral("El plugin Roto detuvo el programa")))
        << avisos.pedidas[0].mensaje.toStdString();
    EXPECT_EQ(QDir(QFileInfo(ruta).path()).entryList({QStringLiteral("Plugins.cargando*")}, QDir::Files),
              QStringList{QStringLiteral("Plugins.cargando.lock")});
    gestor->UnloadAllPlugins();
}

// A program stopped while it held the load record's lock is waited for
// once; once it runs again, its later short holds are waited for as anyone's:
// the loads of this program stay guarded, none is let through unrecorded.
TEST_F(Registro, AHolderThatRunsAgainIsWaitedForAgain)
{
    const QString ruta = GuardiaPlugins::Ruta();
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    QThreadPool::globalInstance()->waitForDone();
    const pid_t otro = ::fork();
    ASSERT_GE(otro, 0);
    if (otro == 0) {
        ::close(tubo[0]);
        const int fd = ::open(QFile::encodeName(ruta + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        ::raise(SIGSTOP);
        // Running again: lets go, then holds it a moment as a load does.
        ::flock(fd, LOCK_UN);
        ::usleep(20000);
        if (::flock(fd, LOCK_EX) != 0 || ::write(tubo[1], "x", 1) != 1)
            ::_exit(1);
        ::usleep(300000);
        ::_exit(0);
    }
    ::close(tubo[1]);
    const auto mata = qScopeGuard([&] {
        ::kill(otro, SIGKILL);
        ::waitpid(otro, nullptr, 0);
        ::close(tubo[0]);
    });
    int estado = 0;
    ASSERT_EQ(::waitpid(otro, &estado, WUNTRACED), otro);
    ASSERT_TRUE(WIFSTOPPED(estado)) << estado;
    EXPECT_FALSE(GuardiaPlugins::Anota(ruta, QStringLiteral("A.Plugin")));

    ::kill(otro, SIGCONT);
    char c = 0;
    ASSERT_EQ(::read(tubo[0], &c, 1), 1);
    EXPECT_TRUE(GuardiaPlugins::Anota(ruta, QStringLiteral("B.Plugin")));
    GuardiaPlugins::Quita(ruta, QStringLiteral("B.Plugin"));
    EXPECT_FALSE(QFileInfo::exists(ruta));
}

// The file of a process's finished loads speaks for that process alone: a
// later process given the same number, and a line it does not list, stay
// loads that never answered.
TEST_F(Registro, FinishedLoadsOfAProcessSpeakForItAlone)
{
    const QString ruta = GuardiaPlugins::Ruta();
    // A running process (this test's parent) that started at other moments
    // than those recorded: the number was given again.
    const QByteArray padre = QByteArray::number(::getppid());
    ASSERT_TRUE(datos.Escribe(QStringLiteral("Plugins.cargando"),
                              padre + "\tA.Plugin\t1\n" + padre + "\tB.Plugin\t1\n" + padre + "\tC.Plugin\t2\n"));
    ASSERT_TRUE(datos.Escribe(QStringLiteral("Plugins.cargando.") + padre + "-1",
                              padre + "\tA.Plugin\t1\n" + padre + "\tA.Plugin\t1\n" + padre + "\tC.Plugin\t1\n"
                                  + padre + "\tB.Plugin\t2\n"));
    EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), QStringList({QStringLiteral("B.Plugin"), QStringLiteral("C.Plugin")}));
    GuardiaPlugins::Olvida(ruta, {QStringLiteral("B.Plugin"), QStringLiteral("C.Plugin")});
    EXPECT_FALSE(QFileInfo::exists(ruta));
    EXPECT_FALSE(QFileInfo::exists(ruta + u'.' + padre + "-1"));
}

// A program that ended while loading is not running any more while its
// parent has not yet collected it, nor once its number goes to a later
// process: its load counts as one that never answered.
TEST_F(Registro, AZombieOrAReusedNumberIsNotARunningProgram)
{
    const QString ruta = GuardiaPlugins::Ruta();
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        GuardiaPlugins::Anota(ruta, QStringLiteral("Zombi.Plugin"));
        ::_exit(0);
    }
    // Not collected: a zombie until waitpid.
    for (int i = 0; i < 500 && GuardiaPlugins::Pendientes(ruta).isEmpty(); ++i)
        ::usleep(10000);
    EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), QStringList{QStringLiteral("Zombi.Plugin")});
    ::waitpid(hijo, nullptr, 0);
    GuardiaPlugins::Olvida(ruta, {QStringLiteral("Zombi.Plugin")});
    EXPECT_FALSE(QFileInfo::exists(ruta));

    // A line naming a running process (this test's parent) that started at
    // another moment than the one recorded: the number was given again.
    const pid_t padre = ::getppid();
    ASSERT_TRUE(datos.Escribe(QStringLiteral("Plugins.cargando"),
                              QByteArray::number(padre) + "\tReusado.Plugin\t1\n" + QByteArray::number(padre)
                                  + "\tViejo.Plugin\n"));
    EXPECT_EQ(GuardiaPlugins::Pendientes(ruta), QStringList{QStringLiteral("Reusado.Plugin")});
}

// Another program uninstalled the first plug-in, so the file numbers the
// rest one lower than this program's list: a switch and a crash guard act
// on the plug-in of the class, not on whatever now has its number.
TEST_F(Registro, StatesGoToTheClassWhateverItsNumberInTheFile)
{
    const QByteArray lista = "[PLUGINS]\r\nNumPlugins=3\r\n1.Class=A.Plugin\r\n1.Active=-1\r\n2.Class=B.Plugin\r\n"
                             "2.Active=-1\r\n3.Class=C.Plugin\r\n3.Active=-1\r\n";
    const QByteArray sinA = "[PLUGINS]\r\nNumPlugins=2\r\n1.Class=B.Plugin\r\n1.Active=-1\r\n2.Class=C.Plugin\r\n"
                            "2.Active=-1\r\n";
    const QString ini = datos.Ruta(QStringLiteral("Velmora.ini"));
    const struct {
        const char* caso;
        QStringList detenidos; // lines of the load record of a gone program
    } casos[] = {{"interruptor", {}}, {"guardia", {QStringLiteral("B.Plugin")}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(datos.Escribe(QStringLiteral("Velmora.ini"), lista));
        ASSERT_EQ(IniFilePlus::LoadIniFile(ini), 0);
        CargaPlugins(false);
        ASSERT_EQ(ListaPlugins().size(), 3u);
        // The other program's uninstall.
        ASSERT_TRUE(datos.Escribe(QStringLiteral("Velmora.ini"), sinA));
        if (c.detenidos.isEmpty()) {
            ASSERT_EQ(GuardaActivoPlugins({QStringLiteral("B.Plugin")}, false), 0);
        } else {
            const int hijo = EnProcesoHijo([&] { GuardiaPlugins::Anota(GuardiaPlugins::Ruta(), c.detenidos[0]); });
            ASSERT_TRUE(WIFEXITED(hijo));
            avisos.pedidas.clear();
            CargaPlugins(false);
        }
        NucleoIni disco;
        ASSERT_EQ(disco.Carga(ini), 0);
        EXPECT_EQ(disco.Lee("PLUGINS", "NumPlugins"), "2");
        EXPECT_EQ(disco.Lee("PLUGINS", "1.Class"), "B.Plugin");
        EXPECT_EQ(disco.Lee("PLUGINS", "1.Active"), "0");
        EXPECT_EQ(disco.Lee("PLUGINS", "2.Class"), "C.Plugin");
        EXPECT_EQ(disco.Lee("PLUGINS", "2.Active"), "-1");
        EXPECT_EQ(disco.Lee("PLUGINS", "3.Active"), "");
    }
}

// Another program installs C while this one's install of D waits on its
// question, after it read the list: D goes after C, under the file's lock.
TEST_F(Registro, AnInstallKeepsWhatAnotherProgramInstalledWhileItAsked)
{
    CargaPlugins(false);
    FijaGestorPluginsPrograma(nullptr);
    for (const char* c : {"A.Plugin", "B.Plugin"})
        InstalaPlugin(PaqueteDe(c));
    ASSERT_EQ(Lee("PLUGINS", "NumPlugins"), "2");
    const QString c = PaqueteDe("C.Plugin"), d = PaqueteDe("D.Plugin");
    // Once: the other program's own question is answered yes.
    bool preguntado = false;
    avisos.responder = [&](const Peticion&) {
        if (!std::exchange(preguntado, true))
            EXPECT_TRUE(OtroPrograma([&] {
                InstalaPlugin(c);
                return true;
            }));
        return QVariant(RespuestaMsg::Si);
    };
    InstalaPlugin(d);
    EXPECT_EQ(Lineas(), QStringList());
    EXPECT_EQ(ClasesEnDisco(5), QStringList({"A.Plugin", "B.Plugin", "C.Plugin", "D.Plugin", "", "4"}));
    EXPECT_TRUE(QFileInfo::exists(EnPlugins("C.so")));
    // The list shown is the one saved.
    ASSERT_EQ(ListaPlugins().size(), 4u);
    EXPECT_EQ(ListaPlugins()[2].Class, "C.Plugin");
}

// The page read the list (A, B); another program installs C since; this one
// uninstalls A: the file's list loses A alone, renumbered.
TEST_F(Registro, AnUninstallKeepsWhatAnotherProgramInstalledSinceTheListWasRead)
{
    CargaPlugins(false);
    FijaGestorPluginsPrograma(nullptr);
    for (const char* c : {"A.Plugin", "B.Plugin"})
        InstalaPlugin(PaqueteDe(c));
    const QString c = PaqueteDe("C.Plugin");
    ASSERT_TRUE(OtroPrograma([&] {
        InstalaPlugin(c);
        return true;
    }));
    DesinstalaPlugin(QStringLiteral("A.Plugin"));
    EXPECT_EQ(Lineas(), QStringList());
    ASSERT_EQ(IniFilePlus::SaveIniFile(), 0);
    EXPECT_EQ(ClasesEnDisco(3), QStringList({"B.Plugin", "C.Plugin", "", "2"}));
    ASSERT_EQ(ListaPlugins().size(), 2u);
    EXPECT_EQ(ListaPlugins()[1].Class, "C.Plugin");
}

// Another program's save since this one read the list: B switched off and
// given a key of its own, C added, a key of the whole list. Whichever entry
// this one uninstalls, the others keep their order, states and keys, and the
// numbers freed past the count hold empty values only (null: no such key).
TEST_F(Registro, AnUninstallKeepsTheOtherEntriesAsAnotherProgramSavedThem)
{
    const struct {
        const char* quita;
        std::vector<std::pair<const char*, const char*>> claves;
    } casos[] = {
        {"A.Plugin",
         {{"NumPlugins", "2"}, {"1.Class", "B.Plugin"}, {"1.DLL", "B.so"}, {"1.Active", "0"}, {"1.Nota", "suya"},
          {"2.Class", "C.Plugin"}, {"2.DLL", "C.so"}, {"2.Active", "-1"}, {"2.Nota", ""}, {"3.Class", ""},
          {"3.Name", ""}, {"3.Active", ""}, {"Orden", "zeta"}}},
        {"b.plugin",
         {{"NumPlugins", "2"}, {"1.Class", "A.Plugin"}, {"1.Active", "-1"}, {"1.Nota", nullptr}, {"2.Class", "C.Plugin"},
          {"2.Active", "-1"}, {"2.Nota", ""}, {"3.Class", ""}, {"Orden", "zeta"}}},
    };
    FijaGestorPluginsPrograma(nullptr);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.quita);
        datos.Escribe("Velmora.ini", "[GENERAL]\r\nIdioma=es\r\n");
        ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
        CargaPlugins(false);
        for (const char* c : {"A.Plugin", "B.Plugin"})
            InstalaPlugin(PaqueteDe(c));
        ASSERT_EQ(ListaPlugins().size(), 2u);
        const QString c = PaqueteDe("C.Plugin");
        ASSERT_TRUE(OtroPrograma([&] {
            InstalaPlugin(c);
            return Lineas().isEmpty() && GuardaActivoPlugins({QStringLiteral("B.Plugin")}, false) == 0
                   && IniFilePlus::WriteIniValue("PLUGINS", "2.Nota", "suya")
                   && IniFilePlus::WriteIniValue("PLUGINS", "Orden", "zeta");
        }));
        DesinstalaPlugin(QString::fromLatin1(caso.quita));
        EXPECT_EQ(Lineas(), QStringList());
        NucleoIni disco;
        ASSERT_EQ(disco.Carga(datos.Ruta("Velmora.ini"), false), 0);
        for (const auto& [clave, valor] : caso.claves) {
            EXPECT_EQ(disco.Existe("PLUGINS", QString::fromLatin1(clave)), valor != nullptr) << clave;
            EXPECT_EQ(disco.Lee("PLUGINS", QString::fromLatin1(clave)), QString::fromLatin1(valor)) << clave;
        }
        ASSERT_EQ(ListaPlugins().size(), 2u);
        EXPECT_EQ(ListaPlugins()[1].Class, "C.Plugin");
        IniFilePlus::CloseIniFile();
        QDir(CarpetaPlugins()).removeRecursively();
    }
}

// Configurar Velmora switched off a plug-in this program runs, so the page
// lists it inactive: uninstalling it here still unloads it, with its menu
// commands, as the host has it loaded.
TEST_F(Registro, UninstallingAPluginSwitchedOffElsewhereUnloadsIt)
{
    InstalaPlugin(PaqueteEjemplo());
    ASSERT_EQ(g->Count(), 1);
    ASSERT_FALSE(menu.isEmpty());
    ASSERT_TRUE(OtroPrograma([] { return GuardaActivoPlugins({QStringLiteral("Ejemplo.Saludo")}, false) == 0; }));
    // The options dialog opens: the list as the file holds it.
    ASSERT_TRUE(ActualizaOpcionesDesdeDisco());
    LeeListaPlugins();
    ASSERT_EQ(ListaPlugins().size(), 1u);
    ASSERT_FALSE(ListaPlugins()[0].Active);
    DesinstalaPlugin(QStringLiteral("Ejemplo.Saludo"));
    EXPECT_EQ(Lineas(), QStringList());
    EXPECT_EQ(g->Count(), 0);
    EXPECT_TRUE(menu.isEmpty());
    EXPECT_TRUE(ListaPlugins().empty());
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("ejemplo.so")));
}

// An install killed at its question, or once its save is done (the plug-in
// it then loads never answers), leaves a file another program reads whole,
// with the list before or after the install, and installs after.
TEST_F(Registro, AnInstallKilledBetweenItsStepsLeavesTheFileWhole)
{
    const struct {
        const char* caso;
        bool enLaPregunta;
        QStringList clases; // entries 1 to 3 once this program installed B, and the count
    } casos[] = {
        {"en la pregunta", true, {"A.Plugin", "B.Plugin", "", "2"}},
        {"tras guardar", false, {"A.Plugin", "Cuelga.Plugin", "B.Plugin", "3"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        datos.Escribe("Velmora.ini", "[GENERAL]\r\nIdioma=es\r\n");
        ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
        CargaPlugins(false);
        FijaGestorPluginsPrograma(nullptr);
        InstalaPlugin(PaqueteDe("A.Plugin"));
        const QString cuelga = Paquete(QStringLiteral("cuelga"),
                                       Inf("Cuelga.Plugin", "*", "k.so", "[INSTALAR]\r\nCopy.1=k.so\r\n"));
        QFile::remove(cuelga + QStringLiteral("/k.so"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CUELGA), cuelga + QStringLiteral("/k.so")));
        const auto listado = [this] {
            NucleoIni disco;
            return disco.Carga(datos.Ruta("Velmora.ini"), false) == 0
                   && disco.Lee(QStringLiteral("PLUGINS"), QStringLiteral("2.Class")) == QLatin1String("Cuelga.Plugin");
        };
        const int hijo = EnProcesoHijo(
            [&] {
                FijaGestorPluginsPrograma(g.get());
                if (caso.enLaPregunta)
                    avisos.responder = [](const Peticion&) {
                        ::raise(SIGKILL);
                        return QVariant(RespuestaMsg::Si);
                    };
                InstalaPlugin(cuelga);
            },
            caso.enLaPregunta ? std::function<bool()>() : std::function<bool()>(listado));
        ASSERT_TRUE(WIFSIGNALED(hijo)) << hijo;
        EXPECT_EQ(WTERMSIG(hijo), SIGKILL);
        // Another program reads the file and installs.
        ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
        CargaPlugins(false);
        InstalaPlugin(PaqueteDe("B.Plugin"));
        EXPECT_EQ(Lineas(), QStringList());
        EXPECT_EQ(ClasesEnDisco(3), caso.clases);
        EXPECT_EQ(QDir(datos.Ruta()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Velmora")),
                  QStringList{QStringLiteral("Velmora.ini")});
        g->UnloadAllPlugins();
        IniFilePlus::CloseIniFile();
        QDir(CarpetaPlugins()).removeRecursively();
    }
}

// A class listed twice (a file mended by hand): an uninstall takes out the
// first entry alone, as this program's list found it.
TEST_F(Registro, AnUninstallTakesOutTheFirstEntryOfItsClassAlone)
{
    datos.Escribe("Velmora.ini", "[PLUGINS]\r\nNumPlugins=3\r\n1.Class=A.Plugin\r\n1.DLL=a1.so\r\n"
                                 "2.Class=B.Plugin\r\n2.DLL=b.so\r\n3.Class=a.plugin\r\n3.DLL=a2.so\r\n");
    ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
    CargaPlugins(false);
    DesinstalaPlugin(QStringLiteral("A.Plugin"));
    EXPECT_EQ(ClasesEnDisco(3), QStringList({"B.Plugin", "a.plugin", "", "2"}));
    EXPECT_EQ(Lee("PLUGINS", "2.DLL"), "a2.so");
}

// Another program installs the same plug-in while this one asks: the file
// lists it once, as the other program saved it, and this one says so.
TEST_F(Registro, TheSameInstallMadeElsewhereWhileThisOneAskedIsListedOnce)
{
    CargaPlugins(false);
    FijaGestorPluginsPrograma(nullptr);
    const QString c = PaqueteDe("C.Plugin");
    bool preguntado = false;
    avisos.responder = [&](const Peticion&) {
        if (!std::exchange(preguntado, true))
            EXPECT_TRUE(OtroPrograma([&] {
                InstalaPlugin(c);
                return GuardaActivoPlugins({QStringLiteral("C.Plugin")}, false) == 0;
            }));
        return QVariant(RespuestaMsg::Si);
    };
    InstalaPlugin(c);
    EXPECT_EQ(Lineas(), QStringList{"El plugin ya estaba instalado. Para actualizarlo debe desinstalarlo primero."});
    EXPECT_EQ(ClasesEnDisco(2), QStringList({"C.Plugin", "", "1"}));
    EXPECT_EQ(Lee("PLUGINS", "1.Active"), "0");
    ASSERT_EQ(ListaPlugins().size(), 1u);
    EXPECT_FALSE(ListaPlugins()[0].Active);
}

// An uninstall killed once its files are gone, before its save (another
// program holds the file's lock meanwhile), leaves the file whole with the
// entry still listed: uninstalling it again takes it out.
TEST_F(Registro, AnUninstallKilledBeforeItsSaveLeavesTheEntryListed)
{
    FijaGestorPluginsPrograma(nullptr);
    for (const char* c : {"A.Plugin", "B.Plugin"})
        InstalaPlugin(PaqueteDe(c));
    const QString ruta = datos.Ruta("Velmora.ini");
    {
        ProcesoDetenido guardando([&] {
            if (!(new QLockFile(ruta + QStringLiteral(".lock")))->tryLock(0))
                ::_exit(1);
        });
        ASSERT_TRUE(guardando.Detenido());
        const int hijo = EnProcesoHijo([] { DesinstalaPlugin(QStringLiteral("A.Plugin")); },
                                       [this] {
                                           return !QFileInfo::exists(EnPlugins("A.so"))
                                                  && !QFileInfo::exists(EnPlugins("A.so.inf"));
                                       });
        ASSERT_TRUE(WIFSIGNALED(hijo)) << hijo;
        EXPECT_EQ(WTERMSIG(hijo), SIGKILL);
    }
    ASSERT_EQ(IniFilePlus::LoadIniFile(ruta), 0);
    CargaPlugins(false);
    EXPECT_EQ(ClasesEnDisco(3), QStringList({"A.Plugin", "B.Plugin", "", "2"}));
    DesinstalaPlugin(QStringLiteral("A.Plugin"));
    EXPECT_EQ(Lineas(), QStringList({"Error: no se encuentra la información de desinstalación",
                                     "    Puede que no se eliminen todos los elementos del plugin"}));
    EXPECT_EQ(ClasesEnDisco(2), QStringList({"B.Plugin", "", "1"}));
}

// The list fills up, or the class gets listed, while this install asks: it
// is refused at its save with no file of its package put in place, and the
// files of the other program's entry stay as they were.
TEST_F(Registro, AnInstallRefusedAtItsSaveLeavesNoFileBehind)
{
    const struct {
        const char* caso;
        bool llena; // else the other program installs the class
        const char* linea;
    } casos[] = {
        {"lista llena", true, "Error: hay demasiados plugins instalados"},
        {"misma clase", false, "El plugin ya estaba instalado. Para actualizarlo debe desinstalarlo primero."},
    };
    FijaGestorPluginsPrograma(nullptr);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        datos.Escribe("Velmora.ini", "[GENERAL]\r\nIdioma=es\r\n[BOOT]\r\nDel=Plugins/c.so\r\n");
        ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
        CargaPlugins(false);
        const QString c = Paquete(QStringLiteral("c"), Inf("C.Plugin", "*", "c.so",
                                                           "[INSTALAR]\r\nDel.1=viejo.so\r\nCopy.1=c.so\r\n"),
                                  {QStringLiteral("c.so")});
        // The other program's own package of the class, with files of other names.
        const QString suyo = Paquete(QStringLiteral("suyo"),
                                     Inf("C.Plugin", "*", "suyo.so", "[INSTALAR]\r\nCopy.1=suyo.so\r\n"),
                                     {QStringLiteral("suyo.so")});
        QDir().mkpath(CarpetaPlugins());
        ASSERT_TRUE(QFile(EnPlugins("viejo.so")).open(QIODevice::WriteOnly));
        bool preguntado = false;
        avisos.responder = [&](const Peticion&) {
            if (!std::exchange(preguntado, true))
                EXPECT_TRUE(OtroPrograma([&] {
                    if (caso.llena)
                        return IniFilePlus::WriteIniValue("PLUGINS", "NumPlugins", "100");
                    InstalaPlugin(suyo);
                    return Lineas().isEmpty();
                }));
            return QVariant(RespuestaMsg::Si);
        };
        InstalaPlugin(c);
        EXPECT_EQ(Lineas(), QStringList{QString::fromUtf8(caso.linea)});
        EXPECT_FALSE(QFileInfo::exists(EnPlugins("c.so")));
        EXPECT_FALSE(QFileInfo::exists(EnPlugins("c.so.inf")));
        EXPECT_TRUE(QFileInfo::exists(EnPlugins("viejo.so")));
        EXPECT_EQ(Lee("BOOT", "Del"), "Plugins/c.so");
        if (!caso.llena) {
            EXPECT_EQ(ClasesEnDisco(2), QStringList({"C.Plugin", "", "1"}));
            EXPECT_EQ(Lee("PLUGINS", "1.DLL"), "suyo.so");
            EXPECT_TRUE(QFileInfo::exists(EnPlugins("suyo.so")));
            EXPECT_TRUE(QFileInfo::exists(EnPlugins("suyo.so.inf")));
        }
        avisos.responder = [](const Peticion&) { return QVariant(RespuestaMsg::Si); };
        IniFilePlus::CloseIniFile();
        QDir(CarpetaPlugins()).removeRecursively();
        QDir(paquetes.Ruta()).removeRecursively();
    }
}

// A plug-in whose UnInit throws: its uninstall still goes through, the host
// has let it go, and nothing reaches the page that asked.
TEST_F(Registro, AnUninstallGoesOnWhenThePluginsUnInitThrows)
{
    const QString p = Paquete(QStringLiteral("nosevaa"),
                              Inf("NoSeVa.Plugin", "*", "nova.so",
                                  "[INSTALAR]\r\nCopy.1=nova.so\r\n[DESINSTALAR]\r\nDel.1=nova.so\r\n"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(NO_SE_VA), p + QStringLiteral("/nova.so")));
    InstalaPlugin(p);
    ASSERT_EQ(Lineas(), QStringList());
    ASSERT_EQ(g->FindPluginClass(QStringLiteral("NoSeVa.Plugin")), 1);
    EXPECT_NO_THROW(DesinstalaPlugin(QStringLiteral("NoSeVa.Plugin")));
    EXPECT_EQ(Lineas(), QStringList());
    EXPECT_EQ(g->Count(), 0);
    EXPECT_TRUE(ListaPlugins().empty());
    EXPECT_EQ(ClasesEnDisco(1), QStringList({"", "0"}));
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("nova.so")));
    EXPECT_FALSE(QFileInfo::exists(EnPlugins("nova.so.inf")));
}

// Another program uninstalled A and installed it again from a package with
// other files since this one read the list: uninstalling A here takes out
// that install, files and entry, not the files of the list it read.
TEST_F(Registro, AnUninstallTakesOutTheInstallTheFileListsNow)
{
    CargaPlugins(false);
    FijaGestorPluginsPrograma(nullptr);
    InstalaPlugin(PaqueteDe("A.Plugin"));
    const QString nuevo = Paquete(QStringLiteral("nuevo"),
                                  Inf("A.Plugin", "*", "a2.so",
                                      "[INSTALAR]\r\nCopy.1=a2.so\r\n[DESINSTALAR]\r\nDel.1=a2.so\r\n"),
                                  {QStringLiteral("a2.so")});
    ASSERT_TRUE(OtroPrograma([&] {
        DesinstalaPlugin(QStringLiteral("A.Plugin"));
        InstalaPlugin(nuevo);
        return Lineas().isEmpty();
    }));
    ASSERT_EQ(ListaPlugins().size(), 1u);
    ASSERT_EQ(ListaPlugins()[0].DLL, "A.so");
    DesinstalaPlugin(QStringLiteral("A.Plugin"));
    EXPECT_EQ(Lineas(), QStringList());
    EXPECT_EQ(ClasesEnDisco(1), QStringList({"", "0"}));
    EXPECT_TRUE(ListaPlugins().empty());
    for (const char* f : {"A.so", "A.so.inf", "a2.so", "a2.so.inf"})
        EXPECT_FALSE(QFileInfo::exists(EnPlugins(QString::fromLatin1(f)))) << f;
}

// A file this uninstall cannot delete now joins the queue another program
// saved since this one read the file.
TEST_F(Registro, AFileQueuedAtUninstallKeepsTheQueueAnotherProgramSaved)
{
    InstalaPlugin(Paquete(
        "p", Inf("Fijo.Plugin", "*", "f.so", "[INSTALAR]\r\nCopy.1=f.so\r\n[DESINSTALAR]\r\nDel.1=f.so\r\n"),
        {"f.so"}));
    ASSERT_TRUE(OtroPrograma([] { return IniFilePlus::WriteIniValue("BOOT", "Del", "Plugins/b.so"); }));
    SoloLecturaPrueba fijo(CarpetaPlugins());
    if (!fijo.Activo())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    DesinstalaPlugin(QStringLiteral("Fijo.Plugin"));
    EXPECT_TRUE(DebeReiniciar());
    NucleoIni disco;
    ASSERT_EQ(disco.Carga(datos.Ruta("Velmora.ini"), false), 0);
    EXPECT_EQ(disco.Lee("BOOT", "Del"), "Plugins/b.so,Plugins/f.so");
    EXPECT_EQ(disco.Lee("PLUGINS", "NumPlugins"), "0");
}

// A disk that fills at some step of an install (its files limited, as on a
// full disk): the file stays whole, and either lists the plug-in with its
// files in place or does not list it and holds none of the files it made.
// One of the limits fills it at the save, once the files are copied.
TEST_F(Registro, AnInstallOnADiskThatFillsLeavesNoFileTheListDoesNotName)
{
    const QString p = PaqueteDe("C.Plugin");
    FijaGestorPluginsPrograma(nullptr);
    IniFilePlus::CloseIniFile();
    bool llenaAlGuardar = false;
    for (int archivos = 2; archivos <= 8; ++archivos) {
        SCOPED_TRACE(archivos);
        // 0 listed with its files; 1 left out, with none; 2 left out at the
        // save once its files were copied; more, a fault.
        const int r = EnDiscoDe(
            datos.Ruta(), 1 << 20,
            [&] {
                if (!datos.Escribe("Velmora.ini", "[GENERAL]\r\nIdioma=es\r\n")
                    || IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")) != 0)
                    return 9;
                CargaPlugins(false);
                InstalaPlugin(p);
                NucleoIni disco;
                if (disco.Carga(datos.Ruta("Velmora.ini"), false) != 0)
                    return 10;
                const bool listado = disco.Lee("PLUGINS", "1.Class") == QLatin1String("C.Plugin");
                const bool c = QFileInfo::exists(EnPlugins("C.so")), inf = QFileInfo::exists(EnPlugins("C.so.inf"));
                if (listado)
                    return c && inf && Lineas().isEmpty() ? 0 : 11;
                if (c || inf || !QDir(CarpetaPlugins()).entryList(QDir::Files | QDir::Hidden).isEmpty())
                    return 12;
                return Lineas().size() == 1 && Lineas()[0].startsWith(QStringLiteral("Error: no se pudo guardar la lista de plugins"))
                           ? 2
                           : 1;
            },
            archivos);
        if (r < 0)
            GTEST_SKIP() << "the system makes no file system of its own here";
        EXPECT_LE(r, 2);
        llenaAlGuardar |= r == 2;
    }
    EXPECT_TRUE(llenaAlGuardar);
}

// An install killed once it has put a file in place, which it does holding
// the settings file's lock: the file stays whole, lists C with its files or
// not at all, and the next program's install takes the lock it left.
TEST_F(Registro, AnInstallKilledWhileItPutsItsFilesInPlaceLeavesTheLockToOthers)
{
    FijaGestorPluginsPrograma(nullptr);
    const QString c = PaqueteDe("C.Plugin");
    const int hijo = EnProcesoHijo([&] { InstalaPlugin(c); }, [this] { return QFileInfo::exists(EnPlugins("C.so")); });
    ASSERT_TRUE(WIFSIGNALED(hijo) || (WIFEXITED(hijo) && WEXITSTATUS(hijo) == 0)) << hijo;
    ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
    CargaPlugins(false);
    InstalaPlugin(PaqueteDe("B.Plugin"));
    EXPECT_EQ(Lineas(), QStringList());
    const QStringList clases = ClasesEnDisco(2);
    if (clases.startsWith(QStringLiteral("C.Plugin")))
        EXPECT_EQ(clases, QStringList({"C.Plugin", "B.Plugin", "2"}));
    else
        EXPECT_EQ(clases, QStringList({"B.Plugin", "", "1"}));
    EXPECT_TRUE(QFileInfo::exists(EnPlugins("B.so")));
    EXPECT_FALSE(QFileInfo::exists(datos.Ruta("Velmora.ini.lock")));
}

// Another entry names the same file (the class listed twice, or another
// class, in a list mended by hand): uninstalling the first takes out its
// entry alone and keeps the files the other still names, and says so;
// uninstalling the other then takes them out.
TEST_F(Registro, AnUninstallKeepsTheFilesAnotherEntryNames)
{
    const struct {
        const char* otra; // the class of entry 3, naming a.so too
    } casos[] = {{"a.plugin"}, {"Z.Plugin"}};
    FijaGestorPluginsPrograma(nullptr);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.otra);
        datos.Escribe("Velmora.ini", "[PLUGINS]\r\nNumPlugins=3\r\n1.Class=A.Plugin\r\n1.DLL=a.so\r\n"
                                     "2.Class=B.Plugin\r\n2.DLL=b.so\r\n3.Class="
                                         + QByteArray(caso.otra) + "\r\n3.DLL=a.so\r\n");
        ASSERT_TRUE(datos.Escribe("Plugins/a.so", "biblioteca"));
        ASSERT_TRUE(datos.Escribe("Plugins/a.so.inf", "[DESINSTALAR]\r\nDel.1=a.so\r\n"));
        ASSERT_EQ(IniFilePlus::LoadIniFile(datos.Ruta("Velmora.ini")), 0);
        CargaPlugins(false);
        DesinstalaPlugin(QStringLiteral("A.Plugin"));
        EXPECT_EQ(Lineas(),
                  QStringList{"Se conservan los archivos del plugin: otra entrada de la lista también usa a.so"});
        EXPECT_EQ(ClasesEnDisco(3), QStringList({"B.Plugin", QString::fromLatin1(caso.otra), "", "2"}));
        EXPECT_TRUE(QFileInfo::exists(EnPlugins("a.so")));
        EXPECT_TRUE(QFileInfo::exists(EnPlugins("a.so.inf")));
        DesinstalaPlugin(QString::fromLatin1(caso.otra));
        EXPECT_EQ(Lineas(), QStringList());
        EXPECT_EQ(ClasesEnDisco(2), QStringList({"B.Plugin", "", "1"}));
        EXPECT_FALSE(QFileInfo::exists(EnPlugins("a.so")));
        EXPECT_FALSE(QFileInfo::exists(EnPlugins("a.so.inf")));
        IniFilePlus::CloseIniFile();
    }
}
