/*
 * Keeps the cells of a result in large blocks instead of one QVariant each. Numbers, yes/no values
 * and dates sit in the cell itself; short texts are copied as UTF-8 into text blocks, and whatever
 * fits neither way goes to otros_. A cell of these last two kinds holds only a position, so it
 * means something only beside the object that made it. Blocks come from a pool of the current
 * thread and return to one in Libera.
 */
#include "data/Motor.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Freed blocks a thread keeps for its next query: reading the same rows again
// then neither asks the system for memory nor faults its pages in afresh,
// which on a large result costs more than reading it. The pool never holds
// more than the largest result recently read needed; past 256 MB blocks go
// back to the system.
constexpr size_t kBloquesGuardados = 1024;

// Holds only blocks nobody is using; they are freed when the thread ends.
struct Reserva {
    std::vector<void*> libres;
    ~Reserva()
    {
        for (void* b : libres)
            std::free(b);
    }
};

// A block may be taken in one thread and returned in another: it then joins the pool of the thread
// that returns it, which works because every block has the same size and comes from malloc.
Reserva& ReservaDelHilo()
{
    thread_local Reserva r;
    return r;
}

void* TomaBloque()
{
    Reserva& r = ReservaDelHilo();
    // The block freed last goes out first, with its old contents still in it.
    if (!r.libres.empty()) {
        void* b = r.libres.back();
        r.libres.pop_back();
        return b;
    }
    void* b = std::malloc(CeldasCompactas::kBloque);
    if (!b)
        throw std::bad_alloc();
    return b;
}

void DevuelveBloque(void* b)
{
    Reserva& r = ReservaDelHilo();
    if (r.libres.size() < kBloquesGuardados)
        r.libres.push_back(b);
    else
        std::free(b);
}

} // namespace

CeldasCompactas::~CeldasCompactas() { Libera(); }

CeldasCompactas::CeldasCompactas(CeldasCompactas&& otra) noexcept
    : celdas_(std::move(otra.celdas_)), n_(otra.n_), textos_(std::move(otra.textos_)), usadoTexto_(otra.usadoTexto_),
      otros_(std::move(otra.otros_))
{
    otra.celdas_.clear();
    otra.textos_.clear();
    otra.n_ = 0;
    // A full mark makes the next short text take a new block, as the emptied object has none left.
    otra.usadoTexto_ = kBloque;
}

CeldasCompactas& CeldasCompactas::operator=(CeldasCompactas&& otra) noexcept
{
    // Without this check an assignment to itself would release the very cells it is to keep.
    if (this != &otra) {
        Libera();
        celdas_ = std::move(otra.celdas_);
        textos_ = std::move(otra.textos_);
        otros_ = std::move(otra.otros_);
        n_ = otra.n_;
        usadoTexto_ = otra.usadoTexto_;
        otra.celdas_.clear();
        otra.textos_.clear();
        otra.otros_.clear();
        otra.n_ = 0;
        otra.usadoTexto_ = kBloque;
    }
    return *this;
}

// No destructor runs for the cells, so a cell must own nothing; what needs destroying lives in
// otros_.
void CeldasCompactas::Libera()
{
    for (CeldaCompacta* b : celdas_)
        DevuelveBloque(b);
    for (char* b : textos_)
        DevuelveBloque(b);
    celdas_.clear();
    textos_.clear();
    otros_.clear();
    n_ = 0;
    usadoTexto_ = kBloque;
}

void CeldasCompactas::NuevoBloqueCeldas()
{
    celdas_.push_back(static_cast<CeldaCompacta*>(TomaBloque()));
}

// The new cells are in the state Pon leaves for a null.
void CeldasCompactas::Amplia(size_t n)
{
    for (size_t i = 0; i < n; ++i)
        push_back({});
}

