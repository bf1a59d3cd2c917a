// Tables: {TB:columns,rows,border colour,border width} cells {\}
#include "richtext/cMultiControl.h"

#include <cmath>

namespace {
// Upper limit for the columns and for the rows, each on its own; a larger number in the tag is cut
// down to it.
constexpr int MaximoCeldas = 20;

int EnteroTabla(const QString& campo)
{
    // The value is brought within a million either way before the cast, because converting a
    // double outside the range of int is undefined.
    const double v = RedondeaPar(NumeroMarcado(campo));
    if (v > 1e6)
        return 1000000;
    if (v < -1e6)
        return -1000000;
    return int(v);
}

// Line breaks inside a link target become one blank, without the blanks around them.
QString UneLineas(const QString& s)
{
    QStringList lineas = s.split(QStringLiteral("\r\n"));
    if (lineas.size() == 1)
        return s;
    // Only the blanks beside a break go; those at the very start and end of the text stay. "uno
    // \r\n  dos" becomes "uno dos".
    for (int i = 0; i < lineas.size(); ++i) {
        QString& l = lineas[i];
        if (i > 0)
            while (l.startsWith(u' '))
                l.remove(0, 1);
        if (i + 1 < lineas.size())
            while (l.endsWith(u' '))
                l.chop(1);
    }
    return lineas.join(u' ');
}

// A cell's text without its style and alignment tags: what decides its kind
// and, for a picture, button, link or hypertext cell, what it shows.
QString QuitaEstilosCelda(const QString& texto)
{
    // Three characters are enough to tell a tag, with or without an argument, from a longer name
    // that starts with the same letter. "{N}{G:foto.jpg}{N}" is reduced to "{G:foto.jpg}".
    static const char* const estilos[] = {"{N}", "{N:", "{C}", "{C:", "{U}", "{U:", "{Q}", "{Q:", "{J:"};
    QString t = texto;
    for (int i = int(t.indexOf(u'{')); i >= 0; i = int(t.indexOf(u'{', i))) {
        const QString tres = t.mid(i, 3).toUpper();
        bool estilo = false;
        for (const char* s : estilos)
            if (tres == QLatin1String(s)) {
                estilo = true;
                break;
            }
        // After a removal i stays put, since the next tag may have moved into its place. A brace
        // that is no style tag, or is never closed, is kept and stepped over.
        const int fin = estilo ? int(t.indexOf(u'}', i + 1)) : -1;
        if (fin >= 0)
            t.remove(i, fin - i + 1);
        else
            ++i;
    }
    return t;
}
}

void cMultiControl::TableOrigin(double& x, double& y) const
{
    // The first entry of cells_ holds the width of the whole table, so RenderTable must store it
    // before calling this.
    const double ancho = cells_.empty() ? 0 : cells_[0].w;
    switch (lineAlign_) {
    case 1: x = Ctrl->ScaleWidth() - rightMargin_ - ancho; break;
    case 2:
    // Centred between the margins: with a surface of 400, margins of 20 and a table of 160, x is
    // (400 - 20 - 20 - 160) / 2 + 20 = 120.
    case 3: x = (Ctrl->ScaleWidth() - rightMargin_ - leftMargin_ - ancho) / 2 + leftMargin_; break;
    default: x = firstLineLeft_; break;
    }
    y = lineTop_;
}

