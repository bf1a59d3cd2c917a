// The rule that tells a loose row deleted, and the counters of keys, on the
// real database at each page size and journal mode, with deleted questions on
// free pages (the highest keys among them): a row is left out as deleted only
// where the free list was read whole and lists its page; a row its table's
// tree reaches and statements read soundly stays in its table, unless a
// loose leaf claims its range too (then it goes apart, under its table); no
// live row goes without a line, no deleted row comes back, even through a
// child pointer that leads into a free page; no counter goes back.
#include "maintenance/ArchivoBD.h"
#include "maintenance/PaginasBD.h"
#include "maintenance/ReparaFilasPrueba.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {
using namespace ReparaFilasPrueba;

const int kTamaños[] = {1024, 4096, 65536};
// The questions with the highest keys, deleted last: their counter is above
// every live key.
constexpr int kUltimasBorradas = 40;

struct Base {
    QString ruta;
    int tp = 4096;
    bool wal = false;
    Contenido antes;
    QMap<QString, qint64> contadores;
    // Per table: the highest key of a row of its shape on the free list's
    // leaves (deleted, or an old copy).
    QMap<QString, qint64> enLibres;
};

qint64 Entero32(const QByteArray& b, qsizetype donde)
{
    return qFromBigEndian<quint32>(b.constData() + donde);
}

// The highest key on the leaves of the free list whose every row holds that
// many values.
qint64 MayorEnLibres(const Base& b, qint64 valores)
{
    qint64 mayor = 0;
    for (qint64 tronco = Entero32(PaginaActual(b.ruta, 1, b.tp), 32); tronco > 0;) {
        const QByteArray t = PaginaActual(b.ruta, tronco, b.tp);
        for (qint64 i = 0, n = Entero32(t, 4); i < n && 12 + 4 * i <= b.tp; ++i) {
            const QByteArray p = PaginaActual(b.ruta, Entero32(t, 8 + 4 * i), b.tp);
            const auto* d = reinterpret_cast<const unsigned char*>(p.constData());
            if (d[0] != 13)
                continue;
            qint64 alto = 0;
            bool suyas = true;
            for (int c = 0, celdas = (d[3] << 8) | d[4]; c < celdas && suyas; ++c) {
                qsizetype pos = (d[8 + 2 * c] << 8) | d[9 + 2 * c];
                std::int64_t carga = 0, k = 0, cabecera = 0, tipo = 0;
                PaginasBD::LeeVarint(d, p.size(), pos, carga);
                PaginasBD::LeeVarint(d, p.size(), pos, k);
                const qsizetype inicio = pos;
                PaginasBD::LeeVarint(d, p.size(), pos, cabecera);
                qint64 cuantos = 0;
                while (pos < inicio + cabecera && PaginasBD::LeeVarint(d, p.size(), pos, tipo))
                    ++cuantos;
                suyas = cuantos == valores;
                alto = std::max<qint64>(alto, k);
            }
            if (suyas)
                mayor = std::max(mayor, alto);
        }
        tronco = Entero32(t, 0);
    }
    return mayor;
}

void HazBase(Base& b, const QString& ruta, int tp, bool wal)
{
    b.ruta = ruta;
    b.tp = tp;
    b.wal = wal;
    EscribeBaseLlena(ruta, tp);
    if (wal)
        CambiosEnElDiario(ruta);
    const QByteArray borra = "pragma secure_delete=off; delete from Preguntas where \"Index\" > (select max(\"Index\") "
                             "from Preguntas) - "
                             + QByteArray::number(kUltimasBorradas) + "; delete from PregTest where \"Index\" between 3001 and 3400;";
    if (wal)
        DejaEnElDiario(ruta, borra);
    else
        EjecutaEn(ruta, borra);
    b.antes = LeeContenido(ruta);
    b.contadores = Contadores(ruta);
    for (auto c = b.contadores.cbegin(); c != b.contadores.cend(); ++c)
        b.enLibres.insert(c.key(), MayorEnLibres(b, Enteros(ruta, QStringLiteral("select count(*) from "
                                                                                "pragma_table_info('%1');")
                                                                  .arg(c.key()))
                                                         .value(0)));
}

// A base with its log copied to bd, which its owner may write.
void Copia(const QString& base, const QString& bd)
{
    for (const char* resto : {"", "-wal"})
        if (QFileInfo::exists(base + QLatin1String(resto)))
            ASSERT_TRUE(QFile::copy(base + QLatin1String(resto), bd + QLatin1String(resto)));
    QFile(bd).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QFile(bd + QStringLiteral("-wal")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// Leads the child pointer at donde on page padre to page destino.
void LlevaA(const QString& bd, int tp, qint64 padre, int donde, qint64 destino)
{
    QByteArray puntero(4, '\0');
    qToBigEndian<quint32>(quint32(destino), puntero.data());
    EscribePagina(bd, padre, tp, donde, puntero);
}

// Leads the child pointer at donde on page padre to the free page libre
// and zeroes the free list's trunk: the leaf it led to is cut off from its
// tree, and the free list no longer says which pages are free.
void CortaDeSuArbol(const QString& bd, int tp, qint64 padre, int donde, qint64 libre)
{
    const qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32);
    ASSERT_GT(tronco, 0);
    LlevaA(bd, tp, padre, donde, libre);
    EscribePagina(bd, tronco, tp, 0, QByteArray(tp, '\0'));
}

// A damaged file repaired, against its rows before the damage.
struct Reparada {
    ArchivoBD::Informe inf;
    QStringList registro;
    Contenido legibles, despues;
    QList<Apartada> apartadas;
    Balance balance;
};

// Repairs bd: no deleted row comes back, none goes into a table not its
// own, and no row statements could read is lost.
void ReparaYCompara(const QString& bd, const Contenido& antes, Reparada& r)
{
    r.legibles = ContenidoLegible(bd, antes);
    r.inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(r.inf.resultado, ArchivoBD::Resultado::Reparado) << r.inf.motivo.toStdString();
    r.registro = ArchivoBD::Registro(r.inf);
    r.despues = LeeContenido(bd);
    r.apartadas = Apartadas(bd);
    r.balance = Compara(antes, r.legibles, r.despues, r.apartadas);
    const std::string registro = r.registro.join(u'\n').toStdString();
    EXPECT_EQ(r.balance.ajenas.mid(0, 8).join(u' ').toStdString(), "") << registro;
    EXPECT_EQ(r.balance.perdidas.mid(0, 8).join(u' ').toStdString(), "") << registro;
}

// The pages some tree of the file reaches.
QSet<qint64> EnArboles(const QString& bd)
{
    const QList<qint64> l = Enteros(bd, QStringLiteral("select pageno from dbstat;"));
    return QSet<qint64>(l.begin(), l.end());
}

// Interior pages of a table that no tree reaches: old ones, left free.
QList<qint64> InterioresViejas(const QString& bd, int tp)
{
    const QSet<qint64> enArboles = EnArboles(bd);
    QList<qint64> r;
    for (qint64 p = 2; p <= QFileInfo(bd).size() / tp; ++p)
        if (!enArboles.contains(p) && PaginaActual(bd, p, tp).at(0) == char(5))
            r << p;
    return r;
}

// A copy of base at bd, which its owner may write, with those pages zeroed.
void CopiaSin(const QString& base, const QString& bd, int tp, const QList<qint64>& paginas)
{
    ASSERT_TRUE(QFile::copy(base, bd));
    QFile(bd).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    for (qint64 p : paginas)
        EscribePagina(bd, p, tp, 0, QByteArray(tp, '\0'));
}

// The keys of the rows kept apart that may be the table's, in order.
QList<qint64> ApartadasDe(const Reparada& x, const QString& tabla)
{
    QList<qint64> r;
    for (const Apartada& a : x.apartadas)
        if (a.tablas.contains(tabla))
            r << a.fila;
    std::sort(r.begin(), r.end());
    return r;
}

// The real database at page size tp, its table of texts (which no index
// speaks for) given n rows, then the statements of borra run; secure
// deletion off.
void BaseConTextos(const QString& bd, int tp, int n, const QByteArray& borra)
{
    EscribeBaseActual(bd);
    if (tp != 4096)
        EjecutaEn(bd, "pragma page_size=" + QByteArray::number(tp) + "; vacuum;");
    EjecutaEn(bd, "pragma secure_delete=off;"
                  "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                      + QByteArray::number(n)
                      + ") insert into Textos (Cod, Creador, Texto, \"Desc\", Categ) "
                        "select i, 77, 'Texto ' || i || ' ' || hex(randomblob(40)), 'Texto ' || i, 1 from n;"
                      + borra);
}

// BaseConTextos with the middle of the table deleted, which leaves old
// interior pages of it on the free list: its rows before, counted.
int BaseSinElMedioDeTextos(const QString& bd, int tp)
{
    const int n = tp == 1024 ? 6000 : 40000;
    BaseConTextos(
        bd, tp, n,
        QStringLiteral("delete from Textos where \"Index\" between %1 and %2;").arg(n / 4).arg(n * 3 / 4).toUtf8());
    return n;
}

// The free list's trunk zeroed; bd repaired into r, and a copy of it at
// copia with the pages viejas zeroed too into s, to tell what they change.
void ReparaConYSin(const QString& bd, const QString& copia, int tp, qint64 tronco, const QList<qint64>& viejas,
                   const Contenido& antes, Reparada& r, Reparada& s)
{
    EscribePagina(bd, tronco, tp, 0, QByteArray(tp, '\0'));
    ASSERT_NO_FATAL_FAILURE(CopiaSin(bd, copia, tp, viejas));
    ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
    ASSERT_NO_FATAL_FAILURE(ReparaYCompara(copia, antes, s));
    EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "");
}

enum class Daño { HijoLibreSinTronco, Tronco, Contadores, ContadoresYUltimaHoja, ContadorMenorYUltimaHoja };

struct Caso {
    Daño daño;
    const char* nombre;
    const char* tabla = nullptr; // whose last leaf is lost
    bool conIndice = false;      // an index lists its keys
    // The free list lost with the header's fields that lead to it (a torn
    // write of page 1: it reads as empty), not with its trunk's page.
    bool listaEnLaCabecera = false;
};

// The counter no repair may set a table below: its own, but where no key
// above some lower one is left anywhere in the file (the rows deleted last
// in the middle of a leaf, the table's last leaf lost without an index).
qint64 Suelo(const Base& b, const QString& t, const Caso& c)
{
    const qint64 antes = b.contadores.value(t);
    const qint64 libres = b.enLibres.value(t);
    if (c.tabla && t == QString::fromUtf8(c.tabla) && !c.conIndice)
        return std::min(antes, libres);
    const qint64 vivas = b.antes.value(t).isEmpty() ? 0 : b.antes.value(t).lastKey();
    return std::min(antes, std::max(vivas, libres));
}

// Writes, over the number of table's row on the counters' leaf, valor in
// the bytes that number takes: the page still adds up.
void BajaContador(const QString& bd, int tp, const QByteArray& tabla, qint64 valor)
{
    const qint64 raiz = RaizDe(bd, QStringLiteral("sqlite_sequence"));
    ASSERT_GT(raiz, 1);
    const QByteArray p = PaginaActual(bd, raiz, tp);
    const auto* d = reinterpret_cast<const unsigned char*>(p.constData());
    ASSERT_EQ(d[0], 13);
    static const int anchos[] = {0, 1, 2, 3, 4, 6, 8};
    for (int c = 0, celdas = (d[3] << 8) | d[4]; c < celdas; ++c) {
        qsizetype pos = (d[8 + 2 * c] << 8) | d[9 + 2 * c];
        std::int64_t carga = 0, k = 0, cabecera = 0, texto = 0, numero = 0;
        PaginasBD::LeeVarint(d, p.size(), pos, carga);
        PaginasBD::LeeVarint(d, p.size(), pos, k);
        const qsizetype inicio = pos;
        PaginasBD::LeeVarint(d, p.size(), pos, cabecera);
        PaginasBD::LeeVarint(d, p.size(), pos, texto);
        PaginasBD::LeeVarint(d, p.size(), pos, numero);
        const qsizetype largo = (texto - 13) / 2;
        if (p.mid(inicio + cabecera, largo) != tabla)
            continue;
        ASSERT_TRUE(numero >= 1 && numero <= 6);
        const int ancho = anchos[numero];
        ASSERT_LT(valor, qint64(1) << (8 * ancho - 1));
        QByteArray b(ancho, '\0');
        for (int i = 0; i < ancho; ++i)
            b[ancho - 1 - i] = char((valor >> (8 * i)) & 0xff);
        EscribePagina(bd, raiz, tp, int(inicio + cabecera + largo), b);
        return;
    }
    FAIL() << "sin contador de " << tabla.constData();
}

// Damages bd as the case says, where the engine reads each page.
void Daña(const Base& b, const QString& bd, const Caso& c)
{
    const QByteArray ceros(b.tp, '\0');
    const qint64 tronco = Entero32(PaginaActual(bd, 1, b.tp), 32);
    auto pierdeLaLista = [&] {
        if (c.listaEnLaCabecera)
            EscribePagina(bd, 1, b.tp, 32, QByteArray(8, '\0'));
        else
            EscribePagina(bd, tronco, b.tp, 0, ceros);
    };
    switch (c.daño) {
    case Daño::HijoLibreSinTronco: {
        // Rows of the deleted middle of the table: their range is still in
        // its tree.
        const auto [libre, primera] = HojaLibreEntre(bd, b.tp, 1000, 2000);
        ASSERT_GT(libre, 0);
        const auto [padre, donde] = PunteroHacia(bd, b.tp, QStringLiteral("Preguntas"), primera);
        ASSERT_GT(padre, 0);
        ASSERT_GT(tronco, 0);
        LlevaA(bd, b.tp, padre, donde, libre);
        pierdeLaLista();
        break;
    }
    case Daño::Tronco:
        ASSERT_GT(tronco, 0);
        pierdeLaLista();
        break;
    case Daño::ContadorMenorYUltimaHoja:
    case Daño::ContadoresYUltimaHoja: {
        const QList<qint64> hojas =
            Enteros(bd, QStringLiteral("select pageno from dbstat where name = '%1' and pagetype = 'leaf' order by "
                                       "path;").arg(QString::fromUtf8(c.tabla)));
        ASSERT_GT(hojas.size(), c.daño == Daño::ContadorMenorYUltimaHoja ? 1 : 0);
        if (c.daño == Daño::ContadorMenorYUltimaHoja) {
            // The table's counter in its cell written over with a number
            // below the keys its other leaves keep, in as many bytes.
            const QList<qint64> antes = ClavesDeHoja(PaginaActual(bd, hojas[hojas.size() - 2], b.tp));
            ASSERT_FALSE(antes.isEmpty());
            ASSERT_NO_FATAL_FAILURE(BajaContador(bd, b.tp, QByteArray(c.tabla), antes.last() / 2));
            EscribePagina(bd, hojas.last(), b.tp, 0, ceros);
            break;
        }
        EscribePagina(bd, hojas.last(), b.tp, 0, ceros);
        [[fallthrough]];
    }
    case Daño::Contadores:
        const qint64 raiz = RaizDe(bd, QStringLiteral("sqlite_sequence"));
        ASSERT_GT(raiz, 1);
        EscribePagina(bd, raiz, b.tp, 0, ceros);
        break;
    }
}

