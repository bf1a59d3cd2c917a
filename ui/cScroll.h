#pragma once
// A vertical scroll bar drawn with pictures from the picture store: up arrow,
// track, thumb and down arrow, each with a pressed picture. The owner forwards
// the box's paint and mouse events and the ticks of a timer.
#include "platform/SuperficieDibujo.h"
#include "ui/RecursosImagenes.h"

#include <functional>

class cScroll {
public:
    struct EventosScroll {
        std::function<void()> Change;
    };
    EventosScroll Eventos;

    void Init(SuperficieDibujo* caja, int up, int thumb, int down, int pressedUp, int pressedThumb,
              int pressedDown, const AlmacenImagenes* almacen = &AlmacenImagenes::Recursos());
    void Paint();
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void DblClick();
    void Timer();

    float Value() const { return value_; }
    void Value(float v);
    float Min() const { return min_; }
    void Min(float v);
    float Max() const { return max_; }
    void Max(float v);
    float SmallChange() const { return small_; }
    void SmallChange(float v) { small_ = v; }
    float LargeChange() const { return large_; }
    void LargeChange(float v) { large_ = v; }

    // For checks: the part last pressed (1 up … 5 down), whether it is held,
    // and the thumb's top as last painted.
    int PartePulsada() const { return parte_; }
    bool Pulsado() const { return pulsado_; }
    float TopeBarra() const { return thumbTop_; }

private:
    void Paso(int parte);
    float Alto(int indice) const { return float(almacen_->Tamaño(indice).height()); }

    SuperficieDibujo* caja_ = nullptr;
    const AlmacenImagenes* almacen_ = nullptr;
    int up_ = 0, thumb_ = 0, down_ = 0, pUp_ = 0, pThumb_ = 0, pDown_ = 0;
    float value_ = 0, min_ = 0, max_ = 0, small_ = 0, large_ = 0;
    float thumbTop_ = 0, downTop_ = 0;
    int parte_ = 0;
    bool pulsado_ = false;
    float desplazamiento_ = 0;
    int ticks_ = 0;
};
