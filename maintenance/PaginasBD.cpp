#include "maintenance/PaginasBD.h"

#include "maintenance/DiarioWal.h"
#include "maintenance/NombresMotor.h"

#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace PaginasBD {

bool LeeVarint(const unsigned char* d, qsizetype fin, qsizetype& pos, std::int64_t& v)
{
    std::uint64_t r = 0;
    for (int i = 0; i < 9; ++i) {
        if (pos >= fin)
            return false;
        const unsigned char b = d[pos++];
        if (i == 8) {
            r = (r << 8) | b;
            break;
        }
        r = (r << 7) | (b & 0x7f);
        if (!(b & 0x80))
            break;
    }
    v = std::int64_t(r);
    return true;
}

namespace {

// The number a text becomes in a column of numeric affinity, false where it
// stays a text. The engine itself is asked: which texts it takes for numbers
// (any of its spaces around, any length, past the range of a real) and the
// number each gives are its own. Only a text that may be one is asked.
bool NumeroDeTexto(const char* d, std::int64_t n, Valor& v)
{
    // Of a number's characters only, a sign only first or after its
    // exponent's mark (a date, a text, is not asked).
    bool cifra = false;
    for (std::int64_t i = 0; i < n; ++i) {
        const char x = d[i];
        const bool espacio = x == ' ' || (x >= '\t' && x <= '\r');
        cifra = cifra || (x >= '0' && x <= '9');
        if (!espacio && !(x >= '0' && x <= '9') && x != '.' && x != 'e' && x != 'E' && x != '+' && x != '-')
            return false;
        if ((x == '+' || x == '-') && i > 0 && d[i - 1] != 'e' && d[i - 1] != 'E'
            && !(d[i - 1] == ' ' || (d[i - 1] >= '\t' && d[i - 1] <= '\r')))
            return false;
    }
    if (!cifra || n > std::numeric_limits<int>::max())
        return false;
    struct Motor {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        Motor()
        {
            if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK)
                sqlite3_prepare_v2(db, "select ?1;", -1, &st, nullptr);
        }
        ~Motor()
        {
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
    };
    thread_local Motor motor;
    if (!motor.st)
        return false;
    bool numero = false;
    sqlite3_bind_text(motor.st, 1, d, int(n), SQLITE_STATIC);
    if (sqlite3_step(motor.st) == SQLITE_ROW)
        if (sqlite3_value* copia = sqlite3_value_dup(sqlite3_column_value(motor.st, 0))) {
            switch (sqlite3_value_numeric_type(copia)) {
            case SQLITE_INTEGER:
                v.tipo = Valor::Entero;
                v.entero = sqlite3_value_int64(copia);
                numero = true;
                break;
            case SQLITE_FLOAT:
                v.tipo = Valor::Real;
                v.real = sqlite3_value_double(copia);
                numero = true;
                break;
            default: break;
            }
            sqlite3_value_free(copia);
        }
    sqlite3_reset(motor.st);
    sqlite3_clear_bindings(motor.st);
    return numero;
}

} // namespace

// Each value's kind and contents mixed in; a number by its value, as a
// column of real affinity gives back as a real what it stored whole. Both
// sides of a comparison are made in one process: the library's hash of
// bytes serves.
void Huellero::Mezcla(std::uint64_t x)
{
    h_ = (h_ ^ x) * 0x9e3779b97f4a7c15ULL;
    h_ ^= h_ >> 29;
}

void Huellero::Tipo(Valor::Tipo t)
{
    Mezcla(std::uint64_t(t) + 1);
}

// The affinity of the column the next value goes to.
char Huellero::Columna()
{
    const char c = i_ < columnas_.size() ? columnas_[i_] : '.';
    ++i_;
    return c;
}

void Huellero::MezclaEntero(std::int64_t v)
{
    Tipo(Valor::Entero);
    Mezcla(std::uint64_t(v));
}

void Huellero::MezclaReal(double v)
{
    // Whole within the range of an integer: the value a column of integer
    // affinity keeps it as. Not at either end: 2^63 is past it, and the
    // engine keeps -2^63 a real there.
    if (v > -9223372036854775808.0 && v < 9223372036854775808.0 && double(std::int64_t(v)) == v) {
        MezclaEntero(std::int64_t(v));
        return;
    }
    Tipo(Valor::Real);
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    Mezcla(b);
}

void Huellero::MezclaBytes(Valor::Tipo tipo, const char* d, std::int64_t n)
{
    Tipo(tipo);
    Mezcla(std::uint64_t(n));
    Mezcla(std::hash<std::string_view>{}(std::string_view(d, size_t(n))));
}

void Huellero::Nulo()
{
    Columna();
    Tipo(Valor::Nulo);
}

// A number going into a column of text affinity becomes the text the
// engine writes for it.
void Huellero::Entero(std::int64_t v)
{
    const char c = Columna();
    if (c == 'T') {
        char b[32];
        const int n = std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
        MezclaBytes(Valor::Texto, b, n);
        return;
    }
    // A column of real affinity keeps it as a real.
    if (c == 'R')
        MezclaReal(double(v));
    else
        MezclaEntero(v);
}

void Huellero::Real(double v)
{
    const char c = Columna();
    if (c == 'T') {
        char b[64];
        sqlite3_snprintf(int(sizeof b), b, "%!.15g", v);
        MezclaBytes(Valor::Texto, b, std::int64_t(std::strlen(b)));
        return;
    }
    // A column of no affinity keeps 3.0 apart from 3: as stored.
    if (c == '.') {
        Tipo(Valor::Real);
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        Mezcla(b);
        return;
    }
    MezclaReal(v);
}

void Huellero::Bytes(Valor::Tipo tipo, const char* d, std::int64_t n)
{
    // A text the engine reads as a number becomes that number in a column of
    // numeric affinity; in any other it is a text like any other, told from
    // one that reads as the same number ('3', '3.0', '03').
    const char c = Columna();
    Valor v;
    if ((c == 'N' || c == 'R') && tipo == Valor::Texto && NumeroDeTexto(d, n, v)) {
        if (v.tipo == Valor::Entero && c == 'N')
            MezclaEntero(v.entero);
        else
            MezclaReal(v.tipo == Valor::Entero ? double(v.entero) : v.real);
        return;
    }
    MezclaBytes(tipo, d, n);
}

std::uint64_t HuellaDe(const std::vector<Valor>& valores, size_t cuantos, QByteArrayView columnas)
{
    Huellero h(columnas);
    for (size_t i = 0; i < std::min(cuantos, valores.size()); ++i) {
        const Valor& v = valores[i];
        switch (v.tipo) {
        case Valor::Nulo: h.Nulo(); break;
        case Valor::Entero: h.Entero(v.entero); break;
        case Valor::Real: h.Real(v.real); break;
        case Valor::Texto:
        case Valor::Blob: h.Bytes(v.tipo, v.bytes.constData(), v.bytes.size()); break;
        }
    }
    return h.Huella();
}

void Propia(Fila& f)
{
    for (Valor& v : f.valores)
        if (v.tipo == Valor::Texto || v.tipo == Valor::Blob)
            v.bytes = QByteArray(v.bytes.constData(), v.bytes.size());
}

bool TextosSanos(const std::vector<Valor>& valores)
{
    for (const Valor& v : valores) {
        if (v.tipo != Valor::Texto)
            continue;
        const auto* d = reinterpret_cast<const unsigned char*>(v.bytes.constData());
        const qsizetype n = v.bytes.size();
        for (qsizetype i = 0; i < n;) {
            // Eight bytes at a time while none has its high bit: most texts
            // are all ASCII.
            if (std::uint64_t ocho = 0; i + 8 <= n && (std::memcpy(&ocho, d + i, 8), !(ocho & 0x8080808080808080ULL))) {
                i += 8;
                continue;
            }
            const unsigned char c = d[i];
            int siguen = 0;
            std::uint32_t cp = 0;
            if (c < 0x80) {
                ++i;
                continue;
            } else if (c >= 0xc2 && c <= 0xdf) {
                siguen = 1, cp = c & 0x1f;
            } else if (c >= 0xe0 && c <= 0xef) {
                siguen = 2, cp = c & 0x0f;
            } else if (c >= 0xf0 && c <= 0xf4) {
                siguen = 3, cp = c & 0x07;
            } else {
                return false;
            }
            for (int k = 1; k <= siguen; ++k) {
                if (i + k >= n || (d[i + k] & 0xc0) != 0x80)
                    return false;
                cp = (cp << 6) | (d[i + k] & 0x3f);
            }
            // Overlong forms, surrogates and values past the last code point.
            if ((siguen == 2 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff)))
                || (siguen == 3 && (cp < 0x10000 || cp > 0x10ffff)))
                return false;
            i += siguen + 1;
        }
    }
    return true;
}

namespace {

// A row as the engine reads it from a table of those columns, and holds it
// there: a record with more values gives the first ones only.
Huella HuellaDeFila(const Fila& f, const QByteArray& columnas)
{
    const size_t n = std::min(f.valores.size(), size_t(columnas.size()));
    return {f.rowid, HuellaDe(f.valores, n, columnas), std::uint32_t(n)};
}

// By key, then values: the order rows are looked up in.
bool MenorHuella(const Huella& a, const Huella& b)
{
    return std::tie(a.rowid, a.huella, a.valores) < std::tie(b.rowid, b.huella, b.valores);
}

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr int kProfundidadMaxima = 64;

enum Uso : std::uint8_t { Libre, Arbol, Desbordamiento, Lista, Reservada };

// What an index holds: each row number with its record (key values, then
// the row number), read only where a loose row is weighed; completa while no
// part of its tree was lost.
struct Entradas {
    struct Entrada {
        std::int64_t rowid = 0;
        QByteArray registro; // in place on its page where it fits there
    };
    std::vector<Entrada> filas; // once Ordena: by row number, the last read of each
    bool completa = true;

