/*
 * Checks the texts built for the students window against literal strings and, for dates and
 * grades, against the general Format and NumeroLegible functions that the faster paths must match.
 * Rows are made both with and without the shared caches, so a wrong key or a stale text shows up
 * as a difference. Several tests change the regional settings through the reference that
 * Regional() returns; these are shared state, so the previous value is kept and put back at the
 * end.
 */
#include "tracking/FilasAlumnos.h"

#include "runtime/Conversiones.h"
#include "shell/FechasSQL.h"

#include <gtest/gtest.h>

// Samples both ends of the run filled by the loop, entries 7 and 68, and both ends of the group
// set by hand, 70 and 73. Entries 38, 61 and 67 catch a text inserted or lost in between.
TEST(FilasAlumnos, TablaDeMensajesConHuecos)
{
    const QStringList t = ConstsAlumnos2();
    // The reserved positions must stay empty, since a text there would mean that the table had
    // shifted.
    for (int i : {1, 2, 3, 4, 5, 6, 69}) EXPECT_TRUE(t.value(i).isEmpty()) << i;
    EXPECT_EQ(t[7], QStringLiteral("La carpeta seleccionada ya ha sido añadida a la lista de espera del alumno."));
    EXPECT_EQ(t[38], QStringLiteral("Título"));
    EXPECT_EQ(t[61], QStringLiteral("Nombre,"));
    EXPECT_EQ(t[67], QStringLiteral("E-mail,"));
    EXPECT_EQ(t[68], QStringLiteral("(Todos)"));
    EXPECT_EQ(t[70], QStringLiteral("Última semana"));
    EXPECT_EQ(t[73], QStringLiteral("[Fin de carpeta]"));
}

// Pairs the eve of the starting day with the day itself, for a start on the first of a month and
// for one in mid-month. The case with 0 and 0 must behave as 1 October.
TEST(FilasAlumnos, CursoEscolarPorFecha)
{
    struct {
        QDate hoy;
        int mes, dia, año;
    } casos[] = {
        {QDate(2008, 9, 30), 10, 1, 2007}, {QDate(2008, 10, 1), 10, 1, 2008}, {QDate(2008, 10, 1), 0, 0, 2008},
        {QDate(2008, 9, 14), 9, 15, 2007}, {QDate(2008, 9, 15), 9, 15, 2008}, {QDate(2008, 12, 31), 10, 1, 2008},
    };
    for (const auto& c : casos) EXPECT_EQ(CursoEscolarActual(c.hoy, c.mes, c.dia), c.año) << c.hoy.toString().toStdString();
    // The year 2000 checks the padding: its second half is 1 and must read "01".
    EXPECT_EQ(TextoCursoEscolar(QStringLiteral("Curso "), 2007), QStringLiteral("Curso 2007-08"));
    EXPECT_EQ(TextoCursoEscolar(QStringLiteral("Curso "), 2000), QStringLiteral("Curso 2000-01"));
    EXPECT_EQ(InicioCursoEscolar(2007, 10, 1), QDate(2007, 10, 1));
}

