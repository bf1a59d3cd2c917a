/*
 * Carries the question dialogs across the prompts seam in both directions. The Mostrar functions
 * pack their arguments into a Peticion, pass it to Pregunta and unpack the QVariant that comes
 * back; the lambdas given to RegistraDialogo take such a Peticion, run the dialog and build the
 * answer. The string keys must match on both sides, because a missing key gives an invalid
 * QVariant that reads as an empty text, false or 0. SentenciaBuscarPreguntas stands apart and only
 * turns a search into SQL text.
 */
#include "questions/DialogosPreguntas.h"

#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "platform/Avisos.h"
#include "questions/VisoresElementos.h"
#include "questions/frmAsistenteNuevaPregunta.h"
#include "questions/frmBuscarPreguntas.h"
#include "questions/frmMostrarPregunta.h"
#include "questions/frmPropiedadesPregunta.h"
#include "ui/AvisosQt.h"

#include <QVariantMap>

// The instance is built on the first call and shared by all callers, so what one of them changes
// through the reference the others see.
EntradasSeguimiento& Seguimiento()
{
    static EntradasSeguimiento e;
    return e;
}

SelectoresMedios& Selectores()
{
    static SelectoresMedios s;
    return s;
}

void frmBuscarPreguntas::Mostrar(bool& cancelado, QString& texto, bool& enPregunta, bool& enRespuestas)
{
    Peticion p;
    p.tipo = TipoPeticion::BuscarPreguntas;
    p.titulo = QStringLiteral("Buscar preguntas");
    const QVariant r = Pregunta(p);
    // A cancel returns before the other outputs are written, so texto and the two flags mean
    // something only when cancelado is false.
    cancelado = r.isNull() || !r.isValid();
    if (cancelado) return;
    const QVariantMap m = r.toMap();
    texto = m.value(QStringLiteral("texto")).toString();
    enPregunta = m.value(QStringLiteral("enPregunta")).toBool();
    enRespuestas = m.value(QStringLiteral("enRespuestas")).toBool();
}

std::int32_t frmAsistenteNuevaPregunta::Mostrar()
{
    Peticion p;
    p.tipo = TipoPeticion::NuevaPregunta;
    p.titulo = QStringLiteral("Nueva pregunta");
    const QVariant r = Pregunta(p);
    return r.isValid() ? r.toInt() : 0;
}

void frmMostrarPregunta::Mostrar(std::int32_t pregunta, std::int16_t rotacion)
{
    Peticion p;
    p.tipo = TipoPeticion::MostrarPregunta;
    p.titulo = QStringLiteral("Mostrar pregunta");
    p.extra.insert(QStringLiteral("pregunta"), pregunta);
    p.extra.insert(QStringLiteral("rotacion"), rotacion);
    Pregunta(p);
}

void frmPropiedadesPregunta::Mostrar(std::int32_t pregunta)
{
    Peticion p;
    p.tipo = TipoPeticion::PropiedadesPregunta;
    p.titulo = QStringLiteral("Propiedades de la pregunta");
    p.extra.insert(QStringLiteral("pregunta"), pregunta);
    Pregunta(p);
}

QString SentenciaBuscarPreguntas(const QString& texto, bool enPregunta, bool enRespuestas)
{
    QString buscado = texto;
    // A server that escapes with backslashes gets a text holding one as a hex
    // literal, where no wildcard would be read: the backslash is matched as
    // any one character instead.
    if (BD().BackslashEscapes()) buscado.replace(u'\\', u'?');
    // Quoting comes last so that Cita receives the finished pattern with its wildcards: tiempo
    // goes in as *tiempo* and comes out as '*tiempo*'.
    const QString patron = BD().Cita(QStringLiteral("*") + buscado + QStringLiteral("*"));
    QString s = QStringLiteral("select * from Preguntas where");
    if (enPregunta) s += QStringLiteral(" (Preg like ") + patron + u')';
    if (enPregunta && enRespuestas) s += QStringLiteral(" or");
    if (enRespuestas) {
        // The first five conditions bring a trailing "or" and the sixth closes the chain without
        // one. There are no outer parentheses, which is enough while "or" is the only operator
        // used.
        for (int i = 1; i <= 5; ++i) s += QStringLiteral(" (Resp%1 like ").arg(i) + patron + QStringLiteral(") or");
        s += QStringLiteral(" (Resp6 like ") + patron + u')';
    }
    // Never a statement without a condition.
    if (!enPregunta && !enRespuestas) s += QStringLiteral(" Index = 0");
    return s + u';';
}

void RegistraDialogosPreguntas()
{
    RegistraDialogo(TipoPeticion::BuscarPreguntas, [](const Peticion& p) -> QVariant {
        FrmBuscarPreguntas f(DueñoDeAviso(p));
        f.exec();
        if (f.Cancelado()) return {};
        return QVariantMap{{QStringLiteral("texto"), f.Texto()},
                           {QStringLiteral("enPregunta"), f.EnPregunta()},
                           {QStringLiteral("enRespuestas"), f.EnRespuestas()}};
    });
    RegistraDialogo(TipoPeticion::NuevaPregunta, [](const Peticion& p) -> QVariant {
        FrmAsistenteNuevaPregunta f(DueñoDeAviso(p));
        f.exec();
        return f.Resultado();
    });
    RegistraDialogo(TipoPeticion::MostrarPregunta, [](const Peticion& p) -> QVariant {
        FrmMostrarPregunta f(DueñoDeAviso(p));
        // Carga must fill the dialog before exec(), which returns only once it is closed. The
        // rotation travels as a plain number and is narrowed back to 16 bits here.
        f.Carga(p.extra.value(QStringLiteral("pregunta")).toInt(),
                std::int16_t(p.extra.value(QStringLiteral("rotacion")).toInt()));
        f.exec();
        return {};
    });
    RegistraDialogo(TipoPeticion::PropiedadesPregunta, [](const Peticion& p) -> QVariant {
        FrmPropiedadesPregunta f(DueñoDeAviso(p));
        f.Carga(p.extra.value(QStringLiteral("pregunta")).toInt());
        f.exec();
        return {};
    });
}
