/*
 * Runs the video windows against a temporary folder and a player that decodes nothing. SetUp
 * changes state shared by the whole process (the player factory, the list source and two options),
 * and TearDown takes the windows down before the things they use. The remaining methods add rows
 * and files, open the window under test, script the answers to its questions and read back what it
 * asked or stored.
 */
#pragma once
// A question bank with videos, a videos folder of its own, the list fillers
// on its database, a main window and the fake player, for the checks of the
// video windows.
#include "data/Consultas.h"
#include "media/video/ReproductorFalso.h"
#include "media/video/frmVideos.h"
#include "questions/BancoPrueba.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "ui/OrigenListasBD.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <map>
#include <memory>

class PruebaVideos : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        ReproductorFalso::Instala();
        origen = std::make_unique<OrigenListasBD>([this] { return &bd(); }, &ListaCategoriasBase,
                                                  &LiberaCategoriasBase);
        InstalaOrigenListas(origen.get());
        Opciones().MuestraSubcategs = false;
        // Kept before the option is overwritten, as TearDown puts it back.
        carpetaAntes = Opciones().VidsPath;
        ASSERT_TRUE(tmp.isValid());
        carpeta = tmp.filePath(QStringLiteral("Vídeos"));
        QDir().mkpath(carpeta);
        Opciones().VidsPath = carpeta;
        raiz = IndiceCategoria(QStringLiteral("/Vídeos"));
        temaA = BuscaOCreaCategoria(QStringLiteral("/Vídeos/Tema A"));
        temaB = BuscaOCreaCategoria(QStringLiteral("/Vídeos/Tema B"));
        principal = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
        DerechosUsuario d;
        d.Vids = true;
        principal->PonDerechos(d);
        RegistraVentanasVideos(registro);
    }
    void TearDown() override
    {
        // The order matters: the window was built on a reference to *principal, so it goes first.
        // The list source is uninstalled before it is destroyed, as only a raw pointer to it was
        // handed over.
        w.reset();
        principal.reset();
        InstalaOrigenListas(nullptr);
        origen.reset();
        ReproductorFalso::Quita();
        Opciones().VidsPath = carpetaAntes;
        BancoPrueba::TearDown();
    }

    // Writes a file (its bytes: the text) and returns its full path.
    QString Archivo(const QString& ruta, const QByteArray& datos = "clip")
    {
        const QString completa = QDir::isAbsolutePath(ruta) ? ruta : carpeta + u'/' + ruta;
        QDir().mkpath(QFileInfo(completa).absolutePath());
        QFile f(completa);
        if (f.open(QIODevice::WriteOnly))
            f.write(datos);
        return completa;
    }
    // A row of Videos with its file in the folder.
    std::int32_t Video(std::int32_t categ, const QString& desc, const QString& arch = {})
    {
        // Numbers start at 701, so the first row with no file name given gets v701.avi.
        const std::int32_t i = ++siguiente;
        const QString a = arch.isEmpty() ? QStringLiteral("v%1.avi").arg(i) : arch;
        // A file with an absolute path is not created here: a check can thus have a row whose file
        // is missing or lies outside the folder.
        if (!QDir::isAbsolutePath(a))
            Archivo(a);
        Ej(QStringLiteral("insert into Videos (Index, Creador, Cod, Categ, Desc, Arch) values (%1, 5, %1, %2, %3, %4);")
               .arg(i)
               .arg(categ)
               .arg(bd().Cita(desc))
               .arg(bd().Cita(a)));
        return i;
    }
    // A second call replaces the window, so references from an earlier call stop being valid.
    FrmVideos& Abre()
    {
        w = std::make_unique<FrmVideos>(*principal);
        w->resize(800, 500);
        return *w;
    }
    // The cast is unchecked: it holds because SetUp installed the factory that makes fakes.
    static ReproductorFalso& Falso(ReproductorVideo* v) { return *static_cast<ReproductorFalso*>(v); }
    static QStringList Entradas(const QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    // The map is copied into the responder, which outlives this call. Request types not in the map
    // get the default answer.
    void Contesta(std::map<QString, std::function<QVariant(const Peticion&)>> porTipo)
    {
        avisos->responder = [porTipo](const Peticion& p) -> QVariant {
            if (auto it = porTipo.find(p.tipo); it != porTipo.end())
                return it->second(p);
            return RespuestaPorDefecto(p);
        };
    }
    // Gives the first field of the first row, or an invalid QVariant when the query finds no rows.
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

    QTemporaryDir tmp;
    QString carpeta, carpetaAntes;
    std::unique_ptr<OrigenListasBD> origen;
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> principal;
    std::unique_ptr<FrmVideos> w;
    std::int32_t raiz = 0, temaA = 0, temaB = 0;
    std::int32_t siguiente = 700;
};
