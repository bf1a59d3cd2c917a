/*
 * Checks the import at three levels: the mapping and year filter on rows built in memory, the
 * parser on hand-made output, and the real helper program run as a child process. The first two
 * need no files. The LectorReal tests write small files into a temporary folder and steer the
 * helper through an environment variable, which the child inherits and TearDown clears. Reading a
 * real database happens only when VELMORA_RONDAXO_MDB names one.
 */
#include "students/ImportacionRondaxo.h"

#include "testsupport/Prueba.h"

#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {
// A valid, active row that each test alters only where its case needs it; the address details,
// postcode, telephones and identity fields start out empty.
FilaRondaxo Fila()
{
    FilaRondaxo f;
    f.fechaAlta = QDateTime(QDate(2004, 2, 1), QTime(0, 0));
    f.alumno = QStringLiteral("1");
    f.numAlumno = QStringLiteral("17");
    f.seccion = 2;
    f.nombre = QStringLiteral("JUAN");
    f.apellido1 = QStringLiteral("GARCIA");
    f.apellido2 = QStringLiteral("DE LA FUENTE");
    f.domicilio = QStringLiteral("CALLE MAYOR");
    return f;
}

TEST(ImportacionRondaxo, CodigoPostalYProvincia)
{
    struct Caso {
        const char* cp;
        const char* caja;
        // The cases sit on both sides of the limits 1000 and 52999. A postcode outside them, such
        // as 999, still fills the box as "00999" but selects province 0, while "0" and empty text
        // leave the box empty.
        int provincia;
    } casos[] = {{"8001", "08001", 8}, {"08001", "08001", 8}, {"52999", "52999", 52}, {"1000", "01000", 1},
                 {"999", "00999", 0},  {"53000", "53000", 0},  {"", "", 0},           {"0", "", 0}};
    for (const Caso& c : casos) {
        FilaRondaxo f = Fila();
        f.cp = QString::fromLatin1(c.cp);
        const auto d = MapeaFilaRondaxo(f);
        EXPECT_EQ(d.cp, QString::fromLatin1(c.caja)) << c.cp;
        EXPECT_EQ(d.provincia, c.provincia) << c.cp;
    }
}

TEST(ImportacionRondaxo, DireccionNombreYNIF)
{
    FilaRondaxo f = Fila();
    f.numero = QStringLiteral("12");
    f.piso = QStringLiteral("3");
    f.letra = QStringLiteral("b");
    f.dni = QStringLiteral("12.345.678");
    f.nifLetra = QStringLiteral("z");
    f.municipio = QStringLiteral("ALCALA DE HENARES");
    auto d = MapeaFilaRondaxo(f);
    EXPECT_EQ(d.dir, QStringLiteral("Calle Mayor 12, 3º B"));
    EXPECT_EQ(d.nif, QStringLiteral("12345678Z"));
    EXPECT_EQ(d.poblacion, QStringLiteral("Alcala de Henares"));
    EXPECT_EQ(d.nombre, QStringLiteral("Juan Garcia de la Fuente"));
    EXPECT_EQ(EntradaRondaxo(f), QStringLiteral("GARCIA DE LA FUENTE, JUAN"));
    // The floor and the letter are still set here, so the expected bare street shows that they
    // depend on the number. The town set next must win over the municipality, which is also still
    // set.
    f.numero.clear();
    f.pueblo = QStringLiteral("MOSTOLES");
    d = MapeaFilaRondaxo(f);
    EXPECT_EQ(d.dir, QStringLiteral("Calle Mayor"));
    EXPECT_EQ(d.poblacion, QStringLiteral("Mostoles"));
    f.nombre = QString(50, u'a');
    f.telefono = QString(30, u'9');
    EXPECT_EQ(MapeaFilaRondaxo(f).nombre.size(), 40);
    EXPECT_EQ(MapeaFilaRondaxo(f).tlf.size(), 20);
}

TEST(ImportacionRondaxo, AñoYActivos)
{
    // Rows 0 and 4 are the ones to survive: the evening of 31 December 2003 and the first instant
    // of that year, the latter with "-1" as its flag. Row 1 falls on the first instant of 2004,
    // row 2 is inactive and row 3 is one minute too early.
    std::vector<FilaRondaxo> filas(5, Fila());
    filas[0].fechaAlta = QDateTime(QDate(2003, 12, 31), QTime(18, 0));
    filas[1].fechaAlta = QDateTime(QDate(2004, 1, 1), QTime(0, 0));
    filas[2].fechaAlta = QDateTime(QDate(2003, 5, 1), QTime(0, 0));
    filas[2].alumno = QStringLiteral("0");
    filas[3].fechaAlta = QDateTime(QDate(2002, 12, 31), QTime(23, 59));
    filas[4].fechaAlta = QDateTime(QDate(2003, 1, 1), QTime(0, 0));
    filas[4].alumno = QStringLiteral("-1");
    const auto r = AlumnosDelAño(filas, 2003);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].fechaAlta, filas[0].fechaAlta);
    EXPECT_EQ(r[1].fechaAlta, filas[4].fechaAlta);
}

