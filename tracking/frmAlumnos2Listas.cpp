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

// The field of every row of tabla that the subquery names, read in one
// statement; a row that is missing reads "", as CampoTexto gives it.
class Nombres {
public:
    Nombres(const QString& tabla, const QString& campo, const QString& subconsulta)
    {
        auto rs = BD().OpenRecordset(QStringLiteral("select Index, ") + campo + QStringLiteral(" from ") + tabla
                                     + QStringLiteral(" where Index in (") + subconsulta + QStringLiteral(");"));
        for (; !rs->Eof(); rs->MoveNext())
            nombres_.insert(rs->Fields(0)->ValueEx(false, {}).toInt(), VarToStr(rs->Fields(1)->ValueEx(false, {})));
        rs->CloseEx();
    }
    QString operator()(std::int32_t indice) const { return nombres_.value(indice); }

private:
    QHash<std::int32_t, QString> nombres_;
};
} // namespace

// --- Waiting list and finished tests

std::int32_t FrmAlumnos2::ClaveEspera(int fila) const
{
    return fila >= 0 && std::size_t(fila) < claves_.size() ? claves_[std::size_t(fila)] : 0;
}

void FrmAlumnos2::AñadeFilaEspera(const QString& texto, std::int32_t dato, std::int32_t clave)
{
    odgTests.AddRow(texto, -1, dato);
    claves_.push_back(clave);
}

void FrmAlumnos2::RefrescarListaPorHacer()
{
    odgTests.Clear();
    claves_.clear();
    odgTests.ODL.Updatable = false;
    if (alumnoActual_ != 0) {
        const QString s = N(alumnoActual_);
        const Nombres titulos(QStringLiteral("Tests"), QStringLiteral("Titulo"),
                              QStringLiteral("select Test from TestEspera where Alumno = ") + s);
        const Nombres carpetas(QStringLiteral("Carpetas"), QStringLiteral("Nombre"),
                               QStringLiteral("select Carpeta from CarpetaEspera where Alumno = ") + s);
        for (bool examen : {true, false}) {
            auto rs = BD().OpenRecordset(QStringLiteral("select * from TestEspera where Alumno = ") + s
                                         + (examen ? QStringLiteral(" and Examen <> 0") : QStringLiteral(" and Examen = 0"))
                                         + QStringLiteral(" order by Index;"));
            for (; !rs->Eof(); rs->MoveNext()) {
                const std::int32_t t = rs->Fields(QStringLiteral("Test"))->ValueEx(false, {}).toInt();
                const std::int32_t k = rs->Fields(QStringLiteral("Index"))->Value().toInt();
                const ClaseEspera c = examen ? ClaseEspera::Examen : t == 0 ? ClaseEspera::FinCarpeta : ClaseEspera::Test;
                const QString titulo = c == ClaseEspera::FinCarpeta ? Consts(73) : titulos(t);
                AñadeFilaEspera(FilaEspera(c, titulo, activarCursos_), t, k);
            }
            rs->CloseEx();
        }
        auto rs = BD().OpenRecordset(QStringLiteral("select * from CarpetaEspera where Alumno = ") + s
                                     + QStringLiteral(" order by Index;"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const std::int32_t c = rs->Fields(QStringLiteral("Carpeta"))->ValueEx(false, {}).toInt();
            AñadeFilaEspera(FilaEspera(ClaseEspera::Carpeta, carpetas(c), activarCursos_), c | kBitCarpeta,
                            rs->Fields(QStringLiteral("Index"))->Value().toInt());
        }
        rs->CloseEx();
    }
    odgTests.ODL.Updatable = true;
    odgTests.ODL.ListIndex(-1);
    picTestsList->Pinta();
}

void FrmAlumnos2::RefrescarListaHechos()
{
    odgHechos.Clear();
    odgHechos.ODL.Updatable = false;
    if (alumnoActual_ != 0) {
        const std::int32_t g = cmbGrupo->currentIndex() >= 1 ? cmbGrupo->currentData().toInt() : 0;
        // Only the columns the rows show: a school's thousands of results are read
        // whole otherwise.
        QString sql = QStringLiteral("select Index, Test, Examen, Estado, Aprobado, Fecha, Nota, Fallos, NumPregs from "
                                     "TestAlum where Alumno = ")
                      + N(alumnoActual_);
        if (chkSoloExamenes->isChecked() && g > 0)
            sql += QStringLiteral(" and Grupo = ") + N(g) + QStringLiteral(" and Examen <> 0");
        const Nombres titulos(QStringLiteral("Tests"), QStringLiteral("Titulo"),
                              QStringLiteral("select Test from TestAlum where Alumno = ") + N(alumnoActual_));
        sql += QStringLiteral(" order by Index desc;");
        auto rs = BD().OpenRecordset(sql);
        std::vector<std::pair<QString, std::int32_t>> filas;
        TextosFilasHechos hechos;
        for (; !rs->Eof(); rs->MoveNext()) {
            // Null columns of rows written elsewhere read as their empty value.
            auto v = [&](const char* n, const QVariant& nulo = {}) {
                return rs->Fields(QString::fromLatin1(n))->ValueEx(nulo.isValid(), nulo);
            };
            ResultadoFila r;
            r.examen = CBool(v("Examen", false));
            r.estado = v("Estado").toInt();
            r.aprobado = CBool(v("Aprobado", false));
            r.titulo = titulos(v("Test").toInt());
            const QVariant fecha = v("Fecha");
            r.fecha = EsNulo(fecha) ? QDateTime() : CDate(fecha);
            r.nota = CSng(v("Nota", 0));
            r.fallos = v("Fallos").toInt();
            r.numPregs = v("NumPregs").toInt();
            filas.emplace_back(FilaHecho(r, activarCursos_, mostrarNota_, &hechos), v("Index").toInt());
        }
        rs->CloseEx();
        odgHechos.ODL.AddItems(filas);
    }
    odgHechos.ODL.Updatable = true;
    picHechosList->Pinta();
}

QString FrmAlumnos2::CeldaEstado(int fila) const
{
    return odgHechos.Cell(activarCursos_ ? 2 : 1, fila);
}

void FrmAlumnos2::ReescribeHecho(int fila)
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

void FrmAlumnos2::AñadirTest()
{
    if (alumnoActual_ == 0) return;
    const cItemList elegidos = frmSelTests::Mostrar();
    if (elegidos.ListCount() == 0) return;
    const QString s = N(alumnoActual_);
    const QString titulo = QStringLiteral("Añadir tests");
    cDatabase& bd = BD();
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
            nuevos.emplace_back(elegidos.ItemData(i), UltimaEspera(alumnoActual_, elegidos.ItemData(i)));
        }
        tr.Confirma();
    }
    if (nuevos.empty()) {
        Mensaje(QStringLiteral("Los tests seleccionados ya estaban en la lista de espera del alumno."), 64, titulo);
        return;
    }
    for (const auto& [t, k] : nuevos)
        AñadeFilaEspera(
            FilaEspera(ClaseEspera::Test, CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), t), activarCursos_),
            t, k);
    odgTests.ODL.ListIndex(odgTests.ODL.NewIndex());
    picTestsList->Pinta();
}

