/*
 * Grades finished tests and gives the totals of a student. The grade formula of a test is
 * evaluated over the counts of right, wrong and blank answers and the time; its result then
 * becomes the variable Nota for the pass formula. CalificaTestAlumno grades one result, and
 * CalificaTodosLosResultados grades them all from a few grouped queries; both go through Calcula
 * and EscribeCalificacion, so they must count answers alike. FinalizaTestAlumno first stores the
 * unanswered questions as blanks, then grades, then marks the result with state 2, the state that
 * the student totals look for. InstalaCalificacion hands both graders to the data layer through
 * its context.
 */
#include "tests/calificacion/Calificacion.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"
#include "tests/calificacion/cEvaluate.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace {

using namespace Qt::StringLiterals;

QString N(std::int64_t n) { return QString::number(n); }

const QString kOrigen = u"CalificaTestAlumno"_s;

struct FormulaMemorizada;

// What grading reads of a test.
struct DatosTest {
    // When set, an answer with mask 0 is left out of the wrong ones and so counts as blank;
    // otherwise it counts as wrong.
    bool blancas = false;
    QVariant maxFallos, maxTiempo, formNota, formCorr;
    // Worked out once per test when many results are graded together.
    mutable std::optional<QString> textoMaxFallos, textoMaxTiempo;
    // Points into the Memoria of the current run, which owns the object. Mutable, like the texts
    // above, because the tests are read through const references while being graded.
    mutable FormulaMemorizada* memoNota = nullptr;
    mutable FormulaMemorizada* memoCorr = nullptr;
};

struct Calificacion {
    QString nota;   // at most seven significant digits, "." as decimal point
    bool aprobado = false;
};

QVariant Campo(cRecordset& rs, int i) { return rs.Fields(i)->ValueEx(false, {}); }

// Null, empty text and text that is not a number all read as false. Any number other than 0 is
// true, so both 1 and -1 work.
bool Verdadero(const QVariant& v) { return !v.isNull() && VarToStr(v) != QString() && v.toDouble() != 0; }

// Reads five columns in the order of kColumnasTest, starting at column desde: 0 when they stand
// alone, 1 when the Index comes first. Nulls are kept here and raise an error only when a result
// of the test is graded.
DatosTest LeeDatos(cRecordset& rs, int desde)
{
    DatosTest d;
    d.blancas = Verdadero(Campo(rs, desde));
    d.maxFallos = Campo(rs, desde + 1);
    d.maxTiempo = Campo(rs, desde + 2);
    d.formNota = Campo(rs, desde + 3);
    d.formCorr = Campo(rs, desde + 4);
    return d;
}

// Only the columns test grading has had from the start, so that the schema
// upgrade can grade at the version that introduced it.
const QString kColumnasTest = u"Blancas, MaxFallos, MaxTiempo, FormNota, FormCorr"_s;

QString TextoNoNulo(const QVariant& v)
{
    if (v.isNull()) LanzaError(CodigoError::UsoNoValidoDeNull, {}, kOrigen);
    return VarToStr(v);
}

// Writes the number just as the evaluator writes its own results, so a limit of 0.5 enters the
// formulas as ".5".
QString Numero(const QVariant& v)
{
    if (v.isNull()) LanzaError(CodigoError::UsoNoValidoDeNull, {}, kOrigen);
    return cEvaluate::EscribeNumero(v.toDouble());
}

// The variables of the formulas, in the order they are set.
const std::array<QString, 8> kVariables = {u"NumPregs"_s, u"NumCorr"_s, u"NumIncorr"_s, u"NumBlancas"_s,
                                           u"Tiempo"_s,   u"MaxFallos"_s, u"MaxTiempo"_s, u"Nota"_s};

// The variables whose names occur in a formula: only they can change its
// value (names are compared without regard to case).
int VariablesDe(const QString& formula)
{
    // A plain substring search. It may mark a variable that the formula does not really use, which
    // only makes the key longer; missing one would return results computed for other values.
    // "NumCorr / NumPregs * 10" sets bits 1 and 0, giving 3.
    const QString f = formula.toLower();
    int mascara = 0;
    for (size_t i = 0; i < kVariables.size(); ++i)
        if (f.contains(kVariables[i].toLower())) mascara |= 1 << i;
    return mascara;
}

