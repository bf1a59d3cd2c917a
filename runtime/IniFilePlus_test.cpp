#include "runtime/CIniFilePlus.h"
#include "runtime/IniFilePlus.h"
#include "runtime/NucleoIni.h"

#include "platform/Reloj.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/ArchivoNoEscribible.h"
#include "testsupport/ProcesoHijo.h"
#include "testsupport/Prueba.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray Lineas(int n, const QByteArray& prefijo = "k")
{
    QByteArray t = "[S]\r\n";
    for (int i = 1; i < n; ++i)
        t += prefijo + QByteArray::number(i) + "=v\r\n";
    return t;
}

QByteArray Secciones(int n)
{
    QByteArray t;
    for (int i = 1; i <= n; ++i)
        t += "[S" + QByteArray::number(i) + "]\r\n";
    return t;
}

struct CerrarModulo {
    ~CerrarModulo() { IniFilePlus::CloseIniFile(); }
};

} // namespace

TEST(CIniFilePlus, LineEndsOfAnyKindReadAsLines)
{
    struct Caso {
        const char* nombre;
        QByteArray texto;
    } casos[] = {
        {"CR LF", "[A]\r\nuno=1\r\ndos=2\r\n"},
        {"LF", "[A]\nuno=1\ndos=2\n"},
        {"CR", "[A]\runo=1\rdos=2"},
        {"mixed", "[A]\r\nuno=1\ndos=2\r"},
        {"no final break", "[A]\nuno=1\r\ndos=2"},
    };
    for (const Caso& c : casos) {
        CarpetaTemporal t;
        t.Escribe("a.ini", c.texto);
        CIniFilePlus ini;
        ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0) << c.nombre;
        EXPECT_EQ(ini.GetINIData("A", "uno"), "1") << c.nombre;
        EXPECT_EQ(ini.GetINIData("A", "dos"), "2") << c.nombre;
        ini.PutINIData("A", "tres", "3");
        ASSERT_EQ(ini.CloseINI(), 0);
        EXPECT_EQ(t.Lee("a.ini"), QByteArray("[A]\r\nuno=1\r\ndos=2\r\ntres=3\r\n")) << c.nombre;
    }
}

TEST(CIniFilePlus, LineEndsDoNotEatCharacters)
{
    // A lone CR followed by text: the text is the next line, whole.
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\rclave=valor\r\rotra=x");
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    EXPECT_EQ(ini.GetINIData("A", "clave"), "valor");
    EXPECT_EQ(ini.GetINIData("A", "otra"), "x");
}

TEST(CIniFilePlus, ReadingFollowsTheDialect)
{
    CarpetaTemporal t;
    t.Escribe("a.ini",
              "suelta=1\r\n"
              "  [general  \r\n"
              "Idioma=es\r\n"
              "Clave = valor\r\n"
              ";Oculta=1\r\n"
              "Texto=a;b=c\r\n"
              "\tTab=1\r\n"
              "Idioma=en\r\n"
              "[ Blancos ]\r\n"
              "x=1\r\n"
              "[SoloComentarios]\r\n"
              ";k=v\r\n"
              "[GENERAL]\r\n"
              "Segunda=1\r\n");
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    struct {
        const char* seccion;
        const char* clave;
        const char* valor;
    } casos[] = {
        {"GENERAL", "idioma", "es"},      // first of two equal keys
        {"general", "IDIOMA", "es"},      // case does not matter
        {"GENERAL", "Clave", ""},         // the key holds the blank
        {"GENERAL", "Clave ", " valor"},  // and the value starts with one
        {"GENERAL", ";Oculta", ""},       // comments never match
        {"GENERAL", "Oculta", ""},
        {"GENERAL", "Texto", "a;b=c"},    // ";" and "=" later are value
        {"GENERAL", "\tTab", "1"},        // tabs are not trimmed
        {"GENERAL", "Segunda", ""},       // only the first section of a name
        {"GENERAL", "suelta", ""},        // lines before any section
        {" BLANCOS ", "x", "1"},          // blanks inside the brackets stay
        {"BLANCOS", "x", ""},
        {"SoloComentarios", "k", ""},
        {"Falta", "x", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ini.GetINIData(c.seccion, c.clave), QString::fromUtf8(c.valor)) << c.seccion << "/" << c.clave;
}

TEST(CIniFilePlus, RewriteNormalisesHeadersAndKeepsLooseLines)
{
    CarpetaTemporal t;
    t.Escribe("a.ini", "  ; cabecera  \n\nsuelta\n [general \nk=1\n\n\n[otra]\nj=2\n");
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    ASSERT_EQ(ini.WriteINI(t.Ruta("b.ini")), 0);
    EXPECT_EQ(t.Lee("b.ini"), QByteArray("; cabecera\r\nsuelta\r\n\r\n[GENERAL]\r\nk=1\r\n\r\n[OTRA]\r\nj=2\r\n"));
    // The new name stays the instance's file.
    QString ruta;
    std::int16_t secs = 0, lineas = 0;
    ini.GetINInfo(ruta, secs, lineas);
    EXPECT_EQ(ruta, t.Ruta("b.ini"));
    EXPECT_EQ(secs, 2);
    EXPECT_EQ(lineas, 6);
}

TEST(CIniFilePlus, WindowsCodePageAndAccentedHeaders)
{
    CarpetaTemporal t;
    t.Escribe("a.ini", "[a\xF1o \xB5]\r\nCami\xF3n=Espa\xF1" "a\r\n");
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    // The micro sign has no capital in the code page: it stays.
    EXPECT_EQ(ini.GetINIData(QString::fromUtf8("Año µ"), QString::fromUtf8("CAMIÓN")), QString::fromUtf8("España"));
    ini.PutINIData(QString::fromUtf8("Año µ"), QString::fromUtf8("Señal"), QString::fromUtf8("€"));
    ASSERT_EQ(ini.CloseINI(), 0);
    EXPECT_EQ(t.Lee("a.ini"), QByteArray("[A\xD1O \xB5]\r\nCami\xF3n=Espa\xF1" "a\r\nSe\xF1" "al=\x80\r\n"));
}

TEST(CIniFilePlus, SettingValues)
{
    const QByteArray original = "[A]\r\nk=1\r\n;fin de A\r\n\r\n[B]\r\nj=2\r\n";
    struct Caso {
        const char* nombre;
        const char* seccion;
        const char* clave;
        const char* valor;
        QByteArray esperado;
    } casos[] = {
        {"existing key keeps its spelling", "a", "K", "9", "[A]\r\nk=9\r\n;fin de A\r\n\r\n[B]\r\nj=2\r\n"},
        {"new key goes before the next section", "A", "Nueva", "x",
         "[A]\r\nk=1\r\n;fin de A\r\nNueva=x\r\n\r\n[B]\r\nj=2\r\n"},
        {"new key in the last section", "B", "n", "", "[A]\r\nk=1\r\n;fin de A\r\n\r\n[B]\r\nj=2\r\nn=\r\n"},
        {"new section at the end", "nueva", "Clave", "v",
         "[A]\r\nk=1\r\n;fin de A\r\n\r\n[B]\r\nj=2\r\n\r\n[NUEVA]\r\nClave=v\r\n"},
        {"line breaks in a value stay on its line", "B", "j", "a\r\n[C]\nb",
         "[A]\r\nk=1\r\n;fin de A\r\n\r\n[B]\r\nj=a  [C] b\r\n"},
    };
    for (const Caso& c : casos) {
        CarpetaTemporal t;
        t.Escribe("a.ini", original);
        CIniFilePlus ini;
        ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
        ini.PutINIData(c.seccion, c.clave, QString::fromUtf8(c.valor));
        ASSERT_EQ(ini.CloseINI(), 0) << c.nombre;
        EXPECT_EQ(t.Lee("a.ini"), c.esperado) << c.nombre;
    }
}

TEST(CIniFilePlus, EditsAfterAnInsertionFindTheirSections)
{
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\na=1\r\n[B]\r\nb=1\r\n[C]\r\nc=1\r\n");
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    ini.PutINIData("A", "a2", "2");
    ini.PutINIData("B", "b2", "2");
    ini.PutINIData("A", "a3", "3");
    EXPECT_EQ(ini.GetINIData("B", "b"), "1");
    EXPECT_EQ(ini.GetINIData("C", "c"), "1");
    EXPECT_EQ(ini.GetINIData("A", "a3"), "3");
    ASSERT_EQ(ini.CloseINI(), 0);
    EXPECT_EQ(t.Lee("a.ini"),
              QByteArray("[A]\r\na=1\r\na2=2\r\na3=3\r\n\r\n[B]\r\nb=1\r\nb2=2\r\n\r\n[C]\r\nc=1\r\n"));
}

TEST(CIniFilePlus, UnchangedFileIsNotRewritten)
{
    // The file is not in the written form, so any rewrite would show.
    const QByteArray original = "[a]\nk=1\n\n\n";
    CarpetaTemporal t;
    t.Escribe("a.ini", original);
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    ini.PutINIData("A", "K", "1"); // same value
    EXPECT_EQ(ini.WriteINI(), 0);
    EXPECT_EQ(ini.CloseINI(), 0);
    EXPECT_EQ(t.Lee("a.ini"), original);
    // Closing forgot the file.
    QString ruta;
    std::int16_t s = -1, l = -1;
    ini.GetINInfo(ruta, s, l);
    EXPECT_TRUE(ruta.isEmpty());
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 0);
}

