/*
 * Lays out a marked-up text line by line and draws it on the surface in Ctrl. LayoutText serves
 * both DrawText and SizeText: it measures words with MeasureToken until one does not fit, settles
 * base line and alignment, and lets DrawLine and DrawToken go over the same stretch again.
 * Measuring stores word sizes, formulas and objects in order and drawing takes them by index, so
 * both passes must split words and count tags alike. Style tags act on the surface itself, hence
 * the font is saved before measuring a line and restored before drawing it. Faulty markup goes to
 * the error list.
 */
#include "richtext/cMultiControl.h"

#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QHash>
#include <cmath>

namespace {
const QChar AbreHT(0x00AB);  // «
const QChar CierraHT(0x00BB); // »

const QString MsgLlaves = QStringLiteral("Llaves no cerradas");
const QString MsgHipertexto = QStringLiteral("Referencia hipertextual no válida");
const QString MsgObjeto = QStringLiteral("Objeto sin etiqueta de inicio");

// Removes just the blank character at both ends; tabs and line breaks stay, unlike with trimmed().
QString QuitaBlancos(QStringView s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a).toString();
}

// The closing "}" of the tag opened at i, within [i, fin); -1 when none.
int CierreEtiqueta(const QString& t, int i, int fin)
{
    // A comment ends at the brace of "*}", so both characters must lie before fin. Starting at i +
    // 2 keeps "{*}" from closing itself.
    if (i + 1 < fin && t[i + 1] == u'*') {
        const int k = int(t.indexOf(QStringLiteral("*}"), i + 2));
        return k < 0 || k + 1 >= fin ? -1 : k + 1;
    }
    const int k = int(t.indexOf(u'}', i + 1));
    return k < 0 || k >= fin ? -1 : k;
}

// Name (upper case, with its colon) and argument of a tag body.
void PartesEtiqueta(const QString& cuerpo, QString& nombre, QString& arg)
{
    // Comments and expressions are recognised by their first character before any colon is looked
    // for, so "@a:b" is not split into a name and an argument.
    if (cuerpo.startsWith(u'*')) {
        nombre = QStringLiteral("*");
        arg.clear();
        return;
    }
    if (cuerpo.startsWith(u'@')) {
        nombre = QStringLiteral("@");
        arg = cuerpo.mid(1);
        return;
    }
    const int c = int(cuerpo.indexOf(u':'));
    if (c >= 0) {
        // Keeping the colon makes "T", back to the default, a different name from "T:", set a
        // value. The body "t: 14 " gives "T:" and "14".
        nombre = cuerpo.left(c + 1).toUpper();
        arg = QuitaBlancos(QStringView(cuerpo).mid(c + 1));
    } else {
        nombre = cuerpo.toUpper();
        arg.clear();
    }
}

// Changes whenever the fonts a name may stand for change: a font registered or
// removed, or a family substitution added, which the program does once the
// fonts are registered.
quint64 EstadoFuentes()
{
    static quint64 cambios = 0;
    static QPointer<QGuiApplication> escuchada;
    // Connects once per application object. The QPointer becomes null when the application is
    // destroyed, so a later one is connected in its turn, and the count goes up to make earlier
    // answers stale.
    if (qGuiApp && escuchada != qGuiApp) {
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { ++cambios; });
        escuchada = qGuiApp;
        ++cambios;
    }
    // Substitutions are covered by hashing their whole table; the multiplication spreads the small
    // counter over all the bits before the two are combined.
    return cambios * 0x9E3779B97F4A7C15ull ^ quint64(qHash(QFont::substitutions()));
}

bool FuenteDisponible(const QString& nombre)
{
    static QHash<QString, bool> conocidas;
    static quint64 estado = 0;
    if (nombre.trimmed().isEmpty())
        return false;
    // An answer holds only while the fonts stay as they were when it was given.
    if (const quint64 ahora = EstadoFuentes(); ahora != estado) {
        conocidas.clear();
        estado = ahora;
    }
    const auto it = conocidas.constFind(nombre);
    if (it != conocidas.constEnd())
        return *it;
    // A name without a family of its own still counts when a substitute is registered for it.
    const bool si = QFontDatabase::hasFamily(nombre) || !QFont::substitutes(nombre).isEmpty();
    conocidas.insert(nombre, si);
    return si;
}

int Redondea(double v)
{
    // Converting a double outside the range of int is undefined, so large values are held at two
    // thousand million on either side.
    const double r = RedondeaPar(v);
    if (r > 2e9)
        return 2000000000;
    if (r < -2e9)
        return -2000000000;
    return int(r);
}
}

double NumeroMarcado(const QString& campo) { return Val(campo); }

QString CampoMarcado(const QString& arg, int n)
{
    // Fields count from 1 and a missing one is empty. For "a,b,c" and n = 2 the loop leaves inicio
    // at 2, and the next comma, at 3, closes "b".
    int inicio = 0;
    for (int i = 1; i < n; ++i) {
        const int c = int(arg.indexOf(u',', inicio));
        if (c < 0)
            return {};
        inicio = c + 1;
    }
    const int c = int(arg.indexOf(u',', inicio));
    return c < 0 ? arg.mid(inicio) : arg.mid(inicio, c - inicio);
}

QString CamposDesde(const QString& arg, int n)
{
    // Same count as CampoMarcado, but the later commas are kept: "a,b,c" from 2 gives "b,c".
    int inicio = 0;
    for (int i = 1; i < n; ++i) {
        const int c = int(arg.indexOf(u',', inicio));
        if (c < 0)
            return {};
        inicio = c + 1;
    }
    return arg.mid(inicio);
}

