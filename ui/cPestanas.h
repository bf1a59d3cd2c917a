#pragma once
// A row of up to ten tabs, 360 twips high, along the top of a picture box, and
// a 3D frame around the page area under them.
#include "platform/SuperficieDibujo.h"

#include <QString>
#include <array>
#include <functional>

class cPestañas {
public:
    struct EventosPestañas {
        std::function<void(std::int32_t numero)> Click;
    };
    EventosPestañas Eventos;

    SuperficieDibujo* Output = nullptr;
    std::int32_t BrightColor = ColorSistema::LuzSuave3D;
    std::int32_t ShadowColor = ColorSistema::SombraBoton;

    static constexpr float AltoPestaña = 360;

    QString Captions(int index) const { return captions_[std::size_t(index)]; }
    void Captions(int index, const QString& texto);
    std::int32_t Selected() const { return selected_; }
    void Selected(std::int32_t n);
    void Paint();
    void MouseDown(double X, double Y);
    // Where each drawn tab ends (for checks).
    float BordeDerecho(int index) const { return bordes_[std::size_t(index)]; }

private:
    std::array<QString, 11> captions_{};
    std::array<float, 11> bordes_{};
    std::int32_t selected_ = 0;
};