    void Ordena()
    {
        std::stable_sort(filas.begin(), filas.end(), [](const Entrada& a, const Entrada& b) { return a.rowid < b.rowid; });
        // A key listed twice: the entry read last stands.
        size_t n = 0;
        for (size_t i = 0; i < filas.size(); ++i) {
            if (i + 1 < filas.size() && filas[i + 1].rowid == filas[i].rowid)
                continue;
            if (n != i)
                filas[n] = std::move(filas[i]);
            ++n;
        }
        filas.resize(n);
    }
    const Entrada* Busca(std::int64_t k) const
    {
        const auto i = std::lower_bound(filas.begin(), filas.end(), k,
                                        [](const Entrada& e, std::int64_t x) { return e.rowid < x; });
        return i != filas.end() && i->rowid == k ? &*i : nullptr;
    }
};

// A record: its header of types, then the values, all within the payload.
// enSitio: the payload lies on a page of the mapped file, which its texts
// and blobs then point into rather than being copied.
bool Registro(const QByteArray& carga, std::vector<Valor>& valores, int codificacion, bool enSitio = false)
{
    const auto* d = reinterpret_cast<const unsigned char*>(carga.constData());
    const qsizetype tamaño = carga.size();
    auto varint = [&](qsizetype& pos, std::int64_t& v) { return LeeVarint(d, tamaño, pos, v); };
    qsizetype pos = 0;
    std::int64_t cabecera = 0;
    if (!varint(pos, cabecera) || cabecera < pos || cabecera > tamaño)
        return false;
    qsizetype cuerpo = qsizetype(cabecera);
    // One allocation for the values: as many as the header lists, bounded
    // by the most columns a table can have.
    {
        qsizetype p = pos;
        std::int64_t tipo = 0;
        size_t n = 0;
        while (p < cabecera && n < 32767 && varint(p, tipo))
            ++n;
        valores.reserve(valores.size() + n);
    }
    while (pos < cabecera) {
        std::int64_t tipo = 0;
        if (!varint(pos, tipo) || pos > cabecera || tipo == 10 || tipo == 11 || tipo < 0)
            return false;
        Valor v;
        static const int anchos[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        std::int64_t ancho = tipo < 10 ? anchos[tipo] : (tipo - 12 - (tipo & 1)) / 2;
        if (ancho < 0 || cuerpo + ancho > tamaño)
            return false;
        const unsigned char* b = d + cuerpo;
        if (tipo == 0) {
            v.tipo = Valor::Nulo;
        } else if (tipo <= 6) {
            std::int64_t n = std::int8_t(b[0]);
            for (int i = 1; i < ancho; ++i)
                n = (n << 8) | b[i];
            v.tipo = Valor::Entero;
            v.entero = n;
        } else if (tipo == 7) {
            std::uint64_t n = 0;
            for (int i = 0; i < 8; ++i)
                n = (n << 8) | b[i];
            v.tipo = Valor::Real;
            std::memcpy(&v.real, &n, 8);
        } else if (tipo == 8 || tipo == 9) {
            v.tipo = Valor::Entero;
            v.entero = tipo - 8;
        } else if (tipo & 1) {
            v.tipo = Valor::Texto;
            if (codificacion <= 1) {
                v.bytes = enSitio ? QByteArray::fromRawData(reinterpret_cast<const char*>(b), qsizetype(ancho))
                                  : QByteArray(reinterpret_cast<const char*>(b), qsizetype(ancho));
            } else {
                QByteArray u(reinterpret_cast<const char*>(b), qsizetype(ancho) & ~qsizetype(1));
                if (codificacion == 3)
                    for (qsizetype i = 0; i + 1 < u.size(); i += 2)
                        std::swap(u[i], u[i + 1]);
                v.bytes = QString::fromUtf16(reinterpret_cast<const char16_t*>(u.constData()), u.size() / 2)
                              .toUtf8();
            }
        } else {
            v.tipo = Valor::Blob;
            v.bytes = enSitio ? QByteArray::fromRawData(reinterpret_cast<const char*>(b), qsizetype(ancho))
                              : QByteArray(reinterpret_cast<const char*>(b), qsizetype(ancho));
        }
        cuerpo += qsizetype(ancho);
        valores.push_back(std::move(v));
    }
    return cuerpo == tamaño;
}

// Whether a payload is a whole record, as Registro reads it, without
// reading its values; ultimo: its last value when that is an integer.
bool RegistroEntero(const QByteArray& carga, std::int64_t& ultimo)
{
    const auto* d = reinterpret_cast<const unsigned char*>(carga.constData());
    const qsizetype tamaño = carga.size();
    qsizetype pos = 0;
    std::int64_t cabecera = 0;
    if (!LeeVarint(d, tamaño, pos, cabecera) || cabecera < pos || cabecera > tamaño)
        return false;
    qsizetype cuerpo = qsizetype(cabecera);
    static const int anchos[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    std::int64_t tipo = -1;
    qsizetype ultimoCuerpo = 0;
    while (pos < cabecera) {
        if (!LeeVarint(d, tamaño, pos, tipo) || pos > cabecera || tipo == 10 || tipo == 11 || tipo < 0)
            return false;
        const std::int64_t ancho = tipo < 10 ? anchos[tipo] : (tipo - 12 - (tipo & 1)) / 2;
        if (ancho < 0 || cuerpo + ancho > tamaño)
            return false;
        ultimoCuerpo = cuerpo;
        cuerpo += qsizetype(ancho);
    }
    if (cuerpo != tamaño || !((tipo >= 1 && tipo <= 6) || tipo == 8 || tipo == 9))
        return false;
    if (tipo >= 8) {
        ultimo = tipo - 8;
        return true;
    }
    const unsigned char* b = d + ultimoCuerpo;
    std::int64_t n = std::int8_t(b[0]);
    for (int i = 1; i < anchos[tipo]; ++i)
        n = (n << 8) | b[i];
    ultimo = n;
    return true;
}

bool Iguales(const Valor& a, const Valor& b);

class Archivo {
public:
    Archivo(QByteArrayView archivo, Informe& inf, const std::function<void()>& alivia = {})
        : bytes_(archivo.size()), inf_(inf), alivia_(alivia)
    {
        datos_ = reinterpret_cast<const unsigned char*>(archivo.data());
    }

    bool Abre(std::uint32_t cortada)
    {
        if (!datos_ || bytes_ < 512) {
            inf_.motivo = QStringLiteral("No se puede leer el archivo de la base de datos.");
            return false;
        }
        if (QByteArray(reinterpret_cast<const char*>(datos_), 16) != QByteArray("SQLite format 3\0", 16)) {
            inf_.motivo = QStringLiteral("El archivo no es una base de datos.");
            return false;
        }
        tamaño_ = (datos_[16] << 8) | datos_[17];
        if (tamaño_ == 1)
            tamaño_ = 65536;
        if (tamaño_ < 512 || tamaño_ > 65536 || (tamaño_ & (tamaño_ - 1))) {
            inf_.motivo = QStringLiteral("La cabecera de la base de datos está dañada.");
            return false;
        }
        util_ = tamaño_ - datos_[20];
        if (util_ < 480) {
            inf_.motivo = QStringLiteral("La cabecera de la base de datos está dañada.");
            return false;
        }
        paginas_ = std::uint32_t(std::min<qint64>(bytes_ / tamaño_, std::numeric_limits<std::uint32_t>::max() - 2));
        // The engine reads the page a file cut short ends in with zeros past
        // the end: so does this reader, and that page shows damage.
        if (const qint64 resto = bytes_ % tamaño_) {
            parcial_ = ++paginas_;
            resto_ = int(resto);
            ultima_ = QByteArray(tamaño_, '\0');
            std::memcpy(ultima_.data(), datos_ + qint64(parcial_ - 1) * tamaño_, size_t(resto));
        } else if (cortada >= 1 && cortada <= paginas_) {
            parcial_ = cortada;
            ultima_ = QByteArray(reinterpret_cast<const char*>(datos_) + qint64(parcial_ - 1) * tamaño_, tamaño_);
        }
        codificacion_ = Entero32(datos_ + 56);
        // The engine takes the header's page count where the same change
        // wrote it as the rest of the header, and then reads no page past it.
        const std::uint32_t cuenta = Entero32(datos_ + 92) == Entero32(datos_ + 24) ? Entero32(datos_ + 28) : 0;
        cuenta_ = cuenta > 0 && cuenta < paginas_ ? cuenta : paginas_;
        uso_.assign(size_t(paginas_) + 1, Libre);
        MarcaEspeciales();
        return true;
    }

    std::uint32_t Paginas() const { return paginas_; }
    // Whether p lies past the pages the header counts: none of the file's
    // lists names it, so a loose page there may be an old one, with rows
    // deleted since, left by a file that grew or was not cut back.
    bool TrasLaCuenta(std::uint32_t p) const { return p > cuenta_; }
    int Codificacion() const { return int(codificacion_); }
    // The page a file cut short ends in (0 when none).
    std::uint32_t Parcial() const { return parcial_; }
    // How many cells a page of a tree of keys holds, as its header counts.
    int Registros(std::uint32_t p) const
    {
        int n = 0;
        const int tipo = Pagina(p)[Cabecera(p)];
        return (tipo == 2 || tipo == 10) && Celdas(p, n) ? n : 0;
    }
    std::uint8_t UsoDe(std::uint32_t p) const { return uso_[p]; }

    // Walks a table tree; rows go to fila, damage to the table's entries.
    // vivas, when not null, the table's live keys in order, as an index
    // read whole lists them.
    // ajena, when given, tells a leaf the tree leads to whose rows the
    // table's own index read whole does not list: another table's, a child
    // pointer written over.
    void RecorreTabla(int t, const Tabla& tabla, const std::function<void(int, const Fila&)>& fila,
                      const std::vector<std::int64_t>* vivas = nullptr,
                      const std::function<bool(const std::vector<Fila>&)>& ajena = {})
    {
        const std::uint32_t raiz = tabla.raiz;
        tabla_ = t;
        columnas_ = tabla.columnas;
        fila_ = &fila;
        vivas_ = vivas;
        ajena_ = &ajena;
        if (!Valida(raiz) || uso_[raiz] != Libre || !CabeceraTabla(raiz)) {
            inf_.dañada[t] = true;
            inf_.raizIlegible[t] = true;
            if (Valida(raiz) && uso_[raiz] == Libre)
                uso_[raiz] = Arbol; // its content is gone: counted as the table's, not as a stray page
            inf_.huecos[t].append({kMin, kMax, true});
            return;
        }
        ultimaClave_ = kMin;
        seguido_ = true;
        hojasBajo_.clear();
        viejas_.clear();
        ranuras_.clear();
        ranurasPaginas_.clear();
        Nodo(raiz, kMin, kMax, true, 0);
        Resuelve(kMin);
        EntregaApartadas();
    }

    // The rows of every walk so far kept apart in doubt (see Duda).
    std::vector<Fila> TomaDudas() { return std::exchange(dudas_, {}); }

    // Which tables' trees lead to each page, before any is walked: a child
    // pointer written over may lead into another table's tree, and a page
    // two trees reach is not shown to be either's. A table's root is its
    // own, whatever else leads to it.
    void Alcance(const QList<Tabla>& tablas)
    {
        raices_.assign(size_t(paginas_) + 1, -1);
        for (qsizetype t = 0; t < tablas.size(); ++t)
            if (Valida(tablas[t].raiz))
                raices_[tablas[t].raiz] = int(t);
        alcance_.assign(size_t(paginas_) + 1, -1);
        std::vector<int> visto(size_t(paginas_) + 1, -1);
        std::vector<std::pair<std::uint32_t, int>> pila;
        for (qsizetype t = 0; t < tablas.size(); ++t) {
            pila.assign(1, {tablas[t].raiz, 0});
            while (!pila.empty()) {
                const auto [p, profundidad] = pila.back();
                pila.pop_back();
                // A page of the free list a pointer leads to: the engine reads
                // its rows, deleted or old copies, as the table's.
                if (Valida(p) && uso_[p] == Lista && profundidad > 0)
                    deLaLista_.emplace_back(p, int(t));
                if (!Valida(p) || uso_[p] != Libre || visto[p] == int(t) || profundidad > kProfundidadMaxima
                    || !CabeceraTabla(p) || (profundidad > 0 && raices_[p] >= 0))
                    continue;
                visto[p] = int(t);
                if (alcance_[p] < 0) {
                    alcance_[p] = int(t);
                } else {
                    std::vector<int>& de = compartidas_[p];
                    if (de.empty())
                        de.push_back(alcance_[p]);
                    de.push_back(int(t));
                }
                int n = 0;
                const unsigned char* celdas = Celdas(p, n);
                if (Pagina(p)[Cabecera(p)] != 5 || !celdas)
                    continue;
                for (int i = 0; i < n; ++i) {
                    const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1];
                    if (o >= Cabecera(p) + 12 && o + 4 <= util_)
                        pila.push_back({Entero32(Pagina(p) + o), profundidad + 1});
                }
                pila.push_back({Entero32(Pagina(p) + Cabecera(p) + 8), profundidad + 1});
            }
        }
    }

    // The pages of the free list a table's tree leads to, with the table.
    const std::vector<std::pair<std::uint32_t, int>>& DeLaLista() const { return deLaLista_; }

    // The sound table leaves no tree leads to, each with its keys in order:
    // where the free list was not read whole, any may be a live leaf cut off
    // by a child pointer written over, and a reached leaf in its range a
    // free one holding deleted rows.
    struct Suelta {
        std::uint32_t pagina = 0;
        std::vector<std::int64_t> claves;
        bool entera = true; // every cell of it was read
        // An interior page: claves are the first key of the leaf it leads
        // to first and the last of the one it leads to last.
        bool interior = false;
    };
    // The loose leaves whose rows fit table t, which no index read whole
    // speaks for.
    void Disputan(int t, std::vector<Suelta> sueltas)
    {
        if (sueltas_.size() <= size_t(t))
            sueltas_.resize(size_t(t) + 1);
        sueltas_[size_t(t)] = std::move(sueltas);
    }
    bool SinArbol(std::uint32_t p) const { return alcance_[p] < 0 && raices_[p] < 0; }
    // Whether a tree other than the table being walked holds page p.
    bool DeOtroArbol(std::uint32_t p) const
    {
        if (raices_[p] >= 0 || alcance_[p] >= 0)
            return (raices_[p] >= 0 && raices_[p] != tabla_) || (alcance_[p] >= 0 && alcance_[p] != tabla_);
        return uso_[p] == Arbol || uso_[p] == Desbordamiento;
    }

    // Whether more than one table's tree leads to p.
    bool Compartida(std::uint32_t p) const { return compartidas_.count(p) > 0; }
    // The tables whose trees lead to p.
    std::vector<int> Alcanzan(std::uint32_t p) const
    {
        if (const auto i = compartidas_.find(p); i != compartidas_.end())
            return i->second;
        return alcance_[p] >= 0 ? std::vector<int>{alcance_[p]} : std::vector<int>{};
    }

    // The records of a stretch of a tree of keys, gathered as the tree is
    // walked in its order: only those of the stretch are held, so that the
    // memory taken follows the damage, not the table.
    struct Recogida {
        const Tramo& tramo;
        std::vector<Informe::RegistroHoja>& registros;
        enum { Antes, Dentro, Despues } donde = tramo.desde.empty() ? Dentro : Antes;

        // Whether a record's first values are those of a stop: a whole number
        // the engine reads from a column of real affinity as a real.
        static bool Es(const std::vector<Valor>& r, const std::vector<Valor>& clave)
        {
            return r.size() >= clave.size() && std::equal(clave.cbegin(), clave.cend(), r.cbegin(), Iguales);
        }
        // The stop behind ends the stretch only once it began: its key may
        // be written over to one before the stop ahead.
        void Da(Informe::RegistroHoja&& r)
        {
            if (donde == Dentro && !tramo.hasta.empty() && Es(r.valores, tramo.hasta))
                donde = Despues;
            else if (donde == Dentro)
                registros.push_back(std::move(r));
            else if (donde == Antes && Es(r.valores, tramo.desde))
                donde = Dentro;
        }
    };

    // Marks an index tree; entradas, when given, gathers what it holds;
    // recogida, the records of its stretch that decode whole.
    void RecorreIndice(std::uint32_t raiz, Entradas* entradas = nullptr, int profundidad = 0,
                       Recogida* recogida = nullptr)
    {
        auto rota = [&] {
            if (entradas)
                entradas->completa = false;
        };
        if (!Valida(raiz) || uso_[raiz] != Libre) {
            rota();
            return;
        }
        uso_[raiz] = Arbol;
        // The entries of the page a file cut short ends in may hold zeros
        // for values: they would confirm, or refute, rows they never listed.
        if (raiz == parcial_) {
            rota();
            return;
        }
        const unsigned char* p = Pagina(raiz);
        const int tipo = p[0];
        int n = 0;
        const unsigned char* celdas = (tipo == 2 || tipo == 10) ? Celdas(raiz, n) : nullptr;
        if (!celdas) {
            rota();
            return;
        }
        const int cabecera = tipo == 2 ? 12 : 8;
        for (int i = 0; i < n; ++i) {
            const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1];
            if (o < cabecera || o >= util_) {
                rota();
                continue;
            }
            int pos = o;
            if (tipo == 2) {
                if (pos + 4 > util_) {
                    rota();
                    continue;
                }
                if (profundidad < kProfundidadMaxima)
                    RecorreIndice(Entero32(Pagina(raiz) + pos), entradas, profundidad + 1, recogida);
                else
                    rota();
                pos += 4;
            }
            std::int64_t carga = 0;
            QByteArray bytes;
            // An interior cell holds a whole record too.
            const bool recoge = recogida && recogida->donde != Recogida::Despues;
            if (!Varint(raiz, pos, carga) || carga < 0 || carga > 1000000000
                || !MarcaDesbordamiento(raiz, pos, carga, false, entradas || recoge ? &bytes : nullptr)) {
                rota();
                continue;
            }
            if (recoge) {
                Informe::RegistroHoja r;
                r.pagina = raiz;
                if (Registro(bytes, r.valores, int(codificacion_)))
                    recogida->Da(std::move(r));
            }
            if (!entradas)
                continue;
            // The key values, then the row number.
            std::int64_t rowid = 0;
            if (!RegistroEntero(bytes, rowid)) {
                rota();
                continue;
            }
            entradas->filas.push_back({rowid, std::move(bytes)});
        }
        if (tipo == 2) {
            if (profundidad < kProfundidadMaxima)
                RecorreIndice(Entero32(p + 8), entradas, profundidad + 1, recogida);
            else
                rota();
        }
    }

    // Marks the free pages; true when the list was read whole: every page
    // the header counts, so that no free page is left to pass for a lost one.
    bool RecorreLista()
    {
        std::uint32_t tronco = Entero32(datos_ + 32);
        std::uint32_t libres = 0;
        bool entera = true;
        for (std::uint32_t vistos = 0; tronco; ++vistos) {
            if (!Valida(tronco) || uso_[tronco] != Libre || vistos >= paginas_)
                return false;
            uso_[tronco] = Lista;
            ++libres;
            const unsigned char* p = Pagina(tronco);
            const std::uint32_t n = Entero32(p + 4);
            if (n > std::uint32_t(util_ / 4 - 2))
                return false;
            for (std::uint32_t i = 0; i < n; ++i) {
                const std::uint32_t hoja = Entero32(p + 8 + 4 * i);
                if (Valida(hoja) && uso_[hoja] == Libre) {
                    uso_[hoja] = Lista;
                    ++libres;
                } else {
                    entera = false;
                }
            }
            tronco = Entero32(p);
        }
        return entera && libres == Entero32(datos_ + 36);
    }

    // Whether a list the header gives as empty lost its pages: a page no
    // tree reaches reads as a trunk of the list, each page it lists one no
    // index holds nor is a table's root (a pointer written over may lead a
    // table's tree to one). The header's fields after a torn write of page
    // 1, or an old copy of it, may give no list at all, and every free page
    // would pass for one a tree lost. Each such trunk, and the pages it
    // lists that no tree reaches, are taken as the list's: their deleted
    // rows claim no live leaf's range, and no sound tree's rows go apart for
    // them.
    bool TroncoSuelto()
    {
        if (Entero32(datos_ + 32) != 0)
            return false;
        auto suelta = [&](std::uint32_t p) { return Valida(p) && p >= 2 && uso_[p] == Libre && SinArbol(p); };
        std::vector<std::uint32_t> troncos;
        for (std::uint32_t p = 2; p <= paginas_; ++p) {
            if (!suelta(p))
                continue;
            const unsigned char* d = Pagina(p);
            const std::uint32_t siguiente = Entero32(d), n = Entero32(d + 4);
            if ((siguiente && !suelta(siguiente)) || n == 0 || n > std::uint32_t(util_ / 4 - 2))
                continue;
            bool validas = true;
            for (std::uint32_t i = 0; i < n && validas; ++i) {
                const std::uint32_t h = Entero32(d + 8 + 4 * i);
                validas = Valida(h) && h >= 2 && h != p && uso_[h] == Libre && raices_[h] < 0;
            }
            if (validas)
                troncos.push_back(p);
        }
        // A trunk whose pages were all taken lists none: it reads as one
        // only by its place in the chain (a zeroed page reads the same on
        // its own). The engine takes pages from the first trunk, so it is
        // the one that leads to the rest, or one a trunk found leads to.
        std::vector<bool> tronco(size_t(paginas_) + 1, false);
        for (std::uint32_t p : troncos)
            tronco[p] = true;
        // Not a page that reads as a tree's: a trunk's first byte is the
        // high byte of a page number.
        auto sinHojas = [&](std::uint32_t p) {
            if (!suelta(p) || tronco[p])
                return false;
            const std::uint8_t tipo = Pagina(p)[0];
            return Entero32(Pagina(p) + 4) == 0 && tipo != 2 && tipo != 5 && tipo != 10 && tipo != 13;
        };
        for (size_t i = 0; i < troncos.size(); ++i)
            if (const std::uint32_t s = Entero32(Pagina(troncos[i])); sinHojas(s)) {
                tronco[s] = true;
                troncos.push_back(s);
            }
        std::vector<std::pair<std::uint32_t, std::uint32_t>> llevan; // (the page it leads to, the page)
        for (std::uint32_t p = 2; !troncos.empty() && p <= paginas_; ++p)
            if (sinHojas(p) && Valida(Entero32(Pagina(p))))
                llevan.emplace_back(Entero32(Pagina(p)), p);
        std::sort(llevan.begin(), llevan.end());
        for (size_t i = 0; i < troncos.size(); ++i)
            for (auto l = std::lower_bound(llevan.begin(), llevan.end(), std::make_pair(troncos[i], std::uint32_t(0)));
                 l != llevan.end() && l->first == troncos[i]; ++l)
                if (!tronco[l->second]) {
                    tronco[l->second] = true;
                    troncos.push_back(l->second);
                }
        for (std::uint32_t p : troncos) {
            const unsigned char* d = Pagina(p);
            for (std::uint32_t i = 0, n = Entero32(d + 4); i < n; ++i)
                if (const std::uint32_t h = Entero32(d + 8 + 4 * i); suelta(h))
                    uso_[h] = Lista;
            uso_[p] = Lista;
        }
        return !troncos.empty();
    }

    // A page outside every tree (or, enLista, on the free list): its rows
    // when it is a sound table leaf.
    bool HojaSuelta(std::uint32_t p, std::vector<Fila>& filas, bool enLista = false)
    {
        if (uso_[p] != (enLista ? Lista : Libre))
            return false;
        return FilasDeHoja(p, filas);
    }

    // The rows of p when it is a sound table leaf, whatever its use: no
    // cell's read looks at a page's use, so a leaf read again gives the
    // same rows. A cell whose length was written over (see LargoEscrito)
    // is no sound one.
    bool FilasDeHoja(std::uint32_t p, std::vector<Fila>& filas)
    {
        const unsigned char* d = Pagina(p);
        if (d[0] != 13)
            return false;
        int n = 0;
        const unsigned char* celdas = Celdas(p, n);
        if (!celdas || n == 0)
            return false;
        std::int64_t anterior = kMin;
        bool dañada = !Cuadra(p);
        for (int i = 0; i < n; ++i) {
            Fila f;
            if (!CeldaHoja(p, celdas, i, f, nullptr) || f.dañada || f.rowid <= anterior
                || EnLoLibre(p, (celdas[2 * i] << 8) | celdas[2 * i + 1]))
                return false;
            anterior = f.rowid;
            f.pagina = p;
            dañada = dañada || (codificacion_ <= 1 && !TextosSanos(f.valores));
            filas.push_back(std::move(f));
        }
        for (Fila& f : filas)
            f.dañada = dañada;
        return true;
    }

    // As HojaSuelta, a cell that cannot be read, or whose key breaks the
    // rising order the rest keep, left out (entera: none was; fuera, when
    // given, counts them; desordenadas, when given, takes the rows read
    // soundly whose key broke the order): a live leaf cut off with a cell
    // damaged still shows the keys it holds.
    bool HojaSueltaEnParte(std::uint32_t p, std::vector<Fila>& filas, bool& entera, std::int64_t* fuera = nullptr,
                           std::vector<Fila>* desordenadas = nullptr)
    {
        if (uso_[p] != Libre)
            return false;
        return FilasEnParte(p, filas, entera, fuera, desordenadas);
    }

    // As HojaSueltaEnParte, whatever the page's use. A row whose cell's
    // length was written over (see LargoEscrito) is read, but the leaf is
    // not whole: that key may be one written over too.
    bool FilasEnParte(std::uint32_t p, std::vector<Fila>& filas, bool& entera, std::int64_t* fuera,
                      std::vector<Fila>* desordenadas)
    {
        if (Pagina(p)[0] != 13)
            return false;
        int n = 0;
        const unsigned char* celdas = Celdas(p, n);
        if (!celdas || n == 0)
            return false;
        std::vector<Fila> leidas, libres;
        bool escrita = false;
        for (int i = 0; i < n; ++i) {
            Fila f;
            if (!CeldaHoja(p, celdas, i, f, nullptr)) {
                AnotaEnLoLibre(p, celdas, i);
            } else {
                f.pagina = p;
                // Kept apart, and the live row its pointer led to told lost.
                if (EnLoLibre(p, (celdas[2 * i] << 8) | celdas[2 * i + 1])) {
                    AnotaEnLoLibre(p, celdas, i);
                    f.dañada = true;
                    libres.push_back(std::move(f));
                    continue;
                }
                escrita = escrita || f.dañada;
                leidas.push_back(std::move(f));
            }
        }
        const std::vector<bool> desorden = FueraDeOrden(leidas, kMin, kMax, true);
        bool dañada = leidas.size() < size_t(n) || !Cuadra(p);
        const size_t antes = filas.size();
        for (size_t i = 0; i < leidas.size(); ++i)
            if (!desorden[i]) {
                dañada = dañada || (codificacion_ <= 1 && !TextosSanos(leidas[i].valores));
                filas.push_back(std::move(leidas[i]));
            } else if (desordenadas) {
                leidas[i].dañada = true;
                desordenadas->push_back(std::move(leidas[i]));
            }
        entera = filas.size() - antes == size_t(n) && !escrita;
        if (fuera)
            *fuera = std::int64_t(n) - std::int64_t(filas.size() - antes)
                     + (desordenadas ? std::int64_t(libres.size()) : 0);
        if (desordenadas)
            for (Fila& f : libres)
                desordenadas->push_back(std::move(f));
        dañada = dañada || !entera;
        for (size_t i = antes; i < filas.size(); ++i)
            filas[i].dañada = dañada;
        return filas.size() > antes;
    }

    // The rows of a loose leaf as they are weighed: the whole leaf's, or
    // those of the cells read soundly in the order the rest keep
    // (ilegibles counts the other cells, desordenadas, when given, takes
    // the rows read soundly out of that order); whatever the page's use, so
    // that a leaf read again gives the same rows.
    bool FilasSueltas(std::uint32_t p, std::vector<Fila>& filas, std::int64_t& ilegibles,
                      std::vector<Fila>* desordenadas = nullptr)
    {
        ilegibles = 0;
        if (FilasDeHoja(p, filas))
            return true;
        filas.clear();
        bool entera = true;
        return FilasEnParte(p, filas, entera, &ilegibles, desordenadas);
    }

    // A table's interior page no tree leads to: the keys its leaves hold
    // lie in [desde, hasta] (as far as its first and last leaf tell), and
    // filas are the rows of its first leaf (to tell its table by).
    bool InteriorSuelto(std::uint32_t p, std::int64_t& desde, std::int64_t& hasta, std::vector<Fila>& filas)
    {
        std::vector<std::int64_t> divisores;
        if (p < 2 || uso_[p] != Libre || Pagina(p)[0] != 5)
            return false;
        int n = 0;
        const unsigned char* celdas = Celdas(p, n);
        if (!celdas || n == 0)
            return false;
        for (int i = 0; i < n; ++i) {
            const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1];
            int pos = o + 4;
            std::int64_t clave = 0;
            if (o < 12 || pos >= util_ || !Varint(p, pos, clave) || (!divisores.empty() && clave <= divisores.back()))
                return false;
            divisores.push_back(clave);
        }
        desde = divisores.front();
        hasta = divisores.back();
        if (const std::uint32_t ultima = HojaBajo(p, kMax)) {
            std::vector<Fila> suyas;
            HojaCualquiera(ultima, suyas);
            if (!suyas.empty())
                hasta = std::max(hasta, suyas.back().rowid);
        }
        // Its table is told by the first leaf it leads to that holds rows:
        // the child pointer lost may be its first. A leaf no tree reaches
        // first: a page cut off from its tree has its leaves cut off with
        // it, and a child pointer damaged into another tree's leaf tells
        // nothing of its table. Nor does a leaf holding a key outside the
        // range the page gives it: the page is an old copy whose child was
        // given out again since, to this table or another (told by no leaf,
        // the page speaks for none).
        for (const bool suelta : {true, false})
            for (size_t i = 0; i <= divisores.size() && filas.empty(); ++i)
                if (i == 0 || divisores[i - 1] < kMax)
                    if (const std::uint32_t hoja = HojaBajo(p, i == 0 ? kMin : divisores[i - 1] + 1);
                        hoja && (!suelta || SinArbol(hoja))) {
                        HojaCualquiera(hoja, filas);
                        if (std::any_of(filas.begin(), filas.end(), [&](const Fila& f) {
                                return (i > 0 && f.rowid <= divisores[i - 1])
                                       || (i < divisores.size() && f.rowid > divisores[i]);
                            }))
                            filas.clear();
                    }
        if (!filas.empty())
            desde = std::min(desde, filas.front().rowid);
        return true;
    }

