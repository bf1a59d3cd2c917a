#pragma once
// The shell's end of the single-instance link: handing a second start over to
// the running instance, and the link's two messages.
#include <QString>

class EnlaceInstancia;

// The failure text and the caption word of the link, as the locale has them.
QString MensajeEnlace(int n);

// Sends one command to the running instance; when it is not accepted, says
// so ("No se ha podido establecer una comunicación DDE con <title>.").
bool EnviaComandoDDE(const EnlaceInstancia& enlace, const QString& comando);

// A second start: "Activar", then, for a file named on the command line,
// "Importar " and the file as a path that means the same to the running
// instance, or, for a database file, the message that the running one must be
// closed first. The caller ends the process afterwards.
void EntregaAInstanciaPrevia(const EnlaceInstancia& enlace, const QString& archivo,
                             const QString& carpetaInicial);
