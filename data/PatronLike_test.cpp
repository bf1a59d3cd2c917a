// Typed text is found as it stands, on the embedded file and on the server.
#include "data/BasePrueba.h"
#include "data/MotoresPrueba.h"
#include "data/PatronLike.h"
#include "data/cField.h"
#include "data/cRecordset.h"

#include <gtest/gtest.h>

namespace {

// Fixture run once per engine: it fills Textos with sample texts, and Busca returns the Desc
// values that a substring search finds.
class Subcadena : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        QString motivo;
        if (!base.Abre(&motivo))
            GTEST_SKIP() << motivo.toStdString();
        int i = 0;
        // Several texts have a near miss that only a live wildcard would find: searching "a*b"
        // must leave out "axb", and "#3" must leave out "nº 33", which would match if # stood for
        // a digit.
        for (const char* d : {"l'eau claire", "leau", "50% de agua", "500 de agua", "a*b", "axb", "¿qué?", "quex",
                              "nº #3", "nº 33", "[nota]", "nota", "c:\\dir", "c:dir", "a_b", "L'EAU"}) {
            ++i;
            // The text goes in with the last arg, so a percent sign inside it is not taken for a
            // place marker.
            base.bd.Execute(QStringLiteral("insert into Textos (Index, Desc, Texto) values (%1, %2, 'x');")
                                .arg(i)
                                .arg(base.bd.Cita(QString::fromUtf8(d))));
        }
    }
    QStringList Busca(const QString& texto)
    {
        QStringList r;
        // Ordering by Index returns rows in insertion order, which the expected lists rely on.
        auto rs = base.bd.OpenRecordset(QStringLiteral("select * from Textos where Desc like ")
                                        + CitaPatronSubcadena(base.bd, texto) + QStringLiteral(" order by Index;"));
        for (; !rs->Eof(); rs->MoveNext())
            r << rs->Fields(QStringLiteral("Desc"))->Value().toString();
        return r;
    }

    BasePrueba base{GetParam() == Motor::Servidor};
};

TEST(PatronSubcadena, CorchetesAlrededorDeLosComodines)
{
    // Only the opening bracket is wrapped, so "[e]" becomes "[[]e]"; "]", "%", "_" and the quote
    // pass unchanged.
    EXPECT_EQ(PatronSubcadena(QStringLiteral("a*b?c#d[e]%_'")), QStringLiteral("*a[*]b[?]c[#]d[[]e]%_'*"));
    EXPECT_EQ(PatronSubcadena(QString()), QStringLiteral("**"));
}

TEST_P(Subcadena, EncuentraElTextoTalCual)
{
    struct Caso {
        const char* buscado;
        QStringList halladas;
    };
    // Matching ignores case: "l'eau" finds rows 1 and 16, but not "leau".
    const Caso casos[] = {
        {"l'eau", {QStringLiteral("l'eau claire"), QStringLiteral("L'EAU")}},
        {"50%", {QStringLiteral("50% de agua")}},
        {"a*b", {QStringLiteral("a*b")}},
        {"?", {QString::fromUtf8("¿qué?")}},
        {"#3", {QString::fromUtf8("nº #3")}},
        {"[nota]", {QStringLiteral("[nota]")}},
        {"c:\\dir", {QStringLiteral("c:\\dir")}},
        {"a_b", {QStringLiteral("a_b")}},
        {"zzz", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Busca(QString::fromUtf8(c.buscado)), c.halladas) << c.buscado;
}

INSTANTIATE_TEST_SUITE_P(Motores, Subcadena, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
