// The creators of the items a package carries, by creator number.
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"

namespace {
// Carries creators between the bank and a package under the same Index on both sides, so rows that
// name a creator by number still match after an import. Both directions go through one column
// copier, driven by these two lists: a column missing from them does not travel. Import adds
// unknown creators and overwrites known ones, except number 0 and the installation's own existing
// row.
const char* const kTextos[] = {"Nombre", "Dir", "Poblacion", "Tlf", "Fax", "Web", "Email"};
const char* const kNumeros[] = {"CP", "Provincia"};

// Fills the current row of destino, which the caller must already have opened for adding or
// editing and must update afterwards. Bank values pass unchanged, while package values are first
// turned into text or a 32-bit integer according to their list. Index is in neither list, so the
// caller sets it on a new row.
void Copia(cRecordset& origen, cRecordset& destino, bool desdePaquete)
{
    for (const char* c : kTextos) {
        const QString col = QString::fromLatin1(c);
        const QVariant v = Valor(origen, col);
        Pon(destino, col, desdePaquete ? QVariant(VarToStr(v)) : v);
    }
    for (const char* c : kNumeros) {
        const QString col = QString::fromLatin1(c);
        const QVariant v = Valor(origen, col);
        Pon(destino, col, desdePaquete ? QVariant(Entero32(v, col)) : v);
    }
}
} // namespace

void ExportarCreadores(cPackage& p)
{
    p.Operacion = QStringLiteral("ExportarCreadores");
    std::unique_ptr<cRecordset> paq;
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(QStringLiteral("select * from Creadores where 1 = 0;")); });
    if (!paq)
        return;
    for (const ElementoPaquete e : std::vector<ElementoPaquete>(p.Elementos())) {
        if (p.Detener)
            break;
        if (e.tipo != TipoElem::Creador)
            continue;
        p.Atrapa([&] {
            auto rs = BD().OpenRecordset(QStringLiteral("select * from Creadores where Index = ")
                                         + QString::number(e.clave) + u';');
            if (rs->Eof()) {
                // The rows keep their creator number as the bank does; only
                // who that creator is goes unsaid, so the package is sound.
                p.AnotaAviso(TextoPaquete(TextoPaq::NoSeEncuentraCreador).arg(e.clave));
                // Ends only this creator's lambda: no row is added, but progress still advances.
                return;
            }
            AñadeFilaPaquete(*paq, [&] {
                Pon(*paq, QStringLiteral("Index"), e.clave);
                Copia(*rs, *paq, false);
            });
        });
        p.AvanzaEstado();
    }
    paq->CloseEx();
}

void ImportarCreadores(cPackage& p)
{
    p.Operacion = QStringLiteral("ImportarCreadores");
    std::unique_ptr<cRecordset> paq;
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(QStringLiteral("select * from Creadores;")); });
    if (!paq)
        return;
    const std::int32_t propio = p.Entorno().creadorPropio;
    for (; !paq->Eof() && !p.Detener; paq->MoveNext()) {
        ImportaFila(p, TipoElem::Creador, [&] {
            // Converted before the query and outside PorElemento, so a bad number stops this row
            // before anything is written.
            const std::int32_t indice = Entero32(Valor(*paq, QStringLiteral("Index")), QStringLiteral("Index"));
            auto rs = BD().OpenRecordset(QStringLiteral("select * from Creadores where Index = ")
                                         + QString::number(indice) + u';');
            // With propio 7, a package row 7 is kept out if the bank already has a row 7, but is
            // added if it has none. A row 0 is kept out in both cases.
            const bool nuevo = rs->Eof();
            // The installation's own data never comes from a package.
            if (indice == 0 || (!nuevo && indice == propio))
                return Destino::Conservado;
            const bool hecho = PorElemento(p, [&] {
                if (nuevo) {
                    rs->AddNew();
                    Pon(*rs, QStringLiteral("Index"), indice);
                } else {
                    // Known creators are brought up to date without asking.
                    rs->Edit();
                }
                // The conversions run before Update, so a value that cannot be converted stops the
                // row while its changes are still pending.
                Copia(*paq, *rs, true);
                rs->Update();
            });
            return !hecho ? Destino::Omitido : nuevo ? Destino::Añadido : Destino::Reemplazado;
        });
        // Stands outside ImportaFila, so rows that were kept or omitted move the progress on as
        // well.
        p.AvanzaEstado();
    }
    paq->CloseEx();
}
