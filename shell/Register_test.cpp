/*
 * Runs the start-up registration against temporary folders and checks the files it leaves. Each
 * test that writes first points XDG_CONFIG_HOME or XDG_DATA_HOME into its own folder, because the
 * paths under test are worked out from them and the user's real files would be touched otherwise.
 * The guard is declared after the folder, so the variable goes back before the folder object is
 * destroyed. Where a file must be left alone, its time stamp is compared before and after a
 * repeated call.
 */
#include "shell/Register.h"

#include "runtime/Cp1252.h"
#include "runtime/IniFilePlus.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/Prueba.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Sets an environment variable for as long as the object lives and then puts the earlier state
// back, also when a failed ASSERT leaves the test early. Only the pointer to the name is kept, so
// the name must outlive the object, as the literals here do.
class Entorno {
public:
    Entorno(const char* nombre, const QString& valor) : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre))
    {
        antes_ = qgetenv(nombre);
        qputenv(nombre, valor.toUtf8());
    }
    ~Entorno()
    {
        // An unset variable and one set to nothing both read back as an empty array; habia_ tells
        // them apart, so the first is removed again.
        if (habia_)
            qputenv(nombre_, antes_);
        else
            qunsetenv(nombre_);
    }

private:
    const char* nombre_;
    bool habia_;
    QByteArray antes_;
};

qint64 Marca(const QString& ruta)
{
    // A new QFileInfo on each call reads the disk afresh; one kept between calls could answer from
    // its cache.
    return QFileInfo(ruta).lastModified().toMSecsSinceEpoch();
}
}

TEST(Registro, ZubSeCreaConDosLineas)
{
    CarpetaTemporal tmp;
    Entorno config("XDG_CONFIG_HOME", tmp.Ruta(QStringLiteral("config")));
    EXPECT_EQ(RutaZub(), tmp.Ruta(QStringLiteral("config/Corvane/Zub.ini")));
    RegistraAplicacion(QStringLiteral("/opt/velmora tutor/velmora-tutor"));
    // Compared as bytes: CR LF ends both lines, and the space in the path stands without quotes.
    EXPECT_EQ(tmp.Lee(QStringLiteral("config/Corvane/Zub.ini")),
              QByteArray("[APPS]\r\nVelmoraPrf=") + VersionPrograma().toLatin1() +
                  ",/opt/velmora tutor/velmora-tutor\r\n");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(VersionPrograma()).hasMatch());
}

// The version comes from the build: the one written in the project's
// definition, as splash, About and the maker file show it.
TEST(Registro, LaVersionEsLaDelProyecto)
{
    QFile cmake(CarpetaFuentes() + QStringLiteral("/CMakeLists.txt"));
    ASSERT_TRUE(cmake.open(QIODevice::ReadOnly));
    const auto m = QRegularExpression(QStringLiteral("project\\(Velmora VERSION ([0-9.]+)"))
                       .match(QString::fromUtf8(cmake.readAll()));
    ASSERT_TRUE(m.hasMatch());
    // The application's version is shared by the whole process. Both ASSERTs come before it is
    // changed, since a failed one returns at once and would skip the line that puts it back.
    const QString antes = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(VersionPrograma(), m.captured(1));
    EXPECT_TRUE(ValorRegistroAplicacion(QStringLiteral("/x")).startsWith(m.captured(1) + u','));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.4.5"));
    EXPECT_EQ(VersionPrograma(), QStringLiteral("3.4.5"));
    QCoreApplication::setApplicationVersion(antes);
}

