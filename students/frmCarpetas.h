#pragma once
// The folders window: every folder with its description and its tests; new,
// properties, delete and search of folders; tests added, removed, reordered,
// opened and dragged onto another folder; a folder queued for students or a
// group.
#include "shell/VentanaEntidad.h"
#include "students/ListaArrastre.h"

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

class FrmMain;
class QListWidget;
class QMimeData;
class QPlainTextEdit;
class QPushButton;

// The private drag format of the tests list: the window that started the
// drag and the entries' TestCarpeta.Index values.
inline constexpr const char* kMimeTestsCarpeta = "application/x-velmora-testscarpeta";
inline QMimeData* DatosArrastreTestsCarpeta(const void* origen, const std::vector<std::int32_t>& entradas)
{
    return DatosArrastre(kMimeTestsCarpeta, origen, entradas);
}
// The entries of a drag started by origen; empty for any other payload.
inline std::vector<std::int32_t> EntradasArrastradas(const QMimeData* datos, const void* origen)
{
    return DatosArrastrados(datos, kMimeTestsCarpeta, origen);
}

class FrmCarpetas : public QWidget, public VentanaEntidad {
public:
    explicit FrmCarpetas(FrmMain* principal, QWidget* padre = nullptr);

    void Añadir() override;
    void Borrar() override;
    void Buscar() override;
    void Propiedades() override;
    QMenu* ObtieneMenuAcciones(FrmMain& principal) override;
    void Operacion(const QString& nombre, const QVariantList& argumentos) override;

    void AñadirTests();
    void Quitar();
    void Modificar();
    void MostrarTest();
    void AsignarAlumnos();
    void AsignarGrupo();
    void MostrarTodas();
    // Shows that folder: its row is selected, or none when the list does
    // not hold it.
    void Mostrar(std::int32_t carpeta);
    // Moves the selected test to the top (-2), one up (-1), one down (1) or
    // to the end (2).
    void Mueve(int paso);
    // Reads the lists again, keeping the current folder and test.
    void Refresca();

    // The folder refresh and the test refresh.
    void SeleccionCarpeta();
    void SeleccionTest();
    bool SueltaEnFila(const QMimeData* datos, int fila);
    bool AceptaEnFila(const QMimeData* datos, int fila) const;

    std::int32_t CarpetaActual() const { return actual_; }
    QString Consts(int i) const { return consts_.value(i); }

    QPushButton *cmdMostrarTodas, *cmdNuevo, *cmdBuscar, *cmdSalir, *cmdPropiedades, *cmdAñadir, *cmdModificar,
        *cmdEliminar, *cmdAsignar;
    QPushButton *cmdInicio, *cmdSubir, *cmdBajar, *cmdFinal;
    QListWidget *lstCarpetas, *lstTests;
    QPlainTextEdit* txtDesc;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void LlenaCarpetas(const QString& sql);
    void LlenaTests();
    void SeleccionaFila(int fila);
    void MuestraCarpeta(std::int32_t carpeta);
    bool Existe(std::int32_t carpeta) const;
    void RestauraFilaActual();
    void Asigna(const QList<std::int32_t>& alumnos);

    FrmMain* principal_;
    DestinoArrastre destino_{};
    QStringList consts_;
    std::int32_t actual_ = 0;
    // Set while the window itself moves the folder list's selection.
    bool callado_ = false;
    bool cargado_ = false;
};
