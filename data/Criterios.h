#pragma once
// Search criteria in the Access dialect, evaluated in memory over the rows of
// a recordset: columns, comparisons (=, <>, <, >, <=, >=), LIKE with * ? #
// and [..], IS [NOT] NULL, And/Or/Not, parentheses, and literals (text,
// number, #date#, True, False, Null).
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class cCriterio {
public:
    // Bounds of a text that can be read: longer, or nested deeper in
    // parentheses, Not and signs, is a syntax error.
    static constexpr int MaximoLargo = 65536;
    static constexpr int MaximoAnidamiento = 40;

    // Raises error 3077 (with the reason) when the text cannot be read.
    explicit cCriterio(const QString& texto);
    ~cCriterio();
    // resuelve gives a column's value; it raises when the column is unknown.
    bool Cumple(const std::function<QVariant(const QString&)>& resuelve) const;

    struct Nodo;

private:
    std::unique_ptr<Nodo> raiz_;
};

// Compares as the engine does: numbers as numbers, dates as dates, text
// without regard to case. Returns <0, 0, >0; nullopt when either is Null.
std::optional<int> ComparaValores(const QVariant& a, const QVariant& b);
// LIKE with the Access wildcards, without regard to case.
bool CumplePatron(const QString& texto, const QString& patron);
// Whether the criteria text holds a whole word "and" or "or" anywhere.
bool VariasCondiciones(const QString& texto);