class FilasBorradasYContadores : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        for (int i = 0; i < 6; ++i)
            HazBase(bases_[i], dir_->filePath(QStringLiteral("Base%1.mdb").arg(i)), kTamaños[i % 3], i >= 3);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    // The case on each base: the repair's rows against the file before.
    void Prueba(const Caso& caso)
    {
        for (const Base& b : bases_) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(caso.nombre)).arg(b.tp)
                             .arg(b.wal ? "wal" : "delete").toStdString());
            QTemporaryDir aqui;
            const QString bd = aqui.filePath(QStringLiteral("BD.mdb"));
            ASSERT_NO_FATAL_FAILURE(Copia(b.ruta, bd));
            ASSERT_NO_FATAL_FAILURE(Daña(b, bd, caso));
            const Contenido legibles = ContenidoLegible(bd, b.antes);
            const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
            ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
            const QStringList registro = ArchivoBD::Registro(inf);
            const QString todo = registro.join(u'\n');
            SCOPED_TRACE(todo.toStdString());
            const Contenido despues = LeeContenido(bd);
            const QList<Apartada> apartadas = Apartadas(bd);
            const Balance balance = Compara(b.antes, legibles, despues, apartadas);
            // No deleted row back, none in a table not its own, even where
            // its table's tree leads to it.
            EXPECT_EQ(balance.ajenas.mid(0, 8).join(u' ').toStdString(), "");
            // What statements read soundly from its table stays there; but,
            // with the free list not read whole, a leaf of a table no index
            // speaks for whose range a loose leaf of its rows' shape claims
            // too: which of the two is live (the other a free page of
            // deleted rows) cannot be told, and the rows not on both go
            // apart, under their table alone.
            EXPECT_EQ(balance.perdidas.mid(0, 8).join(u' ').toStdString(), "");
            if (caso.daño == Daño::HijoLibreSinTronco || caso.daño == Daño::Tronco) {
                for (const Apartada& a : apartadas)
                    for (const QString& t : a.tablas)
                        if (legibles.value(t).contains(a.fila) && MismosValores(legibles.value(t).value(a.fila), a.valores))
                            EXPECT_EQ(a.tablas, QStringList{t}) << a.fila;
            } else {
                EXPECT_EQ(balance.apartadas, 0);
            }
            EXPECT_EQ(PerdidasSinDecir(b.antes, despues, apartadas, registro).join(u' ').toStdString(), "");
            if (!balance.perdidas.isEmpty() || balance.apartadas > 0)
                EXPECT_TRUE(inf.ConPerdidas());
            // No counter goes back below a key the file still holds; one
            // rebuilt is told.
            const QMap<QString, qint64> contadores = Contadores(bd);
            for (auto c = b.contadores.cbegin(); c != b.contadores.cend(); ++c)
                EXPECT_GE(contadores.value(c.key()), Suelo(b, c.key(), caso)) << c.key().toStdString();
            if (caso.daño == Daño::Contadores || caso.daño == Daño::ContadoresYUltimaHoja)
                EXPECT_TRUE(todo.contains(QStringLiteral("Tabla Preguntas: su contador de claves estaba dañado; se ha "
                                                         "rehecho en %1")
                                              .arg(contadores.value(QStringLiteral("Preguntas")))));
            if (caso.daño == Daño::ContadorMenorYUltimaHoja)
                EXPECT_TRUE(todo.contains(QStringLiteral("Tabla %1: su contador de claves estaba dañado; se ha rehecho en %2")
                                              .arg(QString::fromUtf8(caso.tabla))
                                              .arg(contadores.value(QString::fromUtf8(caso.tabla)))));
            // With the counters' page lost, each table that gave a key is
            // told its counter rebuilt; one that never gave any (no key in
            // the file, its tree whole and empty) is not, unless it lost rows.
            if (caso.daño == Daño::Contadores || caso.daño == Daño::ContadoresYUltimaHoja)
                for (auto c = b.contadores.cbegin(); c != b.contadores.cend(); ++c)
                    if (c.value() > 0)
                        EXPECT_TRUE(todo.contains(QStringLiteral("Tabla %1: su contador de claves estaba dañado; se ha "
                                                                 "rehecho en ").arg(c.key())))
                            << c.key().toStdString();
            static const QRegularExpression enCero(
                QStringLiteral("^Tabla (\\S+): su contador de claves estaba dañado; se ha rehecho en 0,"));
            for (const QString& l : registro)
                if (const auto m = enCero.match(l); m.hasMatch())
                    EXPECT_FALSE(registro.filter(QStringLiteral("Tabla %1: se perdi").arg(m.captured(1))).isEmpty())
                        << l.toStdString();
            // Its last rows lost with its counter: how many cannot be told.
            if (caso.tabla && !caso.conIndice)
                EXPECT_TRUE(registro.contains(QStringLiteral("Tabla %1: se perdieron filas, y no se puede saber cuántas.")
                                                  .arg(QString::fromUtf8(caso.tabla))));
        }
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline Base bases_[6];
};

TEST_F(FilasBorradasYContadores, UnHijoQueLlevaAUnaPaginaLibreSinTroncoNoPierdeFilasVivasSinDecirlo)
{
    Prueba({Daño::HijoLibreSinTronco, "hijo a página libre, sin tronco"});
}

TEST_F(FilasBorradasYContadores, SinElTroncoDeLaListaLibreLasFilasLegiblesSiguenEnSuTabla)
{
    Prueba({Daño::Tronco, "tronco"});
}

TEST_F(FilasBorradasYContadores, ConLaListaLibrePerdidaEnLaCabeceraNoSeDanPorBorradasFilasVivas)
{
    Prueba({Daño::HijoLibreSinTronco, "hijo a página libre, lista perdida en la cabecera", nullptr, false, true});
    Prueba({Daño::Tronco, "lista perdida en la cabecera", nullptr, false, true});
}

// A table no index speaks for, its free list lost and a child pointer of
// its tree led elsewhere: into a free page that held rows of its own
// deleted since (marca names them; the pointer goes to the range of its
// first key in (desde, hasta]: two pages claim the range), or into the
// trunk's page. The list is lost with its trunk's page (which then holds
// nothing: the live leaf is only loose), or with the header's fields that
// lead to it (a torn write of page 1: the list reads as empty).
struct HijoSinIndice {
    const char* tabla;
    const char* marca = nullptr; // the free page's rows hold it; none: the pointer goes to the trunk
    qint64 desde = 0, hasta = 0;
};

// A leaf of the free list with more than one row, some key in (desde,
// hasta], whose bytes hold marca; the page and that key, none: {0, 0}.
std::pair<qint64, qint64> HojaLibreCon(const QString& ruta, int tp, const QByteArray& marca, qint64 desde, qint64 hasta)
{
    for (qint64 tronco = Entero32(PaginaActual(ruta, 1, tp), 32), troncos = 0; tronco > 0 && troncos < 1000; ++troncos) {
        const QByteArray t = PaginaActual(ruta, tronco, tp);
        for (qint64 i = 0, n = Entero32(t, 4); i < n && 12 + 4 * i <= tp; ++i) {
            const qint64 p = Entero32(t, 8 + 4 * i);
            const QByteArray pagina = PaginaActual(ruta, p, tp);
            const QList<qint64> claves = ClavesDeHoja(pagina);
            if (claves.size() < 2 || !pagina.contains(marca))
                continue;
            for (qint64 k : claves)
                if (k > desde && k <= hasta)
                    return {p, k};
        }
        tronco = Entero32(t, 0);
    }
    return {0, 0};
}

TEST_F(FilasBorradasYContadores, UnHijoQueLlevaAUnaHojaLibreDeUnaTablaSinIndiceNoDevuelveSusFilasBorradas)
{
    const HijoSinIndice casos[] = {{"Textos", "Texto ", 1600, 3600}, {"Videos", "Vídeo ", 1200, 2500}, {"Imagenes"}};
    QTemporaryDir dir;
    Base sinIndice[6];
    for (int i = 0; i < 6; ++i) {
        Base& b = sinIndice[i];
        b = bases_[i];
        b.ruta = dir.filePath(QStringLiteral("Base%1.mdb").arg(i));
        ASSERT_NO_FATAL_FAILURE(Copia(bases_[i].ruta, b.ruta));
        ASSERT_NO_FATAL_FAILURE(BorraFilasSinIndice(b.ruta, b.wal));
        b.antes = LeeContenido(b.ruta);
    }
    for (const HijoSinIndice& caso : casos)
        for (const Base& b : sinIndice)
            for (const bool enLaCabecera : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(QString::fromUtf8(caso.tabla)).arg(b.tp)
                                 .arg(b.wal ? "wal" : "delete", enLaCabecera ? "header" : "trunk").toStdString());
                const QString tabla = QString::fromUtf8(caso.tabla);
                QTemporaryDir aqui;
                const QString bd = aqui.filePath(QStringLiteral("BD.mdb"));
                ASSERT_NO_FATAL_FAILURE(Copia(b.ruta, bd));
                const Contenido& antes = b.antes;
                const qint64 tronco = Entero32(PaginaActual(bd, 1, b.tp), 32);
                ASSERT_GT(tronco, 0);
                qint64 destino = tronco, clave = 600;
                if (caso.marca) {
                    std::tie(destino, clave) = HojaLibreCon(bd, b.tp, caso.marca, caso.desde, caso.hasta);
                    ASSERT_GT(destino, 0);
                }
                const auto [padre, donde] = PunteroHacia(bd, b.tp, tabla, clave);
                ASSERT_GT(padre, 0);
                LlevaA(bd, b.tp, padre, donde, destino);
                if (enLaCabecera)
                    EscribePagina(bd, 1, b.tp, 32, QByteArray(8, '\0'));
                else
                    EscribePagina(bd, tronco, b.tp, 0, QByteArray(b.tp, '\0'));
                // No deleted row back in any table, even one its tree led to.
                Reparada r;
                ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
                SCOPED_TRACE(r.registro.join(u'\n').toStdString());
                const Contenido& despues = r.despues;
                const QList<Apartada>& apartadas = r.apartadas;
                const Contenido& legibles = r.legibles;
                EXPECT_EQ(PerdidasSinDecir(antes, despues, apartadas, r.registro).join(u' ').toStdString(), "");
                EXPECT_TRUE(r.inf.ConPerdidas());
                // The live leaf cut off is kept apart, under its table.
                const Filas& vivas = antes.value(tabla);
                QSet<qint64> aparte;
                for (const Apartada& a : apartadas)
                    if (a.tablas.contains(tabla) && vivas.contains(a.fila) && MismosValores(vivas.value(a.fila), a.valores))
                        aparte.insert(a.fila);
                for (auto f = vivas.cbegin(); f != vivas.cend(); ++f)
                    EXPECT_TRUE(despues.value(tabla).contains(f.key()) || aparte.contains(f.key())) << f.key();
                // With nothing to claim the range but the live leaf, the rows
                // its tree still reaches stay in their table.
                if (!caso.marca)
                    for (auto f = legibles.value(tabla).cbegin(); f != legibles.value(tabla).cend(); ++f)
                        EXPECT_TRUE(despues.value(tabla).contains(f.key())) << f.key();
            }
}

// Takes rows into the table of texts, in the file's journal mode, until the
// first trunk of the free list lists no page (its pages all taken; the engine
// takes the trunk itself only at the next page it needs) while another trunk
// follows it: false where the list has a single trunk.
bool VaciaElPrimerTronco(const QString& bd, int tp, bool wal)
{
    const qint64 primero = Entero32(PaginaActual(bd, 1, tp), 32);
    const QByteArray tronco = PaginaActual(bd, primero, tp);
    if (primero <= 0 || Entero32(tronco, 0) == 0)
        return false;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(bd).constData(), &db);
    RegistraFuncionesAccess(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto libres = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "pragma freelist_count;", -1, &st, nullptr);
        const qint64 n = st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    };
    bool bien = sqlite3_exec(db, wal ? "pragma journal_mode=wal; pragma wal_autocheckpoint=0; begin;" : "begin;",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
    // The pages of the other trunks: the engine takes pages from the first.
    const qint64 resto = libres() - 1 - Entero32(tronco, 4);
    // Rows small enough that each takes at most one page.
    const QByteArray fila = "insert into Textos (Cod, Creador, Texto, \"Desc\", Categ) values (1, 77, 'Nuevo ' || "
                            "hex(randomblob(" + QByteArray::number(tp / 16) + ")), 'Nuevo', 1);";
    while (bien && libres() > resto + 1)
        bien = sqlite3_exec(db, fila.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    bien = bien && libres() == resto + 1 && sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return bien;
}

// The header's fields that lead to the free list lost (a torn write of page
// 1), every tree sound: the list's trunks, found where no tree reaches, still
// tell its pages free, a trunk that lists no page too where a trunk of the
// list leads to it. No row leaves its table for a deleted one of its range,
// none is kept apart, and no free page is told unreadable.
TEST_F(FilasBorradasYContadores, SinLaListaEnLaCabeceraNingunaFilaSaleDeSuTabla)
{
    for (bool troncoVacio : {false, true}) {
        int vaciados = 0;
        for (const Base& b : bases_) {
            SCOPED_TRACE(QStringLiteral("%1 %2%3").arg(b.tp).arg(b.wal ? "wal" : "delete")
                             .arg(troncoVacio ? ", un tronco vacío" : "").toStdString());
            QTemporaryDir aqui;
            const QString bd = aqui.filePath(QStringLiteral("BD.mdb"));
            ASSERT_NO_FATAL_FAILURE(Copia(b.ruta, bd));
            if (troncoVacio && !VaciaElPrimerTronco(bd, b.tp, b.wal))
                continue;
            vaciados += troncoVacio;
            const Contenido antes = troncoVacio ? LeeContenido(bd) : b.antes;
            ASSERT_GT(Entero32(PaginaActual(bd, 1, b.tp), 32), 0);
            EscribePagina(bd, 1, b.tp, 32, QByteArray(8, '\0'));
            Reparada r;
            ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
            const std::string registro = r.registro.join(u'\n').toStdString();
            qint64 vivas = 0;
            for (const Filas& f : antes)
                vivas += f.size();
            EXPECT_EQ(r.balance.enSuTabla, vivas) << registro;
            EXPECT_EQ(r.balance.apartadasTotal, 0) << registro;
            EXPECT_EQ(r.inf.paginasIlegibles, 0) << registro;
        }
        // The smallest pages hold lists of more than one trunk.
        if (troncoVacio)
            EXPECT_GE(vaciados, 2);
    }
}

TEST_F(FilasBorradasYContadores, SinLaPaginaDeContadoresNingunoVuelveAtras)
{
    Prueba({Daño::Contadores, "contadores"});
}

TEST_F(FilasBorradasYContadores, SinContadoresNiLaUltimaHojaNoSePierdenFilasSinDecirlo)
{
    Prueba({Daño::ContadoresYUltimaHoja, "contadores y última hoja", "Preguntas"});
    Prueba({Daño::ContadoresYUltimaHoja, "contadores y última hoja", "Alumnos"});
    Prueba({Daño::ContadoresYUltimaHoja, "contadores y última hoja", "PregTest", true});
    // Its one leaf: every row it had, its counter and its keys gone.
    Prueba({Daño::ContadoresYUltimaHoja, "contadores y su única hoja", "TiposTest"});
}

// A table's counter written over, lower than keys its sound leaves keep (a
// counter's page that still adds up), and its last leaf lost: the counter
// cannot be the last key handed out, and how many rows went with the leaf
// cannot be told.
TEST_F(FilasBorradasYContadores, UnContadorMenorQueSusClavesNoCuentaLasFilasPerdidas)
{
    Prueba({Daño::ContadorMenorYUltimaHoja, "contador menor y última hoja", "Alumnos"});
    Prueba({Daño::ContadorMenorYUltimaHoja, "contador menor y última hoja", "Preguntas"});
}

// A table's child pointer for its highest keys led into a free leaf of
// deleted questions, whose keys lie past every key the table gave out: its
// last leaf is left loose, and those rows are kept apart as maybe its own,
// their keys kept free in its counter. The loss told is counted against the
// keys it gave out, never more than those no row of it now holds.
TEST_F(FilasBorradasYContadores, UnaPerdidaDichaNoPasaDeLasClavesQueLaTablaDio)
{
    const QString tabla = QStringLiteral("Videos");
    static const QRegularExpression dicha(QStringLiteral("^Tabla Videos: se perdi\\S+ hasta (\\d+) filas?\\.$"));
    for (const Base& b : bases_) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(b.tp).arg(b.wal ? "wal" : "delete").toStdString());
        QTemporaryDir aqui;
        const QString bd = aqui.filePath(QStringLiteral("BD.mdb"));
        ASSERT_NO_FATAL_FAILURE(Copia(b.ruta, bd));
        const qint64 ultima = b.contadores.value(tabla);
        ASSERT_GT(ultima, 0);
        const auto [libre, clave] = HojaLibreCon(bd, b.tp, QByteArrayLiteral("Pregunta n"), ultima,
                                                 std::numeric_limits<qint64>::max());
        ASSERT_GT(libre, 0);
        const qint64 raiz = RaizDe(bd, tabla);
        ASSERT_EQ(PaginaActual(bd, raiz, b.tp).at(0), char(5));
        LlevaA(bd, b.tp, raiz, 8, libre);
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, b.antes, r));
        SCOPED_TRACE(r.registro.join(u'\n').toStdString());
        EXPECT_EQ(PerdidasSinDecir(b.antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "");
        const Filas& suyas = r.despues.value(tabla);
        qint64 ocupadas = 0, pasadas = 0;
        for (auto f = suyas.cbegin(); f != suyas.cend(); ++f)
            ocupadas += f.key() >= 1 && f.key() <= ultima;
        for (const Apartada& a : r.apartadas)
            pasadas += a.tablas.contains(tabla) && a.fila > ultima;
        EXPECT_GT(pasadas, 0);
        for (const QString& l : r.registro)
            if (const auto m = dicha.match(l); m.hasMatch())
                EXPECT_LE(m.captured(1).toLongLong(), ultima - ocupadas);
    }
}

