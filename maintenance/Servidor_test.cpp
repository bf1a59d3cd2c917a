/*
 * Checks the picker's rows, the reading of program paths, icons and data folders, and the server
 * dialog from its text boxes down to the settings file. The services come from a ServiciosDePrueba
 * object, which the tested code reaches through the service layer in force, and AvisosDePrueba
 * records the messages that would be shown. The dialog tests share the loaded settings file and
 * Configuracion() with the whole process, so each loads its own file, resets the configuration and
 * closes the file at the end.
 */
#include "maintenance/Servidor.h"

#include "maintenance/OpcionesMantenimiento.h"
#include "maintenance/frmServidor.h"
#include "platform/Avisos.h"
#include "platform/Servicios.h"
#include "runtime/IniFilePlus.h"
#include "testsupport/ArchivoNoEscribible.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Fila {
    bool cabecera;
    const char* texto;
};

// Keeps only the heading flag and the text, so that a whole list can be compared in one
// expectation.
std::vector<std::pair<bool, QString>> Filas(const ListaServicios& l)
{
    std::vector<std::pair<bool, QString>> r;
    for (const FilaServicio& f : l.filas)
        r.emplace_back(f.cabecera, f.texto);
    return r;
}

// Four services added out of alphabetical order, with only CUPS running. No display name contains
// "mysql", so the recommended group depends on the "mariadb" alternative.
class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        servicios.Añade(QStringLiteral("zz"), EstadoServicio::Detenido, QStringLiteral("Zeta"));
        servicios.Añade(QStringLiteral("cups"), EstadoServicio::EnMarcha, QStringLiteral("CUPS Scheduler"));
        servicios.Añade(QStringLiteral("mariadb"), EstadoServicio::Detenido, QStringLiteral("MariaDB 10.11 database server"))
            .rutaPrograma = QStringLiteral("/usr/sbin/mariadbd --basedir=/usr");
        servicios.Añade(QStringLiteral("alfa"), EstadoServicio::Detenido, QStringLiteral("Alfa"));
    }
    ServiciosDePrueba servicios;
};

TEST_F(Picker, RecomendadosIniciadosYOtros)
{
    const ListaServicios l = AgrupaServicios(QString(), QStringLiteral("mysql"));
    // CUPS is missing from the last group because the running one has already taken it; Alfa comes
    // before Zeta although it was added later.
    const std::vector<std::pair<bool, QString>> esperado = {
        {true, QStringLiteral("Servicios recomendados")}, {false, QStringLiteral("MariaDB 10.11 database server")},
        {true, QStringLiteral("Servicios iniciados")},    {false, QStringLiteral("CUPS Scheduler")},
        {true, QStringLiteral("Otros servicios")},        {false, QStringLiteral("Alfa")},
        {false, QStringLiteral("Zeta")}};
    EXPECT_EQ(Filas(l), esperado);
    EXPECT_EQ(l.seleccionada, 1);
    EXPECT_EQ(l.filas[1].nombre, QStringLiteral("mariadb"));
    // The option after the path has been cut off.
    EXPECT_EQ(l.filas[1].programa, QStringLiteral("/usr/sbin/mariadbd"));
    // The current name, in another case, wins over the first recommended one.
    EXPECT_EQ(AgrupaServicios(QStringLiteral("CUPS"), QStringLiteral("mysql")).seleccionada, 3);
}

TEST_F(Picker, SinFiltroUnSoloGrupo)
{
    const ListaServicios l = AgrupaServicios(QString(), QString());
    // One heading and the four services: without a filter the running service gets no group of its
    // own.
    ASSERT_EQ(l.filas.size(), 5u);
    EXPECT_EQ(l.filas[0].texto, QStringLiteral("Otros servicios"));
    EXPECT_EQ(l.filas[1].texto, QStringLiteral("Alfa"));
    EXPECT_EQ(l.seleccionada, -1);
    // The services are still registered, but a failed connection must give the notice alone.
    servicios.conectado = false;
    const ListaServicios sin = AgrupaServicios(QString(), QStringLiteral("mysql"));
    ASSERT_EQ(sin.filas.size(), 1u);
    EXPECT_EQ(sin.filas[0].texto, QStringLiteral("(No se pudo obtener la lista de servicios)"));
}

TEST_F(Picker, ElSelectorDevuelveElNombre)
{
    FrmSelServicio f(QString(), QStringLiteral("mysql"));
    // Nothing has been clicked: the selector opens on the first recommended service and returns
    // its name, not its display name.
    EXPECT_EQ(f.Elegido(), QStringLiteral("mariadb"));
    f.Lista()->setCurrentRow(0); // a heading is no service
    EXPECT_TRUE(f.Elegido().isEmpty());
}

