// A damaged list of tables, or header, on the real database at both page
// sizes and journal modes: each page of the list zeroed alone (page 1 past
// its header), the header's text encoding or schema format changed, one
// byte of a table's or an index's description, a teacher's view or table
// whose description is damaged. The programs know their own schema: every
// row the file held is back in its table or kept apart and told, none is
// told deleted, none lands in a table it did not come from.
#include "maintenance/ArchivoBD.h"
#include "maintenance/ReparaFilasPrueba.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using namespace ReparaFilasPrueba;

// The pages of the list of tables, where the engine reads them.
QList<qint64> PaginasDeLaLista(const QString& ruta)
{
    return Enteros(ruta, QStringLiteral("select pageno from dbstat where name in ('sqlite_master', "
                                        "'sqlite_schema') order by pageno;"));
}

// The page of the list of tables that holds a description: the last one
// that does, where the engine reads them.
qint64 PaginaDeLaListaCon(const QString& ruta, int tp, const QByteArray& descripcion)
{
    qint64 pagina = 0;
    for (qint64 p : PaginasDeLaLista(ruta))
        if (PaginaActual(ruta, p, tp).contains(descripcion))
            pagina = p;
    return pagina;
}

// Changes one byte of a description: the one right before the end of what
// busca finds in the list's pages.
bool CambiaDescripcion(const QString& ruta, int tp, const QByteArray& busca, char por)
{
    for (qint64 p : PaginasDeLaLista(ruta)) {
        const qsizetype o = PaginaActual(ruta, p, tp).indexOf(busca);
        if (o < 0)
            continue;
        EscribePagina(ruta, p, tp, int(o + busca.size() - 2), QByteArray(1, por));
        return true;
    }
    return false;
}

struct BaseEsquema {
    QString ruta;
    int tp = 4096;
    bool diario = false;
    Contenido antes;
};

class ReparaEsquema : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        int n = 0;
        for (int tp : {1024, 4096})
            for (bool diario : {false, true}) {
                BaseEsquema b;
                b.ruta = dir_->filePath(QStringLiteral("Base%1.mdb").arg(n++));
                b.tp = tp;
                b.diario = diario;
                EscribeBaseLlena(b.ruta, tp);
                // A teacher's own table and view beside the programs'.
                EjecutaEn(b.ruta, "create table MisNotas (Alumno INTEGER, Nota REAL, Texto TEXT);"
                                  "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                                  "insert into MisNotas select i, (i + 0.5) / 10.0, 'Nota de ' || i from n;"
                                  "create view MisAprobados as select Alumno from MisNotas where Nota >= 5;");
                if (diario)
                    CambiosEnElDiario(b.ruta);
                b.antes = LeeContenido(b.ruta);
                bases_.push_back(b);
            }
    }
    static void TearDownTestSuite()
    {
        bases_.clear();
        delete dir_;
    }

    // A copy of a base to damage, with its log.
    // A base copied, with its log, under nombre in the test's folder, over
    // what an earlier round left there.
    QString CopiaComo(const BaseEsquema& b, const QString& nombre)
    {
        const QString r = dir.filePath(nombre);
        for (const char* resto : {"", "-wal", "-shm", "-journal"})
            QFile::remove(r + QLatin1String(resto));
        for (const char* resto : {"", "-wal"})
            if (QFileInfo::exists(b.ruta + QLatin1String(resto))) {
                EXPECT_TRUE(QFile::copy(b.ruta + QLatin1String(resto), r + QLatin1String(resto)));
                QFile(r + QLatin1String(resto)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            }
        return r;
    }
    QString Copia(const BaseEsquema& b)
    {
        for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("BD.mdb.copia-*")}, QDir::Files))
            QFile::remove(dir.filePath(f));
        return CopiaComo(b, QStringLiteral("BD.mdb"));
    }
    // A copy of a base whose page p of the list of tables is lost (zeroed;
    // page 1 past its header).
    QString CopiaSinPagina(const BaseEsquema& b, qint64 p)
    {
        const QString r = Copia(b);
        const int desde = p == 1 ? 100 : 0;
        EscribePagina(r, p, b.tp, desde, QByteArray(b.tp - desde, '\0'));
        return r;
    }

    // Repairs the file: it is repaired, and every row it held is in its
    // table or kept apart, none told deleted; apartadas: whether any may be.
    ArchivoBD::Informe Repara(const QString& ruta, const Contenido& antes, bool apartadas)
    {
        const ArchivoBD::Informe inf = ArchivoBD::Repara(ruta);
        const QString registro = ArchivoBD::Registro(inf).join(u'\n');
        EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        // A row kept apart as one of a table whose row of the list was
        // lost may be of any.
        QList<Apartada> aparte = Apartadas(ruta);
        for (Apartada& a : aparte)
            if (a.tablas.contains(QStringLiteral("(tabla sin descripción)")))
                a.tablas += antes.keys();
        const Balance b = Compara(antes, antes, LeeContenido(ruta), aparte);
        EXPECT_EQ(b.ajenas.mid(0, 8).join(u' ').toStdString(), "") << registro.toStdString();
        EXPECT_EQ(b.perdidas.mid(0, 8).join(u' ').toStdString(), "") << registro.toStdString();
        EXPECT_EQ(b.cambiadas.mid(0, 8).join(u' ').toStdString(), "") << registro.toStdString();
        EXPECT_EQ(inf.filasBorradas, 0) << registro.toStdString();
        if (!apartadas)
            EXPECT_EQ(aparte.size(), 0) << registro.toStdString();
        return inf;
    }

    QTemporaryDir dir;
    static inline QTemporaryDir* dir_ = nullptr;
    static inline std::vector<BaseEsquema> bases_;
};

// What a query on the file answers, as texts.
QStringList TextosDe(const QString& ruta, const QString& sql)
{
    sqlite3* db = Abre(ruta);
    const QStringList r = Textos(db, sql);
    sqlite3_close(db);
    return r;
}

QString Nombre(const BaseEsquema& b)
{
    return QStringLiteral("%1 %2").arg(b.tp).arg(b.diario ? "wal" : "delete");
}

TEST_F(ReparaEsquema, CadaPaginaDeLaListaDeTablasPerdida)
{
    for (const BaseEsquema& b : bases_) {
        const QList<qint64> lista = PaginasDeLaLista(b.ruta);
        ASSERT_GT(lista.size(), 1);
        for (qint64 p : lista) {
            SCOPED_TRACE(QStringLiteral("%1, página %2").arg(Nombre(b)).arg(p).toStdString());
            const QString bd = CopiaSinPagina(b, p);
            const ArchivoBD::Informe inf = Repara(bd, b.antes, true);
            // Rows that may be of a table the list lost say so in words, and
            // so do those that may be of one of the engine's own tables. A
            // counter rebuilt at 0 is told only of a table that lost rows:
            // one that never gave a key has nothing to be told.
            static const QRegularExpression enCero(
                QStringLiteral("^Tabla (\\S+): su contador de claves estaba dañado; se ha rehecho en 0,"));
            const QStringList registro = ArchivoBD::Registro(inf);
            for (const QString& l : registro) {
                EXPECT_FALSE(l.contains(QStringLiteral("(tabla sin descripción)"))) << l.toStdString();
                EXPECT_FALSE(l.contains(QStringLiteral("sqlite_"), Qt::CaseInsensitive)) << l.toStdString();
                if (const auto m = enCero.match(l); m.hasMatch())
                    EXPECT_FALSE(registro.filter(QStringLiteral("Tabla %1: se perdi").arg(m.captured(1))).isEmpty())
                        << l.toStdString();
            }
        }
    }
}