// A cell of a leaf of PregTest whose payload's length alone was written over,
// larger: the record it holds still reads whole, with bytes left over, which
// the engine will not read whole. In the leaf's place in its tree, and cut
// off from it by a child pointer led into a free page of the table's deleted
// rows with the free list's trunk lost. The row is not lost: in its table,
// told as read from a damaged page, or kept apart under its table. The same
// write may have begun in the cell before it, ending on that length: that
// cell's key made shorter (a gap before the cell) or its length larger (it
// overlaps the cell, or so much larger that it reads as a payload going on
// in other pages, which lead nowhere), and it no longer reads. Where the
// program cannot tell (a sound cell before it on a page that does not add
// up for another reason, or a free block before it that overlaps it) the
// row is not read, and told lost.
TEST_F(FilasBorradasYContadores, UnaCeldaConSuLargoEscritoEncimaNoPierdeSuFila)
{
    const QString tabla = QStringLiteral("PregTest");
    int cortadas = 0;
    enum Vecina { Sola, ClaveCorta, LargoVecino, LargoQueSigue, SanaConFragmentos, BloqueLibre };
    static const char* const nombres[] = {"sola", "su clave más corta", "su largo mayor",
                                          "su largo tan grande que sigue en otras páginas",
                                          "sana, los fragmentos de la hoja mal contados",
                                          "un bloque libre que la pisa"};
    for (const Base& b : bases_)
        for (const bool cortada : {false, true})
            for (const Vecina vecina : {Sola, ClaveCorta, LargoVecino, LargoQueSigue, SanaConFragmentos, BloqueLibre}) {
                SCOPED_TRACE(QStringLiteral("%1 %2%3, la celda de antes %4")
                                 .arg(b.tp)
                                 .arg(b.wal ? "wal" : "delete")
                                 .arg(cortada ? ", la hoja cortada de su árbol" : "")
                                 .arg(QString::fromUtf8(nombres[vecina]))
                                 .toStdString());
                QTemporaryDir aqui;
                const QString bd = aqui.filePath(QStringLiteral("BD.mdb"));
                ASSERT_NO_FATAL_FAILURE(Copia(b.ruta, bd));
                // A free leaf of the table's deleted rows, and the leaf live
                // rows of that range lie on.
                auto [libre, primera] = HojaLibreEntre(bd, b.tp, 2000, 2600);
                if (libre == 0)
                    std::tie(libre, primera) = HojaLibreEntre(bd, b.tp, 3000, 3400);
                // The largest pages hold the deleted rows beside live ones.
                if (cortada && libre == 0)
                    continue;
                cortadas += cortada;
                const auto [padre, donde] = PunteroHacia(bd, b.tp, tabla, cortada ? primera : 2700);
                ASSERT_GT(padre, 0);
                const qint64 hoja = Entero32(PaginaActual(bd, padre, b.tp), donde);
                QByteArray pagina = PaginaActual(bd, hoja, b.tp);
                const QList<qint64> claves = ClavesDeHoja(pagina);
                // A live row in the leaf's middle.
                QList<qsizetype> vivas;
                for (qsizetype j = 0; j < claves.size(); ++j)
                    if (b.antes.value(tabla).contains(claves[j]))
                        vivas << j;
                ASSERT_GT(vivas.size(), 2);
                const qsizetype i = vivas[vivas.size() / 2];
                const qint64 clave = claves[i];
                auto celdaDe = [&](qsizetype j) {
                    return (int(uchar(pagina[8 + 2 * int(j)])) << 8) | uchar(pagina[9 + 2 * int(j)]);
                };
                const int celda = celdaDe(i);
                const int largo = uchar(pagina[celda]);
                ASSERT_LT(largo + 40, 0x80);
                // The live cell whose bytes end where this one starts, its
                // key of two bytes.
                qsizetype previa = -1;
                for (qsizetype j = 0; j < claves.size() && previa < 0; ++j) {
                    qsizetype pos = celdaDe(j);
                    std::int64_t carga = 0, k = 0;
                    const auto* d = reinterpret_cast<const unsigned char*>(pagina.constData());
                    PaginasBD::LeeVarint(d, pagina.size(), pos, carga);
                    PaginasBD::LeeVarint(d, pagina.size(), pos, k);
                    if (pos + carga == celda && k >= 0x80 && k < 0x4000 && carga < 0x60
                        && b.antes.value(tabla).contains(k))
                        previa = j;
                }
                ASSERT_GE(previa, 0);
                const int desde = celdaDe(previa);
                Contenido antes = b.antes;
                pagina[celda] = char(largo + 40);
                if (vecina == ClaveCorta) {
                    pagina[desde + 1] = char(0x70); // a key of one byte
                    pagina[desde + 2] = char(0x7f); // a record header past the payload
                } else if (vecina == LargoVecino) {
                    pagina[desde] = char(uchar(pagina[desde]) + 20);
                    pagina[desde + 3] = char(0x7f);
                } else if (vecina == LargoQueSigue) {
                    // Its length and key as one length of three bytes: its
                    // key then its record's first byte.
                    pagina[desde] = char(0xff);
                    pagina[desde + 1] = char(0xff);
                    pagina[desde + 2] = char(0x7f);
                } else if (vecina == SanaConFragmentos) {
                    pagina[7] = char(uchar(pagina[7]) + 1);
                } else if (vecina == BloqueLibre) {
                    // That cell deleted, as the engine deletes one, into a
                    // free block whose size reaches one byte into the cell.
                    const int n = (uchar(pagina[3]) << 8) | uchar(pagina[4]);
                    pagina.remove(8 + 2 * int(previa), 2);
                    pagina.insert(8 + 2 * (n - 1), QByteArray(2, '\0'));
                    pagina[3] = char((n - 1) >> 8);
                    pagina[4] = char(n - 1);
                    int enlace = 1;
                    for (int f = (uchar(pagina[1]) << 8) | uchar(pagina[2]); f && f < desde;
                         f = (uchar(pagina[f]) << 8) | uchar(pagina[f + 1]))
                        enlace = f;
                    const int tamaño = celda - desde + 1;
                    pagina[desde] = pagina[enlace];
                    pagina[desde + 1] = pagina[enlace + 1];
                    pagina[desde + 2] = char(tamaño >> 8);
                    pagina[desde + 3] = char(tamaño);
                    pagina[enlace] = char(desde >> 8);
                    pagina[enlace + 1] = char(desde);
                    antes[tabla].remove(claves[previa]);
                }
                EscribePagina(bd, hoja, b.tp, 0, pagina);
                if (cortada)
                    ASSERT_NO_FATAL_FAILURE(CortaDeSuArbol(bd, b.tp, padre, donde, libre));
                Reparada r;
                ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
                const std::string registro = r.registro.join(u'\n').toStdString();
                const QStringList valores = b.antes.value(tabla).value(clave);
                if (vecina == SanaConFragmentos || vecina == BloqueLibre) {
                    // Not read, and told lost; the cell deleted comes back
                    // nowhere.
                    EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "")
                        << registro;
                    for (const qint64 k : {clave, claves[previa]}) {
                        if (k == claves[previa] && vecina != BloqueLibre)
                            continue;
                        EXPECT_FALSE(r.despues.value(tabla).contains(k)) << k << "\n" << registro;
                        EXPECT_FALSE(std::any_of(r.apartadas.begin(), r.apartadas.end(), [&](const Apartada& a) {
                            return a.fila == k && (a.tablas.contains(tabla) || MismosValores(a.valores, b.antes.value(tabla).value(k)));
                        })) << k << "\n" << registro;
                    }
                    EXPECT_FALSE(r.registro.filter(QRegularExpression(QStringLiteral("^Tabla %1: se perdi\\S+ hasta \\d+ "
                                                                                     "filas?\\.$|^No se pudo leer 1 fila "
                                                                                     "|^No se pudieron leer hasta ")
                                                                          .arg(tabla)))
                                     .isEmpty())
                        << registro;
                } else if (r.despues.value(tabla).contains(clave)) {
                    EXPECT_TRUE(MismosValores(r.despues.value(tabla).value(clave), valores)) << clave;
                    EXPECT_FALSE(r.registro.filter(QRegularExpression(QStringLiteral("^Tabla %1: \\d+ filas? se recuper.* "
                                                                                     "dañadas?;").arg(tabla)))
                                     .isEmpty())
                        << registro;
                } else {
                    EXPECT_TRUE(std::any_of(r.apartadas.begin(), r.apartadas.end(), [&](const Apartada& a) {
                        return a.fila == clave && a.tablas.contains(tabla) && MismosValores(a.valores, valores);
                    })) << clave << "\n" << registro;
                }
            }
    // The smaller pages hold leaves of deleted rows alone.
    EXPECT_GE(cortadas, 15);
}

// A live leaf two cells of which were deleted as the engine deletes them,
// their bytes left where they lay: the cell at the content's start (the
// start moved past it), or two cells side by side (one free block, the
// second cell's bytes whole inside it). Then a live cell's pointer written
// over to name the deleted bytes, with their length also written over,
// larger, and the cell before them made unreadable. In the leaf's place in
// its tree, and cut off from it (see UnaCeldaConSuLargoEscritoEncimaNoPierdeSuFila).
// The row a damaged pointer names among a leaf's free bytes may be a deleted
// one's (the pointer written over) or a live one's (the header or the free
// list written over): it goes into no table; read whole, it is kept apart.
// Nor does an older copy of it on a free page (on a log, the leaf's rows
// before the deletes the log holds), which its index, left as it was by
// the damage, lists. The live row the pointer led to is told lost.
TEST_F(FilasBorradasYContadores, UnPunteroEscritoHaciaBytesBorradosNoDevuelveSuFila)
{
    const QString tabla = QStringLiteral("PregTest");
    enum Donde { EnElHueco, EnUnBloqueLibre };
    int cortadas = 0;
    for (const Base& b : bases_)
        for (const bool cortada : {false, true})
            for (const Donde donde : {EnElHueco, EnUnBloqueLibre})
                for (const bool largo : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 %3%4%5")
                                     .arg(b.tp)
                                     .arg(b.wal ? "wal" : "delete")
                                     .arg(donde == EnElHueco ? "en el hueco" : "en un bloque libre")
                                     .arg(largo ? ", su largo escrito encima" : "")
                                     .arg(cortada ? ", la hoja cortada de su árbol" : "")
                                     .toStdString());
                    QTemporaryDir aqui;
                    const QString bd = aqui.filePath(QStringLiteral("BD.mdb"));
                    ASSERT_NO_FATAL_FAILURE(Copia(b.ruta, bd));
                    auto [libre, primera] = HojaLibreEntre(bd, b.tp, 2000, 2600);
                    if (libre == 0)
                        std::tie(libre, primera) = HojaLibreEntre(bd, b.tp, 3000, 3400);
                    if (cortada && libre == 0)
                        continue;
                    cortadas += cortada;
                    const auto [padre, enPadre] = PunteroHacia(bd, b.tp, tabla, cortada ? primera : 2700);
                    ASSERT_GT(padre, 0);
                    const qint64 hoja = Entero32(PaginaActual(bd, padre, b.tp), enPadre);
                    QByteArray pagina = PaginaActual(bd, hoja, b.tp);
                    QList<qint64> claves = ClavesDeHoja(pagina);
                    pagina.detach();
                    const unsigned char* d = reinterpret_cast<const unsigned char*>(pagina.constData());
                    auto celdaDe = [&](qsizetype j) { return (d[8 + 2 * j] << 8) | d[9 + 2 * j]; };
                    auto tramo = [&](int o) {
                        qsizetype pos = o;
                        std::int64_t carga = 0, k = 0;
                        PaginasBD::LeeVarint(d, pagina.size(), pos, carga);
                        PaginasBD::LeeVarint(d, pagina.size(), pos, k);
                        return int(pos - o + carga);
                    };
                    const int n = (d[3] << 8) | d[4];
                    ASSERT_GT(n, 8);
                    const int inicio = (d[5] << 8) | d[6];
                    // The cells deleted, by their index in key order.
                    QList<qsizetype> borradas;
                    if (donde == EnElHueco) {
                        for (qsizetype j = 0; j < n; ++j)
                            if (celdaDe(j) == inicio)
                                borradas << j;
                    } else {
                        for (qsizetype j = 1; j + 1 < n && borradas.isEmpty(); ++j)
                            for (qsizetype k = 0; k < n; ++k)
                                if (k != j && celdaDe(k) == celdaDe(j) + tramo(celdaDe(j)) && celdaDe(j) > inicio
                                    && k > 0 && k + 1 < n && std::abs(k - j) == 1) {
                                    borradas << j << k; // j lies first: its bytes take the block's header
                                    break;
                                }
                    }
                    ASSERT_FALSE(borradas.isEmpty());
                    const qsizetype nombrada = borradas.last();
                    const int bytes = celdaDe(nombrada);
                    const qint64 clave = claves[nombrada];
                    const QStringList valores = b.antes.value(tabla).value(clave);
                    ASSERT_TRUE(b.antes.value(tabla).contains(clave));
                    Contenido antes = b.antes;
                    for (qsizetype j : borradas)
                        antes[tabla].remove(claves[j]);
                    if (donde == EnElHueco) {
                        const int fin = inicio + tramo(inicio);
                        pagina[5] = char(fin >> 8);
                        pagina[6] = char(fin);
                    } else {
                        const int desde = celdaDe(borradas.first());
                        const int tamaño = tramo(desde) + tramo(bytes);
                        int enlace = 1;
                        for (int f = (d[1] << 8) | d[2]; f && f < desde; f = (d[f] << 8) | d[f + 1])
                            enlace = f;
                        pagina[desde] = pagina[enlace];
                        pagina[desde + 1] = pagina[enlace + 1];
                        pagina[desde + 2] = char(tamaño >> 8);
                        pagina[desde + 3] = char(tamaño);
                        pagina[enlace] = char(desde >> 8);
                        pagina[enlace + 1] = char(desde);
                    }
                    // The pointers go, as the engine takes them out.
                    QList<qsizetype> orden = borradas;
                    std::sort(orden.begin(), orden.end(), std::greater<>());
                    for (qsizetype j : orden) {
                        pagina.remove(8 + 2 * int(j), 2);
                        pagina.insert(8 + 2 * (n - 1), QByteArray(2, '\0'));
                        claves.removeAt(j);
                    }
                    d = reinterpret_cast<const unsigned char*>(pagina.constData());
                    const int quedan = n - int(borradas.size());
                    pagina[3] = char(quedan >> 8);
                    pagina[4] = char(quedan);
                    // The live cell whose place in key order the deleted key
                    // takes: its pointer names the deleted bytes.
                    const qsizetype escrita = std::min<qsizetype>(orden.last(), quedan - 1);
                    ASSERT_TRUE(escrita == quedan - 1 || claves[escrita] > clave);
                    ASSERT_TRUE(escrita == 0 || claves[escrita - 1] < clave);
                    const qint64 perdida = claves[escrita];
                    pagina[8 + 2 * int(escrita)] = char(bytes >> 8);
                    pagina[9 + 2 * int(escrita)] = char(bytes);
                    if (largo) {
                        ASSERT_LT(uchar(pagina[bytes]) + 40, 0x80);
                        pagina[bytes] = char(uchar(pagina[bytes]) + 40);
                        // The cell whose bytes end where the deleted ones start,
                        // made unreadable.
                        for (qsizetype j = 0; j < quedan; ++j)
                            if (j != escrita && celdaDe(j) + tramo(celdaDe(j)) == bytes)
                                pagina[celdaDe(j) + 3] = char(0x7f);
                    }
                    EscribePagina(bd, hoja, b.tp, 0, pagina);
                    if (cortada)
                        ASSERT_NO_FATAL_FAILURE(CortaDeSuArbol(bd, b.tp, padre, enPadre, libre));
                    Reparada r;
                    ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
                    const std::string registro = r.registro.join(u'\n').toStdString();
                    EXPECT_FALSE(r.despues.value(tabla).contains(clave)) << clave << "\n" << registro;
                    if (!largo)
                        EXPECT_TRUE(std::any_of(
                            r.apartadas.begin(), r.apartadas.end(),
                            [&](const Apartada& a) { return a.fila == clave && MismosValores(a.valores, valores); }))
                            << clave << "\n"
                            << registro;
                    // The live row whose pointer was written over is told lost.
                    EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "")
                        << perdida << "\n"
                        << registro;
                }
    EXPECT_GE(cortadas, 8);
}

