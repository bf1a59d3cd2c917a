/*
 * Keeps data derived from questions up to date: a test's several-answers flag, its question
 * numbers, and the difficulty levels of a category tree. The level calculation gathers the
 * questions, works out each one's share of wrong answers, sorts by it and turns positions into
 * levels. Renumbering and levels each run in a transaction that takes effect only at Confirma, so
 * leaving earlier, by cancel or error, keeps the old values.
 */
#include "questions/Procedimientos.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Generales.h"
#include "ui/frmStatus.h"

#include <algorithm>
#include <cmath>

void ActualizaMultiResp(std::int32_t test, bool forzar)
{
    const QString n = QString::number(test);
    // The join with Preguntas leaves out rows of PregTest whose question no longer exists.
    const bool v = HayRegistros(QStringLiteral("select PregTest.Index from PregTest, Preguntas where Test = ") + n
                                + QStringLiteral(" and PregTest.Preg = Preguntas.Index and Preguntas.MultiResp;"));
    auto rs = BD().OpenRecordset(QStringLiteral("select Index, MultiResp from Tests where Index = ") + n + u';');
    if (rs->Eof()) return;
    const QVariant actual = rs->Fields(QStringLiteral("MultiResp"))->ValueEx(false, {});
    // A Null flag is wrong either way.
    if (!forzar && !actual.isNull() && (VarToLong(actual) != 0) == v) return;
    rs->Edit();
    rs->Fields(QStringLiteral("MultiResp"))->Value(v);
    rs->Update();
}

// Numbers 2, 5, 7 become 1, 2, 3; equal numbers are ordered by Index, and rows that already hold
// the right number are not written.
void RenumeraPreguntas(std::int32_t test)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    auto rs = bd.OpenRecordset(QStringLiteral("select Index, NumPreg from PregTest where Test = ") + QString::number(test)
                               + QStringLiteral(" order by NumPreg, Index;"));
    std::int32_t i = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        ++i;
        if (VarToLong(rs->Fields(QStringLiteral("NumPreg"))->ValueEx(false, {})) == i) continue;
        rs->Edit();
        rs->Fields(QStringLiteral("NumPreg"))->Value(i);
        rs->Update();
    }
    t.Confirma();
}

namespace {
int Cuts(float f, int n, bool arriba)
{
    const float x = f * float(n);
    return int(arriba ? std::ceil(x) : std::floor(x));
}
}

// The two lower cuts round down and the two upper ones round up. With m = 10 and fractions 0.25,
// 0.5, 0.625, 0.875, n is 9 and the cuts are 2, 4, 6, 8, so each level gets two positions. Cuts
// are tested from the top, so the highest level wins where they coincide: a single question has
// all cuts at 0 and gets level 5.
std::vector<int> NivelesPorPosicion(int m, float f1, float f2, float f3, float f4)
{
    std::vector<int> r;
    if (m <= 0) return r;
    const int n = m - 1;
    const int t1 = Cuts(f1, n, false), t2 = Cuts(f2, n, false), t3 = Cuts(f3, n, true), t4 = Cuts(f4, n, true);
    for (int p = 0; p < m; ++p)
        r.push_back(p >= t4 ? 5 : p >= t3 ? 4 : p >= t2 ? 3 : p >= t1 ? 2 : 1);
    return r;
}

