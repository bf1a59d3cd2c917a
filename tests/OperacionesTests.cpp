/*
 * Changes the questions of a stored test and the test as a whole: adding, removing, moving and
 * copying questions, naming copies and deleting. The rows of PregTest carry their place in
 * NumPreg, counted from 1, and operations that take a row out or move one renumber the others so
 * that no gap is left. Each change runs in a TransaccionBD that is confirmed as the last step, and
 * those that add or remove rows call ActualizaMultiResp before confirming. Dragged questions
 * travel as text, which is written and read back here.
 */
#include "tests/OperacionesTests.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "questions/Procedimientos.h"
#include "questions/RegistroPreguntas.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"
#include "tests/NuevoTest.h"

#include <QListWidget>
#include <limits>

namespace {
QString N(std::int64_t n) { return QString::number(n); }
const QString kPrefijo = QStringLiteral("VelmoraTutor.Preg");

std::int32_t Entero(cRecordset& rs, const QString& campo) { return VarToLong(rs.Fields(campo)->ValueEx(false, {})); }

// Highest NumPreg of the test; the functions that append number their rows from it.
std::int32_t UltimoNumero(std::int32_t test)
{
    return UltimoValorOrdenado(QStringLiteral("select * from PregTest where Test = ") + N(test) + u';',
                               QStringLiteral("NumPreg"), 0);
}

// Adds the row through a recordset that holds no rows, and reads its Index.
FilaAñadida Añade(cRecordset& rs, std::int32_t test, std::int32_t n, std::int32_t pregunta)
{
    rs.AddNew();
    rs.Fields(QStringLiteral("Test"))->Value(test);
    rs.Fields(QStringLiteral("NumPreg"))->Value(n);
    rs.Fields(QStringLiteral("Preg"))->Value(pregunta);
    rs.Fields(QStringLiteral("Resp"))->Value(0);
    rs.Update();
    // After Update the recordset is not placed on the new row, so it has to be moved there before
    // the Index given on saving can be read.
    rs.Bookmark(rs.LastModified());
    return {n, Entero(rs, QStringLiteral("Index")), pregunta};
}

std::unique_ptr<cRecordset> PregTestVacio()
{
    // A condition meant to match nothing: the recordset serves only to append, without loading
    // existing rows.
    return BD().OpenRecordset(QStringLiteral("select * from PregTest where Index = 0 and Test = -1;"));
}
}

// Questions 3 and 8 give the prefix followed by ":3,8". An empty list gives the prefix and the
// colon alone, which NumerosArrastre reads back as no questions.
QString TextoArrastrePreguntas(const std::vector<std::int32_t>& preguntas)
{
    QStringList l;
    for (auto p : preguntas) l << N(p);
    return kPrefijo + u':' + l.join(u',');
}

// Takes the selected items from top to bottom, whatever the order of selection. A disabled list
// yields no questions, even if items are still selected.
QString TextoArrastrePreguntas(const QListWidget* lista)
{
    std::vector<std::int32_t> v;
    if (lista->isEnabled())
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->isSelected()) v.push_back(lista->item(i)->data(Qt::UserRole).toInt());
    return TextoArrastrePreguntas(v);
}