    // Whether more than half of the children of table interior page p are
    // pages another tree holds, or an index's pages (a table's tree holds
    // none, loose or not).
    bool HijosAjenos(std::uint32_t p) const
    {
        int n = 0;
        const unsigned char* celdas = Valida(p) && Pagina(p)[Cabecera(p)] == 5 ? Celdas(p, n) : nullptr;
        if (!celdas)
            return false;
        int ajenos = 0;
        for (int i = 0; i <= n; ++i) {
            const int o = i < n ? (celdas[2 * i] << 8) | celdas[2 * i + 1] : Cabecera(p) + 8;
            if (i < n && (o < Cabecera(p) + 12 || o + 4 > util_))
                return false;
            const std::uint32_t hijo = Entero32(Pagina(p) + o);
            if (Valida(hijo) && hijo >= 2 && (DeOtroArbol(hijo) || Pagina(hijo)[Cabecera(hijo)] == 2
                                              || Pagina(hijo)[Cabecera(hijo)] == 10))
                ++ajenos;
        }
        return 2 * ajenos > n + 1;
    }

    // The leaf an interior page leads to for key k, down its dividers; 0
    // where no sound table page leads there, or the way leads into a page
    // another tree holds (an index's, another table's, a row's overflow).
    std::uint32_t HojaBajo(std::uint32_t p, std::int64_t k) const
    {
        for (int profundidad = 0; Valida(p) && profundidad <= kProfundidadMaxima; ++profundidad) {
            if (profundidad > 0 && DeOtroArbol(p))
                return 0;
            const int tipo = Pagina(p)[Cabecera(p)];
            if (tipo == 13)
                return p;
            int n = 0;
            const unsigned char* celdas = tipo == 5 ? Celdas(p, n) : nullptr;
            if (!celdas)
                return 0;
            std::uint32_t hijo = Entero32(Pagina(p) + Cabecera(p) + 8);
            for (int i = 0; i < n; ++i) {
                const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1];
                int pos = o + 4;
                std::int64_t clave = 0;
                if (o < Cabecera(p) + 12 || pos >= util_ || !Varint(p, pos, clave))
                    return 0;
                if (k <= clave) {
                    hijo = Entero32(Pagina(p) + o);
                    break;
                }
            }
            p = hijo;
        }
        return 0;
    }

    // The rows of a table leaf wherever it lies, read in place, its page
    // left unmarked; with valores, only the rows whose record's header, read
    // on the page, does not show them to hold other than that many values
    // with a text first.
    void HojaCualquiera(std::uint32_t p, std::vector<Fila>& filas, int valores = 0)
    {
        int n = 0;
        const unsigned char* celdas = Pagina(p)[Cabecera(p)] == 13 ? Celdas(p, n) : nullptr;
        std::vector<std::uint32_t> desb;
        for (int i = 0; celdas && i < n; ++i) {
            Fila f;
            desb.clear();
            if ((valores == 0 || PuedeSer(p, celdas, i, valores)) && CeldaHoja(p, celdas, i, f, &desb)) {
                f.pagina = p;
                filas.push_back(std::move(f));
            }
        }
    }

    // The tops of the table trees no listed tree reaches: loose table pages
    // that no loose interior page leads to.
    std::vector<std::uint32_t> Cimas() const
    {
        auto suelta = [&](std::uint32_t p) {
            return Valida(p) && p >= 2 && uso_[p] == Libre && alcance_[p] < 0 && raices_[p] < 0 && CabeceraTabla(p);
        };
        std::vector<bool> hija(size_t(paginas_) + 1, false);
        for (std::uint32_t p = 2; p <= paginas_; ++p) {
            int n = 0;
            const unsigned char* celdas = suelta(p) && Pagina(p)[0] == 5 ? Celdas(p, n) : nullptr;
            for (int i = 0; celdas && i < n; ++i) {
                const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1];
                if (o >= 12 && o + 4 <= util_ && Valida(Entero32(Pagina(p) + o)))
                    hija[Entero32(Pagina(p) + o)] = true;
            }
            if (celdas && Valida(Entero32(Pagina(p) + 8)))
                hija[Entero32(Pagina(p) + 8)] = true;
        }
        std::vector<std::uint32_t> r;
        for (std::uint32_t p = 2; p <= paginas_; ++p)
            if (suelta(p) && !hija[p])
                r.push_back(p);
        return r;
    }

    // The rows of a loose tree from its top, read without marking it; false
    // unless every page of it is sound, no listed tree reaches any, and its
    // keys rise within the ranges its pages give.
    bool ArbolSuelto(std::uint32_t raiz, std::vector<Fila>& filas)
    {
        std::vector<bool> visto(size_t(paginas_) + 1, false);
        std::int64_t ultima = kMin;
        auto libre = [&](std::uint32_t p) {
            return Valida(p) && uso_[p] == Libre && alcance_[p] < 0 && raices_[p] < 0 && !visto[p];
        };
        const std::function<bool(std::uint32_t, std::int64_t, bool, int)> nodo = [&](std::uint32_t p, std::int64_t hasta,
                                                                                      bool abierto, int profundidad) {
            if (!libre(p) || !CabeceraTabla(p) || profundidad > kProfundidadMaxima)
                return false;
            visto[p] = true;
            int n = 0;
            const unsigned char* celdas = Celdas(p, n);
            if (!celdas)
                return false;
            if (Pagina(p)[0] == 13) {
                if (!Cuadra(p))
                    return false;
                std::vector<std::uint32_t> desb;
                for (int i = 0; i < n; ++i) {
                    Fila f;
                    desb.clear();
                    if (!CeldaHoja(p, celdas, i, f, &desb) || f.rowid <= ultima || (!abierto && f.rowid > hasta)
                        || (codificacion_ <= 1 && !TextosSanos(f.valores)))
                        return false;
                    for (std::uint32_t o : desb) {
                        if (!libre(o))
                            return false;
                        visto[o] = true;
                    }
                    ultima = f.rowid;
                    f.pagina = p;
                    filas.push_back(std::move(f));
                }
                return true;
            }
            for (int i = 0; i < n; ++i) {
                const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1];
                int pos = o + 4;
                std::int64_t clave = 0;
                if (o < 12 || pos >= util_ || !Varint(p, pos, clave) || clave < ultima || (!abierto && clave > hasta)
                    || !nodo(Entero32(Pagina(p) + o), clave, false, profundidad + 1))
                    return false;
            }
            return nodo(Entero32(Pagina(p) + 8), hasta, abierto, profundidad + 1);
        };
        return nodo(raiz, kMax, true, 0);
    }

    void MarcaHojaSuelta(std::uint32_t p)
    {
        int n = 0;
        const unsigned char* celdas = Celdas(p, n);
        uso_[p] = Arbol;
        for (int i = 0; celdas && i < n; ++i) {
            Fila f;
            std::vector<std::uint32_t> desb;
            CeldaHoja(p, celdas, i, f, &desb);
            for (std::uint32_t o : desb)
                uso_[o] = Desbordamiento;
        }
    }

    // The trees of index pages no tree reaches (none of the list's, nor the
    // free list), each from its top: the records each holds, its interior
    // cells' too, as far as its pages read soundly; their pages marked.
    std::vector<Informe::ArbolSuelto> ArbolesSueltos()
    {
        auto indice = [&](std::uint32_t p) {
            if (p == parcial_ || uso_[p] != Libre)
                return false;
            const int tipo = Pagina(p)[0];
            int n = 0;
            return (tipo == 2 || tipo == 10) && Celdas(p, n) && n > 0;
        };
        std::vector<bool> hijo(size_t(paginas_) + 1, false);
        for (std::uint32_t p = 2; p <= paginas_; ++p) {
            if (!indice(p) || Pagina(p)[0] != 2)
                continue;
            int n = 0;
            const unsigned char* celdas = Celdas(p, n);
            auto marca = [&](std::uint32_t h) {
                if (Valida(h) && h != p)
                    hijo[h] = true;
            };
            for (int i = 0; i < n; ++i)
                if (const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1]; o >= 12 && o + 4 <= util_)
                    marca(Entero32(Pagina(p) + o));
            marca(Entero32(Pagina(p) + 8));
        }
        std::vector<Informe::ArbolSuelto> r;
        for (std::uint32_t p = 2; p <= paginas_; ++p)
            if (!hijo[p] && indice(p)) {
                r.emplace_back();
                r.back().raiz = p;
                RecorreSuelto(p, r.back(), 0);
            }
        return r;
    }

    void RecorreSuelto(std::uint32_t raiz, Informe::ArbolSuelto& arbol, int profundidad)
    {
        const int tipo = Valida(raiz) ? Pagina(raiz)[0] : 0;
        int n = 0;
        const unsigned char* celdas = (tipo == 2 || tipo == 10) ? Celdas(raiz, n) : nullptr;
        if (!celdas || uso_[raiz] != Libre || raiz == parcial_) {
            arbol.entero = false;
            return;
        }
        uso_[raiz] = Arbol;
        auto hijo = [&](std::uint32_t h) {
            if (profundidad < kProfundidadMaxima)
                RecorreSuelto(h, arbol, profundidad + 1);
            else
                arbol.entero = false;
        };
        const int cabecera = tipo == 2 ? 12 : 8;
        for (int i = 0; i < n; ++i) {
            int pos = (celdas[2 * i] << 8) | celdas[2 * i + 1];
            if (pos < cabecera || pos >= util_ || (tipo == 2 && pos + 4 > util_)) {
                arbol.entero = false;
                continue;
            }
            if (tipo == 2) {
                hijo(Entero32(Pagina(raiz) + pos));
                pos += 4;
            }
            std::int64_t carga = 0;
            QByteArray bytes;
            std::vector<Valor> valores;
            if (Varint(raiz, pos, carga) && carga >= 0 && carga <= 1000000000
                && MarcaDesbordamiento(raiz, pos, carga, false, &bytes)
                && Registro(bytes, valores, int(codificacion_)))
                arbol.registros.push_back(std::move(valores));
            else
                arbol.entero = false;
        }
        if (tipo == 2)
            hijo(Entero32(Pagina(raiz) + 8));
    }

    // An index page or an interior page of a table, cut off from its tree
    // by damage above it: it holds no rows.
    bool SinFilas(std::uint32_t p) const
    {
        const int tipo = Pagina(p)[0];
        int n = 0;
        return (tipo == 2 || tipo == 5 || tipo == 10) && Celdas(p, n) && n > 0;
    }

    bool Vacia(std::uint32_t p) const
    {
        const unsigned char* d = Pagina(p);
        for (int i = 0; i < tamaño_; ++i)
            if (d[i])
                return false;
        return true;
    }

