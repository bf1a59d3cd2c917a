/*
 * Fills the waiting list and the finished list of the current student and carries out the commands
 * on their rows and on the doubts list. A refresh reads the database into the grids; a command
 * asks the user, writes inside a transaction, and then patches the affected rows instead of
 * reading the whole list again. Each waiting row has an item datum (test, folder or 0) and, at the
 * same position in claves_, the key of its own table row, so both must change together. Finished
 * rows carry their TestAlum key as datum. When a row proves to be gone from the database, its list
 * is read again.
 */
#include "tracking/frmAlumnos2.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "platform/PictureBox.h"
#include "platform/Reloj.h"
#include "questions/VisoresElementos.h"
#include "runtime/Conversiones.h"
#include "runtime/Generales.h"
#include "tests/DialogosTests.h"
#include "tests/NuevoTest.h"
#include "tests/frmSelTests.h"
#include "students/DialogosCarpetas.h"
#include "tests/calificacion/Calificacion.h"
#include "tracking/FilasAlumnos.h"
#include "tracking/frmMostrarTestAlumno.h"
#include "ui/ConsultasListas.h"
#include "ui/frmMsgBoxPlus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>

namespace {
// Digits for SQL text: QString::number ignores the user's locale, so no thousands separators get
// into a statement.
QString N(std::int64_t n) { return QString::number(n); }


// The newest TestEspera row of the student for the test.
std::int32_t UltimaEspera(std::int32_t alumno, std::int32_t test)
{
    // max() over no rows still returns one record, holding Null, which ends up as 0. The callers
    // run this right after their insert and inside the same transaction, taking the highest Index
    // as the row just added.
    auto rs = BD().OpenRecordset(QStringLiteral("select max(Index) from TestEspera where Alumno = ") + N(alumno)
                                 + QStringLiteral(" and Test = ") + N(test) + u';');
    const std::int32_t k = rs->Eof() ? 0 : rs->Fields(0)->ValueEx(false, {}).toInt();
    rs->CloseEx();
    return k;
}

} // namespace

// --- Waiting list and finished tests

std::int32_t FrmAlumnos2::ClaveEspera(int fila) const
{
    // A position outside the list, such as -1 for no selection, gives key 0.
    return fila >= 0 && std::size_t(fila) < claves_.size() ? claves_[std::size_t(fila)] : 0;
}

// Adds the grid row and its key in one go. Waiting rows are added through here so that claves_
// stays parallel to the grid; a row added straight to odgTests would shift the keys of the rows
// after it.
void FrmAlumnos2::AñadeFilaEspera(const QString& texto, std::int32_t dato, std::int32_t clave)
{
    odgTests.AddRow(texto, -1, dato);
    claves_.push_back(clave);
}

