// The upgrade of a 1.0 database holding 50,000 questions, 1,000 students and
// 20,000 results to the current version, against copying the same rows into
// fresh tables with bare SQLite, paired round by round. Goal: within 2x.
// Printed beside it: the three slowest parts of the upgrade (all of them with
// VELMORA_PASOS set).
#include "Pareado.h"
#include "data/ControlVersiones.h"
#include "data/Contexto.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "runtime/Claves.h"
#include "tests/calificacion/Calificacion.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace {

constexpr int kPreguntas = 50000, kAlumnos = 1000, kResultados = 20000, kTests = 500, kPregsPorTest = 40,
              kRespuestasPorResultado = 10;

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

// The rows, written with prepared statements into tables that exist.
void Filas(sqlite3* db)
{
    char texto[64];
    {
        Sentencia s(db, "insert into Preguntas (\"Index\", Cod, Creador, Preg, Resp1, Resp2, Resp3, NumResp, Correcta, "
                        "Nivel, Img, Tema, Categ1, Categ2, Categ3) values (?, ?, 1, ?, 'a', 'b', 'c', 3, ?, 2, 0, 0, ?, ?, ?)");
        for (int i = 1; i <= kPreguntas; ++i) {
            sqlite3_bind_int(s.st, 1, i);
            sqlite3_bind_int(s.st, 2, i);
            std::snprintf(texto, sizeof texto, "Pregunta número %d del banco", i);
            sqlite3_bind_text(s.st, 3, texto, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s.st, 4, 1 + i % 3);
            std::snprintf(texto, sizeof texto, "Tema %d", i % 20);
            sqlite3_bind_text(s.st, 5, texto, -1, SQLITE_TRANSIENT);
            std::snprintf(texto, sizeof texto, "Parte %d", i % 7);
            sqlite3_bind_text(s.st, 6, texto, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s.st, 7, i % 2 ? "Uno" : "", -1, SQLITE_STATIC);
            s.Paso();
        }
    }
    {
        Sentencia s(db, "insert into Alumnos (\"Index\", Nombre) values (?, ?)");
        for (int i = 1; i <= kAlumnos; ++i) {
            sqlite3_bind_int(s.st, 1, i);
            std::snprintf(texto, sizeof texto, "Alumno %d", i);
            sqlite3_bind_text(s.st, 2, texto, -1, SQLITE_TRANSIENT);
            s.Paso();
        }
    }
    {
        Sentencia t(db, "insert into Tests (\"Index\", Cod, Creador, Titulo, MaxFallos, Categ1) values (?, ?, 1, 'Test', 4, 'General')");
        Sentencia p(db, "insert into PregTest (Test, Preg, NumPreg, Resp) values (?, ?, ?, 0)");
        for (int i = 1; i <= kTests; ++i) {
            sqlite3_bind_int(t.st, 1, i);
            sqlite3_bind_int(t.st, 2, i);
            t.Paso();
            for (int k = 1; k <= kPregsPorTest; ++k) {
                sqlite3_bind_int(p.st, 1, i);
                sqlite3_bind_int(p.st, 2, (i * kPregsPorTest + k) % kPreguntas + 1);
                sqlite3_bind_int(p.st, 3, k);
                p.Paso();
            }
        }
    }
    {
        Sentencia r(db, "insert into TestAlum (\"Index\", Alumno, Test, Fecha, Estado, Tiempo, Aprobado) values (?, ?, ?, '2001-01-01 10:00:00', 2, ?, 0)");
        Sentencia a(db, "insert into Respuestas (Test, Pregunta, Resp, Tiempo) values (?, ?, ?, 5)");
        for (int i = 1; i <= kResultados; ++i) {
            const int test = i % kTests + 1;
            sqlite3_bind_int(r.st, 1, i);
            sqlite3_bind_int(r.st, 2, i % kAlumnos + 1);
            sqlite3_bind_int(r.st, 3, test);
            sqlite3_bind_int(r.st, 4, 600 + i % 2400);
            r.Paso();
            for (int k = 1; k <= kRespuestasPorResultado; ++k) {
                sqlite3_bind_int(a.st, 1, i);
                sqlite3_bind_int(a.st, 2, (test * kPregsPorTest + k) % kPreguntas + 1);
                sqlite3_bind_int(a.st, 3, (i + k) % 4);
                a.Paso();
            }
        }
    }
}

