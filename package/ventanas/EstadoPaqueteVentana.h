#pragma once
// A package's progress in the program's status window, with the window that
// started the operation disabled meanwhile and given back its focus after.
#include "package/OyentePaquete.h"
#include "ui/frmStatus.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdint>

class EstadoPaqueteVentana : public OyentePaquete {
public:
    explicit EstadoPaqueteVentana(QWidget* ventana) : ventana_(ventana) { }
    void ShowStatus() override
    {
        // Disabling the window takes the focus away for good; each step shows
        // the status again, so the focus is taken before the first.
        if (ventana_ && ventana_->isEnabled()) {
            foco_ = ventana_->window()->focusWidget();
            ventana_->setEnabled(false);
        }
        FrmStatus::Global().Mostrar(QString(), QString(), 1, true);
        FrmStatus::Cede();
    }
    void SetStatus(QString& titulo, QString& mensaje, std::int32_t& valor, std::int32_t& maximo) override
    {
        FrmStatus& s = FrmStatus::Global();
        s.setWindowTitle(titulo);
        s.PonMensaje(mensaje);
        if (maximo > 0)
            s.Max(maximo);
        s.Value(std::clamp(valor, 0, std::max(s.Max(), 0)));
        FrmStatus::Cede();
    }
    void HideStatus() override
    {
        if (FrmStatus::Cargado())
            FrmStatus::Unload();
        if (ventana_) {
            ventana_->setEnabled(true);
            ventana_->activateWindow();
            ventana_->raise();
            if (foco_ && foco_->isEnabled() && foco_->isVisible())
                foco_->setFocus(Qt::OtherFocusReason);
        }
    }

private:
    QPointer<QWidget> ventana_;
    QPointer<QWidget> foco_;
};
