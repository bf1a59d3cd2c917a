// Writing and reading question-like rows through cRecordset against the same
// work done with bare SQLite prepared statements, paired round by round, at
// 1,000 to 1,000,000 rows. Goals: reads within 1.5x, writes within 2x. Beside
// each read: the memory one open recordset holds per row.
// Also a package's table read in slices with the step querying the same
// connection between rows, read ahead and on one thread.
#include "Pareado.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/cTableDef.h"
#include "data/Motor.h"
#include "platform/Reloj.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>

namespace {

// Created on the first call and shared by all the benchmarks of the run, so a file one call writes
// is still there for a later one. The static object removes the folder and its files when the
// process ends.
QTemporaryDir& Carpeta()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-bench-XXXXXX"));
    return dir;
}

QString Ruta(const QString& nombre) { return Carpeta().filePath(nombre); }

// The order of the AddField calls is part of the contract: Lee's bare side reads by position, with
// Index at 0, the four texts at 1 to 4, then Correcta, Nivel and Activa at 5, 6 and 7.
// InsertaSQLite gives no value for Index, so the table itself must number the rows.
void CreaTabla(cDatabase& db)
{
    // A failure to remove the table is swallowed, so a file that does not have it yet goes
    // straight on to the creation.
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

// Both writers take their titles from here, which keeps the stored rows equal. The accent matters
// to the sums: "número" is 6 units in a QString but 7 bytes in UTF-8, so both readers count
// QString sizes and not bytes.
QString Titulo(int i) { return QStringLiteral("Pregunta número %1 sobre el temario").arg(i); }
const QString kTexto = QStringLiteral("¿Cuál de las siguientes respuestas es la correcta? Elija una de ellas.");

// Checks one SQLite result against the code expected at that point, which is SQLITE_ROW or
// SQLITE_DONE for a step and SQLITE_OK elsewhere. Callers pass a null db when closing, because the
// handle is gone by then and cannot be asked for its message.
void Ok(int rc, int esperado, sqlite3* db, const char* que)
{
    // The engine's own message is printed first, since Exige receives only the short label.
    if (rc != esperado)
        std::fprintf(stderr, "%s: %s\n", que, db ? sqlite3_errmsg(db) : "");
    pareado::Exige(rc == esperado, que);
}

// The bare side: a prepared insert of every row, in one transaction.
void InsertaSQLite(sqlite3* db, int filas)
{
    // Without this transaction each insert would commit on its own, and the commits would dominate
    // the time. The recordset side has its pair in BeginTrans and CommitTrans.
    Ok(sqlite3_exec(db, "begin;", nullptr, nullptr, nullptr), SQLITE_OK, db, "begin");
    sqlite3_stmt* st = nullptr;
    Ok(sqlite3_prepare_v2(db,
                          "insert into Preguntas (Titulo, Texto, Resp1, Resp2, Correcta, Nivel, Activa) "
                          "values (?, ?, ?, ?, ?, ?, ?)",
                          -1, &st, nullptr),
       SQLITE_OK, db, "prepare insert");
    // Each text outlives its step: bound without a copy.
    const QByteArray texto = kTexto.toUtf8();
    // Bound once, outside the loop: sqlite3_reset keeps the bindings, so each row reuses this
    // text.
    Ok(sqlite3_bind_text(st, 2, texto.constData(), int(texto.size()), SQLITE_STATIC), SQLITE_OK, db, "bind");
    for (int i = 0; i < filas; ++i) {
        // t has to live until its own step has run. The next turn binds parameter 1 again before
        // stepping, so the pointer to the old bytes is not read.
        const QByteArray t = Titulo(i).toUtf8();
        Ok(sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_STATIC), SQLITE_OK, db, "bind");
        Ok(sqlite3_bind_text(st, 3, "Primera", -1, SQLITE_STATIC), SQLITE_OK, db, "bind");
        Ok(sqlite3_bind_text(st, 4, "Segunda", -1, SQLITE_STATIC), SQLITE_OK, db, "bind");
        // Small repeating values that follow from the row number: row 7 gets Correcta 3 and Nivel
        // 2.
        Ok(sqlite3_bind_int(st, 5, i % 4), SQLITE_OK, db, "bind");
        Ok(sqlite3_bind_int(st, 6, i % 5), SQLITE_OK, db, "bind");
        // Stored as -1 while the recordset side writes true. Lee tests this column with != 0 on
        // its bare side, so an active row adds 1 to the sum, the same as toBool gives.
        Ok(sqlite3_bind_int(st, 7, -1), SQLITE_OK, db, "bind");
        Ok(sqlite3_step(st), SQLITE_DONE, db, "insert");
        // The statement must be reset before the next turn binds to it; sqlite3_bind returns
        // SQLITE_MISUSE on a statement that has been stepped and not reset.
        Ok(sqlite3_reset(st), SQLITE_OK, db, "reset");
        // Asks for the number the table gave the new row. Nothing uses it, so DoNotOptimize keeps
        // the result from being discarded.
        benchmark::DoNotOptimize(sqlite3_last_insert_rowid(db));
    }
    Ok(sqlite3_finalize(st), SQLITE_OK, db, "finalize");
    Ok(sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr), SQLITE_OK, db, "commit");
}