// The rows of the programs' tables whose row of the list was lost with it:
// back in their own table, but those another table of the programs' could
// hold as well, kept apart under their table's name: Imagenes and Textos,
// Videos and Audios share a shape, Grupos's row fits Respuestas's columns,
// which take any value, and Provincias's rows fit Categs's.
void PropiasEnSuTabla(const QString& bd, Contenido antes)
{
    antes.remove(QStringLiteral("MisNotas"));
    static const QStringList parecidas{QStringLiteral("Imagenes"), QStringLiteral("Textos"), QStringLiteral("Videos"),
                                       QStringLiteral("Audios"), QStringLiteral("Grupos"), QStringLiteral("Provincias")};
    QSet<QString> dudosas;
    for (const Apartada& a : Apartadas(bd))
        for (const QString& t : a.tablas)
            if (parecidas.contains(t))
                dudosas.insert(QStringLiteral("%1 %2").arg(t).arg(a.fila));
    const Contenido despues = LeeContenido(bd);
    QStringList fuera;
    for (auto t = antes.cbegin(); t != antes.cend(); ++t)
        for (auto f = t->cbegin(); f != t->cend(); ++f)
            if (!MismosValores(despues.value(t.key()).value(f.key()), f.value())
                && !dudosas.contains(QStringLiteral("%1 %2").arg(t.key()).arg(f.key())))
                fuera << QStringLiteral("%1 %2").arg(t.key()).arg(f.key());
    EXPECT_EQ(fuera.mid(0, 8).join(u' ').toStdString(), "") << fuera.size();
}

TEST_F(ReparaEsquema, LasTablasPropiasQuedanEnterasSinSuFilaDeLaLista)
{
    for (const BaseEsquema& b : bases_)
        for (qint64 p : PaginasDeLaLista(b.ruta)) {
            SCOPED_TRACE(QStringLiteral("%1, página %2").arg(Nombre(b)).arg(p).toStdString());
            const QString bd = CopiaSinPagina(b, p);
            Repara(bd, b.antes, true);
            PropiasEnSuTabla(bd, b.antes);
        }
}

// Every page of the list of tables lost, at each page size. A tree of more
// than one table's shape is told none of them, though the others of that
// shape could each be another table's: a table the list lost may have been a
// teacher's (and the pages of its description look no different from those
// of the programs'). PregTest's rows (whose tree Videos's and Audios's
// could be) and Versiones's are kept apart; none is lost, none lands in
// another table. Tables whose shape is their own come back whole.
TEST_F(ReparaEsquema, TodaLaListaDeTablasPerdida)
{
    std::vector<BaseEsquema> bases = bases_;
    BaseEsquema grande;
    grande.ruta = dir.filePath(QStringLiteral("Grande.mdb"));
    grande.tp = 65536;
    EscribeBaseLlena(grande.ruta, grande.tp);
    grande.antes = LeeContenido(grande.ruta);
    bases.push_back(grande);
    BaseEsquema comoPregTest = bases_.front();
    comoPregTest.ruta = dir.filePath(QStringLiteral("ComoPregTest.mdb"));
    ASSERT_TRUE(QFile::copy(bases_.front().ruta, comoPregTest.ruta));
    EjecutaEn(comoPregTest.ruta, "create table MisPreguntas (\"Index\" INTEGER PRIMARY KEY, Test INTEGER, Preg INTEGER, "
                                 "NumPreg SMALLINT, Resp SMALLINT, Num SMALLINT);"
                                 "insert into MisPreguntas select \"Index\", Test + 1, Preg, NumPreg, Resp, 7 from PregTest;");
    comoPregTest.antes = LeeContenido(comoPregTest.ruta);
    bases.push_back(comoPregTest);
    for (const BaseEsquema& b : bases) {
        const bool profesor = b.antes.contains(QStringLiteral("MisPreguntas"));
        SCOPED_TRACE((Nombre(b) + (profesor ? QStringLiteral(", MisPreguntas") : QString())).toStdString());
        const QList<qint64> lista = PaginasDeLaLista(b.ruta);
        const QString bd = Copia(b);
        for (qint64 p : lista) {
            const int desde = p == 1 ? 100 : 0;
            EscribePagina(bd, p, b.tp, desde, QByteArray(b.tp - desde, '\0'));
        }
        Repara(bd, b.antes, true);
        const Contenido despues = LeeContenido(bd);
        // With a tree over, a table may be any tree's: what no index
        // tells goes apart.
        if (profesor) {
            EXPECT_TRUE(despues.value(QStringLiteral("PregTest")).isEmpty());
            continue;
        }
        for (const char* t : {"PregTest", "Versiones"})
            EXPECT_TRUE(despues.value(QString::fromUtf8(t)).isEmpty()) << t;
        for (const char* t : {"Preguntas", "Alumnos"}) {
            const QString tabla = QString::fromUtf8(t);
            ASSERT_FALSE(b.antes.value(tabla).isEmpty()) << t;
            EXPECT_EQ(despues.value(tabla).keys(), b.antes.value(tabla).keys()) << t;
        }
    }
}

// Provincias's rows (the key that aliases the row number, stored as NULL,
// then two texts) fit Categs's three texts, which may be NULL: with both
// rows of the list lost, they are kept apart under those two tables (and a
// teacher's table the list may have lost), but under no table of the
// programs' that never had as few columns as they hold values (Imagenes,
// Textos, Creadores, Tests, Versiones), nor the list's own, whose rows the
// engine always writes with five.
TEST_F(ReparaEsquema, LasFilasApartadasNoSeDicenDeTablasConMasColumnas)
{
    const QSet<QString> suyas{QStringLiteral("Provincias"), QStringLiteral("Categs"),
                              QStringLiteral("(tabla sin descripción)")};
    for (const BaseEsquema& b : bases_) {
        const qint64 pagina = PaginaDeLaListaCon(b.ruta, b.tp, "CREATE TABLE \"Provincias\"");
        ASSERT_GT(pagina, 0);
        SCOPED_TRACE(QStringLiteral("%1, página %2").arg(Nombre(b)).arg(pagina).toStdString());
        const QString bd = CopiaSinPagina(b, pagina);
        const ArchivoBD::Informe inf = Repara(bd, b.antes, true);
        const Filas& provincias = b.antes.value(QStringLiteral("Provincias"));
        ASSERT_GT(provincias.size(), 50);
        qint64 apartadas = 0;
        for (const Apartada& a : Apartadas(bd)) {
            if (!provincias.contains(a.fila) || !MismosValores(provincias.value(a.fila), a.valores))
                continue;
            ++apartadas;
            QSet<QString> tablas(a.tablas.cbegin(), a.tablas.cend());
            EXPECT_TRUE(tablas.contains(QStringLiteral("Provincias")) && tablas.subtract(suyas).isEmpty())
                << a.fila << ": " << a.tablas.join(u' ').toStdString();
        }
        // Where they are back in their table, nothing of this is asked.
        if (apartadas == 0)
            continue;
        const QStringList dicho = ArchivoBD::Registro(inf).filter(QStringLiteral("que podrían ser de las tablas Provincias"));
        ASSERT_EQ(dicho.size(), 1) << ArchivoBD::Registro(inf).join(u'\n').toStdString();
        EXPECT_TRUE(dicho[0].startsWith(QStringLiteral("%1 filas halladas en páginas sueltas, que podrían ser de las "
                                                       "tablas Provincias o Categs o una tabla que falta")
                                            .arg(apartadas)))
            << dicho[0].toStdString();
    }
}


