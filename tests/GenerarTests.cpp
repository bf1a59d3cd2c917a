/*
 * Generates review tests from the answers a student got wrong since the last review.
 * GeneraTestsRepasoAlumno reads those answers in order, cuts them into batches, shuffles each
 * batch and has CreaTestRepaso write it as a test and queue it for the student. One transaction
 * per student covers the tests, the queue entries and the new review date. The group and
 * all-students entry points share GeneraParaLista, which adds progress and cancelling between
 * students. The progress display and a probe called before each commit can be replaced through two
 * static hooks.
 */
#include "tests/GenerarTests.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Aleatorio.h"
#include "platform/Reloj.h"
#include "questions/Procedimientos.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "ui/frmStatus.h"

#include <QDate>
#include <algorithm>

namespace {
QString N(std::int64_t n) { return QString::number(n); }

std::function<void(std::int32_t)>& PruebaRepaso()
{
    static std::function<void(std::int32_t)> f;
    return f;
}

// Default progress display. Inicia disables the main window and Termina enables it again, so the
// two calls must be paired on every path.
class ProgresoVentana : public ProgresoRepaso {
public:
    void Inicia(const QString& titulo, const QString& mensaje, std::int32_t maximo) override
    {
        HabilitaVentanaPrincipal(false);
        FrmStatus& s = FrmStatus::Global();
        s.Mostrar(titulo, mensaje, maximo, true);
        s.PermiteCancelar(true);
    }
    // False means the user has cancelled; GeneraParaLista then stops before the next student.
    bool Avanza(std::int32_t valor) override
    {
        FrmStatus& s = FrmStatus::Global();
        s.Value(valor);
        return !s.Cancelado();
    }
    void Termina() override
    {
        FrmStatus::Unload();
        HabilitaVentanaPrincipal(true);
    }
};

// A null pointer selects the built-in window. The reference to the pointer is what lets
// FijaProgresoRepaso replace it.
ProgresoRepaso*& ProgresoInstalado()
{
    static ProgresoRepaso* p = nullptr;
    return p;
}

ProgresoRepaso& Progreso()
{
    static ProgresoVentana ventana;
    return ProgresoInstalado() ? *ProgresoInstalado() : ventana;
}

// The student's answers since his last review in tests outside the review
// category, in the order they were given.
QString ConsultaRespuestas(std::int32_t a, std::int32_t r, const QString& condicion)
{
    // condicion is inserted as it stands in a chain of "and", so one that contains "or" must bring
    // its own parentheses. The date comparison is strict, so a test dated exactly at the last
    // review is left out. Excluding category r keeps answers given in review tests from producing
    // further review tests.
    return QStringLiteral("select Preguntas.Index, TestAlum.Test from Preguntas, Respuestas, TestAlum, Tests, Alumnos "
                          "where Pregunta = Preguntas.Index and ")
        + condicion + QStringLiteral(" and Respuestas.Test = TestAlum.Index and TestAlum.Alumno = ") + N(a)
        + QStringLiteral(" and Alumnos.Index = ") + N(a)
        + QStringLiteral(" and TestAlum.Fecha > Alumnos.FTstRep and Tests.Index = TestAlum.Test and Tests.Categ <> ")
        + N(r) + QStringLiteral(" order by TestAlum.Fecha, Respuestas.Index;");
}

void EncolaTestRepaso(std::int32_t a, std::int32_t t)
{
    cDatabase& bd = BD();
    bd.Execute(QStringLiteral("insert into TestEspera (Alumno, Test, ModoTst, Examen, Grupo, Curso) values (") + N(a)
               + QStringLiteral(", ") + N(t) + QStringLiteral(", 0, ") + bd.Cita(false) + QStringLiteral(", 0, 0);"));
}

// Writes the test, then its questions, then the queue entry, because the later rows need the Index
// of the first. It opens no transaction of its own and relies on the caller's.
void CreaTestRepaso(std::int32_t a, std::int32_t r, std::int32_t k, std::int32_t modelo,
                    const std::vector<std::int32_t>& lote)
{
    cDatabase& bd = BD();
    const std::int32_t creador = ContextoDatos().creadorPropio;
    auto m = bd.OpenRecordset(QStringLiteral("select * from Tests where Index = ") + N(modelo) + u';');
    // Opened only to add a row; the filter avoids loading the existing tests.
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Tests where Index = 0 and Creador = -1;"));
    rs->AddNew();
    auto pon = [&](const char* c, const QVariant& v) { rs->Fields(QString::fromLatin1(c))->Value(v); };
    pon("Creador", creador);
    // Codes are numbered per creator, so the new one follows the last code used by this creator.
    pon("Cod", UltimoCodigo(QStringLiteral("Tests"), creador) + 1);
    pon("Categ", r);
    pon("Nivel", 3);
    const QDate hoy = Reloj::Ahora().date();
    pon("Titulo", TituloTestRepaso(CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("Nombre"), a), hoy, k));
    pon("Fecha", QDateTime(hoy, QTime(0, 0)));
    pon("Autor", QStringLiteral("(Test generado automáticamente)"));
    pon("MaxFallos", 4);
    pon("MaxTiempo", Opciones().TestsMaxTiempoDef);
    // The format is taken from the model test. If that test no longer exists, the fields are set
    // to Null.
    for (const char* c : {"Bloques", "FormNota", "FormCorr", "Blancas"})
        pon(c, m->Eof() ? QVariant() : m->Fields(QString::fromLatin1(c))->Value());
    pon("Supuesto", false);
    pon("Cuenta", 0);
    pon("MultiResp", false);
    rs->Update();
    // After Update the recordset is not placed on the new row; going to LastModified makes the
    // generated Index readable.
    rs->Bookmark(rs->LastModified());
    const std::int32_t t = VarToLong(rs->Fields(QStringLiteral("Index"))->Value());
    rs->CloseEx();
    m->CloseEx();
    auto pt = bd.OpenRecordset(QStringLiteral("select * from PregTest where Index = -1;"));
    for (size_t i = 0; i < lote.size(); ++i) {
        pt->AddNew();
        pt->Fields(QStringLiteral("Test"))->Value(t);
        // Questions are numbered from 1 in the shuffled order.
        pt->Fields(QStringLiteral("NumPreg"))->Value(int(i + 1));
        pt->Fields(QStringLiteral("Preg"))->Value(lote[i]);
        pt->Fields(QStringLiteral("Resp"))->Value(0);
        pt->Update();
    }
    pt->CloseEx();
    ActualizaMultiResp(t, false);
    EncolaTestRepaso(a, t);
}

