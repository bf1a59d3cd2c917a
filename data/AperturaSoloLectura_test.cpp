// A database on read-only media (a CD, a write-protected card), where the
// engine can make no file beside it: in either journal mode it opens to be
// read, unless changes still wait in its write-ahead log, which is then said.
#include "data/BaseDanadaPrueba.h"
#include "data/Motor.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/ProcesoHijo.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// The real database with questions, left as the program leaves it when it
// closes: in write-ahead mode or not, its log folded in.
void Prepara(const QString& ruta, bool wal)
{
    EscribeBaseActual(ruta);
    AñadePreguntas(ruta, 500);
    if (wal)
        EjecutaEn(ruta, "pragma journal_mode=wal;");
}

// A copy of a file in write-ahead mode taken while a writer still held it:
// its log holds the last 50 questions and, with indice, the shared index too.
void ConCambiosEnElLog(const QString& origen, const QString& copia, bool indice)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(origen).constData(), &db), SQLITE_OK);
    RegistraFuncionesAccess(db);
    ASSERT_EQ(sqlite3_exec(db,
                           "pragma journal_mode=wal; pragma wal_autocheckpoint=0;"
                           "with recursive n(i) as (select 501 union all select i + 1 from n where i < 550) "
                           "insert into Preguntas (Cod, Creador, Preg, Resp1, Resp2, NumResp, Correcta, Categ1) "
                           "select i, 77, 'Pregunta ' || i, 'Sí', 'No', 2, 1, 'Álgebra' from n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    QStringList sufijos{QString(), QStringLiteral("-wal")};
    if (indice)
        sufijos << QStringLiteral("-shm");
    for (const QString& s : sufijos)
        ASSERT_TRUE(QFile::copy(origen + s, copia + s)) << s.toStdString();
    sqlite3_close(db);
}

int Preguntas(cDatabase& db)
{
    auto rs = db.OpenRecordset(QStringLiteral("select count(*) as n from Preguntas;"));
    return rs->Fields(QStringLiteral("n"))->Value().toInt();
}

// Each failure printed by the child, which has no test of its own.
int Falla(const char* caso, const QString& que)
{
    std::fprintf(stderr, "%s: %s\n", caso, qPrintable(que));
    return 1;
}

TEST(AperturaSoloLectura, SeLeeEnLosDosModosOSeDiceQueNo)
{
    CarpetaTemporal tmp;
    const QString carpeta = tmp.Ruta(QStringLiteral("cd"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString rollback = carpeta + QStringLiteral("/Rollback.mdb");
    const QString wal = carpeta + QStringLiteral("/Wal.mdb");
    const QString conIndice = carpeta + QStringLiteral("/ConIndice.mdb");
    const QString sinIndice = carpeta + QStringLiteral("/SinIndice.mdb");
    const QString dañada = carpeta + QStringLiteral("/Dañada.mdb");
    Prepara(rollback, false);
    Prepara(wal, true);
    {
        const QString fuente = tmp.Ruta(QStringLiteral("Fuente.mdb"));
        Prepara(fuente, false);
        ConCambiosEnElLog(fuente, conIndice, true);
        ConCambiosEnElLog(fuente, sinIndice, false);
    }
    Prepara(dañada, false);
    DañaPagina(dañada, PaginasDeTabla(dañada, QStringLiteral("Preguntas"), QStringLiteral("leaf")).value(5), char(0xA5));
    EjecutaEn(dañada, "pragma journal_mode=wal;");
    ASSERT_TRUE(QFileInfo(sinIndice + QStringLiteral("-wal")).size() > 0);
    ASSERT_FALSE(QFileInfo::exists(sinIndice + QStringLiteral("-shm")));

    // Read where the files lie on a file system that is itself read-only.
    const QString cd = tmp.Ruta(QStringLiteral("montada"));
    ASSERT_TRUE(QDir().mkpath(cd));
    const auto en = [&](const QString& ruta) { return cd + u'/' + QFileInfo(ruta).fileName(); };
    const int r = EnSistemaSoloLectura(carpeta, cd, [&] {
        int fallos = 0;
        // Opens to be read, every row there, the check answered.
        for (const auto& [ruta, filas] : {std::pair{rollback, 500}, {wal, 500}, {conIndice, 550}}) {
            const QByteArray caso = QFileInfo(ruta).fileName().toUtf8();
            try {
                cDatabase db;
                db.OpenMDB(en(ruta));
                if (!db.GetConnection()->SoloLectura())
                    fallos += Falla(caso, QStringLiteral("no se abrió sólo para leer"));
                if (db.GetConnection()->Comprobacion() != EstadoComprobacion::Sana)
                    fallos += Falla(caso, QStringLiteral("la comprobación no la dio por sana"));
                if (Preguntas(db) != filas)
                    fallos += Falla(caso, QStringLiteral("%1 preguntas").arg(Preguntas(db)));
                try {
                    db.Execute(QStringLiteral("delete from Preguntas;"));
                    fallos += Falla(caso, QStringLiteral("se escribió"));
                } catch (const ErrorEjecucion&) {
                }
            } catch (const ErrorEjecucion& e) {
                fallos += Falla(caso, e.Texto());
            }
        }
        // Changes only in the log, which cannot be read here: it says so.
        try {
            cDatabase db;
            db.OpenMDB(en(sinIndice));
            fallos += Falla("SinIndice", QStringLiteral("se abrió sin sus cambios"));
        } catch (const ErrorEjecucion& e) {
            if (!e.Texto().contains(en(sinIndice) + QStringLiteral("-wal")))
                fallos += Falla("SinIndice", e.Texto());
        }
        // The check reads it as the program's connection does.
        try {
            cDatabase db;
            db.OpenMDB(en(dañada));
            fallos += Falla("Dañada", QStringLiteral("se abrió sin decir nada"));
        } catch (const ErrorEjecucion& e) {
            if (e.Numero() != ErrorDatos::BaseDañada)
                fallos += Falla("Dañada", e.Texto());
        }
        return fallos;
    });
    if (r < 0)
        GTEST_SKIP() << "el sistema no deja montar un sistema de archivos sólo para leer";
    EXPECT_EQ(r, 0);
    // Nothing was made beside the files.
    EXPECT_FALSE(QFileInfo::exists(wal + QStringLiteral("-shm")));
    EXPECT_FALSE(QFileInfo::exists(sinIndice + QStringLiteral("-shm")));
}

// A read-only view of a folder another program writes (a folder mounted
// read-only here and writable elsewhere, or a read-only file system whose
// contents come from such a folder): the file can change while it is read,
// so it is never read as one that cannot. A file in write-ahead mode with no
// log beside it is refused, saying why; once the other program has made its
// log and index, it is read through them, and what that program deletes is
// gone here too; where the view hides that program's locks (an overlay), it
// stays refused. What the view gave (-1: the system makes none).
int VistaDeSoloLectura(int (*vista)(const QString&, const std::function<int()>&), bool conSusCerrojos)
{
    CarpetaTemporal tmp;
    const QString carpeta = tmp.Ruta(QStringLiteral("compartida"));
    if (!QDir().mkpath(carpeta))
        return Falla("carpeta", carpeta);
    const QString ruta = carpeta + QStringLiteral("/BD.mdb");
    Prepara(ruta, true);
    if (QFileInfo::exists(ruta + QStringLiteral("-wal")))
        return Falla("preparada", QStringLiteral("con registro"));
    // The other program: it opens the file when the reader asks (never
    // while the reader's process is being made, which would copy the
    // engine's locks half taken), deletes questions on the next request, and
    // keeps its connection (its log and index) open meanwhile.
    int pide[2], hecho[2];
    if (::pipe(pide) != 0 || ::pipe(hecho) != 0)
        return Falla("tubos", QString());
    std::thread escritor([&] {
        sqlite3* db = nullptr;
        char c = 'r';
        // Started before the reader's process is made: a thread still
        // starting then may hold the allocator's lock, and the child would
        // wait for it forever.
        if (::write(hecho[1], &c, 1) != 1)
            return;
        while (::read(pide[0], &c, 1) == 1 && c != 'f') {
            if (!db) {
                sqlite3_open(QFile::encodeName(ruta).constData(), &db);
                RegistraFuncionesAccess(db);
            }
            const char* sql = c == 'a' ? "pragma wal_autocheckpoint=0; select count(*) from Preguntas;"
                                       : "delete from Preguntas where Cod > 100;";
            c = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'o' : 'e';
            if (::write(hecho[1], &c, 1) != 1)
                break;
        }
        sqlite3_close(db);
    });
    const auto pidePor = [&](char c) {
        return ::write(pide[1], &c, 1) == 1 && ::read(hecho[0], &c, 1) == 1 && c == 'o';
    };
    char listo = 0;
    const bool empezado = ::read(hecho[0], &listo, 1) == 1 && listo == 'r';
    const int r = !empezado ? Falla("escritor", QStringLiteral("no empezó")) : vista(carpeta, [&] {
        int fallos = 0;
        // Nobody has it open yet: no log to read it through.
        try {
            cDatabase db;
            db.OpenMDB(ruta);
            fallos += Falla("sin registro", QStringLiteral("se abrió como si nada pudiera cambiarla"));
        } catch (const ErrorEjecucion& e) {
            if (!e.Texto().contains(QStringLiteral("modo WAL")))
                fallos += Falla("sin registro", e.Texto());
        }
        if (!pidePor('a'))
            return fallos + Falla("escritor", QStringLiteral("no abrió la base"));
        try {
            cDatabase db;
            db.OpenMDB(ruta);
            if (!conSusCerrojos)
                fallos += Falla("abierta", QStringLiteral("se abrió sin ver los cerrojos del otro programa"));
            if (Preguntas(db) != 500)
                fallos += Falla("abierta", QStringLiteral("%1 preguntas").arg(Preguntas(db)));
            if (!pidePor('b'))
                return fallos + Falla("escritor", QStringLiteral("no borró"));
            if (Preguntas(db) != 100)
                fallos += Falla("tras borrar", QStringLiteral("%1 preguntas").arg(Preguntas(db)));
        } catch (const ErrorEjecucion& e) {
            if (conSusCerrojos || !e.Texto().contains(QStringLiteral("modo WAL")))
                fallos += Falla("abierta", e.Texto());
        }
        return fallos;
    });
    const char fin = 'f';
    const bool terminado = ::write(pide[1], &fin, 1) == 1;
    escritor.join();
    for (const int fd : {pide[0], pide[1], hecho[0], hecho[1]})
        ::close(fd);
    return terminado || r < 0 ? r : r + Falla("escritor", QStringLiteral("no terminó"));
}

TEST(AperturaSoloLectura, UnaVistaDeSoloLecturaNoMuestraFilasBorradas)
{
    const int r = VistaDeSoloLectura(&EnSoporteSoloLectura, true);
    if (r < 0)
        GTEST_SKIP() << "el sistema no deja montar una carpeta sólo para leer";
    EXPECT_EQ(r, 0);
}

// The file system is read-only itself, but not the folder its contents
// come from.
TEST(AperturaSoloLectura, UnaCapaDeSoloLecturaNoMuestraFilasBorradas)
{
    const int r = VistaDeSoloLectura(&EnCapaSoloLectura, false);
    if (r < 0)
        GTEST_SKIP() << "el sistema no deja montar una capa sólo para leer";
    EXPECT_EQ(r, 0);
}

} // namespace
