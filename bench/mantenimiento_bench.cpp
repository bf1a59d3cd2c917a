// The database check on a bank of 100,000 questions, 2,000 tests and 600
// categories, against the bare statements of its four phases over SQLite
// prepared statements reading the same rows. Goal: within 2x. And the
// compaction of a file with deleted rows against the same work bare: the
// file held alone, VACUUM INTO a new file, that file synced, renamed over
// the old one and the folder synced. Goal: within 1.2x. And the repair of a copy with damaged pages
// (two leaves of Preguntas, the root of PregTest) against the repair's work
// done bare, keeping the same rows: the damaged file copied aside and
// flushed, checked, each table's values copied whole or by runs of readable
// keys, the rows under the lost root read from its leaves, the new file
// checked, flushed and renamed over the old one. The rows each kept are
// printed (and those the sqlite3 command's .recover keeps, where the
// system's library lets it run). Goal: within 2x; so too on the bank whose
// root of Preguntas is lost, every question read from loose leaves. The
// repair's peak memory against the bare work's, goal 2x plus 50 MB: on
// that file, on one in write-ahead mode whose counters' page is lost, the
// log read for their floor, and on the one whose root of Preguntas is lost.
// And the repair of the bank with a teacher's large table without row
// numbers damaged on one leaf, against the same work bare, time and peak.
// And the check's search of a sound long bank for texts that are not valid
// UTF-8 against every byte of every text read bare. Goal: within 1.5x.
#include "CarpetaBench.h"
#include "Pareado.h"
#include "PicoMemoria.h"
#include "data/ControlVersiones.h"
#include "data/Contexto.h"
#include "data/DialectoSQLite.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "maintenance/ArchivoBD.h"
#include "maintenance/ComprobacionBD.h"
#include "maintenance/PaginasBD.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/Claves.h"
#include "tests/calificacion/Calificacion.h"

#include <QCoreApplication>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cstring>
#include <limits>
#include <set>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

constexpr int kPreguntas = 100000, kTests = 2000, kPregsPorTest = 20, kCategorias = 600, kImagenes = 200;

void Ok(sqlite3* db, int rc, int esperado, const char* que)
{
    if (rc != esperado)
        std::fprintf(stderr, "%s: %s\n", que, db ? sqlite3_errmsg(db) : "");
    pareado::Exige(rc == esperado, que);
}

struct Sentencia {
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
    Sentencia(sqlite3* db, const char* sql) : db(db) { Ok(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK, sql); }
    ~Sentencia() { sqlite3_finalize(st); }
    void Paso()
    {
        Ok(db, sqlite3_step(st), SQLITE_DONE, "insert");
        Ok(db, sqlite3_reset(st), SQLITE_OK, "reset");
    }
};

struct Banco {
    QTemporaryDir& dir = CarpetaBench("bancos");
    QString ruta, imagenes;

    Banco()
    {
        ruta = dir.filePath(QStringLiteral("BD.mdb"));
        imagenes = dir.filePath(QStringLiteral("Imagenes"));
        QDir().mkpath(imagenes);
        EscribePlantillaSQLite(ruta);
        {
            cDatabase bd;
            bd.OpenMDB(ruta);
            Contexto& c = ContextoDatos();
            c = Contexto{};
            c.bd = &bd;
            c.hashContraseña = [](QString& s) { return HashContraseña(s); };
            InstalaCalificacion();
            bool actualizar = true;
            CompruebaVersionBD(actualizar);
            c = Contexto{};
        }
        sqlite3* db = nullptr;
        Ok(db, sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK, "open");
        RegistraFuncionesAccess(db);
        sqlite3_exec(db, "begin;", nullptr, nullptr, nullptr);
        char texto[64];
        {
            Sentencia s(db, "insert into Imagenes (\"Index\", Arch, \"Desc\") values (?, ?, ?)");
            for (int i = 1; i <= kImagenes; ++i) {
                std::snprintf(texto, sizeof texto, "img%d.png", i);
                QFile(QDir(imagenes).filePath(QString::fromLatin1(texto))).open(QIODevice::WriteOnly);
                sqlite3_bind_int(s.st, 1, i);
                sqlite3_bind_text(s.st, 2, texto, -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s.st, 3, texto, -1, SQLITE_TRANSIENT);
                s.Paso();
            }
        }
        {
            Sentencia s(db, "insert into Preguntas (\"Index\", Preg, Img, Tema, Vid) values (?, ?, ?, 0, 0)");
            for (int i = 1; i <= kPreguntas; ++i) {
                std::snprintf(texto, sizeof texto, "Pregunta número %d del banco", i);
                sqlite3_bind_int(s.st, 1, i);
                sqlite3_bind_text(s.st, 2, texto, -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(s.st, 3, i % 10 == 0 ? 1 + i % kImagenes : 0);
                s.Paso();
            }
        }
        {
            Sentencia t(db, "insert into Tests (\"Index\", Titulo) values (?, ?)");
            Sentencia p(db, "insert into PregTest (Test, Preg, NumPreg) values (?, ?, ?)");
            for (int i = 1; i <= kTests; ++i) {
                std::snprintf(texto, sizeof texto, "Test %d", i);
                sqlite3_bind_int(t.st, 1, i);
                sqlite3_bind_text(t.st, 2, texto, -1, SQLITE_TRANSIENT);
                t.Paso();
                for (int n = 1; n <= kPregsPorTest; ++n) {
                    sqlite3_bind_int(p.st, 1, i);
                    sqlite3_bind_int(p.st, 2, 1 + (i * 37 + n * 101) % kPreguntas);
                    sqlite3_bind_int(p.st, 3, n);
                    p.Paso();
                }
            }
        }
        {
            sqlite3_stmt* r = nullptr;
            sqlite3_prepare_v2(db, "select \"Index\" from Categs2 where Nombre = '/'", -1, &r, nullptr);
            sqlite3_step(r);
            const int raiz = sqlite3_column_int(r, 0);
            sqlite3_finalize(r);
            Sentencia s(db, "insert into Categs2 (Madre, Nombre, Descrip) values (?, ?, '')");
            for (int i = 0; i < kCategorias; ++i) {
                std::snprintf(texto, sizeof texto, "Categoría %d", i);
                // Ten branches of sixty, each a chain of small families.
                const sqlite3_int64 madre = i < 10 ? raiz : sqlite3_last_insert_rowid(db) - (i % 3 == 0 ? 1 : 0);
                sqlite3_bind_int64(s.st, 1, madre);
                sqlite3_bind_text(s.st, 2, texto, -1, SQLITE_TRANSIENT);
                s.Paso();
            }
        }
        Ok(db, sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr), SQLITE_OK, "commit");
        sqlite3_close(db);
    }
};

