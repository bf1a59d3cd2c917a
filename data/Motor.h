#pragma once
// The engine under a cDatabase: an embedded SQLite file or an ODBC data
// source. Statements reach it already in its own dialect; outside values
// travel as bound parameters.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Column types, numbered as the recordset and table-definition callers know
// them (the numbers of the old data-access library).
namespace TipoColumna {
inline constexpr int SmallInt = 2;
inline constexpr int Entero = 3;
inline constexpr int Single = 4;
inline constexpr int Double = 5;
inline constexpr int Moneda = 6;
inline constexpr int Fecha = 7;
inline constexpr int Booleano = 11;
inline constexpr int Variante = 12;
inline constexpr int TinyInt = 16;
inline constexpr int Byte = 17;
inline constexpr int BigInt = 20;
inline constexpr int Numerico = 131;
inline constexpr int MarcaTiempo = 135;
inline constexpr int Texto = 202;
inline constexpr int Memo = 203;
inline constexpr int Binario = 205;
}

// Error numbers raised by the data layer.
namespace ErrorDatos {
inline constexpr int ClaveDuplicada = 3022;
inline constexpr int TablaYaExiste = 3010;
inline constexpr int ArchivoNoEncontrado = 3024;
inline constexpr int SoloLectura = 3027;
inline constexpr int InstruccionRechazada = 3075;
inline constexpr int TablaNoEncontrada = 3078;
inline constexpr int RegistroBorrado = 3167;
inline constexpr int LlamadaOdbcFallida = 3146;
inline constexpr int ConexionOdbcFallida = 3151;
inline constexpr int RegistroRelacionado = 3201;
inline constexpr int NoEsBaseDatos = 3343;
inline constexpr int NoAbierta = 3420;
inline constexpr int ArchivoEnUso = 3045;
inline constexpr int BaseDañada = 3049;
inline constexpr int SinPermisoArchivo = 3051;
}

struct ColumnaMotor {
    QString nombre;        // as the result names it
    QString tabla;         // base table, when the engine knows it
    QString columnaBase;   // base column, when the engine knows it
    int tipo = TipoColumna::Variante;
    int tamaño = 0;
};

// Rows laid one after another, columnas.size() cells each.
struct ResultadoMotor {
    std::vector<ColumnaMotor> columnas;
    std::deque<QVariant> celdas;   // grows without moving what it holds
    size_t numFilas = 0;
    const QVariant& Celda(size_t fila, size_t columna) const { return celdas[fila * columnas.size() + columna]; }
};

// Rows held compactly, for a caller that keeps many rows and reads each
// value about once: numbers in place, texts as UTF-8 bytes in a store of
// blocks, anything else (dates, blobs, long texts, values written later) as a
// QVariant aside. Cells and bytes live in fixed blocks, so that growing moves
// nothing, and a thread keeps some freed blocks for its next query instead of
// handing them back to the system.
struct CeldaCompacta {
    // Fecha: a local date and time kept as its parts (entero: the Julian day
    // times kMsDia plus the milliseconds of the day), made a QDateTime when read.
    enum Tipo : quint8 { Nulo, Entero, Real, Booleano, Texto, Otro, Fecha };
    static constexpr qint64 kMsDia = 86400000;
    Tipo tipo = Nulo;
    qint32 largo = 0;    // bytes of a text
    union {
        qint64 entero = 0;   // also the place of a text, or the index of an Otro
        double real;
    };
};

class CeldasCompactas {
public:
    CeldasCompactas() = default;
    ~CeldasCompactas();
    CeldasCompactas(CeldasCompactas&& otra) noexcept;
    CeldasCompactas& operator=(CeldasCompactas&& otra) noexcept;
    CeldasCompactas(const CeldasCompactas&) = delete;
    CeldasCompactas& operator=(const CeldasCompactas&) = delete;

    size_t size() const { return n_; }
    CeldaCompacta& operator[](size_t i) { return celdas_[i >> kBitsCeldas][i & (kPorBloque - 1)]; }
    const CeldaCompacta& operator[](size_t i) const { return celdas_[i >> kBitsCeldas][i & (kPorBloque - 1)]; }
    void push_back(const CeldaCompacta& c)
    {
        if ((n_ & (kPorBloque - 1)) == 0 && (n_ >> kBitsCeldas) == celdas_.size())
            NuevoBloqueCeldas();
        (*this)[n_++] = c;
    }
    // Grows by empty cells.
    void Amplia(size_t n);
    // A text cell whose bytes are copied into the store.
    CeldaCompacta Texto(const char* bytes, int largo);

    // nuloComoTexto: a Null cell reads as an empty text, as a field's Value gives it.
    QVariant Lee(size_t i, bool nuloComoTexto = false) const;
    // The number of a whole-number cell, without making a value; false for any other cell.
    bool LeeEntero(size_t i, qint64& n) const
    {
        const CeldaCompacta& c = (*this)[i];
        n = c.entero;
        return c.tipo == CeldaCompacta::Entero;
    }
    // The UTF-8 bytes of a text cell held as such, without making a value;
    // a Null cell reads as no bytes. False for any other cell.
    bool LeeTexto(size_t i, const char*& datos, qsizetype& largo) const
    {
        const CeldaCompacta& c = (*this)[i];
        if (c.tipo == CeldaCompacta::Texto) {
            datos = textos_[size_t(c.entero) / kBloque] + size_t(c.entero) % kBloque;
            largo = c.largo;
            return true;
        }
        if (c.tipo != CeldaCompacta::Nulo)
            return false;
        datos = "";
        largo = 0;
        return true;
    }
    // The local date and time a cell holds, without making a QDateTime;
    // false when it holds no valid date.
    bool LeeFecha(size_t i, QDate& dia, QTime& hora) const;
    void Pon(size_t i, const QVariant& v);
    void Añade(const QVariant& v);
    // Bytes held, blocks included, for a caller that reports its memory.
    size_t Memoria() const;

