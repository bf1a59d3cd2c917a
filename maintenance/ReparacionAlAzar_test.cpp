// Damaged copies of the real database, made at random from a seed, at page
// sizes 1024, 4096 and 65536, in rollback mode and in write-ahead mode with
// changes left in the log: random pages, pages written over in part,
// truncations (of the file, its log whole, in write-ahead mode), a changed
// page size, lost roots of tables of one shape, a broken free list, a disk
// that fills somewhere in the repair, a child pointer led into a leaf of
// another table of the same shape, a table's root and live leaf lost with
// an old copy of its updated rows on a free page, bytes of an interior page
// written over, a page of the list of tables (the cells of page 1), the
// header's text encoding or schema format, one byte of a table's or an
// index's description; with the free list's trunk lost, a leaf of the list
// written over in part, or a child pointer led into a free page and the
// live leaf it led to written over in part. Each base holds a teacher's own
// tables too: one keyed by an INTEGER PRIMARY KEY DESC, with a column added
// once it held rows, and one WITHOUT ROWID (its rows counted by its key, as
// statements read them). Whatever the repair does, the ledger adds up on each file
// against what statements could read before, and every row found as it was
// on any table leaf off a free list read whole (in a table the list names or
// not): every such row is in its own
// table or kept apart, exactly once; no row lands in a table it did not come
// from, no deleted row comes back; a table told to have lost rows is not
// told so for rows kept apart. A repair that fails leaves the file and its
// log byte for byte, and no copy. Rows whose values changed are counted, and
// those in a table the report does not name (bytes changed inside a value
// leave a page sound to the engine and to the reader alike).
// Where only the list of tables or the header is damaged, every row the file
// held is to be read, not only those statements could read: each is in its
// table or kept apart, and none is told deleted.
// VELMORA_REPARACIONES sets how many files (a longer run by hand); the
// figures go to the test's output.
#include "maintenance/ArchivoBD.h"
#include "maintenance/PaginasBD.h"
#include "maintenance/ReparaFilasPrueba.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <bit>

