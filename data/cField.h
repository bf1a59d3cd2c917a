#pragma once
// One column: of an open recordset (read and written through it), or of a
// table definition (a plain description).
#include <QDateTime>
#include <QString>
#include <QVariant>

class cRecordset;

class cField {
public:
    cField() = default;

    // Binds the column to a recordset; newName is its position from 0 as text.
    void Init(cRecordset* newRs, const QString& newName);

    // "Index" for the back end's key column, else the true name.
    QString Name() const;
    void Name(const QString& nombre) { trueName_ = nombre; }
    void SetName(const QString& nombre) { trueName_ = nombre; }
    const QString& TrueName() const { return trueName_; }

    // Null reads as the empty text.
    QVariant Value() const;
    // Ignored unless the recordset is adding or editing.
    void Value(const QVariant& valor);
    void SetValue(const QVariant& valor) { Value(valor); }
    QVariant ValueEx(bool NullCheck, const QVariant& NullValue) const;
    // The local date and time the value holds, without making a QDateTime
    // (a list of thousands of dates); false when it holds none (Null, a
    // text, a number): Value then tells what it is.
    bool FechaLocal(QDate& dia, QTime& hora) const;
    // The UTF-8 bytes of a text the row holds as such, without making a
    // value (a Null reads as no bytes); valid until the recordset moves to
    // another slice or changes the row. False when the value is anything
    // else: Value then tells what it is.
    bool TextoUtf8(const char*& datos, qsizetype& largo) const;
    // The same for a whole number the row holds as such.
    bool Entero(qint64& n) const;

    void AddNew();
    void Edit();
    void CancelUpdate();
    // Clears the changed flag once the recordset has written the buffer.
    void Update();

    bool Changed() const { return changed_; }
    const QVariant& Buffer() const { return buffer_; }
    int TypeEx() const;

    // Called by the recordset when it goes away.
    void Desvincula() { rs_ = nullptr; }

    QString IndexField;
    int sType = 0;
    int Size = 0;
    bool AutoIncrement = false;

private:
    cRecordset* rs_ = nullptr;
    QString trueName_;
    int posicion_ = -1;
    bool adding_ = false;
    bool editing_ = false;
    bool changed_ = false;
    QVariant buffer_;
};
