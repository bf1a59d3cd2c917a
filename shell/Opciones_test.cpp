#include "shell/Opciones.h"

#include "platform/Avisos.h"
#include "runtime/Cp1252.h"
#include "runtime/IniFilePlus.h"
#include "runtime/NucleoIni.h"
#include "shell/Globales.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/ProcesoHijo.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {
// Keeps an environment variable as it was.
class Entorno {
public:
    explicit Entorno(const char* nombre) : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre))
    {
        valor_ = qgetenv(nombre);
    }
    ~Entorno()
    {
        if (habia_)
            qputenv(nombre_, valor_);
        else
            qunsetenv(nombre_);
    }
    void Pon(const QString& v) { qputenv(nombre_, v.toUtf8()); }
    void Quita() { qunsetenv(nombre_); }

private:
    const char* nombre_;
    bool habia_;
    QByteArray valor_;
};

// The template as each user's copy has it: without the administrator's
// first password, which stays in the installation only.
QByteArray SinClaveAdministrador(QByteArray ini)
{
    QByteArray r;
    for (const QByteArray& linea : ini.split('\n'))
        if (!linea.startsWith("AdminDefaultPasswd="))
            r += linea + '\n';
    r.chop(1);
    return r;
}

int Modo(const QString& ruta)
{
    struct stat st {};
    ::lstat(QFile::encodeName(ruta).constData(), &st);
    return st.st_mode & 07777;
}

class OpcionesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        datos_.Quita();
        temp_.Quita();
        xdg_.Pon(tmp_.Ruta(QStringLiteral("usuario")));
        programa_ = tmp_.Ruta(QStringLiteral("programa"));
        QDir().mkpath(programa_ + QStringLiteral("/Plantillas"));
        ASSERT_TRUE(QFile::copy(CarpetaFuentes() + QStringLiteral("/resources/Plantillas/Velmora.ini"),
                                programa_ + QStringLiteral("/Plantillas/Velmora.ini")));
        FijaCarpetaPrograma(programa_);
        Opciones() = ValoresOpciones{};
    }
    void TearDown() override
    {
        IniFilePlus::CloseIniFile();
        FijaCarpetaPrograma({});
        Opciones() = ValoresOpciones{};
    }
    QString CarpetaUsuario() const { return tmp_.Ruta(QStringLiteral("usuario/Corvane/Velmora Tutor")); }
    QString Plantilla() const { return programa_ + QStringLiteral("/Plantillas/Velmora.ini"); }
    QString Texto(const QString& ruta) const
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? DeCp1252(f.readAll()) : QString();
    }

    Entorno datos_{"VELMORA_DATOS"};
    Entorno temp_{"TEMP"};
    Entorno xdg_{"XDG_DATA_HOME"};
    CarpetaTemporal tmp_;
    QString programa_;
};
}

TEST_F(OpcionesTest, CarpetaDeDatos)
{
    EXPECT_EQ(CarpetaDatos(), CarpetaUsuario());
    EXPECT_EQ(RutaArchivoOpciones(), CarpetaUsuario() + QStringLiteral("/Velmora.ini"));
    // A database beside the program makes its folder the data folder.
    tmp_.Escribe(QStringLiteral("programa/BD.mdb"), "x");
    EXPECT_EQ(CarpetaDatos(), programa_);
    EXPECT_EQ(RutaArchivoOpciones(), programa_ + QStringLiteral("/Velmora.ini"));
    // The variable wins over both.
    datos_.Pon(tmp_.Ruta(QStringLiteral("otra/")));
    EXPECT_EQ(CarpetaDatos(), tmp_.Ruta(QStringLiteral("otra")));
    EXPECT_EQ(RutaArchivoOpciones(), tmp_.Ruta(QStringLiteral("otra/Velmora.ini")));
}

TEST_F(OpcionesTest, ElArchivoJuntoAlProgramaGana)
{
    tmp_.Escribe(QStringLiteral("usuario/Corvane/Velmora Tutor/Velmora.ini"), "[GENERAL]\r\n");
    tmp_.Escribe(QStringLiteral("programa/Velmora.ini"), "[GENERAL]\r\n");
    EXPECT_EQ(RutaArchivoOpciones(), programa_ + QStringLiteral("/Velmora.ini"));
}

