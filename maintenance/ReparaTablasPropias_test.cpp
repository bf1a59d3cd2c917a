// Tables a teacher may add to the database, or a later version of the
// programs' schema may hold, repaired with the same care as the programs'
// own: rows stored before a column was added, a table without row numbers,
// a key of type INTEGER that does not stand for the row number. No row that
// could be read is dropped, none is doubled, none changes table.
#include "maintenance/ArchivoBD.h"
#include "maintenance/ReparaFilasPrueba.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
using namespace ReparaFilasPrueba;

class ReparaTablasPropias : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        base_ = new QTemporaryDir;
        EscribeBaseLlena(base_->filePath(QStringLiteral("Llena.mdb")));
    }
    static void TearDownTestSuite() { delete base_; }

    // A copy of the full database with sql run on it.
    QString Copia(const QByteArray& sql)
    {
        const QString r = dir.filePath(QStringLiteral("BD.mdb"));
        QFile::remove(r);
        EXPECT_TRUE(QFile::copy(base_->filePath(QStringLiteral("Llena.mdb")), r));
        QFile(r).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        EjecutaEn(r, sql);
        return r;
    }

    QTemporaryDir dir;
    static inline QTemporaryDir* base_ = nullptr;
};

QString Lineas(const ArchivoBD::Informe& inf)
{
    return ArchivoBD::Registro(inf).join(u'\n');
}

// A column added with a default, then indexed: the rows stored before it
// hold no value for it and read as the default, which the index lists. The
// table's root lost, its leaves loose: the index confirms every row, none
// is told as deleted, the table comes back whole.
TEST_F(ReparaTablasPropias, LasFilasAnterioresAUnaColumnaConValorPorDefectoNoSeDanPorBorradas)
{
    const char* const columnas[] = {
        "Nueva INTEGER DEFAULT 7",
        "Nueva TEXT DEFAULT 'sin datos'",
        // The text affinity turns the number into a text, as the index holds it.
        "Nueva VARCHAR(20) COLLATE NOCASEU DEFAULT 12",
        "Nueva REAL DEFAULT -1",
    };
    for (const char* columna : columnas) {
        SCOPED_TRACE(columna);
        const QString bd = Copia(QByteArrayLiteral("alter table Preguntas add column ") + columna
                                 + "; create index Preguntas_Nueva on Preguntas (Nueva);"
                                   "insert into Preguntas (Cod, Creador, Preg, Nueva) values (1, 77, 'Con valor', 3);");
        const Contenido antes = LeeContenido(bd);
        ASSERT_GT(antes.value(QStringLiteral("Preguntas")).size(), 2000);
        DañaPagina(bd, RaizDe(bd, QStringLiteral("Preguntas")), '\0');
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const Contenido despues = LeeContenido(bd);
        EXPECT_EQ(despues.value(QStringLiteral("Preguntas")).size(), antes.value(QStringLiteral("Preguntas")).size())
            << Lineas(inf).toStdString();
        EXPECT_TRUE(despues.value(QStringLiteral("Preguntas")) == antes.value(QStringLiteral("Preguntas")));
        EXPECT_EQ(inf.filasBorradas, 0) << Lineas(inf).toStdString();
        EXPECT_TRUE(inf.apartadas.isEmpty()) << Lineas(inf).toStdString();
    }
}

// The rows of a table without row numbers, keyed by a text (in the order
// of the programs' collation, or backwards), read by key.
using PorClave = QMap<QString, QString>;

