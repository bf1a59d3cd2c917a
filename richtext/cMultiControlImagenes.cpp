// Picture cache, tiled backgrounds, hot zones and the mouse.
#include "richtext/cMultiControl.h"

#include "platform/Sonidos.h"
#include "runtime/FileFunction.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>

namespace {

// The factory lives in a function-local static, so it is built on the first call, however early
// that comes; the setter and the getter both reach it through here.
FabricaFormulas& Formulas()
{
    static FabricaFormulas f;
    return f;
}
FabricaGuiones& Guiones()
{
    static FabricaGuiones f;
    return f;
}

// Reads a picture file, refusing pictures too large to hold.
QImage LeeImagen(const QString& ruta)
{
    // The size is asked for before decoding, so an oversized picture is refused without its pixels
    // being held in memory. The product is taken in 64 bits because two int sides can overflow an
    // int. The limit itself passes: 8000 x 5000 is exactly 40,000,000 and is read.
    QImageReader lector(ruta);
    lector.setAutoTransform(true);
    const QSize tamaño = lector.size();
    if (tamaño.isValid() && qint64(tamaño.width()) * tamaño.height() > cMultiControl::MaximoPixelesImagen)
        return {};
    QImage imagen;
    if (!lector.read(&imagen))
        return {};
    // A format may not report its size in advance, and the first test lets an invalid size
    // through, so the decoded picture is measured again.
    if (qint64(imagen.width()) * imagen.height() > cMultiControl::MaximoPixelesImagen)
        return {};
    return imagen;
}
}


void FijaFabricaFormulas(FabricaFormulas f) { Formulas() = std::move(f); }
void FijaFabricaGuiones(FabricaGuiones f) { Guiones() = std::move(f); }
// The reference is to the one stored factory, so a caller that keeps it also sees a factory set
// later.
const FabricaFormulas& FabricaDeFormulas() { return Formulas(); }
const FabricaGuiones& FabricaDeGuiones() { return Guiones(); }

// --- Picture cache

std::vector<ContenedorImagen> cMultiControl::CacheVacia()
{
    std::vector<ContenedorImagen> v(11);
    v[10].TamañoVacio = QSizeF(32, 32);
    return v;
}

void cMultiControl::InitImages(const std::vector<ContenedorImagen>& holders, const QImage* normal,
                               const QImage* pressed)
{
    // An empty list switches the cache off: LoadCachedPicture then answers -1 and Holder null.
    // Holders missing from a short list become blank, and those past the eleventh are ignored.
    hayCache_ = !holders.empty();
    for (std::size_t i = 0; i < cache_.size(); ++i)
        cache_[i] = i < holders.size() ? holders[i] : ContenedorImagen{};
    // Both sound pictures are dropped first, so a null pointer or a null picture leaves none from
    // an earlier call.
    snd0_.reset();
    snd1_.reset();
    if (normal && !normal->isNull())
        snd0_ = *normal;
    if (pressed && !pressed->isNull())
        snd1_ = *pressed;
}

void cMultiControl::PonCache(int indice, const QImage& imagen, const QString& clave)
{
    // Only the picture and key change; the age stays, and the cache is not switched on if
    // InitImages left it off.
    if (indice < 0 || indice > 10)
        return;
    ContenedorImagen& h = cache_[std::size_t(indice)];
    h.Picture = imagen;
    h.Key = clave;
}

const ContenedorImagen* cMultiControl::Holder(int indice) const
{
    if (!hayCache_ || indice < 0 || indice > 10)
        return nullptr;
    return &cache_[std::size_t(indice)];
}

int cMultiControl::LoadCachedPicture(const QString& nombre)
{
    if (!hayCache_)
        return -1;
    // Each call ages the ten holders by one and a hit or a load returns its own to 0, so Age
    // counts the calls since a holder was last used. The spare holder takes no part.
    for (int i = 0; i < 10; ++i)
        ++cache_[std::size_t(i)].Age;
    const QString ruta = RutaAbsoluta(nombre, BasePath);
    const QString clave = ruta.toUpper();
    for (int i = 0; i < 10; ++i) {
        ContenedorImagen& h = cache_[std::size_t(i)];
        // A key matches either as the name was written, which suits keys given through PonCache,
        // or as the upper-case absolute path stored by a load. Blank keys are skipped, so an empty
        // name cannot hit an unused holder.
        if (!h.Key.isEmpty() && (h.Key == nombre || h.Key == clave)) {
            h.Age = 0;
            return i;
        }
    }
    // A free holder is preferred; with none left, the one with the greatest age is replaced, and
    // among equal ages the lowest index.
    int elegido = -1;
    for (int i = 0; i < 10 && elegido < 0; ++i)
        if (cache_[std::size_t(i)].Key.isEmpty())
            elegido = i;
    if (elegido < 0) {
        elegido = 0;
        for (int i = 1; i < 10; ++i)
            if (cache_[std::size_t(i)].Age > cache_[std::size_t(elegido)].Age)
                elegido = i;
    }
    const QImage imagen = ruta.isEmpty() ? QImage() : LeeImagen(ruta);
    // The chosen holder has not been touched yet, so a failed load evicts nothing. The failure is
    // not remembered either: the next call for this name tries the file again and records another
    // error.
    if (imagen.isNull()) {
        AddError(QStringLiteral("Fichero no encontrado: ") + clave);
        return 10;
    }
    ContenedorImagen& h = cache_[std::size_t(elegido)];
    h.Picture = imagen;
    h.Key = clave;
    h.Age = 0;
    return elegido;
}