// Rebuilds the waiting list from two tables: exams, then tests and folder-end marks, then folders.
// With no current student it ends up empty.
void FrmAlumnos2::RefrescarListaPorHacer()
{
    odgTests.Clear();
    claves_.clear();
    // Updating is off while the rows go in, and must be turned on again before the selection is
    // reset and the box drawn.
    odgTests.ODL.Updatable = false;
    if (alumnoActual_ != 0) {
        const QString s = N(alumnoActual_);
        // The exams first, then the other tests, each in the order they were
        // added: one read with the titles joined, split here.
        struct Espera {
            QString texto;
            std::int32_t test, clave;
        };
        std::vector<Espera> examenes, tests;
        auto rs = BD().OpenRecordset(QStringLiteral("select TestEspera.Index, TestEspera.Test, TestEspera.Examen, "
                                                    "Tests.Titulo from TestEspera left join Tests on Tests.Index = "
                                                    "TestEspera.Test where TestEspera.Alumno = ")
                                     + s + QStringLiteral(" order by TestEspera.Index;"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const std::int32_t k = rs->Fields(0)->Value().toInt();
            const std::int32_t t = rs->Fields(1)->ValueEx(false, {}).toInt();
            const bool examen = CBool(rs->Fields(2)->ValueEx(true, false));
            // The exam flag is looked at first. A row with Test 15 and Examen true is an exam,
            // Test 15 without the flag is a test, and Test 0 without the flag is a folder-end
            // mark, whose title comes from the texts because no test can be joined to it.
            const ClaseEspera c = examen ? ClaseEspera::Examen : t == 0 ? ClaseEspera::FinCarpeta : ClaseEspera::Test;
            const QString titulo = c == ClaseEspera::FinCarpeta ? Consts(73) : VarToStr(rs->Fields(3)->ValueEx(false, {}));
            (examen ? examenes : tests).push_back({FilaEspera(c, titulo, activarCursos_), t, k});
        }
        rs->CloseEx();
        for (const auto* lista : {&examenes, &tests})
            for (const Espera& e : *lista) AñadeFilaEspera(e.texto, e.test, e.clave);
        rs = BD().OpenRecordset(QStringLiteral("select CarpetaEspera.Index, CarpetaEspera.Carpeta, Carpetas.Nombre "
                                               "from CarpetaEspera left join Carpetas on Carpetas.Index = "
                                               "CarpetaEspera.Carpeta where CarpetaEspera.Alumno = ")
                                + s + QStringLiteral(" order by CarpetaEspera.Index;"));
        for (; !rs->Eof(); rs->MoveNext()) {
            // The datum is the folder's key with kBitCarpeta set, which keeps folder 7 apart from
            // test 7 in the same grid. Whoever reads a datum has to test that bit before using it
            // as a test key.
            const std::int32_t c = rs->Fields(1)->ValueEx(false, {}).toInt();
            AñadeFilaEspera(FilaEspera(ClaseEspera::Carpeta, VarToStr(rs->Fields(2)->ValueEx(false, {})), activarCursos_),
                            c | kBitCarpeta, rs->Fields(0)->Value().toInt());
        }
        rs->CloseEx();
    }
    odgTests.ODL.Updatable = true;
    // No row stays selected after a refresh, so the commands on the waiting list do nothing until
    // the user picks one.
    odgTests.ODL.ListIndex(-1);
    Repinta(picTestsList);
}

// Rebuilds the finished list, newest first, with the TestAlum key as each row's datum; the other
// commands use that key to find the result again.
void FrmAlumnos2::RefrescarListaHechos()
{
    odgHechos.Clear();
    odgHechos.ODL.Updatable = false;
    if (alumnoActual_ != 0) {
        // Entry 0 of the combo counts as no group. The entry a search adds has the datum -2, which
        // the g > 0 test below also turns away.
        const std::int32_t g = cmbGrupo->currentIndex() >= 1 ? cmbGrupo->currentData().toInt() : 0;
        // One statement with the titles joined, and only the columns the rows
        // show: a school's thousands of results are read once.
        QString sql = QStringLiteral("select TestAlum.Index, TestAlum.Examen, TestAlum.Estado, TestAlum.Aprobado, "
                                     "TestAlum.Fecha, TestAlum.Nota, TestAlum.Fallos, TestAlum.NumPregs, Tests.Titulo "
                                     "from TestAlum left join Tests on Tests.Index = TestAlum.Test where "
                                     "TestAlum.Alumno = ")
                      + N(alumnoActual_);
        // The box has an effect just together with a real group: it then keeps the exams taken in
        // that group. Ticked without a group, it filters nothing.
        if (chkSoloExamenes->isChecked() && g > 0)
            sql += QStringLiteral(" and TestAlum.Grupo = ") + N(g) + QStringLiteral(" and TestAlum.Examen <> 0");
        sql += QStringLiteral(" order by TestAlum.Index desc;");
        auto rs = BD().OpenRecordset(sql);
        // The fields are looked up once, before the loop, and read the current record after each
        // MoveNext.
        const auto& indice = rs->Fields(0);
        const auto& examen = rs->Fields(1);
        const auto& estado = rs->Fields(2);
        const auto& aprobado = rs->Fields(3);
        const auto& fecha = rs->Fields(4);
        const auto& nota = rs->Fields(5);
        const auto& fallos = rs->Fields(6);
        const auto& numPregs = rs->Fields(7);
        const auto& titulo = rs->Fields(8);
        std::vector<std::pair<QString, std::int32_t>> filas;
        filas.reserve(std::size_t(rs->RecordCount()));
        TextosFilasHechos hechos;
        for (; !rs->Eof(); rs->MoveNext()) {
            // Null columns of rows written elsewhere read as their empty value;
            // a result whose test is gone shows no title.
            ResultadoFila r;
            r.examen = CBool(examen->ValueEx(true, false));
            r.estado = estado->ValueEx(false, {}).toInt();
            r.aprobado = CBool(aprobado->ValueEx(true, false));
            r.titulo = VarToStr(titulo->ValueEx(false, {}));
            // A stored date is read as its parts: its day is what the row shows.
            if (!fecha->FechaLocal(r.dia, r.hora)) {
                // Reached when the date could not be had as parts: Null becomes an empty date and
                // other values are converted.
                const QVariant f = fecha->ValueEx(false, {});
                r.fecha = EsNulo(f) ? QDateTime() : CDate(f);
            }
            r.nota = CSng(nota->ValueEx(true, 0));
            r.fallos = fallos->ValueEx(false, {}).toInt();
            r.numPregs = numPregs->ValueEx(false, {}).toInt();
            filas.emplace_back(FilaHecho(r, activarCursos_, mostrarNota_, &hechos), indice->ValueEx(false, {}).toInt());
        }
        rs->CloseEx();
        // The rows are gathered first and handed over in a single call while updating is off.
        odgHechos.ODL.AddItems(filas);
    }
    odgHechos.ODL.Updatable = true;
    Repinta(picHechosList);
}

// With courses active the state cell sits one column further right. "0" is a test started but not
// finished: FinalizarTest accepts just that state and CorregirTest refuses it.
QString FrmAlumnos2::CeldaEstado(int fila) const
{
    return odgHechos.Cell(activarCursos_ ? 2 : 1, fila);
}

// Brings one finished row up to date after its result was finished or graded. Its text is split at
// the tabs, the state and mark cells are replaced with values read afresh by key, and the other
// cells stay as they were.
void FrmAlumnos2::ReescribeHecho(int fila)
{
    const std::int32_t k = odgHechos.ODL.ItemData(fila);
    QStringList celdas = odgHechos.ODL.List(fila).split(u'\t');
    // The cells to change are 0 and 3, or 1 and 4 when courses add a cell in front; a row with
    // fewer than e + 4 cells is left alone.
    const int e = activarCursos_ ? 1 : 0;
    if (celdas.size() < e + 4) return;
    // The state becomes "1" for passed or "2" for not passed, so the row no longer counts as
    // started and cannot be finished twice.
    celdas[e] = CampoLong(QStringLiteral("TestAlum"), QStringLiteral("Aprobado"), k) != 0 ? QStringLiteral("1")
                                                                                            : QStringLiteral("2");
    celdas[e + 3] = CeldaNota(mostrarNota_, CampoSingle(QStringLiteral("TestAlum"), QStringLiteral("Nota"), k),
                              CampoLong(QStringLiteral("TestAlum"), QStringLiteral("Fallos"), k),
                              CampoLong(QStringLiteral("TestAlum"), QStringLiteral("NumPregs"), k));
    odgHechos.ODL.List(fila, celdas.join(u'\t'));
    picHechosList->Pinta();
}

// Queues the chosen tests, skipping those that already wait. The keys of the new rows are
// collected in the transaction, and the grid is touched after the commit.
void FrmAlumnos2::AñadirTest()
{
    if (alumnoActual_ == 0) return;
    const cItemList elegidos = frmSelTests::Mostrar();
    if (elegidos.ListCount() == 0) return;
    const QString s = N(alumnoActual_);
    const QString titulo = QStringLiteral("Añadir tests");
    cDatabase& bd = BD();
    // Checked after the dialog closes, since the student may have been deleted while it was open.
    if (!AlumnoSigue(titulo)) return;
    std::vector<std::pair<std::int32_t, std::int32_t>> nuevos; // test, its waiting row
    {
        TransaccionBD tr(bd);
        for (int i = 0; i < elegidos.ListCount(); ++i) {
            const QString t = N(elegidos.ItemData(i));
            // Waiting already, by itself or inside a waiting folder.
            if (HayRegistros(QStringLiteral("select Index from TestEspera where Alumno = ") + s
                             + QStringLiteral(" and Test = ") + t + u';'))
                continue;
            if (HayRegistros(QStringLiteral("select CarpetaEspera.Index from CarpetaEspera, TestCarpeta where "
                                            "CarpetaEspera.Alumno = ")
                             + s + QStringLiteral(" and CarpetaEspera.Carpeta = TestCarpeta.Carpeta and TestCarpeta.Test = ")
                             + t + u';'))
                continue;
            bd.Execute(QStringLiteral("insert into TestEspera (Alumno, Test, ModoTst, Examen, Grupo, Curso) values (") + s
                       + QStringLiteral(", ") + t + QStringLiteral(", 0, ") + bd.Cita(false) + QStringLiteral(", 0, 0);"));
            // The waiting row's key is kept beside the test, because Quitar deletes by that key
            // and not by the test.
            nuevos.emplace_back(elegidos.ItemData(i), UltimaEspera(alumnoActual_, elegidos.ItemData(i)));
        }
        tr.Confirma();
    }
    if (nuevos.empty()) {
        Mensaje(QStringLiteral("Los tests seleccionados ya estaban en la lista de espera del alumno."), 64, titulo);
        return;
    }
    // Adding the rows after the commit keeps the grid from showing rows that the table did not
    // get.
    for (const auto& [t, k] : nuevos)
        AñadeFilaEspera(
            FilaEspera(ClaseEspera::Test, CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), t), activarCursos_),
            t, k);
    odgTests.ODL.ListIndex(odgTests.ODL.NewIndex());
    picTestsList->Pinta();
}