PorClave LeeClaves(const QString& ruta, const PorClave& antes = {})
{
    PorClave r;
    sqlite3* db = Abre(ruta);
    sqlite3_exec(db, "pragma writable_schema=1;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (antes.isEmpty()) {
        sqlite3_prepare_v2(db, "select Nombre, quote(Valor) || ' ' || quote(Nota) from Claves;", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            r.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    } else {
        // What statements still read from a damaged file, a key at a time.
        sqlite3_prepare_v2(db, "select quote(Valor) || ' ' || quote(Nota) from Claves where Nombre = ?;", -1, &st,
                           nullptr);
        for (auto f = antes.cbegin(); st && f != antes.cend(); ++f) {
            const QByteArray k = f.key().toUtf8();
            sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW
                && QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == f.value())
                r.insert(f.key(), f.value());
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

// A table without row numbers is a tree of keys the page reader does not
// walk: with a leaf of it lost, the engine's copy keeps every row it can
// still read, forwards and backwards, and the report says rows were lost;
// with the damage elsewhere, it is copied whole and nothing is said of it,
// by the repair or by the check. No row comes back changed.
TEST_F(ReparaTablasPropias, UnaTablaSinNumerosDeFilaConservaCuantoSeLee)
{
    struct Caso {
        const char* nombre;
        const char* clave;
        bool suya; // a leaf of it lost, else one of Preguntas
    };
    const Caso casos[] = {
        {"clave de texto, hoja perdida", "Nombre VARCHAR(50) COLLATE NOCASEU PRIMARY KEY, Valor INTEGER, Nota TEXT",
         true},
        {"clave descendente, hoja perdida", "Nombre TEXT, Valor INTEGER, Nota TEXT, PRIMARY KEY (Nombre DESC)", true},
        {"clave de texto, otra tabla dañada", "Nombre TEXT PRIMARY KEY, Valor INTEGER, Nota TEXT", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString bd = Copia(QByteArrayLiteral("create table Claves (") + caso.clave
                                 + ") without rowid;"
                                   "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                                   "insert into Claves select 'clave ' || i, i, hex(randomblob(40)) from n;");
        const PorClave antes = LeeClaves(bd);
        ASSERT_EQ(antes.size(), 3000);
        const QString dañada = caso.suya ? QStringLiteral("Claves") : QStringLiteral("Preguntas");
        const QList<qint64> hojas = PaginasDeTabla(bd, dañada, QStringLiteral("leaf"));
        ASSERT_GT(hojas.size(), 4);
        DañaPagina(bd, hojas[hojas.size() / 2], '\0');
        const PorClave legibles = LeeClaves(bd, antes);
        if (caso.suya)
            ASSERT_LT(legibles.size(), antes.size());
        // The check names it where it is damaged, and only there.
        const QStringList dañadas = ArchivoBD::TablasDañadas(bd, ArchivoBD::CompruebaIntegridad(bd));
        EXPECT_EQ(dañadas.contains(QStringLiteral("Claves")), caso.suya) << dañadas.join(u' ').toStdString();
        EXPECT_EQ(dañadas.contains(QStringLiteral("Preguntas")), !caso.suya) << dañadas.join(u' ').toStdString();
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        const PorClave despues = LeeClaves(bd);
        QStringList perdidas, cambiadas;
        for (auto f = legibles.cbegin(); f != legibles.cend(); ++f)
            if (despues.value(f.key()) != f.value())
                perdidas << f.key();
        for (auto f = despues.cbegin(); f != despues.cend(); ++f)
            if (antes.value(f.key()) != f.value())
                cambiadas << f.key();
        EXPECT_EQ(perdidas.size(), 0) << perdidas.mid(0, 5).join(u',').toStdString();
        EXPECT_EQ(cambiadas.size(), 0) << cambiadas.mid(0, 5).join(u',').toStdString();
        // How many the lost leaf held the engine cannot count any more.
        EXPECT_EQ(ArchivoBD::Registro(inf).filter(QStringLiteral("Tabla Claves: se perdi")),
                  caso.suya
                      ? QStringList{QStringLiteral("Tabla Claves: se perdieron filas, y no se puede saber cuántas.")}
                      : QStringList{})
            << Lineas(inf).toStdString();
    }
}

// A key declared "INTEGER PRIMARY KEY DESC" is a column of its own, beside
// the row number, and so is an INTEGER key in a table whose key has more
// columns; one declared "PRIMARY KEY (Id DESC)" stands for the row number.
// A leaf of each lost: every row read is back in its table as it was,
// none is doubled apart with its key lost.
TEST_F(ReparaTablasPropias, UnaClaveEnteraQueNoEsElNumeroDeFilaSeCopiaComoColumna)
{
    const char* const claves[] = {
        "Id INTEGER PRIMARY KEY DESC, Texto TEXT",
        "Id INTEGER, Texto TEXT, PRIMARY KEY (Id DESC)",
        "Id INTEGER, Texto TEXT, PRIMARY KEY (Id, Texto)",
    };
    for (const char* clave : claves) {
        SCOPED_TRACE(clave);
        const QString bd = Copia(QByteArrayLiteral("create table Notas (") + clave
                                 + ");"
                                   "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                                   "insert into Notas (Id, Texto) select 100000 - 3 * i, hex(randomblob(40)) from n;");
        const Contenido antes = LeeContenido(bd);
        ASSERT_EQ(antes.value(QStringLiteral("Notas")).size(), 3000);
        const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Notas"), QStringLiteral("leaf"));
        ASSERT_GT(hojas.size(), 4);
        DañaPagina(bd, hojas[hojas.size() / 2], '\0');
        const Contenido legibles = ContenidoLegible(bd, antes);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        const QList<Apartada> apartadas = Apartadas(bd);
        const Balance b = Compara(antes, legibles, LeeContenido(bd), apartadas);
        EXPECT_EQ(b.ajenas.join(u',').toStdString(), "");
        EXPECT_EQ(b.cambiadas.join(u',').toStdString(), "");
        EXPECT_EQ(b.perdidas.join(u',').toStdString(), "");
        EXPECT_EQ(apartadas.size(), 0) << Lineas(inf).toStdString();
    }
}

// A column the engine computes and stores (declared "GENERATED ALWAYS AS
// (…) STORED") is held in each row on the page, between the others, though
// the table's plain description leaves it out. The table's root lost, its
// leaves loose, with and without an index: every row goes back into it as
// it was, none is told as deleted, none kept apart.
TEST_F(ReparaTablasPropias, UnaColumnaCalculadaYGuardadaNoSacaLasFilasDeSuTabla)
{
    const char* const indices[] = {"", "create index Notas_Nota on Notas (Nota);"};
    for (const char* indice : indices) {
        SCOPED_TRACE(indice);
        const QString bd = Copia(
            QByteArrayLiteral("create table Notas (Id INTEGER PRIMARY KEY, Texto TEXT, Largo INTEGER "
                              "GENERATED ALWAYS AS (length(Texto)) STORED, Nota INTEGER, Doble "
                              "INTEGER GENERATED ALWAYS AS (Nota * 2) VIRTUAL, Fin TEXT);")
            + indice
            + "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
              "insert into Notas (Texto, Nota, Fin) select hex(randomblob(1 + i % 40)), i % 10, "
              "'fin ' || i from n;");
        const Contenido antes = LeeContenido(bd);
        ASSERT_EQ(antes.value(QStringLiteral("Notas")).size(), 3000);
        DañaPagina(bd, RaizDe(bd, QStringLiteral("Notas")), '\0');
        const Contenido legibles = ContenidoLegible(bd, antes);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        const QList<Apartada> apartadas = Apartadas(bd);
        const Contenido despues = LeeContenido(bd);
        const Balance b = Compara(antes, legibles, despues, apartadas);
        EXPECT_EQ(b.ajenas.join(u',').toStdString(), "");
        EXPECT_EQ(b.cambiadas.join(u',').toStdString(), "");
        EXPECT_TRUE(despues.value(QStringLiteral("Notas")) == antes.value(QStringLiteral("Notas")))
            << despues.value(QStringLiteral("Notas")).size() << " " << Lineas(inf).toStdString();
        EXPECT_EQ(inf.filasBorradas, 0) << Lineas(inf).toStdString();
        EXPECT_EQ(apartadas.size(), 0) << Lineas(inf).toStdString();
        EXPECT_EQ(
            Enteros(bd, QStringLiteral("select count(*) from Notas where Largo = length(Texto) and Doble = Nota * 2;"))
                .value(0),
            3000);
    }
}
// A cell of an interior page of a table without row numbers holds a whole
// row: the key (an INTEGER of two bytes) and the last value's last byte,
// where they lie on the page, and the key as stored.
struct CeldaInterior {
    qint64 pagina = 0;
    int clave = 0, ultimo = 0;
    qint64 valor = 0;
};

CeldaInterior BuscaCeldaInterior(const QString& ruta, const QString& tabla)
{
    for (qint64 p : PaginasDeTabla(ruta, tabla, QStringLiteral("internal"))) {
        const QByteArray pagina = PaginaActual(ruta, p, 4096);
        const auto* b = reinterpret_cast<const unsigned char*>(pagina.constData());
        const int n = (b[3] << 8) | b[4];
        for (int i = n / 2; i < n; ++i) {
            qsizetype pos = ((b[12 + 2 * i] << 8) | b[13 + 2 * i]) + 4;
            std::int64_t carga = 0, cabecera = 0, tipo = 0;
            PaginasBD::LeeVarint(b, pagina.size(), pos, carga);
            const qsizetype registro = pos;
            qsizetype h = pos;
            PaginasBD::LeeVarint(b, pagina.size(), h, cabecera);
            PaginasBD::LeeVarint(b, pagina.size(), h, tipo);
            if (tipo != 2)
                continue;
            const int clave = int(registro + cabecera);
            return {p, clave, int(registro + carga - 1), qint64(qint16(qFromBigEndian<quint16>(b + clave)))};
        }
    }
    return {};
}

// A table without row numbers holds whole rows on its interior pages, which
// bytes written over change while every page reads as sound. A text changed
// into one no program writes is told, the file left as it is; a key changed
// out of the order of its neighbours (onto a later row's key, or past the
// last) is kept apart and told, never copied in the place of the row whose
// key it took; every other row stays in its table as it was.
TEST_F(ReparaTablasPropias, UnaFilaDeUnaPaginaInteriorSinNumerosDeFilaCambiadaSeDice)
{
    enum Cambio { Texto, ClaveAjena, ClaveFuera };
    for (const Cambio cambio : {Texto, ClaveAjena, ClaveFuera}) {
        SCOPED_TRACE(int(cambio));
        const QString bd = Copia("create table MisClaves (Id INTEGER PRIMARY KEY, Alumno TEXT, Valor TEXT) without rowid;"
                                 "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                                 "insert into MisClaves select 7 * i, 'Alumno ' || i, hex(randomblob(20)) from n;");
        const Contenido antes = LeeContenido(bd);
        const CeldaInterior celda = BuscaCeldaInterior(bd, QStringLiteral("MisClaves"));
        ASSERT_GT(celda.pagina, 0);
        ASSERT_TRUE(antes.value(QStringLiteral("MisClaves")).contains(celda.valor));
        QByteArray nueva(2, '\0');
        qToBigEndian<quint16>(quint16(cambio == ClaveAjena ? celda.valor + 14 : 30000), nueva.data());
        if (cambio == Texto)
            EscribePagina(bd, celda.pagina, 4096, celda.ultimo, QByteArray(1, char(0xff)));
        else
            EscribePagina(bd, celda.pagina, 4096, celda.clave, nueva);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, cambio == Texto ? ArchivoBD::Resultado::Correcto : ArchivoBD::Resultado::Reparado)
            << inf.motivo.toStdString();
        const QStringList registro = ArchivoBD::Registro(inf);
        const Contenido despues = LeeContenido(bd);
        Filas esperadas = antes.value(QStringLiteral("MisClaves"));
        esperadas.remove(celda.valor);
        Filas tenidas = despues.value(QStringLiteral("MisClaves"));
        if (cambio == Texto) {
            EXPECT_EQ(registro.filter(QStringLiteral("Tabla MisClaves: 1 fila guarda un texto que no es válido"))
                          .size(),
                      1)
                << registro.join(u'\n').toStdString();
            tenidas.remove(celda.valor);
            EXPECT_TRUE(tenidas == esperadas);
            continue;
        }
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        EXPECT_TRUE(tenidas == esperadas) << tenidas.size() << " " << esperadas.size() << " "
                                          << registro.join(u'\n').toStdString();
        const QList<Apartada> apartadas = Apartadas(bd);
        ASSERT_EQ(apartadas.size(), 1) << registro.join(u'\n').toStdString();
        EXPECT_EQ(apartadas.front().tablas, QStringList{QStringLiteral("MisClaves")});
        EXPECT_EQ(apartadas.front().valores.mid(1), antes.value(QStringLiteral("MisClaves")).value(celda.valor).mid(1));
        EXPECT_EQ(registro.filter(QStringLiteral("1 fila hallada fuera del orden de la clave de la tabla MisClaves"))
                      .size(),
                  1)
            << registro.join(u'\n').toStdString();
    }
}

// A file cut short inside a leaf of a teacher's table without row numbers,
// created last and past the free pages, so that its leaves end the file:
// the engine reads the cut records with zeros for what was cut, their keys
// in order and their texts valid. Those rows are told as recovered from a
// damaged page, however few bytes went.
TEST_F(ReparaTablasPropias, LasFilasDeLaPaginaCortadaSinNumerosDeFilaSeDicen)
{
    for (const int cortados : {11, 37}) {
        SCOPED_TRACE(cortados);
        const QString bd = Copia("create table MisClaves (Id INTEGER PRIMARY KEY, Alumno TEXT, Valor TEXT) without rowid;"
                                 "with recursive n(i) as (select 1 union all select i + 1 from n where i < 8000) "
                                 "insert into MisClaves select 7 * i, 'Alumno ' || i, hex(randomblob(20)) from n;");
        const qint64 tamaño = QFileInfo(bd).size();
        ASSERT_EQ(tamaño % 4096, 0);
        ASSERT_EQ(Enteros(bd, QStringLiteral("select count(*) from dbstat where name = 'MisClaves' and pageno = %1;")
                                  .arg(tamaño / 4096)),
                  QList<qint64>{1});
        const Contenido antes = LeeContenido(bd);
        // And a leaf of Preguntas lost: the engine alone would take the file
        // cut inside its last page for sound.
        DañaPagina(bd, Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'Preguntas' and pagetype = "
                                                  "'leaf' order by pageno limit 1;")).value(0), '\0');
        ASSERT_TRUE(QFile::resize(bd, tamaño - cortados));
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const QStringList registro = ArchivoBD::Registro(inf);
        const Filas despues = LeeContenido(bd).value(QStringLiteral("MisClaves"));
        const Filas eran = antes.value(QStringLiteral("MisClaves"));
        long long cambiadas = 0;
        for (auto f = despues.cbegin(); f != despues.cend(); ++f)
            cambiadas += eran.value(f.key()) != f.value();
        ASSERT_GT(cambiadas, 0);
        static const QRegularExpression dicha(
            QStringLiteral("^Tabla MisClaves: (\\d+) filas? se recuper.* dañadas?;"));
        long long dichas = 0;
        for (const QString& l : registro)
            if (const auto m = dicha.match(l); m.hasMatch())
                dichas += m.captured(1).toLongLong();
        EXPECT_GE(dichas, cambiadas) << registro.join(u'\n').toStdString();
        // No more than the page held.
        EXPECT_LT(dichas, 4096 / 40) << registro.join(u'\n').toStdString();
    }
}
// Two cells of one leaf of a teacher's table without row numbers written
// over so that the engine stops at them reading in either direction: the
// rows between them it still reads by their keys. Each such row is back in
// its table or kept apart, never dropped; a row between them whose key was
// written over, sound but out of order, is never copied under that key.
TEST_F(ReparaTablasPropias, LasFilasEntreDosCeldasDañadasDeUnaHojaSinNumerosDeFilaNoSePierden)
{
    struct Caso {
        int primera, ultima; // the cells written over, from each end of the leaf
        int cambiada;        // a cell between them whose key reads 30000; -1: none
    } const casos[] = {{1, 1, -1}, {0, 0, -1}, {3, 2, 8}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(caso.primera).arg(caso.ultima).arg(caso.cambiada).toStdString());
        const QString bd = Copia("create table MisClaves (Id INTEGER PRIMARY KEY, Alumno TEXT, Valor TEXT) without rowid;"
                                 "with recursive n(i) as (select 1 union all select i + 1 from n where i < 800) "
                                 "insert into MisClaves select 7 * i, 'Alumno ' || i, hex(randomblob(20)) from n;");
        const qint64 hoja = Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'MisClaves' and pagetype = "
                                                       "'leaf' order by path limit 1 offset 5;")).value(0);
        ASSERT_GT(hoja, 1);
        const Contenido antes = LeeContenido(bd);
        QByteArray pagina;
        {
            QFile f(bd);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly) && f.seek((hoja - 1) * 4096));
            pagina = f.read(4096);
        }
        const int n = qFromBigEndian<quint16>(pagina.constData() + 3);
        ASSERT_GT(n, 20);
        auto celda = [&](int i) { return qint64(qFromBigEndian<quint16>(pagina.constData() + 8 + 2 * i)); };
        for (const int i : {caso.primera, n - 1 - caso.ultima})
            Escribe(bd, (hoja - 1) * 4096 + celda(i), QByteArray(12, '\xff'));
        // Payload size, header size, three serial types: the key's two bytes next.
        if (caso.cambiada >= 0) {
            ASSERT_EQ(pagina.at(celda(caso.cambiada) + 2), 2);
            Escribe(bd, (hoja - 1) * 4096 + celda(caso.cambiada) + 5, QByteArray("\x75\x30", 2));
        }
        const Contenido legibles = ContenidoLegible(bd, antes);
        ASSERT_GE(antes.value(QStringLiteral("MisClaves")).size() - legibles.value(QStringLiteral("MisClaves")).size(), 2);
        ASSERT_LT(antes.value(QStringLiteral("MisClaves")).size() - legibles.value(QStringLiteral("MisClaves")).size(), n);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const QList<Apartada> apartadas = Apartadas(bd);
        const Balance b = Compara(antes, legibles, LeeContenido(bd), apartadas);
        const QString lineas = Lineas(inf);
        EXPECT_EQ(b.perdidas.join(u' ').toStdString(), "") << lineas.toStdString();
        EXPECT_EQ(b.ajenas.join(u' ').toStdString(), "") << lineas.toStdString();
        EXPECT_EQ(b.cambiadas.join(u' ').toStdString(), "") << lineas.toStdString();
        // The row whose key was written over is kept apart, never copied.
        const bool cambiadaAparte = std::any_of(apartadas.cbegin(), apartadas.cend(), [](const Apartada& a) {
            return a.tablas == QStringList{QStringLiteral("MisClaves")} && a.valores.value(0) == QLatin1String("30000");
        });
        EXPECT_EQ(cambiadaAparte, caso.cambiada >= 0) << lineas.toStdString();
        // Only the two cells written over are told lost; the rows between
        // them the copy did not reach, as recovered from a damaged page.
        EXPECT_TRUE(lineas.contains(QStringLiteral("Tabla MisClaves: se perdieron hasta 2 filas.")))
            << lineas.toStdString();
        EXPECT_TRUE(lineas.contains(
            QRegularExpression(QStringLiteral("Tabla MisClaves: \\d+ filas se recuperaron de páginas dañadas"))))
            << lineas.toStdString();
        // Each row kept apart is told once, and as out of its key's order
        // only the one whose key breaks it.
        auto dichas = [&](const QString& patron) {
            long long n = 0;
            for (const QString& l : ArchivoBD::Registro(inf))
                if (const auto m = QRegularExpression(patron).match(l); m.hasMatch())
                    n += m.captured(1).toLongLong();
            return n;
        };
        const long long fuera =
            dichas(QStringLiteral("^(\\d+) filas? halladas? fuera del orden de la clave de la tabla MisClaves"));
        const long long sinComprobar =
            dichas(QStringLiteral("^(\\d+) filas? halladas? en (?:una página dañada|páginas dañadas) de la tabla "
                                  "MisClaves, que no se (?:pudo|pudieron) comprobar, se guard"));
        const long long aparte = std::count_if(apartadas.cbegin(), apartadas.cend(), [](const Apartada& a) {
            return a.tablas == QStringList{QStringLiteral("MisClaves")};
        });
        EXPECT_EQ(fuera, caso.cambiada >= 0 ? 1 : 0) << lineas.toStdString();
        EXPECT_EQ(fuera + sinComprobar, aparte) << lineas.toStdString();
    }
}
// The cells of a page of 4096 bytes: how many, and where each begins.
QList<int> CeldasDe(const QByteArray& pagina)
{
    const int cabecera = pagina.at(0) == 2 || pagina.at(0) == 5 ? 12 : 8;
    QList<int> r;
    const int n = qFromBigEndian<quint16>(pagina.constData() + 3);
    for (int i = 0; i < n; ++i)
        r << int(qFromBigEndian<quint16>(pagina.constData() + cabecera + 2 * i));
    return r;
}

