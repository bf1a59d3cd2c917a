// Damaged copies of the real database, made at random from a seed: random
// pages, pages written over in part, truncations, a changed page size, lost
// roots of tables of one shape, a broken free list. Whatever the repair does,
// no row lands in a table it did not come from, no deleted row comes back,
// and every row a statement could read before is kept (in its table or
// apart). Rows whose values changed are counted, and those in a table the
// report does not name (bytes changed inside a value leave a page sound to
// the engine and to the reader alike). VELMORA_REPARACIONES sets how many
// files (a longer run by hand); the figures go to the test's output.
#include "maintenance/ArchivoBD.h"
#include "maintenance/ReparaFilasPrueba.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
using namespace ReparaFilasPrueba;

enum Daño { Paginas, EnParte, Truncado, TamañoPagina, Raices, ListaLibre, NumDaños };
const char* const kNombres[] = {"páginas al azar", "páginas en parte", "truncado", "tamaño de página",
                                "raíces", "lista libre"};

QByteArray Bytes(QRandomGenerator& azar, int n)
{
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(azar.bounded(256));
    return b;
}

void Escribe(const QString& ruta, qint64 donde, const QByteArray& b)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(donde));
    f.write(b);
}

// Damages the file as the kind says; a text telling what was done.
QString Daña(const QString& ruta, Daño d, QRandomGenerator& azar)
{
    const qint64 tamaño = QFileInfo(ruta).size();
    const qint64 paginas = tamaño / 4096;
    auto pagina = [&] { return 2 + qint64(azar.bounded(int(paginas - 1))); };
    QStringList hecho;
    switch (d) {
    case Paginas:
        for (int i = 0, n = 1 + azar.bounded(4); i < n; ++i) {
            const qint64 p = pagina();
            Escribe(ruta, (p - 1) * 4096, azar.bounded(2) ? Bytes(azar, 4096) : QByteArray(4096, '\0'));
            hecho << QString::number(p);
        }
        break;
    case EnParte:
        for (int i = 0, n = 1 + azar.bounded(3); i < n; ++i) {
            const qint64 p = pagina();
            const int largo = 4 + azar.bounded(400);
            const int desde = azar.bounded(4096 - largo);
            Escribe(ruta, (p - 1) * 4096 + desde, Bytes(azar, largo));
            hecho << QStringLiteral("%1+%2:%3").arg(p).arg(desde).arg(largo);
        }
        break;
    case Truncado: {
        const qint64 largo = tamaño / 3 + qint64(azar.bounded(int(tamaño * 2 / 3)));
        QFile::resize(ruta, largo);
        hecho << QString::number(largo);
        break;
    }
    case TamañoPagina: {
        static const int tamaños[] = {1024, 2048, 8192, 16384, 512};
        const int t = tamaños[azar.bounded(5)];
        QByteArray b(2, '\0');
        qToBigEndian<quint16>(quint16(t), b.data());
        Escribe(ruta, 16, b);
        hecho << QString::number(t);
        break;
    }
    case Raices: {
        static const QStringList grupos[] = {{"PregTest", "Respuestas"}, {"Imagenes", "Textos"}, {"Videos", "Audios"},
                                             {"Niveles", "Alumnos"},    {"Preguntas"},            {"Textos"},
                                             {"Respuestas"},            {"Alumnos", "TestAlum"}};
        const QStringList& g = grupos[azar.bounded(8)];
        for (const QString& t : g) {
            const qint64 r = RaizDe(ruta, t);
            Escribe(ruta, (r - 1) * 4096, azar.bounded(2) ? Bytes(azar, 4096) : QByteArray(4096, '\0'));
        }
        hecho = g;
        break;
    }
    case ListaLibre: {
        const QByteArray cabecera = BytesDe(ruta).left(100);
        const qint64 tronco = qFromBigEndian<quint32>(cabecera.constData() + 32);
        Escribe(ruta, (tronco - 1) * 4096, azar.bounded(2) ? Bytes(azar, 4096) : QByteArray(4096, '\0'));
        static const char* const tablas[] = {"Preguntas", "PregTest", "Textos", "Videos"};
        const QString t = QString::fromUtf8(tablas[azar.bounded(4)]);
        const QList<qint64> suyas = Enteros(ruta, QStringLiteral("select pageno from dbstat where name = '%1';").arg(t));
        const qint64 p = suyas.value(azar.bounded(int(suyas.size())));
        Escribe(ruta, (p - 1) * 4096, QByteArray(4096, '\0'));
        hecho << t << QString::number(p);
        break;
    }
    case NumDaños: break;
    }
    return hecho.join(u' ');
}

struct Cifras {
    int casos = 0, reparados = 0, sanos = 0, fallidos = 0;
    qint64 legibles = 0, enSuTabla = 0, apartadasLegibles = 0, apartadas = 0, borradasDichas = 0;
    int ajenas = 0, perdidas = 0, cambiadasSinAviso = 0, cambiadas = 0;
};