// An exam is not the chosen test itself but a copy of it, made under its own category, with the
// questions shuffled. The copy is what gets queued, so shuffling leaves the chosen test's order
// alone. Copy, shuffle and waiting row share one transaction.
void FrmAlumnos2::AñadirTestExamen()
{
    if (alumnoActual_ == 0) return;
    const std::int32_t t = frmSelTest::Mostrar();
    if (t == 0) return;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    // One category path per year and month, created the first time it is needed.
    const QString ruta = Format(Reloj::Ahora(), QStringLiteral("yy-mm")) + QStringLiteral("/Exámenes/");
    const std::int32_t categ = BuscaOCreaCategoria(ruta);
    const std::int32_t copia = DuplicaTest(t, CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), t), categ);
    BarajaPreguntasTest(copia, true);
    bd.Execute(QStringLiteral("insert into TestEspera (Alumno, Test, ModoTst, Examen, Grupo, Curso) values (")
               + N(alumnoActual_) + QStringLiteral(", ") + N(copia) + QStringLiteral(", 0, ") + bd.Cita(true)
               + QStringLiteral(", 0, 0);"));
    const std::int32_t k = UltimaEspera(alumnoActual_, copia);
    tr.Confirma();
    // The row goes to the end of the grid for now; the next full refresh lists it among the exams
    // at the top.
    AñadeFilaEspera(FilaEspera(ClaseEspera::Examen, CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), copia),
                               activarCursos_),
                    copia, k);
    odgTests.ODL.ListIndex(odgTests.ODL.NewIndex());
    picTestsList->Pinta();
}