const char* const kMisClaves = "create table MisClaves (Id INTEGER PRIMARY KEY, Alumno TEXT, Valor TEXT) without rowid;"
                               "with recursive n(i) as (select 1 union all select i + 1 from n where i < 800) "
                               "insert into MisClaves select 7 * i, 'Alumno ' || i, hex(randomblob(20)) from n;";

// A row of the table whose key was written over on a leaf the copy in key
// order reads whole is kept apart by that copy; with the copy stopped at
// damage on another leaf, it is kept apart once, and the loss told counts
// the two cells nobody reads.
TEST_F(ReparaTablasPropias, UnaFilaFueraDeOrdenSinNumerosDeFilaSeApartaUnaSolaVez)
{
    const QString bd = Copia(kMisClaves);
    const QList<qint64> hojas = Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'MisClaves' and "
                                                           "pagetype = 'leaf' order by path;"));
    ASSERT_GT(hojas.size(), 8);
    const Contenido antes = LeeContenido(bd);
    // The keys of two cells of the second leaf read 30000 and 30001.
    const QByteArray segunda = PaginaActual(bd, hojas[1], 4096);
    const QList<int> celdas2 = CeldasDe(segunda);
    ASSERT_EQ(segunda.at(celdas2[8] + 2), 2);
    ASSERT_EQ(segunda.at(celdas2[20] + 2), 2);
    Escribe(bd, (hojas[1] - 1) * 4096 + celdas2[8] + 5, QByteArray("\x75\x30", 2));
    Escribe(bd, (hojas[1] - 1) * 4096 + celdas2[20] + 5, QByteArray("\x75\x31", 2));
    // Two cells of the sixth written over.
    const QList<int> celdas6 = CeldasDe(PaginaActual(bd, hojas[5], 4096));
    for (const int i : {1, int(celdas6.size()) - 2})
        Escribe(bd, (hojas[5] - 1) * 4096 + celdas6[i], QByteArray(12, '\xff'));
    const Contenido legibles = ContenidoLegible(bd, antes);
    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    const QList<Apartada> apartadas = Apartadas(bd);
    const QString lineas = Lineas(inf);
    const Balance b = Compara(antes, legibles, LeeContenido(bd), apartadas);
    EXPECT_EQ(b.perdidas.join(u' ').toStdString(), "") << lineas.toStdString();
    EXPECT_EQ(b.ajenas.join(u' ').toStdString(), "") << lineas.toStdString();
    // Each once, none also in the table.
    for (const char* k : {"30000", "30001"}) {
        const auto veces = std::count_if(apartadas.cbegin(), apartadas.cend(), [&](const Apartada& a) {
            return a.tablas == QStringList{QStringLiteral("MisClaves")} && a.valores.value(0) == QLatin1String(k);
        });
        EXPECT_EQ(veces, 1) << k << "\n" << lineas.toStdString();
    }
    const Filas despues = LeeContenido(bd).value(QStringLiteral("MisClaves"));
    for (const Apartada& a : apartadas)
        EXPECT_FALSE(despues.contains(a.valores.value(0).toLongLong())) << a.valores.join(u' ').toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("Tabla MisClaves: se perdieron hasta 2 filas."))) << lineas.toStdString();
}

