#pragma once
// "Reparar": the repair and then the compaction of the configured database,
// by the kind of data source. Each step tells the user what went wrong and
// answers whether it succeeded.
#include <QString>
#include <QStringList>
#include <functional>

class QThread;
class cMotor;
struct ConfigMantenimiento;

bool RepararBD(const ConfigMantenimiento& c);
bool CompactarBD(const ConfigMantenimiento& c);
bool ReparaMDB(const QString& ruta);
// The lines of the last repair of an embedded file (see ArchivoBD::Registro),
// also left as the module's log.
const QStringList& RegistroReparacion();
// Called with the thread a repair or compaction is to run on, before it is
// started, for a test to make its start fail.
std::function<void(QThread&)>& AntesDeArrancarElTrabajo();
bool CompactaMDB(const QString& ruta);
bool ReparaMySQL(const ConfigMantenimiento& c);

// The table check of a MySQL server: "check table" on each table and, when
// that is not "OK", "repair table … extended".
struct ResultadoTablas {
    QStringList reparadas;
    QString irreparable; // the table whose repair failed; the later ones are left
    bool cancelado = false;
};
// avance(done, total) after each table; true stops before the next one.
// repara runs a repair statement (on a connection of its own: see
// ConexionAparte); without it the repair runs on motor.
ResultadoTablas ReparaTablas(cMotor& motor, const std::function<bool(int, int)>& avance = {},
                             const std::function<void(const QString&)>& repara = {});
// Runs each statement on a new connection to the data source, closed after it.
std::function<void(const QString&)> ConexionAparte(const QString& dsn, const QString& parametros);

// The company named in the program's version information.
QString EmpresaPrograma();
