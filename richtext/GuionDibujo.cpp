/*
 * Runs a drawing script by reading it one token at a time and acting on each token at once. Draw
 * drives the loop: Ficha cuts the next token, operands go as text onto pila_, and order words go
 * to Ejecuta, which pops its operands and pushes any result as text again. Path orders collect
 * points in puntos_, already converted from points to the surface's scale, and stroke or fill
 * later send them to Ctrl. Draw resets the stack, the path end and the origin, but variables, line
 * width and puntos_[0] carry over from one run to the next.
 */
#include "richtext/GuionDibujo.h"

#include "platform/Redondeo.h"
#include "platform/SuperficieDibujo.h"
#include "richtext/ColoresMarcado.h"
#include "richtext/NumeroTexto.h"
#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"

#include <QRegularExpression>
#include <QVector>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

const QString kOrigen = QStringLiteral("cDrawScript");

// Wider than the set that ends a word in FinPalabra: a lone CR or LF is skipped before a token,
// yet stays inside a word once one has begun.
bool EsBlanco(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Where the word that starts at pos ends: a blank, a tab or a CR LF pair; a
// lone CR or LF belongs to the word.
qsizetype FinPalabra(const QString& t, qsizetype pos)
{
    for (qsizetype j = pos; j < t.size(); ++j) {
        const QChar c = t[j];
        if (c == u' ' || c == u'\t')
            return j;
        if (c == u'\r' && j + 1 < t.size() && t[j + 1] == u'\n')
            return j;
    }
    return t.size();
}

bool EsNumero(const QString& t)
{
    // Accepts "5.", ".5" and "-1e3", but not "." or "1e". The pattern is static, so it is built
    // once and not for each token.
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    return re.match(t).hasMatch();
}

// A letter followed by letters or digits. The underscore makes "rojo_o" fail here, so it is pushed
// as an operand, while a bare "rojo" passes as an order and has to be quoted to reach the stack.
bool EsOrden(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].toLower().unicode();
        const bool letra = u >= u'a' && u <= u'z';
        const bool cifra = u >= u'0' && u <= u'9';
        if (!(letra || (i > 0 && cifra)))
            return false;
    }
    return true;
}

// Stops infinities and NaN with an overflow error before they can reach the stack or a coordinate.
double Finito(double v)
{
    if (!std::isfinite(v))
        LanzaError(CodigoError::Desbordamiento, {}, kOrigen);
    return v;
}


} // namespace

QString TextoNumeroGuion(double v, int digitos)
{
    // Negative zero compares equal to 0 too, so it also comes out as plain "0".
    if (v == 0)
        return QStringLiteral("0");
    QString t = QString::number(v, 'g', digitos);
    t.replace(u'e', u'E');
    return t;
}

// Returns the token at pos and moves pos past it. At the end of the text the type stays Fin;
// otherwise at least one character is consumed, which is what lets the loop in Draw finish.
FichaGuion cDrawScript::Ficha(const QString& t, qsizetype& pos)
{
    FichaGuion f;
    while (pos < t.size() && EsBlanco(t[pos]))
        ++pos;
    if (pos >= t.size())
        return f;
    const QChar c = t[pos];
    if (c == u'"' || c == u'\'') {
        // There are no escapes: a string runs to the next quote of the same kind, so the other
        // kind may appear inside it. Without a closing quote it takes the rest of the text.
        const qsizetype fin = t.indexOf(c, pos + 1);
        f.tipo = TipoFichaGuion::Cadena;
        if (fin < 0) {
            f.texto = t.mid(pos + 1);
            pos = t.size();
        } else {
            f.texto = t.mid(pos + 1, fin - pos - 1);
            pos = fin + 1;
        }
        return f;
    }
    if (c == u'[') {
        // Comments do not nest; the first "]" ends them. An unclosed one swallows the rest of the
        // script.
        const qsizetype fin = t.indexOf(u']', pos + 1);
        f.tipo = TipoFichaGuion::Comentario;
        f.texto = fin < 0 ? t.mid(pos) : t.mid(pos, fin - pos + 1);
        pos = fin < 0 ? t.size() : fin + 1;
        return f;
    }
    // Quotes and brackets count only at the start of a token; inside a word they are ordinary
    // characters.
    const qsizetype fin = FinPalabra(t, pos);
    f.texto = t.mid(pos, fin - pos);
    pos = fin;
    if (c == u':')
        f.tipo = f.texto.size() > 1 ? TipoFichaGuion::Variable : TipoFichaGuion::Otra;
    else if (EsNumero(f.texto))
        f.tipo = TipoFichaGuion::Numero;
    else if (EsOrden(f.texto))
        f.tipo = TipoFichaGuion::Orden;
    else
        f.tipo = TipoFichaGuion::Otra;
    return f;
}

