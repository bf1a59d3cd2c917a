#pragma once
// New rows of one package table, written by one prepared insert per set of
// columns. A recordset keeps every row added through it, which a package of
// a large bank cannot afford; the package database is a file of ours, so a
// row needs no reading back.
#include "data/NombresVistos.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class cDatabase;
class cMotor;

class FilasPaquete {
public:
    FilasPaquete(cDatabase& bd, const QString& tabla);
    // One new row filled by rellena through Pon, written when whole; on a
    // failure nothing of it is written.
    void Añade(const std::function<void()>& rellena);
    // A column the table lacks raises error 3265, as the recordset's.
    void Pon(const QString& columna, const QVariant& valor);

private:
    int Posicion(const QString& columna);

    cMotor& motor_;
    QString tabla_;
    QHash<QString, int> columnas_;   // name, and lower-case name -> position
    NombresVistos<int> vistos_;      // the same by the text objects a step passes
    std::vector<QString> nombres_;   // quoted, by position
    std::vector<int> tipos_;
    std::vector<QVariant> valores_;
    std::vector<bool> puestos_;
    std::map<std::vector<bool>, QString> inserciones_;   // by the columns set
    std::vector<bool> ultimaForma_;
    QString* ultima_ = nullptr;   // its statement, in inserciones_
    QVariantList fila_;           // the row's values, kept for its room
};

void Pon(FilasPaquete& f, const QString& columna, const QVariant& valor);
