#pragma once
// The students connected to the classroom program now, and, with session
// control on, disconnecting one by ending its session row.
#include "ui/COwnerDrawnGrid.h"

#include <QDialog>

class PictureBox;
class QPushButton;
class QScrollBar;

class FrmSesiones : public QDialog {
public:
    explicit FrmSesiones(QWidget* dueño = nullptr);

    void CargaSesionesActivas();
    void Desconectar();

    COwnerDrawnGrid odgSesiones;
    PictureBox* picSesionesLista = nullptr;
    QPushButton* cmdActualizar = nullptr;
    QPushButton* cmdDesconectar = nullptr;
    QPushButton* cmdCerrar = nullptr;

private:
    PictureBox* picSesionesFrame = nullptr;
    PictureBox* picSesionesFlexBar = nullptr;
    QScrollBar* scrSesiones = nullptr;
};

namespace TipoPeticionListado {
// The sessions window; the answer is ignored.
inline const QString Sesiones = QStringLiteral("Sesiones");
}

// The students window's command: opens the window through the prompts seam.
void Sesiones();
void RegistraDialogoSesiones();
