/*
 * Connects the callers of the folder dialogs with the forms, and builds the SQL for folder
 * searches. A caller goes through Pide, the handler registered for that kind runs the form, and
 * the answer returns as a QVariant that is converted back to an Index, a list or a criterion.
 * RegistraVentanasCarpetas installs the handlers and also fills the hook that
 * MuestraCarpetaEnVentana uses to open the folders window. Until then that hook is empty.
 */
#include "students/DialogosCarpetas.h"

#include "data/Contexto.h"
#include "data/PatronLike.h"
#include "data/cDatabase.h"
#include "platform/Avisos.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "students/frmCarpetas.h"
#include "students/frmEditaCarpeta.h"
#include "students/frmMostrarCarpeta.h"
#include "students/frmSelCarpeta.h"
#include "ui/AvisosQt.h"

#include <QVariantList>

namespace {
QVariant Pide(const QString& tipo, const QString& titulo, const QVariantMap& extra = {})
{
    Peticion p;
    p.tipo = tipo;
    p.titulo = titulo;
    p.extra = extra;
    return Pregunta(p);
}

// Both parts go into the SQL as they come: columna is a fixed name from this code, and patron must
// already be quoted.
QString Por(const char* columna, const QString& patron) { return QString::fromLatin1(columna) + QStringLiteral(" like ") + patron; }
}

QVariantMap MapaDeCriterio(const CriterioCarpetas& c)
{
    return {{QStringLiteral("porTest"), c.porTest}, {QStringLiteral("texto"), c.texto},
            {QStringLiteral("nombre"), c.nombre},   {QStringLiteral("desc"), c.desc},
            {QStringLiteral("notas"), c.notas},     {QStringLiteral("test"), c.test}};
}

// Missing keys fall back to the defaults of CriterioCarpetas, so a scripted answer with only
// "texto" searches the name and the description but not the notes.
CriterioCarpetas CriterioDeMapa(const QVariantMap& m)
{
    CriterioCarpetas c;
    c.porTest = m.value(QStringLiteral("porTest")).toBool();
    c.texto = m.value(QStringLiteral("texto")).toString();
    c.nombre = m.value(QStringLiteral("nombre"), true).toBool();
    c.desc = m.value(QStringLiteral("desc"), true).toBool();
    c.notas = m.value(QStringLiteral("notas")).toBool();
    c.test = m.value(QStringLiteral("test")).toInt();
    return c;
}

QString ConsultaCarpetas(const CriterioCarpetas& c)
{
    // A search by test ignores the text and the column flags. With test 12 the join keeps the
    // TestCarpeta rows whose Test is 12 and takes the folder of each.
    if (c.porTest)
        return QStringLiteral("select Carpetas.Index as Index, Carpetas.Nombre as Nombre, TestCarpeta.Carpeta, "
                              "TestCarpeta.Test from Carpetas, TestCarpeta where TestCarpeta.Test = ")
               + QString::number(c.test) + QStringLiteral(" and TestCarpeta.Carpeta = Carpetas.Index;");
    const QString p = CitaPatronSubcadena(BD(), c.texto);
    QStringList conds;
    if (c.nombre) conds << Por("Nombre", p);
    if (c.desc) conds << Por("Desc", p);
    if (c.notas) conds << Por("Notas", p);
    // With no column ticked the joined conditions would be empty and the statement would end in
    // "where ;", which is not valid SQL. Asking for Index -1 keeps it well formed.
    if (conds.isEmpty()) return QStringLiteral("select * from Carpetas where Index = -1;");
    return QStringLiteral("select * from Carpetas where ") + conds.join(QStringLiteral(" or ")) + u';';
}

QString ConsultaSelCarpetas(const QString& texto)
{
    // The defaults do the work here: porTest is false, nombre and desc are true and notas is
    // false, which gives "Nombre like ... or Desc like ...".
    CriterioCarpetas c;
    c.texto = texto;
    return ConsultaCarpetas(c);
}

std::int32_t frmEditaCarpeta::Nuevo()
{
    return Pide(TipoPeticion::EditaCarpeta, QStringLiteral("Nueva carpeta"), {{QStringLiteral("carpeta"), 0}}).toInt();
}

bool frmEditaCarpeta::Editar(std::int32_t carpeta)
{
    // The answer is the saved folder's Index, so saving folder 5 gives 5 and false. A 0 means
    // cancelled, and the handler also answers 0 when the folder could not be loaded.
    return Pide(TipoPeticion::EditaCarpeta, QStringLiteral("Propiedades de la carpeta"),
                {{QStringLiteral("carpeta"), carpeta}})
               .toInt()
           == 0;
}

void frmMostrarCarpeta::Mostrar(std::int32_t carpeta)
{
    Pide(TipoPeticion::MostrarCarpeta, QStringLiteral("Mostrar carpeta"), {{QStringLiteral("carpeta"), carpeta}});
}