// A child pointer of a teacher's table without row numbers written over to
// lead, instead of to its leaf, to a page that reads as such a leaf with its
// keys in the leaf's range, two of its cells written over so that the copy
// in key order stops at them: the engine reads the records between them by
// their keys through the same pointer, which shows nothing. None goes into
// the table: not a row deleted since an older copy of the leaf was made, on
// a free page whose list lost its trunk; nor a row of another table without
// row numbers, nor an entry of another table's index, whose first values are
// whole numbers in that range.
TEST_F(ReparaTablasPropias, UnaHojaAjenaSinNumerosDeFilaNoDaFilasASuTabla)
{
    enum Hacia { CopiaVieja, TablaAjena, IndiceAjeno };
    struct Caso {
        Hacia hacia;
        const char* que;
        int desde; // the cells written over, from each end of the page
    } const casos[] = {{CopiaVieja, "una copia vieja en una página libre", 1},
                       {TablaAjena, "la hoja de otra tabla sin números de fila", 0},
                       {IndiceAjeno, "la hoja del índice de otra tabla", 0}};
    for (const Caso& caso : casos) {
        const Hacia hacia = caso.hacia;
        SCOPED_TRACE(caso.que);
        const QString bd = Copia(QByteArray(kMisClaves)
                                 + "create table Tmp (x); with recursive n(i) as (select 1 union all select i + 1 "
                                   "from n where i < 30) insert into Tmp select randomblob(3000) from n;");
        EjecutaEn(bd, "drop table Tmp;");
        ASSERT_GT(Enteros(bd, QStringLiteral("pragma freelist_count;")).value(0), 5);
        const QList<qint64> hojas = Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'MisClaves' and "
                                                               "pagetype = 'leaf' order by path;"));
        ASSERT_GT(hojas.size(), 8);
        const qint64 hoja = hojas[5];
        const QByteArray vieja = PaginaActual(bd, hoja, 4096);
        const QList<int> celdas = CeldasDe(vieja);
        // Payload size, header size, three serial types: the key's two bytes next.
        auto clave = [&](int i) {
            EXPECT_EQ(vieja.at(celdas[i] + 2), 2);
            return qint64(qFromBigEndian<quint16>(vieja.constData() + celdas[i] + 5));
        };
        const qint64 borrada = clave(int(celdas.size()) / 2);
        qint64 libre = 0;
        QList<int> escritas;
        if (hacia == CopiaVieja) {
            EjecutaEn(bd, QStringLiteral("delete from MisClaves where Id = %1;").arg(borrada).toUtf8());
            // A free page, the first leaf the trunk lists, takes the older copy.
            const QByteArray cabecera = PaginaActual(bd, 1, 4096);
            const qint64 tronco = qFromBigEndian<quint32>(cabecera.constData() + 32);
            const QByteArray t = PaginaActual(bd, tronco, 4096);
            ASSERT_GT(qFromBigEndian<quint32>(t.constData() + 4), 0u);
            libre = qFromBigEndian<quint32>(t.constData() + 8);
            Escribe(bd, (libre - 1) * 4096, vieja);
            Escribe(bd, (tronco - 1) * 4096, QByteArray(4096, '\0'));
            escritas = celdas;
        } else {
            // Whole numbers strictly between the leaf's first and last keys,
            // none a key of the table.
            const QString arbol = hacia == TablaAjena ? QStringLiteral("MisNotas") : QStringLiteral("MisNotasNota");
            EjecutaEn(bd, QStringLiteral("create table MisNotas (Nota INTEGER %3, Texto TEXT)%4;"
                                         "create index MisNotasNota on MisNotas (Nota);"
                                         "with recursive n(i) as (select %1 union all select i + 1 from n where i < %2) "
                                         "insert into MisNotas select i, 'Nota ' || i from n where i % 7 <> 0;")
                              .arg(clave(0) + 1)
                              .arg(clave(int(celdas.size()) - 1) - 1)
                              .arg(hacia == TablaAjena ? QStringLiteral("PRIMARY KEY") : QString())
                              .arg(hacia == TablaAjena ? QStringLiteral(" without rowid") : QString())
                              .toUtf8());
            libre = Enteros(bd, QStringLiteral("select pageno from dbstat where name = '%1' and "
                                               "pagetype = 'leaf' order by path limit 1;").arg(arbol))
                        .value(0);
            ASSERT_GT(libre, 1);
            escritas = CeldasDe(PaginaActual(bd, libre, 4096));
            ASSERT_GT(escritas.size(), 20);
        }
        const Contenido antes = LeeContenido(bd);
        if (hacia == CopiaVieja)
            ASSERT_FALSE(antes.value(QStringLiteral("MisClaves")).contains(borrada));
        // The pointer to the leaf, on an interior page of the table.
        bool puesto = false;
        for (const qint64 p : Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'MisClaves' and "
                                                         "pagetype = 'internal';"))) {
            const QByteArray interior = PaginaActual(bd, p, 4096);
            QList<int> punteros = CeldasDe(interior);
            punteros << 8;
            for (const int o : std::as_const(punteros))
                if (qFromBigEndian<quint32>(interior.constData() + o) == quint32(hoja)) {
                    QByteArray b(4, '\0');
                    qToBigEndian<quint32>(quint32(libre), b.data());
                    Escribe(bd, (p - 1) * 4096 + o, b);
                    puesto = true;
                }
        }
        ASSERT_TRUE(puesto);
        for (const int i : {caso.desde, int(escritas.size()) - 1 - caso.desde})
            Escribe(bd, (libre - 1) * 4096 + escritas[i], QByteArray(12, '\xff'));
        const Contenido legibles = ContenidoLegible(bd, antes);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const QString lineas = Lineas(inf);
        const Contenido despues = LeeContenido(bd);
        if (hacia == CopiaVieja)
            EXPECT_FALSE(despues.value(QStringLiteral("MisClaves")).contains(borrada)) << lineas.toStdString();
        const Balance b = Compara(antes, legibles, despues, Apartadas(bd));
        EXPECT_EQ(b.ajenas.join(u' ').toStdString(), "") << lineas.toStdString();
        EXPECT_EQ(b.cambiadas.join(u' ').toStdString(), "") << lineas.toStdString();
        // What the engine read through the pointer is kept apart, and told.
        // (An index of a table with row numbers is walked first: the page is
        // its, and never read as the table's.)
        EXPECT_EQ(lineas.contains(
            QRegularExpression(QStringLiteral("filas halladas en páginas dañadas de la tabla MisClaves, que no se "
                                              "pudieron comprobar, se guardaron aparte"))),
                  hacia != IndiceAjeno)
            << lineas.toStdString();
        EXPECT_FALSE(lineas.contains(QRegularExpression(QStringLiteral("Tabla MisClaves: \\d+ filas? se recuper"))))
            << lineas.toStdString();
    }
}

