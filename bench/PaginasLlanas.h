#pragma once
// The printing benchmark's floor: a test's pages drawn with plain Qt, as fast
// as the same pages can be made. Its input is each question's text already
// as runs of one style, its formula already as a tree, and the answers and
// pictures as the database gives them; every run is measured in its own font
// (each text once), the words laid out in lines, the formula measured once
// per node, the questions put on pages as the printed test puts them, and
// each stretch of one style on a line drawn with one drawText.
#include "Palabras.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace llano {

// The fonts of a printed question: its text (the question's own in bold,
// its number), the answers, and the formula's (letters in italic, exponents
// at 0.6 of the size).
enum Letra {
    Texto,
    TextoNegrita,
    TextoNegritaCursiva,
    Numero,
    Formula,
    FormulaCursiva,
    Exponente,
    ExponenteCursiva,
    kLetras
};

struct Nodo {
    enum Tipo { Letras, Fraccion, Raiz, Elevado } tipo = Letras;
    QString texto; // Letras: characters of one font
    bool cursiva = false;
    std::vector<Nodo> arriba, abajo; // Fraccion: both; Raiz, Elevado: arriba
    // Measured once.
    double ancho = 0, ascenso = 0, descenso = 0;
};
using Fila = std::vector<Nodo>;

// A run of one font; a formula run holds its tree.
struct Tramo {
    Letra letra = Texto;
    QString texto;
    Fila* formula = nullptr; // measured in place
};

struct Pregunta {
    std::vector<Tramo> texto;
    std::array<QString, 6> respuestas;
    int numRespuestas = 0;
    int imagen = -1; // index of the picture, -1 none
};

// The page's measures in twips (1440 dpi: one unit a device pixel).
struct Hoja {
    double margenIzquierdo = 400, margenDerecho = 400, margenSuperior = 400, margenInferior = 400;
    std::vector<int> cuotas; // questions a page, page after page in turn; 0 no quota
};

class Paginas {
public:
    Paginas(QPdfWriter& pdf, const Hoja& hoja, const std::vector<QImage>& imagenes)
        : pdf_(pdf), hoja_(hoja), imagenes_(imagenes), pintor_(&pdf)
    {
        const struct {
            const char* familia;
            double tamaño;
            bool negrita, cursiva;
        } letras[kLetras] = {{"Arial", 10, false, false},          {"Arial", 10, true, false},
                             {"Arial", 10, true, true},            {"Arial", 18, true, false},
                             {"Times New Roman", 10, true, false}, {"Times New Roman", 10, true, true},
                             {"Times New Roman", 6, true, false},  {"Times New Roman", 6, true, true}};
        for (int i = 0; i < kLetras; ++i) {
            QFont f(QString::fromLatin1(letras[i].familia));
            f.setPointSizeF(letras[i].tamaño);
            f.setKerning(false);
            f.setBold(letras[i].negrita);
            f.setItalic(letras[i].cursiva);
            fuentes_[size_t(i)] = f;
            medidas_.emplace_back(f, &pdf);
            crudas_[size_t(i)] = QRawFont::fromFont(QFont(f, &pdf));
        }
        ancho_ = pdf.width();
        alto_ = pdf.height();
        pintor_.setPen(Qt::black);
    }