// The mark is a TestEspera row with Test 0. Nothing looks for an earlier one, so a student can
// have several.
void FrmAlumnos2::AñadirMarcaFinCarpeta()
{
    if (alumnoActual_ == 0) return;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    bd.Execute(QStringLiteral("insert into TestEspera (Alumno, Test, ModoTst, Examen, Grupo, Curso) values (")
               + N(alumnoActual_) + QStringLiteral(", 0, 0, ") + bd.Cita(false) + QStringLiteral(", 0, 0);"));
    // Several marks share Test 0, and the highest Index among them is the one just inserted.
    const std::int32_t k = UltimaEspera(alumnoActual_, 0);
    tr.Confirma();
    AñadeFilaEspera(FilaEspera(ClaseEspera::FinCarpeta, Consts(73), activarCursos_), 0, k);
    odgTests.ODL.ListIndex(odgTests.ODL.NewIndex());
    picTestsList->Pinta();
}

// A folder waits at most once per student here: the check and the insert run in the same
// transaction, and a repeated folder gets a message instead of a row.
void FrmAlumnos2::AñadirCarpeta()
{
    if (alumnoActual_ == 0) return;
    const std::int32_t c = frmSelCarpeta::Mostrar();
    if (c == 0) return;
    cDatabase& bd = BD();
    if (!AlumnoSigue(Consts(8))) return;
    std::int32_t k = 0;
    {
        TransaccionBD tr(bd);
        if (HayRegistros(QStringLiteral("select Index from CarpetaEspera where Alumno = ") + N(alumnoActual_)
                         + QStringLiteral(" and Carpeta = ") + N(c) + u';')) {
            // Ends the transaction before the message, so that it does not stay open while the box
            // waits for the user.
            tr.Confirma();
            Mensaje(Consts(7), 64, Consts(8));
            return;
        }
        bd.Execute(QStringLiteral("insert into CarpetaEspera (Alumno, Carpeta) values (") + N(alumnoActual_)
                   + QStringLiteral(", ") + N(c) + QStringLiteral(");"));
        auto rs = bd.OpenRecordset(QStringLiteral("select max(Index) from CarpetaEspera where Alumno = ")
                                   + N(alumnoActual_) + QStringLiteral(" and Carpeta = ") + N(c) + u';');
        k = rs->Eof() ? 0 : rs->Fields(0)->ValueEx(false, {}).toInt();
        rs->CloseEx();
        tr.Confirma();
    }
    AñadeFilaEspera(FilaEspera(ClaseEspera::Carpeta, CampoTexto(QStringLiteral("Carpetas"), QStringLiteral("Nombre"), c),
                               activarCursos_),
                    c | kBitCarpeta, k);
    odgTests.ODL.ListIndex(odgTests.ODL.NewIndex());
    picTestsList->Pinta();
}