bool CalculaNivelesPreguntas(std::int32_t base, float f1, float f2, float f3, float f4,
                             const std::function<bool(int valor, int maximo)>& avance)
{
    // The progress window, closed on every way out.
    struct Ventana {
        bool propia;
        int maximo = 100;
        explicit Ventana(bool p) : propia(p)
        {
            if (!propia) return;
            FrmStatus& s = FrmStatus::Global();
            s.setWindowModality(Qt::ApplicationModal);
            s.Mostrar(QStringLiteral("Asignar niveles"), QStringLiteral("Asignando niveles de dificultad a las preguntas..."),
                      100, true);
            s.PermiteCancelar(true);
        }
        ~Ventana()
        {
            if (propia) FrmStatus::Unload();
        }
    } ventana(!avance);
    auto Max = [&](int m) {
        ventana.maximo = m;
        if (ventana.propia) FrmStatus::Global().Max(m);
    };
    auto Avanza = [&](int v) {
        if (avance) return avance(v, ventana.maximo);
        FrmStatus& s = FrmStatus::Global();
        s.Value(v);
        return !s.Cancelado();
    };

    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    ListaCategoriasBase(base);
    struct Lista {
        std::int32_t base;
        bool suelta = false;
        // suelta is set only after the release succeeds, so the destructor tries again if it
        // threw. Declared after tr, lista is also destroyed first, while the transaction is still
        // open.
        void Libera()
        {
            if (!suelta) LiberaCategoriasBase(base);
            suelta = true;
        }
        ~Lista()
        {
            // An exception leaving a destructor during unwinding would end the program.
            try { Libera(); } catch (...) {}
        }
    } lista{base};

    std::vector<std::int32_t> preguntas;
    {
        auto rs = bd.OpenRecordset(QStringLiteral("select Preguntas.Index from Preguntas, ListaCategs where "
                                                  "Preguntas.Categ = ListaCategs.Categ and Base = ")
                                   + QString::number(base) + u';');
        for (; !rs->Eof(); rs->MoveNext()) preguntas.push_back(VarToLong(rs->Fields(0)->ValueEx(false, {})));
    }
    const int count = int(preguntas.size());
    // Counting is worth two steps a question and writing one. With 10 questions, 4 of them
    // unanswered, the maximum starts at 30 and counting reaches 20; it then drops to 26 and the
    // writes run from 21 to 26. The floor of 1 avoids a zero maximum when there is nothing to do.
    Max(std::max(3 * count, 1));
    // -1 marks a question without answers. Real shares lie between 0 and 1, so the sort puts the
    // unanswered ones first and k steps over them, leaving their level untouched.
    std::vector<float> cuota(size_t(count), -1.0f);
    for (int i = 0; i < count; ++i) {
        const QString q = QString::number(preguntas[size_t(i)]);
        const std::int32_t total = CuentaRegistros(QStringLiteral("select * from Respuestas where Pregunta = ") + q + u';');
        if (total > 0) {
            const std::int32_t mal = CuentaRegistros(
                QStringLiteral("select * from Preguntas, Respuestas where Preguntas.Index = ") + q
                + QStringLiteral(" and Pregunta = Preguntas.Index and Resp <> Correcta;"));
            cuota[size_t(i)] = float(mal) / float(total);
        }
        if (!Avanza(2 * (i + 1))) return false;
    }
    // An exchange sort: it settles the order of equal shares.
    for (int j = 0; j < count; ++j)
        for (int b = j + 1; b < count; ++b)
            if (cuota[size_t(b)] < cuota[size_t(j)]) {
                std::swap(cuota[size_t(b)], cuota[size_t(j)]);
                std::swap(preguntas[size_t(b)], preguntas[size_t(j)]);
            }
    int k = 0;
    while (k < count && cuota[size_t(k)] < 0) ++k;
    const std::vector<int> niveles = NivelesPorPosicion(count - k, f1, f2, f3, f4);
    Max(std::max((count - k) + 2 * count, 1));
    for (int l = k; l < count; ++l) {
        bd.Execute(QStringLiteral("update Preguntas set Nivel = ") + QString::number(niveles[size_t(l - k)])
                   + QStringLiteral(" where Index = ") + QString::number(preguntas[size_t(l)]) + u';');
        if (!Avanza((l - k + 1) + 2 * count)) return false;
    }
    // Released explicitly before the commit, so that a failure here reaches the caller instead of
    // being swallowed by the destructor.
    lista.Libera();
    tr.Confirma();
    return true;
}
