#pragma once
// The formula keypad: a box for a grade or pass formula and keys that append
// digits, operators, logical words and the formula variables.
#include <QDialog>
#include <array>

class QPlainTextEdit;
class QPushButton;

// The formula with the key's caption appended at its end: one blank before
// it, except a digit or "." after "(", a digit or "."; and any other key
// after "(", or ")" anywhere.
QString AñadeTecla(const QString& formula, const QString& tecla);
bool EsTeclaNumerica(const QString& texto);

class FrmEditaFormula : public QDialog {
public:
    static constexpr int NumTeclas = 34;
    static const std::array<const char16_t*, NumTeclas>& Teclas();

    explicit FrmEditaFormula(QWidget* dueño = nullptr);
    void Carga(const QString& formula, const QString& titulo);
    void Tecla(int i);
    void Aceptar();
    // "" when cancelled.
    QString Resultado() const { return cancelado_ ? QString() : resultado_; }

    QPlainTextEdit* txtForm;
    std::array<QPushButton*, NumTeclas> cmdTecla{};
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    bool cancelado_ = true;
    QString resultado_;
};
