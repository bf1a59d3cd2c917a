/*
 * Ties printing to the rest of the program: a preview entry point that builds a document and
 * driver on each call, and a printer dialog that prompts reach through its registered handler.
 */
#include "printing/InstalaImpresion.h"

#include "platform/Avisos.h"
#include "printing/EntradasImpresion.h"
#include "printing/cDocumento.h"
#include "printing/cFormList.h"
#include "printing/cImpresora.h"
#include "shell/Opciones.h"

#include <QPrintDialog>
#include <QPrinter>

void ImprimeTest(std::int32_t test, bool hojaRespuestas)
{
    cDocumento doc;
    doc.Configura(hojaRespuestas ? QStringLiteral("Corr") : QStringLiteral("Test"), test);
    cImpresora imp;
    imp.SetDoc(&doc);
    const ValoresOpciones& o = Opciones();
    imp.DotMatrix = o.DotMatrix;
    imp.DocPerPage = o.PerPage;
    imp.ManualFeed = o.ManualFeed;
    imp.VistaPrevia(1);
    imp.Destroy();
}

void InstalaImpresion()
{
    Impresion().ImprimirTest = ImprimeTest;
    RegistraDialogo(TipoPeticion::Impresora, [](const Peticion& p) -> QVariant {
        // The printer travels as an untyped pointer in the request's extras; a missing entry
        // yields null, and the request is answered false with no dialog shown.
        auto* impresora = static_cast<QPrinter*>(p.extra.value(QStringLiteral("impresora")).value<void*>());
        if (!impresora)
            return false;
        QPrintDialog d(impresora, p.dueño);
        d.setOption(QAbstractPrintDialog::PrintToFile, true);
        return d.exec() == QDialog::Accepted;
    });
    InstalaImportacionPlantillas();
}