private:
    const unsigned char* Pagina(std::uint32_t p) const
    {
        if (alivia_ && p != vista_) {
            vista_ = p;
            if (++vistas_ * std::uint64_t(tamaño_) >= kBytesPorAlivio) {
                vistas_ = 0;
                alivia_();
            }
        }
        return p == parcial_ ? reinterpret_cast<const unsigned char*>(ultima_.constData()) : datos_ + qint64(p - 1) * tamaño_;
    }
    bool Valida(std::uint32_t p) const { return p >= 1 && p <= paginas_; }
    int Cabecera(std::uint32_t p) const { return p == 1 ? 100 : 0; }
    static std::uint32_t Entero32(const unsigned char* d)
    {
        return (std::uint32_t(d[0]) << 24) | (std::uint32_t(d[1]) << 16) | (std::uint32_t(d[2]) << 8) | d[3];
    }

    void MarcaEspeciales()
    {
        // The page of the file's locks never holds data.
        const qint64 bloqueo = 1073741824LL / tamaño_ + 1;
        if (bloqueo <= paginas_)
            uso_[size_t(bloqueo)] = Reservada;
        // The pointer-map pages of a file that shrinks by itself.
        if (Entero32(datos_ + 52) != 0) {
            const std::uint32_t paso = std::uint32_t(util_ / 5) + 1;
            for (std::uint32_t p = 2; p <= paginas_; p += paso)
                uso_[p] = Reservada;
        }
    }

    // The cell pointer array of a b-tree page, checked against the page.
    const unsigned char* Celdas(std::uint32_t p, int& n) const
    {
        const unsigned char* d = Pagina(p) + Cabecera(p);
        const int tipo = d[0];
        const int cabecera = (tipo == 2 || tipo == 5) ? 12 : 8;
        n = (d[3] << 8) | d[4];
        if (Cabecera(p) + cabecera + 2 * n > util_)
            return nullptr;
        return d + cabecera;
    }

    bool CabeceraTabla(std::uint32_t p) const
    {
        const int tipo = Pagina(p)[Cabecera(p)];
        return tipo == 5 || tipo == 13;
    }

    bool Varint(std::uint32_t p, int& pos, std::int64_t& v) const
    {
        qsizetype q = pos;
        const bool bien = LeeVarint(Pagina(p), util_, q, v);
        pos = int(q);
        return bien;
    }

    // How much of a payload stays on its b-tree page.
    int Local(std::int64_t carga, bool tabla) const
    {
        const int x = tabla ? util_ - 35 : ((util_ - 12) * 64 / 255) - 23;
        const int m = ((util_ - 12) * 32 / 255) - 23;
        if (carga <= x)
            return int(carga);
        const std::int64_t k = m + ((carga - m) % (util_ - 4));
        return int(k <= x ? k : m);
    }

    // A table leaf's cells and free blocks as spans of its content area, in
    // order (see Cuadra); leidos: every span's bounds were read. malos: the
    // spans that start before the one before ends, or end past the area;
    // usados: the bytes they and the fragments take.
    struct Tramo {
        int first = 0, second = 0;
        bool celda = false;
    };
    struct Tramos {
        bool leidos = false;
        int inicio = 0, malos = 0;
        std::int64_t usados = 0;
        std::vector<Tramo> tramos;
        // Filled only for a leaf a cell of which CuadraCon refused: for span
        // j, where the run of cells that do not read whole ending at it
        // starts (j + 1 when span j is no such cell), and how many of malos
        // and how many bytes the spans before j hold.
        std::vector<int> racha, malosAntes;
        std::vector<std::int64_t> bytesAntes;
        // Whether span j, ending where it does, is one of malos, the one
        // before it ending at antes.
        bool Malo(size_t j, int antes, int util) const
        {
            return tramos[j].first < antes || tramos[j].second > util;
        }
    };
    Tramos LeeTramos(std::uint32_t p) const
    {
        Tramos t;
        if (p == parcial_)
            return t;
        const unsigned char* pag = Pagina(p);
        const unsigned char* d = pag + Cabecera(p);
        int n = 0;
        const unsigned char* celdas = Celdas(p, n);
        if (!celdas)
            return t;
        int inicio = (d[5] << 8) | d[6];
        if (inicio == 0)
            inicio = 65536;
        if (inicio < Cabecera(p) + 8 + 2 * n || inicio > util_)
            return t;
        std::vector<Tramo>& tramos = t.tramos;
        tramos.reserve(size_t(n) + 8);
        for (int i = 0; i < n; ++i) {
            const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1];
            int pos = o;
            std::int64_t carga = 0, rowid = 0;
            if (o < inicio || !Varint(p, pos, carga) || carga < 0 || carga > 1000000000 || !Varint(p, pos, rowid))
                return t;
            const int local = Local(carga, true);
            tramos.push_back({o, o + std::max(4, pos - o + local + (carga > local ? 4 : 0)), true});
        }
        for (int f = (d[1] << 8) | d[2], vistos = 0; f; ++vistos) {
            if (f < inicio || f + 4 > util_ || vistos > util_ / 4)
                return t;
            const int tamaño = (pag[f + 2] << 8) | pag[f + 3];
            const int siguiente = (pag[f] << 8) | pag[f + 1];
            if (tamaño < 4 || (siguiente && siguiente < f + tamaño))
                return t;
            tramos.push_back({f, f + tamaño, false});
            f = siguiente;
        }
        std::sort(tramos.begin(), tramos.end(), [](const Tramo& a, const Tramo& b) {
            return std::tie(a.first, a.second) < std::tie(b.first, b.second);
        });
        t.inicio = inicio;
        t.usados = d[7];
        for (size_t j = 0; j < tramos.size(); ++j) {
            t.malos += t.Malo(j, j == 0 ? inicio : tramos[j - 1].second, util_) ? 1 : 0;
            t.usados += tramos[j].second - tramos[j].first;
        }
        t.leidos = true;
        return t;
    }

    // Whether a table leaf's cells, free blocks and fragments fill its
    // content area exactly once, as on every page the engine writes: a leaf
    // that does not was written over in part, and the rows read from it may
    // carry changed values.
    bool Cuadra(std::uint32_t p) const
    {
        const Tramos t = LeeTramos(p);
        return t.leidos && t.malos == 0 && t.usados == util_ - t.inicio;
    }

    // As Cuadra, the cell at offset celda taken to span largo bytes,
    // whatever its payload's length says. A page's spans are read once, and
    // only the spans that cell's end touches weighed again.
    //
    // The write that hit that length may also have hit the cells just before
    // it, which then no longer read whole and whose spans, as written, leave
    // a gap before the cell or overlap it. Only where the page does not add up
    // so, and that span then ends exactly where the next span starts (or at
    // the area's end), those cells, back to the first span that is a free
    // block or a cell that reads whole, are taken as one span up to the cell;
    // if the page then adds up, it does. A free block is never taken so: a
    // cell it overlaps stays unread.
    bool CuadraCon(std::uint32_t p, int celda, int largo) const
    {
        auto [e, nuevo] = tramos_.try_emplace(p);
        if (nuevo)
            e->second = LeeTramos(p);
        Tramos& t = e->second;
        const auto k = std::lower_bound(t.tramos.begin(), t.tramos.end(), celda,
                                        [](const Tramo& a, int x) { return a.first < x; });
        if (!t.leidos || k == t.tramos.end() || k->first != celda)
            return false;
        const size_t i = size_t(k - t.tramos.begin());
        const int antes = i == 0 ? t.inicio : t.tramos[i - 1].second;
        const bool siguiente = i + 1 < t.tramos.size();
        const int suyo = k->second;
        const int fin = celda + std::max(4, largo);
        int malos = t.malos - t.Malo(i, antes, util_) - (siguiente && t.Malo(i + 1, suyo, util_));
        k->second = fin;
        malos += t.Malo(i, antes, util_) + (siguiente && t.Malo(i + 1, fin, util_));
        k->second = suyo;
        if (malos == 0 && t.usados - suyo + fin == util_ - t.inicio)
            return true;
        if (i == 0 || fin > util_ || (siguiente ? t.tramos[i + 1].first != fin : fin != util_))
            return false;
        if (t.racha.empty())
            Rachas(p, t);
        const size_t desde = size_t(t.racha[i - 1]);
        if (desde >= i)
            return false;
        const int previo = desde == 0 ? t.inicio : t.tramos[desde - 1].second;
        if (previo > celda)
            return false;
        // The spans before the run and after the next are as they were; the
        // run's one span and the cell's start where the one before ends.
        const size_t tras = i + 1;
        malos = t.malosAntes[desde] + (siguiente && t.Malo(tras, fin, util_))
                + (siguiente ? t.malos - t.malosAntes[tras + 1] : 0);
        const std::int64_t usados = t.usados - (t.bytesAntes[i + 1] - t.bytesAntes[desde]) + (fin - previo);
        return malos == 0 && usados == util_ - t.inicio;
    }

    // Whether the cell at o reads whole with its payload's written length. A
    // payload that spills to other pages does where its part here and the
    // pointer after it lie on the page and its chain runs through pages of
    // the file for as many as that length needs, as MarcaDesbordamiento
    // follows it: a length written over, larger, reads as one that spills
    // far more often than as one that fits.
    bool Entera(std::uint32_t p, int o) const
    {
        int pos = o;
        std::int64_t carga = 0, rowid = 0, ultimo = 0;
        if (!Varint(p, pos, carga) || carga < 0 || carga > 1000000000 || !Varint(p, pos, rowid))
            return false;
        if (const int local = Local(carga, true); carga != local) {
            if (pos + local + 4 > util_)
                return false;
            std::int64_t resto = carga - local;
            std::uint32_t sig = Entero32(Pagina(p) + pos + local);
            for (std::uint32_t vistas = 0; resto > 0; ++vistas, resto -= util_ - 4) {
                if (!Valida(sig) || vistas > paginas_)
                    return false;
                sig = Entero32(Pagina(sig));
            }
            return true;
        }
        return pos + carga <= util_
            && RegistroEntero(QByteArray::fromRawData(reinterpret_cast<const char*>(Pagina(p) + pos),
                                                      qsizetype(carga)),
                              ultimo);
    }

    // Fills t's runs and counts (see Tramos), once per leaf.
    void Rachas(std::uint32_t p, Tramos& t) const
    {
        const size_t n = t.tramos.size();
        t.racha.resize(n);
        t.malosAntes.resize(n + 1);
        t.bytesAntes.resize(n + 1);
        for (size_t j = 0; j < n; ++j) {
            const Tramo& s = t.tramos[j];
            const bool suelta = s.celda && !Entera(p, s.first);
            t.racha[j] = !suelta ? int(j + 1) : j == 0 ? 0 : t.racha[j - 1];
            t.malosAntes[j + 1] = t.malosAntes[j] + t.Malo(j, j == 0 ? t.inicio : t.tramos[j - 1].second, util_);
            t.bytesAntes[j + 1] = t.bytesAntes[j] + (s.second - s.first);
        }
    }

    // Marks (or, for a row, gathers) the overflow pages of a payload whose
    // local part starts at pos; false when the chain is broken.
    bool MarcaDesbordamiento(std::uint32_t p, int pos, std::int64_t carga, bool tabla, QByteArray* bytes = nullptr,
                             std::vector<std::uint32_t>* cadena = nullptr)
    {
        const int local = Local(carga, tabla);
        if (pos + local > util_ || (carga > local && pos + local + 4 > util_))
            return false;
        // A payload held whole on its page is read in place: the page
        // outlives the record read from it.
        if (bytes && carga == local && bytes->isEmpty()) {
            *bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Pagina(p) + pos), local);
            return true;
        }
        if (bytes)
            bytes->append(reinterpret_cast<const char*>(Pagina(p) + pos), local);
        if (carga == local)
            return true;
        std::int64_t resto = carga - local;
        std::uint32_t sig = Entero32(Pagina(p) + pos + local);
        std::vector<std::uint32_t> vistas;
        while (resto > 0) {
            // Each page takes its share off what is left, so a chain that
            // loops ends all the same.
            if (!Valida(sig) || (uso_[sig] != Libre && !cadena) || vistas.size() > paginas_)
                return false;
            vistas.push_back(sig);
            const unsigned char* o = Pagina(sig);
            const int trozo = int(std::min<std::int64_t>(resto, util_ - 4));
            if (bytes)
                bytes->append(reinterpret_cast<const char*>(o + 4), trozo);
            resto -= trozo;
            sig = Entero32(o);
        }
        for (std::uint32_t v : vistas) {
            if (cadena)
                cadena->push_back(v);
            else
                uso_[v] = Desbordamiento;
        }
        return true;
    }

    // False only where cell i of a table leaf reads, by its record's header
    // alone, as no record of n values whose first is a text: it then gives
    // no such row. True where that header cannot be read on the page.
    bool PuedeSer(std::uint32_t p, const unsigned char* celdas, int i, int n) const
    {
        const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1];
        if (o < Cabecera(p) + 8 || o >= util_)
            return true;
        int pos = o;
        std::int64_t carga = 0, rowid = 0;
        if (!Varint(p, pos, carga) || carga < 0 || carga > 1000000000 || !Varint(p, pos, rowid))
            return true;
        const qsizetype local = std::min<qsizetype>(Local(carga, true), util_ - pos);
        const unsigned char* d = Pagina(p) + pos;
        qsizetype q = 0;
        std::int64_t cabecera = 0, tipo = 0, primero = -1;
        if (local <= 0 || !LeeVarint(d, local, q, cabecera) || cabecera < q || cabecera > local)
            return true;
        int vistos = 0;
        while (q < cabecera) {
            if (!LeeVarint(d, qsizetype(cabecera), q, tipo))
                return true;
            if (vistos++ == 0)
                primero = tipo;
            if (vistos > n)
                return false;
        }
        return vistos == n && primero >= 13 && (primero & 1);
    }

    // Cell i of a table leaf; desb, when given, gathers its overflow pages
    // instead of marking them.
    bool CeldaHoja(std::uint32_t p, const unsigned char* celdas, int i, Fila& f, std::vector<std::uint32_t>* desb)
    {
        const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1];
        if (o < Cabecera(p) + 8 || o >= util_)
            return false;
        int pos = o;
        std::int64_t carga = 0;
        if (!Varint(p, pos, carga) || carga < 0 || carga > 1000000000 || !Varint(p, pos, f.rowid))
            return false;
        QByteArray bytes;
        std::vector<std::uint32_t> cadena;
        const size_t antes = desb ? desb->size() : 0;
        // A record held whole on its page is read in place (see Lee).
        if (MarcaDesbordamiento(p, pos, carga, true, &bytes, desb ? desb : &cadena)
            && Registro(bytes, f.valores, codificacion_, carga == Local(carga, true))) {
            // Its overflow runs into the page a file cut short ends in, read
            // with zeros for what was cut: its values may have changed.
            const std::vector<std::uint32_t>& c = desb ? *desb : cadena;
            f.dañada = parcial_ && std::find(c.begin() + qsizetype(antes), c.end(), parcial_) != c.end();
            return true;
        }
        f.valores.clear();
        if (!LargoEscrito(p, o, pos, carga, f))
            return false;
        // What its length led to is no part of it.
        if (desb)
            desb->resize(antes);
        return true;
    }

    // Whether the cell at o of a leaf that does not add up lies among its
    // free bytes, where a deleted row's cell stays whole: it alone below
    // where the content starts, wholly, or inside a free block. Its pointer
    // may be the one written over (the row there is a deleted one, the live
    // one lost) or the page's header or free list. Only the free list or
    // the start written over leaves every live cell named: where the page
    // adds up so, nothing lies among its free bytes.
    bool EnLoLibre(std::uint32_t p, int o) const
    {
        if (p == sanaVista_)
            return false;
        auto e = libres_.find(p);
        if (e == libres_.end()) {
            if (Cuadra(p)) {
                sanaVista_ = p;
                return false;
            }
            e = libres_.try_emplace(p).first;
            Libres& l = e->second;
            const unsigned char* pag = Pagina(p);
            const unsigned char* d = pag + Cabecera(p);
            int n = 0;
            const unsigned char* celdas = Celdas(p, n);
            int inicio = (d[5] << 8) | d[6];
            if (inicio == 0)
                inicio = 65536;
            // A start the header cannot hold tells nothing of any cell.
            if (celdas && inicio >= Cabecera(p) + 8 + 2 * n && inicio <= util_) {
                l.hueco = {Cabecera(p) + 8 + 2 * n, inicio};
                int bajo = -1, cuantas = 0;
                for (int i = 0; i < n; ++i) {
                    const int c = (celdas[2 * i] << 8) | celdas[2 * i + 1];
                    if (c < inicio && ++cuantas == 1)
                        bajo = c;
                }
                int pos = bajo;
                std::int64_t carga = 0, rowid = 0;
                if (cuantas == 1 && Varint(p, pos, carga) && carga >= 0 && carga <= 1000000000 && Varint(p, pos, rowid)
                    && carga == Local(carga, true) && pos + carga <= inicio)
                    l.bajo = bajo;
            }
            // The named cells' spans, in order.
            std::vector<std::pair<int, int>> nombradas;
            for (int i = 0; celdas && i < n; ++i) {
                const int c = (celdas[2 * i] << 8) | celdas[2 * i + 1];
                int pos = c;
                std::int64_t carga = 0, rowid = 0;
                if (c >= Cabecera(p) + 8 + 2 * n && Varint(p, pos, carga) && carga >= 0 && carga <= 1000000000
                    && Varint(p, pos, rowid)) {
                    const int local = Local(carga, true);
                    nombradas.emplace_back(c, c + std::max(4, pos - c + local + (carga > local ? 4 : 0)));
                }
            }
            std::sort(nombradas.begin(), nombradas.end());
            // The first named cell that starts past f.
            auto tras = [&](int f) {
                return std::upper_bound(nombradas.begin(), nombradas.end(),
                                        std::pair<int, int>(f, std::numeric_limits<int>::max()));
            };
            // A block that starts where a named cell lies was led there by a
            // link written over: neither it nor those after it were freed.
            auto enCelda = [&](int f) {
                const auto k = tras(f);
                return k != nombradas.begin() && f < (k - 1)->second;
            };
            for (int f = (d[1] << 8) | d[2], vistos = 0;
                 f && f >= inicio && f + 4 <= util_ && vistos <= util_ / 4 && !enCelda(f); ++vistos) {
                const int tamaño = (pag[f + 2] << 8) | pag[f + 3];
                const int siguiente = (pag[f] << 8) | pag[f + 1];
                if (tamaño < 4 || f + tamaño > util_)
                    break;
                l.bloques.emplace_back(f, f + tamaño);
                if (siguiente && siguiente < f + tamaño)
                    break;
                f = siguiente;
            }
            // The start taken at the one cell below it, each block cut at
            // the first named cell inside it: where the named cells, the
            // blocks and the fragments then fill the content area exactly
            // once, no live cell went unnamed.
            std::vector<std::pair<int, int>> tramos = nombradas;
            for (const auto& [desde, hasta] : l.bloques) {
                const auto k = tras(desde);
                tramos.emplace_back(desde, k != nombradas.end() && k->first < hasta ? k->first : hasta);
            }
            std::sort(tramos.begin(), tramos.end());
            const int desde = l.bajo >= 0 ? l.bajo : inicio;
            int antes = desde;
            std::int64_t usados = d[7];
            bool llena = size_t(n) == nombradas.size();
            for (const auto& [a, b] : tramos) {
                llena = llena && a >= antes && b <= util_;
                usados += b - a;
                antes = b;
            }
            if (llena && usados == util_ - desde) {
                l.bajo = -1;
                l.bloques.clear();
                l.hueco = {};
            }
        }
        const Libres& l = e->second;
        if (o == l.bajo)
            return true;
        // Listed blocks rise and do not overlap.
        const auto k = std::upper_bound(l.bloques.begin(), l.bloques.end(), o,
                                        [](int x, const std::pair<int, int>& b) { return x < b.first; });
        return k != l.bloques.begin() && o > (k - 1)->first && o < (k - 1)->second;
    }

    // The key of a cell a leaf's pointer names among its free bytes (see
    // EnLoLibre), read whole or not (its length may be written over too):
    // the row under that key may have been deleted since any other copy of
    // it was made. The key alone need read.
    bool ClaveEnLoLibre(std::uint32_t p, int o, std::int64_t& clave) const
    {
        if (!EnLoLibre(p, o)) {
            if (p == sanaVista_)
                return false;
            const auto e = libres_.find(p);
            if (e == libres_.end() || o < e->second.hueco.first || o >= e->second.hueco.second)
                return false;
        }
        int pos = o;
        std::int64_t carga = 0;
        return Varint(p, pos, carga) && Varint(p, pos, clave);
    }

    // Notes the key that cell i of loose leaf p, not read as a row of it,
    // names among its free bytes.
    void AnotaEnLoLibre(std::uint32_t p, const unsigned char* celdas, int i)
    {
        std::int64_t k = 0;
        if (!ClaveEnLoLibre(p, (celdas[2 * i] << 8) | celdas[2 * i + 1], k))
            return;
        std::vector<std::int64_t>& v = enLoLibreSuelta_[p];
        if (std::find(v.begin(), v.end(), k) == v.end())
            v.push_back(k);
    }