    // Lays every question out, puts them on pages and draws them; the number
    // of pages.
    int Dibuja(const std::vector<Pregunta>& preguntas)
    {
        std::vector<Colocada> colocadas(preguntas.size());
        for (size_t i = 0; i < preguntas.size(); ++i)
            Maqueta(preguntas[i], int(i) + 1, colocadas[i]);
        const double cuerpo = alto_ - hoja_.margenSuperior - hoja_.margenInferior;
        int paginas = 0, deficit = 0;
        for (size_t i = 0; i < colocadas.size();) {
            // As many as fit (at least one) up to the page's quota and what
            // earlier pages owe; the room left shared among them, but on a
            // last page short of its quota.
            const int cuota = hoja_.cuotas.empty() ? 0 : hoja_.cuotas[size_t(paginas) % hoja_.cuotas.size()];
            const int maximo = cuota == 0 ? 0 : deficit + cuota;
            size_t fin = i;
            double usada = 0;
            while (fin < colocadas.size() && (fin == i || usada + colocadas[fin].altura <= cuerpo)
                   && (maximo == 0 || int(fin - i) < maximo))
                usada += colocadas[fin++].altura;
            const int puestas = int(fin - i);
            const bool ultima = fin == colocadas.size() && puestas < maximo;
            const double extra = ultima ? 0 : std::max(0.0, (cuerpo - usada) / puestas);
            deficit = cuota == 0 ? 0 : std::max(0, deficit + cuota - puestas);
            if (paginas++ > 0)
                pdf_.newPage();
            double y = hoja_.margenSuperior;
            for (; i < fin; ++i) {
                DibujaPregunta(colocadas[i], y, extra);
                y += colocadas[i].altura + extra;
            }
        }
        pintor_.end();
        return paginas;
    }

private:
    static constexpr double kSangria = 240, kColumnaImagen = 2835, kLetra = 567, kTextoRespuesta = 850.5,
                            kEntreTextoYRespuestas = 80;

    // One drawText of a laid-out question, from its top; parte 0 the text,
    // 1 the answers (they move down with the page's spare room).
    struct Trazo {
        Letra letra;
        QPointF donde;
        QString texto;
        int parte;
    };
    struct FormulaPuesta {
        const Fila* formula;
        QPointF donde; // its baseline
    };
    struct Colocada {
        const Pregunta* p = nullptr;
        int numero = 0;
        double x0 = 0, altura = 0;
        std::vector<Trazo> trazos;
        std::vector<FormulaPuesta> formulas;
    };

    // --- Measuring

    double Ancho(Letra l, const QString& s)
    {
        QHash<QString, double>& h = anchos_[size_t(l)];
        auto it = h.constFind(s);
        if (it == h.constEnd())
            it = h.insert(s, medidas_[size_t(l)].horizontalAdvance(s));
        return *it;
    }

    // A formula's nodes measured as the printed formula measures them: a run
    // of letters half its font's height above and below the axis, a
    // fraction's parts stacked on a bar, a root's radicand under its sign, an
    // exponent at 0.6 of the size above the axis.
    void MideFila(Fila& f, bool elevada, double& ancho, double& ascenso, double& descenso)
    {
        ancho = ascenso = descenso = 0;
        for (Nodo& n : f) {
            MideNodo(n, elevada);
            ancho += n.ancho;
            ascenso = std::max(ascenso, n.ascenso);
            descenso = std::max(descenso, n.descenso);
        }
    }

    void MideNodo(Nodo& n, bool elevada)
    {
        const Letra recta = elevada ? Exponente : Formula;
        switch (n.tipo) {
        case Nodo::Letras: {
            const Letra l = n.cursiva ? Letra(recta + 1) : recta;
            n.ancho = Ancho(l, n.texto);
            n.ascenso = n.descenso = medidas_[size_t(l)].height() / 2;
            break;
        }
        case Nodo::Elevado: {
            double a, s, d;
            MideFila(n.arriba, true, a, s, d);
            n.ancho = a;
            n.ascenso = s + d;
            n.descenso = 0;
            break;
        }
        case Nodo::Raiz: {
            double a, s, d;
            MideFila(n.arriba, elevada, a, s, d);
            const double h = s + d;
            n.ancho = 3 * h / 4 + a;
            n.ascenso = s + h / 4;
            n.descenso = d;
            break;
        }
        case Nodo::Fraccion: {
            double a1, s1, d1, a2, s2, d2;
            MideFila(n.arriba, elevada, a1, s1, d1);
            MideFila(n.abajo, elevada, a2, s2, d2);
            const double th = medidas_[size_t(recta)].height();
            n.ancho = std::max(a1, a2) + th / 2;
            n.ascenso = s1 + d1 + th / 8;
            n.descenso = s2 + d2 + th / 8;
            break;
        }
        }
    }

    // --- Laying out

