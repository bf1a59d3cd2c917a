#pragma once
// The two data-source pages: the one Velmora Tutor opens at its next start,
// and the one the classroom program reads from its own sections with its
// folders. Both can test the source they name on a connection of their own.
#include "options/HojaOpciones.h"
#include "options/LogicaOrigenDatos.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The controls both pages share, from the file option to the test button.
struct ControlesOrigen {
    QRadioButton* optMDB = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdSelFile = nullptr;
    QRadioButton* optODBC = nullptr;
    QLineEdit* txtDSN = nullptr;
    QPushButton* cmdSelDSN = nullptr;
    QComboBox* cmbDSNType = nullptr;
    QLineEdit* txtParams = nullptr;
    QPushButton* cmdProbar = nullptr;
};

// The DSN picker: one of the system's data sources, "" when none is chosen;
// the list starts on the one named now.
QString EligeDSN(QWidget* dueño, const QString& actual = {});

class HojaOrigenDatos : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaOrigenDatos(FrmOpciones2& marco);
    void Carga() override;
    bool Valida() override;
    void Aplica() override;
    void Prueba();
    void EligeArchivo();
    bool Probado() const { return probado_; }

    ControlesOrigen c;

private:
    void Habilita();
    OrigenPagina Pagina() const;
    int tipoGuardado_ = 0;
    bool probado_ = true;
    bool cargando_ = false;
};

class HojaOrigenAula : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaOrigenAula(FrmOpciones2& marco);
    void Carga() override;
    bool Valida() override;
    void Aplica() override;
    void Prueba();
    bool Probado() const { return probado_; }

    QCheckBox* chkRemoteConfig;
    ControlesOrigen c;
    // Pictures, books, videos.
    std::array<QLineEdit*, 3> txtRuta{};
    std::array<QPushButton*, 3> cmdSelRuta{};

private:
    void Habilita();
    OrigenPagina Pagina() const;
    int tipoGuardado_ = 0;
    bool probado_ = true;
    bool cargando_ = false;
};