void cDrawScript::Draw(double left, double top, double, double)
{
    if (!Ctrl)
        LanzaError(CodigoError::ObjetoNoEstablecido, {}, kOrigen);
    // The blank keeps the last word of Init from joining the first word of CMD.
    const QString programa = Init + QLatin1Char(' ') + CMD;
    cima_ = 0;
    ultimoPunto_ = 0;
    origenX_ = left;
    origenY_ = top;
    Ctrl->FillStyle(0);
    qsizetype pos = 0;
    while (pos < programa.size()) {
        const FichaGuion f = Ficha(programa, pos);
        switch (f.tipo) {
        case TipoFichaGuion::Fin:
        case TipoFichaGuion::Comentario:
            break;
        case TipoFichaGuion::Orden:
            Ejecuta(f.texto.toLower());
            break;
        case TipoFichaGuion::Numero:
        case TipoFichaGuion::Cadena:
        case TipoFichaGuion::Otra:
            Empuja(f.texto);
            break;
        case TipoFichaGuion::Variable: {
            // Looks one token ahead on a copy of pos, so "set" is still read as its own token
            // afterwards. In "10 :w set" the name itself is pushed for set to pop; anywhere else
            // ":w" pushes its value. Only the very next token counts, so a comment in between also
            // gives the value.
            qsizetype mira = pos;
            const FichaGuion siguiente = Ficha(programa, mira);
            if (siguiente.tipo == TipoFichaGuion::Orden && siguiente.texto.toLower() == u"set")
                Empuja(f.texto);
            else
                Empuja(GetVar(f.texto));
            break;
        }
        }
    }
}

// Returns the index plus one, leaving 0 free to mean "not found". The comparison relies on SetVar
// storing names in lower case.
int cDrawScript::BuscaVariable(const QString& nombre) const
{
    const QString n = nombre.toLower();
    for (int i = 0; i < numVariables_; ++i)
        if (variables_[i].nombre == n)
            return i + 1;
    return 0;
}

QString cDrawScript::GetVar(const QString& nombre) const
{
    const int i = BuscaVariable(nombre);
    return i ? variables_[i - 1].valor : QString();
}

// Overwrites an existing name, or adds one while there is room; past kMaximoVariables a new name
// is dropped without an error. The name is stored as given apart from case: the leading colon is
// added by the "set" order, so other callers must supply it to match ":name" in a script.
void cDrawScript::SetVar(const QString& nombre, const QString& valor)
{
    if (const int i = BuscaVariable(nombre)) {
        variables_[i - 1].valor = valor;
    } else if (numVariables_ < kMaximoVariables) {
        variables_[numVariables_++] = {nombre.toLower(), valor};
    }
}

// A push onto a full stack is silently ignored, so the entries already there survive.
void cDrawScript::Empuja(const QString& t)
{
    if (cima_ < kMaximoPila)
        pila_[cima_++] = t;
}

// An empty stack yields empty text and no error, so orders short of operands still run.
QString cDrawScript::Saca() { return cima_ > 0 ? pila_[--cima_] : QString(); }

