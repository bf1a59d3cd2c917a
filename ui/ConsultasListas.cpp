/*
 * Fills list boxes, combos and image grids from database queries reached through one installed
 * source. A fill first copies the query's rows into memory and then changes the widget, so a query
 * error leaves the widget untouched. A list or combo left without entries gets one placeholder
 * entry and is disabled, and a later fill that brings rows reads that disabled state to discard
 * the placeholder. Fills by category either filter on the category directly or join the
 * ListaCategs table, whose rows must be held until the query has been read. A source has to be
 * installed before the first fill.
 */
#include "ui/ConsultasListas.h"
#include "ui/ListaOrdenada.h"

#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/Textos.h"
#include "runtime/cLocalize.h"
#include "ui/ContextoUI.h"
#include "ui/cImageSelect.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <utility>
#include <vector>

namespace {
// Borrowed pointer: whoever installs the source must keep it alive until another one, or null, is
// installed.
OrigenListas* g_origen = nullptr;

// Longest text an entry shows, the dots of a shortened one included: 101 characters become 97 plus
// "...".
constexpr int kLimiteTexto = 100;

struct Entrada {
    QString texto;
    std::int32_t dato = 0;
};

// The box's own enabled state, whatever its window's.
bool Habilitado(const QWidget* w)
{
    // Qt sets this attribute when setEnabled(false) is called on the widget itself, not when it is
    // disabled through its parent. With isEnabled() a list in a disabled window would pass for one
    // holding the placeholder and lose its entries.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// The rows of a query as entries. Read whole before the box is touched, so a
// failing query or a Null key leaves the box as it was.
std::vector<Entrada> Entradas(const QString& sql, const QString& campoTexto, const QString& campoDato,
                              LecturaTexto lectura = nullptr)
{
    std::vector<Entrada> r;
    OrigenListasActual().Recorre(sql, [&](const OrigenListas::LectorCampo& campo) {
        const QVariant t = campo(campoTexto);
        // A row with a Null text gives no entry, and its key is not read.
        if (EsNulo(t))
            return;
        Entrada e;
        e.texto = AbreviaTexto(lectura ? lectura(t.toString()) : t.toString(), kLimiteTexto);
        // With an empty campoDato no key is read and the datum stays 0.
        if (!campoDato.isEmpty())
            e.dato = CLng(campo(campoDato));
        r.push_back(std::move(e));
    });
    return r;
}

// Holds a category's closure list for the life of a query.
class ListaRetenida {
public:
    // If this call throws, the object was never built and its destructor does not run, so nothing
    // is released.
    explicit ListaRetenida(std::int32_t c) : c_(c) { OrigenListasActual().ListaCategoriasBase(c_); }
    ~ListaRetenida()
    {
        // The destructor may run while a query's error is unwinding; an exception leaving it would
        // end the program and hide that error.
        try {
            OrigenListasActual().LiberaCategoriasBase(c_);
        } catch (...) {
        }
    }
    // A copy would release the same category twice.
    ListaRetenida(const ListaRetenida&) = delete;
    ListaRetenida& operator=(const ListaRetenida&) = delete;

private:
    std::int32_t c_;
};

void LlenaListaFija(QListWidget* lista, const QString& sql, const QString& campoTexto)
{
    LlenaLista(lista, sql, campoTexto, true, QStringLiteral("Index"));
    // A list that found nothing is disabled by now, so its placeholder is not selected.
    if (Habilitado(lista)) {
        // Handles the events already queued before the selection change is signalled.
        QCoreApplication::processEvents();
        lista->setCurrentRow(0);
    }
}
} // namespace

void InstalaOrigenListas(OrigenListas* origen)
{
    g_origen = origen;
}

OrigenListas& OrigenListasActual()
{
    if (!g_origen)
        LanzaError(CodigoError::ObjetoNoEstablecido);
    return *g_origen;
}

QStringList& ConstsConsultas()
{
    static QStringList t{QStringLiteral("(No se encontraron elementos)")};
    return t;
}

QString TextoSinElementos()
{
    // value(0) gives an empty text instead of failing if the table has been emptied.
    return ConstsConsultas().value(0);
}

void LocalizeConstantsConsultas()
{
    // The module registers its name so that the locale file's card for it is read.
    if (cLocalize* loc = Localizador())
        loc->LocalizeModule(QStringLiteral("Consultas"));
    // Starts again from the Spanish text, so an entry the locale lacks does not keep the text of a
    // language loaded earlier.
    QStringList t{QStringLiteral("(No se encontraron elementos)")};
    ContextoUI::LocalizaConsts(QStringLiteral("Consultas"), t);
    ConstsConsultas() = t;
}

void LlenaLista(QListWidget* lista, const QString& sql, const QString& campoTexto, bool limpiar,
                const QString& campoDato, LecturaTexto lectura)
{
    const std::vector<Entrada> filas = Entradas(sql, campoTexto, campoDato, lectura);
    if (limpiar) {
        lista->setCurrentRow(-1);
        lista->clear();
    }
    // Disabled is taken to mean that the list holds the placeholder, which goes even when the
    // caller asked to append. After a clearing fill the list is already empty and this only
    // enables it.
    if (!Habilitado(lista)) {
        lista->setCurrentRow(-1);
        lista->clear();
        lista->setEnabled(true);
    }
    std::vector<std::pair<QString, std::int32_t>> entradas;
    entradas.reserve(filas.size());
    for (const Entrada& e : filas)
        entradas.emplace_back(e.texto, e.dato);
    AñadeElementos(lista, entradas);
    // Counts earlier entries too: appending a query without rows to a list of 2 leaves those 2 and
    // the list enabled.
    if (lista->count() > 0) {
        lista->setEnabled(true);
    } else {
        AñadeElemento(lista, TextoSinElementos(), 0);
        lista->setEnabled(false);
    }
}

void LlenaCombo(QComboBox* combo, const QString& sql, const QString& campoTexto, bool limpiar,
                const QString& campoDato)
{
    const std::vector<Entrada> filas = Entradas(sql, campoTexto, campoDato);
    if (limpiar) {
        combo->setCurrentIndex(-1);
        combo->clear();
    }
    // Without this the first real row would be appended below the placeholder.
    if (!Habilitado(combo)) {
        combo->clear();
        combo->setEnabled(true);
    }
    for (const Entrada& e : filas)
        combo->addItem(e.texto, e.dato);
    if (combo->count() > 0) {
        combo->setEnabled(true);
    } else {
        combo->addItem(TextoSinElementos(), 0);
        combo->setEnabled(false);
    }
}

// The entries carry no datum here, so ItemData answers 0 for them.
void LlenaComboTextos(QComboBox* combo, const QString& sql, const QString& campoTexto, bool limpiar)
{
    const std::vector<Entrada> filas = Entradas(sql, campoTexto, QString());
    if (limpiar) {
        combo->setCurrentIndex(-1);
        combo->clear();
    }
    bool primera = true;
    for (const Entrada& e : filas) {
        if (primera && !Habilitado(combo)) {
            combo->clear();
            combo->setEnabled(true);
        }
        primera = false;
        combo->addItem(e.texto);
    }
    if (combo->count() > 0) {
        combo->setEnabled(true);
    } else {
        combo->addItem(TextoSinElementos(), 0);
        combo->setEnabled(false);
    }
}

void LlenaSelectorImagenes(SelectorImagenes& selector, const QString& sql)
{
    struct Imagen {
        QString titulo, archivo;
        std::int32_t indice;
    };
    // Collected before Clear, so a failing query or key conversion leaves the selector with its
    // images.
    std::vector<Imagen> imagenes;
    const QString carpeta = ContextoUI::CarpetaImagenes();
    OrigenListasActual().Recorre(sql, [&](const OrigenListas::LectorCampo& campo) {
        // Unlike a list entry, an image with a Null description is kept, with an empty title. A
        // relative file is placed under the images folder: "mapas/es.jpg" with "/datos/Imagenes"
        // gives "/datos/Imagenes/mapas/es.jpg".
        imagenes.push_back({campo(QStringLiteral("Desc")).toString(),
                            RutaAbsoluta(campo(QStringLiteral("Arch")).toString(), carpeta),
                            CLng(campo(QStringLiteral("Index")))});
    });
    selector.Clear();
    for (const Imagen& i : imagenes)
        selector.AddImage(i.titulo, i.archivo, i.indice);
}

void LlenaImagenesCategoria(SelectorImagenes& selector, std::int32_t categoria, bool conSubcategorias)
{
    const QString c = QString::number(categoria);
    if (!conSubcategorias) {
        LlenaSelectorImagenes(selector, QStringLiteral("select * from Imagenes where Categ = ") + c +
                                            QStringLiteral(" order by Desc;"));
        return;
    }
    // Held by a named object until the function returns; an unnamed temporary would release the
    // list before the query below runs.
    ListaRetenida retenida(categoria);
    LlenaSelectorImagenes(selector, QStringLiteral("select * from Imagenes, ListaCategs where Imagenes.Categ = "
                                                   "ListaCategs.Categ  and ListaCategs.Base = ") +
                                        c + QStringLiteral(" order by Desc;"));
}

namespace {
// Passes the fillers' calls on to a cImageSelect. It keeps only a reference, so it must not
// outlive the grid; the overloads below build one on the stack for a single fill.
class SelectorDeMiniaturas : public SelectorImagenes {
public:
    explicit SelectorDeMiniaturas(cImageSelect& s) : s_(s) {}
    void Clear() override { s_.Clear(); }
    void AddImage(const QString& t, const QString& a, std::int32_t d) override { s_.AddImage(t, a, d); }

private:
    cImageSelect& s_;
};
} // namespace

void LlenaSelectorImagenes(cImageSelect& selector, const QString& sql)
{
    SelectorDeMiniaturas s(selector);
    LlenaSelectorImagenes(s, sql);
}

void LlenaImagenesCategoria(cImageSelect& selector, std::int32_t categoria, bool conSubcategorias)
{
    SelectorDeMiniaturas s(selector);
    LlenaImagenesCategoria(s, categoria, conSubcategorias);
}

void LlenaListaCarpetas(QListWidget* lista)
{
    LlenaListaFija(lista, QStringLiteral("select * from Carpetas"), QStringLiteral("Nombre"));
}

void LlenaListaGrupos(QListWidget* lista)
{
    LlenaListaFija(lista, QStringLiteral("select * from Grupos;"), QStringLiteral("Nombre"));
}

void LlenaListaCorrectores(QListWidget* lista)
{
    LlenaListaFija(lista, QStringLiteral("select * from Correctores order by Titulo;"), QStringLiteral("Titulo"));
}

TablaTexto TablaTextoDeTipo(std::int16_t tipo)
{
    switch (tipo) {
    case 0: return {QStringLiteral("Preguntas"), QStringLiteral("Preg")};
    case 1: return {QStringLiteral("Imagenes"), QStringLiteral("Desc")};
    case 2: return {QStringLiteral("Textos"), QStringLiteral("Desc")};
    case 3: return {QStringLiteral("Tests"), QStringLiteral("Titulo")};
    case 10: return {QStringLiteral("Videos"), QStringLiteral("Desc")};
    case 5: return {QStringLiteral("Carpetas"), QStringLiteral("Nombre")};
    case 6: return {QStringLiteral("Correctores"), QStringLiteral("Titulo")};
    case 12: return {QStringLiteral("Grupos"), QStringLiteral("Nombre")};
    // Empty names mark an unknown kind; LlenaListaElementosCategoria turns them into an error.
    default: return {};
    }
}

void LlenaListaElementosCategoria(std::int16_t tipo, QListWidget* lista, std::int32_t categoria, bool conSubcategorias,
                                  LecturaTexto lectura)
{
    // Only the kinds filed in categories.
    if (tipo == 5 || tipo == 6 || tipo == 12)
        LanzaError(CodigoError::LlamadaNoValida);
    const auto [tabla, campo] = TablaTextoDeTipo(tipo);
    if (tabla.isEmpty())
        LanzaError(CodigoError::LlamadaNoValida);
    const QString c = QString::number(categoria);
    if (!conSubcategorias) {
        LlenaLista(lista, QStringLiteral("select * from ") + tabla + QStringLiteral(" where Categ = ") + c +
                              QStringLiteral(";"),
                   campo, true, QStringLiteral("Index"), lectura);
        return;
    }
    ListaRetenida retenida(categoria);
    // The join brings columns of both tables, so the key is asked for by its qualified name: kind
    // 10 reads "Videos.Index".
    LlenaLista(lista,
               QStringLiteral("select * from ") + tabla + QStringLiteral(", ListaCategs where ") + tabla +
                   QStringLiteral(".Categ = ListaCategs.Categ  and ListaCategs.Base = ") + c + QStringLiteral(";"),
               campo, true, tabla + QStringLiteral(".Index"), lectura);
}

std::int32_t ItemData(const QListWidget* lista, int fila)
{
    // item() returns null for a row outside the list, such as -1 when nothing is selected; the
    // answer is then 0, as for the placeholder.
    const QListWidgetItem* it = lista->item(fila);
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

std::int32_t ItemData(const QComboBox* combo, int fila)
{
    // An index out of range gives an invalid QVariant, which toInt turns into 0.
    return combo->itemData(fila).toInt();
}