// Results of one formula already evaluated with the same values of the
// variables it names.
struct FormulaMemorizada {
    // Bit i stands for kVariables[i], and the values passed to Evalua must follow the same order.
    int variables = 0;
    QHash<QString, QString> resultados;

    QString Evalua(const std::array<QString, 8>& valores, const std::function<QString()>& evalua)
    {
        // The key joins the values of the named variables. The separator keeps "1" and "23" apart
        // from "12" and "3". A formula that names no variable has an empty key and is evaluated
        // once.
        QString clave;
        for (size_t i = 0; i < valores.size(); ++i)
            if (variables & (1 << i)) clave += valores[i] + QChar(0x1f);
        auto r = resultados.constFind(clave);
        // The evaluation runs only for a new key. If it throws, nothing is stored and the error
        // reaches the caller.
        if (r == resultados.constEnd()) r = resultados.insert(clave, evalua());
        return r.value();
    }
};

// The formulas met while grading many rows at once.
struct Memoria {
    // Keyed by the formula's text, so tests with the same formula share results. The shared
    // pointers keep each object at its address when the table grows, which the raw pointers in
    // DatosTest need.
    QHash<QString, std::shared_ptr<FormulaMemorizada>> formulas;

    FormulaMemorizada* De(const QString& formula)
    {
        // The subscript inserts an empty pointer for a formula not met before, which is then
        // filled in.
        auto& f = formulas[formula];
        if (!f) {
            f = std::make_shared<FormulaMemorizada>();
            f->variables = VariablesDe(formula);
        }
        return f.get();
    }
};

// A number read back from the text of a grade ("." as decimal point, as
// QString::number writes it), without the weight of a locale-aware parser.
double LeeNota(const QString& texto)
{
    const QByteArray b = texto.toLatin1();
    double v = 0;
    const auto r = std::from_chars(b.constData(), b.constData() + b.size(), v);
    // Falls back to Qt's parser unless the whole text was read as one number.
    if (r.ec != std::errc() || r.ptr != b.constData() + b.size()) return texto.toDouble();
    return v;
}

// The grade is held in a single-precision column: a grade beyond its range
// is an overflow that names its test, never a value the database refuses.
[[noreturn]] void NotaDesbordada(std::int32_t test, const QString& texto)
{
    QString titulo;
    // The title only improves the message. If it cannot be read it stays empty, and the overflow
    // is still the error reported.
    try {
        titulo = CampoTexto(u"Tests"_s, u"Titulo"_s, test);
    } catch (const ErrorEjecucion&) {
    }
    LanzaError(CodigoError::Desbordamiento,
               u"Desbordamiento: la fórmula de nota del test «%1» (número %2) da %3, que no cabe como nota."_s
                   .arg(titulo)
                   .arg(test)
                   .arg(texto.left(40)),
               kOrigen);
}

