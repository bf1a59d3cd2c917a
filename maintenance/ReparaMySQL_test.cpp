/*
 * Runs the table repair against a live MySQL server and checks both its result lists and the
 * messages the user would get. The fixture opens a test database, points the shared configuration
 * at that same database and captures the notices, so ReparaTablas can be tried on the open
 * connection and RepararBD through the settings alone. Damage is made on disk, in the server's own
 * data directory, so the test that needs it is skipped where those files cannot be opened.
 */
#include "maintenance/Reparacion.h"

#include "data/BasePrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "maintenance/OpcionesMantenimiento.h"
#include "platform/Avisos.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ReparaServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString motivo;
        if (!base.Abre(&motivo))
            GTEST_SKIP() << motivo.toStdString();
        nombre = Valor(QStringLiteral("select database()"));
        ConfigMantenimiento& c = Configuracion();
        // The configuration is shared, so it is reset first: no setting from an earlier test
        // carries over.
        c = ConfigMantenimiento{};
        c.UseODBC = true;
        c.BDDSNType = 2;
        c.BDDSN = qEnvironmentVariable("VELMORA_TEST_DSN");
        c.BDParams = QStringLiteral("database=") + nombre;
        // Each question gets its default answer, so no test waits for a user.
        avisos.responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    }
    QString Valor(const QString& sql)
    {
        const ResultadoMotor r = base.bd.GetConnection()->Consulta(sql);
        return r.numFilas ? r.Celda(0, 0).toString() : QString();
    }
    // A table whose index file the test cuts short, as a crash would leave it.
    bool TablaDañada(const QString& tabla)
    {
        cMotor& m = *base.bd.GetConnection();
        m.Ejecuta(QStringLiteral("create table %1 (a int primary key, b varchar(20)) engine=MyISAM").arg(tabla));
        m.Ejecuta(QStringLiteral("insert into %1 values (1, 'x'), (2, 'y'), (3, 'z')").arg(tabla));
        // Makes the server close its tables, so that it next reads the shortened index from disk.
        m.Ejecuta(QStringLiteral("flush tables"));
        QFile f(Valor(QStringLiteral("select @@datadir")) + nombre + u'/' + tabla + QStringLiteral(".MYI"));
        if (!f.open(QIODevice::ReadWrite))
            return false;
        // Only the index is cut; the rows are in a separate data file, which is why all three can
        // come back.
        return f.resize(1024);
    }

    BasePrueba base{true};
    QString nombre;
    AvisosDePrueba avisos;
};

TEST_F(ReparaServidor, TablasSanasSinMensaje)
{
    const ResultadoTablas r = ReparaTablas(*base.bd.GetConnection());
    EXPECT_TRUE(r.reparadas.isEmpty());
    EXPECT_TRUE(r.irreparable.isEmpty());
    EXPECT_TRUE(RepararBD(Configuracion()));
    EXPECT_TRUE(avisos.pedidas.empty());
    // No compaction follows a server's repair, so no success message either.
    EXPECT_FALSE(CompactarBD(Configuracion()));
}

TEST_F(ReparaServidor, UnaTablaDañadaSeReparaYSeDice)
{
    if (!TablaDañada(QStringLiteral("Danada")))
        GTEST_SKIP() << "los archivos del servidor no están en esta máquina";
    int avances = 0;
    // Progress must rise by one per call, starting at 1, and never pass the total; returning false
    // lets the repair go on.
    const ResultadoTablas r = ReparaTablas(*base.bd.GetConnection(), [&](int hecho, int total) {
        EXPECT_EQ(hecho, ++avances);
        EXPECT_GE(total, hecho);
        return false;
    }, ConexionAparte(Configuracion().BDDSN, Configuracion().BDParams));
    EXPECT_EQ(r.reparadas, QStringList{QStringLiteral("Danada")});
    EXPECT_TRUE(r.irreparable.isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from Danada")), QStringLiteral("3"));

    // The first table is sound again by now, so RepararBD needs a newly damaged one to report.
    ASSERT_TRUE(TablaDañada(QStringLiteral("Otra")));
    EXPECT_TRUE(RepararBD(Configuracion()));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Se repararon algunos errores."));
    EXPECT_EQ(avisos.pedidas[0].extendido,
              QStringLiteral("Vadadidi Velmora ha encontrado uno o más errores en la base de datos, pero ha podido "
                             "repararlos todos."));
}

TEST_F(ReparaServidor, CancelarDejaLasTablasSiguientes)
{
    // Returning true on the first call asks the repair to stop.
    const ResultadoTablas r = ReparaTablas(*base.bd.GetConnection(), [](int, int) { return true; });
    EXPECT_TRUE(r.cancelado);
}
} // namespace
