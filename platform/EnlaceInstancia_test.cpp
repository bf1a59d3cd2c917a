/*
 * Runs both ends of the instance link in one process and one thread, over a real local socket in a
 * temporary folder. The sending call spins its own event loop, and in it the listening object
 * accepts the connection, answers and runs the dispatcher. So a command sent with success has
 * already reached the dispatcher, or the queue, when the call returns, and the tests check what
 * was received without waiting. The cases cover taking the name, queueing, refused input,
 * leftovers on disk and access rights.
 */
#include "platform/EnlaceInstancia.h"

#include "testsupport/Prueba.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
using Recibidos = std::vector<std::pair<QString, QString>>;

// The two ends in a test meet because both build the name from the same folder; another test's
// folder gives another socket.
QString NombrePrueba(const CarpetaTemporal& tmp)
{
    return tmp.Ruta(QStringLiteral("enlace.sock"));
}
}

TEST(EnlaceInstancia, LaSegundaEntregaSusOrdenesALaPrimera)
{
    CarpetaTemporal tmp;
    EnlaceInstancia primera(NombrePrueba(tmp));
    ASSERT_EQ(primera.Escucha(), EnlaceInstancia::Estado::Primera);
    Recibidos recibidos;
    primera.FijaDespachador([&](const QString& p, const QString& a) { recibidos.emplace_back(p, a); });

    EnlaceInstancia segunda(NombrePrueba(tmp));
    // The probe needs no event loop on the first one's side: the kernel completes a local
    // connection while it still waits to be accepted.
    ASSERT_EQ(segunda.Escucha(), EnlaceInstancia::Estado::OtraInstancia);
    EXPECT_FALSE(segunda.Escuchando());
    EXPECT_TRUE(segunda.Envia(QStringLiteral("Activar")));
    // Only the first blank separates, so those in the path survive; the ñ checks the trip through
    // UTF-8.
    EXPECT_TRUE(segunda.Envia(QStringLiteral("Importar /home/ana/Mis paquetes/Año 1.pkg")));
    ASSERT_EQ(recibidos.size(), 2u);
    EXPECT_EQ(recibidos[0], (std::pair{QStringLiteral("Activar"), QString()}));
    EXPECT_EQ(recibidos[1], (std::pair{QStringLiteral("Importar"), QStringLiteral("/home/ana/Mis paquetes/Año 1.pkg")}));
}

TEST(EnlaceInstancia, OrdenesAntesDelDespachadorEsperanEnOrden)
{
    CarpetaTemporal tmp;
    EnlaceInstancia primera(NombrePrueba(tmp));
    ASSERT_EQ(primera.Escucha(), EnlaceInstancia::Estado::Primera);
    // The answer is written before the command is delivered, so sending succeeds although it can
    // only be queued.
    EXPECT_TRUE(EnlaceInstancia::EnviaA(NombrePrueba(tmp), QStringLiteral("Activar")));
    EXPECT_TRUE(EnlaceInstancia::EnviaA(NombrePrueba(tmp), QStringLiteral("Importar a.pkg")));
    Recibidos recibidos;
    // Installing the dispatcher empties the queue within this call; no events need to run before
    // the checks.
    primera.FijaDespachador([&](const QString& p, const QString& a) { recibidos.emplace_back(p, a); });
    ASSERT_EQ(recibidos.size(), 2u);
    EXPECT_EQ(recibidos[0].first, QStringLiteral("Activar"));
    EXPECT_EQ(recibidos[1].second, QStringLiteral("a.pkg"));
}

TEST(EnlaceInstancia, SinNadieEscuchandoElEnvioFalla)
{
    CarpetaTemporal tmp;
    // With no socket file the connection is refused at once, so the 2000 ms are only an upper
    // bound.
    EXPECT_FALSE(EnlaceInstancia::EnviaA(NombrePrueba(tmp), QStringLiteral("Activar"), 2000));
}