// A row of a table without row numbers lives on an interior page of its
// tree too: between two leaves whose damage stops the copy in key order
// from either side, the engine still reads it by its key. It is not lost.
// Its key written over to one past those of the next leaf, on its page still
// in order: the engine reads the row by that key, yet its neighbours in the
// tree's order are on the leaves, and it is kept apart, not put under a key
// that may be another row's.
TEST_F(ReparaTablasPropias, LaFilaDeUnaPaginaInteriorEntreDosHojasDañadasSinNumerosDeFilaNoSePierde)
{
    for (const bool cambiada : {false, true}) {
        SCOPED_TRACE(cambiada ? "clave cambiada" : "clave sana");
        const QString bd = Copia(kMisClaves);
        const QList<qint64> hojas = Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'MisClaves' and "
                                                               "pagetype = 'leaf' order by path;"));
        ASSERT_GT(hojas.size(), 8);
        const Contenido antes = LeeContenido(bd);
        // The first cell but one of the fifth leaf, the last but one of the sixth.
        const QList<int> celdas5 = CeldasDe(PaginaActual(bd, hojas[4], 4096));
        const QList<int> celdas6 = CeldasDe(PaginaActual(bd, hojas[5], 4096));
        Escribe(bd, (hojas[4] - 1) * 4096 + celdas5[1], QByteArray(12, '\xff'));
        Escribe(bd, (hojas[5] - 1) * 4096 + celdas6[celdas6.size() - 2], QByteArray(12, '\xff'));
        // The row between the two leaves on their parent, which reads by its
        // key, and the key of the row after the sixth leaf.
        qint64 entre = -1, despues = -1, donde = -1;
        for (const qint64 p : Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'MisClaves' and "
                                                         "pagetype = 'internal';"))) {
            const QByteArray interior = PaginaActual(bd, p, 4096);
            for (const int o : CeldasDe(interior)) {
                if (interior.at(o + 6) != 2)
                    continue;
                if (qFromBigEndian<quint32>(interior.constData() + o) == quint32(hojas[4])) {
                    entre = qFromBigEndian<quint16>(interior.constData() + o + 9);
                    donde = (p - 1) * 4096 + o + 9;
                }
                if (qFromBigEndian<quint32>(interior.constData() + o) == quint32(hojas[5]))
                    despues = qFromBigEndian<quint16>(interior.constData() + o + 9);
            }
        }
        ASSERT_GT(entre, 0);
        ASSERT_GT(despues, entre);
        const qint64 clave = cambiada ? despues - 3 : entre;
        if (cambiada) {
            char dos[2];
            qToBigEndian<quint16>(quint16(clave), dos);
            Escribe(bd, donde, QByteArray(dos, 2));
            ASSERT_EQ(Enteros(bd, QStringLiteral("select count(*) from MisClaves where Id = %1;").arg(clave)),
                      QList<qint64>{1});
        }
        const Contenido legibles = ContenidoLegible(bd, antes);
        ASSERT_EQ(legibles.value(QStringLiteral("MisClaves")).contains(entre), !cambiada);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const QString lineas = Lineas(inf);
        const QList<Apartada> apartadas = Apartadas(bd);
        const Balance b = Compara(antes, legibles, LeeContenido(bd), apartadas);
        EXPECT_EQ(b.perdidas.join(u' ').toStdString(), "") << lineas.toStdString();
        EXPECT_EQ(b.ajenas.join(u' ').toStdString(), "") << lineas.toStdString();
        EXPECT_TRUE(lineas.contains(QStringLiteral("Tabla MisClaves: se perdieron hasta 2 filas.")))
            << lineas.toStdString();
        const auto veces = std::count_if(apartadas.cbegin(), apartadas.cend(), [&](const Apartada& a) {
            return a.tablas == QStringList{QStringLiteral("MisClaves")} && a.valores.value(0).toLongLong() == clave;
        });
        EXPECT_EQ(veces, cambiada ? 1 : 0) << lineas.toStdString();
        if (cambiada)
            EXPECT_TRUE(lineas.contains(QStringLiteral("fuera del orden de la clave de la tabla MisClaves")))
                << lineas.toStdString();
    }
}