// A live leaf in its tree, every row of which statements read, with only
// what tells its free bytes written over: the header's first free block
// (as the leaf was, or after a row deleted from its middle left a block)
// led into its cells, where two bytes read as a block over the starts
// of live cells; that deleted row's free block made longer, over the start
// of the live cell after it; or the content's start moved past its first
// cell. Nothing was freed where the cells lie: every row stays in its table,
// none is kept apart or told lost.
TEST_F(FilasBorradasYContadores, UnaHojaConSuListaDeLibresOSuInicioEscritosEncimaNoApartaFilasLegibles)
{
    const QString tabla = QStringLiteral("PregTest");
    enum Daño { ListaEnLasCeldas, ListaEnLasCeldasTrasBorrar, BloqueMasLargo, InicioTrasLaPrimera };
    const char* const nombres[] = {"lista en las celdas", "lista en las celdas, tras borrar una fila",
                                   "bloque libre más largo", "inicio tras la primera celda"};
    for (const Base& b : bases_)
        for (const Daño daño : {ListaEnLasCeldas, ListaEnLasCeldasTrasBorrar, BloqueMasLargo, InicioTrasLaPrimera}) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2 %3").arg(b.tp).arg(b.wal ? "wal" : "delete").arg(nombres[daño]).toStdString());
            QTemporaryDir aqui;
            const QString bd = aqui.filePath(QStringLiteral("BD.mdb"));
            ASSERT_NO_FATAL_FAILURE(Copia(b.ruta, bd));
            const auto [padre, enPadre] = PunteroHacia(bd, b.tp, tabla, 2700);
            ASSERT_GT(padre, 0);
            const qint64 hoja = Entero32(PaginaActual(bd, padre, b.tp), enPadre);
            Contenido antes = b.antes;
            if (daño == ListaEnLasCeldasTrasBorrar || daño == BloqueMasLargo) {
                const QList<qint64> claves = ClavesDeHoja(PaginaActual(bd, hoja, b.tp));
                ASSERT_GT(claves.size(), 8);
                // Not the cell at the content's start: its bytes go to the
                // content area, not to a free block.
                const QByteArray borra = "pragma secure_delete=off; delete from PregTest where \"Index\" = "
                                         + QByteArray::number(claves[claves.size() / 2]) + ";";
                if (b.wal)
                    DejaEnElDiario(bd, borra);
                else
                    EjecutaEn(bd, borra);
                antes[tabla].remove(claves[claves.size() / 2]);
            }
            QByteArray pagina = PaginaActual(bd, hoja, b.tp);
            pagina.detach();
            const auto* d = reinterpret_cast<const unsigned char*>(pagina.constData());
            const int n = (d[3] << 8) | d[4];
            const int inicio = (d[5] << 8) | d[6];
            const int util = b.tp;
            auto tramo = [&](int o) {
                qsizetype pos = o;
                std::int64_t carga = 0, k = 0;
                PaginasBD::LeeVarint(d, pagina.size(), pos, carga);
                PaginasBD::LeeVarint(d, pagina.size(), pos, k);
                return int(pos - o + carga);
            };
            QList<int> celdas;
            for (int i = 0; i < n; ++i)
                celdas << ((d[8 + 2 * i] << 8) | d[9 + 2 * i]);
            std::sort(celdas.begin(), celdas.end());
            // Whether a block read at f of that size reaches over the start
            // of a live cell.
            auto sobreCeldas = [&](int f, int tamaño) {
                return tamaño >= 4 && f + tamaño <= util
                       && std::any_of(celdas.begin(), celdas.end(), [&](int c) { return c > f && c < f + tamaño; });
            };
            const int bloque = (d[1] << 8) | d[2];
            if (daño == ListaEnLasCeldas || daño == ListaEnLasCeldasTrasBorrar) {
                if (daño == ListaEnLasCeldasTrasBorrar)
                    ASSERT_GT(bloque, 0);
                // Inside a live cell, as a pointer written over leads.
                auto enUnaCelda = [&](int f) {
                    return std::any_of(celdas.begin(), celdas.end(), [&](int c) { return c < f && f < c + tramo(c); });
                };
                int f = inicio + 1;
                while (f + 4 <= util && !(enUnaCelda(f) && sobreCeldas(f, (d[f + 2] << 8) | d[f + 3])))
                    ++f;
                ASSERT_LE(f + 4, util);
                pagina[1] = char(f >> 8);
                pagina[2] = char(f);
            } else if (daño == BloqueMasLargo) {
                ASSERT_GT(bloque, 0);
                const auto despues = std::upper_bound(celdas.begin(), celdas.end(), bloque);
                ASSERT_NE(despues, celdas.end());
                const int tamaño = *despues + 4 - bloque;
                ASSERT_TRUE(sobreCeldas(bloque, tamaño));
                pagina[bloque + 2] = char(tamaño >> 8);
                pagina[bloque + 3] = char(tamaño);
            } else {
                ASSERT_EQ(celdas.first(), inicio);
                const int fin = inicio + tramo(inicio);
                pagina[5] = char(fin >> 8);
                pagina[6] = char(fin);
            }
            EscribePagina(bd, hoja, b.tp, 0, pagina);
            Reparada r;
            ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
            const std::string registro = r.registro.join(u'\n').toStdString();
            const QList<qint64> claves = ClavesDeHoja(pagina);
            for (qint64 k : claves)
                ASSERT_TRUE(r.legibles.value(tabla).contains(k)) << k;
            EXPECT_EQ(r.balance.apartadas, 0) << registro;
            QStringList fuera;
            for (qint64 k : claves)
                if (!MismosValores(r.despues.value(tabla).value(k), antes.value(tabla).value(k)))
                    fuera << QString::number(k);
            EXPECT_EQ(fuera.join(u' ').toStdString(), "") << registro;
            EXPECT_TRUE(
                r.registro.filter(QRegularExpression(QStringLiteral("^Tabla %1: se perdi").arg(tabla))).isEmpty())
                << registro;
            EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "")
                << registro;
        }
}

// Questions handed keys in the write-ahead log, then deleted, and their
// pages used again by other rows: only older copies of pages in the log
// (frames a later one replaced) still hold those keys, and the counters'
// page is damaged in its last copy. The counter is rebuilt no lower.
TEST(ContadoresYDiario, UnaClaveQueSoloGuardaElDiarioNoVuelveAtras)
{
    for (int tp : {1024, 4096}) {
        SCOPED_TRACE(tp);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        EscribeBaseLlena(bd, tp);
        DejaEnElDiario(bd, "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) "
                           "insert into Preguntas (Cod, Creador, Preg, Resp1, Resp2, NumResp, Correcta, Categ1) "
                           "select 9000 + i, 77, 'Dada y borrada ' || i || hex(randomblob(150)), 'Sí', 'No', 2, 1, "
                           "'Álgebra' from n;");
        DejaEnElDiario(bd, "pragma secure_delete=off; delete from Preguntas where \"Index\" > 3000;");
        const qint64 libres = Enteros(bd, QStringLiteral("pragma freelist_count;")).value(0);
        DejaEnElDiario(bd, "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                               + QByteArray::number(libres * tp / 8 + 100)
                               + ") insert into Respuestas (Test, Pregunta, Resp, Tiempo, NumPreg, Duda) "
                                 "select 1, i, 1, 10, 1, 0 from n;");
        ASSERT_EQ(Enteros(bd, QStringLiteral("pragma freelist_count;")).value(0), 0);
        const QMap<QString, qint64> antes = Contadores(bd);
        ASSERT_EQ(antes.value(QStringLiteral("Preguntas")), 3100);
        EscribePagina(bd, RaizDe(bd, QStringLiteral("sqlite_sequence")), tp, 0, QByteArray(tp, '\0'));
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const QString registro = ArchivoBD::Registro(inf).join(u'\n');
        const QMap<QString, qint64> despues = Contadores(bd);
        for (auto c = antes.cbegin(); c != antes.cend(); ++c)
            EXPECT_GE(despues.value(c.key()), c.value()) << c.key().toStdString() << registro.toStdString();
        EXPECT_TRUE(registro.contains(QStringLiteral("Tabla Preguntas: su contador de claves estaba dañado; se ha "
                                                     "rehecho en %1")
                                          .arg(despues.value(QStringLiteral("Preguntas")))));
    }
}
} // namespace

namespace {
// Rows of a table no index speaks for deleted here and there: the leaves
// that merge leave old copies on free pages spread over two live leaves'
// ranges. With the trunk lost, such a copy cannot be a leaf a child pointer
// lost. A copy within one leaf's range may be (its keys do not tell which
// page is the older: see UnaClaveDadaOtraVezNoDevuelveFilasBorradas): the
// rows not on both go apart under their table alone, told; none is lost.
TEST(CopiasSueltas, UnaCopiaViejaSueltaNoPierdeFilasLegibles)
{
    for (int tp : kTamaños) {
        SCOPED_TRACE(tp);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        BaseConTextos(bd, tp, 3000, "delete from Textos where \"Index\" % 3 <> 0 and \"Index\" between 200 and 2800;");
        const Contenido antes = LeeContenido(bd);
        const qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32);
        ASSERT_GT(tronco, 0);
        EscribePagina(bd, tronco, tp, 0, QByteArray(tp, '\0'));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
        const Filas& textos = r.legibles.value(QStringLiteral("Textos"));
        QSet<qint64> soloTextos;
        for (const Apartada& a : r.apartadas)
            if (a.tablas == QStringList{QStringLiteral("Textos")} && MismosValores(textos.value(a.fila), a.valores))
                soloTextos.insert(a.fila);
        const Filas ahora = r.despues.value(QStringLiteral("Textos"));
        for (auto f = textos.cbegin(); f != textos.cend(); ++f)
            EXPECT_TRUE(ahora.contains(f.key()) || soloTextos.contains(f.key())) << f.key();
        if (r.balance.apartadas > 0)
            EXPECT_TRUE(r.inf.ConPerdidas());
    }
}
} // namespace

namespace {
// A teacher's INSERT with an explicit key gives a key again: two rows from
// the middle of a leaf deleted, the leaf's state then left on a free page,
// the two keys given again and the leaf's first and last rows deleted. A
// child pointer written over leads to the old page, and the trunk is lost.
// The live leaf, now loose, looks older than the old page by its keys: it
// still claims the range, and the rows deleted since stay out of the table;
// so too where one of its cells cannot be read: then the rows it holds
// that are read soundly are in their table or kept apart under it, and
// only the cell that cannot be read is told lost.
TEST(CopiasSueltas, UnaClaveDadaOtraVezNoDevuelveFilasBorradas)
{
    for (int tp : kTamaños)
        for (bool celdaIlegible : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(tp).arg(celdaIlegible ? "celda ilegible" : "").toStdString());
            QTemporaryDir dir;
            const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
            BaseConTextos(bd, tp, 3000, "delete from Textos where \"Index\" between 1800 and 2900;");
            const auto [padre, donde] = PunteroHacia(bd, tp, QStringLiteral("Textos"), 1000);
            ASSERT_GT(padre, 0);
            const qint64 hoja = Entero32(PaginaActual(bd, padre, tp), donde);
            const QList<qint64> claves = ClavesDeHoja(PaginaActual(bd, hoja, tp));
            ASSERT_GE(claves.size(), 6);
            const qint64 a = claves[claves.size() / 2], b = claves[claves.size() / 2 + 1];
            auto fila = [](qint64 k) {
                return QStringLiteral("(%1, %1, 77, 'Otra vez %1 %2', 'Otra vez %1', 1)").arg(k).arg(QString(40, u'x'));
            };
            EjecutaEn(bd, QStringLiteral("pragma secure_delete=off; delete from Textos where \"Index\" in (%1, %2);")
                              .arg(a)
                              .arg(b)
                              .toUtf8());
            const QByteArray vieja = PaginaActual(bd, hoja, tp);
            EjecutaEn(
                bd, QStringLiteral("pragma secure_delete=off;"
                                   "insert into Textos (\"Index\", Cod, Creador, Texto, \"Desc\", Categ) values %1, %2;"
                                   "delete from Textos where \"Index\" in (%3, %4);")
                        .arg(fila(a), fila(b))
                        .arg(claves.first())
                        .arg(claves.last())
                        .toUtf8());
            // The same leaf, at the same place in its tree.
            ASSERT_EQ(Entero32(PaginaActual(bd, padre, tp), donde), hoja);
            ASSERT_EQ(ClavesDeHoja(PaginaActual(bd, hoja, tp)), claves.mid(1, claves.size() - 2));
            const Contenido antes = LeeContenido(bd);
            const qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32);
            ASSERT_GT(tronco, 0);
            const QByteArray t = PaginaActual(bd, tronco, tp);
            ASSERT_GT(Entero32(t, 4), 0);
            const qint64 libre = Entero32(t, 8);
            EscribePagina(bd, libre, tp, 0, vieja);
            LlevaA(bd, tp, padre, donde, libre);
            EscribePagina(bd, tronco, tp, 0, QByteArray(tp, '\0'));
            // The pointer to its second cell leads past the page.
            if (celdaIlegible)
                EscribePagina(bd, hoja, tp, 10, QByteArray(2, '\xff'));
            Reparada r;
            ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
            if (celdaIlegible) {
                SCOPED_TRACE(r.registro.join(u'\n').toStdString());
                EXPECT_EQ(r.inf.filasIlegibles, 1);
                EXPECT_TRUE(r.registro.contains(QStringLiteral("No se pudo leer 1 fila de una página suelta dañada.")));
                const Filas& textos = antes.value(QStringLiteral("Textos"));
                QSet<qint64> aparte;
                for (const Apartada& ap : r.apartadas)
                    if (ap.tablas.contains(QStringLiteral("Textos")) && MismosValores(textos.value(ap.fila), ap.valores))
                        aparte.insert(ap.fila);
                QStringList sinLeer;
                for (qsizetype i = 1; i + 1 < claves.size(); ++i)
                    if (i != 2 && !r.despues.value(QStringLiteral("Textos")).contains(claves[i])
                        && !aparte.contains(claves[i]))
                        sinLeer << QString::number(claves[i]);
                EXPECT_EQ(sinLeer.join(u' ').toStdString(), "");
            } else {
                EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "");
            }
            EXPECT_TRUE(r.inf.ConPerdidas());
        }
}
} // namespace

