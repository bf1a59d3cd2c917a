// Books, chapters and pages in packages: each level by its identity pair,
// the parent of a chapter or a page as a reference pair resolved again on
// import, the texts scrambled under the package title.
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"
#include "runtime/FileFunction.h"
#include "runtime/Seguridad.h"

#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// Describes one level of the books tree, so that a single export and a single import serve all
// three. Column names are the same in the database and in the package, except for the parent,
// which is an Index here and a creator and code pair there.
struct NivelLibro {
    const char16_t* tabla;
    std::int32_t tipo;
    int nombre; // message entry naming one row
    // When this is null the three parent fields after it are not read.
    const char16_t* padre; // main column of the parent, or null
    const char16_t* padreTabla;
    const char16_t* padreCreador;
    const char16_t* padreCod;
    bool numero; // a Num column copied as it is
    // Holds three names at most: the loops stop at a null, so the last place has to stay empty.
    // Places not given in the initialiser are null.
    const char16_t* textos[4]; // up to the first null
};

const NivelLibro kNivelLibros{u"Libros", TipoElem::Libro, TextoPaq::Libro,
                              nullptr,   nullptr,         nullptr,
                              nullptr,   false,           {u"Titulo", u"Autor", u"Editorial"}};
const NivelLibro kNivelCapitulos{u"Capitulos", TipoElem::Capitulo, TextoPaq::Capitulo, u"Libro",
                                 u"Libros",    u"LibroCreador",    u"LibroCod",        true,
                                 {u"Titulo"}};
const NivelLibro kNivelPaginas{u"Paginas",        TipoElem::Pagina, TextoPaq::Pagina, u"Capitulo",
                               u"Capitulos",      u"CapCreador",    u"CapCod",        true,
                               {u"URL", u"Notas"}};

QString TextoNivel(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Copies the elements of one level into the package table of the same name. Each element has its
// own trap, so one that fails does not keep the next from being written.
void ExportaNivelLibro(cPackage& p, const NivelLibro& n)
{
    const QString tabla = TextoNivel(n.tabla);
    p.Operacion = u"Exportar"_s + tabla;
    std::unique_ptr<cRecordset> paq;
    // The condition is never true: the recordset opens with no rows and serves only to add them.
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(u"select * from "_s + tabla + u" where 1 = 0;"_s); });
    if (!paq)
        return;
    // Walks a copy, so the loop holds even if the package's element list changes meanwhile.
    for (const ElementoPaquete e : std::vector<ElementoPaquete>(p.Elementos())) {
        if (p.Detener)
            break;
        if (e.tipo != n.tipo)
            continue;
        p.Atrapa([&] {
            auto rs = BD().OpenRecordset(u"select * from "_s + tabla + u" where Index = "_s + QString::number(e.clave)
                                         + u';');
            // The element is listed but its row is gone: the error is noted, and the return leaves
            // only the lambda, so progress still advances below.
            if (rs->Eof()) {
                p.AnotaError(TextoPaquete(TextoPaq::NoSeEncuentra).arg(TextoPaquete(n.nombre)).arg(e.clave));
                return;
            }
            AñadeFilaPaquete(*paq, [&] {
                Pon(*paq, u"Cod"_s, VarToLong(Valor(*rs, u"Cod"_s)));
                Pon(*paq, u"Creador"_s, VarToLong(Valor(*rs, u"Creador"_s)));
                // The parent's Index means nothing in another database, so its identity pair
                // travels instead.
                if (n.padre)
                    ExportaReferencia(VarToLong(Valor(*rs, TextoNivel(n.padre))), *paq, TextoNivel(n.padreCreador),
                                      TextoNivel(n.padreCod), TextoNivel(n.padreTabla));
                if (n.numero)
                    Pon(*paq, u"Num"_s, VarToLong(Valor(*rs, u"Num"_s)));
                for (const char16_t* const* t = n.textos; *t; ++t)
                    Pon(*paq, TextoNivel(*t), Cifra(VarToStr(Valor(*rs, TextoNivel(*t))), p.TextoClave));
            });
        });
        p.AvanzaEstado();
    }
    paq->CloseEx();
}