Banco& ElBanco()
{
    static Banco b;
    return b;
}

// The four phases' statements, bare: the same rows read, the same lookups made.
double Base(const QString& ruta, const QString& imagenes)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    RegistraFuncionesAccess(db);
    long long suma = 0;
    const double s = pareado::Cronometra([&] {
        auto indices = [&](const char* sql) {
            QSet<int> r;
            Sentencia s(db, sql);
            while (sqlite3_step(s.st) == SQLITE_ROW)
                r.insert(sqlite3_column_int(s.st, 0));
            return r;
        };
        const QSet<int> img = indices("select \"Index\" from Imagenes"), tex = indices("select \"Index\" from Textos"),
                        vid = indices("select \"Index\" from Videos");
        {
            Sentencia s(db, "select \"Index\", Preg, Img, Tema, Vid from Preguntas order by \"Index\"");
            while (sqlite3_step(s.st) == SQLITE_ROW) {
                suma += sqlite3_column_bytes16(s.st, 1);
                const int a = sqlite3_column_int(s.st, 2), b = sqlite3_column_int(s.st, 3), c = sqlite3_column_int(s.st, 4);
                suma += (a && !img.contains(a)) + (b && !tex.contains(b)) + (c && !vid.contains(c));
            }
        }
        {
            Sentencia s(db, "select \"Index\", \"Desc\", Arch from Imagenes order by \"Index\"");
            while (sqlite3_step(s.st) == SQLITE_ROW)
                suma += QFileInfo(QDir(imagenes).filePath(
                                      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 2)))))
                            .isFile();
        }
        {
            const QSet<int> preguntas = indices("select \"Index\" from Preguntas");
            Sentencia t(db, "select \"Index\", Titulo from Tests order by \"Index\"");
            Sentencia p(db, "select \"Index\", Preg, NumPreg from PregTest where Test = ? order by NumPreg, \"Index\"");
            while (sqlite3_step(t.st) == SQLITE_ROW) {
                sqlite3_bind_int(p.st, 1, sqlite3_column_int(t.st, 0));
                int n = 1;
                while (sqlite3_step(p.st) == SQLITE_ROW)
                    suma += preguntas.contains(sqlite3_column_int(p.st, 1)) && sqlite3_column_int(p.st, 2) == n++;
                sqlite3_reset(p.st);
            }
        }
        {
            Sentencia s(db, "select \"Index\", Madre, Nombre from Categs2 order by \"Index\"");
            while (sqlite3_step(s.st) == SQLITE_ROW)
                suma += sqlite3_column_bytes16(s.st, 2);
        }
    });
    sqlite3_close(db);
    benchmark::DoNotOptimize(suma);
    return s;
}

void BM_Comprobacion(benchmark::State& st)
{
    Banco& b = ElBanco();
    pareado::Ronda(
        st, "comprobacion 100k preguntas", 2.0,
        [&] {
            cDatabase bd;
            bd.OpenMDB(b.ruta);
            ComprobacionBD c(bd, {true, true, true, true, true}, b.imagenes);
            const double s = pareado::Cronometra([&] { c.Fases(); });
            pareado::Exige(!c.errores, "la comprobación encontró errores en un banco sano");
            return s;
        },
        [&] { return Base(b.ruta, b.imagenes); });
}
BENCHMARK(BM_Comprobacion)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);

void Sincroniza(const QString& ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    pareado::Exige(fd >= 0 && ::fsync(fd) == 0, "fsync");
    ::close(fd);
}

// A copy of the bank with half of its questions deleted, for each side.
QString Copia(const QString& origen, const QString& nombre)
{
    const QString r = QFileInfo(origen).dir().filePath(nombre);
    QFile::remove(r);
    QFile::copy(origen, r);
    return r;
}