// Turns the counts of one result into its grade and pass mark. Without memoria both formulas are
// evaluated directly; with it, a repeated combination of values takes its result from the memo.
// Either way the outcome is the same, since the key covers the variables that the formula names.
Calificacion Calcula(std::int32_t test, const DatosTest& d, std::int32_t numPregs, std::int32_t numCorr,
                     std::int32_t numIncorr, std::int64_t segundos, Memoria* memoria = nullptr)
{
    // A null limit raises an error even when neither formula mentions it. The texts are kept in d,
    // so a batch converts them once per test.
    if (!d.textoMaxFallos) d.textoMaxFallos = Numero(d.maxFallos);
    if (!d.textoMaxTiempo) d.textoMaxTiempo = Numero(d.maxTiempo);
    const QString& maxFallos = *d.textoMaxFallos;
    const QString& maxTiempo = *d.textoMaxTiempo;
    const QString formNota = TextoNoNulo(d.formNota);
    const QString formCorr = TextoNoNulo(d.formCorr);
    // Answers outside the test's questions must not make blanks negative.
    const std::int32_t numBlancas = std::max<std::int32_t>(0, numPregs - numCorr - numIncorr);
    // Whole minutes, rounded down also below zero: 125 seconds give 2, -1 gives -1 and -61 gives
    // -2. Plain division would turn -1 into 0.
    const std::int64_t minutos = segundos >= 0 ? segundos / 60 : -((-segundos + 59) / 60);
    // Same order as kVariables. The last place, Nota, stays empty until the grade is known.
    std::array<QString, 8> valores = {N(numPregs), N(numCorr), N(numIncorr), N(numBlancas),
                                      N(minutos),  maxFallos,  maxTiempo,    QString()};
    // A new evaluator per grading: nothing carries over from another test.
    std::optional<cEvaluate> ev;
    // Built on first use, so a result whose two formulas are both found in the memo needs no
    // evaluator. Nota is left undefined at this point because the grade formula runs before there
    // is a grade.
    auto evaluador = [&]() -> cEvaluate& {
        if (!ev) {
            ev.emplace();
            for (size_t i = 0; i < 7; ++i) ev->Var(kVariables[i], valores[i]);
        }
        return *ev;
    };
    auto nota_ = [&] { return evaluador().Evaluar(formNota); };
    // Looked up once per test; later results of the same test reuse the pointers.
    if (memoria && !d.memoNota) {
        d.memoNota = memoria->De(formNota);
        d.memoCorr = memoria->De(formCorr);
    }
    const QString textoNota = memoria ? d.memoNota->Evalua(valores, nota_) : nota_();
    const double valor = cEvaluate::LeeNumero(textoNota);
    // Must come before the conversion to float, which is undefined for a value out of range. A NaN
    // fails this comparison and becomes 0 on the next line.
    if (std::abs(valor) > double(std::numeric_limits<float>::max())) NotaDesbordada(test, textoNota);
    float nota = std::isnan(valor) ? 0.0f : float(valor);
    // A formula that subtracts for wrong answers can go below zero; the grade stops at 0.
    if (nota < 0) nota = 0;
    Calificacion c;
    // Seven digits are what a single-precision value can show: 20 / 3 becomes "6.666667".
    c.nota = QString::number(double(nota), 'g', 7);
    // The pass formula sees this rounded text and not the raw result. It has to be in place before
    // the key for the pass formula is built.
    valores[7] = c.nota;
    auto corr = [&] {
        cEvaluate& e = evaluador();
        e.Var(u"Nota"_s, c.nota);
        return e.Evaluar(formCorr);
    };
    const QString textoCorr = memoria ? d.memoCorr->Evalua(valores, corr) : corr();
    // Any number other than 0 is a pass. An empty result, as from an unknown name, reads as 0 and
    // fails.
    c.aprobado = cEvaluate::LeeNumero(textoCorr) != 0;
    return c;
}

// The statement that writes a grade, its values bound.
QString SentenciaCalificacion(cDatabase& bd)
{
    // The order of the marks must match the list of values in EscribeCalificacion: grade, pass,
    // questions, right, wrong, and last the id of the result.
    cMotor* m = bd.GetConnection();
    return u"update %1 set %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ? where %7 = ?"_s.arg(
        m->Nombre(u"TestAlum"_s), m->Nombre(u"Nota"_s), m->Nombre(u"Aprobado"_s), m->Nombre(u"NumPregs"_s),
        m->Nombre(u"Aciertos"_s), m->Nombre(u"Fallos"_s), m->Nombre(bd.IndexField()));
}

void EscribeCalificacion(cDatabase& bd, const QString& sentencia, std::int32_t testAlum, const Calificacion& c,
                         std::int32_t numPregs, std::int32_t numCorr, std::int32_t numIncorr)
{
    cMotor* m = bd.GetConnection();
    m->Ejecuta(sentencia, {LeeNota(c.nota), m->Booleano(c.aprobado), numPregs, numCorr, numIncorr, testAlum});
}

