// The category of an item in a package: a tree of the package's own from
// 2.0 on (Categs, Categ), three level names below the kind's base category
// before (Categ1 to Categ3).
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/FilasPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"

#include <QSet>

#include <limits>
#include <utility>

namespace {
// The first row of a query on the package database, Null when none.
QVariant PrimerValorPaquete(cPackage& p, const QString& sql)
{
    auto rs = BDP(p).OpenRecordset(sql);
    QVariant v;
    if (!rs->Eof())
        v = rs->Fields(0)->Value();
    rs->CloseEx();
    return v;
}
} // namespace

// Walks the path down from the package node named "/", adding the levels that are missing. For
// "/Mates/Algebra" it finds or adds Mates under the root, then Algebra under Mates, and returns
// the Index of Algebra. The path "/" returns the root itself.
std::int32_t BuscaOCreaCategoriaPaquete(cPackage& p, const QString& ruta)
{
    cDatabase& bd = BDP(p);
    QString resto = ruta.startsWith(u'/') ? ruta.mid(1) : ruta;
    std::int32_t nodo = VarToLong(
        PrimerValorPaquete(p, QStringLiteral("select Index from Categs where Nombre = ") + bd.Cita(QStringLiteral("/")) + u';'));
    while (!resto.isEmpty()) {
        const qsizetype barra = resto.indexOf(u'/');
        const QString nombre = barra < 0 ? resto : resto.left(barra);
        resto = barra < 0 ? QString() : resto.mid(barra + 1);
        // A name is matched only under its own parent, so the same name can stand in several
        // branches as different nodes.
        auto rs = bd.OpenRecordset(QStringLiteral("select * from Categs where Madre = ") + QString::number(nodo)
                                   + QStringLiteral(" and Nombre = ") + bd.Cita(nombre) + u';');
        if (rs->Eof()) {
            rs->AddNew();
            Pon(*rs, QStringLiteral("Madre"), nodo);
            Pon(*rs, QStringLiteral("Nombre"), nombre);
            Pon(*rs, QStringLiteral("Descrip"), QString());
            rs->Update();
            // Moves to the row just added, so that the read of Index below serves found and added
            // rows alike.
            rs->Bookmark(rs->LastModified());
        }
        nodo = VarToLong(Valor(*rs, QStringLiteral("Index")));
        rs->CloseEx();
    }
    return nodo;
}

namespace {
using ArbolPaquete = QHash<std::int32_t, CacheCategoriasPaquete::NodoPaquete>;

// Larger trees are climbed a query a level, as they stand in the file.
constexpr int kNodosEnMemoria = 100000;

// The package's tree, read once for an import: hundreds of categories cost
// one query instead of one a level of each. Only integer keys are looked
// up; a key seen twice keeps its first row.
const ArbolPaquete* ArbolDelPaquete(cPackage& p)
{
    CacheCategoriasPaquete& c = p.CacheCategorias;
    if (c.arbolLeido)
        return c.arbolPaquete ? &*c.arbolPaquete : nullptr;
    // Set before the query, so a tree that proves too large is not read again: later calls see the
    // flag with no tree stored and return null at once.
    c.arbolLeido = true;
    ArbolPaquete arbol;
    // One row more than the maximum is requested: 100000 rows are kept, while row 100001 shows
    // that the tree does not fit and sends callers to the query a level.
    auto rs = BDP(p).OpenRecordset(
        QStringLiteral("select Index, Nombre, Madre from Categs limit %1;").arg(kNodosEnMemoria + 1));
    int filas = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        if (++filas > kNodosEnMemoria)
            return nullptr;
        const QVariant indice = Valor(*rs, QStringLiteral("Index"));
        const int tipo = indice.typeId();
        if (tipo != QMetaType::Int && tipo != QMetaType::LongLong)
            continue;
        const qlonglong i = indice.toLongLong();
        // Checked before the cast, which would otherwise fold a large key onto another node:
        // 4294967297 would become 1.
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
            continue;
        if (!arbol.contains(std::int32_t(i)))
            arbol.insert(std::int32_t(i), {VarToStr(Valor(*rs, QStringLiteral("Nombre"))), Valor(*rs, QStringLiteral("Madre"))});
    }
    rs->CloseEx();
    c.arbolPaquete = std::move(arbol);
    // The pointer leads into the cache of p, not to the local tree, so it holds only while
    // arbolPaquete is left in place.
    return &*c.arbolPaquete;
}

