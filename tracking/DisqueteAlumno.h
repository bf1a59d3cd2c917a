#pragma once
// The student's package carried by hand between this program and the
// students' program: written for one student and one of his groups into
// the exchange folder, a removable medium or a chosen folder, and read back
// from there. The two windows are prompts a test answers.
#include "package/EntornoPaquete.h"
#include "runtime/ArchivoSeguro.h" // EspacioLibre

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace TipoPeticionDisquete {
// The target dialog; answer: the chosen folder, "" when cancelled.
inline const QString Crear = QStringLiteral("frmCrearDisqueteAlumno");
// The waiting import window; answer: the package file found or chosen, ""
// when cancelled. extra "sinPaquete" true: the user chose a folder that
// holds none (the message has been shown).
inline const QString Importar = QStringLiteral("frmImportarDisquete");
} // namespace TipoPeticionDisquete

// What the package object needs of this program.
EntornoPaquete EntornoPaquetePrograma();

// The exchange folder: the "fdd" option of the command line when it names
// one, else "Intercambio Velmora" in the user's documents folder (the one
// CarpetaDocumentosUsuario gives).
QString CarpetaIntercambio();
// Makes the exchange folder when it is that default one and missing, as the
// teacher is first asked to use it (one the option names is never made);
// "" when it is there, else what to tell the teacher.
QString PreparaCarpetaIntercambio();
// The removable media mounted now (their root folders) that can be written.
QStringList MediosExtraibles();
// Where the import looks, in order: the exchange folder, then the media.
QStringList CarpetasDeBusqueda();
// The first package file (".pkg", any case) at the top of the folders, by
// name; "" when none.
QString BuscaPaqueteAlumno(const QStringList& carpetas);

// The students window's commands.
void CrearDisquete(std::int32_t alumno);
void ImportarDisquete();
// Imports a student package file, with the messages of the end; true when
// it was imported without errors.
bool ImportaPaqueteAlumno(const QString& ruta);

// Puts the two windows behind the prompts seam.
void RegistraDialogosDisquete();
