#pragma once
// A table definition: new (columns and indexes collected, then created by
// cDatabase::AddTable) or existing (read from the database; each change is
// sent at once).
#include "data/cField.h"
#include "data/cIndex.h"
#include "data/cParser.h"

#include <QString>
#include <memory>
#include <vector>

class cDatabase;
class cMotor;

// A keyed collection in order of addition; keys compare without case.
template <class T>
class cColeccion {
public:
    int Count() const { return int(items_.size()); }
    std::shared_ptr<T> Item(int i) const { return items_.at(size_t(i)).second; }
    std::shared_ptr<T> Item(const QString& clave) const;
    QString Clave(int i) const { return items_.at(size_t(i)).first; }
    void Add(const QString& clave, std::shared_ptr<T> item);
    void Remove(const QString& clave);
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::pair<QString, std::shared_ptr<T>>> items_;
};

class cTableDef {
public:
    QString Name;
    cColeccion<cField> Fields;
    cColeccion<cIndex> Indexes;

    void InitNew(cDatabase* Database);
    void Init(cDatabase* Database, cMotor* Conn, const QString& nombre, const QString& IndexField);

    void AddField(const QString& Name, int sType, int Size, bool AutoIncrement);
    void AddIndex(const QString& Name, const QString& Fields, bool Primary);
    void RemoveField(const QString& Name);
    void RemoveIndex(const QString& Name);

    bool EsNueva() const { return estado_ == 1; }
    const cParser& Parser() const { return parser_; }

private:
    int estado_ = 0;
    cParser parser_;
    cDatabase* db_ = nullptr;
};

// Column and index definitions for an embedded SQLite file.
QString DefinicionColumnaSQLite(const cField& campo);
QString NombreIndiceSQLite(const QString& tabla, const QString& indice);
// The statements that create the table described, in the dialect of the
// back end (sqlite: an embedded file); raises error 5 before any is built
// when a column cannot be written.
QStringList InstruccionesCreaTabla(const cTableDef& tabla, bool sqlite);