public:
    // The keys the cells of loose leaf p name among its free bytes (see
    // ClaveEnLoLibre), once the leaf was read.
    std::vector<std::int64_t> EnLoLibreSuelta(std::uint32_t p) const
    {
        const auto e = enLoLibreSuelta_.find(p);
        return e == enLoLibreSuelta_.end() ? std::vector<std::int64_t>() : e->second;
    }

private:
    // A cell whose payload's length alone was written over, larger: its
    // record reads whole from the start of that payload, with bytes left
    // over, and with the record's own length the page's cells fill its
    // content area exactly once again. The engine reads no such row whole; its
    // values are as they were written, told as read from a damaged page.
    bool LargoEscrito(std::uint32_t p, int o, int pos, std::int64_t carga, Fila& f) const
    {
        const qsizetype local = std::min<qsizetype>(Local(carga, true), util_ - pos);
        const unsigned char* d = Pagina(p) + pos;
        qsizetype q = 0;
        std::int64_t cabecera = 0;
        if (local <= 0 || !LeeVarint(d, local, q, cabecera) || cabecera < q || cabecera > local)
            return false;
        static const int anchos[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        std::int64_t largo = cabecera;
        while (q < cabecera) {
            std::int64_t tipo = 0;
            if (!LeeVarint(d, qsizetype(cabecera), q, tipo) || tipo < 0 || tipo == 10 || tipo == 11)
                return false;
            largo += tipo < 10 ? anchos[tipo] : (tipo - 12 - (tipo & 1)) / 2;
            if (largo > local)
                return false;
        }
        if (largo >= carga || !CuadraCon(p, o, pos - o + int(largo)))
            return false;
        const QByteArray registro = QByteArray::fromRawData(reinterpret_cast<const char*>(d), qsizetype(largo));
        if (!Registro(registro, f.valores, codificacion_, true)) {
            f.valores.clear();
            return false;
        }
        f.dañada = true;
        return true;
    }

    // The rows of a leaf whose keys are not in the range its parent gives,
    // (desde, hasta], or break the rising order the rest keep (the longest
    // run that rises stays).
    static std::vector<bool> FueraDeOrden(const std::vector<Fila>& filas, std::int64_t desde, std::int64_t hasta,
                                          bool abierto)
    {
        std::vector<bool> fuera(filas.size(), true);
        std::vector<size_t> dentro;
        for (size_t i = 0; i < filas.size(); ++i)
            if ((desde == kMin || filas[i].rowid > desde) && (abierto || filas[i].rowid <= hasta))
                dentro.push_back(i);
        // Longest strictly rising subsequence: colas[l] ends the best run of
        // length l + 1 seen so far.
        std::vector<size_t> colas, previa(filas.size(), SIZE_MAX);
        for (size_t i : dentro) {
            const auto pos = std::lower_bound(colas.begin(), colas.end(), filas[i].rowid,
                                              [&](size_t j, std::int64_t k) { return filas[j].rowid < k; });
            if (pos != colas.begin())
                previa[i] = *(pos - 1);
            if (pos == colas.end())
                colas.push_back(i);
            else
                *pos = i;
        }
        for (size_t i = colas.empty() ? SIZE_MAX : colas.back(); i != SIZE_MAX; i = previa[i])
            fuera[i] = false;
        return fuera;
    }

    // A row handed to the table being walked.
    void Entrega(Fila& f)
    {
        if (f.dañada)
            ++inf_.dudosas[size_t(tabla_)];
        inf_.leidas[size_t(tabla_)].push_back(HuellaDeFila(f, columnas_));
        ultimaClave_ = f.rowid;
        (*fila_)(tabla_, f);
    }

    // A cell written over: its key, at least, is not what was stored, and
    // its row is not shown to be this table's. Kept apart once the walk
    // ends; the row stored there is lost.
    void Aparta(Fila& f)
    {
        inf_.dañada[tabla_] = true;
        aparte_.push_back(std::move(f));
    }

    // The rows of the walk kept apart, but a cell read twice (a pointer of
    // the leaf's written over with another's): the same key and values as
    // a row handed to the table are that row, and left out.
    void EntregaApartadas()
    {
        std::vector<Huella> dadas = inf_.leidas[size_t(tabla_)];
        std::sort(dadas.begin(), dadas.end(), MenorHuella);
        for (Fila& f : aparte_) {
            const Huella h = HuellaDeFila(f, columnas_);
            if (std::binary_search(dadas.begin(), dadas.end(), h, MenorHuella))
                continue;
            ++inf_.celdasIlegibles[tabla_];
            inf_.rechazadas[size_t(tabla_)].push_back(h);
            f.dañada = true;
            f.claveAjena = true;
            f.candidatas = {tabla_};
            ++inf_.filasApartadas;
            (*fila_)(-1, f);
        }
        aparte_.clear();
    }

    // A leaf reached through a child pointer, and a loose leaf of the
    // table's shape claiming the range that pointer gives: one may be the
    // live leaf and the other a free one holding deleted rows or old
    // copies, and nothing tells which. They claim it where the loose one
    // holds a key in the range the reached one lacks, or the reached one a
    // key the loose one lacks while some row is on both (one is an older
    // state of the other). A row on both, alike, is live either way; any
    // other row of the reached leaf is told per row (true: in doubt).
    std::vector<bool> Disputadas(const std::vector<Fila>& filas, const std::vector<bool>& fuera, std::int64_t desde,
                                 std::int64_t hasta, bool abierto)
    {
        if (size_t(tabla_) >= sueltas_.size() || sueltas_[size_t(tabla_)].empty())
            return {};
        auto dentro = [&](std::int64_t k) { return (desde == kMin || k > desde) && (abierto || k <= hasta); };
        std::vector<Huella> propias;
        std::vector<std::int64_t> claves;
        for (size_t i = 0; i < filas.size(); ++i)
            if (!fuera[i]) {
                propias.push_back(HuellaDeFila(filas[i], columnas_));
                claves.push_back(filas[i].rowid);
            }
        std::sort(propias.begin(), propias.end(), MenorHuella);
        std::sort(claves.begin(), claves.end());
        std::vector<Huella> comunes; // rows of the loose leaves that claim the range
        bool disputa = false;
        std::vector<Fila> suyas;
        std::vector<const Suelta*> interiores;
        for (const Suelta& s : sueltas_[size_t(tabla_)]) {
            if (s.interior) {
                interiores.push_back(&s);
                continue;
            }
            const auto desdeAqui = std::upper_bound(s.claves.begin(), s.claves.end(), desde);
            if (desdeAqui == s.claves.end() || !dentro(*desdeAqui))
                continue;
            // The leaf a pointer lost holds only keys of the range its
            // parents' dividers give: a page holding one outside is no such
            // leaf (an old copy spread over two leaves, say). A key read
            // from a damaged page may be one written over, however many of
            // them lie elsewhere: such a page claims every range it holds a
            // key of, since the live leaf damaged so and a free one with a
            // key written over are not told apart by their keys.
            if (s.entera && (!dentro(s.claves.front()) || !dentro(s.claves.back())))
                continue;
            suyas.clear();
            bool entera = true;
            if (!HojaSueltaEnParte(s.pagina, suyas, entera))
                continue;
            bool falta = false, sobra = false, alguna = false;
            std::vector<std::int64_t> enSuelta;
            for (const Fila& f : suyas) {
                if (!dentro(f.rowid))
                    continue;
                enSuelta.push_back(f.rowid);
                falta = falta || !std::binary_search(claves.begin(), claves.end(), f.rowid);
                alguna = alguna || std::binary_search(propias.begin(), propias.end(), HuellaDeFila(f, columnas_), MenorHuella);
            }
            for (std::int64_t k : claves)
                sobra = sobra || (dentro(k) && !std::binary_search(enSuelta.begin(), enSuelta.end(), k));
            if (!falta && !(sobra && alguna))
                continue;
            // Which of the two is the older state is not told by their
            // keys: a key the loose page holds and the reached one lacks may
            // have been deleted since, or given again by an insert that
            // names its key after the reached page was let go.
            disputa = true;
            for (const Fila& f : suyas)
                comunes.push_back(HuellaDeFila(f, columnas_));
        }
        std::sort(comunes.begin(), comunes.end(), MenorHuella);
        std::vector<bool> r(filas.size(), false);
        bool alguna = false;
        for (size_t i = 0; i < filas.size(); ++i) {
            if (fuera[i])
                continue;
            const Huella h = HuellaDeFila(filas[i], columnas_);
            r[i] = (disputa && !std::binary_search(comunes.begin(), comunes.end(), h, MenorHuella))
                   || std::any_of(interiores.begin(), interiores.end(),
                                  [&](const Suelta* s) { return Contesta(*s, h); });
            alguna = alguna || r[i];
        }
        return alguna ? r : std::vector<bool>();
    }

    // Whether a loose interior page speaks against a row read through a
    // child pointer: the keys it leads to lie within the range a pointer
    // above the row gives (it may be the page that pointer led to before it
    // was written over), and the leaf it leads to for that key does not
    // hold the row as read. Of two interior pages for one range, the
    // tree's own and a free one a pointer written over leads to instead,
    // either may be the live one: a free one's leaves hold rows deleted
    // since, and the dividers a range is told by are those of the page the
    // pointer leads to.
    bool Contesta(const Suelta& s, const Huella& h)
    {
        if (std::none_of(ranuras_.begin(), ranuras_.end(), [&](const Hueco& r) {
                return (r.desde == kMin || s.claves.front() > r.desde) && (r.abierto || s.claves.back() <= r.hasta);
            }))
            return false;
        // A live page's children are its table's alone: a loose page most
        // of whose children are other trees' is an old copy whose pages were
        // given out again. One such child alone may be a live page's
        // pointer damaged: no page of the table leads there, as where a
        // child is lost.
        auto [vieja, nuevaVieja] = viejas_.try_emplace(s.pagina, false);
        if (nuevaVieja)
            vieja->second = HijosAjenos(s.pagina);
        if (vieja->second)
            return false;
        // The header's count of free pages is that of the pages no tree
        // reaches, and would not be were the loose page the live one a
        // pointer lost: it is a free page, and the tree's own is live.
        if (CuentaCuadra() && !Intercambiable(s))
            return false;
        const std::uint32_t hoja = HojaBajo(s.pagina, h.rowid);
        if (!hoja)
            return true;
        auto [i, nueva] = hojasBajo_.try_emplace(hoja);
        if (nueva) {
            std::vector<Fila> filas;
            HojaCualquiera(hoja, filas);
            for (const Fila& f : filas)
                i->second.push_back(HuellaDeFila(f, columnas_));
            std::sort(i->second.begin(), i->second.end(), MenorHuella);
        }
        return !std::binary_search(i->second.begin(), i->second.end(), h, MenorHuella);
    }

    // The pages table page p leads to, itself included, down its child
    // pointers and its rows' overflow chains, in order; not into another
    // table's root.
    const std::vector<std::uint32_t>& Subarbol(std::uint32_t raiz)
    {
        auto [i, nuevo] = subarboles_.try_emplace(raiz);
        std::vector<std::uint32_t>& r = i->second;
        if (!nuevo)
            return r;
        std::unordered_set<std::uint32_t> visto;
        std::vector<std::pair<std::uint32_t, int>> pila{{raiz, 0}};
        std::vector<std::uint32_t> desb;
        while (!pila.empty()) {
            const auto [p, profundidad] = pila.back();
            pila.pop_back();
            if (!Valida(p) || profundidad > kProfundidadMaxima || !CabeceraTabla(p) || (p != raiz && raices_[p] >= 0))
                continue;
            if (!visto.insert(p).second) {
                Doble(p);
                continue;
            }
            r.push_back(p);
            int n = 0;
            const unsigned char* celdas = Celdas(p, n);
            if (!celdas)
                continue;
            if (Pagina(p)[Cabecera(p)] == 13) {
                for (int c = 0; c < n; ++c) {
                    Fila f;
                    desb.clear();
                    if (CeldaHoja(p, celdas, c, f, &desb))
                        for (std::uint32_t o : desb)
                            if (Valida(o) && visto.insert(o).second)
                                r.push_back(o);
                            else if (Valida(o))
                                Doble(o);
                }
                continue;
            }
            for (int c = 0; c < n; ++c) {
                const int o = (celdas[2 * c] << 8) | celdas[2 * c + 1];
                if (o >= Cabecera(p) + 12 && o + 4 <= util_)
                    pila.push_back({Entero32(Pagina(p) + o), profundidad + 1});
            }
            pila.push_back({Entero32(Pagina(p) + Cabecera(p) + 8), profundidad + 1});
        }
        std::sort(r.begin(), r.end());
        return r;
    }

    // Page p reached twice down the trees: it cannot tell which way to it
    // is the live one.
    void Doble(std::uint32_t p)
    {
        if (dobles_.empty())
            dobles_.assign(size_t(paginas_) + 1, false);
        dobles_[p] = true;
    }

    // Whether the header's count of free pages is that of the pages no tree
    // reaches (the file's size the header's, no page two trees reach): the
    // trees as read account for every page the file holds.
    bool CuentaCuadra()
    {
        if (cuadra_ >= 0)
            return cuadra_ > 0;
        cuadra_ = 0;
        const std::uint32_t libres = Entero32(datos_ + 36);
        if (parcial_ || Entero32(datos_ + 28) != paginas_ || !compartidas_.empty() || libres == 0)
            return false;
        alcanzadas_.assign(size_t(paginas_) + 1, false);
        for (std::uint32_t p : Subarbol(1))
            alcanzadas_[p] = true;
        for (std::uint32_t p = 2; p <= paginas_; ++p) {
            if (uso_[p] == Arbol || uso_[p] == Desbordamiento || uso_[p] == Reservada || alcance_[p] >= 0)
                alcanzadas_[p] = true;
            if (raices_[p] >= 0)
                for (std::uint32_t q : Subarbol(p))
                    alcanzadas_[q] = true;
        }
        std::vector<std::uint8_t> veces(size_t(paginas_) + 1, 0);
        for (std::uint32_t p = 1; p <= paginas_; ++p)
            if (p == 1 || raices_[p] >= 0)
                for (std::uint32_t q : Subarbol(p))
                    if (++veces[q] > 1)
                        Doble(q);
        std::uint32_t sueltas = 0;
        for (std::uint32_t p = 2; p <= paginas_; ++p)
            sueltas += alcanzadas_[p] ? 0 : 1;
        cuadra_ = sueltas == libres ? 1 : 0;
        return cuadra_ > 0;
    }

    // Whether loose interior page s may be the live one a pointer lost, the
    // page that pointer leads to instead a free one, as far as the count of
    // free pages tells: for a page in whose place s may have lain (on the
    // way down, or further down for the keys s leads to), the pages s alone
    // leads to, none reached, are as many as those the page alone leads to.
    bool Intercambiable(const Suelta& s)
    {
        std::vector<std::uint32_t> lugares;
        auto cubre = [&](const Hueco& r) {
            return (r.desde == kMin || s.claves.front() > r.desde) && (r.abierto || s.claves.back() <= r.hasta);
        };
        for (size_t i = 0; i < ranuras_.size(); ++i)
            if (cubre(ranuras_[i]))
                lugares.push_back(ranurasPaginas_[i]);
        // Further down, while one child's range holds all s's keys.
        std::uint32_t p = lugares.empty() ? 0 : lugares.back();
        for (int profundidad = 0; Valida(p) && profundidad <= kProfundidadMaxima && Pagina(p)[Cabecera(p)] == 5;
             ++profundidad) {
            int n = 0;
            const unsigned char* celdas = Celdas(p, n);
            if (!celdas)
                break;
            std::uint32_t hijo = Entero32(Pagina(p) + Cabecera(p) + 8);
            std::int64_t tope = kMax;
            bool leido = true;
            for (int i = 0; i < n; ++i) {
                const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1];
                int pos = o + 4;
                std::int64_t clave = 0;
                if (o < Cabecera(p) + 12 || pos >= util_ || !Varint(p, pos, clave)) {
                    leido = false;
                    break;
                }
                if (s.claves.front() <= clave) {
                    hijo = Entero32(Pagina(p) + o);
                    tope = clave;
                    break;
                }
            }
            if (!leido || s.claves.back() > tope)
                break;
            lugares.push_back(hijo);
            p = hijo;
        }
        const std::vector<std::uint32_t>& suyas = Subarbol(s.pagina);
        std::int64_t sinAlcanzar = -1;
        for (std::uint32_t lugar : lugares) {
            auto [i, nuevo] = intercambios_.try_emplace((std::uint64_t(s.pagina) << 32) | lugar, false);
            if (nuevo) {
                if (sinAlcanzar < 0) {
                    sinAlcanzar = 0;
                    for (std::uint32_t q : suyas)
                        sinAlcanzar += alcanzadas_[q] ? 0 : 1;
                }
                std::int64_t soloSuyas = 0;
                bool doble = false;
                for (std::uint32_t q : Subarbol(lugar)) {
                    if (std::binary_search(suyas.begin(), suyas.end(), q))
                        continue;
                    // Reached another way too, a page the way through lugar
                    // leads to would stay reached without it: the count
                    // tells nothing.
                    doble = doble || (!dobles_.empty() && dobles_[q]);
                    ++soloSuyas;
                }
                i->second = doble || soloSuyas == sinAlcanzar;
            }
            if (i->second)
                return true;
        }
        return false;
    }

    // A row of a leaf whose range a loose leaf claims too (see Disputadas):
    // kept apart under its table, its key kept free; the copy the engine
    // reads of it is taken out of the table. Handed over once every tree is
    // walked: a table walked later may have lost the range its key is in.
    void Duda(Fila& f)
    {
        inf_.dañada[tabla_] = true;
        inf_.rechazadas[size_t(tabla_)].push_back(HuellaDeFila(f, columnas_));
        f.dañada = true;
        f.candidatas = {tabla_};
        ++inf_.filasApartadas;
        dudas_.push_back(std::move(f));
    }

    // Whether the index read whole lists the key as live.
    bool Viva(std::int64_t k) const { return std::binary_search(vivas_->begin(), vivas_->end(), k); }

    // The rows past their leaf's upper end: kept below the next key read,
    // the rest apart.
    void Resuelve(std::int64_t siguiente)
    {
        for (Fila& f : pendientes_) {
            if (f.rowid < siguiente)
                Entrega(f);
            else
                Aparta(f);
        }
        pendientes_.clear();
    }

    void Nodo(std::uint32_t p, std::int64_t desde, std::int64_t hasta, bool abierto, int profundidad)
    {
        struct Ranura {
            std::vector<Hueco>& r;
            std::vector<std::uint32_t>& paginas;
            bool puesta;
            ~Ranura()
            {
                if (puesta) {
                    r.pop_back();
                    paginas.pop_back();
                }
            }
        } ranura{ranuras_, ranurasPaginas_, profundidad > 0};
        if (ranura.puesta) {
            ranuras_.push_back({desde, hasta, abierto});
            ranurasPaginas_.push_back(p);
        }
        auto perdido = [&] {
            inf_.dañada[tabla_] = true;
            inf_.huecos[tabla_].append({desde, hasta, abierto});
            Resuelve(kMin);
            seguido_ = false;
        };
        if (!Valida(p) || uso_[p] != Libre || profundidad > kProfundidadMaxima || !CabeceraTabla(p)) {
            perdido();
            if (profundidad > 0)
                inf_.paginaPerdida[tabla_] = true;
            if (Valida(p) && uso_[p] == Libre)
                uso_[p] = Arbol;
            return;
        }
        // Another table's root, or a page another table's tree leads to
        // too: not this table's for sure. What it led to is lost here; the
        // page, left loose, is weighed with the rest.
        if (profundidad > 0 && ((raices_[p] >= 0 && raices_[p] != tabla_) || Compartida(p))) {
            perdido();
            inf_.paginaPerdida[tabla_] = true;
            return;
        }
        uso_[p] = Arbol;
        const int tipo = Pagina(p)[Cabecera(p)];
        int n = 0;
        const unsigned char* celdas = Celdas(p, n);
        if (!celdas) {
            perdido();
            return;
        }
        if (tipo == 13) {
            std::vector<Fila> filas;
            filas.reserve(size_t(n));
            std::vector<std::uint32_t> desbordadas, desb;
            bool dañada = !Cuadra(p);
            int ilegibles = 0;
            // A cell whose length was written over (see LargoEscrito): its
            // row is read, the leaf weighed as one with a cell unreadable.
            bool escrita = false;
            // The rows whose overflow the cut reached: the leaf itself sound.
            std::vector<bool> enElCorte;
            std::vector<Fila> libres;
            for (int i = 0; i < n; ++i) {
                Fila f;
                desb.clear();
                if (!CeldaHoja(p, celdas, i, f, &desb)) {
                    ++ilegibles;
                    continue;
                }
                // Not shown to be this table's: kept apart, the row stored
                // where its pointer led told lost (see Aparta).
                if (EnLoLibre(p, (celdas[2 * i] << 8) | celdas[2 * i + 1])) {
                    escrita = true;
                    desbordadas.insert(desbordadas.end(), desb.begin(), desb.end());
                    f.pagina = p;
                    libres.push_back(std::move(f));
                    continue;
                }
                const bool corte = f.dañada && std::find(desb.begin(), desb.end(), parcial_) != desb.end();
                enElCorte.push_back(corte);
                if (corte)
                    inf_.dañada[tabla_] = true;
                escrita = escrita || (f.dañada && !corte);
                desbordadas.insert(desbordadas.end(), desb.begin(), desb.end());
                f.pagina = p;
                // Bytes changed inside a text leave the page adding up.
                dañada = dañada || (codificacion_ <= 1 && !TextosSanos(f.valores));
                filas.push_back(std::move(f));
            }
            // No key of the leaf in the range its parent gives: the pointer
            // was written over, and the leaf it led to is lost with its range.
            // This one is not read here: another pointer may lead to it in
            // its own range, else it is weighed with the loose pages.
            // So too a leaf whose rows the table's index does not list:
            // the leaf of a table whose own tree no longer reaches it.
            if (!filas.empty()
                && (std::none_of(filas.begin(), filas.end(),
                                 [&](const Fila& f) {
                                     return (desde == kMin || f.rowid > desde) && (abierto || f.rowid <= hasta);
                                 })
                    || (profundidad > 0 && *ajena_ && (*ajena_)(filas)))) {
                uso_[p] = Libre;
                perdido();
                inf_.paginaPerdida[tabla_] = true;
                return;
            }
            for (std::uint32_t o : desbordadas)
                uso_[o] = Desbordamiento;
            // The page a file cut short ends in is damaged whatever it
            // reads. Cut inside its header or its list of cells, how many
            // cells it held is lost with them: its range is weighed as lost,
            // the keys no row read from it holds (its unreadable cells among
            // them).
            const bool sinCuenta = p == parcial_ && resto_ < Cabecera(p) + 8 + 2 * n;
            const bool ilegible = ilegibles > 0 || escrita;
            if (ilegible || p == parcial_) {
                inf_.dañada[tabla_] = true;
                inf_.celdasIlegibles[tabla_] += sinCuenta ? 0 : ilegibles;
                dañada = true;
            }
            if (sinCuenta)
                inf_.huecos[tabla_].append({desde, hasta, abierto});
            for (Fila& f : libres)
                Aparta(f);
            // A divider written over moves the range the parent gives, the
            // leaf itself sound: a key past the range is kept where it lies
            // between the keys read on either side, every leaf between read
            // whole, and an index read whole lists it (a key written over
            // may fall there too, even on a deleted row's); told as
            // doubtful. A key past the upper end waits for the next leaf's
            // first key.
            const bool seguido = seguido_ && !ilegible && vivas_;
            const std::int64_t desdeLeido = seguido ? std::min(desde, ultimaClave_) : desde;
            std::vector<bool> fuera = FueraDeOrden(filas, desdeLeido, hasta, abierto || seguido);
            for (size_t i = 0; i < filas.size(); ++i)
                if (const std::int64_t k = filas[i].rowid;
                    !fuera[i] && ((desde != kMin && k <= desde) || (!abierto && k > hasta)) && !Viva(k))
                    fuera[i] = true;
            const bool algunaFuera = std::find(fuera.begin(), fuera.end(), true) != fuera.end();
            std::int64_t primera = kMin; // none read: nothing bounds the rows waiting
            for (size_t i = 0; i < filas.size(); ++i)
                if (!fuera[i] && (abierto || filas[i].rowid <= hasta)) {
                    primera = filas[i].rowid;
                    break;
                }
            Resuelve(primera);
            seguido_ = seguido && !algunaFuera;
            const std::vector<bool> enDuda =
                profundidad > 0 ? Disputadas(filas, fuera, desde, hasta, abierto) : std::vector<bool>();
            for (size_t i = 0; i < filas.size(); ++i) {
                Fila& f = filas[i];
                if (fuera[i]) {
                    Aparta(f);
                    continue;
                }
                if (!enDuda.empty() && enDuda[i]) {
                    Duda(f);
                    continue;
                }
                const bool movida = (desde != kMin && f.rowid <= desde) || (!abierto && f.rowid > hasta);
                f.dañada = dañada || algunaFuera || movida || enElCorte[i];
                if (!abierto && f.rowid > hasta)
                    pendientes_.push_back(std::move(f));
                else
                    Entrega(f);
            }
            return;
        }
        const unsigned char* d = Pagina(p) + Cabecera(p);
        std::int64_t anterior = desde, previa = desde;
        for (int i = 0; i < n; ++i) {
            const int o = (celdas[2 * i] << 8) | celdas[2 * i + 1];
            int pos = o + 4;
            std::int64_t clave = 0;
            if (o < Cabecera(p) + 12 || pos >= util_ || !Varint(p, pos, clave) || clave < anterior
                || (!abierto && clave > hasta)) {
                // The rest of this page's keys are unknown: what is left of
                // its range is lost unless the children turn up loose. A key
                // below the one before: either may be the one written over,
                // and the range lost starts below both.
                inf_.dañada[tabla_] = true;
                inf_.huecos[tabla_].append({clave < anterior ? previa : anterior, hasta, abierto});
                Resuelve(kMin);
                seguido_ = false;
                return;
            }
            Nodo(Entero32(Pagina(p) + o), anterior, clave, false, profundidad + 1);
            previa = anterior;
            anterior = clave;
        }
        Nodo(Entero32(d + 8), anterior, hasta, abierto, profundidad + 1);
    }

    qint64 bytes_;
    Informe& inf_;
    // The memory the pages read take is let go every so many pages turned
    // to (as many bytes as 4096 pages of 4 kB): a large file is not held in
    // memory whole. Counted per page turned to, not per look at one: each
    // release unmaps the whole file, to be mapped in again page by page.
    static constexpr std::uint64_t kBytesPorAlivio = 4096 * 4096;
    std::function<void()> alivia_;
    mutable std::uint64_t vistas_ = 0;
    mutable std::uint32_t vista_ = 0;
    const unsigned char* datos_ = nullptr;
    std::uint32_t cuenta_ = 0;  // the pages the header counts, where the engine takes its count
    std::uint32_t parcial_ = 0; // the page a file cut short ends in, read from ultima_
    int resto_ = 0;             // the bytes of it the file kept, where known
    QByteArray ultima_;
    int tamaño_ = 0, util_ = 0;
    std::uint32_t paginas_ = 0, codificacion_ = 1;
    std::vector<std::uint8_t> uso_;
    // Per page: the table whose root it is, the table whose tree leads to
    // it (-1: none); the pages more than one tree leads to, with the tables.
    std::vector<int> raices_, alcance_;
    std::unordered_map<std::uint32_t, std::vector<int>> compartidas_;
    std::vector<std::pair<std::uint32_t, int>> deLaLista_;
    std::vector<std::vector<Suelta>> sueltas_;
    // The rows of the leaves loose interior pages lead to, by page, for the
    // table being walked.
    std::unordered_map<std::uint32_t, std::vector<Huella>> hojasBajo_;
    // Whether each loose interior page looked at is an old copy, for the
    // table being walked.
    std::unordered_map<std::uint32_t, bool> viejas_;
    // The ranges the pointers on the way down to the page being read give,
    // below the root.
    std::vector<Hueco> ranuras_;
    std::vector<std::uint32_t> ranurasPaginas_; // the page each of them leads to
    // Whether the header's count of free pages is that of the pages no tree
    // reaches (-1: not yet told), and the pages reached; the pages each
    // table page leads to (see Subarbol).
    int cuadra_ = -1;
    std::vector<bool> alcanzadas_;
    std::vector<bool> dobles_; // pages reached twice down the trees (see Doble)
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> subarboles_;
    // The spans of the leaves a cell whose length was written over was
    // weighed on (see CuadraCon).
    mutable std::unordered_map<std::uint32_t, Tramos> tramos_;
    // Per leaf that does not add up a cell of which was read (see
    // EnLoLibre): the one cell that starts below its content (-1: none, or
    // more than one), and its free blocks as listed while the list holds.
    // The last leaf that adds up is kept alone: its cells are read in a row.
    struct Libres {
        int bajo = -1;
        std::vector<std::pair<int, int>> bloques;
        // The bytes between the list of cells and the content's start, where
        // the header can hold them ({0, 0}: none told).
        std::pair<int, int> hueco;
    };
    mutable std::unordered_map<std::uint32_t, Libres> libres_;
    mutable std::uint32_t sanaVista_ = 0;
    // Per loose leaf, the keys its cells name among its free bytes (see
    // AnotaEnLoLibre).
    std::unordered_map<std::uint32_t, std::vector<std::int64_t>> enLoLibreSuelta_;
    // Per loose interior page and page in whose place it may have lain:
    // whether the count leaves either live (see Intercambiable).
    std::unordered_map<std::uint64_t, bool> intercambios_;
    int tabla_ = 0;
    QByteArray columnas_; // of the table being walked
    const std::function<void(int, const Fila&)>* fila_ = nullptr;
    // The walk of a table so far: the last key handed to it, whether every
    // leaf up to it was read whole, the rows waiting for the next leaf, and
    // those to be kept apart.
    std::int64_t ultimaClave_ = kMin;
    bool seguido_ = true;
    std::vector<Fila> pendientes_, aparte_;
    std::vector<Fila> dudas_; // of every walk (see Duda)
    const std::vector<std::int64_t>* vivas_ = nullptr;
    const std::function<bool(const std::vector<Fila>&)>* ajena_ = nullptr;
};

