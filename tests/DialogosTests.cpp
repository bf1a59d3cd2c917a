/*
 * Carries the test dialogs' requests out through Pregunta and their answers back. The wrappers
 * build a Peticion, put their arguments in extra or titulo, and decode the QVariant that returns.
 * On the other side, the handlers registered by RegistraVentanasTests read the same keys, run the
 * real dialog and encode its result. The two sides share nothing but the type strings and the map
 * keys, so a key renamed on one side must be renamed on the other. ConsultaTests stands apart from
 * that path and turns the search criteria into SQL.
 */
#include "tests/DialogosTests.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "platform/Avisos.h"
#include "questions/VisoresElementos.h"
#include "shell/FechasSQL.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmAcercaDe.h"
#include "shell/frmMain.h"
#include "tests/frmAsistenteNuevoTest.h"
#include "tests/frmBuscarTests.h"
#include "tests/frmEditaFormula.h"
#include "tests/frmMostrarTest.h"
#include "tests/frmPropiedadesTest.h"
#include "tests/frmSelTest.h"
#include "tests/frmTiposTest.h"
#include "ui/AvisosQt.h"

#include <QApplication>

namespace {
// Keeps the order of the elements, so the parallel Regla columns still correspond by position
// after the trip.
QVariantList Lista(const auto& v)
{
    QVariantList r;
    for (const auto& x : v)
        r << QVariant::fromValue(x);
    return r;
}

// Inverse of Lista. A missing key arrives as an invalid QVariant, whose toList() is empty, so the
// result is an empty vector; an element that cannot be converted becomes a default T.
template <class T>
std::vector<T> Vector(const QVariant& v)
{
    std::vector<T> r;
    for (const QVariant& x : v.toList())
        r.push_back(x.value<T>());
    return r;
}

Peticion PeticionDe(const QString& tipo)
{
    Peticion p;
    p.tipo = tipo;
    return p;
}
}

// Cancelado is not written: a null answer in place of the map stands for it. The 16-bit fields are
// stored as plain int and narrowed again in DatosDeMapa, so a field added here needs its
// counterpart there.
QVariantMap MapaDeDatos(const DatosNuevoTest& d)
{
    QVariantMap m;
    m[QStringLiteral("Metodo")] = int(d.Metodo);
    m[QStringLiteral("AutorTest")] = d.AutorTest;
    m[QStringLiteral("TituloTest")] = d.TituloTest;
    m[QStringLiteral("CategTest")] = d.CategTest;
    m[QStringLiteral("NivelTest")] = int(d.NivelTest);
    m[QStringLiteral("PregsPorTest")] = d.PregsPorTest;
    m[QStringLiteral("NumReglas")] = d.NumReglas;
    m[QStringLiteral("ReglaCateg")] = Lista(d.ReglaCateg);
    m[QStringLiteral("ReglaNivel")] = Lista(d.ReglaNivel);
    m[QStringLiteral("ReglaClave")] = Lista(d.ReglaClave);
    m[QStringLiteral("ReglaNumPregs")] = Lista(d.ReglaNumPregs);
    m[QStringLiteral("TipoTest")] = d.TipoTest;
    m[QStringLiteral("TiempoMax")] = int(d.TiempoMax);
    m[QStringLiteral("FallosMax")] = int(d.FallosMax);
    m[QStringLiteral("NumTests")] = d.NumTests;
    m[QStringLiteral("EstiloSerie")] = int(d.EstiloSerie);
    m[QStringLiteral("GrupoFiltro")] = d.GrupoFiltro;
    m[QStringLiteral("CategFiltro")] = d.CategFiltro;
    m[QStringLiteral("FechaDesde")] = d.FechaDesde;
    m[QStringLiteral("FechaHasta")] = d.FechaHasta;
    return m;
}

// Keys absent from the map read as 0, empty text, an empty vector or a null date, so a scripted
// answer may list just the keys it cares about.
DatosNuevoTest DatosDeMapa(const QVariantMap& m)
{
    DatosNuevoTest d;
    auto i = [&](const char* n) { return m.value(QString::fromLatin1(n)).toInt(); };
    d.Metodo = std::int16_t(i("Metodo"));
    d.AutorTest = m.value(QStringLiteral("AutorTest")).toString();
    d.TituloTest = m.value(QStringLiteral("TituloTest")).toString();
    d.CategTest = m.value(QStringLiteral("CategTest")).toString();
    d.NivelTest = std::int16_t(i("NivelTest"));
    d.PregsPorTest = i("PregsPorTest");
    d.NumReglas = i("NumReglas");
    d.ReglaCateg = Vector<QString>(m.value(QStringLiteral("ReglaCateg")));
    d.ReglaNivel = Vector<std::int16_t>(m.value(QStringLiteral("ReglaNivel")));
    d.ReglaClave = Vector<QString>(m.value(QStringLiteral("ReglaClave")));
    d.ReglaNumPregs = Vector<std::int32_t>(m.value(QStringLiteral("ReglaNumPregs")));
    d.TipoTest = i("TipoTest");
    d.TiempoMax = std::int16_t(i("TiempoMax"));
    d.FallosMax = std::int16_t(i("FallosMax"));
    d.NumTests = i("NumTests");
    d.EstiloSerie = std::int16_t(i("EstiloSerie"));
    d.GrupoFiltro = i("GrupoFiltro");
    d.CategFiltro = i("CategFiltro");
    d.FechaDesde = m.value(QStringLiteral("FechaDesde")).toDate();
    d.FechaHasta = m.value(QStringLiteral("FechaHasta")).toDate();
    // Comes last, once NumReglas and the four rule columns have been filled in.
    d.AjustaReglas();
    return d;
}