// Each side writes to a file of its own with the same table, so neither waits for the other's
// locks or grows the other's file. Both lambdas empty the table before starting the clock, then
// time the whole transaction, commit included.
void Escribe(benchmark::State& state)
{
    const int filas = int(state.range(0));
    const QString rutaRs = Ruta(QStringLiteral("rs%1.mdb").arg(filas));
    const QString rutaBase = Ruta(QStringLiteral("bare%1.mdb").arg(filas));
    cDatabase::CreateMDB(rutaRs);
    cDatabase::CreateMDB(rutaBase);
    cDatabase db;
    db.OpenMDB(rutaRs);
    CreaTabla(db);
    {
        // The block closes this cDatabase before the bare connection opens the same file.
        cDatabase otra;
        otra.OpenMDB(rutaBase);
        CreaTabla(otra);
    }
    sqlite3* bare = nullptr;
    Ok(sqlite3_open(rutaBase.toUtf8().constData(), &bare), SQLITE_OK, bare, "open");
    // WAL mode is stored in the file, while the cache size set below belongs to the connection and
    // has to be given again on each one that is opened.
    Ok(sqlite3_exec(bare, "pragma journal_mode=wal;", nullptr, nullptr, nullptr), SQLITE_OK, bare, "wal");
    // The same page cache as the program's connection.
    Ok(sqlite3_exec(bare, "pragma cache_size = -16384;", nullptr, nullptr, nullptr), SQLITE_OK, bare, "cache");

    // The delete stays outside Cronometra: each round starts from an empty table, and only the
    // inserting is timed.
    auto recordset = [&] {
        db.Execute(QStringLiteral("delete from Preguntas"));
        return pareado::Cronometra([&] {
            db.BeginTrans();
            // The table has just been emptied, so this select finds no rows and the recordset
            // serves only to add them.
            auto rs = db.OpenRecordset(QStringLiteral("select * from Preguntas"));
            // The fields are looked up by name once, before the loop, and the same objects take
            // the values of each row that AddNew starts. Looking them up inside the loop would add
            // seven searches per row to the time.
            auto titulo = rs->Fields(QStringLiteral("Titulo")), texto = rs->Fields(QStringLiteral("Texto"));
            auto r1 = rs->Fields(QStringLiteral("Resp1")), r2 = rs->Fields(QStringLiteral("Resp2"));
            auto correcta = rs->Fields(QStringLiteral("Correcta")), nivel = rs->Fields(QStringLiteral("Nivel"));
            auto activa = rs->Fields(QStringLiteral("Activa"));
            for (int i = 0; i < filas; ++i) {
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
        });
    };
    auto base = [&] {
        Ok(sqlite3_exec(bare, "delete from Preguntas;", nullptr, nullptr, nullptr), SQLITE_OK, bare, "delete");
        return pareado::Cronometra([&] { InsertaSQLite(bare, filas); });
    };
    // The 2.0 is the goal for writes, the recordset's time against the bare one. Both lambdas
    // return the seconds Cronometra measured, without their deletes.
    pareado::Ronda(state, "escritura/" + std::to_string(filas), 2.0, recordset, base);
    // sqlite3_close returns SQLITE_BUSY while a statement is still open, so this check also shows
    // that the rounds finalized theirs.
    Ok(sqlite3_close(bare), SQLITE_OK, nullptr, "close");
}

// A file with the rows, made once per size with bare SQLite.
QString ParaLeer(int filas)
{
    // Remembers the path for each row count, so asking again for the same size costs a lookup and
    // not another million inserts.
    static std::map<int, QString> hechas;
    if (auto it = hechas.find(filas); it != hechas.end())
        return it->second;
    const QString ruta = Ruta(QStringLiteral("leer%1.mdb").arg(filas));
    cDatabase::CreateMDB(ruta);
    {
        cDatabase db;
        db.OpenMDB(ruta);
        CreaTabla(db);
    }
    sqlite3* db = nullptr;
    Ok(sqlite3_open(ruta.toUtf8().constData(), &db), SQLITE_OK, db, "open");
    // Runs outside any clock; here the function only fills the file that both sides of Lee will
    // read.
    InsertaSQLite(db, filas);
    Ok(sqlite3_close(db), SQLITE_OK, nullptr, "close");
    // Recorded last, once the rows are committed and the connection is closed.
    return hechas[filas] = ruta;
}

// Bytes the process holds through malloc. glibc serves large blocks by mmap and counts them apart
// in hblkhd, so uordblks alone would miss big buffers.
size_t MemoriaEnUso()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Both sides read the same file and add up the same values: the numbers, the text lengths and 1
// for an active row. The sums keep the reads from being optimized away and, compared at the end,
// prove that both saw the same data.
void Lee(benchmark::State& state)
{
    const int filas = int(state.range(0));
    const QString ruta = ParaLeer(filas);
    cDatabase db;
    db.OpenMDB(ruta);
    sqlite3* bare = nullptr;
    Ok(sqlite3_open(ruta.toUtf8().constData(), &bare), SQLITE_OK, bare, "open");
    Ok(sqlite3_exec(bare, "pragma cache_size = -16384;", nullptr, nullptr, nullptr), SQLITE_OK, bare, "cache");
    long long sumaRs = 0, sumaBase = 0;
    size_t porFila = 0;

    // Small results are read several times a call.
    const int veces = std::max(1, 100000 / filas);
    auto recordset = [&] {
        return pareado::Cronometra([&] {
            // The number of passes is 100000 / filas but at least one: 1,000 rows are read 100
            // times, 10,000 rows 10 times, and a million rows once, where the division gives 0.
            for (int v = 0; v < veces; ++v) {
                auto rs = db.OpenRecordset(QStringLiteral("select * from Preguntas"));
                long long suma = 0;
                while (!rs->Eof()) {
                    // Here the fields are looked up by name on each row, so that search is part of
                    // the measured cost, unlike in LeeCortas and LeeDelante, which look them up
                    // before their row loops.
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
                // Holds the sum of one pass, not of all of them; the bare side does the same, so
                // the two compare whatever veces is.
                sumaRs = suma;
            }
        });
    };
    auto base = [&] {
        return pareado::Cronometra([&] {
            for (int v = 0; v < veces; ++v) {
                sqlite3_stmt* st = nullptr;
                Ok(sqlite3_prepare_v2(bare, "select * from Preguntas", -1, &st, nullptr), SQLITE_OK, bare, "prepare");
                long long suma = 0;
                int rc;
                // The loop ends on any code other than SQLITE_ROW, so rc is kept and checked
                // afterwards to tell the end of the rows from an error.
                while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                    suma += sqlite3_column_int64(st, 0);
                    for (int c = 1; c <= 4; ++c)
                        suma += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                  sqlite3_column_bytes(st, c)).size();
                    suma += sqlite3_column_int(st, 5) + sqlite3_column_int(st, 6) + (sqlite3_column_int(st, 7) != 0);
                }
                Ok(rc, SQLITE_DONE, bare, "step");
                Ok(sqlite3_finalize(st), SQLITE_OK, bare, "finalize");
                sumaBase = suma;
            }
        });
    };
    {
        // Taken before the rounds and outside the clock. The difference covers whatever the
        // process allocates while the recordset opens, not just its rows, and the division drops
        // the fraction: 2,505,000 bytes over 10,000 rows gives 250. The block frees the recordset
        // before the timing starts.
        const size_t antes = MemoriaEnUso();
        auto rs = db.OpenRecordset(QStringLiteral("select * from Preguntas"));
        pareado::Exige(rs->RecordCount() == filas, "el recordset no tiene todas las filas");
        porFila = (MemoriaEnUso() - antes) / size_t(filas);
    }
    pareado::Ronda(state, "lectura/" + std::to_string(filas), 1.5, recordset, base,
                   "memoria de un recordset abierto: " + std::to_string(porFila) + " bytes por fila");
    // Has to come after Ronda, which runs the lambdas that fill both sums.
    pareado::Exige(sumaRs == sumaBase, "el recordset y SQLite leen distinto");
    Ok(sqlite3_close(bare), SQLITE_OK, nullptr, "close");
}