// The engine's table of counters holds a table's name and a number: a row
// kept apart is told as possibly its only where it is one such. Niveles's
// rows (the key, stored as NULL, and a name) are two values too.
TEST_F(ReparaEsquema, ElContadorDeClavesSoloSeNombraParaFilasQuePuedenSerSuyas)
{
    for (const BaseEsquema& b : bases_) {
        const qint64 pagina = PaginaDeLaListaCon(b.ruta, b.tp, "CREATE TABLE \"Niveles\"");
        ASSERT_GT(pagina, 0);
        SCOPED_TRACE(QStringLiteral("%1, página %2").arg(Nombre(b)).arg(pagina).toStdString());
        const QString bd = CopiaSinPagina(b, pagina);
        // With the free list's trunk: loose rows are weighed, not adopted.
        const qint64 tronco = qFromBigEndian<quint32>(PaginaActual(bd, 1, b.tp).constData() + 32);
        ASSERT_GT(tronco, 1);
        EscribePagina(bd, tronco, b.tp, 0, QByteArray(b.tp, '\0'));
        Repara(bd, b.antes, true);
        qint64 nombrado = 0;
        for (const Apartada& a : Apartadas(bd)) {
            nombrado += a.tablas.contains(QStringLiteral("Niveles"));
            if (!a.tablas.contains(QStringLiteral("sqlite_sequence")))
                continue;
            QStringList v = a.valores;
            while (!v.isEmpty() && v.last() == QLatin1String("NULL"))
                v.removeLast();
            bool entero = false;
            if (v.size() == 2)
                v[1].toLongLong(&entero);
            EXPECT_TRUE(v.size() == 2 && v[0].startsWith(u'\'') && entero)
                << a.fila << ": " << a.valores.join(u' ').toStdString();
        }
        EXPECT_GT(nombrado, 0);
    }
}

// The whole list lost, and the one page of Versiones's tree (a table of a
// few rows) with it: a teacher's table made as Versiones is then the one
// tree of Versiones's shape no other table can own, and the loose trees are
// no more than the tables lost, yet the tree is not Versiones's. Its rows
// stay out of Versiones: kept apart, told.
TEST_F(ReparaEsquema, SinLaListaNiElArbolDeUnaTablaPropiaLaTablaDelProfesorDeSuFormaNoPasaPorEsa)
{
    BaseEsquema b = bases_.front();
    b.ruta = dir.filePath(QStringLiteral("ComoVersiones.mdb"));
    ASSERT_TRUE(QFile::copy(bases_.front().ruta, b.ruta));
    QFile(b.ruta).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EjecutaEn(b.ruta, "create table MisVersiones (\"Key\" VARCHAR(50), \"Mayor\" TINYINT, \"Menor\" TINYINT, "
                      "\"Revision\" SMALLINT);"
                      "insert into MisVersiones values ('Mi 1', 1, 2, 3), ('Mi 2', 2, 10, 0), ('Mi 3', 3, 0, 1);");
    const QList<qint64> versiones =
        Enteros(b.ruta, QStringLiteral("select pageno from dbstat where name = 'Versiones';"));
    ASSERT_EQ(versiones.size(), 1);
    b.antes = LeeContenido(b.ruta);
    ASSERT_FALSE(b.antes.value(QStringLiteral("Versiones")).isEmpty());
    const QList<qint64> lista = PaginasDeLaLista(b.ruta);
    const QString bd = Copia(b);
    for (qint64 p : lista) {
        const int desde = p == 1 ? 100 : 0;
        EscribePagina(bd, p, b.tp, desde, QByteArray(b.tp - desde, '\0'));
    }
    EscribePagina(bd, versiones.front(), b.tp, 0, QByteArray(b.tp, '\0'));
    // Versiones's rows are lost with its page.
    Contenido legibles = b.antes;
    legibles.remove(QStringLiteral("Versiones"));
    Repara(bd, legibles, true);
    EXPECT_TRUE(LeeContenido(bd).value(QStringLiteral("Versiones")).isEmpty());
}

// A teacher's table made as Videos is, and one as Cursos (which has no rows
// of its own): whatever page of the list is lost, with either's row or
// both, neither a program's table nor a teacher's takes the other's rows.
TEST_F(ReparaEsquema, UnaTablaDelProfesorComoUnaPropiaNoSeConfunde)
{
    for (const BaseEsquema& b : bases_) {
        const QString base = CopiaComo(b, QStringLiteral("Parecidas.mdb"));
        EjecutaEn(base, "create table MisVideos ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Cod] INTEGER, [Creador] "
                        "INTEGER, [Categ] INTEGER, [Desc] LONGTEXT COLLATE NOCASEU, [Arch] VARCHAR(50) COLLATE NOCASEU);"
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 400) "
                        "insert into MisVideos (Cod, Creador, Categ, \"Desc\", Arch) select i, 5, 2, 'Mi vídeo ' || i, "
                        "'mio' || i || '.mp4' from n;"
                        "create table MisCursos ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Nombre] VARCHAR(50) COLLATE "
                        "NOCASEU, [Desc] LONGTEXT COLLATE NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU);"
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                        "insert into MisCursos (Nombre, \"Desc\", Notas) select 'Curso ' || i, 'Mío', '' from n;");
        const Contenido antes = LeeContenido(base);
        BaseEsquema parecida = b;
        parecida.ruta = base;
        for (qint64 p : PaginasDeLaLista(base)) {
            SCOPED_TRACE(QStringLiteral("%1, página %2").arg(Nombre(b)).arg(p).toStdString());
            const QString bd = CopiaSinPagina(parecida, p);
            Repara(bd, antes, true);
        }
    }
}