void Tablas(sqlite3* db)
{
    for (const QString& s : SentenciasSQLite(EsquemaPlantilla()))
        Ok(db, sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK, "create");
}

int Colacion(void*, int n1, const void* a, int n2, const void* b)
{
    return QString::fromUtf8(static_cast<const char*>(a), n1).compare(QString::fromUtf8(static_cast<const char*>(b), n2), Qt::CaseInsensitive);
}

sqlite3* Abre(const QString& ruta)
{
    sqlite3* db = nullptr;
    Ok(db, sqlite3_open(ruta.toUtf8().constData(), &db), SQLITE_OK, "open");
    Ok(db, sqlite3_create_collation(db, kColacionTexto, SQLITE_UTF8, nullptr, Colacion), SQLITE_OK, "collation");
    Ok(db, sqlite3_exec(db, "pragma journal_mode=wal", nullptr, nullptr, nullptr), SQLITE_OK, "wal");
    return db;
}

QTemporaryDir& Carpeta()
{
    static QTemporaryDir d;
    return d;
}

// The 1.0 database with every row, made once.
QString Fuente()
{
    static QString ruta;
    if (!ruta.isEmpty()) return ruta;
    ruta = Carpeta().filePath(QStringLiteral("fuente.mdb"));
    EscribePlantillaSQLite(ruta);
    sqlite3* db = Abre(ruta);
    Ok(db, sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), SQLITE_OK, "begin");
    Filas(db);
    Ok(db, sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), SQLITE_OK, "commit");
    Ok(db, sqlite3_exec(db, "pragma wal_checkpoint(truncate)", nullptr, nullptr, nullptr), SQLITE_OK, "checkpoint");
    Ok(db, sqlite3_close(db), SQLITE_OK, "close");
    return ruta;
}

void BM_Actualizacion(benchmark::State& state)
{
    const QString fuente = Fuente();
    int n = 0;
    std::map<QString, std::vector<double>> pasos;
    auto actualiza = [&] {
        const QString ruta = Carpeta().filePath(QStringLiteral("bd%1.mdb").arg(++n));
        pareado::Exige(QFile::copy(fuente, ruta), "copia de la base 1.0");
        double segundos = 0;
        {
            cDatabase bd;
            bd.OpenMDB(ruta);
            Contexto& c = ContextoDatos();
            c = Contexto{};
            c.bd = &bd;
            c.creadorPropio = 1;
            c.hashContraseña = [](QString& s) { return HashContraseña(s); };
            InstalaCalificacion();
            bool actualizar = true;
            segundos = pareado::Cronometra([&] { CompruebaVersionBD(actualizar); });
            pareado::Exige(VersionActualBD().mayor == 2 && VersionActualBD().menor == 10, "la base no llegó a 2.10");
            for (const TiempoPaso& t : TiemposUltimaActualizacion())
                pasos[t.nombre].push_back(t.segundos);
            c = Contexto{};
            bd.CloseEx();
        }
        QFile::remove(ruta);
        QFile::remove(ruta + QStringLiteral(".copia-1.0.0"));
        return segundos;
    };
    auto copia = [&] {
        const QString ruta = Carpeta().filePath(QStringLiteral("copia%1.mdb").arg(++n));
        const double segundos = pareado::Cronometra([&] {
            sqlite3* db = Abre(ruta);
            Ok(db, sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), SQLITE_OK, "begin");
            Tablas(db);
            Filas(db);
            Ok(db, sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), SQLITE_OK, "commit");
            Ok(db, sqlite3_close(db), SQLITE_OK, "close");
        });
        QFile::remove(ruta);
        QFile::remove(ruta + QStringLiteral("-wal"));
        QFile::remove(ruta + QStringLiteral("-shm"));
        return segundos;
    };
    pareado::Ronda(state, "actualizacion 1.0 -> 2.10", 2.0, actualiza, copia);
    std::vector<std::pair<double, QString>> orden;
    for (const auto& [nombre, v] : pasos)
        orden.emplace_back(pareado::Mediana(v), nombre);
    std::sort(orden.rbegin(), orden.rend());
    std::string nota = "partes mas lentas (mediana):";
    for (size_t i = 0; i < orden.size() && i < size_t(std::getenv("VELMORA_PASOS") ? orden.size() : 3); ++i)
        nota += " " + orden[i].second.toStdString() + " " + std::to_string(int(orden[i].first * 1000 + 0.5)) + " ms";
    pareado::Nota(nota);
}
BENCHMARK(BM_Actualizacion)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    return 0;
}
