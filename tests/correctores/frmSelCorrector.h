#pragma once
// The answer-key dialogs that find and show keys: the search, the picker with
// its preview, and the read-only viewer; and the preview itself.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// A key's letters drawn as "12: C", down columns as many rows high as the
// box allows. "-" draws nothing; "" draws the no-answers text.
class VistaCorrector : public QWidget {
public:
    explicit VistaCorrector(QWidget* padre = nullptr);
    void PonTexto(const QString& datos);
    void PonMensajeVacio(const QString& mensaje) { vacio_ = mensaje; }
    const QString& Texto() const { return datos_; }
    // Where the answer stands, as the painting puts it (tests).
    QPoint PosicionRespuesta(int respuesta) const;
    int Filas() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString datos_ = QStringLiteral("-");
    QString vacio_;
};

class FrmBuscarCorrectores : public QDialog {
public:
    explicit FrmBuscarCorrectores(QWidget* dueño = nullptr);
    void Carga();
    void Buscar();
    bool Cancelado() const { return cancelado_; }
    const QString& Categoria() const { return categ_; }
    const QString& TextoBuscado() const { return texto_; }

    QComboBox* cmbCateg;
    QLineEdit* txtTexto;
    QPushButton *cmdBuscar, *cmdCancelar;

private:
    QStringList consts_;
    bool cancelado_ = true;
    QString categ_, texto_;
};

class FrmSelCorrector : public QDialog {
public:
    explicit FrmSelCorrector(QWidget* dueño = nullptr);
    void Carga();
    void EligeCategoria();
    void EligeCorrector();
    void Aceptar();
    std::int32_t Resultado() const { return resultado_; }

    QComboBox* cmbCateg;
    QListWidget* lstCorrectores;
    VistaCorrector* picVista;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    QStringList consts_;
    std::int32_t resultado_ = 0;
};

class FrmMostrarCorrector : public QDialog {
public:
    explicit FrmMostrarCorrector(QWidget* dueño = nullptr);
    // False, after saying so, when the key is gone.
    bool Carga(std::int32_t corrector);
    void Editar();

    QLabel *lblCateg, *lblTitulo;
    VistaCorrector* picVista;
    QPushButton *cmdCerrar, *cmdEditar;

private:
    QStringList consts_;
    std::int32_t corrector_ = 0;
};

// How the viewer's "Editar..." reaches the answer keys window, and whether
// the user may open it: set when the window is registered.
struct EnlacesCorrectores {
    std::function<bool()> Permitido;
    std::function<void(std::int32_t corrector)> AbreVentana;
};
EnlacesCorrectores& Enlaces();
