#pragma once
// The rich-text renderer: measures and draws a question or answer text written
// in the inline markup ({N}, {Q:rojo}, {TB:2,2}…{\}, {G:foto.jpg}…) inside a
// box of a drawing surface. The host sets the surface and the defaults, then
// calls DrawText to draw or SizeText to measure; both share one layout, so
// what is measured is what is drawn.
#include "platform/SuperficieDibujo.h"
#include "richtext/ColoresMarcado.h"
#include "richtext/ExtensionesMarcado.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A picture holder of the picture cache. The inner size is read as points
// (a picture's pixels count as points); painted pictures take that size in
// the target's units.
struct ContenedorImagen {
    QImage Picture;
    QString Key;
    int Age = 0;
    // Size shown when the holder has no picture (the spare holder's empty box).
    QSizeF TamañoVacio;
    double AnchoInterior() const { return Picture.isNull() ? TamañoVacio.width() : Picture.width(); }
    double AltoInterior() const { return Picture.isNull() ? TamañoVacio.height() : Picture.height(); }
};

// A clickable area left by the last drawing.
struct HotZone {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Kind = 0; // 0 hypertext or link, 1 image button, 2 sound, 3 popup, 4 image-map area
    QString Text1, Text2, Text3;
};

// One cell of the table being laid out.
struct cMultiControlCell {
    QString Cont;
    int Tipo = 0;
    double w = 0;
    double H = 0;
};


class cMultiControl {
public:
    cMultiControl();
    ~cMultiControl();
    cMultiControl(const cMultiControl&) = delete;
    cMultiControl& operator=(const cMultiControl&) = delete;

    // --- Public fields
    SuperficieDibujo* Ctrl = nullptr;
    QString BasePath;
    std::int32_t HT_Color = RGB(0, 0, 255);
    QString DefaultFont = QStringLiteral("Times New Roman");
    float DefaultSize = 12;
    std::int32_t DefaultColor = 0;
    std::int16_t DefaultAlign = 3;
    std::int16_t DefaultBorderWidth = 3;
    bool Finished = false;

    // --- Events to the host, all arguments by reference.
    std::function<void(QString& texto)> Evaluate;
    std::function<void(QString& comando)> Exec;
    std::function<void(QString& destino)> Hypertext;
    std::function<void(QString& tipo, QString& contenido, SuperficieDibujo*& destino, double& ancho, double& alto)>
        ObjectSize;
    std::function<void(QString& tipo, QString& contenido, SuperficieDibujo*& destino, double& left, double& top,
                       double& ancho, double& alto)>
        ObjectPaint;
    std::function<void(QString& texto)> Popup;

    // --- Rendering. The box is in the target's units: y the top of the first
    // line (-1 stands for 0), left and right the distances from the target's
    // edges, bottom the lowest y a line may reach (negative: from the bottom
    // edge; -1 on a picture box: no bottom at all).
    double DrawText(const QString& texto, double y, double left, double right, double bottom);
    double SizeText(const QString& texto, double y, double left, double right, double bottom);
    // The text from the 1-based position on, preceded by the style tags in force there.
    static QString CutAt(const QString& texto, std::int32_t posicion);

    double ScaleMode2Points(double medida) const;
    double PointsToScale(double puntos) const;
    double PixelsToScale(double pixeles) const;

    std::int32_t ErrorCount() const { return errorCount_; }
    // Entry 0 to 100 of the error list; any other index raises error 9.
    QString Errors(int indice) const;
    QString GetText() const { return texto_; }
    std::int32_t GetTextPointer() const { return textPointer_ + 1; }
    static QString Version() { return QStringLiteral("3.0.60927"); }

    // --- Pictures. Holders 0 to 9 are the cache, 10 the spare one shown for a
    // picture that failed to load.
    void InitImages(const std::vector<ContenedorImagen>& holders, const QImage* normal = nullptr,
                    const QImage* pressed = nullptr);
    // Eleven empty holders, the spare one an empty box of 32 points.
    static std::vector<ContenedorImagen> CacheVacia();
    void PonCache(int indice, const QImage& imagen, const QString& clave);
    // 0..9 the holder, 10 the spare holder (load failed), -1 no cache.
    int LoadCachedPicture(const QString& nombre);
    const ContenedorImagen* Holder(int indice) const;

    // --- Mouse events of the target, in its units.
    void MouseDown(int boton, double x, double y);
    void MouseMove(int boton, double x, double y);
    void MouseUp(int boton, double x, double y);
    const std::vector<HotZone>& Zonas() const { return zones_; }

    // The colour reader of the markup: records "Color no válido: …" on -1.
    std::int32_t ParseColor(const QString& texto);
    void AddError(const QString& mensaje);

    // Pictures larger than this many pixels are not loaded.
    static constexpr qint64 MaximoPixelesImagen = 40'000'000;

private:
    struct EstadoFuente {
        std::int32_t color = 0;
        QString nombre;
        double tamaño = 0;
        bool negrita = false, cursiva = false, subrayado = false;
    };
    struct Medida {
        double ancho = 0, ascenso = 0, descenso = 0;
    };
    struct Objeto {
        double ancho = 0, alto = 0;
        QString tipo, contenido;
    };
    struct MetricasFuente {
        double ascenso = 0, altoBlanco = 0, anchoBlanco = 0;
    };

