#pragma once
// What the data-source, classroom-source and backup pages decide, apart from
// their widgets: the engine kinds the list shows, whether a source changed,
// the connection test and the texts it reports.
#include <QString>
#include <QStringList>

// The kind list: "SQL Server" (kind 1), "MariaDB/MySQL" (2), "Otro" (the last).
QStringList EntradasTipoOrigen();
// The kind the page shows for a stored one: while the database is a file the
// stored kind was never chosen (a new settings file used to name SQL
// Server), and MariaDB/MySQL, the server this suite runs with, is proposed.
int TipoPropuesto(bool odbcEnUso, int tipoGuardado);
// The list position of a stored kind: 0 < v < entries shows as v - 1, any
// other value as the last entry.
int PosicionDeTipo(int tipo);
// The kind a position stands for. The last entry keeps a stored kind the
// list does not offer (3, 4…) and is 0 for a stored 1 or 2.
int TipoDePosicion(int posicion, int tipoGuardado);

// A source as the page shows it.
struct OrigenPagina {
    bool odbc = false;
    QString archivo, dsn, params;
    int tipo = 0;
};
// Whether the page names a source other than the one in use.
bool OrigenCambiado(const OrigenPagina& enUso, const OrigenPagina& pagina);

// A data-source name that cannot change what the connection text says.
bool NombreDSNValido(const QString& dsn);

// The outcome of a connection test: numero 0 when it opened.
struct ResultadoPrueba {
    int numero = 0;
    QString descripcion;
    bool ok() const { return numero == 0; }
};
// Opens the source on a connection of its own and closes it. A relative file
// is taken against base.
ResultadoPrueba PruebaOrigen(const OrigenPagina& o, const QString& base);

// What a test reports, as the page's entries of the dialog's table word it.
struct TextosPrueba {
    QString exito, falloArchivo, pistaArchivo, falloODBC, pistaODBC, error, dsnNoValido;
};
// The texts of a failed test: the message and its extended text, the hint
// followed by the word for "Error", the number, ": " and the description
// (blanco puts a blank between the word and the number).
QString MensajeFalloPrueba(const TextosPrueba& t, bool odbc);
QString ExtendidoFalloPrueba(const TextosPrueba& t, bool odbc, const ResultadoPrueba& r, bool blanco);

// The DSN picker's list of the system's data sources, user ones first.
QStringList OrigenesDatosSistema();

// The last-backup label: the stored date, or the text for none.
QString TextoUltimoBackup(const QString& guardado, const QString& nunca);