TEST(ReparacionAlAzar, NingunaFilaCambiaDeTablaNiVuelveBorrada)
{
    const int casos = qEnvironmentVariableIsSet("VELMORA_REPARACIONES") ? qEnvironmentVariableIntValue("VELMORA_REPARACIONES")
                                                                         : 2 * NumDaños;
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("Llena.mdb"));
    EscribeBaseLlena(base);
    const ReparaFilasPrueba::Contenido antes = LeeContenido(base);
    const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
    Cifras total;
    Cifras porDaño[NumDaños];
    static const QRegularExpression dudosa(QStringLiteral("^Tabla (\\S+): \\d+ filas? se recuper.* dañadas?;"));
    static const QRegularExpression aparte(QStringLiteral("^(\\d+) filas? hallada.*se guard.* aparte"));
    static const QRegularExpression borradas(QStringLiteral("^(\\d+) filas? borradas? antes de la reparación"));
    // VELMORA_REPARACIONES_DESDE: the first case, to run one again by hand.
    for (int i = qEnvironmentVariableIntValue("VELMORA_REPARACIONES_DESDE"); i < casos; ++i) {
        QRandomGenerator azar(quint32(7919 * i + 13));
        const Daño d = Daño(i % NumDaños);
        for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("BD.mdb*")}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(f));
        ASSERT_TRUE(QFile::copy(base, bd));
        QFile(bd).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QString hecho = Daña(bd, d, azar);
        SCOPED_TRACE(QStringLiteral("caso %1, %2: %3").arg(i).arg(QString::fromUtf8(kNombres[d]), hecho).toStdString());
        const QByteArray dañado = BytesDe(bd);
        const ReparaFilasPrueba::Contenido legibles = ContenidoLegible(bd, antes);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        Cifras c;
        c.casos = 1;
        for (const auto& t : legibles)
            c.legibles += t.size();
        if (inf.resultado == ArchivoBD::Resultado::Fallo) {
            // The file stays as it was.
            ++c.fallidos;
            EXPECT_TRUE(BytesDe(bd) == dañado);
            std::printf("caso %d, %s: %s | no reparado: %s\n", i, kNombres[d], qPrintable(hecho),
                        qPrintable(inf.motivo));
        } else {
            ASSERT_TRUE(inf.resultado == ArchivoBD::Resultado::Reparado || inf.resultado == ArchivoBD::Resultado::Correcto)
                << int(inf.resultado);
            ++(inf.resultado == ArchivoBD::Resultado::Reparado ? c.reparados : c.sanos);
            const QList<Apartada> apartadas = Apartadas(bd);
            const Balance b = Compara(antes, legibles, LeeContenido(bd), apartadas);
            EXPECT_EQ(b.ajenas, QStringList{});
            EXPECT_EQ(b.perdidas, QStringList{});
            const QStringList registro = ArchivoBD::Registro(inf);
            QSet<QString> nombradas;
            qint64 dichas = 0;
            for (const QString& l : registro) {
                if (const auto m = dudosa.match(l); m.hasMatch())
                    nombradas.insert(m.captured(1));
                if (const auto m = aparte.match(l); m.hasMatch())
                    dichas += m.captured(1).toLongLong();
                if (const auto m = borradas.match(l); m.hasMatch())
                    c.borradasDichas += m.captured(1).toLongLong();
            }
            EXPECT_EQ(dichas, apartadas.size()) << registro.join(u'\n').toStdString();
            QStringList sinAviso;
            for (const QString& f : b.cambiadas)
                if (!nombradas.contains(f.section(u' ', 0, 0)))
                    sinAviso << f;
            EXPECT_EQ(sinAviso, QStringList{}) << registro.join(u'\n').toStdString();
            // What went wrong, with the case that shows it, for a run by hand.
            if (!b.ajenas.isEmpty() || !b.perdidas.isEmpty() || !sinAviso.isEmpty() || b.apartadas > 0)
                std::printf("caso %d, %s: %s | ajenas: %s | perdidas: %s | cambiadas sin aviso: %s | legibles "
                            "aparte: %lld\n", i, kNombres[d], qPrintable(hecho),
                            qPrintable(b.ajenas.mid(0, 8).join(QStringLiteral(", "))),
                            qPrintable(b.perdidas.mid(0, 8).join(QStringLiteral(", "))),
                            qPrintable(sinAviso.mid(0, 8).join(QStringLiteral(", "))), (long long)b.apartadas);
            c.ajenas = int(b.ajenas.size());
            c.perdidas = int(b.perdidas.size());
            c.cambiadas = int(b.cambiadas.size());
            c.cambiadasSinAviso = int(sinAviso.size());
            c.enSuTabla = b.enSuTabla;
            c.apartadasLegibles = b.apartadas;
            c.apartadas = b.apartadasTotal;
        }
        for (Cifras* s : {&total, &porDaño[d]}) {
            s->casos += c.casos, s->reparados += c.reparados, s->sanos += c.sanos, s->fallidos += c.fallidos;
            s->legibles += c.legibles, s->enSuTabla += c.enSuTabla, s->apartadasLegibles += c.apartadasLegibles;
            s->apartadas += c.apartadas, s->borradasDichas += c.borradasDichas, s->ajenas += c.ajenas;
            s->perdidas += c.perdidas, s->cambiadasSinAviso += c.cambiadasSinAviso, s->cambiadas += c.cambiadas;
        }
    }
    auto imprime = [](const char* nombre, const Cifras& s) {
        std::printf("%-18s archivos %4d: reparados %4d, sanos %3d, fallidos %3d | filas legibles %8lld, en su tabla "
                    "%8lld, aparte %6lld (de %6lld apartadas) | borradas dejadas fuera %6lld | ajenas %d, perdidas %d, "
                    "cambiadas %d (sin aviso %d)\n",
                    nombre, s.casos, s.reparados, s.sanos, s.fallidos, s.legibles, s.enSuTabla, s.apartadasLegibles,
                    s.apartadas, s.borradasDichas, s.ajenas, s.perdidas, s.cambiadas, s.cambiadasSinAviso);
    };
    for (int d = 0; d < NumDaños; ++d)
        imprime(kNombres[d], porDaño[d]);
    imprime("total", total);
}
} // namespace
