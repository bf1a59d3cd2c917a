/*
 * Gives the package steps their common ground: checked access to cells, conversion to bounded
 * integers, and writing item by item so that one failure costs one item. Cells are read and
 * written by column name, and a missing column or an unusable value raises an error naming the
 * column. PorElemento runs each write under a savepoint or a transaction of its own, and
 * CompruebaTransaccionPaso ends the step when the engine has dropped the transaction that the
 * database object still counts on. References to other rows travel as a Creador and Cod pair, and
 * are turned from and into the local index here.
 */
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/Motor.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/FilasPaquete.h"
#include "package/steps/LotesPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/ErrorEjecucion.h"

#include <cmath>
#include <limits>

namespace {
// The value is cut to 40 characters, so a long text cannot swamp the error line.
[[noreturn]] void NoValido(const QVariant& v, const QString& columna)
{
    LanzaError(CodigoError::TiposNoCoinciden, TextoPaquete(TextoPaq::ValorNoValido).arg(columna, v.toString().left(40)));
}

// Null and blank text give 0; a fraction or a number outside the limits raises an error, never
// rounded or cut. For a 16-bit column 65537 is refused, where a bare cast would make it 1.
std::int64_t Entero(const QVariant& v, const QString& columna, std::int64_t minimo, std::int64_t maximo)
{
    if (v.isNull())
        return 0;
    std::int64_t n = 0;
    switch (v.typeId()) {
    case QMetaType::Bool:
        // True is -1, as in Visual Basic and Access.
        n = v.toBool() ? -1 : 0;
        break;
    case QMetaType::Int:
        // Most cells are plain numbers: read in place, not through a conversion.
        n = *static_cast<const int*>(v.constData());
        break;
    case QMetaType::LongLong:
        n = *static_cast<const qlonglong*>(v.constData());
        break;
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        n = v.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The range is checked before the cast, because converting a double that does not fit an
        // int64 is undefined. 12.0 passes as 12; 12.5 differs from its floor and is refused.
        if (!std::isfinite(d) || d != std::floor(d) || d < double(minimo) || d > double(maximo))
            NoValido(v, columna);
        n = std::int64_t(d);
        break;
    }
    default: {
        // Other kinds are judged by their text, read in base 10 only: ' 12' gives 12, while '1e3'
        // and '0x10' are refused.
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        n = t.toLongLong(&ok);
        if (!ok)
            NoValido(v, columna);
    }
    }
    if (n < minimo || n > maximo)
        NoValido(v, columna);
    return n;
}
} // namespace

