/*
 * Writes new tests to the database: empty, filled by rules or by errors, cut into a series, or
 * copied from another. PideDatosNuevoTest obtains the request from the installed assistant;
 * GeneraNuevoTest then makes one large test in a transaction and has DivideEnSerie cut it into the
 * tests asked for. The creating functions open a TransaccionBD of their own inside the caller's,
 * so they also work when called alone. Messages raised during a generation wait in a shared list
 * until it has committed.
 */
#include "tests/NuevoTest.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/cTableDef.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "questions/Procedimientos.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"

#include <algorithm>

namespace {

// Built on first use, so it exists whatever the order in which statics are initialised. Until one
// is installed it is empty, which PideDatosNuevoTest treats as a cancel.
AsistenteNuevoTest& Asistente()
{
    static AsistenteNuevoTest a;
    return a;
}

bool depuracion = false;

struct Aviso {
    QString mensaje;
    int estilo;
    QString titulo;
};
// Messages held while a generation runs: shown after it commits.
std::vector<Aviso>* avisosPendientes = nullptr;

QVariant V(cRecordset& rs, const QString& campo) { return rs.Fields(campo)->ValueEx(false, {}); }
QString N(std::int64_t n) { return QString::number(n); }

// The next code of this installation's tests. On a server the max is read
// with a lock so that a second program waits; an embedded file is already
// locked for writing by the transaction.
std::int32_t SiguienteCodigoTest()
{
    cDatabase& bd = BD();
    const std::int32_t creador = ContextoDatos().creadorPropio;
    // Outside a transaction a row lock would end with its own statement and protect nothing, so
    // that case takes the plain way too.
    if (bd.GetConnection()->EsSQLite() || !bd.InTransaction()) return UltimoCodigo(QStringLiteral("Tests"), creador) + 1;
    auto rs = bd.OpenRecordset(QStringLiteral("select max(Cod) from Tests where Creador = ") + N(creador)
                               + QStringLiteral(" for update;"));
    const std::int32_t ultimo = rs->Eof() ? 0 : VarToLong(rs->Fields(0)->ValueEx(false, {}));
    return ultimo + 1;
}

// Copies every column of the table but Index from one row to a new one.
void CopiaFila(cRecordset& origen, cRecordset& destino, const cTableDef& def)
{
    for (const auto& [clave, campo] : def.Fields) {
        const QString nombre = campo->Name();
        // The new row must get an Index of its own, which IndiceNuevo reads back after Update.
        if (nombre.compare(QLatin1String("Index"), Qt::CaseInsensitive) == 0) continue;
        auto d = destino.Fields(nombre);
        auto o = origen.Fields(nombre);
        if (d && o) d->Value(o->ValueEx(false, {}));
    }
}

std::int32_t IndiceNuevo(cRecordset& rs)
{
    // Adding a row does not make it the current one, so the recordset is moved there first. Call
    // it straight after Update, before another row is added.
    rs.Bookmark(rs.LastModified());
    return VarToLong(V(rs, QStringLiteral("Index")));
}

} // namespace

void DatosNuevoTest::AjustaReglas()
{
    // Rules count from 1 and place 0 stays unused, hence one more: two rules need size 3. A
    // negative count is taken as none. Resizing keeps the rules already there and drops those
    // beyond the count.
    const size_t n = size_t(std::max(0, NumReglas)) + 1;
    ReglaCateg.resize(n);
    ReglaIndice.resize(n);
    ReglaNivel.resize(n);
    ReglaClave.resize(n);
    ReglaNumPregs.resize(n);
}

void DatosNuevoTest::AñadeRegla(const QString& categ, std::int16_t nivel, const QString& clave, std::int32_t numPregs)
{
    // The count grows first, so that the arrays already have the place written below.
    ++NumReglas;
    AjustaReglas();
    ReglaCateg[NumReglas] = categ;
    ReglaIndice[NumReglas] = 0;
    ReglaNivel[NumReglas] = nivel;
    ReglaClave[NumReglas] = clave;
    ReglaNumPregs[NumReglas] = numPregs;
}

// Messages are numbered from 1, and the same number forms the key Consts(n) under which the text
// is looked up, so their order must not change. A number outside 1..7 gives an empty string.
QString MensajeNuevoTest(int n)
{
    static const char16_t* const textos[] = {
        u"No se pudieron añadir todas las preguntas pedidas porque se llegó al límite de %1 preguntas por test.",
        u"Añadir preguntas",
        u"Sólo se añadieron %1 preguntas porque no había más que cumplieran las reglas indicadas.",
        u"Añadir preguntas",
        u"Tiempo empleado: ",
        (u"La serie pedida tendría %1 preguntas entre todos sus tests, y no puede tener más de %2. "
         u"Pida menos tests o menos preguntas por test."),
        u"Nuevo test",
    };
    if (n < 1 || n > int(std::size(textos))) return {};
    QString texto = QString::fromUtf16(textos[n - 1]);
    Globales::ConsultaTexto(QStringLiteral("NuevoTest"), {}, QStringLiteral("Consts(%1)").arg(n), texto);
    return texto;
}