void FrmAlumnos2::AñadirTestExamen()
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

void FrmAlumnos2::AñadirMarcaFinCarpeta()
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

bool FrmAlumnos2::AlumnoSigue(const QString& titulo)
{
    if (HayRegistros(QStringLiteral("select Index from Alumnos where Index = ") + N(alumnoActual_) + u';')) return true;
    Mensaje(QStringLiteral("El alumno seleccionado ya no existe."), 64, titulo);
    CargaListaAlumnos();
    return false;
}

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
    if (!frmMostrarTestAlumno::Mostrar(odgHechos.ODL.ItemData(f))) RefrescarListaHechos();
}

void FrmAlumnos2::Quitar()
{
    const int fila = odgTests.ODL.ListIndex();
    if (fila < 0 || alumnoActual_ == 0) return;
    const std::int32_t d = odgTests.ODL.ItemData(fila);
    const std::int32_t k = ClaveEspera(fila);
    const bool carpeta = (d & kBitCarpeta) != 0;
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
    claves_.erase(claves_.begin() + fila);
    const int n = odgTests.ODL.ListCount();
    odgTests.ODL.ListIndex(n == 0 ? -1 : qMin(fila, n - 1));
    picTestsList->Pinta();
}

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
        CalificaTestAlumno(k);
        tr.Confirma();
    }
    ReescribeHecho(fila);
    pendiente_[1] = pendiente_[2] = true;
}

void FrmAlumnos2::MostrarPregunta()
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
