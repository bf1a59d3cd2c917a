#include "printing/cFormPrint.h"

#include "data/cField.h"
#include "data/cRecordset.h"
#include "printing/ImagenesPlantilla.h"
#include "printing/cFormEdit.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "shell/Opciones.h"

namespace {
// The handlers a context puts on a template; a context takes back only its
// own, so that one that moved to another context keeps answering there.
struct OyenteCampo {
    cFormPrint* fp;
    void operator()(const QString& e, QString& v) const { fp->Evaluate(e, v); }
};
struct OyenteImagen {
    cFormPrint* fp;
    void operator()(const QString& t, QImage& i) const { fp->LoadPicture(t, i); }
};

void Suelta(cFormEdit* f, const cFormPrint* fp)
{
    if (const auto* o = f->Evaluate.target<OyenteCampo>(); o && o->fp == fp)
        f->Evaluate = nullptr;
    if (const auto* o = f->LoadPicture.target<OyenteImagen>(); o && o->fp == fp)
        f->LoadPicture = nullptr;
}
}

cFormPrint::cFormPrint() : PicturePath(CarpetaPrograma()), propio_(std::make_unique<cFormEdit>())
{
    Form(propio_.get());
}

cFormPrint::~cFormPrint()
{
    if (form_ && form_ != propio_.get())
        Suelta(form_, this);
}

void cFormPrint::Form(cFormEdit* form)
{
    if (form_ == form)
        return;
    if (form_)
        Suelta(form_, this);
    form_ = form ? form : propio_.get();
    form_->Evaluate = OyenteCampo{this};
    form_->LoadPicture = OyenteImagen{this};
}

QString cFormPrint::FoldAccents(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        c = c.toLower();
        switch (c.unicode()) {
        case u'á': c = u'a'; break;
        case u'é': c = u'e'; break;
        case u'í': c = u'i'; break;
        case u'ó': c = u'o'; break;
        case u'ú':
        case u'ü': c = u'u'; break;
        case u'ñ': c = u'n'; break;
        case u'ç': c = u'c'; break;
        default: break;
        }
        r += c;
    }
    return r;
}

void cFormPrint::Evaluate(const QString& expresion, QString& valor)
{
    const QString clave = FoldAccents(expresion);
    // An entry the document set wins even empty: "Creador" with no name must
    // not fall through to the test's creator number, a placeholder on a new
    // installation.
    if (Dict.Exists(clave)) {
        valor = Dict.Entry(clave);
        return;
    }
    if (Table && !clave.trimmed().isEmpty()) {
        bool numero = false;
        clave.trimmed().toInt(&numero);
        // A number would name a column by its position, not by its name.
        if (!numero) {
            try {
                const auto& campo = Table->Fields(clave);
                if (campo && !Table->Eof()) {
                    valor = VarToStr(campo->Value());
                    return;
                }
            } catch (...) {
            }
        }
    }
    valor = QStringLiteral("[Error: ") + expresion + u']';
}

void cFormPrint::LoadPicture(const QString& etiqueta, QImage& imagen)
{
    QImage img;
    if (!etiqueta.isEmpty())
        img = CargaImagenPlantilla(RutaAbsoluta(etiqueta, PicturePath));
    imagen = img.isNull() ? ErrPicture : img;
}
