/*
 * Turns named values into inserts on one table. Añade clears the column marks and runs the
 * caller's function, whose Pon calls convert each value and store it by column position; the
 * marked columns then form the row. Marks set by a Pon outside Añade are lost, since the next
 * Añade clears them.
 */
#include "package/steps/FilasPaquete.h"

#include "data/Motor.h"
#include "data/cDatabase.h"
#include "data/ValorColumna.h"
#include "runtime/ErrorEjecucion.h"

FilasPaquete::FilasPaquete(cDatabase& bd, const QString& tabla) : motor_(*bd.GetConnection()), tabla_(tabla)
{
    for (const ColumnaMotor& c : bd.ColumnasTabla(tabla)) {
        // The steps name columns as the template spells them; any other
        // spelling is found by its lower case.
        columnas_.insert(c.nombre, int(nombres_.size()));
        // Both spellings get the same position, because nombres_ grows only afterwards.
        columnas_.insert(c.nombre.toLower(), int(nombres_.size()));
        nombres_.push_back(motor_.Nombre(c.nombre));
        tipos_.push_back(c.tipo);
    }
    valores_.resize(nombres_.size());
    puestos_.resize(nombres_.size());
}

int FilasPaquete::Posicion(const QString& columna)
{
    if (const int* p = vistos_.Busca(columna))
        return *p;
    auto c = columnas_.constFind(columna);
    if (c == columnas_.cend())
        c = columnas_.constFind(columna.toLower());
    // Thrown before Anota, so an unknown name is never remembered.
    if (c == columnas_.cend())
        LanzaError(3265, QStringLiteral("No se encuentra la columna %1.").arg(columna));
    vistos_.Anota(columna, *c);
    return *c;
}

void FilasPaquete::Pon(const QString& columna, const QVariant& valor)
{
    const size_t c = size_t(Posicion(columna));
    valores_[c] = ValorParaColumna(valor, tipos_[c], motor_);
    puestos_[c] = true;
}

void FilasPaquete::Añade(const std::function<void()>& rellena)
{
    // Old values stay in valores_; only the marks keep them out of this row.
    std::fill(puestos_.begin(), puestos_.end(), false);
    rellena();
    // A step writes rows of one or two shapes, mostly in runs: the last
    // shape's statement is kept at hand, not looked up per row.
    if (!ultima_ || ultimaForma_ != puestos_) {
        // A new shape gets an empty text, built below. Map entries don't move, so the pointer
        // survives later shapes.
        ultima_ = &inserciones_[puestos_];
        ultimaForma_ = puestos_;
    }
    QString& sql = *ultima_;
    fila_.clear();
    QStringList nombres, marcas;
    for (size_t i = 0; i < puestos_.size(); ++i)
        if (puestos_[i]) {
            // Values follow table order, not Pon order, so they match the question marks of the
            // kept statement.
            fila_ << valores_[i];
            if (sql.isEmpty()) {
                nombres << nombres_[i];
                marcas << QStringLiteral("?");
            }
        }
    if (sql.isEmpty())
        sql = nombres.isEmpty() ? QStringLiteral("insert into %1 default values").arg(motor_.Nombre(tabla_))
                                : QStringLiteral("insert into %1 (%2) values (%3)")
                                      .arg(motor_.Nombre(tabla_), nombres.join(QStringLiteral(", ")),
                                           marcas.join(QStringLiteral(", ")));
    motor_.Ejecuta(sql, fila_);
}

void Pon(FilasPaquete& f, const QString& columna, const QVariant& valor)
{
    f.Pon(columna, valor);
}
