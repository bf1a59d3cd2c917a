// Writing and reading 100,000 question-like rows through cRecordset against
// the same work done with bare SQLite prepared statements, in the same run.
// Goals: writes within 3x, reads within 2x.
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/cTableDef.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <map>

namespace {

constexpr int kFilas = 100000;

QTemporaryDir& Carpeta()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-bench-XXXXXX"));
    return dir;
}

QString Ruta(const char* nombre) { return Carpeta().filePath(QString::fromLatin1(nombre)); }

void CreaTabla(cDatabase& db)
{
    try { db.RemoveTable(QStringLiteral("Preguntas")); } catch (...) {}
    auto td = db.CreateTableDef(QStringLiteral("Preguntas"));
    td->AddField(QStringLiteral("Index"), 4, 0, true);
    td->AddField(QStringLiteral("Titulo"), 10, 255, false);
    td->AddField(QStringLiteral("Texto"), 12, 0, false);
    td->AddField(QStringLiteral("Resp1"), 10, 255, false);
    td->AddField(QStringLiteral("Resp2"), 10, 255, false);
    td->AddField(QStringLiteral("Correcta"), 4, 0, false);
    td->AddField(QStringLiteral("Nivel"), 3, 0, false);
    td->AddField(QStringLiteral("Activa"), 1, 0, false);
    td->AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Index"), true);
    db.AddTable(*td);
}

QString Titulo(int i) { return QStringLiteral("Pregunta número %1 sobre el temario").arg(i); }
const QString kTexto = QStringLiteral("¿Cuál de las siguientes respuestas es la correcta? Elija una de ellas.");

void EscribeRecordset(benchmark::State& state)
{
    const QString ruta = Ruta("rs.mdb");
    cDatabase::CreateMDB(ruta);
    cDatabase db;
    db.OpenMDB(ruta);
    for (auto _ : state) {
        state.PauseTiming();
        CreaTabla(db);
        state.ResumeTiming();
        db.BeginTrans();
        auto rs = db.OpenRecordset(QStringLiteral("select * from Preguntas"));
        auto titulo = rs->Fields(QStringLiteral("Titulo")), texto = rs->Fields(QStringLiteral("Texto"));
        auto r1 = rs->Fields(QStringLiteral("Resp1")), r2 = rs->Fields(QStringLiteral("Resp2"));
        auto correcta = rs->Fields(QStringLiteral("Correcta")), nivel = rs->Fields(QStringLiteral("Nivel"));
        auto activa = rs->Fields(QStringLiteral("Activa"));
        for (int i = 0; i < kFilas; ++i) {
            rs->AddNew();
            titulo->Value(Titulo(i));
            texto->Value(kTexto);
            r1->Value(QStringLiteral("Primera"));
            r2->Value(QStringLiteral("Segunda"));
            correcta->Value(i % 4);
            nivel->Value(i % 5);
            activa->Value(true);
            rs->Update();
        }
        db.CommitTrans();
    }
}

