#pragma once
// The ledger of a repair. Each row read from the damaged file is placed in
// its table in the new file, kept apart, or left out and told, exactly once;
// the first write into the new file that failed is kept. Before the new file
// takes the old one's place it is read afresh and counted, table by table,
// against what was placed in it: a repair whose ledger does not add up, or
// that met a failed write, swaps nothing in.
#include <QMap>
#include <QString>

struct sqlite3;

class LibroFilas {
public:
    // What a statement writing into the new file came to.
    enum class Paso {
        Hecho,
        Daño, // stopped by damage in the file read: nothing of it was written
        Fallo, // a write failed (a full disk, the system): the repair ends
    };
    // rc is the statement's result on db, writing into archivo; the first
    // failure is kept with its reason in Spanish.
    Paso Escritura(sqlite3* db, int rc, const QString& archivo);
    bool Fallido() const { return !motivo_.isEmpty(); }
    const QString& Motivo() const { return motivo_; }

    // Rows of a table read from the damaged file (for rows whose table
    // cannot be told, the tables they may be of).
    void Leidas(const QString& tabla, long long n);
    // Rows placed in a table of the new file; negative when taken out again.
    void Puestas(const QString& tabla, long long n);
    // Rows of a table kept apart, in the table named by TablaApartadas.
    void Apartadas(const QString& tabla, long long n);
    // Rows of a table left out: the same row read twice, or told.
    void Dejadas(const QString& tabla, long long n);
    void TablaApartadas(const QString& tabla) { tablaApartadas_ = tabla; }

    // Each table's rows read against those placed, kept apart and left
    // out; then the new file, closed and opened again, against what was
    // placed: every table of it, and the table of the rows kept apart.
    // False, with motivo in Spanish naming the file, when any differs.
    bool Cuadra(const QString& archivo, QString& motivo) const;

private:
    struct Cuenta {
        long long leidas = 0, puestas = 0, apartadas = 0, dejadas = 0;
    };
    QMap<QString, Cuenta> cuentas_;
    QString tablaApartadas_;
    QString motivo_;
};
