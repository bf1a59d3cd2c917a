#pragma once
// The formula language of test types: grade and pass formulas evaluated
// against a table of named variables. Every operand, intermediate result and
// result is a text holding a number; stored grades depend on the exact texts.
#include <QString>
#include <array>

class cEvaluate {
public:
    static constexpr int MaxVariables = 100;

    // A number text, or the empty text for an unbalanced "(" or a formula
    // that is one unknown operand. Raises error 6 when a value goes beyond
    // the range of a double.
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

    QString EvaluaOperacion(const QString& texto, int posicion, int largo, const QString& operador) const;
    QString EvaluaOperando(const QString& texto) const;
    int IndiceVariable(const QString& nombre) const;

    int cuenta_ = 0;
    std::array<Variable, MaxVariables> variables_;
};
