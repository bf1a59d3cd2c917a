#pragma once
// A page template: a page of a given size (twips) holding items drawn in list
// order (item 1 at the bottom). Its "$" text (SerializeOut) is the only form
// in which templates are stored. The same object draws the template on any
// surface (PrintForm), on the bound editing surface (Paint), and carries the
// mouse-driven editing of the designer.
#include "printing/cFEItem.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SuperficieDibujo;
class LectorSerie;

// Mouse pointers set on the editing surface.
namespace PunteroPlantilla {
inline constexpr int Flecha = 1, Cruz = 2, Mover = 15, Redimensionar = 8;
}

class cFormEdit {
public:
    cFormEdit();
    ~cFormEdit();
    cFormEdit(const cFormEdit&) = delete;
    cFormEdit& operator=(const cFormEdit&) = delete;

    bool Changed = false;

    // --- Events for the owner
    // A field is printed: replace texto (set to "{" + expression + "}") with
    // what the field shows.
    std::function<void(const QString& Expression, QString& texto)> Evaluate;
    // An image is drawn: set imagen to the picture of the path; left null,
    // nothing is drawn for the item.
    std::function<void(const QString& valor, QImage& imagen)> LoadPicture;
    std::function<void()> ModeChange;
    std::function<void()> NewItem;
    // The editing outline that follows the mouse changed (see Contorno).
    std::function<void()> ContornoCambiado;

    // --- The document
    void Clear(const QString& appName = {});
    void CreateItem(std::int16_t tipo, const QString& valor, float x, float y, float ancho, float alto);
    void Clone(std::int32_t posicion);
    void DeleteItem(std::int32_t posicion);
    // Takes the template off the front of Stream; SerializeResult (and
    // SerializeFailedClass) tell how it went: 0 read, 1 not a template or
    // damaged, 2 newer than this program.
    void SerializeIn(QString& Stream);
    void SerializeIn(LectorSerie& lector);
    QString SerializeOut() const;

    float Width() const { return width_; }
    void Width(float valor);
    float Height() const { return height_; }
    void Height(float valor);
    QString AppName() const { return appName_; }
    void AppName(const QString& valor);
    QString Tag() const { return tag_; }
    void Tag(const QString& valor);
    // Positions 1 to ItemCount.
    cFEItem& Item(std::int32_t posicion);
    const cFEItem& Item(std::int32_t posicion) const;
    std::int32_t ItemCount() const { return std::int32_t(items_.size()); }

    // --- Drawing
    // The whole template with its top-left corner at (ox, oy) of the device.
    void PrintForm(SuperficieDibujo& dispositivo, float ox, float oy);
    // Redraws the bound surface: grid, items, selection.
    void Paint();
    // The colour field expressions are shown in on a surface (none: light grey).
    static std::int32_t FadedTextColor(const SuperficieDibujo* superficie);
    // A printer's line width in pixels, about one point wide.
    static int AnchoLineaImpresora(double twipsPorPixelX, double twipsPorPixelY);
    // Sets that width on a printer page; other surfaces are left alone.
    static void SetPrinterLineWidth(SuperficieDibujo& dispositivo);

    // --- Editing
    // Binds the editing surface (its scale is twips), fits it to the page
    // and paints; nullptr unbinds.
    void PictureBox(SuperficieDibujo* superficie);
    SuperficieDibujo* PictureBox() const { return superficie_; }
    std::int16_t GetMode() const { return mode_; }
    void SetMode(std::int16_t NewMode);
    void NewObject(std::int32_t ObjectType);
    std::int32_t GetModeTag() const { return modeTag_; }
    void SetGrid(std::int32_t n);
    std::int32_t GetGrid() const;
    std::int32_t GetGridEx() const;
    void AlignToGrid();
    void MouseDown(float x, float y);
    void MouseMove(int boton, float x, float y);
    void MouseUp(float x, float y);
    std::int32_t Where(float x, float y) const;
    std::int32_t Selected() const { return selected_; }
    void Selected(std::int32_t posicion);
    void ZOrder(std::int32_t posicion, std::int16_t Position);
    void PutInside();
    // 4 on the selected item's size handle, else 0.
    int HitSizeHandle(float x, float y) const;
    // Grows a label or field so that its text shows and prints whole on
    // every surface given (the screen's and the printer's measures differ):
    // on one line while the page is wide enough, else wrapped within the
    // page. It never shrinks the item.
    void AjustaATexto(std::int32_t posicion, const std::vector<SuperficieDibujo*>& medidas);
    // The dotted outline that follows a drag, in twips, while there is one;
    // the owner draws it over the page, so removing it restores the picture.
    std::optional<QRectF> Contorno() const { return contorno_; }

private:
    void FitPictureBox();
    void DrawGrid();
    void DrawSelection();
    void DibujaElementos(SuperficieDibujo& d, float ox, float oy, bool edicion);
    void PrintWrapped(SuperficieDibujo& d, QString texto, double x, double y, double bw, double bh, int alineacion);
    void PrintJustifiedLine(SuperficieDibujo& d, QString linea, double x, double y, double sobra);
    // How many characters of texto the next wrapped line of width bw takes.
    static qsizetype CorteDeLinea(SuperficieDibujo& d, const QString& texto, double bw);
    void UpdateMousePointer(float x, float y);
    void PonContorno(std::optional<QRectF> contorno);

    float width_ = 5760;
    float height_ = 4320;
    QString appName_;
    QString tag_;
    SuperficieDibujo* superficie_ = nullptr;
    bool gridOn_ = true;
    float gridStep_ = 567;
    std::int16_t mode_ = 0;
    std::int32_t modeTag_ = 0;
    bool mouseIsDown_ = false;
    float downX_ = 0, downY_ = 0, lastX_ = 0, lastY_ = 0;
    std::int16_t dragKind_ = 0;
    std::vector<std::unique_ptr<cFEItem>> items_;
    std::int32_t selected_ = 0;
    std::optional<QRectF> contorno_;
};