TEST(EnlaceInstancia, LineasDemasiadoLargasORotasNoLleganAlDespachador)
{
    CarpetaTemporal tmp;
    EnlaceInstancia primera(NombrePrueba(tmp));
    ASSERT_EQ(primera.Escucha(), EnlaceInstancia::Estado::Primera);
    Recibidos recibidos;
    primera.FijaDespachador([&](const QString& p, const QString& a) { recibidos.emplace_back(p, a); });

    // 9 + 8192 bytes and the end of line make 8202, over the limit of 8192, so it is refused
    // before connecting.
    const QString larga = QStringLiteral("Importar ") + QString(EnlaceInstancia::MaxLinea, u'x');
    EXPECT_FALSE(primera.Envia(larga));
    // Sent as it is, this would be read as two commands.
    EXPECT_FALSE(primera.Envia(QStringLiteral("Activar\nImportar /etc/passwd")));

    // A raw peer that floods without an end of line is cut off.
    QLocalSocket s;
    s.connectToServer(NombrePrueba(tmp));
    ASSERT_TRUE(s.waitForConnected(2000));
    s.write(QByteArray(EnlaceInstancia::MaxLinea * 2, 'y'));
    s.flush();
    // The listening side needs this thread's events to read the flood and abort at 8192 waiting
    // bytes; the socket here then has to notice the close. Fifty rounds of up to 40 ms bound the
    // wait to about two seconds.
    for (int i = 0; i < 50 && s.state() == QLocalSocket::ConnectedState; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (s.state() == QLocalSocket::ConnectedState)
            s.waitForDisconnected(20);
    }
    EXPECT_NE(s.state(), QLocalSocket::ConnectedState);
    EXPECT_TRUE(recibidos.empty());

    // The link still works afterwards.
    EXPECT_TRUE(primera.Envia(QStringLiteral("Activar")));
    EXPECT_EQ(recibidos.size(), 1u);
}

TEST(EnlaceInstancia, UnNombreAbandonadoSeRecupera)
{
    CarpetaTemporal tmp;
    // What an instance that was killed leaves behind.
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("enlace.sock"), {}));
    // Nobody answers on a plain file, so it is removed first; listening on a path that exists
    // would fail.
    EnlaceInstancia enlace(NombrePrueba(tmp));
    EXPECT_EQ(enlace.Escucha(), EnlaceInstancia::Estado::Primera);
    EXPECT_TRUE(enlace.Envia(QStringLiteral("Activar")));
}

TEST(EnlaceInstancia, ElCerrojoQueQuedaNoDetieneAlSiguiente)
{
    CarpetaTemporal tmp;
    {
        EnlaceInstancia primera(NombrePrueba(tmp));
        ASSERT_EQ(primera.Escucha(), EnlaceInstancia::Estado::Primera);
    }
    // The lock's file stays for the next start, which takes it again.
    EXPECT_TRUE(QFile::exists(NombrePrueba(tmp) + QStringLiteral(".lock")));
    EnlaceInstancia segunda(NombrePrueba(tmp));
    EXPECT_EQ(segunda.Escucha(), EnlaceInstancia::Estado::Primera);
    // The lock is free again once a start has finished, so what stops this one is the answer on
    // the socket.
    EnlaceInstancia tercera(NombrePrueba(tmp));
    EXPECT_EQ(tercera.Escucha(), EnlaceInstancia::Estado::OtraInstancia);
}

TEST(EnlaceInstancia, FueraDeUnaCarpetaPrivadaElSocketEsSoloDelUsuario)
{
    // A folder others may enter, as the shared temporary folder is.
    CarpetaTemporal tmp;
    // Mode 0755 has bits for group and others, which makes the listener restrict the socket
    // itself.
    ASSERT_TRUE(QFile::setPermissions(tmp.Ruta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                      | QFile::ExeOther));
    EnlaceInstancia enlace(NombrePrueba(tmp));
    ASSERT_EQ(enlace.Escucha(), EnlaceInstancia::Estado::Primera);
    const QFile::Permissions p = QFileInfo(NombrePrueba(tmp)).permissions();
    EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    EXPECT_TRUE(enlace.Envia(QStringLiteral("Activar")));
}

TEST(EnlaceInstancia, NombrePorUsuario)
{
    const QString n = EnlaceInstancia::NombrePorDefecto();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Judged by the name returned, since a runtime folder that is missing or another user's also
    // gives the name with the user id.
    if (!runtime.isEmpty() && n.startsWith(runtime))
        EXPECT_TRUE(n.endsWith(QStringLiteral("/velmora-tutor.sock")));
    else
        EXPECT_TRUE(n.endsWith(QStringLiteral("-") + QString::number(::geteuid())));
}

TEST(EnlaceInstancia, SeparaPorElPrimerBlanco)
{
    QString p, a;
    EnlaceInstancia::Separa(QStringLiteral("Importar /a b/c.pkg"), p, a);
    EXPECT_EQ(p, QStringLiteral("Importar"));
    EXPECT_EQ(a, QStringLiteral("/a b/c.pkg"));
    // The same variables are used again to show that parameters left from the earlier call are
    // cleared.
    EnlaceInstancia::Separa(QStringLiteral("Activar"), p, a);
    EXPECT_EQ(p, QStringLiteral("Activar"));
    EXPECT_TRUE(a.isEmpty());
}
