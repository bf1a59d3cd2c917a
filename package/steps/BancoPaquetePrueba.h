#pragma once
// A package test on a main database of the current version, on each engine:
// an embedded file and, when VELMORA_TEST_DSN names one, a MariaDB server
// (the test skips without it); the package template and the folders of
// pictures and videos in the scratch folder.
#include "data/BasePrueba.h"
#include "data/ControlVersiones.h"
#include "data/MotoresPrueba.h"
#include "package/ControladoresContenido.h"
#include "package/PaquetePrueba.h"
#include "package/PlantillaPaquete.h"

#include <QFileInfo>
#include <memory>

class PruebaPaqueteEnBanco : public PruebaPaquete, public ::testing::WithParamInterface<Motor> {
protected:
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        InstalaControladoresContenido();
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        if (!base->Abre(&motivo))
            GTEST_SKIP() << motivo.toStdString();
        ContextoDatos().hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7FFFFFFF); };
        bool actualizar = true;
        CompruebaVersionBD(actualizar);
        entorno.carpetaPlantillas = tmp.Ruta(QStringLiteral("plantillas"));
        QDir().mkpath(entorno.carpetaPlantillas);
        // The header is reached through a link beside the build.
        const QString sql = QFileInfo(QFileInfo(QStringLiteral(__FILE__)).canonicalFilePath()).absolutePath()
                            + QStringLiteral("/../plantilla/Exportar.sql");
        EscribePlantillaPaqueteDesde(sql, entorno.carpetaPlantillas + QStringLiteral("/Exportar.mdb"));
        entorno.carpetaImagenes = tmp.Ruta(QStringLiteral("imagenes"));
        entorno.carpetaVideos = tmp.Ruta(QStringLiteral("videos"));
        QDir().mkpath(entorno.carpetaImagenes);
        QDir().mkpath(entorno.carpetaVideos);
    }
    void TearDown() override
    {
        base.reset();
        PruebaPaquete::TearDown();
    }

    std::unique_ptr<BasePrueba> base;
    QString motivo;
};
