// A damaged database in write-ahead mode, as a program killed before its
// checkpoint leaves it: rows committed only to its log. The repair holds it
// without writing it, so that the copy set aside is the file and its log as
// they were and reads every row, and a repair that fails leaves both as they
// were; one that succeeds leaves no old log beside the new file.
#include "maintenance/ArchivoBD.h"

#include "data/BaseDanadaPrueba.h"
#include "testsupport/LimiteArchivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

namespace {

constexpr int kPreguntas = 1500;
constexpr int kEnElDiario = 200;
// By key, past the damaged page.
constexpr const char* kEnElDiarioSQL = "select count(*) from Preguntas where \"Index\" > 1500 and Cod > 100000 "
                                       "and Preg like 'Solo en el diario%';";

// Questions committed to the log and left there: no checkpoint, the shared
// memory file left behind as by a program that ended without closing.
void EscribeEnElDiario(const QString& ruta)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
    RegistraFuncionesAccess(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const QByteArray sql = "pragma journal_mode=wal; pragma wal_autocheckpoint=0; "
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                           + QByteArray::number(kEnElDiario)
                           + ") insert into Preguntas (Cod, Creador, Preg, Resp1, Resp2, NumResp, Correcta, Categ1) "
                             "select 100000 + i, 77, 'Solo en el diario ' || i || ' ' || hex(randomblob(150)), 'Sí', "
                             "'No', 2, 1, 'Álgebra' from n;";
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

qint64 Cuenta(const QString& ruta, const char* sql)
{
    const QList<qint64> r = Enteros(ruta, QString::fromUtf8(sql));
    return r.isEmpty() ? -1 : r.front();
}

TEST(DiarioReparacion, LaBaseYSuDiarioQuedanComoEstabanYLaCopiaLosLleva)
{
    struct Caso {
        const char* nombre;
        bool discoLleno; // no file may grow past the database's own size
        ArchivoBD::Resultado resultado;
    };
    const Caso casos[] = {
        {"el disco se llena", true, ArchivoBD::Resultado::Fallo},
        {"reparada", false, ArchivoBD::Resultado::Reparado},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        const QString diario = bd + QStringLiteral("-wal");
        EscribeBaseActual(bd);
        AñadePreguntas(bd, kPreguntas);
        const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
        EscribeEnElDiario(bd);
        ASSERT_GT(QFileInfo(diario).size(), 32);
        // The rows in the log need pages past the end of the file.
        const qint64 tamaño = QFileInfo(bd).size();
        ASSERT_GT(Cuenta(bd, "pragma page_count;"), tamaño / 4096);
        // A page the log does not hold.
        DañaPagina(bd, hojas[hojas.size() / 3], char(0xa5));
        const QByteArray dañado = BytesDe(bd);
        const QByteArray delDiario = BytesDe(diario);

        ArchivoBD::Informe inf;
        {
            std::optional<LimiteTamañoArchivos> limite;
            if (caso.discoLleno)
                limite.emplace(rlim_t(tamaño));
            inf = ArchivoBD::Repara(bd);
        }
        ASSERT_EQ(inf.resultado, caso.resultado) << inf.motivo.toStdString();

        // The copy is the file and its log, byte for byte, and reads the rows
        // only the log held (from a duplicate: opening it would write it).
        ASSERT_FALSE(inf.copia.isEmpty());
        EXPECT_TRUE(BytesDe(inf.copia) == dañado);
        EXPECT_TRUE(BytesDe(inf.copia + QStringLiteral("-wal")) == delDiario);
        const QString duplicado = dir.filePath(QStringLiteral("Duplicado.mdb"));
        ASSERT_TRUE(QFile::copy(inf.copia, duplicado));
        ASSERT_TRUE(QFile::copy(inf.copia + QStringLiteral("-wal"), duplicado + QStringLiteral("-wal")));
        EXPECT_EQ(Cuenta(duplicado, kEnElDiarioSQL), kEnElDiario);
        for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("Duplicado.mdb*")}, QDir::Files))
            QFile::remove(dir.filePath(f));

        QStringList archivos = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        archivos.removeAll(QStringLiteral("BD.mdb-shm")); // the killed program's, as it was
        const QString copia = QFileInfo(inf.copia).fileName();
        if (caso.resultado == ArchivoBD::Resultado::Fallo) {
            EXPECT_TRUE(BytesDe(bd) == dañado);
            EXPECT_TRUE(BytesDe(diario) == delDiario);
            EXPECT_EQ(archivos, (QStringList{QStringLiteral("BD.mdb"), QStringLiteral("BD.mdb-wal"), copia,
                                             copia + QStringLiteral("-wal")}));
        } else {
            // No old log is left to be applied to the new file.
            EXPECT_EQ(archivos, (QStringList{QStringLiteral("BD.mdb"), copia, copia + QStringLiteral("-wal")}));
            EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
            EXPECT_EQ(Cuenta(bd, kEnElDiarioSQL), kEnElDiario);
        }
    }
}
} // namespace
