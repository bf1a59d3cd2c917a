#include "package/InfPaquete.h"

#include "fuzz/ArnesPaquete.h"

#include "runtime/ErrorEjecucion.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/Prueba.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
struct CasoLectura {
    const char* archivo;
    const char* seccion;
    const char* clave;
    const char* esperado;
};

const CasoLectura kLecturas[] = {
    // Key and section in lower case, found under their upper-case names.
    {"[general]\r\ntipo=Libro Velmora\r\n", "GENERAL", "Tipo", "Libro Velmora"},
    // Blanks round "=" belong to the key and the value.
    {"[GENERAL]\r\nTipo = Libro Velmora\r\n", "GENERAL", "Tipo", ""},
    {"[GENERAL]\r\nTipo = Libro Velmora\r\n", "GENERAL", "Tipo ", " Libro Velmora"},
    // A comment that looks like a key is skipped.
    {"[GENERAL]\r\n;Tipo=X\r\nTipo=Y\r\n", "GENERAL", "Tipo", "Y"},
    {"[GENERAL]\r\n;Tipo=X\r\n", "GENERAL", "Tipo", ""},
    // Blank lines inside the file do not end the reading.
    {"[GENERAL]\r\n\r\n\r\n   \r\nTipo=A\r\n", "GENERAL", "Tipo", "A"},
    // Lines are trimmed of blanks: a title loses its leading ones.
    {"[GENERAL]\r\n   Titulo=  Mi paquete  \r\n", "GENERAL", "Titulo", "  Mi paquete"},
    // A header without its "]".
    {"[general\r\nTipo=A", "GENERAL", "Tipo", "A"},
    // The first section and the first key of a name win.
    {"[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", "1"},
    {"[A]\r\nk=1\r\nK=2\r\n", "a", "K", "1"},
    // The value is everything after the first "=".
    {"[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
    // A key of another section is not this one's.
    {"[A]\r\nk=1\r\n[B]\r\nj=2\r\n", "A", "j", ""},
    {"[A]\r\nk=1\r\n", "B", "k", ""},
    // Windows-1252 bytes.
    {"[GENERAL]\r\nTipo=Exportaci\xF3n Velmora\r\n", "GENERAL", "Tipo", "Exportación Velmora"},
};
} // namespace

TEST(InfPaquete, Lecturas)
{
    CarpetaTemporal tmp;
    for (const CasoLectura& c : kLecturas) {
        ASSERT_TRUE(tmp.Escribe(QStringLiteral("Package.inf"), QByteArray(c.archivo)));
        InfPaquete inf;
        ASSERT_EQ(inf.Abre(tmp.Ruta(QStringLiteral("Package.inf"))), 0) << c.archivo;
        EXPECT_EQ(inf.Lee(QString::fromUtf8(c.seccion), QString::fromUtf8(c.clave)), QString::fromUtf8(c.esperado))
            << c.archivo;
    }
}

TEST(InfPaquete, ArchivosQueNoSeLeen)
{
    CarpetaTemporal tmp;
    InfPaquete inf;
    EXPECT_EQ(inf.Abre(tmp.Ruta(QStringLiteral("no-esta.inf"))), CodigoError::ArchivoNoEncontrado);
    EXPECT_FALSE(inf.Retenido());

    QByteArray muchas;
    for (int i = 0; i <= InfPaquete::MaxLineas; ++i)
        muchas += "k" + QByteArray::number(i) + "=1\r\n";
    tmp.Escribe(QStringLiteral("largo.inf"), "[A]\r\n" + muchas);
    EXPECT_EQ(inf.Abre(tmp.Ruta(QStringLiteral("largo.inf"))), CodigoError::FueraDeIntervalo);
    EXPECT_FALSE(inf.Retenido());

    QByteArray secciones;
    for (int i = 0; i <= InfPaquete::MaxSecciones; ++i)
        secciones += "[S" + QByteArray::number(i) + "]\r\n";
    tmp.Escribe(QStringLiteral("secciones.inf"), secciones);
    EXPECT_EQ(inf.Abre(tmp.Ruta(QStringLiteral("secciones.inf"))), CodigoError::FueraDeIntervalo);

    // Refused by its size before it is read.
    tmp.Escribe(QStringLiteral("enorme.inf"), QByteArray(InfPaquete::MaxBytes + 1, 'x'));
    EXPECT_EQ(inf.Abre(tmp.Ruta(QStringLiteral("enorme.inf"))), CodigoError::FueraDeIntervalo);
}

