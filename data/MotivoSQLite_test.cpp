// A write of the bank refused at the limit on the size of the program's
// files: said in Spanish, with its cause and the folder, never as the
// engine's "disk I/O error", and the bank keeps what it held.
#include "data/BasePrueba.h"
#include "data/MotivoSQLite.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/LimiteEnHijo.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

namespace {

using namespace Qt::StringLiterals;

TEST(MotivoSQLite, UnaEscrituraEnElLimiteDeTamañoDiceSuCausa)
{
    BasePrueba base{false};
    QString motivo;
    ASSERT_TRUE(base.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual)) << motivo.toStdString();
    base.bd.Execute(u"create table Marca (x integer, t text)"_s);
    base.bd.Execute(u"insert into Marca (x) values (1)"_s);
    base.bd.CloseEx();
    const QString largo(4000, u'a');
    struct Caso {
        const char* nombre;
        std::function<void(cDatabase&)> escribe;
    };
    const Caso casos[] = {
        // The log is written at the commit, past the limit.
        {"al confirmar una transacción",
         [&](cDatabase& bd) {
             bd.BeginTrans();
             for (int i = 0; i < 100; ++i)
                 bd.Execute(u"insert into Marca (x, t) values (2, '%1')"_s.arg(largo));
             bd.CommitTrans();
         }},
        {"una instrucción sola",
         [&](cDatabase& bd) { bd.Execute(u"insert into Marca (x, t) values (2, '%1')"_s.arg(QString(200000, u'b'))); }},
    };
    const QString dicho = QFileInfo(base.ruta).absolutePath() + u"/dicho.txt"_s;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(dicho);
        const int estado = EnHijoConLimite(64 * 1024, [&] {
            QString texto = u"sin error"_s;
            try {
                cDatabase bd;
                bd.DatasourceType(OrigenDatos::Access);
                bd.OpenMDB(base.ruta);
                c.escribe(bd);
            } catch (const ErrorEjecucion& e) {
                texto = u"%1 %2"_s.arg(e.Numero()).arg(e.Descripcion());
            }
            QFile f(dicho);
            if (f.open(QIODevice::WriteOnly))
                f.write(texto.toUtf8());
        });
        ASSERT_TRUE(WIFEXITED(estado)) << (WIFSIGNALED(estado) ? WTERMSIG(estado) : -1);
        QFile f(dicho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        EXPECT_EQ(texto, u"61 No se puede escribir en la carpeta %1: %2."_s.arg(
                             QDir::toNativeSeparators(QFileInfo(base.ruta).absolutePath()), MotivoLimiteTamaño()));

        base.bd.OpenMDB(base.ruta);
        const ResultadoMotor ok = base.bd.GetConnection()->Consulta(u"pragma integrity_check"_s);
        ASSERT_EQ(ok.numFilas, 1u);
        EXPECT_EQ(ok.Celda(0, 0).toString(), u"ok"_s);
        const ResultadoMotor filas = base.bd.GetConnection()->Consulta(u"select count(*), sum(x) from Marca"_s);
        EXPECT_EQ(filas.Celda(0, 0).toInt(), 1);
        EXPECT_EQ(filas.Celda(0, 1).toInt(), 1);
        base.bd.CloseEx();
    }
}

// Each reason is that of the write that failed, taken as it failed: not the
// limit in force when the reason is said, nor an earlier call's error the
// engine still holds for the connection.
TEST(MotivoSQLite, CadaFalloDiceLaCausaDeSuEscritura)
{
    BasePrueba base{false};
    QString motivo;
    ASSERT_TRUE(base.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual)) << motivo.toStdString();
    base.bd.Execute(u"create table Marca (x integer, t text)"_s);
    base.bd.Execute(u"insert into Marca (x) values (1)"_s);
    const QString carpeta = QDir::toNativeSeparators(QFileInfo(base.ruta).absolutePath());
    const QString limite = u"No se puede escribir en la carpeta %1: %2."_s.arg(carpeta, MotivoLimiteTamaño());
    const QString largo(200000, u'b');

    // Said once the limit is lifted.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base.ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        int rc = SQLITE_OK;
        {
            const LimiteTamañoArchivos sinSitio(0);
            rc = sqlite3_exec(db, QStringLiteral("insert into Marca (x, t) values (2, '%1')").arg(largo).toUtf8(),
                              nullptr, nullptr, nullptr);
        }
        rc = sqlite3_extended_errcode(db);
        EXPECT_NE(rc & 0xff, SQLITE_OK);
        EXPECT_EQ(MotivoSQLite(db, rc, base.ruta), limite);
        sqlite3_close_v2(db);
    }

    // A later failure of no write on the same connection: the engine still
    // holds the earlier one's error.
    {
        const LimiteTamañoArchivos sinSitio(0);
        try {
            base.bd.Execute(u"insert into Marca (x, t) values (3, '%1')"_s.arg(largo));
            ADD_FAILURE() << "escrito sin sitio";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Descripcion(), limite);
        }
    }
    const ResultadoMotor paginas = base.bd.GetConnection()->Consulta(u"pragma page_count"_s);
    base.bd.GetConnection()->Consulta(u"pragma max_page_count = %1"_s.arg(paginas.Celda(0, 0).toLongLong()));
    try {
        base.bd.Execute(u"insert into Marca (x, t) values (4, '%1')"_s.arg(largo));
        ADD_FAILURE() << "escrito sin páginas";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Descripcion(), u"No se puede escribir en la carpeta %1: el disco está lleno."_s.arg(carpeta));
    }
    base.bd.CloseEx();
}

} // namespace
