/*
 * Runs image buttons painted on a PictureBox, whose Tag property lists the buttons and whose
 * Picture property is their background. DibujaBotonesImagen must come first: it stores the box in
 * caja_, and the mouse methods ignore calls for a different box. The Tag is parsed again on each
 * use, so no parsed list is kept. The state from hover through press to release lies in activo_
 * (1-based entry, 0 for none), pulsado_ and dentro_; a release inside the button hands its command
 * to Ejecuta.
 */
#include "shell/Botones.h"

#include "platform/PictureBox.h"
#include "runtime/Conversiones.h"
#include "platform/Sonidos.h"
#include "ui/RecursosImagenes.h"

#include <QImage>
#include <cmath>

namespace {

QString TagDe(const PictureBox* caja)
{
    return caja ? caja->property("Tag").toString() : QString();
}

QImage FondoDe(const PictureBox* caja)
{
    return caja ? caja->property("Picture").value<QImage>() : QImage();
}

std::int16_t Entero16(const QString& texto)
{
    double v = 0;
    try {
        v = Val(texto);
    } catch (...) {
        return 0;
    }
    // The range test comes before the rounding so that the cast fits; 40000 gives 0, not a wrapped
    // value, while 2.5 rounds to 3.
    if (!std::isfinite(v) || v < -32768.0 || v > 32767.0)
        return 0;
    return static_cast<std::int16_t>(std::lround(v));
}

// Where the mask is black the picture shows; where it is white, the
// background does, unless the picture itself lights the pixel.
QImage Combina(const QImage& fondo, const QImage& mascara, const QImage& imagen)
{
    // The result has the background's size. The 32-bit format lets each scan line be read as QRgb.
    // For a background pixel 204060, a white mask with picture 0000FF gives 2040FF, and a black
    // mask gives 0000FF.
    QImage r = fondo.convertToFormat(QImage::Format_RGB32);
    const QImage m = mascara.convertToFormat(QImage::Format_RGB32);
    const QImage i = imagen.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < r.height(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(r.scanLine(y));
        const auto* ms = y < m.height() ? reinterpret_cast<const QRgb*>(m.constScanLine(y)) : nullptr;
        const auto* is = y < i.height() ? reinterpret_cast<const QRgb*>(i.constScanLine(y)) : nullptr;
        for (int x = 0; x < r.width(); ++x) {
            QRgb v = dst[x];
            // Pixels beyond a smaller mask or picture skip that step, so the background shows
            // there.
            if (ms && x < m.width())
                v &= ms[x] | 0xFF000000u;
            if (is && x < i.width())
                v |= is[x];
            dst[x] = v | 0xFF000000u;
        }
    }
    return r;
}

} // namespace

MotorBotones& MotorBotones::Global()
{
    static MotorBotones m;
    return m;
}

const AlmacenImagenes& MotorBotones::Store() const
{
    return Almacen ? *Almacen : AlmacenImagenes::Recursos();
}

QStringList MotorBotones::Entradas(const QString& tag)
{
    // "a;b;" splits into "a", "b" and "", leaving two entries. An empty tag still splits into one
    // empty part, so removeLast has something to remove and no entries remain.
    QStringList partes = tag.split(QLatin1Char(';'));
    partes.removeLast(); // what follows the last ";" is no entry
    return partes;
}

int MotorBotones::NumeroEntradas() const
{
    return static_cast<int>(Entradas(TagDe(caja_)).size());
}

