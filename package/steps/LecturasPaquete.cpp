// Reading texts in packages: description and body scrambled under the
// package title from 1.1 on; from 2.4 the body may travel hidden, and a
// hidden body recognises itself and is stored plain.
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/IdentidadesPaquete.h"
#include "package/steps/FilasPaquete.h"
#include "package/steps/LotesPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"

#include <optional>

// Writes one package row for each reading text that RecorreElementos hands over, with a null row
// meaning that the key was not found: that is noted as an error and the walk goes on. The import
// below undoes these steps in the opposite order.
void ExportarTextos(cPackage& p)
{
    p.Operacion = QStringLiteral("ExportarTextos");
    // Opened inside the trap, so a failure leaves the optional empty and the step ends before any
    // row is read.
    std::optional<FilasPaquete> paq;
    p.Atrapa([&] { paq.emplace(BDP(p), QStringLiteral("Textos")); });
    if (!paq)
        return;
    const VersionPaquete v = p.ObtieneVersion();
    // Hiding needs both a package of 2.4 or later and the option; an older package gets the body
    // scrambled only.
    const bool oculta = v.DesdeDe(24) && (p.Opciones() & OpcionPaq::CifraTextos);
    RecorreElementos(p, TipoElem::Texto, QStringLiteral("Textos"), [&](std::int32_t clave, cRecordset* fila) {
        if (!fila) {
            p.AnotaError(TextoPaquete(TextoPaq::NoSeEncuentra).arg(TextoPaquete(TextoPaq::Texto)).arg(clave));
            return;
        }
        paq->Añade([&] {
            const std::int32_t cod = VarToLong(Valor(*fila, QStringLiteral("Cod")));
            const std::int32_t creador = VarToLong(Valor(*fila, QStringLiteral("Creador")));
            Pon(*paq, QStringLiteral("Cod"), cod);
            Pon(*paq, QStringLiteral("Creador"), creador);
            ExportaCategoria(p, *fila, *paq, QStringLiteral("Textos"));
            QString desc = VarToStr(Valor(*fila, QStringLiteral("Desc")));
            QString texto = VarToStr(Valor(*fila, QStringLiteral("Texto")));
            if (!v.Es(10)) {
                // Hidden first and scrambled after, with the same creator and code that go in the
                // row, since the import needs them to unpack the body. An empty body is left
                // empty.
                if (oculta && !texto.isEmpty())
                    texto = Empaqueta7(texto, creador, cod);
                desc = Cifra(desc, p.TextoClave);
                texto = Cifra(texto, p.TextoClave);
            }
            Pon(*paq, QStringLiteral("Desc"), desc);
            Pon(*paq, QStringLiteral("Texto"), texto);
        });
    });
}

// Brings each package row in as a new or replaced text, matched by creator and code. The lambda
// may run twice for one row, because a batch undone by a failed write is run again row by row, so
// whatever it notes outside the database must be undoable.
void ImportarTextos(cPackage& p)
{
    p.Operacion = QStringLiteral("ImportarTextos");
    std::optional<TramosPaquete> tramos;
    std::optional<IdentidadesTabla> textos;
    p.Atrapa([&] {
        tramos.emplace(BDP(p), QStringLiteral("Textos"));
        textos.emplace(QStringLiteral("Textos"));
    });
    if (!tramos || !textos)
        return;
    const VersionPaquete v = p.ObtieneVersion();
    // The batch driver moves this recordset; the lambda reads whichever row it stands on.
    cRecordset* paq = &tramos->Filas();
    ImportaPorLotes(p, TipoElem::Texto, *tramos, [&](FilaLote& fila) {
        const std::int32_t creador = Entero32(Valor(*paq, QStringLiteral("Creador")), QStringLiteral("Creador"));
        const std::int32_t cod = Entero32(Valor(*paq, QStringLiteral("Cod")), QStringLiteral("Cod"));
        bool nuevo = false;
        cRecordset* rs = textos->Abre(creador, cod, nuevo);
        std::int32_t indice = 0;
        // Asked only when the pair already exists. The batch keeps the answer, so a second run of
        // the row does not ask again.
        if (!nuevo && !fila.ConsultaReemplazo())
            return Destino::Conservado;
        // Trapped apart from the row: a category that fails leaves this empty and the text is
        // still imported.
        std::optional<std::int32_t> categoria;
        p.Atrapa([&] { categoria = ImportaCategoria(p, *paq, QStringLiteral("Textos")); });
        QString desc = VarToStr(Valor(*paq, QStringLiteral("Desc")));
        QString texto = VarToStr(Valor(*paq, QStringLiteral("Texto")));
        if (!v.Es(10)) {
            desc = Descifra(desc, p.TextoClave);
            texto = Descifra(texto, p.TextoClave);
            // Tried on every body from 2.4 on, because no column of the package tells whether it
            // was hidden.
            if (v.DesdeDe(24))
                Desempaqueta7(texto, creador, cod, texto);
        }
        // Under a batch savepoint a failed write leaves by exception and never reaches the test
        // below; false comes back when the row runs alone or the batch has no savepoint.
        const bool hecho = fila.Escribe([&] {
            indice = EscribeFilaPar(*rs, nuevo, creador, cod, categoria, [&] {
                Pon(*rs, QStringLiteral("Desc"), desc);
                Pon(*rs, QStringLiteral("Texto"), texto);
            });
        });
        if (!hecho)
            return Destino::Omitido;
        // If the batch is undone the new row goes with it, so the pair must be forgotten too. The
        // pair is captured by value because the undo runs after this call has returned.
        if (nuevo && textos->Anota(creador, cod, indice))
            fila.AlDeshacer([&, creador, cod] { textos->Olvida(creador, cod); });
        return nuevo ? Destino::Añadido : Destino::Reemplazado;
    });
}