// CategTest is the one field sent to the wizard. On acceptance the whole struct is replaced, so
// other values the caller had set do not survive.
bool frmAsistenteNuevoTest::Mostrar(DatosNuevoTest& datos)
{
    Peticion p = PeticionDe(TipoPeticion::AsistenteNuevoTest);
    p.extra.insert(QStringLiteral("categ"), datos.CategTest);
    const QVariant r = Pregunta(p);
    if (r.isNull() || !r.isValid())
        return false;
    datos = DatosDeMapa(r.toMap());
    // The map has no key for this flag, so it has to be set here.
    datos.Cancelado = false;
    return true;
}

void frmMostrarTest::Mostrar(std::int32_t test)
{
    Peticion p = PeticionDe(TipoPeticion::MostrarTest);
    p.extra.insert(QStringLiteral("test"), test);
    Pregunta(p);
}

// A null answer returns the default criteria, whose cancelado is true. When a map arrives, missing
// keys take neutral values: one with just categ and texto gives usaFecha false and a null date.
CriteriosBusquedaTests frmBuscarTests::Mostrar(std::int32_t categ)
{
    Peticion p = PeticionDe(TipoPeticion::BuscarTests);
    p.titulo = QStringLiteral("Buscar tests");
    p.extra.insert(QStringLiteral("categ"), categ);
    const QVariant r = Pregunta(p);
    CriteriosBusquedaTests c;
    if (r.isNull() || !r.isValid())
        return c;
    const QVariantMap m = r.toMap();
    c.cancelado = false;
    c.categ = m.value(QStringLiteral("categ")).toInt();
    c.texto = m.value(QStringLiteral("texto")).toString();
    c.usaFecha = m.value(QStringLiteral("usaFecha")).toBool();
    c.fecha = m.value(QStringLiteral("fecha")).toDate();
    return c;
}

// A null answer converts to 0, the same value that means cancelled.
std::int32_t frmSelTest::Mostrar()
{
    Peticion p = PeticionDe(TipoPeticion::SelTest);
    p.titulo = QStringLiteral("Seleccionar test");
    return Pregunta(p).toInt();
}

void frmPropiedadesTest::Mostrar(std::int32_t test)
{
    Peticion p = PeticionDe(TipoPeticion::PropiedadesTest);
    p.extra.insert(QStringLiteral("test"), test);
    Pregunta(p);
}

std::int32_t frmSelTipoTest::Mostrar(const QString& titulo)
{
    Peticion p = PeticionDe(TipoPeticion::SelTipoTest);
    p.titulo = titulo;
    return Pregunta(p).toInt();
}

void MuestraInfoCreador(std::int32_t creador)
{
    Peticion p = PeticionDe(TipoPeticion::InfoCreador);
    p.extra.insert(QStringLiteral("creador"), creador);
    Pregunta(p);
}

// Returns a reference to one static function, so assigning to the result of the call installs the
// window and assigning nullptr removes it. Test the function before calling it, as an empty
// std::function throws.
std::function<void(std::int32_t)>& AbreVentanaTests()
{
    static std::function<void(std::int32_t)> f;
    return f;
}

// Builds the where clause piece by piece. Category 12, text "ex" and 5 March 2008 give
// "ListaCategs.Base = 12 and Titulo like '*ex*' and Fecha >= ..." after the join. With categ 0 the
// statement starts with a bare "where", so the caller must supply a text or a valid date.
ConsultaBusquedaTests ConsultaTests(const CriteriosBusquedaTests& c)
{
    ConsultaBusquedaTests q;
    // True once the where clause holds a condition, which tells the next one to put "and" in
    // front.
    bool condicion = false;
    if (c.categ != 0) {
        q.sql = QStringLiteral("select * from Tests, ListaCategs where Tests.Categ = ListaCategs.Categ and "
                               "ListaCategs.Base = ") +
                QString::number(c.categ);
        // Two tables are joined here, so the key column is named with its table.
        q.clave = QStringLiteral("Tests.Index");
        condicion = true;
    } else {
        q.sql = QStringLiteral("select * from Tests where");
        q.clave = QStringLiteral("Index");
    }
    if (!c.texto.isEmpty()) {
        if (condicion)
            q.sql += QStringLiteral(" and");
        // Quoted: "*" and "?" keep their meaning, quotes, "%" and "_" match
        // themselves.
        q.sql += QStringLiteral(" Titulo like ") + BD().Cita(u'*' + c.texto + u'*');
        condicion = true;
    }
    // An invalid date is ignored even with usaFecha set. The comparison includes the chosen day
    // itself.
    if (c.usaFecha && c.fecha.isValid()) {
        if (condicion)
            q.sql += QStringLiteral(" and");
        q.sql += QStringLiteral(" Fecha >= ") +
                 FechaSQL(std::int16_t(c.fecha.day()), std::int16_t(c.fecha.month()), std::int16_t(c.fecha.year()));
    }
    q.sql += u';';
    return q;
}

