/*
 * Checks the order in which the main program is looked for, what the wizard does at its start with
 * and without it, and how the driving-school marker file is recognised. The fixture adds two
 * helpers: one writes the maker file's entry and the other makes a second program folder, so that
 * a result shows which place won. By default the wizard's own folder holds a program and the
 * install folder does not exist.
 */
#include "config/ArranqueAsistente.h"
#include "config/AsistentePrueba.h"
#include "config/BuscaApp.h"
#include "shell/Register.h"

#include <QFileInfo>

namespace {

class Buscador : public AsistentePrueba {
protected:
    void EscribeZub(const QByteArray& valor)
    {
        // The maker file's folder may not exist yet, and QFile does not create missing folders
        // when it opens a file for writing.
        QDir().mkpath(QFileInfo(RutaZub()).path());
        QFile f(RutaZub());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[APPS]\r\nVelmoraPrf=" + valor + "\r\n");
    }
    // A main program installed elsewhere, as the maker file names it.
    QString OtroPrograma()
    {
        const QString otro = tmp.Ruta(QStringLiteral("otro programa"));
        QDir().mkpath(otro);
        QFile(otro + QStringLiteral("/velmora-tutor")).open(QIODevice::WriteOnly);
        return otro;
    }
};

TEST_F(Buscador, ElArchivoDelFabricanteMandaSobreLaCarpetaPropia)
{
    const QString otro = OtroPrograma();
    EscribeZub("2.10.81," + (otro + QStringLiteral("/velmora-tutor")).toLocal8Bit());
    // Both places hold an executable here, so getting the second folder proves that the entry is
    // asked first.
    EXPECT_EQ(BuscaAplicacion(QStringLiteral("VelmoraPrf"), QStringLiteral("Velmora Tutor")), otro);
}

TEST_F(Buscador, UnaEntradaInservibleDejaPasarALosSiguientesLugares)
{
    const QString otro = OtroPrograma();
    const QByteArray sinPrograma = "2.10.81," + (otro + QStringLiteral("/no-esta")).toLocal8Bit();
    const QByteArray sinComa = (otro + QStringLiteral("/velmora-tutor")).toLocal8Bit();
    // The three values fail at different points: a path with no comma, a path to a file that is
    // not there, and an empty entry.
    for (const QByteArray& valor : {sinComa, sinPrograma, QByteArray()}) {
        SCOPED_TRACE(valor.toStdString());
        EscribeZub(valor);
        // The wizard's own folder holds the main program.
        EXPECT_EQ(BuscaAplicacion(QStringLiteral("VelmoraPrf"), QStringLiteral("Velmora Tutor")), prog);
    }
    // Neither: the install folder counts when it exists, program or not.
    QFile::remove(prog + QStringLiteral("/velmora-tutor"));
    // The entry is still the empty one from the last turn of the loop, so all three places fail.
    EXPECT_EQ(BuscaAplicacion(QStringLiteral("VelmoraPrf"), QStringLiteral("Velmora Tutor")), QString());
    const QString instalada = tmp.Ruta(QStringLiteral("opt/Velmora Tutor"));
    QDir().mkpath(instalada);
    EXPECT_EQ(BuscaAplicacion(QStringLiteral("VelmoraPrf"), QStringLiteral("Velmora Tutor")), instalada);
    // With no name the install folder is not tried, although it exists by now.
    EXPECT_EQ(BuscaAplicacion(QStringLiteral("VelmoraPrf"), QString()), QString());
}

TEST_F(Buscador, SinProgramaPrincipalLoDiceYNoTocaNada)
{
    QFile::remove(prog + QStringLiteral("/velmora-tutor"));
    EXPECT_FALSE(Asistente::MainAsistente({}));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, Asistente::ConstGlobales(1));
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(QStringLiteral("No se ha podido encontrar Velmora Tutor")));
    EXPECT_EQ(avisos.pedidas[0].titulo, Asistente::Titulo());
    // A refused start must not leave a settings file behind in the data folder.
    EXPECT_FALSE(QFileInfo::exists(datos + QStringLiteral("/Velmora.ini")));
}

TEST_F(Buscador, ConElProgramaPrincipalCargaSusOpciones)
{
    const QString otro = OtroPrograma();
    QDir().mkpath(otro + QStringLiteral("/Plantillas"));
    // The second program needs its own settings template, since the fixture put templates only in
    // the first one's folder.
    QFile::copy(prog + QStringLiteral("/Plantillas/Velmora.ini"), otro + QStringLiteral("/Plantillas/Velmora.ini"));
    EscribeZub("2.10.81," + (otro + QStringLiteral("/velmora-tutor")).toLocal8Bit());
    ASSERT_TRUE(Asistente::MainAsistente({}));
    EXPECT_TRUE(avisos.pedidas.empty());
    // The templates come from the program found; the settings live in the data folder.
    EXPECT_EQ(CarpetaPrograma(), otro);
    EXPECT_TRUE(QFileInfo::exists(datos + QStringLiteral("/Velmora.ini")));
    EXPECT_EQ(Opciones().BDFile, datos + QStringLiteral("/BD.mdb"));
}

TEST_F(Buscador, RondaxoSeReconoceSinMirarMayusculas)
{
    // The fixture names this folder but does not create it, so a missing folder must also count as
    // no installation.
    EXPECT_FALSE(ExisteInstalacionRondaxo());
    const QString carpeta = tmp.Ruta(QStringLiteral("rondaxo"));
    QDir().mkpath(carpeta);
    QFile(carpeta + QStringLiteral("/Rondaxo 97.MDE")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(ExisteInstalacionRondaxo());
    // The result carries the spelling on disk, not the one asked for, so it can be opened on a
    // file system that tells case apart.
    EXPECT_EQ(ArchivoSinMayusculas(carpeta, QStringLiteral("RONDAXO 97.mde")),
              carpeta + QStringLiteral("/Rondaxo 97.MDE"));
    // A folder under the marker's name is no installation.
    QFile::remove(carpeta + QStringLiteral("/Rondaxo 97.MDE"));
    QDir().mkpath(carpeta + QStringLiteral("/RONDAXO 97.mde"));
    EXPECT_FALSE(ExisteInstalacionRondaxo());
}

} // namespace
