/*
 * Fills a test with questions of the bank in three ways: by rules of category, level and keyword,
 * by the questions most often answered wrongly, and at random. Each filler opens a transaction,
 * reads the questions the test already holds into a set, and appends rows after the last position
 * through Añadidor. The set keeps a question from entering twice. MultiResp is brought up to date
 * before the confirm, and notices to the user come after it. The return value is the number of
 * questions added, which may be less than was asked for.
 */
#include "tests/NuevoTest.h"

#include "data/Citas.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/OrigenDatos.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Aleatorio.h"
#include "platform/Reloj.h"
#include "questions/Procedimientos.h"
#include "runtime/Generales.h"
#include "runtime/cConjunto.h"
#include "runtime/cCronometro.h"
#include "runtime/cLista.h"

namespace {

using NuevoTestInterno::Avisa;

QString N(std::int64_t n) { return QString::number(n); }

// Closure lists held for one filler, released on every way out.
class ListasRetenidas {
public:
    ListasRetenidas() = default;
    // Not copyable, because a copy would release the same lists a second time.
    ListasRetenidas(const ListasRetenidas&) = delete;
    ListasRetenidas& operator=(const ListasRetenidas&) = delete;
    ~ListasRetenidas()
    {
        // Released in reverse order. Exceptions are swallowed one by one: a destructor that lets
        // one out ends the program, and one failure must not keep the remaining lists from being
        // released.
        for (auto it = bases_.rbegin(); it != bases_.rend(); ++it) {
            try {
                LiberaCategoriasBase(*it);
            } catch (...) {
            }
        }
    }
    void Retiene(std::int32_t base)
    {
        // The base is noted only after the call succeeds, so a list that could not be built is not
        // released. Two rules on the same category are noted twice and released twice, one release
        // for each call.
        ListaCategoriasBase(base);
        bases_.push_back(base);
    }

private:
    std::vector<std::int32_t> bases_;
};

// The test's questions into the set; the last position in use.
std::int32_t LeeTest(std::int32_t test, cConjunto& conjunto)
{
    // Stays 0 for a test without questions, so the first row appended gets number 1.
    std::int32_t ultima = 0;
    auto rs = BD().OpenRecordset(QStringLiteral("select Preg, NumPreg from PregTest where Test = ") + N(test)
                                 + QStringLiteral(" order by NumPreg;"));
    for (; !rs->Eof(); rs->MoveNext()) {
        conjunto.AddItem(VarToLong(rs->Fields(0)->ValueEx(false, {})));
        ultima = std::max(ultima, VarToLong(rs->Fields(1)->ValueEx(false, {})));
    }
    return ultima;
}

// Appends rows at the test's next positions, with rotation 0.
class Añadidor {
public:
    // Takes the last position in use, as LeeTest returns it. The condition is there to select no
    // rows: the recordset serves only to add new ones.
    Añadidor(std::int32_t test, std::int32_t ultima)
        : test_(test), ultima_(ultima),
          rs_(BD().OpenRecordset(QStringLiteral("select * from PregTest where Index = 0 and Test = -1;")))
    {
    }
    void Añade(std::int32_t preg)
    {
        rs_->AddNew();
        rs_->Fields(QStringLiteral("Test"))->Value(test_);
        // Incremented before use: after a last position of 7 the next row is 8.
        rs_->Fields(QStringLiteral("NumPreg"))->Value(++ultima_);
        rs_->Fields(QStringLiteral("Preg"))->Value(preg);
        rs_->Fields(QStringLiteral("Resp"))->Value(0);
        rs_->Update();
        ++añadidas_;
    }
    // A position, not a count: a test of 10 questions that gets 3 more gives 13 here and 3 in
    // Añadidas.
    std::int32_t Ultima() const { return ultima_; }
    std::int32_t Añadidas() const { return añadidas_; }

private:
    std::int32_t test_;
    std::int32_t ultima_;
    std::unique_ptr<cRecordset> rs_;
    std::int32_t añadidas_ = 0;
};

void AvisaTiempo(const cCronometro& crono)
{
    // The fillers start the stopwatch under this same condition, so it is read only when it was
    // started.
    if (NuevoTestInterno::Depuracion()) Avisa(MensajeNuevoTest(5) + crono.TimeStr(), 64, MensajeNuevoTest(4));
}

void AvisaPocas(std::int32_t añadidas)
{
    Avisa(MensajeNuevoTest(3).replace(QLatin1String("%1"), N(añadidas)), 64, MensajeNuevoTest(4));
}

// The keyword as a pattern of the program's dialect: a typed "*" or "?"
// keeps its meaning, and any other character matches itself. Quoted as a
// plain literal of that dialect even on a server, where the translator
// escapes backslashes in patterns itself; a hex literal would hide the
// wildcards from it.
QString PatronClave(const QString& clave)
{
    // Works on a copy, so the change below does not reach the parser the database itself uses.
    cParser dialecto = BD().Parser();
    dialecto.BackslashEscapes = false;
    // The asterisks on both sides make the keyword match anywhere in the text.
    return CitaTexto(u'*' + clave + u'*', dialecto, BD().GetConnection()->EsSQLite());
}

// 1 January 1900 counts as no date, just like an invalid one.
bool FechaDada(const QDate& d) { return d.isValid() && d != QDate(1900, 1, 1); }

// The data layer's literal, right for the engine in use.
QString LiteralFecha(const QDate& d) { return BD().Cita(QDateTime(d, QTime(0, 0))); }

} // namespace

