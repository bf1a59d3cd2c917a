#pragma once
// A grid made of an owner-drawn list and a header bar: the header's panels are
// the columns, each row is one text with its cells separated by TAB, and the
// grid paints every cell, as text or as a picture the owner supplies.
#include "platform/SuperficieDibujo.h"
#include "ui/CFlexBar.h"
#include "ui/cOwnerDrawnList.h"

#include <QImage>
#include <array>
#include <functional>

class QScrollBar;

class COwnerDrawnGrid {
public:
    struct EventosGrid {
        std::function<void(std::int32_t Col, std::int32_t Row)> CellClic;
        // Leave Image null to paint nothing.
        std::function<void(std::int32_t Col, std::int32_t Row, const QString& Item, QImage& Image)> GetImage;
    };
    EventosGrid Eventos;

    cOwnerDrawnList ODL;
    CFlexBar FB;
    std::int32_t CellBorder = -1;
    std::int32_t CellSelection = ColorSistema::TextoResalte;
    std::int32_t CellSelectionBackground = ColorSistema::Resalte;

    COwnerDrawnGrid();

    void Init(SuperficieDibujo* picFrame, SuperficieDibujo* picFlexBar, SuperficieDibujo* picList,
              QScrollBar* scScroll);
    void AddColum(const QString& Caption, std::int16_t Align, float Width, std::int16_t ColType, bool Autosize);
    void AddLastColum();
    void AddRow(const QString& Item, std::int32_t Pos = -1, std::int32_t ItemData = 0) { ODL.AddItem(Item, Pos, ItemData); }
    QString Cell(std::int32_t Col, std::int32_t Row) const;
    void Cell(std::int32_t Col, std::int32_t Row, const QString& value);
    void Clear() { ODL.Clear(); }
    void FixHeight();
    void ResizeFrame();
    void PaintFlexBar() { FB.Paint(); }
    void PaintList() { ODL.Paint(); }
    void MouseDownList(double X, double Y);
    void ScrollChange();

    std::int16_t ColType(int col) const { return col >= 1 && col <= 100 ? tipos_[std::size_t(col - 1)] : 0; }
    // The scroll bar's width in twips.
    double AnchoBarra() const;

private:
    void PaintRow(SuperficieDibujo& Output, float X0, float XF, float Y0, std::int32_t Index, bool Selected);
    void UpdateScrollBar(std::int32_t ScrollMax);
    float AnchoPanel(int i) const { return i >= 1 && i <= CFlexBar::MaxPanels ? FB.Panel(i).Width : 0; }

    SuperficieDibujo* frame_ = nullptr;
    SuperficieDibujo* header_ = nullptr;
    SuperficieDibujo* list_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    std::array<std::int16_t, 100> tipos_{};
};