TEST(CIniFilePlus, CancelForgetsWithoutWriting)
{
    const QByteArray original = "[A]\r\nk=1\r\n";
    CarpetaTemporal t;
    t.Escribe("a.ini", original);
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    ini.PutINIData("A", "k", "2");
    ini.CancelINI();
    EXPECT_EQ(ini.CloseINI(), 0);
    EXPECT_EQ(t.Lee("a.ini"), original);
}

TEST(CIniFilePlus, OpeningAnotherFileClosesTheFirst)
{
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=1\r\n");
    t.Escribe("b.ini", "[B]\r\nj=1\r\n");
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    ini.PutINIData("A", "k", "2");
    ASSERT_EQ(ini.OpenINI(t.Ruta("b.ini")), 0);
    EXPECT_EQ(t.Lee("a.ini"), QByteArray("[A]\r\nk=2\r\n"));
    EXPECT_EQ(ini.GetINIData("A", "k"), "");
    EXPECT_EQ(ini.GetINIData("B", "j"), "1");
}

TEST(CIniFilePlus, LinesByNumber)
{
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\n;nota\r\nuno=1\r\nsin igual\r\ndos=2\r\n[B]\r\nx=1\r\n");
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    const char* esperadas[] = {"", "uno=1", "sin igual", "dos=2", ""};
    for (int n = 0; n <= 4; ++n)
        EXPECT_EQ(ini.GetLine("a", n), QString::fromUtf8(esperadas[n])) << n;
    EXPECT_EQ(ini.GetNumLines("A"), 3);
    EXPECT_EQ(ini.GetNumLines("falta"), -1);
    EXPECT_EQ(ini.GetLine("falta", 1), "");

    ini.PutLine("A", 2, "otra=x");
    ini.PutLine("A", 4, "no=existe");
    ini.PutLine("falta", 1, "no=existe");
    EXPECT_EQ(ini.GetINIData("A", "otra"), "x");
    ASSERT_EQ(ini.CloseINI(), 0);
    EXPECT_EQ(t.Lee("a.ini"), QByteArray("[A]\r\n;nota\r\nuno=1\r\notra=x\r\ndos=2\r\n\r\n[B]\r\nx=1\r\n"));
}