    // The runs in lines from y between left and the right margin: words end
    // after their blanks, a line takes words while the next one fits, and a
    // line is as tall as its tallest piece. Each stretch of one run on a line
    // becomes one trazo. Returns the y below the text.
    double Parrafo(const std::vector<Tramo>& tramos, double y, double izquierda, double margenDerecho, int parte,
                   Colocada& c)
    {
        const double disponible = ancho_ - izquierda - margenDerecho;
        piezas_.clear();
        palabras_.clear();
        Palabra w;
        bool blanco = false;
        for (int t = 0; t < int(tramos.size()); ++t) {
            const Tramo& tr = tramos[size_t(t)];
            if (tr.formula) {
                // A formula joins the word it touches.
                double a, s, d;
                MideFila(*tr.formula, false, a, s, d);
                // Its box on the line: the axis half a blank above the text's
                // baseline in the formula's font.
                const QFontMetricsF& m = medidas_[Formula];
                const double corrimiento = m.ascent() - m.height() / 2;
                if (blanco) {
                    palabras_.push_back(w);
                    w = Palabra{0, 0, 0, int(piezas_.size()), 0};
                    blanco = false;
                }
                piezas_.push_back({tr.letra, t, 0, 0, a, s + corrimiento, d - corrimiento});
                AnotaPieza(w, piezas_.back());
                continue;
            }
            const QString& s = tr.texto;
            const QFontMetricsF& m = medidas_[size_t(tr.letra)];
            palabras::Parte(
                s, blanco,
                [&](int desde, int largo) {
                    piezas_.push_back({tr.letra, t, desde, largo, Ancho(tr.letra, s.mid(desde, largo)), m.ascent(),
                                       m.height() - m.ascent()});
                    AnotaPieza(w, piezas_.back());
                },
                [&] {
                    palabras_.push_back(w);
                    w = Palabra{0, 0, 0, int(piezas_.size()), 0};
                });
        }
        if (w.piezas)
            palabras_.push_back(w);
        size_t k = 0;
        while (k < palabras_.size()) {
            size_t fin = k;
            double ancho = 0, ascenso = 0, descenso = 0;
            while (fin < palabras_.size() && (fin == k || ancho + palabras_[fin].ancho <= disponible)) {
                ancho += palabras_[fin].ancho;
                ascenso = std::max(ascenso, palabras_[fin].ascenso);
                descenso = std::max(descenso, palabras_[fin].descenso);
                ++fin;
            }
            Linea(tramos, k, fin, izquierda, y + ascenso, parte, c);
            y += ascenso + descenso;
            k = fin;
        }
        return y;
    }

    struct Pieza {
        Letra letra;
        int tramo, desde, largo;
        double ancho, ascenso, descenso;
    };
    struct Palabra {
        double ancho = 0, ascenso = 0, descenso = 0;
        int primera = 0, piezas = 0;
    };

    static void AnotaPieza(Palabra& w, const Pieza& p)
    {
        w.ancho += p.ancho;
        w.ascenso = std::max(w.ascenso, p.ascenso);
        w.descenso = std::max(w.descenso, p.descenso);
        ++w.piezas;
    }

    void Linea(const std::vector<Tramo>& tramos, size_t desde, size_t hasta, double x, double base, int parte,
               Colocada& c)
    {
        const int p0 = palabras_[desde].primera;
        const int p1 = palabras_[hasta - 1].primera + palabras_[hasta - 1].piezas;
        int i = p0;
        while (i < p1) {
            const Pieza& a = piezas_[size_t(i)];
            const Tramo& tr = tramos[size_t(a.tramo)];
            if (tr.formula) {
                c.formulas.push_back({tr.formula, QPointF(x, base)});
                x += a.ancho;
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < p1 && piezas_[size_t(j)].tramo == a.tramo)
                ++j;
            const Pieza& z = piezas_[size_t(j - 1)];
            QStringView visible = QStringView(tr.texto).mid(a.desde, z.desde + z.largo - a.desde);
            if (j == p1)
                while (!visible.isEmpty() && visible.back() == u' ')
                    visible.chop(1);
            if (!visible.isEmpty())
                c.trazos.push_back({a.letra, QPointF(x, base), visible.toString(), parte});
            for (; i < j; ++i)
                x += piezas_[size_t(i)].ancho;
        }
    }