TEST_F(OpcionesTest, PrimerArranqueDesdeLaPlantilla)
{
    AvisosDePrueba avisos;
    AbreArchivoOpciones();
    const QString F = CarpetaUsuario();
    EXPECT_EQ(RutaOpcionesFijada(), F + QStringLiteral("/Velmora.ini"));
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_EQ(tmp_.Lee(QStringLiteral("usuario/Corvane/Velmora Tutor/Velmora.ini")),
              SinClaveAdministrador(tmp_.Lee(QStringLiteral("programa/Plantillas/Velmora.ini"))));
    LeeOpciones();
    const ValoresOpciones& o = Opciones();
    EXPECT_EQ(o.BDFile, F + QStringLiteral("/BD.mdb"));
    EXPECT_EQ(o.ImagesPath, F + QStringLiteral("/Imagenes"));
    EXPECT_EQ(o.BooksPath, F + QStringLiteral("/Libros"));
    EXPECT_EQ(o.VidsPath, F + QStringLiteral("/Vídeos"));
    EXPECT_EQ(o.TempPath, F + QStringLiteral("/Temporal"));
    for (const QString& c : {o.ImagesPath, o.BooksPath, o.VidsPath, o.TempPath})
        EXPECT_TRUE(QFileInfo(c).isDir()) << c.toStdString();
    EXPECT_EQ(Modo(o.TempPath), 0700);
    // The Rondaxo link a new installation offers is a path of this system.
    EXPECT_EQ(o.RondaxoBDFile, BDRondaxoPredeterminada());
    EXPECT_TRUE(o.RondaxoBDFile.startsWith(u'/')) << o.RondaxoBDFile.toStdString();
    // The template holds the defaults.
    ValoresOpciones esperado;
    esperado.BDFile = o.BDFile;
    esperado.ImagesPath = o.ImagesPath;
    esperado.TemplatesPath = o.TemplatesPath;
    esperado.TempPath = o.TempPath;
    esperado.BooksPath = o.BooksPath;
    esperado.VidsPath = o.VidsPath;
    EXPECT_TRUE(o == esperado);
    // Unchanged options leave the file as it is.
    GuardaOpciones();
    EXPECT_EQ(tmp_.Lee(QStringLiteral("usuario/Corvane/Velmora Tutor/Velmora.ini")),
              SinClaveAdministrador(tmp_.Lee(QStringLiteral("programa/Plantillas/Velmora.ini"))));
}

