// Literals of outside values in each dialect.
#include "data/Citas.h"
#include "data/cParser.h"
#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

namespace {

// The kinds used here are 0 for Access, 1 for SQL Server and 2 for MySQL; only the last escapes
// backslashes and takes dates in format 2.
cParser Opciones(int kind)
{
    cParser p;
    p.DatasourceType = kind;
    p.BackslashEscapes = kind == 2;
    p.DateFormat = kind == 2 ? 2 : 1;
    return p;
}

TEST(Citas, TextosNumerosFechasYSiNo)
{
    const cParser access = Opciones(0), mysql = Opciones(2), sqlserver = Opciones(1);
    EXPECT_EQ(CitaSQL(QStringLiteral("O'Neil"), access, true), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(CitaSQL(QStringLiteral("O'Neil"), mysql, false), QStringLiteral("'O''Neil'"));
    // Without backslash escapes the text passes unchanged; with them, in the next line, its bytes
    // 61, 5c and 62 are written in hex.
    EXPECT_EQ(CitaSQL(QStringLiteral("a\\b"), access, true), QStringLiteral("'a\\b'"));
    EXPECT_EQ(CitaSQL(QStringLiteral("a\\b"), mysql, false), QStringLiteral("_utf8mb4 X'615c62'"));
    EXPECT_EQ(CitaSQL(QStringLiteral("la Desc"), mysql, false), QStringLiteral("'la Desc'"));
    EXPECT_EQ(CitaSQL(QVariant(), access, true), QStringLiteral("Null"));
    EXPECT_EQ(CitaSQL(42, access, true), QStringLiteral("42"));
    EXPECT_EQ(CitaSQL(-2.5, access, true), QStringLiteral("-2.5"));
    // Yes has a form of its own in the file, -1, whatever the options say.
    EXPECT_EQ(CitaSQL(true, access, true), QStringLiteral("-1"));
    EXPECT_EQ(CitaSQL(true, mysql, false), QStringLiteral("True"));
    EXPECT_EQ(CitaSQL(false, sqlserver, false), QStringLiteral("0"));
    const QDateTime f(QDate(2008, 3, 7), QTime(9, 5));
    EXPECT_EQ(CitaSQL(f, access, true), QStringLiteral("'2008-03-07 09:05:00'"));
    EXPECT_EQ(CitaSQL(f, mysql, false), QStringLiteral("'2008-03-07 09:05:00'"));
    // The same options as two lines above: the flag alone turns the quoted form into the one
    // between # signs.
    EXPECT_EQ(CitaSQL(f, access, false), QStringLiteral("#3/7/2008 9:05:00#"));
    EXPECT_EQ(CitaSQL(f, sqlserver, false), QStringLiteral("'2008-03-07T09:05:00'"));
    // A date without a time is written as its midnight.
    EXPECT_EQ(CitaSQL(QDate(2008, 3, 7), mysql, false), QStringLiteral("'2008-03-07 00:00:00'"));
}

// A NUL inside a typed text would end the statement early on either engine:
// the text is refused with a message in Spanish, whatever the dialect.
TEST(Citas, TextoConNuloSeRechaza)
{
    // The NUL stands in the middle, alone, and after a backslash. The last case proves that the
    // refusal comes before the hex form, which would otherwise encode the NUL and let it through.
    const QString textos[] = {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QString(QChar(0)),
                              QStringLiteral("a\\b") + QChar(0)};
    for (const int kind : {0, 1, 2})
        for (const bool sqlite : {true, false})
            for (const QString& t : textos) {
                try {
                    CitaSQL(t, Opciones(kind), sqlite);
                    // Records the failure without leaving the loops, so one run reports every
                    // combination that was accepted.
                    ADD_FAILURE() << "accepted, dialect " << kind;
                } catch (const ErrorEjecucion& e) {
                    EXPECT_EQ(e.Numero(), CodigoError::LlamadaNoValida);
                    EXPECT_TRUE(e.Descripcion().startsWith(QStringLiteral("El texto contiene un carácter nulo")));
                }
            }
}

} // namespace

namespace {
TEST(Citas, PatronLiteral)
{
    EXPECT_EQ(PatronLiteral(QStringLiteral("O'Neill")), QStringLiteral("O'Neill"));
    // All four wildcards are bracketed, while the lone "]" stays as it is.
    EXPECT_EQ(PatronLiteral(QStringLiteral("a*b?c#d[e]f")), QStringLiteral("a[*]b[?]c[#]d[[]e]f"));
    EXPECT_EQ(PatronLiteral(QStringLiteral("50%_")), QStringLiteral("50%_"));
    // An empty text gives an empty pattern, to which the caller adds its own wildcards.
    EXPECT_EQ(PatronLiteral(QString()), QString());
}
}