// A teacher's tables whose names differ in the case of letters other than
// the engine's own (it makes capitals of ASCII letters only): "Año" and "AÑO"
// are two tables. Whatever page of the list is lost, each whose row of the
// list is left keeps its own rows, and only its own.
TEST_F(ReparaEsquema, DosTablasQueSoloDifierenEnMayusculasNoAsciiNoSeConfunden)
{
    const QStringList nombres{QStringLiteral("Año"), QStringLiteral("AÑO")};
    for (const BaseEsquema& b : bases_) {
        const QString base = CopiaComo(b, QStringLiteral("Mayusculas.mdb"));
        EjecutaEn(base, "create table \"Año\" (Alumno INTEGER, Curso TEXT);"
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                        "insert into \"Año\" select i, 'Curso ' || i from n;"
                        "create table \"AÑO\" (Alumno INTEGER, Curso TEXT);"
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                        "insert into \"AÑO\" select 1000 + i, 'Otro curso ' || i from n;");
        const Contenido antes = LeeContenido(base);
        ASSERT_EQ(antes.value(nombres[0]).size(), 300);
        ASSERT_EQ(antes.value(nombres[1]).size(), 200);
        BaseEsquema mayusculas = b;
        mayusculas.ruta = base;
        for (qint64 p : PaginasDeLaLista(base)) {
            SCOPED_TRACE(QStringLiteral("%1, página %2").arg(Nombre(b)).arg(p).toStdString());
            const QByteArray pagina = PaginaActual(base, p, b.tp);
            const QString bd = CopiaSinPagina(mayusculas, p);
            Repara(bd, antes, true);
            const Contenido despues = LeeContenido(bd);
            for (const QString& n : nombres)
                if (!pagina.contains(QStringLiteral("CREATE TABLE \"%1\"").arg(n).toUtf8()))
                    EXPECT_TRUE(despues.value(n) == antes.value(n))
                        << n.toStdString() << ": " << despues.value(n).size() << " filas de " << antes.value(n).size();
        }
    }
}

// A teacher's tables without row numbers, one of whose rows read like an
// index's entries (an integer, then a number some table's row bears): their
// trees are of index pages, as the programs' indexes are. Whatever page of
// the list is lost, with their row or not, every row of theirs is in its
// table or kept apart; the programs' indexes, whose rows the tables hold,
// are made again, none of their entries kept apart.
TEST_F(ReparaEsquema, UnaTablaSinNumerosDeFilaSinSuFilaDeLaListaSeGuardaAparte)
{
    for (const BaseEsquema& b : bases_) {
        const QString base = CopiaComo(b, QStringLiteral("SinRowid.mdb"));
        EjecutaEn(base, "create table MisClaves (Id INTEGER PRIMARY KEY, Alumno TEXT, Valor TEXT) without rowid;"
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 800) "
                        "insert into MisClaves select 7 * i, 'Alumno ' || i, hex(randomblob(20)) from n;"
                        "create table MisCodigos (Alumno INTEGER PRIMARY KEY, Codigo INTEGER) without rowid;"
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 600) "
                        "insert into MisCodigos select 5 * i, i from n;");
        const Contenido antes = LeeContenido(base);
        ASSERT_EQ(antes.value(QStringLiteral("MisClaves")).size(), 800);
        ASSERT_EQ(antes.value(QStringLiteral("MisCodigos")).size(), 600);
        BaseEsquema conClaves = b;
        conClaves.ruta = base;
        for (qint64 p : PaginasDeLaLista(base)) {
            SCOPED_TRACE(QStringLiteral("%1, página %2").arg(Nombre(b)).arg(p).toStdString());
            const QString bd = CopiaSinPagina(conClaves, p);
            const ArchivoBD::Informe inf = Repara(bd, antes, true);
            // Each kept without a row number is one of those tables' rows.
            QSet<QString> suyas;
            for (const QString& t : {QStringLiteral("MisClaves"), QStringLiteral("MisCodigos")})
                for (const QStringList& f : antes.value(t))
                    suyas.insert(f.join(QChar(31)));
            QStringList otras;
            for (const Apartada& a : Apartadas(bd)) {
                QStringList valores = a.valores;
                while (!valores.isEmpty() && valores.last() == QLatin1String("NULL"))
                    valores.removeLast();
                if (a.sinFila && !suyas.contains(valores.join(QChar(31))))
                    otras << valores.join(u',');
            }
            EXPECT_EQ(otras.mid(0, 4).join(u' ').toStdString(), "")
                << otras.size() << " " << ArchivoBD::Registro(inf).join(u'\n').toStdString();
        }
    }
}

// A teacher's table whose name begins as the engine's own do but for a
// letter the engine takes for no s (a long s): it is the teacher's, made
// again with its rows when the repair makes the file anew.
TEST_F(ReparaEsquema, UnaTablaQueSoloPareceDelMotorSeRehaceConSusFilas)
{
    // Read by the engine's own text functions: the programs' LIKE folds
    // letters as Unicode does.
    const QString filas = QStringLiteral("select count(*) from \"ſqlite_Notas\" union all select sum(Alumno) from "
                                         "\"ſqlite_Notas\" union all select cast(round(sum(Nota * 10)) as integer) "
                                         "from \"ſqlite_Notas\";");
    for (const BaseEsquema& b : bases_) {
        SCOPED_TRACE(Nombre(b).toStdString());
        const QString bd = Copia(b);
        EjecutaEn(bd, "create table \"ſqlite_Notas\" (Alumno INTEGER, Nota REAL);"
                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) "
                      "insert into \"ſqlite_Notas\" select i, i / 10.0 from n;");
        ASSERT_EQ(Enteros(bd, filas), (QList<qint64>{100, 5050, 5050}));
        ASSERT_TRUE(CambiaDescripcion(bd, b.tp, "CREATE TABLE Videos (", '#'));
        Repara(bd, b.antes, false);
        EXPECT_EQ(Enteros(bd, filas), (QList<qint64>{100, 5050, 5050}));
    }
}