TEST(CIniFilePlus, LimitsOnLoading)
{
    constexpr int L = NucleoIni::MaxLineas, S = NucleoIni::MaxSecciones;
    struct Caso {
        const char* nombre;
        QByteArray texto;
        int error;
    } casos[] = {
        {"as many lines as allowed", Lineas(L), 0},
        {"one line more", Lineas(L + 1), CodigoError::FueraDeIntervalo},
        {"as many sections as allowed", Secciones(S), 0},
        {"one section more", Secciones(S + 1), CodigoError::FueraDeIntervalo},
        {"empty lines do not count", Lineas(L).replace("\r\n", "\r\n\r\n  \r\n"), 0},
    };
    for (const Caso& c : casos) {
        CarpetaTemporal t;
        t.Escribe("a.ini", c.texto);
        CIniFilePlus ini;
        EXPECT_EQ(ini.OpenINI(t.Ruta("a.ini")), c.error) << c.nombre;
    }
}

TEST(CIniFilePlus, HugeFilesAreRefusedUnread)
{
    CarpetaTemporal t;
    t.Escribe("grande.ini", "[A]\r\nk=1\r\n");
    // Sparse: no time or disk spent on the bytes.
    ASSERT_TRUE(QFile::resize(t.Ruta("grande.ini"), NucleoIni::MaxBytes + 1));
    // Padded with spaces, since zeros are not text.
    QByteArray justo = "[A]\r\nk=1\r\n";
    justo.append(NucleoIni::MaxBytes - justo.size(), ' ');
    t.Escribe("justo.ini", justo);
    CIniFilePlus ini;
    EXPECT_EQ(ini.OpenINI(t.Ruta("grande.ini")), CodigoError::SinMemoria);
    EXPECT_FALSE(ini.ArchivoApartado().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(t.Ruta("grande.ini")));
    ASSERT_EQ(ini.OpenINI(t.Ruta("justo.ini")), 0);
    EXPECT_EQ(ini.GetINIData("A", "k"), "1");
}

TEST(CIniFilePlus, LimitsOnEditing)
{
    constexpr int L = NucleoIni::MaxLineas, S = NucleoIni::MaxSecciones;
    struct Caso {
        const char* nombre;
        QByteArray texto;
        const char* seccion;
        bool cambia;
    } casos[] = {
        {"key with room for one line", Lineas(L - 2), "S", true},
        {"key in a full file", Lineas(L - 1), "S", false},
        {"section with room for two lines", Lineas(L - 3), "NUEVA", true},
        {"section with room for one line", Lineas(L - 2), "NUEVA", false},
        {"section with room for one section", Secciones(S - 1), "NUEVA", true},
        {"section in a full file", Secciones(S), "NUEVA", false},
    };
    for (const Caso& c : casos) {
        CarpetaTemporal t;
        t.Escribe("a.ini", c.texto);
        CIniFilePlus ini;
        ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0) << c.nombre;
        ini.PutINIData(c.seccion, "nueva", "1");
        EXPECT_EQ(ini.GetINIData(c.seccion, "nueva"), c.cambia ? "1" : "") << c.nombre;
        ASSERT_EQ(ini.CloseINI(), 0);
        EXPECT_EQ(t.Lee("a.ini") != c.texto, c.cambia) << c.nombre;
    }
}

TEST(CIniFilePlus, MissingFileOrFolder)
{
    CarpetaTemporal t;
    CIniFilePlus ini;
    EXPECT_EQ(ini.OpenINI(t.Ruta("no.ini")), CodigoError::ArchivoNoEncontrado);
    EXPECT_EQ(ini.OpenINI(t.Ruta("no/no.ini")), CodigoError::RutaNoEncontrada);
    EXPECT_NE(ini.OpenINI(t.Ruta()), 0); // a folder
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.Ruta("tubo.ini")).constData(), 0600), 0);
    EXPECT_NE(ini.OpenINI(t.Ruta("tubo.ini")), 0); // neither blocks nor loads
    EXPECT_TRUE(ini.ArchivoApartado().isEmpty());
    EXPECT_EQ(QDir(t.Ruta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{"tubo.ini"});
    // Nothing was opened, so closing writes nothing.
    EXPECT_EQ(ini.CloseINI(), 0);
}

TEST(CIniFilePlus, DamagedFileIsKeptAside)
{
    Reloj::Fija(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    CarpetaTemporal t;
    const QByteArray danado = Lineas(NucleoIni::MaxLineas + 1);
    t.Escribe("Velmora.ini", danado);
    t.Escribe(QString::fromUtf8("Velmora.ini.dañado-20260304-050607"), "otro");
    CIniFilePlus ini;
    EXPECT_EQ(ini.OpenINI(t.Ruta("Velmora.ini")), CodigoError::FueraDeIntervalo);
    Reloj::Fija(QDateTime());
    const QString aparte = t.Ruta(QString::fromUtf8("Velmora.ini.dañado-20260304-050607-2"));
    EXPECT_EQ(ini.ArchivoApartado(), aparte);
    EXPECT_FALSE(QFileInfo::exists(t.Ruta("Velmora.ini")));
    EXPECT_EQ(t.Lee(QFileInfo(aparte).fileName()), danado);
    EXPECT_EQ(t.Lee(QString::fromUtf8("Velmora.ini.dañado-20260304-050607")), QByteArray("otro"));
    // The failed load named no file: an edit and a close write nothing.
    ini.PutINIData("S", "k1", "x");
    EXPECT_NE(ini.CloseINI(), 0);
    EXPECT_FALSE(QFileInfo::exists(t.Ruta("Velmora.ini")));
}

TEST(CIniFilePlus, FailedWriteKeepsTheContent)
{
    CarpetaTemporal t;
    t.Escribe("sub/a.ini", "[A]\r\nk=1\r\n");
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("sub/a.ini")), 0);
    ini.PutINIData("A", "k", "2");
    ASSERT_TRUE(QDir(t.Ruta("sub")).removeRecursively());
    EXPECT_EQ(ini.CloseINI(), CodigoError::RutaNoEncontrada);
    EXPECT_EQ(ini.GetINIData("A", "k"), "2");
    ASSERT_TRUE(QDir().mkpath(t.Ruta("sub")));
    EXPECT_EQ(ini.CloseINI(), 0);
    EXPECT_EQ(t.Lee("sub/a.ini"), QByteArray("[A]\r\nk=2\r\n"));
}