namespace {
// The keys of a table's interior page, and where each child pointer lies
// (the right child's last, under the highest key).
QList<std::pair<qint64, int>> Divisores(const QByteArray& p)
{
    QList<std::pair<qint64, int>> r;
    const auto* d = reinterpret_cast<const unsigned char*>(p.constData());
    if (p.isEmpty() || d[0] != 5)
        return r;
    for (int i = 0, n = (d[3] << 8) | d[4]; i < n; ++i) {
        const int o = (d[12 + 2 * i] << 8) | d[13 + 2 * i];
        qsizetype pos = o + 4;
        std::int64_t k = 0;
        PaginasBD::LeeVarint(d, p.size(), pos, k);
        r.append({k, o});
    }
    r.append({std::numeric_limits<qint64>::max(), 8});
    return r;
}

// A table no index speaks for, grown to three levels, then its middle
// deleted: interior pages merge and leave old ones on the free list. A child
// pointer of its root led into such a free interior page, whose children
// are free leaves of deleted rows (or live ones), and the trunk lost: the
// live interior page and its leaves are loose and claim the range, whatever
// the old page's dividers say; no deleted row comes back. So too where the
// live page's child pointer for those keys is damaged too, into another
// tree's page: one such child does not make it an old copy whose pages were
// given out; nor do as many such children as its own (exactly half of
// them), the one for those keys among them or not: the rows the free page
// leads to are in doubt, kept apart and told, and the live page's leaves,
// loose, keep theirs.
enum class Hijos { Propios, UnoAjeno, MitadAjenos, MitadAjenosSinElDeLaClave };

TEST(CopiasSueltas, UnHijoQueLlevaAUnaPaginaInteriorLibreNoDevuelveFilasBorradas)
{
    // Half: at 1024 bytes the live page has an even number of children.
    for (const auto& [tp, hijos] : {std::pair{1024, Hijos::Propios},
                                    {4096, Hijos::Propios},
                                    {1024, Hijos::UnoAjeno},
                                    {4096, Hijos::UnoAjeno},
                                    {1024, Hijos::MitadAjenos},
                                    {1024, Hijos::MitadAjenosSinElDeLaClave}}) {
        SCOPED_TRACE(tp);
        SCOPED_TRACE(int(hijos));
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        const int n = BaseSinElMedioDeTextos(bd, tp);
        const Contenido antes = LeeContenido(bd);
        const qint64 raiz = RaizDe(bd, QStringLiteral("Textos"));
        const QList<std::pair<qint64, int>> deLaRaiz = Divisores(PaginaActual(bd, raiz, tp));
        ASSERT_GT(deLaRaiz.size(), 1);
        ASSERT_EQ(PaginaActual(bd, Entero32(PaginaActual(bd, raiz, tp), deLaRaiz[0].second), tp).at(0), char(5));
        // A free interior page whose first divider is a deleted key.
        const QSet<qint64> vivas = EnArboles(bd);
        qint64 libre = 0, clave = 0;
        const qint64 paginas = QFileInfo(bd).size() / tp;
        for (qint64 p = 2; p <= paginas && libre == 0; ++p) {
            const QList<std::pair<qint64, int>> d = Divisores(PaginaActual(bd, p, tp));
            if (!vivas.contains(p) && d.size() > 2 && d[0].first >= n / 4 && d[0].first <= n * 3 / 4)
                libre = p, clave = d[0].first;
        }
        ASSERT_GT(libre, 0);
        int donde = 8;
        for (const auto& [k, o] : deLaRaiz)
            if (clave <= k) {
                donde = o;
                break;
            }
        const qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32);
        ASSERT_GT(tronco, 0);
        ASSERT_NE(tronco, libre);
        const qint64 viva = Entero32(PaginaActual(bd, raiz, tp), donde);
        const QList<std::pair<qint64, int>> deLaViva = Divisores(PaginaActual(bd, viva, tp));
        int suyo = 8;
        for (const auto& [k, o] : deLaViva)
            if (clave <= k) {
                suyo = o;
                break;
            }
        if (hijos == Hijos::UnoAjeno)
            LlevaA(bd, tp, viva, suyo, RaizDe(bd, QStringLiteral("Categs")));
        if (hijos == Hijos::MitadAjenos || hijos == Hijos::MitadAjenosSinElDeLaClave) {
            // Pages of other tables' and indexes' trees, each child its own
            // where there are enough.
            const QList<qint64> ajenas = Enteros(
                bd, QStringLiteral("select pageno from dbstat where name not in ('Textos', 'sqlite_schema', "
                                   "'sqlite_master') and pagetype in ('internal', 'leaf') and pageno > 1;"));
            ASSERT_FALSE(ajenas.isEmpty());
            ASSERT_EQ(deLaViva.size() % 2, 0);
            // The child for those keys first, or none; then the others from
            // the first.
            QList<int> cuales;
            if (hijos == Hijos::MitadAjenos)
                cuales.append(suyo);
            for (const auto& [k, o] : deLaViva)
                if (o != suyo && cuales.size() < deLaViva.size() / 2)
                    cuales.append(o);
            for (qsizetype i = 0; i < cuales.size(); ++i)
                LlevaA(bd, tp, viva, cuales[i], ajenas[i % ajenas.size()]);
        }
        LlevaA(bd, tp, raiz, donde, libre);
        EscribePagina(bd, tronco, tp, 0, QByteArray(tp, '\0'));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
        EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "");
        EXPECT_TRUE(r.inf.ConPerdidas());
        // Every row kept apart is told.
        long long dichas = 0;
        for (const ArchivoBD::Apartadas& a : r.inf.apartadas)
            dichas += a.filas;
        EXPECT_EQ(dichas, r.apartadas.size());
    }
}
} // namespace

namespace {
// An old copy of a table's interior page left free by a delete, whose
// children were since given to other trees (an index's, another table's):
// with the trunk lost it is loose, but it is no live page a pointer lost
// (a live page's children are its table's alone), and it puts none of the
// rows its table's sound tree reaches apart. So too where the other tree's
// page is itself loose: an index's page, of an index dropped since. Where
// only half of its children were given out, it cannot be told from a live
// page whose pointers were damaged: the rows of its table under the
// children given out are in doubt, kept apart and told, none lost.
TEST(CopiasSueltas, UnaPaginaInteriorViejaCuyosHijosSonDeOtroArbolNoApartaFilas)
{
    for (const auto& [otro, mitad] : {std::pair{"PregTest_TestNumPreg", false}, {"Categs", false}, {"", false},
                                      {"PregTest_TestNumPreg", true}, {"", true}}) {
        SCOPED_TRACE(otro);
        SCOPED_TRACE(mitad);
        const int tp = 1024;
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        // A teacher's table of another shape, and its index, dropped: free
        // pages.
        BaseConTextos(bd, tp, 6000,
                      "create table Borrador (b blob);"
                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                      "insert into Borrador select randomblob(300) from n;"
                      "create index BorradorB on Borrador (substr(b, 1, 40));"
                      "drop table Borrador;");
        const Contenido antes = LeeContenido(bd);
        const qint64 raiz = RaizDe(bd, QStringLiteral("Textos"));
        const QByteArray deLaRaiz = PaginaActual(bd, raiz, tp);
        const QList<std::pair<qint64, int>> divisores = Divisores(deLaRaiz);
        ASSERT_GT(divisores.size(), 2);
        // The second child of the root: an interior page of Textos.
        const QByteArray interior = PaginaActual(bd, Entero32(deLaRaiz, divisores[1].second), tp);
        ASSERT_EQ(interior.at(0), char(5));
        const qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32);
        ASSERT_GT(tronco, 0);
        const QByteArray t = PaginaActual(bd, tronco, tp);
        ASSERT_GT(Entero32(t, 4), 0);
        const qint64 libre = Entero32(t, 8);
        // Its copy, each child but the first now the other tree's root.
        QByteArray vieja = interior;
        qint64 suya = 0;
        if (*otro) {
            suya = RaizDe(bd, QString::fromUtf8(otro));
        } else {
            const QSet<qint64> vivas = EnArboles(bd);
            for (qint64 p = 2; p <= QFileInfo(bd).size() / tp && suya == 0; ++p)
                if (!vivas.contains(p) && p != libre && p != tronco && PaginaActual(bd, p, tp).at(0) == char(10))
                    suya = p;
        }
        ASSERT_GT(suya, 0);
        QByteArray puntero(4, '\0');
        qToBigEndian<quint32>(quint32(suya), puntero.data());
        const QList<std::pair<qint64, int>> hijos = Divisores(vieja);
        ASSERT_GT(hijos.size(), 2);
        // Half: every second child, the first kept.
        if (mitad)
            ASSERT_EQ(hijos.size() % 2, 0);
        for (qsizetype i = 1; i < hijos.size(); i += mitad ? 2 : 1)
            vieja.replace(hijos[i].second, 4, puntero);
        EscribePagina(bd, libre, tp, 0, vieja);
        EscribePagina(bd, tronco, tp, 0, QByteArray(tp, '\0'));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
        if (mitad) {
            long long dichas = 0;
            for (const ArchivoBD::Apartadas& a : r.inf.apartadas)
                dichas += a.filas;
            EXPECT_EQ(dichas, r.apartadas.size());
            EXPECT_EQ(r.despues.value(QStringLiteral("Textos")).size() + r.balance.apartadas,
                      antes.value(QStringLiteral("Textos")).size());
        } else {
            EXPECT_EQ(r.balance.apartadas, 0) << r.registro.join(u'\n').toStdString();
            EXPECT_EQ(r.despues.value(QStringLiteral("Textos")).size(), antes.value(QStringLiteral("Textos")).size());
        }
    }
}
} // namespace

namespace {
// The middle of a table no index speaks for (Textos) deleted, which leaves
// old interior pages of it on the free list; then another table of the
// kind (Videos) grows into the free pages and loses part of its rows in
// turn. With the trunk lost, an old interior page of Textos leads to pages
// of Videos, live and free, none holding only keys of the range the old
// page gives it: such a page tells no table, and puts none of Videos' live
// rows apart; Videos comes out as from the file with those old pages
// zeroed.
TEST(CopiasSueltas, UnaPaginaInteriorViejaDeOtraTablaNoApartaSusFilas)
{
    for (int tp : {1024, 4096}) {
        SCOPED_TRACE(tp);
        QTemporaryDir dir, otro;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        BaseSinElMedioDeTextos(bd, tp);
        QList<qint64> viejas = InterioresViejas(bd, tp);
        ASSERT_FALSE(viejas.isEmpty());
        EjecutaEn(bd, "pragma secure_delete=off;"
                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                      "insert into Videos (Cod, Creador, Categ, \"Desc\", Arch) "
                      "select i, 77, 1, 'Vídeo ' || i || ' ' || hex(randomblob(20)), 'video' || i || '.mp4' from n;"
                      "delete from Videos where \"Index\" between 1000 and 2000;");
        const QSet<qint64> conVideos = EnArboles(bd);
        viejas.removeIf([&](qint64 p) { return conVideos.contains(p) || PaginaActual(bd, p, tp).at(0) != char(5); });
        ASSERT_FALSE(viejas.isEmpty());
        const Contenido antes = LeeContenido(bd);
        const qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32);
        ASSERT_GT(tronco, 0);
        Reparada r, s;
        ASSERT_NO_FATAL_FAILURE(
            ReparaConYSin(bd, otro.filePath(QStringLiteral("BD.mdb")), tp, tronco, viejas, antes, r, s));
        EXPECT_EQ(r.despues.value(QStringLiteral("Videos")).keys(), s.despues.value(QStringLiteral("Videos")).keys());
        EXPECT_EQ(ApartadasDe(r, QStringLiteral("Videos")), ApartadasDe(s, QStringLiteral("Videos")));
    }
}
} // namespace

namespace {
// The middle of a table no index speaks for (Textos) deleted, which leaves
// old interior pages of it on the free list, and the trunk lost: nothing
// else. Its tree is sound, and the header's count of free pages is that of
// the pages no tree reaches: an old interior page, loose, is a free page,
// not a live one a pointer lost (that would leave the count short by the
// pages it alone leads to, less those the pointer leads to instead). It
// puts none of the rows the tree reaches apart: Textos comes out as from
// the file with those old pages zeroed.
TEST(CopiasSueltas, SinElTroncoLasPaginasInterioresViejasNoApartanFilasDeUnArbolSano)
{
    for (int tp : {1024, 4096}) {
        SCOPED_TRACE(tp);
        QTemporaryDir dir, otro;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        BaseSinElMedioDeTextos(bd, tp);
        const QList<qint64> viejas = InterioresViejas(bd, tp);
        ASSERT_FALSE(viejas.isEmpty());
        const Contenido antes = LeeContenido(bd);
        const qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32);
        ASSERT_GT(tronco, 0);
        ASSERT_FALSE(viejas.contains(tronco));
        Reparada r, s;
        ASSERT_NO_FATAL_FAILURE(
            ReparaConYSin(bd, otro.filePath(QStringLiteral("BD.mdb")), tp, tronco, viejas, antes, r, s));
        EXPECT_EQ(r.despues.value(QStringLiteral("Textos")).size(), s.despues.value(QStringLiteral("Textos")).size());
        EXPECT_EQ(r.despues.value(QStringLiteral("Textos")).keys(), s.despues.value(QStringLiteral("Textos")).keys());
        EXPECT_EQ(ApartadasDe(r, QStringLiteral("Textos")), ApartadasDe(s, QStringLiteral("Textos")));
    }
}