void BM_Compactacion(benchmark::State& st)
{
    Banco& b = ElBanco();
    static const QString hueca = [&] {
        const QString r = Copia(b.ruta, QStringLiteral("Hueca.mdb"));
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(r).constData(), &db);
        RegistraFuncionesAccess(db);
        sqlite3_exec(db, "pragma journal_mode=delete; delete from Preguntas where \"Index\" % 2 = 0;", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
        return r;
    }();
    pareado::Ronda(
        st, "compactacion", 1.2,
        [&] {
            const QString r = Copia(hueca, QStringLiteral("Sujeto.mdb"));
            ArchivoBD::Informe inf;
            const double s = pareado::Cronometra([&] { inf = ArchivoBD::Compacta(r); });
            pareado::Exige(inf.resultado == ArchivoBD::Resultado::Correcto, "compactación");
            return s;
        },
        [&] {
            const QString r = Copia(hueca, QStringLiteral("Base.mdb"));
            const QString t = r + QStringLiteral(".tmp");
            QFile::remove(t);
            // As the compaction must: the file held alone, the copy on disk
            // before it takes the file's name, and the name on disk.
            return pareado::Cronometra([&] {
                sqlite3* db = nullptr;
                sqlite3_open_v2(QFile::encodeName(r).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                RegistraFuncionesAccess(db);
                Ok(db,
                   sqlite3_exec(db, "pragma locking_mode=exclusive; begin exclusive; rollback;", nullptr, nullptr,
                                nullptr),
                   SQLITE_OK, "exclusiva");
                const QByteArray sql = "vacuum into '" + QFile::encodeName(t) + "'";
                Ok(db, sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK, "vacuum into");
                Sincroniza(t);
                Ok(nullptr, ::rename(QFile::encodeName(t).constData(), QFile::encodeName(r).constData()), 0, "rename");
                pareado::Exige(SincronizaCarpeta(QFileInfo(r).absolutePath()), "fsync de la carpeta");
                sqlite3_close(db);
            });
        });
}
BENCHMARK(BM_Compactacion)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);
// A copy of the bank whose questions take the length a teacher's have (a
// text of some 450 characters, four answers of 40), so that the file is as
// large as a school's bank (some 70 MB) and the memory a repair takes to
// read it shows; db is left open on it.
QString Larga(const QString& origen, const QString& nombre, sqlite3*& db)
{
    const QString r = Copia(origen, nombre);
    Ok(db, sqlite3_open(QFile::encodeName(r).constData(), &db), SQLITE_OK, "open");
    RegistraFuncionesAccess(db);
    Ok(db, sqlite3_exec(db, "pragma journal_mode=delete;", nullptr, nullptr, nullptr), SQLITE_OK, "journal");
    Ok(db,
       sqlite3_exec(db,
                    "update Preguntas set Preg = Preg || ' ' || hex(randomblob(200)), "
                    "Resp1 = 'Respuesta ' || hex(randomblob(15)), Resp2 = 'Respuesta ' || hex(randomblob(15)), "
                    "Resp3 = 'Respuesta ' || hex(randomblob(15)), Resp4 = 'Respuesta ' || hex(randomblob(15)); "
                    "vacuum;",
                    nullptr, nullptr, nullptr),
       SQLITE_OK, "preguntas largas");
    return r;
}

sqlite3_int64 Pagina(sqlite3* db, const char* sql)
{
    Sentencia s(db, sql);
    pareado::Exige(sqlite3_step(s.st) == SQLITE_ROW, sql);
    return sqlite3_column_int64(s.st, 0);
}

void Sobrescribe(const QString& ruta, const std::vector<sqlite3_int64>& paginas)
{
    QFile f(ruta);
    pareado::Exige(f.open(QIODevice::ReadWrite), "abrir la copia");
    for (sqlite3_int64 p : paginas) {
        f.seek((p - 1) * 4096);
        f.write(QByteArray(4096, '\x5a'));
    }
}

// The long bank with pages overwritten: two leaves of Preguntas in its
// middle third, and the root of PregTest.
QString Dañada(const QString& origen)
{
    sqlite3* db = nullptr;
    const QString r = Larga(origen, QStringLiteral("Dañada.mdb"), db);
    std::vector<sqlite3_int64> paginas;
    {
        Sentencia s(db, "select pageno from dbstat where name = 'Preguntas' and pagetype = 'leaf' order by pageno");
        std::vector<sqlite3_int64> hojas;
        while (sqlite3_step(s.st) == SQLITE_ROW)
            hojas.push_back(sqlite3_column_int64(s.st, 0));
        pareado::Exige(hojas.size() > 10, "hojas de Preguntas");
        paginas = {hojas[hojas.size() / 3], hojas[hojas.size() / 2]};
    }
    paginas.push_back(Pagina(db, "select rootpage from sqlite_master where name = 'PregTest'"));
    sqlite3_close(db);
    Sobrescribe(r, paginas);
    return r;
}

// The long bank in write-ahead mode as a session killed before its
// checkpoint leaves it: a change to every question in the log, which holds
// as many pages as the questions take; in the file, the page of the
// counters and the root of PregTest overwritten. With the counters lost,
// the repair reads every frame of the log for the floor of each.
QString DañadaConDiario(const QString& origen)
{
    sqlite3* db = nullptr;
    const QString r = Larga(origen, QStringLiteral("DañadaDiario.mdb"), db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Ok(db,
       sqlite3_exec(db, "pragma journal_mode=wal; pragma wal_autocheckpoint=0; update Preguntas set Tema = Tema + 1;",
                    nullptr, nullptr, nullptr),
       SQLITE_OK, "el diario");
    const std::vector<sqlite3_int64> paginas = {
        Pagina(db, "select pageno from dbstat where name = 'sqlite_sequence'"),
        Pagina(db, "select rootpage from sqlite_master where name = 'PregTest'")};
    sqlite3_close(db);
    pareado::Exige(QFileInfo(r + QStringLiteral("-wal")).size() > 50 << 20, "el diario con las preguntas");
    Sobrescribe(r, paginas);
    return r;
}

// The long bank with the root of Preguntas overwritten: every question is
// read from the leaves no tree reaches.
QString DañadaSinRaiz(const QString& origen)
{
    sqlite3* db = nullptr;
    const QString r = Larga(origen, QStringLiteral("DañadaSinRaiz.mdb"), db);
    const std::vector<sqlite3_int64> paginas = {Pagina(db, "select rootpage from sqlite_master where name = 'Preguntas'")};
    sqlite3_close(db);
    Sobrescribe(r, paginas);
    return r;
}

const QString& SinRaiz(const Banco& b)
{
    static const QString r = DañadaSinRaiz(b.ruta);
    return r;
}

long long Filas(const QString& ruta, const char* tabla)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    RegistraFuncionesAccess(db);
    long long n = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, (std::string("select count(*) from \"") + tabla + "\"").c_str(), -1, &st, nullptr)
            == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// The bank with a table without row numbers of 200,000 rows of some 400
