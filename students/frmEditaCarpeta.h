#pragma once
// The folder dialog: name, description, notes, test mode and the list of
// questions per printed page, for a new folder or an existing one.
#include <QDialog>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FrmEditaCarpeta : public QDialog {
public:
    explicit FrmEditaCarpeta(QWidget* dueño = nullptr);
    // 0: a new folder. False when the folder is gone (after saying so).
    bool Carga(std::int32_t carpeta);
    void Aceptar();
    bool Cancelado() const { return cancelado_; }
    std::int32_t Carpeta() const { return carpeta_; }
    QString Consts(int i) const { return consts_.value(i); }

    QLineEdit *txtNombre, *txtNQPP;
    QPlainTextEdit *txtDesc, *txtNotas;
    QComboBox* cmbModoTst;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    void Avisa(const QString& texto, QWidget* foco);
    QStringList consts_;
    std::int32_t carpeta_ = 0;
    bool cancelado_ = true;
};

// Says that the folder no longer exists (another program deleted it).
void AvisaCarpetaBorrada(const QString& titulo);