// Whether each value fits the column it would go to.
bool Encaja(const Fila& f, const QByteArray& columnas)
{
    if (f.valores.size() > size_t(columnas.size()) || f.valores.empty())
        return false;
    for (size_t i = 0; i < f.valores.size(); ++i) {
        const Valor::Tipo t = f.valores[i].tipo;
        const char c = columnas[qsizetype(i)];
        if (c == 'K' && t != Valor::Nulo)
            return false;
        if (c == 'T' && (t == Valor::Entero || t == Valor::Real))
            return false;
    }
    return true;
}

// The engine's table of counters holds a name and a number, whatever its
// description says.
bool Encaja(const Fila& f, const Tabla& t)
{
    if (NombresMotor::Mismo(t.nombre, u"sqlite_sequence"))
        return f.valores.size() == 2 && f.valores[0].tipo == Valor::Texto && f.valores[1].tipo == Valor::Entero;
    return f.valores.size() >= t.minimo && Encaja(f, t.columnas);
}

// Two stored values alike; a number compares by its value, as a column of
// real affinity may store a whole one as an integer.
bool Iguales(const Valor& a, const Valor& b)
{
    const bool na = a.tipo == Valor::Entero || a.tipo == Valor::Real;
    const bool nb = b.tipo == Valor::Entero || b.tipo == Valor::Real;
    if (na && nb) {
        if (a.tipo == Valor::Entero && b.tipo == Valor::Entero)
            return a.entero == b.entero;
        return (a.tipo == Valor::Entero ? double(a.entero) : a.real) == (b.tipo == Valor::Entero ? double(b.entero) : b.real);
    }
    return a.tipo == b.tipo && a.bytes == b.bytes;
}

enum Prueba { Desconocida, Confirma, Refuta };

// What a table's indexes say of a row: every index that was read whole
// lists a live row with its values; enteros: only those confirm it.
Prueba SegunIndices(const Tabla& t, const std::vector<Entradas>& indices, const Fila& f, int codificacion,
                    std::vector<Valor>& claves, bool enteros = false)
{
    bool confirma = false;
    for (size_t i = 0; i < t.indices.size(); ++i) {
        const Indice& ind = t.indices[i];
        if (std::find(ind.columnas.begin(), ind.columnas.end(), -1) != ind.columnas.end()
            || (enteros && (!indices[i].completa || ind.parcial)))
            continue;
        const Entradas::Entrada* e = indices[i].Busca(f.rowid);
        // Its record was found whole when the index was read: the row number
        // last. Its values are read in place: the entry outlives them.
        claves.clear();
        const bool leida = e && Registro(e->registro, claves, codificacion, true) && !claves.empty();
        if (leida)
            claves.pop_back();
        bool coincide = leida && claves.size() == ind.columnas.size();
        for (size_t k = 0; coincide && k < ind.columnas.size(); ++k) {
            const int c = ind.columnas[k];
            Valor v;
            if (c < t.columnas.size() && t.columnas[c] == 'K') {
                v.tipo = Valor::Entero;
                v.entero = f.rowid;
            } else if (size_t(c) < f.valores.size()) {
                v = f.valores[size_t(c)];
            } else if (size_t(c) < t.defectos.size()) {
                v = t.defectos[size_t(c)];
            }
            coincide = Iguales(v, claves[k]);
        }
        if (coincide)
            confirma = true;
        else if (indices[i].completa && !ind.parcial)
            return Refuta;
    }
    return confirma ? Confirma : Desconocida;
}

bool EnHueco(const QList<Hueco>& huecos, std::int64_t k)
{
    for (const Hueco& h : huecos)
        if (k > h.desde && (h.abierto || k <= h.hasta))
            return true;
    return false;
}

// Whether a table's indexes read whole refute most of the rows: they are not
// its live rows (one row or a few its key may have been written over).
bool Refutadas(const Tabla& t, const std::vector<Entradas>& indices, const std::vector<Fila>& filas, int codificacion)
{
    // Only an index read whole refutes a row.
    bool alguno = false;
    for (size_t i = 0; i < indices.size() && i < t.indices.size() && !alguno; ++i)
        alguno = indices[i].completa && !t.indices[i].parcial;
    if (!alguno)
        return false;
    std::vector<Valor> claves;
    const size_t n = filas.size();
    size_t refutadas = 0, vistas = 0;
    for (const Fila& f : filas) {
        refutadas += SegunIndices(t, indices, f, codificacion, claves) == Refuta;
        ++vistas;
        // Told once the rows left cannot change the answer: a sound leaf
        // is weighed by half its rows and one.
        if (2 * refutadas > n || 2 * (refutadas + n - vistas) <= n)
            break;
    }
    return 2 * refutadas > n;
}

