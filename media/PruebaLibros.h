/*
 * Builds a books environment in a temporary folder and a test database, and offers helpers to fill
 * both. A test normally creates a book, then its chapters, then their pages, because each step
 * needs the number returned by the one before. Page files are written apart with Archivo, so a
 * page row can also point to a file that does not exist. Replies to the windows' requests are set
 * with Contesta, and the messages shown are read back with Mensajes.
 */
#pragma once
// A question bank with reference books, a books folder of its own, the list
// fillers on its database and a main window, for the checks of the books
// windows and dialogs.
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/OrigenDatos.h"
#include "media/frmLibros.h"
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

class PruebaLibros : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        // The base may skip the test, and its skip does not stop this function; the rest needs the
        // database.
        if (IsSkipped())
            return;
        // The database is looked up through the fixture at each call instead of being kept as a
        // pointer.
        origen = std::make_unique<OrigenListasBD>([this] { return &bd(); }, &ListaCategoriasBase,
                                                  &LiberaCategoriasBase);
        InstalaOrigenListas(origen.get());
        raiz = QDir(tmp.path()).filePath(QStringLiteral("Libros"));
        QDir().mkpath(raiz);
        Opciones().BooksPath = raiz;
        // The rows added below carry creator 9, so they belong to someone other than the creator
        // set here.
        ContextoDatos().creadorPropio = 5;
        principal = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
        DerechosUsuario d;
        d.Textos = true;
        principal->PonDerechos(d);
        RegistraVentanasLibros(registro);
    }
    // The main window is destroyed while the list filler is still installed; the filler is then
    // uninstalled before being freed.
    void TearDown() override
    {
        principal.reset();
        InstalaOrigenListas(nullptr);
        origen.reset();
        BancoPrueba::TearDown();
    }

    // One counter numbers books, chapters and pages alike. A book, a chapter and a page added in
    // turn get 701, 702 and 703, so a number used against the wrong table finds no row made here.
    std::int32_t Libro(const QString& titulo)
    {
        const std::int32_t i = ++siguiente;
        Ej(QStringLiteral("insert into Libros (Index, Creador, Cod, Titulo, Autor, Editorial) values (%1, 9, %1, %2, "
                          "'', '');")
               .arg(i)
               .arg(bd().Cita(titulo)));
        return i;
    }
    // Num is stored as given, so a test can leave gaps or add chapters out of order.
    std::int32_t Capitulo(std::int32_t libro, int num, const QString& titulo)
    {
        const std::int32_t i = ++siguiente;
        Ej(QStringLiteral("insert into Capitulos (Index, Creador, Cod, Libro, Num, Titulo) values (%1, 9, %1, %2, %3, "
                          "%4);")
               .arg(i)
               .arg(libro)
               .arg(num)
               .arg(bd().Cita(titulo)));
        return i;
    }
    // The address is stored as text and neither resolved nor checked against the books folder.
    std::int32_t Pagina(std::int32_t capitulo, int num, const QString& url, const QString& notas = {})
    {
        const std::int32_t i = ++siguiente;
        Ej(QStringLiteral("insert into Paginas (Index, Creador, Cod, Capitulo, Num, URL, Notas) values (%1, 9, %1, %2, "
                          "%3, %4, %5);")
               .arg(i)
               .arg(capitulo)
               .arg(num)
               .arg(bd().Cita(url))
               .arg(bd().Cita(notas)));
        return i;
    }
    // A file under the books folder (or anywhere, for an absolute path).
    QString Archivo(const QString& ruta, const QByteArray& datos = "<html><body><p>hola</p></body></html>")
    {
        const QString r = QDir::isAbsolutePath(ruta) ? ruta : QDir(raiz).filePath(ruta);
        // Opening a file for writing does not create its folder, so the path is made first.
        QDir().mkpath(QFileInfo(r).absolutePath());
        // The file closes, and its buffered bytes are written, when this object is destroyed on
        // return.
        QFile f(r);
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return r;
    }
    std::int32_t Cuenta(const QString& sql) { return CuentaRegistros(sql); }
    // An invalid QVariant means that no row matched, which differs from a row holding an empty
    // text.
    QVariant Columna(const QString& sql)
    {
        auto rs = bd().OpenRecordset(sql);
        return rs->Eof() ? QVariant() : rs->Fields(0)->ValueEx(false, {});
    }
    static QStringList Entradas(const QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    // Answers the kind with the function; the default elsewhere.
    void Contesta(std::map<QString, std::function<QVariant(const Peticion&)>> porTipo)
    {
        // The map is captured by value because the responder outlives this call. Setting it again
        // drops the earlier replies.
        avisos->responder = [porTipo](const Peticion& p) -> QVariant {
            if (auto it = porTipo.find(p.tipo); it != porTipo.end())
                return it->second(p);
            return RespuestaPorDefecto(p);
        };
    }
    // Keeps only the requests of the message kind, as texts in the order they were made.
    QStringList Mensajes() const
    {
        QStringList r;
        for (const auto& p : avisos->pedidas)
            if (p.tipo == TipoPeticion::Mensaje)
                r << p.mensaje;
        return r;
    }
    bool EsMySQL() { return bd().DatasourceType() == OrigenDatos::MySQL; }

    QTemporaryDir tmp;
    QString raiz;
    std::unique_ptr<OrigenListasBD> origen;
    // The main window holds a pointer to this registry, so it must stay declared ahead of
    // principal.
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> principal;
    std::int32_t siguiente = 700;
};
