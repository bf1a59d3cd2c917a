#pragma once
// The two-part message box: a bold message, an optional extended text in
// lines under it, an icon and one to three buttons, with the style codes and
// answers of the classic message box (answers 1 OK … 7 No).
#include "ui/DialogoAviso.h"

#include <QList>
#include <QStringList>
#include <cstdint>

class QLabel;
class QPushButton;
class QScrollArea;

// A style decoded: the buttons' answers left to right, the icon code, which
// button is the default and which one Esc presses, and the alignment.
struct EstiloMsgBox {
    int codigoBotones = 0;
    QList<int> valores;
    int icono = 0;           // 0 none, 1 stop, 2 question, 3 exclamation, 4 information
    int predeterminado = 0;  // index into valores
    int cancelar = -1;       // index into valores; -1: none
    int escape = -1;         // index into valores of what Esc presses: the cancel button, or No
                             // in a box of Yes and No; -1: Esc does nothing
    bool derecha = false;

    int ValorPredeterminado() const { return valores.value(predeterminado, 1); }
    // What closing the window by other means than its buttons answers: the
    // cancel button's value where there is one, else the default button's.
    int ValorCierre() const { return cancelar >= 0 ? valores.value(cancelar) : ValorPredeterminado(); }
};

EstiloMsgBox DecodificaEstilo(std::int32_t estilo);
// The system sound of an icon code.
QString AliasSonido(int icono);

class FrmMsgBoxPlus : public DialogoAviso {
    Q_OBJECT
public:
    explicit FrmMsgBoxPlus(QWidget* dueño = nullptr);

    // Shows the box modally and returns the answer of the button pressed.
    std::int32_t Mostrar(const QString& mensaje, const QString& extendido, std::int32_t estilo,
                         const QString& titulo);
    // Lays the window out for these values without showing it. resaltado
    // false shows the message in the dialog font (the plain message box).
    void Carga(const QString& mensaje, const QString& extendido, std::int32_t estilo, const QString& titulo,
               bool resaltado = true);

    Q_INVOKABLE void LocalizeConstants(const QString& idioma);
    QStringList Consts;  // button captions, entries 1 to 7 at 0 to 6

    std::int32_t Resultado() const { return resultado_; }
    const EstiloMsgBox& Estilo() const { return estilo_; }
    QList<QPushButton*> Botones() const { return botones_; }
    QList<QLabel*> LineasExtendidas() const { return extendidas_; }
    QLabel* EtiquetaMensaje() const { return lblMsg_; }
    // The pane the extended lines scroll in when they do not fit on the
    // screen; nullptr when they fit.
    QScrollArea* PanelExtendido() const { return panel_; }
    int TopBotones() const { return topBotones_; }
    QString Sonido() const { return sonido_; }

    static constexpr int kAnchoBoton = 73;
    static constexpr int kAltoBoton = 23;

protected:
    void AlCerrarSinCancelar() override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Pulsado(QPushButton* b);

    QLabel* imgIcono_ = nullptr;
    QLabel* lblMsg_ = nullptr;
    QList<QLabel*> extendidas_;
    QScrollArea* panel_ = nullptr;
    QList<QPushButton*> botones_;
    EstiloMsgBox estilo_;
    std::int32_t resultado_ = 0;
    int topBotones_ = 0;
    QString sonido_;
};

// Marks a request of the seam as a two-part message (FrmMsgBoxPlus) rather
// than the plain message box.
inline constexpr const char* kPeticionMsgBoxPlus = "msgBoxPlus";

// Asks through the prompts seam; the program shows FrmMsgBoxPlus. The owner
// is the main window unless one is given.
std::int32_t MsgBoxPlus(const QString& mensaje, const QString& extendido, std::int32_t estilo,
                        const QString& titulo, QWidget* dueño = nullptr);