TEST(ImportacionRondaxo, SalidaDelLector)
{
    QByteArray s = "VELMORA-RONDAXO 1\n";
    // One value for each column, in the order of ColumnasRondaxo. "1,2*" shows that the student
    // number is kept as text, not converted.
    const QList<QByteArray> v{"2003-12-31 18:00:00", "1", "1,2*", "3", "ANA", "", "", "", "", "", "", "", "", "8001",
                              "", "", "", "z"};
    // Two equal rows prove that the parser finds the start of the second one.
    for (int vez = 0; vez < 2; ++vez)
        for (const QByteArray& x : v) s += QByteArray::number(x.size()) + ':' + x + '\n';
    const auto filas = LeeSalidaLector(s + "FIN\n");
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].numAlumno, QStringLiteral("1,2*"));
    EXPECT_EQ(filas[0].seccion, 3);
    EXPECT_EQ(filas[0].fechaAlta, QDateTime(QDate(2003, 12, 31), QTime(18, 0)));
    EXPECT_TRUE(filas[0].Activo());
    // Complete rows without the end mark must fail, so a helper that stops halfway is not taken
    // for a shorter table.
    EXPECT_THROW(LeeSalidaLector(s), ErrorRondaxo);
    EXPECT_THROW(LeeSalidaLector("basura"), ErrorRondaxo);
    // The declared length of 99 runs past the end of the data.
    EXPECT_THROW(LeeSalidaLector("VELMORA-RONDAXO 1\n99:abc\nFIN\n"), ErrorRondaxo);
    try {
        LeeSalidaLector("ERROR La base de datos no tiene la tabla ALUMNOS.\n");
        FAIL();
    } catch (const ErrorRondaxo& e) {
        EXPECT_EQ(e.Motivo(), QStringLiteral("La base de datos no tiene la tabla ALUMNOS."));
    }
}

// The real reader, in its own process.
class LectorReal : public ::testing::Test {
protected:
    // Returns the reason of the failure, or an empty text when the read succeeds, so a non-empty
    // result is itself the sign of an error.
    QString Motivo(const QString& ruta, int ms = 20000)
    {
        LectorRondaxoProceso l(CarpetaProgramas() + QStringLiteral("/velmora-lector-rondaxo"), ms);
        try {
            l.Lee(ruta);
        } catch (const ErrorRondaxo& e) {
            return e.Motivo();
        }
        return {};
    }
    // Without this the variable would stay in the test process and change the helper's behaviour
    // in later tests.
    void TearDown() override { qunsetenv("VELMORA_LECTOR_RONDAXO_PRUEBA"); }
    CarpetaTemporal dir;
};

TEST_F(LectorReal, ArchivosQueNoSonDeAccess)
{
    EXPECT_EQ(Motivo(dir.Ruta(QStringLiteral("no existe.mdb"))), QStringLiteral("No se encuentra el archivo."));
    dir.Escribe(QStringLiteral("texto.mdb"), "esto no es una base de datos\n");
    EXPECT_FALSE(Motivo(dir.Ruta(QStringLiteral("texto.mdb"))).isEmpty());
    // A valid signature of another database format, followed by zeros.
    QByteArray sqlite("SQLite format 3");
    sqlite.append('\0');
    sqlite.append(QByteArray(4096, '\0'));
    dir.Escribe(QStringLiteral("sqlite.mdb"), sqlite);
    EXPECT_FALSE(Motivo(dir.Ruta(QStringLiteral("sqlite.mdb"))).isEmpty());
    // The start of a Jet file and nothing after it.
    QByteArray jet(QByteArray::fromHex("00010000") + QByteArray("Standard Jet DB"));
    jet.append(QByteArray(40, '\0'));
    dir.Escribe(QStringLiteral("cortado.mdb"), jet);
    EXPECT_FALSE(Motivo(dir.Ruta(QStringLiteral("cortado.mdb"))).isEmpty());
}

TEST_F(LectorReal, UnLectorQueFallaOSeCuelga)
{
    // The file must exist, since Lee checks that before it starts the helper; the content plays no
    // part in the outcomes expected here.
    dir.Escribe(QStringLiteral("a.mdb"), "x");
    qputenv("VELMORA_LECTOR_RONDAXO_PRUEBA", "aborta");
    EXPECT_EQ(Motivo(dir.Ruta(QStringLiteral("a.mdb"))),
              QStringLiteral("El lector de la base de datos terminó de forma anormal."));
    qputenv("VELMORA_LECTOR_RONDAXO_PRUEBA", "basura");
    EXPECT_EQ(Motivo(dir.Ruta(QStringLiteral("a.mdb"))),
              QStringLiteral("La respuesta del lector de la base de datos no es válida."));
    qputenv("VELMORA_LECTOR_RONDAXO_PRUEBA", "cuelga");
    // The limit of 500 ms keeps the test from waiting out the 20 seconds that Motivo allows by
    // default.
    EXPECT_EQ(Motivo(dir.Ruta(QStringLiteral("a.mdb")), 500),
              QStringLiteral("El lector de la base de datos no respondió a tiempo."));
}

TEST_F(LectorReal, UnArchivoDeVerdad)
{
    const QString ruta = qEnvironmentVariable("VELMORA_RONDAXO_MDB");
    // Skipped rather than passed when no database is named, so the report shows that nothing was
    // read.
    if (ruta.isEmpty()) GTEST_SKIP() << "VELMORA_RONDAXO_MDB no nombra una base de datos: se omite";
    LectorRondaxoProceso l(CarpetaProgramas() + QStringLiteral("/velmora-lector-rondaxo"));
    const auto filas = l.Lee(ruta);
    for (const auto& f : filas) EXPECT_TRUE(f.fechaAlta.isValid() || f.fechaAlta.isNull());
    std::cout << filas.size() << " filas leídas\n";
}
}