// A teacher's triggers bearing the names of a program's tables and index
// (triggers keep their names apart): where the page of the list holding
// one of those tables' or the index's row is lost, the programs' table or
// index is made again all the same, its rows back in it, and each trigger
// whose row was left keeps it.
TEST_F(ReparaEsquema, UnDisparadorConElNombreDeUnaTablaPropiaNoLaDejaSinHacer)
{
    const char* const nombres[] = {"Videos", "Preguntas", "PregTest_TestNumPreg"};
    const char* const descripciones[] = {"CREATE TABLE Videos (", "CREATE TABLE \"Preguntas\" (",
                                         "CREATE INDEX [PregTest_TestNumPreg]"};
    int probadas = 0;
    for (const BaseEsquema& b : bases_) {
        const QString base = CopiaComo(b, QStringLiteral("Homonimos.mdb"));
        for (const char* n : nombres)
            EjecutaEn(base, QStringLiteral("create trigger \"%1\" after insert on Categs begin select 1; end;")
                                .arg(QString::fromUtf8(n))
                                .toUtf8());
        const Contenido antes = LeeContenido(base);
        BaseEsquema homonima = b;
        homonima.ruta = base;
        QList<qint64> perdidas;
        for (qint64 p : PaginasDeLaLista(base))
            for (const char* d : descripciones)
                if (PaginaActual(base, p, b.tp).contains(d) && !perdidas.contains(p))
                    perdidas << p;
        ASSERT_FALSE(perdidas.isEmpty());
        for (qint64 p : perdidas) {
            SCOPED_TRACE(QStringLiteral("%1, página %2").arg(Nombre(b)).arg(p).toStdString());
            QStringList quedan;
            for (const char* n : nombres)
                if (!PaginaActual(base, p, b.tp).contains(QStringLiteral("CREATE TRIGGER \"%1\"")
                                                              .arg(QString::fromUtf8(n))
                                                              .toUtf8()))
                    quedan << QString::fromUtf8(n);
            // Lost with the triggers' rows: nothing else bears the name.
            if (quedan.isEmpty())
                continue;
            ++probadas;
            const QString bd = CopiaSinPagina(homonima, p);
            Repara(bd, antes, true);
            PropiasEnSuTabla(bd, antes);
            for (const char* n : nombres)
                EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from sqlite_master where type <> 'trigger' and "
                                                     "name = '%1';")
                                          .arg(QString::fromUtf8(n))),
                          QList<qint64>{1})
                    << n;
            for (const QString& n : quedan)
                EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from sqlite_master where type = 'trigger' and "
                                                     "name = '%1';")
                                          .arg(n)),
                          QList<qint64>{1})
                    << n.toStdString();
        }
    }
    EXPECT_GT(probadas, 0);
}

TEST_F(ReparaEsquema, LosCamposDeLaCabeceraSeTomanComoLosEscribenLosProgramas)
{
    const struct {
        const char* nombre;
        int donde;
        char valor;
    } casos[] = {{"codificación UTF-16be", 59, 3}, {"codificación UTF-16le", 59, 2}, {"formato de esquema", 47, 0x25}};
    for (const BaseEsquema& b : bases_)
        for (const auto& caso : casos) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(Nombre(b), QString::fromUtf8(caso.nombre)).toStdString());
            const QString bd = Copia(b);
            EscribePagina(bd, 1, b.tp, caso.donde, QByteArray(1, caso.valor));
            Repara(bd, b.antes, false);
            EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from sqlite_master where name = 'MisAprobados';")),
                      QList<qint64>{1});
        }
}

// "CREATE TABLE Videos (" with a "#", "CREATE INDEX [PregTest_TestNumPreg]
// on" with "#n": made again as the programs make them; the rows stay.
TEST_F(ReparaEsquema, LaDescripcionDeUnaTablaOUnIndicePropiosSeRehace)
{
    const struct {
        const char* busca;
        char por;
        const char* nombre;
    } casos[] = {{"CREATE TABLE Videos (", '#', "Videos"},
                 {"CREATE INDEX [PregTest_TestNumPreg] on", '#', "PregTest_TestNumPreg"},
                 {"CREATE INDEX [TestAlum_Alumno] on", '#', "TestAlum_Alumno"},
                 {"CREATE TABLE \"Preguntas\" (", '#', "Preguntas"}};
    for (const BaseEsquema& b : bases_)
        for (const auto& caso : casos) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(Nombre(b), QString::fromUtf8(caso.busca)).toStdString());
            const QString bd = Copia(b);
            ASSERT_TRUE(CambiaDescripcion(bd, b.tp, caso.busca, caso.por));
            const ArchivoBD::Informe inf = Repara(bd, b.antes, false);
            EXPECT_EQ(inf.rehechas, QStringList{QString::fromUtf8(caso.nombre)});
            EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from sqlite_master where name = '%1' and sql = "
                                                 "(select sql from sqlite_master where name = '%1');")
                                      .arg(QString::fromUtf8(caso.nombre))),
                      QList<qint64>{1});
            EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        }
}

// A teacher's own table whose description is damaged: its rows are kept
// apart and the repair says so.
TEST_F(ReparaEsquema, LaTablaDeUnProfesorSinDescripcionSeGuardaAparte)
{
    for (const BaseEsquema& b : bases_) {
        SCOPED_TRACE(Nombre(b).toStdString());
        const QString bd = Copia(b);
        EjecutaEn(bd, "create trigger MisAprobadosNuevos instead of insert on MisAprobados begin "
                      "insert into MisNotas (Alumno, Nota) values (new.Alumno, 5); end;");
        ASSERT_TRUE(CambiaDescripcion(bd, b.tp, "CREATE TABLE MisNotas (", '#'));
        Contenido antes = b.antes;
        const Filas notas = antes.take(QStringLiteral("MisNotas"));
        const ArchivoBD::Informe inf = Repara(bd, antes, true);
        EXPECT_EQ(inf.sinDescripcion, QStringList{QStringLiteral("MisNotas")});
        QMap<qint64, QStringList> aparte;
        for (const Apartada& a : Apartadas(bd))
            if (a.tablas == QStringList{QStringLiteral("MisNotas")})
                aparte.insert(a.fila, a.valores);
        ASSERT_EQ(aparte.size(), notas.size());
        for (auto f = notas.cbegin(); f != notas.cend(); ++f)
            EXPECT_TRUE(MismosValores(aparte.value(f.key()), f.value())) << f.key();
        const QString registro = ArchivoBD::Registro(inf).join(u'\n');
        EXPECT_TRUE(registro.contains(QStringLiteral("%1 filas halladas de la tabla «MisNotas», cuya descripción está "
                                                     "dañada y no se puede rehacer, se guardaron aparte")
                                          .arg(notas.size())))
            << registro.toStdString();
        EXPECT_FALSE(registro.contains(QStringLiteral("páginas sueltas"))) << registro.toStdString();
        // The teacher's view over it, which the engine would make over a
        // table that is not there, is left out, told, and the trigger on it.
        EXPECT_EQ(inf.sinRehacer, (QStringList{QStringLiteral("MisAprobados"), QStringLiteral("MisAprobadosNuevos")}));
        EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from sqlite_master where name = 'MisAprobados';")),
                  QList<qint64>{0});
        EXPECT_TRUE(registro.contains(QStringLiteral("«MisAprobados» no se pudo hacer de nuevo en la base de datos "
                                                     "reparada")))
            << registro.toStdString();
    }
}