void cMultiControl::RenderTable(bool soloMedir)
{
    const int n = int(texto_.size());
    // The font in force before the table is put back after each drawn cell, so a style opened in
    // one cell does not reach the next.
    const EstadoFuente fuenteTabla = SaveFontState();
    const int cierre = int(texto_.indexOf(QStringLiteral("{\\}"), textPointer_));
    // Without a closing tag the rest of the text is given up, and both pointers go to the end so
    // that the layout can finish.
    if (cierre < 0) {
        textPointer_ = lineStart_ = n;
        return;
    }
    const QString tabla = texto_.mid(textPointer_, cierre - textPointer_);
    // Steps over the three characters of the closing tag and the two after it, without passing the
    // end of the text. This comes before the checks below, so a table that is turned down is still
    // skipped and the layout moves on.
    textPointer_ = lineStart_ = std::min(n, cierre + 5);

    const int llave = int(tabla.indexOf(u'}'));
    // The 4 skips "{TB:". If the opening tag has no "}", everything left is taken as arguments and
    // the table has no body.
    const QString args = llave < 0 ? tabla.mid(4) : tabla.mid(4, llave - 4);
    const QString cuerpo = llave < 0 ? QString() : tabla.mid(llave + 1);
    const int comas = int(args.count(u','));
    if (comas < 1)
        return;
    tableColumns_ = std::min(MaximoCeldas, EnteroTabla(CampoMarcado(args, 1)));
    tableRows_ = std::min(MaximoCeldas, EnteroTabla(CampoMarcado(args, 2)));
    // A table without columns or rows holds nothing to show.
    if (tableColumns_ < 1 || tableRows_ < 1)
        return;
    // -1 stands for a table without border lines; a missing or unreadable colour gives the same.
    borderColor_ = -1;
    if (comas >= 2) {
        const std::int32_t c = ParseColor(CampoMarcado(args, 3));
        borderColor_ = c == ColorMarcado::NoValido ? -1 : c;
    }
    borderPixels_ = DefaultBorderWidth;
    // A blank fourth field keeps the host's default width, while a written 0 really sets the width
    // to nothing.
    if (comas >= 3 && !CampoMarcado(args, 4).trimmed().isEmpty())
        borderPixels_ = std::clamp(EnteroTabla(CampoMarcado(args, 4)), 0, 1000);
    borderSize_ = PixelsToScale(borderPixels_);
    // Row 0 and column 0 are extra: Celda(c, 0).w keeps a column's width, Celda(0, r).H a row's
    // height and Celda(0, 0) the table's size. A table of 3 by 2 takes 4 x 3 = 12 entries, and
    // Celda(2, 1) is entry 6.
    cells_.assign(std::size_t(tableColumns_ + 1) * std::size_t(tableRows_ + 1), cMultiControlCell{});

    // Cells.
    int c = 1, r = 1;
    QString resto = cuerpo;
    for (;;) {
        // Line breaks before a cell are only layout of the source text; each is dropped as a pair
        // of characters.
        while (resto.startsWith(u'\r'))
            resto.remove(0, 2);
        const int s = int(resto.indexOf(QStringLiteral("{!}")));
        const int e = int(resto.indexOf(QStringLiteral("{-}")));
        QString celda;
        // Whichever mark comes first ends the cell. "{!}" is consumed here, but "{-}" stays at the
        // head of resto, because the test at the foot of the loop uses it to close the row.
        if (e >= 0 && (s < 0 || e < s)) {
            celda = resto.left(e);
            resto = resto.mid(e);
        } else if (s >= 0) {
            celda = resto.left(s);
            resto = resto.mid(s + 3);
        } else {
            celda = resto;
            resto.clear();
        }
        // Cells beyond the declared columns are read and thrown away, so they do not spill into
        // the next row.
        if (c <= tableColumns_) {
            cMultiControlCell& x = Celda(c, r);
            x.Cont = celda;
            MeasureCell(celda, x.w, x.H, x.Tipo);
            ++c;
        }
        // An exhausted body also closes the row, so the loop runs through the rows still due and
        // ends. For 2 by 2, "a{!}b{-}c" puts a and b in row 1 and c in row 2, and the last cell
        // keeps kind 0, which draws nothing.
        if (resto.startsWith(QStringLiteral("{-}")) || resto.isEmpty()) {
            resto.remove(0, 3);
            c = 1;
            if (++r > tableRows_)
                break;
        }
    }

    // Columns, rows and the whole table.
    const double b = borderSize_, p = PixelsToScale(10);
    std::vector<double> W(std::size_t(tableColumns_ + 2), 0), R(std::size_t(tableRows_ + 2), 0);
    std::vector<double> X(std::size_t(tableColumns_ + 2), 0), Y(std::size_t(tableRows_ + 2), 0);
    double anchoTabla = 0, altoTabla = 0;
    for (int cc = 1; cc <= tableColumns_; ++cc) {
        double mayor = 0;
        for (int rr = 1; rr <= tableRows_; ++rr)
            mayor = std::max(mayor, Celda(cc, rr).w);
        // A column is its widest cell plus 10 pixels of padding and a border at each side.
        // Neighbours share a border, so one is taken off per column and added back once at the
        // end. Cells of 50 and 30 with b = 3 and p = 10 give columns of 66 and 46 and a table of
        // 63 + 43 + 3 = 109.
        W[std::size_t(cc)] = p + mayor + 2 * b;
        Celda(cc, 0).w = W[std::size_t(cc)];
        anchoTabla += W[std::size_t(cc)] - b;
    }
    anchoTabla += b;
    for (int rr = 1; rr <= tableRows_; ++rr) {
        double mayor = 0;
        for (int cc = 1; cc <= tableColumns_; ++cc)
            mayor = std::max(mayor, Celda(cc, rr).H);
        R[std::size_t(rr)] = p + mayor + 2 * b;
        Celda(0, rr).H = R[std::size_t(rr)];
        altoTabla += R[std::size_t(rr)] - b;
    }
    altoTabla += b;
    // These must be stored before TableOrigin, which needs the table's width to align it to the
    // right or centre.
    Celda(0, 0).w = anchoTabla;
    Celda(0, 0).H = altoTabla;
    double izquierda, arriba;
    TableOrigin(izquierda, arriba);
    // X and Y get one entry past the last column and row: the start of the closing border. In the
    // example of 109 with the origin at 0, X is 0, 63 and 106.
    X[1] = izquierda;
    for (int cc = 1; cc <= tableColumns_; ++cc)
        X[std::size_t(cc + 1)] = X[std::size_t(cc)] + W[std::size_t(cc)] - b;
    Y[1] = arriba;
    for (int rr = 1; rr <= tableRows_; ++rr)
        Y[std::size_t(rr + 1)] = Y[std::size_t(rr)] + R[std::size_t(rr)] - b;

    if (!soloMedir) {
        const int plumaAntes = Ctrl->DrawWidth();
        const int rellenoAntes = Ctrl->FillStyle();
        // On a printer one device pixel would be a hairline, so in twips the pen is 20 twips, one
        // point, turned into device pixels: at 2.4 twips per pixel, 8 pixels.
        if (Ctrl->EsImpresora())
            Ctrl->DrawWidth(Ctrl->ScaleMode() == EscalaModo::Twips
                                ? int(std::lround(20 / Ctrl->TwipsPorPixelDispositivoY()))
                                : int(std::lround(PixelsToScale(0.5))));
        else
            Ctrl->DrawWidth(1);
        Ctrl->FillStyle(1);
        const bool tresD = borderColor_ == ColorMarcado::TresD;
        if (borderColor_ != -1) {
            const std::int32_t color = tresD ? RGB(192, 192, 192) : borderColor_;
            // One more line than there are columns, each built from borderPixels_ strokes set one
            // pixel apart; a width of 0 draws none.
            for (int k = 1; k <= tableColumns_ + 1; ++k)
                for (int m = 0; m < borderPixels_; ++m) {
                    const double d = PixelsToScale(m);
                    Ctrl->Line(X[std::size_t(k)] + d, arriba, X[std::size_t(k)] + d, arriba + altoTabla, color);
                }
            for (int k = 1; k <= tableRows_ + 1; ++k)
                for (int m = 0; m < borderPixels_; ++m) {
                    const double d = PixelsToScale(m);
                    Ctrl->Line(izquierda, Y[std::size_t(k)] + d, izquierda + anchoTabla, Y[std::size_t(k)] + d, color);
                }
            if (tresD) {
                // A dark frame with white over its top and left edges makes the table look raised.
                // The cells below swap the two colours and look sunken.
                Ctrl->Box(izquierda, arriba, izquierda + anchoTabla, arriba + altoTabla, RGB(128, 128, 128));
                Ctrl->Line(izquierda, arriba, izquierda + anchoTabla, arriba, RGB(255, 255, 255));
                Ctrl->Line(izquierda, arriba, izquierda, arriba + altoTabla, RGB(255, 255, 255));
            }
        }
        for (int rr = 1; rr <= tableRows_; ++rr)
            for (int cc = 1; cc <= tableColumns_; ++cc) {
                const double x = X[std::size_t(cc)], y = Y[std::size_t(rr)];
                const double w = W[std::size_t(cc)], h = R[std::size_t(rr)];
                if (tresD) {
                    Ctrl->Box(x + b, y + b, x + w - b, y + h - b, RGB(255, 255, 255));
                    Ctrl->Line(x + b, y + b, x + w - b, y + b, RGB(128, 128, 128));
                    Ctrl->Line(x + b, y + b, x + b, y + h - b, RGB(128, 128, 128));
                }
                const cMultiControlCell celda = Celda(cc, rr);
                DrawCell(celda.Cont, x, y, w, h, celda.w, celda.H, celda.Tipo);
                RestoreFontState(fuenteTabla);
            }
        Ctrl->FillStyle(rellenoAntes);
        Ctrl->DrawWidth(plumaAntes);
    }
    // The line moves below the table in both passes, so measuring and drawing end at the same
    // height.
    lineTop_ = arriba + altoTabla + paragraphSpacing_;
}

