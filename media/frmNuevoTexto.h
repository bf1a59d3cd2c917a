#pragma once
// Two small text dialogs: a new reading text filed in a category (its Index
// goes back), and a free text edited for a caller, which stores nothing.
#include <QDialog>
#include <cstdint>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class PanelCategorias;

namespace TipoPeticion {
// Answer: the new text's Index, 0 or Null when cancelled.
inline const QString NuevoTexto = QStringLiteral("NuevoTexto");
// Answer: the accepted text, Null when cancelled. The caption travels in
// titulo, the instruction in mensaje, the starting text in valor.
inline const QString EditaTexto = QStringLiteral("EditaTexto");
}

namespace frmNuevoTexto {
std::int32_t Mostrar();
}
namespace frmEditaTexto {
std::optional<QString> Mostrar(const QString& titulo, const QString& instrucciones, const QString& texto);
}

// Adds a row to Textos under the category, for this installation, with its
// next code; its Index.
std::int32_t InsertaTexto(std::int32_t categoria, const QString& desc, const QString& texto);

class FrmNuevoTexto : public QDialog {
public:
    explicit FrmNuevoTexto(QWidget* dueño = nullptr);
    void Carga();
    void Aceptar();
    void NuevaCategoria();

    std::int32_t Resultado() const { return resultado_; }
    PanelCategorias* Panel() const { return panel_; }
    QPlainTextEdit* Descripcion() const { return txtDesc_; }
    QPlainTextEdit* Texto() const { return txtTexto_; }
    QPushButton* BotonAceptar() const { return cmdAceptar_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    PanelCategorias* panel_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdNuevaCateg_;
    QPlainTextEdit* txtDesc_;
    QPlainTextEdit* txtTexto_;
    std::int32_t resultado_ = 0;
};

class FrmEditaTexto : public QDialog {
public:
    explicit FrmEditaTexto(QWidget* dueño = nullptr);
    void Carga(const QString& titulo, const QString& instrucciones, const QString& texto);
    void Aceptar();

    std::optional<QString> Resultado() const { return resultado_; }
    QPlainTextEdit* Texto() const { return txtTexto_; }
    QLabel* Instrucciones() const { return lblInstrucciones_; }

private:
    QLabel* lblInstrucciones_;
    QPlainTextEdit* txtTexto_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    std::optional<QString> resultado_;
};

void RegistraDialogosTexto();