// Sound views of a teacher's made again whatever they read: one over a view
// the list holds after it (the engine makes a view over a name not there
// yet), one over the programs' tables, one over a table with no rows, one
// calling a function of another program, one naming the file itself.
TEST_F(ReparaEsquema, LasVistasSanasDeUnProfesorSeRehacen)
{
    const QStringList vistas{QStringLiteral("MiLista"),      QStringLiteral("MisBuenos"),
                             QStringLiteral("MisPreguntas"), QStringLiteral("MisCursos"),
                             QStringLiteral("MisRedondeos"), QStringLiteral("MisCategorias"),
                             QStringLiteral("MisCategoriasOtra")};
    for (const BaseEsquema& b : bases_) {
        SCOPED_TRACE(Nombre(b).toStdString());
        const QString bd = Copia(b);
        EjecutaEn(bd, "create view MiLista as select Alumno from MisBuenos order by Alumno;"
                      "create view MisBuenos as select Alumno from MisNotas where Nota >= 8;"
                      "create view MisPreguntas as select Preg, Resp1 from Preguntas where Creador = 5;"
                      "create view MisCursos as select * from Cursos;"
                      "create view MisRedondeos as select Alumno, MiRedondeo(Nota) from MisNotas;"
                      "create view MisCategorias as select Categ1 from main.Categs;"
                      "create view MisCategoriasOtra as select * from MisCategorias;");
        ASSERT_TRUE(CambiaDescripcion(bd, b.tp, "CREATE TABLE Videos (", '#'));
        const ArchivoBD::Informe inf = Repara(bd, b.antes, false);
        EXPECT_EQ(inf.sinRehacer.join(u' ').toStdString(), "");
        for (const QString& v : vistas)
            EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from sqlite_master where type = 'view' and name = "
                                                 "'%1';").arg(v)),
                      QList<qint64>{1})
                << v.toStdString();
        EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from MiLista;")),
                  Enteros(bd, QStringLiteral("select count(*) from MisNotas where Nota >= 8;")));
        EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from MisCategorias;")),
                  Enteros(bd, QStringLiteral("select count(*) from Categs;")));
    }
}

// A view whose description is damaged leaves a file no program opens,
// though every page is sound: it is not "Correcto".
TEST_F(ReparaEsquema, UnaVistaConLaDescripcionDañadaNoEsUnArchivoSano)
{
    for (const BaseEsquema& b : bases_) {
        SCOPED_TRACE(Nombre(b).toStdString());
        const QString bd = Copia(b);
        ASSERT_TRUE(CambiaDescripcion(bd, b.tp, "CREATE VIEW MisAprobados as", '#'));
        Contenido antes = b.antes;
        const ArchivoBD::Informe inf = Repara(bd, antes, false);
        EXPECT_EQ(inf.sinRehacer, QStringList{QStringLiteral("MisAprobados")});
        // Opened as the programs open it.
        sqlite3* db = Abre(bd);
        EXPECT_EQ(sqlite3_exec(db, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
}
} // namespace

namespace {
// A teacher's text index that lost a page of its rows, or of the tables
// its index is kept in: the index made again from the rows left, which
// every search then finds, and told. The report names the text index the
// teacher made, as the check does, never the tables the engine keeps it
// in; only a page of its rows loses rows of it.
TEST_F(ReparaEsquema, UnIndiceDeTextoConFilasPerdidasSeRehace)
{
    struct Caso {
        const char* tabla; // the one whose page is lost
        bool pierdeFilas;
    };
    const Caso casos[] = {{"Apuntes_content", true}, {"Apuntes_data", false}, {"Apuntes_docsize", false}};
    static const QRegularExpression perdidas(QStringLiteral("^Tabla Apuntes: se perdi\\S+ hasta (\\d+) filas?\\.$"));
    for (const BaseEsquema& b : bases_)
        for (const Caso& caso : casos) {
            SCOPED_TRACE((Nombre(b) + u' ' + QLatin1String(caso.tabla)).toStdString());
            const QString bd = Copia(b);
            // Out of write-ahead mode, so that the pages damaged are the file's.
            EjecutaEn(bd, "create virtual table Apuntes using fts5(texto);"
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < 400) "
                          "insert into Apuntes (rowid, texto) select i, 'apunte ' || i || ' de álgebra ' || "
                          "hex(randomblob(40)) from n;");
            const QList<qint64> hojas = PaginasDeTabla(bd, QLatin1String(caso.tabla), QStringLiteral("leaf"));
            ASSERT_FALSE(hojas.isEmpty());
            DañaPagina(bd, hojas[hojas.size() / 2], '\0', b.tp);
            const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
            ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
            EXPECT_EQ(inf.textosRehechos, QStringList{QStringLiteral("Apuntes")});
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(bd).constData(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, "insert into Apuntes (Apuntes) values ('integrity-check');", nullptr, nullptr,
                                   nullptr),
                      SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
            const QList<qint64> filas = Enteros(bd, QStringLiteral("select count(*) from Apuntes_content;"));
            ASSERT_EQ(filas.size(), 1);
            EXPECT_EQ(filas[0] < 400, caso.pierdeFilas) << filas[0];
            EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from Apuntes where Apuntes match 'álgebra';")), filas);
            const QStringList registro = ArchivoBD::Registro(inf);
            const std::string todo = registro.join(u'\n').toStdString();
            for (const QString& l : registro)
                EXPECT_FALSE(l.contains(QStringLiteral("Apuntes_"))) << todo;
            qint64 dichas = 0;
            for (const QString& l : registro)
                if (const auto m = perdidas.match(l); m.hasMatch())
                    dichas += m.captured(1).toLongLong();
            const bool sinCuenta =
                registro.contains(QStringLiteral("Tabla Apuntes: se perdieron filas, y no se puede saber cuántas."));
            if (caso.pierdeFilas)
                EXPECT_TRUE(sinCuenta || dichas >= 400 - filas[0]) << todo;
            else
                EXPECT_TRUE(!sinCuenta && dichas == 0) << todo;
        }
}
} // namespace

namespace {
// A teacher's spatial index that lost a page of a table the engine keeps it
// in, or such a table of it or of a text index whose own description is
// damaged: the report names the virtual table the teacher made, as the
// check does, never the engine's tables. A spatial index keeps many of its
// rows to a row of those tables: what they lost is told with no count. A
// teacher's table named like one the engine would not make is told by its
// own name.
TEST_F(ReparaEsquema, LasTablasDeUnIndiceSeNombranPorElIndice)
{
    if (!sqlite3_compileoption_used("ENABLE_RTREE"))
        GTEST_SKIP() << "el motor no tiene índices espaciales";
    struct Caso {
        const char* tabla; // whose page is lost, or whose description is damaged
        bool descripcion;
        const char* dicha; // as the report names it
    };
    const Caso casos[] = {
        {"Zonas_node", false, "Zonas"},
        {"Zonas_rowid", false, "Zonas"},
        {"Zonas_parent", false, "Zonas"},
        {"Zonas_node", true, "Zonas"},
        {"Zonas_rowid", true, "Zonas"},
        {"Apuntes_content", true, "Apuntes"},
        {"Zonas_extra", true, "Zonas_extra"},
        // A text index that keeps no rows of its own has no such table.
        {"Resumen_content", true, "Resumen_content"},
    };
    static const QRegularExpression sinDescripcion(
        QStringLiteral("^(\\d+) filas? hallada?s? de la tabla «(.*)», cuya descripción está dañada"));
    for (const BaseEsquema& b : bases_)
        for (const Caso& caso : casos) {
            const QString tabla = QLatin1String(caso.tabla), dicha = QLatin1String(caso.dicha);
            SCOPED_TRACE((Nombre(b) + u' ' + tabla + (caso.descripcion ? " description" : " page")).toStdString());
            const QString bd = Copia(b);
            // Out of write-ahead mode, so that the pages damaged are the file's.
            EjecutaEn(bd, "create virtual table Zonas using rtree(id, x0, x1, y0, y1);"
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                          "insert into Zonas select i, i, i + 1, i * 2, i * 2 + 1 from n;"
                          "create virtual table Apuntes using fts5(texto);"
                          "insert into Apuntes (rowid, texto) select id, 'apunte ' || id from Zonas where id <= 400;"
                          "create table Zonas_extra (a INTEGER, b TEXT);"
                          "insert into Zonas_extra select id, 'extra ' || id from Zonas where id <= 50;"
                          "create virtual table Resumen using fts5(texto, content='');"
                          "create table Resumen_content (a INTEGER, b TEXT);"
                          "insert into Resumen_content select id, 'resumen ' || id from Zonas where id <= 60;");
            if (caso.descripcion) {
                const QByteArray n = tabla.toUtf8();
                ASSERT_TRUE(CambiaDescripcion(bd, b.tp, "TABLE \"" + n + "\"(", '#')
                            || CambiaDescripcion(bd, b.tp, "TABLE '" + n + "'(", '#')
                            || CambiaDescripcion(bd, b.tp, "TABLE " + n + " (", '#'));
            } else {
                QList<qint64> hojas = PaginasDeTabla(bd, tabla, QStringLiteral("leaf"));
                ASSERT_FALSE(hojas.isEmpty());
                DañaPagina(bd, hojas[hojas.size() / 2], '\0', b.tp);
            }
            const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
            ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
            const QStringList registro = ArchivoBD::Registro(inf);
            const std::string todo = registro.join(u'\n').toStdString();
            if (dicha != tabla)
                for (const QString& l : registro)
                    EXPECT_FALSE(l.contains(tabla)) << todo;
            if (!caso.descripcion) {
                EXPECT_TRUE(registro.contains(
                    QStringLiteral("Tabla %1: se perdieron filas, y no se puede saber cuántas.").arg(dicha)))
                    << todo;
                continue;
            }
            // Every row of the table kept apart, and told under its name.
            qint64 aparte = 0;
            for (const Apartada& a : Apartadas(bd))
                aparte += a.tablas == QStringList{tabla};
            EXPECT_GT(aparte, 0);
            QStringList dichas;
            for (const QString& l : registro)
                if (const auto m = sinDescripcion.match(l); m.hasMatch())
                    dichas << m.captured(2) + u' ' + m.captured(1);
            EXPECT_EQ(dichas, QStringList{dicha + u' ' + QString::number(aparte)}) << todo;
        }
}
} // namespace

namespace {
// A file that nothing of the programs' is in: another program's database
// in the programs' place, in UTF-8 or UTF-16, one leaf of it lost. Its rows
// stay in its own tables and its texts in its encoding; it gains none of
// the programs' tables.
TEST(EsquemaAjeno, UnaBaseDeOtroProgramaNoSeHaceDeLosProgramas)
{
    for (const char* codificacion : {"UTF-8", "UTF-16le", "UTF-16be"}) {
        SCOPED_TRACE(codificacion);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(bd).constData(), &db), SQLITE_OK);
        const QByteArray sql = "pragma encoding='" + QByteArray(codificacion)
                               + "'; create table Clientes (id INTEGER PRIMARY KEY, nombre TEXT, notas TEXT);"
                                 "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                                 "insert into Clientes select i, 'Cliente ñandú ' || i, hex(randomblob(100)) from n;"
                                 "create table Pedidos (id INTEGER PRIMARY KEY AUTOINCREMENT, cliente INTEGER, "
                                 "total REAL);"
                                 "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                                 "insert into Pedidos (cliente, total) select i, i * 1.5 from n;";
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        const Contenido antes = LeeContenido(bd);
        const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Clientes"), QStringLiteral("leaf"));
        DañaPagina(bd, hojas[hojas.size() / 2], '\0', 4096);
        const Contenido legibles = ContenidoLegible(bd, antes);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        const QStringList registro = ArchivoBD::Registro(inf);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const Contenido despues = LeeContenido(bd);
        const QList<Apartada> aparte = Apartadas(bd);
        const Balance b = Compara(antes, legibles, despues, aparte);
        EXPECT_EQ(b.ajenas.mid(0, 8).join(u' ').toStdString(), "") << registro.join(u'\n').toStdString();
        EXPECT_EQ(b.perdidas.mid(0, 8).join(u' ').toStdString(), "") << registro.join(u'\n').toStdString();
        EXPECT_EQ(b.cambiadas.mid(0, 8).join(u' ').toStdString(), "") << registro.join(u'\n').toStdString();
        EXPECT_EQ(PerdidasSinDecir(antes, despues, aparte, registro).join(u' ').toStdString(), "");
        EXPECT_EQ(aparte.size(), 0);
        EXPECT_TRUE(inf.rehechas.isEmpty()) << inf.rehechas.join(u' ').toStdString();
        sqlite3* repasada = Abre(bd);
        EXPECT_EQ(Tablas(repasada).join(u' ').toStdString(), "Clientes Pedidos");
        EXPECT_EQ(Textos(repasada, QStringLiteral("pragma encoding;")).join(u' ').toStdString(), codificacion);
        sqlite3_close(repasada);
    }
}

