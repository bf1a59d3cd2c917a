#pragma once
// What the tests of a backup of the database file share: the live database
// at the program's schema, with the backup's drivers and a mark the backup
// will hold, and the backup and the restore run as the package runs them.
#include "data/BasePrueba.h"
#include "package/PaquetePrueba.h"
#include "package/backup/CopiaSeguridad.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

class PruebaCopiaArchivo : public PruebaPaquete {
protected:
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        QString motivo;
        // The live database at the program's schema.
        ASSERT_TRUE(base.AbrePreparada(&motivo, QStringLiteral("actual"), BasePrueba::AActual))
            << motivo.toStdString();
        InstalaControladoresCopia();
        entorno.archivoBD = base.ruta;
        // A mark the backup holds (1); what a test adds later it does not.
        base.bd.Execute(QStringLiteral("create table MarcaCopia (x integer)"));
        base.bd.Execute(QStringLiteral("insert into MarcaCopia (x) values (1)"));
    }

    // A backup of the live database left unpacked in carpeta (made first),
    // as the restore finds it once Importar has extracted it: the lines of
    // its errors.
    QStringList ExportaCopia(const QString& carpeta)
    {
        QDir().mkpath(carpeta);
        cPackage p(entorno, &oyente);
        p.Nuevo(TipoPaq::Copia, 2.0, QStringLiteral("Backup 2008-08-14"), carpeta);
        p.Exportar();
        const QStringList l = LineasDeError(p);
        p.Cerrar();
        return l;
    }
    // The restore of the backup unpacked in carpeta: the lines of its errors.
    QStringList Restaura(const QString& carpeta)
    {
        cPackage p(entorno, &oyente);
        p.Abrir(carpeta);
        p.Importar();
        const QStringList l = LineasDeError(p);
        p.Cerrar();
        return l;
    }

    BasePrueba base{false};
};
