#pragma once
// The tools page: the maintenance program, a backup and a restore of the
// database file, and the date of the last backup. With a data source in use
// the three are refused: they handle only a database file.
#include "options/HojaOpciones.h"

class QLabel;
class QPushButton;

class HojaHerramientas : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaHerramientas(FrmOpciones2& marco);
    void Carga() override;

    void Mantenimiento();
    void HazBackup();
    void RecuperaBackup();

    QPushButton* cmdVadadidi;
    QPushButton* cmdHacerBackup;
    QPushButton* cmdRestaurarBackup;
    QLabel* lblUltimoBackup;

private:
    // With an ODBC source in use: the refusal (message and extended text
    // entries) under the title given, and true.
    bool RechazaODBC(int mensaje, int extendido, const QString& titulo);
    void MuestraUltimo();
};

// The maintenance program beside the running one.
QString RutaProgramaMantenimiento();