double cMultiControl::AnchoTextoCelda(const QString& texto)
{
    // Measuring bold or italic text means really setting that style on the surface, so the font is
    // saved here and restored before returning.
    const EstadoFuente antes = SaveFontState();
    double mayor = 0, linea = 0;
    const int n = int(texto.size());
    int i = 0;
    // Adds a piece to the line being measured. A break closes that line against the widest so far
    // and starts again from 0, so lines of 12 and 20 give 20, not 32.
    auto pieza = [&](const QString& p) {
        if (!p.contains(u'\r')) {
            if (!p.isEmpty())
                linea += Ctrl->TextWidth(p);
            return;
        }
        // Line breaks inside a piece start new lines.
        const QStringList partes = p.split(u'\r');
        for (int k = 0; k < partes.size(); ++k) {
            QString parte = partes[k];
            if (k > 0) {
                mayor = std::max(mayor, linea);
                linea = 0;
                if (parte.startsWith(u'\n'))
                    parte.remove(0, 1);
            }
            if (!parte.isEmpty())
                linea += Ctrl->TextWidth(parte);
        }
    };
    while (i < n) {
        if (texto[i] != u'{') {
            int j = int(texto.indexOf(u'{', i));
            if (j < 0)
                j = n;
            pieza(texto.mid(i, j - i));
            i = j;
            continue;
        }
        const int fin = int(texto.indexOf(u'}', i + 1));
        if (fin < 0) {
            pieza(texto.mid(i));
            break;
        }
        const QString cuerpo = texto.mid(i + 1, fin - i - 1);
        i = fin + 1;
        const int dosPuntos = int(cuerpo.indexOf(u':'));
        // The colon is kept in the name, which tells a tag without an argument from one with it.
        // Only N, C and U are applied; other tags, such as a colour, add no width.
        const QString nombre = (dosPuntos >= 0 ? cuerpo.left(dosPuntos + 1) : cuerpo).toUpper();
        if (nombre == u"N" || nombre == u"C" || nombre == u"U" || nombre == u"N:" || nombre == u"C:" || nombre == u"U:")
            AplicaEstilo(nombre, dosPuntos >= 0 ? cuerpo.mid(dosPuntos + 1).trimmed() : QString());
    }
    // No break follows the last line, so it is compared here.
    mayor = std::max(mayor, linea);
    RestoreFontState(antes);
    return mayor;
}