// A random position from 0 to n - 1: with n = 5, a draw of 0.73 gives 3.65 and so 3. For n below 1
// it returns 0, which is no position of an empty list, so callers must check for that first.
std::int32_t IndiceAleatorio(std::int32_t n)
{
    if (n < 1) return 0;
    for (;;) {
        // A result outside the range, such as n itself from a draw that rounds up to 1, is drawn
        // again and not clipped, which would favour the last position.
        const auto r = std::int32_t(std::floor(double(Aleatorio::Rnd()) * n));
        if (r >= 0 && r < n) return r;
    }
}

// The where clause for rule i, for a query that names both Preguntas and ListaCategs. ReglaIndice
// must already hold the category's index, and its list must be in ListaCategs. An i beyond the
// arrays reads as index 0, any level and no keyword.
QString CondicionRegla(const DatosNuevoTest& datos, std::int32_t i)
{
    QString s = QStringLiteral("(Preguntas.Categ = ListaCategs.Categ and Base = ")
                + N(i < std::int32_t(datos.ReglaIndice.size()) ? datos.ReglaIndice[size_t(i)] : 0) + u')';
    const std::int16_t nivel = i < std::int32_t(datos.ReglaNivel.size()) ? datos.ReglaNivel[size_t(i)] : 0;
    if (nivel != 0) s += QStringLiteral(" and Nivel = ") + N(nivel);
    const QString clave = i < std::int32_t(datos.ReglaClave.size()) ? datos.ReglaClave[size_t(i)] : QString();
    if (!clave.isEmpty()) {
        const QString p = PatronClave(clave);
        // The keyword may be in the question or in one of its six answers. The parentheses keep
        // these "or" terms together; without them a match in an answer would bypass the category
        // and the level.
        s += QStringLiteral(" and (Preg like ") + p;
        for (int r = 1; r <= 6; ++r) s += QStringLiteral(" or Resp%1 like ").arg(r) + p;
        s += u')';
    }
    return s;
}