double cDrawScript::SacaNumero() { return Finito(Val(Saca())); }

// Entry 0 is reserved for the start of the path, hence the increment before storing. Points past
// kMaximoPuntos are dropped.
void cDrawScript::AñadePunto(QPointF p)
{
    if (ultimoPunto_ < kMaximoPuntos)
        puntos_[++ultimoPunto_] = p;
}

// A point is 20 twips. At 15 twips per pixel, 30 points become 30 * 20 / 15 = 40 pixels. Scales
// other than these three give 0, which collapses every offset onto the origin or the last point.
double cDrawScript::PuntosAEscalaX(double v) const
{
    switch (Ctrl->ScaleMode()) {
    case EscalaModo::Twips: return v * 20;
    case EscalaModo::Puntos: return v;
    case EscalaModo::Pixeles: return v * 20 / Ctrl->TwipsPorPixelDispositivoX();
    default: return 0;
    }
}
double cDrawScript::PuntosAEscalaY(double v) const
{
    switch (Ctrl->ScaleMode()) {
    case EscalaModo::Twips: return v * 20;
    case EscalaModo::Puntos: return v;
    case EscalaModo::Pixeles: return v * 20 / Ctrl->TwipsPorPixelDispositivoY();
    default: return 0;
    }
}
// Inverse of PuntosAEscalaX, used to report positions and text sizes back to the script in points.
double cDrawScript::EscalaAPuntosX(double v) const
{
    switch (Ctrl->ScaleMode()) {
    case EscalaModo::Twips: return v / 20;
    case EscalaModo::Puntos: return v;
    case EscalaModo::Pixeles: return v * Ctrl->TwipsPorPixelDispositivoX() / 20;
    default: return 0;
    }
}
double cDrawScript::EscalaAPuntosY(double v) const
{
    switch (Ctrl->ScaleMode()) {
    case EscalaModo::Twips: return v / 20;
    case EscalaModo::Puntos: return v;
    case EscalaModo::Pixeles: return v * Ctrl->TwipsPorPixelDispositivoY() / 20;
    default: return 0;
    }
}
double cDrawScript::EscalaAPixelesX(double v) const
{
    switch (Ctrl->ScaleMode()) {
    case EscalaModo::Twips: return v / Ctrl->TwipsPorPixelDispositivoX();
    case EscalaModo::Puntos: return v * 20 / Ctrl->TwipsPorPixelDispositivoX();
    case EscalaModo::Pixeles: return v;
    default: return 0;
    }
}
double cDrawScript::EscalaAPixelesY(double v) const
{
    switch (Ctrl->ScaleMode()) {
    case EscalaModo::Twips: return v / Ctrl->TwipsPorPixelDispositivoY();
    case EscalaModo::Puntos: return v * 20 / Ctrl->TwipsPorPixelDispositivoY();
    case EscalaModo::Pixeles: return v;
    default: return 0;
    }
}