// The dialog handlers follow one pattern: the dialog lives on the stack, is loaded before exec()
// blocks, and its result is copied into the returned QVariant before the dialog is destroyed.
void RegistraVentanasTests()
{
    RegistraDialogo(TipoPeticion::AsistenteNuevoTest, [](const Peticion& p) -> QVariant {
        // The wait cursor covers construction and loading only. It is restored before exec(), or
        // it would stay on while the user works in the wizard.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FrmAsistenteNuevoTest f(DueñoDeAviso(p));
        f.Carga(p.extra.value(QStringLiteral("categ")).toString());
        QApplication::restoreOverrideCursor();
        f.exec();
        // The null QVariant is what frmAsistenteNuevoTest::Mostrar takes as cancelled.
        return f.Cancelado() ? QVariant() : QVariant(MapaDeDatos(f.Respuestas()));
    });
    RegistraDialogo(TipoPeticion::MostrarTest, [](const Peticion& p) -> QVariant {
        FrmMostrarTest f(DueñoDeAviso(p));
        f.Carga(p.extra.value(QStringLiteral("test")).toInt());
        f.exec();
        return {};
    });
    RegistraDialogo(TipoPeticion::BuscarTests, [](const Peticion& p) -> QVariant {
        FrmBuscarTests f(DueñoDeAviso(p));
        f.Carga(p.extra.value(QStringLiteral("categ")).toInt());
        f.exec();
        // The reference points into f, so it is used only until the map has copied the values.
        const CriteriosBusquedaTests& c = f.Resultado();
        if (c.cancelado)
            return {};
        return QVariantMap{{QStringLiteral("categ"), c.categ},
                           {QStringLiteral("texto"), c.texto},
                           {QStringLiteral("usaFecha"), c.usaFecha},
                           {QStringLiteral("fecha"), c.fecha}};
    });
    RegistraDialogo(TipoPeticion::SelTest, [](const Peticion& p) -> QVariant {
        FrmSelTest f(DueñoDeAviso(p));
        f.Carga();
        f.exec();
        return f.Resultado();
    });
    RegistraDialogo(TipoPeticion::PropiedadesTest, [](const Peticion& p) -> QVariant {
        FrmPropiedadesTest f(DueñoDeAviso(p));
        // Carga returns false when the test's row is gone, and then no dialog is shown.
        if (f.Carga(p.extra.value(QStringLiteral("test")).toInt()))
            f.exec();
        return {};
    });
    RegistraDialogo(TipoPeticion::EditaFormula, [](const Peticion& p) -> QVariant {
        FrmEditaFormula f(DueñoDeAviso(p));
        f.Carga(p.valor, p.titulo);
        f.exec();
        return f.Resultado();
    });
    RegistraDialogo(TipoPeticion::SelTipoTest, [](const Peticion& p) -> QVariant {
        FrmSelTipoTest f(DueñoDeAviso(p));
        f.Carga(p.titulo);
        f.exec();
        return f.Resultado();
    });
    RegistraDialogo(TipoPeticion::InfoCreador, [](const Peticion& p) -> QVariant {
        FrmInfoCreador::Mostrar(p.extra.value(QStringLiteral("creador")).toInt());
        return {};
    });
    // The generator gets the wrapper and not the dialog class, so its wizard also passes through
    // Pregunta and can be answered by a script.
    FijaAsistenteNuevoTest([](DatosNuevoTest& d) { return frmAsistenteNuevoTest::Mostrar(d); });
    Visores().MostrarTest = [](std::int32_t test) { frmMostrarTest::Mostrar(test); };
    // Unlike the stack dialogs above, this window is created on the heap and returned, already
    // loaded, to the registry.
    RegistroVentanas::Global().RegistraVentana(QStringLiteral("frmTiposTest"), ModoVentana::Modal, [](FrmMain& principal) {
        auto* f = new FrmTiposTest(&principal);
        f->Carga();
        return f;
    });
}

QString MensajeTestBorrado()
{
    return QStringLiteral("El test ya no existe: puede que se haya borrado mientras tanto.");
}

// Index 0 is what the picker returns on cancel; it is answered as false without querying the
// database.
bool ExisteTest(std::int32_t test)
{
    return test != 0
           && HayRegistros(QStringLiteral("select Index from Tests where Index = ") + QString::number(test) + u';');
}
