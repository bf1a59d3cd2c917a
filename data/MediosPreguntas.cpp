/*
 * Deletes one item and sets to 0 the matching column of the questions that pointed at it. The kind
 * picks both table and column: deleting text 501 removes it from Textos and clears Tema where it
 * was 501.
 */
#include "data/MediosPreguntas.h"

#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"

namespace {
struct TablaMedio {
    const char* tabla;
    const char* campo; // the column of Preguntas that points at it
};

TablaMedio Tabla(MedioPregunta medio)
{
    switch (medio) {
    case MedioPregunta::Imagen: return {"Imagenes", "Img"};
    case MedioPregunta::Texto: return {"Textos", "Tema"};
    case MedioPregunta::Video: return {"Videos", "Vid"};
    }
    // Reached only by a value outside the enumerators.
    return {"Imagenes", "Img"};
}
} // namespace

void BorraMedio(MedioPregunta medio, std::int32_t indice)
{
    const TablaMedio t = Tabla(medio);
    const QString n = QString::number(indice);
    const QString campo = QLatin1String(t.campo);
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    bd.Execute(QStringLiteral("delete from ") + QLatin1String(t.tabla) + QStringLiteral(" where Index = ") + n + u';');
    bd.Execute(QStringLiteral("update Preguntas set ") + campo + QStringLiteral(" = 0 where ") + campo + QStringLiteral(" = ") +
               n + u';');
    tr.Confirma();
}