// A file at an earlier version whose whole list was on its first page, lost:
// it is made again at the version its table of versions holds, not the
// programs' last, whose upgrade steps would then find their tables made.
TEST(EsquemaAjeno, UnaBaseAntiguaSinListaQuedaEnSuVersion)
{
    for (std::uint8_t menor : {0, 4, 8}) {
        SCOPED_TRACE(QStringLiteral("2.%1").arg(menor).toStdString());
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        const VersionBD version{2, menor, 0};
        EscribeBaseActual(bd, &version);
        EjecutaEn(bd, "pragma page_size=65536; vacuum;");
        AñadePreguntas(bd, 400);
        auto nombres = [&] {
            return TextosDe(bd, QStringLiteral("select name from sqlite_master where name <> '%1';").arg(kApartadas));
        };
        const QStringList objetos = nombres();
        ASSERT_EQ(Enteros(bd, QStringLiteral("select count(distinct pageno) from dbstat where name in ('sqlite_master', 'sqlite_schema');")),
                  QList<qint64>{1});
        EscribePagina(bd, 1, 65536, 100, QByteArray(65536 - 100, '\0'));
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        QStringList nuevos;
        for (const QString& n : nombres())
            if (!objetos.contains(n))
                nuevos << n;
        EXPECT_EQ(nuevos.join(u' ').toStdString(), "");
    }
}
} // namespace

