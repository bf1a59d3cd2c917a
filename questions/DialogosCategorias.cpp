/*
 * Packs the picker's and the search's arguments into a Peticion and unpacks the answer. The
 * handlers registered at the end run the real dialogs, so callers do not know whether a user or a
 * script replied.
 */
#include "questions/DialogosCategorias.h"

#include "platform/Avisos.h"
#include "questions/frmBuscarCateg.h"
#include "questions/frmPideCateg.h"
#include "ui/AvisosQt.h"

void frmPideCateg::MostrarEx(const QString& titulo, const QString& instrucciones, std::int32_t& categ,
                             bool& cancelar)
{
    Peticion p;
    p.tipo = TipoPeticion::Categoria;
    p.titulo = titulo;
    p.mensaje = instrucciones;
    p.extra.insert(QStringLiteral("categ"), categ);
    const QVariant r = Pregunta(p);
    // A null or invalid answer counts as cancelled, and categ then keeps the preset; any other
    // answer is converted to a number.
    cancelar = r.isNull() || !r.isValid();
    if (!cancelar)
        categ = r.toInt();
}

QString frmBuscarCateg::Mostrar()
{
    Peticion p;
    p.tipo = TipoPeticion::BuscarCategoria;
    p.titulo = QStringLiteral("Buscar categoría");
    const QVariant r = Pregunta(p);
    return r.isNull() ? QString() : r.toString();
}

void RegistraDialogosCategorias()
{
    RegistraDialogo(TipoPeticion::Categoria, [](const Peticion& p) -> QVariant {
        FrmPideCateg f(DueñoDeAviso(p));
        f.Carga(p.titulo, p.mensaje, p.extra.value(QStringLiteral("categ")).toInt());
        f.exec();
        // The empty QVariant is what MostrarEx reads as cancelled.
        return f.Cancelado() ? QVariant() : QVariant(f.Categoria());
    });
    RegistraDialogo(TipoPeticion::BuscarCategoria, [](const Peticion& p) -> QVariant {
        FrmBuscarCateg f(DueñoDeAviso(p));
        f.exec();
        return f.Resultado();
    });
}
