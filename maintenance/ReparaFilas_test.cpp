// Rows found on pages that no table reaches any more: each goes back into its
// own table only on evidence, deleted rows stay deleted, and what cannot be
// told is kept apart and told.
#include "maintenance/ArchivoBD.h"
#include "maintenance/PaginasBD.h"
#include "maintenance/ReparaFilasPrueba.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {
using namespace ReparaFilasPrueba;

// The rows after the repair against the file before: none in another table
// or back from deletion, none changed, none readable lost.
void RevisaBalance(const Contenido& antes, const Contenido& legibles, const Contenido& despues,
                   const QList<Apartada>& apartadas)
{
    const Balance b = Compara(antes, legibles, despues, apartadas);
    EXPECT_EQ(b.ajenas.join(u',').toStdString(), "");
    EXPECT_EQ(b.cambiadas.join(u',').toStdString(), "");
    EXPECT_EQ(b.perdidas.join(u',').toStdString(), "");
}

class ReparaFilas : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        base_ = new QTemporaryDir;
        EscribeBaseLlena(Base());
        antes_ = new Contenido(LeeContenido(Base()));
    }
    static void TearDownTestSuite()
    {
        delete antes_;
        delete base_;
    }
    static QString Base() { return base_->filePath(QStringLiteral("Llena.mdb")); }

    // A copy of the full database to damage.
    QString Copia()
    {
        const QString r = dir.filePath(QStringLiteral("BD.mdb"));
        QFile::remove(r);
        EXPECT_TRUE(QFile::copy(Base(), r));
        QFile(r).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return r;
    }

    // The sum of the counts in the lines that tell rows kept apart.
    static qint64 ApartadasDichas(const QStringList& registro)
    {
        static const QRegularExpression linea(QStringLiteral("^(\\d+) filas? hallada.*se guard.* aparte, en la tabla «%1»")
                                                  .arg(kApartadas));
        qint64 n = 0;
        for (const QString& l : registro)
            if (const auto m = linea.match(l); m.hasMatch())
                n += m.captured(1).toLongLong();
        return n;
    }

    static void Revisa(const Contenido& legibles, const Contenido& despues, const QList<Apartada>& apartadas)
    {
        RevisaBalance(*antes_, legibles, despues, apartadas);
    }

    // The repair of a damaged copy, its rows checked (Revisa) and the rows
    // kept apart all told.
    struct Reparada {
        ArchivoBD::Informe inf;
        Contenido despues;
        QList<Apartada> apartadas;
        QStringList registro;
    };
    static void ReparaYRevisa(const QString& bd, Reparada& r)
    {
        const Contenido legibles = ContenidoLegible(bd, *antes_);
        r.inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(r.inf.resultado, ArchivoBD::Resultado::Reparado) << r.inf.motivo.toStdString();
        r.despues = LeeContenido(bd);
        r.apartadas = Apartadas(bd);
        Revisa(legibles, r.despues, r.apartadas);
        r.registro = ArchivoBD::Registro(r.inf);
        EXPECT_EQ(ApartadasDichas(r.registro), r.apartadas.size()) << r.registro.join(u'\n').toStdString();
    }

    QTemporaryDir dir;
    static inline QTemporaryDir* base_ = nullptr;
    static inline Contenido* antes_ = nullptr;
};

// A table's leaves, in the order of its keys.
QList<qint64> HojasDe(const QString& bd, const QString& tabla)
{
    return Enteros(bd, QStringLiteral("select pageno from dbstat where name = '%1' and pagetype = 'leaf' order by path;")
                           .arg(tabla));
}

// Both roots of two tables whose rows fit each other's columns, and one
// table alone: a loose page goes back only into the table its indexes, or
// it alone, can own; the rest is kept apart, counted, never mixed.
TEST_F(ReparaFilas, CadaFilaSueltaVuelveASuTablaOQuedaAparte)
{
    struct Caso {
        QStringList tablas;  // roots overwritten
        QStringList enteras; // back whole
        QStringList aparte;  // kept apart, as candidates
        bool cuentaExacta;   // every lost key is known: none is lost
    };
    const Caso casos[] = {
        {{"PregTest", "Respuestas"}, {"PregTest", "Respuestas"}, {}, true},
        {{"Imagenes", "Textos"}, {}, {"Imagenes", "Textos"}, false},
        {{"Videos", "Audios"}, {}, {"Videos", "Audios"}, false},
        {{"Niveles", "Alumnos"}, {"Alumnos"}, {"Niveles", "Alumnos"}, false},
        {{"Respuestas"}, {"Respuestas"}, {}, true},
        {{"Textos"}, {"Textos"}, {}, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tablas.join(u' ').toStdString());
        const QString bd = Copia();
        for (const QString& t : caso.tablas) {
            ASSERT_GT(Enteros(bd, QStringLiteral("select count(*) from dbstat where name = '%1';").arg(t)).value(0), 1);
            DañaPagina(bd, RaizDe(bd, t), '\0');
        }
        const Contenido legibles = ContenidoLegible(bd, *antes_);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        const Contenido despues = LeeContenido(bd);
        const QList<Apartada> apartadas = Apartadas(bd);
        Revisa(legibles, despues, apartadas);
        for (const QString& t : caso.enteras)
            EXPECT_TRUE(despues.value(t) == antes_->value(t))
                << t.toStdString() << ": " << despues.value(t).size() << " de " << antes_->value(t).size();
        qint64 esperadas = 0;
        for (const Apartada& a : apartadas) {
            EXPECT_EQ(QSet<QString>(a.tablas.begin(), a.tablas.end()),
                      QSet<QString>(caso.aparte.begin(), caso.aparte.end()));
            // Each is one of its candidates' rows as it was, and not back.
            bool suya = false;
            for (const QString& t : a.tablas)
                suya = suya || (MismosValores(antes_->value(t).value(a.fila), a.valores)
                                && !despues.value(t).contains(a.fila));
            EXPECT_TRUE(suya) << a.fila;
        }
        if (!caso.aparte.isEmpty()) {
            // Every row of the tables neither back nor lost is apart.
            for (const QString& t : caso.aparte)
                if (!caso.enteras.contains(t))
                    esperadas += antes_->value(t).size() - despues.value(t).size();
            EXPECT_GT(apartadas.size(), 0);
        }
        const QStringList registro = ArchivoBD::Registro(inf);
        EXPECT_EQ(ApartadasDichas(registro), apartadas.size()) << registro.join(u'\n').toStdString();
        EXPECT_LE(apartadas.size(), esperadas);
        // A row kept apart is not also told lost: a table's keys told lost
        // and those held apart for it (not in it) are no more than the keys
        // it ever gave out.
        for (const ArchivoBD::Perdida& p : inf.perdidas) {
            const QList<qint64> seq = Enteros(
                Base(), QStringLiteral("select seq from sqlite_sequence where name = '%1';").arg(p.tabla));
            if (p.sinCuenta || seq.isEmpty())
                continue;
            QSet<qint64> suyas;
            for (const Apartada& a : apartadas)
                if (a.tablas.contains(p.tabla) && !despues.value(p.tabla).contains(a.fila))
                    suyas.insert(a.fila);
            EXPECT_LE(p.filas + suyas.size(), seq.front())
                << p.tabla.toStdString() << ": " << registro.join(u'\n').toStdString();
        }
        if (!caso.aparte.isEmpty())
            EXPECT_TRUE(inf.ConPerdidas());
        if (caso.cuentaExacta)
            EXPECT_FALSE(inf.ConPerdidas()) << registro.join(u'\n').toStdString();
    }
}

