/*
 * Parses a formula text into a tree of nodes, then measures and draws that tree on a surface.
 * Lector does the reading; the class keeps the result until Init brings a new text, so Size and
 * Draw share one parse. Both need Ctrl to be set first. Inside the tree, ascent and descent are
 * counted from a middle axis and not from the base line; Size and Draw convert at the outer edge.
 * MideNodo and DibujaNodo are two halves of one layout: a change to the room one reserves must be
 * matched in the other.
 */
#include "richtext/FormulaMatematica.h"

#include "richtext/NumeroTexto.h"

#include "platform/Redondeo.h"
#include "platform/SuperficieDibujo.h"
#include "runtime/Conversiones.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/ErrorSintaxis.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace ErrorFormula {
QString Sintaxis(const QString& desde) { return QStringLiteral("Error de sintaxis: ") + desde.left(20); }
QString CorcheteNoCerrado() { return QStringLiteral("Error de sintaxis: corchete no cerrado."); }
QString FaltaComa() { return QStringLiteral("Error de sintaxis: falta una coma."); }
QString FiguraNoReconocida(const QString& nombre) { return QStringLiteral("Figura no reconocida: @") + nombre; }
QString MatricesRecursivas() { return QStringLiteral("No se permiten matrices recursivas."); }
QString DemasiadoAnidada() { return ErrorSintaxis::DemasiadoAnidado(); }
}

namespace {

constexpr QChar kMacron(0x00AF);
constexpr QChar kPuntoMedio(0x00B7);
constexpr int kIntegral = 242;
constexpr int kFlecha = 174;

// Being noreturn lets Cierre and Coma end in a call to it without a return value.
[[noreturn]] void Falla(const QString& descripcion)
{
    throw ErrorEjecucion(ErrorFormula::Numero, descripcion, QStringLiteral("cMultiControlFormula"));
}

bool EsLetraAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// The symbol font's code of a character written in a formula.
QChar CodigoSimbolo(QChar c)
{
    if (c.unicode() < 256 && (c.unicode() < 0x80 || c.unicode() >= 0xA0))
        return c;
    const int codigo = CodigoAnsi(c);
    if (codigo != '?' || c == u'?')
        return QChar(codigo);
    return c;
}

// Recursive reader without state of its own: Lee walks one string, and Comando cuts out the
// arguments of a command and gives each formula argument back to Lee one level deeper. Positions
// are plain indexes into the string at hand.
class Lector {
public:
    Formula Lee(const QString& t, int nivel, bool enMatriz)
    {
        if (nivel > kMaximoAnidamientoFormula)
            Falla(ErrorFormula::DemasiadoAnidada());
        Formula r;
        qsizetype i = 0;
        while (i < t.size()) {
            const QChar c = t[i];
            NodoFormula n;
            if (c == u'@') {
                i = Comando(t, i, nivel, enMatriz, n);
            } else if (c == u'\\') {
                if (i + 1 >= t.size()) {
                    ++i;
                    continue;
                }
                const QChar e = t[i + 1];
                const QChar siguiente = i + 2 < t.size() ? t[i + 2] : QChar();
                const QString x = siguiente.isNull() ? QString() : QString(siguiente);
                if (e == u' ') {
                    n.tipo = TipoNodoFormula::EspacioFino;
                    i += 2;
                } else if (e == u'-' || e == kPuntoMedio || e == u'>') {
                    n.tipo = e == u'-' ? TipoNodoFormula::Sobrebarra
                           : e == u'>' ? TipoNodoFormula::Flecha
                                       : TipoNodoFormula::PuntoEncima;
                    n.texto = x;
                    i += siguiente.isNull() ? 2 : 3;
                } else {
                    // Whatever else follows the backslash is printed as it is, which is how "\@"
                    // or "\_" puts a command character on the page.
                    n.tipo = TipoNodoFormula::Escapado;
                    n.texto = QString(e);
                    i += 2;
                }
            } else if (c == u'_') {
                // Text between underscores is kept whole, with no commands read inside it. Without
                // a closing underscore it runs to the end of the string.
                const qsizetype fin = t.indexOf(u'_', i + 1);
                n.tipo = TipoNodoFormula::Texto;
                if (fin < 0) {
                    n.texto = t.mid(i + 1);
                    i = t.size();
                } else {
                    n.texto = t.mid(i + 1, fin - i - 1);
                    i = fin + 1;
                }
            } else if (c == kMacron) {
                n.tipo = TipoNodoFormula::Sobrebarra;
                n.texto = i + 1 < t.size() ? QString(t[i + 1]) : QString();
                i += i + 1 < t.size() ? 2 : 1;
            } else {
                // A character outside the basic plane stays whole.
                const qsizetype largo = c.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate() ? 2 : 1;
                n.tipo = TipoNodoFormula::Caracter;
                n.texto = t.mid(i, largo);
                i += largo;
            }
            r.push_back(std::move(n));
        }
        return r;
    }

private:
    // The text after "@" holds the name at 0..2 and the "[" at 3. Returns
    // the position in t after the command.
    qsizetype Comando(const QString& t, qsizetype arroba, int nivel, bool enMatriz, NodoFormula& n)
    {
        // Index j in s is position arroba + 1 + j in t, which explains the sums returned below.
        // For "@exp[2]x" with arroba 0, cierre is 5 and the result 7, the index of "x".
        const QStringView s = QStringView(t).mid(arroba + 1);
        if (s.size() < 3)
            Falla(ErrorFormula::FiguraNoReconocida(s.toString()));
        const QString nombre = s.left(3).toString().toLower();
        // The integral sign takes no brackets, so it returns before the search for them: 4 is the
        // length of "@int".
        if (nombre == u"int") {
            n.tipo = TipoNodoFormula::Integral;
            return arroba + 4;
        }
        struct Entrada {
            const char16_t* nombre;
            TipoNodoFormula tipo;
            int argumentos;
        };
        // The third field tells Argumentos how many pieces to cut. For mat it is 0 because Matriz
        // works out the number of cells from its first two arguments.
        static constexpr Entrada kComandos[] = {
            {u"dob", TipoNodoFormula::Doble, 1},     {u"exp", TipoNodoFormula::Exponente, 1},
            {u"frc", TipoNodoFormula::Fraccion, 2},  {u"ind", TipoNodoFormula::Indices, 2},
            {u"key", TipoNodoFormula::Llave, 2},     {u"lim", TipoNodoFormula::Limite, 3},
            {u"mat", TipoNodoFormula::Matriz, 0},    {u"mit", TipoNodoFormula::Mitad, 1},
            {u"par", TipoNodoFormula::Parentesis, 3}, {u"sqr", TipoNodoFormula::Raiz, 1},
            {u"sub", TipoNodoFormula::Subindice, 1}, {u"sym", TipoNodoFormula::Simbolo, 1},
        };
        const Entrada* e = nullptr;
        for (const Entrada& k : kComandos)
            if (nombre == QStringView(k.nombre))
                e = &k;
        if (!e)
            Falla(ErrorFormula::FiguraNoReconocida(s.left(3).toString()));
        n.tipo = e->tipo;
        // enMatriz is handed down through the arguments, so a matrix inside a fraction inside a
        // cell is refused as well.
        if (n.tipo == TipoNodoFormula::Matriz && enMatriz)
            Falla(ErrorFormula::MatricesRecursivas());
        const qsizetype cierre = Cierre(s);
        if (n.tipo == TipoNodoFormula::Matriz) {
            Matriz(s, cierre, nivel, n);
            return arroba + 1 + cierre + 1;
        }
        const QStringList args = Argumentos(s, cierre, e->argumentos);
        switch (n.tipo) {
        case TipoNodoFormula::Simbolo:
            n.texto = Simbolo(args[0]);
            break;
        // The first two arguments name the delimiters and are not parsed as formulas; the content
        // alone goes into argumentos, at index 0.
        case TipoNodoFormula::Parentesis:
            n.izquierdo = DelimitadorDeArgumento(args[0]);
            n.derecho = DelimitadorDeArgumento(args[1]);
            n.argumentos.push_back(Lee(args[2], nivel + 1, enMatriz));
            n.vacios.push_back(args[2].isEmpty());
            break;
        default:
            // vacios runs in step with argumentos; the limit node uses it to leave out an empty
            // upper or lower part.
            for (const QString& a : args) {
                n.argumentos.push_back(Lee(a, nivel + 1, enMatriz));
                n.vacios.push_back(a.isEmpty());
            }
            break;
        }
        return arroba + 1 + cierre + 1;
    }