namespace {
using namespace ReparaFilasPrueba;

enum Daño {
    Paginas,
    EnParte,
    Truncado,
    TamañoPagina,
    Raices,
    ListaLibre,
    Disco,
    PunteroAjeno,
    CopiaVieja,
    Interior,
    ListaTablas,
    Cabecera,
    DescripcionTabla,
    DescripcionIndice,
    HijoLibre,
    Tronco,
    Contadores,
    ContadoresYHoja,
    HijoLibreDañado,
    HojaLibreDañada,
    NumDaños
};
const char* const kNombres[] = {"páginas al azar", "páginas en parte", "truncado",    "tamaño de página",
                                "raíces",          "lista libre",      "disco lleno", "puntero ajeno",
                                "copia vieja",     "página interior",  "lista de tablas", "cabecera",
                                "descripción de tabla", "descripción de índice", "hijo a página libre",
                                "tronco de la lista",   "contadores",            "contadores y última hoja",
                                "hijo a página libre, la viva dañada", "hoja libre dañada"};
// Kinds that touch only the list of tables or the header: the tables' own
// pages are sound.
bool SoloEsquema(int d)
{
    return d == ListaTablas || d == Cabecera || d == DescripcionTabla || d == DescripcionIndice;
}
// Kinds that touch the free list or the counters' page.
bool ListaOContadores(int d)
{
    return d == HijoLibre || d == Tronco || d == Contadores || d == ContadoresYHoja || d == HijoLibreDañado
           || d == HojaLibreDañada;
}
const int kTamaños[] = {1024, 4096, 65536};
// A teacher's table without row numbers, in each base.
const QString kSinRowid = QStringLiteral("MisClaves");
constexpr int kBases = 6; // each page size, in each journal mode

QByteArray Bytes(QRandomGenerator& azar, int n)
{
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(azar.bounded(256));
    return b;
}

// A leaf's rows changed in place, without secure deletion, before the
// damage (in the log, in write-ahead mode), its bytes as they were kept for
// a page of the free list.
struct Previo {
    QString tabla;
    qint64 hoja = 0;
    bool otras = false; // rows were added and deleted
    QByteArray vieja;
};

Previo Prepara(const QString& ruta, Daño d, int tp, bool diario, QRandomGenerator& azar)
{
    Previo p;
    // Where a child pointer leads into a page of deleted rows, tables no
    // index speaks for hold some too.
    if (d == HijoLibre || d == Tronco || d == HijoLibreDañado || d == HojaLibreDañada) {
        BorraFilasSinIndice(ruta, diario);
        p.otras = true;
    }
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
    p.vieja = PaginaActual(ruta, p.hoja, tp);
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
    // The same lengths: each row stays where it was.
    const QString cambio = p.tabla == QLatin1String("PregTest") || p.tabla == QLatin1String("Respuestas")
                               ? QStringLiteral("Resp = 5 - Resp where Resp >= 2 and")
                               : QStringLiteral("\"Desc\" = upper(\"Desc\") where");
    const QByteArray sql = QStringLiteral("pragma secure_delete=off; update \"%1\" set %2 rowid between %3 and %4;")
                               .arg(p.tabla, cambio)
                               .arg(primera)
                               .arg(ultima)
                               .toUtf8();
    if (diario)
        DejaEnElDiario(ruta, sql);
    else
        EjecutaEn(ruta, sql);
    return p;
}

// Bytes of a leaf's cells written over at random (its cells, its keys),
// where the engine reads the page. A text telling where.
QString DañaCeldas(const QString& ruta, qint64 p, int tp, QRandomGenerator& azar)
{
    const QByteArray pagina = PaginaActual(ruta, p, tp);
    const int n = (int(uchar(pagina[3])) << 8) | uchar(pagina[4]);
    const int desde = 8 + 2 * n;
    const int largo = 1 + azar.bounded(std::min(64, tp / 8));
    if (desde + largo >= tp)
        return {};
    const int donde = desde + azar.bounded(tp - desde - largo);
    EscribePagina(ruta, p, tp, donde, Bytes(azar, largo));
    return QStringLiteral("%1+%2:%3").arg(p).arg(donde).arg(largo);
}

// The free list's trunk lost, alone or with a child pointer of a table led
// into a page of the list that holds its deleted rows (in the range the
// pointer gives), the live leaf it led to then damaged or not, or with a
// leaf of the list damaged; the counters' page lost, alone or with a
// table's last leaf. A text telling what was done.
QString DañaListaOContadores(const QString& ruta, Daño d, int tp, QRandomGenerator& azar)
{
    const QByteArray ceros(tp, '\0');
    const qint64 tronco = qFromBigEndian<quint32>(PaginaActual(ruta, 1, tp).constData() + 32);
    QStringList hecho;
    if (d == HojaLibreDañada && tronco > 0) {
        const QByteArray t = PaginaActual(ruta, tronco, tp);
        QList<qint64> hojas;
        for (quint32 i = 0, n = qFromBigEndian<quint32>(t.constData() + 4); i < n && 12 + 4 * i <= quint32(tp); ++i)
            if (const qint64 p = qFromBigEndian<quint32>(t.constData() + 8 + 4 * i);
                ClavesDeHoja(PaginaActual(ruta, p, tp)).size() > 1)
                hojas << p;
        if (hojas.isEmpty())
            return {};
        hecho << DañaCeldas(ruta, hojas[azar.bounded(int(hojas.size()))], tp, azar);
    }
    if (d == HijoLibre || d == HijoLibreDañado) {
        // Each table with rows deleted from its middle, and their keys.
        struct Borradas {
            const char* tabla;
            qint64 desde, hasta;
        };
        static const Borradas borradas[] = {
            {"Preguntas", 1000, 2000}, {"PregTest", 2000, 2600}, {"Textos", 1600, 3600}, {"Videos", 1200, 2500}};
        // From one at random, the first whose free list holds a leaf of its
        // deleted rows: a file left sound tells nothing.
        const int primero = azar.bounded(int(std::size(borradas)));
        QString tabla;
        qint64 libre = 0, padre = 0;
        int donde = 0;
        for (int i = 0; i < int(std::size(borradas)) && padre == 0; ++i) {
            const Borradas& b = borradas[(primero + i) % std::size(borradas)];
            tabla = QString::fromUtf8(b.tabla);
            qint64 primera = 0;
            std::tie(libre, primera) = HojaLibreEntre(ruta, tp, b.desde, b.hasta);
            std::tie(padre, donde) = libre ? PunteroHacia(ruta, tp, tabla, primera) : std::pair<qint64, int>{0, 0};
        }
        if (padre == 0)
            return {};
        const qint64 viva = qFromBigEndian<quint32>(PaginaActual(ruta, padre, tp).constData() + donde);
        QByteArray numero(4, '\0');
        qToBigEndian<quint32>(quint32(libre), numero.data());
        EscribePagina(ruta, padre, tp, donde, numero);
        hecho << tabla << QString::number(padre) << QStringLiteral("→") << QString::number(libre);
        if (d == HijoLibreDañado)
            hecho << QStringLiteral("viva") << DañaCeldas(ruta, viva, tp, azar);
    }
    if ((d == HijoLibre || d == Tronco || d == HijoLibreDañado || d == HojaLibreDañada) && tronco > 0) {
        EscribePagina(ruta, tronco, tp, 0, ceros);
        hecho << QStringLiteral("tronco") << QString::number(tronco);
    }
    if (d == ContadoresYHoja) {
        static const char* const tablas[] = {"Preguntas", "Alumnos", "PregTest", "Imagenes", "Videos"};
        const QString t = QString::fromUtf8(tablas[azar.bounded(int(std::size(tablas)))]);
        const QList<qint64> hojas = Enteros(ruta, QStringLiteral("select pageno from dbstat where name = '%1' and "
                                                                 "pagetype = 'leaf' order by path;")
                                                      .arg(t));
        if (!hojas.isEmpty()) {
            EscribePagina(ruta, hojas.last(), tp, 0, ceros);
            hecho << t << QString::number(hojas.last());
        }
    }
    if (d == Contadores || d == ContadoresYHoja) {
        const qint64 raiz = RaizDe(ruta, QStringLiteral("sqlite_sequence"));
        EscribePagina(ruta, raiz, tp, 0, ceros);
        hecho << QStringLiteral("sqlite_sequence") << QString::number(raiz);
    }
    return hecho.join(u' ');
}

// The rows of antes found, as they were, on the table leaves of a damaged
// file of pages of tp bytes as the engine reads them (its log's committed
// frames over the file), wherever they lie: in a tree or not, in a table the
// list still names or not. Those on pages of a free list read whole are left
// out: deleted, or old copies, as far as anything can tell.
Contenido FilasEnHojas(const QString& ruta, int tp, const Contenido& antes)
{
    QByteArray imagen = BytesDe(ruta);
    const QByteArray d = BytesDe(ruta + QStringLiteral("-wal"));
    const QList<qint64> marcos = Marcos(d, tp);
    qsizetype confirmados = 0;
    for (qsizetype i = 0; i < marcos.size(); ++i)
        if (qFromBigEndian<quint32>(d.constData() + marcos[i] + 4) != 0)
            confirmados = i + 1;
    for (qsizetype i = 0; i < confirmados; ++i) {
        const qint64 p = qFromBigEndian<quint32>(d.constData() + marcos[i]);
        if (p < 1 || p > (qint64(1) << 22))
            continue;
        if (imagen.size() < p * tp)
            imagen.append(QByteArray(p * tp - imagen.size(), '\0'));
        imagen.replace((p - 1) * tp, tp, d.mid(marcos[i] + 24, tp));
    }
    const qint64 paginas = imagen.size() / tp;
    const auto* b = reinterpret_cast<const unsigned char*>(imagen.constData());
    auto pagina = [&](qint64 p) { return b + (p - 1) * tp; };
    // The free list, where it reads whole: each trunk in range, seen once,
    // as many pages as the header counts.
    QSet<qint64> libres;
    if (paginas > 0) {
        const qint64 cuenta = qFromBigEndian<quint32>(b + 36);
        bool entera = true;
        for (qint64 t = qFromBigEndian<quint32>(b + 32); t != 0 && entera;) {
            entera = t >= 2 && t <= paginas && !libres.contains(t);
            if (!entera)
                break;
            libres.insert(t);
            const quint32 n = qFromBigEndian<quint32>(pagina(t) + 4);
            entera = n <= quint32(tp / 4 - 2);
            for (quint32 i = 0; i < n && entera; ++i) {
                const qint64 h = qFromBigEndian<quint32>(pagina(t) + 8 + 4 * i);
                entera = h >= 2 && h <= paginas && !libres.contains(h);
                libres.insert(h);
            }
            t = qFromBigEndian<quint32>(pagina(t));
        }
        if (!entera || libres.size() != cuenta)
            libres.clear();
    }
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_stmt* real = nullptr;
    sqlite3_prepare_v2(db, "select quote(?);", -1, &real, nullptr);
    const qint64 u = tp, x = u - 35, m = ((u - 12) * 32 / 255) - 23;
    Contenido r;
    for (qint64 p = 1; p <= paginas; ++p) {
        const qint64 cabecera = p == 1 ? 100 : 0;
        const unsigned char* h = pagina(p) + cabecera;
        if (libres.contains(p) || h[0] != 13)
            continue;
        for (int c = 0, n = (h[3] << 8) | h[4]; c < n && cabecera + 8 + 2 * c + 1 < tp; ++c) {
            qsizetype pos = (h[8 + 2 * c] << 8) | h[9 + 2 * c];
            std::int64_t carga = 0, clave = 0;
            const unsigned char* pg = pagina(p);
            if (pos < cabecera + 8 || !PaginasBD::LeeVarint(pg, tp, pos, carga)
                || !PaginasBD::LeeVarint(pg, tp, pos, clave) || carga < 1 || carga > (qint64(1) << 24))
                continue;
            // Its payload, followed along its overflow pages.
            qint64 local = carga <= x ? carga : m + (carga - m) % (u - 4);
            if (carga > x && local > x)
                local = m;
            if (pos + local + (carga > x ? 4 : 0) > tp)
                continue;
            QByteArray carga_(reinterpret_cast<const char*>(pg + pos), local);
            bool entera = true;
            for (qint64 sig = carga > x ? qFromBigEndian<quint32>(pg + pos + local) : 0, vueltas = 0;
                 carga_.size() < carga; ++vueltas) {
                if (sig < 2 || sig > paginas || vueltas > paginas) {
                    entera = false;
                    break;
                }
                carga_.append(reinterpret_cast<const char*>(pagina(sig) + 4),
                              std::min<qint64>(u - 4, carga - carga_.size()));
                sig = qFromBigEndian<quint32>(pagina(sig));
            }
            if (!entera)
                continue;
            // The record: its header's serial types, then the values.
            const auto* rc = reinterpret_cast<const unsigned char*>(carga_.constData());
            qsizetype ph = 0;
            std::int64_t largoCabecera = 0;
            if (!PaginasBD::LeeVarint(rc, carga_.size(), ph, largoCabecera) || largoCabecera < 1 || largoCabecera > carga_.size())
                continue;
            qsizetype pv = largoCabecera;
            QStringList valores;
            bool sana = true;
            while (sana && ph < largoCabecera) {
                std::int64_t tipo = 0;
                sana = PaginasBD::LeeVarint(rc, largoCabecera, ph, tipo) && tipo >= 0 && tipo != 10 && tipo != 11;
                static const int enteros[] = {0, 1, 2, 3, 4, 6, 8, 8};
                const qint64 largo = !sana ? 0 : tipo >= 12 ? (tipo - 12) / 2 : tipo < 8 ? enteros[tipo] : 0;
                if (!sana || pv + largo > carga_.size()) {
                    sana = false;
                    break;
                }
                if (tipo == 0) {
                    valores << QStringLiteral("NULL");
                } else if (tipo == 8 || tipo == 9) {
                    valores << QString::number(tipo - 8);
                } else if (tipo <= 6) {
                    std::int64_t v = qint8(rc[pv]);
                    for (qint64 i = 1; i < largo; ++i)
                        v = v * 256 + rc[pv + i];
                    valores << QString::number(v);
                } else if (tipo == 7) {
                    const double v = std::bit_cast<double>(qFromBigEndian<quint64>(rc + pv));
                    sqlite3_bind_double(real, 1, v);
                    sqlite3_step(real);
                    valores << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(real, 0)));
                    sqlite3_reset(real);
                } else if (tipo % 2 == 0) {
                    valores << QStringLiteral("X'%1'").arg(QString::fromLatin1(
                                   QByteArray(carga_.constData() + pv, largo).toHex().toUpper()));
                } else {
                    QString t = QString::fromUtf8(carga_.constData() + pv, largo);
                    valores << u'\'' + t.replace(u'\'', QStringLiteral("''")) + u'\'';
                }
                pv += largo;
            }
            if (!sana)
                continue;
            for (auto t = antes.cbegin(); t != antes.cend(); ++t)
                if (const auto f = t->constFind(clave); f != t->cend() && MismosValores(*f, valores))
                    r[t.key()].insert(clave, *f);
        }
    }
    sqlite3_finalize(real);
    sqlite3_close(db);
    return r;
}

