// A disk that fills while a damaged database is repaired, at several points
// of the repair (the copy set aside, the working copy a log is folded into,
// the new file, its indexes), in both journal modes. No repair swaps in a
// file that lost rows: either every row a statement could read before is
// in its table or kept apart, or the repair fails, says why in Spanish with
// the folder that is full, and leaves the file and its log byte for byte as
// they were with nothing else beside them.
#include "maintenance/ArchivoBD.h"
#include "maintenance/ReparaFilasPrueba.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using namespace ReparaFilasPrueba;

TEST(ReparacionDiscoLleno, NuncaSeCambiaPorUnArchivoQuePerdioFilas)
{
    struct Modo {
        const char* nombre;
        bool diario;
    };
    const Modo modos[] = {{"diario de reversión", false}, {"diario anticipado", true}};
    // Times the size of the file and its log: the copy aside fits or not,
    // the new file stops part written, or the indexes, or all fits.
    const double veces[] = {1.3, 1.7, 2.05, 2.3, 2.6, 3.0, 3.4, 8.0};
    for (const Modo& modo : modos) {
        SCOPED_TRACE(modo.nombre);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("origen/BD.mdb"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("origen"))));
        EscribeBaseLlena(bd);
        if (modo.diario)
            CambiosEnElDiario(bd);
        const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Textos"), QStringLiteral("leaf"));
        const Contenido antes = LeeContenido(bd);
        // A page the log does not hold.
        DañaPagina(bd, hojas[hojas.size() / 3], char(0xa5));
        const Contenido legibles = ContenidoLegible(bd, antes);
        const qint64 tamaño = QFileInfo(bd).size() + QFileInfo(bd + QStringLiteral("-wal")).size();
        const QString disco = dir.filePath(QStringLiteral("disco"));
        ASSERT_TRUE(QDir().mkpath(disco));
        int reparados = 0, fallidos = 0;
        for (const double v : veces) {
            SCOPED_TRACE(v);
            const QString informe = dir.filePath(QStringLiteral("informe-%1.ini").arg(v));
            const QString reparada = dir.filePath(QStringLiteral("reparada-%1.mdb").arg(v));
            const ResultadoEnDisco r = ReparaEnDisco(bd, disco, qint64(tamaño * v), informe, reparada);
            if (r.resultado < 0)
                GTEST_SKIP() << "no se puede montar un disco pequeño aquí";
            QStringList solos{QStringLiteral("BD.mdb")};
            if (modo.diario)
                solos << QStringLiteral("BD.mdb-shm") << QStringLiteral("BD.mdb-wal");
            if (r.resultado == int(ArchivoBD::Resultado::Fallo)) {
                ++fallidos;
                EXPECT_TRUE(r.intacta);
                EXPECT_EQ(r.archivos.join(u' ').toStdString(), solos.join(u' ').toStdString());
                EXPECT_TRUE(
                    r.motivo.contains(QStringLiteral("No se puede escribir en la carpeta %1: el disco está lleno")
                                          .arg(QDir::toNativeSeparators(disco))))
                    << r.motivo.toStdString();
                continue;
            }
            ASSERT_EQ(r.resultado, int(ArchivoBD::Resultado::Reparado)) << r.motivo.toStdString();
            ++reparados;
            const Balance b = Compara(antes, legibles, LeeContenido(reparada), Apartadas(reparada));
            EXPECT_EQ(b.perdidas.mid(0, 10).join(u' ').toStdString(), "") << r.registro.join(u'\n').toStdString();
            EXPECT_EQ(b.ajenas.mid(0, 10).join(u' ').toStdString(), "");
            EXPECT_EQ(ArchivoBD::CompruebaIntegridad(reparada), QStringLiteral("ok"));
        }
        // Both ends are reached: a disk too small for anything, one with room.
        EXPECT_GT(fallidos, 0);
        EXPECT_GT(reparados, 0);
    }
}
} // namespace