// With the trunk lost, a free leaf of deleted Textos rows claims the range of
// a live leaf of Textos, whose rows go apart in doubt. Imagenes, of Textos's
// shape, lost a leaf whose keys take in some of theirs: those rows may as
// well be Imagenes's, and are told so; the rest are told Textos's alone. No
// row of either goes into the other.
TEST(CopiasSueltas, LasFilasApartadasEnDudaNombranLaTablaQuePerdioSuRango)
{
    for (int tp : {1024, 4096}) {
        SCOPED_TRACE(tp);
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("Base.mdb"));
        const int n = tp == 1024 ? 3000 : 12000;
        BaseConTextos(base, tp, n,
                      QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                     "insert into Imagenes (Cod, Creador, Arch, \"Desc\", Categ) select i, 77, "
                                     "'imagen' || i || '.png', 'Imagen ' || i || ' ' || hex(randomblob(40)), 1 from n;"
                                     "delete from Textos where \"Index\" between %2 and %3;")
                          .arg(n).arg(n / 4).arg(n / 2).toUtf8());
        const Contenido antes = LeeContenido(base);
        const qint64 tronco = Entero32(PaginaActual(base, 1, tp), 32);
        ASSERT_GT(tronco, 0);
        // The Textos rows the trunk alone puts apart in doubt.
        const QString soloTronco = dir.filePath(QStringLiteral("SoloTronco.mdb"));
        ASSERT_NO_FATAL_FAILURE(CopiaSin(base, soloTronco, tp, {tronco}));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(soloTronco, antes, r));
        QList<qint64> enDuda;
        for (const Apartada& a : r.apartadas)
            if (a.tablas == QStringList{QStringLiteral("Textos")})
                enDuda << a.fila;
        ASSERT_FALSE(enDuda.isEmpty());
        // The leaf of Imagenes holding the first of them, lost with the trunk.
        qint64 hoja = 0;
        QList<qint64> perdidas;
        for (qint64 p : PaginasDeTabla(base, QStringLiteral("Imagenes"), QStringLiteral("leaf")))
            if (const QList<qint64> claves = ClavesDeHoja(PaginaActual(base, p, tp)); claves.contains(enDuda.front()))
                hoja = p, perdidas = claves;
        ASSERT_GT(hoja, 0);
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        ASSERT_NO_FATAL_FAILURE(CopiaSin(base, bd, tp, {tronco, hoja}));
        Contenido legibles = antes;
        for (qint64 k : perdidas)
            legibles[QStringLiteral("Imagenes")].remove(k);
        Reparada s;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, legibles, s));
        EXPECT_EQ(PerdidasSinDecir(antes, s.despues, s.apartadas, s.registro).join(u' ').toStdString(), "");
        qint64 dichas = 0;
        for (const Apartada& a : s.apartadas) {
            const Filas& textos = antes.value(QStringLiteral("Textos"));
            if (!textos.contains(a.fila) || !MismosValores(textos.value(a.fila), a.valores))
                continue;
            EXPECT_TRUE(a.tablas.contains(QStringLiteral("Textos"))) << a.fila;
            if (!perdidas.contains(a.fila))
                continue;
            ++dichas;
            EXPECT_TRUE(a.tablas.contains(QStringLiteral("Imagenes")))
                << a.fila << ": " << a.tablas.join(u' ').toStdString();
        }
        EXPECT_GT(dichas, 0);
        const QStringList dicho = s.registro.filter(QStringLiteral("que podrían ser de las tablas Textos o Imagenes"));
        EXPECT_EQ(dicho.size(), 1) << s.registro.join(u'\n').toStdString();
        // Naming Imagenes does not make its rows lost any fewer: all those of
        // its leaf are, whatever the rows apart are.
        EXPECT_TRUE(s.registro.contains(
            QStringLiteral("Tabla Imagenes: se perdieron hasta %1 filas.").arg(perdidas.size())))
            << s.registro.join(u'\n').toStdString();
    }
}

// As above, Imagenes holding fewer rows, its last leaf lost with the trunk:
// the range it lost is open above, but its counter, read soundly, says no
// key above it was ever given out. The Textos rows in doubt past it are not
// told as Imagenes's, its counter is not raised to their keys, and its loss
// is no more than its leaf held.
TEST(CopiasSueltas, LasFilasApartadasEnDudaNoNombranUnaTablaQueNuncaDioSuClave)
{
    for (int tp : {1024, 4096}) {
        SCOPED_TRACE(tp);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        const int n = tp == 1024 ? 3000 : 12000;
        const int imagenes = n / 8;
        BaseConTextos(bd, tp, n,
                      QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                     "insert into Imagenes (Cod, Creador, Arch, \"Desc\", Categ) select i, 77, "
                                     "'imagen' || i || '.png', 'Imagen ' || i || ' ' || hex(randomblob(40)), 1 from n;"
                                     "delete from Textos where \"Index\" between %2 and %3;")
                          .arg(imagenes).arg(n / 4).arg(n / 2).toUtf8());
        const Contenido antes = LeeContenido(bd);
        ASSERT_EQ(Contadores(bd).value(QStringLiteral("Imagenes")), imagenes);
        const qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32);
        ASSERT_GT(tronco, 0);
        qint64 hoja = 0;
        QList<qint64> perdidas;
        for (qint64 p : PaginasDeTabla(bd, QStringLiteral("Imagenes"), QStringLiteral("leaf")))
            if (const QList<qint64> claves = ClavesDeHoja(PaginaActual(bd, p, tp)); claves.contains(imagenes))
                hoja = p, perdidas = claves;
        ASSERT_GT(hoja, 0);
        EscribePagina(bd, tronco, tp, 0, QByteArray(tp, '\0'));
        EscribePagina(bd, hoja, tp, 0, QByteArray(tp, '\0'));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
        EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "");
        qint64 deTextos = 0;
        for (const Apartada& a : r.apartadas) {
            deTextos += a.tablas.contains(QStringLiteral("Textos")) && a.fila > imagenes;
            if (a.tablas.contains(QStringLiteral("Imagenes")))
                EXPECT_LE(a.fila, imagenes) << a.tablas.join(u' ').toStdString();
        }
        // The rows in doubt the rule weighs are there.
        EXPECT_GT(deTextos, 0);
        EXPECT_EQ(Contadores(bd).value(QStringLiteral("Imagenes")), imagenes);
        EXPECT_TRUE(r.registro.contains(
            QStringLiteral("Tabla Imagenes: se perdieron hasta %1 filas.").arg(perdidas.size())))
            << r.registro.join(u'\n').toStdString();
    }
}
// Videos's root lost, so its leaves are loose, with PregTest's first leaf.
// Read as PregTest's, the first loose Videos row holds what PregTest's index
// lists for PregTest's row 1 (Cod 1 and Categ 1 where Test and NumPreg go),
// by chance; that index, read whole, refutes every other row of the leaf.
// The row is not written into PregTest: it is kept apart, naming both.
TEST(CopiasSueltas, UnaFilaQueElIndiceDeOtraTablaListaPorAzarNoEntraEnElla)
{
    for (int tp : kTamaños)
        for (bool wal : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(tp).arg(wal ? "wal" : "delete").toStdString());
            QTemporaryDir dir;
            const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
            EscribeBaseLlena(bd, tp);
            if (wal)
                CambiosEnElDiario(bd);
            const Contenido antes = LeeContenido(bd);
            const QStringList video = antes.value(QStringLiteral("Videos")).value(1);
            const QStringList pregunta = antes.value(QStringLiteral("PregTest")).value(1);
            ASSERT_GE(video.size(), 4);
            ASSERT_GE(pregunta.size(), 4);
            ASSERT_EQ(video[1], pregunta[1]);
            ASSERT_EQ(video[3], pregunta[3]);
            qint64 hoja = 0;
            for (qint64 p : PaginasDeTabla(bd, QStringLiteral("PregTest"), QStringLiteral("leaf")))
                if (ClavesDeHoja(PaginaActual(bd, p, tp)).contains(1))
                    hoja = p;
            const qint64 raiz = RaizDe(bd, QStringLiteral("Videos"));
            ASSERT_GT(hoja, 0);
            ASSERT_FALSE(PaginasDeTabla(bd, QStringLiteral("Videos"), QStringLiteral("internal")).isEmpty());
            EscribePagina(bd, raiz, tp, 0, QByteArray(tp, '\0'));
            EscribePagina(bd, hoja, tp, 0, QByteArray(tp, '\0'));
            Reparada r;
            ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
            EXPECT_NE(r.despues.value(QStringLiteral("PregTest")).value(1), video);
            QStringList tablas;
            for (const Apartada& a : r.apartadas)
                if (a.fila == 1 && MismosValores(a.valores, video))
                    tablas = a.tablas;
            EXPECT_TRUE(tablas.contains(QStringLiteral("PregTest")) && tablas.contains(QStringLiteral("Videos")))
                << tablas.join(u' ').toStdString() << "\n" << r.registro.join(u'\n').toStdString();
        }
}
} // namespace

namespace {
// An interior table page: its (child, divider) cells in order and its
// right child.
struct Interior {
    QList<std::pair<qint64, qint64>> celdas;
    qint64 derecho = 0;
};

Interior LeeInterior(const QByteArray& pag)
{
    Interior r;
    const auto* d = reinterpret_cast<const unsigned char*>(pag.constData());
    if (pag.isEmpty() || d[0] != 5)
        return r;
    for (int i = 0, n = (d[3] << 8) | d[4]; i < n; ++i) {
        const int o = (d[12 + 2 * i] << 8) | d[13 + 2 * i];
        qsizetype pos = o + 4;
        std::int64_t clave = 0;
        PaginasBD::LeeVarint(d, pag.size(), pos, clave);
        r.celdas.append({Entero32(pag, o), clave});
    }
    r.derecho = Entero32(pag, 8);
    return r;
}

// The page the engine would write for in (keys below 2^21).
QByteArray HazInterior(int tp, const Interior& in)
{
    QByteArray p(tp, '\0');
    auto* d = reinterpret_cast<unsigned char*>(p.data());
    const int n = int(in.celdas.size());
    int fin = tp;
    for (int i = 0; i < n; ++i) {
        const auto [hijo, clave] = in.celdas[i];
        QByteArray c(4, '\0');
        qToBigEndian<quint32>(quint32(hijo), c.data());
        if (clave >= 16384)
            c.append(char(0x80 | ((clave >> 14) & 0x7f)));
        if (clave >= 128)
            c.append(char(0x80 | ((clave >> 7) & 0x7f)));
        c.append(char(clave & 0x7f));
        fin -= int(c.size());
        std::memcpy(d + fin, c.constData(), size_t(c.size()));
        d[12 + 2 * i] = uchar(fin >> 8);
        d[13 + 2 * i] = uchar(fin & 0xff);
    }
    d[0] = 5;
    d[3] = uchar(n >> 8);
    d[4] = uchar(n & 0xff);
    d[5] = uchar((fin >> 8) & 0xff);
    d[6] = uchar(fin & 0xff);
    qToBigEndian<quint32>(quint32(in.derecho), d + 8);
    return p;
}

// The leaves the free list's trunks list.
QList<qint64> HojasDeLaLista(const QString& bd, int tp)
{
    QList<qint64> r;
    for (qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32); tronco > 0;) {
        const QByteArray t = PaginaActual(bd, tronco, tp);
        for (qint64 i = 0, n = Entero32(t, 4); i < n && 12 + 4 * i <= tp; ++i)
            r << Entero32(t, 8 + 4 * i);
        tronco = Entero32(t, 0);
    }
    return r;
}

// A free page holding an old copy of a live interior page of Textos, from
// before rows of its middle were deleted (two of its leaves, now free, hold
// them) and rows under two of its first leaves moved to leaves it does not
// lead to; the root's pointer to the live page written over to lead to the
// old one, and the trunk lost. The header's count of free pages is then that
// of the pages no tree reaches, as when the loose page is an old one: the
// pages the old copy alone leads to, none reached, are as many as those the
// live one alone leads to. Where the old copy also leads to a live leaf the
// tree reaches elsewhere (a page given out again since), the count still
// cannot tell which of the two is the live one: the deleted rows the old
// copy leads to do not come back.
TEST(CopiasSueltas, UnaCopiaViejaDeUnaPaginaInteriorNoDevuelveFilasBorradasAunqueLleveAUnaHojaViva)
{
    for (bool viva : {false, true}) {
        SCOPED_TRACE(viva ? "con una hoja viva" : "sin hoja viva");
        const int tp = 1024;
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        BaseConTextos(bd, tp, 6000, "");
        const qint64 raiz = RaizDe(bd, QStringLiteral("Textos"));
        const Interior r = LeeInterior(PaginaActual(bd, raiz, tp));
        ASSERT_GE(r.celdas.size(), 3);
        const qint64 viva0 = r.celdas[1].first;
        Interior l = LeeInterior(PaginaActual(bd, viva0, tp));
        ASSERT_GE(l.celdas.size(), 12);
        ASSERT_EQ(PaginaActual(bd, l.celdas[0].first, tp).at(0), char(13));
        const int medio = int(l.celdas.size()) / 2;
        const qint64 desde = l.celdas[medio].second, hasta = l.celdas[medio + 5].second;
        EjecutaEn(bd, QStringLiteral("pragma secure_delete=off; delete from Textos where \"Index\" > %1 and \"Index\" <= %2;")
                          .arg(desde)
                          .arg(hasta)
                          .toUtf8());
        ASSERT_EQ(LeeInterior(PaginaActual(bd, raiz, tp)).celdas.value(1).first, viva0);
        l = LeeInterior(PaginaActual(bd, viva0, tp));
        // Two free leaves holding deleted rows of that range, and a free
        // page for the old copy.
        QList<qint64> borradas, otras;
        for (qint64 p : HojasDeLaLista(bd, tp)) {
            const QList<qint64> k = ClavesDeHoja(PaginaActual(bd, p, tp));
            if (!k.isEmpty() && k.first() > desde && k.last() <= hasta && borradas.size() < 2)
                borradas << p;
            else
                otras << p;
        }
        ASSERT_EQ(borradas.size(), 2);
        ASSERT_FALSE(otras.isEmpty());
        const qint64 vieja = otras.last();
        Interior v = l;
        v.celdas.remove(0, 2);
        for (qint64 p : borradas)
            v.celdas.append({p, ClavesDeHoja(PaginaActual(bd, p, tp)).last()});
        if (viva)
            v.celdas.append({LeeInterior(PaginaActual(bd, r.celdas[0].first, tp)).celdas[0].first, l.celdas[1].second});
        std::sort(v.celdas.begin(), v.celdas.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        const Contenido antes = LeeContenido(bd);
        QSet<qint64> borradasClaves;
        for (qint64 p : borradas)
            for (qint64 k : ClavesDeHoja(PaginaActual(bd, p, tp)))
                borradasClaves.insert(k);
        const qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32);
        ASSERT_GT(tronco, 0);
        ASSERT_FALSE(borradas.contains(tronco) || vieja == tronco);
        EscribePagina(bd, vieja, tp, 0, HazInterior(tp, v));
        const QByteArray pr = PaginaActual(bd, raiz, tp);
        const auto* d = reinterpret_cast<const unsigned char*>(pr.constData());
        LlevaA(bd, tp, raiz, (d[14] << 8) | d[15], vieja);
        EscribePagina(bd, tronco, tp, 0, QByteArray(tp, '\0'));
        Reparada rep;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, rep));
        SCOPED_TRACE(rep.registro.join(u'\n').toStdString());
        QList<qint64> devueltas;
        for (qint64 k : rep.despues.value(QStringLiteral("Textos")).keys())
            if (borradasClaves.contains(k))
                devueltas << k;
        EXPECT_EQ(devueltas.size(), 0);
        EXPECT_EQ(PerdidasSinDecir(antes, rep.despues, rep.apartadas, rep.registro).join(u' ').toStdString(), "");
    }
}
} // namespace

namespace {
// The free list's trunk zeroed, where it is not the page the case damaged
// itself: the list can no longer be read whole.
void PierdeElTronco(const QString& bd, int tp, qint64 dañada)
{
    const qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32);
    ASSERT_GT(tronco, 0);
    ASSERT_NE(tronco, dañada);
    EscribePagina(bd, tronco, tp, 0, QByteArray(tp, '\0'));
}

// Writes k over the key of cell i of a table leaf, in as many bytes as the
// key there takes; false where k does not fit them.
bool CambiaClave(const QString& bd, int tp, qint64 pagina, int i, qint64 k)
{
    const QByteArray p = PaginaActual(bd, pagina, tp);
    const auto* d = reinterpret_cast<const unsigned char*>(p.constData());
    qsizetype pos = (d[8 + 2 * i] << 8) | d[9 + 2 * i];
    std::int64_t carga = 0, antes = 0;
    PaginasBD::LeeVarint(d, p.size(), pos, carga);
    const qsizetype desde = pos;
    PaginasBD::LeeVarint(d, p.size(), pos, antes);
    const qsizetype largo = pos - desde;
    if (largo > 8 || k < 0 || k >= (qint64(1) << (7 * largo)))
        return false;
    QByteArray v(largo, '\0');
    for (qsizetype j = largo - 1; j >= 0; --j, k >>= 7)
        v[j] = char((k & 0x7f) | (j == largo - 1 ? 0 : 0x80));
    EscribePagina(bd, pagina, tp, int(desde), v);
    return true;
}

