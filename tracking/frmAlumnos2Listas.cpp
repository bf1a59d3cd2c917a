#include "tracking/frmAlumnos2.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "platform/Reloj.h"
#include "questions/VisoresElementos.h"
#include "runtime/Conversiones.h"
#include "tests/DialogosTests.h"
#include "tests/NuevoTest.h"
#include "tracking/Calificacion.h"
#include "tracking/FilasAlumnos.h"
#include "ui/ConsultasListas.h"
#include "ui/frmMsgBoxPlus.h"

#include <QCheckBox>
#include <QComboBox>

namespace {
QString N(std::int64_t n) { return QString::number(n); }


// The newest TestEspera row of the student for the test.
std::int32_t UltimaEspera(std::int32_t alumno, std::int32_t test)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select max(Index) from TestEspera where Alumno = ") + N(alumno)
                                 + QStringLiteral(" and Test = ") + N(test) + u';');
    const std::int32_t k = rs->Eof() ? 0 : rs->Fields(0)->ValueEx(false, {}).toInt();
    rs->CloseEx();
    return k;
}
} // namespace

// --- Waiting list and finished tests

std::int32_t frmAlumnos2::ClaveEspera(int fila) const
{
    return fila >= 0 && std::size_t(fila) < claves_.size() ? claves_[std::size_t(fila)] : 0;
}

void frmAlumnos2::AñadeFilaEspera(const QString& texto, std::int32_t dato, std::int32_t clave)
{
    odgTests.AddRow(texto, -1, dato);
    claves_.push_back(clave);
}

void frmAlumnos2::RefrescarListaPorHacer()
{
    odgTests.Clear();
    claves_.clear();
    odgTests.ODL.Updatable = false;
    if (alumnoActual_ != 0) {
        const QString s = N(alumnoActual_);
        for (bool examen : {true, false}) {
            auto rs = BD().OpenRecordset(QStringLiteral("select * from TestEspera where Alumno = ") + s
                                         + (examen ? QStringLiteral(" and Examen <> 0") : QStringLiteral(" and Examen = 0"))
                                         + QStringLiteral(" order by Index;"));
            for (; !rs->Eof(); rs->MoveNext()) {
                const std::int32_t t = rs->Fields(QStringLiteral("Test"))->ValueEx(false, {}).toInt();
                const std::int32_t k = rs->Fields(QStringLiteral("Index"))->Value().toInt();
                const ClaseEspera c = examen ? ClaseEspera::Examen : t == 0 ? ClaseEspera::FinCarpeta : ClaseEspera::Test;
                const QString titulo = c == ClaseEspera::FinCarpeta
                                           ? Consts(73)
                                           : CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), t);
                AñadeFilaEspera(FilaEspera(c, titulo, activarCursos_), t, k);
            }
            rs->CloseEx();
        }
        auto rs = BD().OpenRecordset(QStringLiteral("select * from CarpetaEspera where Alumno = ") + s
                                     + QStringLiteral(" order by Index;"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const std::int32_t c = rs->Fields(QStringLiteral("Carpeta"))->ValueEx(false, {}).toInt();
            AñadeFilaEspera(FilaEspera(ClaseEspera::Carpeta,
                                       CampoTexto(QStringLiteral("Carpetas"), QStringLiteral("Nombre"), c), activarCursos_),
                            c | kBitCarpeta, rs->Fields(QStringLiteral("Index"))->Value().toInt());
        }
        rs->CloseEx();
    }
    odgTests.ODL.Updatable = true;
    odgTests.ODL.ListIndex(-1);
    picTestsList->Pinta();
}

void frmAlumnos2::RefrescarListaHechos()
{
    odgHechos.Clear();
    odgHechos.ODL.Updatable = false;
    if (alumnoActual_ != 0) {
        const std::int32_t g = cmbGrupo->currentIndex() >= 1 ? cmbGrupo->currentData().toInt() : 0;
        QString sql = QStringLiteral("select * from TestAlum where Alumno = ") + N(alumnoActual_);
        if (chkSoloExamenes->isChecked() && g > 0)
            sql += QStringLiteral(" and Grupo = ") + N(g) + QStringLiteral(" and Examen <> 0");
        sql += QStringLiteral(" order by Index desc;");
        auto rs = BD().OpenRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext()) {
            auto v = [&](const char* n) { return rs->Fields(QString::fromLatin1(n))->ValueEx(false, {}); };
            ResultadoFila r;
            r.examen = CBool(v("Examen"));
            r.estado = v("Estado").toInt();
            r.aprobado = CBool(v("Aprobado"));
            r.titulo = CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), v("Test").toInt());
            r.fecha = CDate(v("Fecha"));
            // A test still in progress has no grade yet.
            const QVariant nota = v("Nota");
            r.nota = nota.isNull() ? 0.0f : CSng(nota);
            r.fallos = v("Fallos").toInt();
            r.numPregs = v("NumPregs").toInt();
            odgHechos.AddRow(FilaHecho(r, activarCursos_, mostrarNota_), -1, 0);
            odgHechos.ODL.ItemData(odgHechos.ODL.NewIndex(), v("Index").toInt());
        }
        rs->CloseEx();
    }
    odgHechos.ODL.Updatable = true;
    picHechosList->Pinta();
}

QString frmAlumnos2::CeldaEstado(int fila) const
{
    return odgHechos.Cell(activarCursos_ ? 2 : 1, fila);
}