// A cell of a leaf of a teacher's table without row numbers whose key was
// written over, read by the engine just before a written-over neighbour
// stops its copy in key order: its key keeps the order of the rows read
// before it, but not that of the rows the copy from the other end reads.
// It is never copied under that key: kept apart, told.
TEST_F(ReparaTablasPropias, LaUltimaFilaAntesDelDañoConSuClaveCambiadaNoEntraEnSuTabla)
{
    struct Caso {
        int vecina;     // the neighbour written over: +1 the next cell, -1 the one before
        QByteArray tipo; // the key's serial type, then its two bytes
        const char* clave;
    } const casos[] = {
        {+1, QByteArray("\x11ZZ", 3), "'ZZ'"},          // a text, after every number
        {+1, QByteArray("\x02\x75\x30", 3), "30000"},   // past every key the table gave
        {-1, QByteArray("\x02\x00\x01", 3), "1"},       // before every key of the leaf
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.clave);
        const QString bd = Copia(kMisClaves);
        const QList<qint64> hojas = Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'MisClaves' "
                                                               "and pagetype = 'leaf' order by path;"));
        ASSERT_GT(hojas.size(), 8);
        const Contenido antes = LeeContenido(bd);
        const qint64 hoja = hojas[5];
        const QList<int> celdas = CeldasDe(PaginaActual(bd, hoja, 4096));
        const int i = int(celdas.size()) / 2;
        // Payload size, header size, the key's serial type (two bytes), the
        // others', then the key: written over, the record's size the same.
        ASSERT_EQ(PaginaActual(bd, hoja, 4096).at(celdas[i] + 2), 2);
        Escribe(bd, (hoja - 1) * 4096 + celdas[i] + 2, caso.tipo.left(1));
        Escribe(bd, (hoja - 1) * 4096 + celdas[i] + 5, caso.tipo.mid(1));
        Escribe(bd, (hoja - 1) * 4096 + celdas[i + caso.vecina], QByteArray(12, '\xff'));
        const Contenido legibles = ContenidoLegible(bd, antes);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const QList<Apartada> apartadas = Apartadas(bd);
        const QString lineas = Lineas(inf);
        const Balance b = Compara(antes, legibles, LeeContenido(bd), apartadas);
        EXPECT_EQ(b.ajenas.join(u' ').toStdString(), "") << lineas.toStdString();
        EXPECT_EQ(b.perdidas.join(u' ').toStdString(), "") << lineas.toStdString();
        const bool aparte = std::any_of(apartadas.cbegin(), apartadas.cend(), [&](const Apartada& a) {
            return a.tablas == QStringList{QStringLiteral("MisClaves")} && a.valores.value(0) == QLatin1String(caso.clave);
        });
        EXPECT_TRUE(aparte) << lineas.toStdString();
    }
}