TEST(FilasAlumnos, ConsultaDeLaListaPorFiltros)
{
    // The date literals follow this format, so it is set before any statement with a year is
    // compared.
    FijaFormatoFechaSQL(QStringLiteral("yyyy/m/d"));
    // Either form of the value -2 must give no statement, even with the enrolled-only box set.
    EXPECT_TRUE(SQLListaAlumnos(-2, -1, 0, true, 10, 1).sql.isEmpty());
    EXPECT_TRUE(SQLListaAlumnos(-1, -2, 0, true, 10, 1).sql.isEmpty());
    EXPECT_EQ(SQLListaAlumnos(-1, -1, 0, true, 10, 1).sql, QStringLiteral("select Index, Nombre from Alumnos where Alumno;"));
    EXPECT_EQ(SQLListaAlumnos(-1, -1, 0, false, 10, 1).sql, QStringLiteral("select Index, Nombre from Alumnos;"));
    // Group 5 with year 2007 and the box set brings every optional condition into one statement,
    // so their order and spacing are checked together.
    const ConsultaAlumnos g = SQLListaAlumnos(-1, 5, 2007, true, 10, 1);
    EXPECT_EQ(g.sql, QStringLiteral("select Alumnos.Index, Nombre from Alumnos, GruposAlumno where GruposAlumno.Grupo = 5 "
                                    "and Alumnos.Index = GruposAlumno.Alumno and Alumnos.Alumno and Matricula >= "
                                    "#2007/10/1# and Matricula < #2008/10/1# and Activo;"));
    // The same year with a course and no group must not add the Matricula condition. The key field
    // is qualified here, unlike in the statement for all students.
    const ConsultaAlumnos c = SQLListaAlumnos(3, -1, 2007, false, 10, 1);
    EXPECT_EQ(c.campoDato, QStringLiteral("Alumnos.Index"));
    EXPECT_FALSE(c.sql.contains(QStringLiteral("Matricula")));
    EXPECT_TRUE(c.sql.startsWith(QStringLiteral("select distinct Alumnos.Index, Nombre")));
    EXPECT_TRUE(c.sql.endsWith(QStringLiteral(";")));
}

// The durations sit around the change to hours: 60 keeps minutes alone, 61 is the first with an
// hour, and 120 keeps its zero minutes. The row is made without shared texts, so it takes the
// current date format.
TEST(FilasAlumnos, Sesiones)
{
    struct {
        int min;
        const char* texto;
    } casos[] = {{60, "60 min."}, {61, "1 h. 1 min."}, {125, "2 h. 5 min."}, {0, "0 min."}, {120, "2 h. 0 min."}};
    for (const auto& c : casos) EXPECT_EQ(DuracionSesion(c.min), QString::fromUtf8(c.texto));
    EXPECT_EQ(FilaSesion(QStringLiteral("PC01"), QDateTime(QDate(2004, 3, 5), QTime(9, 5)), 3, 60),
              QStringLiteral(" PC01,5/3/2004,9:05,3,60 min."));
}

// The texts a list's rows share are written once, and read as Format writes
// them: the day by the date format, the time as "h:nn", both rounded to the
// second, whatever the format shows and whatever the time separator.
TEST(FilasAlumnos, SesionesConTextosCompartidos)
{
    const QDate d(2004, 3, 5);
    // The moments with milliseconds are the delicate ones. 9:05:59.500 rounds up to 9:06, and
    // 23:59:59.600 rounds to midnight of 6 March, so it must share its day text with the later
    // moment at 7:01 on that day, not with those of the 5th.
    const QDateTime momentos[] = {QDateTime(d, QTime(9, 5)),           QDateTime(d, QTime(23, 0)),
                                  QDateTime(d, QTime(0, 0)),           QDateTime(d, QTime(12, 30, 15)),
                                  QDateTime(d, QTime(9, 5, 59, 500)),  QDateTime(d, QTime(23, 59, 59, 600)),
                                  QDateTime(d.addDays(1), QTime(7, 1)), QDateTime(QDate(1999, 12, 31), QTime(13, 9))};
    ConfiguracionRegional& reg = Regional();
    // Kept to be restored after the loops, because the separator is changed for the whole process.
    const QChar separador = reg.separadorHora;
    for (const QChar sep : {QChar(u':'), QChar(u'.')}) {
        reg.separadorHora = sep;
        for (const char* f : {"d/m/yyyy", "dd/mm/yy", "d/m/yyyy h:nn", "c", "dddd d \"de\" mmmm", "hh:nn:ss AM/PM"}) {
            const QString formato = QString::fromUtf8(f);
            // New for each format and separator, since the texts it gathers are valid for one
            // format and one set of regional settings.
            TextosFilasSesiones textos(formato);
            // Among these formats, those with an h and the general format "c" show the time; the
            // rest may be kept by day.
            EXPECT_EQ(textos.porDia, !formato.contains(u'h') && formato != QLatin1String("c")) << f;
            for (const QDateTime& m : momentos) {
                // Format receives the moment unrounded, so the row agrees only if its own rounding
                // lands on the same second and the same day.
                const QString esperada =
                    QStringLiteral(" PC,") + Format(m, formato) + u',' + Format(m, QStringLiteral("h:nn")) + QStringLiteral(",2,5 min.");
                EXPECT_EQ(FilaSesion(QStringLiteral("PC"), m, 2, 5, &textos), esperada) << f << ' ' << qPrintable(m.toString());
            }
        }
    }
    reg.separadorHora = separador;
    TextosFilasSesiones textos(QStringLiteral("d/m/yyyy"));
    // Without a date, both the day and the time are empty while their commas stay.
    EXPECT_EQ(FilaSesion(QStringLiteral("PC"), QDateTime(), 1, 5, &textos), QStringLiteral(" PC,,,1,5 min."));
}

