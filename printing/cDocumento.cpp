/*
 * Serves a print command either with test pages, laid out in order and kept, or with answer-key
 * pages drawn afresh from the list of tests. Page queries and printing lay out only as far as the
 * page they need, while the page count forces the whole layout. Each test page starts where the
 * previous one ended and inherits its unmet quota, so pages cannot be made out of order. Layout
 * lets events run, so these methods can be re-entered while a page is being built.
 */
#include "printing/cDocumento.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "printing/DestinoImpresion.h"
#include "printing/Impresora2.h"
#include "printing/cDocPag.h"
#include "printing/cDocPagCorr.h"
#include "printing/cImpresora.h"
#include "printing/ImpresoraQt.h"
#include "runtime/cLocalize.h"
#include "shell/frmMain.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
void Cede() { QCoreApplication::processEvents(); }

// Falls back to a built-in text when there is no main window to supply the message.
void NoDisponible(const QString& funcion)
{
    const QString plantilla = FrmMain::Instancia()
                                  ? FrmMain::Instancia()->Consts(51)
                                  : QStringLiteral("La función %1 no está disponible en esta versión del programa.");
    Mensaje(QString(plantilla).replace(QStringLiteral("%1"), funcion), 64, QStringLiteral("Vista previa"));
}
}

cDocumento::cDocumento() = default;
cDocumento::~cDocumento() = default;

// A test already in slot 0 is kept; DocID only fills an empty one.
void cDocumento::Configura(const QString& tipo, std::int32_t test)
{
    DocType = tipo;
    DocID = test;
    if (EsCorr() && Tests[0] == 0)
        Tests[0] = DocID;
}

bool cDocumento::GetHasOptions() { return EsTest() || EsCorr(); }

// Counted on first use and then kept; -1 means not counted yet, which keeps a real count of 0
// distinct.
bool cDocumento::SinPreguntas()
{
    if (preguntas_ < 0)
        preguntas_ = NumPreguntasTest(DocID);
    return preguntas_ == 0;
}

bool cDocumento::HayUltima() const { return !paginas_.empty() && paginas_.back()->EsUltimaPag(); }

void cDocumento::AddPage()
{
    if (maquetando_)
        return;
    // Preparar receives Cede below and may process events that ask for pages again. The flag turns
    // such a nested call into a no-op, and the guard object clears it on every exit, including an
    // exception.
    maquetando_ = true;
    struct Fin {
        bool& f;
        ~Fin() { f = false; }
    } fin{maquetando_};
    if (nqpp_.isEmpty())
        nqpp_ = ReadNQPP(DocID);
    auto p = std::make_unique<cDocPag>();
    const auto numero = std::int16_t(paginas_.size() + 1);
    p->Doc = this;
    p->Test = DocID;
    p->PregIni = paginas_.empty() ? 1 : paginas_.back()->UltimaPreg() + 1;
    p->NumPag = numero;
    const std::int16_t q = QuestionsPerPage(nqpp_, numero);
    // Questions that did not fit are owed to the next page. With quotas of 6 and only 4 placed,
    // the deficit is 2 and the next page may take up to 8. A quota of 0 means no limit, so it is
    // passed on without the deficit.
    p->MaxPregs = q == 0 ? 0 : std::int16_t(std::min<std::int32_t>(deficit_ + q, 32767));
    DestinoImpresion& destino = Printer ? Printer->Destino() : ImpresoraPrograma();
    p->Preparar(destino.Medida(), Cede);
    const std::int32_t puestas = p->UltimaPreg() - p->PregIni + 1;
    // A page without quota owes nothing to the next one.
    deficit_ = q == 0 ? 0 : std::max<std::int32_t>(0, deficit_ + q - puestas);
    // Stored only after a successful layout, so an error leaves the pages and the deficit as they
    // were.
    paginas_.push_back(std::move(p));
}

// Stops at page n, at the last page, or when AlMaquetar returns false. Finished pages are kept, so
// a later call goes on from there. Callers must check how many pages exist, since n may not have
// been reached.
void cDocumento::MaquetaHasta(std::int16_t n)
{
    while (std::int16_t(paginas_.size()) < n && !HayUltima()) {
        const auto antes = paginas_.size();
        AddPage();
        if (paginas_.size() == antes)
            return; // a layout is already running (re-entry through a yield)
        if (AlMaquetar && !AlMaquetar(std::int16_t(paginas_.size())))
            return;
    }
}

