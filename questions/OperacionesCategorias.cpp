/*
 * Holds the category window's texts, its element keys and the operations that rename, delete, move
 * and copy. Clases() is the table that ties an element's code to its database table, key prefix
 * and texts, and most other functions go through it. Each writing operation opens a TransaccionBD,
 * throws through CompruebaQueExiste if a row has gone, and confirms at the end, so leaving early
 * by return or exception undoes it all. Messages are numbers into one shared list, which
 * LocalizeConstants replaces as a whole.
 */
#include "questions/OperacionesCategorias.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/MediosPreguntas.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "questions/Procedimientos.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/cLocalize.h"
#include "shell/Globales.h"
#include "ui/ContextoUI.h"
#include "ui/frmMsgBoxPlus.h"

#include <set>

namespace Categorias {

namespace {
QString N(std::int32_t n)
{
    return QString::number(n);
}

// Builds the Spanish defaults. The positions are fixed: Const, Clases and CompruebaNombreNuevo
// refer to them by number, so a text can be reworded but not moved. Slots with no assignment stay
// empty.
QStringList Predeterminados()
{
    QStringList c(54);
    c[2] = QStringLiteral("Eliminar elementos");
    c[4] = QStringLiteral("Debe seleccionar los elementos a eliminar.");
    c[5] = QStringLiteral("No se puede eliminar la categoría raiz.");
    c[6] = QStringLiteral("Sólo se pueden borrar las categorías que no contengan elementos (preguntas, imágenes, "
                          "vídeos, textos y tests).");
    c[7] = QStringLiteral("¿Realmente desea eliminar los %1 elementos seleccionados?");
    c[8] = QStringLiteral("No se puede cambiar el nombre de la categoría raiz.");
    c[9] = QStringLiteral("El portapapeles está vacío. Debe cortar los elementos que desea mover antes de pegarlos.");
    c[10] = QStringLiteral("No se pueden mover elementos aquí. Por favor, mueva los elementos a una categoría.");
    c[11] = QStringLiteral("Mover elementos");
    c[12] = QStringLiteral("Ya existe una categoría llamada %1 en el destino. Deberá cambiar de nombre la categoría "
                           "antes de moverla.");
    c[13] = QStringLiteral("No se puede mover una categoría dentro de sí misma.");
    c[14] = QStringLiteral("No se puede mover una categoría dentro de una subcategoría suya.");
    c[15] = QStringLiteral("Copiar elementos");
    c[16] = QStringLiteral("No se pueden duplicar categorías.");
    c[17] = QStringLiteral("Esta categoría contiene %1");
    c[18] = QStringLiteral("No hay elementos en esta categoría.");
    c[19] = QStringLiteral("Mostrar texto");
    c[20] = QStringLiteral("Cambiar nombre de categoría");
    c[21] = QStringLiteral("La categoría debe tener un nombre.");
    c[22] = QStringLiteral("El nombre de una categoría no puede contener el carácter \"/\".");
    c[23] = QStringLiteral("El nombre de una categoría no puede contener comillas.");
    c[24] = QStringLiteral("El nombre de una categoría no puede tener más de 50 caracteres de longitud.");
    c[25] = QStringLiteral("Ya existe una categoría con el nombre especificado.");
    c[26] = QStringLiteral("Se han encontrado dos categorías con el mismo nombre. Por favor, compruebe la base de "
                           "datos con Vadadidi Velmora para corregir el problema.");
    c[27] = QStringLiteral("Categoría duplicada");
    c[29] = QStringLiteral("Seleccione el destino.");
    const char* const singular[] = {"pregunta", "imagen", "texto", "test", "vídeo"};
    const char* const plural[] = {"preguntas", "imágenes", "textos", "tests", "vídeos"};
    // Singulars go to 30-34 and plurals to 35-39, in the order of Clases(), whose rows carry these
    // numbers. The test, for example, is row 3 and uses 33 and 38.
    for (int i = 0; i < 5; ++i) {
        c[30 + i] = QString::fromUtf8(singular[i]);
        c[35 + i] = QString::fromUtf8(plural[i]);
    }
    c[40] = QStringLiteral("subcategoría");
    c[41] = QStringLiteral("%1 subcategorías");
    c[42] = QStringLiteral("Subcategoría");
    c[43] = QStringLiteral("%1 y %2");
    c[44] = QStringLiteral("Nombre");
    c[45] = QStringLiteral("Tipo");
    c[46] = QStringLiteral("¿Realmente desea eliminar la pregunta seleccionada?");
    c[47] = QStringLiteral("¿Realmente desea eliminar la imagen seleccionada?");
    c[48] = QStringLiteral("¿Realmente desea eliminar el texto seleccionado?");
    c[49] = QStringLiteral("¿Realmente desea eliminar el test seleccionado?");
    c[50] = QStringLiteral("¿Realmente desea eliminar el vídeo seleccionado?");
    c[51] = QStringLiteral("¿Realmente desea eliminar la categoría seleccionada?");
    c[52] = QStringLiteral("¿Realmente desea eliminar el elemento seleccionado?");
    // The tests window refuses the same delete with this text.
    c[53] = QStringLiteral("El test seleccionado no se puede eliminar: ya ha sido utilizado por al menos un alumno "
                           "en Velmora Aula, y eliminarlo implicaría perder datos del histórico de ese alumno.");
    return c;
}

// Returned by reference so that LocalizeConstants can replace the list in place. It starts with
// the defaults, so Const works even before any localization.
QStringList& Tabla()
{
    static QStringList t = Predeterminados();
    return t;
}

// Runs fn over the values in slices, so a long list never makes one huge
// statement.
template <class F>
void PorTrozos(const std::vector<std::int32_t>& valores, F fn)
{
    // A list of 1000 values becomes three calls, with 400, 400 and 200. An empty list makes no
    // call, so fn never has to deal with "in ()".
    constexpr std::size_t kTrozo = 400;
    for (std::size_t i = 0; i < valores.size(); i += kTrozo) {
        QStringList l;
        for (std::size_t j = i; j < std::min(valores.size(), i + kTrozo); ++j)
            l << N(valores[j]);
        fn(l.join(u','));
    }
}

// Tables whose rows hang from a category through Categ. Audios is here although Clases() has no
// row for it, so a category that holds only audios still counts as having elements.
const char* const kTablasConCategoria[] = {"Preguntas", "Imagenes", "Textos", "Tests", "Videos", "Audios"};

// Throws error 3021 when the row is gone, for example because another user deleted it. An update
// or delete of a missing row would simply affect nothing, so without this check the operation
// would look successful.
void CompruebaQueExiste(const char* tabla, std::int32_t indice)
{
    if (!HayRegistros(QStringLiteral("select Index from %1 where Index = %2;").arg(QLatin1String(tabla), N(indice))))
        LanzaError(3021, QStringLiteral("El elemento %1 de la tabla %2 ya no existe.").arg(N(indice), QLatin1String(tabla)));
}
}

// The row order matters as well as the contents: FraseContenidos reads its counts by the same
// positions. The two numbers are the singular and plural texts in Const.
const std::array<ClaseElemento, 5>& Clases()
{
    static const std::array<ClaseElemento, 5> c{{{"Preguntas", "Preg", "Prg", 30, 35, Tipo::Pregunta},
                                                 {"Imagenes", "Desc", "Img", 31, 36, Tipo::Imagen},
                                                 {"Textos", "Desc", "Txt", 32, 37, Tipo::Texto},
                                                 {"Tests", "Titulo", "Tst", 33, 38, Tipo::Test},
                                                 {"Videos", "Desc", "Vid", 34, 39, Tipo::Video}}};
    return c;
}

// Returns null for a category or an unknown code, so callers must check. Otherwise the pointer is
// to a row of the static table and stays valid.
const ClaseElemento* ClasePorCodigo(std::int16_t codigo)
{
    for (const ClaseElemento& c : Clases())
        if (c.codigo == codigo)
            return &c;
    return nullptr;
}

// A number outside the list gives an empty text instead of an invalid access. The reference points
// into the current list, so do not keep it across a call to LocalizeConstants.
const QString& Const(int n)
{
    static const QString vacio;
    return n >= 0 && n < Tabla().size() ? Tabla()[n] : vacio;
}

void LocalizeConstants()
{
    // Starts from fresh defaults and not from the current list, so localizing a second time does
    // not depend on the first result.
    QStringList t = Predeterminados();
    ContextoUI::LocalizaConsts(QStringLiteral("frmCategorías2"), t);
    Tabla() = t;
}

// Splits a list key into its type and its Index. Categories carry a path between "#" signs and
// need a database lookup, while other elements carry the Index itself after a three-letter prefix.
// An indice of 0 means the type was recognised but no element was found, and an unknown prefix
// gives Desconocido.
std::int16_t ObtieneTipoElemento(const QString& clave, std::int32_t& indice)
{
    indice = 0;
    const QString p = clave.left(3);
    if (p == QStringLiteral("Cat")) {
        // The size must pass 5 because "Cat##" has an empty path. In "Cat#/Preguntas/#" the four
        // leading characters and the last one are dropped, which leaves "/Preguntas/".
        if (clave.size() > 5 && clave[3] == u'#' && clave.back() == u'#')
            indice = IndiceCategoria(clave.mid(4, clave.size() - 5));
        return Tipo::Categoria;
    }
    for (const ClaseElemento& c : Clases()) {
        if (p == QLatin1String(c.prefijo)) {
            QString digitos;
            // Reading stops at the first character that is not a digit, so "Prg12x" gives 12. With
            // no digits, or a number too big for an int, toInt() gives 0.
            for (const QChar ch : QStringView(clave).mid(3)) {
                if (!ch.isDigit())
                    break;
                digitos += ch;
            }
            indice = digitos.toInt();
            return c.codigo;
        }
    }
    return Tipo::Desconocido;
}

// The reverse of ObtieneTipoElemento. A code with no class gives an empty key.
QString ClaveElemento(std::int16_t tipo, std::int32_t indice)
{
    if (tipo == Tipo::Categoria)
        return QStringLiteral("Cat#") + RutaCategoria(indice) + QStringLiteral("#");
    const ClaseElemento* c = ClasePorCodigo(tipo);
    return c ? QLatin1String(c->prefijo) + N(indice) : QString();
}

// Builds a child's key from text alone, without asking the database. rutaMadre must already end in
// "/": "/Preguntas/" and "Nueva" give "Cat#/Preguntas/Nueva/#".
QString ClaveSubcategoria(const QString& rutaMadre, const QString& nombre)
{
    return QStringLiteral("Cat#") + rutaMadre + nombre + QStringLiteral("/#");
}

// Collects one part for each count that is not zero, then joins them as a Spanish list. With 2
// subcategories and counts {1, 0, 0, 3, 0} the default texts give "Esta categoría contiene 2
// subcategorías, 1 pregunta y 3 tests".
QString FraseContenidos(std::int32_t subcategorias, const std::array<std::int32_t, 5>& cuentas)
{
    QStringList partes;
    if (subcategorias == 1)
        partes << QStringLiteral("1 ") + Const(40);
    else if (subcategorias > 1)
        partes << cLocalize::FormatString(Const(41), subcategorias);
    for (std::size_t i = 0; i < 5; ++i) {
        const std::int32_t n = cuentas[i];
        if (n == 1)
            partes << QStringLiteral("1 ") + Const(Clases()[i].singular);
        else if (n > 1)
            partes << N(n) + QStringLiteral(" ") + Const(Clases()[i].plural);
    }
    if (partes.isEmpty())
        return Const(18);
    // The last part is taken off first because it is joined with "y" and the others with commas. A
    // single part skips the joining.
    QString frase = partes.takeLast();
    if (!partes.isEmpty())
        frase = cLocalize::FormatString(Const(43), partes.join(QStringLiteral(", ")), frase);
    return cLocalize::FormatString(Const(17), frase);
}

// Looks for the name among the children of the category's own parent, so the same name may exist
// elsewhere in the tree. clave is the bare path that IndiceCategoria takes, without the "Cat#"
// wrapping. The category itself is among those children, so its present name counts as taken.
bool ExisteNombreCategoria(const QString& clave, const QString& nombre)
{
    const std::int32_t madre = CampoLong(QStringLiteral("Categs2"), QStringLiteral("Madre"), IndiceCategoria(clave));
    return HayRegistros(QStringLiteral("select * from Categs2 where Madre = ") + N(madre) +
                        QStringLiteral(" and Nombre = ") + BD().Cita(nombre) + QStringLiteral(";"));
}

// Returns the number of the message for Const, or 0 when the name is accepted. The checks on the
// text come first and the database is asked last. "/" is refused because it separates the levels
// of a path. A name of 50 characters passes and one of 51 gives 24.
int CompruebaNombreNuevo(const QString& clave, const QString& nombre)
{
    if (nombre.isEmpty())
        return 21;
    if (nombre.contains(u'/'))
        return 22;
    if (nombre.contains(u'"') || nombre.contains(u'\''))
        return 23;
    if (nombre.size() > 50)
        return 24;
    if (ExisteNombreCategoria(clave, nombre))
        return 25;
    return 0;
}

// Does not check the name; that is the job of CompruebaNombreNuevo, to be called before.
void CambiaNombre(std::int32_t categoria, const QString& nombre)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    CompruebaQueExiste("Categs2", categoria);
    bd.Execute(QStringLiteral("update Categs2 set Nombre = ") + bd.Cita(nombre) + QStringLiteral(" where Index = ") +
               N(categoria) + QStringLiteral(";"));
    t.Confirma();
}

