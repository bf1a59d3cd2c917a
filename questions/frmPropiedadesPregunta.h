#pragma once
// The question properties dialog: who made the question, where it is filed
// and the tests that hold it; it opens the creator's record or one of those
// tests. It changes nothing.
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QListWidget;
class QPushButton;

class FrmPropiedadesPregunta : public QDialog {
public:
    explicit FrmPropiedadesPregunta(QWidget* dueño = nullptr);
    // Fills the dialog for one question, as its load does.
    void Carga(std::int32_t pregunta);

    void DatosCreador();
    void MostrarTest();

    std::int32_t Creador() const { return creador_; }
    QLineEdit* txtCreador;
    QLineEdit* txtCategoria;
    QListWidget* lstTests;
    QPushButton* cmdDatosCreador;
    QPushButton* cmdMostrar;
    QPushButton* cmdCerrar;

private:
    void ActualizaMostrar();
    std::int32_t pregunta_ = 0;
    std::int32_t creador_ = 0;
};
