#pragma once
// The formula language of test types: grade and pass formulas evaluated
// against a table of named variables. Every operand, intermediate result and
// result is a text holding a number; stored grades depend on the exact texts.
#include <QString>
#include <array>
#include <vector>

class cEvaluate {
public:
    static constexpr int MaxVariables = 100;
    // A formula longer, or with groups nested deeper, is a syntax error
    // (ErrorSintaxis) rather than a stack or time it cannot be given.
    static constexpr int MaximoLargo = 2000;
    static constexpr int MaximoAnidamiento = 40;

    // A number text, or the empty text for an unbalanced "(" or a formula
    // that is one unknown operand. Raises error 6 when a value goes beyond
    // the range of a double, and the syntax error (ErrorSintaxis::Numero)
    // for a formula beyond the bounds above.
    QString Evaluar(const QString& formula) const;

    // The value of a variable; the empty text when it is not defined.
    QString Var(const QString& nombre) const;
    // Replaces the value, or adds the variable in the next free slot. Once
    // 100 names exist a new one is dropped without error.
    void Var(const QString& nombre, const QString& valor);

    int NumVariables() const { return cuenta_; }

    // The conversions between numbers and texts that every operation uses.
    static double LeeNumero(const QString& texto);
    static QString EscribeNumero(double valor);

private:
    struct Variable {
        QString nombre; // lower case
        QString valor;
    };

    static constexpr unsigned TodosLosOperadores = 0xfff;
    QString Evalua(QStringView texto, int nivel, unsigned presentes) const;
    QString EvaluaGrupos(QStringView texto, const std::vector<qsizetype>& cierres, qsizetype desde,
                         qsizetype hasta, int nivel) const;
    QString EvaluaSinGrupos(QStringView texto, int nivel, unsigned presentes) const;
    // operador: its kind, by the order operators are looked for in.
    QString EvaluaOperacion(QStringView texto, qsizetype posicion, qsizetype largo, int operador, int nivel,
                            unsigned presentes) const;
    QString EvaluaOperando(QStringView texto) const;
    int IndiceVariable(const QString& nombre) const;

    int cuenta_ = 0;
    std::array<Variable, MaxVariables> variables_;
};