// The inner size counts as points, so a picture 72 pixels wide takes 72 points of the target,
// whatever its scale.
double cMultiControl::AnchoHolder(int k) const { return PointsToScale(cache_[std::size_t(k)].AnchoInterior()); }
double cMultiControl::AltoHolder(int k) const { return PointsToScale(cache_[std::size_t(k)].AltoInterior()); }

void cMultiControl::PaintCachePicture(int holder, double x, double y)
{
    if (holder < 0 || holder > 10)
        return;
    const ContenedorImagen& h = cache_[std::size_t(holder)];
    const double w = AnchoHolder(holder), alto = AltoHolder(holder);
    if (w <= 0 || alto <= 0)
        return;
    if (h.Picture.isNull()) {
        // The spare holder: an empty box where the picture should be.
        const int estilo = Ctrl->FillStyle();
        Ctrl->FillStyle(1);
        Ctrl->Box(x, y, x + w, y + alto, RGB(128, 128, 128));
        Ctrl->FillStyle(estilo);
        return;
    }
    Ctrl->PaintPicture(h.Picture, x, y, w, alto);
}

void cMultiControl::TileBackground(const QString& nombre, double top, int modo)
{
    const int k = LoadCachedPicture(nombre);
    // With no cache, or when the load failed, nothing is painted; otherwise the spare holder's
    // empty box would be tiled over the whole background.
    if (k < 0 || k == 10)
        return;
    // Tiles are laid at the size they are painted, so they meet edge to edge.
    const double pasoX = AnchoHolder(k), pasoY = AltoHolder(k);
    // The steps drive the loops below, which would never end with a step of zero. Written this
    // way, the test also stops a NaN.
    if (!(pasoX > 0) || !(pasoY > 0))
        return;
    const double W = Ctrl->ScaleWidth(), H = Ctrl->ScaleHeight();
    // The print position is kept and put back after the tiling, so the text goes on from where it
    // was.
    const double px = Ctrl->CurrentX(), py = Ctrl->CurrentY();
    for (double y = top; y < H; y += pasoY) {
        // Mode 0 fills the width, 1 makes a column at the left, 2 at the right, 3 at both sides, 4
        // in the centre, and 5 a pair meeting at the middle. With W = 300 and a tile of 100, mode
        // 2 paints at 200, mode 4 at 100 and mode 5 at 50 and 150.
        switch (modo) {
        case 0:
            for (double x = 0; x < W; x += pasoX)
                PaintCachePicture(k, x, y);
            break;
        case 1: PaintCachePicture(k, 0, y); break;
        case 2: PaintCachePicture(k, W - pasoX, y); break;
        case 3:
            PaintCachePicture(k, 0, y);
            PaintCachePicture(k, W - pasoX, y);
            break;
        case 4: PaintCachePicture(k, (W - pasoX) / 2, y); break;
        case 5:
            PaintCachePicture(k, W / 2 - pasoX, y);
            PaintCachePicture(k, W / 2, y);
            break;
        // An unknown mode paints nothing; moving y to the bottom ends the outer loop.
        default: y = H; break;
        }
    }
    Ctrl->CurrentX(px);
    Ctrl->CurrentY(py);
}

// --- Hot zones

void cMultiControl::AddHotZone(double l, double t, double r, double b, int kind, const QString& t1,
                               const QString& t2, const QString& t3)
{
    if (zones_.size() >= 100) {
        AddError(QStringLiteral("Demasiadas zonas calientes"));
        return;
    }
    zones_.push_back({l, t, r, b, kind, t1, t2, t3});
}

void cMultiControl::AddImageMapZones(double x, double y, const QString& lista)
{
    QString resto = lista;
    while (!resto.isEmpty()) {
        // The list comes in groups of five fields: left, top, right, bottom and command, the
        // corners relative to the picture's origin. With x = 10 and y = 5, "0,0,50,20,ver" gives
        // the zone 10,5 to 60,25. The first group without a command ends the list.
        const QString comando = CampoMarcado(resto, 5);
        if (comando.isEmpty())
            return;
        AddHotZone(x + NumeroMarcado(CampoMarcado(resto, 1)), y + NumeroMarcado(CampoMarcado(resto, 2)),
                   x + NumeroMarcado(CampoMarcado(resto, 3)), y + NumeroMarcado(CampoMarcado(resto, 4)), 4, comando);
        resto = CamposDesde(resto, 6);
    }
}