QString MensajeSerieExcesiva(std::int64_t total)
{
    return MensajeNuevoTest(6)
        .replace(QLatin1String("%1"), QString::number(total))
        .replace(QLatin1String("%2"), QString::number(kMaxPreguntasSerie));
}

void FijaDepuracionNuevoTest(bool d) { depuracion = d; }

bool NuevoTestInterno::Depuracion() { return depuracion; }

// A message box opened during a generation would keep its transaction waiting for the user, so the
// message is held while a list is installed and shown at once otherwise.
void NuevoTestInterno::Avisa(const QString& mensaje, int estilo, const QString& titulo)
{
    if (avisosPendientes) avisosPendientes->push_back({mensaje, estilo, titulo});
    else Mensaje(mensaje, estilo, titulo);
}

void FijaAsistenteNuevoTest(AsistenteNuevoTest asistente) { Asistente() = std::move(asistente); }

void PideDatosNuevoTest(DatosNuevoTest& datos)
{
    // The assistant fills a fresh request that takes only the category from the caller's, so
    // nothing typed for an earlier test comes back, and datos is replaced only once it has
    // returned.
    DatosNuevoTest respuestas;
    respuestas.CategTest = datos.CategTest;
    respuestas.NumTests = 0;
    respuestas.AjustaReglas();
    const bool aceptado = Asistente() && Asistente()(respuestas);
    if (!aceptado) {
        // Nothing of the wizard survives a cancel.
        DatosNuevoTest cancelado;
        cancelado.Cancelado = true;
        cancelado.CategTest = datos.CategTest;
        cancelado.NumTests = 0;
        cancelado.AjustaReglas();
        datos = std::move(cancelado);
        return;
    }
    respuestas.Cancelado = false;
    // The assistant may have changed NumReglas without resizing the arrays, and later loops index
    // them up to that count.
    respuestas.AjustaReglas();
    datos = std::move(respuestas);
}

// Returns the Index of the test, for a series its first one, or 0 when the request is too large,
// the method is unknown or an ErrorEjecucion stops it.
std::int32_t GeneraNuevoTest(DatosNuevoTest& datos)
{
    datos.AjustaReglas();
    const std::int32_t numTests = std::max<std::int32_t>(1, datos.NumTests);
    // In 64 bits, since the product of two 32-bit counts may not fit in 32.
    const std::int64_t total = std::int64_t(datos.PregsPorTest) * numTests;
    bool excede = total > kMaxPreguntasSerie;
    // Rules carry counts of their own, which the total does not include, so each is measured too
    // before anything is multiplied.
    for (std::int32_t i = 1; i <= datos.NumReglas; ++i)
        excede = excede || std::int64_t(datos.ReglaNumPregs[i]) * numTests > kMaxPreguntasSerie;
    if (excede) {
        Mensaje(MensajeSerieExcesiva(total), 64, MensajeNuevoTest(7));
        return 0;
    }
    if (datos.Metodo != 0 && datos.Metodo != 1 && datos.Metodo != 3) return 0;

    // A series is generated as one test so that no question repeats in it,
    // then split; the request's counts come back as given on every way out.
    struct Escala {
        DatosNuevoTest& d;
        std::int32_t pregs;
        std::vector<std::int32_t> reglas;
        // Runs on return and on exceptions alike. The second bound covers an array that was
        // shortened meanwhile.
        ~Escala()
        {
            d.PregsPorTest = pregs;
            for (size_t i = 0; i < reglas.size() && i < d.ReglaNumPregs.size(); ++i) d.ReglaNumPregs[i] = reglas[i];
        }
    } escala{datos, datos.PregsPorTest, datos.ReglaNumPregs};
    // Three tests of 30 become one request for 90, and a rule asking for 10 asks for 30.
    datos.PregsPorTest = std::int32_t(total);
    for (std::int32_t i = 1; i <= datos.NumReglas; ++i) datos.ReglaNumPregs[i] *= numTests;

    std::vector<Aviso> pendientes;
    // The list is a local of the caller, so the shared pointer must not outlive it. The earlier
    // pointer is put back, not null, in case one generation runs inside another.
    struct Retiene {
        std::vector<Aviso>* anterior;
        explicit Retiene(std::vector<Aviso>* p) : anterior(avisosPendientes) { avisosPendientes = p; }
        ~Retiene() { avisosPendientes = anterior; }
    };
    std::int32_t resultado = 0;
    try {
        // Declared before the transaction and so destroyed after it: messages are still held while
        // the transaction closes.
        Retiene retiene(&pendientes);
        TransaccionBD t(BD());
        switch (datos.Metodo) {
        case 0: resultado = CreaTestVacio(datos); break;
        case 1: resultado = CreaTestPorReglas(datos); break;
        case 3: resultado = CreaTestPorErrores(datos); break;
        }
        // The division gives back the size asked for each test. If fewer questions were found, the
        // series is shorter: 3 tests of 10 with only 15 found become two, of 10 and 5.
        if (numTests > 1 && resultado != 0) DivideEnSerie(resultado, datos.PregsPorTest / numTests, datos.EstiloSerie);
        t.Confirma();
    } catch (const ErrorEjecucion& e) {
        // The held messages are dropped here, as they speak of a test that was not kept. Other
        // exceptions pass on to the caller.
        Mensaje(e.Texto(), 16, MensajeNuevoTest(7));
        return 0;
    }
    for (const Aviso& a : pendientes) Mensaje(a.mensaje, a.estilo, a.titulo);
    return resultado;
}

