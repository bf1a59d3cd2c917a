#pragma once
// The package's scrambling under one title, as functions of the engine, for
// the bare sides of the package benchmarks: cifra, cifranum, descifra,
// descifranum and descifra7 (a question's text unscrambled, then unpacked
// with its identity pair).
#include "Pareado.h"
#include "runtime/Claves.h"
#include "runtime/Seguridad.h"
#include "runtime/SeguridadUtf8.h"

#include <QString>
#include <sqlite3.h>

#include <cstdint>

namespace cifrado {

struct Clave {
    QString titulo;
    std::int16_t numero;
    ClaveTexto codigos;
    explicit Clave(QString t)
        : titulo(std::move(t)), numero(std::int16_t(SumaXor(titulo))), codigos(titulo)
    { }
};

inline QString Texto(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

inline void Devuelve(sqlite3_context* c, const QString& t)
{
    const QByteArray b = t.toUtf8();
    sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

inline const Clave& De(sqlite3_context* c)
{
    return *static_cast<const Clave*>(sqlite3_user_data(c));
}

inline bool DescifraBytes(sqlite3_value* v, const Clave& clave, QByteArray& t)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    const char* d = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return DescifraUtf8(d, sqlite3_value_bytes(v), clave.codigos, t);
}

// The key outlives the connection.
inline void Registra(sqlite3* db, const Clave& clave)
{
    auto fn = [&](const char* nombre, int args, void (*f)(sqlite3_context*, int, sqlite3_value**)) {
        pareado::Exige(sqlite3_create_function(db, nombre, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                               const_cast<Clave*>(&clave), f, nullptr, nullptr)
                           == SQLITE_OK,
                       nombre);
    };
    fn("cifra", 1, [](sqlite3_context* c, int, sqlite3_value** v) { Devuelve(c, Cifra(Texto(v[0]), De(c).titulo)); });
    fn("cifranum", 1, [](sqlite3_context* c, int, sqlite3_value** v) {
        sqlite3_result_int(c, CifraNumero(std::int16_t(sqlite3_value_int(v[0])), De(c).numero));
    });
    fn("descifranum", 1, [](sqlite3_context* c, int, sqlite3_value** v) {
        sqlite3_result_int(c, DescifraNumero(sqlite3_value_int(v[0]), De(c).numero));
    });
    // Unscrambled on the cell's UTF-8 bytes, as the program does; a text
    // that is not plain UTF-8 through its text.
    fn("descifra", 1, [](sqlite3_context* c, int, sqlite3_value** v) {
        thread_local QByteArray t;
        if (DescifraBytes(v[0], De(c), t))
            sqlite3_result_text(c, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        else
            Devuelve(c, Descifra(Texto(v[0]), De(c).titulo));
    });
    fn("descifra7", 3, [](sqlite3_context* c, int, sqlite3_value** v) {
        thread_local QByteArray t, plano;
        if (DescifraBytes(v[0], De(c), t)) {
            const bool empaquetado =
                Desempaqueta7Utf8(t.constData(), t.size(), sqlite3_value_int(v[1]), sqlite3_value_int(v[2]), plano);
            const QByteArray& r = empaquetado ? plano : t;
            sqlite3_result_text(c, r.constData(), int(r.size()), SQLITE_TRANSIENT);
            return;
        }
        QString t2 = Descifra(Texto(v[0]), De(c).titulo);
        Desempaqueta7(t2, sqlite3_value_int(v[1]), sqlite3_value_int(v[2]), t2);
        Devuelve(c, t2);
    });
}

} // namespace cifrado
