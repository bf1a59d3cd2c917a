// The routines of the module Globales that work on the database.
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"

void ActualizaCreador(cDatabase& db, std::int32_t creador)
{
    const ValoresOpciones& o = Opciones();
    auto rs = db.OpenRecordset(QStringLiteral("select * from Creadores where Index = %1;").arg(creador));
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
    rs->Update();
    rs->CloseEx();
}