std::int32_t CreaTestVacio(DatosNuevoTest& datos)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    const std::int32_t creador = ContextoDatos().creadorPropio;
    // Taken inside the transaction, so that on a server the lock lasts until the row with this
    // code is written.
    const std::int32_t cod = SiguienteCodigoTest();
    const std::int32_t categ = BuscaOCreaCategoria(datos.CategTest);
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Tests where Index = 0 and Creador = -1;"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Cod"))->Value(cod);
    rs->Fields(QStringLiteral("Creador"))->Value(creador);
    rs->Fields(QStringLiteral("Categ"))->Value(categ);
    rs->Fields(QStringLiteral("Nivel"))->Value(datos.NivelTest);
    rs->Fields(QStringLiteral("Titulo"))->Value(datos.TituloTest);
    rs->Fields(QStringLiteral("Fecha"))->Value(QDateTime(Reloj::Ahora().date(), QTime(0, 0)));
    rs->Fields(QStringLiteral("Autor"))->Value(datos.AutorTest);
    rs->Fields(QStringLiteral("MaxFallos"))->Value(datos.FallosMax);
    rs->Fields(QStringLiteral("MaxTiempo"))->Value(datos.TiempoMax);
    // The marking formulas and blocks are copied from the test type, so a later change to the type
    // does not reach tests already made.
    for (const char* campo : {"FormNota", "FormCorr", "Bloques"}) {
        const QString c = QString::fromLatin1(campo);
        rs->Fields(c)->Value(CampoTexto(QStringLiteral("TiposTest"), c, datos.TipoTest));
    }
    rs->Fields(QStringLiteral("Blancas"))->Value(CampoLong(QStringLiteral("TiposTest"), QStringLiteral("Blancas"), datos.TipoTest) != 0);
    rs->Fields(QStringLiteral("Supuesto"))->Value(false);
    rs->Fields(QStringLiteral("MultiResp"))->Value(false);
    rs->Fields(QStringLiteral("Cuenta"))->Value(0);
    rs->Update();
    // Has to come before CloseEx, because it reads from this recordset.
    const std::int32_t indice = IndiceNuevo(*rs);
    rs->CloseEx();
    t.Confirma();
    return indice;
}

std::int32_t CreaTestPorReglas(DatosNuevoTest& datos)
{
    // The outer transaction joins the steps: if adding questions fails, the test just created is
    // not confirmed without them.
    TransaccionBD t(BD());
    const std::int32_t test = CreaTestVacio(datos);
    AñadePreguntasPorReglas(test, datos);
    // Shuffled before any split, so that the questions of one rule are spread over the series
    // instead of filling its first tests.
    BarajaPreguntasTest(test, false);
    t.Confirma();
    return test;
}

std::int32_t CreaTestPorErrores(DatosNuevoTest& datos)
{
    TransaccionBD t(BD());
    const std::int32_t test = CreaTestVacio(datos);
    // Same steps as by rules, with the questions chosen by group, category and dates.
    AñadePreguntasPorErrores(test, datos.PregsPorTest, datos.GrupoFiltro, datos.CategFiltro, datos.FechaDesde,
                             datos.FechaHasta);
    BarajaPreguntasTest(test, false);
    t.Confirma();
    return test;
}

QString TituloSerie(const QString& titulo, std::int32_t c, std::int32_t n, std::int16_t estilo)
{
    // One test is no series: it keeps its title (the split leaves it so).
    if (n <= 1) return titulo;
    QString sufijo;
    if (estilo == 0) sufijo = QStringLiteral(" (%1 de %2)").arg(c).arg(n);
    else if (estilo == 1) sufijo = u' ' + QStringLiteral("%1").arg(c, int(N(n).size()), 10, QLatin1Char('0'));
    else return titulo;
    // The base gives way, so that the tests of a series can be told apart.
    return titulo.left(std::max<qsizetype>(0, 40 - sufijo.size())) + sufijo;
}

