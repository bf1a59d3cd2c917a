#pragma once
// The options of an answer-key sheet: a category pane with its tests on the
// left, the chosen tests (up to ten, in print order) on the right.
#include "tests/correctores/HojaCorrectores.h"

#include <QDialog>
#include <QStringList>

class PanelCategorias;
class QListWidget;
class QPushButton;

class FrmImprimirCorrectores : public QDialog {
public:
    explicit FrmImprimirCorrectores(QWidget* dueño = nullptr);
    void Carga(const TestsHojaCorrectores& tests);
    void CambiaCategoria(const QString& ruta);
    void ActualizaBotones();
    void Añadir();
    void Quitar();
    void Mover(int paso);
    void VistaPrevia(QListWidget* lista);
    void Aceptar();

    bool Cancelado() const { return cancelado_; }
    const TestsHojaCorrectores& Tests() const { return tests_; }

    PanelCategorias* lstCategs;
    QListWidget *lstTests, *lstCorrectores;
    QPushButton *cmdVistaPrevia1, *cmdVistaPrevia2, *cmdAñadir, *cmdQuitar, *cmdSubir, *cmdBajar, *cmdImprimir,
        *cmdCancelar;

private:
    QStringList consts_;
    TestsHojaCorrectores tests_{};
    bool cancelado_ = true;
};
