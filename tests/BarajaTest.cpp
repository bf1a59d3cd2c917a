/*
 * Shuffles a test's questions among its rows, draws new rotations for their answers, or puts the
 * rotations back to 0. Both shuffles read the rows through LeePreguntas, work out new values from
 * that copy and update only rows that change, inside one transaction. The draws come from
 * Globales::Aleatorio, so their order decides what a given generator state yields.
 */
#include "tests/NuevoTest.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"

#include <QHash>

namespace {

QString N(std::int64_t n) { return QString::number(n); }
std::int32_t L(cRecordset& rs, int columna) { return VarToLong(rs.Fields(columna)->ValueEx(false, {})); }

struct PreguntaEnTest {
    std::int32_t fila;   // PregTest.Index
    std::int32_t preg;
    std::int32_t resp;
    std::int32_t numResp;
};

// The test's rows whose question exists, in position order.
std::vector<PreguntaEnTest> LeePreguntas(std::int32_t test)
{
    std::vector<PreguntaEnTest> r;
    // The join drops rows whose question is gone, so the shuffles neither move nor rotate them.
    auto rs = BD().OpenRecordset(QStringLiteral("select PregTest.Index, PregTest.Preg, PregTest.Resp, Preguntas.NumResp "
                                                "from PregTest, Preguntas where PregTest.Test = ")
                                 + N(test)
                                 + QStringLiteral(" and PregTest.Preg = Preguntas.Index order by PregTest.NumPreg, "
                                                  "PregTest.Index;"));
    for (; !rs->Eof(); rs->MoveNext()) r.push_back({L(*rs, 0), L(*rs, 1), L(*rs, 2), L(*rs, 3)});
    return r;
}

std::int32_t RotacionAleatoria(std::int32_t numResp)
{
    // With fewer than two answers there is nothing to rotate, and no number is drawn.
    return numResp >= 2 ? Globales::Aleatorio(0, numResp - 1) : 0;
}

void EscribeFila(std::int32_t fila, std::int32_t preg, std::int32_t resp)
{
    BD().Execute(QStringLiteral("update PregTest set Preg = ") + N(preg) + QStringLiteral(", Resp = ") + N(resp)
                 + QStringLiteral(" where Index = ") + N(fila) + u';');
}

} // namespace

std::vector<int> OrdenAleatorio(int n)
{
    std::vector<int> orden;
    orden.reserve(size_t(std::max(0, n)));
    for (int i = 1; i <= n; ++i) {
        const int p = Globales::Aleatorio(1, i);
        // Inserts each number at a random place among those already there. For n = 3 there are 1,
        // 2 and 3 places to choose from, so even draws make the 6 orders equally likely.
        orden.insert(orden.begin() + (p - 1), i - 1);
    }
    return orden;
}

void BarajaPreguntasTest(std::int32_t test, bool rotar)
{
    TransaccionBD t(BD());
    const auto filas = LeePreguntas(test);
    if (filas.empty()) return;
    const auto orden = OrdenAleatorio(int(filas.size()));
    // Each row that had a question gets one of them; a row whose question is
    // gone keeps its place.
    for (size_t i = 0; i < filas.size(); ++i) {
        // filas keeps the values read at the start, so a question whose row was already
        // overwritten can still be placed.
        const PreguntaEnTest& q = filas[size_t(orden[i])];
        const std::int32_t resp = rotar ? RotacionAleatoria(q.numResp) : q.resp;
        if (q.preg != filas[i].preg || resp != filas[i].resp) EscribeFila(filas[i].fila, q.preg, resp);
    }
    t.Confirma();
}

void BarajaRespuestasTest(std::int32_t test)
{
    TransaccionBD t(BD());
    for (const auto& q : LeePreguntas(test)) {
        const std::int32_t resp = RotacionAleatoria(q.numResp);
        if (resp != q.resp) EscribeFila(q.fila, q.preg, resp);
    }
    t.Confirma();
}

void RestableceOrdenRespuestas(std::int32_t test)
{
    // Covers rows without a question too.
    BD().Execute(QStringLiteral("update PregTest set Resp = 0 where Test = ") + N(test) + u';');
}