    void Maqueta(const Pregunta& p, int numero, Colocada& c)
    {
        c.p = &p;
        c.numero = numero;
        c.x0 = hoja_.margenIzquierdo + kSangria + (p.imagen >= 0 ? kColumnaImagen + kSangria : 0);
        const double derecho = hoja_.margenDerecho + kSangria;
        // From the question's top: its text, then the answers.
        double y = Parrafo(p.texto, kSangria, c.x0 + kLetra, derecho, 0, c) + kEntreTextoYRespuestas;
        const QFontMetricsF& m = medidas_[TextoNegrita];
        for (int i = 0; i < p.numRespuestas; ++i) {
            c.trazos.push_back({TextoNegrita, QPointF(c.x0 + kLetra, y + m.ascent()),
                                QString(QChar(u'a' + i)) + u'.', 1});
            respuesta_[0].texto = p.respuestas[size_t(i)];
            y = Parrafo(respuesta_, y, c.x0 + kTextoRespuesta, derecho, 1, c);
        }
        c.altura = y + kSangria;
    }

    // --- Drawing

    // A text's glyphs and their places, found once: the same lines come
    // back question after question, and a glyph run is drawn unshaped.
    const QGlyphRun& Glifos(Letra l, const QString& s)
    {
        QHash<QString, QGlyphRun>& h = glifos_[size_t(l)];
        auto it = h.constFind(s);
        if (it != h.constEnd())
            return *it;
        const QRawFont& f = crudas_[size_t(l)];
        const QList<quint32> indices = f.glyphIndexesForString(s);
        const QList<QPointF> avances = f.advancesForGlyphIndexes(indices);
        QList<QPointF> posiciones;
        posiciones.reserve(avances.size());
        QPointF p;
        for (const QPointF& a : avances) {
            posiciones.append(p);
            p += a;
        }
        QGlyphRun r;
        r.setRawFont(f);
        r.setGlyphIndexes(indices);
        r.setPositions(posiciones);
        return *h.insert(s, r);
    }

    void Texto_(Letra l, const QPointF& base, const QString& s) { pintor_.drawGlyphRun(base, Glifos(l, s)); }

    void Pluma(double ancho, Qt::PenCapStyle remate = Qt::FlatCap)
    {
        QPen p(Qt::black);
        p.setWidthF(ancho);
        p.setCapStyle(remate);
        pintor_.setPen(p);
    }

    // The formula's row from x on its axis y.
    void DibujaFila(const Fila& f, double x, double y, bool elevada)
    {
        for (const Nodo& n : f) {
            DibujaNodo(n, x, y, elevada);
            x += n.ancho;
        }
    }

