/*
 * Runs the generation of review tests against both database engines. Each case writes students,
 * enrolments and taken tests through the fixture's SQL helpers, runs the generator at a fixed
 * clock and reads back the tests written, the waiting queue and FTstRep. A recorder installed in
 * place of the progress window notes what a run reports and can cancel it. Options, clock, hook
 * and recorder are shared state, so SetUp and TearDown set and undo them around a case. The last
 * case covers the dialog instead of the generator.
 */
#include "tests/GenerarTests.h"

#include "questions/BancoPrueba.h"
#include "shell/Opciones.h"
#include "tests/frmGenerarTests.h"

#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {
// Keeps what a run reports instead of showing it. A start is stored as title|message|maximum in
// one string, so that a test compares it at once, and the end as "Termina" in the same list, which
// also shows their order.
class ProgresoPrueba : public ProgresoRepaso {
public:
    void Inicia(const QString& t, const QString& m, std::int32_t max) override { llamadas << t + u'|' + m + u'|' + QString::number(max); }
    bool Avanza(std::int32_t v) override
    {
        // The value is noted before it is judged, so the one that cancels is in the list too. With
        // cancelaTras = 2, Avanza(1) answers true and Avanza(2) false.
        valores << v;
        return v < cancelaTras;
    }
    void Termina() override { llamadas << QStringLiteral("Termina"); }
    QStringList llamadas;
    QList<int> valores;
    // Far above the number of students in these tests, so a run goes to its end unless a test
    // lowers it.
    int cancelaTras = 1 << 30;
};

