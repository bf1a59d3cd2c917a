#pragma once
// The dialog that asks whom the review tests are for: the members of the
// group shown, or every enrolled student.
#include <QDialog>

class QPushButton;
class QRadioButton;

namespace TipoPeticion {
// Answer: true for every enrolled student, false for the group; Null when
// cancelled.
inline const QString GenerarTests = QStringLiteral("GenerarTests");
}

class FrmGenerarTests : public QDialog {
public:
    explicit FrmGenerarTests(QWidget* dueño = nullptr);
    void Aceptar();
    bool Cancelado() const { return cancelado_; }
    bool Todos() const { return todos_; }
    QRadioButton* optGrupo() const { return optGrupo_; }
    QRadioButton* optTodos() const { return optTodos_; }
    QPushButton* cmdAceptar() const { return cmdAceptar_; }
    QPushButton* cmdCancelar() const { return cmdCancelar_; }

private:
    QRadioButton* optGrupo_;
    QRadioButton* optTodos_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    bool cancelado_ = true;
    bool todos_ = false;
};

namespace frmGenerarTests {
// cancelado true unless Aceptar closed it; todos then tells the choice.
void Mostrar(bool& cancelado, bool& todos);
}

void RegistraDialogoGenerarTests();