TEST(CIniFilePlus, RewriteLeavesNoTemporaryFilesAndKeepsPermissions)
{
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=1\r\n");
    const auto permisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(t.Ruta("a.ini"), permisos));
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    ini.PutINIData("A", "k", "2");
    ASSERT_EQ(ini.WriteINI(), 0);
    EXPECT_EQ(QDir(t.Ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ini"});
    EXPECT_EQ(QFile::permissions(t.Ruta("a.ini")) & 0x7077, permisos & 0x7077);
}

TEST(IniFilePlus, ModuleHoldsOneFile)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("Velmora.ini", "[GENERAL]\r\nIdioma=es\r\n");
    t.Escribe("Zub.ini", "[APPS]\r\n");
    ASSERT_EQ(IniFilePlus::LoadIniFile(t.Ruta("Velmora.ini")), 0);
    EXPECT_EQ(IniFilePlus::ReadIniValue("general", "idioma"), "es");
    IniFilePlus::WriteIniValue("GENERAL", "Idioma", "ca");

    QString ruta;
    std::int16_t secs = 0, lineas = 0;
    IniFilePlus::GetIniFileInfo(ruta, secs, lineas);
    EXPECT_EQ(ruta, t.Ruta("Velmora.ini"));
    EXPECT_EQ(secs, 1);
    EXPECT_EQ(lineas, 2);

    // Loading another file writes the changed one first.
    ASSERT_EQ(IniFilePlus::LoadIniFile(t.Ruta("Zub.ini")), 0);
    EXPECT_EQ(t.Lee("Velmora.ini"), QByteArray("[GENERAL]\r\nIdioma=ca\r\n"));
    EXPECT_EQ(IniFilePlus::ReadIniValue("GENERAL", "Idioma"), "");
    IniFilePlus::WriteIniValue("APPS", "Velmora", "/opt/velmora");
    ASSERT_EQ(IniFilePlus::CloseIniFile(), 0);
    EXPECT_EQ(t.Lee("Zub.ini"), QByteArray("[APPS]\r\nVelmora=/opt/velmora\r\n"));
    IniFilePlus::GetIniFileInfo(ruta, secs, lineas);
    EXPECT_TRUE(ruta.isEmpty());
}

TEST(IniFilePlus, SavingWritesOnlyWhatChanged)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\nk=1\n");
    ASSERT_EQ(IniFilePlus::LoadIniFile(t.Ruta("a.ini")), 0);
    EXPECT_EQ(IniFilePlus::SaveIniFile(), 0);
    EXPECT_EQ(t.Lee("a.ini"), QByteArray("[A]\nk=1\n")); // unchanged: not written
    IniFilePlus::WriteIniValue("A", "k", "2");
    EXPECT_EQ(IniFilePlus::SaveIniFile(), 0);
    EXPECT_EQ(t.Lee("a.ini"), QByteArray("[A]\r\nk=2\r\n"));
    // Saved: closing has nothing more to write over what is there now.
    t.Escribe("a.ini", "otro");
    EXPECT_EQ(IniFilePlus::CloseIniFile(), 0);
    EXPECT_EQ(t.Lee("a.ini"), QByteArray("otro"));
}

TEST(IniFilePlus, SavingMergesWithWhatOthersWrote)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=1\r\nm=1\r\n");
    ASSERT_EQ(IniFilePlus::LoadIniFile(t.Ruta("a.ini")), 0);
    // Another program changes m and adds a key and a section meanwhile.
    t.Escribe("a.ini", "[A]\r\nk=1\r\nm=5\r\nn=7\r\n\r\n[B]\r\nx=1\r\n");
    IniFilePlus::WriteIniValue("A", "k", "2");
    IniFilePlus::WriteIniValue("A", "m", "1"); // unchanged here: theirs stays
    IniFilePlus::WriteIniValue("C", "z", "3");
    ASSERT_EQ(IniFilePlus::SaveIniFile(), 0);
    EXPECT_EQ(t.Lee("a.ini"), QByteArray("[A]\r\nk=2\r\nm=5\r\nn=7\r\n\r\n[B]\r\nx=1\r\n\r\n[C]\r\nz=3\r\n"));
    // What the others wrote is now what this program reads.
    EXPECT_EQ(IniFilePlus::ReadIniValue("B", "x"), "1");
    EXPECT_EQ(IniFilePlus::ReadIniValue("A", "m"), "5");
}

// What another program saved is read in without a save of this one's: its
// own changes not saved yet stay over it, and a save later writes them alone.
// A file that cannot be read leaves the one in memory as it was.
TEST(IniFilePlus, UpdatingFromDiskKeepsWhatIsNotSavedYet)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=1\r\nm=1\r\n");
    ASSERT_EQ(IniFilePlus::LoadIniFile(t.Ruta("a.ini")), 0);
    IniFilePlus::WriteIniValue("A", "k", "2");
    t.Escribe("a.ini", "[A]\r\nk=9\r\nm=5\r\n\r\n[B]\r\nx=1\r\n");
    ASSERT_EQ(IniFilePlus::ActualizaDesdeDisco(), 0);
    EXPECT_EQ(IniFilePlus::ReadIniValue("A", "k"), "2");
    EXPECT_EQ(IniFilePlus::ReadIniValue("A", "m"), "5");
    EXPECT_EQ(IniFilePlus::ReadIniValue("B", "x"), "1");
    EXPECT_EQ(t.Lee("a.ini"), QByteArray("[A]\r\nk=9\r\nm=5\r\n\r\n[B]\r\nx=1\r\n"));

    // Another save of theirs, then this program's: only k is this one's.
    t.Escribe("a.ini", "[A]\r\nk=9\r\nm=6\r\n\r\n[B]\r\nx=1\r\n");
    ASSERT_EQ(IniFilePlus::SaveIniFile(), 0);
    EXPECT_EQ(t.Lee("a.ini"), QByteArray("[A]\r\nk=2\r\nm=6\r\n\r\n[B]\r\nx=1\r\n"));

    t.Escribe("a.ini", QByteArray("[A]\r\nk=\0\r\n", 10));
    EXPECT_NE(IniFilePlus::ActualizaDesdeDisco(), 0);
    EXPECT_EQ(IniFilePlus::ReadIniValue("A", "m"), "6");
    EXPECT_TRUE(QFile::exists(t.Ruta("a.ini")));
    ASSERT_TRUE(QFile::remove(t.Ruta("a.ini")));
    EXPECT_NE(IniFilePlus::ActualizaDesdeDisco(), 0);
    EXPECT_EQ(IniFilePlus::ReadIniValue("B", "x"), "1");
}

