#pragma once
// The command line, read once at start-up into at most ten named options
// (with optional values after ":") and one trailing file argument.
//
// An option begins with "-", or with "/" when a known option name follows
// ("/fdd:x", "/?"), so an absolute path such as "/home/ana/a.pkg" is the file
// argument.
#include <QString>
#include <QStringList>

// Parses the line (the arguments as one text, without the program's path).
// A second call starts from an empty table.
void AnalizaLineaComandos(const QString& linea);
// The program's arguments as one line: an argument holding a blank is
// quoted (a whole file name, or the value of an option after its ":").
QString LineaDeArgumentos(const QStringList& argumentos);

// The name without its "-" or "/", without regard to case.
bool ExisteOpcion(const QString& nombre);
// The value of the first option of that name; "" when absent or without one.
QString ValorOpcion(const QString& nombre);
QString ArchivoLineaComandos();

// The number of options read (0 to 10).
int NumOpciones();

// The option names a "/" may introduce.
const QStringList& OpcionesConocidas();

// The file argument as a path that means the same from another working
// folder: a relative one is made absolute against the folder given.
QString ArchivoAbsoluto(const QString& archivo, const QString& carpetaInicial);
