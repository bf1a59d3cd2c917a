/*
 * Pins the written forms character by character, then checks both the clamping Deserialize
 * functions and the refusing LectorSerie on good and damaged texts. Several tables also compare
 * what is left unread, since a reader that takes too much or too little spoils the next read. The
 * result globals outlive each test, so Cabeceras and CabeceraComprobada first give
 * SerializeFailedClass a known value.
 */
#include "runtime/Serialize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Serialize, FormasEscritas)
{
    EXPECT_EQ(SerializeLong(42), "42$");
    EXPECT_EQ(SerializeLong(-7), "-7$");
    EXPECT_EQ(SerializeLong(std::numeric_limits<std::int32_t>::min()), "-2147483648$");
    EXPECT_EQ(SerializeString("cFEItem"), "7$cFEItem");
    EXPECT_EQ(SerializeString(""), "0$");
    EXPECT_EQ(SerializeSingle(0.5f), "0.5$");
    EXPECT_EQ(SerializeSingle(-1.0f), "-1$");
    // With seven significant digits the general format changes to an exponent from 1e7 up and
    // below 1e-4, and writes at least two exponent digits.
    EXPECT_EQ(SerializeSingle(1e7f), "1E+07$");
    EXPECT_EQ(SerializeSingle(1e-5f), "1E-05$");
    EXPECT_EQ(SerializeSingle(1234.5f), "1234.5$");
    EXPECT_EQ(SerializeSingle(0.1f), "0.1$");
    // The 9 counts the letters of cFormEdit; the version follows with no mark between, as the
    // length tells where the name ends.
    EXPECT_EQ(SerializeHeader("cFormEdit", 3), "9$cFormEdit3$");
}

TEST(Serialize, IdaYVueltaEnOrden)
{
    // The "$" signs inside must not end the text, and each accented letter must count as one
    // character, not as its UTF-8 bytes.
    const QString texto = QString::fromUtf8("precio: 3$ y 4$ «ñ»");
    QString d = SerializeLong(-123456) + SerializeString(texto) + SerializeSingle(3.25f)
        + SerializeString("") + SerializeLong(0);
    EXPECT_EQ(DeserializeLong(d), -123456);
    EXPECT_EQ(DeserializeString(d), texto);
    EXPECT_EQ(DeserializeSingle(d), 3.25f);
    EXPECT_EQ(DeserializeString(d), "");
    EXPECT_EQ(DeserializeLong(d), 0);
    EXPECT_TRUE(d.isEmpty());
}

TEST(Serialize, SingleVuelveIgual)
{
    // 16777216 needs eight digits, as seven would read back as 16777220. The largest float is
    // written 3.4028235E+38, which as a double lies just above it, so the clamp in ASingle brings
    // it back.
    for (float v : {0.5f, -0.1f, 1.0f / 3.0f, 16777216.0f, 3.4028235e38f, 1.17549435e-38f, 1e-30f, 2.5e12f}) {
        QString d = SerializeSingle(v);
        EXPECT_EQ(DeserializeSingle(d), v) << SerializeSingle(v).toStdString();
        EXPECT_FALSE(SerializeSingle(v).contains(u',')) << v;
    }
}

TEST(Serialize, LecturaDeNumeros)
{
    struct Caso {
        const char* texto;
        double valor;
        const char* resto;
    };
    // Parsing stops at the first character that does not fit, but everything up to the "$" is
    // consumed: "12abc$9$" gives 12 and leaves "9$". In "1.5.3$" the second point is what stops
    // it.
    const Caso casos[] = {
        {".5$", 0.5, ""},
        {"-.5$x", -0.5, "x"},
        {" 1 2 $", 12, ""},
        {"1E+07$", 1e7, ""},
        {"1E-05$", 1e-5, ""},
        {"2.5D2$", 250, ""},
        {"12abc$9$", 12, "9$"},
        {"abc$", 0, ""},
        {"$", 0, ""},
        {"1.5.3$", 1.5, ""},
        {"3E$", 3, ""},
        {"+4$", 4, ""},
    };
    for (const auto& c : casos) {
        QString d = QString::fromLatin1(c.texto);
        EXPECT_FLOAT_EQ(DeserializeSingle(d), float(c.valor)) << c.texto;
        EXPECT_EQ(d, QString::fromLatin1(c.resto)) << c.texto;
    }
}

