#pragma once
// Text keys and values in insertion order. Keys compare without regard to
// case; a key keeps the spelling it was first stored with.
#include <QList>
#include <QString>
#include <cstdint>

class cDictionary {
public:
    cDictionary();

    void Clear();
    bool Exists(const QString& clave) const;
    // Position from 0, -1 when absent.
    std::int32_t Find(const QString& clave) const;
    // Key of the first entry holding that value; "" when none does.
    QString FindValue(const QString& valor) const;
    // "" when the key is absent.
    QString Entry(const QString& clave) const;
    // Replaces the value of an existing key, else appends the entry.
    void Entry(const QString& clave, const QString& valor);
    QString List(std::int32_t posicion) const;
    std::int32_t ListCount() const { return std::int32_t(claves_.size()); }
    void RemoveEntry(const QString& clave);

private:
    QList<QString> claves_;
    QList<QString> valores_;
};
