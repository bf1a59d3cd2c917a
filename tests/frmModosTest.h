#pragma once
// The test modes of a group: how its enrolled members are spread over the
// three modes, and one mode set for all of them.
#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QRadioButton;

namespace TipoPeticion {
// extra "grupo"; no answer.
inline const QString ModosTest = QStringLiteral("ModosTest");
}

// The members with an active enrolment in the group in modes 1, 2 and 3.
std::array<std::int32_t, 3> CuentaModosTest(std::int32_t grupo);
// The mode most of them use: 1 when its count is at least each other's, else
// 2 when at least mode 3's, else 3.
int ModoMayoritario(const std::array<std::int32_t, 3>& cuentas);
// Gives every member with an active enrolment in the group the mode.
void AplicaModoTest(std::int32_t grupo, int modo);

class FrmModosTest : public QDialog {
public:
    explicit FrmModosTest(QWidget* dueño = nullptr);
    void Carga(std::int32_t grupo);
    void ClicModo(int modo);
    void Aplicar();

    QLabel *lblAyuda, *lblNormal, *lblExamen, *lblTotal;
    std::array<QRadioButton*, 4> optModoTst{};
    QPushButton *cmdAplicar, *cmdCerrar;

private:
    int Seleccionado() const;
    std::int32_t grupo_ = 0;
    std::array<std::int32_t, 3> cuentas_{};
};

namespace frmModosTest {
void Mostrar(std::int32_t grupo);
}

void RegistraDialogoModosTest();
