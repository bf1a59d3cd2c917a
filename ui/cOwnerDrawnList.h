#pragma once
// A list box without a window of its own: it keeps the items, the selection
// and the first visible row, and has its owner paint each row into the owner's
// picture box. Measures are in that box's twips.
#include "platform/SuperficieDibujo.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class cOwnerDrawnList {
public:
    struct EventosLista {
        std::function<void()> Click;
        std::function<void(SuperficieDibujo& Output, float X0, float XF, float Y0, std::int32_t Index, bool Selected)>
            PaintRow;
        std::function<void(std::int32_t ScrollMax)> UpdateScrollBar;
    };
    EventosLista Eventos;

    cOwnerDrawnList();

    SuperficieDibujo* Output = nullptr;
    bool Updatable = true;

    void AddItem(const QString& Item, std::int32_t Pos = -1, std::int32_t ItemData = 0);
    // The rows (text, item datum) in their order at Pos (-1: at the end),
    // leaving what AddItem of each would leave, with one repaint and one
    // scroll-bar update for them all.
    void AddItems(const std::vector<std::pair<QString, std::int32_t>>& Items, std::int32_t Pos = -1);
    void Clear();
    void RemoveItem(std::int32_t index);
    QString List(std::int32_t index) const { return textos_[std::size_t(index)]; }
    void List(std::int32_t index, const QString& texto);
    std::int32_t ItemData(std::int32_t index) const { return datos_[std::size_t(index)]; }
    void ItemData(std::int32_t index, std::int32_t dato) { datos_[std::size_t(index)] = dato; }
    std::int32_t ListCount() const { return count_; }
    std::int32_t NewIndex() const { return newIndex_; }
    std::int32_t ListIndex() const { return listIndex_; }
    void ListIndex(std::int32_t n);
    std::int32_t TopIndex() const { return topIndex_; }
    void TopIndex(std::int32_t n);
    float ItemHeight() const { return itemHeight_; }
    void ItemHeight(float h);
    std::int32_t GetVisibleItems() const;
    std::int32_t GetScrollMax() const;
    void MakeVisible(std::int32_t index = -1);
    void Paint();
    void PaintItem(std::int32_t index);
    void MouseDown(double X, double Y);
    // The item whose row lies at Y (TopIndex plus whole rows down), whether
    // or not there is such an item; Y is not clamped. -1 without a row height.
    std::int32_t FilaEn(double Y) const;
    void FixHeight();
    static QString CutText(SuperficieDibujo& Output, const QString& Text, double MaxWidth, bool AddDots);

    // Room in the item tables (grows by 50 from 100).
    std::size_t Capacidad() const { return textos_.size(); }
    // Moves the selection by a navigation key (classic codes: 38 up, 40 down,
    // 33/34 page up/down, 36 home, 35 end) and brings it into view. Returns
    // whether the key was one of them. A service for owners.
    bool Navega(int tecla);
    // Selects the next item after the selected one whose text begins with the
    // letter or digit typed (letter case aside), coming round to the first,
    // and brings it into view, as Windows lists do. Whether there was one.
    bool SaltaAInicial(QChar c);

private:
    bool PuedePintar() const { return Output && Output->Visible() && Updatable; }
    std::vector<QString> textos_;
    std::vector<std::int32_t> datos_;
    std::int32_t count_ = 0;
    std::int32_t listIndex_ = -1;
    std::int32_t newIndex_ = -1;
    std::int32_t topIndex_ = 0;
    float itemHeight_;
};