// Deleted rows whose pages the free list no longer reaches, in a file kept
// without secure deletion: none goes back into its table, whatever the
// damage took from the table itself, also where its index was not read
// whole (what is left of it lists live rows only).
TEST_F(ReparaFilas, LasFilasBorradasNoVuelven)
{
    struct Caso {
        const char* tabla;
        bool raiz;      // the root, else the second leaf by key
        bool indiceParcial = false; // a leaf of its index lost too
    };
    const Caso casos[] = {{"Preguntas", false}, {"Preguntas", true}, {"PregTest", true},
                          {"Textos", true},     {"Videos", false},   {"PregTest", true, true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.tabla) + (caso.raiz ? " raíz" : " hoja")
                     + (caso.indiceParcial ? ", índice sin una hoja" : ""));
        const QString bd = Copia();
        const QString tabla = QString::fromUtf8(caso.tabla);
        const qint64 tronco = Enteros(bd, QStringLiteral("pragma freelist_count;")).value(0);
        ASSERT_GT(tronco, 20);
        QFile f(bd);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray cabecera = f.read(100);
        f.close();
        const qint64 primera = qFromBigEndian<quint32>(cabecera.constData() + 32);
        ASSERT_GT(primera, 1);
        DañaPagina(bd, primera, '\0');
        const QList<qint64> hojas = HojasDe(bd, tabla);
        ASSERT_GT(hojas.size(), 4);
        DañaPagina(bd, caso.raiz ? RaizDe(bd, tabla) : hojas[1], '\0');
        if (caso.indiceParcial) {
            const QList<qint64> suyas = PaginasDeTabla(bd, tabla + QStringLiteral("_TestNumPreg"), QStringLiteral("leaf"));
            ASSERT_GT(suyas.size(), 4);
            DañaPagina(bd, suyas[suyas.size() / 2], '\0');
        }
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYRevisa(bd, r));
        const ArchivoBD::Informe& inf = r.inf;
        const Contenido& despues = r.despues;
        const QStringList& registro = r.registro;
        // With the free list broken, a page of deleted rows may as well be a
        // live leaf whose pointer was written over: none is told deleted,
        // those of Preguntas (no index speaks for them) are kept apart. The
        // table's live rows all come back, told as doubtful (any page of it
        // may have been an old copy of its rows) but none as lost.
        EXPECT_FALSE(registro.join(u'\n').contains(QStringLiteral("filas borradas antes de la reparación")))
            << registro.join(u'\n').toStdString();
        EXPECT_TRUE(std::any_of(inf.apartadas.begin(), inf.apartadas.end(), [](const ArchivoBD::Apartadas& a) {
            return a.tablas == QStringList{QStringLiteral("Preguntas")};
        })) << registro.join(u'\n').toStdString();
        if (caso.indiceParcial) {
            // What the index still lists comes back.
            EXPECT_GT(despues.value(tabla).size(), antes_->value(tabla).size() / 2);
        } else if (tabla == QLatin1String("PregTest")) {
            EXPECT_TRUE(despues.value(tabla) == antes_->value(tabla));
            EXPECT_EQ(registro.filter(QStringLiteral("se perdi")), QStringList{});
            for (const ArchivoBD::Apartadas& a : inf.apartadas)
                EXPECT_FALSE(a.tablas.contains(tabla)) << registro.join(u'\n').toStdString();
            ASSERT_EQ(inf.dudosas.size(), 1) << registro.join(u'\n').toStdString();
            EXPECT_EQ(inf.dudosas[0].tabla, tabla);
        }
    }
}

// A leaf written over in part: the rows still read from it may carry
// changed values, and the report names their table.
TEST_F(ReparaFilas, ElInformeNombraLasTablasConFilasDePaginasDañadas)
{
    const QString bd = Copia();
    const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Imagenes"), QStringLiteral("leaf"));
    ASSERT_GT(hojas.size(), 4);
    const qint64 pagina = hojas[hojas.size() / 2];
    {
        QFile f(bd);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((pagina - 1) * 4096));
        const QByteArray p = f.read(4096);
        const auto celda = [&](int i) {
            return (int(uchar(p[8 + 2 * i])) << 8) | uchar(p[8 + 2 * i + 1]);
        };
        const int n = (int(uchar(p[3])) << 8) | uchar(p[4]);
        ASSERT_GT(n, 4);
        // One cell's length broken, another one's description changed.
        f.seek((pagina - 1) * 4096 + celda(1));
        f.write(QByteArray(3, '\xff'));
        f.seek((pagina - 1) * 4096 + celda(3) + 40);
        f.write(QByteArray("XXXXXXXX"));
    }
    const Contenido legibles = ContenidoLegible(bd, *antes_);
    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    const Contenido despues = LeeContenido(bd);
    const Balance b = Compara(*antes_, legibles, despues, Apartadas(bd));
    EXPECT_EQ(b.ajenas, QStringList{});
    EXPECT_EQ(b.perdidas, QStringList{});
    EXPECT_EQ(b.cambiadas.size(), 1);
    const QStringList registro = ArchivoBD::Registro(inf);
    EXPECT_TRUE(inf.ConPerdidas());
    const qint64 enLaPagina = Enteros(Base(), QStringLiteral("select ncell from dbstat where pageno = %1;").arg(pagina)).value(0);
    EXPECT_TRUE(registro.contains(QStringLiteral("Tabla Imagenes: %1 filas se recuperaron de páginas dañadas; puede que "
                                                 "alguno de sus datos haya cambiado. Revíselas.").arg(enLaPagina - 1)))
        << registro.join(u'\n').toStdString();
    // No other table is named.
    EXPECT_EQ(registro.filter(QStringLiteral("páginas dañadas")).size(), 1);
}
// A leaf's cell offsets, by position in its pointer array, and the key each
// cell stores (its record length first, then the key, both as varints).
struct Hoja {
    QList<int> celdas;
    QList<qint64> claves;
    QList<int> largoClave; // bytes of each key's varint
};

Hoja LeeHoja(const QString& bd, qint64 pagina)
{
    const QByteArray p = BytesDe(bd).mid((pagina - 1) * 4096, 4096);
    const auto* d = reinterpret_cast<const unsigned char*>(p.constData());
    Hoja h;
    const int n = (d[3] << 8) | d[4];
    for (int i = 0; i < n; ++i) {
        const int o = (d[8 + 2 * i] << 8) | d[9 + 2 * i];
        qsizetype pos = o;
        std::int64_t carga = 0, clave = 0;
        PaginasBD::LeeVarint(d, p.size(), pos, carga);
        const qsizetype inicio = pos;
        PaginasBD::LeeVarint(d, p.size(), pos, clave);
        h.celdas << o;
        h.claves << clave;
        h.largoClave << int(pos - inicio);
    }
    return h;
}

// A key written as a two-byte varint (128 to 16383).
QByteArray ClaveDeDosBytes(qint64 k)
{
    QByteArray b(2, '\0');
    b[0] = char(0x80 | (k >> 7));
    b[1] = char(k & 0x7f);
    return b;
}

// A table's root page: its number, its bytes, the offset of each cell and
// the key each cell gives, where it is an interior page (else none).
struct Interior {
    qint64 pagina = 0;
    QByteArray bytes;
    QList<int> celdas;
    QList<qint64> claves;
};

Interior LeeRaiz(const QString& bd, const QString& tabla)
{
    Interior r;
    r.pagina = RaizDe(bd, tabla);
    r.bytes = BytesDe(bd).mid((r.pagina - 1) * 4096, 4096);
    const auto* d = reinterpret_cast<const unsigned char*>(r.bytes.constData());
    if (r.bytes.size() != 4096 || d[0] != 5)
        return r;
    for (int i = 0, n = (d[3] << 8) | d[4]; i < n; ++i) {
        const int o = (d[12 + 2 * i] << 8) | d[13 + 2 * i];
        qsizetype pos = o + 4;
        std::int64_t k = 0;
        PaginasBD::LeeVarint(d, r.bytes.size(), pos, k);
        r.celdas << o;
        r.claves << k;
    }
    return r;
}

// Writes b over a page's bytes from donde on.
void EscribeEn(const QString& bd, qint64 pagina, int donde, const QByteArray& b)
{
    QFile f(bd);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((pagina - 1) * 4096 + donde));
    ASSERT_EQ(f.write(b), b.size());
}

// A page number as a child pointer holds it.
QByteArray Puntero(qint64 pagina)
{
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(quint32(pagina), b.data());
    return b;
}