// The dates fit together: students start with FTstRep on 1 March 2004, tests count as taken on 2
// March unless a case says otherwise, and the clock stands at 5 March, 11:20. A default taken test
// therefore falls since the last review.
class Repaso : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        // A skip in the base SetUp only returns from that function; without this line the rest
        // would go on without a usable database.
        if (IsSkipped()) return;
        Reloj::Fija(QDateTime(QDate(2004, 3, 5), QTime(11, 20)));
        Opciones().DudasEnRepaso = false;
        // Different from the 40 that TearDown puts back, so that a 35 in a written test shows that
        // the value came from this option.
        Opciones().TestsMaxTiempoDef = 35;
        FijaProgresoRepaso(&progreso);
        categ = IndiceCategoria(QStringLiteral("/Preguntas"));
        modelo = Test(QStringLiteral("Modelo"));
        // Recognisable values on the model, which the first case expects to find again in the
        // review tests.
        Ej(QStringLiteral("update Tests set FormNota = 'N*2', FormCorr = 'A>5', Bloques = '3', Blancas = %1 where Index = %2;")
               .arg(bd().Cita(true))
               .arg(modelo));
        g = GrupoCon(12);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so the pointer to it must go
        // first. The hook may also hold references to a test's locals.
        FijaProgresoRepaso(nullptr);
        FijaPruebaRepaso({});
        Opciones().DudasEnRepaso = false;
        Opciones().TestsMaxTiempoDef = 40;
        BancoPrueba::TearDown();
    }
    // First column of the first row as a number; a query without rows gives 0, so 0 alone does not
    // tell a stored zero from no row.
    std::int32_t Uno(const QString& sql)
    {
        auto rs = bd().OpenRecordset(sql);
        return rs->Eof() ? 0 : rs->Fields(0)->Value().toInt();
    }
    // The number is both the batch size and part of the name. The new Index is read back as the
    // largest one, which holds because nothing else inserts meanwhile.
    std::int32_t GrupoCon(int n)
    {
        Ej(QStringLiteral("insert into Grupos (Nombre, NPTstRep) values ('G%1', %1);").arg(n));
        return Uno(QStringLiteral("select max(Index) from Grupos;"));
    }
    // A group other than 0 becomes the main group and also gets an active enrolment row. With
    // matriculado false only the student's own Alumno flag changes; the enrolment stays active.
    std::int32_t Alumno(const QString& nombre, std::int32_t grupo, bool matriculado = true)
    {
        Ej(QStringLiteral("insert into Alumnos (Nombre, NIF, Alumno, Grupo, FTstRep, ModoTst, Clave) values (%1, '', %2, %3, %4, 2, 0);")
               .arg(bd().Cita(nombre))
               .arg(bd().Cita(matriculado))
               .arg(grupo)
               .arg(bd().Cita(QDateTime(QDate(2004, 3, 1), QTime(0, 0)))));
        const auto a = Uno(QStringLiteral("select max(Index) from Alumnos;"));
        if (grupo != 0) Matricula(a, grupo);
        return a;
    }
    void Matricula(std::int32_t a, std::int32_t grupo, bool activo = true)
    {
        Ej(QStringLiteral("insert into GruposAlumno (Alumno, Grupo, Matricula, Activo) values (%1, %2, %3, %4);")
               .arg(a)
               .arg(grupo)
               .arg(bd().Cita(QDateTime(QDate(2003, 9, 1), QTime(0, 0))))
               .arg(bd().Cita(activo)));
    }
    // A taken test of the model with these answers (question, answer given,
    // doubtful); Correcta of every question is 1.
    std::int32_t Hecho(std::int32_t a, const std::vector<std::tuple<std::int32_t, int, bool>>& respuestas,
                       QDateTime fecha = QDateTime(QDate(2004, 3, 2), QTime(9, 0)), std::int32_t test = 0)
    {
        // A test of 0 stands for the model, so most cases need not name one.
        Ej(QStringLiteral("insert into TestAlum (Alumno, Test, Fecha, Estado) values (%1, %2, %3, 2);")
               .arg(a)
               .arg(test ? test : modelo)
               .arg(bd().Cita(fecha)));
        const auto ta = Uno(QStringLiteral("select max(Index) from TestAlum;"));
        int n = 0;
        for (const auto& [q, r, d] : respuestas)
            Ej(QStringLiteral("insert into Respuestas (Test, Pregunta, Resp, NumPreg, Duda) values (%1, %2, %3, %4, %5);")
                   .arg(ta)
                   .arg(q)
                   .arg(r)
                   .arg(++n)
                   .arg(bd().Cita(d)));
        return ta;
    }
    // n questions, answered wrongly (resp 2) or well (resp 1).
    std::vector<std::tuple<std::int32_t, int, bool>> Respuestas(int n, int resp)
    {
        std::vector<std::tuple<std::int32_t, int, bool>> r;
        for (int i = 0; i < n; ++i) r.emplace_back(Pregunta(categ), resp, false);
        return r;
    }
    // The review tests in queue order. Rows with Test 0 name no test and are left out, so a row
    // that waited beforehand does not count.
    std::vector<std::int32_t> Repasos(std::int32_t a)
    {
        std::vector<std::int32_t> r;
        auto rs = bd().OpenRecordset(QStringLiteral("select Test from TestEspera where Alumno = %1 and Test <> 0 order by Index;").arg(a));
        for (; !rs->Eof(); rs->MoveNext()) r.push_back(rs->Fields(0)->Value().toInt());
        return r;
    }
    // As a set, because the order within a test is random and only its contents can be compared.
    QSet<std::int32_t> Preguntas(std::int32_t test)
    {
        QSet<std::int32_t> s;
        for (const auto& f : Filas(test)) s.insert(f.preg);
        return s;
    }

    ProgresoPrueba progreso;
    std::int32_t categ = 0, modelo = 0, g = 0;
};