// What a table's lost keys and indexes say of a row found loose: a row of its
// lost part has a key in a range the damage took, and every index that was
// read whole lists it with its values.
Prueba Evidencia(const Tabla& t, const QList<Hueco>& huecos, const std::vector<Entradas>& indices, const Fila& f,
                 int codificacion, std::vector<Valor>& claves)
{
    return EnHueco(huecos, f.rowid) ? SegunIndices(t, indices, f, codificacion, claves) : Refuta;
}
bool CabenTodas(const std::vector<Fila>& filas, const Tabla& t)
{
    return !t.sinForma && std::all_of(filas.begin(), filas.end(), [&](const Fila& f) { return Encaja(f, t); });
}

// As CabenTodas, some row holding as many values as the table has columns:
// rows of exactly its shape, not only rows written before columns were added.
bool DeSuForma(const std::vector<Fila>& filas, const Tabla& t)
{
    return CabenTodas(filas, t) && std::any_of(filas.begin(), filas.end(), [&](const Fila& f) {
               return f.valores.size() == size_t(t.columnas.size());
           });
}

// The roots found for the programs' tables whose row of the list was lost,
// among the loose trees (the free list read whole, the listed trees walked):
// a tree goes to such a table only when its rows are of its shape (see
// DeSuForma); no other loose tree's rows are; they are of no other table's
// that lost its root or pages; its indexes read whole
// list every key of it and no other; and, where a table the list lost may
// be none of the programs' (more loose trees than lost tables) while some
// loose tree is empty, the table may be that empty one: then only an index
// read whole tells.
std::vector<std::pair<int, std::uint32_t>> Adopta(Archivo& a, const QList<Tabla>& tablas, const Informe& inf,
                                                  const std::vector<std::vector<Entradas>>& entradas)
{
    std::vector<std::pair<int, std::uint32_t>> r;
    std::vector<int> buscadas, perdidas;
    for (qsizetype t = 0; t < tablas.size(); ++t) {
        if (tablas[t].supuesta && !tablas[t].sinForma)
            perdidas.push_back(int(t));
        if (tablas[t].supuesta && tablas[t].propia && !tablas[t].sinForma)
            buscadas.push_back(int(t));
    }
    if (buscadas.empty())
        return r;
    struct Suelto {
        std::uint32_t raiz;
        std::vector<Fila> filas;
    };
    std::vector<Suelto> sueltos;
    size_t cimas = 0, vacias = 0, ajenas = 0;
    for (std::uint32_t p : a.Cimas()) {
        ++cimas;
        Suelto s{p, {}};
        if (!a.ArbolSuelto(p, s.filas))
            continue;
        for (Fila& f : s.filas)
            Propia(f);
        if (s.filas.empty()) {
            ++vacias;
            continue;
        }
        if (std::none_of(perdidas.begin(), perdidas.end(), [&](int t) { return CabenTodas(s.filas, tablas[t]); }))
            ++ajenas;
        sueltos.push_back(std::move(s));
    }
    const bool otraVacia = vacias > 0 && cimas > perdidas.size() + ajenas;
    std::vector<Valor> claves;
    for (int t : buscadas) {
        const Tabla& tabla = tablas[t];
        const Suelto* suyo = nullptr;
        bool dudoso = false;
        for (const Suelto& s : sueltos)
            if (DeSuForma(s.filas, tabla)) {
                dudoso = dudoso || suyo;
                suyo = &s;
            }
        if (!suyo || dudoso)
            continue;
        const std::vector<Fila>& filas = suyo->filas;
        bool otra = false;
        for (qsizetype o = 0; o < tablas.size() && !otra; ++o)
            otra = o != t && (tablas[o].supuesta || inf.dañada[size_t(o)]) && DeSuForma(filas, tablas[o]);
        if (otra)
            continue;
        // Its indexes read whole: the same keys, each with its values.
        bool leido = false, refuta = false;
        for (size_t i = 0; i < tabla.indices.size(); ++i) {
            const Entradas& e = entradas[size_t(t)][i];
            if (!e.completa || tabla.indices[i].parcial)
                continue;
            leido = true;
            refuta = refuta || e.filas.size() != filas.size();
            for (size_t k = 0; k < filas.size() && !refuta; ++k)
                refuta = e.filas[k].rowid != filas[k].rowid;
        }
        for (const Fila& f : filas)
            refuta = refuta || (leido && SegunIndices(tabla, entradas[size_t(t)], f, a.Codificacion(), claves, true) != Confirma);
        if (refuta || (otraVacia && !leido))
            continue;
        r.emplace_back(t, suyo->raiz);
    }
    return r;
}
} // namespace

std::vector<Descripcion> Descripciones(QByteArrayView archivo, const std::function<void()>& alivia)
{
    std::vector<Descripcion> r;
    Informe inf;
    Archivo a(archivo, inf, alivia);
    if (!a.Abre(0))
        return r;
    a.RecorreLista();
    static const QByteArray tipos[] = {"table", "index", "view", "trigger"};
    auto texto = [](const Valor& v) { return v.tipo == Valor::Texto && !v.bytes.isEmpty(); };
    std::vector<Fila> filas;
    for (std::uint32_t p = 1; p <= a.Paginas(); ++p) {
        filas.clear();
        a.HojaCualquiera(p, filas, 5);
        for (const Fila& f : filas) {
            const std::vector<Valor>& v = f.valores;
            if (v.size() != 5 || !texto(v[0]) || !texto(v[1]) || !texto(v[2]) || v[3].tipo != Valor::Entero
                || v[3].entero < 0 || v[3].entero > 0xffffffffLL || (v[4].tipo != Valor::Texto && v[4].tipo != Valor::Nulo)
                || std::find(std::begin(tipos), std::end(tipos), v[0].bytes) == std::end(tipos))
                continue;
            r.push_back({QString::fromUtf8(v[0].bytes), QString::fromUtf8(v[1].bytes), QString::fromUtf8(v[2].bytes),
                         QString::fromUtf8(v[4].bytes), std::uint32_t(v[3].entero), p, a.UsoDe(p) == Lista});
        }
    }
    return r;
}

bool HayFilas(QByteArrayView archivo, const std::function<void()>& alivia)
{
    Informe inf;
    Archivo a(archivo, inf, alivia);
    if (!a.Abre(0))
        return false;
    a.RecorreLista();
    std::vector<Fila> filas;
    for (std::uint32_t p = 2; p <= a.Paginas(); ++p) {
        filas.clear();
        if (a.HojaSuelta(p, filas) && !filas.front().dañada)
            return true;
    }
    return false;
}

bool VersionSuelta(QByteArrayView archivo, int& mayor, int& menor, const std::function<void()>& alivia)
{
    Informe inf;
    Archivo a(archivo, inf, alivia);
    if (!a.Abre(0))
        return false;
    a.RecorreLista();
    int mejor = -1;
    std::vector<Fila> filas;
    for (std::uint32_t p = 2; p <= a.Paginas(); ++p) {
        filas.clear();
        if (!a.HojaSuelta(p, filas) && !a.HojaSuelta(p, filas, true))
            continue;
        for (const Fila& f : filas) {
            const std::vector<Valor>& v = f.valores;
            if (f.dañada || v.size() != 4 || v[0].tipo != Valor::Texto || v[0].bytes != "BD"
                || v[1].tipo != Valor::Entero || v[2].tipo != Valor::Entero || v[1].entero < 1 || v[1].entero > 255
                || v[2].entero < 0 || v[2].entero > 255)
                continue;
            mejor = std::max(mejor, int(v[1].entero * 256 + v[2].entero));
        }
    }
    if (mejor < 0)
        return false;
    mayor = mejor / 256;
    menor = mejor % 256;
    return true;
}

