#include "media/video/BusquedaVideos.h"

#include "data/PatronLike.h"
#include "platform/Avisos.h"
#include "shell/frmMain.h"

namespace Videos {
bool PideTextoBusqueda(const QString& titulo, QString& texto)
{
    (void)texto;
    const QString plantilla = frmMain::Instancia()
                                  ? frmMain::Instancia()->Consts(51)
                                  : QStringLiteral("La función %1 no está disponible en esta versión del programa.");
    Mensaje(QString(plantilla).replace(QStringLiteral("%1"), titulo), 64, titulo);
    return false;
}

QString ConsultaBusqueda(const cDatabase& bd, const QString& texto)
{
    return QStringLiteral("select * from Videos where Desc like ") + CitaPatronSubcadena(bd, texto) + u';';
}
}