    // The "]" that matches the "[" at 3.
    static qsizetype Cierre(QStringView s)
    {
        if (s.size() <= 3 || s[3] != u'[')
            Falla(ErrorFormula::Sintaxis(s.mid(3, 20).toString()));
        // Brackets are counted character by character, also inside underscore text and after a
        // backslash, so those in an argument must come in pairs.
        int nivel = 0;
        for (qsizetype j = 3; j < s.size(); ++j) {
            if (s[j] == u'[')
                ++nivel;
            else if (s[j] == u']' && --nivel == 0)
                return j;
        }
        Falla(ErrorFormula::CorcheteNoCerrado());
    }

    // The first comma at the outer level after the separator at desde.
    static qsizetype Coma(QStringView s, qsizetype desde, qsizetype cierre)
    {
        // Commas inside nested brackets belong to the inner command: in "@frc[@ind[a,b],c]" the
        // outer split falls just before c.
        int nivel = 0;
        for (qsizetype j = desde + 1; j < cierre; ++j) {
            const QChar c = s[j];
            if (c == u'[')
                ++nivel;
            else if (c == u']')
                --nivel;
            else if (c == u',' && nivel == 0)
                return j;
        }
        Falla(ErrorFormula::FaltaComa());
    }

    // Cuts at the first cuantos - 1 commas, so the last argument keeps any others: "@par[1,2,x,y]"
    // gives "1", "2" and "x,y". With too few commas Coma throws.
    static QStringList Argumentos(QStringView s, qsizetype cierre, int cuantos)
    {
        QStringList r;
        qsizetype desde = 3;
        for (int k = 1; k < cuantos; ++k) {
            const qsizetype coma = Coma(s, desde, cierre);
            r << s.mid(desde + 1, coma - desde - 1).toString();
            desde = coma;
        }
        r << s.mid(desde + 1, cierre - desde - 1).toString();
        return r;
    }

    static int Cuenta(QStringView texto)
    {
        // The count is rounded before the 16-bit range is tested, so 32767.4 still passes as
        // 32767.
        const double v = RedondeaPar(Val(texto.toString()));
        if (v > 32767 || v < -32768)
            LanzaError(CodigoError::Desbordamiento, {}, QStringLiteral("cMultiControlFormula"));
        return int(v);
    }

