#pragma once
// A grid of thumbnails with a one-line caption each, drawn on an inner picture
// box that is as tall as all the rows and moves up and down inside a frame.
// Pictures are read from their files the first time their cell comes into view.
#include "platform/SuperficieDibujo.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QScrollBar;

class cImageSelect {
public:
    struct EventosImagenes {
        std::function<void()> Click;
        std::function<void()> DblClick;
    };
    EventosImagenes Eventos;

    // Pictures larger than this on either side are not read.
    static constexpr int LadoMaximo = 20000;

    cImageSelect();

    float ImageSize;
    std::int16_t CaptionLines = 1;

    void Init(SuperficieDibujo* frame, SuperficieDibujo* box, QScrollBar* scroll);
    void Clear();
    void AddImage(const QString& caption, const QString& file, std::int32_t itemData);
    std::int32_t ListCount() const { return count_; }
    std::int32_t ListIndex() const { return listIndex_; }
    void ListIndex(std::int32_t n);
    std::int32_t ItemData(std::int32_t index) const { return items_[std::size_t(index)].dato; }
    void Paint();
    void MouseDown(int button, int shift, double X, double Y);
    void MouseMove(int button, int shift, double X, double Y);
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void ScrollChange();
    void MakeVisible(std::int32_t index);
    void Resize();
    std::int32_t FindFile(const QString& file, std::int32_t excluded) const;
    static QString CutText(SuperficieDibujo& box, const QString& text, double maxWidth, bool addDots);

    // Geometry, in twips.
    float Paso() const;             // S, one cell across
    float AltoCelda() const;        // H
    std::int32_t Columnas() const;  // C
    std::int32_t FilasVisibles() const; // R
    QPointF Posicion(std::int32_t index) const;
    std::int32_t ItemEn(double X, double Y) const;

    // For checks: the room in the table, how many times a file was read, and
    // whether an item's picture could not be read.
    std::size_t Capacidad() const { return items_.size(); }
    int Lecturas() const { return lecturas_; }
    bool Fallida(std::int32_t index) const { return items_[std::size_t(index)].estado == Estado::Fallida; }
    // Reads a picture for a thumbnail no larger than lado pixels; a null image
    // when the file cannot be read or is too large.
    static QImage LeeMiniatura(const QString& file, int lado, QSize* original = nullptr);

private:
    enum class Estado { SinLeer, Leida, Fallida };
    struct Item {
        QString caption;
        std::int32_t dato = 0;
        QString tip;
        QString file;
        QImage picture;
        float width = 0, height = 0;
        float x = 0, y = 0;
        Estado estado = Estado::SinLeer;
    };
    void ActualizaBarra();
    void DibujaItem(std::int32_t i);
    double TopeCaja() const;
    double AltoMarco() const;
    double AnchoBarra() const;

    SuperficieDibujo* frame_ = nullptr;
    SuperficieDibujo* box_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    std::vector<Item> items_;
    std::int32_t count_ = 0;
    std::int32_t listIndex_ = -1;
    std::int32_t squareColor_ = ColorSistema::CaraBoton;
    int lecturas_ = 0;
};
