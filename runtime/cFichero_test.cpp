/*
 * Checks the card-file engine by writing small files byte by byte and looking up the texts they
 * should give. Entrada and Cuenta build the layout by hand, so the reader is tested apart from
 * Compone, which has its own round trip. The cases cover aliases, equal names, the limits of the
 * tables, odd number fields and damaged files. Failed opens must report false and leave no entries
 * of the file behind.
 */
#include "runtime/cFichero.h"

#include "runtime/Cp1252.h"
#include "testsupport/Prueba.h"

#include <gtest/gtest.h>

namespace {

// One entry in the file layout: name length (2), name, text length (5), text, CR LF.
QByteArray Entrada(const QByteArray& nombre, const QByteArray& texto)
{
    // Entrada("frmA", "a") gives "4 frmA1    a" and the line end. Sizes are in bytes, so accented
    // text must be converted before it gets here.
    return QByteArray::number(nombre.size()).leftJustified(2, ' ') + nombre
        + QByteArray::number(texto.size()).leftJustified(5, ' ') + texto + "\r\n";
}

QByteArray Cuenta(const QByteArray& campo)
{
    return campo.leftJustified(5, ' ') + "\r\n";
}

// One cFichero serves every Abre of a test, so a second open also shows that nothing of the first
// remains.
class FicheroTest : public ::testing::Test {
protected:
    bool Abre(const QByteArray& datos)
    {
        dir.Escribe(QStringLiteral("prueba.fc"), datos);
        return fc.OpenFile(dir.Ruta(QStringLiteral("prueba.fc")));
    }
    QString Texto(const QString& nombre)
    {
        const auto e = fc.SrchNtry(nombre);
        // The marker keeps a missing entry apart from one whose text is empty.
        return e < 0 ? QStringLiteral("<ninguna>") : fc.GetTxt(e);
    }

