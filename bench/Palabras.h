#pragma once
// How the bare floors split a run of text as the rich-text renderer does:
// a word ends after its trailing blanks, and may go on into the next run.
#include <QString>

namespace palabras {

// Calls pieza(desde, largo) for each piece of a word in s and fin() where a
// word ends within s; blanco says whether the text so far ends in a blank,
// and carries over from run to run.
template <class Pieza, class Fin>
void Parte(const QString& s, bool& blanco, Pieza&& pieza, Fin&& fin)
{
    int desde = 0;
    for (int i = 0; i <= int(s.size()); ++i) {
        const bool ultimo = i == int(s.size());
        if (!ultimo && !(blanco && s[i] != u' ')) {
            blanco = s[i] == u' ';
            continue;
        }
        if (i > desde)
            pieza(desde, i - desde);
        desde = i;
        if (!ultimo) {
            fin();
            blanco = false;
        }
    }
}

} // namespace palabras
