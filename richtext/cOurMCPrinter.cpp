/*
 * Prints and measures marked-up texts through a cMultiControl, putting the same style prefix
 * before the text in both cases. The renderer's events come back to this object, which answers the
 * four escapes itself and hands on the rest to its owner's callbacks.
 */
#include "richtext/cOurMCPrinter.h"

#include "richtext/MotoresMarcado.h"

cOurMCPrinter::cOurMCPrinter()
{
    // Printed questions carry formulas and drawings.
    AseguraMotoresMarcado();
    MC.DefaultFont = QStringLiteral("Arial");
    // Printed questions show their pictures; a picture that cannot be read
    // leaves an empty box in its place.
    MC.InitImages(cMultiControl::CacheVacia());
    // The handlers capture this, so the host must stay at its address while MC is in use.
    MC.Evaluate = [this](QString& t) { MC_Evaluate(t); };
    MC.Exec = [this](QString& t) {
        if (Exec)
            Exec(t);
    };
    MC.Hypertext = [this](QString& t) {
        if (Hypertext)
            Hypertext(t);
    };
    MC.Popup = [this](QString& t) {
        if (Popup)
            Popup(t);
    };
}

QString cOurMCPrinter::Prefijo() const
{
    QString p = QStringLiteral("{MI:0}{MD:0}{MP:0}{MU:0}");
    // Read at every call, so a change of mode takes effect at the next DrawText or SizeText.
    if (ModoPregunta)
        p += QStringLiteral("{n:1}");
    return p;
}

double cOurMCPrinter::DrawText(const QString& texto, double y, double left, double right, double bottom)
{
    MC.DefaultColor = 0;
    MC.DefaultAlign = 0;
    const QString prefijo = Prefijo();
    MC.DefaultSize = 10;
    return MC.DrawText(prefijo + texto, y, left, right, bottom);
}

double cOurMCPrinter::SizeText(const QString& texto, double y, double left, double right, double bottom)
{
    // Alignment, size and prefix match DrawText, or the measured height would differ from the
    // drawn one.
    MC.DefaultAlign = 0;
    const QString prefijo = Prefijo();
    MC.DefaultSize = 10;
    return MC.SizeText(prefijo + texto, y, left, right, bottom);
}

void cOurMCPrinter::MC_Evaluate(QString& texto)
{
    const QString t = texto.toLower();
    // Escapes match in either case; without Evaluate, an unknown field keeps its own name as
    // value.
    if (t == u":la")
        texto = QStringLiteral("{");
    else if (t == u":lc")
        texto = QStringLiteral("}");
    else if (t == u":ca")
        texto = QString(QChar(0x00AB));
    else if (t == u":cc")
        texto = QString(QChar(0x00BB));
    else if (Evaluate)
        Evaluate(texto);
}

QString cOurMCPrinter::Preprocess(const QString& entrada)
{
    QString texto = entrada;
    int b = int(texto.indexOf(QStringLiteral("{@")));
    while (b >= 0) {
        const int cierre = int(texto.indexOf(u'}', b));
        const int otra = int(texto.indexOf(u'{', b + 1));
        // A brace opening before the field closes leaves it untouched.
        if (otra >= 0 && (cierre < 0 || otra < cierre)) {
            b = int(texto.indexOf(QStringLiteral("{@"), b + 2));
            continue;
        }
        QString valor = cierre >= 0 ? texto.mid(b + 2, cierre - b - 2) : texto.mid(b + 2);
        MC_Evaluate(valor);
        texto = texto.left(b) + valor + (cierre >= 0 ? texto.mid(cierre + 1) : QString());
        // Resuming after the inserted value keeps a value containing {@x} from being expanded
        // forever.
        b = int(texto.indexOf(QStringLiteral("{@"), b + int(valor.size())));
    }
    return texto;
}