// Stores the bytes and returns the cell without adding it to the result: that is left to the
// caller.
CeldaCompacta CeldasCompactas::Texto(const char* bytes, int largo)
{
    CeldaCompacta c;
    // A text too long for a block is kept aside.
    if (size_t(largo) > kBloque / 4) {
        c.tipo = CeldaCompacta::Otro;
        c.entero = qint64(otros_.size());
        otros_.push_back(QString::fromUtf8(bytes, largo));
        return c;
    }
    // Lee reads a text in one piece, so it cannot run on into the next block. The quarter limit
    // above keeps the tail given up here below a quarter of a block.
    if (textos_.empty() || usadoTexto_ + size_t(largo) > kBloque) {
        textos_.push_back(static_cast<char*>(TomaBloque()));
        usadoTexto_ = 0;
    }
    std::memcpy(textos_.back() + usadoTexto_, bytes, size_t(largo));
    c.tipo = CeldaCompacta::Texto;
    c.largo = largo;
    // Block number and offset in one figure: offset 10 of the second block is kBloque + 10, which
    // Lee splits again by division and remainder.
    c.entero = qint64((textos_.size() - 1) * kBloque + usadoTexto_);
    usadoTexto_ += size_t(largo);
    return c;
}

QVariant CeldasCompactas::Lee(size_t i, bool nuloComoTexto) const
{
    const CeldaCompacta& c = (*this)[i];
    switch (c.tipo) {
    case CeldaCompacta::Entero:
        // The original width is not kept: a short or unsigned 5 comes back as an int, and only
        // values beyond 32 bits as qlonglong.
        return c.entero >= INT32_MIN && c.entero <= INT32_MAX ? QVariant(int(c.entero)) : QVariant(qlonglong(c.entero));
    case CeldaCompacta::Real: return c.real;
    case CeldaCompacta::Booleano: return c.entero != 0;
    case CeldaCompacta::Texto:
        return QString::fromUtf8(textos_[size_t(c.entero) / kBloque] + size_t(c.entero) % kBloque, c.largo);
    case CeldaCompacta::Otro: return otros_[size_t(c.entero)];
    case CeldaCompacta::Fecha:
        // The quotient is the Julian day and the remainder the milliseconds since midnight.
        return QDateTime(QDate::fromJulianDay(c.entero / CeldaCompacta::kMsDia),
                         QTime::fromMSecsSinceStartOfDay(int(c.entero % CeldaCompacta::kMsDia)));
    default: return nuloComoTexto ? QVariant(QString()) : QVariant();
    }
}

// On false, dia and hora are left untouched. A lone QDate kept in otros_ also gives false, as only
// a valid QDateTime is accepted there.
bool CeldasCompactas::LeeFecha(size_t i, QDate& dia, QTime& hora) const
{
    const CeldaCompacta& c = (*this)[i];
    if (c.tipo == CeldaCompacta::Fecha) {
        dia = QDate::fromJulianDay(c.entero / CeldaCompacta::kMsDia);
        hora = QTime::fromMSecsSinceStartOfDay(int(c.entero % CeldaCompacta::kMsDia));
        return true;
    }
    if (c.tipo != CeldaCompacta::Otro)
        return false;
    const QVariant& v = otros_[size_t(c.entero)];
    if (v.typeId() != QMetaType::QDateTime)
        return false;
    const QDateTime f = v.toDateTime();
    if (!f.isValid())
        return false;
    dia = f.date();
    hora = f.time();
    return true;
}

void CeldasCompactas::Pon(size_t i, const QVariant& v)
{
    CeldaCompacta& c = (*this)[i];
    c = CeldaCompacta();
    if (v.isNull()) return;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UShort: case QMetaType::UInt:
        c.tipo = CeldaCompacta::Entero;
        c.entero = v.toLongLong();
        return;
    case QMetaType::Double:
        c.tipo = CeldaCompacta::Real;
        c.real = v.toDouble();
        return;
    case QMetaType::Bool:
        c.tipo = CeldaCompacta::Booleano;
        c.entero = v.toBool();
        return;
    default:
        // Texts and dates given as QVariant end here too, as does ULongLong, which keeps its type
        // this way. Entries are not removed before Libera, because other cells refer to them by
        // position.
        c.tipo = CeldaCompacta::Otro;
        c.entero = qint64(otros_.size());
        otros_.push_back(v);
    }
}

void CeldasCompactas::Añade(const QVariant& v)
{
    push_back({});
    Pon(n_ - 1, v);
}

// Counts whole blocks, however little of them is used, but neither the pool nor the memory that
// the values in otros_ hold outside themselves.
size_t CeldasCompactas::Memoria() const
{
    return (celdas_.size() + textos_.size()) * kBloque + otros_.size() * sizeof(QVariant);
}
