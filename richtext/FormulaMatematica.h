#pragma once
// Mathematical formulas inside question texts: the "@" command language read
// into a tree, and the formula object that measures the tree around its
// centre line and draws it on a drawing surface.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class SuperficieDibujo;

// One piece of a formula. Arguments are formulas of their own.
struct NodoFormula;
using Formula = std::vector<NodoFormula>;

enum class TipoNodoFormula {
    Caracter,     // one character, italic when it is an ASCII letter
    Texto,        // a text run between underscores
    Escapado,     // a character written after "\"
    EspacioFino,  // "\ ": half a blank
    Sobrebarra,   // macron over a character
    PuntoEncima,  // middle dot over a character
    Flecha,       // vector arrow over a character
    Integral,     // "@int"
    Doble,        // "@dob"
    Mitad,        // "@mit"
    Exponente,    // "@exp"
    Subindice,    // "@sub"
    Indices,      // "@ind": upper, lower
    Fraccion,     // "@frc": numerator, denominator
    Llave,        // "@key": upper line, lower line
    Limite,       // "@lim": base, below, above
    Matriz,       // "@mat": cells row by row
    Parentesis,   // "@par": content between two delimiters
    Raiz,         // "@sqr"
    Simbolo,      // "@sym": characters of the symbol font
};

// A "par" delimiter: its glyph and whether it comes from the symbol font.
struct Delimitador {
    QString glifo;   // empty: no delimiter
    bool simbolo = false;
};

struct NodoFormula {
    TipoNodoFormula tipo = TipoNodoFormula::Caracter;
    // The character, text run or the characters of a symbol (as symbol-font
    // codes, one character per code).
    QString texto;
    std::vector<Formula> argumentos;
    // Which arguments were written empty ("lim" leaves those out).
    std::vector<bool> vacios;
    int columnas = 0, filas = 0;
    Delimitador izquierdo, derecho;
};

// Descriptions of the language's errors (number -1).
namespace ErrorFormula {
inline constexpr int Numero = -1;
QString Sintaxis(const QString& desde);   // a command without its "["
QString CorcheteNoCerrado();
QString FaltaComa();
QString FiguraNoReconocida(const QString& nombre);
QString MatricesRecursivas();
QString DemasiadoAnidada();
}

// Deepest nesting of commands a formula may hold; deeper ones are refused
// with an error instead of running out of stack.
inline constexpr int kMaximoAnidamientoFormula = 40;
// Cells a matrix holds in each direction.
inline constexpr int kMaximoFilasMatriz = 100;

// Reads a formula text into its tree. Raises ErrorEjecucion: number -1 with
// the language's descriptions, 9 for a matrix larger than 100 x 100, 5 for a
// symbol code above 255.
Formula LeeFormula(const QString& texto);
// The same, as a result: the tree, or the error's description.
struct AnalisisFormula {
    std::optional<Formula> formula;
    int numeroError = 0;
    QString error;
};
AnalisisFormula AnalizaFormula(const QString& texto);

// The delimiter of a "par" argument (codes 1-8, 32-255, 288-511, or a text).
Delimitador DelimitadorDeArgumento(const QString& argumento);

// Characters of the symbol font (codes 32-255, as Latin-1 characters) as the
// Unicode characters they show: Greek letters for Latin ones, the integral
// sign for 242, the arrow for 174…
QString SimboloAUnicode(const QString& codigos);
// The font the symbol characters are set in once mapped to Unicode.
QString FuenteSimbolos();

// Width and extent above and below the centre line, in the surface's scale.
struct MedidaFormula {
    double ancho = 0;
    double ascenso = 0;
    double descenso = 0;
};

// The formula object: measures a formula in the surface's current font and
// draws it with its base line on the base line of the surrounding text.
class cMultiControlFormula {
public:
    SuperficieDibujo* Ctrl = nullptr;
    double SizeH = 0;   // width
    double SizeV0 = 0;  // height above the base line
    double SizeVF = 0;  // depth below the base line
    double SupSubSize = 0.6;
    double LimSize = 0.6;
    bool DrawDebugLines = false;
    QString FormulaText;
    // Set only while a matrix measures its cells.
    bool InMatrix = false;

    void Init(const QString& texto);
    // Raises ErrorEjecucion on a faulty formula; the surface's font and the
    // object are left as they were.
    void Size();
    // Left edge x, base line y. Raises like Size; the surface's font, italic
    // and pen position are put back.
    void Draw(double x, double y);
    static QString Version() { return QStringLiteral("2.0.70830"); }

    // The measure about the centre line, in the surface's current font.
    MedidaFormula Mide();

private:
    const Formula& Arbol();
    MedidaFormula MideFormula(const Formula& f);
    MedidaFormula MideNodo(const NodoFormula& n);
    void DibujaFormula(const Formula& f, double x, double y);
    void DibujaNodo(const NodoFormula& n, double x, double y, double w);
    void LineasGuia(const Formula& f, double x, double y);
    double AltoBlanco();
    double AscensoFormula();
    // False when the font gives no height to scale by.
    bool AltoDeFuente(double alto);
    void ArcoPuntos(double cx, double cy, double r, double desde, double hasta);
    struct AnchosDelimitadores {
        double izquierdo = 0, derecho = 0;
    };
    AnchosDelimitadores MideDelimitadores(const NodoFormula& n, const MedidaFormula& contenido, bool dibuja,
                                          double x, double y);

    std::optional<AnalisisFormula> arbol_;
};