TEST(InfPaquete, EscrituraEnSuSitio)
{
    CarpetaTemporal tmp;
    tmp.Escribe(QStringLiteral("Package.inf"), "[general]\r\nTIPO=x\r\n[ALUMNO]\r\nNombre=Ana\r\n");
    InfPaquete inf;
    ASSERT_EQ(inf.Abre(tmp.Ruta(QStringLiteral("Package.inf"))), 0);
    // A new key goes at the end of its section, before the next header.
    inf.Escribe(QStringLiteral("GENERAL"), QStringLiteral("Titulo"), QStringLiteral("T"));
    // An existing key keeps the letters it had.
    inf.Escribe(QStringLiteral("General"), QStringLiteral("tipo"), QStringLiteral("y"));
    // A new section goes at the end.
    inf.Escribe(QStringLiteral("grupo"), QStringLiteral("Nombre"), QStringLiteral("G"));
    inf.Escribe(QStringLiteral("ALUMNO"), QStringLiteral("DNI"), QStringLiteral("1"));
    EXPECT_EQ(inf.Texto(true), QStringLiteral("[GENERAL]\r\nTIPO=y\r\nTitulo=T\r\n\r\n[ALUMNO]\r\nNombre=Ana\r\nDNI=1\r\n"
                                              "\r\n[GRUPO]\r\nNombre=G\r\n"));
    EXPECT_EQ(inf.Lee(QStringLiteral("GRUPO"), QStringLiteral("nombre")), QStringLiteral("G"));
    EXPECT_EQ(inf.Lee(QStringLiteral("ALUMNO"), QStringLiteral("DNI")), QStringLiteral("1"));
    ASSERT_EQ(inf.Cierra(), 0);
    EXPECT_EQ(tmp.Lee(QStringLiteral("Package.inf")),
              QByteArray("[GENERAL]\r\nTIPO=y\r\nTitulo=T\r\n\r\n[ALUMNO]\r\nNombre=Ana\r\nDNI=1\r\n"
                         "\r\n[GRUPO]\r\nNombre=G\r\n"));
}

TEST(InfPaquete, UnValorIgualNoVuelveAEscribirElArchivo)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("Package.inf"));
    tmp.Escribe(QStringLiteral("Package.inf"), "[GENERAL]\r\nTipo=Libro Velmora\r\nVersion=1.0\r\n");
    const QDateTime antes = QDateTime::currentDateTimeUtc().addSecs(-3600);
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(antes, QFileDevice::FileModificationTime));
    }
    InfPaquete inf;
    ASSERT_EQ(inf.Abre(ruta), 0);
    inf.Escribe(QStringLiteral("GENERAL"), QStringLiteral("Tipo"), QStringLiteral("Libro Velmora"));
    inf.Escribe(QStringLiteral("general"), QStringLiteral("VERSION"), QStringLiteral("1.0"));
    EXPECT_FALSE(inf.Modificado());
    EXPECT_EQ(inf.Cierra(), 0);
    EXPECT_EQ(QFileInfo(ruta).lastModified().toUTC().toSecsSinceEpoch(), antes.toSecsSinceEpoch());

    // A value that differs only in letter case is a change.
    ASSERT_EQ(inf.Abre(ruta), 0);
    inf.Escribe(QStringLiteral("GENERAL"), QStringLiteral("Tipo"), QStringLiteral("libro velmora"));
    EXPECT_TRUE(inf.Modificado());
}

TEST(InfPaquete, LimitesDeEscritura)
{
    InfPaquete inf;
    inf.Nuevo(QStringLiteral("/nada/Package.inf"));
    for (int i = 0; i < 997; ++i)
        inf.Escribe(QStringLiteral("A"), QStringLiteral("k%1").arg(i), QStringLiteral("1"));
    ASSERT_EQ(inf.NumLineas(), 998);
    // No room for a header and a key.
    inf.Escribe(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("1"));
    EXPECT_EQ(inf.NumSecciones(), 1);
    // Room for one more key, then none.
    inf.Escribe(QStringLiteral("A"), QStringLiteral("mas"), QStringLiteral("1"));
    EXPECT_EQ(inf.NumLineas(), 999);
    inf.Escribe(QStringLiteral("A"), QStringLiteral("otra"), QStringLiteral("1"));
    EXPECT_EQ(inf.NumLineas(), 999);
    // Changing a value needs no room.
    inf.Escribe(QStringLiteral("A"), QStringLiteral("k0"), QStringLiteral("2"));
    EXPECT_EQ(inf.Lee(QStringLiteral("A"), QStringLiteral("k0")), QStringLiteral("2"));
}

