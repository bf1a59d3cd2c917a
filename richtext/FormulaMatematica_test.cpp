/*
 * Checks formulas at three stages: the tree read from the text, the boxes measured from that tree,
 * and the calls made on a recording surface. Reading tests turn a tree or its error into one
 * string through Lee, so a single comparison covers both outcomes. Measuring and drawing tests
 * point Ctrl at a SuperficieMedida, whose metrics are fixed, then call Init before Mide, Size or
 * Draw. Because the metrics are fixed, expected positions can be worked out by hand. Several tests
 * also check that the surface's font, italic and pen position come back unchanged.
 */
#include "richtext/FormulaMatematica.h"

#include "richtext/SuperficieMedida_test.h"
#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

namespace {

// Declared ahead because Describe and DescribeNodo call each other: a formula holds nodes and a
// node's arguments are formulas.
QString Describe(const Formula& f);

// The "S" prefix tells a symbol-font glyph from an ordinary one that would look the same: in
// "@par[40.4,297,x]" the left side is a plain "(" and the right side is "S)". An empty glyph gives
// an empty string, shown as "<>" by the caller.
QString DescribeDelimitador(const Delimitador& d)
{
    return d.simbolo ? QStringLiteral("S") + SimboloAUnicode(d.glifo) : d.glifo;
}

// Arguments are parted by "|" and the nodes inside one argument by blanks, so "frc[a|b , c]" reads
// as two arguments, the second holding three nodes: b, a comma and c.
QString DescribeNodo(const NodoFormula& n)
{
    QStringList args;
    for (const Formula& a : n.argumentos)
        args << Describe(a);
    const QString lista = QLatin1Char('[') + args.join(QLatin1Char('|')) + QLatin1Char(']');
    switch (n.tipo) {
    case TipoNodoFormula::Caracter: return n.texto;
    case TipoNodoFormula::Texto: return QLatin1Char('"') + n.texto + QLatin1Char('"');
    case TipoNodoFormula::Escapado: return QLatin1Char('\\') + n.texto;
    case TipoNodoFormula::EspacioFino: return QStringLiteral("thin");
    case TipoNodoFormula::Sobrebarra: return QStringLiteral("bar:") + n.texto;
    case TipoNodoFormula::PuntoEncima: return QStringLiteral("dot:") + n.texto;
    case TipoNodoFormula::Flecha: return QStringLiteral("vec:") + n.texto;
    case TipoNodoFormula::Integral: return QStringLiteral("int");
    case TipoNodoFormula::Doble: return QStringLiteral("dob") + lista;
    case TipoNodoFormula::Mitad: return QStringLiteral("mit") + lista;
    case TipoNodoFormula::Exponente: return QStringLiteral("exp") + lista;
    case TipoNodoFormula::Subindice: return QStringLiteral("sub") + lista;
    case TipoNodoFormula::Indices: return QStringLiteral("ind") + lista;
    case TipoNodoFormula::Fraccion: return QStringLiteral("frc") + lista;
    case TipoNodoFormula::Llave: return QStringLiteral("key") + lista;
    case TipoNodoFormula::Limite: return QStringLiteral("lim") + lista;
    // Columns come first, as in the command itself: "@mat[2,1,ab,c]" is one row of two cells.
    case TipoNodoFormula::Matriz: return QStringLiteral("mat%1x%2").arg(n.columnas).arg(n.filas) + lista;
    case TipoNodoFormula::Parentesis:
        // Both glyphs are filled in by a single arg call; chained calls would replace again inside
        // a glyph that happened to contain a "%2".
        return QStringLiteral("par<%1><%2>").arg(DescribeDelimitador(n.izquierdo), DescribeDelimitador(n.derecho)) +
               lista;
    case TipoNodoFormula::Raiz: return QStringLiteral("sqr") + lista;
    case TipoNodoFormula::Simbolo: return QStringLiteral("sym'") + SimboloAUnicode(n.texto) + QLatin1Char('\'');
    }
    // Reached only with a value outside the enumeration. The switch has no default, so compilers
    // that check enumerations can warn when a new node type lacks a case.
    return {};
}

// A blank in the formula is a node too, so it shows as three blanks in a row between its
// neighbours. An empty argument gives an empty string, which is why "@lim[x,,]" reads "lim[x||]".
QString Describe(const Formula& f)
{
    QStringList r;
    for (const NodoFormula& n : f)
        r << DescribeNodo(n);
    return r.join(QLatin1Char(' '));
}

// Returns the tree's description, or "ERROR number: description" when there is no tree, so good
// and faulty formulas can share one table.
QString Lee(const QString& texto)
{
    const AnalisisFormula a = AnalizaFormula(texto);
    if (!a.formula)
        return QStringLiteral("ERROR %1: %2").arg(a.numeroError).arg(a.error);
    return Describe(*a.formula);
}

// Adds one "]" per level, so the opening text must leave exactly one bracket open. It may carry
// leading arguments: "@frc[1," with 2 levels gives "@frc[1,@frc[1,x]]".
QString Anidada(const QString& apertura, int niveles)
{
    return apertura.repeated(niveles) + QStringLiteral("x") + QString(QLatin1Char(']')).repeated(niveles);
}

// Writes exactly as many cells as the size asks for, so no comma is missing and the size alone
// decides the outcome: 2 columns and 1 row give "@mat[2,1,x,x]".
QString MatrizDe(int columnas, int filas)
{
    QStringList celdas;
    for (int i = 0; i < columnas * filas; ++i)
        celdas << QStringLiteral("x");
    return QStringLiteral("@mat[%1,%2,").arg(columnas).arg(filas) + celdas.join(QLatin1Char(',')) + QLatin1Char(']');
}

struct CasoLectura {
    const char* formula;
    const char* esperado;
};

// Some rows fix which error wins. "@frc[@abc[x]]" reports the missing comma, not the unknown
// command inside it, while "@mat[2,2,a,@abc[x],c]" reports the unknown command although a cell is
// missing too. Changing the order in which arguments are split and read would alter these
// messages.
TEST(FormulaLenguaje, ConstruccionesYErrores)
{
    // The last argument keeps surplus commas as text. A syntax error quotes at most 20 characters
    // from where "[" was expected, so the alphabet row stops at "s". Sizes are rounded, with 0.5
    // going to 0: "@mat[1.6,0.5,a,b]" becomes 2 x 0 and its cells vanish. "@int" takes no
    // argument, so brackets after it are plain characters. The surrogate pair in the U+1D465 row
    // must stay one node.
    const CasoLectura casos[] = {
        {"", ""},
        {"x@exp[2]", "x exp[2]"},
        {"@FRC[a,b]", "frc[a|b]"},
        {"@frc [a,b]", "ERROR -1: Error de sintaxis:  [a,b]"},
        {"@frc(abcdefghijklmnopqrstuvwxyz)", "ERROR -1: Error de sintaxis: (abcdefghijklmnopqrs"},
        {"@dob", "ERROR -1: Error de sintaxis: "},
        {"@frc[a]", "ERROR -1: Error de sintaxis: falta una coma."},
        {"@frc[a,b", "ERROR -1: Error de sintaxis: corchete no cerrado."},
        {"@frc[a,@exp[b]", "ERROR -1: Error de sintaxis: corchete no cerrado."},
        {"@frc[a,b,c]", "frc[a|b , c]"},
        {"@frc[@frc[1,2],3]", "frc[frc[1|2]|3]"},
        {"@frc[@abc[x]]", "ERROR -1: Error de sintaxis: falta una coma."},
        {"@abc[x]", "ERROR -1: Figura no reconocida: @abc"},
        {"@Abc[x]", "ERROR -1: Figura no reconocida: @Abc"},
        {"@fr", "ERROR -1: Figura no reconocida: @fr"},
        {"a@", "ERROR -1: Figura no reconocida: @"},
        {"@abc x", "ERROR -1: Figura no reconocida: @abc"},
        {"@int@ind[b,a]", "int ind[b|a]"},
        {"@INT[x]", "int [ x ]"},
        {"@lim[@sym[229],i=1,n]", "lim[sym'∑'|i = 1|n]"},
        {"@lim[x,,]", "lim[x||]"},
        {"@mat[2,2,a,b,c,d]", "mat2x2[a|b|c|d]"},
        {"@mat[2,2,a,b,c]", "ERROR -1: Error de sintaxis: falta una coma."},
        {"@mat[2,2,a,b,c,d,e]", "mat2x2[a|b|c|d , e]"},
        {"@mat[2,2,a,@abc[x],c]", "ERROR -1: Figura no reconocida: @abc"},
        {"@mat[1.6,0.5,a,b]", "mat2x0[]"},
        {"@mat[1,1]", "ERROR -1: Error de sintaxis: falta una coma."},
        {"@mat[1,1,@mat[1,1,x]]", "ERROR -1: No se permiten matrices recursivas."},
        {"@mat[1,1,@frc[@mat[1,1,x],2]]", "ERROR -1: No se permiten matrices recursivas."},
        {"@mat[1,1,x]@mat[1,1,y]", "mat1x1[x] mat1x1[y]"},
        {"@par[1,2,x]", "par<(><)>[x]"},
        {"@par[5,6,x]", "par<{><}>[x]"},
        {"@par[7,7,x]", "par<|><|>[x]"},
        {"@par[3,4,x]", "par<[><]>[x]"},
        {"@par[8,44,x]", "par<S∫><,>[x]"},
        {"@par[,,x]", "par<><>[x]"},
        {"@par[0,9,x]", "par<><>[x]"},
        {"@par[1.5,256,x]", "par<><>[x]"},
        {"@par[40.4,297,x]", "par<(><S)>[x]"},  // 297 - 256 = 41, the symbol font's ")"
        {"@par[<,>,x]", "par<<><>>[x]"},
        {"@par[1,2,a,b]", "par<(><)>[a , b]"},
        {"@sym[p]", "sym'π'"},
        {"@sym[112]", "sym'π'"},
        {"@sym[20]", "sym'20'"},
        {"@sym[ 97 ]", "sym'α'"},
        {"@sym[abgD]", "sym'αβγΔ'"},
        {"@sym[256]", "ERROR 5: Llamada a procedimiento o argumento no válido"},
        {"\\@\\_\\\\", "\\@ \\_ \\\\"},
        {"a\\ b", "a thin b"},
        {"\\-x\\·y\\>v", "bar:x dot:y vec:v"},
        {"¯x\\¯", "bar:x \\¯"},
        {"_sen_ x", "\"sen\"   x"},
        {"_abc", "\"abc\""},
        {"a\U0001D465b", "a \U0001D465 b"},
        {"@sqr[@frc[1,x]]+@dob[A]@mit[b]@sub[i]@key[x,y]", "sqr[frc[1|x]] + dob[A] mit[b] sub[i] key[x|y]"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Lee(QString::fromUtf8(c.formula)), QString::fromUtf8(c.esperado)) << c.formula;
}

TEST(FormulaLenguaje, MatricesDeMasDeCienFilasOColumnas)
{
    // 100 is the last size accepted and 101 the first refused, in either direction. Only the first
    // nine characters are compared, which leaves out the hundred cells.
    EXPECT_EQ(Lee(MatrizDe(100, 1)).left(9), QStringLiteral("mat100x1["));
    EXPECT_EQ(Lee(MatrizDe(101, 1)), QStringLiteral("ERROR 9: El subíndice está fuera del intervalo"));
    EXPECT_EQ(Lee(MatrizDe(1, 101)), QStringLiteral("ERROR 9: El subíndice está fuera del intervalo"));
    // A size of 40000 is refused with 6 rather than 9, so overflow is detected before the limit of
    // 100 is applied.
    EXPECT_EQ(Lee(QStringLiteral("@mat[40000,1,x]")), QStringLiteral("ERROR 6: Desbordamiento"));
}

TEST(FormulaLenguaje, ElAnidamientoTieneUnLimiteQueSeInformaComoError)
{
    // Exactly the maximum depth still reads; one level more is refused below.
    EXPECT_EQ(Lee(Anidada(QStringLiteral("@exp["), kMaximoAnidamientoFormula)).left(8), QStringLiteral("exp[exp["));
    const QString demasiado =
        QStringLiteral("ERROR -1: Error de sintaxis: demasiados niveles de anidamiento.");
    EXPECT_EQ(Lee(Anidada(QStringLiteral("@exp["), kMaximoAnidamientoFormula + 1)), demasiado);
    // Deep enough to have overflowed the stack without the limit.
    EXPECT_EQ(Lee(Anidada(QStringLiteral("@frc[1,"), 200000)), demasiado);
    EXPECT_EQ(Lee(Anidada(QStringLiteral("@sqr["), 200000)), demasiado);

    // The same limit has to hold through the formula object, where the fault arrives as an
    // exception instead of a result.
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    f.Init(Anidada(QStringLiteral("@mit["), 100000));
    try {
        f.Size();
        // Without this the test would pass silently if Size returned normally.
        ADD_FAILURE() << "no error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), -1);
        EXPECT_EQ(QStringLiteral("ERROR -1: ") + e.Descripcion(), demasiado);
    }
}

// --- Measures on the fixed metrics: at size 10 a character is 100 wide, a
// line 200 high (TH), the ascent 160.

struct CasoMedida {
    const char* formula;
    // Ascent and descent count from the centre line, not the base line: a plain character gives
    // 100 and 100, half of the 200 line each way, although the font's ascent is 160.
    double ancho, ascenso, descenso;
};

// "@frc[1,2]" is its wider argument plus 100, and each side is 200 high plus a gap of 25, hence
// 225; a nested numerator 450 high gives 475. An exponent at 0.6 is 60 wide and 120 high, standing
// on the centre line, so "x@exp[2]" reaches 120 up and x's own 100 down. "@lim" takes its widest
// part, "i=1" at 3 x 60 = 180, and 100 + 120 each way. "@mat[2,1,ab,c]" adds column widths 200 and
// 100 and a gap of 100.
TEST(FormulaMedida, CajasAlrededorDeLaLineaCentral)
{
    const CasoMedida casos[] = {
        {"", 0, 0, 0},
        {"x", 100, 100, 100},
        {"x y", 300, 100, 100},
        {"a\\ b", 250, 100, 100},
        {"_sen_", 300, 100, 100},
        {"@frc[1,2]", 200, 225, 225},
        {"@frc[12,3]", 300, 225, 225},
        {"@frc[@frc[1,2],3]", 300, 475, 225},
        {"x@exp[2]", 160, 120, 100},
        {"x@sub[i]", 160, 100, 120},
        {"@ind[b,a]", 60, 120, 120},
        {"@dob[x]", 200, 200, 200},
        {"@mit[x]", 50, 50, 50},
        {"@int", 300, 200, 200},
        {"@int@ind[b,a]", 360, 200, 200},
        {"@key[a,b]", 200, 225, 225},
        {"@lim[@sym[229],i=1,n]", 180, 220, 220},
        {"@lim[x,,]", 100, 100, 100},
        {"@mat[2,2,a,b,c,d]", 300, 250, 250},
        {"@mat[2,1,ab,c]", 400, 100, 100},
        {"@sqr[x]", 250, 150, 100},
        {"@sym[p]", 100, 100, 100},
        {"@par[,,x]", 100, 100, 100},
        {"\\-x", 100, 100, 100},
    };
    // One object serves the whole table, so Init must discard the previous tree; otherwise a row
    // would get the measure of the row before it.
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    for (const auto& c : casos) {
        f.Init(QString::fromUtf8(c.formula));
        const MedidaFormula m = f.Mide();
        EXPECT_DOUBLE_EQ(m.ancho, c.ancho) << c.formula;
        EXPECT_DOUBLE_EQ(m.ascenso, c.ascenso) << c.formula;
        EXPECT_DOUBLE_EQ(m.descenso, c.descenso) << c.formula;
    }
}

// The base line lies 160 - 100 = 60 below the centre line. Size therefore adds 60 to the ascent
// and takes 60 from the descent: "x" gives 160 and 40. An empty formula gives 60 and -60, a total
// height of zero, so a negative depth is a legitimate result.
TEST(FormulaMedida, SizeDaAlturasSobreYBajoLaLineaBase)
{
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    f.Init(QStringLiteral("x"));
    f.Size();
    EXPECT_DOUBLE_EQ(f.SizeH, 100);
    EXPECT_DOUBLE_EQ(f.SizeV0, 160);  // the ascent of the text around it
    EXPECT_DOUBLE_EQ(f.SizeVF, 40);
    f.Init(QString());
    f.Size();
    EXPECT_DOUBLE_EQ(f.SizeH, 0);
    EXPECT_DOUBLE_EQ(f.SizeV0, 60);
    EXPECT_DOUBLE_EQ(f.SizeVF, -60);
    // Measuring must not print anything on the surface.
    EXPECT_TRUE(s.Textos().isEmpty());
}

TEST(FormulaMedida, LosDelimitadoresCrecenConElContenido)
{
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    // Content 200 high: at size 100 the glyphs are 1800 high without the
    // internal leading, so the delimiters are set at 100 x 200 / 1800.
    f.Init(QStringLiteral("@par[1,2,x]"));
    // The size comes to 11.11, so each delimiter is 111.11 wide and the total is about 322.22.
    EXPECT_NEAR(f.Mide().ancho, 100 + 2 * 100 * (200.0 / 1800 * 100) / 10, 1e-9);
    f.Init(QStringLiteral("@par[1,2,@frc[1,2]]"));
    const MedidaFormula m = f.Mide();
    // Content 450 high sets the delimiters at size 25, each 250 wide, 700 in all. They add no
    // height: the ascent stays at the fraction's own 225.
    EXPECT_NEAR(m.ancho, 200 + 2 * 100 * (450.0 / 1800 * 100) / 10, 1e-9);
    EXPECT_DOUBLE_EQ(m.ascenso, 225);
    // Measuring delimiters changes the font size, so the surface must have its own font back
    // afterwards.
    EXPECT_DOUBLE_EQ(s.FontSize(), 10);
    EXPECT_EQ(s.FontName(), QStringLiteral("Arial"));
}

// --- Drawing

TEST(FormulaDibujo, FraccionConSuBarraEnLaLineaCentral)
{
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    f.Init(QStringLiteral("@frc[1,2]"));
    // An arbitrary pen position, so that the checks at the end show Draw putting it back.
    s.CurrentX(7);
    s.CurrentY(9);
    // Base line 1160: the centre line is 1160 - 160 + 100 = 1100.
    f.Draw(1000, 1160);
    EXPECT_EQ(s.Registro(QStringLiteral("Line")), QStringList{QStringLiteral("Line 1000 1100 1200 1100 &H0")});
    // Text is placed by its top: 1100 - 25 - 200 = 875 for the numerator and 1100 + 25 = 1125 for
    // the denominator. Each digit is centred under or over the bar of 200, hence 1050.
    EXPECT_EQ(s.Textos(), (QStringList{QStringLiteral("1050 875 '1' Arial 10"), QStringLiteral("1050 1125 '2' Arial 10")}));
    EXPECT_DOUBLE_EQ(s.CurrentX(), 7);
    EXPECT_DOUBLE_EQ(s.CurrentY(), 9);
}

TEST(FormulaDibujo, ExponenteSobreLaLineaCentralYCursivaDeLasLetras)
{
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    f.Init(QStringLiteral("x@exp[2]"));
    f.Draw(1000, 1160);
    // The exponent is 120 high at size 6 and its bottom rests on the centre line at 1100, so its
    // top is at 980. The digit is upright; only the letter is italic.
    EXPECT_EQ(s.Textos(), (QStringList{QStringLiteral("1000 1000 'x' Arial 10 i"),
                                       QStringLiteral("1100 980 '2' Arial 6")}));
    EXPECT_FALSE(s.FontItalic());
}

TEST(FormulaDibujo, TextosYEscapadosSiguenLaCursivaVigente)
{
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    s.FontItalic(true);
    f.Init(QStringLiteral("_sen_ x\\@_y_"));
    f.Draw(0, 160);
    // The run ahead of the first plain character keeps the surface's italic. Runs and escaped
    // characters after it print upright, even right after the italic "x".
    EXPECT_EQ(s.Textos(), (QStringList{QStringLiteral("0 0 'sen' Arial 10 i"), QStringLiteral("300 0 ' ' Arial 10"),
                                       QStringLiteral("400 0 'x' Arial 10 i"), QStringLiteral("500 0 '@' Arial 10"),
                                       QStringLiteral("600 0 'y' Arial 10")}));
    EXPECT_TRUE(s.FontItalic());
    f.Size();
    // Five pieces: 300 for "sen" and 100 each for the blank, "x", "@" and "y".
    EXPECT_DOUBLE_EQ(f.SizeH, 700);
    EXPECT_TRUE(s.FontItalic());
}

TEST(FormulaDibujo, EspacioFinoEnAmbasPasadas)
{
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    f.Init(QStringLiteral("a\\ b"));
    f.Size();
    EXPECT_DOUBLE_EQ(f.SizeH, 250);
    f.Draw(0, 160);
    // The fine space prints nothing but moves "b" from 100 to 150, matching the 250 measured by
    // Size. If the two passes disagreed, the text after the formula would be misplaced.
    EXPECT_EQ(s.Textos(), (QStringList{QStringLiteral("0 0 'a' Arial 10 i"), QStringLiteral("150 0 'b' Arial 10 i")}));
}

TEST(FormulaDibujo, MatrizCentradaEnSusColumnas)
{
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    f.Init(QStringLiteral("@mat[2,2,a,bb,c,d]"));
    f.Draw(1000, 1160);
    // Height 2 x 200 + 100: the first row's centre line is 1100 - 250 + 100.
    EXPECT_EQ(s.Textos(), (QStringList{QStringLiteral("1000 850 'a' Arial 10 i"),
                                       QStringLiteral("1200 850 'b' Arial 10 i"), QStringLiteral("1300 850 'b' Arial 10 i"),
                                       QStringLiteral("1000 1150 'c' Arial 10 i"),
                                       QStringLiteral("1250 1150 'd' Arial 10 i")}));
}

TEST(FormulaDibujo, RaizYSimbolos)
{
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    f.Init(QStringLiteral("@sqr[x]@sym[p]@int"));
    f.Draw(0, 160);
    // Centre line 100; h = 200.
    EXPECT_EQ(s.Registro(QStringLiteral("Line")),
              (QStringList{QStringLiteral("Line 0 100 50 200 &H0"), QStringLiteral("Line 50 200 150 -50 &H0"),
                           QStringLiteral("Line 150 -50 250 -50 &H0")}));
    // The integral is set at twice the size, 400 high, and centred on the line at 100, so its top
    // is at -100.
    EXPECT_EQ(s.Textos(), (QStringList{QStringLiteral("150 0 'x' Arial 10 i"),
                                       QStringLiteral("250 0 'π' Times New Roman 10"),
                                       QStringLiteral("350 -100 '∫' Times New Roman 20")}));
    EXPECT_EQ(s.DrawWidth(), 1);
    EXPECT_EQ(s.FontName(), QStringLiteral("Arial"));
}

TEST(FormulaDibujo, ParentesisEscaladosYMarcasSobreLetras)
{
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    f.Init(QStringLiteral("@par[1,2,x]\\>v\\-y"));
    f.Draw(0, 160);
    const QStringList t = s.Textos();
    // Stops the test here on a wrong count, since the entries are read by index below. Both
    // delimiters are printed before the content, so t[2] is "x".
    ASSERT_EQ(t.size(), 7);
    // At size 11.11 the internal leading is 22.2: the delimiters' tops stand at 100 - 100 - 22.2.
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("0 -22.222222"))) << t[0].toStdString();
    EXPECT_TRUE(t[0].contains(QStringLiteral("'(' Arial 11.1111")));
    EXPECT_TRUE(t[1].startsWith(QStringLiteral("211.1111111 -22.22222222 ')' Arial 11.1111"))) << t[1].toStdString();
    EXPECT_TRUE(t[2].startsWith(QStringLiteral("111.1111111 0 'x'"))) << t[2].toStdString();
    EXPECT_TRUE(t[2].contains(QStringLiteral("'x' Arial 10 i")));
    EXPECT_TRUE(t[3].contains(QStringLiteral("'v' Arial 10")));
    // The arrow at half size, centred over the letter and raised.
    EXPECT_TRUE(t[4].contains(QStringLiteral("'→' Times New Roman 5")));
    // "v" starts at 322.22, after the two delimiters and "x". The arrow is 50 wide at size 5, so
    // centring it over a letter 100 wide adds 25.
    EXPECT_TRUE(t[4].startsWith(QStringLiteral("347.2222222 -20 "))) << t[4].toStdString();
    EXPECT_TRUE(t[6].startsWith(QStringLiteral("422.2222222 0 '¯' Arial 10"))) << t[6].toStdString();
}