// Whether a format shows the time is asked once per format, and again when
// the regional pattern it names changes.
TEST(FilasAlumnos, SesionesSiguenAlPatronRegional)
{
    ConfiguracionRegional& reg = Regional();
    const QString corta = reg.fechaCorta;
    const QDateTime m(QDate(2004, 3, 5), QTime(9, 5));
    // The second lap returns to a pattern already seen, with the other one remembered in between,
    // so the answer has to follow the change in both directions.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        reg.fechaCorta = QStringLiteral("dd/mm/yyyy");
        // "ddddd" stands for the regional short date, so its answer depends on fechaCorta and not
        // on the format string, which is the same in both halves of the lap.
        EXPECT_TRUE(TextosFilasSesiones(QStringLiteral("ddddd")).porDia);
        reg.fechaCorta = QStringLiteral("dd/mm/yyyy hh:nn");
        TextosFilasSesiones textos(QStringLiteral("ddddd"));
        EXPECT_FALSE(textos.porDia);
        EXPECT_EQ(FilaSesion(QStringLiteral("PC"), m, 1, 5, &textos),
                  QStringLiteral(" PC,05/03/2004 09:05,9:05,1,5 min."));
        // Same day, one minute later: a text kept by day would repeat 09:05 here.
        EXPECT_EQ(FilaSesion(QStringLiteral("PC"), m.addSecs(60), 1, 5, &textos),
                  QStringLiteral(" PC,05/03/2004 09:06,9:06,1,5 min."));
    }
    reg.fechaCorta = corta;
}

// A grade's text is the one every number a teacher reads gets, with two
// decimals, for every grade in hundredths, those between, halves to round,
// negatives, large values and both decimal separators.
TEST(FilasAlumnos, NotasComoElFormatoGeneral)
{
    ConfiguracionRegional& reg = Regional();
    const QChar decimal = reg.separadorDecimal;
    std::vector<float> notas;
    // Every hundredth from 0 to 200, stored as a float and so mostly inexact, must fall within the
    // tolerance of the direct path or agree through the general one.
    for (int c = 0; c <= 20000; ++c) notas.push_back(float(c) / 100);
    // These values sit at the edges of the direct path: halves such as 6.125, values just below a
    // hundredth such as 9.999, 1e6 as the first one beyond the range, and negative zero, which
    // passes the test for non-negative numbers.
    for (float n : {0.005f, 0.015f, 2.675f, 6.125f, 9.995f, 9.999f, 7.0049f, 0.001f, 1e-7f, 99999.99f, 999999.9f, 1e6f,
                    1.5e7f, 123456.78f, -0.5f, -7.25f, -0.001f, -0.0f, 3.14159f, 1.0f / 3})
        notas.push_back(n);
    for (QChar separador : {QChar(u','), QChar(u'.')}) {
        reg.separadorDecimal = separador;
        for (float n : notas)
            ASSERT_EQ(CeldaNota(true, n, 0, 0), NumeroLegible(n, 2, true)) << n << ' ' << int(separador.unicode());
    }
    reg.separadorDecimal = decimal;
    // With the grade hidden, 7.5 is ignored and the cell shows failures over questions.
    EXPECT_EQ(CeldaNota(false, 7.5f, 3, 20), QStringLiteral("3/20"));
}

