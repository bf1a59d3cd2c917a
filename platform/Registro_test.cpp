/*
 * Tests the store of registry values through its public read and write calls, against files in a
 * temporary folder. Each test points the store at its own file with ArchivoDePrueba, which must
 * live until the last store call because its destructor brings back the usual path. The cases
 * cover lookup, absent and oversized files, replacing in place and a write cut short.
 */
#include "platform/Registro.h"

#include "testsupport/LimiteArchivos.h"
#include "testsupport/Prueba.h"

#include <gtest/gtest.h>

namespace {
// There is one global path and the earlier one is not remembered, so these do not nest: the end of
// an inner one would leave the outer test on the usual file.
struct ArchivoDePrueba {
    explicit ArchivoDePrueba(const QString& ruta) { FijaArchivoRegistro(ruta); }
    ~ArchivoDePrueba() { FijaArchivoRegistro({}); }
};
} // namespace

TEST(Registro, LeeDelAlmacen)
{
    CarpetaTemporal t;
    // Mixed line ends, blanks around "=" and a header with forward slashes check that reading
    // trims and normalises them.
    ASSERT_TRUE(t.Escribe("r.ini", QString("; comentario\n"
                                           "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\mariadb]\r\n"
                                           "Description = Servidor de datos ñ\r\n"
                                           "ImagePath=/usr/sbin/mariadbd --datadir=/var/lib/a=b\n"
                                           "@=por defecto\n"
                                           "[HKEY_CURRENT_USER/Software/Otra]\n"
                                           "Valor=x\n")
                                       .toUtf8()));
    ArchivoDePrueba a(t.Ruta("r.ini"));
    const QString clave = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\mariadb";
    EXPECT_EQ(LeeValorRegistro(clave, "Description"), QString("Servidor de datos ñ"));
    EXPECT_EQ(LeeValorRegistro(clave.toLower(), "DESCRIPTION"), QString("Servidor de datos ñ"));
    EXPECT_EQ(LeeValorRegistro(clave, "ImagePath"), QString("/usr/sbin/mariadbd --datadir=/var/lib/a=b"));
    EXPECT_EQ(LeeValorRegistro(clave, ""), QString("por defecto"));
    EXPECT_EQ(LeeValorRegistro("HKEY_CURRENT_USER\\Software\\Otra\\", "Valor"), QString("x"));
    EXPECT_FALSE(LeeValorRegistro(clave, "Falta"));
    // A parent key does not match the section of its child.
    EXPECT_FALSE(LeeValorRegistro("HKEY_CURRENT_USER\\Software", "Valor"));
}

TEST(Registro, ArchivoAusenteODemasiadoGrande)
{
    CarpetaTemporal t;
    {
        ArchivoDePrueba a(t.Ruta("no-existe.ini"));
        EXPECT_FALSE(LeeValorRegistro("HKEY_USERS\\X", "Y"));
    }
    QByteArray grande = "[HKEY_USERS\\X]\nY=1\n";
    // Two MiB of filler pass the 1 MiB limit, so even the valid value at the start is not read,
    // and the write is refused.
    grande += QByteArray(2 << 20, ';');
    ASSERT_TRUE(t.Escribe("grande.ini", grande));
    ArchivoDePrueba a(t.Ruta("grande.ini"));
    EXPECT_FALSE(LeeValorRegistro("HKEY_USERS\\X", "Y"));
    EXPECT_FALSE(EscribeValorRegistro("HKEY_USERS\\X", "Y", "2"));
}

TEST(Registro, EscribeYReemplaza)
{
    CarpetaTemporal t;
    // The folder "sub" does not exist yet, so the first write has to make it.
    ArchivoDePrueba a(t.Ruta("sub/r.ini"));
    ASSERT_TRUE(EscribeValorRegistro("HKEY_USERS\\A", "Uno", "1"));
    ASSERT_TRUE(EscribeValorRegistro("HKEY_USERS\\B", "Dos", "2"));
    // The other separator and case must still find A's section, although B's now follows it.
    ASSERT_TRUE(EscribeValorRegistro("hkey_users/a", "Tres", "3\nlinea"));
    ASSERT_TRUE(EscribeValorRegistro("HKEY_USERS\\A", "UNO", "uno"));
    EXPECT_EQ(LeeValorRegistro("HKEY_USERS\\A", "Uno"), QString("uno"));
    EXPECT_EQ(LeeValorRegistro("HKEY_USERS\\A", "Tres"), QString("3 linea"));
    EXPECT_EQ(LeeValorRegistro("HKEY_USERS\\B", "Dos"), QString("2"));
    EXPECT_EQ(QString::fromUtf8(t.Lee("sub/r.ini")).count("[HKEY_USERS\\A]"), 1);
}

// The store's end cannot be written (the limit on file size, as a full disk
// stops it): not reported written, and the earlier store stays whole.
TEST(Registro, UnGuardadoCortadoNoSeDaPorHecho)
{
    CarpetaTemporal t;
    ArchivoDePrueba a(t.Ruta("r.ini"));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(EscribeValorRegistro("HKEY_USERS\\A", QString("Valor%1").arg(i), "dato"));
    const QByteArray antes = t.Lee("r.ini");
    // The store must already exceed the 500-byte limit below, or the cut write could fit.
    ASSERT_GT(antes.size(), 500);
    {
        LimiteTamañoArchivos limite(500);
        EXPECT_FALSE(EscribeValorRegistro("HKEY_USERS\\B", "Nuevo", "1"));
    }
    EXPECT_EQ(t.Lee("r.ini"), antes);
}