// On false the student list has already been read again and alumnoActual_ may have changed, so the
// caller must return without using it.
bool FrmAlumnos2::AlumnoSigue(const QString& titulo)
{
    if (HayRegistros(QStringLiteral("select Index from Alumnos where Index = ") + N(alumnoActual_) + u';')) return true;
    Mensaje(QStringLiteral("El alumno seleccionado ya no existe."), 64, titulo);
    CargaListaAlumnos();
    return false;
}

// Follows the datum: the folder bit is tested first and removed to get the folder's key, other
// values are tests, and 0, a folder-end mark, opens nothing.
void FrmAlumnos2::AbreFilaEspera()
{
    const int f = odgTests.ODL.ListIndex();
    if (f < 0) return;
    const std::int32_t d = odgTests.ODL.ItemData(f);
    if (d & kBitCarpeta) frmMostrarCarpeta::Mostrar(d & ~kBitCarpeta);
    else if (d != 0) frmMostrarTest::Mostrar(d);
}

void FrmAlumnos2::AbreFilaHecha()
{
    const int f = FilaHechos();
    if (f < 0) return;
    // When the viewer answers false the finished list is read again.
    if (!frmMostrarTestAlumno::Mostrar(odgHechos.ODL.ItemData(f))) RefrescarListaHechos();
}

// Deletes the selected waiting row after a question. The row is looked up by its own key, since
// the datum does not identify it: all folder-end marks have datum 0.
void FrmAlumnos2::Quitar()
{
    const int fila = odgTests.ODL.ListIndex();
    if (fila < 0 || alumnoActual_ == 0) return;
    const std::int32_t d = odgTests.ODL.ItemData(fila);
    const std::int32_t k = ClaveEspera(fila);
    const bool carpeta = (d & kBitCarpeta) != 0;
    // Each kind has a question and, one place further, its title: 20 and 21 for a folder, 22 and
    // 23 for a test or exam, 24 and 25 for a folder-end mark.
    const int m = carpeta ? 20 : d != 0 ? 22 : 24;
    if (Mensaje(Consts(m), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Consts(m + 1)) != RespuestaMsg::Si) return;
    const QString tabla = carpeta ? QStringLiteral("CarpetaEspera") : QStringLiteral("TestEspera");
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    // Exactly the row shown, by its own key.
    const QString donde = QStringLiteral(" where Index = ") + N(k) + QStringLiteral(" and Alumno = ") + N(alumnoActual_);
    if (!HayRegistros(QStringLiteral("select Index from ") + tabla + donde + u';')) {
        Mensaje(QStringLiteral("El elemento ya no está en la lista de espera del alumno."), 64, Consts(m + 1));
        RefrescarListaPorHacer();
        return;
    }
    bd.Execute(QStringLiteral("delete from ") + tabla + donde + u';');
    tr.Confirma();
    odgTests.ODL.RemoveItem(fila);
    // The key at the same position goes too; otherwise each later row would answer with its
    // predecessor's key and the next removal would hit another row.
    claves_.erase(claves_.begin() + fila);
    const int n = odgTests.ODL.ListCount();
    // Removing row 2 of three leaves n = 2 and selects min(2, 1) = 1; an emptied list gets -1.
    odgTests.ODL.ListIndex(n == 0 ? -1 : qMin(fila, n - 1));
    picTestsList->Pinta();
}

