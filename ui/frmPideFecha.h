#pragma once
// Asks for one date under an instruction text.
#include "ui/DialogoAviso.h"

#include <QDateTime>
#include <QStringList>

class QDateEdit;
class QLabel;
class QPushButton;

class FrmPideFecha : public DialogoAviso {
    Q_OBJECT
public:
    explicit FrmPideFecha(QWidget* dueño = nullptr);

    // Asks through the prompts seam. cancelado comes back set unless the
    // user accepts; only then is fecha replaced (its time of day is kept).
    static void Mostrar(bool& cancelado, QDateTime& fecha, const QString& titulo, const QString& instrucciones);

    void Carga(const QDate& fecha, const QString& titulo, const QString& instrucciones);
    bool Cancelado() const { return cancelado_; }
    QDate Fecha() const { return fecha_; }

    Q_INVOKABLE void LocalizeConstants(const QString&) {}

    QDateEdit* Selector() const { return dtFecha_; }
    QLabel* Instrucciones() const { return lblInstrs_; }
    QPushButton* Aceptar() const { return cmdAceptar_; }
    QPushButton* Cancelar() const { return cmdCancelar_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* lblInstrs_;
    QDateEdit* dtFecha_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    bool cancelado_ = true;
    QDate fecha_;
};

// Key of the seam's request that holds the initial date.
inline constexpr const char* kPeticionFecha = "fecha";
