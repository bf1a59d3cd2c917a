// Folders in packages: each folder by its identity pair with its tests in
// order, duplicates kept; a folder written on import gets its list rebuilt
// from the package.
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"

using namespace Qt::StringLiterals;

namespace {
// Export passes these columns through Cifra and import passes the same ones through Descifra, both
// with p.TextoClave, so the two loops must go on sharing this list. ModoTst and NQPP are copied
// apart from it, without that step.
const char16_t* const kTextosCarpeta[] = {u"Nombre", u"Desc", u"Notas"};
}

// Each folder element becomes one row in the package's Carpetas, followed by its TestCarpeta rows.
// Entries point to their folder by Creador and Cod, because the local Index means nothing in
// another database.
void ExportarCarpetas(cPackage& p)
{
    p.Operacion = u"ExportarCarpetas"_s;
    std::unique_ptr<cRecordset> paq, entradas;
    // The condition 1 = 0 opens both recordsets with no rows, since they serve only to append. A
    // pointer still null afterwards means its open did not finish, and nothing is exported.
    p.Atrapa([&] {
        paq = BDP(p).OpenRecordset(u"select * from Carpetas where 1 = 0;"_s);
        entradas = BDP(p).OpenRecordset(u"select * from TestCarpeta where 1 = 0;"_s);
    });
    if (!paq || !entradas)
        return;
    // The loop runs over a copy of the list, so a change to p.Elementos() during the export cannot
    // invalidate the iteration.
    for (const ElementoPaquete e : std::vector<ElementoPaquete>(p.Elementos())) {
        if (p.Detener)
            break;
        if (e.tipo != TipoElem::Carpeta)
            continue;
        p.Atrapa([&] {
            auto rs = BD().OpenRecordset(u"select * from Carpetas where Index = "_s + QString::number(e.clave) + u';');
            if (rs->Eof()) {
                // The return leaves only the lambda: the missing folder is noted and the loop goes
                // on to AvanzaEstado and the next element.
                p.AnotaError(TextoPaquete(TextoPaq::NoSeEncuentra).arg(u"carpeta"_s).arg(e.clave));
                return;
            }
            const std::int32_t creador = VarToLong(Valor(*rs, u"Creador"_s));
            const std::int32_t cod = VarToLong(Valor(*rs, u"Cod"_s));
            AñadeFilaPaquete(*paq, [&] {
                Pon(*paq, u"Cod"_s, cod);
                Pon(*paq, u"Creador"_s, creador);
                for (const char16_t* c : kTextosCarpeta) {
                    const QString col = QString::fromUtf16(c);
                    Pon(*paq, col, Cifra(VarToStr(Valor(*rs, col)), p.TextoClave));
                }
                Pon(*paq, u"ModoTst"_s, VarToLong(Valor(*rs, u"ModoTst"_s)));
                Pon(*paq, u"NQPP"_s, VarToStr(Valor(*rs, u"NQPP"_s)));
            });
            // Entries are appended in local Index order, and the import sorts them by the
            // package's Index, which is how the order of the tests survives the trip.
            auto tc = BD().OpenRecordset(u"select * from TestCarpeta where Carpeta = "_s + QString::number(e.clave)
                                         + u" order by Index;"_s);
            for (; !tc->Eof(); tc->MoveNext()) {
                try {
                    entradas->AddNew();
                    Pon(*entradas, u"CarpetaCreador"_s, creador);
                    Pon(*entradas, u"CarpetaCod"_s, cod);
                    ExportaReferencia(VarToLong(Valor(*tc, u"Test"_s)), *entradas, u"TestCreador"_s, u"TestCod"_s,
                                      u"Tests"_s);
                    entradas->Update();
                } catch (...) {
                    // All folders share this recordset, so a half-filled new row is dropped before
                    // the error travels on; otherwise the next AddNew would meet a pending one.
                    entradas->CancelUpdate();
                    throw;
                }
                ++p.Contadores().NumTestsCarpetas;
            }
        });
        p.AvanzaEstado();
    }
    paq->CloseEx();
    entradas->CloseEx();
}