    void DibujaNodo(const Nodo& n, double x, double y, bool elevada)
    {
        const Letra recta = elevada ? Exponente : Formula;
        const double th = medidas_[size_t(recta)].height();
        switch (n.tipo) {
        case Nodo::Letras: {
            const Letra l = n.cursiva ? Letra(recta + 1) : recta;
            Texto_(l, QPointF(x, y - th / 2 + medidas_[size_t(l)].ascent()), n.texto);
            break;
        }
        case Nodo::Elevado: {
            double d = 0;
            for (const Nodo& k : n.arriba)
                d = std::max(d, k.descenso);
            DibujaFila(n.arriba, x, y - d, true);
            break;
        }
        case Nodo::Raiz: {
            double a = 0, s = 0, d = 0;
            for (const Nodo& k : n.arriba) {
                a += k.ancho;
                s = std::max(s, k.ascenso);
                d = std::max(d, k.descenso);
            }
            const double h = s + d, techo = y - s - h / 4;
            Pluma(kPlumaFina);
            pintor_.drawLine(QPointF(x, y + d - h / 2), QPointF(x + h / 4, y + d));
            Pluma(2 * kPlumaMinima, Qt::RoundCap);
            pintor_.drawLine(QPointF(x + h / 4, y + d), QPointF(x + 3 * h / 4, techo));
            Pluma(kPlumaMinima);
            pintor_.drawLine(QPointF(x + 3 * h / 4, techo), QPointF(x + 3 * h / 4 + a, techo));
            DibujaFila(n.arriba, x + 3 * h / 4, y, elevada);
            break;
        }
        case Nodo::Fraccion: {
            double a1 = 0, d1 = 0, a2 = 0, s2 = 0;
            for (const Nodo& k : n.arriba) {
                a1 += k.ancho;
                d1 = std::max(d1, k.descenso);
            }
            for (const Nodo& k : n.abajo) {
                a2 += k.ancho;
                s2 = std::max(s2, k.ascenso);
            }
            const double r = th / 4, w = std::max(a1, a2);
            Pluma(kPlumaFina);
            pintor_.drawLine(QPointF(x, y), QPointF(x + w + 2 * r, y));
            DibujaFila(n.arriba, x + r + (w - a1) / 2, y - r / 2 - d1, elevada);
            DibujaFila(n.abajo, x + r + (w - a2) / 2, y + r / 2 + s2, elevada);
            break;
        }
        }
    }

    void DibujaPregunta(const Colocada& c, double y0, double extra)
    {
        // The frame: a thin rule all round.
        Pluma(kPlumaFina);
        pintor_.setBrush(Qt::NoBrush);
        // On whole pixels, as the printed page puts its frames.
        const double x1 = std::round(hoja_.margenIzquierdo), y1 = std::round(y0),
                     x2 = std::round(ancho_ - hoja_.margenDerecho), y2 = std::round(y0 + c.altura + extra);
        pintor_.drawRect(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1, y2 - y1));
        pintor_.setPen(Qt::black);
        Texto_(Numero, QPointF(c.x0, y0 + kSangria + extra / 3 + medidas_[Numero].ascent()),
               QString::number(c.numero));
        const double corrimiento[2] = {y0 + extra / 3, y0 + 2 * extra / 3};
        for (const Trazo& t : c.trazos)
            Texto_(t.letra, t.donde + QPointF(0, corrimiento[t.parte]), t.texto);
        for (const FormulaPuesta& f : c.formulas) {
            const QFontMetricsF& m = medidas_[Formula];
            const double y = f.donde.y() + corrimiento[0];
            DibujaFila(*f.formula, f.donde.x(), y - m.ascent() + m.height() / 2, false);
        }
        if (c.p->imagen < 0)
            return;
        const QImage& img = imagenes_[size_t(c.p->imagen)];
        const double W = kColumnaImagen, H = c.altura + extra - 2 * kSangria;
        if (img.isNull() || H <= 0)
            return;
        double ancho, alto;
        if (W / H < double(img.width()) / img.height()) {
            ancho = W;
            alto = W * img.height() / img.width();
        } else {
            alto = H;
            ancho = H * img.width() / img.height();
        }
        pintor_.drawImage(QRectF(hoja_.margenIzquierdo + kSangria + (W - ancho) / 2, y0 + kSangria + (H - alto) / 2,
                                 ancho, alto),
                          img);
    }

    // The printed page's pens: a thin rule of 8 printer pixels of 2.4 twips,
    // and the finest one pixel.
    static constexpr double kPlumaMinima = 2.4, kPlumaFina = 8 * 2.4;

    QPdfWriter& pdf_;
    Hoja hoja_;
    const std::vector<QImage>& imagenes_;
    QPainter pintor_;
    std::array<QFont, kLetras> fuentes_;
    std::vector<QFontMetricsF> medidas_;
    std::array<QRawFont, kLetras> crudas_;
    std::array<QHash<QString, double>, kLetras> anchos_;
    std::array<QHash<QString, QGlyphRun>, kLetras> glifos_;
    double ancho_ = 0, alto_ = 0;
    std::vector<Pieza> piezas_;
    std::vector<Palabra> palabras_;
    std::vector<Tramo> respuesta_{Tramo{}};
};

} // namespace llano
