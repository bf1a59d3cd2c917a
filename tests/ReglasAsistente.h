#pragma once
// The new-test wizard's words and rules, apart from its widgets: the message
// table, the coded entry and the readable line of a selection rule, and the
// reading of the rules into the request.
#include "tests/NuevoTest.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Entry n of the wizard's message table, in the current locale.
QString MensajeAsistente(int n);

struct ReglaAsistente {
    QString categ;        // path with its leading and trailing "/"
    QString clave;        // trimmed; "" = none
    int nivel = 0;        // position in the rule level list; 0 = any level
    QString nombreNivel;  // the level's name as the list shows it
    QString numPregs;     // trimmed, as typed; "" = none
};

// "categ=…", "clave=…", "nivel=…", "numpregs=…" joined by no-break spaces.
QString EntradaRegla(const ReglaAsistente& r);
// "Preguntas/Álgebra (Clave suma, nivel normal, 5 preguntas)".
QString LineaRegla(const ReglaAsistente& r);
// Decodes the store into the request's rules; a rule without a number gets
// the test's count.
void LeeReglas(const QStringList& entradas, DatosNuevoTest& d);

// The most rules a test may have.
inline constexpr int kMaxReglas = 100;

// The number a text holds by the program's regional reading, when it is a
// whole number from minimo to maximo.
bool EnteroEnRango(const QString& texto, int minimo, int maximo, int* valor = nullptr);
// Numeric by the regional reading and within the range (fractions pass).
bool NumeroEnRango(const QString& texto, double minimo, double maximo);
// The numeric prefix of a text rounded half to even; 0 when there is none.
std::int32_t ValorRedondeado(const QString& texto);