void EscribeSQLite(benchmark::State& state)
{
    const QString ruta = Ruta("bare.mdb");
    cDatabase::CreateMDB(ruta);
    {
        cDatabase db;
        db.OpenMDB(ruta);
        CreaTabla(db);
    }
    sqlite3* db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(db, "delete from Preguntas;", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "begin;", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into Preguntas (Titulo, Texto, Resp1, Resp2, Correcta, Nivel, Activa) "
                           "values (?, ?, ?, ?, ?, ?, ?)",
                           -1, &st, nullptr);
        const QByteArray texto = kTexto.toUtf8();
        for (int i = 0; i < kFilas; ++i) {
            const QByteArray t = Titulo(i).toUtf8();
            sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, "Primera", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, "Segunda", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 5, i % 4);
            sqlite3_bind_int(st, 6, i % 5);
            sqlite3_bind_int(st, 7, -1);
            sqlite3_step(st);
            sqlite3_reset(st);
            benchmark::DoNotOptimize(sqlite3_last_insert_rowid(db));
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

QString LlenaParaLeer()
{
    static QString ruta;
    if (!ruta.isEmpty()) return ruta;
    ruta = Ruta("leer.mdb");
    cDatabase::CreateMDB(ruta);
    cDatabase db;
    db.OpenMDB(ruta);
    CreaTabla(db);
    db.BeginTrans();
    for (int i = 0; i < kFilas; i += 1000) {
        QStringList filas;
        for (int j = i; j < i + 1000; ++j)
            filas << QStringLiteral("(%1, %2, 'Primera', 'Segunda', %3, %4, -1)")
                         .arg(db.Cita(Titulo(j)), db.Cita(kTexto)).arg(j % 4).arg(j % 5);
        db.GetConnection()->Ejecuta(QStringLiteral("insert into Preguntas (Titulo, Texto, Resp1, Resp2, Correcta, Nivel, Activa) values ")
                                    + filas.join(QStringLiteral(", ")));
    }
    db.CommitTrans();
    return ruta;
}

void LeeRecordset(benchmark::State& state)
{
    cDatabase db;
    db.OpenMDB(LlenaParaLeer());
    for (auto _ : state) {
        auto rs = db.OpenRecordset(QStringLiteral("select * from Preguntas"));
        long long suma = 0;
        while (!rs->Eof()) {
            suma += rs->Fields(QStringLiteral("Index"))->Value().toLongLong();
            suma += rs->Fields(QStringLiteral("Titulo"))->Value().toString().size();
            suma += rs->Fields(QStringLiteral("Texto"))->Value().toString().size();
            suma += rs->Fields(QStringLiteral("Resp1"))->Value().toString().size();
            suma += rs->Fields(QStringLiteral("Resp2"))->Value().toString().size();
            suma += rs->Fields(QStringLiteral("Correcta"))->Value().toInt();
            suma += rs->Fields(QStringLiteral("Nivel"))->Value().toInt();
            suma += rs->Fields(QStringLiteral("Activa"))->Value().toBool();
            rs->MoveNext();
        }
        benchmark::DoNotOptimize(suma);
    }
}

// Loading alone, to tell the cost of reading rows in from the cost of
// walking them.
void AbreRecordset(benchmark::State& state)
{
    cDatabase db;
    db.OpenMDB(LlenaParaLeer());
    for (auto _ : state) {
        auto rs = db.OpenRecordset(QStringLiteral("select * from Preguntas"));
        benchmark::DoNotOptimize(rs->RecordCount());
    }
}

void LeeSQLite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(LlenaParaLeer().toUtf8().constData(), &db);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select * from Preguntas", -1, &st, nullptr);
        long long suma = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            suma += sqlite3_column_int64(st, 0);
            for (int c = 1; c <= 4; ++c)
                suma += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                          sqlite3_column_bytes(st, c)).size();
            suma += sqlite3_column_int(st, 5) + sqlite3_column_int(st, 6) + (sqlite3_column_int(st, 7) != 0);
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(suma);
    }
    sqlite3_close(db);
}

BENCHMARK(EscribeRecordset)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EscribeSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LeeRecordset)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AbreRecordset)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LeeSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

class Reportero : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) tiempos[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> tiempos;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Reportero r;
    benchmark::RunSpecifiedBenchmarks(&r);
    auto razon = [&](const char* a, const char* b) {
        const auto ia = r.tiempos.find(a), ib = r.tiempos.find(b);
        return (ia == r.tiempos.end() || ib == r.tiempos.end() || ib->second == 0) ? 0.0 : ia->second / ib->second;
    };
    std::printf("Escritura: recordset / SQLite = %.2f (objetivo <= 3)\n",
                razon("EscribeRecordset/iterations:3", "EscribeSQLite/iterations:3"));
    std::printf("Lectura:   recordset / SQLite = %.2f (objetivo <= 2)\n",
                razon("LeeRecordset/iterations:3", "LeeSQLite/iterations:3"));
    return 0;
}
