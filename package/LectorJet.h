#pragma once
// Package databases written by the Windows programs are Jet files. They are
// never opened as databases here: a read-only reader, run apart, turns one
// into a new SQLite file that the import then reads.
#include <QString>

// Whether the file begins as a Jet or ACE database does.
bool EsBaseJet(const QString& ruta);

class LectorJet {
public:
    virtual ~LectorJet() = default;
    // Writes the tables of the Jet file origen into a new SQLite file
    // destino; raises ErrorEjecucion. The Jet file is only read.
    virtual void Convierte(const QString& origen, const QString& destino) = 0;
};

// The reader in force: the installed one, else the helper program.
LectorJet& LectorJetActual();
// Installs a reader (not owned); nullptr restores the helper program.
void InstalaLectorJet(LectorJet* lector);
