#pragma once
// The groups window: every group with its description, the members of the
// selected one and its programme; new, properties, delete, find a student's
// group; members added, removed, opened and dragged onto another group; the
// group's exams finished, its test mode and its review tests.
#include "shell/VentanaEntidad.h"
#include "students/ListaArrastre.h"

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

class FrmMain;
class QLabel;
class QMenu;
class QListWidget;
class QMimeData;
class QPlainTextEdit;
class QPushButton;

// The private drag format of the member list: the window that started the
// drag and the students' Index values.
inline constexpr const char* kMimeAlumnos = "application/x-velmora-alumnos";
inline QMimeData* DatosArrastreAlumnos(const void* origen, const std::vector<std::int32_t>& alumnos)
{
    return DatosArrastre(kMimeAlumnos, origen, alumnos);
}
// The students of a drag started by origen; empty for any other payload.
inline std::vector<std::int32_t> AlumnosArrastrados(const QMimeData* datos, const void* origen)
{
    return DatosArrastrados(datos, kMimeAlumnos, origen);
}

class FrmGrupos : public QWidget, public VentanaEntidad {
public:
    explicit FrmGrupos(FrmMain* principal, QWidget* padre = nullptr);

    // Generic verbs.
    void Añadir() override;
    void Borrar() override;
    void Buscar() override;
    void Propiedades() override;
    QMenu* ObtieneMenuAcciones(FrmMain& principal) override;
    void Operacion(const QString& nombre, const QVariantList& argumentos) override;

    // Member commands.
    void AñadirElems();
    void Quitar();
    void PropiedadesAlumno();
    void FinalizarTests();
    void ModosTest();
    void GenerarTests();

    // The programme and the group assignments.
    void AñadirCarpetas();
    void QuitarCarpeta();
    void BarajarPrograma();
    void AsignarCarpeta();
    void AsignarCarpetas();
    void AsignarTest();
    void AsignarTestExamen();
    // Moves the selected programme folder to the top (-2), one up (-1), one
    // down (1) or to the end (2).
    void MuevePrograma(int paso);
    void SeleccionPrograma();
    void MostrarCarpetaPrograma();
    void CargaProgramaGrupo(std::int32_t grupo);

    // Shows that group: its row is selected, or none when the list does not
    // hold it.
    void Mostrar(std::int32_t grupo);
    // Reads the groups again, keeping the current group when it still exists.
    void Refresca();
    // The group-selection step and the member-selection step.
    void SeleccionGrupo();
    void SeleccionAlumnos();
    // A drop of students on the row of the group list (the window's own
    // drags only); the drop effect a hover there shows.
    bool SueltaEnFila(const QMimeData* datos, int fila);
    bool AceptaEnFila(const QMimeData* datos, int fila) const;

    std::int32_t GrupoActual() const { return actual_; }
    QString Consts(int i) const { return consts_.value(i); }

    QPushButton *cmdSalir, *cmdBuscar, *cmdNuevo, *cmdPropiedades;
    QListWidget* lstGrupos;
    QPlainTextEdit* txtDesc;
    QPushButton *cmdAñadir, *cmdModificar, *cmdEliminar, *cmdAsignar, *cmdPrograma, *cmdComandos;
    QPushButton *cmdInicio, *cmdSubir, *cmdBajar, *cmdFinal;
    QListWidget *lstAls, *lstPrograma;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Carga();
    void LlenaGrupos();
    void VaciaAlumnos();
    void SeleccionaFilaGrupo(int fila);
    // The detail of that group (the built-in group is 0); none when empty.
    void MuestraGrupo(std::optional<std::int32_t> grupo);
    bool Existe(std::int32_t grupo) const;
    void RestauraFilaActual();
    void SinFuncion(const QString& funcion);
    void MenuBajo(const QString& menu, QPushButton* boton);
    void MenuPrograma();
    std::vector<std::int32_t> AlumnosSeleccionados() const;
    void QuitaDeLista(const std::vector<std::int32_t>& alumnos);
    void ConectaPrograma();
    void InformaAsignacion(int añadidos, int yaEnEspera);

    FrmMain* principal_;
    DestinoArrastre destino_{};
    QStringList consts_;
    std::int32_t actual_ = 0;
    // Whether a group is shown (actual_ 0 is then the built-in group).
    bool hay_ = false;
    // Set while the window itself moves the group list's selection.
    bool callado_ = false;
    bool cargado_ = false;
    QMenu* menuPrograma_ = nullptr;
};