std::int32_t frmSelCarpeta::Mostrar()
{
    return Pide(TipoPeticion::SelCarpeta, QStringLiteral("Seleccionar carpeta de tests")).toInt();
}

std::unique_ptr<cItemList> frmSelCarpetas::Mostrar()
{
    auto r = std::make_unique<cItemList>();
    // toList returns its list by value and the loop keeps that copy alive, so it does not matter
    // that the QVariant from Pide is already gone. A null answer gives an empty list and no
    // passes.
    for (const QVariant& v : Pide(TipoPeticion::SelCarpetas, QStringLiteral("Seleccionar carpetas de tests")).toList())
        r->AddItem(v.toInt());
    return r;
}

bool frmBuscarCarpetas::Mostrar(CriterioCarpetas& criterio)
{
    const QVariant r = Pide(TipoPeticion::BuscarCarpetas, QStringLiteral("Buscar carpetas"));
    if (r.isNull() || !r.isValid()) return false;
    criterio = CriterioDeMapa(r.toMap());
    return true;
}

void frmBuscarCarpetas::Mostrar(std::int16_t& cancelado, QString& sql, QString& columna)
{
    cancelado = -1;
    CriterioCarpetas c;
    // The argument type selects the bool overload. Returning here leaves cancelado at -1 and the
    // two texts as the caller had them.
    if (!Mostrar(c)) return;
    sql = ConsultaCarpetas(c);
    columna = QStringLiteral("Nombre");
    cancelado = 0;
}

// Holds the single hook in a function static, created on first use, so it can be assigned or
// tested at any moment. It is returned by reference because registration assigns to it.
std::function<void(std::int32_t carpeta)>& AbreVentanaCarpetas()
{
    static std::function<void(std::int32_t)> f;
    return f;
}

void MuestraCarpetaEnVentana(std::int32_t carpeta)
{
    if (AbreVentanaCarpetas()) {
        AbreVentanaCarpetas()(carpeta);
        return;
    }
    Mensaje(QStringLiteral("La función %1 no está disponible en esta versión del programa.")
                .arg(QStringLiteral("Carpetas de tests")),
            64);
}

void RegistraVentanasCarpetas()
{
    RegistraDialogo(TipoPeticion::EditaCarpeta, [](const Peticion& p) -> QVariant {
        FrmEditaCarpeta f(DueñoDeAviso(p));
        // A folder that does not load never reaches exec; the 0 reads as a cancel to both Nuevo
        // and Editar.
        if (!f.Carga(p.extra.value(QStringLiteral("carpeta")).toInt())) return 0;
        f.exec();
        return f.Cancelado() ? 0 : f.Carpeta();
    });
    RegistraDialogo(TipoPeticion::MostrarCarpeta, [](const Peticion& p) -> QVariant {
        FrmMostrarCarpeta f(DueñoDeAviso(p));
        if (!f.Carga(p.extra.value(QStringLiteral("carpeta")).toInt())) return {};
        f.exec();
        return {};
    });
    RegistraDialogo(TipoPeticion::SelCarpeta, [](const Peticion& p) -> QVariant {
        // The same form serves both pickers: false here for a single folder, true below for
        // several, and the handler reads Elegida or Elegidas to match.
        FrmSelCarpeta f(false, DueñoDeAviso(p));
        f.exec();
        return f.Elegida();
    });
    RegistraDialogo(TipoPeticion::SelCarpetas, [](const Peticion& p) -> QVariant {
        FrmSelCarpeta f(true, DueñoDeAviso(p));
        f.exec();
        QVariantList r;
        for (auto c : f.Elegidas()) r << c;
        return r;
    });
    RegistraDialogo(TipoPeticion::BuscarCarpetas, [](const Peticion& p) -> QVariant {
        FrmBuscarCarpetas f(DueñoDeAviso(p));
        f.exec();
        if (f.Cancelado()) return {};
        return MapaDeCriterio(f.Criterio());
    });
    RegistroVentanas& r = RegistroVentanas::Global();
    r.RegistraVentana(QStringLiteral("frmCarpetas"), ModoVentana::HijaMdi,
                      [](FrmMain& principal) -> QWidget* { return new FrmCarpetas(&principal); });
    // The main window is looked up on each call, not captured at registration. Without one, or if
    // the window that opens is not a FrmCarpetas, the call does nothing. The name must match the
    // one registered just above.
    AbreVentanaCarpetas() = [](std::int32_t carpeta) {
        FrmMain* principal = FrmMain::Instancia();
        if (!principal) return;
        if (auto* f = dynamic_cast<FrmCarpetas*>(principal->AbreVentana(QStringLiteral("frmCarpetas")))) f->Mostrar(carpeta);
    };
}