// Damage that leaves cells the engine still reads as rows although what
// they hold is not the row stored there: a key written over (out of its
// leaf's range, or another leaf's key, or out of order in its leaf), a file
// cut short inside a leaf (a cell of zeros, key 0 before the leaf's keys,
// and a cell cut in two), bytes
// changed inside a text on a page that still adds up. No such row lands in
// the table, and the report names the table whose leaf it was.
TEST_F(ReparaFilas, UnaCeldaEscritaEncimaNoDaUnaFilaAjenaNiCambiadaSinAviso)
{
    struct Caso {
        const char* nombre;
        const char* tabla;
        std::function<void(const QString& bd, qint64 hoja, const Hoja& h)> daña;
        ArchivoBD::Resultado resultado = ArchivoBD::Resultado::Reparado;
        bool primera = false; // the table's first leaf, else one in its middle
    };
    auto escribe = [](const QString& bd, qint64 donde, const QByteArray& b) {
        QFile f(bd);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(donde));
        f.write(b);
    };
    // Another table's root lost, so that the file is not sound for the
    // damage to the leaf alone.
    auto otraRaiz = [](const QString& bd) { DañaPagina(bd, RaizDe(bd, QStringLiteral("Audios")), '\0'); };
    const Caso casos[] = {
        {"clave fuera del rango de su hoja", "Preguntas",
         [&](const QString& bd, qint64 hoja, const Hoja& h) {
             ASSERT_EQ(h.largoClave[2], 2);
             escribe(bd, (hoja - 1) * 4096 + h.celdas[2] + 2, ClaveDeDosBytes(9000));
         }},
        {"clave de otra hoja", "Preguntas",
         [&](const QString& bd, qint64 hoja, const Hoja& h) {
             ASSERT_EQ(h.largoClave[2], 2);
             escribe(bd, (hoja - 1) * 4096 + h.celdas[2] + 2, ClaveDeDosBytes(500));
         }},
        {"clave fuera de orden en su hoja", "Preguntas",
         [&](const QString& bd, qint64 hoja, const Hoja& h) {
             ASSERT_EQ(h.largoClave[2], 2);
             escribe(bd, (hoja - 1) * 4096 + h.celdas[2] + 2, ClaveDeDosBytes(h.claves[4]));
         }},
        // Past a key out of order in the root the page reader walks no
        // further; the engine reads on, the written-over key too.
        {"clave sobre la última dada, donde el lector no llega", "Preguntas",
         [&](const QString& bd, qint64 hoja, const Hoja& h) {
             const qint64 raiz = RaizDe(bd, QStringLiteral("Preguntas"));
             const QByteArray r = BytesDe(bd).mid((raiz - 1) * 4096, 4096);
             ASSERT_EQ(r[0], char(5));
             const int segunda = (int(uchar(r[14])) << 8) | uchar(r[15]);
             ASSERT_EQ(uchar(r[segunda + 4]) & 0x80, 0); // a one-byte key
             escribe(bd, (raiz - 1) * 4096 + segunda + 4, QByteArray(1, '\1'));
             ASSERT_EQ(h.largoClave[2], 2);
             ASSERT_LT(Enteros(bd, QStringLiteral("select seq from sqlite_sequence where name = 'Preguntas';")).value(0),
                       9000);
             escribe(bd, (hoja - 1) * 4096 + h.celdas[2] + 2, ClaveDeDosBytes(9000));
         }},
        {"archivo cortado dentro de una hoja", "Respuestas",
         [&](const QString& bd, qint64 hoja, const Hoja& h) {
             // The cell furthest into the page goes whole, the next one in part.
             QList<int> porSitio = h.celdas;
             std::sort(porSitio.begin(), porSitio.end());
             ASSERT_TRUE(QFile::resize(bd, (hoja - 1) * 4096 + porSitio[porSitio.size() - 2] + 6));
         },
         ArchivoBD::Resultado::Reparado, true},
        {"texto cambiado en una hoja que cuadra", "Preguntas",
         [&](const QString& bd, qint64 hoja, const Hoja& h) {
             escribe(bd, (hoja - 1) * 4096 + h.celdas[3] + 60, QByteArray("\xfe\xff\xc3(\x80\xa0\xe2\x28", 8));
             otraRaiz(bd);
         }},
        // Sound to the engine: left as it is, but told.
        {"texto cambiado en un archivo por lo demás sano", "Preguntas",
         [&](const QString& bd, qint64 hoja, const Hoja& h) {
             escribe(bd, (hoja - 1) * 4096 + h.celdas[3] + 60, QByteArray("\xfe\xff\xc3(\x80\xa0\xe2\x28", 8));
         },
         ArchivoBD::Resultado::Correcto},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString bd = Copia();
        const QString tabla = QString::fromUtf8(caso.tabla);
        const QList<qint64> hojas = HojasDe(bd, tabla);
        ASSERT_GT(hojas.size(), 4);
        const qint64 hoja = caso.primera ? hojas[0] : hojas[hojas.size() / 2];
        const Hoja h = LeeHoja(bd, hoja);
        ASSERT_GT(h.celdas.size(), 5);
        caso.daña(bd, hoja, h);
        const Contenido legibles = ContenidoLegible(bd, *antes_);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, caso.resultado) << inf.motivo.toStdString();
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        const QList<Apartada> apartadas = Apartadas(bd);
        const Balance b = Compara(*antes_, legibles, LeeContenido(bd), apartadas);
        const QStringList registro = ArchivoBD::Registro(inf);
        EXPECT_EQ(b.ajenas.join(u',').toStdString(), "");
        EXPECT_EQ(b.perdidas.join(u',').toStdString(), "") << registro.join(u'\n').toStdString();
        EXPECT_EQ(ApartadasDichas(registro), apartadas.size()) << registro.join(u'\n').toStdString();
        // Recovered from a damaged page, or, on a file left sound, holding a
        // text no program writes.
        const bool nombrada = !registro
                                   .filter(QRegularExpression(
                                       QStringLiteral("^Tabla %1: .*(dañadas?|que no (es|son) válidos?);").arg(tabla)))
                                   .isEmpty();
        // The rows of the damaged leaf may have changed: the report names their table.
        EXPECT_TRUE(nombrada) << registro.join(u'\n').toStdString();
        for (const QString& f : b.cambiadas)
            EXPECT_TRUE(f.startsWith(tabla + u' ') && nombrada) << f.toStdString() << "\n"
                                                                 << registro.join(u'\n').toStdString();
    }
}

// A cell pointer of a leaf written over with another cell's: both the
// engine and the page reader read that cell twice, the second time out of
// its place. The row is in its table once, and not kept apart as well.
TEST_F(ReparaFilas, UnaCeldaLeidaDosVecesNoQuedaTambienAparte)
{
    struct Caso {
        const char* tabla;
        int celda, otra; // the pointer written over, the one it takes
    };
    const Caso casos[] = {{"Respuestas", 40, 10}, {"Respuestas", 10, 40}, {"Preguntas", 1, 4}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.tabla) + " " + std::to_string(caso.celda) + " <- " + std::to_string(caso.otra));
        const QString bd = Copia();
        const QString tabla = QString::fromUtf8(caso.tabla);
        const QList<qint64> hojas = HojasDe(bd, tabla);
        ASSERT_GT(hojas.size(), 4);
        const qint64 hoja = hojas[hojas.size() / 3];
        const Hoja h = LeeHoja(bd, hoja);
        ASSERT_GT(h.celdas.size(), std::max(caso.celda, caso.otra));
        QByteArray puntero(2, '\0');
        qToBigEndian<quint16>(quint16(h.celdas[caso.otra]), puntero.data());
        ASSERT_NO_FATAL_FAILURE(EscribeEn(bd, hoja, 8 + 2 * caso.celda, puntero));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYRevisa(bd, r));
        QStringList dobles;
        for (const Apartada& a : r.apartadas)
            if (r.despues.value(tabla).contains(a.fila)
                && MismosValores(r.despues.value(tabla).value(a.fila), a.valores))
                dobles << QString::number(a.fila);
        EXPECT_EQ(dobles.join(u',').toStdString(), "") << r.registro.join(u'\n').toStdString();
    }
}