    void Matriz(QStringView s, qsizetype cierre, int nivel, NodoFormula& n)
    {
        // Columns come before rows, and the cells follow row by row. In "@mat[2,3,a,b,c,d,e,f]"
        // total is 6, and cell k = 3, the "d", lands in column 2 of row 2.
        const qsizetype c1 = Coma(s, 3, cierre);
        const qsizetype c2 = Coma(s, c1, cierre);
        n.columnas = Cuenta(s.mid(4, c1 - 4));
        n.filas = Cuenta(s.mid(c1 + 1, c2 - c1 - 1));
        qsizetype desde = c2;
        const qsizetype total = qsizetype(std::max(0, n.columnas)) * std::max(0, n.filas);
        for (qsizetype k = 0; k < total; ++k) {
            const bool ultima = k == total - 1;
            // The last cell reaches to the closing bracket and so keeps extra commas. An earlier
            // cell with no comma after it makes Coma throw, which also stops a loop started by
            // counts larger than the text can fill.
            const qsizetype fin = ultima ? cierre : Coma(s, desde, cierre);
            n.argumentos.push_back(Lee(s.mid(desde + 1, fin - desde - 1).toString(), nivel + 1, true));
            // The tables behind a matrix hold 100 columns and 100 rows.
            const qsizetype columna = k % n.columnas + 1, fila = k / n.columnas + 1;
            if (columna > kMaximoFilasMatriz || fila > kMaximoFilasMatriz)
                LanzaError(CodigoError::FueraDeIntervalo, {}, QStringLiteral("cMultiControlFormula"));
            desde = fin;
        }
    }

    static QString Simbolo(const QString& arg)
    {
        // A number from 32 up is a symbol code, so "97" becomes the single character 97; a smaller
        // one such as "5" is taken as ordinary characters.
        if (const auto v = NumeroCompleto(arg); v && std::isfinite(*v) && *v >= 32) {
            const double codigo = RedondeaPar(*v);
            if (codigo > 255)
                LanzaError(CodigoError::LlamadaNoValida, {}, QStringLiteral("cMultiControlFormula"));
            return QString(QChar(char16_t(codigo)));
        }
        QString r;
        for (QChar c : arg)
            r += CodigoSimbolo(c);
        return r;
    }
};

// Unicode of the symbol font's codes 32 to 255 (0: the code page's own).
constexpr char16_t kSimbolos[224] = {
    // 32
    u' ', u'!', 0x2200, u'#', 0x2203, u'%', u'&', 0x220B, u'(', u')', 0x2217, u'+', u',', 0x2212, u'.', u'/',
    // 48
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    // 64
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C,
    0x039D, 0x039F,
    // 80
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, u'[', 0x2234, u']', 0x22A5,
    u'_',
    // 96
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC,
    0x03BD, 0x03BF,
    // 112
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, u'{', u'|', u'}', 0x223C, 0,
    // 128
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 144
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 160
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191,
    0x2192, 0x2193,
    // 176
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0,
    0x23AF, 0x21B5,
    // 192
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286,
    0x2208, 0x2209,
    // 208
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1,
    0x21D2, 0x21D3,
    // 224
    0x25CA, 0x27E8, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8,
    0x23A9, 0x23AA,
    // 240
    0, 0x27E9, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD,
    0,
};

// Lets the drawing code name a sign by its symbol code: 242 gives the integral sign U+222B and 174
// the arrow U+2192.
QString Glifo(int codigoSimbolo) { return SimboloAUnicode(QString(QChar(char16_t(codigoSimbolo)))); }

// Keeps the surface's font name and size and puts them back.
class GuardaFuente {
public:
    // The guard works by scope: a case that changes the font gets the old one back at its closing
    // brace, also when an exception passes.
    explicit GuardaFuente(SuperficieDibujo& s) : s_(s), nombre_(s.FontName()), tamaño_(s.FontSize()) {}
    ~GuardaFuente()
    {
        if (s_.FontName() != nombre_)
            s_.FontName(nombre_);
        if (s_.FontSize() != tamaño_)
            s_.FontSize(tamaño_);
    }
    GuardaFuente(const GuardaFuente&) = delete;
    GuardaFuente& operator=(const GuardaFuente&) = delete;

private:
    SuperficieDibujo& s_;
    QString nombre_;
    double tamaño_;
};

// Keeps the italic setting and puts it back.
class GuardaCursiva {
public:
    explicit GuardaCursiva(SuperficieDibujo& s) : s_(s), cursiva_(s.FontItalic()) {}
    ~GuardaCursiva()
    {
        if (s_.FontItalic() != cursiva_)
            s_.FontItalic(cursiva_);
    }
    GuardaCursiva(const GuardaCursiva&) = delete;
    GuardaCursiva& operator=(const GuardaCursiva&) = delete;

private:
    SuperficieDibujo& s_;
    bool cursiva_;
};

// Font sizes the surface can hold; nested doublings stop growing there.
double TamañoValido(double t) { return std::clamp(t, 0.1, 4000.0); }

} // namespace

Formula LeeFormula(const QString& texto) { return Lector().Lee(texto, 0, false); }

// Turns a parse failure into data: formula stays unset and the number and text of the error are
// filled in. Exceptions of other types pass through.
AnalisisFormula AnalizaFormula(const QString& texto)
{
    AnalisisFormula r;
    try {
        r.formula = LeeFormula(texto);
    } catch (const ErrorEjecucion& e) {
        r.numeroError = e.Numero();
        r.error = e.Descripcion();
    }
    return r;
}