    double LayoutText(const QString& texto, double y, double left, double right, double bottom, bool soloMedir);
    static QString BreakAroundTables(const QString& texto);
    int FinPalabra(int p, bool anotaErrores);
    // Measures the word [inicio, fin); an object may move fin past its end.
    Medida MeasureToken(int inicio, int& fin);
    void DrawLine(int desde, int hasta);
    int DrawToken(int inicio, int fin, bool ultima);
    // Text of one font on a line that is not stretched waits here and is
    // printed in one go when something else comes.
    void TramoTexto(double x, const QString& texto);
    void VuelcaTramo();
    void PrintBlankRun();
    void ReiniciaLinea();

    // Tag handling shared by both passes.
    bool AplicaEstilo(const QString& nombre, const QString& arg);
    void PonFuente(const QString& nombre);
    void PonTamaño(double tamaño);
    int BuscaFinObjeto(int desdeTag, QString& contenido, bool& encontrado) const;
    Medida MideObjeto(const QString& arg, int finEtiqueta, int& fin);

    EstadoFuente SaveFontState() const;
    void RestoreFontState(const EstadoFuente& e);
    const MetricasFuente& Metricas();
    double FontAscent() { return Metricas().ascenso; }
    double AltoBlanco() { return Metricas().altoBlanco; }

    double AnchoLineaDisponible() const;
    double BordeIzquierdoLinea() const { return paragraphStart_ ? firstLineLeft_ : leftMargin_; }

    // Tables.
    void RenderTable(bool soloMedir);
    void MeasureCell(const QString& texto, double& ancho, double& alto, int& tipo);
    double AnchoTextoCelda(const QString& texto);
    void DrawCell(const QString& texto, double x, double y, double W, double R, double cw, double ch, int tipo);
    void TableOrigin(double& x, double& y) const;
    cMultiControlCell& Celda(int c, int r) { return cells_[std::size_t(r) * std::size_t(tableColumns_ + 1) + std::size_t(c)]; }

    // Pictures.
    void PaintCachePicture(int holder, double x, double y);
    void TileBackground(const QString& nombre, double top, int modo);
    double AnchoHolder(int k) const;
    double AltoHolder(int k) const;
    bool HaySonido() const { return snd0_.has_value(); }

    // Hot zones.
    void AddHotZone(double l, double t, double r, double b, int kind, const QString& t1 = {}, const QString& t2 = {},
                    const QString& t3 = {});
    void AddImageMapZones(double x, double y, const QString& lista);
    void PintaImagenZona(const QString& nombre, double x, double y);
    void PintaSonido(bool pulsado, double x, double y);

    // Formulas and embedded objects.
    void SizeObject(QString& tipo, QString& contenido, double& ancho, double& alto);
    void DrawObject(QString tipo, QString contenido, double left, double top, double ancho, double alto);

    // --- State of the last rendering
    QString texto_;
    std::array<QString, 101> errorList_;
    std::int32_t errorCount_ = 0;
    int textPointer_ = 0; // 0-based

    double boxLeft_ = 0, boxRight_ = 0, boxBottom_ = 0;
    double leftMargin_ = 0, rightMargin_ = 0, firstLineLeft_ = 0, paragraphSpacing_ = 0;
    int paragraphAlign_ = 0;
    bool soloMedir_ = false;

    int lineStart_ = 0; // 0-based
    double lineTop_ = 0, lineAreaTop_ = 0;
    bool paragraphStart_ = true;
    double availableWidth_ = 0;
    int lineAlign_ = 0;
    double lineWidth_ = 0, lineAscent_ = 0, lineDescent_ = 0;
    int lineTokenCount_ = 0;
    std::vector<double> tokenWidths_, tokenAscents_, tokenDescents_;
    std::vector<std::unique_ptr<FormulaMarcado>> formulas_; // null: the formula failed or has no engine
    std::vector<Objeto> objetos_;
    std::size_t formulaCount_ = 0, objectCount_ = 0;

    // Drawing of a line.
    double baseline_ = 0, cursorX_ = 0, gapWidth_ = 0;
    int tokenIndex_ = 0;
    struct PiezaTramo {
        double x;
        QString texto;
    };
    std::vector<PiezaTramo> tramo_;
    bool inHypertext_ = false;
    double hypertextLeft_ = 0;
    QString hypertextTarget_;
    bool savedUnderline_ = false;
    std::int32_t savedColor_ = 0;

    // Tables.
    int tableColumns_ = 0, tableRows_ = 0;
    std::int32_t borderColor_ = -1;
    int borderPixels_ = 0;
    double borderSize_ = 0;
    std::vector<cMultiControlCell> cells_;

    // Pictures.
    bool hayCache_ = false;
    std::array<ContenedorImagen, 11> cache_;
    std::optional<QImage> snd0_, snd1_;

    // Hot zones and mouse.
    std::vector<HotZone> zones_;
    int hoverZone_ = -1, pressedZone_ = -1;

    // Font metrics of this rendering, by font.
    std::vector<std::pair<EstadoFuente, MetricasFuente>> metricas_;
};

// Reads a markup number ("." decimal point, sign, exponent); 0 when none.
double NumeroMarcado(const QString& campo);
// Field n (from 1) of a comma-separated argument; "" when missing.
QString CampoMarcado(const QString& arg, int n);
// The fields from n on, commas included.
QString CamposDesde(const QString& arg, int n);