// A file cut short just past a cell's key: the engine reads that key with
// nothing but NULLs, which is also how a row of its own whose values are
// all NULL reads. Under a real key it is kept apart and told, not dropped;
// the cell of zeros past it (key 0) is nothing.
TEST_F(ReparaFilas, UnaCeldaCortadaTrasSuClaveQuedaAparte)
{
    const QString bd = Copia();
    const QString tabla = QStringLiteral("Respuestas");
    const QList<qint64> hojas = HojasDe(bd, tabla);
    ASSERT_GT(hojas.size(), 4);
    const Hoja h = LeeHoja(bd, hojas[0]);
    ASSERT_GT(h.celdas.size(), 5);
    // The cell furthest into the page goes whole, the next one keeps its
    // record length and its key.
    QList<int> porSitio = h.celdas;
    std::sort(porSitio.begin(), porSitio.end());
    const int celda = porSitio[porSitio.size() - 2];
    const qsizetype i = h.celdas.indexOf(celda);
    const qint64 clave = h.claves[i];
    ASSERT_NE(clave, 0);
    const QByteArray pagina = BytesDe(bd).mid((hojas[0] - 1) * 4096, 4096);
    qsizetype pos = celda;
    std::int64_t carga = 0;
    ASSERT_TRUE(PaginasBD::LeeVarint(reinterpret_cast<const unsigned char*>(pagina.constData()), pagina.size(), pos,
                                     carga));
    ASSERT_TRUE(QFile::resize(bd, (hojas[0] - 1) * 4096 + pos + h.largoClave[i]));

    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
    const QList<Apartada> apartadas = Apartadas(bd);
    QStringList deLaClave;
    for (const Apartada& a : apartadas) {
        if (a.fila == clave && a.tablas.contains(tabla))
            deLaClave << a.valores.join(u',');
        EXPECT_NE(a.fila, 0) << a.valores.join(u',').toStdString();
    }
    ASSERT_EQ(deLaClave.size(), 1) << clave;
    EXPECT_TRUE(MismosValores(deLaClave[0].split(u','), {})) << deLaClave[0].toStdString();
    EXPECT_FALSE(LeeContenido(bd).value(tabla).contains(clave));
    const QStringList registro = ArchivoBD::Registro(inf);
    EXPECT_EQ(ApartadasDichas(registro), apartadas.size()) << registro.join(u'\n').toStdString();
}

// The page reader's checks of a sound file (texts well formed, keys in
// order) find nothing to tell in the real database with its rows.
TEST_F(ReparaFilas, UnaBaseSanaNoDiceNada)
{
    const QString bd = Copia();
    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Correcto) << inf.motivo.toStdString();
    EXPECT_FALSE(inf.ConPerdidas());
    EXPECT_EQ(ArchivoBD::Registro(inf), QStringList{});
}

// The old copy of updated rows on a page freed since (a leaf as it was
// before its rows changed in a column no index holds, in place), with the free list
// broken so that the page passes for a lost one: its index confirms each
// row by the key and the indexed values alone. Beside the live copy, loose
// too, neither goes into the table; alone, it may be what is left of the
// rows, and the report names the table, also where the table's root went
// with its live leaf.
TEST_F(ReparaFilas, UnaCopiaViejaDeFilasCambiadasNoPasaPorLaViva)
{
    struct Caso {
        const char* nombre;
        bool raiz; // the table's root lost: its leaves loose
        bool viva; // the live leaf lost
    };
    const Caso casos[] = {{"la viva también suelta", true, false},
                          {"la viva perdida", false, true},
                          {"la raíz y la viva perdidas", true, true}};
    const QString tabla = QStringLiteral("PregTest");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString bd = Copia();
        const QList<qint64> hojas = HojasDe(bd, tabla);
        ASSERT_GT(hojas.size(), 10);
        const qint64 viva = hojas[hojas.size() / 4];
        const Hoja h = LeeHoja(bd, viva);
        const QByteArray vieja = BytesDe(bd).mid((viva - 1) * 4096, 4096);
        EjecutaEn(bd, QStringLiteral("pragma secure_delete=off; update PregTest set Resp = 5 - Resp where Resp >= 2 "
                                     "and rowid between %1 and %2;").arg(h.claves.first()).arg(h.claves.last()).toUtf8());
        ASSERT_EQ(Enteros(bd, QStringLiteral("select pageno from dbstat where name = '%1' and pagetype = 'leaf' "
                                             "order by path;").arg(tabla)),
                  hojas);
        const Contenido vivo = LeeContenido(bd);
        // A page of the free list before the live leaf takes the old copy.
        const QByteArray todo = BytesDe(bd);
        const qint64 tronco = qFromBigEndian<quint32>(todo.constData() + 32);
        const char* t = todo.constData() + (tronco - 1) * 4096;
        qint64 libre = 0;
        for (quint32 i = 0, n = qFromBigEndian<quint32>(t + 4); i < n && !libre; ++i)
            if (const qint64 p = qFromBigEndian<quint32>(t + 8 + 4 * i); p < viva)
                libre = p;
        ASSERT_GT(libre, 0);
        {
            QFile f(bd);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek((libre - 1) * 4096));
            f.write(vieja);
        }
        DañaPagina(bd, tronco, '\0');
        if (caso.raiz)
            DañaPagina(bd, RaizDe(bd, tabla), '\0');
        if (caso.viva)
            DañaPagina(bd, viva, '\0');
        const Contenido legibles = ContenidoLegible(bd, vivo);

        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const Contenido despues = LeeContenido(bd);
        const QList<Apartada> apartadas = Apartadas(bd);
        const Balance b = Compara(vivo, legibles, despues, apartadas);
        EXPECT_EQ(b.ajenas, QStringList{});
        EXPECT_EQ(b.perdidas, QStringList{});
        const QStringList registro = ArchivoBD::Registro(inf);
        EXPECT_EQ(ApartadasDichas(registro), apartadas.size()) << registro.join(u'\n').toStdString();
        if (!caso.viva) {
            // A row whose two copies differ is kept apart, both copies.
            EXPECT_EQ(b.cambiadas, QStringList{});
        } else {
            EXPECT_FALSE(b.cambiadas.isEmpty());
            EXPECT_FALSE(registro.filter(QRegularExpression(QStringLiteral("^Tabla %1: .*dañadas?;").arg(tabla))).isEmpty())
                << registro.join(u'\n').toStdString();
        }
    }
}

// A table of the teacher's own that bears the name the repair gives the rows
// it keeps apart: it is left as it was, and the rows go to a table of that
// kind under another name, which the report tells.
TEST_F(ReparaFilas, UnaTablaDelProfesorConElNombreDeLasApartadasQuedaComoEstaba)
{
    const QString bd = Copia();
    EjecutaEn(bd, "create table FilasSinTabla (Cod INTEGER, Nota TEXT);"
                  "insert into FilasSinTabla values (7, 'mía');");
    DañaPagina(bd, RaizDe(bd, QStringLiteral("Imagenes")), '\0');
    DañaPagina(bd, RaizDe(bd, QStringLiteral("Textos")), '\0');
    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    sqlite3* db = Abre(bd);
    EXPECT_EQ(Textos(db, QStringLiteral("select name from pragma_table_info('FilasSinTabla');")),
              (QStringList{QStringLiteral("Cod"), QStringLiteral("Nota")}));
    EXPECT_EQ(Textos(db, QStringLiteral("select Cod || ' ' || Nota from FilasSinTabla;")), QStringList{QStringLiteral("7 mía")});
    ASSERT_FALSE(inf.apartadas.isEmpty());
    ASSERT_NE(inf.tablaApartadas, kApartadas);
    qint64 dichas = 0;
    for (const ArchivoBD::Apartadas& a : inf.apartadas)
        dichas += a.filas;
    EXPECT_EQ(Textos(db, QStringLiteral("select count(*) from \"%1\" where Tablas <> '';").arg(inf.tablaApartadas)),
              QStringList{QString::number(dichas)});
    sqlite3_close(db);
    EXPECT_TRUE(ArchivoBD::Registro(inf).join(u'\n').contains(QStringLiteral("«%1»").arg(inf.tablaApartadas)));
}

