#pragma once
// The two windows of the student's package carried by hand: where to write
// it, and the wait for a medium (or a folder) that holds one.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class FrmCrearDisqueteAlumno : public QDialog {
public:
    explicit FrmCrearDisqueteAlumno(QWidget* dueño = nullptr);
    // The chosen folder, "" until accepted.
    const QString& Resultado() const { return resultado_; }

    void Aceptar();
    void SeleccionaRuta();

    QRadioButton* optIntercambio;
    QRadioButton* optMedio;
    QComboBox* cmbMedios;
    QRadioButton* optCarpeta;
    QLineEdit* txtRuta;
    QPushButton* cmdSelRuta;
    QPushButton* cmdCancelar;
    QPushButton* cmdAceptar;

private:
    void Habilita();
    QString resultado_;
};

class FrmImportarDisquete : public QDialog {
public:
    explicit FrmImportarDisquete(QWidget* dueño = nullptr);
    // The package found or chosen, "" until then.
    const QString& Resultado() const { return resultado_; }

    // One look at the exchange folder and the media.
    void Busca();
    void OtraCarpeta();

    QLabel* lblTexto;
    QPushButton* cmdOtra;
    QPushButton* cmdCancelar;
    QTimer* Timer1;

private:
    QString resultado_;
};