// Walks the tree level by level, with one query per slice of parents instead of one per category.
// The result includes the starting category, and each level comes before the next: if 5 has
// children 8 and 9, and 8 has child 12, it gives 5, 8 and 9 in either order, then 12.
std::vector<std::int32_t> Subarbol(std::int32_t categoria)
{
    std::vector<std::int32_t> todas{categoria};
    std::set<std::int32_t> vistas{categoria};
    std::vector<std::int32_t> nivel{categoria};
    while (!nivel.empty()) {
        // Children go into a separate list because PorTrozos is still walking nivel while the rows
        // are read.
        std::vector<std::int32_t> siguiente;
        PorTrozos(nivel, [&](const QString& lista) {
            auto rs = BD().OpenRecordset(QStringLiteral("select Index from Categs2 where Madre in (") + lista +
                                         QStringLiteral(");"));
            for (; !rs->Eof(); rs->MoveNext()) {
                const std::int32_t hija = rs->Fields(0)->Value().toInt();
                // A loop in a damaged tree must not make this endless.
                if (vistas.insert(hija).second) {
                    siguiente.push_back(hija);
                    todas.push_back(hija);
                }
            }
        });
        nivel = std::move(siguiente);
    }
    return todas;
}

// Looks through the whole subtree, so an empty category with an element three levels down still
// counts as having elements.
bool CategoriaConElementos(std::int32_t categoria)
{
    const std::vector<std::int32_t> arbol = Subarbol(categoria);
    bool hay = false;
    for (const char* tabla : kTablasConCategoria) {
        PorTrozos(arbol, [&](const QString& lista) {
            // PorTrozos cannot be stopped halfway, so once a row is found the remaining slices
            // skip their query.
            if (!hay)
                hay = HayRegistros(QStringLiteral("select Index from %1 where Categ in (%2);")
                                       .arg(QLatin1String(tabla), lista));
        });
        if (hay)
            return true;
    }
    return false;
}