bool MotorBotones::LeeDefinicionBoton(int entrada, DefinicionBoton& def) const
{
    // An entry is x, y, three images, three masks and the command. "10,20,1,2,3,4,5,6,Abrir,x"
    // gives images 1 to 3, masks 4 to 6 and the command "Abrir,x", since only the first eight
    // commas separate fields. def is reset first, so a failed read leaves no old values.
    def = DefinicionBoton{};
    const QStringList entradas = Entradas(TagDe(caja_));
    if (entrada < 1 || entrada > entradas.size())
        return false;
    QString resto = entradas[entrada - 1];
    if (!resto.contains(QLatin1Char(',')))
        return false;
    std::int16_t campos[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const int coma = resto.indexOf(QLatin1Char(','));
        // A short entry ends here: the fields not reached stay 0 and the command is empty.
        if (coma < 0) {
            campos[i] = Entero16(resto);
            resto.clear();
            break;
        }
        campos[i] = Entero16(resto.left(coma));
        resto = resto.mid(coma + 1);
    }
    def.x = campos[0];
    def.y = campos[1];
    for (int i = 0; i < 3; ++i) {
        def.imagen[i] = campos[2 + i];
        def.mascara[i] = campos[5 + i];
    }
    def.comando = resto;
    // A negative coordinate centres the normal image on that axis alone: a box 200 wide and an
    // image 50 wide give x = 75.
    if (def.x < 0 || def.y < 0) {
        QSizeF tam;
        if (Store().Tiene(def.imagen[0])) {
            const QImage& img = Store().Imagen(def.imagen[0]);
            tam = QSizeF(img.width(), img.height());
        }
        const double ancho = caja_ ? caja_->contentsRect().width() : 0;
        const double alto = caja_ ? caja_->contentsRect().height() : 0;
        if (def.x < 0)
            def.x = static_cast<std::int16_t>(std::lround((ancho - tam.width()) / 2));
        if (def.y < 0)
            def.y = static_cast<std::int16_t>(std::lround((alto - tam.height()) / 2));
    }
    return true;
}

bool MotorBotones::Contiene(int entrada, int x, int y) const
{
    DefinicionBoton d;
    if (!LeeDefinicionBoton(entrada, d) || !Store().Tiene(d.imagen[0]))
        return false;
    // The normal image's whole rectangle counts, whatever the mask hides or the state drawn; x =
    // 10 and width 50 cover 10 to 59.
    const QImage& img = Store().Imagen(d.imagen[0]);
    return EnRango(x, d.x, d.x + img.width() - 1) && EnRango(y, d.y, d.y + img.height() - 1);
}

void MotorBotones::RestauraFondoBoton(int entrada)
{
    DefinicionBoton d;
    if (!caja_ || !LeeDefinicionBoton(entrada, d) || !Store().Tiene(d.imagen[0]))
        return;
    const QImage fondo = FondoDe(caja_);
    if (fondo.isNull())
        return;
    const QImage& img = Store().Imagen(d.imagen[0]);
    // Positions and sizes are in pixels, so the scale is set before painting. Source and target
    // rectangles match, which puts back exactly the patch under the button.
    caja_->ScaleMode(EscalaModo::Pixeles);
    caja_->PaintPicture(fondo, d.x, d.y, img.width(), img.height(), d.x, d.y, img.width(), img.height());
}

void MotorBotones::DibujaBotonImagen(int entrada, int estado)
{
    DefinicionBoton d;
    if (!caja_ || !LeeDefinicionBoton(entrada, d))
        return;
    // The state picks both picture and mask; a value other than Pulsado or Caliente counts as
    // normal.
    const int i = estado == EstadoBotonImagen::Pulsado ? 2 : estado == EstadoBotonImagen::Caliente ? 1 : 0;
    if (!Store().Tiene(d.imagen[i]))
        return;
    const QImage& img = Store().Imagen(d.imagen[i]);
    caja_->ScaleMode(EscalaModo::Pixeles);
    if (d.mascara[i] < 0 || !Store().Tiene(d.mascara[i])) {
        caja_->PaintPicture(img, d.x, d.y);
        return;
    }
    // Background, then mask and picture combined as the raster operations
    // would: AND with the mask, OR with the picture.
    QImage fondo = FondoDe(caja_);
    // The normal image sets the patch size for each state, so a smaller hover picture still has
    // background around it and a larger one is cut.
    const QSize tam = Store().Tiene(d.imagen[0]) ? Store().Imagen(d.imagen[0]).size() : img.size();
    QImage base = fondo.isNull() ? QImage(tam, QImage::Format_RGB32) : fondo.copy(d.x, d.y, tam.width(), tam.height());
    // A QImage made from a size has undefined pixels, so it is filled before being combined.
    if (fondo.isNull())
        base.fill(Qt::black);
    caja_->PaintPicture(Combina(base, Store().Imagen(d.mascara[i]), img), d.x, d.y);
}