// Short reads as a window makes them: 40 rows of a student's sessions (a
// date, a text and three numbers), chosen by a condition and sorted, opened
// again and again. "misma": the same statement every time (a window chosen
// again); "distinta": each student's own (the teacher going down the list).
// Per call the bare side prepares, steps and finalizes its statement, reading
// the texts (the date too) through fromUtf8.
constexpr int kAlumnosCortas = 200;

// A file of the bench's folder written once by the engine alone; its path.
QString EscribeUnaVez(const QString& nombre, const char* sql)
{
    const QString ruta = Ruta(nombre);
    // The folder is new in each run, so a file found here was written by an earlier call of this
    // same process.
    if (QFileInfo::exists(ruta))
        return ruta;
    sqlite3* db = nullptr;
    Ok(sqlite3_open(ruta.toUtf8().constData(), &db), SQLITE_OK, db, "open");
    // sqlite3_exec runs the statements of the script in order and stops at the first that fails;
    // the file's name then serves as the label.
    Ok(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK, db, qPrintable(nombre));
    Ok(sqlite3_close(db), SQLITE_OK, nullptr, "close");
    return ruta;
}

// Makes 8,000 rows, 40 for each of 200 students, four hours apart going back from the morning of 5
// March 2004. Row i = 85 belongs to student 3 and is dated 20 hours earlier, 2004-03-04 12:00:00.
// A student's oldest row goes back 156 hours to 27 February at 20:00, so the date condition in
// LeeCortas still lets all 40 through.
QString ParaLecturasCortas()
{
    return EscribeUnaVez(QStringLiteral("cortas.mdb"),
                         "pragma journal_mode=wal;"
                         "create table Sesiones (\"Index\" integer primary key, Alumno integer, Fecha datetime, "
                         "Equipo varchar(50), Tests smallint, Duracion integer, Activa bit);"
                         "create index SesAlumno on Sesiones (Alumno);"
                         "with recursive s(i) as (select 0 union all select i + 1 from s where i < 7999) "
                         "insert into Sesiones (Alumno, Fecha, Equipo, Tests, Duracion, Activa) select 1 + i / 40, "
                         "datetime('2004-03-05 08:00:00', '-' || ((i % 40) * 4) || ' hours'), 'AULA-' || i, i % 4, "
                         "3600, 0 from s;");
}

