// Damaged copies of the real database, made at random from a seed: random
// pages, pages written over in part, truncations, a changed page size, lost
// roots of tables of one shape, a broken free list, a child pointer led into
// a leaf of another table of the same shape, a table's root and live leaf
// lost with an old copy of its updated rows on a free page, bytes of an
// interior page written over; at three page sizes, in rollback mode and in
// write-ahead mode with updates and deletes left in the log. Whatever the
// repair does, no row lands in a table it did not come from, no deleted row
// comes back, and every row a statement could read before is kept (in its
// table or apart). Rows whose values changed are counted, and those in a
// table the report does not name (bytes changed inside a value leave a page
// sound to the engine and to the reader alike). VELMORA_REPARACIONES sets
// how many files (a longer run by hand); the figures go to the test's
// output.
#include "maintenance/ArchivoBD.h"
#include "maintenance/PaginasBD.h"
#include "maintenance/ReparaFilasPrueba.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <map>

namespace {
using namespace ReparaFilasPrueba;

enum Daño {
    Paginas,
    EnParte,
    Truncado,
    TamañoPagina,
    Raices,
    ListaLibre,
    PunteroAjeno,
    CopiaVieja,
    Interior,
    NumDaños
};
const char* const kNombres[] = {"páginas al azar", "páginas en parte", "truncado",    "tamaño de página", "raíces",
                                "lista libre",     "puntero ajeno",    "copia vieja", "página interior"};

// A page size and a journal mode.
struct Modo {
    int pagina;
    bool diario;
    QString Nombre() const { return (diario ? QStringLiteral("w") : QStringLiteral("r")) + QString::number(pagina); }
};
const Modo kModos[] = {{4096, false}, {1024, false}, {65536, false}, {4096, true}, {1024, true}, {65536, true}};
constexpr int kNumModos = int(std::size(kModos));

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
    ASSERT_EQ(f.write(b), b.size());
}

