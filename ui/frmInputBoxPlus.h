#pragma once
// The input box: one line of text under a bold prompt and a detail text,
// optionally masked.
#include "ui/DialogoAviso.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmInputBoxPlus : public DialogoAviso {
    Q_OBJECT
public:
    explicit FrmInputBoxPlus(QWidget* dueño = nullptr);

    // The accepted text (empty included), or nothing when cancelled.
    std::optional<QString> Mostrar(const QString& prompt, const QString& detalle, const QString& titulo,
                                   const QString& porDefecto, bool contraseña);
    void Carga(const QString& prompt, const QString& detalle, const QString& titulo, const QString& porDefecto,
               bool contraseña);

    std::optional<QString> Respuesta() const { return respuesta_; }
    QLineEdit* Texto() const { return txtRes_; }
    QPushButton* Aceptar() const { return cmdAceptar_; }
    QPushButton* Cancelar() const { return cmdCancelar_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* lblPrompt_;
    QLabel* lblDetail_;
    QLineEdit* txtRes_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    std::optional<QString> respuesta_;
};

// Key of the seam's request that asks for masked typing.
inline constexpr const char* kPeticionContraseña = "contraseña";

// Asks through the prompts seam. The text typed, or "" when cancelled (an
// accepted empty text also gives "").
QString InputBoxPlus(const QString& prompt, const QString& detalle, const QString& titulo,
                     const QString& porDefecto, bool contraseña);
// The same, telling a cancel (nothing) from an accepted empty text. The owner
// is the main window unless one is given.
std::optional<QString> InputBoxPlusOpcional(const QString& prompt, const QString& detalle, const QString& titulo,
                                            const QString& porDefecto, bool contraseña, QWidget* dueño = nullptr);
