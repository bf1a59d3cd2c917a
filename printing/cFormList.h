#pragma once
// The built-in page templates: "Forms.dat", a list of templates in the "$"
// serialisation, copied into Formularios at every start. A template already
// stored under its (Creador, Cod) pair is overwritten; others are added.
#include <QString>

class cFormList {
public:
    // Raises when the file cannot be read or the database refuses a write.
    // A foreign or newer list imports nothing (SerializeResult 1 or 2); a
    // damaged or truncated one stops at the first template that cannot be
    // read whole, keeping those before it.
    void Import(const QString& ruta);
    // The same on the list's text.
    void ImportaTexto(const QString& datos);
    // Templates written by the last import.
    int Importadas() const { return importadas_; }

private:
    int importadas_ = 0;
};

// Sets the start-up hook that imports "Forms.dat" from the program folder.
void InstalaImportacionPlantillas();