// An argument that is no number is the delimiter itself. Numbers pick from four groups: 1 to 7 the
// common brackets, 8 the integral sign, 32 to 255 a character, 288 to 511 a symbol code plus 256,
// so 353 means symbol 97. A value outside them, such as 0 or 2.5, leaves the glyph empty and
// nothing is drawn.
Delimitador DelimitadorDeArgumento(const QString& argumento)
{
    Delimitador d;
    const auto v = NumeroCompleto(argumento);
    if (!v || !std::isfinite(*v)) {
        d.glifo = argumento;
        return d;
    }
    static const char16_t kBasicos[] = {u'(', u')', u'[', u']', u'{', u'}', u'|'};
    const double n = *v;
    if (n >= 1 && n <= 7 && n == std::floor(n)) {
        d.glifo = QString(QChar(kBasicos[int(n) - 1]));
    } else if (n == 8) {
        d.glifo = QString(QChar(char16_t(kIntegral)));
        d.simbolo = true;
    } else if (n >= 32 && n <= 255) {
        d.glifo = QString(CaracterAnsi(int(RedondeaPar(n))));
    } else if (n >= 288 && n <= 511) {
        d.glifo = QString(QChar(char16_t(RedondeaPar(n) - 256)));
        d.simbolo = true;
    }
    return d;
}

// A zero in the table sends codes 128 to 159 to the code page; other characters without an entry,
// and those above 255, are copied as they are.
QString SimboloAUnicode(const QString& codigos)
{
    QString r;
    r.reserve(codigos.size());
    for (QChar c : codigos) {
        const char16_t u = c.unicode();
        if (u >= 32 && u <= 255 && kSimbolos[u - 32] != 0)
            r += QChar(kSimbolos[u - 32]);
        else if (u >= 128 && u < 160)
            r += CaracterAnsi(u);
        else
            r += c;
    }
    return r;
}

// Text set in this font is passed through SimboloAUnicode first, so an ordinary Unicode font
// serves; the two steps belong together.
QString FuenteSimbolos() { return QStringLiteral("Times New Roman"); }

// ---------------------------------------------------------------------------

void cMultiControlFormula::Init(const QString& texto)
{
    FormulaText = texto;
    // Dropping the tree puts off the new parse until Arbol is next called, so a faulty text raises
    // its error there and not in Init.
    arbol_.reset();
}

// A failed analysis is kept too: each later call throws the same error again without another
// parse.
const Formula& cMultiControlFormula::Arbol()
{
    if (!arbol_)
        arbol_ = AnalizaFormula(FormulaText);
    if (!arbol_->formula)
        throw ErrorEjecucion(arbol_->numeroError, arbol_->error, QStringLiteral("cMultiControlFormula"));
    return *arbol_->formula;
}

// A unit for distances in the layout. It depends on the font in force, so a value taken before a
// font change does not hold after it.
double cMultiControlFormula::AltoBlanco() { return Ctrl->TextHeight(QStringLiteral(" ")); }

// Scales the font's ascent to the surface's units through the line height: Ascenso 16 of Alto 20
// with a blank 300 high gives 240. A font without height gives 0.
double cMultiControlFormula::AscensoFormula()
{
    const MetricasTexto m = Ctrl->Metricas();
    return m.Alto > 0 ? m.Ascenso / m.Alto * AltoBlanco() : 0;
}

// Finds a size by trial: it sets 100, takes the line height without leading as g, and scales in
// proportion, so g = 125 and alto = 50 give size 40. On false the font is left at 100, so the
// caller has to hold a GuardaFuente.
bool cMultiControlFormula::AltoDeFuente(double alto)
{
    Ctrl->FontSize(100);
    const MetricasTexto m = Ctrl->Metricas();
    const double g = m.Alto > 0 ? AltoBlanco() * (m.Alto - m.InterlineadoInterno - m.InterlineadoExterno) / m.Alto : 0;
    if (!(g > 0 && alto > 0))
        return false;
    Ctrl->FontSize(TamañoValido(alto * 100 / g));
    return true;
}

MedidaFormula cMultiControlFormula::Mide()
{
    if (!Ctrl)
        LanzaError(CodigoError::ObjetoNoEstablecido, {}, QStringLiteral("cMultiControlFormula"));
    const Formula& f = Arbol();
    GuardaFuente fuente(*Ctrl);
    GuardaCursiva cursiva(*Ctrl);
    // An exception in a matrix could have left the flag set, so each run starts by clearing it.
    InMatrix = false;
    return MideFormula(f);
}

void cMultiControlFormula::Size()
{
    // Mide comes first because it checks Ctrl, which the next line uses. asc - th / 2 is how far
    // the axis lies above the base line: with asc 16 and th 20 it is 6, so a line of 10 and 10
    // about the axis becomes 16 above and 4 below.
    const MedidaFormula m = Mide();
    const double asc = AscensoFormula(), th = AltoBlanco();
    SizeH = m.ancho;
    SizeV0 = m.ascenso + (asc - th / 2);
    SizeVF = m.descenso - (asc - th / 2);
}

void cMultiControlFormula::Draw(double x, double y)
{
    if (!Ctrl)
        LanzaError(CodigoError::ObjetoNoEstablecido, {}, QStringLiteral("cMultiControlFormula"));
    const Formula& f = Arbol();
    const double cx = Ctrl->CurrentX(), cy = Ctrl->CurrentY();
    GuardaFuente fuente(*Ctrl);
    GuardaCursiva cursiva(*Ctrl);
    InMatrix = false;
    const double centro = y - AscensoFormula() + AltoBlanco() / 2;
    DibujaFormula(f, x, centro);
    Ctrl->CurrentX(cx);
    Ctrl->CurrentY(cy);
}

