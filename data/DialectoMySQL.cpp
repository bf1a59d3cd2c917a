#include "data/DialectoMySQL.h"

#include <cstring>
#include <vector>

namespace {

enum class Clase { Blanco, Literal, Palabra, Simbolo };

struct Pieza {
    Clase clase;
    QString texto;
};

bool EsDePalabra(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.isMark(); }

// Literals keep the backslash escapes the translator gave them.
std::vector<Pieza> Trocea(const QString& s)
{
    std::vector<Pieza> v;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        qsizetype j = i + 1;
        Clase clase = Clase::Simbolo;
        if (c.isSpace()) {
            while (j < n && s.at(j).isSpace())
                ++j;
            clase = Clase::Blanco;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            while (j < n) {
                const QChar d = s.at(j);
                if (d == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                ++j;
                if (d == c) {
                    if (j < n && s.at(j) == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            j = std::min(j, n);
            clase = Clase::Literal;
        } else if (c == QLatin1Char('[') && s.indexOf(QLatin1Char(']'), i + 1) > i) {
            j = s.indexOf(QLatin1Char(']'), i + 1) + 1;
            clase = Clase::Literal;   // a name between brackets
        } else if (EsDePalabra(c)) {
            while (j < n && EsDePalabra(s.at(j)))
                ++j;
            clase = Clase::Palabra;
        } else {
            for (const char* d : {"<=>", "<>", "!=", "<=", ">="})
                if (QStringView(s).mid(i, qsizetype(strlen(d))) == QLatin1String(d)) {
                    j = i + qsizetype(strlen(d));
                    break;
                }
        }
        v.push_back({clase, s.mid(i, j - i)});
        i = j;
    }
    return v;
}

class Etapa {
public:
    Etapa(std::vector<Pieza> p, int verdadero) : p_(std::move(p)), verdadero_(verdadero) {}

    QString Traduce()
    {
        MarcaAsignaciones();
        for (int i = 0; i < N(); ++i) {
            if (!EsPalabra(i, "true") && !EsPalabra(i, "false"))
                continue;
            const bool verdad = EsPalabra(i, "true");
            const int a = Ant(i);
            const int s = Sig(i);
            if (EsSimbolo(a, ".") || EsSimbolo(s, "."))
                continue; // a column of that name
            if (EsPalabra(a, "is") || (EsPalabra(a, "not") && EsPalabra(Ant(a), "is")))
                continue; // IS [NOT] TRUE already means any non-zero
            if (verdad && Comparacion(a)) {
                // "x = True" → "x <> 0"; "x <> True" → "x = 0".
                p_[size_t(a)].texto = EsSimbolo(a, "=") ? QStringLiteral("<>") : QStringLiteral("=");
                p_[size_t(i)].texto = QStringLiteral("0");
                continue;
            }
            if (verdad && Comparacion(s)) {
                p_[size_t(s)].texto = EsSimbolo(s, "=") ? QStringLiteral("<>") : QStringLiteral("=");
                p_[size_t(i)].texto = QStringLiteral("0");
                continue;
            }
            p_[size_t(i)].texto = verdad ? QString::number(verdadero_) : QStringLiteral("0");
        }
        QString r;
        for (const Pieza& x : p_)
            r += x.texto;
        return r;
    }

private:
    int N() const { return int(p_.size()); }
    bool EsPalabra(int i, const char* w) const
    {
        return i >= 0 && i < N() && p_[size_t(i)].clase == Clase::Palabra
            && p_[size_t(i)].texto.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool EsSimbolo(int i, const char* w) const
    {
        return i >= 0 && i < N() && p_[size_t(i)].clase == Clase::Simbolo && p_[size_t(i)].texto == QLatin1String(w);
    }
    int Sig(int i) const
    {
        ++i;
        while (i < N() && p_[size_t(i)].clase == Clase::Blanco)
            ++i;
        return i;
    }
    int Ant(int i) const
    {
        --i;
        while (i >= 0 && p_[size_t(i)].clase == Clase::Blanco)
            --i;
        return i;
    }
    // "=", "<>" or "!=" that compares (not one that assigns in a SET list).
    bool Comparacion(int i) const
    {
        if (EsSimbolo(i, "="))
            return !asigna_[size_t(i)];
        return EsSimbolo(i, "<>") || EsSimbolo(i, "!=");
    }
    // The first "=" of each assignment of an UPDATE's SET list assigns.
    void MarcaAsignaciones()
    {
        asigna_.assign(p_.size(), false);
        if (!EsPalabra(Sig(-1), "update"))
            return;
        int nivel = 0;
        bool enSet = false;
        bool espera = false;
        for (int i = 0; i < N(); ++i) {
            if (EsSimbolo(i, "(")) {
                ++nivel;
            } else if (EsSimbolo(i, ")")) {
                --nivel;
            } else if (nivel != 0) {
            } else if (EsPalabra(i, "set")) {
                enSet = espera = true;
            } else if (EsPalabra(i, "where") || EsPalabra(i, "order") || EsPalabra(i, "limit")) {
                enSet = espera = false;
            } else if (enSet && EsSimbolo(i, ",")) {
                espera = true;
            } else if (espera && EsSimbolo(i, "=")) {
                asigna_[size_t(i)] = true;
                espera = false;
            }
        }
    }

    std::vector<Pieza> p_;
    int verdadero_;
    std::vector<bool> asigna_;
};

} // namespace

QString TraduceSiNo(const QString& sql, int verdadero)
{
    return Etapa(Trocea(sql), verdadero).Traduce();
}
