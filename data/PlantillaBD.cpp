/*
 * Creates every table of the template schema with its columns and indexes, then inserts the
 * starting rows through recordsets. The tables come first because the rows are added to them by
 * name.
 */
#include "data/PlantillaBD.h"
#include "data/Esquema.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/cTableDef.h"

void CreaPlantillaBD(cDatabase& bd, const QString& contraseñaAdministrador)
{
    const EsquemaBD& e = EsquemaPlantilla();
    for (const TablaEsquema& t : e.tablas) {
        auto def = bd.CreateTableDef(t.nombre);
        for (const ColumnaEsquema& c : t.columnas) def->AddField(c.nombre, c.tipo, c.tamaño, c.autoincremento);
        for (const IndiceEsquema& i : t.indices) def->AddIndex(i.nombre, i.campos.join(QStringLiteral(", ")), i.primario);
        bd.AddTable(*def);
    }
    QString tabla;
    std::unique_ptr<cRecordset> rs;
    // Consecutive rows of one table share a recordset; a change of table closes it and opens the
    // next. The condition 1 = 0 selects no rows, as the recordset only serves to add.
    for (const FilaEsquema& f : e.filas) {
        if (f.tabla != tabla) {
            if (rs) rs->CloseEx();
            tabla = f.tabla;
            rs = bd.OpenRecordset(QStringLiteral("select * from ") + tabla + QStringLiteral(" where 1 = 0;"));
        }
        rs->AddNew();
        for (const auto& [columna, valor] : f.valores) {
            QVariant v = valor;
            if (tabla == QLatin1String("Usuarios") && columna == QLatin1String("Passwd")) v = contraseñaAdministrador;
            rs->Fields(columna)->Value(v);
        }
        rs->Update();
    }
    if (rs) rs->CloseEx();
}
