// A database file damaged on disk: the damage is found when it opens or when
// a statement meets it, the message names the file and the program that
// repairs it, and nothing more is written in it.
#include "data/BaseDanadaPrueba.h"
#include "data/Motor.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

constexpr int kPagina = 4096;

// A database of several pages: a table, its rows, and an index.
void CreaBase(const QString& ruta, int filas = 3000)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql =
        "pragma page_size=4096; create table Preguntas(Id integer primary key, Texto text);"
        "create index IxTexto on Preguntas(Texto);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
        + QByteArray::number(filas)
        + ") insert into Preguntas select i, 'pregunta número ' || i || ' ' || hex(randomblob(20)) from n;";
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

QByteArray Huella(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void Daña(const QString& ruta, qint64 pagina, char relleno, int desde = 0)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((pagina - 1) * kPagina + desde));
    f.write(QByteArray(kPagina - desde, relleno));
}

void EsperaDañada(const ErrorEjecucion& e, const QString& ruta)
{
    EXPECT_EQ(e.Numero(), ErrorDatos::BaseDañada) << e.Texto().toStdString();
    EXPECT_TRUE(e.Texto().contains(ruta)) << e.Texto().toStdString();
    EXPECT_TRUE(e.Texto().contains(QStringLiteral("Vadadidi Velmora"))) << e.Texto().toStdString();
}

// One damaged page of several kinds, anywhere after the first: the open
// says so, and the file is as it was.
TEST(BaseDañada, SeDiceAlAbrirYNoSeEscribe)
{
    struct Caso {
        const char* nombre;
        qint64 pagina; // 0: the last one
        char relleno;
        int desde;
    };
    const Caso casos[] = {
        {"segunda a ceros", 2, 0, 0},
        {"segunda con basura", 2, char(0xA5), 0},
        {"del medio a ceros", 20, 0, 0},
        {"del medio con basura", 20, char(0x5A), 0},
        {"del medio, cabecera de página", 30, char(0xFF), 0},
        {"del medio, celdas", 40, char(0x13), 1000},
        {"última con basura", 0, char(0xC3), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal tmp;
        const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
        CreaBase(ruta);
        const qint64 paginas = QFileInfo(ruta).size() / kPagina;
        ASSERT_GT(paginas, 40);
        Daña(ruta, c.pagina ? c.pagina : paginas, c.relleno, c.desde);
        const QByteArray antes = Huella(ruta);
        cDatabase db;
        try {
            db.OpenMDB(ruta);
            ADD_FAILURE() << "opened without a word";
            db.Execute(QStringLiteral("insert into Preguntas (Texto) values ('nueva');"));
        } catch (const ErrorEjecucion& e) {
            EsperaDañada(e, ruta);
        }
        db.CloseEx();
        EXPECT_EQ(Huella(ruta), antes);
        EXPECT_FALSE(QFileInfo::exists(ruta + QStringLiteral("-wal")) && QFileInfo(ruta + QStringLiteral("-wal")).size() > 0);
    }
}

// Damage the start did not see (made while the program runs): the statement
// that meets it says so, and every later write is refused before it runs.
TEST(BaseDañada, EnMitadDeLaSesionNoSeEscribeMas)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
    // Larger than the connection's page cache, so the damaged pages are read
    // from the disk.
    CreaBase(ruta, 60000);
    cDatabase db;
    db.OpenMDB(ruta);
    const qint64 paginas = QFileInfo(ruta).size() / kPagina;
    for (qint64 p = 3; p < paginas; ++p)
        Daña(ruta, p, char(0xA5));
    const QByteArray antes = Huella(ruta);
    try {
        db.OpenRecordset(QStringLiteral("select count(*), max(Texto) from Preguntas where Texto like '%x%';"));
        ADD_FAILURE() << "read damaged pages without a word";
    } catch (const ErrorEjecucion& e) {
        EsperaDañada(e, ruta);
    }
    const QString escrituras[] = {
        QStringLiteral("insert into Preguntas (Texto) values ('nueva');"),
        QStringLiteral("update Preguntas set Texto = 'x' where Id = 1;"),
        QStringLiteral("delete from Preguntas where Id = 2;"),
        QStringLiteral("create table Otra (a int);"),
    };
    for (const QString& sql : escrituras) {
        SCOPED_TRACE(sql.toStdString());
        try {
            db.Execute(sql);
            ADD_FAILURE() << "written after the damage was found";
        } catch (const ErrorEjecucion& e) {
            EsperaDañada(e, ruta);
        }
    }
    db.CloseEx();
    EXPECT_EQ(Huella(ruta), antes);
}

TEST(BaseDañada, BaseSanaAbreSinMensaje)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
    CreaBase(ruta);
    cDatabase db;
    db.OpenMDB(ruta);
    db.Execute(QStringLiteral("insert into Preguntas (Texto) values ('nueva');"));
    auto rs = db.OpenRecordset(QStringLiteral("select count(*) as n from Preguntas;"));
    EXPECT_EQ(rs->Fields(QStringLiteral("n"))->Value().toInt(), 3001);
}

// The real database, its text columns in the program's own collation, with
// a page of its questions overwritten: the check at opening runs on it and
// says so, and nothing is written; sound, it opens without a word.
TEST(BaseDañada, LaBaseRealDañadaSeDiceAlAbrir)
{
    enum Pagina { Ninguna, Hoja, Interna, Raiz };
    struct Caso {
        const char* nombre;
        Pagina pagina;
    };
    const Caso casos[] = {
        {"sana", Ninguna},
        {"una hoja de Preguntas", Hoja},
        {"una página interna de Preguntas", Interna},
        {"la raíz de Preguntas", Raiz},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal tmp;
        const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
        EscribeBaseActual(ruta);
        AñadePreguntas(ruta, 3000);
        const QList<qint64> hojas = PaginasDeTabla(ruta, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
        const QList<qint64> internas = PaginasDeTabla(ruta, QStringLiteral("Preguntas"), QStringLiteral("internal"));
        ASSERT_GT(hojas.size(), 10);
        if (c.pagina == Hoja)
            DañaPagina(ruta, hojas[hojas.size() / 2], char(0xA5));
        else if (c.pagina == Interna)
            DañaPagina(ruta, internas.back(), char(0x5A));
        else if (c.pagina == Raiz)
            DañaPagina(ruta, RaizDe(ruta, QStringLiteral("Preguntas")), 0);
        const QByteArray antes = Huella(ruta);
        cDatabase db;
        try {
            db.OpenMDB(ruta);
            EXPECT_EQ(c.pagina, Ninguna) << "opened without a word";
            db.Execute(QStringLiteral("insert into Preguntas (Cod, Preg) values (1, 'nueva');"));
        } catch (const ErrorEjecucion& e) {
            EXPECT_NE(c.pagina, Ninguna) << e.Texto().toStdString();
            EsperaDañada(e, ruta);
        }
        db.CloseEx();
        if (c.pagina != Ninguna)
            EXPECT_EQ(Huella(ruta), antes);
    }
}
}
