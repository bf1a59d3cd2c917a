// Test types in packages, known across databases by their name; nothing is
// scrambled.
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"

using namespace Qt::StringLiterals;

namespace {
enum class ClaseValorTipo { Numero, Texto, SiNo };
struct ColumnaTipoTest {
    const char16_t* nombre;
    ClaseValorTipo clase;
};
// Every column but the name, which the import matches on and never rewrites.
const ColumnaTipoTest kColumnasTipoTest[] = {
    {u"NumPregs", ClaseValorTipo::Numero},  {u"MaxFallos", ClaseValorTipo::Numero},
    {u"MaxTiempo", ClaseValorTipo::Numero}, {u"FormNota", ClaseValorTipo::Texto},
    {u"FormCorr", ClaseValorTipo::Texto},   {u"Bloques", ClaseValorTipo::Texto},
    {u"Blancas", ClaseValorTipo::SiNo},     {u"Supuesto", ClaseValorTipo::SiNo},
};

// One column table serves export and import, so both carry the same columns. The caller writes
// Nombre itself and must have destino open for adding or editing, since this only sets fields and
// leaves the saving to it.
void CopiaTipoTest(cRecordset& origen, cRecordset& destino, bool desdePaquete)
{
    for (const ColumnaTipoTest& c : kColumnasTipoTest) {
        const QString col = QString::fromUtf16(c.nombre);
        const QVariant v = Valor(origen, col);
        switch (c.clase) {
        case ClaseValorTipo::Numero: Pon(destino, col, desdePaquete ? Entero16(v, col) : VarToLong(v)); break;
        case ClaseValorTipo::Texto: Pon(destino, col, VarToStr(v)); break;
        // A package's yes/no is read as a whole number and anything but zero is yes, so -1 and 1
        // both give true.
        case ClaseValorTipo::SiNo: Pon(destino, col, desdePaquete ? Entero32(v, col) != 0 : v.toBool()); break;
        }
    }
}
} // namespace

void ExportarTiposTest(cPackage& p)
{
    p.Operacion = u"ExportarTiposTest"_s;
    std::unique_ptr<cRecordset> paq;
    // The condition is false for every row: the recordset starts empty and serves only to append.
    // If it can't be opened, paq stays null and nothing is exported.
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(u"select * from TiposTest where 1 = 0;"_s); });
    if (!paq)
        return;
    // Walks a copy, so a change to the package's list during the loop can't invalidate the
    // iteration.
    for (const ElementoPaquete e : std::vector<ElementoPaquete>(p.Elementos())) {
        if (p.Detener)
            break;
        if (e.tipo != TipoElem::TipoTest)
            continue;
        p.Atrapa([&] {
            auto rs = BD().OpenRecordset(u"select * from TiposTest where Index = "_s + QString::number(e.clave) + u';');
            if (rs->Eof()) {
                // A type gone from the bank is noted and left out; the return leaves only the
                // lambda, so progress still advances for it.
                p.AnotaError(TextoPaquete(TextoPaq::NoSeEncuentra).arg(u"tipo de test"_s).arg(e.clave));
                return;
            }
            AñadeFilaPaquete(*paq, [&] {
                Pon(*paq, u"Nombre"_s, VarToStr(Valor(*rs, u"Nombre"_s)));
                CopiaTipoTest(*rs, *paq, false);
            });
        });
        p.AvanzaEstado();
    }
    paq->CloseEx();
}

void ImportarTiposTest(cPackage& p)
{
    p.Operacion = u"ImportarTiposTest"_s;
    std::unique_ptr<cRecordset> paq;
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(u"select * from TiposTest order by Index;"_s); });
    if (!paq)
        return;
    for (; !paq->Eof() && !p.Detener; paq->MoveNext()) {
        ImportaFila(p, TipoElem::TipoTest, [&] {
            const QString nombre = VarToStr(Valor(*paq, u"Nombre"_s));
            // Where the bank holds a name twice, say under Index 4 and 9, the order makes 4 the
            // row replaced and 9 stays as it was.
            auto rs = BD().OpenRecordset(u"select * from TiposTest where Nombre = "_s + BD().Cita(nombre)
                                         + u" order by Index;"_s);
            // Taken before AddNew or Edit touches the recordset, because the result below still
            // needs it.
            const bool nuevo = rs->Eof();
            if (!nuevo && !p.ConsultaReemplazo())
                return Destino::Conservado;
            const bool hecho = PorElemento(p, [&] {
                if (nuevo) {
                    rs->AddNew();
                    Pon(*rs, u"Nombre"_s, nombre);
                } else {
                    rs->Edit();
                }
                CopiaTipoTest(*paq, *rs, true);
                rs->Update();
            });
            // A write that was not completed counts as Omitido whether the row was new or not, so
            // hecho is tested first.
            return !hecho ? Destino::Omitido : nuevo ? Destino::Añadido : Destino::Reemplazado;
        });
        p.AvanzaEstado();
    }
    paq->CloseEx();
}