TEST(Serialize, LongRedondeaAlPar)
{
    struct Caso {
        const char* texto;
        std::int32_t valor;
    };
    // 1E+999999 is beyond even a double: LeeNumero makes it the largest double, and ALong then
    // clamps that to the int32 maximum.
    const Caso casos[] = {
        {"2.5$", 2}, {"3.5$", 4}, {"-2.5$", -2}, {"2.4999$", 2}, {"7$", 7},
        // Out of range: clamped, never an overflow.
        {"1E+30$", std::numeric_limits<std::int32_t>::max()},
        {"-99999999999$", std::numeric_limits<std::int32_t>::min()},
        {"1E+999999$", std::numeric_limits<std::int32_t>::max()},
        {"1E-999999$", 0},
    };
    for (const auto& c : casos) {
        QString d = QString::fromLatin1(c.texto);
        EXPECT_EQ(DeserializeLong(d), c.valor) << c.texto;
    }
}

TEST(Serialize, SinDolarNoConsume)
{
    // One string serves all three reads, so each also depends on the one before having left it
    // whole.
    QString d = "12345";
    EXPECT_EQ(DeserializeLong(d), 0);
    EXPECT_EQ(DeserializeSingle(d), 0.0f);
    EXPECT_EQ(DeserializeString(d), "");
    EXPECT_EQ(d, "12345");
}

TEST(Serialize, LongitudesMalasDeTexto)
{
    struct Caso {
        const char* datos;
        const char* texto;
        const char* resto;
    };
    const Caso casos[] = {
        {"5$abc", "abc", ""},                     // past the end: what there is
        {"-3$abc", "", "abc"},                    // negative: nothing
        {"1E+30$abc", "abc", ""},                 // huge: what there is
        {"99999999999999999999999$ab", "ab", ""}, // huge whole number
        {"2.5$abc", "ab", "c"},                   // a half goes to the even neighbour
        {"x$abc", "", "abc"},                     // not a number: 0
    };
    // The remainder shows that the length itself is consumed even when it yields no characters, as
    // with "-3$abc".
    for (const auto& c : casos) {
        QString d = QString::fromLatin1(c.datos);
        EXPECT_EQ(DeserializeString(d), QString::fromLatin1(c.texto)) << c.datos;
        EXPECT_EQ(d, QString::fromLatin1(c.resto)) << c.datos;
    }
}

TEST(Serialize, Cabeceras)
{
    // A marker that a successful header read must leave in place.
    SerializeFailedClass = "antes";
    QString d = SerializeHeader("cFEItem", 2) + SerializeLong(5);
    EXPECT_EQ(DeserializeHeader(d, "cFEItem", 3), 2);
    EXPECT_EQ(SerializeResult, SerializeCorrecto);
    EXPECT_EQ(SerializeFailedClass, "antes");
    EXPECT_EQ(DeserializeLong(d), 5);

    d = SerializeHeader("cFEItem", 4);
    EXPECT_EQ(DeserializeHeader(d, "cFEItem", 3), -1);
    EXPECT_EQ(SerializeResult, SerializeVersionNueva);
    EXPECT_EQ(SerializeFailedClass, "cFEItem");

    // Letter case counts.
    d = SerializeHeader("cfeitem", 1);
    EXPECT_EQ(DeserializeHeader(d, "cFormEdit", 3), -1);
    EXPECT_EQ(SerializeResult, SerializeOtraClase);
    EXPECT_EQ(SerializeFailedClass, "cFormEdit");

    // A version below zero in a damaged text is still read, as the oldest.
    d = SerializeString("cFEItem") + "-1$" + SerializeLong(8);
    EXPECT_EQ(DeserializeHeader(d, "cFEItem", 3), 0);
    EXPECT_EQ(SerializeResult, SerializeCorrecto);
    EXPECT_EQ(DeserializeLong(d), 8);

    // Without a "$" the name reads as empty and does not match, so the outcome is a foreign class,
    // not a version error.
    d = "basura";
    EXPECT_EQ(DeserializeHeader(d, "cFEItem", 3), -1);
    EXPECT_EQ(SerializeResult, SerializeOtraClase);
}