void cMultiControl::MeasureCell(const QString& texto, double& ancho, double& alto, int& tipo)
{
    // The kind left here tells DrawCell what to do: 0 draws nothing, 1 is text, 2 a picture, 3 an
    // image button, 4 hypertext between angle quotes and 5 a link.
    const QString t = QuitaEstilosCelda(texto);
    ancho = alto = 0;
    tipo = 0;
    if (t.startsWith(QChar(0x00AB)) && t.contains(QChar(0x00BB))) {
        ancho = Ctrl->TextWidth(t.mid(1, t.size() - 2));
        alto = Ctrl->TextHeight(t);
        tipo = 4;
        return;
    }
    if (!t.startsWith(u'{')) {
        // The width is that of the text as drawn: in the cell's own bold,
        // italic and underline, without the tags that are not printed.
        ancho = AnchoTextoCelda(texto);
        alto = Ctrl->TextHeight(t);
        tipo = 1;
        return;
    }
    const int llave = int(t.indexOf(u'}'));
    // A cell that begins with a tag must hold that tag alone: an unclosed tag or a second brace
    // leaves kind 0 and no size.
    if (llave < 0 || t.indexOf(u'{', llave) >= 0)
        return;
    const QString tres = t.left(3).toUpper();
    const QString arg = t.mid(3, llave - 3);
    if (tres == u"{B:" || tres == u"{G:") {
        // A picture that fails to load gives the spare holder, so the cell is sized for its empty
        // box. Without a cache the kind is still set, but the size stays 0.
        const int k = LoadCachedPicture(tres == u"{B:" ? CampoMarcado(arg, 1) : arg);
        if (k >= 0) {
            ancho = AnchoHolder(k);
            alto = AltoHolder(k);
        }
        tipo = tres == u"{B:" ? 3 : 2;
    } else if (tres == u"{L:") {
        const int coma = int(arg.indexOf(u','));
        if (coma < 0)
            return;
        const QString etiqueta = arg.mid(coma + 1);
        ancho = Ctrl->TextWidth(etiqueta);
        alto = Ctrl->TextHeight(etiqueta);
        tipo = 5;
    }
}

