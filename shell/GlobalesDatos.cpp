// The routines of the module Globales that work on the database.
#include "data/Consultas.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "platform/Avisos.h"

void ActualizaCreador(cDatabase& db, std::int32_t creador)
{
    const ValoresOpciones& o = Opciones();
    auto rs = db.OpenRecordset(QStringLiteral("select * from Creadores where Index = %1;").arg(creador));
    // Only a new row gets its Index written; an existing one was found by that number and keeps
    // it.
    if (rs->Eof()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Index"))->Value(creador);
    } else {
        rs->Edit();
    }
    rs->Fields(QStringLiteral("Nombre"))->Value(o.Nombre);
    rs->Fields(QStringLiteral("Dir"))->Value(o.Dir);
    rs->Fields(QStringLiteral("Poblacion"))->Value(o.Pob);
    rs->Fields(QStringLiteral("CP"))->Value(o.CP);
    rs->Fields(QStringLiteral("Provincia"))->Value(o.Prov);
    rs->Fields(QStringLiteral("Tlf"))->Value(o.Tlf);
    rs->Fields(QStringLiteral("Fax"))->Value(o.Fax);
    rs->Fields(QStringLiteral("Web"))->Value(o.Web);
    rs->Fields(QStringLiteral("Email"))->Value(o.Email);
    // Ends whichever was begun above, AddNew or Edit; the field values are not stored without it.
    rs->Update();
    rs->CloseEx();
}

QString CreaCategoria(const QString& madre)
{
    QString ruta = madre;
    // An index of 0 counts as no such category. With "/A" present the prefix becomes "/A/"; if it
    // is missing, the new category goes below "/".
    if (!ruta.isEmpty() && IndiceCategoria(ruta) != 0) {
        if (!ruta.endsWith(u'/'))
            ruta += u'/';
    } else {
        ruta = QStringLiteral("/");
    }
    const QString titulo = Globales::Consts(69);
    QString anterior;
    for (;;) {
        Peticion p;
        p.tipo = TipoPeticion::Entrada;
        p.titulo = titulo;
        p.mensaje = Globales::Consts(70);
        // After a refusal the box opens with the rejected name, so it can be corrected rather than
        // typed again.
        p.valor = anterior;
        const QVariant respuesta = Pregunta(p);
        const QString nombre = respuesta.isNull() ? QString() : respuesta.toString();
        // Cancelling and accepting an empty box both leave here with nothing created, and this is
        // the only way out without a valid name.
        if (nombre.isEmpty())
            return {};
        anterior = nombre;
        int rechazo = 0;
        // The order matters: a name holding a slash would be read as a longer path, so the lookup
        // for duplicates comes last. A name of 50 characters passes, one of 51 gets message 96.
        if (nombre.contains(u'/'))
            rechazo = 71;
        else if (nombre.contains(u'\'') || nombre.contains(u'"'))
            rechazo = 72;
        else if (nombre.size() > 50) // the column holds 50; a longer name would be cut or refused
            rechazo = 96;
        else if (IndiceCategoria(ruta + nombre) != 0)
            rechazo = 73;
        if (rechazo != 0) {
            Mensaje(Globales::Consts(rechazo), 64, titulo);
            continue;
        }
        BuscaOCreaCategoria(ruta + nombre);
        // Returns the bare name, without the path it was created under.
        return nombre;
    }
}

QString EditaFormula(const QString& formula, const QString& titulo)
{
    Peticion p;
    p.tipo = QStringLiteral("EditaFormula");
    p.titulo = titulo;
    p.valor = formula;
    const QVariant r = Pregunta(p);
    return r.isNull() ? QString() : r.toString();
}
