/*
 * Hands both halves of the video search to shared code, turning the dialog's result round and
 * naming the Videos table.
 */
#include "media/video/BusquedaVideos.h"

#include "media/frmBuscarImagenes.h"

namespace Videos {
bool PideTextoBusqueda(const QString& titulo, QString& texto)
{
    return !frmBuscarImagenes::Mostrar(texto, titulo);
}

QString ConsultaBusqueda(const cDatabase& bd, const QString& texto)
{
    return ConsultaBusquedaDescripcion(bd, QStringLiteral("Videos"), texto);
}
}