// Damages the file, of pages of tp bytes, as the kind says; a text telling
// what was done.
// vuelta: how many times the kinds were gone through before.
QString Daña(const QString& ruta, Daño d, int tp, const Previo& previo, QRandomGenerator& azar, int vuelta)
{
    const qint64 tamaño = QFileInfo(ruta).size();
    const qint64 paginas = tamaño / tp;
    auto pagina = [&] { return 2 + qint64(azar.bounded(int(paginas - 1))); };
    QStringList hecho;
    switch (d) {
    case Paginas:
    case Disco:
        for (int i = 0, n = 1 + azar.bounded(d == Disco ? 2 : 4); i < n; ++i) {
            const qint64 p = pagina();
            Escribe(ruta, (p - 1) * tp, azar.bounded(2) ? Bytes(azar, tp) : QByteArray(tp, '\0'));
            hecho << QString::number(p);
        }
        break;
    case EnParte:
        for (int i = 0, n = 1 + azar.bounded(3); i < n; ++i) {
            const qint64 p = pagina();
            const int largo = 4 + azar.bounded(std::min(400, tp / 2));
            const int desde = azar.bounded(tp - largo);
            Escribe(ruta, (p - 1) * tp + desde, Bytes(azar, largo));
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
        static const int tamaños[] = {1024, 2048, 4096, 8192, 16384, 512, 65536};
        int t = tp;
        while (t == tp)
            t = tamaños[azar.bounded(7)];
        QByteArray b(2, '\0');
        qToBigEndian<quint16>(quint16(t == 65536 ? 1 : t), b.data());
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
            EscribePagina(ruta, r, tp, 0, azar.bounded(2) ? Bytes(azar, tp) : QByteArray(tp, '\0'));
        }
        hecho = g;
        break;
    }
    case ListaLibre: {
        const QByteArray cabecera = BytesDe(ruta).left(100);
        const qint64 tronco = qFromBigEndian<quint32>(cabecera.constData() + 32);
        if (tronco > 0)
            Escribe(ruta, (tronco - 1) * tp, azar.bounded(2) ? Bytes(azar, tp) : QByteArray(tp, '\0'));
        static const char* const tablas[] = {"Preguntas", "PregTest", "Textos", "Videos"};
        const QString t = QString::fromUtf8(tablas[azar.bounded(4)]);
        const QList<qint64> suyas = Enteros(ruta, QStringLiteral("select pageno from dbstat where name = '%1';").arg(t));
        const qint64 p = suyas.value(azar.bounded(int(suyas.size())));
        Escribe(ruta, (p - 1) * tp, QByteArray(tp, '\0'));
        hecho << t << QString::number(p);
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
            const QByteArray r = PaginaActual(ruta, raiz, tp);
            const QList<qint64> hojas = PaginasDeTabla(ruta, b, QStringLiteral("leaf"));
            if (r.isEmpty() || r.at(0) != char(5) || hojas.isEmpty())
                continue;
            const auto* c = reinterpret_cast<const unsigned char*>(r.constData());
            const int n = (c[3] << 8) | c[4];
            const int celda = azar.bounded(n + 1);
            const int donde = celda == n ? 8 : (c[12 + 2 * celda] << 8) | c[13 + 2 * celda];
            const qint64 hoja = hojas[azar.bounded(int(hojas.size()))];
            QByteArray numero(4, '\0');
            qToBigEndian<quint32>(quint32(hoja), numero.data());
            EscribePagina(ruta, raiz, tp, donde, numero);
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
        const qint64 tronco = qFromBigEndian<quint32>(PaginaActual(ruta, 1, tp).constData() + 32);
        if (tronco <= 0)
            break;
        const QByteArray t = PaginaActual(ruta, tronco, tp);
        QList<qint64> libres;
        for (quint32 i = 0, n = qFromBigEndian<quint32>(t.constData() + 4); i < n && 12 + 4 * i <= quint32(tp); ++i)
            if (const qint64 p = qFromBigEndian<quint32>(t.constData() + 8 + 4 * i); p != previo.hoja)
                libres << p;
        if (libres.isEmpty())
            break;
        const qint64 libre = libres[azar.bounded(int(libres.size()))];
        EscribePagina(ruta, libre, tp, 0, previo.vieja);
        for (qint64 p : {tronco, RaizDe(ruta, previo.tabla), previo.hoja})
            EscribePagina(ruta, p, tp, 0, QByteArray(tp, '\0'));
        hecho << previo.tabla << QString::number(previo.hoja) << QStringLiteral("vieja en") << QString::number(libre);
        break;
    }
    case Interior: {
        // A few bytes of an interior page of a table, among its cells: its
        // keys and child pointers.
        const QList<qint64> interiores = Enteros(
            ruta, QStringLiteral("select pageno from dbstat where pagetype = 'internal' and pageno <> 1 and "
                                 "name in (select name from sqlite_master where type = 'table');"));
        if (interiores.isEmpty())
            break;
        const qint64 p = interiores[azar.bounded(int(interiores.size()))];
        const QByteArray pagina = PaginaActual(ruta, p, tp);
        const int contenido = std::max(12, (int(uchar(pagina[5])) << 8) | uchar(pagina[6]));
        const int largo = 1 + azar.bounded(6);
        if (contenido >= tp - largo)
            break;
        const int desde = contenido + azar.bounded(tp - contenido - largo);
        EscribePagina(ruta, p, tp, desde, Bytes(azar, largo));
        hecho << QStringLiteral("%1+%2:%3").arg(p).arg(desde).arg(largo);
        break;
    }
    case ListaTablas: {
        // One page of the list alone: page 1 past the header.
        const QList<qint64> lista = Enteros(ruta, QStringLiteral("select pageno from dbstat where name in "
                                                                 "('sqlite_master', 'sqlite_schema') order by pageno;"));
        // Each page in turn, over the rounds that meet this base.
        const qint64 p = lista[(vuelta / kBases + vuelta % kBases * 5) % lista.size()];
        const int desde = p == 1 ? 100 : 0;
        EscribePagina(ruta, p, tp, desde, azar.bounded(2) ? Bytes(azar, tp - desde) : QByteArray(tp - desde, '\0'));
        hecho << QString::number(p);
        break;
    }
    case Cabecera: {
        // The text encoding (UTF-16 either way) or the schema format.
        QByteArray campo(4, '\0');
        const bool codificacion = azar.bounded(2);
        campo[3] = char(codificacion ? 2 + azar.bounded(2) : 5 + azar.bounded(250));
        EscribePagina(ruta, 1, tp, codificacion ? 56 : 44, campo);
        hecho << (codificacion ? QStringLiteral("codificación") : QStringLiteral("formato")) << QString::number(campo[3]);
        break;
    }
    case DescripcionTabla:
    case DescripcionIndice: {
        // One byte: "CREATE TABLE Videos (" with a "#" before its "(", an
        // index's "on" as "#n".
        static const char* const tablas[] = {"Preguntas", "PregTest", "Videos", "Alumnos", "TestAlum", "Textos"};
        static const char* const indices[] = {"PregTest_TestNumPreg", "Respuestas_TestNumPreg", "TestAlum_Alumno"};
        const bool tabla = d == DescripcionTabla;
        const QString nombre = QString::fromUtf8(tabla ? tablas[azar.bounded(6)] : indices[azar.bounded(3)]);
        sqlite3* db = Abre(ruta);
        const QString sql = Textos(db, QStringLiteral("select sql from sqlite_master where name = '%1';").arg(nombre))
                                .value(0);
        sqlite3_close(db);
        const QByteArray busca = (tabla ? sql.left(sql.indexOf(u'(') + 1) : sql.left(sql.indexOf(QLatin1String(" on ")) + 3))
                                     .toUtf8();
        for (qint64 p : Enteros(ruta, QStringLiteral("select pageno from dbstat where name in ('sqlite_master', 'sqlite_schema');"))) {
            const qsizetype o = PaginaActual(ruta, p, tp).indexOf(busca);
            if (o < 0)
                continue;
            EscribePagina(ruta, p, tp, int(o + busca.size() - (tabla ? 2 : 2)), QByteArrayLiteral("#"));
            hecho << nombre << QString::number(p);
            break;
        }
        break;
    }
    case HijoLibre:
    case HijoLibreDañado:
    case HojaLibreDañada:
    case Tronco:
    case Contadores:
    case ContadoresYHoja: return DañaListaOContadores(ruta, d, tp, azar);
    case NumDaños: break;
    }
    return hecho.join(u' ');
}