// The rows of a teacher's table without row numbers on an interior page
// between two damaged leaves are found by the keys of the rows the copy in
// key order read last at either end. The last read backwards with its key
// written over to that of the table's first row: the stretch between them
// is still gathered, and neither the row on the interior page nor those the
// engine reads by their keys on the damaged leaves are lost.
TEST_F(ReparaTablasPropias, LaFilaInteriorEntreDosHojasDañadasNoSePierdeSiUnaParadaTieneLaClaveDeOtraFila)
{
    enum Parada { Ninguna, Atras, Adelante };
    struct Caso {
        Parada parada;   // the row read last whose key is written over
        quint16 clave;   // its new key
        const char* que;
    } const casos[] = {
        {Ninguna, 0, "ninguna clave cambiada"},
        {Atras, 7, "la última leída hacia atrás con la clave de la primera fila"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.que);
        const QString bd = Copia(kMisClaves);
        const QList<qint64> hojas = Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'MisClaves' and "
                                                               "pagetype = 'leaf' order by path;"));
        ASSERT_GT(hojas.size(), 8);
        const Contenido antes = LeeContenido(bd);
        const QList<int> celdas5 = CeldasDe(PaginaActual(bd, hojas[4], 4096));
        const QList<int> celdas6 = CeldasDe(PaginaActual(bd, hojas[5], 4096));
        // None given: that of the tenth cell of its leaf, a row the copy did
        // not reach.
        const QByteArray suya = PaginaActual(bd, caso.parada == Atras ? hojas[5] : hojas[4], 4096);
        const int decima = (caso.parada == Atras ? celdas6 : celdas5)[10];
        ASSERT_EQ(suya.at(decima + 2), 2);
        const quint16 nueva = caso.clave != 0 ? caso.clave : qFromBigEndian<quint16>(suya.constData() + decima + 5);
        ASSERT_TRUE(antes.value(QStringLiteral("MisClaves")).contains(nueva));
        // The rows read last: the first of the fifth leaf, the last of the sixth.
        if (caso.parada != Ninguna) {
            const qint64 hoja = caso.parada == Atras ? hojas[5] : hojas[4];
            const int celda = caso.parada == Atras ? celdas6.back() : celdas5.front();
            ASSERT_EQ(PaginaActual(bd, hoja, 4096).at(celda + 2), 2);
            char dos[2];
            qToBigEndian<quint16>(nueva, dos);
            Escribe(bd, (hoja - 1) * 4096 + celda + 5, QByteArray(dos, 2));
        }
        Escribe(bd, (hojas[4] - 1) * 4096 + celdas5[1], QByteArray(12, '\xff'));
        Escribe(bd, (hojas[5] - 1) * 4096 + celdas6[celdas6.size() - 2], QByteArray(12, '\xff'));
        // The row between the two leaves on their parent, which reads by its key.
        qint64 entre = -1;
        for (const qint64 p : Enteros(bd, QStringLiteral("select pageno from dbstat where name = 'MisClaves' and "
                                                         "pagetype = 'internal';"))) {
            const QByteArray interior = PaginaActual(bd, p, 4096);
            for (const int o : CeldasDe(interior))
                if (interior.at(o + 6) == 2 && qFromBigEndian<quint32>(interior.constData() + o) == quint32(hojas[4]))
                    entre = qFromBigEndian<quint16>(interior.constData() + o + 9);
        }
        ASSERT_GT(entre, 0);
        const Contenido legibles = ContenidoLegible(bd, antes);
        ASSERT_TRUE(legibles.value(QStringLiteral("MisClaves")).contains(entre));
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        const QString lineas = Lineas(inf);
        const Contenido despues = LeeContenido(bd);
        const Balance b = Compara(antes, legibles, despues, Apartadas(bd));
        EXPECT_EQ(b.ajenas.join(u' ').toStdString(), "") << lineas.toStdString();
        EXPECT_EQ(b.cambiadas.join(u' ').toStdString(), "") << lineas.toStdString();
        EXPECT_EQ(b.perdidas.join(u' ').toStdString(), "") << lineas.toStdString();
        EXPECT_TRUE(despues.value(QStringLiteral("MisClaves")).contains(entre)) << entre << ' ' << lineas.toStdString();
    }
}

} // namespace