void ImportarCarpetas(cPackage& p)
{
    p.Operacion = u"ImportarCarpetas"_s;
    std::unique_ptr<cRecordset> paq;
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(u"select * from Carpetas order by Index;"_s); });
    if (!paq)
        return;
    for (; !paq->Eof() && !p.Detener; paq->MoveNext()) {
        ImportaFila(p, TipoElem::Carpeta, [&] {
            const std::int32_t creador = Entero32(Valor(*paq, u"Creador"_s), u"Creador"_s);
            const std::int32_t cod = Entero32(Valor(*paq, u"Cod"_s), u"Cod"_s);
            auto rs = BD().OpenRecordset(u"select * from Carpetas where Creador = "_s + QString::number(creador)
                                         + u" and Cod = "_s + QString::number(cod) + u" order by Index;"_s);
            // Settled before anything is written, as it later picks between AddNew and Edit, tells
            // where the Index comes from and names the result. If several local folders share the
            // pair, the one with the lowest Index is used.
            const bool nueva = rs->Eof();
            // The question is put only for a folder that already exists. Keeping it returns before
            // PorElemento, so neither its row nor its list is touched.
            if (!nueva && !p.ConsultaReemplazo())
                return Destino::Conservado;
            // The entries of the package, in the order they were written.
            auto entradas = BDP(p).OpenRecordset(u"select * from TestCarpeta where CarpetaCreador = "_s
                                                 + QString::number(creador) + u" and CarpetaCod = "_s
                                                 + QString::number(cod) + u" order by Index;"_s);
            const bool hecho = PorElemento(p, [&] {
                std::int32_t carpeta = 0;
                if (nueva) {
                    rs->AddNew();
                    Pon(*rs, u"Cod"_s, cod);
                    Pon(*rs, u"Creador"_s, creador);
                } else {
                    // A found folder already has its Index and keeps its Cod and Creador, which
                    // are the values it was searched by.
                    carpeta = VarToLong(Valor(*rs, u"Index"_s));
                    rs->Edit();
                }
                for (const char16_t* c : kTextosCarpeta) {
                    const QString col = QString::fromUtf16(c);
                    Pon(*rs, col, Descifra(VarToStr(Valor(*paq, col)), p.TextoClave));
                }
                Pon(*rs, u"ModoTst"_s, Entero16(Valor(*paq, u"ModoTst"_s), u"ModoTst"_s));
                Pon(*rs, u"NQPP"_s, VarToStr(Valor(*paq, u"NQPP"_s)));
                rs->Update();
                if (nueva) {
                    // The Index of a new folder is read from the stored row, so the recordset must
                    // first move to the row just added.
                    rs->Bookmark(rs->LastModified());
                    carpeta = VarToLong(Valor(*rs, u"Index"_s));
                }
                // Folder 0 is no folder: its "list" would be every stray entry.
                if (carpeta == 0)
                    LanzaError(CodigoError::LlamadaNoValida,
                               TextoPaquete(TextoPaq::NoSeEncuentra).arg(u"carpeta"_s).arg(cod));
                // The old list goes entirely before the new one is written: a folder with five
                // local tests and three in the package ends with three. This must stay below the
                // check for 0.
                BD().Execute(u"delete * from TestCarpeta where Carpeta = "_s + QString::number(carpeta) + u';');
                auto lista = BD().OpenRecordset(u"select * from TestCarpeta where 1 = 0;"_s);
                // Each entry gives its own row, so a package list A, B, A is stored as three rows
                // in that order.
                for (; !entradas->Eof(); entradas->MoveNext()) {
                    lista->AddNew();
                    Pon(*lista, u"Carpeta"_s, carpeta);
                    Pon(*lista, u"Test"_s, ImportaReferencia(*entradas, u"TestCreador"_s, u"TestCod"_s, u"Tests"_s));
                    lista->Update();
                }
            });
            return !hecho ? Destino::Omitido : nueva ? Destino::Añadido : Destino::Reemplazado;
        });
        p.AvanzaEstado();
    }
    paq->CloseEx();
}