// Finishes a started result, after a question, and then patches its row. Without a selection, or
// with a result already finished, it returns silently.
void FrmAlumnos2::FinalizarTest()
{
    const int fila = FilaHechos();
    if (fila < 0 || CeldaEstado(fila) != QLatin1String("0")) return;
    if (MsgBoxPlus(Consts(18), Consts(19), 292, Consts(17)) != RespuestaMsg::Si) return;
    const std::int32_t k = odgHechos.ODL.ItemData(fila);
    if (!HayRegistros(QStringLiteral("select Index from TestAlum where Index = ") + N(k) + u';')) {
        Mensaje(QStringLiteral("El test ya no existe."), 64, Consts(17));
        RefrescarListaHechos();
        return;
    }
    {
        TransaccionBD tr(BD());
        FinalizaTestAlumno(k);
        tr.Confirma();
    }
    ReescribeHecho(fila);
    // Statistics and failures are drawn from results, so their panels are marked as pending. These
    // are tab positions, not the job numbers that EncolaTrabajo takes.
    pendiente_[1] = pendiente_[2] = true;
}

void FrmAlumnos2::CorregirTest()
{
    // The key and the window verb alike: a started test is not graded.
    const int fila = FilaHechos();
    if (fila < 0) {
        Mensaje(Consts(30), 64, Consts(31));
        return;
    }
    // A blank or non-numeric cell also converts to 0 and is refused like a started test.
    if (CeldaEstado(fila).trimmed().toInt() == 0) {
        Mensaje(Consts(28), 64, Consts(29));
        return;
    }
    const std::int32_t k = odgHechos.ODL.ItemData(fila);
    if (!HayRegistros(QStringLiteral("select Index from TestAlum where Index = ") + N(k) + u';')) {
        Mensaje(QStringLiteral("El test ya no existe."), 64, Consts(29));
        RefrescarListaHechos();
        return;
    }
    {
        TransaccionBD tr(BD());
        // Grading may change both the pass flag and the mark, so the row is then rewritten from
        // the database and the two panels are marked as pending.
        CalificaTestAlumno(k);
        tr.Confirma();
    }
    ReescribeHecho(fila);
    pendiente_[1] = pendiente_[2] = true;
}

// A doubts row carries the key of its answer in Respuestas, and the question is looked up from
// there.
void FrmAlumnos2::MostrarPregunta()
{
    const int f = lstDudas.ListIndex();
    if (f < 0) return;
    const std::int32_t p = CampoLong(QStringLiteral("Respuestas"), QStringLiteral("Pregunta"), lstDudas.ItemData(f));
    // The viewer is an entry point set from elsewhere; while it is empty, the user is told that
    // the function is not available instead of calling it.
    if (!Visores().MostrarPregunta) {
        SinFuncion(QStringLiteral("Mostrar pregunta"));
        return;
    }
    Visores().MostrarPregunta(p, 0);
}

// Clears the doubt flag and keeps the answer itself, so results are not altered. The row then
// leaves the list, and the selection moves to the row that took its place or to the new last one.
void FrmAlumnos2::QuitarDuda()
{
    const int f = lstDudas.ListIndex();
    if (f < 0) return;
    if (Mensaje(Consts(26), EstiloMsg::SiNo + EstiloMsg::Pregunta, Consts(27)) != RespuestaMsg::Si) return;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    bd.Execute(QStringLiteral("update Respuestas set Duda = 0 where Index = ") + N(lstDudas.ItemData(f)) + u';');
    tr.Confirma();
    lstDudas.RemoveItem(f);
    const int n = lstDudas.ListCount();
    lstDudas.ListIndex(n == 0 ? -1 : qMin(f, n - 1));
    picPaneles[3]->Pinta();
}
