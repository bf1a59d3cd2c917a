// A disk that fills while a damaged database is repaired, at several points
// of the repair (the copy set aside, the working copy a log is folded into,
// the new file, its indexes), in both journal modes. No repair swaps in a
// file that lost rows: either every row a statement could read before is
// in its table or kept apart, or the repair fails, says why in Spanish with
// the folder that is full, and leaves the file and its log byte for byte as
// they were with nothing else beside them.
#include "maintenance/ArchivoBD.h"
#include "maintenance/ReparaFilasPrueba.h"
#include "testsupport/DiscoLleno.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using namespace ReparaFilasPrueba;

struct Resultado {
    int resultado = -1;
    QString motivo;
    bool intacta = false;
    QStringList archivos, registro;
};

// The repair of the files of origen (BD.mdb and its log) on a disk of bytes
// bytes mounted over disco; what it came to, and the repaired file copied to
// reparada.
Resultado ReparaEnDisco(const QString& origen, const QString& disco, qint64 bytes, const QString& informe,
                        const QString& reparada)
{
    const int rc = DiscoLleno::EnDiscoDe(disco, bytes, [&] {
        const QString bd = disco + QStringLiteral("/BD.mdb");
        for (const char* resto : {"", "-wal"})
            if (QFileInfo::exists(origen + QLatin1String(resto))
                && !QFile::copy(origen + QLatin1String(resto), bd + QLatin1String(resto)))
                return 3;
        const QByteArray archivo = BytesDe(bd), diario = BytesDe(bd + QStringLiteral("-wal"));
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        QSettings s(informe, QSettings::IniFormat);
        s.setValue(QStringLiteral("resultado"), int(inf.resultado));
        s.setValue(QStringLiteral("motivo"), inf.motivo);
        s.setValue(QStringLiteral("intacta"), BytesDe(bd) == archivo && BytesDe(bd + QStringLiteral("-wal")) == diario);
        s.setValue(QStringLiteral("archivos"), QDir(disco).entryList(QDir::Files | QDir::Hidden, QDir::Name));
        s.setValue(QStringLiteral("registro"), ArchivoBD::Registro(inf));
        s.sync();
        if (inf.resultado == ArchivoBD::Resultado::Reparado && !QFile::copy(bd, reparada))
            return 4;
        return 0;
    });
    Resultado r;
    if (rc == DiscoLleno::kSinDisco)
        return r;
    EXPECT_EQ(rc, 0);
    QSettings s(informe, QSettings::IniFormat);
    r.resultado = s.value(QStringLiteral("resultado"), -1).toInt();
    r.motivo = s.value(QStringLiteral("motivo")).toString();
    r.intacta = s.value(QStringLiteral("intacta")).toBool();
    r.archivos = s.value(QStringLiteral("archivos")).toStringList();
    r.registro = s.value(QStringLiteral("registro")).toStringList();
    return r;
}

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
            const Resultado r = ReparaEnDisco(bd, disco, qint64(tamaño * v), informe, reparada);
            if (r.resultado < 0)
                GTEST_SKIP() << "no se puede montar un disco pequeño aquí";
            QStringList solos{QStringLiteral("BD.mdb")};
            if (modo.diario)
                solos << QStringLiteral("BD.mdb-wal");
            if (r.resultado == int(ArchivoBD::Resultado::Fallo)) {
                ++fallidos;
                EXPECT_TRUE(r.intacta);
                EXPECT_EQ(r.archivos.join(u' ').toStdString(), solos.join(u' ').toStdString());
                EXPECT_TRUE(r.motivo.contains(QStringLiteral("No se puede escribir en la carpeta %1: el disco está lleno")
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