// The tables whose counter the repaired file sets below the last key they
// gave out, without a line that says so.
QStringList ContadoresAtras(const QMap<QString, qint64>& antes, const QString& reparada, const QStringList& registro)
{
    const QMap<QString, qint64> ahora = ReparaFilasPrueba::Contadores(reparada);
    QStringList r;
    for (auto c = antes.cbegin(); c != antes.cend(); ++c)
        if (ahora.value(c.key()) < c.value()
            && registro.filter(QStringLiteral("Tabla %1: su contador de claves estaba dañado").arg(c.key())).isEmpty())
            r << QStringLiteral("%1 %2 → %3").arg(c.key()).arg(c.value()).arg(ahora.value(c.key()));
    return r;
}

struct Cifras {
    int casos = 0, reparados = 0, sanos = 0, fallidos = 0, sinDisco = 0;
    qint64 legibles = 0, enSuTabla = 0, apartadasLegibles = 0, apartadas = 0, borradasDichas = 0;
    int ajenas = 0, perdidas = 0, cambiadasSinAviso = 0, cambiadas = 0, dobles = 0, dichasDeMas = 0, noIntactas = 0;
};

struct Base {
    QString ruta;
    int tp = 4096;
    bool diario = false;
    Contenido antes;
    QMap<QString, qint64> claves; // the last key each table gave out
};