void LeeCortas(benchmark::State& state)
{
    const bool distinta = state.range(0) != 0;
    // Local dates are read as the programs read them: the zone named once.
    Reloj::FijaZonaDelSistema();
    const QString ruta = ParaLecturasCortas();
    cDatabase db;
    db.OpenMDB(ruta);
    sqlite3* bare = nullptr;
    Ok(sqlite3_open(ruta.toUtf8().constData(), &bare), SQLITE_OK, bare, "open");
    Ok(sqlite3_exec(bare, "pragma cache_size = -16384;", nullptr, nullptr, nullptr), SQLITE_OK, bare, "cache");
    constexpr int kVeces = 200;
    long long sumaRs = 0, sumaBase = 0;
    // With "distinta", v from 0 to 199 gives students 1 to 200, each once per round; with "misma"
    // it is student 7 each time. All have 40 rows, so the two cases read the same amount.
    auto alumno = [&](int v) { return distinta ? 1 + v % kAlumnosCortas : 7; };
    auto recordset = [&] {
        return pareado::Cronometra([&] {
            long long suma = 0;
            for (int v = 0; v < kVeces; ++v) {
                // The student's number is written into the statement and not bound, which is what
                // makes 200 different texts in one case and a single repeated text in the other.
                // The literal between # signs is month/day/year, the same limit the bare side
                // writes as 2004-02-27.
                auto rs = db.OpenRecordset(QStringLiteral("select * from Sesiones where Fecha >= #2/27/2004# and "
                                                          "Alumno = ")
                                           + QString::number(alumno(v)) + QStringLiteral(" order by Fecha desc;"));
                // Raw pointers, looked up once per opening and used only while rs is alive; they
                // must not be carried over to the next turn, which opens another recordset.
                cField *equipo = rs->Fields(QStringLiteral("Equipo")).get(),
                       *fecha = rs->Fields(QStringLiteral("Fecha")).get(),
                       *tests = rs->Fields(QStringLiteral("Tests")).get(),
                       *duracion = rs->Fields(QStringLiteral("Duracion")).get();
                for (; !rs->Eof(); rs->MoveNext()) {
                    suma += equipo->Value().toString().size();
                    suma += fecha->Value().toDateTime().date().day();
                    suma += tests->Value().toInt() + duracion->Value().toInt();
                }
            }
            sumaRs = suma;
        });
    };
    auto base = [&] {
        return pareado::Cronometra([&] {
            long long suma = 0;
            for (int v = 0; v < kVeces; ++v) {
                // Dates are stored as year-month-day text, so comparing and sorting them as text
                // gives the order in time.
                const QByteArray sql = "select * from Sesiones where Fecha >= '2004-02-27 00:00:00' and Alumno = "
                                       + QByteArray::number(alumno(v)) + " order by Fecha desc";
                sqlite3_stmt* st = nullptr;
                Ok(sqlite3_prepare_v2(bare, sql.constData(), int(sql.size()), &st, nullptr), SQLITE_OK, bare,
                   "prepare");
                int rc;
                while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                    const QString f = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                                        sqlite3_column_bytes(st, 2));
                    // Takes the day out of the text: "2004-03-04 12:00:00" gives "04" and adds 4,
                    // which must equal the day the recordset side gets from its QDateTime.
                    suma += QStringView(f).mid(8, 2).toInt();
                    suma += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                                              sqlite3_column_bytes(st, 3))
                                .size();
                    suma += sqlite3_column_int(st, 4) + sqlite3_column_int(st, 5);
                    // Reads the three columns the sum leaves out, so that the bare side too
                    // fetches each column of the select.
                    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 1)
                                             + sqlite3_column_int64(st, 6));
                }
                Ok(rc, SQLITE_DONE, bare, "step");
                Ok(sqlite3_finalize(st), SQLITE_OK, bare, "finalize");
            }
            sumaBase = suma;
        });
    };
    // Passes 0 where Lee passes its 1.5, as LeeDelante does for the row it shows without holding
    // it to a goal.
    pareado::Ronda(state, std::string("lectura corta/") + (distinta ? "distinta" : "misma"), 0, recordset, base,
                   "40 filas, " + std::to_string(kVeces) + " veces por ronda");
    pareado::Exige(sumaRs == sumaBase, "el recordset y SQLite leen distinto");
    Ok(sqlite3_close(bare), SQLITE_OK, nullptr, "close");
}