TEST(IniFilePlus, SettingsAreTheUsersAloneAndAnUnreadableFileIsKept)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("a.ini", "[BD]\r\nUser=x\r\n");
    ASSERT_TRUE(QFile::setPermissions(t.Ruta("a.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(IniFilePlus::LoadIniFile(t.Ruta("a.ini")), 0);
    IniFilePlus::WriteIniValue("BD", "Password", "secreto");
    ASSERT_EQ(IniFilePlus::SaveIniFile(), 0);
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(t.Ruta("a.ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A file someone replaced with what is not text is neither merged nor
    // overwritten.
    const QByteArray roto("\0\0\0basura", 10);
    t.Escribe("a.ini", roto);
    IniFilePlus::WriteIniValue("BD", "Password", "otro");
    EXPECT_NE(IniFilePlus::SaveIniFile(), 0);
    EXPECT_EQ(t.Lee("a.ini"), roto);
    EXPECT_EQ(QDir(t.Ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ini"});
}

// Two programs saving different keys of one file at the same time: every
// key of both is there afterwards.
TEST(IniFilePlus, TwoProgramsSavingAtOnceLoseNothing)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=1\r\n");
    ASSERT_EQ(IniFilePlus::LoadIniFile(t.Ruta("a.ini")), 0);
    constexpr int kVueltas = 40;
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    const char* quien = hijo == 0 ? "hijo" : "padre";
    int fallos = 0;
    for (int i = 0; i < kVueltas; ++i) {
        IniFilePlus::WriteIniValue("A", QString::fromLatin1(quien) + QString::number(i), QString::number(i));
        if (IniFilePlus::SaveIniFile() != 0)
            ++fallos;
    }
    if (hijo == 0)
        ::_exit(fallos == 0 ? 0 : 1);
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    EXPECT_EQ(fallos, 0);
    NucleoIni leido;
    ASSERT_EQ(leido.Carga(t.Ruta("a.ini")), 0);
    for (const char* p : {"hijo", "padre"})
        for (int i = 0; i < kVueltas; ++i)
            EXPECT_EQ(leido.Lee("A", QString::fromLatin1(p) + QString::number(i)), QString::number(i)) << p << i;
    EXPECT_EQ(leido.Lee("A", "k"), "1");
}

// Four programs saving in tight loops at once: each waits its turn for the
// lock however long the others keep it busy, none reports a failure, and
// every key each of them wrote is there afterwards.
TEST(IniFilePlus, FourWritersAtOnceWaitTheirTurn)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=1\r\n");
    constexpr int kEscritores = 4;
    constexpr int kVueltas = 100;
    std::vector<pid_t> hijos;
    for (int n = 0; n < kEscritores; ++n) {
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            int fallos = 0;
            if (IniFilePlus::LoadIniFile(t.Ruta("a.ini")) != 0)
                ::_exit(2);
            for (int i = 0; i < kVueltas; ++i) {
                IniFilePlus::WriteIniValue("A", QStringLiteral("e%1_%2").arg(n).arg(i), QString::number(i));
                if (IniFilePlus::SaveIniFile() != 0)
                    ++fallos;
            }
            ::_exit(fallos == 0 ? 0 : 1);
        }
        hijos.push_back(hijo);
    }
    for (const pid_t hijo : hijos) {
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "escritor " << hijo;
    }
    NucleoIni leido;
    ASSERT_EQ(leido.Carga(t.Ruta("a.ini")), 0);
    for (int n = 0; n < kEscritores; ++n)
        for (int i = 0; i < kVueltas; ++i)
            EXPECT_EQ(leido.Lee("A", QStringLiteral("e%1_%2").arg(n).arg(i)), QString::number(i)) << n << ' ' << i;
    EXPECT_EQ(leido.Lee("A", "k"), "1");
}

// Another program that keeps the lock busy for longer than a single save
// (several saving one after another) is waited for: the save is made when
// the lock comes free, not given up as a denied permission.
TEST(IniFilePlus, ALockKeptBusyIsWaitedFor)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=1\r\n");
    const QString ruta = t.Ruta("a.ini");
    ASSERT_EQ(IniFilePlus::LoadIniFile(ruta), 0);
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        QLockFile cerrojo(ruta + QStringLiteral(".lock"));
        if (!cerrojo.tryLock(0))
            ::_exit(1);
        ::usleep(10500 * 1000);
        cerrojo.unlock();
        ::_exit(0);
    }
    while (!QFileInfo::exists(ruta + QStringLiteral(".lock")))
        ::usleep(1000);
    IniFilePlus::WriteIniValue("A", "k", "2");
    EXPECT_EQ(IniFilePlus::SaveIniFile(), 0) << IniFilePlus::MotivoFallo().toStdString();
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    NucleoIni leido;
    ASSERT_EQ(leido.Carga(ruta), 0);
    EXPECT_EQ(leido.Lee("A", "k"), "2");
}

// Other programs taking turns with the lock for longer, together, than the
// wait allows one of them: a save waits for each new holder in turn, and is
// made once the last lets go, instead of failing while saves go on (four
// programs saving at once on a slow disk).
TEST(IniFilePlus, ASaveWaitsWhileOthersTakeTurns)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=1\r\n");
    const QString ruta = t.Ruta("a.ini");
    ASSERT_EQ(IniFilePlus::LoadIniFile(ruta), 0);
    // Three holders, one after another, 7.5 s each: 22.5 s in all. Each next
    // one starts asking a moment before the last lets go, and asks far more
    // often than a save does, so the turn passes between them.
    constexpr int kRelevos = 3;
    constexpr int kTurnoMs = 7500;
    std::vector<pid_t> hijos;
    for (int k = 0; k < kRelevos; ++k) {
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            if (k > 0)
                ::usleep(useconds_t(k * kTurnoMs - 300) * 1000);
            QLockFile cerrojo(ruta + QStringLiteral(".lock"));
            const QDeadlineTimer plazo(5000);
            while (!cerrojo.tryLock(0)) {
                if (plazo.hasExpired())
                    ::_exit(1);
                ::usleep(200);
            }
            ::usleep(useconds_t(kTurnoMs) * 1000);
            cerrojo.unlock();
            ::_exit(0);
        }
        hijos.push_back(hijo);
    }
    while (!QFileInfo::exists(ruta + QStringLiteral(".lock")))
        ::usleep(1000);
    IniFilePlus::WriteIniValue("A", "k", "2");
    EXPECT_EQ(IniFilePlus::SaveIniFile(), 0) << IniFilePlus::MotivoFallo().toStdString();
    for (const pid_t hijo : hijos) {
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "relevo " << hijo;
    }
    NucleoIni leido;
    ASSERT_EQ(leido.Carga(ruta), 0);
    EXPECT_EQ(leido.Lee("A", "k"), "2");
}