void MotorBotones::DibujaBotonesImagen(PictureBox* caja)
{
    caja_ = caja;
    if (!caja_)
        return;
    const QImage fondo = FondoDe(caja_);
    caja_->ScaleMode(EscalaModo::Pixeles);
    if (!fondo.isNull())
        caja_->PaintPicture(fondo, 0, 0);
    const int n = NumeroEntradas();
    for (int e = 1; e <= n; ++e) {
        if (e == activo_)
            DibujaBotonImagen(e, dentro_ ? EstadoBotonImagen::Pulsado : EstadoBotonImagen::Caliente);
        else
            DibujaBotonImagen(e, EstadoBotonImagen::Normal);
    }
}

void MotorBotones::PulsaBotonImagen(PictureBox* caja, int x, int y)
{
    if (caja != caja_)
        return;
    const int n = NumeroEntradas();
    for (int e = 1; e <= n; ++e)
        if (Contiene(e, x, y)) {
            activo_ = static_cast<std::int16_t>(e);
            pulsado_ = true;
            dentro_ = true;
            DibujaBotonImagen(e, EstadoBotonImagen::Pulsado);
            return;
        }
}

void MotorBotones::MueveSobreBotones(PictureBox* caja, int x, int y)
{
    if (caja != caja_)
        return;
    // While the button is held, only the pressed entry reacts, and it is redrawn only when the
    // pointer crosses its edge.
    if (pulsado_) {
        const bool dentro = Contiene(activo_, x, y);
        if (dentro != dentro_) {
            dentro_ = dentro;
            DibujaBotonImagen(activo_, dentro ? EstadoBotonImagen::Pulsado : EstadoBotonImagen::Normal);
        }
        return;
    }
    int candidato = 0;
    const int n = NumeroEntradas();
    // The loop goes on after a hit because the active entry may come later: moving from button 3
    // to button 1 must still redraw 3 as normal.
    for (int e = 1; e <= n; ++e) {
        DefinicionBoton d;
        if (!LeeDefinicionBoton(e, d))
            continue;
        if (Contiene(e, x, y))
            candidato = e;
        else if (e == activo_) {
            DibujaBotonImagen(e, EstadoBotonImagen::Normal);
            activo_ = 0;
        }
    }
    if (candidato == 0) {
        activo_ = 0;
        return;
    }
    // Without this return, the sound and the repaint would recur on each move within the same
    // button.
    if (candidato == activo_)
        return;
    ReproduceSonido(QStringLiteral("snd\\over.wav"));
    DibujaBotonImagen(candidato, EstadoBotonImagen::Caliente);
    activo_ = static_cast<std::int16_t>(candidato);
}

void MotorBotones::SueltaBotonImagen(PictureBox* caja, int x, int y)
{
    (void)x;
    (void)y;
    if (caja != caja_ || activo_ == 0 || !pulsado_)
        return;
    pulsado_ = false;
    // The last press or move decides through dentro_, not the release position; dragging out
    // before releasing cancels the command.
    if (dentro_) {
        DibujaBotonImagen(activo_, EstadoBotonImagen::Caliente);
        ReproduceSonido(QStringLiteral("snd\\click.wav"));
        DefinicionBoton d;
        LeeDefinicionBoton(activo_, d);
        dentro_ = false;
        // Runs last, with pulsado_ and dentro_ already cleared, so a command that calls back into
        // these methods finds the press finished. An entry that can no longer be read has an empty
        // command and runs nothing.
        if (Ejecuta && !d.comando.isEmpty())
            Ejecuta(d.comando);
    } else {
        DibujaBotonImagen(activo_, EstadoBotonImagen::Normal);
    }
}

void MotorBotones::RestauraBotonActivo()
{
    if (activo_ == 0)
        return;
    DibujaBotonImagen(activo_, EstadoBotonImagen::Normal);
    activo_ = 0;
}

void MotorBotones::AcabaHover(PictureBox* caja)
{
    if (caja_ != caja || caja == nullptr)
        return;
    // Comes before the flags are cleared and needs activo_ to know what to redraw. Clearing
    // pulsado_ also drops a press in progress, so a later release does nothing.
    RestauraBotonActivo();
    pulsado_ = false;
    dentro_ = false;
}

void MotorBotones::OlvidaCaja(PictureBox* caja)
{
    // Paints nothing, unlike AcabaHover. The box is then ignored until DibujaBotonesImagen takes
    // it again.
    if (caja_ == caja) {
        caja_ = nullptr;
        activo_ = 0;
        pulsado_ = false;
        dentro_ = false;
    }
}