// Nodes stand side by side on one axis: widths add up, while ascent and descent each take the
// largest. An empty formula measures zero all round.
MedidaFormula cMultiControlFormula::MideFormula(const Formula& f)
{
    GuardaCursiva cursiva(*Ctrl);
    MedidaFormula r;
    for (const NodoFormula& n : f) {
        const MedidaFormula m = MideNodo(n);
        r.ancho += m.ancho;
        r.ascenso = std::max(r.ascenso, m.ascenso);
        r.descenso = std::max(r.descenso, m.descenso);
    }
    return r;
}

// Serves measuring and drawing alike, so the room reserved and the glyphs printed come from the
// same widths. Content without height gets no delimiters.
cMultiControlFormula::AnchosDelimitadores cMultiControlFormula::MideDelimitadores(const NodoFormula& n,
                                                                                  const MedidaFormula& c, bool dibuja,
                                                                                  double x, double y)
{
    AnchosDelimitadores r;
    const double alto = c.ascenso + c.descenso;
    if (alto <= 0)
        return r;
    GuardaFuente fuente(*Ctrl);
    // Kept because pon changes the font name, and the second delimiter may need the original one.
    const QString nombre = Ctrl->FontName();
    if (!AltoDeFuente(alto))
        return r;
    double inicio = 0;
    if (dibuja) {
        const MetricasTexto m = Ctrl->Metricas();
        // The leading is subtracted so that the visible sign, not its line box, starts at the top
        // of the content.
        const double lead = m.Alto > 0 ? (m.InterlineadoInterno + m.InterlineadoExterno) / m.Alto * AltoBlanco() : 0;
        inicio = y - c.ascenso - lead;
    }
    const auto pon = [&](const Delimitador& d, double& ancho, double enX) {
        if (d.glifo.isEmpty())
            return;
        Ctrl->FontName(d.simbolo ? FuenteSimbolos() : nombre);
        const QString g = d.simbolo ? SimboloAUnicode(d.glifo) : d.glifo;
        ancho = Ctrl->TextWidth(g);
        if (dibuja) {
            Ctrl->CurrentX(enX);
            Ctrl->CurrentY(inicio);
            Ctrl->Print(g);
        }
    };
    pon(n.izquierdo, r.izquierdo, x);
    // Depends on r.izquierdo, so the left delimiter has to be handled first.
    pon(n.derecho, r.derecho, x + r.izquierdo + c.ancho);
    return r;
}