TEST(FormulaDibujo, LineasGuiaEnCadaArgumento)
{
    SuperficieMedida s;
    cMultiControlFormula f;
    f.Ctrl = &s;
    f.DrawDebugLines = true;
    f.Init(QStringLiteral("@frc[1,2]"));
    f.Draw(1000, 1160);
    // One box for the whole formula and one for each of its two arguments. The whole formula's
    // comes first and spans 1100 - 225 to 1100 + 225.
    EXPECT_EQ(s.Registro(QStringLiteral("Box")).size(), 3);
    EXPECT_EQ(s.Registro(QStringLiteral("FilledBox")).size(), 3);
    EXPECT_EQ(s.Registro(QStringLiteral("Box"))[0], QStringLiteral("Box 1000 875 1200 1325 &HC0C0C0"));
}

// A formula that fails part-way leaves the font, the italic setting and the
// object as they were, in both passes, so the text after it prints normally.
TEST(FormulaDibujo, UnaFormulaQueFallaNoDejaRastro)
{
    // Each fault lies inside an argument, so it is met below the top level: a missing comma, an
    // unknown command, a symbol code above 255 and a matrix inside a matrix.
    const char* fallidas[] = {"x@exp[@frc[a]]", "@mat[2,1,x,@abc[y]]", "@dob[@par[1,2,@sym[300]]]",
                              "@mat[1,1,@exp[@mat[1,1,x]]]"};
    for (const char* texto : fallidas) {
        SuperficieMedida s;
        s.FontItalic(true);
        cMultiControlFormula f;
        f.Ctrl = &s;
        f.Init(QStringLiteral("ab"));
        f.Size();
        // The width of the last good formula must survive both the new Init and the failed Size.
        const double ancho = f.SizeH;
        f.Init(QString::fromUtf8(texto));
        EXPECT_THROW(f.Size(), ErrorEjecucion) << texto;
        EXPECT_DOUBLE_EQ(f.SizeH, ancho);
        s.CurrentX(5);
        EXPECT_THROW(f.Draw(0, 160), ErrorEjecucion) << texto;
        // Nothing may be printed, not even the sound "x" ahead of a faulty exponent, so the fault
        // has to surface before drawing starts.
        EXPECT_TRUE(s.Textos().isEmpty()) << texto;
        EXPECT_EQ(s.FontName(), QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(s.FontSize(), 10);
        EXPECT_TRUE(s.FontItalic());
        EXPECT_DOUBLE_EQ(s.CurrentX(), 5);
        EXPECT_FALSE(f.InMatrix);
        // A later matrix in the same object is not taken for a nested one.
        f.Init(QStringLiteral("@mat[1,1,x]"));
        EXPECT_NO_THROW(f.Size());
        EXPECT_NO_THROW(f.Draw(0, 160));
    }
}

} // namespace
