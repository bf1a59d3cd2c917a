#pragma once
// The name and folder a new template is stored under, as the new-template
// wizard and the copy dialog ask for them: what makes a choice unfit, and
// the prompt for a new folder.
#include <QString>
#include <QStringList>
#include <optional>

class QLineEdit;
class QListWidget;
class QWidget;

enum class FaltaDestino { Nada, Nombre, Carpeta, CarpetaFabricante, NombreOcupado };

// What stops storing a template named so in that folder (none chosen: no
// folder); asks the database whether the name is taken there. Throws what
// the database throws.
FaltaDestino CompruebaDestino(const QString& nombre, const std::optional<QString>& carpeta);

// Checks the name box and the selected folder of the list. On a fault tells
// it with its message (mensajes: no name, no folder, the maker's folder, the
// name taken) and puts the focus where it is mended; a database error is
// reported. True when the template can be stored there.
bool AceptaDestino(QLineEdit* nombre, QListWidget* carpetas, const QStringList& mensajes, const QString& titulo);

// Asks for a new folder's name until one fits or the teacher gives up; adds
// it to the list and selects it. mensajes: the prompt's title and text, the
// name too long, the folder there already. ultima keeps the last answer to
// offer it again. True when a folder was added.
bool PideCarpetaNueva(QListWidget* carpetas, QString& ultima, const QStringList& mensajes, QWidget* dueño);