// The keys of texts neither in their table nor kept apart under it alone.
QStringList FueraDeTextos(const Reparada& r, const QList<qint64>& claves)
{
    const QString textos = QStringLiteral("Textos");
    QSet<qint64> aparte;
    for (const Apartada& a : r.apartadas)
        if (a.tablas == QStringList{textos})
            aparte.insert(a.fila);
    QStringList fuera;
    for (qint64 k : claves)
        if (!r.despues.value(textos).contains(k) && !aparte.contains(k))
            fuera << QString::number(k);
    return fuera;
}

// A free leaf of deleted rows of a table no index speaks for, damaged: one
// of its cells cannot be read, and the key of its first cell (or its last)
// was written over with a key a live leaf elsewhere lacks, so that its keys
// still rise. With the trunk lost, it is weighed against the leaves its
// table's tree reaches: its keys do not tell it from the live leaf damaged,
// most of its keys written over, so it claims that leaf's range too, and the
// live leaf's rows not on it are kept apart under their table, told.
TEST(CopiasSueltas, UnaHojaSueltaDañadaReclamaElRangoDeUnaSolaDeSusClaves)
{
    for (int tp : kTamaños)
        for (bool ultima : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(tp).arg(ultima ? "última celda" : "primera celda").toStdString());
            QTemporaryDir dir;
            const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
            BaseConTextos(bd, tp, 6000, "delete from Textos where \"Index\" between 1500 and 3900;");
            const qint64 libre = HojaLibreEntre(bd, tp, 1499, 3900).first;
            ASSERT_GT(libre, 0);
            const QList<qint64> suyas = ClavesDeHoja(PaginaActual(bd, libre, tp));
            ASSERT_GE(suyas.size(), 4);
            // A key from the middle of a live leaf away from the gap, its
            // row deleted: the live leaf stays, lacking it.
            const auto [padre, donde] = PunteroHacia(bd, tp, QStringLiteral("Textos"), ultima ? 5000 : 1000);
            ASSERT_GT(padre, 0);
            const qint64 hoja = Entero32(PaginaActual(bd, padre, tp), donde);
            const QList<qint64> claves = ClavesDeHoja(PaginaActual(bd, hoja, tp));
            ASSERT_GE(claves.size(), 3);
            const qint64 falta = claves[claves.size() / 2];
            EjecutaEn(bd, QStringLiteral("pragma secure_delete=off; delete from Textos where \"Index\" = %1;")
                              .arg(falta)
                              .toUtf8());
            ASSERT_EQ(Entero32(PaginaActual(bd, padre, tp), donde), hoja);
            const Contenido antes = LeeContenido(bd);
            ASSERT_TRUE(CambiaClave(bd, tp, libre, ultima ? int(suyas.size() - 1) : 0, falta));
            // The pointer to another of its cells leads past the page.
            EscribePagina(bd, libre, tp, 8 + 2 * (ultima ? 0 : 2), QByteArray(2, '\xff'));
            ASSERT_NO_FATAL_FAILURE(PierdeElTronco(bd, tp, libre));
            Reparada r;
            ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
            SCOPED_TRACE(r.registro.join(u'\n').toStdString());
            QList<qint64> vivas = claves;
            vivas.removeOne(falta);
            EXPECT_EQ(FueraDeTextos(r, vivas).mid(0, 8).join(u' ').toStdString(), "");
            EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "");
            EXPECT_TRUE(r.inf.ConPerdidas());
        }
}

// A free leaf of another table of the same shape, whose keys are all above
// the last one the table gave out, damaged (a cell that cannot be read): its
// keys may be written over, so it may be the table's last leaf, and it
// claims that leaf's range, which has no end: the rows of the table's last
// leaf are in their table or kept apart under it, told.
TEST(CopiasSueltas, UnaHojaSueltaDañadaPorEncimaDelContadorReclamaElRangoAbierto)
{
    for (int tp : kTamaños) {
        SCOPED_TRACE(tp);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        BaseConTextos(bd, tp, 6000,
                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                      "insert into Imagenes (\"Index\", Cod, Creador, Arch, \"Desc\", Categ) "
                      "select 7000 + i, i, 77, 'imagen' || i || '.png', 'Imagen ' || i || ' ' || hex(randomblob(40)), 1 "
                      "from n; delete from Imagenes where \"Index\" > 7000;");
        const qint64 libre = HojaLibreEntre(bd, tp, 7000, 10000).first;
        ASSERT_GT(libre, 0);
        const Contenido antes = LeeContenido(bd);
        EscribePagina(bd, libre, tp, 10, QByteArray(2, '\xff'));
        ASSERT_NO_FATAL_FAILURE(PierdeElTronco(bd, tp, libre));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
        SCOPED_TRACE(r.registro.join(u'\n').toStdString());
        const QList<qint64> textos = antes.value(QStringLiteral("Textos")).keys();
        EXPECT_EQ(FueraDeTextos(r, textos).mid(0, 8).join(u' ').toStdString(), "");
        EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "");
        if (r.despues.value(QStringLiteral("Textos")).size() < textos.size())
            EXPECT_TRUE(r.inf.ConPerdidas());
    }
}
} // namespace

namespace {
// A leaf of texts, the child pointer to it and the leaf's keys.
struct HojaDeTextos {
    qint64 padre = 0, hoja = 0;
    int donde = 0;
    QList<qint64> claves;
};

// The leaf of texts whose range holds key k.
void HojaDeTextosCon(const QString& bd, int tp, qint64 k, HojaDeTextos& h)
{
    std::tie(h.padre, h.donde) = PunteroHacia(bd, tp, QStringLiteral("Textos"), k);
    ASSERT_GT(h.padre, 0);
    h.hoja = Entero32(PaginaActual(bd, h.padre, tp), h.donde);
    h.claves = ClavesDeHoja(PaginaActual(bd, h.hoja, tp));
    ASSERT_GE(h.claves.size(), 6);
}

// The real database with 3000 texts, those from 1800 to 2900 deleted: the
// leaf holding text 1000.
void HazHojaDeTextos(const QString& bd, int tp, HojaDeTextos& h)
{
    BaseConTextos(bd, tp, 3000, "delete from Textos where \"Index\" between 1800 and 2900;");
    HojaDeTextosCon(bd, tp, 1000, h);
}

// The pointer to the leaf led to the first leaf of the free list, holding
// vieja where given, and the trunk lost.
void PierdeLaHoja(const QString& bd, int tp, const HojaDeTextos& h, const QByteArray& vieja = {})
{
    const QByteArray t = PaginaActual(bd, Entero32(PaginaActual(bd, 1, tp), 32), tp);
    ASSERT_GT(Entero32(t, 4), 0);
    const qint64 libre = Entero32(t, 8);
    if (!vieja.isEmpty())
        EscribePagina(bd, libre, tp, 0, vieja);
    LlevaA(bd, tp, h.padre, h.donde, libre);
    ASSERT_NO_FATAL_FAILURE(PierdeElTronco(bd, tp, h.hoja));
}

// The live leaf a child pointer lost (the pointer now leads to an older
// copy of it on a free page, the trunk lost), damaged: a cell that cannot
// be read, and most of its keys written over, rising, above the counter or
// into a range of deleted rows; or most of its cells unreadable. A row of
// it alike on the old copy shows it a state of that leaf: no deleted row of
// the old copy comes back, and its rows are in their table, apart, or told.
TEST(CopiasSueltas, UnaHojaVivaPerdidaConLaMayoriaDeSusClavesDañadas)
{
    enum Modo { Encima, Borradas, Ilegibles };
    for (int tp : kTamaños)
        for (Modo modo : {Encima, Borradas, Ilegibles}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(tp).arg(int(modo)).toStdString());
            QTemporaryDir dir;
            const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
            HojaDeTextos h;
            ASSERT_NO_FATAL_FAILURE(HazHojaDeTextos(bd, tp, h));
            EjecutaEn(bd, QStringLiteral("pragma secure_delete=off; delete from Textos where \"Index\" = %1;")
                              .arg(h.claves[h.claves.size() / 2])
                              .toUtf8());
            const QByteArray vieja = PaginaActual(bd, h.hoja, tp);
            EjecutaEn(bd, QStringLiteral("pragma secure_delete=off; delete from Textos where \"Index\" in (%1, %2);")
                              .arg(h.claves.first())
                              .arg(h.claves.last())
                              .toUtf8());
            ASSERT_EQ(Entero32(PaginaActual(bd, h.padre, tp), h.donde), h.hoja);
            const int m = int(ClavesDeHoja(PaginaActual(bd, h.hoja, tp)).size());
            const Contenido antes = LeeContenido(bd);
            ASSERT_NO_FATAL_FAILURE(PierdeLaHoja(bd, tp, h, vieja));
            for (int i = m / 2 - 1; i < m; ++i)
                if (modo == Ilegibles)
                    EscribePagina(bd, h.hoja, tp, 8 + 2 * i, QByteArray(2, '\xff'));
                else
                    ASSERT_TRUE(CambiaClave(bd, tp, h.hoja, i, (modo == Encima ? 9000 : 1800) + i));
            // And the pointer to its second cell leads past the page.
            if (modo != Ilegibles)
                EscribePagina(bd, h.hoja, tp, 10, QByteArray(2, '\xff'));
            Reparada r;
            ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
            SCOPED_TRACE(r.registro.join(u'\n').toStdString());
            EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "");
            EXPECT_TRUE(r.inf.ConPerdidas());
        }
}

// The live leaf a child pointer lost, the pointer now leading to a free
// leaf of rows deleted since, in its range (the trunk lost); the live leaf
// damaged: a cell that cannot be read, and most of its keys written over,
// rising, above the counter or into another range of deleted rows, none of
// its rows on the free leaf. Nothing tells which of the two is the live
// leaf: no deleted row comes back, and the live rows are in their table or
// apart under it, told.
TEST(CopiasSueltas, UnaHojaVivaPerdidaYDañadaSinFilaEnComúnNoDevuelveLasBorradas)
{
    for (int tp : kTamaños)
        for (bool encima : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(tp).arg(encima ? "encima del contador" : "entre borradas").toStdString());
            QTemporaryDir dir;
            const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
            BaseConTextos(bd, tp, 8000,
                          "delete from Textos where \"Index\" between 1800 and 3900;"
                          "delete from Textos where \"Index\" between 5000 and 7000;");
            const auto [libre, primera] = HojaLibreEntre(bd, tp, 1799, 3900);
            ASSERT_GT(libre, 0);
            HojaDeTextos h;
            ASSERT_NO_FATAL_FAILURE(HojaDeTextosCon(bd, tp, primera, h));
            const Contenido antes = LeeContenido(bd);
            LlevaA(bd, tp, h.padre, h.donde, libre);
            ASSERT_NO_FATAL_FAILURE(PierdeElTronco(bd, tp, h.hoja));
            const int m = int(h.claves.size());
            for (int i = m / 2 - 1; i < m; ++i)
                ASSERT_TRUE(CambiaClave(bd, tp, h.hoja, i, (encima ? 9000 : 5000) + i));
            EscribePagina(bd, h.hoja, tp, 10, QByteArray(2, '\xff'));
            Reparada r;
            ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
            SCOPED_TRACE(r.registro.join(u'\n').toStdString());
            // A row whose key was written over is kept apart, under its
            // table, by its values.
            Contenido vivas = antes;
            for (int i = m / 2 - 1; i < m; ++i) {
                const QStringList suya = antes.value(QStringLiteral("Textos")).value(h.claves[i]).mid(1);
                for (const Apartada& a : r.apartadas)
                    if (a.tablas.contains(QStringLiteral("Textos")) && a.valores.mid(1) == suya)
                        vivas[QStringLiteral("Textos")].remove(h.claves[i]);
            }
            EXPECT_EQ(PerdidasSinDecir(vivas, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "");
            EXPECT_TRUE(r.inf.ConPerdidas());
        }
}

// The live leaf a child pointer lost, loose, the trunk lost, with the key of
// one cell written over so that it breaks the order the rest keep: the row
// read soundly under it is kept apart under its table, not told unreadable.
TEST(CopiasSueltas, UnaFilaDeClaveDesordenadaEnUnaHojaSueltaSeGuardaAparte)
{
    for (int tp : kTamaños) {
        SCOPED_TRACE(tp);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        HojaDeTextos h;
        ASSERT_NO_FATAL_FAILURE(HazHojaDeTextos(bd, tp, h));
        const Contenido antes = LeeContenido(bd);
        ASSERT_NO_FATAL_FAILURE(PierdeLaHoja(bd, tp, h));
        const int i = int(h.claves.size() / 2);
        ASSERT_TRUE(CambiaClave(bd, tp, h.hoja, i, h.claves.first() - 1));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
        SCOPED_TRACE(r.registro.join(u'\n').toStdString());
        const QStringList suya = antes.value(QStringLiteral("Textos")).value(h.claves[i]).mid(1);
        bool aparte = false;
        for (const Apartada& ap : r.apartadas)
            aparte = aparte || (ap.tablas.contains(QStringLiteral("Textos")) && ap.valores.mid(1) == suya);
        EXPECT_TRUE(aparte);
        EXPECT_EQ(r.inf.filasIlegibles, 0);
        EXPECT_TRUE(r.inf.ConPerdidas());
    }
}
} // namespace

namespace {
// A teacher's text holding a number typed again otherwise ('3' as '3.0',
// '07' as '7'): the live leaf a child pointer lost, the pointer led to the
// leaf's older copy on a free page that holds the row as it was, the trunk
// lost; where conOtra, a row deleted since is on the old copy alone, so that
// both pages claim the range. The two texts are not the same value: the row
// as it lives now is in its table or kept apart under it, never left out
// for its old copy.
TEST(CopiasSueltas, UnaFilaCuyoTextoNumericoCambioNoSeTomaPorSuCopiaVieja)
{
    struct Caso {
        const char* columna;
        const char* antes;
        const char* ahora;
    };
    const Caso casos[] = {{"Desc", "3", "3.0"}, {"Desc", "3.0", "3"}, {"Categ1", "07", "7"}, {"Desc", "12", " 12"}};
    for (int tp : kTamaños)
        for (const Caso& caso : casos)
            for (bool conOtra : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 '%3' -> '%4' %5")
                                 .arg(tp)
                                 .arg(QLatin1String(caso.columna), QLatin1String(caso.antes), QLatin1String(caso.ahora))
                                 .arg(conOtra ? "con otra borrada" : "")
                                 .toStdString());
                QTemporaryDir dir;
                const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
                HojaDeTextos h;
                ASSERT_NO_FATAL_FAILURE(HazHojaDeTextos(bd, tp, h));
                const qint64 k = h.claves[h.claves.size() / 2];
                auto pon = [&](const char* valor) {
                    EjecutaEn(bd, QStringLiteral("pragma secure_delete=off; update Textos set \"%1\" = '%2' where "
                                                 "\"Index\" = %3;")
                                      .arg(QLatin1String(caso.columna), QLatin1String(valor))
                                      .arg(k)
                                      .toUtf8());
                };
                pon(caso.antes);
                const QByteArray vieja = PaginaActual(bd, h.hoja, tp);
                pon(caso.ahora);
                if (conOtra)
                    EjecutaEn(bd, QStringLiteral("pragma secure_delete=off; delete from Textos where \"Index\" = %1;")
                                      .arg(h.claves[1])
                                      .toUtf8());
                // The same leaf, at the same place in its tree.
                ASSERT_EQ(Entero32(PaginaActual(bd, h.padre, tp), h.donde), h.hoja);
                ASSERT_TRUE(ClavesDeHoja(PaginaActual(bd, h.hoja, tp)).contains(k));
                const Contenido antes = LeeContenido(bd);
                const QStringList viva = antes.value(QStringLiteral("Textos")).value(k);
                ASSERT_TRUE(viva.contains(QStringLiteral("'%1'").arg(QLatin1String(caso.ahora))));
                ASSERT_NO_FATAL_FAILURE(PierdeLaHoja(bd, tp, h, vieja));
                Reparada r;
                ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
                SCOPED_TRACE(r.registro.join(u'\n').toStdString());
                const bool enSuTabla = MismosValores(r.despues.value(QStringLiteral("Textos")).value(k), viva);
                bool aparte = false;
                for (const Apartada& a : r.apartadas)
                    aparte = aparte
                             || (a.fila == k && a.tablas.contains(QStringLiteral("Textos")) && MismosValores(a.valores, viva));
                EXPECT_TRUE(enSuTabla || aparte) << r.despues.value(QStringLiteral("Textos")).value(k).join(u',').toStdString();
                EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "");
                if (!enSuTabla)
                    EXPECT_TRUE(r.inf.ConPerdidas());
            }
}
} // namespace