std::int32_t Entero32(const QVariant& v, const QString& columna)
{
    return std::int32_t(
        Entero(v, columna, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int16_t Entero16(const QVariant& v, const QString& columna)
{
    return std::int16_t(
        Entero(v, columna, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

namespace {
cField& Campo(cRecordset& rs, const QString& columna)
{
    const auto& c = rs.Fields(columna);
    if (!c)
        LanzaError(3265, QStringLiteral("No se encuentra la columna %1.").arg(columna));
    return *c;
}
} // namespace

cDatabase& BDP(cPackage& p)
{
    if (!p.BDPaquete())
        LanzaError(CodigoError::ObjetoNoEstablecido);
    return *p.BDPaquete();
}

QVariant Valor(cRecordset& rs, const QString& columna)
{
    return Campo(rs, columna).Value();
}

void Pon(cRecordset& rs, const QString& columna, const QVariant& valor)
{
    Campo(rs, columna).Value(valor);
}

namespace {
// Inside a transaction of the caller's an item is a savepoint of it, so that
// its failure undoes the item alone.
class PuntoGuardado {
public:
    explicit PuntoGuardado(cDatabase& bd) : motor_(*bd.GetConnection())
    {
        motor_.Ejecuta(QStringLiteral("SAVEPOINT velmora_elemento"));
    }
    // Without Confirma the item is undone. Errors are swallowed because this may run while another
    // exception unwinds, and a second one would end the program.
    ~PuntoGuardado()
    {
        if (hecho_)
            return;
        try {
            motor_.Ejecuta(QStringLiteral("ROLLBACK TO SAVEPOINT velmora_elemento"));
            // Rolling back to a savepoint leaves it in place, so it is released too.
            motor_.Ejecuta(QStringLiteral("RELEASE SAVEPOINT velmora_elemento"));
        } catch (...) {
        }
    }
    void Confirma()
    {
        motor_.Ejecuta(QStringLiteral("RELEASE SAVEPOINT velmora_elemento"));
        // Set only after the release succeeds; if that throws, the destructor still tries to roll
        // back.
        hecho_ = true;
    }

private:
    cMotor& motor_;
    bool hecho_ = false;
};
} // namespace

// Returns quietly unless the database object believes in a transaction that the engine no longer
// has. It then throws DeshazPaso carrying the given error, or a PasoDeshecho one if none was
// given.
void CompruebaTransaccionPaso(std::exception_ptr error)
{
    cDatabase& bd = BD();
    const cMotor* motor = bd.GetConnection();
    if (!bd.InTransaction() || !motor || motor->EnTransaccion())
        return;
    if (error)
        try {
            // Rethrown only to learn its type: a DeshazPaso passes on as it is, not wrapped twice,
            // and anything else stays in error.
            std::rethrow_exception(error);
        } catch (const DeshazPaso&) {
            throw;
        } catch (...) { }
    else
        error = std::make_exception_ptr(
            ErrorEjecucion(ErrorDatos::InstruccionRechazada, TextoPaquete(TextoPaq::PasoDeshecho)));
    throw DeshazPaso{error};
}

bool PorElemento(cPackage& p, const std::function<void()>& escribe)
{
    bool hecho = false;
    p.Atrapa([&] {
        cDatabase& bd = BD();
        if (bd.InTransaction() && bd.GetConnection()) {
            // Outside the step's transaction a savepoint would begin one of
            // its own, and the item would stay whatever became of the step.
            CompruebaTransaccionPaso(nullptr);
            try {
                PuntoGuardado g(bd);
                escribe();
                g.Confirma();
            } catch (...) {
                // The savepoint's destructor has already run by now, so this sees what the
                // rollback left.
                CompruebaTransaccionPaso(std::current_exception());
                throw;
            }
        } else {
            TransaccionBD t(bd);
            escribe();
            t.Confirma();
        }
        // Reached only once the item is confirmed, so a failure at any point leaves the result
        // false.
        hecho = true;
    });
    return hecho;
}

void AñadeFilaPaquete(cRecordset& paq, const std::function<void()>& rellena)
{
    try {
        paq.AddNew();
        rellena();
        paq.Update();
    } catch (...) {
        // Drops the half-filled row, so that it is not pending when the next one is added.
        paq.CancelUpdate();
        throw;
    }
}

void ImportaFila(cPackage& p, std::int32_t tipo, const std::function<Destino()>& fila)
{
    // Stays Omitido if fila throws before giving a result, so a failed row is counted as omitted.
    Destino d = Destino::Omitido;
    p.Atrapa([&] { d = fila(); });
    CuentaFila(p, tipo, d);
}

namespace {
template <class Filas>
void ExportaReferenciaEn(std::int32_t indice, Filas& paquete, const QString& colCreador, const QString& colCod,
                         const QString& tabla)
{
    // Index 0 means no reference and travels as the pair 0, 0, which ImportaReferencia turns back
    // into 0.
    std::int32_t creador = 0, cod = 0;
    if (indice != 0) {
        creador = CampoLong(tabla, QStringLiteral("Creador"), indice);
        cod = CampoLong(tabla, QStringLiteral("Cod"), indice);
    }
    Pon(paquete, colCreador, creador);
    Pon(paquete, colCod, cod);
}
} // namespace

void ExportaReferencia(std::int32_t indice, cRecordset& paquete, const QString& colCreador, const QString& colCod,
                       const QString& tabla)
{
    ExportaReferenciaEn(indice, paquete, colCreador, colCod, tabla);
}

void ExportaReferencia(std::int32_t indice, FilasPaquete& paquete, const QString& colCreador, const QString& colCod,
                       const QString& tabla)
{
    ExportaReferenciaEn(indice, paquete, colCreador, colCod, tabla);
}

std::int32_t ImportaReferencia(cRecordset& paquete, const QString& colCreador, const QString& colCod,
                               const QString& tabla)
{
    const std::int32_t creador = Entero32(Valor(paquete, colCreador), colCreador);
    const std::int32_t cod = Entero32(Valor(paquete, colCod), colCod);
    // Only both zeros mean no reference; a pair such as 0, 31 is still looked up.
    if (creador == 0 && cod == 0)
        return 0;
    return IndicePorCodigo(tabla, creador, cod);
}
