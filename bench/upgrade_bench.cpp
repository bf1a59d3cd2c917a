// The upgrade of a 1.0 database holding 50,000 questions, 1,000 students and
// 20,000 results to the current version, paired round by round against two
// floors in bare SQLite and C++: the same steps done bare (the copy aside,
// the new tables, columns and indexes, the answers numbered, the category
// paths made a tree, every result graded), goal 1.5x; and, for comparison
// with earlier figures, copying the same rows into fresh tables (which does
// less than the upgrade must). Printed beside the first: the three slowest
// parts of the upgrade (all of them with VELMORA_PASOS set).
#include "Pareado.h"
#include "data/ControlVersiones.h"
#include "data/Contexto.h"
#include "data/Esquema.h"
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
#include <set>
#include <tuple>

namespace {

// The counts multiply out to 500 * 40 = 20,000 rows in PregTest and 20,000 * 10 = 200,000 in
// Respuestas. kRespuestasPorResultado must not exceed kPregsPorTest, or answers would name
// questions their test does not hold.
constexpr int kPreguntas = 50000, kAlumnos = 1000, kResultados = 20000, kTests = 500, kPregsPorTest = 40,
              kRespuestasPorResultado = 10;

// Compares a SQLite result code with the one wanted, prints the connection's own message on a
// mismatch and leaves the verdict to pareado::Exige. db may be null, in which case the message is
// left empty.
void Ok(sqlite3* db, int rc, int esperado, const char* que)
{
    if (rc != esperado)
        std::fprintf(stderr, "%s: %s\n", que, db ? sqlite3_errmsg(db) : "");
    pareado::Exige(rc == esperado, que);
}

// Owns one prepared statement on a borrowed connection. It must go out of scope before
// sqlite3_close, which refuses with SQLITE_BUSY while a statement is still alive; the blocks in
// Filas and the separate functions see to that.
struct Sentencia {
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
    Sentencia(sqlite3* db, const char* sql) : db(db) { Ok(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK, sql); }
    ~Sentencia() { sqlite3_finalize(st); }
    void Paso()
    {
        Ok(db, sqlite3_step(st), SQLITE_DONE, "insert");
        // Without the reset the next sqlite3_bind call would be refused as misuse. Bindings
        // survive it, so a caller must bind again whatever changes.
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
            // The three levels repeat every 140 questions (20 themes, 7 parts, and a third level
            // that follows the parity of i), so 50,000 rows hold 140 distinct category paths. Half
            // of them stop at the second level.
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
                // Test 1 gets questions 42 to 81 and test 500 gets 20002 to 20041, so no question
                // is repeated within a test. The + 1 after the remainder keeps the number in 1 to
                // kPreguntas.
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
                // The same formula as for PregTest, with k stopping at 10: the answers go to the
                // first ten questions of the result's own test. Were the two to differ, the join
                // that numbers the answers could find no row for them.
                sqlite3_bind_int(a.st, 2, (test * kPregsPorTest + k) % kPreguntas + 1);
                // Answers run from 0 to 3 while Correcta runs from 1 to 3, so a 0 is graded as a
                // mistake.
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
    // A collation belongs to the connection and not to the file, so it is registered on each open,
    // before any statement that needs kColacionTexto to compare or index text.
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
    // Brings the log's pages into the main file and empties the log, because later only the .mdb
    // file is copied.
    Ok(db, sqlite3_exec(db, "pragma wal_checkpoint(truncate)", nullptr, nullptr, nullptr), SQLITE_OK, "checkpoint");
    Ok(db, sqlite3_close(db), SQLITE_OK, "close");
    return ruta;
}

void Ej(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "%s\n%s\n", error ? error : "", qPrintable(sql));
    sqlite3_free(error);
    pareado::Exige(rc == SQLITE_OK, "suelo");
}

QString Q(const QString& nombre) { return u'"' + nombre + u'"'; }

// The columns and tables 2.10 has and 1.0 lacks, every new column filled in
// one pass over its table; or, with indices, the indexes, made once the rows
// are written.
void Esquema210(sqlite3* db, bool indices)
{
    // The two schemas are matched by name. A table missing from 1.0 is created by the first call,
    // from nuevas at the end, so the call with indices set passes over it.
    const EsquemaBD& antes = EsquemaPlantilla();
    EsquemaBD nuevas;
    for (const TablaEsquema& t : EsquemaActual().tablas) {
        const TablaEsquema* v = antes.Tabla(t.nombre);
        if (!v) {
            if (!indices)
                nuevas.tablas.append(t);
            continue;
        }
        if (indices) {
            for (const IndiceEsquema& i : t.indices)
                if (!v->Indice(i.nombre)) {
                    QStringList campos;
                    for (const QString& c : i.campos)
                        campos << Q(c);
                    Ej(db, u"create index "_qs + Q(NombreIndiceSQLite(t, i)) + u" on "_qs + Q(t.nombre) + u" ("_qs
                               + campos.join(u", "_qs) + u')');
                }
            continue;
        }
        QStringList valores;
        for (const ColumnaEsquema& c : t.columnas) {
            if (v->Columna(c.nombre))
                continue;
            // valores gathers a starting value for the rows already there: empty text for Text and
            // Memo, 0 for the other types, and nothing for dates.
            Ej(db, u"alter table "_qs + Q(t.nombre) + u" add column "_qs + Q(c.nombre) + u' ' + TipoSQLite(c));
            if (c.tipo == TipoEsquema::Text || c.tipo == TipoEsquema::Memo)
                valores << Q(c.nombre) + u" = ''"_qs;
            else if (c.tipo != TipoEsquema::Date)
                valores << Q(c.nombre) + u" = 0"_qs;
        }
        if (!valores.isEmpty())
            Ej(db, u"update "_qs + Q(t.nombre) + u" set "_qs + valores.join(u", "_qs));
    }
    for (const QString& sql : SentenciasSQLite(nuevas))
        Ej(db, sql);
}

// The old category texts of each table become nodes of one tree under
// its root, and each row points at its node.
void ArbolCategorias(sqlite3* db)
{
    Sentencia nodo(db, "insert into Categs2 (Madre, Nombre, Descrip) values (?, ?, '')");
    // Maps a full path such as Preguntas/Tema 1/Parte 1 to its node. With the table and parents in
    // the key, a Parte 1 under two themes gives two nodes.
    std::map<QString, sqlite3_int64> ids;
    auto crea = [&](sqlite3_int64 madre, const QString& nombre) {
        const QByteArray n = nombre.toUtf8();
        sqlite3_bind_int64(nodo.st, 1, madre);
        sqlite3_bind_text(nodo.st, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        nodo.Paso();
        // Must follow the insert at once: a later insert on this connection, such as one into
        // temp.mapa, would replace the value.
        return sqlite3_last_insert_rowid(db);
    };
    const sqlite3_int64 raiz = crea(0, QStringLiteral("/"));
    Ej(db, QStringLiteral("create temp table mapa (c1 text, c2 text, c3 text, id integer)"));
    for (const char* tabla : {"Preguntas", "Imagenes", "Textos", "Tests"}) {
        const QString t = QString::fromLatin1(tabla);
        const sqlite3_int64 base = crea(raiz, t == u"Imagenes"_qs ? QStringLiteral("Imágenes") : t);
        // Rows left from the previous table would match the same texts here and point at that
        // table's nodes.
        Ej(db, QStringLiteral("delete from temp.mapa"));
        // Works on distinct combinations rather than rows: 140 for the questions Filas writes,
        // which become 20 + 140 + 70 = 230 nodes below the table's own.
        Sentencia lee(db, ("select distinct Categ1, Categ2, Categ3 from " + t.toStdString()).c_str());
        Sentencia mapa(db, "insert into temp.mapa values (?, ?, ?, ?)");
        while (sqlite3_step(lee.st) == SQLITE_ROW) {
            sqlite3_int64 madre = base;
            QString ruta = t;
            for (int k = 0; k < 3; ++k) {
                const auto* c = reinterpret_cast<const char*>(sqlite3_column_text(lee.st, k));
                const QString nombre = c ? QString::fromUtf8(c).trimmed() : QString();
                // The first blank level ends the path, and the row points at the deepest node
                // reached: Tema 2, Parte 2 and an empty third text give the node Parte 2. With no
                // first level it is the table's own node.
                if (nombre.isEmpty())
                    break;
                ruta += u'/' + nombre;
                auto it = ids.find(ruta);
                if (it == ids.end())
                    it = ids.emplace(ruta, crea(madre, nombre)).first;
                madre = it->second;
            }
            // The map keeps the texts exactly as read, not the trimmed ones, because the update
            // compares them with the untouched columns.
            for (int k = 0; k < 3; ++k)
                sqlite3_bind_value(mapa.st, k + 1, sqlite3_column_value(lee.st, k));
            sqlite3_bind_int64(mapa.st, 4, madre);
            mapa.Paso();
        }
        sqlite3_reset(lee.st);
        Ej(db, QStringLiteral("create index if not exists temp.mapa_c on mapa (c1, c2, c3)"));
        // The comparison uses is and not =, so that null matches null; with = a row holding a null
        // level would keep its old Categ.
        Ej(db, u"update "_qs + t + u" set Categ = m.id from temp.mapa m where m.c1 is "_qs + t + u".Categ1 and m.c2 is "_qs
                   + t + u".Categ2 and m.c3 is "_qs + t + u".Categ3"_qs);
    }
}

// Every result graded from its answers: questions, right and wrong answers,
// the grade out of 10 and whether it passes its test's limit of mistakes.
void Califica(sqlite3* db)
{
    std::map<sqlite3_int64, std::pair<int, int>> cuentas; // result: questions, right answers
    {
        // Respuestas.Test holds the number of the result, not of the test, so this groups by
        // result. The left join keeps an answer whose question is gone: it counts as a question
        // and not as right.
        Sentencia lee(db, "select r.Test, count(*), sum(case when r.Resp = q.Correcta then 1 else 0 end) from "
                          "Respuestas r left join Preguntas q on q.\"Index\" = r.Pregunta group by r.Test");
        while (sqlite3_step(lee.st) == SQLITE_ROW)
            cuentas[sqlite3_column_int64(lee.st, 0)] = {sqlite3_column_int(lee.st, 1), sqlite3_column_int(lee.st, 2)};
        sqlite3_reset(lee.st);
    }
    Sentencia lee(db, "select a.\"Index\", ifnull(t.MaxFallos, 0) from TestAlum a left join Tests t on t.\"Index\" = "
                      "a.Test");
    Sentencia escribe(db, "update TestAlum set NumPregs = ?, Aciertos = ?, Fallos = ?, Nota = ?, Aprobado = ? where "
                          "\"Index\" = ?");
    int n = 0;
    while (sqlite3_step(lee.st) == SQLITE_ROW) {
        const auto it = cuentas.find(sqlite3_column_int64(lee.st, 0));
        const int preguntas = it == cuentas.end() ? 0 : it->second.first;
        const int aciertos = it == cuentas.end() ? 0 : it->second.second;
        const int fallos = preguntas - aciertos;
        sqlite3_bind_int(escribe.st, 1, preguntas);
        sqlite3_bind_int(escribe.st, 2, aciertos);
        sqlite3_bind_int(escribe.st, 3, fallos);
        // Result 1 sat test 2 and answered questions 82 to 91 with 2, 3, 0, 1, 2, 3, 0, 1, 2, 3,
        // where 2, 3, 1, 2, 3, 1, 2, 3, 1, 2 were right: 2 of 10, so a grade of 2.0. The check on
        // preguntas avoids dividing by zero.
        sqlite3_bind_double(escribe.st, 4, preguntas ? 10.0 * aciertos / preguntas : 0.0);
        // A pass is stored as -1 and a fail as 0. With a limit of 4, the 8 mistakes of result 1
        // fail.
        sqlite3_bind_int(escribe.st, 5, fallos <= sqlite3_column_int(lee.st, 1) ? -1 : 0);
        sqlite3_bind_int64(escribe.st, 6, sqlite3_column_int64(lee.st, 0));
        escribe.Paso();
        ++n;
    }
    sqlite3_reset(lee.st);
    pareado::Exige(n == kResultados, "resultados calificados");
}

// The upgrade's steps done bare, in one transaction, after the copy aside.
double SueloHonrado(const QString& ruta)
{
    return pareado::Cronometra([&] {
        sqlite3* db = Abre(ruta);
        // VACUUM cannot run inside a transaction, so the copy is made before begin. Its target
        // must not already hold a database, hence the removal of the .copia file after each round.
        Ej(db, u"vacuum into '"_qs + ruta + u".copia'"_qs);
        Ej(db, QStringLiteral("begin"));
        Esquema210(db, false);
        Ej(db, QStringLiteral("update Respuestas set NumPreg = p.NumPreg from TestAlum t, PregTest p where "
                              "Respuestas.Test = t.\"Index\" and t.Test = p.Test and Respuestas.Pregunta = p.Preg"));
        ArbolCategorias(db);
        Califica(db);
        Esquema210(db, true);
        Ej(db, QStringLiteral("commit"));
        Ok(db, sqlite3_close(db), SQLITE_OK, "close");
    });
}

void BM_Actualizacion(benchmark::State& state, bool honrado)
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
            // The shared context now points at a local object, so it must be cleared again before
            // bd goes out of scope.
            c.bd = &bd;
            c.creadorPropio = 1;
            c.hashContraseña = [](QString& s) { return HashContraseña(s); };
            InstalaCalificacion();
            bool actualizar = true;
            // The clock covers just the check that performs the upgrade; copying the file, opening
            // it and setting up the context stay outside.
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
    auto suelo = [&] {
        const QString ruta = Carpeta().filePath(QStringLiteral("suelo%1.mdb").arg(++n));
        pareado::Exige(QFile::copy(fuente, ruta), "copia de la base 1.0");
        const double segundos = SueloHonrado(ruta);
        for (const QString& f : {ruta, ruta + QStringLiteral(".copia"), ruta + QStringLiteral("-wal"),
                                 ruta + QStringLiteral("-shm")})
            QFile::remove(f);
        return segundos;
    };
    if (!honrado) {
        pareado::Ronda(state, "actualizacion / copia de filas", 0, actualiza, copia);
        return;
    }
    pareado::Ronda(state, "actualizacion / mismos pasos", 1.5, actualiza, suelo);
    std::vector<std::pair<double, QString>> orden;
    for (const auto& [nombre, v] : pasos)
        orden.emplace_back(pareado::Mediana(v), nombre);
    std::sort(orden.rbegin(), orden.rend());
    std::string nota = "partes mas lentas (mediana):";
    // Seconds become whole milliseconds, rounded: 0.0126 gives 12.6 + 0.5 = 13.1, so 13.
    // VELMORA_PASOS counts as set even when empty, and fewer than three steps end the loop early.
    for (size_t i = 0; i < orden.size() && i < size_t(std::getenv("VELMORA_PASOS") ? orden.size() : 3); ++i)
        nota += " " + orden[i].second.toStdString() + " " + std::to_string(int(orden[i].first * 1000 + 0.5)) + " ms";
    pareado::Nota(nota);
}
BENCHMARK_CAPTURE(BM_Actualizacion, mismos_pasos, true)
    ->Iterations(pareado::Rondas())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Actualizacion, copia_de_filas, false)
    ->Iterations(pareado::Rondas())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the benchmarks have run, when the rounds and notes have been passed to pareado.
    pareado::Imprime();
    return 0;
}
