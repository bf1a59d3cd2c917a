/*
 * Turns one template item into its "$" text and back, and gathers its font fields into one value.
 * The writer produces the layout of version 103, while the reader also takes older ones, in which
 * the missing fields keep their defaults. Both sides must list the fields in the same order,
 * because the text is read strictly in sequence.
 */
#include "printing/cFEItem.h"

#include "runtime/Serialize.h"

namespace {
const QString kClase = QStringLiteral("cFEItem");
constexpr int kVersion = 103;

// A flag travels as a number, -1 for true; the reader takes any value other than 0 as true.
QString Bandera(bool b) { return SerializeSingle(b ? -1.0f : 0.0f); }
} // namespace

void cFEItem::SerializeIn(QString& Stream)
{
    LectorSerie lector(Stream);
    SerializeIn(lector);
    // Drops what the reader consumed, also after a failed read, so the caller finds Stream at the
    // point where reading stopped.
    Stream.remove(0, lector.Posicion());
}

void cFEItem::SerializeIn(LectorSerie& l)
{
    const int version = l.Cabecera(kClase, kVersion);
    if (version < 0)
        return;
    // Read into a copy so that a damaged text leaves nothing half read.
    cFEItem n;
    bool bien = l.Entero(n.ItemType) && l.Texto(n.Value) && l.Single(n.X) && l.Single(n.Y) && l.Single(n.w)
        && l.Single(n.H);
    if (bien && version >= 101) {
        // The type, read first, decides which fields follow: images have no colour, and only
        // labels and fields have font values. SerializeOut makes the same choices.
        if (n.ItemType != TipoElemento::Imagen)
            bien = l.Long(n.Color);
        if (bien && n.LlevaTexto()) {
            float b = 0, i = 0, u = 0;
            bien = l.Texto(n.FontName) && l.Single(n.FontSize) && l.Single(b) && l.Single(i) && l.Single(u);
            n.FontBold = b != 0;
            n.FontItalic = i != 0;
            n.FontUnderline = u != 0;
        }
    }
    if (bien && version >= 102 && n.LlevaTexto())
        bien = l.Long(n.BackColor) && l.Entero(n.Align);
    if (bien && version >= 103)
        bien = l.Texto(n.Tag);
    else
        n.Tag.clear();
    if (!bien) {
        SerializeDañado(kClase);
        return;
    }
    *this = n;
}

QString cFEItem::SerializeOut() const
{
    QString s = SerializeHeader(kClase, kVersion) + SerializeSingle(ItemType) + SerializeString(Value)
        + SerializeSingle(X) + SerializeSingle(Y) + SerializeSingle(w) + SerializeSingle(H);
    if (ItemType != TipoElemento::Imagen)
        s += SerializeLong(Color);
    if (LlevaTexto()) {
        s += SerializeString(FontName) + SerializeSingle(FontSize) + Bandera(FontBold) + Bandera(FontItalic)
            + Bandera(FontUnderline) + SerializeLong(BackColor) + SerializeSingle(Align);
    }
    return s + SerializeString(Tag);
}

FuenteElemento cFEItem::Font() const
{
    return {FontName, FontSize, FontBold, FontItalic, FontUnderline};
}

void cFEItem::Font(const FuenteElemento& f)
{
    FontName = f.Name;
    FontSize = f.Size;
    FontBold = f.Bold;
    FontItalic = f.Italic;
    FontUnderline = f.Underline;
}
