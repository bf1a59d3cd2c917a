/*
 * Gives the checks of the texts window a database with categories, a main window with the right to
 * texts, and the means to answer and inspect requests. A test adds rows with Texto under raiz,
 * temaA or temaB, opens the window with Abre and reads its lists with Entradas and Seleccion.
 * Installed globals point into the fixture, so SetUp and TearDown have to stay matched.
 */
#pragma once
// A question bank with reading texts, the list fillers on its database and a
// main window, for the checks of the texts window and its dialogs.
#include "data/Consultas.h"
#include "media/frmTextos.h"
#include "questions/BancoPrueba.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "questions/VisoresElementos.h"
#include "media/visor/frmMostrarTexto.h"

#include <QApplication>
#include "ui/OrigenListasBD.h"

#include <QListWidget>
#include <memory>

class PruebaTextos : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        // Without this check a skip in the base would not keep the lines below from using the
        // database.
        if (IsSkipped())
            return;
        origen = std::make_unique<OrigenListasBD>([this] { return &bd(); }, &ListaCategoriasBase,
                                                  &LiberaCategoriasBase);
        InstalaOrigenListas(origen.get());
        Opciones().MuestraSubcategs = false;
        raiz = IndiceCategoria(QStringLiteral("/Textos"));
        temaA = BuscaOCreaCategoria(QStringLiteral("/Textos/Tema A"));
        temaB = BuscaOCreaCategoria(QStringLiteral("/Textos/Tema B"));
        principal = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
        DerechosUsuario d;
        d.Textos = true;
        principal->PonDerechos(d);
        RegistraVentanasTextos(registro);
    }
    // The reverse of SetUp: the texts window refers to the main window and goes first, and the
    // list filler is freed only once it is no longer installed.
    void TearDown() override
    {
        w.reset();
        principal.reset();
        InstalaOrigenListas(nullptr);
        origen.reset();
        BancoPrueba::TearDown();
    }

    // Returns the new row's number, from 501 upwards, stored as both Index and Cod. Cita quotes
    // both texts for the statement.
    std::int32_t Texto(std::int32_t categ, const QString& desc, const QString& texto = QStringLiteral("cuerpo"))
    {
        const std::int32_t i = ++siguiente;
        Ej(QStringLiteral("insert into Textos (Index, Creador, Cod, Categ, Desc, Texto) values (%1, 5, %1, %2, %3, %4);")
               .arg(i)
               .arg(categ)
               .arg(bd().Cita(desc))
               .arg(bd().Cita(texto)));
        return i;
    }
    // A second call builds the new window before the old one is destroyed, and references to the
    // old one end there.
    FrmTextos& Abre()
    {
        w = std::make_unique<FrmTextos>(*principal);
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
    // Only the first selected entry is given, and an empty string when nothing is selected.
    static QString Seleccion(const QListWidget* l)
    {
        const auto s = l->selectedItems();
        return s.isEmpty() ? QString() : s.first()->text();
    }
    // Answers the kind with the value; the default elsewhere, Mensaje with
    // the answers queued for it.
    void Contesta(std::map<QString, std::function<QVariant(const Peticion&)>> porTipo)
    {
        // Looks the kind up at each request, so the same reply function may run several times.
        avisos->responder = [porTipo](const Peticion& p) -> QVariant {
            if (auto it = porTipo.find(p.tipo); it != porTipo.end())
                return it->second(p);
            return RespuestaPorDefecto(p);
        };
    }
    QVariant Columna(const QString& sql)
    {
        // Only the first row is read, so a query matching several needs an order to give a fixed
        // result.
        auto rs = bd().OpenRecordset(sql);
        return rs->Eof() ? QVariant() : rs->Fields(0)->ValueEx(false, {});
    }
    std::vector<QString> Mensajes2() const
    {
        std::vector<QString> r;
        for (const auto& p : avisos->pedidas)
            if (p.tipo == TipoPeticion::Mensaje)
                r.push_back(p.mensaje);
        return r;
    }

    std::unique_ptr<OrigenListasBD> origen;
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> principal;
    // Declared after principal, so it is also destroyed before it should TearDown not have reset
    // it.
    std::unique_ptr<FrmTextos> w;
    std::int32_t raiz = 0, temaA = 0, temaB = 0;
    std::int32_t siguiente = 500;
};
