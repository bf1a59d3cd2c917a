#pragma once
// The progress window: a message and one or two bars that a long operation
// shows, advances and unloads. It does not block: every update lets the
// program process its pending events, so the window repaints while the
// operation runs. The user cannot close it; when the operation allows it, a
// cancel button raises a flag the operation tests.
#include <QWidget>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

class FrmStatus : public QWidget {
    Q_OBJECT
public:
    // The program's one instance, loaded on first use.
    static FrmStatus& Global();
    // Unloads the window: the next use starts again from one bar at 0.
    static void Unload();
    static bool Cargado();
    ~FrmStatus() override;

    void Mostrar(const QString& titulo, const QString& mensaje, std::int32_t maximo, bool conDueño);

    void Max(std::int32_t v);
    std::int32_t Max() const;
    void max2(std::int32_t v);
    std::int32_t max2() const;
    void Value(std::int32_t v);
    std::int32_t Value() const;
    void Value2(std::int32_t v);
    std::int32_t Value2() const;
    void NumBars(std::int32_t n);
    std::int32_t NumBars() const;

    // The message label; its text can be set at any time.
    QLabel* lblMsg() const { return lblMsg_; }
    void PonMensaje(const QString& texto);
    QString Mensaje() const;

    // Shows a cancel button; pressing it sets the flag Cancelado answers.
    void PermiteCancelar(bool permite);
    bool Cancelado() const { return cancelado_; }

    QProgressBar* Bar() const { return bar_; }
    QProgressBar* Bar2() const { return bar2_; }
    QPushButton* BotonCancelar() const { return cmdCancelar_; }

    // Processes every pending event, then returns.
    static void Cede();
    // The width the window takes so that a window manager can show the whole
    // title: never less than the designed width.
    static int AnchoParaTitulo(const QString& titulo);

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    explicit FrmStatus(QWidget* dueño);
    void PonBarra(QProgressBar* b, float& valor, float& maximo, std::int32_t v);
    void Dimensiona();
    void PintaAlMostrarse();

    QLabel* lblMsg_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QProgressBar* bar2_ = nullptr;
    int altoUnaBarra_ = 0;
    QPushButton* cmdCancelar_ = nullptr;
    float valor_ = 0, maximo_ = 100, valor2_ = 0, maximo2_ = 100;
    bool cancelado_ = false;
};