// bytes added, the first and last cells of a leaf in its middle written
// over: the copy in key order stops at them from either side, and the rows
// between are read from that leaf.
constexpr int kFilasSinNumero = 200000;
QString DañadaSinNumeros(const QString& origen)
{
    const QString r = Copia(origen, QStringLiteral("SinNumeros.mdb"));
    sqlite3* db = nullptr;
    Ok(db, sqlite3_open(QFile::encodeName(r).constData(), &db), SQLITE_OK, "open");
    RegistraFuncionesAccess(db);
    const std::string sql = "pragma journal_mode=delete;"
                            "CREATE TABLE MisGrandes (Id INTEGER PRIMARY KEY, Texto TEXT) WITHOUT ROWID;"
                            "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                            + std::to_string(kFilasSinNumero)
                            + ") insert into MisGrandes select i, hex(randomblob(200)) from n;";
    Ok(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK, "MisGrandes");
    std::vector<sqlite3_int64> hojas;
    {
        Sentencia s(db, "select pageno from dbstat where name = 'MisGrandes' and pagetype = 'leaf' order by path");
        while (sqlite3_step(s.st) == SQLITE_ROW)
            hojas.push_back(sqlite3_column_int64(s.st, 0));
    }
    sqlite3_close(db);
    pareado::Exige(hojas.size() > 100, "hojas de MisGrandes");
    QFile f(r);
    pareado::Exige(f.open(QIODevice::ReadWrite), "abrir la copia");
    const qint64 hoja = (hojas[hojas.size() / 2] - 1) * 4096;
    f.seek(hoja);
    const QByteArray p = f.read(4096);
    const int n = (uchar(p[3]) << 8) | uchar(p[4]);
    pareado::Exige(p[0] == 10 && n > 4, "una hoja de MisGrandes");
    for (const int i : {0, n - 1}) {
        f.seek(hoja + ((uchar(p[8 + 2 * i]) << 8) | uchar(p[9 + 2 * i])));
        f.write(QByteArray(12, '\xff'));
    }
    return r;
}

// The rows of a table under a root no statement can read, bare: its leaves
// are the table pages that no tree the engine can walk reaches, whose every
// record holds as many values as the table has columns.
struct Hojas {
    qint64 tamaño = 0;
    int pagina = 4096;

    static bool Varint(const unsigned char* fin, const unsigned char*& q, sqlite3_int64& v)
    {
        qsizetype pos = 0;
        std::int64_t x = 0;
        const bool bien = PaginasBD::LeeVarint(q, fin - q, pos, x);
        q += pos;
        v = x;
        return bien;
    }

    // Binds the page's rows to ins (the key, then columns 1..n-1) and steps
    // it; false, with nothing inserted, when one record does not fit.
    bool Inserta(const unsigned char* p, int columnas, sqlite3_stmt* ins, long long& filas) const
    {
        if (p[0] != 13)
            return false;
        const int n = (p[3] << 8) | p[4];
        const unsigned char* fin = p + pagina;
        struct Valor {
            sqlite3_int64 tipo;
            const unsigned char* v;
        };
        std::vector<std::pair<sqlite3_int64, std::vector<Valor>>> registros;
        for (int i = 0; i < n; ++i) {
            const int o = (p[8 + 2 * i] << 8) | p[9 + 2 * i];
            if (o < 8 || o >= pagina)
                return false;
            const unsigned char* q = p + o;
            sqlite3_int64 carga = 0, clave = 0, cabecera = 0;
            if (!Varint(fin, q, carga) || !Varint(fin, q, clave) || carga > pagina - 35 || q + carga > fin)
                return false;
            const unsigned char* registro = q;
            if (!Varint(fin, q, cabecera) || cabecera > carga)
                return false;
            const unsigned char* valor = registro + cabecera;
            std::vector<Valor> valores;
            while (q < registro + cabecera) {
                sqlite3_int64 t = 0;
                if (!Varint(fin, q, t) || t == 10 || t == 11)
                    return false;
                static const int anchos[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
                valores.push_back({t, valor});
                valor += t < 10 ? anchos[t] : (t - 12) / 2;
            }
            if (valor != registro + carga || int(valores.size()) != columnas)
                return false;
            registros.emplace_back(clave, std::move(valores));
        }
        for (const auto& [clave, valores] : registros) {
            sqlite3_bind_int64(ins, 1, clave);
            for (int c = 1; c < columnas; ++c) {
                const auto [t, v] = valores[size_t(c)];
                if (t == 0) {
                    sqlite3_bind_null(ins, c + 1);
                } else if (t <= 6) {
                    static const int anchos[] = {0, 1, 2, 3, 4, 6, 8};
                    sqlite3_int64 x = std::int8_t(v[0]);
                    for (int j = 1; j < anchos[t]; ++j)
                        x = (x << 8) | v[j];
                    sqlite3_bind_int64(ins, c + 1, x);
                } else if (t == 7) {
                    sqlite3_uint64 x = 0;
                    for (int j = 0; j < 8; ++j)
                        x = (x << 8) | v[j];
                    double r;
                    std::memcpy(&r, &x, 8);
                    sqlite3_bind_double(ins, c + 1, r);
                } else if (t == 8 || t == 9) {
                    sqlite3_bind_int64(ins, c + 1, t - 8);
                } else if (t & 1) {
                    sqlite3_bind_text(ins, c + 1, reinterpret_cast<const char*>(v), int((t - 13) / 2), SQLITE_STATIC);
                } else {
                    sqlite3_bind_blob(ins, c + 1, v, int((t - 12) / 2), SQLITE_STATIC);
                }
            }
            if (sqlite3_step(ins) == SQLITE_DONE)
                filas += sqlite3_changes(sqlite3_db_handle(ins));
            sqlite3_reset(ins);
        }
        return true;
    }
};

// The rows of a table without row numbers keyed by its first column, as the
// benchmark's own is, bare: its keys read in key order forwards and
// backwards up to the damage, the rows read copied by one statement each
// way (a transaction across the damage could not commit); then each key
// between the last two read, copied alone.
long long CopiaPorClave(sqlite3* db, const std::string& t, const std::string& cols)
{
    const std::string clave = cols.substr(0, cols.find(','));
    long long filas = 0;
    auto recorre = [&](const char* orden, sqlite3_int64& ultima) {
        sqlite3_int64 n = 0;
        int rc;
        {
            Sentencia s(db, ("select " + clave + " from main." + t + " order by 1 " + orden).c_str());
            while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
                ultima = sqlite3_column_int64(s.st, 0);
                ++n;
            }
        }
        Sentencia copia(db, ("insert or ignore into nuevo." + t + " (" + cols + ") select " + cols + " from main." + t
                             + " order by " + clave + " " + orden + " limit ?").c_str());
        sqlite3_bind_int64(copia.st, 1, n);
        copia.Paso();
        filas += sqlite3_changes(db);
        return rc == SQLITE_DONE;
    };
    sqlite3_int64 desde = std::numeric_limits<sqlite3_int64>::min(), hasta = std::numeric_limits<sqlite3_int64>::max();
    if (!recorre("", desde) && !recorre("desc", hasta)) {
        pareado::Exige(desde != std::numeric_limits<sqlite3_int64>::min()
                           && hasta != std::numeric_limits<sqlite3_int64>::max() && desde < hasta,
                       "las dos lecturas por clave");
        Sentencia una(db, ("insert or ignore into nuevo." + t + " (" + cols + ") select " + cols + " from main." + t
                           + " where " + clave + " = ?").c_str());
        for (sqlite3_int64 k = desde + 1; k < hasta; ++k) {
            sqlite3_bind_int64(una.st, 1, k);
            if (sqlite3_step(una.st) == SQLITE_DONE)
                filas += sqlite3_changes(db);
            sqlite3_reset(una.st);
        }
    }
    return filas;
}

