/*
 * Checks the conversions, page rules and list handling of the options logic, along with the
 * reading and sorting of the province list. Most tests walk a table of inputs and expected
 * results, printing the inputs when a row fails. Page checks are compared twice: by the message
 * text, which MensajeDe looks up, and by the control they name. The creator test starts each
 * scenario from a complete record, because ValidaCreador may change the one it receives.
 */
#include "options/LogicaOpciones.h"

#include "options/TextosOpciones.h"
#include "runtime/Cp1252.h"
#include "testsupport/Prueba.h"

#include <gtest/gtest.h>

namespace {

// The built-in text of a broken rule, empty when none.
QString MensajeDe(const FalloHoja& f)
{
    // Entry numbers start at 1, since 0 means that no rule was broken, hence the subtraction to
    // get the list index.
    return f ? TextosOpcionesOriginales().value(f.texto - 1) : QString();
}

TEST(LogicaOpciones, MargenesEnCentimetrosYTwips)
{
    // Shown with a decimal comma; read with a comma or a point.
    EXPECT_EQ(TwipsACm(720), QStringLiteral("1,27"));
    EXPECT_EQ(TwipsACm(0), QStringLiteral("0,00"));
    EXPECT_EQ(TwipsACm(1440), QStringLiteral("2,54"));
    // Halves go up here: "1,5" is 850.5 twips and gives 851, ",5" is 283.5 and gives 284. "1,5,2"
    // has two commas, so neither becomes a point and only the 1 counts, giving 567.
    const struct {
        const char* texto;
        float twips;
    } casos[] = {{"1.27", 720}, {"1,27", 720}, {"2.54", 1440}, {"1,5", 851}, {"1.5", 851}, {"abc", 0},
                 {"", 0},       {" 3", 1701},  {"1,5,2", 567}, {",5", 284}};
    for (const auto& c : casos)
        EXPECT_EQ(CmATwips(QString::fromLatin1(c.texto)), c.twips) << c.texto;
    // What is shown of the usual margins reads back as the same twips.
    for (float t : {0.f, 567.f, 720.f, 1134.f, 1440.f, 5670.f})
        EXPECT_EQ(CmATwips(TwipsACm(t)), t) << t;
}

TEST(LogicaOpciones, NumerosDeCajaRedondeanAlPar)
{
    // Ties go to the even neighbour on both sides of zero, so "-1.5" gives -2. A leading zero does
    // not make the number octal, and a number too large stops at the 32-bit maximum instead of
    // wrapping.
    const struct {
        const char* texto;
        std::int32_t valor;
    } casos[] = {{"2.5", 2}, {"3.5", 4}, {"08001", 8001}, {"40", 40},
                 {"", 0},    {"x", 0},   {"-1.5", -2},    {"1e99", 2147483647}};
    for (const auto& c : casos)
        EXPECT_EQ(EnteroDeCaja(QString::fromLatin1(c.texto)), c.valor) << c.texto;
}

TEST(LogicaOpciones, LaListaDeDiasSigueAlMes)
{
    // The rows cover a list that grows, shrinks or keeps its length, with the selected day inside
    // the new month, past its end, or missing. With 31 entries and position 30 selected, a month
    // of 30 days leaves position 29.
    const struct {
        ListaDias antes;
        int dias;
        ListaDias despues;
    } casos[] = {
        {{0, -1}, 31, {31, 0}}, // first filling
        {{31, 30}, 30, {30, 29}}, // 31 October, then November
        {{30, 29}, 28, {28, 27}}, // then February of a common year
        {{28, 27}, 31, {31, 27}}, // a day that exists stays
        {{31, 9}, 28, {28, 9}},   {{31, -1}, 30, {30, 0}}, {{30, 5}, 30, {30, 5}},
    };
    for (const auto& c : casos) {
        // The two fields are compared one by one because ListaDias has no equality operator.
        const ListaDias r = AjustaDias(c.antes, c.dias);
        EXPECT_EQ(r.entradas, c.despues.entradas) << c.antes.entradas << "/" << c.dias;
        EXPECT_EQ(r.seleccion, c.despues.seleccion) << c.antes.entradas << "/" << c.dias;
    }
}

TEST(LogicaOpciones, DefectosDeLosTests)
{
    const QString vacio = QStringLiteral("Debe indicar el tiempo máximo de realización del test por defecto. Puede "
                                         "rellenarlo como 0, lo que indicará que los tests no tendrán límite de tiempo "
                                         "por defecto.");
    const QString rango = QStringLiteral(
        "El tiempo máximo de realización del test por defecto debe ser un número de minutos entre 0 y 500.");
    // An empty message with control -1 is the result of a page that passes. The boxes' texts go
    // through fromLatin1, so they must stay plain ASCII, while the accented messages are
    // QStringLiteral.
    const struct {
        const char* tiempo;
        const char* fallos;
        QString mensaje;
        int control;
    } casos[] = {
        {"", "4", vacio, 0},
        {"501", "4", rango, 0},
        {"-1", "4", rango, 0},
        {"abc", "4", rango, 0},
        {"0", "4", {}, -1},
        {"500", "999", {}, -1},
        {"40", "", QStringLiteral("Debe indicar el número de fallos permitidos por defecto."), 1},
        {"40", "x", QStringLiteral("El número de fallos permitidos por defecto introducido no es correcto."), 1},
        {"40", "1000",
         QStringLiteral("El número de fallos permitidos por defecto debe estar comprendido entre 0 y 999."), 1},
        {"", "1000", vacio, 0}, // the first box first
    };
    for (const auto& c : casos) {
        const FalloHoja f = ValidaDefectosTests(QString::fromLatin1(c.tiempo), QString::fromLatin1(c.fallos));
        // For the time box, text that isn't a number and a number out of range share one message;
        // the errors box has a separate one for each.
        EXPECT_EQ(MensajeDe(f), c.mensaje) << c.tiempo << " " << c.fallos;
        EXPECT_EQ(f.control, c.control) << c.tiempo << " " << c.fallos;
    }
}

TEST(LogicaOpciones, OpcionesDelAulaGuardanLoQueNoConoce)
{
    EXPECT_TRUE(TieneOpcionAula(QStringLiteral("Preg2"), QStringLiteral("Preg2")));
    // Case is ignored, and the value after the equals sign takes no part in the comparison.
    EXPECT_TRUE(TieneOpcionAula(QStringLiteral("PREG2=1"), QStringLiteral("Preg2")));
    // The name keeps its blanks: " Preg2" is another name.
    EXPECT_TRUE(TieneOpcionAula(QStringLiteral("BarraPregs, Preg2"), QStringLiteral("BarraPregs")));
    EXPECT_FALSE(TieneOpcionAula(QStringLiteral("BarraPregs, Preg2"), QStringLiteral("Preg2")));
    // A comma inside quotes does not end the item.
    EXPECT_FALSE(TieneOpcionAula(QStringLiteral("Foo=\"a,Preg2\""), QStringLiteral("Preg2")));
    // The quotes are still in the item after splitting, so joining the items again gives back the
    // same text.
    EXPECT_EQ(ElementosOpcionesAula(QStringLiteral("A=\"x,y\",B")), (QStringList{"A=\"x,y\"", "B"}));

    // The two flags are the boxes for BarraPregs and Preg2, and missing options are added in that
    // order. In the last row " Preg2" starts with a blank, so it counts as unknown and is kept,
    // and a plain Preg2 is added after it. "preg2" matches its option and keeps the case it was
    // written in.
    const struct {
        const char* lista;
        bool barra, preg2;
        const char* resultado;
    } casos[] = {
        {"Preg2=1,Foo=2", false, true, "Preg2=1,Foo=2"},
        {"Preg2=1,Foo=2", false, false, "Foo=2"},
        {"Preg2=1,Foo=2", true, true, "Preg2=1,Foo=2,BarraPregs"},
        {"Foo=\"a,b\"", true, false, "Foo=\"a,b\",BarraPregs"},
        {"", false, false, ""},
        {"", true, true, "BarraPregs,Preg2"},
        {"preg2", false, true, "preg2"},
        {"BarraPregs, Preg2", false, true, " Preg2,Preg2"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ListaOpcionesAula(QString::fromLatin1(c.lista),
                                    {{QStringLiteral("BarraPregs"), c.barra}, {QStringLiteral("Preg2"), c.preg2}}),
                  QString::fromLatin1(c.resultado))
            << c.lista << c.barra << c.preg2;
}

TEST(LogicaOpciones, LimitesDelAula)
{
    EXPECT_EQ(HorasYMinutos(QStringLiteral("150")), (std::pair<int, int>(2, 30)));
    // Rounding comes before the split: 59.6 becomes 60 minutes, which is one hour and none left
    // over, not 0 hours and 60 minutes.
    EXPECT_EQ(HorasYMinutos(QStringLiteral("59.6")), (std::pair<int, int>(1, 0)));
    EXPECT_EQ(HorasYMinutos(QStringLiteral("x")), (std::pair<int, int>(0, 0)));
    EXPECT_EQ(MinutosDeLimite(QStringLiteral("2"), QStringLiteral("30")), QStringLiteral("150"));
    const QString tests = QStringLiteral("El límite de tests debe ser un número entre 1 y 999.");
    const QString horas = QStringLiteral("El límite de horas debe ser un número entre 0 y 99.");
    const QString minutos = QStringLiteral("El límite de minutos debe ser un número entre 0 y 59.");
    const QString cero = QStringLiteral(
        "El límite de tiempo debe ser mayor que 0. Especifique un límite de horas o minutos.");
    // A limit that is switched off is not checked, so "0" tests passes when its flag is false.
    // Hours of "0" with minutes of "x" report the minutes, because the ranges are checked before
    // the rule against a total of zero.
    const struct {
        bool conTests;
        const char* t;
        bool conTiempo;
        const char* h;
        const char* m;
        QString mensaje;
        int control;
    } casos[] = {
        {true, "0", false, "0", "0", tests, 0},   {true, "1000", false, "", "", tests, 0},
        {true, "", false, "", "", tests, 0},      {false, "0", false, "0", "0", {}, -1},
        {true, "999", true, "0", "0", cero, 1},   {false, "", true, "100", "0", horas, 1},
        {false, "", true, "1", "60", minutos, 2}, {false, "", true, "0", "x", minutos, 2},
        {false, "", true, "0", "1", {}, -1},      {true, "3", true, "2", "30", {}, -1},
    };
    for (const auto& c : casos) {
        const FalloHoja f = ValidaLimites(c.conTests, QString::fromLatin1(c.t), c.conTiempo, QString::fromLatin1(c.h),
                                          QString::fromLatin1(c.m));
        EXPECT_EQ(MensajeDe(f), c.mensaje) << c.t << " " << c.h << " " << c.m;
        EXPECT_EQ(f.control, c.control) << c.t << " " << c.h << " " << c.m;
    }
}

TEST(LogicaOpciones, ListaDeProvincias)
{
    CarpetaTemporal t;
    // The text is encoded as Windows-1252 before writing, so the accented names show that the
    // reader decodes that code page. The second line also has a blank before its number, a
    // fraction that rounds from 5.6 to 6, and a fourth field that is ignored.
    t.Escribe(QStringLiteral("p.ini"), ACp1252(QStringLiteral("8,B,Barcelona\r\n 5.6,AV,Ávila,extra\r\n0,UE,<Unión "
                                                              "Europea>\r\n99,EX,<Extranjero>\r\n")));
    std::vector<Provincia> p;
    ASSERT_TRUE(LeeProvincias(t.Ruta(QStringLiteral("p.ini")), p));
    // ASSERT stops the test here when the count is wrong, so the indexing below never runs past
    // the end.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1].nombre, QStringLiteral("Ávila"));
    EXPECT_EQ(p[1].numero, 6);
    OrdenaProvincias(p);
    QStringList nombres;
    for (const Provincia& x : p)
        nombres << x.nombre;
    // The two entries in angle brackets come first, which ValidaCreador relies on when it takes
    // positions from 2 up as Spanish. Ávila goes before Barcelona, where an order by character
    // code would put it last.
    EXPECT_EQ(nombres, (QStringList{"<Extranjero>", "<Unión Europea>", "Ávila", "Barcelona"}));

    // A line without its fields ends the list as a failure; what came before stays.
    t.Escribe(QStringLiteral("q.ini"), "8,B,Barcelona\r\n\r\n9,C,Cuenca\r\n");
    // Emptied first so that the size checked afterwards counts only what the next read leaves.
    p.clear();
    EXPECT_FALSE(LeeProvincias(t.Ruta(QStringLiteral("q.ini")), p));
    ASSERT_EQ(p.size(), 1u);
    p.clear();
    // A file that does not exist is also a failure, and leaves no entries.
    EXPECT_FALSE(LeeProvincias(t.Ruta(QStringLiteral("no.ini")), p));
    EXPECT_TRUE(p.empty());
}

TEST(LogicaOpciones, ReglasDelCreador)
{
    // The values follow the field order of CamposCreador, with the postal code before the country.
    // Province 0 is outside Spain, so the country given here is really checked.
    const CamposCreador completo{QStringLiteral("Centro"),
                                 QStringLiteral("C/ Mayor"),
                                 QStringLiteral("Ávila"),
                                 QStringLiteral("05001"),
                                 QStringLiteral("Francia"),
                                 QStringLiteral("920"),
                                 0};
    CamposCreador d = completo;
    // False means that no rule was broken, because FalloHoja converts to true when it carries a
    // message.
    EXPECT_FALSE(ValidaCreador(d));
    EXPECT_EQ(d.pais, QStringLiteral("Francia"));
    // A Spanish province fixes the country, without a message.
    d.provincia = 3;
    EXPECT_FALSE(ValidaCreador(d));
    EXPECT_EQ(d.pais, QStringLiteral("España"));
    // Abroad, the country cannot be Spain, in any case.
    d = completo;
    d.pais = QStringLiteral("ESPAÑA");
    // The capitals, Ñ included, must match the lower-case name in the check, so this also covers
    // case folding beyond ASCII.
    FalloHoja f = ValidaCreador(d);
    EXPECT_EQ(MensajeDe(f), QStringLiteral("Si selecciona <Unión Europea> o <Extranjero>, el país del creador debe ser "
                                           "diferente a España. Si el país del creador es España, debe seleccionar la "
                                           "provincia."));
    EXPECT_EQ(f.control, 4);
    // Blanks are a value; only an empty box is refused, in the page's order.
    d = completo;
    d.nombre = QStringLiteral("  ");
    EXPECT_FALSE(ValidaCreador(d));
    d = completo;
    // Two rules are broken at once, province and telephone, and the earlier one in the page's
    // order is reported.
    d.provincia = -1;
    d.tlf.clear();
    EXPECT_EQ(ValidaCreador(d).control, 3);
    d = completo;
    d.tlf.clear();
    EXPECT_EQ(ValidaCreador(d).control, 6);
    d = completo;
    // An empty country is refused only because the province is abroad; with a Spanish one it would
    // be filled in.
    d.pais.clear();
    EXPECT_EQ(ValidaCreador(d).control, 4);
}

} // namespace
