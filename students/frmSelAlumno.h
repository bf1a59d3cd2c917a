#pragma once
// The single-student picker: students found by part of the name or by
// identity number; one is chosen.
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QListWidget;
class QPushButton;

class FrmSelAlumno : public QDialog {
public:
    explicit FrmSelAlumno(QWidget* dueño = nullptr);

    void Buscar();
    void Aceptar();
    void ActualizaAceptar();

    bool Cancelado() const { return cancelado_; }
    std::int32_t Elegido() const { return elegido_; }
    QLineEdit* txtNombre() const { return txtNombre_; }
    QListWidget* lstBuscados() const { return lstBuscados_; }
    QPushButton* cmdBuscar() const { return cmdBuscar_; }
    QPushButton* cmdAceptar() const { return cmdAceptar_; }
    QPushButton* cmdCancelar() const { return cmdCancelar_; }
    // The statement a search for the typed text runs.
    static QString Consulta(const QString& texto);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* txtNombre_;
    QPushButton* cmdBuscar_;
    QListWidget* lstBuscados_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    std::int32_t elegido_ = 0;
    bool cancelado_ = true;
};