// Climbs from a node to its ancestors, putting each name in front. With node 7 "Algebra" under 3
// "Mates" under 1 "/", the text grows from "/Algebra" to "/Mates/Algebra". Node 0 gives "/". A
// null arbol means one query for each level.
QString RutaEnPaquete(cPackage& p, std::int32_t nodo, const ArbolPaquete* arbol)
{
    QString texto;
    QSet<std::int32_t> vistos;
    const std::int32_t inicio = nodo;
    while (nodo != 0) {
        // A package is outside input: a tree that loops is refused, never climbed for ever.
        if (vistos.contains(nodo))
            LanzaError(CodigoError::FormatoNoValido, TextoPaquete(TextoPaq::CicloCategorias).arg(inicio));
        vistos.insert(nodo);
        QString nombre;
        std::int32_t madre = 0;
        if (arbol) {
            const auto i = arbol->constFind(nodo);
            // A parent that is not in the tree ends the climb, and the names gathered so far form
            // the path as if they hung from the root.
            if (i == arbol->cend())
                break;
            nombre = i->nombre;
            // Madre is stored as read and converted only here, so an odd value matters only when a
            // climb reaches its row.
            madre = Entero32(i->madre, QStringLiteral("Madre"));
        } else {
            auto rs = BDP(p).OpenRecordset(QStringLiteral("select Nombre, Madre from Categs where Index = ")
                                           + QString::number(nodo) + u';');
            if (rs->Eof())
                break;
            nombre = VarToStr(Valor(*rs, QStringLiteral("Nombre")));
            madre = Entero32(Valor(*rs, QStringLiteral("Madre")), QStringLiteral("Madre"));
            rs->CloseEx();
        }
        // The root adds no text, because the slash in front of the first level already stands for
        // it.
        if (nombre != QLatin1String("/"))
            texto.prepend(u'/' + nombre);
        nodo = madre;
    }
    return texto.isEmpty() ? QStringLiteral("/") : texto;
}

// BuscaOCreaCategoria, each level looked up or made once per import: the
// paths of a bank's categories share their upper levels.
std::int32_t CategoriaDeRuta(CacheCategoriasPaquete& c, const QString& ruta)
{
    const QString todo = ruta.startsWith(u'/') ? ruta.mid(1) : ruta;
    if (!c.raiz)
        c.raiz = RaizCategorias();
    std::int32_t nodo = *c.raiz;
    qsizetype hecho = 0;
    while (hecho < todo.size()) {
        const qsizetype barra = todo.indexOf(u'/', hecho);
        const QString nombre = barra < 0 ? todo.mid(hecho) : todo.mid(hecho, barra - hecho);
        // After a trailing slash this equals the size of the text and the loop ends, so "Mates/"
        // yields one level and no empty one.
        hecho = barra < 0 ? todo.size() : barra + 1;
        // The key pairs the parent with the name and is built before nodo moves down, since the
        // insert below needs the parent. After "/Mates/Algebra", the path "/Mates/Geometria" finds
        // Mates here and looks up only its last level.
        const std::pair<std::int32_t, QString> clave(nodo, nombre);
        if (const auto i = c.hijas.constFind(clave); i != c.hijas.cend()) {
            nodo = *i;
            continue;
        }
        nodo = BuscaOCreaSubcategoria(nodo, nombre);
        c.hijas.insert(clave, nodo);
    }
    return nodo;
}
} // namespace

// Passing no tree makes each level a fresh query, so the result reflects the rows of Categs at the
// time of the call and the import's cached tree is neither used nor filled.
QString RutaCategoriaPaquete(cPackage& p, std::int32_t nodo)
{
    return RutaEnPaquete(p, nodo, nullptr);
}

