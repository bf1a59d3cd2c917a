/*
 * Drives a document's pages onto a print target. SetDoc ties document, driver and job name
 * together; AnalizaListaPags fills Pags, which Imprimir(false) prints as it stands, while
 * Imprimir(true) fills it anew. Events are handled between pages, so Cancelar can be set and other
 * calls can arrive in the middle of a run; imprimiendo_ turns a second run away.
 */
#include "printing/cImpresora.h"

#include "platform/Avisos.h"
#include "printing/DestinoImpresion.h"
#include "printing/DocumentoImprimible.h"
#include "printing/ImpresoraQt.h"
#include "printing/frmVistaPrevia.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/cLocalize.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {
// The busy pointer for as long as a run lasts, whatever ends it.
struct PunteroOcupado {
    PunteroOcupado()
    {
        // Without a QGuiApplication there is no pointer to change. Override cursors stack, so each
        // set needs its restore.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~PunteroOcupado()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};

void Cede() { QCoreApplication::processEvents(); }
}

cImpresora::cImpresora(DestinoImpresion* destino) : destino_(destino)
{
    LocalizeConstants();
}

void cImpresora::LocalizeConstants()
{
    // Read from 1: Consts(1) is the manual-feed message, Consts(2) its title. A localizer may then
    // replace these texts.
    Consts.Define({QStringLiteral("Introduzca una hoja en blanco en la impresora."), QStringLiteral("Imprimir")});
    if (cLocalize* loc = Localizador()) {
        loc->LocalizeModule(QStringLiteral("cImpresora"));
        Consts.Localiza(*loc, QStringLiteral("cImpresora"));
    }
}

DestinoImpresion& cImpresora::Destino() { return destino_ ? *destino_ : ImpresoraPrograma(); }

void cImpresora::SetDoc(DocumentoImprimible* doc)
{
    Doc = doc;
    if (Doc) {
        Doc->Printer = this;
        Destino().NombreTrabajo(Doc->Titulo());
    }
}

void cImpresora::VistaPrevia(std::int16_t comienzo)
{
    FrmVistaPrevia f;
    f.Impresora = this;
    f.IrAPagina(comienzo);
    f.Mostrar();
}

// Cuts the leading number off texto; numero is untouched on failure. Spaces are dropped before a
// number but not after it, so "2- 3" passes and "2 ,3" does not.
bool cImpresora::ExtraeNumero(QString& texto, std::int16_t& numero)
{
    texto = texto.trimmed();
    int n = 0;
    while (n < texto.size() && texto[n] >= u'0' && texto[n] <= u'9')
        ++n;
    if (n == 0)
        return false;
    bool ok = false;
    // Ten digits or more become 99999, which the range check refuses.
    const qlonglong v = n > 9 ? 99999 : texto.left(n).toLongLong(&ok);
    texto = texto.mid(n);
    if (v < 1 || v > 32767)
        return false;
    numero = std::int16_t(v);
    return true;
}

bool cImpresora::AnalizaListaPags(const QString& lista)
{
    Pags.clear();
    QString resto = lista;
    bool abierto = false;
    std::int16_t inicio = 0;
    while (!resto.isEmpty()) {
        std::int16_t n = 0;
        if (!ExtraeNumero(resto, n))
            return false;
        // The end of the text counts as a comma, which closes the last number.
        const QChar c = resto.isEmpty() ? QChar(u',') : resto[0];
        if (c == u',') {
            if (!abierto) {
                Pags.push_back(n);
            } else {
                if (n < inicio)
                    return false;
                // The counter is an int because a 16-bit one could not go past 32767 to end the
                // loop.
                for (int p = inicio; p <= n; ++p)
                    Pags.push_back(std::int16_t(p));
                abierto = false;
            }
        } else if (c == u'-') {
            if (abierto)
                return false;
            abierto = true;
            inicio = n;
        } else {
            return false;
        }
        resto = resto.mid(1);
    }
    return true;
}

void cImpresora::Imprimir(bool todo)
{
    if (imprimiendo_ || !Doc)
        return;
    imprimiendo_ = true;
    struct Fin {
        bool& f;
        ~Fin() { f = false; }
    } fin{imprimiendo_};
    PunteroOcupado puntero;
    // A document without pages gives "1-0", which is refused and leaves Pags empty.
    if (todo)
        AnalizaListaPags(QStringLiteral("1-") + QString::number(Doc->GetNumPags()));
    std::int32_t total = std::int32_t(Pags.size());
    std::int32_t hechas = 0;
    if (UpdateStatus)
        UpdateStatus(hechas, total);
    Cancelar = false;
    DestinoImpresion& destino = Destino();
    destino.NombreTrabajo(Doc->Titulo());
    if (total > 0 && !destino.PreparaTrabajo())
        return;
    // A copy, because a page being drawn or an event may refill Pags during the loop.
    const std::vector<std::int16_t> paginas = Pags;
    try {
        for (std::int32_t k = 1; k <= total; ++k) {
            SuperficieDibujo* hoja = destino.Hoja();
            if (!hoja)
                LanzaError(CodigoError::ErrorEntradaSalida, QStringLiteral("No se pudo abrir el trabajo de impresión."));
            Doc->PrintPage(*hoja, paginas[size_t(k - 1)]);
            hechas = k;
            // The callback gets references; the copy keeps it from changing the loop's limit.
            std::int32_t t = total;
            if (UpdateStatus)
                UpdateStatus(hechas, t);
            Cede();
            // Checked before the sheet is ended, so a cancelled page is discarded with the open
            // job.
            if (Cancelar)
                break;
            if (k == total || DocPerPage)
                destino.EndDoc();
            else
                destino.NuevaHoja();
            if (k < total && ManualFeed) {
                if (Mensaje(Consts(1), RespuestaMsg::Aceptar + 48, Consts(2)) == RespuestaMsg::Cancelar) {
                    Cancelar = true;
                    break;
                }
                Cede();
            }
        }
    } catch (...) {
        // A failure of KillDoc is swallowed so that the caller receives the first error.
        try {
            destino.KillDoc();
        } catch (...) {
        }
        throw;
    }
    if (Cancelar) {
        try {
            destino.KillDoc();
        } catch (...) {
        }
    }
}

void cImpresora::Destroy()
{
    try {
        if (Doc)
            Doc->Destroy();
    } catch (...) {
    }
}