// Rows of a grouped count, as key and count.
QHash<std::int32_t, std::int32_t> Cuentas(const QString& sql)
{
    QHash<std::int32_t, std::int32_t> r;
    auto rs = BD().OpenRecordset(sql);
    // A repeated key would replace the earlier count, so the query must be grouped by its first
    // column.
    for (; !rs->Eof(); rs->MoveNext()) r.insert(VarToLong(Campo(*rs, 0)), VarToLong(Campo(*rs, 1)));
    rs->CloseEx();
    return r;
}

} // namespace

void CalificaTestAlumno(std::int32_t testAlum)
{
    const QString ta = N(testAlum);
    auto fila = BD().OpenRecordset(u"select Test, Tiempo from TestAlum where Index = "_s + ta + u';');
    // Raised when the result does not exist; the same happens below when its test is gone. The
    // batch skips such results instead.
    if (fila->Eof()) LanzaError(CodigoError::SinRegistroActual, {}, kOrigen);
    const std::int32_t test = VarToLong(Campo(*fila, 0));
    const std::int64_t tiempo = VarToLong(Campo(*fila, 1));
    fila->CloseEx();
    auto rs = BD().OpenRecordset(u"select "_s + kColumnasTest + u" from Tests where Index = "_s + N(test) + u';');
    if (rs->Eof()) LanzaError(CodigoError::SinRegistroActual, {}, kOrigen);
    const DatosTest d = LeeDatos(*rs, 0);
    rs->CloseEx();

    // Counts the test's questions whether answered or not, so questions without an answer row end
    // up as blanks.
    const std::int32_t numPregs = CuentaRegistros(u"select * from PregTest where Test = "_s + N(test) + u';');
    // The join leaves out answers whose question no longer exists; they are neither right nor
    // wrong.
    const QString base = u"select * from Preguntas, Respuestas where Respuestas.Test = "_s + ta + u" "_s
                         + u"and Respuestas.Pregunta = Preguntas.Index and "_s;
    const std::int32_t numCorr = CuentaRegistros(base + u"Respuestas.Resp = Preguntas.Correcta;"_s);
    // Take 10 questions with 6 right, 2 wrong and 2 stored with mask 0. With blancas set there are
    // 2 wrong and 2 blank; without it, 4 wrong and none blank.
    const std::int32_t numIncorr
        = CuentaRegistros(base + u"Respuestas.Resp <> Preguntas.Correcta"_s
                          + (d.blancas ? u" and Respuestas.Resp <> 0;"_s : u";"_s));
    const Calificacion c = Calcula(test, d, numPregs, numCorr, numIncorr, tiempo);
    EscribeCalificacion(BD(), SentenciaCalificacion(BD()), testAlum, c, numPregs, numCorr, numIncorr);
}