// Expects the order in lower case. Operands come off in reverse, the last one written first, and
// an unknown order does nothing and leaves the stack alone.
void cDrawScript::Ejecuta(const QString& orden)
{
    SuperficieDibujo& s = *Ctrl;
    // Narrowing to float and keeping 7 digits hides the noise of converting back and forth between
    // scales.
    const auto medida = [](double v) { return TextoNumeroGuion(float(v), 7); };
    if (orden == u"add" || orden == u"sub" || orden == u"mul" || orden == u"div") {
        // Only the right operand is narrowed to float, so the order of operands shows: "0.1 0.2
        // add" gives 0.300000002980232, "0.2 0.1 add" gives 0.300000001490116.
        const double bDoble = Val(Saca());
        // Has to come before the cast, since converting a double outside the range of float has no
        // defined result.
        if (std::isfinite(bDoble) && std::fabs(bDoble) > FLT_MAX)
            LanzaError(CodigoError::Desbordamiento, {}, kOrigen);
        const double b = Finito(float(bDoble));
        // Only the divisor has been popped here, so "7 0 div" leaves 7. A divisor too small for
        // float becomes 0 and ends here too.
        if (orden == u"div" && b == 0)
            return;
        const double a = SacaNumero();
        const double r = orden == u"add" ? a + b : orden == u"sub" ? a - b : orden == u"mul" ? a * b : a / b;
        Empuja(TextoNumeroGuion(Finito(r), 15));
    } else if (orden == u"dup") {
        const QString v = Saca();
        Empuja(v);
        Empuja(v);
    } else if (orden == u"pop") {
        Saca();
    } else if (orden == u"swap") {
        if (cima_ >= 2)
            std::swap(pila_[cima_ - 1], pila_[cima_ - 2]);
    } else if (orden == u"set") {
        // Both entries are popped even when the name turns out to be empty. Adding the colon makes
        // 'size' and :SIZE the same variable.
        QString nombre = Saca();
        const QString valor = Saca();
        if (nombre.isEmpty())
            return;
        if (!nombre.startsWith(u':'))
            nombre.prepend(u':');
        SetVar(nombre, valor);
    } else if (orden == u"move" || orden == u"moverel") {
        // The declarators run left to right, so y, written last, is popped first.
        const double y = SacaNumero(), x = SacaNumero();
        const QPointF p = orden == u"move" ? QPointF(origenX_ + PuntosAEscalaX(x), origenY_ + PuntosAEscalaY(y))
                                           : Ultimo() + QPointF(PuntosAEscalaX(x), PuntosAEscalaY(y));
        // Must follow the computation of p, because moverel reads Ultimo() through the old
        // ultimoPunto_.
        ultimoPunto_ = 0;
        puntos_[0] = p;
        // Text is printed at the surface's own current position, so it has to follow the path
        // start.
        s.CurrentX(p.x());
        s.CurrentY(p.y());
    } else if (orden == u"line" || orden == u"linerel") {
        const double y = SacaNumero(), x = SacaNumero();
        const QPointF d(PuntosAEscalaX(x), PuntosAEscalaY(y));
        AñadePunto(orden == u"line" ? QPointF(origenX_, origenY_) + d : Ultimo() + d);
    } else if (orden == u"close") {
        AñadePunto(puntos_[0]);
    } else if (orden == u"box") {
        const double h = PuntosAEscalaY(SacaNumero()), w = PuntosAEscalaX(SacaNumero());
        // Copied before the first AñadePunto, which changes what Ultimo() returns. The fourth
        // point returns to this corner and closes the box.
        const QPointF p = Ultimo();
        AñadePunto({p.x() + w, p.y()});
        AñadePunto({p.x() + w, p.y() + h});
        AñadePunto({p.x(), p.y() + h});
        AñadePunto(p);
    } else if (orden == u"circle") {
        const double ry = SacaNumero(), rx = SacaNumero();
        if (!(rx > 0 && ry > 0))
            return;
        const QPointF p = Ultimo();
        const double ex = PuntosAEscalaX(rx), ey = PuntosAEscalaY(ry);
        // The angle runs in single precision, as the loop always did: 99 points.
        const float paso = float(std::numbers::pi) / 50;
        const float limite = float(2 * std::numbers::pi);
        for (float a = paso; a <= limite; a += paso)
            AñadePunto({p.x() + ex * std::sin(a), p.y() + ey - ey * std::cos(a)});
    } else if (orden == u"stroke") {
        // The dot also places the pen for the first LineTo. The path is kept, so a fill may
        // follow.
        s.PSet(puntos_[0].x(), puntos_[0].y());
        for (int i = 1; i <= ultimoPunto_; ++i)
            s.LineTo(puntos_[i].x(), puntos_[i].y());
    } else if (orden == u"fill") {
        // The last point is left out below, taken as the copy of the start that close or box adds.
        // A triangle therefore needs "close": two lines alone give two added points and no fill.
        if (ultimoPunto_ < 3)
            return;
        // Whole device pixels, as the polygon call takes them.
        const double fx = EscalaAPixelesX(1), fy = EscalaAPixelesY(1);
        QVector<QPointF> poligono;
        for (int i = 0; i < ultimoPunto_; ++i) {
            const double px = RedondeaPar(EscalaAPixelesX(puntos_[i].x()));
            const double py = RedondeaPar(EscalaAPixelesY(puntos_[i].y()));
            if (std::fabs(px) > 2147483647.0 || std::fabs(py) > 2147483647.0)
                LanzaError(CodigoError::Desbordamiento, {}, kOrigen);
            // Goes back from whole pixels to the surface's scale. With 15 twips per pixel, 200
            // twips are 13.33 pixels, rounded to 13, hence 195 twips. The factor is 0 in scales
            // without a conversion, so the division is guarded.
            poligono << QPointF(fx ? px / fx : 0, fy ? py / fy : 0);
        }
        const std::int32_t linea = s.ForeColor();
        // The fill colour stands in as drawing colour for the polygon, then the line colour is put
        // back for later strokes.
        s.ForeColor(s.FillColor());
        s.Polygon(poligono);
        s.ForeColor(linea);
    } else if (orden == u"linecolor" || orden == u"fillcolor") {
        const std::int32_t c = ParseScriptColor(Saca());
        // Negative results mark texts that name no usable colour; the present one stays.
        if (c < 0)
            return;
        if (orden == u"linecolor")
            s.ForeColor(c);
        else
            s.FillColor(c);
    } else if (orden == u"getlinecolor") {
        Empuja(ColorToHex(s.ForeColor()));
    } else if (orden == u"getfillcolor") {
        Empuja(ColorToHex(s.FillColor()));
    } else if (orden == u"linewidth") {
        // Stricter than SacaNumero: a missing or non-numeric operand is an error here instead of
        // counting as 0.
        const auto numero = NumeroCompleto(Saca());
        if (!numero)
            LanzaError(CodigoError::TiposNoCoinciden, {}, kOrigen);
        const double w = Finito(*numero);
        if (w <= 0)
            return;
        // On a printer the width is a quarter of its size in scale units: 3 points are 60 twips,
        // so 15. Elsewhere the number is used directly.
        const double ancho = RedondeaPar(s.EsImpresora() ? PuntosAEscalaY(w) / 4 : w);
        if (ancho < 1 || ancho > 32767)
            LanzaError(CodigoError::ValorPropiedadNoValido, {}, kOrigen);
        s.DrawWidth(int(ancho));
        // Keeps the width as the script gave it, so getlinewidth does not return the rounded or
        // printer value.
        anchoLinea_ = w;
    } else if (orden == u"getlinewidth") {
        Empuja(medida(anchoLinea_));
    } else if (orden == u"getpos") {
        const QPointF p = Ultimo();
        // x goes first and y on top, the order in which move expects them.
        Empuja(medida(EscalaAPuntosX(p.x() - origenX_)));
        Empuja(medida(EscalaAPuntosY(p.y() - origenY_)));
    } else if (orden == u"print") {
        s.Print(Saca());
    } else if (orden == u"textwidth") {
        Empuja(medida(EscalaAPuntosX(s.TextWidth(Saca()))));
    } else if (orden == u"textheight") {
        Empuja(medida(EscalaAPuntosY(s.TextHeight(Saca()))));
    }
}

std::int32_t cDrawScript::ParseScriptColor(const QString& texto) const
{
    // The surface's line colour is passed along for texts that mean the current colour; without a
    // surface it is 0.
    return LeeColorTexto(texto, Ctrl ? Ctrl->ForeColor() : 0, 0, true);
}

int cDrawScript::ColorByte(std::int32_t color, int indice) { return ::ColorByte(color, indice); }

QString cDrawScript::ColorToHex(std::int32_t color) { return ::ColorToHex(color); }