// One row in TestAlum is enough for the test to count as used.
bool TestUsado(std::int32_t test)
{
    return HayRegistros(QStringLiteral("select * from TestAlum where Test = ") + N(test) + QStringLiteral(";"));
}

// Deletes the whole list or nothing. It does not consult CategoriaConElementos or TestUsado, nor
// does it spare the root, so those refusals must come before the call. avance gets the position of
// each element, from 0, before it is deleted, and returns false to cancel. An element listed twice
// is already gone the second time, which throws and undoes everything.
void BorraElementos(const std::vector<Par>& pares, const std::function<bool(int)>& avance)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    std::set<std::int32_t> testsTocados;
    int i = 0;
    for (const Par& p : pares) {
        if (avance && !avance(i))
            return; // the transaction rolls back
        ++i;
        const QString n = N(p.indice);
        switch (p.tipo) {
        case Tipo::Pregunta: {
            CompruebaQueExiste("Preguntas", p.indice);
            // The tests that hold the question have to be noted now, because the PregTest rows
            // that name them are deleted a few lines below.
            auto rs = bd.OpenRecordset(QStringLiteral("select distinct Test from PregTest where Preg = ") + n +
                                       QStringLiteral(";"));
            for (; !rs->Eof(); rs->MoveNext())
                testsTocados.insert(rs->Fields(0)->Value().toInt());
            rs.reset();
            bd.Execute(QStringLiteral("delete * from Preguntas where Index = ") + n + QStringLiteral(";"));
            bd.Execute(QStringLiteral("delete * from PregTest where Preg = ") + n + QStringLiteral(";"));
            break;
        }
        case Tipo::Imagen:
            CompruebaQueExiste("Imagenes", p.indice);
            BorraMedio(MedioPregunta::Imagen, p.indice);
            break;
        case Tipo::Texto:
            CompruebaQueExiste("Textos", p.indice);
            BorraMedio(MedioPregunta::Texto, p.indice);
            break;
        case Tipo::Test:
            CompruebaQueExiste("Tests", p.indice);
            // The test goes together with the rows that refer to it: its questions' places, its
            // folder entries and its waiting entries. The questions themselves stay.
            for (const char* s : {"delete * from Tests where Index = ", "delete * from PregTest where Test = ",
                                  "delete * from TestCarpeta where Test = ", "delete * from TestEspera where Test = "})
                bd.Execute(QLatin1String(s) + n + QStringLiteral(";"));
            // An earlier question in the list may have marked this test for renumbering, which
            // makes no sense once it is deleted.
            testsTocados.erase(p.indice);
            break;
        case Tipo::Video:
            CompruebaQueExiste("Videos", p.indice);
            BorraMedio(MedioPregunta::Video, p.indice);
            break;
        case Tipo::Categoria: {
            CompruebaQueExiste("Categs2", p.indice);
            // The subtree is read in full before the first delete; with the parents gone, their
            // children could no longer be found. Only category rows are deleted, not elements
            // inside them.
            PorTrozos(Subarbol(p.indice), [&](const QString& lista) {
                bd.Execute(QStringLiteral("delete * from Categs2 where Index in (") + lista + QStringLiteral(");"));
            });
            break;
        }
        default:
            break;
        }
    }
    // Tests that lost a question keep their numbering without gaps.
    for (const std::int32_t test : testsTocados) {
        // A PregTest row can name a test that has no row in Tests, and there is nothing to
        // renumber then.
        if (!HayRegistros(QStringLiteral("select Index from Tests where Index = ") + N(test) + QStringLiteral(";")))
            continue;
        RenumeraPreguntas(test);
        ActualizaMultiResp(test);
    }
    t.Confirma();
}