// SQLite's own recovery through its statements, bare: the schema's tables in a new file, each filled by one statement or, where
// the damage stops that, by one statement per run of keys that can be read,
// the runs found by seeking past the damage; the rows of a table whose root
// is lost from the leaves no readable tree reaches; then the indexes.
long long RecuperacionSQLite(const QString& ruta, const QString& destino)
{
    sqlite3* db = nullptr;
    // The attached file is made anew: its connection may create files. One
    // thread: no lock on every call, as the repair's connections.
    Ok(db, sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
       SQLITE_OK, "open");
    RegistraFuncionesAccess(db);
    const QByteArray adjunta = "attach '" + QFile::encodeName(destino) + "' as nuevo";
    Ok(db, sqlite3_exec(db, adjunta.constData(), nullptr, nullptr, nullptr), SQLITE_OK, "attach");
    // A journal in memory costs nothing for a new file and lets a statement
    // that meets the damage undo itself. No transaction spans the reads: a
    // damaged page met inside one forbids every later write of it. Both
    // files are locked once, at their first statement, and kept locked:
    // no statement takes the locks and checks for a journal again.
    sqlite3_exec(db, "pragma nuevo.journal_mode=memory; pragma nuevo.synchronous=off", nullptr, nullptr, nullptr);
    Ok(db, sqlite3_exec(db, "pragma main.locking_mode=exclusive; pragma nuevo.locking_mode=exclusive", nullptr, nullptr,
                        nullptr),
       SQLITE_OK, "locking_mode");
    struct Tabla {
        std::string nombre, sql, cols;
        int columnas = 0;
        bool perdida = false;
    };
    std::vector<Tabla> tablas;
    std::vector<std::pair<std::string, std::string>> otros;
    {
        Sentencia s(db, "select type, name, sql from main.sqlite_master where sql is not null");
        while (sqlite3_step(s.st) == SQLITE_ROW) {
            const std::string tipo = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0));
            const std::string nombre = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 1));
            std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 2));
            if (tipo == "table" && nombre.rfind("sqlite_", 0) != 0)
                tablas.push_back({nombre, sql.insert(sql.find("TABLE") + 5, " nuevo."), "", 0, false});
            else if (tipo == "index")
                otros.emplace_back(nombre, sql.insert(sql.find("INDEX") + 5, " nuevo."));
        }
    }
    long long filas = 0;
    for (Tabla& tabla : tablas) {
        Ok(db, sqlite3_exec(db, tabla.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK, "create");
        const std::string t = "\"" + tabla.nombre + "\"";
        // Values, as the repair copies them: a bare "select *" would move the
        // stored records, damaged ones too, unread.
        {
            Sentencia c(db, ("select group_concat('\"' || replace(name, '\"', '\"\"') || '\"', ','), count(*) "
                             "from pragma_table_info('" + tabla.nombre + "')").c_str());
            if (sqlite3_step(c.st) == SQLITE_ROW && sqlite3_column_text(c.st, 0)) {
                tabla.cols = reinterpret_cast<const char*>(sqlite3_column_text(c.st, 0));
                tabla.columnas = sqlite3_column_int(c.st, 1);
            }
        }
        const std::string& cols = tabla.cols;
        const std::string copia = "insert into nuevo." + t + " (" + cols + ") select " + cols + " from main." + t;
        if (sqlite3_exec(db, copia.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            filas += sqlite3_changes(db);
            continue;
        }
        if (tabla.sql.find("WITHOUT ROWID") != std::string::npos) {
            filas += CopiaPorClave(db, t, cols);
            continue;
        }
        // The table's own tree: an index would give the keys of rows the
        // damage hides, each then tried alone.
        Sentencia claves(db, ("select rowid from main." + t + " not indexed where rowid >= ?").c_str());
        // Bounded by a count, not a key: a bound by key would step on into
        // the damage before it is checked.
        Sentencia tramo(db, (copia + " where rowid >= ? limit ?").c_str());
        // Whether a seek to k reads: false while k lies in the damage.
        auto lee = [&](sqlite3_int64 k) {
            sqlite3_bind_int64(claves.st, 1, k);
            const int rc = sqlite3_step(claves.st);
            sqlite3_reset(claves.st);
            return rc == SQLITE_ROW || rc == SQLITE_DONE;
        };
        sqlite3_int64 desde = std::numeric_limits<sqlite3_int64>::min();
        bool leida = false;
        std::vector<sqlite3_int64> run;
        // Copies keys [i, j) of the run by one statement; where a damaged
        // record stops it (its rows are undone with it), by halves.
        auto copia_run = [&](auto&& self, std::size_t i, std::size_t j) -> void {
            sqlite3_bind_int64(tramo.st, 1, run[i]);
            sqlite3_bind_int64(tramo.st, 2, sqlite3_int64(j - i));
            const bool ok = sqlite3_step(tramo.st) == SQLITE_DONE;
            if (ok)
                filas += sqlite3_changes(db);
            sqlite3_reset(tramo.st);
            if (ok || j - i == 1)
                return;
            self(self, i, i + (j - i) / 2);
            self(self, i + (j - i) / 2, j);
        };
        while (true) {
            sqlite3_int64 hasta = desde;
            run.clear();
            sqlite3_bind_int64(claves.st, 1, desde);
            int rc;
            while ((rc = sqlite3_step(claves.st)) == SQLITE_ROW)
                run.push_back(hasta = sqlite3_column_int64(claves.st, 0));
            sqlite3_reset(claves.st);
            if (!run.empty()) {
                leida = true;
                copia_run(copia_run, 0, run.size());
            }
            if (rc == SQLITE_DONE)
                break;
            // The first key past the damage: a seek to it reads.
            sqlite3_uint64 paso = 1;
            while (paso && sqlite3_uint64(std::numeric_limits<sqlite3_int64>::max() - hasta) >= paso
                   && !lee(hasta + sqlite3_int64(paso)))
                paso <<= 1;
            if (!paso || sqlite3_uint64(std::numeric_limits<sqlite3_int64>::max() - hasta) < paso)
                break;
            sqlite3_int64 malo = hasta + sqlite3_int64(paso >> 1), bueno = hasta + sqlite3_int64(paso);
            while (bueno - malo > 1) {
                const sqlite3_int64 medio = malo + (bueno - malo) / 2;
                (lee(medio) ? bueno : malo) = medio;
            }
            desde = bueno;
        }
        tabla.perdida = !leida;
    }
    // The leaves of a tree whose root is lost.
    std::set<sqlite3_int64> alcanzadas{1};
    {
        Sentencia n(db, "select name from main.sqlite_master where rootpage > 0");
        Sentencia p(db, "select pageno from dbstat('main') where name = ?");
        while (sqlite3_step(n.st) == SQLITE_ROW) {
            std::set<sqlite3_int64> suyas;
            sqlite3_bind_text(p.st, 1, reinterpret_cast<const char*>(sqlite3_column_text(n.st, 0)), -1,
                              SQLITE_TRANSIENT);
            int rc;
            while ((rc = sqlite3_step(p.st)) == SQLITE_ROW)
                suyas.insert(sqlite3_column_int64(p.st, 0));
            sqlite3_reset(p.st);
            if (rc == SQLITE_DONE)
                alcanzadas.insert(suyas.begin(), suyas.end());
        }
    }
    QFile archivo(ruta);
    pareado::Exige(archivo.open(QIODevice::ReadOnly), "abrir la base para sus páginas");
    Hojas hojas;
    hojas.tamaño = archivo.size();
    // One page at a time into one buffer: a map would keep every page read
    // in the process's memory.
    std::vector<unsigned char> pagina(size_t(hojas.pagina));
    Ok(db, sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), SQLITE_OK, "begin");
    for (const Tabla& tabla : tablas) {
        if (!tabla.perdida)
            continue;
        std::string marcas(size_t(tabla.columnas), '?');
        for (size_t i = 1; i < marcas.size(); i += 2)
            marcas.insert(i, ",");
        Sentencia ins(db, ("insert or ignore into nuevo.\"" + tabla.nombre + "\" (" + tabla.cols + ") values ("
                           + marcas + ")").c_str());
        for (sqlite3_int64 p = 2; p * hojas.pagina <= hojas.tamaño; ++p)
            if (!alcanzadas.count(p)
                && ::pread(archivo.handle(), pagina.data(), pagina.size(), off_t((p - 1) * hojas.pagina))
                       == ssize_t(pagina.size()))
                hojas.Inserta(pagina.data(), tabla.columnas, ins.st, filas);
    }
    for (auto& [nombre, sql] : otros)
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    Ok(db, sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), SQLITE_OK, "commit");
    // Alone: a damaged page of the counters read inside the transaction
    // would spoil its commit.
    sqlite3_exec(db, "insert or replace into nuevo.sqlite_sequence select * from main.sqlite_sequence", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db, "detach nuevo", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return filas;
}