// A finished row's day, read as its parts, reads as the general format
// writes it: every day of several decades, days of other centuries, the
// first and last second of a day, and other date separators.
TEST(FilasAlumnos, DiasComoElFormatoGeneral)
{
    ConfiguracionRegional& reg = Regional();
    const QChar separador = reg.separadorFecha;
    std::vector<QDate> dias;
    for (QDate d(1995, 1, 1); d < QDate(2035, 1, 1); d = d.addDays(1)) dias.push_back(d);
    // Years 100, 1900 and 2100 end in "00", where both year digits come from a remainder of zero;
    // 9999 gives the largest remainder.
    for (QDate d : {QDate(1900, 3, 1), QDate(1899, 12, 30), QDate(100, 1, 9), QDate(2100, 12, 31), QDate(9999, 12, 31)})
        dias.push_back(d);
    for (QChar barra : {QChar(u'/'), QChar(u'-'), QChar(u'.')}) {
        reg.separadorFecha = barra;
        for (const QDate& d : dias)
            for (QTime t : {QTime(0, 0), QTime(23, 59, 59), QTime(9, 30, 5)}) {
                // fecha stays invalid, so the day goes through the branch that writes its numbers
                // directly. No shared texts are passed, so each row composes its day again instead
                // of reading a kept one.
                ResultadoFila r;
                r.estado = 1;
                r.dia = d;
                r.hora = t;
                // Field 2 counting from 0 is the day: the icon and the empty title come before it.
                ASSERT_EQ(FilaHecho(r, false, true).section(u'\t', 2, 2), Format(QDateTime(d, t), QStringLiteral("d/m/yy")))
                    << qPrintable(d.toString(Qt::ISODate)) << ' ' << qPrintable(t.toString());
            }
    }
    reg.separadorFecha = separador;
}

// Without cursos an exam shows the same icon 3 as a test would; the last two lines show that only
// the added first column, 6 or 0, separates them.
TEST(FilasAlumnos, FilasDeEspera)
{
    EXPECT_EQ(FilaEspera(ClaseEspera::Examen, QStringLiteral("T"), false), QStringLiteral("3\tT"));
    EXPECT_EQ(FilaEspera(ClaseEspera::FinCarpeta, QStringLiteral("[Fin de carpeta]"), false),
              QStringLiteral("4\t[Fin de carpeta]"));
    EXPECT_EQ(FilaEspera(ClaseEspera::Carpeta, QStringLiteral("C"), false), QStringLiteral("5\tC"));
    EXPECT_EQ(FilaEspera(ClaseEspera::Examen, QStringLiteral("T"), true), QStringLiteral("6\t3\tT"));
    EXPECT_EQ(FilaEspera(ClaseEspera::Test, QStringLiteral("T"), true), QStringLiteral("0\t3\tT"));
}

// One row is altered step by step, so each expected text differs from the one before through the
// fields just changed.
TEST(FilasAlumnos, FilasDeHechos)
{
    ResultadoFila r;
    r.estado = 2;
    r.aprobado = true;
    r.titulo = QStringLiteral("T");
    r.fecha = QDateTime(QDate(2004, 3, 5), QTime(9, 0));
    r.nota = 7.5f;
    r.fallos = 3;
    r.numPregs = 20;
    EXPECT_EQ(FilaHecho(r, false, true), QStringLiteral("1\tT\t5/3/04\t7,50"));
    EXPECT_EQ(FilaHecho(r, false, false), QStringLiteral("1\tT\t5/3/04\t3/20"));
    r.examen = true;
    r.aprobado = false;
    EXPECT_EQ(FilaHecho(r, true, false), QStringLiteral("6\t2\tT\t5/3/04\t3/20"));
    // The grade is still 7.5, but a started test must leave the last cell empty and show icon 0.
    r.estado = 1;
    EXPECT_EQ(FilaHecho(r, false, true), QStringLiteral("0\tT\t5/3/04\t"));
}