// 30 wrong questions in batches of 12 give 12, 12 and 6. The last batch is filled up to 12 with 6
// of the 8 answered well, and the 5 answered on 20 February, before FTstRep, appear nowhere.
TEST_P(Repaso, TreintaFalladasEnLotesDeDoce)
{
    const auto ana = Alumno(QStringLiteral("Ana"), g);
    // A row already waiting, to check that the review tests queue behind it.
    Ej(QStringLiteral("insert into TestEspera (Alumno, Test, ModoTst, Examen, Grupo, Curso) values (%1, 0, 0, %2, 0, 0);")
           .arg(ana)
           .arg(bd().Cita(false)));
    const auto mal = Respuestas(30, 2);
    const auto bien = Respuestas(8, 1);
    Hecho(ana, mal);
    Hecho(ana, bien, QDateTime(QDate(2004, 3, 3), QTime(9, 0)));
    Hecho(ana, Respuestas(5, 2), QDateTime(QDate(2004, 2, 20), QTime(9, 0))); // before FTstRep

    EXPECT_EQ(GeneraTestsRepasoAlumno(ana), 3);
    const auto tests = Repasos(ana);
    ASSERT_EQ(tests.size(), 3u);
    // Uno reads the first row only, so 0 means that the earlier row still heads the queue; the
    // size checked above rules out an empty one.
    EXPECT_EQ(Uno(QStringLiteral("select Test from TestEspera where Alumno = %1 order by Index;").arg(ana)), 0);
    const QStringList titulos{QStringLiteral("Ana (5/3/04-1)"), QStringLiteral("Ana (5/3/04-2)"), QStringLiteral("Ana (5/3/04-3)")};
    QSet<std::int32_t> falladas, todasBien;
    for (const auto& [q, r, d] : mal) falladas.insert(q);
    for (const auto& [q, r, d] : bien) todasBien.insert(q);
    QSet<std::int32_t> vistas;
    for (int i = 0; i < 3; ++i) {
        const auto t = tests[size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(CampoTest(t, QStringLiteral("Titulo")).toString(), titulos[i]);
        EXPECT_EQ(CampoTest(t, QStringLiteral("Nivel")).toInt(), 3);
        EXPECT_EQ(CampoTest(t, QStringLiteral("MaxFallos")).toInt(), 4);
        EXPECT_EQ(CampoTest(t, QStringLiteral("MaxTiempo")).toInt(), 35);
        EXPECT_EQ(CampoTest(t, QStringLiteral("Autor")).toString(), QStringLiteral("(Test generado automáticamente)"));
        EXPECT_EQ(CampoTest(t, QStringLiteral("FormNota")).toString(), QStringLiteral("N*2"));
        EXPECT_EQ(CampoTest(t, QStringLiteral("FormCorr")).toString(), QStringLiteral("A>5"));
        EXPECT_EQ(CampoTest(t, QStringLiteral("Bloques")).toString(), QStringLiteral("3"));
        EXPECT_TRUE(CampoTest(t, QStringLiteral("Blancas")).toBool());
        EXPECT_EQ(CampoTest(t, QStringLiteral("Categ")).toInt(), IndiceCategoria(QStringLiteral("/Repaso")));
        EXPECT_EQ(CampoTest(t, QStringLiteral("Creador")).toInt(), 77);
        // The test's date holds the day alone, whereas FTstRep, checked at the end, keeps the time
        // of the run.
        EXPECT_EQ(CampoTest(t, QStringLiteral("Fecha")).toDateTime(), QDateTime(QDate(2004, 3, 5), QTime(0, 0)));
        const auto filas = Filas(t);
        ASSERT_EQ(filas.size(), 12u);
        // NumPreg must run 1 to 12 without gaps, also after the shuffle.
        for (size_t j = 0; j < filas.size(); ++j) EXPECT_EQ(filas[j].numPreg, int(j + 1));
        const auto p = Preguntas(t);
        if (i < 2) {
            // Given a set, contains asks whether all of it is inside: the first two tests hold
            // wrong questions only.
            EXPECT_TRUE(falladas.contains(p));
            vistas += p;
        } else {
            EXPECT_EQ((p & falladas).size(), 6);
            EXPECT_EQ((p & todasBien).size(), 6);
            vistas += p & falladas;
        }
    }
    // The three tests have room for 12 + 12 + 6 = 30 wrong questions, so finding all 30 also
    // proves that none was repeated.
    EXPECT_EQ(vistas, falladas);
    EXPECT_EQ(Uno(QStringLiteral("select count(*) from TestEspera where Alumno = %1 and Examen <> 0;").arg(ana)), 0);
    // The run moves FTstRep to its own time, which is where the next run starts looking.
    EXPECT_EQ(CampoFecha(QStringLiteral("Alumnos"), QStringLiteral("FTstRep"), ana), QDateTime(QDate(2004, 3, 5), QTime(11, 20)));
}

// 24 is exactly two batches of 12: no third test appears and the 5 well answered questions are not
// used as filling.
TEST_P(Repaso, VeinticuatroSonDosTestsYLaSegundaVezNada)
{
    const auto ana = Alumno(QStringLiteral("Ana"), g);
    Hecho(ana, Respuestas(24, 2));
    Hecho(ana, Respuestas(5, 1));
    EXPECT_EQ(GeneraTestsRepasoAlumno(ana), 2);
    for (auto t : Repasos(ana)) EXPECT_EQ(Filas(t).size(), 12u);
    // One minute later FTstRep stands at 11:20 on 5 March, after the tests taken on 2 March, so
    // the same mistakes give nothing and the queue keeps its two tests.
    Reloj::Fija(QDateTime(QDate(2004, 3, 5), QTime(11, 21)));
    EXPECT_EQ(GeneraTestsRepasoAlumno(ana), 0);
    EXPECT_EQ(Repasos(ana).size(), 2u);
}

// A blank answer (0) counts as wrong. A right answer marked doubtful counts only while
// DudasEnRepaso is on, so Ana reviews the blank question and Luis the doubtful one.
TEST_P(Repaso, DudasYRespuestasEnBlanco)
{
    // With batches of one question, each question taken gives a test of its own and needs no
    // filling, so a count of 1 shows that the other was left out.
    const auto ana = Alumno(QStringLiteral("Ana"), GrupoCon(1));
    const auto dudosa = Pregunta(categ), blanca = Pregunta(categ);
    Hecho(ana, {{dudosa, 1, true}, {blanca, 0, false}});
    EXPECT_EQ(GeneraTestsRepasoAlumno(ana), 1);
    ASSERT_EQ(Repasos(ana).size(), 1u);
    EXPECT_EQ(Preguntas(Repasos(ana)[0]), QSet<std::int32_t>{blanca});

    const auto luis = Alumno(QStringLiteral("Luis"), GrupoCon(1));
    Hecho(luis, {{dudosa, 1, true}, {blanca, 1, false}});
    Opciones().DudasEnRepaso = true;
    EXPECT_EQ(GeneraTestsRepasoAlumno(luis), 1);
    EXPECT_EQ(Preguntas(Repasos(luis)[0]), QSet<std::int32_t>{dudosa});
}

// Mistakes made in a test of "/Repaso/" itself give no new review, but those made in a category
// below it, such as "/Repaso/Sub/", do.
TEST_P(Repaso, LosTestsDeRepasoNoSonFuente)
{
    const auto ana = Alumno(QStringLiteral("Ana"), g);
    const auto t = Test(QStringLiteral("Viejo repaso"));
    Ej(QStringLiteral("update Tests set Categ = %1 where Index = %2;").arg(BuscaOCreaCategoria(QStringLiteral("/Repaso/"))).arg(t));
    Hecho(ana, Respuestas(3, 2), QDateTime(QDate(2004, 3, 2), QTime(9, 0)), t);
    EXPECT_EQ(GeneraTestsRepasoAlumno(ana), 0);
    const auto sub = Test(QStringLiteral("Sub"));
    Ej(QStringLiteral("update Tests set Categ = %1 where Index = %2;").arg(BuscaOCreaCategoria(QStringLiteral("/Repaso/Sub/"))).arg(sub));
    Reloj::Fija(QDateTime(QDate(2004, 3, 6), QTime(9, 0)));
    // Noon on 5 March lies after the first run, at 11:20, and before the new clock, so these
    // answers count whether or not a run that writes nothing moves FTstRep.
    Hecho(ana, Respuestas(3, 2), QDateTime(QDate(2004, 3, 5), QTime(12, 0)), sub);
    EXPECT_EQ(GeneraTestsRepasoAlumno(ana), 1);
}

// The suffix " (5/3/04-1)" takes 11 characters, so 29 of the 45 in the name remain. Day and month
// go without leading zeros and the year with two digits.
TEST_P(Repaso, TituloDeCuarentaCaracteres)
{
    const QString nombre(45, u'n');
    const auto a = Alumno(nombre, g);
    Hecho(a, Respuestas(2, 2));
    GeneraTestsRepasoAlumno(a);
    const QString t = CampoTest(Repasos(a).at(0), QStringLiteral("Titulo")).toString();
    EXPECT_EQ(t.size(), 40);
    EXPECT_TRUE(t.endsWith(QStringLiteral(" (5/3/04-1)")));
    EXPECT_EQ(TituloTestRepaso(QStringLiteral("Ana"), QDate(2010, 12, 25), 12), QStringLiteral("Ana (25/12/10-12)"));
}

// Both ends of 1..999 are tried, then the fallback in a whole run: without a group the size is 40,
// so 41 mistakes give a full test of 40 and a second one.
TEST_P(Repaso, TamañoDeLoteFueraDeRango)
{
    EXPECT_EQ(TamañoLoteRepaso(0), 40);
    EXPECT_EQ(TamañoLoteRepaso(-3), 40);
    EXPECT_EQ(TamañoLoteRepaso(1000), 40);
    EXPECT_EQ(TamañoLoteRepaso(999), 999);
    EXPECT_EQ(TamañoLoteRepaso(1), 1);
    const auto a = Alumno(QStringLiteral("Sin grupo"), 0);
    Hecho(a, Respuestas(41, 2));
    EXPECT_EQ(GeneraTestsRepasoAlumno(a), 2);
    EXPECT_EQ(Filas(Repasos(a).at(0)).size(), 40u);
    // An old enrolment that is closed does not give the size.
    const auto b = Alumno(QStringLiteral("Cerrado"), 0);
    Matricula(b, GrupoCon(3), false);
    // Five mistakes in batches of 3 would make two tests; the single one shows that 40 was used.
    Hecho(b, Respuestas(5, 2));
    EXPECT_EQ(GeneraTestsRepasoAlumno(b), 1);
}

// Three elements have 6 orders, each expected 1000 times in 6000 shuffles. The fixed state makes
// the outcome the same on every run, so the test cannot fail by chance now and then.
TEST_P(Repaso, ElBarajadoEsUniforme)
{
    Aleatorio::FijaEstado(0x123456);
    std::map<std::vector<std::int32_t>, int> veces;
    const int n = 6000;
    for (int i = 0; i < n; ++i) {
        std::vector<std::int32_t> l{1, 2, 3};
        BarajaLoteRepaso(l);
        ++veces[l];
    }
    // Checked first because the sum below goes over the orders seen: one that never came up would
    // add nothing to it.
    ASSERT_EQ(veces.size(), 6u);
    double chi = 0;
    // Adds (k - 1000)² / 1000 for each order. Counts all 50 away from 1000 give 6 × 2.5 = 15 and
    // pass; all 60 away give 21.6 and fail.
    for (const auto& [orden, k] : veces) chi += std::pow(k - n / 6.0, 2) / (n / 6.0);
    EXPECT_LT(chi, 20.5); // 5 degrees of freedom, p = 0.001
}

// Each student has his own transaction, so a failure in the third undoes his alone: the first two
// keep their tests and the fourth is never reached.
TEST_P(Repaso, UnFalloDejaHechosLosAnteriores)
{
    std::vector<std::int32_t> als;
    for (int i = 0; i < 4; ++i) {
        als.push_back(Alumno(QStringLiteral("A%1").arg(i), g));
        Hecho(als.back(), Respuestas(3, 2));
    }
    // The hook runs when the student's tests are written but not committed, the point where a
    // failure has most to undo.
    FijaPruebaRepaso([&](std::int32_t a) {
        if (a == als[2]) throw std::runtime_error("fallo");
    });
    EXPECT_THROW(GeneraTestsRepasoGrupo(g), std::runtime_error);
    EXPECT_EQ(Repasos(als[0]).size(), 1u);
    EXPECT_EQ(Repasos(als[1]).size(), 1u);
    EXPECT_TRUE(Repasos(als[2]).empty());
    EXPECT_TRUE(Repasos(als[3]).empty());
    // Still the date he was created with, so a later run finds his mistakes again.
    EXPECT_EQ(CampoFecha(QStringLiteral("Alumnos"), QStringLiteral("FTstRep"), als[2]), QDateTime(QDate(2004, 3, 1), QTime(0, 0)));
    // Only the tests of the first two students; the third left none behind outside the queue.
    EXPECT_EQ(Uno(QStringLiteral("select count(*) from Tests where Categ = %1;").arg(IndiceCategoria(QStringLiteral("/Repaso")))), 2);
    // The progress must be closed on an exception too, since the real one keeps the main window
    // disabled until then.
    EXPECT_EQ(progreso.llamadas.last(), QStringLiteral("Termina"));
    EXPECT_FALSE(bd().InTransaction());
}

// Cancelling is no error: with the refusal at value 2, the run returns the 2 students done, whose
// tests stay, and the third gets none.
TEST_P(Repaso, CancelarGuardaLosHechos)
{
    std::vector<std::int32_t> als;
    for (int i = 0; i < 3; ++i) {
        als.push_back(Alumno(QStringLiteral("A%1").arg(i), g));
        Hecho(als.back(), Respuestas(2, 2));
    }
    progreso.cancelaTras = 2;
    EXPECT_EQ(GeneraTestsRepasoTodos(), 2);
    EXPECT_EQ(progreso.llamadas.first(),
              QStringLiteral("Generar tests de repaso|Generando tests de repaso para todos los alumnos...|3"));
    EXPECT_EQ(Repasos(als[1]).size(), 1u);
    EXPECT_TRUE(Repasos(als[2]).empty());
}

// A member needs an active enrolment in the group and his own Alumno flag; the main group does not
// matter, so b belongs to g as well. A run over all looks at the flag alone and therefore takes d,
// whose enrolment is closed.
TEST_P(Repaso, ElGrupoSonSusMiembrosMatriculados)
{
    const auto otro = GrupoCon(5);
    const auto a = Alumno(QStringLiteral("Activo"), g);
    const auto b = Alumno(QStringLiteral("Principal en otro"), otro);
    Matricula(b, g);
    // His enrolment row is active, so it is the flag alone that leaves him out.
    const auto c = Alumno(QStringLiteral("Baja"), g, false);
    const auto d = Alumno(QStringLiteral("Cerrada"), 0);
    Matricula(d, g, false);
    EXPECT_EQ(AlumnosRepasoGrupo(g), (std::vector<std::int32_t>{a, b}));
    EXPECT_EQ(AlumnosRepasoTodos(), (std::vector<std::int32_t>{a, b, d}));
    // Neither has any mistakes, yet both count: the result is students done, not tests written.
    EXPECT_EQ(GeneraTestsRepasoGrupo(g), 2);
    EXPECT_EQ(progreso.llamadas.first(), QStringLiteral("Generar tests de repaso|Generando tests de repaso para el grupo...|2"));
    (void)c;
    progreso.llamadas.clear();
    // A group without members returns 0 and never opens the progress.
    EXPECT_EQ(GeneraTestsRepasoGrupo(GrupoCon(7)), 0);
    EXPECT_TRUE(progreso.llamadas.isEmpty());
}

// A run over a group tells how many tests it wrote, all its students'
// together, so that the teacher can be told.
TEST_P(Repaso, ElGrupoCuentaLosTestsEscritos)
{
    const auto a = Alumno(QStringLiteral("Ana"), g);
    const auto b = Alumno(QStringLiteral("Bea"), g);
    Alumno(QStringLiteral("Sin fallos"), g);
    // 30 mistakes make 3 tests (12, 12 and 6) and Bea's 3 make one, 4 in all. The student without
    // mistakes adds none but is one of the 3 done.
    Hecho(a, Respuestas(30, 2));
    Hecho(b, Respuestas(3, 2));
    std::int32_t tests = -1;
    EXPECT_EQ(GeneraTestsRepasoGrupo(g, &tests), 3);
    EXPECT_EQ(tests, 4);
    // The second run finds nothing new and sets the count to 0; it does not add to the 4 left in
    // the variable.
    EXPECT_EQ(GeneraTestsRepasoTodos(&tests), 3);
    EXPECT_EQ(tests, 0);
    EXPECT_EQ(TextoTestsRepasoGenerados(4), QStringLiteral("Se han generado 4 tests de repaso."));
    EXPECT_EQ(TextoTestsRepasoGenerados(1), QStringLiteral("Se ha generado 1 test de repaso."));
    EXPECT_EQ(TextoTestsRepasoGenerados(0), QStringLiteral("Se han generado 0 tests de repaso."));
}

// First the form itself, whose initial choice is the group, then Mostrar with the question
// answered by the test's avisos.
TEST_P(Repaso, ElDialogoDiceAQuien)
{
    {
        FrmGenerarTests f;
        EXPECT_TRUE(f.optGrupo()->isChecked());
        f.optTodos()->click();
        f.cmdAceptar()->click();
        EXPECT_FALSE(f.Cancelado());
        EXPECT_TRUE(f.Todos());
    }
    {
        FrmGenerarTests f;
        f.cmdCancelar()->click();
        EXPECT_TRUE(f.Cancelado());
    }
    bool cancelado = false, todos = true;
    avisos->Responde(false);
    frmGenerarTests::Mostrar(cancelado, todos);
    EXPECT_FALSE(cancelado);
    EXPECT_FALSE(todos);
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::GenerarTests);
    // An empty QVariant stands for a cancelled dialog.
    avisos->Responde(QVariant());
    frmGenerarTests::Mostrar(cancelado, todos);
    EXPECT_TRUE(cancelado);
}

INSTANTIATE_TEST_SUITE_P(Motores, Repaso, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