// A program stopped (kill -STOP) while it holds the lock is waited for the
// whole wait once: the save fails and says why. The next save of the same
// action (the close after a failed OK) gives up at once instead of waiting
// for it again. What was to be saved is kept and saved once the holder goes.
TEST(IniFilePlus, AStoppedHolderIsWaitedForOnce)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=1\r\n");
    const QString ruta = t.Ruta("a.ini");
    ASSERT_EQ(IniFilePlus::LoadIniFile(ruta), 0);
    ProcesoDetenido otro([&] {
        if (!(new QLockFile(ruta + QStringLiteral(".lock")))->tryLock(0))
            ::_exit(1);
    });
    ASSERT_TRUE(otro.Detenido());
    IniFilePlus::WriteIniValue("A", "k", "2");
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_EQ(IniFilePlus::SaveIniFile(), CodigoError::ArchivoYaAbierto);
    EXPECT_EQ(IniFilePlus::MotivoFallo(), QStringLiteral("otro programa lo está guardando y no lo ha soltado"));
    EXPECT_EQ(IniFilePlus::CloseIniFile(), CodigoError::ArchivoYaAbierto);
    EXPECT_EQ(IniFilePlus::MotivoFallo(), QStringLiteral("otro programa lo está guardando y no lo ha soltado"));
    // One wait of 20 s, not one per save.
    EXPECT_LT(reloj.elapsed(), 30000);
    NucleoIni leido;
    ASSERT_EQ(leido.Carga(ruta), 0);
    EXPECT_EQ(leido.Lee("A", "k"), "1");

    // Killed, its lock file stays behind and is taken for what it is.
    otro.Mata();
    ASSERT_TRUE(QFileInfo::exists(ruta + QStringLiteral(".lock")));
    EXPECT_EQ(IniFilePlus::CloseIniFile(), 0) << IniFilePlus::MotivoFallo().toStdString();
    ASSERT_EQ(leido.Carga(ruta), 0);
    EXPECT_EQ(leido.Lee("A", "k"), "2");
}

// A holder waited for in vain while it was stopped, that runs again and
// finishes its own save a moment later: the next save waits for it as for
// anyone and is made, instead of giving up at once on the same lock file.
TEST(IniFilePlus, AHolderThatRunsAgainIsWaitedForAgain)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=1\r\n");
    const QString ruta = t.Ruta("a.ini");
    ASSERT_EQ(IniFilePlus::LoadIniFile(ruta), 0);
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    std::fflush(nullptr);
    const pid_t otro = ::fork();
    ASSERT_GE(otro, 0);
    if (otro == 0) {
        ::close(tubo[0]);
        QLockFile cerrojo(ruta + QStringLiteral(".lock"));
        if (!cerrojo.tryLock(0))
            ::_exit(1);
        ::raise(SIGSTOP);
        // Running again: its save takes a moment more.
        if (::write(tubo[1], "x", 1) != 1)
            ::_exit(1);
        ::usleep(500000);
        cerrojo.unlock();
        ::_exit(0);
    }
    ::close(tubo[1]);
    int estado = 0;
    ASSERT_EQ(::waitpid(otro, &estado, WUNTRACED), otro);
    ASSERT_TRUE(WIFSTOPPED(estado)) << estado;
    IniFilePlus::WriteIniValue("A", "k", "2");
    EXPECT_EQ(IniFilePlus::SaveIniFile(), CodigoError::ArchivoYaAbierto);

    ::kill(otro, SIGCONT);
    char c = 0;
    ASSERT_EQ(::read(tubo[0], &c, 1), 1);
    ::close(tubo[0]);
    EXPECT_EQ(IniFilePlus::SaveIniFile(), 0) << IniFilePlus::MotivoFallo().toStdString();
    ASSERT_EQ(::waitpid(otro, &estado, 0), otro);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    NucleoIni leido;
    ASSERT_EQ(leido.Carga(ruta), 0);
    EXPECT_EQ(leido.Lee("A", "k"), "2");
}

