#include "questions/Procedimientos.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Generales.h"

void ActualizaMultiResp(std::int32_t test, bool forzar)
{
    const QString n = QString::number(test);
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