void cMultiControl::PintaImagenZona(const QString& nombre, double x, double y)
{
    const int k = LoadCachedPicture(nombre);
    // Holder 10 is left out, so a button picture that cannot be loaded leaves the surface as it
    // is.
    if (k >= 0 && k <= 9)
        PaintCachePicture(k, x, y);
}

void cMultiControl::PintaSonido(bool pulsado, double x, double y)
{
    if (!snd0_)
        return;
    const QImage& img = pulsado && snd1_ ? *snd1_ : *snd0_;
    // Without a pressed picture the pressed state paints nothing and the normal one stays in view.
    if (pulsado && !snd1_)
        return;
    Ctrl->PaintPicture(img, x, y, PointsToScale(img.width()), PointsToScale(img.height()));
}

namespace {
// All four edges belong to the zone, so a point on an edge shared by two zones lies in both.
bool Dentro(const HotZone& z, double x, double y) { return z.Left <= x && x <= z.Right && z.Top <= y && y <= z.Bottom; }
}

void cMultiControl::MouseMove(int, double x, double y)
{
    if (!Ctrl)
        return;
    // With no button held on a zone, the move only looks for the zone under the pointer. The first
    // one added wins where zones overlap, and MouseDown relies on the index left here.
    if (pressedZone_ < 0 || std::size_t(pressedZone_) >= zones_.size()) {
        hoverZone_ = -1;
        for (std::size_t i = 0; i < zones_.size(); ++i)
            if (Dentro(zones_[i], x, y)) {
                hoverZone_ = int(i);
                break;
            }
        Ctrl->MousePointer(hoverZone_ >= 0 ? 10 : 0);
        return;
    }
    const HotZone z = zones_[std::size_t(pressedZone_)];
    const bool dentro = Dentro(z, x, y);
    // An image button with a Text3 has its normal picture in Text1, its pressed one in Text2 and
    // its command in Text3. Without a Text3, Text2 is the command and the pressed look is a black
    // frame over the normal picture.
    if (z.Kind == 1) {
        if (!z.Text3.isEmpty())
            PintaImagenZona(dentro ? z.Text2 : z.Text1, z.Left, z.Top);
        else if (dentro) {
            const int estilo = Ctrl->FillStyle();
            Ctrl->FillStyle(1);
            Ctrl->Box(z.Left, z.Top, z.Right, z.Bottom, 0);
            Ctrl->FillStyle(estilo);
        } else
            PintaImagenZona(z.Text1, z.Left, z.Top);
    } else if (z.Kind == 2 && snd0_) {
        PintaSonido(dentro, z.Left, z.Top);
    }
}

void cMultiControl::MouseDown(int boton, double x, double y)
{
    // The press acts on the zone found by the last MouseMove, not on x and y, so a move must come
    // first. Links, popups and map areas act at once; buttons and sounds wait for the release.
    if (!Ctrl || hoverZone_ < 0 || std::size_t(hoverZone_) >= zones_.size())
        return;
    // This is a copy, so it stays valid if a host handler renders again and changes zones_.
    const HotZone z = zones_[std::size_t(hoverZone_)];
    QString texto = z.Text1;
    switch (z.Kind) {
    case 0:
        if (Hypertext)
            Hypertext(texto);
        break;
    case 1:
        // The pressed zone must be set before the call, so that MouseMove takes its pressed
        // branch; the centre of the zone makes it paint the pressed look.
        pressedZone_ = hoverZone_;
        MouseMove(boton, (z.Left + z.Right) / 2, (z.Top + z.Bottom) / 2);
        break;
    case 2:
        pressedZone_ = hoverZone_;
        PintaSonido(true, z.Left, z.Top);
        break;
    case 3:
        if (Popup)
            Popup(texto);
        break;
    case 4:
        if (Exec)
            Exec(texto);
        break;
    default: break;
    }
}

void cMultiControl::MouseUp(int, double x, double y)
{
    if (!Ctrl || pressedZone_ < 0 || std::size_t(pressedZone_) >= zones_.size())
        return;
    const HotZone z = zones_[std::size_t(pressedZone_)];
    // Cleared before the command runs, so a handler that brings in further mouse moves finds them
    // hovering again.
    pressedZone_ = -1;
    const bool dentro = Dentro(z, x, y);
    if (z.Kind == 1) {
        // The normal picture returns wherever the button is released, but the command runs only if
        // that is inside the zone, so dragging off cancels the click.
        PintaImagenZona(z.Text1, z.Left, z.Top);
        if (dentro && Exec) {
            QString comando = z.Text3.isEmpty() ? z.Text2 : z.Text3;
            Exec(comando);
        }
    } else if (z.Kind == 2 && snd0_) {
        PintaSonido(false, z.Left, z.Top);
        if (dentro)
            ReproduceSonido(RutaAbsoluta(z.Text1, BasePath));
    }
}
