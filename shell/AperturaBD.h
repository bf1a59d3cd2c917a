#pragma once
// Opening the program's one database at start-up: an ODBC data source, or
// the embedded file named on the command line, chosen by the user or set in
// the settings; a missing file inside the program or data folder is made
// from the template the program ships. Every failure is explained to the
// user here: a full disk as such, a file that is no database or whose header
// is damaged with the program that repairs it.
#include "runtime/FileFunction.h"

#include <QString>
#include <functional>
#include <memory>

class cDatabase;
class ErrorEjecucion;

struct ParametrosAperturaBD {
    // Settings of section BD.
    bool UseODBC = false;
    QString BDDSN = QStringLiteral("Velmora");
    int BDDSNType = 1;
    QString BDParams;
    QString BDFile;   // absolute
    // Command line: the file argument and the option "selbd".
    QString archivo;
    bool selbd = false;
    QString carpetaPrograma;
    QString carpetaDatos;
    // The installation's starting password of the administrator (setting
    // AdminDefaultPasswd): a database made from the template has it before
    // it takes its name, so no interrupted start leaves the shipped one.
    QString contraseñaAdministrador;
    // The splash window: 2 shows it, 3 hides it. None while there is no splash.
    std::function<void(int)> EstadoSplash;
    // The file's check runs beside the start instead of holding the opening
    // (cMotor::Comprobacion); the start then tells of the damage it finds.
    bool comprobacionAparte = false;
};

// Opens bd as the parameters say. True when it could not be opened (the
// user was told why, unless he cancelled the choice of file); false when it
// is open, with the full path of the file in archivoAbierto ("" for a data
// source).
bool AbreBaseDatos(cDatabase& bd, const ParametrosAperturaBD& p, QString& archivoAbierto);

// The same on the program's database, created here.
bool AbreBaseDatos(const ParametrosAperturaBD& p);
// The program's database; null before AbreBaseDatos.
cDatabase* BaseDatos();
// The open file ("" for a data source); the classroom program is given it.
QString ArchivoBaseDatos();
// The last opening made the file from the template.
bool BaseDatosCreada();
// The last opening found a file it can read but not change (the user was told).
bool BaseDatosSoloLectura();

// Copies the template to the path through a temporary file in the same
// folder that is renamed at the end, so that a failed copy leaves nothing.
// prepara, when given, works on the temporary file before the rename (an
// error it raises fails the copy). An existing destination is never replaced,
// unless reemplazaVacio is set and it is an empty file. Missing folders are
// not created. False on any failure; *errorSistema then gets the system's
// error of a failed write (0 for any other failure).
bool CopiaPlantillaBD(const QString& plantilla, const QString& destino,
                      const std::function<void(const QString& temporal)>& prepara = {}, bool reemplazaVacio = false,
                      int* errorSistema = nullptr);
// Gives the administrator of a fresh copy of the template the installation's
// starting password (nothing to do for the one the template holds). Raises
// ErrorEjecucion.
void PonContraseñaInicialBD(const QString& archivo, const QString& contraseña);

// Tells the user, with the start's caption, that the file of e (an error
// BaseDañada or ArchivoEnUso of the engine) is damaged, and that Vadadidi
// Velmora repairs it, or that another program is using it.
void InformaBaseNoUsable(const ErrorEjecucion& e);
// Tells the user, with the start's caption, that the disk has no room for
// what the start had to write, or that a file there reached the largest
// size it may have: motivo says which, and where.
void InformaDiscoLleno(const QString& motivo);

// The schema check that follows the opening at start-up, installed by the
// program (allow upgrade: true at start-up). Nothing happens until then.
void FijaCompruebaVersionBD(std::function<void(cDatabase& bd, bool permitirActualizar)> comprobacion);
void LlamaCompruebaVersionBD(cDatabase& bd, bool permitirActualizar);
