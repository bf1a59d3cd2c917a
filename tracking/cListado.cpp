/*
 * Lays out a table and prints it line by line on a drawing surface, going on to a new page when a
 * printer page is full. The caller sets the surface and margins, adds the columns and calls
 * BeginTable, which fixes the column positions and prints the titles. Each record then goes
 * through BeginLine, PrintField for its columns and EndLine, which does the drawing. Until then
 * the texts wait in fields_, and lineY_ holds the top of the next line.
 */
#include "tracking/cListado.h"

#include "platform/PaginaImpresora.h"
#include "platform/Redondeo.h"
#include "platform/SuperficieDibujo.h"

#include <stdexcept>

namespace {
constexpr double kHueco = 180;
const QString kPuntos = QStringLiteral("...");
}

// Without this a column that gets no text would repeat the titles or the previous record.
void cListado::BeginLine()
{
    for (auto& f : fields_)
        f.Text.clear();
    nextField_ = 1;
}

void cListado::Clear()
{
    fields_.clear();
    totalWidth_ = 0;
    layoutDirty_ = false;
}

void cListado::NewField(const QString& titulo, double ancho, std::int16_t alineacion)
{
    ListField f;
    f.Title = titulo;
    f.ColWidth = ancho;
    f.Align = alineacion;
    fields_.push_back(f);
    layoutDirty_ = true;
}

// Past the last column, a -1 call does nothing and leaves FieldNum at -1. An explicit number does
// not move nextField_.
void cListado::PrintField(const QString& texto, std::int32_t& FieldNum)
{
    if (FieldNum == -1) {
        if (nextField_ > std::int32_t(fields_.size()))
            return;
        FieldNum = nextField_++;
    }
    if (FieldNum < 1 || FieldNum > std::int32_t(fields_.size()))
        return;
    fields_[size_t(FieldNum - 1)].Text = texto;
}

void cListado::Out(SuperficieDibujo* s)
{
    out_ = s;
    if (!out_)
        return;
    // A negative size is a margin still waiting for a surface: 12000 wide with 720 on both sides
    // gives 12000 - 720 - 720 = 10560.
    if (width_ < 0)
        width_ = out_->ScaleWidth() + width_ - left_;
    if (height_ < 0)
        height_ = out_->ScaleHeight() + height_ - top_;
}

void cListado::Width(double v)
{
    if (v != width_)
        layoutDirty_ = true;
    width_ = v;
}

void cListado::Right(double margen)
{
    if (!out_) {
        width_ = -margen;
        layoutDirty_ = true;
    } else {
        Width(out_->ScaleWidth() - margen - left_);
    }
}

void cListado::Bottom(double margen)
{
    if (!out_)
        height_ = -margen;
    else
        height_ = out_->ScaleHeight() - margen - top_;
}

void cListado::CalculaColumnasTabla()
{
    const size_t n = fields_.size();
    totalWidth_ = 0;
    for (size_t i = 0; i < n; ++i)
        totalWidth_ += fields_[i].ColWidth + (i > 0 ? kHueco : 0);
    const double s = totalWidth_ < width_ ? (width_ - totalWidth_) / 3 : 0;
    const double g = n >= 2 ? s / double(n - 1) : 0;
    double x = RedondeaPar(s);
    for (auto& f : fields_) {
        // Strictly greater, so a column starting right on the edge stays, with a PrintWidth of 0.
        if (x > width_) {
            f.ColX = -1;
            f.PrintWidth = 0;
        } else {
            f.ColX = x;
            f.PrintWidth = x + f.ColWidth <= width_ ? f.ColWidth : width_ - x;
        }
        x = RedondeaPar(x + f.ColWidth + kHueco + g);
    }
    layoutDirty_ = false;
}

QString cListado::RecortaTextoColumna(const QString& texto, double ancho)
{
    if (out_->TextWidth(texto) <= ancho)
        return texto;
    const double d = out_->TextWidth(kPuntos);
    int lo = 0, hi = int(texto.size());
    // lo is 0 or a length that fits with the dots, hi one taken as too long. They are at least 2
    // apart here, so mid falls strictly between them and the loop ends.
    while (lo < hi - 1) {
        const int mid = int(RedondeaPar((lo + hi) / 2.0));
        if (out_->TextWidth(texto.left(mid)) + d <= ancho)
            lo = mid;
        else
            hi = mid;
    }
    return texto.left(lo) + kPuntos;
}

void cListado::ImprimeLinea()
{
    for (const auto& f : fields_) {
        if (f.ColX == -1)
            continue;
        const QString s = RecortaTextoColumna(f.Text, f.PrintWidth);
        double x = left_ + f.ColX;
        if (f.Align == 1)
            x += f.ColWidth - out_->TextWidth(s);
        else if (f.Align == 2)
            x += (f.ColWidth - out_->TextWidth(s)) / 2;
        out_->CurrentX(x);
        out_->CurrentY(lineY_);
        out_->Print(s);
    }
    lineY_ += out_->TextHeight(QStringLiteral(" "));
}

void cListado::ImprimeCabecera()
{
    // A page break comes when the record's texts are already filled in, so they are put back after
    // the titles are printed.
    std::vector<QString> guardados;
    for (auto& f : fields_) {
        guardados.push_back(f.Text);
        f.Text = f.Title;
    }
    out_->FontBold(true);
    out_->FontUnderline(true);
    ImprimeLinea();
    out_->FontBold(false);
    out_->FontUnderline(false);
    lineY_ += out_->TextHeight(QStringLiteral(" ")) / 2;
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i].Text = guardados[i];
}

void cListado::BeginTable()
{
    if (layoutDirty_)
        CalculaColumnasTabla();
    for (auto& f : fields_)
        f.Text = f.Title;
    lineY_ = top_;
    out_->FontBold(true);
    out_->FontUnderline(true);
    ImprimeLinea();
    out_->FontBold(false);
    out_->FontUnderline(false);
    lineY_ += out_->TextHeight(QStringLiteral(" ")) / 2;
    lineaEnPagina_ = false;
}

bool cListado::SaltaPagina()
{
    // A page without a record line is never left, so a page too short for one does not produce
    // pages of headers alone.
    if (!out_->EsImpresora() || !lineaEnPagina_)
        return false;
    // A line ending exactly on the bottom margin still fits.
    if (lineY_ + out_->TextHeight(QStringLiteral(" ")) <= Bottom())
        return false;
    SuperficieDibujo* siguiente = nullptr;
    if (NuevaPagina) {
        siguiente = NuevaPagina();
    } else if (auto* p = dynamic_cast<PaginaImpresora*>(out_)) {
        if (!p->NuevaPagina())
            throw std::runtime_error("No se pudo empezar una página nueva.");
        siguiente = p;
    }
    if (!siguiente)
        return false;
    // The new page keeps the font the table was printing in.
    const QString nombre = out_->FontName();
    const double tam = out_->FontSize();
    out_ = siguiente;
    out_->FontName(nombre);
    out_->FontSize(tam);
    lineY_ = top_;
    ImprimeCabecera();
    lineaEnPagina_ = false;
    return true;
}

void cListado::EndLine()
{
    // The break comes before drawing, so the record goes whole onto the new page.
    SaltaPagina();
    ImprimeLinea();
    lineaEnPagina_ = true;
}