// The real database at one page size and journal mode: in write-ahead mode
// with changes its log alone holds.
void HazBase(Base& b, const QString& ruta, int tp, bool diario)
{
    b.ruta = ruta;
    b.tp = tp;
    b.diario = diario;
    EscribeBaseLlena(ruta, tp);
    // A teacher's own tables: one keyed by a column of its own beside the
    // row number, with a column added once it held rows; one without row
    // numbers.
    EjecutaEn(ruta, "begin; create table MisNotas (Id INTEGER PRIMARY KEY DESC, Alumno TEXT, Texto TEXT);"
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 700) "
                    "insert into MisNotas (Id, Alumno, Texto) select 3 * i, 'Alumno ' || i, hex(randomblob(24)) from n;"
                    "alter table MisNotas add column Nota INTEGER;"
                    "with recursive n(i) as (select 701 union all select i + 1 from n where i < 1000) "
                    "insert into MisNotas select 3 * i, 'Alumno ' || i, hex(randomblob(24)), i % 10 from n;"
                    "create table MisClaves (Id INTEGER PRIMARY KEY, Alumno TEXT, Valor TEXT) without rowid;"
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 800) "
                    "insert into MisClaves select 7 * i, 'Alumno ' || i, hex(randomblob(20)) from n;"
                    "commit;");
    if (diario)
        CambiosEnElDiario(ruta);
    b.antes = LeeContenido(ruta);
    b.claves = ReparaFilasPrueba::Contadores(ruta);
}