Informe Lee(QByteArrayView archivo, const QList<Tabla>& tablas, const QList<std::uint32_t>& indices,
            const std::function<void(int tabla, const Fila&)>& fila, std::uint32_t cortada,
            const std::function<void()>& alivia, const QString& diario, const std::vector<Tramo>& tramos)
{
    Informe inf;
    const size_t n = size_t(tablas.size());
    inf.dañada.assign(n, false);
    inf.huecos.assign(n, {});
    inf.celdasIlegibles.assign(n, 0);
    inf.raizIlegible.assign(n, false);
    inf.huerfanas.assign(n, 0);
    inf.dudosas.assign(n, 0);
    inf.leidas.assign(n, {});
    inf.paginaPerdida.assign(n, false);
    inf.rechazadas.assign(n, {});
    inf.enLista.assign(n, {});
    inf.claveMayor.assign(n, 0);
    inf.raizHallada.assign(n, 0);
    Archivo a(archivo, inf, alivia);
    if (!a.Abre(cortada))
        return inf;
    inf.legible = true;
    const bool listaLeida = a.RecorreLista();
    std::vector<std::vector<Entradas>> entradas(n);
    for (size_t t = 0; t < n; ++t) {
        entradas[t].resize(tablas[qsizetype(t)].indices.size());
        for (size_t i = 0; i < entradas[t].size(); ++i) {
            a.RecorreIndice(tablas[qsizetype(t)].indices[i].raiz, &entradas[t][i]);
            entradas[t][i].Ordena();
            if (!entradas[t][i].filas.empty())
                inf.claveMayor[t] = std::max(inf.claveMayor[t], entradas[t][i].filas.back().rowid);
        }
    }
    inf.vivasConocidas.assign(n, false);
    inf.vivas.assign(n, {});
    for (size_t t = 0; t < n; ++t)
        for (size_t i = 0; i < entradas[t].size() && !inf.vivasConocidas[t]; ++i)
            if (entradas[t][i].completa && !tablas[qsizetype(t)].indices[i].parcial) {
                inf.vivasConocidas[t] = true;
                for (const Entradas::Entrada& e : entradas[t][i].filas)
                    inf.vivas[t].push_back(e.rowid);
            }
    for (std::uint32_t r : indices) {
        const std::uint32_t cortada = a.Parcial();
        const bool antes = cortada && a.UsoDe(cortada) != Libre;
        const auto tramo = std::find_if(tramos.cbegin(), tramos.cend(), [&](const Tramo& x) { return x.raiz == r; });
        if (tramo != tramos.cend()) {
            inf.hojas.push_back({r, {}});
            Archivo::Recogida recogida{*tramo, inf.hojas.back().registros};
            a.RecorreIndice(r, nullptr, 0, &recogida);
        } else {
            a.RecorreIndice(r, nullptr, 0);
        }
        if (cortada && !antes && a.UsoDe(cortada) != Libre) {
            inf.indiceCortado = r;
            inf.registrosCortados = a.Registros(cortada);
        }
    }
    a.Alcance(tablas);
    const bool listaEntera = listaLeida && !a.TroncoSuelto();
    inf.listaEntera = listaEntera;
    const std::function<void(int, const Fila&)> entrega = [&](int t, const Fila& f) {
        if (t >= 0)
            inf.claveMayor[size_t(t)] = std::max(inf.claveMayor[size_t(t)], f.rowid);
        fila(t, f);
    };
    auto recorre = [&](size_t t, const std::function<void(int, const Fila&)>& da) {
        std::vector<std::int64_t> vivas = inf.vivas[t];
        std::sort(vivas.begin(), vivas.end());
        a.RecorreTabla(int(t), tablas[qsizetype(t)], da, inf.vivasConocidas[t] ? &vivas : nullptr,
                       [&](const std::vector<Fila>& filas) {
                           return Refutadas(tablas[qsizetype(t)], entradas[t], filas, a.Codificacion());
                       });
    };
    const auto secuencia = std::find_if(tablas.begin(), tablas.end(), [](const Tabla& t) {
        return NombresMotor::Mismo(t.nombre, u"sqlite_sequence");
    });
    const size_t sec = size_t(secuencia - tablas.begin());
    // The last key each table gave out, where its counter was read soundly:
    // a row with a key above it is none of its (where the key was written
    // over, no range it lost tells it either).
    std::vector<std::int64_t> tope(n, kMax);
    std::vector<std::pair<QString, std::int64_t>> contadores;
    const std::function<void(int, const Fila&)> anota = [&](int t, const Fila& f) {
        if (t == int(sec) && f.valores.size() == 2 && f.valores[0].tipo == Valor::Texto
            && f.valores[1].tipo == Valor::Entero)
            contadores.emplace_back(QString::fromUtf8(f.valores[0].bytes), f.valores[1].entero);
        entrega(t, f);
    };
    auto topes = [&] {
        if (sec < n && !inf.dañada[sec] && inf.dudosas[sec] == 0)
            for (const auto& [nombre, seq] : contadores)
                for (size_t t = 0; t < n; ++t)
                    if (NombresMotor::Mismo(tablas[qsizetype(t)].nombre, nombre))
                        tope[t] = seq;
    };
    auto nuncaDada = [&](const Fila& f, size_t t) { return f.rowid > tope[t]; };
    // With the free list not read whole, a loose leaf may be a live one a
    // child pointer written over cut off, and the page it leads to instead a
    // free one: for each table no index read whole speaks for, the loose
    // leaves its rows' shape fits, a cell of one damaged or not, but those
    // holding a key above the last one it gave out, where its counter was
    // read soundly (a key read on a damaged page may be one written over,
    // however many of them are above it).
    if (!listaEntera) {
        if (sec < n) {
            std::vector<std::int64_t> vivas = inf.vivas[sec];
            std::sort(vivas.begin(), vivas.end());
            a.RecorreTabla(int(sec), *secuencia, anota, inf.vivasConocidas[sec] ? &vivas : nullptr);
            topes();
        }
        std::vector<std::vector<Archivo::Suelta>> sueltas(n);
        std::vector<Fila> filas;
        for (std::uint32_t p = 2; p <= a.Paginas(); ++p) {
            filas.clear();
            if (!a.SinArbol(p))
                continue;
            // A loose interior page, told to be of a table by the leaf its
            // first child leads to.
            std::int64_t desde = 0, hasta = 0;
            if (a.InteriorSuelto(p, desde, hasta, filas)) {
                for (size_t t = 0; t < n; ++t)
                    if (!inf.vivasConocidas[t] && desde <= tope[t] && !filas.empty()
                        && CabenTodas(filas, tablas[qsizetype(t)]))
                        sueltas[t].push_back({p, {desde, hasta}, true, true});
                continue;
            }
            bool entera = true;
            if (!a.HojaSueltaEnParte(p, filas, entera))
                continue;
            for (size_t t = 0; t < n; ++t) {
                const bool encima =
                    std::any_of(filas.begin(), filas.end(), [&](const Fila& f) { return f.rowid > tope[t]; });
                if (inf.vivasConocidas[t] || (entera && encima) || !CabenTodas(filas, tablas[qsizetype(t)]))
                    continue;
                Archivo::Suelta s{p, {}, entera, false};
                for (const Fila& f : filas)
                    s.claves.push_back(f.rowid);
                sueltas[t].push_back(std::move(s));
            }
        }
        for (size_t t = 0; t < n; ++t)
            if (!sueltas[t].empty())
                a.Disputan(int(t), std::move(sueltas[t]));
    }
    // The counters' table, where it was walked first, is not walked again.
    for (size_t t = 0; t < n; ++t)
        if (listaEntera || t != sec)
            recorre(t, t == sec ? anota : entrega);
    if (listaEntera)
        topes();

    // The programs' own tables whose row of the list was lost: each takes
    // the one loose tree its rows fit (see Adopta).
    if (listaEntera)
        for (const auto& [t, raiz] : Adopta(a, tablas, inf, entradas)) {
            inf.dañada[size_t(t)] = false;
            inf.raizIlegible[size_t(t)] = false;
            inf.huecos[size_t(t)].clear();
            inf.raizHallada[size_t(t)] = raiz;
            Tabla hallada = tablas[t];
            hallada.raiz = raiz;
            hallada.supuesta = false;
            std::vector<std::int64_t> vivas = inf.vivas[size_t(t)];
            std::sort(vivas.begin(), vivas.end());
            a.RecorreTabla(t, hallada, entrega, inf.vivasConocidas[size_t(t)] ? &vivas : nullptr);
        }

    // A row kept apart under one table may as well be the row of another
    // that lost the range its key is in, where it fits that table's shape
    // and no index of it read whole says otherwise: it is told so. Nothing
    // goes into either on this alone.
    std::vector<Valor> clavesOtras;
    auto otras = [&](Fila& f, std::vector<int>& suyas) {
        const size_t antes = suyas.size();
        for (size_t t = 0; t < n; ++t)
            if (std::find(suyas.begin(), suyas.end(), int(t)) == suyas.end()
                && !tablas[qsizetype(t)].sinForma && !inf.huecos[t].isEmpty() && !nuncaDada(f, t)
                && Encaja(f, tablas[qsizetype(t)])
                && Evidencia(tablas[qsizetype(t)], inf.huecos[t], entradas[t], f, a.Codificacion(), clavesOtras)
                       != Refuta)
                suyas.push_back(int(t));
        f.tambien = suyas.size() - antes;
    };
    for (Fila& f : a.TomaDudas()) {
        otras(f, f.candidatas);
        fila(-1, f);
    }

    // The free list's pages hold deleted rows and old copies of rows moved
    // since, which the engine reads as a table's where a pointer in its tree
    // leads it there (the pointer, or the list, written over): the table is
    // told them. (Another old copy, that no pointer leads to, may hold the
    // very values of a live row.)
    for (const auto& [p, t] : a.DeLaLista()) {
        std::vector<Fila> filas;
        if (a.HojaSuelta(p, filas, true))
            for (const Fila& f : filas)
                inf.enLista[size_t(t)].push_back(HuellaDeFila(f, tablas[t].columnas));
    }

    // Loose pages. A leaf belongs to one table: to the only one whose indexes
    // list some of its rows, or, with no index to ask, to the only damaged
    // table whose lost ranges hold all its keys (a leaf lies whole in the
    // range its parent gives), and then only when the free list was read
    // whole, so that the page cannot be a free one holding deleted rows.
    // Rows that no table can be shown to own are handed apart; rows shown
    // not to be live in any table are left out. With the free list broken, a
    // loose page may be a free one holding the old copy of rows updated
    // since: its index confirms them by the indexed values alone. Two loose
    // copies of a key that differ both go apart; a table that lost a page,
    // its root too, may have lost the live copy with it (the root may have
    // been its only leaf, or a leaf may have gone with it): what goes into
    // it from a loose page is told as doubtful. A page whose rows another
    // table's index read whole lists, where its owner's does not, is not
    // shown to be the owner's: it goes apart.
    // Only what weighs a row against the other copies of its key: its page
    // is read again to hand it over, since a table whose root was lost may
    // have most of its rows here.
    struct Colocada {
        int tabla;
        std::int64_t rowid;
        std::uint64_t huella; // of all its values
        size_t valores;
        std::uint32_t pagina;
        std::uint32_t celda; // its place among its page's rows
        bool dañada;
    };
    std::vector<Colocada> colocadas;
    std::vector<Valor> claves; // an index entry's values, read again for each row weighed
    // The tables with an index read whole, which can claim a row.
    std::vector<int> conIndice;
    // With the counters' table damaged, the keys on the sound leaves outside
    // every tree bound each counter from below: a row's key in each table it
    // fits, and a counter's old copy (a table's name and a number). So too
    // where a counter it holds is below a key its table keeps, which the
    // engine never leaves: that number was written over on a page that
    // still reads soundly.
    const bool sinContadores =
        sec < n
        && (inf.dañada[sec] || inf.dudosas[sec] > 0
            || std::any_of(contadores.begin(), contadores.end(), [&](const auto& c) {
                   for (size_t t = 0; t < n; ++t)
                       if (t != sec && NombresMotor::Mismo(tablas[qsizetype(t)].nombre, c.first)
                           && c.second < inf.claveMayor[t])
                           return true;
                   return false;
               }));
    auto anotaClaves = [&](const std::vector<Fila>& filas) {
        for (const Fila& f : filas) {
            if (f.dañada)
                continue;
            for (size_t t = 0; t < n; ++t) {
                std::int64_t& mayor = inf.claveMayor[t];
                if (Encaja(f, tablas[qsizetype(t)]))
                    mayor = std::max(mayor, f.rowid);
                if (f.valores.size() == 2 && f.valores[0].tipo == Valor::Texto && f.valores[1].tipo == Valor::Entero
                    && QString::fromUtf8(f.valores[0].bytes) == tablas[qsizetype(t)].nombre)
                    mayor = std::max(mayor, f.valores[1].entero);
            }
        }
    };
    for (std::uint32_t p = 2; sinContadores && p <= a.Paginas(); ++p) {
        std::vector<Fila> filas;
        if (a.UsoDe(p) == Lista && a.HojaSuelta(p, filas, true))
            anotaClaves(filas);
    }
    // So do the older copies of pages the log beside keeps: a key handed
    // out, then deleted, its page used again since, may be left nowhere
    // else. Each is read as the one page of a file of its own.
    if (sinContadores && !diario.isEmpty()) {
        const int campo = archivo.size() >= 100 ? (uchar(archivo[16]) << 8) | uchar(archivo[17]) : 0;
        const qsizetype tamaño = campo == 1 ? 65536 : campo;
        QByteArray sola(2 * tamaño, '\0');
        DiarioWal::Marcos(diario, [&](std::uint32_t, QByteArrayView imagen) {
            if (imagen.size() != tamaño || imagen[0] != 13)
                return;
            auto* d = reinterpret_cast<unsigned char*>(sola.data());
            std::memcpy(d, archivo.data(), 100);
            std::memset(d + 28, 0, 12);  // two pages, no free list
            d[31] = 2;
            std::memset(d + 52, 0, 4);   // no pointer maps
            std::memset(d + 100, 0, 8);  // an empty list of tables
            d[100] = 13;
            d[105] = std::uint8_t((tamaño >> 8) & 0xff);
            d[106] = std::uint8_t(tamaño & 0xff);
            std::memcpy(d + tamaño, imagen.data(), size_t(tamaño));
            Informe otro;
            Archivo b(sola, otro);
            std::vector<Fila> filas;
            if (b.Abre(0) && (b.RecorreLista(), b.HojaSuelta(2, filas)))
                anotaClaves(filas);
        });
    }
    for (size_t t = 0; t < n; ++t)
        for (size_t i = 0; i < entradas[t].size(); ++i)
            if (entradas[t][i].completa && !tablas[qsizetype(t)].indices[i].parcial) {
                conIndice.push_back(int(t));
                break;
            }
    // The rows each tree gave, sorted once where a loose row is weighed
    // against them.
    std::vector<std::vector<Huella>> leidasPorClave(n);
    // Per table, the keys a damaged loose leaf's cell names among its free
    // bytes (see ClaveEnLoLibre): that row may have been deleted there since
    // any other copy of it was made, or be live with the leaf's header
    // written over. Nothing tells which: another copy of it on a loose page
    // goes into no table, it is kept apart.
    std::vector<std::vector<std::pair<std::int64_t, std::uint32_t>>> enLoLibre(n);
    for (std::uint32_t p = 2; p <= a.Paginas(); ++p) {
        std::vector<Fila> filas;
        if (a.UsoDe(p) != Libre)
            continue;
        // A leaf with a cell that cannot be read, or whose key breaks the
        // order the rest keep: the rows read soundly are weighed as those
        // of a whole leaf, told as read from a damaged page; those whose
        // key broke the order are kept apart (below); the rest are told
        // lost.
        std::vector<Fila> desordenadas;
        std::int64_t ilegibles = 0;
        if (!a.FilasSueltas(p, filas, ilegibles, &desordenadas))
            continue;
        inf.celdasSueltasIlegibles += ilegibles - std::int64_t(desordenadas.size());
        a.MarcaHojaSuelta(p);
        if (sinContadores)
            anotaClaves(filas);
        auto encajan = [&](size_t t) {
            for (const Fila& f : filas)
                if (!Encaja(f, tablas[qsizetype(t)]))
                    return false;
            return true;
        };
        // A page a tree leads to, not read there (its keys out of the range
        // the pointer gives, or two trees lead to it), is a page of a tree,
        // not a free one: none of its rows is told as deleted. What goes
        // into a table from a page two trees lead to is doubtful. Each
        // tree's copy by the engine read its rows: they are known as not
        // that table's unless placed there.
        const std::vector<int> alcanzan = a.Alcanzan(p);
        const bool compartida = alcanzan.size() > 1;
        for (int t : alcanzan)
            for (const Fila& f : filas)
                inf.rechazadas[size_t(t)].push_back(HuellaDeFila(f, tablas[t].columnas));
        std::vector<int> candidatas;
        for (size_t t = 0; t < n; ++t)
            if (inf.dañada[t] && encajan(t))
                candidatas.push_back(int(t));
        for (const std::int64_t k : a.EnLoLibreSuelta(p))
            for (const int t : candidatas)
                enLoLibre[size_t(t)].push_back({k, p});
        auto aTabla = [&](int t, size_t i) {
            const Fila& f = filas[i];
            const bool dañada = f.dañada || compartida
                                || (!listaEntera
                                    && (!alcanzan.empty() || inf.paginaPerdida[size_t(t)]
                                        || inf.raizIlegible[size_t(t)]));
            colocadas.push_back({t, f.rowid, HuellaDe(f.valores, f.valores.size(), tablas[t].columnas), f.valores.size(), p,
                                 std::uint32_t(i), dañada});
        };
        auto aparte = [&](Fila& f, std::vector<int> tablasPosibles) {
            f.candidatas = std::move(tablasPosibles);
            fila(-1, f);
            ++inf.filasApartadas;
        };
        // Whether a row is a copy of one a tree gave table t: the same key
        // and values.
        auto copiaDeLeida = [&](size_t t, const Fila& f) {
            std::vector<Huella>& v = leidasPorClave[t];
            if (v.empty() && !inf.leidas[t].empty()) {
                v = inf.leidas[t];
                std::sort(v.begin(), v.end(), MenorHuella);
            }
            return std::binary_search(v.begin(), v.end(), HuellaDeFila(f, tablas[qsizetype(t)].columnas),
                                      MenorHuella);
        };
        // A row read soundly whose key broke the order the rest keep: the
        // key may be one written over, and no range tells its table. Kept
        // apart with the tables it fits, but a copy of a row a tree gave
        // (nothing of it is lost); told lost where no table can hold it.
        for (Fila& f : desordenadas) {
            std::vector<int> suyas;
            bool copia = false;
            for (size_t t = 0; t < n && !copia; ++t)
                if (Encaja(f, tablas[qsizetype(t)])) {
                    copia = copiaDeLeida(t, f);
                    suyas.push_back(int(t));
                }
            if (copia)
                continue;
            if (suyas.empty())
                ++inf.celdasSueltasIlegibles;
            else
                aparte(f, std::move(suyas));
        }
        // A row shown not to be live in the tables that may have lost it.
        // This page is on no free list read whole: it may be a live leaf
        // whose pointer was written over (its table's tree then led
        // elsewhere, and shows no loss), or whose divider was (the range
        // the tree gives it moved): kept apart with the tables it fits, but
        // a copy of a row a tree gave (nothing of it is lost) and one no
        // table can hold.
        auto borrada = [&](Fila& f) {
            if (!alcanzan.empty()) {
                aparte(f, alcanzan);
                return;
            }
            // Not a table that never gave out its key, read from a sound
            // page, unless no other is left: nothing goes untold for that.
            std::vector<int> suyas, sinDar;
            for (size_t t = 0; t < n; ++t)
                if (Encaja(f, tablas[qsizetype(t)])) {
                    if (copiaDeLeida(t, f))
                        return;
                    (!f.dañada && nuncaDada(f, t) ? sinDar : suyas).push_back(int(t));
                }
            if (suyas.empty())
                suyas = std::move(sinDar);
            if (suyas.empty())
                ++inf.filasBorradas;
            else
                aparte(f, std::move(suyas));
        };
        // A live row always fits its table, and only a damaged table can
        // have lost one: these are rows deleted or moved before.
        if (candidatas.empty()) {
            for (Fila& f : filas)
                borrada(f);
            continue;
        }
        // pruebas[c][i]: what candidate c says of row i.
        std::vector<std::vector<Prueba>> pruebas(candidatas.size());
        std::vector<int> confirman;
        for (size_t c = 0; c < candidatas.size(); ++c) {
            const int t = candidatas[c];
            bool alguna = false;
            for (const Fila& f : filas) {
                pruebas[c].push_back(nuncaDada(f, size_t(t))
                                         ? Refuta
                                         : Evidencia(tablas[t], inf.huecos[size_t(t)], entradas[size_t(t)], f,
                                                     a.Codificacion(), claves));
                alguna = alguna || pruebas[c].back() == Confirma;
            }
            if (alguna)
                confirman.push_back(int(c));
        }
        // An index read whole that refutes most of the page's rows in its
        // table's lost range lists the others by chance (a few small numbers
        // alike): the page is not that table's, and no table is then its one
        // owner for sure. Its rows are kept apart.
        bool alAzar = false;
        std::erase_if(confirman, [&](int c) {
            const size_t t = size_t(candidatas[size_t(c)]);
            size_t refutadas = 0;
            for (size_t i = 0; i < filas.size(); ++i)
                refutadas += pruebas[size_t(c)][i] == Refuta && !nuncaDada(filas[i], t)
                             && EnHueco(inf.huecos[t], filas[i].rowid);
            const bool azar = 2 * refutadas > filas.size();
            alAzar = alAzar || azar;
            return azar;
        });
        auto posibles = [&](size_t i) {
            std::vector<int> r;
            for (size_t c = 0; c < candidatas.size(); ++c)
                if (pruebas[c][i] != Refuta)
                    r.push_back(candidatas[c]);
            return r;
        };
        // Without an index that speaks, the page's one owner: the only
        // table that can hold every row on it, where the page cannot be a
        // free one (a page past the header's count is on no list read).
        int unica = -1;
        if (confirman.empty() && !alAzar && ((listaEntera && !a.TrasLaCuenta(p)) || !alcanzan.empty())) {
            for (size_t c = 0; c < candidatas.size(); ++c) {
                if (std::find(pruebas[c].begin(), pruebas[c].end(), Refuta) != pruebas[c].end())
                    continue;
                if (unica >= 0 || tablas[candidatas[c]].supuesta) {
                    unica = -1;
                    break;
                }
                unica = int(c);
            }
        }
        // The page's owner, weighed against the rest: another table's index
        // read whole that lists most of the rows the owner's do not confirm
        // (one row or a few it may list by chance); a tree that leads to the
        // page, where the owner's does not.
        const int dueña = confirman.size() == 1 ? confirman[0] : unica;
        std::vector<int> disputa;
        if (dueña >= 0) {
            const int t0 = candidatas[size_t(dueña)];
            size_t sinConfirmar = 0;
            for (size_t i = 0; i < filas.size(); ++i)
                sinConfirmar += pruebas[size_t(dueña)][i] != Confirma;
            for (int t : conIndice) {
                if (t == t0 || sinConfirmar == 0 || !encajan(size_t(t)))
                    continue;
                size_t listadas = 0;
                for (size_t i = 0; i < filas.size(); ++i)
                    listadas += pruebas[size_t(dueña)][i] != Confirma
                                && SegunIndices(tablas[t], entradas[size_t(t)], filas[i], a.Codificacion(), claves,
                                                true)
                                       == Confirma;
                if (2 * listadas > sinConfirmar)
                    disputa.push_back(t);
            }
            // Not a tree whose table's index refutes the rows: a pointer of
            // it led there.
            if (!alcanzan.empty() && std::find(alcanzan.begin(), alcanzan.end(), t0) == alcanzan.end())
                for (int t : alcanzan)
                    if (!Refutadas(tablas[t], entradas[size_t(t)], filas, a.Codificacion()))
                        disputa.push_back(t);
            if (!disputa.empty())
                disputa.insert(disputa.begin(), t0);
        }
        for (size_t i = 0; i < filas.size(); ++i) {
            Fila& f = filas[i];
            if (!disputa.empty()) {
                aparte(f, disputa);
                continue;
            }
            if (confirman.size() == 1) {
                const size_t c = size_t(confirman[0]);
                if (pruebas[c][i] == Confirma)
                    aTabla(candidatas[c], i);
                else if (pruebas[c][i] == Refuta)
                    borrada(f);
                else {
                    std::vector<int> suyas{candidatas[c]};
                    otras(f, suyas);
                    aparte(f, std::move(suyas));
                }
                continue;
            }
            std::vector<int> r = posibles(i);
            if (r.empty())
                borrada(f);
            else if (unica >= 0)
                aTabla(candidatas[size_t(unica)], i);
            else
                aparte(f, std::move(r));
        }
    }
    // By table and key, in the order found among equals.
    std::vector<std::tuple<int, std::int64_t, size_t>> porClave(colocadas.size());
    for (size_t i = 0; i < porClave.size(); ++i)
        porClave[i] = {colocadas[i].tabla, colocadas[i].rowid, i};
    std::sort(porClave.begin(), porClave.end());
    std::vector<size_t> orden(colocadas.size());
    for (size_t i = 0; i < orden.size(); ++i)
        orden[i] = std::get<2>(porClave[i]);
    std::vector<bool> enConflicto(colocadas.size(), false);
    for (auto& v : enLoLibre)
        std::sort(v.begin(), v.end());
    // A cell of the same leaf read whole by its own sound pointer is that
    // leaf's live row under the key (the freed bytes hold an older copy).
    auto enDuda = [&](int t, const Fila& f) {
        const auto& v = enLoLibre[size_t(t)];
        auto k = std::lower_bound(v.begin(), v.end(), std::pair<std::int64_t, std::uint32_t>{f.rowid, 0});
        for (; k != v.end() && k->first == f.rowid; ++k)
            if (k->second != f.pagina)
                return true;
        return false;
    };
    for (size_t i = 0; i < orden.size();) {
        size_t j = i + 1;
        const Colocada& primera = colocadas[orden[i]];
        bool distintas = false;
        for (; j < orden.size() && colocadas[orden[j]].tabla == primera.tabla
               && colocadas[orden[j]].rowid == primera.rowid;
             ++j)
            distintas = distintas || colocadas[orden[j]].huella != primera.huella
                        || colocadas[orden[j]].valores != primera.valores;
        for (size_t k = i; distintas && k < j; ++k)
            enConflicto[orden[k]] = true;
        i = j;
    }
    // Placed in the order of the pages, each read again once.
    std::vector<Fila> releidas;
    std::uint32_t releida = 0;
    bool malLeida = false;
    for (size_t i = 0; i < colocadas.size(); ++i) {
        const int t = colocadas[i].tabla;
        if (colocadas[i].pagina != releida) {
            releida = colocadas[i].pagina;
            releidas.clear();
            malLeida = false;
            std::int64_t ilegibles = 0;
            a.FilasSueltas(releida, releidas, ilegibles);
        }
        // Only a page cut from under the map reads otherwise (and the cut
        // fails the repair): its rows are told unreadable, not left out.
        if (colocadas[i].celda >= releidas.size() || releidas[colocadas[i].celda].rowid != colocadas[i].rowid) {
            inf.paginasIlegibles += !malLeida;
            malLeida = true;
            continue;
        }
        Fila& f = releidas[colocadas[i].celda];
        f.dañada = colocadas[i].dañada;
        if (enConflicto[i]
            || enDuda(t, f)) {
            f.candidatas = {t};
            otras(f, f.candidatas);
            ++inf.filasApartadas;
            fila(-1, f);
            continue;
        }
        inf.leidas[size_t(t)].push_back(HuellaDeFila(f, tablas[t].columnas));
        entrega(t, f);
        ++inf.huerfanas[size_t(t)];
        if (f.dañada)
            ++inf.dudosas[size_t(t)];
    }
    inf.arbolesSueltos = a.ArbolesSueltos();
    // What is left, once the loose pages' overflow is known, held rows
    // nobody can read back.
    for (std::uint32_t p = 2; p <= a.Paginas(); ++p)
        if (a.UsoDe(p) == Libre && !a.Vacia(p) && !a.SinFilas(p))
            ++inf.paginasIlegibles;
    return inf;
}
} // namespace PaginasBD
