#pragma once
// Where the maintenance program finds the settings it shares with the other
// programs, and the few values it uses of them. It never creates a settings
// file nor a database: it works on what the other programs made.
#include <QString>
#include <QStringList>
#include <cstdint>

struct ConfigMantenimiento {
    QString rutaIni; // the settings file that was loaded
    bool UseODBC = false;
    QString BDFile; // absolute
    QString BDDSN = QStringLiteral("Velmora");
    std::int32_t BDDSNType = 1;
    QString BDParams;
    QString BDService;
    QString BDDataPath;
    QString ImagesPath; // absolute
    bool WindowsLogin = false;
};

// The program's values, filled by InicializaOpciones.
ConfigMantenimiento& Configuracion();

// The settings path of that program: "Velmora.ini" in the program folder when
// it is there, else in its data folder.
QString RutaIni(const QString& aplicacion);

// The settings files to try, in order: this program's folder, then the
// students' program's (when it is installed beside this one), then the main
// program's, as the main program finds its own.
QStringList RutasOpcionesCandidatas();

// Loads the first candidate that loads and reads the values from it. False
// when none could be loaded (nothing is read then).
bool CargaOpcionesMantenimiento();
// The values of the loaded settings file; relative paths are resolved against
// the file's folder.
void LeeOpcionesMantenimiento(const QString& rutaIni, ConfigMantenimiento& c);

// The start-up step: loads the settings or tells the user that there are none
// (titled "Inicialización de Velmora"). False: the program is to end.
bool InicializaOpciones();
