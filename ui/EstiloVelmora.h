#pragma once
// The programs' style: the platform's own, with the tall vertical scroll bars
// of the Fusion style drawn in bands. A fill of more than 95 rows is split by
// the toolkit over a pool of threads, which costs more than the fill for a
// bar's few pixels a row (0.45 ms against 0.1 ms for a 600-pixel bar): each
// band is drawn in a picture of its own and laid in place, pixel for pixel
// what the style draws.
#include <QProxyStyle>

class EstiloVelmora : public QProxyStyle {
public:
    // The rows of a band: at most what the toolkit fills in one thread.
    static constexpr int kFilasBanda = 95;

    // Over base (taken over), or over the platform's default style.
    explicit EstiloVelmora(QStyle* base = nullptr);
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* opcion, QPainter* pintor,
                            const QWidget* widget = nullptr) const override;

private:
    // The rows of a band on this painter, or 0 to draw the bar whole.
    int FilasBanda(const QStyleOptionComplex* opcion, const QPainter* pintor) const;

    mutable int fusion_ = -1;
};

// Sets the programs' look for the application, before its first window:
// the style, and the Velmora mark as the icon of every window.
void InstalaEstiloVelmora();
