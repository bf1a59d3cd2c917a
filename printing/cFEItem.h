#pragma once
// One item of a page template: a label, a field, an image, a line or a
// rectangle standing at a fixed place on the page. Positions and sizes are in
// twips; colours are 0x00BBGGRR, a BackColor of -1 is transparent.
#include <QString>
#include <cstdint>

class LectorSerie;

namespace TipoElemento {
inline constexpr std::int16_t Etiqueta = 1, Campo = 2, Imagen = 3, Linea = 4, Rectangulo = 5, RectanguloRelleno = 6;
}

// The five font values an item carries.
struct FuenteElemento {
    QString Name = QStringLiteral("Arial");
    float Size = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

class cFEItem {
public:
    std::int16_t ItemType = 0;
    QString Value = QStringLiteral("Item");
    QString Tag;
    float X = 0;
    float Y = 0;
    float w = 1440;
    float H = 360;
    std::int32_t Color = 0;
    std::int32_t BackColor = -1;
    QString FontName = QStringLiteral("Arial");
    float FontSize = 10;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    std::int16_t Align = 0;

    // Takes the item off the front of Stream; SerializeResult tells how it
    // went (a damaged text gives 1).
    void SerializeIn(QString& Stream);
    // The same over a reader shared with the template that holds the item.
    void SerializeIn(LectorSerie& lector);
    QString SerializeOut() const;

    FuenteElemento Font() const;
    void Font(const FuenteElemento& fuente);

    // Labels and fields: the kinds that carry text, fonts and a background.
    bool LlevaTexto() const { return ItemType == TipoElemento::Etiqueta || ItemType == TipoElemento::Campo; }
};