// Null means that the text is not a valid drag, an empty vector that it is one without questions.
// A single number that can't be read rejects the whole text.
std::optional<std::vector<std::int32_t>> NumerosArrastre(const QString& texto)
{
    if (!ValidaArrastrePreguntas(texto)) return std::nullopt;
    std::vector<std::int32_t> r;
    const QString resto = texto.mid(texto.indexOf(u':') + 1);
    if (resto.isEmpty()) return r;
    for (const QString& e : resto.split(u',')) {
        if (e.isEmpty()) continue;
        bool ok = false;
        // Parsed in 64 bits so that 2147483648 is seen to be too large instead of wrapping round
        // to a negative index.
        const qlonglong v = e.toLongLong(&ok);
        if (!ok || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
        r.push_back(std::int32_t(v));
    }
    return r;
}

// Appends the dropped questions in order, skipping those gone from the bank and those already in
// the test. Each row is saved before the next question is checked, so a number repeated in the
// list is added once. Skipped questions use up no position.
ResultadoSoltar AñadePreguntasSoltadas(std::int32_t test, const std::vector<std::int32_t>& preguntas)
{
    ResultadoSoltar r;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    std::int32_t n = UltimoNumero(test);
    auto rs = PregTestVacio();
    for (size_t i = 0; i < preguntas.size(); ++i) {
        const std::int32_t s = preguntas[i];
        if (!HayRegistros(QStringLiteral("select * from Preguntas where Index = ") + N(s) + u';')) continue;
        if (HayRegistros(QStringLiteral("select * from PregTest where Test = ") + N(test) + QStringLiteral(" and Preg = ")
                         + N(s) + u';'))
            continue;
        r.filas.push_back(Añade(*rs, test, ++n, s));
        // lleno is set only when questions are left over. Dropping 3 new ones on a test of 998
        // adds the first as 999 and stops; if that one had been the last, lleno would stay false.
        if (n >= kMaxPreguntasTest && i + 1 < preguntas.size()) {
            r.lleno = true;
            break;
        }
    }
    rs->CloseEx();
    // Called before Confirma, so that what it changes is committed or undone together with the
    // rows.
    ActualizaMultiResp(test);
    tr.Confirma();
    return r;
}

// Makes none of the checks of AñadePreguntasSoltadas: the caller has to know that the question
// exists, is not yet in the test and fits.
FilaAñadida AñadePreguntaAlFinal(std::int32_t test, std::int32_t pregunta)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    auto rs = PregTestVacio();
    const FilaAñadida f = Añade(*rs, test, UltimoNumero(test) + 1, pregunta);
    rs->CloseEx();
    ActualizaMultiResp(test);
    tr.Confirma();
    return f;
}

std::int32_t PreguntasLibres(std::int32_t test)
{
    // A question stands at most once in a test; rows whose question left the
    // bank do not count.
    const std::int32_t banco = CuentaRegistros(QStringLiteral("select * from Preguntas"));
    // The join leaves out rows whose question is gone: with 10 questions in the bank and 4 rows,
    // one of them orphaned, 3 count and 7 are free.
    const std::int32_t enTest = CuentaRegistros(QStringLiteral("select * from PregTest, Preguntas where PregTest.Test = ")
                                                + N(test) + QStringLiteral(" and PregTest.Preg = Preguntas.Index"));
    return std::max(0, banco - enTest);
}

// indice is the row's Index and n its NumPreg; they must belong to the same row, as this is not
// checked. Removing number 3 of 5 turns 4 and 5 into 3 and 4.
void QuitaPreguntaTest(std::int32_t test, std::int32_t indice, std::int32_t n)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    bd.Execute(QStringLiteral("delete from PregTest where Index = ") + N(indice) + u';');
    bd.Execute(QStringLiteral("update PregTest set NumPreg = NumPreg - 1 where Test = ") + N(test)
               + QStringLiteral(" and NumPreg > ") + N(n) + u';');
    ActualizaMultiResp(test);
    tr.Confirma();
}

// Keeps questions 1 to v. Cutting at the end leaves no gap, so nothing is renumbered; v = 0
// empties the test.
void RecortaTest(std::int32_t test, std::int32_t v)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    bd.Execute(QStringLiteral("delete from PregTest where Test = ") + N(test) + QStringLiteral(" and NumPreg > ") + N(v)
               + u';');
    ActualizaMultiResp(test);
    tr.Confirma();
}

