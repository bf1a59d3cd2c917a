#pragma once
// What the benchmarks of a school's bank share: the bare reads, its tree of
// categories and the text order the program's connection registers.
#include "data/Consultas.h"
#include "data/EsquemaSQLite.h"

#include "Pareado.h"

#include <QString>
#include <sqlite3.h>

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
// them; the number of rows.
inline std::int64_t Lee(sqlite3* db, const char* sql, std::initializer_list<std::int64_t> valores = {})
{
    sqlite3_stmt* st = nullptr;
    Ok(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
    int k = 0;
    for (std::int64_t v : valores)
        sqlite3_bind_int64(st, ++k, v);
    std::int64_t filas = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++filas;
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                    sqlite3_column_bytes(st, c));
                benchmark::DoNotOptimize(s);
            } else {
                benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
            }
    }
    Ok(rc, db, sql);
    sqlite3_finalize(st);
    return filas;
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
// connection registers it.
inline void RegistraColacion(sqlite3* db)
{
    sqlite3_create_collation(db, kColacionTexto, SQLITE_UTF8, nullptr,
                             [](void*, int n1, const void* a, int n2, const void* b) {
                                 return QString::fromUtf8(static_cast<const char*>(a), n1)
                                     .compare(QString::fromUtf8(static_cast<const char*>(b), n2), Qt::CaseInsensitive);
                             });
}

} // namespace banco
