#pragma once
// What the package object needs of the program that runs it, handed over as
// one value so that this library never links the shell.
#include <QString>
#include <cstdint>

struct EntornoPaquete {
    // Starts the capability sentences and titles the overwrite question.
    QString tituloPrograma = QStringLiteral("Velmora Tutor");
    // Where private work folders are made; empty: $XDG_RUNTIME_DIR, else the
    // temporary folder.
    QString carpetaTrabajo;
    // Errors reach the caller instead of becoming error lines.
    bool depuracion = false;
    // Import as the students' program would, for one student.
    bool importarComoAlumnos = false;
    // The installation's own creator (0: none) and its name, which "Nuevo"
    // writes into Package.inf; with the name empty it is read from the main
    // database.
    std::int32_t creadorPropio = 0;
    QString nombreCreadorPropio;
    // The books folder: the page files of chapters live in it or below it.
    QString carpetaLibros;
    // The folder of the template package database "Exportar.mdb".
    QString carpetaPlantillas;
    // Where a package without a folder of its own is written; empty: the
    // user's documents folder.
    QString carpetaDocumentos;
    // Relative paths given to Abrir are made absolute against it; empty:
    // the current folder.
    QString carpetaBase;
};
