/*
 * Gives access to one column of a recordset's current row, holding a new value in a buffer while
 * the recordset adds or edits. Reads take the buffer once it has been changed, Null for an
 * untouched column of a new row, and otherwise the recordset's own value. AddNew or Edit must come
 * before a write.
 */
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ErrorEjecucion.h"

void cField::Init(cRecordset* newRs, const QString& newName)
{
    rs_ = newRs;
    trueName_ = newName;
    bool ok = false;
    const int p = newName.toInt(&ok);
    // A name that is not a number gives -1, which makes TypeEx answer with sType.
    posicion_ = ok ? p : -1;
}

QString cField::Name() const
{
    // With IndexField "Id", a column named "id" is presented as "Index", so callers use one name
    // on every back end.
    if (!IndexField.isEmpty() && trueName_.compare(IndexField, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Index");
    return trueName_;
}

void cField::Value(const QVariant& valor)
{
    if (!adding_ && !editing_) return;
    buffer_ = valor;
    changed_ = true;
}

QVariant cField::Value() const
{
    // The value is built once, in the caller's place, all the way down.
    if (!changed_ && !adding_ && rs_)
        return rs_->ValorActual(posicion_, true);
    return ValueEx(true, QVariant(QString()));
}

QVariant cField::ValueEx(bool NullCheck, const QVariant& NullValue) const
{
    QVariant v;
    if (changed_) v = buffer_;
    else if (adding_) v = QVariant();
    else {
        if (!rs_) throw ErrorEjecucion(ErrorDatos::NoAbierta, QStringLiteral("El conjunto de registros está cerrado."),
                                       QStringLiteral("cField"));
        v = rs_->ValorActual(posicion_);
    }
    if (NullCheck && v.isNull()) return NullValue;
    return v;
}

bool cField::TextoUtf8(const char*& datos, qsizetype& largo) const
{
    // The row's stored bytes are not the current value while a change or a new row is pending.
    if (changed_ || adding_ || !rs_)
        return false;
    return rs_->TextoActual(posicion_, datos, largo);
}

bool cField::Entero(qint64& n) const
{
    if (changed_ || adding_ || !rs_)
        return false;
    return rs_->EnteroActual(posicion_, n);
}

bool cField::FechaLocal(QDate& dia, QTime& hora) const
{
    if (changed_ || adding_) {
        // An untouched column of a new row, or a buffer of another type, holds no date.
        if (!changed_ || buffer_.typeId() != QMetaType::QDateTime)
            return false;
        const QDateTime f = buffer_.toDateTime();
        dia = f.date();
        hora = f.time();
        return f.isValid();
    }
    if (!rs_)
        throw ErrorEjecucion(ErrorDatos::NoAbierta, QStringLiteral("El conjunto de registros está cerrado."),
                             QStringLiteral("cField"));
    return rs_->FechaActual(posicion_, dia, hora);
}

// Adding and editing exclude each other, and each start discards a buffer left from before.
void cField::AddNew() { adding_ = true; editing_ = false; changed_ = false; buffer_ = QVariant(); }
void cField::Edit() { editing_ = true; adding_ = false; changed_ = false; buffer_ = QVariant(); }
void cField::CancelUpdate() { adding_ = editing_ = changed_ = false; buffer_ = QVariant(); }
void cField::Update() { adding_ = editing_ = changed_ = false; buffer_ = QVariant(); }

int cField::TypeEx() const
{
    if (rs_ && posicion_ >= 0) return rs_->TipoColumna(posicion_);
    return sType;
}