// The first key of a leaf written over with a key deleted from the end of
// the leaf before it: the same keys as a divider written over, but an index
// read whole does not list it. The row is not handed back under a deleted
// key.
TEST_F(ReparaFilas, UnaClaveEscritaConLaDeUnaFilaBorradaNoVuelve)
{
    const QString bd = Copia();
    const QString tabla = QStringLiteral("Respuestas");
    const QList<qint64> hojas = HojasDe(bd, tabla);
    ASSERT_GT(hojas.size(), 4);
    const qint64 hoja = hojas[hojas.size() / 2];
    const Hoja antes = LeeHoja(bd, hojas[hojas.size() / 2 - 1]);
    ASSERT_GT(antes.claves.size(), 5);
    const qint64 ultima = *std::max_element(antes.claves.begin(), antes.claves.end());
    ASSERT_GT(ultima - 2, 127);
    EjecutaEn(bd, QStringLiteral("pragma secure_delete=off; delete from %1 where rowid between %2 and %3;")
                      .arg(tabla).arg(ultima - 2).arg(ultima).toUtf8());
    const Contenido vivas = LeeContenido(bd);
    const Hoja h = LeeHoja(bd, hoja);
    ASSERT_EQ(h.largoClave[0], 2);
    // The key follows the record's length (one or two bytes).
    const QByteArray p = BytesDe(bd).mid((hoja - 1) * 4096, 4096);
    const int largo = (uchar(p[h.celdas[0]]) & 0x80) ? 2 : 1;
    {
        QFile f(bd);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((hoja - 1) * 4096 + h.celdas[0] + largo));
        f.write(ClaveDeDosBytes(ultima - 1));
    }
    DañaPagina(bd, RaizDe(bd, QStringLiteral("Audios")), '\0');
    const Contenido legibles = ContenidoLegible(bd, vivas);
    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    const Balance b = Compara(vivas, legibles, LeeContenido(bd), Apartadas(bd));
    EXPECT_EQ(b.ajenas, QStringList{});
    EXPECT_EQ(b.cambiadas, QStringList{});
    EXPECT_EQ(b.perdidas, QStringList{});
}

// Sound rows of a damaged table, stored as the programs may store them: a
// key 0, a key far past the rest, a text in another code page, a BLOB, an
// empty text, NULLs. The damage lies on other leaves: each row stays in its
// table as it was.
TEST(ReparaFilasSanas, UnaFilaSanaDeUnaTablaDañadaSeQuedaEnSuTabla)
{
    QTemporaryDir dir;
    const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
    EscribeBaseLlena(bd);
    EjecutaEn(bd, "insert into Preguntas (\"Index\", Cod, Creador, Preg, Resp1) values (0, 0, 77, 'Clave cero', 'Sí');"
                  "insert into Preguntas (\"Index\", Cod, Creador, Preg, Resp1) "
                  "values (9000000000000, 1, 77, 'Clave grande', 'Sí');"
                  "update Preguntas set Preg = cast(x'4d6174656de174696361' as text) where \"Index\" = 3;"
                  "update Preguntas set Preg = x'00ff10', Resp1 = '' where \"Index\" = 4;"
                  "update Preguntas set Preg = null, Resp1 = null, Resp2 = null where \"Index\" = 5;"
                  "update Preguntas set Preg = cast(x'c3' as text) where \"Index\" = 2999;");
    const Contenido antes = LeeContenido(bd);
    const QList<qint64> sanas{0, 3, 4, 5, 2999, 9000000000000};
    for (qint64 k : sanas)
        ASSERT_TRUE(antes.value(QStringLiteral("Preguntas")).contains(k)) << k;
    const QList<qint64> hojas = Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'Preguntas' and "
                                                           "pagetype = 'leaf' order by path;"));
    ASSERT_GT(hojas.size(), 4);
    DañaPagina(bd, hojas[hojas.size() / 2], '\0');
    const Contenido legibles = ContenidoLegible(bd, antes);
    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    const Contenido despues = LeeContenido(bd);
    RevisaBalance(antes, legibles, despues, Apartadas(bd));
    for (qint64 k : sanas)
        EXPECT_EQ(despues.value(QStringLiteral("Preguntas")).value(k), antes.value(QStringLiteral("Preguntas")).value(k))
            << k;
    EXPECT_EQ(Apartadas(bd).size(), 0) << ArchivoBD::Registro(inf).join(u'\n').toStdString();
}

// A divider key of an interior page written over, the leaves under it
// sound: the range the parent gives no longer holds the keys of the leaf on
// one side. Where an index read whole lists them, every row stays in its
// table, and the report names it.
TEST_F(ReparaFilas, UnDivisorEscritoEncimaNoSacaFilasDeSuTabla)
{
    struct Caso {
        const char* nombre;
        int cambio; // added to the divider's key
    };
    const Caso casos[] = {{"divisor subido: la hoja de su derecha empieza antes", 10},
                          {"divisor bajado: la hoja de su izquierda acaba después", -4}};
    const QString tabla = QStringLiteral("Respuestas");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString bd = Copia();
        ASSERT_GT(Enteros(bd, QStringLiteral("select count(*) from sqlite_master where type = 'index' and "
                                             "tbl_name = '%1';").arg(tabla)).value(0), 0);
        const qint64 raiz = RaizDe(bd, tabla);
        const QByteArray p = BytesDe(bd).mid((raiz - 1) * 4096, 4096);
        const auto* d = reinterpret_cast<const unsigned char*>(p.constData());
        ASSERT_EQ(d[0], 5); // an interior page of a table
        ASSERT_GT((d[3] << 8) | d[4], 5);
        // The fourth cell's key, two bytes long, between its neighbours'.
        auto clave = [&](int i, qsizetype* donde = nullptr) {
            qsizetype pos = ((d[12 + 2 * i] << 8) | d[13 + 2 * i]) + 4;
            if (donde)
                *donde = pos;
            std::int64_t k = 0;
            PaginasBD::LeeVarint(d, p.size(), pos, k);
            return k;
        };
        qsizetype donde = 0;
        const qint64 nueva = clave(3, &donde) + caso.cambio;
        ASSERT_GT(nueva, clave(2));
        ASSERT_LT(nueva, clave(4));
        ASSERT_TRUE(clave(3) >= 128 && nueva < 16384);
        {
            QFile f(bd);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek((raiz - 1) * 4096 + donde));
            f.write(ClaveDeDosBytes(nueva));
        }
        const Contenido legibles = ContenidoLegible(bd, *antes_);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const Contenido despues = LeeContenido(bd);
        Revisa(legibles, despues, Apartadas(bd));
        EXPECT_EQ(despues.value(tabla).size(), antes_->value(tabla).size());
        EXPECT_TRUE(despues.value(tabla) == antes_->value(tabla));
        const QStringList registro = ArchivoBD::Registro(inf);
        EXPECT_EQ(Apartadas(bd).size(), 0) << registro.join(u'\n').toStdString();
        EXPECT_FALSE(registro.filter(QRegularExpression(QStringLiteral("^Tabla %1: .*dañadas?;").arg(tabla))).isEmpty())
            << registro.join(u'\n').toStdString();
    }
}

