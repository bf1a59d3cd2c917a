// Answer keys in packages, known across databases by category name and
// title; the letters travel packed, and title, letters and notes scrambled.
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"

using namespace Qt::StringLiterals;

// Carries answer keys from the bank to a package and back. Export looks up each selected key by
// its Index and appends a row to the package; import reads those rows in order and finds each key
// in the bank by Categ and Titulo, because the Index is not exported. The two directions mirror
// each other: export packs the letters and then scrambles them with p.TextoClave, so import must
// unscramble with the same text before it unpacks. Both check p.Detener between items.
void ExportarCorrectores(cPackage& p)
{
    p.Operacion = u"ExportarCorrectores"_s;
    std::unique_ptr<cRecordset> paq;
    // The condition 1 = 0 matches no row, so this opens an empty recordset that serves only to
    // append. If the open fails, paq stays null and the step ends below.
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(u"select * from Correctores where 1 = 0;"_s); });
    if (!paq)
        return;
    // Walks a copy of the list, so a change to the package's elements during the loop cannot
    // invalidate the iteration.
    for (const ElementoPaquete e : std::vector<ElementoPaquete>(p.Elementos())) {
        if (p.Detener)
            break;
        if (e.tipo != TipoElem::Corrector)
            continue;
        p.Atrapa([&] {
            auto rs = BD().OpenRecordset(u"select * from Correctores where Index = "_s + QString::number(e.clave)
                                         + u';');
            if (rs->Eof()) {
                p.AnotaError(TextoPaquete(TextoPaq::NoSeEncuentra).arg(TextoPaquete(TextoPaq::Corrector)).arg(e.clave));
                // Leaves only the lambda, so progress still advances for a key that was not found.
                return;
            }
            AñadeFilaPaquete(*paq, [&] {
                Pon(*paq, u"Categ"_s, VarToStr(Valor(*rs, u"Categ"_s)));
                Pon(*paq, u"Titulo"_s, Cifra(VarToStr(Valor(*rs, u"Titulo"_s)), p.TextoClave));
                Pon(*paq, u"Datos"_s, Cifra(Empaqueta6(VarToStr(Valor(*rs, u"Datos"_s))), p.TextoClave));
                Pon(*paq, u"Notas"_s, Cifra(VarToStr(Valor(*rs, u"Notas"_s)), p.TextoClave));
            });
        });
        p.AvanzaEstado();
    }
    paq->CloseEx();
}

void ImportarCorrectores(cPackage& p)
{
    p.Operacion = u"ImportarCorrectores"_s;
    std::unique_ptr<cRecordset> paq;
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(u"select * from Correctores order by Index;"_s); });
    if (!paq)
        return;
    for (; !paq->Eof() && !p.Detener; paq->MoveNext()) {
        ImportaFila(p, TipoElem::Corrector, [&] {
            const QString categ = VarToStr(Valor(*paq, u"Categ"_s));
            const QString titulo = Descifra(VarToStr(Valor(*paq, u"Titulo"_s)), p.TextoClave);
            // Unpacked before anything is written: a damaged text costs the key alone.
            const QString letras = Desempaqueta6(Descifra(VarToStr(Valor(*paq, u"Datos"_s)), p.TextoClave));
            const QString notas = Descifra(VarToStr(Valor(*paq, u"Notas"_s)), p.TextoClave);
            // If several keys share the pair, the order makes the lowest Index the one replaced:
            // with rows 4 and 9 both under 'C' and 'Junio', row 4 is edited and row 9 stays as it
            // was.
            auto rs = BD().OpenRecordset(u"select * from Correctores where Categ = "_s + BD().Cita(categ)
                                         + u" and Titulo = "_s + BD().Cita(titulo) + u" order by Index;"_s);
            const bool nuevo = rs->Eof();
            if (!nuevo && !p.ConsultaReemplazo())
                return Destino::Conservado;
            const bool hecho = PorElemento(p, [&] {
                if (nuevo) {
                    rs->AddNew();
                    Pon(*rs, u"Categ"_s, categ);
                    Pon(*rs, u"Titulo"_s, titulo);
                } else {
                    rs->Edit();
                }
                // A replaced key gets only new letters and notes; its Categ and Titulo already
                // matched the search.
                Pon(*rs, u"Datos"_s, letras);
                Pon(*rs, u"Notas"_s, notas);
                rs->Update();
            });
            // hecho is tested first, so a failed write counts as omitted whether the key was new
            // or not.
            return !hecho ? Destino::Omitido : nuevo ? Destino::Añadido : Destino::Reemplazado;
        });
        p.AvanzaEstado();
    }
    paq->CloseEx();
}
