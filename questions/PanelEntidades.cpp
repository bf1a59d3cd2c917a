/*
 * Keeps a search-results entry in name space 1 of a pane's list, and moves the pane to the
 * category a table row is filed in.
 */
#include "questions/PanelEntidades.h"

#include "data/Consultas.h"
#include "questions/PanelCategorias.h"

void MuestraResultados(PanelCategorias& panel, const QString& nombre)
{
    cListaCategs& l = panel.Lista();
    l.NameSpace(1, nombre);
    l.Path(nombre);
}

void QuitaResultados(PanelCategorias& panel)
{
    cListaCategs& l = panel.Lista();
    if (l.NameSpace(1).isEmpty())
        return;
    l.NameSpace(1, QString());
    l.Refresh();
}

bool EnResultados(PanelCategorias& panel)
{
    const QString resultados = panel.Lista().NameSpace(1);
    // Without the empty check, a pane with no entry and an empty path would count as standing on
    // the results.
    return !resultados.isEmpty() && panel.Path() == resultados;
}

void VaACategoriaDe(PanelCategorias& panel, const QString& tabla, std::int32_t indice)
{
    const QString ruta = RutaCategoria(CampoLong(tabla, QStringLiteral("Categ"), indice));
    if (panel.Path().compare(ruta, Qt::CaseInsensitive) != 0)
        panel.Path(ruta);
}
