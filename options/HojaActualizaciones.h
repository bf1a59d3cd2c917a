#pragma once
// The update modules page: the modules kept for the suite's applications,
// added and removed at once (Cancel does not undo them).
#include "options/HojaOpciones.h"
#include "options/ModulosActualizacion.h"

class QPushButton;
class QTreeWidget;

class HojaActualizaciones : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaActualizaciones(FrmOpciones2& marco);
    void Carga() override;

    void LlenaListaActualizaciones();
    // The file chooser's answer added as a module ("" does nothing).
    void Agrega(const QString& archivo);
    void Agregar();
    void Eliminar();

    QTreeWidget* odgActs;
    QPushButton* cmdActsAgregar;
    QPushButton* cmdActsEliminar;

private:
    void AñadeFila(const ModuloActualizacion& m);
    void Selecciona(int fila);
};