namespace {
// A question's text edited, the rest of its row as it was: the leaf holding
// it left an older copy on a free page. A child pointer led to that copy,
// the divider after it written below it (the range it gives is lost), and
// the trunk lost: the tree and the engine read the old row under the key,
// and the live leaf, cut off, is weighed loose. The live row is in its
// table or kept apart under it, never left out because the engine copied
// its key from the old copy.
TEST(CopiasSueltas, UnaFilaVivaBajoUnaClaveQueElMotorCopioDeSuCopiaViejaNoSePierde)
{
    for (int tp : kTamaños) {
        SCOPED_TRACE(tp);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        EscribeBaseLlena(bd, tp);
        const QString preguntas = QStringLiteral("Preguntas");
        const auto [padre, donde] = PunteroHacia(bd, tp, preguntas, 500);
        ASSERT_GT(padre, 0);
        // The pointer is a cell's, and a cell follows it.
        const QByteArray pp = PaginaActual(bd, padre, tp);
        const auto* d = reinterpret_cast<const unsigned char*>(pp.constData());
        const int celdas = (d[3] << 8) | d[4];
        int i = 0;
        while (i < celdas && ((d[12 + 2 * i] << 8) | d[13 + 2 * i]) != donde)
            ++i;
        ASSERT_LT(i + 1, celdas);
        const int siguiente = (d[14 + 2 * i] << 8) | d[15 + 2 * i];
        const qint64 hoja = Entero32(pp, donde);
        const QList<qint64> claves = ClavesDeHoja(PaginaActual(bd, hoja, tp));
        ASSERT_GE(claves.size(), 2);
        const qint64 k = claves[claves.size() / 2];
        ASSERT_GT(claves.first(), 130);
        const QByteArray vieja = PaginaActual(bd, hoja, tp);
        EjecutaEn(bd, QStringLiteral("update Preguntas set Preg = 'Revisada %1' where \"Index\" = %1;").arg(k).toUtf8());
        ASSERT_EQ(Entero32(PaginaActual(bd, padre, tp), donde), hoja);
        ASSERT_EQ(ClavesDeHoja(PaginaActual(bd, hoja, tp)), claves);
        const Contenido antes = LeeContenido(bd);
        const QStringList viva = antes.value(preguntas).value(k);
        ASSERT_TRUE(viva.contains(QStringLiteral("'Revisada %1'").arg(k)));
        const qint64 tronco = Entero32(PaginaActual(bd, 1, tp), 32);
        ASSERT_GT(tronco, 0);
        const QByteArray t = PaginaActual(bd, tronco, tp);
        ASSERT_GT(Entero32(t, 4), 0);
        const qint64 libre = Entero32(t, 8);
        EscribePagina(bd, libre, tp, 0, vieja);
        LlevaA(bd, tp, padre, donde, libre);
        // The next divider, 130, in the two bytes the one there takes.
        qsizetype pos = siguiente + 4;
        std::int64_t divisor = 0;
        PaginasBD::LeeVarint(d, pp.size(), pos, divisor);
        ASSERT_EQ(pos - (siguiente + 4), 2);
        EscribePagina(bd, padre, tp, siguiente + 4, QByteArray("\x81\x02", 2));
        EscribePagina(bd, tronco, tp, 0, QByteArray(tp, '\0'));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
        SCOPED_TRACE(r.registro.join(u'\n').toStdString());
        const bool enSuTabla = MismosValores(r.despues.value(preguntas).value(k), viva);
        bool aparte = false;
        for (const Apartada& a : r.apartadas)
            aparte = aparte || (a.fila == k && a.tablas.contains(preguntas) && MismosValores(a.valores, viva));
        EXPECT_TRUE(enSuTabla || aparte) << r.despues.value(preguntas).value(k).join(u',').toStdString();
        if (!enSuTabla)
            EXPECT_TRUE(r.inf.ConPerdidas());
    }
}
} // namespace

namespace {
// A few bytes of an interior page written over: the child pointer of a cell
// led out of the file and the divider key beside it lowered to the first
// key of the leaf it led to. The leaf, cut off, is on no free list read
// whole: it was a live leaf, and nothing shows its rows deleted, whatever
// range the damaged divider now gives. Each is in its table or kept apart.
TEST(CopiasSueltas, UnaHojaCortadaPorUnDivisorDañadoNoPasaPorBorrada)
{
    for (int tp : kTamaños) {
        SCOPED_TRACE(tp);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        BaseConTextos(bd, tp, tp == 65536 ? 3000 : 600, "");
        const Contenido antes = LeeContenido(bd);
        const qint64 raiz = RaizDe(bd, QStringLiteral("Textos"));
        const QByteArray pagina = PaginaActual(bd, raiz, tp);
        ASSERT_EQ(pagina.at(0), char(5));
        const int o = (uchar(pagina[12]) << 8) | uchar(pagina[13]);
        const QList<qint64> claves = ClavesDeHoja(PaginaActual(bd, Entero32(pagina, o), tp));
        ASSERT_GE(claves.size(), 4);
        // The key's varint, of the same length: leading bytes that add no bits.
        int largo = 1;
        while (uchar(pagina[o + 4 + largo - 1]) & 0x80)
            ++largo;
        ASSERT_LT(claves.first(), 128);
        QByteArray celda(4 + largo, char(0x80));
        qToBigEndian<quint32>(0x7fff0000u, celda.data());
        celda[4 + largo - 1] = char(claves.first());
        EscribePagina(bd, raiz, tp, o, celda);
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
        const Balance b = Compara(antes, antes, r.despues, r.apartadas);
        EXPECT_EQ(b.perdidas.mid(0, 8).join(u' ').toStdString(), "") << r.registro.join(u'\n').toStdString();
        EXPECT_TRUE(r.registro.filter(QStringLiteral("borrada")).isEmpty()) << r.registro.join(u'\n').toStdString();
    }
}
} // namespace

namespace {
// Pages past the count the header gives, where the engine takes that count
// (the same change wrote it as the rest of the header): a file that shrank
// and was not cut back keeps its old pages there, its free leaves of
// deleted rows among them, which no list names; a file whose header is from
// before it grew has pages of live trees there. The engine reads no page
// past the count: a loose one there is not shown live by the free list read
// whole, and its rows are not handed to the table whose lost range they
// fit; a page a tree reaches there is the tree's.
TEST(CopiasSueltas, LasPaginasTrasLaCuentaDeLaCabecera)
{
    const QString textos = QStringLiteral("Textos");
    for (int tp : kTamaños)
        for (bool viejas : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(tp).arg(viejas ? "no recortada" : "creció").toStdString());
            QTemporaryDir dir;
            const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
            BaseConTextos(bd, tp, 1200, "");
            const QByteArray tarde = "with recursive n(i) as (select 1201 union all select i + 1 from n where i < "
                                     "1800) insert into Textos (\"Index\", Cod, Creador, Texto, \"Desc\", Categ) "
                                     "select i, i, 77, 'Tarde ' || i || ' ' || hex(randomblob(30)), 'Texto ' || i, 1 "
                                     "from n;";
            const QByteArray cabecera = PaginaActual(bd, 1, tp).left(100);
            EjecutaEn(bd, tarde);
            ASSERT_GT(Enteros(bd, QStringLiteral("pragma page_count;")).value(0) * tp, BytesDe(bd).size() - tp);
            if (viejas) {
                // The first page freed, low in the file, takes the list; the
                // rows written last are deleted onto it.
                EjecutaEn(bd, "pragma secure_delete=off; delete from Textos where \"Index\" <= 400;");
                EjecutaEn(bd, "pragma secure_delete=off; delete from Textos where \"Index\" > 1200;");
                const QByteArray antes = BytesDe(bd);
                EjecutaEn(bd, "vacuum;");
                const qint64 ahora = BytesDe(bd).size();
                ASSERT_LT(ahora, antes.size());
                Escribe(bd, ahora, antes.mid(ahora));
            }
            // What the file held as it was written.
            const Contenido antes = LeeContenido(bd);
            if (!viejas)
                EscribePagina(bd, 1, tp, 0, cabecera);
            const qint64 cuenta = Entero32(PaginaActual(bd, 1, tp), 28);
            ASSERT_EQ(Entero32(PaginaActual(bd, 1, tp), 24), Entero32(PaginaActual(bd, 1, tp), 92));
            ASSERT_LT(cuenta * tp, BytesDe(bd).size());
            if (viejas) {
                ASSERT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
                ASSERT_EQ(antes.value(textos).lastKey(), 1200);
                // The leaf of the highest keys lost: its range is open up to
                // the counter, above the deleted rows'.
                const QList<qint64> hojas = Enteros(bd, QStringLiteral("select pageno from dbstat where name = "
                                                                       "'Textos' and pagetype = 'leaf' order by path;"));
                ASSERT_FALSE(hojas.isEmpty());
                ASSERT_LE(hojas.last(), cuenta);
                EscribePagina(bd, hojas.last(), tp, 0, QByteArray(tp, '\0'));
            } else {
                ASSERT_EQ(antes.value(textos).lastKey(), 1800);
            }
            Reparada r;
            ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
            SCOPED_TRACE(r.registro.join(u'\n').toStdString());
            if (!viejas) {
                EXPECT_EQ(r.despues.value(textos).size(), antes.value(textos).size());
                EXPECT_EQ(r.balance.apartadasTotal, 0);
            }
        }
}
} // namespace

// A row updated to a longer value leaves its older cell among its leaf's
// freed bytes, and the live one elsewhere on the same leaf. A loose leaf
// (cut off from its tree) whose pointer of another cell is written over to
// name those freed bytes: the older copy goes into no table, and the cell
// whose pointer was written over is told lost; but the live row, read whole
// by its own sound pointer, in its place in key order, is no deleted row:
// it stays in its table.
TEST_F(FilasBorradasYContadores, UnaCopiaViejaEnLoLibreNoApartaLaFilaVivaDeLaMismaHoja)
{
    const QString tabla = QStringLiteral("PregTest");
    int probadas = 0;
    for (const Base& b : bases_) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(b.tp).arg(b.wal ? "wal" : "delete").toStdString());
        QTemporaryDir aqui;
        const QString bd = aqui.filePath(QStringLiteral("BD.mdb"));
        ASSERT_NO_FATAL_FAILURE(Copia(b.ruta, bd));
        auto [libre, primera] = HojaLibreEntre(bd, b.tp, 2000, 2600);
        if (libre == 0)
            std::tie(libre, primera) = HojaLibreEntre(bd, b.tp, 3000, 3400);
        if (libre == 0)
            continue;
        const auto [padre, enPadre] = PunteroHacia(bd, b.tp, tabla, primera);
        ASSERT_GT(padre, 0);
        const qint64 hoja = Entero32(PaginaActual(bd, padre, b.tp), enPadre);
        QByteArray pagina = PaginaActual(bd, hoja, b.tp);
        QList<qint64> claves = ClavesDeHoja(pagina);
        pagina.detach();
        const unsigned char* d = reinterpret_cast<const unsigned char*>(pagina.constData());
        auto celdaDe = [&](qsizetype j) { return (d[8 + 2 * j] << 8) | d[9 + 2 * j]; };
        auto tramo = [&](int o) {
            qsizetype pos = o;
            std::int64_t carga = 0, k = 0;
            PaginasBD::LeeVarint(d, pagina.size(), pos, carga);
            PaginasBD::LeeVarint(d, pagina.size(), pos, k);
            return int(pos - o + carga);
        };
        const int n = (d[3] << 8) | d[4];
        ASSERT_GT(n, 8);
        const int inicio = (d[5] << 8) | d[6];
        qsizetype borrada = -1;
        for (qsizetype j = 0; j < n; ++j)
            if (celdaDe(j) == inicio)
                borrada = j;
        ASSERT_GE(borrada, 0);
        // The older cell: the bytes at the content's start, freed; the row
        // whose cell lay there is lost with them.
        const Contenido& antes = b.antes;
        const int fin = inicio + tramo(inicio);
        pagina[5] = char(fin >> 8);
        pagina[6] = char(fin);
        pagina.remove(8 + 2 * int(borrada), 2);
        pagina.insert(8 + 2 * (n - 1), QByteArray(2, '\0'));
        claves.removeAt(borrada);
        d = reinterpret_cast<const unsigned char*>(pagina.constData());
        const int quedan = n - 1;
        pagina[3] = char(quedan >> 8);
        pagina[4] = char(quedan);
        const qsizetype escrita = std::min<qsizetype>(borrada, quedan - 1);
        const qint64 perdida = claves[escrita];
        // Its key that of a live row on the same leaf, in as many bytes.
        qsizetype pos = inicio;
        std::int64_t carga = 0, k = 0;
        PaginasBD::LeeVarint(d, pagina.size(), pos, carga);
        const qsizetype enClave = pos;
        PaginasBD::LeeVarint(d, pagina.size(), pos, k);
        const qsizetype ancho = pos - enClave;
        qint64 viva = -1;
        for (qsizetype j = 0; j < quedan && viva < 0; ++j)
            if (j != escrita && std::abs(j - escrita) > 1 && ancho == 2 && claves[j] >= 128 && claves[j] < 16384)
                viva = claves[j];
        ASSERT_GT(viva, 0);
        pagina[enClave] = char(0x80 | (viva >> 7));
        pagina[enClave + 1] = char(viva & 0x7f);
        // Another live cell's pointer written over to name those bytes.
        pagina[8 + 2 * int(escrita)] = char(inicio >> 8);
        pagina[9 + 2 * int(escrita)] = char(inicio);
        EscribePagina(bd, hoja, b.tp, 0, pagina);
        ASSERT_NO_FATAL_FAILURE(CortaDeSuArbol(bd, b.tp, padre, enPadre, libre));
        ++probadas;
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYCompara(bd, antes, r));
        const std::string registro = r.registro.join(u'\n').toStdString();
        EXPECT_TRUE(r.despues.value(tabla).contains(viva)
                    && MismosValores(r.despues.value(tabla).value(viva), b.antes.value(tabla).value(viva)))
            << viva << " (" << perdida << " lost)\n"
            << registro;
        EXPECT_EQ(PerdidasSinDecir(antes, r.despues, r.apartadas, r.registro).join(u' ').toStdString(), "")
            << registro;
    }
    EXPECT_GE(probadas, 3);
}
