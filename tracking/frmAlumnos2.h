#pragma once
// The students window: the filters and the student list on the left; for the
// selected student the five tabs (data, statistics, failures, doubts,
// sessions) and, below them, the waiting list and the tests he took.
#include "shell/VentanaEntidad.h"
#include "tracking/EstadisticasAlumno.h"
#include "tracking/FallosAlumno.h"
#include "ui/COwnerDrawnGrid.h"
#include "ui/cOwnerDrawnList.h"
#include "ui/cPestanas.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>

class cRecordset;
class FrmMain;
class PictureBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QScrollBar;
class QTimer;

class FrmAlumnos2 : public QWidget, public VentanaEntidad {
public:
    explicit FrmAlumnos2(FrmMain* principal, QWidget* padre = nullptr);
    ~FrmAlumnos2() override;

    // Generic verbs and the student commands.
    void Añadir() override;
    void Borrar() override;
    void Buscar() override;
    void Propiedades() override;
    void GruposAlumno();
    void MatricularEnCurso();
    QMenu* ObtieneMenuAcciones(FrmMain& principal) override;
    void Operacion(const QString& nombre, const QVariantList& argumentos) override;

    // The student's lists.
    void RefrescarListaPorHacer();
    void RefrescarListaHechos();
    void CargaListaAlumnos();
    void MuestraDatosAlumno();
    void PropiedadesFinalizado();
    // The database changed under the window (an import, a restore): its
    // lists are read again, standing where they stood when they still can.
    void DatosCambiados();

    // Waiting-list and finished-list commands.
    void AñadirTest();
    void AñadirTestExamen();
    void AñadirMarcaFinCarpeta();
    void AñadirCarpeta();
    void Quitar();
    void FinalizarTest();
    void CorregirTest();
    void MostrarPregunta();
    void QuitarDuda();
    // What a double click or Enter opens: the waiting row's folder or test;
    // the finished row's result in the student test viewer.
    void AbreFilaEspera();
    void AbreFilaHecha();

    // The background jobs: 2 statistics, 3 doubts, 4 failures.
    void EncolaTrabajo(int trabajo);
    // One tick of the job queue: the current job's steps while the tick's
    // slice of time lasts (at least one step).
    void Paso();
    // The slice (25 ms); 0 runs one step per tick, as tests want it. Returns
    // the one it replaces.
    static int FijaTramoTrabajos(int milisegundos);
    bool TrabajosActivos() const;
    // Opens the selected failures row one level down, or closes it when it is
    // open.
    void ExpandeCategoriaFallos();

    std::int32_t AlumnoActual() const { return alumnoActual_; }
    bool PanelPendiente(int i) const { return pendiente_[std::size_t(i)]; }
    int TrabajoActual() const { return trabajoActual_; }
    QString Consts(int i) const { return consts_.value(i); }

    QLabel *Label5, *Label4, *Label7, *Label6, *Label1, *Label2, *Label8, *Label3;
    QComboBox *cmbCurso, *cmbGrupo, *cmbMatricula, *cmbPeriodo;
    QCheckBox *chkMatriculados, *chkSoloExamenes;
    QListWidget* lstAls;
    QFrame* picSplit;
    QWidget* picAlumno;
    PictureBox* picTabs;
    std::array<PictureBox*, 5> picPaneles{};
    PictureBox* picSesiones;
    QScrollBar *scrSesiones, *scrFallos, *scrDudas, *scrEstads;
    PictureBox *picTestsFrame, *picTestsFlexBar, *picTestsList;
    PictureBox *picHechosFrame, *picHechosFlexBar, *picHechosList;
    QScrollBar *scrTests, *scrHechos;
    QTimer* tmrTimer;

    cPestañas tbTabs;
    cOwnerDrawnList lstDatos, lstEstads, lstFallos, lstDudas, lstSesiones;
    COwnerDrawnGrid odgTests, odgHechos;

    // The Index of each waiting row's own TestEspera or CarpetaEspera row,
    // beside its item datum.
    std::int32_t ClaveEspera(int fila) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Carga();
    void Coloca();
    void ColocaAlumno();
    void ColocaPaneles();
    void CambiaTab(int i);
    void SeleccionAlumno();
    void ClickCurso();
    void ClickGrupo();
    void LlenaSesiones();
    void VaciaTodo();
    void CursosEscolares();
    void ReescribeHecho(int fila);
    void AñadeFilaEspera(const QString& texto, std::int32_t dato, std::int32_t clave);
    void SinFuncion(const QString& funcion);
    // Draws the box now while the window shows, else at its first paint.
    void Repinta(PictureBox* p);
    // False, after saying so and reading the list again, when the selected
    // student is gone.
    bool AlumnoSigue(const QString& titulo);
    int FilaHechos() const { return odgHechos.ODL.ListIndex(); }
    QString CeldaEstado(int fila) const;
    void ActualizaBarra(cOwnerDrawnList& l, QScrollBar* barra, std::int32_t max, int cambio);
    void DibujaFilaDatos(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i);
    void DibujaFilaEstadistica(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i);
    void DibujaFilaFallos(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel);
    void DibujaFilaDuda(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel);
    void DibujaFilaSesion(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel);
    void FondoFila(const cOwnerDrawnList& l, SuperficieDibujo& o, float x0, float xf, float y0, bool sel);
    // Keys of the failures, doubts and sessions lists; true when used.
    bool TeclaPanel(QObject* o, QKeyEvent* k);
    // A tick of the timer; a failed step drops its job and the queue.
    void Tic();
    // With nothing else to do, the next tick runs before the window is
    // painted again, so that a quick job shows in that paint.
    void TicAntesDePintar();
    // The job steps.
    bool PasoEstadisticas();
    bool PasoDudas();
    bool PasoFallos();
    void TerminaTrabajo();
    void CierraTrabajo();
    void AñadeFilasTrabajo(cOwnerDrawnList& l, int panel, const std::vector<std::pair<QString, std::int32_t>>& filas);

    FrmMain* principal_;
    QStringList consts_;
    std::int32_t alumnoActual_ = 0;
    bool mostrarNota_ = false;
    bool activarCursos_ = false;
    std::array<bool, 5> pendiente_{};
    std::deque<int> cola_;
    int trabajoActual_ = 0;
    std::int32_t pasoTrabajo_ = 0;
    bool ocupado_ = false;
    bool cambiando_ = false;
    bool cargado_ = false;
    std::vector<std::int32_t> claves_;
    TotalesEstadisticas totales_;
    // The rows the doubts job reads, a batch per tick.
    std::unique_ptr<cRecordset> rsTrabajo_;
    // The children of the question root with their counts, taken at the
    // failures job's first step and shown one per tick.
    std::vector<CuentaCategoriaFallos> hijasFallos_;
};

// Registers the window and sets the entry points of the lower libraries.
void RegistraVentanasSeguimiento();
// The one open students window, or null.
FrmAlumnos2* VentanaAlumnos();