std::int32_t AñadePreguntasPorReglas(std::int32_t test, DatosNuevoTest& datos)
{
    // Must come before the loops below, which index the rule arrays from 1 to NumReglas.
    datos.AjustaReglas();
    cCronometro crono;
    if (NuevoTestInterno::Depuracion()) {
        crono.Reset();
        crono.Start();
    }
    TransaccionBD t(BD());
    cConjunto enTest;
    Añadidor añadidor(test, LeeTest(test, enTest));
    ListasRetenidas listas;

    // What a rule has left to give. It is satisfecha once it has given its number or can give no
    // more, and agotada once no candidate is left; an exhausted rule is therefore satisfied too,
    // but not the other way round.
    struct Regla {
        cLista candidatas;
        std::int32_t dadas = 0;
        bool satisfecha = false;
        bool agotada = false;
    };
    const std::int32_t numReglas = std::max(0, datos.NumReglas);
    // One slot more than the rules, because they count from 1; slot 0 is not used.
    std::vector<Regla> reglas(size_t(numReglas) + 1);
    std::int32_t agotadas = 0;
    for (std::int32_t i = 1; i <= numReglas; ++i) {
        Regla& r = reglas[size_t(i)];
        datos.ReglaIndice[size_t(i)] = IndiceCategoria(datos.ReglaCateg[size_t(i)]);
        // A path that matches no category leaves the rule without candidates, and it is then
        // treated as exhausted below.
        if (datos.ReglaIndice[size_t(i)] != 0) {
            listas.Retiene(datos.ReglaIndice[size_t(i)]);
            // Ordered, so that a seeded run gives the same test on every engine.
            auto rs = BD().OpenRecordset(QStringLiteral("select Preguntas.Index from Preguntas, ListaCategs where ")
                                         + CondicionRegla(datos, i) + QStringLiteral(" order by Preguntas.Index;"));
            for (; !rs->Eof(); rs->MoveNext()) r.candidatas.AddItem(QString(), VarToLong(rs->Fields(0)->ValueEx(false, {})));
        }
        if (r.candidatas.ListCount() == 0) {
            // Marked as satisfied as well, or the rules that still have questions would wait
            // forever for all of them to be satisfied.
            r.agotada = r.satisfecha = true;
            ++agotadas;
        }
    }
    std::int32_t satisfechas = 0;
    for (std::int32_t i = 1; i <= numReglas; ++i) satisfechas += reglas[size_t(i)].satisfecha;

    const std::int32_t pedidas = std::max(0, datos.PregsPorTest);
    std::int32_t quedan = pedidas;
    std::int32_t i = 1;
    // Retires a rule. The check keeps one that had already reached its number from being counted
    // as satisfied twice.
    auto agota = [&](Regla& r) {
        r.agotada = true;
        ++agotadas;
        if (!r.satisfecha) {
            r.satisfecha = true;
            ++satisfechas;
        }
    };
    // The rules take turns, one question each. A satisfied rule is skipped until all are, and then
    // they share what remains. With numbers 1 and 3, six questions asked for and plenty of
    // candidates, the rules give 1 and 3, then one more each: 2 and 4.
    while (agotadas < numReglas && quedan > 0) {
        Regla& r = reglas[size_t(i)];
        if (!r.agotada && (!r.satisfecha || satisfechas == numReglas)) {
            const std::int32_t tamaño = r.candidatas.ListCount();
            std::int32_t pos = IndiceAleatorio(tamaño);
            const std::int32_t primera = pos;
            bool libre = true;
            // From the random start it walks on to the first candidate not in the test, wrapping
            // at the end. With four candidates and a start at 2 it tries 2, 3, 0 and 1; being back
            // at 2 means that none is free, even if other rules placed them.
            while (enTest.FindItem(r.candidatas.ItemData(pos))) {
                pos = (pos + 1) % tamaño;
                if (pos == primera) {
                    libre = false;
                    break;
                }
            }
            if (!libre) {
                agota(r);
            } else {
                const std::int32_t q = r.candidatas.ItemData(pos);
                añadidor.Añade(q);
                enTest.AddItem(q);
                --quedan;
                ++r.dadas;
                // The rule's number is checked before exhaustion, so that agota finds the flag set
                // when both happen with the same question.
                if (r.dadas >= datos.ReglaNumPregs[size_t(i)] && !r.satisfecha) {
                    r.satisfecha = true;
                    ++satisfechas;
                }
                if (r.dadas == tamaño) agota(r);
            }
        }
        // Next rule, from the last back to 1: with three rules, 3 % 3 + 1 is 1. The loop is not
        // entered with no rules, so there is no division by zero.
        i = i % numReglas + 1;
    }
    ActualizaMultiResp(test);
    t.Confirma();
    if (quedan > 0) AvisaPocas(añadidor.Añadidas());
    AvisaTiempo(crono);
    return añadidor.Añadidas();
}

