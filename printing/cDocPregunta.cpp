/*
 * Loads one question of a test, measures it on the printer and later draws it on a surface at the
 * height its page gives it. Preparar must run first: it fills the fields and the height that
 * Imprimir relies on. Both steps use the same default font, insets and text modes, so that the
 * drawn text fills the measured frame. A change to the spacing in one must be matched in the
 * other.
 */
#include "printing/cDocPregunta.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/SuperficieDibujo.h"
#include "printing/DocumentoImprimible.h"
#include "printing/ImagenesPlantilla.h"
#include "printing/Impresora2.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "shell/Opciones.h"

namespace {
constexpr double kSangria = 240;      // inside the frame, each side
constexpr double kColumnaImagen = 2835;
constexpr double kLetra = 567;        // letters and the question text
constexpr double kTextoRespuesta = 850.5;
constexpr double kEntreTextoYRespuestas = 80;

QVariant Campo(cRecordset& rs, const char* nombre) { return rs.Fields(QLatin1String(nombre))->Value(); }
}

// Depends on Img, so it is final only after Preparar has dropped a picture without a record. With
// a left margin of 300 it gives 540 without a picture and 3615 with one.
double cDocPregunta::X0() const
{
    return Opciones().LeftMargin + kSangria + (Img != 0 ? kColumnaImagen + kSangria : 0);
}

// Undoes the test's rotation. With 4 answers and Resp 1, position 1 gives 0 and wraps to 4, and
// position 2 gives 1. The early return matters: with no answers the loop would add 0 for ever.
// Resp is expected to be 0 or more, as only low values are wrapped.
int cDocPregunta::RespuestaEnPosicion(int i) const
{
    if (NumResp <= 0)
        return i;
    int k = i - Resp;
    while (k < 1)
        k += NumResp;
    return k;
}

// Later calls return at once, so new margins do not remeasure a prepared question. The flag is set
// last: if a row is missing and an error is raised, the question still counts as unprepared.
void cDocPregunta::Preparar(SuperficieDibujo& impresora)
{
    if (preparado_)
        return;
    SetDefaultFont(impresora);
    {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from PregTest where Test = ") + QString::number(Test)
                                     + QStringLiteral(" and NumPreg = ") + QString::number(NumPreg) + u';');
        if (rs->Eof())
            LanzaError(CodigoError::SinRegistroActual);
        Preg = VarToLong(Campo(*rs, "Preg"));
        Resp = std::int16_t(VarToLong(Campo(*rs, "Resp")));
    }
    {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Preguntas where Index = ") + QString::number(Preg)
                                     + u';');
        if (rs->Eof())
            LanzaError(CodigoError::SinRegistroActual);
        Texto = VarToStr(Campo(*rs, "Preg"));
        for (int k = 0; k < 6; ++k)
            Respuestas[size_t(k)] = VarToStr(rs->Fields(QStringLiteral("Resp") + QString::number(k + 1))->Value());
        // Kept within 0 to 6 because it bounds the loops that index the six stored answers.
        NumResp = std::int16_t(std::clamp<std::int32_t>(VarToLong(Campo(*rs, "NumResp")), 0, 6));
        Correcta = std::int16_t(VarToLong(Campo(*rs, "Correcta")));
        Img = VarToLong(Campo(*rs, "Img"));
    }
    mc_.Ctrl(&impresora);
    // Has to come before X0 is used below, so that a picture without a record takes no width from
    // the text.
    if (Img != 0 && !HayRegistros(QStringLiteral("select * from Imagenes where Index = ") + QString::number(Img)
                                   + u';'))
        Img = 0;

    ancho_ = impresora.ScaleWidth();
    const double derecha = Opciones().RightMargin + kSangria;
    const double x0 = X0();
    mc_.ModoPregunta = true;
    double h = mc_.SizeText(Texto, 0, x0 + kLetra, derecha, -1);
    mc_.ModoPregunta = false;
    double respuestas = 0;
    for (int k = 0; k < NumResp; ++k)
        respuestas += mc_.SizeText(Respuestas[size_t(k)], 0, x0 + kTextoRespuesta, derecha, -1);
    // Leaves out the page's spare height, which is known only once the page is full and is passed
    // to Imprimir.
    altura_ = kSangria + h + kEntreTextoYRespuestas + respuestas + kSangria;
    preparado_ = true;
}