// A holder waited for in vain, then killed: its lock file stays, naming its
// number, and the system gives that number to another run of the same
// program, stopped (a debugger, a shell's ^Z) and holding nothing. That is
// not the holder waited for: the save waits for the lock file as for any
// other, and is made once it is taken for what it is, instead of giving up
// at once.
TEST(IniFilePlus, AKilledHoldersNumberGivenAgainIsNotTheHolder)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=1\r\n");
    const QString ruta = t.Ruta("a.ini");
    ASSERT_EQ(IniFilePlus::LoadIniFile(ruta), 0);
    int numero = 0;
    {
        ProcesoDetenido otro([&] {
            if (!(new QLockFile(ruta + QStringLiteral(".lock")))->tryLock(0))
                ::_exit(1);
        });
        ASSERT_TRUE(otro.Detenido());
        numero = otro.Pid();
        IniFilePlus::WriteIniValue("A", "k", "2");
        ASSERT_EQ(IniFilePlus::SaveIniFile(), CodigoError::ArchivoYaAbierto);
    }
    ASSERT_TRUE(QFileInfo::exists(ruta + QStringLiteral(".lock")));
    const int nuevo = ProcesoConNumero(numero, [] { ::raise(SIGSTOP); });
    if (nuevo < 0)
        GTEST_SKIP() << "el sistema no deja elegir el número de un proceso";
    int estado = 0;
    ASSERT_EQ(::waitpid(nuevo, &estado, WUNTRACED), nuevo);
    const auto mata = qScopeGuard([&] {
        ::kill(nuevo, SIGKILL);
        ::waitpid(nuevo, nullptr, 0);
    });
    ASSERT_TRUE(WIFSTOPPED(estado)) << estado;
    EXPECT_EQ(IniFilePlus::SaveIniFile(), 0) << IniFilePlus::MotivoFallo().toStdString();
    NucleoIni leido;
    ASSERT_EQ(leido.Carga(ruta), 0);
    EXPECT_EQ(leido.Lee("A", "k"), "2");
}

// A save that cannot be made says why in words a teacher can act on, and
// keeps what was to be saved for a later try.
TEST(IniFilePlus, AFailedSaveGivesItsReason)
{
    for (const NoEscribible modo :
         {NoEscribible::CarpetaEnSuLugar, NoEscribible::CarpetaSoloLectura, NoEscribible::TamañoLimitado}) {
        CerrarModulo cerrar;
        CarpetaTemporal t;
        const QString ruta = t.Ruta("datos/Velmora.ini");
        QDir().mkpath(t.Ruta("datos"));
        t.Escribe("datos/Velmora.ini", "[A]\r\nk=1\r\nlargo=una linea larga de verdad\r\n");
        ASSERT_EQ(IniFilePlus::LoadIniFile(ruta), 0);
        IniFilePlus::WriteIniValue("A", "k", "2");
        {
            ArchivoNoEscribible no(ruta, modo);
            if (!no.Hecho())
                continue;
            EXPECT_NE(IniFilePlus::SaveIniFile(), 0) << NombreNoEscribible(modo);
            EXPECT_TRUE(IniFilePlus::MotivoFallo().startsWith(no.Motivo()))
                << NombreNoEscribible(modo) << ": " << IniFilePlus::MotivoFallo().toStdString();
            EXPECT_EQ(IniFilePlus::TextoFalloGuardado(),
                      QStringLiteral("No se pudieron guardar las opciones en «%1»: %2.")
                          .arg(ruta, IniFilePlus::MotivoFallo()));
            EXPECT_NE(IniFilePlus::CloseIniFile(), 0) << NombreNoEscribible(modo);
        }
        EXPECT_EQ(IniFilePlus::ReadIniValue("A", "k"), "2") << NombreNoEscribible(modo);
        EXPECT_EQ(IniFilePlus::CloseIniFile(), 0) << NombreNoEscribible(modo);
        EXPECT_TRUE(IniFilePlus::MotivoFallo().isEmpty());
        NucleoIni leido;
        ASSERT_EQ(leido.Carga(ruta), 0);
        EXPECT_EQ(leido.Lee("A", "k"), "2") << NombreNoEscribible(modo);
    }
}

