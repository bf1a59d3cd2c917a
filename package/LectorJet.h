#pragma once
// Package databases written by the Windows programs are Jet files. They are
// never opened as databases here: a read-only reader, run apart, turns one
// into a new SQLite file that the import then reads.
#include <QByteArray>
#include <QString>

// Whether the file begins as a Jet or ACE database does.
bool EsBaseJet(const QString& ruta);

class LectorJet {
public:
    virtual ~LectorJet() = default;
    // Writes the tables of the Jet file origen into the SQLite file destino
    // (new or empty); raises ErrorEjecucion. The Jet file is only read.
    virtual void Convierte(const QString& origen, const QString& destino) = 0;
};

// The reader in force: the installed one, else the helper program.
LectorJet& LectorJetActual();
// Installs a reader (not owned); nullptr restores the helper program.
void InstalaLectorJet(LectorJet* lector);

// Runs the helper program "velmora-lector-jet" beside the programs, with a
// time and a size limit; whatever goes wrong in it (a crash, a hang,
// garbage) is an error here.
class LectorJetProceso : public LectorJet {
public:
    explicit LectorJetProceso(QString programa = {}, int msLimite = 120000, qint64 bytesLimite = qint64(256) << 20);
    void Convierte(const QString& origen, const QString& destino) override;
    static QString ProgramaPorDefecto();

private:
    QString programa_;
    int msLimite_;
    qint64 bytesLimite_;
};

// The helper's output written as tables of the SQLite file: a header line;
// for each table "T", its name, its column count and a line per column
// (type, size, name); "R" and a value per column for each row ("N" for
// Null, else its length in bytes, ":", the bytes and a line end); "E" at the
// table's end; "FIN" at the end. An error is the line "ERROR " and its
// reason. Raises ErrorEjecucion for anything else.
void EscribeSalidaJet(const QByteArray& salida, const QString& destino);