MedidaFormula cMultiControlFormula::MideNodo(const NodoFormula& n)
{
    SuperficieDibujo& s = *Ctrl;
    MedidaFormula r;
    const auto alto = [&](const QString& t) { return s.TextHeight(t) / 2; };
    switch (n.tipo) {
    case TipoNodoFormula::Caracter:
        s.FontItalic(EsLetraAscii(n.texto[0]));
        r = {s.TextWidth(n.texto), alto(n.texto), alto(n.texto)};
        s.FontItalic(false);
        break;
    // The bar, dot and arrow add nothing to the size, so they may reach above the measured box.
    case TipoNodoFormula::Texto:
    case TipoNodoFormula::Escapado:
    case TipoNodoFormula::Sobrebarra:
    case TipoNodoFormula::PuntoEncima:
    case TipoNodoFormula::Flecha:
        r = {s.TextWidth(n.texto), alto(n.texto), alto(n.texto)};
        break;
    case TipoNodoFormula::EspacioFino:
        r = {s.TextWidth(QStringLiteral(" ")) / 2, AltoBlanco() / 2, AltoBlanco() / 2};
        break;
    case TipoNodoFormula::Integral: {
        {
            // The inner scope ends before the gap is added, so the blank after the sign is as wide
            // as in the surrounding font.
            GuardaFuente fuente(s);
            s.FontName(FuenteSimbolos());
            s.FontSize(TamañoValido(s.FontSize() * 2));
            r = {s.TextWidth(Glifo(kIntegral)), AltoBlanco() / 2, AltoBlanco() / 2};
        }
        r.ancho += s.TextWidth(QStringLiteral(" "));
        break;
    }
    case TipoNodoFormula::Doble:
    case TipoNodoFormula::Mitad: {
        GuardaFuente fuente(s);
        // The size is relative to the font in force, so nesting multiplies: two Doble nodes give
        // four times the size, up to the clamp.
        s.FontSize(TamañoValido(s.FontSize() * (n.tipo == TipoNodoFormula::Doble ? 2 : 0.5)));
        r = MideFormula(n.argumentos[0]);
        break;
    }
    case TipoNodoFormula::Exponente:
    case TipoNodoFormula::Subindice: {
        GuardaFuente fuente(s);
        s.FontSize(TamañoValido(s.FontSize() * SupSubSize));
        const MedidaFormula a = MideFormula(n.argumentos[0]);
        r.ancho = a.ancho;
        // The whole height goes to one side of the axis: an exponent of 6 and 6 has ascent 12 and
        // descent 0.
        if (n.tipo == TipoNodoFormula::Exponente)
            r.ascenso = a.ascenso + a.descenso;
        else
            r.descenso = a.ascenso + a.descenso;
        break;
    }
    case TipoNodoFormula::Indices: {
        GuardaFuente fuente(s);
        s.FontSize(TamañoValido(s.FontSize() * SupSubSize));
        const MedidaFormula a = MideFormula(n.argumentos[0]), b = MideFormula(n.argumentos[1]);
        r = {std::max(a.ancho, b.ancho), a.ascenso + a.descenso, b.ascenso + b.descenso};
        break;
    }
    case TipoNodoFormula::Fraccion:
    case TipoNodoFormula::Llave: {
        const MedidaFormula a = MideFormula(n.argumentos[0]), b = MideFormula(n.argumentos[1]);
        const double th = AltoBlanco();
        // For the fraction, th / 2 is a margin of th / 4 at each end of the bar; for the brace it
        // is the room of the sign itself. The th / 8 keeps each part off the axis.
        r = {std::max(a.ancho, b.ancho) + th / 2, a.ascenso + a.descenso + th / 8, b.ascenso + b.descenso + th / 8};
        break;
    }
    case TipoNodoFormula::Limite: {
        const MedidaFormula base = MideFormula(n.argumentos[0]);
        r = base;
        GuardaFuente fuente(s);
        s.FontSize(TamañoValido(s.FontSize() * LimSize));
        if (!n.vacios[1]) {
            const MedidaFormula abajo = MideFormula(n.argumentos[1]);
            r.ancho = std::max(r.ancho, abajo.ancho);
            r.descenso += abajo.ascenso + abajo.descenso;
        }
        if (!n.vacios[2]) {
            const MedidaFormula arriba = MideFormula(n.argumentos[2]);
            r.ancho = std::max(r.ancho, arriba.ancho);
            r.ascenso += arriba.ascenso + arriba.descenso;
        }
        break;
    }
    case TipoNodoFormula::Matriz: {
        const int columnas = std::max(0, n.columnas), filas = std::max(0, n.filas);
        std::vector<double> anchos(columnas, 0.0), ascensos(filas, 0.0), descensos(filas, 0.0);
        InMatrix = true;
        for (int k = 0; k < columnas * filas; ++k) {
            const MedidaFormula m = MideFormula(n.argumentos[k]);
            const int c = k % columnas, f = k / columnas;
            anchos[c] = std::max(anchos[c], m.ancho);
            ascensos[f] = std::max(ascensos[f], m.ascenso);
            descensos[f] = std::max(descensos[f], m.descenso);
        }
        InMatrix = false;
        const double blanco = s.TextWidth(QStringLiteral(" "));
        // The width of a blank serves as the gap between columns and between rows. The max keeps
        // an empty matrix from getting a negative size.
        double ancho = blanco * std::max(0, columnas - 1), h = blanco * std::max(0, filas - 1);
        for (double a : anchos)
            ancho += a;
        for (int f = 0; f < filas; ++f)
            h += ascensos[f] + descensos[f];
        r = {ancho, h / 2, h / 2};
        break;
    }
    case TipoNodoFormula::Parentesis: {
        const MedidaFormula c = MideFormula(n.argumentos[0]);
        const AnchosDelimitadores d = MideDelimitadores(n, c, false, 0, 0);
        r = {d.izquierdo + c.ancho + d.derecho, c.ascenso, c.descenso};
        break;
    }
    case TipoNodoFormula::Raiz: {
        const MedidaFormula a = MideFormula(n.argumentos[0]);
        const double h = a.ascenso + a.descenso;
        // The sign takes 3h / 4 on the left and h / 4 above: content of 8 and 8 gives 12 and 4.
        r = {3 * h / 4 + a.ancho, a.ascenso + h / 4, a.descenso};
        break;
    }
    case TipoNodoFormula::Simbolo: {
        const double ascC = AscensoFormula();
        GuardaFuente fuente(s);
        s.FontName(FuenteSimbolos());
        const double ascS = AscensoFormula(), ths = AltoBlanco();
        // Lines up the base lines of both fonts: ascC 16, ascS 18 and ths 20 give 8 above the axis
        // and 12 below.
        r = {s.TextWidth(SimboloAUnicode(n.texto)), (ascC - ascS) + ths / 2, (ascS - ascC) + ths / 2};
        break;
    }
    }
    return r;
}

// y is the axis. Each node is measured again just before it is drawn, and its width moves x on to
// the next; the surface's position is put back at the end.
void cMultiControlFormula::DibujaFormula(const Formula& f, double x, double y)
{
    SuperficieDibujo& s = *Ctrl;
    const double cx = s.CurrentX(), cy = s.CurrentY();
    GuardaCursiva cursiva(s);
    if (DrawDebugLines)
        LineasGuia(f, x, y);
    for (const NodoFormula& n : f) {
        const double w = MideNodo(n).ancho;
        s.CurrentX(x);
        // The pen is set to the top of a line centred on the axis, where the plain text cases of
        // DibujaNodo print at once.
        s.CurrentY(y - AltoBlanco() / 2);
        DibujaNodo(n, x, y, w);
        x += w;
    }
    s.CurrentX(cx);
    s.CurrentY(cy);
}

void cMultiControlFormula::ArcoPuntos(double cx, double cy, double r, double desde, double hasta)
{
    SuperficieDibujo& s = *Ctrl;
    // Angles are in radians and grow anticlockwise; the sine is subtracted because y grows
    // downwards.
    const auto punto = [&](double t) { return QPointF(cx + r * std::cos(t), cy - r * std::sin(t)); };
    QPointF ultimo = punto(desde);
    s.PSet(ultimo.x(), ultimo.y());
    const float paso = (hasta > desde ? 1.0f : -1.0f) / 10;
    // Steps of 0.1 need not land on the end angle, so the line after the loop closes the arc: a
    // quarter turn stops at 1.5 and is finished to 1.5708.
    for (float t = float(desde); hasta > desde ? t <= hasta : t >= hasta; t += paso) {
        const QPointF p = punto(t);
        s.Line(ultimo.x(), ultimo.y(), p.x(), p.y());
        ultimo = p;
    }
    const QPointF fin = punto(hasta);
    s.Line(ultimo.x(), ultimo.y(), fin.x(), fin.y());
}