// Damaged files of the kinds given, each in turn.
void Recorre(const std::vector<Daño>& tipos)
{
    const int nt = int(tipos.size());
    const int casos = qEnvironmentVariableIsSet("VELMORA_REPARACIONES") ? qEnvironmentVariableIntValue("VELMORA_REPARACIONES")
                                                                         : kBases * nt;
    QTemporaryDir dir;
    Base bases[kBases];
    const QString bd = dir.filePath(QStringLiteral("disco/BD.mdb"));
    const QString disco = dir.filePath(QStringLiteral("disco"));
    ASSERT_TRUE(QDir().mkpath(disco));
    Cifras total;
    Cifras porDaño[NumDaños];
    Cifras porBase[kBases];
    // Rows told doubtful: recovered from a damaged page, or on a sound file
    // holding a text no program writes.
    static const QRegularExpression dudosa(
        QStringLiteral("^Tabla (\\S+): \\d+ filas? (se recuper.* dañadas?;|guardan? (un )?textos? que no)"));
    static const QRegularExpression aparte(QStringLiteral("^(\\d+) filas? hallada.*se guard.* aparte"));
    static const QRegularExpression borradas(QStringLiteral("^(\\d+) filas? borradas? antes de la reparación"));
    static const QRegularExpression perdidas(QStringLiteral("^Tabla (\\S+): se perdi\\S+ hasta (\\d+) filas?\\."));
    // VELMORA_REPARACIONES_DESDE: the first case, to run one again by hand.
    for (int i = qEnvironmentVariableIntValue("VELMORA_REPARACIONES_DESDE"); i < casos; ++i) {
        QRandomGenerator azar(quint32(7919 * i + 13));
        const Daño d = tipos[size_t(i % nt)];
        // Each kind meets each base in turn: the kind's round shifts it by
        // one base, whatever the number of kinds.
        const int nb = (i % nt + i / nt) % kBases;
        Base& base = bases[nb];
        if (base.ruta.isEmpty())
            HazBase(base, dir.filePath(QStringLiteral("Base%1.mdb").arg(nb)), kTamaños[nb % 3], nb >= 3);
        const QString nombreBase = QStringLiteral("%1 %2").arg(base.tp).arg(base.diario ? "wal" : "delete");
        for (const QString& f : QDir(disco).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(disco).filePath(f));
        for (const char* resto : {"", "-wal", "-shm"})
            if (QFileInfo::exists(base.ruta + QLatin1String(resto)))
                ASSERT_TRUE(QFile::copy(base.ruta + QLatin1String(resto), bd + QLatin1String(resto)));
        QFile(bd).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const Previo previo = Prepara(bd, d, base.tp, base.diario, azar);
        // The rows as they are once an old copy was made.
        const Contenido antes = previo.hoja || previo.otras ? LeeContenido(bd) : base.antes;
        const QMap<QString, qint64> claves = previo.otras ? ReparaFilasPrueba::Contadores(bd) : base.claves;
        const QString hecho = Daña(bd, d, base.tp, previo, azar, i / nt);
        SCOPED_TRACE(QStringLiteral("caso %1, %2, %3: %4")
                         .arg(i)
                         .arg(nombreBase, QString::fromUtf8(kNombres[d]), hecho)
                         .toStdString());
        const QByteArray dañado = BytesDe(bd);
        const QByteArray diario = BytesDe(bd + QStringLiteral("-wal"));
        // Where only the list of tables or the header is damaged, every row
        // the file held (the table without row numbers' too: with its
        // description lost, its tree of keys is kept apart).
        Contenido legibles = ContenidoLegible(bd, antes);
        if (SoloEsquema(d))
            for (auto t = antes.cbegin(); t != antes.cend(); ++t)
                legibles[t.key()] = *t;
        // And those the page reader finds on any leaf of the file.
        const Contenido enHojas = FilasEnHojas(bd, base.tp, antes);
        for (auto t = enHojas.cbegin(); t != enHojas.cend(); ++t)
            legibles[t.key()].insert(*t);
        Cifras c;
        c.casos = 1;
        for (const auto& t : legibles)
            c.legibles += t.size();
        int resultado = -1;
        QString motivo;
        QStringList registro;
        QString reparada = bd;
        bool intacta = false;
        QStringList restos;
        if (d == Disco) {
            // Somewhere between too small for the copy aside and room for all.
            const qint64 ocupa = QFileInfo(bd).size() + QFileInfo(bd + QStringLiteral("-wal")).size()
                                 + QFileInfo(bd + QStringLiteral("-shm")).size();
            const double veces = 1.15 + azar.bounded(2.5);
            const QString origen = dir.filePath(QStringLiteral("origen/BD.mdb"));
            QDir().mkpath(dir.filePath(QStringLiteral("origen")));
            for (const char* resto : {"", "-wal", "-shm"}) {
                QFile::remove(origen + QLatin1String(resto));
                if (QFileInfo::exists(bd + QLatin1String(resto)))
                    ASSERT_TRUE(QFile::copy(bd + QLatin1String(resto), origen + QLatin1String(resto)));
            }
            for (const QString& f : QDir(disco).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(QDir(disco).filePath(f));
            reparada = dir.filePath(QStringLiteral("reparada.mdb"));
            for (const char* resto : {"", "-wal", "-shm"})
                QFile::remove(reparada + QLatin1String(resto));
            QFile::remove(dir.filePath(QStringLiteral("informe.ini")));
            const ResultadoEnDisco r = ReparaEnDisco(origen, disco, qint64(ocupa * veces),
                                                     dir.filePath(QStringLiteral("informe.ini")), reparada);
            if (r.resultado < 0) {
                ++c.sinDisco;
            } else {
                resultado = r.resultado;
                motivo = r.motivo + QStringLiteral(" (disco de %1 veces)").arg(veces);
                registro = r.registro;
                intacta = r.intacta;
                for (const QString& f : r.archivos)
                    if (f.contains(QLatin1String("copia")) || f.startsWith(u'.'))
                        restos << f;
            }
        }
        if (resultado < 0) {
            const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
            resultado = int(inf.resultado);
            motivo = inf.motivo;
            registro = ArchivoBD::Registro(inf);
            intacta = BytesDe(bd) == dañado && BytesDe(bd + QStringLiteral("-wal")) == diario;
            for (const QString& f : QDir(disco).entryList(QDir::Files | QDir::Hidden))
                if (f.contains(QLatin1String("copia")) || f.startsWith(u'.'))
                    restos << f;
        }
        if (resultado == int(ArchivoBD::Resultado::Fallo)) {
            // The file and its log stay as they were, and nothing beside.
            ++c.fallidos;
            c.noIntactas = intacta && restos.isEmpty() ? 0 : 1;
            EXPECT_TRUE(intacta);
            EXPECT_EQ(restos.join(u' ').toStdString(), "");
            // The programs' own schema is known: a damaged list of tables
            // or header is no reason to give up.
            EXPECT_FALSE(SoloEsquema(d)) << motivo.toStdString();
            std::printf("caso %d, %s, %s: %s | no reparado: %s\n", i, qPrintable(nombreBase), kNombres[d],
                        qPrintable(hecho), qPrintable(motivo));
        } else {
            ASSERT_TRUE(resultado == int(ArchivoBD::Resultado::Reparado)
                        || resultado == int(ArchivoBD::Resultado::Correcto))
                << resultado << motivo.toStdString();
            ++(resultado == int(ArchivoBD::Resultado::Reparado) ? c.reparados : c.sanos);
            const QList<Apartada> apartadas = Apartadas(reparada);
            const Contenido despues = LeeContenido(reparada);
            const Balance b = Compara(antes, legibles, despues, apartadas);
            EXPECT_EQ(b.ajenas.mid(0, 8).join(u' ').toStdString(), "");
            EXPECT_EQ(b.perdidas.mid(0, 8).join(u' ').toStdString(), "");
            QSet<QString> nombradas;
            QMap<QString, qint64> perdidasDichas;
            qint64 dichas = 0;
            for (const QString& l : std::as_const(registro)) {
                if (const auto m = dudosa.match(l); m.hasMatch())
                    nombradas.insert(m.captured(1));
                if (const auto m = aparte.match(l); m.hasMatch())
                    dichas += m.captured(1).toLongLong();
                if (const auto m = borradas.match(l); m.hasMatch())
                    c.borradasDichas += m.captured(1).toLongLong();
                if (const auto m = perdidas.match(l); m.hasMatch())
                    perdidasDichas[m.captured(1)] += m.captured(2).toLongLong();
            }
            EXPECT_EQ(dichas, apartadas.size()) << registro.join(u'\n').toStdString();
            // Exactly once: a row readable before is not both in its table
            // and apart; a table's keys told lost and those kept apart
            // (outside it) are no more than the keys it ever gave out.
            QMap<QString, QSet<qint64>> aparteDe;
            for (const Apartada& a : apartadas)
                for (const QString& t : a.tablas)
                    if (!despues.value(t).contains(a.fila))
                        aparteDe[t].insert(a.fila);
                    else if (legibles.value(t).contains(a.fila)
                             && MismosValores(legibles.value(t).value(a.fila), a.valores) && a.tablas.size() == 1)
                        ++c.dobles;
            // Nor more than the keys it gave out (its counter, else its
            // highest key) that no row of it holds now: a key past the last
            // one given was none of its rows. (A row kept apart as maybe its
            // own holds no key for sure: its key may be what damage wrote.)
            for (auto p = perdidasDichas.cbegin(); p != perdidasDichas.cend(); ++p) {
                const Filas& suyas = antes.value(p.key());
                const qint64 ultima = claves.contains(p.key()) ? claves.value(p.key())
                                      : suyas.isEmpty()        ? 0
                                                               : suyas.lastKey();
                const QList<qint64> ahora = despues.value(p.key()).keys();
                const qint64 ocupadas = std::count_if(ahora.begin(), ahora.end(),
                                                      [&](qint64 k) { return k >= 1 && k <= ultima; });
                if ((claves.contains(p.key()) && p.value() + aparteDe.value(p.key()).size() > claves.value(p.key()))
                    || p.value() > ultima - ocupadas)
                    ++c.dichasDeMas;
            }
            EXPECT_EQ(c.dobles, 0);
            EXPECT_EQ(c.dichasDeMas, 0) << registro.join(u'\n').toStdString();
            if (SoloEsquema(d))
                EXPECT_EQ(c.borradasDichas, 0) << registro.join(u'\n').toStdString();
            // The programs' own description, or the header's fields, made
            // again: every row back in its table.
            if (SoloEsquema(d) && d != ListaTablas)
                EXPECT_EQ(b.apartadas, 0) << registro.join(u'\n').toStdString();
            if (ListaOContadores(d)) {
                EXPECT_EQ(ContadoresAtras(claves, reparada, registro).join(u' ').toStdString(), "")
                    << registro.join(u'\n').toStdString();
                EXPECT_EQ(PerdidasSinDecir(antes, despues, apartadas, registro).join(u' ').toStdString(), "")
                    << registro.join(u'\n').toStdString();
            }
            QStringList sinAviso;
            for (const QString& f : b.cambiadas)
                if (!nombradas.contains(f.section(u' ', 0, 0)))
                    sinAviso << f;
            // But a row of the table without row numbers changed into values
            // that read as sound: its key still in the order of its
            // neighbours, its texts valid (bytes changed inside a value of a
            // record of its tree, an interior page's too). Nothing tells it;
            // counted, not failed.
            QStringList sinAvisoConClave;
            for (const QString& f : std::as_const(sinAviso))
                if (f.section(u' ', 0, 0) != kSinRowid
                    || despues.value(kSinRowid).value(f.section(u' ', 1).toLongLong()).join(u' ').contains(QChar(0xfffd)))
                    sinAvisoConClave << f;
            EXPECT_EQ(sinAvisoConClave.mid(0, 8).join(u' ').toStdString(), "") << registro.join(u'\n').toStdString();
            // What went wrong, with the case that shows it, for a run by hand.
            if (!b.ajenas.isEmpty() || !b.perdidas.isEmpty() || !sinAviso.isEmpty() || b.apartadas > 0 || c.dobles > 0
                || c.dichasDeMas > 0)
                std::printf("caso %d, %s, %s: %s | ajenas: %s | perdidas: %s | cambiadas sin aviso: %s | legibles "
                            "aparte: %lld | dobles %d | pérdidas dichas de más %d\n",
                            i, qPrintable(nombreBase), kNombres[d], qPrintable(hecho),
                            qPrintable(b.ajenas.mid(0, 8).join(QStringLiteral(", "))),
                            qPrintable(b.perdidas.mid(0, 8).join(QStringLiteral(", "))),
                            qPrintable(sinAviso.mid(0, 8).join(QStringLiteral(", "))), (long long)b.apartadas, c.dobles,
                            c.dichasDeMas);
            c.ajenas = int(b.ajenas.size());
            c.perdidas = int(b.perdidas.size());
            c.cambiadas = int(b.cambiadas.size());
            c.cambiadasSinAviso = int(sinAviso.size());
            c.enSuTabla = b.enSuTabla;
            c.apartadasLegibles = b.apartadas;
            c.apartadas = b.apartadasTotal;
        }
        for (Cifras* s : {&total, &porDaño[d], &porBase[nb]}) {
            s->casos += c.casos, s->reparados += c.reparados, s->sanos += c.sanos, s->fallidos += c.fallidos;
            s->sinDisco += c.sinDisco;
            s->legibles += c.legibles, s->enSuTabla += c.enSuTabla, s->apartadasLegibles += c.apartadasLegibles;
            s->apartadas += c.apartadas, s->borradasDichas += c.borradasDichas, s->ajenas += c.ajenas;
            s->perdidas += c.perdidas, s->cambiadasSinAviso += c.cambiadasSinAviso, s->cambiadas += c.cambiadas;
            s->dobles += c.dobles, s->dichasDeMas += c.dichasDeMas, s->noIntactas += c.noIntactas;
        }
    }
    auto imprime = [](const QString& nombre, const Cifras& s) {
        std::printf("%-18s archivos %4d: reparados %4d, sanos %3d, fallidos %3d (no intactos %d), sin disco %d | filas "
                    "legibles %8lld, en su tabla %8lld, aparte %6lld (de %6lld apartadas) | borradas dejadas fuera "
                    "%6lld | ajenas %d, perdidas %d, dobles %d, pérdidas dichas de más %d, cambiadas %d (sin aviso "
                    "%d)\n",
                    qPrintable(nombre), s.casos, s.reparados, s.sanos, s.fallidos, s.noIntactas, s.sinDisco, s.legibles,
                    s.enSuTabla, s.apartadasLegibles, s.apartadas, s.borradasDichas, s.ajenas, s.perdidas, s.dobles,
                    s.dichasDeMas, s.cambiadas, s.cambiadasSinAviso);
    };
    for (int d = 0; d < NumDaños; ++d)
        imprime(QString::fromUtf8(kNombres[d]), porDaño[d]);
    for (int nb = 0; nb < kBases; ++nb)
        imprime(QStringLiteral("%1 %2").arg(kTamaños[nb % 3]).arg(nb >= 3 ? "wal" : "delete"), porBase[nb]);
    imprime(QStringLiteral("total"), total);
}

TEST(ReparacionAlAzar, NingunaFilaCambiaDeTablaNiVuelveBorrada)
{
    std::vector<Daño> tipos;
    for (int d = 0; d < NumDaños; ++d)
        if (!ListaOContadores(d))
            tipos.push_back(Daño(d));
    Recorre(tipos);
}

// The free list and the counters: no live row told deleted on a guess, no
// counter set back without a line.
TEST(ReparacionAlAzar, NingunaFilaVivaPasaPorBorradaNiUnContadorVuelveAtras)
{
    Recorre({HijoLibre, Tronco, Contadores, ContadoresYHoja, HijoLibreDañado, HojaLibreDañada});
}
} // namespace
