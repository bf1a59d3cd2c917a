/*
 * Points the program-wide hooks at objects the fixture owns: SetUp installs a list source, content
 * drivers and an environment of temporary folders, and TearDown takes them out again. A test calls
 * Abre to get an export window, picks rows in its lists with Elige and reads them back with
 * Entradas. The list source and environment hooks hold lambdas that capture this, so they must not
 * outlive the fixture.
 */
#pragma once
// A question bank with the list fillers, a main window, the package drivers
// and a second database to import into, for the checks of the export
// windows.
#include "data/Consultas.h"
#include "exchange/frmExportar.h"
#include "package/ControladoresContenido.h"
#include "package/ControladoresPaquete.h"
#include "package/EntornoPrograma.h"
#include "package/PlantillaPaquete.h"
#include "questions/BancoPrueba.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "testsupport/Prueba.h"
#include "ui/OrigenListasBD.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <memory>

class PruebaExportar : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this test
        // the rest would run on a bank that was not set up.
        if (IsSkipped())
            return;
        origen = std::make_unique<OrigenListasBD>([this] { return &bd(); }, &ListaCategoriasBase,
                                                  &LiberaCategoriasBase);
        InstalaOrigenListas(origen.get());
        Opciones().MuestraSubcategs = false;
        // Copied before the content drivers go in, so that TearDown puts back the earlier set.
        guardados_ = Controladores();
        InstalaControladoresContenido();
        entorno.carpetaTrabajo = tmp.Ruta(QStringLiteral("trabajo"));
        entorno.carpetaDocumentos = tmp.Ruta(QStringLiteral("docs"));
        entorno.carpetaImagenes = tmp.Ruta(QStringLiteral("imgA"));
        entorno.carpetaVideos = tmp.Ruta(QStringLiteral("vidA"));
        entorno.carpetaLibros = tmp.Ruta(QStringLiteral("libA"));
        entorno.carpetaPlantillas = tmp.Ruta(QStringLiteral("plantillas"));
        for (const QString& c : {entorno.carpetaDocumentos, entorno.carpetaImagenes, entorno.carpetaVideos,
                                 entorno.carpetaLibros, entorno.carpetaPlantillas})
            QDir().mkpath(c);
        // The SQL is located from this header's own source path, so the source tree must be
        // present at run time: canonicalFilePath gives an empty string for a file that does not
        // exist.
        const QString sql = QFileInfo(QFileInfo(QStringLiteral(__FILE__)).canonicalFilePath()).absolutePath()
                            + QStringLiteral("/../package/plantilla/Exportar.sql");
        EscribePlantillaPaqueteDesde(sql, entorno.carpetaPlantillas + QStringLiteral("/Exportar.mdb"));
        // Each call returns a fresh copy of entorno, so a test can change a folder after SetUp and
        // later calls see it.
        FijaEntornoDelPrograma([this] { return entorno; });
        principal = std::make_unique<frmMain>(OpcionesPrincipal{}, &registro);
    }
    void TearDown() override
    {
        // The window was built on principal, so it goes first; likewise the list source is
        // uninstalled before origen is destroyed.
        w.reset();
        principal.reset();
        FijaEntornoDelPrograma({});
        Controladores() = guardados_;
        InstalaOrigenListas(nullptr);
        origen.reset();
        BancoPrueba::TearDown();
    }

    FrmExportar& Abre()
    {
        // A second call destroys the earlier window, and references returned before then dangle.
        w = std::make_unique<FrmExportar>(principal.get());
        w->resize(900, 600);
        return *w;
    }
    static QStringList Entradas(const QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    // Selects the entries with these texts, the first one current.
    static void Elige(QListWidget* l, const QStringList& textos)
    {
        l->clearSelection();
        bool primero = true;
        for (int i = 0; i < l->count(); ++i)
            if (textos.contains(l->item(i)->text())) {
                // setCurrentRow can alter the selection, depending on the list's mode, so it runs
                // for the first match only. List order decides: with rows a, b, c and textos c, a,
                // the current row is a.
                if (primero)
                    l->setCurrentRow(i);
                l->item(i)->setSelected(true);
                primero = false;
            }
    }

    CarpetaTemporal tmp;
    EntornoPaquete entorno;
    std::unique_ptr<OrigenListasBD> origen;
    RegistroVentanas registro;
    std::unique_ptr<frmMain> principal;
    std::unique_ptr<FrmExportar> w;

private:
    ControladoresPaquete guardados_;
};
