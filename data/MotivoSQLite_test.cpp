// A write of the bank refused at the limit on the size of the program's
// files: said in Spanish, with its cause and the folder, never as the
// engine's "disk I/O error", and the bank keeps what it held.
#include "data/BasePrueba.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/LimiteEnHijo.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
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

} // namespace