TEST(InfPaquete, UnFalloAlGuardarConservaLoRetenido)
{
    CarpetaTemporal tmp;
    InfPaquete inf;
    inf.Nuevo(tmp.Ruta(QStringLiteral("falta/Package.inf")));
    inf.Escribe(QStringLiteral("GENERAL"), QStringLiteral("Tipo"), QStringLiteral("x"));
    EXPECT_NE(inf.Cierra(), 0);
    EXPECT_TRUE(inf.Retenido());
    EXPECT_TRUE(inf.Modificado());
    EXPECT_EQ(inf.Lee(QStringLiteral("GENERAL"), QStringLiteral("Tipo")), QStringLiteral("x"));
}

// A save stopped by the limit on this program's files: error 61 with the
// folder and that cause, the earlier file and the held lines kept.
TEST(InfPaquete, UnGuardadoEnElTamañoMaximoLoDice)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("Package.inf"));
    tmp.Escribe(QStringLiteral("Package.inf"), "[GENERAL]\r\nTipo=x\r\n");
    InfPaquete inf;
    ASSERT_EQ(inf.Abre(ruta), 0);
    for (int i = 0; i < 200; ++i)
        inf.Escribe(QStringLiteral("GENERAL"), QStringLiteral("clave%1").arg(i), QStringLiteral("valor"));
    int n = 0;
    {
        LimiteTamañoArchivos limite(1000);
        n = inf.Cierra();
    }
    EXPECT_EQ(n, 61);
    EXPECT_EQ(inf.Motivo(), QStringLiteral("No se puede escribir en la carpeta %1: %2.")
                                .arg(QDir::toNativeSeparators(tmp.Ruta()), MotivoLimiteTamaño()));
    EXPECT_EQ(tmp.Lee(QStringLiteral("Package.inf")), QByteArray("[GENERAL]\r\nTipo=x\r\n"));
    EXPECT_TRUE(inf.Retenido());
    EXPECT_EQ(inf.Lee(QStringLiteral("GENERAL"), QStringLiteral("clave199")), QStringLiteral("valor"));
    // Saved once there is room, the reason is gone.
    EXPECT_EQ(inf.Cierra(), 0);
    EXPECT_EQ(inf.Motivo(), QString());
}

TEST(InfPaquete, ExtraeLinea)
{
    QString t = QStringLiteral("a\r\nb\rc\r\n\r\nd");
    EXPECT_EQ(InfPaquete::ExtraeLinea(t), QStringLiteral("a"));
    // A lone CR takes the character after it along.
    EXPECT_EQ(InfPaquete::ExtraeLinea(t), QStringLiteral("b"));
    EXPECT_EQ(InfPaquete::ExtraeLinea(t), QString());
    EXPECT_EQ(InfPaquete::ExtraeLinea(t), QString());
    EXPECT_EQ(InfPaquete::ExtraeLinea(t), QStringLiteral("d"));
    EXPECT_TRUE(t.isEmpty());
}

// The inputs kept from the fuzz target run here on every build.
TEST(InfPaquete, EntradasGuardadas)
{
    const QDir dir(QDir(CarpetaFuentes()).filePath(QStringLiteral("fuzz/regresion/paqueteinf")));
    const QStringList archivos = dir.entryList(QDir::Files);
    ASSERT_FALSE(archivos.isEmpty());
    for (const QString& a : archivos) {
        QFile f(dir.filePath(a));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const int lineas = EjercitaInf(f.readAll());
        EXPECT_GE(lineas, 0) << a.toStdString();
        EXPECT_LE(lineas, InfPaquete::MaxLineas) << a.toStdString();
    }
    InfPaquete inf;
    ASSERT_EQ(inf.Carga(QByteArray(InfPaquete::MaxBytes + 1, ' '), QStringLiteral("x")), CodigoError::FueraDeIntervalo);
    EXPECT_FALSE(inf.Retenido());
}