// Reads the tests and the counts up front, then writes one update per result. It opens no
// transaction of its own, so what remains of the rows written before an error depends on the
// caller.
void CalificaTodosLosResultados(const std::function<void(int)>& avance)
{
    cDatabase& bd = BD();
    QHash<std::int32_t, DatosTest> tests;
    {
        auto rs = bd.OpenRecordset(u"select Index, "_s + kColumnasTest + u" from Tests;"_s);
        for (; !rs->Eof(); rs->MoveNext()) tests.insert(VarToLong(Campo(*rs, 0)), LeeDatos(*rs, 1));
        rs->CloseEx();
    }
    const auto preguntas = Cuentas(u"select Test, count(*) from PregTest group by Test;"_s);
    // Right, wrong, and wrong but not blank, per attempt, in one pass.
    QHash<std::int32_t, std::array<std::int32_t, 3>> cuentas;
    {
        cMotor* m = bd.GetConnection();
        const QString r = m->Nombre(u"Resp"_s), c = m->Nombre(u"Correcta"_s);
        // The three sums repeat the conditions of CalificaTestAlumno: equal, different, and
        // different but not 0. A change to how answers are counted must be made in both places.
        const ResultadoMotor res = m->Consulta(
            u"select %1.%2, sum(case when %3 = %4 then 1 else 0 end), sum(case when %3 <> %4 then 1 else 0 end), "
            u"sum(case when %3 <> %4 and %3 <> 0 then 1 else 0 end) from %1, %5 where %1.%6 = %5.%7 group by %1.%2"_s
                .arg(m->Nombre(u"Respuestas"_s), m->Nombre(u"Test"_s), r, c, m->Nombre(u"Preguntas"_s),
                     m->Nombre(u"Pregunta"_s), m->Nombre(bd.IndexField())));
        for (size_t f = 0; f < res.numFilas; ++f)
            cuentas.insert(VarToLong(res.Celda(f, 0)),
                           {VarToLong(res.Celda(f, 1)), VarToLong(res.Celda(f, 2)), VarToLong(res.Celda(f, 3))});
    }
    const QString actualiza = SentenciaCalificacion(bd);
    Memoria memoria;
    auto rs = bd.OpenRecordset(u"select Index, Test, Tiempo from TestAlum;"_s);
    int n = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        const std::int32_t ta = VarToLong(Campo(*rs, 0));
        const std::int32_t test = VarToLong(Campo(*rs, 1));
        const std::int64_t segundos = VarToLong(Campo(*rs, 2));
        const auto t = tests.constFind(test);
        // A result whose test is gone cannot be graded; it keeps what it had.
        if (t != tests.constEnd()) {
            // A test without questions gives 0 here, and a result without answers gives three
            // zeros below, so both are still graded.
            const std::int32_t numPregs = preguntas.value(test);
            const auto n3 = cuentas.value(ta, {0, 0, 0});
            const std::int32_t numCorr = n3[0];
            // Chooses between the two wrong counts according to the test's own setting.
            const std::int32_t numIncorr = t->blancas ? n3[2] : n3[1];
            const Calificacion c = Calcula(test, *t, numPregs, numCorr, numIncorr, segundos, &memoria);
            EscribeCalificacion(bd, actualiza, ta, c, numPregs, numCorr, numIncorr);
        }
        // Skipped results count too, so the progress reaches the full number of rows.
        ++n;
        if (avance && (n % 256 == 0)) avance(n);
    }
    rs->CloseEx();
    // Reports the final total, also when it is not a multiple of 256: 600 results give 256, 512
    // and 600.
    if (avance) avance(n);
}

void FinalizaTestAlumno(std::int32_t testAlum)
{
    const QString ta = N(testAlum);
    const std::int32_t test = CampoLong(u"TestAlum"_s, u"Test"_s, testAlum);
    // The added blanks, the grade and the new state belong together and are confirmed only at the
    // end, after the last of them is written.
    TransaccionBD tr(BD());
    // The test's questions by position.
    std::map<std::int32_t, QVariant> posiciones;
    {
        auto rs = BD().OpenRecordset(u"select NumPreg, Preg from PregTest where Test = "_s + N(test) + u';');
        for (; !rs->Eof(); rs->MoveNext()) {
            const std::int32_t i = VarToLong(Campo(*rs, 0));
            // When two rows share a position, the first one read is kept.
            if (!posiciones.count(i)) posiciones.emplace(i, Campo(*rs, 1));
        }
        rs->CloseEx();
    }
    const std::int32_t n = CuentaRegistros(u"select * from PregTest where Test = "_s + N(test) + u';');
    // Positions start at 1, so there is one extra place and index 0 stays unused.
    std::vector<bool> respondida(size_t(std::max(n, 0)) + 1, false);
    auto respuestas = BD().OpenRecordset(u"select * from Respuestas where Test = "_s + ta + u';');
    for (; !respuestas->Eof(); respuestas->MoveNext()) {
        const QVariant numero = respuestas->Fields(u"NumPreg"_s)->ValueEx(false, {});
        const std::int32_t i = VarToLong(numero);
        if (!numero.isNull() && i >= 1 && i <= n) {
            respondida[size_t(i)] = true;
            continue;
        }
        // A position outside the test: the answer still stands for its
        // question, wherever the test holds it.
        const std::int32_t pregunta = VarToLong(respuestas->Fields(u"Pregunta"_s)->ValueEx(false, {}));
        // The map runs in ascending order, so the lowest free position that holds the question is
        // taken. If it stands at 3 and 7, an answer with position 0 marks 3.
        for (const auto& [pos, preg] : posiciones)
            if (pos >= 1 && pos <= n && !respondida[size_t(pos)] && VarToLong(preg) == pregunta) {
                respondida[size_t(pos)] = true;
                break;
            }
    }
    for (std::int32_t i = 1; i <= n; ++i) {
        if (respondida[size_t(i)]) continue;
        const auto p = posiciones.find(i);
        if (p == posiciones.end()) continue;   // a gap in the numbering: no question to answer
        // Adds the blank through the recordset still open on the answers. On a second call these
        // rows are found as answers, so they are not added again.
        respuestas->AddNew();
        respuestas->Fields(u"Test"_s)->Value(testAlum);
        respuestas->Fields(u"NumPreg"_s)->Value(i);
        respuestas->Fields(u"Pregunta"_s)->Value(p->second);
        respuestas->Fields(u"Resp"_s)->Value(0);
        respuestas->Fields(u"Tiempo"_s)->Value(0);
        respuestas->Fields(u"Duda"_s)->Value(false);
        respuestas->Update();
    }
    respuestas->CloseEx();
    // Grading comes after the blanks are stored: in a test that counts blanks as wrong, only a
    // stored answer with mask 0 enters that count.
    CalificaTestAlumno(testAlum);
    BD().Execute(u"update TestAlum set Estado = 2 where Index = "_s + ta + u';');
    tr.Confirma();
}