    static constexpr size_t kBloque = 256 * 1024;

private:
    static constexpr int kBitsCeldas = 14;
    static constexpr size_t kPorBloque = size_t(1) << kBitsCeldas;   // cells in a block
    static_assert(kPorBloque * sizeof(CeldaCompacta) == kBloque);
    void NuevoBloqueCeldas();
    void Libera();

    std::vector<CeldaCompacta*> celdas_;
    size_t n_ = 0;
    std::vector<char*> textos_;     // text place = block * kBloque + offset
    size_t usadoTexto_ = kBloque;   // in the last text block
    std::deque<QVariant> otros_;
};

// The rows of one query handed out a portion at a time by one statement
// kept stepping, for a caller that reads a large table in order: neither the
// whole result nor a statement per portion. Valid while its engine is open.
class CursorMotor {
public:
    virtual ~CursorMotor() = default;
    // Up to filas more rows, as Consulta gives them (columns included); none
    // once the end is past. Raises the engine's errors as Consulta does.
    // The cells compactas held are replaced (the engine may take their room
    // for the next portion); on a failure they stay.
    virtual ResultadoMotor Lee(size_t filas, CeldasCompactas* compactas = nullptr) = 0;
};

// Where the engine's check of its file, begun when it opened, stands.
// SinRespuesta: the check could not be made (the file kept by another
// program, or not to be read); no write is let through on it.
enum class EstadoComprobacion { EnCurso, Sana, Dañada, SinRespuesta };

class cMotor {
public:
    virtual ~cMotor() = default;
    // A statement that returns no rows.
    virtual void Ejecuta(const QString& sql, const QVariantList& valores = {}) = 0;
    // A query; with soloColumnas the rows are not read.
    // With compactas, an engine may leave celdas empty and fill compactas
    // instead (the caller checks its size).
    virtual ResultadoMotor Consulta(const QString& sql, const QVariantList& valores = {},
                                    bool soloColumnas = false, CeldasCompactas* compactas = nullptr) = 0;
    // The query's rows read a portion at a time; an engine that cannot
    // keep a statement stepping refuses it.
    virtual std::unique_ptr<CursorMotor> Cursor(const QString& sql, const QVariantList& valores = {});
    // The key the last insert generated.
    virtual QVariant UltimaClave() = 0;
    virtual long long FilasAfectadas() = 0;
    virtual void Empieza() = 0;
    virtual void Confirma() = 0;
    virtual void Deshace() = 0;
    virtual bool EsSQLite() const = 0;
    // Whether a transaction stands open: the embedded engine ends one by
    // itself on some failures (a full disk, an I/O error), a server where it
    // undid it (a deadlock, a snapshot's conflict, a timeout where so set).
    virtual bool EnTransaccion() const { return true; }
    // Whether the open transaction has changed rows yet; an engine that
    // cannot tell answers yes.
    virtual bool TransaccionEscrita() const { return true; }
    // Identifier quoted in the engine's own dialect.
    virtual QString Nombre(const QString& identificador) const = 0;
    // The value as the engine stores a yes/no.
    virtual QVariant Booleano(bool valor) const = 0;
    // The engine can read the database but will refuse every change.
    virtual bool SoloLectura() const { return false; }
    // The check of the file begun when it opened, asked without waiting, on
    // the engine's own thread. Every write waits for it, and is refused when
    // it finds damage. An engine that makes none answers Sana.
    virtual EstadoComprobacion Comprobacion() { return EstadoComprobacion::Sana; }
    // Waits for that check, for ever or up to ms milliseconds; raises
    // BaseDañada when it found damage.
    virtual EstadoComprobacion EsperaComprobacion(int ms = -1) { (void)ms; return Comprobacion(); }
    // Work run once on the engine's thread right before the first write the
    // check lets through outside a transaction (it may write itself), so
    // that it comes before whatever else writes; empty drops it. An engine
    // that makes no check never holds a write and keeps none.
    virtual void AntesDeLaPrimeraEscritura(std::function<void()> f) { (void)f; }
    // A consistent copy of the whole database into the empty file given.
    virtual void CopiaA(const QString& destino) { Ejecuta(QStringLiteral("vacuum into ?"), {destino}); }
};

// conservaDiario: a file only read here (a package's database) keeps its
// journal; turning it to write-ahead mode would write and sync it for nothing.
// Its connection is locked by the engine, and a cursor on it reads its next
// portion ahead on a thread of its own.
std::unique_ptr<cMotor> AbreMotorSQLite(const QString& ruta, bool conservaDiario = false);
std::unique_ptr<cMotor> AbreMotorODBC(const QString& cadena, int tipo);

// The table a statement works on, for error messages.
QString TablaDeInstruccion(const QString& sql);
// Raises the error of a statement the engine rejected.
[[noreturn]] void LanzaErrorInstruccion(int numero, const QString& sql, const QString& mensaje);