// "ok" when the engine finds the file sound; errores: how many problems it
// stops at.
bool Sana(const QString& ruta, int errores = 100)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    RegistraFuncionesAccess(db);
    bool sana = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("pragma integrity_check(" + std::to_string(errores) + ")").c_str(), -1, &st, nullptr)
            == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        sana = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return sana;
}

// The copy aside as the kernel makes it fastest, flushed.
void CopiaAparte(const QString& de, const QString& a)
{
    const int e = ::open(QFile::encodeName(de).constData(), O_RDONLY | O_CLOEXEC);
    const int s = ::open(QFile::encodeName(a).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pareado::Exige(e >= 0 && s >= 0, "abrir la copia aparte");
    for (ssize_t n; (n = ::copy_file_range(e, nullptr, s, nullptr, 1 << 30, 0)) > 0;) {
    }
    pareado::Exige(::fsync(s) == 0, "fsync de la copia aparte");
    ::close(e);
    ::close(s);
}

// The repair's work done bare: the copy aside, the checks, the recovery by
// statements, the flush and the swap.
long long ReparacionSQLite(const QString& ruta)
{
    const QString aparte = ruta + QStringLiteral(".aparte"), destino = ruta + QStringLiteral(".nueva");
    QFile::remove(aparte);
    QFile::remove(destino);
    CopiaAparte(ruta, aparte);
    pareado::Exige(!Sana(ruta, 1), "la copia dañada pasa la comprobación");
    const long long filas = RecuperacionSQLite(ruta, destino);
    pareado::Exige(Sana(destino), "la recuperación por sentencias no pasa la comprobación");
    Sincroniza(destino);
    Ok(nullptr, ::rename(QFile::encodeName(destino).constData(), QFile::encodeName(ruta).constData()), 0, "rename");
    pareado::Exige(SincronizaCarpeta(QFileInfo(ruta).absolutePath()), "fsync de la carpeta");
    return filas;
}

// The sqlite3 command's .recover of the same file, with the program's
// collation loaded when its extension is beside this program, replayed into
// a new file: the Preguntas rows it kept, or why it could not.
std::string RecoverDelComando(const QString& dañada)
{
    QProcess p;
    QStringList args;
    const QString ext = QCoreApplication::applicationDirPath() + QStringLiteral("/libvelmora_sqlite");
    if (QFileInfo::exists(ext + QStringLiteral(".so")))
        args << QStringLiteral("-cmd") << QStringLiteral(".load ") + ext;
    args << dañada << QStringLiteral(".recover");
    p.start(QStringLiteral("sqlite3"), args);
    if (!p.waitForFinished(120000))
        return "el comando sqlite3 no está o no terminó";
    const QByteArray sql = p.readAllStandardOutput();
    if (p.exitCode() != 0)
        return "falló (" + QString::fromUtf8(p.readAllStandardError()).trimmed().toStdString() + ")";
    const QString destino = QFileInfo(dañada).dir().filePath(QStringLiteral("Recover.mdb"));
    QFile::remove(destino);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(destino).constData(), &db);
    RegistraFuncionesAccess(db);
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return std::to_string(Filas(destino, "Preguntas")) + " preguntas, "
           + std::to_string(Filas(destino, "PregTest")) + " filas de PregTest";
}

