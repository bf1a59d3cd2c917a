// A database file damaged on disk: the damage is found when it opens or when
// a statement meets it, the message names the file and the program that
// repairs it, and nothing more is written in it.
#include "data/BaseDanadaPrueba.h"
#include "data/ComprobacionSQLite.h"
#include "data/DialectoSQLite.h"
#include "data/Motor.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QCryptographicHash>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <future>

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

// Which page of the real database's questions a case overwrites.
enum PaginaDañada { Ninguna, Hoja, Interna, Raiz };
struct CasoPagina {
    const char* nombre;
    PaginaDañada pagina;
};
constexpr CasoPagina kCasosPagina[] = {
    {"sana", Ninguna},
    {"una hoja de Preguntas", Hoja},
    {"una página interna de Preguntas", Interna},
    {"la raíz de Preguntas", Raiz},
};

// The real database, its text columns in the program's own collation, with
// 3,000 questions and the page of the case overwritten.
void BaseRealDañada(const QString& ruta, PaginaDañada pagina)
{
    EscribeBaseActual(ruta);
    AñadePreguntas(ruta, 3000);
    const QList<qint64> hojas = PaginasDeTabla(ruta, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
    const QList<qint64> internas = PaginasDeTabla(ruta, QStringLiteral("Preguntas"), QStringLiteral("internal"));
    ASSERT_GT(hojas.size(), 10);
    if (pagina == Hoja)
        DañaPagina(ruta, hojas[hojas.size() / 2], char(0xA5));
    else if (pagina == Interna)
        DañaPagina(ruta, internas.back(), char(0x5A));
    else if (pagina == Raiz)
        DañaPagina(ruta, RaizDe(ruta, QStringLiteral("Preguntas")), 0);
}

// The real database, its text columns in the program's own collation, with
// a page of its questions overwritten: the check at opening runs on it and
// says so, and nothing is written; sound, it opens without a word.
TEST(BaseDañada, LaBaseRealDañadaSeDiceAlAbrir)
{
    for (const CasoPagina& c : kCasosPagina) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal tmp;
        const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
        BaseRealDañada(ruta, c.pagina);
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

// Opened with the check beside it, as the program starts: the opening does
// not wait, the check answers, and no write (the change of journal neither)
// reaches a damaged file; on a sound one the first write goes through in
// write-ahead mode.
TEST(BaseDañada, ConLaComprobacionAparteNoSeEscribeAntesDeSuRespuesta)
{
    for (const CasoPagina& c : kCasosPagina) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal tmp;
        const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
        BaseRealDañada(ruta, c.pagina);
        const QByteArray antes = Huella(ruta);
        cDatabase db;
        db.OpenMDB(ruta, false);
        cMotor* m = db.GetConnection();
        // What the start reads meanwhile.
        auto rs = db.OpenRecordset(QStringLiteral("select count(*) as n from Usuarios;"));
        EXPECT_GT(rs->Fields(QStringLiteral("n"))->Value().toInt(), 0);
        rs->CloseEx();
        try {
            db.Execute(QStringLiteral("insert into Preguntas (Cod, Preg) values (1, 'nueva');"));
            EXPECT_EQ(c.pagina, Ninguna) << "written without a word";
        } catch (const ErrorEjecucion& e) {
            EXPECT_NE(c.pagina, Ninguna) << e.Texto().toStdString();
            EsperaDañada(e, ruta);
        }
        EXPECT_EQ(m->Comprobacion(), c.pagina == Ninguna ? EstadoComprobacion::Sana : EstadoComprobacion::Dañada);
        if (c.pagina != Ninguna) {
            EXPECT_THROW(m->EsperaComprobacion(), ErrorEjecucion);
            EXPECT_THROW(db.BeginTrans(), ErrorEjecucion);
        } else {
            // The header says write-ahead mode once the check let the write go.
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.read(20).at(18), 2);
        }
        db.CloseEx();
        if (c.pagina != Ninguna) {
            EXPECT_EQ(Huella(ruta), antes);
            EXPECT_FALSE(QFileInfo::exists(ruta + QStringLiteral("-wal")));
        }
    }
}

