/*
 * Holds the page size, names and item list of a template, and turns the whole into text and back.
 * Positions seen by callers start at 1, while the vector starts at 0; a selection of 0 means that
 * no item is selected. The editing methods here mark the template as changed, whereas reading one
 * from text leaves that mark alone. Painting is requested freely, as it does nothing without a
 * bound surface.
 */
#include "printing/cFormEdit.h"

#include "runtime/Serialize.h"

namespace {
const QString kClase = QStringLiteral("cFormEdit");
constexpr int kVersion = 101;
// The shortest item text is longer than this: a count beyond what the rest
// of the text can hold is damage, and is never allocated.
constexpr qsizetype kMinimoPorElemento = 20;
} // namespace

cFormEdit::cFormEdit()
{
    items_.reserve(100);
    Clear(QString());
}

cFormEdit::~cFormEdit() = default;

void cFormEdit::Clear(const QString& appName)
{
    width_ = 5760;
    height_ = 4320;
    appName_ = appName;
    tag_.clear();
    SetMode(0);
    items_.clear();
    selected_ = 0;
    mouseIsDown_ = false;
    PonContorno(std::nullopt);
    Changed = false;
    Paint();
}

void cFormEdit::CreateItem(std::int16_t tipo, const QString& valor, float x, float y, float ancho, float alto)
{
    auto item = std::make_unique<cFEItem>();
    item->ItemType = tipo;
    item->Value = valor;
    item->X = x;
    item->Y = y;
    item->w = ancho;
    item->H = alto;
    items_.push_back(std::move(item));
    selected_ = ItemCount();
    Changed = true;
    Paint();
    // Raised last, so the handler finds the item already in the list, selected and painted.
    if (NewItem)
        NewItem();
}

void cFormEdit::Clone(std::int32_t posicion)
{
    // Copying through the text carries over just the fields that SerializeOut writes. A position
    // out of range throws here, before anything has changed.
    QString texto = Item(posicion).SerializeOut();
    auto copia = std::make_unique<cFEItem>();
    // Keep the shared status as the caller left it: a copy is no read.
    const auto resultado = SerializeResult;
    const auto clase = SerializeFailedClass;
    copia->SerializeIn(texto);
    SerializeResult = resultado;
    SerializeFailedClass = clase;
    copia->X += 120;
    copia->Y += 120;
    items_.push_back(std::move(copia));
    Changed = true;
    Paint();
}

void cFormEdit::DeleteItem(std::int32_t posicion)
{
    items_.erase(items_.begin() + (posicion - 1));
    // Keeps the selection on the same item: with item 4 selected, deleting item 2 moves the
    // selection to 3. The position must be between 1 and ItemCount.
    if (selected_ == posicion)
        selected_ = 0;
    else if (selected_ > posicion)
        --selected_;
    Changed = true;
    Paint();
}

void cFormEdit::SerializeIn(QString& Stream)
{
    LectorSerie lector(Stream);
    SerializeIn(lector);
    Stream.remove(0, lector.Posicion());
}

void cFormEdit::SerializeIn(LectorSerie& l)
{
    const int version = l.Cabecera(kClase, kVersion);
    if (version < 0)
        return;
    float ancho = 0, alto = 0;
    std::int32_t cuenta = 0;
    QString app, tag;
    bool bien = l.Single(ancho) && l.Single(alto) && l.EnteroLargo(cuenta);
    if (bien && version >= 101)
        bien = l.Texto(app) && l.Texto(tag);
    // Checked before the current template is touched. With 200 characters left, for instance, a
    // count above 200 / 20 = 10 is refused.
    if (!bien || cuenta < 0 || cuenta > l.Quedan() / kMinimoPorElemento) {
        SerializeDañado(kClase);
        return;
    }
    width_ = ancho;
    height_ = alto;
    appName_ = app;
    tag_ = tag;
    items_.clear();
    if (std::size_t(cuenta) > items_.capacity())
        items_.reserve(std::size_t(cuenta));
    for (std::int32_t i = 0; i < cuenta; ++i) {
        auto item = std::make_unique<cFEItem>();
        item->SerializeIn(l);
        // The item's read returns nothing, so the shared status is how a failure shows.
        if (SerializeResult != SerializeCorrecto)
            return;
        items_.push_back(std::move(item));
    }
    selected_ = 0;
    FitPictureBox();
}

QString cFormEdit::SerializeOut() const
{
    QString s = SerializeHeader(kClase, kVersion) + SerializeSingle(width_) + SerializeSingle(height_)
        + SerializeSingle(float(ItemCount())) + SerializeString(appName_) + SerializeString(tag_);
    for (const auto& item : items_)
        s += item->SerializeOut();
    return s;
}

void cFormEdit::Width(float valor)
{
    // Setting the value it already has must not mark the template as changed.
    if (valor == width_)
        return;
    width_ = valor;
    FitPictureBox();
    Changed = true;
}

void cFormEdit::Height(float valor)
{
    if (valor == height_)
        return;
    height_ = valor;
    FitPictureBox();
    Changed = true;
}

void cFormEdit::AppName(const QString& valor)
{
    if (valor == appName_)
        return;
    appName_ = valor;
    Changed = true;
}

void cFormEdit::Tag(const QString& valor)
{
    if (valor == tag_)
        return;
    tag_ = valor;
    Changed = true;
}

cFEItem& cFormEdit::Item(std::int32_t posicion)
{
    // Position 0 wraps round to a huge index, so at() throws for it just as for a position past
    // the end.
    return *items_.at(std::size_t(posicion - 1));
}

const cFEItem& cFormEdit::Item(std::int32_t posicion) const
{
    return *items_.at(std::size_t(posicion - 1));
}