void cDocPregunta::Imprimir(SuperficieDibujo& d, double y0, double s)
{
    SetDefaultFont(d);
    mc_.Ctrl(&d);
    // If the printer measured 11000 wide and this surface is 12000, the right inset grows by 1000
    // and the lines break where they did when measured.
    const ValoresOpciones& o = Opciones();
    // The text box keeps the printer's right edge on any device.
    const double derecha = o.RightMargin + kSangria + (d.ScaleWidth() - ancho_);
    const double x0 = X0();
    d.Box(o.LeftMargin, y0, d.ScaleWidth() - o.RightMargin, y0 + altura_ + s);
    // The spare height goes in three equal parts: here, before the answers and after them.
    // Together they match the s added to the frame.
    double y = y0 + kSangria + s / 3;

    d.CurrentX(x0);
    d.CurrentY(y);
    d.FontSize(18);
    d.FontBold(true);
    d.Print(QString::number(NumPreg));
    d.FontSize(10);

    mc_.ModoPregunta = true;
    y = mc_.DrawText(Texto, y, x0 + kLetra, derecha, -1) + kEntreTextoYRespuestas + s / 3;
    mc_.ModoPregunta = false;
    d.FontBold(false);
    d.FontSize(10);

    const bool marcar = Doc && Doc->GetMarcarCorrectas();
    for (int i = 1; i <= NumResp; ++i) {
        const int k = RespuestaEnPosicion(i);
        // Correcta has one bit per stored answer, so the test uses k, not the printed position: 5
        // marks answers 1 and 3 wherever the rotation puts them.
        if (marcar && (Correcta >> (k - 1) & 1)) {
            const QString nombre = d.FontName();
            const double tam = d.FontSize();
            d.FontName(QStringLiteral("Marlett"));
            d.FontSize(tam + 3);
            // The width is taken after switching to the larger Marlett font, so the mark ends
            // exactly where the letter begins.
            d.CurrentX(x0 + kLetra - d.TextWidth(QStringLiteral("a")));
            d.CurrentY(y);
            d.Print(QStringLiteral("a"));
            d.FontName(nombre);
            d.FontSize(tam);
        }
        d.CurrentX(x0 + kLetra);
        d.CurrentY(y);
        d.FontBold(true);
        d.Print(QString(QChar(u'a' + (i - 1))) + u'.');
        d.FontBold(false);
        y = mc_.DrawText(Respuestas[size_t(k - 1)], y, x0 + kTextoRespuesta, derecha, -1);
    }
    y += kSangria + s / 3;

    if (Img == 0)
        return;
    const QString arch = CampoTexto(QStringLiteral("Imagenes"), QStringLiteral("Arch"), Img);
    const QImage img = arch.isEmpty() ? QImage() : CargaImagenPlantilla(RutaAbsoluta(arch, o.ImagesPath));
    if (img.isNull() || img.width() <= 0 || img.height() <= 0)
        return;
    const double W = kColumnaImagen;
    // y already includes the bottom inset, so taking off both insets leaves the inner height of
    // the frame, spare height included.
    const double H = y - y0 - 2 * kSangria;
    if (H <= 0)
        return;
    const double proporcion = double(img.width()) / img.height();
    double ancho, alto;
    // Fits the picture inside the column without distortion: one relatively wider than the column
    // takes its full width, any other its full height. It is then centred in the remaining space.
    if (W / H < proporcion) {
        ancho = W;
        alto = W * img.height() / img.width();
    } else {
        alto = H;
        ancho = H * img.width() / img.height();
    }
    d.PaintPicture(img, o.LeftMargin + kSangria + (W - ancho) / 2, y0 + kSangria + (H - alto) / 2, ancho, alto);
}
