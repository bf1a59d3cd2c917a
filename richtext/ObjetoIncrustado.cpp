/*
 * Reads the tag and the content of an embedded object and has it sized or painted, either by
 * cDrawScript or by the handlers in EventosObjeto. The caller goes from LeeEtiquetaObjeto and
 * BuscaContenidoObjeto to DimensionaObjeto while laying out, and to DibujaObjeto while drawing.
 * Failures come back as a message text instead of an exception, which lets drawing put the
 * surface's state back in either case.
 */
#include "richtext/ObjetoIncrustado.h"

#include "platform/SuperficieDibujo.h"
#include "richtext/GuionDibujo.h"
#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"

#include <exception>

namespace {
QString MensajeObjeto(const QString& descripcion) { return QStringLiteral("Error de objeto: ") + descripcion; }

// Runs an action and turns what it raises into the error list's message.
template <typename F> QString Atrapa(F&& accion)
{
    // An exception of neither kind goes on to the caller.
    try {
        accion();
    } catch (const ErrorEjecucion& e) {
        return MensajeObjeto(e.Descripcion());
    } catch (const std::exception& e) {
        return MensajeObjeto(QString::fromLocal8Bit(e.what()));
    }
    return {};
}
}

EtiquetaObjeto LeeEtiquetaObjeto(const QString& argumento)
{
    EtiquetaObjeto r;
    // For "100,50,drawscript a,b" the commas found are at 3 and 6, giving 100, 50 and "drawscript
    // a,b". Fields that are missing keep their defaults of 0 and an empty kind.
    const qsizetype c1 = argumento.indexOf(u',');
    const qsizetype c2 = c1 < 0 ? -1 : argumento.indexOf(u',', c1 + 1);
    r.anchoPuntos = Val(c1 < 0 ? argumento : argumento.left(c1));
    if (c1 >= 0)
        r.altoPuntos = Val(c2 < 0 ? argumento.mid(c1 + 1) : argumento.mid(c1 + 1, c2 - c1 - 1));
    if (c2 >= 0)
        r.tipo = argumento.mid(c2 + 1);
    return r;
}

ContenidoObjeto BuscaContenidoObjeto(const QString& texto, qsizetype desde)
{
    ContenidoObjeto r;
    const qsizetype cierre = texto.indexOf(QLatin1String("{/o}"), desde, Qt::CaseInsensitive);
    if (cierre < 0)
        return r;
    // Objects do not nest: an opening tag before the closing one means that the closing tag
    // belongs to the later object.
    const qsizetype otro = texto.indexOf(QLatin1String("{o:"), desde, Qt::CaseInsensitive);
    if (otro >= 0 && otro < cierre)
        return r;
    r.encontrado = true;
    r.texto = texto.mid(desde, cierre - desde);
    // The 4 is the length of "{/o}".
    r.fin = cierre + 4;
    return r;
}

bool EsGuionDibujo(const QString& tipo)
{
    // The text is not trimmed first, so a blank in front makes the first word empty and the answer
    // false.
    return tipo.section(u' ', 0, 0).compare(QLatin1String("drawscript"), Qt::CaseInsensitive) == 0;
}

QString DimensionaObjeto(const QString& tipo, const QString& contenido, SuperficieDibujo& destino, double& ancho,
                         double& alto, const EventosObjeto& eventos)
{
    if (EsGuionDibujo(tipo) || !eventos.ObjectSize)
        return {};
    // The handler takes references it may write to. These copies take its changes to kind and
    // content, while width and height reach the caller.
    QString t = tipo, c = contenido;
    return Atrapa([&] { eventos.ObjectSize(t, c, destino, ancho, alto); });
}

QString DibujaObjeto(const QString& tipo, const QString& contenido, SuperficieDibujo& destino, double izquierda,
                     double arriba, double ancho, double alto, const EventosObjeto& eventos)
{
    // Everything a script or handler may change is read before it runs.
    const int drawWidth = destino.DrawWidth();
    const std::int32_t fillColor = destino.FillColor();
    const int fillStyle = destino.FillStyle();
    const std::int32_t foreColor = destino.ForeColor();
    const QString fontName = destino.FontName();
    const bool fontBold = destino.FontBold();
    const bool fontItalic = destino.FontItalic();
    const double fontSize = destino.FontSize();
    const bool fontUnderline = destino.FontUnderline();

    QString mensaje;
    if (EsGuionDibujo(tipo)) {
        cDrawScript guion;
        guion.Ctrl = &destino;
        guion.CMD = contenido;
        mensaje = Atrapa([&] { guion.Draw(izquierda, arriba, ancho, alto); });
    } else if (eventos.ObjectPaint) {
        QString t = tipo, c = contenido;
        mensaje = Atrapa([&] { eventos.ObjectPaint(t, c, destino, izquierda, arriba, ancho, alto); });
    }

    // Reached after a failure too, since Atrapa has turned the exception into a message by then.
    destino.DrawWidth(drawWidth);
    destino.FillColor(fillColor);
    destino.FillStyle(fillStyle);
    destino.ForeColor(foreColor);
    destino.FontName(fontName);
    destino.FontBold(fontBold);
    destino.FontItalic(fontItalic);
    destino.FontSize(fontSize);
    destino.FontUnderline(fontUnderline);
    // Leaves the pen at the right edge of the box. The handler gets izquierda and ancho by
    // reference, so changes it makes to them count here.
    destino.CurrentX(izquierda + ancho);
    return mensaje;
}
