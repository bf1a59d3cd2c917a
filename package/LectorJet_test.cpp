#include "package/LectorJet.h"

#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
QByteArray V(const QByteArray& b)
{
    return QByteArray::number(b.size()) + ':' + b + '\n';
}

// One table as the helper writes it.
QByteArray Tabla()
{
    return "T" + V("Preguntas") + "5\n" + "4 4 " + V("Cod") + "10 100 " + V("Texto \"raro\"") + "1 1 " +
           V("MultiResp") + "8 8 " + V("Fecha") + "7 8 " + V("Nota") + "R\n" + V("7") + V("¿Qué?\nsí") + V("1") +
           V("2008-03-07 09:05:00") + V("7.5") + "R\n" + "N\n" + V("") + V("0") + "N\n" + "N\n" + "E\n";
}
} // namespace

TEST(LectorJet, SalidaEscritaComoTablas)
{
    CarpetaTemporal tmp;
    const QString destino = tmp.Ruta(QStringLiteral("copia.db"));
    EscribeSalidaJet("VELMORA-JET 1\n" + Tabla() + "T" + V("Vacia") + "1\n" + "10 50 " + V("x") + "E\nFIN\n",
                     destino);
    cDatabase bd;
    bd.OpenMDB(destino);
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Preguntas"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("Cod"))->Value().toInt(), 7);
    EXPECT_EQ(rs->Fields(1)->Value().toString(), QStringLiteral("¿Qué?\nsí"));
    EXPECT_TRUE(rs->Fields(QStringLiteral("MultiResp"))->Value().toBool());
    EXPECT_EQ(rs->Fields(QStringLiteral("Fecha"))->Value().toDateTime(),
              QDateTime(QDate(2008, 3, 7), QTime(9, 5)));
    EXPECT_DOUBLE_EQ(rs->Fields(QStringLiteral("Nota"))->Value().toDouble(), 7.5);
    rs->MoveNext();
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("Texto \"raro\""))->Value().toString(), QString());
    EXPECT_FALSE(rs->Fields(QStringLiteral("MultiResp"))->Value().toBool());
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(bd.OpenRecordset(QStringLiteral("select * from Vacia"))->Eof());
    EXPECT_EQ(bd.OpenRecordset(QStringLiteral("select count(*) from Preguntas where Cod is null"))->Fields(0)->Value().toInt(), 1);
}

TEST(LectorJet, SalidasQueNoValen)
{
    const QByteArray malas[] = {
        "",
        "basura",
        "VELMORA-JET 1\n",                         // no end
        "VELMORA-JET 1\nFIN\nmas",                 // something after the end
        "VELMORA-JET 2\nFIN\n",
        "VELMORA-JET 1\nT20:Preguntas\n1\n4 4 3:Cod\nE\nFIN\n", // a length that lies
        "VELMORA-JET 1\nT" + V("P") + "0\nE\nFIN\n",          // no columns
        "VELMORA-JET 1\nT" + V("P") + "300\nE\nFIN\n",        // too many
        "VELMORA-JET 1\nT" + V("") + "1\n4 4 " + V("a") + "E\nFIN\n", // no name
        "VELMORA-JET 1\nT" + V("P") + "1\n4 4 " + V("a") + "R\nE\nFIN\n", // a row short of values
        "VELMORA-JET 1\nT" + V("P") + "1\n4 4 " + V("a") + "R\n9999999999:x\nE\nFIN\n",
        "VELMORA-JET 1\nT" + V("P") + "1\n4 4 " + V("a") + "E\nT" + V("p") + "1\n4 4 " + V("a") + "E\nFIN\n",
        "ERROR La base de datos está dañada.\n",
    };
    for (const QByteArray& m : malas) {
        CarpetaTemporal tmp;
        EXPECT_THROW(EscribeSalidaJet(m, tmp.Ruta(QStringLiteral("c.db"))), ErrorEjecucion) << m.constData();
    }
    CarpetaTemporal tmp;
    try {
        EscribeSalidaJet("ERROR La base de datos está dañada.\n", tmp.Ruta(QStringLiteral("c.db")));
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Descripcion(), QStringLiteral("La base de datos está dañada."));
    }
}