// Leaves of a table with an index read whole, lost: the engine's copy stops
// at each, the index lists every live key, and the report tells exactly the
// rows the lost leaves held, no more, no fewer. Every other row is back.
TEST_F(ReparaFilas, LasFilasPerdidasSeCuentanPorLasClavesDeSuIndice)
{
    struct Caso {
        const char* tabla;
        QList<int> hojas; // by key order: -1 the last
        char relleno;
    };
    const Caso casos[] = {{"PregTest", {5}, '\0'},
                          {"PregTest", {0, -1}, '\xff'},
                          {"Respuestas", {3, 9}, '\0'}};
    for (const Caso& caso : casos) {
        const QString tabla = QString::fromUtf8(caso.tabla);
        SCOPED_TRACE(caso.tabla);
        const QString bd = Copia();
        const QList<qint64> hojas = Enteros(bd, QStringLiteral("select pageno from dbstat where name = '%1' and "
                                                               "pagetype = 'leaf' order by path;").arg(tabla));
        ASSERT_GT(hojas.size(), 10);
        qint64 perdidas = 0;
        for (int h : caso.hojas) {
            const qint64 pagina = hojas[h < 0 ? hojas.size() + h : h];
            perdidas += Enteros(bd, QStringLiteral("select ncell from dbstat where pageno = %1;").arg(pagina)).value(0);
            DañaPagina(bd, pagina, caso.relleno);
        }
        ASSERT_GT(perdidas, 1);
        const Contenido legibles = ContenidoLegible(bd, *antes_);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const Contenido despues = LeeContenido(bd);
        Revisa(legibles, despues, Apartadas(bd));
        EXPECT_EQ(despues.value(tabla).size(), antes_->value(tabla).size() - perdidas);
        const QStringList registro = ArchivoBD::Registro(inf);
        EXPECT_EQ(registro.filter(QStringLiteral("se perdi")).join(u'\n').toStdString(),
                  QStringLiteral("Tabla %1: se perdieron hasta %2 filas.").arg(tabla).arg(perdidas).toStdString())
            << registro.join(u'\n').toStdString();
    }
}

// An index whose entries are too long for its page, each spread over
// overflow pages: it still tells its table's rows on loose pages from those
// of a table of the same shape, both roots lost. Each table gets its own
// rows back whole, none kept apart.
TEST(ReparaFilasIndice, UnIndiceDeEntradasDesbordadasDistingueLasFilasSueltas)
{
    QTemporaryDir dir;
    const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
    EscribeBaseLlena(bd);
    EjecutaEn(bd, "create index TextosTexto on Textos (Texto);"
                  "update Textos set Texto = Texto || ' ' || hex(randomblob(700)) where \"Index\" % 3 = 0;");
    const Contenido antes = LeeContenido(bd);
    ASSERT_GT(Enteros(bd, QStringLiteral("select count(*) from dbstat where name = 'TextosTexto' and "
                                         "pagetype = 'overflow';")).value(0), 50);
    for (const char* t : {"Imagenes", "Textos"})
        DañaPagina(bd, RaizDe(bd, QString::fromUtf8(t)), '\0');
    const Contenido legibles = ContenidoLegible(bd, antes);
    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    const Contenido despues = LeeContenido(bd);
    RevisaBalance(antes, legibles, despues, Apartadas(bd));
    const QStringList registro = ArchivoBD::Registro(inf);
    for (const char* t : {"Imagenes", "Textos"})
        EXPECT_TRUE(despues.value(QString::fromUtf8(t)) == antes.value(QString::fromUtf8(t)))
            << t << ": " << despues.value(QString::fromUtf8(t)).size() << " de "
            << antes.value(QString::fromUtf8(t)).size() << "\n" << registro.join(u'\n').toStdString();
    EXPECT_EQ(Apartadas(bd).size(), 0) << registro.join(u'\n').toStdString();
}

// A child pointer of a table's interior page written over with its
// neighbour's: the engine reads that leaf twice and no longer reaches the
// one the pointer led to, sound and loose now, its rows listed whole by the
// table's index, or by its being the only table damaged. They are the
// table's live rows, never told as deleted: the table gets all its rows
// back, and where its index lists every key, nothing is told lost.
TEST_F(ReparaFilas, UnaHojaQueSuPadreYaNoAlcanzaVuelveASuTabla)
{
    struct Caso {
        const char* tabla;
        int celda;   // the interior cell whose pointer takes the next one's
        bool indice; // an index lists its keys
    };
    const Caso casos[] = {{"PregTest", 0, true},   {"PregTest", 7, true}, {"Respuestas", 3, true},
                          {"Preguntas", 90, false}, {"Textos", 5, false}};
    for (const Caso& caso : casos) {
        const QString tabla = QString::fromUtf8(caso.tabla);
        SCOPED_TRACE(std::string(caso.tabla) + " " + std::to_string(caso.celda));
        const QString bd = Copia();
        const Interior raiz = LeeRaiz(bd, tabla);
        ASSERT_GT(raiz.celdas.size(), caso.celda + 1);
        ASSERT_NO_FATAL_FAILURE(
            EscribeEn(bd, raiz.pagina, raiz.celdas[caso.celda], raiz.bytes.mid(raiz.celdas[caso.celda + 1], 4)));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYRevisa(bd, r));
        const Contenido& despues = r.despues;
        const QStringList& registro = r.registro;
        EXPECT_TRUE(despues.value(tabla) == antes_->value(tabla))
            << despues.value(tabla).size() << " de " << antes_->value(tabla).size() << "\n"
            << registro.join(u'\n').toStdString();
        EXPECT_EQ(registro.filter(QRegularExpression(caso.indice ? QStringLiteral("se perdi|borradas? antes")
                                                                 : QStringLiteral("borradas? antes")))
                      .join(u'\n').toStdString(),
                  std::string());
    }
}

// A page's rows, in its table or kept apart as they were: none dropped.
QStringList NiEnSuTablaNiAparte(const Filas& antes, const QString& tabla, const Filas& despues,
                                const QList<Apartada>& apartadas)
{
    QSet<qint64> aparte;
    for (const Apartada& a : apartadas)
        if (a.tablas.contains(tabla) && MismosValores(antes.value(a.fila), a.valores))
            aparte.insert(a.fila);
    QStringList r;
    for (auto f = antes.cbegin(); f != antes.cend(); ++f)
        if (!(despues.contains(f.key()) && MismosValores(despues.value(f.key()), f.value()))
            && !aparte.contains(f.key()))
            r << QStringLiteral("%1 %2").arg(tabla).arg(f.key());
    return r;
}

// Where the child pointer of an interior page whose range holds k lies
// (the right-hand pointer past the last cell).
int PunteroQueCubre(const Interior& raiz, qint64 k)
{
    for (qsizetype i = 0; i < raiz.celdas.size(); ++i)
        if (k <= raiz.claves[i])
            return raiz.celdas[i];
    return 8;
}

// A child pointer of tabla's root led into a leaf in the middle of otra: the
// pointer whose range holds the leaf's first key, so that some of its keys
// fit where it now lies.
void ApuntaALaHojaDeOtra(const QString& bd, const QString& tabla, const QString& otra)
{
    const QList<qint64> hojas = HojasDe(bd, otra);
    ASSERT_GT(hojas.size(), 4);
    const qint64 hoja = hojas[hojas.size() / 2];
    const Interior raiz = LeeRaiz(bd, tabla);
    ASSERT_FALSE(raiz.celdas.isEmpty());
    ASSERT_NO_FATAL_FAILURE(
        EscribeEn(bd, raiz.pagina, PunteroQueCubre(raiz, LeeHoja(bd, hoja).claves.first()), Puntero(hoja)));
}

// A child pointer of a table's root written over with the page of a leaf of
// another table whose rows fit it, in the range the pointer gives: the
// engine reads that leaf in both tables, and the table's own leaf is lost
// to it. A page two trees lead to is neither's for sure: no row goes into a
// table it did not come from, none of either table is told as deleted, each
// is in its table or kept apart under both names.
TEST_F(ReparaFilas, UnPunteroALaHojaDeOtraTablaNoLeDaSusFilas)
{
    struct Caso {
        const char* tabla;
        const char* otra; // whose leaf the pointer leads to
    };
    const Caso casos[] = {{"Imagenes", "Textos"},
                          {"Textos", "Imagenes"},
                          {"PregTest", "Respuestas"},
                          {"Respuestas", "PregTest"},
                          {"Videos", "Audios"},
                          // Rows that do not fit the table: its columns' affinity turns
                          // their numbers into texts as the engine copies them.
                          {"Preguntas", "PregTest"}};
    for (const Caso& caso : casos) {
        const QString tabla = QString::fromUtf8(caso.tabla), otra = QString::fromUtf8(caso.otra);
        SCOPED_TRACE(tabla.toStdString() + " -> " + otra.toStdString());
        const QString bd = Copia();
        ASSERT_NO_FATAL_FAILURE(ApuntaALaHojaDeOtra(bd, tabla, otra));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYRevisa(bd, r));
        for (const QString& t : {tabla, otra})
            EXPECT_EQ(NiEnSuTablaNiAparte(antes_->value(t), t, r.despues.value(t), r.apartadas), QStringList{});
        EXPECT_EQ(r.registro.filter(QStringLiteral("borradas antes")), QStringList{});
        for (const ArchivoBD::Apartadas& a : r.inf.apartadas)
            EXPECT_EQ(QSet<QString>(a.tablas.begin(), a.tablas.end()), (QSet<QString>{tabla, otra}))
                << r.registro.join(u'\n').toStdString();
    }
}

