/*
 * Holds both ends of the prompts seam for the answer-key dialogs. The Mostrar functions and
 * PideDatos pack their arguments into a Peticion, send it through Pregunta and unpack the QVariant
 * that comes back. RegistraDialogosCorrectores supplies the other end: for each request kind, a
 * handler that loads the real form, runs it and packs its outcome. The two ends agree only through
 * the request kind and the string keys of the maps, so a key renamed on one side must be renamed
 * on the other.
 */
#include "tests/correctores/DialogosCorrectores.h"

#include "platform/Avisos.h"
#include "tests/correctores/HojaCorrectores.h"
#include "tests/correctores/frmImprimirCorrectores.h"
#include "tests/correctores/frmNuevoCorrector.h"
#include "tests/correctores/frmSelCorrector.h"
#include "ui/AvisosQt.h"

namespace {
Peticion PeticionDe(const QString& tipo, const QString& titulo)
{
    Peticion p;
    p.tipo = tipo;
    p.titulo = titulo;
    return p;
}

// A handler that returns {} yields an invalid QVariant, which is how a cancelled dialog travels
// back through the seam.
bool Nulo(const QVariant& v)
{
    return v.isNull() || !v.isValid();
}
}

std::int32_t frmNuevoCorrector::Mostrar()
{
    const QVariant r = Pregunta(PeticionDe(TipoPeticion::NuevoCorrector, QStringLiteral("Nuevo corrector")));
    return Nulo(r) ? 0 : r.toInt();
}

// A cancelled request leaves d untouched. An answer with an empty title has already replaced d
// when false is returned, so callers must test the result before reading d.
bool frmNuevoCorrector::PideDatos(DatosCorrector& d)
{
    const QVariant r = Pregunta(PeticionDe(TipoPeticion::DatosNuevoCorrector, QStringLiteral("Nuevo corrector")));
    if (Nulo(r))
        return false;
    const QVariantMap m = r.toMap();
    d = {m.value(QStringLiteral("categ")).toString(), m.value(QStringLiteral("titulo")).toString(),
         m.value(QStringLiteral("notas")).toString()};
    // A key is never written without a title.
    return !d.titulo.isEmpty();
}

void frmAñadirRespuestas::Mostrar(std::int16_t& cuenta, std::int16_t& letras)
{
    Peticion p = PeticionDe(TipoPeticion::AñadirRespuestas, QStringLiteral("Añadir respuestas"));
    p.extra.insert(QStringLiteral("letras"), letras);
    const QVariant r = Pregunta(p);
    // Cleared before the answer is looked at, so a cancelled request reports 0 whatever the caller
    // passed in. letras is written only along with a count other than 0, which keeps the caller's
    // value otherwise.
    cuenta = 0;
    if (Nulo(r))
        return;
    const QVariantMap m = r.toMap();
    cuenta = std::int16_t(m.value(QStringLiteral("cuenta")).toInt());
    if (cuenta != 0)
        letras = std::int16_t(m.value(QStringLiteral("letras")).toInt());
}

void frmBuscarCorrectores::Mostrar(bool& cancelado, QString& categ, QString& texto)
{
    const QVariant r = Pregunta(PeticionDe(TipoPeticion::BuscarCorrectores, QStringLiteral("Buscar correctores")));
    cancelado = Nulo(r);
    if (cancelado)
        return;
    const QVariantMap m = r.toMap();
    categ = m.value(QStringLiteral("categ")).toString();
    texto = m.value(QStringLiteral("texto")).toString();
    // A search text is never empty.
    cancelado = texto.isEmpty();
}

std::int32_t frmSelCorrector::Mostrar()
{
    const QVariant r = Pregunta(PeticionDe(TipoPeticion::SelCorrector, QStringLiteral("Seleccionar corrector")));
    return Nulo(r) ? 0 : r.toInt();
}

void frmMostrarCorrector::Mostrar(std::int32_t corrector)
{
    Peticion p = PeticionDe(TipoPeticion::MostrarCorrector, QStringLiteral("Mostrar corrector"));
    p.extra.insert(QStringLiteral("corrector"), corrector);
    Pregunta(p);
}

// 0 already means saved, so a missing answer has to become -1 here, not 0 as in the functions that
// return a key's Index.
std::int16_t frmPropiedadesCorrector::Mostrar(std::int32_t corrector)
{
    Peticion p = PeticionDe(TipoPeticion::PropiedadesCorrector, QStringLiteral("Propiedades del corrector"));
    p.extra.insert(QStringLiteral("corrector"), corrector);
    const QVariant r = Pregunta(p);
    return Nulo(r) ? std::int16_t(-1) : std::int16_t(r.toInt());
}

