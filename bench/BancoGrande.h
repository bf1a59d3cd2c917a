#pragma once
// What the benchmarks of a school's bank share: the bare reads, its tree of
// categories and the text order the program's connection registers.
#include "data/Consultas.h"
#include "data/EsquemaSQLite.h"

#include "Pareado.h"

#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace banco {

inline void Ok(int rc, sqlite3* db, const char* que)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        std::fprintf(stderr, "%s: %s\n", que, db ? sqlite3_errmsg(db) : "");
    pareado::Exige(rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW, que);
}

inline void Exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "%s\n%s\n", error ? error : "", qPrintable(sql));
    sqlite3_free(error);
    pareado::Exige(rc == SQLITE_OK, "montaje");
}

// Every row of a statement, every text through fromUtf8 as the program reads
// them; the number of rows. With filas, each row's cells as one line of text
// (tab between cells), for a bare list to show.
inline std::int64_t Lee(sqlite3* db, const char* sql, std::initializer_list<std::int64_t> valores = {},
                        QStringList* filas = nullptr)
{
    sqlite3_stmt* st = nullptr;
    Ok(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
    int k = 0;
    for (std::int64_t v : valores)
        sqlite3_bind_int64(st, ++k, v);
    std::int64_t n = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++n;
        const int columnas = sqlite3_column_count(st);
        QString linea;
        for (int c = 0; c < columnas; ++c) {
            if (filas && c > 0)
                linea += u'\t';
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                    sqlite3_column_bytes(st, c));
                benchmark::DoNotOptimize(s);
                if (filas)
                    linea += s;
            } else {
                const std::int64_t v = sqlite3_column_int64(st, c);
                benchmark::DoNotOptimize(v);
                if (filas)
                    linea += QString::number(v);
            }
        }
        if (filas)
            filas->append(std::move(linea));
    }
    Ok(rc, db, sql);
    sqlite3_finalize(st);
    return n;
}

// The category tree: /Preguntas with 7 children, 8 below each and 8 below
// those, 511 nodes.
inline std::vector<std::int32_t> Categorias()
{
    std::vector<std::int32_t> c;
    for (int a = 0; a < 7; ++a) {
        const QString ra = QStringLiteral("/Preguntas/Área %1").arg(a + 1);
        c.push_back(BuscaOCreaCategoria(ra));
        for (int b = 0; b < 8; ++b) {
            const QString rb = ra + QStringLiteral("/Tema %1").arg(b + 1);
            c.push_back(BuscaOCreaCategoria(rb));
            for (int d = 0; d < 8; ++d)
                c.push_back(BuscaOCreaCategoria(rb + QStringLiteral("/Apartado %1").arg(d + 1)));
        }
    }
    return c;
}

// The file's text columns sort without regard to case, as the program's
// connection registers it. ASCII letters are folded in place; a text with
// other characters is compared whole through QString from the first of them.
inline int ComparaSinCaso(void*, int n1, const void* a, int n2, const void* b)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    const int n = std::min(n1, n2);
    for (int i = 0; i < n; ++i) {
        unsigned cx = x[i], cy = y[i];
        if ((cx | cy) & 0x80)
            return QString::fromUtf8(reinterpret_cast<const char*>(x + i), n1 - i)
                .compare(QString::fromUtf8(reinterpret_cast<const char*>(y + i), n2 - i), Qt::CaseInsensitive);
        cx += cx - 'A' < 26u ? 32 : 0;
        cy += cy - 'A' < 26u ? 32 : 0;
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    return n1 < n2 ? -1 : n1 > n2 ? 1 : 0;
}

inline void RegistraColacion(sqlite3* db)
{
    sqlite3_create_collation(db, kColacionTexto, SQLITE_UTF8, nullptr, ComparaSinCaso);
}

