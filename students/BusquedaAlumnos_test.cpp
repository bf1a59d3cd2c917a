/*
 * Checks the student search from the typed text to the students found. A plain table test covers
 * the messages and the shortening of the NIF without a database; the others go through Busca,
 * which checks the criterion, runs the statement built from it and compares sets of Index, because
 * the statement promises no order. The rows that must not be found matter as much as the others:
 * they are what a wrong pattern would bring in.
 */
#include "students/BusquedaAlumnos.h"

#include "students/AlumnosPrueba.h"

namespace {
class Busqueda : public AlumnosPrueba {
protected:
    // Checks before searching because the check may shorten c.texto, and the statement must be
    // built from the shortened text. A failed expectation is reported with the text and the search
    // still runs.
    QSet<std::int32_t> Busca(CampoBusquedaAlumno campo, const QString& texto)
    {
        CriterioAlumno c{campo, texto};
        EXPECT_EQ(CompruebaCriterioAlumno(c), 0) << texto.toStdString();
        return Conjunto(SQLBusquedaAlumnos(c));
    }
};

TEST(CriterioAlumno, Comprobaciones)
{
    // mensaje is the expected return value and queda the text expected afterwards: a refused
    // criterion keeps its text, and an accepted NIF loses its last character when that is a
    // control one.
    struct Caso {
        CampoBusquedaAlumno campo;
        const char16_t* texto;
        int mensaje;
        const char16_t* queda;
    } casos[] = {
        {CampoBusquedaAlumno::Nombre, u"", 1, u""},
        {CampoBusquedaAlumno::NIF, u"", 2, u""},
        {CampoBusquedaAlumno::NIF, u"1234", 3, u"1234"},
        {CampoBusquedaAlumno::NIF, u"12345678A", 3, u"12345678A"},
        {CampoBusquedaAlumno::Dir, u"", 4, u""},
        {CampoBusquedaAlumno::Tlf, u"", 5, u""},
        {CampoBusquedaAlumno::NIF, u"12345678Z", 0, u"12345678"},
        {CampoBusquedaAlumno::NIF, u"12345678", 0, u"12345678"},
        {CampoBusquedaAlumno::NIF, u"0123456", 0, u"0123456"},
        {CampoBusquedaAlumno::NIF, u"X1234567L", 0, u"X1234567"},
        {CampoBusquedaAlumno::NIF, u"B12345674", 0, u"B1234567"},
        {CampoBusquedaAlumno::NIF, u"B1234567D", 0, u"B1234567"},
    };
    for (const Caso& k : casos) {
        CriterioAlumno c{k.campo, QString::fromUtf16(k.texto)};
        QString motivo;
        EXPECT_EQ(CompruebaCriterioAlumno(c, &motivo), k.mensaje) << c.texto.toStdString();
        EXPECT_EQ(c.texto, QString::fromUtf16(k.queda));
        // Message 3 is the one that carries a reason of its own.
        if (k.mensaje == 3) EXPECT_FALSE(motivo.isEmpty());
    }
    CriterioAlumno c{CampoBusquedaAlumno::NIF, QStringLiteral("1234")};
    QString motivo;
    CompruebaCriterioAlumno(c, &motivo);
    EXPECT_EQ(motivo, QStringLiteral("El formato no es correcto."));
}

TEST_P(Busqueda, PorNombreSinDistinguirMayusculas)
{
    // "ar" is in capitals in the first name and in the middle of the second, so this asks for both
    // case-blind matching and a wildcard on each side.
    const auto marta = Alumno(QStringLiteral("MARTA")), alvaro = Alumno(QStringLiteral("Álvaro Ruiz"));
    Alumno(QStringLiteral("Luis"));
    EXPECT_EQ(Busca(CampoBusquedaAlumno::Nombre, QStringLiteral("ar")), (QSet<std::int32_t>{marta, alvaro}));
}

TEST_P(Busqueda, PorNIFConYSinLetra)
{
    const auto a = Alumno(QStringLiteral("A"), QStringLiteral("12345678Z"));
    const auto b = Alumno(QStringLiteral("B"), QStringLiteral("12345678"));
    // Same letter and same last seven digits, different first digit: it must stay out of the
    // results.
    Alumno(QStringLiteral("C"), QStringLiteral("22345678Z"));
    const auto d = Alumno(QStringLiteral("D"), QStringLiteral("0123456"));
    const auto e = Alumno(QStringLiteral("E"), QStringLiteral("0123457"));
    // The Z is removed before searching, which is why b, stored without a letter, is found too.
    EXPECT_EQ(Busca(CampoBusquedaAlumno::NIF, QStringLiteral("12345678Z")), (QSet<std::int32_t>{a, b}));
    // The last 0123456 digit is part of the number. If it were removed, the prefix 012345 would
    // also bring in e.
    EXPECT_EQ(Busca(CampoBusquedaAlumno::NIF, QStringLiteral("0123456")), (QSet<std::int32_t>{d}));
    EXPECT_FALSE(Busca(CampoBusquedaAlumno::NIF, QStringLiteral("0123456")).contains(e));
}

TEST_P(Busqueda, LosComodinesYLasComillasSeBuscanTalCual)
{
    const auto oneill = Alumno(QStringLiteral("O'Neill"));
    const auto cien = Alumno(QStringLiteral("50%"));
    const auto guion = Alumno(QStringLiteral("a_b"));
    const auto ast = Alumno(QStringLiteral("x*y"));
    const auto preg = Alumno(QStringLiteral("p?q"));
    const auto alm = Alumno(QStringLiteral("n#1"));
    const auto cor = Alumno(QStringLiteral("[v]"));
    const auto dob = Alumno(QStringLiteral("di\"jo"));
    const auto barra = Alumno(QStringLiteral("c\\d"));
    const auto nombre = Alumno(QStringLiteral("Nombre"));
    // These rows are the ones a careless pattern would find: "50 euros" if % were a wildcard,
    // "axb" for _, "xzy" for *, "n51" if # stood for a digit, "v" if the brackets made a character
    // set, and "cd" if the backslash vanished as an escape.
    Alumno(QStringLiteral("50 euros"));
    Alumno(QStringLiteral("axb"));
    Alumno(QStringLiteral("OXNeill"));
    Alumno(QStringLiteral("xzy"));
    Alumno(QStringLiteral("n51"));
    Alumno(QStringLiteral("v"));
    Alumno(QStringLiteral("cd"));
    using C = CampoBusquedaAlumno;
    // The quote must neither end the literal nor match another character, as it would in OXNeill.
    EXPECT_EQ(Busca(C::Nombre, QStringLiteral("O'Neill")), QSet<std::int32_t>{oneill});
    EXPECT_EQ(Busca(C::Nombre, QStringLiteral("50%")), QSet<std::int32_t>{cien});
    EXPECT_EQ(Busca(C::Nombre, QStringLiteral("a_b")), QSet<std::int32_t>{guion});
    EXPECT_EQ(Busca(C::Nombre, QStringLiteral("x*y")), QSet<std::int32_t>{ast});
    EXPECT_EQ(Busca(C::Nombre, QStringLiteral("p?q")), QSet<std::int32_t>{preg});
    EXPECT_EQ(Busca(C::Nombre, QStringLiteral("n#1")), QSet<std::int32_t>{alm});
    EXPECT_EQ(Busca(C::Nombre, QStringLiteral("[v]")), QSet<std::int32_t>{cor});
    EXPECT_EQ(Busca(C::Nombre, QStringLiteral("di\"jo")), QSet<std::int32_t>{dob});
    EXPECT_EQ(Busca(C::Nombre, QStringLiteral("c\\d")), QSet<std::int32_t>{barra});
    // The text equals the column's name. Read as a column, the comparison would hold for the other
    // rows as well.
    EXPECT_EQ(Busca(C::Nombre, QStringLiteral("Nombre")), QSet<std::int32_t>{nombre});
}

TEST_P(Busqueda, PorDireccionYTelefono)
{
    const auto a = Alumno(QStringLiteral("A")), b = Alumno(QStringLiteral("B")), c = Alumno(QStringLiteral("C"));
    // The helper that creates students does not take addresses or telephones, so they are set
    // afterwards. In b the number is in Tlf2, with digits around it, and in c the street is in
    // lower case.
    Ej(QStringLiteral("update Alumnos set Dir = 'Calle Mayor 1', Tlf = '555', Tlf2 = '' where Index = %1;").arg(a));
    Ej(QStringLiteral("update Alumnos set Dir = 'Plaza', Tlf = '', Tlf2 = '91 555 00' where Index = %1;").arg(b));
    Ej(QStringLiteral("update Alumnos set Dir = 'mayor', Tlf = '1', Tlf2 = '2' where Index = %1;").arg(c));
    EXPECT_EQ(Busca(CampoBusquedaAlumno::Dir, QStringLiteral("Mayor")), (QSet<std::int32_t>{a, c}));
    // a is found by Tlf and b by Tlf2; c has neither.
    EXPECT_EQ(Busca(CampoBusquedaAlumno::Tlf, QStringLiteral("555")), (QSet<std::int32_t>{a, b}));
}

INSTANTIATE_TEST_SUITE_P(Motores, Busqueda, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
