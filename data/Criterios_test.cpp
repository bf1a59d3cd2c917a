// Search criteria evaluated in memory.
#include "data/Criterios.h"
#include "runtime/ErrorEjecucion.h"

#include <QDateTime>
#include <QHash>
#include <gtest/gtest.h>

namespace {

const QHash<QString, QVariant>& Fila()
{
    static const QHash<QString, QVariant> f = {
        {QStringLiteral("nombre"), QStringLiteral("Luz and Sol")},
        {QStringLiteral("titulo"), QStringLiteral("O'Neil *50%* [x]")},
        {QStringLiteral("nota"), 7.5},
        {QStringLiteral("cuenta"), 12},
        {QStringLiteral("activo"), true},
        {QStringLiteral("fecha"), QDateTime(QDate(2008, 3, 7), QTime(9, 5))},
        {QStringLiteral("fechatexto"), QStringLiteral("2008-03-07 09:05:00")},
        {QStringLiteral("vacio"), QVariant()},
        {QStringLiteral("[desc]"), QStringLiteral("descripción")},
        {QStringLiteral("p.cod"), 3},
    };
    return f;
}

bool Cumple(const char* criterio)
{
    const cCriterio c(QString::fromUtf8(criterio));
    return c.Cumple([](const QString& n) {
        const QString k = n.toLower();
        if (!Fila().contains(k)) throw ErrorEjecucion(3070, n);
        return Fila().value(k);
    });
}

struct Caso {
    const char* criterio;
    bool esperado;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.criterio; }

class Criterio : public ::testing::TestWithParam<Caso> {};

TEST_P(Criterio, SeEvaluaComoElMotor)
{
    EXPECT_EQ(Cumple(GetParam().criterio), GetParam().esperado) << GetParam().criterio;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Criterio,
    ::testing::Values(
        Caso{"Nombre = 'luz AND sol'", true}, Caso{"Nombre = \"Luz and Sol\"", true}, Caso{"Nombre <> 'x'", true},
        Caso{"Titulo = 'O''Neil *50%* [x]'", true}, Caso{"Titulo like 'o''neil*'", true},
        Caso{"Titulo like '*[*]*'", true}, Caso{"Titulo like '*[?]*'", false}, Caso{"Titulo like 'O?Neil*'", true},
        Caso{"Nombre like 'L*'", true}, Caso{"Nombre not like 'L*'", false}, Caso{"Cuenta like '1#'", true},
        Caso{"Nota > 7", true}, Caso{"Nota >= 7.5", true}, Caso{"Nota < 7.5", false}, Caso{"Nota <= -1", false},
        Caso{"Cuenta = 12 and Nota = 7.5", true}, Caso{"Cuenta = 1 or Nota = 7.5", true},
        Caso{"not (Cuenta = 12)", false}, Caso{"(Cuenta = 1 or Cuenta = 12) and not Activo = False", true},
        Caso{"Activo = True", true}, Caso{"Activo = -1", true}, Caso{"Activo", true}, Caso{"Activo = 0", false},
        Caso{"Fecha = #3/7/2008 9:05#", true}, Caso{"Fecha > #3/6/2008#", true}, Caso{"Fecha < #03/07/2008#", false},
        Caso{"FechaTexto = #3/7/2008 9:05:00#", true}, Caso{"Fecha = #3/7/2008 9:05:00 AM#", true},
        Caso{"Fecha < #3/7/2008 9:05 PM#", true}, Caso{"Fecha = #2008-03-07 09:05#", true},
        Caso{"Fecha > #3/7/08#", true}, Caso{"FechaTexto = #3/7/2008 9:05 am#", true},
        Caso{"Vacio = Null", false}, Caso{"Vacio is null", true}, Caso{"Vacio is not null", false},
        Caso{"Vacio = 'x' or Cuenta = 12", true}, Caso{"not Vacio = 'x'", false},
        Caso{"[Desc] = 'DESCRIPCIÓN'", true}, Caso{"[Desc] < 'e'", true}, Caso{"[Desc] > 'Dz'", false},
        Caso{"Nombre < 'Ñ'", true}, Caso{"[Desc] = 'descripcion'", false}, Caso{"'Ábaco' < 'b'", true},
        Caso{"'ña' < 'o'", true}, Caso{"'ña' > 'NZ'", true}, Caso{"P.Cod = 3", true}, Caso{"Cuenta = '12'", true}));

TEST(Criterio, TextoQueNoSePuedeLeer)
{
    for (const char* malo : {"Nombre = 'abierto", "Nota >", "(Nota = 1", "Fecha = #3/7/2008", "Nota = 1 1",
                             "Fecha = #2/30/2008#", "Fecha = #13:05 PM#", "Fecha = #hoy#"}) {
        try {
            cCriterio c{QString::fromUtf8(malo)};
            FAIL() << malo;
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), 3077) << malo;
        }
    }
}

TEST(Criterio, VariasCondicionesInclusoDentroDeUnTexto)
{
    EXPECT_TRUE(VariasCondiciones(QStringLiteral("Nombre = 'Luz and Sol'")));
    EXPECT_TRUE(VariasCondiciones(QStringLiteral("a = 1 OR b = 2")));
    EXPECT_FALSE(VariasCondiciones(QStringLiteral("Grupo = Orx")));
    EXPECT_FALSE(VariasCondiciones(QStringLiteral("Band = 1")));
}

} // namespace
