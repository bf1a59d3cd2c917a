#pragma once
// The answer keys window: the keys by their free-text category, a key's
// notes, and its letters in a grid edited in place. Every change is written
// at once, so closing asks nothing.
#include "shell/VentanaEntidad.h"
#include "tests/correctores/Corrector.h"

#include <QStringList>
#include <QWidget>
#include <cstdint>

class FrmMain;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class RegistroVentanas;

// The grid: the letters of the key painted down columns of R rows.
class RejillaCorrector : public QWidget {
public:
    explicit RejillaCorrector(QWidget* padre = nullptr);
    // hay: whether a key is current; letras: its letters.
    void Pon(bool hay, const QString& letras);
    void PonMensajeVacio(const QString& m) { vacio_ = m; }
    // The layout with the row height of the edit combo.
    GeometriaRejilla Geometria() const;
    int AltoFila() const { return altoFila_; }
    void PonAltoFila(int alto) { altoFila_ = std::max(1, alto); }
    // Where the letter of an answer starts, from its cell's left edge.
    int SangriaLetra() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool hay_ = false;
    QString letras_;
    QString vacio_;
    int altoFila_ = 21;
};

class FrmCorrectores : public QWidget, public VentanaEntidad {
    Q_OBJECT
public:
    explicit FrmCorrectores(FrmMain& principal, QWidget* padre = nullptr);

    // Generic verbs.
    void Añadir() override;
    void Borrar() override;
    void Buscar() override;
    void Propiedades() override;
    QMenu* ObtieneMenuAcciones(FrmMain& principal) override;
    void Operacion(const QString& nombre, const QVariantList& argumentos) override;

    void Importar();
    void AñadirRespuestas();
    void NumRespuestas();
    void EditaNotas();
    // Brings the window up on the key with that Index.
    Q_INVOKABLE void Mostrar(int indice);

    // The grid: the answer under a point of the grid, and picking it.
    void PulsaRejilla(const QPoint& punto);
    // Shows the edit combo over answer n (1..N).
    void EditaCelda(int n);
    // Stores letter l at the edited cell (as choosing it in the combo does).
    void EligeLetra(QChar l);
    void OcultaCombo();

    std::int32_t CorrectorActual() const { return actual_; }
    const QString& Letras() const { return letras_; }
    int CeldaEditada() const { return celda_; }
    bool PuedeAñadirRespuestas() const { return actual_ != 0; }
    QComboBox* Categorias() const { return cmbCateg_; }
    QListWidget* Lista() const { return lstCorrectores_; }
    QPlainTextEdit* Notas() const { return txtNotas_; }
    RejillaCorrector* Rejilla() const { return picVista_; }
    QComboBox* ComboRespuesta() const { return cmbRespuesta_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Carga();
    // The category list with "(Todas)" first, on that entry when it is there.
    void LlenaCategorias(const QString& elegida);
    void Relee();
    // Adds the new key n to the list and shows it; 0 does nothing.
    void MuestraNuevo(std::int32_t n);
    void FiltraCategoria();
    void LlenaDesde(const QString& sql);
    void SeleccionaPrimero();
    void CargaCorrector(std::int32_t n);
    void ClicLista();
    bool Guarda();
    void Repinta();
    void Coloca();
    bool SeleccionaEnLista(std::int32_t n);
    std::int32_t Seleccionado() const;
    QString Const(int n) const { return consts_.value(n); }
    bool TeclaRejilla(QKeyEvent* k);

    FrmMain& principal_;
    QComboBox* cmbCateg_;
    QListWidget* lstCorrectores_;
    QPlainTextEdit* txtNotas_;
    QWidget* picSplit_;
    QWidget* picCorrector_;
    RejillaCorrector* picVista_;
    QComboBox* cmbRespuesta_;
    QStringList consts_;
    std::int32_t actual_ = 0;
    QString letras_;
    int celda_ = 0;
    std::int16_t letrasAleatorias_ = 3;
    bool callado_ = false;
};

// Registers the answer keys window with the main window and its dialogs with
// the prompts seam, and sets the entry points of the viewer and the picker.
void RegistraVentanasCorrectores(RegistroVentanas& registro);
void RegistraVentanasCorrectores();
