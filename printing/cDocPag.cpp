/*
 * Fits a test's questions onto one page and draws the result. Preparar loads the values the header
 * shows, finds the header template, works out the height left for the body and appends questions
 * until one does not fit, the quota is met or the test ends. Imprimir only uses the positions and
 * heights found there, so it must come after. Destroy lets go of the questions and the test's
 * recordset.
 */
#include "printing/cDocPag.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/SuperficieDibujo.h"
#include "printing/ImagenesPlantilla.h"
#include "runtime/Conversiones.h"
#include "runtime/Generales.h"
#include "runtime/Serialize.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"

#include <algorithm>

cDocPag::cDocPag() = default;
cDocPag::~cDocPag()
{
    // The context answers for the header no longer.
    contexto_.Form(nullptr);
}

void cDocPag::Preparar(SuperficieDibujo& impresora, const std::function<void()>& cede)
{
    const ValoresOpciones& o = Opciones();
    ultima_ = false;
    tabla_ = BD().OpenRecordset(QStringLiteral("select * from Tests where Index = ") + QString::number(Test) + u';');
    // The context keeps a plain pointer to this recordset, so the table stays open after the
    // layout, until Destroy.
    contexto_.Table = tabla_.get();
    std::int32_t creador = 0;
    QVariant fecha;
    // Without a row the author stays 0 and the date null, and the date is shown as empty text.
    if (!tabla_->Eof()) {
        creador = VarToLong(tabla_->Fields(QStringLiteral("Creador"))->Value());
        fecha = tabla_->Fields(QStringLiteral("Fecha"))->Value();
    }
    contexto_.Dict.Entry(QStringLiteral("Creador"), CampoTexto(QStringLiteral("Creadores"), QStringLiteral("Nombre"),
                                                                creador));
    contexto_.Dict.Entry(QStringLiteral("Fecha"), fecha.isNull() ? QString() : Format(fecha, FormatoFecha()));
    contexto_.Dict.Entry(QStringLiteral("Pag"), QString::number(NumPag));
    contexto_.PicturePath = o.ImagesPath;
    contexto_.ErrPicture = ImagenError();

    // A setting that names no template, a row that is gone or a template
    // that does not load: no header, and no room for one.
    const ParOpcion par = NumPag == 1 ? o.TestEnc1 : o.TestEnc2;
    conEncabezado_ = false;
    if (par.a != 0) {
        const std::int32_t indice = IndicePorCodigo(QStringLiteral("Formularios"), par.a, par.b);
        if (indice != 0) {
            QString datos = CampoTexto(QStringLiteral("Formularios"), QStringLiteral("Datos"), indice);
            encabezado_.SerializeIn(datos);
            // SerializeResult is a shared status, so it is read right after the load it reports
            // on.
            conEncabezado_ = SerializeResult == SerializeCorrecto;
        }
    }
    alturaEncabezado_ = conEncabezado_ ? encabezado_.Height() : 0;
    alturaCuerpo_ = impresora.ScaleHeight() - o.TopMargin - o.BottomMargin - alturaEncabezado_;

    // Used only to learn whether a next question exists; the questions load their own data.
    auto rs = BD().OpenRecordset(QStringLiteral("select * from PregTest where Test = ") + QString::number(Test) + u';');
    double usada = 0;
    for (;;) {
        // A question's height is known only once it is prepared, so it is appended first and taken
        // off again if it does not fit.
        AgregaPreguntaPagina(impresora);
        if (cede)
            cede();
        const double h = preguntas_.back()->Altura();
        if (usada + h > alturaCuerpo_) {
            if (preguntas_.size() > 1) {
                preguntas_.pop_back();
                break;
            }
            // Alone on an empty page and still too tall: the page takes it
            // anyway, clipped, so that the document always moves on.
            recortada_ = true;
        }
        // Set only for a question that stays, so after a removal it still names the last one on
        // this page.
        PregFin = preguntas_.back()->NumPreg;
        usada += h;
        rs->FindFirst(QStringLiteral("NumPreg = ") + QString::number(PregFin + 1));
        if (rs->NoMatch()) {
            ultima_ = true;
            break;
        }
        if (recortada_ || (MaxPregs != 0 && NumPreguntas() >= MaxPregs))
            break;
    }
    rs->CloseEx();
    const int n = NumPreguntas();
    // Shares the unused height among the questions: a body of 10000 with 9000 used by 4 questions
    // adds 250 after each.
    margenExtra_ = n > 0 && !recortada_ ? std::max(0.0, (alturaCuerpo_ - usada) / n) : 0;
    // A last page short of its quota is not stretched. With no quota MaxPregs is 0 and the
    // condition is never met.
    if (ultima_ && n < MaxPregs)
        margenExtra_ = 0;
}

void cDocPag::AgregaPreguntaPagina(SuperficieDibujo& impresora)
{
    auto p = std::make_unique<cDocPregunta>();
    p->Doc = Doc;
    p->Test = Test;
    // Counted before the new question is added: with PregIni 11 and two questions already there,
    // this one is 13.
    p->NumPreg = std::int32_t(preguntas_.size()) + PregIni;
    p->Preparar(impresora);
    preguntas_.push_back(std::move(p));
}

void cDocPag::Imprimir(SuperficieDibujo& d)
{
    const ValoresOpciones& o = Opciones();
    const bool preview = !d.EsImpresora();
    try {
        if (conEncabezado_) {
            // The context must know the form before it is printed, since the header's fields take
            // their values from there.
            contexto_.Form(&encabezado_);
            posEncabezado_ = QPointF(o.LeftMargin + (d.ScaleWidth() - o.LeftMargin - o.RightMargin - encabezado_.Width()) / 2,
                                     o.TopMargin);
            encabezado_.PrintForm(d, float(posEncabezado_.x()), float(posEncabezado_.y()));
        }
        double y = o.TopMargin + alturaEncabezado_;
        // Keeps a question that is too tall out of the header above and the margin below.
        if (recortada_)
            d.Recorte(QRectF(0, y, d.ScaleWidth(), alturaCuerpo_));
        for (const auto& p : preguntas_) {
            p->Imprimir(d, y, margenExtra_);
            y += p->Altura() + margenExtra_;
        }
        if (recortada_)
            d.QuitaRecorte();
    } catch (...) {
        // The clip is removed on this path too, before the error goes on, or later drawing on the
        // same surface would stay cut off.
        if (recortada_)
            d.QuitaRecorte();
        // The preview shows what could be drawn; the printer's run reports it.
        if (!preview)
            throw;
    }
}

void cDocPag::Destroy()
{
    try {
        preguntas_.clear();
        // The context lets go of the recordset before it is closed and freed, so it is not left
        // with a dangling pointer. A second call finds tabla_ empty and does nothing more.
        contexto_.Table = nullptr;
        if (tabla_)
            tabla_->CloseEx();
        tabla_.reset();
    } catch (...) {
    }
}