// A package's table read in slices as an import step reads it, the step
// asking the same connection for one row every few rows read, as the tests
// step asks for a test's list: on a connection opened as a package's (the
// next slice read ahead on a thread of its own, the step's statements
// waiting for the connection's lock) and on one of one thread. The bare side
// does the same on one thread: the rows stepped, each text through fromUtf8,
// and the same point query prepared once and run as often.
constexpr int kFilasDelante = 200000;
// Over 200,000 rows this makes 10,000 point queries in a round.
constexpr int kCadaCuantas = 20;

// The row count is written in the SQL as well as in kFilasDelante, which only feeds the label, so
// the two must change together. Names are an f, the number and 100 x's: row 7 has 102 characters.
// Otra holds one row, whose one-letter text adds 1 to the sum per query.
QString ParaLecturaDelante()
{
    return EscribeUnaVez(QStringLiteral("delante.mdb"),
                         "create table T (Num integer, Nombre text); begin;"
                         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
                         "insert into T select i, 'f' || i || printf('%.100c', 'x') from n; commit;"
                         "create table Otra (x integer primary key, y text); insert into Otra values (1, 'a');");
}

void LeeDelante(benchmark::State& state)
{
    const bool delante = state.range(0) != 0;
    const QString ruta = ParaLecturaDelante();
    long long sumaRs = 0, sumaBase = 0;
    auto recordset = [&] {
        cDatabase db;
        // The database is opened afresh for each round, before the clock starts, and closed after
        // it stops. The last argument is what separates the two cases: reading ahead or staying on
        // one thread.
        db.OpenMDB(ruta, true, delante);
        // The very connection the recordset reads from, so the queries made between rows compete
        // with the reading ahead. The reference is good only while db lives.
        cMotor& m = *db.GetConnection();
        return pareado::Cronometra([&] {
            // The numbers alone add up to 20,000,100,000, which does not fit in 32 bits.
            long long suma = 0;
            int filas = 0;
            // Opened with slices of 500 rows, so the whole table takes 400 of them.
            auto rs = db.OpenRecordset(QStringLiteral("select * from T order by rowid"), 500);
            do {
                // Looked up again for each slice, so no pointer obtained before SiguienteTramo is
                // used after it.
                cField *num = rs->Fields(QStringLiteral("Num")).get(), *nombre = rs->Fields(QStringLiteral("Nombre")).get();
                for (; !rs->Eof(); rs->MoveNext()) {
                    suma += num->Value().toLongLong() + nombre->Value().toString().size();
                    // The count runs on across slices, so the query falls on rows 20, 40, 60 and
                    // so on, exactly where the bare loop makes its own.
                    if (++filas % kCadaCuantas == 0)
                        suma += m.Consulta(QStringLiteral("select y from Otra where x = ?"), {1}).Celda(0, 0).toString().size();
                }
            } while (rs->SiguienteTramo());
            sumaRs = suma;
        });
    };
    auto base = [&] {
        sqlite3* bare = nullptr;
        // SQLITE_OPEN_NOMUTEX leaves out the connection's lock, which is allowed because only this
        // thread uses it. Opening read-only does not create a file, so ParaLecturaDelante must
        // have run first.
        Ok(sqlite3_open_v2(ruta.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr),
           SQLITE_OK, bare, "open");
        Ok(sqlite3_exec(bare, "pragma cache_size = -16384;", nullptr, nullptr, nullptr), SQLITE_OK, bare, "cache");
        const double t = pareado::Cronometra([&] {
            long long suma = 0;
            int filas = 0;
            sqlite3_stmt *st = nullptr, *punto = nullptr;
            Ok(sqlite3_prepare_v2(bare, "select * from T order by rowid", -1, &st, nullptr), SQLITE_OK, bare, "prepare");
            // Prepared once for the round. It is stepped and reset while st is halfway through its
            // rows, which SQLite permits for separate statements on one connection.
            Ok(sqlite3_prepare_v2(bare, "select y from Otra where x = ?", -1, &punto, nullptr), SQLITE_OK, bare,
               "prepare");
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                suma += sqlite3_column_int64(st, 0)
                        + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                            sqlite3_column_bytes(st, 1))
                              .size();
                if (++filas % kCadaCuantas == 0) {
                    Ok(sqlite3_bind_int(punto, 1, 1), SQLITE_OK, bare, "bind");
                    Ok(sqlite3_step(punto), SQLITE_ROW, bare, "step");
                    suma += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(punto, 0)),
                                              sqlite3_column_bytes(punto, 0))
                                .size();
                    // Ends the query after its only row, without stepping on to SQLITE_DONE, and
                    // leaves the statement ready for the next bind.
                    Ok(sqlite3_reset(punto), SQLITE_OK, bare, "reset");
                }
            }
            Ok(rc, SQLITE_DONE, bare, "step");
            // Both statements have to be finalized before the sqlite3_close below, which would
            // otherwise return SQLITE_BUSY.
            sqlite3_finalize(punto);
            sqlite3_finalize(st);
            sumaBase = suma;
        });
        Ok(sqlite3_close(bare), SQLITE_OK, nullptr, "close");
        return t;
    };
    // On a connection of one thread the same reading is held to the reads'
    // goal; read ahead, it is shown beside it.
    pareado::Ronda(state, delante ? "tramos leidos delante" : "tramos en un hilo", delante ? 0 : 1.5, recordset, base,
                   std::to_string(kFilasDelante) + " filas en tramos de 500, una consulta cada "
                       + std::to_string(kCadaCuantas));
    pareado::Exige(sumaRs == sumaBase, "el recordset y SQLite leen distinto");
}

} // namespace

// Arg reaches the function as state.range(0): here 0 is "misma" and 1 is "distinta". Iterations
// fixes the number of rounds instead of letting the library choose it, and UseManualTime reports
// the times handed over by the code rather than the length of the whole turn, which includes
// untimed preparation.
BENCHMARK(LeeCortas)->Arg(0)->Arg(1)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
// Here 0 is the connection of one thread, held to 1.5, and 1 is the one that reads ahead.
BENCHMARK(LeeDelante)->Arg(0)->Arg(1)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
// The argument is the row count; ParaLeer makes one file for each size.
BENCHMARK(Lee)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Escribe)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
VELMORA_BENCH_MAIN();
