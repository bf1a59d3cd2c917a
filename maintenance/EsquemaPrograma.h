#pragma once
// The programs' own schema at each version their upgrade steps go through,
// from the template (1.0) to 2.10: the tables and indexes a new database is
// made with and brought up by. A repair rebuilds a damaged list of tables
// from it, never from the damaged list alone. EsquemaPrograma_test makes the
// schema again through the steps themselves and checks it against this.
#include <QList>
#include <QString>
#include <iterator>

namespace EsquemaPrograma {

struct Objeto {
    const char* tipo; // "table" or "index"
    const char* nombre;
    const char* tabla;
    int desde, hasta; // the versions that hold it, as places in kVersiones
    const char* sql;  // as the engine keeps it
};

// The versions in order; the last is 2.10 with the indexes a program adds
// when it opens a file of that version.
inline constexpr const char* kVersiones[] = {"1.0",  "1.1",  "1.2",  "1.3", "1.4", "1.5", "1.6", "1.7", "1.8",
                                             "1.9",  "1.10", "1.11", "1.12", "1.13", "1.14", "2.0", "2.1", "2.2",
                                             "2.3",  "2.4",  "2.5",  "2.6",  "2.7", "2.8", "2.9", "2.10", "2.10+"};
inline constexpr int kNumVersiones = int(std::size(kVersiones));

// Every object of every version.
const QList<Objeto>& Objetos();

// The objects of one version.
QList<Objeto> DeLaVersion(int version);

// The version, from desde to hasta, whose descriptions most of those read
// (name and text) are: the last one where none, or none of them, is the
// programs'.
int VersionDe(const QList<QPair<QString, QString>>& leidos, int desde = 0, int hasta = kNumVersiones - 1);

// Whether any of those read (name and text) is one of the programs' objects
// as some version makes it: the file is the programs'.
bool AlgunoPropio(const QList<QPair<QString, QString>>& leidos);

// The versions whose number the programs' table of versions holds
// (mayor.menor): one, or 2.10 with and without the indexes a program adds
// on opening it; false when no version has it.
bool VersionesDeNumero(int mayor, int menor, int& desde, int& hasta);

// Whether a table or index of that name (in any case) is one of the
// programs', at any version.
bool Propio(const QString& nombre);

// The fewest columns the programs' table of that name (in any case) has at
// any version; 0 when it is none of theirs.
int MenosColumnas(const QString& nombre);

// The description of the programs' object of that name at that version, or
// at the nearest version that has it; empty when none has.
QString Descripcion(const QString& nombre, int version);
}
