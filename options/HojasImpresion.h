#pragma once
// The printing page (margins, printer switches, questions per page) and the
// page-header page, whose choices take effect at once.
#include "options/HojaOpciones.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ParOpcion;

class HojaImpresion : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaImpresion(FrmOpciones2& marco);
    void Carga() override;
    bool Valida() override;
    void Aplica() override;
    void Ayuda();

    QLineEdit* txtMargenH0;
    QLineEdit* txtMargenV0;
    QLineEdit* txtMargenHF;
    QLineEdit* txtMargenVF;
    QCheckBox* chkDotMatrix;
    QCheckBox* chkPerPage;
    QCheckBox* chkManualFeed;
    QLineEdit* txtQuestionsPerPage;
    QPushButton* cmdAyudaQuestionsPerPage;
};

class HojaEncabezados : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaEncabezados(FrmOpciones2& marco);
    void Carga() override;

    // Row 0 first test page, 1 following pages, 2 answer keys.
    void Elige(int fila);
    void Quita(int fila);

    std::array<QLabel*, 3> lblNombre{};
    std::array<QPushButton*, 3> cmdSel{};
    std::array<QPushButton*, 3> cmdDel{};

private:
    ParOpcion& Par(int fila) const;
    void MuestraNombre(int fila);
};
