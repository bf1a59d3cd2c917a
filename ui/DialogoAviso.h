#pragma once
// What every prompt window shares: a fixed dialog border without minimise or
// maximise buttons, out of the task bar (owned by the main window), the dialog
// font, placement in twips of the design scale, centring, and a defined
// answer when the window system closes it.
#include <QDialog>
#include <QFont>

class QPushButton;

class DialogoAviso : public QDialog {
    Q_OBJECT
public:
    // With conCierre false the title bar shows no close box.
    DialogoAviso(QWidget* dueño, const QString& nombre, bool conCierre = true);
    ~DialogoAviso() override;

    // Pixels of a measure in twips at the design scale (15 twips a pixel).
    static int Px(int twips);
    // Tahoma 8.25, and the bold Tahoma 9 of prompts' main texts.
    static QFont FuenteDialogo();
    static QFont FuenteResaltada();

    // Centres the window over another, or on its screen when there is none.
    void CentraSobre(const QWidget* otra);
    // The window's client area set to a fixed size.
    void FijaTamaño(int ancho, int alto);

    // The button that Esc presses; none means Esc does nothing.
    void PonBotonCancelar(QPushButton* boton) { cancelar_ = boton; }
    QPushButton* BotonCancelar() const { return cancelar_; }

protected:
    // The window system asked to close it: press the cancel button when there
    // is one, else whatever the window defines (AlCerrarSinCancelar).
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
    virtual void AlCerrarSinCancelar() { done(QDialog::Rejected); }

private:
    QPushButton* cancelar_ = nullptr;
};