// Updates and deletes left in the write-ahead log, made without secure
// deletion, as a program killed before its checkpoint leaves them. They
// change rows in place: no page is taken from the free list or put on it.
void PasaAlDiario(const QString& ruta)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
    RegistraFuncionesAccess(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db,
                           "pragma journal_mode=wal; pragma wal_autocheckpoint=0; pragma secure_delete=off;"
                           "update Alumnos set Num = -Num where \"Index\" % 3 = 0;"
                           "delete from Alumnos where \"Index\" % 50 = 0;"
                           "update Preguntas set Correcta = 1 - Correcta where \"Index\" % 4 = 0;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The pages the write-ahead log holds: damage to the file's own copy of
// them would not show.
QSet<qint64> PaginasDelDiario(const QString& ruta, int tamaño)
{
    QSet<qint64> r;
    const QByteArray d = BytesDe(ruta + QStringLiteral("-wal"));
    for (qint64 o = 32; o + 24 + tamaño <= d.size(); o += 24 + tamaño)
        r.insert(qFromBigEndian<quint32>(d.constData() + o));
    return r;
}

// A leaf's rows changed in place, before the damage, its bytes as they were
// kept for a free page.
struct Previo {
    QString tabla;
    qint64 hoja = 0;
    QByteArray vieja;
};

Previo Prepara(const QString& ruta, Daño d, QRandomGenerator& azar, int tamaño)
{
    Previo p;
    if (d != CopiaVieja)
        return p;
    static const char* const tablas[] = {"PregTest", "Respuestas", "Textos", "Imagenes"};
    p.tabla = QString::fromUtf8(tablas[azar.bounded(4)]);
    const QList<qint64> hojas = Enteros(ruta, QStringLiteral("select pageno from dbstat where name = '%1' and "
                                                             "pagetype = 'leaf' order by path;")
                                                  .arg(p.tabla));
    if (hojas.size() < 2)
        return p;
    p.hoja = hojas[1 + azar.bounded(int(hojas.size() - 1))];
    p.vieja = BytesDe(ruta).mid((p.hoja - 1) * tamaño, tamaño);
    // The same lengths: each row stays where it was.
    const QString cambio = p.tabla == QLatin1String("PregTest") || p.tabla == QLatin1String("Respuestas")
                               ? QStringLiteral("Resp = 5 - Resp where Resp >= 2 and")
                               : QStringLiteral("\"Desc\" = upper(\"Desc\") where");
    // The keys on the leaf, read from its cells.
    const auto* b = reinterpret_cast<const unsigned char*>(p.vieja.constData());
    const int n = (b[3] << 8) | b[4];
    qint64 primera = 0, ultima = 0;
    for (int i = 0; i < n; ++i) {
        qsizetype pos = (b[8 + 2 * i] << 8) | b[9 + 2 * i];
        std::int64_t carga = 0, k = 0;
        PaginasBD::LeeVarint(b, p.vieja.size(), pos, carga);
        PaginasBD::LeeVarint(b, p.vieja.size(), pos, k);
        if (i == 0)
            primera = k;
        ultima = k;
    }
    EjecutaEn(ruta, QStringLiteral("pragma secure_delete=off; update \"%1\" set %2 rowid between %3 and %4;")
                        .arg(p.tabla, cambio)
                        .arg(primera)
                        .arg(ultima)
                        .toUtf8());
    return p;
}
// The page as the engine reads it: the log's last copy, else the file's.
QByteArray PaginaActual(const QString& ruta, qint64 p, int tamaño)
{
    const QByteArray d = BytesDe(ruta + QStringLiteral("-wal"));
    QByteArray r = BytesDe(ruta).mid((p - 1) * tamaño, tamaño);
    for (qint64 o = 32; o + 24 + tamaño <= d.size(); o += 24 + tamaño)
        if (qFromBigEndian<quint32>(d.constData() + o) == p)
            r = d.mid(o + 24, tamaño);
    return r;
}

// Damages the file as the kind says, on pages the log does not hold; a text
// telling what was done.
QString Daña(const QString& ruta, Daño d, QRandomGenerator& azar, const Previo& previo, int t)
{
    const qint64 tamaño = QFileInfo(ruta).size();
    const qint64 paginas = tamaño / t;
    const QSet<qint64> enDiario = PaginasDelDiario(ruta, t);
    auto pagina = [&] {
        qint64 p = 0;
        for (int i = 0; i < 1000 && (p == 0 || enDiario.contains(p)); ++i)
            p = 2 + qint64(azar.bounded(int(paginas - 1)));
        return p;
    };
    auto cero = [&](qint64 p) { Escribe(ruta, (p - 1) * t, QByteArray(t, '\0')); };
    auto alAzar = [&](qint64 p) { Escribe(ruta, (p - 1) * t, azar.bounded(2) ? Bytes(azar, t) : QByteArray(t, '\0')); };
    auto hojas = [&](const QString& tabla) {
        QList<qint64> r;
        for (qint64 p : Enteros(ruta, QStringLiteral("select pageno from dbstat where name = '%1' and "
                                                     "pagetype = 'leaf' order by path;")
                                          .arg(tabla)))
            if (!enDiario.contains(p))
                r << p;
        return r;
    };
    // The first free-list trunk.
    auto tronco = [&] { return qint64(qFromBigEndian<quint32>(PaginaActual(ruta, 1, t).constData() + 32)); };
    QStringList hecho;
    switch (d) {
    case Paginas:
        for (int i = 0, n = 1 + azar.bounded(4); i < n; ++i) {
            const qint64 p = pagina();
            alAzar(p);
            hecho << QString::number(p);
        }
        break;
    case EnParte:
        for (int i = 0, n = 1 + azar.bounded(3); i < n; ++i) {
            const qint64 p = pagina();
            const int largo = 4 + azar.bounded(400);
            const int desde = azar.bounded(t - largo);
            Escribe(ruta, (p - 1) * t + desde, Bytes(azar, largo));
            hecho << QStringLiteral("%1+%2:%3").arg(p).arg(desde).arg(largo);
        }
        break;
    case Truncado: {
        const qint64 largo = tamaño / 3 + qint64(azar.bounded(int(tamaño * 2 / 3)));
        EXPECT_TRUE(QFile::resize(ruta, largo));
        hecho << QString::number(largo);
        break;
    }
    case TamañoPagina: {
        QList<int> tamaños{512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};
        tamaños.removeAll(t);
        const int nuevo = tamaños[azar.bounded(int(tamaños.size()))];
        QByteArray b(2, '\0');
        qToBigEndian<quint16>(quint16(nuevo == 65536 ? 1 : nuevo), b.data());
        Escribe(ruta, 16, b);
        hecho << QString::number(nuevo);
        break;
    }
    case Raices: {
        static const QStringList grupos[] = {{"PregTest", "Respuestas"}, {"Imagenes", "Textos"}, {"Videos", "Audios"},
                                             {"Niveles", "Alumnos"},    {"Preguntas"},            {"Textos"},
                                             {"Respuestas"},            {"Alumnos", "TestAlum"}};
        const QStringList& g = grupos[azar.bounded(8)];
        for (const QString& tabla : g)
            if (const qint64 r = RaizDe(ruta, tabla); !enDiario.contains(r)) {
                alAzar(r);
                hecho << tabla;
            }
        break;
    }
    case ListaLibre: {
        cero(tronco());
        static const char* const tablas[] = {"Preguntas", "PregTest", "Textos", "Videos"};
        const QString tabla = QString::fromUtf8(tablas[azar.bounded(4)]);
        QList<qint64> suyas;
        for (qint64 p : Enteros(ruta, QStringLiteral("select pageno from dbstat where name = '%1';").arg(tabla)))
            if (!enDiario.contains(p))
                suyas << p;
        if (suyas.isEmpty())
            break;
        const qint64 p = suyas.value(azar.bounded(int(suyas.size())));
        cero(p);
        hecho << tabla << QString::number(p);
        break;
    }
    case PunteroAjeno: {
        // A child pointer of a table's root led into a leaf of a table its
        // rows fit.
        static const char* const pares[][2] = {
            {"Imagenes", "Textos"},     {"Textos", "Imagenes"},     {"Videos", "Audios"},  {"Audios", "Videos"},
            {"PregTest", "Respuestas"}, {"Respuestas", "PregTest"}, {"Niveles", "Alumnos"}};
        const int primero = azar.bounded(int(std::size(pares)));
        for (int i = 0; i < int(std::size(pares)); ++i) {
            const QString a = QString::fromUtf8(pares[(primero + i) % std::size(pares)][0]);
            const QString b = QString::fromUtf8(pares[(primero + i) % std::size(pares)][1]);
            const qint64 raiz = RaizDe(ruta, a);
            const QByteArray r = PaginaActual(ruta, raiz, t);
            const QList<qint64> deB = hojas(b);
            if (enDiario.contains(raiz) || r.at(0) != char(5) || deB.isEmpty())
                continue;
            const auto* c = reinterpret_cast<const unsigned char*>(r.constData());
            const int n = (c[3] << 8) | c[4];
            const int celda = azar.bounded(n + 1);
            const int donde = celda == n ? 8 : (c[12 + 2 * celda] << 8) | c[13 + 2 * celda];
            const qint64 hoja = deB[azar.bounded(int(deB.size()))];
            QByteArray numero(4, '\0');
            qToBigEndian<quint32>(quint32(hoja), numero.data());
            Escribe(ruta, (raiz - 1) * t + donde, numero);
            hecho << a << QString::number(celda) << b << QString::number(hoja);
            break;
        }
        break;
    }
    case CopiaVieja: {
        // The old copy on a page of the free list, the list broken, the
        // table's root and its live leaf lost.
        if (previo.hoja == 0)
            break;
        const qint64 tr = tronco();
        const QByteArray trozo = PaginaActual(ruta, tr, t);
        QList<qint64> libres;
        for (quint32 i = 0, n = qFromBigEndian<quint32>(trozo.constData() + 4); i < n && 8 + 4 * i + 4 <= quint32(t);
             ++i)
            if (const qint64 p = qFromBigEndian<quint32>(trozo.constData() + 8 + 4 * i); !enDiario.contains(p))
                libres << p;
        if (libres.isEmpty())
            break;
        const qint64 libre = libres[azar.bounded(int(libres.size()))];
        Escribe(ruta, (libre - 1) * t, previo.vieja);
        cero(tr);
        cero(RaizDe(ruta, previo.tabla));
        cero(previo.hoja);
        hecho << previo.tabla << QString::number(previo.hoja) << QStringLiteral("vieja en") << QString::number(libre);
        break;
    }
    case Interior: {
        // A few bytes of an interior page of a table: its keys and child
        // pointers.
        QList<qint64> interiores;
        for (qint64 p :
             Enteros(ruta, QStringLiteral("select pageno from dbstat where pagetype = 'internal' and name in "
                                          "(select name from sqlite_master where type = 'table');")))
            if (!enDiario.contains(p) && p != 1)
                interiores << p;
        if (interiores.isEmpty())
            break;
        const qint64 p = interiores[azar.bounded(int(interiores.size()))];
        const QByteArray pagina = PaginaActual(ruta, p, t);
        // Within its cells, where a change tells.
        const int contenido = std::max(12, (int(uchar(pagina[5])) << 8) | uchar(pagina[6]));
        const int largo = 1 + azar.bounded(6);
        if (contenido >= t - largo)
            break;
        const int desde = contenido + azar.bounded(t - contenido - largo);
        Escribe(ruta, (p - 1) * t + desde, Bytes(azar, largo));
        hecho << QStringLiteral("%1+%2:%3").arg(p).arg(desde).arg(largo);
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
    // Every kind in every mode once, unless told otherwise.
    const int casos = qEnvironmentVariableIsSet("VELMORA_REPARACIONES")
                          ? qEnvironmentVariableIntValue("VELMORA_REPARACIONES")
                          : NumDaños * kNumModos;
    QTemporaryDir dir;
    // The full database at each page size, with old copies of rows on free
    // pages: rows shortened in place, their leaves merged.
    std::map<int, QString> bases;
    auto base = [&](int tamaño) {
        QString& r = bases[tamaño];
        if (r.isEmpty()) {
            r = dir.filePath(QStringLiteral("Llena%1.mdb").arg(tamaño));
            EscribeBaseLlena(r, tamaño);
            EjecutaEn(r, "pragma secure_delete=off; update Textos set Texto = substr(Texto, 1, 12) "
                         "where \"Index\" between 900 and 1100;");
        }
        return r;
    };
    const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
    Cifras total;
    Cifras porDaño[NumDaños];
    Cifras porModo[kNumModos];
    static const QRegularExpression dudosa(QStringLiteral("^Tabla (\\S+): \\d+ filas? se recuper.* dañadas?;"));
    static const QRegularExpression aparte(QStringLiteral("^(\\d+) filas? hallada.*se guard.* aparte"));
    static const QRegularExpression borradas(QStringLiteral("^(\\d+) filas? borradas? antes de la reparación"));
    // VELMORA_REPARACIONES_DESDE: the first case, to run one again by hand.
    for (int i = qEnvironmentVariableIntValue("VELMORA_REPARACIONES_DESDE"); i < casos; ++i) {
        QRandomGenerator azar(quint32(7919 * i + 13));
        const Daño d = Daño(i % NumDaños);
        const int im = i / NumDaños % kNumModos;
        const Modo& modo = kModos[im];
        for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("BD.mdb*")}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(f));
        ASSERT_TRUE(QFile::copy(base(modo.pagina), bd));
        QFile(bd).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const Previo previo = Prepara(bd, d, azar, modo.pagina);
        if (modo.diario)
            ASSERT_NO_FATAL_FAILURE(PasaAlDiario(bd));
        const ReparaFilasPrueba::Contenido antes = LeeContenido(bd);
        const QString hecho = Daña(bd, d, azar, previo, modo.pagina);
        const QString nombre =
            QStringLiteral("caso %1, %2 %3: %4").arg(i).arg(modo.Nombre(), QString::fromUtf8(kNombres[d]), hecho);
        SCOPED_TRACE(nombre.toStdString());
        const QByteArray dañado = BytesDe(bd);
        const QByteArray diario = BytesDe(bd + QStringLiteral("-wal"));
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
            EXPECT_TRUE(BytesDe(bd + QStringLiteral("-wal")) == diario);
            std::printf("%s | no reparado: %s\n", qPrintable(nombre), qPrintable(inf.motivo));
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
                std::printf("%s | ajenas: %s | perdidas: %s | cambiadas sin aviso: %s | legibles aparte: %lld\n",
                            qPrintable(nombre), qPrintable(b.ajenas.mid(0, 8).join(QStringLiteral(", "))),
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
        for (Cifras* s : {&total, &porDaño[d], &porModo[im]}) {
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
    for (int m = 0; m < kNumModos; ++m)
        imprime(qPrintable(kModos[m].Nombre()), porModo[m]);
    imprime("total", total);
}
} // namespace