// The limit on file size met part way through the save (a disk that fills
// stops it the same way): not reported saved, the earlier file whole.
TEST(CIniFilePlus, ASaveCutShortIsNotSaved)
{
    CarpetaTemporal t;
    QByteArray antes = "[A]\r\n";
    for (int i = 0; i < 100; ++i)
        antes += "clave" + QByteArray::number(i) + "=valor\r\n";
    t.Escribe("a.ini", antes);
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    ini.PutINIData("A", "k", "2");
    {
        LimiteTamañoArchivos limite(1000);
        EXPECT_EQ(ini.CloseINI(), CodigoError::DiscoLleno);
    }
    EXPECT_EQ(t.Lee("a.ini"), antes);
    EXPECT_EQ(QDir(t.Ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ini"});
    EXPECT_EQ(ini.GetINIData("A", "k"), "2");
}

// What is left of a settings file after a crash or a bad copy (zeros, random
// bytes, a wide-character file) is not text: it is put aside like any other
// file that cannot be loaded. Every other byte is text, control characters
// included: a value keeps them as they stand, and the rest of the file reads.
TEST(CIniFilePlus, OnlyAFileThatIsNotTextIsPutAside)
{
    QByteArray aleatorio;
    for (int i = 0; i < 4000; ++i)
        aleatorio += char((i * 7919 + 13) % 256);
    const QByteArray ancho = QByteArray("\xff\xfe[\0A\0]\0\r\0\n\0k\0=\0" "1\0", 18);
    const QByteArray anchoGrande = QByteArray("\xfe\xff\0[\0A\0]\0\r\0\n", 12);
    struct Caso {
        const char* nombre;
        QByteArray texto;
        int error;
        QString valor; // of k in [A], when loaded
    } casos[] = {
        {"zeros", QByteArray(4096, '\0'), CodigoError::FormatoNoValido, {}},
        {"random bytes", aleatorio, CodigoError::FormatoNoValido, {}},
        {"one zero inside a value", QByteArray("[A]\r\nk=1\0\r\n", 11), CodigoError::FormatoNoValido, {}},
        {"wide characters", QByteArray("[\0A\0]\0\r\0\n\0", 10), CodigoError::FormatoNoValido, {}},
        {"wide characters with their mark", ancho, CodigoError::FormatoNoValido, {}},
        {"big-endian wide characters", anchoGrande, CodigoError::FormatoNoValido, {}},
        // Wide characters with no Latin letter hold no zero byte; the mark tells.
        {"wide mark and no zero", QByteArray("\xff\xfe\x3a\x4e\x2d\x4e"), CodigoError::FormatoNoValido, {}},
        {"form feed", "[A]\r\nk=a\fb\r\nj=2\r\n", 0, QStringLiteral("a\fb")},
        {"bell character", "[A]\r\nk=\a\r\n", 0, QStringLiteral("\a")},
        {"vertical tab and escape", "[A]\r\nk=\v\x1bx\r\n", 0, QStringLiteral("\v\x1bx")},
        {"delete character", "[A]\r\nk=x\x7f\r\n", 0, QStringLiteral("x\x7f")},
        {"control character in a key", "[A]\r\n\x01k=1\r\nk=2\r\n", 0, QStringLiteral("2")},
        {"tabs", "[A]\r\nk=\t1\t\r\n", 0, QStringLiteral("\t1\t")},
        {"end-of-file mark", "[A]\r\nk=1\r\n\x1a", 0, QStringLiteral("1")},
        {"Windows-1252 letters", "[A]\r\nk=\xe1\xf1\r\n", 0, QString::fromUtf8("áñ")},
    };
    for (const Caso& c : casos) {
        CarpetaTemporal t;
        t.Escribe("a.ini", c.texto);
        CIniFilePlus ini;
        EXPECT_EQ(ini.OpenINI(t.Ruta("a.ini")), c.error) << c.nombre;
        EXPECT_EQ(ini.ArchivoApartado().isEmpty(), c.error == 0) << c.nombre;
        EXPECT_EQ(QFileInfo::exists(t.Ruta("a.ini")), c.error == 0) << c.nombre;
        if (c.error == 0)
            EXPECT_EQ(ini.GetINIData("A", "k"), c.valor) << c.nombre;
    }
}

// A loose first line that begins with a wide-character mark is text when
// something came before it in the file (an empty line, a space). Saved, it
// must not become the file's first bytes, which would be read as the mark:
// the program reads back what it wrote, again and again, that line included.
TEST(CIniFilePlus, ALooseLineThatBeginsLikeAWideMarkIsReadBackAfterASave)
{
    struct Caso {
        const char* nombre;
        QByteArray texto;
        QByteArray guardado; // after j=2 is put into [A]
    } casos[] = {
        {"after an empty line",
         "\n\xff\xfe"
         "avav0edp\x80"
         "e\x80\n",
         "\r\n\xff\xfe"
         "avav0edp\x80"
         "e\x80\r\n\r\n[A]\r\nj=2\r\n"},
        {"after a space, big-endian", " \xfe\xffx\r\n[A]\r\nk=1\r\n", "\r\n\xfe\xffx\r\n\r\n[A]\r\nk=1\r\nj=2\r\n"},
        {"the mark alone, after a CR", "\r\xff\xfe\r\n[A]\r\nk=1\r\n", "\r\n\xff\xfe\r\n\r\n[A]\r\nk=1\r\nj=2\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal t;
        t.Escribe("a.ini", c.texto);
        for (int vez = 0; vez < 2; ++vez) {
            CIniFilePlus ini;
            ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0) << vez;
            EXPECT_TRUE(ini.ArchivoApartado().isEmpty()) << vez;
            EXPECT_EQ(ini.GetINIData("A", "j"), vez == 0 ? "" : "2");
            ini.PutINIData("A", "j", "2");
            ASSERT_EQ(ini.CloseINI(), 0) << vez;
            EXPECT_EQ(t.Lee("a.ini"), c.guardado) << vez;
        }
        EXPECT_EQ(QDir(t.Ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ini"});
    }
}

// A control character survives a rewrite of the file it came in.
TEST(CIniFilePlus, ControlCharactersOfAValueAreWrittenBack)
{
    CarpetaTemporal t;
    t.Escribe("a.ini", "[A]\r\nk=a\fb\r\n");
    CIniFilePlus ini;
    ASSERT_EQ(ini.OpenINI(t.Ruta("a.ini")), 0);
    ini.PutINIData("A", "j", "2");
    ASSERT_EQ(ini.CloseINI(), 0);
    EXPECT_EQ(t.Lee("a.ini"), QByteArray("[A]\r\nk=a\fb\r\nj=2\r\n"));
}

TEST(IniFilePlus, DamagedSettingsAreKeptAsideByTheModuleToo)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("Velmora.ini", Secciones(NucleoIni::MaxSecciones + 1));
    EXPECT_EQ(IniFilePlus::LoadIniFile(t.Ruta("Velmora.ini")), CodigoError::FueraDeIntervalo);
    const QString aparte = IniFilePlus::ArchivoApartado();
    ASSERT_FALSE(aparte.isEmpty());
    EXPECT_TRUE(QFileInfo(aparte).fileName().startsWith(QString::fromUtf8("Velmora.ini.dañado-")));
    EXPECT_EQ(t.Lee(QFileInfo(aparte).fileName()), Secciones(NucleoIni::MaxSecciones + 1));
    EXPECT_EQ(IniFilePlus::SaveIniFile(), 0); // nothing loaded, nothing changed
}

TEST(IniFilePlus, AWriteThatDoesNotFitIsReported)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("Velmora.ini", Lineas(NucleoIni::MaxLineas - 1));
    ASSERT_EQ(IniFilePlus::LoadIniFile(t.Ruta("Velmora.ini")), 0);
    EXPECT_TRUE(IniFilePlus::WriteIniValue("S", "k1", "otro")); // in place
    EXPECT_FALSE(IniFilePlus::WriteIniValue("S", "nueva", "1"));
    EXPECT_EQ(IniFilePlus::ReadIniValue("S", "nueva"), "");
    EXPECT_EQ(IniFilePlus::ReadIniValue("S", "k1"), "otro");
}

TEST(IniFilePlus, AHundredPluginsFitBesideTheUsualSettings)
{
    CerrarModulo cerrar;
    CarpetaTemporal t;
    t.Escribe("Velmora.ini", Lineas(900, "opcion"));
    ASSERT_EQ(IniFilePlus::LoadIniFile(t.Ruta("Velmora.ini")), 0);
    for (int n = 1; n <= 100; ++n)
        for (const char* k : {".Name", ".Version", ".Active", ".DLL", ".Class", ".INISection"})
            ASSERT_TRUE(IniFilePlus::WriteIniValue("PLUGINS", QString::number(n) + k, "x")) << n << k;
    EXPECT_TRUE(IniFilePlus::WriteIniValue("PLUGINS", "NumPlugins", "100"));
}