void frmImprimirCorrectores::Mostrar(bool& cancelado, TestsHojaCorrectores& tests)
{
    Peticion p = PeticionDe(TipoPeticion::ImprimirCorrectores, QStringLiteral("Opciones de impresión"));
    QVariantList lista;
    for (std::int32_t t : tests)
        lista << t;
    p.extra.insert(QStringLiteral("tests"), lista);
    const QVariant r = Pregunta(p);
    cancelado = Nulo(r);
    if (cancelado)
        return;
    const QVariantList v = r.toList();
    // The array has a fixed size but the answer may not: a list of 3 tests fills entries 0 to 2
    // and sets the rest to 0, and values past the tenth are ignored.
    for (std::size_t i = 0; i < tests.size(); ++i)
        tests[i] = int(i) < v.size() ? v.at(int(i)).toInt() : 0;
}

// Each handler builds a new form for each request, so nothing typed in one run carries over to the
// next. The form lives on the handler's stack, so its results must be read before the handler
// returns.
void RegistraDialogosCorrectores()
{
    RegistraDialogo(TipoPeticion::NuevoCorrector, [](const Peticion& p) -> QVariant {
        FrmNuevoCorrector f(DueñoDeAviso(p));
        f.Carga();
        f.exec();
        return f.Resultado();
    });
    RegistraDialogo(TipoPeticion::DatosNuevoCorrector, [](const Peticion& p) -> QVariant {
        FrmNuevoCorrector f(DueñoDeAviso(p));
        // Accepting in this mode creates no key, so Resultado cannot tell acceptance from
        // cancelling; the code returned by exec does.
        f.SoloDatos(true);
        f.Carga();
        if (f.exec() != QDialog::Accepted)
            return {};
        const DatosCorrector& d = f.Datos();
        return QVariantMap{{QStringLiteral("categ"), d.categ},
                           {QStringLiteral("titulo"), d.titulo},
                           {QStringLiteral("notas"), d.notas}};
    });
    RegistraDialogo(TipoPeticion::AñadirRespuestas, [](const Peticion& p) -> QVariant {
        FrmAñadirRespuestas f(DueñoDeAviso(p));
        f.Carga(std::int16_t(p.extra.value(QStringLiteral("letras")).toInt()));
        // A count of 0 is answered like a cancel, which matches how frmAñadirRespuestas::Mostrar
        // reads it.
        if (f.exec() != QDialog::Accepted || f.Cuenta() == 0)
            return {};
        return QVariantMap{{QStringLiteral("cuenta"), f.Cuenta()}, {QStringLiteral("letras"), f.Letras()}};
    });
    RegistraDialogo(TipoPeticion::BuscarCorrectores, [](const Peticion& p) -> QVariant {
        FrmBuscarCorrectores f(DueñoDeAviso(p));
        f.Carga();
        f.exec();
        if (f.Cancelado())
            return {};
        return QVariantMap{{QStringLiteral("categ"), f.Categoria()}, {QStringLiteral("texto"), f.TextoBuscado()}};
    });
    RegistraDialogo(TipoPeticion::SelCorrector, [](const Peticion& p) -> QVariant {
        FrmSelCorrector f(DueñoDeAviso(p));
        f.Carga();
        f.exec();
        return f.Resultado();
    });
    RegistraDialogo(TipoPeticion::MostrarCorrector, [](const Peticion& p) -> QVariant {
        FrmMostrarCorrector f(DueñoDeAviso(p));
        // The form is run only if the key could be loaded. Both outcomes give the same empty
        // answer, since the caller reads none.
        if (f.Carga(p.extra.value(QStringLiteral("corrector")).toInt()))
            f.exec();
        return {};
    });
    RegistraDialogo(TipoPeticion::PropiedadesCorrector, [](const Peticion& p) -> QVariant {
        FrmPropiedadesCorrector f(DueñoDeAviso(p));
        // A key that cannot be loaded gives the same -1 as a cancelled form, so the caller takes
        // it as nothing saved.
        if (!f.Carga(p.extra.value(QStringLiteral("corrector")).toInt()))
            return -1;
        f.exec();
        return f.Cancelado();
    });
    RegistraDialogo(TipoPeticion::ImprimirCorrectores, [](const Peticion& p) -> QVariant {
        FrmImprimirCorrectores f(DueñoDeAviso(p));
        // Zeroed first, so that a request with fewer than ten tests leaves the remaining entries
        // at 0.
        TestsHojaCorrectores t{};
        const QVariantList v = p.extra.value(QStringLiteral("tests")).toList();
        for (std::size_t i = 0; i < t.size() && int(i) < v.size(); ++i)
            t[i] = v.at(int(i)).toInt();
        f.Carga(t);
        f.exec();
        if (f.Cancelado())
            return {};
        QVariantList r;
        for (std::int32_t x : f.Tests())
            r << x;
        return r;
    });
}