void frmAlumnos2::ReescribeHecho(int fila)
{
    const std::int32_t k = odgHechos.ODL.ItemData(fila);
    QStringList celdas = odgHechos.ODL.List(fila).split(u'\t');
    const int e = activarCursos_ ? 1 : 0;
    if (celdas.size() < e + 4) return;
    celdas[e] = CampoLong(QStringLiteral("TestAlum"), QStringLiteral("Aprobado"), k) != 0 ? QStringLiteral("1")
                                                                                            : QStringLiteral("2");
    celdas[e + 3] = CeldaNota(mostrarNota_, CampoSingle(QStringLiteral("TestAlum"), QStringLiteral("Nota"), k),
                              CampoLong(QStringLiteral("TestAlum"), QStringLiteral("Fallos"), k),
                              CampoLong(QStringLiteral("TestAlum"), QStringLiteral("NumPregs"), k));
    odgHechos.ODL.List(fila, celdas.join(u'\t'));
    picHechosList->Pinta();
}

void frmAlumnos2::AñadirTest()
{
    // The multiple-test picker comes with the tests window.
    SinFuncion(QStringLiteral("Añadir tests"));
}

void frmAlumnos2::AñadirTestExamen()
{
    if (alumnoActual_ == 0) return;
    const std::int32_t t = frmSelTest::Mostrar();
    if (t == 0) return;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    const QString ruta = Format(Reloj::Ahora(), QStringLiteral("yy-mm")) + QStringLiteral("/Exámenes/");
    const std::int32_t categ = BuscaOCreaCategoria(ruta);
    const std::int32_t copia = DuplicaTest(t, CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), t), categ);
    BarajaPreguntasTest(copia, true);
    bd.Execute(QStringLiteral("insert into TestEspera (Alumno, Test, ModoTst, Examen, Grupo, Curso) values (")
               + N(alumnoActual_) + QStringLiteral(", ") + N(copia) + QStringLiteral(", 0, ") + bd.Cita(true)
               + QStringLiteral(", 0, 0);"));
    const std::int32_t k = UltimaEspera(alumnoActual_, copia);
    tr.Confirma();
    AñadeFilaEspera(FilaEspera(ClaseEspera::Examen, CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), copia),
                               activarCursos_),
                    copia, k);
    odgTests.ODL.ListIndex(odgTests.ODL.NewIndex());
    picTestsList->Pinta();
}

void frmAlumnos2::AñadirMarcaFinCarpeta()
{
    if (alumnoActual_ == 0) return;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    bd.Execute(QStringLiteral("insert into TestEspera (Alumno, Test, ModoTst, Examen, Grupo, Curso) values (")
               + N(alumnoActual_) + QStringLiteral(", 0, 0, ") + bd.Cita(false) + QStringLiteral(", 0, 0);"));
    const std::int32_t k = UltimaEspera(alumnoActual_, 0);
    tr.Confirma();
    AñadeFilaEspera(FilaEspera(ClaseEspera::FinCarpeta, Consts(73), activarCursos_), 0, k);
    odgTests.ODL.ListIndex(odgTests.ODL.NewIndex());
    picTestsList->Pinta();
}

void frmAlumnos2::AñadirCarpeta()
{
    // The folder picker comes with the folders window.
    SinFuncion(QStringLiteral("Añadir carpeta de tests"));
}

void frmAlumnos2::Quitar()
{
    const int fila = odgTests.ODL.ListIndex();
    if (fila < 0 || alumnoActual_ == 0) return;
    const std::int32_t d = odgTests.ODL.ItemData(fila);
    const std::int32_t k = ClaveEspera(fila);
    const bool carpeta = (d & kBitCarpeta) != 0;
    const int m = carpeta ? 20 : d != 0 ? 22 : 24;
    if (Mensaje(Consts(m), 4 + 32 + 256, Consts(m + 1)) != RespuestaMsg::Si) return;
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
    claves_.erase(claves_.begin() + fila);
    const int n = odgTests.ODL.ListCount();
    odgTests.ODL.ListIndex(n == 0 ? -1 : qMin(fila, n - 1));
    picTestsList->Pinta();
}

void frmAlumnos2::FinalizarTest()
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
    pendiente_[1] = pendiente_[2] = true;
}

void frmAlumnos2::CorregirTest()
{
    const int fila = FilaHechos();
    if (fila < 0) return;
    const std::int32_t k = odgHechos.ODL.ItemData(fila);
    if (!HayRegistros(QStringLiteral("select Index from TestAlum where Index = ") + N(k) + u';')) {
        Mensaje(QStringLiteral("El test ya no existe."), 64, Consts(29));
        RefrescarListaHechos();
        return;
    }
    {
        TransaccionBD tr(BD());
        CalificaTestAlumno(k);
        tr.Confirma();
    }
    ReescribeHecho(fila);
    pendiente_[1] = pendiente_[2] = true;
}

void frmAlumnos2::MostrarPregunta()
{
    const int f = lstDudas.ListIndex();
    if (f < 0) return;
    const std::int32_t p = CampoLong(QStringLiteral("Respuestas"), QStringLiteral("Pregunta"), lstDudas.ItemData(f));
    if (!Visores().MostrarPregunta) {
        SinFuncion(QStringLiteral("Mostrar pregunta"));
        return;
    }
    Visores().MostrarPregunta(p, 0);
}

void frmAlumnos2::QuitarDuda()
{
    const int f = lstDudas.ListIndex();
    if (f < 0) return;
    if (Mensaje(Consts(26), 4 + 32, Consts(27)) != RespuestaMsg::Si) return;
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    bd.Execute(QStringLiteral("update Respuestas set Duda = 0 where Index = ") + N(lstDudas.ItemData(f)) + u';');
    tr.Confirma();
    lstDudas.RemoveItem(f);
    const int n = lstDudas.ListCount();
    lstDudas.ListIndex(n == 0 ? -1 : qMin(f, n - 1));
    picPaneles[3]->Pinta();
}