void cMultiControlFormula::DibujaNodo(const NodoFormula& n, double x, double y, double w)
{
    SuperficieDibujo& s = *Ctrl;
    const double th = AltoBlanco();
    const double arriba = y - th / 2;
    switch (n.tipo) {
    case TipoNodoFormula::Caracter:
        s.FontItalic(EsLetraAscii(n.texto[0]));
        s.Print(n.texto);
        s.FontItalic(false);
        break;
    case TipoNodoFormula::Texto:
    case TipoNodoFormula::Escapado:
        s.Print(n.texto);
        break;
    case TipoNodoFormula::EspacioFino:
        break;
    case TipoNodoFormula::Sobrebarra: {
        s.Print(n.texto);
        const QString barra(kMacron);
        s.CurrentX(x + w / 2 - s.TextWidth(barra) / 2);
        s.CurrentY(arriba);
        s.Print(barra);
        break;
    }
    case TipoNodoFormula::PuntoEncima: {
        s.Print(n.texto);
        const QString punto(kPuntoMedio);
        s.CurrentX(x + w / 2 - s.TextWidth(punto) / 2);
        s.CurrentY(arriba - 0.3 * th);
        s.Print(punto);
        break;
    }
    case TipoNodoFormula::Flecha: {
        s.Print(n.texto);
        GuardaFuente fuente(s);
        s.FontName(FuenteSimbolos());
        s.FontSize(TamañoValido(s.FontSize() * 0.5));
        const QString flecha = Glifo(kFlecha);
        s.CurrentX(x + w / 2 - s.TextWidth(flecha) / 2);
        s.CurrentY(arriba - 0.2 * AltoBlanco());
        s.Print(flecha);
        break;
    }
    case TipoNodoFormula::Integral: {
        GuardaFuente fuente(s);
        s.FontName(FuenteSimbolos());
        s.FontSize(TamañoValido(s.FontSize() * 2));
        s.CurrentX(x);
        // The top is worked out again after doubling, otherwise the sign would hang low instead of
        // being centred on the axis.
        s.CurrentY(y - AltoBlanco() / 2);
        s.Print(Glifo(kIntegral));
        break;
    }
    case TipoNodoFormula::Doble:
    case TipoNodoFormula::Mitad: {
        GuardaFuente fuente(s);
        s.FontSize(TamañoValido(s.FontSize() * (n.tipo == TipoNodoFormula::Doble ? 2 : 0.5)));
        DibujaFormula(n.argumentos[0], x, y);
        break;
    }
    case TipoNodoFormula::Exponente:
    case TipoNodoFormula::Subindice: {
        GuardaFuente fuente(s);
        s.FontSize(TamañoValido(s.FontSize() * SupSubSize));
        const MedidaFormula a = MideFormula(n.argumentos[0]);
        // Places the inner axis so that an exponent's bottom, or a subscript's top, meets the
        // outer axis: with y 100 and parts of 6 and 6 the inner axis is 94 or 106.
        DibujaFormula(n.argumentos[0], x, n.tipo == TipoNodoFormula::Exponente ? y - a.descenso : y + a.ascenso);
        break;
    }
    case TipoNodoFormula::Indices: {
        GuardaFuente fuente(s);
        s.FontSize(TamañoValido(s.FontSize() * SupSubSize));
        const MedidaFormula a = MideFormula(n.argumentos[0]), b = MideFormula(n.argumentos[1]);
        DibujaFormula(n.argumentos[0], x, y - a.descenso);
        DibujaFormula(n.argumentos[1], x, y + b.ascenso);
        break;
    }
    case TipoNodoFormula::Fraccion: {
        const MedidaFormula a = MideFormula(n.argumentos[0]), b = MideFormula(n.argumentos[1]);
        const double r = th / 4, wmax = std::max(a.ancho, b.ancho);
        s.Line(x, y, x + wmax + 2 * r, y);
        // The narrower part is centred over the bar, and its edge stays r / 2, that is th / 8,
        // away from it as measured.
        DibujaFormula(n.argumentos[0], x + r + (wmax - a.ancho) / 2, y - r / 2 - a.descenso);
        DibujaFormula(n.argumentos[1], x + r + (wmax - b.ancho) / 2, y + r / 2 + b.ascenso);
        break;
    }
    case TipoNodoFormula::Llave: {
        const MedidaFormula a = MideFormula(n.argumentos[0]), b = MideFormula(n.argumentos[1]);
        const double r = th / 4, h1 = a.ascenso + a.descenso, h2 = b.ascenso + b.descenso;
        constexpr double pi = std::numbers::pi;
        s.DrawWidth(2);
        // Two arcs meet at (x, y) to form the point of the brace and the other two curl its ends
        // to the right; the two lines join them at x + r.
        ArcoPuntos(x, y - r, r, 0, -pi / 2);
        ArcoPuntos(x, y + r, r, 0, pi / 2);
        ArcoPuntos(x + 2 * r, y - h1 + r / 2, r, pi, pi / 2);
        ArcoPuntos(x + 2 * r, y + h2 - r / 2, r, pi, 3 * pi / 2);
        s.Line(x + r, y - r / 2, x + r, y - h1);
        s.Line(x + r, y + r / 2, x + r, y + h2);
        s.DrawWidth(1);
        DibujaFormula(n.argumentos[0], x + 2 * r, y - r / 2 - a.descenso);
        DibujaFormula(n.argumentos[1], x + 2 * r, y + r / 2 + b.ascenso);
        break;
    }
    case TipoNodoFormula::Limite: {
        const MedidaFormula base = MideFormula(n.argumentos[0]);
        GuardaFuente fuente(s);
        const double tamaño = s.FontSize();
        s.FontSize(TamañoValido(tamaño * LimSize));
        MedidaFormula abajo, encima;
        double wmax = base.ancho;
        if (!n.vacios[1]) {
            abajo = MideFormula(n.argumentos[1]);
            wmax = std::max(wmax, abajo.ancho);
        }
        if (!n.vacios[2]) {
            encima = MideFormula(n.argumentos[2]);
            wmax = std::max(wmax, encima.ancho);
        }
        // The guard restores the size at the end of the case, so the base needs it set back by
        // hand before the limits shrink it again.
        s.FontSize(tamaño);
        DibujaFormula(n.argumentos[0], x + (wmax - base.ancho) / 2, y);
        s.FontSize(TamañoValido(tamaño * LimSize));
        if (!n.vacios[1])
            DibujaFormula(n.argumentos[1], x + (wmax - abajo.ancho) / 2, y + base.descenso + abajo.ascenso);
        if (!n.vacios[2])
            DibujaFormula(n.argumentos[2], x + (wmax - encima.ancho) / 2, y - base.ascenso - encima.descenso);
        break;
    }
    case TipoNodoFormula::Matriz: {
        const int columnas = std::max(0, n.columnas), filas = std::max(0, n.filas);
        std::vector<double> anchos(columnas, 0.0), ascensos(filas, 0.0), descensos(filas, 0.0);
        std::vector<MedidaFormula> celdas;
        InMatrix = true;
        for (int k = 0; k < columnas * filas; ++k) {
            celdas.push_back(MideFormula(n.argumentos[k]));
            const int c = k % columnas, f = k / columnas;
            anchos[c] = std::max(anchos[c], celdas.back().ancho);
            ascensos[f] = std::max(ascensos[f], celdas.back().ascenso);
            descensos[f] = std::max(descensos[f], celdas.back().descenso);
        }
        InMatrix = false;
        const double blanco = s.TextWidth(QStringLiteral(" "));
        double h = blanco * std::max(0, filas - 1);
        for (int f = 0; f < filas; ++f)
            h += ascensos[f] + descensos[f];
        // Axis of the first row, with a check that keeps an empty vector from being read. Two rows
        // of 10 and 10 with a gap of 5 give h 45; for y 100 the rows sit at 87.5 and 112.5.
        double centro = y - h / 2 + (filas > 0 ? ascensos[0] : 0);
        for (int f = 0; f < filas; ++f) {
            double izquierda = x;
            for (int c = 0; c < columnas; ++c) {
                const int k = f * columnas + c;
                DibujaFormula(n.argumentos[k], izquierda + (anchos[c] - celdas[k].ancho) / 2, centro);
                izquierda += anchos[c] + blanco;
            }
            if (f + 1 < filas)
                centro += descensos[f] + blanco + ascensos[f + 1];
        }
        break;
    }
    case TipoNodoFormula::Parentesis: {
        const MedidaFormula c = MideFormula(n.argumentos[0]);
        // Draws both signs before the content, because the width of the left one decides where the
        // content starts.
        const AnchosDelimitadores d = MideDelimitadores(n, c, true, x, y);
        DibujaFormula(n.argumentos[0], x + d.izquierdo, y);
        break;
    }
    case TipoNodoFormula::Raiz: {
        const MedidaFormula a = MideFormula(n.argumentos[0]);
        const double h = a.ascenso + a.descenso;
        const double techo = y - a.ascenso - h / 4;
        s.Line(x, y + a.descenso - h / 2, x + h / 4, y + a.descenso);
        s.DrawWidth(2);
        s.Line(x + h / 4, y + a.descenso, x + 3 * h / 4, techo);
        s.DrawWidth(1);
        s.Line(x + 3 * h / 4, techo, x + 3 * h / 4 + a.ancho, techo);
        DibujaFormula(n.argumentos[0], x + 3 * h / 4, y);
        break;
    }
    case TipoNodoFormula::Simbolo: {
        const double ascC = AscensoFormula();
        {
            GuardaFuente fuente(s);
            s.FontName(FuenteSimbolos());
            const double ascS = AscensoFormula();
            s.CurrentX(x);
            // Moves the line up by the difference in ascent, so symbol and text share a base line.
            s.CurrentY(arriba - (ascS - ascC));
            s.Print(SimboloAUnicode(n.texto));
        }
        s.CurrentY(y - AltoBlanco() / 2);
        break;
    }
    }
}

void cMultiControlFormula::LineasGuia(const Formula& f, double x, double y)
{
    SuperficieDibujo& s = *Ctrl;
    const MedidaFormula m = MideFormula(f);
    // Twenty twips make a point, which keeps the marks visible; in other scale modes one unit is
    // used.
    const double u = s.ScaleMode() == EscalaModo::Twips ? 20 : 1;
    const std::int32_t gris = RGB(192, 192, 192), rojo = RGB(255, 0, 0), verde = RGB(0, 255, 0);
    // Shows what MideFormula reports: grey for the box, red for the origin on the axis, green for
    // the top and bottom edges.
    s.Box(x, y - m.ascenso, x + m.ancho, y + m.descenso, gris);
    s.FilledBox(x, y - m.ascenso, x + u, y + m.descenso, gris);
    s.Line(x - 2 * u, y, x + 3 * u, y, rojo);
    s.Line(x, y - 2 * u, x, y + 3 * u, rojo);
    const double blanco = s.TextWidth(QStringLiteral(" "));
    s.Line(x, y - m.ascenso, x + blanco, y - m.ascenso, verde);
    s.Line(x, y + m.descenso, x + blanco, y + m.descenso, verde);
}
