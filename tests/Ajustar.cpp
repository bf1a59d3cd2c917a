/*
 * Makes the correct answers of a test show under a wanted row of letters, taken from an answer key
 * or from what a model test shows. Either entry clears realizado, reads the test with LeeTest,
 * turns its source into numbers 1 to 6 and calls Ajusta, which checks and plans the whole result
 * in memory before Escribe changes a row. A refusal shows one message, leaves the test as it was
 * and leaves realizado false. ModoAjuste must be set before the entry is called, as it picks
 * between Modo0 and Modo3.
 */
#include "tests/Ajustar.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "questions/Rotacion.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"
#include "ui/frmMsgBoxPlus.h"

#include <QHash>
#include <optional>
#include <vector>

// Not reset after an adjustment, so it holds for later ones too. A value other than 3 runs Modo0.
std::int32_t ModoAjuste = 0;

namespace {

bool realizado = false;

QString N(std::int64_t n) { return QString::number(n); }
std::int32_t L(cRecordset& rs, int c) { return VarToLong(rs.Fields(c)->ValueEx(false, {})); }

// numResp and correcta stay 0 while existe is false, so they mean something only once the question
// is known to exist.
struct Posicion {
    std::int32_t preg = 0;
    std::int32_t numResp = 0;
    std::int32_t correcta = 0;   // number of the highest correct answer
    std::int32_t resp = 0;
    bool existe = false;
};

// The test's positions in order, each with its question (existe false when
// the question is gone).
std::vector<Posicion> LeeTest(std::int32_t test)
{
    std::vector<Posicion> r;
    // PregTest is read without joining Preguntas, so a row whose question is gone still takes its
    // place and letter i of the key keeps matching element i.
    auto rs = BD().OpenRecordset(QStringLiteral("select Preg, Resp from PregTest where Test = ") + N(test)
                                 + QStringLiteral(" order by NumPreg, Index;"));
    QStringList indices;
    for (; !rs->Eof(); rs->MoveNext()) {
        r.push_back({L(*rs, 0), 0, 0, L(*rs, 1), false});
        indices << N(r.back().preg);
    }
    // Without rows the next query would hold an empty "in ()" list, which many SQL engines reject.
    if (r.empty()) return r;
    QHash<std::int32_t, std::pair<std::int32_t, std::int32_t>> preguntas;
    auto q = BD().OpenRecordset(QStringLiteral("select Index, NumResp, Correcta from Preguntas where Index in (")
                                + indices.join(u',') + QStringLiteral(");"));
    // A question used in several positions is read once here and copied to each of them below.
    // Correcta holds one bit per answer, so 4 stands for the third.
    for (; !q->Eof(); q->MoveNext()) preguntas.insert(L(*q, 0), {L(*q, 1), NumeroDeBit(std::int16_t(L(*q, 2)))});
    for (Posicion& p : r) {
        const auto it = preguntas.constFind(p.preg);
        if (it == preguntas.constEnd()) continue;
        p.existe = true;
        p.numResp = it->first;
        p.correcta = it->second;
    }
    return r;
}

void Avisa(int mensaje, const QString& detalle, const QString& titulo)
{
    MsgBoxPlus(MensajeAjustar(mensaje), detalle, 64, titulo);
}

// The first position whose question is gone, or 0.
int PosicionSinPregunta(const std::vector<Posicion>& test)
{
    // Positions are counted from 1, which leaves 0 free to mean that no question is missing.
    for (size_t i = 0; i < test.size(); ++i)
        if (!test[i].existe) return int(i) + 1;
    return 0;
}

// The planned content of one row: a question and its rotation. Its place in the vector is the
// position it goes to.
struct Colocada {
    std::int32_t preg;
    std::int32_t resp;
};

// Deals out the letters from F down to A, since fewer questions can show the high ones. With
// questions of 6 and 4 answers and the key AF, F takes the first and A the second; starting at A
// would use up the six-answer question and leave F without one. Needs one letter from 1 to 6 per
// position.
std::optional<std::vector<Colocada>> Modo0(const std::vector<Posicion>& test, const std::vector<int>& letras)
{
    const QString titulo = MensajeAjustar(0);
    const size_t n = test.size();
    std::vector<Colocada> r(n, {0, 0});
    std::vector<bool> usada(n, false);
    for (int letra = 6; letra >= 1; --letra) {
        for (size_t i = 0; i < n; ++i) {
            if (letras[i] != letra) continue;
            size_t j = 0;
            while (j < n && (usada[j] || test[j].numResp < letra)) ++j;
            // The unused questions are all too short for this letter. Nothing has been written
            // yet, so giving up here costs nothing.
            if (j == n) {
                Avisa(5,
                      MensajeAjustar(6) + u' ' + QChar(u'A' + letra - 1) + u' ' + MensajeAjustar(7)
                          + MensajeAjustar(8).replace(QLatin1String("%1"), N(letra)),
                      titulo);
                return std::nullopt;
            }
            usada[j] = true;
            // Resp is the number of places the answers move down, wrapping at the end: correct
            // answer 1 of 4 shows under C (3) with rotation 2.
            r[i] = {test[j].preg, RotacionParaLetra(test[j].correcta, letra, test[j].numResp)};
        }
    }
    return r;
}

// Questions stay put, so a letter beyond a question's own answers cannot be met by another one: F
// (6) over a question with 4 answers ends the adjustment at that position.
std::optional<std::vector<Colocada>> Modo3(const std::vector<Posicion>& test, const std::vector<int>& letras)
{
    const QString titulo = MensajeAjustar(0);
    std::vector<Colocada> r;
    for (size_t i = 0; i < test.size(); ++i) {
        if (letras[i] > test[i].numResp) {
            Avisa(5,
                  MensajeAjustar(9)
                      .replace(QLatin1String("%1"), N(std::int64_t(i) + 1))
                      .replace(QLatin1String("%2"), QString(QChar(u'A' + letras[i] - 1)))
                      .replace(QLatin1String("%3"), N(std::int64_t(i) + 1))
                      .replace(QLatin1String("%4"), N(test[i].numResp)),
                  titulo);
            return std::nullopt;
        }
        r.push_back({test[i].preg, RotacionParaLetra(test[i].correcta, letras[i], test[i].numResp)});
    }
    return r;
}

// Row i receives r[i], so the "order by" must match the one in LeeTest. NumPreg is not touched:
// the rows keep their places and only the question and rotation change.
void Escribe(std::int32_t test, const std::vector<Colocada>& r)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    auto rs = bd.OpenRecordset(QStringLiteral("select Index, Preg, Resp from PregTest where Test = ") + N(test)
                               + QStringLiteral(" order by NumPreg, Index;"));
    for (size_t i = 0; !rs->Eof() && i < r.size(); rs->MoveNext(), ++i) {
        if (L(*rs, 1) == r[i].preg && L(*rs, 2) == r[i].resp) continue;
        rs->Edit();
        rs->Fields(QStringLiteral("Preg"))->Value(r[i].preg);
        rs->Fields(QStringLiteral("Resp"))->Value(r[i].resp);
        rs->Update();
    }
    t.Confirma();
}

