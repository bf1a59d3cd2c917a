#pragma once
// Package versions as whole tenths (2.4 is 24), so that a limit is never a
// binary fraction compared with another, and written with a point whatever
// the locale.
#include <QString>

struct VersionPaquete {
    int decimas = 0;
    // False when the text had more decimals than one (2.45). The tenths
    // are then rounded up, so the version lies above the tenth below them:
    // it passes no limit it exceeds and equals none of the known versions.
    bool exacta = true;
    // The tenths shown: the value rounded to one decimal ("2.41" shows 2.4).
    int mostrada = 0;

    // At most the limit (in tenths).
    bool HastaDe(int limite) const { return decimas <= limite; }
    // Below it.
    bool MenorQue(int limite) const { return decimas < limite || (decimas == limite && !exacta); }
    // At least it, as the export side compares.
    bool DesdeDe(int d) const { return !MenorQue(d); }
    bool Es(int d) const { return exacta && decimas == d; }

    // The numeric value of the leading number of the text (a point is the
    // decimal separator); garbage reads as 0.
    static VersionPaquete DeTexto(const QString& texto);
    // A value handed in by a caller (2.4), rounded to the nearest tenth.
    static VersionPaquete DeValor(double valor);
    // The shown value with one decimal and a point, the integer part left
    // out when 0 (".5").
    QString Texto() const;
    float Valor() const { return static_cast<float>(decimas) / 10.0f; }
};