TEST(Registro, ZubExistenteConservaLasDemasAplicaciones)
{
    CarpetaTemporal tmp;
    Entorno config("XDG_CONFIG_HOME", tmp.Ruta(QStringLiteral("config")));
    const QString exe = QStringLiteral("/opt/velmora/velmora-tutor");
    tmp.Escribe(QStringLiteral("config/Corvane/Zub.ini"),
                "[APPS]\r\nVelmoraAula=1.0,/opt/aula/aula\r\nVelmoraPrf=1.0,/viejo\r\n");
    RegistraAplicacion(exe);
    const QString texto = DeCp1252(tmp.Lee(QStringLiteral("config/Corvane/Zub.ini")));
    EXPECT_TRUE(texto.contains(QStringLiteral("VelmoraAula=1.0,/opt/aula/aula\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("VelmoraPrf=") + ValorRegistroAplicacion(exe) + QStringLiteral("\r\n")));
    EXPECT_FALSE(texto.contains(QStringLiteral("/viejo")));

    // The same value again: the file is left alone.
    const QString ruta = tmp.Ruta(QStringLiteral("config/Corvane/Zub.ini"));
    QFile::setPermissions(ruta, QFile::ReadOwner);
    const qint64 antes = Marca(ruta);
    RegistraAplicacion(exe);
    EXPECT_EQ(Marca(ruta), antes);
    EXPECT_TRUE(QFileInfo::exists(ruta));
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(Registro, LosAjustesEnMemoriaSeGuardanYSiguenCargados)
{
    CarpetaTemporal tmp;
    Entorno config("XDG_CONFIG_HOME", tmp.Ruta(QStringLiteral("config")));
    tmp.Escribe(QStringLiteral("config/Corvane/Zub.ini"), "[APPS]\r\n");
    tmp.Escribe(QStringLiteral("Velmora.ini"), "[GENERAL]\r\n");
    ASSERT_EQ(IniFilePlus::LoadIniFile(tmp.Ruta(QStringLiteral("Velmora.ini"))), 0);
    IniFilePlus::WriteIniValue(QStringLiteral("GENERAL"), QStringLiteral("WindowsLogin"), QStringLiteral("-1"));
    RegistraAplicacion(QStringLiteral("/x/velmora-tutor"));
    EXPECT_TRUE(tmp.Lee(QStringLiteral("Velmora.ini")).contains("WindowsLogin=-1"));
    EXPECT_EQ(IniFilePlus::ReadIniValue(QStringLiteral("GENERAL"), QStringLiteral("WindowsLogin")),
              QStringLiteral("-1"));
    QString ruta;
    std::int16_t s = 0, l = 0;
    IniFilePlus::GetIniFileInfo(ruta, s, l);
    EXPECT_EQ(ruta, tmp.Ruta(QStringLiteral("Velmora.ini")));
    // The loaded file belongs to no object of this test, so it is closed by hand; later tests
    // would find it still loaded.
    IniFilePlus::CloseIniFile();
}

TEST(Registro, AsociacionDePaquetesBajoXdgDataHome)
{
    CarpetaTemporal tmp;
    Entorno datos("XDG_DATA_HOME", tmp.Ruta(QStringLiteral("datos")));
    const QString exe = QStringLiteral("/opt/Velmora $HOME/velmora-tutor");
    RegistraTipoPaquete(exe);
    const QString escritorio = tmp.Ruta(QStringLiteral("datos/applications/velmora-tutor.desktop"));
    const QString mime = tmp.Ruta(QStringLiteral("datos/mime/packages/velmora-paquete.xml"));
    EXPECT_EQ(RutaEntradaEscritorio(), escritorio);
    EXPECT_EQ(RutaTipoMime(), mime);
    const QString entrada = QString::fromUtf8(tmp.Lee(QStringLiteral("datos/applications/velmora-tutor.desktop")));
    EXPECT_TRUE(entrada.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // On disk two backslashes precede the dollar: one escapes it inside the quoted argument, and
    // the escaping of the file's string values doubles that one. %f stays outside the quotes.
    EXPECT_TRUE(entrada.contains(QStringLiteral("\nExec=\"/opt/Velmora \\\\$HOME/velmora-tutor\" %f\n")))
        << entrada.toStdString();
    EXPECT_TRUE(entrada.contains(QStringLiteral("\nMimeType=application/x-velmora-paquete;\n")));
    const QByteArray xml = tmp.Lee(QStringLiteral("datos/mime/packages/velmora-paquete.xml"));
    EXPECT_TRUE(xml.contains("<mime-type type=\"application/x-velmora-paquete\">"));
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.pkg\"/>"));
    EXPECT_TRUE(xml.contains("<comment>Paquete Velmora</comment>"));

    // Written again only when it changes.
    const qint64 antes = Marca(escritorio);
    // A rewrite within the same millisecond would leave an equal time stamp; the pause makes it
    // show.
    QThread::msleep(20);
    RegistraTipoPaquete(exe);
    EXPECT_EQ(Marca(escritorio), antes);
    RegistraTipoPaquete(QStringLiteral("/otra/velmora-tutor"));
    EXPECT_TRUE(tmp.Lee(QStringLiteral("datos/applications/velmora-tutor.desktop")).contains("Exec=\"/otra/velmora-tutor\" %f"));
}

// The end of a file cannot be written (the limit on file size, as a full
// disk stops it): neither the desktop's entry nor the maker file is left
// cut short; the earlier entry stays whole.
TEST(Registro, UnArchivoQueNoCabeEnteroNoQuedaCortado)
{
    CarpetaTemporal tmp;
    Entorno datos("XDG_DATA_HOME", tmp.Ruta(QStringLiteral("datos")));
    Entorno config("XDG_CONFIG_HOME", tmp.Ruta(QStringLiteral("config")));
    RegistraTipoPaquete(QStringLiteral("/opt/velmora/velmora-tutor"));
    const QByteArray entrada = tmp.Lee(QStringLiteral("datos/applications/velmora-tutor.desktop"));
    ASSERT_GT(entrada.size(), 64);
    {
        LimiteTamañoArchivos limite(64);
        RegistraTipoPaquete(QStringLiteral("/otra/velmora-tutor"));
        // The long path is needed to pass the limit: with a version of five characters the file
        // takes 8 + 11 + 5 + 1 + 54 + 2 = 81 bytes, while the shorter path of the line above would
        // give 46 and fit within 64.
        RegistraAplicacion(QStringLiteral("/otra/carpeta/de/programas/de/la/escuela/velmora-tutor"));
    }
    EXPECT_EQ(tmp.Lee(QStringLiteral("datos/applications/velmora-tutor.desktop")), entrada);
    EXPECT_FALSE(QFileInfo::exists(RutaZub()));
}

TEST(Registro, ArgumentoExecCitado)
{
    // Two layers of escaping add up. The quoted argument puts a backslash before a quote, a
    // backtick or a backslash, then the file's string value doubles every backslash: one backslash
    // becomes two, then four. A percent sign is doubled instead, since alone it would begin a
    // field code.
    struct { const char* ruta; const char* exec; } casos[] = {
        {"/usr/bin/velmora-tutor", "\"/usr/bin/velmora-tutor\""},
        {"/a b/c", "\"/a b/c\""},
        {"/a\"b", "\"/a\\\\\"b\""},
        {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/100%/x", "\"/100%%/x\""},
        {"/a`b", "\"/a\\\\`b\""},
    };
    for (auto c : casos)
        EXPECT_EQ(ArgumentoExec(QString::fromUtf8(c.ruta)), QString::fromUtf8(c.exec)) << c.ruta;
}
