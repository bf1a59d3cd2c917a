#pragma once
// The new-question wizard: eight pages that ask for the text, the answers
// and the correct ones, the category and level, and optional image, reading
// text and book page; Finalizar writes the question. Each page is checked
// as the teacher moves forward.
#include <QDialog>
#include <array>
#include <cstdint>

class PanelCategorias;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

class FrmAsistenteNuevaPregunta : public QDialog {
public:
    explicit FrmAsistenteNuevaPregunta(QWidget* dueño = nullptr);

    // The Index of the question written, 0 until Finalizar.
    std::int32_t Resultado() const { return resultado_; }

    void MuestraPaginaAsistentePregunta(int n);
    void Siguiente();
    void Anterior();
    void Finalizar();
    void AñadeCajaRespuesta();
    void QuitaCajaRespuesta();
    void NuevaCategoria();
    void SeleccionaImagen();
    void NuevaImagen();
    void SeleccionaTexto();
    void NuevoTexto();
    void SeleccionaPagina();
    void Ayuda();

    int Pagina() const { return pagina_; }
    int Filas() const { return filas_; }
    std::int32_t Categoria() const { return categ_; }
    QPlainTextEdit* txtPreg;
    std::array<QLabel*, 6> lblResp{};
    std::array<QLineEdit*, 6> txtResp{};
    std::array<QCheckBox*, 6> chkCorrecta{};
    PanelCategorias* panel;
    QComboBox* cmbNivel;
    QPlainTextEdit* txtTexto;
    QLabel *lblLibro, *lblCap, *lblPag;
    QLabel* imgImg;
    QWidget* picFrame;
    QPushButton *cmdAnterior, *cmdSiguiente, *cmdFinalizar, *cmdCancelar, *cmdAyuda;
    QPushButton *cmdAñadir, *cmdQuitar;
    QStackedWidget* picPanels;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool CompruebaPagina(int n);
    void PonFilas(int n);
    void MuestraImagen();
    int pagina_ = -1;
    int ultima_ = 7;
    std::int32_t resultado_ = 0;
    std::int32_t categ_ = 0;
    std::int32_t img_ = 0, tema_ = 0, pag_ = 0;
    int filas_ = 0;
};
