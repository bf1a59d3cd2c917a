#pragma once
// The drawing-script interpreter: a small stack language that draws paths,
// boxes, ellipses, fills and text at a place of a drawing surface. Scripts
// work in points, X to the right and Y downwards from the origin given to
// Draw.
#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>

class SuperficieDibujo;

enum class TipoFichaGuion { Fin, Orden, Numero, Cadena, Otra, Variable, Comentario };

struct FichaGuion {
    TipoFichaGuion tipo = TipoFichaGuion::Fin;
    QString texto;
};

class cDrawScript {
public:
    // Run before the script: every run starts with a line width of 1 point.
    QString Init = QStringLiteral("1 linewidth");
    QString CMD;
    SuperficieDibujo* Ctrl = nullptr;

    // Runs Init and CMD with the origin at (left, top), in the surface's
    // scale. Width and height are not used: a script is neither scaled nor
    // clipped. An error of an operator (ErrorEjecucion) ends the run there,
    // leaving on the surface what was drawn until then.
    void Draw(double left, double top, double width = 0, double height = 0);
    QString GetVar(const QString& nombre) const;
    void SetVar(const QString& nombre, const QString& valor);
    static QString Version() { return QStringLiteral("1.0.50829"); }

    // Colour texts of the script operators: palette numbers, three or six
    // digits, "#RRGGBB", the colour names; -1 when invalid, -2 for "16".
    std::int32_t ParseScriptColor(const QString& texto) const;
    static QString ColorToHex(std::int32_t color);
    static int ColorByte(std::int32_t color, int indice);

    // What is left for inspection after a run.
    static constexpr int kMaximoPila = 100;
    static constexpr int kMaximoPuntos = 1000;   // points after the start
    static constexpr int kMaximoVariables = 100;
    int StackTop() const { return cima_; }
    // Entry 1 is the bottom.
    QString Pila(int i) const { return pila_[i - 1]; }
    int PathLast() const { return ultimoPunto_; }
    QPointF PathPoint(int i) const { return puntos_[i]; }
    int VariableCount() const { return numVariables_; }
    double LineWidthPoints() const { return anchoLinea_; }

    // The next token of a text from a position (for tests of the reader).
    static FichaGuion Ficha(const QString& texto, qsizetype& posicion);

private:
    void Ejecuta(const QString& orden);
    void Empuja(const QString& t);
    QString Saca();
    double SacaNumero();
    void AñadePunto(QPointF p);
    QPointF Ultimo() const { return puntos_[ultimoPunto_]; }
    int BuscaVariable(const QString& nombre) const;

    double PuntosAEscalaX(double v) const;
    double PuntosAEscalaY(double v) const;
    double EscalaAPuntosX(double v) const;
    double EscalaAPuntosY(double v) const;
    double EscalaAPixelesX(double v) const;
    double EscalaAPixelesY(double v) const;

    struct Variable {
        QString nombre;
        QString valor;
    };
    std::array<QString, kMaximoPila> pila_;
    int cima_ = 0;
    std::array<QPointF, kMaximoPuntos + 1> puntos_{};
    int ultimoPunto_ = 0;
    double origenX_ = 0, origenY_ = 0;
    std::array<Variable, kMaximoVariables> variables_;
    int numVariables_ = 0;
    double anchoLinea_ = 0;
};

// Numbers as the scripts write them: a point for decimals, no thousands
// separators, at most the given significant digits, no trailing zeros.
QString TextoNumeroGuion(double v, int digitos);
