#pragma once
// The settings file "Velmora.ini" and the data folder. The file is held whole
// in memory by the settings engine (runtime/IniFilePlus.h) from start-up to
// shutdown; the options of the sections GENERAL, BD, DIRS, VIEW, PRINT,
// CREADOR and CURSOS are also held as values, filled by LeeOpciones and
// written back by GuardaOpciones. Paths among them are absolute in memory
// and written relative to the settings file's folder.
#include "data/Esquema.h"

#include <QString>
#include <cstdint>

struct ParOpcion {
    std::int32_t a = 0;
    std::int32_t b = 0;
    friend bool operator==(const ParOpcion&, const ParOpcion&) = default;
};

// Where the driving-school program lies when installed on this machine, and
// its database there: the link a fresh installation offers.
QString CarpetaRondaxoPredeterminada();
QString BDRondaxoPredeterminada();

struct ValoresOpciones {
    // GENERAL
    bool ShowQuickBar = false;
    std::int16_t TestsMaxTiempoDef = 40;
    std::int16_t TestsNumFallosDef = 4;
    bool ShowConfigWizard = false;
    bool MuestraSubcategs = false;
    bool WindowsLogin = false;
    bool DudasEnRepaso = false;
    // The password the administrator account of a new database starts with;
    // while it is unchanged, logging in to that account warns. Empty in the
    // file means the one the program ships with.
    QString AdminDefaultPasswd = QString::fromUtf16(kContraseñaAdministradorPredeterminada);
    // BD
    bool UseODBC = false;
    QString BDFile; // absolute; written to BD and DIRS
    QString BDDSN = QStringLiteral("Velmora");
    // As a new settings file names it: MariaDB/MySQL, the server here. An
    // empty key still reads as 1 (SQL Server), as older files meant it.
    std::int32_t BDDSNType = 2;
    QString BDParams;
    QString BDService;
    QString BDDataPath;
    // DIRS
    QString ImagesPath;    // absolute
    QString TemplatesPath; // absolute
    QString ImageEditorPath;
    bool ImageEditorAddQuotes = false;
    QString TempPath;  // the work folder; written, never read back
    QString BooksPath; // absolute
    QString VidsPath;  // absolute
    QString RondaxoBDFile = BDRondaxoPredeterminada();
    // VIEW
    bool StretchPictures = false;
    std::int32_t numImgsConfir = 0;
    bool ImageResample = false;
    bool MostrarNota = false;
    // PRINT (twips)
    float LeftMargin = 0;
    float RightMargin = 0;
    float TopMargin = 0;
    float BottomMargin = 0;
    bool DotMatrix = false;
    bool PerPage = false;
    bool ManualFeed = false;
    QString QuestionsPerPage = QStringLiteral("6,6,7,7,7,7");
    ParOpcion TestEnc1{1, 1};
    ParOpcion TestEnc2{1, 2};
    ParOpcion CorrEnc{1, 3};
    // CREADOR
    QString Nombre;
    QString Dir;
    QString Pob;
    std::int32_t CP = 0;
    std::int32_t Prov = 0;
    QString Pais;
    QString Tlf;
    QString Fax;
    QString Web;
    QString Email;
    std::int32_t Cod = 0;
    // CURSOS
    bool ActivarCursos = false;
    std::int16_t CursoInicioMes = 10;
    std::int16_t CursoInicioDia = 1;

    friend bool operator==(const ValoresOpciones&, const ValoresOpciones&) = default;
};

// The program's option values.
ValoresOpciones& Opciones();

// The folder of the running program. Tests may put another in its place
// (an empty text goes back to the real one).
QString CarpetaPrograma();
void FijaCarpetaPrograma(const QString& carpeta);

// The data folder, computed now: the folder named by the environment
// variable VELMORA_DATOS when set; else the program folder when "BD.mdb"
// lies there; else the user's data folder joined with "Corvane/Velmora Tutor".
QString CarpetaDatos();
// The data folder of one of the suite's programs ("Velmora Alumnos",
// "Velmora Tutor"), without the environment's override: the program folder
// when "BD.mdb" lies there, else the user's data folder joined with "Corvane/"
// and the name.
QString CarpetaDatosAplicacion(const QString& aplicacion);
// The settings path, computed now: "Velmora.ini" in the folder of
// VELMORA_DATOS when set; else in the program folder when it is there; else in
// the data folder.
QString RutaArchivoOpciones();
// The settings path kept by AbreArchivoOpciones ("" before) and its folder.
QString RutaOpcionesFijada();
QString CarpetaOpciones();
// Creates the settings folder and copies the template "Plantillas/Velmora.ini"
// of the program folder to the kept settings path, where nothing has that
// name: a file there (another program's first start) is kept. Errors are
// ignored.
void CreaArchivoOpciones();
// Keeps the settings path, creates the file when missing and loads it. A file
// that cannot be loaded is put aside, the user is told where, and the
// template takes its place.
void AbreArchivoOpciones();
// Every option value from the in-memory file; creates the image, work, books
// and video folders.
void LeeOpciones();
// The settings the next start takes for the values a program takes at its
// start only (UseODBC, BDFile and the rest of the data source, ImagesPath,
// TemplatesPath, BooksPath, VidsPath); its other fields are unused. Another
// program's save changes them here, never in Opciones(), which keeps what
// the program started with: its database stays the one its backups and
// restores work on. The options dialog shows and changes these; a value the
// program sets in Opciones() itself is taken here too.
ValoresOpciones& OpcionesAlReiniciar();
// Takes in what other programs saved in the settings file since this one
// last read or saved it (IniFilePlus::ActualizaDesdeDisco): the values this
// program has not changed itself become the file's, the start-only ones in
// OpcionesAlReiniciar only. False, with nothing changed, when the file could
// not be read.
bool ActualizaOpcionesDesdeDisco();
// The option values this program changed since it last read or saved them
// into the in-memory file, then the file is saved, merged with what other
// programs saved meanwhile; after a save the values are the merged ones (but
// for those of OpcionesAlReiniciar). 0 or
// the error number of the save (IniFilePlus::MotivoFallo says why).
std::int16_t GuardaOpciones();
// The same for a window that saves: when the save fails, the user is told
// why under that title. The file keeps what it held and the values stay in
// memory for the next save. Whether they were saved.
bool GuardaOpcionesOAvisa(const QString& titulo);

void EscribeParOpcion(const QString& seccion, const QString& clave, std::int32_t a, std::int32_t b);
void LeeParOpcion(const QString& seccion, const QString& clave, std::int32_t& a, std::int32_t& b,
                  std::int32_t defectoA, std::int32_t defectoB);

// Value encodings of the file.
bool LeeBooleano(const QString& texto);
QString TextoBooleano(bool valor);
// The path as written: relative to the settings folder.
QString RutaEscrita(const QString& ruta, const QString& carpetaOpciones);
// A written path made absolute against the settings folder.
QString RutaLeida(const QString& valor, const QString& carpetaOpciones);

// The work folder of package operations, private to the user: "Velmora" in the
// folder of the environment variable TEMP, or "Temporal" in the settings
// folder. Created when missing; a folder there that is a link or belongs to
// someone else is not used (the settings folder's is).
QString CarpetaTrabajo(const QString& carpetaOpciones);