// The test keeps its first k questions and each further k move to a new one. The ranges go by
// NumPreg, so it must run from 1 to the number of questions without gaps.
void DivideEnSerie(std::int32_t test, std::int32_t k, std::int16_t estilo)
{
    // With k = 0 the division below would fail and the loop would never advance.
    if (k <= 0) return;
    cDatabase& bd = BD();
    const std::int32_t b = CuentaRegistros(QStringLiteral("select * from PregTest where Test = ") + N(test) + u';');
    if (k >= b) return;
    TransaccionBD t(bd);
    auto origen = bd.OpenRecordset(QStringLiteral("select * from Tests where Index = ") + N(test) + u';');
    if (origen->Eof()) return;
    auto destino = bd.OpenRecordset(QStringLiteral("select * from Tests where Index = 0 and Creador = -1;"));
    auto def = bd.TableDefs(QStringLiteral("Tests"));
    // Rounds up: 25 questions by 10 give 24 / 10 + 1 = 3 tests.
    const std::int32_t n = (b - 1) / k + 1;
    const QString titulo = VarToStr(V(*origen, QStringLiteral("Titulo")));
    std::int32_t c = 2;
    // e is the first question of each new test. With 25 by 10 it takes 11 and 21: questions 11 to
    // 20 become 1 to 10 of test 2, and 21 to 25 become 1 to 5 of test 3.
    for (std::int32_t e = k + 1; e <= b; e += k, ++c) {
        destino->AddNew();
        CopiaFila(*origen, *destino, *def);
        // The new tests are this installation's, with its next codes.
        destino->Fields(QStringLiteral("Creador"))->Value(ContextoDatos().creadorPropio);
        // Asked again on each round, after the previous test was written, so that the codes follow
        // one another.
        destino->Fields(QStringLiteral("Cod"))->Value(SiguienteCodigoTest());
        destino->Fields(QStringLiteral("Titulo"))->Value(TituloSerie(titulo, c, n, estilo));
        destino->Update();
        const std::int32_t m = IndiceNuevo(*destino);
        bd.Execute(QStringLiteral("update PregTest set Test = ") + N(m) + QStringLiteral(", NumPreg = NumPreg - ")
                   + N(e - 1) + QStringLiteral(" where Test = ") + N(test) + QStringLiteral(" and NumPreg >= ") + N(e)
                   + QStringLiteral(" and NumPreg < ") + N(std::int64_t(e) + k) + u';');
        ActualizaMultiResp(m);
    }
    origen->Edit();
    origen->Fields(QStringLiteral("Titulo"))->Value(TituloSerie(titulo, 1, n, estilo));
    origen->Update();
    ActualizaMultiResp(test);
    t.Confirma();
}

// Returns the Index of the copy, or 0 if the test does not exist. A categ of -1 keeps the
// original's category. The title is stored as given, without the cut that a series makes.
std::int32_t DuplicaTest(std::int32_t test, const QString& titulo, std::int32_t categ)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    auto origen = bd.OpenRecordset(QStringLiteral("select * from Tests where Index = ") + N(test) + u';');
    if (origen->Eof()) return 0;
    auto destino = bd.OpenRecordset(QStringLiteral("select * from Tests where Index = 0 and Creador = -1;"));
    destino->AddNew();
    CopiaFila(*origen, *destino, *bd.TableDefs(QStringLiteral("Tests")));
    destino->Fields(QStringLiteral("Cod"))->Value(SiguienteCodigoTest());
    destino->Fields(QStringLiteral("Creador"))->Value(ContextoDatos().creadorPropio);
    destino->Fields(QStringLiteral("Titulo"))->Value(titulo);
    if (categ != -1) destino->Fields(QStringLiteral("Categ"))->Value(categ);
    destino->Update();
    const std::int32_t nuevo = IndiceNuevo(*destino);

    auto filas = bd.OpenRecordset(QStringLiteral("select * from PregTest where Test = ") + N(test)
                                  + QStringLiteral(" order by NumPreg;"));
    auto copia = bd.OpenRecordset(QStringLiteral("select * from PregTest where Index = 0 and Test = -1;"));
    auto def = bd.TableDefs(QStringLiteral("PregTest"));
    for (; !filas->Eof(); filas->MoveNext()) {
        copia->AddNew();
        CopiaFila(*filas, *copia, *def);
        // Set after CopiaFila, which brings the original's Test along; NumPreg stays as copied, so
        // the order is the same.
        copia->Fields(QStringLiteral("Test"))->Value(nuevo);
        copia->Update();
    }
    t.Confirma();
    return nuevo;
}
