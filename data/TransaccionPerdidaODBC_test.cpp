// A server that lets a whole transaction go (a deadlock's victim) while the
// connection stays in manual commit: the engine says it is no longer in the
// transaction, so a step that counted the rows before sees they are gone.
#include "data/Motor.h"
#include "data/MotoresPrueba.h"
#include "runtime/ErrorEjecucion.h"

#include <QString>
#include <memory>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// Two connections to a database of their own: t with rows 1 and 2, n empty.
class TransaccionPerdidaODBC : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString dsn = qEnvironmentVariable("VELMORA_TEST_DSN");
        if (dsn.isEmpty())
            GTEST_SKIP() << "VELMORA_TEST_DSN no está definido: se omiten las pruebas contra el servidor";
        auto abre = [&] { return AbreMotorODBC(QStringLiteral("dsn=") + dsn + u';', 2); };
        a = abre();
        b = abre();
        a->Ejecuta(QStringLiteral("drop database if exists ") + base);
        a->Ejecuta(QStringLiteral("create database ") + base);
        creada = true;
        a->Ejecuta(QStringLiteral("use ") + base);
        b->Ejecuta(QStringLiteral("use ") + base);
        a->Ejecuta(QStringLiteral("create table t (id int primary key, v int) engine=InnoDB"));
        a->Ejecuta(QStringLiteral("create table n (id int primary key) engine=InnoDB"));
        a->Ejecuta(QStringLiteral("insert into t values (1, 0), (2, 0)"));
    }
    void TearDown() override
    {
        if (creada)
            try {
                b.reset();
                a->Deshace();
                a->Ejecuta(QStringLiteral("drop database ") + base);
            } catch (...) { }
    }
    int FilasN() { return a->Consulta(QStringLiteral("select count(*) from n where id = 1")).Celda(0, 0).toInt(); }

    const QString base = QStringLiteral("velmora_bloqueo_%1").arg(getpid());
    std::unique_ptr<cMotor> a, b;
    bool creada = false;
};

TEST_F(TransaccionPerdidaODBC, ElPerdedorDeUnInterbloqueoYaNoEstaEnTransaccion)
{
    const QVariant idOtro = b->Consulta(QStringLiteral("select connection_id()")).Celda(0, 0);
    a->Empieza();
    a->Ejecuta(QStringLiteral("insert into n values (1)"));
    a->Ejecuta(QStringLiteral("update t set v = 1 where id = 1"));
    ASSERT_TRUE(a->EnTransaccion());
    // The other holds row 2 and, heavier, is not the one the server undoes.
    b->Empieza();
    b->Ejecuta(QStringLiteral("update t set v = 2 where id = 2"));
    b->Ejecuta(QStringLiteral("insert into n select seq from seq_100_to_5000"));
    std::thread otro([&] {
        try {
            b->Ejecuta(QStringLiteral("update t set v = 2 where id = 1"));
        } catch (const ErrorEjecucion&) { }
    });
    // Whichever asks last closes the circle, and the server undoes the
    // lighter transaction either way; the wait only lets the other's request
    // be sent first. The server's list of transactions is not read: it is a
    // copy that is not refreshed while read more often than every tenth of a
    // second.
    for (int i = 0; i < 200; ++i) {
        const ResultadoMotor r = a->Consulta(
            QStringLiteral("select count(*) from information_schema.processlist where id = ? and info like "
                           "'update t set v = 2 where id = 1%'"),
            {idOtro});
        if (r.numFilas && r.Celda(0, 0).toInt() > 0)
            break;
        usleep(20000);
    }
    EXPECT_THROW(a->Ejecuta(QStringLiteral("update t set v = 1 where id = 2")), ErrorEjecucion);
    otro.join();
    b->Confirma();
    EXPECT_FALSE(a->EnTransaccion());
    // The row written before the deadlock went with the transaction.
    EXPECT_EQ(FilasN(), 0);
    a->Deshace();
    a->Empieza();
    EXPECT_TRUE(a->EnTransaccion());
    a->Deshace();
}