TEST(LectorJet, ElLectorDeVerdadRechazaLoQueNoEsAccess)
{
    CarpetaTemporal tmp;
    LectorJetProceso l(CarpetaProgramas() + QStringLiteral("/velmora-lector-jet"), 20000);
    tmp.Escribe(QStringLiteral("falso.mdb"), QByteArray::fromHex("00010000") + QByteArray("Standard Jet DB"));
    tmp.Escribe(QStringLiteral("texto.mdb"), "no es una base de datos");
    for (const char* n : {"falso.mdb", "texto.mdb", "falta.mdb"}) {
        EXPECT_THROW(l.Convierte(tmp.Ruta(QString::fromLatin1(n)), tmp.Ruta(QStringLiteral("c.db"))), ErrorEjecucion)
            << n;
    }
    // The file it read is as it was.
    EXPECT_EQ(tmp.Lee(QStringLiteral("falso.mdb")), QByteArray::fromHex("00010000") + QByteArray("Standard Jet DB"));
}

namespace {
QString Motivo(const QString& ruta, int ms = 20000)
{
    CarpetaTemporal tmp;
    LectorJetProceso l(CarpetaProgramas() + QStringLiteral("/velmora-lector-jet"), ms);
    try {
        l.Convierte(ruta, tmp.Ruta(QStringLiteral("c.db")));
    } catch (const ErrorEjecucion& e) {
        return e.Descripcion();
    }
    return {};
}
} // namespace

TEST(LectorJet, UnLectorQueFallaOSeCuelga)
{
    CarpetaTemporal tmp;
    tmp.Escribe(QStringLiteral("a.mdb"), "x");
    const QString a = tmp.Ruta(QStringLiteral("a.mdb"));
    qputenv("VELMORA_LECTOR_JET_PRUEBA", "aborta");
    EXPECT_EQ(Motivo(a), QStringLiteral("El lector de la base de datos del paquete terminó de forma anormal."));
    qputenv("VELMORA_LECTOR_JET_PRUEBA", "basura");
    EXPECT_EQ(Motivo(a), QStringLiteral("La respuesta del lector de la base de datos del paquete no es válida."));
    qputenv("VELMORA_LECTOR_JET_PRUEBA", "cuelga");
    EXPECT_EQ(Motivo(a, 500), QStringLiteral("El lector de la base de datos del paquete no respondió a tiempo."));
    qunsetenv("VELMORA_LECTOR_JET_PRUEBA");
    // Without the program there is no reading either.
    CarpetaTemporal otra;
    LectorJetProceso sin(otra.Ruta(QStringLiteral("no-esta")));
    EXPECT_THROW(sin.Convierte(a, otra.Ruta(QStringLiteral("c.db"))), ErrorEjecucion);
}

// A package database made by the Windows programs, when one is at hand.
TEST(LectorJet, UnArchivoDeVerdad)
{
    const QString ruta = qEnvironmentVariable("VELMORA_PAQUETE_MDB");
    if (ruta.isEmpty())
        GTEST_SKIP() << "VELMORA_PAQUETE_MDB no nombra una base de datos: se omite";
    CarpetaTemporal tmp;
    LectorJetProceso l(CarpetaProgramas() + QStringLiteral("/velmora-lector-jet"));
    l.Convierte(ruta, tmp.Ruta(QStringLiteral("c.db")));
    cDatabase bd;
    bd.OpenMDB(tmp.Ruta(QStringLiteral("c.db")));
}

TEST(LectorJet, Firma)
{
    CarpetaTemporal tmp;
    const QByteArray c = QByteArray::fromHex("00010000");
    tmp.Escribe(QStringLiteral("jet"), c + "Standard Jet DB" + QByteArray(10, 0));
    tmp.Escribe(QStringLiteral("ace"), c + "Standard ACE DB");
    tmp.Escribe(QStringLiteral("corto"), c + "Standard Jet D");
    tmp.Escribe(QStringLiteral("sqlite"), "SQLite format 3");
    EXPECT_TRUE(EsBaseJet(tmp.Ruta(QStringLiteral("jet"))));
    EXPECT_TRUE(EsBaseJet(tmp.Ruta(QStringLiteral("ace"))));
    EXPECT_FALSE(EsBaseJet(tmp.Ruta(QStringLiteral("corto"))));
    EXPECT_FALSE(EsBaseJet(tmp.Ruta(QStringLiteral("sqlite"))));
    EXPECT_FALSE(EsBaseJet(tmp.Ruta(QStringLiteral("falta"))));
}
