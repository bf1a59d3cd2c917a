#pragma once
// The folders page (pictures, books, videos, the Rondaxo database, the
// picture editor) and the creator data page.
#include "options/HojaOpciones.h"

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

class HojaCarpetas : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaCarpetas(FrmOpciones2& marco);
    void Carga() override;
    void Aplica() override;
    // The picker of row i (0 pictures, 1 books, 2 videos, 3 Rondaxo, 4 editor).
    void Elige(int fila);

    std::array<QLineEdit*, 5> txtRuta{};
    std::array<QPushButton*, 5> cmdSel{};

private:
    // The picker's title and prompt of a row.
    QString Titulo(int fila) const;
    QString Instrucciones(int fila) const;
};

class HojaCreador : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaCreador(FrmOpciones2& marco);
    void Carga() override;
    bool Valida() override;
    void Aplica() override;
    // The province list's rule: a Spanish province fixes the country.
    void CambiaProvincia();

    QLineEdit* txtCreNombre;
    QLineEdit* txtCreDir;
    QLineEdit* txtCrePob;
    QLineEdit* txtCreCP;
    QComboBox* cmbCreProv;
    QLineEdit* txtCrePais;
    QLineEdit* txtCreTlf;
    QLineEdit* txtCreFax;
    QLineEdit* txtCreWeb;
    QLineEdit* txtCreEmail;
};
