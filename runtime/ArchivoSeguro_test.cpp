#include "runtime/ArchivoSeguro.h"

#include "testsupport/LimiteArchivos.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList Sobrantes(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Every kind of path where a file is expected; none may make the reader wait.
TEST(ArchivoSeguro, SoloAbreArchivosRegularesAcotados)
{
    CarpetaTemporal tmp;
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("bien.txt"), "hola"));
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("grande.txt"), QByteArray(100, 'x')));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.Ruta(QStringLiteral("fifo"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), tmp.Ruta(QStringLiteral("cero"))));
    ASSERT_TRUE(QFile::link(tmp.Ruta(QStringLiteral("fifo")), tmp.Ruta(QStringLiteral("enlace-fifo"))));
    ASSERT_TRUE(QFile::link(tmp.Ruta(QStringLiteral("bien.txt")), tmp.Ruta(QStringLiteral("enlace-bien"))));
    QDir().mkdir(tmp.Ruta(QStringLiteral("carpeta")));
    struct Caso {
        QString ruta;
        AperturaArchivo esperado;
        QByteArray datos;
    };
    const Caso casos[] = {
        {tmp.Ruta(QStringLiteral("bien.txt")), AperturaArchivo::Abierto, "hola"},
        {tmp.Ruta(QStringLiteral("enlace-bien")), AperturaArchivo::Abierto, "hola"},
        {tmp.Ruta(QStringLiteral("grande.txt")), AperturaArchivo::Grande, {}},
        {tmp.Ruta(QStringLiteral("falta.txt")), AperturaArchivo::NoExiste, {}},
        {tmp.Ruta(QStringLiteral("fifo")), AperturaArchivo::NoRegular, {}},
        {tmp.Ruta(QStringLiteral("enlace-fifo")), AperturaArchivo::NoRegular, {}},
        {tmp.Ruta(QStringLiteral("cero")), AperturaArchivo::NoRegular, {}},
        {QStringLiteral("/dev/zero"), AperturaArchivo::NoRegular, {}},
        {QStringLiteral("/dev/urandom"), AperturaArchivo::NoRegular, {}},
        {tmp.Ruta(QStringLiteral("carpeta")), AperturaArchivo::NoRegular, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        QElapsedTimer reloj;
        reloj.start();
        AperturaArchivo estado{};
        const QByteArray datos = LeeArchivoRegular(c.ruta, 10, &estado);
        EXPECT_EQ(estado, c.esperado);
        EXPECT_EQ(datos, c.datos);
        EXPECT_EQ(EsArchivoRegular(c.ruta),
                  c.esperado == AperturaArchivo::Abierto || c.esperado == AperturaArchivo::Grande);
        EXPECT_EQ(NumeroErrorApertura(estado) == 0, c.esperado == AperturaArchivo::Abierto);
    }
}

TEST(ArchivoSeguro, EscrituraEnteraSustituyeSoloAlAcabarBien)
{
    CarpetaTemporal tmp;
    const QString destino = tmp.Ruta(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("foto.jpg"), "anterior"));
    const mode_t antes = ::umask(0);
    QString motivo;
    EXPECT_TRUE(EscribeArchivoEntero(destino, QByteArray(5000, 'n'), &motivo));
    ::umask(antes);
    EXPECT_EQ(tmp.Lee(QStringLiteral("foto.jpg")), QByteArray(5000, 'n'));
    EXPECT_EQ(QFile::permissions(destino), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(Sobrantes(tmp.Ruta()), QStringList{QStringLiteral("foto.jpg")});
}

// The disk fills half way: the earlier file stays, nothing is left over, and
// the reason says so.
TEST(ArchivoSeguro, DiscoLlenoDejaElAnteriorYLoDice)
{
    CarpetaTemporal tmp;
    const QString destino = tmp.Ruta(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("foto.jpg"), "anterior"));
    QString motivo;
    {
        LimiteTamañoArchivos limite(1000);
        EXPECT_FALSE(EscribeArchivoEntero(destino, QByteArray(5000, 'n'), &motivo));
    }
    EXPECT_TRUE(motivo.startsWith(QStringLiteral("el disco está lleno")));
    EXPECT_EQ(tmp.Lee(QStringLiteral("foto.jpg")), QByteArray("anterior"));
    EXPECT_EQ(Sobrantes(tmp.Ruta()), QStringList{QStringLiteral("foto.jpg")});
}

TEST(ArchivoSeguro, MotivosEnEspañol)
{
    EXPECT_EQ(MotivoSistema(ENOSPC), QStringLiteral("el disco está lleno"));
    EXPECT_EQ(MotivoSistema(EROFS), QStringLiteral("el disco es de sólo lectura"));
    EXPECT_EQ(MotivoSistema(0), QString());
}
}
