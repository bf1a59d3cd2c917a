#pragma once
// The read-only view of one folder: its name, description and its tests as
// numbered links to the test viewer; "Editar..." leaves for the folders
// window on the same folder.
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class FrmMostrarCarpeta : public QDialog {
public:
    explicit FrmMostrarCarpeta(QWidget* dueño = nullptr);
    // False when the folder is gone (after saying so).
    bool Carga(std::int32_t carpeta);
    void Editar();
    // Opens the test viewer on the i-th link (from 0).
    void AbreEnlace(int i);
    QString Consts(int i) const { return consts_.value(i); }
    // The tests of the links, in order.
    const std::vector<std::int32_t>& Tests() const { return tests_; }

    QLabel *lblNombre, *lblDesc;
    QScrollArea* picFrame;
    std::vector<QLabel*> lblNumero, lblTest;
    QPushButton *cmdCerrar, *cmdEditar;

private:
    QStringList consts_;
    QVBoxLayout* enlaces_;
    std::int32_t carpeta_ = 0;
    std::vector<std::int32_t> tests_;
};