const char* const kPico = "--pico";

// The rows of Preguntas and PregTest a side kept.
struct Guardadas {
    long long preguntas = 0, pregTest = 0;
    bool operator==(const Guardadas&) const = default;
};

// One round of the repair on a copy of the damaged file de: its seconds.
double ReparaSujeto(const QString& de, Guardadas& g)
{
    const QString r = Copia(de, QStringLiteral("Sujeto.mdb"));
    ArchivoBD::Informe inf;
    const double s = pareado::Cronometra([&] { inf = ArchivoBD::Repara(r); });
    pareado::Exige(inf.resultado == ArchivoBD::Resultado::Reparado, "reparación");
    QFile::remove(inf.copia);
    g = {Filas(r, "Preguntas"), Filas(r, "PregTest")};
    return s;
}

// One round of the same work bare, on a copy of de: its seconds.
double ReparaBase(const QString& de, Guardadas& g)
{
    const QString r = Copia(de, QStringLiteral("Base.mdb"));
    const double s = pareado::Cronometra([&] { ReparacionSQLite(r); });
    QFile::remove(r + QStringLiteral(".aparte"));
    g = {Filas(r, "Preguntas"), Filas(r, "PregTest")};
    return s;
}

void BM_Reparacion(benchmark::State& st)
{
    Banco& b = ElBanco();
    static const QString dañada = Dañada(b.ruta);
    Guardadas sujeto, base;
    pareado::Ronda(
        st, "reparacion (filas: ver nota)", 2.0, [&] { return ReparaSujeto(dañada, sujeto); },
        [&] { return ReparaBase(dañada, base); });
    pareado::Exige(sujeto == base, "las dos reparaciones guardan filas distintas");
    // Each side once more, in a process of its own: its peak memory. Then
    // on the file whose log is read for the counters.
    static const QString conDiario = DañadaConDiario(b.ruta);
    auto pico = [&](const char* lado, const QString& de) {
        const QString r = Copia(de, QStringLiteral("Pico.mdb"));
        if (QFileInfo::exists(de + QStringLiteral("-wal")))
            QFile::copy(de + QStringLiteral("-wal"), r + QStringLiteral("-wal"));
        const double mb = pico::EnProceso({QString::fromLatin1(kPico), QString::fromLatin1(lado), r});
        for (const QString& f : QDir(QFileInfo(r).absolutePath()).entryList({QStringLiteral("Pico.mdb*")}, QDir::Files))
            QFile::remove(QFileInfo(r).dir().filePath(f));
        return mb;
    };
    pico::Fila("reparacion", pico("reparar-sujeto", dañada), pico("reparar-base", dañada));
    pico::Fila("reparacion con diario", pico("reparar-sujeto", conDiario), pico("reparar-base", conDiario));
    pico::Fila("reparacion sin raiz", pico("reparar-sujeto", SinRaiz(b)), pico("reparar-base", SinRaiz(b)));
    pareado::Nota("filas de Preguntas/PregTest de " + std::to_string(kPreguntas) + "/"
                  + std::to_string(kTests * kPregsPorTest) + ": reparación " + std::to_string(sujeto.preguntas) + "/"
                  + std::to_string(sujeto.pregTest) + ", SQLite por sentencias " + std::to_string(base.preguntas) + "/"
                  + std::to_string(base.pregTest) + "; .recover del comando sqlite3: " + RecoverDelComando(dañada));
}
BENCHMARK(BM_Reparacion)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);