// Reads the package table of one level and adds or replaces rows here. Unlike the texts, rows do
// not go through batches: each is looked up, asked about and written by itself.
void ImportaNivelLibro(cPackage& p, const NivelLibro& n)
{
    const QString tabla = TextoNivel(n.tabla);
    p.Operacion = u"Importar"_s + tabla;
    std::unique_ptr<cRecordset> paq;
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(u"select * from "_s + tabla + u" order by Index;"_s); });
    if (!paq)
        return;
    for (; !paq->Eof() && !p.Detener; paq->MoveNext()) {
        ImportaFila(p, n.tipo, [&] {
            const std::int32_t creador = Entero32(Valor(*paq, u"Creador"_s), u"Creador"_s);
            const std::int32_t cod = Entero32(Valor(*paq, u"Cod"_s), u"Cod"_s);
            // The identity pair decides whether the row is already here; should several rows share
            // it, the one with the lowest Index is taken.
            auto rs = BD().OpenRecordset(u"select * from "_s + tabla + u" where Creador = "_s + QString::number(creador)
                                         + u" and Cod = "_s + QString::number(cod) + u" order by Index;"_s);
            const bool nuevo = rs->Eof();
            if (!nuevo && !p.ConsultaReemplazo())
                return Destino::Conservado;
            // The whole write is one item: if any part of it fails, hecho is false and the row
            // counts as omitted, whether it was new or not.
            const bool hecho = PorElemento(p, [&] {
                // Only a new row gets its pair; an edited one was found by it and keeps its Index,
                // so references to it still hold.
                if (nuevo) {
                    rs->AddNew();
                    Pon(*rs, u"Cod"_s, cod);
                    Pon(*rs, u"Creador"_s, creador);
                } else {
                    rs->Edit();
                }
                // The pair is turned back into the Index the parent has in this database, which
                // may differ from the one it was exported from.
                if (n.padre)
                    Pon(*rs, TextoNivel(n.padre),
                        ImportaReferencia(*paq, TextoNivel(n.padreCreador), TextoNivel(n.padreCod),
                                          TextoNivel(n.padreTabla)));
                if (n.numero)
                    Pon(*rs, u"Num"_s, Entero16(Valor(*paq, u"Num"_s), u"Num"_s));
                // Undoes the scrambling of the export, so TextoClave has to be the same title that
                // the package was written with.
                for (const char16_t* const* t = n.textos; *t; ++t)
                    Pon(*rs, TextoNivel(*t), Descifra(VarToStr(Valor(*paq, TextoNivel(*t))), p.TextoClave));
                rs->Update();
            });
            return !hecho ? Destino::Omitido : nuevo ? Destino::Añadido : Destino::Reemplazado;
        });
        p.AvanzaEstado();
    }
    paq->CloseEx();
}
} // namespace

void ExportarLibros(cPackage& p)
{
    ExportaNivelLibro(p, kNivelLibros);
}

void ExportarCapitulos(cPackage& p)
{
    ExportaNivelLibro(p, kNivelCapitulos);
}

void ExportarPaginas(cPackage& p)
{
    ExportaNivelLibro(p, kNivelPaginas);
}

void ImportarLibros(cPackage& p)
{
    ImportaNivelLibro(p, kNivelLibros);
}

void ImportarCapitulos(cPackage& p)
{
    ImportaNivelLibro(p, kNivelCapitulos);
}

void ImportarPaginas(cPackage& p)
{
    ImportaNivelLibro(p, kNivelPaginas);
}

// Points imported pages at files that came with the package when their own address leads to no
// file here. The keys of llegados must be lower-case file names, and its values are what gets
// stored as the address. Pages are looked up in the database, so this has to run after they are
// imported.
void ApuntaPaginasSinCarpeta(cPackage& p, const QHash<QString, QString>& llegados)
{
    if (llegados.isEmpty())
        return;
    const QString libros = p.Entorno().carpetaLibros;
    std::unique_ptr<cRecordset> paq;
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(u"select * from Paginas order by Index;"_s); });
    if (!paq)
        return;
    for (; !paq->Eof(); paq->MoveNext()) {
        p.Atrapa([&] {
            // Zero means that the page is not in this database, as when its import was omitted.
            const std::int32_t pagina = IndicePorCodigo(u"Paginas"_s, Entero32(Valor(*paq, u"Creador"_s), u"Creador"_s),
                                                        Entero32(Valor(*paq, u"Cod"_s), u"Cod"_s));
            const QString url = Descifra(VarToStr(Valor(*paq, u"URL"_s)), p.TextoClave);
            // Only a page that holds the package's address (not one kept
            // after a No), and only when that address names no file here.
            if (pagina == 0 || url.trimmed().isEmpty() || CampoTexto(u"Paginas"_s, u"URL"_s, pagina) != url)
                return;
            QString local = url;
            if (local.startsWith(u"file://"_s, Qt::CaseInsensitive))
                local = QUrl(local).toLocalFile();
            else if (local.contains(u"://"_s))
                return;
            // A relative path is resolved against the books folder, so a page whose file is found
            // there keeps its address.
            if (local.isEmpty() || QFileInfo(RutaAbsoluta(RutaNativa(local), libros)).isFile())
                return;
            // Matched by name alone, whatever folder the address gave: for a file named Cap1.PDF
            // the key is cap1.pdf. A name that did not arrive gives an empty string and the page
            // stays as it was.
            const QString arch = llegados.value(NombreArchivo(RutaNativa(local)).toLower());
            if (arch.isEmpty())
                return;
            const bool apuntada = PorElemento(p, [&] {
                auto rs = BD().OpenRecordset(u"select * from Paginas where Index = "_s + QString::number(pagina) + u';');
                rs->Edit();
                // Stored unscrambled, since only the package carries the address under its title.
                Pon(*rs, u"URL"_s, arch);
                rs->Update();
            });
            // Stored with a backslash, as packages carry it; told as a path here is written.
            // A page left as it was has its line, and is not told moved.
            if (apuntada)
                p.Avisos.AddItem(
                    TextoPaquete(TextoPaq::PaginaSinCarpeta).arg(NombrePagina(pagina), url, RutaNativa(arch)));
        });
    }
    paq->CloseEx();
}