// Shared by both entries once the key's letters are known (0 for a
// character that is not a letter A..F).
void Ajusta(std::int32_t test, const std::vector<Posicion>& posiciones, const std::vector<int>& letras,
            bool deCorrector)
{
    const QString titulo = deCorrector ? MensajeAjustar(10) : MensajeAjustar(11);
    const size_t n = posiciones.size();
    // Must come before the copy of the first n letters, which would run past the end of a shorter
    // vector.
    if (n > letras.size()) {
        Avisa(deCorrector ? 1 : 3, MensajeAjustar(deCorrector ? 2 : 4).replace(QLatin1String("%1"), N(std::int64_t(n))),
              titulo);
        return;
    }
    if (const int p = PosicionSinPregunta(posiciones)) {
        Avisa(5, MensajeAjustar(13).replace(QLatin1String("%1"), N(p)), titulo);
        return;
    }
    // Letters beyond the test's length are checked too: a bad third character refuses the key even
    // for a test of two questions.
    for (size_t i = 0; i < letras.size(); ++i) {
        if (letras[i] < 1 || letras[i] > 6) {
            Avisa(5, MensajeAjustar(deCorrector ? 12 : 14).replace(QLatin1String("%1"), N(std::int64_t(i) + 1)), titulo);
            return;
        }
    }
    const std::vector<int> primeras(letras.begin(), letras.begin() + std::ptrdiff_t(n));
    const auto r = ModoAjuste == 3 ? Modo3(posiciones, primeras) : Modo0(posiciones, primeras);
    if (!r) return;
    Escribe(test, *r);
    // Reached only after Escribe; the earlier returns leave the false set by the entry.
    realizado = true;
}

} // namespace