// Rows made with the shared texts of a long list read as rows made alone,
// whichever rows share a date or a grade.
TEST(FilasAlumnos, FilasDeHechosConTextosCompartidos)
{
    // A single cache serves all forty rows and the four column combinations of each, so a text
    // stored for one combination is offered to the others.
    TextosFilasHechos hechos;
    for (int i = 0; i < 40; ++i) {
        ResultadoFila r;
        r.estado = i % 7 == 0 ? 1 : 2;
        r.aprobado = i % 3 != 0;
        r.titulo = QStringLiteral("T%1").arg(i % 5);
        // The different cycles mix twelve days with undated rows, and i % 6 repeats six grades, so
        // entries are reused in varying company.
        r.fecha = i % 11 == 0 ? QDateTime() : QDateTime(QDate(2004, 1 + i % 4, 1 + i % 3), i % 2 ? QTime(23, 59, 59) : QTime(0, 0));
        r.nota = float(i % 6) * 1.25f;
        r.fallos = i % 9;
        r.numPregs = 20;
        for (bool cursos : {false, true})
            for (bool nota : {false, true})
                EXPECT_EQ(FilaHecho(r, cursos, nota, &hechos), FilaHecho(r, cursos, nota)) << i;
    }
}

// A date read as its parts writes the row a date read whole writes.
TEST(FilasAlumnos, FilasDeHechosConLaFechaEnPartes)
{
    // Two caches, so that a row made from parts cannot borrow the day text written by a row with
    // the whole date.
    TextosFilasHechos enPartes, enteras;
    for (int i = 0; i < 30; ++i) {
        ResultadoFila r;
        r.estado = 2;
        r.titulo = QStringLiteral("T");
        const QDateTime m(QDate(2004, 1 + i % 12, 1 + i % 28), QTime(i % 24, (7 * i) % 60, i % 60));
        r.fecha = m;
        const QString entera = FilaHecho(r, false, true, &enteras);
        EXPECT_EQ(FilaHecho(r, false, true), entera) << i;
        // fecha must be cleared first, since a valid one takes precedence and the parts would go
        // unread.
        r.fecha = QDateTime();
        r.dia = m.date();
        r.hora = m.time();
        EXPECT_EQ(FilaHecho(r, false, true, &enPartes), entera) << i;
        // Repeated without a cache, so the direct writing is compared for every moment even where
        // the cached call found its day already written.
        EXPECT_EQ(FilaHecho(r, false, true), entera) << i;
    }
    // A default row counts as started and has no date in either form, so the icon and three tabs
    // are all that remains.
    ResultadoFila sin;
    EXPECT_EQ(FilaHecho(sin, false, true), QStringLiteral("0\t\t\t"));
}

// Zero, negative, non-numeric and empty cells share the result 0, so a caller cannot tell them
// apart.
TEST(FilasAlumnos, IconosDeCelda)
{
    struct {
        const char* celda;
        int icono;
    } casos[] = {{"0", 0}, {"-1", 0}, {"x", 0}, {"", 0}, {"3", 3}, {"6", 6}};
    for (const auto& c : casos) EXPECT_EQ(IconoCelda(QString::fromUtf8(c.celda)), c.icono) << c.celda;
}

// Null and 0 both mean no postcode. 1000 and the string "8080" check that the leading zero is
// restored, whether the value arrives as a number or as text.
TEST(FilasAlumnos, CodigoPostalVacioNoEsCero)
{
    const struct {
        QVariant cp;
        const char* texto;
    } casos[] = {
        {QVariant(), ""}, {QVariant(0), ""}, {QVariant(1000), "01000"}, {QVariant(28001), "28001"},
        {QVariant(QStringLiteral("8080")), "08080"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoCodigoPostal(c.cp), QString::fromLatin1(c.texto)) << c.texto;
}