    CarpetaTemporal dir;
    cFichero fc;
};

TEST_F(FicheroTest, ReadsAccentedTextsInWindows1252AndAliases)
{
    const QByteArray texto = ACp1252(QStringLiteral("Caption: Configuración\r\nlblMsg.Caption: ¿Está seguro? €"));
    // The count is 3 for four entries because the nameless one is not counted. The alias is spelt
    // in capitals to show that its target is matched without regard to case.
    ASSERT_TRUE(Abre(Cuenta("3") + Entrada("", "PRINCIPAL") + Entrada("frmOpciones", texto)
                     + Entrada("frmOtro", "@@FRMOPCIONES") + Entrada("Globales", ACp1252(QStringLiteral("Consts(1): Sí")))));
    EXPECT_TRUE(fc.IsOpenFile());
    EXPECT_EQ(Texto(QStringLiteral("frmopciones")),
              QStringLiteral("Caption: Configuración\r\nlblMsg.Caption: ¿Está seguro? €"));
    EXPECT_EQ(Texto(QStringLiteral("frmOtro")), Texto(QStringLiteral("frmOpciones")));
    EXPECT_EQ(Texto(QStringLiteral("GLOBALES")), QStringLiteral("Consts(1): Sí"));
    EXPECT_EQ(Texto(QStringLiteral(" <Ficha principal>")), QStringLiteral("PRINCIPAL"));
    EXPECT_EQ(fc.SrchNtry(QStringLiteral("frmNoEsta")), -1);
}

TEST_F(FicheroTest, ComposedFileReadsBackTheSameEntries)
{
    const QByteArray datos = cFichero::Compone(QStringLiteral("Título"),
                                               {{QStringLiteral("frmA"), QStringLiteral("Caption: Añadir")},
                                                {QStringLiteral("frmB"), QStringLiteral("@@frmA")},
                                                {QStringLiteral("módulo"), QStringLiteral("x\r\ny")}});
    ASSERT_TRUE(Abre(datos));
    EXPECT_EQ(Texto(QStringLiteral("frmB")), QStringLiteral("Caption: Añadir"));
    // The line break inside the text survives because texts are cut by length, not by line.
    EXPECT_EQ(Texto(QStringLiteral("MÓDULO")), QStringLiteral("x\r\ny"));
    EXPECT_EQ(Texto(QString()), QStringLiteral("Título"));
}

TEST_F(FicheroTest, CountField)
{
    struct Caso {
        QByteArray campo;
        bool abre;
    };
    // Blanks may surround the number, but signs, leading zeros, decimals, exponents and an empty
    // field are refused.
    const Caso casos[] = {
        {"0    ", true}, {"    1", true}, {"  1  ", true}, {"01   ", false}, {"+1   ", false},
        {"-1   ", false}, {"1.0  ", false}, {"1e0  ", false}, {"     ", false}, {"x    ", false},
    };
    for (const Caso& c : casos) {
        // There is one named entry, so a count of 1 reads everything and a count of 0 stops after
        // the nameless entry.
        const QByteArray datos = c.campo + "\r\n" + Entrada("", "main") + Entrada("frmA", "a");
        EXPECT_EQ(Abre(datos), c.abre) << c.campo.constData();
        EXPECT_EQ(fc.IsOpenFile(), c.abre) << c.campo.constData();
    }
    // "0" announces the nameless entry only: "frmA" stays unread.
    ASSERT_TRUE(Abre(Cuenta("0") + Entrada("", "main") + Entrada("frmA", "a")));
    EXPECT_EQ(fc.SrchNtry(QStringLiteral("frmA")), -1);
}

TEST_F(FicheroTest, FileAnnouncingMoreEntriesThanItHoldsFails)
{
    // A count of 3 asks for four entries; the third read runs past the end.
    EXPECT_FALSE(Abre(Cuenta("3") + Entrada("", "m") + Entrada("frmA", "a")));
    EXPECT_FALSE(fc.IsOpenFile());
    // frmA was already stored when the read failed, so its absence shows that OpenFile reset the
    // tables.
    EXPECT_EQ(fc.SrchNtry(QStringLiteral("frmA")), -1);
    // Fewer announced than held: read up to the announced number.
    ASSERT_TRUE(Abre(Cuenta("1") + Entrada("", "m") + Entrada("frmA", "a") + Entrada("frmB", "b")));
    EXPECT_EQ(Texto(QStringLiteral("frmA")), QStringLiteral("a"));
    EXPECT_EQ(fc.SrchNtry(QStringLiteral("frmB")), -1);
}

TEST_F(FicheroTest, NamelessEntryOnlyChangesTheMainText)
{
    // The second nameless entry counts towards the 3 but adds no entry: it replaces "uno" with
    // "dos".
    ASSERT_TRUE(Abre(Cuenta("3") + Entrada("", "uno") + Entrada("frmA", "a") + Entrada("", "dos")
                     + Entrada("frmB", "b")));
    EXPECT_EQ(Texto(QStringLiteral(" <Ficha principal>")), QStringLiteral("dos"));
    EXPECT_EQ(Texto(QStringLiteral("frmA")), QStringLiteral("a"));
    EXPECT_EQ(Texto(QStringLiteral("frmB")), QStringLiteral("b"));
}

TEST_F(FicheroTest, AliasMustNameAnEarlierEntry)
{
    // frmB is read while frmA is still ahead in the file, so the search for its target finds
    // nothing.
    EXPECT_FALSE(Abre(Cuenta("2") + Entrada("", "") + Entrada("frmB", "@@frmA") + Entrada("frmA", "a")));
    EXPECT_FALSE(fc.IsOpenFile());
    // An alias naming itself names nothing read before it.
    EXPECT_FALSE(Abre(Cuenta("1") + Entrada("", "") + Entrada("frmA", "@@frmA")));
    // The alias reaches the main text through its stand-in name.
    ASSERT_TRUE(Abre(Cuenta("1") + Entrada("", "main") + Entrada("frmA", "@@ <Ficha principal>")));
    EXPECT_EQ(Texto(QStringLiteral("frmA")), QStringLiteral("main"));
}

// Both entries are stored, but the chain runs from newest to oldest, so any spelling of the name
// meets "segunda" first.
TEST_F(FicheroTest, LaterOfTwoNamesDifferingInCapitalsWins)
{
    ASSERT_TRUE(Abre(Cuenta("2") + Entrada("", "") + Entrada("frmA", "primera") + Entrada("FRMa", "segunda")));
    EXPECT_EQ(Texto(QStringLiteral("frma")), QStringLiteral("segunda"));
    EXPECT_EQ(Texto(QStringLiteral("frmA")), QStringLiteral("segunda"));
}

// The nameless entry takes one of the 5000 slots, which leaves 4999 for names.
TEST_F(FicheroTest, AtMost4999NamedEntries)
{
    auto archivo = [](int n) {
        QByteArray d = Cuenta(QByteArray::number(n)) + Entrada("", "");
        for (int i = 0; i < n; ++i)
            d += Entrada("f" + QByteArray::number(i), "t");
        return d;
    };
    ASSERT_TRUE(Abre(archivo(4999)));
    // Names run from f0 to f4998, so this is the last one that fits.
    EXPECT_EQ(Texto(QStringLiteral("f4998")), QStringLiteral("t"));
    EXPECT_FALSE(Abre(archivo(5000)));
    EXPECT_FALSE(fc.IsOpenFile());
    // A failed file leaves nothing behind for the next one.
    ASSERT_TRUE(Abre(archivo(4999)));
}

// The first entry has a blank name length and a text length of 00000, so both are empty. In the
// second, "4 " takes the name frmA and "1 x  " takes the one-byte text.
TEST_F(FicheroTest, LengthFieldsSpellTheirLeadingNumber)
{
    // "4 x" is 4 (the blank is skipped, the rest ignored); "  " is 0.
    ASSERT_TRUE(Abre(Cuenta("1") + "  " + "00000" + "\r\n" + "4 frmA" + "1 x  " + "a\r\n"));
    EXPECT_EQ(Texto(QStringLiteral("frmA")), QStringLiteral("a"));
    // A negative length is no length.
    EXPECT_FALSE(Abre(Cuenta("0") + "-1" + "00000\r\n"));
}

TEST_F(FicheroTest, DamagedFilesFailWithoutHarm)
{
    // The count takes 7 bytes and the first entry 10, so the cut at 12 below falls after three of
    // the five bytes of its text length.
    const QByteArray bueno = Cuenta("1") + Entrada("", "m") + Entrada("frmA", "texto");
    // The case with 99999 has a valid count and fails only when the second entry is read; the one
    // with zero bytes fails at the count, as they are not digits.
    const QByteArray casos[] = {
        QByteArray(),
        "1",
        bueno.left(bueno.size() - 1),                         // last CR LF cut short
        bueno.left(12),                                       // inside the first entry
        Cuenta("0") + "2 ab99999" + "corto\r\n",             // text length past the end
        Cuenta("0") + "99" + "nombre",                        // name length past the end
        Cuenta("99999") + Entrada("", "m"),                   // far more entries than bytes
        QByteArray(5, '\0') + "\r\n",
    };
    for (const QByteArray& c : casos) {
        EXPECT_FALSE(Abre(c)) << c.toHex().constData();
        EXPECT_FALSE(fc.IsOpenFile());
        EXPECT_EQ(fc.SrchNtry(QStringLiteral("frmA")), -1);
    }
}

TEST_F(FicheroTest, MissingFileAndClosing)
{
    EXPECT_FALSE(fc.OpenFile(dir.Ruta(QStringLiteral("no-existe.fc"))));
    EXPECT_FALSE(fc.OpenFile(dir.Ruta()));
    EXPECT_FALSE(fc.IsOpenFile());
    fc.CloseFile(); // nothing open: nothing happens
    EXPECT_FALSE(fc.IsOpenFile());

    ASSERT_TRUE(Abre(Cuenta("1") + Entrada("", "m") + Entrada("frmA", "a")));
    fc.CloseFile();
    EXPECT_FALSE(fc.IsOpenFile());
    EXPECT_EQ(fc.SrchNtry(QStringLiteral("frmA")), -1);
    // After CloseFile even the nameless entry is gone, whereas a failed open leaves a fresh one.
    EXPECT_EQ(fc.SrchNtry(QString()), -1);
}

TEST_F(FicheroTest, NewFileHoldsOnlyItsTitle)
{
    fc.NewFile(QStringLiteral("título"));
    // NewFile gives the file no name, and IsOpenFile goes by the name alone.
    EXPECT_FALSE(fc.IsOpenFile());
    EXPECT_EQ(Texto(QString()), QStringLiteral("TÍTULO"));
    fc.NewFile(QString());
    EXPECT_EQ(Texto(QStringLiteral(" <FICHA PRINCIPAL>")), QStringLiteral("NUEVO FICHERO"));
    // -1 is what SrchNtry returns for a missing name; passing it on unchecked raises an error
    // instead of indexing the table.
    EXPECT_THROW(fc.GetTxt(-1), std::exception);
}

} // namespace