// The same pointer into a leaf of a table whose own root is lost too: the
// leaf is reached by one tree alone, not its table's, and the index of the
// table whose tree leads there, read whole, does not list its rows: they
// go back to their own table, the one that index lists, and the leaf the
// pointer led to before goes back to its. (Two tables of one shape with no
// index and keys in the same range cannot be told apart this way.)
TEST_F(ReparaFilas, UnaHojaQueSoloAlcanzaElArbolDeOtraTablaNoEntraEnElla)
{
    const char* const pares[][2] = {{"Respuestas", "PregTest"}, {"PregTest", "Respuestas"}};
    for (const auto& par : pares) {
        const QString tabla = QString::fromUtf8(par[0]), otra = QString::fromUtf8(par[1]);
        SCOPED_TRACE(tabla.toStdString() + " -> " + otra.toStdString());
        const QString bd = Copia();
        ASSERT_NO_FATAL_FAILURE(ApuntaALaHojaDeOtra(bd, tabla, otra));
        DañaPagina(bd, RaizDe(bd, otra), '\0');
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYRevisa(bd, r));
        EXPECT_TRUE(r.apartadas.isEmpty()) << r.registro.join(u'\n').toStdString();
    }
}

// A key of a table's interior page written over with one above the keys
// after it: the engine reads on past it, the page reader's walk stops
// there. Either of the two keys may be the one written over: the range lost
// starts below both, and the leaves past it, the table's own, come back.
TEST_F(ReparaFilas, UnaClaveInteriorFueraDeOrdenNoDaLasHojasSiguientesPorBorradas)
{
    struct Caso {
        const char* tabla;
        int celda; // from the end, whose key is written over
    };
    const Caso casos[] = {{"Preguntas", 60}, {"Preguntas", 3}, {"Respuestas", 6}, {"Textos", 4}};
    for (const Caso& caso : casos) {
        const QString tabla = QString::fromUtf8(caso.tabla);
        SCOPED_TRACE(std::string(caso.tabla) + " " + std::to_string(caso.celda));
        const QString bd = Copia();
        const Interior raiz = LeeRaiz(bd, tabla);
        ASSERT_GT(raiz.celdas.size(), caso.celda + 1);
        const qsizetype i = raiz.celdas.size() - caso.celda;
        ASSERT_TRUE(raiz.claves[i] >= 128 && raiz.claves[i] < 16384); // a key of two bytes
        ASSERT_NO_FATAL_FAILURE(EscribeEn(bd, raiz.pagina, raiz.celdas[i] + 4, ClaveDeDosBytes(9000)));
        Reparada r;
        ASSERT_NO_FATAL_FAILURE(ReparaYRevisa(bd, r));
        EXPECT_TRUE(r.despues.value(tabla) == antes_->value(tabla))
            << r.despues.value(tabla).size() << " de " << antes_->value(tabla).size() << "\n"
            << r.registro.join(u'\n').toStdString();
        EXPECT_EQ(r.registro.filter(QRegularExpression(QStringLiteral("se perdi|borradas? antes"))), QStringList{});
    }
}

// A key of a table's interior page written over with one past the last key
// the table handed out, the leaf under it lost: the rows lost are counted
// in the range the damage took, no further than that last key.
TEST_F(ReparaFilas, LasFilasPerdidasNoSeCuentanMasAllaDeLaUltimaClaveDada)
{
    const QString bd = Copia();
    const QString tabla = QStringLiteral("Preguntas");
    const Interior raiz = LeeRaiz(bd, tabla);
    ASSERT_GT(raiz.celdas.size(), 20);
    const qsizetype i = raiz.celdas.size() - 10;
    ASSERT_TRUE(raiz.claves[i] >= 128 && raiz.claves[i] < 16384); // a key of two bytes
    const qint64 hoja = qFromBigEndian<quint32>(raiz.bytes.constData() + raiz.celdas[i]);
    const qint64 enLaHoja = LeeHoja(bd, hoja).claves.size();
    ASSERT_LT(Enteros(bd, QStringLiteral("select seq from sqlite_sequence where name = '%1';").arg(tabla)).value(0),
              9000);
    ASSERT_NO_FATAL_FAILURE(EscribeEn(bd, raiz.pagina, raiz.celdas[i] + 4, ClaveDeDosBytes(9000)));
    DañaPagina(bd, hoja, '\0');
    Reparada r;
    ASSERT_NO_FATAL_FAILURE(ReparaYRevisa(bd, r));
    EXPECT_EQ(r.despues.value(tabla).size(), antes_->value(tabla).size() - enLaHoja);
    EXPECT_EQ(r.registro.filter(QStringLiteral("se perdi")).join(u'\n').toStdString(),
              QStringLiteral("Tabla %1: se perdieron hasta %2 filas.").arg(tabla).arg(enLaHoja).toStdString());
}

// A child pointer of a table's root written over with a page of the free
// list that holds rows deleted from the table, in the range the pointer
// gives: the engine reads them as live. Whether the pointer or the list was
// written over cannot be told: they are kept apart, not in the table; the
// leaf the pointer led to comes back whole.
TEST_F(ReparaFilas, UnPunteroAUnaPaginaLibreNoDevuelveSusFilasBorradas)
{
    const QString bd = Copia();
    const QString tabla = QStringLiteral("Preguntas");
    const QByteArray todo = BytesDe(bd);
    // A leaf on the free list with rows deleted from the table.
    const qint64 tronco = qFromBigEndian<quint32>(todo.constData() + 32);
    const char* t = todo.constData() + (tronco - 1) * 4096;
    qint64 libre = 0, primera = 0;
    for (quint32 i = 0, n = qFromBigEndian<quint32>(t + 4); i < n && !libre; ++i) {
        const qint64 p = qFromBigEndian<quint32>(t + 8 + 4 * i);
        if (todo.at((p - 1) * 4096) != char(13))
            continue;
        const Hoja h = LeeHoja(bd, p);
        if (!h.claves.isEmpty() && h.claves.first() > 1000 && h.claves.last() <= 2000
            && !antes_->value(tabla).contains(h.claves.first()))
            libre = p, primera = h.claves.first();
    }
    ASSERT_GT(libre, 0);
    const Interior raiz = LeeRaiz(bd, tabla);
    ASSERT_FALSE(raiz.celdas.isEmpty());
    ASSERT_NO_FATAL_FAILURE(EscribeEn(bd, raiz.pagina, PunteroQueCubre(raiz, primera), Puntero(libre)));
    Reparada r;
    ASSERT_NO_FATAL_FAILURE(ReparaYRevisa(bd, r));
    EXPECT_TRUE(r.despues.value(tabla) == antes_->value(tabla))
        << r.despues.value(tabla).size() << " de " << antes_->value(tabla).size() << "\n"
        << r.registro.join(u'\n').toStdString();
    QList<qint64> aparte;
    for (const Apartada& a : r.apartadas)
        aparte << a.fila;
    EXPECT_TRUE(aparte.contains(primera)) << r.registro.join(u'\n').toStdString();
}