// A school's bank in the open file db, already of the current version: for
// divisor 1, 100,000 questions over the categories cats, 2,000 tests, 5,000
// students and 1,000,000 answers (20 to a test taken), the student alumno
// first by name with 5,000 results, every 25th of his answers a doubt;
// divisor 10 the same ten times smaller.
inline void LlenaEscuela(sqlite3* db, const std::vector<std::int32_t>& cats, int divisor, int alumno,
                         int respuestasPorTest = 20)
{
    const int preguntas = 100000 / divisor, tests = 2000 / divisor, alumnos = 5000 / divisor;
    const int suyos = 5000 / divisor, ajenos = 45000 / divisor;

    banco::RegistraColacion(db);
    Exec(db, QStringLiteral("begin;"));
    Exec(db, QStringLiteral("create temp table cats (k integer primary key, id integer);"));
    for (size_t k = 0; k < cats.size(); ++k)
        Exec(db, QStringLiteral("insert into cats values (%1, %2);").arg(k).arg(cats[k]));
    const QString serie = QStringLiteral("with recursive s(i) as (select 1 union all select i + 1 from s where i < %1) ");
    Exec(db, serie.arg(preguntas)
                 + QStringLiteral("insert into Preguntas (\"Index\", Creador, Cod, Preg, Resp1, Resp2, Resp3, Resp4, "
                                  "NumResp, Correcta, Nivel, Categ, MultiResp) select i, 1, i, 'Pregunta ' || i || "
                                  "': ¿cuál de las respuestas siguientes es la correcta sobre el temario?', 'Primera', "
                                  "'Segunda', 'Tercera', 'Cuarta', 4, 1, 1 + i % 5, (select id from cats where k = i %% "
                                  "%1), 0 from s;")
                       .arg(int(cats.size()))
                       .replace(QStringLiteral("%%"), QStringLiteral("%")));
    Exec(db, serie.arg(tests)
                 + QStringLiteral("insert into Tests (\"Index\", Creador, Cod, Titulo, Autor, Fecha, Nivel, MaxFallos, "
                                  "MaxTiempo, Categ, Blancas, Supuesto, MultiResp, Cuenta) select i, 1, i, 'Test de "
                                  "repaso número ' || i, 'Autor', '2004-01-01 00:00:00', 1, 0, 30, 0, 0, 0, 0, 0 from s;"));
    Exec(db, serie.arg(alumnos)
                 + QStringLiteral("insert into Alumnos (\"Index\", Nombre, Num, Secc, Alumno, Dir, Poblacion, CP, "
                                  "Provincia, Tlf, Email, Grupo) select i, case when i = %1 then 'Aarón Abad' else "
                                  "'Alumno ' || substr('00000' || i, -5) end, i, 0, -1, 'Calle Mayor ' || i, "
                                  "'Pueblo', 28000 + i %% 100, 28, '600000000', 'alumno' || i || '@aula.es', 0 from s;")
                       .arg(alumno)
                       .replace(QStringLiteral("%%"), QStringLiteral("%")));
    // The student's results first (Index 1 .. suyos), then the others',
    // spread over the other students.
    Exec(db, serie.arg(suyos + ajenos)
                 + QStringLiteral("insert into TestAlum (\"Index\", Alumno, Test, Fecha, Estado, Tiempo, Aprobado, "
                                  "NumPreg, ModoTst, Serial, Nota, NumPregs, Aciertos, Fallos, Examen, Grupo, Curso) "
                                  "select i, case when i <= %1 then %2 else 2 + i %% %3 end, 1 + i %% %4, "
                                  "datetime('2003-09-01', '+' || (i %% 200) || ' days'), case when i %% 50 = 0 then 1 "
                                  "else 2 end, 600 + i %% 1500, case when i %% 3 = 0 then 0 else -1 end, 20, 0, 0, "
                                  "(i %% 100) / 10.0, 20, 20 - i %% 7, i %% 7, 0, 0, 0 from s;")
                       .arg(suyos)
                       .arg(alumno)
                       .arg(alumnos - 1)
                       .arg(tests)
                       .replace(QStringLiteral("%%"), QStringLiteral("%")));
    // 20 answers per result; a third wrong; every 25th of the student's a
    // doubt.
    Exec(db, serie.arg((suyos + ajenos) * respuestasPorTest)
                 + QStringLiteral("insert into Respuestas (Test, Pregunta, Resp, Tiempo, NumPreg, Duda) select "
                                  "1 + (i - 1) / %1, 1 + (i * 7919) %% %2, case when i %% 3 = 0 then 2 else 1 end, 30, "
                                  "1 + (i - 1) %% %1, case when i <= %3 and i %% 25 = 0 then -1 else 0 end from s;")
                       .arg(respuestasPorTest)
                       .arg(preguntas)
                       .arg(suyos * respuestasPorTest)
                       .replace(QStringLiteral("%%"), QStringLiteral("%")));
    Exec(db, serie.arg(10) + QStringLiteral("insert into TestEspera (Alumno, Test, ModoTst, Examen, Grupo, Curso) "
                                            "select %1, i, 0, 0, 0, 0 from s;")
                                 .arg(alumno));
    Exec(db, serie.arg(40) + QStringLiteral("insert into Sesiones (Alumno, Fecha, Equipo, Tests, Duracion, Activa) select "
                                            "%1, datetime('2004-03-05 08:00:00', '-' || (i * 4) || ' hours'), 'AULA-' "
                                            "|| i, i %% 4, 3600, 0 from s;")
                                 .arg(alumno)
                                 .replace(QStringLiteral("%%"), QStringLiteral("%")));
    Exec(db, QStringLiteral("commit;"));
}

} // namespace banco