std::vector<std::int32_t> Columna(const QString& sql)
{
    std::vector<std::int32_t> r;
    auto rs = BD().OpenRecordset(sql);
    for (; !rs->Eof(); rs->MoveNext()) r.push_back(VarToLong(rs->Fields(0)->Value()));
    rs->CloseEx();
    return r;
}

// Returns how many students were completed and, if tests is given, adds up the tests written. Each
// student is committed separately, so a cancel or an error keeps the work of the earlier ones. An
// empty list returns 0 without showing any progress.
std::int32_t GeneraParaLista(const std::vector<std::int32_t>& alumnos, const QString& mensaje, std::int32_t* tests)
{
    if (tests) *tests = 0;
    if (alumnos.empty()) return 0;
    ProgresoRepaso& p = Progreso();
    p.Inicia(QStringLiteral("Generar tests de repaso"), mensaje, std::int32_t(alumnos.size()));
    std::int32_t hechos = 0;
    try {
        for (std::int32_t a : alumnos) {
            const std::int32_t escritos = GeneraTestsRepasoAlumno(a);
            if (tests) *tests += escritos;
            // Counted before asking about cancelling: if the user cancels during the third of ten
            // students, that one is finished and the result is 3.
            ++hechos;
            if (!p.Avanza(hechos)) break;
        }
    } catch (...) {
        // Without this an exception would leave the main window disabled. The error is then passed
        // on.
        p.Termina();
        throw;
    }
    p.Termina();
    return hechos;
}
}

// Shortens the name, not the suffix, to stay within 40 characters. For 5 March 2008 and k = 1 the
// suffix is " (5/3/08-1)", 11 characters, which leaves 29 for the name.
QString TituloTestRepaso(const QString& nombre, const QDate& fecha, std::int32_t k)
{
    const QString sufijo = QStringLiteral(" (%1/%2/%3-%4)")
                               .arg(fecha.day())
                               .arg(fecha.month())
                               .arg(fecha.year() % 100, 2, 10, QLatin1Char('0'))
                               .arg(k);
    // The lower bound of 0 matters because QString::left returns the whole string for a negative
    // length.
    return nombre.left(std::max<qsizetype>(0, 40 - sufijo.size())) + sufijo;
}

// Accepts 1 to 999; 0, a negative number or 1000 gives 40.
std::int32_t TamañoLoteRepaso(std::int32_t n)
{
    return n >= 1 && n <= 999 ? n : 40;
}

// Shuffles in place from the end, swapping position i - 1 with one chosen from 0 to i - 1. With i
// = 4 and a random value of 0.6, j is 2 and positions 3 and 2 are exchanged. Empty and one-element
// batches are left alone.
void BarajaLoteRepaso(std::vector<std::int32_t>& lote)
{
    for (size_t i = lote.size(); i > 1; --i) {
        size_t j = size_t(float(i) * Aleatorio::Rnd());
        // Keeps j inside the part still to be shuffled even if the random value reaches 1.
        if (j >= i) j = i - 1;
        std::swap(lote[i - 1], lote[j]);
    }
}

