// The settings a large write takes on the embedded file hold while it runs
// and are put back when it ends, also when it begins inside a transaction.
#include "data/AjustesEscrituraGrande.h"
#include "data/MotoresPrueba.h"
#include "data/cDatabase.h"
#include "testsupport/Prueba.h"

#include <gtest/gtest.h>

namespace {

struct Ajustes {
    qlonglong cache, checkpoint, temporal;
    bool operator==(const Ajustes&) const = default;
};

Ajustes Lee(cMotor& m)
{
    return {m.Consulta(QStringLiteral("pragma cache_size")).Celda(0, 0).toLongLong(),
            m.Consulta(QStringLiteral("pragma wal_autocheckpoint")).Celda(0, 0).toLongLong(),
            m.Consulta(QStringLiteral("pragma temp_store")).Celda(0, 0).toLongLong()};
}

TEST(AjustesEscrituraGrande, DuranLoQueLaEscrituraYVuelvenDespues)
{
    CarpetaTemporal tmp;
    cDatabase db;
    ASSERT_TRUE(AbreEnMotor(db, ::Motor::Archivo, tmp.Ruta(QStringLiteral("A.mdb"))));
    cMotor& m = *db.GetConnection();
    const Ajustes antes = Lee(m);
    {
        const AjustesEscrituraGrande a(&m);
        EXPECT_EQ(Lee(m), (Ajustes{-65536, 0, 2}));
    }
    EXPECT_EQ(Lee(m), antes);

    db.BeginTrans();
    {
        const AjustesEscrituraGrande a(&m);
        EXPECT_EQ(Lee(m), (Ajustes{-65536, 0, 2}));
    }
    db.CommitTrans();
    EXPECT_EQ(Lee(m), antes);
}

} // namespace