// Moves when modo is 1 and copies otherwise. hecho becomes true only after the transaction is
// confirmed, and it stays false for an empty list, the root as destination or a cancel. Elements
// refused one by one are skipped with a notice while the rest go on, so hecho does not mean that
// every one was pasted.
ResultadoPegado PegaElementos(const std::vector<Par>& pares, int modo, const QString& destino,
                              const std::function<bool(int)>& avance)
{
    ResultadoPegado r;
    if (pares.empty()) {
        Mensaje(Const(9), 64, QString());
        return r;
    }
    if (destino == QStringLiteral("/")) {
        Mensaje(Const(10), 64, QString());
        return r;
    }
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    const std::int32_t t = IndiceCategoria(destino);
    if (t == 0)
        LanzaError(3021, QStringLiteral("La categoría de destino ya no existe."));
    const QString tn = N(t);
    bool avisadaSubcategoria = false;
    int i = 0;
    for (const Par& p : pares) {
        // A cancel returns a new, empty result and not r, which may already list moves and copies
        // that are being rolled back.
        if (avance && !avance(i))
            return ResultadoPegado{};
        ++i;
        const QString n = N(p.indice);
        if (p.tipo == Tipo::Categoria) {
            // Categories can only be moved. The copy goes on with the other elements, and the flag
            // lets the caller mention the refusal once.
            if (modo != 1) {
                r.categoriaEnCopia = true;
                continue;
            }
            CompruebaQueExiste("Categs2", p.indice);
            const QString nombre = CampoTexto(QStringLiteral("Categs2"), QStringLiteral("Nombre"), p.indice);
            // Names must stay unique under one parent, since paths are made of them. A category
            // pasted where it already hangs matches its own row and gets this notice too.
            if (HayRegistros(QStringLiteral("select Index from Categs2 where Madre = ") + tn +
                             QStringLiteral(" and Nombre = ") + bd.Cita(nombre) + QStringLiteral(";"))) {
                Mensaje(cLocalize::FormatString(Const(12), nombre), 64, Const(11));
                continue;
            }
            if (p.indice == t) {
                MsgBoxPlus(Const(13), QString(), 64, QStringLiteral(" "));
                continue;
            }
            // Hanging a category under its own descendant would cut the branch off from the root
            // and close it into a loop. The notice appears once per paste, however many categories
            // are refused for this.
            if (EsSubcategoria(p.indice, t)) {
                if (!avisadaSubcategoria)
                    MsgBoxPlus(Const(14), QString(), 64, QStringLiteral(" "));
                avisadaSubcategoria = true;
                continue;
            }
            // The old parent is read before the update overwrites Madre, so that movidas holds the
            // name and the path it had.
            const std::int32_t madre = CampoLong(QStringLiteral("Categs2"), QStringLiteral("Madre"), p.indice);
            r.movidas.push_back({nombre, RutaCategoria(madre)});
            bd.Execute(QStringLiteral("update Categs2 set Madre = ") + tn + QStringLiteral(" where Index = ") + n +
                       QStringLiteral(";"));
            continue;
        }
        const ClaseElemento* c = ClasePorCodigo(p.tipo);
        if (!c)
            continue;
        const QString tabla = QLatin1String(c->tabla);
        CompruebaQueExiste(c->tabla, p.indice);
        if (modo == 1) {
            bd.Execute(QStringLiteral("update %1 set Categ = %2 where Index = %3;").arg(tabla, tn, n));
        } else {
            auto origen = bd.OpenRecordset(QStringLiteral("select * from %1 where Index = %2;").arg(tabla, n));
            // No element has Index 0, so this opens an empty recordset with the table's columns,
            // into which DuplicaElemento writes the copy.
            auto copia = bd.OpenRecordset(QStringLiteral("select * from %1 where Index = 0;").arg(tabla));
            DuplicaElemento(*origen, *copia, p.tipo);
            // The copy's own Index is read back from the recordset. It is needed to put the copy,
            // and not the original, in the destination category.
            const std::int32_t nueva = copia->Fields(QStringLiteral("Index"))->Value().toInt();
            r.nuevas.push_back(nueva);
            bd.Execute(QStringLiteral("update %1 set Categ = %2 where Index = %3;").arg(tabla, tn, N(nueva)));
        }
    }
    tr.Confirma();
    r.hecho = true;
    return r;
}

} // namespace Categorias