// Other conflicts with a writer: the transaction is lost only where the
// server undid all of it, and the earlier row tells which.
TEST_F(TransaccionPerdidaODBC, SoloLoQueElServidorDeshaceEnteroSePierde)
{
    struct Caso {
        const char* nombre;
        const char* ajuste; // for the writer's session
        bool instantanea; // needs a server with snapshot isolation
        bool otroEspera; // the other holds row 2 until the writer gave up; else it changed it
        bool perdida;
    };
    const bool deshaceAlAgotar = a->Consulta(QStringLiteral("select @@innodb_rollback_on_timeout")).Celda(0, 0).toInt()
                                 != 0;
    const Caso casos[] = {
        // Snapshot isolation (the default from 11.6 on): "Record has changed".
        {"fila cambiada tras leer", "set session innodb_snapshot_isolation = on", true, false, true},
        // Only the statement, unless the server is set to undo the whole
        // transaction on a timeout.
        {"espera agotada", "set session innodb_lock_wait_timeout = 1", false, true, deshaceAlAgotar},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.instantanea
            && a->Consulta(QStringLiteral("show variables like 'innodb_snapshot_isolation'")).numFilas == 0)
            continue;
        a->Ejecuta(QStringLiteral("delete from n"));
        a->Ejecuta(QString::fromLatin1(c.ajuste));
        a->Empieza();
        a->Ejecuta(QStringLiteral("insert into n values (1)"));
        a->Consulta(QStringLiteral("select * from t"));
        if (c.otroEspera)
            b->Empieza();
        b->Ejecuta(QStringLiteral("update t set v = v + 1 where id = 2"));
        EXPECT_THROW(a->Ejecuta(QStringLiteral("update t set v = 1 where id = 2")), ErrorEjecucion);
        if (c.otroEspera)
            b->Deshace();
        EXPECT_EQ(a->EnTransaccion(), !c.perdida);
        EXPECT_EQ(FilasN(), c.perdida ? 0 : 1);
        a->Deshace();
        a->Ejecuta(QStringLiteral("set session innodb_snapshot_isolation = default, innodb_lock_wait_timeout = default"));
    }
}

// A connection the server drops in the middle of a transaction (killed
// here; a restart, a network cut or wait_timeout alike) took the
// transaction with it, also where the data source asks the driver to
// reconnect by itself: the engine says so with the cause, and nothing
// written after it reaches the server.
TEST_F(TransaccionPerdidaODBC, UnaConexionCaidaSeLlevaLaTransaccion)
{
    for (const OrigenPrueba& o : OrigenesConYSinReconexion()) {
        SCOPED_TRACE(o.nombre);
        a->Ejecuta(QStringLiteral("delete from n"));
        auto r = AbreMotorODBC(QStringLiteral("dsn=") + o.dsn + u';' + o.parametros, 2);
        r->Ejecuta(QStringLiteral("use ") + base);
        const QString id = r->Consulta(QStringLiteral("select connection_id()")).Celda(0, 0).toString();
        r->Empieza();
        r->Ejecuta(QStringLiteral("insert into n values (1)"));
        b->Ejecuta(QStringLiteral("kill ") + id);
        const auto escribe = [&](int fila) {
            try {
                r->Ejecuta(QStringLiteral("insert into n values (?)"), {fila});
                ADD_FAILURE() << "row " << fila << " written on a connection the server dropped";
            } catch (const ErrorEjecucion& e) {
                EXPECT_TRUE(e.Descripcion().startsWith(
                    QStringLiteral("Se perdió la conexión con el servidor de la base de datos")))
                    << e.Descripcion().toStdString();
            }
            EXPECT_FALSE(r->EnTransaccion());
        };
        escribe(2);
        escribe(3);
        EXPECT_THROW(r->Confirma(), ErrorEjecucion);
        // A transaction begun on it again is lost from the start.
        r->Empieza();
        EXPECT_FALSE(r->EnTransaccion());
        escribe(4);
        r->Deshace();
        EXPECT_EQ(a->Consulta(QStringLiteral("select count(*) from n")).Celda(0, 0).toInt(), 0);
    }
}

} // namespace
