#pragma once
// What the package object needs of the program that runs it, handed over as
// one value so that this library never links the shell.
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>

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
    // The media folders (DIRS / ImagesPath, VidsPath) whose files pictures
    // and videos name.
    QString carpetaImagenes;
    QString carpetaVideos;
    // The largest media file copied into or out of a package.
    qint64 limiteArchivoMedio = qint64(1) << 32;
    // The folder of the template package database "Exportar.mdb".
    QString carpetaPlantillas;
    // Where a package without a folder of its own is written; empty: the
    // user's documents folder.
    QString carpetaDocumentos;
    // Relative paths given to Abrir are made absolute against it; empty:
    // the current folder.
    QString carpetaBase;
    // The database settings of section BD, which backups copy and restore.
    bool usaODBC = false;       // UseODBC
    QString archivoBD;          // BDFile, absolute
    QString bdDSN;              // BDDSN
    std::int32_t bdDSNType = 1; // BDDSNType
    QString bdParams;           // BDParams
    QString bdServicio;         // BDService
    QString bdCarpetaDatos;     // BDDataPath
    // The login name the program's start lets in without a password (the
    // system user's, with WindowsLogin set); empty: none. A restore refuses a
    // database nobody could log in to.
    QString loginSinContraseña;
    // The teacher's word that the data in use may be replaced, asked by a
    // restore once the backup has passed the checks it can make before
    // touching them; false stops the restore there (Cancelar), nothing
    // changed. None: it goes on.
    std::function<bool()> confirmaRestauracion;
};