// Returns the number of tests written, which may be 0. With batches of 40 and 95 different failed
// questions it writes two full tests, then fills the remaining 15 with correctly answered
// questions up to 40 where there are enough.
std::int32_t GeneraTestsRepasoAlumno(std::int32_t a)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    // This category is both where the new tests go and the one whose answers the query leaves out.
    const std::int32_t r = BuscaOCreaCategoria(QStringLiteral("/Repaso/"));
    const QString fallo = Opciones().DudasEnRepaso ? QStringLiteral("((Resp <> Correcta) or Duda <> 0)")
                                                   : QStringLiteral("Resp <> Correcta");
    const std::int32_t grupo = CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Grupo"), a);
    const size_t n = size_t(TamañoLoteRepaso(CampoLong(QStringLiteral("Grupos"), QStringLiteral("NPTstRep"), grupo)));
    std::vector<std::int32_t> lote;
    std::int32_t modelo = 0, k = 0;
    // Looks only at the current batch, so a question failed again later can appear in two tests
    // but not twice in one.
    auto enLote = [&](std::int32_t q) { return std::find(lote.begin(), lote.end(), q) != lote.end(); };
    auto escribe = [&] {
        BarajaLoteRepaso(lote);
        CreaTestRepaso(a, r, ++k, modelo, lote);
        lote.clear();
    };
    auto rs = bd.OpenRecordset(ConsultaRespuestas(a, r, fallo));
    for (; !rs->Eof(); rs->MoveNext()) {
        // The first answer's test, the earliest since the last review, serves as the model for all
        // the tests of this run.
        if (modelo == 0) modelo = VarToLong(rs->Fields(1)->Value());
        const std::int32_t q = VarToLong(rs->Fields(0)->Value());
        if (!enLote(q)) lote.push_back(q);
        if (lote.size() >= n) escribe();
    }
    rs->CloseEx();
    // Only an incomplete batch is topped up. With no failures, or when they fill the batches
    // exactly, nothing is added.
    if (!lote.empty()) {
        auto bien = bd.OpenRecordset(ConsultaRespuestas(a, r, QStringLiteral("Resp = Correcta")));
        for (; !bien->Eof() && lote.size() < n; bien->MoveNext()) {
            const std::int32_t q = VarToLong(bien->Fields(0)->Value());
            if (!enLote(q)) lote.push_back(q);
        }
        bien->CloseEx();
        // Written even if it is still short of n, so the failed questions in it are not lost.
        escribe();
    }
    auto al = bd.OpenRecordset(QStringLiteral("select * from Alumnos where Index = ") + N(a) + u';');
    if (!al->Eof()) {
        al->Edit();
        // Moved forward even when no test was written, so the next run starts from here.
        al->Fields(QStringLiteral("FTstRep"))->Value(Reloj::Ahora());
        al->Update();
    }
    al->CloseEx();
    // Called while the transaction is still open; an exception thrown here skips Confirma.
    if (PruebaRepaso()) PruebaRepaso()(a);
    tr.Confirma();
    return k;
}

std::vector<std::int32_t> AlumnosRepasoGrupo(std::int32_t grupo)
{
    // distinct keeps a student with several active rows in the group from being processed more
    // than once.
    return Columna(QStringLiteral("select distinct Alumnos.Index from Alumnos, GruposAlumno "
                                  "where Alumnos.Index = GruposAlumno.Alumno and GruposAlumno.Grupo = ")
                   + N(grupo)
                   + QStringLiteral(" and GruposAlumno.Activo <> 0 and Alumnos.Alumno <> 0 order by Alumnos.Index;"));
}

std::vector<std::int32_t> AlumnosRepasoTodos()
{
    return Columna(QStringLiteral("select Index from Alumnos where Alumno <> 0 order by Index;"));
}

// The return value counts students; the number of tests comes back through the pointer, which may
// be null.
std::int32_t GeneraTestsRepasoGrupo(std::int32_t grupo, std::int32_t* tests)
{
    return GeneraParaLista(AlumnosRepasoGrupo(grupo), QStringLiteral("Generando tests de repaso para el grupo..."),
                           tests);
}

std::int32_t GeneraTestsRepasoTodos(std::int32_t* tests)
{
    return GeneraParaLista(AlumnosRepasoTodos(), QStringLiteral("Generando tests de repaso para todos los alumnos..."),
                           tests);
}

QString TextoTestsRepasoGenerados(std::int32_t n)
{
    // Only 1 takes the singular; 0 uses the plural text.
    return n == 1 ? QStringLiteral("Se ha generado 1 test de repaso.")
                  : QStringLiteral("Se han generado %1 tests de repaso.").arg(n);
}

// Stores the bare pointer without taking ownership, so the object must outlive its use or be
// replaced with nullptr first.
void FijaProgresoRepaso(ProgresoRepaso* progreso) { ProgresoInstalado() = progreso; }
void FijaPruebaRepaso(std::function<void(std::int32_t)> prueba) { PruebaRepaso() = std::move(prueba); }