// The repair of the bank whose root of Preguntas is lost, every question
// read from loose leaves, against the same work bare.
void BM_ReparacionSinRaiz(benchmark::State& st)
{
    const QString& sinRaiz = SinRaiz(ElBanco());
    Guardadas sujeto, base;
    pareado::Ronda(
        st, "reparacion sin raiz", 2.0, [&] { return ReparaSujeto(sinRaiz, sujeto); },
        [&] { return ReparaBase(sinRaiz, base); });
    pareado::Exige(sujeto == base, "las dos reparaciones guardan filas distintas");
    pareado::Nota("filas de Preguntas/PregTest de " + std::to_string(kPreguntas) + "/"
                  + std::to_string(kTests * kPregsPorTest) + ": " + std::to_string(sujeto.preguntas) + "/"
                  + std::to_string(sujeto.pregTest) + " en las dos");
}
BENCHMARK(BM_ReparacionSinRaiz)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);

// The repair of the bank with a large table without row numbers damaged
// on one leaf, against the same work bare; each side's peak memory.
void BM_ReparacionSinNumeros(benchmark::State& st)
{
    static const QString dañada = DañadaSinNumeros(ElBanco().ruta);
    long long sujeto = 0, base = 0;
    pareado::Ronda(
        st, "reparacion sin numeros de fila", 2.0,
        [&] {
            Guardadas g;
            const double s = ReparaSujeto(dañada, g);
            sujeto = Filas(QFileInfo(dañada).dir().filePath(QStringLiteral("Sujeto.mdb")), "MisGrandes");
            return s;
        },
        [&] {
            Guardadas g;
            const double s = ReparaBase(dañada, g);
            base = Filas(QFileInfo(dañada).dir().filePath(QStringLiteral("Base.mdb")), "MisGrandes");
            return s;
        });
    pareado::Exige(sujeto == base, "las dos reparaciones guardan filas distintas");
    auto pico = [&](const char* lado) {
        const QString r = Copia(dañada, QStringLiteral("Pico.mdb"));
        const double mb = pico::EnProceso({QString::fromLatin1(kPico), QString::fromLatin1(lado), r});
        for (const QString& f : QDir(QFileInfo(r).absolutePath()).entryList({QStringLiteral("Pico.mdb*")}, QDir::Files))
            QFile::remove(QFileInfo(r).dir().filePath(f));
        return mb;
    };
    pico::Fila("reparacion sin numeros de fila", pico("reparar-sujeto"), pico("reparar-base"));
    pareado::Nota("filas de MisGrandes de " + std::to_string(kFilasSinNumero) + ": " + std::to_string(sujeto)
                  + " en las dos");
}
BENCHMARK(BM_ReparacionSinNumeros)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);

// The check's search of a sound bank for texts that are not valid UTF-8,
// on the long bank, against every text of every table read bare; the
// engine's own check of the file, which the search follows, in the note.
void BM_TextosNoValidos(benchmark::State& st)
{
    static const QString larga = [] {
        sqlite3* db = nullptr;
        const QString r = Larga(ElBanco().ruta, QStringLiteral("Textos.mdb"), db);
        sqlite3_close(db);
        return r;
    }();
    pareado::Ronda(
        st, "textos no validos", 1.5,
        [&] {
            QList<ArchivoBD::Dudosas> d;
            const double s = pareado::Cronometra([&] { d = ArchivoBD::TextosNoValidos(larga); });
            pareado::Exige(d.isEmpty(), "textos no válidos en un banco sano");
            return s;
        },
        [&] {
            long long suma = 0;
            const double s = pareado::Cronometra([&] {
                sqlite3* db = nullptr;
                sqlite3_open_v2(QFile::encodeName(larga).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                nullptr);
                sqlite3_exec(db, "begin;", nullptr, nullptr, nullptr);
                QStringList tablas;
                {
                    Sentencia t(db, "select name from sqlite_master where type = 'table' and rootpage > 0 "
                                    "and name not like 'sqlite%'");
                    while (sqlite3_step(t.st) == SQLITE_ROW)
                        tablas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(t.st, 0)));
                }
                for (const QString& t : std::as_const(tablas)) {
                    const QByteArray sql = "select * from \"" + t.toUtf8() + "\"";
                    Sentencia s(db, sql.constData());
                    while (sqlite3_step(s.st) == SQLITE_ROW)
                        for (int i = 0, m = sqlite3_column_count(s.st); i < m; ++i)
                            if (sqlite3_column_type(s.st, i) == SQLITE_TEXT) {
                                // Every byte's high bit looked at, eight at a time: the
                                // least a search of them does.
                                const auto* d = static_cast<const char*>(sqlite3_column_blob(s.st, i));
                                const int n = sqlite3_column_bytes(s.st, i);
                                std::uint64_t o = 0;
                                int k = 0;
                                for (std::uint64_t w; k + 8 <= n; k += 8)
                                    std::memcpy(&w, d + k, 8), o |= w;
                                for (; k < n; ++k)
                                    o |= std::uint8_t(d[k]);
                                suma += (o & 0x8080808080808080ULL) != 0;
                            }
                }
                sqlite3_close(db);
            });
            benchmark::DoNotOptimize(suma);
            return s;
        });
    static const std::string motor = [] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(larga).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        RegistraFuncionesAccess(db);
        const double s = pareado::Cronometra(
            [&] { sqlite3_exec(db, "pragma integrity_check;", nullptr, nullptr, nullptr); });
        sqlite3_close(db);
        return std::to_string(qRound(s * 1e3));
    }();
    pareado::Nota("la comprobación del propio motor del mismo archivo tarda " + motor + " ms");
}
BENCHMARK(BM_TextosNoValidos)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);

// The child that measures one side's peak memory: --pico lado archivo.
int MidePico(char** argv)
{
    const QString lado = QString::fromLatin1(argv[2]), ruta = QString::fromLocal8Bit(argv[3]);
    if (lado == QLatin1String("reparar-sujeto"))
        pareado::Exige(ArchivoBD::Repara(ruta).resultado == ArchivoBD::Resultado::Reparado, "reparación");
    else if (lado == QLatin1String("reparar-base"))
        ReparacionSQLite(ruta);
    else
        return 2;
    std::printf("%ld\n", pico::ProcesoKB());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], kPico) == 0)
        return MidePico(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    return 0;
}