TEST(IconoPrograma, SoloDeEjecutablesDeWindows)
{
    // Refused by its ending alone, so the result does not depend on whether the program is
    // installed.
    EXPECT_TRUE(IconoPrograma(QStringLiteral("/usr/sbin/mariadbd")).isNull());
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("mysqld.exe"));
    // Works on a copy, because the file is cut short further down.
    ASSERT_TRUE(QFile::copy(QDir(CarpetaFuentes()).filePath(QStringLiteral("fuzz/regresion/icono/servidor.exe")), exe));
    const QImage i = IconoPrograma(exe);
    EXPECT_EQ(i.size(), QSize(16, 16));
    QFile f(exe);
    // Keeps the ".exe" ending but only 300 bytes, so the name check passes and the reading itself
    // has to end in a null image instead of an exception.
    f.resize(300);
    EXPECT_TRUE(IconoPrograma(exe).isNull());
}

TEST(RutaPrograma, ComillasOpcionesYVariables)
{
    // Must be set before the cases run, since one of them expands it.
    qputenv("VELMORA_PRUEBA_RAIZ", "/opt/raiz");
    // Each pair is a command line and the path expected. The one with a variable is cut at its
    // first blank and then expanded, which gives "/opt/raiz/bin/svc"; the unquoted path with
    // blanks ends at the first of them because an option follows.
    const std::pair<const char*, const char*> casos[] = {
        {"\"/usr/bin/un programa\" --opcion", "/usr/bin/un programa"},
        {"\"/usr/bin/sin cierre", "/usr/bin/sin cierre"},
        {"/usr/sbin/mariadbd --basedir=/usr", "/usr/sbin/mariadbd"},
        {"/usr/bin/ruta con blancos -k", "/usr/bin/ruta"},
        {"/usr/bin/solo", "/usr/bin/solo"},
        {"%VELMORA_PRUEBA_RAIZ%/bin/svc -k netsvcs", "/opt/raiz/bin/svc"},
        {"/a%b", "/a%b"},
    };
    for (const auto& [linea, ruta] : casos)
        EXPECT_EQ(RutaProgramaServicio(QString::fromUtf8(linea)), QString::fromUtf8(ruta)) << linea;
}