std::int16_t cDocumento::GetNumPagsCorr()
{
    std::int32_t m = 0;
    for (auto t : Tests)
        if (t != 0)
            m = std::max(m, NumPreguntasTest(t));
    // Rounds up to 40 questions a page, following the longest test: 40 gives 1 page, 41 gives 2
    // and 0 gives none.
    numPagsCorr_ = std::int16_t(std::min<std::int32_t>((m + 39) / 40, 32767));
    return numPagsCorr_;
}

QString cDocumento::Titulo()
{
    if (DocID == 0)
        return {};
    const QString titulo = CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), DocID).trimmed();
    if (titulo.isEmpty())
        return {};
    return EsCorr() ? QStringLiteral("Correctores - ") + titulo : titulo;
}

std::int16_t cDocumento::GetNumPags()
{
    if (EsCorr()) {
        if (numPagsCorr_ < 0)
            GetNumPagsCorr();
        return numPagsCorr_;
    }
    if (SinPreguntas())
        return 0;
    // The limit is only a ceiling, as layout normally ends at the last page. If it was stopped
    // earlier the total is unknown and 0 is returned.
    MaquetaHasta(32767);
    return HayUltima() ? std::int16_t(paginas_.size()) : 0;
}

bool cDocumento::IsLastPage(std::int16_t n)
{
    if (EsCorr()) {
        if (numPagsCorr_ < 0)
            GetNumPagsCorr();
        return n >= 1 && n == numPagsCorr_;
    }
    if (n < 1 || SinPreguntas())
        return false;
    if (n <= PaginasHechas())
        return paginas_[size_t(n - 1)]->EsUltimaPag();
    if (HayUltima())
        return false;
    MaquetaHasta(n);
    // The count must equal n: layout may have been stopped before n, or the test may have ended on
    // an earlier page.
    return PaginasHechas() == n && paginas_.back()->EsUltimaPag();
}

bool cDocumento::ValidatePage(std::int16_t n)
{
    if (EsCorr()) {
        if (numPagsCorr_ < 0)
            GetNumPagsCorr();
        return n >= 1 && n <= numPagsCorr_;
    }
    if (n < 1 || SinPreguntas())
        return false;
    if (n <= PaginasHechas())
        return true;
    if (HayUltima())
        return false;
    MaquetaHasta(n);
    return PaginasHechas() >= n;
}

void cDocumento::PrintPage(SuperficieDibujo& d, std::int16_t n)
{
    if (EsCorr()) {
        if (Tests[0] == 0)
            Tests[0] = DocID;
        // Created on first print and reused, so the header template is loaded once per document.
        if (!corr_)
            corr_ = std::make_unique<cDocPagCorr>();
        corr_->Imprimir(d, Tests, n);
        return;
    }
    if (n < 1 || SinPreguntas())
        return;
    if (n > PaginasHechas() && !HayUltima())
        MaquetaHasta(n);
    // A page past the end, or one that layout did not reach, draws nothing.
    if (n <= PaginasHechas())
        paginas_[size_t(n - 1)]->Imprimir(d);
}

void cDocumento::ShowOptions(bool& cambiado)
{
    cambiado = false;
    if (EsTest()) {
        if (!Impresion().OpcionesTest)
            return NoDisponible(QStringLiteral("Opciones de impresión"));
        // Starts as cancelled, so a dialog that never sets it changes nothing. The choices are
        // edited in copies and stored only on acceptance.
        bool cancelado = true;
        bool marcar = MarcarCorrectas;
        Impresion().OpcionesTest(cancelado, marcar);
        cambiado = !cancelado;
        // No new layout is needed: marks are looked up when a question is drawn and take no part
        // in its height.
        if (cambiado)
            MarcarCorrectas = marcar;
    } else if (EsCorr()) {
        if (!Impresion().OpcionesCorrectores)
            return NoDisponible(QStringLiteral("Opciones de impresión"));
        bool cancelado = true;
        TestsHojaRespuestas t = Tests;
        Impresion().OpcionesCorrectores(cancelado, t);
        Cede();
        cambiado = !cancelado;
        if (cambiado) {
            Tests = t;
            // The new tests may be longer or shorter, so the cached page count is renewed.
            GetNumPagsCorr();
        }
    }
}

void cDocumento::Destroy()
{
    for (auto& p : paginas_) {
        // An error in one page is swallowed so that the remaining pages are still destroyed and
        // the list is emptied.
        try {
            p->Destroy();
        } catch (...) {
        }
    }
    paginas_.clear();
}