// The settings made from the template on a disk that cannot take them whole
// (here the limit on the size of files): none are left cut short under the
// name, to be read as the teacher's; the next start makes them again.
TEST_F(OpcionesTest, UnaCopiaDeLaPlantillaQueNoCabeEnteraNoQueda)
{
    AvisosDePrueba avisos;
    AbreArchivoOpciones();
    const QString ruta = RutaOpcionesFijada();
    ASSERT_TRUE(QFile::remove(ruta));
    const QByteArray entera = SinClaveAdministrador(tmp_.Lee(QStringLiteral("programa/Plantillas/Velmora.ini")));
    ASSERT_GT(entera.size(), 100);
    {
        const LimiteTamañoArchivos limite(rlim_t(entera.size() / 2));
        CreaArchivoOpciones();
    }
    EXPECT_FALSE(QFileInfo::exists(ruta)) << QFileInfo(ruta).size();
    EXPECT_EQ(QDir(CarpetaUsuario()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    CreaArchivoOpciones();
    EXPECT_EQ(tmp_.Lee(QStringLiteral("usuario/Corvane/Velmora Tutor/Velmora.ini")), entera);
    EXPECT_EQ(Modo(ruta), 0600);
}

// Two programs starting for the first time at once: the one that looked
// before the other made the settings from the template, and saved a change
// in them, does not make them again over the other's; it keeps and reads
// that file, and no copy is left beside it.
TEST_F(OpcionesTest, DosPrimerosArranquesALaVezHacenUnSoloArchivo)
{
    AvisosDePrueba avisos;
    AbreArchivoOpciones();
    const QString ruta = RutaOpcionesFijada();
    LeeOpciones();
    Opciones().Nombre = QStringLiteral("Centro del primero");
    ASSERT_EQ(GuardaOpciones(), 0);
    IniFilePlus::CloseIniFile();
    const QByteArray guardado = tmp_.Lee(QStringLiteral("usuario/Corvane/Velmora Tutor/Velmora.ini"));
    ASSERT_TRUE(guardado.contains("Nombre=Centro del primero"));

    // The second found no file when it looked, and goes on from there.
    const int segundo = EnProcesoHijo([&] {
        Opciones() = ValoresOpciones{};
        CreaArchivoOpciones();
        IniFilePlus::LoadIniFile(ruta);
        LeeOpciones();
        ::_exit(Opciones().Nombre == QStringLiteral("Centro del primero") ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(segundo));
    EXPECT_EQ(WEXITSTATUS(segundo), 0);
    EXPECT_EQ(tmp_.Lee(QStringLiteral("usuario/Corvane/Velmora Tutor/Velmora.ini")), guardado);
    EXPECT_EQ(QDir(CarpetaUsuario()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("Velmora.ini")});
}

TEST_F(OpcionesTest, IdaYVueltaDeTodasLasOpciones)
{
    datos_.Pon(tmp_.Ruta(QStringLiteral("datos")));
    AbreArchivoOpciones();
    const QString F = tmp_.Ruta(QStringLiteral("datos"));
    ValoresOpciones v;
    v.ShowQuickBar = true;
    v.TestsMaxTiempoDef = 25;
    v.TestsNumFallosDef = -3;
    v.ShowConfigWizard = true;
    v.MuestraSubcategs = true;
    v.WindowsLogin = true;
    v.DudasEnRepaso = true;
    v.AdminDefaultPasswd = QStringLiteral("Cl4ve;Nueva");
    v.UseODBC = true;
    v.BDFile = F + QStringLiteral("/sub/mi base.mdb");
    v.BDDSN = QStringLiteral("Escuela");
    v.BDDSNType = 0;
    v.BDParams = QStringLiteral("SERVER=localhost;PORT=3306");
    v.BDService = QStringLiteral("mariadb");
    v.BDDataPath = QStringLiteral("/var/lib/mysql");
    v.ImagesPath = F + QStringLiteral("/Imágenes");
    v.TemplatesPath = tmp_.Ruta(QStringLiteral("otros/Plantillas"));
    v.ImageEditorPath = QStringLiteral("/usr/bin/gimp");
    v.ImageEditorAddQuotes = true;
    v.BooksPath = F + QStringLiteral("/libros");
    v.VidsPath = tmp_.Ruta(QStringLiteral("videos"));
    v.TempPath = F + QStringLiteral("/Temporal");
    v.RondaxoBDFile = QStringLiteral("/srv/rondaxo/tablas rondaxo.mdb");
    v.StretchPictures = true;
    v.numImgsConfir = 123456;
    v.ImageResample = true;
    v.MostrarNota = true;
    v.LeftMargin = 567;
    v.RightMargin = 1134;
    v.TopMargin = 850;
    v.BottomMargin = 283;
    v.DotMatrix = true;
    v.PerPage = true;
    v.ManualFeed = true;
    v.QuestionsPerPage = QStringLiteral("5,8");
    v.TestEnc1 = {5, 0};
    v.TestEnc2 = {0, 0};
    v.CorrEnc = {77, 12};
    v.Nombre = QStringLiteral("Autoescuela Peñón");
    v.Dir = QStringLiteral("C/ Mayor, 1");
    v.Pob = QStringLiteral("Ávila");
    v.CP = 5001;
    v.Prov = 5;
    v.Pais = QStringLiteral("España");
    v.Tlf = QStringLiteral("920 000 000");
    v.Fax = QStringLiteral("920 000 001");
    v.Web = QStringLiteral("http://example.org");
    v.Email = QStringLiteral("a@example.org");
    v.Cod = 123456789;
    v.ActivarCursos = true;
    v.CursoInicioMes = 9;
    v.CursoInicioDia = 15;
    Opciones() = v;
    ASSERT_EQ(GuardaOpciones(), 0);

    // As written on disk.
    IniFilePlus::CloseIniFile();
    const QString texto = Texto(F + QStringLiteral("/Velmora.ini"));
    for (const char* linea : {"ShowQuickBar=-1", "TestsNumFallosDef=-3", "BDDSNType=0", "BDFile=sub/mi base.mdb",
                              "ImagesPath=Imágenes", "TemplatesPath=../otros/Plantillas", "BooksPath=libros",
                              "VidsPath=../videos", "TempPath=Temporal", "LeftMargin=567", "TestEnc1=5",
                              "TestEnc2=0", "CorrEnc=77,12", "Nombre=Autoescuela Peñón", "DotMatrix=-1"})
        EXPECT_TRUE(texto.contains(QStringLiteral("\r\n") + QString::fromUtf8(linea) + QStringLiteral("\r\n")))
            << linea;
    // The administrator's first password is the installation's, never a
    // user's: it is not written, and reads back as the template has it.
    EXPECT_FALSE(texto.contains(QStringLiteral("AdminDefaultPasswd")));
    v.AdminDefaultPasswd = QStringLiteral("MOLDUBE");
    EXPECT_EQ(texto.count(QStringLiteral("BDFile=sub/mi base.mdb")), 2); // in BD and in DIRS
    EXPECT_FALSE(texto.contains(F)); // nothing absolute inside the folder

    // Read back.
    Opciones() = ValoresOpciones{};
    ASSERT_EQ(IniFilePlus::LoadIniFile(F + QStringLiteral("/Velmora.ini")), 0);
    LeeOpciones();
    const ValoresOpciones& o = Opciones();
    EXPECT_TRUE(o == v);
    EXPECT_EQ(o.BDFile, v.BDFile);
    EXPECT_EQ(o.TemplatesPath, v.TemplatesPath);
    EXPECT_EQ(o.TestEnc1, v.TestEnc1);
    EXPECT_EQ(o.Nombre, v.Nombre);
}

TEST_F(OpcionesTest, LecturaDeValoresRaros)
{
    datos_.Pon(tmp_.Ruta(QStringLiteral("datos")));
    struct Caso {
        const char* texto;
        std::int16_t maxTiempo, numFallos, mes, dia;
        std::int32_t dsnType, cp;
        ParOpcion enc1;
        bool booleano;
    } casos[] = {
        {"", 40, 4, 10, 1, 1, 0, {1, 1}, false},
        {"25", 25, 25, 25, 25, 25, 25, {25, 0}, true},
        {"abc", 40, 4, 10, 1, 0, 0, {0, 0}, false},
        {"0", 0, 0, 10, 1, 0, 0, {0, 0}, false},
        {"-1", -1, -1, -1, -1, -1, -1, {-1, 0}, true},
        // A decimal comma is a number by the regional rules; its whole part counts.
        {"3,12", 3, 3, 3, 3, 3, 3, {3, 12}, true},
        // Too large for a 16-bit field: as if missing.
        {"70000", 40, 4, 10, 1, 70000, 70000, {70000, 0}, true},
        {"99999999999", 40, 4, 10, 1, 1, 0, {0, 0}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString v = QString::fromUtf8(c.texto);
        QString ini;
        ini += QStringLiteral("[GENERAL]\r\nTestsMaxTiempoDef=%1\r\nTestsNumFallosDef=%1\r\nShowQuickBar=%1\r\n").arg(v);
        ini += QStringLiteral("[BD]\r\nBDDSNType=%1\r\n[CREADOR]\r\nCP=%1\r\n[PRINT]\r\nTestEnc1=%1\r\n").arg(v);
        ini += QStringLiteral("[CURSOS]\r\nCursoInicioMes=%1\r\nCursoInicioDia=%1\r\n").arg(v);
        tmp_.Escribe(QStringLiteral("datos/Velmora.ini"), ACp1252(ini));
        AbreArchivoOpciones();
        LeeOpciones();
        const ValoresOpciones& o = Opciones();
        EXPECT_EQ(o.TestsMaxTiempoDef, c.maxTiempo);
        EXPECT_EQ(o.TestsNumFallosDef, c.numFallos);
        EXPECT_EQ(o.CursoInicioMes, c.mes);
        EXPECT_EQ(o.CursoInicioDia, c.dia);
        EXPECT_EQ(o.BDDSNType, c.dsnType);
        EXPECT_EQ(o.CP, c.cp);
        EXPECT_EQ(o.TestEnc1, c.enc1);
        EXPECT_EQ(o.ShowQuickBar, c.booleano);
        IniFilePlus::CloseIniFile();
    }
}

// The administrator's starting password is a setting; a file without it, or
// with it empty, keeps the one the program ships with.
TEST_F(OpcionesTest, ContraseñaInicialDelAdministrador)
{
    datos_.Pon(tmp_.Ruta(QStringLiteral("datos")));
    struct Caso {
        const char* ini;
        const char* esperada;
    } casos[] = {
        {"[GENERAL]\r\nAdminDefaultPasswd=Otra1\r\n", "Otra1"},
        {"[GENERAL]\r\nAdminDefaultPasswd=\r\n", "MOLDUBE"},
        {"[GENERAL]\r\nWindowsLogin=0\r\n", "MOLDUBE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ini);
        Opciones().AdminDefaultPasswd = QStringLiteral("residuo");
        tmp_.Escribe(QStringLiteral("datos/Velmora.ini"), c.ini);
        AbreArchivoOpciones();
        LeeOpciones();
        EXPECT_EQ(Opciones().AdminDefaultPasswd, QString::fromUtf8(c.esperada));
        IniFilePlus::CloseIniFile();
    }
    // The template carries it, so an installation can change it in one place.
    EXPECT_TRUE(tmp_.Lee(QStringLiteral("programa/Plantillas/Velmora.ini")).contains("\r\nAdminDefaultPasswd=MOLDUBE\r\n"));
}

TEST_F(OpcionesTest, RutasRelativasALaCarpetaDeOpciones)
{
    const QString F = QStringLiteral("/datos/velmora");
    struct { const char* ruta; const char* escrita; } escritas[] = {
        {"/datos/velmora/Imagenes", "Imagenes"},
        {"/datos/otros/Img", "../otros/Img"},
        {"/datos", ".."},
        {"/datos/velmora", ""},
        {"/datos/velmora/", ""},
        {"C:\\Img", "C:/Img"},
        {"", ""},
    };
    for (auto c : escritas)
        EXPECT_EQ(RutaEscrita(QString::fromUtf8(c.ruta), F), QString::fromUtf8(c.escrita)) << c.ruta;
    struct { const char* base; const char* valor; const char* leida; } leidas[] = {
        {"/a/b/c", "../../x", "/a/x"},
        {"/a/b/c", "./y", "/a/b/c/y"},
        {"/a/b/c", "..\\otros\\z", "/a/b/otros/z"},
        {"/datos/velmora", "", "/datos/velmora/"},
        {"/datos/velmora", "/srv/img", "/srv/img"},
        {"/datos/velmora", "D:\\Img", "D:/Img"},
    };
    for (auto c : leidas)
        EXPECT_EQ(RutaLeida(QString::fromUtf8(c.valor), QString::fromUtf8(c.base)), QString::fromUtf8(c.leida))
            << c.valor;
}

TEST_F(OpcionesTest, LibrosYVideosVaciosJuntoALaBaseDeDatos)
{
    datos_.Pon(tmp_.Ruta(QStringLiteral("datos")));
    tmp_.Escribe(QStringLiteral("datos/Velmora.ini"),
                 ACp1252(QStringLiteral("[BD]\r\nBDFile=%1\r\n[DIRS]\r\nBooksPath=\r\nVidsPath=\r\n")
                             .arg(tmp_.Ruta(QStringLiteral("bd/BD.mdb")))));
    AbreArchivoOpciones();
    LeeOpciones();
    EXPECT_EQ(Opciones().BooksPath, tmp_.Ruta(QStringLiteral("bd/Libros")));
    EXPECT_EQ(Opciones().VidsPath, tmp_.Ruta(QStringLiteral("bd/Vídeos")));
    // An empty BD BDFile takes the copy in DIRS.
    IniFilePlus::CloseIniFile();
    tmp_.Escribe(QStringLiteral("datos/Velmora.ini"),
                 ACp1252(QStringLiteral("[BD]\r\nBDFile=\r\n[DIRS]\r\nBDFile=otra.mdb\r\n")));
    AbreArchivoOpciones();
    LeeOpciones();
    EXPECT_EQ(Opciones().BDFile, tmp_.Ruta(QStringLiteral("datos/otra.mdb")));
}

TEST_F(OpcionesTest, ClavesAjenasSobrevivenAlGuardar)
{
    datos_.Pon(tmp_.Ruta(QStringLiteral("datos")));
    AbreArchivoOpciones();
    IniFilePlus::WriteIniValue(QStringLiteral("AULA"), QStringLiteral("MaxTest"), QStringLiteral("3"));
    IniFilePlus::WriteIniValue(QStringLiteral("PLUGINS"), QStringLiteral("1.Name"), QStringLiteral("Extra"));
    IniFilePlus::WriteIniValue(QStringLiteral("GENERAL"), QStringLiteral("UltimoBackup"), QStringLiteral("1/2/2026"));
    LeeOpciones();
    GuardaOpciones();
    IniFilePlus::CloseIniFile();
    const QString texto = Texto(tmp_.Ruta(QStringLiteral("datos/Velmora.ini")));
    EXPECT_TRUE(texto.contains(QStringLiteral("MaxTest=3\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("1.Name=Extra\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("UltimoBackup=1/2/2026\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("[AULADIRS]")));
}

TEST_F(OpcionesTest, ArchivoDañadoApartadoYAvisado)
{
    datos_.Pon(tmp_.Ruta(QStringLiteral("datos")));
    // Past the engine's limit of lines: it cannot be loaded.
    QByteArray dañado = "[GENERAL]\r\nWindowsLogin=-1\r\n";
    for (int i = 0; i < NucleoIni::MaxLineas + 100; ++i)
        dañado += "Clave" + QByteArray::number(i) + "=x\r\n";
    tmp_.Escribe(QStringLiteral("datos/Velmora.ini"), dañado);

    AvisosDePrueba avisos;
    AbreArchivoOpciones();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const Peticion& p = avisos.pedidas[0];
    EXPECT_EQ(p.titulo, QStringLiteral("Inicialización de Velmora"));
    EXPECT_EQ(p.estilo, 64);
    EXPECT_TRUE(p.mensaje.startsWith(Globales::Consts(45)));
    // The user is told where the old settings are, and they are all there.
    const QStringList apartados =
        QDir(tmp_.Ruta(QStringLiteral("datos"))).entryList({QStringLiteral("Velmora.ini.*")}, QDir::Files);
    ASSERT_EQ(apartados.size(), 1);
    const QString apartado = tmp_.Ruta(QStringLiteral("datos/") + apartados[0]);
    EXPECT_TRUE(p.mensaje.contains(apartado)) << p.mensaje.toStdString();
    EXPECT_EQ(tmp_.Lee(QStringLiteral("datos/") + apartados[0]), dañado);
    // The template took its place and is the one loaded.
    EXPECT_EQ(tmp_.Lee(QStringLiteral("datos/Velmora.ini")),
              SinClaveAdministrador(tmp_.Lee(QStringLiteral("programa/Plantillas/Velmora.ini"))));
    LeeOpciones();
    EXPECT_FALSE(Opciones().WindowsLogin);
    EXPECT_EQ(Opciones().BDFile, tmp_.Ruta(QStringLiteral("datos/BD.mdb")));
}

// A stray control character in one value costs nothing else: the file is
// the user's, loaded as it stands, and no message is shown.
TEST_F(OpcionesTest, UnCaracterDeControlEnUnValorNoApartaElArchivo)
{
    datos_.Pon(tmp_.Ruta(QStringLiteral("datos")));
    const QByteArray texto = "[GENERAL]\r\nWindowsLogin=-1\r\nNotas=a\fb\x01\r\n";
    tmp_.Escribe(QStringLiteral("datos/Velmora.ini"), texto);
    AvisosDePrueba avisos;
    AbreArchivoOpciones();
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_EQ(QDir(tmp_.Ruta(QStringLiteral("datos"))).entryList({QStringLiteral("Velmora.ini.*")}, QDir::Files),
              QStringList());
    LeeOpciones();
    EXPECT_TRUE(Opciones().WindowsLogin);
    EXPECT_EQ(IniFilePlus::ReadIniValue(QStringLiteral("GENERAL"), QStringLiteral("Notas")), QStringLiteral("a\fb\x01"));
}

// A settings file emptied by a crash or a full disk still leads to the
// database beside it, not to the settings folder itself.
TEST_F(OpcionesTest, SinNombreDeBaseDeDatosSeUsaElDeSiempre)
{
    datos_.Pon(tmp_.Ruta(QStringLiteral("datos")));
    for (const char* texto : {"", "[BD]\r\nBDFile=\r\n[DIRS]\r\nBDFile=\r\n"}) {
        tmp_.Escribe(QStringLiteral("datos/Velmora.ini"), texto);
        AvisosDePrueba avisos;
        AbreArchivoOpciones();
        LeeOpciones();
        EXPECT_EQ(Opciones().BDFile, tmp_.Ruta(QStringLiteral("datos/BD.mdb"))) << texto;
        EXPECT_EQ(Opciones().BooksPath, tmp_.Ruta(QStringLiteral("datos/Libros"))) << texto;
        IniFilePlus::CloseIniFile();
    }
}

TEST_F(OpcionesTest, SinPlantillaSeSigueConValoresPorDefecto)
{
    datos_.Pon(tmp_.Ruta(QStringLiteral("datos")));
    QFile::remove(Plantilla());
    AvisosDePrueba avisos;
    AbreArchivoOpciones();
    EXPECT_EQ(avisos.pedidas.size(), 1u);
    LeeOpciones();
    EXPECT_EQ(Opciones().TestsMaxTiempoDef, 40);
    EXPECT_EQ(Opciones().BDDSN, QStringLiteral("Velmora"));
    EXPECT_EQ(Opciones().QuestionsPerPage, QStringLiteral("6,6,7,7,7,7"));
    EXPECT_EQ(Opciones().CorrEnc, (ParOpcion{1, 3}));
}

// A data folder that cannot be written: nothing was damaged or replaced, and
// the message says what is in the way; the program goes on with defaults.
TEST_F(OpcionesTest, CarpetaDeDatosQueNoSePuedeEscribir)
{
    const QString carpeta = tmp_.Ruta(QStringLiteral("datos"));
    QDir().mkpath(carpeta);
    datos_.Pon(carpeta);
    SoloLecturaPrueba bloqueo(carpeta);
    if (!bloqueo.Activo())
        GTEST_SKIP() << "no se puede proteger la carpeta";
    AvisosDePrueba avisos;
    AbreArchivoOpciones();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const QString m = avisos.pedidas[0].mensaje;
    EXPECT_TRUE(m.contains(QStringLiteral("no se puede escribir en la carpeta «") + carpeta + u'»'))
        << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("dañado")));
    EXPECT_FALSE(m.contains(QStringLiteral("sustituido")));
    LeeOpciones();
    EXPECT_EQ(Opciones().BDDSN, QStringLiteral("Velmora"));
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(OpcionesTest, PlantillaDeSoloLecturaDaUnaCopiaEscribible)
{
    datos_.Pon(tmp_.Ruta(QStringLiteral("datos")));
    QFile::setPermissions(Plantilla(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    AbreArchivoOpciones();
    EXPECT_TRUE(QFileInfo(tmp_.Ruta(QStringLiteral("datos/Velmora.ini"))).isWritable());
}

TEST_F(OpcionesTest, CarpetaDeTrabajoPrivada)
{
    const QString F = tmp_.Ruta(QStringLiteral("ajustes"));
    QDir().mkpath(F);
    temp_.Pon(tmp_.Ruta(QStringLiteral("tmp")));
    QDir().mkpath(tmp_.Ruta(QStringLiteral("tmp")));
    EXPECT_EQ(CarpetaTrabajo(F), tmp_.Ruta(QStringLiteral("tmp/Velmora")));
    EXPECT_EQ(Modo(tmp_.Ruta(QStringLiteral("tmp/Velmora"))), 0700);
    // A link planted under the shared name is not followed.
    QDir(tmp_.Ruta(QStringLiteral("tmp/Velmora"))).removeRecursively();
    QDir().mkpath(tmp_.Ruta(QStringLiteral("ajeno")));
    ASSERT_TRUE(QFile::link(tmp_.Ruta(QStringLiteral("ajeno")), tmp_.Ruta(QStringLiteral("tmp/Velmora"))));
    EXPECT_EQ(CarpetaTrabajo(F), F + QStringLiteral("/Temporal"));
    // Without the variable, the settings folder's.
    temp_.Quita();
    EXPECT_EQ(CarpetaTrabajo(F), F + QStringLiteral("/Temporal"));
}

TEST_F(OpcionesTest, PlantillaDelProgramaEnCp1252)
{
    const QByteArray bytes = tmp_.Lee(QStringLiteral("programa/Plantillas/Velmora.ini"));
    EXPECT_TRUE(bytes.contains("VidsPath=V\xED" "deos\r\n"));
    EXPECT_FALSE(bytes.contains("\xC3")); // no UTF-8
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    for (const char* s : {"[GENERAL]", "[BD]", "[DIRS]", "[VIEW]", "[PRINT]", "[CREADOR]", "[CURSOS]", "[PLUGINS]",
                          "[BOOT]", "[AULA]", "[AULABD]", "[AULADIRS]"})
        EXPECT_TRUE(bytes.contains(s)) << s;
}

// Another program saves another database, data source or folder while this
// one runs: this one's next save of an unrelated option leaves it on the
// database and folders it started with (those its backups and restores
// work on), the file keeps the other program's values, and they are what the
// options show and the next start takes.
TEST_F(OpcionesTest, OtroProgramaCambiaLoQueSeTomaAlArrancar)
{
    const QString F = tmp_.Ruta(QStringLiteral("datos"));
    datos_.Pon(F);
    AbreArchivoOpciones();
    LeeOpciones();
    const ValoresOpciones alArrancar = Opciones();
    const struct {
        const char* clave;
        QString ValoresOpciones::*campo;
        QString otro;
    } casos[] = {
        {"BDFile", &ValoresOpciones::BDFile, F + QStringLiteral("/Otra.mdb")},
        {"BDDSN", &ValoresOpciones::BDDSN, QStringLiteral("OtroOrigen")},
        {"ImagesPath", &ValoresOpciones::ImagesPath, F + QStringLiteral("/OtrasImagenes")},
    };
    // The other program: another run, saving through the same module.
    const int otro = EnProcesoHijo([&] {
        for (const auto& c : casos)
            Opciones().*(c.campo) = c.otro;
        ::_exit(GuardaOpciones() == 0 ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(otro) && WEXITSTATUS(otro) == 0);

    Opciones().StretchPictures = !Opciones().StretchPictures;
    ASSERT_EQ(GuardaOpciones(), 0);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        EXPECT_EQ(Opciones().*(c.campo), alArrancar.*(c.campo));
        EXPECT_EQ(OpcionesAlReiniciar().*(c.campo), c.otro);
    }
    // A later save keeps them in the file.
    Opciones().TestsMaxTiempoDef = 55;
    ASSERT_EQ(GuardaOpciones(), 0);
    IniFilePlus::CloseIniFile();
    const QString texto = Texto(F + QStringLiteral("/Velmora.ini"));
    EXPECT_TRUE(texto.contains(QStringLiteral("\r\nBDFile=Otra.mdb\r\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("\r\nBDDSN=OtroOrigen\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\r\nImagesPath=OtrasImagenes\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\r\nTestsMaxTiempoDef=55\r\n")));
    EXPECT_EQ(Opciones().BDFile, alArrancar.BDFile);
}

// Another program's save read in when the options open: the values this
// program has changed and not saved yet stay its own, the start-only ones go
// to the next start, the others are in use at once.
TEST_F(OpcionesTest, LoQueOtroProgramaGuardoSeTomaSinGuardar)
{
    const QString F = tmp_.Ruta(QStringLiteral("datos"));
    datos_.Pon(F);
    AbreArchivoOpciones();
    LeeOpciones();
    const ValoresOpciones alArrancar = Opciones();
    Opciones().Nombre = QStringLiteral("Este centro");
    const int otro = EnProcesoHijo([&] {
        Opciones() = alArrancar;
        Opciones().Nombre = QStringLiteral("Otro centro");
        Opciones().Pais = QStringLiteral("Portugal");
        Opciones().TopMargin = 850;
        Opciones().BDFile = F + QStringLiteral("/Otra.mdb");
        ::_exit(GuardaOpciones() == 0 ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(otro) && WEXITSTATUS(otro) == 0);

    ASSERT_TRUE(ActualizaOpcionesDesdeDisco());
    EXPECT_EQ(Opciones().Nombre, QStringLiteral("Este centro"));
    EXPECT_EQ(Opciones().Pais, QStringLiteral("Portugal"));
    EXPECT_EQ(Opciones().TopMargin, 850);
    EXPECT_EQ(Opciones().BDFile, alArrancar.BDFile);
    EXPECT_EQ(OpcionesAlReiniciar().BDFile, F + QStringLiteral("/Otra.mdb"));
    // Saved, this program's change is written and the other's stay.
    ASSERT_EQ(GuardaOpciones(), 0);
    IniFilePlus::CloseIniFile();
    const QString texto = Texto(F + QStringLiteral("/Velmora.ini"));
    EXPECT_TRUE(texto.contains(QStringLiteral("\r\nNombre=Este centro\r\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("\r\nPais=Portugal\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\r\nTopMargin=850\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\r\nBDFile=Otra.mdb\r\n")));
}