// Ranks questions by their count of wrong answers and appends the first n that the test lacks. A
// grupo or categ of 0 leaves out that filter and its tables.
std::int32_t AñadePreguntasPorErrores(std::int32_t test, std::int32_t n, std::int32_t grupo, std::int32_t categ,
                                      QDate desde, QDate hasta)
{
    cCronometro crono;
    if (NuevoTestInterno::Depuracion()) {
        crono.Reset();
        crono.Start();
    }
    // The end date is settled first, because a missing start is counted back one year from it.
    if (!FechaDada(hasta)) hasta = Reloj::Ahora().date();
    if (!FechaDada(desde)) desde = hasta.addYears(-1);

    cDatabase& bd = BD();
    TransaccionBD t(bd);
    cConjunto enTest;
    Añadidor añadidor(test, LeeTest(test, enTest));
    ListasRetenidas listas;

    QString tablas = QStringLiteral("Preguntas, Respuestas");
    QString condicion = QStringLiteral("Respuestas.Pregunta = Preguntas.Index and Respuestas.Resp <> Preguntas.Correcta");
    if (grupo != 0) {
        // An answer leads to its student through TestAlum, since Respuestas.Test holds
        // TestAlum.Index. Only active memberships of the group count.
        tablas += QStringLiteral(", TestAlum, Alumnos, GruposAlumno");
        condicion += QStringLiteral(" and Respuestas.Test = TestAlum.Index and TestAlum.Alumno = Alumnos.Index"
                                    " and GruposAlumno.Alumno = Alumnos.Index and GruposAlumno.Grupo = ")
                     + N(grupo) + QStringLiteral(" and GruposAlumno.Activo <> 0");
    }
    if (categ != 0) {
        tablas += QStringLiteral(", ListaCategs");
        // The group filter has already named TestAlum; naming it twice in the from list would be
        // an error.
        if (grupo == 0) tablas += QStringLiteral(", TestAlum");
        // The last day counts whole: results carry their time of day.
        condicion += QStringLiteral(" and Preguntas.Categ = ListaCategs.Categ and ListaCategs.Base = ") + N(categ)
                     + QStringLiteral(" and TestAlum.Index = Respuestas.Test and TestAlum.Fecha >= ") + LiteralFecha(desde)
                     + QStringLiteral(" and TestAlum.Fecha < ") + LiteralFecha(hasta.addDays(1));
        // Must precede the query, which finds the categories in ListaCategs.
        listas.Retiene(categ);
    }
    // Most missed first; ties by Index, the same on every engine.
    const QString cuenta = bd.DatasourceType() == OrigenDatos::MySQL ? QStringLiteral("Cuenta")
                                                                     : QStringLiteral("count(Preguntas.Index)");
    auto rs = bd.OpenRecordset(QStringLiteral("select count(Preguntas.Index) as Cuenta, Preguntas.Index from ") + tablas
                               + QStringLiteral(" where ") + condicion + QStringLiteral(" group by Preguntas.Index order by ")
                               + cuenta + QStringLiteral(" desc, Preguntas.Index;"));
    std::int32_t quedan = std::max(0, n);
    for (; !rs->Eof() && quedan >= 1; rs->MoveNext()) {
        // Column 1 is the question; column 0 is the count, needed only for the order.
        const std::int32_t q = VarToLong(rs->Fields(1)->ValueEx(false, {}));
        // A question the test already holds does not use up one of the n places.
        if (enTest.FindItem(q)) continue;
        añadidor.Añade(q);
        enTest.AddItem(q);
        --quedan;
    }
    rs->CloseEx();
    ActualizaMultiResp(test);
    t.Confirma();
    if (quedan > 0) {
        AvisaPocas(añadidor.Añadidas());
        AvisaTiempo(crono);
    }
    return añadidor.Añadidas();
}

std::int32_t AñadePreguntasAleatorias(std::int32_t test, std::int32_t n)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    cConjunto enTest;
    Añadidor añadidor(test, LeeTest(test, enTest));
    // Drawn without replacement from the questions the test does not hold,
    // so that the filler ends however many are asked for.
    std::vector<std::int32_t> libres;
    {
        // In a fixed order, so that the same random draws pick the same questions.
        auto rs = bd.OpenRecordset(QStringLiteral("select Index from Preguntas order by Index;"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const std::int32_t q = VarToLong(rs->Fields(0)->ValueEx(false, {}));
            if (!enTest.FindItem(q)) libres.push_back(q);
        }
    }
    std::int32_t quedan = std::max(0, n);
    // Stops at the test's limit, at the number asked for or when no question is left, whichever
    // comes first. A negative n was turned into 0 and adds nothing.
    while (añadidor.Ultima() < kMaxPreguntasTest && quedan >= 1 && !libres.empty()) {
        const auto j = size_t(IndiceAleatorio(std::int32_t(libres.size())));
        const std::int32_t q = libres[j];
        // The last entry fills the gap, which avoids shifting the rest. From 4, 7, 9, 12 with j =
        // 1, question 7 is taken and 4, 12, 9 remain. Since a taken question leaves the list,
        // enTest needs no update here.
        libres[j] = libres.back();
        libres.pop_back();
        añadidor.Añade(q);
        --quedan;
    }
    ActualizaMultiResp(test);
    t.Confirma();
    // Told only when the limit cut the request short; if the bank ran out first, the returned
    // count is the only sign.
    if (añadidor.Ultima() >= kMaxPreguntasTest && quedan > 0)
        Avisa(MensajeNuevoTest(1).replace(QLatin1String("%1"), N(kMaxPreguntasTest)), 64, MensajeNuevoTest(2));
    return añadidor.Añadidas();
}
