#pragma once
// The multi-student picker: students found by name or by the search dialog
// on the left, the chosen ones on the right.
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class FrmSelAlumnos : public QDialog {
public:
    explicit FrmSelAlumnos(QWidget* dueño = nullptr);

    void MostrarPorNombre();
    void BuscarOtros();
    void Pasa(bool todos);
    void Quita(bool todos);
    void Aceptar();
    void ActualizaBotones();

    // The Index values of the chosen students, joined by ","; "" until
    // accepted.
    const QString& Respuesta() const { return respuesta_; }
    QLineEdit* txtNombre() const { return txtNombre_; }
    QListWidget* lstBuscados() const { return lstBuscados_; }
    QListWidget* lstSel() const { return lstSel_; }
    QPushButton* boton(const char* nombre) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* txtNombre_;
    QPushButton* cmdMostrar_;
    QPushButton* cmdBuscar_;
    QListWidget* lstBuscados_;
    QListWidget* lstSel_;
    QPushButton* cmdAdd_;
    QPushButton* cmdAddAll_;
    QPushButton* cmdDel_;
    QPushButton* cmdDelAll_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QString respuesta_;
};