void cMultiControl::DrawCell(const QString& texto, double x, double y, double W, double R, double cw, double ch,
                             int tipo)
{
    QString t = texto;
    // Cells are centred unless they open with their own alignment: 0 is left, 1 right and anything
    // else centre. "{J:1}Total" becomes "Total" with a = 1.
    int a = 2;
    if (t.startsWith(QStringLiteral("{J:"), Qt::CaseInsensitive)) {
        const int llave = int(t.indexOf(u'}'));
        if (llave >= 0) {
            a = int(RedondeaPar(NumeroMarcado(t.mid(3, llave - 3))));
            t.remove(0, llave + 1);
        }
    } else if (t.startsWith(QStringLiteral("{J}"), Qt::CaseInsensitive)) {
        a = DefaultAlign;
    }
    const double b = borderSize_;
    // Gives the left edge for content of a given width. With W = 66, a width of 30 and one unit
    // per pixel, the centred case is x + 18 + 1.
    auto xPor = [&](double ancho) {
        switch (a) {
        case 0: return x + PixelsToScale(6) + b;
        case 1: return x + W - ancho - PixelsToScale(4) - b;
        default: return x + (W - ancho) / 2 + PixelsToScale(1);
        }
    };
    const double x0 = xPor(cw), y0 = y + (R - ch) / 2;
    // A picture, button, link or hypertext cell shows what it was measured by.
    if (tipo >= 2 && tipo <= 5)
        t = QuitaEstilosCelda(t);

    switch (tipo) {
    case 1: {
        // A cell of one line was measured as it is drawn.
        const bool unaLinea = !t.contains(u'\r');
        // The loop below handles a line when it meets its break, so the last line needs one too;
        // otherwise it would not be printed.
        if (!t.endsWith(u'\n'))
            t += QStringLiteral("\r\n");
        int linea = 0, pos = 0;
        for (int cr = int(t.indexOf(u'\r')); cr >= 0; cr = int(t.indexOf(u'\r', pos)), ++linea) {
            const QString texto1 = t.mid(pos, cr - pos);
            // Steps over a full break or a lone carriage return.
            pos = cr + 1 < t.size() && t[cr + 1] == u'\n' ? cr + 2 : cr + 1;
            // The line as it is printed: its style tags applied, other tags left out.
            const double lw = unaLinea ? cw : AnchoTextoCelda(texto1), lh = Ctrl->TextHeight(texto1);
            Ctrl->CurrentX(xPor(lw));
            Ctrl->CurrentY(y0 + lh * linea);
            const int n = int(texto1.size());
            int i = 0;
            while (i < n) {
                if (texto1[i] != u'{') {
                    int j = int(texto1.indexOf(u'{', i));
                    if (j < 0)
                        j = n;
                    Ctrl->Print(texto1.mid(i, j - i));
                    i = j;
                    continue;
                }
                const int fin = int(texto1.indexOf(u'}', i + 1));
                if (fin < 0) {
                    Ctrl->Print(texto1.mid(i));
                    break;
                }
                const QString cuerpo = texto1.mid(i + 1, fin - i - 1);
                i = fin + 1;
                const int dosPuntos = int(cuerpo.indexOf(u':'));
                const QString nombre = (dosPuntos >= 0 ? cuerpo.left(dosPuntos + 1) : cuerpo).toUpper();
                const QString arg = dosPuntos >= 0 ? cuerpo.mid(dosPuntos + 1).trimmed() : QString();
                if (nombre == u"N" || nombre == u"C" || nombre == u"U" || nombre == u"N:" || nombre == u"C:" ||
                    nombre == u"U:")
                    AplicaEstilo(nombre, arg);
                else if (nombre == u"Q")
                    Ctrl->ForeColor(DefaultColor);
                else if (nombre == u"Q:") {
                    const std::int32_t c = ParseColor(arg);
                    // A colour that cannot be read leaves the current one in force; ParseColor has
                    // already recorded the error.
                    if (c >= 0)
                        Ctrl->ForeColor(c);
                }
            }
        }
        break;
    }
    case 2: {
        // The picture named as it was measured: up to the tag's "}".
        const int llave = int(t.indexOf(u'}'));
        const int k = LoadCachedPicture(t.mid(3, (llave < 0 ? int(t.size()) : llave) - 3));
        if (k >= 0)
            PaintCachePicture(k, x0, y0);
        break;
    }
    case 3: {
        const int llave = int(t.indexOf(u'}'));
        const QString arg = t.mid(3, (llave < 0 ? int(t.size()) : llave) - 3);
        const int k = LoadCachedPicture(CampoMarcado(arg, 1));
        if (k < 0)
            break;
        PaintCachePicture(k, x0, y0);
        // The three texts follow the order the mouse handlers expect. "{B:a.png,b.png,abrir}"
        // gives a normal picture, a pressed picture and a command; "{B:a.png,abrir}" leaves the
        // third empty, so the second is the command. The command may hold commas, since all the
        // remaining fields are taken.
        AddHotZone(x0, y0, x0 + AnchoHolder(k) - 3, y0 + AltoHolder(k) - 3, 1, CampoMarcado(arg, 1),
                   CampoMarcado(arg, 2), CamposDesde(arg, 3));
        break;
    }
    case 4:
    case 5: {
        QString etiqueta, destino;
        // Hypertext leads to its own label, while a link names its target before the first comma:
        // "{L:pag2,Ver}" shows "Ver" and leads to "pag2". The target has its line breaks joined,
        // but the label keeps them for drawing.
        if (tipo == 4) {
            const int cierre = int(t.indexOf(QChar(0x00BB)));
            etiqueta = t.mid(1, cierre - 1);
            destino = UneLineas(etiqueta);
        } else {
            const int coma = int(t.indexOf(u','));
            const int llave = int(t.indexOf(u'}'));
            if (coma < 0 || llave < coma)
                break;
            etiqueta = t.mid(coma + 1, llave - coma - 1);
            destino = UneLineas(t.mid(3, coma - 3));
        }
        const bool subrayado = Ctrl->FontUnderline();
        const std::int32_t color = Ctrl->ForeColor();
        Ctrl->FontUnderline(true);
        Ctrl->ForeColor(HT_Color);
        // The start is centred by the height of the whole label; yl then moves down line by line.
        double yl = y + (R - Ctrl->TextHeight(etiqueta)) / 2;
        for (const QString& l : etiqueta.split(QStringLiteral("\r\n"))) {
            double xl;
            switch (a) {
            case 0: xl = x + 6 + b; break;
            case 1: xl = x + W - Ctrl->TextWidth(l) - 4 - b; break;
            default: xl = x + (W - Ctrl->TextWidth(l)) / 2 + 1; break;
            }
            Ctrl->CurrentX(xl);
            Ctrl->CurrentY(yl);
            if (!l.isEmpty())
                Ctrl->Print(l);
            // Printing has moved the current position to the end of the text, which is the right
            // edge of the zone. Each line gets a zone of its own with the same target, so a label
            // of several lines answers on every line, but not in the space beside a shorter one.
            const double derecha = Ctrl->CurrentX();
            const double siguiente = yl + Ctrl->TextHeight(l);
            AddHotZone(xl, yl, derecha, siguiente, 0, destino);
            yl = siguiente;
        }
        Ctrl->FontUnderline(subrayado);
        Ctrl->ForeColor(color);
        break;
    }
    default: break;
    }
}