namespace {
// A file at an earlier version whose one table's description lost a byte,
// where the next or an earlier version has every other description alike:
// the table is made again as that file's version made it, the one its table
// of versions holds, neither gaining a column of a later version nor losing
// one.
TEST(EsquemaAjeno, UnaDescripcionDañadaSeRehaceComoLaDeSuVersion)
{
    const struct {
        std::uint8_t mayor, menor;
        const char* tabla;
        const char* busca;
    } casos[] = {{2, 8, "Tests", "CREATE TABLE \"Tests\" ("},
                 {2, 7, "GruposAlumno", "CREATE TABLE GruposAlumno ("},
                 {2, 0, "Grupos", "CREATE TABLE Grupos ("},
                 {1, 4, "Correctores", "CREATE TABLE Correctores ("}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1.%2 %3").arg(caso.mayor).arg(caso.menor).arg(QString::fromUtf8(caso.tabla))
                         .toStdString());
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        const VersionBD version{caso.mayor, caso.menor, 0};
        EscribeBaseActual(bd, &version);
        const QString tabla = QString::fromUtf8(caso.tabla);
        auto descripcion = [&] {
            return TextosDe(bd, QStringLiteral("select sql from sqlite_master where name = '%1';").arg(tabla));
        };
        const QStringList antes = descripcion();
        ASSERT_EQ(antes.size(), 1);
        ASSERT_TRUE(CambiaDescripcion(bd, 4096, caso.busca, '#'));
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        EXPECT_EQ(inf.rehechas, QStringList{tabla});
        EXPECT_EQ(descripcion().join(u'\n').toStdString(), antes.join(u'\n').toStdString());
    }
}
} // namespace


// A teacher's triggers on a program's table whose steps name a table whose
// description was lost, or a view left out: made again, every write the
// programs make to that table would fail. They are left out, told; the
// teacher's other triggers on it, sound or calling another program's
// function, are made again. One naming the file itself (main.) is judged
// alike, and so is one reading besides a view made only in the file
// standing alone, and one bearing the name of a view (triggers keep their
// names apart) left out or made only there.
TEST_F(ReparaEsquema, UnDisparadorQueNombraLoQueNoSeRehizoSeDejaFuera)
{
    for (const BaseEsquema& b : bases_) {
        SCOPED_TRACE(Nombre(b).toStdString());
        const QString bd = Copia(b);
        EjecutaEn(bd, "create trigger MiRegistro after insert on Categs begin "
                      "insert into MisNotas (Alumno, Nota) values (new.rowid, 0); end;"
                      "create trigger MiBaja before delete on Categs begin "
                      "select count(*) from MisAprobados; end;"
                      "create trigger MiSano after insert on Categs begin delete from Videos where 0; end;"
                      "create trigger MiAjeno after delete on Categs begin select OtraFuncion(old.Categ1); end;"
                      "create trigger MiPrincipal after update on Categs begin "
                      "select count(*) from main.MisNotas; end;"
                      "create view MisCategorias as select Categ1 from main.Categs;"
                      "create trigger MiMezcla after update on Cursos begin "
                      "select count(*) from MisCategorias, MisNotas; end;"
                      "create trigger MisCategorias after update on Categs begin "
                      "select count(*) from MisNotas; end;"
                      "create trigger MisAprobados after insert on Categs begin "
                      "insert into MisNotas (Alumno, Nota) values (new.rowid, 0); end;");
        ASSERT_TRUE(CambiaDescripcion(bd, b.tp, "CREATE TABLE MisNotas (", '#'));
        Contenido antes = b.antes;
        antes.take(QStringLiteral("MisNotas"));
        const ArchivoBD::Informe inf = Repara(bd, antes, true);
        QStringList fuera = inf.sinRehacer;
        fuera.sort();
        EXPECT_EQ(fuera.join(u' ').toStdString(),
                  "MiBaja MiMezcla MiPrincipal MiRegistro MisAprobados MisAprobados MisCategorias");
        EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from sqlite_master where type = 'trigger' and name in "
                                             "('MiSano', 'MiAjeno');")),
                  QList<qint64>{2});
        EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from sqlite_master where type = 'trigger' and name in "
                                             "('MisCategorias', 'MisAprobados');")),
                  QList<qint64>{0});
        const QString registro = ArchivoBD::Registro(inf).join(u'\n');
        EXPECT_TRUE(registro.contains(QStringLiteral("«MiRegistro» no se pudo hacer de nuevo"))) << registro.toStdString();
        EXPECT_NO_FATAL_FAILURE(
            EjecutaEn(bd, "insert into Categs (Categ1) values ('Nueva'); update Categs set Categ1 = Categ1;"));
    }
}

// A teacher's sound triggers made again whatever their tables are named or
// made of, and however they name what they read: one reading the file
// itself (main.), one in place of writes to a view naming it, ones on
// tables named with quotes, brackets, spaces or a word of SQL, without
// row numbers, with a computed column; ones whose steps read or write
// through a view naming the file itself.
TEST_F(ReparaEsquema, LosDisparadoresSanosDeUnProfesorSeRehacen)
{
    const QStringList disparadores{QStringLiteral("MiCuenta"), QStringLiteral("MiEnVez"), QStringLiteral("MiRaro"),
                                   QStringLiteral("MiSinFilas"), QStringLiteral("MiCalculada"),
                                   QStringLiteral("MiLectora"),  QStringLiteral("MiPorLaVista")};
    for (const BaseEsquema& b : bases_) {
        SCOPED_TRACE(Nombre(b).toStdString());
        const QString bd = Copia(b);
        EjecutaEn(bd, "create view MisCategorias as select Categ1 from main.Categs;"
                      "create trigger MiCuenta after insert on Categs begin "
                      "select count(*) from main.MisNotas; end;"
                      "create trigger MiEnVez instead of insert on MisCategorias begin "
                      "insert into Categs (Categ1) values (new.Categ1); end;"
                      "create table \"Mi \"\"[Tabla]\"\" Select\" (\"a b\" INTEGER, [c\"d] TEXT);"
                      "create trigger MiRaro after update on \"Mi \"\"[Tabla]\"\" Select\" begin "
                      "select new.\"a b\", new.[c\"d]; end;"
                      "create table MisClaves (k TEXT PRIMARY KEY, v INTEGER) without rowid;"
                      "create trigger MiSinFilas before delete on MisClaves begin select old.k; end;"
                      "create table MisCalculos (a INTEGER, b INTEGER generated always as (a * 2) stored, "
                      "c INTEGER generated always as (a + 1));"
                      "create trigger MiCalculada after update of a on MisCalculos begin select new.b, new.c; end;"
                      "create trigger MiLectora after update on Cursos begin "
                      "select count(*) from MisCategorias; end;"
                      "create trigger MiPorLaVista after delete on Cursos begin "
                      "insert into MisCategorias (Categ1) values (old.rowid); end;");
        ASSERT_TRUE(CambiaDescripcion(bd, b.tp, "CREATE TABLE Videos (", '#'));
        const ArchivoBD::Informe inf = Repara(bd, b.antes, false);
        EXPECT_EQ(inf.sinRehacer.join(u' ').toStdString(), "");
        for (const QString& d : disparadores)
            EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from sqlite_master where type = 'trigger' and name = '%1';")
                                      .arg(d)),
                      QList<qint64>{1})
                << d.toStdString();
        EXPECT_NO_FATAL_FAILURE(EjecutaEn(bd, "insert into MisCategorias (Categ1) values ('Nueva');"));
    }
}