TEST(Serialize, ContenedorSeDetieneEnElObjetoNuevo)
{
    // A container of items where the second item is of a newer version.
    const QString datos = SerializeHeader("cFormEdit", 1) + SerializeLong(3)
        + SerializeHeader("cFEItem", 1) + SerializeString("uno")
        + SerializeHeader("cFEItem", 9) + SerializeString("dos")
        + SerializeHeader("cFEItem", 1) + SerializeString("tres");
    QString d = datos;
    ASSERT_EQ(DeserializeHeader(d, "cFormEdit", 1), 1);
    const int n = DeserializeLong(d);
    QStringList leidos;
    for (int i = 0; i < n; ++i) {
        // The refused header is already consumed, but its "dos" is still in front, so the text is
        // no longer at the start of an item. Going on would also let the next header overwrite
        // SerializeResult, which the checks below expect to hold the version failure.
        if (DeserializeHeader(d, "cFEItem", 1) < 0)
            break;
        leidos << DeserializeString(d);
    }
    EXPECT_EQ(leidos, QStringList{"uno"});
    EXPECT_EQ(SerializeResult, SerializeVersionNueva);
    EXPECT_EQ(SerializeFailedClass, "cFEItem");
}

TEST(Serialize, LecturaComprobada)
{
    struct Caso {
        QString texto;
        char tipo;  // L long, S single, E 16-bit whole number, T text
        bool bien;
    };
    // Pairs on either side of a limit: 32767 fits 16 bits and 32768 does not, while -32768.4
    // rounds to -32768 and fits. "4$abc" asks for one character more than there is.
    const Caso casos[] = {
        {"42$", 'L', true},          {"2147483648$", 'L', false}, {"-2147483648$", 'L', true},
        {"1E39$", 'S', false},       {"-1E39$", 'S', false},      {"3.5$", 'S', true},
        {"32767$", 'E', true},       {"32768$", 'E', false},      {"-32768.4$", 'E', true},
        {"3$abc", 'T', true},        {"4$abc", 'T', false},       {"-1$", 'T', false},
        {"0$", 'T', true},           {"12", 'L', false},          {"", 'T', false},
    };
    for (const Caso& c : casos) {
        LectorSerie l(c.texto);
        std::int32_t n = 0;
        float f = 0;
        std::int16_t e = 0;
        QString t;
        bool bien = false;
        switch (c.tipo) {
        case 'L': bien = l.Long(n); break;
        case 'S': bien = l.Single(f); break;
        case 'E': bien = l.Entero(e); break;
        default: bien = l.Texto(t); break;
        }
        EXPECT_EQ(bien, c.bien) << c.texto.toStdString();
        // A failed read consumes nothing; a good one all of it.
        EXPECT_EQ(l.Posicion(), bien ? c.texto.size() : 0) << c.texto.toStdString();
    }
}

TEST(Serialize, CabeceraComprobada)
{
    SerializeFailedClass.clear();
    // The reader keeps only a view; it stays valid here because QStringLiteral holds its
    // characters in static data. Version 3 with a maximum of 3 shows that the limit itself is
    // accepted.
    LectorSerie a(QStringLiteral("4$cFoo3$resto"));
    EXPECT_EQ(a.Cabecera("cFoo", 3), 3);
    EXPECT_EQ(SerializeResult, 0);
    EXPECT_EQ(a.Quedan(), 5);
    LectorSerie b(QStringLiteral("4$cFoo4$"));
    EXPECT_EQ(b.Cabecera("cFoo", 3), -1);
    EXPECT_EQ(SerializeResult, 2);
    // Nine characters are announced and four remain, so the name cannot be read and the header
    // counts as damaged.
    LectorSerie c(QStringLiteral("9$cFoo"));
    EXPECT_EQ(c.Cabecera("cFoo", 3), -1);
    EXPECT_EQ(SerializeResult, 1);
    EXPECT_EQ(SerializeFailedClass, QStringLiteral("cFoo"));
}