void InstalaCalificacion()
{
    ContextoDatos().calificaTestAlumno = [](std::int32_t ta) { CalificaTestAlumno(ta); };
    ContextoDatos().calificaTodos = [](const std::function<void(int)>& avance) { CalificaTodosLosResultados(avance); };
}

namespace {
// Returned without the closing semicolon so that callers can add conditions, as
// TestsAprobadosAlumno does.
QString Terminados(std::int32_t alumno)
{
    return u"from TestAlum where Alumno = "_s + N(alumno) + u" and Estado = 2"_s;
}
} // namespace

float NotaMediaAlumno(std::int32_t alumno)
{
    const std::int32_t c = CuentaRegistros(u"select * "_s + Terminados(alumno) + u';');
    // Avoids dividing by zero for a student with no finished results. Grades of 6 and 9 give 15 /
    // 2 = 7.5.
    if (c == 0) return 0;
    return ValorSingleSQL(u"select sum(Nota) "_s + Terminados(alumno) + u';') / float(c);
}

std::int32_t TotalAciertosAlumno(std::int32_t alumno)
{
    return std::int32_t(std::lround(ValorSingleSQL(u"select sum(Aciertos) "_s + Terminados(alumno) + u';')));
}

std::int32_t TotalPreguntasAlumno(std::int32_t alumno)
{
    return std::int32_t(std::lround(ValorSingleSQL(u"select sum(NumPregs) "_s + Terminados(alumno) + u';')));
}

std::int32_t TestsAprobadosAlumno(std::int32_t alumno)
{
    return CuentaRegistros(u"select * "_s + Terminados(alumno) + u" and Aprobado;"_s);
}

std::int32_t TestsFueraDeTiempoAlumno(std::int32_t alumno)
{
    // Tiempo is in seconds and MaxTiempo in minutes. The limit itself is still in time: with 30
    // minutes, 1800 seconds pass and 1801 do not. The join leaves out results whose test is gone.
    return CuentaRegistros(u"select * from TestAlum, Tests where Test = Tests.Index and Alumno = "_s + N(alumno)
                           + u" and Estado = 2 and Tiempo > 60 * MaxTiempo;"_s);
}

std::int32_t TestsTerminadosAlumno(std::int32_t alumno)
{
    return CuentaRegistros(u"select * "_s + Terminados(alumno) + u';');
}

std::int32_t TiempoTotalAlumno(std::int32_t alumno)
{
    // The total stays in seconds, as the results store it.
    return std::int32_t(std::lround(ValorSingleSQL(u"select Sum(Tiempo) "_s + Terminados(alumno) + u';')));
}