cMultiControl::cMultiControl()
{
    // The program's folder can be asked for only once an application object exists; without one
    // the path stays empty.
    BasePath = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

cMultiControl::~cMultiControl() = default;

QString cMultiControl::Errors(int indice) const
{
    // Index 100 is allowed because that slot, past the hundred ordinary messages, holds the notice
    // that there were too many.
    if (indice < 0 || indice > 100)
        LanzaError(CodigoError::FueraDeIntervalo);
    return errorList_[std::size_t(indice)];
}

void cMultiControl::AddError(const QString& mensaje)
{
    // A message already in the list is not added again, so a mistake repeated through the text
    // takes one slot.
    for (int i = 0; i < errorCount_; ++i)
        if (errorList_[std::size_t(i)] == mensaje)
            return;
    // Once 100 messages are stored the count stays there, and further ones just set the notice in
    // the last slot.
    if (errorCount_ < 100)
        errorList_[std::size_t(errorCount_++)] = mensaje;
    else
        errorList_[100] = QStringLiteral("Demasiados errores");
}

// --- Units

double cMultiControl::ScaleMode2Points(double m) const
{
    if (!Ctrl)
        return 0;
    // A printer uses its own device resolution and a screen that of the program. At 15 twips per
    // pixel, 4 pixels are 60 twips, or 3 points.
    const double tpp = Ctrl->EsImpresora() ? Ctrl->TwipsPorPixelDispositivoX() : TwipsPorPixelX();
    switch (Ctrl->ScaleMode()) {
    case EscalaModo::Twips: return m / 20;
    case EscalaModo::Puntos: return m;
    case EscalaModo::Pixeles: return m * tpp / 20;
    default: return 0;
    }
}

double cMultiControl::PointsToScale(double p) const
{
    if (!Ctrl)
        return 0;
    // The inverse of ScaleMode2Points: 3 points at 15 twips per pixel are 4 pixels. A resolution
    // of 0 gives 0 instead of a division by zero.
    const double tpp = Ctrl->EsImpresora() ? Ctrl->TwipsPorPixelDispositivoX() : TwipsPorPixelX();
    switch (Ctrl->ScaleMode()) {
    case EscalaModo::Twips: return p * 20;
    case EscalaModo::Puntos: return p;
    case EscalaModo::Pixeles: return tpp > 0 ? p * 20 / tpp : 0;
    default: return 0;
    }
}

double cMultiControl::PixelsToScale(double n) const
{
    if (!Ctrl)
        return 0;
    // On a printer a pixel counts as a whole point, 20 twips, and not as a device dot; in pixel
    // mode the number is returned as it is on both.
    const bool impresora = Ctrl->EsImpresora();
    switch (Ctrl->ScaleMode()) {
    case EscalaModo::Twips: return impresora ? n * 20 : n * TwipsPorPixelX();
    case EscalaModo::Puntos: return impresora ? n : n * TwipsPorPixelX() / 20;
    case EscalaModo::Pixeles: return n;
    default: return 0;
    }
}

// --- Font state

cMultiControl::EstadoFuente cMultiControl::SaveFontState() const
{
    // Strike-through is not part of the state, so RestoreFontState leaves it alone. Ctrl must be
    // set before either is called.
    EstadoFuente e;
    e.color = Ctrl->ForeColor();
    e.nombre = Ctrl->FontName();
    e.tamaño = Ctrl->FontSize();
    e.negrita = Ctrl->FontBold();
    e.cursiva = Ctrl->FontItalic();
    e.subrayado = Ctrl->FontUnderline();
    return e;
}

void cMultiControl::RestoreFontState(const EstadoFuente& e)
{
    Ctrl->ForeColor(e.color);
    // Font properties are set only where they differ, so restoring an unchanged style does not
    // touch the font.
    if (Ctrl->FontName() != e.nombre)
        Ctrl->FontName(e.nombre);
    if (Ctrl->FontSize() != e.tamaño)
        Ctrl->FontSize(e.tamaño);
    if (Ctrl->FontBold() != e.negrita)
        Ctrl->FontBold(e.negrita);
    if (Ctrl->FontItalic() != e.cursiva)
        Ctrl->FontItalic(e.cursiva);
    if (Ctrl->FontUnderline() != e.subrayado)
        Ctrl->FontUnderline(e.subrayado);
}

// Ascent and blank size of the current font, measured once for each name, size, weight and slant
// and then found by a short search. LayoutText empties the list at its start, because the values
// are in the units of the surface being used.
const cMultiControl::MetricasFuente& cMultiControl::Metricas()
{
    const QString nombre = Ctrl->FontName();
    const double tamaño = Ctrl->FontSize();
    const bool negrita = Ctrl->FontBold(), cursiva = Ctrl->FontItalic();
    for (const auto& [clave, m] : metricas_)
        if (clave.tamaño == tamaño && clave.negrita == negrita && clave.cursiva == cursiva && clave.nombre == nombre)
            return m;
    // Colour and underline stay at their initial values and are not compared, since they do not
    // change the measures kept here.
    EstadoFuente clave;
    clave.nombre = nombre;
    clave.tamaño = tamaño;
    clave.negrita = negrita;
    clave.cursiva = cursiva;
    MetricasFuente m;
    const MetricasTexto tm = Ctrl->Metricas();
    m.altoBlanco = Ctrl->TextHeight(QStringLiteral(" "));
    // The ascent is taken as a share of the font's height and applied to the height that
    // TextHeight reports: 160 of 200 with a blank 200 high gives 160. A height of 0 gives 0
    // instead of a division by zero.
    m.ascenso = tm.Alto > 0 ? tm.Ascenso / tm.Alto * m.altoBlanco : 0;
    m.anchoBlanco = Ctrl->TextWidth(QStringLiteral(" "));
    metricas_.emplace_back(clave, m);
    return metricas_.back().second;
}

void cMultiControl::PonFuente(const QString& nombre)
{
    // A family the system does not know is refused: the font stays as it was.
    if (FuenteDisponible(nombre))
        Ctrl->FontName(nombre);
}

void cMultiControl::PonTamaño(double tamaño)
{
    // A size of 0, a negative one or one above 2160 is ignored and the current size stays.
    if (tamaño > 0 && tamaño <= 2160)
        Ctrl->FontSize(tamaño);
}

bool cMultiControl::AplicaEstilo(const QString& nombre, const QString& arg)
{
    // Style tags have one letter and perhaps a colon; the result tells the caller whether the tag
    // was handled here. The name must not be empty, which both callers check before.
    if (nombre.size() > 2)
        return false;
    const QChar c = nombre[0];
    const bool conArg = nombre.size() == 2;
    if (conArg && nombre[1] != u':')
        return false;
    // Without argument a tag toggles, so "{N}a{N}" switches bold on and off again; with one, any
    // number but 0 switches it on.
    const bool valor = conArg && NumeroMarcado(arg) != 0;
    switch (c.unicode()) {
    case 'N': Ctrl->FontBold(conArg ? valor : !Ctrl->FontBold()); return true;
    case 'C': Ctrl->FontItalic(conArg ? valor : !Ctrl->FontItalic()); return true;
    case 'U': Ctrl->FontUnderline(conArg ? valor : !Ctrl->FontUnderline()); return true;
    // True even when the font or size is refused: the tag is a known one and must not be reported
    // as an invalid code.
    case 'F': PonFuente(conArg ? arg : DefaultFont); return true;
    case 'T': PonTamaño(conArg ? NumeroMarcado(arg) : double(DefaultSize)); return true;
    default: return false;
    }
}

std::int32_t cMultiControl::ParseColor(const QString& texto)
{
    // The callers take a negative result as "no colour". The message is added just for the value
    // that means an unreadable text.
    const std::int32_t c = LeeColorTexto(texto, Ctrl ? Ctrl->ForeColor() : 0, DefaultColor, false);
    if (c == ColorMarcado::NoValido)
        AddError(QStringLiteral("Color no válido: ") + texto);
    return c;
}

// --- Text structure

QString cMultiControl::BreakAroundTables(const QString& texto)
{
    // Puts each table on lines of its own: a break goes before "{TB:" unless one is there already,
    // and another after "{\}" unless a "\r" follows. "a{TB:2}b{\}c" becomes three lines, "a",
    // "{TB:2}b{\}" and "c". LayoutText relies on this, since it looks for tables only at the start
    // of a line.
    static const QString abre = QStringLiteral("{TB:");
    static const QString cierra = QStringLiteral("{\\}");
    if (!texto.contains(abre) && !texto.contains(cierra))
        return texto;
    QString r;
    r.reserve(texto.size() + 16);
    const QStringView t(texto);
    const int n = int(texto.size());
    int hecho = 0; // copied up to here
    for (int i = int(texto.indexOf(u'{')); i >= 0; i = int(texto.indexOf(u'{', i + 1))) {
        if (i > 0 && texto[i - 1] != u'\n' && t.mid(i, 4) == abre) {
            r += t.mid(hecho, i - hecho);
            r += QStringLiteral("\r\n");
            hecho = i;
        } else if (t.mid(i, 3) == cierra) {
            // Now i stands on the closing brace, so the search for the next brace goes on after
            // the tag.
            i += 2;
            r += t.mid(hecho, i + 1 - hecho);
            hecho = i + 1;
            if (i + 1 >= n || texto[i + 1] != u'\r')
                r += QStringLiteral("\r\n");
        }
    }
    r += t.mid(hecho);
    return r;
}

// Gives the position after the word that starts at p, with the blanks that follow it. Blanks
// inside a tag do not end a word: in "{F:Times New Roman}a b" the first blank is at 8, but the tag
// closes at 18, so the search restarts at 19, finds the blank at 20 and the result is 21.
// Measuring and drawing both use it, which keeps their word counts equal.
int cMultiControl::FinPalabra(int p, bool anotaErrores)
{
    const QString& t = texto_;
    const int n = int(t.size());
    if (p >= n)
        return n;
    // A guillemet is a word by itself, so that a link can start or end in the middle of what would
    // be one word.
    if (t[p] == AbreHT || t[p] == CierraHT)
        return p + 1;
    auto separador = [&](int desde) {
        for (int i = desde; i < n; ++i) {
            const QChar c = t[i];
            if (c == u' ' || c == u'\r' || c == AbreHT || c == CierraHT)
                return i;
        }
        return n;
    };
    int e = separador(p);
    int desde = p;
    for (;;) {
        int b = -1;
        for (int i = desde; i < e; ++i)
            if (t[i] == u'{') {
                b = i;
                break;
            }
        if (b < 0)
            break;
        int fin;
        if (b + 1 < n && t[b + 1] == u'*') {
            const int k = int(t.indexOf(QStringLiteral("*}"), b + 2));
            fin = k < 0 ? -1 : k + 1;
        } else {
            fin = int(t.indexOf(u'}', b + 1));
        }
        // Another opening brace before the end means that this one was never closed; the word then
        // ends at the separator found so far.
        bool otra = false;
        if (fin >= 0)
            for (int i = b + 1; i < fin; ++i)
                if (t[i] == u'{') {
                    otra = true;
                    break;
                }
        if (fin < 0 || otra) {
            // LayoutText asks for the errors and DrawLine does not, as it goes over the same text
            // again.
            if (anotaErrores)
                AddError(MsgLlaves);
            break;
        }
        desde = fin + 1;
        e = separador(desde);
    }
    // The blanks belong to the word before them, so the next line starts with text and not with
    // blanks.
    while (e < n && t[e] == u' ')
        ++e;
    return e;
}

// --- Rendering

double cMultiControl::DrawText(const QString& texto, double y, double left, double right, double bottom)
{
    return LayoutText(texto, y, left, right, bottom, false);
}

double cMultiControl::SizeText(const QString& texto, double y, double left, double right, double bottom)
{
    // LayoutText returns the position below the last line; taking y away leaves the height.
    return LayoutText(texto, y, left, right, bottom, true) - y;
}

double cMultiControl::AnchoLineaDisponible() const
{
    // Has to be worked out again whenever a margin tag changes either edge, as MeasureToken does.
    return Ctrl->ScaleWidth() - BordeIzquierdoLinea() - rightMargin_;
}

void cMultiControl::ReiniciaLinea()
{
    lineWidth_ = lineAscent_ = lineDescent_ = 0;
    lineTokenCount_ = 0;
    // Each line starts with the alignment of its paragraph, because the last line of a justified
    // one is changed to the left on its own.
    lineAlign_ = paragraphAlign_;
    tokenWidths_.clear();
    tokenAscents_.clear();
    tokenDescents_.clear();
    formulas_.clear();
    objetos_.clear();
    formulaCount_ = objectCount_ = 0;
}

double cMultiControl::LayoutText(const QString& texto, double y, double left, double right, double bottom,
                                 bool soloMedir)
{
    if (!Ctrl)
        LanzaError(CodigoError::ObjetoNoEstablecido);
    Finished = true;
    // The breaks added around tables shift the text, so line and word positions from here on refer
    // to texto_ and not to the caller's text.
    texto_ = BreakAroundTables(texto);
    soloMedir_ = soloMedir;
    boxLeft_ = left;
    boxRight_ = right;
    // A negative bottom counts from the lower edge: -1 on a surface 15000 high gives 14999.
    boxBottom_ = bottom < 0 ? Ctrl->ScaleHeight() + bottom : bottom;
    // Starting values until a margin tag changes them: 10 points at each side, 30 for the first
    // line of a paragraph and 6 between paragraphs.
    leftMargin_ = left + PointsToScale(10);
    rightMargin_ = right + PointsToScale(10);
    firstLineLeft_ = left + PointsToScale(30);
    paragraphSpacing_ = PointsToScale(6);
    paragraphAlign_ = DefaultAlign;

    errorCount_ = 0;
    errorList_[100].clear();
    // Zones belong to the latest layout, so a call that only measures empties them as well.
    zones_.clear();
    inHypertext_ = false;
    hoverZone_ = pressedZone_ = -1;
    metricas_.clear();

    // The text starts in the default style, whatever the surface had, and that earlier style is
    // not put back on return.
    Ctrl->ForeColor(DefaultColor);
    Ctrl->FontName(DefaultFont);
    Ctrl->FontBold(false);
    Ctrl->FontItalic(false);
    Ctrl->FontSize(DefaultSize);
    Ctrl->FontStrikethru(false);
    Ctrl->FontTransparent(true);
    Ctrl->FontUnderline(false);

    // On a screen a bottom of exactly -1 means no limit, and the text may run past the edge; a
    // printer checks the limit in any case.
    const bool conFondo = bottom != -1 || Ctrl->EsImpresora();
    lineTop_ = y == -1 ? 0 : y;
    lineStart_ = 0;
    textPointer_ = 0;
    paragraphStart_ = true;
    const int n = int(texto_.size());

    // What a word's tags may change while it is measured, kept so that it can be undone if the
    // word moves to the next line.
    struct Instantanea {
        EstadoFuente fuente;
        int paragraphAlign, lineAlign;
        double leftMargin, rightMargin, firstLineLeft, paragraphSpacing, availableWidth;
    };

    for (;;) {
        if (lineStart_ >= n)
            return lineTop_;
        availableWidth_ = AnchoLineaDisponible();
        // Takes in the space above a paragraph, so that a background set on its first line covers
        // that space too.
        lineAreaTop_ = paragraphStart_ ? lineTop_ - paragraphSpacing_ : lineTop_;
        ReiniciaLinea();
        // Measuring applies the line's style tags to the surface; this is the style that drawing
        // must start from.
        const EstadoFuente guardada = SaveFontState();
        textPointer_ = lineStart_;
        // Several tables may follow one another. RenderTable has to move textPointer_ on, or the
        // loop would not end.
        while (QStringView(texto_).mid(textPointer_, 4).compare(u"{TB:", Qt::CaseInsensitive) == 0)
            RenderTable(soloMedir);
        // An empty paragraph has no words to give it a height, so it takes that of the current
        // font.
        if (textPointer_ < n && texto_[textPointer_] == u'\r') {
            lineAscent_ = FontAscent();
            lineDescent_ = AltoBlanco() - lineAscent_;
        }

        // The stretch of the last word accepted on the line, needed below to find its trailing
        // blanks.
        int ultimaInicio = -1, ultimaFin = -1;
        for (;;) {
            int fin = FinPalabra(lineStart_, true);
            // Guillemets take no width and are not counted as words; DrawLine skips them in the
            // same way when it counts.
            const bool guillemet = fin == lineStart_ + 1 && (texto_[lineStart_] == AbreHT || texto_[lineStart_] == CierraHT);
            if (!guillemet && fin > lineStart_) {
                // A word that moves to the next line takes its style tags with it.
                const Instantanea antes{SaveFontState(), paragraphAlign_, lineAlign_,   leftMargin_,     rightMargin_,
                                        firstLineLeft_,  paragraphSpacing_, availableWidth_};
                const std::size_t formulasAntes = formulas_.size(), objetosAntes = objetos_.size();
                // MeasureToken may move fin forward, when the word holds an object whose content
                // has blanks.
                const Medida m = MeasureToken(lineStart_, fin);
                // The first word of a line is accepted even if it is too wide; otherwise the line
                // would stay empty and the loop would never get past it.
                if (lineWidth_ + m.ancho > availableWidth_ && lineTokenCount_ > 0) {
                    RestoreFontState(antes.fuente);
                    paragraphAlign_ = antes.paragraphAlign;
                    lineAlign_ = antes.lineAlign;
                    leftMargin_ = antes.leftMargin;
                    rightMargin_ = antes.rightMargin;
                    firstLineLeft_ = antes.firstLineLeft;
                    paragraphSpacing_ = antes.paragraphSpacing;
                    availableWidth_ = antes.availableWidth;
                    // The word will be measured again on the next line and add its formulas and
                    // objects then; left here, they would shift the indexes that drawing relies
                    // on.
                    formulas_.resize(formulasAntes);
                    objetos_.resize(objetosAntes);
                    break;
                }
                tokenWidths_.push_back(m.ancho);
                tokenAscents_.push_back(m.ascenso);
                tokenDescents_.push_back(m.descenso);
                lineWidth_ += m.ancho;
                ++lineTokenCount_;
                lineAscent_ = std::max(lineAscent_, m.ascenso);
                lineDescent_ = std::max(lineDescent_, m.descenso);
                ultimaInicio = lineStart_;
                ultimaFin = fin;
            } else if (fin <= lineStart_ && lineStart_ < n && texto_[lineStart_] != u'\r') {
                fin = lineStart_ + 1;
            }
            lineStart_ = fin;
            if (lineStart_ >= n || texto_[lineStart_] == u'\r') {
                // The last line of a justified paragraph is set to the left instead of being
                // stretched.
                if (lineAlign_ == 3)
                    lineAlign_ = 0;
                break;
            }
        }

        const double alto = lineAscent_ + lineDescent_;
        // The line does not fit: the result is its top, and Finished tells the caller that text
        // remains. DrawLine has not run for it, so textPointer_ has not moved past its words.
        if (conFondo && lineTop_ + alto > boxBottom_) {
            Finished = false;
            return lineTop_;
        }
        // A line wholly above the surface is measured, to keep the positions below it right, but
        // it is not drawn and gets no zones.
        if (lineTop_ + alto > 0 && !soloMedir) {
            int blancos = 0;
            // Trailing blanks are not drawn, so their width is given back to the free space; a
            // line aligned right would otherwise end short of the margin. With no word on the line
            // ultimaFin is -1 and the loop does not start.
            for (int i = ultimaFin - 1; ultimaFin > 0 && i >= ultimaInicio && texto_[i] == u' '; --i)
                ++blancos;
            const double libre =
                availableWidth_ - lineWidth_ + (blancos ? Ctrl->TextWidth(QString(blancos, u' ')) : 0.0);
            // A justified line shares the free space among the gaps: three words and 300 free give
            // 150 for each of the two.
            gapWidth_ = lineTokenCount_ > 1 && lineAlign_ == 3 ? libre / (lineTokenCount_ - 1) : 0;
            baseline_ = lineTop_ + lineAscent_;
            const double izquierda = BordeIzquierdoLinea();
            switch (lineAlign_) {
            case 1: cursorX_ = izquierda + libre; break;
            case 2:
                // Centres a first line between the normal margins, without its indent. With
                // margins at 200 and 600 and 1000 free, the line starts at (200 + 600 + 1000) / 2
                // = 900.
                cursorX_ = paragraphStart_ ? (leftMargin_ + firstLineLeft_ + libre) / 2 : leftMargin_ + libre / 2;
                break;
            default: cursorX_ = izquierda; break;
            }
            // Back to the style at the start of the line, since DrawLine applies the same tags
            // again on its way.
            RestoreFontState(guardada);
            DrawLine(textPointer_, lineStart_);
        }
        if (lineStart_ < n && texto_[lineStart_] == u'\r') {
            lineTop_ += paragraphSpacing_;
            paragraphStart_ = true;
            // Line breaks are pairs, "\r" and "\n", and both characters are skipped.
            lineStart_ += 2;
        } else {
            paragraphStart_ = false;
        }
        lineTop_ += alto;
        // What lies below the surface would not be seen, so drawing stops there. Measuring goes
        // on, because it needs the full height.
        if (!soloMedir && bottom != -1 && lineTop_ > Ctrl->ScaleHeight()) {
            Finished = false;
            return lineTop_;
        }
    }
}

// --- Measuring a word

cMultiControl::Medida cMultiControl::MeasureToken(int inicio, int& fin)
{
    // Measures one word by going through its text and tags. Style and margin tags take effect as
    // they are met, so each piece is measured in its own font; LayoutText undoes them if the word
    // is rejected. Formulas and objects are stored for DrawToken, which must handle the same tags
    // in the same order.
    const QString& t = texto_;
    Medida m;
    // Pieces stand side by side on one base line: widths add up, while ascent and descent each
    // keep the largest.
    auto anota = [&](double ancho, double ascenso, double descenso) {
        m.ancho += ancho;
        m.ascenso = std::max(m.ascenso, ascenso);
        m.descenso = std::max(m.descenso, descenso);
    };
    auto texto = [&](const QString& s) {
        // An empty piece must not give the word the height of the font.
        if (s.isEmpty())
            return;
        const MetricasFuente& f = Metricas();
        anota(Ctrl->TextWidth(s), f.ascenso, f.altoBlanco - f.ascenso);
    };
    auto imagen = [&](const QString& nombre) {
        const int k = LoadCachedPicture(nombre);
        if (k < 0)
            return;
        // Pictures, sounds and objects stand three quarters above the base line: one 1000 high
        // takes 750 above and 250 below.
        const double h = AltoHolder(k);
        anota(AnchoHolder(k), h * 3 / 4, h / 4);
    };

    QString nombre, arg;
    int i = inicio;
    while (i < fin) {
        if (t[i] != u'{') {
            int j = int(t.indexOf(u'{', i));
            if (j < 0 || j > fin)
                j = fin;
            texto(t.mid(i, j - i));
            i = j;
            continue;
        }
        const int k = CierreEtiqueta(t, i, fin);
        // A brace that closes no tag is ordinary text, measured up to the next brace.
        if (k < 0) {
            int j = int(t.indexOf(u'{', i + 1));
            if (j < 0 || j > fin)
                j = fin;
            texto(t.mid(i, j - i));
            i = j;
            continue;
        }
        PartesEtiqueta(t.mid(i + 1, k - i - 1), nombre, arg);
        const int finEtiqueta = k + 1;
        i = finEtiqueta;
        if (nombre.isEmpty() || nombre == u"*")
            continue;
        if (nombre == u"@") {
            // Evaluate writes its result over its argument, hence the copy; without a handler the
            // expression itself is shown. DrawToken evaluates again, so the handler should give
            // the same text both times, or the width kept will not match.
            QString s = arg;
            if (Evaluate)
                Evaluate(s);
            texto(s);
            continue;
        }
        if (AplicaEstilo(nombre, arg))
            continue;
        if (nombre == u"J" || nombre == u"J:") {
            // Sets the current line as well as the paragraph, so the tag counts wherever it stands
            // in the line.
            paragraphAlign_ = lineAlign_ = nombre == u"J" ? int(DefaultAlign) : Redondea(NumeroMarcado(arg));
        } else if (nombre == u"MI:") {
            leftMargin_ = boxLeft_ + PointsToScale(NumeroMarcado(arg));
            // Lines after the first use this margin and the first one uses that of "MP:", so the
            // width changes at once just when the current line is concerned.
            if (!paragraphStart_)
                availableWidth_ = AnchoLineaDisponible();
        } else if (nombre == u"MP:") {
            firstLineLeft_ = boxLeft_ + PointsToScale(NumeroMarcado(arg));
            if (paragraphStart_)
                availableWidth_ = AnchoLineaDisponible();
        } else if (nombre == u"MD:") {
            rightMargin_ = boxRight_ + PointsToScale(NumeroMarcado(arg));
            availableWidth_ = AnchoLineaDisponible();
        } else if (nombre == u"MU:") {
            paragraphSpacing_ = PointsToScale(NumeroMarcado(arg));
        } else if (nombre == u"TA:") {
            // Drawing moves the pen to a fixed place, so what the word had gathered before the tab
            // no longer adds to its width.
            m.ancho = 0;
        } else if (nombre == u"SP:") {
            // Taken in the surface's own units and not in points, as DrawToken does.
            m.ancho += NumeroMarcado(arg);
        } else if (nombre == u"SY:") {
            const QString fuente = Ctrl->FontName();
            const double tamaño = Ctrl->FontSize();
            // The argument is measured in Symbol and the font put back, or the rest of the word
            // would be measured in Symbol as well.
            Ctrl->FontName(QStringLiteral("Symbol"));
            texto(arg);
            Ctrl->FontName(fuente);
            Ctrl->FontSize(tamaño);
        } else if (nombre == u"IU:" || nombre == u"ID:") {
            const double tamaño = Ctrl->FontSize();
            // The width is that of half-size text, but the heights noted below come from the full
            // font, which is set again first: with a blank 200 high, a lower index asks for 50
            // under the base line.
            Ctrl->FontSize(tamaño / 2);
            const double ancho = arg.isEmpty() ? 0.0 : Ctrl->TextWidth(arg);
            Ctrl->FontSize(tamaño);
            if (nombre == u"IU:")
                anota(ancho, FontAscent(), 0);
            else
                anota(ancho, AltoBlanco() / 4, AltoBlanco() / 4);
        } else if (nombre == u"L:") {
            // The first field of a link is its target; the label alone takes up room.
            texto(CamposDesde(arg, 2));
        } else if (nombre == u"P:") {
            texto(CampoMarcado(arg, 1));
        } else if (nombre == u"G:") {
            imagen(arg);
        } else if (nombre == u"B:" || nombre == u"H:") {
            imagen(CampoMarcado(arg, 1));
        } else if (nombre == u"S:") {
            if (hayCache_ && HaySonido()) {
                const double h = PointsToScale(snd0_->height());
                anota(PointsToScale(snd0_->width()), h * 3 / 4, h / 4);
            }
        } else if (nombre == u"FO:") {
            std::unique_ptr<FormulaMarcado> f;
            if (const auto& fabrica = FabricaDeFormulas())
                f = fabrica();
            if (f) {
                f->Ctrl = Ctrl;
                try {
                    f->Init(arg);
                    f->Size();
                    anota(f->SizeH, f->SizeV0, f->SizeVF);
                } catch (const ErrorEjecucion& e) {
                    // A formula that fails is reported here, with no size added to the word, and
                    // is then dropped.
                    AddError(QStringLiteral("Error de fórmula: ") + e.Descripcion());
                    f.reset();
                }
            }
            // A null entry is stored too, without an engine or after an error, so that the nth tag
            // still matches the nth entry when drawing.
            formulas_.push_back(std::move(f));
        } else if (nombre == u"O:") {
            Objeto o;
            o.ancho = PointsToScale(NumeroMarcado(CampoMarcado(arg, 1)));
            o.alto = PointsToScale(NumeroMarcado(CampoMarcado(arg, 2)));
            o.tipo = CamposDesde(arg, 3);
            bool hallado = false;
            // The content may hold blanks, where FinPalabra ended the word, so the end is moved
            // past the closing tag and reported to the caller through fin.
            const int cierre = BuscaFinObjeto(finEtiqueta, o.contenido, hallado);
            if (hallado) {
                i = cierre + 4;
                if (i > fin)
                    fin = i;
            }
            // The handler may change kind, content and size. The object is stored afterwards, so
            // DrawToken paints with the changed values.
            SizeObject(o.tipo, o.contenido, o.ancho, o.alto);
            anota(o.ancho, o.alto * 3 / 4, o.alto / 4);
            objetos_.push_back(std::move(o));
        } else if (nombre == u"/O") {
            // The closing tag of a well-formed object is jumped over together with its content, so
            // one met here has no opening.
            AddError(MsgObjeto);
        } else if (nombre == u"Q" || nombre == u"Q:" || nombre == u"W:" || nombre == u"GI:" || nombre == u"GD:" ||
                   nombre == u"!" || nombre == u"-" || nombre == u"\\") {
            // Drawn only, or separators outside a table.
        } else {
            AddError(QStringLiteral("Código no válido: ") + nombre);
        }
    }
    return m;
}

// Returns where the closing tag starts, and the caller adds its 4 characters. Objects do not nest:
// if another "{o:" comes before the closing tag, the result is -1 and encontrado is false.
int cMultiControl::BuscaFinObjeto(int desde, QString& contenido, bool& encontrado) const
{
    const int cierre = int(texto_.indexOf(QStringLiteral("{/o}"), desde, Qt::CaseInsensitive));
    encontrado = false;
    contenido.clear();
    if (cierre < 0)
        return -1;
    const int otro = int(texto_.indexOf(QStringLiteral("{o:"), desde, Qt::CaseInsensitive));
    if (otro >= 0 && otro < cierre)
        return -1;
    encontrado = true;
    contenido = texto_.mid(desde, cierre - desde);
    return cierre;
}

// --- Drawing a line

// Plain text that follows itself on a line that is not stretched, in one
// font and colour, is printed in one go from where its first piece was
// placed: the words after a style tag and before a closing one join the
// words around them. When the font pairs letters across the pieces
// (kerning), the run would not end where the pieces were measured, and each
// piece goes to its own place.
void cMultiControl::TramoTexto(double x, const QString& texto)
{
    if (!texto.isEmpty())
        tramo_.push_back({x, texto});
}

// Prints the pending pieces in the font and colour the surface has now, so it must be called
// before either changes.
void cMultiControl::VuelcaTramo()
{
    if (tramo_.empty())
        return;
    Ctrl->CurrentY(baseline_ - FontAscent());
    if (tramo_.size() > 1) {
        QString junto;
        for (const PiezaTramo& w : tramo_)
            junto += w.texto;
        // Distance from the first piece to the last plus the width of the last: pieces at 0 and
        // 200, the last 100 wide, measure 300, and the joined text must come to the same.
        const double medido = tramo_.back().x - tramo_.front().x + Ctrl->TextWidth(tramo_.back().texto);
        const double impreso = Ctrl->TextWidth(junto);
        // The margin is relative and tiny: it covers rounding in the sums, not real kerning.
        if (std::abs(impreso - medido) <= 1e-9 * std::max(1.0, std::abs(medido))) {
            Ctrl->CurrentX(tramo_.front().x);
            Ctrl->Print(junto);
            tramo_.clear();
            return;
        }
    }
    for (const PiezaTramo& w : tramo_) {
        Ctrl->CurrentX(w.x);
        Ctrl->CurrentY(baseline_ - FontAscent());
        Ctrl->Print(w.texto);
    }
    tramo_.clear();
}

// Goes over a measured stretch again and paints it. Words and guillemets are told apart exactly as
// in LayoutText, so tokenIndex_ meets the width and ascent stored for the same word.
void cMultiControl::DrawLine(int desde, int hasta)
{
    tokenIndex_ = 0;
    formulaCount_ = objectCount_ = 0;
    tramo_.clear();
    int p = desde;
    while (p < hasta) {
        int fin = FinPalabra(p, false);
        if (fin <= p)
            fin = p + 1;
        const QChar c = texto_[p];
        const bool guillemet = fin == p + 1 && (c == AbreHT || c == CierraHT);
        // The short way for words without tags on a line that is not stretched: the text waits in
        // the run and the cursor advances by the stored width.
        if (!guillemet && gapWidth_ == 0 && !QStringView(texto_).mid(p, fin - p).contains(u'{')) {
            const bool ultima = tokenIndex_ >= lineTokenCount_ - 1;
            int finTexto = fin;
            // The blanks that end a line are left out, or an underline would stick out past the
            // last word.
            if (ultima)
                while (finTexto > p && texto_[finTexto - 1] == u' ')
                    --finTexto;
            if (finTexto > p)
                TramoTexto(cursorX_, texto_.mid(p, finTexto - p));
            if (std::size_t(tokenIndex_) < tokenWidths_.size())
                cursorX_ += tokenWidths_[std::size_t(tokenIndex_)];
            ++tokenIndex_;
            p = fin;
            textPointer_ = p;
            continue;
        }
        // A guillemet changes colour and underline, so the text waiting has to go out first in the
        // old style.
        if (guillemet)
            VuelcaTramo();
        if (fin == p + 1 && c == AbreHT) {
            // The closing mark is looked for in the whole text and not just in this line, as a
            // link may run over several.
            const int cierre = int(texto_.indexOf(CierraHT, p + 1));
            if (cierre < 0) {
                AddError(MsgHipertexto);
                inHypertext_ = false;
            } else {
                // With a link already open the saved style is left alone; saving it again would
                // store the link's own colour and underline as the ones to go back to.
                if (inHypertext_) {
                    AddError(MsgHipertexto);
                } else {
                    savedUnderline_ = Ctrl->FontUnderline();
                    savedColor_ = Ctrl->ForeColor();
                    Ctrl->FontUnderline(true);
                    Ctrl->ForeColor(HT_Color);
                }
                hypertextLeft_ = cursorX_;
                inHypertext_ = true;
                hypertextTarget_ = texto_.mid(p + 1, cierre - p - 1);
            }
        } else if (fin == p + 1 && c == CierraHT) {
            if (!inHypertext_) {
                AddError(MsgHipertexto);
            } else {
                AddHotZone(hypertextLeft_, lineTop_, cursorX_, lineTop_ + lineAscent_ + lineDescent_, 0,
                           hypertextTarget_);
                Ctrl->FontUnderline(savedUnderline_);
                Ctrl->ForeColor(savedColor_);
                inHypertext_ = false;
            }
        } else {
            const bool ultima = tokenIndex_ >= lineTokenCount_ - 1;
            // The end may come back further on, when the word holds an object whose content has
            // blanks.
            fin = DrawToken(p, fin, ultima);
            if (!ultima)
                PrintBlankRun();
            cursorX_ += gapWidth_;
            ++tokenIndex_;
        }
        p = fin;
        textPointer_ = p;
    }
    VuelcaTramo();
    // A link that goes on to the next line gets a zone for the part on this one, and its next part
    // will start at the left margin. A link over two lines thus has two zones.
    if (inHypertext_) {
        AddHotZone(hypertextLeft_, lineTop_, cursorX_, lineTop_ + lineAscent_ + lineDescent_, 0, hypertextTarget_);
        hypertextLeft_ = leftMargin_;
    }
}

// Fills the gap after a word of a justified line with blanks, so that an underline runs on without
// breaks.
void cMultiControl::PrintBlankRun()
{
    if (gapWidth_ <= 0)
        return;
    // Blanks show only through their underline or strike-through line.
    if (!Ctrl->FontUnderline() && !Ctrl->FontStrikethru())
        return;
    const double blanco = Metricas().anchoBlanco;
    if (blanco <= 0)
        return;
    // Rounded up to cover the whole gap: 250 with blanks of 100 gives 2.5 and so 3 blanks.
    const double q = gapWidth_ / blanco;
    int n = int(std::floor(q));
    if (q > n)
        ++n;
    if (n <= 0)
        return;
    // DrawLine moves tokenIndex_ on after this call, so the index is still that of the word just
    // drawn.
    const double asc = std::size_t(tokenIndex_) < tokenAscents_.size() ? tokenAscents_[std::size_t(tokenIndex_)] : 0;
    Ctrl->CurrentY(baseline_ - asc);
    Ctrl->Print(QString(n, u' '));
}

// Draws one word with the tag order of MeasureToken, leaves cursorX_ after it and returns where it
// ends, which lies further on if an object's content was skipped.
int cMultiControl::DrawToken(int inicio, int fin, bool ultima)
{
    const QString& t = texto_;
    Ctrl->CurrentX(cursorX_);
    int finDibujo = fin;
    if (ultima)
        while (finDibujo > inicio && t[finDibujo - 1] == u' ')
            --finDibujo;
    const double ascPalabra =
        std::size_t(tokenIndex_) < tokenAscents_.size() ? tokenAscents_[std::size_t(tokenIndex_)] : 0;

    auto imprime = [&](const QString& s) {
        if (s.isEmpty())
            return;
        // On a line that is not stretched the text is held back to be printed together with its
        // neighbours, and the pen moves as if it had been printed.
        if (gapWidth_ == 0) {
            const double x = Ctrl->CurrentX();
            TramoTexto(x, s);
            Ctrl->CurrentX(x + Ctrl->TextWidth(s));
            return;
        }
        Ctrl->CurrentY(baseline_ - FontAscent());
        Ctrl->Print(s);
    };
    // Gives -1 and leaves position and size unset when the picture cannot be had; callers may use
    // them only for a result of 0 or more.
    auto imagen = [&](const QString& nombre, double& x, double& top, double& w, double& h) {
        const int k = LoadCachedPicture(nombre);
        if (k < 0)
            return -1;
        w = AnchoHolder(k);
        h = AltoHolder(k);
        x = Ctrl->CurrentX();
        top = baseline_ - h * 3 / 4;
        PaintCachePicture(k, x, top);
        Ctrl->CurrentX(x + w);
        return k;
    };
    // Prints a label in link style, puts the style back and records its zone. The kind is 0 for
    // links and 3 for popups; pictures and sounds record theirs as 1 and 2.
    auto etiquetaHT = [&](const QString& etiqueta, int kind, const QString& texto1) {
        const bool sub = Ctrl->FontUnderline();
        const std::int32_t col = Ctrl->ForeColor();
        Ctrl->FontUnderline(true);
        Ctrl->ForeColor(HT_Color);
        const double y = Ctrl->CurrentY();
        Ctrl->Print(etiqueta);
        const double derecha = Ctrl->CurrentX();
        const double alto = Ctrl->TextHeight(etiqueta);
        Ctrl->FontUnderline(sub);
        Ctrl->ForeColor(col);
        AddHotZone(cursorX_, y, derecha, y + alto, kind, texto1);
    };

    QString nombre, arg;
    int i = inicio;
    while (i < finDibujo) {
        if (t[i] != u'{') {
            int j = int(t.indexOf(u'{', i));
            if (j < 0 || j > finDibujo)
                j = finDibujo;
            imprime(t.mid(i, j - i));
            i = j;
            continue;
        }
        const int k = CierreEtiqueta(t, i, finDibujo);
        // An unclosed brace is printed as text together with the rest of the word.
        if (k < 0) {
            imprime(t.mid(i, finDibujo - i));
            break;
        }
        PartesEtiqueta(t.mid(i + 1, k - i - 1), nombre, arg);
        const int finEtiqueta = k + 1;
        i = finEtiqueta;
        if (nombre.isEmpty() || nombre == u"*")
            continue;
        // A tag may change font, colour or pen, so the waiting text goes out first. Comments do
        // not reach this line, and the text on both sides of one can still be joined.
        VuelcaTramo();
        Ctrl->CurrentY(baseline_ - FontAscent());
        if (nombre == u"@") {
            QString s = arg;
            if (Evaluate)
                Evaluate(s);
            Ctrl->CurrentY(baseline_ - ascPalabra);
            if (!s.isEmpty())
                Ctrl->Print(s);
        } else if (AplicaEstilo(nombre, arg)) {
        } else if (nombre == u"Q") {
            Ctrl->ForeColor(DefaultColor);
        } else if (nombre == u"Q:") {
            const std::int32_t c = ParseColor(arg);
            // With no valid colour the current one stays.
            if (c >= 0)
                Ctrl->ForeColor(c);
        } else if (nombre == u"SY:") {
            const QString fuente = Ctrl->FontName();
            const double tamaño = Ctrl->FontSize();
            Ctrl->FontName(QStringLiteral("Symbol"));
            // The height is set again because Symbol has its own ascent and its letters must stand
            // on the same base line.
            Ctrl->CurrentY(baseline_ - FontAscent());
            if (!arg.isEmpty())
                Ctrl->Print(arg);
            Ctrl->FontName(fuente);
            Ctrl->FontSize(tamaño);
            Ctrl->CurrentY(baseline_ - FontAscent());
        } else if (nombre == u"IU:") {
            const double tamaño = Ctrl->FontSize();
            // The pen's height was set from the full-size ascent above, so the small text starts
            // level with the top of the full letters.
            Ctrl->FontSize(tamaño / 2);
            if (!arg.isEmpty())
                Ctrl->Print(arg);
            Ctrl->FontSize(tamaño);
        } else if (nombre == u"ID:") {
            const double tamaño = Ctrl->FontSize();
            Ctrl->FontSize(tamaño / 2);
            // Taken after halving the size: with a full height of 200 the small text is 100 high,
            // is lowered by 100 and ends level with the bottom of the full letters.
            const double dy = AltoBlanco();
            Ctrl->CurrentY(Ctrl->CurrentY() + dy);
            if (!arg.isEmpty())
                Ctrl->Print(arg);
            Ctrl->CurrentY(Ctrl->CurrentY() - dy);
            Ctrl->FontSize(tamaño);
        } else if (nombre == u"SP:") {
            Ctrl->CurrentX(Ctrl->CurrentX() + NumeroMarcado(arg));
        } else if (nombre == u"TA:") {
            // Moves cursorX_ and not just the pen. The stored width counts from the tab on, so
            // adding it at the end puts the next word in the right place.
            cursorX_ = BordeIzquierdoLinea() + PointsToScale(NumeroMarcado(arg));
            Ctrl->CurrentX(cursorX_);
        } else if (nombre == u"L:") {
            etiquetaHT(CamposDesde(arg, 2), 0, CampoMarcado(arg, 1));
        } else if (nombre == u"P:") {
            etiquetaHT(CampoMarcado(arg, 1), 3, CamposDesde(arg, 2));
        } else if (nombre == u"G:") {
            double x, top, w, h;
            imagen(arg, x, top, w, h);
        } else if (nombre == u"B:") {
            double x, top, w, h;
            // The zone ends 3 units before the right and lower edges of the picture.
            if (imagen(CampoMarcado(arg, 1), x, top, w, h) >= 0)
                AddHotZone(x, top, x + w - 3, top + h - 3, 1, CampoMarcado(arg, 1), CampoMarcado(arg, 2),
                           CamposDesde(arg, 3));
        } else if (nombre == u"H:") {
            double x, top, w, h;
            if (imagen(CampoMarcado(arg, 1), x, top, w, h) >= 0)
                AddImageMapZones(x, top, CamposDesde(arg, 2));
        } else if (nombre == u"GI:" || nombre == u"GD:") {
            const int h = LoadCachedPicture(CampoMarcado(arg, 1));
            if (h >= 0) {
                // The distance runs from the left edge for "GI:" and from the right one for "GD:":
                // on a width of 12000, a picture 2000 wide at 500 from the right starts at 9500.
                const double x = NumeroMarcado(CampoMarcado(arg, 2));
                const double px = Ctrl->CurrentX(), py = Ctrl->CurrentY();
                PaintCachePicture(h, nombre == u"GI:" ? x : Ctrl->ScaleWidth() - AnchoHolder(h) - x, lineTop_);
                // The picture stands outside the flow of the text, so the pen goes back to where
                // it was.
                Ctrl->CurrentX(px);
                Ctrl->CurrentY(py);
            }
        } else if (nombre == u"S:") {
            if (hayCache_ && HaySonido()) {
                const double w = PointsToScale(snd0_->width()), h = PointsToScale(snd0_->height());
                const double x = Ctrl->CurrentX(), top = baseline_ - h * 3 / 4;
                PintaSonido(false, x, top);
                AddHotZone(x, top, x + w - 1, top + h - 1, 2, arg);
                Ctrl->CurrentX(x + w);
            }
        } else if (nombre == u"W:") {
            const std::int32_t c = ParseColor(arg);
            const double px = Ctrl->CurrentX(), py = Ctrl->CurrentY();
            // Covers the full width from the top of this line's area down. An argument that gives
            // no colour is used as the name of a picture to tile.
            if (c >= 0)
                Ctrl->FilledBox(0, lineAreaTop_, Ctrl->ScaleWidth(), Ctrl->ScaleHeight(), c);
            else
                TileBackground(CampoMarcado(arg, 1), lineAreaTop_, Redondea(NumeroMarcado(CampoMarcado(arg, 2))));
            Ctrl->CurrentX(px);
            Ctrl->CurrentY(py);
        } else if (nombre == u"FO:") {
            // The count goes up even for a null entry, so the formulas after a failed one keep
            // their places.
            if (formulaCount_ < formulas_.size()) {
                FormulaMarcado* f = formulas_[formulaCount_++].get();
                if (f) {
                    try {
                        const double x = Ctrl->CurrentX();
                        f->Ctrl = Ctrl;
                        f->Draw(x, baseline_);
                        // The pen advances by the measured width, wherever Draw may have left it.
                        Ctrl->CurrentX(x + f->SizeH);
                    } catch (const ErrorEjecucion&) {
                    }
                }
            }
        } else if (nombre == u"O:") {
            QString contenido;
            bool hallado = false;
            // Searched again just to skip the content; what is painted comes from objetos_, where
            // ObjectSize may have changed it.
            const int cierre = BuscaFinObjeto(finEtiqueta, contenido, hallado);
            if (hallado) {
                i = cierre + 4;
                if (i > fin)
                    fin = i;
                // Widened too, so that the loop goes on with whatever follows the object in the
                // word.
                if (i > finDibujo)
                    finDibujo = i;
            }
            if (objectCount_ < objetos_.size()) {
                const Objeto& o = objetos_[objectCount_++];
                const double left = Ctrl->CurrentX();
                DrawObject(o.tipo, o.contenido, left, baseline_ - o.alto * 3 / 4, o.ancho, o.alto);
                Ctrl->CurrentX(left + o.ancho);
            }
        }
    }
    // Advances by the stored width and not by the pen's position, which keeps the words where the
    // line breaking placed them.
    if (std::size_t(tokenIndex_) < tokenWidths_.size())
        cursorX_ += tokenWidths_[std::size_t(tokenIndex_)];
    return fin;
}

// --- Embedded objects

void cMultiControl::SizeObject(QString& tipo, QString& contenido, double& ancho, double& alto)
{
    // Blanks in front of the kind are ignored. A drawing script keeps the size of its tag, so the
    // host is not asked.
    const QString primera = tipo.trimmed().section(u' ', 0, 0, QString::SectionSkipEmpty).toLower();
    if (primera == u"drawscript")
        return;
    if (!ObjectSize)
        return;
    try {
        SuperficieDibujo* destino = Ctrl;
        ObjectSize(tipo, contenido, destino, ancho, alto);
    } catch (const ErrorEjecucion& e) {
        AddError(QStringLiteral("Error de objeto: ") + e.Descripcion());
    }
}

// Takes copies of kind, content and box, so changes made by the handler do not reach the stored
// object.
void cMultiControl::DrawObject(QString tipo, QString contenido, double left, double top, double ancho, double alto)
{
    const int drawWidth = Ctrl->DrawWidth();
    const std::int32_t fillColor = Ctrl->FillColor();
    const int fillStyle = Ctrl->FillStyle();
    const EstadoFuente fuente = SaveFontState();
    try {
        const QString primera = tipo.trimmed().section(u' ', 0, 0, QString::SectionSkipEmpty).toLower();
        if (primera == u"drawscript") {
            // Without a script engine nothing is painted, but DrawToken still leaves the room of
            // the box.
            if (const auto& fabrica = FabricaDeGuiones()) {
                if (auto guion = fabrica()) {
                    guion->Ctrl = Ctrl;
                    guion->CMD = contenido;
                    guion->Draw(left, top, ancho, alto);
                }
            }
        } else if (ObjectPaint) {
            SuperficieDibujo* destino = Ctrl;
            ObjectPaint(tipo, contenido, destino, left, top, ancho, alto);
        }
    } catch (const ErrorEjecucion& e) {
        AddError(QStringLiteral("Error de objeto: ") + e.Descripcion());
    }
    // Put back after an error as well, so a script that stops halfway does not change the text
    // that follows.
    Ctrl->DrawWidth(drawWidth);
    Ctrl->FillColor(fillColor);
    Ctrl->FillStyle(fillStyle);
    RestoreFontState(fuente);
}

// --- Continuing a text elsewhere

QString cMultiControl::CutAt(const QString& texto, std::int32_t posicion)
{
    // Gives the text from a position on, with the earlier style tags put in front so that it goes
    // on in the same style. Positions count from 1, so below 2 there is nothing to cut. "{N}ab cd"
    // cut at 7 gives "{N}cd".
    if (posicion < 2)
        return texto;
    // Matched against the two characters after the brace: "N}" stands for "{N}" and "N:" for any
    // "{N:…}". These are style, colour, alignment, margin and background tags; others before the
    // cut are dropped.
    static const char* const conservadas[] = {"C}", "C:", "F}", "F:", "J}", "J:", "MI", "MD", "MP", "MU",
                                              "N}", "N:", "Q}", "Q:", "T}", "T:", "U}", "U:", "W:"};
    const int n = int(texto.size());
    const int objetivo = posicion - 1;
    QString kept;
    int i = 0;
    while (i < objetivo && i < n) {
        const QChar c = texto[i];
        if (c == u'{') {
            const int cierre = int(texto.indexOf(u'}', i + 1));
            const int otra = int(texto.indexOf(u'{', i + 1));
            // A brace counts as a tag only if it closes before another one opens; otherwise it is
            // passed over as a plain character.
            if (cierre >= 0 && (otra < 0 || cierre < otra)) {
                const QString dos = texto.mid(i + 1, 2).toUpper();
                bool conservar = false;
                for (const char* s : conservadas)
                    if (dos == QLatin1String(s)) {
                        conservar = true;
                        break;
                    }
                if (conservar) {
                    kept += texto.mid(i, cierre - i + 1);
                    i = cierre + 1;
                    continue;
                }
                if (dos == u"TB") {
                    // A table that starts before the cut is left out whole, even if it ends after
                    // it; the 3 is the length of its closing tag.
                    const int fin = int(texto.indexOf(QStringLiteral("{\\}"), i));
                    if (fin < 0)
                        return kept;
                    i = fin + 3;
                    continue;
                }
                i = cierre + 1;
                continue;
            }
            ++i;
            continue;
        }
        // A line break is passed as a pair, so the cut does not fall between "\r" and "\n".
        i += c == u'\r' ? 2 : 1;
    }
    return kept + texto.mid(i);
}