// Work kept for the first write runs once, right before the first write
// that the check lets through outside a transaction, and never on damage;
// the check is held back until the work is handed over.
TEST(BaseDañada, LoGuardadoParaLaPrimeraEscrituraCorreAntesDeElla)
{
    enum class Escritura { Suelta, EnTransaccion, TrasUnPuntoDeGuardado, Dañada };
    struct Caso {
        const char* nombre;
        Escritura escritura;
    };
    const Caso casos[] = {
        {"una instrucción sola", Escritura::Suelta},
        {"una transacción que se deshace", Escritura::EnTransaccion},
        {"dentro de un punto de guardado, luego fuera", Escritura::TrasUnPuntoDeGuardado},
        {"archivo dañado", Escritura::Dañada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal tmp;
        const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
        CreaBase(ruta);
        if (c.escritura == Escritura::Dañada)
            Daña(ruta, 20, char(0x5A));
        const QByteArray antes = Huella(ruta);
        std::promise<void> suelta;
        std::shared_future<void> soltada = suelta.get_future().share();
        FijaAntesDeComprobarAparte([soltada](const QString&) { soltada.wait_for(std::chrono::seconds(10)); });
        cDatabase db;
        db.OpenMDB(ruta, false);
        FijaAntesDeComprobarAparte({});
        cMotor* m = db.GetConnection();
        int veces = 0;
        m->AntesDeLaPrimeraEscritura([&] {
            ++veces;
            db.Execute(QStringLiteral("insert into Preguntas (Texto) values ('previa');"));
        });
        EXPECT_EQ(m->Comprobacion(), EstadoComprobacion::EnCurso);
        suelta.set_value();
        const auto Ultima = [&] {
            auto rs = db.OpenRecordset(QStringLiteral("select Texto from Preguntas order by Id desc limit 1;"));
            const QString t = rs->Fields(0)->Value().toString();
            rs->CloseEx();
            return t;
        };
        switch (c.escritura) {
        case Escritura::Suelta:
            db.Execute(QStringLiteral("insert into Preguntas (Texto) values ('nueva');"));
            EXPECT_EQ(veces, 1);
            EXPECT_EQ(Ultima(), QStringLiteral("nueva"));
            break;
        case Escritura::EnTransaccion:
            db.BeginTrans();
            EXPECT_EQ(veces, 1);
            db.Execute(QStringLiteral("insert into Preguntas (Texto) values ('deshecha');"));
            db.Rollback();
            EXPECT_EQ(Ultima(), QStringLiteral("previa"));
            break;
        case Escritura::TrasUnPuntoDeGuardado:
            db.Execute(QStringLiteral("savepoint p;"));
            db.Execute(QStringLiteral("insert into Preguntas (Texto) values ('guardada');"));
            EXPECT_EQ(veces, 0);
            db.Execute(QStringLiteral("release p;"));
            db.Execute(QStringLiteral("insert into Preguntas (Texto) values ('fuera');"));
            EXPECT_EQ(veces, 1);
            EXPECT_EQ(Ultima(), QStringLiteral("fuera"));
            break;
        case Escritura::Dañada:
            try {
                db.Execute(QStringLiteral("insert into Preguntas (Texto) values ('nueva');"));
                ADD_FAILURE() << "written without a word";
            } catch (const ErrorEjecucion& e) {
                EsperaDañada(e, ruta);
            }
            EXPECT_EQ(veces, 0);
            break;
        }
        // Once only.
        if (c.escritura != Escritura::Dañada) {
            db.Execute(QStringLiteral("insert into Preguntas (Texto) values ('otra');"));
            EXPECT_EQ(veces, 1);
        }
        db.CloseEx();
        if (c.escritura == Escritura::Dañada)
            EXPECT_EQ(Huella(ruta), antes);
    }
}

// A disk slow to read, for every connection of the process while it lives:
// each read of a database file waits, so that the engine's check of a small
// file takes as long as on a large bank.
class DiscoLento {
public:
    explicit DiscoLento(int msPorLectura)
    {
        original_ = sqlite3_vfs_find(nullptr);
        espera_ = msPorLectura;
        vfs_ = *original_;
        vfs_.zName = "lento";
        vfs_.szOsFile = int(sizeof(Archivo)) + original_->szOsFile;
        vfs_.xOpen = Abre;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~DiscoLento()
    {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(original_, 1);
    }

private:
    struct Archivo {
        sqlite3_file base;
        sqlite3_file* real;
        bool principal;
    };
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f)->real; }
    static int Abre(sqlite3_vfs*, const char* nombre, sqlite3_file* f, int flags, int* salida)
    {
        auto* a = reinterpret_cast<Archivo*>(f);
        a->real = reinterpret_cast<sqlite3_file*>(a + 1);
        a->principal = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        const int rc = original_->xOpen(original_, nombre, a->real, flags, salida);
        a->base.pMethods = a->real->pMethods ? &metodos_ : nullptr;
        return rc;
    }
    static inline sqlite3_vfs* original_ = nullptr;
    static inline int espera_ = 0;
    static inline sqlite3_vfs vfs_{};
    static inline const sqlite3_io_methods metodos_ = {
        3,
        [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            if (reinterpret_cast<Archivo*>(f)->principal)
                QThread::msleep(espera_);
            return R(f)->pMethods->xRead(R(f), b, n, o);
        },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xWrite(R(f), b, n, o); },
        [](sqlite3_file* f, sqlite3_int64 n) { return R(f)->pMethods->xTruncate(R(f), n); },
        [](sqlite3_file* f, int x) { return R(f)->pMethods->xSync(R(f), x); },
        [](sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); },
        [](sqlite3_file* f, int x) { return R(f)->pMethods->xLock(R(f), x); },
        [](sqlite3_file* f, int x) { return R(f)->pMethods->xUnlock(R(f), x); },
        [](sqlite3_file* f, int* x) { return R(f)->pMethods->xCheckReservedLock(R(f), x); },
        [](sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); },
        [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
        [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
        [](sqlite3_file* f, int i, int n, int e, void volatile** p) {
            return R(f)->pMethods->xShmMap(R(f), i, n, e, p);
        },
        [](sqlite3_file* f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); },
        [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
        [](sqlite3_file* f, int d) { return R(f)->pMethods->xShmUnmap(R(f), d); },
        // No mapped pages: every page is read, slowly.
        [](sqlite3_file*, sqlite3_int64, int, void** p) {
            *p = nullptr;
            return SQLITE_OK;
        },
        [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
    };
};

// A file whose check takes longer than an opening waits (on a slow disk, as
// on a large bank) is still checked to the end, and the first write waits
// for it: the damage it found is told, never taken for health.
TEST(BaseDañada, UnaComprobacionLargaLlegaAlFinal)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
    EscribeBaseActual(ruta);
    AñadePreguntas(ruta, 3000);
    const QList<qint64> hojas = PaginasDeTabla(ruta, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
    DañaPagina(ruta, hojas[hojas.size() / 2], char(0xA5));
    const QByteArray antes = Huella(ruta);
    const qint64 paginas = QFileInfo(ruta).size() / kPagina;
    // Well over a second for the whole check.
    DiscoLento lento(int(1500 / paginas) + 1);
    cDatabase db;
    bool rechazada = false;
    try {
        db.OpenMDB(ruta);
        db.Execute(QStringLiteral("insert into Preguntas (Cod, Preg) values (1, 'nueva');"));
    } catch (const ErrorEjecucion& e) {
        rechazada = true;
        EsperaDañada(e, ruta);
    }
    EXPECT_TRUE(rechazada) << "written without a word";
    db.CloseEx();
    EXPECT_EQ(Huella(ruta), antes);
}
}