// destino is the final place, counted after the question has been taken out: moving 2 to 4 among
// five gives 1, 3, 4, 2, 5. Returns false, with nothing written, when no row has number n or
// destino is out of range.
bool MuevePregunta(std::int32_t test, std::int32_t n, std::int32_t destino)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    std::vector<std::pair<std::int32_t, std::int32_t>> filas; // Index, NumPreg
    {
        auto rs = bd.OpenRecordset(QStringLiteral("select * from PregTest where Test = ") + N(test)
                                   + QStringLiteral(" order by NumPreg;"));
        for (; !rs->Eof(); rs->MoveNext())
            filas.emplace_back(Entero(*rs, QStringLiteral("Index")), Entero(*rs, QStringLiteral("NumPreg")));
    }
    auto it = std::find_if(filas.begin(), filas.end(), [n](const auto& f) { return f.second == n; });
    if (it == filas.end() || destino < 1 || destino > std::int32_t(filas.size())) return false;
    // Copied first, because erasing invalidates the iterator.
    const auto movida = *it;
    filas.erase(it);
    filas.insert(filas.begin() + (destino - 1), movida);
    for (size_t i = 0; i < filas.size(); ++i) {
        const std::int32_t nuevo = std::int32_t(i) + 1;
        // Writes only the rows whose number changes, three in that example. Numbers are taken from
        // the position in the list, so an earlier gap in the numbering is closed too.
        if (filas[i].second != nuevo)
            bd.Execute(QStringLiteral("update PregTest set NumPreg = ") + N(nuevo) + QStringLiteral(" where Index = ")
                       + N(filas[i].first) + u';');
    }
    tr.Confirma();
    return true;
}

// Gives the test a question of its own: the question is duplicated in its category and the row is
// pointed at the duplicate, keeping its place. indice is the row's Index in PregTest, not the
// question's.
std::int32_t CopiaPreguntaDelTest(std::int32_t indice)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    const std::int32_t q = CampoLong(QStringLiteral("PregTest"), QStringLiteral("Preg"), indice);
    const std::int32_t q2 =
        RegistroPreguntas::DuplicaPregunta(q, CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Categ"), q));
    bd.Execute(QStringLiteral("update PregTest set Preg = ") + N(q2) + QStringLiteral(" where Index = ") + N(indice)
               + u';');
    tr.Confirma();
    return q2;
}

bool TituloTestOcupado(const QString& titulo, std::int32_t categ)
{
    // A quoted literal: a title that names a column is still a title.
    return HayRegistros(QStringLiteral("select * from Tests where Titulo = ") + BD().Cita(titulo)
                        + QStringLiteral(" and Categ = ") + N(categ) + u';');
}

// Tries the plain pattern first and then the numbered one from 2 upwards until a title is free in
// the category: "Copia de X", "Copia (2) de X", "Copia (3) de X".
QString PropuestaTituloCopia(const QString& titulo, std::int32_t categ, const QString& copia, const QString& copiaN)
{
    const QString p1 = copia.isEmpty() ? QStringLiteral("Copia de %1") : copia;
    const QString p2 = copiaN.isEmpty() ? QStringLiteral("Copia (%1) de %2") : copiaN;
    QString t = QString(p1).replace(QStringLiteral("%1"), titulo).left(kLargoTituloTest);
    // The loop ends only on a free title, so the number has to survive the cut; the default
    // pattern puts it ahead of the title. The number is filled in before the title, so a "%1"
    // inside the title stays as it is.
    for (int k = 2; TituloTestOcupado(t, categ); ++k)
        t = QString(p2).replace(QStringLiteral("%1"), N(k)).replace(QStringLiteral("%2"), titulo).left(kLargoTituloTest);
    return t;
}

bool TestUsado(std::int32_t test)
{
    return HayRegistros(QStringLiteral("select * from TestAlum where Test = ") + N(test) + u';');
}

// Refuses, changing nothing, when TestAlum has rows for the test. Otherwise the test goes together
// with its rows in the three tables that refer to it.
bool BorraTestCompleto(std::int32_t test)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    if (TestUsado(test)) return false;
    bd.Execute(QStringLiteral("delete from Tests where Index = ") + N(test) + u';');
    for (const char* tabla : {"PregTest", "TestCarpeta", "TestEspera"})
        bd.Execute(QStringLiteral("delete from ") + QLatin1String(tabla) + QStringLiteral(" where Test = ") + N(test)
                   + u';');
    tr.Confirma();
    return true;
}

// Reads the number before the first ")", so "12) Suma" gives 12. Without a ")" or with something
// other than a number before it the result is 0, which is no valid position.
std::int32_t NumeroDeFila(const QString& texto)
{
    const qsizetype p = texto.indexOf(u')');
    return p < 0 ? 0 : texto.left(p).trimmed().toInt();
}
