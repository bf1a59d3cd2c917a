#pragma once
// The tests window: on the left a tab strip with the category pane and either
// the tests of the category (or of a search) or the questions of the bank;
// on the right the questions of the current test, two lines each, with the
// buttons that reorder them. Questions are dragged from the bank onto the
// test. The writes are in OperacionesTests.
#include "shell/VentanaEntidad.h"
#include "tests/DialogosTests.h"
#include "ui/cOwnerDrawnList.h"
#include "ui/cPestanas.h"

#include <QStringList>
#include <QWidget>
#include <cstdint>

class FrmMain;
class ListaPreguntasBanco;
class PanelCategorias;
class PictureBox;
class QFrame;
class QListWidget;
class QPushButton;
class QScrollBar;

class FrmTests2 : public QWidget, public VentanaEntidad {
    Q_OBJECT
public:
    explicit FrmTests2(FrmMain& principal, QWidget* padre = nullptr);
    ~FrmTests2() override;

    // Generic verbs and the Actions menu.
    void Añadir() override;
    void Borrar() override;
    void Buscar() override;
    void Propiedades() override;
    QMenu* ObtieneMenuAcciones(FrmMain& principal) override;
    void Operacion(const QString& nombre, const QVariantList& argumentos) override;

    // Shows test n: its category in the pane, its row selected.
    void Mostrar(std::int32_t test);

    // The test's questions.
    void AñadirPregunta();
    void AñadirPreguntas();
    void NumPregs();
    void BorrarPregunta();
    void CopiarYModificarPregunta();
    // Whole tests.
    void DuplicarTest();
    // Shuffles, adjustments, printing.
    void Barajar();
    void BarajarEx();
    void BarajarRespuestas();
    void ReestablecerRespuestas();
    void AjustarCorrector();
    void AjustarCorrector2();
    void AjustarTest();
    void AjustarTest2();
    void ImprimirTest();
    void ImprimirCorrectores();

    // The controls' events.
    void AlElegirCategoria(const QString& ruta);
    void AlElegirPestaña(std::int32_t indice);
    void ClicTests();
    void ClicPreguntasTest();
    void CargaPreguntasTest(std::int32_t test);
    void SeleccionaTestEnLista(std::int32_t test);
    void ActualizaBotonesOrdenPreguntas();
    void Inicio();
    void Subir();
    void Bajar();
    void Final();
    // A drag over the question list: whether it would be taken.
    bool AceptaArrastre(const QString& texto) const;
    // A drop of the text on the question list; false when refused.
    bool Soltar(const QString& texto);
    // The bank list's drag: starts with the text it carries, ends after.
    void EmpiezaArrastre();
    void TerminaArrastre();
    void VerPreguntaTest();

    // For the window's checks.
    std::int32_t TestActual() const { return test_; }
    PanelCategorias* Panel() const { return panel_; }
    QListWidget* ListaTests() const { return lstTests_; }
    QListWidget* ListaPreguntas() const;
    cOwnerDrawnList& PreguntasTest() { return lstPregsTst_; }
    PictureBox* CajaPreguntasTest() const { return picPregsTst_; }
    cPestañas& Pestañas() { return tbTabs_; }
    QPushButton* BotonInicio() const { return cmdInicio_; }
    QPushButton* BotonSubir() const { return cmdSubir_; }
    QPushButton* BotonBajar() const { return cmdBajar_; }
    QPushButton* BotonFinal() const { return cmdFinal_; }
    QString Const(int n) const { return consts_.value(n); }

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Construye();
    void LocalizeConstants();
    void Coloca();
    void PintaFila(float x0, float xf, float y0, std::int32_t indice, bool elegida);
    void ActualizaBarra(std::int32_t maximo);
    void AvisoEnLista(int mensaje);
    void AñadeFila(std::int32_t numPreg, const QString& texto, std::int32_t indice);
    void LlenaTests(std::int32_t categ);
    void DatosCambiados();
    // Lists the bank's questions of the category in the "Preguntas" tab.
    void LlenaPreguntasBanco(std::int32_t categ);
    void BuscaTestsLista();
    void BuscaPreguntasBanco();
    void QuitaResultadosBusqueda();
    // The highlighted row of the pane is listed in the tests' tab.
    void ListaTestsResaltados();
    void LlenaTestsBusqueda();
    void EligePrimerTest();
    void Barajado(int mensaje, int tipo);
    void AjustaACorrector(bool sinMover);
    void AjustaATest(bool sinMover);
    void Imprime(bool corrector);
    bool FilaPreguntaElegida() const;
    QString Titulo() const { return windowTitle(); }

    FrmMain& principal_;
    QStringList consts_;
    PictureBox* picTabs_;
    cPestañas tbTabs_;
    PanelCategorias* panel_;
    QListWidget* lstTests_;
    ListaPreguntasBanco* lstPregs_;
    QFrame* picSplit_;
    QFrame* picFrame_;
    PictureBox* picPregsTst_;
    QScrollBar* scroll_;
    cOwnerDrawnList lstPregsTst_;
    QPushButton* cmdInicio_;
    QPushButton* cmdSubir_;
    QPushButton* cmdBajar_;
    QPushButton* cmdFinal_;

    std::int32_t test_ = 0;
    std::int32_t categTests_ = 0; // -1: the last search's results
    // The last test search, listed again when its entry is highlighted.
    ConsultaBusquedaTests busqueda_;
    std::int32_t categBusqueda_ = 0;
    std::int32_t categPregs_ = 0;
    bool habilitadaAntesArrastre_ = true;
    bool silencio_ = false; // code is filling a list
};

// Registers the window with the main window and opens it for the viewer's
// "Editar"; the multi-test picker and the print options behind the seam.
void RegistraVentanaTests2();