TEST(CarpetaDatos, LaDeLaConfiguracionDelServidor)
{
    QTemporaryDir dir;
    // Creates "datos" and, inside it, the folder of one database.
    QDir().mkpath(dir.filePath(QStringLiteral("datos/velmora")));
    QFile f(dir.filePath(QStringLiteral("my.cnf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[mysqld]\nport = 3306\ndatadir = " + QFile::encodeName(dir.filePath(QStringLiteral("datos"))) + "\n");
    // Closing writes out the buffered text before the function opens the file by itself.
    f.close();
    // The three results in turn: the database's own folder, the data folder when it holds none of
    // that name, and the default when the configuration file does not exist. The last one expects
    // the machine to have no "/var/lib/mysql/otra".
    EXPECT_EQ(CarpetaDatosMySQL(QStringLiteral("velmora"), {f.fileName()}), dir.filePath(QStringLiteral("datos/velmora")));
    EXPECT_EQ(CarpetaDatosMySQL(QStringLiteral("otra"), {f.fileName()}), dir.filePath(QStringLiteral("datos")));
    EXPECT_EQ(CarpetaDatosMySQL(QStringLiteral("otra"), {dir.filePath(QStringLiteral("no.cnf"))}),
              QStringLiteral("/var/lib/mysql"));
}

// The repair program's settings, written and loaded, with no server chosen.
void CargaOpcionesServidor(const QString& ini, const QByteArray& texto)
{
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
    f.close();
    // The file stays loaded on return, since the dialog reads and writes through it; the caller
    // has to close it.
    ASSERT_EQ(IniFilePlus::LoadIniFile(ini), 0);
    // The configuration outlives each test, so a service stored by an earlier one would spoil the
    // checks that expect it to be empty.
    Configuracion() = ConfigMantenimiento{};
}

TEST(DialogoServidor, UnaCarpetaQueEsUnArchivoSeRechazaYLaBuenaSeGuarda)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Velmora.ini"));
    CargaOpcionesServidor(ini, "[BD]\r\nUseODBC=-1\r\nBDDSN=Escuela\r\n");
    ServiciosDePrueba servicios;
    servicios.Añade(QStringLiteral("mariadb"), EstadoServicio::EnMarcha, QStringLiteral("MariaDB"));
    AvisosDePrueba avisos;

    FrmServidor d;
    d.txtServicio()->setText(QStringLiteral("mariadb"));
    // The label follows the text box: an exact service name shows its display name, and the same
    // name in another case clears it.
    EXPECT_EQ(d.lblServicio()->text(), QStringLiteral("MariaDB"));
    d.txtServicio()->setText(QStringLiteral("MariaDB"));
    EXPECT_TRUE(d.lblServicio()->text().isEmpty());
    d.txtServicio()->setText(QStringLiteral("mariadb"));
    // The settings file exists but is no folder, so the check fails before anything is written.
    d.txtCarpeta()->setText(ini);
    d.Aceptar();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La carpeta de la base de datos especificada no existe."));
    EXPECT_TRUE(Configuracion().BDService.isEmpty());

    d.txtCarpeta()->setText(dir.path());
    d.Aceptar();
    // Still the one message of the first attempt: the second was accepted silently.
    EXPECT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Configuracion().BDService, QStringLiteral("mariadb"));
    // Closing and loading again makes the values below come from the disk and not from memory.
    IniFilePlus::CloseIniFile();
    ASSERT_EQ(IniFilePlus::LoadIniFile(ini), 0);
    EXPECT_EQ(IniFilePlus::ReadIniValue(QStringLiteral("BD"), QStringLiteral("BDService")), QStringLiteral("mariadb"));
    EXPECT_EQ(IniFilePlus::ReadIniValue(QStringLiteral("BD"), QStringLiteral("BDDataPath")), dir.path());
    // A key the dialog does not handle has to survive the save.
    EXPECT_EQ(IniFilePlus::ReadIniValue(QStringLiteral("BD"), QStringLiteral("BDDSN")), QStringLiteral("Escuela"));
    IniFilePlus::CloseIniFile();
}
// A settings file that cannot be written: the dialog says so, with the
// reason, and stays open; nothing of it is kept to be written later.
TEST(DialogoServidor, UnArchivoDeOpcionesQueNoSePuedeEscribirSeDiceYElDialogoSigue)
{
    for (const NoEscribible modo :
         {NoEscribible::CarpetaEnSuLugar, NoEscribible::CarpetaSoloLectura, NoEscribible::TamañoLimitado}) {
        QTemporaryDir dir;
        // The settings file gets a folder of its own, apart from the one typed into the dialog.
        const QString carpeta = dir.filePath(QStringLiteral("datos"));
        QDir().mkpath(carpeta);
        const QString ini = QDir(carpeta).filePath(QStringLiteral("Velmora.ini"));
        CargaOpcionesServidor(ini, "[BD]\r\nUseODBC=-1\r\nBDDSN=Escuela\r\nBDService=antiguo\r\n");
        ServiciosDePrueba servicios;
        servicios.Añade(QStringLiteral("mariadb"), EstadoServicio::EnMarcha, QStringLiteral("MariaDB"));
        AvisosDePrueba avisos;
        {
            ArchivoNoEscribible no(ini, modo);
            // Where this way of blocking the file could not be set up there is nothing to test;
            // the file is closed so that the next turn starts clean.
            if (!no.Hecho()) {
                IniFilePlus::CloseIniFile();
                continue;
            }
            FrmServidor d;
            d.txtServicio()->setText(QStringLiteral("mariadb"));
            // An existing folder, so the folder check passes and the failure can only come from
            // the save.
            d.txtCarpeta()->setText(dir.path());
            d.Aceptar();
            EXPECT_NE(d.result(), QDialog::Accepted) << NombreNoEscribible(modo);
            ASSERT_EQ(avisos.pedidas.size(), 1u) << NombreNoEscribible(modo);
            const QString inicio = QStringLiteral("No se pudieron guardar las opciones en «%1»: ").arg(ini);
            EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(inicio + no.Motivo()))
                << NombreNoEscribible(modo) << ": " << avisos.pedidas[0].mensaje.toStdString();
            // Empty and not "antiguo", because loading the file did not fill the configuration,
            // which had just been reset.
            EXPECT_TRUE(Configuracion().BDService.isEmpty());
        }
        // Once it can be written, what the dialog could not save is not there.
        EXPECT_EQ(IniFilePlus::CloseIniFile(), 0);
        ASSERT_EQ(IniFilePlus::LoadIniFile(ini), 0);
        // The old value shows that GuardaServidor put it back in the loaded settings; otherwise
        // "mariadb" could have reached the disk with a later save.
        EXPECT_EQ(IniFilePlus::ReadIniValue(QStringLiteral("BD"), QStringLiteral("BDService")), QStringLiteral("antiguo"))
            << NombreNoEscribible(modo);
        IniFilePlus::CloseIniFile();
    }
}
} // namespace