// Splits a path into at most three levels, leaving the rest empty: "/A/B" gives A, B and an empty
// third. Both "/" and a lone "(Todas)" give three empty levels.
void DivideRutaCategoria(QString ruta, QString& nivel1, QString& nivel2, QString& nivel3)
{
    nivel1.clear();
    nivel2.clear();
    nivel3.clear();
    if (ruta.startsWith(u'/'))
        ruta.remove(0, 1);
    if (ruta.endsWith(u'/'))
        ruta.chop(1);
    const qsizetype a = ruta.indexOf(u'/');
    if (a < 0) {
        if (ruta != QLatin1String("(Todas)"))
            nivel1 = ruta;
        return;
    }
    nivel1 = ruta.left(a);
    const QString resto = ruta.mid(a + 1);
    const qsizetype b = resto.indexOf(u'/');
    if (b < 0) {
        nivel2 = resto;
        return;
    }
    nivel2 = resto.left(b);
    // Only the third level is taken; in "/A/B/C/D" the D is dropped.
    nivel3 = resto.mid(b + 1).section(u'/', 0, 0);
}

void ExportaCategoria(cPackage& p, cRecordset& origen, FilasPaquete& destino, const QString& raiz)
{
    const std::int32_t categ = VarToLong(Valor(origen, QStringLiteral("Categ")));
    CacheCategoriasPaquete& c = p.CacheCategorias;
    const bool arbol = p.ObtieneVersion().DesdeDe(20);
    if (!c.rutaDeClave.contains(categ)) {
        const QString ruta = RutaCategoria(categ);
        // Stored before rutaDeClave, whose key is the one tested above: if creating the node
        // throws, the category does not count as cached and the next item tries again. The 0 of
        // the older format is not read, as that branch uses only the path.
        c.destinoDeClave.insert(categ, arbol ? BuscaOCreaCategoriaPaquete(p, ruta) : 0);
        c.rutaDeClave.insert(categ, ruta);
    }
    if (arbol) {
        Pon(destino, QStringLiteral("Categ"), c.destinoDeClave.value(categ));
        return;
    }
    QString ruta = c.rutaDeClave.value(categ);
    // The comparison takes in both slashes, so with raiz "Tests" the path "/Tests/Mates" becomes
    // "/Mates" while "/TestsB/Mates" stays whole.
    if (!raiz.isEmpty() && ruta.left(raiz.size() + 2).toLower() == u'/' + raiz.toLower() + u'/')
        ruta.remove(0, raiz.size() + 1);
    QString n1, n2, n3;
    DivideRutaCategoria(ruta, n1, n2, n3);
    Pon(destino, QStringLiteral("Categ1"), n1);
    Pon(destino, QStringLiteral("Categ2"), n2);
    Pon(destino, QStringLiteral("Categ3"), n3);
}

// Turns the category of a package row into a local one, resolving each distinct category once.
// Here destinoDeClave goes from package node to local category, whereas ExportaCategoria fills it
// from local category to package node, so one filled cache must not serve both directions.
std::int32_t ImportaCategoria(cPackage& p, cRecordset& origen, const QString& raiz)
{
    CacheCategoriasPaquete& c = p.CacheCategorias;
    std::int32_t categoria = 0;
    if (p.ObtieneVersion().DesdeDe(20)) {
        const std::int32_t nodo = Entero32(Valor(origen, QStringLiteral("Categ")), QStringLiteral("Categ"));
        if (auto i = c.destinoDeClave.constFind(nodo); i != c.destinoDeClave.cend()) {
            categoria = *i;
        } else {
            categoria = CategoriaDeRuta(c, RutaEnPaquete(p, nodo, ArbolDelPaquete(p)));
            c.destinoDeClave.insert(nodo, categoria);
        }
    } else {
        // The path starts at the base category and stops at the first empty level: raiz "Tests"
        // with Categ1 "Mates" and no Categ2 gives "/Tests/Mates/", and Categ3 is not looked at.
        QString ruta = raiz.isEmpty() ? QStringLiteral("/") : u'/' + raiz + u'/';
        for (const char* col : {"Categ1", "Categ2", "Categ3"}) {
            const QString nivel = VarToStr(Valor(origen, QString::fromLatin1(col)));
            if (nivel.isEmpty())
                break;
            ruta += nivel + u'/';
        }
        // Paths that differ only in case share one entry, and the spelling met first is the one
        // passed to BuscaOCreaCategoria.
        const QString clave = ruta.toLower();
        if (auto i = c.destinoDeRuta.constFind(clave); i != c.destinoDeRuta.cend()) {
            categoria = *i;
        } else {
            categoria = BuscaOCreaCategoria(ruta);
            c.destinoDeRuta.insert(clave, categoria);
        }
    }
    return categoria;
}
