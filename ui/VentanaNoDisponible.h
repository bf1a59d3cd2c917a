#pragma once
// The main window of a program whose work is still to come: its name, what it
// will do, that it cannot do it yet, and how to close it (Esc or "Cerrar").
#include <QMainWindow>

class QLabel;
class QPushButton;

class VentanaNoDisponible : public QMainWindow {
    Q_OBJECT
public:
    VentanaNoDisponible(const QString& programa, const QString& queHara, QWidget* padre = nullptr);

    QLabel* lblTitulo() const { return lblTitulo_; }
    QLabel* lblQueHara() const { return lblQueHara_; }
    QLabel* lblAviso() const { return lblAviso_; }
    QPushButton* cmdCerrar() const { return cmdCerrar_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The first time it shows, in the middle of the screen's free area.
    void showEvent(QShowEvent* e) override;

private:
    QLabel* lblTitulo_;
    QLabel* lblQueHara_;
    QLabel* lblAviso_;
    QPushButton* cmdCerrar_;
    bool centrada_ = false;
};