bool AjusteRealizado() { return realizado; }

// Callers use the numbers as literals and fill in %1 to %4 themselves, so the order of the texts
// and their marks must stay. texto holds the Spanish wording before the lookup. A number outside
// the table gives an empty string.
QString MensajeAjustar(int n)
{
    static const char16_t* const textos[] = {
        u"Ajustar test",
        u"El corrector tomado como modelo tiene menos respuestas que preguntas el test a ajustar.",
        u"Seleccione como modelo un corrector que tenga al menos %1 respuestas.",
        u"El test tomado como modelo tiene menos preguntas que el test a ajustar.",
        u"Seleccione como modelo un test que tenga al menos %1 preguntas.",
        u"El test no se ha podido ajustar.",
        u"En el corrector hay más respuestas",
        u"de las que se pueden cubrir con las preguntas existentes en el test. Intente añadirle ",
        u"algunas respuestas de relleno a las preguntas que tienen menos de %1 respuestas.",
        u"La respuesta %1 del corrector es la %2 , pero la pregunta %3 del test sólo tiene %4 respuestas.",
        u"Ajustar test a corrector",
        u"Ajustar test",
        u"La respuesta %1 del corrector no es ninguna de las letras de la A a la F.",
        u"La pregunta %1 del test ya no existe en el banco de preguntas.",
        u"La pregunta %1 del test tomado como modelo ya no existe en el banco de preguntas.",
    };
    if (n < 0 || n >= int(std::size(textos))) return {};
    QString texto = QString::fromUtf16(textos[n]);
    Globales::ConsultaTexto(QStringLiteral("Ajustar"), {},
                            n == 0 ? QStringLiteral("Caption") : QStringLiteral("Consts(%1)").arg(n), texto);
    return texto;
}

void AjustarTestACorrector(std::int32_t test, std::int32_t corrector)
{
    realizado = false;
    const auto posiciones = LeeTest(test);
    // Keys from packages may come in lower case.
    const QString datos = CampoTexto(QStringLiteral("Correctores"), QStringLiteral("Datos"), corrector).toUpper();
    std::vector<int> letras;
    // 'A' is 65, so A to F become 1 to 6. Other characters keep their place as 0 instead of being
    // dropped, so the position named in the refusal matches the key.
    for (QChar c : datos) letras.push_back(c >= u'A' && c <= u'F' ? c.unicode() - 64 : 0);
    Ajusta(test, posiciones, letras, true);
}

void AjustarTestATest(std::int32_t test, std::int32_t modelo)
{
    realizado = false;
    const auto posiciones = LeeTest(test);
    std::vector<int> letras;
    // The letter wanted is where the model shows its correct answer after rotation. A position
    // without a question or a correct answer gives 0, which Ajusta refuses.
    for (const Posicion& p : LeeTest(modelo))
        letras.push_back(p.existe && p.correcta > 0 ? PosicionMostrada(p.correcta, p.resp, p.numResp) : 0);
    Ajusta(test, posiciones, letras, false);
}
