#pragma once
// The database server's service and data folder: the picker's groups over
// the service layer, the program path of a service, the guess of the data
// folder, and the check and save of the server dialog.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// One row of the service picker.
struct FilaServicio {
    bool cabecera = false;
    QString texto;     // display name, or the heading
    QString nombre;    // the service's name; "" for a heading or the notice
    QString programa;  // its program's path
};

struct ListaServicios {
    std::vector<FilaServicio> filas;
    int seleccionada = -1;
};

// The filter of the configured engine: "sql server" (1), "mysql" (2), "".
QString FiltroServicios(std::int32_t tipoOrigen);
// Whether a display name belongs to the filter; "mysql" also takes "mariadb".
bool CumpleFiltro(const QString& visible, const QString& filtro);
// The picker's rows from the service layer in force: the recommended services
// (by filter), the running ones, the others, each sorted by display name; the
// service named like nombrePorDefecto (without regard to case) is selected,
// else the first recommended one.
ListaServicios AgrupaServicios(const QString& nombrePorDefecto, const QString& filtro);
// The program of a command line: the quoted path, or the text before the
// first blank when options follow; "%NAME%" takes the environment's value.
QString RutaProgramaServicio(const QString& linea);

class QImage;
// The 16-pixel icon of a program that is a Windows executable (".exe"), read
// through cFileIcon; a null image for any other program or when it has none.
QImage IconoPrograma(const QString& programa);

// The server's data folder: "datadir" of its configuration files, else
// "/var/lib/mysql"; joined with nombre when that folder exists in it.
QString CarpetaDatosMySQL(const QString& nombre, const QStringList& configuraciones = {});

// The dialog's acceptance: a folder text that names no folder is refused
// (nothing saved); otherwise both keys are written to the settings file,
// which is saved. "" when saved, else the message saying why not; a save
// that failed leaves the settings as they were.
QString GuardaServidor(const QString& servicio, const QString& carpeta);
