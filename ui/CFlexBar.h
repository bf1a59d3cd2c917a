#pragma once
// A bar of captioned panels side by side, like the column headers of a list:
// widths, 3D borders, aligned captions shortened with "...", gaps, and panels
// that share the width the fixed ones leave.
#include "platform/SuperficieDibujo.h"

#include <QString>
#include <array>
#include <cstdint>

class CFlexBarPanel {
public:
    QString Caption;
    float Width = 0;
    float OriginalWidth = 0;
    std::int16_t Border = 0; // 0 none, 1 sunken, 2 raised
    std::int16_t Align = 0;  // 0 left, 1 right, 2 centred
    float Gap = 0;
    bool Autosize = false;
};

class CFlexBar {
public:
    CFlexBar();

    std::int32_t Bright1 = ColorSistema::Luz3D;
    std::int32_t Bright2 = ColorSistema::LuzSuave3D;
    std::int32_t Shadow1 = ColorSistema::SombraOscura3D;
    std::int32_t Shadow2 = ColorSistema::SombraBoton;

    static constexpr int MaxPanels = 100;

    void Init(SuperficieDibujo* Window);
    void AddPanel(const QString& Caption, float Width, std::int16_t Border = 0, std::int16_t Align = 0, float Gap = 0,
                  bool Autosize = false);
    CFlexBarPanel& Panel(int index) { return panels_[std::size_t(index - 1)]; }
    const CFlexBarPanel& Panel(int index) const { return panels_[std::size_t(index - 1)]; }
    std::int16_t Panels() const { return count_; }
    void Paint();
    void Resize(float width = 0);
    std::int16_t Where(float X) const;
    SuperficieDibujo* Window() const { return caja_; }

    QString FitPanelText(const QString& text, float maxWidth);
    void DrawRaisedBorder(SuperficieDibujo& s, float x0, float y0, float x1, float y1);
    void DrawSunkenBorder(SuperficieDibujo& s, float x0, float y0, float x1, float y1);

private:
    void Borde(SuperficieDibujo& s, float x0, float y0, float x1, float y1, bool elevado);
    std::array<CFlexBarPanel, MaxPanels> panels_{};
    std::int16_t count_ = 0;
    SuperficieDibujo* caja_ = nullptr;
    float px_, py_;
};