// A leaf of a damaged table written over with a copy of another table's
// leaf whose rows fit it and whose keys start where its own did, the
// damaged table's root and part of its index lost so that nothing of its
// own speaks against them: the other table's index, read whole, lists
// them. They do not go into the damaged table.
TEST_F(ReparaFilas, LasFilasQueListaElIndiceDeOtraTablaNoEntranEnLaDañada)
{
    const QString bd = Copia();
    const QList<qint64> suyas = HojasDe(bd, QStringLiteral("Respuestas"));
    ASSERT_GT(suyas.size(), 4);
    const qint64 hoja = suyas[suyas.size() / 4];
    const qint64 primera = LeeHoja(bd, hoja).claves.first();
    qint64 ajena = 0;
    for (qint64 p : HojasDe(bd, QStringLiteral("PregTest")))
        if (const Hoja h = LeeHoja(bd, p); h.claves.first() <= primera && primera <= h.claves.last())
            ajena = p;
    ASSERT_GT(ajena, 0);
    ASSERT_NO_FATAL_FAILURE(EscribeEn(bd, hoja, 0, BytesDe(bd).mid((ajena - 1) * 4096, 4096)));
    DañaPagina(bd, RaizDe(bd, QStringLiteral("Respuestas")), '\0');
    const QList<qint64> indice = PaginasDeTabla(bd, QStringLiteral("Respuestas_TestNumPreg"), QStringLiteral("leaf"));
    ASSERT_GT(indice.size(), 4);
    DañaPagina(bd, indice[indice.size() / 2], '\0');
    Reparada r;
    ASSERT_NO_FATAL_FAILURE(ReparaYRevisa(bd, r));
    EXPECT_EQ(NiEnSuTablaNiAparte(antes_->value(QStringLiteral("PregTest")), QStringLiteral("PregTest"),
                                  r.despues.value(QStringLiteral("PregTest")), r.apartadas),
              QStringList{});
    // Kept apart, the report names the table whose index lists them.
    EXPECT_TRUE(std::any_of(r.inf.apartadas.begin(), r.inf.apartadas.end(), [](const ArchivoBD::Apartadas& a) {
        return a.tablas.contains(QStringLiteral("PregTest"));
    })) << r.registro.join(u'\n').toStdString();
}

// A text's row edited into another text that reads as the same number ('3'
// as '3.0', '12' as ' 12', '07' as '7'), or a whole number into a text that
// starts with it: the live leaf a child pointer lost, the pointer led to
// the leaf's older copy on a free page, the free list's trunk lost, in
// either journal. The two are not the same row: the row as it lives now is
// in its table, or kept apart under it and told, never left out as a second
// reading of its old copy; the rows kept apart are all told, and every row
// the table lacks is told lost.
TEST_F(ReparaFilas, UnaFilaEditadaEnUnValorQueLeeComoElMismoNumeroNoSeTomaPorSuCopiaVieja)
{
    // A teacher's table of its own: a column that keeps any value as it
    // is given (ANY in a strict table, or one of no type: 3 and 3.0 are
    // two values there), one whose type reads as real only where letters
    // other than the engine's own are made capitals. A free list is left
    // behind it.
    const char* estricta = "create table Notas (\"Index\" integer primary key, Nota any, Peso real) strict;";
    const char* ligadura = "create table Notas (\"Index\" integer primary key, Nota \xef\xac\x82oat, Peso real);";
    const char* sinTipo = "create table Notas (\"Index\" integer primary key, Nota, Peso real);";
    struct Caso {
        const char* columna;
        const char* antes; // SQL literals
        const char* ahora;
        const char* tabla = nullptr; // made by this statement, else Textos
    };
    const Caso casos[] = {{"Desc", "'3'", "'3.0'"},
                          {"Desc", "'12'", "' 12'"},
                          {"Categ1", "'07'", "'7'"},
                          {"Cod", "12", "'12' || char(0) || 'ab'"},
                          {"Nota", "12", "'12.0'", estricta},
                          {"Nota", "9007199254740993", "9007199254740992", ligadura},
                          {"Nota", "3", "3.0", sinTipo},
                          // -2^63 a column of integer affinity keeps as a real.
                          {"Cod", "-9223372036854775808", "-9223372036854775808.0"}};
    for (const bool diario : {false, true})
        for (const Caso& caso : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2 -> %3%4%5")
                             .arg(QLatin1String(caso.columna), QLatin1String(caso.antes), QLatin1String(caso.ahora),
                                  diario ? QStringLiteral(", en el diario") : QString(),
                                  caso.tabla ? QStringLiteral(", ") + QString::fromUtf8(caso.tabla) : QString())
                             .toStdString());
            const QString bd = Copia();
            for (const char* resto : {"-wal", "-shm"})
                QFile::remove(bd + QLatin1String(resto));
            const qint64 k = 1000;
            const QString tabla = caso.tabla ? QStringLiteral("Notas") : QStringLiteral("Textos");
            if (caso.tabla)
                EjecutaEn(bd, QByteArray(caso.tabla)
                                  + "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                                    "insert into Notas select i, i, i / 7.0 from n; "
                                    "create table Relleno (x); "
                                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                                    "insert into Relleno select randomblob(3000) from n; "
                                    "drop table Relleno;");
            else
                ASSERT_TRUE(antes_->value(tabla).contains(k));
            const auto [padre, donde] = PunteroHacia(bd, 4096, tabla, k);
            ASSERT_GT(padre, 0);
            const qint64 hoja = qFromBigEndian<quint32>(PaginaActual(bd, padre, 4096).constData() + donde);
            auto pon = [&](const char* valor) {
                const QByteArray sql = QStringLiteral("pragma secure_delete=off; update %1 set \"%2\" = %3 "
                                                      "where \"Index\" = %4;")
                                           .arg(tabla, QLatin1String(caso.columna), QLatin1String(valor))
                                           .arg(k)
                                           .toUtf8();
                if (diario)
                    DejaEnElDiario(bd, sql);
                else
                    EjecutaEn(bd, sql);
            };
            pon(caso.antes);
            const QByteArray vieja = PaginaActual(bd, hoja, 4096);
            pon(caso.ahora);
            // The same leaf, at the same place in its tree.
            ASSERT_EQ(qFromBigEndian<quint32>(PaginaActual(bd, padre, 4096).constData() + donde), quint32(hoja));
            ASSERT_TRUE(ClavesDeHoja(PaginaActual(bd, hoja, 4096)).contains(k));
            const Contenido vivo = LeeContenido(bd);
            const QStringList viva = vivo.value(tabla).value(k);
            ASSERT_NE(viva, antes_->value(tabla).value(k));
            // The first page of the free list takes the old copy, the
            // pointer leads there, the trunk is lost.
            const qint64 tronco = qFromBigEndian<quint32>(PaginaActual(bd, 1, 4096).constData() + 32);
            ASSERT_GT(tronco, 0);
            const QByteArray t = PaginaActual(bd, tronco, 4096);
            ASSERT_GT(qFromBigEndian<quint32>(t.constData() + 4), 0u);
            const qint64 libre = qFromBigEndian<quint32>(t.constData() + 8);
            EscribePagina(bd, libre, 4096, 0, vieja);
            QByteArray puntero(4, '\0');
            qToBigEndian<quint32>(quint32(libre), puntero.data());
            EscribePagina(bd, padre, 4096, donde, puntero);
            EscribePagina(bd, tronco, 4096, 0, QByteArray(4096, '\0'));
            const Contenido legibles = ContenidoLegible(bd, vivo);

            const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
            ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
            const Contenido despues = LeeContenido(bd);
            const QList<Apartada> apartadas = Apartadas(bd);
            const QStringList registro = ArchivoBD::Registro(inf);
            SCOPED_TRACE(registro.join(u'\n').toStdString());
            const Balance b = Compara(vivo, legibles, despues, apartadas);
            EXPECT_EQ(b.ajenas, QStringList{});
            EXPECT_EQ(b.perdidas, QStringList{});
            EXPECT_EQ(ApartadasDichas(registro), apartadas.size());
            EXPECT_EQ(PerdidasSinDecir(vivo, despues, apartadas, registro).join(u' ').toStdString(), "");
            const bool enSuTabla = MismosValores(despues.value(tabla).value(k), viva);
            bool aparte = false;
            for (const Apartada& a : apartadas)
                aparte = aparte || (a.fila == k && a.tablas.contains(tabla) && MismosValores(a.valores, viva));
            EXPECT_TRUE(enSuTabla || aparte) << despues.value(tabla).value(k).join(u',').toStdString() << " / "
                                             << viva.join(u',').toStdString();
            if (!enSuTabla)
                EXPECT_TRUE(inf.ConPerdidas());
        }
}

} // namespace
