/*
 * Prepares the global state that the image windows work with, namely the list filler, the options
 * and the picture source, and takes it down after the test. A test usually adds rows with Imagen
 * and files with Dibujo, sets replies with Contesta and opens the window with Abre. It then looks
 * at the window, at the requests recorded in avisos and at the database through Columna. Rows and
 * files are independent: adding one does not create the other.
 */
#pragma once
// A question bank with images, a temporary images folder, the list fillers
// on its database and a main window, for the checks of the image windows.
#include "data/Consultas.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "media/FuentesImagen.h"
#include "media/frmImagenes.h"
#include "questions/BancoPrueba.h"
#include "questions/VisoresElementos.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "ui/OrigenListasBD.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <map>
#include <memory>

class PruebaImagenes : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        // A skip inside the base's SetUp only returns from that function, so it has to be checked
        // again here before the database is used.
        if (IsSkipped())
            return;
        origen = std::make_unique<OrigenListasBD>([this] { return &bd(); }, &ListaCategoriasBase,
                                                  &LiberaCategoriasBase);
        InstalaOrigenListas(origen.get());
        // Copied before the changes below, so that TearDown can put the options back.
        opcionesAntes = Opciones();
        Opciones().MuestraSubcategs = false;
        Opciones().ImagesPath = dir.filePath(QStringLiteral("Imagenes"));
        Opciones().ImageEditorPath.clear();
        QDir().mkpath(Opciones().ImagesPath);
        raiz = IndiceCategoria(QStringLiteral("/Imágenes"));
        temaA = BuscaOCreaCategoria(QStringLiteral("/Imágenes/Tema A"));
        temaB = BuscaOCreaCategoria(QStringLiteral("/Imágenes/Tema B"));
        principal = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
        DerechosUsuario d;
        d.Imgs = true;
        principal->PonDerechos(d);
        RegistraVentanasImagenes(registro);
        InstalaFuenteImagenes(&fuente);
    }
    // Undone in dependency order: the window goes before the main window it was built on, and the
    // list filler is uninstalled before it is destroyed, so no global pointer is left to a dead
    // object.
    void TearDown() override
    {
        InstalaFuenteImagenes(nullptr);
        w.reset();
        principal.reset();
        InstalaOrigenListas(nullptr);
        origen.reset();
        Opciones() = opcionesAntes;
        BancoPrueba::TearDown();
    }

    QString Carpeta() const { return Opciones().ImagesPath; }
    // A picture file of that size in the folder (a path relative to the
    // images folder, or absolute).
    QString Dibujo(const QString& nombre, int ancho = 40, int alto = 30, const QString& carpeta = {})
    {
        const QString c = carpeta.isEmpty() ? Carpeta() : carpeta;
        // QDir::filePath returns an absolute name unchanged, in which case the folder is ignored.
        const QString ruta = QDir(c).filePath(nombre);
        // Saving an image does not create missing folders, so a name with subfolders needs them
        // made first.
        QDir().mkpath(QFileInfo(ruta).path());
        QImage i(ancho, alto, QImage::Format_RGB32);
        i.fill(qRgb(200, 40, 90));
        EXPECT_TRUE(i.save(ruta));
        return ruta;
    }
    // The counter rises before use, so the first row gets 701, as both Index and Cod. The file
    // name is only stored.
    std::int32_t Imagen(std::int32_t categ, const QString& desc, const QString& arch = QStringLiteral("x.jpg"))
    {
        const std::int32_t i = ++siguiente;
        Ej(QStringLiteral("insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (%1, 5, %1, %2, %3, %4);")
               .arg(i)
               .arg(categ)
               .arg(bd().Cita(desc))
               .arg(bd().Cita(arch)));
        return i;
    }
    // The reference holds until the next call or TearDown, as both destroy the window.
    FrmImagenes& Abre()
    {
        w = std::make_unique<FrmImagenes>(*principal);
        w->resize(800, 500);
        return *w;
    }
    static QStringList Entradas(const QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    // Replaces all earlier replies rather than adding to them. The map is copied into the
    // responder, so the caller may pass a temporary; kinds not in it get the default reply.
    void Contesta(std::map<QString, std::function<QVariant(const Peticion&)>> porTipo)
    {
        avisos->responder = [porTipo](const Peticion& p) -> QVariant {
            if (auto it = porTipo.find(p.tipo); it != porTipo.end())
                return it->second(p);
            return RespuestaPorDefecto(p);
        };
    }
    // First column of the first row, or an invalid QVariant when the query finds none.
    QVariant Columna(const QString& sql)
    {
        auto rs = bd().OpenRecordset(sql);
        return rs->Eof() ? QVariant() : rs->Fields(0)->ValueEx(false, {});
    }
    std::vector<Peticion> Mensajes() const
    {
        std::vector<Peticion> r;
        for (const auto& p : avisos->pedidas)
            if (p.tipo == TipoPeticion::Mensaje)
                r.push_back(p);
        return r;
    }

    QTemporaryDir dir;
    ValoresOpciones opcionesAntes;
    FuenteImagenesPrueba fuente;
    std::unique_ptr<OrigenListasBD> origen;
    // Declared before principal, which receives its address, so it is destroyed after it.
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> principal;
    std::unique_ptr<FrmImagenes> w;
    std::int32_t raiz = 0, temaA = 0, temaB = 0;
    std::int32_t siguiente = 700;
};
