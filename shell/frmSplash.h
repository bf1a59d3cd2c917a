#pragma once
// The window shown while the program starts: artwork and the version line.
// It closes itself when its timer ticks, on a click or a key, and when it
// loses the activation once its timer runs.
#include "runtime/Localizacion.h"

#include <QWidget>

class QLabel;
class QTimer;

class FrmSplash : public QWidget, public Localizable {
public:
    explicit FrmSplash(QWidget* padre = nullptr);
    ~FrmSplash() override;

    void LocalizeConstants(const QString& local) override;
    // Gives the window the focus and starts the closing timer.
    void IniciaCierre();
    // Draws the text left for the font list, waiting for it.
    void CompletaTexto();
    bool TextoPendiente() const;

    QLabel* lblVersion;
    QTimer* Timer1;
    TablaConsts Consts;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool textoPendiente_ = false;
};

// The splash window while it is loaded; null before and after.
FrmSplash* Splash();
// Loads the splash window (once) and shows it.
FrmSplash* CargaSplash();
// 1 unloads the splash window, 2 shows it, 3 hides it; then pending window
// messages run. Nothing happens without a splash window.
void EstadoSplash(int n);
// The splash's text, when it waited for the font list, drawn now; the text
// faces registered in any case. The start calls it before the login.
void CompletaSplash();
// Whether the splash window is loaded and visible.
bool SplashVisible();
